#pragma once
// The "Progetto" tab of the print menu: the measurement book, the project's
// price list by groups or by classes, with or without prices, and the bill of
// quantities in its eight variants, previewed, printed or exported as a
// spreadsheet.

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace ui {
class Panel;
class RadioGroup;
class SpeedButton;
class TabSheet;
} // namespace ui

class StampaProgettoPage : public QWidget {
    Q_OBJECT
public:
    StampaProgettoPage(QWidget* parent, ui::TabSheet* TabSheet30);
    ~StampaProgettoPage() override;

    void TabSheet30Show();
    void RadioGroup4Click();
    void SpeedButton66Click();
    void SpeedButton67Click();
    void BitBtn6Click();

    // How Panel219 sits: at the left of its panel, or filling it.
    bool panel219Riempie() const { return riempie_; }

    static StampaProgettoPage* instance();

    ui::TabSheet* TabSheet30;
    ui::RadioGroup* RadioGroup4;
    ui::SpeedButton* SpeedButton66;
    ui::Panel* Panel216;
    ui::Panel* Panel217;
    ui::RadioGroup* RadioGroup6;
    ui::Panel* Panel262;
    ui::RadioGroup* RadioGroup15;
    ui::Panel* Panel219;
    ui::RadioGroup* RadioGroup5;
    ui::SpeedButton* SpeedButton67;
    QPushButton* BitBtn6;

private:
    void collocaPanel219();

    bool riempie_ = false;
    QVBoxLayout* opzioni_ = nullptr;
};
