#pragma once
// The File pages of the two registers ("Scelta Listino", "Scelta Progetto"), the
// project duplication, the hidden annotation page, the captions of the backup
// page, and the title bar with its "Istruzioni" side panel on every tab of the
// main window that has one.

class TQuotrixF;

namespace ui {
class TabSheet;
}

class SceltaListinoPage;
class SceltaProgettoPage;
class DuplicazionePage;
class AnnotazioniPage;

// Builds them all on the window's tab sheets. Pages of later subsystems find
// their tab's ui::TabPage through ui::TabPage::of(sheet) and fill its body.
void buildRegisterPages(TQuotrixF& window);

// The pages built, owned by their tab sheets (nullptr before the build).
SceltaListinoPage* sceltaListinoPage(const TQuotrixF& window);
SceltaProgettoPage* sceltaProgettoPage(const TQuotrixF& window);
DuplicazionePage* duplicazionePage(const TQuotrixF& window);
AnnotazioniPage* annotazioniPage(const TQuotrixF& window);

// Entering "Backup-Restore Archivi": the three databases in use.
void TabSheet8Enter();
