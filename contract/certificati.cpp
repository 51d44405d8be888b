/*
 * Fills the payment certificate rows of certipag and the payment rows of pagamenti from the
 * contract row and the schedule. generaCertificato copies rounded contract figures into the latest
 * certificate, lists the schedule phases in its numbered columns and computes the net amount with
 * calcolaNetto. It then sums imponetto over all certificates to update the contract's IMP_CAUZIO.
 * storicoPagamenti lists the earlier payments, recomputes the deductions from the certificate's
 * own columns, and writes the certificate's payment row. Figures from the contract are read as
 * stored, and DATA_AGG is taken from oldValue. Any overflow of the numbered columns is reported
 * through AvvisiCertificato.
 */
#include "contract/certificati.h"

#include "common/campi.h"
#include "common/ordinal.h"
#include "common/rounding.h"
#include "common/tabelle.h"
#include "contract/colonne_numerate.h"
#include "data/data_modules.h"
#include "platform/db/table.h"

#include <QStringList>

#include <vector>

// The counts in these texts are fixed words; the room actually used comes from membriFamiglia.
const char* const kAvvisoFasiTagliate = "Il certificato riporta solo le prime 22 fasi";
const char* const kAvvisoPagamentiTagliati = "Il certificato riporta solo gli ultimi 42 pagamenti";
const char* const kRiferimentoCronoprogramma = "Vedi CronoProgramma all. al Contratto,Prog. ";

namespace {

// colonnaNumerata throws when k falls outside the family, so callers keep k within membriFamiglia.
db::Field& membro(db::Table& t, const char* famiglia, int k)
{
    return t.fieldByName(colonnaNumerata(QString::fromLatin1(famiglia), k));
}

// Phase numbers as the certificate names those it leaves out: runs of
// consecutive numbers as "23-30", the rest one by one ("23-25, 27, 29-30").
QString elencoFasi(const std::vector<int>& fasi)
{
    // Runs are found only between neighbours, so the input must be ascending; [23,24,25,27,29,30]
    // gives "23-25, 27, 29-30".
    QStringList parti;
    for (size_t i = 0; i < fasi.size();) {
        size_t j = i;
        while (j + 1 < fasi.size() && fasi[j + 1] == fasi[j] + 1)
            ++j;
        parti << (j == i ? QString::number(fasi[i]) : QStringLiteral("%1-%2").arg(fasi[i]).arg(fasi[j]));
        i = j + 1;
    }
    return parti.join(QStringLiteral(", "));
}

// The figures of a certificate are to the cent, and each total is worked out from
// the figures above it as printed.
void calcolaNetto(db::Table& cert)
{
    // Example: primarit 9000, secorit 90 and totdeduz 5000 give imponetto 4090; with ivap 10,
    // ivasal is 409 and totpaga 4499.
    const double totdeduz = reale(cert, "totdeduz");
    const double imponetto = ArrotondaImporto((reale(cert, "primarit") + reale(cert, "secorit")) - totdeduz);
    scrivi(cert, "imponetto", imponetto);
    const double ivasal = ArrotondaCentesimo(campo(cert, "ivap").asFloat() / 100 * imponetto);
    scrivi(cert, "ivasal", ivasal);
    scrivi(cert, "totpaga", ArrotondaImporto(imponetto + ivasal));
}

} // namespace

void pagamentoDelCertificato(db::Table& pagamenti, int n)
{
    // A row that is found stays current and nothing is written.
    if (pagamenti.locate(QStringLiteral("ncertifpag"), db::Value(std::int64_t(n))))
        return;
    // The row is posted with only its number; the caller then edits the rest.
    pagamenti.append();
    campo(pagamenti, "ncertifpag").setAsInteger(n);
    pagamenti.post();
}

void registraPagamento(db::Table& contratto, db::Table& certipag, db::Table& pagamenti)
{
    const int n = int(realeMemorizzato(contratto, "NUM_U_SAL"));
    // With no certificate, the payment is recorded as 0.
    const double imponetto = certipag.isEmpty() ? 0.0 : ArrotondaImporto(reale(certipag, "imponetto"));
    pagamentoDelCertificato(pagamenti, n);
    pagamenti.edit();
    // oldValue gives the stored date, not a date still being typed on the contract page.
    campo(pagamenti, "datacertif").setValue(campo(contratto, "DATA_AGG").oldValue());
    scrivi(pagamenti, "pagato", imponetto);
    pagamenti.post();
}

