// "Dati Generali": its controls, the buttons framing an edit, the required division.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/dati_generali_page.h"
#include "estimate/quadro_economico_page.h"
#include "platform/ui/page_control.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

// "Modifica", "Conferma", "Annulla": 1 where enabled.
QString statoPulsanti(const DatiGeneraliPage& g)
{
    return QString::number(g.SpeedButton8->isEnabled()) + QString::number(g.SpeedButton7->isEnabled()) +
           QString::number(g.SpeedButton6->isEnabled());
}

class PaginaDatiGenerali : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        DataFixture::exec(p.db, "INSERT INTO progetto (COMUNE, COMMITTE, DATA, DIV_RIPART) VALUES ('Comune di Lecce', 'ASL', '2021-03-05', '')");
        DaiDirProge(p.db);
        pagina = new DatiGeneraliPage(&contenitore);
    }
    QString stato() const { return statoPulsanti(*pagina); }

    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
    QWidget contenitore;
    DatiGeneraliPage* pagina = nullptr;
};

TEST_F(PaginaDatiGenerali, HasEveryControlByNameAndKind)
{
    DatiGeneraliPage& g = *pagina;
    for (const auto& [ptr, name, campo] : std::initializer_list<std::tuple<ui::DBEdit*, const char*, const char*>>{
             {g.DBEdit5, "DBEdit5", "COMUNE"}, {g.DBEdit31, "DBEdit31", "DESCRIZ10"}, {g.DBEdit32, "DBEdit32", "COMPUTO"},
             {g.DBEdit33, "DBEdit33", "COMMITTE"}, {g.DBEdit34, "DBEdit34", "PROGETTIS"}, {g.DBEdit35, "DBEdit35", "DATA"}}) {
        EXPECT_EQ(ptr, g.findChild<ui::DBEdit*>(name)) << name;
        EXPECT_EQ(ptr->dataField(), campo);
    }
    EXPECT_EQ(g.DBMemo19, g.findChild<ui::DBMemo*>("DBMemo19"));
    EXPECT_EQ(g.DBMemo19->dataField(), "INTE1");
    EXPECT_EQ(g.DBMemo2, g.findChild<ui::DBMemo*>("DBMemo2"));
    EXPECT_EQ(g.DBMemo2->dataField(), "DESCRIZ1");
    EXPECT_EQ(g.DBComboBox4, g.findChild<ui::DBComboBox*>("DBComboBox4"));
    EXPECT_EQ(g.DBComboBox4->items(), (QStringList{"S", "N"}));
    EXPECT_EQ(g.SpeedButton8, g.findChild<ui::SpeedButton*>("SpeedButton8"));
    EXPECT_EQ(g.SpeedButton8->caption(), "Modifica");
    EXPECT_EQ(g.SpeedButton7->caption(), "Conferma");
    EXPECT_EQ(g.SpeedButton6->caption(), "Annulla");
    EXPECT_TRUE(g.DBEdit32->isReadOnly());
    contenitore.show();
    EXPECT_EQ(g.DBEdit35->text(), "05/03/2021");
    EXPECT_EQ(stato(), "100");
}

TEST_F(PaginaDatiGenerali, ConfirmingWithoutTheDivisionWritesNothingThenWithItWritesTheRow)
{
    contenitore.show();
    pagina->SpeedButton8->click();
    EXPECT_EQ(stato(), "011");
    DataProgetto->Progetto.fieldByName("COMMITTE").setAsString("Regione");
    dialogs->expectPlain("Divisione del Progetto è obbligatorio");
    pagina->SpeedButton7->click();
    EXPECT_EQ(stato(), "011");
    EXPECT_TRUE(DataProgetto->Progetto.editing());
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT COMMITTE FROM progetto"), "ASL");
    pagina->DBComboBox4->pick(0);
    pagina->SpeedButton7->click();
    EXPECT_EQ(stato(), "100");
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT COMMITTE || DIV_RIPART FROM progetto"), "RegioneS");
}

