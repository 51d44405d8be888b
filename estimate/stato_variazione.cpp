/*
 * Builds the status line of the price-variation tab: a fixed caption, a bar from 0 to 100 and the
 * phase label, in one row. It hands the recomputations a callback that updates them.
 */
#include "estimate/stato_variazione.h"

#include "platform/ui/builders.h"
#include "platform/ui/wait_cursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

StatoVariazione::StatoVariazione(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatoVariazione"));
    Label17 = ui::label(this, QStringLiteral("Label17"), QStringLiteral("Pausa"));
    ProgressBar1 = ui::progressBar(this, QStringLiteral("ProgressBar1"), 100);
    ProgressBar1->setValue(0);

    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(4, 2, 4, 2);
    riga->addWidget(ui::label(this, {}, QStringLiteral("Stato :")));
    riga->addWidget(ProgressBar1, 1);
    riga->addWidget(Label17, 2);
}

AvanzamentoRicalcolo StatoVariazione::avanzamento()
{
    // The lambda captures this, so it may be called only while the widget lives.
    return [this](const QString& fase, int posizione) {
        if (!fase.isEmpty())
            Label17->setText(fase);
        // For example, a position of 150 shows 100, and a negative one leaves the bar where it is.
        if (posizione >= 0)
            ProgressBar1->setValue(std::min(posizione, ProgressBar1->maximum())); // the bar stops at its end
        ui::showProgress();
    };
}
