// The computations of the elementary prices and analyses, without a window:
// sector codes, the category code rule, costs and prices, the publication and
// the deletion of an analysis, checked against the stored rows.

#include "analisi_fixture.h"

#include "platform/db/errors.h"
#include "pricelists/analisi_calcoli.h"

using namespace anatest;

// Indices 1 to 3 give both a sector code that may be entered and a filter on that sector. Index 4
// gives only a filter, so that sector can be viewed but not entered. Indices -1, 0 and 5 give
// neither.
TEST(CodiceSettore, GivesTheSectorsThatMayBeEnteredAndNothingElse)
{
    const struct {
        int index;
        const char* codice;
        const char* filtro;
    } casi[] = {{-1, "", ""},
                {0, "", ""},
                {1, "MD", "SETTORE='MD'"},
                {2, "MT", "SETTORE='MT'"},
                {3, "NT", "SETTORE='NT'"},
                {4, "", "SETTORE='PA'"},
                {5, "", ""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(CodiceSettore(c.index), QString::fromLatin1(c.codice));
        EXPECT_EQ(filtroSettore(c.index), QString::fromLatin1(c.filtro));
    }
}

// The text is trimmed first, so " 7" and "7 " both give "07", like "7".
TEST(CodiceRiparto, PadsASingleDigitFromItsTrimmedTextAndRefusesWhatIsNoWholeNumber)
{
    const struct {
        const char* testo;
        const char* risultato; // nullptr: refused
    } casi[] = {{"7", "07"},  {" 7", "07"}, {"7 ", "07"}, {"5", "05"}, {"0", "0"},   {"00", "00"},
                {"12", "12"}, {"05", "05"}, {"+5", "+5"}, {"-5", "-5"}, {"", nullptr}, {"  ", nullptr},
                {"A", nullptr}, {"5A", nullptr}, {"1.", nullptr}};
    // Only a trimmed single digit gets a leading zero, and "0" is the exception that stays as it
    // is. Two-character texts such as "+5" and "-5" pass unchanged. An empty, blank, alphabetic or
    // decimal text gives no value.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        // r is empty for a refused text. value_or turns a wrong refusal into a readable mismatch
        // in the failure message.
        const std::optional<QString> r = codiceRiparto(QString::fromLatin1(c.testo));
        if (!c.risultato)
            EXPECT_FALSE(r.has_value());
        else
            EXPECT_EQ(r.value_or(QStringLiteral("<rifiutato>")), QString::fromLatin1(c.risultato));
    }
}

TEST(PrezzoAnalisi, AddsTheGeneralExpensesFirstThenTheProfitAndRoundsToTheCent)
{
    const struct {
        double costo, spese, utile;
        double prezzo;
    } casi[] = {
        {100, 15, 10, 126.5},    {100, 0, 0, 100.0},      {80, 12.5, 7, 96.3},
        {115, 15, 10, 145.48},   // 145.475: a half cent goes up
        {32.5, 15, 10, 41.11},   // 41.1125
        {10.01, 13, 7, 12.10},   // 12.1030...
        {1.35, 0, 10, 1.49},     // 1.485
        {-115, 15, 10, -145.48}, // a negative cost: the half goes away from zero
        {0, 15, 10, 0.0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.costo);
        // Exact equality on doubles works here only because the result is rounded to the cent.
        EXPECT_EQ(prezzoAnalisi(c.costo, c.spese, c.utile), c.prezzo);
    }
    // An analysis key is "PA.", then the category code, then the analysis code, joined by dots.
    EXPECT_EQ(chiaveAnalisi("02", "01.001"), "PA.02.01.001");
}

TEST(CostoVoce, IsPriceTimesCoefficientOverUsesAndRefusesZeroUses)
{
    // A line's cost is price × coefficient / uses, here 40 × 2.5 / 2 = 50.
    EXPECT_EQ(costoVoce(40, 2.5, 2), 40 * 2.5 / 2);
    EXPECT_EQ(costoVoce(40, 2.5, 1), 100.0);
    // Zero uses would mean dividing by zero, so costoVoce throws instead.
    EXPECT_THROW(costoVoce(40, 2.5, 0), qx::Error);
}

