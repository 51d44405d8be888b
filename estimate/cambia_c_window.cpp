#include "estimate/cambia_c_window.h"

TCambiaCF* CambiaCF = nullptr;

TCambiaCF::TCambiaCF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CambiaCF"));
    setWindowTitle(QStringLiteral("Quotrix - Spostamento misura"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
}
