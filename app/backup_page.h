#pragma once
// "Backup-Restore Archivi": copies the system database, the active price list
// and the active project into a QuotrixArchivi-Backup tree, and brings one
// archive of such a tree back into the program folder.

#include <QWidget>

class QLabel;
class QProgressBar;
class TQuotrixF;

namespace ui {
class CaptionPanel;
class CheckGroup;
class DirectoryEdit;
class FlatButton;
class RadioGroup;
}

class BackupPage : public QWidget {
    Q_OBJECT
public:
    BackupPage(QWidget* parent, TQuotrixF& window);
    ~BackupPage() override;

    // ---- handlers
    void RadioGroup13Click();
    void DirectoryEdit3Change();
    void DirectoryEdit5Change();
    void SpeedButton23Click(); // "Copia"
    void SpeedButton28Click(); // "Ripristina"

    // ---- controls
    ui::RadioGroup* RadioGroup13;
    QWidget* Panel164;          // backup
    ui::CaptionPanel* Panel165;
    ui::FlatButton* SpeedButton23;
    QLabel* Label210;
    QLabel* Label204;           // database paths in use (filled when the tab is entered)
    QLabel* Label212;
    QLabel* Label214;
    ui::CheckGroup* CheckGroup1;
    QLabel* Label202;
    ui::DirectoryEdit* DirectoryEdit3;
    QLabel* Label200;
    QLabel* Label201;
    QProgressBar* Status1;
    QWidget* Panel166;          // restore
    ui::CaptionPanel* Panel167;
    ui::FlatButton* SpeedButton28;
    QLabel* Label208;
    ui::DirectoryEdit* DirectoryEdit5;
    QLabel* Label205;
    QLabel* Label209;
    QProgressBar* Status2;

private:
    TQuotrixF& window_;
    bool ownCaptions_ = false;  // Label204..214 registered by this page
};
