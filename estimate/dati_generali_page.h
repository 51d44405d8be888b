#pragma once
// "Dati Generali": the general data of the active project (its single row of
// progetto), edited between "Modifica" and "Conferma" or "Annulla"; confirming
// asks for the choice whether the project is divided into classes.

#include <QWidget>

namespace ui {
class DBComboBox;
class DBEdit;
class DBMemo;
class Panel;
class SpeedButton;
} // namespace ui

class DatiGeneraliPage : public QWidget {
    Q_OBJECT
public:
    explicit DatiGeneraliPage(QWidget* parent);

    // ---- handlers
    void TabSheet22Show();
    void SpeedButton8Click(); // "Modifica"
    void SpeedButton7Click(); // "Conferma"
    void SpeedButton6Click(); // "Annulla"

    // ---- controls
    ui::Panel* PanelComandiDatiGenerali;
    ui::SpeedButton* SpeedButton8;
    ui::SpeedButton* SpeedButton7;
    ui::SpeedButton* SpeedButton6;
    ui::Panel* PanelDatiGenerali;
    ui::DBEdit* DBEdit5;
    ui::DBMemo* DBMemo19;
    ui::DBMemo* DBMemo2;
    ui::DBEdit* DBEdit31;
    ui::DBEdit* DBEdit32;
    ui::DBEdit* DBEdit33;
    ui::DBEdit* DBEdit34;
    ui::DBEdit* DBEdit35;
    ui::DBComboBox* DBComboBox4;

private:
    void pulsanti(bool modifica);
};
