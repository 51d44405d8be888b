/*
 * Works out how much of each schedule phase has been executed, and then the contract's amounts
 * that follow from that total. The unnamed helpers turn an item row's percentage into its executed
 * quantity and amount, and write them. calcolaSalDaCrono walks every phase and, inside it, every
 * item row of the linked detail. When rielabora is set, it first brings each row back in line with
 * its percentage. It then sums tot_arti_f into the phase's impoese and peres, and finally writes
 * the contract columns with memorizza. CalcolaSalDaCrono sets rielabora from whether the latest
 * certificate is marked stampato.
 */
#include "contract/calcola_sal.h"

#include "common/campi.h"
#include "common/rounding.h"
#include "data/data_modules.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"

namespace {

// The figures an item row should hold once its percentage is applied.
struct Eseguito {
    double quan_tot_i = 0;
    double quan_tot_f = 0;
    double tot_arti_f = 0;
};

// Example: percentuale 25, quan_tot_i 0 on a lump-sum row, tot_arti_i 1000 gives quantity 1,
// quan_tot_f 0.25 and tot_arti_f 250.
Eseguito eseguitoDaPercentuale(double percentuale, double quan_tot_i, double tot_arti_i, bool aCorpo)
{
    Eseguito e;
    // Only a lump-sum row with zero quantity becomes 1; a coded row with zero quantity stays 0, so
    // its executed quantity is 0 too.
    e.quan_tot_i = aCorpo && quan_tot_i == 0 ? 1.0 : quan_tot_i;
    e.quan_tot_f = ArrotondaCentesimoPari(percentuale / 100 * e.quan_tot_i);
    e.tot_arti_f = ArrotondaImporto(percentuale / 100 * tot_arti_i);
    return e;
}

// A row counts as lump-sum exactly when its codice is empty.
Eseguito eseguitoDellaRiga(const db::Table& items)
{
    return eseguitoDaPercentuale(reale(items, "quan_per_f"), reale(items, "quan_tot_i"), reale(items, "tot_arti_i"),
                                 campo(items, "codice").asString().isEmpty());
}

// A null column counts as different, so a column never filled is written even when the computed
// value is 0.
bool diverso(const db::Field& f, double v)
{
    return f.isNull() || f.asFloat() != v;
}

// The row is put in edit only when it is not already in edit, so pending input on it is kept;
// quan_tot_i is written only when it changes (a lump-sum 0 becoming 1).
void scriviRiga(db::Table& items, const Eseguito& e)
{
    if (!items.editing())
        items.edit();
    if (reale(items, "quan_tot_i") != e.quan_tot_i)
        scrivi(items, "quan_tot_i", e.quan_tot_i);
    scrivi(items, "quan_tot_f", e.quan_tot_f);
    scrivi(items, "tot_arti_f", e.tot_arti_f);
}

// A row whose figures already follow its percentage is not written again.
void rielaboraRiga(db::Table& items)
{
    if (reale(items, "quan_per_f") == 0)
        return; // no percentage: nothing typed to follow
    const Eseguito e = eseguitoDellaRiga(items);
    if (reale(items, "quan_tot_i") != e.quan_tot_i || diverso(campo(items, "quan_tot_f"), e.quan_tot_f) ||
        diverso(campo(items, "tot_arti_f"), e.tot_arti_f))
        scriviRiga(items, e);
}

} // namespace

// Unlike rielaboraRiga, this writes every time, even with a zero percentage or figures that
// already match.
void scriviEseguito(db::Table& items)
{
    scriviRiga(items, eseguitoDellaRiga(items));
}

EsitoCalcoloSal calcolaSalDaCrono(db::Table& phases, db::Table& items, db::Table& contract, bool rielabora,
                                  const std::function<void(int)>& avanzamento)
{
    // Both checks come before any phase is touched, so an error result leaves every table as it
    // was.
    if (!contract.active() || contract.isEmpty())
        return EsitoCalcoloSal::NessunContratto;
    if (realeMemorizzato(contract, "NETTO_IMPO") == 0)
        return EsitoCalcoloSal::ImportoAppaltoNullo;

    double totale = 0;
    int fatte = 0;
    phases.first();
    while (!phases.eof()) {
        double s = 0;
        items.first();
        while (!items.eof()) {
            if (rielabora)
                rielaboraRiga(items);
            // Read after rielaboraRiga, so the sum takes the reworked figure; rows without a
            // percentage count as they stand.
            s += items.fieldByName(QStringLiteral("tot_arti_f")).asFloat();
            items.next(); // posts a row worked out again
        }
        s = ArrotondaImporto(s); // a sum of cents, without the binary residue
        const double importo = phases.fieldByName(QStringLiteral("importo")).asFloat();
        phases.edit();
        // Example: s 250 on a phase with importo 1000 gives peres 25.
        phases.fieldByName(QStringLiteral("peres")).setAsFloat(ArrotondaCentesimoPari(s / importo * 100));
        phases.fieldByName(QStringLiteral("impoese")).setAsFloat(s);
        totale += s;
        phases.next(); // posts the phase
        if (avanzamento)
            avanzamento(++fatte);
    }

    // From the contract as stored, writing only these columns: contract data typed on
    // its own page and not posted yet stays pending there.
    auto valore = [&](const char* c) { return realeMemorizzato(contract, c); };
    auto scrivi = [&](const char* c, double v) { memorizza(contract, c, db::Value(v)); };
    // Example: totale 10000, VAR_ASTA -10 gives x 9000; with NETTO_IMPO 90000 and IMP_AGGIU1 900,
    // y is 90 and TOT_NUOVO is 9090.
    totale = ArrotondaImporto(totale);
    const double x = ArrotondaImporto(valore("VAR_ASTA") / 100 * totale + totale);
    const double y = ArrotondaImporto(x / valore("NETTO_IMPO") * valore("IMP_AGGIU1"));
    scrivi("IMP_AGGIU3", y);
    scrivi("TOT_SAL", totale);
    scrivi("TOT_NUOVO", ArrotondaImporto(y + x));
    scrivi("RIBASSO", x);
    scrivi("IMP_CAUZIO", ArrotondaImporto(valore("CAUZIONE") / 100 * x));
    scrivi("IMP_AGGIU2", ArrotondaImporto(valore("LIB_IMP") / 100 * x));
    scrivi("IMP_AGGIO", ArrotondaImporto(valore("NUM_AGGIO") / 100 * x));
    // Comes last because it reads back TOT_NUOVO, which is written a few lines above.
    scrivi("TOTAIVA", valore("IVA1") / 100 * valore("TOT_NUOVO"));
    return EsitoCalcoloSal::Fatto;
}

EsitoCalcoloSal CalcolaSalDaCrono()
{
    // As stored, whatever filter a print left on the certificates.
    const bool salvato =
        db::queryValue(DataProgetto->ZConproge,
                       QStringLiteral("SELECT stampato FROM certipag ORDER BY ncertifpag DESC, idx DESC LIMIT 1"))
            .toBool();
    // Item rows are reworked only when the latest certificate is not marked stampato.
    return calcolaSalDaCrono(DataProgePlus->CronoAA, DataProgePlus->TotACr, DataProgetto->Contabilita, !salvato);
}
