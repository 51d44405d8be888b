#include "common/screen_fit.h"

#include "platform/sys/screen.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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

QRect entroLoSchermo(const QRect& finestra, const QRect& area)
{
    if (!area.isValid())
        return finestra;
    QRect r(finestra.topLeft(), finestra.size().boundedTo(area.size()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

namespace {

bool finestraDelProgramma(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog;
}

// The window, frame included, inside its screen's available area; the frame is
// known only once a window manager has decorated the window. Only a size beyond
// the area moves a window the user may have placed partly outside.
void limita(QWidget* w, bool mostrata)
{
    if (!w->isVisible())
        return;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = w->frameGeometry();
    const bool troppoGrande = frame.width() > area.width() || frame.height() > area.height();
    if (!mostrata && !troppoGrande)
        return;
    const QRect dentro = entroLoSchermo(frame, area);
    if (dentro == frame)
        return;
    const QSize margini = frame.size() - w->geometry().size();
    const QSize size = dentro.size() - margini;
    if (size != w->size()) {
        // A layout's minimum would keep the window larger than the screen.
        w->setMinimumSize(w->minimumSize().boundedTo(size));
        w->resize(size);
    }
    w->move(dentro.topLeft());
}

class LimiteSchermo : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A move comes also when a window manager puts its frame around the window.
        const QEvent::Type t = e->type();
        if ((t != QEvent::Show && t != QEvent::Resize && t != QEvent::Move) || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!finestraDelProgramma(w))
            return false;
        const bool mostrata = e->type() == QEvent::Show;
        // After the window's own show handler, which may size it.
        auto it = std::find_if(pending_.begin(), pending_.end(), [w](const auto& p) { return p.first == w; });
        if (it != pending_.end()) {
            it->second = it->second || mostrata;
            return false;
        }
        pending_.emplace_back(w, mostrata);
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, this, [this, w, guard] {
            auto at = std::find_if(pending_.begin(), pending_.end(), [w](const auto& p) { return p.first == w; });
            if (at == pending_.end())
                return;
            const bool shown = at->second;
            pending_.erase(at);
            if (guard)
                limita(guard, shown);
        });
        return false;
    }

private:
    std::vector<std::pair<QWidget*, bool>> pending_;
};

} // namespace

void installaLimiteSchermo()
{
    static LimiteSchermo* filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new LimiteSchermo(qApp);
    qApp->installEventFilter(filtro);
}
