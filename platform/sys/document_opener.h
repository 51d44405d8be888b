#pragma once
// Opening a document with the program the desktop associates with it.

#include <QString>

#include <functional>

namespace sys {

// Asks the desktop to open the file; false when it reports that it cannot.
// Does not wait for the opened program.
bool openDocument(const QString& path);

// Replaces the desktop (tests); an empty function restores it.
void setDocumentOpener(std::function<bool(const QString&)> opener);

} // namespace sys
