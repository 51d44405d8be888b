#include "pricelists/analisi_calcoli.h"

#include "common/campi.h"
#include "common/rounding.h"
#include "data/data_modules.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

const char* const kSettori[] = {"MD", "MT", "NT", "PA"};

bool esiste(db::Connection& conn, const QString& sql, const std::vector<db::Value>& params)
{
    db::Query q(nullptr, QStringLiteral("Verifica"), &conn);
    q.setSql(sql);
    for (size_t i = 0; i < params.size(); ++i)
        q.setParam(int(i) + 1, params[i]);
    q.open();
    const bool trovato = !q.isEmpty();
    q.close();
    return trovato;
}

} // namespace

QString CodiceSettore(int index)
{
    return index >= 1 && index <= 3 ? QLatin1String(kSettori[index - 1]) : QString();
}

QString filtroSettore(int index)
{
    if (index < 1 || index > 4)
        return QString();
    return QStringLiteral("SETTORE='") + QLatin1String(kSettori[index - 1]) + QLatin1Char('\'');
}

std::optional<QString> codiceRiparto(const QString& testo)
{
    const QString t = testo.trimmed();
    std::string s = t.toStdString();
    // A whole number, with its sign if any.
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+')
        ++b;
    long long n = 0;
    auto [p, ec] = std::from_chars(b, e, n);
    if (b == e || ec != std::errc() || p != e)
        return std::nullopt;
    if (n > 0 && t.size() == 1)
        return QStringLiteral("0") + t;
    return testo;
}

void usoAlmenoUnaVolta(db::Dataset& analisi)
{
    if (!analisi.active() || !analisi.editing())
        return;
    db::Field& uso = analisi.fieldByName(QStringLiteral("usovolte"));
    if (!uso.isNull() && uso.asFloat() == 0)
        uso.setAsFloat(1);
}

QString chiaveAnalisi(const QString& rip, const QString& codana)
{
    return QStringLiteral("PA.") + rip + QLatin1Char('.') + codana;
}

double prezzoAnalisi(double costo, double speseGen, double percUtili)
{
    // A unit price: what the list shows is what every item and project carries.
    return ArrotondaPrezzoPercentuale((1 + percUtili / 100) * ((1 + speseGen / 100) * costo));
}

double costoVoce(double prezzo, double coeffi, double usovolte)
{
    if (usovolte == 0)
        throw qx::Error(QStringLiteral("Divisione per zero: una voce dell'analisi ha Utilizzo Num.Volte uguale a 0"));
    // The quantity spread over its uses times the price, to the cent as a row of the
    // bill: the lines printed add up to the cost printed under them.
    const double c = ImportoRiga(coeffi / usovolte, prezzo);
    if (!std::isfinite(c))
        throw qx::Error(QStringLiteral("Costo della voce non calcolabile"));
    return c;
}

void RicalcolaCostoAnalisi(db::Dataset& gesana, db::Dataset& analisi)
{
    if (!gesana.active() || gesana.isEmpty() || !analisi.active())
        return;
    analisi.checkBrowseMode();
    const std::int64_t corrente = analisi.isEmpty() ? 0 : analisi.currentKey();
    auto tornaAllaCorrente = [&] {
        if (corrente && analisi.currentKey() != corrente)
            analisi.gotoKey(corrente);
    };
    // Every line costed before anything is written: a line that cannot be stops it all.
    std::vector<double> costi;
    double somma = 0;
    try {
        for (analisi.first(); !analisi.isEmpty() && !analisi.eof(); analisi.next()) {
            costi.push_back(costoVoce(reale(analisi, "prezzo"), reale(analisi, "coeffi"), reale(analisi, "usovolte")));
            somma += costi.back();
        }
    } catch (...) {
        tornaAllaCorrente();
        throw;
    }
    if (!std::isfinite(somma)) {
        tornaAllaCorrente();
        throw qx::Error(QStringLiteral("Costo dell'analisi non calcolabile"));
    }
    // Each line keeps the amount that the cost adds up, whatever an earlier version stored.
    size_t i = 0;
    for (analisi.first(); !analisi.isEmpty() && !analisi.eof() && i < costi.size(); analisi.next(), ++i) {
        db::Field& costo = campo(analisi, "costo");
        if (costo.isNull() || costo.asFloat() != costi[i]) {
            analisi.edit();
            costo.setAsFloat(costi[i]);
            analisi.post();
        }
    }
    tornaAllaCorrente();
    // Stored at once, also beside the pending edits of a header in edit: they stay
    // pending, and cancelling them keeps the cost of the lines as they are stored.
    gesana.storeValue(QStringLiteral("costo"), db::Value(somma));
    // The header's post takes the lines back to the first.
    tornaAllaCorrente();
}

