// Makes the sample prints that the system window opens (pdf/ of the program
// folder). It lays out a program folder of its own with the sample archives
// (the price list and the system database filled from the scripts of
// tools/samples, and the sample project with its contract, whose totals the
// program's own recomputation and final account work out), starts the program
// on it as a user would (the main window opens the archives named in the .mem files), and
// prints each document from its own print page to a PDF file, the print dialog
// answered with a PDF printer. Run on Qt's offscreen platform.
//
// Usage: samplegen PROGRAM_DIR SAMPLES_DIR OUT_DIR

#include "app/mem_file.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "contract/conto_finale.h"
#include "data/data_modules.h"
#include "estimate/ricalcolo.h"
#include "platform/db/table.h"
#include "reports/stampa_appalto_page.h"
#include "reports/stampa_archivi_page.h"
#include "reports/stampa_contabilita_page.h"
#include "reports/stampa_progetto_page.h"

#include <QApplication>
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

    int showMessage(const ui::MessageRequest& r) override
    {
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

// The final account of the sample contract, worked out by the program on its contract row.
void computeFinalAccount()
{
    db::Table& contratto = DataProgetto->Contabilita;
    contratto.first();
    scriviContoFinale(contratto, calcolaContoFinale(datiContoFinale(contratto)));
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
    // The project's totals by the program's own recomputation, then its contract on them.
    const QString progetto = program + QStringLiteral("Progetti/ESEMPIO/progetto.sdb");
    if (!RicalcolaLotti(progetto) || !runSqlFile(progetto, samples + QStringLiteral("/contratto.sql")))
        return 1;
    createMainWindow();
    createOtherWindows();
    computeFinalAccount();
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
