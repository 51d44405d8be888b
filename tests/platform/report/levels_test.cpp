// Data nested over three levels, look-ups, band scripts, sums and line numbers
// by group, rows kept together and bands repeated on continuation pages.

#include "report_fixture.h"

#include "platform/report/expression.h"

#include <QFile>
#include <QTemporaryDir>

using namespace report;

namespace {

// Builds one text element whose y is fixed at 0 and height at 5. The content is HTML-escaped, so
// quotes inside an expression reach the XML as &quot; and the attribute stays well formed.
QString box(const char* name, const QString& content, double x = 0, double width = 90)
{
    // The arg calls fill %1 to %4 in order. A double of 0 prints as "0", so box("t", c) gives
    // x="0" width="90".
    return QStringLiteral("<text name=\"%1\" x=\"%2\" y=\"0\" width=\"%3\" height=\"5\">%4</text>")
        .arg(QString::fromLatin1(name))
        .arg(x)
        .arg(width)
        .arg(content.toHtmlEscaped());
}

// Collects the text of every item with that name, in the order ReportFixture::items returns them,
// so the expectations below list texts across pages in print order.
QStringList all(const PreparedReport& p, const char* name)
{
    QStringList out;
    for (const PreparedItem* it : ReportFixture::items(p, QString::fromLatin1(name)))
        out << it->text;
    return out;
}

// The page of the first item of that name and text; 0 when none.
int pageOf(const PreparedReport& p, const QString& name, const QString& text)
{
    // Scans pages in order and each page's items in order, so a text that appears twice (such as a
    // repeated band) resolves to its earliest page; k is zero-based and pages are reported from 1.
    for (size_t k = 0; k < p.pages.size(); ++k)
        for (const PreparedItem& it : p.pages[k].items)
            if (it.name == name && it.text == text)
                return int(k + 1);
    return 0;
}

// The measurements ("m") printed, each page's footer ("n", ending in the page's
// sum of one per measurement) checked against those it shows.
int measurementsShownAsSummed(const PreparedReport& p)
{
    // Running total of "m" items over all pages, which the callers compare with the number of
    // measurements created.
    int shown = 0;
    // Every page must carry an "n" item: an empty footer ends with no " N", so a page without one
    // fails the check.
    for (const PreparedPage& pg : p.pages) {
        int onPage = 0;
        QString footer;
        for (const PreparedItem& it : pg.items) {
            // Since threeItems gives every measurement a quantity of 1, the footer's SUM equals
            // the count of rows on the page. For example, a second page with 30 of them must print
            // "2 30".
            if (it.name == QLatin1String("m"))
                ++onPage;
            if (it.name == QLatin1String("n"))
                footer = it.text;
        }
        shown += onPage;
        // The leading space keeps a count of 3 from matching a footer that ends in "13".
        EXPECT_TRUE(footer.endsWith(QStringLiteral(" %1").arg(onPage))) << footer.toStdString();
    }
    return shown;
}

// Items A.01 and A.02 of class A and B.01 of class B, printed as the master
// rows, with so many measurements each ("a0", "b0", "c0", ... of 1); a
// counter "voci" for the items' script.
void threeItems(ReportFixture& f, int a01, int a02, int b01)
{
    // Only class A gets a group row; the items carry their class code, which the "G" heading
    // prints.
    f.m.gruppo(QStringLiteral("A"), QStringLiteral("Opere"));
    f.m.articolo(QStringLiteral("A.01"), QStringLiteral("A"), 1);
    f.m.articolo(QStringLiteral("A.02"), QStringLiteral("A"), 1);
    f.m.articolo(QStringLiteral("B.01"), QStringLiteral("B"), 1);
    // Pairs each item with the prefix and the number of its measurements. threeItems(f, 45, 12,
    // 70) yields a0 to a44, b0 to b11 and c0 to c69.
    const std::pair<const char*, int> misure[] = {{"a", a01}, {"b", a02}, {"c", b01}};
    const QString voci[] = {QStringLiteral("A.01"), QStringLiteral("A.02"), QStringLiteral("B.01")};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < misure[v].second; ++i)
            f.m.misura(voci[v], QLatin1String(misure[v].first) + QString::number(i), 1);
    f.m.collega();
    // Called with no master and empty fields, so the masterdata band over frArticoli walks all
    // three items in one run instead of following a class row.
    f.m.Articoli.setMasterLink(nullptr, QString(), QString());
    // Starting at 0, the before-print script makes A.01 print "1 A.01", and each later item
    // printed once goes up by one.
    f.vars.define(QStringLiteral("voci"), 0);
}

