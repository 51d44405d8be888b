#pragma once
// Export filters: they read the prepared pages, which keep each printed value
// with its type and format, and write a file. The spreadsheet export of the
// project prints is one more filter on the same interface.

#include "platform/report/prepared.h"

#include <QString>

#include <memory>
#include <vector>

namespace report {

class ExportFilter {
public:
    virtual ~ExportFilter() = default;
    // The file filter offered by the save dialog ("PDF (*.pdf)").
    virtual QString fileFilter() const = 0;
    virtual QString extension() const = 0; // "pdf"
    virtual void exportReport(const PreparedReport& r, const QString& fileName) = 0;
};

// The text items of the pages as rows of cells: one row per line of print
// (items whose tops lie within half a millimetre), cells left to right.
struct TableCell {
    double x = 0;
    const PreparedItem* item = nullptr;
};
struct TableRow {
    int page = 0; // 1-based
    double y = 0;
    std::vector<TableCell> cells;
};
std::vector<TableRow> tableRows(const PreparedReport& r);

class PdfExport : public ExportFilter {
public:
    QString fileFilter() const override { return QStringLiteral("File PDF (*.pdf)"); }
    QString extension() const override { return QStringLiteral("pdf"); }
    void exportReport(const PreparedReport& r, const QString& fileName) override;
};

// Values separated by ';', texts in double quotes when they need them, numbers
// and dates as printed; UTF-8.
class CsvExport : public ExportFilter {
public:
    QString fileFilter() const override { return QStringLiteral("File CSV (*.csv)"); }
    QString extension() const override { return QStringLiteral("csv"); }
    void exportReport(const PreparedReport& r, const QString& fileName) override;
};

// The filters the preview offers, in order.
std::vector<std::unique_ptr<ExportFilter>> standardExports();

} // namespace report