void RicalcolaCostoAnalisi()
{
    RicalcolaCostoAnalisi(DataSistema->gesana, DataSistema->analisi);
}

namespace {

// A column of the header as stored: a header in edit holds its typed values apart.
db::Value memorizzato(const db::Dataset& gesana, const char* colonna)
{
    const db::Field& f = gesana.fieldByName(QLatin1String(colonna));
    return gesana.state() == db::DatasetState::Edit ? f.oldValue() : f.value();
}

} // namespace

void aggiornaPrezzoAnalisi(db::Connection& sistema, db::Dataset& gesana, const QDateTime& quando)
{
    if (!gesana.active() || gesana.isEmpty() || gesana.state() == db::DatasetState::Insert)
        return;
    const double prezzo = prezzoAnalisi(memorizzato(gesana, "costo").toDouble(),
                                        memorizzato(gesana, "spese_gen").toDouble(),
                                        memorizzato(gesana, "percutili").toDouble());
    if (!std::isfinite(prezzo))
        throw qx::Error(QStringLiteral("Prezzo dell'analisi non calcolabile"));
    gesana.storeValue(QStringLiteral("prezzo_app"), db::Value(prezzo));
    // Published under the key its own code and category give, never under a key carried
    // from another analysis (a duplicate keeps its source's until it is posted).
    const QString chiave =
        chiaveAnalisi(memorizzato(gesana, "rip").toText(), memorizzato(gesana, "codana").toText());
    if (memorizzato(gesana, "clacod").toText() != chiave)
        return;
    db::Table prezzi(nullptr, QStringLiteral("PrezziPubblicati"), &sistema, QStringLiteral("prezzielementari"));
    prezzi.open();
    if (prezzi.locate(QStringLiteral("clacod"), db::Value(chiave))) {
        prezzi.edit();
        prezzi.fieldByName(QStringLiteral("prezzo")).setAsFloat(prezzo);
        prezzi.fieldByName(QStringLiteral("dataprezzo")).setAsDateTime(quando);
        prezzi.post();
    }
    prezzi.close();
}

bool aggiornaVoceDalPrezzo(db::Connection& sistema, db::Dataset& analisi)
{
    db::Query q(nullptr, QStringLiteral("PrezzoVoce"), &sistema);
    q.setSql(QStringLiteral("SELECT clacod, descrizio, prezzo, unita_mis, rip, settore FROM prezzielementari "
                            "WHERE clacod = ? ORDER BY idx LIMIT 1"));
    q.setParam(1, db::Value(testo(analisi, "codice")));
    q.open();
    const bool trovato = !q.isEmpty();
    if (trovato) {
        for (const char* c : {"descrizio", "prezzo", "unita_mis", "rip", "settore"})
            analisi.fieldByName(QLatin1String(c)).setValue(q.fieldByName(QLatin1String(c)).value());
        analisi.fieldByName(QStringLiteral("codice")).setValue(q.fieldByName(QStringLiteral("clacod")).value());
    }
    q.close();
    return trovato;
}

bool ripartoConPrezzi(db::Connection& sistema, const QString& rip)
{
    return esiste(sistema, QStringLiteral("SELECT 1 FROM prezzielementari WHERE rip = ? LIMIT 1"), {db::Value(rip)});
}

QString messaggioRipartoConPrezzi(const QString& rip)
{
    return QStringLiteral("Il Riparto ") + rip +
           QStringLiteral(" ha dei prezzi elementari: il suo codice non si può cambiare.");
}

void controllaCambioRiparto(db::Connection& sistema, const db::Dataset& riparti)
{
    if (riparti.state() != db::DatasetState::Edit)
        return;
    const db::Field& rip = riparti.fieldByName(QStringLiteral("rip"));
    const QString vecchio = rip.oldValue().toText();
    if (rip.asString() != vecchio && ripartoConPrezzi(sistema, vecchio))
        throw qx::Error(messaggioRipartoConPrezzi(vecchio));
}

