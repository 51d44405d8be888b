#pragma once
// The property editor of the designer: one row per attribute of what is
// selected (the report, the page shown, a band, or one or more objects, whose
// common value shows and whose rows apply to all of them). A value typed is
// taken when the box is left or Return is pressed; a value the element cannot
// take is shown as an error and the row goes back. Each change is one step of
// undo.

#include "platform/report/designer_document.h"
#include "platform/report/designer_expression.h"
#include "platform/report/designer_properties.h"

#include <QTableWidget>

#include <functional>
#include <optional>

namespace report {

class Report;

class PropertyEditor : public QTableWidget {
    Q_OBJECT
public:
    PropertyEditor(DesignerDocument& doc, const Report& report, QWidget* parent = nullptr);
    ~PropertyEditor() override;

    // The row of an attribute of the element shown, -1 when it has none (or it does not apply).
    int rowOf(const QString& attribute) const;
    // The editing widget of an attribute: a QLineEdit, QCheckBox, QComboBox or a
    // box of several (frame sides, a text with its button).
    QWidget* editorOf(const QString& attribute) const;
    // The value shown, in the file's notation; nullopt when the selected elements differ.
    std::optional<QString> valueOf(const QString& attribute) const;
    // Sets an attribute as the editor does (the value checked and one step of undo);
    // false when refused.
    bool setValue(const QString& attribute, const QString& value);

private:
    struct Row;
    void rebuild();
    void refresh();
    void commit(Row& row, const QString& value);
    QWidget* makeEditor(Row& row);
    bool editExpression(Row& row, ExpressionMode mode);
    bool editColor(Row& row);

    DesignerDocument& doc_;
    const Report& report_;
    std::vector<std::unique_ptr<Row>> rows_;
    int generation_ = 0;
};

} // namespace report
