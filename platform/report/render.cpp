/*
 * Turns prepared pages into pictures, PDF files and printed sheets. drawPage paints one page's
 * items on a painter whose units are hundredths of a millimetre; pageImage, writePdf and
 * printPrepared each scale a painter from those units to device pixels before calling it.
 * pagesToPrint expands a range, an order and a copy count into one page number per sheet, and
 * pagesFor reads those choices off a QPrinter. drawPages is the loop shared by the PDF writer and
 * the printer, and turns a failed begin or end of the painter into an error carrying the message
 * its caller built. Text is shaped through a cache that lives as long as the process, keyed by
 * font, text and device resolution.
 */
#include "platform/report/render.h"

#include "platform/report/text_layout.h"
#include "platform/sys/error.h"

#include <QDir>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {

namespace {

// With landscape set, the page's width and height are swapped before they go into the page size,
// together with the Landscape orientation; margins are zero, so an item's coordinates are measured
// from the paper's corner.
QPageLayout layoutOf(const PreparedPage& page)
{
    const double w = page.landscape ? page.height : page.width;
    const double h = page.landscape ? page.width : page.height;
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Qt's PDF writer compresses every page through two buffers of 10 MB taken and
// given back page after page; with the allocator's sliding limits the memory went
// back to the system and was faulted in again each page, two thirds of the time
// of a long print. Memory freed stays in the process up to 64 MB, blocks below
// 32 MB come from the heap.
void keepPageBuffers()
{
#ifdef __GLIBC__
    // call_once sets the allocator limits a single time per process, however many documents are
    // printed, and from whichever thread gets there first.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

// Why the PDF writer could not open a file, as far as the file system tells.
QString cannotWrite(const QString& path)
{
    const QFileInfo f(path);
    // The reason starts as a permission problem and is replaced only when the path is a directory
    // or its folder is missing, so any other failure is still reported as denied permission.
    QString why = QStringLiteral("permesso negato");
    if (f.isDir())
        why = QStringLiteral("è una cartella");
    else if (!f.absoluteDir().exists())
        why = QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(f.absolutePath()));
    return QStringLiteral("Impossibile scrivere il file PDF %1: %2").arg(QDir::toNativeSeparators(path), why);
}

// failure: what the user reads when the device cannot be written.
void drawPages(QPaintDevice& device, QPagedPaintDevice& paged, const PreparedReport& r, const std::vector<int>& pages,
               double dpi, const QString& failure)
{
    keepPageBuffers();
    QPainter p;
    bool first = true;
    for (int n : pages) {
        const PreparedPage& page = r.pages.at(size_t(n - 1));
        // The first page's layout is set before QPainter::begin, so the device opens at that
        // page's size; later pages set their layout before newPage, so pages of different sizes or
        // orientations each get a sheet of their own.
        if (first) {
            paged.setPageLayout(layoutOf(page));
            if (!p.begin(&device))
                throw qx::Error(failure);
        } else {
            paged.setPageLayout(layoutOf(page));
            paged.newPage();
        }
        first = false;
        // save and restore around the scale make each page start from the device's own coordinates
        // instead of piling one page's scale on the previous one's.
        p.save();
        // Device pixels per unit: dpi / 25.4 is pixels per millimetre, divided by the units per
        // millimetre; with hundredths of a millimetre, 600 dpi gives 600 / 25.4 / 100 ≈ 0.236
        // pixels per unit.
        p.scale(dpi / 25.4 / kUnitsPerMm, dpi / 25.4 / kUnitsPerMm);
        drawPage(p, page);
        p.restore();
    }
    // With an empty page list begin never ran and the painter is inactive, so nothing is ended and
    // nothing throws; an end that fails (the document could not be finished) throws the same
    // message as a failed begin.
    if (p.isActive() && !p.end())
        throw qx::Error(failure);
}

// The glyphs of a line of text in a font on a device, shaped once: the page
// headings, units, measurement lines and numbers come back on every page.
struct RunKey {
    // Keys compare the font, the text and the device's vertical logical dpi (0 without a device),
    // so the same words on screen and in a 600-dpi PDF are shaped separately.
    FontSpec font;
    QString text;
    int dpi = 0;
    bool operator==(const RunKey&) const = default;
};

// Hashes fields that operator== also compares, so equal keys always land on equal hashes; QHash
// finds it by argument-dependent lookup in this namespace.
size_t qHash(const RunKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.font.family, k.font.size, k.font.bold, k.font.italic, k.font.underline, k.text, k.dpi);
}

struct Shaped {
    QList<QGlyphRun> runs;
    double ascent = 0;
};

// Returns the cached glyphs, shaping the line on a miss. drawPage uses the reference before its
// next call, since a later call may insert into or clear the cache.
const Shaped& shaped(const FontSpec& spec, const QString& text, QPaintDevice* device)
{
    static QHash<RunKey, Shaped> cache;
    RunKey key{spec, text, device ? device->logicalDpiY() : 0};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // The cache is bounded by dropping everything once it holds 50000 entries, not by evicting
    // single entries.
    if (cache.size() >= 50000)
        cache.clear();
    QTextLayout layout(text, deviceFont(spec), device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped s;
    s.runs = layout.glyphRuns();
    // The ascent lets drawPage turn the prepared baseline into the top-left point the glyph runs
    // are positioned from; an invalid line gives 0.
    s.ascent = line.isValid() ? line.ascent() : 0;
    return *cache.insert(std::move(key), std::move(s));
}

} // namespace

// Items are painted in list order, so a later item covers an earlier one. Each rectangle is
// converted from millimetres to units; the pen is at least one unit wide, so a frame width of 0
// still draws a hairline.
void drawPage(QPainter& p, const PreparedPage& page)
{
    const double u = kUnitsPerMm;
    for (const PreparedItem& it : page.items) {
        const QRectF r(it.rect.x() * u, it.rect.y() * u, it.rect.width() * u, it.rect.height() * u);
        const double penW = std::max(1.0, it.frameWidth * u);
        switch (it.kind) {
        case ObjectKind::Text: {
            // Fill first, then text, then frames, so borders lie over the background and the text.
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            if (!it.lines.empty()) {
                p.setFont(deviceFont(it.font));
                p.setPen(it.color);
                for (const PreparedLine& l : it.lines) {
                    if (l.text.isEmpty())
                        continue;
                    const Shaped& g = shaped(it.font, l.text, p.device());
                    // The prepared baseline is relative to the item's rectangle, in millimetres;
                    // subtracting the ascent gives the line's top.
                    const QPointF at(r.x() + l.baseline.x() * u, r.y() + l.baseline.y() * u - g.ascent);
                    for (const QGlyphRun& run : g.runs)
                        p.drawGlyphRun(at, run);
                }
            }
            if (it.frames) {
                // frames is a bit mask: each side is drawn on its own, so a box can show any
                // combination of its four borders.
                p.setPen(QPen(it.frameColor, penW));
                if (it.frames & FrameLeft)
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.frames & FrameTop)
                    p.drawLine(r.topLeft(), r.topRight());
                if (it.frames & FrameRight)
                    p.drawLine(r.topRight(), r.bottomRight());
                if (it.frames & FrameBottom)
                    p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case ObjectKind::Line:
            // A line object runs from its rectangle's top-left to its bottom-right corner; a
            // horizontal line is a rectangle of zero height.
            p.setPen(QPen(it.frameColor, penW));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rectangle:
        case ObjectKind::RoundRect:
        case ObjectKind::Ellipse:
            p.setPen(QPen(it.frameColor, penW));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            if (it.kind == ObjectKind::Rectangle)
                p.drawRect(r);
            else if (it.kind == ObjectKind::RoundRect)
                p.drawRoundedRect(r, 2 * u, 2 * u);
            else
                p.drawEllipse(r);
            // The brush is cleared so shapes leave no fill behind for whatever the painter draws
            // next.
            p.setBrush(Qt::NoBrush);
            break;
        }
    }
}

QImage pageImage(const PreparedPage& page, double dpi)
{
    // Sizes are rounded to the nearest pixel: an A4 page of 210 × 297 mm at 96 dpi gives 793.7 +
    // 0.5 → 794 by 1122.5 + 0.5 → 1123 pixels.
    const QSize size(int(page.width / 25.4 * dpi + 0.5), int(page.height / 25.4 * dpi + 0.5));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Antialiasing for the on-screen picture; drawPages leaves the printer and PDF painters at
    // their defaults.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(dpi / 25.4 / kUnitsPerMm, dpi / 25.4 / kUnitsPerMm);
    drawPage(p, page);
    return img;
}

// A from or to of 0 or less means the first or last page; to is capped at pageCount, and copies
// below 1 count as 1. With 5 pages, 2 to 9 and 2 copies the range is 2,3,4,5; collated that gives
// 2,3,4,5,2,3,4,5, uncollated 2,2,3,3,4,4,5,5, reversed first 5,4,3,2. A from beyond to, or
// pageCount 0, gives an empty list.
std::vector<int> pagesToPrint(int pageCount, int fromPage, int toPage, int copies, bool collate, bool reversed)
{
    std::vector<int> one;
    const int from = fromPage > 0 ? std::max(1, fromPage) : 1;
    const int to = toPage > 0 ? std::min(pageCount, toPage) : pageCount;
    for (int n = from; n <= to; ++n)
        one.push_back(n);
    if (reversed)
        std::reverse(one.begin(), one.end());
    std::vector<int> out;
    copies = std::max(1, copies);
    if (collate) {
        for (int c = 0; c < copies; ++c)
            out.insert(out.end(), one.begin(), one.end());
    } else {
        for (int n : one)
            out.insert(out.end(), size_t(copies), n);
    }
    return out;
}

void writePdf(const PreparedReport& r, const QString& path, const std::vector<int>& pages)
{
    std::vector<int> list = pages;
    // An empty request means every page once, in order.
    if (list.empty())
        list = pagesToPrint(r.pageCount(), 0, 0, 1, true);
    // Nothing to draw is no document: the file is not touched.
    if (list.empty())
        throw qx::Error(QStringLiteral("Il documento non ha pagine: il file PDF %1 non è stato scritto").arg(QDir::toNativeSeparators(path)));
    // The emptiness check comes before the writer is built, so a document without pages never
    // opens the file.
    QPdfWriter w(path);
    // The painter's scale in drawPages is taken from this resolution, so units map onto 600-dpi
    // PDF coordinates.
    w.setResolution(600);
    w.setTitle(r.title);
    w.setCreator(QStringLiteral("Quotrix"));
    drawPages(w, w, r, list, w.resolution(), cannotWrite(path));
}

std::vector<int> pagesFor(const PreparedReport& r, const QPrinter& printer)
{
    int from = 0, to = 0;
    // The dialog's from and to are read only for a page range; any other choice prints every page.
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    // A printer that makes the copies itself gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    return pagesToPrint(r.pageCount(), from, to, copies, printer.collateCopies(),
                        printer.pageOrder() == QPrinter::LastPageFirst);
}

// setFullPage makes the painter's origin the paper's corner rather than the printable area,
// matching the zero margins of layoutOf. An empty page list returns false before the painter
// starts.
bool printPrepared(const PreparedReport& r, QPrinter& printer)
{
    printer.setDocName(r.title);
    printer.setFullPage(true);
    const std::vector<int> list = pagesFor(r, printer);
    if (list.empty())
        return false;
    // Printing to a file is writing a PDF.
    const QString failure = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
                                ? cannotWrite(printer.outputFileName())
                                : QStringLiteral("Impossibile avviare la stampa sulla stampante %1").arg(printer.printerName());
    drawPages(printer, printer, r, list, printer.resolution(), failure);
    return true;
}

} // namespace report
