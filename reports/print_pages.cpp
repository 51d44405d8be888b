#include "reports/print_pages.h"

void buildPrintPages(ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*)
{
}
