/*
 * Records a dataset's view when constructed (open state, sort, filter, master link, current idx),
 * and ripristina closes the table, puts each back and reopens it only if it was open.
 */
#include "reports/vista_tabella.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

VistaTabella::VistaTabella(db::Dataset& tabella)
    : t_(tabella),
      aperta_(tabella.active()),
      ordine_(tabella.sort()),
      filtro_(tabella.filter()),
      filtrata_(tabella.filtered()),
      master_(tabella.masterSource()),
      campiMaster_(tabella.masterFields()),
      campiCollegati_(tabella.linkedFields())
{
    if (aperta_ && !tabella.isEmpty())
        if (db::Field* idx = tabella.findField(QStringLiteral("idx")))
            riga_ = idx->asLargeInt();
}

void VistaTabella::ripristina()
{
    t_.close();
    t_.setMasterLink(master_, campiMaster_, campiCollegati_);
    t_.setSort(ordine_);
    // Filtering goes off before the filter text changes, then takes back its recorded flag.
    t_.setFiltered(false);
    t_.setFilter(filtro_);
    t_.setFiltered(filtrata_);
    if (!aperta_)
        return;
    t_.open();
    if (riga_ >= 0)
        t_.locate(QStringLiteral("idx"), db::Value(std::int64_t(riga_)));
}
