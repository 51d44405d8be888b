// An edit typed on one page and left pending while the user works on another page
// of the main window: coming back, it is still there as typed, over the row as the
// other page left it, and only the page's own post stores it, with its checks and
// what follows it. Typed and clicked on the real pages, read back with raw SQL.

#include "contract/appalto_fixture.h"
#include "support/dialog_script.h"

#include "app/mem_file.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "contract/appalto_page.h"
#include "contract/atti_page.h"
#include "contract/cronoprogramma_page.h"
#include "contract/sal_page.h"
#include "data/data_modules.h"
#include "estimate/dati_generali_page.h"
#include "estimate/quadro_economico_page.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_model.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

#include <map>

// Inside the fixtures' namespace: the unity build puts other tests after this one.
namespace contest {
namespace {

constexpr const char* kCodice = "SCUOLA-RODARI-2024";
constexpr const char* kAtto = "Variante per le opere di consolidamento\ndel solaio della palestra";

class ModificheInSospeso : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString sistema = data.makeSystem();
        const QString listino = data.makePriceList(QStringLiteral("PIEMONTE-2024-LUGLIO"));
        db = data.makeProject(QString::fromLatin1(kCodice));
        DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES (" + q(kCodice) +
                                       ", 'Scuola Rodari', " + q(db) + ")");
        riempi();
        ASSERT_TRUE(scriviFileMem(fileListinoMem(), QStringLiteral("PIEMONTE-2024-LUGLIO"), listino));
        ASSERT_TRUE(scriviFileMem(fileProgettoMem(), QString::fromLatin1(kCodice), db));
        createMainWindow();
        createOtherWindows();
        TQuotrixF& w = *QuotrixF;
        appalto = w.TabSheet20->findChild<AppaltoPage*>();
        atti = w.TabSheet28->findChild<AttiPage*>();
        sal = w.TabSheet25->findChild<SalPage*>();
        crono = w.TabSheet26->findChild<CronoprogrammaPage*>();
        dati = w.TabSheet22->findChild<DatiGeneraliPage*>();
        quadro = w.TabSheet13->findChild<QuadroEconomicoPage*>();
        ASSERT_TRUE(appalto && atti && sal && crono && dati && quadro);
    }
    void TearDown() override { destroyWindows(); }

