/*
 * Implements the measurement operations that the measurements window calls. Each public function
 * takes the datasets bundled in TabelleMisure or TabelleSpostamento and first checks that none is
 * null. It then writes the measurement and the item's row for its class, and hands the totals to
 * AggiornaTotali, through riscrivi where one row, item and class are touched. Writes that span
 * several rows open one db::Transaction over the datasets they touch and commit only as their last
 * step, so an exception leaves the commit unreached. The editing helpers scriviForme,
 * valutaMisura, ricopiaForma and copiaMisura only put the current row in edit; posting it is left
 * to memorizzaMisura.
 */
#include "estimate/misure.h"

#include "estimate/espressioni.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/filter.h"
#include "platform/db/transaction.h"

#include <vector>

namespace {

// Every column name passed here is a plain ASCII literal, so the Latin-1 conversion gives the name
// unchanged.
db::Field& campo(db::Dataset& ds, const char* nome)
{
    return ds.fieldByName(QString::fromLatin1(nome));
}

QString testo(db::Dataset& ds, const char* nome)
{
    return campo(ds, nome).asString();
}

// Throws when any of the five pointers is null, so the callers can dereference them freely
// afterwards; it returns the same reference so it can initialise a local.
const TabelleMisure& verificate(const TabelleMisure& t)
{
    if (!t.connessione || !t.misure || !t.totarti || !t.articoli || !t.lotti)
        throw db::DatabaseError(QStringLiteral("Misure: tabelle mancanti"));
    return t;
}

// The descriptive columns an item row takes from its item.
void dallArticolo(db::Dataset& riga, db::Dataset& articoli)
{
    // The five text columns are copied as strings and the price as a float, overwriting whatever
    // the row held.
    for (const char* c : {"unita_mis", "desabb1", "desabb2", "desabb3", "annotazion"})
        campo(riga, c).setAsString(testo(articoli, c));
    campo(riga, "prezzo_app").setAsFloat(campo(articoli, "prezzo_app").asFloat());
}

// The totals of one row, its item and its class rewritten. Posting the item row
// moves its measurements back to the first one: the list returns where it was.
EsitoTotali riscrivi(const TabelleMisure& t, const QString& ripcod, const QString& codice, const QString& classe)
{
    db::Dataset& misure = *t.misure;
    // An inactive list yields key 0, which here means "don't move back afterwards".
    const std::int64_t chiave = misure.active() ? misure.currentKey() : 0;
    // Exactly one row (by ripcod), one item and one class are handed over as touched.
    EsitoTotali e = AggiornaTotali({t.connessione, t.articoli, t.totarti, t.lotti}, {{ripcod}, {codice}, {classe}});
    if (chiave != 0)
        misure.gotoKey(chiave);
    return e;
}

} // namespace

void filtriMisure(db::Dataset& misure, db::Dataset& totarti, const QString& codice, const QString& classe)
{
    // The filter is switched off before its text is replaced and on again after, so the new
    // expression is the one applied; measurements are narrowed by class alone.
    misure.setFiltered(false);
    misure.setFilter(QStringLiteral("Riparto=") + db::quoteFilterValue(classe));
    misure.setFiltered(true);
    totarti.setFiltered(false);
    // Item rows need both conditions, e.g. code "A12" in class "01" keeps only that pair's row.
    totarti.setFilter(QStringLiteral("Codice=") + db::quoteFilterValue(codice) + QStringLiteral(" and Riparto=") +
                      db::quoteFilterValue(classe));
    totarti.setFiltered(true);
}

void filtriChiusura(db::Dataset& misure, db::Dataset& totarti)
{
    totarti.setFiltered(false);
    // On closing, the item rows are narrowed to those whose code differs from a single space, and
    // the measurements are shown unfiltered.
    totarti.setFilter(QStringLiteral("codice<>' '"));
    totarti.setFiltered(true);
    misure.setFiltered(false);
}

