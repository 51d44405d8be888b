#pragma once
// The cost summary of a project and its technical expenses, on the single row
// of the project table (a dataset showing it). No widget is involved.
//
//   TOTALE2    := S + SPESE_TEC + CNAP_IMP + IVA_T_IMPO + LIB_IMP + IVA_IMPOL1
//                 + IMP_AGGIU1 ... IMP_AGGIU4 + IVA_IMPOL2 ... IVA_IMPOL5 + IMP_SOMMA1 ... IMP_SOMMA5,
//                 added one by one in this order;
//   IMPREVISTI := TOT_PROG - TOTALE2;   SOMMEA_DIS := TOT_PROG - TOT_COMP.
//
// S is TOT_COMP + TOTAIVA for "Ricalcola Tutto", TOTALE1 for CalcolaQuadroEconomico.

#include <QString>

#include <optional>

namespace db {
class Dataset;
}

// The sum TOTALE2 from a starting amount, read from the row.
double totaleQuadro(const db::Dataset& progetto, double inizio);
// TOTALE2, IMPREVISTI and SOMMEA_DIS of the row, which must be in edit.
void applicaQuadro(db::Dataset& progetto, double inizio);
// The cost summary from TOTALE1, posted. An error is shown in the simple message
// box ("Errore nel database :" ...) and gives false; the row may stay in edit.
bool CalcolaQuadroEconomico(db::Dataset& progetto);

// VAT of the technical expenses: the percentage of their base (expenses plus
// contribution) rounded up to the cent; the tax itself is not rounded.
double ivaSpeseTecniche(int aliquota, double spese, double contributo);

// What "Ricalcola Spese tecniche" found missing, if anything.
enum class EsitoSpeseTecniche { Calcolate, MancaIva, MancaCnpa, MancaImporto };
// The technical expenses of the row, which must be in edit (nothing is posted):
// the amount from the percentage when one is given, then contribution and VAT.
EsitoSpeseTecniche calcolaSpeseTecniche(db::Dataset& progetto);

// The whole number a box's text reads as (blanks around, optional sign, digits).
std::optional<int> leggiIntero(const QString& testo);
