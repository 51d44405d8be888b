#pragma once
// "Classificazione Articoli": the classes of the bill of quantities. Deleting a
// class with rows, or one that lots take, deletes its item rows, measurements
// and lot components with it, after asking; changing a class code carries the
// new code into its rows, measurements and lot components. Each cascade and the
// class row's own change are stored together or not at all.

#include <QWidget>

class QProgressBar;

namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class Panel;
enum NavButton : int;
} // namespace ui

class ClassiPage : public QWidget {
    Q_OBJECT
public:
    explicit ClassiPage(QWidget* parent);

    // ---- handlers
    void DBNavigator4BeforeAction(ui::NavButton button);
    void DBNavigator4Click(ui::NavButton button);

    // ---- controls
    ui::DBNavigator* DBNavigator4;
    ui::DBGrid* DBGrid7;
    ui::Panel* PanelClasse;
    ui::DBEdit* DBEdit36;
    ui::DBEdit* DBEdit37;
    ui::DBEdit* DBEdit38;
    ui::Panel* Panel429;
    QProgressBar* ProgressBarClassi;

private:
    void cancellaClasse();
    void postaClasse();
};
