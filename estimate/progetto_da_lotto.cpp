#include "estimate/progetto_da_lotto.h"

#include "data/archive_files.h"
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

#include <filesystem>
#include <system_error>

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

// Copy through a temporary file beside the target, then a rename: an earlier
// project of the lot stays whole when the copy fails.
bool copia(const QString& attivo, const QString& destinazione)
{
    const QString temporaneo = destinazione + QStringLiteral(".tmp");
    sys::removeFile(temporaneo);
    bool riuscita = false;
    {
        // The active project's connections let go of the file while it is read;
        // another connection on the target (an earlier copy shown) lets go of that.
        RilascioFile rilascioAttivo(attivo);
        RilascioFile rilascioDestinazione(destinazione);
        if (sys::copyFile(attivo, temporaneo, true)) {
            std::error_code e;
            std::filesystem::rename(std::filesystem::path(temporaneo.toStdU16String()),
                                    std::filesystem::path(destinazione.toStdU16String()), e);
            riuscita = !e;
        }
    }
    if (!riuscita)
        sys::removeFile(temporaneo);
    return riuscita;
}

void registra(const LottoDaCostruire& lotto, const QString& file)
{
    db::Table& progetti = DataSistema->Progetti;
    if (!progetti.active())
        progetti.open();
    try {
        if (progetti.locate(QStringLiteral("cod"), db::Value(lotto.codice)))
            progetti.edit();
        else {
            progetti.append();
            progetti.fieldByName(QStringLiteral("cod")).setAsString(lotto.codice);
        }
        progetti.fieldByName(QStringLiteral("perco")).setAsString(file);
        progetti.fieldByName(QStringLiteral("nome")).setAsString(lotto.descrizione);
        progetti.post();
    } catch (...) {
        if (progetti.editing())
            progetti.cancel();
        throw;
    }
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
    if (!sys::dirExists(cartella) && !sys::createDir(cartella)) {
        esito.fine = Fine::CartellaMancante;
        esito.errore = cartella;
        return esito;
    }
    const QString file = cartella + QStringLiteral("/progetto.sdb");
    if (!copia(attivo, file)) {
        esito.fine = Fine::CopiaFallita;
        return esito;
    }

    try {
        registra(lotto, file);
        ConnettiDatabase(DataLotti->ZProge, file);
        {
            db::Transaction transazione(DataLotti->ZProge);
            riduci(lotto);
            transazione.commit();
        }
        DataLotti->ZProge.disconnect();
        // Rows, items (the sums of their rows over every class), classes and project totals.
        if (!RicalcolaLotti(file))
            throw qx::Error(std::string("Ricalcolo non riuscito."));
        ConnettiDatabase(DataLotti->ZProge, file);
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
    } catch (const std::exception& e) {
        esito.fine = Fine::Errore;
        esito.errore = qx::errorMessage(e);
    }
    return esito;
}
