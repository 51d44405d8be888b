#include "contract/sal.h"

#include "common/campi.h"
#include "common/ordinal.h"
#include "common/rounding.h"
#include "common/tabelle.h"
#include "contract/calcola_sal.h"
#include "contract/calcoli_appalto.h"
#include "data/data_modules.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <functional>
#include <map>
#include <optional>

const char* const kAvvisoImportoAppaltoNullo = "Manca l'importo del contratto: esegui Acquisisci Dati da Preventivo";

namespace {

// One statement operation writes all of it or nothing: after a failure the
// contract datasets show again what is stored.
class TransazioneSal : public db::Transaction {
public:
    TransazioneSal()
        : db::Transaction(DataProgetto->ZConproge,
                          {&DataProgetto->Contabilita, &DataProgetto->Cronoprg, &DataProgetto->Sal, &DataProgetto->Pagamenti,
                           &DataProgetto->Certipag, &DataProgetto->Totarti, &DataProgePlus->CronoAA, &DataProgePlus->TotACr,
                           &DataProgePlus->CronoBB})
    {
    }
};

// The contract boxes of the statements' page ("Nuovo SAL-Data", "Luogo emissione"):
// its buttons store what is typed there, and nothing another page has typed on the row.
void postaDatiDelSal(db::Table& contratto)
{
    if (contratto.editing())
        contratto.postColumns({QStringLiteral("DATA_AGG"), QStringLiteral("DES_SOMMA5")});
}

bool contrattoPresente()
{
    db::Table& c = DataProgetto->Contabilita;
    return c.active() && !c.isEmpty();
}

// Leaves certipag (unfiltered by the caller) on the latest certificate and tells
// why it cannot be computed or saved: no certificate yet, or already saved.
std::optional<EsitoSal> ultimoCertificatoChiuso(db::Table& certipag)
{
    certipag.last();
    if (certipag.isEmpty())
        return EsitoSal::NessunCertificato;
    if (campo(certipag, "stampato").asBoolean())
        return EsitoSal::Salvato;
    return std::nullopt;
}

// The latest statement numbered below n, with its date; 0 when there is none.
struct Precedente {
    int numero = 0;
    QDate data;
};
Precedente salPrecedente(const db::Table& certipag, int n)
{
    const size_t numero = size_t(campo(certipag, "ncertifpag").index());
    const size_t data = size_t(campo(certipag, "datacertif").index());
    Precedente p;
    for (int i = 0; i < certipag.recordCount(); ++i) {
        const std::vector<db::Value>& riga = certipag.viewRow(i)->values;
        const int k = int(riga[numero].toInt());
        if (k < n && k > p.numero && !riga[data].isNull()) {
            p.numero = k;
            p.data = riga[data].toDateTime().date();
        }
    }
    return p;
}

} // namespace

RisultatoSal nuovoSal(const QDate& oggi)
{
    RisultatoSal r;
    if (!contrattoPresente()) {
        r.esito = EsitoSal::NessunContratto;
        return r;
    }
    db::Table& contratto = DataProgetto->Contabilita;
    db::Table& certipag = DataProgetto->Certipag;
    db::Table& pagamenti = DataProgetto->Pagamenti;
    SenzaFiltro tutti(certipag);
    certipag.last();
    if (!certipag.isEmpty() && !campo(certipag, "stampato").asBoolean()) {
        r.esito = EsitoSal::NonSalvato;
        return r;
    }
    TransazioneSal transazione;
    postaDatiDelSal(contratto);
    const int n = int(realeMemorizzato(contratto, "NUM_U_SAL")) + 1;
    memorizza(contratto, "NUM_U_SAL", db::Value(n));
    memorizza(contratto, "TOT_SAL", db::Value(realeMemorizzato(contratto, "IMP_SOMMA5")));
    memorizza(contratto, "DATA_AGG", db::Value::fromDate(oggi));

    certipag.append();
    campo(certipag, "ncertifpag").setAsInteger(n);
    campo(certipag, "naggiuntiv").setAsString(Ordinale(n));
    certipag.post();

    certipag.last();
    certipag.edit();
    const double pagato = elencaPagamentiPrecedenti(certipag, pagamenti, n, r.avvisi);
    campo(certipag, "stampato").setAsBoolean(false);
    certipag.post();

    memorizza(contratto, "TOT_PAGATO", db::Value(pagato));

    registraPagamento(contratto, certipag, pagamenti);
    transazione.commit();
    return r;
}

