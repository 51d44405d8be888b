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
// shows "Report/<name> non esiste" and runs nothing; a template that does not
// load, and every error of the output, is thrown.
EsitoStampa EseguiStampa(const QString& nomeFile, const QString& titolo, UscitaStampa uscita);

// The name the spreadsheet is written to: the chosen one, with ".xlsx" added
// when it does not already end so.
QString conEstensioneXlsx(const QString& nome);

// The spreadsheet export filter the "Foglio" output uses.
void setEsportazioneFoglio(std::function<std::unique_ptr<report::ExportFilter>()> factory);
