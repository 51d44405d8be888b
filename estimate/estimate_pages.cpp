#include "estimate/estimate_pages.h"

#include "estimate/computo_page.h"
#include "estimate/lotti_page.h"
#include "platform/ui/tab_page.h"

#include <QVBoxLayout>

void buildEstimatePages(ui::TabSheet*, ui::TabSheet*, ui::TabSheet* TabSheet24, ui::TabSheet*, ui::TabSheet* TabSheet9,
                        ui::TabSheet*, ui::TabSheet*)
{
    if (ui::TabPage* page = ui::TabPage::of(TabSheet24)) {
        QWidget* body = page->body();
        auto* l = qobject_cast<QBoxLayout*>(body->layout());
        if (!l) {
            l = new QVBoxLayout(body);
            l->setContentsMargins(0, 0, 0, 0);
        }
        l->addWidget(new ComputoPage(body));
    }
    if (ui::TabPage* page = ui::TabPage::of(TabSheet9)) {
        QWidget* body = page->body();
        auto* l = qobject_cast<QBoxLayout*>(body->layout());
        if (!l) {
            l = new QVBoxLayout(body);
            l->setContentsMargins(0, 0, 0, 0);
        }
        l->addWidget(new LottiPage(body));
    }
}
