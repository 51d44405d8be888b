// The prints from the main window: its report component, and a preview from the
// "Stampe" menu after which the activation runs and the print page control is
// shown again, the templates found in the program folder whatever the current
// folder; a price-list print after another price list has been activated.

#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "app/register_pages.h"
#include "app/scelta_archivio_page.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/report_variables.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/report_binding.h"
#include "reports/stampa_archivi_page.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests of the prints reached from the main window, run over a data fixture and scripted dialogs.
// TearDown restores state shared by the whole process in a fixed order: it destroys the windows,
// clears the report variables, then returns to the current folder that was read when the fixture
// was constructed. copiaModelli copies the .lrf templates from the resource folder into the
// fixture's Report folder, and it must run before the windows are created. expectNoArchives queues
// the price-list warning and then the project warning, so each test calls it before every step
// that should raise that pair.
class StampeFinestra : public ::testing::Test {
protected:
    void TearDown() override
    {
        destroyWindows();
        // The report variables outlive any single window, so clearing them keeps one test's
        // codicelisti out of the next test.
        report::variables().clear();
        // The preview test moves the current folder to a temporary one, so this returns to the
        // folder saved in previous_.
        QDir::setCurrent(previous_);
    }

    void copiaModelli()
    {
        // QFile::copy refuses to overwrite an existing target, so the copy succeeds only into a
        // fresh fixture folder, once per test.
        for (const QString& f : QDir(QStringLiteral(QX_RESOURCE_DIR "/Report")).entryList({QStringLiteral("*.lrf")}))
            ASSERT_TRUE(QFile::copy(QStringLiteral(QX_RESOURCE_DIR "/Report/") + f, data.folder.file(QStringLiteral("Report/") + f)));
    }

    void expectNoArchives()
    {
        // The warnings are queued price list first, then project, which is the order the window is
        // expected to raise them.
        dialogs->expectWarning(QStringLiteral("Scegli un Listino!"));
        dialogs->expectWarning(QStringLiteral("Scegli un Progetto!"));
    }

    DataFixture data;
    ScriptedDialogs dialogs;
    // This is read during construction, before the test body can change the folder, so TearDown
    // can always return to it.
    QString previous_ = QDir::currentPath();
};

} // namespace

TEST_F(StampeFinestra, TheMainWindowOwnsFrReport1WithItsFirstTitle)
{
    expectNoArchives();
    createMainWindow();
    TQuotrixF& w = *QuotrixF;
    ASSERT_TRUE(w.frReport1);
    // findChild looks the component up by object name, so it must be a child of the window named
    // frReport1 and be the same pointer the window holds.
    EXPECT_EQ(w.frReport1, w.findChild<report::Report*>(QStringLiteral("frReport1")));
    EXPECT_EQ(w.frReport1->title(), QStringLiteral("Computo Completo Analitico"));
    // StampeReport and the window must share one component, not hold two copies.
    EXPECT_EQ(StampeReport::instance()->frReport1, w.frReport1);
    EXPECT_EQ(w.frReport1->dataSets().size(), 17u);
    ASSERT_TRUE(StampaArchiviPage::instance());
    // The print page has to be found inside TabSheet29 of the main window.
    EXPECT_TRUE(w.TabSheet29->isAncestorOf(StampaArchiviPage::instance()));
}

TEST_F(StampeFinestra, APreviewFromTheStampeMenuShowsThePrintPagesAgainAfterTheActivation)
{
    // The templates are copied into the fixture's folder before the current folder moves away, so
    // they can only be found through the program folder.
    copiaModelli();
    // The templates are the program folder's, whatever the current folder.
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path());
    expectNoArchives();
    createMainWindow();
    createOtherWindows();
    TQuotrixF& w = *QuotrixF;
    w.SpeedButton15->click();
    // The print pages must be in view before a document is chosen.
    ASSERT_TRUE(w.PageControl6->isVisible());
    StampaArchiviPage& p = *StampaArchiviPage::instance();
    p.RadioGroup1->clickItem(3);
    p.SpeedButton64->click();
    QString titolo;
    // The preview is modal, so the check runs inside the script while the preview is open: the
    // title is kept for later and the prepared report must have exactly one page.
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
        titolo = d.windowTitle();
        EXPECT_EQ(dynamic_cast<report::PreviewWindow&>(d).prepared().pageCount(), 1);
        return int(QDialog::Accepted);
    });
    expectNoArchives(); // the activation after the preview
    // The preview and the activation that follows it both run inside this click, so the title, the
    // dialog script and the visibility are checked only after it returns.
    p.SpeedButton65->click();
    EXPECT_EQ(titolo, QStringLiteral("PrezziElementari"));
    // done() confirms that every queued dialog was consumed: the preview and the second pair of
    // warnings.
    EXPECT_TRUE(dialogs->done());
    EXPECT_TRUE(w.PageControl6->isVisible());
    // Once the activation has run, the print pages are back in view and PageControl1 is hidden.
    EXPECT_FALSE(w.PageControl1->isVisible());
}

