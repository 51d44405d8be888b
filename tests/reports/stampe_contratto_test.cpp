// The "Appalto" and "Contabilità" print tabs driven through their controls on a
// contract whose stored figures are those of the first certificate and of the
// final account worked out by the contract pages: each document rendered to
// PDF and read back with poppler, the refusals when a document's rows do not
// exist, and the contract tables given back as the print found them.

#include "impaginazione_fixture.h"

#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "common/ordinal.h"
#include "contract/conto_finale.h"
#include "contract/sal.h"
#include "reports/num_lettere.h"
#include "reports/stampa_appalto_page.h"
#include "reports/stampa_contabilita_page.h"
#include "support/italian_environment.h"

#include <QDate>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

using namespace stampetest;

namespace {

// A document of the two print tabs: its file name, its tab ("Contabilità" or
// "Appalto") and its place in the tab's choice.
struct DocumentoContratto {
    // File name given to pdf() for the print, and the label SCOPED_TRACE shows when one of its
    // checks fails.
    const char* nome;
    // True sends the print through stampaContabilita and the accounting tab; false sends it
    // through stampaAppalto and the contract tab.
    bool contabilita;
    // Index of the button in the tab's document choice: RadioGroup7 on the contract tab,
    // RadioGroup11 on the accounting tab.
    int documento;
};

// Fixture for both print tabs. SetUp writes the contract, opens the project and builds the print
// menu with its two pages. The stampa helpers replay the four clicks a user makes. pdf() scripts
// the print dialog so that the printer writes a file into dir, then returns that file's pages.
// Each test queues its dialog expectations on dialogs before it clicks, and checks done()
// afterwards.
class StampeContratto : public ProgettoStampe {
protected:
    // Queue of expected modal dialogs and messages. A test queues each expectation before the
    // click that raises it, then asserts done() to confirm every queued one was met.
    ScriptedDialogs dialogs;
    // Holds every PDF a test writes. The names repeat between tests and within a test, so the
    // directory is per fixture instance.
    QTemporaryDir dir;
    // Owns the menu and, through it, the two print pages. TearDown destroys it before the base
    // fixture tears down.
    std::unique_ptr<MenuStampe> menu;
    // These pointers are all null until SetUp. The pages and tabs belong to menu, so the pointers
    // are valid only while menu lives.
    ui::PageControl* PageControl6 = nullptr;
    ui::TabSheet* TabSheet32 = nullptr;
    ui::TabSheet* TabSheet31 = nullptr;
    StampaAppaltoPage* appalto = nullptr;
    StampaContabilitaPage* contabilita = nullptr;

    // Order matters: the contract rows are written and the project opened with DaiDirProge before
    // the menu and its pages exist, and mostra is called only once both tabs have been added.
    void SetUp() override
    {
        ProgettoStampe::SetUp();
        scriviContratto(progetto);
        DaiDirProge(progetto);
        menu = std::make_unique<MenuStampe>();
        PageControl6 = menu->PageControl6.get();
        // aggiungi receives the tab pointer by name, and the helpers later pass TabSheet32 and
        // TabSheet31 to setActivePage as the pages' tabs.
        appalto = menu->aggiungi<StampaAppaltoPage>(QStringLiteral("TabSheet32"), QStringLiteral("Appalto"), TabSheet32);
        contabilita = menu->aggiungi<StampaContabilitaPage>(QStringLiteral("TabSheet31"), QStringLiteral("Contabilità"), TabSheet31);
        menu->mostra();
    }

    // The menu goes first, so its pages are destroyed while the base fixture's project is still in
    // place.
    void TearDown() override
    {
        menu.reset();
        ProgettoStampe::TearDown();
    }


    // Replays a user on the contract tab. Activate the tab, pick the document, press "Conferma
    // Selezione", which shows the panels holding the output choice and the print button, pick the
    // output (0 "Anteprima", 1 "Stampante"), then press "Stampa". Clicking the output or the print
    // button before confirming would hit controls that are still hidden.
    void stampaAppalto(int documento, int uscita)
    {
        PageControl6->setActivePage(TabSheet32);
        clic(appalto->RadioGroup7->button(documento));
        clic(appalto->SpeedButton70);
        clic(appalto->RadioGroup9->button(uscita));
        clic(appalto->SpeedButton71);
    }

    // Same sequence on the accounting tab. RadioGroup12 and SpeedButton75 sit inside Panel249,
    // which stays hidden until SpeedButton74 confirms the choice.
    void stampaContabilita(int documento, int uscita)
    {
        PageControl6->setActivePage(TabSheet31);
        clic(contabilita->RadioGroup11->button(documento));
        clic(contabilita->SpeedButton74);
        clic(contabilita->RadioGroup12->button(uscita));
        clic(contabilita->SpeedButton75);
    }

    // Prints a document with output 1 ("Stampante"). The queued handler for PrintDialog1 turns the
    // printer into a PDF writer aimed at dir/<nome>.pdf and accepts. The pages of that file are
    // returned. If the dialog never opens, done() fails and pdfPages is still asked for the file.
    QStringList pdf(const QString& nome, bool diContabilita, int documento)
    {
        const QString file = dir.filePath(nome + QStringLiteral(".pdf"));
        dialogs->expectModal(QStringLiteral("PrintDialog1"), [file](QDialog& d) {
            // A reference dynamic_cast throws std::bad_cast if the dialog named PrintDialog1 is
            // not a QPrintDialog, so a wrong dialog type surfaces as an exception, not a null
            // dereference.
            QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(file);
            // Accepting is what lets the print go ahead into the file set above.
            return int(QDialog::Accepted);
        });
        if (diContabilita)
            stampaContabilita(documento, 1);
        else
            stampaAppalto(documento, 1);
        EXPECT_TRUE(dialogs->done());
        return pdfPages(file);
    }

    // The text of every page of a print, runs of blanks made one.
    static QString testo(const QStringList& pagine)
    {
        // Pages are joined with newlines, so each page boundary becomes a line boundary. Runs of
        // two or more spaces collapse to one: "Totale fase 1      € 40.000,00" becomes "Totale
        // fase 1 € 40.000,00", which is the form every expected string is written in. Tabs and
        // single spaces are left alone.
        QString t = pagine.join(QLatin1Char('\n'));
        return t.replace(QRegularExpression(QStringLiteral("[ ]{2,}")), QStringLiteral(" "));
    }

    // A text that begins a line of the print.
    static bool aInizioRiga(const QString& testo, const QString& riga)
    {
        // After the collapse, a line indented by the layout keeps at most one leading space, hence
        // "^ ?". The text is escaped so that dots and parentheses match literally. The multiline
        // option makes ^ match at the start of every line, not only at the start of the text.
        return testo.contains(QRegularExpression(QStringLiteral("^ ?") + QRegularExpression::escape(riga),
                                                 QRegularExpression::MultilineOption));
    }

    // An amount as the prints show it ("40.000,00").
    static QString importo(double v) { return QLocale(QLocale::Italian, QLocale::Italy).toString(v, 'f', 2); }

    // NumLettere fills t with the amount in words. The tests prefix it with "Diconsi" to find the
    // sentence the print writes.
    static QString lettere(double importo)
    {
        QString t;
        NumLettere(report::Value::fromNumber(importo), t);
        return t;
    }

    // Snapshot of a dataset's state: filter text, sort, whether the filter is on, master source,
    // whether it is open, and the idx of its current row.
    struct Vista {
        QString filtro, ordine;
        bool filtrata;
        db::DataSource* master;
        bool aperta;
        qint64 riga;
    };
    // The idx is read only from an open, non-empty dataset. Otherwise riga is -1, so closed and
    // empty tables compare without reading a field of a missing record.
    static Vista vista(db::Dataset& t)
    {
        return {t.filter(), t.sort(), t.filtered(), t.masterSource(), t.active(),
                t.active() && !t.isEmpty() ? t.fieldByName(QStringLiteral("idx")).asLargeInt() : -1};
    }
    // Compares every part of the snapshot separately. The trace names the table, so a failure says
    // which table and which part changed.
    static void expectVista(db::Dataset& t, const Vista& v)
    {
        SCOPED_TRACE(t.name().toStdString());
        const Vista ora = vista(t);
        EXPECT_EQ(ora.filtro, v.filtro);
        EXPECT_EQ(ora.ordine, v.ordine);
        EXPECT_EQ(ora.filtrata, v.filtrata);
        EXPECT_EQ(ora.master, v.master);
        EXPECT_EQ(ora.aperta, v.aperta);
        EXPECT_EQ(ora.riga, v.riga);
    }
};

} // namespace

