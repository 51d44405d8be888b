// Connections and table datasets: the rules every handler of the program relies on.

#include "db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"

#include <QFileInfo>

using namespace db;
using dbtest::ItemsDb;
using dbtest::scalar;

namespace {

// Three rows are inserted without a key, so the table numbers them in insertion order: B gets idx
// 1, A gets idx 2 and C gets idx 3. The tests below address rows by these keys. C has NULL price
// and quantity for the null-reading and where-all cases.
const char* kRows =
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('B', 'G1', 2.5, 3);"
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('A', 'G1', 10, 1);"
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('C', 'G2', NULL, NULL);";

// Each test gets a fresh database and fresh objects. Members are built in declaration order, so
// the file exists before the connection and the table. They are destroyed in reverse order, so the
// table goes before the connection it points to.
struct TableDataset : ::testing::Test {
    ItemsDb db{kRows};
    DataModule module{QStringLiteral("TModule"), QStringLiteral("Module")};
    Connection conn{&module, QStringLiteral("Conn")};
    Table items{&module, QStringLiteral("Items"), &conn, QStringLiteral("items")};

    // Only the path is set here and nothing connects yet. The test of implicit connecting relies
    // on this.
    void SetUp() override { conn.setDatabase(db.path); }

    // Collects codice in view order from the first row until eof. Eof comes only from next() past
    // the last row, so the last row is included. The cursor is left at the end.
    std::vector<std::string> codes()
    {
        std::vector<std::string> out;
        items.first();
        while (!items.eof()) {
            out.push_back(items.fieldByName("codice").asString().toStdString());
            items.next();
        }
        return out;
    }
};

} // namespace