    // A school renovation in three classes; phase 3 holds three items of class 01,
    // and act 1 of 1.500,00 is phase 4 with its own item row. The amounts add up
    // exactly, so that "Ricalcola" writes back the phase amounts as they are.
    void riempi()
    {
        DataFixture::exec(db, "INSERT INTO progetto (COMUNE, INTE1, DESCRIZ1, COMMITTE, PROGETTIS, DATA, DIV_RIPART, "
                              "TOT_COMP, IVA1, TOTAIVA, TOTALE1) VALUES ('COMUNE DI VALLEVERDE', 'Provincia di Torino', "
                              "'Ristrutturazione della scuola comunale\nGianni Rodari', 'Comune di Valleverde', "
                              "'Ing. Mario Rossi', '2024-03-05', 'S', 13882.48, 10, 1388.25, 15270.73)");
        DataFixture::exec(db, "INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES "
                              "('01', 'Demolizioni, rimozioni e scavi', 10, 5423.5, 542.35), "
                              "('02', 'Strutture del portico e della rampa', 10, 5400, 540), "
                              "('03', 'Murature, intonaci e tinteggiature', 10, 3058.98, 305.9)");
        const struct {
            const char* classe;
            const char* codice;
            double quantita;
            double importo;
            int fase;
            const char* fine;
        } voci[] = {{"01", "01.A02.A40.005.a", 205.7, 2622.75, 3, "2024-10-25"},
                    {"01", "01.A10.A10.010.d", 75.74, 1840.50, 3, "2024-10-25"},
                    {"01", "01.A04.C30.015.b", 12.5, 960.25, 3, "2024-10-25"},
                    {"02", "01.A04.B20.020.c", 39.82, 5400.00, 1, "2024-07-31"},
                    {"03", "01.A10.A10.010.d", 125.88, 3058.98, 2, "2024-08-30"}};
        for (const auto& v : voci)
            DataFixture::exec(db, QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, quan_tot_i, tot_arti_i, "
                                                 "numcrono, dataultim, descri, desabb1, annotazion, ceck) VALUES (%1, %2, %3, "
                                                 "%4, %5, %6, %7, 'Classe', 'Voce', 'Voce del computo,\nin due righe', 0)")
                                      .arg(q(QString::fromLatin1(v.classe) + v.codice), q(v.codice), q(v.classe),
                                           num(v.quantita), num(v.importo))
                                      .arg(v.fase)
                                      .arg(q(v.fine)));
        DataFixture::exec(db, "INSERT INTO cronoprg (numcrono, descrizio, importo, datainizio, dataultim) VALUES "
                              "(1, '01.A04.B20.020.c', 5400, '2024-06-03', '2024-07-31'), "
                              "(2, '01.A10.A10.010.d', 3058.98, '2024-08-01', '2024-08-30'), "
                              "(3, '01.A02.A40.005.a + 01.A10.A10.010.d + 01.A04.C30.015.b', 5423.5, '2024-09-02', "
                              "'2024-10-25')");
        DataFixture::exec(db, QStringLiteral("INSERT INTO cronoprg (numcrono, attoagnum, descrizio, dataatto, datainizio, "
                                             "dataultim, importoaa, importo) VALUES (4, 1, %1, '2024-10-28', '2024-11-04', "
                                             "'2024-12-20', 1500, 1500)")
                                  .arg(q(QString::fromUtf8(kAtto))));
        DataFixture::exec(db, QStringLiteral("INSERT INTO TOTARTICOLI (numcrono, tot_arti_i, quan_tot_i, desabb1, annotazion) "
                                             "VALUES (4, 1500, 0, %1, %1)")
                                  .arg(q(QString::fromUtf8(kAtto))));
        DataFixture::exec(db, "INSERT INTO contabilita (COMUNE, INTE1, DESCRIZ1, COMMITTE, PROGETTIS, TOT_COMP, VAR_ASTA, "
                              "IMP_VARIA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE, LIB_IMP, NUM_AGGIO, IVA1, DES_SOMMA5, NETTO_PER1, "
                              "NUMPERI) SELECT COMUNE, INTE1, DESCRIZ1, COMMITTE, PROGETTIS, TOT_COMP, -10, -TOT_COMP / 10, "
                              "TOT_COMP * 0.9, 1500, 5, 0.5, 0, 10, 'Valleverde', 1500, 1 FROM progetto");
    }

    // ---- as the user moves about

    static void attiva() { attivaFinestra(QuotrixF); }
    static void scheda(ui::PageControl* pc, ui::TabSheet* sheet) { cliccaScheda(pc, sheet); }
    void menuAppalto(ui::TabSheet* sheet)
    {
        clicca(QuotrixF->SpeedButton17);
        attiva();
        scheda(QuotrixF->PageControl5, sheet);
    }
    void menuProgetto(ui::TabSheet* sheet)
    {
        clicca(QuotrixF->SpeedButton18);
        attiva();
        scheda(QuotrixF->PageControl4, sheet);
    }

    static QPoint cella(ui::DBGrid* g, int riga, int colonna)
    {
        const QModelIndex i = g->gridModel()->index(riga, colonna);
        g->scrollTo(i);
        return g->visualRect(i).center();
    }
    static int rigaDellaGriglia(ui::DBGrid* g, int colonna, int valore)
    {
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            if (g->gridModel()->index(r, colonna).data().toString().toInt() == valore)
                return r;
        ADD_FAILURE() << "no row " << valore;
        return 0;
    }

    // Every column of one row, by name.
    std::map<QString, QString> riga(const QString& tabella, const QString& dove) const
    {
        std::map<QString, QString> out;
        const QStringList nomi = colonna(db, "SELECT name FROM pragma_table_info('" + tabella + "')");
        sqlite3* h = nullptr;
        sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = ("SELECT * FROM " + tabella + " WHERE " + dove).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        int n = 0;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int i = 0; i < sqlite3_column_count(st) && i < nomi.size(); ++i)
                out[nomi[i].toLower()] = sqlite3_column_type(st, i) == SQLITE_NULL
                                             ? QStringLiteral("<null>")
                                             : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
        EXPECT_EQ(n, 1) << sql.constData();
        return out;
    }
    // The row as stored now is the row before with the changes given, and nothing else.
    static void soloQuesti(const std::map<QString, QString>& prima, const std::map<QString, QString>& dopo,
                           const std::map<QString, QString>& cambiati, const QStringList& liberi = {})
    {
        ASSERT_EQ(prima.size(), dopo.size());
        for (const auto& [nome, v] : prima) {
            if (liberi.contains(nome))
                continue;
            auto c = cambiati.find(nome);
            const QString atteso = c == cambiati.end() ? v : c->second;
            const QString letto = dopo.at(nome);
            bool a = false, b = false;
            const double x = atteso.toDouble(&a), y = letto.toDouble(&b);
            if (a && b)
                EXPECT_NEAR(y, x, 1e-9) << nome.toStdString();
            else
                EXPECT_EQ(letto, atteso) << nome.toStdString();
        }
    }

    DataFixture data;
    QString db;
    ScriptedDialogs dialogs;
    AppaltoPage* appalto = nullptr;
    AttiPage* atti = nullptr;
    SalPage* sal = nullptr;
    CronoprogrammaPage* crono = nullptr;
    DatiGeneraliPage* dati = nullptr;
    QuadroEconomicoPage* quadro = nullptr;
};

