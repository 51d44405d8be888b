/*
 * Runs the SQL text through forEachStatement and binds each statement's parameters from named
 * values, from positional values, or from the fields of a data source's current row. Opening the
 * dataset calls loadRows, which collects the columns and rows of the statements that return
 * columns. execSql takes the same path with null outputs, so rows are stepped and discarded and
 * only the changed-row counts are summed. A column's type comes from its declared type, then from
 * the field definition of its origin table and column, then from its first non-null value, and
 * finally falls back to String.
 */
#include "platform/db/query.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/field_defs.h"

#include <sqlite3.h>

namespace db {

Query::Query(DataModule* owner, const QString& name, Connection* conn) : ConnectionDataset(owner, name, conn) {}

void Query::setSql(const QString& text)
{
    if (active())
        close();
    sql_ = text;
}

void Query::addSql(const QString& line)
{
    if (active())
        close();
    if (!sql_.isEmpty())
        sql_ += QLatin1Char('\n');
    sql_ += line;
}

void Query::setParam(const QString& name, const Value& v)
{
    // A leading ':' is stripped and the name lower-cased, so setParam(":Code") and
    // setParam("code") set the same entry that run looks up.
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    named_[n.toLower()] = v;
}

void Query::setParam(int position, const Value& v)
{
    positional_[position] = v;
}

void Query::clearParams()
{
    named_.clear();
    positional_.clear();
}

void Query::execSql()
{
    if (active())
        close();
    run(nullptr, nullptr, nullptr);
}

void Query::loadRows(std::vector<ColumnInfo>& columns, std::vector<std::unique_ptr<Row>>& rows, TextArena& arena)
{
    run(&columns, &rows, &arena);
}

void Query::run(std::vector<ColumnInfo>* columns, std::vector<std::unique_ptr<Row>>* rows, TextArena* arena)
{
    sqlite3* db = attachedHandle();
    rowsAffected_ = 0;

    bool kept = false;
    forEachStatement(db, sql_, [&](sqlite3_stmt* st) {
        // Parameters.
        int np = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= np; ++i) {
            const char* pn = sqlite3_bind_parameter_name(st, i);
            // Markers with any of SQLite's three name prefixes are matched case-insensitively,
            // first against named_ and then against the data source's field of that name; every
            // other marker is looked up by its 1-based index in positional_.
            if (pn && (pn[0] == ':' || pn[0] == '@' || pn[0] == '$')) {
                QString n = QString::fromUtf8(pn + 1).toLower();
                auto it = named_.find(n);
                if (it != named_.end())
                    bindValue(st, i, it->second);
                else if (paramSource_ && paramSource_->dataSet() && paramSource_->dataSet()->active()) {
                    if (Field* f = paramSource_->dataSet()->findField(n))
                        bindValue(st, i, f->value());
                }
            } else {
                auto it = positional_.find(i);
                if (it != positional_.end())
                    bindValue(st, i, it->second);
            }
        }
        const int nc = sqlite3_column_count(st);
        // Each statement that returns columns clears the outputs first, so when there are several,
        // the last such statement's rows are kept; statements with no columns leave the outputs
        // untouched.
        const bool keep = rows && nc > 0;
        if (keep) {
            columns->clear();
            rows->clear();
            kept = true;
        }
        std::vector<bool> typed(size_t(nc), false);
        if (keep) {
            for (int c = 0; c < nc; ++c) {
                ColumnInfo ci;
                ci.name = QString::fromUtf8(sqlite3_column_name(st, c));
                const char* dt = sqlite3_column_decltype(st, c);
                int size = 0;
                ci.type = dt ? fieldTypeFromDeclared(QString::fromUtf8(dt), &size) : FieldType::Unknown;
                ci.size = size;
                const char* tn = sqlite3_column_table_name(st, c);
                const char* on = sqlite3_column_origin_name(st, c);
                if (tn && on) {
                    if (auto def = lookupFieldDefinition(QString::fromUtf8(tn), QString::fromUtf8(on))) {
                        if (def->type != FieldType::Unknown)
                            ci.type = def->type;
                        ci.displayFormat = def->displayFormat;
                        ci.editMask = def->editMask;
                    }
                }
                typed[size_t(c)] = ci.type != FieldType::Unknown;
                columns->push_back(ci);
            }
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // Without outputs, the rows are still stepped to the end so that the statement runs in
            // full.
            if (!keep)
                continue;
            auto r = std::make_unique<Row>();
            r->values.reserve(size_t(nc));
            for (int c = 0; c < nc; ++c) {
                r->values.push_back(columnValue(st, c, arena));
                // An expression column takes its type from the first value it yields.
                if (!typed[size_t(c)] && !r->values.back().isNull()) {
                    typed[size_t(c)] = true;
                    switch (r->values.back().kind()) {
                    case Value::Kind::Integer: (*columns)[size_t(c)].type = FieldType::Integer; break;
                    case Value::Kind::Float: (*columns)[size_t(c)].type = FieldType::Float; break;
                    case Value::Kind::Blob: (*columns)[size_t(c)].type = FieldType::Blob; break;
                    default: (*columns)[size_t(c)].type = FieldType::String; break;
                    }
                }
            }
            rows->push_back(std::move(r));
        }
        // Counts are summed only over statements with no columns: an INSERT of 3 rows followed by
        // a DELETE of 2 gives rowsAffected 5.
        if (nc == 0)
            rowsAffected_ += sqlite3_changes(db);
        return rc;
    });
    // When no statement returned columns, the outputs are emptied rather than left with what they
    // held before.
    if (rows && !kept) {
        columns->clear();
        rows->clear();
    }
    // A column still Unknown, such as an expression that yielded only nulls or no rows at all, is
    // typed as String.
    if (columns)
        for (auto& c : *columns)
            if (c.type == FieldType::Unknown)
                c.type = FieldType::String;
}

} // namespace db
