#include "estimate/estimate_pages.h"

void buildEstimatePages(ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*, ui::TabSheet*)
{
}
