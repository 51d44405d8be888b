#include "pricelists/copia_progetto.h"

#include "common/rounding.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QStringList>

#include <vector>

namespace {

const QString kCodice = QStringLiteral("codice");
const QString kQuantita = QStringLiteral("quan_tot_i");
const QString kImporto = QStringLiteral("tot_arti_i");
const QString kPrezzo = QStringLiteral("prezzo_app");

void copiaColonne(const db::Dataset& da, db::Dataset& a, const QStringList& colonne)
{
    for (const QString& c : colonne)
        a.fieldByName(c).setValue(da.fieldByName(c).value());
}

// The amount of a row with a quantity, at the given price, to the cent.
void ricalcolaImporto(db::Dataset& riga, double prezzo)
{
    const double quantita = riga.fieldByName(kQuantita).asFloat();
    if (quantita != 0)
        riga.fieldByName(kImporto).setAsFloat(ImportoRiga(quantita, prezzo));
}

// While the item totals are unlinked from the classes: their link and sort come
// back on every path, as the layer keeps them across a reopen.
class TotaliScollegati {
public:
    TotaliScollegati(db::Table& totarti, db::DataSource* classi)
        : totarti_(totarti), classi_(classi)
    {
        totarti_.setMasterSource(nullptr);
    }
    ~TotaliScollegati()
    {
        try {
            if (totarti_.editing())
                totarti_.cancel();
            totarti_.setSort(QStringLiteral("ripcod"));
            totarti_.setMasterLink(classi_, QStringLiteral("num"), QStringLiteral("riparto"));
        } catch (...) {
            // the link is set before the rows are read again; a failing read is shown by their next use
        }
    }
    TotaliScollegati(const TotaliScollegati&) = delete;
    TotaliScollegati& operator=(const TotaliScollegati&) = delete;

private:
    db::Table& totarti_;
    db::DataSource* classi_;
};

} // namespace

ColonneCopiate colonneCopiate(const db::Dataset& elenco, const db::Dataset& articoli, const db::Dataset& totarti)
{
    ColonneCopiate c;
    for (const auto& f : articoli.fields()) {
        const QString& nome = f->fieldName();
        if (nome.compare(QLatin1String("idx"), Qt::CaseInsensitive) == 0 || !elenco.findField(nome))
            continue;
        c.articoli << nome;
        if (totarti.findField(nome))
            c.totali << nome;
    }
    return c;
}

bool copiaNelProgetto(db::Dataset& elenco, db::Table& articoli, db::Table& totarti, db::DataSource* classi,
                      const std::function<bool(const QString&)>& conferma)
{
    if (!elenco.active() || elenco.isEmpty())
        return false;
    const QString codice = elenco.fieldByName(QStringLiteral("CODICE")).asString();
    const ColonneCopiate colonne = colonneCopiate(elenco, articoli, totarti);

    const bool presente = articoli.locate(kCodice, db::Value(codice));
    if (presente && !conferma(QStringLiteral("Articolo presente lo vuoi sostituire con quello nel Listino?")))
        return false;
    // The item and its rows of every class at one price, or nothing at all.
    db::Transaction t(*articoli.connection(), {&articoli, &totarti});
    if (presente)
        articoli.edit();
    else
        articoli.append();
    copiaColonne(elenco, articoli, colonne.articoli);
    const double prezzo = articoli.fieldByName(kPrezzo).asFloat();
    ricalcolaImporto(articoli, prezzo);
    articoli.post();
    {
        TotaliScollegati scollegati(totarti, classi);
        // Every class's row of the item, so that the project never holds it at two prices.
        std::vector<std::int64_t> righe;
        const size_t colonna = size_t(totarti.fieldByName(kCodice).index());
        const std::string codice8 = codice.toStdString();
        for (int i = 0; i < totarti.recordCount(); ++i) {
            const db::Value& v = totarti.viewRow(i)->values[colonna];
            if (v.kind() == db::Value::Kind::Text ? v.utf8() == codice8 : v.toText() == codice)
                righe.push_back(totarti.viewRow(i)->key);
        }
        if (righe.empty()) {
            totarti.append();
            copiaColonne(elenco, totarti, colonne.totali);
            totarti.post();
        }
        double importoRighe = 0.0;
        for (std::int64_t chiave : righe) {
            if (!totarti.gotoKey(chiave))
                continue;
            totarti.edit();
            copiaColonne(elenco, totarti, colonne.totali);
            ricalcolaImporto(totarti, prezzo);
            totarti.post();
            importoRighe += totarti.fieldByName(kImporto).asFloat();
        }
        // The item's amount is the sum of its rows' rounded amounts, not its whole
        // quantity at the price: the two can differ by a cent.
        if (!righe.empty() && articoli.fieldByName(kQuantita).asFloat() != 0) {
            articoli.edit();
            articoli.fieldByName(kImporto).setAsFloat(importoRighe);
            articoli.post();
        }
    }
    t.commit();
    return true;
}
