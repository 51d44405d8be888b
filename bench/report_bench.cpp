// The report engine on a bill of quantities: classes, items with long
// descriptions and their measurements, class totals, carried sums on every
// page, the total in words. Measures (median of the runs):
//  - preparing and rendering to PDF a report of about 500 pages (goal < 3 s);
//  - exporting to xlsx a report of about 50,000 spreadsheet rows (goal < 2 s).

#include "bench/cronometro.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_table.h"
#include "platform/report/export_filter.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/report_variables.h"
#include "platform/report/template_xml.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each measure runs five times and prints medians, so a single slow run does not decide the
// figure.
constexpr int kRuns = 5;

// Builds the bill of quantities in memory: one Lotti row per class, vociPerClasse Totarti rows per
// class and misurePerVoce Misure rows per item, plus the DataSources the report binds. Misure gets
// DTotarti as master on ripcod, the key both tables carry.
class Computo : public db::DataModule {
public:
    Computo(int classi, int vociPerClasse, int misurePerVoce)
        : db::DataModule(QStringLiteral("TComputo"), QStringLiteral("Computo"))
    {
        Lotti.addColumn(QStringLiteral("num"), db::FieldType::String);
        Lotti.addColumn(QStringLiteral("descri"), db::FieldType::String);
        // Columns are declared for all three tables before any of them opens, and rows are
        // appended only after the open calls.
        for (const char* c : {"ripcod", "codice", "riparto", "annotazion", "unita_mis"})
            Totarti.addColumn(QString::fromLatin1(c), db::FieldType::String);
        for (const char* c : {"quan_tot_i", "prezzo_app", "tot_arti_i"})
            Totarti.addColumn(QString::fromLatin1(c), db::FieldType::Float);
        for (const char* c : {"ripcod", "descrizio"})
            Misure.addColumn(QString::fromLatin1(c), db::FieldType::String);
        Misure.addColumn(QStringLiteral("n_mis"), db::FieldType::Integer);
        for (const char* c : {"parti", "lung", "larg", "alt", "prodotto"})
            Misure.addColumn(QString::fromLatin1(c), db::FieldType::Float);
        Lotti.open();
        Totarti.open();
        Misure.open();
        for (int c = 0; c < classi; ++c) {
            // A letter and a cycle number name each class: classes 0 to 25 are A1 to Z1, class 26
            // is A2 and class 39 N2, so the 40 classes of the xlsx measure stay distinct.
            const QString classe = QString(QChar('A' + c % 26)) + QString::number(c / 26 + 1);
            Lotti.append();
            Lotti.fieldByName(QStringLiteral("num")).setAsString(classe);
            Lotti.fieldByName(QStringLiteral("descri")).setAsString(QStringLiteral("Opere della classe %1").arg(classe));
            Lotti.post();
            for (int v = 0; v < vociPerClasse; ++v) {
                // Class 3, item 7 gives "01.A03.B02.007.a", and ripcod puts the class name in
                // front: "D1" followed by that code.
                const QString codice = QStringLiteral("01.A%1.B02.%2.a").arg(c % 100, 2, 10, QLatin1Char('0')).arg(v, 3, 10, QLatin1Char('0'));
                const QString ripcod = classe + codice;
                double quantita = 0;
                for (int m = 0; m < misurePerVoce; ++m) {
                    // A height of -0.5 on every fourth measurement (m % 4 == 3) makes it a
                    // deduction. The factors depend only on m, so with eight measurements every
                    // item's products are 0.9, 3.36, 8.1, -3.3, 10.92, 21.6, 9.18 and -11.4, and
                    // its quantity is 39.36.
                    const double parti = 1 + m % 3, lung = 2.5 + m, larg = 1.2, alt = m % 4 == 3 ? -0.5 : 0.3 + m * 0.1;
                    const double prodotto = parti * lung * larg * alt;
                    quantita += prodotto;
                    Misure.append();
                    Misure.fieldByName(QStringLiteral("ripcod")).setAsString(ripcod);
                    Misure.fieldByName(QStringLiteral("n_mis")).setAsInteger(m + 1);
                    Misure.fieldByName(QStringLiteral("descrizio")).setAsString(
                        m % 4 == 3 ? QStringLiteral("a dedurre vani porta") : QStringLiteral("piano %1, muratura perimetrale").arg(m));
                    for (const auto& [col, val] : {std::pair{"parti", parti}, std::pair{"lung", lung}, std::pair{"larg", larg},
                                                   std::pair{"alt", alt}, std::pair{"prodotto", prodotto}})
                        Misure.fieldByName(QString::fromLatin1(col)).setAsFloat(val);
                    Misure.post();
                    ++misure;
                }
                // The price depends on item and class: class 2, item 5 costs 19.35, so with eight
                // measurements its amount is 39.36 × 19.35 = 761.616, stored unrounded.
                const double prezzo = 12.35 + v + c;
                Totarti.append();
                Totarti.fieldByName(QStringLiteral("ripcod")).setAsString(ripcod);
                Totarti.fieldByName(QStringLiteral("codice")).setAsString(codice);
                Totarti.fieldByName(QStringLiteral("riparto")).setAsString(classe);
                QString d = QStringLiteral("Muratura in blocchi di laterizio forato dello spessore di cm 30, eseguita con malta "
                                           "bastarda, compresi i ponteggi e ogni altro onere");
                // Items with v % 3 == 1 get a second line, so item heights differ along the list.
                if (v % 3 == 1)
                    d += QStringLiteral("\nper altezze fino a 4 m dal piano di appoggio, misurata vuoto per pieno");
                Totarti.fieldByName(QStringLiteral("annotazion")).setAsString(d);
                Totarti.fieldByName(QStringLiteral("unita_mis")).setAsString(QStringLiteral("mc"));
                Totarti.fieldByName(QStringLiteral("quan_tot_i")).setAsFloat(quantita);
                Totarti.fieldByName(QStringLiteral("prezzo_app")).setAsFloat(prezzo);
                Totarti.fieldByName(QStringLiteral("tot_arti_i")).setAsFloat(quantita * prezzo);
                Totarti.post();
            }
        }
        // Sorting by ripcod keeps each class's items together, since every class name is two
        // characters long and starts ripcod. The order follows the name, so with 40 classes A1 is
        // followed by A2 before B1.
        Totarti.setSort(QStringLiteral("ripcod"));
        Misure.setSort(QStringLiteral("n_mis"));
        Misure.setMasterLink(&DTotarti, QStringLiteral("ripcod"), QStringLiteral("ripcod"));
    }
    // Counts the Misure rows appended, for the printed summary; as a member it is zeroed before
    // the constructor body increments it.
    int misure = 0;
    // The tables are members built before the constructor body runs, so they exist when it fills
    // them; each DataSource is declared after the table it wraps.
    db::MemTable Lotti{this, QStringLiteral("Lotti")};
    db::MemTable Totarti{this, QStringLiteral("Totarti")};
    db::MemTable Misure{this, QStringLiteral("Misure")};
    db::DataSource DLotti{this, QStringLiteral("DLotti"), &Lotti};
    db::DataSource DTotarti{this, QStringLiteral("DTotarti"), &Totarti};
    db::DataSource DMisure{this, QStringLiteral("DMisure"), &Misure};
};

