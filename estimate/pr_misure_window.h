#pragma once
// The measurements window of the bill of quantities.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TPrMisureF : public QDialog {
    Q_OBJECT
public:
    explicit TPrMisureF(QWidget* parent = nullptr);
};

extern TPrMisureF* PrMisureF;
