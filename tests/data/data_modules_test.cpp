// Tables that two data modules hold at once: a post through one of them writes
// the columns it changed and leaves what the other one (or a statement) stored
// meanwhile. First row by row on the modules' own datasets, then as the user
// meets it: the percentage typed on the statement page, the same item measured
// in the measurements window, every column of the item row read back.

#include "contract/appalto_fixture.h"
#include "estimate/progetto_fixture.h"
#include "support/dialog_script.h"

#include "app/mem_file.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "contract/sal_page.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/cambia_c_window.h"
#include "estimate/computo_page.h"
#include "estimate/copia_misura_window.h"
#include "estimate/espressioni.h"
#include "estimate/pr_misure_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_model.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/page_control.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>

using esttest::Progetto;
using esttest::q;
using ui::Yes;

namespace {

// ---- one dataset, a column stored behind its back

class DueModuli : public ::testing::Test {
protected:
    // Project P1 is made active and gets one row in each table the cases touch, so every dataset
    // DaiDirProge opens holds a single row and the test's unfiltered UPDATE and SELECT reach that
    // row.
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo("P1", p.db);
        // The rows agree with each other: TOTARTICOLI and misure share ripcod
        // '0101.A02.A40.005.a', which is class '01' followed by the item code, and the TOTARTICOLI
        // row points at schedule row numcrono 1.
        DataFixture::exec(p.db,
                          "INSERT INTO progetto (COMUNE, TOT_COMP, DIV_RIPART) VALUES ('Valleverde', 100, 'S');"
                          "INSERT INTO contabilita (COMUNE, TOT_SAL, IMPRESA) VALUES ('Valleverde', 10, 'Edil');"
                          "INSERT INTO lotti (num, descri, iva, importo) VALUES ('01', 'Scavi', 10, 100);"
                          "INSERT INTO articoli (codice, desabb1, prezzo_app, quan_tot_i) VALUES "
                          "('01.A02.A40.005.a', 'Rimozione', 12.75, 8);"
                          "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, quan_tot_i, numcrono) VALUES "
                          "('0101.A02.A40.005.a', '01.A02.A40.005.a', '01', 8, 1);"
                          "INSERT INTO misure (ripcod, codice, riparto, n_mis, prodotto, descrizio) VALUES "
                          "('0101.A02.A40.005.a', '01.A02.A40.005.a', '01', 1, 8, 'Aula 1');"
                          "INSERT INTO cronoprg (numcrono, descrizio, importo) VALUES (1, '01.A02.A40.005.a', 102);"
                          "INSERT INTO riparti (riparto, codice, descrizione) VALUES ('B', 'P1-Lotto-B', 'Lotto B');"
                          "INSERT INTO ripclassi (riparto, codice, classe, percentuale, importo) VALUES "
                          "('B', 'P1-Lotto-B', '01', 2, 50);");
        // The modules open after the rows are written, so the datasets hold those rows when the
        // test checks that none is empty.
        DaiDirProge(p.db);
    }

    DataFixture fx;
    Progetto p;
};

