// Makes the sample prints that the system window opens (pdf/ of the program
// folder). It lays out a program folder of its own with the sample archives
// (the price list, the system database and the sample project filled from the
// scripts of tools/samples, with what a user types and nothing worked out),
// starts the program on it as a user would (the main window opens the archives
// named in the .mem files), has the program's own routines work out every
// figure (the analyses' costs and prices and their publication as elementary
// prices, the project's totals, the contract taken over from the estimate, the
// schedule, the additional act, the first progress statement with its
// certificate and payment, the final account), and prints each document from
// its own print page to a PDF file, the print dialog answered with a PDF
// printer. Run on Qt's offscreen platform.
//
// Usage: samplegen PROGRAM_DIR SAMPLES_DIR OUT_DIR

#include "app/mem_file.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "contract/appalto_page.h"
#include "contract/atti_page.h"
#include "contract/conto_finale.h"
#include "contract/cronoprogramma_page.h"
#include "contract/sal.h"
#include "contract/sal_page.h"
#include "platform/ui/db_navigator.h"
#include "data/data_modules.h"
#include "estimate/ricalcolo.h"
#include "platform/sys/error.h"
#include "platform/db/table.h"
#include "reports/stampa_appalto_page.h"
#include "reports/stampa_archivi_page.h"
#include "reports/stampa_contabilita_page.h"
#include "reports/stampa_progetto_page.h"
#include "pricelists/analisi_calcoli.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

void fail(const QString& what)
{
    std::fprintf(stderr, "samplegen: %s\n", qPrintable(what));
}

bool copyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (QFile::copy(from, to))
        return true;
    fail(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    return false;
}

QString quoted(const QString& s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Runs an SQL script (a file, or the text itself) on a database, in one
// transaction; listino, when given, is attached under that name.
bool runSql(const QString& database, const QString& script, const QString& listino = QString())
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("cannot open %1").arg(database));
        sqlite3_close(db);
        return false;
    }
    char* err = nullptr;
    QByteArray sql = "BEGIN;" + script.toUtf8() + ";COMMIT;";
    if (!listino.isEmpty())
        sql = "ATTACH DATABASE " + quoted(listino).toUtf8() + " AS listino;" + sql;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok)
        fail(QStringLiteral("%1: %2").arg(database, QString::fromUtf8(err ? err : "?")));
    sqlite3_free(err);
    sqlite3_close(db);
    return ok;
}

bool runSqlFile(const QString& database, const QString& file, const QString& listino = QString())
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(file));
        return false;
    }
    return runSql(database, QString::fromUtf8(f.readAll()), listino);
}

// The dialogs of the run: the print dialog prints to the PDF file of the
// document under way; anything else is not expected and is reported.
class SampleDialogs : public ui::DialogHandler {
public:
    QString target;
    int surprises = 0;

    QStringList questions; // the next confirmations asked, answered yes

    int showMessage(const ui::MessageRequest& r) override
    {
        if (r.kind == ui::MessageKind::Confirmation && !questions.isEmpty() && questions.front() == r.text) {
            questions.removeFirst();
            return ui::Yes;
        }
        ++surprises;
        fail(QStringLiteral("message: ") + r.text);
        return ui::Ok;
    }
    void beep() override {}
    QString chooseFolder(const QString& title, const QString&, const QString&) override { return unexpected(title); }
    QString chooseSaveFile(const QString& title, const QString&, const QString&, const QString&) override
    {
        return unexpected(title);
    }
    QString chooseOpenFile(const QString& title, const QString&, const QString&) override { return unexpected(title); }
    int execModal(QDialog& window) override
    {
        auto* print = qobject_cast<QPrintDialog*>(&window);
        if (!print || target.isEmpty()) {
            unexpected(window.objectName());
            return QDialog::Rejected;
        }
        QPrinter* p = print->printer();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(target);
        p->setPrintRange(QPrinter::AllPages);
        return QDialog::Accepted;
    }

private:
    QString unexpected(const QString& what)
    {
        ++surprises;
        fail(QStringLiteral("dialog not expected: ") + what);
        return QString();
    }
};

