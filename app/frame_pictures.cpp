/*
 * Paints the program's pictures with QPainter at whatever size is asked for, rather than loading
 * image files. disegnaFacciata draws a building front in coordinates given as fractions of its
 * rectangle. The background and the logo share it, each placing it in its own rectangle and
 * colour. The menu and close pictures are drawn on transparent pixmaps. The tab image list is
 * painted once, on the first call of immaginiSchede, and then reused.
 */
#include "app/frame_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kBlu(0x1d, 0x4f, 0x7a);
const QColor kBluChiaro(0xa6, 0xca, 0xf0);

QPixmap blank(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

// A building front in thin lines with its dimension lines, as on a drawing board.
void disegnaFacciata(QPainter& p, const QRectF& r, const QColor& line)
{
    // The pen scales with the rectangle: a front 420 pixels wide gets a 1-pixel line, one 840 wide
    // a 2-pixel line.
    QPen pen(line, r.width() / 420.0);
    pen.setCosmetic(false);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double w = r.width(), h = r.height();
    const QPointF o = r.topLeft();
    // Maps fractions of the rectangle to points: pt(0.5, 0.1) is the middle of the width, a tenth
    // of the height down, which is the roof's apex.
    auto pt = [&](double x, double y) { return o + QPointF(x * w, y * h); };

    // Body, roof and ground.
    QPainterPath casa;
    casa.moveTo(pt(0.10, 0.90));
    casa.lineTo(pt(0.10, 0.38));
    casa.lineTo(pt(0.50, 0.10));
    casa.lineTo(pt(0.90, 0.38));
    casa.lineTo(pt(0.90, 0.90));
    casa.closeSubpath();
    p.drawPath(casa);
    p.drawLine(pt(0.02, 0.90), pt(0.98, 0.90));
    // These two lines run from 0.06 to 0.94, beyond the walls, drawing an overhang just above the
    // body's own roof edge.
    p.drawLine(pt(0.06, 0.40), pt(0.50, 0.08));
    p.drawLine(pt(0.50, 0.08), pt(0.94, 0.40));

    // Windows on two floors and the door.
    for (int floor = 0; floor < 2; ++floor) {
        // The upper floor's windows start at 0.46 of the height and the lower floor's at 0.68.
        // Each window is 0.08 wide and 0.12 high, with a vertical bar at its centre.
        const double y = 0.46 + floor * 0.22;
        for (double x : {0.17, 0.35, 0.57, 0.75}) {
            // On the lower floor the window at x 0.57, the only one between 0.4 and 0.6, is left
            // out.
            if (floor == 1 && x > 0.4 && x < 0.6)
                continue;
            const QRectF win(pt(x, y), pt(x + 0.08, y + 0.12));
            p.drawRect(win);
            p.drawLine(QPointF(win.center().x(), win.top()), QPointF(win.center().x(), win.bottom()));
        }
    }
    // The door spans 0.45 to 0.55 and stands on the ground line at 0.90; the small ellipse sits in
    // the gable.
    p.drawRect(QRectF(pt(0.45, 0.70), pt(0.55, 0.90)));
    p.drawEllipse(QRectF(pt(0.47, 0.23), pt(0.53, 0.31)));

    // Dimension lines.
    QPen dim(line, pen.widthF() * 0.7, Qt::DashLine);
    p.setPen(dim);
    p.drawLine(pt(0.10, 0.96), pt(0.90, 0.96));
    p.drawLine(pt(0.10, 0.94), pt(0.10, 0.98));
    p.drawLine(pt(0.90, 0.94), pt(0.90, 0.98));
    p.drawLine(pt(0.96, 0.38), pt(0.96, 0.90));
    p.drawLine(pt(0.94, 0.38), pt(0.98, 0.38));
    p.drawLine(pt(0.94, 0.90), pt(0.98, 0.90));
    QFont f(QStringLiteral("DejaVu Sans"));
    // The font is at least 8 pixels: a front 500 pixels high gets int(14.0) = 14.
    f.setPixelSize(qMax(8, int(h * 0.028)));
    p.setFont(f);
    p.drawText(QRectF(pt(0.40, 0.965), pt(0.60, 1.0)), Qt::AlignCenter, QStringLiteral("12,40"));
    p.save();
    // The vertical dimension's text is drawn about a translated and rotated origin so it runs
    // along its line; save and restore put the transform back afterwards.
    p.translate(pt(0.985, 0.64));
    p.rotate(-90);
    p.drawText(QRectF(-w * 0.1, -h * 0.02, w * 0.2, h * 0.04), Qt::AlignCenter, QStringLiteral("7,60"));
    p.restore();
}

QIcon iconaScheda(const QColor& fill, const QColor& edge, bool marked)
{
    QPixmap pm = blank(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    QPainterPath page;
    // Half-pixel coordinates centre each 1-pixel line on whole pixels; the corner cut from 10.5 to
    // 13.5 forms a folded page.
    page.moveTo(3.5, 1.5);
    page.lineTo(10.5, 1.5);
    page.lineTo(13.5, 4.5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    // Four ruled lines are drawn, at y 6, 8, 10 and 12; a marked icon lightens them more, 160
    // against 130.
    p.setPen(QPen(edge.lighter(marked ? 160 : 130), 1));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
    return QIcon(pm);
}

} // namespace

QPixmap disegnaSfondo(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0.0, QColor(0x16, 0x3d, 0x5f));
    g.setColorAt(0.6, QColor(0x1f, 0x5a, 0x82));
    g.setColorAt(1.0, QColor(0x2b, 0x74, 0x8f));
    p.fillRect(pm.rect(), g);

    // The squared paper of a drawing board.
    const int step = qMax(12, size.width() / 64);
    for (int x = 0, i = 0; x < size.width(); x += step, ++i) {
        p.setPen(QColor(255, 255, 255, i % 5 == 0 ? 30 : 14));
        p.drawLine(x, 0, x, size.height());
    }
    for (int y = 0, i = 0; y < size.height(); y += step, ++i) {
        p.setPen(QColor(255, 255, 255, i % 5 == 0 ? 30 : 14));
        p.drawLine(0, y, size.width(), y);
    }

    // A soft light behind the drawing.
    QRadialGradient glow(QPointF(size.width() * 0.62, size.height() * 0.45), size.width() * 0.45);
    glow.setColorAt(0, QColor(255, 255, 255, 38));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(pm.rect(), glow);

    // The drawing's side is limited by both dimensions: at 1280×720 it is min(588.8, 504) = 504,
    // centred at 62% of the width and 43% of the height.
    const double side = qMin(size.width() * 0.46, size.height() * 0.70);
    const QRectF house(size.width() * 0.62 - side / 2, size.height() * 0.43 - side / 2, side, side);
    disegnaFacciata(p, house, QColor(255, 255, 255, 150));

    QFont title(QStringLiteral("DejaVu Sans"));
    // The title font grows with the height and is at least 18 pixels; at a height of 720 it is 51.
    title.setPixelSize(qMax(18, size.height() / 14));
    title.setBold(true);
    title.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255, 225));
    const QRectF text(size.width() * 0.06, size.height() * 0.74, size.width() * 0.88, size.height() * 0.12);
    p.drawText(text, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Quotrix"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(qMax(10, size.height() / 40));
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 170));
    p.drawText(QRectF(text.left(), text.bottom() + 2, text.width(), size.height() * 0.06),
               Qt::AlignRight | Qt::AlignTop, QStringLiteral("Stima e Contabilità lavori Edili"));
    return pm;
}

