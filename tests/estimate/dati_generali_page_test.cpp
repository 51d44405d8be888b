// "Dati Generali": its controls, the buttons framing an edit, the required division.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/dati_generali_page.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/speed_button.h"

using namespace esttest;

namespace {

class PaginaDatiGenerali : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        DataFixture::exec(p.db, "INSERT INTO progetto (COMUNE, COMMITTE, DATA, DIV_RIPART) VALUES ('Comune di Lecce', 'ASL', '2021-03-05', '')");
        DaiDirProge(p.db);
        pagina = new DatiGeneraliPage(&contenitore);
    }
    QString stato() const
    {
        return QString::number(pagina->SpeedButton8->isEnabled()) + QString::number(pagina->SpeedButton7->isEnabled()) +
               QString::number(pagina->SpeedButton6->isEnabled());
    }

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

TEST_F(PaginaDatiGenerali, CancelRestoresTheStoredRowAndShowingTheTabResetsTheButtons)
{
    contenitore.show();
    pagina->SpeedButton8->click();
    DataProgetto->Progetto.fieldByName("COMUNE").setAsString("Altro");
    pagina->SpeedButton6->click();
    EXPECT_EQ(stato(), "100");
    EXPECT_EQ(DataProgetto->Progetto.fieldByName("COMUNE").asString(), "Comune di Lecce");
    pagina->SpeedButton8->click();
    pagina->TabSheet22Show();
    EXPECT_EQ(stato(), "100");
}

} // namespace
