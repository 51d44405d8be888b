// The spreadsheet export read back by independent readers: Debian's
// python3-openpyxl for the cells, LibreOffice for a conversion to CSV.

#include "report_fixture.h"

#include "platform/report/export_filter.h"
#include "reports/xlsx_lettura.h"
#include "support/italian_environment.h"
#include "support/python_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace report;

namespace {

// Every cell of the first sheet as [row, column, kind, value, number format],
// the column widths and the sheet's name, through openpyxl.
QJsonObject readBack(const QString& xlsx)
{
    // Empty cells are skipped, so an absent entry means an empty cell. Row and column are
    // openpyxl's 1-based numbers, and index 5 tells whether the font is bold. Dates are turned
    // into yyyy-mm-dd strings so they compare as text, and max_row and max_column give the sheet's
    // extent.
    static const char* script = R"(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = []
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        v = c.value
        if isinstance(v, datetime.datetime):
            kind, v = 'date', v.strftime('%Y-%m-%d')
        elif isinstance(v, (int, float)):
            kind = 'number'
        else:
            kind = 'text'
        cells.append([c.row, c.column, kind, v, c.number_format, bool(c.font.b)])
widths = {k: ws.column_dimensions[k].width for k in ws.column_dimensions}
print(json.dumps({'title': ws.title, 'cells': cells, 'widths': widths, 'rows': ws.max_row, 'columns': ws.max_column}))
)";
    // The tests treat an "error" key in the result as a failure of the reader and print it.
    return pythonJson(script, xlsx);
}

// A linear search over every cell that returns an empty array when nothing is at that row and
// column, which is how the tests check that a cell stayed empty.
QJsonArray cell(const QJsonObject& sheet, int row, int column)
{
    for (const QJsonValue& c : sheet[QStringLiteral("cells")].toArray())
        if (c.toArray()[0].toInt() == row && c.toArray()[1].toInt() == column)
            return c.toArray();
    return {};
}

// A price list of two groups, the second with an item whose description goes
// on over the page, a page header and footer, repeated group headers.
struct Esportazione : ReportFixture {
    // The sum of every price added. The 60 items at i × 10.25 give 10.25 × 1830 = 18,757.5; adding
    // 99.5 and 0.5 makes 18,857.5.
    double totale = 0;
    // The number of items, 62, which must match the codes found in column 1.
    int voci = 0;
    // The 70 lines of the long description, kept to compare with its cell.
    QStringList lunga;

    Esportazione()
    {
        m.gruppo(QStringLiteral("01"), QStringLiteral("Scavi"));
        m.gruppo(QStringLiteral("02"), QStringLiteral("Murature"));
        for (int i = 1; i <= 60; ++i) {
            const double prezzo = i * 10.25;
            // Codes run from 01.A09.B02.001 to 01.A09.B02.060, zero-padded to three digits so that
            // text order matches number order.
            m.articolo(QStringLiteral("01.A09.B02.%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("01"), prezzo,
                       QStringLiteral("Scavo numero %1").arg(i));
            totale += prezzo;
            ++voci;
        }
        for (int i = 1; i <= 70; ++i)
            lunga << QStringLiteral("riga %1 della muratura").arg(i);
        // Seventy newline-joined lines in a stretching box make this item run over the page, and
        // the export must join them back into one cell.
        m.articolo(QStringLiteral("02.A01.001"), QStringLiteral("02"), 99.5, lunga.join(QLatin1Char('\n')));
        // QString() leaves DESCR unset, for the empty-cell check below.
        m.articolo(QStringLiteral("02.A01.002"), QStringLiteral("02"), 0.5, QString());
        totale += 100;
        voci += 2;
        // edit acts on the current row, the one last posted, 02.A01.002; the test expects the date
        // on that row.
        m.Articoli.edit();
        m.Articoli.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2024, 3, 31));
        m.Articoli.post();
        // Sorting puts group 01's codes before group 02's, so each group header is printed once.
        m.Articoli.setSort(QStringLiteral("CODICE"));
        load(QStringLiteral(R"(<report><page margin-left="10" margin-top="10" margin-right="10" margin-bottom="10">
  <band type="pageheader" height="12">
    <text name="titolo" x="0" y="0" width="100" height="5" bold="1">Elenco prezzi</text>
    <text name="h1" x="0" y="6" width="30" height="5">Codice</text>
    <text name="h2" x="30" y="6" width="80" height="5">Descrizione</text>
    <text name="h3" x="110" y="6" width="30" height="5">Data</text>
    <text name="h4" x="140" y="6" width="40" height="5" align="right">Prezzo</text>
  </band>
  <band type="groupheader" name="G" height="6" repeat="1" condition="[frArticoli.&quot;GRUPPO&quot;]">
    <text name="g" x="0" y="0" width="100" height="5" bold="1">Gruppo [frArticoli."GRUPPO"]</text>
  </band>
  <band type="masterdata" dataset="frArticoli" height="6">
    <text name="c" x="0" y="0" width="30" height="5">[frArticoli."CODICE"]</text>
    <text name="d" x="30" y="0" width="80" height="5" stretch="1">[frArticoli."DESCR"]</text>
    <text name="t" x="110" y="0" width="30" height="5">[frArticoli."DATA"]</text>
    <text name="p" x="140" y="0" width="40" height="5" align="right" format="#,##0.00">[frArticoli."PREZZO"]</text>
  </band>
  <band type="summary" height="6">
    <text name="s" x="0" y="0" width="100" height="5">Totale</text>
    <text name="st" x="140" y="0" width="40" height="5" align="right" format="#,##0.00">[SUM([frArticoli."PREZZO"])]</text>
  </band>
  <band type="pagefooter" height="6">
    <text name="pf" x="0" y="0" width="100" height="5">Pagina [PAGE#] di [TOTALPAGES]</text>
  </band>
</page></report>)"));
        // Characters a sheet name cannot hold are replaced, so "ElencoPrezzi: [prova]" becomes
        // "ElencoPrezzi_ _prova_" in the workbook.
        r.setTitle(QStringLiteral("ElencoPrezzi: [prova]"));
    }
};

} // namespace

