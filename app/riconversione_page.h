#pragma once
// "Riconversione Versioni Precedenti": brings a price list, a project or the
// system database written by an earlier version to the current layout.

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class TQuotrixF;

namespace ui {
class CaptionPanel;
class DBGrid;
class FlatButton;
class RadioGroup;
}

class RiconversionePage : public QWidget {
    Q_OBJECT
public:
    RiconversionePage(QWidget* parent, TQuotrixF& window);
    ~RiconversionePage() override;

    // ---- handlers
    void RadioGroup10Click();
    void SpeedButton63Click(); // "Converti Listino"
    void SpeedButton68Click(); // "Converti Progetto"
    void BitBtn11Click();      // "Converti archivio sistema"

    // ---- controls
    ui::RadioGroup* RadioGroup10;
    QWidget* Panel230;         // price list
    ui::CaptionPanel* Panel229;
    QLabel* Label215;
    QLabel* Label150;
    ui::DBGrid* DBGrid29;
    ui::FlatButton* SpeedButton63;
    QLabel* Label221;
    QListWidget* ListBox5;     // the template's tables
    QListWidget* ListBox1;     // the old archive's tables
    QWidget* Panel231;         // project
    ui::CaptionPanel* Panel232;
    QLabel* Label216;
    QLabel* Label145;
    ui::DBGrid* DBGrid13;
    ui::FlatButton* SpeedButton68;
    QLabel* Label222;
    QListWidget* ListBox4;
    QListWidget* ListBox6;
    QPushButton* BitBtn11;
    QLabel* Label279;
    QListWidget* ListBox8;     // the system conversion's log

private:
    TQuotrixF& window_;
};
