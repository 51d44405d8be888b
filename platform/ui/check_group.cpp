/*
 * A group box of check boxes placed in a grid. setItems and setColumns both call rebuild, which
 * deletes the boxes and creates one per item, filling each row across columns_ columns. A user
 * click on a box runs onItemClick through runHandler with the item's index.
 */
#include "platform/ui/check_group.h"

#include "platform/db/errors.h"
#include "platform/ui/handler.h"

#include <QCheckBox>
#include <QGridLayout>

namespace ui {

CheckGroup::CheckGroup(const QString& name, QWidget* parent) : QGroupBox(parent), grid_(new QGridLayout(this))
{
    setObjectName(name);
}

CheckGroup::~CheckGroup() = default;

void CheckGroup::setItems(const QStringList& items)
{
    items_ = items;
    // Unticking first makes the states rebuild carries over all false, so new items start
    // unticked.
    for (QCheckBox* b : buttons_)
        b->setChecked(false);
    rebuild();
}

void CheckGroup::setColumns(int n)
{
    // Fewer than one column is taken as one.
    columns_ = std::max(1, n);
    rebuild();
}

void CheckGroup::rebuild()
{
    // Ticks carry over by index, so changing the column count keeps them.
    std::vector<bool> was;
    for (QCheckBox* b : buttons_) {
        was.push_back(b->isChecked());
        delete b;
    }
    buttons_.clear();
    for (int i = 0; i < count(); ++i) {
        auto* b = new QCheckBox(items_[i], this);
        // Boxes are named after the group and their index, as "Group_0", "Group_1".
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        if (i < int(was.size()))
            b->setChecked(was[size_t(i)]);
        // clicked comes from a user click or click(), never from setChecked, so changes made by
        // code run no handler.
        connect(b, &QCheckBox::clicked, this, [this, i] {
            if (onItemClick)
                runHandler([this, i] { onItemClick(i); });
        });
        // With 3 columns, item 4 goes to row 1, column 1.
        grid_->addWidget(b, i / columns_, i % columns_);
        buttons_.push_back(b);
    }
}

QCheckBox* CheckGroup::checkedButton(int i) const
{
    // An index out of range throws, naming the group and index; button returns null instead.
    if (i < 0 || i >= int(buttons_.size()))
        throw qx::Error(QStringLiteral("%1: indice %2 fuori intervallo").arg(objectName()).arg(i));
    return buttons_[size_t(i)];
}

bool CheckGroup::checked(int i) const
{
    return checkedButton(i)->isChecked();
}

void CheckGroup::setChecked(int i, bool on)
{
    checkedButton(i)->setChecked(on);
}

QCheckBox* CheckGroup::button(int i) const
{
    return i >= 0 && i < int(buttons_.size()) ? buttons_[size_t(i)] : nullptr;
}

void CheckGroup::clickItem(int i)
{
    // Does nothing while the box or the group is disabled, as a real click would.
    if (QCheckBox* b = button(i); b && b->isEnabled() && isEnabled())
        b->click();
}

} // namespace ui
