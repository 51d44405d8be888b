// Reading with SQL through the layer: rows and one value with bound values, and
// every failure (a bad statement, a busy file, a damaged one) an error, never
// "no rows".

#include "db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test gets a fresh items database with three rows (two in G1, one in G2 with a NULL prezzo)
// and a connection that is only pointed at that file, not yet connected.
struct SqlQuery : ::testing::Test {
    // The doubled quote in the third row's note is SQL for a single quote, so the stored note is
    // Muratura 'a vista', which the bound value later matches as it stands.
    dbtest::ItemsDb db{"INSERT INTO items (codice, gruppo, prezzo, qta, note) VALUES "
                       "('E.01.020.0010.a.01', 'G1', 12.4, 180, 'Scavo di sbancamento'),"
                       "('E.03.040.0020.b.02', 'G1', 139.32, 20, NULL),"
                       "('E.05.010.0030.c.03', 'G2', NULL, 3, 'Muratura ''a vista''');"};
    db::Connection conn{nullptr, QStringLiteral("Conn")};

    void SetUp() override { conn.setDatabase(db.path); }

    // Gives every row as one string of its columns joined by '|', with NULL written as <null>, so
    // a whole result compares as a list; any error from queryRows reaches the caller unchanged.
    QStringList rows(const QString& sql, const std::vector<db::Value>& params)
    {
        QStringList out;
        db::queryRows(conn, sql, params, [&](const db::ResultRow& r) {
            QStringList cols;
            for (int c = 0; c < r.columnCount(); ++c)
                cols << (r.isNull(c) ? QStringLiteral("<null>") : r.text(c));
            out << cols.join(QLatin1Char('|'));
        });
        return out;
    }
};

TEST_F(SqlQuery, RowsAndValuesComeWithTheBoundValues)
{
    // Connects on its own, as opening a dataset does.
    EXPECT_EQ(rows("SELECT codice, prezzo, note FROM items WHERE gruppo = ? AND qta >= ? ORDER BY idx",
                   {db::Value(QStringLiteral("G1")), db::Value(20)}),
              (QStringList{"E.01.020.0010.a.01|12.4|Scavo di sbancamento", "E.03.040.0020.b.02|139.32|<null>"}));
    EXPECT_TRUE(conn.connected());
    // A quote in a value is a value, not SQL.
    EXPECT_EQ(db::queryValue(conn, "SELECT codice FROM items WHERE note = ?", {db::Value("Muratura 'a vista'")}).toText(),
              "E.05.010.0030.c.03");
    // TOTAL skips the third row, whose prezzo is NULL, so the sum covers the two G1 rows: 12.4*180
    // + 139.32*20 = 2232 + 2786.4 = 5018.4.
    EXPECT_DOUBLE_EQ(db::queryValue(conn, "SELECT TOTAL(prezzo * qta) FROM items").toDouble(), 12.4 * 180 + 139.32 * 20);
    db::queryRows(conn, "SELECT prezzo, qta, note FROM items WHERE idx = ?", {db::Value(3)}, [](const db::ResultRow& r) {
        EXPECT_TRUE(r.isNull(0));
        // A NULL read as a real comes back as 0.0, so only isNull tells it apart from a stored
        // zero.
        EXPECT_EQ(r.real(0), 0.0);
        EXPECT_EQ(r.integer(1), 3);
        EXPECT_EQ(r.value(2).toText(), "Muratura 'a vista'");
    });
}

TEST_F(SqlQuery, NoRowIsNoRowAndNothingElse)
{
    EXPECT_TRUE(db::queryValue(conn, "SELECT codice FROM items WHERE gruppo = ?", {db::Value("G9")}).isNull());
    EXPECT_TRUE(rows("SELECT codice FROM items WHERE gruppo = ?", {db::Value("G9")}).isEmpty());
    // COUNT(*) still yields one row, with 0 rather than NULL, when no row matches.
    EXPECT_EQ(db::queryValue(conn, "SELECT COUNT(*) FROM items WHERE gruppo = ?", {db::Value("G9")}).toInt(), 0);
}

