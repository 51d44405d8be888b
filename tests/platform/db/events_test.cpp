// Data sources, dataset events, free queries and the in-memory table.

#include "db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/mem_table.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

using namespace db;
using dbtest::ItemsDb;
using dbtest::scalar;

namespace {

// Three rows, two of them in G1; the query tests filter, delete and update these.
const char* kRows = "INSERT INTO items (codice, gruppo, qta) VALUES ('A', 'G1', 1), ('B', 'G1', 2), ('C', 'G2', 3);";

// Two data sources on one table both log data changes. Only s1 logs state changes, so each state
// appears once in the log.
struct Events : ::testing::Test {
    ItemsDb db{kRows};
    Connection conn{nullptr, QStringLiteral("Conn")};
    Table items{nullptr, QStringLiteral("Items"), &conn, QStringLiteral("items")};
    DataSource s1{nullptr, QStringLiteral("S1"), &items};
    DataSource s2{nullptr, QStringLiteral("S2"), &items};
    QStringList log;

    void SetUp() override
    {
        conn.setDatabase(db.path);
        // A null field means the whole row changed; otherwise the changed field's name is logged.
        s1.onDataChange = [this](DataSource&, Field* f) { log << (f ? "s1:" + f->fieldName() : QStringLiteral("s1:row")); };
        s2.onDataChange = [this](DataSource&, Field* f) { log << (f ? "s2:" + f->fieldName() : QStringLiteral("s2:row")); };
        s1.onStateChange = [this](DataSource& ds) { log << QStringLiteral("state:") + stateName(ds.dataSet()->state()); };
    }
};

} // namespace

TEST_F(Events, DataChangeOnOpenScrollAndFieldChangesMadeByCodeOnEverySource)
{
    items.open();
    // Opening may log more than one row change, so only their presence is checked.
    EXPECT_TRUE(log.contains("s1:row") && log.contains("s2:row")) << log.join(",").toStdString();
    log.clear();
    items.next();
    // A scroll gives exactly one row change per source.
    EXPECT_EQ(log, QStringList({"s1:row", "s2:row"}));
    log.clear();
    items.edit();
    // A field set by code is reported to every source with the field's name.
    items.fieldByName("codice").setAsString("X");
    EXPECT_TRUE(log.contains("state:edit"));
    EXPECT_TRUE(log.contains("s1:codice") && log.contains("s2:codice")) << log.join(",").toStdString();
    log.clear();
    items.post();
    EXPECT_TRUE(log.contains("state:browse"));
    EXPECT_TRUE(log.contains("s1:row"));
}

TEST_F(Events, DisabledControlsHearNothingUntilEnabledThenOneChange)
{
    items.open();
    log.clear();
    // From here every scroll, edit and post is held back from the sources.
    items.disableControls();
    items.next();
    items.next();
    items.edit();
    items.fieldByName("codice").setAsString("X");
    items.post();
    EXPECT_TRUE(log.isEmpty());
    items.enableControls();
    // Enabling sends s1 a single row change in place of all the held ones.
    EXPECT_EQ(log.count("s1:row"), 1);
}

TEST_F(Events, AutoEditAndTheDatasetEventsInOrder)
{
    QStringList ev;
    items.beforePost = [&](Dataset&) { ev << "beforePost"; };
    items.afterPost = [&](Dataset&) { ev << "afterPost"; };
    items.afterScroll = [&](Dataset&) { ev << "afterScroll"; };
    items.beforeDelete = [&](Dataset&) { ev << "beforeDelete"; };
    items.onNewRecord = [&](Dataset& d) {
        ev << "newRecord";
        d.fieldByName("qta").setAsInteger(9);
    };
    items.afterOpen = [&](Dataset&) { ev << "afterOpen"; };
    items.open();
    // With autoEdit on, asking the source to edit puts the table in Edit and returns true.
    EXPECT_TRUE(s1.edit());
    EXPECT_EQ(items.state(), DatasetState::Edit);
    items.cancel();
    s1.autoEdit = false;
    // With autoEdit off, the source refuses to edit.
    EXPECT_FALSE(s1.edit());
    items.append();
    // onNewRecord runs inside append, so the new row already has its default qta.
    EXPECT_EQ(items.fieldByName("qta").asInteger(), 9);
    items.post();
    items.next();
    items.deleteRecord();
    EXPECT_EQ(ev, QStringList({"afterOpen", "newRecord", "beforePost", "afterPost", "beforeDelete"}));

    // A before-post handler that throws leaves the row in edit.
    items.beforePost = [](Dataset&) { throw qx::Abort(); };
    items.edit();
    items.fieldByName("codice").setAsString("Q");
    // The exception from beforePost reaches the caller, and the row stays unposted in Edit.
    EXPECT_THROW(items.post(), qx::Abort);
    EXPECT_EQ(items.state(), DatasetState::Edit);
}

TEST_F(Events, FieldChangeHandlerSurvivesReopening)
{
    int calls = 0;
    // The handler is kept by field name, so it still fires after close and a second open.
    items.setFieldChangeHandler("qta", [&](Field& f) { calls += int(f.asInteger()); });
    items.open();
    items.close();
    items.open();
    items.edit();
    items.fieldByName("qta").setAsInteger(5);
    EXPECT_EQ(calls, 5);
    items.cancel();
}

TEST_F(Events, ControlsHandOverPendingTextBeforeAPost)
{
    struct Control : DataLink {
        // updateData is called before the post writes, so the text the control holds lands in the
        // row.
        void updateData() override { dataset()->fieldByName("codice").setAsString("typed"); }
    } control;
    control.setDataSource(&s1);
    items.open();
    items.edit();
    items.post();
    EXPECT_EQ(scalar(db.path, "SELECT codice FROM items WHERE idx=1"), "typed");
}

