/*
 * Walks project datasets row by row and rewrites prices, amounts and codes. perOgniArticolo drives
 * both bulk passes, reporting progress through posizioneAvanzamento, and riprezza keeps an item
 * row's amount in step with its price. The matching against a list reads the list through
 * uppercase field names and the project through lowercase ones. sostituisciArticolo repeats
 * verificaSostituzione itself, so a caller may check first for a message and is still covered.
 * Only sostituisciArticolo opens a transaction; the other writers run inside whatever the caller
 * has open.
 */
#include "estimate/variazione_prezzi.h"

#include "common/campi.h"
#include "common/rounding.h"
#include "estimate/quadro_economico.h"
#include "estimate/ricalcolo.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/sql_query.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace {

// Line separator placed between the lines of EsitoRicerca::messaggio.
const QString kLfCr = QStringLiteral("\n\r");

// One pass over the rows in their order, each written by scrivi and posted.
template <typename Scrivi>
void perOgniArticolo(db::Dataset& articoli, const AvanzamentoVariazione& avanzamento, Scrivi scrivi)
{
    // Starts from the first row whatever the current one is, and leaves the dataset at its end.
    articoli.first();
    const int totale = articoli.recordCount();
    int fatti = 0;
    // The isEmpty test also stops the loop on an empty dataset.
    while (!articoli.eof() && !articoli.isEmpty()) {
        articoli.edit();
        scrivi();
        articoli.post();
        ++fatti;
        // Progress is sent after each posted row: with 8 rows, the third reports 37.
        if (avanzamento)
            avanzamento(posizioneAvanzamento(fatti, totale));
        articoli.next();
    }
}

// An item row at a new price takes its amount at that price.
void riprezza(db::Dataset& riga, double prezzo)
{
    // The price is written first, and the amount is then computed from quan_tot_i at that same
    // price.
    riga.fieldByName(QStringLiteral("prezzo_app")).setAsFloat(prezzo);
    riga.fieldByName(QStringLiteral("tot_arti_i")).setAsFloat(ImportoRiga(reale(riga, "quan_tot_i"), prezzo));
}

bool codiceUsatoAltrove(db::Connection& c, const QString& codice, std::int64_t chiave)
{
    // The current item's own key is excluded, so an item that keeps its code is not counted
    // against itself.
    return db::queryValue(c, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE codice = ? AND idx <> ?"),
                          {db::Value(codice), db::Value(chiave)})
               .toInt() > 0;
}

} // namespace

int posizioneAvanzamento(int fatti, int totale)
{
    // A zero or negative total gives 0 instead of dividing by zero.
    if (totale <= 0)
        return 0;
    // The 64-bit product avoids overflow for large counts, and the clamp keeps a count beyond the
    // total at 100: 1 of 3 gives 33.
    return std::clamp(int(std::int64_t(fatti) * 100 / totale), 0, 100);
}

double prezzoVariato(double prezzo, int percentuale)
{
    // For example, +10 on 20 gives 1.1 × 20 = 22 and −25 on 8 gives 6, each then rounded by
    // ArrotondaPrezzoPercentuale.
    return ArrotondaPrezzoPercentuale((percentuale / 100.0 + 1) * prezzo);
}

void ricalcolaImporti(db::Dataset& articoli, const AvanzamentoVariazione& avanzamento)
{
    perOgniArticolo(articoli, avanzamento, [&] {
        // Quantity and price are read from the current row; the sign of the quantity is not
        // checked.
        const double q = reale(articoli, "quan_tot_i");
        articoli.fieldByName(QStringLiteral("tot_arti_i")).setAsFloat(ImportoRiga(q, reale(articoli, "prezzo_app")));
    });
}

void variaPercentuale(db::Dataset& articoli, int percentuale, const AvanzamentoVariazione& avanzamento)
{
    perOgniArticolo(articoli, avanzamento, [&] {
        // The percentage applies to the stored price, so two runs at +10 compound to about 1.21
        // times, rounded at each step.
        const double nuovo = prezzoVariato(reale(articoli, "prezzo_app"), percentuale);
        articoli.fieldByName(QStringLiteral("prezzo_app")).setAsFloat(nuovo);
        articoli.fieldByName(QStringLiteral("tot_arti_i")).setAsFloat(ImportoRiga(reale(articoli, "quan_tot_i"), nuovo));
    });
}

