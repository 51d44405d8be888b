#pragma once
// The boxes of the contract pages that show a column of the contract row
// (DataProgetto.DContabilita), and the caption-and-box pairs they are laid out in.

#include <QString>

class QGridLayout;
class QWidget;

namespace ui {
class DBEdit;
}

ui::DBEdit* casellaContratto(QWidget* parent, const char* name, const char* field, bool readOnly);
// The same, with the date mask.
ui::DBEdit* casellaDataContratto(QWidget* parent, const char* name, const char* field, bool readOnly);
// Caption and box side by side, at column pair c of row r.
void coppiaEtichettata(QGridLayout* g, int r, int c, const QString& caption, QWidget* w, int span = 1);
