// The generated template databases against the schema registry, read back through
// SQLite itself, and the field definitions the datasets receive from the registry.
#include "data/schema.h"
#include "platform/db/field_defs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using schema::Database;

namespace {

// Pairs a registry database with the name of its template file under QX_TEMPLATE_DIR.
struct Template {
    Database db;
    const char* file;
};

// The three parameters of TemplateTest. superdati.sdb is checked on its own below because it holds
// no tables at all.
const Template kTemplates[] = {
    {Database::Sistema, "sistema.sdb"},
    {Database::Listino, "datigenerali.sdb"},
    {Database::Progetto, "progetto.sdb"},
};

// gtest calls PrintTo for the parameter, so failures show the file name instead of the struct's
// bytes.
void PrintTo(const Template& t, std::ostream* os)
{
    *os << t.file;
}

std::string templatePath(const char* file)
{
    // QX_TEMPLATE_DIR is joined as text, so the templates are read in place. Only AssignsTheRowKey
    // writes, and it writes to a copy.
    return std::string(QX_TEMPLATE_DIR) + "/" + file;
}

// Owns one sqlite3 handle for a test's lifetime. The default read-only flag keeps the templates
// unchanged. rc_ keeps the open result, and callers ASSERT ok() before any query.
class Db {
public:
    explicit Db(const std::string& path, int flags = SQLITE_OPEN_READONLY)
    {
        rc_ = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    }
    // sqlite3_close accepts a null handle, so the destructor runs whether or not the open
    // succeeded.
    ~Db() { sqlite3_close(db_); }
    // Copying is deleted so two objects never close the same handle.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }

    // Rows of a statement, every cell as text ("" for NULL).
    std::vector<std::vector<std::string>> rows(const std::string& sql) const
    {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* st = nullptr;
        // A statement that fails to prepare is reported and gives no rows. st is still null then,
        // so there is nothing to finalize.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                // sqlite3_column_text gives null for SQL NULL, so NULL and an empty string read
                // back the same.
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
        }
        // Stepping that ends in an error is reported, but the rows read before it are still
        // returned.
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return out;
    }

    std::string one(const std::string& sql) const
    {
        auto r = rows(sql);
        // First cell of the first row, or "" when there are no rows. For example, "SELECT count(*)
        // FROM t" on an empty table gives "0".
        return r.empty() || r[0].empty() ? std::string() : r[0][0];
    }

    bool exec(const std::string& sql) const
    {
        char* err = nullptr;
        // sqlite3_exec runs every statement in the text, so one call can take two INSERTs
        // separated by ';'.
        const bool good = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK;
        if (!good)
            ADD_FAILURE() << sql << ": " << (err ? err : "?");
        // err stays null on success, and sqlite3_free of null does nothing.
        sqlite3_free(err);
        return good;
    }

    // The program's own tables, without SQLite's internal ones.
    std::vector<std::string> tableNames() const
    {
        std::vector<std::string> names;
        // In LIKE, '_' matches any character, so it is escaped to drop only names that really
        // begin with "sqlite_". Without the escape, a table named "sqliteXy" would vanish too.
        // Both ORDER BY here and std::sort compare bytes, so "TOTARTICOLI" sorts before lower-case
        // names in both lists.
        for (const auto& r : rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                  "ESCAPE '\\' ORDER BY name"))
            names.push_back(r[0]);
        return names;
    }

private:
    sqlite3* db_ = nullptr;
    // Starts as an error code, and the constructor always overwrites it with the open result.
    int rc_ = SQLITE_ERROR;
};

std::string quoted(const QString& name)
{
    // Double quotes let names with capitals or spaces be used as written in SQL.
    return "\"" + name.toStdString() + "\"";
}

class TemplateTest : public ::testing::TestWithParam<Template> {};

