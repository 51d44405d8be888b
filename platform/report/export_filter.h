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

// The texts of the pages as a table: one row per line of print (texts whose
// tops lie within half a millimetre), each text in the column of its left edge
// (left edges within a millimetre share a column), so that empty cells keep
// their place. Texts that fall in one cell are joined by a blank.
struct TableOptions {
    bool pageHeadersOnce = false;  // the page header of the first page, no other
    bool pageFooters = true;       // false: left out
    bool repeatedBands = true;     // false: the bands printed again on continuation pages left out
    bool joinSplitTexts = false;   // the parts of a text split over pages in the cell of its first part
};
struct TableCell {
    int column = 0;
    QString text;
    Value value;             // the value printed when the cell holds one text that is one value
    QString format;          // its display format
    const PreparedItem* item = nullptr; // the (first) text of the cell
};
struct TableRow {
    int page = 0; // 1-based
    double y = 0;
    std::vector<TableCell> cells; // by column, only the cells that hold a text
};
struct Table {
    std::vector<double> columns; // left edge of each column, mm
    std::vector<double> widths;  // mm
    std::vector<TableRow> rows;
};
Table tableOf(const PreparedReport& r, const TableOptions& options = {});

class PdfExport : public ExportFilter {
public:
    QString fileFilter() const override { return QStringLiteral("File PDF (*.pdf)"); }
    QString extension() const override { return QStringLiteral("pdf"); }
    void exportReport(const PreparedReport& r, const QString& fileName) override;
};

// Values separated by ';', one column for each column of the print, texts in
// double quotes when they need them, numbers and dates as printed; UTF-8.
class CsvExport : public ExportFilter {
public:
    QString fileFilter() const override { return QStringLiteral("File CSV (*.csv)"); }
    QString extension() const override { return QStringLiteral("csv"); }
    void exportReport(const PreparedReport& r, const QString& fileName) override;
};

// The spreadsheet (.xlsx): numbers and dates as such with their display
// format, texts as texts, the print's columns with their widths; the page
// headers once at the top, no page footers, no repeated bands, a text split
// over pages in one cell.
class XlsxExport : public ExportFilter {
public:
    QString fileFilter() const override { return QStringLiteral("Cartella di Excel (*.xlsx)"); }
    QString extension() const override { return QStringLiteral("xlsx"); }
    void exportReport(const PreparedReport& r, const QString& fileName) override;
};

// The filters the preview offers, in order.
std::vector<std::unique_ptr<ExportFilter>> standardExports();

} // namespace report
