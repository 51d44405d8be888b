/*
 * Draws one page of a report template as its bands stacked in print order, with a gutter of band
 * names to their left, and turns mouse and key input into edits of the shared DesignerDocument.
 * relayout() computes each band's pixel top (bandTops_) and the bottom of the stack
 * (bandsBottom_). Every geometry helper reads those values, so relayout() runs again after each
 * document change and zoom change. A left press picks a drag mode, mouse moves feed dragTo(),
 * which updates the document's open gesture, and the release goes to finishDrag(), which settles
 * or ends it. Painting goes page, margins, bands, then objects through the print engine, then
 * selection and drag feedback.
 */
#include "platform/report/designer_canvas.h"

#include "platform/report/designer_properties.h"
#include "platform/report/render.h"
#include "platform/report/text_layout.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <map>

namespace report {

namespace {

// All of these lengths are screen pixels, unlike the template's millimetres; scale() converts
// between the two.
constexpr double kGutter = 170;   // pixels left of the sheet for the band names
constexpr double kPad = 24;       // pixels around the sheet
constexpr double kGap = 4;        // pixels between two bands
constexpr double kHandle = 4;     // half the side of a handle
constexpr double kPick = 4;       // how near a line or an edge the pointer must be
constexpr double kDragStart = 3;  // pixels the pointer moves before a press becomes a drag

// Gives the colour of a band's label, also used faintly for the band's own fill; bands that belong
// together share a colour. The grey after the switch is reached only for a BandType value outside
// the listed cases.
QColor bandColor(BandType t)
{
    switch (t) {
    case BandType::Title:
    case BandType::Summary: return QColor(0x8f, 0xc9, 0x8f);
    case BandType::PageHeader:
    case BandType::PageFooter: return QColor(0x8f, 0xb4, 0xe0);
    case BandType::MasterHeader:
    case BandType::MasterData:
    case BandType::MasterFooter: return QColor(0xe8, 0xcf, 0x6f);
    case BandType::DetailHeader:
    case BandType::DetailData:
    case BandType::DetailFooter: return QColor(0xef, 0xa8, 0x6a);
    case BandType::GroupHeader:
    case BandType::GroupFooter: return QColor(0xbf, 0x9f, 0xe0);
    }
    return QColor(0xc0, 0xc0, 0xc0);
}

// Projects p onto the line through a and b and clamps t to 0..1, so the nearest point lies on the
// segment; a zero-length segment gives t 0, the distance to a. Example: a (0,0), b (10,0), p
// (15,3) gives t 1.5, clamped to 1, q (10,0), distance hypot(5,3) ≈ 5.83.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Indexes with no checks: the caller must pass an object reference that is valid in the given page
// of t.
ReportObject& objectOf(Template& t, int page, const ElementRef& e)
{
    return t.pages[size_t(page)].bands[size_t(e.band)].objects[size_t(e.object)];
}

// The indices follow the order of handles(): 0 top-left, 1 top, 2 top-right, 3 right, 4
// bottom-right, 5 bottom, 6 bottom-left, 7 left. Opposite corners share a diagonal shape. Both
// ends of a line show a cross. handle must be 0..7.
Qt::CursorShape handleCursor(bool line, int handle)
{
    if (line)
        return Qt::CrossCursor;
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return shapes[handle];
}

} // namespace

// Mouse tracking lets mouseMoveEvent run with no button held, so updateCursor can follow the
// pointer. A document change relays the bands because heights or band counts may differ. A
// selection change only repaints, since the geometry stays the same.
DesignCanvas::DesignCanvas(DesignerDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    connect(&doc_, &DesignerDocument::changed, this, [this] { relayout(); });
    connect(&doc_, &DesignerDocument::selectionChanged, this, [this] { update(); });
    relayout();
}

void DesignCanvas::setZoom(int percent)
{
    // The zoom stays between 25 and 400 percent, whatever the caller asks.
    zoom_ = std::clamp(percent, 25, 400);
    relayout();
}

double DesignCanvas::scale() const
{
    // Pixels per millimetre: the zoom fraction times the screen's dots per inch, divided by 25.4
    // mm per inch. Example: 100% at 96 dpi gives about 3.78 px per mm.
    return zoom_ / 100.0 * logicalDpiX() / 25.4;
}

void DesignCanvas::setInsertKind(std::optional<ObjectKind> kind)
{
    insert_ = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

void DesignCanvas::relayout()
{
    const TemplatePage& p = doc_.page();
    const double s = scale();
    // The bands one under the other in the order they print, whatever their order in the file.
    bandTops_.assign(p.bands.size(), 0);
    // The first band starts below the top pad and the top margin. Each band then adds its height
    // plus kGap. Example with s 4 and marginTop 10, bands of 20 and 30 mm: the tops are 64 and
    // 148, and bandsBottom_ is 272.
    double y = kPad + p.marginTop * s;
    for (int b : p.printOrder()) {
        bandTops_[size_t(b)] = y;
        y += p.bands[size_t(b)].height * s + kGap;
    }
    bandsBottom_ = y;
    const QRectF page = pageRect();
    // The widget takes a fixed size that repeats the pad right of and below the sheet. ceil keeps
    // a fractional edge from being cut off.
    setFixedSize(int(std::ceil(page.right() + kPad)), int(std::ceil(page.bottom() + kPad)));
    update();
}

QSize DesignCanvas::sizeHint() const
{
    // This is the size relayout() fixed.
    return size();
}

QRectF DesignCanvas::pageRect() const
{
    const TemplatePage& p = doc_.page();
    const double s = scale();
    const double bottom = bandsBottom_;
    // The sheet is the template's height, or taller when the bands plus the bottom margin overrun
    // it. Taking kPad off bandsBottom_ measures from the sheet top. Example: bandsBottom_ 272,
    // marginBottom 10 and s 4 give 288 px when the page's own 4·height is smaller.
    const double height = std::max(p.height * s, bottom - kPad + p.marginBottom * s);
    return QRectF(kGutter + kPad, kPad, p.width * s, height);
}

QRectF DesignCanvas::bandRect(int band) const
{
    const TemplatePage& p = doc_.page();
    // A band index out of range yields a null rect, which bandLabelRect() tests for.
    if (band < 0 || band >= int(bandTops_.size()))
        return QRectF();
    const double s = scale();
    // A band spans the printable width between the left and right margins.
    return QRectF(pageRect().left() + p.marginLeft * s, bandTops_[size_t(band)],
                  (p.width - p.marginLeft - p.marginRight) * s, p.bands[size_t(band)].height * s);
}

QRectF DesignCanvas::bandLabelRect(int band) const
{
    const QRectF r = bandRect(band);
    if (r.isNull())
        return QRectF();
    // The deeper the rows a band prints, the further right its name.
    const Band& b = doc_.page().bands[size_t(band)];
    // The indent is 10 px per depth level, capped at 4 levels (40 px). The width shrinks by the
    // same amount, so every label ends 8 px left of the sheet. The height is at least 16 px, so
    // the name of a thin band stays readable.
    const double indent = (b.isLevelBand() || b.isGroup()) ? 10.0 * std::min(b.depth, 4) : 0;
    return QRectF(8 + indent, r.top(), kGutter + kPad - 16 - indent, std::max(r.height(), 16.0));
}

// The millimetres are relative to the band's top-left corner, which sits at the left margin;
// toMm() is its exact inverse.
QPointF DesignCanvas::toPixel(int band, QPointF mm) const
{
    const QRectF r = bandRect(band);
    const double s = scale();
    return QPointF(r.left() + mm.x() * s, r.top() + mm.y() * s);
}

QPointF DesignCanvas::toMm(int band, QPointF pixel) const
{
    const QRectF r = bandRect(band);
    const double s = scale();
    return QPointF((pixel.x() - r.left()) / s, (pixel.y() - r.top()) / s);
}

double DesignCanvas::snap(double mm)
{
    // std::round halves away from zero, so a value midway between two grid steps goes to the one
    // farther from zero.
    return std::round(mm / kGrid) * kGrid;
}

QRectF DesignCanvas::objectRect(const ElementRef& e) const
{
    const ReportObject* o = doc_.object(e);
    if (!o)
        return QRectF();
    const double s = scale();
    // normalized() turns the negative width or height of a line drawn up or to the left into a
    // proper rectangle.
    return QRectF(toPixel(e.band, QPointF(o->x, o->y)), QSizeF(o->width * s, o->height * s)).normalized();
}

std::vector<QPointF> DesignCanvas::handles(const ElementRef& e) const
{
    const ReportObject* o = doc_.object(e);
    if (!o)
        return {};
    // A line has only its two ends as handles. The end lies at x+width, y+height, so width and
    // height may be negative.
    if (o->kind == ObjectKind::Line)
        return {toPixel(e.band, QPointF(o->x, o->y)), toPixel(e.band, QPointF(o->x + o->width, o->y + o->height))};
    const QRectF r = objectRect(e);
    const double cx = r.center().x(), cy = r.center().y();
    // Eight handles, clockwise from the top-left. handleCursor() and the Resize case of dragTo()
    // depend on this numbering.
    return {r.topLeft(),    QPointF(cx, r.top()),    r.topRight(),   QPointF(r.right(), cy),
            r.bottomRight(), QPointF(cx, r.bottom()), r.bottomLeft(), QPointF(r.left(), cy)};
}

int DesignCanvas::bandAt(double y) const
{
    const TemplatePage& p = doc_.page();
    const double s = scale();
    // The gap below a band counts as part of it, so a point between two bands lands on the upper
    // one. The result is -1 above the first band or below the last one.
    for (int b = 0; b < int(bandTops_.size()); ++b)
        if (y >= bandTops_[size_t(b)] && y < bandTops_[size_t(b)] + p.bands[size_t(b)].height * s + kGap)
            return b;
    return -1;
}

ElementRef DesignCanvas::hit(QPointF pixel) const
{
    const TemplatePage& p = doc_.page();
    // Walks bands and objects from last to first, so the object painted last, and so on top, is
    // the one picked.
    for (int b = int(p.bands.size()) - 1; b >= 0; --b) {
        const auto& objects = p.bands[size_t(b)].objects;
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            const ElementRef e{b, i};
            const ReportObject& o = objects[size_t(i)];
            if (o.kind == ObjectKind::Line) {
                const auto ends = handles(e);
                // A line is picked when the pointer is within kPick pixels of its segment.
                if (distanceToSegment(pixel, ends[0], ends[1]) <= kPick)
                    return e;
                continue;
            }
            QRectF r = objectRect(e);
            // A box of no height or width can still be picked.
            r.adjust(-2, -2, 2, 2);
            if (r.contains(pixel))
                return e;
        }
    }
    const QRectF page = pageRect();
    const int b = bandAt(pixel.y());
    // When no object is hit, the band counts as hit if the point is on its label or anywhere
    // across the sheet's width; otherwise the result is an empty reference.
    if (b >= 0 && (bandLabelRect(b).contains(pixel) || (pixel.x() >= page.left() && pixel.x() <= page.right())))
        return {b, -1};
    return {};
}

int DesignCanvas::handleAt(QPointF pixel) const
{
    const ElementRef e = doc_.primary();
    if (!e.isObject())
        return -1;
    const auto hs = handles(e);
    // Only the primary object has handles. Each handle is a square of 2·(kHandle+1) px. When a
    // small object's handles overlap, the lowest index wins.
    for (int i = 0; i < int(hs.size()); ++i)
        if (std::abs(pixel.x() - hs[size_t(i)].x()) <= kHandle + 1 && std::abs(pixel.y() - hs[size_t(i)].y()) <= kHandle + 1)
            return i;
    return -1;
}

int DesignCanvas::bandEdgeAt(QPointF pixel) const
{
    const QRectF page = pageRect();
    // Band edges can be grabbed from the label column (x 8) to the sheet's right edge, within
    // kPick-1 = 3 px of a band's bottom.
    if (pixel.x() < 8 || pixel.x() > page.right())
        return -1;
    for (int b = 0; b < int(bandTops_.size()); ++b)
        if (std::abs(pixel.y() - bandRect(b).bottom()) <= kPick - 1)
            return b;
    return -1;
}

// ---- mouse

void DesignCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // Every press clears the state left by the previous gesture before deciding on a new one.
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = e->position();
    press_ = last_ = pos;
    pressMods_ = e->modifiers();
    pressed_ = {};
    handle_ = -1;
    edgeBand_ = -1;
    ui::runHandler([&] {
        // In insert mode the press only marks the band; the object is made on release by
        // placeObject(). A press outside every band or outside the sheet's width beeps.
        if (insert_) {
            const int b = bandAt(pos.y());
            if (b < 0 || pos.x() < pageRect().left() || pos.x() > pageRect().right()) {
                ui::beep();
                return;
            }
            pressed_ = {b, -1};
            drag_ = Drag::Insert;
            return;
        }
        // Handles come first, so a handle lying over another object still resizes the primary one.
        if ((handle_ = handleAt(pos)) >= 0) {
            pressed_ = doc_.primary();
            drag_ = Drag::Resize;
            doc_.beginGesture(QStringLiteral("Ridimensiona"));
            return;
        }
        const ElementRef under = hit(pos);
        // A band edge counts only when no object is under the pointer. The band is selected before
        // its height gesture starts.
        if (!under.isObject() && (edgeBand_ = bandEdgeAt(pos)) >= 0) {
            doc_.select({ElementRef{edgeBand_, -1}});
            drag_ = Drag::BandHeight;
            doc_.beginGesture(QStringLiteral("Altezza della banda"));
            return;
        }
        pressed_ = under;
        // The press stays pending until the pointer moves kDragStart pixels; if it never does,
        // finishDrag() treats it as a click.
        drag_ = Drag::Pending;
        if (!under.isObject())
            return;
        // Ctrl or Shift toggles the object. If that removes it from the selection, drag_ becomes
        // None so a drag does not move an unselected object.
        if (pressMods_ & (Qt::ControlModifier | Qt::ShiftModifier)) {
            doc_.toggle(under);
            if (!doc_.isSelected(under))
                drag_ = Drag::None;
        } else if (!doc_.isSelected(under)) {
            doc_.select({under});
        }
        // The object pressed leads the others that move with it.
        if (doc_.isSelected(under)) {
            std::vector<ElementRef> s = doc_.selection();
            std::erase(s, under);
            s.insert(s.begin(), under);
            doc_.select(std::move(s));
        }
    });
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    // With no left button held, or no drag under way, only the cursor and the position readout
    // follow the pointer.
    if (!(e->buttons() & Qt::LeftButton) || drag_ == Drag::None) {
        updateCursor(pos);
        return;
    }
    ui::runHandler([&] {
        if (drag_ == Drag::Pending) {
            // A move shorter than kDragStart (3 px) keeps the press a click: 2 px does nothing, 3
            // px starts a drag.
            if (QLineF(press_, pos).length() < kDragStart)
                return;
            // The move gesture starts only here, so a plain click on an object opens no gesture. A
            // drag that starts off any object becomes a rubber band.
            if (pressed_.isObject()) {
                drag_ = Drag::Move;
                doc_.beginGesture(QStringLiteral("Sposta"));
            } else {
                drag_ = Drag::Rubber;
            }
        }
        dragTo(pos);
    });
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // finishDrag() switches on drag_, so drag_ is reset only after it has run.
    ui::runHandler([&] { finishDrag(e->position(), e->modifiers()); });
    drag_ = Drag::None;
    update();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    const ElementRef under = hit(e->position());
    const ReportObject* o = doc_.object(under);
    // A double click on a text selects only that text and asks for it to be edited; anything else
    // goes to the default handling.
    if (e->button() == Qt::LeftButton && o && o->kind == ObjectKind::Text) {
        doc_.select({under});
        emit editTextRequested(under);
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void DesignCanvas::dragTo(QPointF pos)
{
    // last_ holds the pointer for the rubber-band and insert previews drawn in paintSelection().
    last_ = pos;
    const int page = doc_.pageIndex();
    const double s = scale();
    switch (drag_) {
    case Drag::Move: {
        const std::vector<ElementRef> moving = doc_.selectedObjects();
        const ElementRef lead = pressed_;
        doc_.updateGesture([&](Template& t) {
            // The leading object lands on the grid; the others keep their distance from it.
            const ReportObject& first = objectOf(t, page, lead);
            // The offset is measured from the press point, not from the previous move. Example: s
            // 4, lead at x 10, pointer 22 px right of the press: 10 + 5.5 = 15.5 is snapped, and
            // dx is the snapped value minus 10.
            const double dx = snap(first.x + (pos.x() - press_.x()) / s) - first.x;
            const double dy = snap(first.y + (pos.y() - press_.y()) / s) - first.y;
            for (const ElementRef& m : moving) {
                ReportObject& o = objectOf(t, page, m);
                o.x += dx;
                o.y += dy;
            }
        });
        break;
    }
    case Drag::Resize: {
        const ElementRef target = pressed_;
        // The pointer in millimetres of the target's own band, snapped to the grid.
        const QPointF mm(snap(toMm(target.band, pos).x()), snap(toMm(target.band, pos).y()));
        const int h = handle_;
        doc_.updateGesture([&](Template& t) {
            ReportObject& o = objectOf(t, page, target);
            if (o.kind == ObjectKind::Line) {
                const double ex = o.x + o.width, ey = o.y + o.height;
                // Handle 0 moves a line's start while its end (ex, ey) stays put; the other handle
                // moves the end.
                if (h == 0) {
                    o.x = mm.x();
                    o.y = mm.y();
                    o.width = ex - o.x;
                    o.height = ey - o.y;
                } else {
                    o.width = mm.x() - o.x;
                    o.height = mm.y() - o.y;
                }
                return;
            }
            double left = o.x, top = o.y, right = o.x + o.width, bottom = o.y + o.height;
            // Handles 0, 6 and 7 move the left edge, 2, 3 and 4 the right, 0, 1 and 2 the top, 4,
            // 5 and 6 the bottom. min and max stop an edge at the opposite one: with the right
            // edge at 30, dragging the left edge to 35 gives left 30 and width 0.
            if (h == 0 || h == 6 || h == 7)
                left = std::min(mm.x(), right);
            if (h == 2 || h == 3 || h == 4)
                right = std::max(mm.x(), left);
            if (h == 0 || h == 1 || h == 2)
                top = std::min(mm.y(), bottom);
            if (h == 4 || h == 5 || h == 6)
                bottom = std::max(mm.y(), top);
            o.x = left;
            o.y = top;
            o.width = right - left;
            o.height = bottom - top;
        });
        break;
    }
    case Drag::BandHeight: {
        const int b = edgeBand_;
        const double top = bandTops_[size_t(b)];
        doc_.updateGesture([&](Template& t) {
            // The height runs from the band's top, as laid out when the drag started, to the
            // pointer. It is snapped and never below 0.
            t.pages[size_t(page)].bands[size_t(b)].height = std::max(0.0, snap((pos.y() - top) / s));
        });
        break;
    }
    case Drag::Rubber:
    case Drag::Insert: update(); break;
    default: break;
    }
}

void DesignCanvas::finishDrag(QPointF pos, Qt::KeyboardModifiers mods)
{
    const int page = doc_.pageIndex();
    const double s = scale();
    switch (drag_) {
    case Drag::Pending:
        // A click: the object alone, the band, or the page.
        if (pressed_.isObject()) {
            // A plain click narrows the selection to this object. With Ctrl or Shift, the press
            // has already toggled it.
            if (!(mods & (Qt::ControlModifier | Qt::ShiftModifier)))
                doc_.select({pressed_});
        } else if (pressed_.band >= 0) {
            doc_.select({pressed_});
        } else {
            doc_.selectPage();
        }
        break;
    case Drag::Move: {
        dragTo(pos);
        // An object whose top now lies in another band goes into that band.
        const std::vector<ElementRef> moved = doc_.selectedObjects();
        struct Transfer {
            ElementRef from;
            int to;
            double y;
        };
        std::vector<Transfer> transfers;
        for (const ElementRef& m : moved) {
            const ReportObject* o = doc_.object(m);
            // The object's top in pixels from its current band decides its new band. Its y is then
            // snapped relative to that band's top.
            const double top = bandTops_[size_t(m.band)] + o->y * s;
            const int b = bandAt(top);
            if (b >= 0 && b != m.band)
                transfers.push_back({m, b, snap((top - bandTops_[size_t(b)]) / s)});
        }
        if (!transfers.empty()) {
            // The objects that stay keep their order; those that move go to the end of their new band.
            const Template now = doc_.templ();
            Template after = now;
            // where maps each old reference to its new one, so the selection follows objects whose
            // indices shift. Example: band 0 holds A, B, C and band 1 holds D; moving B gives A, C
            // with C going from {0,2} to {0,1}, and D, B with B at {1,1}.
            std::map<ElementRef, ElementRef> where;
            auto& bands = after.pages[size_t(page)].bands;
            const auto& before = now.pages[size_t(page)].bands;
            for (int b = 0; b < int(bands.size()); ++b) {
                bands[size_t(b)].objects.clear();
                for (int i = 0; i < int(before[size_t(b)].objects.size()); ++i) {
                    const ElementRef e{b, i};
                    if (std::any_of(transfers.begin(), transfers.end(), [&](const Transfer& x) { return x.from == e; }))
                        continue;
                    bands[size_t(b)].objects.push_back(before[size_t(b)].objects[size_t(i)]);
                    where[e] = {b, int(bands[size_t(b)].objects.size()) - 1};
                }
            }
            for (const Transfer& x : transfers) {
                ReportObject o = before[size_t(x.from.band)].objects[size_t(x.from.object)];
                o.y = x.y;
                bands[size_t(x.to)].objects.push_back(o);
                where[x.from] = {x.to, int(bands[size_t(x.to)].objects.size()) - 1};
            }
            std::vector<ElementRef> selected;
            for (const ElementRef& m : moved)
                selected.push_back(where[m]);
            // The rebuilt template replaces the gesture's own, with the remapped selection. The
            // gesture is ended below whether or not any object changed band.
            doc_.updateGesture([&](Template& t) { t = after; }, selected);
        }
        doc_.endGesture();
        break;
    }
    case Drag::Resize:
    case Drag::BandHeight:
        // The final pointer position is applied before the gesture is closed.
        dragTo(pos);
        doc_.endGesture();
        break;
    case Drag::Rubber: {
        const QRectF frame = QRectF(press_, pos).normalized();
        std::vector<ElementRef> chosen;
        // With Ctrl or Shift, the objects in the frame are added to the current object selection
        // instead of replacing it.
        if (mods & (Qt::ControlModifier | Qt::ShiftModifier))
            chosen = doc_.selectedObjects();
        const TemplatePage& p = doc_.page();
        for (int b = 0; b < int(p.bands.size()); ++b)
            for (int i = 0; i < int(p.bands[size_t(b)].objects.size()); ++i) {
                const ElementRef e{b, i};
                QRectF r = objectRect(e);
                // Growing by half a pixel lets a box of zero width or height, such as a horizontal
                // line, still meet the frame.
                r.adjust(-0.5, -0.5, 0.5, 0.5);
                if (frame.intersects(r))
                    chosen.push_back(e);
            }
        doc_.select(std::move(chosen));
        break;
    }
    case Drag::Insert: placeObject(press_, pos); break;
    default: break;
    }
}

void DesignCanvas::placeObject(QPointF from, QPointF to)
{
    // drag_ is Insert only after a press in insert mode, so insert_ holds a kind here and pressed_
    // names the band that was pressed.
    const int band = pressed_.band;
    const ObjectKind kind = *insert_;
    ReportObject o;
    o.kind = kind;
    // The name comes from the prefix of the kind's entry; a kind missing from objectKinds() leaves
    // the name empty.
    for (const ObjectKindName& k : objectKinds())
        if (k.kind == kind)
            o.name = doc_.freeName(k.namePrefix);
    const QPointF a(snap(toMm(band, from).x()), snap(toMm(band, from).y()));
    const QPointF b(snap(toMm(band, to).x()), snap(toMm(band, to).y()));
    if (QLineF(from, to).length() < kDragStart) {
        // A click: a box of the usual size.
        o.x = a.x();
        o.y = a.y();
        o.width = kind == ObjectKind::Text ? 40 : kind == ObjectKind::Line ? 40 : 20;
        o.height = kind == ObjectKind::Text ? 6 : kind == ObjectKind::Line ? 0 : 10;
    } else if (kind == ObjectKind::Line) {
        // A line keeps the direction it was drawn in, so its width and height may be negative.
        o.x = a.x();
        o.y = a.y();
        o.width = b.x() - a.x();
        o.height = b.y() - a.y();
    } else {
        const QRectF r = QRectF(a, b).normalized();
        o.x = r.x();
        o.y = r.y();
        o.width = r.width();
        o.height = r.height();
    }
    // Insert mode ends after one object, and listeners are told before any text editor is asked
    // for.
    setInsertKind(std::nullopt);
    const ElementRef added = doc_.addObject(band, o);
    emit insertFinished();
    if (kind == ObjectKind::Text)
        emit editTextRequested(added);
}

void DesignCanvas::updateCursor(QPointF pos)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    const ElementRef under = hit(pos);
    // Cursor precedence: insert mode, then a handle, then a band edge, then an object, else the
    // arrow. handleAt() finds a handle only when the primary is an existing object, so the pointer
    // dereference is safe.
    if (insert_) {
        shape = Qt::CrossCursor;
    } else if (const int h = handleAt(pos); h >= 0) {
        shape = handleCursor(doc_.object(doc_.primary())->kind == ObjectKind::Line, h);
    } else if (!under.isObject() && bandEdgeAt(pos) >= 0) {
        shape = Qt::SplitVCursor;
    } else if (under.isObject()) {
        shape = Qt::SizeAllCursor;
    }
    setCursor(shape);
    // Off every band, the readout is cleared.
    if (under.band < 0) {
        emit pointerAt(QString());
        return;
    }
    const Band& b = doc_.page().bands[size_t(under.band)];
    const QPointF mm = toMm(under.band, pos);
    QString where = bandCaption(b.type);
    if (!b.name.isEmpty())
        where += QStringLiteral(" ") + b.name;
    if (const ReportObject* o = doc_.object(under))
        where += QStringLiteral(" - ") + (o->name.isEmpty() ? objectCaption(o->kind) : o->name);
    // The position is given in millimetres of the band under the pointer, rounded to 0.1 mm.
    emit pointerAt(QStringLiteral("%1   x %2 mm   y %3 mm").arg(where, shownNumber(std::round(mm.x() * 10) / 10),
                                                                 shownNumber(std::round(mm.y() * 10) / 10)));
}

// ---- keyboard

void DesignCanvas::keyPressEvent(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (e->key()) {
    // Each arrow key steps by one grid unit.
    case Qt::Key_Left: dx = -kGrid; break;
    case Qt::Key_Right: dx = kGrid; break;
    case Qt::Key_Up: dy = -kGrid; break;
    case Qt::Key_Down: dy = kGrid; break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        ui::runHandler([this] { doc_.deleteSelection(); });
        return;
    case Qt::Key_Escape:
        // Escape first cancels a gesture in progress, then leaves insert mode, and otherwise
        // selects the page.
        if (doc_.inGesture()) {
            doc_.cancelGesture();
            drag_ = Drag::None;
        } else if (insert_) {
            setInsertKind(std::nullopt);
            emit insertFinished();
        } else {
            doc_.selectPage();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const ReportObject* o = doc_.object(doc_.primary());
        if (o && o->kind == ObjectKind::Text)
            emit editTextRequested(doc_.primary());
        return;
    }
    default: QWidget::keyPressEvent(e); return;
    }
    ui::runHandler([&] {
        // With objects selected, the arrows move them, or resize them with Shift. With only a band
        // selected, Shift+Up/Down resizes the band and plain Up/Down walks the print order. Left
        // and Right do nothing to a band.
        if (!doc_.selectedObjects().empty()) {
            if (shift)
                doc_.resizeSelection(dx, dy);
            else
                doc_.moveSelection(dx, dy);
        } else if (doc_.primary().band >= 0 && dy != 0) {
            if (shift) {
                doc_.resizeBand(dy);
            } else {
                // Up and down go from band to band, as they are shown.
                const std::vector<int> order = doc_.page().printOrder();
                const auto at = std::find(order.begin(), order.end(), doc_.primary().band) - order.begin();
                const auto next = at + (dy > 0 ? 1 : -1);
                // At the first or last band of the print order, the selection stays where it is.
                if (next >= 0 && next < std::ssize(order))
                    doc_.select({ElementRef{order[size_t(next)], -1}});
            }
        }
    });
}

// ---- drawing

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x8a, 0x8a, 0x8a));
    const QRectF page = pageRect();
    // The sheet casts a 4 px shadow down and to the right.
    p.fillRect(page.translated(4, 4), QColor(0x5a, 0x5a, 0x5a));
    p.fillRect(page, Qt::white);
    const TemplatePage& tp = doc_.page();
    const double s = scale();
    // The margins.
    p.setPen(QPen(QColor(0x9d, 0xb8, 0xd8), 1, Qt::DashLine));
    // A dashed rectangle marks the margins over the sheet's full drawn height.
    p.drawRect(QRectF(page.left() + tp.marginLeft * s, page.top() + tp.marginTop * s,
                      (tp.width - tp.marginLeft - tp.marginRight) * s, page.height() - (tp.marginTop + tp.marginBottom) * s));
    // Bands go under the objects and selection marks over them. Only the objects are clipped to
    // the sheet and antialiased, between save and restore.
    paintBands(p);
    p.save();
    p.setClipRect(page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintObjects(p);
    p.restore();
    paintSelection(p);
}

