#pragma once
// The "Appalto" tab of the print menu: the contract data and the works schedule,
// previewed or printed.

#include <QWidget>

class QPushButton;

namespace ui {
class Panel;
class RadioGroup;
class SpeedButton;
class TabSheet;
} // namespace ui

class StampaAppaltoPage : public QWidget {
    Q_OBJECT
public:
    StampaAppaltoPage(QWidget* parent, ui::TabSheet* TabSheet32);
    ~StampaAppaltoPage() override;

    void TabSheet32Show();
    void RadioGroup7Click();
    void SpeedButton70Click();
    void SpeedButton71Click();
    void BitBtn16Click();

    bool panel239Riempie() const { return riempie_; }

    static StampaAppaltoPage* instance();

    ui::TabSheet* TabSheet32;
    ui::RadioGroup* RadioGroup7;
    ui::SpeedButton* SpeedButton70;
    ui::Panel* Panel239;
    ui::SpeedButton* SpeedButton71;
    QPushButton* BitBtn16;
    ui::Panel* Panel241;
    ui::RadioGroup* RadioGroup9;

private:
    bool riempie_ = false;
    bool dopoStampa_ = false; // a print has just run: its activation shows the tab again
};

// True when the contract row exists; otherwise says so and the print stops.
bool CiSonoDatiAppalto();
