#include "contract/conto_finale.h"

#include "common/campi.h"
#include "common/rounding.h"
#include "contract/calcoli_appalto.h"
#include "platform/db/table.h"

ContoFinale calcolaContoFinale(const DatiContoFinale& d)
{
    ContoFinale c;
    c.NUOVA_SCA = d.SCADENZA.addDays(qint64(d.SOSPENSION) + d.PROROGA);
    c.GG_IN_PIU = giorniInPiu(QDateTime(c.NUOVA_SCA, QTime(0, 0)), QDateTime(d.FINITO_LAV, QTime(0, 0))).value_or(0);
    c.NETTO_PER2 = ArrotondaCentesimoPari((d.VAR_ASTA / 100 + 1) * d.NETTO_PER1);
    // Every figure printed to the cent, and each total the sum of the figures above it.
    auto importo = ArrotondaImporto;
    if (c.GG_IN_PIU > 0) {
        c.IMP_GG_RIT = importo(d.IVA_IMPOL1 * c.GG_IN_PIU);
        c.IMP_GG_ANT = 0;
    } else if (c.GG_IN_PIU < 0) {
        c.IMP_GG_ANT = importo(d.IVA_IMPOL2 * c.GG_IN_PIU * -1);
        c.IMP_GG_RIT = 0;
    }
    c.TOTALE = importo(importo(d.NETTO_IMPO) + importo(d.IMP_AGGIU1) + c.NETTO_PER2 + c.IMP_GG_ANT);
    c.IMP_SOMMA5 = importo(importo(d.IMP_AGGIU1) + c.NETTO_PER2 + c.IMP_GG_ANT);
    c.TOT_DEDUZ = importo(importo(d.TOT_PAGATO) + c.IMP_GG_RIT + importo(d.IMP_AGGIU4));
    c.TOT_PROG = importo(c.TOTALE - c.TOT_DEDUZ);
    c.IVA_T_IMPO = ArrotondaCentesimo(d.IVA1 / 100.0 * c.TOT_PROG);
    c.CRED_IMPRE = importo(c.TOT_PROG + c.IVA_T_IMPO);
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

QDate data(const db::Table& t, const char* c)
{
    const db::Field& f = t.fieldByName(QString::fromLatin1(c));
    if (f.isNull())
        return {};
    const QDateTime dt = f.asDateTime();
    return dataVuota(dt) ? QDate() : dt.date();
}

} // namespace

DatiContoFinale datiContoFinale(const db::Table& t)
{
    DatiContoFinale d;
    d.SCADENZA = data(t, "SCADENZA");
    d.SOSPENSION = intero(t, "SOSPENSION");
    d.PROROGA = intero(t, "PROROGA");
    d.FINITO_LAV = data(t, "FINITO_LAV");
    d.VAR_ASTA = reale(t, "VAR_ASTA");
    d.NETTO_PER1 = reale(t, "NETTO_PER1");
    d.NETTO_IMPO = reale(t, "NETTO_IMPO");
    d.IMP_AGGIU1 = reale(t, "IMP_AGGIU1");
    d.IVA_IMPOL1 = reale(t, "IVA_IMPOL1");
    d.IVA_IMPOL2 = reale(t, "IVA_IMPOL2");
    d.TOT_PAGATO = reale(t, "TOT_PAGATO");
    d.IMP_AGGIU4 = reale(t, "IMP_AGGIU4");
    d.IVA1 = intero(t, "IVA1");
    d.TOTAIVA = reale(t, "TOTAIVA");
    return d;
}

void scriviContoFinale(db::Table& t, const ContoFinale& c)
{
    auto r = [&](const char* n, double v) { t.fieldByName(QString::fromLatin1(n)).setAsFloat(v); };
    t.edit();
    t.fieldByName(QStringLiteral("NUOVA_SCA")).setAsDate(c.NUOVA_SCA);
    t.fieldByName(QStringLiteral("GG_IN_PIU")).setAsInteger(c.GG_IN_PIU);
    r("NETTO_PER2", c.NETTO_PER2);
    r("IMP_GG_RIT", c.IMP_GG_RIT);
    r("IMP_GG_ANT", c.IMP_GG_ANT);
    r("TOTALE", c.TOTALE);
    r("IMP_SOMMA5", c.IMP_SOMMA5);
    r("TOT_DEDUZ", c.TOT_DEDUZ);
    r("TOT_PROG", c.TOT_PROG);
    r("IVA_T_IMPO", c.IVA_T_IMPO);
    r("CRED_IMPRE", c.CRED_IMPRE);
    r("IVA_N_IMPO", c.IVA_N_IMPO);
    t.post();
}
