#include "reports/print_sequence.h"

#include "common/messages.h"
#include "data/captions.h"
#include "platform/report/export_filter.h"
#include "platform/report/report_variables.h"
#include "platform/report/template_unknowns.h"
#include "platform/sys/files.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"
#include "reports/report_binding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <stdexcept>

namespace {
std::function<std::unique_ptr<report::ExportFilter>()>& fabbricaFoglio()
{
    static std::function<std::unique_ptr<report::ExportFilter>()> f;
    return f;
}

// Prepares the report under the wait cursor, with a progress window titled as
// the print once the work takes a while.
report::PreparedReport prepara(report::Report& r)
{
    ui::WaitCursor attesa;
    QProgressDialog avanzamento(QStringLiteral("Preparazione della stampa..."), QString(), 0, 0);
    avanzamento.setObjectName(QStringLiteral("Avanzamento"));
    avanzamento.setWindowTitle(r.title());
    avanzamento.setCancelButton(nullptr);
    avanzamento.setMinimumDuration(700);
    avanzamento.setAutoClose(false);
    avanzamento.setAutoReset(false);
    // The window is drawn a few times a second, not for every page: laying out
    // its label and painting it cost as much as preparing the pages. What the
    // user types waits for the end.
    QElapsedTimer mostrata;
    mostrata.start();
    r.onProgress = [&avanzamento, &mostrata](int pagina) {
        if (mostrata.elapsed() < 100)
            return;
        mostrata.restart();
        avanzamento.setLabelText(QStringLiteral("Preparazione della pagina %1").arg(pagina));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    struct Fine {
        report::Report& r;
        ~Fine() { r.onProgress = {}; }
    } fine{r};
    return r.prepare();
}

} // namespace

void setEsportazioneFoglio(std::function<std::unique_ptr<report::ExportFilter>()> factory)
{
    fabbricaFoglio() = std::move(factory);
}

EsitoStampa EseguiStampa(const QString& nomeFile, const QString& titolo, UscitaStampa uscita)
{
    StampeReport* s = StampeReport::instance();
    if (!s)
        throw std::runtime_error("Il componente di stampa non esiste");
    // The path as shown is relative; the file is looked for in the program folder.
    s->FileReport = QStringLiteral("Report/") + nomeFile;
    const QString percorso = sys::programFolder() + s->FileReport;
    if (!sys::fileExists(percorso)) {
        MostraInfo(s->FileReport + QStringLiteral(" non esiste"));
        return EsitoStampa::Mancante;
    }
    // Every print carries the code of the project active now, whatever the last
    // activation of the main window defined.
    report::variables().define(QStringLiteral("codiceproge"), captions::text(QStringLiteral("Label148")));
    report::Report& r = *s->frReport1;
    r.loadFromFile(percorso);
    // Rows of a data set the program does not have cannot print: the print ends
    // there, as it does for a template that cannot be read. A newer format, or a
    // data set of a band that walks no rows, leaves the rest printable.
    const report::TemplateUnknowns ignoti = report::unknownsOf(r.templ(), r);
    if (ignoti.rowsUnknown)
        throw std::runtime_error(
            (report::unknownsWarning(s->FileReport, ignoti) + QStringLiteral("\n\nLa stampa non può essere eseguita.")).toStdString());
    if (!ignoti.empty())
        MostraAvviso(report::unknownsWarning(s->FileReport, ignoti) + QStringLiteral("\n\nLa stampa prosegue con ciò che il programma conosce."));
    r.setTitle(titolo);
    switch (uscita) {
    case UscitaStampa::Anteprima: {
        const report::PreparedReport pagine = prepara(r);
        r.showPreview(pagine);
        return EsitoStampa::Eseguita;
    }
    case UscitaStampa::Stampante: {
        if (!r.askPrinter())
            return EsitoStampa::Annullata;
        const report::PreparedReport pagine = prepara(r);
        return r.printPrepared(pagine) ? EsitoStampa::Eseguita : EsitoStampa::Annullata;
    }
    case UscitaStampa::Foglio: {
        std::unique_ptr<report::ExportFilter> filtro =
            fabbricaFoglio() ? fabbricaFoglio()() : std::make_unique<report::XlsxExport>();
        if (!filtro)
            throw std::runtime_error("Esportazione in foglio di calcolo non disponibile");
        QString nome = ui::chooseExportFile(QStringLiteral("Salva"), QStringLiteral("Exel|*.xlsx"), QString(), QString());
        if (nome.isEmpty())
            return EsitoStampa::Annullata;
        if (!nome.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            nome += QStringLiteral(".xlsx");
        const report::PreparedReport pagine = prepara(r);
        // Asked once the report is ready to be written, about the file that will be written.
        if (!ui::mayReplaceFile(nome))
            return EsitoStampa::Annullata;
        ui::WaitCursor attesa;
        filtro->exportReport(pagine, nome);
        return EsitoStampa::Eseguita;
    }
    }
    return EsitoStampa::Annullata;
}
