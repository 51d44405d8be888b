#pragma once
// The model of a report template: pages with paper and margins, bands on each
// page, objects in each band. Geometry is in millimetres; a band's objects are
// placed relative to the band's top-left corner.

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

enum class ObjectKind { Text, Line, Rectangle, RoundRect, Ellipse };

// Frame sides of a text object.
enum FrameSide : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double x = 0, y = 0, width = 0, height = 0;
    // Text: literal text with expressions in [ ].
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    // A stretching text grows with its text and its band with it, moving down the
    // objects below it; a fixed one keeps its size and its text is shrunk to fit.
    bool stretch = false;
    int frames = FrameNone;
    double frameWidth = 0.2; // mm, also the width of lines and shape outlines
    QColor frameColor = Qt::black;
    QColor fill;             // invalid: no fill
    QColor color = Qt::black;
    QString format;          // display format of numbers and dates ("#,##0.00", "dd/mm/yyyy")
    bool hideZero = false;
    QString printIf;         // expression; empty: always
};

enum class BandType {
    Title,
    PageHeader,
    PageFooter,
    MasterHeader,
    MasterData,
    MasterFooter,
    DetailHeader,
    DetailData,
    DetailFooter,
    GroupHeader,
    GroupFooter,
    Summary
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 10;
    QString dataSet;         // data bands: the report data set they walk
    QString condition;       // group header: the expression whose change opens a new group
    // Data, header and footer bands: 0 for the master bands, 1 for the details of
    // a master row, 2 for the details of a detail row, and so on. Group bands:
    // the depth of the rows they group.
    int depth = 0;
    bool newPage = false;    // group header: each new group starts a page
    // Group headers, master and detail headers and data bands: printed again at
    // the top of each page on which the rows under them go on.
    bool repeat = false;
    // Data bands: the row is kept on one page with its details, their headers and
    // footers, and the group headers opened for it, when they fit on one page.
    bool keepTogether = false;
    bool onFirstPage = true; // page header and footer: also on the first page
    // Detail headers and footers: printed also under a row that has no details.
    bool printEmpty = false;
    QString printIf;
    // Scripts of assignments ("totclasse := totclasse + [x]; ripa := [y]"), run
    // before the band prints (before its print-if and its texts) and after it printed.
    QString beforePrint;
    QString afterPrint;
    std::vector<ReportObject> objects;

    bool isData() const { return type == BandType::MasterData || type == BandType::DetailData; }
    bool isGroup() const { return type == BandType::GroupHeader || type == BandType::GroupFooter; }
    // Master, detail header, data and footer bands, whose depth follows their type.
    bool isLevelBand() const;
};

struct TemplatePage {
    double width = 210, height = 297; // mm, as printed (orientation applied)
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    std::vector<Band> bands;

    const Band* findBand(BandType t) const;
    std::vector<const Band*> bandsOf(BandType t) const;
    // The indexes of the bands in the order they print, top of the page first:
    // page header, title, each depth's header, groups and rows with the depths
    // below them, their group footers and footer, the summary, the page footer.
    // Bands of one place keep the order of the template.
    std::vector<int> printOrder() const;
    // The band of that type and depth (data, header, footer), nullptr when none.
    const Band* findBand(BandType t, int depth) const;
};

// The version of the format this program reads and writes.
inline constexpr const char* kFormatVersion = "1";

struct Template {
    QString title;
    // The version the file says it is written in; empty when it says none.
    QString version;
    std::vector<TemplatePage> pages;
};

// ---- what a template may hold: one definition for the designer, which refuses
// a value typed, and for the reader of template files, which refuses the file.
// Each gives why the value cannot be taken (Italian), empty when it can.

inline constexpr double kMaxFontSize = 1000; // points: larger letters overflow the text layout's units
inline constexpr int kMaxDepth = 99;         // levels of rows under a master row

// A number as a template file writes it ("12.5"); nothing for a text that is no
// finite number ("inf" and "nan" are not sizes).
std::optional<double> numberOf(const QString& text);
QString fontSizeProblem(double points);
// Paper with a positive size, margins not negative, room inside them.
QString pageProblem(const TemplatePage& p);
QString bandHeightProblem(double mm);
// A line runs any way from its start; a box has no negative side.
QString objectSizeProblem(ObjectKind kind, double mm);
QString frameWidthProblem(double mm);
// A depth of rows: a whole number from least to kMaxDepth.
QString depthProblem(double depth, int least);

const char* bandTypeName(BandType t);
bool bandTypeFromName(const QString& name, BandType& out);

// Paper sizes known by name (portrait width and height in mm); false when unknown.
bool paperSize(const QString& name, double& width, double& height);

} // namespace report
