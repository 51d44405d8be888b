#pragma once
// The program folder: the folder of the running executable. Databases, templates,
// help pages, report templates and companion programs are all found from here,
// whatever the current folder.

#include <QString>

namespace sys {

// The folder of the running executable, always ending with '/'.
QString programFolder();

// Points the program at another program folder (tests use a temporary copy);
// an empty text goes back to the folder of the executable.
void setProgramFolder(const QString& folder);

} // namespace sys