TEST(Query, SelectOpensRowsAndAStatementWithoutRowsRunsWhenOpened)
{
    ItemsDb db(kRows);
    Connection c(nullptr, QStringLiteral("C"));
    c.setDatabase(db.path);
    Query q(nullptr, QStringLiteral("Q"), &c);
    q.setSql("SELECT codice, qta*2 AS doppio, 2.5*1.00 AS r FROM items WHERE qta >= :min ORDER BY codice");
    // ':min' binds to this named parameter; with 2, rows B and C pass.
    q.setParam("min", Value(2));
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("doppio").asInteger(), 4);
    // qta*2 on an integer column comes back as an Integer field.
    EXPECT_EQ(q.fieldByName("doppio").dataType(), FieldType::Integer);
    EXPECT_DOUBLE_EQ(q.fieldByName("r").asFloat(), 2.5);
    // A query's rows cannot be edited.
    EXPECT_THROW(q.edit(), DatabaseError);

    q.close();
    q.setSql("DELETE FROM items WHERE codice='A';");
    // A statement that returns no rows runs when opened and leaves an active, empty query.
    q.open();
    EXPECT_TRUE(q.active());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(scalar(db.path, "SELECT count(*) FROM items"), "2");

    q.setSql("UPDATE items SET qta = qta + 1; UPDATE items SET gruppo = 'X' WHERE codice = 'C';");
    q.execSql();
    // rowsAffected adds up over the statements. After the delete two rows remain: the first UPDATE
    // changes both and the second changes one more, giving 3.
    EXPECT_EQ(q.rowsAffected(), 3);
    // C's qta went from 3 to 4 and its group became X.
    EXPECT_EQ(scalar(db.path, "SELECT gruppo || qta FROM items WHERE codice='C'"), "X4");

    q.setSql("SELECT * FROM nope");
    EXPECT_THROW(q.open(), DatabaseError);
    // A failed open leaves the query inactive.
    EXPECT_FALSE(q.active());
}

TEST(Query, AttachTakesItsPathAsAParameterEvenWithAnApostrophe)
{
    ItemsDb a(kRows);
    QTemporaryDir dir;
    // The apostrophe in the file name would end a quoted SQL string, but bound as a parameter it
    // is passed as part of the value.
    QString other = dir.filePath(QStringLiteral("l'archivio.sdb"));
    dbtest::makeDatabase(other, "CREATE TABLE items (idx INTEGER PRIMARY KEY, codice VARCHAR); INSERT INTO items VALUES (7, 'Z');");
    Connection c(nullptr, QStringLiteral("C"));
    c.setDatabase(a.path);
    Query q(nullptr, QStringLiteral("Q"), &c);
    q.setSql("ATTACH DATABASE :path AS secondo");
    q.setParam("path", Value(other));
    q.execSql();
    q.setSql("SELECT codice FROM secondo.items");
    q.open();
    EXPECT_EQ(q.fieldByName("codice").asString(), QStringLiteral("Z"));
    q.close();
    c.exec("DETACH DATABASE secondo");
}

TEST(MemTable, RunTimeColumnsAndRowsInMemory)
{
    MemTable m(nullptr, QStringLiteral("MemTotarti"));
    // Columns are declared before open; adding one while the table is open throws, as checked
    // below.
    m.addColumn("annotazion", FieldType::Memo);
    m.addColumn("n", FieldType::Integer);
    m.open();
    // Rows go in with n equal to 3, 2, 1, so sorting has something to reorder.
    for (int i = 3; i >= 1; --i) {
        m.append();
        m.fieldByName("n").setAsInteger(i);
        m.fieldByName("annotazion").setAsString(QStringLiteral("riga %1").arg(i));
        m.post();
    }
    // Sorting by n ascending puts 'riga 1' first.
    m.setSort("n");
    EXPECT_EQ(m.recordCount(), 3);
    m.first();
    EXPECT_EQ(m.fieldByName("annotazion").asString(), QStringLiteral("riga 1"));
    m.deleteRecord();
    // After that row is deleted and the table refreshed, two rows remain.
    m.refresh();
    EXPECT_EQ(m.recordCount(), 2);
    EXPECT_THROW(m.addColumn("x", FieldType::String), DatabaseError);
    m.close();
    // emptyTable is called while the table is closed, and the next open finds no rows.
    m.emptyTable();
    m.open();
    EXPECT_TRUE(m.isEmpty());
}

TEST(DataModule, ComponentsKeepCreationOrderAndResolveWithoutCase)
{
    // The class name comes first and the instance name second; resolve goes by the instance name.
    DataModule m(QStringLiteral("TDataProgetto"), QStringLiteral("DataProgetto"));
    Connection c(&m, QStringLiteral("ZConproge"));
    Table t(&m, QStringLiteral("Totarti"), &c, QStringLiteral("TOTARTICOLI"));
    DataSource d(&m, QStringLiteral("DTotarti"), &t);
    ASSERT_EQ(m.components().size(), 3u);
    EXPECT_EQ(m.components()[1], &t);
    // A name resolves as module.component with letter case ignored; an unknown module gives
    // nullptr.
    EXPECT_EQ(DataModule::resolve("Dataprogetto.dtotarti"), &d);
    EXPECT_EQ(DataModule::resolve("Nope.DTotarti"), nullptr);
}
