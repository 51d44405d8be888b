#pragma once
// The routines that point the connections of the data modules at database
// files and (re)open their tables. Every failure is shown in a message box; the
// program goes on with whatever could be opened.

#include <QString>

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
