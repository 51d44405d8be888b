/*
 * A combo box bound to a field through a FieldDataLink, in two styles: DropDown, editable through
 * a line edit, and DropDownList, pick only. The link calls showField on data change, handOver on
 * update and updateReadOnly on editing change. User picks arrive in picked and typing in typed.
 * Both start the row's edit through beginEditing, mark the link modified and run onChange.
 * loading_ is raised around changes made by code so those paths ignore them, and shown_ holds the
 * text last shown or chosen.
 */
#include "platform/ui/db_combo_box.h"

#include "platform/db/field.h"
#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace ui {

DBComboBox::DBComboBox(const QString& name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(name);
    link_.onDataChange = [this] { showField(); };
    link_.onUpdateData = [this] { handOver(); };
    link_.onEditingChange = [this] { updateReadOnly(); };
    // activated comes from a user's choice, not from setCurrentIndex called by code.
    connect(this, &QComboBox::activated, this, [this](int i) { picked(i); });
    // As wide as its longest item, and never narrower than a few letters: a list
    // of one-letter items ("S", "N") is still a box one can read and hit.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMinimumContentsLength(4);
    setComboStyle(Style::DropDown);
}

DBComboBox::~DBComboBox() = default;

void DBComboBox::setDataSource(db::DataSource* ds)
{
    link_.setDataSource(ds);
}

void DBComboBox::setDataField(const QString& fieldName)
{
    link_.setFieldName(fieldName);
}

void DBComboBox::setItems(const QStringList& list)
{
    // loading_ marks the changes that clear and addItems make as coming from code.
    loading_ = true;
    clear();
    addItems(list);
    loading_ = false;
    link_.reset();
}

QStringList DBComboBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void DBComboBox::setComboStyle(Style s)
{
    style_ = s;
    loading_ = true;
    // setEditable creates or drops the line edit, so attachLineEdit connects the new one; shown_
    // is cleared because the old text no longer applies.
    setEditable(s == Style::DropDown);
    if (s == Style::DropDown) {
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr); // our box completes nothing by itself
        attachLineEdit();
    }
    loading_ = false;
    shown_.clear();
    link_.reset();
}

void DBComboBox::attachLineEdit()
{
    QLineEdit* le = lineEdit();
    // attached_ keeps the connected line edit, so switching styles back and forth connects each
    // one only once.
    if (!le || le == attached_)
        return;
    attached_ = le;
    connect(le, &QLineEdit::textEdited, this, [this] { typed(); });
}

void DBComboBox::setReadOnly(bool on)
{
    readOnly_ = on;
    updateReadOnly();
}

bool DBComboBox::effectiveReadOnly() const
{
    // The box is also read-only when the link says the dataset cannot be modified.
    return readOnly_ || !link_.canModify();
}

bool DBComboBox::acceptsInput() const
{
    return !effectiveReadOnly();
}

QString DBComboBox::text() const
{
    return currentText();
}

void DBComboBox::updateRecord()
{
    link_.updateRecord();
}

void DBComboBox::reset()
{
    link_.reset();
}

void DBComboBox::updateReadOnly()
{
    if (QLineEdit* le = lineEdit())
        le->setReadOnly(effectiveReadOnly());
}

void DBComboBox::showField()
{
    db::Field* f = field();
    const QString value = f ? f->displayText() : QString();
    loading_ = true;
    if (style_ == Style::DropDownList) {
        // DropDownList matches the display text ignoring case; an empty value or no match gives
        // index -1, showing no item.
        const int i = value.isEmpty() ? -1 : findText(value, Qt::MatchFixedString);
        if (i != currentIndex())
            setCurrentIndex(i);
    } else if (currentText() != value) {
        // DropDown selects an exact, case-sensitive match when there is one, then writes the value
        // as edit text, so a value missing from the list still shows.
        setCurrentIndex(findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
        setEditText(value);
    }
    loading_ = false;
    // Recorded so picked can recognise the user choosing the item already shown.
    shown_ = currentText();
    updateReadOnly();
}

void DBComboBox::handOver()
{
    if (db::Field* f = field())
        f->setText(currentText());
}

bool DBComboBox::beginEditing()
{
    if (effectiveReadOnly())
        return false;
    return link_.edit();
}

void DBComboBox::picked(int index)
{
    if (loading_ || index < 0 || index >= count())
        return;
    const QString chosen = itemText(index);
    // Re-choosing the item already shown and current does nothing: no edit, no onChange.
    if (chosen == shown_ && currentIndex() == index)
        return;
    if (!link_.editing()) {
        bool ok = false;
        runHandler([&] { ok = beginEditing(); });
        // When the edit cannot start, resetting the link puts the field's value back over the
        // user's choice.
        if (!ok) {
            runHandler([this] { link_.reset(); });
            return;
        }
    }
    // The index is set again under loading_, since starting the edit may have shown the field
    // again and moved the selection.
    loading_ = true;
    setCurrentIndex(index);
    loading_ = false;
    shown_ = currentText();
    link_.setModified();
    if (onChange)
        runHandler(onChange);
}

// Acts as the user choosing item i, but not while the box is read-only or i is out of range.
void DBComboBox::pick(int i)
{
    if (effectiveReadOnly() || i < 0 || i >= count())
        return;
    setCurrentIndex(i);
    picked(i);
}

void DBComboBox::typed()
{
    if (loading_)
        return;
    if (!link_.editing()) {
        // The typed text is kept because starting the edit may show the field again over it; it is
        // then put back under loading_.
        const QString t = currentText();
        bool ok = false;
        runHandler([&] { ok = beginEditing(); });
        if (!ok) {
            runHandler([this] { link_.reset(); });
            return;
        }
        if (currentText() != t) {
            loading_ = true;
            setEditText(t);
            loading_ = false;
        }
    }
    shown_ = currentText();
    link_.setModified();
    if (onChange)
        runHandler(onChange);
}

void DBComboBox::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    // Keys that move the choice: arrows, pages and F4, plus Home and End in DropDownList, where
    // there is no text cursor for them to move.
    const bool moves = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown ||
                       k == Qt::Key_F4 || (style_ == Style::DropDownList && (k == Qt::Key_Home || k == Qt::Key_End));
    const bool edits = isEditingKey(e);
    // A read-only box swallows moving and editing keys, so neither the choice nor the text
    // changes.
    if (effectiveReadOnly() && (moves || edits)) {
        e->accept();
        return;
    }
    // Escape with a pending change resets the link instead of reaching the combo.
    if (k == Qt::Key_Escape && link_.modified()) {
        runHandler([this] { reset(); });
        e->accept();
        return;
    }
    // In DropDown an editing key starts the row's edit before it reaches the line edit; if the
    // edit is refused, the key is swallowed.
    if (edits && style_ == Style::DropDown) {
        bool ok = false;
        runHandler([&] { ok = beginEditing(); });
        if (!ok) {
            e->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(e);
}

void DBComboBox::wheelEvent(QWheelEvent* e)
{
    if (effectiveReadOnly()) {
        // Ignoring the event lets the wheel reach the parent.
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void DBComboBox::showPopup()
{
    if (effectiveReadOnly())
        return;
    QComboBox::showPopup();
}

void DBComboBox::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // A failed handover puts the focus back on the box so the value can be corrected.
    if (!handOverOnFocusOut(e, link_.modified(), [this] { updateRecord(); }))
        setFocus();
}

} // namespace ui
