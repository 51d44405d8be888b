// The real print of a project, as the user gets it: the generated project of
// the benchmarks (bench/progetto_generato.h: 2,000 items, 20,000 measurements,
// 10 classes) made the active project of a program folder, the program started
// as it starts (data modules, main window, its activation opening the project),
// and "Stampa" pressed on the "Progetto" tab of the "Stampe" menu with the
// dialogs answered by a script. Measures (median of the runs, each from the
// press of "Stampa" until the main window is active again):
//  - the analytic bill with prices ("Completa-analitica con prezzi") to PDF (goal < 3 s per 500 pages);
//  - the same bill exported as xlsx (goal < 2 s);
//  - the measurement book ("Misure") to PDF.
// "pdf", "xlsx" or "misure" as the argument runs that measure only; a number
// after it, that many runs.

#include "app/mem_file.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "bench/cronometro.h"
#include "bench/progetto_generato.h"
#include "data/data_modules.h"
#include "platform/report/export_filter.h"
#include "platform/report/prepared.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"
#include "reports/stampa_progetto_page.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

int kRuns = 5;
const char* const kCodice = "BENCH";

using cronometro::median;
using cronometro::seconds;

bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f))
            return false;
    return true;
}

// A program folder whose active price list is empty and whose active project is the generated one.
bool layOut(const QString& folder)
{
    const QString program = QStringLiteral(QX_PROGRAM_DIR);
    if (!copyFolder(program + QStringLiteral("/Dati"), folder + QStringLiteral("Dati")) ||
        !copyFolder(program + QStringLiteral("/Report"), folder + QStringLiteral("Report")))
        return false;
    for (const char* d : {"Bin", "Help", "pdf"})
        QDir().mkpath(folder + QString::fromLatin1(d));
    const QString listino = folder + QStringLiteral("Listini/%1/datigenerali.sdb").arg(QString::fromLatin1(kCodice));
    const QString progetto = folder + QStringLiteral("Progetti/%1/progetto.sdb").arg(QString::fromLatin1(kCodice));
    QDir().mkpath(QFileInfo(listino).path());
    QDir().mkpath(QFileInfo(progetto).path());
    if (!QFile::copy(folder + QStringLiteral("Dati/datigenerali.sdb"), listino) ||
        !QFile::copy(folder + QStringLiteral("Dati/progetto.sdb"), progetto) ||
        !QFile::copy(folder + QStringLiteral("Dati/sistema.sdb"), folder + QStringLiteral("Bin/sistema.sdb")))
        return false;
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.sdb")}, QDir::Files))
        QFile(folder + f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& f : {listino, progetto, folder + QStringLiteral("Bin/sistema.sdb")})
        QFile(f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    progettobench::genera(progetto);
    return scriviFileMem(folder + QStringLiteral("Listino.mem"), QString::fromLatin1(kCodice), listino) &&
           scriviFileMem(folder + QStringLiteral("Progetto.mem"), QString::fromLatin1(kCodice), progetto);
}

int pdfPages(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray b = f.readAll();
    int n = 0;
    for (qsizetype at = b.indexOf("/Type /Page"); at >= 0; at = b.indexOf("/Type /Page", at + 1))
        if (at + 11 >= b.size() || b[at + 11] != 's')
            ++n;
    return n;
}

// The spreadsheet filter of the print sequence, timed, with the pages it was given.
class TimedXlsx : public report::ExportFilter {
public:
    TimedXlsx(double& seconds, int& pages) : seconds_(seconds), pages_(pages) {}
    QString fileFilter() const override { return report::XlsxExport().fileFilter(); }
    QString extension() const override { return report::XlsxExport().extension(); }
    void exportReport(const report::PreparedReport& prepared, const QString& fileName) override
    {
        pages_ = prepared.pageCount();
        seconds_ = seconds([&] { report::XlsxExport().exportReport(prepared, fileName); });
    }

private:
    double& seconds_;
    int& pages_;
};

struct Result {
    int pages = 0;
    std::vector<double> total, output;
};

class Bench {
public:
    explicit Bench(ui::DialogScript& dialogs) : dialogs_(dialogs) {}

    // Chooses the document on the page as the user does and presses "Stampa".
    double press(int documento, int uscita)
    {
        TQuotrixF& w = *QuotrixF;
        w.SpeedButton15->click();
        w.PageControl6->setActivePage(w.TabSheet30);
        StampaProgettoPage& p = *StampaProgettoPage::instance();
        p.RadioGroup4->clickItem(documento);
        p.SpeedButton66->click();
        if (documento == 3)
            p.RadioGroup6->clickItem(0);
        p.RadioGroup5->clickItem(uscita);
        return seconds([&] { p.SpeedButton67->click(); });
    }

    Result pdf(int documento, const QString& file)
    {
        Result r;
        for (int run = 0; run < kRuns; ++run) {
            QFile::remove(file);
            dialogs_.expectModal(QStringLiteral("PrintDialog1"), [file](QDialog& d) {
                QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
                pr->setOutputFormat(QPrinter::PdfFormat);
                pr->setOutputFileName(file);
                pr->setPrintRange(QPrinter::AllPages);
                return int(QDialog::Accepted);
            });
            r.total.push_back(press(documento, 1));
            r.pages = pdfPages(file);
        }
        return r;
    }

    Result xlsx(const QString& file)
    {
        Result r;
        double exportSeconds = 0;
        setEsportazioneFoglio([&] { return std::make_unique<TimedXlsx>(exportSeconds, r.pages); });
        for (int run = 0; run < kRuns; ++run) {
            QFile::remove(file);
            dialogs_.expectSaveFile(file);
            r.total.push_back(press(3, 2));
            r.output.push_back(exportSeconds);
        }
        setEsportazioneFoglio({});
        return r;
    }

private:
    ui::DialogScript& dialogs_;
};

void printResult(const char* what, const Result& r, const char* goal)
{
    const double m = median(r.total);
    std::printf("stampa_progetto_bench: %s, %d pages, median of %d runs\n", what, r.pages, kRuns);
    std::printf("  %.2f s (first run %.2f s), %.2f s per 500 pages, %.1f ms per page%s\n", m, r.total.front(),
                m * 500.0 / std::max(1, r.pages), m * 1000.0 / std::max(1, r.pages), goal);
    if (!r.output.empty())
        std::printf("  of which writing the file %.2f s\n", median(r.output));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc > 2)
        kRuns = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Quotrix")) + QLatin1Char('/');
    if (!layOut(folder)) {
        std::fprintf(stderr, "stampa_progetto_bench: cannot lay out %s from %s\n", qPrintable(folder), QX_PROGRAM_DIR);
        return 1;
    }
    sys::setProgramFolder(folder);
    bool failed = false;
    ui::DialogScript dialogs([&failed](const QString& why) {
        std::fprintf(stderr, "stampa_progetto_bench: %s\n", qPrintable(why));
        failed = true;
    });
    ui::setDialogHandler(&dialogs);
    createData();
    createWindows();
    Bench bench(dialogs);

    if (only.isEmpty() || only == QLatin1String("pdf"))
        printResult("analytic bill with prices to PDF", bench.pdf(3, dir.filePath(QStringLiteral("computo.pdf"))),
               " (goal < 3 s per 500 pages)");
    if (only.isEmpty() || only == QLatin1String("xlsx"))
        printResult("analytic bill with prices exported as xlsx", bench.xlsx(dir.filePath(QStringLiteral("computo.xlsx"))),
               " (goal < 2 s)");
    if (only.isEmpty() || only == QLatin1String("misure"))
        printResult("measurement book to PDF", bench.pdf(0, dir.filePath(QStringLiteral("misure.pdf"))), "");

    destroyWindows();
    destroyDataModules();
    ui::setDialogHandler(nullptr);
    sys::setProgramFolder(QString());
    if (failed || !dialogs.done()) {
        std::fprintf(stderr, "stampa_progetto_bench: the dialogs did not go as expected\n");
        return 1;
    }
    return 0;
}
