// The view of a dataset: sort, filter, master/detail link and locate.

#include "db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"

#include <functional>

using namespace db;
using dbtest::ItemsDb;

namespace {

// Six rows whose keys follow insertion, as the trailing numbers show. The codes mix case and
// include NULL and the empty string. prezzo is NULL on key 3. Group G9 has no items, and G3 has
// items but no group row.
struct View : ::testing::Test {
    ItemsDb db{
        "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('b', 'G1', 10, 2);"   // 1
        "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('A', 'G2', 9.5, 10);" // 2
        "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('B', 'G1', NULL, 2);" // 3
        "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('a', 'G1', 100, 1);"  // 4
        "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES (NULL, 'G2', 1, 3);"   // 5
        "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('', 'G3', 2, 3);"     // 6
        "INSERT INTO groups (cod, titolo) VALUES ('G1', 'uno'), ('G2', 'due'), ('G9', 'vuoto');"};
    Connection conn{nullptr, QStringLiteral("Conn")};
    Table items{nullptr, QStringLiteral("Items"), &conn, QStringLiteral("items")};

    void SetUp() override { conn.setDatabase(db.path); }

    // Returns keys in view order, read by index through viewRow, so the result reflects the sort,
    // the filter and the master link together.
    std::vector<int> keys(Dataset& d)
    {
        std::vector<int> out;
        for (int i = 0; i < d.recordCount(); ++i)
            out.push_back(int(d.viewRow(i)->key));
        return out;
    }
};

struct SortCase {
    const char* sort;
    std::vector<int> keys;
};

// Runs the sort test once for each SortCase, with the View fixture.
class SortOrder : public View, public ::testing::WithParamInterface<SortCase> {};

} // namespace

// The sort is set before open and applied as the rows load.
TEST_P(SortOrder, NullFirstNumbersNumericallyTextByCodePointTiesByKey)
{
    items.setSort(GetParam().sort);
    items.open();
    EXPECT_EQ(keys(items), GetParam().keys) << GetParam().sort;
}

INSTANTIATE_TEST_SUITE_P(Texts, SortOrder,
                         ::testing::Values(SortCase{"codice", {5, 6, 2, 3, 4, 1}},
                                           SortCase{"Codice Asc", {5, 6, 2, 3, 4, 1}},
                                           SortCase{"CODICE Desc", {1, 4, 3, 2, 6, 5}},
                                           SortCase{"prezzo", {3, 5, 6, 2, 1, 4}},
                                           SortCase{"qta, codice", {4, 3, 1, 5, 6, 2}},
                                           SortCase{"QTA;CODICE", {4, 3, 1, 5, 6, 2}},
                                           SortCase{"gruppo", {1, 3, 4, 2, 5, 6}},
                                           SortCase{"", {1, 2, 3, 4, 5, 6}}));

// The sort survives close and open, so key 5 is still first. An unknown column is accepted by
// setSort and fails only at open.
TEST_F(View, SortPersistsAcrossCloseAndOpenAndAnUnknownColumnFails)
{
    items.setSort("codice");
    items.open();
    items.close();
    items.open();
    EXPECT_EQ(keys(items).front(), 5);
    items.close();
    items.setSort("nope");
    EXPECT_THROW(items.open(), DatabaseError);
}

// Renamed to zz, key 2 moves from third to last (recNo 6) and stays current. A new "0" sorts after
// NULL and "" but before "A", so it lands at recNo 3.
TEST_F(View, APostedRowMovesToItsSortedPlaceAndStaysCurrent)
{
    items.setSort("codice");
    items.open();
    ASSERT_TRUE(items.locate("codice", Value("A")));
    items.edit();
    items.fieldByName("codice").setAsString("zz");
    items.post();
    EXPECT_EQ(items.recNo(), 6);
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("zz"));
    items.append();
    items.fieldByName("codice").setAsString("0");
    items.post();
    EXPECT_EQ(items.recNo(), 3); // after NULL and ""
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("0"));
}