TEST_F(PaginaDatiGenerali, CancelRestoresTheStoredRowAndShowingTheTabKeepsAPendingEditToConfirm)
{
    contenitore.show();
    pagina->SpeedButton8->click();
    DataProgetto->Progetto.fieldByName("COMUNE").setAsString("Altro");
    pagina->SpeedButton6->click();
    EXPECT_EQ(stato(), "100");
    EXPECT_EQ(DataProgetto->Progetto.fieldByName("COMUNE").asString(), "Comune di Lecce");
    pagina->SpeedButton8->click();
    pagina->TabSheet22Show();
    EXPECT_EQ(stato(), "011");
}

} // namespace

namespace {

// "Dati Generali" beside "El.Finali e Quadro Economico" on one page control, as
// the project menu has them, over a project whose general data lack the division.
class DatiGeneraliTraLePagine : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        DataFixture::exec(p.db, "INSERT INTO progetto (COMUNE, COMMITTE, DATA, DIV_RIPART, IVA1, SPESE_TEC, CNAP_P, "
                                "IVA_TEC) VALUES ('Comune di Lecce', 'ASL Lecce', '2021-03-05', '', 10, 1200, 4, 22)");
        p.classe("A", "Lavori", 10);
        p.articolo("01.A04.B12.005.a", 12.35, "Calcestruzzo per sottofondi,\nconfezionato in cantiere");
        p.riga("A", "01.A04.B12.005.a", 12.35);
        p.misura("A", "01.A04.B12.005.a", 1, "3,333", 3.333);
        DaiDirProge(p.db);
        menu = new ui::PageControl(&finestra, QStringLiteral("PageControl4"));
        (new QVBoxLayout(&finestra))->addWidget(menu);
        foglioDati = menu->addSheet(QStringLiteral("TabSheet22"), QStringLiteral("Dati Generali"));
        foglioQuadro = menu->addSheet(QStringLiteral("TabSheet13"), QStringLiteral("El.Finali e Quadro Economico"));
        dati = new DatiGeneraliPage(foglioDati);
        (new QVBoxLayout(foglioDati))->addWidget(dati);
        foglioDati->onShow = [this] { dati->TabSheet22Show(); };
        quadro = new QuadroEconomicoPage(foglioQuadro);
        (new QVBoxLayout(foglioQuadro))->addWidget(quadro);
        finestra.resize(1600, 1000);
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete menu;
        QApplication::processEvents();
    }

    void scheda(int i)
    {
        QTest::mouseClick(menu->tabBar(), Qt::LeftButton, {}, menu->tabBar()->tabRect(i).center());
        ASSERT_EQ(menu->activePageIndex(), i);
    }
    void scrivi(QWidget* box, const QString& testo)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, testo);
    }
    // Modifica, a field changed (the focus left in its box), then another tab.
    void modificaELascia()
    {
        QTest::mouseClick(dati->SpeedButton8, Qt::LeftButton);
        scrivi(dati->DBEdit5, QStringLiteral("Comune di Brindisi"));
        scheda(1);
    }
    void ricalcolaTutto()
    {
        dialogs->expectConfirmation("Ricalcolo il Progetto ?", Yes);
        dialogs->expectInfo("Ricalcolo terminato");
        QTest::mouseClick(quadro->Speed2, Qt::LeftButton);
        ASSERT_TRUE(dialogs->done());
    }
    QString generali() const
    {
        return DataFixture::scalar(p.db, "SELECT COMUNE || '|' || COMMITTE || '|' || DIV_RIPART FROM progetto");
    }
    QString pulsanti() const { return statoPulsanti(*dati); }

    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
    QWidget finestra;
    ui::PageControl* menu = nullptr;
    ui::TabSheet* foglioDati = nullptr;
    ui::TabSheet* foglioQuadro = nullptr;
    DatiGeneraliPage* dati = nullptr;
    QuadroEconomicoPage* quadro = nullptr;
};

