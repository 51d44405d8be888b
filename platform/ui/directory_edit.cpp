/*
 * Implements the folder picker as a line edit and a tool button side by side; typing in the box,
 * or choosing in the folder dialog opened by the button, changes the text, and each change runs
 * onChange.
 */
#include "platform/ui/directory_edit.h"

#include "platform/ui/control_support.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace ui {

DirectoryEdit::DirectoryEdit(const QString& name, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this))
{
    setObjectName(name);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(edit_, 1);
    lay->addWidget(button_);
    button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    // textEdited fires only for user typing, not for setText, so typed changes reach onChange here
    // while setDirectory raises it itself.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (onChange)
            runHandler(onChange);
    });
    connect(button_, &QToolButton::clicked, this, [this] { clickButton(); });
}

DirectoryEdit::~DirectoryEdit() = default;

QString DirectoryEdit::directory() const
{
    return edit_->text();
}

void DirectoryEdit::setDirectory(const QString& dir)
{
    // Setting the text it already holds returns early, so onChange runs only on a real change.
    if (dir == edit_->text())
        return;
    edit_->setText(dir);
    runControlEvent(onChange);
}

void DirectoryEdit::chooseFolder()
{
    // onButtonClick runs before rootDir_ is read for the dialog, so it can still change the root.
    if (onButtonClick)
        onButtonClick();
    const QString chosen = ui::chooseFolder(dialogTitle_, rootDir_, directory());
    // An empty answer is a cancel and keeps the text; a choice is stored with native separators.
    if (!chosen.isEmpty())
        setDirectory(QDir::toNativeSeparators(chosen));
}

void DirectoryEdit::clickButton()
{
    // A disabled control ignores clicks made by code too.
    if (!isEnabled())
        return;
    // Going through runHandler turns an exception from the dialog or onChange into an error box.
    runHandler([this] { chooseFolder(); });
}

} // namespace ui
