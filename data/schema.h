#pragma once
// The tables of the three kinds of database, column by column, as the templates in
// Dati/ hold them. The datasets take their field definitions from here, and the
// template scripts in resources/schema/ must list the same columns in the same order:
// whole-row copies between databases match columns by position.

#include "platform/db/value.h"

#include <QString>

#include <vector>

namespace schema {

enum class Database { Sistema, Listino, Progetto };

// The mask of every date box: day and month of two digits, then the year: four
// digits are that year, two the year of this century (24 is 2024). A fixed "20"
// before two digits once took 19/07/2024 for 19/07/2020.
extern const char* const kMascheraData;

struct Column {
    QString name;
    db::FieldType type = db::FieldType::Unknown;
    int size = 0;              // characters of a bounded text column, 0 when unbounded
    QString displayFormat;     // "#,##0.00", "00", "dd/mm/yyyy", ...
    QString editMask;          // "!>AA.AAA;1;_", ...
};

struct Table {
    QString name;
    std::vector<Column> columns;

    // Case-insensitive; nullptr when the table has no such column.
    const Column* find(const QString& n) const;
};

// The tables of a database in the order of its template script.
const std::vector<Table>& tables(Database d);

// Case-insensitive; nullptr when the database has no such table.
const Table* findTable(Database d, const QString& name);

// The SQL declared type of a column in the template scripts: INTEGER, DOUBLE,
// VARCHAR, VARCHAR(n), TEXT, DATETIME, BOOLEAN or BLOB.
QString declaredType(const Column& c);

// Makes the datasets take their field definitions from these tables. A dataset names only
// its table, so a table name found in several databases is looked up in the project, then
// the system, then the price-list database, taking the first table that has the column.
void installFieldDefinitions();

} // namespace schema