// Their bands: a page footer "n" with the page's sum of measurements, the class
// heading "g", the items "a" (numbered by the script; their band given the
// attributes), the measurements "m", then the band after them.
QString itemBands(const QString& attributes, const QString& after)
{
    // The masterdata tag is left open so the caller's attributes land inside it before the closing
    // ">". The group condition is an attribute, which is why its quotes appear as &quot;, while
    // text content uses plain escaped quotes.
    return QStringLiteral(
               "<band type=\"pagefooter\" height=\"10\"><text name=\"n\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">[PAGE#] [SUM([frMisure.\"QUANTITA\"])]</text></band>"
               "<band type=\"groupheader\" name=\"G\" height=\"5\" condition=\"[frArticoli.&quot;GRUPPO&quot;]\">"
               "<text name=\"g\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">classe [frArticoli.\"GRUPPO\"]</text></band>"
               "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\" ") +
           attributes +
           QStringLiteral(">"
                          "<script event=\"before-print\">voci := voci + 1</script>"
                          "<text name=\"a\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">[voci] [frArticoli.\"CODICE\"]</text></band>"
                          "<band type=\"detaildata\" dataset=\"frMisure\" height=\"5\">"
                          "<text name=\"m\" x=\"10\" y=\"0\" width=\"60\" height=\"5\">[frMisure.\"DESCR\"]</text></band>") +
           after;
}

// Two classes of items; the first item has three measurements, the others one or none.
struct Computo : ReportFixture {
    // The sums the tests expect follow from these values: A.01's measurements total 2+3-1 = 4,
    // A.02's total 7, B.01 has none, and the prices add to 10+20+5 = 35.
    Computo()
    {
        m.gruppo(QStringLiteral("A"), QStringLiteral("Opere edili"));
        m.gruppo(QStringLiteral("B"), QStringLiteral("Impianti"));
        m.articolo(QStringLiteral("A.01"), QStringLiteral("A"), 10);
        m.articolo(QStringLiteral("A.02"), QStringLiteral("A"), 20);
        m.articolo(QStringLiteral("B.01"), QStringLiteral("B"), 5);
        m.misura(QStringLiteral("A.01"), QStringLiteral("piano terra"), 2);
        m.misura(QStringLiteral("A.01"), QStringLiteral("primo piano"), 3);
        m.misura(QStringLiteral("A.01"), QStringLiteral("a dedurre"), -1);
        m.misura(QStringLiteral("A.02"), QStringLiteral("copertura"), 7);
        m.collega();
    }
};

} // namespace

// The depth-2 header and footer appear only under items that have measurements, so B.01 prints no
// "misure" and no "sommano" line.
TEST(ReportLevels, PrintsThreeLevelsEachWithItsHeaderAndFooterAndTheirSums)
{
    Computo f;
    f.load(page(
        QStringLiteral("<band type=\"masterdata\" dataset=\"frGruppi\" height=\"5\">") +
        box("t", QStringLiteral("Classe [frGruppi.\"codgruppo\"]")) + QStringLiteral("</band>") +
        QStringLiteral("<band type=\"detailheader\" height=\"5\">") + box("t", QStringLiteral("voci")) + QStringLiteral("</band>") +
        QStringLiteral("<band type=\"detaildata\" dataset=\"frArticoli\" height=\"5\">") +
        box("t", QStringLiteral("[LINE#] [frArticoli.\"CODICE\"]")) + QStringLiteral("</band>") +
        QStringLiteral("<band type=\"detailheader\" depth=\"2\" height=\"5\">") + box("t", QStringLiteral("misure")) +
        QStringLiteral("</band>") +
        QStringLiteral("<band type=\"detaildata\" depth=\"2\" dataset=\"frMisure\" height=\"5\">") +
        box("t", QStringLiteral("[LINE#] [frMisure.\"DESCR\"] [frMisure.\"QUANTITA\"]")) + QStringLiteral("</band>") +
        QStringLiteral("<band type=\"detailfooter\" depth=\"2\" height=\"5\">") +
        box("t", QStringLiteral("sommano [SUM([frMisure.\"QUANTITA\"])] x [frArticoli.\"PREZZO\"]")) + QStringLiteral("</band>") +
        QStringLiteral("<band type=\"detailfooter\" height=\"5\">") +
        box("t", QStringLiteral("voci [COUNT()] misure [SUM([frMisure.\"QUANTITA\"])] prezzi [SUM([frArticoli.\"PREZZO\"])]")) +
        QStringLiteral("</band>") + QStringLiteral("<band type=\"summary\" height=\"5\">") +
        box("t", QStringLiteral("in tutto [COUNT()] misure, [SUM([frArticoli.\"PREZZO\"])]")) + QStringLiteral("</band>")));
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // The class footer counts its items (2) and sums the measurements under them (4+7 = 11) and
    // their prices (30). The summary's COUNT() counts the four measurement rows in all, and its
    // price sum is 35.
    EXPECT_EQ(ReportFixture::texts(p)[0],
              (QStringList{QStringLiteral("Classe A"), QStringLiteral("voci"), QStringLiteral("1 A.01"), QStringLiteral("misure"),
                           QStringLiteral("1 piano terra 2"), QStringLiteral("2 primo piano 3"),
                           QStringLiteral("3 a dedurre -1"), QStringLiteral("sommano 4 x 10"), QStringLiteral("2 A.02"),
                           QStringLiteral("misure"), QStringLiteral("1 copertura 7"), QStringLiteral("sommano 7 x 20"),
                           QStringLiteral("voci 2 misure 11 prezzi 30"), QStringLiteral("Classe B"), QStringLiteral("voci"),
                           QStringLiteral("1 B.01"), QStringLiteral("voci 1 misure 0 prezzi 5"),
                           QStringLiteral("in tutto 4 misure, 35")}));
}

namespace {

// A data-aware control as the dataset layer sees it: counts what it hears.
struct Controllo : db::DataLink {
    // Registers with the data source on construction and deregisters in the destructor, so the
    // source holds no link to a destroyed object when the test ends.
    explicit Controllo(db::DataSource& ds) { setDataSource(&ds); }
    ~Controllo() override { setDataSource(nullptr); }
    // Both kinds of notification add to the same counter, so changes is the total number of times
    // the control was told to refresh.
    void dataSetChanged() override { ++changes; }
    void recordChanged(db::Field*) override { ++changes; }
    int changes = 0;
};

} // namespace

TEST(ReportLevels, TheControlsOnTheDataSetsWalkedFollowTheReportOnlyWhereItEndsTheirDetailsRowByRow)
{
    Computo f;
    f.load(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frGruppi\" height=\"5\">") +
                box("t", QStringLiteral("[frGruppi.\"codgruppo\"]")) + QStringLiteral("</band>") +
                QStringLiteral("<band type=\"detaildata\" dataset=\"frArticoli\" height=\"5\">") +
                box("t", QStringLiteral("[frArticoli.\"CODICE\"] [frMisure.\"DESCR\"]")) + QStringLiteral("</band>")));
    // One control per dataset, created after load and before prepare, so only notifications sent
    // while the report runs (and after) are counted.
    Controllo gruppi(f.m.DGruppi), articoli(f.m.DArticoli), misure(f.m.DMisure);
    QStringList seguiti; // what a data-change event of the items sees, row by row
    // The handler captures f by reference and reads CODICE only while the items dataset has a
    // current row, recording which item each data-change event sees.
    f.m.DArticoli.onDataChange = [&](db::DataSource&, db::Field*) {
        if (!f.m.Articoli.isEmpty())
            seguiti << f.m.Articoli.fieldByName(QStringLiteral("CODICE")).asString();
    };
    // The measurements are walked by no band here; their first row per item is printed only
    // because it follows the current item, which gives "A.01 piano terra".
    const PreparedReport p = f.r.prepare();
    // B.01 has no measurements, so the empty DESCR leaves a trailing space after its code.
    EXPECT_EQ(all(p, "t"), (QStringList{QStringLiteral("A"), QStringLiteral("A.01 piano terra"), QStringLiteral("A.02 copertura"),
                                         QStringLiteral("B"), QStringLiteral("B.01 ")}));
    // While the report walks the datasets, each control may hear of it at most once rather than
    // once per row.
    EXPECT_LE(gruppi.changes, 1);
    EXPECT_LE(articoli.changes, 1);
    EXPECT_LE(misure.changes, 1); // a detail of a detail: held too
    // The items' own data-change event still fires row by row: once for A.02, and at least once
    // for B.01.
    EXPECT_EQ(seguiti.count(QStringLiteral("A.02")), 1);
    EXPECT_GE(seguiti.count(QStringLiteral("B.01")), 1);
    // Afterwards they follow again.
    f.m.Gruppi.first();
    EXPECT_GE(articoli.changes, 1);
}

