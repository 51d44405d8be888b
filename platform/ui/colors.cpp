/*
 * Converts between QColor and 24-bit integers holding red in the low byte.
 */
#include "platform/ui/colors.h"

namespace ui {

QColor colorFromInt(int value)
{
    if (value < 0 || value > 0xFFFFFF)
        return QColor();
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorToInt(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace ui
