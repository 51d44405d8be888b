#include "estimate/prendi_classi.h"

#include "common/campi.h"
#include "common/rounding.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/ricalcolo.h"
#include "estimate/totali.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/sys/files.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace {

std::array<db::Table*, 4> tabelleRiferimento()
{
    return {&DataLotti->Lotti, &DataLotti->Totarti, &DataLotti->Articoli, &DataLotti->Misure};
}

// DataProgetto's item rows and measurements without link, filter or sort while
// rows of any class are written; the rest state comes back on every path.
class TabelleSciolte {
public:
    TabelleSciolte()
    {
        for (db::Table* t : {&DataProgetto->Totarti, &DataProgetto->Misure}) {
            stati_.push_back({t, t->masterSource(), t->masterFields(), t->linkedFields(), t->filter(), t->filtered(),
                              t->sort()});
            t->disableControls();
        }
        for (const Stato& s : stati_) {
            s.t->setMasterLink(nullptr, QString(), QString());
            s.t->setFiltered(false);
            s.t->setSort(QString());
        }
    }
    ~TabelleSciolte()
    {
        for (Stato& s : stati_) {
            try {
                if (s.t->active() && s.t->editing())
                    s.t->cancel();
                s.t->setSort(s.sort);
                s.t->setFilter(s.filtro);
                s.t->setFiltered(s.filtrata);
                s.t->setMasterLink(s.master, s.campiMaster, s.campiLegati);
            } catch (...) {
            }
            s.t->enableControls();
        }
    }
    TabelleSciolte(const TabelleSciolte&) = delete;
    TabelleSciolte& operator=(const TabelleSciolte&) = delete;

private:
    struct Stato {
        db::Table* t;
        db::DataSource* master;
        QString campiMaster, campiLegati, filtro;
        bool filtrata;
        QString sort;
    };
    std::vector<Stato> stati_;
};

// The numbers of the reference measurements of a class (riparto classe) taken
// under an item row of the active project that has measurements already: on after
// its last, in their own order (number, then table order). By the key of the
// reference measurement; one taken under a row without measurements keeps its own.
QHash<std::int64_t, int> numeriDopoLeEsistenti(db::Table& refMisure, const QString& classe, const QString& chiaveClasse,
                                              db::Connection& attivo)
{
    QHash<QString, int> ultima;
    db::queryRows(attivo, QStringLiteral("SELECT ripcod, MAX(n_mis) FROM misure GROUP BY ripcod"), {},
                  [&](const db::ResultRow& r) { ultima.insert(r.text(0), int(r.integer(1))); });
    std::vector<std::tuple<QString, int, std::int64_t>> prese; // ripcod, number, key
    for (refMisure.first(); !refMisure.eof(); refMisure.next()) {
        const QString ripcod = chiaveClasse + testo(refMisure, "codice");
        if (testo(refMisure, "riparto") == classe && ultima.contains(ripcod))
            prese.emplace_back(ripcod, intero(refMisure, "n_mis"), refMisure.currentKey());
    }
    std::sort(prese.begin(), prese.end());
    QHash<std::int64_t, int> numeri;
    for (const auto& [ripcod, n, chiave] : prese)
        numeri.insert(chiave, ++ultima[ripcod]);
    return numeri;
}

// Every column of the source row but idx into the column of the same name.
void copiaColonne(const db::Table& da, db::Table& a, const std::function<void(const QString&)>& dopoColonna)
{
    for (const auto& f : da.fields()) {
        if (f->fieldName().compare(QLatin1String("idx"), Qt::CaseInsensitive) == 0)
            continue;
        if (db::Field* g = a.findField(f->fieldName()))
            g->setValue(f->value());
        if (dopoColonna)
            dopoColonna(f->fieldName());
    }
}

} // namespace

const QString kRiferimentoAttivo =
    QStringLiteral("Il progetto attivo non può essere il progetto di riferimento: scegli un altro progetto");

bool ProgettoAttivoComeRiferimento(const QString& percorso)
{
    return DataProgetto && !percorso.trimmed().isEmpty() && DataProgetto->ZConproge.connectedTo(percorso);
}

void ApriProgettoRiferimento(const QString& percorso)
{
    if (ProgettoAttivoComeRiferimento(percorso))
        throw db::DatabaseError(kRiferimentoAttivo);
    // Connecting never creates a file; the check gives the user a message of our own.
    if (percorso.trimmed().isEmpty() || !sys::fileExists(percorso))
        throw db::DatabaseError(QStringLiteral("Progetto di riferimento inesistente sul disco: ") + percorso);
    DataLotti->ZProge.disconnect();
    ConnettiDatabase(DataLotti->ZProge, percorso);
    for (db::Table* t : tabelleRiferimento())
        t->open();
}

bool ProgettoRiferimentoAperto(const QString& percorso)
{
    db::Connection& c = DataLotti->ZProge;
    if (percorso.isEmpty() || !c.connectedTo(percorso))
        return false;
    for (db::Table* t : tabelleRiferimento())
        if (!t->active())
            return false;
    return true;
}

ClasseDestinazione cercaClasseDestinazione(const QString& riferimento, const QString& destinazione)
{
    ClasseDestinazione c;
    db::Table& attivi = DataProgetto->Lotti;
    if (attivi.active() && attivi.locate(QStringLiteral("num"), db::Value(destinazione))) {
        c.presente = true;
        c.descrizione = testo(attivi, "descri");
    } else if (DataLotti->Lotti.active() && DataLotti->Lotti.locate(QStringLiteral("num"), db::Value(riferimento))) {
        c.descrizione = testo(DataLotti->Lotti, "descri");
    }
    return c;
}

