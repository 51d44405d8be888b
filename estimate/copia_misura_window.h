#pragma once
// Copies another measurement into the current one.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TCopiamisuraF : public QDialog {
    Q_OBJECT
public:
    explicit TCopiamisuraF(QWidget* parent = nullptr);
};

extern TCopiamisuraF* CopiamisuraF;
