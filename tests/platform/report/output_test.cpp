/*
 * Checks every way the report engine gets a report out: the PDF writer, printing through the print
 * dialog, the preview window with its saves, the CSV, prepared-document and template files, and
 * the Italian error messages when a file cannot be read or written. Most tests build FivePages, a
 * five-record report whose layout the tests expect to put one record on each page. ScriptedDialogs
 * answers the modal windows, file choosers, confirmations and message boxes in the order they are
 * queued, and done() tells whether every queued answer was used. The PDF files written are read
 * back as page texts through pdfPages, so the checks look at what a reader would see.
 */
#include "report_fixture.h"

#include "platform/report/export_filter.h"
#include "platform/report/prepared_file.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "support/dialog_script.h"
#include "support/italian_environment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace report;

namespace {

// The text of each page of a PDF file, through poppler's pdftotext.
QStringList pdfPages(const QString& pdf)
{
    // Passing "-" as the output file makes pdftotext write to standard output. -layout keeps text
    // that shares a line together, so a page can be matched against strings such as "Voce2
    // 2.001,00".
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A failure gives a list holding one error text instead of throwing. Any page-count assertion
    // then fails and prints that text through its join('|'). The wait is capped at 60 seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError())};
    // pdftotext ends each page with a form feed, so five pages split into six pieces, the last one
    // blank.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Drops that blank trailing piece so the list size equals the page count. The isEmpty guard
    // covers output with no text at all.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A report of five articles whose data band is 250 high. The tests assert that it prepares to five
// pages, one record each, with the page number in the footer.
struct FivePages : ReportFixture {
    FivePages()
    {
        // Articles Voce1 to Voce5 get price i. The band prints the price times 1000.5, so Voce2
        // shows 2 × 1000.5 = 2001, which the "#,##0.00" format turns into "2.001,00".
        for (int i = 1; i <= 5; ++i)
            m.articolo(QStringLiteral("Voce%1").arg(i), QStringLiteral("1"), i);
        load(QStringLiteral("<report><page>"
                            "<band type=\"pagefooter\" height=\"8\"><text name=\"n\" x=\"0\" y=\"0\" width=\"60\" height=\"6\">Pagina [PAGE#]</text></band>"
                            "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"250\">"
                            "<text name=\"c\" x=\"0\" y=\"0\" width=\"60\" height=\"6\" format=\"#,##0.00\">[frArticoli.\"CODICE\"] [frArticoli.\"PREZZO\"*1000.5]</text></band>"
                            "</page></report>"));
        // The tests expect this title to become the printer's document name and the preview
        // window's title.
        r.setTitle(QStringLiteral("Prova di stampa"));
    }
};

} // namespace

TEST(ReportOutput, WritesPdfWithTheTextOfEachPage)
{
    FivePages f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prova.pdf"));
    // The page count is asserted before writing, so a later failure points at the PDF rather than
    // at the layout.
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 5);
    writePdf(p, pdf);
    const QStringList pages = pdfPages(pdf);
    // On failure, every page text is printed, joined by '|'.
    ASSERT_EQ(pages.size(), 5) << pages.join('|').toStdString();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pagina %1").arg(i + 1))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Voce%1").arg(i + 1)));
    }
    // Index 1 is the second page, the one holding Voce2: 2 × 1000.5 formatted as "2.001,00".
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2.001,00"))) << pages[1].toStdString();
}

