// The "Archivi di base" print tab with scripted dialogs: its controls, its
// panels, and its prints with their restores.

#include "reports_fixture.h"

#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_pages.h"
#include "reports/stampa_archivi_page.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Fixture for the "Archivi di base" tab. It builds a page control with the four print sheets and
// fetches the page through StampaArchiviPage::instance() once buildPrintPages has run. It shows
// the control at 1200×800 and installs an activation handler that counts its calls and hides the
// control. Tests drive the page through its controls, answer its dialogs through dialogs, and read
// the database back to see what each print left.
class StampaArchivi : public StampeFixture {
protected:
    // Each expectation is queued before the click that opens its dialog, because the dialog runs
    // modally inside that click.
    ScriptedDialogs dialogs;
    // Owned by the fixture and created without a parent. TearDown destroys it before
    // StampeFixture::TearDown runs.
    std::unique_ptr<ui::PageControl> PageControl6;
    ui::TabSheet* TabSheet29 = nullptr;
    // Not owned: it is read back through StampaArchiviPage::instance() after buildPrintPages has
    // laid the page out.
    StampaArchiviPage* p = nullptr;
    // Counts the calls of the activation handler. A rejected print dialog is expected to trigger
    // exactly one.
    int activations = 0;

    void SetUp() override
    {
        StampeFixture::SetUp();
        PageControl6 = std::make_unique<ui::PageControl>(nullptr, QStringLiteral("PageControl6"));
        TabSheet29 = PageControl6->addSheet(QStringLiteral("TabSheet29"), QStringLiteral("Archivi di base"));
        // Laid out in its sheet as the main window builds it.
        buildPrintPages(TabSheet29, PageControl6->addSheet(QStringLiteral("TabSheet30"), QStringLiteral("Progetto")),
                        PageControl6->addSheet(QStringLiteral("TabSheet32"), QStringLiteral("Appalto")),
                        PageControl6->addSheet(QStringLiteral("TabSheet31"), QStringLiteral("Contabilità")));
        // The ASSERT ends SetUp early when no instance is registered, so no test runs on a null
        // page.
        p = StampaArchiviPage::instance();
        ASSERT_NE(p, nullptr);
        // The control is shown so that isVisible() checks on it and on the panels reflect real
        // visibility, not just the absence of hide().
        PageControl6->resize(1200, 800);
        PageControl6->show();
        // The activation hides the page controls, as the main window's does.
        ui::setActivationHandler([this] {
            ++activations;
            PageControl6->hide();
        });
    }

    void TearDown() override
    {
        // Cleared before PageControl6 is reset, so the handler, which captures this and uses
        // PageControl6, cannot run once the control is gone.
        ui::setActivationHandler({});
        PageControl6.reset();
        StampeFixture::TearDown();
    }

    // Chooses the document and the options, as the user does, then presses "Stampa".
    void stampa(int documento, int uscita = 0, int estensione = -1, int descrizione = -1)
    {
        // Order matters: the document is chosen and confirmed first, because confirming is what
        // shows the option panels. The extent and the description are clicked only when given (≥
        // 0), then the output, then "Stampa". For example stampa(1, 0, 2, 0) prints Elenco Prezzi,
        // Per Selezione, with the full description, to the preview.
        p->RadioGroup1->clickItem(documento);
        p->SpeedButton64->click();
        // A negative argument leaves that group untouched, so it keeps the choice it already had
        // (-1 on a fresh page).
        if (estensione >= 0)
            p->RadioGroup3->clickItem(estensione);
        if (descrizione >= 0)
            p->RadioGroup16->clickItem(descrizione);
        p->RadioGroup2->clickItem(uscita);
        p->SpeedButton65->click();
    }