// Each line's cost is itself rounded to the cent. For example, 78.60 × 0.045 = 3.537 gives 3.54,
// and 31.88 × 0.04 / 2 = 0.6376 gives 0.64.
TEST(CostoVoce, IsTheAmountToTheCentAsARowOfTheBill)
{
    const struct {
        double prezzo, coeffi, usovolte;
        double costo;
    } casi[] = {
        {78.60, 0.045, 1, 3.54}, // 3.537
        {66.25, 0.06, 1, 3.98},  // 3.975, held a hair below: a half cent goes up
        {31.88, 0.02, 1, 0.64},  // 0.6376
        {31.88, 0.04, 2, 0.64},  // spread over two uses
        {100, 1, 3, 33.33},      // 33.333...
        {1.32, 20, 1, 26.4},
        {0.19, 45, 1, 8.55},
        {-66.25, 0.06, 1, -3.98}, // a negative price: the half goes away from zero
    };
    for (const auto& c : casi) {
        // The trace shows the unrounded product of price and coefficient.
        SCOPED_TRACE(c.prezzo * c.coeffi);
        EXPECT_EQ(costoVoce(c.prezzo, c.coeffi, c.usovolte), c.costo);
    }
}

// The tests fill the system tables with apriSistema and read stored rows back with sis, which
// shows a null as "<null>".
class CalcoliTest : public AnalisiFixture {};

TEST_F(CalcoliTest, TheCostSumsEveryLineFromItsOwnColumnsNotItsStoredCost)
{
    apriSistema("INSERT INTO gesana (codana, costo, rip) VALUES ('01.001', 5, '02');"
                "INSERT INTO gesana (codana, costo, rip) VALUES ('01.002', 7, '02');"
                "INSERT INTO analisi (codana, codice, prezzo, coeffi, usovolte, costo) VALUES "
                "('01.001', 'MD.01.01.01', 20, 3, 2, 999), ('01.001', 'MT.01.01.01', 10, 4, 1, 0),"
                "('01.002', 'MT.01.01.02', 1000, 1, 1, 1000);");
    // Putting the lines table on its last row lets the test check that recosting puts the cursor
    // back there.
    db::Table& voci = DataSistema->analisi;
    voci.last();
    const std::int64_t corrente = voci.currentKey();
    // Recosting adds up price × coefficient / uses over the header's lines. For 01.001 that is 20
    // × 3 / 2 + 10 × 4 / 1 = 30 + 40 = 70, and the stored 999 is ignored.
    RicalcolaCostoAnalisi();
    EXPECT_EQ(sis("SELECT costo FROM gesana WHERE codana = '01.001'").toDouble(), 20.0 * 3 / 2 + 10.0 * 4 / 1);
    // Header 01.002 keeps its stored 7 even though its line would give 1000, so only 01.001 is
    // recosted.
    EXPECT_EQ(sis("SELECT costo FROM gesana WHERE codana = '01.002'"), "7.0");
    EXPECT_EQ(voci.currentKey(), corrente);
    // The price is left for the header's next post.
    EXPECT_EQ(sis("SELECT prezzo_app FROM gesana WHERE codana = '01.001'"), "<null>");
}

TEST_F(CalcoliTest, AStoredLineUsedZeroTimesStopsTheCostingAndLeavesTheCostUnchanged)
{
    apriSistema("INSERT INTO gesana (codana, costo) VALUES ('01.001', 5);"
                "INSERT INTO analisi (codana, codice, prezzo, coeffi, usovolte) VALUES "
                "('01.001', 'A', 20, 3, 2), ('01.001', 'B', 10, 4, 0), ('01.001', 'C', 10, 4, NULL);");
    // Line B, used zero times, throws before any cost is written. The stored 5 therefore stays,
    // and gesana is not left in edit mode.
    EXPECT_THROW(RicalcolaCostoAnalisi(), qx::Error);
    EXPECT_EQ(sis("SELECT costo FROM gesana"), "5.0");
    EXPECT_FALSE(DataSistema->gesana.editing());
}

