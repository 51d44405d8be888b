#pragma once
// The boxes of the contract pages that show a column of the contract row
// (DataProgetto.DContabilita), and the caption-and-box pairs they are laid out in.

#include <QString>
#include <QStringList>

class QGridLayout;
class QWidget;

namespace ui {
class DBEdit;
}

ui::DBEdit* casellaContratto(QWidget* parent, const char* name, const char* field, bool readOnly);
// The same, with the date mask.
ui::DBEdit* casellaDataContratto(QWidget* parent, const char* name, const char* field, bool readOnly);
// The columns of the contract row a page stores with its posts: those its own boxes
// take input for (the boxes of the page on DContabilita not read-only; a column
// with a box on two pages is one value, stored by either), then calcolate, the
// columns its own computations write through those posts.
QStringList colonneDellaPagina(const QWidget& pagina, const QStringList& calcolate = {});
// Caption and box side by side, at column pair c of row r.
void coppiaEtichettata(QGridLayout* g, int r, int c, const QString& caption, QWidget* w, int span = 1);
