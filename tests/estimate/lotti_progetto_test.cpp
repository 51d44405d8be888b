// A project built from a lot: pruned classes, scaled measurements that still
// evaluate to their quantity, totals equal to a plain aggregation of the
// measurements, the register row, a second build, and an error that leaves the
// active project connected and unchanged.

#include "progetto_fixture.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/espressioni.h"
#include "estimate/lotti.h"
#include "estimate/progetto_da_lotto.h"
#include "platform/db/value.h"
#include "platform/sys/files.h"
#include "support/dialog_script.h"

#include <QDir>
#include <QLabel>

using namespace esttest;

namespace {

class ProgettoDaLotto : public ::testing::Test {
protected:
    void SetUp() override
    {
        sistema = fx.makeSystem();
        DirSistema();
        p.db = fx.makeProject("P23");
        archivi::setProgettoAttivo("P23", p.db);
        p.intestazione(true, 10);
        p.classe("01", "Intera", 22);
        p.classe("02", "Metà", 10);
        p.classe("03", "Quota 2,5", 10);
        p.classe("04", "Fuori", 10);
        p.articolo("A.1", 10);
        p.articolo("B.2", 4);
        p.articolo("C.3", 7);
        p.riga("01", "A.1", 10);
        p.riga("02", "A.1", 10);
        p.riga("03", "B.2", 4);
        p.riga("04", "C.3", 7);
        misura("01", "A.1", 1, "2 x 5", 10);
        misura("02", "A.1", 1, "3 x 4", 12);
        misura("02", "A.1", 2, "1,5 x ( 2 + 1 )", 4.5);
        // A sum, a difference, and a deduction: the scaled text must still give each quantity.
        misura("02", "A.1", 3, "2 + 3", 5);
        misura("02", "A.1", 4, "10 - 4 ÷ 2", 8);
        misura("02", "A.1", 5, "[1,20 + 0,80] x 2 - 1", -3, "Deduzione vano porta");
        misura("03", "B.2", 1, "10", 10);
        misura("04", "C.3", 1, "7", 7);
        // The rows hold their quantities, as a project measured through the program does.
        DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = (SELECT TOTAL(prodotto) FROM misure m "
                                "WHERE m.ripcod = TOTARTICOLI.ripcod), tot_arti_i = prezzo_app * (SELECT TOTAL(prodotto) "
                                "FROM misure m WHERE m.ripcod = TOTARTICOLI.ripcod)");
        DataFixture::exec(p.db, "INSERT INTO riparti (riparto, codice, descrizione) VALUES ('B', 'P23-Lotto-B', 'Lotto B')");
        DataFixture::exec(p.db, "INSERT INTO ripclassi (riparto, codice, classe, percentuale) VALUES "
                                "('B', 'P23-Lotto-B', '01', 1), ('B', 'P23-Lotto-B', '02', 2), "
                                "('B', 'P23-Lotto-B', '03', 2.5)");
        DaiDirProge(p.db);
        lotto.codice = "P23-Lotto-B";
        lotto.descrizione = "Lotto B";
        lotto.componenti = {{"01", 1}, {"02", 2}, {"03", 2.5}};
    }