TEST(ReportOutput, PrintsAfterTheDialogHonouringCopiesAndPageRange)
{
    FivePages f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    ScriptedDialogs dialogs;
    // The dialog is found by its object name. The handler stands in for the user: it sends output
    // to a PDF file, asks for 2 copies of pages 2–3 and accepts.
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [&](QDialog& d) {
        auto& pd = dynamic_cast<QPrintDialog&>(d);
        QPrinter* pr = pd.printer();
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(pdf);
        pr->setCopyCount(2);
        pr->setPrintRange(QPrinter::PageRange);
        pr->setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    // print() returns true only when the dialog was accepted and pages were sent.
    EXPECT_TRUE(f.r.print());
    EXPECT_EQ(f.r.printer().docName(), QStringLiteral("Prova di stampa"));
    const QStringList pages = pdfPages(pdf);
    // 2 copies × 2 pages gives 4 PDF pages. The expected order 2,3,2,3 means the whole range is
    // repeated for each copy, not each page twice in a row.
    ASSERT_EQ(pages.size(), 4) << pages.join('|').toStdString();
    const int expected[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pagina %1").arg(expected[i]))) << pages[i].toStdString();
}

TEST(ReportOutput, PrintsNothingWhenTheDialogIsCancelled)
{
    FivePages f;
    bool prepared = false;
    // onEnterRect fires while the report is being prepared, so the flag shows whether preparation
    // ran at all.
    f.r.onEnterRect = [&](ObjectEvent&) { prepared = true; };
    ScriptedDialogs dialogs;
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [](QDialog&) { return int(QDialog::Rejected); });
    // A rejected dialog makes print() return false. The flag staying false shows the report is
    // prepared only after the dialog is accepted.
    EXPECT_FALSE(f.r.print());
    EXPECT_FALSE(prepared);
}

TEST(ReportOutput, PreviewShowsTwoPagesSideBySideUnderTheTitleAndFindsAndSaves)
{
    FivePages f;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
        auto& w = dynamic_cast<PreviewWindow&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Prova di stampa"));
        // The preview opens in two-page zoom, and the zoom list shows that choice under its
        // Italian name.
        EXPECT_EQ(w.zoom(), PreviewWindow::Zoom::TwoPages);
        EXPECT_EQ(w.zoomBox->currentText(), QStringLiteral("Due pagine"));
        // The label beside the page number gives the total, as "di 5".
        EXPECT_EQ(w.pageCount->text(), QStringLiteral("di 5"));
        w.lastButton->click();
        EXPECT_EQ(w.currentPage(), 5);
        w.firstButton->click();
        EXPECT_EQ(w.currentPage(), 1);
        // The lower-case "voce4" finding the page with "Voce4" shows the search ignores case. A
        // match moves the current page to the page that holds it.
        EXPECT_TRUE(w.find(QStringLiteral("voce4")));
        EXPECT_EQ(w.currentPage(), 4);
        // Text found nowhere returns false.
        EXPECT_FALSE(w.find(QStringLiteral("assente")));
        // Two clicks use the two file answers queued below, in order.
        w.saveButton->click();
        w.saveButton->click();
        return int(QDialog::Accepted);
    });
    // The first save gets a name without an ending and no type, so it is written as the PDF
    // "copia.pdf" checked further down.
    dialogs->expectSaveFile(dir.filePath(QStringLiteral("copia")));
    dialogs->expectSaveFile(dir.filePath(QStringLiteral("copia.csv")));
    f.r.showPreview();
    // remaining() lists any queued answer that was never asked for.
    EXPECT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("copia.pdf"))).size(), 5);
    QFile csv(dir.filePath(QStringLiteral("copia.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // Each printed line becomes a CSV row ended by CRLF. The page footer "Pagina 2" comes right
    // after the record on its page.
    EXPECT_TRUE(text.contains(QStringLiteral("Voce2 2.001,00\r\nPagina 2\r\n"))) << text.toStdString();
}

TEST(ReportOutput, PreviewSavesInTheTypeChosenAndAsksBeforeReplacingAFile)
{
    FivePages f;
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("computo"));
    auto contenuto = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    {
        // A computo.pdf with foreign content already exists, so every PDF save below must ask
        // before replacing it.
        QFile old(nome + QStringLiteral(".pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("un altro documento");
    }
    ScriptedDialogs dialogs;
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
        auto& w = dynamic_cast<PreviewWindow&>(d);
        // The first four clicks use the first four file answers: CSV, prepared document, PDF
        // refused, and "computo.pdf" with the CSV type also refused.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(w.saveButton, Qt::LeftButton);
        // "No" wrote nothing.
        EXPECT_EQ(contenuto(nome + QStringLiteral(".pdf")), QByteArray("un altro documento"));
        // The fifth click finds computo.csv from the first save and replaces it on Yes. The sixth
        // replaces the PDF.
        QTest::mouseClick(w.saveButton, Qt::LeftButton);
        QTest::mouseClick(w.saveButton, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    // A name without its ending takes the type chosen in the list.
    dialogs->expectSaveFile(nome, QStringLiteral("CSV"));
    // The prepared-document type gives the ".qrp" file loaded at the end.
    dialogs->expectSaveFile(nome, QStringLiteral("Documento preparato"));
    // The PDF that is there is replaced only when the user says so, typed with or without its ending.
    dialogs->expectSaveFile(nome, QStringLiteral("PDF"));
    // The confirmation must also have No as its default button, so pressing Enter keeps the old
    // file.
    dialogs->expectConfirmation(QStringLiteral("Il file %1.pdf esiste già. Sostituirlo?").arg(nome), ui::No)
        .withDefault(ui::No);
    // A typed ".pdf" ending wins over the CSV type chosen in the list: the question is about
    // computo.pdf.
    dialogs->expectSaveFile(nome + QStringLiteral(".pdf"), QStringLiteral("CSV"));
    dialogs->expectConfirmation(QStringLiteral("Il file %1.pdf esiste già. Sostituirlo?").arg(nome), ui::No)
        .withDefault(ui::No);
    dialogs->expectSaveFile(nome + QStringLiteral(".csv"));
    dialogs->expectConfirmation(QStringLiteral("Il file %1.csv esiste già. Sostituirlo?").arg(nome), ui::Yes);
    dialogs->expectSaveFile(nome, QStringLiteral("PDF"));
    dialogs->expectConfirmation(QStringLiteral("Il file %1.pdf esiste già. Sostituirlo?").arg(nome), ui::Yes);
    f.r.showPreview();
    EXPECT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    EXPECT_TRUE(QString::fromUtf8(contenuto(nome + QStringLiteral(".csv"))).contains(QStringLiteral("Voce2 2.001,00\r\n")));
    // The saved prepared document loads back with all five pages.
    EXPECT_EQ(loadPrepared(nome + QStringLiteral(".qrp")).pageCount(), 5);
    EXPECT_EQ(pdfPages(nome + QStringLiteral(".pdf")).size(), 5);
    // Exactly three files exist, so the refused saves left nothing behind under another name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("computo.csv"), QStringLiteral("computo.pdf"),
                                                                    QStringLiteral("computo.qrp")}));
}

TEST(ReportOutput, APdfThatCannotBeWrittenIsToldNamingTheFile)
{
    FivePages f;
    const PreparedReport p = f.r.prepare();
    QTemporaryDir dir;
    const QString manca = dir.filePath(QStringLiteral("manca/computo.pdf"));
    const QString cartella = dir.filePath(QStringLiteral("cartella.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella.pdf")));
    const QString esistente = dir.filePath(QStringLiteral("esistente.pdf"));
    {
        QFile old(esistente);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("precedente");
    }
    // Three reasons a PDF cannot be written: the folder is missing, the name is a folder, or the
    // report has no pages. Each carries the Italian text its message must contain.
    const struct {
        QString file;
        PreparedReport report;
        const char* why;
    } cases[] = {
        {manca, p, "non esiste"},
        {cartella, p, "è una cartella"},
        {esistente, PreparedReport{}, "non ha pagine"},
    };
    // Returns the text of a thrown qx::Error, or "nessun errore" when nothing was thrown. A
    // missing error then fails the contains checks below instead of ending the test.
    auto messageOf = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const qx::Error& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("nessun errore");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Saved from the preview, or printed to a file through the print dialog.
        const QString saved = messageOf([&] { PdfExport().exportReport(c.report, c.file); });
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.file);
        // Every message gathered must name the file and give the reason.
        QStringList told{saved};
        // A printer is sent no page of an empty report (told below).
        if (c.report.pageCount() > 0)
            told << messageOf([&] { printPrepared(c.report, printer); });
        for (const QString& m : told) {
            EXPECT_TRUE(m.contains(c.file)) << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.why))) << m.toStdString();
        }
    }
    // The file there is left as it was.
    QFile old(esistente);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("precedente"));
    EXPECT_FALSE(QFileInfo::exists(manca));

    // Through the preview the user reads it in a box, and the print of nothing is told.
    ScriptedDialogs dialogs;
    // The preview turns the exception into an error box whose text names both the file and the
    // missing folder.
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
        QTest::mouseClick(dynamic_cast<PreviewWindow&>(d).saveButton, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    dialogs->expectSaveFile(manca);
    dialogs->expectMessage(ui::MessageKind::Error,
                           QStringLiteral("Impossibile scrivere il file PDF %1: la cartella %2 non esiste").arg(manca, dir.filePath(QStringLiteral("manca"))),
                           ui::Ok);
    // This overload shows an already prepared report instead of preparing a new one.
    f.r.showPreview(p);
    EXPECT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [&](QDialog& d) {
        QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(esistente);
        return int(QDialog::Accepted);
    });
    // Printing an empty report does not throw. The user gets an information box, and printPrepared
    // returns false.
    dialogs->expectInfo(QStringLiteral("Il documento non ha pagine: non c'è nulla da stampare."));
    // askPrinter is expected to return true once the scripted print dialog is accepted. The
    // printer it set up is then used by printPrepared.
    ASSERT_TRUE(f.r.askPrinter());
    EXPECT_FALSE(f.r.printPrepared(PreparedReport{}));
}

