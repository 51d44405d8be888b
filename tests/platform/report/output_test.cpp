#include "report_fixture.h"

#include "platform/report/export_filter.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "support/dialog_script.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

using namespace report;

namespace {

// The text of each page of a PDF file, through poppler's pdftotext.
QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError())};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

struct FivePages : ReportFixture {
    FivePages()
    {
        for (int i = 1; i <= 5; ++i)
            m.articolo(QStringLiteral("Voce%1").arg(i), QStringLiteral("1"), i);
        load(QStringLiteral("<report><page>"
                            "<band type=\"pagefooter\" height=\"8\"><text name=\"n\" x=\"0\" y=\"0\" width=\"60\" height=\"6\">Pagina [PAGE#]</text></band>"
                            "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"250\">"
                            "<text name=\"c\" x=\"0\" y=\"0\" width=\"60\" height=\"6\" format=\"#,##0.00\">[frArticoli.\"CODICE\"] [frArticoli.\"PREZZO\"*1000.5]</text></band>"
                            "</page></report>"));
        r.setTitle(QStringLiteral("Prova di stampa"));
    }
};

} // namespace

TEST(ReportOutput, WritesPdfWithTheTextOfEachPage)
{
    FivePages f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prova.pdf"));
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 5);
    writePdf(p, pdf);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 5) << pages.join('|').toStdString();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pagina %1").arg(i + 1))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Voce%1").arg(i + 1)));
    }
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2.001,00"))) << pages[1].toStdString();
}

TEST(ReportOutput, PrintsAfterTheDialogHonouringCopiesAndPageRange)
{
    FivePages f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    ScriptedDialogs dialogs;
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
    EXPECT_TRUE(f.r.print());
    EXPECT_EQ(f.r.printer().docName(), QStringLiteral("Prova di stampa"));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 4) << pages.join('|').toStdString();
    const int expected[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Pagina %1").arg(expected[i]))) << pages[i].toStdString();
}

TEST(ReportOutput, PrintsNothingWhenTheDialogIsCancelled)
{
    FivePages f;
    bool prepared = false;
    f.r.onEnterRect = [&](ObjectEvent&) { prepared = true; };
    ScriptedDialogs dialogs;
    dialogs->expectModal(QStringLiteral("PrintDialog1"), [](QDialog&) { return int(QDialog::Rejected); });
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
        EXPECT_EQ(w.zoom(), PreviewWindow::Zoom::TwoPages);
        EXPECT_EQ(w.zoomBox->currentText(), QStringLiteral("Due pagine"));
        EXPECT_EQ(w.pageCount->text(), QStringLiteral("di 5"));
        w.lastButton->click();
        EXPECT_EQ(w.currentPage(), 5);
        w.firstButton->click();
        EXPECT_EQ(w.currentPage(), 1);
        EXPECT_TRUE(w.find(QStringLiteral("voce4")));
        EXPECT_EQ(w.currentPage(), 4);
        EXPECT_FALSE(w.find(QStringLiteral("assente")));
        w.saveButton->click();
        w.saveButton->click();
        return int(QDialog::Accepted);
    });
    dialogs->expectSaveFile(dir.filePath(QStringLiteral("copia")));
    dialogs->expectSaveFile(dir.filePath(QStringLiteral("copia.csv")));
    f.r.showPreview();
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("copia.pdf"))).size(), 5);
    QFile csv(dir.filePath(QStringLiteral("copia.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Voce2 2.001,00\r\nPagina 2\r\n"))) << text.toStdString();
}

TEST(ReportOutput, PreviewPutsTwoPagesOnOneRow)
{
    FivePages f;
    const PreparedReport p = f.r.prepare();
    PreviewWindow w(p);
    w.resize(1200, 800);
    w.show();
    const double twoPages = w.scale();
    w.setZoom(PreviewWindow::Zoom::PageWidth);
    EXPECT_GT(w.scale(), twoPages);
    w.setZoom(PreviewWindow::Zoom::Percent, 100);
    EXPECT_NEAR(w.scale(), w.logicalDpiX() / 25.4, 0.01);
}
