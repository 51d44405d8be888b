#include "contract/contract_pages.h"

void buildContractPages(ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*)
{
}