// A bill of quantities laid out as the program's: the class heading repeated on
// every page, each item kept with its measurements, "Riporto" and "A riportare".
const char* kTemplate = R"(<report title="Computo metrico estimativo">
<page paper="A4" margin-left="15" margin-top="12" margin-right="12" margin-bottom="12">
  <band type="pageheader" height="16">
    <text name="Titolo" x="0" y="0" width="120" height="6" bold="1" size="11">Computo metrico estimativo</text>
    <text name="Pagina" x="120" y="0" width="63" height="5" align="right" size="8">Pagina [PAGE#] di [TOTALPAGES]</text>
    <text name="Riporto" x="100" y="8" width="83" height="5" align="right" size="8" print-if="[PAGE#] &gt; 1">Riporto [FORMATFLOAT('#,##0.00', RUNSUM([frDBDTotarti."tot_arti_i"], 'Sommano'))]</text>
  </band>
  <band type="groupheader" name="Classe" height="8" repeat="1" condition="[frDBDTotarti.&quot;riparto&quot;]">
    <text name="Classe" x="0" y="1" width="183" height="6" bold="1" fill="#eeeeee">[frDBDTotarti."riparto"] - [LOOKUP('frDBDLotti', 'num', [frDBDTotarti."riparto"], 'descri')]</text>
  </band>
  <band type="masterdata" name="Voce" dataset="frDBDTotarti" height="6" keep-together="1">
    <text name="Numero" x="0" y="0" width="10" height="5" size="8">[LINE('Classe')]</text>
    <text name="Codice" x="10" y="0" width="33" height="5" size="8" bold="1">[frDBDTotarti."codice"]</text>
    <text name="Descrizione" x="43" y="0" width="140" height="5" size="8" stretch="1">[frDBDTotarti."annotazion"]</text>
  </band>
  <band type="detaildata" name="Misura" dataset="frDBDMisure" height="4.5">
    <text name="DesMisura" x="43" y="0" width="56" height="4.5" size="7.5">[frDBDMisure."descrizio"]</text>
    <text name="Parti" x="99" y="0" width="12" height="4.5" size="7.5" align="right" format="#,##0.00">[frDBDMisure."parti"]</text>
    <text name="Lung" x="111" y="0" width="14" height="4.5" size="7.5" align="right" format="#,##0.00">[frDBDMisure."lung"]</text>
    <text name="Larg" x="125" y="0" width="14" height="4.5" size="7.5" align="right" format="#,##0.00">[frDBDMisure."larg"]</text>
    <text name="Alt" x="139" y="0" width="14" height="4.5" size="7.5" align="right" format="#,##0.00">[frDBDMisure."alt"]</text>
    <text name="Prodotto" x="153" y="0" width="30" height="4.5" size="7.5" align="right" format="#,##0.00">[frDBDMisure."prodotto"]</text>
  </band>
  <band type="detailfooter" name="Sommano" height="6">
    <text name="SommanoUm" x="43" y="0.5" width="40" height="5" size="8" bold="1">Sommano [frDBDTotarti."unita_mis"]</text>
    <text name="Quantita" x="83" y="0.5" width="30" height="5" size="8" align="right" format="#,##0.00">[frDBDTotarti."quan_tot_i"]</text>
    <text name="Prezzo" x="113" y="0.5" width="30" height="5" size="8" align="right" format="#,##0.00">[frDBDTotarti."prezzo_app"]</text>
    <text name="Importo" x="143" y="0.5" width="40" height="5" size="8" align="right" bold="1" format="#,##0.00">[frDBDTotarti."tot_arti_i"]</text>
  </band>
  <band type="groupfooter" name="Classe" height="8">
    <text name="TotClasse" x="0" y="1" width="183" height="6" bold="1" align="right" frame="t">Totale classe [frDBDTotarti."riparto"]: [FORMATFLOAT('#,##0.00', SUM([frDBDTotarti."tot_arti_i"], 'Sommano'))]</text>
  </band>
  <band type="summary" height="16">
    <text name="Totale" x="0" y="2" width="183" height="6" bold="1" align="right">Totale lavori: [FORMATFLOAT('#,##0.00', SUM([frDBDTotarti."tot_arti_i"], 'Sommano'))]</text>
  </band>
  <band type="pagefooter" height="8">
    <text name="Riportare" x="100" y="1" width="83" height="5" align="right" size="8">A riportare [FORMATFLOAT('#,##0.00', RUNSUM([frDBDTotarti."tot_arti_i"], 'Sommano'))]</text>
  </band>
</page></report>)";

