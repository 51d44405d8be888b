#pragma once
// The content of a tab of the main window: a title bar with the page's caption
// and, at its left, the "Istruzioni" button; the page body; and the help side
// panel that the button opens and closes beside the body.

#include <QString>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace ui {

class CaptionPanel;
class FlatButton;
class HtmlPanel;
class TabSheet;

class TabPage : public QWidget {
    Q_OBJECT
public:
    // Fills the tab sheet; titleBarName and title are the page's own title bar ("Panel80",
    // "          Menu File - Backup e Restore Archivi").
    TabPage(ui::TabSheet* sheet, const QString& titleBarName, const QString& title);

    ui::CaptionPanel* titleBar() const { return titleBar_; }
    QWidget* body() const { return body_; }
    // The column the page's content goes in, laid on the body without margins on first use.
    QBoxLayout* bodyColumn();

    // The help side panel: its button, panel and HTML view names, the help page of the
    // Help folder, the panel's design width and its side.
    struct Help {
        QString button;   // "SpeedButton30"
        QString panel;    // "Panel46"
        QString view;     // "IpHtmlPanel4"
        QString page;     // "ScListino.html"
        int width = 600;
        bool left = false;
    };
    void setHelp(const Help& help);
    bool hasHelp() const { return helpButton_ != nullptr; }
    ui::FlatButton* helpButton() const { return helpButton_; }
    QWidget* helpPanel() const { return helpPanel_; }
    ui::HtmlPanel* helpView() const { return helpView_; }

    // The click of the help button: hides a visible panel; otherwise loads the page
    // again from its file and shows the panel.
    void helpClick();

    static TabPage* of(ui::TabSheet* sheet);

private:
    ui::CaptionPanel* titleBar_ = nullptr;
    QHBoxLayout* titleLayout_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QWidget* body_ = nullptr;
    ui::FlatButton* helpButton_ = nullptr;
    QWidget* helpPanel_ = nullptr;
    ui::HtmlPanel* helpView_ = nullptr;
    QString helpPage_;
};

} // namespace ui
