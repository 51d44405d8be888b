#include "platform/report/text_layout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace report {

namespace {

struct FontEntry {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    // The widths of the texts measured in this font: units, the same words and
    // numbers come back on every row.
    QHash<QString, double> widths;

    double advance(const QString& text)
    {
        if (auto it = widths.constFind(text); it != widths.constEnd())
            return *it;
        const double w = metrics->horizontalAdvance(text);
        if (widths.size() >= 20000)
            widths.clear();
        widths.insert(text, w);
        return w;
    }
};

struct FontKey {
    FontSpec spec;
    bool operator==(const FontKey& o) const { return spec == o.spec; }
};

size_t qHash(const FontKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.spec.family, k.spec.size, k.spec.bold, k.spec.italic, k.spec.underline);
}

FontEntry& entry(const FontSpec& spec)
{
    // Looked up for every text measured and drawn: the last font first.
    static FontEntry* last = nullptr;
    static FontSpec lastSpec;
    if (last && lastSpec == spec)
        return *last;
    static QHash<FontKey, std::shared_ptr<FontEntry>> cache;
    const FontKey key{spec};
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto e = std::make_shared<FontEntry>();
        e->font = QFont(spec.family);
        e->font.setPixelSize(std::max(1, int(spec.size * 25.4 / 72.0 * kUnitsPerMm + 0.5)));
        e->font.setBold(spec.bold);
        e->font.setItalic(spec.italic);
        e->font.setUnderline(spec.underline);
        e->font.setHintingPreference(QFont::PreferNoHinting);
        e->font.setKerning(false);
        // No ligatures: a PDF would hold "ﬁ" for "fi", and a search for "superfici" in it
        // would fail. Measured and drawn with this same font, so the lines stay as laid out.
        e->font.setStyleStrategy(QFont::PreferNoShaping);
        e->metrics = std::make_unique<QFontMetricsF>(e->font);
        it = cache.insert(key, e);
    }
    lastSpec = spec;
    last = it->get();
    return *last;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('/');
}

// The pieces of a word wider than the box: each piece ends after the last
// separator that lets it fit, so a code such as "TOS21_01.A04.001.001.xyz"
// keeps its segments whole; only a segment wider than the box on its own is
// cut where the box ends. The last piece may be short: the caller goes on
// from it with the words that follow.
std::vector<QString> breakWord(const FontEntry& e, const QString& word, double widthUnits)
{
    std::vector<QString> pieces;
    qsizetype start = 0;
    while (start < word.size()) {
        qsizetype fits = start;  // end of the longest piece that fits
        qsizetype atSep = start; // end of the longest piece that fits and ends after a separator
        for (qsizetype end = start + 1; end <= word.size(); ++end) {
            if (end < word.size() && word[end].isLowSurrogate())
                continue;
            if (e.metrics->horizontalAdvance(word.mid(start, end - start)) > widthUnits)
                break;
            fits = end;
            if (isSeparator(word[end - 1]) || word[end - 1].isSpace())
                atSep = end;
        }
        qsizetype end = fits == word.size() || atSep == start ? fits : atSep;
        if (end == start) // not even one character fits: one a line
            end = start + (word[start].isHighSurrogate() && start + 1 < word.size() ? 2 : 1);
        pieces.push_back(word.mid(start, end - start));
        start = end;
    }
    return pieces;
}

} // namespace

QFont deviceFont(const FontSpec& spec)
{
    return entry(spec).font;
}

TextMetrics metricsOf(const FontSpec& spec)
{
    const QFontMetricsF& m = *entry(spec).metrics;
    return {m.ascent() / kUnitsPerMm, m.lineSpacing() / kUnitsPerMm};
}