TEST_P(TemplateTest, HoldsExactlyTheRegistryTables)
{
    Db db(templatePath(GetParam().file));
    ASSERT_TRUE(db.ok());
    std::vector<std::string> expected;
    for (const auto& t : schema::tables(GetParam().db))
        expected.push_back(t.name.toStdString());
    // Sorted, the registry names compare to tableNames() as lists, so a missing, extra or
    // duplicated table fails.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(db.tableNames(), expected);
}

TEST_P(TemplateTest, EveryTableMatchesTheRegistryColumnByColumn)
{
    Db db(templatePath(GetParam().file));
    ASSERT_TRUE(db.ok());
    for (const auto& t : schema::tables(GetParam().db)) {
        SCOPED_TRACE(t.name.toStdString());
        // cid, name, type, notnull, dflt_value, pk
        const auto info = db.rows("PRAGMA table_info(" + quoted(t.name) + ")");
        // ASSERT rather than EXPECT, because the loop below indexes t.columns by info's size.
        ASSERT_EQ(info.size(), t.columns.size());
        for (size_t i = 0; i < info.size(); ++i) {
            const auto& c = t.columns[i];
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_EQ(info[i][0], std::to_string(i));
            EXPECT_EQ(info[i][1], c.name.toStdString());
            EXPECT_EQ(info[i][2], schema::declaredType(c).toStdString());
            // A NULL default reads back as "", so this demands no DEFAULT clause.
            EXPECT_EQ(info[i][4], "") << "no defaults";
            // Only column 0 is the primary key. Together with the idx name check below, every
            // table is keyed by its first column, named idx in any case.
            EXPECT_EQ(info[i][5], i == 0 ? "1" : "0") << "the row key comes first";
        }
        EXPECT_TRUE(t.columns[0].name.compare(QLatin1String("idx"), Qt::CaseInsensitive) == 0);
    }
}

TEST_P(TemplateTest, HoldsNoRows)
{
    Db db(templatePath(GetParam().file));
    ASSERT_TRUE(db.ok());
    for (const auto& t : schema::tables(GetParam().db))
        EXPECT_EQ(db.one("SELECT count(*) FROM " + quoted(t.name)), "0") << t.name.toStdString();
    // Keys of a new archive start from 1.
    if (db.one("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'") == "1") {
        EXPECT_EQ(db.one("SELECT count(*) FROM sqlite_sequence"), "0");
    }
}

// Rows appended without a key receive one from the database, in every table.
TEST_P(TemplateTest, AssignsTheRowKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A temporary copy, because the templates themselves are opened read-only.
    const QString copy = dir.filePath(QStringLiteral("copy.sdb"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(templatePath(GetParam().file)), copy));
    // The copy is made owner-writable so it opens read-write even if the template file is
    // read-only.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Db db(copy.toStdString(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db.ok());
    for (const auto& t : schema::tables(GetParam().db)) {
        const std::string name = quoted(t.name);
        // Two rows with every column defaulted. The key column must then hold 1 and 2, which shows
        // the database assigns it, starting from 1 in an empty table.
        ASSERT_TRUE(db.exec("INSERT INTO " + name + " DEFAULT VALUES; INSERT INTO " + name + " DEFAULT VALUES"));
        EXPECT_EQ(db.one("SELECT group_concat(" + quoted(t.columns[0].name) + ", ',') FROM " + name), "1,2")
            << t.name.toStdString();
    }
}

// Names each instance after the file up to its first dot, giving "sistema", "datigenerali" and
// "progetto". The dot would not be accepted in a gtest name.
INSTANTIATE_TEST_SUITE_P(Templates, TemplateTest, ::testing::ValuesIn(kTemplates), [](const auto& info) {
    const std::string file = info.param.file;
    return file.substr(0, file.find('.'));
});

