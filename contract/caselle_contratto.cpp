/*
 * Builds the edit boxes bound to the contract row DContabilita, and places each beside its caption
 * in a grid. colonneDellaPagina finds a page's boxes among its children to list the contract
 * columns that page stores, so a box created here with readOnly false is counted in that list.
 */
#include "contract/caselle_contratto.h"

#include "data/data_modules.h"
#include "data/schema.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"

#include <QGridLayout>
#include <QLabel>

ui::DBEdit* casellaContratto(QWidget* parent, const char* name, const char* field, bool readOnly)
{
    auto* e = ui::dbEdit(parent, QString::fromLatin1(name), &DataProgetto->DContabilita, QString::fromLatin1(field));
    e->setReadOnly(readOnly);
    return e;
}

ui::DBEdit* casellaDataContratto(QWidget* parent, const char* name, const char* field, bool readOnly)
{
    ui::DBEdit* e = casellaContratto(parent, name, field, readOnly);
    e->setEditMask(QString::fromLatin1(schema::kMascheraData));
    return e;
}

QStringList colonneDellaPagina(const QWidget& pagina, const QStringList& calcolate)
{
    QStringList out;
    // The generic lambda serves both DBEdit and DBMemo; the case-insensitive check lists a column
    // once, even when two boxes show it.
    auto aggiungi = [&](const auto* box) {
        if (box->dataSource() == &DataProgetto->DContabilita && !box->isReadOnly() &&
            !out.contains(box->dataField(), Qt::CaseInsensitive))
            out << box->dataField();
    };
    for (const ui::DBEdit* e : pagina.findChildren<ui::DBEdit*>())
        aggiungi(e);
    for (const ui::DBMemo* m : pagina.findChildren<ui::DBMemo*>())
        aggiungi(m);
    // The computed columns come after the page's own, again without duplicates.
    for (const QString& c : calcolate)
        if (!out.contains(c, Qt::CaseInsensitive))
            out << c;
    return out;
}

void coppiaEtichettata(QGridLayout* g, int r, int c, const QString& caption, QWidget* w, int span)
{
    // The caption goes in grid column 2c and the box in 2c+1; for example c=1 puts the caption in
    // column 2 and the box in 3.
    g->addWidget(ui::label(w->parentWidget(), {}, caption), r, 2 * c);
    g->addWidget(w, r, 2 * c + 1, 1, span);
}
