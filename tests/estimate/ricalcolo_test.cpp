// The recomputation of a project's stored totals, checked against totals that
// the test computes with plain SQL aggregation over the measurements, and the
// price propagation into the item rows of every class.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "common/amount_words.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/quadro_economico.h"
#include "estimate/ricalcolo.h"
#include "estimate/ricalcolo_tutto.h"
#include "estimate/totali.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"

#include <QFileInfo>

#include <random>
#include <set>

using namespace esttest;

namespace {

// Up to the next cent, a whole cent staying as it is (the test's own reading of the rule).
double centesimoSu(double x)
{
    // Rounding x·1e6 to a whole number drops float noise below a millionth, /1e4 turns that into
    // cents with two more decimals, and ceil goes up to the next cent: 9.416 → 9416000 → 941.6 →
    // 942 → 9.42, while 22.0 → 2200 → 22.00 and 0.005 → 0.5 → 0.01.
    return std::ceil(std::round(x * 1e6) / 1e4) / 100.0;
}

void leggi(const QString& db, const QString& sql, const std::function<void(sqlite3_stmt*)>& each)
{
    sqlite3* h = nullptr;
    // A separate read-only connection for each call, so it sees only what the code under test has
    // committed, independent of the application's own connections.
    ASSERT_EQ(sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    while (sqlite3_step(st) == SQLITE_ROW)
        each(st);
    sqlite3_finalize(st);
    sqlite3_close(h);
}

QString col(sqlite3_stmt* st, int c)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    // A NULL column reads as an empty string, so NULL and '' codes become the same key.
    return QString::fromUtf8(t ? t : "");
}

// What every stored total must be after the recomputation, from the rows as they
// stand before it: SQL sums of the measurements for the rows recomputed, the
// stored values for the rows the recomputation leaves alone.
struct Attesi {
    // Keyed by TOTARTICOLI's idx, so verifica fails (at() throws) if the recomputation adds a row.
    std::map<qint64, std::pair<double, double>> righe; // idx -> quantity, amount
    // Keyed by item code, summing quantity and amount over every row of that code, also the rows
    // the recomputation leaves alone, such as a row of a class that no longer exists.
    std::map<QString, std::pair<double, double>> articoli;
    std::map<QString, std::pair<double, double>> classi; // importo, impoiva
    double totComp = 0, totaIva = 0;

    // Must run before the recomputation, on the rows as stored. Only rows with a code and a class
    // listed in lotti are recomputed: their quantity is the TOTAL of their measurements (0 with
    // none) and their amount is importoRiga of that quantity and the row's price. Class-less rows,
    // rows of unknown classes and rows with no code keep their stored values, but still count in
    // their item's totals.
    static Attesi di(const QString& db, bool divisa)
    {
        Attesi a;
        const bool div = divisa;
        const int iva1 = intero(db, "SELECT IVA1 FROM progetto");
        QStringList ricalcolate; // class codes, each once, whose rows are recomputed: all of them
        std::map<QString, int> aliquote;
        leggi(db, "SELECT num, iva FROM lotti ORDER BY num", [&](sqlite3_stmt* st) {
            if (!ricalcolate.contains(col(st, 0)))
                ricalcolate << col(st, 0);
            aliquote[col(st, 0)] = sqlite3_column_int(st, 1);
        });
        // TOTAL skips NULL products (the empty quantities) and gives 0.0 for a group with none.
        std::map<QString, double> misure;
        leggi(db, "SELECT ripcod, TOTAL(prodotto) FROM misure GROUP BY ripcod",
              [&](sqlite3_stmt* st) { misure[col(st, 0)] = sqlite3_column_double(st, 1); });
        std::set<QString> inClasse; // items with a row in a class
        leggi(db, "SELECT idx, ripcod, codice, riparto, prezzo_app, quan_tot_i, tot_arti_i FROM TOTARTICOLI",
              [&](sqlite3_stmt* st) {
                  double q = sqlite3_column_double(st, 5), t = sqlite3_column_double(st, 6);
                  const QString codice = col(st, 2), classe = col(st, 3);
                  if (!codice.isEmpty() && ricalcolate.contains(classe)) {
                      q = misure.count(col(st, 1)) ? misure[col(st, 1)] : 0.0;
                      t = importoRiga(q, sqlite3_column_double(st, 4));
                      inClasse.insert(codice);
                  }
                  a.righe[sqlite3_column_int64(st, 0)] = {q, t};
                  a.articoli[codice].first += q;
                  a.articoli[codice].second += t;
                  if (!codice.isEmpty() && ricalcolate.contains(classe))
                      a.classi[classe].first += t;
              });
        // In a divided project, operator[] adds every listed item with zeros if no row met it, so
        // an item without rows must end at 0.
        if (div)
            leggi(db, "SELECT codice FROM articoli", [&](sqlite3_stmt* st) { a.articoli[col(st, 0)]; });
        else {
            // Undivided: only the items met in its classes.
            std::map<QString, std::pair<double, double>> soli;
            for (const QString& c : inClasse)
                soli[c] = a.articoli[c];
            // In an undivided project, only items with a row in a listed class are kept; the
            // others are not checked, and their stored totals must stay.
            a.articoli = soli;
        }
        for (const QString& c : ricalcolate) {
            auto& cl = a.classi[c];
            // Divided: each class at its own rate. Undivided: at IVA1. Each is rounded up to the
            // cent, e.g. 22 % of 42.80 = 9.416 → 9.42.
            cl.second = centesimoSu((div ? aliquote[c] : iva1) / 100.0 * cl.first);
            a.totComp += cl.first;
            a.totaIva += div ? cl.second : 0.0;
        }
        // Undivided: the project rate on the total, rounded once.
        if (!div)
            a.totaIva = centesimoSu(iva1 / 100.0 * a.totComp);
        return a;
    }