// "Ricalcola Tutto" on another tab writes its totals and nothing of the general
// data left unconfirmed; back on its tab the edit is there to be confirmed, and
// "Conferma" still asks for the division before it writes anything.
TEST_F(DatiGeneraliTraLePagine, AnEditLeftUnconfirmedIsWrittenOnlyByItsOwnConferma)
{
    modificaELascia();
    ricalcolaTutto();
    EXPECT_EQ(generali(), "Comune di Lecce|ASL Lecce|");
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"), 41.16); // 3.333 x 12.35
    EXPECT_FALSE(DataProgetto->Progetto.editing());

    scheda(0);
    EXPECT_EQ(pulsanti(), "011");
    EXPECT_EQ(dati->DBEdit5->text(), "Comune di Brindisi");
    dialogs->expectPlain("Divisione del Progetto è obbligatorio");
    QTest::mouseClick(dati->SpeedButton7, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(generali(), "Comune di Lecce|ASL Lecce|");
    EXPECT_EQ(pulsanti(), "011");
    QTest::keyClicks(dati->DBComboBox4, "N");
    QTest::mouseClick(dati->SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(generali(), "Comune di Brindisi|ASL Lecce|N");
    EXPECT_EQ(pulsanti(), "100");
    // The totals the recomputation wrote meanwhile stay.
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"), 41.16);
}

// The cost summary's page puts the row in edit when it shows figures that do not
// agree: that edit is not the general data's to confirm, nor to drop when the
// page is left; an edit of the general data on the same row leaves with its page
// and the other page's changes stay pending.
TEST_F(DatiGeneraliTraLePagine, AnotherPagesPendingEditIsNotTheGeneralDatas)
{
    DataFixture::exec(p.db, "UPDATE progetto SET TOT_PROG = 50000, TOTLETTERE = ''");
    DaiDirProge(p.db);
    QApplication::processEvents();
    db::Table& riga = DataProgetto->Progetto;
    ASSERT_TRUE(riga.editing());
    const QString lettere = riga.fieldByName("TOTLETTERE").asString();
    ASSERT_FALSE(lettere.isEmpty());
    EXPECT_EQ(pulsanti(), "100");
    scheda(1);
    scheda(0);
    EXPECT_TRUE(riga.editing());
    EXPECT_EQ(riga.fieldByName("TOTLETTERE").asString(), lettere);
    EXPECT_EQ(pulsanti(), "100");

    modificaELascia();
    EXPECT_TRUE(riga.editing());
    EXPECT_EQ(riga.fieldByName("COMUNE").asString(), "Comune di Lecce");
    EXPECT_EQ(riga.fieldByName("TOTLETTERE").asString(), lettere);
    ricalcolaTutto();
    EXPECT_EQ(generali(), "Comune di Lecce|ASL Lecce|");
    scheda(0);
    EXPECT_EQ(pulsanti(), "011");
    EXPECT_EQ(dati->DBEdit5->text(), "Comune di Brindisi");
}

// Back on its tab the edit can be cancelled; an edit left on a project that is
// no longer the active one is dropped, and writes nothing into the new one.
TEST_F(DatiGeneraliTraLePagine, AnEditLeftIsCancelledByAnnullaOrDroppedWithItsProject)
{
    modificaELascia();
    // The project read again meanwhile (as an activation does) keeps the edit aside.
    DaiDirProge(p.db);
    QApplication::processEvents();
    EXPECT_FALSE(DataProgetto->Progetto.editing());
    scheda(0);
    EXPECT_EQ(dati->DBEdit5->text(), "Comune di Brindisi");
    // Read again while the page is shown: the edit comes back once the reading is over.
    DaiDirProge(p.db);
    QApplication::processEvents();
    EXPECT_EQ(pulsanti(), "011");
    EXPECT_EQ(dati->DBEdit5->text(), "Comune di Brindisi");
    QTest::mouseClick(dati->SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(pulsanti(), "100");
    EXPECT_EQ(dati->DBEdit5->text(), "Comune di Lecce");
    EXPECT_EQ(generali(), "Comune di Lecce|ASL Lecce|");

    modificaELascia();
    Progetto altro{fx.makeProject("P2")};
    DataFixture::exec(altro.db, "INSERT INTO progetto (COMUNE, COMMITTE, DIV_RIPART) VALUES ('Comune di Bari', 'Regione', 'S')");
    archivi::setProgettoAttivo(QString(), altro.db);
    DaiDirProge(altro.db);
    scheda(0);
    EXPECT_EQ(pulsanti(), "100");
    EXPECT_EQ(dati->DBEdit5->text(), "Comune di Bari");
    EXPECT_EQ(DataFixture::scalar(altro.db, "SELECT COMUNE || '|' || COMMITTE || '|' || DIV_RIPART FROM progetto"),
              "Comune di Bari|Regione|S");
    EXPECT_EQ(generali(), "Comune di Lecce|ASL Lecce|");
}

} // namespace
