#pragma once
// "Variazione Prezzi ": the project's prices changed by hand, by a whole-number
// percentage or from an updated price list, then carried into the class rows and
// every total. The status line (Label17, ProgressBar1) belongs to the tab and is
// handed in.

#include <QWidget>

#include <functional>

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
class RadioGroup;
} // namespace ui

class VariazionePrezziPage : public QWidget {
    Q_OBJECT
public:
    VariazionePrezziPage(QWidget* parent, QLabel* Label17, QProgressBar* ProgressBar1);

    // ---- handlers
    void TabSheet16Show();
    void RadioGroup8Click();
    void BitBtn1Click(); // "Conferma e Procedi"

    // "Ricalcola Tutto" of the cost-summary page, run after every variation.
    std::function<void()> Speed2Click;

    // ---- controls
    QLabel* LabelRegola;
    ui::RadioGroup* RadioGroup8;
    QPushButton* BitBtn1;
    ui::DBGrid* DBGrid14;
    ui::DBNavigator* DBNavigatorVarPrezzi;
    ui::DBMemo* DBMemo7;
    ui::DBEdit* DBEditUnitaMis;
    ui::DBEdit* DBEdit105;
    ui::Panel* Panel104;
    QLineEdit* Edit2;
    ui::Panel* Panel430;
    ui::DBGrid* DBGridListini;
    QLabel* Label17;
    QProgressBar* ProgressBar1;

private:
    void daListino();
    void avanza(int posizione);
};
