#include "platform/ui/db_edit.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/format.h"
#include "platform/ui/caption.h"
#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"
#include "platform/ui/masked_typing.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ui {

DBEdit::DBEdit(const QString& name, QWidget* parent)
    : QLineEdit(parent), link_([this](bool on) { QLineEdit::setReadOnly(on); })
{
    setObjectName(name);
    link_.onDataChange = [this] { showField(); };
    link_.onUpdateData = [this] { handOver(); };
    connect(this, &QLineEdit::textEdited, this, [this] { textEditedElsewhere(); });
    connect(this, &QLineEdit::textChanged, this, [this] { fitText(); });
    link_.updateReadOnly();
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataSource(db::DataSource* ds)
{
    link_.setDataSource(ds);
}

void DBEdit::setDataField(const QString& fieldName)
{
    link_.setFieldName(fieldName);
}

void DBEdit::setReadOnly(bool on)
{
    link_.setReadOnly(on);
}

bool DBEdit::acceptsInput() const
{
    return !QLineEdit::isReadOnly();
}

void DBEdit::setEditMask(const QString& mask)
{
    ownMask_ = mask;
    link_.reset();
}

void DBEdit::useFieldEditMask()
{
    ownMask_.reset();
    link_.reset();
}

QString DBEdit::editMask() const
{
    if (ownMask_)
        return *ownMask_;
    db::Field* f = field();
    return f ? f->editMask : QString();
}

db::EditMask DBEdit::mask() const
{
    const QString m = editMask();
    if (m != maskText_) {
        maskText_ = m;
        mask_ = db::EditMask::parse(m);
    }
    return mask_;
}

db::EditMask DBEdit::activeMask() const
{
    return wholeText_ ? db::EditMask() : mask();
}

namespace {

// Whether a stored text holds more characters than the mask has places for.
bool longerThanMask(const db::EditMask& m, const QString& stored)
{
    return stored.size() > (m.saveLiterals() ? m.length() : m.slotCount());
}

} // namespace

void DBEdit::setShowWholeText(bool on)
{
    showWholeText_ = on;
    fitText();
}

bool DBEdit::showsWholeText() const
{
    return showWholeText_.value_or(!mask().isEmpty());
}

int DBEdit::wholeTextWidth() const
{
    // As the line edit measures its own hint, with the text in place of its 17 'x'.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QMargins tm = textMargins();
    const QMargins cm = contentsMargins();
    const int w = fontMetrics().horizontalAdvance(text()) + 2 * 2 + 2 + tm.left() + tm.right() + cm.left() + cm.right();
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, QLineEdit::sizeHint().height()), this).width();
}

void DBEdit::fitText()
{
    const int w = showsWholeText() ? wholeTextWidth() : 0;
    if (w == fittedWidth_)
        return;
    fittedWidth_ = w;
    updateGeometry();
}

QSize DBEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    s.setWidth(std::max(s.width(), fittedWidth_));
    return s;
}

QSize DBEdit::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(std::max(s.width(), fittedWidth_));
    return s;
}

void DBEdit::updateRecord()
{
    link_.updateRecord();
}

void DBEdit::reset()
{
    link_.reset();
}

QString DBEdit::maskedSource(const db::Field& f) const
{
    if (f.isNull())
        return QString();
    // A date is laid into its mask as the program types it, never as it is stored.
    if (f.dataType() == db::FieldType::DateTime)
        return db::formatDateTime(QStringLiteral("dd/mm/yyyy"), f.asDateTime());
    return f.asString();
}

void DBEdit::showField()
{
    db::Field* f = field();
    QString t;
    const db::EditMask full = mask();
    wholeText_ = f && !f->isNull() && !full.isEmpty() && longerThanMask(full, maskedSource(*f));
    const db::EditMask m = activeMask();
    if (f) {
        if (wholeText_)
            t = f->asString();
        else if (!m.isEmpty())
            t = m.editText(maskedSource(*f));
        else if (hasFocus() && link_.canModify() && !link_.readOnly())
            t = f->editText();
        else
            t = f->displayText();
    }
    link_.updateReadOnly();
    if (t == text())
        return;
    loading_ = true;
    setText(t);
    if (!m.isEmpty() && hasFocus())
        caretWhereTypingGoesOn(m);
    else if (!m.isEmpty())
        setCursorPosition(0);
    loading_ = false;
    runControlEvent(onChange);
}