// For each table, one column is changed behind the dataset with SQL, then another column is edited
// through the dataset and posted. The column stored meanwhile must still hold the SQL value, which
// catches a post that writes back every column from the dataset's stale buffer.
TEST_F(DueModuli, APostWritesOnlyTheColumnsItChanged)
{
    // TOTARTICOLI and cronoprg each appear twice, on datasets of two different modules with the
    // two columns' roles swapped. That way each module's post is checked against the other
    // module's write.
    const struct {
        db::Table* tabella;
        const char* nome;      // table in the file
        const char* altrove;   // column another module stores meanwhile
        const char* valore;    // what it stores
        const char* scritta;   // column changed through the dataset and posted
    } casi[] = {
        {&DataProgetto->Totarti, "TOTARTICOLI", "quan_per_f", "50", "quan_tot_i"},
        {&DataProgePlus->TotACr, "TOTARTICOLI", "quan_tot_i", "9", "quan_per_f"},
        {&DataProgetto->Lotti, "lotti", "importo", "250", "descri"},
        {&DataProgetto->Misure, "misure", "prodotto", "9", "descrizio"},
        {&DataProgetto->Articoli, "articoli", "quan_tot_i", "9", "desabb1"},
        {&DataProgetto->RipClassi, "ripclassi", "importo", "125", "descrizione"},
        {&DataProgetto->Cronoprg, "cronoprg", "impoese", "51", "descrizio"},
        {&DataProgePlus->CronoAA, "cronoprg", "descrizio", "'Fase 1'", "impoese"},
        {&DataProgetto->Progetto, "progetto", "TOT_COMP", "300", "COMUNE"},
        {&DataProgetto->Contabilita, "contabilita", "TOT_SAL", "20", "IMPRESA"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.tabella->name().toStdString() + " " + c.altrove);
        db::Table& t = *c.tabella;
        // ASSERT ends the whole test here, because a dataset that is closed or has no row would
        // make edit and post check nothing.
        ASSERT_TRUE(t.active());
        ASSERT_FALSE(t.isEmpty());
        // The UPDATE needs no WHERE because the table holds one row. valore is pasted in as SQL,
        // which is why the text value 'Fase 1' carries its own quotes.
        DataFixture::exec(p.db, QStringLiteral("UPDATE %1 SET %2 = %3").arg(c.nome, c.altrove, c.valore));
        db::Field& f = t.fieldByName(c.scritta);
        t.edit();
        // Numeric columns get 7 and the others the text scritta, so the check below accepts 7, 7.0
        // or scritta whatever the column's type.
        if (db::isNumericType(f.dataType()))
            f.setAsFloat(7);
        else
            f.setAsString(QStringLiteral("scritta"));
        t.post();
        // The expected text drops the SQL quotes: 'Fase 1' becomes Fase 1, and 250 stays 250.
        const QString atteso = QString::fromLatin1(c.valore).remove(QLatin1Char('\''));
        const QString letta = DataFixture::scalar(p.db, QStringLiteral("SELECT %1 FROM %2").arg(c.altrove, c.nome));
        // A value starting with a digit is compared as a double, since 250 may read back as 250 or
        // 250.0.
        if (atteso.front().isDigit())
            EXPECT_DOUBLE_EQ(letta.toDouble(), atteso.toDouble());
        else
            EXPECT_EQ(letta, atteso);
        // The posted column must hold what was written; the number 7 may read back as 7 or 7.0
        // depending on how SQLite stores it in that column.
        const QString scritta = DataFixture::scalar(p.db, QStringLiteral("SELECT %1 FROM %2").arg(c.scritta, c.nome));
        EXPECT_TRUE(scritta == "7.0" || scritta == "7" || scritta == "scritta") << scritta.toStdString();
    }
}

// ---- the statement page and the measurements window on one project

// A school renovation in three classes, divided: its items measured room by
// room, the contract taken over from the estimate, the items assigned to two
// phases of the schedule, and statement 1 opened with "Nuovo".
constexpr const char* kCodice = "SCUOLA-RODARI-2024";
constexpr const char* kVoce = "01.A02.A40.005.a"; // measured in classes 01 and 02
// This is the TOTARTICOLI key of kVoce in class 01, built as class plus code the same way riempi
// builds every ripcod.
constexpr const char* kRiga = "0101.A02.A40.005.a";

struct Articolo {
    const char* codice;
    double prezzo;
    const char* breve;
    const char* descrizione;
};
// Each description has a line break and is stored in annotazion, and the short text goes in
// desabb1.
constexpr Articolo kArticoli[] = {
    {"01.A02.A40.005.a", 12.75, "Rimozione di pavimenti",
     "Rimozione di pavimenti in piastrelle,\ncompreso il sottofondo e il carico delle macerie"},
    {"01.A01.A20.005.b", 8.4, "Scavo a sezione obbligata",
     "Scavo a sezione obbligata eseguito con mezzi meccanici,\nfino alla profondità di 2 m"},
    {"01.A04.B20.020.c", 135.6, "Calcestruzzo per strutture",
     "Calcestruzzo per strutture in elevazione,\nclasse di resistenza C25/30"},
    {"01.A10.A10.010.d", 24.3, "Intonaco civile",
     "Intonaco civile per interni,\nsu pareti verticali e orizzontali"},
};