TEST(XlsxExport, WritesNumbersDatesAndTextsByColumnWithOneHeaderNoFooterAndSplitTextsJoined)
{
    Esportazione f;
    // prepare lays out the pages; the export works on the prepared report, not on the template.
    const PreparedReport p = f.r.prepare();
    // At least three pages, so page headers and footers repeat and must still be written once or
    // not at all.
    ASSERT_GE(p.pageCount(), 3);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("elenco.xlsx"));
    XlsxExport().exportReport(p, xlsx);
    const QJsonObject sheet = readBack(xlsx);
    ASSERT_FALSE(sheet.contains(QStringLiteral("error"))) << sheet[QStringLiteral("error")].toString().toStdString();
    EXPECT_EQ(sheet[QStringLiteral("title")].toString(), QStringLiteral("ElencoPrezzi_ _prova_"));
    // The headers once, the footers never, each group heading once.
    EXPECT_EQ(cell(sheet, 1, 1)[3].toString(), QStringLiteral("Elenco prezzi"));
    // Index 5 is the bold flag, set by bold="1" on the title text.
    EXPECT_TRUE(cell(sheet, 1, 1)[5].toBool());
    EXPECT_EQ(cell(sheet, 2, 1)[3].toString(), QStringLiteral("Codice"));
    // Columns follow the x positions of the header texts: 0, 30, 110 and 140 mm map to columns 1
    // to 4.
    EXPECT_EQ(cell(sheet, 2, 4)[3].toString(), QStringLiteral("Prezzo"));
    int codici = 0, intestazioni = 0, gruppi = 0;
    double prezzi = 0;
    for (const QJsonValue& v : sheet[QStringLiteral("cells")].toArray()) {
        const QJsonArray c = v.toArray();
        const QString text = c[3].toString();
        EXPECT_FALSE(text.startsWith(QStringLiteral("Pagina"))) << text.toStdString();
        intestazioni += text == QLatin1String("Codice");
        gruppi += text.startsWith(QStringLiteral("Gruppo"));
        // A code is a column-1 text starting with 01. or 02., and its row holds the price.
        if (c[1].toInt() == 1 && (text.startsWith(QStringLiteral("01.")) || text.startsWith(QStringLiteral("02.")))) {
            ++codici;
            // The price of the row in the fourth column, a number with its format.
            const QJsonArray prezzo = cell(sheet, c[0].toInt(), 4);
            ASSERT_EQ(prezzo[2].toString(), QStringLiteral("number")) << text.toStdString();
            EXPECT_EQ(prezzo[4].toString(), QStringLiteral("#,##0.00"));
            prezzi += prezzo[3].toDouble();
        }
    }
    EXPECT_EQ(intestazioni, 1);
    EXPECT_EQ(gruppi, 2);
    // 62 codes, with prices summing to 18,857.5, show that no row was lost or doubled across page
    // breaks.
    EXPECT_EQ(codici, f.voci);
    EXPECT_NEAR(prezzi, f.totale, 1e-9);
    // The long description in one cell beside its code, whole; the date a date.
    for (const QJsonValue& v : sheet[QStringLiteral("cells")].toArray()) {
        const QJsonArray c = v.toArray();
        if (c[3].toString() == QLatin1String("02.A01.001")) {
            // The description printed over more than one page must come back as one cell, newlines
            // included.
            EXPECT_EQ(cell(sheet, c[0].toInt(), 2)[3].toString(), f.lunga.join(QLatin1Char('\n')));
        }
        if (c[3].toString() == QLatin1String("02.A01.002")) {
            const QJsonArray data = cell(sheet, c[0].toInt(), 3);
            EXPECT_EQ(data[2].toString(), QStringLiteral("date"));
            EXPECT_EQ(data[3].toString(), QStringLiteral("2024-03-31"));
            // The date keeps a day-first number format and is read as a date, not as text.
            EXPECT_EQ(data[4].toString(), QStringLiteral("dd/mm/yyyy"));
            // An empty description keeps its cell empty: the price stays in its column.
            EXPECT_TRUE(cell(sheet, c[0].toInt(), 2).isEmpty());
            EXPECT_DOUBLE_EQ(cell(sheet, c[0].toInt(), 4)[3].toDouble(), 0.5);
        }
        if (c[3].toString() == QLatin1String("Totale")) {
            // The summary's SUM lands in the price column as the number totale.
            EXPECT_NEAR(cell(sheet, c[0].toInt(), 4)[3].toDouble(), f.totale, 1e-9);
        }
    }
    // Widths follow the columns of the print: the description wider than the code.
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    // Description boxes are 80 mm wide against 30 mm for codes, so column B must be more than
    // twice as wide as A.
    EXPECT_GT(widths[QStringLiteral("B")].toDouble(), widths[QStringLiteral("A")].toDouble() * 2);
    // Exactly four columns: page footers add none.
    EXPECT_EQ(sheet[QStringLiteral("columns")].toInt(), 4);
}

