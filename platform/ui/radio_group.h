#pragma once
// A titled group of radio buttons. itemIndex
// is the chosen item, -1 for none. onClick runs whenever
// the chosen item changes, picked by the user or set by code; picking the item
// already chosen runs nothing.

#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace ui {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& name = QString(), QWidget* parent = nullptr);
    ~RadioGroup() override;

    void setCaption(const QString& caption) { setTitle(caption); }
    QString caption() const { return title(); }

    // New items keep the chosen index when it is still one of them.
    void setItems(const QStringList& items);
    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }

    int itemIndex() const { return index_; }
    // -1 chooses nothing; any other index out of range is an error.
    void setItemIndex(int i);

    void setColumns(int n);
    int columns() const { return columns_; }

    QRadioButton* button(int i) const;
    // As the user clicking item i.
    void clickItem(int i);

    std::function<void()> onClick; // OnClick

private:
    void rebuild();
    void showIndex();
    void userPicked(int i);

    QStringList items_;
    int index_ = -1;
    int columns_ = 1;
    QGridLayout* grid_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

} // namespace ui
