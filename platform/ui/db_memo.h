#pragma once
// Data-aware multi-line text (the class library's TDBMemo): shows a text field of
// the current row, starts editing the row on the first keystroke and hands its
// text to the field on post and when it loses the focus. Tab moves the focus.

#include "platform/ui/text_field_link.h"

#include <QPlainTextEdit>

#include <functional>

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBMemo() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }

    void setReadOnly(bool on);
    bool isReadOnly() const { return link_.readOnly(); }
    bool acceptsInput() const;

    QString text() const;
    bool modified() const { return link_.modified(); }
    void updateRecord();
    void reset();

    // Runs when the text changes, typed or shown from a new row (OnChange).
    std::function<void()> onChange;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void showField();
    void handOver();
    void documentChanged();

    TextFieldLink link_;
    bool loading_ = false;
    bool crlf_ = false; // the field's text breaks its lines with CR LF
};

} // namespace ui
