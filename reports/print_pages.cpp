/*
 * Puts one print page into each of the four given tab sheets, and forwards the "Archivi di base"
 * panel-width button to that tab's page. Each page goes into the body that corpo prepares and also
 * receives its sheet. BitBtn5Click does nothing until a StampaArchiviPage exists.
 */
#include "reports/print_pages.h"

#include "platform/ui/page_control.h"
#include "platform/ui/tab_page.h"
#include "reports/stampa_appalto_page.h"
#include "reports/stampa_archivi_page.h"
#include "reports/stampa_contabilita_page.h"
#include "reports/stampa_progetto_page.h"

#include <QVBoxLayout>

namespace {

// The body a print page goes in: its tab's page body, or the sheet itself.
QWidget* corpo(ui::TabSheet* sheet)
{
    ui::TabPage* pagina = ui::TabPage::of(sheet);
    QWidget* body = pagina ? pagina->body() : sheet;
    // A body that already has a layout keeps it; either way its margins are set to zero so the
    // page fills the tab.
    if (!body->layout())
        new QVBoxLayout(body);
    body->layout()->setContentsMargins(0, 0, 0, 0);
    return body;
}

} // namespace

void buildPrintPages(ui::TabSheet* TabSheet29, ui::TabSheet* TabSheet30, ui::TabSheet* TabSheet32, ui::TabSheet* TabSheet31)
{
    QWidget* archivi = corpo(TabSheet29);
    archivi->layout()->addWidget(new StampaArchiviPage(archivi, TabSheet29));
    QWidget* progetto = corpo(TabSheet30);
    progetto->layout()->addWidget(new StampaProgettoPage(progetto, TabSheet30));
    QWidget* appalto = corpo(TabSheet32);
    appalto->layout()->addWidget(new StampaAppaltoPage(appalto, TabSheet32));
    QWidget* contabilita = corpo(TabSheet31);
    contabilita->layout()->addWidget(new StampaContabilitaPage(contabilita, TabSheet31));
}

void BitBtn5Click()
{
    if (StampaArchiviPage* p = StampaArchiviPage::instance())
        p->BitBtn5Click();
}
