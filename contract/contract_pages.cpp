#include "contract/contract_pages.h"

#include "contract/appalto_page.h"
#include "platform/ui/tab_page.h"

#include <QVBoxLayout>

namespace {

void riempi(ui::TabSheet* sheet, QWidget* (*crea)(QWidget*))
{
    ui::TabPage* page = ui::TabPage::of(sheet);
    if (!page)
        return;
    QWidget* body = page->body();
    auto* l = qobject_cast<QBoxLayout*>(body->layout());
    if (!l) {
        l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
    }
    l->addWidget(crea(body));
}

} // namespace

void buildContractPages(ui::TabSheet* TabSheet20, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*)
{
    riempi(TabSheet20, [](QWidget* body) -> QWidget* { return new AppaltoPage(body); });
}
