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
    // The words of the project's own total come from the same routine: one
    // rounding to the cent, words and cents both from it.
    out = ImportoInLettere(v);
    return true;
}
