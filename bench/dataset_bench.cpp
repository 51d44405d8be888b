// The dataset layer against raw sqlite3 in the same run, on a table of 50,000
// rows and 27 columns shaped like a price list. Every benchmark is repeated, the
// repetitions of all of them interleaved in random order so that a busy moment of
// the machine falls on both sides of a pair; the table at the end gives the medians
// and their ratio.

#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Rows in elenco. The generator below relies on 7919 sharing no factor with 50,000 (2^4·5^5), so
// each k from 0 to 49,999 occurs exactly once.
constexpr int kRows = 50000;
// Distinct group codes, and also the number of gruppi rows. Each item's GRUPPO is built from k %
// kGroups in the same format as codgruppo, so every item has a matching group.
constexpr int kGroups = 500;
constexpr int kPosts = 10000;         // in one transaction
constexpr int kAutocommitPosts = 1000; // each one written to disk on its own
// Locates per timed pass of the linked-view pair. Since the group advances every tenth locate, one
// pass visits 20 groups.
constexpr int kLocates = 200;
constexpr int kRepetitions = 9;
constexpr int kSlowRepetitions = 5;    // for the benchmarks that take seconds

// Owns the temporary directory holding the database for the whole run. Deleting it at the end of
// main removes the directory and bench.sdb with it.
QTemporaryDir* gDir = nullptr;
// Path of the database every benchmark opens. It is set by makeDatabase, which must run before any
// benchmark.
QString gPath;

// Both tables are created by one sqlite3_exec call, which runs the two semicolon-separated
// statements in turn.
const char* kSchema =
    "CREATE TABLE elenco (IDX INTEGER PRIMARY KEY AUTOINCREMENT, CODICE VARCHAR, GRUPPO VARCHAR, TITOLO VARCHAR,"
    " UNITA_MIS VARCHAR, DESABB1 VARCHAR, DESABB2 VARCHAR, DESABB3 VARCHAR, SI_ANALISI VARCHAR, COLLE_CAP VARCHAR,"
    " COSTO DOUBLE, PREZZO_APP DOUBLE, DATA DATETIME, ABILE VARCHAR, USATO BOOLEAN, LISTINO VARCHAR,"
    " ANALISTINO VARCHAR, SISTEMAMIS VARCHAR, UTILI DOUBLE, SP_GEN DOUBLE, IMPO_ANA DOUBLE, ANNOTAZION TEXT,"
    " CODLISTI VARCHAR, GRUPPOLIS VARCHAR, TIPOLISTI VARCHAR, DESABBREV VARCHAR, COD_COLLE VARCHAR);"
    "CREATE TABLE gruppi (idx INTEGER PRIMARY KEY AUTOINCREMENT, gruppo VARCHAR, codgruppo VARCHAR, titolo VARCHAR);";

// Runs SQL that must succeed. On any failure it prints SQLite's message, or ? when none is given,
// and ends the process with status 1, so no benchmark runs on a half-built database.
void execOrDie(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s\n", err ? err : "?");
        std::exit(1);
    }
}

