#pragma once
// The contract's own figures, apart from the pages: the tender variation in its
// three forms, the day counts of the contract dates, the phase descriptions of
// the works schedule and the numbering of new phases and acts.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

// ---- tender variation
// The columns a computation sets; one left empty is not written. With TOT_COMP 0
// the terms that would divide by it stay empty, and no term is ever infinite.
struct VariazioneAsta {
    std::optional<double> VAR_ASTA;   // percent, negative for a reduction
    std::optional<double> IMP_VARIA;  // amount of the variation
    std::optional<double> NETTO_IMPO; // contract amount after the variation
};

// "Variazione%" left: amount and contract amount from the percentage.
VariazioneAsta variazioneDaPercentuale(double totComp, double varAsta);
// "Importo Variaz." left: percentage and contract amount from the amount.
VariazioneAsta variazioneDaImporto(double totComp, double impVaria);
// "Importo Appalto" left: amount and percentage from the contract amount.
VariazioneAsta variazioneDaImportoAppalto(double totComp, double nettoImpo);

// ---- day counts
// A date is empty when it is invalid or the zero date 30/12/1899.
bool dataVuota(const QDateTime& d);
// TEMPO_UTIL: the whole days between hand-over and completion date (the absolute
// difference, truncated); empty when either date is.
std::optional<int> giorniUtili(const QDateTime& consegna, const QDateTime& scadenza);
// GG_IN_PIU: the whole days from the new completion date to the end of the works,
// negative when they ended early; empty when either date is.
std::optional<int> giorniInPiu(const QDateTime& nuovaScadenza, const QDateTime& fineLavori);

// ---- phase descriptions: item codes joined by " + ", free text allowed
// Takes a code out of a description: the description is split on " + ", the
// pieces equal to the code once trimmed are dropped (A1 never takes A10 away),
// and the rest is joined again, free text and a trailing " + " kept. A
// description without the code comes back unchanged.
QString togliCodice(const QString& descrizione, const QString& codice);
// The codes appended to a phase's description: joined by " + ", and after " + "
// unless the description is empty or already ends with its "+".
QString aggiungiCodici(const QString& descrizione, const QStringList& codici);

// ---- numbering, always from the stored schedule
// The highest numcrono of cronoprg plus one (1 for an empty schedule).
int prossimoNumeroFase(db::Connection& conn);
// The highest attoagnum of cronoprg plus one (1 when there is no act).
int prossimoNumeroAtto(db::Connection& conn);

// The additional acts as stored: the sum of their amounts (NETTO_PER1) and how many
// rows they are (NUMPERI).
struct TotaleAtti {
    double importo = 0;
    int numero = 0;
};
TotaleAtti totaleAtti(db::Connection& conn);
