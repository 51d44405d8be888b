#pragma once
// The archives the program works on, held as named state.
//
// The active price list and the active project, each by its code and the path
// of its database: set by the main window's activation (from Listino.mem and
// Progetto.mem, also when the file names a path that does not exist) and by
// "Attiva listino scelto" / "Attiva progetto scelto"; read wherever a further
// connection is opened on them, a lot code or a print title is built from them,
// or the archive in use is kept from being deleted. Empty: none is active.
//
// The price list and the project chosen on the File pages and not yet
// activated, by the path of the database: set by those pages; DaiDirGen opens
// the chosen price list. Empty: none chosen yet.
//
// The captions follow what is held: setting an archive writes the top bar's
// Label146 to Label149 (active) and the File pages' Label35 and Label51 (chosen),
// which stay the captions by those names.

#include <QString>

struct Archivio {
    QString codice;
    QString percorso; // the database file
};

namespace archivi {

const Archivio& listinoAttivo();
const Archivio& progettoAttivo();
void setListinoAttivo(const QString& codice, const QString& percorso);
void setProgettoAttivo(const QString& codice, const QString& percorso);

const QString& listinoScelto();
const QString& progettoScelto();
void setListinoScelto(const QString& percorso);
void setProgettoScelto(const QString& percorso);

// Nothing active, nothing chosen (the state at start), the captions left as they are.
void azzera();

} // namespace archivi
