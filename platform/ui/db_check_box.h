#pragma once
// Our data-aware check box: ticked when a boolean
// field is true, or when a text field holds valueChecked. A click starts editing
// the row; the state goes to the field on post and when the box loses the focus.

#include "platform/ui/field_data_link.h"

#include <QCheckBox>

#include <functional>

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {

class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBCheckBox() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

    // The texts a text field holds when ticked and unticked.
    QString valueChecked = QStringLiteral("True");
    QString valueUnchecked = QStringLiteral("False");

    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

    bool modified() const { return link_.modified(); }
    void updateRecord();

    // Runs when the user ticks or unticks the box (OnChange).
    std::function<void()> onChange;

protected:
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showField();
    void handOver();

    FieldDataLink link_;
    bool readOnly_ = false;
};

} // namespace ui