// Each member pointer must be the very child found by name and type. The accounting controls must
// lie under Panel249. Captions and item lists are checked, and so is the starting state: no
// document chosen (itemIndex -1) and all panels hidden.
TEST_F(StampeContratto, HaveEveryControlByNameAndKindWithItsCaptions)
{
    StampaAppaltoPage& a = *appalto;
    EXPECT_EQ(a.RadioGroup7, a.findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup7")));
    EXPECT_EQ(a.SpeedButton70, a.findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton70")));
    EXPECT_EQ(a.Panel239, a.findChild<ui::Panel*>(QStringLiteral("Panel239")));
    EXPECT_EQ(a.Panel241, a.findChild<ui::Panel*>(QStringLiteral("Panel241")));
    EXPECT_EQ(a.SpeedButton71, a.findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton71")));
    EXPECT_EQ(a.BitBtn16, a.findChild<QPushButton*>(QStringLiteral("BitBtn16")));
    EXPECT_EQ(a.RadioGroup9, a.findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup9")));
    EXPECT_EQ(a.RadioGroup7->caption(), QStringLiteral("Stampa Dati di Progetto"));
    EXPECT_EQ(a.RadioGroup7->items(), (QStringList{"Anagrafica Appalto", "Cronoprogramma"}));
    EXPECT_EQ(a.SpeedButton70->caption(), QStringLiteral("Conferma Selezione"));
    EXPECT_EQ(a.SpeedButton71->caption(), QStringLiteral("Stampa"));
    EXPECT_EQ(a.RadioGroup9->caption(), QStringLiteral("Opzioni di stampa"));
    EXPECT_EQ(a.RadioGroup9->items(), (QStringList{"Anteprima", "Stampante"}));
    EXPECT_EQ(a.RadioGroup7->itemIndex(), -1);
    EXPECT_TRUE(a.Panel239->isHidden());
    EXPECT_TRUE(a.Panel241->isHidden());

    StampaContabilitaPage& c = *contabilita;
    EXPECT_EQ(c.RadioGroup11, c.findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup11")));
    EXPECT_EQ(c.SpeedButton74, c.findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton74")));
    EXPECT_EQ(c.Panel249, c.findChild<ui::Panel*>(QStringLiteral("Panel249")));
    EXPECT_EQ(c.DBGrid30, c.Panel249->findChild<ui::DBGrid*>(QStringLiteral("DBGrid30")));
    EXPECT_EQ(c.SpeedButton75, c.Panel249->findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton75")));
    EXPECT_EQ(c.BitBtn21, c.Panel249->findChild<QPushButton*>(QStringLiteral("BitBtn21")));
    EXPECT_EQ(c.RadioGroup12, c.Panel249->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup12")));
    EXPECT_EQ(c.RadioGroup11->caption(), QStringLiteral("Stampa Dati di Contabilità"));
    EXPECT_EQ(c.RadioGroup11->items(), (QStringList{"Stato Avanzamento Lavori", "Certificati di Pagamento", "Conto Finale"}));
    EXPECT_EQ(c.SpeedButton74->caption(), QStringLiteral("Conferma Selezione"));
    EXPECT_EQ(c.SpeedButton75->caption(), QStringLiteral("Stampa"));
    EXPECT_EQ(c.LabelSal->text(), QStringLiteral("Scegli il S.A.L. da stampare"));
    EXPECT_EQ(c.RadioGroup12->caption(), QStringLiteral("Opzioni di stampa"));
    EXPECT_EQ(c.RadioGroup12->items(), (QStringList{"Anteprima", "Stampante"}));
    QStringList titoli, campi;
    for (const ui::DBGridColumn& col : c.DBGrid30->columns()) {
        titoli << col.title;
        campi << col.fieldName;
    }
    // Column titles and field names are compared in grid order, so reordering the columns fails
    // here.
    EXPECT_EQ(titoli, (QStringList{"Num.", "Data", "Importo"}));
    EXPECT_EQ(campi, (QStringList{"ncertifpag", "datacertif", "pagato"}));
    EXPECT_TRUE(c.DBGrid30->isReadOnly());
    // The payment grid reads DPagamenti, which is why "Conferma Selezione" on the accounting tab
    // can leave the grid on a payment row.
    EXPECT_EQ(c.DBGrid30->dataSource(), &DataProgetto->DPagamenti);
    EXPECT_EQ(c.RadioGroup11->itemIndex(), -1);
    EXPECT_TRUE(c.Panel249->isHidden());
}

TEST_F(StampeContratto, EachContractDocumentPrintsItsStoredFigures)
{
    // One document with the strings its text must contain and those it must not.
    struct Caso {
        const char* nome;
        bool contabilita;
        int documento;
        std::vector<QString> presenti, assenti;
        // Zero leaves the page count unchecked; only the contract data case demands exactly one
        // page.
        int pagine = 0; // when it must fit on so many pages
    };
    // The certificate case chains as follows. 90.000,00 is 100.000,00 less 10%. 4.500,00, 450,00
    // and 9.000,00 are 5%, 0.5% and 10% of 90.000,00, which makes 13.950,00. Then 90.000,00 +
    // 3.000,00 − 13.950,00 = 79.050,00, and adding 7.905,00 gives 86.955,00. In the SAL case
    // 40.000,00 + 60.000,00 = 100.000,00. In the final account 483.000,00 − 401.500,00 =
    // 81.500,00, and 81.500,00 + 8.150,00 = 89.650,00.
    const Caso casi[] = {
        {"anagrafica", false, 0,
         {"DATI DELL'APPALTO", "Edilizia Alpina S.r.l.", "Arch. Laura Bianchi", "3.952,50", "450.000,00", "20/01/2021"},
         {},
         1},
        {"cronoprogramma", false, 1,
         {"CRONOPROGRAMMA DEI LAVORI", "Atto aggiuntivo n. 1: rampa di accesso", "160.000,00", "Fase 1 - ultimazione 30/04/2021",
          "01.A04.H10.005.b"},
         {"Fase senza importo"}},
        {"sal", true, 0,
         {"STATO DI AVANZAMENTO LAVORI", "S.A.L. n. 1 a tutto il 10/05/2021", "Totale fase 1 € 40.000,00",
          "Totale fase 2 € 60.000,00", "100.000,00", "Diconsi" + lettere(100000)},
         {"Scavo fuori fase", "Riga del secondo SAL"}},
        {"certificato", true, 1,
         {"CERTIFICATO DI PAGAMENTO", "N. 1 del 10/05/2021 - prima rata", "100.000,00", "90.000,00", "3.000,00",
          "4.500,00", "450,00", "9.000,00", "13.950,00", "79.050,00", "7.905,00", "86.955,00", "Diconsi" + lettere(86955)},
         {"certificato n. 1 del"}},
        {"contofinale", true, 2,
         {"CONTO FINALE DEI LAVORI", "30/07/2021", "Giorni di ritardo", "483.000,00", "500,00", "401.500,00", "81.500,00",
          "8.150,00", "89.650,00", "17.450,00", "Diconsi" + lettere(89650), "Lavori eseguiti a regola d'arte."},
         {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList pagine = pdf(QString::fromLatin1(c.nome), c.contabilita, c.documento);
        // The ASSERT returns from the whole test, so an empty print in one case skips all the
        // cases after it.
        ASSERT_FALSE(pagine.isEmpty());
        if (c.pagine > 0) {
            EXPECT_EQ(pagine.size(), c.pagine);
        }
        const QString tutto = testo(pagine);
        for (const QString& t : c.presenti)
            EXPECT_TRUE(tutto.contains(t)) << t.toStdString() << "\n" << tutto.toStdString();
        for (const QString& t : c.assenti)
            EXPECT_FALSE(tutto.contains(t)) << t.toStdString();
    }
}

// The contract is rebuilt and a statement is driven through nuovoSal, applicaPercentuale and
// calcolaSal. The figures the print reads are therefore those the contract computation stored, not
// values written by hand.
TEST_F(StampeContratto, TheFiguresTheContractWorksOutPrintAsItStoresThem)
{
    // The contract of the worked example, its first statement worked out by the
    // contract's own computation: one item of 200,000.00 in phase 1 executed at
    // 50%, an additional act of 20,000.00 as phase 2.
    DataFixture::exec(progetto, R"(
DELETE FROM contabilita; DELETE FROM cronoprg; DELETE FROM sal; DELETE FROM certipag; DELETE FROM pagamenti;
UPDATE TOTARTICOLI SET numcrono = 0;
INSERT INTO contabilita (COMUNE, DESCRIZ1, COMMITTE, IMPRESA, TOT_COMP, VAR_ASTA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE,
  LIB_IMP, NUM_AGGIO, IVA1, NETTO_PER1, NUMPERI)
VALUES ('COMUNE DI VALLEVERDE', 'Ristrutturazione della scuola primaria', 'Comune di Valleverde', 'Edilizia Alpina S.r.l.',
  500000, -10, 450000, 15000, 5, 0.5, 10, 10, 20000, 1);
INSERT INTO cronoprg (numcrono, descrizio, importo) VALUES (1, '01.A02.A10.005.a', 200000);
INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, importoaa) VALUES (2, 1, 'Atto aggiuntivo uno', 20000, 20000);
UPDATE TOTARTICOLI SET numcrono = 1, tot_arti_i = 200000, quan_tot_i = 5 WHERE ripcod = '0101.A02.A10.005.a';
INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, numcrono, annotazion, desabb1)
VALUES ('', '', '', 20000, 0, 2, 'Atto aggiuntivo uno', 'Atto aggiuntivo uno');
)");
    DaiDirProge(progetto);
    // The item of phase 1 executed at the given percentage.
    auto eseguito = [](double percentuale) {
        // ASSERT inside a void lambda returns only from the lambda, so a failed locate is recorded
        // but the test goes on to the following steps.
        ASSERT_TRUE(DataProgePlus->CronoAA.locate(QStringLiteral("numcrono"), 1));
        ASSERT_TRUE(DataProgePlus->TotACr.locate(QStringLiteral("ripcod"), db::Value(QStringLiteral("0101.A02.A10.005.a"))));
        DataProgePlus->TotACr.edit();
        DataProgePlus->TotACr.fieldByName(QStringLiteral("quan_per_f")).setAsFloat(percentuale);
        DataProgePlus->TotACr.post();
        // Setting quan_per_f and posting only stores the percentage. applicaPercentuale is the
        // call that applies it, with the phase row located on CronoAA just before.
        applicaPercentuale(DataProgePlus->TotACr, DataProgePlus->CronoAA);
    };
    // nuovoSal opens statement 1 dated 15/03/2021 before any percentage is set. 200.000,00 at 50%
    // then gives the 100.000,00 of works the certificate starts from.
    ASSERT_EQ(nuovoSal(QDate(2021, 3, 15)).esito, EsitoSal::Fatto);
    eseguito(50);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // 86.955,00 follows from 100.000,00 by the same chain as the stored fixture certificate. The
    // tolerance is half a cent.
    ASSERT_NEAR(sql(QStringLiteral("SELECT totpaga FROM certipag WHERE ncertifpag = 1")), 86955, 0.005);

    // Output 1 goes through the print dialog into a file; the checks below then read that file's
    // text.
    const QString stato = testo(pdf(QStringLiteral("sal-calcolato"), true, 0));
    for (const QString& t : {QStringLiteral("S.A.L. n. 1 a tutto il 15/03/2021"), QStringLiteral("01.A02.A10.005.a"),
                             QStringLiteral("Totale fase 1 € 100.000,00"), "Diconsi" + lettere(100000)})
        EXPECT_TRUE(stato.contains(t)) << t.toStdString() << "\n" << stato.toStdString();
    const QString certificato = testo(pdf(QStringLiteral("certificato-calcolato"), true, 1));
    for (const QString& t : {QStringLiteral("100.000,00"), QStringLiteral("13.950,00"), QStringLiteral("79.050,00"),
                             QStringLiteral("7.905,00"), QStringLiteral("86.955,00"), "Diconsi" + lettere(86955)})
        EXPECT_TRUE(certificato.contains(t)) << t.toStdString() << "\n" << certificato.toStdString();
    // The guarantee the certificate set on the contract, on the contract data printed afterwards.
    const QString anagrafica = testo(pdf(QStringLiteral("anagrafica-calcolata"), false, 0));
    EXPECT_TRUE(anagrafica.contains(QStringLiteral("3.952,50"))) << anagrafica.toStdString();

    // The second certificate lists the first payment among the deductions.
    ASSERT_EQ(salvaSal().esito, EsitoSal::Fatto);
    ASSERT_EQ(nuovoSal(QDate(2021, 5, 1)).esito, EsitoSal::Fatto);
    eseguito(75);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    const QString secondo = testo(pdf(QStringLiteral("certificato-secondo"), true, 1));
    // At 75%, 150.000,00 of works less 10% is 135.000,00. 6.750,00 + 675,00 + 13.500,00 plus the
    // 79.050,00 already paid makes 99.975,00. 39.525,00 is what remains of 139.500,00 after those
    // deductions.
    for (const QString& t : {QStringLiteral("N. 2 del 01/05/2021"), QStringLiteral("150.000,00"), QStringLiteral("Pagamenti precedenti:"),
                             QStringLiteral("certificato n. 1 del 15/03/2021 79.050,00"), QStringLiteral("99.975,00"),
                             QStringLiteral("39.525,00")})
        EXPECT_TRUE(secondo.contains(t)) << t.toStdString() << "\n" << secondo.toStdString();
    // certificato was read before the second statement existed, so the first certificate must
    // carry no section of earlier payments.
    EXPECT_FALSE(certificato.contains(QStringLiteral("Pagamenti precedenti"))) << certificato.toStdString();

    // The final account of the worked example, on the contract row given that example's own inputs.
    DataFixture::exec(progetto, "UPDATE contabilita SET SCADENZA = '2021-06-30', SOSPENSION = 10, PROROGA = 20, "
                                "FINITO_LAV = '2021-08-04', IVA_IMPOL1 = 100, TOT_PAGATO = 400000, IMP_AGGIU4 = 1000, "
                                "TOTAIVA = 9300;");
    DaiDirProge(progetto);
    db::Table& contratto = DataProgetto->Contabilita;
    const DatiContoFinale dati = datiContoFinale(contratto);
    // An empty result from dataMancanteContoFinale means every input the computation needs is
    // present. The ASSERT stops the test before a partial computation is written.
    ASSERT_TRUE(dataMancanteContoFinale(dati).isEmpty());
    scriviContoFinale(contratto, calcolaContoFinale(dati));
    // CRED_IMPRE must hold 89.650,00, which is 81.500,00 plus 10%. The print is then expected to
    // show the same figure.
    ASSERT_NEAR(sql(QStringLiteral("SELECT CRED_IMPRE FROM contabilita")), 89650, 0.005);
    const QString conto = testo(pdf(QStringLiteral("contofinale-calcolato"), true, 2));
    for (const QString& t : {QStringLiteral("483.000,00"), QStringLiteral("500,00"), QStringLiteral("89.650,00"),
                             QStringLiteral("17.450,00"), "Diconsi" + lettere(89650)})
        EXPECT_TRUE(conto.contains(t)) << t.toStdString() << "\n" << conto.toStdString();
}

TEST_F(StampeContratto, EachPrintIsTitledWithItsNumberAndTheProjectCodeAndReadsTheRowsItFilters)
{
    // What each print reads: the filter, whether it is on, and the order of the tables it sets.
    struct Tabella {
        QString filtro;
        bool filtrata;
        QString ordine;
        bool legata;
    };
    // Only whether a master source exists is recorded, not which one, since the expected values
    // say just "bound" or "unbound".
    auto tabella = [](db::Table& t) { return Tabella{t.filter(), t.filtered(), t.sort(), t.masterSource() != nullptr}; };
    struct Caso {
        bool contabilita;
        int documento;
        const char* titolo;
        std::vector<std::pair<db::Table*, Tabella>> tabelle;
    };
    TDataProgetto& d = *DataProgetto;
    // Totarti's state before any print is taken as the expected state for the contract data print.
    const Tabella voci = tabella(d.Totarti);
    // Window titles carry the document, the number of certificate 1 where there is one, and the
    // project code P1. The three accounting prints all filter statement lines of NumSal 1 and
    // certificate 1.
    const Caso casi[] = {
        {false, 0, "AnagraficaAppaltoP1", {{&d.Totarti, voci}}},
        {false, 1, "Cronoprogramma P1",
         {{&d.Totarti, {"numcrono>0", true, "NUMCRONO,RIPCOD", false}}, {&d.Cronoprg, {"Importo<>0", true, d.Cronoprg.sort(), false}}}},
        {true, 0, "SAL n. 1-P1",
         {{&d.Sal, {"NumSal=1 and numcrono>0", true, "numcrono, ripcod", false}},
          {&d.Certipag, {"NCertifPag=1", true, d.Certipag.sort(), false}}}},
        {true, 1, "Pagamento n. 1-P1",
         {{&d.Sal, {"NumSal=1 and numcrono>0", true, "numcrono, ripcod", false}},
          {&d.Certipag, {"NCertifPag=1", true, d.Certipag.sort(), false}}}},
        {true, 2, "Conto Finale 1-P1",
         {{&d.Sal, {"NumSal=1 and numcrono>0", true, "numcrono, ripcod", false}},
          {&d.Certipag, {"NCertifPag=1", true, d.Certipag.sort(), false}}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.titolo);
        QString titolo;
        // The handler runs while the preview is modal, so it sees the tables as the report reads
        // them, before the print restores anything.
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& dlg) {
            titolo = dlg.windowTitle();
            for (const auto& [t, atteso] : c.tabelle) {
                SCOPED_TRACE(t->name().toStdString());
                const Tabella ora = tabella(*t);
                EXPECT_EQ(ora.filtro, atteso.filtro);
                EXPECT_EQ(ora.filtrata, atteso.filtrata);
                EXPECT_EQ(ora.ordine, atteso.ordine);
                EXPECT_EQ(ora.legata, atteso.legata);
                EXPECT_TRUE(t->active());
            }
            return int(QDialog::Accepted);
        });
        if (c.contabilita)
            stampaContabilita(c.documento, 0);
        else
            stampaAppalto(c.documento, 0);
        // ASSERT here stops the loop: a preview that never opened leaves titolo empty and makes
        // every later case meaningless.
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(titolo, QString::fromLatin1(c.titolo));
        EXPECT_TRUE(PageControl6->isVisible());
    }
    // After an accounting print the payment list waits for "Conferma Selezione" again.
    EXPECT_FALSE(contabilita->Panel249->isVisible());
}

// The removals accumulate. Each later case runs on data already stripped by the earlier ones: the
// final account check runs with the statement lines gone, and the certificate check runs with
// TOTALE already null.
TEST_F(StampeContratto, APrintWhoseRowsDoNotExistSaysSoAndPrintsNothing)
{
    // The statement lines of certificate 1 are gone.
    DataFixture::exec(progetto, "UPDATE sal SET numcrono = 0 WHERE numsal = 1;");
    // The tables are read through the project, so each direct SQL change is followed by
    // DaiDirProge before clicking.
    DaiDirProge(progetto);
    dialogs->expectInfo(QStringLiteral("Il S.A.L. n. 1 non ha righe da stampare"));
    stampaContabilita(0, 0);
    ASSERT_TRUE(dialogs->done());

    // The final account never computed.
    DataFixture::exec(progetto, "UPDATE contabilita SET TOTALE = NULL;");
    DaiDirProge(progetto);
    dialogs->expectInfo(QStringLiteral("Il conto finale non è ancora stato calcolato"));
    // Document 2 is refused here on TOTALE alone. The statement lines were already removed by the
    // previous step.
    stampaContabilita(2, 0);
    ASSERT_TRUE(dialogs->done());

    // A payment without its certificate.
    DataFixture::exec(progetto, "DELETE FROM certipag;");
    DaiDirProge(progetto);
    dialogs->expectInfo(QStringLiteral("Il certificato di pagamento n. 1 non esiste"));
    stampaContabilita(1, 0);
    ASSERT_TRUE(dialogs->done());

    // No payment row at all: nothing to choose a statement or a certificate by
    // (the final account, which needs none, prints: see below).
    DataFixture::exec(progetto, "DELETE FROM pagamenti;");
    DaiDirProge(progetto);
    // Only documents 0 and 1 are tried without payments. The final account needs no payment and
    // prints, as a later test shows.
    for (int documento : {0, 1}) {
        dialogs->expectInfo(QStringLiteral("Nessun pagamento registrato: non c'è alcun S.A.L. da stampare"));
        stampaContabilita(documento, 0);
        ASSERT_TRUE(dialogs->done());
    }

    // No contract row.
    DataFixture::exec(progetto, "DELETE FROM contabilita;");
    DaiDirProge(progetto);
    // Both contract tab documents must give the same refusal once the contract row is gone.
    for (int documento : {0, 1}) {
        dialogs->expectInfo(QStringLiteral("Mancano i dati dell'appalto: acquisiscili prima dal preventivo"));
        stampaAppalto(documento, 0);
        ASSERT_TRUE(dialogs->done());
    }
}

// Every print must give back the filter, sort, master source and current row it found. This holds
// for every document, and also when the template file is broken.
TEST_F(StampeContratto, TheContractTablesComeBackAsThePrintFoundThem)
{
    TDataProgetto& d = *DataProgetto;
    // The cursors are moved off their first rows first. A print that leaves a table on its first
    // row, or reopens it, then shows up as a changed idx.
    ASSERT_TRUE(d.Lotti.locate(QStringLiteral("num"), db::Value(QStringLiteral("02"))));
    d.Totarti.next();
    d.Sal.last();
    d.Cronoprg.next();
    const Vista totarti = vista(d.Totarti), sal = vista(d.Sal), certipag = vista(d.Certipag), cronoprg = vista(d.Cronoprg);
    auto expectTutte = [&] {
        expectVista(d.Totarti, totarti);
        expectVista(d.Sal, sal);
        expectVista(d.Certipag, certipag);
        expectVista(d.Cronoprg, cronoprg);
    };
    for (int documento : {0, 1}) {
        // Each print runs in preview and is accepted at once. The tables are checked right after
        // the preview closes.
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [](QDialog&) { return int(QDialog::Accepted); });
        stampaAppalto(documento, 0);
        ASSERT_TRUE(dialogs->done());
        expectTutte();
    }
    for (int documento : {0, 1, 2}) {
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [](QDialog&) { return int(QDialog::Accepted); });
        stampaContabilita(documento, 0);
        ASSERT_TRUE(dialogs->done());
        expectTutte();
    }
    // Also when the template cannot be read.
    QFile rotto(data.folder.file(QStringLiteral("Report/sal.lrf")));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("<report><page");
    rotto.close();
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("sal.lrf"), ui::Ok);
    stampaContabilita(0, 0);
    ASSERT_TRUE(dialogs->done());
    expectTutte();
}

// onShow is called directly to get the state a user finds on entering the tab: the preview output
// preselected and the panels hidden.
TEST_F(StampeContratto, TheTabsShowTheirPanelsAsEachChoiceIsConfirmed)
{
    TabSheet32->onShow();
    EXPECT_FALSE(appalto->Panel239->isVisible());
    EXPECT_EQ(appalto->RadioGroup9->itemIndex(), 0);
    clic(appalto->RadioGroup7->button(1));
    clic(appalto->SpeedButton70);
    EXPECT_TRUE(appalto->Panel239->isVisible());
    EXPECT_TRUE(appalto->Panel241->isVisible());
    // Picking another document hides the panels again, so the print button cannot be used for a
    // choice that was not confirmed.
    clic(appalto->RadioGroup7->button(0));
    EXPECT_FALSE(appalto->Panel239->isVisible());
    EXPECT_FALSE(appalto->Panel241->isVisible());

    // A second payment, dated later, is added so the check below can tell the last row from the
    // first.
    DataFixture::exec(progetto, "INSERT INTO pagamenti (ncertifpag, datacertif, pagato) VALUES (2, '2021-07-10', 12000);");
    DaiDirProge(progetto);
    PageControl6->setActivePage(TabSheet31);
    TabSheet31->onShow();
    EXPECT_EQ(contabilita->RadioGroup12->itemIndex(), 0);
    EXPECT_FALSE(contabilita->Panel249->isVisible());
    clic(contabilita->RadioGroup11->button(0));
    clic(contabilita->SpeedButton74);
    EXPECT_TRUE(contabilita->Panel249->isVisible());
    // The payments stand on their last row, the one the grid shows chosen.
    EXPECT_EQ(DataProgetto->Pagamenti.fieldByName(QStringLiteral("ncertifpag")).asInteger(), 2);
    EXPECT_EQ(contabilita->DBGrid30->columns().size(), 3u);
    // Changing document again hides the payment panel, even with a document of the same tab.
    clic(contabilita->RadioGroup11->button(1));
    EXPECT_FALSE(contabilita->Panel249->isVisible());
}

// The final account needs no payment, certificate or statement line, only its computed figures.
// Its number in the title falls to 0 without a statement.
TEST_F(StampeContratto, TheFinalAccountPrintsWithoutPaymentsOnceComputed)
{
    // A contract settled without any statement: no payment, no certificate, no line.
    DataFixture::exec(progetto, "DELETE FROM pagamenti; DELETE FROM certipag; DELETE FROM sal; "
                                "UPDATE contabilita SET NUM_U_SAL = NULL, DATA_U_SAL = NULL, TOT_PAGATO = 0, "
                                "TOT_DEDUZ = 1500, TOT_PROG = 481500, IVA_T_IMPO = 48150, CRED_IMPRE = 529650;");
    DaiDirProge(progetto);
    QString titolo;
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
        titolo = d.windowTitle();
        return int(QDialog::Accepted);
    });
    stampaContabilita(2, 0);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(titolo, QStringLiteral("Conto Finale 0-P1"));

    const QString conto = testo(pdf(QStringLiteral("contofinale-senza-pagamenti"), true, 2));
    for (const QString& t : {QStringLiteral("CONTO FINALE DEI LAVORI"), QStringLiteral("Totale pagato €"),
                             importo(483000), importo(481500), importo(529650), "Diconsi" + lettere(529650)})
        EXPECT_TRUE(conto.contains(t)) << t.toStdString() << "\n" << conto.toStdString();
    // Without a statement, no "S.A.L. n." reference is printed.
    EXPECT_FALSE(conto.contains(QStringLiteral("S.A.L. n."))) << conto.toStdString();

    // Never computed: refused as with payments.
    DataFixture::exec(progetto, "UPDATE contabilita SET TOTALE = NULL;");
    DaiDirProge(progetto);
    dialogs->expectInfo(QStringLiteral("Il conto finale non è ancora stato calcolato"));
    stampaContabilita(2, 0);
    ASSERT_TRUE(dialogs->done());
}

TEST_F(StampeContratto, ACreditBelowZeroPrintsInWordsAsNegative)
{
    // Penalties above the balance: the contractor owes the client.
    DataFixture::exec(progetto, "UPDATE contabilita SET IMP_GG_RIT = 90000, TOT_DEDUZ = 491000, TOT_PROG = -8000, "
                                "IVA_T_IMPO = -800, CRED_IMPRE = -8800.5;");
    DaiDirProge(progetto);
    const QString conto = testo(pdf(QStringLiteral("contofinale-negativo"), true, 2));
    EXPECT_TRUE(conto.contains(QStringLiteral("-8.800,50"))) << conto.toStdString();
    // The words must carry the sign. A negative must not fall back to the zero wording, checked
    // just below.
    EXPECT_TRUE(conto.contains(QStringLiteral("Diconsi euro *meno OttoMilaOttoCento/50*"))) << conto.toStdString();
    EXPECT_FALSE(conto.contains(QStringLiteral("DiconsiZero"))) << conto.toStdString();
}

TEST_F(StampeContratto, EveryPrintCarriesTheCodeOfTheProjectActiveNow)
{
    // As at start, before any activation defined the code, and after another
    // project was activated.
    report::variables().define(QStringLiteral("codiceproge"), QString());
    const QString codici[] = {QStringLiteral("SCUOLA-RODARI-2024"), QStringLiteral("PALESTRA-COMUNALE-25")};
    for (const QString& codice : codici) {
        SCOPED_TRACE(codice.toStdString());
        // Only the code changes. The path of the active project is passed back unchanged, so the
        // data printed stay the same.
        archivi::setProgettoAttivo(codice, archivi::progettoAttivo().percorso);
        const DocumentoContratto stampe[] = {{"anagrafica", false, 0}, {"cronoprogramma", false, 1}, {"sal", true, 0},
                                             {"certificato", true, 1}, {"contofinale", true, 2}};
        for (const auto& st : stampe) {
            SCOPED_TRACE(st.nome);
            const QStringList pagine = pdf(codice + QLatin1Char('-') + QString::fromLatin1(st.nome), st.contabilita, st.documento);
            ASSERT_FALSE(pagine.isEmpty());
            for (const QString& pagina : pagine) {
                // Every page must carry the code, not just the first, and none may carry the
                // fixture's P1.
                EXPECT_TRUE(pagina.contains(QStringLiteral("- Progetto ") + codice)) << pagina.toStdString();
                EXPECT_FALSE(pagina.contains(QStringLiteral("- Progetto P1"))) << pagina.toStdString();
            }
        }
    }
}

// A certificate stores its phases in numbered columns cronK, crorK, croiK, croeK, crodK and cropK,
// for K from 1 to 22. The second page must print one line per stored phase, built from those
// columns.
TEST_F(StampeContratto, TheCertificatePrintsThePhasesItStores)
{
    // The phases as the certificate stores them: two ordinary phases, the
    // additional act and a phase without amount.
    DataFixture::exec(progetto, R"(
UPDATE certipag SET
  cron1 = 1, cror1 = 'Vedi CronoProgramma all. al Contratto,Prog. 1', croi1 = 40000, croe1 = 40000, crod1 = '2021-04-30', crop1 = 100,
  cron2 = 2, cror2 = 'Vedi CronoProgramma all. al Contratto,Prog. 2', croi2 = 100000, croe2 = 60000, crod2 = '2021-06-30', crop2 = 60,
  cron3 = 3, cror3 = 'Atto aggiuntivo n. 1: rampa di accesso', croi3 = 20000, croe3 = 0, crod3 = '2021-07-15', crop3 = 0,
  cron4 = 4, cror4 = 'Fase senza importo', croe4 = 0
WHERE ncertifpag = 1;
)");
    DaiDirProge(progetto);
    const QStringList pagine = pdf(QStringLiteral("certificato-fasi"), true, 1);
    // Exactly two pages: the certificate, then its phases on the second page, which is the only
    // one read below.
    ASSERT_EQ(pagine.size(), 2);
    const QString fasi = testo({pagine[1]});
    EXPECT_TRUE(fasi.contains(QStringLiteral("FASI DEI LAVORI DEL CERTIFICATO DI PAGAMENTO"))) << fasi.toStdString();
    EXPECT_TRUE(fasi.contains(QStringLiteral("N. 1 del 10/05/2021"))) << fasi.toStdString();

    // Each stored phase on its line, read back from the certificate with SQL.
    int righe = 0;
    // The loop reads each of the 22 slots. coalesce turns NULL into an empty string, so a slot
    // without cronK is skipped, and righe counts the stored phases.
    for (int k = 1; k <= 22; ++k) {
        auto colonna = [&](const char* c) {
            return DataFixture::scalar(progetto, QStringLiteral("SELECT coalesce(%1%2, '') FROM certipag WHERE ncertifpag = 1")
                                                     .arg(QLatin1String(c))
                                                     .arg(k));
        };
        const QString n = colonna("cron");
        if (n.isEmpty())
            continue;
        ++righe;
        // Phase 2 gives "02 Vedi CronoProgramma all. al Contratto,Prog. 2 30/06/2021 100.000,00
        // 60,00 60.000,00". Phase 4, with no date and no planned amount, gives "04 Fase senza
        // importo 0,00".
        QStringList riga{QStringLiteral("%1").arg(n.toInt(), 2, 10, QLatin1Char('0')), colonna("cror")};
        // left(10) drops any time part the stored value may carry before the date is parsed.
        if (const QString d = colonna("crod"); !d.isEmpty())
            riga << QDate::fromString(d.left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
        // The planned amount and the percentage print only together, and only when croi has a
        // value. The executed amount always prints.
        if (const QString i = colonna("croi"); !i.isEmpty())
            riga << importo(i.toDouble()) << importo(colonna("crop").toDouble());
        riga << importo(colonna("croe").toDouble());
        const QString attesa = riga.join(QLatin1Char(' '));
        EXPECT_TRUE(fasi.contains(attesa)) << attesa.toStdString() << "\n" << fasi.toStdString();
    }
    EXPECT_EQ(righe, 4);
    // No line for a phase the certificate does not have.
    const QRegularExpression lineaDiFase(QStringLiteral("^ ?\\d\\d "), QRegularExpression::MultilineOption);
    int stampate = 0;
    for (auto m = lineaDiFase.globalMatch(fasi); m.hasNext(); m.next())
        ++stampate;
    EXPECT_EQ(stampate, righe) << fasi.toStdString();
}

// The place comes from the contract row. The final account is dated 15/09/2021, its own date, and
// not 04/08/2021, the end of the works.
TEST_F(StampeContratto, PlaceAndDateOfIssuePrintWhatThereIs)
{
    // With the place: "place, date"; the final account dated its own date, not the end of the works.
    const QString certificato = testo(pdf(QStringLiteral("luogo-certificato"), true, 1));
    EXPECT_TRUE(certificato.contains(QStringLiteral("Valleverde, 10/05/2021"))) << certificato.toStdString();
    const QString conto = testo(pdf(QStringLiteral("luogo-conto"), true, 2));
    EXPECT_TRUE(conto.contains(QStringLiteral("Valleverde, 15/09/2021"))) << conto.toStdString();
    EXPECT_FALSE(conto.contains(QStringLiteral("Valleverde, 04/08/2021"))) << conto.toStdString();

    // Without the place, the date alone (without the end of the works too).
    for (const char* vuoto : {"NULL", "''", "'   '"}) {
        SCOPED_TRACE(vuoto);
        // FINITO_LAV is cleared too, so the dates printed cannot come from the end of the works.
        DataFixture::exec(progetto, QStringLiteral("UPDATE contabilita SET DES_SOMMA5 = %1, FINITO_LAV = NULL;").arg(QLatin1String(vuoto)));
        DaiDirProge(progetto);
        const QString c = testo(pdf(QStringLiteral("senza-luogo-certificato"), true, 1));
        EXPECT_TRUE(aInizioRiga(c, QStringLiteral("10/05/2021 Il Direttore dei Lavori"))) << c.toStdString();
        EXPECT_FALSE(c.contains(QStringLiteral(", 10/05/2021"))) << c.toStdString();
        const QString f = testo(pdf(QStringLiteral("senza-luogo-conto"), true, 2));
        EXPECT_TRUE(aInizioRiga(f, QStringLiteral("15/09/2021 Il Direttore dei Lavori"))) << f.toStdString();
        EXPECT_FALSE(f.contains(QStringLiteral(", 15/09/2021"))) << f.toStdString();
    }
}

TEST_F(StampeContratto, TheContractLinePrintsOnlyThePartsThatHaveAValue)
{
    // Each case names the columns emptied and the text expected after "Contratto:". An empty
    // expectation means the line stays but carries nothing.
    const struct {
        const char* vuoti;
        const char* riga;
    } casi[] = {
        {"DATA_CONTR = NULL, REG_CONTRA = '', REG_DATA = NULL, REG_VOL_N = NULL", ""},
        {"DATA_CONTR = NULL, REG_CONTRA = '   '", "registrato il 25/01/2021, vol. 123"},
        {"REG_DATA = NULL, REG_VOL_N = ''", "del 20/01/2021, registrato a Torino"},
    };
    const DocumentoContratto stampe[] = {{"cronoprogramma", false, 1}, {"sal", true, 0}, {"certificato", true, 1}, {"contofinale", true, 2}};
    // Only the first "Contratto:" line is matched. The capture is trimmed so the layout's spacing
    // does not count.
    static const QRegularExpression rigaContratto(QStringLiteral("^ ?Contratto:(.*)$"), QRegularExpression::MultilineOption);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.vuoti);
        // All four parts are restored before each case blanks its own. Cases therefore do not
        // inherit the previous case's blanks.
        DataFixture::exec(progetto, QStringLiteral("UPDATE contabilita SET DATA_CONTR = '2021-01-20', REG_CONTRA = 'Torino', "
                                                   "REG_DATA = '2021-01-25', REG_VOL_N = '123'; UPDATE contabilita SET %1;")
                                        .arg(QLatin1String(c.vuoti)));
        DaiDirProge(progetto);
        for (const auto& st : stampe) {
            SCOPED_TRACE(st.nome);
            const QString t = testo(pdf(QString::fromLatin1(st.nome), st.contabilita, st.documento));
            const QRegularExpressionMatch m = rigaContratto.match(t);
            ASSERT_TRUE(m.hasMatch()) << t.toStdString();
            EXPECT_EQ(m.captured(1).trimmed(), QString::fromUtf8(c.riga)) << t.toStdString();
        }
    }
}

TEST_F(StampeContratto, TheContractDataFitOnOnePageWithHeadingsOfSeveralLines)
{
    // char(10) puts real line breaks into the heading and the description, so each spans three
    // lines. The page must still hold everything, down to "Pagina 1 di 1".
    DataFixture::exec(progetto, "UPDATE contabilita SET "
                                "INTE1 = 'Provincia di Torino' || char(10) || 'Settore Lavori Pubblici' || char(10) || "
                                "'Servizio Tecnico - Edilizia Scolastica', "
                                "DESCRIZ1 = 'Ristrutturazione della scuola primaria \"G. Rodari\"' || char(10) || "
                                "'con adeguamento sismico, rifacimento delle coperture' || char(10) || "
                                "'e nuovo portico con rampa di accesso';");
    DaiDirProge(progetto);
    const QStringList pagine = pdf(QStringLiteral("anagrafica-lunga"), false, 0);
    ASSERT_EQ(pagine.size(), 1) << pagine.join(QStringLiteral("\n----\n")).toStdString();
    const QString t = testo(pagine);
    for (const QString& atteso : {QStringLiteral("Servizio Tecnico - Edilizia Scolastica"),
                                  QStringLiteral("e nuovo portico con rampa di accesso"), QStringLiteral("Totale pagato €"),
                                  importo(400000), QStringLiteral("Pagina 1 di 1")})
        EXPECT_TRUE(t.contains(atteso)) << atteso.toStdString() << "\n" << t.toStdString();
}

// The item row and the statement line of the act (phase 3) carry no date. The heading must then
// take the completion date of the phase itself.
TEST_F(StampeContratto, AnActsPhaseIsHeadedWithItsCompletionDate)
{
    // The act's own item row and a statement line of it carry no date: the phase has it.
    DataFixture::exec(progetto, R"(
INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, numcrono, annotazion, desabb1)
VALUES ('', '', '', 20000, 0, 3, 'Atto aggiuntivo n. 1: rampa di accesso', 'Atto aggiuntivo n. 1: rampa di accesso');
INSERT INTO sal (numsal, codice, numcrono, ripcod, riparto, tot_arti_i, quan_tot_i, quan_tot_f, tot_arti_f, quan_per_f, desabb1)
VALUES (1, '', 3, '', '', 20000, 1, 0.25, 5000, 25, 'Atto aggiuntivo n. 1: rampa di accesso');
UPDATE cronoprg SET dataultim = NULL WHERE numcrono = 2;
)");
    DaiDirProge(progetto);
    const QString crono = testo(pdf(QStringLiteral("cronoprogramma-atto"), false, 1));
    EXPECT_TRUE(crono.contains(QStringLiteral("Fase 3 - ultimazione 15/07/2021"))) << crono.toStdString();
    // A line's own date comes first; a phase without any date is headed by its number alone.
    EXPECT_TRUE(crono.contains(QStringLiteral("Fase 2 - ultimazione 30/06/2021"))) << crono.toStdString();
    const QString stato = testo(pdf(QStringLiteral("sal-atto"), true, 0));
    EXPECT_TRUE(stato.contains(QStringLiteral("Fase 3 - ultimazione 15/07/2021"))) << stato.toStdString();
    EXPECT_TRUE(stato.contains(QStringLiteral("Totale fase 3 € 5.000,00"))) << stato.toStdString();

    // With no date on the phase either, the heading is "Fase 3" alone, possibly with a trailing
    // space before the line break.
    DataFixture::exec(progetto, "UPDATE cronoprg SET dataultim = NULL WHERE numcrono = 3;");
    DaiDirProge(progetto);
    const QString senza = testo(pdf(QStringLiteral("sal-atto-senza-data"), true, 0));
    EXPECT_TRUE(senza.contains(QRegularExpression(QStringLiteral("Fase 3 ?\n")))) << senza.toStdString();
    EXPECT_FALSE(senza.contains(QStringLiteral("Fase 3 - ultimazione"))) << senza.toStdString();
}

