#pragma once
// What a measurement of the bill of quantities writes when it is added,
// evaluated, stored, discarded, deleted, corrected or moved to another class:
// the measurement itself, the item's row for its class, the item and the class,
// the totals by the rule of estimate/totali.h.
//
// Each operation that writes more than one row is one user action, all or
// nothing through one db::Transaction on the project connection; on an error it
// throws, after the rollback has brought the datasets back to what is stored.
// The datasets are the ones the measurements window shows (the list narrowed to
// the item in the class); no widget is involved.

#include "estimate/totali.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace db {
class Connection;
class Dataset;
} // namespace db

// The datasets of the measurements of one item in one class.
struct TabelleMisure {
    db::Connection* connessione = nullptr; // the project database
    db::Dataset* misure = nullptr;         // the list: the measurements of the item's row in the class
    db::Dataset* totarti = nullptr;        // item rows, showing the item's row for the class
    db::Dataset* articoli = nullptr;       // items, on the item measured
    db::Dataset* lotti = nullptr;          // classes, on the current class
};

// The list and the item rows narrowed to the item (codice) in the class.
void filtriMisure(db::Dataset& misure, db::Dataset& totarti, const QString& codice, const QString& classe);
// The filters as the window leaves them: the item rows with a code, the measurements unfiltered.
void filtriChiusura(db::Dataset& misure, db::Dataset& totarti);

// "Aggiungi": the item's row for the current class made, or refreshed, from the
// item and the class (its totals untouched); then the measurement numbered after
// the last one of the list, appended empty and posted.
struct MisuraAggiunta {
    std::int64_t chiave = 0;
    int numero = 0;
};
MisuraAggiunta aggiungiMisura(const TabelleMisure& t);

// The two forms of the typed text written into the current measurement, left in edit.
void scriviForme(db::Dataset& misure, const QString& digitata);
// The current measurement's computable form evaluated: prodotto := its value
// (negated for a deduction), riparto := classe, the row left in edit; returns
// the quantity written. Throws EspressioneNonValida, prodotto and riparto then
// untouched.
double valutaMisura(db::Dataset& misure, bool deduzione, const QString& classe);
// "Copia": the typed form rebuilt from the computable one, left in edit.
void ricopiaForma(db::Dataset& misure);

// What "Copia misura" takes from another measurement.
struct MisuraCopiata {
    QString misura;
    QString espre1;
    double prodotto = 0.0;
    QString descrizio;
};
// Into the current measurement, left in edit.
void copiaMisura(db::Dataset& misure, const MisuraCopiata& copiata);

// "Memorizza": the current measurement put in the current class and item,
// posted, and its row, item and class rewritten. The list stays on it.
EsitoTotali memorizzaMisura(const TabelleMisure& t);

// "Annulla": the pending change dropped; the measurement chiave deleted when it
// was only appended (nuova), which leaves the totals as they are.
void annullaMisura(db::Dataset& misure, std::int64_t chiave, bool nuova);

// The measurement chiave taken out of the totals of its row, item and class,
// deleted first when cancella. Nothing happens (no value) when the list has no
// such measurement or it is numbered 0 or less. The caller holds the transaction.
std::optional<EsitoTotali> TogliTotali(const TabelleMisure& t, std::int64_t chiave, bool cancella);

// "Cancella": TogliTotali with the deletion, then every measurement of the list
// numbered above the deleted one (and above 1) lowered by one. The list ends on
// the first one renumbered, else where the deletion left it.
struct MisuraCancellata {
    bool tolta = false;
    EsitoTotali esito;
};
MisuraCancellata cancellaMisura(const TabelleMisure& t, std::int64_t chiave);

// "Correggi misura": the item's row for the class (the one shown, else the one
// of the item in the current class), the item and the class from the measurements.
EsitoTotali correggiMisura(const TabelleMisure& t);

// The datasets of a move to another class.
struct TabelleSpostamento {
    db::Connection* connessione = nullptr; // the project database
    db::Dataset* misure = nullptr;         // the list, showing the measurement
    db::Dataset* righe = nullptr;          // every item row of the project, opened here
    db::Dataset* classi = nullptr;         // the classes
    db::Dataset* articoli = nullptr;       // items, on the item measured
};
// "Sposta misura": the measurement chiave (0: none) moved from class da to class
// a, whose description is descrizione: the measurement keeps its number, the
// item's row in a is made from the item when missing, the row in da goes when
// left without measurements; then the rows, the item and both classes are
// rewritten. Without a measurement only the two classes are.
EsitoTotali spostaMisura(const TabelleSpostamento& t, std::int64_t chiave, const QString& da, const QString& a,
                         const QString& descrizione);
