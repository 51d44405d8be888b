/*
 * Drives whole report preparations through ReportFixture: each test adds rows, loads a template of
 * bands and text objects, calls prepare and inspects the PreparedReport by item name.
 * ReportFixture::named is indexed by page and gives the printed texts of the items with that name
 * on each page. ReportFixture::items and linesOf give the items themselves and their laid-out
 * lines. The tests cover data-set order and filtering, formats, running sums across page breaks,
 * groups, master and detail bands, stretching and splitting text, print-if, user function and
 * object hooks, template checks, page selection for printing, progress, fitting text into boxes,
 * and the open state of data sets.
 */
#include "report_fixture.h"

#include "platform/report/render.h"
#include "platform/report/text_layout.h"

using namespace report;

namespace {

// Turns a printed amount such as "1.234,50" back into 1234.5 by dropping the thousands dots and
// turning the decimal comma into a point. Empty text converts to 0.
double number(const QString& printed)
{
    QString t = printed;
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

} // namespace

TEST(ReportLayout, WalksTheRowsOfTheDataSetAsTheViewShowsThem)
{
    ReportFixture f;
    f.m.articolo(QStringLiteral("B"), QStringLiteral("1"), 2);
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 1);
    f.m.articolo(QStringLiteral("C"), QStringLiteral("2"), 3);
    // Sorting by CODICE and filtering to group 1 leaves A then B, with C dropped. LINE# numbers
    // only the rows that are placed, so the two rows print as 1 and 2.
    f.m.Articoli.setSort(QStringLiteral("CODICE"));
    f.m.Articoli.setFilter(QStringLiteral("GRUPPO='1'"));
    f.m.Articoli.setFiltered(true);
    f.load(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
                               "<text name=\"c\" x=\"0\" y=\"0\" width=\"30\" height=\"5\">[LINE#] [frArticoli.\"CODICE\"]</text>"
                               "</band>")));
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_EQ(ReportFixture::texts(p)[0], (QStringList{QStringLiteral("1 A"), QStringLiteral("2 B")}));
}

TEST(ReportLayout, PrintsDataLiterallyNullsEmptyAndNumbersAndDatesInTheProgramsFormats)
{
    ReportFixture f;
    // The code and description hold bracketed text that must print literally, not be read as
    // expressions.
    f.m.articolo(QStringLiteral("[*] [PAGE#]"), QStringLiteral("1"), 1234.5, QStringLiteral("[utente]"));
    // The second row sets only CODICE and DATA, so its DESCR and PREZZO are null and print empty.
    f.m.Articoli.append();
    f.m.Articoli.fieldByName(QStringLiteral("CODICE")).setAsString(QStringLiteral("N"));
    f.m.Articoli.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2021, 3, 5));
    f.m.Articoli.post();
    // A defined variable is expanded inside template text, giving "Utente: Rossi".
    f.vars.define(QStringLiteral("utente"), QStringLiteral("Rossi"));
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"cod\" x=\"0\" y=\"0\" width=\"30\" height=\"5\">[frArticoli.\"CODICE\"]</text>"
        "<text name=\"des\" x=\"30\" y=\"0\" width=\"30\" height=\"5\">[frArticoli.\"DESCR\"]</text>"
        "<text name=\"prz\" x=\"60\" y=\"0\" width=\"30\" height=\"5\" format=\"#,##0.00\" hide-zero=\"1\">[frArticoli.\"PREZZO\"]</text>"
        "<text name=\"dat\" x=\"90\" y=\"0\" width=\"30\" height=\"5\">[frArticoli.\"DATA\"]</text>"
        "<text name=\"ute\" x=\"120\" y=\"0\" width=\"30\" height=\"5\">Utente: [utente]</text>"
        "</band>")));
    const PreparedReport p = f.r.prepare();
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("cod"))[0], (QStringList{QStringLiteral("[*] [PAGE#]"), QStringLiteral("N")}));
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("des"))[0], (QStringList{QStringLiteral("[utente]"), QString()}));
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("prz"))[0], (QStringList{QStringLiteral("1.234,50"), QString()}));
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("dat"))[0], (QStringList{QString(), QStringLiteral("05/03/2021")}));
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("ute"))[0].front(), QStringLiteral("Utente: Rossi"));
    // The exports get the value with its type.
    const PreparedItem* prz = nullptr;
    for (const PreparedItem& it : p.pages[0].items)
        if (it.name == QLatin1String("prz"))
            prz = prz ? prz : &it;
    ASSERT_TRUE(prz);
    // Besides its text, a placed item carries the typed value and the format string.
    EXPECT_EQ(prz->value.type, Value::Type::Number);
    EXPECT_DOUBLE_EQ(prz->value.number, 1234.5);
    EXPECT_EQ(prz->format, QStringLiteral("#,##0.00"));
}

