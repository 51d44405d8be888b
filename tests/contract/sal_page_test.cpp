// The pages "Gestione S.A.L." and "Conto Finale" on real pages with scripted
// dialogs: their controls, the lock of a saved statement, the messages, the
// percentage typed in the grid and the final account recomputed.

#include "appalto_fixture.h"

#include "support/dialog_script.h"

#include "common/tabelle.h"
#include "contract/appalto_page.h"
#include "contract/conto_finale_page.h"
#include "contract/sal_page.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_model.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_text.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace contest;

namespace {

// Each test gets a fresh project "P1", made active, with the statement page and the final-account
// page stacked in one window. No contract row is written here; each test writes the one it needs.
class PagineSal : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), a.db);
        finestra = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(finestra.get());
        sal = new SalPage(finestra.get());
        conto = new ContoFinalePage(finestra.get());
        l->addWidget(sal);
        l->addWidget(conto);
        finestra->resize(1400, 1000);
    }
    void TearDown() override { finestra.reset(); }

    // A contract of 500000 with a −10 % variation and a net of 450000, plus one phase of 200000
    // holding one item of quantity 5. NewComputeSaveAndTheLock works its figures out below.
    void contratto()
    {
        a.contratto("TOT_COMP, VAR_ASTA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE, LIB_IMP, NUM_AGGIO, IVA1, NETTO_PER1",
                    "500000, -10, 450000, 15000, 5, 0.5, 10, 10, 20000");
        a.fase(1, 200000, "A01");
        a.riga("A", "A01", 200000, 1);
        DataFixture::exec(a.db, "UPDATE TOTARTICOLI SET quan_tot_i = 5");
    }
    // Besides showing the window, enters the statement tab, where the page reads whether the
    // current statement is saved.
    void apri()
    {
        DaiDirProge(a.db);
        finestra->show();
        QApplication::processEvents();
        sal->TabSheet25Enter();
    }
    // Locked means all three at once: the item grid is read-only and both "Calcola SAL" and
    // "Salva" are disabled. aperta asks the exact opposite, so a half state counts as neither.
    bool bloccata() const
    {
        return sal->DBGrid20->isReadOnly() && !sal->SpeedButton14->isEnabled() && !sal->SpeedButton19->isEnabled();
    }
    bool aperta() const
    {
        return !sal->DBGrid20->isReadOnly() && sal->SpeedButton14->isEnabled() && sal->SpeedButton19->isEnabled();
    }

    DataFixture fx;
    Appalto a;
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> finestra;
    SalPage* sal = nullptr;
    ContoFinalePage* conto = nullptr;
};

TEST_F(PagineSal, TheStatementPageHasEveryControl)
{
    SalPage& p = *sal;
    EXPECT_EQ(p.SpeedButton12, p.findChild<ui::SpeedButton*>("SpeedButton12"));
    EXPECT_EQ(p.SpeedButton14, p.findChild<ui::SpeedButton*>("SpeedButton14"));
    EXPECT_EQ(p.SpeedButton19, p.findChild<ui::SpeedButton*>("SpeedButton19"));
    EXPECT_EQ(p.SpeedButton12->caption(), "Nuovo");
    EXPECT_EQ(p.SpeedButton14->caption(), "Calcola SAL");
    EXPECT_EQ(p.SpeedButton19->caption(), "Salva");
    EXPECT_EQ(p.ProgressBar3, p.findChild<QProgressBar*>("ProgressBar3"));
    // For each edit: its member, object name, bound column and whether it is read-only.
    struct Casella {
        ui::DBEdit* box;
        const char* nome;
        const char* colonna;
        bool solaLettura;
    };
    for (const Casella& c : {Casella{p.DBEditNETTO_IMPO, "DBEditNETTO_IMPO", "NETTO_IMPO", true},
                             Casella{p.DBEditNETTO_PER1, "DBEditNETTO_PER1", "NETTO_PER1", true},
                             Casella{p.DBEditDATA_U_SAL, "DBEditDATA_U_SAL", "DATA_U_SAL", true},
                             Casella{p.DBEditTOT_SAL, "DBEditTOT_SAL", "TOT_SAL", true},
                             Casella{p.DBEditNUM_U_SAL, "DBEditNUM_U_SAL", "NUM_U_SAL", true},
                             Casella{p.DBEditDATA_AGG, "DBEditDATA_AGG", "DATA_AGG", false},
                             Casella{p.DBEditDES_SOMMA5, "DBEditDES_SOMMA5", "DES_SOMMA5", false}}) {
        EXPECT_EQ(c.box, p.findChild<ui::DBEdit*>(c.nome)) << c.nome;
        EXPECT_EQ(c.box->dataField(), c.colonna) << c.nome;
        EXPECT_EQ(c.box->isReadOnly(), c.solaLettura) << c.nome;
    }
    // For each grid: its member, object name, the panel above it with its exact caption (trailing
    // space included), and its field names in column order.
    struct Griglia {
        ui::DBGrid* grid;
        const char* nome;
        ui::Panel* pannello;
        const char* titolo;
        QStringList colonne;
    };
    for (const Griglia& g :
         {Griglia{p.DBGrid19, "DBGrid19", p.PanelFasi, "CronoPRG-Totali-%Eseguita-Quantità-Importi ",
                  {"numcrono", "attoagnum", "importo", "dataultim", "peres", "impoese"}},
          Griglia{p.DBGrid20, "DBGrid20", p.PanelArticoliSal,
                  "Modifica % Eseguita - per lavoro eseguito Singoli Articoli per Calcolo SAL",
                  {"numcrono", "ripcod", "quan_tot_i", "tot_arti_i", "quan_per_f", "quan_tot_f", "tot_arti_f"}},
          Griglia{p.DBGrid17, "DBGrid17", p.PanelAtti, "Lavori Aggiuntivi e Minori Forniture",
                  {"attoagnum", "dataatto", "dataultim", "importoaa"}},
          Griglia{p.DBGrid18, "DBGrid18", p.PanelPagamenti, "Certificati di pagamento emessi",
                  {"ncertifpag", "datacertif", "pagato"}}}) {
        EXPECT_EQ(g.grid, p.findChild<ui::DBGrid*>(g.nome)) << g.nome;
        EXPECT_EQ(g.pannello->caption(), QString::fromUtf8(g.titolo)) << g.nome;
        QStringList campi;
        for (const ui::DBGridColumn& c : g.grid->columns())
            campi << c.fieldName;
        EXPECT_EQ(campi, g.colonne) << g.nome;
    }
    // only the percentage is typed
    for (const ui::DBGridColumn& c : p.DBGrid20->columns())
        EXPECT_EQ(c.readOnly, c.fieldName != "quan_per_f") << c.fieldName.toStdString();
    EXPECT_EQ(p.DBMemoArticoloSal->dataField(), "annotazion");
    EXPECT_EQ(p.DBMemoAttoSal->dataField(), "descrizio");
}

