#include "data/archive_check.h"

#include "platform/db/file_check.h"

#include <QStringList>

namespace {

// The tables that tell an archive of each kind from the others and that the
// program's pages cannot do without; an archive of an earlier version may lack
// others, which the conversion brings back.
QStringList tabelleChiave(TipoArchivio tipo)
{
    switch (tipo) {
    case TipoArchivio::Sistema:
        return {QStringLiteral("listini"), QStringLiteral("progetti"), QStringLiteral("utente"),
                QStringLiteral("prezzielementari"), QStringLiteral("gesana"), QStringLiteral("analisi")};
    case TipoArchivio::Listino:
        return {QStringLiteral("gruppi"), QStringLiteral("elenco")};
    case TipoArchivio::Progetto:
        return {QStringLiteral("progetto"), QStringLiteral("lotti"), QStringLiteral("articoli"),
                QStringLiteral("TOTARTICOLI"), QStringLiteral("misure")};
    case TipoArchivio::Database:
        break;
    }
    return {};
}

} // namespace

QString DifettoArchivio(const QString& path, TipoArchivio tipo)
{
    return db::databaseFileProblem(path, tabelleChiave(tipo));
}

QString FraseArchivioDifettoso(const QString& path, TipoArchivio tipo, const QString& difetto)
{
    QString genere;
    switch (tipo) {
    case TipoArchivio::Sistema: genere = QStringLiteral("un archivio di sistema integro"); break;
    case TipoArchivio::Listino: genere = QStringLiteral("un archivio di Listino integro"); break;
    case TipoArchivio::Progetto: genere = QStringLiteral("un archivio di Progetto integro"); break;
    case TipoArchivio::Database: genere = QStringLiteral("un database integro"); break;
    }
    return QStringLiteral("Il file ") + path + QStringLiteral(" non è ") + genere + QStringLiteral(":\r\n") + difetto;
}