struct Misura {
    const char* classe;
    const char* codice;
    const char* espressione;
    double prodotto;
    const char* descrizione;
};
constexpr Misura kMisure[] = {
    {"01", "01.A02.A40.005.a", "7,20 x 6,40", 46.08, "Aula 1"},
    {"01", "01.A02.A40.005.a", "7,20 x 6,40", 46.08, "Aula 2"},
    {"01", "01.A02.A40.005.a", "18,50 x 2,20", 40.7, "Corridoio"},
    {"01", "01.A01.A20.005.b", "(12,00 + 1,50) x 0,80 x 1,20", 12.96, "Fondazione della rampa"},
    {"02", "01.A04.B20.020.c", "6 x 0,30 x 0,30 x 3,00", 1.62, "Pilastri del portico"},
    {"02", "01.A04.B20.020.c", "14,00 x 0,30 x 0,50", 2.1, "Trave di bordo del portico"},
    {"02", "01.A02.A40.005.a", "12,00 x 1,50", 18, "Portico esistente"},
    {"03", "01.A10.A10.010.d", "(2,40 + 1,80 x 2) x 3,00", 18, "Nuovi servizi igienici"},
};

// Each instance takes one measurement action name as its parameter. It builds the school project,
// creates the windows, and opens statement 1 on the statement page before the test body runs.
class DueFinestre : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const QString sistema = data.makeSystem();
        const QString listino = data.makePriceList(QStringLiteral("PIEMONTE-2024-LUGLIO"));
        p.db = data.makeProject(QString::fromLatin1(kCodice));
        // The project is listed in the system archive under kCodice, with its file path in perco.
        DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES (" + q(kCodice) +
                                       ", 'Scuola Rodari', " + q(p.db) + ")");
        // riempi writes straight to the file before any window or module exists. The mem files
        // then name the price list and the project by code and path.
        riempi();
        ASSERT_TRUE(scriviFileMem(fileListinoMem(), QStringLiteral("PIEMONTE-2024-LUGLIO"), listino));
        ASSERT_TRUE(scriviFileMem(fileProgettoMem(), QString::fromLatin1(kCodice), p.db));
        createMainWindow();
        createOtherWindows();
        TQuotrixF& w = *QuotrixF;
        // Both pages are looked up as children of their tab sheets, and the helpers below click on
        // their grids.
        sal = w.TabSheet25->findChild<SalPage*>();
        computo = w.TabSheet24->findChild<ComputoPage*>();
        ASSERT_TRUE(sal && computo);

        paginaSal();
        contest::clicca(sal->SpeedButton12); // "Nuovo": statement 1
        // A read-only DBGrid20 would leave no open statement to type the percentage into.
        ASSERT_FALSE(sal->DBGrid20->isReadOnly());
    }
    // The windows are destroyed after every instance, so the next parameter builds its own windows
    // on its own fixture.
    void TearDown() override { destroyWindows(); }

    // Builds the project the way the program stores it: three classes, four items, one TOTARTICOLI
    // row per class and item with its measurements, then the totals from the bottom up (row, item,
    // class, project), the contract and two schedule phases. Each total is computed from rows
    // written just before it, so the steps depend on their order.
    void riempi()
    {
        p.intestazione(true, 10);
        DataFixture::exec(p.db, "UPDATE progetto SET COMUNE = 'COMUNE DI VALLEVERDE', INTE1 = 'Provincia di Torino', "
                                "DESCRIZ1 = 'Ristrutturazione della scuola comunale', COMMITTE = 'Comune di Valleverde', "
                                "PROGETTIS = 'Ing. Mario Rossi'");
        // Class 03 carries 22 % VAT and the other two carry 10 %.
        const struct {
            const char* num;
            const char* descri;
            int iva;
        } classi[] = {{"01", "Demolizioni, rimozioni e scavi", 10},
                      {"02", "Strutture del portico e della rampa", 10},
                      {"03", "Murature, intonaci e tinteggiature", 22}};
        for (const auto& c : classi)
            p.classe(c.num, c.descri, c.iva);
        // Every item gets the unit mq and the placeholders d2 and d3 in desabb2 and desabb3.
        for (const Articolo& a : kArticoli)
            DataFixture::exec(p.db, QStringLiteral("INSERT INTO articoli (codice, unita_mis, desabb1, desabb2, desabb3, "
                                                   "annotazion, prezzo_app) VALUES (%1, 'mq', %2, 'd2', 'd3', %3, %4)")
                                        .arg(q(a.codice), q(a.breve), q(QString::fromUtf8(a.descrizione)),
                                             esttest::num(a.prezzo)));
        // The item rows as "Aggiungi" makes them: the class's description, the item's own columns.
        int n = 0;
        QString prima;
        for (const Misura& m : kMisure) {
            // '01' + '01.A02.A40.005.a' gives '0101.A02.A40.005.a', which is kRiga.
            const QString ripcod = QString::fromLatin1(m.classe) + QString::fromLatin1(m.codice);
            // n counts within a run of the same ripcod, giving 1, 2 and 3 for kRiga's rows and
            // then 1 again. The item row is inserted only at the first measurement of a run, and
            // only if it is missing, copying the class description and the item's own columns with
            // ceck 0.
            n = ripcod == prima ? n + 1 : 1;
            prima = ripcod;
            if (n == 1 && esttest::intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI WHERE ripcod = " + q(ripcod)) == 0)
                DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, descri, unita_mis, desabb1, "
                                        "desabb2, desabb3, annotazion, prezzo_app, ceck) SELECT " +
                                            q(ripcod) + ", a.codice, l.num, l.descri, a.unita_mis, a.desabb1, a.desabb2, "
                                            "a.desabb3, a.annotazion, a.prezzo_app, 0 FROM articoli a, lotti l WHERE "
                                            "a.codice = " +
                                            q(m.codice) + " AND l.num = " + q(m.classe));
            // espre1 holds the expression as typed, misura its calculable form and prodotto the
            // known result. n goes through its own arg call because the multi-argument arg takes
            // only strings.
            DataFixture::exec(p.db, QStringLiteral("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, "
                                                   "prodotto, descrizio) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                                        .arg(q(ripcod), q(m.codice), q(m.classe))
                                        .arg(n)
                                        .arg(q(formaDigitata(QString::fromUtf8(m.espressione))),
                                             q(formaCalcolabile(QString::fromUtf8(m.espressione))),
                                             esttest::num(m.prodotto), q(m.descrizione)));
        }
        // The stored totals as the program keeps them.
        for (const QString& r : esttest::righe(p.db, "SELECT ripcod, prezzo_app, (SELECT TOTAL(prodotto) FROM misure m "
                                                     "WHERE m.ripcod = t.ripcod) FROM TOTARTICOLI t")) {
            // Each result row comes back as ripcod|price|total measured. quan_tot_i becomes that
            // total and tot_arti_i the amount importoRiga gives for it; for kRiga that is 132.86
            // at a price of 12.75.
            const QStringList c = r.split(QLatin1Char('|'));
            DataFixture::exec(p.db, QStringLiteral("UPDATE TOTARTICOLI SET quan_tot_i = %1, tot_arti_i = %2 WHERE ripcod = %3")
                                        .arg(c[2], esttest::num(esttest::importoRiga(c[2].toDouble(), c[1].toDouble())),
                                             q(c[0])));
        }
        // An item's totals add up its rows across classes, so kVoce sums its class 01 and class 02
        // rows.
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = (SELECT TOTAL(quan_tot_i) FROM TOTARTICOLI t WHERE "
                                "t.codice = articoli.codice), tot_arti_i = (SELECT TOTAL(tot_arti_i) FROM TOTARTICOLI t "
                                "WHERE t.codice = articoli.codice)");
        for (const QString& r : esttest::righe(p.db, "SELECT num, iva, (SELECT TOTAL(tot_arti_i) FROM TOTARTICOLI t "
                                                     "WHERE t.riparto = l.num) FROM lotti l")) {
            const QStringList c = r.split(QLatin1Char('|'));
            const double importo = c[2].toDouble();
            // VAT is rate/100 × amount, taken in hundredths, rounded to four decimals and then
            // ceiled to a whole hundredth. For example, 10 % of 1000.05 is 100.005, which gives
            // 10000.5 and then 10001, so 100.01. Rounding before the ceiling keeps floating noise
            // such as 10000.0000001 from adding a whole hundredth.
            const double iva = std::ceil(std::round(c[1].toInt() / 100.0 * importo * 1e6) / 1e4) / 100.0;
            DataFixture::exec(p.db, QStringLiteral("UPDATE lotti SET importo = %1, impoiva = %2 WHERE num = %3")
                                        .arg(esttest::num(importo), esttest::num(iva), q(c[0])));
        }
        // TOT_COMP is the sum of the class amounts, VAT excluded, and the contract below copies
        // it.
        const double totale = esttest::reale(p.db, "SELECT TOTAL(importo) FROM lotti");
        DataFixture::exec(p.db, "UPDATE progetto SET TOT_COMP = " + esttest::num(totale));

        // The contract taken over, a tender reduction of 10 %.
        DataFixture::exec(p.db, QStringLiteral("INSERT INTO contabilita (COMUNE, INTE1, DESCRIZ1, COMMITTE, PROGETTIS, "
                                               "TOT_COMP, VAR_ASTA, IMP_VARIA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE, LIB_IMP, "
                                               "NUM_AGGIO, IVA1, DES_SOMMA5) SELECT COMUNE, INTE1, DESCRIZ1, COMMITTE, "
                                               "PROGETTIS, TOT_COMP, -10, -TOT_COMP / 10, TOT_COMP * 0.9, 1500, 5, 0.5, 0, "
                                               "10, 'Valleverde' FROM progetto"));
        // The schedule: the first class in phase 1, the others in phase 2.
        DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET numcrono = CASE riparto WHEN '01' THEN 1 ELSE 2 END, "
                                "dataultim = CASE riparto WHEN '01' THEN '2024-09-30' ELSE '2024-12-20' END");
        // Each phase gets one cronoprg row. Its description joins the item codes with ' + ', its
        // amount sums the rows' tot_arti_i, and its end is the latest dataultim of its rows.
        for (int fase : {1, 2})
            DataFixture::exec(p.db, QStringLiteral("INSERT INTO cronoprg (numcrono, descrizio, importo, datainizio, dataultim) "
                                                   "SELECT %1, group_concat(codice, ' + '), TOTAL(tot_arti_i), '2024-06-03', "
                                                   "MAX(dataultim) FROM TOTARTICOLI WHERE numcrono = %1")
                                        .arg(fase));
    }

    // ---- the statement page

    void paginaSal()
    {
        TQuotrixF& w = *QuotrixF;
        // The statement page is brought forward before every typing, so it is reached again after
        // the measurements window has been open on the other tab.
        w.SpeedButton17->click();
        w.PageControl5->setActivePage(w.TabSheet25);
        // The main window is the active one again once the measurements window has closed.
        QApplication::processEvents();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        ASSERT_TRUE(sal->isVisible());
    }

    // The cell's centre, the grid scrolled to it first as the user would.
    static QPoint cella(ui::DBGrid* g, int riga, int colonna)
    {
        const QModelIndex i = g->gridModel()->index(riga, colonna);
        // The grid is scrolled first, because the visualRect of a cell outside the view is not
        // inside the viewport and the click would miss.
        g->scrollTo(i);
        return g->visualRect(i).center();
    }

    // The row whose column shows the text given (a number whatever its format).
    static int rigaDellaGriglia(ui::DBGrid* g, int colonna, const QString& valore)
    {
        // A text that reads as an integer also matches a cell with the same integer value, so "1"
        // finds a cell shown as 01.
        bool numero = false;
        const int n = valore.toInt(&numero);
        for (int r = 0; r < g->gridModel()->rowCount(); ++r) {
            const QString t = g->gridModel()->index(r, colonna).data().toString();
            if (t == valore || (numero && t.toInt() == n))
                return r;
        }
        // When nothing matches, the test fails but row 0 is returned, so the caller goes on and
        // clicks the first row.
        ADD_FAILURE() << "no row " << valore.toStdString();
        return 0;
    }

    // "% Es" typed for the item's row of class 01 in phase 1; returns the amount executed it gave.
    double digitaPercentuale(const QString& percentuale)
    {
        paginaSal();
        // Phase 1 is chosen in DBGrid19 first, so DBGrid20 lists that phase's rows. kRiga is then
        // found by the grid's second column, and column index 4 is clicked to receive the typed
        // text, with Return posting it.
        contest::clicca(sal->DBGrid19->viewport(), cella(sal->DBGrid19, rigaDellaGriglia(sal->DBGrid19, 0, "1"), 0));
        const int riga = rigaDellaGriglia(sal->DBGrid20, 1, kRiga);
        contest::clicca(sal->DBGrid20->viewport(), cella(sal->DBGrid20, riga, 4));
        contest::batti(percentuale);
        contest::premi(Qt::Key_Return);
        // The stored quan_per_f must equal the figure typed, and the executed amount stored with
        // it is returned so it can be compared after the measuring.
        EXPECT_EQ(valore("quan_per_f").toDouble(), percentuale.toDouble());
        return valore("tot_arti_f").toDouble();
    }

    // ---- the item row as stored

    QString valore(const char* colonna) const
    {
        // The value is read straight from the file and not from a dataset, so it shows what was
        // actually posted.
        return DataFixture::scalar(p.db, QStringLiteral("SELECT %1 FROM TOTARTICOLI WHERE ripcod = %2")
                                             .arg(QLatin1String(colonna), q(kRiga)));
    }
    // Every column of the item's row of class 01, by name.
    std::map<QString, QString> riga() const
    {
        std::map<QString, QString> out;
        const QStringList nomi = esttest::righe(p.db, "SELECT name FROM pragma_table_info('TOTARTICOLI')");
        const QStringList valori =
            esttest::righe(p.db, "SELECT * FROM TOTARTICOLI WHERE ripcod = " + q(kRiga)).value(0).split(QLatin1Char('|'));
        EXPECT_EQ(nomi.size(), valori.size());
        for (int i = 0; i < nomi.size() && i < valori.size(); ++i)
            out[nomi[i].toLower()] = valori[i];
        return out;
    }
    // What the measurements window changed is the row's quantity and amount, as its
    // measurements give them; every other column is as it was.
    void soloLeQuantita(const std::map<QString, QString>& prima)
    {
        const std::map<QString, QString> dopo = riga();
        ASSERT_EQ(dopo.size(), prima.size());
        // Every column except the quantity and amount is compared as text with its earlier value.
        // The quantity must equal the sum of the measurements now left, within 1e-9, and then
        // p.verificaTotali runs its own checks.
        for (const auto& [nome, v] : prima) {
            if (nome == "quan_tot_i" || nome == "tot_arti_i")
                continue;
            EXPECT_EQ(dopo.at(nome), v) << nome.toStdString();
        }
        EXPECT_NEAR(dopo.at("quan_tot_i").toDouble(),
                    esttest::reale(p.db, "SELECT TOTAL(prodotto) FROM misure WHERE ripcod = " + q(kRiga)), 1e-9);
        p.verificaTotali();
        // The phase still shows what its rows executed.
        EXPECT_NEAR(esttest::reale(p.db, "SELECT impoese FROM cronoprg WHERE numcrono = 1"),
                    esttest::reale(p.db, "SELECT TOTAL(tot_arti_f) FROM TOTARTICOLI WHERE numcrono = 1"), 1e-9);
    }

    // ---- the measurements window

    // The item chosen on the bill of quantities, its measurement of class 01 in the
    // list under it, then "Misure": the window opens on the item in class 01.
    void misura(const std::function<void(TPrMisureF&)>& azione)
    {
        TQuotrixF& w = *QuotrixF;
        w.SpeedButton18->click();
        w.PageControl4->setActivePage(w.TabSheet24);
        QApplication::processEvents();
        ui::DBGrid* voci = computo->DBGrid10;
        // kVoce is clicked in DBGrid10 first, so DBGrid8 lists that item's classes; the row whose
        // first column is 01 is then searched for and clicked.
        contest::clicca(voci->viewport(), cella(voci, rigaDellaGriglia(voci, 0, kVoce), 0));
        ui::DBGrid* sue = computo->DBGrid8;
        int r = 0;
        for (; r < sue->gridModel()->rowCount(); ++r)
            if (sue->gridModel()->index(r, 0).data().toString() == "01")
                break;
        contest::clicca(sue->viewport(), cella(sue, r, 0));
        // The handler is registered before SpeedButton11 opens PrMisureF. Inside it, the window is
        // checked to be on class 01 and kRiga, the action runs, and the dialog is accepted. done()
        // then confirms every expected dialog came.
        dialogs->expectModal("PrMisureF", [&](QDialog&) {
            TPrMisureF& m = *PrMisureF;
            EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "01");
            EXPECT_EQ(DataProgetto->Totarti.fieldByName("ripcod").asString(), kRiga);
            azione(m);
            return int(QDialog::Accepted);
        });
        computo->SpeedButton11->click();
        ASSERT_TRUE(dialogs->done());
    }

    static void clic(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void clicMisura(TPrMisureF& m, int n)
    {
        // Measurement n is found by its number in DBGrid3's second column, and the Misure dataset
        // must be on it before the action uses it.
        const int riga = rigaDellaGriglia(m.DBGrid3, 1, QString::number(n));
        QTest::mouseClick(m.DBGrid3->viewport(), Qt::LeftButton, {}, cella(m.DBGrid3, riga, 1));
        ASSERT_EQ(DataProgetto->Misure.fieldByName("n_mis").asInteger(), n);
    }
    static void scrivi(TPrMisureF& m, const QString& espressione)
    {
        // Ctrl+A selects the memo's text first, so the expression replaces it instead of being
        // added to it.
        QTest::mouseClick(m.DBMmis->viewport(), Qt::LeftButton);
        QTest::keyClick(m.DBMmis, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m.DBMmis, espressione);
    }

    // One measurement action of the case, on measurement n (or another class, a source).
    void azione(TPrMisureF& m, int giro)
    {
        const QString caso = QString::fromLatin1(GetParam());
        // Round 1 works on measurement 3, the corridor, and round 2 on measurement 2.
        const int n = giro == 1 ? 3 : 2;
        if (caso == "Memorizza") {
            clicMisura(m, n);
            clic(m.Speed3);
            // Round 1 rewrites the corridor from 18,50 x 2,20 to 18,50 x 2,40, and round 2 changes
            // 7,20 to 7,25.
            scrivi(m, giro == 1 ? QStringLiteral("18,50 x 2,40") : QStringLiteral("7,25 x 6,40"));
            clic(m.SpeedB1);
            clic(m.Speed4);
        } else if (caso == "Correggi") {
            clic(m.Button1);
        } else if (caso == "Cancella") {
            clicMisura(m, n);
            // The confirmation names the measurement number and is answered Yes before Speed2 is
            // clicked, so the deletion goes ahead.
            dialogs->expectConfirmation(QStringLiteral("Cancello la misura %1 ?").arg(n), Yes);
            clic(m.Speed2);
        } else if (caso == "Sposta") {
            clicMisura(m, n);
            // Round 1 moves the measurement to class 03 and round 2 to class 02. The CambiaCF
            // handler checks that the class can be located in DMPcopia->ZTable2, then the move is
            // confirmed with Yes.
            const QString verso = giro == 1 ? QStringLiteral("03") : QStringLiteral("02");
            dialogs->expectModal("CambiaCF", [verso](QDialog&) {
                EXPECT_TRUE(DMPcopia->ZTable2.locate("num", db::Value(verso)));
                return int(QDialog::Accepted);
            });
            dialogs->expectConfirmation("Confermi lo spostamento della misura ?", Yes);
            clic(m.SpeedButton5);
        } else if (caso == "Copia") {
            clic(m.Speed1);
            dialogs->expectModal("CopiamisuraF", [&](QDialog&) {
                // The source is measurement 1 of item 01.A10.A10.010.d in class 03, the new
                // toilets, which is copied into the item that is open.
                EXPECT_TRUE(CopiamisuraF->mmisure.locate("ripcod", db::Value("0301.A10.A10.010.d")));
                dialogs->expectConfirmation("Copio la misura 1 dell'Articolo 0301.A10.A10.010.d ?", Yes);
                CopiamisuraF->SpeedButton2->click();
                return int(QDialog::Accepted);
            });
            clic(m.SpeedBcopia);
            clic(m.Speed4);
        } else if (caso == "AggiungiAnnulla") {
            clic(m.Speed1);
            clic(m.Speed5);
        } else {
            // An unknown parameter fails the test rather than doing nothing.
            FAIL() << GetParam();
        }
        // Whatever the action was, no measurement may be left pending when the dialog is accepted.
        EXPECT_FALSE(m.misuraInSospeso());
    }

    DataFixture data;
    Progetto p;
    ScriptedDialogs dialogs;
    SalPage* sal = nullptr;
    ComputoPage* computo = nullptr;
};

