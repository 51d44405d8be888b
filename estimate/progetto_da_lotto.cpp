#include "estimate/progetto_da_lotto.h"

#include "data/archive_files.h"
#include "data/archive_journal.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/quadro_economico.h"
#include "estimate/ricalcolo.h"
#include "estimate/riordino.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/sys/files.h"
#include "platform/sys/program_folder.h"

#include <QLocale>

QString fileProgettoDaLotto(const QString& codice)
{
    return sys::programFolder() + QStringLiteral("Progetti/") + codice + QStringLiteral("/progetto.sdb");
}

QString testoDivisore(double n, QChar separatore)
{
    QString t = QLocale::c().toString(n, 'g', QLocale::FloatingPointShortest);
    t.replace(QLatin1Char('.'), separatore);
    return t;
}

namespace {

// The statements on the new project, with their values bound.
void esegui(const QString& sql, const std::vector<db::Value>& valori)
{
    DataLotti->ZProge.exec(sql, valori);
}

QStringList classiDelFile()
{
    QStringList out;
    db::queryRows(DataLotti->ZProge, QStringLiteral("SELECT DISTINCT num FROM lotti WHERE num IS NOT NULL ORDER BY num"),
                  {}, [&](const db::ResultRow& r) { out << r.text(0); });
    return out;
}

// DataLotti leaves the file on every path.
struct Scollega {
    ~Scollega()
    {
        try {
            DataLotti->ZProge.disconnect();
        } catch (...) {
        }
    }
};

// The active project copied to the file where the lot's project is built.
bool copia(const QString& attivo, const QString& nuovo)
{
    // A journal left beside the name by a build that died half way would roll
    // onto the fresh copy.
    sys::removeFile(nuovo);
    // The active project's connections let go of the file while it is read.
    RilascioFile rilascioAttivo(attivo);
    return CopiaDatabaseSu(attivo, nuovo);
}

void registra(const LottoDaCostruire& lotto, const QString& file)
{
    db::Table& progetti = DataSistema->Progetti;
    if (!progetti.active())
        progetti.open();
    if (progetti.locate(QStringLiteral("cod"), db::Value(lotto.codice)))
        progetti.edit();
    else {
        progetti.append();
        progetti.fieldByName(QStringLiteral("cod")).setAsString(lotto.codice);
    }
    progetti.fieldByName(QStringLiteral("perco")).setAsString(file);
    progetti.fieldByName(QStringLiteral("nome")).setAsString(lotto.descrizione);
    progetti.post();
}

// The project built in nuovo takes the place of file, and its register row, both or
// neither: the row is written in a transaction that is confirmed only once the file
// is in place, and an earlier project stays aside until then to come back whole.
void sostituisci(const LottoDaCostruire& lotto, const QString& nuovo, const QString& file)
{
    db::Transaction transazione(DataSistema->ZSistema, {&DataSistema->Progetti});
    registra(lotto, file);

    // Another connection on an earlier project of the lot lets go of it.
    RilascioFile rilascio(file);
    const QString vecchio = file + QStringLiteral(".precedente");
    sys::removeFile(vecchio);
    // A journal of the earlier project is rolled back into it, which stays aside
    // whole; none is left to roll onto the new one.
    QString perche;
    if (!PreparaSostituzione(vecchio, {}, &perche) || !PreparaSostituzione(file, {}, &perche))
        throw qx::Error(perche);
    const bool cera = sys::fileExists(file);
    if (cera && !sys::renameFile(file, vecchio))
        throw qx::Error(QStringLiteral("Non posso mettere da parte il progetto esistente ") + file);
    auto ripristina = [&] {
        sys::removeFile(file);
        if (cera)
            sys::renameFile(vecchio, file);
    };
    if (!sys::renameFile(nuovo, file)) {
        ripristina();
        throw qx::Error(QStringLiteral("Non posso sostituire il progetto ") + file);
    }
    try {
        transazione.commit();
    } catch (...) {
        ripristina();
        throw;
    }
    if (cera)
        sys::removeFile(vecchio);
}

void riduci(const LottoDaCostruire& lotto)
{
    esegui(QStringLiteral("DELETE FROM riparti"), {});
    esegui(QStringLiteral("DELETE FROM ripclassi"), {});

    auto quota = [&](const QString& classe) -> const ComponenteLotto* {
        for (const ComponenteLotto& c : lotto.componenti)
            if (c.classe == classe)
                return &c;
        return nullptr;
    };
    for (const QString& classe : classiDelFile()) {
        const ComponenteLotto* c = quota(classe);
        if (!c) {
            const db::Value v(classe);
            esegui(QStringLiteral("DELETE FROM lotti WHERE num = ?"), {v});
            esegui(QStringLiteral("DELETE FROM misure WHERE riparto = ?"), {v});
            esegui(QStringLiteral("UPDATE TOTARTICOLI SET TOT_ARTI_I = 0, QUAN_TOT_I = 0 WHERE riparto = ?"), {v});
            continue;
        }
        const double n = c->percentuale;
        if (!(n > 1.0))
            continue; // the whole class
        // Each measurement of the class's rows once; the row keys come from the copy,
        // which the reorganisation made consistent before it was taken. The typed
        // form goes in brackets, so that evaluating it gives the quantity stored.
        esegui(QStringLiteral("UPDATE misure SET "
                              "descrizio = COALESCE(descrizio, '') || ?, "
                              "espre1 = '[' || RTRIM(COALESCE(espre1, '')) || ']' || ?, "
                              "misura = '(' || RTRIM(COALESCE(misura, '')) || ')/' || ?, "
                              "prodotto = COALESCE(prodotto, 0) / ? "
                              "WHERE ripcod IN (SELECT ripcod FROM TOTARTICOLI WHERE riparto = ?)"),
               {db::Value(QStringLiteral(" quota parte per 1/") + testoDivisore(n, QLatin1Char(','))),
                db::Value(QStringLiteral(" x (1,00 \u00F7 ") + testoDivisore(n, QLatin1Char(',')) + QLatin1Char(')')),
                db::Value(testoDivisore(n, QLatin1Char('.')) + QStringLiteral("    ")), db::Value(n),
                db::Value(classe)});
    }
}

} // namespace

