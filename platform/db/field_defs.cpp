/*
 * Keeps the program's single column-definition provider in a function-local static and answers
 * lookups through it. It also maps SQL declared types to field types. Lookups give nothing until a
 * provider is set, and setting one again replaces the previous one.
 */
#include "platform/db/field_defs.h"

#include <QRegularExpression>

namespace db {

static FieldDefinitionProvider& provider()
{
    static FieldDefinitionProvider p;
    return p;
}

void setFieldDefinitionProvider(FieldDefinitionProvider p)
{
    provider() = std::move(p);
}

std::optional<FieldDefinition> lookupFieldDefinition(const QString& table, const QString& column)
{
    // An empty provider answers nullopt rather than being called.
    if (!provider())
        return std::nullopt;
    return provider()(table, column);
}

FieldType fieldTypeFromDeclared(const QString& declaredType, int* size)
{
    QString t = declaredType.trimmed().toUpper();
    if (size) {
        *size = 0;
        // The size is the first parenthesised number: "VARCHAR(20)" gives 20 and "DECIMAL(10,2)"
        // gives 10. Without parentheses it stays 0, and it is filled in even when the type reads
        // as Unknown.
        static const QRegularExpression re(QStringLiteral("\\((\\d+)"));
        auto m = re.match(t);
        if (m.hasMatch())
            *size = m.captured(1).toInt();
    }
    if (t.isEmpty())
        return FieldType::Unknown;
    // Order matters. BOOL and DATE/TIME are tested before INT and CHAR, so "DATETIME" is a date,
    // "BIGINT" an integer and "CHARACTER(5)" a String.
    if (t.startsWith(QLatin1String("BOOL")))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("CHAR")))
        return FieldType::String;
    if (t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("MEMO")))
        return FieldType::Memo;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")))
        return FieldType::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) ||
        t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("MONEY")))
        return FieldType::Float;
    // Anything unmatched, such as "JSON", is read as String.
    return FieldType::String;
}

} // namespace db
