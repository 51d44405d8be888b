/*
 * Converts a price list or project kept in dBase files into a new SQLite database in the same
 * folder. The blank template from Dati/ is copied onto the target path, every DbfTable of the DBF
 * data module for the chosen kind is copied into it row by row through DMPcopia, the archive is
 * entered in the register, and some fields are then recomputed on the new data. ConvertiDBF drives
 * these steps through convertiListino or convertiProgetto, which share sostituzioneConsentita,
 * copiaModello and RiaperturaFinale. RiaperturaFinale reopens the active archive at the end, also
 * on an early return or an exception. Progress and errors go to the labels, bars and lists of
 * ControlliDBF.
 */
#include "app/dbf_conversion.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/archive_copy.h"
#include "data/archive_files.h"
#include "data/archive_journal.h"
#include "data/data_modules.h"
#include "data/dbf_modules.h"
#include "data/opening.h"
#include "data/templates.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "platform/dbf/dbf_table.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/wait_cursor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <optional>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void scrivi(QLabel* l, const QString& testo)
{
    if (l)
        l->setText(testo);
}

void avanza(QProgressBar* p, int valore)
{
    if (p)
        p->setValue(valore);
}

void intervallo(QProgressBar* p, int massimo)
{
    if (p) {
        p->setRange(0, massimo);
        p->setValue(0);
    }
}

// The archive the program had open before the conversion closed its connection
// is opened again at the end, whatever happened in between. Without an active
// archive on disk the connection stays closed rather than on the new database.
// When the new database is the active project's own file, the second project
// connection, left on it, reads it again too.
class RiaperturaFinale {
public:
    RiaperturaFinale(bool listino, QString destinazione) : listino_(listino), destinazione_(std::move(destinazione)) {}
    // The destructor runs ora, so a return or an exception still leaves the program on its active
    // archive; exceptions are swallowed because a destructor must not throw.
    ~RiaperturaFinale()
    {
        try {
            ora();
        } catch (...) {
            // The opening routines show their own failures.
        }
    }
    void ora()
    {
        // fatta_ makes the explicit call at the end of a conversion and the destructor's call do
        // the work only once.
        if (fatta_)
            return;
        fatta_ = true;
        if (listino_) {
            // The active entry is read when the archive is reopened, so a target that is itself
            // the active price list is reopened on the converted file.
            const QString attivo = sys::lenientPath(archivi::listinoAttivo().percorso);
            if (sys::fileExists(attivo)) {
                ConnettiDatabase(Datagen->ZConDati, attivo);
                ApriTabGen();
            } else {
                Datagen->ZConDati.disconnect();
            }
        } else {
            const QString attivo = sys::lenientPath(archivi::progettoAttivo().percorso);
            // Checked before the plain reconnect: an active project whose file is the target goes
            // through DaiDirProge.
            if (sys::fileExists(attivo) && sys::samePath(attivo, destinazione_)) {
                DaiDirProge(attivo);
            } else if (sys::fileExists(attivo)) {
                ConnettiDatabase(DataProgetto->ZConproge, attivo);
                RiapriTabelleProgetto();
            } else {
                DataProgetto->ZConproge.disconnect();
            }
        }
    }

private:
    bool listino_;
    QString destinazione_;
    bool fatta_ = false;
};

// Whether the conversion may write its database at target: a database already
// there (perhaps the active archive) is replaced only when the user says so, and
// a copy of it is kept beside it. False (nothing changed) on No.
bool sostituzioneConsentita(const QString& target, QString& riserva)
{
    // Cleared first, so a stale value never reaches the closing message when there is nothing to
    // replace.
    riserva.clear();
    if (!sys::fileExists(target))
        return true;
    // The name of the copy is worked out before asking, so the question can tell the user where
    // the original will stay.
    riserva = NomeCopiaDiRiserva(target);
    if (!ChiediConferma(QStringLiteral("L'archivio ") + target + QStringLiteral(" esiste già.") + kCrLf +
                        QStringLiteral("Lo sostituisco con l'archivio convertito? L'originale resterà in ") + riserva,
                        Predefinito::No)) {
        MostraInfo(QStringLiteral("Conversione annullata"));
        return false;
    }
    return true;
}