LavoroSalvato lavoroSalvatoDellaFase(int numcrono)
{
    // The lines of a statement hold the work executed up to it: only the latest counts.
    std::map<int, double> perSal;
    db::queryRows(DataProgetto->ZConproge,
                  QStringLiteral("SELECT s.numsal, s.tot_arti_f, c.stampato FROM sal s JOIN certipag c "
                                 "ON c.ncertifpag = s.numsal WHERE s.numcrono = ?"),
                  {db::Value(numcrono)}, [&](const db::ResultRow& r) {
                      if (r.value(2).toBool() && r.real(1) != 0)
                          perSal[int(r.integer(0))] += r.real(1);
                  });
    if (perSal.empty())
        return {};
    return {perSal.rbegin()->first, perSal.rbegin()->second};
}

void CancellaSal()
{
    db::Table& sal = DataProgetto->Sal;
    const int n = int(realeMemorizzato(DataProgetto->Contabilita, "NUM_U_SAL"));
    sal.first();
    while (!sal.eof()) {
        if (campo(sal, "numsal").asInteger() == n)
            sal.deleteRecord(); // the cursor is on the next row
        else
            sal.next();
    }
}

void GeneraSal()
{
    db::Table& sal = DataProgetto->Sal;
    db::Table& fasi = DataProgePlus->CronoAA;
    db::Table& righe = DataProgePlus->TotACr;
    const int n = int(realeMemorizzato(DataProgetto->Contabilita, "NUM_U_SAL"));
    static const char* const copiate[] = {"codice", "numcrono", "ripcod", "riparto", "tot_arti_i", "quan_tot_i",
                                          "quan_tot_f", "tot_arti_f", "quan_per_f", "quan_per_i", "descri", "unita_mis",
                                          "desabb1", "desabb2", "desabb3", "annotazion", "prezzo_app", "dataultim"};
    // A line that cannot be written ends the computation, named: a statement
    // short of a line would contradict the certificate that counts it.
    auto scrivi = [&](const QString& riga, const std::function<void()>& valori) {
        try {
            sal.append();
            campo(sal, "numsal").setAsInteger(n);
            valori();
            sal.post();
        } catch (const std::exception& e) {
            if (sal.editing())
                sal.cancel();
            throw qx::Error(QStringLiteral("Il S.A.L. n. %1 non è stato calcolato: non si è potuta scrivere la riga %2: %3")
                                .arg(n)
                                .arg(riga, qx::errorMessage(e)));
        }
    };
    fasi.first();
    while (!fasi.eof()) {
        righe.first();
        while (!righe.eof()) {
            if (reale(righe, "tot_arti_f") != 0) {
                const QString codice = campo(righe, "codice").asString();
                const int fase = campo(righe, "numcrono").asInteger();
                const QString riga = codice.isEmpty()
                                         ? QStringLiteral("dell'atto aggiuntivo della fase %1").arg(fase)
                                         : QStringLiteral("dell'articolo %1 della classe %2 (fase %3)")
                                               .arg(codice, campo(righe, "riparto").asString())
                                               .arg(fase);
                scrivi(riga, [&] {
                    for (const char* c : copiate)
                        campo(sal, c).setValue(campo(righe, c).value());
                });
            }
            righe.next();
        }
        fasi.next();
    }

    db::Table& crono = DataProgetto->Cronoprg;
    // The phases as stored: one held in edit on the schedule waits for its own post.
    const db::EditSetAside faseInModifica(crono);
    crono.refresh();
    crono.first();
    while (!crono.eof()) {
        if (reale(crono, "importo") == 0 && reale(crono, "impoese") != 0) {
            const QString descrizio = campo(crono, "descrizio").asString();
            scrivi(QStringLiteral("della fase %1").arg(campo(crono, "numcrono").asInteger()), [&] {
                campo(sal, "desabb1").setAsString(descrizio.trimmed());
                campo(sal, "annotazion").setAsString(descrizio);
                campo(sal, "tot_arti_f").setAsFloat(reale(crono, "impoese"));
            });
        }
        crono.next();
    }
    if (DataProgetto->Totarti.active())
        DataProgetto->Totarti.first();
    crono.first();
}

