#pragma once
// Carries the prices of a new price list into the project: the project items on
// the left, the new list (Datagen.ZTable2) on the right; prices agreeing in code
// and description are taken over, other items are replaced by hand.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

namespace ui {
class DBGrid;
class DBMemo;
class DBNavigator;
class DBText;
class Panel;
class SpeedButton;
} // namespace ui

class TVarPrezziLF : public QDialog {
    Q_OBJECT
public:
    explicit TVarPrezziLF(QWidget* parent = nullptr);

    // ---- handlers
    void FormCreate();
    void FormActivate();
    void SpeedButton1Click(); // "Sostituisci selezione"
    void SpeedButton2Click(); // "Esci"
    void SpeedButton3Click(); // "Cerca per sostituire"

    // ---- controls
    ui::Panel* Panel1; // the main panel
    ui::Panel* Panel2; // top bar
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    ui::SpeedButton* SpeedButton3;
    ui::DBText* DBTextVecchio;
    ui::DBText* DBTextNuovo;
    ui::DBNavigator* DBNavigator1;
    ui::DBGrid* DBGrid1;
    ui::DBMemo* DBMemo1;
    ui::DBGrid* DBGrid2;
    ui::DBMemo* DBMemo2;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TVarPrezziLF* VarPrezziLF;