TEST(ReportLevels, LooksUpAValueOfAnotherDataSetByKeyWithoutMovingIt)
{
    ReportFixture f;
    f.m.gruppo(QStringLiteral("A"), QStringLiteral("Opere edili"));
    f.m.gruppo(QStringLiteral("B"), QStringLiteral("Impianti"));
    f.m.articolo(QStringLiteral("B.01"), QStringLiteral("B"), 5);
    f.m.articolo(QStringLiteral("A.01"), QStringLiteral("A"), 10);
    f.m.articolo(QStringLiteral("X.01"), QStringLiteral("X"), 1);
    // Sorting by code makes A.01 print first even though B.01 was added first.
    f.m.Articoli.setSort(QStringLiteral("CODICE"));
    // The groups dataset is left on its last row (recNo 2 of 2), so the check after prepare shows
    // the look-ups did not move it.
    f.m.Gruppi.last();
    f.load(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">") +
                box("t", QStringLiteral("[frArticoli.\"CODICE\"] [LOOKUP('frGruppi', 'codgruppo', [frArticoli.\"GRUPPO\"], 'titolo')]|"
                                        "[LOOKUP('Prova.DGruppi', 'codgruppo', 'A', 'titolo')]")) +
                QStringLiteral("</band>")));
    // X.01's class X has no group row, so its first look-up yields an empty string. The second
    // look-up uses the constant key 'A', so every row shows "Opere edili".
    EXPECT_EQ(all(f.r.prepare(), "t"), (QStringList{QStringLiteral("A.01 Opere edili|Opere edili"),
                                                     QStringLiteral("B.01 Impianti|Opere edili"),
                                                     QStringLiteral("X.01 |Opere edili")}));
    EXPECT_EQ(f.m.Gruppi.recNo(), 2);
    // A detail's rows follow its master: the look-up reads the rows shown for each.
    Computo c;
    c.load(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">") +
                box("t", QStringLiteral("[frArticoli.\"CODICE\"] [LOOKUP('frMisure', 'CODICE', [frArticoli.\"CODICE\"], 'DESCR')]")) +
                QStringLiteral("</band>")));
    // With the items detached from their master, the look-up into frMisure by CODICE gives the
    // first measurement of each item: "piano terra" for A.01 and nothing for B.01.
    c.m.Articoli.setMasterLink(nullptr, QString(), QString());
    EXPECT_EQ(all(c.r.prepare(), "t"), (QStringList{QStringLiteral("A.01 piano terra"), QStringLiteral("A.02 copertura"),
                                                     QStringLiteral("B.01 ")}));
    c.load(page(QStringLiteral("<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">") +
                box("t", QStringLiteral("[LOOKUP('frNessuno', 'a', 1, 'b')]")) + QStringLiteral("</band>")));
    // A look-up naming a dataset the report does not know makes prepare throw, not print an empty
    // value.
    EXPECT_THROW(c.r.prepare(), std::exception);
}