MisuraAggiunta aggiungiMisura(const TabelleMisure& tabelle)
{
    const TabelleMisure& t = verificate(tabelle);
    db::Dataset& misure = *t.misure;
    db::Dataset& totarti = *t.totarti;
    db::Dataset& articoli = *t.articoli;
    const QString classe = testo(*t.lotti, "num");
    const QString codice = testo(articoli, "codice");
    // The key of the item's row for the class is the class followed by the code, e.g. class "01"
    // and item "A12" give "01A12".
    const QString ripcod = classe + codice;

    MisuraAggiunta nuova;
    nuova.numero = 1;
    // An empty list numbers the first measurement 1; otherwise the list moves to its last row and
    // adds one to its n_mis, e.g. last 7 gives 8.
    if (!misure.isEmpty()) {
        misure.last();
        nuova.numero = campo(misure, "n_mis").asInteger() + 1;
    }

    db::Transaction transazione(*t.connessione, {&misure, &totarti});
    // The item's row for the class first, so the new measurement has its master.
    if (totarti.locate(QStringLiteral("ripcod"), db::Value(ripcod)))
        totarti.edit();
    else
        totarti.append();
    campo(totarti, "codice").setAsString(codice);
    campo(totarti, "riparto").setAsString(classe);
    campo(totarti, "ripcod").setAsString(ripcod);
    campo(totarti, "descri").setAsString(testo(*t.lotti, "descri"));
    dallArticolo(totarti, articoli);
    totarti.post();

    // The measurement is posted empty: only its class, number, code and row key are set, and the
    // text and quantity come later.
    misure.append();
    campo(misure, "riparto").setAsString(classe);
    campo(misure, "n_mis").setAsInteger(nuova.numero);
    campo(misure, "codice").setAsString(codice);
    campo(misure, "ripcod").setAsString(ripcod);
    misure.post();
    transazione.commit();
    // Read after the commit; after post the appended row is still the current one.
    nuova.chiave = misure.currentKey();
    return nuova;
}

void scriviForme(db::Dataset& misure, const QString& digitata)
{
    misure.edit();
    // misura receives the computable form and espre1 the form as typed; nothing is posted.
    campo(misure, "misura").setAsString(formaCalcolabile(digitata));
    campo(misure, "espre1").setAsString(formaDigitata(digitata));
}

double valutaMisura(db::Dataset& misure, bool deduzione, const QString& classe)
{
    // Evaluated before edit(), so a throwing expression leaves the row untouched; a deduction
    // flips the sign, e.g. 12.5 is written as -12.5.
    const double v = valutaEspressione(testo(misure, "misura"));
    const double prodotto = deduzione ? v * -1.0 : v;
    misure.edit();
    campo(misure, "prodotto").setAsFloat(prodotto);
    campo(misure, "riparto").setAsString(classe);
    return prodotto;
}

void ricopiaForma(db::Dataset& misure)
{
    misure.edit();
    campo(misure, "espre1").setAsString(formaDaCalcolabile(testo(misure, "misura")));
}

void copiaMisura(db::Dataset& misure, const MisuraCopiata& c)
{
    misure.edit();
    campo(misure, "misura").setAsString(c.misura);
    campo(misure, "espre1").setAsString(c.espre1);
    campo(misure, "prodotto").setAsFloat(c.prodotto);
    campo(misure, "descrizio").setAsString(c.descrizio);
}

EsitoTotali memorizzaMisura(const TabelleMisure& tabelle)
{
    const TabelleMisure& t = verificate(tabelle);
    db::Dataset& misure = *t.misure;
    const QString classe = testo(*t.lotti, "num");
    const QString codice = testo(*t.articoli, "codice");
    // The measurement and the totals it changes are stored together or not at all.
    db::Transaction transazione(*t.connessione, {&misure, t.totarti, t.articoli, t.lotti});
    misure.edit();
    campo(misure, "riparto").setAsString(classe);
    campo(misure, "codice").setAsString(codice);
    campo(misure, "ripcod").setAsString(classe + codice);
    misure.post();
    // The row key is rebuilt the same way as in aggiungiMisura, so the measurement and its row
    // match.
    EsitoTotali e = riscrivi(t, classe + codice, codice, classe);
    transazione.commit();
    return e;
}

void annullaMisura(db::Dataset& misure, std::int64_t chiave, bool nuova)
{
    // A pending edit is always dropped. Only a freshly appended measurement that is found by its
    // key is deleted; an existing one simply reverts.
    if (misure.editing())
        misure.cancel();
    if (nuova && chiave != 0 && misure.gotoKey(chiave))
        misure.deleteRecord();
}

std::optional<EsitoTotali> TogliTotali(const TabelleMisure& tabelle, std::int64_t chiave, bool cancella)
{
    const TabelleMisure& t = verificate(tabelle);
    db::Dataset& misure = *t.misure;
    // The three keys are read before any deletion, while the row is still current.
    if (!misure.gotoKey(chiave) || campo(misure, "n_mis").asInteger() <= 0)
        return std::nullopt;
    const QString codice = testo(misure, "codice");
    const QString ripcod = testo(misure, "ripcod");
    const QString riparto = testo(misure, "riparto");
    if (cancella)
        misure.deleteRecord();
    return riscrivi(t, ripcod, codice, riparto);
}