// The act's amount typed and left, the statement's percentage typed on the act's
// item row: back on the acts the amount is still there over the executed amount the
// statement wrote, and ✓ stores both with the act's item row and the contract totals.
TEST_F(ModificheInSospeso, AnActsAmountLeftPendingSurvivesTheStatementAndIsStoredByItsOwnPost)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet25);
    clicca(sal->SpeedButton12); // "Nuovo": statement 1
    ASSERT_FALSE(sal->DBGrid20->isReadOnly());
    const QStringList altrePrima = tutteLeRighe(db, "cronoprg WHERE attoagnum IS NULL");

    scheda(w.PageControl5, w.TabSheet28);
    clicca(atti->DBNavigator17->button(ui::nbEdit));
    riscrivi(atti->DBEditImportoaa, QStringLiteral("1800"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgePlus->CronoBB.editing());

    scheda(w.PageControl5, w.TabSheet25);
    clicca(sal->DBGrid19->viewport(), cella(sal->DBGrid19, rigaDellaGriglia(sal->DBGrid19, 0, 4), 0));
    clicca(sal->DBGrid20->viewport(), cella(sal->DBGrid20, 0, 4));
    batti(QStringLiteral("50"));
    premi(Qt::Key_Return);
    ASSERT_DOUBLE_EQ(reale(db, "SELECT impoese FROM cronoprg WHERE attoagnum = 1"), 750);
    const auto attoPrima = riga("cronoprg", "attoagnum = 1");
    const auto vocePrima = riga("TOTARTICOLI", "numcrono = 4");
    ASSERT_DOUBLE_EQ(vocePrima.at("tot_arti_f").toDouble(), 750);

    // Back on the acts: no message, the page shown is the tab chosen, the amount as typed.
    scheda(w.PageControl5, w.TabSheet28);
    ASSERT_TRUE(dialogs->done());
    EXPECT_TRUE(atti->isVisible());
    EXPECT_FALSE(sal->isVisible());
    EXPECT_TRUE(DataProgePlus->CronoBB.editing());
    EXPECT_DOUBLE_EQ(DataProgePlus->CronoBB.fieldByName("importoaa").asFloat(), 1800);
    EXPECT_DOUBLE_EQ(DataProgePlus->CronoBB.fieldByName("impoese").asFloat(), 750);
    // Nothing of it was stored on the way.
    EXPECT_DOUBLE_EQ(reale(db, "SELECT importoaa FROM cronoprg WHERE attoagnum = 1"), 1500);

    clicca(atti->DBNavigator17->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgePlus->CronoBB.editing());
    // The act and its item row: the new amount over what the statement wrote on them.
    soloQuesti(attoPrima, riga("cronoprg", "attoagnum = 1"), {{"importoaa", "1800"}, {"importo", "1800"}});
    soloQuesti(vocePrima, riga("TOTARTICOLI", "numcrono = 4"), {{"tot_arti_i", "1800"}});
    EXPECT_EQ(tutteLeRighe(db, "cronoprg WHERE attoagnum IS NULL"), altrePrima);
    EXPECT_DOUBLE_EQ(reale(db, "SELECT NETTO_PER1 FROM contabilita"), 1800);
    EXPECT_EQ(intero(db, "SELECT NUMPERI FROM contabilita"), 1);
}