    // Accepts the preview and hands back the texts printed.
    void expectPreview(QStringList& testi, QString* titolo = nullptr)
    {
        // Copies the text of every item of every prepared page into testi, and the window title
        // into titolo when one is given, then accepts the preview. Both are captured by reference,
        // so they must still exist when the print runs.
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [&testi, titolo](QDialog& d) {
            auto& w = dynamic_cast<report::PreviewWindow&>(d);
            for (const report::PreparedPage& pg : w.prepared().pages)
                for (const report::PreparedItem& it : pg.items)
                    testi << it.text;
            if (titolo)
                *titolo = w.windowTitle();
            return int(QDialog::Accepted);
        });
    }

    // Points the print dialog's printer at a PDF file and sets the copies and the range. da = 0
    // prints every page; otherwise pages da to a are printed. For example (pdf, 2, 2, 3) prints
    // pages 2 and 3 twice.
    void expectPrinterToPdf(const QString& pdf, int copie = 1, int da = 0, int a = 0)
    {
        dialogs->expectModal(QStringLiteral("PrintDialog1"), [=](QDialog& d) {
            QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(pdf);
            pr->setCopyCount(copie);
            pr->setPrintRange(da ? QPrinter::PageRange : QPrinter::AllPages);
            if (da)
                pr->setFromTo(da, a);
            return int(QDialog::Accepted);
        });
    }

    // Reads USATO straight from the listino database with a query of its own. It therefore shows
    // what was written, not what the page's table holds in memory; the value comes back as text,
    // "1" or "0".
    QString usato(const QString& codice) const
    {
        return DataFixture::scalar(listino, QStringLiteral("SELECT USATO FROM elenco WHERE CODICE = '%1'").arg(codice));
    }

    // Moves Articoli to the item, then fires the grid's cell-click handler, which toggles that
    // item's USATO mark. The ASSERT returns only from segna, so the calling test goes on after a
    // failed locate.
    void segna(const QString& codice)
    {
        ASSERT_TRUE(Datagen->Articoli.locate(QStringLiteral("CODICE"), db::Value(codice)));
        p->DBGrid26CellClick();
    }

    // The rest state of the price-list tables after every print.
    void expectRestState()
    {
        // Every print, failed or cancelled, must leave both tables active and Articoli linked
        // again to DGruppi by codgruppo → GRUPPO. Neither table may be filtered. Gruppi keeps no
        // filter text and both of its groups, and Articoli keeps its "SI_ANALISI=S" filter text
        // without applying it.
        db::Table& a = Datagen->Articoli;
        db::Table& g = Datagen->Gruppi;
        EXPECT_TRUE(a.active());
        EXPECT_TRUE(g.active());
        EXPECT_EQ(a.masterSource(), &Datagen->DGruppi);
        EXPECT_EQ(a.masterFields(), QStringLiteral("codgruppo"));
        EXPECT_EQ(a.linkedFields(), QStringLiteral("GRUPPO"));
        EXPECT_FALSE(a.filtered());
        EXPECT_FALSE(g.filtered());
        EXPECT_EQ(g.filter(), QString());
        EXPECT_EQ(a.filter(), QStringLiteral("SI_ANALISI=S"));
        // The cursor is back on the first record, or on 0 when Articoli is empty.
        EXPECT_EQ(a.recNo(), a.isEmpty() ? 0 : 1);
        EXPECT_EQ(g.recordCount(), 2);
    }
};

} // namespace

