// The row filter: every filter text the program uses, and the rules they rely on.
#include "platform/db/errors.h"
#include "platform/db/filter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using db::FieldType;
using db::FilterExpression;
using db::Value;

namespace {

// The position of a Column in its vector is its position in a row.
struct Column {
    const char* name;
    FieldType type;
};

// Columns of the program's tables that its filters name, gathered in one row.
const std::vector<Column> kColumns = {
    {"idx", FieldType::Integer},        {"codice", FieldType::String},     {"SI_ANALISI", FieldType::String},
    {"importo", FieldType::Float},      {"attoagnum", FieldType::Integer}, {"USATO", FieldType::Boolean},
    {"quan_tot_i", FieldType::Float},   {"NumSal", FieldType::Integer},    {"numcrono", FieldType::Integer},
    {"Riparto", FieldType::String},     {"tipo", FieldType::String},       {"SETTORE", FieldType::String},
    {"NCertifPag", FieldType::Integer}, {"dataatto", FieldType::DateTime}, {"descrizio", FieldType::Memo},
    {"codgruppo", FieldType::String},   {"prezzo", FieldType::Float},      {"extra", FieldType::Unknown},
};

// A case-insensitive linear search, since the filters name columns in any case ('Codice',
// 'CODICE'). An unknown name gives -1, which binding reports as an error.
int columnIndex(const std::vector<Column>& cols, const QString& name)
{
    for (size_t i = 0; i < cols.size(); ++i)
        if (name.compare(QLatin1String(cols[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void bindTo(FilterExpression& f, const std::vector<Column>& cols)
{
    // bind resolves each column name through the first callback and reads the column's type
    // through the second.
    f.bind([&](const QString& n) { return columnIndex(cols, n); }, [&](int i) { return cols[size_t(i)].type; });
}

using Cells = std::vector<std::pair<const char*, Value>>;

// A row of kColumns: the named cells set, every other cell NULL.
std::vector<Value> makeRow(const Cells& cells, const std::vector<Column>& cols = kColumns)
{
    // Each cell starts as a default Value, which is NULL.
    std::vector<Value> row(cols.size());
    for (const auto& [name, v] : cells) {
        int i = columnIndex(cols, QString::fromLatin1(name));
        // A misspelt cell name fails the test instead of silently leaving that cell NULL.
        EXPECT_GE(i, 0) << name;
        if (i >= 0)
            row[size_t(i)] = v;
    }
    return row;
}

bool evaluate(const QString& text, const Cells& cells)
{
    // Parses, binds and matches in one go, the way a filter is applied to a table's row.
    FilterExpression f = FilterExpression::parse(text);
    bindTo(f, kColumns);
    return f.matches(makeRow(cells));
}

struct Case {
    const char* filter;
    Cells cells;
    bool expected;
};

void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // A throw from parse or bind is recorded as a failure of that case only, and the loop goes
        // on.
        try {
            EXPECT_EQ(evaluate(QString::fromUtf8(c.filter), c.cells), c.expected);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw: " << e.what();
        }
    }
}

const Value kNull;
// Builds a real boolean cell, as opposed to the texts 'T' or 'S' that some rows hold.
Value T(bool b) { return Value::fromBool(b); }

} // namespace

TEST(FilterExpression, TextsOfTheProgram)
{
    // A NULL cell reads as the empty value of its column's type. So NULL fails codice<>'' but
    // passes codice<>' ', and an Integer 0 in the Float column importo counts as zero.
    runCases({
        // Item totals at rest: rows with an item code.
        {"codice<>''", {{"codice", "01.A02"}}, true},
        {"codice<>''", {{"codice", ""}}, false},
        {"codice<>''", {{"codice", kNull}}, false},
        {"codice<>''", {{"codice", " "}}, true},
        // After the measurements window: one blank between the quotes, compared exactly,
        // so an empty or missing code passes and only a single blank is left out.
        {"codice<>' '", {{"codice", "01.A02"}}, true},
        {"codice<>' '", {{"codice", ""}}, true},
        {"codice<>' '", {{"codice", kNull}}, true},
        {"codice<>' '", {{"codice", " "}}, false},
        {"codice<>' '", {{"codice", "  "}}, true},
        // Analysed items.
        {"SI_ANALISI='S'", {{"SI_ANALISI", "S"}}, true},
        {"SI_ANALISI='S'", {{"SI_ANALISI", "s"}}, false},
        {"SI_ANALISI='S'", {{"SI_ANALISI", "S "}}, false},
        {"SI_ANALISI='S'", {{"SI_ANALISI", "N"}}, false},
        {"SI_ANALISI='S'", {{"SI_ANALISI", kNull}}, false},
        {"SI_ANALISI='N'", {{"SI_ANALISI", "N"}}, true},
        {"SI_ANALISI='N'", {{"SI_ANALISI", kNull}}, false},
        // Elementary prices by sector.
        {"SETTORE='MD'", {{"SETTORE", "MD"}}, true},
        {"SETTORE='MT'", {{"SETTORE", "MD"}}, false},
        {"SETTORE='NT'", {{"SETTORE", "NT"}}, true},
        {"SETTORE='PA'", {{"SETTORE", "pa"}}, false},
        // Schedule phases with an amount.
        {"importo<>0", {{"importo", 0.0}}, false},
        {"importo<>0", {{"importo", 1250.5}}, true},
        {"importo<>0", {{"importo", -0.01}}, true},
        {"importo<>0", {{"importo", kNull}}, false},
        {"importo<>0", {{"importo", 0}}, false},
        {"Importo<>0", {{"importo", 3.0}}, true},
        // Additional acts: the act number is set (zero included).
        {"attoagnum<> nil ", {{"attoagnum", 2}}, true},
        {"attoagnum<> nil ", {{"attoagnum", 0}}, true},
        {"attoagnum<> nil ", {{"attoagnum", kNull}}, false},
        // Items chosen for printing.
        {"USATO = True", {{"USATO", T(true)}}, true},
        {"USATO = True", {{"USATO", T(false)}}, false},
        {"USATO = True", {{"USATO", kNull}}, false},
        {"USATO = True", {{"USATO", "T"}}, true},
        // Prints of the bill of quantities and of the schedule.
        {"quan_tot_i>0", {{"quan_tot_i", 0.0}}, false},
        {"quan_tot_i>0", {{"quan_tot_i", 0.001}}, true},
        {"quan_tot_i>0", {{"quan_tot_i", -4.0}}, false},
        {"quan_tot_i>0", {{"quan_tot_i", kNull}}, false},
        {"numcrono>0", {{"numcrono", 2}}, true},
        {"numcrono>0", {{"numcrono", 0}}, false},
        {"numcrono>0", {{"numcrono", kNull}}, false},
        // Accounting prints of statement and certificate 3.
        {"NumSal=3 and numcrono>0", {{"NumSal", 3}, {"numcrono", 1}}, true},
        {"NumSal=3 and numcrono>0", {{"NumSal", 3}, {"numcrono", 0}}, false},
        {"NumSal=3 and numcrono>0", {{"NumSal", 2}, {"numcrono", 1}}, false},
        {"NumSal=3 and numcrono>0", {{"NumSal", kNull}, {"numcrono", 1}}, false},
        {"NCertifPag=3", {{"NCertifPag", 3}}, true},
        {"NCertifPag=3", {{"NCertifPag", 13}}, false},
        // The measurements window: the current class, the current item in that class.
        {"Riparto='A'", {{"Riparto", "A"}}, true},
        {"Riparto='A'", {{"Riparto", "a"}}, false},
        {"Codice='01.A02' and Riparto='A'", {{"codice", "01.A02"}, {"Riparto", "A"}}, true},
        {"Codice='01.A02' and Riparto='A'", {{"codice", "01.A02"}, {"Riparto", "B"}}, false},
        {"Codice='01.A02' and Riparto='A'", {{"codice", "01.a02"}, {"Riparto", "A"}}, false},
    });
}

TEST(FilterExpression, StoredFiltersThatNameNoColumn)
{
    // Stored switched off; they parse, and fail only when bound to the table's columns.
    for (const char* text : {"SI_ANALISI=S", "tipo=S"}) {
        SCOPED_TRACE(text);
        FilterExpression f = FilterExpression::parse(QString::fromLatin1(text));
        // parse never looks at columns, so an unquoted S is simply a column name until binding.
        EXPECT_FALSE(f.isBound());
        try {
            bindTo(f, kColumns);
            ADD_FAILURE() << "bound";
        } catch (const db::DatabaseError& e) {
            // The error names the unknown column S in quotes.
            EXPECT_TRUE(e.message().contains(QLatin1String("'S'"))) << e.what();
        }
        // A failed bind leaves the filter unbound.
        EXPECT_FALSE(f.isBound());
    }
    // With a column S they compare column with column.
    std::vector<Column> cols = {{"SI_ANALISI", FieldType::String}, {"s", FieldType::String}};
    FilterExpression f = FilterExpression::parse(QStringLiteral("SI_ANALISI=S"));
    bindTo(f, cols);
    // The lowercase 's' column matches the name S because names resolve without case. The texts
    // are compared exactly.
    EXPECT_TRUE(f.matches({Value("N"), Value("N")}));
    EXPECT_FALSE(f.matches({Value("S"), Value("N")}));
}

TEST(FilterExpression, NullAndNil)
{
    // For a date column the empty value equals 1899-12-30 in either written form, so a NULL date
    // is not after it. 'not' covers the whole comparison: for NULL, attoagnum<>nil is false, so
    // the row passes.
    runCases({
        // NULL reads as the empty value of the column's type.
        {"importo=0", {{"importo", kNull}}, true},
        {"numcrono<1", {{"numcrono", kNull}}, true},
        {"codice=''", {{"codice", kNull}}, true},
        {"descrizio=''", {{"descrizio", kNull}}, true},
        {"USATO=False", {{"USATO", kNull}}, true},
        {"dataatto='1899-12-30'", {{"dataatto", kNull}}, true},
        {"dataatto='30/12/1899'", {{"dataatto", kNull}}, true},
        {"dataatto>'1899-12-30'", {{"dataatto", kNull}}, false},
        {"extra=''", {{"extra", kNull}}, true},
        // nil tests NULL itself, on either side, in any letter case.
        {"codice=nil", {{"codice", kNull}}, true},
        {"codice=nil", {{"codice", ""}}, false},
        {"codice<>nil", {{"codice", ""}}, true},
        {"nil=codice", {{"codice", kNull}}, true},
        {"nil <> codice", {{"codice", kNull}}, false},
        {"importo = NIL", {{"importo", 0.0}}, false},
        {"importo = Nil", {{"importo", kNull}}, true},
        {"dataatto=nil", {{"dataatto", kNull}}, true},
        {"USATO<>nil", {{"USATO", T(false)}}, true},
        {"nil=nil", {}, true},
        {"nil<>nil", {}, false},
        {"'x'=nil", {}, false},
        {"not attoagnum<>nil", {{"attoagnum", kNull}}, true},
    });
}

// Numbers compare numerically. 9007199254740992 and 9007199254740993 differ by one yet round to
// the same double, so the false case shows that integer columns compare as 64-bit integers.
// numcrono<2.5 keeps the fraction, so 3 fails it.
TEST(FilterExpression, CoercionsToTheColumnType)
{
    // A text column keeps the number's written text, so codice>9 compares '10' with '9' character
    // by character and fails. Boolean cells accept S/N and T/F text, with false ordered before
    // true. A date literal without a time means midnight, so a stored time makes the cell later.
    runCases({
        // Numeric columns compare numerically, whatever the literal looks like.
        {"importo='12'", {{"importo", 12.0}}, true},
        {"importo>'9'", {{"importo", 12.0}}, true},
        {"importo>9", {{"importo", 12.0}}, true},
        {"importo=12.5", {{"importo", 12.5}}, true},
        {"importo=12", {{"importo", 12}}, true},
        {"importo>-1", {{"importo", 0.0}}, true},
        {"importo<-0.5", {{"importo", -1.0}}, true},
        {"importo<.5", {{"importo", 0.25}}, true},
        {"importo=' 7 '", {{"importo", 7.0}}, true},
        {"importo=''", {{"importo", 0.0}}, true},
        {"numcrono='3'", {{"numcrono", 3}}, true},
        {"numcrono<2.5", {{"numcrono", 2}}, true},
        {"numcrono<2.5", {{"numcrono", 3}}, false},
        {"numcrono=2.0", {{"numcrono", 2}}, true},
        {"numcrono=9007199254740993", {{"numcrono", std::int64_t(9007199254740993)}}, true},
        {"numcrono=9007199254740993", {{"numcrono", std::int64_t(9007199254740992)}}, false},
        {"numcrono>5", {{"numcrono", "10"}}, true}, // number stored as text
        {"numcrono=True", {{"numcrono", 1}}, true},
        // Text columns compare the literal's text as written.
        {"Riparto=1", {{"Riparto", "1"}}, true},
        {"Riparto=1", {{"Riparto", "01"}}, false},
        {"codice>9", {{"codice", "10"}}, false},
        {"codice<9", {{"codice", "10"}}, true},
        {"codice='12'", {{"codice", 12}}, true}, // number stored in a text column
        {"codice=12.50", {{"codice", "12.50"}}, true},
        {"codice=True", {{"codice", "True"}}, true},
        {"extra=5", {{"extra", "5"}}, true},
        // Boolean columns.
        {"USATO=1", {{"USATO", T(true)}}, true},
        {"USATO=0", {{"USATO", T(true)}}, false},
        {"USATO<>False", {{"USATO", T(true)}}, true},
        {"USATO=FALSE", {{"USATO", T(false)}}, true},
        {"USATO=true", {{"USATO", "S"}}, true},
        {"USATO=True", {{"USATO", "N"}}, false},
        {"USATO='S'", {{"USATO", T(true)}}, true},
        {"USATO='F'", {{"USATO", T(false)}}, true},
        {"USATO>False", {{"USATO", T(true)}}, true},
        // Date columns: ISO or day/month/year literals; stored with or without time.
        {"dataatto='2024-03-15'", {{"dataatto", "2024-03-15"}}, true},
        {"dataatto='15/03/2024'", {{"dataatto", "2024-03-15"}}, true},
        {"dataatto='5/3/2024'", {{"dataatto", "2024-03-05"}}, true},
        {"dataatto='2024-03-15'", {{"dataatto", "2024-03-15 10:30:00"}}, false},
        {"dataatto>'2024-03-15'", {{"dataatto", "2024-03-15 10:30:00"}}, true},
        {"dataatto='15/03/2024 10:30'", {{"dataatto", "2024-03-15 10:30:00"}}, true},
        {"dataatto='2024-03-15 10:30:00'", {{"dataatto", "2024-03-15T10:30:00"}}, true},
        {"dataatto>'31/12/2023'", {{"dataatto", "2024-01-01"}}, true},
        {"dataatto<'01/04/2024'", {{"dataatto", "2024-03-15"}}, true},
        {"dataatto<'2024-03-15'", {{"dataatto", "2023-12-31"}}, true},
        {"dataatto='2024-03-15'", {{"dataatto", "15/03/2024"}}, true}, // stored in the other form
        {"dataatto='2024-03-15'", {{"dataatto", 45366}}, true},        // stored as a day number
        {"dataatto=45366", {{"dataatto", "2024-03-15"}}, true},
        {"dataatto=''", {{"dataatto", kNull}}, true},
        {"dataatto<>''", {{"dataatto", "2024-03-15"}}, true},
    });
}

TEST(FilterExpression, TextIsExact)
{
    // Text compares by code point with no case folding or trimming, so 'B' sorts before 'b' and
    // 'à' after 'z'. A doubled quote inside a literal stands for one quote, and keywords inside
    // quotes are plain text.
    runCases({
        {"codice='abc'", {{"codice", "abc"}}, true},
        {"codice='abc'", {{"codice", "ABC"}}, false},
        {"codice='abc'", {{"codice", "abc "}}, false},
        {"codice='abc'", {{"codice", " abc"}}, false},
        {"codice=' abc '", {{"codice", " abc "}}, true},
        {"codice<'b'", {{"codice", "B"}}, true}, // code point order: capitals first
        {"codice>'z'", {{"codice", "à"}}, true},
        {"codice='città'", {{"codice", "città"}}, true},
        {"codice='città'", {{"codice", "CITTÀ"}}, false},
        {"codice>='01.A'", {{"codice", "01.A"}}, true},
        {"codice<='01.A'", {{"codice", "01.A0"}}, false},
        {"descrizio='Scavo'", {{"descrizio", "Scavo"}}, true},
        {"codice='O''Brien'", {{"codice", "O'Brien"}}, true},
        {"codice=''''", {{"codice", "'"}}, true},
        {"codice='and or not'", {{"codice", "and or not"}}, true},
    });
}

TEST(FilterExpression, ColumnsAndLiteralPlacement)
{
    // numcrono=codice reads '03' as the number 3 and passes, while codice=numcrono compares '03'
    // with the text '3' and fails. Between literals the left one decides: 2>'10' compares the
    // numbers 2 and 10, while '2'>10 compares the texts '2' and '10', where '2' sorts after '1'.
    runCases({
        // Column against column, as the left column's type.
        {"importo=prezzo", {{"importo", 5.0}, {"prezzo", 5.0}}, true},
        {"importo>prezzo", {{"importo", kNull}, {"prezzo", 0.0}}, false},
        {"importo<prezzo", {{"importo", 2}, {"prezzo", 2.5}}, true},
        {"codice=Riparto", {{"codice", "A"}, {"Riparto", "A"}}, true},
        {"codice=Riparto", {{"codice", "A"}, {"Riparto", "a"}}, false},
        {"numcrono=codice", {{"numcrono", 3}, {"codice", "03"}}, true},
        {"codice=numcrono", {{"codice", "03"}, {"numcrono", 3}}, false},
        {"codice=numcrono", {{"codice", "3"}, {"numcrono", 3}}, true},
        {"codice=Riparto", {{"codice", kNull}, {"Riparto", ""}}, true},
        {"dataatto=codice", {{"dataatto", "2024-03-15"}, {"codice", "15/03/2024"}}, true},
        {"USATO=numcrono", {{"USATO", T(true)}, {"numcrono", 7}}, true},
        // A literal on the left compares as the column on the right.
        {"0<importo", {{"importo", 1.0}}, true},
        {"0<importo", {{"importo", -1.0}}, false},
        {"12>=numcrono", {{"numcrono", 12}}, true},
        {"'A'=Riparto", {{"Riparto", "A"}}, true},
        {"'9'<codice", {{"codice", "10"}}, false},
        {"True=USATO", {{"USATO", T(true)}}, true},
        // Literal against literal.
        {"1=1", {}, true},
        {"1<>1", {}, false},
        {"'a'='b'", {}, false},
        {"'a'<'b'", {}, true},
        {"2>'10'", {}, false},
        {"'2'>10", {}, true},
        {"1=1 or codice='x'", {{"codice", "y"}}, true},
    });
}

TEST(FilterExpression, PrecedenceAndParentheses)
{
    // Each cell set is named by its code and class values. With aY, the filter 'a' or ('b' and X)
    // is true, but ('a' or 'b') and X is false because the class is Y.
    const Cells aY = {{"codice", "a"}, {"Riparto", "Y"}};
    const Cells bY = {{"codice", "b"}, {"Riparto", "Y"}};
    const Cells bX = {{"codice", "b"}, {"Riparto", "X"}};
    runCases({
        // and binds tighter than or.
        {"codice='a' or codice='b' and Riparto='X'", aY, true},
        {"(codice='a' or codice='b') and Riparto='X'", aY, false},
        {"Riparto='X' and codice='b' or codice='a'", aY, true},
        {"Riparto='X' and (codice='b' or codice='a')", aY, false},
        // not binds tighter than both.
        {"not codice='a' and Riparto='X'", bY, false},
        {"not (codice='a' and Riparto='X')", bY, true},
        {"not codice='b' or Riparto='X'", bX, true},
        {"not (codice='b' or Riparto='X')", bX, false},
        {"not not codice='b'", bX, true},
        {"not(not(codice='b'))", bX, true},
        {"((codice='b'))", bX, true},
        {"codice='a' or codice='b' or codice='c'", bX, true},
        {"codice='b' and Riparto='X' and numcrono=nil", bX, true},
        // Keywords in any letter case; blanks around tokens are free.
        {"codice='a' OR Riparto='X'", bX, true},
        {"NOT codice='a' And Riparto='X'", bX, true},
        {"  codice  =  'b'  ", bX, true},
        {"codice='b'and Riparto='X'", bX, true},
        {"(codice='b')and(Riparto='X')", bX, true},
        {"\tcodice='b'\r\n and Riparto='X'\n", bX, true},
    });
}

TEST(FilterExpression, BlankFilterMatchesEveryRow)
{
    // A filter of only whitespace has no condition, so it matches both before and after binding.
    for (const char* text : {"", "   ", "\t \n"}) {
        FilterExpression f = FilterExpression::parse(QString::fromLatin1(text));
        EXPECT_TRUE(f.matches(makeRow({})));
        bindTo(f, kColumns);
        EXPECT_TRUE(f.isBound());
        EXPECT_TRUE(f.matches(makeRow({{"codice", "x"}})));
    }
    // A default-constructed filter also matches an empty row.
    EXPECT_TRUE(FilterExpression().matches({}));
}

TEST(FilterExpression, QuotingRoundTrip)
{
    // The text is wrapped in quotes and each quote inside it is doubled.
    EXPECT_EQ(db::quoteFilterValue(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(db::quoteFilterValue(QString()), QStringLiteral("''"));
    // A value with quotes, filter keywords, blanks or nothing at all stays a single literal. The
    // filter matches that exact code in class A, and neither a longer code, another code nor
    // another class.
    for (const QString& v : {QStringLiteral("O'Brien"), QStringLiteral("'"), QStringLiteral("''"),
                            QStringLiteral("it's 'quoted'"), QStringLiteral(""), QStringLiteral(" "),
                            QStringLiteral("a' or codice<>'"), QStringLiteral("perché l'1"),
                            QStringLiteral("01.A02")}) {
        SCOPED_TRACE(v.toStdString());
        // The way the measurements window builds its filter from the item and class.
        const QString text = QStringLiteral("Codice=") + db::quoteFilterValue(v) + QStringLiteral(" and Riparto=") +
                             db::quoteFilterValue(QStringLiteral("A"));
        EXPECT_TRUE(evaluate(text, {{"codice", Value(v)}, {"Riparto", "A"}}));
        // Adding an 'x' shows that the match is exact, not a prefix match.
        EXPECT_FALSE(evaluate(text, {{"codice", Value(v + QLatin1Char('x'))}, {"Riparto", "A"}}));
        EXPECT_FALSE(evaluate(text, {{"codice", "other"}, {"Riparto", "A"}}));
        EXPECT_FALSE(evaluate(text, {{"codice", Value(v)}, {"Riparto", "B"}}));
    }
}

TEST(FilterExpression, SyntaxErrors)
{
    struct Bad {
        const char* text;
        const char* says;
    };
    // Positions count characters from 1: in "codice<>'" the unclosed quote is the ninth, in
    // "codice!='a'" the '!' is the seventh, and an unclosed '(' is reported where it opens. '1.'
    // and a number running into 'and' are invalid, double quotes and commas are not part of the
    // syntax, and nil is rejected next to any operator but = or <>.
    const Bad cases[] = {
        {"codice<>'", "position 9: unterminated string"},
        {"codice='O'Brien'", "unexpected \"Brien\""},
        {"codice<>", "expected a column or a value"},
        {"<>0", "expected a column or a value"},
        {"codice='a' and", "expected a column or a value"},
        {"and codice='a'", "expected a column or a value"},
        {"not", "expected a column or a value"},
        {"()", "expected a column or a value"},
        {"(codice='a'", "position 1: missing \")\""},
        {"(codice='a' codice='b')", "expected \")\""},
        {"codice='a')", "unexpected"},
        {"codice='a' 'b'", "unexpected"},
        {"codice='a' or or Riparto='b'", "expected a column or a value"},
        {"codice=='a'", "expected a column or a value"},
        {"codice!='a'", "position 7: unexpected character \"!\""},
        {"codice=\"a\"", "unexpected character"},
        {"codice", "expected a comparison operator"},
        {"USATO", "expected a comparison operator"},
        {"not USATO", "expected a comparison operator"},
        {"codice='a' and Riparto", "expected a comparison operator"},
        {"codice<nil", "nil can only be compared with = or <>"},
        {"nil>=codice", "nil can only be compared with = or <>"},
        {"importo=1.2.3", "invalid number"},
        {"importo=1.", "invalid number"},
        {"numcrono>0and Riparto='A'", "invalid number"},
        {"importo=-", "unexpected character"},
        {"importo=1,5", "unexpected character"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            FilterExpression::parse(QString::fromLatin1(c.text));
            ADD_FAILURE() << "parsed";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.what();
            // Every message quotes the whole filter text.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.text))) << e.what();
            // Syntax errors carry the same class name as the other database errors.
            EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
        }
    }
}

TEST(FilterExpression, BindErrors)
{
    struct Bad {
        const char* text;
        const char* says;
    };
    // These parse but fail at bind. Unknown columns are named in quotes, and literals are
    // converted to the column type at bind time, so a bad number, truth value or date (31
    // February, month 13) fails even where 'and' would skip it. Between literals the right one is
    // converted to the left one's type.
    const Bad cases[] = {
        {"pippo=1", "'pippo'"},
        {"codice=Riparto2", "'Riparto2'"},
        {"nil=pippo", "'pippo'"},
        {"not (codice='a' or zz<>nil)", "'zz'"},
        {"importo='abc'", "'abc' is not a valid number for column importo"},
        {"numcrono='1,5'", "'1,5' is not a valid number"},
        {"USATO='forse'", "'forse' is not a valid truth value"},
        {"dataatto='31/02/2024'", "not a valid date"},
        {"dataatto='2024-13-01'", "not a valid date"},
        {"dataatto='ieri'", "not a valid date"},
        {"dataatto=True", "not a valid date"},
        {"'x'>'y' and importo='x'", "not a valid number"},
        {"2='x'", "not a valid number"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        FilterExpression f = FilterExpression::parse(QString::fromLatin1(c.text));
        try {
            bindTo(f, kColumns);
            ADD_FAILURE() << "bound";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.text))) << e.what();
        }
        EXPECT_FALSE(f.isBound());
        // After a failed bind the filter is unbound, and matching throws instead of matching every
        // row.
        EXPECT_THROW(f.matches(makeRow({})), db::DatabaseError);
    }
}

TEST(FilterExpression, BindingFollowsTheColumns)
{
    FilterExpression f = FilterExpression::parse(QStringLiteral("CODICE='x' and NUMCRONO>0"));
    // text() returns the filter exactly as given, letter case included.
    EXPECT_EQ(f.text(), QStringLiteral("CODICE='x' and NUMCRONO>0"));
    EXPECT_FALSE(f.isBound());
    // Matching before any bind throws.
    EXPECT_THROW(f.matches(makeRow({{"codice", "x"}, {"numcrono", 1}})), db::DatabaseError);

    bindTo(f, kColumns);
    EXPECT_TRUE(f.isBound());
    EXPECT_TRUE(f.matches(makeRow({{"codice", "x"}, {"numcrono", 1}})));

    // The same filter on a table whose columns are laid out and typed otherwise.
    const std::vector<Column> other = {{"numcrono", FieldType::String}, {"codice", FieldType::String}};
    // Rebinding replaces the positions and types: numcrono is now the first column and a String.
    // So NUMCRONO>0 compares text, and '0' is not after '0'.
    bindTo(f, other);
    EXPECT_TRUE(f.matches({Value("1"), Value("x")}));
    EXPECT_FALSE(f.matches({Value("1"), Value("y")}));
    EXPECT_FALSE(f.matches({Value("0"), Value("x")}));

    // A copy keeps its binding.
    FilterExpression copy = f;
    EXPECT_TRUE(copy.isBound());
    EXPECT_TRUE(copy.matches({Value("1"), Value("x")}));

    // A failed rebinding leaves the filter unbound, not bound to stale columns.
    const std::vector<Column> missing = {{"codice", FieldType::String}};
    EXPECT_THROW(bindTo(f, missing), db::DatabaseError);
    EXPECT_FALSE(f.isBound());
}