    void misura(const QString& classe, const QString& codice, int n, const QString& espre1, double prodotto,
                const QString& descrizione = QStringLiteral("Misura"))
    {
        DataFixture::exec(p.db, QStringLiteral("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, "
                                               "prodotto, descrizio) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                                    .arg(q(classe + codice), q(codice), q(classe))
                                    .arg(n)
                                    .arg(q(formaDigitata(espre1)), q(formaCalcolabile(espre1)), num(prodotto),
                                         q(descrizione)));
    }

    void attivoConnesso() const
    {
        EXPECT_TRUE(DataProgetto->ZConproge.connected());
        EXPECT_EQ(db::Connection::canonicalFile(DataProgetto->ZConproge.database()), db::Connection::canonicalFile(p.db));
        EXPECT_EQ(db::Connection::canonicalFile(DataProgePlus->ZConnProgePlus.database()),
                  db::Connection::canonicalFile(p.db));
        EXPECT_FALSE(DataLotti->ZProge.connected());
    }

    DataFixture fx;
    Progetto p;
    LottoDaCostruire lotto;
    QString sistema;
};

TEST(TestoDivisore, ShortestFormWithTheSeparatorAsked)
{
    EXPECT_EQ(testoDivisore(2, QLatin1Char(',')), "2");
    EXPECT_EQ(testoDivisore(2.5, QLatin1Char(',')), "2,5");
    EXPECT_EQ(testoDivisore(2.5, QLatin1Char('.')), "2.5");
    EXPECT_EQ(testoDivisore(3.25, QLatin1Char(',')), "3,25");
}

TEST_F(ProgettoDaLotto, KeepsTheLotsClassesAndScalesTheSharedOnes)
{
    const EsitoProgettoDaLotto esito = CreaProgettoDaLotto(lotto, p.db);
    ASSERT_EQ(esito.fine, EsitoProgettoDaLotto::Fine::Costruito) << esito.errore.toStdString();
    const QString nuovo = fileProgettoDaLotto(lotto.codice);
    ASSERT_TRUE(sys::fileExists(nuovo));
    Progetto n{nuovo};

    EXPECT_EQ(DataFixture::scalar(nuovo, "SELECT group_concat(num, ',') FROM (SELECT num FROM lotti ORDER BY num)"),
              "01,02,03");
    EXPECT_EQ(intero(nuovo, "SELECT COUNT(*) FROM misure WHERE riparto = '04'"), 0);
    EXPECT_EQ(intero(nuovo, "SELECT COUNT(*) FROM riparti") + intero(nuovo, "SELECT COUNT(*) FROM ripclassi"), 0);
    EXPECT_DOUBLE_EQ(n.rigaQuantita("04C.3"), 0);
    EXPECT_DOUBLE_EQ(n.rigaImporto("04C.3"), 0);

    // The whole class keeps its measurement as it was.
    EXPECT_EQ(DataFixture::scalar(nuovo, "SELECT espre1 FROM misure WHERE riparto = '01'").trimmed(), "2 x 5");
    // 3 x 4 with quantity 12 at divisor 2.
    EXPECT_EQ(DataFixture::scalar(nuovo, "SELECT espre1 FROM misure WHERE riparto = '02' AND n_mis = 1"),
              QString::fromUtf8("[3 x 4] x (1,00 ÷ 2)"));
    EXPECT_EQ(DataFixture::scalar(nuovo, "SELECT espre1 FROM misure WHERE riparto = '02' AND n_mis = 3"),
              QString::fromUtf8("[2 + 3] x (1,00 ÷ 2)"));
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT prodotto FROM misure WHERE riparto = '02' AND n_mis = 3"), 2.5);
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT prodotto FROM misure WHERE riparto = '02' AND n_mis = 1"), 6);
    EXPECT_TRUE(DataFixture::scalar(nuovo, "SELECT descrizio FROM misure WHERE riparto = '02' AND n_mis = 1")
                    .endsWith(" quota parte per 1/2"));
    EXPECT_EQ(DataFixture::scalar(nuovo, "SELECT misura FROM misure WHERE riparto = '03'").trimmed(), "(10)/2.5");
    EXPECT_TRUE(DataFixture::scalar(nuovo, "SELECT descrizio FROM misure WHERE riparto = '03'")
                    .endsWith(" quota parte per 1/2,5"));

    // Every measurement: both forms evaluate to its quantity, negated for a deduction.
    sqlite3* h = nullptr;
    sqlite3_open_v2(nuovo.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT espre1, misura, prodotto, descrizio FROM misure", -1, &st, nullptr);
    int viste = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString espre1 = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString misura = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const QString descrizione = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        const double segno = descrizione.startsWith("Deduzione") ? -1.0 : 1.0;
        SCOPED_TRACE(espre1.toStdString());
        EXPECT_NEAR(segno * valutaEspressione(misura), sqlite3_column_double(st, 2), 1e-9);
        EXPECT_NEAR(segno * valutaEspressione(formaCalcolabile(espre1)), sqlite3_column_double(st, 2), 1e-9);
        ++viste;
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    EXPECT_EQ(viste, 7);

    // An item in a whole class and a shared one: q1 + q2 / n.
    EXPECT_NEAR(n.articoloQuantita("A.1"), 10 + (12 + 4.5 + 5 + 8 - 3) / 2, 1e-9);
    EXPECT_NEAR(n.articoloQuantita("B.2"), 10 / 2.5, 1e-9);
    n.verificaTotali();
    EXPECT_NEAR(reale(nuovo, "SELECT TOT_COMP FROM progetto"),
                reale(nuovo, "SELECT TOTAL(importo) FROM lotti"), 1e-9);

    // The register row, and the active project untouched and still active.
    EXPECT_EQ(DataFixture::scalar(sistema, "SELECT perco || '|' || nome FROM progetti WHERE cod = 'P23-Lotto-B'"),
              nuovo + "|Lotto B");
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM lotti"), 4);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT prodotto FROM misure WHERE riparto = '02' AND n_mis = 1"), 12);
    attivoConnesso();
}

// The technical expenses of a lot's project: a share of its own total when given
// as a percentage, the typed amount otherwise; the summary follows from them.
TEST_F(ProgettoDaLotto, TheTechnicalExpensesFollowTheLotsOwnTotal)
{
    const struct {
        double percentuale, importo, attese;
    } casi[] = {{10, 999, -1}, {0, 50, 50}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.percentuale);
        DataFixture::exec(p.db, QStringLiteral("UPDATE progetto SET SPESE_TPER = %1, SPESE_TEC = %2, CNAP_P = 4, "
                                               "IVA_TEC = 22, CNAP_IMP = 7, IVA_T_IMPO = 7, LIB_IMP = 100, "
                                               "IMP_SOMMA1 = 30, TOT_PROG = 2000")
                                    .arg(num(c.percentuale), num(c.importo)));
        DaiDirProge(p.db);
        ASSERT_EQ(CreaProgettoDaLotto(lotto, p.db).fine, EsitoProgettoDaLotto::Fine::Costruito);
        const QString nuovo = fileProgettoDaLotto(lotto.codice);
        auto v = [&](const char* campo) { return reale(nuovo, QStringLiteral("SELECT %1 FROM progetto").arg(QLatin1String(campo))); };
        if (c.attese < 0) {
            const double spese = c.percentuale / 100 * v("TOT_COMP");
            EXPECT_NEAR(v("SPESE_TEC"), spese, 1e-9);
            EXPECT_NEAR(v("CNAP_IMP"), spese * 0.04, 1e-9);
            EXPECT_NEAR(v("IVA_T_IMPO"), 0.22 * ArrotondaCentesimo(spese + spese * 0.04), 1e-9);
        } else {
            // A typed amount is the whole project's, with its contribution and tax as stored.
            EXPECT_DOUBLE_EQ(v("SPESE_TEC"), c.attese);
            EXPECT_DOUBLE_EQ(v("CNAP_IMP"), 7);
            EXPECT_DOUBLE_EQ(v("IVA_T_IMPO"), 7);
        }
        const double totale2 = v("TOTALE1") + v("SPESE_TEC") + v("CNAP_IMP") + v("IVA_T_IMPO") + 100 + 30;
        EXPECT_NEAR(v("TOTALE2"), totale2, 1e-6);
        EXPECT_NEAR(v("IMPREVISTI"), 2000 - totale2, 1e-6);
        attivoConnesso();
    }
}

