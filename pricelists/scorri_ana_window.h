#pragma once
// The list of the price analyses.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TScorriAnaF : public QDialog {
    Q_OBJECT
public:
    explicit TScorriAnaF(QWidget* parent = nullptr);
};

extern TScorriAnaF* ScorriAnaF;
