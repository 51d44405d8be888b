#pragma once
// The chooser of the class a measurement moves to: the classes of the active
// project through the copy module's own connection, so the project module's
// current class stays where it is. The class chosen is the grid's current row
// when the window closes, whichever way it is closed.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class QLabel;

namespace ui {
class DBGrid;
class SpeedButton;
} // namespace ui

class TCambiaCF : public QDialog {
    Q_OBJECT
public:
    explicit TCambiaCF(QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate() {}
    void FormClose() {}
    void SpeedButton2Click(); // "Conferma"
    void SpeedButton3Click(); // "Esci"

    ui::SpeedButton* SpeedButton2;
    QLabel* Label1;
    ui::SpeedButton* SpeedButton3;
    ui::DBGrid* DBGrid1;
};

extern TCambiaCF* CambiaCF;