double elencaPagamentiPrecedenti(db::Table& certipag, db::Table& pagamenti, int n, AvvisiCertificato& avvisi)
{
    struct Pagamento {
        std::int64_t numero;
        db::Value data;
        double importo;
    };
    std::vector<Pagamento> precedenti;
    double somma = 0;
    pagamenti.first();
    while (!pagamenti.eof()) {
        const std::int64_t numero = campo(pagamenti, "ncertifpag").asLargeInt();
        if (numero < n) {
            // As the certificate prints it: its total is the sum of what it lists.
            const double importo = ArrotondaImporto(reale(pagamenti, "pagato"));
            precedenti.push_back({numero, campo(pagamenti, "datacertif").value(), importo});
            somma += importo;
        }
        pagamenti.next();
    }
    const int posti = membriFamiglia(QStringLiteral("cpn"));
    size_t da = 0;
    // Example: with 50 earlier payments and 42 places, da is 8, so payments 9 to 50 fill places 1
    // to 42, while somma still covers all 50.
    if (precedenti.size() > size_t(posti)) {
        da = precedenti.size() - size_t(posti);
        avvisi.pagamentiTagliati = true;
    }
    for (size_t i = da; i < precedenti.size(); ++i) {
        const int k = int(i - da) + 1;
        membro(certipag, "cpn", k).setAsInteger(precedenti[i].numero);
        membro(certipag, "cpd", k).setValue(precedenti[i].data);
        membro(certipag, "cpi", k).setAsFloat(precedenti[i].importo);
    }
    return ArrotondaImporto(somma);
}

void generaCertificato(db::Table& contratto, db::Table& crono, db::Table& certipag, AvvisiCertificato& avvisi)
{
    // The filter is lifted for this scope, so last() reaches the latest certificate whatever a
    // print left filtered.
    SenzaFiltro tutti(certipag);
    // The phases as stored: one held in edit on the schedule waits for its own post.
    const db::EditSetAside faseInModifica(crono);
    // The refresh comes after the edit is set aside, so the phases are read as stored.
    crono.refresh();
    certipag.last();
    certipag.edit();
    auto importo = [&](const char* c) { return ArrotondaImporto(realeMemorizzato(contratto, c)); };
    scrivi(certipag, "imposal", importo("TOT_SAL"));
    scrivi(certipag, "perpririt", realeMemorizzato(contratto, "VAR_ASTA"));
    scrivi(certipag, "primarit", importo("RIBASSO"));
    scrivi(certipag, "secorit", importo("IMP_AGGIU3"));
    scrivi(certipag, "RIT_CAUZIO", realeMemorizzato(contratto, "CAUZIONE"));
    scrivi(certipag, "IMP_CAUZIO", importo("IMP_CAUZIO"));
    scrivi(certipag, "RIT_ANTICIPO", realeMemorizzato(contratto, "NUM_AGGIO"));
    scrivi(certipag, "ANTICIPO_RECU", importo("IMP_AGGIO"));
    scrivi(certipag, "RIT_INFORTUNI", realeMemorizzato(contratto, "LIB_IMP"));
    scrivi(certipag, "IMP_INFORTUNI", importo("IMP_AGGIU2"));
    scrivi(certipag, "pagato", importo("TOT_PAGATO"));
    // Built from the same rounded figures written into pagato, IMP_CAUZIO, ANTICIPO_RECU and
    // IMP_INFORTUNI, so the total matches the printed lines.
    const double totdeduz = ArrotondaImporto(importo("TOT_PAGATO") + importo("IMP_CAUZIO") + importo("IMP_AGGIO") +
                                             importo("IMP_AGGIU2"));
    scrivi(certipag, "totdeduz", totdeduz);
    // ivap is an integer, so a fractional IVA1 is truncated.
    campo(certipag, "ivap").setAsInteger(int(realeMemorizzato(contratto, "IVA1")));
    // This must follow the writes to primarit, secorit, totdeduz and ivap, since calcolaNetto
    // reads them from the edit buffer.
    calcolaNetto(certipag);
    campo(certipag, "datacertif").setValue(campo(contratto, "DATA_AGG").oldValue());

    // The phases, ordinary ones and acts alike, as far as the certificate has
    // room; the numbers of the others go in descrigara, so that its print says
    // which it leaves out.
    const int posti = membriFamiglia(QStringLiteral("cron"));
    std::vector<int> tralasciate;
    int k = 1;
    crono.first();
    while (!crono.eof()) {
        // Phases beyond the room are still walked, so that every number left out gets collected.
        if (k > posti) {
            avvisi.fasiTagliate = true;
            tralasciate.push_back(campo(crono, "numcrono").asInteger());
            crono.next();
            continue;
        }
        const double importo = reale(crono, "importo");
        const QString descrizio = campo(crono, "descrizio").asString();
        membro(certipag, "cron", k).setAsInteger(campo(crono, "numcrono").asInteger());
        // Phases with an amount get the full line; cror holds the schedule reference when
        // importoaa is 0, and the act's description otherwise.
        if (importo != 0) {
            membro(certipag, "crod", k).setValue(campo(crono, "dataultim").value());
            membro(certipag, "crop", k).setAsFloat(reale(crono, "peres"));
            membro(certipag, "croe", k).setAsFloat(reale(crono, "impoese"));
            membro(certipag, "cror", k)
                .setAsString(reale(crono, "importoaa") == 0
                                 ? QString::fromLatin1(kRiferimentoCronoprogramma) + QString::number(campo(crono, "numcrono").asInteger())
                                 : descrizio);
            membro(certipag, "croi", k).setAsFloat(importo);
        } else {
            membro(certipag, "cror", k).setAsString(descrizio);
            // impoese is shown only for a phase that has a description.
            membro(certipag, "croe", k).setAsFloat(descrizio.isEmpty() ? 0.0 : reale(crono, "impoese"));
            // A phase whose amount fell to 0 keeps nothing of an earlier computation.
            membro(certipag, "croi", k).clear();
            membro(certipag, "crod", k).clear();
            membro(certipag, "crop", k).clear();
        }
        ++k;
        crono.next();
    }
    if (tralasciate.empty())
        campo(certipag, "descrigara").clear();
    else
        campo(certipag, "descrigara").setAsString(elencoFasi(tralasciate));
    campo(certipag, "naggiuntiv").setAsString(Ordinale(int(realeMemorizzato(contratto, "NUM_U_SAL"))));
    certipag.post();

    double somma = 0;
    // Runs after the post and without a filter, so the sum covers every certificate, including the
    // one just written; setRecNo counts from 1.
    for (int i = 0; i < certipag.recordCount(); ++i) {
        certipag.setRecNo(i + 1);
        somma += reale(certipag, "imponetto");
    }
    certipag.last();

    memorizza(contratto, "DATA_U_SAL", campo(contratto, "DATA_AGG").oldValue());
    // Example: CAUZIONE 5 and somma 20000 give IMP_CAUZIO 1000.
    memorizza(contratto, "IMP_CAUZIO", db::Value(ArrotondaImporto(realeMemorizzato(contratto, "CAUZIONE") / 100 * somma)));
    // Leaves the schedule on its first row.
    crono.first();
}

