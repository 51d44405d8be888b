#include "estimate/copia_misura_window.h"

TCopiamisuraF* CopiamisuraF = nullptr;

TCopiamisuraF::TCopiamisuraF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CopiamisuraF"));
    setWindowTitle(QStringLiteral("Quotrix - Copia misura"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
}
