/*
 * Keeps the chosen index in index_ and mirrors it onto radio buttons rebuilt from items_ whenever
 * the items or the column count change. Each button joins an exclusive QButtonGroup with its item
 * index as id, so a user's click comes back through idClicked to userPicked, while code goes
 * through setItemIndex. Both paths change index_ only when it differs, and then run onClick.
 */
#include "platform/ui/radio_group.h"

#include "platform/db/errors.h"
#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace ui {

RadioGroup::RadioGroup(const QString& name, QWidget* parent)
    : QGroupBox(parent), grid_(new QGridLayout(this)), group_(new QButtonGroup(this))
{
    setObjectName(name);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { userPicked(id); });
}

RadioGroup::~RadioGroup() = default;

void RadioGroup::setItems(const QStringList& items)
{
    items_ = items;
    // Only an index past the new list's end drops to -1: index 3 with two new items becomes -1,
    // while index 1 stays 1.
    if (index_ >= count())
        index_ = -1;
    rebuild();
}

void RadioGroup::setColumns(int n)
{
    columns_ = std::max(1, n);
    rebuild();
}

void RadioGroup::rebuild()
{
    // The old buttons go first, so the grid holds only buttons for the current items.
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    // Filled row by row, as our forms lay out their columns.
    for (int i = 0; i < count(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        group_->addButton(b, i);
        // With 3 columns, item 4 lands at row 4/3 = 1, column 4%3 = 1.
        grid_->addWidget(b, i / columns_, i % columns_);
        buttons_.push_back(b);
    }
    // Fresh buttons start unchecked, so the button at index_ is checked again here.
    showIndex();
}

void RadioGroup::showIndex()
{
    // An exclusive group cannot be left with nothing chosen; open it for that.
    group_->setExclusive(false);
    for (int i = 0; i < int(buttons_.size()); ++i)
        buttons_[size_t(i)]->setChecked(i == index_);
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::button(int i) const
{
    return i >= 0 && i < int(buttons_.size()) ? buttons_[size_t(i)] : nullptr;
}

void RadioGroup::setItemIndex(int i)
{
    // -1 passes; with 3 items, 0 to 2 pass and 3 throws.
    if (i < -1 || i >= count())
        throw qx::Error(QStringLiteral("%1: indice %2 fuori intervallo").arg(objectName()).arg(i));
    if (i == index_)
        return;
    index_ = i;
    showIndex();
    // onClick runs only after the buttons already show the new index.
    runControlEvent(onClick);
}

void RadioGroup::userPicked(int i)
{
    if (i == index_)
        return;
    index_ = i;
    // The user's click has already checked the button, so showIndex is not needed here.
    if (onClick)
        runHandler(onClick);
}

void RadioGroup::clickItem(int i)
{
    // A disabled button or group does nothing; otherwise click() goes through idClicked, so
    // onClick runs as for a real click.
    if (QRadioButton* b = button(i); b && b->isEnabled() && isEnabled())
        b->click();
}

} // namespace ui
