#pragma once
// The status line "Stato :" of the price-variation tab: the phase in Label17
// ("Pausa" at rest) and the progress in ProgressBar1 (0 to 100).

#include "estimate/ricalcolo.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class StatoVariazione : public QWidget {
    Q_OBJECT
public:
    explicit StatoVariazione(QWidget* parent);

    // For the recomputations: shows each step and lets it paint, the user's input dropped.
    AvanzamentoRicalcolo avanzamento();

    QLabel* Label17;
    QProgressBar* ProgressBar1;
};
