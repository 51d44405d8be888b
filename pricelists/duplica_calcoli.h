#pragma once
// The copies of the duplication windows, apart from the windows: an item of the
// price list under a new code, an analysis with its lines under a new code.

#include <QString>

#include <functional>

namespace db {
class Connection;
class Dataset;
class MemTable;
} // namespace db

// Whether an item of elenco has exactly this code.
bool codiceArticoloPresente(db::Connection& listino, const QString& codice);

// Appends to target a copy of the current item of source under the new code and posts it.
// Columns are matched by name and the row key is left to the database; a column whose
// copy fails is reported through erroreColonna(column, message) and left empty. When the
// post fails the new row stays pending in target.
void duplicaArticolo(const db::Dataset& source, db::Dataset& target, const QString& nuovoCodice,
                     const std::function<void(const QString&, const QString&)>& erroreColonna);

// Copies the current analysis of gesana with its lines (analisi, linked to it) under the new
// code, through the buffer of the lines (its ten columns defined by the caller), in one
// transaction on the system connection: on any failure nothing is stored. The new lines
// keep the sector of their source lines and are costed from their own columns
// (costoVoce); the new header's cost is their sum and its price follows from it; it
// keeps the source's key clacod.
// gesana and analisi keep their current rows and are read again afterwards.
void duplicaAnalisi(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi, db::MemTable& buffer,
                    const QString& nuovoCodice);
