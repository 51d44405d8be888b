/*
 * Computes contract figures without touching any page. Each of the three variation functions takes
 * one of VAR_ASTA, IMP_VARIA or NETTO_IMPO as its input and derives the other two; a term stays
 * empty when it would divide by zero or come out non-finite. The day counts treat an invalid date
 * or the zero date as empty. The description helpers edit lists of codes joined by " + ". Phase
 * numbers, act numbers and act totals are read from cronoprg with queries.
 */
#include "contract/calcoli_appalto.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/value.h"

#include <cmath>

namespace {

// NaN and infinities become empty, so the caller writes nothing instead.
std::optional<double> finito(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// Days from a to b as a real number, on the wall-clock values (no time zone).
double giorniDa(const QDateTime& a, const QDateTime& b)
{
    // Example: from 1 Jan 18:00 to 3 Jan 06:00 is 2 days less 0.5, so 1.5.
    const double giorni = double(a.date().daysTo(b.date()));
    const double ms = double(b.time().msecsSinceStartOfDay()) - double(a.time().msecsSinceStartOfDay());
    return giorni + ms / 86400000.0;
}

int massimo(db::Connection& conn, const char* sql)
{
    return int(db::queryValue(conn, QString::fromLatin1(sql)).toInt()); // NULL (no rows) reads as 0
}

const QString kSeparatoreCodici = QStringLiteral(" + ");

} // namespace

VariazioneAsta variazioneDaPercentuale(double totComp, double varAsta)
{
    VariazioneAsta v;
    // Example: totComp 100000 and varAsta -12.5 give IMP_VARIA -12500 and NETTO_IMPO 87500;
    // VAR_ASTA, being the input, stays empty.
    v.IMP_VARIA = finito(varAsta / 100 * totComp);
    if (v.IMP_VARIA)
        v.NETTO_IMPO = finito(*v.IMP_VARIA + totComp);
    return v;
}

VariazioneAsta variazioneDaImporto(double totComp, double impVaria)
{
    VariazioneAsta v;
    // With totComp 0 the percentage stays empty, but NETTO_IMPO is still set.
    if (totComp != 0)
        v.VAR_ASTA = finito(impVaria / totComp * 100);
    v.NETTO_IMPO = finito(impVaria + totComp);
    return v;
}

VariazioneAsta variazioneDaImportoAppalto(double totComp, double nettoImpo)
{
    VariazioneAsta v;
    // Example: nettoImpo 87500 against totComp 100000 gives IMP_VARIA -12500 and VAR_ASTA -12.5.
    v.IMP_VARIA = finito(nettoImpo - totComp);
    if (v.IMP_VARIA && totComp != 0)
        v.VAR_ASTA = finito(*v.IMP_VARIA / totComp * 100);
    return v;
}

bool dataVuota(const QDateTime& d)
{
    // The zero date counts as empty only when both its date and its time match.
    return !d.isValid() || (d.date() == db::zeroDateTime().date() && d.time() == db::zeroDateTime().time());
}

std::optional<int> giorniUtili(const QDateTime& consegna, const QDateTime& scadenza)
{
    if (dataVuota(consegna) || dataVuota(scadenza))
        return std::nullopt;
    // fabs makes the order of the two dates irrelevant, and truncation drops part days: 1.5
    // becomes 1.
    return int(std::trunc(std::fabs(giorniDa(consegna, scadenza))));
}

std::optional<int> giorniInPiu(const QDateTime& nuovaScadenza, const QDateTime& fineLavori)
{
    if (dataVuota(nuovaScadenza) || dataVuota(fineLavori))
        return std::nullopt;
    const int giorni = int(std::trunc(std::fabs(giorniDa(nuovaScadenza, fineLavori))));
    // Example: new completion date 10 Mar and works ended 15 Mar gives 5; swap the two dates and
    // it gives -5.
    return nuovaScadenza > fineLavori ? -giorni : giorni;
}

QString togliCodice(const QString& descrizione, const QString& codice)
{
    const QString cercato = codice.trimmed();
    if (cercato.isEmpty())
        return descrizione;
    QStringList resto = descrizione.split(kSeparatoreCodici);
    const qsizetype prima = resto.size();
    resto.removeIf([&](const QString& p) { return p.trimmed() == cercato; });
    // When nothing was removed, the original string is returned as it was, spacing included.
    if (resto.size() == prima)
        return descrizione;
    return resto.join(kSeparatoreCodici);
}

QString aggiungiCodici(const QString& descrizione, const QStringList& codici)
{
    if (codici.isEmpty())
        return descrizione;
    const QString nuovi = codici.join(kSeparatoreCodici);
    const QString scritta = descrizione.trimmed();
    if (scritta.isEmpty())
        return nuovi;
    // A list written with a "+" after every code already has its separator.
    if (scritta.endsWith(QLatin1Char('+')))
        return descrizione + (descrizione.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + nuovi;
    // Example: "A1" with codes B2 and C3 gives "A1 + B2 + C3".
    return descrizione + kSeparatoreCodici + nuovi;
}

int prossimoNumeroFase(db::Connection& conn)
{
    return massimo(conn, "SELECT MAX(numcrono) FROM cronoprg") + 1;
}

int prossimoNumeroAtto(db::Connection& conn)
{
    return massimo(conn, "SELECT MAX(attoagnum) FROM cronoprg") + 1;
}

TotaleAtti totaleAtti(db::Connection& conn)
{
    TotaleAtti t;
    // COALESCE gives 0 instead of NULL when there are no acts; the rows with a non-null attoagnum
    // are the acts.
    db::queryRows(conn,
                  QStringLiteral("SELECT COALESCE(SUM(importoaa), 0), COUNT(*) FROM cronoprg WHERE attoagnum IS NOT NULL"),
                  {}, [&](const db::ResultRow& r) {
                      t.importo = r.real(0);
                      t.numero = int(r.integer(1));
                  });
    return t;
}