TEST(ReportLayout, CarriesTheRunningSumFromEachPageFooterToTheNextPageHeader)
{
    ReportFixture f;
    double total = 0;
    // 130 rows priced i * 1.25 add up to 1.25 * 8515 = 10643.75. The codes are zero-padded to four
    // digits, so their text order matches their number order.
    for (int i = 1; i <= 130; ++i) {
        f.m.articolo(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("1"), i * 1.25);
        total += i * 1.25;
    }
    f.load(page(QStringLiteral(
        "<band type=\"pageheader\" height=\"10\">"
        "<text name=\"riporto\" x=\"0\" y=\"0\" width=\"60\" height=\"5\" format=\"#,##0.00\" print-if=\"[PAGE#] &gt; 1\">[RUNSUM([frArticoli.\"PREZZO\"])]</text>"
        "<text name=\"pag\" x=\"100\" y=\"0\" width=\"60\" height=\"5\">Pagina [PAGE#] di [TOTALPAGES]</text>"
        "</band>"
        "<band type=\"masterdata\" name=\"Righe\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"prz\" x=\"0\" y=\"0\" width=\"30\" height=\"5\" format=\"#,##0.00\">[frArticoli.\"PREZZO\"]</text>"
        "</band>"
        "<band type=\"pagefooter\" height=\"10\">"
        "<text name=\"riportare\" x=\"0\" y=\"0\" width=\"60\" height=\"5\" format=\"#,##0.00\">[RUNSUM([frArticoli.\"PREZZO\"])]</text>"
        "<text name=\"pagina\" x=\"100\" y=\"0\" width=\"60\" height=\"5\" format=\"#,##0.00\">[SUM([frArticoli.\"PREZZO\"])]</text>"
        "</band>"
        "<band type=\"summary\" height=\"6\">"
        "<text name=\"totale\" x=\"0\" y=\"0\" width=\"60\" height=\"5\" format=\"#,##0.00\">[SUM([frArticoli.\"PREZZO\"])]</text>"
        "<text name=\"righe\" x=\"60\" y=\"0\" width=\"60\" height=\"5\">[COUNT()]</text>"
        "</band>")));
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 3);
    double placed = 0;
    const auto rows = ReportFixture::named(p, QStringLiteral("prz"));
    // For each page, the prz amounts are summed and accumulated. The footer RUNSUM must equal the
    // total so far, the footer SUM must equal that page alone, and the next page header must
    // repeat the footer text.
    for (int k = 0; k < p.pageCount(); ++k) {
        double onPage = 0;
        for (const QString& s : rows[size_t(k)])
            onPage += number(s);
        placed += onPage;
        const QStringList footer = ReportFixture::named(p, QStringLiteral("riportare"))[size_t(k)];
        ASSERT_EQ(footer.size(), 1);
        EXPECT_NEAR(number(footer[0]), placed, 0.001) << "page " << k + 1;
        EXPECT_NEAR(number(ReportFixture::named(p, QStringLiteral("pagina"))[size_t(k)][0]), onPage, 0.001);
        if (k + 1 < p.pageCount()) {
            EXPECT_EQ(ReportFixture::named(p, QStringLiteral("riporto"))[size_t(k + 1)], footer);
        }
        // TOTALPAGES already prints 3 on the first page.
        EXPECT_EQ(ReportFixture::named(p, QStringLiteral("pag"))[size_t(k)][0],
                  QStringLiteral("Pagina %1 di 3").arg(k + 1));
    }
    EXPECT_TRUE(ReportFixture::named(p, QStringLiteral("riporto"))[0].isEmpty());
    EXPECT_NEAR(placed, total, 0.001);
    // The summary lands on the third page, the last one, with the grand total and COUNT() of all
    // 130 rows.
    EXPECT_NEAR(number(ReportFixture::named(p, QStringLiteral("totale"))[2][0]), total, 0.001);
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("righe"))[2][0], QStringLiteral("130"));
}

