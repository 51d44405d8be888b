#include "pricelists/scorri_list_window.h"

TScorriListF* ScorriListF = nullptr;

TScorriListF::TScorriListF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScorriListF"));
    setWindowTitle(QStringLiteral("Quotrix - Listino in uso"));
}
