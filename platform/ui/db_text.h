#pragma once
// Our data-aware caption: the display text of a field
// of the current row.

#include "platform/ui/field_data_link.h"

#include <QLabel>

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {

class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBText() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

private:
    void showField();

    FieldDataLink link_;
};

} // namespace ui