TEST(ReportLayout, GroupsOnAnExpressionWithFootersSumsNewPagesAndRepeatedHeaders)
{
    ReportFixture f;
    // Group A has 3 rows at price 1 and group B has 70 rows at price 2. The codes of B are
    // zero-padded so that sorting by GRUPPO then CODICE keeps them in number order.
    for (int i = 0; i < 3; ++i)
        f.m.articolo(QStringLiteral("A%1").arg(i), QStringLiteral("A"), 1);
    for (int i = 0; i < 70; ++i)
        f.m.articolo(QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("B"), 2);
    f.m.Articoli.setSort(QStringLiteral("GRUPPO;CODICE"));
    // Inside an attribute the quotes of the field name are written as &quot;.
    f.load(page(QStringLiteral(
        "<band type=\"groupheader\" name=\"G\" height=\"6\" condition=\"[frArticoli.&quot;GRUPPO&quot;]\" new-page=\"1\" repeat=\"1\">"
        "<text name=\"gh\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">Gruppo [frArticoli.\"GRUPPO\"]</text></band>"
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"cod\" x=\"0\" y=\"0\" width=\"30\" height=\"5\">[frArticoli.\"CODICE\"]</text></band>"
        "<band type=\"groupfooter\" name=\"G\" height=\"6\">"
        "<text name=\"gf\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">Totale [frArticoli.\"GRUPPO\"] [SUM([frArticoli.&quot;PREZZO&quot;])]</text></band>")));
    const PreparedReport p = f.r.prepare();
    // new-page starts group B on page 2, and repeat prints its header again on page 3 when its
    // rows run over. The footer sums reset per group: 3 * 1 = 3 for A and 70 * 2 = 140 for B.
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("gh"))[0], QStringList{QStringLiteral("Gruppo A")});
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("gf"))[0], QStringList{QStringLiteral("Totale A 3")});
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("gh"))[1], QStringList{QStringLiteral("Gruppo B")});
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("gh"))[2], QStringList{QStringLiteral("Gruppo B")});
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("gf"))[2], QStringList{QStringLiteral("Totale B 140")});
    int rows = 0;
    for (const QStringList& l : ReportFixture::named(p, QStringLiteral("cod")))
        rows += int(l.size());
    // 3 + 70 rows, so no row is lost or printed twice across the breaks.
    EXPECT_EQ(rows, 73);
}

TEST(ReportLayout, PrintsMasterAndDetailFollowingTheLink)
{
    ReportFixture f;
    f.m.gruppo(QStringLiteral("01"), QStringLiteral("Scavi"));
    f.m.gruppo(QStringLiteral("02"), QStringLiteral("Vuoto"));
    f.m.gruppo(QStringLiteral("03"), QStringLiteral("Murature"));
    f.m.articolo(QStringLiteral("01.1"), QStringLiteral("01"), 1);
    f.m.articolo(QStringLiteral("03.1"), QStringLiteral("03"), 1);
    f.m.articolo(QStringLiteral("01.2"), QStringLiteral("01"), 1);
    f.m.Articoli.setSort(QStringLiteral("CODICE"));
    // Articoli rows follow the current Gruppi row through codgruppo and GRUPPO.
    f.m.Articoli.setMasterLink(&f.m.DGruppi, QStringLiteral("codgruppo"), QStringLiteral("GRUPPO"));
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frGruppi\" height=\"6\">"
        "<text name=\"t\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">[frGruppi.\"titolo\"]</text></band>"
        "<band type=\"detaildata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"t\" x=\"10\" y=\"0\" width=\"60\" height=\"5\">[LINE#]. [frArticoli.\"CODICE\"]</text></band>"
        "<band type=\"detailfooter\" height=\"5\">"
        "<text name=\"t\" x=\"10\" y=\"0\" width=\"60\" height=\"5\">fine [Prova.DGruppi.\"codgruppo\"]</text></band>")));
    const PreparedReport p = f.r.prepare();
    // Group 02 has no rows, so it prints only its title, with no detail rows and no detail footer.
    // LINE# starts again at 1 under each master row. The detail footer reads the master field by
    // its qualified name.
    EXPECT_EQ(ReportFixture::texts(p)[0],
              (QStringList{QStringLiteral("Scavi"), QStringLiteral("1. 01.1"), QStringLiteral("2. 01.2"),
                           QStringLiteral("fine 01"), QStringLiteral("Vuoto"), QStringLiteral("Murature"),
                           QStringLiteral("1. 03.1"), QStringLiteral("fine 03")}));
}

