#pragma once
// The price-list browser: looks through the active price list while a project is
// being built, searches it and copies the current item into the project.
// Created once at start-up, shown modally through ui::execModal.

#include "pricelists/ricerca_listino.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class HtmlPanel;
class Panel;
class RadioGroup;
class SpeedButton;
}

class TScorriListF : public QDialog {
    Q_OBJECT
public:
    explicit TScorriListF(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void SpeedButton2Click();
    void SpeedButton38Click();
    void SpeedButton1Click();
    // Searches.
    void SpeedButton22Click();
    void SpeedButton35Click();
    void SpeedButton37Click();
    void SpeedButton40Click();
    void SpeedButton3Click();
    void RadioGroup17Click();
    void SpeedButton21Click() {}
    void Edit1Change() {}
    void DBMemo2Change() {}

    ui::Panel* Panel1;  // the main area
    ui::Panel* Panel2;  // command bar
    ui::SpeedButton* SpeedButton2;  // "Esci"
    ui::DBNavigator* DBNavigator2;  // items
    ui::SpeedButton* SpeedButton1;  // "Copia nel Progetto"
    ui::SpeedButton* SpeedButton38; // help
    ui::DBNavigator* DBNavigator1;  // groups
    // Searches.
    QLabel* Label1;
    QLineEdit* Edit2;
    ui::SpeedButton* SpeedButton22;
    QLabel* Label4;
    QLineEdit* Edit4;
    ui::SpeedButton* SpeedButton35;
    QLabel* Label5;
    QLineEdit* Edit5;
    QLabel* Label7;
    QLineEdit* Edit7;
    ui::SpeedButton* SpeedButton37;
    QLabel* Label6;
    QLineEdit* Edit6;
    ui::RadioGroup* RadioGroup17;
    ui::SpeedButton* SpeedButton40;
    ui::SpeedButton* SpeedButton3; // "Continua ricerca"
    // Grids.
    ui::DBGrid* DBGrid1; // items
    ui::DBGrid* DBGrid2; // groups
    // Item detail.
    ui::Panel* Panel4;
    ui::DBMemo* DBMemo1;   // ANNOTAZION
    QLabel* Label8;
    ui::DBEdit* DBEdit1;   // CODICE
    QLabel* Label9;
    ui::DBMemo* DBMemo2;   // DESABB1
    QLabel* Label10;
    ui::DBEdit* DBEdit3;   // UNITA_MIS
    QLabel* Label11;
    ui::DBEdit* DBEdit4;   // SISTEMAMIS
    QLabel* Label12;
    ui::DBComboBox* DBComboBox1; // SI_ANALISI
    QLabel* Label13;
    ui::DBEdit* DBEdit9;   // COSTO
    QLabel* Label14;
    ui::DBEdit* DBEdit10;  // PREZZO_APP
    // Help.
    ui::Panel* Panel42;
    ui::HtmlPanel* IpHtmlPanel10;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void impostaLarghezza(int larghezza);

    RicercaListino ricerca_;
};

extern TScorriListF* ScorriListF;
