#pragma once
// DataLotti pointed at a project file for the length of one piece of work on it
// (the recomputations, the archive reorganisation). Its tables read the file
// whole, without link or filter, and their controls stay quiet meanwhile (its
// class grid belongs to the "Prendi Classi" page). At the end, however the work
// ended (a failed connection included), DataLotti leaves the file, its controls
// follow again, and the project modules' tables that show the same file read it
// again, so that what they show and their next post agree with what is stored
// (the measurements only when the work writes them: they are the largest).
//
// Declare the work's transaction after this object: it ends first.

#include "estimate/totali.h"
#include "platform/db/dataset.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Table;
} // namespace db

class ProgettoSuDataLotti {
public:
    enum class Misure { Lette, Scritte };
    ProgettoSuDataLotti(const QString& database, Misure misure);
    ~ProgettoSuDataLotti();
    ProgettoSuDataLotti(const ProgettoSuDataLotti&) = delete;
    ProgettoSuDataLotti& operator=(const ProgettoSuDataLotti&) = delete;

    // Opens the project, classes, item rows and items; the measurements only when asked.
    void apri(bool ancheMisure = false);
    // The project modules' tables on the file, their pending edits posted when this began:
    // what the work's transaction brings back after a rollback.
    const std::vector<db::Dataset*>& mostrate() const { return mostrate_; }
    TabelleTotali totali() const;

private:
    static std::array<db::Table*, 5> tabelle();
    void lascia() noexcept;

    struct ControlliFermi {
        ControlliFermi();
        ~ControlliFermi();
        ControlliFermi(const ControlliFermi&) = delete;
        ControlliFermi& operator=(const ControlliFermi&) = delete;
    };
    // A class held in edit on the classes page, set aside before the others post:
    // posted bare, a new code would leave its rows behind. Taken up after the reading.
    std::optional<db::PendingEdit> classe_;
    std::vector<db::Dataset*> mostrate_;
    std::vector<db::Dataset*> daRileggere_; // read again when the work ends, however it ended
    ControlliFermi fermi_;
};