// The bill-of-quantities report on the given data.
void bind(report::Report& r, Computo& c, const report::Template& templ)
{
    // Each DataSource is registered under the name the template's expressions use, such as
    // [frDBDTotarti."codice"] and the 'frDBDLotti' passed to LOOKUP.
    r.addDataSet(QStringLiteral("frDBDLotti"), &c.DLotti);
    r.addDataSet(QStringLiteral("frDBDTotarti"), &c.DTotarti);
    r.addDataSet(QStringLiteral("frDBDMisure"), &c.DMisure);
    r.setTemplate(templ);
    r.setTitle(QStringLiteral("ComputoMetricoEstimativo BENCH"));
}

using cronometro::median;
using cronometro::seconds;

} // namespace

int main(int argc, char** argv)
{
    // An offscreen platform is chosen unless one is already set, so the bench runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication is created before any report work, as Qt needs one for fonts and painting.
    QGuiApplication app(argc, argv);
    // Output files go into a temporary directory that is removed when main returns.
    QTemporaryDir dir;
    // The template is parsed once, outside every timing, and both measures bind the same parsed
    // copy.
    const report::Template templ = report::parseTemplate(kTemplate, QStringLiteral("computo.lrf"));
    // "pdf" or "xlsx" as the argument: that measure only.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // About 500 pages: 2,000 items of 8 measurements in 20 classes.
    if (only.isEmpty() || only == QLatin1String("pdf")) {
        // 20 classes of 100 items with eight measurements each: 2,000 items and 16,000 measurement
        // rows.
        Computo c(20, 100, 8);
        report::Report r;
        bind(r, c, templ);
        const QString pdf = dir.filePath(QStringLiteral("computo.pdf"));
        std::vector<double> prep, render, total;
        int pages = 0;
        // Each run prepares into a fresh PreparedReport and writes the same PDF path again, timing
        // the two steps separately. The three medians are taken independently, so the printed
        // total need not equal the median prepare plus the median render.
        for (int run = 0; run < kRuns; ++run) {
            report::PreparedReport p;
            const double a = seconds([&] { p = r.prepare(); });
            const double b = seconds([&] { report::writePdf(p, pdf); });
            // The page count kept is the one from the last run.
            pages = p.pageCount();
            prep.push_back(a);
            render.push_back(b);
            total.push_back(a + b);
        }
        const double m = median(total);
        std::printf("report_bench: bill of quantities of %d pages (%d items, %d measurements), median of %d runs\n", pages,
                    c.Totarti.recordCount(), c.misure, kRuns);
        // The per-page time divides the median total by the page count, at least 1 so an empty
        // report does not divide by zero: 2.5 s over 500 pages prints 5.0 ms.
        std::printf("  prepare %.2f s, render to PDF %.2f s, total %.2f s (goal < 3 s), %.1f ms per page\n", median(prep),
                    median(render), m, m * 1000.0 / std::max(1, pages));
        // The first run measures every text afresh.
        std::printf("  first run: prepare %.2f s, render to PDF %.2f s, total %.2f s\n", prep[0], render[0], total[0]);
    }

    // About 50,000 spreadsheet rows: 5,000 items of 8 measurements.
    if (only.isEmpty() || only == QLatin1String("xlsx")) {
        // 40 classes of 125 items: 5,000 items and 40,000 measurement rows, with class names
        // running A1 to Z1, then A2 to N2.
        Computo c(40, 125, 8);
        report::Report r;
        bind(r, c, templ);
        // The report is prepared once, outside the timings; only the export is timed, writing the
        // same file on every run.
        const report::PreparedReport p = r.prepare();
        const QString xlsx = dir.filePath(QStringLiteral("computo.xlsx"));
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run)
            times.push_back(seconds([&] { report::XlsxExport().exportReport(p, xlsx); }));
        // The printed row count is computed after the runs and outside them, from tableOf on the
        // same prepared report with page headers once, no page footers, no repeated bands and
        // split texts joined.
        report::TableOptions o;
        o.pageHeadersOnce = true;
        o.pageFooters = false;
        o.repeatedBands = false;
        o.joinSplitTexts = true;
        const size_t rows = report::tableOf(p, o).rows.size();
        std::printf("report_bench: xlsx export of %zu rows (%d pages), median of %d runs\n", rows, p.pageCount(), kRuns);
        std::printf("  export %.2f s (goal < 2 s)\n", median(times));
    }
    return 0;
}
