#pragma once
// Folder picker: an edit box holding a
// folder and a button that opens the folder dialog (through the dialogs service)
// inside rootDir. onButtonClick runs before the dialog opens, so it may still
// set rootDir; a cancelled dialog leaves the text as it was. onChange runs
// whenever the text changes: typed, chosen, or set by code to another text.

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace ui {

class DirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit DirectoryEdit(const QString& name = QString(), QWidget* parent = nullptr);
    ~DirectoryEdit() override;

    QString directory() const;
    void setDirectory(const QString& dir);
    QString text() const { return directory(); }
    void setText(const QString& t) { setDirectory(t); }
    void clear() { setDirectory(QString()); }

    const QString& rootDir() const { return rootDir_; }
    void setRootDir(const QString& dir) { rootDir_ = dir; }
    const QString& dialogTitle() const { return dialogTitle_; }
    void setDialogTitle(const QString& t) { dialogTitle_ = t; }

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* button() const { return button_; }
    // As the user pressing the folder button.
    void clickButton();

    std::function<void()> onChange;      // OnChange
    std::function<void()> onButtonClick; // OnButtonClick, before the dialog

private:
    void chooseFolder();

    QLineEdit* edit_;
    QToolButton* button_;
    QString rootDir_;
    QString dialogTitle_ = QStringLiteral("Scegli");
};

} // namespace ui
