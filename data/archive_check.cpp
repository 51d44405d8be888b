#include "data/archive_check.h"

#include "data/data_modules.h"
#include "platform/db/file_check.h"
#include "platform/db/table.h"

#include <QStringList>

#include <utility>
#include <vector>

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

// The tables that the data modules open on the connections of an archive of the
// kind, each once, in the modules' order: what its pages need.
QStringList tabelleAperte(TipoArchivio tipo)
{
    std::vector<std::pair<const db::DataModule*, const db::Connection*>> moduli;
    switch (tipo) {
    case TipoArchivio::Sistema:
        if (DataSistema)
            moduli = {{DataSistema, &DataSistema->ZSistema}};
        break;
    case TipoArchivio::Listino:
        if (Datagen)
            moduli = {{Datagen, &Datagen->ZConDati}};
        break;
    case TipoArchivio::Progetto:
        if (DataProgetto && DataProgePlus)
            moduli = {{DataProgetto, &DataProgetto->ZConproge}, {DataProgePlus, &DataProgePlus->ZConnProgePlus}};
        break;
    case TipoArchivio::Database:
        break;
    }
    QStringList out;
    for (const auto& [modulo, connessione] : moduli)
        for (const db::Component* c : modulo->components())
            if (const auto* t = dynamic_cast<const db::Table*>(c);
                t && t->connection() == connessione && !out.contains(t->tableName(), Qt::CaseInsensitive))
                out << t->tableName();
    return out;
}

} // namespace

QStringList TabelleMancanti(const QString& path, TipoArchivio tipo)
{
    return db::missingTables(path, tabelleAperte(tipo));
}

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
