/*
 * Computes the final account in a pure function, from figures read off the stored contract row,
 * and writes the results back in one transaction. The column list and the writes both come from
 * valori, so colonneContoFinale names exactly the columns that scriviContoFinale writes, in the
 * same order. dataMancanteContoFinale names the first missing date the computation needs.
 */
#include "contract/conto_finale.h"

#include "common/campi.h"
#include "common/rounding.h"
#include "contract/calcoli_appalto.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <utility>
#include <vector>

ContoFinale calcolaContoFinale(const DatiContoFinale& d)
{
    ContoFinale c;
    // Example: SCADENZA 1 Mar with SOSPENSION 10 and PROROGA 5 gives NUOVA_SCA 16 Mar.
    c.NUOVA_SCA = d.SCADENZA.addDays(qint64(d.SOSPENSION) + d.PROROGA);
    // Both dates are set to midnight, so only whole days count; when either date is invalid, the
    // result is empty and becomes 0.
    c.GG_IN_PIU = giorniInPiu(QDateTime(c.NUOVA_SCA, QTime(0, 0)), QDateTime(d.FINITO_LAV, QTime(0, 0))).value_or(0);
    // Example: VAR_ASTA -10 and NETTO_PER1 5000 give NETTO_PER2 4500.
    c.NETTO_PER2 = ArrotondaCentesimoPari((d.VAR_ASTA / 100 + 1) * d.NETTO_PER1);
    // Every figure printed to the cent, and each total the sum of the figures above it.
    auto importo = ArrotondaImporto;
    if (c.GG_IN_PIU > 0) {
        // Example: 3 days late with IVA_IMPOL1 100 gives IMP_GG_RIT 300.
        c.IMP_GG_RIT = importo(d.IVA_IMPOL1 * c.GG_IN_PIU);
        c.IMP_GG_ANT = 0;
    } else if (c.GG_IN_PIU < 0) {
        // Example: 4 days early (GG_IN_PIU -4) with IVA_IMPOL2 50 gives IMP_GG_ANT 200.
        c.IMP_GG_ANT = importo(d.IVA_IMPOL2 * c.GG_IN_PIU * -1);
        c.IMP_GG_RIT = 0;
    }
    // Each part is rounded first, so TOTALE is exactly the sum of the printed parts.
    c.TOTALE = importo(importo(d.NETTO_IMPO) + importo(d.IMP_AGGIU1) + c.NETTO_PER2 + c.IMP_GG_ANT);
    c.IMP_SOMMA5 = importo(importo(d.IMP_AGGIU1) + c.NETTO_PER2 + c.IMP_GG_ANT);
    c.TOT_DEDUZ = importo(importo(d.TOT_PAGATO) + c.IMP_GG_RIT + importo(d.IMP_AGGIU4));
    c.TOT_PROG = importo(c.TOTALE - c.TOT_DEDUZ);
    c.IVA_T_IMPO = ArrotondaCentesimo(d.IVA1 / 100.0 * c.TOT_PROG);
    c.CRED_IMPRE = importo(c.TOT_PROG + c.IVA_T_IMPO);
    // IVA_N_IMPO is not rounded here.
    c.IVA_N_IMPO = d.TOTAIVA + c.IVA_T_IMPO;
    return c;
}

QString dataMancanteContoFinale(const DatiContoFinale& d)
{
    if (!d.SCADENZA.isValid())
        return QStringLiteral("Scadenza");
    if (!d.FINITO_LAV.isValid())
        return QStringLiteral("Fine Lavori");
    return {};
}

namespace {

// The column as stored (an empty date reads as invalid).
QDate data(const db::Table& t, const char* c)
{
    // oldValue reads the stored date, ignoring any pending edit on the row.
    const db::Value v = campo(t, c).oldValue();
    if (v.isNull())
        return {};
    const QDateTime dt = v.toDateTime();
    return dataVuota(dt) ? QDate() : dt.date();
}

// The results by column, in the order they are written.
std::vector<std::pair<const char*, db::Value>> valori(const ContoFinale& c)
{
    // This order sets both the write order and the order of colonneContoFinale.
    return {{"NUOVA_SCA", db::Value::fromDate(c.NUOVA_SCA)},
            {"GG_IN_PIU", db::Value(c.GG_IN_PIU)},
            {"NETTO_PER2", db::Value(c.NETTO_PER2)},
            {"IMP_GG_RIT", db::Value(c.IMP_GG_RIT)},
            {"IMP_GG_ANT", db::Value(c.IMP_GG_ANT)},
            {"TOTALE", db::Value(c.TOTALE)},
            {"IMP_SOMMA5", db::Value(c.IMP_SOMMA5)},
            {"TOT_DEDUZ", db::Value(c.TOT_DEDUZ)},
            {"TOT_PROG", db::Value(c.TOT_PROG)},
            {"IVA_T_IMPO", db::Value(c.IVA_T_IMPO)},
            {"CRED_IMPRE", db::Value(c.CRED_IMPRE)},
            {"IVA_N_IMPO", db::Value(c.IVA_N_IMPO)}};
}

} // namespace

DatiContoFinale datiContoFinale(const db::Table& t)
{
    DatiContoFinale d;
    d.SCADENZA = data(t, "SCADENZA");
    d.SOSPENSION = interoMemorizzato(t, "SOSPENSION");
    d.PROROGA = interoMemorizzato(t, "PROROGA");
    d.FINITO_LAV = data(t, "FINITO_LAV");
    d.VAR_ASTA = realeMemorizzato(t, "VAR_ASTA");
    d.NETTO_PER1 = realeMemorizzato(t, "NETTO_PER1");
    d.NETTO_IMPO = realeMemorizzato(t, "NETTO_IMPO");
    d.IMP_AGGIU1 = realeMemorizzato(t, "IMP_AGGIU1");
    d.IVA_IMPOL1 = realeMemorizzato(t, "IVA_IMPOL1");
    d.IVA_IMPOL2 = realeMemorizzato(t, "IVA_IMPOL2");
    d.TOT_PAGATO = realeMemorizzato(t, "TOT_PAGATO");
    d.IMP_AGGIU4 = realeMemorizzato(t, "IMP_AGGIU4");
    d.IVA1 = interoMemorizzato(t, "IVA1");
    d.TOTAIVA = realeMemorizzato(t, "TOTAIVA");
    return d;
}

QStringList colonneContoFinale()
{
    QStringList out;
    // The default account is used here only for its column names.
    for (const auto& [colonna, valore] : valori(ContoFinale()))
        out << QLatin1String(colonna);
    return out;
}

void scriviContoFinale(db::Table& t, const ContoFinale& c)
{
    // The whole account or nothing of it.
    db::Transaction transazione(*t.connection(), {&t});
    for (const auto& [colonna, valore] : valori(c))
        memorizza(t, colonna, valore);
    transazione.commit();
}