TEST(ReportLayout, StretchesAndSplitsAMemoLongerThanAPageLosingNoLine)
{
    ReportFixture f;
    // 150 lines in one memo are more than a page can hold, so the stretching box has to be split.
    const QStringList lines = righe(150);
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 1, lines.join(QLatin1Char('\n')));
    f.m.articolo(QStringLiteral("B"), QStringLiteral("1"), 1, QStringLiteral("breve"));
    f.load(page(QStringLiteral(
        "<band type=\"pagefooter\" height=\"8\"><text name=\"pf\" x=\"0\" y=\"0\" width=\"40\" height=\"5\">[PAGE#]</text></band>"
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"6\">"
        "<text name=\"cod\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">[frArticoli.\"CODICE\"]</text>"
        "<text name=\"des\" x=\"20\" y=\"1\" width=\"120\" height=\"5\" stretch=\"1\">[frArticoli.\"DESCR\"]</text>"
        "</band>")));
    const PreparedReport p = f.r.prepare();
    ASSERT_GE(p.pageCount(), 2);
    QStringList all;
    for (const QStringList& l : ReportFixture::named(p, QStringLiteral("des")))
        for (const QString& s : l)
            all << s.split(QLatin1Char('\n'));
    // Joining every piece of des across the pages gives back all 150 lines in order, with none
    // lost or repeated, then the next row's text.
    EXPECT_EQ(all, lines + QStringList{QStringLiteral("breve")});
    // Nothing runs into the footer.
    for (const PreparedPage& pg : p.pages)
        for (const PreparedItem& it : pg.items)
            if (it.name == QLatin1String("des")) {
                // 297 is the page height. Nothing may end lower than the 8 high footer band plus
                // 10 more above the page bottom.
                EXPECT_LE(it.rect.bottom(), 297 - 10 - 8 + 0.001);
            }
    // The footer on the last page shows the page count.
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("pf")).back().front(), QString::number(p.pageCount()));
}

TEST(ReportLayout, WrapsWordsIntoTheWidthAndGrowsTheBand)
{
    ReportFixture f;
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 1,
                 QStringLiteral("Scavo di sbancamento eseguito con mezzi meccanici in terreni di qualsiasi natura e consistenza"));
    f.m.articolo(QStringLiteral("B"), QStringLiteral("1"), 1);
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"des\" x=\"0\" y=\"0\" width=\"40\" height=\"5\" stretch=\"1\">[frArticoli.\"DESCR\"]</text>"
        "<text name=\"cod\" x=\"50\" y=\"0\" width=\"40\" height=\"5\">[frArticoli.\"CODICE\"]</text></band>")));
    const PreparedReport p = f.r.prepare();
    const PreparedItem *des = nullptr, *codB = nullptr;
    for (const PreparedItem& it : p.pages[0].items) {
        if (it.name == QLatin1String("des") && !des)
            des = &it;
        if (it.name == QLatin1String("cod") && it.text == QLatin1String("B"))
            codB = &it;
    }
    ASSERT_TRUE(des && codB);
    // 90 characters in a 40 wide box wrap into more than two lines.
    EXPECT_GT(des->lines.size(), 2u);
    // Row B begins at or below the bottom of the wrapped description, so the band grew to hold it.
    EXPECT_GE(codB->rect.top(), des->rect.bottom() - 0.001);
}

TEST(ReportLayout, HonoursPrintIfOnBandsAndObjects)
{
    ReportFixture f;
    // A price of 0 fails the band's print-if, so row A is not placed at all.
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 0);
    f.m.articolo(QStringLiteral("B"), QStringLiteral("1"), 5);
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\" print-if=\"[frArticoli.&quot;PREZZO&quot;] &gt; 0\">"
        "<text name=\"cod\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">[frArticoli.\"CODICE\"]</text>"
        "<text name=\"mai\" x=\"20\" y=\"0\" width=\"20\" height=\"5\" print-if=\"1=2\">no</text></band>"
        "<band type=\"summary\" height=\"5\"><text name=\"n\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">[COUNT()]</text></band>")));
    const PreparedReport p = f.r.prepare();
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("cod"))[0], QStringList{QStringLiteral("B")});
    EXPECT_TRUE(ReportFixture::named(p, QStringLiteral("mai"))[0].isEmpty());
    // Counted only when placed.
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("n"))[0], QStringList{QStringLiteral("1")});
}

