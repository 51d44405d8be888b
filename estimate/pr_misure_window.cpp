#include "estimate/pr_misure_window.h"

TPrMisureF* PrMisureF = nullptr;

TPrMisureF::TPrMisureF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrMisureF"));
    setWindowTitle(QStringLiteral("Quotrix - Computo metrico - Misure"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
}
