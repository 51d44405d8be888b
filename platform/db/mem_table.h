#pragma once
// An in-memory table with columns defined at run time; its rows live only as
// long as it is open.

#include "platform/db/dataset.h"

namespace db {

class MemTable : public Dataset {
public:
    MemTable(DataModule* owner, const QString& name);

    // Columns may be defined while the table is closed.
    void addColumn(const QString& name, FieldType type, int size = 0);
    void clearColumns();
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    // Drops every row (open or closed).
    void emptyTable();

protected:
    void loadRows(std::vector<ColumnInfo>& columns, std::vector<std::unique_ptr<Row>>& rows,
                  TextArena& arena) override;
    void insertRow(Row& row, const std::vector<bool>& assigned) override;
    void updateRow(const Row& old, Row& row, const std::vector<bool>& changed) override;
    void deleteRow(const Row& row) override;

private:
    std::vector<ColumnInfo> columns_;
    std::vector<Row> stored_;      // kept across refresh
    std::int64_t nextKey_ = 1;
};

} // namespace db
