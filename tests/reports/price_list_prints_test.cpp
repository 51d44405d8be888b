// Each price-list print rendered to PDF on the fixture price list, turned into
// pictures and read back as text by poppler (pdftoppm, pdftotext).

#include "reports_fixture.h"

#include "app/mem_file.h"
#include "app/quotrix_main_window.h"
#include "data/active_archives.h"
#include "platform/report/render.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"
#include "pricelists/analisi_fixture.h"
#include "pricelists/analisi_page.h"
#include "pricelists/elenco_prezzi_page.h"
#include "pricelists/gruppi_page.h"
#include "pricelists/listino_fixture.h"
#include "pricelists/pricelist_pages.h"
#include "reports/stampa_archivi_page.h"

#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <map>

namespace {

// Describes one print of the "Archivi di base" tab. documento is the RadioGroup1 item to pick.
// estensione and descrizione are the RadioGroup3 and RadioGroup16 items, and -1 leaves that group
// as it is. Every text in presenti must appear on the page, and none in assenti may.
struct Stampa {
    const char* nome;
    int documento;
    int estensione;
    int descrizione;
    std::vector<const char*> presenti;
    std::vector<const char*> assenti;
};

// These are the texts the fixture's data puts on each print, and each print fits on one page.
// Entries 0 to 2 read the price list L1, and the entries from 3 onward read the system database.
const Stampa kStampe[] = {
    {"gruppi", 0, -1, -1,
     {"Sezioni del listino", "Listino: L1", "Ing. Mario Rossi", "Scavi e demolizioni", "L'A", "Gruppo con apice",
      "Descrizione con [*] [PAGE#]", "Numero dei gruppi: 2", "Pagina 1 di 1"},
     {"01.001"}},
    {"ListinoCompleta", 1, 0, 0,
     {"Elenco prezzi", "Listino: L1", "Ing. Mario Rossi", "01 - Scavi e demolizioni", "L'A - Gruppo con apice", "01.001",
      "Scavo di sbancamento eseguito con mezzi meccanici", "1.234,50", "22,75", "3,10", "10,00",
      "Scavo a sezione obbligata [*] [PAGE#]", "Articoli del gruppo: 3", "Articoli del gruppo: 1", "Totale articoli: 4",
      "Pagina 1 di 1"},
     {}},
    {"ListinoRidotta", 1, 0, 1,
     {"Elenco prezzi", "Listino: L1", "01.002", "Scavo a sezione", "1.234,50", "Totale articoli: 4", "Pagina 1 di 1"},
     {"eseguito con mezzi meccanici"}},
    {"ripprezziele", 2, -1, -1,
     {"Riparti per prezzi elementari", "MAT", "Materiali", "NOL", "Noli", "Numero dei riparti: 2", "Pagina 1 di 1"},
     {"Listino: L1"}},
    {"prezziele", 3, -1, -1,
     {"Prezzi elementari", "Riparto MAT - Materiali", "Cemento tipo 325", "1.234,50", "05/03/2024", "31/12/2023", "65,40",
      "Prezzi del riparto: 2", "Totale prezzi elementari: 3", "Pagina 1 di 1"},
     {"30/12/1899"}},
    {"analisi", 4, -1, -1,
     {"Analisi prezzi", "AN.01", "Calcestruzzo confezionato", "126,50", "37,50", "3,500", "Totale elementi: 100,50",
      "spese generali 15%", "Pagina 1 di 1"},
     {}},
};

// Adds to StampeFixture the scripted dialogs and a temporary folder that holds the PDFs and page
// pictures.
class StampeListino : public StampeFixture {
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir dir;

    // Queues a print dialog whose output goes to the given PDF file.
    void expectPdf(const QString& pdf) { expectPdfPrint(dialogs.script(), pdf); }

