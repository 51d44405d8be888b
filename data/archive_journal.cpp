#include "data/archive_journal.h"

#include "platform/db/file_check.h"
#include "platform/sys/files.h"

#include <QFileInfo>

namespace {

bool fallito(QString* motivo, const QString& testo)
{
    if (motivo)
        *motivo = testo;
    return false;
}

// A journal SQLite could not play is still part of its file: it goes only once
// the file is copied or is being replaced.
bool togliGiornale(const QString& file, QString* motivo)
{
    const QString giornale = db::journalPath(file);
    if (!QFileInfo::exists(giornale) || sys::removeFile(giornale))
        return true;
    return fallito(motivo, QStringLiteral("Non posso eliminare ") + giornale);
}

} // namespace

bool PreparaSostituzione(const QString& target, const QString& riserva, QString* motivo)
{
    // A failure leaves the journal in place: below it goes with the copy or with
    // the file that the user chose to replace.
    db::settleDatabaseFile(target);
    if (!riserva.isEmpty() && sys::fileExists(target)) {
        // A journal at the copy's name belongs to no copy of this file.
        const QString giornaleRiserva = db::journalPath(riserva);
        if (!sys::fileExists(riserva) && !togliGiornale(riserva, motivo))
            return false;
        QString perche;
        if (!sys::copyFile(target, riserva, false, &perche))
            return fallito(motivo, QStringLiteral("Non posso conservare una copia di ") + target + QStringLiteral(" in ") +
                                       riserva + QStringLiteral(": ") + perche);
        const QString giornale = db::journalPath(target);
        if (QFileInfo::exists(giornale)) {
            if (!sys::copyFile(giornale, giornaleRiserva, false, &perche)) {
                sys::removeFile(riserva);
                return fallito(motivo, QStringLiteral("Non posso conservare una copia di ") + giornale +
                                           QStringLiteral(" in ") + giornaleRiserva + QStringLiteral(": ") + perche);
            }
            // The copy may take its rollback where the file could not (a file in use);
            // otherwise the journal stays beside it, to be played when it is opened.
            db::settleDatabaseFile(riserva);
        }
    }
    return togliGiornale(target, motivo);
}

bool CopiaDatabaseSu(const QString& origine, const QString& destinazione)
{
    return PreparaSostituzione(destinazione) && sys::copyFile(origine, destinazione, true);
}
