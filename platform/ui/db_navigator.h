#pragma once
// Our data-aware navigator: a row of buttons that
// move through a data source's dataset and insert, delete, edit, post, cancel and
// refresh its rows. Buttons are enabled as the dataset's state allows: first and
// prior not at the beginning, next and last not at the end, post and cancel only
// while editing, the others only when the dataset can be changed.
//
// A press runs beforeAction(button) (which may throw qx::Abort to refuse the
// action: then nothing at all happens), the action, then onClick(button), all in
// one handler guard. Every button that posts (all but cancel and delete) first
// has the boxes and cells being typed hand their text to the row, so that
// beforeAction already reads the row as typed; a text the field refuses ends the
// press there, with its message. Delete asks "Eliminare il record?" after beforeAction unless
// confirmDelete is off; No ends the press there, as an abort does. A post (and a
// move or a refresh, which post first) takes the text of a grid cell being edited
// before it writes. After an insert the grid of the same rows in the window has
// its first editable cell open for typing.

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QToolButton;

namespace db {
class DataSource;
class Dataset;
} // namespace db

namespace ui {

enum NavButton : int { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
constexpr int kNavButtonCount = 10;

// "nbFirst", "nbPrior", ... as the handlers store them.
QString navButtonName(NavButton b);

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const;
    db::Dataset* dataset() const;

    // Every button is visible unless told otherwise.
    void setVisibleButtons(const QList<NavButton>& buttons);
    QList<NavButton> visibleButtons() const;
    bool isButtonVisible(NavButton b) const;
    bool isButtonEnabled(NavButton b) const;
    QToolButton* button(NavButton b) const;

    // As the user pressing the button: nothing when it is hidden or disabled.
    void click(NavButton b);
    // A pending edit of its dataset posted as its post button posts it (beforeAction,
    // the post, onClick): false when the edit is still pending, refused with its message.
    bool postPending();

    // ConfirmDelete: on unless a page deletes without asking.
    void setConfirmDelete(bool on) { confirmDelete_ = on; }
    bool confirmDelete() const { return confirmDelete_; }

    std::function<void(NavButton)> beforeAction; // BeforeAction
    std::function<void(NavButton)> onClick;      // OnClick, after the action
    // The post button's action in place of the dataset's post(), for a page that
    // stores only its own columns of a row other pages edit too (throw qx::Abort to
    // refuse it).
    std::function<void(db::Dataset&)> postAction;

protected:
    void changeEvent(QEvent* e) override;

private:
    class Link;
    bool press(NavButton b); // false when refused or failed
    void act(db::Dataset& ds, NavButton b);
    void updateButtons();
    void readyForTyping();

    std::unique_ptr<Link> link_;
    std::array<QToolButton*, kNavButtonCount> buttons_{};
    std::array<bool, kNavButtonCount> visible_{};
    bool confirmDelete_ = true;
};

} // namespace ui
