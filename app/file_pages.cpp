#include "app/file_pages.h"

#include "app/archive_pages.h"
#include "app/quotrix_main_window.h"
#include "app/register_pages.h"

void buildFilePages(TQuotrixF& window)
{
    // The registers first: they install the tab pages and help panels that the
    // archive pages then fill.
    buildRegisterPages(window);
    buildArchivePages(window);
}
