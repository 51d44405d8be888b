#include "estimate/var_prezzi_l_window.h"

TVarPrezziLF* VarPrezziLF = nullptr;

TVarPrezziLF::TVarPrezziLF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VarPrezziLF"));
    setWindowTitle(QStringLiteral("Variazione prezzi da nuovo Listino"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
}
