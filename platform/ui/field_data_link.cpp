/*
 * Ties a control to one field: dataset notices arrive through the DataLink overrides and reach the
 * control's callbacks through dataChange or stateChanged. modified_ marks text typed but not yet
 * handed to the field, and wasEditing_ lets stateChanged report only real moves into or out of
 * edit.
 */
#include "platform/ui/field_data_link.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/control_support.h"

namespace ui {

FieldDataLink::~FieldDataLink()
{
    // The control is going away: tell it nothing more.
    onDataChange = nullptr;
    onEditingChange = nullptr;
    onUpdateData = nullptr;
    // The callbacks are cleared first, so no notice raised while detaching can call into the
    // control.
    setDataSource(nullptr);
}

void FieldDataLink::setFieldName(const QString& name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    dataChange();
}

db::Field* FieldDataLink::field() const
{
    db::Dataset* ds = dataset();
    // A missing, closed or nameless link gives nullptr, as does a dataset without that field.
    if (!ds || !ds->active() || fieldName_.isEmpty())
        return nullptr;
    return ds->findField(fieldName_);
}

bool FieldDataLink::canModify() const
{
    db::Field* f = field();
    return f && !f->readOnly && datasetCanModify(dataset());
}

bool FieldDataLink::editing() const
{
    db::Dataset* ds = dataset();
    return ds && ds->editing();
}

bool FieldDataLink::edit()
{
    // Already being in edit or insert counts as success without asking the data source again.
    if (editing())
        return true;
    if (!canModify())
        return false;
    return editCurrentRow(dataSource());
}

void FieldDataLink::reset()
{
    dataChange();
}

void FieldDataLink::updateRecord()
{
    if (!modified_)
        return;
    if (onUpdateData)
        onUpdateData();
    // Cleared only after onUpdateData returns, so a handler that throws leaves the text marked
    // modified.
    modified_ = false;
}

void FieldDataLink::dataChange()
{
    // Showing the field again discards any typed text.
    modified_ = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::activeChanged()
{
    // Resynced on open and close, so the next stateChanged compares with the new state.
    wasEditing_ = editing();
    dataChange();
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::dataSetChanged()
{
    dataChange();
}

void FieldDataLink::recordChanged(db::Field* f)
{
    // A null field means the whole record changed; a change of another field is ignored.
    if (!f || f == field())
        dataChange();
}

void FieldDataLink::stateChanged()
{
    const bool now = editing();
    if (now == wasEditing_)
        return;
    wasEditing_ = now;
    // Leaving edit, by post or cancel, drops the modified flag.
    if (!now)
        modified_ = false;
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::updateData()
{
    updateRecord();
}

} // namespace ui