    // Amounts are compared within 1e-9; VAT is compared in whole cents through llround(x·100). An
    // item missing from the expectations is allowed only when tuttiGliArticoli is false.
    void verifica(const QString& db, bool tuttiGliArticoli) const
    {
        leggi(db, "SELECT idx, quan_tot_i, tot_arti_i FROM TOTARTICOLI", [&](sqlite3_stmt* st) {
            const auto& r = righe.at(sqlite3_column_int64(st, 0));
            SCOPED_TRACE(sqlite3_column_int64(st, 0));
            EXPECT_NEAR(sqlite3_column_double(st, 1), r.first, 1e-9);
            EXPECT_NEAR(sqlite3_column_double(st, 2), r.second, 1e-9);
        });
        leggi(db, "SELECT codice, quan_tot_i, tot_arti_i FROM articoli", [&](sqlite3_stmt* st) {
            auto it = articoli.find(col(st, 0));
            if (it == articoli.end()) {
                EXPECT_FALSE(tuttiGliArticoli) << col(st, 0).toStdString();
                return;
            }
            SCOPED_TRACE(col(st, 0).toStdString());
            EXPECT_NEAR(sqlite3_column_double(st, 1), it->second.first, 1e-9);
            EXPECT_NEAR(sqlite3_column_double(st, 2), it->second.second, 1e-9);
        });
        for (const auto& [num, c] : classi) {
            SCOPED_TRACE(num.toStdString());
            EXPECT_NEAR(reale(db, "SELECT importo FROM lotti WHERE num = " + q(num)), c.first, 1e-9);
            EXPECT_EQ(std::llround(reale(db, "SELECT impoiva FROM lotti WHERE num = " + q(num)) * 100),
                      std::llround(c.second * 100));
        }
        EXPECT_NEAR(reale(db, "SELECT TOT_COMP FROM progetto"), totComp, 1e-6);
        EXPECT_EQ(std::llround(reale(db, "SELECT TOTAIVA FROM progetto") * 100), std::llround(totaIva * 100));
        // TOTALE1 must be the computable total plus its VAT.
        EXPECT_NEAR(reale(db, "SELECT TOTALE1 FROM progetto"), totComp + totaIva, 1e-6);
    }
};

// The cost summary the way its rule reads, from the stored row.
void verificaQuadro(const QString& db)
{
    auto v = [&](const char* c) { return reale(db, QStringLiteral("SELECT %1 FROM progetto").arg(QLatin1String(c))); };
    // Worked through with quadro()'s inputs: 5 % of a TOT_COMP of 1000 is 50, the 4 % CNPA on it
    // is 2, and the VAT is 22 % of the base 52 rounded up to the cent, 11.44.
    const double spese = v("SPESE_TPER") / 100 * v("TOT_COMP");
    EXPECT_NEAR(v("SPESE_TEC"), spese, 1e-9);
    const double cnap = spese * (v("CNAP_P") / 100);
    EXPECT_NEAR(v("CNAP_IMP"), cnap, 1e-9);
    EXPECT_NEAR(v("IVA_T_IMPO"), v("IVA_TEC") / 100 * centesimoSu(spese + cnap), 1e-9);
    double totale = v("TOT_COMP") + v("TOTAIVA");
    // The summary starts from TOT_COMP + TOTAIVA and adds these 18 fields in this order.
    for (const char* c : {"SPESE_TEC", "CNAP_IMP", "IVA_T_IMPO", "LIB_IMP", "IVA_IMPOL1", "IMP_AGGIU1", "IMP_AGGIU2",
                          "IMP_AGGIU3", "IMP_AGGIU4", "IVA_IMPOL2", "IVA_IMPOL3", "IVA_IMPOL4", "IVA_IMPOL5",
                          "IMP_SOMMA1", "IMP_SOMMA2", "IMP_SOMMA3", "IMP_SOMMA4", "IMP_SOMMA5"})
        totale += v(c);
    EXPECT_NEAR(v("TOTALE2"), totale, 1e-6);
    EXPECT_NEAR(v("IMPREVISTI"), v("TOT_PROG") - totale, 1e-6);
    EXPECT_NEAR(v("SOMMEA_DIS"), v("TOT_PROG") - v("TOT_COMP"), 1e-6);
    // The words must be those of TOT_PROG, so quadro()'s 'vecchio' must have been replaced.
    EXPECT_EQ(DataFixture::scalar(db, "SELECT TOTLETTERE FROM progetto"), ImportoInLettere(v("TOT_PROG")));
}

class Ricalcolo : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        // Registers the new file as the active project for the routines that look it up.
        archivi::setProgettoAttivo(QString(), p.db);
    }
    // Loads the data modules on the file; tests call it after writing their rows by SQL, so the
    // shown tables hold them.
    void apri() { DaiDirProge(p.db); }
    // "Ricalcola Tutto" confirmed, with the technical expenses computed quietly.
    bool tutto(bool quantita = true)
    {
        db::Table& pr = DataProgetto->Progetto;
        // The callback edits the project row, computes the technical expenses and posts, with no
        // dialog; quantita=false is the "no" answer, in which the rows are not recomputed.
        return RicalcolaTutto(pr, p.db, quantita, [&pr] {
            pr.edit();
            calcolaSpeseTecniche(pr);
            pr.post();
        });
    }
    void quadro()
    {
        // Fixed summary inputs. SPESE_TPER 5 makes the expenses 5 % of TOT_COMP, and 'vecchio'
        // shows whether the amount in words was rewritten.
        DataFixture::exec(p.db, "UPDATE progetto SET SPESE_TPER = 5, CNAP_P = 4, IVA_TEC = 22, LIB_IMP = 100,"
                                " IVA_IMPOL1 = 22, IMP_AGGIU1 = 1.5, IMP_AGGIU2 = 2.25, IMP_AGGIU3 = 3, IMP_AGGIU4 = 4.75,"
                                " IVA_IMPOL2 = 0.33, IVA_IMPOL3 = 0.5, IVA_IMPOL4 = 0.66, IVA_IMPOL5 = 1.05,"
                                " IMP_SOMMA1 = 10, IMP_SOMMA2 = 20.2, IMP_SOMMA3 = 30.03, IMP_SOMMA4 = 0, IMP_SOMMA5 = 5,"
                                " TOT_PROG = 50000, TOTLETTERE = 'vecchio'");
    }

    // Classes, items in several classes, a class-less row first in table order,
    // deductions, zero and empty quantities, an additional act's row, a row of a
    // class that no longer exists; every stored total stale.
    void generaDiviso()
    {
        // Divided, with a project rate of 10 that no class uses.
        p.intestazione(true, 10);
        const struct {
            const char* num;
            int iva;
        } classi[] = {{"2", 10}, {"1", 22}, {"A", 4}, {"3", 0}};
        for (const auto& c : classi)
            p.classe(c.num, QStringLiteral("Classe %1").arg(QLatin1String(c.num)), c.iva);
        // A fixed seed makes the generated rows the same on every run.
        std::mt19937 rng(20261215);
        // Negative products are deductions; 0.0 gives zero quantities.
        const double prodotti[] = {2.5, -0.75, 0.0, 1.333, 10.0, 3.07, -1.0};
        for (int i = 0; i < 14; ++i) {
            const QString codice = QStringLiteral("B.%1").arg(i, 2, 10, QLatin1Char('0'));
            // For i = 1 this is 1.38, the price of the extra ZB.01 row written below.
            const double prezzo = 1.01 + 0.37 * i;
            p.articolo(codice, prezzo);
            // i = 0, 3, 6, 9 and 12 get a row with class '' written before their class rows; '' is
            // not in lotti, so Attesi keeps its stored zeros.
            if (i % 3 == 0) // copied from the price list: a row without class, before the others
                DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, prezzo_app, quan_tot_i,"
                                        " tot_arti_i) VALUES ('', " + q(codice) + ", '', " + num(prezzo) + ", 0, 0)");
            // Between 1 and 3 classes per item, rotating through the four from (i + k) % 4, so
            // many items span several classes.
            const int n = 1 + int(rng() % 3);
            for (int k = 0; k < n; ++k) {
                const QString classe = QLatin1String(classi[(i + k) % 4].num);
                p.riga(classe, codice, prezzo);
                const int misure = int(rng() % 5);
                for (int m = 1; m <= misure; ++m)
                    p.misura(classe, codice, m, "x", prodotti[rng() % 7]);
                // For i = 1, 6 and 11, every class row also gets a measurement 9 with a NULL
                // product, which the sums must ignore.
                if (i % 5 == 1) // an empty quantity
                    DataFixture::exec(p.db, "INSERT INTO misure (ripcod, codice, riparto, n_mis, prodotto) VALUES (" +
                                                q(classe + codice) + ", " + q(codice) + ", " + q(classe) + ", 9, NULL)");
            }
        }
        // Its stored totals (777 below) must come back as 0 in a divided project.
        p.articolo("C.SOLO", 4); // no item row at all
        // Class Z is not in lotti: this row keeps 10 and 13.8 and still counts in B.01's item
        // totals.
        DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, prezzo_app, tot_arti_i, quan_tot_i) VALUES ('ZB.01', 'B.01', 'Z', 1.38, 13.8, 10)");
        // Every stored total is set to a wrong value, so any total the recomputation fails to
        // write shows up. The riparto filter spares the class-less rows and the Z row.
        DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 99, tot_arti_i = 999 WHERE riparto IN ('1','2','3','A');"
                                "UPDATE articoli SET quan_tot_i = 77, tot_arti_i = 777;"
                                "UPDATE lotti SET importo = 5, impoiva = 1;"
                                "UPDATE progetto SET TOT_COMP = 1, TOTAIVA = 1, TOTALE1 = 1");
        // A row with no item code in class 1: it keeps its 1000 and does not enter class 1's sum.
        DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i) VALUES ('1', '', '1', 1000, 1)");
        quadro();
    }

    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
};

