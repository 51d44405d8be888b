/*
 * Loads a dBase table into a read-only dataset: the file is looked up in the set folder without
 * regard to letter case, read whole by DbfFile, and its fields and records become the dataset's
 * columns and rows.
 */
#include "platform/dbf/dbf_table.h"

#include "platform/db/errors.h"
#include "platform/dbf/dbf_file.h"

#include <QDir>

namespace dbf {

DbfTable::DbfTable(db::DataModule* owner, const QString& name, const QString& fileName)
    : db::Dataset(owner, name), fileName_(fileName)
{
}

QString DbfTable::resolvedPath() const
{
    return DbfFile::findFileNoCase(folder_, fileName_);
}

void DbfTable::loadRows(std::vector<db::ColumnInfo>& columns, std::vector<std::unique_ptr<db::Row>>& rows, db::TextArena&)
{
    QString path = resolvedPath();
    if (path.isEmpty())
        throw DbfError(QStringLiteral("File non trovato: %1").arg(QDir(folder_).filePath(fileName_)));
    DbfFile file = DbfFile::read(path, requiredFields);
    columns.clear();
    for (const FieldDesc& f : file.fields()) {
        db::ColumnInfo c;
        c.name = f.name;
        c.type = f.dataType;
        // Only character fields carry a size; every other field type gets 0.
        c.size = f.type == 'C' ? f.length : 0;
        columns.push_back(c);
    }
    rows.clear();
    rows.reserve(size_t(file.recordCount()));
    for (int i = 0; i < file.recordCount(); ++i) {
        auto r = std::make_unique<db::Row>();
        r->values = file.record(i);
        // Keys number the kept records from 1 in file order.
        r->key = i + 1;
        rows.push_back(std::move(r));
    }
}

} // namespace dbf