    // Some ink on the picture of a page.
    static bool inchiostro(const QString& png)
    {
        QImage img(png);
        // A missing or unreadable picture counts as having no ink.
        if (img.isNull())
            return false;
        int scuri = 0;
        // Every second pixel in each direction is sampled, a quarter of the picture; more than 50
        // samples with grey below 128 count as ink.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                if (qGray(img.pixel(x, y)) < 128)
                    ++scuri;
        return scuri > 50;
    }
};

// Reads an amount in Italian format: the thousands dots are removed and the comma becomes a point,
// so "1.234,50" becomes 1234.5. A text that is not a number gives 0.
double numero(QString t)
{
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

} // namespace

TEST_F(StampeListino, EachPrintRendersItsGroupsItemsAmountsPageNumbersAndTotals)
{
    // The print page is built on its own PageControl and sheet, named PageControl6 and TabSheet29
    // as in the main window.
    ui::PageControl pc(nullptr, QStringLiteral("PageControl6"));
    ui::TabSheet* sheet = pc.addSheet(QStringLiteral("TabSheet29"), QStringLiteral("Archivi di base"));
    auto* p = new StampaArchiviPage(sheet, sheet);
    for (const Stampa& s : kStampe) {
        SCOPED_TRACE(s.nome);
        const QString pdf = dir.filePath(QString::fromLatin1(s.nome) + QStringLiteral(".pdf"));
        // The dialog is queued before each print, because each print click consumes one print
        // dialog.
        expectPdf(pdf);
        p->RadioGroup1->clickItem(s.documento);
        p->SpeedButton64->click();
        // Only the price-list prints set extent and description; the other prints leave those
        // groups as they were.
        if (s.estensione >= 0)
            p->RadioGroup3->clickItem(s.estensione);
        if (s.descrizione >= 0)
            p->RadioGroup16->clickItem(s.descrizione);
        // Item 1 of RadioGroup2 sends the print through the print dialog queued above.
        p->RadioGroup2->clickItem(1);
        p->SpeedButton65->click();
        // These are the PDF's page texts, and every print here must fit on one page.
        const QStringList pagine = pdfPages(pdf);
        ASSERT_EQ(pagine.size(), 1) << pagine.join('|').toStdString();
        for (const char* t : s.presenti)
            EXPECT_TRUE(pagine[0].contains(QString::fromUtf8(t))) << t << "\n" << pagine[0].toStdString();
        for (const char* t : s.assenti)
            EXPECT_FALSE(pagine[0].contains(QString::fromUtf8(t))) << t;
        // The same PDF is turned into one picture per page, saved under the print's name; the page
        // must show ink, not just contain text.
        const QStringList figure = pdfPictures(pdf, dir.filePath(QString::fromLatin1(s.nome)));
        ASSERT_EQ(figure.size(), 1);
        EXPECT_TRUE(inchiostro(figure[0]));
    }
}

TEST_F(StampeListino, WhatThePageFooterCarriesForwardTheNextPageHeaderBringsBack)
{
    QString righe;
    double totale = 0;
    // The 140 rows are priced from 1012.25 up to 2715.00 in steps of 12.25, and totale sums them.
    for (int i = 1; i <= 140; ++i) {
        const double prezzo = i * 12.25 + 1000;
        totale += prezzo;
        // Descriptions of one to four lines, so rows are pushed over the page breaks.
        QString descr = QStringLiteral("Voce %1").arg(i);
        // Each row gets i % 4 extra lines: row 1 has one extra line and row 4 has none, so
        // descriptions run from one to four lines.
        for (int k = 0; k < i % 4; ++k)
            descr += QStringLiteral("\\nriga aggiunta %1").arg(k + 1);
        // Builds one VALUES tuple per row: codes R001 to R140, group 01, and the price with two
        // decimals. SQL replace turns the literal backslash-n into a newline.
        righe += QStringLiteral("%1('R%2', '01', %3, replace('%4', '\\n', char(10)))")
                     .arg(i > 1 ? QStringLiteral(", ") : QString())
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(QString::number(prezzo, 'f', 2), descr);
    }
    DataFixture::exec(listino, QStringLiteral("INSERT INTO elenco (CODICE, GRUPPO, PREZZO_APP, ANNOTAZION) VALUES %1;").arg(righe));
    ApriTabGen();
    QFile t(data.folder.file(QStringLiteral("Report/riporto.lrf")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The footer prints the running sum of the prices so far. From page 2 on, the header prints
    // the same running sum, which at the top of a page still equals what the previous page's
    // footer showed.
    t.write(R"(<report><page margin-left="15" margin-top="12" margin-right="15" margin-bottom="12">
  <band type="pageheader" height="10">
    <text name="Riporto" x="0" y="0" width="120" height="6" print-if="[PAGE#] &gt; 1">Riporto [FORMATFLOAT('#,##0.00', RUNSUM([frDBDArticoli."PREZZO_APP"]))]</text>
  </band>
  <band type="masterdata" dataset="frDBDArticoli" height="6">
    <text name="Riga" x="0" y="0" width="80" height="6">Riga [frDBDArticoli."CODICE"] importo [FORMATFLOAT('#,##0.00', frDBDArticoli."PREZZO_APP")]</text>
    <text name="Descrizione" x="90" y="0" width="90" height="6" stretch="1">[frDBDArticoli."ANNOTAZION"]</text>
  </band>
  <band type="pagefooter" height="10">
    <text name="Riportare" x="0" y="2" width="120" height="6">A riportare [FORMATFLOAT('#,##0.00', RUNSUM([frDBDArticoli."PREZZO_APP"]))]</text>
  </band>
</page></report>)");
    t.close();
    // Group 01 must be current before the print.
    ASSERT_TRUE(Datagen->Gruppi.locate(QStringLiteral("codgruppo"), db::Value(QStringLiteral("01"))));
    const QString pdf = dir.filePath(QStringLiteral("riporto.pdf"));
    expectPdf(pdf);
    ui::runHandler([] { EseguiStampa(QStringLiteral("riporto.lrf"), QStringLiteral("Prova riporto"), UscitaStampa::Stampante); });
    const QStringList pagine = pdfPages(pdf);
    // At least three pages are required, so more than one page break is checked.
    ASSERT_GE(pagine.size(), 3);
    // The patterns match amounts with dotted thousands and a two-digit comma decimal.
    const QRegularExpression riga(QStringLiteral("Riga (\\S+) importo ([\\d.]+,\\d\\d)"));
    const QRegularExpression riportare(QStringLiteral("A riportare ([\\d.]+,\\d\\d)"));
    const QRegularExpression riporto(QStringLiteral("Riporto ([\\d.]+,\\d\\d)"));
    QStringList codici;
    double posti = 0;
    QString precedente;
    // The rows are summed page by page. Each footer must equal the sum of every row printed so
    // far, and each header after the first page must repeat the previous footer's text.
    for (int k = 0; k < pagine.size(); ++k) {
        auto it = riga.globalMatch(pagine[k]);
        while (it.hasNext()) {
            const auto m = it.next();
            codici << m.captured(1);
            posti += numero(m.captured(2));
        }
        const auto a = riportare.match(pagine[k]);
        ASSERT_TRUE(a.hasMatch()) << k;
        EXPECT_NEAR(numero(a.captured(1)), posti, 0.001) << "page " << k + 1;
        const auto r = riporto.match(pagine[k]);
        // Page 1 has no carried-forward line, because the template's print-if skips the header
        // there.
        if (k == 0) {
            EXPECT_FALSE(r.hasMatch());
        } else {
            ASSERT_TRUE(r.hasMatch()) << k;
            EXPECT_EQ(r.captured(1), precedente) << "page " << k + 1;
        }
        // The footer is kept as text, so the next header is compared with it character for
        // character.
        precedente = a.captured(1);
    }
    // Every row once: those 140 and the three of the fixture's group.
    EXPECT_EQ(codici.size(), 143);
    // No row is printed twice across a page break.
    EXPECT_EQ(QSet<QString>(codici.begin(), codici.end()).size(), codici.size());
    // The fixture's three prices, 1234.50, 22.75 and 3.10, are added on top of the 140.
    EXPECT_NEAR(posti, totale + 1234.5 + 22.75 + 3.1, 0.001);
}

namespace {

// The main window over the fixture's price list, with its price-list pages.
class StampeDigitate : public StampeListino {
protected:
    void SetUp() override
    {
        StampeListino::SetUp();
        // The window comes back active after each print dialog and opens the chosen archives again.
        ASSERT_TRUE(scriviFileMem(fileListinoMem(), QStringLiteral("L1"), listino));
        ASSERT_TRUE(scriviFileMem(fileProgettoMem(), QStringLiteral("P1"), progetto));
        window = std::make_unique<TQuotrixF>();
        // L1 is made the active price list before the price-list pages are taken from the window.
        archivi::setListinoAttivo("L1", listino);
        // The price-list pages sit on TabSheet11 and TabSheet10 of the window.
        g = gruppiPage(window->TabSheet11);
        e = elencoPrezziPage(window->TabSheet10);
        ASSERT_TRUE(g && e && StampaArchiviPage::instance());
    }
    void TearDown() override
    {
        // Tear-down reverses SetUp: the window goes before the base fixture tears down.
        window.reset();
        StampeListino::TearDown();
    }

    // Sends a Return press and then its release straight to the widget with "\r" as the text.
    // sendEvent delivers each event before it returns, so the key lands before the next typing.
    static void invio(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &release);
    }

    // Prints one document of the "Archivi di base" tab to a PDF; its pages' text.
    QStringList stampa(const Stampa& s)
    {
        StampaArchiviPage& p = *StampaArchiviPage::instance();
        // The file name carries the print's name, so each print in one test writes its own PDF.
        const QString pdf = dir.filePath(QString::fromLatin1(s.nome) + QStringLiteral("-digitato.pdf"));
        expectPdf(pdf);
        p.RadioGroup1->clickItem(s.documento);
        p.SpeedButton64->click();
        if (s.estensione >= 0)
            p.RadioGroup3->clickItem(s.estensione);
        if (s.descrizione >= 0)
            p.RadioGroup16->clickItem(s.descrizione);
        p.RadioGroup2->clickItem(1);
        p.SpeedButton65->click();
        // The caller gets the page texts, and joins them when a print may run over several pages.
        return pdfPages(pdf);
    }

    std::unique_ptr<TQuotrixF> window;
    GruppiPage* g = nullptr;
    ElencoPrezziPage* e = nullptr;
};

// A text as pdftotext gives it back: its words on the lines of the print.
QString parole(const QString& pagine)
{
    return pagine.simplified();
}

} // namespace

TEST_F(StampeDigitate, EachPriceListPrintShowsWhatTheUserTypedOnThePriceListPages)
{
    // A group and an item typed on the price-list pages, as the user types them.
    g->DBNavigator7->click(ui::nbInsert);
    listino::digita(g->DBEdit19, QStringLiteral("05.B"));
    listino::digita(g->DBEdit43, QStringLiteral("Opere in ferro"));
    listino::digita(g->DBMemo5, QStringLiteral("Lavorazioni in ferro e acciaio"));
    g->DBNavigator7->click(ui::nbPost);
    // The typed group must exist and be current before the item is inserted under it.
    ASSERT_TRUE(Datagen->Gruppi.locate(QStringLiteral("codgruppo"), db::Value(QStringLiteral("05.B"))));
    e->DBNavigator1->click(ui::nbInsert);
    e->DBEdit15->setFocus();
    // The cursor is set to 0 so the code is typed from the very start of the edit.
    e->DBEdit15->setCursorPosition(0);
    // The code is typed without separators, and the stored code must be 05.B01.002.003, as the
    // query below checks.
    listino::digita(e->DBEdit15, QStringLiteral("05b01002003"));
    listino::digita(e->DBMemo17, QStringLiteral("Ringhiera in ferro"));
    listino::digita(e->DBEdit16, QStringLiteral("kg"));
    listino::digita(e->DBEdit22, QStringLiteral("1234,75"));
    listino::digita(e->DBMemo18, QStringLiteral("Ringhiera in ferro lavorato a disegno semplice,"));
    // Return inside the memo starts the description's second line.
    invio(e->DBMemo18);
    listino::digita(e->DBMemo18, QStringLiteral("compresa la verniciatura antiruggine"));
    e->DBNavigator1->click(ui::nbPost);
    // The stored row has the code with separators, the unit upper-cased to KG and the price with a
    // point decimal.
    ASSERT_EQ(DataFixture::scalar(listino, "SELECT CODICE || '|' || DESABB1 || '|' || UNITA_MIS || '|' || PREZZO_APP "
                                           "FROM elenco WHERE GRUPPO = '05.B'"),
              QStringLiteral("05.B01.002.003|Ringhiera in ferro|KG|1234.75"));

    // In the sections print, the group's title comes out upper-cased.
    const QString gruppo = parole(stampa(kStampe[0]).join(QLatin1Char(' ')));
    for (const char* t : {"05.B", "OPERE IN FERRO", "Lavorazioni in ferro e acciaio"})
        EXPECT_TRUE(gruppo.contains(QString::fromUtf8(t))) << t << "\n" << gruppo.toStdString();
    // The whole price list, full and short, the latter also as the default of "Tutto il Listino".
    const QString completa = parole(stampa(kStampe[1]).join(QLatin1Char(' ')));
    for (const char* t : {"05.B - OPERE IN FERRO", "05.B01.002.003", "Ringhiera in ferro lavorato a disegno semplice,",
                          "compresa la verniciatura antiruggine", "KG", "1.234,75"})
        EXPECT_TRUE(completa.contains(QString::fromUtf8(t))) << t << "\n" << completa.toStdString();
    const QString ridotta = parole(stampa(kStampe[2]).join(QLatin1Char(' ')));
    for (const char* t : {"05.B - OPERE IN FERRO", "05.B01.002.003", "Ringhiera in ferro", "KG", "1.234,75",
                          "Scavo di sbancamento", "Totale articoli: 5"})
        EXPECT_TRUE(ridotta.contains(QString::fromUtf8(t))) << t << "\n" << ridotta.toStdString();
    // The short print leaves out the long description.
    EXPECT_FALSE(ridotta.contains(QStringLiteral("verniciatura")));
    StampaArchiviPage& p = *StampaArchiviPage::instance();
    // This is document 1 with extent 0 and RadioGroup16 cleared to no choice. The default must
    // then be the short print, where the short description and the unit stand side by side.
    const Stampa senzaScelta{"ListinoDefault", 1, 0, -1, {}, {}};
    p.RadioGroup16->setItemIndex(-1);
    const QString predefinita = parole(stampa(senzaScelta).join(QLatin1Char(' ')));
    EXPECT_TRUE(predefinita.contains(QStringLiteral("Ringhiera in ferro KG"))) << predefinita.toStdString();
    // The prints of the system database go on as before beside them.
    for (size_t k = 3; k < std::size(kStampe); ++k) {
        SCOPED_TRACE(kStampe[k].nome);
        const QString testo = stampa(kStampe[k]).join(QLatin1Char(' '));
        for (const char* t : kStampe[k].presenti)
            EXPECT_TRUE(testo.contains(QString::fromUtf8(t))) << t;
    }
}

TEST_F(StampeListino, TheLongestCodesAndTheWidestAmountsPrintWholeAtTheTemplatesSize)
{
    // A 20-character code and 9999999.99, the widest amount used, are put into both the price list
    // and the system database.
    const QString codice = QStringLiteral("TOS21_01.A04.001.001");
    DataFixture::exec(listino, QStringLiteral("INSERT INTO gruppi (codgruppo, titolo, tipo) VALUES ('TOS21_01.A04.001', 'Toscana', 'G');"
                                              "INSERT INTO elenco (CODICE, GRUPPO, UNITA_MIS, PREZZO_APP, DESABB1, ANNOTAZION) VALUES "
                                              "('%1', 'TOS21_01.A04.001', 'kg/mq', 9999999.99, 'Voce lunga', 'Voce dal codice lungo');")
                                  .arg(codice));
    DataFixture::exec(sistema, QStringLiteral("INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, unita_mis) VALUES "
                                              "('%1', 'MAT', 'MT', 'Prezzo lungo', 9999999.99, 'kg/mq');"
                                              "INSERT INTO gesana (codana, costo, prezzo_app, descrizio, spese_gen, percutili, unita_mis) VALUES "
                                              "('NP.01.A04.0001', 7999999.99, 9999999.99, 'Analisi lunga', 15, 10, 'kg/mq');"
                                              "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, costo, unita_mis) VALUES "
                                              "('NP.01.A04.0001', '%1', 'Riga lunga', 9999999.99, 99999.999, 9999999.99, 'kg/mq');")
                                  .arg(codice));
    ApriTabGen();
    DirSistema();
    ASSERT_TRUE(Datagen->Gruppi.locate(QStringLiteral("codgruppo"), db::Value(QStringLiteral("TOS21_01.A04.001"))));
    // The fixture's report component is loaded with each template in turn.
    report::Report& r = *stampe->frReport1;
    struct Caso {
        const char* file;
        std::vector<const char*> boxes; // that print the long values, none shrunk
    } casi[] = {{"ListinoCompleta.lrf", {"Codice", "Prezzo", "Unita"}},
                {"ListinoRidotta.lrf", {"Codice", "Prezzo", "Unita"}},
                {"gruppi.lrf", {"Codice"}},
                {"prezziele.lrf", {"Codice", "Prezzo", "Unita"}},
                {"analisi.lrf", {"Analisi", "PrezzoAnalisi", "Codice", "Prezzo", "Coeff", "Costo"}}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.file);
        r.loadFromFile(data.folder.file(QStringLiteral("Report/") + QString::fromLatin1(c.file)));
        const report::PreparedReport p = r.prepare();
        for (const char* box : c.boxes) {
            const report::ReportObject* obj = nullptr;
            // The named box is looked up among the data bands of the template's first page; if the
            // name appears more than once, the last match wins.
            for (const report::Band& b : r.templ().pages[0].bands)
                for (const report::ReportObject& o : b.objects)
                    if (o.name == QLatin1String(box) && b.isData())
                        obj = &o;
            ASSERT_TRUE(obj) << box;
            int seen = 0;
            // Every printed copy of the box must keep the template's font size, so it was not
            // shrunk, and must fit on one line.
            for (const report::PreparedPage& pg : p.pages)
                for (const report::PreparedItem& it : pg.items)
                    if (it.name == QLatin1String(box)) {
                        ++seen;
                        EXPECT_DOUBLE_EQ(it.font.size, obj->font.size) << box << " " << it.text.toStdString();
                        EXPECT_EQ(it.lines.size(), 1u) << box << " " << it.text.toStdString();
                    }
            // The box has to appear at least once, or the checks above prove nothing.
            EXPECT_GT(seen, 0) << box;
        }
        const QString pdf = dir.filePath(QString::fromLatin1(c.file) + QStringLiteral(".pdf"));
        // The prepared report is written straight to PDF, with no print dialog involved.
        report::writePdf(p, pdf);
        const QString testo = pdfPages(pdf).join(QLatin1Char(' '));
        // The sections print the group's code, the others the item's code and its amount.
        const bool sezioni = QLatin1String(c.file) == QLatin1String("gruppi.lrf");
        // In Italian format, 9999999.99 prints as 9.999.999,99.
        const QStringList attesi = sezioni ? QStringList{QStringLiteral("TOS21_01.A04.001")}
                                           : QStringList{codice, QStringLiteral("9.999.999,99")};
        for (const QString& t : attesi)
            EXPECT_TRUE(testo.contains(t)) << t.toStdString() << "\n" << testo.toStdString();
        RiapriTabelleProgetto();
    }
}

TEST_F(StampeListino, AThreeLineAnalysisDescriptionPushesItsCostLineDown)
{
    // Every analysis gets a three-line description, with the lines joined by char(10).
    DataFixture::exec(sistema, "UPDATE gesana SET descrizio = 'Calcestruzzo confezionato' || char(10) || "
                               "'per opere di fondazione armate' || char(10) || 'classe di resistenza C25/30';");
    DirSistema();
    report::Report& r = *stampe->frReport1;
    r.loadFromFile(data.folder.file(QStringLiteral("Report/analisi.lrf")));
    const report::PreparedReport p = r.prepare();
    const report::PreparedItem *descr = nullptr, *costo = nullptr, *riga = nullptr;
    for (const report::PreparedItem& it : p.pages[0].items) {
        if (it.name == QLatin1String("DescrizioneAnalisi"))
            descr = &it;
        if (it.name == QLatin1String("Maggiorazioni"))
            costo = &it;
        // riga keeps only the first Codice item on the page.
        if (it.name == QLatin1String("Codice") && !riga)
            riga = &it;
    }
    ASSERT_TRUE(descr && costo && riga);
    EXPECT_EQ(descr->lines.size(), 3u);
    // The boxes must not overlap: the cost line sits below the description and the first row below
    // the cost line, with 1e-6 allowed for rounding.
    EXPECT_GE(costo->rect.top(), descr->rect.bottom() - 1e-6);
    EXPECT_GE(riga->rect.top(), costo->rect.bottom() - 1e-6);
    const QString pdf = dir.filePath(QStringLiteral("analisi-lunga.pdf"));
    report::writePdf(p, pdf);
    const QString testo = pdfPages(pdf).value(0);
    const qsizetype ultima = testo.indexOf(QStringLiteral("classe di resistenza C25/30"));
    const qsizetype costi = testo.indexOf(QStringLiteral("Costo 100,00 - spese generali 15% - utili 10%"));
    ASSERT_GE(ultima, 0) << testo.toStdString();
    // In the PDF text too, the cost line must come after the last line of the description.
    EXPECT_GT(costi, ultima) << testo.toStdString();
}

// An excavation analysis whose lines are typed on the analysis page, printed with
// the others: under each analysis the amounts of its lines add up to the total
// printed under them, and to its cost.
TEST_F(StampeListino, TheLinesOfEachAnalysisAddUpToTheTotalPrintedUnderThem)
{
    DataFixture::exec(sistema,
                      "INSERT INTO riparti (rip, descrizione) VALUES ('01', 'Manodopera'), ('03', 'Noli e trasporti');"
                      "INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, unita_mis, clacod) VALUES "
                      "('01.03', '01', 'MD', 'Operaio comune edile', 31.88, 'h', 'MD.01.01.03'),"
                      "('01.01', '03', 'NT', 'Nolo di escavatore cingolato' || char(10) || 'da 20 t con operatore', 78.6, 'h',"
                      " 'NT.03.01.01'),"
                      "('02.01', '03', 'NT', 'Nolo di autocarro a quattro assi con autista', 66.25, 'h', 'NT.03.02.01');"
                      "INSERT INTO gesana (codana, costo, prezzo_app, descrizio, spese_gen, percutili, unita_mis, clacod, rip)"
                      " VALUES ('03.001', 0, 0, 'Scavo di sbancamento con escavatore' || char(10) ||"
                      " 'e trasporto a discarica entro 10 km', 15, 10, 'mc', 'PA.03.03.001', '03');");
    DirSistema();
    // The window is shown and made active, so the clicks and keys reach the page.
    QWidget finestra;
    auto* page = new AnalisiPage(&finestra);
    (new QVBoxLayout(&finestra))->addWidget(page);
    finestra.resize(1400, 800);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    QTest::mouseClick(page->BitBtn24, Qt::LeftButton);
    ASSERT_EQ(page->DBGrid6->cellText(0, 0), "03.001");
    // Selects the new analysis, whose lines are typed below.
    anatest::cliccaCella(page->DBGrid6, 0, 0);
    // Returns the first row whose cell in the given column equals the text, or -1 if there is
    // none.
    auto riga = [](ui::DBGrid* g, int colonna, const QString& testo) {
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            if (g->cellText(r, colonna) == testo)
                return r;
        return -1;
    };
    // Clicks the box, selects its whole text with End and then Shift+Home, and types over it.
    auto scrivi = [](QWidget* box, const QString& testo) {
        anatest::clicca(box);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(box, testo);
    };
    // 78,60 x 0,045 = 3,537; 66,25 x 0,06 = 3,975; 31,88 x 0,02 = 0,6376.
    for (auto [clacod, coeff] : {std::pair{"NT.03.01.01", "0,045"}, {"NT.03.02.01", "0,06"}, {"MD.01.01.03", "0,02"}}) {
        // The elementary price is found by its clacod in column 1 of DBGrid22.
        const int r = riga(page->DBGrid22, 1, QString::fromLatin1(clacod));
        ASSERT_GE(r, 0) << clacod;
        anatest::cliccaCella(page->DBGrid22, r, 1);
        anatest::cliccaPulsante(page->DBNavigator15, ui::nbInsert);
        // The coefficient goes into DBEdit192 and 1 into DBEdit193 before the line is posted.
        scrivi(page->DBEdit192, QString::fromLatin1(coeff));
        scrivi(page->DBEdit193, QStringLiteral("1"));
        anatest::cliccaPulsante(page->DBNavigator15, ui::nbPost);
    }
    // All three typed lines must be saved under 03.001.
    ASSERT_EQ(DataFixture::scalar(sistema, "SELECT count(*) FROM analisi WHERE codana = '03.001'"), "3");

    // The same stand-alone print page as in the first test prints document 4, the analyses, to the
    // printer.
    ui::PageControl pc(nullptr, QStringLiteral("PageControl6"));
    ui::TabSheet* sheet = pc.addSheet(QStringLiteral("TabSheet29"), QStringLiteral("Archivi di base"));
    auto* p = new StampaArchiviPage(sheet, sheet);
    const QString pdf = dir.filePath(QStringLiteral("analisi-somme.pdf"));
    expectPdf(pdf);
    p->RadioGroup1->clickItem(4);
    p->SpeedButton64->click();
    p->RadioGroup2->clickItem(1);
    p->SpeedButton65->click();
    const QString testo = pdfPages(pdf).join(QLatin1Char('\n'));

    // The new analysis totals 8,16 and the fixture's analysis 100,50, in print order.
    EXPECT_EQ(expectAnalisiCheTornano(testo), (QStringList{"8,16", "100,50"})) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Costo 8,16 - spese generali 15% - utili 10%"))) << testo.toStdString();
    // 8,16 x 1,15 x 1,10 = 10,3224.
    EXPECT_TRUE(parole(testo).contains(QStringLiteral("e trasporto a discarica entro 10 km")));
    EXPECT_TRUE(testo.contains(QStringLiteral("10,32")));
}

TEST_F(StampeListino, TheAnalysesPrintUnderEachHeadingWhatItNames)
{
    report::Report& r = *stampe->frReport1;
    r.loadFromFile(data.folder.file(QStringLiteral("Report/analisi.lrf")));
    const report::PreparedReport p = r.prepare();
    ASSERT_FALSE(p.pages.empty());
    // The columns of the heading, by their captions.
    std::map<QString, QRectF> colonne;
    // Each heading caption maps to its box; a caption printed twice keeps its last box.
    for (const report::PreparedItem& it : p.pages[0].items)
        if (it.band == report::BandType::PageHeader && it.name.startsWith(QLatin1String("Intestazione")))
            colonne[it.text] = it.rect;
    ASSERT_EQ(colonne.count(QStringLiteral("Quantità")), 1u);
    ASSERT_EQ(colonne.count(QStringLiteral("U.M.")), 1u);
    // A box counts as under a column when their horizontal spans overlap by more than 1 unit.
    auto sotto = [](const QRectF& colonna, const QRectF& r) {
        return std::min(colonna.right(), r.right()) - std::max(colonna.left(), r.left()) > 1;
    };
    // Under "Quantità" only the quantities of the lines, each the line's coefficient;
    // the unit of an analysis under "U.M.".
    QStringList quantita;
    int unita = 0;
    for (const report::PreparedPage& pg : p.pages)
        for (const report::PreparedItem& it : pg.items) {
            // Page headers, page footers and empty texts are skipped.
            if (it.band == report::BandType::PageHeader || it.band == report::BandType::PageFooter || it.text.isEmpty())
                continue;
            // The total and cost lines also sit under the quantity column, so they are left out of
            // this check.
            if (sotto(colonne[QStringLiteral("Quantità")], it.rect) && it.name != QLatin1String("TotaleAnalisi") &&
                it.name != QLatin1String("Maggiorazioni"))
                quantita << it.name + QLatin1Char('=') + it.text;
            if (it.name == QLatin1String("UnitaAnalisi")) {
                ++unita;
                EXPECT_TRUE(sotto(colonne[QStringLiteral("U.M.")], it.rect)) << it.text.toStdString();
            }
        }
    // Only the two coefficients of the fixture's lines may appear, in print order.
    EXPECT_EQ(quantita, (QStringList{"Coeff=3,000", "Coeff=3,500"}));
    EXPECT_EQ(unita, 1);
}

TEST_F(StampeListino, TheSpreadsheetGoesToTheChosenNameAndReplacesAFileOnlyWhenTheUserSaysSo)
{
    const QString a = dir.filePath(QStringLiteral("gruppi"));
    const QString b = dir.filePath(QStringLiteral("Gruppi.XLSX"));
    // Foglio sends gruppi.lrf to a spreadsheet, and each export consumes the save dialog queued
    // before it.
    auto esporta = [] { ui::runHandler([] { EseguiStampa(QStringLiteral("gruppi.lrf"), QStringLiteral("SezioniListino:L1"), UscitaStampa::Foglio); }); };
    auto contenuto = [](const QString& f) {
        QFile in(f);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    dialogs->expectSaveFile(a);
    esporta();
    // A name given without an extension gets .xlsx added. The result is a zip file, which starts
    // with "PK".
    EXPECT_TRUE(contenuto(a + QStringLiteral(".xlsx")).startsWith("PK"));
    dialogs->expectSaveFile(b);
    esporta();
    EXPECT_TRUE(contenuto(b).startsWith("PK"));
    // A name that already ends in .XLSX is kept as given, with no second extension.
    EXPECT_FALSE(QFile::exists(b + QStringLiteral(".xlsx")));
    // An existing file: asked about the file that will be written, once the report is ready.
    {
        // An existing file at that name, holding text that is not a zip.
        QFile old(b);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("precedente");
    }
    dialogs->expectSaveFile(b);
    // Answering No leaves the old content in place.
    dialogs->expectConfirmation(QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(b), ui::No);
    esporta();
    EXPECT_EQ(contenuto(b), QByteArray("precedente"));
    dialogs->expectSaveFile(b);
    dialogs->expectConfirmation(QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(b), ui::Yes);
    esporta();
    EXPECT_TRUE(contenuto(b).startsWith("PK"));
    // A cancelled dialog writes nothing.
    dialogs->expectSaveFile(QString());
    esporta();
    EXPECT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    // Five exports must leave exactly the two named spreadsheet files.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.XLSX")}, QDir::Files).size(), 2);
}
