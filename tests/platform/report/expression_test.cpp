/*
 * Exercises the report expression language: parsing at construction, evaluation against a Scope,
 * refusal of malformed or over-nested text, the raw text handed to function calls, splitting of
 * bracketed text, and value printing that ignores the locale. TestScope answers names from a fixed
 * table and works out IIF itself by calling evaluate on the chosen child, so only one branch runs.
 * Any other call records its argument texts and yields null. Most cases build an Expression,
 * evaluate it against a TestScope and compare the printed text.
 */
#include "platform/report/expression.h"

#include "platform/db/format.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Names read from a small table; calls unknown.
class TestScope : public Scope {
public:
    // The parts are joined with dots, so x matches only the one-part name "x"; t."CODICE" matches
    // whole, and so does any two-part name whose second part is CODICE. Every other name is null.
    Value name(const Node& n) override
    {
        const QString k = n.parts.join('.');
        if (k == QLatin1String("x"))
            return Value::fromNumber(4, true);
        if (k == QLatin1String("t.\"CODICE\"") || (n.parts.size() == 2 && n.parts[1] == QLatin1String("CODICE")))
            return Value::fromText(QStringLiteral("01.A"));
        return Value::null();
    }
    Value call(const Node& n) override
    {
        // The name is compared case-insensitively, so "iif" in the cases reaches this branch too.
        // The first child is the condition and picks the second or third child.
        if (n.text.compare(QLatin1String("IIF"), Qt::CaseInsensitive) == 0)
            return evaluate(*n.children[0], *this).toBool() ? evaluate(*n.children[1], *this)
                                                            : evaluate(*n.children[2], *this);
        // Argument texts are kept so HandsFunctionsTheTextOfTheirArguments can inspect them after
        // evaluate returns.
        lastArgs = n.argTexts;
        return Value::null();
    }
    QStringList lastArgs;
};

struct Case {
    const char* expr;
    const char* printed;
};

} // namespace

TEST(Expression, EvaluatesArithmeticComparisonsAndIif)
{
    // Traced expectations: x is 4, so "-x+1" gives -3. Decimals print with a comma, "10/4" as
    // "2,5". True and false print as "Sì" and "No". "1/0" and an unknown name print empty. An
    // unknown name plus 1 prints "1". A doubled quote stands for one apostrophe, and [x] names the
    // same value as x.
    const Case cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"10/4", "2,5"},
        {"7-10", "-3"},
        {"-x+1", "-3"},
        {"'a'+'b'", "ab"},
        {"'Cod: '+t.\"CODICE\"", "Cod: 01.A"},
        {"1/0", ""},
        {"2>1", "Sì"},
        {"2<=1", "No"},
        {"'abc'<>'abc'", "No"},
        {"not (1=2) and (3>=3 or 1>2)", "Sì"},
        {"IIF(x>3, 'grande', 'piccolo')", "grande"},
        {"IIF(x<3, 'grande', 'piccolo')", "piccolo"},
        {"iif([x]=4, 1.5, 0)", "1,5"},
        {"'l''apice'", "l'apice"},
        {"sconosciuto", ""},
        {"sconosciuto+1", "1"},
    };
    TestScope s;
    for (const Case& c : cases)
        EXPECT_EQ(Expression(QString::fromUtf8(c.expr)).evaluate(s).toText(), QString::fromUtf8(c.printed)) << c.expr;
}

TEST(Expression, RefusesMalformedText)
{
    // Each text throws from the constructor, so the parse happens there and evaluation is never
    // reached.
    for (const char* bad : {"1+", "(1", "'aperto", "a.", "1 2", "f(1,", "@"})
        EXPECT_THROW(Expression(QString::fromUtf8(bad)), ExpressionError) << bad;
}