// A phase's completion date typed and left for the acts: back on the schedule it is
// still pending, "Ricalcola" stores nothing of it, and its own post gives the date
// to its items; a date before the start is refused there and waits for correction.
TEST_F(ModificheInSospeso, APhasesDateLeftPendingIsStoredOnlyByItsOwnPostWithItsChecks)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet26);
    const QStringList prima = tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI");
    const auto fasePrima = riga("cronoprg", "numcrono = 3");
    clicca(crono->DBGrid16->viewport(), cella(crono->DBGrid16, rigaDellaGriglia(crono->DBGrid16, 0, 3), 0));
    ASSERT_EQ(DataProgetto->Cronoprg.fieldByName("numcrono").asInteger(), 3);
    clicca(crono->DBNavigator11->button(ui::nbEdit));
    riscrivi(crono->DBEdit171, QStringLiteral("30/10/2024"));
    premi(Qt::Key_Tab);

    scheda(w.PageControl5, w.TabSheet28);
    scheda(w.PageControl5, w.TabSheet26);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI"), prima);
    EXPECT_TRUE(DataProgetto->Cronoprg.editing());
    EXPECT_EQ(crono->DBEdit171->text(), "30/10/2024");

    clicca(crono->DBNavigator11->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Cronoprg.editing());
    soloQuesti(fasePrima, riga("cronoprg", "numcrono = 3"), {{"dataultim", "2024-10-30"}});
    EXPECT_EQ(colonna(db, "SELECT ripcod || ' ' || substr(dataultim, 1, 10) FROM TOTARTICOLI WHERE numcrono = 3 ORDER BY idx"),
              (QStringList{"0101.A02.A40.005.a 2024-10-30", "0101.A10.A10.010.d 2024-10-30",
                           "0101.A04.C30.015.b 2024-10-30"}));
    const QStringList dopo = tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI");

    // A date before the start, then "Ricalcola": nothing of the date is stored.
    clicca(crono->DBNavigator11->button(ui::nbEdit));
    riscrivi(crono->DBEdit171, QStringLiteral("01/01/2024"));
    premi(Qt::Key_Tab);
    dialogs->expectPlain("Ricalcolo Finito");
    clicca(crono->BitBtn26);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI"), dopo);
    EXPECT_TRUE(DataProgetto->Cronoprg.editing());
    dialogs->expectWarning("La data di \"Data Ultimazione\" (01/01/2024) non può precedere quella di \"Data Inizio Lavori\" "
                           "(02/09/2024)");
    clicca(crono->DBNavigator11->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI"), dopo);
    EXPECT_EQ(crono->DBEdit171->text(), "01/01/2024"); // waiting to be corrected
    riscrivi(crono->DBEdit171, QStringLiteral("15/11/2024"));
    clicca(crono->DBNavigator11->button(ui::nbPost));
    EXPECT_EQ(colonna(db, "SELECT substr(dataultim, 1, 10) FROM TOTARTICOLI WHERE numcrono = 3"),
              (QStringList{"2024-11-15", "2024-11-15", "2024-11-15"}));
    EXPECT_EQ(DataFixture::scalar(db, "SELECT substr(dataultim, 1, 10) FROM cronoprg WHERE numcrono = 3"), "2024-11-15");
}

