#pragma once
// The routines that point the connections of the data modules at database
// files and (re)open their tables. Every failure is shown in a message box; the
// program goes on with whatever could be opened.

#include "platform/db/dataset.h"

#include <QString>

#include <utility>
#include <vector>

namespace db {
class Connection;
class DataModule;
class Table;
}

// The common steps: disconnect, set the database file and the library location, connect.
void ConnettiDatabase(db::Connection& conn, const QString& path);

// Opens the price list chosen on the File page (archivi::listinoScelto()) and its tables.
void DaiDirGen();
// Reopens Datagen.Articoli and Datagen.Gruppi.
void ApriTabGen();
// Opens a project database on both project connections and reopens their tables.
void DaiDirProge(const QString& path);
// The edits pending on open tables, set aside while their archives are connected
// and opened again, and taken up once they are, on each table whose connection is
// on the file it was: reopening an archive (after a modal window, on an activation)
// never drops what a page holds typed; a detail's masters go back to the rows they
// were on, so the edit is taken up where the page showed it. A file replaced, or an archive changed
// meanwhile, had its connections closed before, and with them its edits; an edit
// whose table did not open again on its file is dropped.
class ModificheSospese {
public:
    explicit ModificheSospese(const std::vector<db::Table*>& tables);
    ModificheSospese(const ModificheSospese&) = delete;
    ModificheSospese& operator=(const ModificheSospese&) = delete;
    void riprendi();

private:
    struct Posizione {
        db::Dataset* dataset;
        std::int64_t key;
    };
    struct Sospesa {
        db::Table* table;
        QString file;
        db::PendingEdit edit;
        std::vector<Posizione> masters; // the rows its masters were on, the outermost first
    };
    std::vector<Sospesa> sospese_;
};
// The tables of the project (both project modules and the main window's Totarti),
// and those of every archive the activation opens (system, price list, project).
std::vector<db::Table*> TabelleProgetto();
std::vector<db::Table*> TabelleArchiviAttivi();

// Reopens every table of DataProgetto, then opens the main window's Totarti.
void RiapriTabelleProgetto();
// Reopens every table of DataProgePlus.
void RiapriTabelleProgePlus();
// Opens Bin/sistema.sdb of the program folder and its tables.
void DirSistema();
void RiapriTabelleSistema();
// Disconnects both project connections.
void ChiudiProgetto();
// Both project connections on path and every table of the two project modules
// open: what DaiDirProge leaves when it opened the project whole.
bool ProgettoAperto(const QString& path);

// Empties a project table with one statement on DataProgetto.ZQuery1.
void SvuotaTabella(db::Table& table);
