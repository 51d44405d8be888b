#pragma once
// Reader of dBase tables (.dbf with their .dbt or .fpt memo files), used to
// bring dBase archives into SQLite. A table is read whole when it is opened, and
// either every record comes out or the reading fails: a damaged or unsupported
// file never yields a partial table. Damage includes what a lenient reader would
// pass over: fields that do not fill the record exactly, one field name twice,
// an end-of-file mark among the records the header counts, and memo bytes that
// two values claim (so the memo text read never exceeds the memo file).
//
// Supported: dBase III (with .dbt memos ended by 0x1A), dBase IV and V (memo
// blocks with their own length), dBase level 7, FoxPro 2 and Visual FoxPro
// (.fpt memos). Texts are decoded from the code page named by the header's
// language driver, Windows-1252 when it names none.

#include "platform/db/errors.h"
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dbf {

// Every failure of reading a dBase file: missing, damaged, truncated, of an
// unsupported version, or lacking a field that the caller requires.
class DbfError : public qx::Error {
public:
    using qx::Error::Error;
    QString className() const override { return QStringLiteral("EDbfError"); }
};

struct FieldDesc {
    QString name;      // as written in the file
    char type = 'C';   // dBase type letter: C, N, F, I, D, L, M, ...
    int length = 0;
    int decimals = 0;
    // The kind of values the field gives, for whoever shows or copies them.
    db::FieldType dataType = db::FieldType::Unknown;
};

class DbfFile {
public:
    // Reads the table at path; when path does not exist as written, a file of
    // the same name in another letter case is taken. With requiredFields, the
    // table holds exactly those fields in that order (matched without regard to
    // case) and a file that lacks one of them fails; without, it holds every
    // field of the file that can be read, in file order, and fields of kinds
    // this reader does not know are left out.
    static DbfFile read(const QString& path, const QStringList& requiredFields = {});

    // The path of the file in folder whose name equals fileName without regard to
    // letter case (an exact match first), or an empty string.
    static QString findFileNoCase(const QString& folder, const QString& fileName);

    const std::vector<FieldDesc>& fields() const { return fields_; }
    // Case-insensitive; -1 when the table has no such field.
    int fieldIndex(const QString& name) const;

    // Records not marked deleted, in file order.
    int recordCount() const { return int(records_.size()); }
    // One value per field of fields(); std::out_of_range for a bad index.
    const std::vector<db::Value>& record(int i) const { return records_.at(std::size_t(i)); }

    QString path() const { return path_; }
    // Windows or OEM code page of the texts (1252, 850, 437, ...).
    int codePage() const { return codePage_; }

private:
    QString path_;
    int codePage_ = 1252;
    std::vector<FieldDesc> fields_;
    std::vector<std::vector<db::Value>> records_;
};

} // namespace dbf
