// The two forms of a measurement's expression and its value: a table of typed
// expressions against the computable form, the typed form stored back and the
// value (or the reason it is refused).

#include "estimate/espressioni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Division sign of the typed form; the table shows it becoming '/' in the computable form, with
// its blanks dropped.
const QString kDiv = QString(QChar(0x00F7));
// Four blanks that formaCalcolabile appends to every computable form, as each row below checks.
const QString k4 = QStringLiteral("    ");

// One row of the table: the text as typed, its expected computable and stored typed forms, and
// either the value or the reason for refusing it.
struct Caso {
    const char* nome;
    QString digitata;
    QString misura;               // without the four trailing blanks
    QString espre1;               // typed form after the conversion
    std::optional<double> valore; // none: refused
    QString motivo;               // the reason when refused
};

// The rows set the rules. Commas and dots both become '.' in the computable form and ',' in the
// typed form. ' x ' and the division sign with their blanks become '*' and '/'. Square and curly
// brackets turn round only in the computable form. Round brackets get a blank on each side in the
// typed form. Where a sign lacks a blank on both sides, as in '2 -- 3' or '2 +', the blanks stay
// and evaluation decides.
std::vector<Caso> casi()
{
    return {
        {"Decimali", "2,50 x 3", "2.50*3", "2,50 x 3", 7.5, {}},
        {"TondeRispaziate", "(1,5 + 2) x 3", "(1.5+2)*3", " ( 1,5 + 2 )  x 3", 10.5, {}},
        {"QuadreEGraffe", "[2 + 3] x {4 - 1}", "(2+3)*(4-1)", "[2 + 3] x {4 - 1}", 15.0, {}},
        {"PuntoDigitato", "2.5 x 4", "2.5*4", "2,5 x 4", 10.0, {}},
        {"Prodotto", "2 x 3", "2*3", "2 x 3", 6.0, {}},
        {"DivisioneReale", "7 " + kDiv + " 2", "7/2", "7 " + kDiv + " 2", 3.5, {}},
        {"DivisioneDecimale", "7,0 " + kDiv + " 2", "7.0/2", "7,0 " + kDiv + " 2", 3.5, {}},
        {"MenoMeno", "2 - -3", "2--3", "2 - -3", 5.0, {}},
        {"MenoUnario", "-(2 + 3) x 2", "-(2+3)*2", "- ( 2 + 3 )  x 2", -10.0, {}},
        {"PiuUnario", "+4 - +1", "+4-+1", "+4 - +1", 3.0, {}},
        {"PuntoIniziale", ",5 + 5,", ".5+5.", ",5 + 5,", 5.5, {}},
        {"Annidate", "{[(1 + 1) x 2] + 1} x 3", "(((1+1)*2)+1)*3", "{[ ( 1 + 1 )  x 2] + 1} x 3", 15.0, {}},
        {"Precedenza", "1 + 2 x 3 - 4 " + kDiv + " 2", "1+2*3-4/2", "1 + 2 x 3 - 4 " + kDiv + " 2", 5.0, {}},
        {"Zero", "0", "0", "0", 0.0, {}},
        {"DivisionePerZero", "5 " + kDiv + " 0", "5/0", "5 " + kDiv + " 0", std::nullopt, "Divisione per zero"},
        {"DivisionePerEspressioneNulla", "5 " + kDiv + " (2 - 2)", "5/(2-2)", "5 " + kDiv + "  ( 2 - 2 ) ",
         std::nullopt, "Divisione per zero"},
        {"Vuota", "", "", "", std::nullopt, "Espressione vuota"},
        {"SoloSpazi", "   ", "   ", "   ", std::nullopt, "Espressione vuota"},
        {"XSenzaSpazi", "2x3", "2x3", "2x3", std::nullopt, "Carattere non ammesso 'x'"},
        {"Migliaia", "1.000,50", "1.000.50", "1,000,50", std::nullopt, "Numero non valido '1.000.50'"},
        {"ApertaSenzaChiusa", "(2 + 3", "(2+3", " ( 2 + 3", std::nullopt, "Parentesi non bilanciate"},
        {"ChiusaSenzaAperta", "2 + 3)", "2+3)", "2 + 3 ) ", std::nullopt, "Parentesi non bilanciate"},
        {"Rovesciate", ")2(", ")2(", " ) 2 ( ", std::nullopt, "Parentesi non bilanciate"},
        {"OperatoreFinale", "2 +", "2 +", "2 +", std::nullopt, "Manca un numero alla fine"},
        {"DueNumeri", "2 3", "2 3", "2 3", std::nullopt, "Simbolo inatteso '3'"},
        {"Commento", "2 -- 3", "2 -- 3", "2 -- 3", 5.0, {}},
        {"Sql", "1; DROP TABLE misure", "1; DROP TABLE misure", "1; DROP TABLE misure", std::nullopt,
         "Carattere non ammesso ';'"},
        {"SqlFrom", "1 FROM misure", "1 FROM misure", "1 FROM misure", std::nullopt, "Carattere non ammesso 'F'"},
        {"Esponente", "1e3", "1e3", "1e3", std::nullopt, "Carattere non ammesso 'e'"},
        {"ParentesiVuote", "()", "()", " (  ) ", std::nullopt, "Manca un numero prima di ')'"},
    };
}

