#pragma once
// Prepared pages: what a report produced, object by object, ready to be drawn
// on any device or written by an export filter. Geometry in millimetres from
// the page's top-left corner; each text keeps the value it printed, with its
// type and format, for the exports.

#include "platform/report/report_template.h"
#include "platform/report/report_value.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

struct PreparedLine {
    QString text;
    QPointF baseline; // mm, relative to the item's top-left corner
};

struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;                 // mm on the page
    QString text;                // the whole printed text
    std::vector<PreparedLine> lines;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    QColor color = Qt::black;
    QColor fill;
    int frames = FrameNone;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    // The value printed when the text is a single expression (else a text value), and
    // the display format it was printed with.
    Value value;
    QString format;
    BandType band = BandType::MasterData;
    // Printed again at the top of a page on which the rows under its band go on.
    bool repeated = false;
    // The parts of one text that went on over several pages share a number (0: a whole text).
    int splitId = 0;
};

// An item with the look of the template object it prints: kind, name, font,
// alignment, colours and frames; its place and text are the caller's.
inline PreparedItem preparedItemOf(const ReportObject& o)
{
    PreparedItem it;
    it.kind = o.kind;
    it.name = o.name;
    it.font = o.font;
    it.align = o.align;
    it.valign = o.valign;
    it.wordWrap = o.wordWrap;
    it.color = o.color;
    it.fill = o.fill;
    it.frames = o.frames;
    it.frameWidth = o.frameWidth;
    it.frameColor = o.frameColor;
    return it;
}

struct PreparedPage {
    double width = 210, height = 297;
    bool landscape = false;
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    QString title;
    std::vector<PreparedPage> pages;
    int pageCount() const { return int(pages.size()); }
};

} // namespace report
