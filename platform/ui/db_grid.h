#pragma once
// Data-aware grid (the class library's TDBGrid): the rows of a data source's
// dataset in chosen columns. The current row follows the dataset's cursor, and a
// click or a cursor key moves the dataset (posting a pending edit first). Cells
// of an editable grid are written through the data source (AutoEdit) and the
// field's text; the row is posted when the cursor leaves it. A field's change
// handler run by that write may post the row or move the cursor: the view
// follows once the value is handed over, and the editor is handed over once. A
// column takes the width it is given, else the width of its content; the last
// one takes the rest.

#include "platform/ui/db_grid_model.h"

#include <QTableView>

#include <functional>
#include <vector>

namespace db {
class DataSource;
class Dataset;
class Field;
} // namespace db

namespace ui {

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(const QString& name = QString(), QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const { return model_->dataSource(); }
    db::Dataset* dataset() const { return model_->dataset(); }

    // The columns, as the pages list them ("Codice" -> cod); none: every field.
    void setColumns(std::vector<DBGridColumn> columns);
    void addColumn(const QString& title, const QString& fieldName, int width = 0, Qt::Alignment alignment = {});
    // A column of check boxes on a truth-valued field.
    void addCheckColumn(const QString& title, const QString& fieldName, int width = 0);
    const std::vector<DBGridColumn>& columns() const { return model_->columns(); }

    void setReadOnly(bool on);
    bool isReadOnly() const { return model_->isReadOnly(); }
    // One column read-only or editable, without a reset: the current cell and the
    // text being typed stay.
    void setColumnReadOnly(int column, bool on) { model_->setColumnReadOnly(column, on); }

    DBGridModel* gridModel() const { return model_; }
    // The row shown as current (the dataset's cursor), -1 when none.
    int currentRow() const { return model_->currentRow(); }
    // The text shown in a cell.
    QString cellText(int row, int column) const;
    // A cell's editor is open.
    bool editingCell() const { return state() == QAbstractItemView::EditingState; }
    // Hands the text of the cell being edited to its field, as leaving the cell
    // does, and closes the editor; nothing when no cell is being edited.
    void commitEdit();

    // Runs after a click on a data cell has moved the dataset (OnCellClick).
    std::function<void()> onCellClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;

private:
    void followCursor(int row);
    bool moveDatasetTo(int row);
    void sectionResized(int column, int size);
    void applyWidths();
    // The width that shows a column's title and the texts of its first rows.
    int fittedWidth(int column) const;
    // A fitted column widens for a longer text in the current row.
    void widenForCurrentRow();

    DBGridModel* model_;
    bool syncing_ = false;
    bool committing_ = false;   // a cell's text is being handed to its field
    bool followPending_ = false; // the cursor moved meanwhile
    bool pressedOnCell_ = false;
    bool pressedOnCurrent_ = false; // the press was on the current cell, not being edited
    bool pressing_ = false;         // the dataset moves to the row pressed
    bool sizing_ = false; // widths being set by the grid itself, not by the user
    std::vector<std::pair<QString, int>> userWidths_; // by field name, kept across resets
    std::vector<bool> fitted_; // by column: the width follows the content
    // Widths measured on rows, by field name: a reset (a row more, a filter) reuses
    // them instead of reading the rows again.
    std::vector<std::pair<QString, int>> measured_;
};

} // namespace ui
