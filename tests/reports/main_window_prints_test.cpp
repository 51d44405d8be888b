// The prints from the main window: its report component, and a preview from the
// "Stampe" menu after which the activation runs and the print page control is
// shown again, the templates found in the program folder whatever the current folder.

#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/report_variables.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/report_binding.h"
#include "reports/stampa_archivi_page.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StampeFinestra : public ::testing::Test {
protected:
    void TearDown() override
    {
        destroyWindows();
        report::variables().clear();
        QDir::setCurrent(previous_);
    }

    void expectNoArchives()
    {
        dialogs->expectWarning(QStringLiteral("Scegli un Listino!"));
        dialogs->expectWarning(QStringLiteral("Scegli un Progetto!"));
    }

    DataFixture data;
    ScriptedDialogs dialogs;
    QString previous_ = QDir::currentPath();
};

} // namespace

TEST_F(StampeFinestra, TheMainWindowOwnsFrReport1WithItsFirstTitle)
{
    expectNoArchives();
    createMainWindow();
    TQuotrixF& w = *QuotrixF;
    ASSERT_TRUE(w.frReport1);
    EXPECT_EQ(w.frReport1, w.findChild<report::Report*>(QStringLiteral("frReport1")));
    EXPECT_EQ(w.frReport1->title(), QStringLiteral("Computo Completo Analitico"));
    EXPECT_EQ(StampeReport::instance()->frReport1, w.frReport1);
    EXPECT_EQ(w.frReport1->dataSets().size(), 17u);
    ASSERT_TRUE(StampaArchiviPage::instance());
    EXPECT_TRUE(w.TabSheet29->isAncestorOf(StampaArchiviPage::instance()));
}

TEST_F(StampeFinestra, APreviewFromTheStampeMenuShowsThePrintPagesAgainAfterTheActivation)
{
    for (const QString& f : QDir(QStringLiteral(QX_RESOURCE_DIR "/Report")).entryList({QStringLiteral("*.lrf")}))
        ASSERT_TRUE(QFile::copy(QStringLiteral(QX_RESOURCE_DIR "/Report/") + f, data.folder.file(QStringLiteral("Report/") + f)));
    // The templates are the program folder's, whatever the current folder.
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path());
    expectNoArchives();
    createMainWindow();
    createOtherWindows();
    TQuotrixF& w = *QuotrixF;
    w.SpeedButton15->click();
    ASSERT_TRUE(w.PageControl6->isVisible());
    StampaArchiviPage& p = *StampaArchiviPage::instance();
    p.RadioGroup1->clickItem(3);
    p.SpeedButton64->click();
    QString titolo;
    dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
        titolo = d.windowTitle();
        EXPECT_EQ(dynamic_cast<report::PreviewWindow&>(d).prepared().pageCount(), 1);
        return int(QDialog::Accepted);
    });
    expectNoArchives(); // the activation after the preview
    p.SpeedButton65->click();
    EXPECT_EQ(titolo, QStringLiteral("PrezziElementari"));
    EXPECT_TRUE(dialogs->done());
    EXPECT_TRUE(w.PageControl6->isVisible());
    EXPECT_FALSE(w.PageControl1->isVisible());
}
