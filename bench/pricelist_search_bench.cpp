// The price-list searches against raw sqlite3 in the same run, on a price list of
// 20,000 items in 400 groups: the whole-list description search for a text that
// only the last item holds, and the code search for that item. Each is run
// several times; the medians and their ratio are printed.

#include "data/data_modules.h"
#include "data/opening.h"
#include "data/schema.h"
#include "platform/db/table.h"
#include "pricelists/ricerche.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// 400 groups of 50 items, 20,000 rows in all.
constexpr int kGroups = 400;
constexpr int kItemsPerGroup = 50;
constexpr int kRepetitions = 15;
// The upper-case form of the text appended only to the last item's description. The raw search
// compares it with UPPER(ANNOTAZION); SQLite's UPPER folds ASCII letters, which is all this text
// holds.
const char* const kUnico = "CONGLOMERATO ZETAQUADRO";

// Ends the process with status 1 on any SQL error, printing SQLite's message or ? when there is
// none.
void execOrDie(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s\n", err ? err : "?");
        std::exit(1);
    }
}

// Group g as two digits, a dot, A and two digits. For example, g=399 gives 04.A99 (399/100+1 = 4,
// 399%100 = 99).
std::string codiceGruppo(int g)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d.A%02d", g / 100 + 1, g % 100);
    return b;
}

// Item i of group g. The last item, (399, 49), is 04.A99.004.009, and every code has the same 14
// characters.
std::string codiceArticolo(int g, int i)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s.%03d.%03d", codiceGruppo(g).c_str(), i / 10, i % 10);
    return b;
}

// Descriptions as a price list has them, a third with accented letters.
std::string descrizione(int g, int i)
{
    std::string d = "Fornitura e posa in opera di calcestruzzo per strutture di fondazione, classe di resistenza C";
    d += std::to_string(20 + (g + i) % 20) + "/" + std::to_string(25 + (g + i) % 20);
    d += ", compreso il getto, la vibratura e la stagionatura; escluse le casseforme e l'acciaio d'armatura,";
    if ((g + i) % 3 == 0)
        d += " attività di cantiere e qualità certificata, più ogni onere";
    // The Voce number g·50+i makes each description unique.
    d += " misurato in opera. Voce " + std::to_string(g * kItemsPerGroup + i) + ".";
    // Only group 399, item 49 gets the searched text, so exactly one row matches it.
    if (g == kGroups - 1 && i == kItemsPerGroup - 1)
        d += " Conglomerato zetaquadro.";
    return d;
}