TEST_F(CalcoliTest, WithoutAnAnalysisNothingIsCosted)
{
    // A line with an empty analysis code has no header, so recosting does nothing and creates no
    // header.
    apriSistema("INSERT INTO analisi (codana, codice, prezzo, coeffi, usovolte) VALUES ('', 'A', 20, 3, 2);");
    EXPECT_NO_THROW(RicalcolaCostoAnalisi());
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "0");
}

TEST_F(CalcoliTest, PublishingLooksAtTheWholeTableAndNeverMovesThePrices)
{
    apriSistema("INSERT INTO riparti (rip, descrizione) VALUES ('01', 'Uno'), ('02', 'Due');"
                "INSERT INTO prezzielementari (codice, rip, settore, clacod, prezzo) VALUES "
                "('01.01', '01', 'MT', 'MT.01.01.01', 3), ('01.02', '01', 'MT', 'MT.01.01.02', 4),"
                "('01.001', '02', 'PA', 'PA.02.01.001', 1);"
                "INSERT INTO gesana (codana, rip, descrizio, unita_mis, costo, spese_gen, percutili) VALUES "
                "('01.001', '02', 'Muratura', 'mc', 100, 15, 10);");
    db::Table& prezzi = DataSistema->PrezziEle;
    // Filtering the elementary prices to sector MT hides the PA row that publishing has to find.
    prezzi.setFilter("SETTORE='MT'");
    prezzi.setFiltered(true);
    prezzi.last();
    const std::int64_t corrente = prezzi.currentKey();

    completaAnalisi(DataSistema->gesana);
    const QDateTime quando(QDate(2026, 3, 29), QTime(2, 30, 0));
    pubblicaAnalisi(DataSistema->ZSistema, DataSistema->gesana, quando);
    // The second publication must update the same PA.02.01.001 row instead of adding another, even
    // though the filter hides that row in the table.
    pubblicaAnalisi(DataSistema->ZSistema, DataSistema->gesana, quando);

    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod = 'PA.02.01.001'"), "1");
    // The price is 100 × 1.15 × 1.10 = 126.5, the same rule as prezzoAnalisi.
    EXPECT_EQ(sis("SELECT prezzo FROM prezzielementari WHERE clacod = 'PA.02.01.001'").toDouble(), 126.5);
    // The code, description, unit and category are copied from the header, and the sector is set
    // to PA.
    EXPECT_EQ(sis("SELECT codice || '|' || settore || '|' || descrizio || '|' || unita_mis || '|' || rip "
                  "FROM prezzielementari WHERE clacod = 'PA.02.01.001'"),
              "01.001|PA|Muratura|mc|02");
    // The time of publication as the clock showed it, on a night the clocks moved.
    EXPECT_TRUE(sis("SELECT dataprezzo FROM prezzielementari WHERE clacod = 'PA.02.01.001'").startsWith("2026-03-29"));
    // The header gets back both the published key and the price.
    EXPECT_EQ(sis("SELECT clacod || '|' || prezzo_app FROM gesana"), "PA.02.01.001|126.5");
    // After publishing, the elementary prices keep both their cursor and their filter.
    EXPECT_EQ(prezzi.currentKey(), corrente);
    EXPECT_TRUE(prezzi.filtered());
}

TEST_F(CalcoliTest, TheCodeChecksLookAtEveryStoredRow)
{
    apriSistema("INSERT INTO riparti (rip) VALUES ('01');"
                "INSERT INTO prezzielementari (rip, settore, clacod) VALUES ('09', 'PA', 'PA.09.01.001');"
                "INSERT INTO gesana (codana) VALUES ('01.001'), ('01.002');");
    db::Connection& c = DataSistema->ZSistema;
    EXPECT_TRUE(prezzoElementarePresente(c, "PA.09.01.001"));
    // The lookup is exact and case-sensitive: a lower-case code or a shorter code is not found.
    EXPECT_FALSE(prezzoElementarePresente(c, "pa.09.01.001"));
    EXPECT_FALSE(prezzoElementarePresente(c, "PA.09.01.00"));
    const std::int64_t primo = sis("SELECT idx FROM gesana WHERE codana = '01.001'").toLongLong();
    // The last argument is an idx to leave out. 0 leaves out nothing, so 01.001 is found. Passing
    // a row's own idx means that row does not clash with itself.
    EXPECT_TRUE(codiceAnalisiPresente(c, "01.001", 0));
    EXPECT_FALSE(codiceAnalisiPresente(c, "01.001", primo));
    EXPECT_FALSE(codiceAnalisiPresente(c, "01.003", 0));
}

