#include "app/archive_conversion.h"

#include "common/messages.h"
#include "data/archive_check.h"
#include "data/archive_copy.h"
#include "data/archive_files.h"
#include "data/archive_journal.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "platform/db/errors.h"
#include "platform/db/file_check.h"
#include "platform/db/transaction.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/wait_cursor.h"

#include <QCoreApplication>
#include <QListWidget>

#include <utility>
#include <vector>

const QString kTabellaNonCopiata = QStringLiteral("   <-- NON COPIATA");

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Both copy connections end closed, whatever happens (an open one would keep the
// old archive's file in use).
struct ChiudiCopia {
    ~ChiudiCopia()
    {
        DMPcopia->ZTable1.writeKeys = false;
        DMPcopia->ZTable1.close();
        DMPcopia->ZTable5.close();
        DMPcopia->ZQuery1.close();
        DMPcopia->ZDati.disconnect();
        DMPcopia->ZProge.disconnect();
    }
};

bool contiene(const QStringList& nomi, const QString& nome)
{
    return nomi.contains(nome, Qt::CaseInsensitive);
}

void esegui(db::Query& q, const QString& sql)
{
    q.close();
    q.setSql(sql);
    q.execSql();
}

void marca(QListWidget* lista, const QString& tabella)
{
    const QString nome = tabella.trimmed();
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->text() == nome) {
            lista->item(i)->setText(nome + kTabellaNonCopiata);
            return;
        }
    }
    lista->addItem(nome + kTabellaNonCopiata);
}

// Whether the conversion can start: both files there, not one and the same, and
// the old one a sound database of the kind converted (its key tables there; an
// earlier version may lack others), so that nothing else is emptied into a template.
bool fileDisponibili(const QString& modello, const QString& vecchio, TipoArchivio tipo)
{
    // A write that died half way on the old archive is rolled back first: the
    // check, the conversion and the copy kept read it as any opening would.
    db::settleDatabaseFile(vecchio);

    if (!sys::fileExists(modello)) {
        MostraInfo(QStringLiteral("Manca il modello ") + modello + kCrLf + QStringLiteral("Conversione annullata"));
        return false;
    }
    if (!sys::fileExists(vecchio)) {
        MostraInfo(QStringLiteral("L'archivio ") + vecchio + QStringLiteral(" non esiste") + kCrLf +
                   QStringLiteral("Conversione annullata"));
        return false;
    }
    if (sys::samePath(modello, vecchio)) {
        MostraInfo(QStringLiteral("L'archivio ") + vecchio + QStringLiteral(" è il modello stesso") + kCrLf +
                   QStringLiteral("Conversione annullata"));
        return false;
    }
    const QString difetto = DifettoArchivio(vecchio, tipo);
    if (!difetto.isEmpty()) {
        MostraInfo(FraseArchivioDifettoso(vecchio, tipo, difetto) + kCrLf +
                   QStringLiteral("Conversione annullata"));
        return false;
    }
    return true;
}

// The filled template takes the old file's place, a copy of the old file kept
// beside it first. With tables not copied the user decides, No the default.
// Returns the lines the closing message adds: the tables not copied, and the copy
// kept or the file left as it was.
QString sostituisci(const QString& modello, const QString& vecchio, int nonCopiate)
{
    const QString riserva = NomeCopiaDiRiserva(vecchio);
    QString nota;
    if (nonCopiate > 0) {
        nota = QStringLiteral("Tabelle non copiate: ") + QString::number(nonCopiate);
        const QString quante =
            nonCopiate == 1
                ? QStringLiteral("1 tabella presente in entrambi gli archivi non è stata copiata (segnata nell'elenco).")
                : QString::number(nonCopiate) +
                      QStringLiteral(" tabelle presenti in entrambi gli archivi non sono state copiate "
                                     "(segnate nell'elenco).");
        if (!ChiediConferma(quante + kCrLf + QStringLiteral("Sostituisco comunque ") + vecchio +
                                QStringLiteral(" ? L'originale resterà in ") + riserva,
                            Predefinito::No))
            return nota + kCrLf + vecchio + QStringLiteral(" non è stato sostituito");
    }
    if (!PreparaSostituzione(vecchio, riserva)) {
        MostraInfo(QStringLiteral("Non posso copiare ") + vecchio + QStringLiteral(" in ") + riserva + kCrLf +
                   QStringLiteral("...ERRORE nel copiare il file"));
        return (nota.isEmpty() ? QString() : nota + kCrLf) + vecchio + QStringLiteral(" non è stato sostituito");
    }
    bool ok;
    {
        // No connection of the program keeps the file open while it is replaced.
        RilascioFile rilascio(vecchio);
        ok = sys::copyFile(modello, vecchio, true);
    }
    if (!ok) {
        MostraInfo(QStringLiteral("Non posso copiare ") + modello + QStringLiteral(" in ") + vecchio + kCrLf +
                   QStringLiteral("...ERRORE nel copiare il file"));
        return (nota.isEmpty() ? QString() : nota + kCrLf) + vecchio + QStringLiteral(" non è stato sostituito");
    }
    return (nota.isEmpty() ? QString() : nota + kCrLf) + FraseCopiaConservata(riserva);
}

