#include "estimate/ricalcolo.h"

#include "common/messages.h"
#include "common/rounding.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/progetto_su_datalotti.h"
#include "estimate/totali.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QSet>
#include <QStringList>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The class codes in the order of the classes page (code, then table order), each once.
QStringList classiOrdinate(db::Connection& c)
{
    QStringList out;
    QSet<QString> visti;
    db::queryRows(c, QStringLiteral("SELECT num FROM lotti ORDER BY num, idx"), {}, [&](const db::ResultRow& r) {
        const QString n = r.text(0);
        if (!visti.contains(n)) {
            visti.insert(n);
            out << n;
        }
    });
    return out;
}

// Runs one recomputation on the file, in a transaction (the caller's when one is
// open there); a failure leaves the file as it was.
template <typename Lavoro>
void esegui(const QString& database, Lavoro lavoro)
{
    ProgettoSuDataLotti progetto(database, ProgettoSuDataLotti::Misure::Lette);
    db::Transaction transazione(DataLotti->ZProge, progetto.mostrate());
    progetto.apri();
    lavoro(progetto);
    transazione.commit();
}

bool diverso(const db::Field& f, double v)
{
    return f.isNull() || f.asFloat() != v;
}

// Quantity and amount of the item rows (with an item code) of the given classes.
// Returns the item codes met.
QSet<QString> scriviRighe(db::Table& totarti, const QSet<QString>& classi, const QHash<QString, double>& somme)
{
    QSet<QString> codici;
    totarti.first();
    if (totarti.isEmpty())
        return codici;
    db::Field& ripcod = totarti.fieldByName(QStringLiteral("ripcod"));
    db::Field& codice = totarti.fieldByName(QStringLiteral("codice"));
    db::Field& riparto = totarti.fieldByName(QStringLiteral("riparto"));
    db::Field& prezzo = totarti.fieldByName(QStringLiteral("prezzo_app"));
    db::Field& quantita = totarti.fieldByName(QStringLiteral("quan_tot_i"));
    db::Field& importo = totarti.fieldByName(QStringLiteral("tot_arti_i"));
    while (!totarti.eof()) {
        const QString cod = codice.asString();
        if (!cod.isEmpty() && classi.contains(riparto.asString())) {
            codici.insert(cod);
            const double q = somme.value(ripcod.asString(), 0.0);
            const double imp = ImportoRiga(q, prezzo.asFloat());
            if (diverso(quantita, q) || diverso(importo, imp)) {
                totarti.edit();
                quantita.setAsFloat(q);
                importo.setAsFloat(imp);
                totarti.post();
            }
        }
        totarti.next();
    }
    return codici;
}

// Totals of the items, all of them or only those named.
void scriviArticoli(db::Table& articoli, const QSet<QString>* soli, const QHash<QString, Somme>& somme)
{
    articoli.first();
    if (articoli.isEmpty())
        return;
    db::Field& codice = articoli.fieldByName(QStringLiteral("codice"));
    db::Field& quantita = articoli.fieldByName(QStringLiteral("quan_tot_i"));
    db::Field& importo = articoli.fieldByName(QStringLiteral("tot_arti_i"));
    while (!articoli.eof()) {
        const QString cod = codice.asString();
        if (!soli || soli->contains(cod)) {
            const Somme s = somme.value(cod);
            if (diverso(quantita, s.quantita) || diverso(importo, s.importo)) {
                articoli.edit();
                quantita.setAsFloat(s.quantita);
                importo.setAsFloat(s.importo);
                articoli.post();
            }
        }
        articoli.next();
    }
}

// Every class, its rows and their items, then the project totals. An undivided
// project counts every class as a divided one does (the measurements window
// measures in whichever class is current); only the VAT rule differs. The items
// of an undivided project are those met in its classes, a divided project's all.
void quantita(ProgettoSuDataLotti& p, bool tuttiGliArticoli)
{
    db::Connection& c = DataLotti->ZProge;
    const RegolaIva regola = leggiRegolaIva(c);
    const QStringList classi = classiOrdinate(c);
    const QSet<QString> insieme(classi.begin(), classi.end());
    const QSet<QString> codici = scriviRighe(DataLotti->Totarti, insieme, sommeMisurePerRiga(c));
    if (!tuttiGliArticoli)
        scriviArticoli(DataLotti->Articoli, &codici, sommePerArticolo(c));
    AggiornaTotali(p.totali(), {{}, {}, classi});
    scriviTotaliComputo(DataLotti->Progetto, totaliComputo(c, regola));
    if (tuttiGliArticoli)
        scriviArticoli(DataLotti->Articoli, nullptr, sommePerArticolo(c));
}

