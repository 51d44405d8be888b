// The dataset layer in its users' environment: an Italian C locale (decimal comma)
// must not change how text and numbers convert, and Rome's time zone, whose summer
// time once began at midnight, must not shift, refuse or lose any date.

#include "db_fixture.h"
#include "support/italian_environment.h"

#include "platform/db/connection.h"
#include "platform/db/field_defs.h"
#include "platform/db/format.h"
#include "platform/db/table.h"

using namespace db;
using dbtest::scalar;

namespace {

// Before any date code of this program runs.
const bool kRome = testenv::useRomeTimeZone();

// Days whose midnight did not exist in Rome: summer time began at 00:00.
const QDate kGapDays[] = {QDate(1970, 5, 31), QDate(1966, 5, 22)};

// A table whose amounts were written as text by an earlier version: the column is
// declared as text, the program reads it as a real number.
struct Amounts : ::testing::Test {
    // dir is declared before path because path is built from it, and members initialise in
    // declaration order.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("a.sdb"));
    DataModule module{QStringLiteral("TModule"), QStringLiteral("Module")};
    Connection conn{&module, QStringLiteral("Conn")};
    Table t{&module, QStringLiteral("Importi"), &conn, QStringLiteral("importi")};

    void SetUp() override
    {
        // useItalianLocale returns an empty string on success. Any other text stops the test
        // before any data is made.
        ASSERT_EQ(testenv::useItalianLocale(), "");
        // importo is declared VARCHAR and holds the amounts as text.
        dbtest::makeDatabase(path, "CREATE TABLE importi (idx INTEGER PRIMARY KEY, voce VARCHAR, importo VARCHAR);"
                                   "INSERT INTO importi VALUES (1, 'a', '12'), (2, 'b', '12.5'), (3, 'c', '13');");
        // The provider is installed before open, so importo becomes a Float field, as the first
        // test checks. For every other column the provider returns nothing.
        setFieldDefinitionProvider([](const QString& table, const QString& column) -> std::optional<FieldDefinition> {
            if (table == QLatin1String("importi") && column == QLatin1String("importo"))
                return FieldDefinition{FieldType::Float, 0, {}, {}};
            return std::nullopt;
        });
        conn.setDatabase(path);
        t.open();
    }
    // The provider, the decimal separator and the locale are process-wide, so each is put back
    // here. The separator is reset to ',' because one test switches it to '.'.
    void TearDown() override
    {
        t.close();
        setFieldDefinitionProvider(nullptr);
        setDecimalSeparator(QLatin1Char(','));
        testenv::useCLocale();
    }
};

// stored holds the codice of the row to locate, not a stored date. hour and minute are the
// expected clock time of the value read.
struct DateCase {
    const char* stored;
    const char* shown;    // display format dd/mm/yyyy hh:nn:ss, or the default form
    int hour, minute;
};

// The five rows are: two gap days stored as date-only text, one gap day with a time of 00:30, a
// NULL date, and an ordinary day used as the row to overwrite.
struct Dates : ::testing::Test {
    dbtest::ItemsDb db{"INSERT INTO items (codice, data) VALUES ('gap70', '1970-05-31');"
                       "INSERT INTO items (codice, data) VALUES ('gap66', '1966-05-22');"
                       "INSERT INTO items (codice, data) VALUES ('notte', '1970-05-31 00:30:00');"
                       "INSERT INTO items (codice, data) VALUES ('vuota', NULL);"
                       "INSERT INTO items (codice, data) VALUES ('altra', '1970-06-01');"};
    DataModule module{QStringLiteral("TModule"), QStringLiteral("Module")};
    Connection conn{&module, QStringLiteral("Conn")};
    Table items{&module, QStringLiteral("Items"), &conn, QStringLiteral("items")};

    void SetUp() override
    {
        // kRome is set during static initialisation, before any test code runs. If the zone could
        // not be set, the date tests stop here.
        ASSERT_TRUE(kRome);
        ASSERT_EQ(testenv::romeTimeZoneProblem(), "");
        // Confirms the platform really lacks local midnight on each gap day. A local QDateTime at
        // 00:00 must come out invalid or moved off 00:00, otherwise the tests below would not
        // exercise the gap.
        for (const QDate& d : kGapDays) {
            const QDateTime local(d, QTime(0, 0), Qt::LocalTime);
            ASSERT_FALSE(local.isValid() && local.time() == QTime(0, 0)) << d.toString().toStdString();
        }
        conn.setDatabase(db.path);
        items.open();
    }