// Puts the blank template onto the new database's path, after keeping a copy of
// a database already there (riserva not empty); false (message shown) when it
// cannot.
bool copiaModello(const QString& cartella, const QString& modello, const QString& target, const QString& riserva)
{
    // The target always lies inside cartella (see DatabaseDBF), so a folder that no longer exists
    // means nothing can be written.
    if (!sys::dirExists(cartella)) {
        MostraInfo(QStringLiteral("Non posso copiare ") + modello + QStringLiteral(" in ") + target);
        return false;
    }
    // No connection of the program keeps the file open while it is copied and
    // replaced; the active archives open again afterwards.
    RilascioFile rilascio(target);
    QString motivo;
    // The existing file and its copy riserva are dealt with before the template overwrites target;
    // on failure the reason comes back in motivo.
    if (!PreparaSostituzione(target, riserva, &motivo)) {
        MostraInfo(motivo + kCrLf + QStringLiteral("...ERRORE nel copiare il file"));
        return false;
    }
    if (!sys::copyFile(modello, target, true)) {
        MostraInfo(QStringLiteral("Non posso copiare ") + modello + QStringLiteral(" in ") + target);
        return false;
    }
    return true;
}

// desabb1 := desabb1 + " " + desabb2 + " " + desabb3 on every visible row; each row
// is posted as the table moves on.
void unisciDescrizioni(db::Dataset& t)
{
    // Closed and reopened so the loop reads the table as it now stands in the new database,
    // starting from its first row.
    t.close();
    t.open();
    t.first();
    while (!t.eof()) {
        t.edit();
        db::Field& d1 = t.fieldByName(QStringLiteral("desabb1"));
        // The blanks stay even for empty lines: "Tubo", "PVC" and "" give "Tubo PVC ".
        d1.setAsString(UnisciDescrizione(d1.asString(), t.fieldByName(QStringLiteral("desabb2")).asString(),
                                         t.fieldByName(QStringLiteral("desabb3")).asString()));
        t.next();
    }
}

// riserva names the copy kept of a database replaced, empty when there was none.
bool convertiListino(const QString& cartella, ControlliDBF& c, QString& riserva)
{
    // A price list is choice 0, so the target is cartella/datigenerali.sdb. The label keeps this
    // path, and ConvertiTabelleDBF connects to the label's text.
    const QString target = DatabaseDBF(cartella, 0);
    scrivi(c.Label223, target);
    const QString modello = sys::programFolder() + QStringLiteral("Dati/datigenerali.sdb");
    if (!sostituzioneConsentita(target, riserva))
        return false;
    // Created only after the user has agreed, so a refusal leaves the open archive untouched; from
    // here on every exit reopens it.
    RiaperturaFinale riapertura(true, target);
    // The program's price-list data is emptied and its connection closed before the template is
    // copied, since the target may be the very file that connection had open.
    SvuotaArchivio(QStringLiteral("Listino"));
    Datagen->ZConDati.disconnect();
    if (!copiaModello(cartella, modello, target, riserva))
        return false;
    ConvertiTabelleDBF(0, cartella, c);
    // The folder's last path component and the target path are entered in DataSistema->Listini.
    RegistraArchivio(DataSistema->Listini, sys::lastComponent(cartella), QStringLiteral("percolis"), target);
    // Connected to the new database only for the description pass, then disconnected before the
    // active archive is reopened.
    ConnettiDatabase(Datagen->ZConDati, target);
    unisciDescrizioni(Datagen->Articoli);
    Datagen->ZConDati.disconnect();
    riapertura.ora();
    return true;
}

