#pragma once
// Files and folders of the program folder and of the archives.

#include "platform/sys/error.h"

#include <QFileDevice>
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
// dst is a failure. False on any failure, with its reason in why (Italian, for
// the user) when given.
bool copyFile(const QString& src, const QString& dst, bool overwrite, QString* why = nullptr);

// The one place where a failed file operation becomes a text for the user: the
// system's own texts are English, the program's are Italian. From the errno of
// the failing call ("File o cartella inesistente", "Permesso negato", ...).
QString fileErrorText(int errnoValue);
// From what a Qt file object reports; errnoValue, when not 0, is the errno taken
// right after the failing call and says more.
QString fileErrorText(QFileDevice::FileError error, int errnoValue = 0);
// From a Qt file object that failed; never empty, also when the object itself
// reports no error (a stream that could not write through it).
QString fileErrorText(const QFileDevice& file, int errnoValue = 0);

// Reads a whole file; IoError "Impossibile leggere il file "<path>": <reason>".
QByteArray readWholeFile(const QString& path);

bool removeFile(const QString& path);
// Renames from to to, replacing a file already there in one step; false on
// failure, with its reason in why (Italian, for the user) when given.
bool renameFile(const QString& from, const QString& to, QString* why = nullptr);
// Removes a folder only when it is empty; false otherwise.
bool removeEmptyDir(const QString& path);

} // namespace sys