// A connection to a file that does not exist must fail rather than create an empty database. This
// holds both when connecting directly and when a table that opens on the connection connects it.
TEST(Connection, MissingFileIsAnErrorAndNothingIsCreated)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("nope.sdb"));
    Connection c(nullptr, QStringLiteral("C"));
    c.setDatabase(path);
    EXPECT_THROW(c.connect(), DatabaseError);
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(QFileInfo::exists(path));

    Table t(nullptr, QStringLiteral("T"), &c, QStringLiteral("items"));
    EXPECT_THROW(t.open(), DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// An existing file of 4096 filler bytes is not a database. The error must come at connect, not
// later at the first query.
TEST(Connection, NotADatabaseFailsAtConnect)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("junk.sdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Connection c(nullptr, QStringLiteral("C"));
    c.setDatabase(path);
    EXPECT_THROW(c.connect(), DatabaseError);
}

// Two logical connections reach one handle. b names the same file through a path containing "./",
// and the test still expects a single handle.
TEST(Connection, ConnectionsOnOneFileShareOneHandle)
{
    ItemsDb db(kRows);
    Connection a(nullptr, QStringLiteral("A")), b(nullptr, QStringLiteral("B"));
    a.setDatabase(db.path);
    b.setDatabase(QDir(db.dir.path()).filePath(QStringLiteral("./t.sdb")));
    a.connect();
    b.connect();
    EXPECT_EQ(a.handle(), b.handle());
    EXPECT_EQ(Connection::connectionsOnFile(db.path).size(), 2u);
    // Disconnecting one logical connection leaves the shared handle open for the other. The count
    // per file drops from 2 to 1, then to empty.
    a.disconnect();
    EXPECT_TRUE(b.connected());
    EXPECT_EQ(Connection::connectionsOnFile(db.path).size(), 1u);
    b.disconnect();
    EXPECT_TRUE(Connection::connectionsOnFile(db.path).empty());
    // The file is read through a separate connection after both are closed. It must be left in the
    // journal mode "delete".
    EXPECT_EQ(scalar(db.path, "PRAGMA journal_mode"), "delete");
}

// Opening a table connects its connection on demand. recordCount 3 is every row, since no filter
// is set.
TEST_F(TableDataset, OpeningOnADisconnectedConnectionConnects)
{
    EXPECT_FALSE(conn.connected());
    items.open();
    EXPECT_TRUE(conn.connected());
    EXPECT_EQ(items.recordCount(), 3);
}

// other has no owning module and reads another table, yet disconnect still closes it. Closing goes
// by connection, not by owner.
TEST_F(TableDataset, DisconnectClosesEveryDatasetOnIt)
{
    Table other(nullptr, QStringLiteral("OtherOwner"), &conn, QStringLiteral("groups"));
    items.open();
    other.open();
    conn.disconnect();
    EXPECT_FALSE(items.active());
    EXPECT_FALSE(other.active());
}

// Rows come in key order (B, A, C), not by codice. The eight fields begin with the key idx at
// index 0, so codice is at 1. Field names match without regard to case, and an unknown name throws
// instead of returning nothing.
TEST_F(TableDataset, RowsLoadInKeyOrderAndFieldsResolveWithoutCase)
{
    items.open();
    EXPECT_EQ(codes(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(items.fieldCount(), 8);
    EXPECT_EQ(items.fieldByName("CODICE").index(), 1);
    EXPECT_EQ(items.field(0).fieldName(), QStringLiteral("idx"));
    EXPECT_THROW(items.fieldByName("nope"), DatabaseError);
}

// Row C, the last, was inserted with NULL price and quantity and with no note, date or flag.
// isNull stays true while each accessor gives its type's empty value. A missing date reads as a
// fixed base date at midnight, not as an invalid QDateTime.
TEST_F(TableDataset, NullReadsAsEmptyValueOfItsType)
{
    items.open();
    items.last();
    EXPECT_TRUE(items.fieldByName("prezzo").isNull());
    EXPECT_EQ(items.fieldByName("prezzo").asFloat(), 0.0);
    EXPECT_EQ(items.fieldByName("qta").asInteger(), 0);
    EXPECT_EQ(items.fieldByName("note").asString(), QString());
    EXPECT_EQ(items.fieldByName("data").asDateTime(), wallClock(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(items.fieldByName("flag").asBoolean());
}

// recNo counts from 1. last() sets eof at once, and a further next() keeps it with recNo still 3.
// prior() clears eof and moves to 2. prior() on the first row sets bof.
TEST_F(TableDataset, NavigationFlags)
{
    items.open();
    EXPECT_TRUE(items.bof());
    EXPECT_FALSE(items.eof());
    items.last();
    EXPECT_TRUE(items.eof());
    items.next(); // stays set
    EXPECT_TRUE(items.eof());
    EXPECT_EQ(items.recNo(), 3);
    items.prior();
    EXPECT_FALSE(items.eof());
    EXPECT_EQ(items.recNo(), 2);
    items.first();
    items.prior();
    EXPECT_TRUE(items.bof());
}

// Moving away posts a pending edit. On the last row next() cannot move, yet it still writes C2 and
// returns the state to Browse.
TEST_F(TableDataset, EveryMovePostsAPendingEditAlsoNextOnTheLastRow)
{
    items.open();
    items.edit();
    items.fieldByName("codice").setAsString("B2");
    items.next();
    EXPECT_EQ(scalar(db.path, "SELECT codice FROM items WHERE idx=1"), "B2");
    items.last();
    items.edit();
    items.fieldByName("codice").setAsString("C2");
    items.next();
    EXPECT_TRUE(items.eof());
    EXPECT_EQ(items.state(), DatasetState::Browse);
    EXPECT_EQ(scalar(db.path, "SELECT codice FROM items WHERE idx=3"), "C2");
}

// The filter matches no row, so there is nothing to edit. edit() switches to Insert instead of
// failing, and cancel() drops that empty new row.
TEST_F(TableDataset, EditOnAnEmptyViewAppends)
{
    items.setFilter("codice='none'");
    items.setFiltered(true);
    items.open();
    ASSERT_TRUE(items.isEmpty());
    items.edit();
    EXPECT_EQ(items.state(), DatasetState::Insert);
    items.cancel();
}

// Only keys 1 and 2 remain, so a key computed from the view would be 3. The test requires idx 4,
// the key the database assigned, read back after post. "3,75" is typed with the program's decimal
// comma and stored as 3.75. qta, never set, stays NULL instead of becoming 0.
TEST_F(TableDataset, InsertNeverWritesTheKeyAndReadsItBack)
{
    dbtest::execRaw(db.path, "DELETE FROM items WHERE idx=3;"); // the next key is still 4
    items.open();
    items.append();
    items.fieldByName("codice").setAsString("N");
    items.fieldByName("prezzo").setAsString("3,75");
    items.post();
    EXPECT_EQ(items.fieldByName("idx").asInteger(), 4);
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("N"));
    EXPECT_EQ(scalar(db.path, "SELECT prezzo FROM items WHERE idx=4"), "3.75");
    EXPECT_EQ(scalar(db.path, "SELECT typeof(qta) FROM items WHERE idx=4"), "null");
}

// In the default mode only the changed column codice is written, so the price of 99 set from
// outside survives the post.
TEST_F(TableDataset, UpdateWritesOnlyChangedColumnsUnlessUpdateAll)
{
    items.open();
    // Someone else changes prezzo meanwhile; our update of codice must not undo it.
    dbtest::execRaw(db.path, "UPDATE items SET prezzo=99 WHERE idx=1;");
    items.edit();
    items.fieldByName("codice").setAsString("X");
    items.post();
    EXPECT_EQ(scalar(db.path, "SELECT prezzo FROM items WHERE idx=1"), "99.0");

    // With UpdateMode::All every buffer column is written. The buffer still holds the price read
    // at open, so 2.5 overwrites 99 and the row reads "2.5/Y".
    items.updateMode = UpdateMode::All;
    items.edit();
    items.fieldByName("codice").setAsString("Y");
    items.post();
    EXPECT_EQ(scalar(db.path, "SELECT prezzo || '/' || codice FROM items WHERE idx=1"), "2.5/Y");
}

// WhereMode::All makes the update find its row by all its old values. qta was changed to 7 from
// outside, so no row matches and post throws. The dataset stays in Edit with X still in the
// buffer.
TEST_F(TableDataset, WhereAllRefusesARowChangedMeanwhile)
{
    items.whereMode = WhereMode::All;
    items.open();
    dbtest::execRaw(db.path, "UPDATE items SET qta=7 WHERE idx=1;");
    items.edit();
    items.fieldByName("codice").setAsString("X");
    EXPECT_THROW(items.post(), DatabaseError);
    EXPECT_EQ(items.state(), DatasetState::Edit); // nothing lost: the edit is still there
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("X"));
    items.cancel();
    // refresh() rereads the row, so its old values now include qta 7 and the same edit posts.
    items.refresh();
    items.edit();
    items.fieldByName("codice").setAsString("X");
    EXPECT_NO_THROW(items.post()); // NULLs among the old values match too
    // Row C has NULL price and quantity. Its post succeeding shows that NULL old values count as
    // matching.
    items.last();
    items.edit();
    items.fieldByName("codice").setAsString("Z");
    EXPECT_NO_THROW(items.post());
}

// Row 1 vanished from outside. An update or delete that touches zero rows throws rather than
// passing silently, and the row stays in the view, so recordCount remains 3.
TEST_F(TableDataset, AnUpdateOrDeleteThatTouchesNoRowIsAnError)
{
    items.open();
    dbtest::execRaw(db.path, "DELETE FROM items WHERE idx=1;");
    items.edit();
    items.fieldByName("codice").setAsString("X");
    EXPECT_THROW(items.post(), DatabaseError);
    items.cancel();
    EXPECT_THROW(items.deleteRecord(), DatabaseError);
    EXPECT_EQ(items.recordCount(), 3); // the row stays in view: nothing was silently dropped
}

// After a delete the cursor goes to the next row, or to the new last row when there is none.
// Worked example: from B, A, C, deleting A lands on C; deleting C lands on B; one row is left in
// the file.
TEST_F(TableDataset, DeleteLeavesTheCursorOnTheFollowingRow)
{
    items.open();
    items.next();                // A
    items.deleteRecord();
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("C"));
    items.deleteRecord();        // the last: the cursor goes to the new last
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("B"));
    EXPECT_EQ(scalar(db.path, "SELECT count(*) FROM items"), "1");
}

// oldValue() keeps the value the row had when edit() began. cancel() restores that value into the
// buffer and writes nothing.
TEST_F(TableDataset, CancelRestoresTheRowAndOldValueTellsTheStart)
{
    items.open();
    items.edit();
    items.fieldByName("codice").setAsString("Q");
    EXPECT_EQ(items.fieldByName("codice").oldValue().toText(), QStringLiteral("B"));
    items.cancel();
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("B"));
    EXPECT_EQ(scalar(db.path, "SELECT codice FROM items WHERE idx=1"), "B");
}