QString makePriceList(QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("datigenerali.sdb"));
    // The copy is made writable by its owner because rows are inserted into it below.
    QFile::copy(QStringLiteral(QX_TEMPLATE_DIR "/datigenerali.sdb"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    execOrDie(db, "BEGIN");
    sqlite3_stmt* g = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO gruppi (gruppo, codgruppo, titolo, tipo) VALUES (?,?,?,'G')", -1, &g, nullptr);
    sqlite3_stmt* e = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO elenco (CODICE, GRUPPO, TITOLO, UNITA_MIS, DESABB1, SI_ANALISI, COSTO, PREZZO_APP,"
                       " ANNOTAZION) VALUES (?,?,?,'mc',?,'N',?,?,?)",
                       -1, &e, nullptr);
    // Groups and items in scrambled order, so the sorts have work to do.
    for (int n = 0; n < kGroups; ++n) {
        // n·7 mod 400 visits every group once, since 7 shares no factor with 400; n=1 gives group
        // 7.
        const int k = (n * 7) % kGroups;
        const std::string cg = codiceGruppo(k);
        const std::string titolo = "Opere in calcestruzzo, gruppo " + std::to_string(k);
        // The substr temporary dies at the end of this statement, so SQLITE_TRANSIENT makes SQLite
        // copy it. gruppo is the first two characters of the code, e.g. 04.
        sqlite3_bind_text(g, 1, cg.substr(0, 2).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(g, 2, cg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(g, 3, titolo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(g);
        sqlite3_reset(g);
    }
    for (int n = 0; n < kGroups * kItemsPerGroup; ++n) {
        // 7919 shares no factor with 20,000, so each k occurs once. k splits into group k/50 and
        // item k%50; for example, n=1 gives k=7919, group 158, item 19.
        const int k = int((std::int64_t(n) * 7919) % (kGroups * kItemsPerGroup));
        const int gi = k / kItemsPerGroup, ii = k % kItemsPerGroup;
        const std::string codice = codiceArticolo(gi, ii), gruppo = codiceGruppo(gi), testo = descrizione(gi, ii);
        sqlite3_bind_text(e, 1, codice.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(e, 2, gruppo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(e, 3, "Calcestruzzi", -1, SQLITE_STATIC);
        sqlite3_bind_text(e, 4, "Calcestruzzo per fondazioni", -1, SQLITE_STATIC);
        sqlite3_bind_double(e, 5, 80.0 + ii);
        sqlite3_bind_double(e, 6, 100.0 + ii);
        sqlite3_bind_text(e, 7, testo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(e);
        sqlite3_reset(e);
    }
    sqlite3_finalize(g);
    sqlite3_finalize(e);
    execOrDie(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

// Runs the work 15 times and returns the 8th smallest time (index 7), in ms.
double medianMs(const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int r = 0; r < kRepetitions; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The raw query run to its end; the key of its single row (-1 unless exactly one).
std::int64_t rawKey(sqlite3* db, const char* sql, const std::string& arg)
{
    // Stepping to the end makes the raw side read the whole result. The key comes back only if
    // exactly one row matched, otherwise -1.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
    std::int64_t key = -1;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        key = sqlite3_column_int64(st, 0);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows == 1 ? key : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = makePriceList(dir);
    schema::installFieldDefinitions();
    createDataModules();
    ConnettiDatabase(Datagen->ZConDati, path);
    // Both tables must be open before the searches run on them.
    Datagen->Gruppi.open();
    Datagen->Articoli.open();
    db::Table& gruppi = Datagen->Gruppi;
    db::Table& articoli = Datagen->Articoli;

    sqlite3* raw = nullptr;
    // A read-only connection of its own, beside the layer's.
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The last item's code, the target of the code search.
    const std::string ultimo = codiceArticolo(kGroups - 1, kItemsPerGroup - 1);
    const char* rawDescrizione = "SELECT IDX FROM elenco WHERE UPPER(ANNOTAZION) LIKE '%' || ? || '%'";
    // A prefix LIKE on a code of fixed length matches only that code, so rawKey returns its single
    // key.
    const char* rawCodice = "SELECT IDX FROM elenco WHERE CODICE LIKE ? || '%'";

    std::int64_t trovatoRaw = -1, trovato = -1;
    // Each side keeps the key from its last run. Timings are printed only if both found the same
    // row; otherwise the process ends with status 1.
    const double rawD = medianMs([&] { trovatoRaw = rawKey(raw, rawDescrizione, kUnico); });
    const double oursD = medianMs([&] {
        ricerche::cercaDescrizione(gruppi, articoli, QString::fromUtf8(kUnico), false);
        trovato = articoli.currentKey();
    });
    if (trovato != trovatoRaw) {
        std::fprintf(stderr, "bench: description search found %lld, raw %lld\n", (long long)trovato,
                     (long long)trovatoRaw);
        return 1;
    }
    const double rawC = medianMs([&] { trovatoRaw = rawKey(raw, rawCodice, ultimo); });
    const double oursC = medianMs([&] {
        // Every run starts with the groups table on its first row.
        gruppi.first();
        ricerche::cercaCodice(gruppi, articoli, QString::fromStdString(ultimo), QString());
        trovato = articoli.currentKey();
    });
    if (trovato != trovatoRaw) {
        std::fprintf(stderr, "bench: code search found %lld, raw %lld\n", (long long)trovato, (long long)trovatoRaw);
        return 1;
    }
    sqlite3_close(raw);

    std::printf("price-list searches, %d items in %d groups, median of %d runs\n", kGroups * kItemsPerGroup,
                kGroups, kRepetitions);
    std::printf("  %-26s %10s %10s %8s\n", "search", "raw ms", "ours ms", "ratio");
    std::printf("  %-26s %10.3f %10.3f %8.2f   (goal: ratio <= 3, ours < 100 ms)\n", "description, whole list",
                rawD, oursD, oursD / rawD);
    std::printf("  %-26s %10.3f %10.3f %8.2f   (goal: ratio <= 3)\n", "code", rawC, oursC, oursC / rawC);
    destroyDataModules();
    return 0;
}
