/*
 * Holds the whole-file copy steps that backup, restore and conversion share. Folders are made
 * before the copy, and the copy goes through CopiaDatabaseSu so that no old journal is left on the
 * target. A free name for a kept copy is found beside a path, and a register row is added only for
 * a code it does not yet hold.
 */
#include "data/archive_copy.h"

#include "common/messages.h"
#include "data/archive_journal.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/sys/files.h"

#include <QFileInfo>

bool CopiaArchivio(const QString& cartella1, const QString& cartella2, const QString& cartella3,
                   const QString& fileDestinazione, const QString& fileOrigine)
{
    for (const QString& c : {cartella1, cartella2, cartella3}) {
        if (sys::dirExists(c))
            continue;
        if (!sys::createDir(c))
            throw qx::Error(QStringLiteral("Non Posso Creare : ") + c);
    }
    // An earlier file there takes its journal with it.
    if (CopiaDatabaseSu(fileOrigine, fileDestinazione))
        return true;
    MostraInfo(QStringLiteral("Files NON copiato. : ") + fileDestinazione + QStringLiteral("\r\n") +
               QStringLiteral("...ERRORE..."));
    return false;
}

QString NomeCopiaDiRiserva(const QString& path)
{
    QString nome = path + QStringLiteral(".bak");
    // Example: with x.sdb.bak and x.sdb.2.bak on disk, the loop tries n = 2, then n = 3, and
    // returns x.sdb.3.bak, the first name not found.
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = path + QLatin1Char('.') + QString::number(n) + QStringLiteral(".bak");
    return nome;
}

QString FraseCopiaConservata(const QString& riserva)
{
    return QStringLiteral("Il file sostituito è conservato in ") + riserva;
}

bool RegistraArchivio(db::Table& registro, const QString& codice, const QString& colonnaPercorso,
                      const QString& percorso)
{
    // An existing code leaves the register untouched and gives false, so registering the same code
    // twice adds one row.
    if (registro.locate(QStringLiteral("cod"), db::Value(codice)))
        return false;
    registro.append();
    registro.fieldByName(QStringLiteral("cod")).setAsString(codice);
    registro.fieldByName(QStringLiteral("nome")).setAsString(codice);
    registro.fieldByName(colonnaPercorso).setAsString(percorso);
    // The row reaches the register only here; fieldByName on a colonnaPercorso the table lacks
    // would fail before post.
    registro.post();
    return true;
}

bool TabellaInterna(const QString& nome)
{
    return nome.left(6).toUpper() == QLatin1String("SQLITE");
}
