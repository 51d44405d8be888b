#pragma once
// The screen the program's windows are fitted to.

#include <functional>

namespace sys {

struct ScreenInfo {
    int width = 0;
    double pixelsPerInch = 96.0;
};

// Width in pixels and logical pixels per inch of the primary screen.
ScreenInfo screenInfo();

// Replaces the real screen (tests); an empty function restores it.
void setScreenInfoProvider(std::function<ScreenInfo()> provider);

} // namespace sys
