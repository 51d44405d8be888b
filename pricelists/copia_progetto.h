#pragma once
// "Copia nel Progetto": the current price-list item into the open project's
// items and item totals.

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class DataSource;
class Dataset;
class Table;
}

// The columns copied: every column of the project items except idx that the
// price-list items also have (by name, case aside), and of these the ones the
// item totals have too.
struct ColonneCopiate {
    QStringList articoli;
    QStringList totali;
};
ColonneCopiate colonneCopiate(const db::Dataset& elenco, const db::Dataset& articoli, const db::Dataset& totarti);

// Copies the current item of elenco. A project item with the same code is
// replaced only when conferma (the question) says yes. Every item-totals row of
// the item, in every class, takes the copied columns and, when it has a
// quantity, its amount at the new price; the row without class is added only
// when the item has no row at all. Amounts are ImportoRiga's, to the cent; the
// project item's own amount, when it has a quantity, is the sum of its rows'
// (its quantity at the price when it has none). Class amounts and project
// totals are left to the recomputation.
// The item totals are unlinked from the classes meanwhile and linked to classi
// by num -> riparto and sorted by ripcod again in every case.
// False when nothing was written (no current item, or the answer no).
bool copiaNelProgetto(db::Dataset& elenco, db::Table& articoli, db::Table& totarti, db::DataSource* classi,
                      const std::function<bool(const QString&)>& conferma);