// After a contract data print, in either output, the panels and the chosen output stay. "Stampa"
// can then be pressed again without confirming.
TEST_F(StampeContratto, AfterAContractDataPrintThePanelsStayToPrintAgain)
{
    for (int uscita : {0, 1}) {
        SCOPED_TRACE(uscita);
        if (uscita == 0)
            dialogs->expectModal(QStringLiteral("frPreviewForm"), [](QDialog&) { return int(QDialog::Accepted); });
        else
            expectPdfPrint(dialogs.script(), dir.filePath(QStringLiteral("anagrafica-ristampa.pdf")));
        stampaAppalto(0, uscita);
        ASSERT_TRUE(dialogs->done());
        EXPECT_TRUE(PageControl6->isVisible());
        EXPECT_TRUE(appalto->Panel239->isVisible());
        EXPECT_TRUE(appalto->Panel241->isVisible());
        EXPECT_EQ(appalto->RadioGroup9->itemIndex(), uscita);
        // "Stampa" again, without confirming the choice again.
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [](QDialog&) { return int(QDialog::Accepted); });
        // The second print goes back to preview, whatever output the first one used.
        clic(appalto->RadioGroup9->button(0));
        clic(appalto->SpeedButton71);
        ASSERT_TRUE(dialogs->done());
        EXPECT_TRUE(appalto->Panel239->isVisible());
    }
    // Entering the tab again starts from the choice, as before.
    PageControl6->setActivePage(TabSheet31);
    PageControl6->setActivePage(TabSheet32);
    EXPECT_FALSE(appalto->Panel239->isVisible());

    // The accounting tab still asks for "Conferma Selezione" after a print.
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [](QDialog&) { return int(QDialog::Accepted); });
    // The accounting tab hides Panel249 after a print, unlike the contract tab above.
    stampaContabilita(1, 0);
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(contabilita->Panel249->isVisible());
}

