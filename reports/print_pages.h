#pragma once
// The pages of the "Stampe" menu, built once on the main window's tab sheets,
// each in the body of its tab's ui::TabPage.

namespace ui {
class TabSheet;
}

void buildPrintPages(ui::TabSheet* TabSheet29, ui::TabSheet* TabSheet30, ui::TabSheet* TabSheet32, ui::TabSheet* TabSheet31);

// The panel-width button of the "Archivi di base" tab; the like buttons of the
// other print tabs call it too.
void BitBtn5Click();
