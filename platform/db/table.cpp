/*
 * Loads one SQLite table into a dataset and writes inserts, updates and deletes back with SQL
 * built from the quoted names that loadRows records. A column named idx, in any case, is the row
 * key; without one, the rowid is selected ahead of the columns and serves as the key. Writes go
 * through the connection's cached statements and are skipped when cachedUpdates is set. An update
 * or delete that changes no row throws DatabaseError. appendWhere is shared by update and delete,
 * so both find the row the same way.
 */
#include "platform/db/table.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/field_defs.h"

#include <sqlite3.h>

namespace db {

Table::Table(DataModule* owner, const QString& name, Connection* conn, const QString& table)
    : ConnectionDataset(owner, name, conn), table_(table)
{
}

void Table::setTableName(const QString& t)
{
    // Setting the same name while open is allowed; only an actual change is refused.
    if (active() && t != table_)
        throw DatabaseError(QStringLiteral("%1: impossibile cambiare tabella con il dataset aperto").arg(name()));
    table_ = t;
}

void Table::loadRows(std::vector<ColumnInfo>& columns, std::vector<std::unique_ptr<Row>>& rows, TextArena& arena)
{
    requireConnection();
    if (table_.isEmpty())
        throw DatabaseError(QStringLiteral("%1: nome della tabella mancante").arg(name()));
    sqlite3* db = attachedHandle();

    const QString qt = quoteIdentifier(table_);
    // Recorded here for insertRow, updateRow and deleteRow, which build their SQL from these
    // names, so a load must come before any write.
    quotedTable_ = qt.toStdString();
    // Column layout with declared types.
    std::vector<std::pair<QString, QString>> decl;
    {
        sqlite3_stmt* st = nullptr;
        QByteArray sql = (QStringLiteral("PRAGMA table_info(") + qt + QStringLiteral(")")).toUtf8();
        checkSqlite(db, sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), table_, Access::Read);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QString n = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const unsigned char* t = sqlite3_column_text(st, 2);
            decl.emplace_back(n, t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString());
        }
        // Finalized before rc is checked, so the statement is released even when checkSqlite
        // reports a failure.
        sqlite3_finalize(st);
        checkSqlite(db, rc, table_, Access::Read);
    }
    if (decl.empty())
        throw DatabaseError(sqliteFailureText(SQLITE_ERROR, QString::fromUtf8(sqlite3_db_filename(db, "main")),
                                              QStringLiteral("no such table: %1").arg(table_), Access::Read),
                            SQLITE_ERROR);

    columns.clear();
    quotedColumns_.clear();
    hasIdxColumn_ = false;
    int keyCol = -1;
    for (size_t i = 0; i < decl.size(); ++i) {
        ColumnInfo c;
        c.name = decl[i].first;
        int size = 0;
        c.type = fieldTypeFromDeclared(decl[i].second, &size);
        c.size = size;
        // A field definition overrides the declared type and size only where it gives one; the
        // display format and edit mask are always taken from it.
        if (auto def = lookupFieldDefinition(table_, c.name)) {
            if (def->type != FieldType::Unknown)
                c.type = def->type;
            if (def->size)
                c.size = def->size;
            c.displayFormat = def->displayFormat;
            c.editMask = def->editMask;
        }
        if (c.type == FieldType::Unknown)
            c.type = FieldType::String;
        if (c.name.compare(QLatin1String("idx"), Qt::CaseInsensitive) == 0) {
            c.isKey = true;
            keyCol = int(i);
            hasIdxColumn_ = true;
        }
        quotedColumns_.push_back(quoteIdentifier(c.name).toStdString());
        columns.push_back(c);
    }

    // Rows in key order; a table without idx is keyed by its rowid.
    std::string sql = "SELECT ";
    if (!hasIdxColumn_)
        sql += "rowid, ";
    for (size_t i = 0; i < quotedColumns_.size(); ++i) {
        if (i)
            sql += ", ";
        sql += quotedColumns_[i];
    }
    sql += " FROM " + qt.toStdString();
    // For a table with columns a and b and no idx, this gives SELECT rowid, a, b FROM the table
    // ORDER BY rowid, with every name quoted.
    sql += hasIdxColumn_ ? " ORDER BY " + quotedColumns_[size_t(keyCol)] : std::string(" ORDER BY rowid");
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr);
    checkSqlite(db, rc, table_, Access::Read);
    // With rowid in result column 0, dataset column c is read from result column c+1.
    const int off = hasIdxColumn_ ? 0 : 1;
    const int n = int(columns.size());
    rows.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto r = std::make_unique<Row>();
        r->values.reserve(size_t(n));
        for (int c = 0; c < n; ++c)
            r->values.emplace_back(columnValue(st, c + off, &arena));
        r->key = hasIdxColumn_ ? r->values[size_t(keyCol)].toInt() : sqlite3_column_int64(st, 0);
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    checkSqlite(db, rc, table_, Access::Read);
}