TEST_F(StampaArchivi, HasEveryControlByNameAndKindWithItsCaptions)
{
    // Each control is found by object name and kind, and under the panel that holds it, so a
    // control moved to another panel fails here.
    EXPECT_EQ(p->RadioGroup1, p->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup1")));
    EXPECT_EQ(p->SpeedButton64, p->findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton64")));
    EXPECT_EQ(p->Panel209, p->findChild<ui::Panel*>(QStringLiteral("Panel209")));
    EXPECT_EQ(p->SpeedButton65, p->Panel209->findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton65")));
    EXPECT_EQ(p->BitBtn5, p->Panel209->findChild<QPushButton*>(QStringLiteral("BitBtn5")));
    EXPECT_EQ(p->RadioGroup2, p->Panel209->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup2")));
    EXPECT_EQ(p->Panel221, p->findChild<ui::Panel*>(QStringLiteral("Panel221")));
    EXPECT_EQ(p->RadioGroup3, p->Panel221->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup3")));
    EXPECT_EQ(p->Panel210, p->findChild<ui::Panel*>(QStringLiteral("Panel210")));
    EXPECT_EQ(p->DBGrid27, p->Panel210->findChild<ui::DBGrid*>(QStringLiteral("DBGrid27")));
    EXPECT_EQ(p->RadioGroup16, p->Panel210->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup16")));
    EXPECT_EQ(p->Panel211, p->findChild<ui::Panel*>(QStringLiteral("Panel211")));
    EXPECT_EQ(p->DBGrid26, p->Panel211->findChild<ui::DBGrid*>(QStringLiteral("DBGrid26")));
    EXPECT_EQ(p->Panel184, p->findChild<ui::Panel*>(QStringLiteral("Panel184")));
    EXPECT_EQ(p->MemoDescrizione->parentWidget(), p->Panel184);

    EXPECT_EQ(p->RadioGroup1->caption(), QStringLiteral("Stampa Archivi di Base"));
    EXPECT_EQ(p->RadioGroup1->items(), (QStringList{"Gruppi", "Elenco Prezzi", "Riparti per prezzi elementari",
                                                    "Prezzi Elementari", "Analisi prezzi"}));
    EXPECT_EQ(p->SpeedButton64->caption(), QStringLiteral("Conferma Selezione"));
    EXPECT_EQ(p->SpeedButton65->caption(), QStringLiteral("Stampa"));
    EXPECT_EQ(p->RadioGroup2->caption(), QStringLiteral("Opzioni di Stampa"));
    EXPECT_EQ(p->RadioGroup2->items(), (QStringList{"Anteprima", "Stampa"}));
    EXPECT_EQ(p->RadioGroup3->caption(), QStringLiteral("Opzioni"));
    EXPECT_EQ(p->RadioGroup3->items(), (QStringList{"Tutto il Listino", "Per Gruppi", "Per Selezione"}));
    EXPECT_EQ(p->RadioGroup16->caption(), QStringLiteral("Tipo Descrizione"));
    EXPECT_EQ(p->RadioGroup16->items(), (QStringList{"Descrizione completa", "Descrizione ridotta"}));
    EXPECT_EQ(p->LabelGruppo->text(), QStringLiteral("Seleziona il Gruppo"));
    EXPECT_EQ(p->LabelArticoli->text(), QStringLiteral("Seleziona gli Articoli da Stampare"));
    EXPECT_EQ(p->LabelDescrizione->text(), QStringLiteral("Descrizione Articolo"));
    // No option starts chosen: each group reports -1 until it is clicked.
    for (ui::RadioGroup* g : {p->RadioGroup1, p->RadioGroup3, p->RadioGroup16})
        EXPECT_EQ(g->itemIndex(), -1);

    QStringList titoli27, campi27;
    for (const ui::DBGridColumn& c : p->DBGrid27->columns()) {
        titoli27 << c.title;
        campi27 << c.fieldName;
    }
    EXPECT_EQ(titoli27, (QStringList{"Codice", "Titolo", "Tipo (G/S)", "Descrizione"}));
    EXPECT_EQ(campi27, (QStringList{"codgruppo", "titolo", "tipo", "descrizion"}));
    EXPECT_TRUE(p->DBGrid27->isReadOnly());
    EXPECT_EQ(p->DBGrid27->dataSource(), &Datagen->DGruppi);
    QStringList titoli26, campi26;
    for (const ui::DBGridColumn& c : p->DBGrid26->columns()) {
        titoli26 << c.title;
        campi26 << c.fieldName;
    }
    // The titles are compared as shown, "Descrione" included.
    EXPECT_EQ(titoli26, (QStringList{"X", "Codice", "Descrione", "Gruppo", "Unità di Mis.", "Prezzo"}));
    EXPECT_EQ(campi26, (QStringList{"USATO", "CODICE", "DESABBREV", "GRUPPO", "UNITA_MIS", "PREZZO_APP"}));
    // The first column, bound to USATO, is drawn as a check box; it holds the mark that segna
    // toggles.
    EXPECT_TRUE(p->DBGrid26->columns()[0].checkBox);
    EXPECT_EQ(p->DBGrid26->dataSource(), &Datagen->DArticoli);
    // The memo shows the description of the item Articoli stands on when the page opens.
    EXPECT_EQ(p->MemoDescrizione->toPlainText(), QStringLiteral("Scavo di sbancamento eseguito con mezzi meccanici"));
    // All five option panels stay hidden until a document is confirmed.
    for (QWidget* w : {static_cast<QWidget*>(p->Panel209), static_cast<QWidget*>(p->Panel221),
                       static_cast<QWidget*>(p->Panel210), static_cast<QWidget*>(p->Panel211),
                       static_cast<QWidget*>(p->Panel184)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
}

TEST_F(StampaArchivi, ShowsTheOptionPanelsOfTheDocumentChosen)
{
    // Lists the names of the panels not hidden, in a fixed order, so each check states the whole
    // set that is shown.
    auto visibili = [&] {
        QStringList v;
        for (QWidget* w : {static_cast<QWidget*>(p->Panel209), static_cast<QWidget*>(p->Panel221),
                           static_cast<QWidget*>(p->Panel210), static_cast<QWidget*>(p->Panel211),
                           static_cast<QWidget*>(p->Panel184)})
            if (!w->isHidden())
                v << w->objectName();
        return v;
    };
    // Confirming with no document chosen shows nothing.
    p->SpeedButton64->click();
    EXPECT_EQ(visibili(), QStringList());
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    // With Elenco Prezzi confirmed, the output and extent panels show. Per Gruppi then adds the
    // group grid, and Per Selezione adds the item grid and the description memo. Tutto il Listino
    // takes them away again.
    EXPECT_EQ(visibili(), (QStringList{"Panel209", "Panel221"}));
    p->RadioGroup3->clickItem(1);
    EXPECT_EQ(visibili(), (QStringList{"Panel209", "Panel221", "Panel210"}));
    p->RadioGroup3->clickItem(2);
    EXPECT_EQ(visibili(), (QStringList{"Panel209", "Panel221", "Panel210", "Panel211", "Panel184"}));
    p->RadioGroup3->clickItem(0);
    EXPECT_EQ(visibili(), (QStringList{"Panel209", "Panel221"}));
    // Choosing another document hides the panels without any confirmation, except Panel184. Per
    // Selezione had shown it, and it stays shown through the confirmation of Prezzi Elementari.
    p->RadioGroup3->clickItem(2);
    p->RadioGroup1->clickItem(3);
    EXPECT_EQ(visibili(), (QStringList{"Panel184"}));
    p->SpeedButton64->click();
    EXPECT_EQ(visibili(), (QStringList{"Panel209", "Panel184"}));
    // Showing the sheet again hides the output panel and sets the output back to Anteprima,
    // whatever was chosen. Panel184 is left as it was.
    p->RadioGroup2->clickItem(1);
    TabSheet29->onShow();
    EXPECT_EQ(visibili(), (QStringList{"Panel184"}));
    EXPECT_EQ(p->RadioGroup2->itemIndex(), 0);

    // The panel-width button, shared by the other print tabs.
    p->SpeedButton64->click();
    // Panel209 starts 330 pixels wide. BitBtn5 makes it fill the page, and calling BitBtn5Click
    // directly narrows it again.
    EXPECT_FALSE(p->panel209Riempie());
    EXPECT_EQ(p->Panel209->width(), 330);
    p->BitBtn5->click();
    EXPECT_TRUE(p->panel209Riempie());
    EXPECT_EQ(p->Panel209->geometry(), p->rect());
    BitBtn5Click();
    EXPECT_FALSE(p->panel209Riempie());
}

// The selection grid shows whole item codes of 20 characters, every column in sight.
TEST_F(StampaArchivi, TheSelectionGridShowsWholeCodesAndEveryColumn)
{
    // A 20-character code, inserted unmarked (USATO 0) in group 01.
    const QString codice = QStringLiteral("01.A05.001.001.MM023");
    DataFixture::exec(listino, QStringLiteral("INSERT INTO elenco (CODICE, GRUPPO, UNITA_MIS, PREZZO_APP, DESABBREV, "
                                              "ANNOTAZION, USATO) VALUES ('%1', '01', 'mc', 48.3, "
                                              "'Scavo di sbancamento in roccia', 'Scavo in roccia da mina', 0)")
                                   .arg(codice));
    ApriTabGen();
    p->RadioGroup1->clickItem(1); // "Elenco Prezzi"
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2); // "Per Selezione"
    // Lets the grid lay itself out after its panel is shown, before any width is measured.
    QApplication::processEvents();
    ui::DBGrid* g = p->DBGrid26;
    ASSERT_TRUE(g->isVisible());
    const QFontMetrics cells(g->font());
    // Column 1, Codice, must be at least as wide as the code drawn in the grid's font.
    EXPECT_GE(g->columnWidth(1), cells.horizontalAdvance(codice));
    // The last column must start far enough left that its title "Prezzo" fits inside the viewport,
    // with no horizontal scroll bar.
    const int ultima = g->gridModel()->columnCount() - 1;
    EXPECT_LE(g->horizontalHeader()->sectionViewportPosition(ultima) +
                  g->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Prezzo")),
              g->viewport()->width());
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
}

TEST_F(StampaArchivi, AMissingTemplateShowsItsPathAndRestoresMarksLinksFiltersAndThePageControl)
{
    // Without ListinoRidotta.lrf, the price list by selection stops before printing. The mark set
    // by segna must still be cleared to "0" and the tables restored, while FileReport keeps the
    // path that was tried.
    QFile::remove(data.folder.file(QStringLiteral("Report/ListinoRidotta.lrf")));
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2);
    segna(QStringLiteral("01.002"));
    EXPECT_EQ(usato(QStringLiteral("01.002")), QStringLiteral("1"));
    // No description chosen: the short price list.
    dialogs->expectInfo(QStringLiteral("Report/ListinoRidotta.lrf non esiste"));
    p->SpeedButton65->click();
    EXPECT_EQ(usato(QStringLiteral("01.002")), QStringLiteral("0"));
    expectRestState();
    EXPECT_EQ(stampe->FileReport, QStringLiteral("Report/ListinoRidotta.lrf"));

    // The same holds for the groups print: its missing template is reported by path, and the
    // extent goes back to Tutto il Listino.
    QFile::remove(data.folder.file(QStringLiteral("Report/gruppi.lrf")));
    dialogs->expectInfo(QStringLiteral("Report/gruppi.lrf non esiste"));
    stampa(0);
    expectRestState();
    EXPECT_EQ(p->RadioGroup3->itemIndex(), 0);
}

TEST_F(StampaArchivi, ADamagedTemplateShowsAnErrorAndRestoresButKeepsTheMarks)
{
    // The template is overwritten, so it exists but cannot be used. The error names the file and
    // the tables are restored, yet, unlike with a missing template, the mark stays "1".
    QFile f(data.folder.file(QStringLiteral("Report/ListinoCompleta.lrf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("object frReport1: TfrReport\nend\n");
    f.close();
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2);
    p->RadioGroup16->clickItem(0);
    segna(QStringLiteral("01.001"));
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("Report/ListinoCompleta.lrf"), ui::Ok);
    p->SpeedButton65->click();
    EXPECT_EQ(usato(QStringLiteral("01.001")), QStringLiteral("1"));
    expectRestState();
}

TEST_F(StampaArchivi, ACancelledPrintDialogPrintsNothing)
{
    // The rejected dialog is first pointed at a PDF file, so the missing file shows that nothing
    // was written.
    QTemporaryDir dir;
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [&](QDialog& d) {
        QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(dir.filePath(QStringLiteral("no.pdf")));
        return int(QDialog::Rejected);
    });
    // Prezzi Elementari, sent to the printer.
    stampa(3, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no.pdf"))));
    // The activation that follows the dialog hides the page control; the print shows it again.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(PageControl6->isVisible());
    expectRestState();

    // A cancelled print by selection still clears the selection.
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2);
    segna(QStringLiteral("01.003"));
    // The second rejection needs no output file; the mark still goes back to "0".
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [](QDialog&) { return int(QDialog::Rejected); });
    p->RadioGroup2->clickItem(1);
    p->SpeedButton65->click();
    EXPECT_EQ(usato(QStringLiteral("01.003")), QStringLiteral("0"));
    expectRestState();
}

TEST_F(StampaArchivi, PrintsTheCopiesAndPagesOfTheDialogToPdf)
{
    // Builds 150 rows into one INSERT. The first arg puts ", " before every row but the first, and
    // the second pads the number to three digits, so i = 7 gives ", ('X007', 'MAT', 'MT', 'Voce
    // 007', 2.5, 'kg')". The rows make the print run past page 3.
    QString righe;
    for (int i = 0; i < 150; ++i)
        righe += QStringLiteral("%1('X%2', 'MAT', 'MT', 'Voce %2', 2.5, 'kg')")
                     .arg(i ? QStringLiteral(", ") : QString())
                     .arg(i, 3, 10, QLatin1Char('0'));
    DataFixture::exec(sistema, QStringLiteral("INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, unita_mis) VALUES %1;")
                                   .arg(righe));
    DirSistema();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prezzi.pdf"));
    // Two copies of pages 2 to 3 give a four-page PDF, each copy whole before the next: pages 2,
    // 3, 2, 3, as read from "Pagina n di".
    expectPrinterToPdf(pdf, 2, 2, 3);
    stampa(3, 1);
    // The print job is named after the document.
    EXPECT_EQ(stampe->frReport1->printer().docName(), QStringLiteral("PrezziElementari"));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 4) << pages.join("|").toStdString();
    const int attese[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pagina %1 di").arg(attese[i]))) << pages[i].toStdString();
    EXPECT_TRUE(PageControl6->isVisible());
}

TEST_F(StampaArchivi, PrintingAnotherDocumentKeepsTheMarksOfTheSelection)
{
    // After two items are marked for the price list, printing Prezzi Elementari leaves both marks
    // at "1". The prints by selection in the other tests clear them; this print does not.
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2);
    segna(QStringLiteral("01.001"));
    segna(QStringLiteral("01.003"));
    QStringList testi;
    QString titolo;
    expectPreview(testi, &titolo);
    stampa(3);
    EXPECT_EQ(titolo, QStringLiteral("PrezziElementari"));
    EXPECT_TRUE(testi.contains(QStringLiteral("Cemento tipo 325")));
    EXPECT_EQ(usato(QStringLiteral("01.001")), QStringLiteral("1"));
    EXPECT_EQ(usato(QStringLiteral("01.003")), QStringLiteral("1"));
    EXPECT_TRUE(PageControl6->isVisible());
    expectRestState();
}

TEST_F(StampaArchivi, AToggleIsStoredAtOnceAndPerGruppiPrintsTheCurrentGroup)
{
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2);
    segna(QStringLiteral("01.002"));
    // Read back through a connection of its own.
    EXPECT_EQ(usato(QStringLiteral("01.002")), QStringLiteral("1"));
    // Mark, unmark, mark again: each toggle is read back from the database at once.
    segna(QStringLiteral("01.002"));
    EXPECT_EQ(usato(QStringLiteral("01.002")), QStringLiteral("0"));
    segna(QStringLiteral("01.002"));
    QStringList testi;
    expectPreview(testi);
    // Per Gruppi with the full description prints only the items of the group Gruppi stands on,
    // without LA.001. The mark stays "1", since this is not a print by selection.
    stampa(1, 0, 1, 0);
    EXPECT_EQ(usato(QStringLiteral("01.002")), QStringLiteral("1"));
    EXPECT_TRUE(testi.contains(QStringLiteral("01.001")));
    EXPECT_TRUE(testi.contains(QStringLiteral("01.003")));
    EXPECT_FALSE(testi.contains(QStringLiteral("LA.001")));

    // A group code with an apostrophe.
    ASSERT_TRUE(Datagen->Gruppi.locate(QStringLiteral("codgruppo"), db::Value(QStringLiteral("L'A"))));
    QStringList apice;
    QString titolo;
    expectPreview(apice, &titolo);
    // The short description this time; the items of the group with the apostrophe print, and none
    // of group 01.
    stampa(1, 0, 1, 1);
    EXPECT_EQ(titolo, QStringLiteral("ElencoPrezziListino:L1"));
    EXPECT_TRUE(apice.contains(QStringLiteral("LA.001")));
    EXPECT_TRUE(apice.contains(QStringLiteral("Voce apice")));
    EXPECT_FALSE(apice.contains(QStringLiteral("01.001")));
    expectRestState();
}

TEST_F(StampaArchivi, PrintsTwoAdjacentMarkedItemsAndThenClearsTheSelection)
{
    // 01.001 and 01.002 are marked one after the other. The print holds both but not 01.003, and
    // afterwards no row of elenco is left marked.
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2);
    segna(QStringLiteral("01.001"));
    segna(QStringLiteral("01.002"));
    QStringList testi;
    expectPreview(testi);
    stampa(1, 0, 2, 0);
    EXPECT_TRUE(testi.contains(QStringLiteral("01.001")));
    EXPECT_TRUE(testi.contains(QStringLiteral("01.002")));
    EXPECT_FALSE(testi.contains(QStringLiteral("01.003")));
    EXPECT_EQ(DataFixture::scalar(listino, QStringLiteral("SELECT COUNT(*) FROM elenco WHERE USATO")), QStringLiteral("0"));
    expectRestState();
}

TEST_F(StampaArchivi, PrintsTheGroupsWithAllTheItemsUnlinked)
{
    // With Per Selezione chosen beforehand, the groups print still lists both groups and sets the
    // extent back to Tutto il Listino.
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(2);
    QStringList testi;
    QString titolo;
    expectPreview(testi, &titolo);
    stampa(0);
    EXPECT_EQ(titolo, QStringLiteral("SezioniListino:L1"));
    EXPECT_EQ(p->RadioGroup3->itemIndex(), 0);
    EXPECT_TRUE(testi.contains(QStringLiteral("Scavi e demolizioni")));
    EXPECT_TRUE(testi.contains(QStringLiteral("Gruppo con apice")));
    expectRestState();
}
