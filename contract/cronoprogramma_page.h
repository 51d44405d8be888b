#pragma once
// "Cronoprogramma": the phases of the works schedule, the classes and their items,
// the assignment of the selected items of a class to a phase, the emptying of a
// phase and the recomputation of the phases' amounts. Four maintenance commands
// stay hidden.

#include <QWidget>

class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class Panel;
class SpeedButton;
enum NavButton : int;
} // namespace ui

class CronoprogrammaPage : public QWidget {
    Q_OBJECT
public:
    explicit CronoprogrammaPage(QWidget* parent);

    // ---- handlers
    void TabSheet26Enter();
    void DBNavigator11BeforeAction(ui::NavButton button);
    void DBNavigator11Click(ui::NavButton button);
    void BitBtn17Click(); // "Salva articoli scelti nel CPRG selezionato"
    void BitBtn3Click();  // "Inizializza Num CronoPRG"
    void BitBtn26Click(); // "Ricalcola"
    // hidden maintenance commands
    void SpeedButton55Click(); // "Ricostruisci il Cronoprogramma dagli archivi"
    void BitBtn15Click();      // "Ricostruisci SAL"
    void Button5Click();       // "Ricostruisci cronoPRG da DBF"

    // ---- controls
    ui::Panel* PanelGruppi;
    ui::DBGrid* DBGrid24;
    ui::DBNavigator* DBNavigatorGruppi;
    ui::Panel* PanelArticoli;
    ui::DBGrid* DBGrid15;
    ui::DBMemo* DBMemoArticolo;
    ui::Panel* PanelCronoprogramma;
    ui::DBGrid* DBGrid16;
    ui::DBMemo* DBMemoFase;
    ui::DBEdit* DBEditNumCrono;
    ui::DBEdit* DBEdit51;
    ui::DBEdit* DBEdit171;
    ui::DBNavigator* DBNavigator11;
    QPushButton* BitBtn3;
    QPushButton* BitBtn17;
    QPushButton* BitBtn26;
    ui::SpeedButton* SpeedButton55;
    QPushButton* BitBtn15;
    QPushButton* Button5;
    QPushButton* BitBtn2;

private:
    void dateModificabili(bool on);
    void postaFase();
};