TEST_F(SqlQuery, ABadStatementOrWrongValuesThrowNamingTheStatement)
{
    // Each case pairs a failing statement with text its error must contain; the last binds one
    // value to two placeholders.
    const struct {
        const char* sql;
        std::vector<db::Value> params;
        const char* says;
    } casi[] = {{"SELECT codice FROM manca WHERE gruppo = ?", {db::Value("G1")}, "no such table: manca"},
                {"SELECT codic FROM items", {}, "no such column: codic"},
                {"SELEC codice FROM items", {}, "syntax error"},
                {"SELECT codice FROM items WHERE gruppo = ? AND qta = ?", {db::Value("G1")}, "1 valori per 2 parametri"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sql);
        try {
            db::queryValue(conn, QString::fromLatin1(c.sql), c.params);
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.says))) << e.message().toStdString();
            // The message must also carry the statement itself, so a failure can be traced to its
            // SQL.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.sql))) << e.message().toStdString();
        }
        // The row-by-row path must fail the same way as the single value.
        EXPECT_THROW(rows(QString::fromLatin1(c.sql), c.params), db::DatabaseError);
    }
}

TEST_F(SqlQuery, ABusyFileIsAnErrorNotAnEmptyResult)
{
    // Connecting first gives a handle, which the busy timeout is set on.
    conn.connect();
    sqlite3_busy_timeout(conn.handle(), 20); // no waiting in a test
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A second handle holds the file exclusively, and the test expects this connection's reads to
    // report it as locked once the timeout runs out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        db::queryValue(conn, "SELECT COUNT(*) FROM items WHERE gruppo = ?", {db::Value("G1")});
        ADD_FAILURE() << "no error";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("locked")) << e.message().toStdString();
    }
    int called = 0;
    EXPECT_THROW(db::queryRows(conn, "SELECT codice FROM items", {}, [&](const db::ResultRow&) { ++called; }),
                 db::DatabaseError);
    // The handler never ran: the failure comes before any row.
    EXPECT_EQ(called, 0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The file free again, the same statements read as before.
    EXPECT_EQ(db::queryValue(conn, "SELECT COUNT(*) FROM items WHERE gruppo = ?", {db::Value("G1")}).toInt(), 2);
}

TEST_F(SqlQuery, ADamagedFileIsAnError)
{
    // Enough rows for the table to have pages of its own, then those pages overwritten.
    dbtest::execRaw(db.path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                             "INSERT INTO items (codice, note) SELECT 'X' || i, printf('%.200c', '*') FROM n;");
    // The page size is read from the file, so the damage is placed in whole pages.
    const int pagina = std::stoi(dbtest::scalar(db.path, "PRAGMA page_size"));
    QFile f(db.path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The file must reach past the overwritten range.
    ASSERT_GT(f.size(), 8 * pagina);
    // Pages three to eight are overwritten with one repeated byte, and the first two pages, where
    // the file header is, are left alone.
    f.seek(2 * pagina);
    f.write(QByteArray(6 * pagina, '\xA5'));
    f.close();
    EXPECT_THROW(db::queryValue(conn, "SELECT COUNT(*) FROM items WHERE note = ?", {db::Value("*")}), db::DatabaseError);
    EXPECT_THROW(rows("SELECT codice, note FROM items ORDER BY idx", {}), db::DatabaseError);
}

TEST_F(SqlQuery, AQueryInsideTheRowsOfTheSameOneAndAnInterruptedOne)
{
    const QString sql = QStringLiteral("SELECT codice FROM items WHERE gruppo = ? ORDER BY idx");
    QStringList seen;
    db::queryRows(conn, sql, {db::Value("G1")}, [&](const db::ResultRow& r) {
        // A query on the same statement text runs inside each outer row; each G1 row sees the one
        // G2 row.
        seen << r.text(0) + ":" + QString::number(rows(sql, {db::Value("G2")}).size());
    });
    EXPECT_EQ(seen, (QStringList{"E.01.020.0010.a.01:1", "E.03.040.0020.b.02:1"}));
    // What the handler of a row throws ends the query; the next one starts afresh.
    EXPECT_THROW(db::queryRows(conn, sql, {db::Value("G1")}, [](const db::ResultRow&) { throw qx::Error(QStringLiteral("basta")); }),
                 qx::Error);
    // After the interrupted query, the same statement again reads both G1 rows.
    EXPECT_EQ(rows(sql, {db::Value("G1")}).size(), 2);
}

} // namespace