// Both tables read the same table through one connection but keep their own loaded rows, so other
// still shows B after items posts B9. refresh() rereads other but keeps its current row C. Only
// after that does other's first row show B9.
TEST_F(TableDataset, AnotherDatasetSeesChangesOnlyAfterRefreshWhichKeepsTheRow)
{
    Table other(nullptr, QStringLiteral("Other"), &conn, QStringLiteral("items"));
    items.open();
    other.open();
    other.last(); // C
    items.first();
    items.edit();
    items.fieldByName("codice").setAsString("B9");
    items.post();
    other.first();
    EXPECT_EQ(other.fieldByName("codice").asString(), QStringLiteral("B"));
    other.last();
    other.refresh();
    EXPECT_EQ(other.fieldByName("codice").asString(), QStringLiteral("C"));
    other.first();
    EXPECT_EQ(other.fieldByName("codice").asString(), QStringLiteral("B9"));
}

// A field refuses writes unless its dataset is editing or inserting.
TEST_F(TableDataset, WritingOutsideEditIsAnError)
{
    items.open();
    EXPECT_THROW(items.fieldByName("codice").setAsString("X"), DatabaseError);
}

// Numeric text assigned to a real or an integer column is converted before storing, so typeof
// gives "real" and then "integer". Text that is not a number is refused at assignment, before
// post.
TEST_F(TableDataset, NumericTextBecomesANumberAndBadTextIsRefused)
{
    items.open();
    items.edit();
    items.fieldByName("prezzo").setValue(Value("0"));
    items.fieldByName("qta").setValue(Value("12"));
    items.post();
    EXPECT_EQ(scalar(db.path, "SELECT typeof(prezzo) || typeof(qta) FROM items WHERE idx=1"), "realinteger");
    items.edit();
    EXPECT_THROW(items.fieldByName("qta").setValue(Value("abc")), DatabaseError);
    items.cancel();
}