// A move or a re-reading on the page's own navigator posts the pending edit as the
// page's own ✓ does: the phase's date reaches its items, the act's amount its item
// row and the contract.
TEST_F(ModificheInSospeso, TheNavigatorsMovesAndRefreshPostThroughThePagesOwnPost)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet26);
    clicca(crono->DBGrid16->viewport(), cella(crono->DBGrid16, rigaDellaGriglia(crono->DBGrid16, 0, 3), 0));
    clicca(crono->DBNavigator11->button(ui::nbEdit));
    riscrivi(crono->DBEdit171, QStringLiteral("30/10/2024"));
    clicca(crono->DBNavigator11->button(ui::nbNext));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(DataProgetto->Cronoprg.fieldByName("numcrono").asInteger(), 4);
    EXPECT_EQ(colonna(db, "SELECT substr(dataultim, 1, 10) FROM cronoprg WHERE numcrono = 3"), QStringList{"2024-10-30"});
    EXPECT_EQ(colonna(db, "SELECT substr(dataultim, 1, 10) FROM TOTARTICOLI WHERE numcrono = 3"),
              (QStringList{"2024-10-30", "2024-10-30", "2024-10-30"}));

    scheda(w.PageControl5, w.TabSheet28);
    clicca(atti->DBNavigator17->button(ui::nbEdit));
    riscrivi(atti->DBEditImportoaa, QStringLiteral("1800"));
    clicca(atti->DBNavigator17->button(ui::nbRefresh));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgePlus->CronoBB.editing());
    EXPECT_EQ(colonna(db, "SELECT importoaa || '/' || importo FROM cronoprg WHERE attoagnum = 1"), QStringList{"1800.0/1800.0"});
    EXPECT_EQ(colonna(db, "SELECT tot_arti_i FROM TOTARTICOLI WHERE numcrono = 4"), QStringList{"1800.0"});
    EXPECT_DOUBLE_EQ(reale(db, "SELECT NETTO_PER1 FROM contabilita"), 1800);
}

// The contract data typed and left pending, an act posted: the act writes the
// contract's count and total of acts and nothing else; the retention typed waits
// for the contract page's own post.
TEST_F(ModificheInSospeso, AnActsPostWritesTheContractTotalsAndLeavesTheContractDataTyped)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet20);
    const auto prima = riga("contabilita", "1");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("10"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgetto->Contabilita.editing());

    scheda(w.PageControl5, w.TabSheet28);
    clicca(atti->DBNavigator17->button(ui::nbEdit));
    riscrivi(atti->DBEditImportoaa, QStringLiteral("2400,50"));
    clicca(atti->DBNavigator17->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    soloQuesti(prima, riga("contabilita", "1"), {{"netto_per1", "2400.5"}, {"numperi", "1"}});
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    scheda(w.PageControl5, w.TabSheet20);
    EXPECT_EQ(appalto->DBEditCAUZIONE->text(), "10");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Contabilita.editing());
    soloQuesti(prima, riga("contabilita", "1"), {{"netto_per1", "2400.5"}, {"numperi", "1"}, {"cauzione", "10"}},
               {"imp_cauzio"});
}

// The contract's retention typed and left pending, then the statement's "Nuovo",
// "Calcola SAL" and "Salva": each writes its own figures of the contract row and
// computes from the retention as stored; the one typed waits for the contract page's ✓.
TEST_F(ModificheInSospeso, TheStatementsComputationsLeaveTheContractDataTypedPending)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet20);
    clicca(appalto->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("8"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgetto->Contabilita.editing());

    scheda(w.PageControl5, w.TabSheet25);
    const auto prima = riga("contabilita", "1");
    // What the statement's buttons work out on the contract row.
    const QStringList calcolati{"num_u_sal", "tot_sal", "data_agg", "tot_pagato", "imp_aggiu3", "tot_nuovo", "ribasso",
                                "imp_cauzio", "imp_aggiu2", "imp_aggio", "totaiva", "data_u_sal"};
    clicca(sal->SpeedButton12); // "Nuovo"
    dialogs->expectInfo("Elaborazione finita");
    clicca(sal->SpeedButton14); // "Calcola SAL"
    ASSERT_TRUE(dialogs->done());
    EXPECT_DOUBLE_EQ(reale(db, "SELECT RIT_CAUZIO FROM certipag"), 5);
    dialogs->expectConfirmation("Il SAL non sarà più modificabile, Confermi?", ui::Yes);
    clicca(sal->SpeedButton19); // "Salva"
    ASSERT_TRUE(dialogs->done());
    const auto dopo = riga("contabilita", "1");
    soloQuesti(prima, dopo, {}, calcolati);
    EXPECT_EQ(dopo.at("num_u_sal"), "1");
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    scheda(w.PageControl5, w.TabSheet20);
    EXPECT_EQ(appalto->DBEditCAUZIONE->text(), "8");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Contabilita.editing());
    soloQuesti(dopo, riga("contabilita", "1"), {{"cauzione", "8"}}, {"imp_cauzio"});
}

