#include "common/screen_fit.h"

#include "platform/sys/screen.h"

#include <QFont>
#include <QWidget>

#include <vector>

namespace {

const char* const kAdjusted = "qxAdattaSchermo";

int scaled(int v, double f)
{
    return qRound(v * f);
}

QSize scaledLimit(QSize s, double f, int unlimited)
{
    return QSize(s.width() == unlimited ? unlimited : scaled(s.width(), f),
                 s.height() == unlimited ? unlimited : scaled(s.height(), f));
}

QFont scaledFont(QFont font, double f)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * f);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, scaled(font.pixelSize(), f)));
    return font;
}

} // namespace

std::optional<double> adattaFattore(int width, double pixelsPerInch)
{
    if (width < 1024 || width >= 1280)
        return std::nullopt;
    return pixelsPerInch / 100.0;
}

void AdattaSchermo(QWidget* window)
{
    // Once per window: the system window calls this each time it is shown and
    // would otherwise shrink a little every time.
    if (!window || window->property(kAdjusted).toBool())
        return;
    const sys::ScreenInfo screen = sys::screenInfo();
    const std::optional<double> factor = adattaFattore(screen.width, screen.pixelsPerInch);
    if (!factor)
        return;
    const double f = *factor;
    window->setProperty(kAdjusted, true);

    // The controls of this window, not those of windows it owns.
    std::vector<QWidget*> widgets{window};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->isWindow() && w->window() == window)
            widgets.push_back(w);

    // Fonts first, read before any is changed: an inherited font follows its
    // parent and must not be scaled twice.
    struct Saved {
        QWidget* widget;
        QRect geometry;
        QSize minimum;
        QSize maximum;
        std::optional<QFont> font;
    };
    std::vector<Saved> saved;
    saved.reserve(widgets.size());
    for (QWidget* w : widgets) {
        Saved s{w, w->geometry(), w->minimumSize(), w->maximumSize(), std::nullopt};
        if (w == window || w->testAttribute(Qt::WA_SetFont))
            s.font = scaledFont(w->font(), f);
        saved.push_back(s);
    }
    for (const Saved& s : saved) {
        if (s.font)
            s.widget->setFont(*s.font);
        s.widget->setMinimumSize(scaledLimit(s.minimum, f, 0));
        s.widget->setMaximumSize(scaledLimit(s.maximum, f, QWIDGETSIZE_MAX));
        s.widget->setGeometry(scaled(s.geometry.x(), f), scaled(s.geometry.y(), f),
                              scaled(s.geometry.width(), f), scaled(s.geometry.height(), f));
    }
}
