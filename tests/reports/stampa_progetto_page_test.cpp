// The "Progetto" print tab driven through its controls, with scripted dialogs:
// its panels, the template and title of each print, the bill of quantities
// rendered to PDF and read back with poppler against the measurements summed
// in SQL, and the item totals given back as they were, whatever happened.

#include "progetto_fixture.h"
#include "xlsx_lettura.h"

#include "support/italian_environment.h"

#include "estimate/ricalcolo.h"

#include "platform/report/preview.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/num_lettere.h"
#include "reports/print_sequence.h"
#include "reports/stampa_archivi_page.h"
#include "reports/stampa_progetto_page.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace stampetest;

namespace {

// The lines of the project prints as pdftotext lays them out; each amount "1.234,56".
struct FormeStampate {
    // An amount as the Italian locale prints it, in its own capture group: an optional minus, up
    // to three digits, groups of three after dots, a comma and two decimals. It matches "7,50",
    // "1.234,56" and "-0,76".
    const QString importo = QStringLiteral("(-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d)");
    // An item's row: its number, its code (with dots), and the last figure of the line.
    const QRegularExpression rigaVoce{QStringLiteral("^\\s*(\\d+)\\s+(\\S+\\.\\S+)\\s{2,}(?:.*\\s%1\\s*|.*)$").arg(importo),
                                      QRegularExpression::MultilineOption};
    // An item's closing line: unit, quantity, and price and amount when priced.
    const QRegularExpression chiusura{QStringLiteral("(?:Sommano|Totale misure) (\\S+)\\s+%1(?:\\s+%1\\s+%1)?\\s*$").arg(importo),
                                      QRegularExpression::MultilineOption};
    // "A riportare" closes a page with what it carries forward, and "Riporto" opens the next page
    // with it.
    const QRegularExpression riportare{QStringLiteral("A riportare\\s+") + importo};
    const QRegularExpression riporto{QStringLiteral("Riporto\\s+") + importo};
    // Group 1 is the class number and group 2 the last amount on the class-total line.
    const QRegularExpression classe{QStringLiteral("Totale Classe (\\S+) - .*?%1\\s*$").arg(importo),
                                    QRegularExpression::MultilineOption};
    const QRegularExpression totale{QStringLiteral("TOTALE COMPLESSIVO DEI LAVORI €\\s+") + importo};
};

// Fixture for the "Progetto" tab: a MenuStampe owns the page control, adds this page on a sheet of
// its own and shows it. The helpers choose document, variant and output as a user does and queue
// the answers to the dialogs a print opens. They then check that the item totals are left as the
// bill-of-quantities page expects.
class StampaProgetto : public ProgettoStampe {
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // Destroyed in TearDown before ProgettoStampe::TearDown, together with the page control it
    // owns.
    std::unique_ptr<MenuStampe> menu;
    // Borrowed from menu and valid only while menu lives.
    ui::PageControl* PageControl6 = nullptr;
    ui::TabSheet* TabSheet30 = nullptr;
    StampaProgettoPage* p = nullptr;

    void SetUp() override
    {
        ProgettoStampe::SetUp();
        menu = std::make_unique<MenuStampe>();
        PageControl6 = menu->PageControl6.get();
        // aggiungi sets TabSheet30 to the new sheet and returns the page built on it.
        p = menu->aggiungi<StampaProgettoPage>(QStringLiteral("TabSheet30"), QStringLiteral("Progetto"), TabSheet30);
        menu->mostra();
    }

    void TearDown() override
    {
        menu.reset();
        ProgettoStampe::TearDown();
    }

    // A negative index leaves the group as it is. Otherwise the item's own button is clicked, so
    // the group reacts as it would to a user.
    static void scegli(ui::RadioGroup* g, int i)
    {
        if (i >= 0)
            clic(g->button(i));
    }

    // Chooses the document, confirms, chooses the variant and the output, and presses "Stampa".
    void stampa(int documento, int variante, int uscita)
    {
        // The variant goes to the group the document uses: RadioGroup6, with the eight bill
        // variants, for Computo Metrico Estimativo (3), and RadioGroup15, with or without prices,
        // for the two price lists. Misure (0) has no variant group. For uscita, 0 is Anteprima, 1
        // Stampante and 2 Esporta xlsx.
        scegli(p->RadioGroup4, documento);
        clic(p->SpeedButton66);
        if (documento == 3)
            scegli(p->RadioGroup6, variante);
        else if (documento != 0)
            scegli(p->RadioGroup15, variante);
        scegli(p->RadioGroup5, uscita);
        clic(p->SpeedButton67);
    }

    // Accepts the print dialog with its printer sent to the given PDF file, leaving copies and
    // range as they are.
    void expectPdf(const QString& pdf)
    {
        dialogs->expectModal(QStringLiteral("PrintDialog1"), [pdf](QDialog& d) {
            QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
    }

    // Prints to PDF and hands back the text of its pages.
    QStringList pdf(const QString& nome, int documento, int variante)
    {
        // The file is named after nome in the fixture's temporary folder and the print goes to the
        // printer (1). done() checks that every queued dialog was answered, and pdfPages gives
        // back one string per page.
        const QString file = dir.filePath(nome + QStringLiteral(".pdf"));
        expectPdf(file);
        stampa(documento, variante, 1);
        EXPECT_TRUE(dialogs->done());
        return pdfPages(file);
    }

    // Accepts the preview after storing its window title and the text of every item of every
    // prepared page.
    void expectPreview(QString& titolo, QStringList& testi)
    {
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
            auto& w = dynamic_cast<report::PreviewWindow&>(d);
            titolo = w.windowTitle();
            for (const report::PreparedPage& pg : w.prepared().pages)
                for (const report::PreparedItem& it : pg.items)
                    testi << it.text;
            return int(QDialog::Accepted);
        });
    }

    // The items as the prints take them: class after class, in ripcod order.
    std::vector<const Voce*> inOrdine() const
    {
        // Holds pointers into voci, so the result is valid only while voci is unchanged.
        std::vector<const Voce*> ordine;
        for (const Voce& v : voci)
            ordine.push_back(&v);
        std::sort(ordine.begin(), ordine.end(), [](const Voce* a, const Voce* b) { return ripcod(*a) < ripcod(*b); });
        return ordine;
    }

    // The item totals as the bill-of-quantities page has them.
    void expectRestState(const QString& filtro = QStringLiteral("codice<>''"))
    {
        // Totarti must be active and linked to DLotti by num → riparto, sorted by ripcod, with the
        // filter given set and applied. Misure must be sorted by n_mis, and the page control must
        // be visible.
        db::Table& t = DataProgetto->Totarti;
        EXPECT_TRUE(t.active());
        EXPECT_EQ(t.masterSource(), &DataProgetto->DLotti);
        EXPECT_EQ(t.masterFields(), QStringLiteral("num"));
        EXPECT_EQ(t.linkedFields(), QStringLiteral("riparto"));
        EXPECT_EQ(t.sort(), QStringLiteral("ripcod"));
        EXPECT_EQ(t.filter(), filtro);
        EXPECT_TRUE(t.filtered());
        EXPECT_EQ(DataProgetto->Misure.sort(), QStringLiteral("n_mis"));
        EXPECT_TRUE(PageControl6->isVisible());
    }
};

} // namespace

