#pragma once
// Fitting windows to the screen: AdattaSchermo scales a window laid out for a
// 1920-pixel screen to a screen 1024 to 1279 pixels wide; and no window of the
// program opens larger than the screen's available area.

#include <optional>

class QRect;
class QWidget;

// The scale factor for a screen: pixels per inch / 100 for widths 1024 to 1279,
// none otherwise.
std::optional<double> adattaFattore(int width, double pixelsPerInch);

// Scales positions, sizes and fonts of the window and all its controls for the
// current screen. A window is adjusted once; later calls leave it alone.
void AdattaSchermo(QWidget* window);

// A window's frame placed inside the available area: no larger than the area,
// moved so that none of it lies outside.
QRect entroLoSchermo(const QRect& finestra, const QRect& area);

// From now on every top-level window of the application, each time it is shown
// or resized, is brought inside its screen's available area. Once per application.
void installaLimiteSchermo();