TEST(ReportLevels, RunsTheBandScriptsBeforeAndAfterPrintOnAFreshCopyOfTheVariables)
{
    Computo f;
    // These three are defined by the program. "ultimo" is not, and the after-print script assigns
    // it anyway.
    f.vars.define(QStringLiteral("numriga"), 0);
    f.vars.define(QStringLiteral("totclasse"), 0.0);
    f.vars.define(QStringLiteral("ripa"), QString());
    f.m.Articoli.setMasterLink(nullptr, QString(), QString());
    // before-print runs ahead of the text, after-print after it. So a row shows totclasse without
    // its own price: A.01 prints 0, A.02 prints 10, and the class footer prints 10+20 = 30.
    f.load(page(QStringLiteral(
        "<band type=\"groupheader\" name=\"Classe\" height=\"5\" condition=\"[frArticoli.&quot;GRUPPO&quot;]\">"
        "<script event=\"before-print\">totclasse := 0; ripa := [frArticoli.\"GRUPPO\"]</script>"
        "<text name=\"t\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">classe [ripa]</text></band>"
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<script event=\"before-print\">numriga := numriga + 1</script>"
        "<script event=\"after-print\">\n  totclasse := totclasse + [frArticoli.\"PREZZO\"]\n  ultimo := frArticoli.\"CODICE\"\n</script>"
        "<text name=\"t\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">[numriga]. [frArticoli.\"CODICE\"] [totclasse]</text></band>"
        "<band type=\"groupfooter\" name=\"Classe\" height=\"5\">"
        "<text name=\"t\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">totale [ripa] [totclasse] dopo [ultimo]</text></band>")));
    // An empty list from checkTemplate means the designer's check found no problem in these
    // scripts.
    EXPECT_EQ(f.r.checkTemplate(), QStringList());
    // numriga is not reset by the group header, so B.01 goes on as 3, while totclasse restarts at
    // 0 for class B.
    const QStringList expected{QStringLiteral("classe A"),         QStringLiteral("1. A.01 0"),
                               QStringLiteral("2. A.02 10"),       QStringLiteral("totale A 30 dopo A.02"),
                               QStringLiteral("classe B"),         QStringLiteral("3. B.01 0"),
                               QStringLiteral("totale B 5 dopo B.01")};
    EXPECT_EQ(all(f.r.prepare(), "t"), expected);
    // Each print starts from the variables as the program defined them.
    EXPECT_EQ(all(f.r.prepare(), "t"), expected);
    // The program's variables are untouched afterwards, and "ultimo", created by the script, does
    // not leak into them.
    EXPECT_EQ(f.vars.value(QStringLiteral("numriga")).toInt(), 0);
    EXPECT_FALSE(f.vars.contains(QStringLiteral("ultimo")));
    // The four faulty scripts use the wrong operator, lack a value, lack a target, and leave a
    // stray token. Each must give exactly one problem in the check and an ExpressionError when
    // prepared.
    for (const char* bad : {"numriga = 1", "numriga := ", ":= 2", "numriga := 1 2"}) {
        f.load(page(QStringLiteral("<band type=\"title\" height=\"5\"><script event=\"before-print\">%1</script></band>")
                        .arg(QString::fromLatin1(bad))));
        EXPECT_EQ(f.r.checkTemplate().size(), 1) << bad;
        EXPECT_THROW(f.r.prepare(), ExpressionError) << bad;
    }
}

TEST(ReportLevels, AnExpressionNestedTooDeepIsRefusedNamingItsTemplate)
{
    ReportFixture f;
    f.m.articolo(QStringLiteral("A.01"), QStringLiteral("A"), 10);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("annidato.lrf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // 10000 nested parentheses around 1, far past the 500-level limit the message names.
        const QByteArray deep = QByteArray("(").repeated(10000) + "1" + QByteArray(")").repeated(10000);
        out.write("<report version=\"1\"><page><band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
                  "<text name=\"t\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">[" + deep + "]</text></band></page></report>");
    }
    f.r.loadFromFile(file);
    // If prepare returns, ADD_FAILURE marks the test failed. Only ExpressionError is caught, so
    // any other exception type escapes and fails the test too.
    try {
        f.r.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const ExpressionError& e) {
        const QString why = QString::fromUtf8(e.what());
        EXPECT_TRUE(why.contains(QStringLiteral("annidata oltre 500 livelli"))) << why.toStdString();
        // The message must also carry the template's file path, so the user can tell which
        // template is at fault.
        EXPECT_TRUE(why.contains(file)) << why.toStdString();
    }
    // The designer's check tells it too.
    const QStringList problems = f.r.checkTemplate();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("annidata oltre 500 livelli"))) << problems[0].toStdString();
}

TEST(ReportLevels, SumsAndNumbersRowsWithinEachGroup)
{
    Computo f;
    f.m.Articoli.setMasterLink(nullptr, QString(), QString());
    // A third item of class A, so the running figures within a group reach past two rows.
    f.m.articolo(QStringLiteral("A.03"), QStringLiteral("A"), 30);
    // The group header is empty and prints nothing; it exists to define the group 'Classe' that
    // LINE, RUNSUM and RUNCOUNT name.
    f.load(page(QStringLiteral(
        "<band type=\"groupheader\" name=\"Classe\" height=\"5\" condition=\"[frArticoli.&quot;GRUPPO&quot;]\"/>"
        "<band type=\"masterdata\" name=\"Voce\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"t\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">[LINE('Classe')]/[LINE#] [frArticoli.\"CODICE\"] "
        "classe [RUNSUM([frArticoli.\"PREZZO\"], 'Classe')] tutto [RUNSUM([frArticoli.\"PREZZO\"])] "
        "voci [RUNCOUNT('Classe', 'Voce')]</text></band>"
        "<band type=\"detaildata\" dataset=\"frMisure\" height=\"5\">"
        "<text name=\"m\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">[LINE('Classe')] [frMisure.\"DESCR\"]</text></band>"
        "<band type=\"groupfooter\" name=\"Classe\" height=\"5\">"
        "<text name=\"g\" x=\"0\" y=\"0\" width=\"90\" height=\"5\">[SUM([frArticoli.\"PREZZO\"])] [COUNT()] [RUNCOUNT()] "
        "[SUM([frMisure.\"QUANTITA\"])]</text></band>")));
    EXPECT_EQ(f.r.checkTemplate(), QStringList());
    const PreparedReport p = f.r.prepare();
    // LINE('Classe') restarts per class while LINE# runs on, so B.01 is 1/4. RUNSUM leaves out the
    // current row: A.03 shows 10+20 = 30, and B.01's overall figure is 10+20+30 = 60.
    // RUNCOUNT('Classe', 'Voce') counts the earlier item rows of the class: 0, 1, 2, then 0.
    EXPECT_EQ(all(p, "t"), (QStringList{QStringLiteral("1/1 A.01 classe 0 tutto 0 voci 0"),
                                         QStringLiteral("2/2 A.02 classe 10 tutto 10 voci 1"),
                                         QStringLiteral("3/3 A.03 classe 30 tutto 30 voci 2"),
                                         QStringLiteral("1/4 B.01 classe 0 tutto 60 voci 0")}));
    // The measurements are numbered within the class across its items.
    EXPECT_EQ(all(p, "m"), (QStringList{QStringLiteral("1 piano terra"), QStringLiteral("2 primo piano"),
                                         QStringLiteral("3 a dedurre"), QStringLiteral("4 copertura")}));
    // Per class: the items' amounts and count, the items so far, the class's measurements.
    EXPECT_EQ(all(p, "g"), (QStringList{QStringLiteral("60 3 3 11"), QStringLiteral("5 1 4 0")}));
}

TEST(ReportLevels, KeepsARowWithItsDetailsAndGroupHeaderOnOnePageWhenTheyFit)
{
    ReportFixture f;
    // The first item fills most of the page; the second has twelve measurements.
    threeItems(f, 45, 12, 70);
    // A per-item detail footer, the line the loose layout lets fall onto the next page away from
    // its item.
    const QString sommano = QStringLiteral("<band type=\"detailfooter\" height=\"5\"><text name=\"s\" x=\"10\" y=\"0\" "
                                           "width=\"60\" height=\"5\">sommano [frArticoli.\"CODICE\"]</text></band>");
    // Without keep-together, A.02 starts on page 1 under A.01's 45 measurements and its footer
    // spills onto page 2.
    f.load(page(itemBands(QString(), sommano)));
    const PreparedReport loose = f.r.prepare();
    EXPECT_EQ(pageOf(loose, QStringLiteral("a"), QStringLiteral("2 A.02")), 1);
    EXPECT_EQ(pageOf(loose, QStringLiteral("s"), QStringLiteral("sommano A.02")), 2);

    // With keep-together, A.02 plus its 12 measurements and footer fit on one page, so all of them
    // move to page 2.
    f.load(page(itemBands(QStringLiteral("keep-together=\"1\""), sommano)));
    const PreparedReport kept = f.r.prepare();
    EXPECT_EQ(pageOf(kept, QStringLiteral("a"), QStringLiteral("2 A.02")), 2);
    EXPECT_EQ(pageOf(kept, QStringLiteral("m"), QStringLiteral("b0")), 2);
    EXPECT_EQ(pageOf(kept, QStringLiteral("s"), QStringLiteral("sommano A.02")), 2);
    // The class heading goes with its first item; one too tall for a page starts where it is.
    EXPECT_EQ(pageOf(kept, QStringLiteral("g"), QStringLiteral("classe B")), 2);
    EXPECT_EQ(pageOf(kept, QStringLiteral("a"), QStringLiteral("3 B.01")), 2);
    EXPECT_EQ(pageOf(kept, QStringLiteral("m"), QStringLiteral("c0")), 2);
    // B.01's 70 measurements cannot fit on any page, so it is not moved: it starts on page 2 and
    // runs into page 3.
    EXPECT_EQ(pageOf(kept, QStringLiteral("m"), QStringLiteral("c69")), 3);
    // Nothing counted twice: each page's sum is what it shows, the scripts ran once per row.
    EXPECT_EQ(measurementsShownAsSummed(kept), 127);
    // Three "a" items, and "3 B.01" on page 2, show that the moved rows ran their before-print
    // script only once.
    EXPECT_EQ(all(kept, "a").size(), 3);
}

TEST(ReportLevels, KeepsAGroupFooterWithTheLastRowOfItsGroupWhenTheyFitOnAPage)
{
    // The first item fills most of the page; the second, the last of its class,
    // has as many measurements as each case gives it.
    const struct {
        // The number of measurements given to A.02 in this case.
        int misure;
        // The pages on which A.02 with its first measurement, and then class A's total, are
        // expected to fall.
        int paginaVoce, paginaTotale;
    } casi[] = {
        {9, 1, 1},  // the total fits under it
        {10, 2, 2}, // the total alone would begin page 2: the item goes with it
        {52, 2, 3}, // item and total fit on no page: as they fall
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.misure);
        ReportFixture f;
        // A.01 gets 40 measurements and B.01 one, so the sum check expects 41 plus the case's
        // count.
        threeItems(f, 40, c.misure, 1);
        f.load(page(itemBands(QStringLiteral("keep-together=\"1\""),
                              QStringLiteral("<band type=\"groupfooter\" name=\"G\" height=\"5\"><text name=\"t\" x=\"0\" y=\"0\" "
                                             "width=\"60\" height=\"5\">totale [frArticoli.\"GRUPPO\"] [COUNT()]</text></band>"))));
        const PreparedReport p = f.r.prepare();
        EXPECT_EQ(pageOf(p, QStringLiteral("a"), QStringLiteral("2 A.02")), c.paginaVoce);
        EXPECT_EQ(pageOf(p, QStringLiteral("m"), QStringLiteral("b0")), c.paginaVoce);
        EXPECT_EQ(pageOf(p, QStringLiteral("t"), QStringLiteral("totale A 2")), c.paginaTotale);
        // Whatever happens to class A, class B's heading stays on the same page as its first item.
        EXPECT_EQ(pageOf(p, QStringLiteral("a"), QStringLiteral("3 B.01")), pageOf(p, QStringLiteral("g"), QStringLiteral("classe B")));
        // The group footer prints once per class, so moving rows never doubles or drops a total.
        EXPECT_EQ(all(p, "t"), (QStringList{QStringLiteral("totale A 2"), QStringLiteral("totale B 1")}));
        // Nothing counted twice: each page's sum is what it shows.
        EXPECT_EQ(measurementsShownAsSummed(p), 41 + c.misure);
    }
}

TEST(ReportLevels, RepeatsTheItemAndItsHeadingsAboveTheMeasurementsThatGoOnOverAPage)
{
    ReportFixture f;
    f.m.gruppo(QStringLiteral("A"), QStringLiteral("Opere"));
    f.m.articolo(QStringLiteral("A.01"), QStringLiteral("A"), 1);
    f.m.articolo(QStringLiteral("A.02"), QStringLiteral("A"), 1);
    // 60 measurements of height 5 cannot fit on one page, so A.01's detail runs onto a second
    // page.
    for (int i = 0; i < 60; ++i)
        f.m.misura(QStringLiteral("A.01"), QStringLiteral("m%1").arg(i), 1);
    f.m.misura(QStringLiteral("A.02"), QStringLiteral("unica"), 1);
    f.m.collega();
    f.m.Articoli.setMasterLink(nullptr, QString(), QString());
    f.load(page(QStringLiteral(
        "<band type=\"pageheader\" height=\"5\"><text name=\"ph\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">pagina [PAGE#]</text></band>"
        "<band type=\"groupheader\" name=\"G\" height=\"5\" repeat=\"1\" condition=\"[frArticoli.&quot;GRUPPO&quot;]\">"
        "<text name=\"g\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">classe [frArticoli.\"GRUPPO\"]</text></band>"
        "<band type=\"masterdata\" name=\"Voce\" dataset=\"frArticoli\" height=\"5\" repeat=\"1\">"
        "<script event=\"before-print\">voci := voci + 1</script>"
        "<text name=\"a\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">[voci] [frArticoli.\"CODICE\"] [RUNCOUNT('Voce')]</text></band>"
        "<band type=\"detailheader\" height=\"5\" repeat=\"1\"><text name=\"h\" x=\"10\" y=\"0\" width=\"60\" height=\"5\">misure</text></band>"
        "<band type=\"detaildata\" dataset=\"frMisure\" height=\"5\">"
        "<text name=\"m\" x=\"10\" y=\"0\" width=\"60\" height=\"5\">[frMisure.\"DESCR\"]</text></band>")));
    // Defined after load and before prepare, so A.01 is numbered 1 by the script.
    f.vars.define(QStringLiteral("voci"), 0);
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 2);
    const std::vector<QStringList> pages = ReportFixture::texts(p);
    // Page 2 opens with the page header, the repeated class heading, item and detail header, then
    // m51, so page 1 held m0 to m50. The repeated item still shows voci 1 and RUNCOUNT 0.
    EXPECT_EQ(pages[1].mid(0, 5), (QStringList{QStringLiteral("pagina 2"), QStringLiteral("classe A"), QStringLiteral("1 A.01 0"),
                                               QStringLiteral("misure"), QStringLiteral("m51")}));
    // The repeated bands are marked so and ran no script; the next item is numbered on.
    for (const PreparedItem* it : ReportFixture::items(p, QStringLiteral("a")))
        EXPECT_EQ(it->repeated, it != ReportFixture::items(p, QStringLiteral("a")).front() && it->text == QLatin1String("1 A.01 0"));
    // A.02 is numbered 2, not 3, because the repeat ran no script; RUNCOUNT('Voce') is 1 because
    // the repeat is not counted.
    EXPECT_EQ(all(p, "a").back(), QStringLiteral("2 A.02 1"));
    // Three items: A.01, its repeat, and A.02.
    EXPECT_EQ(all(p, "a").size(), 3);
}

TEST(ReportLevels, PrintsAFooterAskedForUnderARowWithoutDetailsAndKnowsTheLastPage)
{
    Computo f;
    f.m.Articoli.setMasterLink(nullptr, QString(), QString());
    for (int i = 0; i < 60; ++i)
        f.m.articolo(QStringLiteral("C.%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("C"), 1);
    f.load(page(QStringLiteral(
        "<band type=\"masterdata\" dataset=\"frArticoli\" height=\"5\">"
        "<text name=\"a\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">[frArticoli.\"CODICE\"]</text></band>"
        "<band type=\"detaildata\" dataset=\"frMisure\" height=\"5\">"
        "<text name=\"m\" x=\"10\" y=\"0\" width=\"60\" height=\"5\">[frMisure.\"DESCR\"]</text></band>"
        "<band type=\"detailfooter\" name=\"Sommano\" height=\"5\" print-empty=\"1\">"
        "<text name=\"s\" x=\"10\" y=\"0\" width=\"60\" height=\"5\">sommano [frArticoli.\"CODICE\"] [COUNT()]</text></band>"
        "<band type=\"summary\" height=\"5\"><text name=\"t\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">[RUNSUM([frArticoli.\"PREZZO\"], 'Sommano')]</text></band>"
        "<band type=\"pagefooter\" height=\"5\">"
        "<text name=\"r\" x=\"0\" y=\"0\" width=\"60\" height=\"5\" print-if=\"not LASTPAGE\">A riportare [PAGE#]</text>"
        "<text name=\"u\" x=\"60\" y=\"0\" width=\"60\" height=\"5\" print-if=\"LASTPAGE\">fine</text></band>")));
    // The print-if conditions on the page footer must pass the template check.
    EXPECT_EQ(f.r.checkTemplate(), QStringList());
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 3);
    const QStringList s = all(p, "s");
    // print-empty makes every item print its footer, measurements or not: 3 + 60 = 63.
    ASSERT_EQ(s.size(), 63);
    EXPECT_EQ(s.mid(0, 3), (QStringList{QStringLiteral("sommano A.01 3"), QStringLiteral("sommano A.02 1"),
                                        QStringLiteral("sommano B.01 0")}));
    // Every item's amount counts through its footer, those without measurements too.
    EXPECT_EQ(all(p, "t"), QStringList{QStringLiteral("95")});
    // "not LASTPAGE" is true on pages 1 and 2 only, so "A riportare" is printed there and not on
    // page 3.
    EXPECT_EQ(all(p, "r"), (QStringList{QStringLiteral("A riportare 1"), QStringLiteral("A riportare 2")}));
    // named groups the "u" texts by page; index 2 is page 3, the only page where LASTPAGE holds.
    EXPECT_EQ(ReportFixture::named(p, QStringLiteral("u"))[2], QStringList{QStringLiteral("fine")});
    EXPECT_EQ(all(p, "u").size(), 1);
}