TEST(SuperdatiTemplate, IsAValidEmptyDatabase)
{
    const std::string path = templatePath("superdati.sdb");
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These 16 bytes are SQLite's file header. A zero-length file would also open as an empty
    // database, so this check tells the two apart.
    EXPECT_EQ(f.read(16), QByteArray("SQLite format 3\0", 16)) << "a real database file, not an empty one";
    Db db(path);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
    // No tables, indexes or other objects in the schema.
    EXPECT_EQ(db.one("SELECT count(*) FROM sqlite_master"), "0");
}

TEST(SchemaRegistry, ColumnCounts)
{
    struct Case {
        Database db;
        const char* table;
        size_t columns;
    };
    // Column counts per table, including the wide project tables. findTable is given the names as
    // written here, capitals included.
    const Case cases[] = {
        {Database::Sistema, "listini", 7},       {Database::Sistema, "progetti", 5},
        {Database::Sistema, "utente", 2},        {Database::Sistema, "riparti", 3},
        {Database::Sistema, "prezzielementari", 9}, {Database::Sistema, "gesana", 10},
        {Database::Sistema, "analisi", 12},      {Database::Sistema, "capitcga", 12},
        {Database::Listino, "gruppi", 7},        {Database::Listino, "elenco", 27},
        {Database::Progetto, "progetto", 118},   {Database::Progetto, "lotti", 12},
        {Database::Progetto, "misure", 13},      {Database::Progetto, "articoli", 27},
        {Database::Progetto, "TOTARTICOLI", 22}, {Database::Progetto, "riparti", 4},
        {Database::Progetto, "ripclassi", 8},    {Database::Progetto, "perizia", 119},
        {Database::Progetto, "AGGIORNA", 119},   {Database::Progetto, "articolic", 27},
        {Database::Progetto, "computoc", 13},    {Database::Progetto, "numeri", 12},
        {Database::Progetto, "contabilita", 124}, {Database::Progetto, "cronoprg", 11},
        {Database::Progetto, "sal", 22},         {Database::Progetto, "pagamenti", 4},
        {Database::Progetto, "certipag", 289},
    };
    for (const auto& c : cases) {
        const auto* t = schema::findTable(c.db, QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr) << c.table;
        EXPECT_EQ(t->columns.size(), c.columns) << c.table;
    }
    // 21 project tables, the same number of tables DataProgetto creates.
    EXPECT_EQ(schema::tables(Database::Progetto).size(), 21u);
}

// The dataset layer reads the declared types back from the files; each must stand for
// the registry's type and size.
TEST(SchemaRegistry, DeclaredTypesReadBackAsTheirType)
{
    for (Database d : {Database::Sistema, Database::Listino, Database::Progetto})
        for (const auto& t : schema::tables(d))
            for (const auto& c : t.columns) {
                // Starts at -1 so a conversion that never writes the size fails, unless the
                // registry's size is also -1.
                int size = -1;
                // Round trip: the type text written into the files must convert back to the
                // registry's type and size, because the dataset layer reads the type from the
                // file.
                EXPECT_EQ(db::fieldTypeFromDeclared(schema::declaredType(c), &size), c.type)
                    << t.name.toStdString() << "." << c.name.toStdString();
                EXPECT_EQ(size, c.size) << t.name.toStdString() << "." << c.name.toStdString();
            }
}

TEST(SchemaRegistry, NumberedFamiliesEndWithoutLeadingZeros)
{
    const auto* certipag = schema::findTable(Database::Progetto, QStringLiteral("certipag"));
    ASSERT_NE(certipag, nullptr);
    // Each family is numbered without zero padding. The found and missing names bound it: cpn1 and
    // cpn42 exist, cpn43 does not, and cpn01 does not either. The crop family starts at 1, since
    // crop0 is absent.
    for (const char* name : {"cpn1", "cpn42", "cpd42", "cpi42", "cron10", "cror22", "croi22", "croe22", "crod22",
                             "crop1", "crop22"})
        EXPECT_NE(certipag->find(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"cpn01", "cpn43", "cron23", "crop0"})
        EXPECT_EQ(certipag->find(QString::fromLatin1(name)), nullptr) << name;
}

