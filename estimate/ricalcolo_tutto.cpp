/*
 * Runs the whole recomputation of a project in one transaction on the project table's connection.
 * The quantities are rebuilt only when asked, by the routine that the DIV_RIPART flag picks. The
 * technical-expenses callback follows, then the cost summary and the total in words are written to
 * the project row. The single commit comes at the very end.
 */
#include "estimate/ricalcolo_tutto.h"

#include "common/amount_words.h"
#include "estimate/quadro_economico.h"
#include "estimate/ricalcolo.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

bool RicalcolaTutto(db::Table& progetto, const QString& database, bool quantita,
                    const std::function<void()>& speseTecniche)
{
    db::Connection* connessione = progetto.connection();
    if (!connessione)
        throw db::DatabaseError(QStringLiteral("RicalcolaTutto: tabella senza connessione"));
    // The recomputation joins this scope and hands it the tables it wrote.
    db::Transaction transazione(*connessione, {&progetto});
    // Any flag value other than exactly "S", whether empty or lower-case "s", picks
    // RicalcolaQuantita.
    if (quantita) {
        const bool divisa = progetto.fieldByName(QStringLiteral("DIV_RIPART")).asString() == QLatin1String("S");
        if (!(divisa ? RicalcolaLotti(database) : RicalcolaQuantita(database)))
            return false;
    }
    // The expenses are a share of TOT_COMP, and TOTALE2 adds them: this order.
    if (speseTecniche)
        speseTecniche();
    progetto.edit();
    // TOT_COMP and TOTAIVA are read only after the recomputation and the expenses callback have
    // run.
    applicaQuadro(progetto, progetto.fieldByName(QStringLiteral("TOT_COMP")).asFloat() +
                                progetto.fieldByName(QStringLiteral("TOTAIVA")).asFloat());
    // TOT_PROG is read after applicaQuadro in the same edit, so one post writes both.
    progetto.fieldByName(QStringLiteral("TOTLETTERE"))
        .setAsString(ImportoInLettere(progetto.fieldByName(QStringLiteral("TOT_PROG")).asFloat()));
    progetto.post();
    // Every early return or throw above skips this commit.
    transazione.commit();
    return true;
}
