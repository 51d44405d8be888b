#pragma once
// Fitting a window laid out for a 1920-pixel screen to a screen 1024 to 1279
// pixels wide.

#include <optional>

class QWidget;

// The scale factor for a screen: pixels per inch / 100 for widths 1024 to 1279,
// none otherwise.
std::optional<double> adattaFattore(int width, double pixelsPerInch);

// Scales positions, sizes and fonts of the window and all its controls for the
// current screen. A window is adjusted once; later calls leave it alone.
void AdattaSchermo(QWidget* window);
