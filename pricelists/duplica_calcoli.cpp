#include "pricelists/duplica_calcoli.h"

#include "common/campi.h"
#include "pricelists/analisi_calcoli.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/mem_table.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

// The columns of a line that go through the buffer, in its order.
const char* const kColonneVoce[] = {"codice", "descrizio", "prezzo", "coeffi", "usovolte",
                                    "costo",  "unita_mis", "clacod", "rip"};
// The header's columns taken over by the copy; the cost and the price are worked out.
const char* const kColonneTestata[] = {"costo", "percutili", "spese_gen", "prezzo_app", "descrizio",
                                       "unita_mis", "clacod", "rip"};
constexpr size_t kCosto = 0;
constexpr size_t kPrezzo = 3;

} // namespace

bool codiceArticoloPresente(db::Connection& listino, const QString& codice)
{
    db::Query q(nullptr, QStringLiteral("Verifica"), &listino);
    q.setSql(QStringLiteral("SELECT 1 FROM elenco WHERE CODICE = ? LIMIT 1"));
    q.setParam(1, db::Value(codice));
    q.open();
    const bool trovato = !q.isEmpty();
    q.close();
    return trovato;
}

void duplicaArticolo(const db::Dataset& source, db::Dataset& target, const QString& nuovoCodice,
                     const std::function<void(const QString&, const QString&)>& erroreColonna)
{
    // A row left pending by a save that failed goes; this save starts afresh.
    if (target.editing())
        target.cancel();
    target.append();
    for (const auto& f : source.fields()) {
        if (f->isKey || f->fieldName().compare(QLatin1String("IDX"), Qt::CaseInsensitive) == 0)
            continue;
        try {
            if (db::Field* t = target.findField(f->fieldName()))
                t->setValue(f->value());
        } catch (const std::exception& e) {
            if (erroreColonna)
                erroreColonna(f->fieldName(), qx::errorMessage(e));
        }
    }
    target.fieldByName(QStringLiteral("CODICE")).setAsString(nuovoCodice);
    for (const char* c : {"ANNOTAZION", "GRUPPO", "TITOLO"})
        target.fieldByName(QLatin1String(c)).setValue(campo(source, c).value());
    target.post();
}

void duplicaAnalisi(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi, db::MemTable& buffer,
                    const QString& nuovoCodice)
{
    if (!gesana.active() || gesana.isEmpty())
        return;
    gesana.checkBrowseMode();
    analisi.checkBrowseMode();
    std::vector<db::Value> testata;
    for (const char* c : kColonneTestata)
        testata.push_back(campo(gesana, c).value());

    // The lines into the buffer, with the sector of each beside it. The buffer holds
    // them only while they are copied, whatever the outcome.
    if (!buffer.active())
        buffer.open();
    auto svuota = qScopeGuard([&buffer] {
        try {
            buffer.emptyTable();
        } catch (...) {
            // an in-memory table that cannot be emptied holds nothing stored
        }
    });
    buffer.emptyTable();
    if (!buffer.active())
        buffer.open();
    QStringList settori;
    // The copy is costed as any analysis: each line to the cent, the cost their sum
    // and the price from it, whatever the source holds from an earlier version.
    double costo = 0;
    const std::int64_t corrente = analisi.isEmpty() ? 0 : analisi.currentKey();
    if (!analisi.isEmpty()) {
        try {
            for (analisi.first(); !analisi.eof(); analisi.next()) {
                const double c =
                    costoVoce(reale(analisi, "prezzo"), reale(analisi, "coeffi"), reale(analisi, "usovolte"));
                costo += c;
                buffer.append();
                campo(buffer, "codana").setAsString(nuovoCodice);
                for (const char* k : kColonneVoce)
                    campo(buffer, k).setValue(campo(analisi, k).value());
                campo(buffer, "costo").setAsFloat(c);
                buffer.post();
                settori.append(campo(analisi, "settore").asString());
            }
        } catch (...) {
            analisi.gotoKey(corrente);
            throw;
        }
        analisi.gotoKey(corrente);
    }
    testata[kCosto] = db::Value(costo);
    testata[kPrezzo] = db::Value(prezzoAnalisi(costo, reale(gesana, "spese_gen"), reale(gesana, "percutili")));

    db::Table voci(nullptr, QStringLiteral("VociDuplicate"), &sistema, QStringLiteral("analisi"));
    db::Table testate(nullptr, QStringLiteral("AnalisiDuplicata"), &sistema, QStringLiteral("gesana"));
    // The lines and the header of the copy, or nothing: the lists show what is stored.
    db::Transaction t(sistema, {&gesana, &analisi});
    voci.open();
    int i = 0;
    if (!buffer.isEmpty()) {
        for (buffer.first(); !buffer.eof(); buffer.next(), ++i) {
            voci.append();
            campo(voci, "codana").setValue(campo(buffer, "codana").value());
            for (const char* c : kColonneVoce)
                campo(voci, c).setValue(campo(buffer, c).value());
            campo(voci, "settore").setAsString(settori.value(i));
            voci.post();
        }
    }
    testate.open();
    testate.append();
    campo(testate, "codana").setAsString(nuovoCodice);
    for (size_t k = 0; k < testata.size(); ++k)
        campo(testate, kColonneTestata[k]).setValue(testata[k]);
    testate.post();
    t.commit();
    voci.close();
    testate.close();
    gesana.refresh();
    analisi.refresh();
}