namespace {

// The contract prints in the users' locale, pdftotext included; the locale and
// the environment given back as the test found them.
class ContrattoItaliano : public StampeContratto {
protected:
    // The Italian locale is installed before the base SetUp, so the whole contract setup and every
    // print run under it. An empty problem means the scope was established.
    void SetUp() override
    {
        locale.emplace();
        ASSERT_EQ(locale->problem, "");
        StampeContratto::SetUp();
    }

    // Reverse order of SetUp: the fixture is torn down while the locale is still in place, and
    // only then is the locale given back.
    void TearDown() override
    {
        StampeContratto::TearDown();
        locale.reset();
    }

private:
    // Held in an optional so that it is built in SetUp, after the ASSERT-capable setup begins, and
    // destroyed at a chosen point in TearDown.
    std::optional<testenv::ItalianLocaleScope> locale;
};

// The contract of a project that has the regional codes and the units of
// several words of the layout tests: their class in phase 2 of the schedule,
// each of its items executed at 50% in the first statement.
class ImpaginazioneContratto : public ContrattoItaliano {
protected:
    // The layout items are written, moved to phase 2 with amounts rounded to the cent, and given
    // one line each in statement 1 at 50%. The project is reopened so the tables see all of it.
    void SetUp() override
    {
        ContrattoItaliano::SetUp();
        scriviVociImpaginazione(progetto);
        // The rows' amounts to the cent, as the program stores them.
        QString sql = QStringLiteral("UPDATE TOTARTICOLI SET numcrono = 2, dataultim = '2021-06-30', "
                                     "tot_arti_i = round(quan_tot_i * prezzo_app, 2) WHERE riparto = %1;")
                          .arg(q(kClasseImpaginazione));
        for (const VoceImpaginata& v : vociImpaginazione()) {
            const Riga r = riga(v);
            sql += QStringLiteral("INSERT INTO sal (numsal, codice, numcrono, ripcod, riparto, tot_arti_i, quan_tot_i, quan_tot_f, "
                                  "tot_arti_f, quan_per_f, descri, unita_mis, desabb1, prezzo_app, dataultim) "
                                  "VALUES (1, %1, 2, %2, %3, %4, %5, %6, %7, 50, 'Opere di finitura', %8, %9, %10, '2021-06-30');")
                       .arg(q(v.codice), q(kClasseImpaginazione + v.codice), q(kClasseImpaginazione), num(r.importo),
                            num(r.quantita), num(r.eseguita), num(r.importoEseguito), q(v.unita), q(v.breve))
                       .arg(num(v.prezzo));
        }
        DataFixture::exec(progetto, sql);
        DaiDirProge(progetto);
    }

