#pragma once
// The designer's drawing of a page: the sheet to scale with its margins, the
// bands one under the other with their names beside the sheet, and the objects
// as they will print (texts show their expressions). The mouse selects, moves
// and resizes objects and band heights on a millimetre grid, draws a frame to
// select several, and places new objects; the keyboard moves (arrows) and
// resizes (Shift + arrows) what is selected and deletes it.

#include "platform/report/designer_document.h"

#include <QWidget>

#include <optional>

namespace report {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerDocument& doc, QWidget* parent = nullptr);

    // 100: the sheet at its real size on the screen.
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    double scale() const; // pixels per millimetre
    static constexpr double kGrid = 1.0; // mm

    // The next press in a band places an object of this kind; nullopt: select.
    void setInsertKind(std::optional<ObjectKind> kind);
    std::optional<ObjectKind> insertKind() const { return insert_; }

    // ---- geometry in the widget's pixels
    QRectF pageRect() const;
    QRectF bandRect(int band) const;
    // The band's name tag beside the sheet.
    QRectF bandLabelRect(int band) const;
    // The object's box; for a line, the box its two ends span.
    QRectF objectRect(const ElementRef& e) const;
    // A point of a band, in mm from its top-left corner.
    QPointF toPixel(int band, QPointF mm) const;
    // The handles of the object the handles are on (8 for a box, the two ends of a line).
    std::vector<QPointF> handles(const ElementRef& e) const;
    // What lies under a point: the topmost object, else the band; band -1 outside every band.
    ElementRef hit(QPointF pixel) const;

    QSize sizeHint() const override;

signals:
    void editTextRequested(const ElementRef& e);
    void insertFinished();
    // Where the pointer is, for the status bar.
    void pointerAt(const QString& where);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Drag { None, Pending, Move, Resize, BandHeight, Rubber, Insert };

    void relayout();
    int handleAt(QPointF pixel) const;
    int bandEdgeAt(QPointF pixel) const;
    int bandAt(double y) const;
    QPointF toMm(int band, QPointF pixel) const;
    static double snap(double mm);
    void dragTo(QPointF pixel);
    void finishDrag(QPointF pixel, Qt::KeyboardModifiers mods);
    void placeObject(QPointF from, QPointF to);
    void updateCursor(QPointF pixel);
    void paintBands(QPainter& p);
    void paintObjects(QPainter& p);
    void paintSelection(QPainter& p);

    DesignerDocument& doc_;
    int zoom_ = 100;
    std::optional<ObjectKind> insert_;
    std::vector<double> bandTops_; // pixels, by the band's index in the template
    double bandsBottom_ = 0;       // pixels, below the last band shown
    Drag drag_ = Drag::None;
    QPointF press_;
    QPointF last_;
    Qt::KeyboardModifiers pressMods_;
    ElementRef pressed_;
    int handle_ = -1;
    int edgeBand_ = -1;
};

} // namespace report