    Field& data() { return items.fieldByName("data"); }
    // Returns the column text as the file holds it, so the tests check the stored form rather than
    // a converted one.
    std::string stored(const char* codice)
    {
        return scalar(db.path, std::string("SELECT data FROM items WHERE codice = '") + codice + "'");
    }
    // Walks the whole view after any filter or sort, leaving the cursor at eof.
    std::vector<std::string> visibleCodes()
    {
        std::vector<std::string> out;
        for (items.first(); !items.eof(); items.next())
            out.push_back(items.fieldByName("codice").asString().toStdString());
        return out;
    }
};

} // namespace

// ------------------------------------------------------------------ numbers

TEST(ItalianLocale, TextReadsAsNumbersInCNotation)
{
    ASSERT_EQ(testenv::useItalianLocale(), "");
    struct Case {
        const char* text;
        double real;
        std::int64_t whole;
    };
    // Conversion ignores the Italian locale. Surrounding spaces, a sign and an exponent are
    // accepted but the comma is not, so "12,5" and "abc" give 0. toInt truncates toward zero: 12.5
    // gives 12, -0.5 gives 0 and 2.75 gives 2.
    const Case cases[] = {
        {"12.5", 12.5, 12}, {" 3.25 ", 3.25, 3}, {"-0.5", -0.5, 0}, {"1e3", 1000.0, 1000},
        {"+2.75", 2.75, 2}, {"42", 42.0, 42},    {"12,5", 0.0, 0},  {"abc", 0.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Value(c.text).toDouble(), c.real) << c.text;
        EXPECT_EQ(Value(c.text).toInt(), c.whole) << c.text;
    }
    // Text made from a number also uses a dot. "0.5" is true as a non-zero number.
    EXPECT_EQ(Value(12.5).toText(), "12.5");
    EXPECT_TRUE(Value("0.5").toBool());
    testenv::useCLocale();
}

TEST_F(Amounts, LocateFilterAndCompareReadTheTextAmountsAsNumbers)
{
    // Locating with a number and with numeric text both find row b. The text column is compared as
    // a number once the field is Float.
    ASSERT_EQ(t.fieldByName("importo").dataType(), FieldType::Float);
    ASSERT_TRUE(t.locate("importo", Value(12.5)));
    EXPECT_EQ(t.fieldByName("voce").asString(), "b");
    t.first();
    ASSERT_TRUE(t.locate("importo", Value("12.5")));
    EXPECT_EQ(t.fieldByName("voce").asString(), "b");
    EXPECT_DOUBLE_EQ(t.fieldByName("importo").asFloat(), 12.5);

    // Changing the filter while filtering is on applies it at once. Above 12.25 are 12.5 and 13,
    // and only row b equals 12.5.
    t.setFilter("importo > 12.25");
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    t.setFilter("importo = 12.5");
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName("voce").asString(), "b");
}

TEST_F(Amounts, AmountsTypedAndShownWithTheProgramsSeparatorsWhateverTheLocale)
{
    t.last();
    Field& importo = t.fieldByName("importo");
    t.edit();
    // setText takes the program's comma and stores the value with a dot, 1234.5. The display text
    // uses the comma, and formatFloat groups thousands with a dot: "1.234,50".
    importo.setText("1234,5");
    t.post();
    EXPECT_EQ(scalar(path, "SELECT importo FROM importi WHERE idx = 3"), "1234.5");
    EXPECT_EQ(importo.displayText(), "1234,5");
    EXPECT_EQ(formatFloat("#,##0.00", importo.asFloat()), "1.234,50");
    // After the separator is switched to '.', both the output and the typed text use it.
    setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(floatToText(12.5), "12.5");
    t.edit();
    importo.setText("7.25");
    t.post();
    EXPECT_EQ(scalar(path, "SELECT importo FROM importi WHERE idx = 3"), "7.25");
}

// ------------------------------------------------------------------ dates

TEST_F(Dates, ADateWhoseMidnightFellInASummerTimeGapReadsAndShowsAsStored)
{
    // Date-only rows show without a time and read at 00:00, not moved by the missing hour. The row
    // with 00:30 keeps its time. asDate() gives the same day as asDateTime().
    const DateCase cases[] = {
        {"gap70", "31/05/1970", 0, 0},
        {"gap66", "22/05/1966", 0, 0},
        {"notte", "31/05/1970 00:30:00", 0, 30},
    };
    for (const DateCase& c : cases) {
        ASSERT_TRUE(items.locate("codice", Value(c.stored)));
        EXPECT_EQ(data().asString(), c.shown) << c.stored;
        const QDateTime dt = data().asDateTime();
        EXPECT_EQ(dt.time(), QTime(c.hour, c.minute)) << c.stored;
        EXPECT_EQ(data().asDate(), dt.date());
    }
    ASSERT_TRUE(items.locate("codice", Value("gap70")));
    // A format with hours shows midnight as 00:00, not a shifted hour.
    data().displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    EXPECT_EQ(data().displayText(), "31/05/1970 00:00");
}

