// Look-ups by key (gotoKey) and exact locates, repeated as the loops over a
// table repeat them, while the rows and the view change between them: each
// finds the row the view holds at that moment, the first of equal values.

#include "db_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/table.h"

#include <functional>
#include <string>

using namespace db;
using dbtest::ItemsDb;

namespace {

std::string righe()
{
    std::string sql;
    // Codes of 16-20 characters; two rows share each code of group G2.
    for (int i = 1; i <= 40; ++i) {
        const std::string gruppo = i % 4 == 0 ? "G2" : "G1";
        const std::string codice =
            gruppo == "G2" ? "01.A04.B12.0" + std::to_string(10 + i / 4 % 5) + ".a" : "PR.E.07.A1" + std::to_string(100 + i) + ".b";
        sql += "INSERT INTO items (codice, gruppo, prezzo, qta) VALUES ('" + codice + "', '" + gruppo + "', " +
               std::to_string(i) + ", " + std::to_string(i % 5) + ");";
    }
    return sql;
}

struct Lookup : ::testing::Test {
    ItemsDb db{righe()};
    Connection conn{nullptr, QStringLiteral("Conn")};
    Table items{nullptr, QStringLiteral("Items"), &conn, QStringLiteral("items")};

    void SetUp() override
    {
        conn.setDatabase(db.path);
        items.setSort("codice");
        items.open();
    }

    // What a scan of the view finds: the position of the first row with that key or code, or 0.
    int scanKey(std::int64_t key)
    {
        for (int i = 0; i < items.recordCount(); ++i)
            if (items.viewRow(i)->key == key)
                return i + 1;
        return 0;
    }
    int scanCode(const QString& codice)
    {
        const int col = items.fieldByName("codice").index();
        for (int i = 0; i < items.recordCount(); ++i)
            if (items.viewRow(i)->values[size_t(col)].toText() == codice)
                return i + 1;
        return 0;
    }

    // Every key and every code looked up twice (the second round after the first
    // has settled the view), and some that are not there; each agrees with the scan.
    void verifica(const char* quando)
    {
        std::vector<std::int64_t> chiavi;
        QStringList codici;
        for (int i = 0; i < items.recordCount(); ++i) {
            chiavi.push_back(items.viewRow(i)->key);
            codici << items.viewRow(i)->values[size_t(items.fieldByName("codice").index())].toText();
        }
        chiavi.push_back(9999);
        codici << "NP.TOS24_01.A01.B01" << "01.A04.B12.010.A"; // absent; the second differs in case only
        for (int round = 0; round < 2; ++round) {
            for (std::int64_t k : chiavi) {
                items.first();
                const int atteso = scanKey(k);
                EXPECT_EQ(items.gotoKey(k), atteso != 0) << quando << " key " << k;
                EXPECT_EQ(items.recNo(), atteso ? atteso : 1) << quando << " key " << k;
            }
            for (const QString& c : codici) {
                items.first();
                const int atteso = scanCode(c);
                EXPECT_EQ(items.locate("codice", Value(c)), atteso != 0) << quando << " " << c.toStdString();
                EXPECT_EQ(items.recNo(), atteso ? atteso : 1) << quando << " " << c.toStdString();
            }
        }
    }
};

} // namespace

TEST_F(Lookup, AfterEachChangeOfRowsOrViewTheRowTheViewHolds)
{
    struct Caso {
        const char* quando;
        std::function<void(Table&, Connection&)> cambia;
    } casi[] = {
        {"insert",
         [](Table& t, Connection&) {
             t.append();
             t.fieldByName("codice").setAsString("01.A04.B12.011.a"); // before the rows with that code in order
             t.fieldByName("gruppo").setAsString("G2");
             t.post();
         }},
        {"edit of the code",
         [](Table& t, Connection&) {
             ASSERT_TRUE(t.locate("codice", Value("PR.E.07.A1101.b")));
             t.edit();
             t.fieldByName("codice").setAsString("01.A04.B12.012.a");
             t.post();
         }},
        {"edit of another column",
         [](Table& t, Connection&) {
             ASSERT_TRUE(t.locate("codice", Value("01.A04.B12.012.a")));
             t.edit();
             t.fieldByName("qta").setAsInteger(7);
             t.post();
         }},
        {"value stored at once",
         [](Table& t, Connection&) {
             ASSERT_TRUE(t.locate("codice", Value("PR.E.07.A1103.b")));
             t.storeValue("codice", Value("PR.E.07.A1139.b"));
         }},
        {"delete",
         [](Table& t, Connection&) {
             ASSERT_TRUE(t.locate("codice", Value("01.A04.B12.012.a")));
             t.deleteRecord();
         }},
        {"filter",
         [](Table& t, Connection&) {
             t.setFilter("gruppo = 'G2'");
             t.setFiltered(true);
         }},
        {"filter off",
         [](Table& t, Connection&) { t.setFiltered(false); }},
        {"sort",
         [](Table& t, Connection&) { t.setSort("qta, codice"); }},
        {"refresh after another writer",
         [](Table& t, Connection& c) {
             c.exec(QStringLiteral("DELETE FROM items WHERE codice = ?"), {Value("01.A04.B12.013.a")});
             c.exec(QStringLiteral("UPDATE items SET codice = ? WHERE codice = ?"),
                    {Value("01.A04.B12.014.b"), Value("PR.E.07.A1105.b")});
             t.refresh();
         }},
        {"close and open",
         [](Table& t, Connection& c) {
             c.exec(QStringLiteral("INSERT INTO items (codice, gruppo) VALUES (?, ?)"),
                    {Value("01.A04.B12.010.a"), Value("G3")});
             t.close();
             t.open();
         }},
    };
    verifica("at open");
    for (const Caso& c : casi) {
        c.cambia(items, conn);
        verifica(c.quando);
    }
}

TEST_F(Lookup, TheFirstOfEqualCodesInViewOrderAndACodeNoLongerThereIsNotFound)
{
    // Two rows of one code: the first in the view's order, which changes with the sort.
    items.setSort("qta Desc, codice");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(items.locate("codice", Value("01.A04.B12.012.a")));
    const std::int64_t primo = items.currentKey();
    ASSERT_TRUE(items.locate("codice", Value("01.A04.B12.012.a")));
    items.edit();
    items.fieldByName("codice").setAsString("01.A04.B12.099.a");
    items.post();
    ASSERT_TRUE(items.locate("codice", Value("01.A04.B12.012.a")));
    EXPECT_NE(items.currentKey(), primo);
    ASSERT_TRUE(items.locate("codice", Value("01.A04.B12.099.a")));
    EXPECT_EQ(items.currentKey(), primo);
    items.deleteRecord();
    EXPECT_FALSE(items.locate("codice", Value("01.A04.B12.099.a")));
    EXPECT_FALSE(items.gotoKey(primo));
}
