// The "Istruzioni" side panels of the main window's tabs: each opens and closes
// on its own tab and shows its page of the Help folder, read again at every opening.

#include "register_fixture.h"

#include "app/archive_pages.h"
#include "platform/ui/tab_page.h"
#include "platform/sys/paths.h"
#include "platform/ui/html_panel.h"

#include <QDirIterator>
#include <QLineEdit>

using namespace regtest;

namespace {

// One row per tab with a help panel: the tab sheet and the menu handler that reaches it as member
// pointers, the object names of the button, panel and view, the page file under Help, the panel
// width expected and whether it lies left of the body.
struct Aiuto {
    ui::TabSheet* TQuotrixF::*sheet;
    void (TQuotrixF::*menu)();
    const char* button;
    const char* panel;
    const char* view;
    const char* page;
    int width;
    bool left;
};

// The tests pick rows by index: row 0 is the price list choice, rows 5 and 6 are the groups and
// list pages, so reordering the table changes what they test. Only gessal.html is 540 wide and
// only TabSheet9 puts its panel on the left.
const Aiuto kAiuti[] = {
    {&TQuotrixF::TabSheet1, &TQuotrixF::SpeedButton1Click, "SpeedButton30", "Panel46", "IpHtmlPanel4", "ScListino.html", 600, false},
    {&TQuotrixF::TabSheet2, &TQuotrixF::SpeedButton1Click, "SpeedButton44", "Panel12", "IpHtmlPanel5", "ScProgetto.html", 600, false},
    {&TQuotrixF::TabSheet6, &TQuotrixF::SpeedButton1Click, "SpeedButton72", "Panel225", "IpHtmlPanel6", "Converti.html", 600, false},
    {&TQuotrixF::TabSheet8, &TQuotrixF::SpeedButton1Click, "SpeedButton56", "Panel431", "IpHtmlPanel7", "SalvaRipristina.html", 600, false},
    {&TQuotrixF::TabSheet5, &TQuotrixF::SpeedButton1Click, "SpeedButton50", "Panel378", "IpHtmlPanel23", "duplicaprogetto.html", 600, false},
    {&TQuotrixF::TabSheet11, &TQuotrixF::SpeedButton2Click, "SpeedButton32", "Panel68", "IpHtmlPanel1", "Gruppi.html", 600, false},
    {&TQuotrixF::TabSheet10, &TQuotrixF::SpeedButton2Click, "SpeedButton33", "Panel39", "IpHtmlPanel2", "Listino.html", 600, false},
    {&TQuotrixF::TabSheet12, &TQuotrixF::SpeedButton2Click, "SpeedButton41", "Panel174", "IpHtmlPanel3", "Analisi.html", 600, false},
    {&TQuotrixF::TabSheet22, &TQuotrixF::SpeedButton18Click, "SpeedButton59", "Panel124", "IpHtmlPanel8", "ProDatiG.html", 600, false},
    {&TQuotrixF::TabSheet23, &TQuotrixF::SpeedButton18Click, "SpeedButton39", "Panel43", "IpHtmlPanel9", "ProClaArticoli.html", 600, false},
    {&TQuotrixF::TabSheet24, &TQuotrixF::SpeedButton18Click, "SpeedButton38", "Panel42", "IpHtmlPanel10", "ProElePrezComp.html", 600, false},
    {&TQuotrixF::TabSheet13, &TQuotrixF::SpeedButton18Click, "SpeedButton31", "Panel44", "IpHtmlPanel11", "ProElabFinali.html", 600, false},
    {&TQuotrixF::TabSheet9, &TQuotrixF::SpeedButton18Click, "SpeedButton43", "Panel100", "IpHtmlPanel12", "ProDivInLotti.html", 600, true},
    {&TQuotrixF::TabSheet16, &TQuotrixF::SpeedButton18Click, "SpeedButton42", "Panel101", "IpHtmlPanel13", "ProVarPrezzi.html", 600, false},
    {&TQuotrixF::TabSheet21, &TQuotrixF::SpeedButton18Click, "SpeedButton80", "Panel432", "IpHtmlPanel24", "prendiclassi.html", 600, false},
    {&TQuotrixF::TabSheet20, &TQuotrixF::SpeedButton17Click, "SpeedButton47", "Panel171", "IpHtmlPanel14", "AnaAppalto.html", 600, false},
    {&TQuotrixF::TabSheet26, &TQuotrixF::SpeedButton17Click, "SpeedButton48", "Panel125", "IpHtmlPanel15", "cronoprg.html", 600, false},
    {&TQuotrixF::TabSheet28, &TQuotrixF::SpeedButton17Click, "SpeedButton61", "Panel185", "IpHtmlPanel18", "attiagg.html", 600, false},
    {&TQuotrixF::TabSheet25, &TQuotrixF::SpeedButton17Click, "SpeedButton57", "Panel172", "IpHtmlPanel16", "gessal.html", 540, false},
    {&TQuotrixF::TabSheet27, &TQuotrixF::SpeedButton17Click, "SpeedButton58", "Panel173", "IpHtmlPanel17", "contofinale.html", 600, false},
    {&TQuotrixF::TabSheet29, &TQuotrixF::SpeedButton15Click, "SpeedButton60", "Panel176", "IpHtmlPanel22", "StArbase.html", 600, false},
    {&TQuotrixF::TabSheet30, &TQuotrixF::SpeedButton15Click, "SpeedButton62", "Panel205", "IpHtmlPanel21", "StProgetto.html", 600, false},
    {&TQuotrixF::TabSheet32, &TQuotrixF::SpeedButton15Click, "SpeedButton69", "Panel244", "IpHtmlPanel20", "StAppalto.html", 600, false},
    {&TQuotrixF::TabSheet31, &TQuotrixF::SpeedButton15Click, "SpeedButton73", "Panel253", "IpHtmlPanel19", "StContabilita.html", 600, false},
};

// Reads the file as UTF-8; a page that cannot be opened gives an empty string, so the panel would
// have to show nothing to match it.
QString testo(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class ShownWindowTest : public RegistriFixture {
protected:
    // Copies the Help tree of the build into pf() + "Help/", keeping its subfolders, then shows
    // the window with no price list and no project chosen.
    void SetUp() override
    {
        RegistriFixture::SetUp();
        // The help pages of the program, as the build lays them out.
        const QString help = QStringLiteral(QX_RESOURCE_DIR) + "/Help";
        QDirIterator it(help, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            const QString dst = pf() + "Help/" + QDir(help).relativeFilePath(src);
            // QFile::copy does not create folders, so each destination folder is made first.
            QDir().mkpath(QFileInfo(dst).path());
            QFile::copy(src, dst);
        }
        ScriptedDialogs dialogs;
        // Showing the window with no price list and no project raises these two warnings, in this
        // order.
        dialogs->expectWarning("Scegli un Listino!");
        dialogs->expectWarning("Scegli un Progetto!");
        window->show();
        // Processing events lets the show take effect before any visibility is checked.
        QApplication::processEvents();
    }

    // Calls the menu handler through its member pointer, makes the sheet the active page of its
    // page control, lets events run and returns the tab page built around that sheet.
    ui::TabPage* mostra(const Aiuto& a)
    {
        (window.get()->*(a.menu))();
        ui::TabSheet* sheet = window.get()->*(a.sheet);
        sheet->pageControl()->setActivePage(sheet);
        QApplication::processEvents();
        return ui::TabPage::of(sheet);
    }
};

TEST_F(ShownWindowTest, EachTabOpensAndClosesItsOwnPage)
{
    for (const Aiuto& a : kAiuti) {
        SCOPED_TRACE(a.page);
        ui::TabPage* page = mostra(a);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->hasHelp());
        EXPECT_EQ(page->helpButton()->objectName(), a.button);
        EXPECT_EQ(page->helpButton()->hint(), "Istruzioni");
        EXPECT_TRUE(page->titleBar()->isAncestorOf(page->helpButton()));
        EXPECT_EQ(page->helpPanel()->objectName(), a.panel);
        EXPECT_EQ(page->helpView()->objectName(), a.view);
        // Every help panel starts hidden.
        EXPECT_FALSE(page->helpPanel()->isVisible());

        ScriptedDialogs dialogs; // a page that cannot be read would show a box
        page->helpButton()->click();
        ASSERT_TRUE(page->helpPanel()->isVisible());
        ASSERT_TRUE(page->helpView()->page());
        // The panel must show exactly the text of the copied page read now.
        EXPECT_EQ(page->helpView()->page()->html(), testo(pf() + "Help/" + a.page));
        EXPECT_EQ(page->helpPanel()->width(), a.width);
        // The panel lies left of the body only in the rows marked left.
        EXPECT_EQ(page->helpPanel()->x() < page->body()->x(), a.left);
        page->helpButton()->click();
        EXPECT_FALSE(page->helpPanel()->isVisible());
    }
}

// Opening and closing once first means the panel already showed the old text, so the new text at
// the third click proves the page is read again at each opening.
TEST_F(ShownWindowTest, APageChangedOnDiskShowsItsNewTextAtTheNextOpening)
{
    const Aiuto& a = kAiuti[0];
    ui::TabPage* page = mostra(a);
    ScriptedDialogs dialogs;
    page->helpButton()->click();
    page->helpButton()->click();
    const QString file = pf() + "Help/" + a.page;
    {
        QFile f(file);
        // Truncate drops the old text before the new one is written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<html><body><p>Pagina riscritta</p></body></html>");
    }
    page->helpButton()->click();
    EXPECT_TRUE(page->helpPanel()->isVisible());
    EXPECT_TRUE(page->helpView()->page()->html().contains("Pagina riscritta"));
}

// Opening the help of the groups tab must not open the list's, and the groups panel must still be
// open after going to another tab and back.
TEST_F(ShownWindowTest, PanelsOfDifferentTabsAreIndependentAndSurviveSwitchingTabs)
{
    const Aiuto& gruppi = kAiuti[5];
    const Aiuto& elenco = kAiuti[6];
    ASSERT_STREQ(gruppi.page, "Gruppi.html");
    ScriptedDialogs dialogs;
    ui::TabPage* g = mostra(gruppi);
    g->helpButton()->click();
    ui::TabPage* e = mostra(elenco);
    EXPECT_FALSE(e->helpPanel()->isVisible());
    mostra(kAiuti[0]);
    g = mostra(gruppi);
    EXPECT_TRUE(g->helpPanel()->isVisible());
}

// Every page the side panels name is in the program's Help folder.
TEST(HelpPages, EveryPageOfThePanelsIsWritten)
{
    for (const Aiuto& a : kAiuti) {
        const QString text = testo(QStringLiteral(QX_RESOURCE_DIR) + "/Help/" + a.page);
        EXPECT_TRUE(text.contains("<h1", Qt::CaseInsensitive) || text.contains("<title", Qt::CaseInsensitive))
            << a.page;
    }
}

// The focus entering the main panel of "Scelta Listino" makes its description
// read-only (the main window's Panel20Enter), until insert or edit is pressed.
TEST_F(ShownWindowTest, FocusEnteringTheRegisterPanelMakesTheDescriptionReadOnly)
{
    // The window is made active so that setFocus below can give focus to the field.
    QApplication::setActiveWindow(window.get());
    ui::TabPage* page = mostra(kAiuti[0]);
    SceltaListinoPage* listini = sceltaListinoPage(*window);
    ASSERT_TRUE(page->body()->isAncestorOf(listini));
    EXPECT_EQ(listini->objectName(), "Panel20");
    ui::DBEdit* descrizione = listini->DBEdit1;
    // The description can be edited before the focus enters the panel.
    EXPECT_FALSE(descrizione->isReadOnly());
    ScriptedDialogs dialogs;
    listini->DBEdit50->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(listini->DBEdit50->hasFocus());
    EXPECT_TRUE(descrizione->isReadOnly());
    // Insert makes the description editable again; Cancel then drops the new record.
    listini->DBNavigator9->click(ui::nbInsert);
    EXPECT_FALSE(descrizione->isReadOnly());
    listini->DBNavigator9->click(ui::nbCancel);
}

// Whichever builds first, the archive pages or the register pages, the tabs of
// the archives end with their help and the backup tab with one set of captions.
TEST_F(RegistriFixture, TheArchivePagesBuiltFirstStillGetTheirHelp)
{
    // A fresh window is built with the archive pages before the register pages.
    window.reset();
    window = std::make_unique<TQuotrixF>();
    buildArchivePages(*window);
    buildRegisterPages(*window);
    for (ui::TabSheet* sheet : {window->TabSheet8, window->TabSheet6}) {
        ui::TabPage* page = ui::TabPage::of(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->hasHelp()) << sheet->objectName().toStdString();
    }
    // The backup tab's title bar must be Panel80, whichever pages were built first.
    EXPECT_EQ(ui::TabPage::of(window->TabSheet8)->titleBar()->objectName(), "Panel80");
    QLabel* l = captions::label("Label204");
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(ui::TabPage::of(window->TabSheet8)->body()->isAncestorOf(l));
    // Exactly one Label204 may exist in the window, so the captions were not built twice.
    EXPECT_EQ(window->findChildren<QLabel*>("Label204").size(), 1);
    window->TabSheet8->onEnter();
    // Entering the tab fills the caption with the system database path.
    EXPECT_TRUE(sys::samePath(l->text(), sistema));
}
