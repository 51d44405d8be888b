#include "estimate/totali.h"

#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <QSet>

#include <sqlite3.h>

namespace {

// Runs a cached statement with text parameters and hands its first row over.
template <typename Read>
void interroga(db::Connection& c, const char* sql, const QStringList& params, Read read)
{
    sqlite3_stmt* st = c.cachedStatement(sql);
    for (int i = 0; i < params.size(); ++i)
        db::bindValue(st, i + 1, db::Value(params[i]));
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        read(st);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        db::checkSqlite(c.handle(), rc, QString::fromLatin1(sql));
}

void scrivi(db::Dataset& ds, const char* campo, double v)
{
    ds.fieldByName(QString::fromLatin1(campo)).setAsFloat(v);
}

} // namespace

RegolaIva leggiRegolaIva(db::Connection& c)
{
    RegolaIva r;
    interroga(c, "SELECT DIV_RIPART, IVA1 FROM progetto ORDER BY idx LIMIT 1", {}, [&](sqlite3_stmt* st) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        r.divisa = t && QByteArray(t) == "S";
        r.iva1 = sqlite3_column_int(st, 1);
    });
    return r;
}

int aliquotaClasse(const RegolaIva& regola, const db::Dataset& lotti)
{
    return regola.divisa ? lotti.fieldByName(QStringLiteral("iva")).asInteger() : regola.iva1;
}

double ivaDi(int aliquota, double base)
{
    return ArrotondaCentesimo(double(aliquota) / 100.0 * base);
}

double sommaMisure(db::Connection& c, const QString& ripcod)
{
    double s = 0.0;
    interroga(c, "SELECT TOTAL(prodotto) FROM misure WHERE ripcod = ?", {ripcod},
              [&](sqlite3_stmt* st) { s = sqlite3_column_double(st, 0); });
    return s;
}

int contaMisure(db::Connection& c, const QString& ripcod)
{
    int n = 0;
    interroga(c, "SELECT COUNT(*) FROM misure WHERE ripcod = ?", {ripcod},
              [&](sqlite3_stmt* st) { n = sqlite3_column_int(st, 0); });
    return n;
}

int contaMisureArticolo(db::Connection& c, const QString& codice)
{
    int n = 0;
    interroga(c, "SELECT COUNT(*) FROM misure WHERE codice = ?", {codice},
              [&](sqlite3_stmt* st) { n = sqlite3_column_int(st, 0); });
    return n;
}

Somme sommeArticolo(db::Connection& c, const QString& codice)
{
    Somme s;
    interroga(c, "SELECT TOTAL(quan_tot_i), TOTAL(tot_arti_i) FROM TOTARTICOLI WHERE codice = ?", {codice},
              [&](sqlite3_stmt* st) {
                  s.quantita = sqlite3_column_double(st, 0);
                  s.importo = sqlite3_column_double(st, 1);
              });
    return s;
}

double importoClasse(db::Connection& c, const QString& classe)
{
    double s = 0.0;
    interroga(c, "SELECT TOTAL(tot_arti_i) FROM TOTARTICOLI WHERE riparto = ? AND COALESCE(codice, '') <> ''",
              {classe}, [&](sqlite3_stmt* st) { s = sqlite3_column_double(st, 0); });
    return s;
}

TotaliComputo totaliComputo(db::Connection& c, const RegolaIva& regola)
{
    const char* sql = "SELECT num, importo, impoiva FROM lotti ORDER BY num, idx";
    sqlite3_stmt* st = c.cachedStatement(sql);
    TotaliComputo t;
    QSet<QString> visti;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QString num = QString::fromUtf8(n ? n : "");
        if (visti.contains(num))
            continue;
        visti.insert(num);
        t.totale += sqlite3_column_double(st, 1);
        t.iva += sqlite3_column_double(st, 2);
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        db::checkSqlite(c.handle(), rc, QString::fromLatin1(sql));
    if (!regola.divisa)
        t.iva = ivaDi(regola.iva1, t.totale);
    return t;
}

void applicaIvaProgetto(db::Dataset& progetto, db::Dataset& lotti)
{
    const int aliquota = progetto.fieldByName(QStringLiteral("IVA1")).asInteger();
    auto diverso = [](const db::Field& f, double v) { return f.isNull() || f.asFloat() != v; };
    if (lotti.active() && !lotti.isEmpty()) {
        const std::int64_t corrente = lotti.currentKey();
        // The details of the classes follow once, at the end, not row by row.
        lotti.disableControls();
        struct Riabilita {
            db::Dataset& d;
            ~Riabilita() { d.enableControls(); }
        } riabilita{lotti};
        for (lotti.first(); !lotti.eof(); lotti.next()) {
            db::Field& impoiva = lotti.fieldByName(QStringLiteral("impoiva"));
            const double iva = ivaDi(aliquota, lotti.fieldByName(QStringLiteral("importo")).asFloat());
            if (diverso(impoiva, iva)) {
                lotti.edit();
                impoiva.setAsFloat(iva);
                lotti.post();
            }
        }
        lotti.gotoKey(corrente);
    }
    const double totale = progetto.fieldByName(QStringLiteral("TOT_COMP")).asFloat();
    const double iva = ivaDi(aliquota, totale);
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
    if (!t.connessione || !t.articoli || !t.totarti || !t.lotti)
        throw db::DatabaseError(QStringLiteral("AggiornaTotali: tabelle mancanti"));
    db::Connection& c = *t.connessione;
    EsitoTotali esito;

    for (const QString& ripcod : toccati.righe) {
        db::Dataset& r = *t.totarti;
        if (!r.locate(QStringLiteral("ripcod"), db::Value(ripcod))) {
            esito.righeMancanti << ripcod;
            continue;
        }
        const double q = sommaMisure(c, ripcod);
        const double prezzo = r.fieldByName(QStringLiteral("prezzo_app")).asFloat();
        r.edit();
        scrivi(r, "quan_tot_i", q);
        scrivi(r, "tot_arti_i", ImportoRiga(q, prezzo));
        r.post();
    }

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

    if (toccati.classi.isEmpty())
        return esito;
    const RegolaIva regola = leggiRegolaIva(c);
    for (const QString& num : toccati.classi) {
        db::Dataset& l = *t.lotti;
        if (!l.locate(QStringLiteral("num"), db::Value(num))) {
            esito.classiMancanti << num;
            continue;
        }
        const double importo = importoClasse(c, num);
        const int aliquota = aliquotaClasse(regola, l);
        l.edit();
        scrivi(l, "importo", importo);
        scrivi(l, "impoiva", ivaDi(aliquota, importo));
        l.post();
    }
    return esito;
}
