#pragma once
// The list of the price analyses, from which "Cerca Analisi" takes the analysis
// current when the window closes.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

namespace ui {
class DBGrid;
class DBNavigator;
class SpeedButton;
} // namespace ui

class TScorriAnaF : public QDialog {
    Q_OBJECT
public:
    explicit TScorriAnaF(QWidget* parent = nullptr);

    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    ui::SpeedButton* SpeedButton1;

    void FormCreate();
    void FormShow() {}
    void SpeedButton1Click();
};

extern TScorriAnaF* ScorriAnaF;
