/*
 * Turns numbers and dates into text and back in the program's own notation. A number goes through
 * a string of decimal digits (Digits), which roundTo rounds and render lays out through one
 * section of a picture format; the analysed sections are cached per format text. The decimal
 * separator is one global value read by floatToText, the picture formats and textToFloat, and the
 * thousands separator follows from it, while readTypedNumber ignores it and decides from the text
 * alone. Dates are written by a recursive walker over the format's letter runs and read by a
 * scanner of day/month/year and an optional time.
 */
#include "platform/db/format.h"

#include "platform/db/value.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace db {

namespace {

// ',' until setDecimalSeparator changes it; it is one value for the whole program, read on every
// conversion, so a change affects the next text written or read.
QChar g_decimalSeparator = QLatin1Char(',');

// A magnitude as decimal digits, `point` of them before the decimal point.
struct Digits {
    // Digit characters only, with no sign or point; after roundTo it may carry leading zeros as
    // well as trailing ones.
    std::string d;
    // Zero or negative for magnitudes below 1: 0.05 is d "5…" with point -1.
    int point = 0;
};

// The 15 significant digits of |v|, as the program shows and rounds amounts. std::to_chars
// is exact and ignores the C locale, which Qt sets from the environment.
Digits digitsOf(double v)
{
    char buf[64];
    // Precision 14 gives one digit before the point and 14 after it, so 15 significant digits:
    // 1234.5 becomes "1.23450000000000e+03".
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr); // d.dddddddddddddde±XX
    Digits x;
    std::size_t e = s.find('e');
    x.d.push_back(s[0]);
    // Skips the '.' at index 1 and copies the 14 digits up to the 'e'.
    x.d.append(s, 2, e - 2);
    int exp = 0;
    bool negExp = s[e + 1] == '-';
    for (std::size_t i = e + 2; i < s.size(); ++i)
        exp = exp * 10 + (s[i] - '0');
    // A mantissa d.ddd times 10^exp has exp+1 integer digits: e+03 gives point 4, and e-02 (0.05)
    // gives -1.
    x.point = (negExp ? -exp : exp) + 1;
    return x;
}

// Exact over the whole unsigned range, with no 15-digit limit; 0 gives "0" with point 1.
Digits digitsOf(std::uint64_t v)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    Digits x;
    x.d.assign(buf, res.ptr);
    x.point = int(x.d.size());
    return x;
}

// Rounds to `decimals` places, halves away from zero (on the magnitude: a half goes up),
// and leaves exactly `point` integer digits (at least one) and `decimals` fraction digits.
void roundTo(Digits& x, int decimals)
{
    // Pads leading zeros so that the integer part has one digit: 0.05 (d "5…", point -1) becomes
    // "005…" with point 1.
    if (x.point <= 0) {
        x.d.insert(0, std::size_t(1 - x.point), '0');
        x.point = 1;
    }
    // A double with more than 15 integer digits has fewer digits than its point: 1e17 (point 18)
    // gets three zeros.
    if (int(x.d.size()) < x.point)
        x.d.append(std::size_t(x.point) - x.d.size(), '0');
    // cut is the number of digits kept. Only the first dropped digit decides the rounding, so a
    // half rounds up on the magnitude.
    int cut = x.point + decimals;
    if (cut < int(x.d.size())) {
        bool up = x.d[std::size_t(cut)] >= '5';
        x.d.resize(std::size_t(cut));
        if (up) {
            int i = cut - 1;
            // Carries leftwards through 9s: 9.995 at two places keeps "999", the carry turns it
            // into "000", and i falls below zero.
            for (; i >= 0; --i) {
                if (x.d[std::size_t(i)] == '9') {
                    x.d[std::size_t(i)] = '0';
                } else {
                    ++x.d[std::size_t(i)];
                    break;
                }
            }
            // A carry out of the top digit turns "000" into "1000" and moves point from 1 to 2,
            // which gives 10.00.
            if (i < 0) {
                x.d.insert(0, 1, '1');
                ++x.point;
            }
        }
    }
    // Pads the fraction to exactly `decimals` digits when the value had fewer.
    if (int(x.d.size()) < cut)
        x.d.append(std::size_t(cut) - x.d.size(), '0');
}