TEST(FieldDefinitions, AreLookedUpByTableAndColumnWithoutRegardToCase)
{
    // The definitions are installed before any lookup.
    schema::installFieldDefinitions();
    struct Case {
        const char* table;
        const char* column;
        db::FieldType type;
        int size;
        const char* format;
        const char* mask;
    };
    using FT = db::FieldType;
    // Table and column are matched in any case, for example "ELENCO"/"Costo". Size 0 appears for
    // most string columns, with 1200 and 1020 only where a length is declared. The masks and
    // formats are compared as exact text.
    const Case cases[] = {
        {"elenco", "codice", FT::String, 0, "", "!>AA.AAA.AAA.AAA;1;_"},
        {"ELENCO", "Costo", FT::Float, 0, "#,##0.00", ""},
        {"gruppi", "descrizion", FT::String, 1200, "", ""},
        {"prezzielementari", "codice", FT::String, 0, "", "!>AA.AA;1;_"},
        {"prezzielementari", "dataprezzo", FT::DateTime, 0, "dd/mm/yyyy", "!99/99/0099;1;_"},
        {"gesana", "codana", FT::String, 0, "", "!>AA.AAA;1;_"},
        // analisi is in the price list too, without display formats: the system table wins.
        {"analisi", "costo", FT::Float, 0, "#,##0.00", ""},
        {"analisi", "USO_VOLTE", FT::Integer, 0, "", ""},
        {"gesana", "ABILE", FT::String, 0, "", ""},
        // riparti: the project's lots before the system's categories, each with its own columns.
        {"riparti", "riparto", FT::String, 0, "", "!>A;1;_"},
        {"Riparti", "rip", FT::String, 0, "", ""},
        {"misure", "espre1", FT::String, 1020, "", ""},
        {"misurec", "misura", FT::String, 0, "", ""},
        {"misurep", "misura", FT::Memo, 0, "", ""},
        {"misure", "n_mis", FT::Integer, 0, "000", ""},
        {"totarticoli", "ceck", FT::Boolean, 0, "", ""},
        {"progetto", "IVA1", FT::Integer, 0, "00", ""},
        {"contabilita", "IVA1", FT::Integer, 0, "", ""},
        {"contabilita", "RIBASSO", FT::Float, 0, "#,##0.00", ""},
        {"progetto", "RIBASSO", FT::Float, 0, "", ""},
        {"cronoprg", "dataultim", FT::DateTime, 0, "DD/MM/YYYY", ""},
        {"certipag", "cpi8", FT::Float, 0, "#,##0.00", ""},
        {"certipag", "cpi9", FT::Float, 0, "", ""},
        {"certipag", "croi3", FT::Float, 0, "#,##0.00", ""},
        {"certipag", "croi4", FT::Float, 0, "", ""},
        {"certipag", "croe2", FT::Float, 0, "#,##0.00", ""},
        {"certipag", "croe3", FT::Float, 0, "", ""},
        {"certipag", "numsal", FT::Memo, 0, "", ""},
        {"capitcga", "testomemo", FT::Blob, 0, "", ""},
        {"capitcga", "TESTO", FT::Memo, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const auto def = db::lookupFieldDefinition(QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        ASSERT_TRUE(def.has_value());
        EXPECT_EQ(def->type, c.type);
        EXPECT_EQ(def->size, c.size);
        EXPECT_EQ(def->displayFormat.toStdString(), c.format);
        EXPECT_EQ(def->editMask.toStdString(), c.mask);
    }
    // An unknown column, or a table such as ECONOMIE, gives no definition. That holds even for
    // idx, which every registry table has.
    EXPECT_FALSE(db::lookupFieldDefinition(QStringLiteral("progetto"), QStringLiteral("nessuna")).has_value());
    EXPECT_FALSE(db::lookupFieldDefinition(QStringLiteral("ECONOMIE"), QStringLiteral("idx")).has_value());
}

} // namespace
