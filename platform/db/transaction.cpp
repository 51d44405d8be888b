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
    return QStringLiteral("qx_scope_%1").arg(depth);
}

} // namespace

Transaction::Transaction(Connection& connection, std::initializer_list<Dataset*> restore)
    : connection_(connection), restore_(restore)
{
    begin();
}

Transaction::Transaction(Connection& connection, const std::vector<Dataset*>& restore)
    : connection_(connection), restore_(restore)
{
    begin();
}

void Transaction::begin()
{
    restore_.erase(std::remove(restore_.begin(), restore_.end(), nullptr), restore_.end());
    if (!connection_.connected())
        connection_.connect();
    handle_ = connection_.handle();
    auto& scopes = openScopes()[handle_];
    if (!scopes.empty())
        outer_ = scopes.back();
    depth_ = int(scopes.size());
    if (outer_ || connection_.inTransaction()) {
        savepoint_ = true;
        connection_.exec(QStringLiteral("SAVEPOINT ") + savepointName(depth_));
    } else {
        connection_.exec(QStringLiteral("BEGIN"));
    }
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
    if (ds && std::find(restore_.begin(), restore_.end(), ds) == restore_.end())
        restore_.push_back(ds);
}

void Transaction::finish()
{
    open_ = false;
    auto it = openScopes().find(handle_);
    if (it == openScopes().end())
        return;
    auto& scopes = it->second;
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
        rollback();
        throw;
    }
    // The outer scope now answers for these rows: it restores their datasets if it fails.
    if (outer_)
        for (Dataset* ds : restore_)
            outer_->restoreOnRollback(ds);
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
        for (Dataset* ds : restore_)
            outer_->restoreOnRollback(ds);
}

void Transaction::restore() noexcept
{
    rereadAsStored(restore_);
}

void rereadAsStored(const std::vector<Dataset*>& datasets) noexcept
{
    // Cancel every pending edit first: a refresh would otherwise post it.
    for (auto it = datasets.rbegin(); it != datasets.rend(); ++it) {
        try {
            if ((*it)->active() && (*it)->editing())
                (*it)->cancel();
        } catch (...) {
        }
    }
    for (Dataset* ds : datasets) {
        try {
            if (ds->active())
                ds->refresh();
        } catch (...) {
        }
    }
}

} // namespace db