bool isZero(const Digits& x)
{
    // Also true for an empty string.
    return x.d.find_first_not_of('0') == std::string::npos;
}

// The sections of a number format, split at the ';' that are not quoted.
QStringList splitSections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        // Quote characters stay in the section text, since analyse and render skip the quoted
        // parts themselves; a ';' inside quotes does not split.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last piece is always added, so the list has at least one entry, possibly with empty
    // text.
    out << cur;
    return out;
}

// A section's picture, counted once: the placeholders on each side of the first '.', how many of
// them are compulsory, and whether a ',' appears outside quotes.
struct Section {
    QString text;
    int intPlaceholders = 0;
    int minInt = 0;    // placeholders from the first '0' up to the point: digits always shown
    int decPlaceholders = 0;
    int minDec = 0;    // placeholders after the point up to the last '0'
    bool grouping = false;
};

Section analyse(const QString& text)
{
    Section s;
    s.text = text;
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        switch (c.unicode()) {
        case u'"':
        case u'\'': quote = c; break;
        // A later '.' changes nothing here; render also uses only the first one.
        case u'.': afterPoint = true; break;
        // A ',' anywhere, before or after the point, turns grouping on.
        case u',': s.grouping = true; break;
        case u'0':
        case u'#':
            if (!afterPoint) {
                if (c == u'0' && firstZero < 0)
                    firstZero = s.intPlaceholders;
                ++s.intPlaceholders;
            } else {
                ++s.decPlaceholders;
                // minDec is the position of the last '0' after the point: "0.0#0#" gives 4
                // placeholders and minDec 3.
                if (c == u'0')
                    s.minDec = s.decPlaceholders;
            }
            break;
        default: break;
        }
    }
    // Every placeholder from the first '0' on is compulsory. "#,##0" has 4 integer placeholders
    // with the first zero at index 3, so minInt is 1; "##" has minInt 0, so a zero integer part
    // prints nothing.
    s.minInt = firstZero < 0 ? 0 : s.intPlaceholders - firstZero;
    return s;
}

// Writes a rounded magnitude through a section.
QString render(const Section& sec, const Digits& x, bool minus)
{
    // x comes from roundTo, so point is at least 1 and d has exactly point + decimals digits.
    std::string intDigits = x.d.substr(0, std::size_t(x.point));
    std::size_t nz = intDigits.find_first_not_of('0');
    // Leading zeros are dropped here and restored only up to minInt.
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
    if (int(intDigits.size()) < sec.minInt)
        intDigits.insert(0, std::size_t(sec.minInt) - intDigits.size(), '0');
    std::string frac = x.d.substr(std::size_t(x.point));
    // Fraction zeros beyond minDec are dropped: under "0.0#", 1.50 shows as "1,5".
    while (int(frac.size()) > sec.minDec && frac.back() == '0')
        frac.pop_back();

    const int n = int(intDigits.size());
    const int p = sec.intPlaceholders;
    QString out;
    if (minus)
        out += u'-';
    // Writes intDigits[from..to], clipped to 0..n-1, and adds a thousands separator after each
    // digit that has a multiple of three digits still to follow, except after the last digit.
    auto emitInt = [&](int from, int to) {
        for (int i = std::max(from, 0); i <= to && i < n; ++i) {
            out += QLatin1Char(intDigits[std::size_t(i)]);
            if (sec.grouping && i < n - 1 && (n - 1 - i) % 3 == 0 && !thousandSeparator().isNull())
                out += thousandSeparator();
        }
    };

    int k = 0;  // integer placeholder reached
    int fk = 0; // fraction placeholder reached
    bool afterPoint = false;
    QChar quote;
    for (QChar c : sec.text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'"':
        case u'\'': quote = c; break;
        case u'.':
            if (!afterPoint) {
                afterPoint = true;
                // With a picture such as ".00" the whole integer part goes here.
                if (p == 0)
                    emitInt(0, n - 1); // no integer placeholder: the digits go before the point
                // The separator is written only when fraction digits follow: under "0.##", 2 shows
                // as "2".
                if (!frac.empty())
                    out += decimalSeparator();
            }
            break;
        case u',': break;
        case u'0':
        case u'#':
            if (!afterPoint) {
                // Digits beyond the placeholders come out at the first one.
                int digit = k - (p - n);
                emitInt(k == 0 ? 0 : digit, digit);
                ++k;
            } else {
                // Fraction placeholders beyond the digits kept print nothing.
                if (fk < int(frac.size()))
                    out += QLatin1Char(frac[std::size_t(fk)]);
                ++fk;
            }
            break;
        default: out += c; break;
        }
    }
    return out;
}

