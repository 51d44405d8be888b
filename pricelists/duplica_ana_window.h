#pragma once
// Copies the current price analysis with its lines under a new code.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TDuplicaAnaF : public QDialog {
    Q_OBJECT
public:
    explicit TDuplicaAnaF(QWidget* parent = nullptr);
};

extern TDuplicaAnaF* DuplicaAnaF;
