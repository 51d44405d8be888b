// The tab of the elementary prices and analyses on the real main window: built in
// the body of TabSheet12, and the activation after "Duplica Analisi" putting the
// prices back in their rest state.

#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "data/data_modules.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tab_page.h"
#include "pricelists/analisi_page.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

class AnalisiFinestraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sistema = data.makeSystem();
        DataFixture::exec(sistema, "INSERT INTO riparti (rip) VALUES ('01'), ('02');"
                                   "INSERT INTO prezzielementari (rip, settore, clacod) VALUES "
                                   "('01', 'MT', 'MT.01.01.01'), ('02', 'MD', 'MD.02.01.01'), ('02', 'MT', 'MT.02.01.01');"
                                   "INSERT INTO gesana (codana) VALUES ('01.001');");
        ScriptedDialogs dialogs;
        dialogs->expectWarning("Scegli un Listino!");
        dialogs->expectWarning("Scegli un Progetto!");
        createMainWindow();
        createOtherWindows();
    }
    void TearDown() override { destroyWindows(); }

    DataFixture data;
    QString sistema;
};

TEST_F(AnalisiFinestraTest, ThePageFillsTheBodyOfItsTab)
{
    AnalisiPage* page = analisiPage();
    ASSERT_NE(page, nullptr);
    ui::TabPage* tab = ui::TabPage::of(QuotrixF->TabSheet12);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->body()->isAncestorOf(page));
}

TEST_F(AnalisiFinestraTest, TheActivationAfterDuplicaAnalisiSwitchesTheSectorFilterOffAndLinksThePricesAgain)
{
    AnalisiPage* page = analisiPage();
    ASSERT_NE(page, nullptr);
    page->BitBtn24->click();
    page->ComboBox2->setCurrentIndex(2);
    page->ComboBox2Change();
    db::Table& prezzi = DataSistema->PrezziEle;
    EXPECT_EQ(prezzi.recordCount(), 2);
    EXPECT_EQ(prezzi.masterSource(), nullptr);
    {
        ScriptedDialogs dialogs;
        dialogs->expectModal("DuplicaAnaF", [](QDialog&) { return int(QDialog::Rejected); });
        dialogs->expectWarning("Scegli un Listino!");
        dialogs->expectWarning("Scegli un Progetto!");
        page->SpeedButton13->click();
    }
    EXPECT_FALSE(prezzi.filtered());
    EXPECT_EQ(prezzi.masterSource(), &DataSistema->Driparti);
    EXPECT_EQ(DataSistema->riparti.fieldByName("rip").asString(), "01");
    EXPECT_EQ(prezzi.recordCount(), 1);
}
