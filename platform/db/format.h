#pragma once
// Number and date texts in the program's own notation ("#,##0.00", "00", "dd/mm/yyyy"),
// written and read by our code with the program's separators, never with the system locale.

#include <QChar>
#include <QDateTime>
#include <QString>

namespace db {

// The program's decimal separator: ',' at rest, '.' while the measurements window is open.
// Every number-to-text conversion of the program follows it.
QChar decimalSeparator();
void setDecimalSeparator(QChar c);
// Thousands are grouped with '.' while the decimal separator is ','. While it is '.'
// nothing groups them (a null character): "5462.88", never "5.462.88".
QChar thousandSeparator();

// FormatFloat notation: '0' digit, '#' optional digit, the first '.' places the decimal
// separator, any ',' asks for thousands grouping, up to three sections "positive;negative;zero",
// text in single or double quotes copied as it is, every other character copied. The value is
// rounded on its decimal form of 15 significant digits, halves away from zero; a value that
// rounds to zero takes the zero section (or the first one) without a sign. An empty format
// gives floatToText. Exponent placeholders ("E+") are not interpreted.
QString formatFloat(const QString& format, double v);
// The same notation for whole numbers, exact over the whole 64-bit range.
QString formatInteger(const QString& format, qint64 v);

// General format: up to 15 significant digits, no grouping, scientific ("1,5E-7", "1E20")
// only for very large or very small magnitudes; "NAN", "INF", "-INF".
QString floatToText(double v);

// Reads a number: blanks around, optional sign, digits with the decimal separator, an optional
// exponent ("1,5E3"). Thousands separators are accepted, in groups of three, only while the
// decimal separator is ','. Anything else, an empty text or an overflow gives false.
bool textToFloat(const QString& s, double& out);

// Reads a number as the user types it in an amount box or a grid cell, whatever the
// program's decimal separator. With a comma, the comma is the decimal separator and
// dots may group the thousands in threes ("1.234,56"). Without one, a single dot is
// the decimal separator ("1234.56"), unless the text reads as thousands just as well
// ("12.500", "1.234"): that is Ambiguous, never guessed. Dots in two places group
// thousands ("1.234.567"). Blanks around, a sign and an exponent ("1,5E3") are allowed.
enum class TypedNumber { Number, NotANumber, Ambiguous };
TypedNumber readTypedNumber(const QString& s, double& out);

// FormatDateTime notation, letters in any case: d dd ddd dddd ddddd dddddd, m mm mmm mmmm
// (minutes when right after an hour), y/yy two-digit year, yyy and longer four digits,
// h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, '/' and ':', quoted text. Names are Italian.
// An empty format is "dd/mm/yyyy", followed by " hh:nn:ss" when the time is not midnight.
// An invalid date gives "".
QString formatDateTime(const QString& format, const QDateTime& dt);

// Reads day/month/year as typed in the program ("5/3/2021", "05/03/21" for 2021), blanks
// allowed around the numbers, optionally followed by a time "hh:nn" or "hh:nn:ss".
// A year of one or two digits is in the 2000s, of four digits is that year; one of three digits
// (a year half typed) is refused. False for anything else or an impossible date.
bool textToDateTime(const QString& s, QDateTime& out);

} // namespace db
