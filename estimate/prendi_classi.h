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

// The text that refuses the active project as its own reference.
extern const QString kRiferimentoAttivo;
// percorso is the file of the active project (DataProgetto's connection).
bool ProgettoAttivoComeRiferimento(const QString& percorso);

// Opens a reference project on DataLotti (Lotti, Totarti, Articoli, Misure). A
// path that leads to no file, or to the active project, is refused with a
// DatabaseError before connecting.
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
// code; an active row with that ripcod (in any class) is overwritten. The
// measurements taken under a row that has some already are numbered on after
// them. Every row taken then holds the sum of its measurements (its own and
// those taken) and its amount at its price to the cent (ImportoRiga); its items
// the sums of their rows, the target class the sum of its rows and its VAT on
// the sum (estimate/totali.h). The project totals are left to the
// recomputation. The active project is refused as the reference (a
// DatabaseError). Throws on error, everything rolled back.
void PrendiClasse(const QString& riferimento, const QString& destinazione, const QString& descrizione,
                  const RegistroPrendiClassi& registro = {});