TEST_F(PagineSal, NewComputeSaveAndTheLock)
{
    contratto();
    apri();
    EXPECT_TRUE(bloccata()); // no statement yet
    sal->SpeedButton12->click();
    EXPECT_TRUE(aperta());
    // The new statement takes number 1 in the contract row.
    EXPECT_EQ(a.contabilita("NUM_U_SAL"), 1);
    // A second "Nuovo" before saving is refused with a warning.
    dialogs->expectWarning("Prima devi salvare il S.A.L. esistente");
    sal->SpeedButton12->click();

    // 50 % typed on the item: figures once the cell is committed
    DataProgePlus->TotACr.edit();
    // 50 % of the item of quantity 5 and 200000 gives 2.5 executed and 100000 on the phase,
    // written as soon as the row is posted.
    DataProgePlus->TotACr.fieldByName("quan_per_f").setAsFloat(50);
    DataProgePlus->TotACr.post();
    QApplication::processEvents();
    EXPECT_EQ(a.testo("SELECT quan_tot_f FROM TOTARTICOLI"), "2.5");
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg"), "100000.0");

    dialogs->expectInfo("Elaborazione finita");
    sal->SpeedButton14->click();
    // 79050 matches 100000 less 10 % = 90000, plus 90000 / 450000 × 15000 = 3000, less (5 % + 0.5
    // % + 10 %) × 90000 = 13950.
    EXPECT_NEAR(reale(a.db, "SELECT imponetto FROM certipag"), 79050, 0.005);
    // The busy cursor is gone and the bar is back to its range of 100 after the computation.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(sal->ProgressBar3->maximum(), 100);

    // Answering No leaves the statement unsaved (stampato 0); answering Yes saves it and locks the
    // page.
    dialogs->expectConfirmation("Il SAL non sarà più modificabile, Confermi?", ui::No);
    sal->SpeedButton19->click();
    EXPECT_EQ(a.testo("SELECT stampato FROM certipag"), "0");
    dialogs->expectConfirmation("Il SAL non sarà più modificabile, Confermi?", ui::Yes);
    sal->SpeedButton19->click();
    EXPECT_TRUE(bloccata());
    EXPECT_EQ(a.testo("SELECT stampato FROM certipag"), "1");

    // the lock is read again on entering the page and on the wheel over the payments
    apri();
    EXPECT_TRUE(bloccata());
    // The grid and the compute button are forced open by hand, to prove that the wheel handler
    // over the payments grid locks them again from the stored state.
    sal->DBGrid20->setReadOnly(false);
    sal->SpeedButton14->setEnabled(true);
    sal->DBGrid18MouseWheel();
    EXPECT_TRUE(sal->DBGrid20->isReadOnly());
    EXPECT_FALSE(sal->SpeedButton14->isEnabled());
    // The handlers, called directly past the disabled buttons, still refuse a saved statement:
    // compute warns at once, while save asks first and then warns.
    dialogs->expectWarning("Non si può ricalcolare un S.A.L. salvato");
    sal->SpeedButton14Click();
    dialogs->expectConfirmation("Il SAL non sarà più modificabile, Confermi?", ui::Yes);
    dialogs->expectWarning("SAL già memorizzato creane uno nuovo");
    sal->SpeedButton19Click();

    // A new statement, number 2, opens the page again.
    sal->SpeedButton12->click();
    EXPECT_TRUE(aperta());
    EXPECT_EQ(a.testo("SELECT cpn1 FROM certipag WHERE ncertifpag = 2"), "1");
}