bool prezzoElementarePresente(db::Connection& sistema, const QString& clacod)
{
    return esiste(sistema, QStringLiteral("SELECT 1 FROM prezzielementari WHERE clacod = ? LIMIT 1"),
                  {db::Value(clacod)});
}

bool codiceAnalisiPresente(db::Connection& sistema, const QString& codana, std::int64_t idx)
{
    return esiste(sistema, QStringLiteral("SELECT 1 FROM gesana WHERE codana = ? AND idx <> ? LIMIT 1"),
                  {db::Value(codana), db::Value(idx)});
}

void completaAnalisi(db::Dataset& gesana)
{
    if (gesana.isEmpty())
        return;
    const double prezzo =
        prezzoAnalisi(reale(gesana, "costo"), reale(gesana, "spese_gen"), reale(gesana, "percutili"));
    if (!std::isfinite(prezzo))
        throw qx::Error(QStringLiteral("Prezzo dell'analisi non calcolabile"));
    gesana.edit();
    gesana.fieldByName(QStringLiteral("clacod")).setAsString(chiaveAnalisi(testo(gesana, "rip"), testo(gesana, "codana")));
    gesana.fieldByName(QStringLiteral("prezzo_app")).setAsFloat(prezzo);
    gesana.post();
}

void pubblicaAnalisi(db::Connection& sistema, const db::Dataset& gesana, const QDateTime& quando)
{
    if (gesana.isEmpty())
        return;
    const QString chiave = testo(gesana, "clacod");
    // A table of its own: the prices' dataset keeps its row, filter and link.
    db::Table prezzi(nullptr, QStringLiteral("PrezziPubblicati"), &sistema, QStringLiteral("prezzielementari"));
    prezzi.open();
    if (prezzi.locate(QStringLiteral("clacod"), db::Value(chiave)))
        prezzi.edit();
    else
        prezzi.append();
    auto set = [&](const char* colonna, const db::Value& v) { prezzi.fieldByName(QLatin1String(colonna)).setValue(v); };
    set("codice", db::Value(testo(gesana, "codana")));
    set("settore", db::Value("PA"));
    set("descrizio", db::Value(testo(gesana, "descrizio")));
    prezzi.fieldByName(QStringLiteral("dataprezzo")).setAsDateTime(quando);
    set("prezzo", db::Value(reale(gesana, "prezzo_app")));
    set("unita_mis", db::Value(testo(gesana, "unita_mis")));
    set("clacod", db::Value(chiave));
    set("rip", db::Value(testo(gesana, "rip")));
    prezzi.post();
    prezzi.close();
}

void registraAnalisi(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi, const QDateTime& quando)
{
    db::Transaction t(sistema, {&gesana, &analisi});
    RicalcolaCostoAnalisi(gesana, analisi);
    completaAnalisi(gesana);
    pubblicaAnalisi(sistema, gesana, quando);
    t.commit();
}

void eliminaAnalisi(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi)
{
    if (!gesana.active() || gesana.isEmpty())
        return;
    // What is being typed goes with the rows: a new header was never stored at all.
    if (analisi.active() && analisi.editing())
        analisi.cancel();
    if (gesana.state() == db::DatasetState::Insert) {
        gesana.cancel();
        return;
    }
    if (gesana.editing())
        gesana.cancel();
    const QString codana = testo(gesana, "codana");
    db::Transaction t(sistema, {&gesana, &analisi});
    analisi.first();
    while (!analisi.isEmpty()) {
        // Only the lines of this analysis: the lines' link must hold.
        if (testo(analisi, "codana") != codana)
            throw qx::Error(QStringLiteral("Voce di un'altra analisi tra le voci di ") + codana);
        analisi.deleteRecord();
    }
    gesana.deleteRecord();
    t.commit();
}

void eliminaVoce(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi, const QDateTime& quando)
{
    if (!analisi.active() || analisi.isEmpty())
        return;
    db::Transaction t(sistema, {&analisi});
    // A header in edit keeps its pending edits: its cost is written beside them.
    if (!gesana.editing())
        t.restoreOnRollback(&gesana);
    analisi.deleteRecord();
    RicalcolaCostoAnalisi(gesana, analisi);
    aggiornaPrezzoAnalisi(sistema, gesana, quando);
    t.commit();
}