void PrendiClasse(const QString& riferimento, const QString& destinazione, const QString& descrizione,
                  const RegistroPrendiClassi& registro)
{
    auto voce = [&](const QString& v, bool scorrevole) {
        if (registro)
            registro(v, scorrevole);
    };
    db::Table& refLotti = DataLotti->Lotti;
    db::Table& refTotarti = DataLotti->Totarti;
    db::Table& refArticoli = DataLotti->Articoli;
    db::Table& refMisure = DataLotti->Misure;
    db::Table& totarti = DataProgetto->Totarti;
    db::Table& articoli = DataProgetto->Articoli;
    db::Table& misure = DataProgetto->Misure;
    db::Table& lotti = DataProgetto->Lotti;
    for (db::Table* t : {&refLotti, &refTotarti, &refArticoli, &refMisure})
        if (!t->active())
            throw db::DatabaseError(QStringLiteral("Progetto di riferimento non aperto"));
    // The class read would be the class written.
    if (ProgettoAttivoComeRiferimento(DataLotti->ZProge.database()))
        throw db::DatabaseError(kRiferimentoAttivo);

    // The active project's tables: a pending edit is written first, and a failure
    // brings them back to what is stored.
    db::Transaction transazione(DataProgetto->ZConproge,
                                tabelleProgettoPostate(DataProgetto->ZConproge.connected()
                                                           ? DataProgetto->ZConproge.database()
                                                           : QString()));
    const QString chiaveClasse = destinazione.trimmed();
    QStringList righeToccate;
    {
        TabelleSciolte sciolte;

        voce(QStringLiteral("TOTARTICOLI"), true);
        QStringList codici; // item codes of the class, in table order
        for (refTotarti.first(); !refTotarti.eof(); refTotarti.next()) {
            if (testo(refTotarti, "riparto") != riferimento)
                continue;
            const QString codice = testo(refTotarti, "codice");
            codici << codice;
            const QString ripcod = chiaveClasse + codice;
            righeToccate << ripcod;
            if (totarti.locate(QStringLiteral("ripcod"), db::Value(ripcod)))
                totarti.edit();
            else
                totarti.append();
            copiaColonne(refTotarti, totarti, [&](const QString& nome) { voce(nome, true); });
            totarti.fieldByName(QStringLiteral("descri")).setAsString(descrizione);
            totarti.fieldByName(QStringLiteral("riparto")).setAsString(destinazione);
            totarti.fieldByName(QStringLiteral("ripcod")).setAsString(ripcod);
            // Its quantity as taken; its amount at its price to the cent, whatever
            // version of the program stored the reference.
            totarti.fieldByName(QStringLiteral("tot_arti_i"))
                .setAsFloat(ImportoRiga(totarti.fieldByName(QStringLiteral("quan_tot_i")).asFloat(),
                                        totarti.fieldByName(QStringLiteral("prezzo_app")).asFloat()));
            totarti.post();
        }

        voce(QStringLiteral("ARTICOLI"), true);
        QSet<QString> aggiunti;
        for (const QString& codice : codici) {
            if (aggiunti.contains(codice) || articoli.locate(QStringLiteral("codice"), db::Value(codice)) ||
                !refArticoli.locate(QStringLiteral("codice"), db::Value(codice)))
                continue; // the active project's own item stays as it is
            articoli.append();
            copiaColonne(refArticoli, articoli, [&](const QString& nome) { voce(nome, true); });
            articoli.post();
            aggiunti.insert(codice);
        }

        voce(QStringLiteral("MISURE"), false);
        const QString classeMisure = riferimento.trimmed();
        const QHash<std::int64_t, int> numeri =
            numeriDopoLeEsistenti(refMisure, classeMisure, chiaveClasse, DataProgetto->ZConproge);
        for (refMisure.first(); !refMisure.eof(); refMisure.next()) {
            if (testo(refMisure, "riparto") != classeMisure)
                continue;
            misure.append();
            copiaColonne(refMisure, misure, [&](const QString& nome) { voce(nome, false); });
            misure.fieldByName(QStringLiteral("riparto")).setAsString(destinazione);
            misure.fieldByName(QStringLiteral("ripcod")).setAsString(chiaveClasse + testo(refMisure, "codice"));
            if (const auto numero = numeri.constFind(refMisure.currentKey()); numero != numeri.constEnd())
                misure.fieldByName(QStringLiteral("n_mis")).setAsInteger(*numero);
            misure.post();
        }

        voce(QStringLiteral("CLASSI"), false);
        if (!lotti.locate(QStringLiteral("num"), db::Value(destinazione)) &&
            refLotti.locate(QStringLiteral("num"), db::Value(riferimento))) {
            lotti.append();
            copiaColonne(refLotti, lotti, [&](const QString& nome) { voce(nome, false); });
            lotti.fieldByName(QStringLiteral("num")).setAsString(destinazione);
            lotti.post();
        }

        // Every row taken holds what its measurements, the project's own and those
        // taken, add up to; its items and its class follow. The item rows are still
        // unlinked here, so every one of them is found.
        codici.removeDuplicates();
        AggiornaTotali({&DataProgetto->ZConproge, &articoli, &totarti, &lotti}, {righeToccate, codici, {destinazione}});
    }
    transazione.commit();
}
