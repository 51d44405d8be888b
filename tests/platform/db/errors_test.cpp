// How the failures of SQLite reach the user: an Italian sentence naming the
// archive's file, what could not be done and why, then SQLite's own text; and
// what a connection never given its file says.
#include "db_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"

#include <QFile>

#include <functional>

using namespace db;
using dbtest::ItemsDb;
using dbtest::scalar;

namespace {

// The fixture holds one item row, a module, a connection and a table on it. Each case breaks the
// archive in its own way and inspects the DatabaseError that is thrown.
struct Failure : ::testing::Test {
    ItemsDb db{"INSERT INTO items (codice, gruppo, prezzo) VALUES ('01.A03.001.005', 'G1', 12.5);"};
    DataModule module{QStringLiteral("TModule"), QStringLiteral("Module")};
    Connection conn{&module, QStringLiteral("Conn")};
    Table items{&module, QStringLiteral("Items"), &conn, QStringLiteral("items")};
    sqlite3* other = nullptr; // another program on the same file
    // Only the file is set here; each case reconnects through items.open().
    void SetUp() override { conn.setDatabase(db.path); }
    // sqlite3_close does nothing on a null handle, so tear-down also works when no second handle
    // was opened.
    void TearDown() override { sqlite3_close(other); }

    // The error the call throws, or a failure of the test.
    DatabaseError failure(const std::function<void()>& call)
    {
        try {
            // Exceptions other than DatabaseError are not caught and reach gtest. When nothing
            // throws, an empty error is returned, so the caller's checks still run and fail on its
            // message.
            call();
        } catch (const DatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "no error";
        return DatabaseError(QString());
    }
    // A changed description posted: the write of a page's confirm button.
    void postChange()
    {
        items.edit();
        // The 20000-character note needs more space than the four pages the disk-full case allows.
        items.fieldByName("note").setAsString(QString(20000, QLatin1Char('x')));
        items.post();
    }
};

} // namespace

TEST_F(Failure, EachSqliteFailureIsToldInItalianNamingTheFileThenSqlitesText)
{
    const struct Case {
        const char* what;
        std::function<void(Failure&)> spoil; // on the open connection
        std::function<void(Failure&)> call;
        // The primary SQLite result code expected.
        int code;
        // %1 is replaced by the archive's canonical path.
        QString text;
    } cases[] = {
        {"read-only",
         [](Failure& f) { sqlite3_exec(f.conn.handle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr); },
         [](Failure& f) { f.postChange(); }, SQLITE_READONLY,
         "Impossibile scrivere nell'archivio %1: il file o la sua cartella sono in sola lettura.\r\n"
         "items: attempt to write a readonly database"},
        {"disk full",
         [](Failure& f) {
             sqlite3_exec(f.conn.handle(), "PRAGMA max_page_count = 4", nullptr, nullptr, nullptr);
         },
         [](Failure& f) { f.postChange(); }, SQLITE_FULL,
         "Impossibile scrivere nell'archivio %1: il disco è pieno.\r\nitems: database or disk is full"},
        {"a table missing", nullptr,
         [](Failure& f) {
             Table manca(&f.module, QStringLiteral("Manca"), &f.conn, QStringLiteral("contabilita"));
             manca.open();
         },
         SQLITE_ERROR,
         "Impossibile leggere l'archivio %1: manca una tabella (l'archivio è di un'altra versione o di un altro "
         "tipo).\r\nno such table: contabilita"},
        {"a table missing in a query", nullptr,
         [](Failure& f) { queryValue(f.conn, QStringLiteral("SELECT count(*) FROM riparti")); }, SQLITE_ERROR,
         "Operazione non riuscita sull'archivio %1: manca una tabella (l'archivio è di un'altra versione o di un "
         "altro tipo).\r\nSELECT count(*) FROM riparti: no such table: riparti"},
        {"locked by another program",
         [](Failure& f) {
             sqlite3_busy_timeout(f.conn.handle(), 20); // no waiting in a test
             // A second handle on the same file takes an exclusive lock, so the connection's write
             // gets SQLITE_BUSY after the short timeout.
             sqlite3_open_v2(f.db.path.toUtf8().constData(), &f.other, SQLITE_OPEN_READWRITE, nullptr);
             sqlite3_exec(f.other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         },
         [](Failure& f) { f.postChange(); }, SQLITE_BUSY,
         "Impossibile scrivere nell'archivio %1: l'archivio è bloccato da un altro programma o da un'altra "
         "operazione.\r\nitems: database is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // query_only, max_page_count and the busy timeout live on the connection. Disconnecting
        // drops what the previous case set, and items.open() reconnects.
        conn.disconnect();
        items.open();
        if (c.spoil)
            c.spoil(*this);
        const DatabaseError e = failure([&] { c.call(*this); });
        // The second handle and its lock go away before the file is read back at the end of the
        // case.
        sqlite3_close(other);
        other = nullptr;
        // Drops the edit the failed post left pending.
        items.cancel();
        EXPECT_EQ(e.message(), c.text.arg(Connection::canonicalFile(db.path)));
        // An extended result code keeps the primary code in its low byte, so masking compares
        // primary codes.
        EXPECT_EQ(e.sqliteCode() & 0xff, c.code);
        EXPECT_EQ(e.className(), "EDatabaseError");
        // Nothing was written.
        EXPECT_EQ(scalar(db.path, "SELECT coalesce(note, '') || codice FROM items"), "01.A03.001.005");
    }
}

TEST_F(Failure, AFileThatCannotBeOpenedIsToldTheSameWay)
{
    const QString testo = db.dir.filePath(QStringLiteral("testo.sdb"));
    {
        QFile f(testo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with plain text content, which SQLite finds is not a database.
        f.write(QByteArray("Elenco prezzi 2026\r\n").repeated(300));
    }
    // This file is never created.
    const QString manca = db.dir.filePath(QStringLiteral("manca.sdb"));
    const struct {
        QString file;
        QString text;
    } cases[] = {
        {testo, "Impossibile aprire l'archivio %1: il file è danneggiato o non è un archivio del programma.\r\n"
                "file is not a database: %1"},
        {manca, "Impossibile aprire l'archivio %1: il file non si può aprire.\r\nunable to open database file: %1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // A new connection per case, so the fixture's connection is left alone.
        Connection other(&module, QStringLiteral("Other"));
        other.setDatabase(c.file);
        // Here SQLite's text is followed by the file path as given, and the connection stays
        // closed.
        EXPECT_EQ(failure([&] { other.connect(); }).message(), c.text.arg(c.file));
        EXPECT_FALSE(other.connected());
    }
}

// A connection that was never given its file (no archive active) says what its
// module has it say, from itself and from its closed datasets.
TEST_F(Failure, AConnectionWithoutItsFileSaysWhichArchiveIsMissing)
{
    // setDatabase is never called, so this connection has no file.
    Connection none(&module, QStringLiteral("ZConproge"));
    Table progetto(&module, QStringLiteral("Progetto"), &none, QStringLiteral("progetto"));
    // Until noDatabaseText is set, a closed dataset reports itself and connect names the
    // connection.
    EXPECT_EQ(failure([&] { progetto.edit(); }).message(), "Progetto: dataset non aperto");
    EXPECT_EQ(failure([&] { none.connect(); }).message(), "Database non specificato per la connessione ZConproge");

    // Once set, this text replaces the messages of edit, open, connect and a query on this
    // connection.
    none.noDatabaseText = QStringLiteral("Nessun Progetto attivo.");
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { progetto.edit(); }, [&] { progetto.open(); }, [&] { none.connect(); },
             [&] { queryValue(none, QStringLiteral("SELECT 1")); }})
        EXPECT_EQ(failure(call).message(), "Nessun Progetto attivo.");

    // Once given a file, a closed dataset is only closed.
    none.setDatabase(db.path);
    EXPECT_EQ(failure([&] { progetto.edit(); }).message(), "Progetto: dataset non aperto");
}
