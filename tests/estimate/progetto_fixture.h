/*
 * Builds an estimate project with raw SQL and checks the program's stored totals against figures
 * recomputed here. The writers (intestazione, classe, articolo, riga, misura) insert rows whose
 * totals start at zero. riga and misura are joined through ripcod, which is the class code
 * followed by the item code, so class "1" and item "X" give "1X". The readers return single stored
 * totals. verificaTotali and verificaComputo rebuild rows, items, classes and project from the
 * measurements alone. Both checks read the first project row by idx, so intestazione must run
 * before either of them.
 */
#pragma once
// A small project for the estimate tests: classes, items, item rows and
// measurements written with raw SQL, and the stored totals read back and
// recomputed from the measurements with raw SQL, independently of the program.

#include "support/data_fixture.h"

#include "common/rounding.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <map>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace esttest {

// The amount of an item row as the rule reads: quantity x price to the cent, a
// half away from zero, on the product snapped to millionths (the test's own reading).
inline double importoRiga(double quantita, double prezzo)
{
    // Snapping to millionths first keeps binary noise from deciding the half. For 0.5 x 2.01 this
    // gives 1005000 millionths, then 100.5 hundredths, and llround makes 101, so 1.01. For 3.333 x
    // 12.35 it gives 4116.255 hundredths and 41.16. For -0.756 x 18.35 it gives -1387.26 and
    // -13.87.
    return double(std::llround(std::round(quantita * prezzo * 1e6) / 1e4)) / 100.0;
}