// The system's own texts are English: every file the engine cannot read or write
// is told in Italian, naming the file, with the same error type as the rest.
TEST(ReportOutput, AFileThatCannotBeReadOrWrittenIsToldInItalian)
{
    FivePages f;
    const PreparedReport p = f.r.prepare();
    QTemporaryDir dir;
    const QString manca = dir.filePath(QStringLiteral("manca"));
    const QString cartella = dir.filePath(QStringLiteral("cartella.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella.xlsx")));
    const QString inesistente = QStringLiteral("File o cartella inesistente");
    const struct {
        const char* what;
        QString file;
        std::function<void()> run;
        QString why;
    } cases[] = {
        {"documento preparato letto", manca + QStringLiteral("/a.qrp"), [&] { loadPrepared(manca + QStringLiteral("/a.qrp")); }, inesistente},
        {"documento preparato scritto", manca + QStringLiteral("/a.qrp"), [&] { savePrepared(p, manca + QStringLiteral("/a.qrp")); }, inesistente},
        {"CSV", manca + QStringLiteral("/a.csv"), [&] { CsvExport().exportReport(p, manca + QStringLiteral("/a.csv")); }, inesistente},
        {"foglio in una cartella che manca", manca, [&] { XlsxExport().exportReport(p, manca + QStringLiteral("/a.xlsx")); }, inesistente},
        {"foglio al posto di una cartella", cartella, [&] { XlsxExport().exportReport(p, cartella); },
         QStringLiteral("È una cartella, non un file")},
        {"modello letto", manca + QStringLiteral("/a.lrf"), [&] { loadTemplate(manca + QStringLiteral("/a.lrf")); }, inesistente},
        {"modello scritto", manca + QStringLiteral("/a.lrf"), [&] { saveTemplate(f.r.templ(), manca + QStringLiteral("/a.lrf")); },
         inesistente},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            // Reached only when the call did not throw, which fails the case.
            ADD_FAILURE() << "no error";
        } catch (const qx::Error& e) {
            // message() is checked as text, and what() is printed on failure so the whole message
            // is shown.
            EXPECT_TRUE(e.message().contains(c.file)) << e.what();
            // The reason must close the message after ": ", so the system's English text cannot
            // end it instead.
            EXPECT_TRUE(e.message().endsWith(QStringLiteral(": ") + c.why)) << e.what();
        }
    }
}