QPixmap disegnaLogo(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
    g.setColorAt(1, QColor(0xdc, 0xe8, 0xf4));
    p.fillRect(pm.rect(), g);
    // The front fills the upper part of the logo, leaving 0.80 to 0.98 of the height for the name.
    disegnaFacciata(p, QRectF(size.width() * 0.08, size.height() * 0.04, size.width() * 0.84, size.height() * 0.74), kBlu);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(12, size.height() / 10));
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlu);
    p.drawText(QRectF(0, size.height() * 0.80, size.width(), size.height() * 0.18), Qt::AlignCenter,
               QStringLiteral("Quotrix"));
    return pm;
}

QPixmap disegnaApriMenu(int side)
{
    QPixmap pm = blank(side, side);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The line width is side/10 but at least 2, so a 32-pixel picture gets 3.2; the three bars lie
    // at 0.28, 0.50 and 0.72 of the side.
    p.setPen(QPen(Qt::white, qMax(2.0, side / 10.0), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double y = side * (0.28 + i * 0.22);
        p.drawLine(QPointF(side * 0.2, y), QPointF(side * 0.8, y));
    }
    return pm;
}

QPixmap disegnaChiudiMenu(int side)
{
    QPixmap pm = blank(side, side);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, qMax(2.0, side / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    // Draws two identical chevrons pointing left, the second shifted right by 0.24 of the side.
    chevron.moveTo(side * 0.52, side * 0.22);
    chevron.lineTo(side * 0.26, side * 0.50);
    chevron.lineTo(side * 0.52, side * 0.78);
    chevron.moveTo(side * 0.76, side * 0.22);
    chevron.lineTo(side * 0.50, side * 0.50);
    chevron.lineTo(side * 0.76, side * 0.78);
    p.drawPath(chevron);
    return pm;
}

QIcon iconaChiudi()
{
    QPixmap pm = blank(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0x3b, 0x32));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
    return QIcon(pm);
}

QIcon iconaIstruzioni()
{
    QPixmap pm = blank(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBluChiaro);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlu);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pm);
}

const ui::ImageList& immaginiSchede()
{
    // The lambda builds the list on first use, and C++ initialises the static only once. Each
    // index is fixed by the order of the add calls.
    static const ui::ImageList list = [] {
        ui::ImageList l;
        l.add(iconaScheda(QColor(0xf2, 0xf2, 0xf2), QColor(0x9a, 0x9a, 0x9a), false));  // 0
        l.add(iconaScheda(QColor(0xe8, 0xf0, 0xf8), QColor(0x5b, 0x7c, 0x99), false));  // 1: at rest
        l.add(iconaScheda(QColor(0xe4, 0xf4, 0xe4), QColor(0x3f, 0x8a, 0x3f), false));  // 2
        l.add(iconaScheda(QColor(0xff, 0xe1, 0xdc), QColor(0xd0, 0x21, 0x10), true));   // 3: marked
        return l;
    }();
    return list;
}