TEST(ReportLayout, CallsTheUserFunctionAndObjectHooks)
{
    ReportFixture f;
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 3);
    QStringList seenArgs;
    // The hook gets the name as written in the template, so the comparison is case-insensitive. It
    // also gets the raw argument texts and an evaluator for each argument. Returning false leaves
    // the call unhandled.
    f.r.onUserFunction = [&](const QString& name, const QStringList& args, const std::function<Value(int)>& argument,
                             Value& out) {
        if (name.compare(QLatin1String("Doppio"), Qt::CaseInsensitive) != 0)
            return false;
        seenArgs = args;
        // For row A, (3 + 1) * 2 gives the expected "8".
        out = Value::fromNumber(argument(0).toNumber() * 2);
        return true;
    };
    // Replacing an object's content with a literal makes "[PAGE#]" print as plain text, not
    // expand.
    f.r.onEnterRect = [](ObjectEvent& e) {
        if (e.name == QLatin1String("Memo22")) {
            e.replaced = true;
            e.literal = QStringLiteral("nota [PAGE#]");
        }
    };
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"d\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">[DOPPIO([frArticoli.\"PREZZO\"] + 1)]</text>"
        "<text name=\"u\" x=\"20\" y=\"0\" width=\"20\" height=\"5\">x[Ignota(1)]y</text>"
        "<text name=\"Memo22\" x=\"40\" y=\"0\" width=\"40\" height=\"5\">sostituito</text></band>")));
    const PreparedReport p = f.r.prepare();
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("d"))[0], QStringList{QStringLiteral("8")});
    EXPECT_EQ(seenArgs, QStringList{QStringLiteral("[frArticoli.\"PREZZO\"] + 1")});
    // An unhandled, unknown function prints empty, leaving only the text around it.
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("u"))[0], QStringList{QStringLiteral("xy")});
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("Memo22"))[0], QStringList{QStringLiteral("nota [PAGE#]")});
}

TEST(ReportLayout, ReportsUnknownNames)
{
    ReportFixture f;
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 3);
    // A variable defined with empty text still counts as known, and a name listed in
    // userFunctionNames counts as a known function.
    f.vars.define(QStringLiteral("utente"), QString());
    f.r.userFunctionNames = QStringList{QStringLiteral("NumLettere")};
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"a\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">[frArticoli.\"CODICE\"] [utente] [NumLettere(1)] [PAGE#]</text>"
        "<text name=\"b\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">[frArticoli.\"NESSUNO\"] [ignota] [frNulla.\"X\"] [Boh(1)] [1+]</text>"
        "</band><band type=\"detaildata\" dataset=\"frMancante\" height=\"5\"/>")));
    const QStringList problems = f.r.checkTemplate();
    // Six problems are expected, five of them checked by name: the missing data set frMancante,
    // the missing column NESSUNO, the unknown name ignota, the unknown data set frNulla and the
    // unknown function Boh.
    ASSERT_EQ(problems.size(), 6) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.join('\n').contains(QStringLiteral("frMancante")));
    EXPECT_TRUE(problems.join('\n').contains(QStringLiteral("NESSUNO")));
    EXPECT_TRUE(problems.join('\n').contains(QStringLiteral("ignota")));
    EXPECT_TRUE(problems.join('\n').contains(QStringLiteral("frNulla")));
    EXPECT_TRUE(problems.join('\n').contains(QStringLiteral("Boh")));
    // A column that does not exist stops the print with an error naming it.
    f.load(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
                               "<text x=\"0\" y=\"0\" width=\"20\" height=\"5\">[frArticoli.\"NESSUNO\"]</text></band>")));
    // checkTemplate only reports, whereas prepare must stop on a missing column.
    EXPECT_THROW(f.r.prepare(), std::exception);
}

TEST(ReportLayout, KeepsSeveralTemplatePagesWithTheirOwnPaper)
{
    ReportFixture f;
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 3);
    f.load(QStringLiteral(
        "<report><page><band type=\"title\" height=\"5\"><text name=\"t\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">uno [PAGE#]</text></band></page>"
        "<page orientation=\"landscape\"><band type=\"title\" height=\"5\"><text name=\"t\" x=\"0\" y=\"0\" width=\"20\" height=\"5\">due [PAGE#]</text></band></page></report>"));
    const PreparedReport p = f.r.prepare();
    // Each template page prints its own title, so one row still gives two output pages.
    ASSERT_EQ(p.pageCount(), 2);
    EXPECT_FALSE(p.pages[0].landscape);
    EXPECT_TRUE(p.pages[1].landscape);
    // A landscape page takes 297 as its width, and PAGE# keeps counting across the template pages.
    EXPECT_DOUBLE_EQ(p.pages[1].width, 297);
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("t"))[1], QStringList{QStringLiteral("due 2")});
}

TEST(ReportPrinting, PicksThePagesOfTheRangeForEachCopy)
{
    // By position the arguments are the page count, the first and last page (0 and 0 for all), the
    // number of copies and whether copies are collated. Collated copies repeat the range as
    // 2,3,2,3, while uncollated ones repeat each page as 2,2,3,3. A last page past the count is
    // cut to the count, and a first page past it gives nothing.
    EXPECT_EQ(pagesToPrint(5, 0, 0, 1, true), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(pagesToPrint(5, 2, 3, 2, true), (std::vector<int>{2, 3, 2, 3}));
    EXPECT_EQ(pagesToPrint(5, 2, 3, 2, false), (std::vector<int>{2, 2, 3, 3}));
    EXPECT_EQ(pagesToPrint(3, 2, 9, 1, true), (std::vector<int>{2, 3}));
    EXPECT_EQ(pagesToPrint(3, 5, 9, 1, true), (std::vector<int>{}));
}

TEST(ReportLayout, TellsTheProgressAsEachPageBegins)
{
    ReportFixture f;
    for (int i = 0; i < 120; ++i)
        f.m.articolo(QStringLiteral("A%1").arg(i), QStringLiteral("1"), 1);
    f.load(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
                               "<text x=\"0\" y=\"0\" width=\"30\" height=\"5\">[frArticoli.\"CODICE\"]</text></band>")));
    std::vector<int> seen;
    // 120 rows of height 5 fill three pages, and the hook is told each page number once as the
    // page begins.
    f.r.onProgress = [&](int n) { seen.push_back(n); };
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

