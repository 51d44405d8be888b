/*
 * Converts a measurement's expression between the typed form and the computable form by ordered
 * text substitutions, and evaluates the computable form with a recursive-descent parser held in
 * Valutatore. formaCalcolabile feeds valutaEspressione, which builds one Valutatore per call. The
 * parser first checks every character and the balance of the parentheses, then walks the text with
 * a single position and throws EspressioneNonValida at the first fault. esaminaMisura joins the
 * two to compare a stored quantity with the value of its typed text.
 */
#include "estimate/espressioni.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The division sign of the typed form, paired with "/" in both conversions.
const QString kDiviso = QString(QChar(0x00F7));

// Replaces every occurrence, case-sensitively, on a copy taken by value, so the caller's string is
// untouched.
QString sostituisci(QString s, const QString& da, const QString& a)
{
    return s.replace(da, a, Qt::CaseSensitive);
}

// Recursive descent over the computable form:
//   espressione := termine { ("+" | "-") termine }
//   termine     := fattore { ("*" | "/") fattore }
//   fattore     := ("+" | "-") fattore | numero | "(" espressione ")"
//   numero      := cifre [ "." [cifre] ] | "." cifre
// Blanks may stand between any two symbols.
class Valutatore {
public:
    explicit Valutatore(const QString& testo) : t_(testo) {}

    // The order matters: characters and balance come first, so "2 a" fails on 'a' before any
    // parsing. Then come blanks, the expression and anything left over; "2 3" stops at '3' as an
    // unexpected symbol.
    double valuta()
    {
        controllaCaratteri();
        salta();
        if (fine())
            throw EspressioneNonValida(QStringLiteral("Espressione vuota"));
        double v = espressione();
        salta();
        if (!fine()) {
            if (t_[p_] == QLatin1Char(')'))
                throw EspressioneNonValida(QStringLiteral("Parentesi non bilanciate"));
            throw EspressioneNonValida(QStringLiteral("Simbolo inatteso '%1'").arg(t_[p_]));
        }
        // Overflow in the arithmetic, such as the product of two numbers near 1e200, gives an
        // infinity, which is refused here rather than returned.
        if (!std::isfinite(v))
            throw EspressioneNonValida(QStringLiteral("Risultato fuori dai limiti"));
        return v;
    }

private:
    void controllaCaratteri() const
    {
        // A running count of open parentheses: a ')' that takes it below zero fails at once, as in
        // ")1(", and a count other than zero at the end fails too.
        int aperte = 0;
        for (QChar c : t_) {
            const bool ammesso = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                                 c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') ||
                                 c == QLatin1Char('/') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
                                 c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
                                 c == QLatin1Char('\n');
            if (!ammesso)
                throw EspressioneNonValida(QStringLiteral("Carattere non ammesso '%1'").arg(c));
            if (c == QLatin1Char('('))
                ++aperte;
            else if (c == QLatin1Char(')') && --aperte < 0)
                throw EspressioneNonValida(QStringLiteral("Parentesi non bilanciate"));
        }
        if (aperte != 0)
            throw EspressioneNonValida(QStringLiteral("Parentesi non bilanciate"));
    }