TEST(XlsxExport, ReplacesAFileOnlyWithACompleteOneAndCutsNothingButAnOverlongCell)
{
    Esportazione f;
    QTemporaryDir dir;
    PreparedReport p = f.r.prepare();
    // A text longer than a cell can hold is cut to what it holds; all else is written.
    PreparedItem lungo = p.pages[0].items.front();
    lungo.text = QString(40000, QLatin1Char('x'));
    lungo.value = Value::fromText(lungo.text);
    // Moved 200 mm down so it does not share a row with the item it was copied from.
    lungo.rect.translate(0, 200);
    p.pages[0].items.push_back(lungo);
    const QString xlsx = dir.filePath(QStringLiteral("elenco.xlsx"));
    {
        // A file already at the target, which the export must replace with the whole workbook.
        QFile old(xlsx);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("precedente");
    }
    XlsxExport().exportReport(p, xlsx);
    // openpyxl reads the file back without error, so the old content is gone and the overlong cell
    // did not spoil the file.
    const QJsonObject sheet = readBack(xlsx);
    ASSERT_FALSE(sheet.contains(QStringLiteral("error"))) << sheet[QStringLiteral("error")].toString().toStdString();
    // A file that cannot be put in place: the error names it, nothing is left behind.
    const QString occupato = dir.filePath(QStringLiteral("cartella.xlsx"));
    // A directory with the target's name leaves no way to put the file in place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella.xlsx")));
    try {
        XlsxExport().exportReport(p, occupato);
        ADD_FAILURE() << "no error";
    } catch (const qx::Error& e) {
        // The message must name the path that could not be written.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(occupato)) << e.what();
    }
    // A missing parent directory fails too.
    EXPECT_THROW(XlsxExport().exportReport(p, dir.filePath(QStringLiteral("manca/elenco.xlsx"))), qx::Error);
    // Hidden files are listed as well: neither failed export may leave a temporary file beside the
    // finished one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("elenco.xlsx")});
}