TEST(Expression, RefusesNestingPastItsBoundAndTakesWhatLiesWithinIt)
{
    auto repeated = [](const char* piece, int n) { return QString::fromLatin1(piece).repeated(n); };
    // 10000 repeats are far past the bound, and each shape reaches depth by a different route:
    // parentheses, brackets, IIF arguments, prefix not, minus and plus, a long chain of +1 and a
    // chain of "and". The last entry is only one level over kMaxExpressionDepth.
    const int past = 10000;
    const QString tooDeep[] = {
        repeated("(", past) + QStringLiteral("1") + repeated(")", past),
        repeated("[", past) + QStringLiteral("x") + repeated("]", past),
        repeated("IIF(1,", past) + QStringLiteral("1") + repeated(",0)", past),
        repeated("not ", past) + QStringLiteral("x"),
        repeated("-", past) + QStringLiteral("x"),
        repeated("+", past) + QStringLiteral("x"),
        QStringLiteral("1") + repeated("+1", past * 10),
        QStringLiteral("x") + repeated(" and x", past),
        repeated("(", kMaxExpressionDepth + 1) + QStringLiteral("1") + repeated(")", kMaxExpressionDepth + 1),
    };
    for (const QString& src : tooDeep) {
        try {
            Expression e(src);
            ADD_FAILURE() << "taken: " << src.left(40).toStdString();
        } catch (const ExpressionError& e) {
            const QString why = QString::fromUtf8(e.what());
            // Every shape must fail with the same message about the bound, not with some other
            // parse error.
            EXPECT_TRUE(why.contains(QStringLiteral("annidata oltre 500 livelli"))) << why.toStdString();
            // The message names the expression by its beginning.
            EXPECT_LT(why.size(), 200) << why.left(200).toStdString();
        }
    }
    // A Script assignment applies the same limit to the expression on its right.
    EXPECT_THROW(Script(QStringLiteral("a := ") + tooDeep[0]), ExpressionError);
    // Within the bound the expression is taken and worked out.
    TestScope s;
    // Ten levels under the bound keep the accepted cases clear of the limit.
    const int within = kMaxExpressionDepth - 10;
    EXPECT_EQ(Expression(repeated("(", within) + QStringLiteral("x") + repeated(")", within)).evaluate(s).toText(), QStringLiteral("4"));
    // Adding "+1" within times to the leading 1 gives within + 1.
    EXPECT_EQ(Expression(QStringLiteral("1") + repeated("+1", within)).evaluate(s).toText(), QString::number(within + 1));
    // 2 * (within / 2) rounds within down to an even count, so the minus signs cancel and x prints
    // as 4.
    EXPECT_EQ(Expression(repeated("-", 2 * (within / 2)) + QStringLiteral("x")).evaluate(s).toText(), QStringLiteral("4"));
}

TEST(Expression, HandsFunctionsTheTextOfTheirArguments)
{
    TestScope s;
    // The recorded texts are trimmed of the spaces around each argument, but keep the brackets and
    // the spaces inside.
    Expression(QStringLiteral("NumLettere( [x] * 2 , 'b')")).evaluate(s);
    EXPECT_EQ(s.lastArgs, (QStringList{QStringLiteral("[x] * 2"), QStringLiteral("'b'")}));
}

TEST(Expression, SplitsTextsAtTheirBrackets)
{
    // Seven parts: "Pag. ", PAGE#, " di ", TOTALPAGES, " ", the IIF expression kept whole with its
    // inner brackets, and " [aperta". The last is literal because its bracket never closes.
    auto parts = splitText(QStringLiteral("Pag. [PAGE#] di [TOTALPAGES] [IIF([x]>1,'[a]','b')] [aperta"));
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[0].literal, QStringLiteral("Pag. "));
    EXPECT_EQ(parts[1].expression->source(), QStringLiteral("PAGE#"));
    EXPECT_EQ(parts[3].expression->source(), QStringLiteral("TOTALPAGES"));
    EXPECT_EQ(parts[4].literal, QStringLiteral(" "));
    EXPECT_EQ(parts[5].expression->source(), QStringLiteral("IIF([x]>1,'[a]','b')"));
    EXPECT_EQ(parts[6].literal, QStringLiteral(" [aperta"));
    // Text with no brackets comes back as a single literal part.
    EXPECT_TRUE(splitText(QStringLiteral("senza")).front().literal == QStringLiteral("senza"));
    // What cannot close is plain text.
    auto open = splitText(QStringLiteral("a [b"));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].literal, QStringLiteral("a [b"));
}

TEST(ReportValue, PrintsInTheProgramsNotationWhateverTheLocale)
{
    // A default-constructed QLocale captures the current default, so it can be restored at the end
    // and later tests do not run under the last locale set.
    const QLocale saved;
    for (const char* loc : {"C", "it_IT", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(loc)));
        // Under every locale tried, numbers use a dot for thousands and a comma for decimals, and
        // dates print as day/month/year. Null prints empty even with a format.
        EXPECT_EQ(Value::fromNumber(1234.5).toText(QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
        EXPECT_EQ(Value::fromNumber(1234.5).toText(), QStringLiteral("1234,5"));
        // With true as the second argument the number prints with no decimal part.
        EXPECT_EQ(Value::fromNumber(12, true).toText(), QStringLiteral("12"));
        EXPECT_EQ(Value::fromDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0))).toText(), QStringLiteral("05/03/2024"));
        EXPECT_EQ(Value::null().toText(QStringLiteral("dd/mm/yyyy")), QString());
    }
    QLocale::setDefault(saved);
}
