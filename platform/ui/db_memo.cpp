/*
 * Binds a plain-text editor to one field of a data source through a TextFieldLink. The link calls
 * showField when the row's data changes and handOver when the record is written. The editor's
 * textChanged signal feeds documentChanged, which may start an edit. loading_ marks text set by
 * the code itself, so it is not taken as typing. crlf_ records whether the field broke its lines
 * with CR LF, because the editor holds only LF.
 */
#include "platform/ui/db_memo.h"

#include "platform/db/field.h"
#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

DBMemo::DBMemo(const QString& name, QWidget* parent)
    : QPlainTextEdit(parent), link_([this](bool on) { QPlainTextEdit::setReadOnly(on); })
{
    setObjectName(name);
    setTabChangesFocus(true);
    link_.onDataChange = [this] { showField(); };
    link_.onUpdateData = [this] { handOver(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { documentChanged(); });
    link_.updateReadOnly();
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
    link_.setReadOnly(on);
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

void DBMemo::showField()
{
    db::Field* f = field();
    const QString t = f ? f->asString() : QString();
    crlf_ = t.contains(QLatin1String("\r\n"));
    link_.updateReadOnly();
    QString shown = t;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Equal text skips setPlainText, so the cursor, the undo history and onChange are left alone
    // when a new row shows the same text.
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

void DBMemo::documentChanged()
{
    if (loading_)
        return;
    const QString typed = toPlainText();
    // Whenever the link runs the callback, it puts back the text typed before the call if the
    // editor now holds something else. loading_ keeps that restore from being taken as new typing.
    const bool editing = link_.editsOnChange([&] {
        if (toPlainText() != typed) {
            loading_ = true;
            setPlainText(typed);
            loading_ = false;
        }
    });
    if (editing)
        link_.changedByUser(onChange);
}

void DBMemo::keyPressEvent(QKeyEvent* e)
{
    if (link_.dropsOnEscape(e) || !link_.editsOnKey(e))
        return;
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (!handOverOnFocusOut(e, link_.modified(), [this] { updateRecord(); }))
        setFocus();
}

} // namespace ui
