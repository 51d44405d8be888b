#include "pricelists/scorri_ana_window.h"

TScorriAnaF* ScorriAnaF = nullptr;

TScorriAnaF::TScorriAnaF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScorriAnaF"));
    setWindowTitle(QStringLiteral("Elenco Analisi Prezzi"));
}
