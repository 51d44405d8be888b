// The one transaction scope: all or nothing, joined scopes, datasets shown as stored after a failure.

#include "db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

using namespace db;
using dbtest::ItemsDb;
using dbtest::scalar;

namespace {

const char* kRows =
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('01.A09.B02.045.a', 'G1', 2.5, 3);"
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('01.A09.B02.046.b', 'G1', 10, 1);"
    "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('02.P77.C11.003.z', 'G2', 4, 2);"
    // Stands for a full disk: any price set to 999 fails.
    "CREATE TRIGGER fail_999 BEFORE UPDATE ON items WHEN NEW.prezzo = 999 "
    "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END;";

struct Scope : ::testing::Test {
    ItemsDb db{kRows};
    DataModule module{QStringLiteral("TModule"), QStringLiteral("Module")};
    Connection conn{&module, QStringLiteral("Conn")};
    Connection other{&module, QStringLiteral("Other")}; // a second logical connection on the same file
    Table items{&module, QStringLiteral("Items"), &conn, QStringLiteral("items")};
    Table groups{&module, QStringLiteral("Groups"), &other, QStringLiteral("groups")};

    void SetUp() override
    {
        conn.setDatabase(db.path);
        other.setDatabase(db.path);
        items.open();
        groups.open();
    }

    void setPrice(int recNo, double price)
    {
        items.setRecNo(recNo);
        items.edit();
        items.fieldByName("prezzo").setAsFloat(price);
        items.post();
    }

    std::string stored(const char* sql) { return scalar(db.path, sql); }
};

} // namespace

TEST_F(Scope, CommitWritesEveryRowAndAnUnconfirmedScopeWritesNone)
{
    {
        Transaction t(conn, {&items});
        setPrice(1, 7);
        setPrice(2, 8);
        t.commit();
    }
    EXPECT_EQ(stored("SELECT group_concat(prezzo) FROM items"), "7.0,8.0,4.0");
    {
        Transaction t(conn, {&items});
        setPrice(1, 70);
        setPrice(3, 40);
    } // left without commit, as an early return does
    EXPECT_EQ(stored("SELECT group_concat(prezzo) FROM items"), "7.0,8.0,4.0");
    items.setRecNo(1);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 7);
}

TEST_F(Scope, AFailureMidwayUndoesTheEarlierRowsAndShowsWhatIsStored)
{
    try {
        Transaction t(conn, {&items, &groups});
        groups.append();
        groups.fieldByName("cod").setAsString("G1");
        groups.post(); // through the other connection on the same file: same transaction
        setPrice(1, 5);
        items.setRecNo(2);
        items.edit();
        items.fieldByName("prezzo").setAsFloat(999);
        items.post(); // fails
        t.commit();
        FAIL() << "the update should have failed";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("disco pieno"));
    }
    EXPECT_EQ(stored("SELECT group_concat(prezzo) FROM items"), "2.5,10.0,4.0");
    EXPECT_EQ(stored("SELECT count(*) FROM groups"), "0");
    // The datasets show the stored rows, nothing pending, the current row kept.
    EXPECT_FALSE(items.editing());
    EXPECT_EQ(items.recNo(), 2);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 10);
    items.setRecNo(1);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 2.5);
    EXPECT_EQ(groups.recordCount(), 0);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(Scope, AJoinedScopeUndoesOnlyItsOwnPartAndTheOuterOneDecides)
{
    {
        Transaction outer(conn, {&items});
        setPrice(1, 6);
        try {
            Transaction inner(other, {&items});
            EXPECT_TRUE(inner.joined());
            setPrice(2, 999);
            inner.commit();
        } catch (const DatabaseError&) {
        }
        {
            Transaction inner(conn);
            setPrice(3, 9);
            inner.commit(); // handed to the outer scope, not yet on disk for others
        }
        outer.commit();
    }
    EXPECT_EQ(stored("SELECT group_concat(prezzo) FROM items"), "6.0,10.0,9.0");

    {
        Transaction outer(conn);
        {
            Transaction inner(conn, {&items});
            setPrice(1, 1);
            inner.commit();
        }
    } // the outer one fails: the inner's dataset is restored as well
    EXPECT_EQ(stored("SELECT prezzo FROM items WHERE idx = 1"), "6.0");
    items.setRecNo(1);
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 6);
}

TEST_F(Scope, AnExplicitRollbackEndsTheScopeAndACommitAfterItIsRefused)
{
    Transaction t(conn, {&items});
    setPrice(1, 3);
    t.rollback();
    EXPECT_FALSE(t.open());
    EXPECT_THROW(t.commit(), DatabaseError);
    EXPECT_EQ(stored("SELECT prezzo FROM items WHERE idx = 1"), "2.5");
    EXPECT_DOUBLE_EQ(items.fieldByName("prezzo").asFloat(), 2.5);
}
