#include "contract/caselle_contratto.h"

#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"

#include <QGridLayout>
#include <QLabel>

// A year with a fixed "20" before two digits took 19/07/2024 as 19/07/2020.
const char* const kMascheraDataAppalto = "!99/99/0099;1;_";

ui::DBEdit* casellaContratto(QWidget* parent, const char* name, const char* field, bool readOnly)
{
    auto* e = ui::dbEdit(parent, QString::fromLatin1(name), &DataProgetto->DContabilita, QString::fromLatin1(field));
    e->setReadOnly(readOnly);
    return e;
}

ui::DBEdit* casellaDataContratto(QWidget* parent, const char* name, const char* field, bool readOnly)
{
    ui::DBEdit* e = casellaContratto(parent, name, field, readOnly);
    e->setEditMask(QString::fromLatin1(kMascheraDataAppalto));
    return e;
}

void coppiaEtichettata(QGridLayout* g, int r, int c, const QString& caption, QWidget* w, int span)
{
    g->addWidget(ui::label(w->parentWidget(), {}, caption), r, 2 * c);
    g->addWidget(w, r, 2 * c + 1, 1, span);
}