TEST(ReportOutput, PreviewPutsTwoPagesOnOneRow)
{
    FivePages f;
    const PreparedReport p = f.r.prepare();
    PreviewWindow w(p);
    // The window is sized and shown before the first scale is read, so two-page zoom is measured
    // against this size.
    w.resize(1200, 800);
    w.show();
    const double twoPages = w.scale();
    w.setZoom(PreviewWindow::Zoom::PageWidth);
    // At 1200×800, fitting the page width needs a larger scale than fitting two pages side by
    // side.
    EXPECT_GT(w.scale(), twoPages);
    w.setZoom(PreviewWindow::Zoom::Percent, 100);
    // 100% is expected to give logical dots per inch ÷ 25.4, the pixels per millimetre of the
    // screen.
    EXPECT_NEAR(w.scale(), w.logicalDpiX() / 25.4, 0.01);
}

namespace {

// A print dialog that keeps the fresh set-up it shows and prints to a PDF file.
void expectPrintToPdf(ScriptedDialogs& dialogs, const QString& pdf, std::function<void(QPrinter&)> change = {})
{
    // pdf and change are captured by value because the handler runs later, when print() opens the
    // dialog, after this function has returned.
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [pdf, change](QDialog& d) {
        QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(pdf);
        // change is optional, and an empty std::function is skipped rather than called.
        if (change)
            change(*pr);
        return int(QDialog::Accepted);
    });
}

} // namespace

