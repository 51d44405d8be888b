#pragma once
// Recomputation of a project's stored totals from its measurements, and the
// propagation of the items' prices into the item rows of every class.
//
// The routines take the project file they work on and reach it through the
// connection of DataLotti, whose tables they read whole (no link, no filter);
// DataLotti is disconnected at their end. They apply the totals rule of
// estimate/totali.h: an item row's quantity is the sum of its measurements and
// its amount ImportoRiga of that quantity and its price; an item's totals are the sums over
// all its item rows; a class's amount and VAT are AggiornaTotali's, the
// project's totals totaliComputo's. The sums of
// rows and items are read in one pass per table (grouped), not one query per row.
//
// Each routine runs in one transaction: its own, or the caller's when one is
// open on the file. Before starting it posts the pending edits of the project
// modules' tables that show the same file, and at its end (also after a
// rollback) it refreshes them, so that their next post never writes old totals
// back. No widget is involved.

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace db {
class Connection;
class Dataset;
} // namespace db
struct Somme;

// The status line: a phase text (empty: unchanged) and a position (negative:
// unchanged). Called after each row; the caller lets pending events run.
using AvanzamentoRicalcolo = std::function<void(const QString& fase, int posizione)>;

// Undivided project: every class, the items met in them, the project totals
// (its VAT the project rate on the total).
// False when stopped on an error, already shown in the simple message box.
bool RicalcolaQuantita(const QString& database);
// Divided project: every class, the project totals, the totals of every item.
// False when stopped on an error, already shown in the simple message box.
bool RicalcolaLotti(const QString& database);
// After a price variation: the item rows take their item's price and amount
// (their own quantity times it), the items so re-priced the sums of their rows,
// then the class and project totals. Throws.
void RicalcolaTotaliProgetto(const QString& database, const AvanzamentoRicalcolo& avanzamento = {});

// The project modules' tables that show the rows, measurements and totals of the
// file, when they are on it (masters before their details): what an action on
// the file brings back to what is stored after it, or after its rollback.
std::vector<db::Dataset*> tabelleProgettoSulFile(const QString& database);
// The same, their pending edits posted first: written before the action, never over it.
std::vector<db::Dataset*> tabelleProgettoPostate(const QString& database);

// Sums over a whole table in one pass: quantity of every item row (by ripcod)
// from its measurements, and totals of every item (by code) from its rows.
QHash<QString, double> sommeMisurePerRiga(db::Connection& connessione);
QHash<QString, Somme> sommePerArticolo(db::Connection& connessione);
