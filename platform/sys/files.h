#pragma once
// Files and folders of the program folder and of the archives.

#include "platform/db/errors.h"

#include <QString>

namespace sys {

// An input/output failure: a folder that cannot be entered, a file that cannot be read.
class IoError : public qx::Error {
public:
    using qx::Error::Error;
    QString className() const override { return QStringLiteral("EInOutError"); }
};

// True for a file (or a link to one), false for a folder or nothing.
bool fileExists(const QString& path);
bool dirExists(const QString& path);

// Creates one folder; false when its parent is missing or it already exists.
bool createDir(const QString& path);

// Copies src to dst through a temporary file beside dst that is renamed at the
// end, so a failed copy never leaves half a file. Without overwrite an existing
// dst is a failure. False on any failure.
bool copyFile(const QString& src, const QString& dst, bool overwrite);

bool removeFile(const QString& path);

} // namespace sys
