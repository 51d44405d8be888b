#pragma once

#include <QString>

// Opens a document with the program associated with it, without waiting for it.
void ApriFile(const QString& path);