// A date is written as ISO text without a time part, and a boolean as 1. Text written from outside
// with a time part reads back as that date and time, and 'T' in the flag reads as true.
TEST_F(TableDataset, DatesAndBooleansAreStoredAsIsoTextAndOneZero)
{
    items.open();
    items.edit();
    items.fieldByName("data").setAsDate(QDate(2024, 3, 5));
    items.fieldByName("flag").setAsBoolean(true);
    items.post();
    EXPECT_EQ(scalar(db.path, "SELECT data || '/' || flag FROM items WHERE idx=1"), "2024-03-05/1");
    dbtest::execRaw(db.path, "UPDATE items SET data='2024-03-05 10:30:00', flag='T' WHERE idx=2;");
    items.refresh();
    items.next();
    EXPECT_EQ(items.fieldByName("data").asDateTime(), wallClock(QDate(2024, 3, 5), QTime(10, 30)));
    EXPECT_TRUE(items.fieldByName("flag").asBoolean());
}

// plain has no idx column, so the test's edit and delete of its second row must find it by rowid.
// y's b becomes 5, then one row remains.
TEST_F(TableDataset, ATableWithoutIdxIsKeyedByRowid)
{
    dbtest::execRaw(db.path, "CREATE TABLE plain (a VARCHAR, b INTEGER); INSERT INTO plain VALUES ('x', 1), ('y', 2);");
    Table plain(nullptr, QStringLiteral("P"), &conn, QStringLiteral("plain"));
    plain.open();
    plain.next();
    plain.edit();
    plain.fieldByName("b").setAsInteger(5);
    plain.post();
    EXPECT_EQ(scalar(db.path, "SELECT b FROM plain WHERE a='y'"), "5");
    plain.deleteRecord();
    EXPECT_EQ(scalar(db.path, "SELECT count(*) FROM plain"), "1");
}

