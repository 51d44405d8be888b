#pragma once
// A free query: SQL text run on a connection. Opening runs it and keeps the rows
// it returns; a statement that returns no rows runs all the same.

#include "platform/db/connection_dataset.h"

#include <map>

namespace db {

class Connection;

class Query : public ConnectionDataset {
public:
    Query(DataModule* owner, const QString& name, Connection* conn = nullptr);

    const QString& sql() const { return sql_; }
    void setSql(const QString& text); // the query must be closed
    void clearSql() { setSql(QString()); }
    void addSql(const QString& line);

    // Parameters: ":name" (or "?N"/"?" by position, 1-based) in the text.
    void setParam(const QString& name, const Value& v);
    void setParam(int position, const Value& v);
    void clearParams();

    // Unbound ":name" parameters take the field of that name of this source's current row.
    void setDataSource(DataSource* ds) { paramSource_ = ds; }
    DataSource* dataSource() const { return paramSource_; }

    // Runs the text without keeping rows; the query stays closed.
    void execSql();
    int rowsAffected() const { return rowsAffected_; }


protected:
    void loadRows(std::vector<ColumnInfo>& columns, std::vector<std::unique_ptr<Row>>& rows,
                  TextArena& arena) override;
    bool canModify() const override { return false; }

private:
    void run(std::vector<ColumnInfo>* columns, std::vector<std::unique_ptr<Row>>* rows, TextArena* arena);

    QString sql_;
    std::map<QString, Value> named_;   // lower-case name without ':'
    std::map<int, Value> positional_;
    DataSource* paramSource_ = nullptr;
    int rowsAffected_ = 0;
};

} // namespace db
