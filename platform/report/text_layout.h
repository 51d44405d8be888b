#pragma once
// Text measured the same way for every device: fonts are sized in hundredths of
// a millimetre, so the lines found at preparation are the lines drawn on the
// screen, the printer and in PDF.

#include "platform/report/prepared.h"
#include "platform/report/report_template.h"

#include <QFont>
#include <QString>

#include <vector>

namespace report {

// Units per millimetre of the painter coordinates used for drawing.
constexpr double kUnitsPerMm = 100.0;
// Inner margin of a text object, mm.
constexpr double kTextPadX = 0.6;
constexpr double kTextPadY = 0.3;

QFont deviceFont(const FontSpec& spec);

struct TextMetrics {
    double ascent = 0;      // mm
    double lineSpacing = 0; // mm
};
TextMetrics metricsOf(const FontSpec& spec);

struct MeasuredLine {
    QString text;
    double width = 0; // mm
};

enum class Wrap {
    None,             // each paragraph on one line
    Words,            // at word boundaries only
    WordsThenAnywhere // at word boundaries; a word wider than the box after a separator
                      // (. _ - /) where one lets it fit, else anywhere
};

// Breaks text into lines for a box of the given inner width (mm); hard line
// breaks always break.
std::vector<MeasuredLine> breakLines(const QString& text, const FontSpec& font, double width, Wrap wrap);

// The text in a box of the given outer size (mm) that keeps its size: the font
// as given when the text fits, else the largest smaller one at which it fits
// wrapped as asked (never below a legible minimum, where it is broken anywhere
// and may run below the box). Sets font and lines.
void fitText(const QString& text, FontSpec& font, double width, double height, Wrap wrap,
             std::vector<MeasuredLine>& lines);

// The height (mm) of a box showing that many lines.
double textHeight(const FontSpec& font, size_t lines);

// Places lines in an item of the given size: horizontal and vertical alignment.
void placeLines(PreparedItem& item, const std::vector<MeasuredLine>& lines, size_t from, size_t count,
                HAlign align, VAlign valign);

} // namespace report
