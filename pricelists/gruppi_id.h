#pragma once
// The maintenance tools of the group codes: the section code of every group
// from its code, the group of the items that have none from their own code, and
// the exchange of section and group code in the price-list file; and the items a
// group still has, which keep it from being deleted.

#include <QString>

namespace db {
class Connection;
class Dataset;
class Table;
}

// "Assegna ID gruppo": every group's section code is its code up to the first ".", all
// of them or none. The groups are left on their last row.
void assegnaIdGruppo(db::Table& gruppi);

// The section code of a group code: the text before the first ".", else the whole code.
QString sezioneDelCodice(const QString& codgruppo);

// "Ricostruisci ID gruppo": every item of the whole table whose group is empty takes
// the first `lunghezza` characters of its code as group (none for 0 or less) and, when
// a group has exactly that code, the group's title; all of them or none. The items table
// is read afresh and closed again in every case; the groups are left on the last group
// found. The pages' items are not read again here.
void ricostruisciIdGruppo(db::Table& articoli, db::Dataset& gruppi, const QString& lunghezza);

// "Inverti Sezione e Codice": on the price-list file at percorso, through a free
// connection and table, every group's section code and group code change places.
// All of them or none; the connection is disconnected at the end.
void invertiSezioneCodice(db::Connection& connessione, db::Table& tabella, const QString& percorso);

// How many items of the whole elenco have exactly this group code.
int articoliDelGruppo(db::Connection& listino, const QString& codgruppo);
// The refusal of the deletion of a group that still has n items.
QString messaggioGruppoConArticoli(const QString& codgruppo, int n);
