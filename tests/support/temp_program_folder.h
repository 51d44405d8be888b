#pragma once
// A temporary program folder laid out like the real one: Dati/ with the four
// template databases, and empty Bin/, Listini/, Progetti/, Help/, Report/, pdf/.
// The program is pointed at it while the object lives; everything is deleted at
// the end. Its path contains a blank, as many users' installation folders do.

#include <QString>
#include <QTemporaryDir>

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    // The folder, ending with '/'.
    QString path() const { return path_; }
    // A path inside it: file("Bin/sistema.sdb").
    QString file(const QString& relative) const { return path_ + relative; }

private:
    QTemporaryDir dir_;
    QString path_;
};
