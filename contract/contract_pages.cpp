/*
 * Fills the contract tab sheets with their pages and hooks the three pages that reread their data
 * into the sheets' onShow. The appalto page and the final-account page get no onShow handler.
 */
#include "contract/contract_pages.h"

#include "contract/appalto_page.h"
#include "contract/atti_page.h"
#include "contract/conto_finale_page.h"
#include "contract/cronoprogramma_page.h"
#include "contract/sal_page.h"
#include "platform/ui/page_control.h"
#include "platform/ui/handler.h"
#include "platform/ui/tab_page.h"

#include <QBoxLayout>

namespace {

// Creates the page in the body of the sheet's TabPage and adds it to the body column. It returns
// nullptr when the sheet has no TabPage, and no page is built in that case.
template <class Pagina>
Pagina* riempi(ui::TabSheet* sheet)
{
    ui::TabPage* page = ui::TabPage::of(sheet);
    if (!page)
        return nullptr;
    QBoxLayout* l = page->bodyColumn();
    auto* p = new Pagina(page->body());
    l->addWidget(p);
    return p;
}

} // namespace

void buildContractPages(ui::TabSheet* TabSheet20, ui::TabSheet* TabSheet26, ui::TabSheet* TabSheet28,
                        ui::TabSheet* TabSheet25, ui::TabSheet* TabSheet27)
{
    riempi<AppaltoPage>(TabSheet20);
    // The onShow handler is set only when the page was built. Each show then runs the page's Enter
    // method through ui::runHandler.
    if (auto* crono = riempi<CronoprogrammaPage>(TabSheet26))
        TabSheet26->onShow = [crono] { ui::runHandler([crono] { crono->TabSheet26Enter(); }); };
    if (auto* atti = riempi<AttiPage>(TabSheet28))
        TabSheet28->onShow = [atti] { ui::runHandler([atti] { atti->TabSheet28Enter(); }); };
    if (auto* sal = riempi<SalPage>(TabSheet25))
        TabSheet25->onShow = [sal] { ui::runHandler([sal] { sal->TabSheet25Enter(); }); };
    riempi<ContoFinalePage>(TabSheet27);
}
