#pragma once
// A read-only dataset over a dBase file: the file named by the component
// in the folder its user sets before opening it.

#include "platform/db/dataset.h"

#include <QStringList>

namespace dbf {

class DbfTable : public db::Dataset {
public:
    DbfTable(db::DataModule* owner, const QString& name, const QString& fileName);

    const QString& tableName() const { return fileName_; } // "ARTICOLI.DBF"
    const QString& filePath() const { return folder_; }    // the folder, with a trailing separator
    void setFilePath(const QString& folder) { folder_ = folder; }
    // Fields that must be in the file; a file lacking one fails as a whole.
    QStringList requiredFields;
    // The full path of the file found (letter case of the name ignored), empty when missing.
    QString resolvedPath() const;

protected:
    void loadRows(std::vector<db::ColumnInfo>& columns, std::vector<std::unique_ptr<db::Row>>& rows,
                  db::TextArena& arena) override;
    bool canModify() const override { return false; }

private:
    QString fileName_;
    QString folder_;
};

} // namespace dbf