    struct Riga {
        double quantita, importo, eseguita, importoEseguito;
    };
    // Expected figures for one item. The quantity is the sum of misuraImpaginazione(1..misure),
    // half of it is executed, and both amounts are rounded to the cent. A quantity of 2 at price
    // 10.371 gives 20,74, and executed 1 gives 10,37.
    static Riga riga(const VoceImpaginata& v)
    {
        double quantita = 0;
        for (int n = 1; n <= v.misure; ++n)
            quantita += misuraImpaginazione(n);
        const double eseguita = quantita / 2;
        // std::round on cents rounds halves away from zero.
        auto centesimi = [](double v) { return std::round(v * 100) / 100; };
        return {quantita, centesimi(quantita * v.prezzo), eseguita, centesimi(eseguita * v.prezzo)};
    }
};

} // namespace

// Codes longer than 24 characters may wrap, but only after a separator. Shorter codes must stay
// whole on one line, with the unit and quantity whole in their columns and the row amount whole at
// the end.
TEST_F(ImpaginazioneContratto, TheStatementAndTheScheduleKeepRegionalCodesAndUnitsWholeAndBreakALongerCodeOnlyAfterASeparator)
{
    const DocumentoContratto stampe[] = {{"sal-impaginato", true, 0}, {"cronoprogramma-impaginato", false, 1}};
    for (const auto& st : stampe) {
        SCOPED_TRACE(st.nome);
        const QStringList pagine = pdf(QString::fromLatin1(st.nome), st.contabilita, st.documento);
        ASSERT_FALSE(pagine.isEmpty());
        // The first page carries pdftotext's failure text when extraction fails. The check stops
        // the test before every code is reported as missing.
        ASSERT_FALSE(pagine.front().startsWith(QStringLiteral("pdftotext failed"))) << pagine.front().toStdString();
        // Pages are split into lines, so each regular expression below is tried on one printed
        // line at a time.
        const QStringList righe = pagine.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        for (const VoceImpaginata& v : vociImpaginazione()) {
            SCOPED_TRACE(v.codice.toStdString());
            if (v.codice.size() > 24) {
                expectBrokenOnlyAfterSeparators(v.codice, pagine);
                continue;
            }
            // The code whole on its row, the unit whole in its column just before the
            // quantity, and the row's amount whole at its end.
            const auto r = std::find_if(righe.begin(), righe.end(),
                                        [&](const QString& t) { return wholeWord(v.codice).match(t).hasMatch(); });
            if (r == righe.end()) {
                ADD_FAILURE() << "not whole on any line:\n" << pagine.join(QStringLiteral("\n----\n")).toStdString();
                continue;
            }
            const Riga attesa = riga(v);
            // The statement shows the executed amount at the end of a row. The schedule shows the
            // full amount. The quantity column is the full quantity in both.
            const QString importoRiga = importo(st.contabilita ? attesa.importoEseguito : attesa.importo);
            const QRegularExpression colonne(QStringLiteral("\\s%1\\s+%2\\s.*\\s%3\\s*$")
                                                 .arg(QRegularExpression::escape(v.unita),
                                                      QRegularExpression::escape(importo(attesa.quantita)),
                                                      QRegularExpression::escape(importoRiga)));
            EXPECT_TRUE(colonne.match(*r).hasMatch()) << r->toStdString();
        }
    }
}

