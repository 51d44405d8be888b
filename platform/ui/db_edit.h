#pragma once
// Our data-aware edit box: shows a field of the current
// row, starts editing the row on the first keystroke and hands its text to the
// field when the row is posted, when it loses the focus and on Enter.
//
// A masked box (the column's edit mask, or one of its own) is edited position by
// position: typing fills the editable positions and steps over the literals,
// converts the case, refuses what a position refuses; Backspace and Delete empty
// positions. Without focus it shows the field's display text, with focus its
// edit text. The caret of a masked box stands where the next character belongs
// when the box takes the focus (a code filled in part goes on after that part).
// A stored text longer than the mask is shown and edited whole, without the mask:
// the mask guides typing a new code and never cuts a stored one. A date is typed
// whole: the first key typed over a shown date empties the box, so a date typed
// short is refused as incomplete, never finished with the old one's digits.
//
// A number box takes any character; a text that reads as no number of its kind
// is refused on handing over with a message naming the box.

#include "platform/db/edit_mask.h"
#include "platform/ui/text_field_link.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBEdit() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

    // The box's own read-only flag; the box is also read-only while it has no field
    // or its field or dataset cannot be changed.
    void setReadOnly(bool on);
    bool isReadOnly() const { return link_.readOnly(); }
    // Whether typing is taken at all now (the box's flag, its field and dataset).
    bool acceptsInput() const;

    // A mask of the box's own in place of its column's; an empty text means none at all.
    void setEditMask(const QString& mask);
    // Back to the column's edit mask.
    void useFieldEditMask();
    // The mask in force.
    QString editMask() const;
    // The current row's text is longer than the mask: shown and edited whole, unmasked.
    bool editsWholeText() const { return wholeText_; }

    // The box is never narrower than the text it shows, so a code reads whole.
    // On for a masked box unless set otherwise.
    void setShowWholeText(bool on);
    bool showsWholeText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool modified() const { return link_.modified(); }
    // Hands the typed text to the field now (what a post does). Throws when the
    // field refuses it or a masked text is incomplete.
    void updateRecord();
    // Drops the typed text and shows the field again (Esc).
    void reset();

    // Runs when the text changes: typed, or a new row or value shown (OnChange).
    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void showField();
    void handOver();
    void textEditedElsewhere();
    db::EditMask mask() const;
    // The mask typing and showing follow: none while the whole text is edited.
    db::EditMask activeMask() const;
    // The caret of a masked box after what is filled; a box filled to its end is selected.
    void caretWhereTypingGoesOn(const db::EditMask& m);
    int wholeTextWidth() const;
    void fitText();
    QString maskedSource(const db::Field& f) const;
    // The key starts typing a date over the one the box shows.
    bool typesWholeDate(const QKeyEvent* e, const db::EditMask& m) const;
    void maskedKey(QKeyEvent* e, const db::EditMask& m);

    TextFieldLink link_;
    std::optional<QString> ownMask_;
    mutable QString maskText_;
    mutable db::EditMask mask_;
    bool loading_ = false;
    bool wholeText_ = false;
    std::optional<bool> showWholeText_;
    int fittedWidth_ = 0;
};

} // namespace ui
