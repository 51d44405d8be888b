// "Ricalcola Tutto" on the generated project of the benchmarks (2,000 items,
// 20,000 measurements, 10 classes) and on one ten times as large (20,000 items,
// 200,000 measurements), against a set-based SQL recomputation of the same totals
// (grouped sums, then the classes, the project and the cost summary) in one
// transaction on a copy of the same file, in the same run. Every repetition
// starts from stale totals; the median of each side is printed.

#include "bench/cronometro.h"
#include "bench/progetto_generato.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "data/schema.h"
#include "estimate/quadro_economico.h"
#include "estimate/ricalcolo_tutto.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using progettobench::apri;
using progettobench::esegui;
using progettobench::genera;
using progettobench::kArticoli;
using progettobench::kClassi;
using progettobench::kMisure;
// Nine repetitions on the standard project and three on the one ten times larger.
constexpr int kRipetizioni = 9;
constexpr int kRipetizioniGrande = 3;
// 20,000 items; from item 10000 onward the generated codes are one character longer.
constexpr int kArticoliGrande = 10 * kArticoli;

// Opens its own connection for each query and returns the first column of the first row, or NaN
// when no row comes back; any comparison with NaN is false, so a missing row fails the caller's
// check.
double scalare(const QString& path, const char* sql)
{
    sqlite3* db = apri(path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : NAN;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Stale totals everywhere, so that each run rewrites every row.
void invecchia(const QString& path)
{
    sqlite3* db = apri(path);
    // The four statements run through one sqlite3_exec without BEGIN, each in its own autocommit
    // transaction.
    esegui(db, "UPDATE TOTARTICOLI SET quan_tot_i = 1, tot_arti_i = 1; UPDATE articoli SET quan_tot_i = 1, tot_arti_i = 1;"
               "UPDATE lotti SET importo = 1, impoiva = 1; UPDATE progetto SET TOT_COMP = 1, TOTAIVA = 1, TOTALE1 = 1");
    sqlite3_close(db);
}

// The same totals, set-based.
const char* const kSqlRicalcolo =
    "BEGIN;"
    "UPDATE TOTARTICOLI SET quan_tot_i = 0, tot_arti_i = 0 WHERE codice <> '' AND riparto IN (SELECT num FROM lotti);"
    // The row's product to the cent, a half away from zero, snapped to millionths
    // first as the program does (round(x, 2) would take 1.005, held as 1.00499..., down).
    "UPDATE TOTARTICOLI AS t SET quan_tot_i = m.q, tot_arti_i ="
    "  CAST(ROUND(m.q * t.prezzo_app * 1e6) / 1e4 + (CASE WHEN m.q * t.prezzo_app >= 0 THEN 0.5 ELSE -0.5 END)"
    "  AS INTEGER) / 100.0"
    "  FROM (SELECT ripcod, TOTAL(prodotto) AS q FROM misure GROUP BY ripcod) AS m"
    "  WHERE m.ripcod = t.ripcod AND t.codice <> '' AND t.riparto IN (SELECT num FROM lotti);"
    "UPDATE lotti SET importo = 0;"
    "UPDATE lotti AS l SET importo = s.i"
    "  FROM (SELECT riparto, TOTAL(tot_arti_i) AS i FROM TOTARTICOLI WHERE codice <> '' GROUP BY riparto) AS s"
    "  WHERE s.riparto = l.num;"
    "UPDATE lotti SET impoiva = (CAST(ROUND(iva / 100.0 * importo * 1e6) / 1e4 AS INTEGER)"
    "  + (ROUND(iva / 100.0 * importo * 1e6) / 1e4 > CAST(ROUND(iva / 100.0 * importo * 1e6) / 1e4 AS INTEGER))) / 100.0;"
    "UPDATE progetto SET TOT_COMP = (SELECT TOTAL(importo) FROM lotti), TOTAIVA = (SELECT TOTAL(impoiva) FROM lotti),"
    "  TOTALE1 = (SELECT TOTAL(importo) FROM lotti) + (SELECT TOTAL(impoiva) FROM lotti);"
    "UPDATE articoli SET quan_tot_i = 0, tot_arti_i = 0;"
    "UPDATE articoli AS a SET quan_tot_i = s.q, tot_arti_i = s.i"
    "  FROM (SELECT codice, TOTAL(quan_tot_i) AS q, TOTAL(tot_arti_i) AS i FROM TOTARTICOLI GROUP BY codice) AS s"
    "  WHERE s.codice = a.codice;"
    "UPDATE progetto SET SPESE_TEC = CASE WHEN SPESE_TPER > 0 THEN SPESE_TPER / 100.0 * TOT_COMP ELSE SPESE_TEC END;"
    "UPDATE progetto SET CNAP_IMP = SPESE_TEC * (CNAP_P / 100.0);"
    "UPDATE progetto SET IVA_T_IMPO = IVA_TEC / 100.0 * (CAST(ROUND((SPESE_TEC + CNAP_IMP) * 1e6) / 1e4 AS INTEGER)"
    "  + (ROUND((SPESE_TEC + CNAP_IMP) * 1e6) / 1e4 > CAST(ROUND((SPESE_TEC + CNAP_IMP) * 1e6) / 1e4 AS INTEGER))) / 100.0;"
    "UPDATE progetto SET TOTALE2 = TOT_COMP + TOTAIVA + COALESCE(SPESE_TEC, 0) + COALESCE(CNAP_IMP, 0) + COALESCE(IVA_T_IMPO, 0)"
    "  + COALESCE(LIB_IMP, 0) + COALESCE(IVA_IMPOL1, 0) + COALESCE(IMP_AGGIU1, 0) + COALESCE(IMP_AGGIU2, 0)"
    "  + COALESCE(IMP_AGGIU3, 0) + COALESCE(IMP_AGGIU4, 0) + COALESCE(IVA_IMPOL2, 0) + COALESCE(IVA_IMPOL3, 0)"
    "  + COALESCE(IVA_IMPOL4, 0) + COALESCE(IVA_IMPOL5, 0) + COALESCE(IMP_SOMMA1, 0) + COALESCE(IMP_SOMMA2, 0)"
    "  + COALESCE(IMP_SOMMA3, 0) + COALESCE(IMP_SOMMA4, 0) + COALESCE(IMP_SOMMA5, 0);"
    "UPDATE progetto SET IMPREVISTI = TOT_PROG - TOTALE2, SOMMEA_DIS = TOT_PROG - TOT_COMP;"
    "COMMIT;";


using Orologio = std::chrono::steady_clock;

// Elapsed time from a to b in milliseconds, as a double.
double ms(Orologio::time_point a, Orologio::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The median times of the program and of SQL, and whether their results agreed.
struct Esito {
    double programmaMs = 0, sqlMs = 0;
    bool uguali = false;
};

// Both recomputations on a project of that many items, each from stale totals, the same number of times.
Esito misura(const QTemporaryDir& cartella, int articoli, int ripetizioni)
{
    // File names carry the item count because QFile::copy does not overwrite an existing file and
    // both project sizes share one temporary directory.
    const QString nome = QString::number(articoli);
    const QString sorgente = cartella.filePath(nome + QStringLiteral("-sorgente.sdb"));
    const QString programma = cartella.filePath(nome + QStringLiteral("-programma.sdb"));
    const QString sql = cartella.filePath(nome + QStringLiteral("-sql.sdb"));
    if (!QFile::copy(QStringLiteral(QX_PROJECT_TEMPLATE), sorgente)) {
        std::fprintf(stderr, "ricalcolo_bench: no template %s\n", QX_PROJECT_TEMPLATE);
        std::exit(1);
    }
    // The owner is given write permission explicitly because apri opens the file read-write.
    QFile(sorgente).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The project is generated once and then copied, so the program and SQL sides start from
    // identical data.
    genera(sorgente, articoli);
    QFile::copy(sorgente, programma);
    QFile::copy(sorgente, sql);
    for (const QString& f : {programma, sql})
        QFile(f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    // Makes the program copy the active project for the recomputation; it is cleared again once
    // the runs end.
    archivi::setProgettoAttivo(QString(), programma);

    std::vector<double> tProgramma, tSql;
    for (int r = 0; r < ripetizioni; ++r) {
        // Before each timed run the totals are made stale and the project is opened with
        // DaiDirProge, both outside the clock.
        invecchia(programma);
        DaiDirProge(programma);
        db::Table& pr = DataProgetto->Progetto;
        const auto a = Orologio::now();
        // The callback recomputes the technical costs through edit and post on the same progetto
        // table. A failed recomputation exits with status 1 after its time is recorded.
        const bool ok = RicalcolaTutto(pr, programma, true, [&pr] {
            pr.edit();
            calcolaSpeseTecniche(pr);
            pr.post();
        });
        tProgramma.push_back(ms(a, Orologio::now()));
        if (!ok)
            std::exit(1);

        invecchia(sql);
        // The connection is opened before the clock starts and closed after it stops, so only
        // kSqlRicalcolo's single transaction is timed.
        sqlite3* db = apri(sql);
        const auto b = Orologio::now();
        esegui(db, kSqlRicalcolo);
        tSql.push_back(ms(b, Orologio::now()));
        sqlite3_close(db);
    }
    // The project is closed and the active project cleared before either file is read back.
    ChiudiProgetto();
    archivi::setProgettoAttivo(QString(), QString());

    // Each check reads one value from both files, and the two values must agree within half a
    // cent.
    const char* controlli[] = {"SELECT TOT_COMP FROM progetto", "SELECT TOTAIVA FROM progetto",
                               "SELECT TOTALE2 FROM progetto", "SELECT TOTAL(quan_tot_i) FROM articoli"};
    bool uguali = true;
    for (const char* c : controlli)
        uguali = uguali && std::fabs(scalare(programma, c) - scalare(sql, c)) < 0.005;
    // Every row's amount the same, in whole cents, and the classes' too.
    const QByteArray diverse = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM TOTARTICOLI a JOIN s.TOTARTICOLI b ON b.idx = a.idx"
        "        WHERE a.tot_arti_i IS NOT b.tot_arti_i OR ABS(a.tot_arti_i * 100 - ROUND(a.tot_arti_i * 100)) > 1e-6)"
        "     + (SELECT COUNT(*) FROM lotti a JOIN s.lotti b ON b.idx = a.idx"
        "        WHERE ABS(a.importo - b.importo) > 1e-6 OR ABS(a.impoiva - b.impoiva) > 1e-6)")
                                   .toUtf8();
    {
        // The SQL copy is attached as s so that one query can join rows by idx across the two
        // files; doubling single quotes keeps the path a valid SQL literal.
        sqlite3* db = apri(programma);
        esegui(db, QStringLiteral("ATTACH DATABASE '%1' AS s").arg(QString(sql).replace("'", "''")).toUtf8().constData());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, diverse.constData(), -1, &st, nullptr);
        // ok is true only when the query prepared, returned a row and counted no differing row, so
        // a query that fails to prepare also counts as a mismatch.
        const bool ok = st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
        sqlite3_finalize(st);
        sqlite3_close(db);
        uguali = uguali && ok;
    }
    return {cronometro::median(tProgramma), cronometro::median(tSql), uguali};
}

void stampa(const Esito& e, int articoli, int ripetizioni)
{
    // The measurement count shown is articoli times kMisure / kArticoli, ten per item: 20,000 or
    // 200,000, matching what genera writes for a multiple of ten items.
    std::printf("\"Ricalcola Tutto\" (%d items, %d measurements, %d classes), median of %d\n", articoli,
                articoli * (kMisure / kArticoli), kClassi, ripetizioni);
    std::printf("  program            %8.1f ms   (one transaction; goal within 2 times of SQL)\n", e.programmaMs);
    std::printf("  set-based SQL      %8.1f ms\n", e.sqlMs);
    // Program time over SQL time; the stated goal is a ratio of at most 2.
    std::printf("  ratio              %8.2f\n", e.programmaMs / e.sqlMs);
    std::printf("  same totals        %s\n", e.uguali ? "yes" : "NO");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    // Field definitions and data modules are set up before any project opens and destroyed after
    // the last one closes.
    schema::installFieldDefinitions();
    createDataModules();
    // "ricalcolo_bench 2000" or "ricalcolo_bench 20000": that project only.
    const int solo = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    bool uguali = true;
    for (const auto& [articoli, ripetizioni] : {std::pair{kArticoli, kRipetizioni}, std::pair{kArticoliGrande, kRipetizioniGrande}}) {
        if (solo && solo != articoli)
            continue;
        const Esito e = misura(cartella, articoli, ripetizioni);
        stampa(e, articoli, ripetizioni);
        uguali = uguali && e.uguali;
    }
    destroyDataModules();
    // Exits with 1 when any size that ran produced different totals.
    return uguali ? 0 : 1;
}
