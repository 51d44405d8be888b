#pragma once
// Listino.mem and Progetto.mem: the files of the program folder that name the
// active price list and the active project. Two lines, each ended by CR LF, in
// UTF-8: the archive's code, then the full path of its database.

#include <QString>

struct MemFile {
    QString code;
    QString path;
};

// Reads the first two lines; a missing line reads as empty and further lines
// are ignored. Lines ended by LF alone and a leading byte-order mark are
// accepted. A file that cannot be read raises sys::IoError.
MemFile leggiFileMem(const QString& file);

// Writes the two lines; false when the file cannot be written.
bool scriviFileMem(const QString& file, const QString& code, const QString& path);

// The two files of the program folder.
QString fileListinoMem();
QString fileProgettoMem();
