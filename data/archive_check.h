#pragma once
// Whether a file is a sound archive of the kind the program expects where it
// goes, before it is restored over a working archive, activated or converted.

#include <QString>

enum class TipoArchivio {
    Sistema,  // Bin/sistema.sdb: the registers, the user, elementary prices and analyses
    Listino,  // datigenerali.sdb: groups and items
    Progetto, // progetto.sdb: header, classes, items, item totals and measurements
    Database, // any sound SQLite database (an archive of an earlier version)
};

// Empty when path is a sound SQLite database holding the key tables of its kind;
// otherwise what is wrong, in the database's own words. The file is only read.
QString DifettoArchivio(const QString& path, TipoArchivio tipo);

// The tables that the program opens on an archive of the kind and that the file
// at path lacks, in the order they are opened: an archive of an earlier version,
// whose pages cannot open until it is converted ("Riconversione"). Empty when it
// has them all or is no database. The file is only read.
QStringList TabelleMancanti(const QString& path, TipoArchivio tipo);

// The Italian sentence that names the file and its kind, the database's text after
// it: "Il file <path> non è un archivio di Progetto integro:" CR LF + difetto.
QString FraseArchivioDifettoso(const QString& path, TipoArchivio tipo, const QString& difetto);
