#pragma once
// The pages of the "Appalto-Contabilità Semplificata" menu, built once on the main window's tab sheets,
// each in the body of its tab's ui::TabPage.

namespace ui {
class TabSheet;
}

void buildContractPages(ui::TabSheet* TabSheet20, ui::TabSheet* TabSheet26, ui::TabSheet* TabSheet28, ui::TabSheet* TabSheet25, ui::TabSheet* TabSheet27);
