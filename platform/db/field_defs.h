#pragma once
// The program tells the dataset layer how the columns of its tables are typed,
// shown and entered; a dataset asks when it opens a table.

#include "platform/db/value.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {

struct FieldDefinition {
    FieldType type = FieldType::Unknown;
    int size = 0;              // characters of a text(n) column, 0 when unbounded
    QString displayFormat;     // "#,##0.00", "00", "dd/mm/yyyy", ...
    QString editMask;          // "!>AA.AAA;1;_", ...
};

// (table name, column name) -> definition; both names compared without regard to case.
using FieldDefinitionProvider =
    std::function<std::optional<FieldDefinition>(const QString& table, const QString& column)>;

void setFieldDefinitionProvider(FieldDefinitionProvider provider);
std::optional<FieldDefinition> lookupFieldDefinition(const QString& table, const QString& column);

// The field type that an SQL declared type stands for ("INTEGER", "DOUBLE", "VARCHAR(20)",
// "TEXT", "DATETIME", "BOOLEAN", "BLOB", ...), following SQLite's affinity rules where no
// better reading exists. TEXT and CLOB are long text (Memo); VARCHAR and CHAR are String.
FieldType fieldTypeFromDeclared(const QString& declaredType, int* size = nullptr);

} // namespace db
