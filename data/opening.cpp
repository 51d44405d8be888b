/*
 * Points the connections of the data modules at database files and reopens their tables.
 * DaiDirProge is the main path. It checks the file, sets aside the pending edits of the project
 * tables with ModificheSospese, and connects both project connections to the same file. It then
 * reopens the DataProgetto tables with Totarti, then those of DataProgePlus, and takes the edits
 * up again; any error disconnects both connections. DaiDirGen and DirSistema do the same for the
 * price list and the system database, with riapriTabelle as the shared walk over a module's
 * tables.
 */
#include "data/opening.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "platform/db/errors.h"
#include "platform/sys/files.h"
#include "platform/sys/program_folder.h"

#include <algorithm>
#include <functional>

static const QString kCrLf = QStringLiteral("\r\n");

// Disconnecting first drops a connection that is open on another file before the new path is set.
// The library is always the sqlite3.dll of the program folder. A failing connect throws to the
// caller.
void ConnettiDatabase(db::Connection& conn, const QString& path)
{
    conn.disconnect();
    conn.setDatabase(path);
    conn.libraryLocation = sys::programFolder() + QStringLiteral("sqlite3.dll");
    conn.connect();
}

// Reopens the tables of a module in creation order, each one set inactive, then
// active. The first failure ends the visit (the tables after it are not touched)
// and is handed to the caller with the failing table.
static void riapriTabelle(db::DataModule& m, const std::function<bool(const db::Table&)>& accept,
                          const std::function<void(db::Table&)>& each)
{
    for (db::Component* c : m.components()) {
        auto* t = dynamic_cast<db::Table*>(c);
        // A null accept lets every table through; components that are not tables are skipped.
        if (!t || (accept && !accept(*t)))
            continue;
        each(*t);
    }
}

// The message of a table that failed to open in a project module.
static QString messaggioTabellaProgetto(const db::Table& t, const std::exception& e)
{
    return QStringLiteral("In :") + t.name() + QStringLiteral("  si è verificato il seguente errore") + kCrLf +
           qx::errorMessage(e) + QStringLiteral("\r") + QStringLiteral("è necessario riconvertire gli archivi") +
           kCrLf + QStringLiteral("se l'errore persiste contattare il fornitore ") + QStringLiteral("del programma!!!!");
}

// Reopens the tables of a project module; a database error is shown, any other
// error either shown ("Errore in :" + table) or handed on, as the caller says.
static void riapriTabelleProgettoDi(db::DataModule& m, bool catchOthers)
{
    // current is set before each close, so the handlers can name the table whose close or open
    // threw.
    db::Table* current = nullptr;
    try {
        riapriTabelle(m, nullptr, [&](db::Table& t) {
            current = &t;
            t.close();
            t.open();
        });
    } catch (const db::DatabaseError& e) {
        // The throw has already ended the walk, so the tables after the failing one keep their
        // previous state.
        MostraInfo(messaggioTabellaProgetto(*current, e));
    } catch (const std::exception&) {
        // With catchOthers false, the error goes on to the caller; from DaiDirProge this leads to
        // both project connections being disconnected.
        if (!catchOthers)
            throw;
        // The name is empty when no table had been reached yet.
        MostraInfo(QStringLiteral("Errore in :") + (current ? current->name() : QString()));
    }
}

void ApriTabGen()
{
    try {
        // Only Gruppi and Articoli are reopened; the other Datagen tables are left as they are.
        riapriTabelle(
            *Datagen,
            [](const db::Table& t) { return t.name() == QLatin1String("Gruppi") || t.name() == QLatin1String("Articoli"); },
            [](db::Table& t) {
                t.close();
                t.open();
            });
    } catch (const db::DatabaseError&) {
        MostraInfo(QStringLiteral("Si è verificato un errore in apri TabGen"));
    }
}

void DaiDirGen()
{
    const QString path = archivi::listinoScelto();
    try {
        // A failing connect skips ApriTabGen, which shows its own database errors.
        ConnettiDatabase(Datagen->ZConDati, path);
        ApriTabGen();
    } catch (const db::DatabaseError&) {
        MostraInfo(QStringLiteral("Si è verificato un errore in DaiDirGen"));
    }
}

namespace {

void tabelleDi(db::DataModule* m, std::vector<db::Table*>& out)
{
    // A null module adds nothing, so the list can still be built while a module is missing.
    if (m)
        for (db::Component* c : m->components())
            if (auto* t = dynamic_cast<db::Table*>(c))
                out.push_back(t);
}

} // namespace

std::vector<db::Table*> TabelleProgetto()
{
    std::vector<db::Table*> out;
    // The order matters: ModificheSospese walks this list backwards, so Totarti and the
    // DataProgePlus tables are set aside before those of DataProgetto.
    tabelleDi(DataProgetto, out);
    tabelleDi(DataProgePlus, out);
    if (QuotrixFDati)
        out.push_back(&QuotrixFDati->Totarti);
    return out;
}

std::vector<db::Table*> TabelleArchiviAttivi()
{
    std::vector<db::Table*> out;
    tabelleDi(DataSistema, out);
    tabelleDi(Datagen, out);
    // The tables come in this order: system, then price list, then project.
    const std::vector<db::Table*> progetto = TabelleProgetto();
    out.insert(out.end(), progetto.begin(), progetto.end());
    return out;
}