class Espressioni : public ::testing::TestWithParam<Caso> {};

TEST_P(Espressioni, BothFormsAndTheValue)
{
    const Caso& c = GetParam();
    // Every row's computable form ends with the four blanks, even when its value is refused.
    EXPECT_EQ(formaCalcolabile(c.digitata), c.misura + k4);
    EXPECT_EQ(formaDigitata(c.digitata), c.espre1);
    // Converting the stored typed form again leaves it as it is.
    EXPECT_EQ(formaDigitata(c.espre1), c.espre1);
    // The typed text and the stored typed form must compute the same value, so storing espre1
    // loses nothing.
    if (c.valore) {
        EXPECT_DOUBLE_EQ(valutaEspressione(formaCalcolabile(c.digitata)), *c.valore);
        EXPECT_DOUBLE_EQ(valutaEspressione(formaCalcolabile(c.espre1)), *c.valore);
    } else {
        // A refusal comes as an exception. Both its reason and the full message, which is the
        // reason plus a fixed suffix, are checked.
        try {
            valutaEspressione(formaCalcolabile(c.digitata));
            ADD_FAILURE() << "accepted";
        } catch (const EspressioneNonValida& e) {
            EXPECT_EQ(e.motivo(), c.motivo);
            EXPECT_EQ(e.messaggio(), c.motivo + " - Espressione non valida");
        }
    }
}

// Each row becomes its own test, named by its nome field.
INSTANTIATE_TEST_SUITE_P(Casi, Espressioni, ::testing::ValuesIn(casi()),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Espressioni, ResultsAreThoseOfRealArithmetic)
{
    // Exact equality: the evaluator must give the same doubles as C++ arithmetic does, with no
    // decimal rounding of its own.
    EXPECT_EQ(valutaEspressione("0.1+0.2"), 0.1 + 0.2);
    EXPECT_EQ(valutaEspressione("10.01*2"), 10.01 * 2);
    EXPECT_EQ(valutaEspressione("1/3"), 1.0 / 3.0);
    // Each factor is a 1 followed by 400 zeros, beyond the range of a double, and must be refused
    // rather than yield a result.
    EXPECT_THROW(valutaEspressione("1" + QString(400, QLatin1Char('0')) + "*1" + QString(400, QLatin1Char('0'))),
                 EspressioneNonValida);
}

TEST(Espressioni, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // A hundred thousand levels of brackets, and below them of unary minus: both must be refused
    // with the exception, without running out of stack.
    const QString aperte(100000, QLatin1Char('('));
    const QString chiuse(100000, QLatin1Char(')'));
    EXPECT_THROW(valutaEspressione(aperte + "1" + chiuse), EspressioneNonValida);
    EXPECT_THROW(valutaEspressione(QString(100000, QLatin1Char('-')) + "1"), EspressioneNonValida);
}

TEST(Copia, RebuildsTheTypedFormWithElevenTrailingBlanks)
{
    const QString misura = "2.50*(3+1.2)/2" + k4;
    // The stored form is turned back into the typed one. '*' becomes ' x ', '/' becomes the
    // division sign with blanks and '.' becomes ','. The brackets stay bare, and the four trailing
    // blanks become eleven.
    const QString digitata = formaDaCalcolabile(misura);
    EXPECT_EQ(digitata, "2,50 x (3 + 1,2) " + kDiv + " 2" + QString(11, QLatin1Char(' ')));
    // (3 + 1.2) x 2.50 ÷ 2 = 10.5 ÷ 2 = 5.25.
    EXPECT_DOUBLE_EQ(valutaEspressione(formaCalcolabile(digitata)), 5.25);
}

TEST(Copia, RoundTripsGrowTheBlanksAndKeepTheValue)
{
    // (1.5 + 2) x 3 - -1 = 10.5 + 1 = 11.5, the value every round must keep.
    QString misura = formaCalcolabile("(1,5 + 2) x 3 - -1");
    for (int giro = 0; giro < 20; ++giro) {
        const QString digitata = formaDigitata(formaDaCalcolabile(misura));
        const QString nuova = formaCalcolabile(digitata);
        // Each round adds blanks, so the stored form grows strictly while its value stays the
        // same.
        EXPECT_GT(nuova.size(), misura.size());
        misura = nuova;
        EXPECT_DOUBLE_EQ(valutaEspressione(misura), 11.5) << misura.toStdString();
    }
    // Twenty rounds leave at least 200 trailing blanks, an average of at least ten per round.
    EXPECT_TRUE(misura.endsWith(QString(200, QLatin1Char(' '))));
}

TEST(Tastiera, OperatorsGetOneBlankOnEachSide)
{
    // Operator keys insert themselves with a blank on each side, the spacing the computable form
    // strips; digits, the comma and brackets insert bare.
    EXPECT_EQ(testoTasto("x"), " x ");
    EXPECT_EQ(testoTasto(kDiv), " " + kDiv + " ");
    EXPECT_EQ(testoTasto("+"), " + ");
    EXPECT_EQ(testoTasto("-"), " - ");
    for (const char* k : {"7", ",", "(", ")", "[", "]", "{", "}", "0"})
        EXPECT_EQ(testoTasto(k), k);
}

} // namespace