EsitoProgettoDaLotto CreaProgettoDaLotto(const LottoDaCostruire& lotto, const QString& attivo)
{
    using Fine = EsitoProgettoDaLotto::Fine;
    EsitoProgettoDaLotto esito;
    Scollega scollega;

    const EsitoRiordino riordino = RiordinoArchivi(attivo);
    if (!riordino.riuscito) {
        esito.fine = Fine::Errore;
        esito.errore = riordino.errore;
        return esito;
    }

    const QString cartella = sys::programFolder() + QStringLiteral("Progetti/") + lotto.codice;
    const bool cartellaNuova = !sys::dirExists(cartella);
    if (cartellaNuova && !sys::createDir(cartella)) {
        esito.fine = Fine::CartellaMancante;
        esito.errore = cartella;
        return esito;
    }
    // Built in a file of its own beside the target: until every step has succeeded
    // the register and an earlier project of the lot stay as they were.
    const QString file = cartella + QStringLiteral("/progetto.sdb");
    const QString nuovo = file + QStringLiteral(".nuovo");
    auto abbandona = [&] {
        try {
            DataLotti->ZProge.disconnect();
        } catch (...) {
        }
        sys::removeFile(nuovo);
        PreparaSostituzione(nuovo); // and a journal left of it
        if (cartellaNuova)
            sys::removeEmptyDir(cartella);
    };
    if (!copia(attivo, nuovo)) {
        abbandona();
        esito.fine = Fine::CopiaFallita;
        return esito;
    }

    try {
        ConnettiDatabase(DataLotti->ZProge, nuovo);
        {
            db::Transaction transazione(DataLotti->ZProge);
            riduci(lotto);
            transazione.commit();
        }
        DataLotti->ZProge.disconnect();
        // Rows, items (the sums of their rows over every class), classes and project totals.
        if (!RicalcolaLotti(nuovo))
            throw qx::Error(std::string("Ricalcolo non riuscito."));
        ConnettiDatabase(DataLotti->ZProge, nuovo);
        db::Table& progetto = DataLotti->Progetto;
        progetto.open();
        if (!progetto.isEmpty()) {
            // The expenses given as a share follow the lot's own total; a typed amount stays.
            if (progetto.fieldByName(QStringLiteral("SPESE_TPER")).asFloat() > 0) {
                progetto.edit();
                calcolaSpeseTecniche(progetto);
            }
            if (!CalcolaQuadroEconomico(progetto))
                throw qx::Error(std::string("Quadro economico non calcolato."));
        }
        DataLotti->ZProge.disconnect();
        sostituisci(lotto, nuovo, file);
    } catch (const std::exception& e) {
        abbandona();
        esito.fine = Fine::Errore;
        esito.errore = qx::errorMessage(e);
    }
    return esito;
}