// With NETTO_IMPO 0, the computation stops at its warning before writing: RIBASSO stays NULL and
// the cursor is not left busy.
TEST_F(PagineSal, AZeroContractAmountIsRefusedWithItsWarning)
{
    contratto();
    DataFixture::exec(a.db, "UPDATE contabilita SET NETTO_IMPO = 0");
    apri();
    sal->SpeedButton12->click();
    dialogs->expectWarning("Manca l'importo del contratto: esegui Acquisisci Dati da Preventivo");
    sal->SpeedButton14->click();
    EXPECT_EQ(a.testo("SELECT RIBASSO FROM contabilita"), "<null>");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The trigger aborts every update of certipag. The error is shown, the cursor and the bar are
// restored, and the contract and the phase keep no figure of the computation.
TEST_F(PagineSal, AFailedComputationShowsItsErrorAndRestoresCursorAndBar)
{
    contratto();
    apri();
    sal->SpeedButton12->click();
    DataFixture::exec(a.db, "CREATE TRIGGER guasto BEFORE UPDATE ON certipag BEGIN SELECT RAISE(ABORT, 'guasto'); END");
    dialogs->expectMessageContaining(ui::MessageKind::Error, "guasto", ui::Ok);
    sal->SpeedButton14->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(sal->ProgressBar3->maximum(), 100);
    EXPECT_EQ(a.testo("SELECT RIBASSO FROM contabilita"), "<null>");
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg"), "<null>");
}

// A contract of 100,000.00 in two phases (60,000.00 and 40,000.00), five items
// with their quantities, a statement opened with "Nuovo"; the percentages are
// typed in the "% Es" column of DBGrid20 with keys and clicks.
class PercentualiDigitate : public PagineSal {
protected:
    // One item: its code, phase, amount and quantity, written by SetUp in this order.
    struct Voce {
        const char* codice;
        int fase;
        double importo;
        double quantita;
    };
    // Phase 1 sums to 10000 + 20000 + 30000 = 60000 and phase 2 to 25000 + 15000 = 40000, the
    // amounts given to the phases.
    static constexpr Voce kVoci[] = {
        {"01.A03.A10.005.a", 1, 10000, 250},  {"01.A04.B20.010.b", 1, 20000, 480}, {"01.A05.C15.020.c", 1, 30000, 1200},
        {"02.P10.A05.030.a", 2, 25000, 35.5}, {"02.P12.F40.015.d", 2, 15000, 60},
    };
    // Index of quan_per_f among DBGrid20's columns: numcrono, ripcod, quan_tot_i, tot_arti_i,
    // quan_per_f.
    static constexpr int kColonnaPercentuale = 4;

    void SetUp() override
    {
        PagineSal::SetUp();
        // IMP_VARIA −11370 is −11.37 % of 100000, and NETTO_IMPO 88630 is what is left after it.
        a.contratto("TOT_COMP, VAR_ASTA, IMP_VARIA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE, LIB_IMP, NUM_AGGIO, IVA1, ANTICIPO",
                    "100000, -11.37, -11370, 88630, 4000, 5, 0.5, 20, 10, 10000");
        a.fase(1, 60000, "01.A03.A10.005.a + 01.A04.B20.010.b + 01.A05.C15.020.c");
        a.fase(2, 40000, "02.P10.A05.030.a + 02.P12.F40.015.d");
        for (const Voce& v : kVoci) {
            a.riga("A", v.codice, v.importo, v.fase);
            DataFixture::exec(a.db, QStringLiteral("UPDATE TOTARTICOLI SET quan_tot_i = %1 WHERE codice = '%2'")
                                        .arg(num(v.quantita), v.codice));
        }
        DaiDirProge(a.db);
        conto->hide(); // the statement page alone, with room for its grids
        finestra->show();
        // The window is made active so that the typed keys go to it.
        QApplication::setActiveWindow(finestra.get());
        QApplication::processEvents();
        sal->TabSheet25Enter();
        clicca(sal->SpeedButton12); // "Nuovo"
        // The statement is open, so the percentage column can be typed in. A failed ASSERT in
        // SetUp skips the test body.
        ASSERT_FALSE(sal->DBGrid20->isReadOnly());
    }

    // Centre of the cell on screen, in viewport coordinates, where a click lands.
    QPoint cella(ui::DBGrid* g, int riga, int colonna) const
    {
        return g->visualRect(g->gridModel()->index(riga, colonna)).center();
    }
    // A click on the "% Es" cell of a row of the current phase.
    void clicPercentuale(int riga) { clicca(sal->DBGrid20->viewport(), cella(sal->DBGrid20, riga, kColonnaPercentuale)); }
    void clicFase(int riga) { clicca(sal->DBGrid19->viewport(), cella(sal->DBGrid19, riga, 0)); }

    // Percentages of the five items, in the order they were written, as kVoci lists them.
    QStringList percentuali() const { return colonna(a.db, "SELECT quan_per_f FROM TOTARTICOLI ORDER BY idx"); }
    double eseguito(const char* codice) const
    {
        return reale(a.db, QStringLiteral("SELECT tot_arti_f FROM TOTARTICOLI WHERE codice = '%1'").arg(codice));
    }
    double quantitaEseguita(const char* codice) const
    {
        return reale(a.db, QStringLiteral("SELECT quan_tot_f FROM TOTARTICOLI WHERE codice = '%1'").arg(codice));
    }
    double eseguitoFase(int n) const
    {
        return reale(a.db, QStringLiteral("SELECT impoese FROM cronoprg WHERE numcrono = %1").arg(n));
    }
    // Code of the item row the grid is on.
    QString codiceCorrente() const { return DataProgePlus->TotACr.fieldByName("codice").asString(); }
    // "Calcola SAL", then "Salva" confirmed.
    void calcolaESalva()
    {
        dialogs->expectInfo("Elaborazione finita");
        clicca(sal->SpeedButton14);
        dialogs->expectConfirmation("Il SAL non sarà più modificabile, Confermi?", ui::Yes);
        clicca(sal->SpeedButton19);
    }
    // Every row of the tables, read back.
    QStringList archivio(std::initializer_list<const char*> tabelle) const
    {
        QStringList out;
        for (const char* t : tabelle)
            out << tutteLeRighe(a.db, QString::fromLatin1(t));
        return out;
    }
};

// Each Down commits the cell it leaves and moves on: 50 % of 10000 = 5000, 30 % of 20000 = 6000
// and 20 % of 30000 = 6000. 30 % of the 480 units is 144, and phase 1 becomes 17000 while phase 2
// stays NULL.
TEST_F(PercentualiDigitate, DownTheColumnWithTheArrowEachRowTakesItsOwn)
{
    clicPercentuale(0);
    batti("50");
    premi(Qt::Key_Down);
    EXPECT_EQ(codiceCorrente(), "01.A04.B20.010.b");
    batti("30");
    premi(Qt::Key_Down);
    EXPECT_EQ(codiceCorrente(), "01.A05.C15.020.c");
    batti("20");
    premi(Qt::Key_Down); // the last row: the typing ends all the same
    EXPECT_EQ(percentuali(), (QStringList{"50.0", "30.0", "20.0", "<null>", "<null>"}));
    EXPECT_DOUBLE_EQ(eseguito("01.A03.A10.005.a"), 5000);
    EXPECT_DOUBLE_EQ(eseguito("01.A04.B20.010.b"), 6000);
    EXPECT_DOUBLE_EQ(eseguito("01.A05.C15.020.c"), 6000);
    EXPECT_DOUBLE_EQ(quantitaEseguita("01.A04.B20.010.b"), 144);
    EXPECT_DOUBLE_EQ(eseguitoFase(1), 17000);
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg WHERE numcrono = 2"), "<null>");
}

// A click on another row, Return and Tab each commit the value typed, and Tab keeps the grid on
// the same item. 40 % of 20000 = 8000, 10 % of 30000 = 3000, 25 % of 250 units = 62.5, and the
// phase sums to 2500 + 8000 + 3000.
TEST_F(PercentualiDigitate, TabEnterAndAClickOnAnotherRowApplyTheRowTypedIn)
{
    clicPercentuale(1);
    batti("40");
    clicPercentuale(2); // the click leaves the cell of AX2 for that of AX3
    EXPECT_EQ(codiceCorrente(), "01.A05.C15.020.c");
    batti("10");
    premi(Qt::Key_Return);
    EXPECT_EQ(percentuali(), (QStringList{"<null>", "40.0", "10.0", "<null>", "<null>"}));
    clicPercentuale(0);
    batti("25");
    premi(Qt::Key_Tab);
    EXPECT_EQ(codiceCorrente(), "01.A03.A10.005.a");
    EXPECT_EQ(percentuali(), (QStringList{"25.0", "40.0", "10.0", "<null>", "<null>"}));
    EXPECT_DOUBLE_EQ(eseguito("01.A04.B20.010.b"), 8000);
    EXPECT_DOUBLE_EQ(eseguito("01.A05.C15.020.c"), 3000);
    EXPECT_DOUBLE_EQ(quantitaEseguita("01.A03.A10.005.a"), 62.5);
    EXPECT_DOUBLE_EQ(eseguitoFase(1), 2500 + 8000 + 3000);
}

// The value still being typed is committed before the phase changes, so 50 % of 10000 lands in
// phase 1. Then 60 % of 15000 = 9000 goes to phase 2, and the certificate's imposal is the sum of
// both phases, 14000.
TEST_F(PercentualiDigitate, APercentageTypedBeforeClickingAnotherPhaseIsComputed)
{
    clicPercentuale(0);
    batti("50");
    clicFase(1);
    EXPECT_EQ(DataProgePlus->CronoAA.fieldByName("numcrono").asInteger(), 2);
    EXPECT_DOUBLE_EQ(eseguito("01.A03.A10.005.a"), 5000);
    EXPECT_DOUBLE_EQ(eseguitoFase(1), 5000);
    // and in the other phase, the act of typing goes on there
    clicPercentuale(1);
    batti("60");
    premi(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(eseguito("02.P12.F40.015.d"), 9000);
    EXPECT_DOUBLE_EQ(eseguitoFase(2), 9000);

    dialogs->expectInfo("Elaborazione finita");
    clicca(sal->SpeedButton14);
    EXPECT_DOUBLE_EQ(reale(a.db, "SELECT imposal FROM certipag"), 14000);
}

// The open cell is committed before computing: 40 % of 20000 = 8000. Net of −11.37 % that is
// 7090.4, and 7090.4 / 88630 × 4000 = 320. The phase's percentage, 8000 / 60000, is stored rounded
// to 13.33.
TEST_F(PercentualiDigitate, CalcolaSalPressedWhileTypingTakesThePercentageFirst)
{
    clicPercentuale(1);
    batti("40");
    ASSERT_TRUE(sal->DBGrid20->editingCell());
    dialogs->expectInfo("Elaborazione finita");
    clicca(sal->SpeedButton14);
    EXPECT_EQ(percentuali(), (QStringList{"<null>", "40.0", "<null>", "<null>", "<null>"}));
    EXPECT_DOUBLE_EQ(eseguitoFase(1), 8000);
    // the certificate of the worked chain, from the one percentage typed
    const double t = 8000;
    const double x = -11.37 / 100 * t + t;
    const double y = x / 88630 * 4000;
    EXPECT_DOUBLE_EQ(reale(a.db, "SELECT imposal FROM certipag"), t);
    EXPECT_NEAR(reale(a.db, "SELECT primarit FROM certipag"), x, 1e-9);
    EXPECT_NEAR(reale(a.db, "SELECT secorit FROM certipag"), y, 1e-9);
    EXPECT_NEAR(reale(a.db, "SELECT peres FROM cronoprg WHERE numcrono = 1"), 13.33, 1e-9);
}

TEST_F(PercentualiDigitate, AStatementWithoutItsDateIsRefusedAndNothingIsWritten)
{
    clicPercentuale(0);
    batti("50");
    premi(Qt::Key_Return);
    // quote() keeps NULL apart from an empty or zero value, so the snapshot catches any field that
    // changes to or from NULL. sal rows are counted, not listed.
    auto stato = [this] {
        return colonna(a.db, "SELECT quote(DATA_AGG) || quote(DATA_U_SAL) || quote(TOT_SAL) || quote(RIBASSO) || "
                             "quote(IMP_CAUZIO) FROM contabilita "
                             "UNION ALL SELECT quote(datacertif) || quote(imposal) || quote(imponetto) FROM certipag "
                             "UNION ALL SELECT quote(datacertif) || quote(pagato) FROM pagamenti "
                             "UNION ALL SELECT quote(peres) || quote(impoese) FROM cronoprg "
                             "UNION ALL SELECT COUNT(*) FROM sal");
    };
    const QStringList prima = stato();
    // The date box is emptied on screen only. The file keeps its DATA_AGG, yet the computation
    // goes by the empty box and refuses.
    sal->DBEditDATA_AGG->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    svuota(sal->DBEditDATA_AGG);
    dialogs->expectWarning("Manca la data \"Nuovo SAL-Data\": il S.A.L. non è stato calcolato");
    clicca(sal->SpeedButton14);
    EXPECT_EQ(stato(), prima);
    EXPECT_NE(a.testo("SELECT DATA_AGG FROM contabilita"), "<null>");

    // With the date typed again the statement is computed.
    batti("150321");
    dialogs->expectInfo("Elaborazione finita");
    clicca(sal->SpeedButton14);
    EXPECT_EQ(a.testo("SELECT substr(datacertif, 1, 10) FROM certipag"), "2021-03-15");
    EXPECT_EQ(a.testo("SELECT substr(DATA_U_SAL, 1, 10) FROM contabilita"), "2021-03-15");
}

TEST_F(PercentualiDigitate, APercentageOutsideZeroToHundredIsRefusedAndNothingIsWritten)
{
    clicPercentuale(0);
    batti("50");
    premi(Qt::Key_Return);
    const QStringList prima = archivio({"TOTARTICOLI", "cronoprg"});
    // 100,5 is the Italian 100.5, just over the limit, as 150 and −10 are out of range. Each is
    // refused on Return with nothing written, and Escape drops it before the next try.
    for (const char* digitato : {"150", "-10", "100,5"}) {
        SCOPED_TRACE(digitato);
        clicPercentuale(1);
        batti(QString::fromLatin1(digitato));
        dialogs->expectWarning("Il valore di \"% Es\" deve essere compreso tra 0 e 100");
        premi(Qt::Key_Return);
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(archivio({"TOTARTICOLI", "cronoprg"}), prima);
        premi(Qt::Key_Escape);
    }
    // Nor does anything written afterwards carry it.
    clicFase(1);
    clicFase(0);
    EXPECT_EQ(archivio({"TOTARTICOLI", "cronoprg"}), prima);
    clicPercentuale(1);
    batti("100");
    premi(Qt::Key_Return);
    // 100 % is accepted: 20000 on the item and 5000 + 20000 = 25000 on phase 1.
    EXPECT_DOUBLE_EQ(eseguito("01.A04.B20.010.b"), 20000);
    EXPECT_DOUBLE_EQ(eseguitoFase(1), 25000);
}

// Statement 1 is dated 15/10/2024 and saved. Statement 2, dated 01/09/2024, is refused with both
// dates named and none of the five tables changed; with 20/10/2024 it is computed.
TEST_F(PercentualiDigitate, AStatementDatedBeforeThePreviousOneIsRefusedAndNothingIsWritten)
{
    riscrivi(sal->DBEditDATA_AGG, QStringLiteral("15/10/2024"));
    clicPercentuale(0);
    batti("50");
    premi(Qt::Key_Return);
    calcolaESalva();
    clicca(sal->SpeedButton12); // "Nuovo": statement 2
    clicPercentuale(0);
    batti("80");
    premi(Qt::Key_Return);
    const std::initializer_list<const char*> tabelle{"contabilita", "certipag", "pagamenti", "cronoprg", "sal"};
    const QStringList prima = archivio(tabelle);
    riscrivi(sal->DBEditDATA_AGG, QStringLiteral("01/09/2024"));
    dialogs->expectWarning("La data di \"Nuovo SAL-Data\" (01/09/2024) non può precedere quella del S.A.L. n. 1 "
                           "(15/10/2024): il S.A.L. non è stato calcolato");
    clicca(sal->SpeedButton14);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(archivio(tabelle), prima);

    riscrivi(sal->DBEditDATA_AGG, QStringLiteral("20/10/2024"));
    dialogs->expectInfo("Elaborazione finita");
    clicca(sal->SpeedButton14);
    EXPECT_EQ(colonna(a.db, "SELECT ncertifpag || ' ' || substr(datacertif, 1, 10) FROM certipag ORDER BY ncertifpag"),
              (QStringList{"1 2024-10-15", "2 2024-10-20"}));
}

// Statement 1 certifies 12 % of 10000 = 1200. Lowering to 10 % gives 1000: net of −11.37 % that is
// 886.30, plus 886.30 / 88630 × 4000 = 40, less 25.5 % withheld (226.01), so 700.29. That is set
// against the net of statement 1 read from the file, and the warning shows both in Italian form.
TEST_F(PercentualiDigitate, LessWorkThanAlreadyCertifiedIsRefusedNamingBothAmounts)
{
    clicPercentuale(0);
    batti("12");
    premi(Qt::Key_Return);
    calcolaESalva();
    const double certificato = reale(a.db, "SELECT imponetto FROM certipag WHERE ncertifpag = 1");

    // Statement 2 with no new work: its net amount, a few units in the last place
    // from 0 as the deductions add up, is 0,00 to the cent: computed.
    clicca(sal->SpeedButton12);
    calcolaESalva();
    EXPECT_NEAR(reale(a.db, "SELECT imponetto FROM certipag WHERE ncertifpag = 2"), 0, 0.005);
    EXPECT_NEAR(reale(a.db, "SELECT pagato FROM pagamenti WHERE ncertifpag = 2"), 0, 0.005);

    // Statement 3 with the percentage lowered: refused, nothing of it written.
    clicca(sal->SpeedButton12);
    clicPercentuale(0);
    batti("10"); // over the 12 shown

    premi(Qt::Key_Return);
    ASSERT_DOUBLE_EQ(eseguito("01.A03.A10.005.a"), 1000);
    const std::initializer_list<const char*> tabelle{"contabilita", "certipag", "pagamenti", "sal"};
    const QStringList prima = archivio(tabelle);
    const double x = -11.37 / 100 * 1000 + 1000;
    const double eseguitoNetto = x + x / 88630 * 4000 - (0.05 + 0.005 + 0.20) * x;
    const QLocale it(QLocale::Italian, QLocale::Italy);
    dialogs->expectWarning(QStringLiteral("I lavori eseguiti a oggi, al netto delle ritenute (€ %1), sono meno di quelli già "
                                          "certificati con i S.A.L. precedenti (€ %2): il S.A.L. non è stato calcolato")
                               .arg(it.toString(eseguitoNetto, 'f', 2), it.toString(certificato, 'f', 2)));
    clicca(sal->SpeedButton14);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(archivio(tabelle), prima);
    // No certificate ends with a net below zero by more than half a cent.
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM certipag WHERE imponetto < -0.005"), 0);
}

// Three items have work: the first two items of phase 1 at 50 % and 25 % (5000 each) and the first
// of phase 2 at 40 % (10000). The file refuses the sal line of the second item; the error names
// its code and none of the six tables keeps any part of the computation. Once the trigger is gone,
// the three items with work get a line each, in order, and imposal equals their sum.
TEST_F(PercentualiDigitate, AStatementLineThatCannotBeWrittenLeavesTheStatementUncomputed)
{
    // Two items of phase 1 and one of phase 2 executed, typed in the grid.
    clicPercentuale(0);
    batti("50");
    premi(Qt::Key_Down);
    batti("25");
    premi(Qt::Key_Return);
    clicFase(1);
    clicPercentuale(0);
    batti("40");
    premi(Qt::Key_Return);
    const std::initializer_list<const char*> tabelle{"contabilita", "certipag", "pagamenti", "cronoprg", "sal", "TOTARTICOLI"};
    const QStringList prima = archivio(tabelle);
    // The line of the second item of phase 1 is refused by the file.
    DataFixture::exec(a.db, "CREATE TRIGGER rifiuta BEFORE INSERT ON sal WHEN NEW.codice = '01.A04.B20.010.b' "
                            "BEGIN SELECT RAISE(ABORT, 'riga rifiutata dal disco'); END");
    dialogs->expectMessageContaining(ui::MessageKind::Error, "01.A04.B20.010.b", ui::Ok);
    clicca(sal->SpeedButton14);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(archivio(tabelle), prima);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Once the file takes the line the statement is computed whole.
    DataFixture::exec(a.db, "DROP TRIGGER rifiuta");
    dialogs->expectInfo("Elaborazione finita");
    clicca(sal->SpeedButton14);
    EXPECT_EQ(colonna(a.db, "SELECT codice FROM sal WHERE numsal = 1 ORDER BY idx"),
              (QStringList{"01.A03.A10.005.a", "01.A04.B20.010.b", "02.P10.A05.030.a"}));
    EXPECT_DOUBLE_EQ(reale(a.db, "SELECT imposal FROM certipag"),
                     reale(a.db, "SELECT SUM(tot_arti_f) FROM sal WHERE numsal = 1"));
}

// A statement computed after the quantity of an item changed: its lines follow the
// item as it is now, by the rule of the percentage typed; a saved one stays as certified.
class SalCheSegueLeVoci : public PercentualiDigitate {
protected:
    // Code of the item added by SetUp; its ripcod is class 03 followed by this code.
    static constexpr const char* kVoce = "01.A10.A10.010";
    void SetUp() override
    {
        PercentualiDigitate::SetUp();
        // Class 03 in phase 2: the item of 120,32 m² for 2.622,98 besides the phase's others.
        DataFixture::exec(a.db, QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, "
                                               "numcrono, descri, unita_mis, ceck) VALUES ('0301.A10.A10.010', '%1', '03', "
                                               "2622.98, 120.32, 2, 'Pavimenti', 'm²', 0)")
                                    .arg(kVoce));
        // Phase 2's stored amount grows by the new item to 42622.98, equal again to its items' sum
        // of 25000 + 15000 + 2622.98.
        DataFixture::exec(a.db, "UPDATE cronoprg SET importo = importo + 2622.98 WHERE numcrono = 2");
        // The page's two tables are read again, so they hold the row written straight to the file.
        rileggi(DataProgePlus->CronoAA);
        rileggi(DataProgePlus->TotACr);
        sal->TabSheet25Enter();
    }
    // Another measurement of the item, as the measurements window stores it.
    void misura(double quantita, double importo)
    {
        DataFixture::exec(a.db, QStringLiteral("UPDATE TOTARTICOLI SET quan_tot_i = %1, tot_arti_i = %2 WHERE codice = '%3'")
                                    .arg(num(quantita), num(importo), kVoce));
    }
    // Row index of the code among the rows the grid shows for the current phase. A missing code
    // fails the test and returns row 0.
    int rigaDi(const QString& codice)
    {
        db::Table& righe = DataProgePlus->TotACr;
        for (int i = 0; i < righe.recordCount(); ++i) {
            if (righe.viewRow(i)->values[size_t(righe.fieldByName("codice").index())].toText() == codice)
                return i;
        }
        ADD_FAILURE() << "no row of " << codice.toStdString();
        return 0;
    }
    QString voce(const char* colonne) const
    {
        return a.testo(QStringLiteral("SELECT %1 FROM TOTARTICOLI WHERE codice = '%2'").arg(colonne, kVoce));
    }
    QString linea(int numsal, const char* colonne) const
    {
        return a.testo(QStringLiteral("SELECT %1 FROM sal WHERE numsal = %2 AND codice = '%3'").arg(colonne).arg(numsal).arg(kVoce));
    }
    void calcola()
    {
        dialogs->expectInfo("Elaborazione finita");
        clicca(sal->SpeedButton14);
        ASSERT_TRUE(dialogs->done());
    }
};

TEST_F(SalCheSegueLeVoci, CalcolaSalWorksEachItemOutAgainFromItsPercentageAndStaysFrozenOnceSaved)
{
    clicFase(1);
    const int riga = rigaDi(QString::fromLatin1(kVoce));
    clicPercentuale(riga);
    batti("25");
    premi(Qt::Key_Return);
    // 25 % of 2.622,98 is 655,745: the bill's cent, 655,75.
    EXPECT_EQ(voce("quan_per_f || ' ' || quan_tot_f || ' ' || tot_arti_f"), "25.0 30.08 655.75");
    clicPercentuale(rigaDi(QStringLiteral("02.P10.A05.030.a")));
    batti("40");
    premi(Qt::Key_Return); // 40 % of 25.000,00

    // With the measure changed to 140.32 m² and 3058.98, the computation works the item out again
    // from its 25 %: 35.08 and 764.745, which is 764.75 at the cent. Phase 2 becomes 10000 +
    // 764.75, and primarit is 10764.75 less 11.37 % = 9540.797925, which is 9540.80.
    misura(140.32, 3058.98);
    sal->TabSheet25Enter(); // back on the page from the measurements
    calcola();
    EXPECT_EQ(voce("quan_per_f || ' ' || quan_tot_i || ' ' || quan_tot_f || ' ' || tot_arti_i || ' ' || tot_arti_f"),
              "25.0 140.32 35.08 3058.98 764.75");
    EXPECT_EQ(linea(1, "quan_per_f || ' ' || quan_tot_i || ' ' || quan_tot_f || ' ' || tot_arti_i || ' ' || tot_arti_f"),
              "25.0 140.32 35.08 3058.98 764.75");
    EXPECT_DOUBLE_EQ(eseguitoFase(2), 10000 + 764.75);
    EXPECT_DOUBLE_EQ(reale(a.db, "SELECT imposal FROM certipag WHERE ncertifpag = 1"), 10764.75);
    EXPECT_DOUBLE_EQ(a.contabilita("TOT_SAL"), 10764.75);
    // The certificate follows: the works net of the variation, to the cent.
    EXPECT_DOUBLE_EQ(reale(a.db, "SELECT primarit FROM certipag WHERE ncertifpag = 1"), 9540.8);
    // Retyping the same percentage over it changes nothing either.
    clicFase(1); // the computation went back to the first phase
    clicPercentuale(riga);
    batti("25");
    premi(Qt::Key_Return);
    EXPECT_EQ(voce("quan_tot_f || ' ' || tot_arti_f"), "35.08 764.75");

    dialogs->expectConfirmation("Il SAL non sarà più modificabile, Confermi?", ui::Yes);
    clicca(sal->SpeedButton19);
    ASSERT_TRUE(dialogs->done());

    // A saved statement stays as certified, whatever "RiCalcola" of the contract does.
    misura(150.32, 3277.01);
    auto* appalto = new AppaltoPage(finestra.get());
    appalto->show();
    const QStringList certificato = archivio({"sal", "certipag", "pagamenti"});
    const QString primaDiRicalcola = voce("quan_tot_f || ' ' || tot_arti_f");
    // The contract page's recomputation, run after the measure changes again, leaves as they were
    // the saved lines, the certificate and the payment, the item's executed figures and TOT_SAL.
    clicca(appalto->SpeedButton53);
    EXPECT_EQ(archivio({"sal", "certipag", "pagamenti"}), certificato);
    EXPECT_EQ(voce("quan_tot_f || ' ' || tot_arti_f"), primaDiRicalcola);
    EXPECT_DOUBLE_EQ(a.contabilita("TOT_SAL"), 10764.75);
    appalto->hide();
    sal->TabSheet25Enter();

    // The next statement follows the item as it is now.
    clicca(sal->SpeedButton12);
    calcola();
    EXPECT_EQ(linea(2, "quan_tot_i || ' ' || quan_tot_f || ' ' || tot_arti_f"), "150.32 37.58 819.25");
    EXPECT_EQ(linea(1, "quan_tot_i || ' ' || quan_tot_f || ' ' || tot_arti_f"), "140.32 35.08 764.75");
    EXPECT_DOUBLE_EQ(reale(a.db, "SELECT imposal FROM certipag WHERE ncertifpag = 2"), 10819.25);
}

// The boxes for the end date, suspensions, extensions and deductions are writable, and the
// contract figures and totals are read-only. Three boxes are hidden, and the deadline is shown as
// plain text.
TEST_F(PagineSal, TheFinalAccountPageHasEveryBox)
{
    ContoFinalePage& p = *conto;
    EXPECT_EQ(p.BitBtn4, p.findChild<QPushButton*>("BitBtn4"));
    EXPECT_EQ(p.BitBtn4->text(), "Ricalcola");
    EXPECT_EQ(p.DBNavigatorContoFinale->visibleButtons(), (QList<ui::NavButton>{ui::nbEdit, ui::nbPost}));
    EXPECT_EQ(p.DBEdit102, p.findChild<ui::DBEdit*>("DBEdit102"));
    EXPECT_EQ(p.DBEdit102->dataField(), "FINITO_LAV");
    EXPECT_FALSE(p.DBEdit102->isReadOnly());
    EXPECT_EQ(p.DBTextSCADENZA, p.findChild<ui::DBText*>("DBTextSCADENZA"));
    EXPECT_EQ(p.DBTextSCADENZA->dataField(), "SCADENZA"); // shown as text
    for (ui::DBEdit* e : {p.DBEditSOSPENSION, p.DBEditPROROGA, p.DBEditAGGIU2, p.DBEditIMP_AGGIU4})
        EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
    for (ui::DBEdit* e : {p.DBEditTOT_COMP, p.DBEditVAR_ASTA, p.DBEditIMP_VARIA, p.DBEditNETTO_IMPO, p.DBEditRTOT_SAL,
                          p.DBEditRRIBASSO, p.DBEditRTOT_PAGATO, p.DBEditTOTALE, p.DBEditCRED_IMPRE})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    for (ui::DBEdit* e : {p.DBEditSOMMEA_DIS, p.DBEditIVA_N_IMPO, p.DBEditIMP_SOMMA5})
        EXPECT_TRUE(e->isHidden()) << e->objectName().toStdString();
    QStringList campi;
    for (const ui::DBGridColumn& c : p.DBGridContoFinale->columns())
        campi << c.fieldName;
    EXPECT_EQ(campi, (QStringList{"numcrono", "attoagnum", "importo", "dataultim", "peres", "impoese"}));
    EXPECT_EQ(p.PanelLavori->caption(), "Lavori da Cronoprogramma e da Atti Aggiuntivi");
}

// Scheduled end 30/06/2021, 10 days of suspension, 20 of extension, works finished 04/08/2021. A
// negative value is refused both by Ricalcola and by the navigator's post, the contract row is
// unchanged, and the text stays in the box.
TEST_F(PagineSal, NegativeDaysOfSuspensionOrExtensionOrOtherDeductionsAreRefusedAndNothingIsWritten)
{
    a.contratto("SCADENZA, SOSPENSION, PROROGA, FINITO_LAV, IVA_IMPOL1, NETTO_IMPO, IVA1",
                "'2021-06-30', 10, 20, '2021-08-04', 100, 450000, 10");
    sal->hide();
    apri();
    QApplication::setActiveWindow(finestra.get());
    const QStringList stored = tutteLeRighe(a.db, "contabilita");
    // Typed in "Sospensioni gg.", then "Ricalcola".
    dialogs->expectWarning("Il valore di \"Sospensioni gg.\" non può essere negativo");
    scriviEdEsci(conto->DBEditSOSPENSION, "-400", conto->DBEditAGGIU2);
    clicca(conto->BitBtn4);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
    // What was typed waits to be corrected.
    EXPECT_EQ(conto->DBEditSOSPENSION->text(), "-400");
    scriviEdEsci(conto->DBEditSOSPENSION, "10", conto->DBEditAGGIU2);
    // Typed in "Proroga gg.", then ✓.
    clicca(conto->DBNavigatorContoFinale->button(ui::nbEdit));
    dialogs->expectWarning("Il valore di \"Proroga gg.\" non può essere negativo");
    scriviEdEsci(conto->DBEditPROROGA, "-5", conto->DBEditAGGIU2);
    clicca(conto->DBNavigatorContoFinale->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
    // Corrected, the account is computed.
    scriviEdEsci(conto->DBEditPROROGA, "0", conto->DBEditAGGIU2);
    clicca(conto->BitBtn4);
    // With an extension of 0: 30/06 plus 10 days of suspension gives 10/07/2021, and 04/08 is 25
    // days after it.
    EXPECT_EQ(a.testo("SELECT substr(NUOVA_SCA, 1, 10) || ' ' || GG_IN_PIU FROM contabilita"), "2021-07-10 25");
    // Typed in the amount of "Altre Deduzioni per", then ✓.
    const QStringList computed = tutteLeRighe(a.db, "contabilita");
    clicca(conto->DBNavigatorContoFinale->button(ui::nbEdit));
    dialogs->expectWarning("Il valore di \"Altre Deduzioni\" non può essere negativo");
    // −987,65 is typed with the Italian decimal comma; once positive, it is stored as 987.65.
    scriviEdEsci(conto->DBEditIMP_AGGIU4, "-987,65", conto->DBEditAGGIU2);
    clicca(conto->DBNavigatorContoFinale->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), computed);
    scriviEdEsci(conto->DBEditIMP_AGGIU4, "987,65", conto->DBEditAGGIU2);
    clicca(conto->DBNavigatorContoFinale->button(ui::nbPost));
    EXPECT_EQ(a.contabilita("IMP_AGGIU4"), 987.65);
}

// Without FINITO_LAV, the warning names the missing end date and TOTALE stays NULL. With it, the
// new deadline is 30/06/2021 + 10 + 20 days = 30/07/2021, and the works end 5 days later.
TEST_F(PagineSal, RicalcolaComputesTheAccountOrNamesTheMissingDate)
{
    a.contratto("SCADENZA, SOSPENSION, PROROGA, IVA_IMPOL1, VAR_ASTA, NETTO_PER1, NETTO_IMPO, IMP_AGGIU1, "
                "TOT_PAGATO, IMP_AGGIU4, IVA1, TOTAIVA",
                "'2021-06-30', 10, 20, 100, -10, 20000, 450000, 15000, 400000, 1000, 10, 9300");
    apri();
    dialogs->expectWarning("Manca la data \"Fine Lavori\": il conto finale non è stato calcolato");
    conto->BitBtn4->click();
    EXPECT_EQ(a.testo("SELECT TOTALE FROM contabilita"), "<null>");
    // The end date is written straight to the file, so the page is opened again to read it.
    DataFixture::exec(a.db, "UPDATE contabilita SET FINITO_LAV = '2021-08-04'");
    apri();
    conto->BitBtn4->click();
    EXPECT_EQ(a.testo("SELECT NUOVA_SCA FROM contabilita").left(10), "2021-07-30");
    EXPECT_EQ(a.testo("SELECT GG_IN_PIU FROM contabilita"), "5");
    EXPECT_EQ(a.contabilita("CRED_IMPRE"), 89650);
    EXPECT_EQ(a.contabilita("IVA_N_IMPO"), 17450);
    EXPECT_EQ(a.contabilita("IMP_SOMMA5"), 33000);
}

} // namespace
