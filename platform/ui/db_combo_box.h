#pragma once
// Our data-aware combo box over a text field: an
// editable box with a list of proposals, or a drop-down list that takes only its
// items ("S", "N"). Picking or typing starts editing the row; the text goes to
// the field on post and when the box loses the focus. A value that is none of
// the items shows no selection in a drop-down list; items match regardless of case.

#include "platform/ui/field_data_link.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLineEdit;

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {

class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Style { DropDown, DropDownList };

    explicit DBComboBox(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBComboBox() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

    void setItems(const QStringList& items);
    QStringList items() const;
    void setComboStyle(Style s);
    Style comboStyle() const { return style_; }

    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    bool acceptsInput() const;

    // The text shown (the chosen item of a drop-down list, "" when none).
    QString text() const;
    bool modified() const { return link_.modified(); }
    void updateRecord();
    void reset();
    // As the user choosing item i from the list.
    void pick(int i);

    // Runs when the user picks an item or types (OnChange); not when a row is shown.
    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void showPopup() override;

private:
    void showField();
    void handOver();
    bool beginEditing();
    void updateReadOnly();
    void picked(int index);
    void typed();
    void attachLineEdit();
    bool effectiveReadOnly() const;

    FieldDataLink link_;
    Style style_ = Style::DropDown;
    bool readOnly_ = false;
    bool loading_ = false;
    QString shown_; // the text last shown or chosen
    QPointer<QLineEdit> attached_;
};

} // namespace ui
