#include "pricelists/duplica_art_window.h"

TDuplicaArtF* DuplicaArtF = nullptr;

TDuplicaArtF::TDuplicaArtF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DuplicaArtF"));
    setWindowTitle(QStringLiteral("Duplicazione Articolo"));
}