void storicoPagamenti(db::Table& contratto, db::Table& certipag, db::Table& pagamenti, AvvisiCertificato& avvisi)
{
    SenzaFiltro tutti(certipag);
    certipag.last();
    const int n = campo(certipag, "ncertifpag").asInteger();
    certipag.edit();
    const double pagato = elencaPagamentiPrecedenti(certipag, pagamenti, n, avvisi);
    campo(certipag, "datacertif").setValue(campo(contratto, "DATA_AGG").oldValue());
    scrivi(certipag, "pagato", pagato);
    // Unlike generaCertificato, the deductions come from the certificate's own columns together
    // with the freshly summed payments.
    scrivi(certipag, "totdeduz",
           ArrotondaImporto(reale(certipag, "IMP_CAUZIO") + pagato + reale(certipag, "ANTICIPO_RECU") +
                            reale(certipag, "IMP_INFORTUNI")));
    calcolaNetto(certipag);
    certipag.post();
    // Read after the post, so it is the net amount calcolaNetto just computed.
    const double imponetto = reale(certipag, "imponetto");

    memorizza(contratto, "DATA_U_SAL", campo(contratto, "DATA_AGG").oldValue());

    // The certificate's own payment, never merely the latest row.
    pagamentoDelCertificato(pagamenti, n);
    pagamenti.edit();
    campo(pagamenti, "datacertif").setValue(campo(contratto, "DATA_AGG").oldValue());
    scrivi(pagamenti, "pagato", imponetto);
    pagamenti.post();
}

void RegistraPagamento()
{
    registraPagamento(DataProgetto->Contabilita, DataProgetto->Certipag, DataProgetto->Pagamenti);
}

void GeneraCertificato(AvvisiCertificato& avvisi)
{
    generaCertificato(DataProgetto->Contabilita, DataProgetto->Cronoprg, DataProgetto->Certipag, avvisi);
}

void StoricoPagamenti(AvvisiCertificato& avvisi)
{
    storicoPagamenti(DataProgetto->Contabilita, DataProgetto->Certipag, DataProgetto->Pagamenti, avvisi);
}