TEST_F(Ricalcolo, EveryTotalOfADividedProjectEqualsTheSqlAggregationAndTheSummaryItsFormula)
{
    generaDiviso();
    // Taken before apri() and the recomputation, from the rows as stored.
    const Attesi a = Attesi::di(p.db, true);
    apri();
    ASSERT_TRUE(tutto());
    a.verifica(p.db, true);
    verificaQuadro(p.db);
    // From the 777 written above down to 0: an item with no rows is zeroed.
    EXPECT_DOUBLE_EQ(p.articoloQuantita("C.SOLO"), 0.0);
    EXPECT_DOUBLE_EQ(p.rigaImporto("1"), 1000); // the additional act's row is left alone
    // After the routine, no transaction stays open on the project connection and the lots module's
    // own connection is closed.
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
    EXPECT_FALSE(DataLotti->ZProge.connected());
    // The shown tables hold what is stored.
    EXPECT_NEAR(DataProgetto->Progetto.fieldByName("TOT_COMP").asFloat(), a.totComp, 1e-6);
}

TEST_F(Ricalcolo, AnUndividedProjectCountsEveryClassAtTheProjectRate)
{
    p.intestazione(false, 22);
    p.classe("A", "Unica", 4);
    p.classe("B", "Altra", 10);
    p.articolo("X", 10.01);
    p.articolo("Y", 3.3);
    p.articolo("W", 1); // in no class
    p.riga("A", "X", 10.01);
    p.riga("A", "Y", 3.3);
    p.riga("B", "Y", 3.3);
    p.misura("A", "X", 1, "2", 2);
    // X in class A: 2 - 0.5 = 1.5.
    p.misura("A", "X", 2, "-0,5", -0.5);
    p.misura("A", "Y", 1, "0", 0);
    p.misura("B", "Y", 1, "4", 4);
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 9, tot_arti_i = 9; UPDATE lotti SET importo = 7, impoiva = 7;"
                            "UPDATE articoli SET quan_tot_i = 8, tot_arti_i = 8");
    // The summary inputs are set before the expectations are read, so TOTLETTERE 'vecchio' is in
    // place.
    quadro();
    const Attesi a = Attesi::di(p.db, false);
    apri();
    ASSERT_TRUE(tutto());
    a.verifica(p.db, false);
    verificaQuadro(p.db);
    // 1.5 x 10.01 = 15.015: its row, and so its class, holds 15.02.
    EXPECT_DOUBLE_EQ(p.classeImporto("A"), 15.02);
    // Y's zero measurement in A adds nothing, so B holds 4 × 3.3 = 13.2.
    EXPECT_DOUBLE_EQ(p.classeImporto("B"), 4 * 3.3);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"), 15.02 + 4 * 3.3);
    // The project rate, not the classes' own.
    EXPECT_DOUBLE_EQ(p.classeIva("A"), ArrotondaCentesimo(0.22 * 15.02));
    EXPECT_DOUBLE_EQ(p.classeIva("B"), ArrotondaCentesimo(0.22 * 4 * 3.3));
    // 0 from class A plus 4 from class B.
    EXPECT_DOUBLE_EQ(p.articoloQuantita("Y"), 4);
    EXPECT_DOUBLE_EQ(p.articoloQuantita("W"), 8); // met in no class: left alone
}

