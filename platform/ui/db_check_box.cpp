/*
 * A check box bound to a field through a FieldDataLink, which calls showField when data changes
 * and handOver when the record is updated. A user click first asks the link to put the row in
 * edit. Only then does the state flip, the link get marked modified and onChange run. Losing the
 * focus hands a modified state to the field.
 */
#include "platform/ui/control_support.h"
#include "platform/ui/db_check_box.h"

#include "platform/db/field.h"
#include "platform/ui/handler.h"

#include <QFocusEvent>

namespace ui {

DBCheckBox::DBCheckBox(const QString& name, QWidget* parent) : QCheckBox(parent)
{
    setObjectName(name);
    link_.onDataChange = [this] { showField(); };
    link_.onUpdateData = [this] { handOver(); };
}

DBCheckBox::~DBCheckBox() = default;

void DBCheckBox::setDataSource(db::DataSource* ds)
{
    link_.setDataSource(ds);
}

void DBCheckBox::setDataField(const QString& fieldName)
{
    link_.setFieldName(fieldName);
}

void DBCheckBox::updateRecord()
{
    link_.updateRecord();
}

void DBCheckBox::showField()
{
    db::Field* f = field();
    bool on = false;
    // No field or a null value shows unticked; a text field ticks on valueChecked compared
    // ignoring case, so "true" ticks with the default.
    if (f && !f->isNull())
        on = f->dataType() == db::FieldType::Boolean ? f->asBoolean()
                                                     : f->asString().compare(valueChecked, Qt::CaseInsensitive) == 0;
    // Blocking signals keeps the box's own signals from firing when the field is shown.
    const QSignalBlocker block(this);
    setChecked(on);
}

void DBCheckBox::handOver()
{
    db::Field* f = field();
    if (!f)
        return;
    if (f->dataType() == db::FieldType::Boolean)
        f->setAsBoolean(isChecked());
    else
        f->setAsString(isChecked() ? valueChecked : valueUnchecked);
}

void DBCheckBox::nextCheckState()
{
    bool ok = false;
    // A read-only box, an unmodifiable dataset or a failed edit leaves the state unchanged;
    // runHandler shows any error edit raises.
    runHandler([&] { ok = !readOnly_ && link_.canModify() && link_.edit(); });
    if (!ok)
        return;
    QCheckBox::nextCheckState();
    link_.setModified();
    if (onChange)
        runHandler(onChange);
}

void DBCheckBox::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    handOverOnFocusOut(e, link_.modified(), [this] { updateRecord(); });
}

} // namespace ui