// A sheet's name holds 31 characters: a longer title keeps its last word whole.
TEST(XlsxExport, ALongTitleKeepsItsLastWordWholeInTheSheetsName)
{
    // The limit is 31 characters. PALESTRA-COMUNALE-25 has 20, leaving 10 before it after the
    // space, so BrogliaccioMisure is cut to Brogliacci. CODICE-DI-TRENTUNO-CARATTERI-XY fills all
    // 31 by itself, so nothing comes before it, and a last word of 32 characters is itself cut to
    // fit.
    const struct {
        const char* titolo;
        const char* foglio;
    } casi[] = {
        {"ComputoMetricoEstimativo SCUOLA-RODARI-2024", "Computo SCUOLA-RODARI-2024"},
        {"Elenco prezzi del progetto SCUOLA-RODARI-2024", "Elenco SCUOLA-RODARI-2024"},
        {"BrogliaccioMisure PALESTRA-COMUNALE-25", "Brogliacci PALESTRA-COMUNALE-25"},
        {"ComputoMetricoEstimativo CODICE-DI-VENTISETTE-CARATT", "CODICE-DI-VENTISETTE-CARATT"},
        {"ComputoMetricoEstimativo CODICE-DI-TRENTUNO-CARATTERI-XY", "CODICE-DI-TRENTUNO-CARATTERI-XY"},
        {"Computo ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "Computo ABCDEFGHIJKLMNOPQRSTUVW"},
        {"UnTitoloSenzaSpaziDiPiuDiTrentunoCaratteri", "UnTitoloSenzaSpaziDiPiuDiTrentu"},
    };
    Esportazione f;
    QTemporaryDir dir;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.titolo);
        // The report is prepared afresh each time and its title replaced, so the sheet name comes
        // from the prepared report's title, not from setTitle.
        PreparedReport p = f.r.prepare();
        p.title = QString::fromLatin1(c.titolo);
        // The same path each time: every export replaces the previous file.
        const QString xlsx = dir.filePath(QStringLiteral("foglio.xlsx"));
        XlsxExport().exportReport(p, xlsx);
        const QJsonObject sheet = readBack(xlsx);
        ASSERT_FALSE(sheet.contains(QStringLiteral("error"))) << sheet[QStringLiteral("error")].toString().toStdString();
        EXPECT_EQ(sheet[QStringLiteral("title")].toString(), QString::fromLatin1(c.foglio));
    }
}

TEST(XlsxExport, OpensInLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The test fails rather than skips when soffice is not on the path.
    ASSERT_FALSE(soffice.isEmpty()) << "libreoffice-calc-nogui is missing (scripts/install-deps)";
    Esportazione f;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("elenco.xlsx"));
    XlsxExport().exportReport(f.r.prepare(), xlsx);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // A user profile inside the temporary directory keeps the conversion away from any existing
    // profile, and it is removed along with dir.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profilo")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                      QStringLiteral("--outdir"), dir.path(), xlsx});
    // Waits up to 180,000 ms, three minutes.
    ASSERT_TRUE(p.waitForFinished(180000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The conversion names its output after the input, elenco.csv, in the --outdir directory.
    QFile csv(dir.filePath(QStringLiteral("elenco.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p.readAllStandardOutput().toStdString();
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("01.A09.B02.001"))) << text.left(500).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("02.A01.002")));
}