MisuraCancellata cancellaMisura(const TabelleMisure& tabelle, std::int64_t chiave)
{
    const TabelleMisure& t = verificate(tabelle);
    db::Dataset& misure = *t.misure;
    MisuraCancellata esito;
    if (!misure.gotoKey(chiave))
        return esito;
    // Read before TogliTotali deletes the row.
    const int n = campo(misure, "n_mis").asInteger();
    // The deletion, the totals and the renumbering are stored together or not at all.
    db::Transaction transazione(*t.connessione, {&misure, t.totarti, t.articoli, t.lotti});
    const std::optional<EsitoTotali> tolta = TogliTotali(t, chiave, true);
    std::int64_t dove = 0;
    if (tolta) {
        esito.tolta = true;
        esito.esito = *tolta;
        // The ones after it close the gap.
        std::vector<std::int64_t> dopo;
        // Record numbers are 1-based. Keys are collected in a first pass and edited by key in a
        // second. The k > 1 test keeps any measurement from dropping to 0; e.g. deleting 3 of 1..5
        // turns 4 and 5 into 3 and 4.
        for (int i = 0; i < misure.recordCount(); ++i) {
            misure.setRecNo(i + 1);
            const int k = campo(misure, "n_mis").asInteger();
            if (k > n && k > 1)
                dopo.push_back(misure.currentKey());
        }
        for (std::int64_t k : dopo) {
            misure.gotoKey(k);
            misure.edit();
            campo(misure, "n_mis").setAsInteger(campo(misure, "n_mis").asInteger() - 1);
            misure.post();
        }
        // The list is later placed on the first renumbered measurement in record order.
        if (!dopo.empty())
            dove = dopo.front();
    }
    transazione.commit();
    // The list is positioned only after the commit, and only when something was renumbered.
    if (dove != 0)
        misure.gotoKey(dove);
    return esito;
}

EsitoTotali correggiMisura(const TabelleMisure& tabelle)
{
    const TabelleMisure& t = verificate(tabelle);
    const QString classe = testo(*t.lotti, "num");
    const QString codice = testo(*t.articoli, "codice");
    db::Dataset& totarti = *t.totarti;
    // Uses the shown item row's key; when the item rows are empty it falls back to class plus
    // code. The measurements themselves are not written, so they stay out of the transaction.
    const QString ripcod = totarti.isEmpty() ? classe + codice : testo(totarti, "ripcod");
    db::Transaction transazione(*t.connessione, {t.articoli, &totarti, t.lotti});
    EsitoTotali e = riscrivi(t, ripcod, codice, classe);
    transazione.commit();
    return e;
}

EsitoTotali spostaMisura(const TabelleSpostamento& t, std::int64_t chiave, const QString& da, const QString& a,
                         const QString& descrizione)
{
    if (!t.connessione || !t.misure || !t.righe || !t.classi || !t.articoli)
        throw db::DatabaseError(QStringLiteral("Sposta misura: tabelle mancanti"));
    db::Dataset& misure = *t.misure;
    db::Dataset& righe = *t.righe;
    db::Dataset& articoli = *t.articoli;
    db::Connection& progetto = *t.connessione;

    db::Transaction transazione(progetto, {&misure, &righe, t.classi, &articoli});
    TotaliToccati toccati;
    toccati.classi = {da, a};
    // Key 0 skips the move entirely, and only the two classes are recomputed.
    if (chiave != 0) {
        if (!misure.gotoKey(chiave))
            throw db::DatabaseError(QStringLiteral("Sposta misura: misura non trovata"));
        const QString codice = testo(articoli, "codice");
        const QString vecchiaRiga = testo(misure, "ripcod");
        // The new row key pairs the target class with the measurement's own code, while codice
        // comes from the current item.
        const QString nuovaRiga = a + testo(misure, "codice");
        misure.edit();
        campo(misure, "riparto").setAsString(a);
        campo(misure, "ripcod").setAsString(nuovaRiga);
        misure.post();

        // The rows dataset is opened on demand.
        if (!righe.active())
            righe.open();
        // A row already present in the target class gets only the new description.
        if (righe.locate(QStringLiteral("ripcod"), db::Value(nuovaRiga))) {
            righe.edit();
            campo(righe, "descri").setAsString(descrizione);
            righe.post();
        } else {
            righe.append();
            campo(righe, "codice").setAsString(codice);
            campo(righe, "riparto").setAsString(a);
            campo(righe, "ripcod").setAsString(nuovaRiga);
            dallArticolo(righe, articoli);
            campo(righe, "descri").setAsString(descrizione);
            righe.post();
        }
        // The row left without measurements goes; one that keeps some stays.
        toccati.righe = {nuovaRiga};
        // When the key is unchanged (same class) nothing is deleted or added to the list.
        if (nuovaRiga != vecchiaRiga) {
            // The old row goes only when no measurement still points at it and it is found;
            // otherwise it is listed as touched before the new one.
            if (contaMisure(progetto, vecchiaRiga) == 0 &&
                righe.locate(QStringLiteral("ripcod"), db::Value(vecchiaRiga)))
                righe.deleteRecord();
            else
                toccati.righe.prepend(vecchiaRiga);
        }
        toccati.articoli = {codice};
    }
    EsitoTotali esito = AggiornaTotali({&progetto, &articoli, &righe, t.classi}, toccati);
    transazione.commit();
    return esito;
}