namespace {

// The lines of every item with the given name, in page order.
QStringList linesOf(const PreparedReport& p, const QString& name)
{
    // Collects the laid-out lines of every item with that name, whatever page it is on.
    QStringList out;
    for (const PreparedItem* it : ReportFixture::items(p, name))
        for (const PreparedLine& l : it->lines)
            out << l.text;
    return out;
}

} // namespace

TEST(ReportLayout, LosesNoTextInFixedBoxesShrinkingItAndNeverWrapsAnAmount)
{
    ReportFixture f;
    const QString codice = QStringLiteral("01.A09.B02.045.a.BCD");
    const QString lunga = QStringLiteral("Scavo di sbancamento eseguito con mezzi meccanici");
    // The 20-character code must fit a 25 wide bold box, the description a fixed 45 by 9 box, and
    // 123456789.5 an 18 wide box.
    f.m.articolo(codice, QStringLiteral("1"), 123456789.5, lunga);
    f.m.articolo(QStringLiteral("B"), QStringLiteral("1"), 1.5, QStringLiteral("Breve"));
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"10\">"
        "<text name=\"cod\" x=\"0\" y=\"0\" width=\"25\" height=\"5\" bold=\"1\" size=\"8.5\">[frArticoli.\"CODICE\"]</text>"
        "<text name=\"des\" x=\"25\" y=\"0\" width=\"45\" height=\"9\" size=\"9\">[frArticoli.\"DESCR\"]</text>"
        "<text name=\"prz\" x=\"70\" y=\"0\" width=\"18\" height=\"9\" align=\"right\" format=\"#,##0.00\">[frArticoli.\"PREZZO\"]</text>"
        "</band>")));
    const PreparedReport p = f.r.prepare();
    const auto cod = ReportFixture::items(p, QStringLiteral("cod"));
    const auto des = ReportFixture::items(p, QStringLiteral("des"));
    const auto prz = ReportFixture::items(p, QStringLiteral("prz"));
    ASSERT_EQ(cod.size(), 2u);
    // The code whole on one line, in a smaller font inside its box.
    ASSERT_EQ(cod[0]->lines.size(), 1u);
    EXPECT_EQ(cod[0]->lines[0].text, codice);
    // Only the long code is printed in a smaller font; row B keeps the 8.5 from the template.
    EXPECT_LT(cod[0]->font.size, 8.5);
    EXPECT_DOUBLE_EQ(cod[1]->font.size, 8.5);
    // The description on more lines, broken only between words.
    EXPECT_GE(des[0]->lines.size(), 2u);
    QStringList shown;
    for (const PreparedLine& l : des[0]->lines)
        shown << l.text;
    // Rejoining the lines with spaces gives back the description exactly, so breaks fall only at
    // spaces and no word is cut.
    EXPECT_EQ(shown.join(QLatin1Char(' ')), lunga);
    EXPECT_EQ(des[0]->text, lunga);
    // The amount on one line, whole.
    ASSERT_EQ(prz[0]->lines.size(), 1u);
    EXPECT_EQ(prz[0]->lines[0].text, QStringLiteral("123.456.789,50"));
    // Baselines are checked against the box's own height, and the bottom of each line is the
    // baseline less the ascent plus the line spacing. Every line must lie inside its box.
    for (const PreparedItem* it : {cod[0], des[0], prz[0]}) {
        const TextMetrics tm = metricsOf(it->font);
        for (const PreparedLine& l : it->lines) {
            EXPECT_GE(l.baseline.x(), 0) << l.text.toStdString();
            EXPECT_LE(l.baseline.y() - tm.ascent + tm.lineSpacing, it->rect.height() + 0.01) << l.text.toStdString();
        }
    }
}