TEST(ReportOutput, EachPrintStartsFromAFreshSetUpAndARangeWithoutPagesIsTold)
{
    FivePages f;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const QString primo = dir.filePath(QStringLiteral("primo.pdf"));
    const QString secondo = dir.filePath(QStringLiteral("secondo.pdf"));
    expectPrintToPdf(dialogs, primo, [](QPrinter& p) {
        p.setCopyCount(2);
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 3);
    });
    // This first print leaves 2 copies and range 2–3 on the printer that the next dialog must not
    // inherit.
    ASSERT_TRUE(f.r.print());
    // The next dialog shows all pages, one copy, no file.
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [&](QDialog& d) {
        QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
        EXPECT_EQ(pr->printRange(), QPrinter::AllPages);
        EXPECT_EQ(pr->copyCount(), 1);
        EXPECT_TRUE(pr->outputFileName().isEmpty());
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(secondo);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(f.r.print());
    // The second print, with the fresh set-up, writes all five pages.
    EXPECT_EQ(pdfPages(secondo).size(), 5);
    // A range beyond the last page prints nothing and says so.
    const QString terzo = dir.filePath(QStringLiteral("terzo.pdf"));
    expectPrintToPdf(dialogs, terzo, [](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(7, 9);
    });
    // The message gives the asked range and the real page count. A range of 7 to 9 in a five-page
    // report selects no page at all.
    dialogs->expectInfo(QStringLiteral("Nessuna pagina da stampare: le pagine da 7 a 9 non sono nel documento, che ha 5 pagine."));
    EXPECT_FALSE(f.r.print());
    // No PDF is created when there is nothing to print.
    EXPECT_FALSE(QFile::exists(terzo));
}

TEST(ReportOutput, PrintsTheLastPageFirstWhenTheOrderIsReversed)
{
    FivePages f;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const QString pdf = dir.filePath(QStringLiteral("inverso.pdf"));
    expectPrintToPdf(dialogs, pdf, [](QPrinter& p) {
        p.setPageOrder(QPrinter::LastPageFirst);
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 4);
    });
    ASSERT_TRUE(f.r.print());
    const QStringList pages = pdfPages(pdf);
    // The range 2–4 gives three pages. Because of LastPageFirst, index i holds page 4 − i, so the
    // order is 4, 3, 2.
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pagina %1").arg(4 - i))) << pages[i].toStdString();
}