// Each action becomes its own test, named by its parameter string.
INSTANTIATE_TEST_SUITE_P(Azioni, DueFinestre,
                         ::testing::Values("Memorizza", "Correggi", "Cancella", "Sposta", "Copia", "AggiungiAnnulla"),
                         [](const auto& info) { return std::string(info.param); });

// The percentage typed on the statement page, then the item measured: the row keeps
// what the statement wrote; typed again and measured again, it keeps the new
// figure, and "Calcola SAL" certifies the percentage typed last of the item as
// the measurements left it.
TEST_P(DueFinestre, TheStatementsFiguresStayThroughEveryMeasurementAction)
{
    // Round 1 types 50 % and round 2 types 100 %. Each time, the row taken before the measurements
    // window must match afterwards except for quantity and amount, and tot_arti_f must still be
    // the amount the statement wrote.
    for (int giro : {1, 2}) {
        SCOPED_TRACE(giro);
        const QString percentuale = giro == 1 ? QStringLiteral("50") : QStringLiteral("100");
        const double eseguito = digitaPercentuale(percentuale);
        const std::map<QString, QString> prima = riga();
        ASSERT_EQ(prima.at("quan_per_f").toDouble(), percentuale.toDouble());
        misura([&](TPrMisureF& m) { azione(m, giro); });
        soloLeQuantita(prima);
        EXPECT_DOUBLE_EQ(valore("tot_arti_f").toDouble(), eseguito);
    }
    // 100 % of the item as it is now.
    const double eseguito = valore("tot_arti_i").toDouble();

    paginaSal();
    // The info message is registered before the click, so the scripted dialogs answer it when
    // SpeedButton14 shows it.
    dialogs->expectInfo("Elaborazione finita");
    contest::clicca(sal->SpeedButton14);
    ASSERT_TRUE(dialogs->done());
    // After 100 % in round 2, the executed amount is the row's whole tot_arti_i. Statement 1 must
    // hold exactly one row for kRiga with quan_per_f 100 and that amount, and TOT_SAL must equal
    // it because kRiga is the only row given a percentage.
    EXPECT_EQ(esttest::intero(p.db, "SELECT COUNT(*) FROM sal WHERE numsal = 1 AND ripcod = " + q(kRiga)), 1);
    EXPECT_DOUBLE_EQ(esttest::reale(p.db, "SELECT quan_per_f FROM sal WHERE numsal = 1 AND ripcod = " + q(kRiga)), 100);
    EXPECT_DOUBLE_EQ(esttest::reale(p.db, "SELECT tot_arti_f FROM sal WHERE numsal = 1 AND ripcod = " + q(kRiga)),
                     eseguito);
    EXPECT_DOUBLE_EQ(esttest::reale(p.db, "SELECT TOT_SAL FROM contabilita"), eseguito);
}

} // namespace
