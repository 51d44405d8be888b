#pragma once
// "Atti Aggiuntivi": the additional acts, each a phase of the schedule of its own
// with one item row without an item code, and the contract's count and total of them.

#include <QWidget>

class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
enum NavButton : int;
} // namespace ui

class AttiPage : public QWidget {
    Q_OBJECT
public:
    explicit AttiPage(QWidget* parent);

    // ---- handlers
    void TabSheet28Enter();
    void DBNavigator17BeforeAction(ui::NavButton button);
    void DBNavigator17Click(ui::NavButton button);
    void BitBtn19Click(); // "Togli filtro"
    void BitBtn20Click(); // "Metti filtro"

    // ---- controls
    ui::DBNavigator* DBNavigator17;
    ui::DBMemo* DBMemoAtto;
    ui::DBEdit* DBEditAttoagnum;
    ui::DBEdit* DBEditNumcrono;
    ui::DBEdit* DBEditDataatto;
    ui::DBEdit* DBEditDatainizio;
    ui::DBEdit* DBEditImportoaa;
    ui::DBEdit* DBEditImpoese;
    ui::DBEdit* DBEditDataultim;
    ui::DBEdit* DBEditNETTO_PER1;
    ui::DBEdit* DBEditNUMPERI;
    ui::DBGrid* DBGrid25;
    QPushButton* BitBtn19;
    QPushButton* BitBtn20;

private:
    void postaAtto();
    void aggiornaRigaAtto();
    void aggiornaContratto();
};
