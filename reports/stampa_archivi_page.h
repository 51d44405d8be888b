#pragma once
// The "Archivi di base" tab of the print menu: groups, the price list (whole,
// by group or by a selection of items, full or short descriptions), the
// categories of elementary prices, the elementary prices and the price
// analyses. Also the panel-width button the other print tabs share.

#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {
class DBGrid;
class DBMemo;
class Panel;
class RadioGroup;
class SpeedButton;
class TabSheet;
} // namespace ui

class StampaArchiviPage : public QWidget {
    Q_OBJECT
public:
    StampaArchiviPage(QWidget* parent, ui::TabSheet* TabSheet29);
    ~StampaArchiviPage() override;

    void TabSheet29Show();
    void RadioGroup1Click();
    void SpeedButton64Click();
    void RadioGroup3Click();
    void DBGrid26CellClick();
    void BitBtn5Click();
    void SpeedButton65Click();

    // How Panel209 sits: at the left of the tab, or filling it.
    bool panel209Riempie() const { return riempie_; }

    // The page built on TabSheet29; nullptr before.
    static StampaArchiviPage* instance();

    ui::TabSheet* TabSheet29;
    ui::RadioGroup* RadioGroup1;
    ui::SpeedButton* SpeedButton64;
    ui::Panel* Panel209;
    ui::SpeedButton* SpeedButton65;
    QPushButton* BitBtn5;
    ui::RadioGroup* RadioGroup2;
    ui::Panel* Panel221;
    ui::RadioGroup* RadioGroup3;
    ui::Panel* Panel210;
    ui::DBGrid* DBGrid27;
    QLabel* LabelGruppo;
    ui::RadioGroup* RadioGroup16;
    ui::Panel* Panel211;
    ui::DBGrid* DBGrid26;
    QLabel* LabelArticoli;
    ui::Panel* Panel184;
    QLabel* LabelDescrizione;
    ui::DBMemo* MemoDescrizione;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void collocaPanel209();

    bool riempie_ = false;
    QWidget* colonna_ = nullptr;
};