// A retention out of range typed, then "RiCalcola" on the contract page: its post
// refuses it, nothing is stored, and what was typed waits for correction.
TEST_F(ModificheInSospeso, ARecomputationTheContractsChecksRefuseKeepsWhatWasTyped)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet20);
    const QStringList prima = tutteLeRighe(db, "contabilita");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("150"));
    premi(Qt::Key_Tab);
    dialogs->expectWarning("Il valore di \"Ritenuta Cauzionale %\" deve essere compreso tra 0 e 100");
    clicca(appalto->SpeedButton53); // "RiCalcola"
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "contabilita"), prima);
    EXPECT_TRUE(DataProgetto->Contabilita.editing());
    EXPECT_EQ(appalto->DBEditCAUZIONE->text(), "150");

    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("8"));
    clicca(appalto->SpeedButton53);
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Contabilita.editing());
    EXPECT_DOUBLE_EQ(reale(db, "SELECT CAUZIONE FROM contabilita"), 8);
}

// An act's amount typed and left pending, a click on another act in the statement's
// list of acts: the list stays on the act in edit, with a word why, and the amount
// waits for the acts' own post.
TEST_F(ModificheInSospeso, TheStatementsListOfActsDoesNotMoveOffAnActInEdit)
{
    DataFixture::exec(db, "INSERT INTO cronoprg (numcrono, attoagnum, descrizio, dataatto, datainizio, dataultim, importoaa, "
                          "importo) VALUES (5, 2, 'Fornitura dei serramenti\ndella palestra', '2024-11-15', '2024-11-18', "
                          "'2024-12-10', 950, 950)");
    DataFixture::exec(db, "INSERT INTO TOTARTICOLI (numcrono, tot_arti_i, quan_tot_i, desabb1, annotazion) VALUES "
                          "(5, 950, 0, 'Fornitura dei serramenti', 'Fornitura dei serramenti\ndella palestra')");
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet28);
    ASSERT_EQ(DataProgePlus->CronoBB.fieldByName("attoagnum").asInteger(), 1);
    clicca(atti->DBNavigator17->button(ui::nbEdit));
    riscrivi(atti->DBEditImportoaa, QStringLiteral("1800"));
    premi(Qt::Key_Tab);
    const QStringList prima = tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI");
    const auto atto = riga("cronoprg", "attoagnum = 1");

    scheda(w.PageControl5, w.TabSheet25);
    dialogs->expectWarning("L'atto aggiuntivo n. 1 è in modifica in Atti Aggiuntivi: confermalo o annullalo lì");
    clicca(sal->DBGrid17->viewport(), cella(sal->DBGrid17, rigaDellaGriglia(sal->DBGrid17, 0, 2), 0));
    ASSERT_TRUE(dialogs->done());
    // The act in edit itself can be clicked; the arrow keys do not leave it either.
    clicca(sal->DBGrid17->viewport(), cella(sal->DBGrid17, rigaDellaGriglia(sal->DBGrid17, 0, 1), 0));
    dialogs->expectWarning("L'atto aggiuntivo n. 1 è in modifica in Atti Aggiuntivi: confermalo o annullalo lì");
    premi(Qt::Key_Down);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI"), prima);
    EXPECT_TRUE(DataProgePlus->CronoBB.editing());
    EXPECT_EQ(DataProgePlus->CronoBB.fieldByName("attoagnum").asInteger(), 1);

    scheda(w.PageControl5, w.TabSheet28);
    EXPECT_EQ(atti->DBEditImportoaa->text(), "1.800,00");
    clicca(atti->DBNavigator17->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    soloQuesti(atto, riga("cronoprg", "attoagnum = 1"), {{"importoaa", "1800"}, {"importo", "1800"}});
    EXPECT_EQ(colonna(db, "SELECT tot_arti_i FROM TOTARTICOLI WHERE numcrono = 4"), QStringList{"1800.0"});
    EXPECT_DOUBLE_EQ(reale(db, "SELECT NETTO_PER1 FROM contabilita"), 2750);
}

// The cost summary's further expense typed and left pending; the general data
// edited, then cancelled or confirmed: each page's buttons end only its own edit,
// and the cost summary's post stores its own figures afterwards.
class ModificheDatiGenerali : public ModificheInSospeso, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Pulsanti, ModificheDatiGenerali, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Conferma" : "Annulla"); });

