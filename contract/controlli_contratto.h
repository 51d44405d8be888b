#pragma once
// The input of the contract pages that would make every figure after it
// nonsense: refused with a warning that names the box and what it takes, then
// qx::Abort, so that nothing is written and what was typed stays to be corrected.

class QDate;
class QString;

namespace db {
class Dataset;
}

// The contract row about to be posted, for what changed since its editing began
// (a value stored earlier stays readable): "Importo Appalto" (NETTO_IMPO) below 0,
// "Variazione%" (VAR_ASTA) below -100, "Sospensioni gg." (SOSPENSION) or "Proroga
// gg." (PROROGA) below 0, a "Scadenza" before the "Consegna".
void controllaValoriContratto(const db::Dataset& contratto);

// A phase or an act about to be posted: a "Data Ultimazione" (dataultim) before
// its "Data Inizio Lavori" (datainizio).
void controllaDateFase(const db::Dataset& fase);

// "% Es" of an item row of a statement: from 0 to 100.
bool percentualeEseguitaValida(double p);
extern const char* const kAvvisoPercentualeEseguita;

// The warning of a date that may not come before another: "La data di "<box>"
// (dd/mm/yyyy) non può precedere <what> (dd/mm/yyyy)".
QString avvisoDataPrecedente(const QString& casella, const QDate& data, const QString& riferimento, const QDate& prima);
