#pragma once
// Colours in the program's notation: 24-bit integers with red in the low
// byte (14410726 is red 230, green 227, blue 219; 255 is red). Values outside
// 0..0xFFFFFF stand for the system's own colours (clBtnFace, clDefault) and
// leave a control with its palette's colour.

#include <QColor>

namespace ui {

constexpr int clBlack = 0x000000;
constexpr int clRed = 0x0000FF;
constexpr int clDefault = 0x20000000;
constexpr int clBtnFace = int(0x8000000F);

// The colour of a 24-bit value; an invalid QColor for a system colour.
QColor colorFromInt(int value);
// The 24-bit value of a colour (its alpha is dropped).
int colorToInt(const QColor& c);

} // namespace ui
