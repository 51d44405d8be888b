#pragma once
// Price variations of a project as computations over datasets: the amounts pass,
// the percentage change, the match of a project item against a new price list and
// the replacement of an item by a row of that list. No widget is involved; the
// callers show the messages and the progress.

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Connection;
class Dataset;
} // namespace db

// Position 0..100 of the progress bar after done of total rows (0 when total is 0).
int posizioneAvanzamento(int fatti, int totale);
using AvanzamentoVariazione = std::function<void(int posizione)>;

// The new price of a percentage change, rounded by ArrotondaPrezzoPercentuale.
double prezzoVariato(double prezzo, int percentuale);

// Amounts pass over the items (articoli, in their order): tot_arti_i :=
// ImportoRiga(quan_tot_i, prezzo_app) for every row, whatever the sign of the
// quantity. RicalcolaTotaliProgetto then gives an item with rows in the classes
// the sum of their own rounded amounts.
void ricalcolaImporti(db::Dataset& articoli, const AvanzamentoVariazione& avanzamento = {});
// Every price changed by the percentage, and its amount with it.
void variaPercentuale(db::Dataset& articoli, int percentuale, const AvanzamentoVariazione& avanzamento = {});

// The percentage typed in a box: a whole number, optionally signed, above -100.
// Throws qx::Error with an Italian message when it is not one. The empty box is
// the caller's case.
int leggiPercentuale(const QString& testo);

// Showing the window: the new list (elenco) moves to the row with the item's code,
// and, when its full description differs, to the first row whose description
// starts with the first 40 characters of the item's. False when the code is missing.
bool allineaListino(db::Dataset& elenco, const QString& codice, const QString& descrizione);

// "Cerca per sostituire" for the current item (articoli), after its move to the next row.
struct EsitoRicerca {
    enum Tipo { CodiceAssente, PrezzoUguale, PrezzoAggiornato, Diverso, DiversoSenzaSimile } tipo = CodiceAssente;
    QString codice;   // the item's code
    QString simile;   // Diverso: the code of the most similar row of the list
    QString messaggio() const; // Diverso: the text shown to the user
};
// totarti: TOTARTICOLI in table order, receiving the new price, and its amount at
// that price, on its first row with the item's code.
EsitoRicerca cercaPerSostituire(db::Dataset& articoli, db::Dataset& elenco, db::Dataset& totarti);

// "Sostituisci selezione": why it refuses, if it does.
enum class RifiutoSostituzione { Nessuno, NessunArticolo, NessunaRigaListino, CodiceVuoto, CodiceUsato };
QString messaggioRifiuto(RifiutoSostituzione r, const QString& codice = {});
// connessione: the project file, to look for the new code among the other items.
RifiutoSostituzione verificaSostituzione(db::Connection& connessione, const db::Dataset& articoli,
                                         const db::Dataset& elenco);
// The current item takes price, full and short description and code of the current
// list row; its item rows (totarti) and measurements (misure), both on the project
// file in table order, follow with ripcod := riparto + new code, the item rows
// with their amounts at the new price. Rows without an
// item code are never touched. Checked first; in one transaction on connessione.
RifiutoSostituzione sostituisciArticolo(db::Connection& connessione, db::Dataset& articoli, const db::Dataset& elenco,
                                        db::Dataset& totarti, db::Dataset& misure);