TEST_P(ModificheDatiGenerali, TheGeneralDatasButtonsEndOnlyTheirOwnEditOnTheProjectRow)
{
    const bool conferma = GetParam();
    TQuotrixF& w = *QuotrixF;
    menuProgetto(w.TabSheet13);
    const auto prima = riga("progetto", "1");
    riscrivi(quadro->DescrizioneSpesa[0], QStringLiteral("Allacciamenti"));
    premi(Qt::Key_Tab);
    riscrivi(quadro->ImportoSpesa[0], QStringLiteral("500"));
    premi(Qt::Key_Tab);
    riscrivi(quadro->IvaSpesa[0], QStringLiteral("22"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgetto->Progetto.editing());

    scheda(w.PageControl4, w.TabSheet22);
    clicca(dati->SpeedButton8); // "Modifica"
    riscrivi(dati->DBEdit34, QStringLiteral("Arch. Laura Bianchi"));
    premi(Qt::Key_Tab);
    clicca(conferma ? dati->SpeedButton7 : dati->SpeedButton6);
    ASSERT_TRUE(dialogs->done());
    const QString progettista = conferma ? QStringLiteral("Arch. Laura Bianchi") : QStringLiteral("Ing. Mario Rossi");
    // The cost summary's figures are neither stored nor dropped by the other page;
    // the columns it works out when shown are its own to store.
    const QStringList suoi{"imprevisti", "totlettere", "sommea_dis", "totale2"};
    soloQuesti(prima, riga("progetto", "1"), {{"progettis", progettista}}, suoi);
    EXPECT_EQ(dati->DBEdit34->text(), progettista);
    EXPECT_EQ(dati->SpeedButton8->isEnabled(), true);

    scheda(w.PageControl4, w.TabSheet13);
    EXPECT_EQ(quadro->DescrizioneSpesa[0]->text(), "Allacciamenti");
    clicca(quadro->DBNavigatorProgetto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Progetto.editing());
    soloQuesti(prima, riga("progetto", "1"),
               {{"libero", "Allacciamenti"}, {"lib_imp", "500"}, {"iva_p_lib1", "22"}, {"iva_impol1", "110"},
                {"progettis", progettista}},
               suoi);
}

// A retention typed on the contract data and left, then "Nuovo" on the statements
// fails half way (its certificate cannot be written): the rollback takes back what
// the statement wrote on the contract row, and the retention typed is still pending
// on its page, stored by its own ✓ with nothing of the failed statement.
TEST_F(ModificheInSospeso, AFailedStatementOperationLeavesTheContractDataTypedPending)
{
    DataFixture::exec(db, "CREATE TRIGGER guasto BEFORE INSERT ON certipag BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet20);
    const auto prima = riga("contabilita", "1");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("8"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgetto->Contabilita.editing());

    scheda(w.PageControl5, w.TabSheet25);
    dialogs->expectMessageContaining(ui::MessageKind::Error, "disco pieno", ui::Ok);
    clicca(sal->SpeedButton12); // "Nuovo"
    ASSERT_TRUE(dialogs->done());
    soloQuesti(prima, riga("contabilita", "1"), {});
    EXPECT_EQ(intero(db, "SELECT COUNT(*) FROM certipag"), 0);

    scheda(w.PageControl5, w.TabSheet20);
    EXPECT_TRUE(DataProgetto->Contabilita.editing());
    EXPECT_EQ(appalto->DBEditCAUZIONE->text(), "8");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Contabilita.editing());
    // The statement's number, total and date went with its rollback.
    soloQuesti(prima, riga("contabilita", "1"), {{"cauzione", "8"}}, {"imp_cauzio"});
}

// What two pages hold typed (an act's amount, a phase's completion date) outlives a
// modal window opened and closed meanwhile, which reopens the project's tables:
// each is still pending on its page and stored by its own ✓.
TEST_F(ModificheInSospeso, PendingEditsOutliveTheReopeningAfterAModalWindow)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet28);
    const auto attoPrima = riga("cronoprg", "attoagnum = 1");
    const auto fasePrima = riga("cronoprg", "numcrono = 3");
    clicca(atti->DBNavigator17->button(ui::nbEdit));
    riscrivi(atti->DBEditImportoaa, QStringLiteral("1800"));
    premi(Qt::Key_Tab);
    scheda(w.PageControl5, w.TabSheet26);
    clicca(crono->DBGrid16->viewport(), cella(crono->DBGrid16, rigaDellaGriglia(crono->DBGrid16, 0, 3), 0));
    clicca(crono->DBNavigator11->button(ui::nbEdit));
    riscrivi(crono->DBEdit171, QStringLiteral("30/10/2024"));
    premi(Qt::Key_Tab);
    const QStringList prima = tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI");

    dialogs->expectModal(QStringLiteral("SistemaF"), [](QDialog&) { return int(QDialog::Rejected); });
    clicca(w.SpeedButton4); // "Sistema"
    attiva();
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "cronoprg") + tutteLeRighe(db, "TOTARTICOLI"), prima);

    menuAppalto(w.TabSheet26);
    ASSERT_TRUE(DataProgetto->Cronoprg.editing());
    EXPECT_EQ(crono->DBEdit171->text(), "30/10/2024");
    clicca(crono->DBNavigator11->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    soloQuesti(fasePrima, riga("cronoprg", "numcrono = 3"), {{"dataultim", "2024-10-30"}});
    EXPECT_EQ(colonna(db, "SELECT DISTINCT substr(dataultim, 1, 10) FROM TOTARTICOLI WHERE numcrono = 3"),
              QStringList{"2024-10-30"});

    scheda(w.PageControl5, w.TabSheet28);
    ASSERT_TRUE(DataProgePlus->CronoBB.editing());
    EXPECT_EQ(atti->DBEditImportoaa->text(), "1.800,00");
    clicca(atti->DBNavigator17->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    soloQuesti(attoPrima, riga("cronoprg", "attoagnum = 1"), {{"importoaa", "1800"}, {"importo", "1800"}});
}

// A phase's completion date typed on the schedule and left, then a statement worked
// out: the statement and its certificate read the phases as stored, and the date
// still waits for the phase's own post, which gives it to the phase's items.
TEST_F(ModificheInSospeso, AStatementReadsThePhasesAsStoredAndLeavesAPhasesDateTypedPending)
{
    TQuotrixF& w = *QuotrixF;
    menuAppalto(w.TabSheet26);
    clicca(crono->DBGrid16->viewport(), cella(crono->DBGrid16, rigaDellaGriglia(crono->DBGrid16, 0, 3), 0));
    ASSERT_EQ(DataProgetto->Cronoprg.fieldByName("numcrono").asInteger(), 3);
    clicca(crono->DBNavigator11->button(ui::nbEdit));
    riscrivi(crono->DBEdit171, QStringLiteral("30/10/2024"));
    premi(Qt::Key_Tab);
    const QString date = "SELECT substr(dataultim, 1, 10) FROM cronoprg WHERE numcrono = 3 UNION ALL "
                         "SELECT substr(dataultim, 1, 10) FROM TOTARTICOLI WHERE numcrono = 3";

    scheda(w.PageControl5, w.TabSheet25);
    dialogs->expectInfo("Elaborazione finita");
    clicca(sal->SpeedButton12); // "Nuovo"
    clicca(sal->SpeedButton14); // "Calcola SAL"
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(intero(db, "SELECT COUNT(*) FROM certipag"), 1);
    EXPECT_EQ(colonna(db, date), QStringList(4, "2024-10-25"));
    EXPECT_EQ(colonna(db, "SELECT substr(crod3, 1, 10) FROM certipag"), QStringList{"2024-10-25"});
    const auto fasePrima = riga("cronoprg", "numcrono = 3");

    scheda(w.PageControl5, w.TabSheet26);
    ASSERT_TRUE(DataProgetto->Cronoprg.editing());
    EXPECT_EQ(DataProgetto->Cronoprg.fieldByName("numcrono").asInteger(), 3);
    EXPECT_EQ(crono->DBEdit171->text(), "30/10/2024");
    clicca(crono->DBNavigator11->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    soloQuesti(fasePrima, riga("cronoprg", "numcrono = 3"), {{"dataultim", "2024-10-30"}});
    EXPECT_EQ(colonna(db, date), QStringList(4, "2024-10-30"));
}

} // namespace
} // namespace contest
