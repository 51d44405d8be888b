/*
 * Implements the totals rule. SQL on the connection gives the VAT rule and the sums, and every
 * write goes through a dataset. AggiornaTotali rewrites the touched item rows, then the items,
 * then the classes, so each level sums what the level below has just posted. totaliComputo and
 * scriviTotaliComputo derive the project's totals from the classes and store them.
 * applicaIvaProgetto applies the project rate to every class and to the project row.
 */
#include "estimate/totali.h"

#include "common/campi.h"
#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"

#include <QSet>

RegolaIva leggiRegolaIva(db::Connection& c)
{
    RegolaIva r;
    // Only the first project row by idx is read; when there is none, the defaults (undivided, rate
    // 0) stay.
    db::queryRows(c, QStringLiteral("SELECT DIV_RIPART, IVA1 FROM progetto ORDER BY idx LIMIT 1"), {},
                  [&](const db::ResultRow& row) {
                      r.divisa = row.text(0) == QLatin1String("S");
                      r.iva1 = int(row.integer(1));
                  });
    return r;
}

int aliquotaClasse(const RegolaIva& regola, const db::Dataset& lotti)
{
    // For example, a divided project's class with iva 10 gives 10; in an undivided project every
    // class gets IVA1.
    return regola.divisa ? lotti.fieldByName(QStringLiteral("iva")).asInteger() : regola.iva1;
}

double ivaDi(int aliquota, double base)
{
    // For example, rate 22 on 123.45 gives 27.159, which is then rounded to the cent.
    return ArrotondaCentesimo(double(aliquota) / 100.0 * base);
}

double sommaMisure(db::Connection& c, const QString& ripcod)
{
    // TOTAL gives 0.0 rather than NULL when nothing matches, so a row without measurements gets
    // quantity 0.
    return db::queryValue(c, QStringLiteral("SELECT TOTAL(prodotto) FROM misure WHERE ripcod = ?"), {db::Value(ripcod)})
        .toDouble();
}

int contaMisure(db::Connection& c, const QString& ripcod)
{
    return int(db::queryValue(c, QStringLiteral("SELECT COUNT(*) FROM misure WHERE ripcod = ?"), {db::Value(ripcod)})
                   .toInt());
}

int contaMisureArticolo(db::Connection& c, const QString& codice)
{
    return int(db::queryValue(c, QStringLiteral("SELECT COUNT(*) FROM misure WHERE codice = ?"), {db::Value(codice)})
                   .toInt());
}

Somme sommeArticolo(db::Connection& c, const QString& codice)
{
    Somme s;
    // The aggregate always returns one row, so the callback runs once, and an unknown code yields
    // 0 and 0.
    db::queryRows(c, QStringLiteral("SELECT TOTAL(quan_tot_i), TOTAL(tot_arti_i) FROM TOTARTICOLI WHERE codice = ?"),
                  {db::Value(codice)}, [&](const db::ResultRow& r) {
                      s.quantita = r.real(0);
                      s.importo = r.real(1);
                  });
    return s;
}

double importoClasse(db::Connection& c, const QString& classe)
{
    // Rows with an empty or NULL item code, such as an additional act's rows, stay out of the
    // class amount.
    return db::queryValue(c, QStringLiteral("SELECT TOTAL(tot_arti_i) FROM TOTARTICOLI WHERE riparto = ? AND "
                                            "COALESCE(codice, '') <> ''"),
                          {db::Value(classe)})
        .toDouble();
}

TotaliComputo totaliComputo(db::Connection& c, const RegolaIva& regola)
{
    TotaliComputo t;
    QSet<QString> visti;
    // Ordering by num and then idx makes the first row of each class code the one counted; later
    // duplicates return early.
    db::queryRows(c, QStringLiteral("SELECT num, importo, impoiva FROM lotti ORDER BY num, idx"), {},
                  [&](const db::ResultRow& r) {
                      const QString num = r.text(0);
                      if (visti.contains(num))
                          return;
                      visti.insert(num);
                      t.totale += r.real(1);
                      t.iva += r.real(2);
                  });
    // In an undivided project, the summed impoiva of the classes is replaced by the rate applied
    // once to the total.
    if (!regola.divisa)
        t.iva = ivaDi(regola.iva1, t.totale);
    return t;
}

void scriviTotaliComputo(db::Dataset& progetto, const TotaliComputo& totali)
{
    // Always the first row is written, whatever row the dataset was on.
    progetto.first();
    progetto.edit();
    scrivi(progetto, "TOT_COMP", totali.totale);
    scrivi(progetto, "TOTAIVA", totali.iva);
    scrivi(progetto, "TOTALE1", totali.totale + totali.iva);
    progetto.post();
}

