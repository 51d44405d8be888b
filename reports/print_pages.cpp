#include "reports/print_pages.h"

#include "platform/ui/page_control.h"
#include "platform/ui/tab_page.h"
#include "reports/stampa_archivi_page.h"

#include <QVBoxLayout>

void buildPrintPages(ui::TabSheet* TabSheet29, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*)
{
    ui::TabPage* pagina = ui::TabPage::of(TabSheet29);
    QWidget* body = pagina ? pagina->body() : TabSheet29;
    auto* archivi = new StampaArchiviPage(body, TabSheet29);
    QLayout* l = body->layout();
    if (!l)
        l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(archivi);
}

void BitBtn5Click()
{
    if (StampaArchiviPage* p = StampaArchiviPage::instance())
        p->BitBtn5Click();
}
