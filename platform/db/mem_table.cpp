/*
 * Keeps rows in a vector that outlives open and close, and serves them to Dataset through
 * loadRows, insertRow, updateRow and deleteRow, which match rows by a key the table assigns
 * itself. Columns may be set only while closed, and changing them drops the stored rows.
 */
#include "platform/db/mem_table.h"

#include "platform/db/errors.h"

#include <algorithm>

namespace db {

MemTable::MemTable(DataModule* owner, const QString& name) : Dataset(owner, name) {}

void MemTable::addColumn(const QString& name, FieldType type, int size)
{
    if (active())
        throw DatabaseError(QStringLiteral("%1: colonne definibili solo a tabella chiusa").arg(this->name()));
    ColumnInfo c;
    c.name = name;
    c.type = type;
    c.size = size;
    columns_.push_back(c);
    // The stored rows no longer line up with the column list, so they are dropped.
    stored_.clear();
}

void MemTable::clearColumns()
{
    if (active())
        close();
    columns_.clear();
    stored_.clear();
}

void MemTable::emptyTable()
{
    stored_.clear();
    if (active())
        refresh();
}

void MemTable::loadRows(std::vector<ColumnInfo>& columns, std::vector<std::unique_ptr<Row>>& rows, TextArena&)
{
    columns = columns_;
    rows.clear();
    for (const Row& r : stored_)
        rows.push_back(std::make_unique<Row>(r));
}

void MemTable::insertRow(Row& row, const std::vector<bool>&)
{
    // Keys start at 1 and only grow, and emptyTable does not reset them, so a deleted row's key is
    // never handed out again.
    row.key = nextKey_++;
    stored_.push_back(row);
}

void MemTable::updateRow(const Row& old, Row& row, const std::vector<bool>&)
{
    for (Row& r : stored_)
        if (r.key == old.key) {
            r.values = row.values;
            row.key = old.key;
            return;
        }
}

void MemTable::deleteRow(const Row& row)
{
    stored_.erase(std::remove_if(stored_.begin(), stored_.end(), [&](const Row& r) { return r.key == row.key; }),
                  stored_.end());
}

} // namespace db
