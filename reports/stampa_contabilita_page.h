#pragma once
// The "Contabilità" tab of the print menu: for the progress statement chosen in
// the list of payments, the statement, its payment certificate or the final
// account, previewed or printed.

#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {
class DBGrid;
class Panel;
class RadioGroup;
class SpeedButton;
class TabSheet;
} // namespace ui

class StampaContabilitaPage : public QWidget {
    Q_OBJECT
public:
    StampaContabilitaPage(QWidget* parent, ui::TabSheet* TabSheet31);
    ~StampaContabilitaPage() override;

    void TabSheet31Show();
    void RadioGroup11Click();
    void SpeedButton74Click();
    void SpeedButton75Click();
    void BitBtn21Click();

    bool panel249Riempie() const { return riempie_; }

    ui::TabSheet* TabSheet31;
    ui::RadioGroup* RadioGroup11;
    ui::SpeedButton* SpeedButton74;
    ui::Panel* Panel249;
    QLabel* LabelSal;
    ui::DBGrid* DBGrid30;
    ui::SpeedButton* SpeedButton75;
    QPushButton* BitBtn21;
    ui::RadioGroup* RadioGroup12;

private:
    bool riempie_ = false;
};