TEST_F(ProgettoDaLotto, ASecondBuildReplacesTheFirst)
{
    ASSERT_EQ(CreaProgettoDaLotto(lotto, p.db).fine, EsitoProgettoDaLotto::Fine::Costruito);
    const QString nuovo = fileProgettoDaLotto(lotto.codice);
    DataFixture::exec(nuovo, "DELETE FROM misure");
    ASSERT_EQ(CreaProgettoDaLotto(lotto, p.db).fine, EsitoProgettoDaLotto::Fine::Costruito);
    EXPECT_EQ(intero(nuovo, "SELECT COUNT(*) FROM misure"), 7);
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT prodotto FROM misure WHERE riparto = '02' AND n_mis = 1"), 6);
    EXPECT_EQ(intero(sistema, "SELECT COUNT(*) FROM progetti WHERE cod = 'P23-Lotto-B'"), 1);
    attivoConnesso();
}

TEST_F(ProgettoDaLotto, AFailedCopyKeepsTheEarlierProject)
{
    ASSERT_EQ(CreaProgettoDaLotto(lotto, p.db).fine, EsitoProgettoDaLotto::Fine::Costruito);
    const QString nuovo = fileProgettoDaLotto(lotto.codice);
    DataFixture::exec(nuovo, "UPDATE progetto SET TOT_COMP = -7");
    // The file the project is built in cannot be written: a folder stands in its place.
    ASSERT_TRUE(sys::createDir(nuovo + ".nuovo"));
    EXPECT_EQ(CreaProgettoDaLotto(lotto, p.db).fine, EsitoProgettoDaLotto::Fine::CopiaFallita);
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT TOT_COMP FROM progetto"), -7);
    attivoConnesso();
}