bool convertiProgetto(const QString& cartella, ControlliDBF& c, QString& riserva)
{
    const QString target = DatabaseDBF(cartella, 1);
    scrivi(c.Label223, target);
    if (!sostituzioneConsentita(target, riserva))
        return false;
    RiaperturaFinale riapertura(false, target);
    // Unlike the price list, errors raised after the confirmation are caught and shown here, and
    // the function still returns true, so ConvertiDBF shows its closing message.
    try {
        const QString modello = sys::programFolder() + QStringLiteral("Dati/progetto.sdb");
        SvuotaArchivio(QStringLiteral("Progetto"));
        DataProgetto->ZConproge.disconnect();
        // A failed template copy returns false: no closing message is shown, and RiaperturaFinale
        // reopens the active project.
        if (!copiaModello(cartella, modello, target, riserva))
            return false;
        ConvertiTabelleDBF(1, cartella, c);
        RegistraArchivio(DataSistema->Progetti, sys::lastComponent(cartella), QStringLiteral("perco"), target);
        ConnettiDatabase(DataProgetto->ZConproge, target);
        unisciDescrizioni(DataProgetto->Articoli);
        unisciDescrizioni(DataProgetto->Totarti);
        DataProgetto->Articoli.close();
        DataProgetto->Totarti.close();
        {
            // Read in idx order, then back to the measurement order.
            db::Table& misure = DataProgetto->Misure;
            // Ordine puts back the sort the table had when the block began, even if an exception
            // leaves the block.
            struct Ordine {
                db::Table& t;
                QString sort;
                ~Ordine() { t.setSort(sort); }
            } ordine{misure, misure.sort()};
            misure.close();
            misure.setSort(QString());
            misure.open();
            misure.first();
            while (!misure.eof()) {
                misure.edit();
                // Example: misura "2*3" gives espre1 "2 x 3" followed by seven blanks.
                misure.fieldByName(QStringLiteral("espre1"))
                    .setAsString(EspressioneDaMisura(misure.fieldByName(QStringLiteral("misura")).asString()));
                misure.next();
            }
            misure.close();
        }
        riapertura.ora();
    } catch (const std::exception& e) {
        MostraInfo(QStringLiteral("Errore : ") + qx::errorMessage(e));
    }
    return true;
}

} // namespace

QString DatabaseDBF(const QString& cartella, int scelta)
{
    // Any choice other than 0, -1 included, gives the project file.
    return sys::joinPath(cartella, scelta == 0 ? QStringLiteral("datigenerali.sdb") : QStringLiteral("progetto.sdb"));
}

QString UnisciDescrizione(const QString& riga1, const QString& riga2, const QString& riga3)
{
    return riga1 + QLatin1Char(' ') + riga2 + QLatin1Char(' ') + riga3;
}

QString EspressioneDaMisura(const QString& misura)
{
    // Three blanks are added before the replacements and four after them. The replacements insert
    // blanks and never remove any, so "2-1.5" becomes "2 - 1,5" followed by seven blanks.
    QString e = misura + QStringLiteral("   ");
    e.replace(QLatin1Char('*'), QStringLiteral(" x "));
    e.replace(QLatin1Char('/'), QStringLiteral(" ") + QChar(0x00F7) + QStringLiteral(" "));
    e.replace(QLatin1Char('+'), QStringLiteral(" + "));
    e.replace(QLatin1Char('-'), QStringLiteral(" - "));
    e.replace(QLatin1Char('.'), QLatin1Char(','));
    return e + QStringLiteral("    ");
}

void ConvertiDBF(int scelta, const QString& cartella, ControlliDBF& c)
{
    // The lists are cleared before the choice is checked, so a run with no choice still empties
    // them.
    for (QListWidget* l : {c.ListBox2, c.ListBox3, c.ListBox7})
        if (l)
            l->clear();
    QString riserva;
    if (scelta == 0) {
        if (!convertiListino(cartella, c, riserva))
            return;
    } else if (scelta == 1) {
        if (!convertiProgetto(cartella, c, riserva))
            return;
    } else {
        // This branch does not return, so the closing message follows this one.
        MostraInfo(QStringLiteral("Devi scegliere cosa convertire!"));
    }
    // riserva is set only when an existing database was replaced, so the kept copy is named only
    // then.
    MostraInfo(riserva.isEmpty() ? QStringLiteral("Elaborazione finita")
                                 : QStringLiteral("Elaborazione finita") + kCrLf + FraseCopiaConservata(riserva));
}

