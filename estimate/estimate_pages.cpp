/*
 * Builds each page of the project menu into the body column of its tab, and hooks the tabs' show
 * events and one callback between two pages. A tab without a ui::TabPage gives no layout from
 * colonnaDi, and its page is skipped.
 */
#include "estimate/estimate_pages.h"

#include "estimate/classi_page.h"
#include "estimate/computo_page.h"
#include "estimate/dati_generali_page.h"
#include "estimate/lotti_page.h"
#include "estimate/prendi_classi_page.h"
#include "estimate/quadro_economico_page.h"
#include "estimate/stato_variazione.h"
#include "estimate/variazione_prezzi_page.h"
#include "platform/ui/page_control.h"
#include "platform/ui/tab_page.h"

#include <QBoxLayout>

namespace {

// Returns null when the sheet carries no TabPage, and every caller then skips its page.
QBoxLayout* colonnaDi(ui::TabSheet* sheet)
{
    ui::TabPage* page = ui::TabPage::of(sheet);
    return page ? page->bodyColumn() : nullptr;
}

} // namespace

void buildEstimatePages(ui::TabSheet* TabSheet22, ui::TabSheet* TabSheet23, ui::TabSheet* TabSheet24,
                        ui::TabSheet* TabSheet13, ui::TabSheet* TabSheet9, ui::TabSheet* TabSheet16, ui::TabSheet* TabSheet21)
{
    if (QBoxLayout* l = colonnaDi(TabSheet22)) {
        auto* pagina = new DatiGeneraliPage(l->parentWidget());
        l->addWidget(pagina, 1);
        TabSheet22->onShow = [pagina] { pagina->TabSheet22Show(); };
    }
    if (QBoxLayout* l = colonnaDi(TabSheet23))
        l->addWidget(new ClassiPage(l->parentWidget()), 1);
    // Built before the price-variation page so that page can call its Speed2Click. It stays null
    // when TabSheet13 has no page, and the callback is then not set.
    QuadroEconomicoPage* quadro = nullptr;
    if (QBoxLayout* l = colonnaDi(TabSheet13)) {
        quadro = new QuadroEconomicoPage(l->parentWidget());
        l->addWidget(quadro, 1);
    }
    // The price variations above their status line "Stato :", at the foot of the tab.
    if (QBoxLayout* l = colonnaDi(TabSheet16)) {
        auto* stato = new StatoVariazione(l->parentWidget());
        auto* pagina = new VariazionePrezziPage(l->parentWidget(), stato->Label17, stato->ProgressBar1);
        l->addWidget(pagina, 1);
        // Added after the page and without stretch, so the status line keeps its own height at the
        // bottom while the page takes the remaining space.
        l->addWidget(stato);
        TabSheet16->onShow = [pagina] { pagina->TabSheet16Show(); };
        // After a variation the totals and the cost summary are rebuilt as "Ricalcola Tutto" does.
        if (quadro)
            pagina->Speed2Click = [quadro] { quadro->Speed2Click(); };
    }
    if (QBoxLayout* l = colonnaDi(TabSheet24))
        l->addWidget(new ComputoPage(l->parentWidget()));
    if (QBoxLayout* l = colonnaDi(TabSheet9))
        l->addWidget(new LottiPage(l->parentWidget()));
    if (QBoxLayout* l = colonnaDi(TabSheet21))
        l->addWidget(new PrendiClassiPage(l->parentWidget()));
}
