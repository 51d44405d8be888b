/*
 * Turns a dataset into a Qt table model: a private data link receives the dataset's notifications
 * and forwards them to sync, rowChanged and the two hooks. sync compares a Signature (active,
 * inserting, row count, first and last row, field objects) with the one taken at the last reset;
 * any difference resets the model and rebuilds the shown columns, otherwise it only repaints and
 * moves the current-row marker. Reads go through rowValues, which takes the edit buffer for the
 * row being edited. Writes (writeCell, the check toggle in setData) move the cursor with moveTo,
 * put the row in edit through the data source, then set the field, inside runHandler.
 */
#include "platform/ui/db_grid_model.h"

#include "platform/db/dataset.h"
#include "platform/db/edit_mask.h"
#include "platform/db/field.h"
#include "platform/db/format.h"
#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"

#include <cmath>

namespace ui {

// Bridges the data source's notifications to its model; it holds a reference, and the model owns
// it through link_.
class DBGridModel::Link : public db::DataLink {
public:
    explicit Link(DBGridModel& m) : model_(m) {}
    ~Link() override
    {
        // Cleared before detaching, so an activeChanged raised by setDataSource(nullptr) during
        // destruction does not sync a model being torn down.
        alive_ = false;
        setDataSource(nullptr);
    }
    void activeChanged() override
    {
        if (alive_)
            model_.sync();
    }
    void dataSetChanged() override { model_.sync(); }
    void stateChanged() override
    {
        db::Dataset* ds = dataset();
        const bool editing = ds && ds->active() && ds->editing();
        // True only on a transition: after a post from Edit to Browse, wasEditing_ is true and
        // editing false, so the hook runs once; a later Browse notification finds wasEditing_
        // false.
        const bool ended = model_.wasEditing_ && !editing;
        model_.wasEditing_ = editing;
        // The cell's editor goes before the rows reset, while the view still knows it.
        if (ended && model_.onEditingEnded)
            model_.onEditingEnded();
        model_.sync();
    }
    // A field change repaints only the row under the cursor, without comparing signatures.
    void recordChanged(db::Field*) override { model_.rowChanged(); }
    void updateData() override
    {
        // Called before the dataset posts; the grid hands the open cell's text to its field here.
        if (model_.onUpdateData)
            model_.onUpdateData();
    }

private:
    DBGridModel& model_;
    bool alive_ = true;
};

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

DBGridModel::~DBGridModel() = default;

void DBGridModel::setDataSource(db::DataSource* ds)
{
    link_->setDataSource(ds);
}

db::DataSource* DBGridModel::dataSource() const
{
    return link_->dataSource();
}

db::Dataset* DBGridModel::dataset() const
{
    return link_->dataset();
}

void DBGridModel::setColumns(std::vector<DBGridColumn> columns)
{
    // Columns are not part of the signature, so sync would see no change; the reset and column
    // rebuild are done here instead.
    beginResetModel();
    columns_ = std::move(columns);
    sig_ = signature();
    rows_ = sig_.active ? sig_.count : 0;
    resolveColumns();
    endResetModel();
    // Forced, because after a reset the view must hear the current row even if its number did not
    // change.
    updateCurrent(true);
}

void DBGridModel::setReadOnly(bool on)
{
    if (on == readOnly_)
        return;
    beginResetModel();
    readOnly_ = on;
    endResetModel();
    updateCurrent(true);
}

void DBGridModel::setColumnReadOnly(int column, bool on)
{
    // Bounds come from shown_: with no given columns, columns_ is empty and the shown columns are
    // made from the fields.
    if (column < 0 || column >= int(shown_.size()))
        return;
    if (size_t(column) < columns_.size())
        columns_[size_t(column)].readOnly = on;
    // Only the shown column changes when columns_ is empty, as resolveColumns builds those from
    // the fields.
    shown_[size_t(column)].column.readOnly = on;
    if (rows_ > 0)
        emit dataChanged(index(0, column), index(rows_ - 1, column));
}

int DBGridModel::liveCurrent() const
{
    db::Dataset* ds = dataset();
    if (!ds || !ds->active())
        return -1;
    // The new row sits after the recorded ones: with 5 records the inserted row is row 5, matching
    // a signature count of 6.
    if (ds->state() == db::DatasetState::Insert)
        return ds->recordCount();
    return ds->currentIndex();
}

DBGridModel::Signature DBGridModel::signature() const
{
    Signature s;
    db::Dataset* ds = dataset();
    if (!ds || !ds->active())
        return s;
    s.active = true;
    s.inserting = ds->state() == db::DatasetState::Insert;
    const int n = ds->recordCount();
    s.count = n + (s.inserting ? 1 : 0);
    if (n > 0) {
        // A refresh or filter that keeps the count still changes the first or last row object,
        // which marks a new view.
        s.first = ds->viewRow(0);
        s.last = ds->viewRow(n - 1);
    }
    s.fields.reserve(size_t(ds->fieldCount()));
    for (int i = 0; i < ds->fieldCount(); ++i)
        s.fields.push_back(&ds->field(i));
    return s;
}

void DBGridModel::resolveColumns()
{
    shown_.clear();
    db::Dataset* ds = dataset();
    const bool active = ds && ds->active();
    // No given columns: one per field, titled by its display label or else its name.
    if (columns_.empty()) {
        if (!active)
            return;
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const db::Field& f = ds->field(i);
            Shown s;
            s.column.fieldName = f.fieldName();
            s.column.title = f.displayLabel.isEmpty() ? f.fieldName() : f.displayLabel;
            s.fieldIndex = i;
            shown_.push_back(s);
        }
        return;
    }
    for (const DBGridColumn& c : columns_) {
        Shown s;
        s.column = c;
        if (active)
            if (db::Field* f = ds->findField(c.fieldName))
                s.fieldIndex = f->index();
        shown_.push_back(s);
    }
}