    bool fine() const { return p_ >= t_.size(); }
    void salta()
    {
        while (!fine() && t_[p_].isSpace())
            ++p_;
    }
    // Skips blanks before looking, so any operator or parenthesis may have blanks before it; the
    // character is consumed only on a match.
    bool prendi(QChar c)
    {
        salta();
        if (!fine() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // Left-associative: "8-3-2" gives (8-3)-2 = 3, because each term is folded into v before the
    // next operator is read.
    double espressione()
    {
        double v = termine();
        for (;;) {
            if (prendi(QLatin1Char('+')))
                v = v + termine();
            else if (prendi(QLatin1Char('-')))
                v = v - termine();
            else
                return v;
        }
    }

    // Binds tighter than + and -, so "2+3*4" works out 3*4 = 12 here first. Only an exact zero
    // divisor is refused, as in "1/(2-2)".
    double termine()
    {
        double v = fattore();
        for (;;) {
            if (prendi(QLatin1Char('*'))) {
                v = v * fattore();
            } else if (prendi(QLatin1Char('/'))) {
                const double d = fattore();
                if (d == 0.0)
                    throw EspressioneNonValida(QStringLiteral("Divisione per zero"));
                v = v / d;
            } else {
                return v;
            }
        }
    }

    double fattore()
    {
        // Counts nested fattore calls, whether they come from parentheses or from chained signs.
        // Input like "((((" or "----5" nested deeper than 500 then fails with a message instead of
        // exhausting the stack.
        if (++profondita_ > 500)
            throw EspressioneNonValida(QStringLiteral("Espressione troppo annidata"));
        // Uscita undoes the count on every way out, whether by return or by throw, so sibling
        // factors start from the same depth.
        struct Uscita {
            int& d;
            ~Uscita() { --d; }
        } uscita{profondita_};
        // Unary signs recurse: "--5" is -(-5) = 5.
        if (prendi(QLatin1Char('+')))
            return fattore();
        if (prendi(QLatin1Char('-')))
            return -fattore();
        if (prendi(QLatin1Char('('))) {
            double v = espressione();
            if (!prendi(QLatin1Char(')')))
                throw EspressioneNonValida(QStringLiteral("Parentesi non bilanciate"));
            return v;
        }
        return numero();
    }

    // Collects a run of digits and dots as ASCII for std::from_chars. A blank ends the run, so "1
    // 2" is two numbers and is then refused as an unexpected symbol.
    double numero()
    {
        salta();
        if (fine())
            throw EspressioneNonValida(QStringLiteral("Manca un numero alla fine"));
        std::string cifre;
        int punti = 0;
        qsizetype inizio = p_;
        while (!fine()) {
            QChar c = t_[p_];
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                cifre += char(c.unicode());
            } else if (c == QLatin1Char('.')) {
                ++punti;
                cifre += '.';
            } else {
                break;
            }
            ++p_;
        }
        // Neither a digit nor a dot stands at the position, as after "*" in "(2*)", and the
        // message names the character found there.
        if (p_ == inizio)
            throw EspressioneNonValida(QStringLiteral("Manca un numero prima di '%1'").arg(t_[p_]));
        // More than one dot, as in "1.2.3", or a lone "." is refused before conversion.
        if (punti > 1 || cifre == ".")
            throw EspressioneNonValida(QStringLiteral("Numero non valido '%1'").arg(QString::fromStdString(cifre)));
        // ".5" and "5." are numbers: give from_chars the digits it wants.
        if (cifre.front() == '.')
            cifre.insert(cifre.begin(), '0');
        if (cifre.back() == '.')
            cifre.push_back('0');
        double v = 0.0;
        // Fixed format only, so there is no exponent. A magnitude too large for a double makes
        // from_chars report an error, and it is refused as an invalid number.
        auto [ptr, ec] = std::from_chars(cifre.data(), cifre.data() + cifre.size(), v, std::chars_format::fixed);
        if (ec != std::errc() || ptr != cifre.data() + cifre.size())
            throw EspressioneNonValida(QStringLiteral("Numero non valido '%1'").arg(QString::fromStdString(cifre)));
        return v;
    }

    // Refers to the caller's text, which must outlive the evaluator; valutaEspressione keeps both
    // within one expression.
    const QString& t_;
    qsizetype p_ = 0;
    int profondita_ = 0;
};

} // namespace