void DesignCanvas::paintBands(QPainter& p)
{
    const TemplatePage& tp = doc_.page();
    const double s = scale();
    const ElementRef primary = doc_.primary();
    QFont labelFont = font();
    labelFont.setPointSizeF(8);
    p.setFont(labelFont);
    for (int b = 0; b < int(tp.bands.size()); ++b) {
        const Band& band = tp.bands[size_t(b)];
        const QRectF r = bandRect(b);
        // A band counts as selected when the primary reference is the band itself rather than an
        // object.
        const bool selected = !primary.isObject() && primary.band == b;
        QColor tint = bandColor(band.type);
        tint.setAlpha(38);
        p.fillRect(r, tint);
        // The grid every 5 mm, faint.
        if (s >= 2.5) {
            p.setPen(QPen(QColor(0xb8, 0xb8, 0xb8), 1));
            for (double x = 0; x <= r.width() / s + 1e-6; x += 5)
                for (double y = 0; y <= r.height() / s + 1e-6; y += 5)
                    p.drawPoint(QPointF(r.left() + x * s, r.top() + y * s));
        }
        p.setPen(QPen(bandColor(band.type).darker(150), selected ? 2 : 1, Qt::DashLine));
        // The band's bottom boundary is dashed across the whole sheet, and twice as thick when the
        // band is selected.
        p.drawLine(QPointF(pageRect().left(), r.bottom()), QPointF(pageRect().right(), r.bottom()));
        const QRectF label = bandLabelRect(b);
        p.setPen(selected ? QPen(QColor(0x10, 0x50, 0xc0), 2) : QPen(bandColor(band.type).darker(160), 1));
        p.setBrush(bandColor(band.type));
        p.drawRoundedRect(label.adjusted(0, 0, 0, -1), 3, 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        QString caption = bandCaption(band.type);
        // The depth number is shown only on level bands deeper than 1.
        if (band.depth > 1 && band.isLevelBand())
            caption += QLatin1Char(' ') + QString::number(band.depth);
        if (!band.name.isEmpty())
            caption += QStringLiteral(": ") + band.name;
        // The second line is the data set of a data band and the condition of any other band. It
        // shows only when the label is at least two text lines tall.
        QString second = isDataBand(band.type) ? band.dataSet : band.condition;
        const QRectF text = label.adjusted(5, 1, -4, -1);
        const QFontMetricsF fm(labelFont);
        const QString line1 = fm.elidedText(caption, Qt::ElideRight, text.width());
        if (text.height() >= 2 * fm.height() && !second.isEmpty()) {
            p.drawText(text, Qt::AlignLeft | Qt::AlignTop, line1 + QLatin1Char('\n') +
                                                             fm.elidedText(second, Qt::ElideRight, text.width()));
        } else {
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, line1);
        }
    }
}

