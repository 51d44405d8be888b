/*
 * Checks that the file exists before handing it to the system opener; a missing file or a failed
 * open is reported to the user.
 */
#include "common/open_file.h"

#include "common/messages.h"
#include "platform/sys/document_opener.h"
#include "platform/sys/files.h"
#include "platform/ui/dialogs.h"

void ApriFile(const QString& path)
{
    if (!sys::fileExists(path)) {
        ShowMessage(QStringLiteral("Il file: ") + path + QStringLiteral(" non esiste!"));
        return;
    }
    if (!sys::openDocument(path))
        ui::showMessage(ui::MessageKind::Confirmation, QStringLiteral("Non posso aprire il file: ") + path, ui::Ok);
}
