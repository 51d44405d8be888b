#pragma once
// One user action that writes more than one row writes all of it or nothing.
//
//   db::Transaction t(conn, {&Articoli, &Totarti});
//   ... writes through tables and queries on conn (or on any connection sharing its file) ...
//   t.commit();
//
// A scope opened while another is open on the same file joins it as a savepoint: its
// own failure undoes only its part, and the outer scope decides for the whole. A scope
// that ends without commit() (an exception, an early return) rolls back and brings the
// datasets it was given back to what is stored: rows re-read, the current row kept
// where it still exists. An edit that was pending when the scope began (what a page
// holds typed, or what the operation was to post) is pending again, over the rows as
// stored, with what was typed: a refusal never takes the text away. An edit begun
// inside the scope is cancelled. The datasets of a joined scope are also restored
// when the outer one rolls back.

#include "platform/db/dataset.h"

#include <initializer_list>
#include <optional>
#include <vector>

struct sqlite3;

namespace db {

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& connection, std::initializer_list<Dataset*> restore = {});
    Transaction(Connection& connection, const std::vector<Dataset*>& restore);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Another dataset to bring back on rollback (re-read after its connection's change);
    // an edit pending on it now is pending again after the rollback.
    void restoreOnRollback(Dataset* ds);

    // Makes the writes permanent (or, when joined, hands them to the outer scope).
    // A failed commit rolls back, restores, and throws.
    void commit();
    // Undoes the writes now and restores the datasets; the scope is then over.
    void rollback() noexcept;

    bool joined() const { return outer_ != nullptr || savepoint_; }
    bool open() const { return open_; }

private:
    friend void rereadAsStored(const std::vector<Dataset*>& datasets) noexcept;
    struct Restored {
        Dataset* dataset;
        std::optional<PendingEdit> edit; // pending when the scope began
    };
    static void restoreDatasets(const std::vector<Restored>& datasets) noexcept;
    void begin();
    void keep(Dataset* ds, std::optional<PendingEdit> edit);
    void restore() noexcept;
    void finish();

    Connection& connection_;
    sqlite3* handle_ = nullptr;
    Transaction* outer_ = nullptr; // the scope this one joined
    bool savepoint_ = false;       // joined a transaction opened outside any scope
    bool open_ = false;
    int depth_ = 0;
    std::vector<Restored> restore_;
};

// The datasets back to what is stored: pending edits cancelled (details first),
// then each open one re-read, its current row kept where it still exists. Never throws.
void rereadAsStored(const std::vector<Dataset*>& datasets) noexcept;

} // namespace db
