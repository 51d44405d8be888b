#pragma once
// "Converti vecchi archivi DBF" (a tab stored without its tab): turns a price
// list or a project kept in dBase files into a database of the current layout.

#include "app/dbf_conversion.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class TQuotrixF;

namespace ui {
class DirectoryEdit;
class FlatButton;
class RadioGroup;
}

class DbfConversionPage : public QWidget {
    Q_OBJECT
public:
    DbfConversionPage(QWidget* parent, TQuotrixF& window);
    ~DbfConversionPage() override;

    // ---- handlers
    void DirectoryEdit1ButtonClick();
    void DirectoryEdit1Change();
    void SpeedButton54Click(); // "Converti"
    void ConvertiTabelleDBF();

    // ---- controls
    ui::RadioGroup* RadioG1;
    QCheckBox* CheckBox1;
    QLabel* Label156;
    ui::DirectoryEdit* DirectoryEdit1;
    QLabel* Label223;
    ui::FlatButton* SpeedButton54;
    QLabel* Label224;
    QProgressBar* ProgressBar2;
    QLabel* Label225;
    QProgressBar* ProgressBar7;
    QLabel* Label226;
    QLabel* Label229;
    QLabel* Label230;
    QLabel* Label227;
    QLabel* Label228;
    QLabel* Label151;
    QListWidget* ListBox2;
    QLabel* Label152;
    QListWidget* ListBox3;
    QLabel* Label153;
    QListWidget* ListBox7;

private:
    ControlliDBF controlli() const;
    TQuotrixF& window_;
};
