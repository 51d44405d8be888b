#pragma once
// "Ricalcola Tutto" as a computation: the quantities and totals rebuilt from the
// measurements (when asked), the technical expenses, then the cost summary with
// the project total in words, all in one transaction on the project file.

#include <QString>

#include <functional>

namespace db {
class Table;
}

// progetto: the table showing the project row (DataProgetto.Progetto), on the
// connection of the file at database. quantita: the user confirmed the
// recomputation; it is RicalcolaLotti when DIV_RIPART is exactly "S", else
// RicalcolaQuantita. speseTecniche: the technical expenses (the page's button).
// All or nothing: an error rolls everything back and the project's tables show
// what is stored; an error of the recomputation has been shown with its text and
// gives false, any other is rethrown for the handler guard to show.
bool RicalcolaTutto(db::Table& progetto, const QString& database, bool quantita,
                    const std::function<void()>& speseTecniche);