// The sections of a format, analysed: a print formats thousands of numbers
// through the same few formats.
const std::vector<Section>& sectionsOf(const QString& format)
{
    // Keyed by the whole format text and emptied all at once when it reaches 256 formats, so it
    // cannot grow without bound. The returned reference points into the cache; formatDigits reads
    // it only within the same call.
    static QHash<QString, std::vector<Section>> cache;
    auto it = cache.constFind(format);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 256)
        cache.clear();
    std::vector<Section> sections;
    for (const QString& text : splitSections(format))
        sections.push_back(analyse(text));
    return *cache.insert(format, std::move(sections));
}

// The shared body of formatFloat and formatInteger.
QString formatDigits(const QString& format, Digits x, bool negative)
{
    const std::vector<Section>& sections = sectionsOf(format);
    // The negative section replaces the first one when it is present and not empty; no '-' is
    // added for it (the si == 0 test below).
    const size_t si = (negative && sections.size() > 1 && !sections[1].text.isEmpty()) ? 1 : 0;
    const Section* sec = &sections[si];
    // Rounds with the chosen section's placeholders before the zero test, so -0.004 under "0.00"
    // counts as zero.
    roundTo(x, sec->decPlaceholders);
    if (isZero(x)) {
        // What rounds to zero is shown as zero, never as "-0,00".
        const size_t zi = (sections.size() > 2 && !sections[2].text.isEmpty()) ? 2 : 0;
        sec = &sections[zi];
        x = Digits{std::string(1, '0'), 1};
        // Rounded again to the zero section's own number of decimal placeholders.
        roundTo(x, sec->decPlaceholders);
        return render(*sec, x, false);
    }
    return render(*sec, x, negative && si == 0);
}

int digitValue(QChar c)
{
    // Only ASCII 0-9 count; other Unicode digits read as non-digits.
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : -1;
}

} // namespace

QChar decimalSeparator()
{
    return g_decimalSeparator;
}

void setDecimalSeparator(QChar c)
{
    g_decimalSeparator = c;
}

QChar thousandSeparator()
{
    // Grouping with '.' would clash with a '.' decimal separator, so a null character is returned
    // and both render and textToFloat leave grouping out.
    return g_decimalSeparator == u'.' ? QChar() : QLatin1Char('.');
}

QString floatToText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Also catches -0.0, which compares equal to 0, so "-0" never appears.
    if (v == 0)
        return QStringLiteral("0");
    Digits x = digitsOf(v);
    // The trailing zeros of the 15 digits are removed, leaving at least one digit: 1.5e-7 keeps
    // "15".
    while (x.d.size() > 1 && x.d.back() == '0')
        x.d.pop_back();
    QString out;
    if (v < 0)
        out += u'-';
    // Scientific notation is used above 15 integer digits or below three leading fraction zeros:
    // 1e20 (point 21) gives "1E20" and 1.5e-7 (point -6) gives "1,5E-7", while 0.0001 (point -3)
    // stays "0,0001".
    if (x.point > 15 || x.point < -3) {
        out += QLatin1Char(x.d[0]);
        if (x.d.size() > 1) {
            out += decimalSeparator();
            out += QString::fromLatin1(x.d.substr(1));
        }
        out += u'E';
        out += QString::number(x.point - 1);
        return out;
    }
    if (x.point <= 0) {
        out += u'0';
        out += decimalSeparator();
        out += QString(-x.point, u'0');
        out += QString::fromLatin1(x.d);
        return out;
    }
    // Integer digits beyond the kept ones are zeros: 1.5e10 (d "15", point 11) gives
    // "15000000000".
    std::string intPart = x.d.substr(0, std::min<std::size_t>(x.d.size(), std::size_t(x.point)));
    intPart.append(std::size_t(x.point) - intPart.size(), '0');
    out += QString::fromLatin1(intPart);
    if (int(x.d.size()) > x.point) {
        out += decimalSeparator();
        out += QString::fromLatin1(x.d.substr(std::size_t(x.point)));
    }
    return out;
}