TEST(ReportOutput, CsvPlacesEachTextInTheColumnOfItsPlaceKeepingEmptyCells)
{
    ReportFixture f;
    // The description holds a ';', the CSV separator, so that field must be quoted. The "mc" shows
    // under U.M. through the GRUPPO field that column prints.
    f.m.articolo(QStringLiteral("01.A09.B02.045.a"), QStringLiteral("mc"), 1234.5, QStringLiteral("Scavo; a sezione"));
    // The empty unit and description must still leave empty cells, so the price stays in the
    // fourth column.
    f.m.articolo(QStringLiteral("01.A09.B02.046"), QString(), 22.75, QString());
    // The header texts fix the columns by their x positions. "u" at 90.4 and "p" at y 0.2 must
    // still fall into the column and row of the header texts at 90 and 0.
    f.load(QStringLiteral(
        "<report><page margin-left=\"10\" margin-top=\"10\" margin-right=\"10\" margin-bottom=\"10\">"
        "<band type=\"pageheader\" height=\"6\">"
        "<text name=\"h1\" x=\"0\" y=\"0\" width=\"30\" height=\"5\">Codice</text>"
        "<text name=\"h2\" x=\"30\" y=\"0\" width=\"60\" height=\"5\">Descrizione</text>"
        "<text name=\"h3\" x=\"90\" y=\"0\" width=\"20\" height=\"5\">U.M.</text>"
        "<text name=\"h4\" x=\"110\" y=\"0\" width=\"30\" height=\"5\" align=\"right\">Prezzo</text></band>"
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"6\">"
        "<text name=\"c\" x=\"0\" y=\"0\" width=\"30\" height=\"5\">[frArticoli.\"CODICE\"]</text>"
        "<text name=\"d\" x=\"30\" y=\"0\" width=\"60\" height=\"5\">[frArticoli.\"DESCR\"]</text>"
        "<text name=\"u\" x=\"90.4\" y=\"0\" width=\"20\" height=\"5\">[frArticoli.\"GRUPPO\"]</text>"
        "<text name=\"p\" x=\"110\" y=\"0.2\" width=\"30\" height=\"5\" align=\"right\" format=\"#,##0.00\">[frArticoli.\"PREZZO\"]</text>"
        "</band></page></report>"));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    CsvExport().exportReport(f.r.prepare(), csv);
    QFile in(csv);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The header row appears once. Numbers keep the text of their format ("1.234,50"), and rows
    // end with CRLF.
    EXPECT_EQ(QString::fromUtf8(in.readAll()),
              QStringLiteral("Codice;Descrizione;U.M.;Prezzo\r\n"
                             "01.A09.B02.045.a;\"Scavo; a sezione\";mc;1.234,50\r\n"
                             "01.A09.B02.046;;;22,75\r\n"));
}

TEST(ReportOutput, PreviewOpensASavedDocumentAndHasItsHelp)
{
    FivePages f;
    QTemporaryDir dir;
    const QString qrp = dir.filePath(QStringLiteral("documento.qrp"));
    // The file is written from FivePages, while the preview below belongs to g, a different
    // one-page report, so the counts show which document is on screen.
    savePrepared(f.r.prepare(), qrp);
    ReportFixture g;
    g.m.articolo(QStringLiteral("Altro"), QStringLiteral("1"), 1);
    g.load(QStringLiteral("<report><page><band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
                          "<text name=\"c\" x=\"0\" y=\"0\" width=\"60\" height=\"6\">[frArticoli.\"CODICE\"]</text></band></page></report>"));
    g.r.setTitle(QStringLiteral("Un altro documento"));
    ScriptedDialogs dialogs;
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
        auto& w = dynamic_cast<PreviewWindow&>(d);
        EXPECT_EQ(w.pageCount->text(), QStringLiteral("di 1"));
        // isVisibleTo checks each button against the window itself, which holds even before the
        // window is mapped on screen.
        for (QPushButton* b : {w.loadButton, w.saveButton, w.printButton, w.findButton, w.helpButton, w.closeButton})
            EXPECT_TRUE(b->isVisibleTo(&w)) << b->objectName().toStdString();
        // Loading answers the queued open-file choice. The document, its title and the page count
        // are then taken from the saved file.
        w.loadButton->click();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Prova di stampa"));
        EXPECT_EQ(w.pageCount->text(), QStringLiteral("di 5"));
        EXPECT_EQ(w.prepared().pageCount(), 5);
        EXPECT_TRUE(w.find(QStringLiteral("Voce5")));
        EXPECT_EQ(w.currentPage(), 5);
        // Help shows an information box whose text must equal helpText(), which is asserted to
        // mention the "Apri" command.
        w.helpButton->click();
        return int(QDialog::Accepted);
    });
    dialogs->expectOpenFile(qrp);
    dialogs->expectMessage(ui::MessageKind::Information, PreviewWindow::helpText(), ui::Ok);
    g.r.showPreview();
    EXPECT_TRUE(dialogs->done());
    EXPECT_TRUE(PreviewWindow::helpText().contains(QStringLiteral("Apri")));
}