void DesignCanvas::paintObjects(QPainter& p)
{
    const TemplatePage& tp = doc_.page();
    const double s = scale();
    const QRectF page = pageRect();
    // The objects as the engine draws them, each with its own text.
    PreparedPage drawn;
    drawn.width = tp.width;
    drawn.height = tp.height;
    std::vector<QRectF> empties;
    for (int b = 0; b < int(tp.bands.size()); ++b) {
        // The band's top in mm from the sheet top, so items use the page coordinates the engine
        // draws in.
        const double topMm = (bandTops_[size_t(b)] - page.top()) / s;
        for (const ReportObject& o : tp.bands[size_t(b)].objects) {
            PreparedItem it = preparedItemOf(o);
            it.rect = QRectF(tp.marginLeft + o.x, topMm + o.y, o.width, o.height);
            if (o.kind == ObjectKind::Text) {
                it.text = o.text;
                // The text at its own size, as much of it as the box shows: what it will print is not known yet.
                const auto lines = breakLines(o.text, o.font, o.width - 2 * kTextPadX, o.wordWrap ? Wrap::Words : Wrap::None);
                const double ls = metricsOf(o.font).lineSpacing;
                // The box holds floor((height − 2·kTextPadY) / lineSpacing) lines, at least one.
                // For example, height 10, padding 1 and spacing 4 give 2 lines.
                const size_t fit = size_t(std::max(1.0, std::floor((o.height - 2 * kTextPadY) / ls + 1e-6)));
                placeLines(it, lines, 0, std::min(fit, lines.size()), o.align, o.valign);
                if (!o.frames)
                    empties.push_back(it.rect);
            }
            drawn.items.push_back(std::move(it));
        }
    }
    p.save();
    p.translate(page.topLeft());
    // From here on, one engine unit (kUnitsPerMm per mm) is drawn as s / kUnitsPerMm pixels.
    p.scale(s / kUnitsPerMm, s / kUnitsPerMm);
    // A text wider than its box (an expression, before it is worked out) stays
    // inside it, as the print shrinks it to fit, instead of covering its
    // neighbours. Each object is drawn in the order of the template.
    PreparedPage one = drawn;
    for (PreparedItem& it : drawn.items) {
        const bool text = it.kind == ObjectKind::Text;
        // The clip grows by half the frame's width plus 0.2 mm, so a text's frame stroke is not
        // cut. The clip is given in engine units because the painter is scaled.
        const double edge = it.frameWidth / 2 + 0.2;
        const QRectF box = it.rect.adjusted(-edge, -edge, edge, edge);
        // Each item is moved into a one-item page and drawn alone, so its clip affects nothing
        // else; drawn.items is left emptied afterwards.
        one.items = {std::move(it)};
        p.save();
        if (text)
            p.setClipRect(QRectF(box.topLeft() * kUnitsPerMm, box.size() * kUnitsPerMm), Qt::IntersectClip);
        drawPage(p, one);
        p.restore();
    }
    p.restore();
    // Texts without a frame show where their box is.
    p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The dotted outlines convert each box from mm back to pixels relative to the sheet.
    for (const QRectF& r : empties)
        p.drawRect(QRectF(page.left() + r.x() * s, page.top() + r.y() * s, r.width() * s, r.height() * s));
}

