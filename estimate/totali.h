#pragma once
// The stored totals of the bill of quantities, rebuilt from the measurements
// below them. One rule everywhere they are set (measurements window, moving a
// measurement, recomputation of the project, price variations, the items copied
// from the price list, classes taken from another project, reorganisation):
//
//   item row (TOTARTICOLI):  quan_tot_i := sum of prodotto of its measurements (same ripcod),
//                            never rounded;
//                            tot_arti_i := ImportoRiga(quan_tot_i, its prezzo_app): the
//                            product to the cent, a half away from zero;
//   item (articoli):         quan_tot_i, tot_arti_i := sums over all its TOTARTICOLI rows, so
//                            its amount is a sum of rounded amounts;
//   class (lotti):           importo := sum of tot_arti_i of its rows with an item code,
//                            impoiva := ArrotondaCentesimo(rate / 100 x importo), the rate being
//                            the class's iva in a divided project, progetto.IVA1 otherwise,
//                            always from the whole amount (never a sum of VATs per measurement);
//   project (progetto):      TOT_COMP := sum of importo of every class; TOTAIVA := in a divided
//                            project the sum of the classes' impoiva, otherwise
//                            ArrotondaCentesimo(IVA1 / 100 x TOT_COMP), rounded once on the
//                            total (it may differ by a cent from the classes' sum);
//                            TOTALE1 := TOT_COMP + TOTAIVA.
//
// So a bill prints amounts that add up: every carried sum, class total and
// grand total is a sum of the row amounts it prints.
//
// Sums are read from the database through the connection; every row is written
// through the dataset given for it (locate, edit, post), so what the datasets
// hold stays what is stored. No widget is involved.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Dataset;
} // namespace db

// The datasets through which the rows are written. Each must show the rows it
// is asked to write (its filter and link permitting).
struct TabelleTotali {
    db::Connection* connessione = nullptr; // the project database, for the sums
    db::Dataset* articoli = nullptr;       // articoli
    db::Dataset* totarti = nullptr;        // TOTARTICOLI
    db::Dataset* lotti = nullptr;          // lotti
};

// The rows a change of measurements touched, written in this order.
struct TotaliToccati {
    QStringList righe;   // ripcod of the item rows
    QStringList articoli; // item codes
    QStringList classi;  // class codes (lotti.num)
};

// What was not found among the rows the datasets show.
struct EsitoTotali {
    QStringList righeMancanti;
    QStringList articoliMancanti;
    QStringList classiMancanti;
    bool completo() const { return righeMancanti.isEmpty() && articoliMancanti.isEmpty() && classiMancanti.isEmpty(); }
};

// The VAT rule of the project: divided (DIV_RIPART exactly "S") or not, and IVA1.
struct RegolaIva {
    bool divisa = false;
    int iva1 = 0;
};
RegolaIva leggiRegolaIva(db::Connection& connessione);
// The rate of the current class row of lotti: its own iva in a divided project, IVA1 otherwise.
int aliquotaClasse(const RegolaIva& regola, const db::Dataset& lotti);

// The VAT amount of a base at a whole percentage, rounded up to the cent.
double ivaDi(int aliquota, double base);

// Sums read from the database.
double sommaMisure(db::Connection& connessione, const QString& ripcod);
int contaMisure(db::Connection& connessione, const QString& ripcod);
// Measurements of an item in every class.
int contaMisureArticolo(db::Connection& connessione, const QString& codice);
struct Somme {
    double quantita = 0.0;
    double importo = 0.0;
};
Somme sommeArticolo(db::Connection& connessione, const QString& codice);
double importoClasse(db::Connection& connessione, const QString& classe);

// The project's totals from its classes as stored, each class code once (its
// first row), by the rule above.
struct TotaliComputo {
    double totale = 0.0; // TOT_COMP
    double iva = 0.0;    // TOTAIVA
};
TotaliComputo totaliComputo(db::Connection& connessione, const RegolaIva& regola);
// TOT_COMP, TOTAIVA and TOTALE1 of the project row (the first; an empty table gets one), posted.
void scriviTotaliComputo(db::Dataset& progetto, const TotaliComputo& totali);

// An undivided project's rate IVA1 applied: every class's impoiva from its
// importo, then TOTAIVA and TOTALE1 of the project row from its TOT_COMP. The
// rows that change are posted (the project row also when it was left in edit);
// the classes' current row stays. The caller holds the transaction.
void applicaIvaProgetto(db::Dataset& progetto, db::Dataset& lotti);

// Rewrites the touched rows by the rule above. The datasets are left on the rows
// written last; a row not found is reported, the others are still written.
EsitoTotali AggiornaTotali(const TabelleTotali& tabelle, const TotaliToccati& toccati);
