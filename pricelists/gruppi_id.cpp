/*
 * Maintains group and item codes of a price list and counts a group's items. Each rewriting
 * routine walks its table from first to eof inside a db::Transaction, puts the row in edit, sets
 * the fields and lets next() post it, and commits only after the last row, so a failure stores
 * nothing. The counts and the refusal message serve the group page's check before a deletion.
 */
#include "pricelists/gruppi_id.h"

#include "data/opening.h"
#include "platform/db/connection.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "pricelists/ricerche.h"

void assegnaIdGruppo(db::Table& gruppi)
{
    db::Transaction t(*gruppi.connection(), {&gruppi});
    gruppi.first();
    while (!gruppi.eof()) {
        const QString sezione = sezioneDelCodice(gruppi.fieldByName(QStringLiteral("codgruppo")).asString());
        gruppi.edit();
        gruppi.fieldByName(QStringLiteral("gruppo")).setAsString(sezione);
        gruppi.next(); // posts the row
    }
    t.commit();
}

QString sezioneDelCodice(const QString& codgruppo)
{
    // indexOf gives -1 when there is no point, so "A.01.3" gives "A" and "B12" stays "B12".
    const qsizetype punto = codgruppo.indexOf(QLatin1Char('.'));
    return punto < 0 ? codgruppo : codgruppo.left(punto);
}

void ricostruisciIdGruppo(db::Table& articoli, db::Dataset& gruppi, const QString& lunghezza)
{
    // Rows left from an earlier run would overwrite what was changed since.
    articoli.close();
    struct Chiudi {
        db::Table& t;
        ~Chiudi()
        {
            try {
                t.close();
            } catch (...) {
                // closing a table drops its rows; nothing is left to report
            }
        }
    } chiudi{articoli};
    articoli.open();
    // With lunghezza "3", an item coded "A01.002" with no group gets group "A01"; 0 or less gives
    // an empty group.
    const int n = ricerche::intero(lunghezza);
    db::Transaction t(*articoli.connection());
    db::Field& gruppo = articoli.fieldByName(QStringLiteral("GRUPPO"));
    db::Field& codice = articoli.fieldByName(QStringLiteral("CODICE"));
    db::Field& titolo = articoli.fieldByName(QStringLiteral("TITOLO"));
    articoli.first();
    while (!articoli.eof()) {
        // A group of blanks only counts as empty too.
        if (gruppo.asString().trimmed().isEmpty()) {
            articoli.edit();
            const QString id = n > 0 ? codice.asString().left(n) : QString();
            gruppo.setAsString(id);
            if (gruppi.locate(QStringLiteral("codgruppo"), db::Value(id)))
                titolo.setAsString(gruppi.fieldByName(QStringLiteral("titolo")).asString());
        }
        articoli.next(); // posts the row
    }
    // No row is left in edit before the commit.
    articoli.checkBrowseMode();
    t.commit();
}

void invertiSezioneCodice(db::Connection& connessione, db::Table& tabella, const QString& percorso)
{
    ConnettiDatabase(connessione, percorso);
    db::Transaction t(connessione);
    tabella.close();
    tabella.setTableName(QStringLiteral("gruppi"));
    tabella.open();
    db::Field& gruppo = tabella.fieldByName(QStringLiteral("gruppo"));
    db::Field& codgruppo = tabella.fieldByName(QStringLiteral("codgruppo"));
    tabella.first();
    while (!tabella.eof()) {
        // Both values are read before the edit, so each field gets the other's original value.
        const db::Value sezione = gruppo.value();
        const db::Value codice = codgruppo.value();
        tabella.edit();
        codgruppo.setValue(sezione);
        gruppo.setValue(codice);
        tabella.next(); // posts the row
    }
    t.commit();
    connessione.disconnect();
}

int articoliDelGruppo(db::Connection& listino, const QString& codgruppo)
{
    return int(db::queryValue(listino, QStringLiteral("SELECT count(*) FROM elenco WHERE GRUPPO = ?"),
                              {db::Value(codgruppo)})
                   .toInt());
}

QString messaggioGruppoConArticoli(const QString& codgruppo, int n)
{
    return QStringLiteral("Il gruppo %1 ha %2 %3: non si può cancellare.")
        .arg(codgruppo)
        .arg(n)
        .arg(n == 1 ? QStringLiteral("articolo") : QStringLiteral("articoli"));
}
