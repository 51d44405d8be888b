/*
 * Builds the archive pages into the bodies of the window's TabSheet8, TabSheet6 and TabSheet3,
 * each tab's ui::TabPage being found or created through ui::TabPage::of. The three lookup
 * functions find a page again as a direct child, of the expected type, of its tab's body. The
 * backup page guards the whole build: once it exists, a second call returns before any page is
 * built, so none of the three is built twice.
 */
#include "app/archive_pages.h"

#include "app/backup_page.h"
#include "app/dbf_conversion_page.h"
#include "app/quotrix_main_window.h"
#include "app/riconversione_page.h"
#include "platform/ui/tab_page.h"
#include "platform/ui/frame_controls.h"

#include <QBoxLayout>
#include <QStyle>

namespace {

// The tab's ui::TabPage with the title bar the page shows.
ui::TabPage* paginaScheda(ui::TabSheet* sheet, const QString& titleBarName, const QString& title)
{
    // An existing TabPage keeps its body and whatever it holds; only its title bar is renamed and
    // recaptioned.
    ui::TabPage* page = ui::TabPage::of(sheet);
    if (!page)
        return new ui::TabPage(sheet, titleBarName, title);
    page->titleBar()->setObjectName(titleBarName);
    page->titleBar()->setCaption(title);
    return page;
}

// Below whatever the body already holds.
void riempi(ui::TabPage* page, QWidget* content)
{
    // A body without a box layout gets a fresh vertical one with no margins; stretch 1 gives the
    // content the spare height.
    auto* l = qobject_cast<QBoxLayout*>(page->body()->layout());
    if (!l) {
        l = new QVBoxLayout(page->body());
        l->setContentsMargins(0, 0, 0, 0);
    }
    l->addWidget(content, 1);
}

template <class Page>
Page* paginaDi(ui::TabSheet* sheet)
{
    ui::TabPage* page = ui::TabPage::of(sheet);
    // FindDirectChildrenOnly means only a page placed straight into the body by riempi counts, not
    // a widget of that type nested deeper; a tab without a TabPage gives null.
    return page ? page->body()->findChild<Page*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void buildArchivePages(TQuotrixF& window)
{
    // The backup page stands for all three: if it is already there, the build has run before.
    if (backupPage(window))
        return;
    ui::TabPage* backup =
        paginaScheda(window.TabSheet8, QStringLiteral("Panel80"), QStringLiteral("          Menu File - Backup e Restore Archivi"));
    riempi(backup, new BackupPage(backup->body(), window));

    ui::TabPage* riconversione = paginaScheda(window.TabSheet6, QStringLiteral("Panel71"),
                                          QStringLiteral("            Menu File -  Converti da precedenti versioni"));
    riempi(riconversione, new RiconversionePage(riconversione->body(), window));

    // Its help button has no action.
    ui::TabPage* dbf = paginaScheda(window.TabSheet3, QStringLiteral("Panel66"),
                                QStringLiteral("          Menu File - Converti Archivi da DBF a SQLite"));
    // The help button is added only when the page has no help of its own and its title bar is laid
    // out in a box; index 0 puts it first in the bar.
    if (!dbf->hasHelp()) {
        if (auto* bar = qobject_cast<QBoxLayout*>(dbf->titleBar()->layout())) {
            auto* inerte = new ui::FlatButton(dbf->titleBar(), QStringLiteral("Panel66Istruzioni"));
            inerte->setHint(QStringLiteral("Istruzioni"));
            inerte->setIcon(inerte->style()->standardIcon(QStyle::SP_DialogHelpButton));
            inerte->setAutoRaise(true);
            bar->insertWidget(0, inerte);
        }
    }
    riempi(dbf, new DbfConversionPage(dbf->body(), window));
}

BackupPage* backupPage(const TQuotrixF& window)
{
    return paginaDi<BackupPage>(window.TabSheet8);
}

RiconversionePage* riconversionePage(const TQuotrixF& window)
{
    return paginaDi<RiconversionePage>(window.TabSheet6);
}

DbfConversionPage* dbfConversionPage(const TQuotrixF& window)
{
    return paginaDi<DbfConversionPage>(window.TabSheet3);
}
