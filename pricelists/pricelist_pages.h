#pragma once
// The pages of the "Archivi di base" menu, built once on the main window's tab sheets,
// each in the body of its tab's ui::TabPage.

namespace ui {
class TabSheet;
}

class GruppiPage;
class ElencoPrezziPage;

void buildPriceListPages(ui::TabSheet* TabSheet11, ui::TabSheet* TabSheet10, ui::TabSheet* TabSheet12);

// The pages built on a tab sheet (nullptr when none is).
GruppiPage* gruppiPage(ui::TabSheet* TabSheet11);
ElencoPrezziPage* elencoPrezziPage(ui::TabSheet* TabSheet10);

// The main window's activation: the items table's stored filter goes off again,
// as the layer keeps it across the reopening of the tables.
void priceListPagesActivate();
