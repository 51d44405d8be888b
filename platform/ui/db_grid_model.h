#pragma once
// The table model behind a data-aware grid: rows are the dataset's view, read
// straight from it (nothing is copied), the row being edited or inserted from
// the edit buffer. It resets when the view itself changes (open, close, refresh,
// filter, link, rows added or removed) and only repaints on a mere move of the
// cursor.

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class Dataset;
class Field;
class Value;
struct Row;
} // namespace db

namespace ui {

struct DBGridColumn {
    QString title;
    QString fieldName;
    int width = 0;                // pixels; 0: the grid's default
    Qt::Alignment alignment = {}; // none: numbers to the right, the rest to the left
    bool readOnly = false;
    bool checkBox = false;        // shown as a check box of the field's truth value
};

class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DBGridModel(QObject* parent = nullptr);
    ~DBGridModel() override;

    void setDataSource(db::DataSource* ds);
    db::DataSource* dataSource() const;
    db::Dataset* dataset() const;

    // No columns: every field of the dataset, titled with its name.
    void setColumns(std::vector<DBGridColumn> columns);
    const std::vector<DBGridColumn>& columns() const { return columns_; }
    // The column shown at c (given or made from a field).
    const DBGridColumn& columnAt(int c) const { return shown_.at(size_t(c)).column; }
    db::Field* fieldAt(int column) const;

    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // One column's read-only state, changed in place: rows, current cell and an
    // open editor stay as they are.
    void setColumnReadOnly(int column, bool on);

    // The row of the dataset's cursor (the new row while inserting), -1 when none.
    int currentRow() const { return current_; }
    // Moves the dataset to the row shown at row, posting a pending edit first;
    // throws what the dataset throws.
    void moveTo(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Writes a cell's text to its field through the data source (moving there and
    // putting the row in edit first); throws what the field or the dataset throws,
    // false when the cell or the row cannot be changed. A text equal to the one the
    // cell's editor starts from changes nothing.
    bool writeCell(const QModelIndex& index, const QString& text);
    // Puts the current row in edit through the data source, as the first key typed
    // into a cell does; false when the source does not allow it.
    bool beginRowEdit();

    // The dataset is about to post: the cell being edited is handed over now (what
    // this throws stops the post).
    std::function<void()> onUpdateData;
    // The row left the edit or insert state.
    std::function<void()> onEditingEnded;

    // The text a cell shows for a value of a field (its display format, the
    // program's decimal separator), and the text its editor starts from.
    static QString displayText(const db::Field& f, const db::Value& v);
    static QString editText(const db::Field& f, const db::Value& v);

signals:
    // The dataset's cursor is on another row (or the rows were reset).
    void currentRowChanged(int row);

private:
    class Link;
    friend class Link;

    struct Shown {
        DBGridColumn column;
        int fieldIndex = -1;
    };

    // What tells a new view from a moved cursor.
    struct Signature {
        bool active = false;
        bool inserting = false;
        int count = 0;
        const db::Row* first = nullptr;
        const db::Row* last = nullptr;
        std::vector<const db::Field*> fields;
        bool operator==(const Signature&) const = default;
    };

    Signature signature() const;
    void sync();
    void rowChanged();
    void updateCurrent(bool force);
    void resolveColumns();
    int liveCurrent() const;
    const std::vector<db::Value>* rowValues(int row) const;

    std::unique_ptr<Link> link_;
    bool wasEditing_ = false;
    std::vector<DBGridColumn> columns_;
    std::vector<Shown> shown_;
    Signature sig_;
    int rows_ = 0;
    int current_ = -1;
    bool readOnly_ = false;
};

} // namespace ui