// Undivided: every class counts, each class's VAT at IVA1, and the project's VAT
// IVA1 on the total even where it differs by a cent from the classes' sum. The
// recomputation and the price propagation agree on it.
TEST_F(Ricalcolo, TheVatOfAnUndividedProjectIsItsRateOnTheTotal)
{
    const struct Caso {
        const char* nome;
        int iva1;
        std::vector<std::pair<const char*, double>> classi; // code, amount
        std::vector<double> ivaClassi;
        double totale, iva;
    } casi[] = {
        {"una classe", 22, {{"A", 100.00}}, {22.00}, 100.00, 22.00},
        {"due classi", 10, {{"A", 225.00}, {"E", 150.00}}, {22.50, 15.00}, 375.00, 37.50},
        {"un centesimo", 10, {{"A", 0.05}, {"B", 0.05}}, {0.01, 0.01}, 0.10, 0.01},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case empties the tables, so nothing is left over from the previous one.
        DataFixture::exec(p.db, "DELETE FROM progetto; DELETE FROM lotti; DELETE FROM TOTARTICOLI; DELETE FROM misure;"
                                "DELETE FROM articoli;");
        p.intestazione(false, c.iva1);
        int i = 0;
        for (const auto& [num, importo] : c.classi) {
            const QString codice = QStringLiteral("%1.%2.SCAVO.SEZIONE").arg(QLatin1String(num)).arg(++i);
            // The class rate of 4 is ignored because the project is undivided.
            p.classe(num, QStringLiteral("Classe %1").arg(QLatin1String(num)), 4);
            p.articolo(codice, importo / 2);
            p.riga(num, codice, importo / 2);
            // The price is half the amount and the product is 2, so each row amounts to exactly
            // the class amount.
            p.misura(num, codice, 1, "1 + 1", 2);
        }
        apri();
        ASSERT_TRUE(tutto());
        auto verifica = [&] {
            for (size_t k = 0; k < c.classi.size(); ++k) {
                EXPECT_DOUBLE_EQ(p.classeImporto(c.classi[k].first), c.classi[k].second);
                EXPECT_DOUBLE_EQ(p.classeIva(c.classi[k].first), c.ivaClassi[k]);
            }
            EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"), c.totale);
            EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOTAIVA FROM progetto"), c.iva);
            EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOTALE1 FROM progetto"), c.totale + c.iva);
        };
        verifica();
        // Clears every VAT figure so that the price propagation must rebuild it and reach the same
        // values as the recomputation.
        DataFixture::exec(p.db, "UPDATE progetto SET TOTAIVA = 0, TOTALE1 = 0; UPDATE lotti SET impoiva = 0");
        apri();
        RicalcolaTotaliProgetto(p.db);
        verifica();
    }
}

