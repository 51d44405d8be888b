#pragma once
// The link a data-aware control keeps to one field of a data source's dataset:
// it finds the field, tells the control when to show it again, and asks the
// control for its pending text when the dataset posts.

#include "platform/db/data_source.h"

#include <QString>

#include <functional>

namespace db {
class Field;
}

namespace ui {

class FieldDataLink : public db::DataLink {
public:
    FieldDataLink() = default;
    ~FieldDataLink() override;

    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }

    // The field when the dataset is open and has it, else nullptr.
    db::Field* field() const;
    // The field may be changed through the control.
    bool canModify() const;
    bool editing() const;
    // Puts the dataset in edit through the data source (its AutoEdit); true when
    // the dataset is in edit or insert afterwards.
    bool edit();

    // The control's text differs from the field (the user typed).
    bool modified() const { return modified_; }
    void setModified() { modified_ = true; }
    // Drops the typed text and shows the field again.
    void reset();
    // Hands the typed text to the field now, when there is any.
    void updateRecord();

    // Show the field's value again (new row, field changed, opened, closed).
    std::function<void()> onDataChange;
    // The dataset went in or out of edit.
    std::function<void()> onEditingChange;
    // Hand the control's text to the field.
    std::function<void()> onUpdateData;

    void activeChanged() override;
    void dataSetChanged() override;
    void recordChanged(db::Field* f) override;
    void stateChanged() override;
    void updateData() override;

private:
    void dataChange();

    QString fieldName_;
    bool modified_ = false;
    bool wasEditing_ = false;
};

} // namespace ui