void DBEdit::handOver()
{
    db::Field* f = field();
    if (!f)
        return;
    const db::EditMask m = activeMask();
    if (wholeText_) {
        // Taken as it stands: the column's mask would cut it.
        if (text().isEmpty())
            f->clear();
        else
            f->setValue(db::Value(text()));
        return;
    }
    if (m.isEmpty()) {
        // A refused number names the caption the user reads beside the box.
        const bool number = f->dataType() == db::FieldType::Float || f->dataType() == db::FieldType::Integer;
        f->setText(text(), number ? captionOf(this) : QString());
        return;
    }
    const QString stored = m.storedValue(text());
    const bool blank = m.isBlank(stored);
    if (!blank && !m.isComplete(stored))
        throw qx::Error(db::EditMask::invalidInputMessage());
    // A box left holding only its literals empties its field, as the field does itself.
    if (blank) {
        f->clear();
        return;
    }
    f->setText(ownMask_ ? stored : text());
}

// Edits that did not come through a key press (the context menu, a drop).
void DBEdit::textEditedElsewhere()
{
    if (loading_)
        return;
    const QString typed = text();
    const int cursor = cursorPosition();
    const bool editing = link_.editsOnChange([&] {
        if (text() != typed) {
            loading_ = true;
            setText(typed);
            setCursorPosition(cursor);
            loading_ = false;
        }
    });
    if (!editing)
        return;
    const db::EditMask m = activeMask();
    if (!m.isEmpty()) {
        const QString laid = m.editText(m.apply(text()));
        if (laid != text()) {
            const int cursor = cursorPosition();
            loading_ = true;
            setText(laid);
            setCursorPosition(std::min(cursor, int(laid.size())));
            loading_ = false;
        }
    }
    link_.changedByUser(onChange);
}

bool DBEdit::typesWholeDate(const QKeyEvent* e, const db::EditMask& m) const
{
    const db::Field* f = field();
    if (!f || f->dataType() != db::FieldType::DateTime || link_.modified() || text() == m.editText(QString()))
        return false;
    if (e->matches(QKeySequence::Paste))
        return true;
    const QString typed = e->text();
    return !typed.isEmpty() && typed.front().isPrint();
}

void DBEdit::maskedKey(QKeyEvent* e, const db::EditMask& m)
{
    loading_ = true;
    typeMasked(*this, e, m);
    loading_ = false;
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    const db::Field* f = field();
    const QString separator(db::decimalSeparator());
    if (f && f->dataType() == db::FieldType::Float && isKeypadDecimal(e) && e->text() != separator) {
        QKeyEvent asSeparator(e->type(), e->key(), e->modifiers(), separator, e->isAutoRepeat(), e->count());
        keyPressEvent(&asSeparator);
        e->setAccepted(asSeparator.isAccepted());
        return;
    }
    if (link_.dropsOnEscape(e))
        return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        runHandler([this] { updateRecord(); });
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (!link_.editsOnKey(e))
        return;
    if (isEditingKey(e)) {
        const db::EditMask m = activeMask();
        if (!m.isEmpty()) {
            const QString before = text();
            if (typesWholeDate(e, m)) {
                // A date is typed whole: the first key over a shown date starts it afresh,
                // so no digit of the old one is left standing beside the new ones.
                const int caret = cursorPosition();
                const QString empty = m.editText(QString());
                loading_ = true;
                setText(empty);
                setCursorPosition(0);
                loading_ = false;
                maskedKey(e, m);
                if (text() == empty) { // nothing the date could take: the old one stays
                    loading_ = true;
                    setText(before);
                    setCursorPosition(caret);
                    loading_ = false;
                }
            } else {
                maskedKey(e, m);
            }
            e->accept();
            if (text() != before)
                link_.changedByUser(onChange);
            return;
        }
    }
    // A number box takes every character: one it cannot read is refused with the
    // whole text when handed over, never dropped to join the digits around it.
    QLineEdit::keyPressEvent(e);
}

void DBEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!link_.modified())
        runHandler([this] { showField(); });
    // Coming back from a message box or a menu leaves the caret where it was; a click
    // places it on release; any other way in starts where the next character belongs,
    // and a code filled to its end is selected, to be typed over.
    const Qt::FocusReason r = e->reason();
    const db::EditMask m = activeMask();
    if (m.isEmpty() || hasSelectedText() || r == Qt::MouseFocusReason || r == Qt::ActiveWindowFocusReason ||
        r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return;
    caretWhereTypingGoesOn(m);
}

void DBEdit::caretWhereTypingGoesOn(const db::EditMask& m)
{
    const int after = positionAfterTyped(text(), m);
    if (after >= m.length())
        selectAll();
    else
        setCursorPosition(after);
}

void DBEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    caretAfterTyped(*this, activeMask());
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Another window taking the focus (a message box, a menu) is no leaving of the box.
    const Qt::FocusReason r = e->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return;
    if (!handOverOnFocusOut(e, link_.modified(), [this] { updateRecord(); })) {
        setFocus();
        selectAll();
        return;
    }
    runHandler([this] { showField(); });
}

} // namespace ui