TEST_F(Ricalcolo, OnlyExactlySSelectsTheDividedRecomputation)
{
    // Lowercase, a leading blank, empty and "N" all select the undivided path.
    for (const char* v : {"s", " S", "", "N", "S"}) {
        SCOPED_TRACE(v);
        DataFixture::exec(p.db, "DELETE FROM progetto; DELETE FROM lotti; DELETE FROM TOTARTICOLI; DELETE FROM misure;");
        DataFixture::exec(p.db, QStringLiteral("INSERT INTO progetto (DIV_RIPART, IVA1) VALUES ('%1', 10)").arg(QLatin1String(v)));
        p.classe("1", "Uno", 22);
        p.classe("2", "Due", 22);
        p.riga("1", "X", 1);
        p.riga("2", "X", 1);
        p.misura("1", "X", 1, "1", 100);
        p.misura("2", "X", 1, "1", 100);
        apri();
        ASSERT_TRUE(tutto());
        const bool divisa = QLatin1String(v) == QLatin1String("S");
        EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"), 200);
        // Divided: 22 % of 100 in each class, 22 + 22 = 44. Undivided: IVA1 10 % of 200 = 20.
        EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOTAIVA FROM progetto"), divisa ? 44 : 20);
    }
}

TEST_F(Ricalcolo, TheVatOfTheClassesIsAddedAfterRoundingEachOne)
{
    p.intestazione(true, 22);
    p.classe("1", "Uno", 22);
    p.classe("2", "Due", 22);
    p.articolo("X", 10.01);
    p.riga("1", "X", 10.01);
    p.riga("2", "X", 10.01);
    p.misura("1", "X", 1, "1", 1);
    p.misura("2", "X", 1, "1", 1);
    apri();
    ASSERT_TRUE(tutto());
    // 22 % of 10.01 = 2.2022 → 2.21 in each class, so the project gets 4.42; rounding 22 % of the
    // total 20.02 would give 4.4044 → 4.41.
    EXPECT_DOUBLE_EQ(p.classeIva("1"), 2.21);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOTAIVA FROM progetto"), 4.42);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOTALE1 FROM progetto"), 20.02 + 4.42);
}

TEST_F(Ricalcolo, AnItemInTwoClassesTotalsAllItsRowsNotTheFirstOne)
{
    p.intestazione(true, 0);
    p.classe("1", "Uno", 10);
    p.classe("2", "Due", 10);
    p.articolo("X", 2);
    // A class-less row written first for X; it adds 0 to X.
    DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, prezzo_app, quan_tot_i, tot_arti_i) VALUES ('', 'X', '', 2, 0, 0)");
    // Class 2's row is written before class 1's, so the first row met belongs to neither the first
    // class nor the whole.
    p.riga("2", "X", 2);
    p.riga("1", "X", 2);
    p.misura("1", "X", 1, "3", 3);
    p.misura("2", "X", 1, "4", 4);
    apri();
    ASSERT_TRUE(RicalcolaLotti(p.db));
    // 3 from class 1 plus 4 from class 2; at price 2 this is 14.
    EXPECT_DOUBLE_EQ(p.articoloQuantita("X"), 7);
    EXPECT_DOUBLE_EQ(p.articoloImporto("X"), 14);
    // The shown items were refreshed: a later post of theirs keeps the new totals.
    db::Table& art = DataProgetto->Articoli;
    ASSERT_TRUE(art.locate("codice", db::Value(QStringLiteral("X"))));
    EXPECT_DOUBLE_EQ(art.fieldByName("quan_tot_i").asFloat(), 7);
    // Posting a text change on the open item table must not write back the totals it held before
    // the recomputation.
    art.edit();
    art.fieldByName("desabb1").setAsString("Scavo a sezione");
    art.post();
    EXPECT_DOUBLE_EQ(p.articoloQuantita("X"), 7);
}

