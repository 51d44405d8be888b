#pragma once
// The pages of the "Archivi di base" menu, built once on the main window's tab sheets,
// each in the body of its tab's ui::TabPage.

namespace ui {
class TabSheet;
}

void buildPriceListPages(ui::TabSheet* TabSheet11, ui::TabSheet* TabSheet10, ui::TabSheet* TabSheet12);
