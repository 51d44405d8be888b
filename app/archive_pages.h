#pragma once
// The File pages of the archives: "Backup-Restore Archivi" (TabSheet8),
// "Riconversione Versioni Precedenti" (TabSheet6) and the hidden "Converti
// vecchi archivi DBF" (TabSheet3), each in the body of its tab's ui::TabPage.

class TQuotrixF;
class BackupPage;
class RiconversionePage;
class DbfConversionPage;

// Builds the three pages once; a tab whose ui::TabPage does not exist yet gets one.
void buildArchivePages(TQuotrixF& window);

// The pages built (nullptr before the build).
BackupPage* backupPage(const TQuotrixF& window);
RiconversionePage* riconversionePage(const TQuotrixF& window);
DbfConversionPage* dbfConversionPage(const TQuotrixF& window);
