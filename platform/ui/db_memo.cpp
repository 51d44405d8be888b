#include "platform/ui/db_memo.h"

#include "platform/db/field.h"
#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

DBMemo::DBMemo(const QString& name, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(name);
    setTabChangesFocus(true);
    link_.onDataChange = [this] { showField(); };
    link_.onUpdateData = [this] { handOver(); };
    link_.onEditingChange = [this] { updateReadOnly(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { documentChanged(); });
    updateReadOnly();
}

DBMemo::~DBMemo() = default;

void DBMemo::setDataSource(db::DataSource* ds)
{
    link_.setDataSource(ds);
}

void DBMemo::setDataField(const QString& fieldName)
{
    link_.setFieldName(fieldName);
}

void DBMemo::setReadOnly(bool on)
{
    readOnly_ = on;
    updateReadOnly();
}

bool DBMemo::acceptsInput() const
{
    return !QPlainTextEdit::isReadOnly();
}

QString DBMemo::text() const
{
    return toPlainText();
}

void DBMemo::updateRecord()
{
    link_.updateRecord();
}

void DBMemo::reset()
{
    link_.reset();
}

void DBMemo::updateReadOnly()
{
    QPlainTextEdit::setReadOnly(readOnly_ || !link_.canModify());
}

void DBMemo::showField()
{
    db::Field* f = field();
    const QString t = f ? f->asString() : QString();
    crlf_ = t.contains(QLatin1String("\r\n"));
    updateReadOnly();
    QString shown = t;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (shown == toPlainText())
        return;
    loading_ = true;
    setPlainText(shown);
    loading_ = false;
    runControlEvent(onChange);
}

void DBMemo::handOver()
{
    db::Field* f = field();
    if (!f)
        return;
    QString t = toPlainText();
    // Lines go back broken the way the field had them.
    if (crlf_)
        t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    f->setAsString(t);
}

bool DBMemo::beginEditing()
{
    if (readOnly_ || !link_.canModify())
        return false;
    return link_.edit();
}

void DBMemo::documentChanged()
{
    if (loading_)
        return;
    if (!link_.editing()) {
        // A change that came without a key press (the context menu, a drop).
        const QString typed = toPlainText();
        bool ok = false;
        runHandler([&] { ok = beginEditing(); });
        if (!ok) {
            runHandler([this] { link_.reset(); });
            return;
        }
        if (toPlainText() != typed) {
            loading_ = true;
            setPlainText(typed);
            loading_ = false;
        }
    }
    link_.setModified();
    if (onChange)
        runHandler(onChange);
}

void DBMemo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && link_.modified()) {
        runHandler([this] { reset(); });
        e->accept();
        return;
    }
    if (isEditingKey(e)) {
        bool ok = false;
        runHandler([&] { ok = beginEditing(); });
        if (!ok) {
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (!handOverOnFocusOut(e, link_.modified(), [this] { updateRecord(); }))
        setFocus();
}

} // namespace ui