QString formatFloat(const QString& format, double v)
{
    // NaN and the infinities have no picture layout and take the general text.
    if (format.isEmpty() || !std::isfinite(v))
        return floatToText(v);
    Digits x = digitsOf(v);
    // More than 18 integer digits cannot be laid out by a picture: general format instead.
    if (x.point > 18)
        return floatToText(v);
    // The sign is passed separately because digitsOf works on the magnitude.
    return formatDigits(format, x, v < 0);
}

QString formatInteger(const QString& format, qint64 v)
{
    if (format.isEmpty())
        return QString::number(v);
    // Negates in unsigned arithmetic, so the lowest qint64 gives 2^63 without overflow.
    std::uint64_t mag = v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    return formatDigits(format, digitsOf(mag), v < 0);
}

bool textToFloat(const QString& s, double& out)
{
    int i = 0, n = int(s.size());
    // Trims every character up to and including the space, control characters among them.
    while (i < n && s[i].unicode() <= u' ')
        ++i;
    while (n > i && s[n - 1].unicode() <= u' ')
        --n;
    if (i >= n)
        return false;

    std::string c; // the number in C notation for from_chars
    // '+' is dropped and '-' kept, because std::from_chars accepts no leading '+'.
    if (s[i] == u'-' || s[i] == u'+') {
        if (s[i] == u'-')
            c += '-';
        ++i;
    }
    const QChar dec = decimalSeparator();
    const bool groups = dec == u',';
    int mantissaDigits = 0;

    // Integer part, with thousands in groups of three when they are allowed.
    int groupLen = 0;
    bool grouped = false;
    while (i < n) {
        int d = digitValue(s[i]);
        if (d >= 0) {
            c += char('0' + d);
            ++mantissaDigits;
            ++groupLen;
            ++i;
        } else if (groups && s[i] == thousandSeparator()) {
            // A separator needs digits before it. The first group may have one to three digits and
            // each later group exactly three, so "1234.567" fails here at its first separator.
            if (groupLen == 0 || (grouped ? groupLen != 3 : groupLen > 3))
                return false;
            grouped = true;
            groupLen = 0;
            ++i;
        } else {
            break;
        }
    }
    // The group that ends at the decimal separator or at the end must be full too: "1.234" passes,
    // while "1.23" and "12.34,5" fail.
    if (grouped && groupLen != 3)
        return false;
    // Fraction digits are optional after the separator.
    if (i < n && s[i] == dec) {
        ++i;
        c += '.';
        while (i < n && digitValue(s[i]) >= 0) {
            c += char('0' + digitValue(s[i]));
            ++mantissaDigits;
            ++i;
        }
    }
    // At least one digit is needed in the integer or fraction part; a lone sign or separator is
    // refused.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        ++i;
        c += 'e';
        if (i < n && (s[i] == u'-' || s[i] == u'+')) {
            if (s[i] == u'-')
                c += '-';
            ++i;
        }
        int expDigits = 0;
        while (i < n && digitValue(s[i]) >= 0) {
            c += char('0' + digitValue(s[i]));
            ++expDigits;
            ++i;
        }
        // An 'E' must be followed by at least one digit.
        if (expDigits == 0)
            return false;
    }
    // Any character left over, such as a second separator or a letter, refuses the whole text.
    if (i != n)
        return false;
    double v = 0;
    auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    // Out-of-range values (ec set) and non-finite results are refused; out is left untouched on
    // every failure.
    if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