namespace {

// Amounts as the prints show them, at the end of a line of pdftotext -layout.
const QString kImporto = QStringLiteral("(-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d)");

// The first match of a pattern that fills a whole line; its captures.
QStringList rigaIntera(const QString& testo, const QString& schema)
{
    // The pattern must fill the whole line, trailing spaces allowed. The captures are returned
    // without the whole match. A pattern with no group returns an empty list even when it matches,
    // as does a pattern that does not match.
    const QRegularExpression re(QStringLiteral("^ ?") + schema + QStringLiteral(" *$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(testo);
    return m.hasMatch() ? m.capturedTexts().mid(1) : QStringList();
}

} // namespace

// The final account signature date is DATA when set, otherwise FINITO_LAV. The expected text is
// built with the same coalesce in SQL. With DATA 2024-11-20 and FINITO_LAV 2024-11-08 it ends ",
// 20/11/2024". With DATA NULL it ends ", 08/11/2024".
TEST_F(ContrattoItaliano, TheFinalAccountIsDatedItsOwnDateAndTheEndOfTheWorksOnlyWithoutOne)
{
    const struct {
        const char* data;
        const char* fine;
    } casi[] = {{"'2024-11-20'", "'2024-11-08'"}, {"NULL", "'2024-11-08'"}, {"'2024-11-20'", "NULL"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.data) + " " + c.fine);
        DataFixture::exec(progetto, QStringLiteral("UPDATE contabilita SET DATA = %1, FINITO_LAV = %2;")
                                        .arg(QLatin1String(c.data), QLatin1String(c.fine)));
        DaiDirProge(progetto);
        const QString atteso = DataFixture::scalar(
            progetto, QStringLiteral("SELECT DES_SOMMA5 || ', ' || strftime('%d/%m/%Y', coalesce(DATA, FINITO_LAV)) FROM contabilita"));
        const QString conto = testo(pdf(QStringLiteral("contofinale-data"), true, 2));
        // The capture is everything before "Il Direttore dei Lavori" on that line. It must equal
        // "place, date" exactly.
        const QStringList firma = rigaIntera(conto, QStringLiteral("(.*\\S) Il Direttore dei Lavori"));
        ASSERT_EQ(firma.size(), 1) << conto.toStdString();
        EXPECT_EQ(firma[0], atteso) << conto.toStdString();
    }
    // The works ended on 08/11/2024, the account is of 20/11/2024.
    EXPECT_EQ(DataFixture::scalar(progetto, QStringLiteral("SELECT DES_SOMMA5 FROM contabilita")), QStringLiteral("Valleverde"));
}

// TOT_PAGATO stays NULL after the computation, checked through 'vuoto'. The prints must still show
// 0,00 as the total paid on the final account, on the contract data and on a first certificate.
TEST_F(ContrattoItaliano, TheTotalPaidPrintsZeroWhenNothingWasPaid)
{
    // A contract settled without any statement: no payment, TOT_PAGATO never
    // written, the final account computed by the program.
    DataFixture::exec(progetto, "DELETE FROM pagamenti; DELETE FROM certipag; DELETE FROM sal; "
                                "UPDATE contabilita SET NUM_U_SAL = NULL, DATA_U_SAL = NULL, TOT_PAGATO = NULL;");
    DaiDirProge(progetto);
    db::Table& contratto = DataProgetto->Contabilita;
    scriviContoFinale(contratto, calcolaContoFinale(datiContoFinale(contratto)));
    EXPECT_EQ(DataFixture::scalar(progetto, QStringLiteral("SELECT ifnull(TOT_PAGATO, 'vuoto') FROM contabilita")), "vuoto");
    // The deductions are taken from what the computation stored, not recomputed here.
    const QString deduzioni = importo(sql(QStringLiteral("SELECT TOT_DEDUZ FROM contabilita")));
    const QString conto = testo(pdf(QStringLiteral("contofinale-nulla-pagato"), true, 2));
    EXPECT_EQ(rigaIntera(conto, QStringLiteral("Totale pagato € ") + kImporto), QStringList{"0,00"}) << conto.toStdString();
    EXPECT_EQ(rigaIntera(conto, QStringLiteral("Totale delle deduzioni € ") + kImporto), QStringList{deduzioni}) << conto.toStdString();
    const QString anagrafica = testo(pdf(QStringLiteral("anagrafica-nulla-pagato"), false, 0));
    EXPECT_EQ(rigaIntera(anagrafica, QStringLiteral("Totale pagato € ") + kImporto), QStringList{"0,00"}) << anagrafica.toStdString();

    // The first certificate, just opened and then computed: nothing paid before it.
    ASSERT_EQ(nuovoSal(QDate(2021, 5, 10)).esito, EsitoSal::Fatto);
    // The same check runs twice: once on the certificate just opened, and once after calcolaSal
    // has computed it.
    for (const char* stato : {"aperto", "calcolato"}) {
        SCOPED_TRACE(stato);
        // A const char* compared to std::string compares the text. Comparing two pointers would
        // compare addresses.
        if (stato == std::string("calcolato")) {
            ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
        }
        // A null pagato is read as 0 too.
        EXPECT_EQ(sql(QStringLiteral("SELECT ifnull(pagato, 0) FROM certipag WHERE ncertifpag = 1")), 0.0);
        const QString certificato = testo(pdf(QStringLiteral("certificato-nulla-pagato"), true, 1));
        EXPECT_EQ(rigaIntera(certificato, QStringLiteral("Totale dei pagamenti precedenti € ") + kImporto), QStringList{"0,00"})
            << certificato.toStdString();
    }
}

// Each number is written into both the certificate and its payment, so the print finds the pair.
// The ordinal suffix appears only when naggiuntiv is non-empty, which for 23 it is not.
TEST_F(ContrattoItaliano, TheCertificateTitleNamesItsInstalmentOnlyByAnOrdinal)
{
    for (int n : {1, 22, 23, 41}) {
        SCOPED_TRACE(n);
        DataFixture::exec(progetto, QStringLiteral("UPDATE certipag SET ncertifpag = %1, naggiuntiv = %2; "
                                                   "UPDATE pagamenti SET ncertifpag = %1;")
                                        .arg(n)
                                        .arg(q(Ordinale(n))));
        DaiDirProge(progetto);
        const QString ordinale = DataFixture::scalar(progetto, QStringLiteral("SELECT naggiuntiv FROM certipag"));
        // For n 1 the title reads "N. 1 del 10/05/2021 - <ordinal> rata". For 23 it reads "N. 23
        // del 10/05/2021" alone.
        const QString atteso = QStringLiteral("N. %1 del 10/05/2021").arg(n) +
                               (ordinale.isEmpty() ? QString() : QStringLiteral(" - ") + ordinale + QStringLiteral(" rata"));
        const QStringList pagine = pdf(QStringLiteral("certificato-rata"), true, 1);
        ASSERT_FALSE(pagine.isEmpty());
        EXPECT_EQ(rigaIntera(testo({pagine[0]}), QStringLiteral("(N\\. \\d+ del .*)")), QStringList{atteso}) << pagine[0].toStdString();
    }
    EXPECT_TRUE(Ordinale(23).isEmpty());
}

// Thirty phases against 22 slots in the certificate. The print lists 22 of them, names the rest in
// one "Fasi non elencate" line with their executed sum, and the listed amounts plus that sum must
// equal the certified works.
TEST_F(ContrattoItaliano, ACertificateOfMorePhasesThanItListsSaysWhichItLeavesOutAndAddsUpToWhatItCertifies)
{
    // 27 ordinary phases of one item each, three additional acts as phases 28
    // to 30; every amount a multiple of 4 cents, so the executed quarters are
    // whole cents.
    QString script = QStringLiteral("DELETE FROM cronoprg; DELETE FROM sal; DELETE FROM certipag; DELETE FROM pagamenti; "
                                    "UPDATE TOTARTICOLI SET numcrono = 0; "
                                    "UPDATE contabilita SET NUM_U_SAL = NULL, TOT_PAGATO = NULL, NUMPERI = 3, NETTO_PER1 = 12001.44;");
    // Each amount is 1000 + 37,24·k. Both terms are multiples of 4 cents, so 25, 50 or 75% of any
    // of them is a whole number of cents: k=1 gives 1.037,24, and 50% of it is 518,62.
    for (int k = 1; k <= 27; ++k) {
        const QString codice = QStringLiteral("01.A%1.B10.005.a").arg(k, 2, 10, QLatin1Char('0'));
        const double imp = 1000 + 37.24 * k;
        script += QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, desabb1, "
                                 "annotazion, prezzo_app, numcrono, dataultim) VALUES (%1, %2, '05', %3, 10, 'Opere edili', 'mq', "
                                 "%4, %5, %6, %7, '2024-06-30');"
                                 "INSERT INTO cronoprg (numcrono, descrizio, importo, dataultim, datainizio) "
                                 "VALUES (%7, %2, %3, '2024-06-30', '2024-03-01');")
                      .arg(q(QStringLiteral("05") + codice), q(codice), num(imp), q(QStringLiteral("Intonaco tipo %1").arg(k)),
                           q(QStringLiteral("Intonaco civile tipo %1\nsu pareti interne.").arg(k)), num(imp / 10))
                      .arg(k);
    }
    for (int j = 1; j <= 3; ++j) {
        const QString descrizione = QStringLiteral("Atto aggiuntivo n. %1: opere di completamento").arg(j);
        script += QStringLiteral("INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, importoaa, dataatto, dataultim) "
                                 "VALUES (%1, %2, %3, %4, %4, '2024-05-15', '2024-09-15');"
                                 "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, numcrono, annotazion, "
                                 "desabb1) VALUES ('', '', '', %4, 0, %1, %3, %3);")
                      .arg(27 + j)
                      .arg(j)
                      .arg(q(descrizione), num(4000.48 * j / 2));
    }
    DataFixture::exec(progetto, script);
    DaiDirProge(progetto);
    ASSERT_EQ(nuovoSal(QDate(2024, 9, 30)).esito, EsitoSal::Fatto);
    const double percentuali[] = {25, 50, 75, 100};
    for (int k = 1; k <= 30; ++k) {
        ASSERT_TRUE(DataProgePlus->CronoAA.locate(QStringLiteral("numcrono"), k));
        // Every phase here has exactly one item row, so first() reaches it after CronoAA is
        // located on the phase.
        DataProgePlus->TotACr.first();
        DataProgePlus->TotACr.edit();
        // k % 4 cycles 50, 75, 100 and 25 from k=1, so every percentage is used on several phases.
        DataProgePlus->TotACr.fieldByName(QStringLiteral("quan_per_f")).setAsFloat(percentuali[k % 4]);
        DataProgePlus->TotACr.post();
        applicaPercentuale(DataProgePlus->TotACr, DataProgePlus->CronoAA);
    }
    const RisultatoSal r = calcolaSal();
    ASSERT_EQ(r.esito, EsitoSal::Fatto);
    // calcolaSal warns that phases were cut, since 30 exceed the 22 slots.
    EXPECT_TRUE(r.avvisi.fasiTagliate);

    const QStringList pagine = pdf(QStringLiteral("certificato-30-fasi"), true, 1);
    ASSERT_EQ(pagine.size(), 2);
    // The certified works are read from the stored imposal. The first page must show them exactly.
    const QString certificato = importo(sql(QStringLiteral("SELECT imposal FROM certipag WHERE ncertifpag = 1")));
    EXPECT_EQ(rigaIntera(testo({pagine[0]}), QStringLiteral("Importo dei lavori eseguiti € ") + kImporto), QStringList{certificato});

    // The listed phases, each with its executed amount at the end of its line.
    const QString fasi = testo({pagine[1]});
    const QRegularExpression lineaDiFase(QStringLiteral("^ ?(\\d\\d) .* ") + kImporto + QStringLiteral(" *$"),
                                         QRegularExpression::MultilineOption);
    QStringList elencate;
    double somma = 0;
    // Each phase line gives its two-digit number and the executed amount at the line's end. The
    // amounts are summed for the total check below.
    for (auto it = lineaDiFase.globalMatch(fasi); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        elencate << m.captured(1);
        somma += numero(m.captured(2));
    }
    QStringList attese;
    for (int k = 1; k <= 22; ++k)
        attese << DataFixture::scalar(progetto, QStringLiteral("SELECT printf('%02d', cron%1) FROM certipag WHERE ncertifpag = 1").arg(k));
    EXPECT_EQ(elencate, attese) << fasi.toStdString();

    // Those left out, named, with their executed amount; the page adds up to the certified figure.
    const QString fuori = DataFixture::scalar(
        progetto, QStringLiteral("SELECT min(numcrono) || '-' || max(numcrono) FROM cronoprg WHERE numcrono > "
                                 "(SELECT cron22 FROM certipag WHERE ncertifpag = 1)"));
    EXPECT_EQ(fuori, QStringLiteral("23-30"));
    // The capture holds the range and the executed sum of the phases left out. That sum must match
    // impoese of the phases above 22.
    const QStringList tralasciate = rigaIntera(fasi, QStringLiteral("Fasi non elencate: (\\S+) .*\\S ") + kImporto);
    ASSERT_EQ(tralasciate.size(), 2) << fasi.toStdString();
    EXPECT_EQ(tralasciate[0], fuori);
    EXPECT_EQ(tralasciate[1], importo(sql(QStringLiteral("SELECT SUM(impoese) FROM cronoprg WHERE numcrono > 22"))));
    EXPECT_EQ(importo(somma + numero(tralasciate[1])), certificato) << fasi.toStdString();
    EXPECT_EQ(rigaIntera(fasi, QStringLiteral("Importo dei lavori eseguiti € ") + kImporto), QStringList{certificato})
        << fasi.toStdString();
}