// A database failure of the copy, which leaves the old file as it is: in Italian,
// naming the archive, then the database's own text.
QString erroreConversione(const QString& vecchio, const db::DatabaseError& e)
{
    return QStringLiteral("Errore nella conversione dell'archivio ") + vecchio + QStringLiteral(":") + kCrLf +
           e.message() + kCrLf + QStringLiteral("Conversione annullata");
}

void svuotaModello(const QStringList& tabelle, bool ancheInterne)
{
    for (const QString& t : tabelle) {
        if (!ancheInterne && TabellaInterna(t))
            continue;
        esegui(DMPcopia->ZQuery1, QStringLiteral("DELETE FROM ") + db::quoteIdentifier(t) + QStringLiteral(";"));
    }
    esegui(DMPcopia->ZQuery1, QStringLiteral("VACUUM"));
}

QString chiusura(const QString& testo, const QString& nota)
{
    return nota.isEmpty() ? testo : testo + kCrLf + nota;
}

} // namespace

int ConvertiArchivio(TipoConversione tipo, QListWidget* modello, QListWidget* archivio)
{
    ui::WaitCursor attesa;
    modello->clear();
    archivio->clear();
    const bool listino = tipo == TipoConversione::Listino;
    const QString fileModello =
        sys::programFolder() + (listino ? QStringLiteral("Dati/datigenerali.sdb") : QStringLiteral("Dati/progetto.sdb"));
    db::Table& registro = listino ? DataSistema->Listini : DataSistema->Progetti;
    const QString vecchio =
        sys::lenientPath(registro.fieldByName(listino ? QStringLiteral("percolis") : QStringLiteral("perco")).asString());
    const QString codice = registro.fieldByName(QStringLiteral("cod")).asString();
    if (!ChiediConferma((listino ? QStringLiteral("Procedo con la conversione del Listino ")
                                 : QStringLiteral("Procedo con la conversione del Progetto ")) +
                        codice.trimmed() + QStringLiteral("?"),
                        Predefinito::No))
        return -1;
    if (!fileDisponibili(fileModello, vecchio, listino ? TipoArchivio::Listino : TipoArchivio::Progetto))
        return -1;

    int nonCopiate = 0;
    try {
        ChiudiCopia chiudi;
        db::Connection& dati = DMPcopia->ZDati;
        db::Query& q = DMPcopia->ZQuery1;
        ConnettiDatabase(dati, fileModello);
        ConnettiDatabase(DMPcopia->ZProge, vecchio);
        const QStringList tabModello = dati.tableNames();
        const QStringList tabVecchie = DMPcopia->ZProge.tableNames();
        modello->addItem(QStringLiteral("DATI"));
        for (const QString& t : tabModello)
            if (!TabellaInterna(t))
                modello->addItem(t);
        archivio->addItem(codice.trimmed());
        for (const QString& t : tabVecchie)
            if (!TabellaInterna(t))
                archivio->addItem(t);

        svuotaModello(tabModello, true);
        q.close();
        q.setSql(QStringLiteral("ATTACH DATABASE :path AS secondo"));
        q.setParam(QStringLiteral(":path"), db::Value(vecchio));
        q.execSql();
        q.clearParams();
        // Whole tables, matched by position, in one transaction.
        {
            db::Transaction copia(dati);
            for (const QString& t : tabVecchie) {
                try {
                    esegui(q, QStringLiteral("INSERT INTO ") + db::quoteIdentifier(t) +
                                  QStringLiteral(" SELECT * FROM secondo.") + db::quoteIdentifier(t) +
                                  QStringLiteral(";"));
                } catch (const db::DatabaseError&) {
                    // A table the template lacks is of no use to the new version; one
                    // that both have but could not be copied would lose its rows.
                    if (contiene(tabModello, t)) {
                        ++nonCopiate;
                        marca(archivio, t);
                    }
                }
            }
            copia.commit();
        }
        esegui(q, QStringLiteral("DETACH DATABASE secondo"));
    } catch (const db::DatabaseError& e) {
        MostraInfo(erroreConversione(vecchio, e));
        return -1;
    }

    const QString nota = sostituisci(fileModello, vecchio, nonCopiate);
    MostraInfo(chiusura(listino ? QStringLiteral("Conversione Listino conclusa !!!")
                                : QStringLiteral("Conversione Progetto conclusa !!!"),
                        nota));
    return nonCopiate;
}