RisultatoSal calcolaSal()
{
    RisultatoSal r;
    if (!contrattoPresente()) {
        r.esito = EsitoSal::NessunContratto;
        return r;
    }
    db::Table& contratto = DataProgetto->Contabilita;
    db::Table& certipag = DataProgetto->Certipag;
    {
        SenzaFiltro tutti(certipag);
        if (const auto chiuso = ultimoCertificatoChiuso(certipag)) {
            r.esito = *chiuso;
            return r;
        }
    }
    if (realeMemorizzato(contratto, "NETTO_IMPO") == 0) {
        r.esito = EsitoSal::ImportoAppaltoNullo;
        return r;
    }
    // The date as the box shows it, also when it was just cleared.
    contratto.updateRecord();
    const db::Field& data = campo(contratto, "DATA_AGG");
    if (data.isNull() || dataVuota(data.asDateTime())) {
        r.esito = EsitoSal::DataMancante;
        return r;
    }
    {
        // Dated before the statement it follows, it would list that one among its earlier payments.
        SenzaFiltro tutti(certipag);
        certipag.last();
        const Precedente p = salPrecedente(certipag, campo(certipag, "ncertifpag").asInteger());
        const QDate d = data.asDate();
        if (p.numero > 0 && d < p.data) {
            r.esito = EsitoSal::DataPrecedente;
            r.data = d;
            r.salPrecedente = p.numero;
            r.dataPrecedente = p.data;
            return r;
        }
    }
    TransazioneSal transazione;
    postaDatiDelSal(contratto);
    if (CalcolaSalDaCrono() != EsitoCalcoloSal::Fatto)
        throw qx::Error(QString::fromLatin1(kAvvisoImportoAppaltoNullo));
    GeneraCertificato(r.avvisi);
    StoricoPagamenti(r.avvisi);
    {
        // Less work to date than already certified makes a negative certificate;
        // to the cent, so a statement with no new work (a difference of a few
        // units in the last place) is computed with its 0,00. The certificate's
        // net amount is the works to date, net of the retentions, less the earlier
        // certificates.
        SenzaFiltro tutti(certipag);
        certipag.last();
        const double certificato = reale(certipag, "pagato");
        const double eseguito = reale(certipag, "imponetto") + certificato;
        if (ArrotondaCentesimoPari(eseguito) < ArrotondaCentesimoPari(certificato)) {
            r.esito = EsitoSal::LavoriInferiori;
            r.eseguito = eseguito;
            r.certificato = certificato;
            return r; // the transaction takes back what was computed
        }
    }
    CancellaSal();
    GeneraSal();
    SenzaFiltro tutti(certipag);
    certipag.last();
    const double varAsta = realeMemorizzato(contratto, "VAR_ASTA");
    const double atti = realeMemorizzato(contratto, "NETTO_PER1");
    certipag.edit();
    const double attiNetti = ArrotondaImporto(varAsta / 100 * atti + atti);
    campo(certipag, "persecrit").setAsFloat(attiNetti);
    // The acts net of the variation as the certificate prints them, plus the contract amount.
    campo(certipag, "sumnondeci").setAsFloat(ArrotondaImporto(attiNetti + realeMemorizzato(contratto, "NETTO_IMPO")));
    certipag.post();
    transazione.commit();
    DataProgePlus->CronoAA.first();
    return r;
}

RisultatoSal salvaSal()
{
    RisultatoSal r;
    if (!contrattoPresente()) {
        r.esito = EsitoSal::NessunContratto;
        return r;
    }
    db::Table& contratto = DataProgetto->Contabilita;
    db::Table& certipag = DataProgetto->Certipag;
    db::Table& pagamenti = DataProgetto->Pagamenti;
    SenzaFiltro tutti(certipag);
    if (const auto chiuso = ultimoCertificatoChiuso(certipag)) {
        r.esito = *chiuso;
        return r;
    }
    TransazioneSal transazione;
    double pagato = 0;
    pagamenti.first();
    while (!pagamenti.eof()) {
        pagato += ArrotondaImporto(reale(pagamenti, "pagato"));
        pagamenti.next();
    }
    pagato = ArrotondaImporto(pagato);
    postaDatiDelSal(contratto);
    memorizza(contratto, "NUM_U_SAL", db::Value(campo(certipag, "ncertifpag").asInteger()));
    memorizza(contratto, "TOT_PAGATO", db::Value(pagato));
    certipag.edit();
    campo(certipag, "stampato").setAsBoolean(true);
    certipag.post();
    transazione.commit();
    return r;
}

void applicaPercentuale(db::Table& items, db::Table& phases)
{
    if (items.isEmpty())
        return;
    db::Transaction transazione(*items.connection(), {&items, &phases});
    // The row as typed: the percentage may still be in its edit buffer.
    if (!items.editing())
        items.edit();
    const std::int64_t chiave = items.currentKey();
    scriviEseguito(items);
    items.post();

    // Summed from the rows of the phase as they stand, without moving the cursor.
    const int colonna = campo(items, "tot_arti_f").index();
    double s = 0;
    for (int i = 0; i < items.recordCount(); ++i)
        s += items.viewRow(i)->values[size_t(colonna)].toDouble();
    phases.edit();
    campo(phases, "impoese").setAsFloat(ArrotondaImporto(s));
    phases.post(); // the items go back to the first row of the phase
    items.gotoKey(chiave);
    transazione.commit();
}