// The sample archives in the program folder, and the .mem files that name them.
bool makeArchives(const QString& program, const QString& samples)
{
    const QString listino = program + QStringLiteral("Listini/ESEMPIO/datigenerali.sdb");
    const QString progetto = program + QStringLiteral("Progetti/ESEMPIO/progetto.sdb");
    const QString sistema = program + QStringLiteral("Bin/sistema.sdb");
    if (!copyFile(program + QStringLiteral("Dati/datigenerali.sdb"), listino) ||
        !copyFile(program + QStringLiteral("Dati/progetto.sdb"), progetto) ||
        !copyFile(program + QStringLiteral("Dati/sistema.sdb"), sistema) ||
        !copyFile(program + QStringLiteral("Dati/superdati.sdb"), program + QStringLiteral("Bin/superdati.sdb")))
        return false;
    if (!runSqlFile(listino, samples + QStringLiteral("/listino.sql")) ||
        !runSqlFile(sistema, samples + QStringLiteral("/sistema.sql")) ||
        !runSqlFile(progetto, samples + QStringLiteral("/progetto.sql"), listino))
        return false;
    const QString registri =
        QStringLiteral("INSERT INTO listini (cod, nome, percolis) VALUES ('ESEMPIO', 'Prezzario regionale di esempio', %1);"
                       "INSERT INTO progetti (cod, nome, perco) VALUES ('ESEMPIO', 'Ristrutturazione della scuola comunale', %2)")
            .arg(quoted(listino), quoted(progetto));
    if (!runSql(sistema, registri))
        return false;
    if (!scriviFileMem(fileListinoMem(), QStringLiteral("ESEMPIO"), listino) ||
        !scriviFileMem(fileProgettoMem(), QStringLiteral("ESEMPIO"), progetto)) {
        fail(QStringLiteral("cannot write the .mem files"));
        return false;
    }
    return true;
}

// The sample analyses as posting each on the analysis page leaves it: every line
// costed, the analysis's cost their sum, its price worked out and published as an
// elementary price of sector PA, dated after the prices it is made of.
bool costAnalyses()
{
    TDataSistema& s = *DataSistema;
    db::Table& gesana = s.gesana;
    if (!gesana.active() || gesana.isEmpty()) {
        fail(QStringLiteral("no sample analyses"));
        return false;
    }
    const QDateTime quando(QDate(2024, 3, 4), QTime(9, 0));
    try {
        for (gesana.first(); !gesana.eof(); gesana.next())
            registraAnalisi(s.ZSistema, gesana, s.analisi, quando);
        s.PrezziEle.refresh();
    } catch (const std::exception& e) {
        fail(QStringLiteral("the analyses were not costed: ") + qx::errorMessage(e));
        return false;
    }
    return true;
}

// The documents of the "Archivi di base" print page, by their choice on the page.
struct PriceListPrint {
    int document;
    const char* file;
};
const PriceListPrint kPriceListPrints[] = {
    {0, "gruppi.pdf"},
    {1, "Elenco_Prezzi_Listino.pdf"},
    {2, "GruppiPrezziElementari.pdf"},
    {3, "PrezziElementari.pdf"},
    {4, "AnalisiPrezzi.pdf"},
};

// The project documents of the "Progetto" print page: its choice, and the
// variant (price list with prices; the whole analytic bill with prices).
struct ProjectPrint {
    int document;
    const char* file;
};
const ProjectPrint kProjectPrints[] = {
    {0, "BrogliaccioMisure.pdf"},
    {2, "ElencoPrezziProgetto.pdf"},
    {3, "ComputoMetricoEstimativo.pdf"},
};

// The accounting documents of the "Contabilità" print page, for the last statement.
const ProjectPrint kAccountingPrints[] = {
    {0, "SAL.pdf"},
    {1, "Pagamento.pdf"},
    {2, "Conto_Finale.pdf"},
};

// What the first progress statement finds executed: the works of class 01 and
// part of those of class 02. Each quantity executed and its amount multiply
// out to the cent, as the measurements are to the centimetre.
struct Eseguito {
    int fase;
    const char* codice;
    double percentuale;
};
const Eseguito kEseguiti[] = {
    {1, "01.A02.A10.015", 100}, {1, "01.A02.A40.005", 100}, {1, "01.A01.A20.005", 100}, {1, "01.A01.A80.030", 100},
    {2, "01.A04.B15.010", 100}, {2, "01.A04.H10.010", 100}, {2, "01.A04.C10.005", 50},
};