void DBGridModel::sync()
{
    const Signature s = signature();
    if (!(s == sig_)) {
        beginResetModel();
        sig_ = s;
        rows_ = s.count;
        resolveColumns();
        // Cleared so updateCurrent sends no header change for an old row number that the reset
        // made meaningless.
        current_ = -1;
        endResetModel();
        updateCurrent(true);
        return;
    }
    // The same view: a move of the cursor, or a row changed in place. Repainting
    // what is shown costs nothing more than the move itself.
    if (rows_ > 0 && !shown_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(shown_.size()) - 1));
    // Emits only if the cursor changed row; the header repaint that follows shows a state change
    // on the same row, such as Browse to Edit turning the arrow into "I".
    updateCurrent(false);
    if (current_ >= 0)
        emit headerDataChanged(Qt::Vertical, current_, current_);
}

void DBGridModel::rowChanged()
{
    const int r = liveCurrent();
    if (r >= 0 && r < rows_ && !shown_.empty())
        emit dataChanged(index(r, 0), index(r, int(shown_.size()) - 1));
}

void DBGridModel::updateCurrent(bool force)
{
    // A cursor beyond the rows the view knows counts as no current row.
    const int row = liveCurrent() < rows_ ? liveCurrent() : -1;
    if (row == current_ && !force)
        return;
    const int old = current_;
    current_ = row;
    if (old >= 0 && old < rows_)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

db::Field* DBGridModel::fieldAt(int column) const
{
    db::Dataset* ds = dataset();
    if (!ds || !ds->active() || column < 0 || column >= int(shown_.size()))
        return nullptr;
    const Shown& s = shown_[size_t(column)];
    // The index found at the last reset, unless the dataset was rebuilt meanwhile.
    if (s.fieldIndex >= 0 && s.fieldIndex < ds->fieldCount()) {
        db::Field& f = ds->field(s.fieldIndex);
        // The cached index is trusted only if that field still has the column's name (any case);
        // otherwise a lookup by name.
        if (f.fieldName().compare(s.column.fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return ds->findField(s.column.fieldName);
}

void DBGridModel::moveTo(int row)
{
    db::Dataset* ds = dataset();
    if (!ds || !ds->active() || row < 0)
        return;
    // Rows at or past recordCount (the inserted row) have no stored row to move to.
    if (row >= ds->recordCount())
        return; // the new row being inserted, or nothing
    // The row object is taken before the post so it can be found again if the post reorders the
    // rows.
    const db::Row* target = ds->viewRow(row);
    if (ds->editing()) {
        // The post may move rows; go to the row that was clicked, wherever it went.
        ds->checkBrowseMode();
        // For example, editing row 2 changes a sort key and the clicked row 4 ends up at 3: the
        // loop finds it at 3. If it is gone, the cursor stays.
        if (row >= ds->recordCount() || ds->viewRow(row) != target) {
            int found = -1;
            for (int i = 0; i < ds->recordCount(); ++i)
                if (ds->viewRow(i) == target) {
                    found = i;
                    break;
                }
            if (found < 0)
                return;
            row = found;
        }
    }
    if (row != ds->currentIndex())
        ds->setRecNo(row + 1);
}

int DBGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

const std::vector<db::Value>* DBGridModel::rowValues(int row) const
{
    db::Dataset* ds = dataset();
    if (!ds || !ds->active() || row < 0)
        return nullptr;
    // The row under the cursor in edit or insert is read from the edit buffer, so typed values
    // show before the post.
    if (ds->editing() && row == liveCurrent())
        return ds->currentValues();
    if (row < ds->recordCount())
        return &ds->viewRow(row)->values;
    return nullptr;
}

QString DBGridModel::displayText(const db::Field& f, const db::Value& v)
{
    if (v.isNull())
        return QString();
    const QString& fmt = f.displayFormat;
    auto wholeNumber = [&v] {
        // Rounds half away from zero: a Float 2.5 in an Integer field gives 3 under a display
        // format.
        return v.kind() == db::Value::Kind::Float ? std::int64_t(std::llround(v.toDouble())) : v.toInt();
    };
    switch (f.dataType()) {
    case db::FieldType::Float: return fmt.isEmpty() ? db::floatToText(v.toDouble()) : db::formatFloat(fmt, v.toDouble());
    case db::FieldType::Integer:
        // Without a format, a fractional value in an Integer field keeps its decimals rather than
        // being rounded.
        if (v.kind() == db::Value::Kind::Float && fmt.isEmpty())
            return db::floatToText(v.toDouble());
        return fmt.isEmpty() ? QString::number(wholeNumber()) : db::formatInteger(fmt, wholeNumber());
    case db::FieldType::DateTime: return db::formatDateTime(fmt, v.toDateTime());
    case db::FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: break;
    }
    if (v.kind() == db::Value::Kind::Float)
        return db::floatToText(v.toDouble());
    return v.toText();
}

QString DBGridModel::editText(const db::Field& f, const db::Value& v)
{
    if (!f.editMask.isEmpty()) {
        // A mask wins over the type; a date goes through it as dd/mm/yyyy and null as the mask's
        // empty text.
        const db::EditMask m = db::EditMask::parse(f.editMask);
        if (!m.isEmpty()) {
            if (v.isNull())
                return m.editText(QString());
            if (f.dataType() == db::FieldType::DateTime)
                return m.editText(db::formatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDateTime()));
            return m.editText(v.toText());
        }
    }
    if (v.isNull())
        return QString();
    switch (f.dataType()) {
    case db::FieldType::Float: return db::floatToText(v.toDouble());
    case db::FieldType::Integer:
        return v.kind() == db::Value::Kind::Float ? db::floatToText(v.toDouble()) : QString::number(v.toInt());
    case db::FieldType::DateTime:
    case db::FieldType::Boolean: return displayText(f, v);
    default: break;
    }
    if (v.kind() == db::Value::Kind::Float)
        return db::floatToText(v.toDouble());
    return v.toText();
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    db::Field* f = fieldAt(index.column());
    if (!f)
        return QVariant();
    // Check columns answer only the check state and centring; no text, so no editor text either.
    if (shown_[size_t(index.column())].column.checkBox) {
        // A check column shows its box and no text.
        if (role == Qt::CheckStateRole) {
            const std::vector<db::Value>* vals = rowValues(index.row());
            // A row with fewer values than the field's index counts as unchecked.
            const bool on = vals && f->index() < int(vals->size()) && (*vals)[size_t(f->index())].toBool();
            return on ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const std::vector<db::Value>* vals = rowValues(index.row());
        if (!vals || f->index() >= int(vals->size()))
            return QVariant();
        const db::Value& v = (*vals)[size_t(f->index())];
        return role == Qt::DisplayRole ? displayText(*f, v) : editText(*f, v);
    }
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = shown_[size_t(index.column())].column.alignment;
        if (a)
            return QVariant::fromValue(a | (a & Qt::AlignVertical_Mask ? Qt::Alignment() : Qt::AlignVCenter));
        const bool number = f->dataType() == db::FieldType::Integer || f->dataType() == db::FieldType::Float;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: break;
    }
    return QVariant();
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < int(shown_.size()) ? shown_[size_t(section)].column.title : QString();
    // The row indicator: the cursor, the row in edit, the new row.
    if (section != current_)
        return QString();
    db::Dataset* ds = dataset();
    if (ds && ds->state() == db::DatasetState::Insert)
        return QStringLiteral("*");
    if (ds && ds->state() == db::DatasetState::Edit)
        return QStringLiteral("I");
    return QStringLiteral("\u25B6");
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    // Editable needs the grid, the column and the field all writable, and the dataset able to
    // change; a check column gets checkable instead of editable.
    if (!index.isValid() || readOnly_)
        return fl;
    if (shown_[size_t(index.column())].column.readOnly)
        return fl;
    db::Field* f = fieldAt(index.column());
    if (f && !f->readOnly && datasetCanModify(dataset()))
        fl |= shown_[size_t(index.column())].column.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::CheckStateRole && index.isValid() && (flags(index) & Qt::ItemIsUserCheckable)) {
        bool ok = false;
        const QString fieldName = shown_[size_t(index.column())].column.fieldName;
        // The toggle moves the cursor to the clicked row and puts it in edit before setting the
        // field; a refused edit leaves ok false.
        runHandler([&] {
            if (index.row() != current_)
                moveTo(index.row());
            if (!editCurrentRow(dataSource()))
                return;
            dataset()->fieldByName(fieldName).setAsBoolean(value.toInt() == Qt::Checked);
            ok = true;
        });
        return ok;
    }
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool ok = false;
    runHandler([&] { ok = writeCell(index, value.toString()); });
    return ok;
}

bool DBGridModel::writeCell(const QModelIndex& index, const QString& text)
{
    if (!index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // An editor closed on the text it opened with changed nothing: the row is not put
    // in edit, so nothing that an edit would post (a pending detail) is written.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    const QString fieldName = shown_[size_t(index.column())].column.fieldName;
    // Compared with current_, the row the view shows as current, so a cell on another row moves
    // the dataset first.
    if (index.row() != current_)
        moveTo(index.row());
    if (!beginRowEdit())
        return false;
    // The field parses the text itself; what it throws passes to the caller through runHandler in
    // setData.
    dataset()->fieldByName(fieldName).setText(text);
    return true;
}

bool DBGridModel::beginRowEdit()
{
    return editCurrentRow(dataSource());
}

} // namespace ui
