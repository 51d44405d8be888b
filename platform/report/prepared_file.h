#pragma once
// A prepared report kept in a file of its own, so the preview can show it again
// later exactly as it was printed: the pages with every object, its text, lines
// and value. Binary, versioned, independent of the system's locale.

#include "platform/report/export_filter.h"
#include "platform/report/prepared.h"

#include <QString>

namespace report {

void savePrepared(const PreparedReport& r, const QString& path);
// Throws qx::Error naming the file when it is no prepared report or is damaged.
PreparedReport loadPrepared(const QString& path);

class PreparedExport : public ExportFilter {
public:
    QString fileFilter() const override { return QStringLiteral("Documento preparato (*.qrp)"); }
    QString extension() const override { return QStringLiteral("qrp"); }
    void exportReport(const PreparedReport& r, const QString& fileName) override { savePrepared(r, fileName); }
};

} // namespace report