// Each pair is applied in turn to the whole text. Example: "2,5 x {3 + 1}" becomes "2,5 x (3 +
// 1)", then "2,5*(3 + 1)", "2,5*(3+1)" and "2.5*(3+1)", plus four blanks. Only operators padded
// with blanks are replaced, so a bare "x" stays and the evaluator refuses it.
QString formaCalcolabile(const QString& digitata)
{
    QString m = digitata;
    const std::pair<QString, QString> passi[] = {
        {QStringLiteral("{"), QStringLiteral("(")},   {QStringLiteral("}"), QStringLiteral(")")},
        {QStringLiteral("["), QStringLiteral("(")},   {QStringLiteral("]"), QStringLiteral(")")},
        {QStringLiteral(" x "), QStringLiteral("*")}, {QLatin1Char(' ') + kDiviso + QLatin1Char(' '), QStringLiteral("/")},
        {QStringLiteral(" + "), QStringLiteral("+")}, {QStringLiteral(" - "), QStringLiteral("-")},
        {QStringLiteral(","), QStringLiteral(".")},
    };
    for (const auto& [da, a] : passi)
        m = sostituisci(m, da, a);
    return m + QStringLiteral("    ");
}

// " ( " is first collapsed to "(" and then every "(" is padded again, so a bracket that is already
// padded gets no extra blanks. Example: "2*(3)" becomes "2* ( 3 ) ".
QString formaDigitata(const QString& digitata)
{
    QString e = digitata;
    const std::pair<QString, QString> passi[] = {
        {QStringLiteral("."), QStringLiteral(",")},   {QStringLiteral(" ( "), QStringLiteral("(")},
        {QStringLiteral(" ) "), QStringLiteral(")")}, {QStringLiteral("("), QStringLiteral(" ( ")},
        {QStringLiteral(")"), QStringLiteral(" ) ")},
    };
    for (const auto& [da, a] : passi)
        e = sostituisci(e, da, a);
    return e;
}

// Adds three blanks, pads the operators, then adds four blanks: "2.5*3" gives "2,5 x 3" followed
// by seven blanks. A unary minus is padded like a binary one.
QString formaDaCalcolabile(const QString& misura)
{
    QString e = misura + QStringLiteral("   ");
    const std::pair<QString, QString> passi[] = {
        {QStringLiteral("*"), QStringLiteral(" x ")}, {QStringLiteral("/"), QLatin1Char(' ') + kDiviso + QLatin1Char(' ')},
        {QStringLiteral("+"), QStringLiteral(" + ")}, {QStringLiteral("-"), QStringLiteral(" - ")},
        {QStringLiteral("."), QStringLiteral(",")},
    };
    for (const auto& [da, a] : passi)
        e = sostituisci(e, da, a);
    return e + QStringLiteral("    ");
}

// Any other caption, such as a digit or a bracket, goes in as it is.
QString testoTasto(const QString& caption)
{
    if (caption == QLatin1String("-") || caption == QLatin1String("+") || caption == QLatin1String("x") ||
        caption == kDiviso)
        return QLatin1Char(' ') + caption + QLatin1Char(' ');
    return caption;
}

QString EspressioneNonValida::messaggio() const
{
    return motivo() + QStringLiteral(" - Espressione non valida");
}

double valutaEspressione(const QString& misura)
{
    return Valutatore(misura).valuta();
}

// An invalid text gives both flags false. Example: "2 x 3" with prodotto -6 gives v = 6; the signs
// are opposite, so deduzione is set, and -6 equals 6 negated, so valutata is set. The comparison
// is exact, so any difference at all leaves valutata false. A prodotto of 0 is never a deduction.
EsameMisura esaminaMisura(const QString& digitata, double prodotto)
{
    double v = 0.0;
    try {
        v = valutaEspressione(formaCalcolabile(digitata));
    } catch (const EspressioneNonValida&) {
        return {};
    }
    EsameMisura e;
    e.deduzione = (v > 0.0 && prodotto < 0.0) || (v < 0.0 && prodotto > 0.0);
    e.valutata = prodotto == (e.deduzione ? v * -1.0 : v);
    return e;
}
