#pragma once
// Scopes and routines over the tables a page or a computation writes whole.

#include "platform/db/dataset.h"

// The dataset shows every row while this is in scope; its filter comes back when
// the scope ends, whatever way it ends.
class SenzaFiltro {
public:
    explicit SenzaFiltro(db::Dataset& d) : d_(d), era_(d.filtered())
    {
        if (era_)
            d_.setFiltered(false);
    }
    ~SenzaFiltro()
    {
        if (era_ && d_.active()) {
            try {
                d_.setFiltered(true);
            } catch (...) {
            }
        }
    }
    SenzaFiltro(const SenzaFiltro&) = delete;
    SenzaFiltro& operator=(const SenzaFiltro&) = delete;

private:
    db::Dataset& d_;
    bool era_;
};

// Reads an open table again, so what another connection stored meanwhile shows and
// the writes that follow carry it. A pending edit stays pending over the row as now
// stored: it belongs to the page it was typed on, and only that page's post stores it.
inline void rileggi(db::Dataset& t)
{
    if (t.active())
        t.rereadKeepingEdit();
}