// Builds the test database once: the schema, 50,000 elenco rows through one prepared INSERT, and
// 500 gruppi rows. Everything sits inside one transaction, so the rows reach disk at COMMIT rather
// than one by one.
void makeDatabase()
{
    gDir = new QTemporaryDir;
    gPath = gDir->filePath("bench.sdb");
    sqlite3* db = nullptr;
    sqlite3_open_v2(gPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    execOrDie(db, kSchema);
    execOrDie(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO elenco (CODICE, GRUPPO, TITOLO, UNITA_MIS, DESABB1, DESABB2, DESABB3, SI_ANALISI,"
                       " COSTO, PREZZO_APP, DATA, USATO, ANNOTAZION, DESABBREV) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
        // Codes in scrambled order so that sorting has work to do.
        int k = int((std::int64_t(i) * 7919) % kRows);
        char code[32], group[16], title[96];
        std::snprintf(group, sizeof group, "%02d.%03d", (k % kGroups) / 100, k % kGroups);
        std::snprintf(code, sizeof code, "%s.%03d.%03d", group, (k / kGroups) % 1000, k % 997);
        std::snprintf(title, sizeof title, "Voce di elenco prezzi numero %d per lavori edili", k);
        // The stack buffers are rewritten on the next row, so their text is bound with
        // SQLITE_TRANSIENT to make SQLite copy it. The string literals can stay SQLITE_STATIC.
        sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, group, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, title, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, "mc", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, "Scavo di sbancamento in terreno", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "di qualsiasi natura", -1, SQLITE_STATIC);
        // DESABB3 here and DESABBREV (parameter 14) are NULL in every row. The walks add NULLs to
        // neither total.
        sqlite3_bind_null(st, 7);
        // SI_ANALISI is S when k is divisible by 3 and N otherwise. The SI_ANALISI='N' filter in
        // the locate pair therefore keeps about two thirds of the rows.
        sqlite3_bind_text(st, 8, (k % 3) ? "N" : "S", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 9, 10.0 + k * 0.01);
        sqlite3_bind_double(st, 10, 12.5 + k * 0.01);
        sqlite3_bind_text(st, 11, "2024-01-15", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 12, k % 2);
        sqlite3_bind_text(st, 13, "Scavo di sbancamento eseguito con mezzi meccanici, compreso il carico.", -1,
                          SQLITE_STATIC);
        sqlite3_bind_null(st, 14);
        // Step results are not examined. The reset lets the same statement run for the next row
        // with fresh bindings.
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Group g gets codgruppo '%02d.%03d' of g/100 and g, the same text the items with k % 500 == g
    // carry in GRUPPO. For example, g=419 gives 04.419.
    for (int g = 0; g < kGroups; ++g) {
        char sql[160];
        std::snprintf(sql, sizeof sql, "INSERT INTO gruppi (gruppo, codgruppo, titolo) VALUES ('%02d', '%02d.%03d', 'G')",
                      g / 100, g / 100, g);
        execOrDie(db, sql);
    }
    execOrDie(db, "COMMIT");
    sqlite3_close(db);
}

long gLoadedKb = 0; // the resident memory a loaded table adds, measured once before the benchmarks

// Returns the kB figure on the first /proc/self/status line that starts with key. For example,
// 'VmRSS:   20480 kB' gives 20480, because stol skips the spaces and stops at ' kB'. Returns 0
// when the file or the line is absent.
long rssKb(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return 0;
}

// ---------------------------------------------------------------- open and walk

void Layer_OpenWalk(benchmark::State& state)
{
    // Each iteration pays for connecting, opening the table and reading every field of every row.
    // The totals go to DoNotOptimize so the reads cannot be dropped.
    for (auto _ : state) {
        db::Connection c(nullptr, "C");
        c.setDatabase(gPath);
        db::Table t(nullptr, "T", &c, "elenco");
        t.open();
        double sum = 0;
        std::size_t chars = 0;
        const int n = t.fieldCount();
        for (t.first(); !t.eof(); t.next())
            for (int i = 0; i < n; ++i) {
                const db::Value& v = t.field(i).value();
                // Integers and floats add to sum and text adds its UTF-8 length, the same per-kind
                // work Raw_OpenWalk does per sqlite3 column type.
                switch (v.kind()) {
                case db::Value::Kind::Integer: sum += double(v.toInt()); break;
                case db::Value::Kind::Float: sum += v.toDouble(); break;
                case db::Value::Kind::Text: chars += v.utf8().size(); break;
                default: break;
                }
            }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

void Raw_OpenWalk(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // The raw side also opens and closes the database in every iteration, so both sides
        // include connection cost. ORDER BY IDX reads rows in key order.
        sqlite3_open_v2(gPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM elenco ORDER BY IDX", -1, &st, nullptr);
        double sum = 0;
        std::size_t chars = 0;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: sum += sqlite3_column_double(st, i); break;
                // sqlite3_column_bytes gives the UTF-8 byte count, the same measure as
                // v.utf8().size() on the layer side.
                case SQLITE_TEXT: chars += std::size_t(sqlite3_column_bytes(st, i)); break;
                default: break;
                }
            }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

// ---------------------------------------------------------------- sort by a text column

void Layer_SortText(benchmark::State& state)
{
    // Connecting and opening happen before the timed loop, so only the sort is measured.
    db::Connection c(nullptr, "C");
    c.setDatabase(gPath);
    db::Table t(nullptr, "T", &c, "elenco");
    t.open();
    for (auto _ : state) {
        // setSort and recordCount are timed. Clearing the sort happens with the clock paused, so
        // each timed iteration goes from unsorted to sorted by TITOLO without counting the undo.
        t.setSort("TITOLO");
        benchmark::DoNotOptimize(t.recordCount());
        state.PauseTiming();
        t.setSort("");
        state.ResumeTiming();
    }
}

void Raw_SortText(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(gPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Prepared inside the loop, so each iteration pays for preparing as well as sorting. IDX
        // breaks ties, though titles are already distinct because each carries its own k.
        sqlite3_prepare_v2(db, "SELECT IDX FROM elenco ORDER BY TITOLO, IDX", -1, &st, nullptr);
        std::int64_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            n += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_close(db);
}

// ---------------------------------------------------------------- filtered, linked view and locates

void Layer_LinkedLocate(benchmark::State& state)
{
    // Sort, master link and filter are all set before either table opens. The raw counterpart
    // reads the same rows as GRUPPO equal to the current group's codgruppo and SI_ANALISI='N'.
    db::Connection c(nullptr, "C");
    c.setDatabase(gPath);
    db::Table groups(nullptr, "G", &c, "gruppi");
    db::DataSource dg(nullptr, "DG", &groups);
    db::Table items(nullptr, "T", &c, "elenco");
    groups.setSort("codgruppo");
    items.setSort("CODICE");
    items.setMasterLink(&dg, "codgruppo", "GRUPPO");
    items.setFilter("SI_ANALISI='N'");
    items.setFiltered(true);
    groups.open();
    items.open();
    for (auto _ : state) {
        int found = 0;
        // Each pass restarts at the first group, so moveBy(1) at i=0 puts the view on the second
        // group in codgruppo order. One pass then covers the 2nd to the 21st group.
        groups.first();
        for (int i = 0; i < kLocates; ++i) {
            if (i % 10 == 0)
                groups.moveBy(1); // the view follows the master: re-linked every tenth locate
            // Each step takes the code of the view's last row and locates it; found counts the
            // locates that succeed.
            items.last();
            QString code = items.fieldByName("CODICE").asString();
            found += items.locate("CODICE", db::Value(code));
        }
        benchmark::DoNotOptimize(found);
    }
}

void Raw_LinkedLocate(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(gPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* g = nullptr;
    // Group codes are read once, in codgruppo order, the same order the layer's groups table is
    // sorted in.
    sqlite3_prepare_v2(db, "SELECT codgruppo FROM gruppi ORDER BY codgruppo", -1, &g, nullptr);
    std::vector<std::string> groups;
    while (sqlite3_step(g) == SQLITE_ROW)
        groups.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(g, 0)));
    sqlite3_finalize(g);
    // Gives the group's highest CODICE among its SI_ANALISI='N' rows, the row items.last() reaches
    // in the CODICE-sorted view.
    sqlite3_stmt* last = nullptr;
    sqlite3_prepare_v2(db, "SELECT CODICE FROM elenco WHERE GRUPPO=? AND SI_ANALISI='N' ORDER BY CODICE DESC LIMIT 1",
                       -1, &last, nullptr);
    sqlite3_stmt* loc = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM elenco WHERE GRUPPO=? AND SI_ANALISI='N' AND CODICE=? ORDER BY CODICE LIMIT 1",
                       -1, &loc, nullptr);
    for (auto _ : state) {
        int found = 0;
        size_t gi = 0;
        for (int i = 0; i < kLocates; ++i) {
            // gi becomes 1 at i=0, 2 at i=10 and so on up to 20 at i=190, matching the layer's
            // moveBy. The modulo wraps past the last group, which 20 steps over 500 groups never
            // reach.
            if (i % 10 == 0)
                gi = (gi + 1) % groups.size();
            // SQLITE_STATIC holds because groups[gi] and code both outlive the step and reset that
            // use them.
            sqlite3_bind_text(last, 1, groups[gi].c_str(), -1, SQLITE_STATIC);
            std::string code;
            // If the group has no N row, code stays empty and the lookup below finds nothing.
            if (sqlite3_step(last) == SQLITE_ROW)
                code = reinterpret_cast<const char*>(sqlite3_column_text(last, 0));
            sqlite3_reset(last);
            sqlite3_bind_text(loc, 1, groups[gi].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(loc, 2, code.c_str(), -1, SQLITE_STATIC);
            // A returned row counts as one found. The reset makes the statement reusable with new
            // bindings.
            found += sqlite3_step(loc) == SQLITE_ROW;
            sqlite3_reset(loc);
        }
        benchmark::DoNotOptimize(found);
    }
    sqlite3_finalize(last);
    sqlite3_finalize(loc);
    sqlite3_close(db);
}

// ---------------------------------------------------------------- edits and posts

void layerPosts(benchmark::State& state, bool transaction)
{
    // Without a transaction each post is written to disk on its own, so that mode runs 1,000 posts
    // against 10,000 inside one transaction.
    const int posts = transaction ? kPosts : kAutocommitPosts;
    db::Connection c(nullptr, "C");
    c.setDatabase(gPath);
    db::Table t(nullptr, "T", &c, "elenco");
    t.open();
    // round grows each iteration, so every post changes the stored price. The first pass adds 0.01
    // to each row, the second 0.02 more.
    int round = 0;
    for (auto _ : state) {
        ++round;
        // The transaction exists only in transaction mode and is committed explicitly at the end
        // of the pass. Otherwise each post is its own write.
        std::optional<db::Transaction> scope;
        if (transaction)
            scope.emplace(c);
        t.first();
        // The field reference is taken once and used for every row the loop moves to.
        db::Field& price = t.fieldByName("PREZZO_APP");
        for (int i = 0; i < posts; ++i) {
            // Each row goes through edit, change and post, then next, starting from the first row.
            t.edit();
            price.setAsFloat(price.asFloat() + 0.01 * round);
            t.post();
            t.next();
        }
        if (scope)
            scope->commit();
    }
}

void rawPosts(benchmark::State& state, bool transaction)
{
    const int posts = transaction ? kPosts : kAutocommitPosts;
    sqlite3* db = nullptr;
    sqlite3_open_v2(gPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* up = nullptr;
    // Updates rows IDX 1..posts by key, the first numbers a fresh AUTOINCREMENT table hands out.
    // The value is 12.5 + i·0.01 + 0.01·round; for example, IDX 3 in round 2 gets 12.55.
    sqlite3_prepare_v2(db, "UPDATE elenco SET PREZZO_APP = ? WHERE IDX = ?", -1, &up, nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        // BEGIN and COMMIT are used only in transaction mode. Otherwise each UPDATE commits on its
        // own.
        if (transaction)
            execOrDie(db, "BEGIN");
        for (int i = 1; i <= posts; ++i) {
            sqlite3_bind_double(up, 1, 12.5 + i * 0.01 + 0.01 * round);
            sqlite3_bind_int64(up, 2, i);
            sqlite3_step(up);
            sqlite3_reset(up);
        }
        if (transaction)
            execOrDie(db, "COMMIT");
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
}

void Layer_PostsAutocommit(benchmark::State& s) { layerPosts(s, false); }
void Raw_PostsAutocommit(benchmark::State& s) { rawPosts(s, false); }
void Layer_PostsTransaction(benchmark::State& s) { layerPosts(s, true); }
void Raw_PostsTransaction(benchmark::State& s) { rawPosts(s, true); }

// Registers the Raw_ and Layer_ functions of one pair with the same unit, repetition count and
// aggregate-only output. The extra arguments are pasted after the chain, so QX_PAIR(OpenWalk,
// kRepetitions, ->MinTime(0.3)) ends both registrations with ->MinTime(0.3).
#define QX_PAIR(name, reps, ...)                                                                                       \
    BENCHMARK(Raw_##name)->Unit(benchmark::kMillisecond)->Repetitions(reps)->ReportAggregatesOnly(true)__VA_ARGS__;     \
    BENCHMARK(Layer_##name)->Unit(benchmark::kMillisecond)->Repetitions(reps)->ReportAggregatesOnly(true)__VA_ARGS__

// Fast pairs run as many iterations as fit in at least 0.3 s per repetition.
QX_PAIR(OpenWalk, kRepetitions, ->MinTime(0.3));
QX_PAIR(SortText, kRepetitions, ->MinTime(0.3));
// The pairs that take seconds run one iteration per repetition. PostsTransaction runs two per
// repetition, each its own 10,000-post transaction.
QX_PAIR(LinkedLocate, kSlowRepetitions, ->Iterations(1));
QX_PAIR(PostsAutocommit, kSlowRepetitions, ->Iterations(1));
QX_PAIR(PostsTransaction, kRepetitions, ->Iterations(2));

#undef QX_PAIR

// Keeps the median of each benchmark's repetitions and prints the table of the pairs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual, then keeps each function's median aggregate. Its real time is in
    // milliseconds, the unit set at registration.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    // Runs after all benchmarks and prints the pair table below the library's own output.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Written with Qt's C-locale numbers: the bench's application object takes the
        // C locale from the environment.
        auto num = [](double v, int width) { return QString::number(v, 'f', 2).rightJustified(width); };
        QString out = QStringLiteral("\nmedians, layer / raw sqlite3 (goal: open+walk <= 2.0, posts <= 1.5)\n") +
                      QStringLiteral("  %1 %2 %3 %4\n")
                          .arg(QStringLiteral("pair"), -18)
                          .arg(QStringLiteral("raw ms"), 10)
                          .arg(QStringLiteral("layer ms"), 10)
                          .arg(QStringLiteral("ratio"), 7);
        // These names must match the QX_PAIR registrations. A pair missing either median, for
        // instance one excluded by --benchmark_filter, is left out of the table.
        for (const char* pair : {"OpenWalk", "SortText", "LinkedLocate", "PostsAutocommit", "PostsTransaction"}) {
            const double raw = median(std::string("Raw_") + pair), layer = median(std::string("Layer_") + pair);
            if (raw > 0 && layer > 0)
                out += QStringLiteral("  %1 ").arg(QLatin1String(pair), -18) + num(raw, 10) + QLatin1Char(' ') +
                       num(layer, 10) + QLatin1Char(' ') + num(layer / raw, 7) + QLatin1Char('\n');
        }
        // gLoadedKb and VmHWM are in kB and are divided by 1024 to print MB; for example, 51200 kB
        // prints 50.0 MB.
        out += QStringLiteral("  loaded table: ") + QString::number(double(gLoadedKb) / 1024.0, 'f', 1) +
               QStringLiteral(" MB\n");
        out += QStringLiteral("  peak resident set: ") + QString::number(double(rssKb("VmHWM:")) / 1024.0, 'f', 1) +
               QStringLiteral(" MB\n");
        std::fputs(out.toUtf8().constData(), stdout);
        std::fflush(stdout);
    }

private:
    // Returns 0 for a name never reported, which Finalize treats as missing.
    double median(const std::string& name) const
    {
        auto it = medians_.find(name);
        return it == medians_.end() ? 0.0 : it->second;
    }
    // Maps function name to median real time in ms.
    std::map<std::string, double> medians_;
};

} // namespace

// Builds the database, measures the memory one loaded table adds, then runs the benchmarks with
// the ratio reporter and removes the temporary directory.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    makeDatabase();
    {
        // Measured first, in a process that has loaded nothing yet: later opens reuse
        // the memory of earlier ones.
        db::Connection c(nullptr, "C");
        c.setDatabase(gPath);
        db::Table t(nullptr, "T", &c, "elenco");
        // Connecting before the first reading leaves the connection's own memory out, so the
        // difference covers opening the table alone.
        c.connect();
        const long before = rssKb("VmRSS:");
        t.open();
        gLoadedKb = rssKb("VmRSS:") - before;
    }
    // Interleaved repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    // A writable array, because Initialize takes char**. It goes in right after the program name
    // unless a flag with the same prefix was given, so a value from the user wins.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!given)
        args.insert(args.begin() + 1, interleave);
    // By argv convention a null entry ends the list, and n counts the entries before it.
    // Initialize may remove the flags it understands and update n.
    args.push_back(nullptr);
    int n = int(args.size()) - 1;
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete gDir;
    return 0;
}