TEST(ReportOutput, KeepsAPreparedDocumentWholeInItsFile)
{
    ReportFixture f;
    const QStringList lines = righe(80, QStringLiteral("riga %1 àèìòù €"));
    // The lines from righe go into the description, joined by newlines, with accented letters and
    // the euro sign, to test text encoding in the file.
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 1234.5, lines.join(QLatin1Char('\n')));
    // The date is set through an edit/post on the current record, because articolo takes no date.
    f.m.Articoli.edit();
    f.m.Articoli.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2024, 3, 31));
    f.m.Articoli.post();
    // The stretching text with its fill and the rectangle make the description run over more than
    // one page, as asserted below.
    f.load(QStringLiteral("<report><page><band type=\"masterdata\" dataset=\"frArticoli\" height=\"6\" repeat=\"1\">"
                          "<text name=\"d\" x=\"0\" y=\"0\" width=\"60\" height=\"6\" stretch=\"1\" fill=\"#eeeeee\">[frArticoli.\"DESCR\"]</text>"
                          "<text name=\"p\" x=\"60\" y=\"0\" width=\"30\" height=\"6\" format=\"#,##0.00\">[frArticoli.\"PREZZO\"]</text>"
                          "<text name=\"t\" x=\"90\" y=\"0\" width=\"30\" height=\"6\">[frArticoli.\"DATA\"]</text>"
                          "<rect x=\"0\" y=\"0\" width=\"180\" height=\"6\"/></band></page></report>"));
    const PreparedReport p = f.r.prepare();
    ASSERT_GE(p.pageCount(), 2);
    QTemporaryDir dir;
    const QString qrp = dir.filePath(QStringLiteral("d.qrp"));
    savePrepared(p, qrp);
    const PreparedReport q = loadPrepared(qrp);
    ASSERT_EQ(q.pageCount(), p.pageCount());
    const QString again = dir.filePath(QStringLiteral("e.qrp"));
    // Saving what was loaded must give the same bytes, so nothing is lost or reordered in a
    // load/save round trip.
    savePrepared(q, again);
    QFile a(qrp), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    const PreparedItem& t = *ReportFixture::items(q, QStringLiteral("t")).front();
    // The date keeps its Date type and its formatted text after reloading, not just a string.
    EXPECT_EQ(t.value.type, Value::Type::Date);
    EXPECT_EQ(t.value.date.date(), QDate(2024, 3, 31));
    EXPECT_EQ(t.text, QStringLiteral("31/03/2024"));
    // The last piece of the stretched description carries a nonzero splitId, so the link between
    // its parts survives the file.
    EXPECT_NE(ReportFixture::items(q, QStringLiteral("d")).back()->splitId, 0);
    QFile bad(dir.filePath(QStringLiteral("x.qrp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("non un documento");
    bad.close();
    // A file that is not a prepared document throws qx::Error instead of giving an empty document.
    EXPECT_THROW(loadPrepared(bad.fileName()), qx::Error);
}

TEST(ReportOutput, TheOtherFilesWrittenHoldTheSameNumbersInTheUsersLocale)
{
    // A template with sizes in tenths, a price list with decimals; CSV, prepared
    // document and template written first in the C locale, then in the users' one.
    ReportFixture f;
    f.m.articolo(QStringLiteral("01.A09.B02.045.a"), QStringLiteral("mc"), 1234.5);
    f.m.articolo(QStringLiteral("01.A09.B02.046"), QStringLiteral("mq"), 0.75);
    f.load(QStringLiteral(
        "<report version=\"1\"><page margin-left=\"12.5\" margin-top=\"10\" margin-right=\"10\" margin-bottom=\"10\">"
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"6.5\">"
        "<text name=\"c\" x=\"0\" y=\"0.25\" width=\"30.5\" height=\"5\" size=\"8.5\">[frArticoli.\"CODICE\"]</text>"
        "<text name=\"p\" x=\"110\" y=\"0\" width=\"30\" height=\"5\" frame-width=\"0.15\">[frArticoli.\"PREZZO\"]</text>"
        "<text name=\"q\" x=\"145\" y=\"0\" width=\"30\" height=\"5\">[frArticoli.\"PREZZO\" / 3]</text>"
        "</band></page></report>"));
    QTemporaryDir dir;
    // Prepares and writes the three kinds of file under one base name, so the C and Italian runs
    // can be compared byte for byte.
    auto scrivi = [&](const QString& come) {
        const PreparedReport p = f.r.prepare();
        CsvExport().exportReport(p, dir.filePath(come + QStringLiteral(".csv")));
        savePrepared(p, dir.filePath(come + QStringLiteral(".qrp")));
        saveTemplate(f.r.templ(), dir.filePath(come + QStringLiteral(".lrf")));
    };
    auto leggi = [&](const QString& nome) {
        QFile in(dir.filePath(nome));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << nome.toStdString();
        return in.readAll();
    };
    scrivi(QStringLiteral("c"));
    {
        // The test stops if the Italian locale could not be set, because then the comparison would
        // prove nothing.
        ASSERT_EQ(testenv::useItalianLocale(), "");
        // The guard brings back the C locale when the block ends, also on early failure, so later
        // code and tests do not run in Italian.
        const auto back = qScopeGuard([] { testenv::useCLocale(); });
        scrivi(QStringLiteral("it"));
        // The files written under the Italian locale must match the C-locale ones byte for byte.
        for (const char* ext : {".csv", ".qrp", ".lrf"})
            EXPECT_EQ(leggi(QStringLiteral("it") + QLatin1String(ext)), leggi(QStringLiteral("c") + QLatin1String(ext))) << ext;
        // Read back in the users' locale: the same template, the same pages.
        const Template t = loadTemplate(dir.filePath(QStringLiteral("it.lrf")));
        // Sizes with decimals read back exactly under the Italian locale, where a comma is the
        // decimal mark, so reading does not follow the locale.
        EXPECT_EQ(t.pages[0].marginLeft, 12.5);
        EXPECT_EQ(t.pages[0].bands[0].height, 6.5);
        EXPECT_EQ(t.pages[0].bands[0].objects[0].font.size, 8.5);
        EXPECT_EQ(t.pages[0].bands[0].objects[1].frameWidth, 0.15);
        // A prepared document written in the C locale loads its numbers unchanged under the
        // Italian one.
        const PreparedReport q = loadPrepared(dir.filePath(QStringLiteral("c.qrp")));
        EXPECT_EQ(ReportFixture::items(q, QStringLiteral("p")).front()->value.number, 1234.5);
    }
    // Numbers as printed, in the program's own notation whatever the locale.
    EXPECT_EQ(QString::fromUtf8(leggi(QStringLiteral("c.csv"))),
              QStringLiteral("01.A09.B02.045.a;1234,5;411,5\r\n01.A09.B02.046;0,75;0,25\r\n"));
    // The template keeps a point in its sizes, as in the source XML.
    EXPECT_TRUE(leggi(QStringLiteral("c.lrf")).contains("margin-left=\"12.5\""));
}