TEST_F(StampaProgetto, HasEveryControlByNameAndKindWithItsCaptions)
{
    // Each control is found by name and kind under the panel that holds it; captions and items are
    // compared as shown.
    EXPECT_EQ(p->RadioGroup4, p->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup4")));
    EXPECT_EQ(p->SpeedButton66, p->findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton66")));
    EXPECT_EQ(p->Panel216, p->findChild<ui::Panel*>(QStringLiteral("Panel216")));
    EXPECT_EQ(p->Panel217, p->Panel216->findChild<ui::Panel*>(QStringLiteral("Panel217")));
    EXPECT_EQ(p->RadioGroup6, p->Panel217->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup6")));
    EXPECT_EQ(p->Panel262, p->Panel216->findChild<ui::Panel*>(QStringLiteral("Panel262")));
    EXPECT_EQ(p->RadioGroup15, p->Panel262->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup15")));
    EXPECT_EQ(p->Panel219, p->Panel216->findChild<ui::Panel*>(QStringLiteral("Panel219")));
    EXPECT_EQ(p->RadioGroup5, p->Panel219->findChild<ui::RadioGroup*>(QStringLiteral("RadioGroup5")));
    EXPECT_EQ(p->SpeedButton67, p->Panel219->findChild<ui::SpeedButton*>(QStringLiteral("SpeedButton67")));
    EXPECT_EQ(p->BitBtn6, p->Panel219->findChild<QPushButton*>(QStringLiteral("BitBtn6")));

    EXPECT_EQ(p->RadioGroup4->caption(), QStringLiteral("Stampa Dati di Progetto"));
    EXPECT_EQ(p->RadioGroup4->items(), (QStringList{"Misure", "Elenco Prezzi per Gruppi", "Elenco Prezzi per Classi",
                                                    "Computo Metrico Estimativo"}));
    EXPECT_EQ(p->RadioGroup6->items(),
              (QStringList{"Completa-analitica con prezzi", "Completa-analitica senza prezzi", "Completa-sintetica con prezzi",
                           "Completa-sintetica senza prezzi", "Ridotta-analitica con prezzi", "Ridotta-analitica senza prezzi",
                           "Ridotta-sintetica con prezzi", "Ridotta-sintetica senza prezzi"}));
    EXPECT_EQ(p->RadioGroup15->caption(), QStringLiteral("Elenco Prezzi"));
    EXPECT_EQ(p->RadioGroup15->items(), (QStringList{"Con prezzi", "Senza prezzi"}));
    EXPECT_EQ(p->RadioGroup5->caption(), QStringLiteral("Opzioni di stampa"));
    EXPECT_EQ(p->RadioGroup5->items(), (QStringList{"Anteprima", "Stampante", "Esporta xlsx"}));
    EXPECT_EQ(p->SpeedButton66->caption(), QStringLiteral("Conferma Selezione"));
    EXPECT_EQ(p->SpeedButton67->caption(), QStringLiteral("Stampa"));
    // No option group keeps a selection of its own.
    for (ui::RadioGroup* g : {p->RadioGroup4, p->RadioGroup6, p->RadioGroup15})
        EXPECT_EQ(g->itemIndex(), -1);
    // The option panels stay hidden until a document is confirmed.
    for (QWidget* w : {static_cast<QWidget*>(p->Panel216), static_cast<QWidget*>(p->Panel217),
                       static_cast<QWidget*>(p->Panel219)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
}

TEST_F(StampaProgetto, EachChoiceConfirmedShowsItsOptionPanels)
{
    // Showing the sheet sets the output to Anteprima and hides the options; the choice groups stay
    // without a selection.
    TabSheet30->onShow();
    EXPECT_EQ(p->RadioGroup5->itemIndex(), 0);
    EXPECT_FALSE(p->Panel216->isVisible());
    for (ui::RadioGroup* g : {p->RadioGroup4, p->RadioGroup6, p->RadioGroup15})
        EXPECT_EQ(g->itemIndex(), -1);

    clic(p->SpeedButton66); // nothing chosen: nothing shown
    EXPECT_FALSE(p->Panel216->isVisible());

    // variante says whether the bill-variant panel shows, and prezzi whether the
    // with/without-prices panel does; Misure shows the prices panel too. Choosing a document hides
    // the panels until it is confirmed. The order 0, 1, 3, 2 also checks that going from the bill
    // back to a price list hides the variant panel.
    struct Caso {
        int documento;
        bool variante, prezzi;
    };
    for (const Caso c : {Caso{0, false, true}, Caso{1, false, true}, Caso{3, true, false}, Caso{2, false, true}}) {
        SCOPED_TRACE(c.documento);
        scegli(p->RadioGroup4, c.documento);
        EXPECT_FALSE(p->Panel216->isVisible());
        EXPECT_FALSE(p->SpeedButton67->isVisible());
        clic(p->SpeedButton66);
        EXPECT_TRUE(p->Panel216->isVisible());
        EXPECT_TRUE(p->Panel219->isVisible());
        EXPECT_TRUE(p->SpeedButton67->isVisible());
        EXPECT_EQ(p->Panel217->isVisible(), c.variante);
        EXPECT_EQ(p->Panel262->isVisible(), c.prezzi);
    }

    // The width button works on this tab's own output panel.
    const int stretta = p->Panel219->width();
    clic(p->BitBtn6);
    QApplication::processEvents();
    EXPECT_TRUE(p->panel219Riempie());
    EXPECT_GT(p->Panel219->width(), stretta);
    clic(p->BitBtn6);
    QApplication::processEvents();
    EXPECT_EQ(p->Panel219->width(), stretta);

    // With Esporta xlsx chosen, showing the sheet again sets the output back to Anteprima and
    // hides the options.
    scegli(p->RadioGroup5, 2);
    TabSheet30->onShow();
    EXPECT_EQ(p->RadioGroup5->itemIndex(), 0);
    EXPECT_FALSE(p->Panel216->isVisible());
}

TEST_F(StampaProgetto, EachDocumentPrintsItsTemplateUnderItsTitle)
{
    // Each case gives the document and variant, the template under Report/ the print must load,
    // the preview title, and texts that must or must not appear. For example {3, 2}, the complete
    // synthetic bill with prices, shows class totals and prices but no measurement line such as
    // "Muro perimetrale lato nord".
    struct Caso {
        int documento, variante;
        const char* file;
        const char* titolo;
        std::vector<const char*> presenti, assenti;
    };
    const Caso casi[] = {
        {0, -1, "misure.lrf", "BrogliaccioMisure P1", {"BROGLIACCIO DELLE MISURE", "Muro perimetrale lato nord", "12,50 x 0,40 x 3,20", "Demolizione di muratura"}, {"18,35"}},
        {1, 0, "elenco-prezzi-completo-CoCP.lrf", "ElencoPrezziCompleto P1", {"ELENCO PREZZI UNITARI", "Gruppo 01.A02", "1.234,56", "In lettere: euro *MilleDueCentoTrentaQuattro/56*"}, {"Classe 01"}},
        {1, 1, "elenco-prezzi-completo-Senza.lrf", "ElencoPrezziCompleto P1", {"ELENCO DELLE VOCI", "NP.03.SERR.2024.AB"}, {"1.234,56"}},
        {2, 0, "elenco-prezzi-CoCP.lrf", "ElencoPrezziProgetto P1", {"Classe 01 - Demolizioni, rimozioni e scavi", "1.234,56"}, {"Gruppo"}},
        {2, 1, "elenco-prezzi-Senza.lrf", "ElencoPrezziProgetto P1", {"Classe 03 - Finiture, serramenti e impianti"}, {"1.234,56"}},
        {3, 0, "computoCA-CP.lrf", "ComputoMetricoEstimativo P1", {"COMPUTO METRICO ESTIMATIVO", "Muro perimetrale lato nord", "compreso il carico e il trasporto", "Totale Classe 02"}, {}},
        {3, 1, "computoCA-SP.lrf", "ComputoMetricoEstimativo P1", {"COMPUTO METRICO", "Muro perimetrale lato nord", "compreso il carico e il trasporto"}, {"1.234,56", "Totale Classe"}},
        {3, 2, "computoCS-CP.lrf", "ComputoMetricoEstimativo P1", {"compreso il carico e il trasporto", "1.234,56", "Totale Classe 01"}, {"Muro perimetrale lato nord"}},
        {3, 3, "computoCS-SP.lrf", "ComputoMetricoEstimativo P1", {"compreso il carico e il trasporto"}, {"Muro perimetrale lato nord", "1.234,56"}},
        {3, 4, "computoRA-CP.lrf", "ComputoMetricoEstimativo P1", {"Demolizione di muratura", "Muro perimetrale lato nord", "1.234,56"}, {"compreso il carico e il trasporto"}},
        {3, 5, "computoRA-SP.lrf", "ComputoMetricoEstimativo P1", {"Demolizione di muratura", "Muro perimetrale lato nord"}, {"compreso il carico e il trasporto", "1.234,56"}},
        {3, 6, "computoRS-CP.lrf", "ComputoMetricoEstimativo P1", {"Serramento in alluminio", "1.234,56"}, {"compreso il carico e il trasporto", "Muro perimetrale lato nord"}},
        {3, 7, "computoRS-SP.lrf", "ComputoMetricoEstimativo P1", {"Serramento in alluminio"}, {"compreso il carico e il trasporto", "Muro perimetrale lato nord", "1.234,56"}},
    };
    // The ASSERT on done() stops at the first case whose preview was not the dialog that opened.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.file);
        QString titolo;
        QStringList testi;
        expectPreview(titolo, testi);
        stampa(c.documento, c.variante, 0);
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(titolo, QString::fromLatin1(c.titolo));
        EXPECT_EQ(StampeReport::instance()->FileReport, QStringLiteral("Report/") + QString::fromLatin1(c.file));
        const QString tutto = testi.join(QLatin1Char('\n'));
        for (const char* t : c.presenti)
            EXPECT_TRUE(tutto.contains(QString::fromUtf8(t))) << t;
        for (const char* t : c.assenti)
            EXPECT_FALSE(tutto.contains(QString::fromUtf8(t))) << t;
        // The row without quantity is left out of every project print.
        EXPECT_FALSE(tutto.contains(QStringLiteral("99.ZERO.NULLA.001")));
        // The report variable codiceproge holds the project's code, P1 in the fixture.
        EXPECT_EQ(report::variables().value(QStringLiteral("codiceproge")).toString(), QStringLiteral("P1"));
        expectRestState();
    }
}

TEST_F(StampaProgetto, ThePricedBillEndsWithItsTotalAndTheProjectTotalInWords)
{
    // The words of the project total as NumLettere writes them. In both passes they must follow
    // "Diconsi" in the priced bill.
    QString lettere;
    NumLettere(report::Value::fromNumber(totaleProgetto()), lettere);
    // The first pass has no stored summary, so only the computed words appear. In the second pass
    // TOT_PROG and TOTLETTERE are stored and the tables reopened, so that figure and its words
    // appear as well.
    for (const bool riepilogo : {false, true}) {
        SCOPED_TRACE(riepilogo);
        if (riepilogo) {
            // Once the cost summary has been worked out, its total and its words close the bill.
            DataFixture::exec(progetto, "UPDATE progetto SET TOT_PROG = 41250.75, "
                                        "TOTLETTERE = ' euro *QuarantaUnoMilaDueCentoCinquanta/75*';");
            RiapriTabelleProgetto();
        }
        QString titolo;
        QStringList testi;
        expectPreview(titolo, testi);
        stampa(3, 0, 0);
        ASSERT_TRUE(dialogs->done());
        EXPECT_TRUE(testi.contains(QStringLiteral("Diconsi") + lettere)) << lettere.toStdString();
        EXPECT_EQ(testi.contains(QStringLiteral("41.250,75")), riepilogo);
        EXPECT_EQ(testi.contains(QStringLiteral(" euro *QuarantaUnoMilaDueCentoCinquanta/75*")), riepilogo);
        // The bills without prices carry no money total.
        testi.clear();
        expectPreview(titolo, testi);
        // The complete analytic bill without prices.
        stampa(3, 1, 0);
        ASSERT_TRUE(dialogs->done());
        EXPECT_FALSE(testi.join(' ').contains(QStringLiteral("Diconsi")));
        EXPECT_FALSE(testi.contains(QStringLiteral("41.250,75")));
    }
}

TEST_F(StampaProgetto, AnItemWithoutMeasurementsKeepsItsClosingLineAndItsAmount)
{
    // A converted archive can hold an item with its quantity but no measurement lines.
    const Voce& senza = *inOrdine().front();
    // The first item in ripcod order loses its measurement rows. Its stored amount in TOTARTICOLI
    // is formatted as the print does, in Italian with two decimals: 1234.5 gives "1.234,50".
    DataFixture::exec(progetto, QStringLiteral("DELETE FROM misure WHERE ripcod = %1;").arg(q(ripcod(senza))));
    RiapriTabelleProgetto();
    const QString importo = QLocale(QLocale::Italian).toString(
        sql(QStringLiteral("SELECT tot_arti_i FROM TOTARTICOLI WHERE ripcod = %1").arg(q(ripcod(senza)))), 'f', 2);
    // The complete (0) and reduced (4) analytic bills must still print one "Sommano" line per
    // item, the one without measurements included, and that item's amount.
    for (const int variante : {0, 4}) {
        SCOPED_TRACE(variante);
        QString titolo;
        QStringList testi;
        expectPreview(titolo, testi);
        stampa(3, variante, 0);
        ASSERT_TRUE(dialogs->done());
        const auto sommano = std::count_if(testi.begin(), testi.end(),
                                           [](const QString& t) { return t.startsWith(QStringLiteral("Sommano ")); });
        EXPECT_EQ(size_t(sommano), voci.size());
        EXPECT_TRUE(testi.contains(importo)) << importo.toStdString();
    }
}

TEST_F(StampaProgetto, ABillWithNoVariantChosenPrintsNothingAndSaysSo)
{
    // With no variant chosen for the bill, an information message asks for one, no preview opens,
    // and the tables are as before.
    dialogs->expectInfo(QStringLiteral("Scegli il tipo di Computo Metrico Estimativo da stampare"));
    stampa(3, -1, 0);
    EXPECT_TRUE(dialogs->done());
    expectRestState();
}

TEST_F(StampaProgetto, APriceListWithNoPriceChoicePrintsTheOneWithoutPrices)
{
    // Both price lists with no price choice load their "-Senza.lrf" template, and the fixture's
    // price 1.234,56 does not print.
    for (int documento : {1, 2}) {
        QString titolo;
        QStringList testi;
        expectPreview(titolo, testi);
        stampa(documento, -1, 0);
        ASSERT_TRUE(dialogs->done());
        EXPECT_TRUE(StampeReport::instance()->FileReport.endsWith(QStringLiteral("-Senza.lrf")));
        EXPECT_FALSE(testi.join(' ').contains(QStringLiteral("1.234,56")));
    }
}

TEST_F(StampaProgetto, TheItemTotalsComeBackAsTheyWereWhateverHappens)
{
    // The filter the measurements window leaves, kept through the print.
    const QString dopoMisure = QStringLiteral("codice<>' '");
    // The filter is changed while unfiltered and then applied. After each failure below, the print
    // must put back this filter, not the default one.
    db::Table& t = DataProgetto->Totarti;
    t.setFiltered(false);
    t.setFilter(dopoMisure);
    t.setFiltered(true);
    // Standing on class 03 limits Totarti, through its link to Lotti, to that class's rows.
    ASSERT_TRUE(DataProgetto->Lotti.locate(QStringLiteral("num"), db::Value(QStringLiteral("03"))));

    // A missing template.
    ASSERT_TRUE(QFile::remove(data.folder.file(QStringLiteral("Report/computoCA-CP.lrf"))));
    dialogs->expectInfo(QStringLiteral("Report/computoCA-CP.lrf non esiste"));
    stampa(3, 0, 0);
    ASSERT_TRUE(dialogs->done());
    expectRestState(dopoMisure);
    EXPECT_EQ(t.recordCount(), 3); // the rows of class 03

    // A template that cannot be read: the error box, and the tables back all the same.
    QFile rotto(data.folder.file(QStringLiteral("Report/computoCA-CP.lrf")));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("<report><page><band type=");
    rotto.close();
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("computoCA-CP.lrf"), ui::Ok);
    stampa(3, 0, 0);
    ASSERT_TRUE(dialogs->done());
    expectRestState(dopoMisure);

    // A PDF that cannot be written: the error names the file, and nothing says it was printed.
    ASSERT_TRUE(rotto.remove());
    // The template is restored from the resource folder, so that only the output can fail. "manca"
    // is a folder that is never created.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QX_RESOURCE_DIR "/Report/computoCA-CP.lrf"), rotto.fileName()));
    const QString manca = dir.filePath(QStringLiteral("manca/computo.pdf"));
    expectPdf(manca);
    dialogs->expectMessage(ui::MessageKind::Error,
                           QStringLiteral("Impossibile scrivere il file PDF %1: la cartella %2 non esiste").arg(manca, dir.filePath(QStringLiteral("manca"))),
                           ui::Ok);
    stampa(3, 0, 1);
    ASSERT_TRUE(dialogs->done());
    expectRestState(dopoMisure);

    // A database error while the report is prepared: the measurements are gone.
    DataProgetto->Misure.close();
    DataFixture::exec(progetto, "ALTER TABLE misure RENAME TO misure_altrove;");
    dialogs->expectMessageContaining(ui::MessageKind::Information, QStringLiteral("Si è verificato un errore-\r"), ui::Ok);
    stampa(3, 0, 0);
    ASSERT_TRUE(dialogs->done());
    expectRestState(dopoMisure);
    EXPECT_FALSE(DataProgetto->Misure.active());
    DataFixture::exec(progetto, "ALTER TABLE misure_altrove RENAME TO misure;");
}

TEST_F(StampaProgetto, ATemplateNamingWhatTheProgramDoesNotKnowIsToldBeforeItPrints)
{
    const QString file = data.folder.file(QStringLiteral("Report/computoCA-CP.lrf"));
    // Rewrites the template in place, replacing text that must be there. The ASSERTs leave only
    // the lambda, so a missing text fails the test without stopping it.
    auto riscrivi = [&](const QString& da, const QString& a) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(f.readAll());
        f.close();
        ASSERT_TRUE(xml.contains(da));
        xml.replace(da, a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
    };
    // A newer format: said, and the print goes on with what the program reads.
    riscrivi(QStringLiteral("<report version=\"1\""), QStringLiteral("<report version=\"2\""));
    dialogs->expectWarning(QStringLiteral("Il modello di stampa Report/computoCA-CP.lrf contiene ciò che il programma non conosce:\n"
                                          "- la versione \"2\" del formato (il programma conosce la versione 1)\n\n"
                                          "La stampa prosegue con ciò che il programma conosce."));
    QString titolo;
    QStringList testi;
    expectPreview(titolo, testi);
    stampa(3, 0, 0);
    ASSERT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    EXPECT_EQ(titolo, QStringLiteral("ComputoMetricoEstimativo P1"));
    EXPECT_TRUE(testi.join(QLatin1Char('\n')).contains(QStringLiteral("TOTALE COMPLESSIVO DEI LAVORI")));
    expectRestState();
    // Item rows from a data set that does not exist cannot print: said, and nothing is shown.
    riscrivi(QStringLiteral("dataset=\"frDBDTotarti\""), QStringLiteral("dataset=\"frDBDVoci\""));
    // The file still says version 2, so the error lists both findings, one per line, and ends by
    // saying that the print cannot run.
    dialogs->expectMessageContaining(ui::MessageKind::Error,
                                     QStringLiteral("- la versione \"2\" del formato (il programma conosce la versione 1)\n"
                                                    "- il dataset \"frDBDVoci\" della banda Dati master"),
                                     ui::Ok);
    stampa(3, 0, 0);
    ASSERT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    EXPECT_TRUE(dialogs->shown().back().text.endsWith(QStringLiteral("La stampa non può essere eseguita.")));
    expectRestState();
}

TEST_F(StampaProgetto, APrintFromAnyTabLeavesTheItemTotalsOpen)
{
    // A second archive page built on TabSheet30 prints Prezzi Elementari. Afterwards Totarti is
    // still open with 3 rows, so a print from the archives tab leaves the project's item totals
    // alone.
    auto* archivi = new StampaArchiviPage(TabSheet30, TabSheet30);
    ASSERT_TRUE(DataProgetto->Totarti.active());
    QString titolo;
    QStringList testi;
    expectPreview(titolo, testi);
    archivi->RadioGroup1->clickItem(3);
    archivi->SpeedButton64->click();
    archivi->SpeedButton65->click();
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(titolo, QStringLiteral("PrezziElementari"));
    EXPECT_TRUE(DataProgetto->Totarti.active());
    EXPECT_EQ(DataProgetto->Totarti.recordCount(), 3);
}


TEST_F(StampaProgetto, ASpreadsheetThatCannotBeWrittenIsToldInItalianNamingTheFile)
{
    // An empty string means the Italian environment started, so system errors such as "File o
    // cartella inesistente" come in Italian.
    ASSERT_EQ(testenv::italianStartProblem(), "");
    const QString manca = dir.filePath(QStringLiteral("manca"));
    // A name inside a folder that does not exist: the export reports the folder and the system's
    // reason.
    dialogs->expectSaveFile(manca + QStringLiteral("/computo"));
    dialogs->expectMessage(ui::MessageKind::Error,
                           QStringLiteral("Impossibile scrivere nella cartella %1: File o cartella inesistente").arg(manca), ui::Ok);
    stampa(3, 0, 2);
    ASSERT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    expectRestState();

    // A folder of that name: replacing it is asked, and refused by the system.
    const QString cartella = dir.filePath(QStringLiteral("computo.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("computo.xlsx")));
    dialogs->expectSaveFile(cartella);
    dialogs->expectConfirmation(QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(cartella), ui::Yes);
    dialogs->expectMessage(ui::MessageKind::Error,
                           QStringLiteral("Impossibile scrivere il file %1: È una cartella, non un file").arg(cartella), ui::Ok);
    stampa(3, 0, 2);
    ASSERT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    expectRestState();
    // The refused replacement leaves no file, hidden ones included, in the temporary folder. The
    // folder named computo.xlsx is not a file, so it is not listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(StampaProgetto, TheBillExportedAsASpreadsheetHoldsEveryItemAndAmountAsNumbers)
{
    // Exported as the users export it, in their locale.
    ASSERT_EQ(testenv::italianStartProblem(), "");
    // The name chosen without the ending gets it; one that has it keeps it as it is.
    const QString scelto = dir.filePath(QStringLiteral("computo"));
    dialogs->expectSaveFile(scelto);
    stampa(3, 0, 2);
    ASSERT_TRUE(dialogs->done());
    // The ending is added to the chosen name, giving computo.xlsx. Choosing that name again asks
    // to replace it, and no computo.xlsx.xlsx appears.
    const QString xlsx = scelto + QStringLiteral(".xlsx");
    ASSERT_TRUE(QFileInfo::exists(xlsx));
    expectRestState();
    dialogs->expectSaveFile(xlsx);
    dialogs->expectConfirmation(QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(xlsx), ui::Yes);
    stampa(3, 0, 2);
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(QFileInfo::exists(xlsx + QStringLiteral(".xlsx")));

    // testo joins the values of a row's cells. numeri keeps only cells of kind "number", so a
    // figure written as text would be missing from it.
    auto testo = [](const QJsonArray& r) {
        QStringList t;
        for (const QJsonValue& c : r)
            t << c.toObject()[QStringLiteral("value")].toVariant().toString();
        return t.join(QLatin1Char(' '));
    };
    auto numeri = [](const QJsonArray& r) {
        std::vector<double> n;
        for (const QJsonValue& c : r)
            if (c.toObject()[QStringLiteral("kind")].toString() == QLatin1String("number"))
                n.push_back(c.toObject()[QStringLiteral("value")].toDouble());
        return n;
    };
    // Every item with its measured quantity, price and amount, each class and the
    // project with their totals, as SQL has them, whoever reads the file.
    auto verifica = [&](const QJsonObject& foglio, const char* lettore) {
        SCOPED_TRACE(lettore);
        ASSERT_FALSE(foglio.contains(QStringLiteral("error"))) << foglio[QStringLiteral("error")].toString().toStdString();
        // The "Sommano" rows are matched to the items in ripcod order. totale starts at -1, so a
        // missing grand total fails the comparison.
        const std::vector<const Voce*> ordine = inOrdine();
        size_t voce = 0;
        int intestazioni = 0, riportare = 0, riporto = 0;
        std::map<QString, double> classi;
        double totale = -1;
        for (const QJsonValue& rv : foglio[QStringLiteral("rows")].toArray()) {
            const QJsonArray r = rv.toArray();
            const QString t = testo(r);
            const std::vector<double> n = numeri(r);
            if (t.contains(QStringLiteral("Designazione dei lavori")))
                ++intestazioni;
            if (t.contains(QStringLiteral("A riportare")))
                ++riportare;
            if (t.contains(QStringLiteral("Riporto")))
                ++riporto;
            // A closing row must hold three numbers: the quantity summed from misure, the item's
            // price, and their product. Any number cell that carries a format must use "#,##0.00".
            if (t.startsWith(QStringLiteral("Sommano"))) {
                ASSERT_LT(voce, ordine.size()) << t.toStdString();
                const Voce& v = *ordine[voce++];
                const double misurato = sql(QStringLiteral("SELECT SUM(prodotto) FROM misure WHERE ripcod = %1").arg(q(ripcod(v))));
                ASSERT_EQ(n.size(), 3u) << t.toStdString();
                EXPECT_NEAR(n[0], misurato, 1e-9) << t.toStdString();
                EXPECT_NEAR(n[1], v.prezzo, 1e-9) << t.toStdString();
                EXPECT_NEAR(n[2], misurato * v.prezzo, 1e-6) << t.toStdString();
                for (const QJsonValue& c : r) {
                    const QJsonObject cella = c.toObject();
                    if (cella[QStringLiteral("kind")].toString() == QLatin1String("number") &&
                        cella.contains(QStringLiteral("format"))) {
                        EXPECT_EQ(cella[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
                    }
                }
            }
            // Each "Totale Classe" row must hold one number, stored by class.
            const auto m = QRegularExpression(QStringLiteral("^Totale Classe (\\S+) ")).match(t);
            if (m.hasMatch()) {
                ASSERT_EQ(n.size(), 1u) << t.toStdString();
                classi[m.captured(1)] = n[0];
            }
            if (t.startsWith(QStringLiteral("TOTALE COMPLESSIVO DEI LAVORI"))) {
                ASSERT_EQ(n.size(), 1u);
                totale = n[0];
            }
        }
        EXPECT_EQ(voce, ordine.size());
        // The column headings once, at the top; no page footer, nothing carried over.
        EXPECT_EQ(intestazioni, 1);
        EXPECT_EQ(riportare, 0);
        EXPECT_EQ(riporto, 0);
        // The fixture has three classes, each total equal to totaleMisure of its class.
        ASSERT_EQ(classi.size(), 3u);
        for (const auto& [n, importo] : classi)
            EXPECT_NEAR(importo, totaleMisure(n), 1e-6) << n.toStdString();
        EXPECT_NEAR(totale, totaleProgetto(), 1e-6);
    };
    // The same checks run on the file as openpyxl reads it and as LibreOffice converts it.
    verifica(leggiXlsx(xlsx), "openpyxl");
    verifica(leggiXlsxConLibreOffice(xlsx, dir.path()), "LibreOffice");
}

// Class 03 with eight more items: in the priced synthetic bill its rows fill a
// page, and its total goes to the next one. Printed in the users' locale.
class StampaProgettoClasseLunga : public StampaProgetto {
protected:
    void SetUp() override
    {
        // The Italian locale is set before the base SetUp, and the C locale is restored after the
        // base TearDown.
        ASSERT_EQ(testenv::useItalianLocale(), "");
        StampaProgetto::SetUp();
    }
    void TearDown() override
    {
        StampaProgetto::TearDown();
        testenv::useCLocale();
    }
    void estendi() override
    {
        // Adds eight items to class 03, 01.A20.F10.001.TINT to 01.A20.F10.008.TINT, priced 5.5 to
        // 12.5, each with one measurement of 120.
        for (int i = 1; i <= 8; ++i)
            voci.push_back({"03", QStringLiteral("01.A20.F10.%1.TINT").arg(i, 3, 10, QLatin1Char('0')), "mq", 4.5 + i,
                            QStringLiteral("Tinteggiatura %1").arg(i),
                            QStringLiteral("Tinteggiatura con idropittura traspirante,\ndue mani a pennello, tipo %1.").arg(i),
                            {{QStringLiteral("Pareti delle aule"), QStringLiteral("120,00"), 120.0}}});
    }
};

// A class that goes on over a page break shows its heading again at the top of
// the next page, also when all that is left of it there is its total, in every
// variant of the bill, analytic or synthetic.
TEST_F(StampaProgettoClasseLunga, EveryBillRepeatsTheClassHeadingOnEachPageOfTheClass)
{
    const FormeStampate f;
    // A heading line, "Classe 01 - description". Lines with "Totale Classe" do not match, because
    // the heading may have only spaces before it on its line.
    const QRegularExpression intestazione(QStringLiteral("^\\s*Classe (\\S+) - (.+?)\\s*$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpression totaleClasse(QStringLiteral("^\\s*Totale Classe (\\S+) - "), QRegularExpression::MultilineOption);
    const char* const varianti[] = {"CA-CP", "CA-SP", "CS-CP", "CS-SP", "RA-CP", "RA-SP", "RS-CP", "RS-SP"};
    for (int variante = 0; variante < 8; ++variante) {
        SCOPED_TRACE(varianti[variante]);
        // Each variant goes to a PDF, which must run to more than one page.
        const QStringList pagine = pdf(QString::fromLatin1(varianti[variante]), 3, variante);
        ASSERT_GT(pagine.size(), 1);
        // The last heading met so far, carried on to the next page.
        QString classe; // the class printed last
        int continuate = 0, soloTotale = 0;
        for (int k = 0; k < pagine.size(); ++k) {
            SCOPED_TRACE(k + 1);
            // The page's first line of a class: an item's row, or a class total.
            const auto voce = f.rigaVoce.match(pagine[k]);
            const auto totale = totaleClasse.match(pagine[k]);
            if (!voce.hasMatch() && !totale.hasMatch())
                continue;
            // Whichever comes first on the page, an item row or a class total, opens a class
            // there. The text above it must hold a heading whose number and description are those
            // of a fixture class. If the total comes first, its class must be the heading's
            // (soloTotale); otherwise the item's code must belong to the heading's class.
            const bool primaIlTotale = totale.hasMatch() && (!voce.hasMatch() || totale.capturedStart() < voce.capturedStart());
            const QString sopra = pagine[k].left(primaIlTotale ? totale.capturedStart() : voce.capturedStart());
            const auto titolo = intestazione.match(sopra);
            ASSERT_TRUE(titolo.hasMatch()) << pagine[k].toStdString();
            const auto c = std::find_if(classi.begin(), classi.end(), [&](const Classe& x) { return x.num == titolo.captured(1); });
            ASSERT_NE(c, classi.end());
            EXPECT_EQ(titolo.captured(2), c->descri);
            if (primaIlTotale) {
                EXPECT_EQ(totale.captured(1), titolo.captured(1));
                ++soloTotale;
            } else {
                EXPECT_TRUE(std::any_of(voci.begin(), voci.end(), [&](const Voce& x) {
                    return x.codice == voce.captured(2) && x.classe == titolo.captured(1);
                })) << voce.captured(0).toStdString();
            }
            // A page whose first heading is the class the previous page ended on counts as a
            // continued class.
            if (titolo.captured(1) == classe)
                ++continuate;
            // classe becomes the last heading on this page.
            for (auto it = intestazione.globalMatch(pagine[k]); it.hasNext();)
                classe = it.next().captured(1);
        }
        // Class 02 runs over a page break in every variant; in the priced synthetic
        // bill a page begins with the total of class 03.
        EXPECT_GE(continuate, 1);
        if (variante == 2) {
            EXPECT_GE(soloTotale, 1);
        }
    }
}

// The sheet of each document exported keeps the project's code whole: a title
// longer than a sheet's name may be is shortened before the code, word by word.
TEST_F(StampaProgetto, TheSheetOfEachDocumentExportedKeepsTheProjectCodeWhole)
{
    // Prints the title of the first sheet as JSON, read with openpyxl.
    static const char* nomeFoglio = R"(
import json, sys, openpyxl
print(json.dumps({'title': openpyxl.load_workbook(sys.argv[1]).worksheets[0].title}))
)";
    // "ComputoMetrico PALESTRA-COMUNALE-25" would be 35 characters, so it becomes "Computo
    // PALESTRA-COMUNALE-25" (28). "Brogliacci PALESTRA-COMUNALE-25" is exactly 31. The short code
    // keeps the full titles.
    const struct {
        const char* codice;
        int documento, variante;
        const char* foglio;
    } casi[] = {
        {"ESEMPIO", 3, 0, "ComputoMetrico ESEMPIO"},
        {"ESEMPIO", 3, 5, "ComputoMetrico ESEMPIO"},
        {"ESEMPIO", 0, -1, "BrogliaccioMisure ESEMPIO"},
        {"PALESTRA-COMUNALE-25", 3, 2, "Computo PALESTRA-COMUNALE-25"},
        {"PALESTRA-COMUNALE-25", 1, 0, "Elenco PALESTRA-COMUNALE-25"},
        {"PALESTRA-COMUNALE-25", 2, 1, "Elenco PALESTRA-COMUNALE-25"},
        {"PALESTRA-COMUNALE-25", 0, -1, "Brogliacci PALESTRA-COMUNALE-25"},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.codice) + " " + std::to_string(c.documento) + " " + std::to_string(c.variante));
        // The project code changes while its path stays, so the same data is exported under each
        // code.
        archivi::setProgettoAttivo(QString::fromLatin1(c.codice), archivi::progettoAttivo().percorso);
        const QString xlsx = dir.filePath(QStringLiteral("foglio%1.xlsx").arg(++n));
        dialogs->expectSaveFile(xlsx);
        stampa(c.documento, c.variante, 2);
        ASSERT_TRUE(dialogs->done());
        const QJsonObject letto = pythonJson(nomeFoglio, xlsx);
        ASSERT_FALSE(letto.contains(QStringLiteral("error"))) << letto[QStringLiteral("error")].toString().toStdString();
        EXPECT_EQ(letto[QStringLiteral("title")].toString(), QString::fromLatin1(c.foglio));
        // 31 characters is the longest sheet name a spreadsheet file allows.
        EXPECT_LE(letto[QStringLiteral("title")].toString().size(), 31);
    }
}

TEST_F(StampaProgetto, EveryProjectPrintOnPaperShowsEveryItemWholeWithTheFiguresOfItsMeasurements)
{
    // What the last figure of an item's own row is.
    enum class Riga { Niente, Prezzo, Quantita, Importo };
    struct Caso {
        int documento, variante;
        const char* nome;
        bool perGruppi;   // the items of the price list, once each, by code
        bool sommano;     // a closing line under each item's measurements ("Sommano", "Totale misure")
        bool prezzi;      // price and amount on the closing line, carried sums and totals
        Riga riga;
    };
    // For example {3, 2}, CS-CP, has no closing lines: the amount ends each item row, with carried
    // sums and totals.
    const Caso casi[] = {
        {0, -1, "misure", false, true, false, Riga::Niente},
        {1, 0, "gruppi-prezzi", true, false, false, Riga::Prezzo},
        {1, 1, "gruppi-senza", true, false, false, Riga::Niente},
        {2, 0, "classi-prezzi", false, false, false, Riga::Prezzo},
        {2, 1, "classi-senza", false, false, false, Riga::Niente},
        {3, 0, "CA-CP", false, true, true, Riga::Niente},
        {3, 1, "CA-SP", false, true, false, Riga::Niente},
        {3, 2, "CS-CP", false, false, true, Riga::Importo},
        {3, 3, "CS-SP", false, false, false, Riga::Quantita},
        {3, 4, "RA-CP", false, true, true, Riga::Niente},
        {3, 5, "RA-SP", false, true, false, Riga::Niente},
        {3, 6, "RS-CP", false, false, true, Riga::Importo},
        {3, 7, "RS-SP", false, false, false, Riga::Quantita},
    };
    // Bills and lists by class take the items in ripcod order. The price lists by group print each
    // code once, in code order, so perCodice keeps the first item of each code and sorts them by
    // code.
    const std::vector<const Voce*> perRipcod = inOrdine();
    std::vector<const Voce*> perCodice;
    for (const Voce* v : perRipcod)
        if (std::none_of(perCodice.begin(), perCodice.end(), [&](const Voce* w) { return w->codice == v->codice; }))
            perCodice.push_back(v);
    std::sort(perCodice.begin(), perCodice.end(), [](const Voce* a, const Voce* b) { return a->codice < b->codice; });
    // An item's measured quantity: the sum of prodotto over its measurement rows.
    auto misurato = [&](const Voce& v) {
        return sql(QStringLiteral("SELECT SUM(prodotto) FROM misure WHERE ripcod = %1").arg(q(ripcod(v))));
    };

    const FormeStampate f;
    const QRegularExpression &rigaVoce = f.rigaVoce, &chiusura = f.chiusura, &riportare = f.riportare,
                             &riporto = f.riporto, &classe = f.classe, &totale = f.totale;

    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList pagine = pdf(QString::fromLatin1(c.nome), c.documento, c.variante);
        ASSERT_FALSE(pagine.isEmpty());
        // pdfPages reports a failed extraction as a first page beginning "pdftotext failed".
        ASSERT_FALSE(pagine.front().startsWith(QStringLiteral("pdftotext failed"))) << pagine.front().toStdString();
        const QString tutto = pagine.join(QLatin1Char('\n'));
        EXPECT_FALSE(tutto.contains(QStringLiteral("99.ZERO.NULLA.001")));
        const std::vector<const Voce*>& ordine = c.perGruppi ? perCodice : perRipcod;

        // righe counts item rows, chiuse closing lines, finOra the amounts printed so far, and
        // precedente the figure the previous page carried.
        size_t righe = 0, chiuse = 0;
        double finOra = 0;
        QString precedente;
        for (int k = 0; k < pagine.size(); ++k) {
            SCOPED_TRACE(k + 1);
            // Each item's row whole, in order, numbered on from the page before.
            for (auto it = rigaVoce.globalMatch(pagine[k]); it.hasNext();) {
                const auto m = it.next();
                ASSERT_LT(righe, ordine.size()) << m.captured(0).toStdString();
                const Voce& v = *ordine[righe++];
                // Rows are numbered on across pages, so each number equals the count of rows read
                // so far.
                EXPECT_EQ(m.captured(1).toInt(), int(righe));
                EXPECT_EQ(m.captured(2), v.codice);
                const QString ultimo = m.captured(3);
                // The price lists end a row with the price. The synthetic bills end it with the
                // quantity, or with the amount, which the priced one adds to finOra.
                switch (c.riga) {
                case Riga::Niente:
                    EXPECT_TRUE(ultimo.isEmpty()) << m.captured(0).toStdString();
                    break;
                case Riga::Prezzo:
                    EXPECT_NEAR(numero(ultimo), v.prezzo, 0.0051) << v.codice.toStdString();
                    break;
                case Riga::Quantita:
                    EXPECT_NEAR(numero(ultimo), misurato(v), 0.0051) << v.codice.toStdString();
                    break;
                case Riga::Importo:
                    EXPECT_NEAR(numero(ultimo), misurato(v) * v.prezzo, 0.0051) << v.codice.toStdString();
                    finOra += misurato(v) * v.prezzo;
                    break;
                }
            }
            // Each item's closing line under its measurements, in order.
            for (auto it = chiusura.globalMatch(pagine[k]); it.hasNext();) {
                const auto m = it.next();
                // A closing line in a print that should have none fails at once.
                ASSERT_TRUE(c.sommano) << m.captured(0).toStdString();
                ASSERT_LT(chiuse, ordine.size());
                const Voce& v = *ordine[chiuse++];
                EXPECT_EQ(m.captured(1), v.unita);
                EXPECT_NEAR(numero(m.captured(2)), misurato(v), 0.0051) << v.codice.toStdString();
                // The price is empty exactly when the print has no prices. Priced closing lines
                // add their amount to finOra.
                EXPECT_EQ(m.captured(3).isEmpty(), !c.prezzi) << m.captured(0).toStdString();
                if (c.prezzi) {
                    EXPECT_NEAR(numero(m.captured(3)), v.prezzo, 0.0051);
                    EXPECT_NEAR(numero(m.captured(4)), misurato(v) * v.prezzo, 0.0051);
                    finOra += misurato(v) * v.prezzo;
                }
            }
            // What a page carries forward is what has printed so far; the next page brings it back.
            // The last page ends with the totals, with nothing to carry.
            const bool ultima = k + 1 == pagine.size();
            const auto a = riportare.match(pagine[k]);
            const auto r = riporto.match(pagine[k]);
            // Priced prints carry "A riportare" on every page but the last, equal to finOra, and
            // every page but the first opens with a "Riporto" equal, as printed, to what the page
            // before carried. Unpriced prints have neither.
            EXPECT_EQ(a.hasMatch(), c.prezzi && !ultima);
            if (c.prezzi) {
                if (!ultima) {
                    EXPECT_NEAR(numero(a.captured(1)), finOra, 0.0051);
                }
                EXPECT_EQ(r.hasMatch(), k > 0);
                if (k > 0) {
                    EXPECT_EQ(r.captured(1), precedente);
                }
                // The last page has no match, so precedente becomes empty there; it is not read
                // again.
                precedente = a.captured(1);
            } else {
                EXPECT_FALSE(r.hasMatch());
            }
        }
        EXPECT_EQ(righe, ordine.size());
        EXPECT_EQ(chiuse, c.sommano ? ordine.size() : 0u);
        // The measurement lines whole, deductions with their sign.
        for (const Voce* v : ordine)
            for (const Misura& m : v->misure) {
                if (c.sommano) {
                    EXPECT_TRUE(tutto.contains(m.espressione)) << m.espressione.toStdString();
                }
                EXPECT_EQ(tutto.contains(m.descrizione), c.sommano) << m.descrizione.toStdString();
            }
        // The fixture's deduction "-0,76" appears only in the prints with measurement lines.
        EXPECT_EQ(tutto.contains(QStringLiteral("-0,76")), c.sommano);

        // The class totals and the total of the priced bills are those of the measurements.
        std::map<QString, double> classi;
        // Class totals are collected from the whole text. Priced prints must show three, each
        // equal to totaleMisure, and a grand total equal to totaleProgetto; unpriced prints show
        // none.
        for (auto it = classe.globalMatch(tutto); it.hasNext();) {
            const auto m = it.next();
            classi[m.captured(1)] = numero(m.captured(2));
        }
        const auto t = totale.match(tutto);
        EXPECT_EQ(t.hasMatch(), c.prezzi);
        if (c.prezzi) {
            ASSERT_EQ(classi.size(), 3u);
            for (const auto& [n, imp] : classi)
                EXPECT_NEAR(imp, totaleMisure(n), 0.0051) << n.toStdString();
            EXPECT_NEAR(numero(t.captured(1)), totaleProgetto(), 0.0051);
        } else {
            EXPECT_TRUE(classi.empty());
        }
        // The bills without prices never show the fixture's price 1.234,56.
        if (c.documento == 3 && !c.prezzi) {
            EXPECT_FALSE(tutto.contains(QStringLiteral("1.234,56")));
        }
    }
}

namespace {

// The bills of a project shaped like a real one, with the program's own figures
// ("Ricalcola Tutto"), printed to PDF in the users' locale and read back: what
// each page carries, each class total and the grand total are the sums of the
// amounts printed above them, and the stored totals, to the cent.
class StampaProgettoReale : public StampaProgetto {
protected:
    void estendi() override { aggiungiVociRealistiche(); }
    // After the base SetUp, RicalcolaLotti recomputes the stored totals, and the tables are
    // reopened to read them.
    void SetUp() override
    {
        ASSERT_EQ(testenv::useItalianLocale(), "");
        StampaProgetto::SetUp();
        ASSERT_TRUE(RicalcolaLotti(progetto));
        RiapriTabelleProgetto();
    }
    void TearDown() override
    {
        StampaProgetto::TearDown();
        testenv::useCLocale();
    }
    // A printed amount in whole cents, so sums compare exactly: "1.234,56" gives 123456.
    static long long centesimi(const QString& stampato) { return std::llround(numero(stampato) * 100); }
    long long centesimiSql(const QString& query) const { return std::llround(sql(query) * 100); }
    // The row's amount as the rule reads, worked out here: its product to the cent, a half away from zero.
    static long long centesimiRiga(const Voce& v)
    {
        // The product is rounded to six decimals first, which absorbs binary error, then scaled to
        // cents and rounded half away from zero by llround. For quantity 2.5 and price 10.05:
        // 25.125 → 25125000 → 2512.5 → 2513 cents, printed 25,13.
        return std::llround(std::round(quantita(v) * v.prezzo * 1e6) / 1e4);
    }
};

} // namespace

TEST_F(StampaProgettoReale, ThePricedBillsAddUpToTheCentAndPrintEveryRow)
{
    const FormeStampate f;
    const std::vector<const Voce*> ordine = inOrdine();
    // At least two items must come out negative after deductions, so the sums cross zero. Each
    // stored row amount must already follow the rule of centesimiRiga.
    const int negative = int(sql("SELECT COUNT(*) FROM TOTARTICOLI WHERE quan_tot_i < 0"));
    ASSERT_GE(negative, 2);
    // The stored rows are the rule's, as worked out here.
    for (const Voce* v : ordine)
        EXPECT_EQ(centesimiSql(QStringLiteral("SELECT tot_arti_i FROM TOTARTICOLI WHERE ripcod = %1").arg(q(ripcod(*v)))),
                  centesimiRiga(*v))
            << ripcod(*v).toStdString();

    const struct {
        int variante;
        const char* nome;
        bool analitica; // amounts on the closing line under the measurements, else on the item's row
    } casi[] = {{0, "reale-CA-CP", true}, {4, "reale-RA-CP", true}, {2, "reale-CS-CP", false}, {6, "reale-RS-CP", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList pagine = pdf(QString::fromLatin1(c.nome), 3, c.variante);
        ASSERT_GE(pagine.size(), 2); // something carried from one page to the next
        ASSERT_FALSE(pagine.front().startsWith(QStringLiteral("pdftotext failed"))) << pagine.front().toStdString();
        // riportati starts at -1, a figure no page carries.
        long long stampati = 0, riportati = -1;
        std::map<QString, long long> perClasse;
        size_t righe = 0;
        int sottoZero = 0;
        for (int k = 0; k < pagine.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const QString& pagina = pagine[k];
            const auto r = f.riporto.match(pagina);
            EXPECT_EQ(r.hasMatch(), k > 0);
            if (k > 0) {
                EXPECT_EQ(centesimi(r.captured(1)), riportati);
            }
            // Analytic bills print each amount on the closing line (group 4), synthetic bills on
            // the item row (group 3). Each amount is added to the running total and to its class,
            // and counted when below zero.
            for (auto it = (c.analitica ? f.chiusura : f.rigaVoce).globalMatch(pagina); it.hasNext();) {
                const auto m = it.next();
                ASSERT_LT(righe, ordine.size()) << m.captured(0).toStdString();
                const Voce& v = *ordine[righe++];
                const long long cent = centesimi(m.captured(c.analitica ? 4 : 3));
                EXPECT_EQ(cent, centesimiRiga(v)) << m.captured(0).toStdString();
                stampati += cent;
                perClasse[v.classe] += cent;
                sottoZero += cent < 0;
            }
            const auto a = f.riportare.match(pagina);
            // Every page but the last carries the cents printed so far, and the next page's
            // "Riporto" must bring back that same figure.
            EXPECT_EQ(a.hasMatch(), k + 1 < pagine.size());
            if (a.hasMatch()) {
                EXPECT_EQ(centesimi(a.captured(1)), stampati);
                riportati = centesimi(a.captured(1));
            }
        }
        // Every row with a quantity, those that the deductions leave negative among them.
        EXPECT_EQ(righe, ordine.size());
        // The rows printed are those with a non-zero quantity, and the negative amounts are as
        // many as the negative quantities.
        EXPECT_EQ(righe, size_t(sql("SELECT COUNT(*) FROM TOTARTICOLI WHERE quan_tot_i <> 0")));
        EXPECT_EQ(sottoZero, negative);
        const QString tutto = pagine.join(QLatin1Char('\n'));
        size_t classiStampate = 0;
        // Each class total must equal both the printed rows of its class and the stored lotti
        // amount, and each class must appear once.
        for (auto it = f.classe.globalMatch(tutto); it.hasNext();) {
            const auto m = it.next();
            ++classiStampate;
            EXPECT_EQ(centesimi(m.captured(2)), perClasse[m.captured(1)]) << m.captured(0).toStdString();
            EXPECT_EQ(centesimi(m.captured(2)), centesimiSql("SELECT importo FROM lotti WHERE num = " + q(m.captured(1))))
                << m.captured(0).toStdString();
        }
        EXPECT_EQ(classiStampate, classi.size());
        const auto t = f.totale.match(tutto);
        ASSERT_TRUE(t.hasMatch());
        // The grand total must equal both the sum printed and TOT_COMP.
        EXPECT_EQ(centesimi(t.captured(1)), stampati);
        EXPECT_EQ(centesimi(t.captured(1)), centesimiSql(QStringLiteral("SELECT TOT_COMP FROM progetto")));
    }
    expectRestState();
}

TEST_F(StampaProgettoReale, TheMeasurementBookPrintsEveryMeasurement)
{
    // Every item gets a closing line and every measurement its expression and description. The
    // measurements in the fixture must equal the rows of misure.
    const QStringList pagine = pdf(QStringLiteral("reale-misure"), 0, -1);
    ASSERT_FALSE(pagine.isEmpty());
    ASSERT_FALSE(pagine.front().startsWith(QStringLiteral("pdftotext failed"))) << pagine.front().toStdString();
    const QString tutto = pagine.join(QLatin1Char('\n'));
    size_t chiuse = 0;
    // The iterator advances in the loop header, so the body only counts the matches.
    for (auto it = FormeStampate().chiusura.globalMatch(tutto); it.hasNext(); it.next())
        ++chiuse;
    EXPECT_EQ(chiuse, voci.size());
    int misure = 0;
    for (const Voce& v : voci)
        for (const Misura& m : v.misure) {
            ++misure;
            EXPECT_TRUE(tutto.contains(m.espressione)) << m.espressione.toStdString();
            EXPECT_TRUE(tutto.contains(m.descrizione)) << m.descrizione.toStdString();
        }
    EXPECT_EQ(misure, int(sql("SELECT COUNT(*) FROM misure")));
    expectRestState();
}
