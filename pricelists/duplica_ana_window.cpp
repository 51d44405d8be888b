#include "pricelists/duplica_ana_window.h"

TDuplicaAnaF* DuplicaAnaF = nullptr;

TDuplicaAnaF::TDuplicaAnaF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DuplicaAnaF"));
    setWindowTitle(QStringLiteral("Duplicazione Analisi"));
}
