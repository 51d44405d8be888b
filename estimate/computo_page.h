#pragma once
// "Elenco Prezzi e Computo Metrico": the project's own price list with its
// quantities and amounts, the current item's measurements in every class and
// its full description. From here the price-list browser copies items in and
// the measurements window measures the current item.

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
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

class ComputoPage : public QWidget {
    Q_OBJECT
public:
    explicit ComputoPage(QWidget* parent);

    // ---- handlers
    void Edit3Change();
    void SpeedButton22Click();
    void DBNavigator5BeforeAction(ui::NavButton button);
    void Speed1Click();        // "Listino"
    void SpeedButton11Click(); // "Misure"
    void SpeedButton78Click(); // "Riordino Archivi"

    // ---- controls
    ui::Panel* Panel30;
    ui::SpeedButton* Speed1;
    ui::SpeedButton* SpeedButton11;
    ui::DBNavigator* DBNavigator5;
    ui::SpeedButton* SpeedButton22;
    QLineEdit* Edit3;
    ui::SpeedButton* SpeedButton78; // the archive reorganisation's button
    QPushButton* BitBtn9;
    ui::Panel* Panel31;
    ui::Panel* Panel428;
    QProgressBar* ProgressBar4;
    ui::DBGrid* DBGrid10;
    ui::DBGrid* DBGrid8;
    ui::DBMemo* DBMemo4;
    ui::Panel* Panel32;
    ui::Panel* Panel33;
    ui::DBEdit* DBEdit39;
    ui::DBEdit* DBEdit40;
    ui::DBEdit* DBEdit41;
    ui::DBMemo* DBMemo3;
};
