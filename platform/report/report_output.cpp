/*
 * Sends a prepared report to the modal preview, the printer or an export filter. Each entry point
 * without a PreparedReport argument calls prepare() first, so it reads the data as it stands at
 * that moment. Printing is always askPrinter() followed by printPrepared(). The dialog writes its
 * choices into printer_, and printPrepared() reads them back through printer().
 */
#include "platform/report/report.h"

#include "platform/report/export_filter.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

QPrinter& Report::printer()
{
    // Created on first use, so printPrepared() has a printer with default settings even when no
    // dialog was ever shown.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool Report::askPrinter()
{
    // Each print starts afresh: all pages, one copy, the system's printer.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& p = *printer_;
    // The dialog edits p in place, so the chosen range, copies and file stay on printer_ for
    // printPrepared() to read later.
    QPrintDialog dlg(&p, QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("PrintDialog1"));
    dlg.setWindowTitle(QStringLiteral("Stampa"));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setMinMax(1, 9999);
    return ui::execModal(dlg) == QDialog::Accepted;
}

bool Report::printPrepared(const PreparedReport& prepared)
{
    QPrinter& p = printer();
    // An empty list from pagesFor means nothing in the printer's range is in the report; the two
    // messages below tell an empty document apart from a range that misses.
    if (!pagesFor(prepared, p).empty()) {
        ui::WaitCursor attesa;
        report::printPrepared(prepared, p);
        return true;
    }
    if (prepared.pageCount() == 0) {
        ui::showMessage(ui::MessageKind::Information, QStringLiteral("Il documento non ha pagine: non c'è nulla da stampare."), ui::Ok);
        return false;
    }
    // For example, a three-page report with the range 5 to 8 reports pages 5 to 8 against "3
    // pagine".
    const QString pagine = prepared.pageCount() == 1 ? QStringLiteral("una pagina")
                                                     : QStringLiteral("%1 pagine").arg(prepared.pageCount());
    ui::showMessage(ui::MessageKind::Information,
                    QStringLiteral("Nessuna pagina da stampare: le pagine da %1 a %2 non sono nel documento, che ha %3.")
                        .arg(p.fromPage())
                        .arg(p.toPage())
                        .arg(pagine),
                    ui::Ok);
    return false;
}

bool Report::print()
{
    // The dialog comes before prepare(), so a cancelled print never reads the data.
    if (!askPrinter())
        return false;
    const PreparedReport prepared = prepare();
    return printPrepared(prepared);
}

void Report::showPreview(const PreparedReport& prepared)
{
    PreviewWindow w(prepared, QApplication::activeWindow());
    // The preview prints the pages it shows rather than preparing again, so the printout matches
    // what the user saw.
    w.onPrint = [this](const PreparedReport& shown) {
        if (askPrinter())
            printPrepared(shown);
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
