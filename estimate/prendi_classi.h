#pragma once
// One class of a reference project taken into the active project: its item
// rows, the items the active project lacks, its measurements and, when the
// target class is missing, the class itself, optionally under another code.
//
// The reference project is read through DataLotti (ZProge on its file, tables in
// table order without filter or link); the active project is written through
// DataProgetto's tables, unlinked and unfiltered for the length of the copy and
// given back their rest state on every path. The copy runs in one transaction on
// the active project: an error leaves it as it was. No widget is involved.

#include <QString>

#include <functional>

// Opens a reference project on DataLotti (Lotti, Totarti, Articoli, Misure). A
// path that leads to no file is refused with a DatabaseError before connecting.
void ApriProgettoRiferimento(const QString& percorso);
// DataLotti shows the project at percorso, with its tables open.
bool ProgettoRiferimentoAperto(const QString& percorso);

// The target class in the active project (DataProgetto.Lotti) and the
// description its rows take: the target's own when present, else the reference
// class's (DataLotti.Lotti, code riferimento).
struct ClasseDestinazione {
    bool presente = false;
    QString descrizione;
};
ClasseDestinazione cercaClasseDestinazione(const QString& riferimento, const QString& destinazione);

// A log line: a table name or a column just copied. scorrevole: the log may let
// pending events run (the first two phases).
using RegistroPrendiClassi = std::function<void(const QString& voce, bool scorrevole)>;

// Takes class riferimento of the reference project into the active project
// under the code destinazione; descrizione is the rows' class description. The
// imported rows take riparto destinazione and ripcod destinazione trimmed + item
// code; an active row with that ripcod (in any class) is overwritten. The rows
// keep the quantities taken and get their amounts at their prices to the cent
// (ImportoRiga); the target class then sums its rows and takes its VAT on the
// sum. Items and project totals are left as the copy makes them. Throws on
// error, everything rolled back.
void PrendiClasse(const QString& riferimento, const QString& destinazione, const QString& descrizione,
                  const RegistroPrendiClassi& registro = {});