TEST_F(Ricalcolo, ThePendingEditOfAShownClassWaitsForItsOwnPostOverTheNewTotals)
{
    p.intestazione(true, 0);
    p.classe("1", "Uno", 10);
    p.riga("1", "X", 2);
    p.misura("1", "X", 1, "3", 3);
    apri();
    // An unposted edit on the shown class row, in place while the totals are recomputed.
    DataProgetto->Lotti.edit();
    DataProgetto->Lotti.fieldByName("descri").setAsString("Opere murarie");
    ASSERT_TRUE(RicalcolaLotti(p.db));
    EXPECT_DOUBLE_EQ(p.classeImporto("1"), 6);
    // The classes page's edit is neither stored nor dropped by the recomputation.
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descri FROM lotti"), "Uno");
    ASSERT_TRUE(DataProgetto->Lotti.editing());
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("descri").asString(), "Opere murarie");
    // The edit buffer already holds the new amount, 3 × 2 = 6, so the later post does not put back
    // the old one.
    EXPECT_DOUBLE_EQ(DataProgetto->Lotti.fieldByName("importo").asFloat(), 6);
    DataProgetto->Lotti.fieldByName("descri").setAsString("Opere edili");
    DataProgetto->Lotti.post(); // over the row as now stored: the totals must be the new ones
    EXPECT_DOUBLE_EQ(p.classeImporto("1"), 6);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descri FROM lotti"), "Opere edili");
}

TEST_F(Ricalcolo, TheBulkSumsAreThoseOfTheRuleRowByRow)
{
    generaDiviso();
    // The bulk and per-row sums both run on the lots module's connection, on the same generated
    // data.
    ConnettiDatabase(DataLotti->ZProge, p.db);
    db::Connection& c = DataLotti->ZProge;
    const QHash<QString, double> misure = sommeMisurePerRiga(c);
    leggi(p.db, "SELECT DISTINCT ripcod FROM TOTARTICOLI", [&](sqlite3_stmt* st) {
        // QHash::value gives 0 for a row with no measurements, which the per-row sum must also
        // give.
        EXPECT_NEAR(misure.value(col(st, 0)), sommaMisure(c, col(st, 0)), 1e-12) << col(st, 0).toStdString();
    });
    const QHash<QString, Somme> articoli = sommePerArticolo(c);
    leggi(p.db, "SELECT codice FROM articoli", [&](sqlite3_stmt* st) {
        const Somme s = sommeArticolo(c, col(st, 0));
        EXPECT_NEAR(articoli.value(col(st, 0)).quantita, s.quantita, 1e-12);
        EXPECT_NEAR(articoli.value(col(st, 0)).importo, s.importo, 1e-12);
    });
    c.disconnect();
}

TEST_F(Ricalcolo, AnErrorRollsEverythingBackWithTheTextOfEachRoutine)
{
    const struct {
        bool divisa;
        const char* atteso;
    } casi[] = {{true, "Errore nel database :"}, {false, "Errore nel database :"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.divisa);
        DataFixture::exec(p.db, "DELETE FROM progetto; DELETE FROM lotti; DELETE FROM TOTARTICOLI; DELETE FROM misure; DELETE FROM articoli;");
        p.intestazione(c.divisa, 10);
        p.classe("1", "Uno", 10);
        p.articolo("X", 2);
        p.riga("1", "X", 2);
        p.misura("1", "X", 1, "3", 3);
        quadro();
        // Blocks only the write of the class amounts, which comes after the row totals have been
        // written.
        DataFixture::exec(p.db, "CREATE TRIGGER blocco BEFORE UPDATE OF importo ON lotti BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
        apri();
        // The routine's frame, then the layer's sentence on the file and SQLite's text.
        dialogs->expectMessageContaining(ui::MessageKind::Plain,
                                         QString::fromLatin1(c.atteso) + "Impossibile scrivere nell'archivio " +
                                             db::Connection::canonicalFile(p.db) +
                                             ": un vincolo dell'archivio non è rispettato.\r\nlotti: bloccato",
                                         ui::Ok);
        EXPECT_FALSE(tutto());
        // The rows and items written before the failing class update stay at 0: the whole
        // recomputation is undone.
        EXPECT_DOUBLE_EQ(p.rigaQuantita("1X"), 0); // the rows written before the error are undone
        EXPECT_DOUBLE_EQ(p.articoloQuantita("X"), 0);
        EXPECT_EQ(DataFixture::scalar(p.db, "SELECT TOTLETTERE FROM progetto"), "vecchio");
        EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
        // The project table is open again and, like Totarti, shows the stored values.
        EXPECT_TRUE(DataProgetto->Progetto.active()); // reopened
        EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("quan_tot_i").asFloat(), 0);
        // Dropped so that the next case writes freely.
        DataFixture::exec(p.db, "DROP TRIGGER blocco");
    }
}

TEST_F(Ricalcolo, AnErrorOfTheSummaryUndoesTheRecomputedTotalsToo)
{
    p.intestazione(true, 10);
    p.classe("1", "Uno", 10);
    p.riga("1", "X", 2);
    p.misura("1", "X", 1, "3", 3);
    // Blocks only the amount in words, which is written after every total.
    DataFixture::exec(p.db, "CREATE TRIGGER blocco BEFORE UPDATE OF TOTLETTERE ON progetto BEGIN SELECT RAISE(ABORT, 'no'); END");
    apri();
    // This failure comes out as a DatabaseError, not as a message box, and still undoes the rows
    // and classes.
    EXPECT_THROW(tutto(), db::DatabaseError);
    EXPECT_DOUBLE_EQ(p.rigaQuantita("1X"), 0);
    EXPECT_DOUBLE_EQ(p.classeImporto("1"), 0);
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
}

