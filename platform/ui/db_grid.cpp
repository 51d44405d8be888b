#include "platform/ui/db_grid.h"

#include "platform/db/dataset.h"
#include "platform/ui/handler.h"

#include <QApplication>
#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

namespace ui {

DBGrid::DBGrid(const QString& name, QWidget* parent) : QTableView(parent), model_(new DBGridModel(this))
{
    setObjectName(name);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows of one height: a table of many thousand rows scrolls without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("\u25B6")) + 12);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(model_, &DBGridModel::currentRowChanged, this, [this](int row) { followCursor(row); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { sectionResized(column, size); });
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { sizing_ = true; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { widenForCurrentRow(); });
    setReadOnly(false);
}

DBGrid::~DBGrid()
{
    // The model's link goes with the model; nothing is to be followed meanwhile.
    disconnect(model_, nullptr, this, nullptr);
}

void DBGrid::setDataSource(db::DataSource* ds)
{
    model_->setDataSource(ds);
}

void DBGrid::setColumns(std::vector<DBGridColumn> columns)
{
    userWidths_.clear();
    measured_.clear();
    model_->setColumns(std::move(columns));
}

void DBGrid::addColumn(const QString& title, const QString& fieldName, int width, Qt::Alignment alignment)
{
    std::vector<DBGridColumn> cols = model_->columns();
    DBGridColumn c;
    c.title = title;
    c.fieldName = fieldName;
    c.width = width;
    c.alignment = alignment;
    cols.push_back(c);
    setColumns(std::move(cols));
}

void DBGrid::addCheckColumn(const QString& title, const QString& fieldName, int width)
{
    std::vector<DBGridColumn> cols = model_->columns();
    DBGridColumn c;
    c.title = title;
    c.fieldName = fieldName;
    c.width = width;
    c.checkBox = true;
    cols.push_back(c);
    setColumns(std::move(cols));
}

