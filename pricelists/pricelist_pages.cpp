/*
 * Fills the price-list tab sheets with their pages, each inside the body of its sheet's TabPage,
 * and finds them again as direct children of that body. Building twice adds no second Gruppi or
 * Elenco Prezzi page, because each is skipped when the lookup already finds one.
 */
#include "pricelists/pricelist_pages.h"

#include "data/data_modules.h"
#include "platform/ui/page_control.h"
#include "platform/ui/tab_page.h"
#include "pricelists/analisi_page.h"
#include "pricelists/elenco_prezzi_page.h"
#include "pricelists/gruppi_page.h"

#include <QBoxLayout>

namespace {

// Reuses the sheet's TabPage when there is one, and creates it with this title bar and title only
// otherwise.
ui::TabPage* paginaDi(ui::TabSheet* sheet, const char* titleBar, const char* title)
{
    ui::TabPage* page = ui::TabPage::of(sheet);
    return page ? page : new ui::TabPage(sheet, QString::fromUtf8(titleBar), QString::fromUtf8(title));
}

template <class Page>
Page* riempi(ui::TabPage* page)
{
    QBoxLayout* l = page->bodyColumn();
    auto* p = new Page(page->body());
    // Stretch 1 lets the page fill the body column.
    l->addWidget(p, 1);
    return p;
}

template <class Page>
Page* cercaPagina(ui::TabSheet* sheet)
{
    ui::TabPage* page = sheet ? ui::TabPage::of(sheet) : nullptr;
    // A null sheet or a sheet with no TabPage gives nullptr. Only the body's direct children are
    // searched, which is where riempi puts each page.
    return page ? page->body()->findChild<Page*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void buildPriceListPages(ui::TabSheet* TabSheet11, ui::TabSheet* TabSheet10, ui::TabSheet* TabSheet12)
{
    if (TabSheet11 && !gruppiPage(TabSheet11)) {
        GruppiPage* g = riempi<GruppiPage>(
            paginaDi(TabSheet11, "PanelTitoloGruppi", "          Menu Archivi di base - Gruppi"));
        TabSheet11->onShow = [g] { g->TabSheet11Show(); };
    }
    if (TabSheet10 && !elencoPrezziPage(TabSheet10)) {
        ElencoPrezziPage* e = riempi<ElencoPrezziPage>(
            paginaDi(TabSheet10, "PanelTitoloElencoPrezzi", "          Menu Archivi di base - Elenco Prezzi"));
        TabSheet10->onEnter = [e] { e->TabSheet10Enter(); };
        TabSheet10->onShow = [e] { e->TabSheet10Show(); };
    }
    buildAnalisiPage(TabSheet12);
}

GruppiPage* gruppiPage(ui::TabSheet* TabSheet11)
{
    return cercaPagina<GruppiPage>(TabSheet11);
}

ElencoPrezziPage* elencoPrezziPage(ui::TabSheet* TabSheet10)
{
    return cercaPagina<ElencoPrezziPage>(TabSheet10);
}

void priceListPagesActivate()
{
    // Nothing happens while Datagen is null.
    if (Datagen)
        Datagen->Articoli.setFiltered(false);
}