// setFilter only stores the text, and rows are filtered once setFiltered(true) is called. NULL
// reads as "", so keys 5 and 6 both drop. With ' ' no row equals a single blank, so all 6 pass.
TEST_F(View, FilterIsParsedWhenSwitchedOnAndPersists)
{
    items.setFilter("codice<>''");
    items.open();
    EXPECT_EQ(items.recordCount(), 6); // stored, not active
    items.setFiltered(true);
    EXPECT_EQ(keys(items), (std::vector<int>{1, 2, 3, 4})); // NULL reads as "" and leaves too
    items.setFilter("codice<>' '");
    EXPECT_EQ(items.recordCount(), 6); // one blank: NULL and "" both pass
    // The filter stays switched on across close and open.
    items.close();
    items.open();
    EXPECT_TRUE(items.filtered());
    EXPECT_EQ(items.recordCount(), 6);

    // A filter that cannot be parsed is stored without error but throws when switched on.
    // Filtering then stays off, with all 6 rows visible.
    items.setFiltered(false);
    items.setFilter("SI_ANALISI=S"); // stored only: no error
    EXPECT_THROW(items.setFiltered(true), DatabaseError);
    EXPECT_FALSE(items.filtered());
    EXPECT_EQ(items.recordCount(), 6);
}

// Once key 2's qta becomes 0 it no longer passes qta>1. It leaves the view on post, and the cursor
// goes to the following row, key 3.
TEST_F(View, ARowThatNoLongerPassesLeavesTheViewAndTheCursorFollows)
{
    items.setFilter("qta>1");
    items.setFiltered(true);
    items.open();
    ASSERT_EQ(keys(items), (std::vector<int>{1, 2, 3, 5, 6}));
    items.next(); // key 2
    items.edit();
    items.fieldByName("qta").setAsInteger(0);
    items.post();
    EXPECT_EQ(keys(items), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(items.currentKey(), 3);
}

// The view is keys 1, 3, 4 (b, B, a) in key order. Each case starts on the last row, and the empty
// prefix still finds key 1, so locate searches from the start of the view. A case-sensitive "A"
// finds nothing, since only "a" is present; ignoring case finds key 4. A failed locate leaves the
// cursor on key 4.
TEST_F(View, LocateAmongVisibleRowsExactOrPrefixWithOrWithoutCase)
{
    items.setFilter("gruppo='G1'");
    items.setFiltered(true);
    items.open();
    struct Case {
        const char* value;
        bool ci, prefix;
        int key; // 0: not found
    } cases[] = {{"B", false, false, 3}, {"b", false, false, 1}, {"A", false, false, 0}, {"A", true, false, 4},
                 {"", false, true, 1},   {"a", false, true, 4},  {"x", true, true, 0}};
    for (const Case& c : cases) {
        items.last();
        bool found = items.locate("codice", Value(c.value), {c.ci, c.prefix});
        EXPECT_EQ(found, c.key != 0) << c.value;
        EXPECT_EQ(items.currentKey(), c.key ? c.key : 4) << c.value; // moves only when found
    }
    // The integer 100 matches the real price 100. The text "2" matches qta 2, and key 1 wins over
    // key 3 as the first one in view.
    EXPECT_TRUE(items.locate("prezzo", Value(100)));
    EXPECT_EQ(items.currentKey(), 4);
    EXPECT_TRUE(items.locate("qta", Value("2")));
    EXPECT_EQ(items.currentKey(), 1);
}

namespace {

// The detail shows only items whose gruppo equals the groups row's cod; the first name given is
// the master's field, the second the detail's. Both sorts are set before any open.
struct Link : View {
    Table groups{nullptr, QStringLiteral("Groups"), &conn, QStringLiteral("groups")};
    DataSource dGroups{nullptr, QStringLiteral("DGroups"), &groups};

    void SetUp() override
    {
        View::SetUp();
        groups.setSort("cod");
        items.setSort("codice");
        items.setMasterLink(&dGroups, "cod", "gruppo");
    }
};

} // namespace

// Groups sorted by cod are G1, G2, G9. G1's items by codice are B (3), a (4), b (1); G2's are NULL
// (5), A (2); G9 has none. Renaming G9 to G3 and posting refilters the detail to key 6. A closed
// master lifts the restriction, and reopening returns to G1.
TEST_F(Link, DetailFollowsTheMastersMovesPostsAndReopenings)
{
    groups.open();
    items.open();
    EXPECT_EQ(keys(items), (std::vector<int>{3, 4, 1}));
    groups.next();
    EXPECT_EQ(keys(items), (std::vector<int>{5, 2}));
    groups.next();
    EXPECT_TRUE(items.isEmpty());
    // The master's code changes and is posted: the detail follows.
    groups.edit();
    groups.fieldByName("cod").setAsString("G3");
    groups.post();
    EXPECT_EQ(keys(items), (std::vector<int>{6}));
    groups.close();
    EXPECT_EQ(items.recordCount(), 6); // a closed master leaves the detail unrestricted
    groups.open();
    EXPECT_EQ(keys(items), (std::vector<int>{3, 4, 1}));
}

// Opened before its master, the detail shows all 6 rows. The master's open then applies the link.
TEST_F(Link, ADetailOpenedBeforeItsMasterAppliesTheLinkWhenTheMasterOpens)
{
    items.open();
    EXPECT_EQ(items.recordCount(), 6);
    groups.open();
    EXPECT_EQ(keys(items), (std::vector<int>{3, 4, 1}));
}

// Unlike a closed master, an open master with no current row gives the detail no rows.
TEST_F(Link, AnOpenButEmptyMasterGivesAnEmptyDetail)
{
    groups.setFilter("cod='none'");
    groups.setFiltered(true);
    groups.open();
    items.open();
    EXPECT_TRUE(items.isEmpty());
}

// A new detail row takes gruppo G1 from the master's current row as soon as it is appended. Moving
// the master posts the row, and G2's view does not include it.
TEST_F(Link, ANewDetailRowTakesTheLinkValueAndThePendingEditIsPostedWhenTheMasterMoves)
{
    groups.open();
    items.open();
    items.append();
    items.fieldByName("codice").setAsString("N");
    EXPECT_EQ(items.fieldByName("gruppo").asString(), QStringLiteral("G1"));
    groups.next();
    EXPECT_EQ(dbtest::scalar(db.path, "SELECT gruppo FROM items WHERE codice='N'"), "G1");
    EXPECT_EQ(keys(items), (std::vector<int>{5, 2}));
}

// After setMasterSource(nullptr) all six rows show. A link to a source on another connection
// applies at once: groups2 is on G9, so the detail is empty, and moving groups2 refilters it.
TEST_F(Link, TheLinkCanBeRemovedAndSetAgainAtRunTimeAcrossConnections)
{
    Connection other(nullptr, QStringLiteral("Other"));
    other.setDatabase(db.path);
    Table groups2(nullptr, QStringLiteral("Groups2"), &other, QStringLiteral("groups"));
    DataSource d2(nullptr, QStringLiteral("D2"), &groups2);
    groups.open();
    items.open();
    items.setMasterSource(nullptr);
    EXPECT_EQ(items.recordCount(), 6);
    groups2.open();
    groups2.last(); // G9
    items.setMasterLink(&d2, "cod", "gruppo");
    EXPECT_TRUE(items.isEmpty());
    groups2.first();
    EXPECT_EQ(keys(items), (std::vector<int>{3, 4, 1}));
}

TEST_F(Link, TheDetailShowsExactlyTheRowsThatMatchAfterEveryChangeOfItsRows)
{
    groups.open();
    items.open();
    // A row moved to another group leaves this one and shows under the other.
    items.first(); // key 3
    // Key 3, set to G2, leaves G1's view at once. Under G2 it sorts after NULL (5) and A (2).
    items.edit();
    items.fieldByName("gruppo").setAsString("G2");
    items.post();
    EXPECT_EQ(keys(items), (std::vector<int>{4, 1}));
    groups.next();
    EXPECT_EQ(keys(items), (std::vector<int>{5, 2, 3}));
    // A row deleted, a row added under the group, both seen at the next visit.
    items.last(); // key 3
    // Deleting key 3 and appending Z, which takes gruppo G2 from the master, leaves G2 with NULL,
    // A and Z on the next visit. values is indexed by the field's index.
    items.deleteRecord();
    items.append();
    items.fieldByName("codice").setAsString("Z");
    items.post();
    groups.first();
    groups.next();
    ASSERT_EQ(items.recordCount(), 3);
    EXPECT_EQ(items.viewRow(2)->values[size_t(items.fieldByName("codice").index())].toText(), QStringLiteral("Z"));
    // An empty master code finds the rows with an empty or no group, as the comparison reads them.
    dbtest::execRaw(db.path, "UPDATE items SET gruppo = NULL WHERE codice = 'a'; UPDATE items SET gruppo = '' WHERE codice = 'b';"
                             "INSERT INTO groups (cod, titolo) VALUES ('', 'senza');");
    // Both tables are closed and reopened to reread the rows changed from outside. The '' group
    // sorts first, so the detail shows a (4), whose gruppo is NULL, and b (1), whose gruppo is "",
    // ordered by codice.
    groups.close();
    items.close();
    groups.open();
    items.open();
    EXPECT_EQ(keys(items), (std::vector<int>{4, 1}));
}

TEST_F(Link, AWholeNumberLinkFindsItsRowsWhateverKindTheMasterValueHas)
{
    // Two tables over the same items table, one acting as master of the other.
    Table byQta(nullptr, QStringLiteral("ByQta"), &conn, QStringLiteral("items"));
    Table masters(nullptr, QStringLiteral("Masters"), &conn, QStringLiteral("items"));
    DataSource dMasters(nullptr, QStringLiteral("DMasters"), &masters);
    masters.setSort("qta");
    byQta.setMasterLink(&dMasters, "qta", "qta");
    masters.open();
    byQta.open();
    // The whole quantities 1, 2, 2, 3, 3, 10.
    const std::vector<std::vector<int>> same{{4}, {1, 3}, {1, 3}, {5, 6}, {5, 6}, {2}};
    // i and masters.next() advance together, so the i-th expected list belongs to the i-th master
    // row.
    for (size_t i = 0; i < same.size(); ++i, masters.next())
        EXPECT_EQ(keys(byQta), same[i]) << i;
    // Prices NULL, 1, 2, 9.5, 10, 100 against the same quantities.
    masters.close();
    masters.setSort("prezzo");
    byQta.setMasterLink(&dMasters, "prezzo", "qta");
    masters.open();
    // Prices are linked against whole quantities. 1, 2 and 10 find their rows; NULL and 100 find
    // none. 9.5 finds nothing, whereas rounding it to 10 would have found key 2.
    const std::vector<std::vector<int>> byPrice{{}, {4}, {1, 3}, {}, {2}, {}};
    for (size_t i = 0; i < byPrice.size(); ++i, masters.next())
        EXPECT_EQ(keys(byQta), byPrice[i]) << i;
}

namespace {

// Three levels, as classes, their items and the items' measurements are linked:
//   classi (cod) -> articoli (classe, cod) -> misure (articolo, quant)
struct TwoLevelLink : ::testing::Test {
    // dir is declared before path because path is built from it.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("l.sdb"));
    Connection conn{nullptr, QStringLiteral("Conn")};
    Table classi{nullptr, QStringLiteral("Classi"), &conn, QStringLiteral("classi")};
    Table articoli{nullptr, QStringLiteral("Articoli"), &conn, QStringLiteral("articoli")};
    Table misure{nullptr, QStringLiteral("Misure"), &conn, QStringLiteral("misure")};
    DataSource dClassi{nullptr, QStringLiteral("DClassi"), &classi};
    DataSource dArticoli{nullptr, QStringLiteral("DArticoli"), &articoli};

    void SetUp() override
    {
        dbtest::makeDatabase(path, "CREATE TABLE classi (idx INTEGER PRIMARY KEY, cod VARCHAR);"
                                   "CREATE TABLE articoli (idx INTEGER PRIMARY KEY, classe VARCHAR, cod VARCHAR);"
                                   "CREATE TABLE misure (idx INTEGER PRIMARY KEY, articolo VARCHAR, quant DOUBLE);"
                                   "INSERT INTO classi VALUES (1, 'C1'), (2, 'C2');"
                                   "INSERT INTO articoli VALUES (1, 'C1', 'A1'), (2, 'C1', 'A2'), (3, 'C2', 'B1');"
                                   "INSERT INTO misure VALUES (1, 'A1', 1), (2, 'A1', 2), (3, 'A2', 5), (4, 'B1', 7);");
        // The links are set before opening, and the tables open top-down so each detail opens with
        // its master already open. classi on C1 gives articoli A1 and A2, and A1 gives misure rows
        // 1 and 2.
        conn.setDatabase(path);
        articoli.setMasterLink(&dClassi, "cod", "classe");
        misure.setMasterLink(&dArticoli, "cod", "articolo");
        classi.open();
        articoli.open();
        misure.open();
    }

    QString cod(Table& t) { return t.fieldByName("cod").asString(); }
    std::string quant(int idx)
    {
        return dbtest::scalar(path, "SELECT quant FROM misure WHERE idx = " + std::to_string(idx));
    }
};

// A named action on the master table; the name labels the failure trace.
struct MasterOperation {
    const char* name;
    std::function<void(Table&)> run;
};

// Each action changes the row the master shows or removes it: moving, rereading, closing,
// deleting, or posting a new cod. Each one should make the details follow.
const MasterOperation kMasterOperations[] = {
    {"next", [](Table& t) { t.next(); }},
    {"last", [](Table& t) { t.last(); }},
    {"locate", [](Table& t) { t.locate("cod", Value("C2")); }},
    {"refresh", [](Table& t) { t.refresh(); }},
    {"close", [](Table& t) { t.close(); }},
    {"delete", [](Table& t) { t.deleteRecord(); }},
    {"post", [](Table& t) {
         // C9 matches no articoli row.
         t.edit();
         t.fieldByName("cod").setAsString("C9");
         t.post();
     }},
};

} // namespace

// Before any of these actions takes effect, the details post their pending edits, lowest level
// first. This happens while classi still shows C1 and articoli A1, as the beforePost hooks record.
TEST_F(TwoLevelLink, DetailsPostTheirPendingEditsWhileTheirMastersStillShowTheirRows)
{
    for (const MasterOperation& op : kMasterOperations) {
        SCOPED_TRACE(op.name);
        // The close action leaves classi closed for the next pass.
        if (!classi.active())
            classi.open();
        classi.first();
        ASSERT_EQ(cod(articoli), "A1");
        QStringList seen;
        misure.beforePost = [&](Dataset&) { seen << "misure:" + cod(classi) + "/" + cod(articoli); };
        articoli.beforePost = [&](Dataset&) { seen << "articoli:" + cod(classi); };
        articoli.edit();
        // Setting the same code still leaves an edit pending to post.
        articoli.fieldByName("cod").setAsString("A1"); // a pending edit on each level
        misure.edit();
        misure.fieldByName("quant").setAsFloat(1.5);
        op.run(classi);
        EXPECT_EQ(seen, (QStringList{"misure:C1/A1", "articoli:C1"}));
        EXPECT_EQ(quant(1), "1.5");
        EXPECT_FALSE(misure.editing());
        EXPECT_FALSE(articoli.editing());
        // Back to the rows as they were for the next operation.
        misure.beforePost = nullptr;
        articoli.beforePost = nullptr;
        // Restores the price and the two classi rows that the delete and post actions changed. The
        // rows are then reread so the next action starts from C1, A1 and misure row 1.
        dbtest::execRaw(path, "UPDATE misure SET quant = 1 WHERE idx = 1; DELETE FROM classi;"
                              "INSERT INTO classi VALUES (1, 'C1'), (2, 'C2');");
        if (classi.active())
            classi.refresh();
        misure.refresh();
    }
}

// When a detail's post fails, the action does not happen. classi stays open on C1 with both rows
// in the file, and articoli stays on A1. misure stays in Edit with 1.5 while the file holds 3.
TEST_F(TwoLevelLink, AFailedDetailPostKeepsTheMastersWhereTheyWereAndReachesTheCaller)
{
    misure.whereMode = WhereMode::All;
    for (const MasterOperation& op : kMasterOperations) {
        SCOPED_TRACE(op.name);
        ASSERT_EQ(cod(classi), "C1");
        misure.edit();
        misure.fieldByName("quant").setAsFloat(1.5);
        // Someone else changed the row meanwhile: the "where all" post fails.
        dbtest::execRaw(path, "UPDATE misure SET quant = 3 WHERE idx = 1;");
        EXPECT_THROW(op.run(classi), DatabaseError);
        EXPECT_TRUE(classi.active());
        EXPECT_EQ(classi.recordCount(), 2);
        EXPECT_EQ(cod(classi), "C1");
        EXPECT_EQ(dbtest::scalar(path, "SELECT group_concat(cod) FROM classi"), "C1,C2");
        EXPECT_EQ(cod(articoli), "A1");
        EXPECT_EQ(misure.state(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(misure.fieldByName("quant").asFloat(), 1.5);
        EXPECT_EQ(quant(1), "3.0");
        // The post action may have put classi into Edit before the failure, so it is cancelled to
        // start the next pass in Browse.
        if (classi.editing())
            classi.cancel();
        misure.cancel();
        dbtest::execRaw(path, "UPDATE misure SET quant = 1 WHERE idx = 1;");
        misure.refresh();
    }
    // With the edit given up the master moves again.
    classi.next();
    // With misure's edit cancelled nothing blocks the move, so C2's item B1 appears.
    EXPECT_EQ(cod(articoli), "B1");
}

namespace {

// A control as the dataset layer sees it: a link that logs what it hears.
struct Spy : DataLink {
    // A DataLink that appends its name and each notification to a shared log. log_ is a reference,
    // so the log must outlive the spy. The destructor detaches from the source so no source keeps
    // a destroyed link.
    Spy(QStringList& log, const QString& name, DataSource& ds) : log_(log), name_(name) { setDataSource(&ds); }
    ~Spy() override { setDataSource(nullptr); }
    void activeChanged() override { log_ << name_ + ":active"; }
    void dataSetChanged() override { log_ << name_ + ":data"; }
    void recordChanged(Field*) override { log_ << name_ + ":record"; }
    void stateChanged() override { log_ << name_ + ":state"; }

private:
    QStringList& log_;
    QString name_;
};

} // namespace

TEST_F(TwoLevelLink, HeldControlsMissEveryMoveWhileTheDetailsFollowThenCatchUpOnce)
{
    DataSource dMisure{nullptr, QStringLiteral("DMisure"), &misure};
    QStringList log, changes;
    Spy classiSpy(log, "classi", dClassi), articoliSpy(log, "articoli", dArticoli), misureSpy(log, "misure", dMisure);
    dArticoli.onDataChange = [&](DataSource&, Field*) { changes << cod(articoli); };
    log.clear();
    {
        // Holding classi holds its details through the links. Inside the hold the datasets move
        // and the details follow (B1 with quant 7, then A2 with 5), but no spy hears anything.
        // dArticoli's onDataChange keeps firing meanwhile: B1, A1, A2, A1. Releasing the inner
        // hold sends nothing while the outer hold remains.
        const ControlsHold hold({&classi});
        EXPECT_TRUE(articoli.controlsHeld()); // through the links, down to the last level
        EXPECT_TRUE(misure.controlsHeld());
        classi.next();
        EXPECT_EQ(cod(articoli), "B1");
        ASSERT_EQ(misure.recordCount(), 1);
        EXPECT_EQ(misure.fieldByName("quant").asFloat(), 7);
        classi.first();
        articoli.next();
        EXPECT_EQ(cod(articoli), "A2");
        EXPECT_EQ(misure.fieldByName("quant").asFloat(), 5);
        {
            const ControlsHold inner({&articoli});
            articoli.first();
        }
        EXPECT_TRUE(log.isEmpty()) << log.join(",").toStdString();
        EXPECT_EQ(changes, (QStringList{"B1", "A1", "A2", "A1"})); // the data-change events go on
    }
    // On release each control hears exactly once: one state and one data change each, six entries
    // in all. Afterwards, moves notify as usual.
    EXPECT_FALSE(classi.controlsHeld());
    EXPECT_FALSE(misure.controlsHeld());
    // Each control once, where the datasets were left.
    for (const char* c : {"classi", "articoli", "misure"}) {
        EXPECT_EQ(log.count(QString::fromLatin1(c) + ":state"), 1) << c;
        EXPECT_EQ(log.count(QString::fromLatin1(c) + ":data"), 1) << c;
    }
    EXPECT_EQ(log.size(), 6);
    log.clear();
    classi.next();
    EXPECT_TRUE(log.contains("classi:data") && log.contains("articoli:data") && log.contains("misure:data"));
}

TEST_F(TwoLevelLink, AHeldControlHearsOfAReopeningAsOneAndNothingWhenNothingHappened)
{
    DataSource dMisure{nullptr, QStringLiteral("DMisure"), &misure};
    QStringList log;
    Spy misureSpy(log, "misure", dMisure);
    log.clear();
    {
        // A hold in which nothing happens sends nothing. A close and open inside one hold arrive
        // as a single active notification.
        const ControlsHold hold({&misure});
    }
    EXPECT_TRUE(log.isEmpty());
    {
        const ControlsHold hold({&misure});
        misure.close();
        misure.open();
    }
    EXPECT_EQ(log, QStringList{"misure:active"});
    // Held while disabled: told once, when enabled again.
    log.clear();
    // When held while controls are disabled, releasing the hold sends nothing. enableControls then
    // sends one data change.
    misure.disableControls();
    {
        const ControlsHold hold({&misure});
        misure.next();
    }
    EXPECT_TRUE(log.isEmpty());
    misure.enableControls();
    EXPECT_EQ(log.count("misure:data"), 1);
}
