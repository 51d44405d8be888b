#pragma once
// Rules that keep the archives of the program folder safe: a code names one folder
// of Listini/ or Progetti/ and nothing else, and a database file is never
// replaced or deleted while a connection of the program has it open.

#include <QString>

#include <vector>

namespace db {
class Connection;
}

// A code is one plain folder name: not empty after trimming, no "/", "\", ":" or other
// character that a Windows file name refuses, not "." or "..", no trailing dot or blank,
// not a reserved device name.
bool CodiceValido(const QString& code);

// Closes, for its lifetime, every connection of the program whose file is path
// (canonical comparison); at the end reopens those that served the active
// archives (the system database, the active price list and the active project,
// data/active_archives.h) through the program's opening routines. The others stay closed.
class RilascioFile {
public:
    explicit RilascioFile(const QString& path);
    ~RilascioFile();
    RilascioFile(const RilascioFile&) = delete;
    RilascioFile& operator=(const RilascioFile&) = delete;

    bool closedAny() const { return !closed_.empty(); }
    // Reopens now instead of at the end.
    void reopen();

private:
    QString path_;
    std::vector<db::Connection*> closed_;
    bool reopened_ = false;
};