TEST(XlsxExport, KeepsTheFirstPagesHeaderOnlyAlsoWhenTheTitleHeadsTheColumnsOfTheFirstPage)
{
    // A plain fixture without Esportazione's data: 80 items of one group, priced 1 to 80.
    ReportFixture f;
    f.m.gruppo(QStringLiteral("01"), QStringLiteral("Scavi"));
    for (int i = 1; i <= 80; ++i)
        f.m.articolo(QStringLiteral("01.A09.B02.%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("01"), i);
    // The title band and the page header, which is skipped on page 1, both print Codice. The first
    // page heads the column from the title, and later pages from the header.
    f.load(QStringLiteral(R"(<report><page margin-left="10" margin-top="10" margin-right="10" margin-bottom="10">
  <band type="title" height="6"><text name="h" x="0" y="0" width="30" height="5">Codice</text></band>
  <band type="pageheader" height="6" first-page="0">
    <text name="h" x="0" y="0" width="30" height="5">Codice</text>
    <text name="rip" x="100" y="0" width="40" height="5">Riporto [PAGE#]</text>
  </band>
  <band type="masterdata" dataset="frArticoli" height="6">
    <text name="c" x="0" y="0" width="30" height="5">[frArticoli."CODICE"]</text>
  </band>
</page></report>)"));
    const PreparedReport p = f.r.prepare();
    ASSERT_GE(p.pageCount(), 2);
    TableOptions o;
    // With pageHeadersOnce set, the heading is expected only once, and page-header texts such as
    // Riporto not at all.
    o.pageHeadersOnce = true;
    QStringList column;
    // Every cell text of every row in order, collected to count headings.
    for (const TableRow& row : tableOf(p, o).rows)
        for (const TableCell& c : row.cells)
            column << c.text;
    EXPECT_EQ(std::count(column.begin(), column.end(), QStringLiteral("Codice")), 1) << column.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column.first(), QStringLiteral("Codice"));
    // Riporto is printed only in page headers, so none of it may reach the table.
    EXPECT_FALSE(column.join(QLatin1Char('|')).contains(QStringLiteral("Riporto"))) << column.join('|').toStdString();
    // 81 texts: one Codice and the 80 codes.
    EXPECT_EQ(column.size(), 81);
}

TEST(XlsxExport, WritesEveryNumberInTheUsersLocaleAsTheReadersTakeIt)
{
    // The users' C locale writes "1234,5" where a spreadsheet wants "1234.5".
    ASSERT_EQ(testenv::useItalianLocale(), "");
    // The guard restores the C locale on every way out of the test, failed assertions included.
    const auto back = qScopeGuard([] { testenv::useCLocale(); });
    Esportazione f;
    // 733.28 has a fractional part, so a locale that writes a decimal comma would change how it is
    // written.
    f.m.articolo(QStringLiteral("03.A01.001"), QStringLiteral("03"), 733.28);
    f.totale += 733.28;
    ++f.voci;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("elenco.xlsx"));
    XlsxExport().exportReport(f.r.prepare(), xlsx);

    const QJsonObject sheet = readBack(xlsx);
    ASSERT_FALSE(sheet.contains(QStringLiteral("error"))) << sheet[QStringLiteral("error")].toString().toStdString();
    double prezzi = 0;
    int codici = 0;
    for (const QJsonValue& v : sheet[QStringLiteral("cells")].toArray()) {
        const QJsonArray c = v.toArray();
        // Rows 1 and 2 hold the headings, so the numbers in column 4 below them are the prices and
        // the total.
        if (c[1].toInt() == 4 && c[2].toString() == QLatin1String("number") && c[0].toInt() > 2) {
            prezzi += c[3].toDouble();
            ++codici;
        }
    }
    // Every price and the total under them.
    EXPECT_EQ(codici, f.voci + 1);
    // The total repeats the sum: the prices come to 18,857.5 + 733.28 = 19,590.78, so the cells
    // add up to 39,181.56.
    EXPECT_NEAR(prezzi, 2 * f.totale, 1e-9);
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    EXPECT_GT(widths[QStringLiteral("B")].toDouble(), widths[QStringLiteral("A")].toDouble() * 2);
    // Column A's width must read back with a fractional part, so its decimals came through under
    // the Italian locale.
    EXPECT_NE(widths[QStringLiteral("A")].toDouble(), std::floor(widths[QStringLiteral("A")].toDouble()));

    // LibreOffice reads the same numbers.
    const QJsonObject lo = stampetest::leggiXlsxConLibreOffice(xlsx, dir.path());
    ASSERT_FALSE(lo.contains(QStringLiteral("error"))) << lo[QStringLiteral("error")].toString().toStdString();
    bool trovato = false;
    double totale = 0;
    for (const QJsonValue& r : lo[QStringLiteral("rows")].toArray()) {
        const QJsonArray row = r.toArray();
        // The first cell of each row is the code or label, and the last is the price.
        const QString primo = row.isEmpty() ? QString() : row[0].toObject()[QStringLiteral("value")].toString();
        const QJsonObject ultimo = row.isEmpty() ? QJsonObject() : row.last().toObject();
        if (primo == QLatin1String("03.A01.001")) {
            trovato = true;
            EXPECT_EQ(ultimo[QStringLiteral("kind")].toString(), QStringLiteral("number"));
            EXPECT_DOUBLE_EQ(ultimo[QStringLiteral("value")].toDouble(), 733.28);
        }
        if (primo == QLatin1String("Totale"))
            totale = ultimo[QStringLiteral("value")].toDouble();
    }
    EXPECT_TRUE(trovato);
    // The total read by LibreOffice includes the 733.28 added above.
    EXPECT_NEAR(totale, f.totale, 1e-9);
}