namespace {

bool allDigits(QStringView t)
{
    for (QChar c : t)
        if (digitValue(c) < 0)
            return false;
    return true;
}

// Digits with dots between groups of three ("1.234.567"), or plain digits.
bool groupedDigits(QStringView t)
{
    // Without dots: plain digits, and an empty view passes as well.
    if (!t.contains(u'.'))
        return allDigits(t);
    const QList<QStringView> groups = t.split(u'.');
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const qsizetype len = groups[g].size();
        // The first group has one to three digits and each later one exactly three: "1.234.567"
        // passes, while "12.34" and "1..234" fail.
        if (!allDigits(groups[g]) || len == 0 || len > 3 || (g > 0 && len != 3))
            return false;
    }
    return true;
}

// The whole part before a single dot could also be the first group of thousands.
bool firstGroupOfThousands(QStringView t)
{
    // A leading zero rules this reading out: "0.500" can only be a half, while "12.500" could be
    // twelve and a half or twelve thousand five hundred.
    return !t.isEmpty() && t.size() <= 3 && allDigits(t) && t.front() != u'0';
}

} // namespace

TypedNumber readTypedNumber(const QString& s, double& out)
{
    QStringView t = QStringView(s).trimmed();
    std::string c; // the number in C notation for from_chars
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        if (t.front() == u'-')
            c += '-';
        t = t.mid(1);
    }
    QStringView exponent;
    // Takes the later of the first 'e' and the first 'E'. The exponent must be an optional sign
    // followed by digits, so "1e" and "1e5e2" are not numbers.
    const qsizetype e = std::max(t.indexOf(u'e'), t.indexOf(u'E'));
    if (e >= 0) {
        exponent = t.mid(e + 1);
        t = t.left(e);
        QStringView digits = exponent;
        if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+'))
            digits = digits.mid(1);
        if (digits.isEmpty() || !allDigits(digits))
            return TypedNumber::NotANumber;
    }

    QStringView whole = t;
    QStringView fraction;
    // A comma is always the decimal separator here, and dots before it must group thousands:
    // "1.234,56" is 1234.56, while "12.34,5" is NotANumber.
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0) {
        whole = t.left(comma);
        fraction = t.mid(comma + 1);
        if (!groupedDigits(whole) || !allDigits(fraction))
            return TypedNumber::NotANumber;
    } else if (t.count(u'.') == 1) {
        const qsizetype dot = t.indexOf(u'.');
        whole = t.left(dot);
        fraction = t.mid(dot + 1);
        if (!allDigits(whole) || !allDigits(fraction))
            return TypedNumber::NotANumber;
        // Three fraction digits after one to three whole digits could be thousands: "1.234" and
        // "12.500" are Ambiguous, while "1234.567" and "0.500" are numbers.
        if (fraction.size() == 3 && firstGroupOfThousands(whole))
            return TypedNumber::Ambiguous;
    } else if (!groupedDigits(t)) {
        return TypedNumber::NotANumber;
    }
    // Refuses texts with no digits at all, such as ",", "." or a lone sign.
    if (whole.isEmpty() && fraction.isEmpty())
        return TypedNumber::NotANumber;

    // Dots inside whole are thousands separators and are left out.
    for (QChar ch : whole)
        if (ch != u'.')
            c += char(ch.unicode());
    // A missing whole part reads as 0: ",5" gives "0.5" and "-,5" gives "-0.5".
    if (c.empty() || c == "-")
        c += '0';
    if (!fraction.isEmpty()) {
        c += '.';
        for (QChar ch : fraction)
            c += char(ch.unicode());
    }
    if (!exponent.isEmpty()) {
        c += 'e';
        // '+' is dropped from the exponent for std::from_chars; '-' is kept.
        for (QChar ch : exponent)
            if (ch != u'+')
                c += char(ch.unicode());
    }
    double v = 0;
    const auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    // Overflow and non-finite results are refused, and out is written only on success.
    if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v))
        return TypedNumber::NotANumber;
    out = v;
    return TypedNumber::Number;
}