void DesignCanvas::paintSelection(QPainter& p)
{
    const QColor blue(0x10, 0x50, 0xc0);
    // Every selected object gets a dashed outline; only the primary object gets handles.
    for (const ElementRef& e : doc_.selectedObjects()) {
        const ReportObject* o = doc_.object(e);
        if (!o)
            continue;
        p.setPen(QPen(blue, 1, Qt::DashLine));
        if (o->kind == ObjectKind::Line) {
            const auto ends = handles(e);
            p.drawLine(ends[0], ends[1]);
        } else {
            p.drawRect(objectRect(e));
        }
    }
    const ElementRef lead = doc_.primary();
    if (lead.isObject()) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(blue);
        for (const QPointF& h : handles(lead))
            p.drawRect(QRectF(h.x() - kHandle, h.y() - kHandle, 2 * kHandle, 2 * kHandle));
        p.setBrush(Qt::NoBrush);
    }
    // The rubber frame, or the preview of the object being inserted, spans from the press point to
    // the last pointer position.
    if (drag_ == Drag::Rubber) {
        p.setPen(QPen(blue, 1, Qt::DashLine));
        p.drawRect(QRectF(press_, last_).normalized());
    } else if (drag_ == Drag::Insert) {
        p.setPen(QPen(blue, 1, Qt::DashLine));
        if (insert_ == ObjectKind::Line)
            p.drawLine(press_, last_);
        else
            p.drawRect(QRectF(press_, last_).normalized());
    }
}

} // namespace report
