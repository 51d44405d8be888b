#pragma once
// The pages of the "Progetto" menu, built once on the main window's tab sheets,
// each in the body of its tab's ui::TabPage.

namespace ui {
class TabSheet;
}

void buildEstimatePages(ui::TabSheet* TabSheet22, ui::TabSheet* TabSheet23, ui::TabSheet* TabSheet24, ui::TabSheet* TabSheet13, ui::TabSheet* TabSheet9, ui::TabSheet* TabSheet16, ui::TabSheet* TabSheet21);
