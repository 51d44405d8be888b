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
// datasets it was given back to what is stored: pending edits cancelled, rows re-read,
// the current row kept where it still exists. The datasets of a joined scope are also
// restored when the outer one rolls back.

#include <initializer_list>
#include <vector>

struct sqlite3;

namespace db {

class Connection;
class Dataset;

class Transaction {
public:
    explicit Transaction(Connection& connection, std::initializer_list<Dataset*> restore = {});
    Transaction(Connection& connection, const std::vector<Dataset*>& restore);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Another dataset to bring back on rollback (re-read after its connection's change).
    void restoreOnRollback(Dataset* ds);

    // Makes the writes permanent (or, when joined, hands them to the outer scope).
    // A failed commit rolls back, restores, and throws.
    void commit();
    // Undoes the writes now and restores the datasets; the scope is then over.
    void rollback() noexcept;

    bool joined() const { return outer_ != nullptr || savepoint_; }
    bool open() const { return open_; }

private:
    void begin();
    void restore() noexcept;
    void finish();

    Connection& connection_;
    sqlite3* handle_ = nullptr;
    Transaction* outer_ = nullptr; // the scope this one joined
    bool savepoint_ = false;       // joined a transaction opened outside any scope
    bool open_ = false;
    int depth_ = 0;
    std::vector<Dataset*> restore_;
};

// The datasets back to what is stored: pending edits cancelled (details first),
// then each open one re-read, its current row kept where it still exists. Never throws.
void rereadAsStored(const std::vector<Dataset*>& datasets) noexcept;

} // namespace db
