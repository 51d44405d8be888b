#include "platform/report/report.h"

#include "platform/report/export_filter.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

QPrinter& Report::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool Report::askPrinter()
{
    QPrinter& p = printer();
    QPrintDialog dlg(&p, QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("PrintDialog1"));
    dlg.setWindowTitle(QStringLiteral("Stampa"));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setMinMax(1, 9999);
    return ui::execModal(dlg) == QDialog::Accepted;
}

void Report::printPrepared(const PreparedReport& prepared)
{
    report::printPrepared(prepared, printer());
}

bool Report::print()
{
    if (!askPrinter())
        return false;
    const PreparedReport prepared = prepare();
    printPrepared(prepared);
    return true;
}

void Report::showPreview(const PreparedReport& prepared)
{
    PreviewWindow w(prepared, QApplication::activeWindow());
    w.onPrint = [this, &prepared] {
        if (askPrinter())
            printPrepared(prepared);
    };
    ui::execModal(w);
}

void Report::showPreview()
{
    const PreparedReport prepared = prepare();
    showPreview(prepared);
}

void Report::exportTo(ExportFilter& filter, const QString& fileName)
{
    const PreparedReport prepared = prepare();
    filter.exportReport(prepared, fileName);
}

} // namespace report
