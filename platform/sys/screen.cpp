/*
 * Reports the primary screen's width and logical pixels per inch, or whatever a provider set with
 * setScreenInfoProvider returns instead.
 */
#include "platform/sys/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace sys {

namespace {

std::function<ScreenInfo()>& provider()
{
    static std::function<ScreenInfo()> p;
    return p;
}

ScreenInfo realScreen()
{
    ScreenInfo info;
    // Without a GUI application or a primary screen the defaults stay: width 0, 96 pixels per
    // inch.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            info.width = s->geometry().width();
            info.pixelsPerInch = s->logicalDotsPerInch();
        }
    }
    return info;
}

} // namespace

ScreenInfo screenInfo()
{
    // An empty std::function tests false, so the real screen is read.
    return provider() ? provider()() : realScreen();
}

void setScreenInfoProvider(std::function<ScreenInfo()> p)
{
    provider() = std::move(p);
}

} // namespace sys