namespace {

// Indexed by QDate::dayOfWeek() - 1, where dayOfWeek runs from 1 (Monday) to 7; the month tables
// are indexed by month() - 1.
const char* const kShortDays[] = {"lun", "mar", "mer", "gio", "ven", "sab", "dom"};
const char* const kLongDays[] = {"lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato",
                                 "domenica"};
const char* const kShortMonths[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                    "lug", "ago", "set", "ott", "nov", "dic"};
const char* const kLongMonths[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                   "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};

// The formats that c, ddddd, dddddd, t and tt expand to; none of them holds a letter run that
// expands again.
const QString kShortDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kLongDateFormat = QStringLiteral("dddd d mmmm yyyy");
const QString kShortTimeFormat = QStringLiteral("hh:nn");
const QString kLongTimeFormat = QStringLiteral("hh:nn:ss");

QString pad(int v, int width)
{
    // rightJustified does not truncate, so a value wider than width comes out whole.
    return QString::number(v).rightJustified(width, u'0');
}

bool startsWithNoCase(const QString& s, int at, const char* what)
{
    // Ignores case, so "AM/PM" and "am/pm" both match.
    return QStringView(s).mid(at).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

// An am/pm marker later in the format turns the hours to the 12-hour clock.
bool hasAmPm(const QString& f, int from)
{
    // Searches the whole rest of the format, not only the text that directly follows.
    for (int i = from; i < f.size(); ++i)
        if (startsWithNoCase(f, i, "am/pm") || startsWithNoCase(f, i, "a/p") || startsWithNoCase(f, i, "ampm"))
            return true;
    return false;
}

void appendDateTime(QString& out, const QString& f, const QDate& date, const QTime& time, int depth)
{
    // The built-in expansions reach depth 1; this bound stops any nesting beyond depth 2.
    if (depth > 2)
        return;
    QChar lastToken;
    int i = 0;
    while (i < f.size()) {
        QChar c = f[i];
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // format.
        if (c == u'"' || c == u'\'') {
            int end = f.indexOf(c, i + 1);
            if (end < 0)
                end = int(f.size());
            out += f.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        QChar token = c.toUpper();
        if (token.unicode() < 128 && token.isLetter()) {
            // Only the previous letter run decides. In "hh:mm" the ':' is not a letter, so mm
            // follows hh and means minutes; in "hh dd mm" it stays the month.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        if (token == u'A') {
            bool pm = time.hour() >= 12;
            if (startsWithNoCase(f, i, "am/pm")) {
                // Keeps the case the format is written in: "AM/PM" gives "AM" or "PM", and "am/pm"
                // gives "am" or "pm".
                QString s = pm ? f.mid(i + 3, 2) : f.mid(i, 2);
                out += s;
                i += 5;
                continue;
            }
            if (startsWithNoCase(f, i, "a/p")) {
                // Writes the letter before the slash for morning and the one after it for
                // afternoon.
                out += pm ? f[i + 2] : f[i];
                i += 3;
                continue;
            }
            if (startsWithNoCase(f, i, "ampm")) {
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                i += 4;
                continue;
            }
        }
        // A run of one letter in either case makes one token: "dddd" has count 4. An 'a' that
        // starts no am/pm marker stays a single character, which the default branch copies.
        int count = 1;
        if (token != u'A' && token.unicode() < 128 && token.isLetter())
            while (i + count < f.size() && f[i + count].toUpper() == c.toUpper())
                ++count;
        switch (token.unicode()) {
        case u'Y':
            // One or two letters print the year's last two digits (2021 gives "21"); three or more
            // print four digits.
            if (count <= 2)
                out += pad(date.year() % 100, 2);
            else
                out += pad(date.year(), 4);
            break;
        case u'M':
            if (count <= 2)
                out += pad(date.month(), count);
            else
                out += QString::fromUtf8(count == 3 ? kShortMonths[date.month() - 1] : kLongMonths[date.month() - 1]);
            break;
        case u'D':
            switch (count) {
            case 1:
            case 2: out += pad(date.day(), count); break;
            case 3: out += QString::fromUtf8(kShortDays[date.dayOfWeek() - 1]); break;
            case 4: out += QString::fromUtf8(kLongDays[date.dayOfWeek() - 1]); break;
            case 5: appendDateTime(out, kShortDateFormat, date, time, depth + 1); break;
            default: appendDateTime(out, kLongDateFormat, date, time, depth + 1); break;
            }
            break;
        case u'H': {
            int h = time.hour();
            // Uses the 12-hour clock when an am/pm marker comes later: hour 0 becomes 12 and 13
            // becomes 1.
            if (hasAmPm(f, i + count)) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += pad(h, count == 1 ? 1 : 2);
            break;
        }
        case u'N': out += pad(time.minute(), count == 1 ? 1 : 2); break;
        case u'S': out += pad(time.second(), count == 1 ? 1 : 2); break;
        case u'Z': out += pad(time.msec(), count == 1 ? 1 : 3); break;
        // t gives hours and minutes; tt or longer adds the seconds.
        case u'T': appendDateTime(out, count == 1 ? kShortTimeFormat : kLongTimeFormat, date, time, depth + 1); break;
        case u'C':
            appendDateTime(out, kShortDateFormat, date, time, depth + 1);
            // Midnight counts as no time, so a date alone shows no "00:00:00".
            if (time != QTime(0, 0)) {
                out += u' ';
                appendDateTime(out, kLongTimeFormat, date, time, depth + 1);
            }
            break;
        // Any other run, punctuation included, is copied as written.
        default: out += f.mid(i, count); break;
        }
        i += count;
    }
}

// A run of digits at s[i], at most maxDigits of them; blanks before it are skipped.
bool scanNumber(const QString& s, int& i, int maxDigits, int& value, int* digits = nullptr)
{
    // Only spaces are skipped, not tabs.
    while (i < s.size() && s[i] == u' ')
        ++i;
    int start = i;
    value = 0;
    while (i < s.size() && digitValue(s[i]) >= 0 && i - start < maxDigits) {
        value = value * 10 + digitValue(s[i]);
        ++i;
    }
    // A digit beyond maxDigits refuses the field rather than splitting it: "20211" read with 4
    // digits fails.
    if (i < s.size() && digitValue(s[i]) >= 0)
        return false; // too many digits
    if (digits)
        *digits = i - start;
    return i > start;
}

bool scanChar(const QString& s, int& i, QChar c)
{
    while (i < s.size() && s[i] == u' ')
        ++i;
    // On a mismatch i stays after the skipped spaces.
    if (i < s.size() && s[i] == c) {
        ++i;
        return true;
    }
    return false;
}

} // namespace

QString formatDateTime(const QString& format, const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    QString out;
    // An empty format means c: the short date, plus the long time when it is not midnight.
    appendDateTime(out, format.isEmpty() ? QStringLiteral("c") : format, dt.date(), dt.time(), 0);
    return out;
}

bool textToDateTime(const QString& s, QDateTime& out)
{
    const QString t = s.trimmed();
    int i = 0;
    int day = 0, month = 0, year = 0, yearDigits = 0;
    if (!scanNumber(t, i, 2, day) || !scanChar(t, i, u'/') || !scanNumber(t, i, 2, month)
        || !scanChar(t, i, u'/') || !scanNumber(t, i, 4, year, &yearDigits))
        return false;
    // Two digits are this century's year, four the year itself; three are a year half typed.
    if (yearDigits == 3)
        return false;
    // One or two digits belong to the 2000s: "21" is 2021 and "5" is 2005.
    if (yearDigits <= 2)
        year += 2000;
    QDate date(year, month, day);
    // QDate refuses impossible dates such as 31/04/2021; year 0 ("0000") is refused here too.
    if (!date.isValid() || year < 1)
        return false;

    QTime time(0, 0);
    while (i < t.size() && t[i] == u' ')
        ++i;
    // Anything after the date must be a time: hours and minutes are compulsory, seconds optional,
    // then only blanks.
    if (i < t.size()) {
        int h = 0, m = 0, sec = 0;
        if (!scanNumber(t, i, 2, h) || !scanChar(t, i, u':') || !scanNumber(t, i, 2, m))
            return false;
        // A ':' after the minutes must be followed by seconds, so "10:30:" fails.
        if (scanChar(t, i, u':') && !scanNumber(t, i, 2, sec))
            return false;
        while (i < t.size() && t[i] == u' ')
            ++i;
        if (i != t.size())
            return false;
        time = QTime(h, m, sec);
        // QTime refuses out-of-range parts such as 24:00 or 10:60.
        if (!time.isValid())
            return false;
    }
    // Only a fully valid date and time reach out; it is untouched on every failure.
    out = wallClock(date, time);
    return true;
}

} // namespace db
