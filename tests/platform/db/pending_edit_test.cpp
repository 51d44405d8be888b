// A pending edit among other writers of the same rows: a re-reading keeps it over
// the row as now stored, and one edit's columns are posted or cancelled apart from
// another's pending on the same row.

#include "db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

using namespace db;
using dbtest::ItemsDb;
using dbtest::scalar;

namespace {

const char* kPendingRows =
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('B', 'G1', 2.5, 3);"
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('A', 'G1', 10, 1);"
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('C', 'G2', NULL, NULL);";

struct PendingEdits : ::testing::Test {
    ItemsDb db{kPendingRows};
    DataModule module{QStringLiteral("TModule"), QStringLiteral("Module")};
    Connection conn{&module, QStringLiteral("Conn")};
    Table items{&module, QStringLiteral("Items"), &conn, QStringLiteral("items")};

    void SetUp() override
    {
        conn.setDatabase(db.path);
        items.setSort(QStringLiteral("codice"));
    }
    std::string stored(const char* sql) const { return scalar(db.path, sql); }
};

} // namespace

TEST_F(PendingEdits, AReReadingKeepsTheEditOverTheRowAsNowStoredAndItsPostWritesThere)
{
    for (WhereMode where : {WhereMode::KeyOnly, WhereMode::All}) {
        SCOPED_TRACE(int(where));
        dbtest::execRaw(db.path, "UPDATE items SET codice = 'B', qta = 3 WHERE idx = 1; UPDATE items SET prezzo = 10 WHERE idx = 2;");
        items.whereMode = where;
        items.close();
        items.open();
        ASSERT_TRUE(items.locate(QStringLiteral("codice"), Value("B")));
        items.edit();
        items.fieldByName("codice").setAsString(QStringLiteral("D"));
        // Another writer changes the row in edit and another row.
        dbtest::execRaw(db.path, "UPDATE items SET qta = 7 WHERE idx = 1; UPDATE items SET prezzo = 11 WHERE idx = 2;");
        items.rereadKeepingEdit();
        EXPECT_EQ(items.state(), DatasetState::Edit);
        EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("D"));
        EXPECT_EQ(items.fieldByName("qta").asInteger(), 7);
        EXPECT_EQ(items.currentKey(), 1);
        EXPECT_EQ(stored("SELECT codice FROM items WHERE idx = 1"), "B"); // nothing written by the reading
        items.post();
        EXPECT_EQ(stored("SELECT codice || '/' || qta || '/' || prezzo FROM items WHERE idx = 1"), "D/7/2.5");
        EXPECT_EQ(items.currentKey(), 1); // in its place after A
        EXPECT_EQ(items.recNo(), 3);
        ASSERT_TRUE(items.locate(QStringLiteral("codice"), Value("A")));
        EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 11);
    }
}

TEST_F(PendingEdits, ARowBeingInsertedOrGoneKeepsWhatWasTyped)
{
    items.open();
    items.append();
    items.fieldByName("codice").setAsString(QStringLiteral("N"));
    dbtest::execRaw(db.path, "INSERT INTO items (codice) VALUES ('E');");
    items.rereadKeepingEdit();
    EXPECT_EQ(items.state(), DatasetState::Insert);
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("N"));
    EXPECT_EQ(items.recordCount(), 4);
    items.post();
    EXPECT_EQ(stored("SELECT group_concat(codice) FROM (SELECT codice FROM items ORDER BY idx)"), "B,A,C,E,N");

    ASSERT_TRUE(items.locate(QStringLiteral("codice"), Value("A")));
    items.edit();
    items.fieldByName("prezzo").setAsFloat(12);
    dbtest::execRaw(db.path, "DELETE FROM items WHERE codice = 'A';");
    items.rereadKeepingEdit();
    EXPECT_EQ(items.state(), DatasetState::Edit);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 12);
    EXPECT_THROW(items.post(), DatabaseError); // said, not lost
    EXPECT_EQ(items.state(), DatasetState::Edit);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 12);
    items.cancel();
}

TEST_F(PendingEdits, AtRestAReReadingIsARefresh)
{
    items.open();
    ASSERT_TRUE(items.locate(QStringLiteral("codice"), Value("B")));
    dbtest::execRaw(db.path, "UPDATE items SET qta = 9 WHERE idx = 1;");
    items.rereadKeepingEdit();
    EXPECT_EQ(items.state(), DatasetState::Browse);
    EXPECT_EQ(items.fieldByName("qta").asInteger(), 9);
    EXPECT_EQ(items.currentKey(), 1);
}

