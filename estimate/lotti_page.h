#pragma once
// "Divisione in Lotti": the project's classes beside its lots and the lots'
// components (which class, with which share), and the project built from a lot.

#include <QWidget>

namespace db {
class Field;
}

namespace ui {
class DBGrid;
class DBNavigator;
class DBText;
class SpeedButton;
enum NavButton : int;
} // namespace ui

class LottiPage : public QWidget {
    Q_OBJECT
public:
    explicit LottiPage(QWidget* parent);
    ~LottiPage() override;

    // ---- handlers
    void DBNavigator8BeforeAction(ui::NavButton button);
    void DBNavigator8Click(ui::NavButton button);
    void DBGrid11ColExit(int colonna); // the column being left
    void DBNavigator25BeforeAction(ui::NavButton button);
    void DBNavigator25Click(ui::NavButton button);
    void RipClassipercentualeChange(db::Field& field);
    void SpeedButton46Click(); // "Crea Progetti da Lotto"

    // ---- controls
    ui::DBGrid* DBGrid12;
    ui::DBNavigator* DBNavigator19;
    ui::DBText* DBText13;
    ui::DBGrid* DBGrid11;
    ui::DBNavigator* DBNavigator8;
    ui::SpeedButton* SpeedButton46;
    ui::DBGrid* DBGrid35;
    ui::DBNavigator* DBNavigator25;

private:
    void colonneLotti(bool bloccate);
    bool inQuota_ = false;
};
