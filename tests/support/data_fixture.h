#pragma once
// A temporary program folder with the data modules created, no archive active
// or chosen (data/active_archives.h) and the captions that show them, for tests
// of the data layer and of the windows.

#include "temp_program_folder.h"

#include "data/active_archives.h"

#include <QLabel>
#include <QString>

#include <memory>
#include <vector>

class DataFixture {
public:
    DataFixture();
    ~DataFixture();
    DataFixture(const DataFixture&) = delete;
    DataFixture& operator=(const DataFixture&) = delete;

    TempProgramFolder folder;

    // Captions registered for the routines when no main window exists.
    QLabel* caption(const QString& name);

    // Archives copied from the templates: Listini/<code>/datigenerali.sdb,
    // Progetti/<code>/progetto.sdb, Bin/sistema.sdb. Return the database path.
    QString makePriceList(const QString& code);
    QString makeProject(const QString& code);
    QString makeSystem();

    // Runs SQL on a database with the raw SQLite API (fixture rows, checks).
    static void exec(const QString& dbPath, const QString& sql);
    static QString scalar(const QString& dbPath, const QString& sql);

private:
    std::vector<std::unique_ptr<QLabel>> labels_;
};
