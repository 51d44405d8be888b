/*
 * Keeps a per-handle stack of open Transaction scopes. The first scope on a handle runs BEGIN; a
 * later scope, or any scope begun while the connection is already in a transaction, runs a
 * SAVEPOINT named by its stack depth. commit releases or commits and, for a nested scope, passes
 * its dataset list to the outer scope. rollback undoes the writes, takes the scope off the stack
 * and restores its datasets. Restoring ends pending edits in reverse order, refreshes each active
 * dataset, and then takes up again the edits that were pending when the scope began.
 */
#include "platform/db/transaction.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace db {

namespace {

// The scopes open now on each SQLite handle, innermost last.
std::map<sqlite3*, std::vector<Transaction*>>& openScopes()
{
    static std::map<sqlite3*, std::vector<Transaction*>> s;
    return s;
}

QString savepointName(int depth)
{
    // The depth is the stack size at begin, so each nested level on a handle gets its own
    // savepoint name.
    return QStringLiteral("qx_scope_%1").arg(depth);
}

} // namespace

Transaction::Transaction(Connection& connection, std::initializer_list<Dataset*> restore)
    : Transaction(connection, std::vector<Dataset*>(restore))
{
}

Transaction::Transaction(Connection& connection, const std::vector<Dataset*>& restore) : connection_(connection)
{
    for (Dataset* ds : restore)
        restoreOnRollback(ds);
    begin();
}

void Transaction::begin()
{
    // Connects first, so the handle used as the stack key is the live one.
    if (!connection_.connected())
        connection_.connect();
    handle_ = connection_.handle();
    auto& scopes = openScopes()[handle_];
    if (!scopes.empty())
        outer_ = scopes.back();
    depth_ = int(scopes.size());
    // A transaction opened outside any scope (inTransaction true with an empty stack) is joined
    // through a savepoint at depth 0, since SQLite refuses a BEGIN inside a transaction.
    if (outer_ || connection_.inTransaction()) {
        savepoint_ = true;
        connection_.exec(QStringLiteral("SAVEPOINT ") + savepointName(depth_));
    } else {
        connection_.exec(QStringLiteral("BEGIN"));
    }
    // Pushed only after the SQL has run, so a failed BEGIN or SAVEPOINT leaves the stack as it
    // was.
    scopes.push_back(this);
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_)
        rollback();
}

void Transaction::restoreOnRollback(Dataset* ds)
{
    if (ds)
        keep(ds, ds->pendingEdit());
}

void Transaction::keep(Dataset* ds, std::optional<PendingEdit> edit)
{
    for (const Restored& r : restore_)
        if (r.dataset == ds)
            return; // the edit it had when first given stands
    restore_.push_back({ds, std::move(edit)});
}

void Transaction::finish()
{
    open_ = false;
    auto it = openScopes().find(handle_);
    if (it == openScopes().end())
        return;
    auto& scopes = it->second;
    // Removed by identity rather than popped from the back, so this scope is removed wherever it
    // sits in the stack.
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    if (scopes.empty())
        openScopes().erase(it);
}

void Transaction::commit()
{
    if (!open_)
        throw DatabaseError(QStringLiteral("Transazione già conclusa"));
    try {
        if (savepoint_)
            connection_.exec(QStringLiteral("RELEASE ") + savepointName(depth_));
        else
            connection_.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT or RELEASE rolls the scope back before rethrowing, so the scope is
        // closed either way.
        rollback();
        throw;
    }
    // The outer scope now answers for these rows: it restores their datasets if it fails.
    if (outer_)
        for (const Restored& r : restore_)
            outer_->keep(r.dataset, r.edit);
    finish();
}

void Transaction::rollback() noexcept
{
    if (!open_)
        return;
    try {
        if (savepoint_) {
            connection_.exec(QStringLiteral("ROLLBACK TO ") + savepointName(depth_));
            connection_.exec(QStringLiteral("RELEASE ") + savepointName(depth_));
        } else if (connection_.connected() && connection_.inTransaction()) {
            connection_.exec(QStringLiteral("ROLLBACK"));
        }
    } catch (...) {
        // The handle may already have ended the transaction on its own (a full disk).
        try {
            if (!savepoint_ && connection_.connected() && connection_.inTransaction())
                connection_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
    finish();
    restore();
    if (outer_)
        for (const Restored& r : restore_)
            outer_->keep(r.dataset, r.edit);
}

void Transaction::restore() noexcept
{
    restoreDatasets(restore_);
}

void Transaction::restoreDatasets(const std::vector<Restored>& datasets) noexcept
{
    // Every edit ended first, details first: a refresh would otherwise post it. An
    // edit from before the scope is set aside, to be taken up once all is re-read.
    for (auto it = datasets.rbegin(); it != datasets.rend(); ++it) {
        try {
            Dataset& ds = *it->dataset;
            if (ds.active() && ds.editing()) {
                if (it->edit)
                    ds.setAsideEdit();
                else
                    ds.cancel();
            }
        } catch (...) {
        }
    }
    for (const Restored& r : datasets) {
        try {
            // Each refresh is guarded on its own, so one failing dataset does not stop the others.
            if (r.dataset->active())
                r.dataset->refresh();
        } catch (...) {
        }
    }
    for (const Restored& r : datasets) {
        try {
            if (r.edit && r.dataset->active() && !r.dataset->editing())
                r.dataset->takeUpEdit(*r.edit);
        } catch (...) {
        }
    }
}

void rereadAsStored(const std::vector<Dataset*>& datasets) noexcept
{
    std::vector<Transaction::Restored> all;
    for (Dataset* ds : datasets)
        all.push_back({ds, std::nullopt});
    Transaction::restoreDatasets(all);
}

} // namespace db