TEST_F(ContrattoItaliano, TheScheduleKeepsAPhaseHeadingWithItsFirstRowAndItsTotalWithItsLastRow)
{
    // Phase 1 of n items, phase 2 of three: for some n the heading of phase 2,
    // for others the total of phase 1, falls at the end of a page.
    static const QRegularExpression intestazione(QStringLiteral("^\\s*Fase (\\d+)( - ultimazione \\S+)?\\s*$"));
    static const QRegularExpression totale(QStringLiteral("^\\s*Totale fase (\\d+) +€ "));
    static const QRegularExpression voce(QStringLiteral("^\\s*05 +(01\\.F(\\d)\\.\\S+) "));
    // Phase 1 grows from 34 to 42 items. The page break therefore falls at different points,
    // sometimes after phase 2's heading and sometimes before phase 1's total.
    for (int n = 34; n <= 42; ++n) {
        SCOPED_TRACE(n);
        QString script = QStringLiteral("DELETE FROM cronoprg; UPDATE TOTARTICOLI SET numcrono = 0;");
        // Indexed by phase number, so slot 0 stays unused. Each slot sums the amounts 500 + 12,5·k
        // of its phase.
        double fase[3] = {0, 0, 0};
        for (int f = 1; f <= 2; ++f)
            for (int k = 1; k <= (f == 1 ? n : 3); ++k) {
                const QString codice = QStringLiteral("01.F%1.C%2.005.b").arg(f).arg(k, 2, 10, QLatin1Char('0'));
                const double imp = 500 + 12.5 * k;
                fase[f] += imp;
                script += QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, "
                                         "desabb1, annotazion, prezzo_app, numcrono, dataultim) VALUES (%1, %2, '05', %3, 10, "
                                         "'Opere edili', 'mq', %4, %4, %5, %6, '2024-06-30');")
                              .arg(q(QStringLiteral("05") + codice), q(codice), num(imp), q(QStringLiteral("Massetto tipo %1").arg(k)),
                                   num(imp / 10))
                              .arg(f);
            }
        for (int f = 1; f <= 2; ++f)
            script += QStringLiteral("INSERT INTO cronoprg (numcrono, descrizio, importo, dataultim) VALUES (%1, 'Fase %1', %2, '2024-06-30');")
                          .arg(f)
                          .arg(num(fase[f]));
        DataFixture::exec(progetto, script);
        DaiDirProge(progetto);
        const QStringList pagine = pdf(QStringLiteral("cronoprogramma-fasi"), false, 1);
        ASSERT_GE(pagine.size(), 3);
        int righe = 0;
        // The first page is not scanned. Only the following pages are checked for split headings
        // and totals, and the rows counted.
        for (int p = 1; p < pagine.size(); ++p) {
            // On each page: a heading is followed by a row of its phase, a total preceded by one.
            const QStringList linee = pagine[p].split(QLatin1Char('\n'));
            // The state resets on each page. A row at the top of a page passes only if the page
            // repeats its phase heading before it.
            int aperta = 0;
            bool conVoce = false;
            for (const QString& l : linee) {
                if (const auto m = intestazione.match(l); m.hasMatch()) {
                    // A new heading while an earlier one still has no row means a heading was
                    // printed without its rows.
                    EXPECT_TRUE(aperta == 0 || conVoce) << "page " << p + 1 << ": heading without rows\n" << pagine[p].toStdString();
                    aperta = m.captured(1).toInt();
                    conVoce = false;
                } else if (const auto v = voce.match(l); v.hasMatch()) {
                    EXPECT_EQ(v.captured(2).toInt(), aperta) << l.toStdString();
                    conVoce = true;
                    ++righe;
                } else if (const auto t = totale.match(l); t.hasMatch()) {
                    // A total needs a row on the same page, and must be the total of the phase
                    // whose heading is open.
                    EXPECT_TRUE(conVoce && t.captured(1).toInt() == aperta)
                        << "page " << p + 1 << ": total without its last row\n" << pagine[p].toStdString();
                    aperta = 0;
                }
            }
            // A heading still open without rows at the page's end was left at the foot of the
            // page.
            EXPECT_TRUE(aperta == 0 || conVoce) << "page " << p + 1 << ": heading at its foot\n" << pagine[p].toStdString();
        }
        // Every item must be counted on the scanned pages. A row printed on the first page, or
        // printed twice, fails here.
        EXPECT_EQ(righe, sql(QStringLiteral("SELECT COUNT(*) FROM TOTARTICOLI WHERE numcrono > 0")));
        const QString tutto = testo(pagine);
        for (int f = 1; f <= 2; ++f) {
            const QString atteso = importo(sql(QStringLiteral("SELECT SUM(tot_arti_i) FROM TOTARTICOLI WHERE numcrono = %1").arg(f)));
            EXPECT_TRUE(tutto.contains(QStringLiteral("Totale fase %1 € %2").arg(f).arg(atteso))) << tutto.toStdString();
        }
    }
}

namespace {

// A contract of three phases of twenty items each and an additional act, a tender
// variation of -12,345 %, worked through four statements by the contract's own
// computation with percentages that leave half cents and more: each print read
// back, its figures added up as a reader adds them.
class ContrattoACentesimi : public ContrattoItaliano {
protected:
    // Three decimals, so the net works, the rate printed and the halves of a cent all come out of
    // it.
    static constexpr double kVariazione = -12.345;
    static constexpr int kVociPerFase = 20;

    // Everything is built through the contract's own computation. The contract, three phases of 20
    // items each and an act of 12.345,67 are written, then four statements are opened, filled,
    // computed and saved in turn.
    void SetUp() override
    {
        ContrattoItaliano::SetUp();
        const double base = 152319.27;
        QString script = QStringLiteral(
            "DELETE FROM contabilita; DELETE FROM cronoprg; DELETE FROM sal; DELETE FROM certipag; DELETE FROM pagamenti; "
            "UPDATE TOTARTICOLI SET numcrono = 0;");
        // The variation as leaving "Variazione%" stores it, unrounded.
        script += QStringLiteral("INSERT INTO contabilita (COMUNE, DESCRIZ1, COMMITTE, IMPRESA, TOT_COMP, VAR_ASTA, IMP_VARIA, "
                                 "NETTO_IMPO, IMP_AGGIU1, CAUZIONE, LIB_IMP, NUM_AGGIO, IVA1, NETTO_PER1, NUMPERI, SCADENZA, "
                                 "SOSPENSION, PROROGA, FINITO_LAV, IVA_IMPOL1, IMP_AGGIU4, AGGIU2) VALUES ('COMUNE DI VALLEVERDE', "
                                 "'Ristrutturazione della scuola primaria', 'Comune di Valleverde', 'Edilizia Alpina S.r.l.', "
                                 "%1, %2, %3, %4, 4567.89, 5, 0.5, 10, 10, 12345.67, 1, '2024-10-31', 12, 15, '2024-12-09', "
                                 "123.45, 987.65, 'danni al cantiere');")
                      .arg(num(base), num(kVariazione), num(kVariazione / 100 * base), num(kVariazione / 100 * base + base));
        for (int f = 1; f <= 3; ++f) {
            for (int k = 1; k <= kVociPerFase; ++k) {
                // Every fifth item of phase 2 gets a longer code, for example
                // "PR.E.02.A05.B02.045". The others look like "01.A03.B13.013.c" for phase 1, item
                // 3.
                const QString codice = f == 2 && k % 5 == 0
                                           ? QStringLiteral("PR.E.0%1.A%2.B02.045").arg(f).arg(k, 2, 10, QLatin1Char('0'))
                                           : QStringLiteral("0%1.A%2.B1%3.0%4.c").arg(f).arg(k, 2, 10, QLatin1Char('0')).arg(k % 10).arg(10 + k);
                // Quantities in eighths and prices with hundredths give products with several
                // decimals. SQL's round then decides the stored cents.
                const double quantita = 12.5 + 7.125 * k + f;
                const double prezzo = 18.35 + 3.07 * k;
                script += QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, "
                                         "desabb1, annotazion, prezzo_app, numcrono, dataultim) VALUES (%1, %2, '0%3', "
                                         "round(%4 * %5, 2), %4, 'Opere edili', 'mq', %6, %7, %5, %3, '2024-0%8-30');")
                              .arg(q(QStringLiteral("0%1").arg(f) + codice), q(codice))
                              .arg(f)
                              .arg(num(quantita), num(prezzo), q(QStringLiteral("Intonaco tipo %1").arg(k)),
                                   q(QStringLiteral("Intonaco civile tipo %1\nsu pareti interne.").arg(k)))
                              .arg(5 + f);
            }
            // Each phase row takes as its amount the sum of its items' stored amounts, so the
            // phase total and its rows agree by construction.
            script += QStringLiteral("INSERT INTO cronoprg (numcrono, descrizio, importo, dataultim, datainizio) SELECT %1, "
                                     "'Fase %1', SUM(tot_arti_i), '2024-0%2-30', '2024-03-01' FROM TOTARTICOLI WHERE numcrono = %1;")
                          .arg(f)
                          .arg(5 + f);
        }
        script += QStringLiteral("INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, importoaa, dataatto, dataultim) "
                                 "VALUES (4, 1, 'Atto aggiuntivo n. 1: rampa di accesso', 12345.67, 12345.67, '2024-05-15', "
                                 "'2024-09-15');"
                                 "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, numcrono, annotazion, "
                                 "desabb1) VALUES ('', '', '', 12345.67, 0, 4, 'Atto aggiuntivo n. 1: rampa di accesso', "
                                 "'Atto aggiuntivo n. 1: rampa di accesso');");
        DataFixture::exec(progetto, script);
        DaiDirProge(progetto);

        // Four statements, each item further on than in the one before.
        const QDate date[] = {QDate(2024, 3, 15), QDate(2024, 5, 20), QDate(2024, 7, 31), QDate(2024, 10, 10)};
        // Per statement, row i gets min(100, passo + 3,125·(i mod 7)). In statement 4, row 0 is at
        // 71,125 and row 6 at 89,875. In statement 3, row 0 is at 46,333.
        const double passo[] = {12.5, 27.75, 46.333, 71.125};
        for (int s = 0; s < 4; ++s) {
            ASSERT_EQ(nuovoSal(date[s]).esito, EsitoSal::Fatto);
            db::Table& fasi = DataProgePlus->CronoAA;
            db::Table& righe = DataProgePlus->TotACr;
            for (fasi.first(); !fasi.eof(); fasi.next()) {
                // setRecNo counts from 1. Each row of the located phase is edited, posted and
                // applied in turn.
                for (int i = 0; i < righe.recordCount(); ++i) {
                    righe.setRecNo(i + 1);
                    righe.edit();
                    righe.fieldByName(QStringLiteral("quan_per_f")).setAsFloat(std::min(100.0, passo[s] + 3.125 * (i % 7)));
                    righe.post();
                    applicaPercentuale(righe, fasi);
                }
            }
            // calcolaSal then salvaSal, so the next nuovoSal finds the previous statement closed.
            ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
            ASSERT_EQ(salvaSal().esito, EsitoSal::Fatto);
        }
    }

    // A printed amount as a number of cents, exact.
    static qint64 centesimi(const QString& t) { return qint64(std::llround(numero(t) * 100)); }
    // What a reader gets to the cent, a half going away from zero.
    static QString alCentesimo(double v)
    {
        // Rounding to a millionth first removes binary noise, so 12,345 lands on 1234,5 cents and
        // becomes 1235. The result is "12,35", and −12,345 gives "−12,35".
        const double c = std::round(v * 1e6) / 1e4;
        return importo((v >= 0 ? std::floor(c + 0.5) : std::ceil(c - 0.5)) / 100);
    }
    // 123456 gives "1.234,56".
    static QString daCentesimi(qint64 c) { return importo(double(c) / 100); }

    // The columns of the accounts that hold an amount not on the cent: none.
    QStringList fuoriDalCentesimo() const
    {
        QStringList out;
        const std::pair<const char*, QStringList> colonne[] = {
            {"sal", {"tot_arti_f"}},
            {"pagamenti", {"pagato"}},
            {"certipag", {"imposal", "primarit", "secorit", "IMP_CAUZIO", "ANTICIPO_RECU", "IMP_INFORTUNI", "pagato", "totdeduz",
                          "imponetto", "ivasal", "totpaga", "persecrit", "sumnondeci", "cpi1", "cpi2", "cpi3", "croe1", "croe2",
                          "croe3", "croe4"}},
            {"cronoprg", {"impoese"}},
            {"contabilita", {"TOT_SAL", "RIBASSO", "IMP_AGGIU3", "TOT_NUOVO", "IMP_CAUZIO", "IMP_AGGIU2", "IMP_AGGIO", "TOT_PAGATO",
                             "TOTALE", "TOT_DEDUZ", "TOT_PROG", "CRED_IMPRE", "IMP_GG_RIT"}},
        };
        for (const auto& [tabella, nomi] : colonne)
            for (const QString& c : nomi) {
                const QString n = DataFixture::scalar(progetto, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE abs(%2 * 100 - "
                                                                                "round(%2 * 100)) > 1e-6")
                                                                    .arg(QString::fromLatin1(tabella), c));
                if (n != QStringLiteral("0"))
                    out << QString::fromLatin1(tabella) + QLatin1Char('.') + c;
            }
        return out;
    }
};

} // namespace