TEST_F(StampeFinestra, APriceListPrintAfterAnotherPriceListIsActivatedCarriesItsCode)
{
    copiaModelli();
    const QString sistema = data.makeSystem();
    const QString prima = QStringLiteral("PIEMONTE-2023-DIC"), seconda = QStringLiteral("TOSCANA-2024-LUGLIO");
    // Both price lists get the same group and the same item, so only the code of the price list
    // can tell which one a print read from.
    for (const QString& codice : {prima, seconda}) {
        const QString db = data.makePriceList(codice);
        DataFixture::exec(db, QStringLiteral("INSERT INTO gruppi (codgruppo, titolo, tipo, descrizion) VALUES "
                                             "('01', 'Scavi e demolizioni', 'G', 'Lavori di scavo');"
                                             "INSERT INTO elenco (CODICE, GRUPPO, UNITA_MIS, PREZZO_APP, DESABB1, ANNOTAZION) VALUES "
                                             "('01.A01.A10.010', '01', 'mc', 12.35, 'Scavo di sbancamento', "
                                             "'Scavo di sbancamento eseguito con mezzi meccanici');"));
        // %1 fills both cod and the name, and %2 is the path of the price list's database.
        DataFixture::exec(sistema, QStringLiteral("INSERT INTO listini (cod, nome, percolis) VALUES ('%1', 'Prezzario %1', '%2');")
                                       .arg(codice, db));
    }
    const QString progetto = data.makeProject(QStringLiteral("SCUOLA-RODARI-2024"));
    // Writes a .mem file as two lines ended by CRLF: the code first, then the path.
    auto scriviMem = [&](const QString& nome, const QString& codice, const QString& percorso) {
        QFile f(data.folder.file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((codice + QStringLiteral("\r\n") + percorso + QStringLiteral("\r\n")).toUtf8());
    };
    // The first price list is remembered, so the window opens with it active.
    scriviMem(QStringLiteral("Listino.mem"), prima, data.folder.file(QStringLiteral("Listini/") + prima + QStringLiteral("/datigenerali.sdb")));
    scriviMem(QStringLiteral("Progetto.mem"), QStringLiteral("SCUOLA-RODARI-2024"), progetto);
    createMainWindow();
    createOtherWindows();
    TQuotrixF& w = *QuotrixF;
    // codicelisti starts as the remembered code; the print below must carry the second code
    // instead.
    ASSERT_EQ(report::variables().value(QStringLiteral("codicelisti")).toString(), prima);

    // "Scelta Listino": a click on the second price list in the register, then "Attiva".
    w.SpeedButton1->click();
    // The register grid is filled only once its tab is active and events have been processed, so
    // both steps come before the search.
    w.PageControl1->setActivePage(w.TabSheet1);
    QApplication::processEvents();
    SceltaListinoPage& scelta = *sceltaListinoPage(w);
    ui::DBGrid& registro = *scelta.DBGrid1;
    ASSERT_TRUE(registro.isVisible());
    // Every cell is searched for the second code; riga stays at -1 if the code is absent, and the
    // last matching row wins.
    int riga = -1;
    for (int r = 0; r < registro.gridModel()->rowCount(); ++r)
        for (int c = 0; c < registro.gridModel()->columnCount(); ++c)
            if (registro.gridModel()->index(r, c).data().toString() == seconda)
                riga = r;
    ASSERT_GE(riga, 0);
    // Clicking the centre of the row's first cell makes the second price list the grid's current
    // row.
    QTest::mouseClick(registro.viewport(), Qt::LeftButton, {}, registro.visualRect(registro.gridModel()->index(riga, 0)).center());
    dialogs->expectPlain(QStringLiteral("Listino attivato"));
    scelta.SpeedButton34->click();
    ASSERT_TRUE(dialogs->done());
    // The label must now show the code of the price list just activated.
    ASSERT_EQ(w.Label146->text(), seconda);

    // The whole price list printed from the "Stampe" menu.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("elenco.pdf"));
    w.SpeedButton15->click();
    StampaArchiviPage& p = *StampaArchiviPage::instance();
    p.RadioGroup1->clickItem(1);
    p.SpeedButton64->click();
    p.RadioGroup3->clickItem(0);
    p.RadioGroup2->clickItem(1);
    // Before the dialog is accepted, its printer is switched to PDF output into the temporary
    // file, so no physical printer is used.
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [pdf](QDialog& d) {
        QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    p.SpeedButton65->click();
    ASSERT_TRUE(dialogs->done());
    QProcess testo;
    // With -layout, pdftotext keeps the printed line layout; the "-" argument sends the text to
    // standard output.
    testo.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait for pdftotext is capped at 60 seconds.
    ASSERT_TRUE(testo.waitForFinished(60000));
    const QString stampato = QString::fromUtf8(testo.readAllStandardOutput());
    EXPECT_TRUE(stampato.contains(QStringLiteral("Scavo di sbancamento"))) << stampato.toStdString();
    EXPECT_TRUE(stampato.contains(QStringLiteral("Listino: ") + seconda)) << stampato.toStdString();
    EXPECT_TRUE(stampato.contains(QStringLiteral("Elenco prezzi del listino ") + seconda)) << stampato.toStdString();
    // The first code must not appear anywhere in the print, which proves the print did not use the
    // price list remembered at start-up.
    EXPECT_FALSE(stampato.contains(prima)) << stampato.toStdString();
}