TEST_F(PendingEdits, OneEditsColumnsArePostedOrCancelledApartFromAnothersOnTheSameRow)
{
    items.whereMode = WhereMode::All;
    items.open();
    ASSERT_TRUE(items.locate(QStringLiteral("codice"), Value("B")));
    items.edit();
    items.fieldByName("gruppo").setAsString(QStringLiteral("G9")); // one page's
    items.fieldByName("prezzo").setAsFloat(4.75);                  // another's
    items.postColumns({QStringLiteral("gruppo"), QStringLiteral("codice")});
    EXPECT_EQ(stored("SELECT gruppo || '/' || prezzo FROM items WHERE idx = 1"), "G9/2.5");
    EXPECT_EQ(items.state(), DatasetState::Edit);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 4.75);
    EXPECT_EQ(items.fieldByName("gruppo").asString(), QStringLiteral("G9"));

    // The first page edits again and cancels: the other's change stays.
    items.fieldByName("gruppo").setAsString(QStringLiteral("G7"));
    items.cancelColumns({QStringLiteral("gruppo"), QStringLiteral("codice")});
    EXPECT_EQ(items.state(), DatasetState::Edit);
    EXPECT_EQ(items.fieldByName("gruppo").asString(), QStringLiteral("G9"));
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 4.75);

    // The other's post, where all: the row as the first post left it.
    items.post();
    EXPECT_EQ(stored("SELECT gruppo || '/' || prezzo FROM items WHERE idx = 1"), "G9/4.75");
    EXPECT_EQ(items.state(), DatasetState::Browse);

    // Alone on the row, they are a post and a cancel.
    items.edit();
    items.fieldByName("gruppo").setAsString(QStringLiteral("G1"));
    items.postColumns({QStringLiteral("gruppo")});
    EXPECT_EQ(items.state(), DatasetState::Browse);
    EXPECT_EQ(stored("SELECT gruppo FROM items WHERE idx = 1"), "G1");
    items.edit();
    items.fieldByName("gruppo").setAsString(QStringLiteral("G5"));
    items.cancelColumns({QStringLiteral("gruppo")});
    EXPECT_EQ(items.state(), DatasetState::Browse);
    EXPECT_EQ(items.fieldByName("gruppo").asString(), QStringLiteral("G1"));
}

// An operation's transaction that fails: what was typed before it began is pending
// again over the row as stored, whatever the operation did with the edit; an edit
// the operation began itself is cancelled.
TEST_F(PendingEdits, ARolledBackTransactionLeavesTheEditTypedBeforeItPendingAndCancelsItsOwn)
{
    enum class Dentro { ScriveUnaColonna, PostaLaModifica, ModificaDaSola };
    for (Dentro caso : {Dentro::ScriveUnaColonna, Dentro::PostaLaModifica, Dentro::ModificaDaSola}) {
        SCOPED_TRACE(int(caso));
        items.close();
        items.open();
        ASSERT_TRUE(items.locate(QStringLiteral("codice"), Value("B")));
        if (caso != Dentro::ModificaDaSola) {
            items.edit();
            items.fieldByName("prezzo").setAsFloat(4.75); // typed on a page, not posted
        }
        try {
            Transaction t(conn, {&items});
            switch (caso) {
            case Dentro::ScriveUnaColonna:
                items.storeValue(QStringLiteral("qta"), Value(99));
                break;
            case Dentro::PostaLaModifica:
                items.post();
                break;
            case Dentro::ModificaDaSola:
                items.edit();
                items.fieldByName("prezzo").setAsFloat(8);
                break;
            }
            conn.exec(QStringLiteral("UPDATE items SET gruppo = 'G8' WHERE idx = 2"));
            throw DatabaseError(QStringLiteral("rifiutata"));
        } catch (const DatabaseError&) {
        }
        EXPECT_EQ(stored("SELECT prezzo || '/' || qta FROM items WHERE idx = 1"), "2.5/3");
        EXPECT_EQ(stored("SELECT gruppo FROM items WHERE idx = 2"), "G1");
        EXPECT_EQ(items.currentKey(), 1);
        EXPECT_EQ(items.fieldByName("qta").asInteger(), 3);
        if (caso == Dentro::ModificaDaSola) {
            EXPECT_EQ(items.state(), DatasetState::Browse);
            EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 2.5);
            continue;
        }
        ASSERT_EQ(items.state(), DatasetState::Edit);
        EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 4.75);
        items.post();
        EXPECT_EQ(stored("SELECT prezzo || '/' || qta FROM items WHERE idx = 1"), "4.75/3");
        dbtest::execRaw(db.path, "UPDATE items SET prezzo = 2.5 WHERE idx = 1;");
    }
}

// An edit set aside while its table is closed and opened again (another writer
// changing the row meanwhile) is taken up over the row as stored, without running
// the field handlers a second time; an insert keeps its buffer.
TEST_F(PendingEdits, AnEditSetAsideOutlivesTheReopeningOfItsTable)
{
    int handled = 0;
    items.setFieldChangeHandler(QStringLiteral("prezzo"), [&](Field&) { ++handled; });
    items.open();
    ASSERT_TRUE(items.locate(QStringLiteral("codice"), Value("A")));
    items.edit();
    items.fieldByName("prezzo").setAsFloat(12.5);
    ASSERT_EQ(handled, 1);
    std::optional<PendingEdit> e = items.setAsideEdit();
    ASSERT_TRUE(e);
    EXPECT_EQ(items.state(), DatasetState::Browse);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 10);
    items.close();
    dbtest::execRaw(db.path, "UPDATE items SET qta = 6 WHERE idx = 2;");
    items.open();
    items.takeUpEdit(*e);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(items.state(), DatasetState::Edit);
    EXPECT_EQ(items.currentKey(), 2);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 12.5);
    EXPECT_EQ(items.fieldByName("qta").asInteger(), 6);
    EXPECT_THROW(items.takeUpEdit(*e), DatabaseError); // one edit at a time
    items.post();
    EXPECT_EQ(stored("SELECT prezzo || '/' || qta FROM items WHERE idx = 2"), "12.5/6");

    items.append();
    items.fieldByName("codice").setAsString(QStringLiteral("Z"));
    e = items.setAsideEdit();
    ASSERT_TRUE(e);
    items.close();
    items.open();
    items.takeUpEdit(*e);
    EXPECT_EQ(items.state(), DatasetState::Insert);
    EXPECT_EQ(items.fieldByName("codice").asString(), QStringLiteral("Z"));
    items.post();
    EXPECT_EQ(stored("SELECT count(*) FROM items WHERE codice = 'Z'"), "1");
}