int ConvertiSistema(QListWidget* log)
{
    if (!ChiediConferma(QStringLiteral("Procedo con la conversione dell'archivio sistema?"), Predefinito::No))
        return -1;
    ui::WaitCursor attesa;
    const QString fileModello = sys::programFolder() + QStringLiteral("Dati/sistema.sdb");
    const QString vecchio = sys::programFolder() + QStringLiteral("Bin/sistema.sdb");
    // Whatever the system archive holds: an earlier version may lack a key table.
    if (!fileDisponibili(fileModello, vecchio, TipoArchivio::Database))
        return -1;

    int nonCopiate = 0;
    QStringList colonneEscluse;
    try {
        ChiudiCopia chiudi;
        db::Connection& dati = DMPcopia->ZDati;
        db::Table& destinazione = DMPcopia->ZTable1;
        db::Table& origine = DMPcopia->ZTable5;
        // Rows keep their idx: other tables and files refer to them by it.
        destinazione.writeKeys = true;
        ConnettiDatabase(dati, fileModello);
        ConnettiDatabase(DMPcopia->ZProge, vecchio);
        const QStringList tabModello = dati.tableNames();
        svuotaModello(tabModello, false);
        db::Transaction copia(dati);
        for (const QString& t : DMPcopia->ZProge.tableNames()) {
            if (TabellaInterna(t))
                continue;
            log->addItem(t.trimmed());
            QListWidgetItem* voce = log->item(log->count() - 1);
            if (!contiene(tabModello, t)) {
                // A table of a newer layout, or of one long gone: the template has no place for it.
                MostraInfo(QStringLiteral("La tabella ") + t.trimmed() + QStringLiteral(" dell'archivio ") + vecchio +
                           QStringLiteral(" non esiste nel modello ") + fileModello +
                           QStringLiteral(": le sue righe non sono state copiate."));
                continue;
            }
            try {
                destinazione.close();
                origine.close();
                destinazione.setTableName(t);
                origine.setTableName(t);
                destinazione.open();
                origine.open();
                // The columns both have are copied; those only the old table has are listed.
                std::vector<std::pair<const db::Field*, db::Field*>> comuni;
                QStringList escluse;
                for (const auto& f : origine.fields()) {
                    if (db::Field* d = destinazione.findField(f->fieldName()))
                        comuni.emplace_back(f.get(), d);
                    else
                        escluse << f->fieldName();
                }
                origine.first();
                while (!origine.eof()) {
                    destinazione.append();
                    for (const auto& [f, d] : comuni) {
                        log->addItem(f->fieldName());
                        d->setValue(f->value());
                    }
                    QCoreApplication::processEvents();
                    destinazione.post();
                    origine.next();
                }
                for (const QString& c : escluse) {
                    log->addItem(c + QStringLiteral("   <-- colonna non copiata"));
                    colonneEscluse << t.trimmed() + QLatin1Char('.') + c;
                }
            } catch (const std::exception& e) {
                if (destinazione.editing())
                    destinazione.cancel();
                MostraInfo(QStringLiteral("Errore :  ") + qx::errorClassName(e) + kCrLf + t + QStringLiteral("-") +
                           qx::errorMessage(e));
                if (contiene(tabModello, t)) {
                    ++nonCopiate;
                    voce->setText(voce->text() + kTabellaNonCopiata);
                }
            }
        }
        copia.commit();
    } catch (const db::DatabaseError& e) {
        MostraInfo(erroreConversione(vecchio, e));
        return -1;
    }

    QString nota = sostituisci(fileModello, vecchio, nonCopiate);
    if (!colonneEscluse.isEmpty())
        nota = (colonneEscluse.size() == 1 ? QStringLiteral("Colonna non copiata (manca nel modello): ")
                                           : QStringLiteral("Colonne non copiate (mancano nel modello): ")) +
               colonneEscluse.join(QStringLiteral(", ")) + kCrLf + nota;
    MostraInfo(chiusura(QStringLiteral("Conversione archivio sistema conclusa !!!"), nota));
    return nonCopiate;
}
