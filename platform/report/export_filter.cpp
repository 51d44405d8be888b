#include "platform/report/export_filter.h"

#include "platform/report/render.h"

#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace report {

std::vector<TableRow> tableRows(const PreparedReport& r)
{
    std::vector<TableRow> rows;
    for (size_t p = 0; p < r.pages.size(); ++p) {
        std::vector<const PreparedItem*> items;
        for (const PreparedItem& it : r.pages[p].items)
            if (it.kind == ObjectKind::Text && !it.text.isEmpty())
                items.push_back(&it);
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem* a, const PreparedItem* b) {
            return a->rect.y() < b->rect.y();
        });
        const size_t firstRow = rows.size();
        for (const PreparedItem* it : items) {
            if (rows.size() == firstRow || it->rect.y() - rows.back().y > 0.5)
                rows.push_back({int(p + 1), it->rect.y(), {}});
            rows.back().cells.push_back({it->rect.x(), it});
        }
        for (size_t i = firstRow; i < rows.size(); ++i)
            std::stable_sort(rows[i].cells.begin(), rows[i].cells.end(),
                             [](const TableCell& a, const TableCell& b) { return a.x < b.x; });
    }
    return rows;
}

void PdfExport::exportReport(const PreparedReport& r, const QString& fileName)
{
    writePdf(r, fileName);
}

void CsvExport::exportReport(const PreparedReport& r, const QString& fileName)
{
    QByteArray out;
    for (const TableRow& row : tableRows(r)) {
        QStringList cells;
        for (const TableCell& c : row.cells) {
            QString t = c.item->text;
            if (c.item->value.type == Value::Type::Text || c.item->value.isNull()) {
                if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))) {
                    t.replace(QLatin1String("\""), QLatin1String("\"\""));
                    t = QLatin1Char('"') + t + QLatin1Char('"');
                }
            }
            cells << t;
        }
        out += cells.join(QLatin1Char(';')).toUtf8();
        out += "\r\n";
    }
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) < 0 || !f.commit())
        throw std::runtime_error(QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileName, f.errorString()).toStdString());
}

std::vector<std::unique_ptr<ExportFilter>> standardExports()
{
    std::vector<std::unique_ptr<ExportFilter>> v;
    v.push_back(std::make_unique<PdfExport>());
    v.push_back(std::make_unique<CsvExport>());
    return v;
}

} // namespace report