void DBGrid::setReadOnly(bool on)
{
    model_->setReadOnly(on);
    // A click on the current cell edits it too, at once (mouseReleaseEvent).
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

QString DBGrid::cellText(int row, int column) const
{
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

// A width set from outside the grid (the user dragging a border) is kept across
// resets; the last column's follows the grid's own width and is not kept.
void DBGrid::sectionResized(int column, int size)
{
    if (sizing_ || column < 0 || column >= model_->columnCount() || column == model_->columnCount() - 1)
        return;
    if (size_t(column) < fitted_.size())
        fitted_[size_t(column)] = false;
    const QString name = model_->columnAt(column).fieldName.toLower();
    auto it = std::find_if(userWidths_.begin(), userWidths_.end(), [&](const auto& p) { return p.first == name; });
    if (it != userWidths_.end())
        it->second = size;
    else
        userWidths_.emplace_back(name, size);
}

void DBGrid::applyWidths()
{
    sizing_ = true;
    const int last = model_->columnCount() - 1;
    fitted_.assign(size_t(std::max(0, last + 1)), false);
    for (int c = 0; c < last; ++c) {
        const DBGridColumn& col = model_->columnAt(c);
        const QString name = col.fieldName.toLower();
        auto it = std::find_if(userWidths_.begin(), userWidths_.end(), [&](const auto& p) { return p.first == name; });
        if (it != userWidths_.end())
            setColumnWidth(c, it->second);
        else if (col.width > 0)
            setColumnWidth(c, col.width);
        else {
            auto m = std::find_if(measured_.begin(), measured_.end(), [&](const auto& p) { return p.first == name; });
            if (m != measured_.end()) {
                setColumnWidth(c, m->second);
            } else {
                const int w = fittedWidth(c);
                setColumnWidth(c, w);
                if (model_->rowCount() > 0)
                    measured_.emplace_back(name, w);
            }
            fitted_[size_t(c)] = true;
        }
    }
    sizing_ = false;
    widenForCurrentRow();
}

void DBGrid::widenForCurrentRow()
{
    const int row = model_->currentRow();
    if (row < 0 || sizing_)
        return;
    const QFontMetrics cells(font());
    sizing_ = true;
    for (size_t c = 0; c < fitted_.size(); ++c) {
        if (!fitted_[c])
            continue;
        const int w = std::min(cells.horizontalAdvance(cellText(row, int(c))) + 14, 60 * cells.averageCharWidth());
        if (w <= columnWidth(int(c)))
            continue;
        setColumnWidth(int(c), w);
        const QString name = model_->columnAt(int(c)).fieldName.toLower();
        auto m = std::find_if(measured_.begin(), measured_.end(), [&](const auto& p) { return p.first == name; });
        if (m != measured_.end())
            m->second = w;
        else
            measured_.emplace_back(name, w);
    }
    sizing_ = false;
}

int DBGrid::fittedWidth(int column) const
{
    // The first rows stand for the rest: a table of many thousand rows is not read
    // through for its widths. A long text shows its beginning.
    constexpr int kSampleRows = 200;
    const QFontMetrics cells(font());
    const QFontMetrics header(horizontalHeader()->font());
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    int w = header.horizontalAdvance(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
            margin + 8;
    const int rows = std::min(model_->rowCount(), kSampleRows);
    for (int r = 0; r < rows; ++r)
        w = std::max(w, cells.horizontalAdvance(cellText(r, column)) + 14);
    return std::clamp(w, horizontalHeader()->minimumSectionSize(), 60 * cells.averageCharWidth());
}

void DBGrid::followCursor(int row)
{
    if (committing_) {
        // Moving the view now would commit the editor being committed once more.
        followPending_ = true;
        return;
    }
    syncing_ = true;
    QItemSelectionModel* sel = selectionModel();
    if (row < 0) {
        sel->clear();
    } else {
        const int col = std::max(0, currentIndex().column());
        const QModelIndex idx = model_->index(row, std::min(col, std::max(0, model_->columnCount() - 1)));
        if (idx.isValid() && idx != currentIndex()) {
            sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            if (!pressing_)
                scrollTo(idx);
        } else if (idx.isValid() && !sel->isRowSelected(row, QModelIndex())) {
            sel->select(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    syncing_ = false;
}

void DBGrid::commitEdit()
{
    if (!editingCell())
        return;
    const QModelIndex at = currentIndex();
    QWidget* editor = at.isValid() ? indexWidget(at) : nullptr;
    if (!editor) {
        editor = QApplication::focusWidget();
        if (!editor || editor == this || !isAncestorOf(editor))
            return;
    }
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::commitData(QWidget* editor)
{
    if (committing_)
        return; // the handler of the field moved the view: this editor is being handed over already
    committing_ = true;
    followPending_ = false;
    QTableView::commitData(editor); // the model's write runs in the handler guard: nothing is thrown
    committing_ = false;
    if (!followPending_)
        return;
    followPending_ = false;
    // The value is handed over: on another row the editor closes without a second commit.
    const int row = model_->currentRow();
    if (row != currentIndex().row())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    followCursor(row);
}

bool DBGrid::moveDatasetTo(int row)
{
    bool ok = false;
    runHandler([&] {
        model_->moveTo(row);
        ok = true;
    });
    // The view shows the dataset's cursor, whether the move happened or not.
    followCursor(model_->currentRow());
    return ok;
}

void DBGrid::mousePressEvent(QMouseEvent* e)
{
    pressedOnCell_ = false;
    const QModelIndex idx = indexAt(e->position().toPoint());
    pressedOnCurrent_ = idx.isValid() && idx == currentIndex() && !editingCell();
    if (e->button() == Qt::LeftButton && idx.isValid()) {
        commitEdit();
        // Move the dataset before the view acts on the press: a post may reset the rows.
        // The row pressed is on view: scrolling to it would put another row under the mouse.
        pressing_ = true;
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        const bool moved = idx.row() == model_->currentRow() || moveDatasetTo(idx.row());
        setAutoScroll(scrolls);
        pressing_ = false;
        if (!moved)
            return;
        pressedOnCell_ = true;
    }
    QTableView::mousePressEvent(e);
}

void DBGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    const QModelIndex idx = indexAt(e->position().toPoint());
    const bool cell = pressedOnCell_ && e->button() == Qt::LeftButton && idx.isValid();
    pressedOnCell_ = false;
    // A click on the current cell opens its editor at once: keys typed right after
    // it go into the cell, none is lost waiting for a double click.
    if (cell && pressedOnCurrent_ && idx == currentIndex() && (model_->flags(idx) & Qt::ItemIsEditable) &&
        edit(idx, AllEditTriggers, nullptr))
        if (auto* line = qobject_cast<QLineEdit*>(indexWidget(idx)))
            line->selectAll();
    pressedOnCurrent_ = false;
    if (cell && onCellClick)
        runHandler(onCellClick);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A cursor key ends the editing of a cell, also when there is no row to go to.
    commitEdit();
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (!target.isValid() || target.row() == model_->currentRow())
        return target;
    moveDatasetTo(target.row());
    const int row = model_->currentRow();
    return row >= 0 ? model_->index(row, target.column()) : QModelIndex();
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid() || current.row() == model_->currentRow())
        return;
    // A change of row that came neither by the mouse nor by the cursor keys.
    moveDatasetTo(current.row());
}

} // namespace ui