TEST_F(Ricalcolo, AnsweringNoStillComputesTheExpensesAndTheSummary)
{
    p.intestazione(true, 10);
    p.classe("1", "Uno", 10);
    p.riga("1", "X", 2);
    p.misura("1", "X", 1, "3", 3);
    quadro();
    // Stale totals that the summary must use as they stand.
    DataFixture::exec(p.db, "UPDATE progetto SET TOT_COMP = 1000, TOTAIVA = 100");
    apri();
    // Answering no leaves the row's quantity at its stored 0, but the expenses come from the
    // stored TOT_COMP: 5 % of 1000 = 50.
    ASSERT_TRUE(tutto(false));
    EXPECT_DOUBLE_EQ(p.rigaQuantita("1X"), 0);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT SPESE_TEC FROM progetto"), 50);
    verificaQuadro(p.db);
}

TEST_F(Ricalcolo, PricesReachTheRowsOfEveryClassEachWithItsOwnQuantity)
{
    p.intestazione(true, 0);
    p.classe("1", "Uno", 22);
    p.classe("2", "Due", 10);
    p.articolo("X", 3);
    p.articolo("Y", 2);
    p.riga("1", "X", 1);
    p.riga("2", "X", 1);
    p.riga("1", "Y", 1);
    // Z has no item record, so its row keeps price 5 and amount 4 × 5 = 20.
    p.riga("2", "Z", 5); // not an item of the project
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 2 WHERE ripcod = '1X';"
                            "UPDATE TOTARTICOLI SET quan_tot_i = 5 WHERE ripcod = '2X';"
                            "UPDATE TOTARTICOLI SET quan_tot_i = 1 WHERE ripcod = '1Y';"
                            "UPDATE TOTARTICOLI SET quan_tot_i = 4, tot_arti_i = 20 WHERE ripcod = '2Z';"
                            "UPDATE articoli SET quan_tot_i = 7, tot_arti_i = 21 WHERE codice = 'X'");
    apri();
    QStringList fasi;
    std::vector<int> posizioni;
    RicalcolaTotaliProgetto(p.db, [&](const QString& fase, int pos) {
        if (!fase.isEmpty())
            fasi << fase;
        posizioni.push_back(pos);
    });
    // X's new price 3 reaches each row with its own quantity: 2 × 3 = 6 in class 1 and 5 × 3 = 15
    // in class 2.
    EXPECT_DOUBLE_EQ(p.rigaImporto("1X"), 6);
    EXPECT_DOUBLE_EQ(p.rigaImporto("2X"), 15);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT prezzo_app FROM TOTARTICOLI WHERE ripcod = '2X'"), 3);
    EXPECT_DOUBLE_EQ(p.rigaImporto("2Z"), 20);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT prezzo_app FROM TOTARTICOLI WHERE ripcod = '2Z'"), 5);
    // Class 1: 6 + 1 × 2 = 8. Class 2 holds only X's 15; the Z row's 20 is not counted.
    EXPECT_DOUBLE_EQ(p.classeImporto("1"), 8);
    EXPECT_DOUBLE_EQ(p.classeImporto("2"), 15);
    // 22 % of 8 = 1.76; class 2 at 10 % of 15 = 1.5.
    EXPECT_DOUBLE_EQ(p.classeIva("1"), 1.76);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"), 23);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOTAIVA FROM progetto"), 1.76 + 1.5);
    // One phase for each class and item in class order, then "Progetto"; only the non-empty phase
    // texts are kept, while every position is recorded.
    EXPECT_EQ(fasi, (QStringList{"Classi computo :1 - Articolo: X", "Classi computo :1 - Articolo: Y",
                                 "Classi computo :2 - Articolo: X", "Classi computo :2 - Articolo: Z", "Progetto"}));
    EXPECT_EQ(posizioni, (std::vector<int>{0, 2, 3, 0, 2, 3, -1}));
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
}

TEST_F(Ricalcolo, PricePropagationWithoutClassesZeroesTheProjectTotals)
{
    p.intestazione(true, 0);
    DataFixture::exec(p.db, "UPDATE progetto SET TOT_COMP = 5, TOTAIVA = 1, TOTALE1 = 6");
    apri();
    RicalcolaTotaliProgetto(p.db);
    // The totals are all zeroed, not left at their stale 5, 1 and 6.
    EXPECT_EQ(reale(p.db, "SELECT TOT_COMP + TOTAIVA + TOTALE1 FROM progetto"), 0.0);
}