TEST_F(ContrattoACentesimi, EveryPrintedTotalIsTheSumOfTheFiguresPrintedAboveItAndTheRateShowsItsDecimals)
{
    // No stored amount may carry a fraction of a cent before any print. Otherwise the sums below
    // could differ from the stored totals only by rounding in the print.
    EXPECT_EQ(fuoriDalCentesimo(), QStringList());
    const QString rate = QStringLiteral("Variazione d'asta % -12,345");

    // Certificate 4: the earlier payments, the works net of the variation, the deductions, the net amount.
    const QStringList pagine = pdf(QStringLiteral("certificato-4"), true, 1);
    ASSERT_EQ(pagine.size(), 2);
    const QString cert = testo({pagine[0]});
    EXPECT_TRUE(aInizioRiga(cert, rate)) << cert.toStdString();
    // The label is escaped and must fill a line with exactly one amount after it. A miss returns
    // an empty string, so the comparisons that follow fail too.
    auto cifra = [&](const QString& testo, const QString& etichetta) {
        const QStringList m = rigaIntera(testo, QRegularExpression::escape(etichetta) + QStringLiteral(" ") + kImporto);
        EXPECT_EQ(m.size(), 1) << etichetta.toStdString() << "\n" << testo.toStdString();
        return m.isEmpty() ? QString() : m[0];
    };
    qint64 precedenti = 0;
    int elencati = 0;
    // One line per earlier payment. Each printed amount must equal its stored payment. The single
    // digit covers certificates 1 to 3.
    const QRegularExpression pagamento(QStringLiteral("^ ?certificato n\\. (\\d) del \\S+ ") + kImporto + QStringLiteral(" *$"),
                                       QRegularExpression::MultilineOption);
    for (auto it = pagamento.globalMatch(cert); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_EQ(m.captured(2), importo(sql(QStringLiteral("SELECT pagato FROM pagamenti WHERE ncertifpag = %1").arg(m.captured(1)))));
        precedenti += centesimi(m.captured(2));
        ++elencati;
    }
    EXPECT_EQ(elencati, 3) << cert.toStdString();
    const QString totalePrecedenti = cifra(cert, QStringLiteral("Totale dei pagamenti precedenti €"));
    EXPECT_EQ(totalePrecedenti, daCentesimi(precedenti));
    EXPECT_EQ(totalePrecedenti, importo(sql(QStringLiteral("SELECT SUM(pagato) FROM pagamenti WHERE ncertifpag < 4"))));

    const QString eseguiti = cifra(cert, QStringLiteral("Importo dei lavori eseguiti €"));
    const QString netti = cifra(cert, QStringLiteral("Lavori al netto della variazione d'asta €"));
    // The net works must be what a reader gets by applying −12,345% to the printed works and
    // rounding half away from zero. They are not recomputed from unrounded data.
    EXPECT_EQ(netti, alCentesimo(numero(eseguiti) * (1 + kVariazione / 100))); // as a reader works it out
    const QString sicurezza = cifra(cert, QStringLiteral("Quota degli oneri per la sicurezza €"));
    // The deductions are the three printed withholdings plus the earlier payments, all summed in
    // cents.
    const qint64 deduzioni = centesimi(cifra(cert, QStringLiteral("Ritenuta cauzionale 5,00% €"))) +
                             centesimi(cifra(cert, QStringLiteral("Ritenuta per infortuni 0,50% €"))) +
                             centesimi(cifra(cert, QStringLiteral("Recupero dell'anticipazione 10,00% €"))) + precedenti;
    const QString totaleDeduzioni = cifra(cert, QStringLiteral("Totale delle deduzioni €"));
    EXPECT_EQ(totaleDeduzioni, daCentesimi(deduzioni));
    const QString netto = cifra(cert, QStringLiteral("Importo netto del certificato €"));
    // The net must be net works plus safety minus deductions, all taken from the printed figures.
    // Certificate 4's stored payment must equal it as well.
    EXPECT_EQ(netto, daCentesimi(centesimi(netti) + centesimi(sicurezza) - deduzioni));
    EXPECT_EQ(cifra(cert, QStringLiteral("TOTALE A PAGARE €")),
              daCentesimi(centesimi(netto) + centesimi(cifra(cert, QStringLiteral("IVA 10% €")))));
    EXPECT_EQ(netto, importo(sql(QStringLiteral("SELECT pagato FROM pagamenti WHERE ncertifpag = 4"))));
    // Its phases add up to the works it certifies.
    const QString fasi = testo({pagine[1]});
    const QRegularExpression lineaDiFase(QStringLiteral("^ ?(\\d\\d) .* ") + kImporto + QStringLiteral(" *$"),
                                         QRegularExpression::MultilineOption);
    // The executed amounts on the phase page must add up to the works on the first page.
    qint64 perFase = 0;
    for (auto it = lineaDiFase.globalMatch(fasi); it.hasNext();)
        perFase += centesimi(it.next().captured(2));
    EXPECT_EQ(daCentesimi(perFase), eseguiti) << fasi.toStdString();

    // Statement 4: each phase's total, each page's "A riportare", the grand total.
    const QStringList statoPagine = pdf(QStringLiteral("sal-4"), true, 0);
    ASSERT_GE(statoPagine.size(), 2);
    // Only the last amount on a line is captured. The specific lines are tried first, and any
    // other numbered line with an amount counts as a row.
    static const QRegularExpression riga(QStringLiteral("^ ?\\d+ .* ") + kImporto + QStringLiteral(" *$"));
    static const QRegularExpression totaleFase(QStringLiteral("^ ?Totale fase (\\d+) € ") + kImporto + QStringLiteral(" *$"));
    static const QRegularExpression riportare(QStringLiteral("^ ?A riportare ") + kImporto + QStringLiteral(" *$"));
    static const QRegularExpression riporto(QStringLiteral("^ ?Riporto ") + kImporto + QStringLiteral(" *$"));
    static const QRegularExpression totale(QStringLiteral("^ ?TOTALE LAVORI ESEGUITI € ") + kImporto + QStringLiteral(" *$"));
    // corrente runs over all rows and fase over the current phase. riportato starts at −1, so a
    // "Riporto" before any "A riportare" fails.
    qint64 corrente = 0, fase = 0, riportato = -1;
    int righe = 0, totaliFase = 0, pagineRiportate = 0;
    bool tresDecimali = false;
    for (const QString& pagina : statoPagine) {
        for (const QString& linea : testo({pagina}).split(QLatin1Char('\n'))) {
            if (const auto m = totaleFase.match(linea); m.hasMatch()) {
                EXPECT_EQ(m.captured(2), daCentesimi(fase)) << linea.toStdString();
                EXPECT_EQ(m.captured(2), importo(sql(QStringLiteral("SELECT impoese FROM cronoprg WHERE numcrono = %1").arg(m.captured(1)))));
                fase = 0;
                ++totaliFase;
            } else if (const auto m = riportare.match(linea); m.hasMatch()) {
                // Each page's amount carried forward must equal the running sum of the rows above
                // it.
                EXPECT_EQ(m.captured(1), daCentesimi(corrente)) << pagina.toStdString();
                riportato = centesimi(m.captured(1));
                ++pagineRiportate;
            } else if (const auto m = riporto.match(linea); m.hasMatch()) {
                EXPECT_EQ(centesimi(m.captured(1)), riportato);
            } else if (const auto m = totale.match(linea); m.hasMatch()) {
                EXPECT_EQ(m.captured(1), daCentesimi(corrente));
                EXPECT_EQ(m.captured(1), importo(sql(QStringLiteral("SELECT imposal FROM certipag WHERE ncertifpag = 4"))));
            } else if (const auto m = riga.match(linea); m.hasMatch()) {
                corrente += centesimi(m.captured(1));
                fase += centesimi(m.captured(1));
                ++righe;
                // The 71,125% of statement 4 must print with its three decimals on some row.
                tresDecimali = tresDecimali || linea.contains(QStringLiteral(" 71,125 "));
            }
        }
    }
    // Sixty item rows plus the act's one line. There are four phase totals, the act's phase
    // included.
    EXPECT_EQ(righe, 3 * kVociPerFase + 1);
    EXPECT_EQ(totaliFase, 4);
    EXPECT_GE(pagineRiportate, 1);
    EXPECT_TRUE(tresDecimali) << "a percentage of three decimals prints them";

    // The contract data: the rate as stored.
    const QString anagrafica = testo(pdf(QStringLiteral("anagrafica-4"), false, 0));
    EXPECT_TRUE(aInizioRiga(anagrafica, rate)) << anagrafica.toStdString();

    // The final account: the total paid is the payments as printed, each total the sum above it.
    db::Table& contratto = DataProgetto->Contabilita;
    // The final account is computed on the contract after four statements. Its stored amounts must
    // stay on the cent too.
    scriviContoFinale(contratto, calcolaContoFinale(datiContoFinale(contratto)));
    EXPECT_EQ(fuoriDalCentesimo(), QStringList());
    qint64 pagato = 0;
    // The expected total paid is the sum of the four payments as the prints round them.
    for (int n = 1; n <= 4; ++n)
        pagato += centesimi(importo(sql(QStringLiteral("SELECT pagato FROM pagamenti WHERE ncertifpag = %1").arg(n))));
    const QString conto = testo(pdf(QStringLiteral("contofinale-4"), true, 2));
    const QStringList totalePagato = rigaIntera(conto, QStringLiteral("Totale pagato \\(S\\.A\\.L\\. n\\. 4 del 10/10/2024\\) € ") + kImporto);
    ASSERT_EQ(totalePagato.size(), 1) << conto.toStdString();
    EXPECT_EQ(totalePagato[0], daCentesimi(pagato));
    // The line must start with the label. The last amount on it is taken, since these lines may
    // carry a rate or a count before the amount.
    auto voce = [&](const QString& inizio) {
        const QStringList m = rigaIntera(conto, QRegularExpression::escape(inizio) + QStringLiteral(".* ") + kImporto);
        EXPECT_EQ(m.size(), 1) << inizio.toStdString() << "\n" << conto.toStdString();
        return m.isEmpty() ? 0 : centesimi(m.back());
    };
    // What is due: net contract, safety, acts and bonus. The TOTALE line must equal their sum.
    const qint64 dovuto = voce(QStringLiteral("Importo netto dell'appalto €")) + voce(QStringLiteral("Oneri per la sicurezza €")) +
                          voce(QStringLiteral("Atti aggiuntivi (n. 1)")) + voce(QStringLiteral("Premio per anticipata"));
    EXPECT_EQ(voce(QStringLiteral("TOTALE €")), dovuto);
    // The deductions are the total paid, the penalty and the other deductions named after AGGIU2.
    // The credit must be what is due less these, and the amount to pay must be the credit plus 10%
    // tax, all as printed.
    const qint64 dedotto = centesimi(totalePagato[0]) + voce(QStringLiteral("Penale per ritardata")) +
                           voce(QStringLiteral("Altre deduzioni per danni al cantiere €"));
    EXPECT_EQ(voce(QStringLiteral("Totale delle deduzioni €")), dedotto);
    const qint64 credito = voce(QStringLiteral("Restano a credito dell'impresa €"));
    EXPECT_EQ(credito, dovuto - dedotto);
    EXPECT_EQ(voce(QStringLiteral("TOTALE A PAGARE €")), credito + voce(QStringLiteral("IVA 10% €")));
}