void prezziNelleClassi(const AvanzamentoRicalcolo& avanzamento)
{
    db::Connection& c = DataLotti->ZProge;
    db::Table& totarti = DataLotti->Totarti;
    db::Table& articoli = DataLotti->Articoli;
    db::Table& lotti = DataLotti->Lotti;
    const RegolaIva regola = leggiRegolaIva(c);
    auto avanza = [&](const QString& fase, int posizione) {
        if (avanzamento)
            avanzamento(fase, posizione);
    };
    double totale = 0.0, iva = 0.0;
    QSet<QString> ripreziati; // items whose rows took their price
    for (const QString& num : classiOrdinate(c)) {
        avanza(QString(), 0);
        double classe = 0.0;
        int n = 1;
        std::vector<std::int64_t> righe;
        db::queryRows(c,
                      QStringLiteral("SELECT idx FROM TOTARTICOLI WHERE riparto = ? AND COALESCE(codice, '') <> '' "
                                     "ORDER BY ripcod, idx"),
                      {db::Value(num)}, [&](const db::ResultRow& r) { righe.push_back(r.integer(0)); });
        for (std::int64_t chiave : righe) {
            if (!totarti.gotoKey(chiave))
                continue;
            const QString codice = totarti.fieldByName(QStringLiteral("codice")).asString();
            ++n;
            avanza(QStringLiteral("Classi computo :") + num + QStringLiteral(" - Articolo: ") + codice, n);
            if (!articoli.locate(QStringLiteral("codice"), db::Value(codice)))
                continue; // not an item of the project: left as it is, and not counted
            const double prezzo = articoli.fieldByName(QStringLiteral("prezzo_app")).asFloat();
            // The row's own quantity: an item in several classes is not counted once per class.
            const double importo = ImportoRiga(totarti.fieldByName(QStringLiteral("quan_tot_i")).asFloat(), prezzo);
            totarti.edit();
            totarti.fieldByName(QStringLiteral("prezzo_app")).setAsFloat(prezzo);
            totarti.fieldByName(QStringLiteral("tot_arti_i")).setAsFloat(importo);
            totarti.post();
            ripreziati.insert(codice);
            classe += importo;
        }
        if (lotti.locate(QStringLiteral("num"), db::Value(num))) {
            const int aliquota = aliquotaClasse(regola, lotti);
            const double ivaClasse = ivaDi(aliquota, classe);
            lotti.edit();
            lotti.fieldByName(QStringLiteral("importo")).setAsFloat(classe);
            lotti.fieldByName(QStringLiteral("impoiva")).setAsFloat(ivaClasse);
            lotti.post();
            totale += classe;
            iva += ivaClasse;
        }
    }
    // An item's totals are the sums of its rows, not its whole quantity at the price:
    // rounded row by row, the two can differ by a cent.
    scriviArticoli(articoli, &ripreziati, sommePerArticolo(c));
    avanza(QStringLiteral("Progetto"), -1);
    if (!regola.divisa)
        iva = ivaDi(regola.iva1, totale); // the project rate on the total, rounded once
    scriviTotaliComputo(DataLotti->Progetto, {totale, iva});
}

} // namespace

std::vector<db::Dataset*> tabelleProgettoSulFile(const QString& database)
{
    std::vector<db::Dataset*> out;
    if (DataProgetto && DataProgetto->ZConproge.connectedTo(database))
        out = {&DataProgetto->Lotti, &DataProgetto->Totarti, &DataProgetto->Misure, &DataProgetto->Articoli,
               &DataProgetto->Progetto};
    if (DataProgePlus && DataProgePlus->ZConnProgePlus.connectedTo(database))
        out.insert(out.end(), {&DataProgePlus->TotACr, &DataProgePlus->misure});
    return out;
}

std::vector<db::Dataset*> tabelleProgettoPostate(const QString& database)
{
    std::vector<db::Dataset*> tabelle = tabelleProgettoSulFile(database);
    for (db::Dataset* t : tabelle)
        if (t->active() && t->editing())
            t->post();
    return tabelle;
}

QHash<QString, double> sommeMisurePerRiga(db::Connection& c)
{
    QHash<QString, double> out;
    db::queryRows(c, QStringLiteral("SELECT ripcod, TOTAL(prodotto) FROM misure GROUP BY ripcod"), {},
                  [&](const db::ResultRow& r) { out.insert(r.text(0), r.real(1)); });
    return out;
}

QHash<QString, Somme> sommePerArticolo(db::Connection& c)
{
    QHash<QString, Somme> out;
    db::queryRows(c, QStringLiteral("SELECT codice, TOTAL(quan_tot_i), TOTAL(tot_arti_i) FROM TOTARTICOLI GROUP BY codice"),
                  {}, [&](const db::ResultRow& r) { out.insert(r.text(0), Somme{r.real(1), r.real(2)}); });
    return out;
}

bool RicalcolaQuantita(const QString& database)
{
    try {
        esegui(database, [](ProgettoSuDataLotti& p) { quantita(p, false); });
        return true;
    } catch (const db::DatabaseError& e) {
        ShowMessage(QStringLiteral("Errore nel database :") + e.message());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Raised Exception: ") + qx::errorClassName(e) + kCrLf +
                    QStringLiteral("col messaggio:") + qx::errorMessage(e));
    }
    return false;
}

bool RicalcolaLotti(const QString& database)
{
    try {
        esegui(database, [](ProgettoSuDataLotti& p) { quantita(p, true); });
        return true;
    } catch (const db::DatabaseError& e) {
        ShowMessage(QStringLiteral("Errore nel database :") + e.message());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Raised Exception: ") + qx::errorClassName(e) + QStringLiteral("col messaggio:") +
                    qx::errorMessage(e));
    }
    return false;
}

void RicalcolaTotaliProgetto(const QString& database, const AvanzamentoRicalcolo& avanzamento)
{
    esegui(database, [&](ProgettoSuDataLotti&) { prezziNelleClassi(avanzamento); });
}
