// Lines of a text in a box: where a word too wide for its box breaks, and the
// fonts the pages are measured and drawn with.

#include "report_fixture.h"

#include "platform/report/render.h"
#include "platform/report/text_layout.h"

#include <QImage>
#include <QRegularExpression>

using namespace report;

namespace {

FontSpec codeFont()
{
    FontSpec f;
    f.size = 6.5;
    f.bold = true;
    return f;
}

QStringList texts(const std::vector<MeasuredLine>& lines)
{
    QStringList out;
    for (const MeasuredLine& l : lines)
        out << l.text;
    return out;
}

bool isSeparator(QChar c)
{
    return QStringLiteral("._-/").contains(c);
}

} // namespace

TEST(TextLayout, BreaksAWordTooWideForItsBoxOnlyAfterASeparatorWhereOneLetsItFit)
{
    struct Caso {
        const char* testo;
        double larghezza; // mm inside the box (36.8: the code column of the project prints)
        QStringList righe;
    };
    const Caso casi[] = {
        // Regional codes in the code column of the project prints: whole.
        {"NP.TOS24_01.A00.B005.a", 36.8, {"NP.TOS24_01.A00.B005.a"}},
        {"TOS21_01.A04.001.001.xyz", 36.8, {"TOS21_01.A04.001.001.xyz"}},
        {"NP.TOS24_01.A00.B005.abc", 36.8, {"NP.TOS24_01.A00.B005.abc"}},
        // Longer ones over two or three lines, each ending after a separator.
        {"NP.TOS24_01.A00.B005.a.VAR-2024/BIS.001", 36.8, {"NP.TOS24_01.A00.B005.a.", "VAR-2024/BIS.001"}},
        {"TOS21_01.A04.001.001.xyz", 20, {"TOS21_01.A04.", "001.001.xyz"}},
        {"TOS21_01.A04.001.001.xyz", 12, {"TOS21_", "01.A04.", "001.001.", "xyz"}},
        // A segment wider than the box on its own is cut where the box ends.
        {"AB.CDEFGHIJKLMNOPQRSTUV.W", 20, {"AB.", "CDEFGHIJKLMN", "OPQRSTUV.W"}},
        // Inside a description too, the words around it as they were.
        {"Come voce NP.TOS24_01.A00.B005.a.VAR-2024/BIS.001 del prezzario", 36.8,
         {"Come voce", "NP.TOS24_01.A00.B005.a.", "VAR-2024/BIS.001 del", "prezzario"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        const QString testo = QString::fromLatin1(c.testo);
        const std::vector<MeasuredLine> lines = breakLines(testo, codeFont(), c.larghezza, Wrap::WordsThenAnywhere);
        EXPECT_EQ(texts(lines), c.righe);
        for (const MeasuredLine& l : lines)
            EXPECT_LE(l.width, c.larghezza + 1e-6) << l.text.toStdString();
    }
}

TEST(TextLayout, ACodeBrokenAfterItsSeparatorsKeepsEverySegmentWhole)
{
    // Codes of every length in ever narrower boxes: no segment is ever cut while one fits.
    const QString codice = QStringLiteral("PR.E.01_A09-B02/045.TOS24_01.A00.B005.abc");
    const QStringList segmenti = codice.split(QRegularExpression(QStringLiteral("[._/-]")));
    for (double larghezza = 60; larghezza >= 14; larghezza -= 2.5) {
        SCOPED_TRACE(larghezza);
        const std::vector<MeasuredLine> lines = breakLines(codice, codeFont(), larghezza, Wrap::WordsThenAnywhere);
        EXPECT_EQ(texts(lines).join(QString()), codice);
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(isSeparator(lines[i].text.back())) << lines[i].text.toStdString();
        for (const MeasuredLine& l : lines)
            EXPECT_LE(l.width, larghezza + 1e-6);
    }
}

TEST(TextLayout, AFixedBoxNeverBreaksAWordButShrinksIt)
{
    // Without stretching, the code keeps its line in a smaller font.
    FontSpec font = codeFont();
    std::vector<MeasuredLine> lines;
    fitText(QStringLiteral("TOS21_01.A04.001.001.xyz"), font, 30, 5, Wrap::Words, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(font.size, codeFont().size);
    EXPECT_LE(lines[0].width, 30 - 2 * kTextPadX + 1e-3);
}

TEST(TextLayout, DrawsTheLettersThatWereMeasuredWithoutLigatures)
{
    // The print fonts leave the letters as they are: no "fi" or "ffl" joined into one glyph.
    FontSpec f;
    f.size = 9;
    EXPECT_TRUE(deviceFont(f).styleStrategy() & QFont::PreferNoShaping);

    // What is drawn ends where the layout measured it: a right-aligned text ends at the box's inner edge.
    PreparedPage page;
    page.width = 110;
    page.height = 35;
    PreparedItem it;
    it.font = f;
    it.rect = QRectF(20, 20, 80, 8);
    const QString text = QStringLiteral("superfici affissione efflorescenze fluide");
    const std::vector<MeasuredLine> lines = breakLines(text, f, 80 - 2 * kTextPadX, Wrap::Words);
    ASSERT_EQ(lines.size(), 1u);
    placeLines(it, lines, 0, 1, HAlign::Right, VAlign::Top);
    page.items.push_back(it);
    const double dpi = 1200;
    const QImage img = pageImage(page, dpi);
    int right = -1, left = img.width();
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(row[x]) < 128) {
                right = std::max(right, x);
                left = std::min(left, x);
            }
    }
    ASSERT_GE(right, 0);
    const double mm = 25.4 / dpi;
    const double edge = 20 + 80 - kTextPadX;
    EXPECT_LE(right * mm, edge + 0.1);
    EXPECT_GE(right * mm, edge - 0.6);
    EXPECT_NEAR(left * mm, edge - lines[0].width, 0.6);
}
