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

// Breaks text into lines for a box of the given inner width (mm); hard line
// breaks always break; with wrap, words wrap and a word wider than the box breaks.
std::vector<MeasuredLine> breakLines(const QString& text, const FontSpec& font, double width, bool wrap);

// Places lines in an item of the given size: horizontal and vertical alignment.
void placeLines(PreparedItem& item, const std::vector<MeasuredLine>& lines, size_t from, size_t count,
                HAlign align, VAlign valign);

} // namespace report