TEST_F(CalcoliTest, DeletingAnAnalysisTakesItsLinesAndNothingElse)
{
    apriSistema("INSERT INTO prezzielementari (settore, clacod) VALUES ('PA', 'PA.02.01.001');"
                "INSERT INTO gesana (codana, clacod) VALUES ('01.001', 'PA.02.01.001'), ('01.002', '');"
                "INSERT INTO analisi (codana, codice) VALUES ('01.001', 'A'), ('01.001', 'B'), ('01.002', 'C');");
    // The current header, 01.001, is deleted together with its lines A and B.
    eliminaAnalisi(DataSistema->ZSistema, DataSistema->gesana, DataSistema->analisi);
    EXPECT_EQ(sis("SELECT group_concat(codana) FROM gesana"), "01.002");
    EXPECT_EQ(sis("SELECT group_concat(codice) FROM analisi"), "C");
    // The deleted analysis's published elementary price stays in place.
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "1");
    // The header cursor moves on to the next row, 01.002.
    EXPECT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "01.002");
}

TEST_F(CalcoliTest, AFailedDeletionDeletesNothing)
{
    apriSistema("INSERT INTO gesana (codana) VALUES ('01.001');"
                "INSERT INTO analisi (codana, codice) VALUES ('01.001', 'A'), ('01.001', 'B');"
                "CREATE TRIGGER guasto BEFORE DELETE ON gesana BEGIN SELECT RAISE(ABORT, 'guasto'); END;");
    // The trigger aborts every delete on gesana. The counts below show the lines are back too, so
    // the deletion is all or nothing.
    EXPECT_THROW(eliminaAnalisi(DataSistema->ZSistema, DataSistema->gesana, DataSistema->analisi), std::exception);
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "1");
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "2");
    // The open tables still show every row, and no transaction is left open on the connection.
    EXPECT_EQ(DataSistema->gesana.recordCount(), 1);
    EXPECT_EQ(DataSistema->analisi.recordCount(), 2);
    EXPECT_FALSE(DataSistema->ZSistema.inTransaction());
}

TEST_F(CalcoliTest, DeletingWhileEditingDropsTheEditsAndANewHeaderIsOnlyDiscarded)
{
    apriSistema("INSERT INTO gesana (codana, descrizio) VALUES ('01.001', 'prima'), ('01.002', 'seconda');"
                "INSERT INTO analisi (codana, codice) VALUES ('01.001', 'A'), ('01.002', 'B');");
    db::Table& gesana = DataSistema->gesana;
    gesana.append();
    gesana.fieldByName("codana").setAsString("09.999");
    // For an appended row that was never posted, the insert is only cancelled. No stored header or
    // line is touched.
    eliminaAnalisi(DataSistema->ZSistema, gesana, DataSistema->analisi);
    EXPECT_EQ(sis("SELECT group_concat(codana) FROM gesana"), "01.001,01.002");
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "2");

    gesana.first();
    gesana.edit();
    gesana.fieldByName("descrizio").setAsString("cambiata");
    // For an edited stored row, the edits are dropped and the row is deleted with its lines, so
    // "cambiata" is never stored.
    eliminaAnalisi(DataSistema->ZSistema, gesana, DataSistema->analisi);
    EXPECT_EQ(sis("SELECT group_concat(codana || ':' || descrizio) FROM gesana"), "01.002:seconda");
    EXPECT_EQ(sis("SELECT group_concat(codice) FROM analisi"), "B");
}