// The contract of the sample project, made as its user makes it on the contract
// pages; false, with the reason written, when a step does not give its result.
bool makeContract(SampleDialogs& dialogs)
{
    TDataProgetto& d = *DataProgetto;
    // "Acquisisci Dati da Preventivo", then the tender reduction of the contract row
    // as leaving "Variazione%" works it out.
    auto* appalto = QuotrixF->findChild<AppaltoPage*>();
    auto* crono = QuotrixF->findChild<CronoprogrammaPage*>();
    auto* atti = QuotrixF->findChild<AttiPage*>();
    auto* sal = QuotrixF->findChild<SalPage*>();
    if (!appalto || !crono || !atti || !sal) {
        fail(QStringLiteral("the contract pages are missing"));
        return false;
    }
    appalto->SpeedButton51Click();
    appalto->DBEdit12Exit();

    // The chosen items of each class go to the phase of the same number.
    for (int fase = 1; fase <= 3; ++fase) {
        const QString classe = QStringLiteral("%1").arg(fase, 2, 10, QLatin1Char('0'));
        if (!d.Lotti.locate(QStringLiteral("num"), db::Value(classe)) ||
            !d.Cronoprg.locate(QStringLiteral("numcrono"), db::Value(fase))) {
            fail(QStringLiteral("no class or phase %1").arg(fase));
            return false;
        }
        dialogs.questions << QStringLiteral("Vuoi copiare i dati selezionati nel CronoProgramma numero :%1").arg(fase);
        crono->BitBtn17Click();
    }

    // The additional act, typed on its page and posted.
    atti->TabSheet28Enter();
    atti->DBNavigator17->click(ui::nbInsert);
    db::Table& atto = DataProgePlus->CronoBB;
    if (!atto.editing()) {
        fail(QStringLiteral("no new additional act"));
        return false;
    }
    atto.fieldByName(QStringLiteral("descrizio")).setAsString(QStringLiteral("Atto aggiuntivo n. 1: parapetto in acciaio della rampa"));
    atto.fieldByName(QStringLiteral("dataatto")).setAsDate(QDate(2024, 8, 20));
    atto.fieldByName(QStringLiteral("datainizio")).setAsDate(QDate(2024, 9, 16));
    atto.fieldByName(QStringLiteral("dataultim")).setAsDate(QDate(2024, 10, 11));
    atto.fieldByName(QStringLiteral("importoaa")).setAsFloat(1200);
    atti->DBNavigator17->click(ui::nbPost);

    // The first progress statement: opened, the percentages typed, computed and saved.
    sal->TabSheet25Enter();
    if (nuovoSal(QDate(2024, 9, 10)).esito != EsitoSal::Fatto) {
        fail(QStringLiteral("no progress statement"));
        return false;
    }
    db::Table& fasi = DataProgePlus->CronoAA;
    db::Table& voci = DataProgePlus->TotACr;
    for (const Eseguito& e : kEseguiti) {
        if (!fasi.locate(QStringLiteral("numcrono"), db::Value(e.fase)) ||
            !voci.locate(QStringLiteral("codice"), db::Value(QString::fromLatin1(e.codice)))) {
            fail(QStringLiteral("no item %1 in phase %2").arg(QString::fromLatin1(e.codice)).arg(e.fase));
            return false;
        }
        voci.edit();
        voci.fieldByName(QStringLiteral("quan_per_f")).setAsFloat(e.percentuale);
        voci.post();
        applicaPercentuale(voci, fasi);
    }
    if (calcolaSal().esito != EsitoSal::Fatto || salvaSal().esito != EsitoSal::Fatto) {
        fail(QStringLiteral("the progress statement was not computed"));
        return false;
    }

    // The final account on the contract row.
    db::Table& contratto = d.Contabilita;
    contratto.first();
    scriviContoFinale(contratto, calcolaContoFinale(datiContoFinale(contratto)));
    return dialogs.questions.isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: samplegen PROGRAM_DIR SAMPLES_DIR OUT_DIR\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const QString source = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString samples = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const QString out = QDir(QString::fromLocal8Bit(argv[3])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);

    // A program folder of its own: the templates and the prints' templates of the build.
    QTemporaryDir work;
    const QString program = work.path() + QStringLiteral("/Quotrix/");
    for (const char* d : {"Dati", "Bin", "Listini", "Progetti", "Help", "Report", "pdf"})
        QDir().mkpath(program + QString::fromLatin1(d));
    for (const char* d : {"Dati", "Report"})
        for (const QString& f : QDir(source + QString::fromLatin1(d)).entryList(QDir::Files))
            if (!copyFile(source + QString::fromLatin1(d) + QLatin1Char('/') + f,
                          program + QString::fromLatin1(d) + QLatin1Char('/') + f))
                return 1;
    sys::setProgramFolder(program);
    if (!makeArchives(program, samples))
        return 1;

    SampleDialogs dialogs;
    ui::setDialogHandler(&dialogs);
    createData();
    // The project's totals by the program's own recomputation, then what the user
    // types of its contract, worked out by the contract pages.
    const QString progetto = program + QStringLiteral("Progetti/ESEMPIO/progetto.sdb");
    if (!RicalcolaLotti(progetto) || !runSqlFile(progetto, samples + QStringLiteral("/contratto.sql")))
        return 1;
    createMainWindow();
    createOtherWindows();
    if (!costAnalyses() || !makeContract(dialogs)) {
        destroyWindows();
        ui::setDialogHandler(nullptr);
        return 1;
    }
    int missing = 0;
    auto printed = [&] {
        if (QFileInfo(dialogs.target).size() > 0)
            return;
        fail(QStringLiteral("not printed: ") + dialogs.target);
        ++missing;
    };
    auto target = [&](const char* file) {
        dialogs.target = out + QString::fromLatin1(file);
        QFile::remove(dialogs.target);
    };

    // The price-list documents, each from the print page as a user prints it.
    QuotrixF->SpeedButton15->click(); // "Stampe"
    StampaArchiviPage* page = StampaArchiviPage::instance();
    for (const PriceListPrint& p : kPriceListPrints) {
        target(p.file);
        page->RadioGroup1->setItemIndex(p.document);
        page->SpeedButton64->click(); // "Conferma Selezione"
        page->RadioGroup3->setItemIndex(0); // the whole price list
        page->RadioGroup16->setItemIndex(0); // the full descriptions
        page->RadioGroup2->setItemIndex(1); // to the printer
        page->SpeedButton65->click();
        printed();
    }

    // The project documents, each from the "Progetto" tab.
    StampaProgettoPage* progettoPage = StampaProgettoPage::instance();
    for (const ProjectPrint& p : kProjectPrints) {
        target(p.file);
        progettoPage->RadioGroup4->setItemIndex(p.document);
        progettoPage->SpeedButton66->click(); // "Conferma Selezione"
        progettoPage->RadioGroup15->setItemIndex(0); // with prices
        progettoPage->RadioGroup6->setItemIndex(0); // complete, analytic, with prices
        progettoPage->RadioGroup5->setItemIndex(1); // to the printer
        progettoPage->SpeedButton67->click();
        printed();
    }

    // The works schedule from the "Appalto" tab.
    StampaAppaltoPage* appalto = StampaAppaltoPage::instance();
    target("Cronoprogramma.pdf");
    appalto->RadioGroup7->setItemIndex(1);
    appalto->SpeedButton70->click();
    appalto->RadioGroup9->setItemIndex(1);
    appalto->SpeedButton71->click();
    printed();

    // The statement, its certificate and the final account from the "Contabilità" tab.
    auto* contabilita = QuotrixF->findChild<StampaContabilitaPage*>();
    for (const ProjectPrint& p : kAccountingPrints) {
        target(p.file);
        contabilita->RadioGroup11->setItemIndex(p.document);
        contabilita->SpeedButton74->click(); // "Conferma Selezione": the last statement
        contabilita->RadioGroup12->setItemIndex(1);
        contabilita->SpeedButton75->click();
        printed();
    }

    destroyWindows();
    ui::setDialogHandler(nullptr);
    return missing || dialogs.surprises ? 1 : 0;
}
