#include "estimate/riordino.h"

#include "common/rounding.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/progetto_su_datalotti.h"
#include "estimate/ricalcolo.h"
#include "estimate/totali.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

namespace {

class Barra {
public:
    explicit Barra(const AvanzamentoRiordino& f) : f_(f) {}
    void riempi()
    {
        mostra(0);
        mostra(kMassimoRiordino);
    }
    void riparti() { mostra(posizione_ = 0); }
    void avanza()
    {
        posizione_ += kPassoRiordino;
        if (posizione_ > kMassimoRiordino)
            posizione_ = kPassoRiordino; // full: starts again
        mostra(posizione_);
    }

private:
    void mostra(int p)
    {
        if (f_)
            f_(p);
    }
    const AvanzamentoRiordino& f_;
    int posizione_ = 0;
};

// The purges run on the project module's query when it is on the file, else on DataLotti's.
db::Query& queryPurghe(const QString& database)
{
    return DataProgetto->ZConproge.connectedTo(database) ? DataProgetto->ZQuery1 : DataLotti->ZQuery1;
}

void purga(db::Query& q, const QString& sql, const std::vector<db::Value>& valori)
{
    q.close();
    q.setSql(sql);
    q.clearParams();
    for (size_t i = 0; i < valori.size(); ++i)
        q.setParam(int(i) + 1, valori[i]);
    q.execSql();
    q.close();
}

void purghe(const QString& database, Barra& barra)
{
    db::Query& q = queryPurghe(database);
    purga(q, QStringLiteral("DELETE FROM MISURE WHERE (CODICE = ? OR CODICE IS NULL);"), {db::Value(QString())});
    barra.riempi();
    // The row of an additional act has no item code but a schedule phase: it stays,
    // with its progress data.
    purga(q,
          QStringLiteral("DELETE FROM TOTARTICOLI WHERE (CODICE = ? OR CODICE IS NULL OR QUAN_TOT_I = ?) "
                         "AND NOT (COALESCE(CODICE, ?) = ? AND COALESCE(NUMCRONO, 0) > ?);"),
          {db::Value(QString()), db::Value(0.0), db::Value(QString()), db::Value(QString()), db::Value(std::int64_t(0))});
    barra.riempi();
}

// The classes by their code without blanks around it: the position of the first
// class row (table order) and the code as that class stores it. A class stored
// with the trimmed code wins over one stored with blanks.
struct Classe {
    int posizione = 0;
    QString codice;
};
QHash<QString, Classe> classiPerCodice()
{
    db::Table& lotti = DataLotti->Lotti;
    QHash<QString, Classe> out;
    for (lotti.first(); !lotti.eof(); lotti.next()) {
        const QString num = lotti.fieldByName(QStringLiteral("num")).asString();
        const auto c = out.constFind(num.trimmed());
        if (c == out.constEnd() || (c->codice != num.trimmed() && num == num.trimmed()))
            out.insert(num.trimmed(), {lotti.recNo(), num});
    }
    return out;
}

// The first row (table order) of each item takes the item's price and full
// description, and its class's description.
void allineaPrimeRighe(const QHash<QString, Classe>& classi)
{
    db::Table& articoli = DataLotti->Articoli;
    db::Table& totarti = DataLotti->Totarti;
    db::Table& lotti = DataLotti->Lotti;

    // First row (table order) of each item code: positions in the view.
    QHash<QString, int> primaRiga;
    for (totarti.last(); !totarti.bof(); totarti.prior()) // the first row wins
        primaRiga.insert(totarti.fieldByName(QStringLiteral("codice")).asString(), totarti.recNo());

    for (articoli.first(); !articoli.eof(); articoli.next()) {
        const auto riga = primaRiga.constFind(articoli.fieldByName(QStringLiteral("codice")).asString());
        if (riga == primaRiga.constEnd())
            continue;
        totarti.setRecNo(*riga);
        totarti.edit();
        totarti.fieldByName(QStringLiteral("prezzo_app"))
            .setAsFloat(articoli.fieldByName(QStringLiteral("prezzo_app")).asFloat());
        totarti.fieldByName(QStringLiteral("annotazion"))
            .setAsString(articoli.fieldByName(QStringLiteral("annotazion")).asString());
        totarti.post();
        const auto classe = classi.constFind(totarti.fieldByName(QStringLiteral("riparto")).asString().trimmed());
        if (classe != classi.constEnd()) {
            lotti.setRecNo(classe->posizione);
            totarti.edit();
            totarti.fieldByName(QStringLiteral("descri")).setAsString(lotti.fieldByName(QStringLiteral("descri")).asString());
            totarti.post();
        }
    }
}

// Every item row with an item code at its quantity times its price, to the cent:
// a row that took a new price, or an amount stored by an older version.
void importiRighe()
{
    db::Table& totarti = DataLotti->Totarti;
    db::Field& codice = totarti.fieldByName(QStringLiteral("codice"));
    db::Field& importo = totarti.fieldByName(QStringLiteral("tot_arti_i"));
    for (totarti.first(); !totarti.eof(); totarti.next()) {
        if (codice.asString().isEmpty())
            continue; // an additional act's row keeps its own amount
        const double dovuto = ImportoRiga(totarti.fieldByName(QStringLiteral("quan_tot_i")).asFloat(),
                                          totarti.fieldByName(QStringLiteral("prezzo_app")).asFloat());
        if (importo.isNull() || importo.asFloat() != dovuto) {
            totarti.edit();
            importo.setAsFloat(dovuto);
            totarti.post();
        }
    }
}

void passoArticoli(Barra& barra, const QHash<QString, Classe>& classi)
{
    db::Table& articoli = DataLotti->Articoli;
    allineaPrimeRighe(classi);
    importiRighe();

    // The item's totals over all its rows in every class.
    const QHash<QString, Somme> somme = sommePerArticolo(DataLotti->ZProge);
    barra.riparti();
    for (articoli.first(); !articoli.eof(); articoli.next()) {
        const Somme s = somme.value(articoli.fieldByName(QStringLiteral("codice")).asString());
        articoli.edit();
        articoli.fieldByName(QStringLiteral("quan_tot_i")).setAsFloat(s.quantita);
        articoli.fieldByName(QStringLiteral("tot_arti_i")).setAsFloat(s.importo);
        articoli.post();
        barra.avanza();
    }
}

// Row by row: riparto := the code of its class as the class stores it (blanks
// around it do not make another class), ripcod := that code without blanks + item
// code. A row whose class is missing keeps its code, trimmed.
void passoChiavi(db::Table& t, Barra& barra, const QHash<QString, Classe>& classi)
{
    barra.riparti();
    db::Field& riparto = t.fieldByName(QStringLiteral("riparto"));
    db::Field& ripcod = t.fieldByName(QStringLiteral("ripcod"));
    for (t.first(); !t.eof(); t.next()) {
        const QString codice = riparto.asString().trimmed();
        const QString classe = classi.value(codice, Classe{0, codice}).codice;
        const QString chiave = codice + t.fieldByName(QStringLiteral("codice")).asString();
        // An additional act's row has no class: its empty code stays as stored.
        const bool nuovaClasse = !riparto.isNull() && riparto.asString() != classe;
        if (nuovaClasse || ripcod.isNull() || ripcod.asString() != chiave) {
            t.edit();
            if (nuovaClasse)
                riparto.setAsString(classe);
            ripcod.setAsString(chiave);
            t.post();
        }
        barra.avanza();
    }
}

// The classes from their rows as they now stand, each with its VAT, and the
// project's totals from the classes.
void totaliClassiEProgetto()
{
    db::Connection& c = DataLotti->ZProge;
    QStringList classi;
    db::Table& lotti = DataLotti->Lotti;
    for (lotti.first(); !lotti.eof(); lotti.next())
        if (!classi.contains(lotti.fieldByName(QStringLiteral("num")).asString()))
            classi << lotti.fieldByName(QStringLiteral("num")).asString();
    AggiornaTotali({&c, &DataLotti->Articoli, &DataLotti->Totarti, &lotti}, {{}, {}, classi});
    if (!DataLotti->Progetto.isEmpty())
        scriviTotaliComputo(DataLotti->Progetto, totaliComputo(c, leggiRegolaIva(c)));
}

} // namespace

EsitoRiordino RiordinoArchivi(const QString& database, const AvanzamentoRiordino& avanzamento)
{
    EsitoRiordino esito;
    Barra barra(avanzamento);
    try {
        ProgettoSuDataLotti progetto(database, ProgettoSuDataLotti::Misure::Scritte);
        db::Transaction transazione(DataLotti->ZProge, progetto.mostrate());
        purghe(database, barra);
        progetto.apri(true);
        const QHash<QString, Classe> classi = classiPerCodice();
        passoArticoli(barra, classi);
        passoChiavi(DataLotti->Totarti, barra, classi);
        passoChiavi(DataLotti->Misure, barra, classi);
        // After the keys: a row whose class code had blanks around it counts in its class.
        totaliClassiEProgetto();
        transazione.commit();
    } catch (const std::exception& e) {
        esito.riuscito = false;
        esito.errore = qx::errorMessage(e);
    }
    return esito;
}
