#pragma once

#include <QString>

// Deletes the files of a price-list or project folder that match mask ("*.*":
// every file; read-only and hidden ones too, sub-folders untouched), then removes
// the folder. 0 when the folder was removed; otherwise the system's error code
// (a folder that still holds sub-folders is not removed).
// Only a folder directly inside the program folder's Listini or Progetti is
// touched; any other gives EACCES and nothing is deleted. The current folder of
// the process never changes. A folder or return folder that does not exist
// raises sys::IoError.
int CancellaCartella(const QString& mask, const QString& returnFolder, const QString& folder);