TEST_F(ProgettoDaLotto, ALotWithoutComponentsKeepsNoClass)
{
    lotto.componenti.clear();
    ASSERT_EQ(CreaProgettoDaLotto(lotto, p.db).fine, EsitoProgettoDaLotto::Fine::Costruito);
    const QString nuovo = fileProgettoDaLotto(lotto.codice);
    EXPECT_EQ(intero(nuovo, "SELECT COUNT(*) FROM lotti") + intero(nuovo, "SELECT COUNT(*) FROM misure"), 0);
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT TOTAL(quan_tot_i) + TOTAL(tot_arti_i) FROM TOTARTICOLI"), 0);
}

TEST_F(ProgettoDaLotto, AnErrorIsReportedAndTheActiveProjectStaysConnected)
{
    // The copy refuses to lose its lots: the prune of the new project fails.
    DataFixture::exec(p.db, "CREATE TRIGGER blocca BEFORE DELETE ON riparti BEGIN SELECT RAISE(ABORT, 'lotti bloccati'); END;");
    const EsitoProgettoDaLotto esito = CreaProgettoDaLotto(lotto, p.db);
    EXPECT_EQ(esito.fine, EsitoProgettoDaLotto::Fine::Errore);
    EXPECT_TRUE(esito.errore.contains("lotti bloccati")) << esito.errore.toStdString();
    // Nothing of it stays: no file, no folder of the lot, no register row.
    EXPECT_FALSE(sys::fileExists(fileProgettoDaLotto(lotto.codice)));
    EXPECT_FALSE(sys::dirExists(fx.folder.file("Progetti/P23-Lotto-B")));
    EXPECT_EQ(intero(sistema, "SELECT COUNT(*) FROM progetti WHERE cod = 'P23-Lotto-B'"), 0);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM riparti"), 1);
    attivoConnesso();
}

// A step refused by a trigger, at each stage after the copy: the reduction of the
// classes, the recomputation, the cost summary, the register. The register and an
// earlier project of the lot stay as they were, byte for byte; the file being built
// goes, and the lot's folder with it when the build made it.
TEST_F(ProgettoDaLotto, AFailedStepLeavesTheRegisterAndTheEarlierProjectAsTheyWere)
{
    const struct {
        const char* fase;
        bool nelRegistro; // the trigger in the system database, else in the active project (and so in its copy)
        const char* trigger;
        bool messaggioDelCalcolo; // the recomputation or the summary tells its own error first
        bool primaStesura;        // refused when the lot was never built
        bool secondaStesura;      // refused when it replaces an earlier project
    } casi[] = {
        {"riduzione", false, "BEFORE DELETE ON riparti BEGIN SELECT RAISE(ABORT, 'rifiutato'); END", false, true, true},
        // The copy has no lots left once reduced: the active project's own writes pass.
        {"ricalcolo", false,
         "BEFORE UPDATE OF importo ON lotti WHEN (SELECT COUNT(*) FROM riparti) = 0 "
         "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END",
         true, true, true},
        {"quadro", false,
         "BEFORE UPDATE OF TOTALE2 ON progetto WHEN (SELECT COUNT(*) FROM riparti) = 0 "
         "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END",
         true, true, true},
        {"registro", true, "BEFORE INSERT ON progetti BEGIN SELECT RAISE(ABORT, 'rifiutato'); END", false, true, false},
        {"registro", true, "BEFORE UPDATE ON progetti BEGIN SELECT RAISE(ABORT, 'rifiutato'); END", false, false, true},
    };
    const QString cartella = fx.folder.file("Progetti/P23-Lotto-B");
    const QString nuovo = fileProgettoDaLotto(lotto.codice);
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.fase) + ": " + c.trigger);
        const QString db = c.nelRegistro ? sistema : p.db;
        auto fallisce = [&] {
            const QStringList registro = righe(sistema, "SELECT * FROM progetti ORDER BY idx");
            const bool cera = sys::fileExists(nuovo);
            const QByteArray prima = cera ? sys::readWholeFile(nuovo) : QByteArray();
            DataFixture::exec(db, QStringLiteral("CREATE TRIGGER blocca ") + c.trigger);
            {
                ScriptedDialogs dialogs;
                if (c.messaggioDelCalcolo)
                    dialogs->expectMessageContaining(ui::MessageKind::Plain, "rifiutato", ui::Ok);
                LottoDaCostruire altro = lotto;
                altro.descrizione = "Lotto B, seconda stesura";
                const EsitoProgettoDaLotto esito = CreaProgettoDaLotto(altro, p.db);
                EXPECT_EQ(esito.fine, EsitoProgettoDaLotto::Fine::Errore);
                if (!c.messaggioDelCalcolo) {
                    EXPECT_TRUE(esito.errore.contains("rifiutato")) << esito.errore.toStdString();
                }
            }
            DataFixture::exec(db, "DROP TRIGGER blocca");
            EXPECT_EQ(righe(sistema, "SELECT * FROM progetti ORDER BY idx"), registro);
            EXPECT_EQ(sys::fileExists(nuovo), cera);
            if (cera) {
                EXPECT_TRUE(sys::readWholeFile(nuovo) == prima);
                EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"progetto.sdb"});
            } else {
                EXPECT_FALSE(sys::dirExists(cartella));
            }
            attivoConnesso();
        };
        if (c.primaStesura) {
            // Never built: nothing of the lot is left anywhere.
            if (sys::fileExists(nuovo)) {
                ASSERT_TRUE(sys::removeFile(nuovo));
                ASSERT_TRUE(sys::removeEmptyDir(cartella));
                DataFixture::exec(sistema, "DELETE FROM progetti WHERE cod = 'P23-Lotto-B'");
                DataSistema->Progetti.refresh();
            }
            fallisce();
        }
        if (c.secondaStesura) {
            ASSERT_EQ(CreaProgettoDaLotto(lotto, p.db).fine, EsitoProgettoDaLotto::Fine::Costruito);
            DataFixture::exec(nuovo, "UPDATE progetto SET TOT_COMP = -7");
            fallisce();
            EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT TOT_COMP FROM progetto"), -7);
            EXPECT_EQ(DataFixture::scalar(sistema, "SELECT nome FROM progetti WHERE cod = 'P23-Lotto-B'"), "Lotto B");
        }
    }
}

} // namespace

