/*
 * Opens a document through a replaceable function when one is set, which alone gives the result;
 * otherwise the desktop opens the path as a local file URL.
 */
#include "platform/sys/document_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace sys {

namespace {

std::function<bool(const QString&)>& opener()
{
    static std::function<bool(const QString&)> o;
    return o;
}

} // namespace

bool openDocument(const QString& path)
{
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDocumentOpener(std::function<bool(const QString&)> o)
{
    opener() = std::move(o);
}

} // namespace sys
