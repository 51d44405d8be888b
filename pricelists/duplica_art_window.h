#pragma once
// Copies the current price-list item under a new code.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TDuplicaArtF : public QDialog {
    Q_OBJECT
public:
    explicit TDuplicaArtF(QWidget* parent = nullptr);
};

extern TDuplicaArtF* DuplicaArtF;
