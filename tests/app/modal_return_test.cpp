// A modal window opened from a page of the main window: the activation that
// follows it hides every page control, and the page it was opened from comes
// back, so the user sees the totals and rows as they are now stored.

#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "platform/ui/page_control.h"
#include "platform/ui/speed_button.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

class RitornoDaFinestra : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogs->expectWarning(QStringLiteral("Scegli un Listino!"));
        dialogs->expectWarning(QStringLiteral("Scegli un Progetto!"));
        createMainWindow();
        createOtherWindows();
    }
    void TearDown() override { destroyWindows(); }

    // Presses the page's button, closes the window it opens and answers the activation.
    void apriEChiudi(ui::TabSheet* sheet, const char* pulsante, const char* finestra)
    {
        auto* b = sheet->findChild<ui::SpeedButton*>(QString::fromLatin1(pulsante));
        ASSERT_TRUE(b) << pulsante;
        b->setEnabled(true);
        dialogs->expectModal(QString::fromLatin1(finestra), [](QDialog&) { return int(QDialog::Rejected); });
        dialogs->expectWarning(QStringLiteral("Scegli un Listino!"));
        dialogs->expectWarning(QStringLiteral("Scegli un Progetto!"));
        b->click();
        EXPECT_TRUE(dialogs->done());
    }

    DataFixture data;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(RitornoDaFinestra, TheBrowserReturnsToTheBillOfQuantities)
{
    TQuotrixF& w = *QuotrixF;
    w.SpeedButton18->click();
    w.PageControl4->setActivePage(w.TabSheet24);
    apriEChiudi(w.TabSheet24, "Speed1", "ScorriListF");
    EXPECT_TRUE(w.PageControl4->isVisible());
    EXPECT_FALSE(w.PageControl2->isVisible());
}
