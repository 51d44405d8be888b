#include "reports/num_lettere.h"

#include "common/amount_words.h"
#include "platform/db/format.h"

#include <cmath>

bool NumLettere(const report::Value& amount, QString& out)
{
    double v = 0;
    if (amount.type == report::Value::Type::Number)
        v = amount.number;
    else if (amount.type != report::Value::Type::Text || !db::textToFloat(amount.text.trimmed(), v))
        return false;
    if (!std::isfinite(v))
        return false;
    if (v < 0) {
        out = ImportoInLettere(v);
        return true;
    }
    // One rounding to the cent, halves away from zero, on the amount snapped to
    // millionths first so that 1.005 stored as 1.00499... still reads 1,01: the
    // words and the cents both come from it.
    const double snapped = std::round(v * 1e6) / 1e4;
    const long long cents = std::llround(snapped);
    const long long euros = cents / 100;
    const QString centsText = QStringLiteral("%1").arg(int(cents % 100), 2, 10, QLatin1Char('0'));
    if (euros < 1) {
        out = QStringLiteral(" euro *Zero/") + centsText + QLatin1Char('*');
        return true;
    }
    const QString words = ImportoInLettere(double(euros));
    const qsizetype slash = words.indexOf(QLatin1Char('/'));
    out = (slash >= 0 ? words.left(slash + 1) : QString()) + centsText + QLatin1Char('*');
    return true;
}
