#pragma once
// The File pages of the main window ("Scelta Listino", "Scelta Progetto", ...)
// are built here, at the end of the main window's construction, on its tab
// sheets (TabSheet1, TabSheet2, ...).

class TQuotrixF;

void buildFilePages(TQuotrixF& window);