int leggiPercentuale(const QString& testo)
{
    const std::optional<int> v = leggiIntero(testo);
    // Text that leggiIntero does not read as a whole number is rejected here; the message quotes
    // the text trimmed.
    if (!v)
        throw qx::Error(QStringLiteral("\"") + testo.trimmed() + QStringLiteral("\" non è una percentuale intera valida"));
    // A cut of a hundred per cent or more leaves every price nil or negative.
    if (*v <= -100)
        throw qx::Error(QStringLiteral("La percentuale deve essere maggiore di -100: con ") + testo.trimmed() +
                        QStringLiteral(" ogni prezzo diventerebbe nullo o negativo"));
    return *v;
}

bool allineaListino(db::Dataset& elenco, const QString& codice, const QString& descrizione)
{
    // When the list is closed or the code is not found, the result is false and the description is
    // not tried.
    if (!elenco.active() || !elenco.locate(QStringLiteral("CODICE"), db::Value(codice)))
        return false;
    if (testo(elenco, "ANNOTAZION") != descrizione) {
        db::LocateOptions o;
        o.partialKey = true;
        // The result of this partial search is ignored: true is returned even when no row starts
        // with those 40 characters.
        elenco.locate(QStringLiteral("ANNOTAZION"), db::Value(descrizione.left(40)), o);
    }
    return true;
}

QString EsitoRicerca::messaggio() const
{
    // Used for Diverso; for the other outcomes simile stays empty.
    return QStringLiteral("l'Articolo ") + codice + QStringLiteral(" non corrisponde nel Listino") + kLfCr +
           QStringLiteral("il più simile è ") + simile + kLfCr +
           QStringLiteral("scegli manualmente il corrispondete nel Listino") + kLfCr +
           QStringLiteral("poi premi su - Sostituisci selezione");
}

EsitoRicerca cercaPerSostituire(db::Dataset& articoli, db::Dataset& elenco, db::Dataset& totarti)
{
    EsitoRicerca esito;
    // With nothing to examine, the result is CodiceAssente with an empty code.
    if (!articoli.active() || articoli.isEmpty() || !elenco.active())
        return esito;
    // After the page puts the items on their first row, the first press examines the second item.
    articoli.next(); // on the last row it stays there and examines it again
    esito.codice = testo(articoli, "codice");
    const QString descrizione = testo(articoli, "annotazion");
    // A code absent from the list gives CodiceAssente with the item's code filled in.
    if (!elenco.locate(QStringLiteral("CODICE"), db::Value(esito.codice)))
        return esito;
    if (testo(elenco, "ANNOTAZION") == descrizione) {
        const double nuovo = reale(elenco, "PREZZO_APP");
        // This is an exact floating-point comparison; only an identical price counts as unchanged
        // and writes nothing.
        if (reale(articoli, "prezzo_app") == nuovo) {
            esito.tipo = EsitoRicerca::PrezzoUguale;
            return esito;
        }
        articoli.edit();
        articoli.fieldByName(QStringLiteral("prezzo_app")).setAsFloat(nuovo);
        articoli.post();
        // locate reaches only the first item row with the code, so any further rows with that code
        // keep their old price.
        if (totarti.active() && !esito.codice.isEmpty() &&
            totarti.locate(QStringLiteral("codice"), db::Value(esito.codice))) {
            totarti.edit();
            riprezza(totarti, nuovo);
            totarti.post();
        }
        esito.tipo = EsitoRicerca::PrezzoAggiornato;
        return esito;
    }
    db::LocateOptions o;
    o.partialKey = true;
    // The search for a similar row uses the first 80 characters, against 40 in allineaListino.
    if (elenco.locate(QStringLiteral("ANNOTAZION"), db::Value(descrizione.left(80)), o)) {
        esito.tipo = EsitoRicerca::Diverso;
        esito.simile = testo(elenco, "CODICE");
    } else {
        esito.tipo = EsitoRicerca::DiversoSenzaSimile;
    }
    return esito;
}