// Makes an SQL string literal: wraps it in single quotes and doubles each quote inside, so l'area
// becomes 'l''area'. The copy t is needed because replace works in place and s is const.
inline QString q(const QString& s)
{
    QString t = s;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

inline QString num(double v)
{
    // Seventeen significant digits let any double pass through the SQL text and come back as the
    // same value, so a price such as 12.35 is stored as the test's own double.
    return QString::number(v, 'g', 17);
}

// Reads one real with raw SQLite.
inline double reale(const QString& db, const QString& sql)
{
    bool ok = false;
    const QString t = DataFixture::scalar(db, sql);
    const double v = t == QLatin1String("<null>") ? 0.0 : t.toDouble(&ok);
    EXPECT_TRUE(ok || t == QLatin1String("<null>")) << sql.toStdString() << " -> " << t.toStdString();
    return v;
}

inline int intero(const QString& db, const QString& sql)
{
    // Nothing is checked here: text that is not an integer, "<null>" included, gives 0 from toInt.
    return DataFixture::scalar(db, sql).toInt();
}

// Every row of a query, its columns joined by "|", NULL as "<null>".
inline QStringList righe(const QString& db, const QString& sql)
{
    QStringList out;
    sqlite3* h = nullptr;
    // The database is opened read-only for each query, so these reads cannot write to the file.
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // A failed prepare is recorded as a test failure and leaves st null. The loop then does not
    // run, finalize is given null, and the list comes back empty.
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList campi;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // Every column is read as text, so numbers arrive in SQLite's text form and the caller
            // converts them after splitting on "|".
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            campi << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
        }
        out << campi.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// Handle on one project database file. Every method opens the file by the path in db, so db must
// be set before any call.
struct Progetto {
    QString db;

    // The insert sets only the division flag ("S" for divided, "N" for not) and the project VAT
    // rate; it names no other project column.
    void intestazione(bool divisa, int iva1)
    {
        DataFixture::exec(db, QStringLiteral("INSERT INTO progetto (DIV_RIPART, IVA1) VALUES (%1, %2)")
                                  .arg(q(divisa ? "S" : "N"))
                                  .arg(iva1));
    }
    void classe(const QString& n, const QString& descri, int iva)
    {
        // Both importo and impoiva start at 0, the stale state that the recomputation must
        // overwrite.
        DataFixture::exec(db, QStringLiteral("INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES (%1, %2, %3, 0, 0)")
                                  .arg(q(n), q(descri))
                                  .arg(iva));
    }
    void articolo(const QString& codice, double prezzo, const QString& descrizione = QStringLiteral("Scavo"))
    {
        // The unit is always "mc" and the second and third short descriptions are fixed. The long
        // annotation is the description plus " per esteso", and the totals start at 0.
        DataFixture::exec(db, QStringLiteral("INSERT INTO articoli (codice, unita_mis, desabb1, desabb2, desabb3, "
                                             "annotazion, prezzo_app, quan_tot_i, tot_arti_i) VALUES "
                                             "(%1, 'mc', %2, 'd2', 'd3', %3, %4, 0, 0)")
                                  .arg(q(codice), q(descrizione), q(descrizione + " per esteso"), num(prezzo)));
    }
    void riga(const QString& classe, const QString& codice, double prezzo)
    {
        // riparto keeps the class alone while ripcod joins class and code. Quantity and amount
        // start at 0, and the description is a fixed "x".
        DataFixture::exec(db, QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, prezzo_app, "
                                             "quan_tot_i, tot_arti_i, descri) VALUES (%1, %2, %3, %4, 0, 0, 'x')")
                                  .arg(q(classe + codice), q(codice), q(classe), num(prezzo)));
    }
    void misura(const QString& classe, const QString& codice, int n, const QString& espre1, double prodotto)
    {
        // espre1 goes into both espre1 and misura. prodotto is passed separately and is the value
        // every recomputation here sums; the expression is not evaluated, so a test must pass a
        // product that agrees with it.
        DataFixture::exec(db, QStringLiteral("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, "
                                             "prodotto, descrizio) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                                  .arg(q(classe + codice), q(codice), q(classe))
                                  .arg(n)
                                  .arg(q(espre1), q(espre1), num(prodotto), q("misura " + QString::number(n))));
    }

    // These readers fetch one stored total by key through reale, so a NULL total reads as 0.
    double rigaQuantita(const QString& ripcod) const
    {
        return reale(db, "SELECT quan_tot_i FROM TOTARTICOLI WHERE ripcod = " + q(ripcod));
    }
    double rigaImporto(const QString& ripcod) const
    {
        return reale(db, "SELECT tot_arti_i FROM TOTARTICOLI WHERE ripcod = " + q(ripcod));
    }
    double articoloQuantita(const QString& c) const
    {
        return reale(db, "SELECT quan_tot_i FROM articoli WHERE codice = " + q(c));
    }
    double articoloImporto(const QString& c) const
    {
        return reale(db, "SELECT tot_arti_i FROM articoli WHERE codice = " + q(c));
    }
    double classeImporto(const QString& n) const { return reale(db, "SELECT importo FROM lotti WHERE num = " + q(n)); }
    double classeIva(const QString& n) const { return reale(db, "SELECT impoiva FROM lotti WHERE num = " + q(n)); }
    QStringList misure(const QString& ripcod) const
    {
        QStringList out;
        sqlite3* h = nullptr;
        sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        // Measurements are ordered by number and then by insertion idx, and each is shown as
        // "n:expression=product" with the expression trimmed.
        const QString sql = "SELECT n_mis, espre1, prodotto FROM misure WHERE ripcod = " + q(ripcod) + " ORDER BY n_mis, idx";
        sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QStringLiteral("%1:%2=%3")
                       .arg(sqlite3_column_int(st, 0))
                       .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).trimmed())
                       .arg(sqlite3_column_double(st, 2));
        sqlite3_finalize(st);
        sqlite3_close(h);
        return out;
    }

    // Every stored total against its recomputation from the measurements.
    void verificaTotali() const
    {
        // When the project is divided, each class is taxed at its own rate. Otherwise every class
        // takes IVA1, and a NULL IVA1 reads as 0 through intero.
        const bool divisa = DataFixture::scalar(db, "SELECT DIV_RIPART FROM progetto ORDER BY idx LIMIT 1") == "S";
        const int iva1 = intero(db, "SELECT IVA1 FROM progetto ORDER BY idx LIMIT 1");
        sqlite3* h = nullptr;
        sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        // This local righe hides the free function of the same name. Its ASSERT returns only from
        // the lambda, so a query that fails to prepare skips its own checks while the later
        // queries still run.
        auto righe = [&](const char* sql, auto each) {
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
            while (sqlite3_step(st) == SQLITE_ROW)
                each(st);
            sqlite3_finalize(st);
        };
        auto testo = [](sqlite3_stmt* st, int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            return QString::fromUtf8(t ? t : "");
        };
        std::map<QString, double> misurePerRiga, quantArt, impArt, impClasse;
        // The first pass totals the product per ripcod; this is the quantity each row should hold.
        righe("SELECT ripcod, prodotto FROM misure", [&](sqlite3_stmt* st) {
            misurePerRiga[testo(st, 0)] += sqlite3_column_double(st, 1);
        });
        righe("SELECT ripcod, codice, riparto, prezzo_app, quan_tot_i, tot_arti_i FROM TOTARTICOLI", [&](sqlite3_stmt* st) {
            const QString r = testo(st, 0);
            // A row without measurements has no entry, so the map's operator[] gives it 0 as the
            // expected quantity.
            const double qq = misurePerRiga[r];
            SCOPED_TRACE(r.toStdString());
            EXPECT_NEAR(sqlite3_column_double(st, 4), qq, 1e-9);
            // The amount is checked against importoRiga applied to the recomputed quantity and the
            // row's own price, not to the stored quantity.
            EXPECT_NEAR(sqlite3_column_double(st, 5), importoRiga(qq, sqlite3_column_double(st, 3)), 1e-9);
            // Items and classes are summed from the stored row values, so their checks test the
            // roll-up from the rows separately from the row check above.
            quantArt[testo(st, 1)] += sqlite3_column_double(st, 4);
            impArt[testo(st, 1)] += sqlite3_column_double(st, 5);
            // Rows with an empty item code add to the item sums under the key "" but never to a
            // class.
            if (!testo(st, 1).isEmpty())
                impClasse[testo(st, 2)] += sqlite3_column_double(st, 5);
        });
        // An item that has no rows expects 0 for both of its totals.
        righe("SELECT codice, quan_tot_i, tot_arti_i FROM articoli", [&](sqlite3_stmt* st) {
            SCOPED_TRACE(testo(st, 0).toStdString());
            EXPECT_NEAR(sqlite3_column_double(st, 1), quantArt[testo(st, 0)], 1e-9);
            EXPECT_NEAR(sqlite3_column_double(st, 2), impArt[testo(st, 0)], 1e-9);
        });
        righe("SELECT num, iva, importo, impoiva FROM lotti", [&](sqlite3_stmt* st) {
            const QString n = testo(st, 0);
            SCOPED_TRACE(n.toStdString());
            const double imp = impClasse[n];
            EXPECT_NEAR(sqlite3_column_double(st, 2), imp, 1e-9);
            // Example: 22 % of 42.80 is 9.416, which is 941.6 hundredths after the millionth snap;
            // ceil raises it to 942, so 9.42.
            const int aliquota = divisa ? sqlite3_column_int(st, 1) : iva1;
            // Up to the next cent, a whole cent staying as it is.
            const double iva = std::ceil(std::round(aliquota / 100.0 * imp * 1e6) / 1e4) / 100.0;
            EXPECT_NEAR(sqlite3_column_double(st, 3), iva, 1e-9);
        });
        sqlite3_close(h);
    }

    // The project's totals against the classes recomputed here from the
    // measurements: TOT_COMP the sum of the classes (each code once), TOTAIVA by
    // the VAT rule, TOTALE1 their sum.
    void verificaComputo() const
    {
        const bool divisa = DataFixture::scalar(db, "SELECT DIV_RIPART FROM progetto ORDER BY idx LIMIT 1") == "S";
        const int iva1 = intero(db, "SELECT IVA1 FROM progetto ORDER BY idx LIMIT 1");
        std::map<QString, double> classi;
        std::map<QString, int> aliquote;
        // Unlike verificaTotali, this check trusts nothing stored in the rows: the class amounts
        // are rebuilt from the measurements in SQL.
        for (const QString& r : righe(db, "SELECT num, iva FROM lotti ORDER BY num, idx")) {
            const QStringList c = r.split(QLatin1Char('|'));
            // Only the first row of each class number, by idx, sets that class's rate; later
            // duplicates are skipped.
            if (!classi.count(c[0])) {
                classi[c[0]] = 0;
                aliquote[c[0]] = c[1].toInt();
            }
        }
        // TOTAL returns 0.0 when a row has no measurements, so such a row adds 0. Rows with an
        // empty code are left out, as in verificaTotali.
        for (const QString& r : righe(db, "SELECT t.riparto, t.prezzo_app, (SELECT TOTAL(prodotto) FROM misure m "
                                          "WHERE m.ripcod = t.ripcod) FROM TOTARTICOLI t WHERE t.codice <> ''")) {
            const QStringList c = r.split(QLatin1Char('|'));
            // A row whose riparto names no class is dropped.
            if (classi.count(c[0]))
                classi[c[0]] += importoRiga(c[2].toDouble(), c[1].toDouble());
        }
        // This is the same round-up as the class VAT. The snap keeps a product a hair above 22.5,
        // such as 10 % of 225, at 2250 hundredths, so it stays 22.50 instead of rising to 22.51.
        auto su = [](double x) { return std::ceil(std::round(x * 1e6) / 1e4) / 100.0; };
        double totale = 0, iva = 0;
        for (const auto& [n, importo] : classi) {
            totale += importo;
            iva += su(aliquote[n] / 100.0 * importo);
        }
        // For an undivided project, the per-class sum is discarded and VAT is taken once on the
        // whole total. Classes of 225 and 150 at 10 % give 37.50 either way, but several round-ups
        // can differ from one round-up of the sum.
        if (!divisa)
            iva = su(iva1 / 100.0 * totale);
        EXPECT_NEAR(reale(db, "SELECT TOT_COMP FROM progetto"), totale, 1e-6);
        EXPECT_NEAR(reale(db, "SELECT TOTAIVA FROM progetto"), iva, 1e-6);
        EXPECT_NEAR(reale(db, "SELECT TOTALE1 FROM progetto"), totale + iva, 1e-6);
    }

    // Figures whose products are not whole cents: an exact half (2.5 x 0.25),
    // a half that binary holds below it (0.5 x 2.01 = 1.005), more than two
    // decimals (3.333 x 12.35 = 41.16255), one item in both classes whose rows
    // round apart, and a row whose deductions leave it negative. Every stored
    // total is stale (0). The class codes: "01", "02" divided, "A", "B" not.
    void alCentesimo(bool divisa)
    {
        // Divided projects use "01"/"02" and rate 4, undivided ones "A"/"B" and rate 22, so one
        // data set exercises both branches of the VAT rule.
        const QString c1 = divisa ? QStringLiteral("01") : QStringLiteral("A");
        const QString c2 = divisa ? QStringLiteral("02") : QStringLiteral("B");
        intestazione(divisa, divisa ? 4 : 22);
        classe(c1, QStringLiteral("Demolizioni, rimozioni e scavi"), 22);
        classe(c2, QStringLiteral("Strutture e finiture"), 10);
        struct Voce {
            const char* codice;
            double prezzo;
            const char* descrizione;
        } const voci[] = {
            {"01.A04.B12.005.a", 12.35, "Calcestruzzo per sottofondi,\nconfezionato in cantiere"},
            {"NP.TOS24_01.A00.B005", 2.01, "Rete elettrosaldata\nin acciaio B450C"},
            {"25.A15.C60.010.XYZ", 0.25, "Trasporto a discarica\nper ogni km oltre i primi 10"},
            {"01.A02.A10.005.a", 18.35, "Demolizione totale di muratura,\ncompreso il carico"},
            {"01.P24.C65.005.AB", 23.9, "Tubazione in polietilene\nalta densità PN 16"},
        };
        for (const Voce& v : voci) {
            // The descriptions contain newlines and one non-ASCII letter, so they are converted
            // from UTF-8.
            articolo(QString::fromLatin1(v.codice), v.prezzo, QString::fromUtf8(v.descrizione));
        }
        riga(c1, "01.A04.B12.005.a", 12.35);
        misura(c1, "01.A04.B12.005.a", 1, "3,333", 3.333);
        riga(c1, "NP.TOS24_01.A00.B005", 2.01);
        misura(c1, "NP.TOS24_01.A00.B005", 1, "0,50", 0.5);
        riga(c1, "25.A15.C60.010.XYZ", 0.25);
        misura(c1, "25.A15.C60.010.XYZ", 1, "2,5", 2.5);
        // The transport item appears in both classes. Each row is 2.5 x 0.25 = 0.625, rounded to
        // 0.63, so the item totals 1.26.
        riga(c2, "25.A15.C60.010.XYZ", 0.25);
        misura(c2, "25.A15.C60.010.XYZ", 1, "2,5", 2.5);
        riga(c2, "01.A02.A10.005.a", 18.35);
        misura(c2, "01.A02.A10.005.a", 1, "1,50", 1.5);
        // 1.50 less 2.256 leaves -0.756, and -0.756 x 18.35 = -13.8726 gives -13.87.
        misura(c2, "01.A02.A10.005.a", 2, "-2,256", -2.256);
        riga(c2, "01.P24.C65.005.AB", 23.9);
        misura(c2, "01.P24.C65.005.AB", 1, "48,50", 48.5);
        // 48.50 less 6 leaves 42.5, and 42.5 x 23.9 is exactly 1015.75.
        misura(c2, "01.P24.C65.005.AB", 2, "-6", -6);
    }
};

// The figures of alCentesimo, worked out by hand: each row to the cent.
namespace centesimo {
// Each class is the sum of its rows already rounded, which is why class 1 is 42.80 and not 42.79,
// the rounding of its unrounded sum.
constexpr double kClasse1 = 41.16 + 1.01 + 0.63;   // 42.80 (unrounded 42.79255)
constexpr double kClasse2 = 0.63 - 13.87 + 1015.75; // 1002.51 (unrounded 1002.5024)
constexpr double kTrasporto = 0.63 + 0.63;          // the item in both classes: 1.26, not 5 x 0.25
} // namespace centesimo

} // namespace esttest
