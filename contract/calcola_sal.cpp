#include "contract/calcola_sal.h"

#include "common/rounding.h"
#include "data/data_modules.h"
#include "platform/db/table.h"

EsitoCalcoloSal calcolaSalDaCrono(db::Table& phases, db::Table& items, db::Table& contract,
                                  const std::function<void(int)>& avanzamento)
{
    if (!contract.active() || contract.isEmpty())
        return EsitoCalcoloSal::NessunContratto;
    if (contract.fieldByName(QStringLiteral("NETTO_IMPO")).asFloat() == 0)
        return EsitoCalcoloSal::ImportoAppaltoNullo;

    double totale = 0;
    int fatte = 0;
    phases.first();
    while (!phases.eof()) {
        double s = 0;
        items.first();
        while (!items.eof()) {
            s += items.fieldByName(QStringLiteral("tot_arti_f")).asFloat();
            items.next();
        }
        const double importo = phases.fieldByName(QStringLiteral("importo")).asFloat();
        phases.edit();
        phases.fieldByName(QStringLiteral("peres")).setAsFloat(ArrotondaCentesimoPari(s / importo * 100));
        phases.fieldByName(QStringLiteral("impoese")).setAsFloat(s);
        totale += s;
        phases.next(); // posts the phase
        if (avanzamento)
            avanzamento(++fatte);
    }

    auto valore = [&](const char* c) { return contract.fieldByName(QString::fromLatin1(c)).asFloat(); };
    auto scrivi = [&](const char* c, double v) { contract.fieldByName(QString::fromLatin1(c)).setAsFloat(v); };
    contract.edit();
    const double x = valore("VAR_ASTA") / 100 * totale + totale;
    const double y = x / valore("NETTO_IMPO") * valore("IMP_AGGIU1");
    scrivi("IMP_AGGIU3", y);
    scrivi("TOT_SAL", totale);
    scrivi("TOT_NUOVO", y + x);
    scrivi("RIBASSO", x);
    scrivi("IMP_CAUZIO", valore("CAUZIONE") / 100 * x);
    scrivi("IMP_AGGIU2", valore("LIB_IMP") / 100 * x);
    scrivi("IMP_AGGIO", valore("NUM_AGGIO") / 100 * x);
    scrivi("TOTAIVA", valore("IVA1") / 100 * valore("TOT_NUOVO"));
    contract.post();
    return EsitoCalcoloSal::Fatto;
}

EsitoCalcoloSal CalcolaSalDaCrono()
{
    return calcolaSalDaCrono(DataProgePlus->CronoAA, DataProgePlus->TotACr, DataProgetto->Contabilita);
}
