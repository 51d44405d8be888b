#pragma once
// "Gruppi" (TabSheet11): the groups of the active price list, browsed and edited
// in a grid and the boxes under it, with the section codes tool.

#include "platform/ui/db_navigator.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
class SpeedButton;
}

class GruppiPage : public QWidget {
    Q_OBJECT
public:
    explicit GruppiPage(QWidget* parent);

    void DBNavigator7BeforeAction(ui::NavButton button);
    void DBNavigator7Click(ui::NavButton button);
    void DBGrid4CellClick() {}
    void DBGrid4MouseWheel() {}
    void TabSheet11Show() {}
    void SpeedButton9Click();
    void BitBtn12Click();

    ui::DBNavigator* DBNavigator7;
    ui::SpeedButton* SpeedButton9;  // "Assegna ID gruppo"
    QPushButton* BitBtn12;          // "Inverti Sezione e Codice", never shown
    ui::DBGrid* DBGrid4;
    QLabel* Label18;
    ui::DBEdit* DBEdit18;  // gruppo
    QLabel* Label19;
    ui::DBEdit* DBEdit19;  // codgruppo
    QLabel* Label43;
    ui::DBEdit* DBEdit43;  // titolo
    QLabel* Label5;
    ui::DBComboBox* DBComboBox5; // tipo
    QLabel* Label6;
    ui::DBMemo* DBMemo5;   // descrizion
};
