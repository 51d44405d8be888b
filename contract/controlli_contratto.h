#pragma once
// The input of the contract pages that would make every figure after it
// nonsense: refused with a warning that names the box and what it takes, then
// qx::Abort, so that nothing is written and what was typed stays to be corrected.

#include <QStringList>

class QDate;

namespace db {
class Dataset;
class Field;
} // namespace db

// The contract row about to be posted, for what changed since its editing began
// (a value stored earlier stays readable): "Importo Appalto" (NETTO_IMPO) below 0,
// "Variazione%" (VAR_ASTA) below -100, "Sospensioni gg." (SOSPENSION) or "Proroga
// gg." (PROROGA) below 0, a "Scadenza" before the "Consegna"; the percentages
// "Ritenuta Cauzionale %" (CAUZIONE), "Ritenuta per Anticipazioni %" (NUM_AGGIO),
// "IVA %" (IVA1) and "Ritenuta Infortuni %" (LIB_IMP) outside 0 to 100; "Anticipo"
// (ANTICIPO), the penalty and premium per day (IVA_IMPOL1, IVA_IMPOL2) and the other
// deductions of the final account (IMP_AGGIU4) below 0. With colonne, only the
// changes of those columns count: a page storing its own columns of the row is not
// refused over what another page has typed there.
void controllaValoriContratto(const db::Dataset& contratto, const QStringList& colonne = {});

// Changed since the editing of the row began, and among colonne, the columns being
// stored (all when empty): another page's change pending on the row is its own post's.
bool cambiatoTra(const db::Field& f, const QStringList& colonne);

// A phase or an act about to be posted: a "Data Ultimazione" (dataultim) before
// its "Data Inizio Lavori" (datainizio).
void controllaDateFase(const db::Dataset& fase);

// A percentage of the contract: from 0 to 100.
bool percentualeValida(double p);
// Its warning: "Il valore di "<box>" deve essere compreso tra 0 e 100".
QString avvisoPercentuale(const QString& casella);

// "% Es" of an item row of a statement: from 0 to 100.
bool percentualeEseguitaValida(double p);
extern const char* const kAvvisoPercentualeEseguita;

// The warning of a date that may not come before another: "La data di "<box>"
// (dd/mm/yyyy) non può precedere <what> (dd/mm/yyyy)".
QString avvisoDataPrecedente(const QString& casella, const QDate& data, const QString& riferimento, const QDate& prima);
