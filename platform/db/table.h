#pragma once
// A table dataset: one table of a connection, loaded whole in key order.

#include "platform/db/connection_dataset.h"

namespace db {

class Connection;

enum class UpdateMode { Changed, All };   // an update writes the changed columns, or every column
enum class WhereMode { KeyOnly, All };    // the row is found by its key, or by all its old values

class Table : public ConnectionDataset {
public:
    Table(DataModule* owner, const QString& name, Connection* conn = nullptr, const QString& table = {});
    const QString& tableName() const { return table_; }
    void setTableName(const QString& t); // the table must be closed

    UpdateMode updateMode = UpdateMode::Changed;
    WhereMode whereMode = WhereMode::KeyOnly;
    bool readOnly = false;
    // Changes stay in memory and are never written (no operation applies them).
    bool cachedUpdates = false;
    // An insert writes the key it was given instead of letting the database assign one:
    // for copies whose rows other tables and files refer to by key.
    bool writeKeys = false;

protected:
    void loadRows(std::vector<ColumnInfo>& columns, std::vector<std::unique_ptr<Row>>& rows,
                  TextArena& arena) override;
    void insertRow(Row& row, const std::vector<bool>& assigned) override;
    void updateRow(const Row& old, Row& row, const std::vector<bool>& changed) override;
    void deleteRow(const Row& row) override;
    bool canModify() const override { return !readOnly; }

private:
    void appendWhere(std::string& sql, const Row& old, std::vector<const Value*>& binds) const;

    QString table_;
    std::string quotedTable_;
    std::vector<std::string> quotedColumns_; // quoted column names, in order
    bool hasIdxColumn_ = false;
};

} // namespace db