// The lots module's tables follow their controls again however a recomputation
// ends, also when its file cannot even be opened.
TEST_F(Ricalcolo, AFileThatCannotBeOpenedLeavesTheLotsModuleFollowingItsControls)
{
    // A path inside the test folder that does not exist.
    const QString manca = fx.folder.path() + "/Progetti/MANCA/progetto.sdb";
    auto seguono = [] {
        for (db::Table* t : {&DataLotti->Progetto, &DataLotti->Lotti, &DataLotti->Totarti, &DataLotti->Articoli})
            EXPECT_FALSE(t->controlsDisabled()) << t->name().toStdString();
    };
    // The price propagation throws, and the lots recomputation shows a message and returns false;
    // after each, the four tables must follow their controls again.
    EXPECT_THROW(RicalcolaTotaliProgetto(manca), db::DatabaseError);
    seguono();
    dialogs->expectMessageContaining(ui::MessageKind::Plain, "Errore nel database :", ui::Ok);
    EXPECT_FALSE(RicalcolaLotti(manca));
    seguono();
    EXPECT_FALSE(DataLotti->ZProge.connected());
    // Neither routine creates the missing file.
    EXPECT_FALSE(QFileInfo::exists(manca));
}

TEST_F(Ricalcolo, ARecomputationJoinsTheCallersTransaction)
{
    p.intestazione(true, 0);
    p.classe("1", "Uno", 10);
    p.riga("1", "X", 2);
    p.misura("1", "X", 1, "3", 3);
    apri();
    {
        db::Transaction t(DataProgetto->ZConproge);
        // Run inside the caller's transaction, the recomputation does not commit: the transaction
        // is still open after it, and the shown row already holds 3.
        ASSERT_TRUE(RicalcolaLotti(p.db));
        EXPECT_TRUE(DataProgetto->ZConproge.inTransaction());
        EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("quan_tot_i").asFloat(), 3);
    } // not confirmed
    // Leaving the block without a commit drops the recomputed total, so the file keeps 0.
    EXPECT_DOUBLE_EQ(p.rigaQuantita("1X"), 0);
}

} // namespace

namespace {

// Every amount to the cent: each row's product rounded, the classes, the items
// and the project summing the rounded rows, divided or not.
TEST_F(Ricalcolo, EveryAmountIsASumOfRowsEachToTheCent)
{
    for (const bool divisa : {true, false}) {
        SCOPED_TRACE(divisa);
        // A separate file for each mode, registered as active before it is filled.
        p.db = fx.makeProject(divisa ? "CD" : "CN");
        archivi::setProgettoAttivo(QString(), p.db);
        p.alCentesimo(divisa);
        apri();
        ASSERT_TRUE(tutto());
        p.verificaTotali();
        p.verificaComputo();
        // The class codes differ by mode, and each row code is the class code followed by the item
        // code.
        const QString c1 = divisa ? "01" : "A", c2 = divisa ? "02" : "B";
        EXPECT_DOUBLE_EQ(p.rigaImporto(c1 + "01.A04.B12.005.a"), 41.16);
        EXPECT_DOUBLE_EQ(p.rigaImporto(c1 + "NP.TOS24_01.A00.B005"), 1.01);
        EXPECT_DOUBLE_EQ(p.rigaImporto(c2 + "01.A02.A10.005.a"), -13.87);
        EXPECT_DOUBLE_EQ(p.articoloImporto("25.A15.C60.010.XYZ"), centesimo::kTrasporto);
        EXPECT_DOUBLE_EQ(p.classeImporto(c1), centesimo::kClasse1);
        EXPECT_DOUBLE_EQ(p.classeImporto(c2), centesimo::kClasse2);
        EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"), centesimo::kClasse1 + centesimo::kClasse2);
        if (divisa) {
            EXPECT_DOUBLE_EQ(p.classeIva(c1), 9.42);   // 22 % of 42.80 = 9.416
            EXPECT_DOUBLE_EQ(p.classeIva(c2), 100.26); // 10 % of 1002.51 = 100.251
        }
        verificaQuadro(p.db);
    }
}

TEST_F(Ricalcolo, PricesPropagatedGiveEachRowItsCentAndTheItemTheSumOfItsRows)
{
    p.alCentesimo(true);
    apri();
    ASSERT_TRUE(tutto());
    // The item in both classes at a new price: 2.5 x 0.35 = 0.875 in each.
    DataFixture::exec(p.db, "UPDATE articoli SET prezzo_app = 0.35, tot_arti_i = 1.75 WHERE codice = '25.A15.C60.010.XYZ'");
    DataFixture::exec(p.db, "UPDATE articoli SET prezzo_app = 12.55 WHERE codice = '01.A04.B12.005.a'");
    // Refreshes the shown items so that the propagation sees the new prices.
    DataProgetto->Articoli.refresh();
    RicalcolaTotaliProgetto(p.db);
    p.verificaTotali();
    p.verificaComputo();
    EXPECT_DOUBLE_EQ(p.rigaImporto("0125.A15.C60.010.XYZ"), 0.88);
    EXPECT_DOUBLE_EQ(p.rigaImporto("0225.A15.C60.010.XYZ"), 0.88);
    // The sum of the two rounded rows, 0.88 + 0.88, not 0.875 × 2.
    EXPECT_DOUBLE_EQ(p.articoloImporto("25.A15.C60.010.XYZ"), 1.76);
    EXPECT_DOUBLE_EQ(p.rigaImporto("0101.A04.B12.005.a"), 41.83); // 3.333 x 12.55 = 41.82915
}

} // namespace
