#include "estimate/estimate_pages.h"

#include "estimate/classi_page.h"
#include "estimate/computo_page.h"
#include "estimate/dati_generali_page.h"
#include "estimate/prendi_classi_page.h"
#include "estimate/quadro_economico_page.h"
#include "estimate/stato_variazione.h"
#include "platform/ui/page_control.h"
#include "platform/ui/tab_page.h"

#include <QVBoxLayout>

namespace {

// The body's column, made on first use.
QBoxLayout* colonnaDi(ui::TabSheet* sheet)
{
    ui::TabPage* page = ui::TabPage::of(sheet);
    if (!page)
        return nullptr;
    QWidget* body = page->body();
    auto* l = qobject_cast<QBoxLayout*>(body->layout());
    if (!l) {
        l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
    }
    return l;
}

} // namespace

void buildEstimatePages(ui::TabSheet* TabSheet22, ui::TabSheet* TabSheet23, ui::TabSheet* TabSheet24,
                        ui::TabSheet* TabSheet13, ui::TabSheet*, ui::TabSheet* TabSheet16, ui::TabSheet* TabSheet21)
{
    if (QBoxLayout* l = colonnaDi(TabSheet22)) {
        auto* pagina = new DatiGeneraliPage(l->parentWidget());
        l->addWidget(pagina, 1);
        TabSheet22->onShow = [pagina] { pagina->TabSheet22Show(); };
    }
    if (QBoxLayout* l = colonnaDi(TabSheet23))
        l->addWidget(new ClassiPage(l->parentWidget()), 1);
    if (QBoxLayout* l = colonnaDi(TabSheet13))
        l->addWidget(new QuadroEconomicoPage(l->parentWidget()), 1);
    // The status line of the price variations, at the foot of its tab.
    if (QBoxLayout* l = colonnaDi(TabSheet16)) {
        l->addStretch(1);
        l->addWidget(new StatoVariazione(l->parentWidget()));
    }

    if (QBoxLayout* l = colonnaDi(TabSheet24))
        l->addWidget(new ComputoPage(l->parentWidget()));
    if (QBoxLayout* l = colonnaDi(TabSheet21))
        l->addWidget(new PrendiClassiPage(l->parentWidget()));
}
