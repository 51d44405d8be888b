#pragma once
// Copying whole database files for the backup, the restore and the conversions,
// and the small rules they share.

#include <QString>

namespace db {
class Table;
}

// Makes sure the three folders exist, in this order, each made with a single-level
// create (a folder that cannot be made raises qx::Error "Non Posso Creare : " +
// folder), then copies source onto target, overwriting it, with no journal of the
// file it overwrites left beside it (PreparaSostituzione). A failed copy is shown
// ("Files NON copiato. : " + target, "...ERRORE...") and gives false.
bool CopiaArchivio(const QString& cartella1, const QString& cartella2, const QString& cartella3,
                   const QString& fileDestinazione, const QString& fileOrigine);

// A name beside path for the copy kept before path is replaced: path + ".bak", or
// path + ".2.bak", ".3.bak", ... when an earlier copy is already there.
QString NomeCopiaDiRiserva(const QString& path);

// The line of a closing message that names the copy kept of the file replaced:
// "Il file sostituito è conservato in " + riserva.
QString FraseCopiaConservata(const QString& riserva);

// Enters an archive in a register (DataSistema.Listini or Progetti) when no row has
// exactly that code: cod and nome take the code, the path column the path. True
// when a row was added.
bool RegistraArchivio(db::Table& registro, const QString& codice, const QString& colonnaPercorso,
                      const QString& percorso);

// SQLite's own tables ("sqlite_sequence", ...): the first six characters, in
// capitals, are "SQLITE".
bool TabellaInterna(const QString& nome);
