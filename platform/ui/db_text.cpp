/*
 * Shows a field's display text in a plain-text label: the FieldDataLink calls showField on each
 * data change, and with no field the label is empty.
 */
#include "platform/ui/db_text.h"

#include "platform/db/field.h"

namespace ui {

DBText::DBText(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    link_.onDataChange = [this] { showField(); };
}

DBText::~DBText() = default;

void DBText::setDataSource(db::DataSource* ds)
{
    link_.setDataSource(ds);
}

void DBText::setDataField(const QString& fieldName)
{
    link_.setFieldName(fieldName);
}

void DBText::showField()
{
    db::Field* f = field();
    setText(f ? f->displayText() : QString());
}

} // namespace ui