void Table::insertRow(Row& row, const std::vector<bool>& assigned)
{
    if (cachedUpdates)
        return;
    sqlite3* db = connection()->handle();
    std::string sql = "INSERT INTO " + quotedTable_;
    std::string cols, marks;
    std::vector<const Value*> binds;
    for (size_t i = 0; i < row.values.size(); ++i) {
        if (!assigned[i])
            continue;
        // The key column is left out so that SQLite assigns it, unless writeKeys is set and a
        // non-null key was given.
        if (field(int(i)).isKey && !(writeKeys && !row.values[i].isNull()))
            continue; // the key is the database's to assign
        if (!cols.empty()) {
            cols += ", ";
            marks += ", ";
        }
        cols += quotedColumns_[i];
        marks += "?";
        binds.push_back(&row.values[i]);
    }
    // When there is nothing to write, for example when only the key was assigned, the INSERT uses
    // DEFAULT VALUES.
    if (cols.empty())
        sql += " DEFAULT VALUES";
    else
        sql += " (" + cols + ") VALUES (" + marks + ")";
    sqlite3_stmt* st = connection()->cachedStatement(sql);
    for (size_t i = 0; i < binds.size(); ++i)
        bindValue(st, int(i) + 1, *binds[i]);
    int rc = sqlite3_step(st);
    // Reset before rc is checked, so the cached statement is released even when checkSqlite
    // reports the failure.
    sqlite3_reset(st);
    checkSqlite(db, rc, table_, Access::Write);
    row.key = sqlite3_last_insert_rowid(db);
    if (keyColumn() >= 0)
        row.values[size_t(keyColumn())] = Value(row.key);
}

void Table::appendWhere(std::string& sql, const Row& old, std::vector<const Value*>& binds) const
{
    if (hasIdxColumn_)
        sql += " WHERE " + quotedColumns_[size_t(keyColumn())] + " = ?";
    else
        sql += " WHERE rowid = ?";
    // A null entry marks the key's slot; the callers bind the key there with sqlite3_bind_int64,
    // because with rowid keys the key is not among the values.
    binds.push_back(nullptr); // the key, bound separately
    if (whereMode == WhereMode::All) {
        for (size_t i = 0; i < old.values.size(); ++i) {
            if (int(i) == keyColumn())
                continue;
            // IS rather than =, so a NULL old value still matches a NULL stored one.
            sql += " AND " + quotedColumns_[i] + " IS ?";
            binds.push_back(&old.values[i]);
        }
    }
}

void Table::updateRow(const Row& old, Row& row, const std::vector<bool>& changed)
{
    if (cachedUpdates) {
        row.key = old.key;
        return;
    }
    sqlite3* db = connection()->handle();
    std::string sql = "UPDATE " + quotedTable_ + " SET ";
    std::vector<const Value*> binds;
    bool any = false;
    for (size_t i = 0; i < row.values.size(); ++i) {
        if (int(i) == keyColumn())
            continue;
        // With UpdateMode::All, every non-key column is written even if it did not change.
        if (updateMode == UpdateMode::Changed && !changed[i])
            continue;
        if (any)
            sql += ", ";
        sql += quotedColumns_[i] + " = ?";
        binds.push_back(&row.values[i]);
        any = true;
    }
    // When there is nothing to write, no statement runs and no missing-row check is made.
    if (!any)
        return;
    appendWhere(sql, old, binds);
    sqlite3_stmt* st = connection()->cachedStatement(sql);
    for (size_t i = 0; i < binds.size(); ++i) {
        if (binds[i])
            bindValue(st, int(i) + 1, *binds[i]);
        else
            sqlite3_bind_int64(st, int(i) + 1, old.key);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    checkSqlite(db, rc, table_, Access::Write);
    // Zero changed rows means the key is gone or, with WhereMode::All, that some old value no
    // longer matches.
    if (sqlite3_changes(db) == 0)
        throw DatabaseError(QStringLiteral("%1: la riga da aggiornare non esiste più o è stata modificata").arg(table_));
    row.key = old.key;
}

void Table::deleteRow(const Row& row)
{
    if (cachedUpdates)
        return;
    sqlite3* db = connection()->handle();
    std::string sql = "DELETE FROM " + quotedTable_;
    std::vector<const Value*> binds;
    appendWhere(sql, row, binds);
    sqlite3_stmt* st = connection()->cachedStatement(sql);
    for (size_t i = 0; i < binds.size(); ++i) {
        if (binds[i])
            bindValue(st, int(i) + 1, *binds[i]);
        else
            sqlite3_bind_int64(st, int(i) + 1, row.key);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    checkSqlite(db, rc, table_, Access::Write);
    if (sqlite3_changes(db) == 0)
        throw DatabaseError(QStringLiteral("%1: la riga da cancellare non esiste più o è stata modificata").arg(table_));
}

} // namespace db
