/*
 * Holds the tables and rules behind the template model: the names of band types and paper sizes,
 * the order in which a page's bands print, and the checks that give the reason a size, margin or
 * depth is refused. Names are matched without regard to case against the two static tables, which
 * are the only mapping from a name to a type or to paper dimensions. printOrder() gives each band
 * a rank with printRank() and sorts the indexes stably, so bands of equal rank keep the template's
 * order.
 */
#include "platform/report/report_template.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

struct BandName {
    BandType type;
    const char* name;
};

const BandName kBandNames[] = {
    {BandType::Title, "title"},
    {BandType::PageHeader, "pageheader"},
    {BandType::PageFooter, "pagefooter"},
    {BandType::MasterHeader, "masterheader"},
    {BandType::MasterData, "masterdata"},
    {BandType::MasterFooter, "masterfooter"},
    {BandType::DetailHeader, "detailheader"},
    {BandType::DetailData, "detaildata"},
    {BandType::DetailFooter, "detailfooter"},
    {BandType::GroupHeader, "groupheader"},
    {BandType::GroupFooter, "groupfooter"},
    {BandType::Summary, "summary"},
};

struct Paper {
    const char* name;
    double w, h;
};

const Paper kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"Letter", 215.9, 279.4},
                         {"Legal", 215.9, 355.6}};

} // namespace

namespace {

// Where a band prints: the opening bands of a depth before the depths below it,
// its closing ones after them.
int printRank(const Band& b)
{
    // Clamping keeps every opening rank (at most 12+3*99=309) below every closing rank (at least
    // 1000-2*99-1=801), so a depth outside the range cannot mix openings with closings.
    const int d = std::clamp(b.depth, 0, kMaxDepth);
    constexpr int kClosing = 1000;
    switch (b.type) {
    case BandType::PageHeader: return 0;
    case BandType::Title: return 1;
    case BandType::MasterHeader:
    // Each depth takes three consecutive ranks: depth 0 gives header 10, group header 11, data 12;
    // depth 1 gives 13, 14, 15, so a depth's openings follow those of the depth above it.
    case BandType::DetailHeader: return 10 + 3 * d;
    case BandType::GroupHeader: return 11 + 3 * d;
    case BandType::MasterData:
    case BandType::DetailData: return 12 + 3 * d;
    // Closing ranks fall as depth grows: depth 1 gives group footer 997 and footer 998, then depth
    // 0 gives 999 and 1000, so inner footers print before outer ones.
    case BandType::GroupFooter: return kClosing - 2 * d - 1;
    case BandType::MasterFooter:
    case BandType::DetailFooter: return kClosing - 2 * d;
    case BandType::Summary: return 2 * kClosing;
    case BandType::PageFooter: return 2 * kClosing + 1;
    }
    // Reached only for a value outside the named cases; it ranks with the summary.
    return 2 * kClosing;
}

} // namespace

std::vector<int> TemplatePage::printOrder() const
{
    std::vector<int> order(bands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Sorting indexes leaves bands untouched and lets the caller map each position back to its
    // band.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return printRank(bands[size_t(a)]) < printRank(bands[size_t(b)]); });
    return order;
}

// Returns the first band of that type; bandsOf() gives every one, as needed for types that repeat,
// such as group headers.
const Band* TemplatePage::findBand(BandType t) const
{
    for (const Band& b : bands)
        if (b.type == t)
            return &b;
    return nullptr;
}

const Band* TemplatePage::findBand(BandType t, int depth) const
{
    for (const Band& b : bands)
        if (b.type == t && b.depth == depth)
            return &b;
    return nullptr;
}

bool Band::isLevelBand() const
{
    switch (type) {
    case BandType::MasterHeader:
    case BandType::MasterData:
    case BandType::MasterFooter:
    case BandType::DetailHeader:
    case BandType::DetailData:
    case BandType::DetailFooter: return true;
    default: return false;
    }
}

std::vector<const Band*> TemplatePage::bandsOf(BandType t) const
{
    std::vector<const Band*> out;
    for (const Band& b : bands)
        if (b.type == t)
            out.push_back(&b);
    return out;
}

const char* bandTypeName(BandType t)
{
    for (const BandName& b : kBandNames)
        if (b.type == t)
            return b.name;
    // A type missing from the table gets an empty name.
    return "";
}

bool bandTypeFromName(const QString& name, BandType& out)
{
    for (const BandName& b : kBandNames) {
        // "PageHeader" and "PAGEHEADER" both match "pageheader".
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            out = b.type;
            return true;
        }
    }
    return false;
}

std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    // The C locale reads "12.5" the same on any system, and "12,5" fails; surrounding spaces are
    // dropped first.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString fontSizeProblem(double points)
{
    // Zero is refused along with negative sizes.
    if (points <= 0)
        return QStringLiteral("La dimensione del carattere deve essere positiva");
    if (points > kMaxFontSize)
        return QStringLiteral("La dimensione del carattere non può superare %1 punti").arg(kMaxFontSize);
    return {};
}

QString pageProblem(const TemplatePage& p)
{
    if (p.width <= 0 || p.height <= 0)
        return QStringLiteral("Le dimensioni del foglio devono essere positive");
    for (double m : {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
        if (m < 0)
            return QStringLiteral("Un margine non può essere negativo");
    // The margins must leave positive room: a width of 210 with margins of 105 and 105 is refused.
    if (p.width <= p.marginLeft + p.marginRight || p.height <= p.marginTop + p.marginBottom)
        return QStringLiteral("I margini sono più grandi della pagina");
    return {};
}

QString bandHeightProblem(double mm)
{
    return mm < 0 ? QStringLiteral("L'altezza non può essere negativa") : QString();
}

QString objectSizeProblem(ObjectKind kind, double mm)
{
    // Only lines may have a negative size, since they run any way from their start.
    return kind != ObjectKind::Line && mm < 0 ? QStringLiteral("La dimensione non può essere negativa") : QString();
}

QString frameWidthProblem(double mm)
{
    return mm < 0 ? QStringLiteral("Lo spessore non può essere negativo") : QString();
}

QString depthProblem(double depth, int least)
{
    // The floor test refuses fractions such as 1.5; least lets each caller choose the smallest
    // depth it accepts.
    if (depth != std::floor(depth) || depth < least || depth > kMaxDepth)
        return QStringLiteral("serve un numero intero da %1 a %2").arg(least).arg(kMaxDepth);
    return {};
}

bool paperSize(const QString& name, double& width, double& height)
{
    // Width and height are left untouched when the name is unknown.
    for (const Paper& p : kPapers) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            width = p.w;
            height = p.h;
            return true;
        }
    }
    return false;
}

} // namespace report