TEST(ReportLayout, MovesWhatLiesBelowAStretchingBoxAndKeepsAGapUnderIt)
{
    ReportFixture f;
    // Three lines in a 7 high stretching box force it to grow, moving costo below it while cod, at
    // its side, keeps its place.
    f.m.articolo(QStringLiteral("AN.01"), QStringLiteral("1"), 126.5,
                 QStringLiteral("Calcestruzzo confezionato a macchina\nper opere di fondazione\nclasse di resistenza C25/30"));
    f.m.articolo(QStringLiteral("AN.02"), QStringLiteral("1"), 80, QStringLiteral("Malta"));
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"15\">"
        "<text name=\"cod\" x=\"0\" y=\"1\" width=\"25\" height=\"7\">[frArticoli.\"CODICE\"]</text>"
        "<text name=\"des\" x=\"25\" y=\"1\" width=\"110\" height=\"7\" stretch=\"1\">[frArticoli.\"DESCR\"]</text>"
        "<text name=\"prz\" x=\"150\" y=\"1\" width=\"30\" height=\"7\" format=\"#,##0.00\">[frArticoli.\"PREZZO\"]</text>"
        "<text name=\"costo\" x=\"25\" y=\"8\" width=\"155\" height=\"6\">Costo [frArticoli.\"PREZZO\"] - spese generali 15% - utili 10%</text>"
        "<line name=\"riga\" x=\"0\" y=\"14.5\" width=\"180\" height=\"0\"/>"
        "</band>")));
    const PreparedReport p = f.r.prepare();
    const auto des = ReportFixture::items(p, QStringLiteral("des"));
    const auto costo = ReportFixture::items(p, QStringLiteral("costo"));
    const auto cod = ReportFixture::items(p, QStringLiteral("cod"));
    const auto riga = ReportFixture::items(p, QStringLiteral("riga"));
    ASSERT_EQ(des.size(), 2u);
    ASSERT_EQ(des[0]->lines.size(), 3u);
    // The line below the description starts under its last line, the one at its side stays.
    EXPECT_GE(costo[0]->rect.top(), des[0]->rect.bottom() - 1e-6);
    EXPECT_NEAR(costo[0]->rect.top() - des[0]->rect.bottom(), 0, 1e-6);
    EXPECT_NEAR(cod[0]->rect.top(), des[0]->rect.top(), 1e-6);
    // In the template costo ends at 8 + 6 = 14 and the rule sits at 14.5, and that 0.5 gap is kept
    // after the move.
    EXPECT_NEAR(riga[0]->rect.top() - costo[0]->rect.bottom(), 0.5, 1e-6);
    // The next row begins below all of it, a band height later for a row that did not grow.
    EXPECT_GE(cod[1]->rect.top(), riga[0]->rect.top() + 0.5 - 1e-6);
    // Row 2 did not grow, so its rule keeps the template's offset: 14.5 - 1 = 13.5 below the top
    // of its code.
    EXPECT_NEAR(riga[1]->rect.top() - cod[1]->rect.top(), 13.5, 1e-6);
    // A description that grew keeps at least a millimetre below its last line.
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"des\" x=\"25\" y=\"0\" width=\"110\" height=\"5\" stretch=\"1\">[frArticoli.\"DESCR\"]</text></band>")));
    const PreparedReport q = f.r.prepare();
    const auto d = ReportFixture::items(q, QStringLiteral("des"));
    EXPECT_NEAR(d[1]->rect.top() - d[0]->rect.bottom(), 1.0, 1e-6);
}

