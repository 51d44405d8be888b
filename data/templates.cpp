/*
 * Empties a template database in place through the copy module's connection and query: it deletes
 * the rows of each table, then runs VACUUM and disconnects.
 */
#include "data/templates.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "platform/db/connection.h"
#include "platform/sys/program_folder.h"

void SvuotaArchivio(const QString& tipo)
{
    const QString templ = sys::programFolder() +
                          (tipo == QLatin1String("Progetto") ? QStringLiteral("Dati/progetto.sdb")
                                                             : QStringLiteral("Dati/datigenerali.sdb"));
    db::Connection& conn = DMPcopia->ZDati;
    db::Query& q = DMPcopia->ZQuery1;
    ConnettiDatabase(conn, templ);
    for (const QString& name : conn.tableNames()) {
        // Names starting with SQLITE, in any case, are SQLite's own tables and are left as they
        // are.
        if (name.toUpper().startsWith(QLatin1String("SQLITE")))
            continue;
        q.close();
        q.setSql(QStringLiteral("DELETE FROM ") + db::quoteIdentifier(name.trimmed()) + QStringLiteral(";"));
        q.execSql();
    }
    q.close();
    // VACUUM after the deletes shrinks the emptied file.
    q.setSql(QStringLiteral("VACUUM"));
    q.execSql();
    conn.disconnect();
}
