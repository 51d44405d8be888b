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
    // Beyond what whole cents can count nothing meaningful can be written.
    if (!std::isfinite(v) || std::abs(v) >= 9e15)
        return false;
    // One rounding to the cent, halves away from zero, on the amount snapped to
    // millionths first so that 1.005 stored as 1.00499... still reads 1,01: the
    // words and the cents both come from it.
    const double snapped = std::round(v * 1e6) / 1e4;
    out = ImportoInLettereCentesimi(std::llround(snapped));
    return true;
}
