#include "pricelists/pricelist_pages.h"

void buildPriceListPages(ui::TabSheet*, ui::TabSheet*, ui::TabSheet*)
{
}
