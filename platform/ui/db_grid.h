#pragma once
// Data-aware grid (the class library's TDBGrid): the rows of a data source's
// dataset in chosen columns. The current row follows the dataset's cursor, and a
// click or a cursor key moves the dataset (posting a pending edit first). Cells
// of an editable grid are written through the data source (AutoEdit) and the
// field's text: the first key typed puts the row in edit, and any post of the
// dataset (a navigator, a move, a refresh, code) takes the cell's text first; a
// cancel drops it. The row is posted when the cursor leaves it. A field's change
// handler run by that write may post the row or move the cursor: the view
// follows once the value is handed over, and the editor is handed over once. A
// column takes the width it is given, else the width of its content, and never
// less than its title and the first 20 characters of its texts (a whole code);
// the columns give way to keep each other in sight, and the last one takes the
// rest (its title at least).

#include "platform/ui/db_grid_model.h"

#include <QFontMetrics>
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
    // does, and closes the editor; nothing when no cell is being edited. Every post
    // of the dataset, whoever makes it, does the same first.
    void commitEdit();
    // Focus on the first editable cell of the current row, its editor open and its
    // text selected, ready for typing (a navigator's insert). False when there is none.
    bool startTyping();

    // Runs after a click on a data cell has moved the dataset (OnCellClick).
    std::function<void()> onCellClick;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;

private:
    QWidget* cellEditor() const;
    void handOverEditor();
    void dropEditor();
    void typedInCell(QWidget* editor);
    void followCursor(int row);
    bool moveDatasetTo(int row);
    void sectionResized(int column, int size);
    void applyWidths();
    // A fitted column widens for a longer text in the current row, any column for
    // a longer beginning of one.
    void widenForCurrentRow();
    void layOutColumns();

    // The characters of a text that a column shows whatever its width: a whole code.
    static constexpr int kCodeLength = 20;
    struct ColumnWidth {
        int wanted = 0;      // given, set by the user, or fitted to the texts
        int least = 0;       // the title and the first kCodeLength characters of the texts
        bool fitted = false; // the wanted width follows the texts
        bool byUser = false;
    };
    struct Measure {
        int least = 0;
        int fitted = 0;
    };
    // The widths that show a column's title and the texts of its first rows.
    Measure measure(int column) const;
    int titleWidth(int column) const;
    static int cellWidth(const QFontMetrics& cells, const QString& text);
    static void remember(std::vector<std::pair<QString, int>>& list, const QString& fieldName, int width);

    DBGridModel* model_;
    bool syncing_ = false;
    bool committing_ = false;   // a cell's text is being handed to its field
    bool followPending_ = false; // the cursor moved meanwhile
    bool pressedOnCell_ = false;
    bool pressedOnCurrent_ = false; // the press was on the current cell, not being edited
    bool pressing_ = false;         // the dataset moves to the row pressed
    bool sizing_ = false; // widths being set by the grid itself, not by the user
    bool resetting_ = false; // the rows are being reset
    std::vector<ColumnWidth> widths_; // by column
    // By field name, kept across resets: the widths the user set, and those measured
    // on rows, so that a reset (a row more, a filter) does not read the rows again.
    std::vector<std::pair<QString, int>> userWidths_;
    std::vector<std::pair<QString, int>> measured_;
    std::vector<std::pair<QString, int>> leastWidths_;
};

} // namespace ui