namespace {

// A lot taking a third of a class whose figures are not whole cents, and the
// other class whole: the new project's rows at their scaled quantities times
// their prices to the cent, every sum above them of the rounded rows.
TEST_F(ProgettoDaLotto, TheLotsProjectHasItsAmountsToTheCent)
{
    p.db = fx.makeProject("PC"); // the active project from now on
    Progetto& c = p;
    archivi::setProgettoAttivo("PC", c.db);
    c.alCentesimo(true);
    DataFixture::exec(c.db, "UPDATE TOTARTICOLI SET quan_tot_i = (SELECT TOTAL(prodotto) FROM misure m "
                            "WHERE m.ripcod = TOTARTICOLI.ripcod)");
    DataFixture::exec(c.db, "INSERT INTO riparti (riparto, codice, descrizione) VALUES ('C', 'PC-Lotto-C', 'Lotto C');"
                            "INSERT INTO ripclassi (riparto, codice, classe, percentuale) VALUES "
                            "('C', 'PC-Lotto-C', '01', 3), ('C', 'PC-Lotto-C', '02', 1)");
    DaiDirProge(c.db);
    LottoDaCostruire terzo;
    terzo.codice = "PC-Lotto-C";
    terzo.descrizione = "Lotto C";
    terzo.componenti = {{"01", 3}, {"02", 1}};
    ASSERT_EQ(CreaProgettoDaLotto(terzo, c.db).fine, EsitoProgettoDaLotto::Fine::Costruito);
    Progetto n{fileProgettoDaLotto(terzo.codice)};
    n.verificaTotali();
    n.verificaComputo();
    EXPECT_DOUBLE_EQ(n.rigaImporto("0101.A04.B12.005.a"), 13.72);    // 1.111 x 12.35 = 13.72085
    EXPECT_DOUBLE_EQ(n.rigaImporto("01NP.TOS24_01.A00.B005"), 0.34); // 0.5 / 3 x 2.01 = 0.335
    EXPECT_DOUBLE_EQ(n.rigaImporto("0201.A02.A10.005.a"), -13.87);   // the class taken whole
    EXPECT_DOUBLE_EQ(reale(n.db, "SELECT TOT_COMP FROM progetto"), 13.72 + 0.34 + 0.21 + centesimo::kClasse2);
    attivoConnesso();
}

} // namespace