void applicaIvaProgetto(db::Dataset& progetto, db::Dataset& lotti)
{
    const int aliquota = progetto.fieldByName(QStringLiteral("IVA1")).asInteger();
    auto diverso = [](const db::Field& f, double v) { return f.isNull() || f.asFloat() != v; };
    // An inactive or empty classes dataset is skipped; the project row below is still checked.
    if (lotti.active() && !lotti.isEmpty()) {
        // The classes as stored: one held in edit on the classes page (a new code, a
        // rate) waits for that page's post, which carries a new code into its rows.
        const db::EditSetAside classeInModifica(lotti);
        const std::int64_t corrente = lotti.currentKey();
        // The details of the classes follow once, at the end, not row by row.
        lotti.disableControls();
        // The destructor re-enables controls even when a post throws.
        struct Riabilita {
            db::Dataset& d;
            ~Riabilita() { d.enableControls(); }
        } riabilita{lotti};
        for (lotti.first(); !lotti.eof(); lotti.next()) {
            db::Field& impoiva = lotti.fieldByName(QStringLiteral("impoiva"));
            const double iva = ivaDi(aliquota, lotti.fieldByName(QStringLiteral("importo")).asFloat());
            // Only rows whose impoiva is null or different are edited, so an unchanged rate posts
            // nothing.
            if (diverso(impoiva, iva)) {
                lotti.edit();
                impoiva.setAsFloat(iva);
                lotti.post();
            }
        }
        // Returns by key to the class row that was current before the loop.
        lotti.gotoKey(corrente);
    }
    const double totale = progetto.fieldByName(QStringLiteral("TOT_COMP")).asFloat();
    const double iva = ivaDi(aliquota, totale);
    // A project row left in edit is always posted, so its pending change is written along with the
    // new totals.
    if (progetto.editing() || diverso(progetto.fieldByName(QStringLiteral("TOTAIVA")), iva) ||
        diverso(progetto.fieldByName(QStringLiteral("TOTALE1")), totale + iva)) {
        progetto.edit();
        scrivi(progetto, "TOTAIVA", iva);
        scrivi(progetto, "TOTALE1", totale + iva);
        progetto.post();
    }
}

EsitoTotali AggiornaTotali(const TabelleTotali& t, const TotaliToccati& toccati)
{
    // All four tables are required even when a list is empty; a missing one throws before anything
    // is written.
    if (!t.connessione || !t.articoli || !t.totarti || !t.lotti)
        throw db::DatabaseError(QStringLiteral("AggiornaTotali: tabelle mancanti"));
    db::Connection& c = *t.connessione;
    EsitoTotali esito;

    for (const QString& ripcod : toccati.righe) {
        db::Dataset& r = *t.totarti;
        // locate moves the dataset; a missing ripcod is recorded and the remaining rows are still
        // written.
        if (!r.locate(QStringLiteral("ripcod"), db::Value(ripcod))) {
            esito.righeMancanti << ripcod;
            continue;
        }
        // The quantity comes from the stored measurements, and the price from the row as the
        // dataset shows it.
        const double q = sommaMisure(c, ripcod);
        const double prezzo = r.fieldByName(QStringLiteral("prezzo_app")).asFloat();
        r.edit();
        scrivi(r, "quan_tot_i", q);
        scrivi(r, "tot_arti_i", ImportoRiga(q, prezzo));
        r.post();
    }

    // The item sums read the row amounts posted by the loop above, which is why the rows come
    // first.
    for (const QString& codice : toccati.articoli) {
        db::Dataset& a = *t.articoli;
        if (!a.locate(QStringLiteral("codice"), db::Value(codice))) {
            esito.articoliMancanti << codice;
            continue;
        }
        const Somme s = sommeArticolo(c, codice);
        a.edit();
        scrivi(a, "quan_tot_i", s.quantita);
        scrivi(a, "tot_arti_i", s.importo);
        a.post();
    }

    // With no classes to write, the project's VAT rule is not read at all.
    if (toccati.classi.isEmpty())
        return esito;
    const RegolaIva regola = leggiRegolaIva(c);
    for (const QString& num : toccati.classi) {
        db::Dataset& l = *t.lotti;
        if (!l.locate(QStringLiteral("num"), db::Value(num))) {
            esito.classiMancanti << num;
            continue;
        }
        // For example, rows of 100.00 and 50.25 give importo 150.25, and at rate 10 impoiva is
        // 15.025 rounded to the cent.
        const double importo = importoClasse(c, num);
        const int aliquota = aliquotaClasse(regola, l);
        l.edit();
        scrivi(l, "importo", importo);
        scrivi(l, "impoiva", ivaDi(aliquota, importo));
        l.post();
    }
    return esito;
}
