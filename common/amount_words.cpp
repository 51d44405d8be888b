#include "common/amount_words.h"

#include "common/rounding.h"

#include <array>
#include <cmath>

namespace {

constexpr int kDigits = 12; // four groups of three: billions, millions, thousands, units

const char* const kDigitWord[10] = {"", "Uno", "Due", "Tre", "Quattro", "Cinque", "Sei", "Sette", "Otto", "Nove"};
const char* const kTensWord[10] = {"", "", "Venti", "Trenta", "Quaranta", "Cinquanta", "Sessanta", "Settanta",
                                   "Ottanta", "Novanta"};
const char* const kTeenWord[10] = {"Dieci", "Undici", "Dodici", "Tredici", "Quattordici", "Quindici", "Sedici",
                                   "Diciassette", "Diciotto", "Diciannove"};

struct GroupWord {
    const char* one;
    const char* many;
};
const GroupWord kGroupWord[3] = {{"UnMiliardo", "Miliardi"}, {"UnMilione", "Milioni"}, {"Mille", "Mila"}};

// The digit word of each buffer position; empty for a blank or a "0".
std::array<QString, kDigits> CaricaCifre(const QString& buffer)
{
    std::array<QString, kDigits> words;
    for (int i = 0; i < kDigits; ++i) {
        const QChar c = buffer.at(i);
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            words[i] = QString::fromLatin1(kDigitWord[c.unicode() - '0']);
    }
    return words;
}

// " euro *" + the words of the whole euros + "/" + the cents + "*", after "meno "
// when the amount is negative; interi is a whole number.
QString scrivi(bool negativo, double interi, int centesimi)
{
    const QString centsText = QStringLiteral("%1").arg(centesimi, 2, 10, QLatin1Char('0'));
    // Nothing to mark as negative when the amount written is zero.
    const QString segno = negativo && (interi != 0 || centesimi != 0) ? QStringLiteral("meno ") : QString();
    const QString figures = QString::number(interi, 'f', 0);
    if (figures.size() > kDigits)
        return QStringLiteral(" euro *") + segno + figures + QLatin1Char('/') + centsText + QLatin1Char('*');
    if (interi < 1)
        return QStringLiteral(" euro *") + segno + QStringLiteral("Zero/") + centsText + QLatin1Char('*');

    const QString buffer = figures.rightJustified(kDigits, QLatin1Char(' '));
    const std::array<QString, kDigits> digitWords = CaricaCifre(buffer);
    auto digit = [&](int pos) { return buffer.at(pos).isDigit() ? buffer.at(pos).unicode() - '0' : 0; };

    QString words;
    for (int h = 0; h < kDigits; h += 3) {
        const int group = h / 3;
        if (!digitWords[h].isEmpty())
            words += digit(h) == 1 ? QStringLiteral("Cento") : digitWords[h] + QStringLiteral("Cento");
        if (!digitWords[h + 1].isEmpty()) {
            if (digit(h + 1) == 1)
                words += QString::fromLatin1(kTeenWord[digit(h + 2)]);
            else
                words += QString::fromLatin1(kTensWord[digit(h + 1)]) + digitWords[h + 2];
        } else {
            words += digitWords[h + 2];
        }
        if (group < 3 && !(digitWords[h].isEmpty() && digitWords[h + 1].isEmpty() && digitWords[h + 2].isEmpty())) {
            if (digitWords[h].isEmpty() && digitWords[h + 1].isEmpty() && digit(h + 2) == 1) {
                words.chop(3); // the "Uno" just written
                words += QString::fromLatin1(kGroupWord[group].one);
            } else {
                words += QString::fromLatin1(kGroupWord[group].many);
            }
        }
    }
    return QStringLiteral(" euro *") + segno + words + QLatin1Char('/') + centsText + QLatin1Char('*');
}

} // namespace

QString ImportoInLettere(double amount)
{
    if (!std::isfinite(amount))
        amount = 0;
    // Past a thousand million million a double no longer holds whole cents: figures alone.
    if (std::abs(amount) >= 1e15)
        return scrivi(amount < 0, std::trunc(std::abs(amount)), 0);
    const double centesimi = std::abs(CentesimiArrotondati(amount));
    const double interi = std::floor(centesimi / 100);
    return scrivi(amount < 0, interi, int(centesimi - interi * 100));
}