ModificheSospese::ModificheSospese(const std::vector<db::Table*>& tables)
{
    // Details first: none is posted by its master's closing.
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        db::Table& t = **it;
        // Only tables that are open, in edit and on a live connection have an edit to set aside.
        if (!t.active() || !t.editing() || !t.connection() || !t.connection()->connected())
            continue;
        // The file is kept so that riprendi takes the edit up only if the table reopened on this
        // same file.
        const QString file = t.connection()->database();
        std::vector<Posizione> masters;
        // This climbs the master chain, and inserting at the front leaves the outermost master
        // first. For example, t with master A, whose own master is B, gives [B, A].
        for (db::Dataset* d = &t; d->masterSource() && d->masterSource()->dataSet();) {
            d = d->masterSource()->dataSet();
            if (std::any_of(masters.begin(), masters.end(), [d](const Posizione& p) { return p.dataset == d; }))
                break; // a ring of links: once round is enough
            masters.insert(masters.begin(), {d, d->currentKey()});
        }
        // A table that yields no edit to set aside is not recorded.
        if (std::optional<db::PendingEdit> e = t.setAsideEdit())
            sospese_.push_back({&t, file, std::move(*e), std::move(masters)});
    }
    // Reversing restores the order of tables, so riprendi handles them in the order
    // TabelleProgetto lists them.
    std::reverse(sospese_.begin(), sospese_.end());
}

void ModificheSospese::riprendi()
{
    for (const Sospesa& s : sospese_) {
        db::Table& t = *s.table;
        // If the table is closed, already editing, or now connected to another file, its edit is
        // dropped.
        if (!t.active() || t.editing() || !t.connection() || !t.connection()->connectedTo(s.file))
            continue;
        for (const Posizione& m : s.masters)
            if (m.key != 0 && m.dataset->active() && !m.dataset->editing() && m.dataset->currentKey() != m.key)
                m.dataset->gotoKey(m.key);
        t.takeUpEdit(s.edit);
    }
    // Clearing the list means a second call takes nothing up twice.
    sospese_.clear();
}

void RiapriTabelleProgetto()
{
    // Passing true means non-database errors are shown here, not thrown.
    riapriTabelleProgettoDi(*DataProgetto, true);
    // Outside the guard: an error here reaches the caller.
    QuotrixFDati->Totarti.close();
    QuotrixFDati->Totarti.open();
}

void RiapriTabelleProgePlus()
{
    riapriTabelleProgettoDi(*DataProgePlus, false);
}

void DaiDirProge(const QString& path)
{
    try {
        // A missing file changes nothing: the connections and the pending edits stay as they were.
        if (!sys::fileExists(path)) {
            MostraAvviso(QStringLiteral("Non vi dati nel Progetto,scegline un'altro!"));
            return;
        }
        try {
            // This is built before the first ConnettiDatabase disconnects the project connection,
            // while the edits are still pending on open tables.
            ModificheSospese sospese(TabelleProgetto());
            ConnettiDatabase(DataProgetto->ZConproge, path);
            RiapriTabelleProgetto();
            ConnettiDatabase(DataProgePlus->ZConnProgePlus, path);
            RiapriTabelleProgePlus();
            // This is reached only if every step succeeded. After an exception, the set-aside
            // edits are discarded together with sospese.
            sospese.riprendi();
        } catch (const db::DatabaseError& e) {
            // Both project connections end on the same file or both disconnected.
            ChiudiProgetto();
            MostraInfo(QStringLiteral("Database error : ") + e.className() + kCrLf + e.message());
        } catch (const std::exception& e) {
            ChiudiProgetto();
            MostraInfo(QStringLiteral("Errore DaiDirProge:  ") + qx::errorClassName(e) + kCrLf + qx::errorMessage(e));
        }
    } catch (const std::exception& e) {
        MostraInfo(QStringLiteral("Si è verificato un errore in DaiDirProge: ") + qx::errorClassName(e) + kCrLf +
                   qx::errorMessage(e));
    }
}

void RiapriTabelleSistema()
{
    try {
        // The tables are only opened here, not closed first.
        riapriTabelle(*DataSistema, nullptr, [](db::Table& t) { t.open(); });
    } catch (const db::DatabaseError&) {
        MostraInfo(QStringLiteral("Si è verificato un errore in apertura Tabelle Sistema") + QStringLiteral("\n\r") +
                   QStringLiteral("Prova a riconvertire gli archivi"));
    }
}

void DirSistema()
{
    // ZSuperdati is disconnected too, but this routine does not reconnect it.
    if (DataSistema->ZSistema.connected())
        DataSistema->ZSistema.disconnect();
    if (DataSistema->ZSuperdati.connected())
        DataSistema->ZSuperdati.disconnect();
    try {
        ConnettiDatabase(DataSistema->ZSistema, sys::programFolder() + QStringLiteral("Bin/sistema.sdb"));
        RiapriTabelleSistema();
    } catch (const db::DatabaseError&) {
        MostraInfo(QStringLiteral("Si è verificato un errore in DirSistema"));
    }
}

void ChiudiProgetto()
{
    // Both connections are disconnected without first checking whether they are connected.
    DataProgePlus->ZConnProgePlus.disconnect();
    DataProgetto->ZConproge.disconnect();
}

bool ProgettoAperto(const QString& path)
{
    if (!DataProgetto->ZConproge.connectedTo(path) || !DataProgePlus->ZConnProgePlus.connectedTo(path))
        return false;
    for (db::DataModule* m : std::initializer_list<db::DataModule*>{DataProgetto, DataProgePlus})
        for (db::Component* c : m->components())
            if (auto* t = dynamic_cast<db::Table*>(c); t && !t->active())
                return false;
    return true;
}

void SvuotaTabella(db::Table& table)
{
    // The shared ZQuery1 is closed before its SQL is replaced, and open() runs the DELETE. The
    // table name goes into the statement as it is, unquoted.
    db::Query& q = DataProgetto->ZQuery1;
    q.close();
    q.setSql(QStringLiteral("DELETE FROM ") + table.tableName() + QStringLiteral(";"));
    q.open();
}
