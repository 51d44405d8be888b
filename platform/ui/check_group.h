#pragma once
// A titled group of check boxes. onItemClick
// runs when the user ticks or unticks an item; setChecked by code runs nothing.

#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QGridLayout;

namespace ui {

class CheckGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit CheckGroup(const QString& name = QString(), QWidget* parent = nullptr);
    ~CheckGroup() override;

    void setCaption(const QString& caption) { setTitle(caption); }
    QString caption() const { return title(); }

    // New items start unticked.
    void setItems(const QStringList& items);
    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }

    // An index out of range is an error.
    bool checked(int i) const;
    void setChecked(int i, bool on);

    void setColumns(int n);
    int columns() const { return columns_; }

    QCheckBox* button(int i) const;
    // As the user clicking item i.
    void clickItem(int i);

    std::function<void(int)> onItemClick; // OnItemClick(index)

private:
    void rebuild();
    QCheckBox* checkedButton(int i) const;

    QStringList items_;
    int columns_ = 1;
    QGridLayout* grid_;
    std::vector<QCheckBox*> buttons_;
};

} // namespace ui