TEST_F(Dates, TypedAndAssignedGapDaysAreStoredAsTheyAre)
{
    // Each assignment below writes a gap day without shifting it. A date typed or set without a
    // time, or a date-time at midnight, stores date-only text. A typed time of 00:15 stores the
    // full text with seconds.
    ASSERT_TRUE(items.locate("codice", Value("altra")));
    items.edit();
    EXPECT_NO_THROW(data().setText("22/05/1966"));
    items.post();
    EXPECT_EQ(stored("altra"), "1966-05-22");

    items.edit();
    data().setText("31/05/1970 00:15");
    items.post();
    EXPECT_EQ(stored("altra"), "1970-05-31 00:15:00");

    items.edit();
    data().setAsDate(QDate(1970, 5, 31));
    items.post();
    EXPECT_EQ(stored("altra"), "1970-05-31");

    items.edit();
    data().setAsDateTime(wallClock(QDate(1966, 5, 22)));
    items.post();
    EXPECT_EQ(stored("altra"), "1966-05-22");

    // A local time that never existed is still taken as the calendar and clock it names.
    items.edit();
    // This QDateTime names a local midnight that did not exist. Its date and clock are stored as
    // written.
    data().setAsDateTime(QDateTime(QDate(1970, 5, 31), QTime(0, 0), Qt::LocalTime));
    items.post();
    EXPECT_EQ(stored("altra"), "1970-05-31");

    // The date read back and written again stays the same day.
    ASSERT_TRUE(items.locate("codice", Value("gap70")));
    // The value read from a gap-day row, written back to another row, gives the same date-only
    // text.
    const QDateTime letta = data().asDateTime();
    ASSERT_TRUE(items.locate("codice", Value("altra")));
    items.edit();
    data().setAsDateTime(letta);
    items.post();
    EXPECT_EQ(stored("altra"), "1970-05-31");

    // A masked date box hands its text over the same way.
    data().editMask = QStringLiteral("!99/99/9999;1;_");
    items.edit();
    data().setText("22/05/1966");
    items.post();
    EXPECT_EQ(stored("altra"), "1966-05-22");
    EXPECT_EQ(data().editText(), "22/05/1966");
}

TEST_F(Dates, FilterSortAndLocateOnAGapDayFindTheDayNotTheEmptyRows)
{
    // A filter literal in dd/mm/yyyy form matches only the date-only row of that day. It does not
    // match notte, whose time is 00:30, nor the NULL row. ISO and dd/mm literals can be mixed in
    // one range, which catches both rows of the day, and nil matches the NULL date.
    items.setFilter("data = '31/05/1970'");
    items.setFiltered(true);
    EXPECT_EQ(visibleCodes(), std::vector<std::string>{"gap70"});
    items.setFilter("data >= '1970-05-31' and data < '01/06/1970'");
    EXPECT_EQ(visibleCodes(), (std::vector<std::string>{"gap70", "notte"}));
    items.setFilter("data = nil");
    EXPECT_EQ(visibleCodes(), std::vector<std::string>{"vuota"});
    items.setFiltered(false);

    // The sort puts the NULL date first, then orders by time: gap66, gap70, notte, altra. A locate
    // with a date value finds the date-only row of that day.
    items.setSort("data");
    EXPECT_EQ(visibleCodes(), (std::vector<std::string>{"vuota", "gap66", "gap70", "notte", "altra"}));
    items.first();
    ASSERT_TRUE(items.locate("data", Value::fromDate(QDate(1966, 5, 22))));
    EXPECT_EQ(items.fieldByName("codice").asString(), "gap66");
    // Compared as DateTime, a date alone comes before the same day at 00:30, and any date comes
    // after an empty Value.
    EXPECT_LT(compareAs(FieldType::DateTime, Value("1970-05-31"), Value("1970-05-31 00:30:00")), 0);
    EXPECT_GT(compareAs(FieldType::DateTime, Value("1970-05-31"), Value()), 0);
}
