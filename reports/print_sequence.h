#pragma once
// The print sequence every print page runs once it has chosen the template,
// the title and the filters: the template is looked for in the program
// folder's Report/, loaded into frReport1, retitled, and previewed, printed or
// exported. The caller restores its tables and shows its page control again.

#include <QString>

#include <functional>
#include <memory>

namespace report {
class ExportFilter;
}

enum class UscitaStampa { Anteprima, Stampante, Foglio };
enum class EsitoStampa { Eseguita, Annullata, Mancante };

// Runs the sequence for a template file name of Report/. A missing template
// shows "Report/<name> non esiste" and runs nothing; otherwise the report
// variables "codiceproge" and "codicelisti" take the codes of the active
// project and price list first. A template that does not load, and every error
// of the output, is thrown. The spreadsheet goes to the name chosen, with
// ".xlsx" added when it does not end so; an existing file is replaced only when
// the user says so, asked once the report is ready.
EsitoStampa EseguiStampa(const QString& nomeFile, const QString& titolo, UscitaStampa uscita);

// The spreadsheet export filter the "Foglio" output uses (by default report::XlsxExport).
void setEsportazioneFoglio(std::function<std::unique_ptr<report::ExportFilter>()> factory);
