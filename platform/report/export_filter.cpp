/*
 * Turns prepared pages into export files. tableOf filters each page's texts by the options and
 * takes column edges from the left edges of the whole report. It then sorts each page's texts into
 * rows by their tops and places each text in a cell. CsvExport writes that table as
 * semicolon-separated UTF-8 lines, and PdfExport passes the pages to writePdf. standardExports
 * builds the filters in the order the preview lists them.
 */
#include "platform/report/export_filter.h"

#include "platform/report/prepared_file.h"
#include "platform/report/render.h"
#include "platform/sys/files.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

namespace report {

namespace {

// Each tolerance is measured from the first member of a row or column, not from the one before it.
constexpr double kRowTolerance = 0.5;    // mm between the tops of texts of one row
constexpr double kColumnTolerance = 1.0; // mm between the left edges of texts of one column

} // namespace

Table tableOf(const PreparedReport& r, const TableOptions& options)
{
    // The texts that go in the table, page by page.
    std::vector<std::vector<const PreparedItem*>> pages(r.pages.size());
    for (size_t p = 0; p < r.pages.size(); ++p) {
        for (const PreparedItem& it : r.pages[p].items) {
            if (it.kind != ObjectKind::Text || it.text.isEmpty())
                continue;
            if (!options.pageFooters && it.band == BandType::PageFooter)
                continue;
            if (!options.repeatedBands && it.repeated)
                continue;
            // The first page's header only: a header that the first page leaves out
            // (its title band heads the columns) would land amid the rows.
            if (options.pageHeadersOnce && it.band == BandType::PageHeader && p != 0)
                continue;
            pages[p].push_back(&it);
        }
    }
    Table t;
    std::vector<double> xs;
    for (const auto& items : pages)
        for (const PreparedItem* it : items)
            xs.push_back(it->rect.x());
    std::sort(xs.begin(), xs.end());
    // A new column starts only past 1 mm from the current column's start: left edges 0, 0.8 and
    // 1.6 give columns at 0 and 1.6.
    for (double x : xs)
        if (t.columns.empty() || x - t.columns.back() > kColumnTolerance)
            t.columns.push_back(x);
    auto columnOf = [&](double x) {
        // Finds the last column whose start is at or below x. The 1e-9 keeps an x equal to a start
        // in that column, and the clamp sends anything left of every start to column 0.
        auto it = std::upper_bound(t.columns.begin(), t.columns.end(), x + 1e-9);
        return int(std::max<std::ptrdiff_t>(0, (it - t.columns.begin()) - 1));
    };
    t.widths.assign(t.columns.size(), 0);
    // Each column but the last is as wide as the gap to the next. The last starts at 0 and grows
    // below to the rightmost right edge placed in it.
    for (size_t c = 0; c + 1 < t.columns.size(); ++c)
        t.widths[c] = t.columns[c + 1] - t.columns[c];

    // Where the first part of each split text went: row and column.
    QHash<int, std::pair<size_t, int>> splitCells;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<const PreparedItem*>& items = pages[p];
        // The sort is stable by top, so texts with equal tops keep their page order; which of them
        // goes left or right is settled only when two meet in one cell.
        std::stable_sort(items.begin(), items.end(),
                         [](const PreparedItem* a, const PreparedItem* b) { return a->rect.y() < b->rect.y(); });
        size_t rowStart = t.rows.size();
        double rowY = 0;
        for (const PreparedItem* it : items) {
            const int col = columnOf(it->rect.x());
            if (!t.columns.empty() && col == int(t.columns.size()) - 1)
                t.widths.back() = std::max(t.widths.back(), it->rect.right() - t.columns.back());
            // A later part of a split text goes into the cell of its first part after a line
            // break, even in a row of an earlier page, and forms no row of its own. A part whose
            // first part was filtered out starts a cell and is recorded itself.
            if (options.joinSplitTexts && it->splitId != 0) {
                auto found = splitCells.constFind(it->splitId);
                if (found != splitCells.constEnd()) {
                    for (TableCell& c : t.rows[found->first].cells)
                        if (c.column == found->second) {
                            c.text += QLatin1Char('\n') + it->text;
                            c.value = Value::fromText(c.text);
                        }
                    continue;
                }
            }
            // A new row starts when the page has none yet or the top lies more than 0.5 mm below
            // the row's first top: tops 10.0, 10.4 and 10.8 give rows at 10.0 and 10.8.
            if (t.rows.size() == rowStart || it->rect.y() - rowY > kRowTolerance) {
                t.rows.push_back({int(p + 1), it->rect.y(), {}});
                rowY = it->rect.y();
            }
            TableRow& row = t.rows.back();
            auto cell = std::find_if(row.cells.begin(), row.cells.end(), [col](const TableCell& c) { return c.column == col; });
            if (cell == row.cells.end()) {
                row.cells.push_back({col, it->text, it->value, it->format, it});
                if (it->splitId != 0)
                    splitCells.insert(it->splitId, {t.rows.size() - 1, col});
            } else {
                // Two texts in one cell: left to right, as text.
                const bool before = it->rect.x() < cell->item->rect.x();
                cell->text = before ? it->text + QLatin1Char(' ') + cell->text : cell->text + QLatin1Char(' ') + it->text;
                cell->value = Value::fromText(cell->text);
                cell->format.clear();
            }
        }
        for (size_t i = rowStart; i < t.rows.size(); ++i)
            std::sort(t.rows[i].cells.begin(), t.rows[i].cells.end(),
                      [](const TableCell& a, const TableCell& b) { return a.column < b.column; });
    }
    return t;
}

void PdfExport::exportReport(const PreparedReport& r, const QString& fileName)
{
    writePdf(r, fileName);
}

void CsvExport::exportReport(const PreparedReport& r, const QString& fileName)
{
    const Table t = tableOf(r);
    QByteArray out;
    for (const TableRow& row : t.rows) {
        QStringList cells;
        for (const TableCell& c : row.cells) {
            // Rows list only filled cells, so empty fields are padded up to each cell's column:
            // cells in columns 0 and 2 give "a;;c".
            while (cells.size() < c.column)
                cells << QString();
            QString text = c.text;
            // Only text and null values are quoted, with inner quotes doubled, and only when they
            // hold a ';', a quote or a line break. Numbers and dates go out as printed.
            if (c.value.type == Value::Type::Text || c.value.isNull()) {
                if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))) {
                    text.replace(QLatin1String("\""), QLatin1String("\"\""));
                    text = QLatin1Char('"') + text + QLatin1Char('"');
                }
            }
            cells << text;
        }
        while (cells.size() < int(t.columns.size()))
            cells << QString();
        out += cells.join(QLatin1Char(';')).toUtf8();
        out += "\r\n";
    }
    QSaveFile f(fileName);
    // errno is cleared so the error text describes this write. QSaveFile replaces the target only
    // when commit succeeds.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly) || f.write(out) < 0 || !f.commit())
        throw sys::IoError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileName, sys::fileErrorText(f, errno)));
}

std::vector<std::unique_ptr<ExportFilter>> standardExports()
{
    std::vector<std::unique_ptr<ExportFilter>> v;
    v.push_back(std::make_unique<PdfExport>());
    v.push_back(std::make_unique<CsvExport>());
    v.push_back(std::make_unique<PreparedExport>());
    return v;
}

} // namespace report