TEST(ReportLayout, CountsAnAmountOnThePageWhereItPrintsAroundABandTallerThanAPage)
{
    ReportFixture f;
    const QStringList lines = righe(150);
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 100, QStringLiteral("breve"));
    // Row B's memo runs over several pages. Its price must be counted on the page where it prints,
    // and the sums of A and C on theirs.
    f.m.articolo(QStringLiteral("B"), QStringLiteral("1"), 20, lines.join(QLatin1Char('\n')));
    f.m.articolo(QStringLiteral("C"), QStringLiteral("1"), 3, QStringLiteral("breve"));
    f.load(page(QStringLiteral(
        "<band type=\"pageheader\" height=\"6\">"
        "<text name=\"riporto\" x=\"0\" y=\"0\" width=\"60\" height=\"5\" format=\"#,##0.00\">[RUNSUM([frArticoli.\"PREZZO\"])]</text></band>"
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"6\">"
        "<text name=\"prz\" x=\"0\" y=\"0\" width=\"20\" height=\"5\" format=\"#,##0.00\">[frArticoli.\"PREZZO\"]</text>"
        "<text name=\"des\" x=\"20\" y=\"0\" width=\"120\" height=\"5\" stretch=\"1\">[frArticoli.\"DESCR\"]</text></band>"
        "<band type=\"pagefooter\" height=\"8\">"
        "<text name=\"pagina\" x=\"0\" y=\"0\" width=\"60\" height=\"5\" format=\"#,##0.00\">[SUM([frArticoli.\"PREZZO\"])]</text>"
        "<text name=\"riportare\" x=\"60\" y=\"0\" width=\"60\" height=\"5\" format=\"#,##0.00\">[RUNSUM([frArticoli.\"PREZZO\"])]</text></band>")));
    const PreparedReport p = f.r.prepare();
    ASSERT_GE(p.pageCount(), 3);
    const auto prz = ReportFixture::named(p, QStringLiteral("prz"));
    const auto pagina = ReportFixture::named(p, QStringLiteral("pagina"));
    const auto riportare = ReportFixture::named(p, QStringLiteral("riportare"));
    const auto riporto = ReportFixture::named(p, QStringLiteral("riporto"));
    double carried = 0;
    for (size_t k = 0; k < p.pages.size(); ++k) {
        double printed = 0;
        for (const QString& s : prz[k])
            printed += number(s);
        carried += printed;
        // value(0) yields empty text for a page with no such item, which number turns into 0.
        EXPECT_NEAR(number(pagina[k].value(0)), printed, 1e-9) << "page " << k + 1;
        EXPECT_NEAR(number(riportare[k].value(0)), carried, 1e-9) << "page " << k + 1;
        if (k > 0) {
            EXPECT_EQ(riporto[k], riportare[k - 1]);
        }
    }
    // The long description goes on over the pages, each line once.
    QStringList all;
    for (const QString& s : linesOf(p, QStringLiteral("des")))
        all << s;
    // The description items give "breve", the 150 lines in order and "breve" again, with nothing
    // repeated at the page breaks.
    EXPECT_EQ(all, QStringList{QStringLiteral("breve")} + lines + QStringList{QStringLiteral("breve")});
}

TEST(ReportLayout, GivesAFunctionTheValueOfItsArgumentTotalsIncluded)
{
    ReportFixture f;
    f.m.articolo(QStringLiteral("A"), QStringLiteral("1"), 1000.25);
    f.m.articolo(QStringLiteral("B"), QStringLiteral("1"), 250.25);
    // The argument is evaluated only once the totals are known: SUM is 1000.25 + 250.25 = 1250.50
    // and COUNT() * 2 = 4, both printed with the "0.00" format as "1250,50" and "4,00".
    f.r.onUserFunction = [](const QString& name, const QStringList&, const std::function<Value(int)>& argument, Value& out) {
        if (name.compare(QLatin1String("InLettere"), Qt::CaseInsensitive) != 0)
            return false;
        out = Value::fromText(QStringLiteral("<%1>").arg(argument(0).toText(QStringLiteral("0.00"))));
        return true;
    };
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\"/>"
        "<band type=\"summary\" height=\"5\">"
        "<text name=\"t\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">[InLettere(SUM([frArticoli.\"PREZZO\"]))] [InLettere(COUNT() * 2)]</text>"
        "</band>")));
    EXPECT_EQ(ReportFixture::named(f.r.prepare(), QStringLiteral("t"))[0], QStringList{QStringLiteral("<1250,50> <4,00>")});
}

TEST(ReportLayout, LeavesEachDataSetOpenOrClosedAsItFoundIt)
{
    ReportFixture f;
    // A report is built here by hand with the fixture's variables and data sets, and both data
    // sets are registered before any rows are added.
    report::Report r;
    r.setVariables(&f.vars);
    r.addDataSet(QStringLiteral("frGruppi"), &f.m.DGruppi, true);
    r.addDataSet(QStringLiteral("frArticoli"), &f.m.DArticoli, true);
    f.m.gruppo(QStringLiteral("01"), QStringLiteral("Scavi"));
    f.m.articolo(QStringLiteral("01.1"), QStringLiteral("01"), 3);
    f.m.collega();
    r.setTemplate(parseTemplate(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frGruppi\" height=\"5\"/>"
                                                    "<band type=\"detaildata\" dataset=\"frArticoli\" height=\"5\"/>"))
                                    .toUtf8(),
                                QStringLiteral("x")));
    // With Articoli closed before prepare it is closed afterwards too, while Gruppi stays open.
    // After reopening, both stay open through a second prepare.
    f.m.Articoli.close();
    r.prepare();
    EXPECT_TRUE(f.m.Gruppi.active());
    EXPECT_FALSE(f.m.Articoli.active());
    f.m.Articoli.open();
    r.prepare();
    EXPECT_TRUE(f.m.Gruppi.active());
    EXPECT_TRUE(f.m.Articoli.active());
}
