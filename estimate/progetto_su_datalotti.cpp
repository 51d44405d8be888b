/*
 * Connects DataLotti to a project file for the lifetime of a ProgettoSuDataLotti. The constructor
 * sets aside a pending class edit of the active project on that same file and records its posted
 * tables. lascia, run by the destructor, disconnects, rereads those tables and takes the edit up
 * again. ControlliFermi keeps the five DataLotti tables' controls disabled while it exists.
 */
#include "estimate/progetto_su_datalotti.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/ricalcolo.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

std::array<db::Table*, 5> ProgettoSuDataLotti::tabelle()
{
    return {&DataLotti->Progetto, &DataLotti->Lotti, &DataLotti->Totarti, &DataLotti->Articoli, &DataLotti->Misure};
}

ProgettoSuDataLotti::ControlliFermi::ControlliFermi()
{
    for (db::Table* t : tabelle())
        t->disableControls();
}

ProgettoSuDataLotti::ControlliFermi::~ControlliFermi()
{
    for (db::Table* t : tabelle())
        t->enableControls();
}

namespace {

// Something is set aside only when the active project is this same file and its classes are in
// edit.
std::optional<db::PendingEdit> classeDaTenere(const QString& database)
{
    if (!DataProgetto || !DataProgetto->ZConproge.connectedTo(database))
        return std::nullopt;
    db::Table& lotti = DataProgetto->Lotti;
    if (!lotti.active() || !lotti.editing())
        return std::nullopt;
    return lotti.setAsideEdit();
}

} // namespace

ProgettoSuDataLotti::ProgettoSuDataLotti(const QString& database, Misure misure)
    : classe_(classeDaTenere(database)), mostrate_(tabelleProgettoPostate(database)), daRileggere_(mostrate_)
{
    // With Misure::Lette, the measurement tables of both modules are left out of the reread.
    if (misure == Misure::Lette)
        std::erase_if(daRileggere_, [](const db::Dataset* t) {
            return (DataProgetto && t == &DataProgetto->Misure) || (DataProgePlus && t == &DataProgePlus->misure);
        });
    try {
        ConnettiDatabase(DataLotti->ZProge, database);
    } catch (...) {
        lascia();
        throw;
    }
}

ProgettoSuDataLotti::~ProgettoSuDataLotti()
{
    lascia();
}

void ProgettoSuDataLotti::lascia() noexcept
{
    try {
        DataLotti->ZProge.disconnect();
    } catch (...) {
    }
    db::rereadAsStored(daRileggere_);
    if (!classe_)
        return;
    try {
        db::Table& lotti = DataProgetto->Lotti;
        if (lotti.active() && !lotti.editing())
            lotti.takeUpEdit(*classe_);
    } catch (...) {
    }
    // Reset so a further call does not take the edit up twice.
    classe_.reset();
}

void ProgettoSuDataLotti::apri(bool ancheMisure)
{
    for (db::Table* t : {&DataLotti->Progetto, &DataLotti->Lotti, &DataLotti->Totarti, &DataLotti->Articoli})
        t->open();
    if (ancheMisure)
        DataLotti->Misure.open();
}

TabelleTotali ProgettoSuDataLotti::totali() const
{
    return {&DataLotti->ZProge, &DataLotti->Articoli, &DataLotti->Totarti, &DataLotti->Lotti};
}