// No table of that name exists, so open() throws and leaves the dataset inactive.
TEST_F(TableDataset, AMissingTableIsADatabaseError)
{
    Table t(nullptr, QStringLiteral("T"), &conn, QStringLiteral("Lotti"));
    EXPECT_THROW(t.open(), DatabaseError);
    EXPECT_FALSE(t.active());
}

// One column written at once in every state: at rest, beside pending edits that stay
// pending (a cancel keeps what was written), into the buffer of a new row.
TEST_F(TableDataset, StoreValueWritesOneColumnAndLeavesThePendingEditsPending)
{
    items.open();
    ASSERT_TRUE(items.locate("codice", Value("A")));
    // In Browse, storeValue writes row A's price straight to the file (11.5) without entering
    // Edit.
    items.storeValue("prezzo", Value(11.5));
    EXPECT_EQ(items.state(), DatasetState::Browse);
    EXPECT_EQ(scalar(db.path, "SELECT prezzo FROM items WHERE codice = 'A'"), "11.5");

    // Each pass edits row B, sets qta, then stores a price. The price reaches the file at once
    // while the file's qta stays 3, and prezzo's old value becomes the stored price. So cancel()
    // keeps the stored price and drops only qta. post() under UpdateMode::All writes qta 8 beside
    // the same price.
    for (const bool annulla : {true, false}) {
        SCOPED_TRACE(annulla);
        items.updateMode = UpdateMode::All;
        ASSERT_TRUE(items.locate("codice", Value("B")));
        items.edit();
        items.fieldByName("qta").setAsInteger(annulla ? 9 : 8);
        items.storeValue("prezzo", Value(annulla ? 7.25 : 6.5));
        EXPECT_EQ(items.state(), DatasetState::Edit);
        EXPECT_EQ(items.fieldByName("prezzo").asFloat(), annulla ? 7.25 : 6.5);
        EXPECT_EQ(items.fieldByName("prezzo").oldValue().toDouble(), annulla ? 7.25 : 6.5);
        EXPECT_EQ(scalar(db.path, "SELECT prezzo || '|' || qta FROM items WHERE codice = 'B'"),
                  annulla ? "7.25|3" : "6.5|3");
        if (annulla)
            items.cancel();
        else
            items.post();
        EXPECT_EQ(items.fieldByName("prezzo").asFloat(), annulla ? 7.25 : 6.5);
        EXPECT_EQ(items.fieldByName("qta").asInteger(), annulla ? 3 : 8);
        EXPECT_EQ(scalar(db.path, "SELECT prezzo || '|' || qta FROM items WHERE codice = 'B'"),
                  annulla ? "7.25|3" : "6.5|8");
    }

    // In Insert there is no stored row to write to. storeValue only fills the buffer, and row D is
    // absent (count 0) until post().
    items.append();
    items.fieldByName("codice").setAsString("D");
    items.storeValue("prezzo", Value(1.0));
    EXPECT_EQ(scalar(db.path, "SELECT count(*) FROM items WHERE codice = 'D'"), "0");
    items.post();
    EXPECT_EQ(scalar(db.path, "SELECT prezzo FROM items WHERE codice = 'D'"), "1.0");
}
