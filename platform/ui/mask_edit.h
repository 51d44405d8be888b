#pragma once
// Masked edit box not bound to a field. With an
// edit mask it is typed position by position as the data-aware box is; text()
// is its edit text ("01__"), value() the text as the mask keeps it ("01  " for
// "9999;1;_"). Without a mask it is a plain box.

#include "platform/db/edit_mask.h"

#include <QLineEdit>

namespace ui {

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(const QString& name = QString(), QWidget* parent = nullptr);

    // "9999;1;_"; an empty text removes the mask. The box keeps its value.
    void setEditMask(const QString& mask);
    const QString& editMask() const { return mask_.mask(); }

    QString value() const;
    void setValue(const QString& value);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    db::EditMask mask_;
};

} // namespace ui