QString messaggioRifiuto(RifiutoSostituzione r, const QString& codice)
{
    switch (r) {
    case RifiutoSostituzione::NessunArticolo:
        return QStringLiteral("Nessun articolo di progetto selezionato");
    case RifiutoSostituzione::NessunaRigaListino:
        return QStringLiteral("Nessun articolo selezionato nel Listino");
    case RifiutoSostituzione::CodiceVuoto:
        return QStringLiteral("L'articolo selezionato nel Listino non ha codice");
    case RifiutoSostituzione::CodiceUsato:
        return QStringLiteral("Il codice ") + codice + QStringLiteral(" è già di un altro articolo del progetto");
    // Nessuno has no message and yields an empty string.
    case RifiutoSostituzione::Nessuno:
        break;
    }
    return {};
}

RifiutoSostituzione verificaSostituzione(db::Connection& connessione, const db::Dataset& articoli,
                                         const db::Dataset& elenco)
{
    // The order of the tests decides which reason is reported: a blank list code is reported
    // before any database query is made.
    if (!articoli.active() || articoli.isEmpty())
        return RifiutoSostituzione::NessunArticolo;
    if (!elenco.active() || elenco.isEmpty())
        return RifiutoSostituzione::NessunaRigaListino;
    const QString nuovo = testo(elenco, "CODICE");
    if (nuovo.trimmed().isEmpty())
        return RifiutoSostituzione::CodiceVuoto;
    if (codiceUsatoAltrove(connessione, nuovo, articoli.currentKey()))
        return RifiutoSostituzione::CodiceUsato;
    return RifiutoSostituzione::Nessuno;
}

RifiutoSostituzione sostituisciArticolo(db::Connection& connessione, db::Dataset& articoli, const db::Dataset& elenco,
                                        db::Dataset& totarti, db::Dataset& misure)
{
    // A pending edit is saved first, so the check and the reads below see stored values; this
    // happens before the transaction opens.
    if (articoli.editing())
        articoli.post();
    const RifiutoSostituzione rifiuto = verificaSostituzione(connessione, articoli, elenco);
    if (rifiuto != RifiutoSostituzione::Nessuno)
        return rifiuto;
    const QString vecchio = testo(articoli, "codice");
    const QString nuovo = testo(elenco, "CODICE");
    const double prezzo = reale(elenco, "PREZZO_APP");
    const QString completa = testo(elenco, "ANNOTAZION");
    const QString ridotta = testo(elenco, "DESABB1");
    // Totarti also gets its amount at the new price, while the item gets only the price; the code
    // is written last, after the descriptions.
    auto scriviQuattro = [&](db::Dataset& d) {
        if (&d == &totarti)
            riprezza(d, prezzo);
        else
            d.fieldByName(QStringLiteral("prezzo_app")).setAsFloat(prezzo);
        d.fieldByName(QStringLiteral("annotazion")).setAsString(completa);
        d.fieldByName(QStringLiteral("desabb1")).setAsString(ridotta);
        d.fieldByName(QStringLiteral("codice")).setAsString(nuovo);
    };
    auto nuovoRipcod = [&](db::Dataset& d) {
        // The new ripcod is the row's riparto followed by the new code: riparto "A" with code "X1"
        // gives "AX1".
        d.fieldByName(QStringLiteral("ripcod")).setAsString(testo(d, "riparto") + nuovo);
    };

    // The transaction opens only after the check, so a refusal writes nothing.
    db::Transaction transazione(connessione, {&articoli, &totarti, &misure});
    articoli.edit();
    scriviQuattro(articoli);
    articoli.post();
    // An item without a code would match the item rows of the additional acts.
    if (!vecchio.isEmpty()) {
        // Both tables are scanned in full, matching on the old code; measurements get only the new
        // code and ripcod, while item rows also get the price, amount and descriptions.
        for (db::Dataset* d : {&totarti, &misure}) {
            d->first();
            while (!d->eof() && !d->isEmpty()) {
                if (testo(*d, "codice") == vecchio) {
                    d->edit();
                    if (d == &totarti)
                        scriviQuattro(*d);
                    else
                        d->fieldByName(QStringLiteral("codice")).setAsString(nuovo);
                    nuovoRipcod(*d);
                    d->post();
                }
                d->next();
            }
        }
    }
    transazione.commit();
    return RifiutoSostituzione::Nessuno;
}