void ConvertiTabelleDBF(int scelta, const QString& cartella, ControlliDBF& c)
{
    for (QListWidget* l : {c.ListBox2, c.ListBox3, c.ListBox7})
        if (l)
            l->clear();
    for (QLabel* l : {c.Label230, c.Label226, c.Label227, c.Label228})
        scrivi(l, QStringLiteral("****"));
    // Choice 0 reads DataGenDBF and any other value reads DataprogeDBF; the program's own
    // connection for that kind is closed first.
    db::DataModule* modulo;
    if (scelta == 0) {
        Datagen->ZConDati.disconnect();
        modulo = DataGenDBF;
    } else {
        DataProgetto->ZConproge.disconnect();
        modulo = DataprogeDBF;
    }
    db::Connection& dati = DMPcopia->ZDati;
    db::Table& destinazione = DMPcopia->ZTable1;
    // The new database is not kept open by the copy connection afterwards.
    struct Chiudi {
        ~Chiudi()
        {
            DMPcopia->ZTable1.close();
            DMPcopia->ZDati.disconnect();
        }
    } chiudi;
    // The label holds the target set by convertiListino or convertiProgetto; without the label the
    // path is rebuilt from the folder and the choice.
    ConnettiDatabase(dati, c.Label223 ? c.Label223->text() : DatabaseDBF(cartella, scelta));

    // Every component is walked, but only DbfTable ones are copied. ProgressBar7 counts all
    // components while Label228 counts tables, so with 10 components of which 6 are tables, the
    // bar ends at 10 and the text at "6 su 6".
    const std::vector<db::Component*> componenti = modulo->components();
    int daConvertire = 0;
    for (db::Component* comp : componenti)
        if (dynamic_cast<dbf::DbfTable*>(comp))
            ++daConvertire;
    intervallo(c.ProgressBar7, int(componenti.size()));
    avanza(c.ProgressBar2, 0);
    // The dBase tables open from this folder path, which is given a trailing slash when it lacks
    // one.
    QString cartellaOld = cartella;
    if (!cartellaOld.endsWith(QLatin1Char('/')))
        cartellaOld += QLatin1Char('/');

    int convertite = 0;
    int esaminati = 0;
    ui::WaitCursor attesa;
    for (db::Component* comp : componenti) {
        scrivi(c.Label226, comp->name());
        if (auto* t = dynamic_cast<dbf::DbfTable*>(comp)) {
            // Row by row in one transaction per table: the rows written before an
            // error stay.
            std::optional<db::Transaction> tabella;
            try {
                t->close();
                t->setFilePath(cartellaOld);
                t->open();
                destinazione.close();
                // The destination takes the dBase table's name up to its first dot: "articoli.dbf"
                // gives "articoli".
                destinazione.setTableName(t->tableName().section(QLatin1Char('.'), 0, 0));
                destinazione.open();
                // A table counts as converted once both tables are open, before any row is copied;
                // a later failure leaves it counted.
                ++convertite;
                c.ListBox2->addItem(comp->name());
                scrivi(c.Label230, comp->name());
                scrivi(c.Label227, QStringLiteral("Tabelle Elaborate..: ") + QString::number(convertite));
                c.ListBox3->clear();
                const int n = t->recordCount();
                if (n > 0) {
                    intervallo(c.ProgressBar2, n);
                    // The transaction is opened only for tables with rows; tables with no rows are
                    // just listed.
                    tabella.emplace(dati);
                    t->first();
                    for (int i = 1; !t->eof(); ++i) {
                        destinazione.append();
                        QString campo;
                        // A field the destination lacks or rejects ends that row's field loop; the
                        // fields set so far are still posted, and the error names the table and
                        // the field.
                        try {
                            for (const auto& f : t->fields()) {
                                campo = f->fieldName();
                                destinazione.fieldByName(campo).setValue(f->value());
                                c.ListBox3->addItem(campo);
                            }
                        } catch (const std::exception& e) {
                            c.ListBox7->addItem(qx::errorMessage(e) + kCrLf + QStringLiteral("ERRORE Tabella...") +
                                                t->tableName() + kCrLf + campo);
                        }
                        destinazione.post();
                        scrivi(c.Label227, QStringLiteral("Elaborazione Tabella :  %1, record %2/%3 fatto...")
                                               .arg(QLatin1Char('\'') + comp->name() + QLatin1Char('\''))
                                               .arg(i)
                                               .arg(n));
                        avanza(c.ProgressBar2, i);
                        QCoreApplication::processEvents();
                        t->next();
                    }
                    tabella->commit();
                }
            } catch (const std::exception& e) {
                // An error outside the field loop drops the pending row and commits the rows
                // already appended.
                if (destinazione.editing())
                    destinazione.cancel();
                if (tabella && tabella->open())
                    tabella->commit();
                c.ListBox7->addItem(qx::errorMessage(e) + kCrLf + QStringLiteral("ERRORE Tabella...") + comp->name());
            }
            t->close();
        }
        // Every component, whether a table or not, moves the module bar one step.
        ++esaminati;
        scrivi(c.Label228, QStringLiteral("Tabelle Elaborate..: ") + QString::number(convertite) + QStringLiteral(" su ") +
                               QString::number(daConvertire));
        avanza(c.ProgressBar7, esaminati);
        QCoreApplication::processEvents();
    }
}
