#include "pricelists/pricelist_pages.h"

#include "pricelists/analisi_page.h"

void buildPriceListPages(ui::TabSheet*, ui::TabSheet*, ui::TabSheet* TabSheet12)
{
    buildAnalisiPage(TabSheet12);
}