std::vector<MeasuredLine> breakLines(const QString& text, const FontSpec& spec, double width, Wrap wrap)
{
    FontEntry& e = entry(spec);
    std::vector<MeasuredLine> out;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    const double widthUnits = std::max(1.0, width * kUnitsPerMm);
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            out.push_back({QString(), 0});
            continue;
        }
        const double w = e.advance(para);
        if (wrap == Wrap::None || w <= widthUnits) {
            out.push_back({para, w / kUnitsPerMm});
            continue;
        }
        // Qt breaks at word boundaries; a line that still overflows holds a word
        // too wide for the box, which is broken by its separators when the box
        // may break words, the lines going on from its last piece.
        qsizetype from = 0;
        while (from < para.size()) {
            const QString rest = para.mid(from);
            QTextLayout layout(rest, e.font);
            QTextOption opt;
            opt.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(opt);
            layout.beginLayout();
            qsizetype next = para.size();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(widthUnits);
                QString piece = rest.mid(line.textStart(), line.textLength());
                while (!piece.isEmpty() && piece.back().isSpace())
                    piece.chop(1);
                const double pw = e.advance(piece);
                if (wrap == Wrap::WordsThenAnywhere && pw > widthUnits) {
                    const std::vector<QString> pieces = breakWord(e, piece, widthUnits);
                    if (pieces.size() > 1) {
                        qsizetype done = 0;
                        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
                            const QString shown = pieces[i].trimmed();
                            out.push_back({shown, e.advance(shown) / kUnitsPerMm});
                            done += pieces[i].size();
                        }
                        next = from + line.textStart() + done;
                        break;
                    }
                }
                out.push_back({piece, pw / kUnitsPerMm});
            }
            layout.endLayout();
            from = next;
        }
    }
    return out;
}

double textHeight(const FontSpec& font, size_t lines)
{
    return double(lines) * metricsOf(font).lineSpacing + 2 * kTextPadY;
}

namespace {

constexpr double kMinFontSize = 3.0; // points
constexpr double kFitSlack = 1e-3;   // mm

bool fits(const std::vector<MeasuredLine>& lines, const FontSpec& font, double innerWidth, double height)
{
    for (const MeasuredLine& l : lines)
        if (l.width > innerWidth + kFitSlack)
            return false;
    return textHeight(font, lines.size()) <= height + kFitSlack;
}

} // namespace

void fitText(const QString& text, FontSpec& font, double width, double height, Wrap wrap,
             std::vector<MeasuredLine>& lines)
{
    const double inner = width - 2 * kTextPadX;
    lines = breakLines(text, font, inner, wrap);
    if (text.isEmpty() || fits(lines, font, inner, height))
        return;
    // The largest size in tenths of a point that fits; smaller sizes give fewer
    // and narrower lines, so the search halves the range each time.
    const Wrap shrinking = wrap == Wrap::None ? Wrap::None : Wrap::Words;
    int lo = int(std::ceil(kMinFontSize * 10)), hi = int(std::floor(font.size * 10)) - 1;
    FontSpec best = font;
    bool found = false;
    std::vector<MeasuredLine> bestLines;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        FontSpec f = font;
        f.size = mid / 10.0;
        std::vector<MeasuredLine> l = breakLines(text, f, inner, shrinking);
        if (fits(l, f, inner, height)) {
            best = f;
            bestLines = std::move(l);
            found = true;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found) {
        font = best;
        lines = std::move(bestLines);
        return;
    }
    // Not even the smallest size fits: all of it at that size, words broken where needed.
    font.size = kMinFontSize;
    lines = breakLines(text, font, inner, wrap == Wrap::None ? Wrap::None : Wrap::WordsThenAnywhere);
}

void placeLines(PreparedItem& item, const std::vector<MeasuredLine>& lines, size_t from, size_t count,
                HAlign align, VAlign valign)
{
    const TextMetrics tm = metricsOf(item.font);
    const double textHeight = double(count) * tm.lineSpacing;
    double top = kTextPadY;
    const double inner = item.rect.height() - 2 * kTextPadY;
    if (valign == VAlign::Center)
        top += std::max(0.0, (inner - textHeight) / 2);
    else if (valign == VAlign::Bottom)
        top += std::max(0.0, inner - textHeight);
    item.lines.clear();
    item.lines.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const MeasuredLine& l = lines[from + i];
        double x = kTextPadX;
        if (align == HAlign::Center)
            x = (item.rect.width() - l.width) / 2;
        else if (align == HAlign::Right)
            x = item.rect.width() - kTextPadX - l.width;
        item.lines.push_back({l.text, QPointF(x, top + double(i) * tm.lineSpacing + tm.ascent)});
    }
}

} // namespace report
