#pragma once
// The price-list browser: looks through the active price list while a project is
// being built and copies the current item into it.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TScorriListF : public QDialog {
    Q_OBJECT
public:
    explicit TScorriListF(QWidget* parent = nullptr);
};

extern TScorriListF* ScorriListF;
