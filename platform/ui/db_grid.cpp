#include "platform/ui/db_grid.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/format.h"
#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"

#include <QApplication>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>

namespace ui {

namespace {

const char* const kAmountEditor = "qxAmountEditor";

// The cells' editors: in a column of amounts the numeric keypad's decimal key types
// the program's decimal separator, as in an amount box.
// The first key typed into a cell puts its row in edit, as in an edit box, so
// that whatever posts or moves the dataset afterwards hands the cell over first.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::function<void(QWidget* editor)> onTyped;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const auto* model = qobject_cast<const DBGridModel*>(index.model());
        const db::Field* f = model ? model->fieldAt(index.column()) : nullptr;
        if (editor && f && f->dataType() == db::FieldType::Float)
            editor->setProperty(kAmountEditor, true);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            QObject::connect(line, &QLineEdit::textEdited, line, [this, line] {
                if (onTyped)
                    onTyped(line);
            });
        return editor;
    }

    // What the user has typed into an editor stays while the row around it repaints
    // (the first key puts the row in edit, which shows again every cell).
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // An editor nobody typed into hands nothing over: what it shows may be older
    // than the field, which code may have set meanwhile.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && object->property(kAmountEditor).toBool()) {
            auto* k = static_cast<QKeyEvent*>(event);
            const QString separator(db::decimalSeparator());
            if (isKeypadDecimal(k) && k->text() != separator) {
                QKeyEvent asSeparator(k->type(), k->key(), k->modifiers(), separator, k->isAutoRepeat(), k->count());
                QCoreApplication::sendEvent(object, &asSeparator);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

DBGrid::DBGrid(const QString& name, QWidget* parent) : QTableView(parent), model_(new DBGridModel(this))
{
    setObjectName(name);
    setModel(model_);
    auto* delegate = new CellDelegate(this);
    delegate->onTyped = [this](QWidget* editor) { typedInCell(editor); };
    setItemDelegate(delegate);
    model_->onUpdateData = [this] { handOverEditor(); };
    model_->onEditingEnded = [this] { dropEditor(); };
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
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        sizing_ = true;
        resetting_ = true;
    });
    // After the view's own reset, which has let go of every editor.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        resetting_ = false;
        applyWidths();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { widenForCurrentRow(); });
    setReadOnly(false);
}

DBGrid::~DBGrid()
{
    // The model's link goes with the model; nothing is to be followed meanwhile.
    disconnect(model_, nullptr, this, nullptr);
    model_->onUpdateData = nullptr;
    model_->onEditingEnded = nullptr;
}

void DBGrid::setDataSource(db::DataSource* ds)
{
    model_->setDataSource(ds);
}

void DBGrid::setColumns(std::vector<DBGridColumn> columns)
{
    userWidths_.clear();
    measured_.clear();
    leastWidths_.clear();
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
    if (size_t(column) < widths_.size()) {
        widths_[size_t(column)].fitted = false;
        widths_[size_t(column)].byUser = true;
        widths_[size_t(column)].wanted = size;
    }
    remember(userWidths_, model_->columnAt(column).fieldName, size);
}

namespace {

// The width kept under a field's name in a list of them, or -1.
int recalled(const std::vector<std::pair<QString, int>>& list, const QString& fieldName)
{
    const QString name = fieldName.toLower();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
    return it != list.end() ? it->second : -1;
}

} // namespace

void DBGrid::remember(std::vector<std::pair<QString, int>>& list, const QString& fieldName, int width)
{
    const QString name = fieldName.toLower();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
    if (it != list.end())
        it->second = width;
    else
        list.emplace_back(name, width);
}

void DBGrid::applyWidths()
{
    const int count = model_->columnCount();
    widths_.assign(size_t(std::max(0, count)), ColumnWidth{});
    for (int c = 0; c < count; ++c) {
        const DBGridColumn& col = model_->columnAt(c);
        ColumnWidth& w = widths_[size_t(c)];
        int least = recalled(leastWidths_, col.fieldName);
        int fitted = recalled(measured_, col.fieldName);
        // Whole codes are looked for in the rows of every reset (another group, a
        // filter); a fitted width is measured once and then only widens.
        if (least < 0 || model_->rowCount() > 0 || (col.width <= 0 && fitted < 0)) {
            const Measure m = measure(c);
            least = std::max(least, m.least);
            if (fitted < 0)
                fitted = m.fitted;
            if (model_->rowCount() > 0) {
                remember(leastWidths_, col.fieldName, least);
                remember(measured_, col.fieldName, fitted);
            }
        }
        w.least = least;
        if (const int user = recalled(userWidths_, col.fieldName); user >= 0 && c < count - 1) {
            w.wanted = user;
            w.byUser = true;
        } else if (col.width > 0) {
            w.wanted = col.width;
        } else {
            w.wanted = fitted;
            w.fitted = true;
        }
    }
    sizing_ = false; // the reset is over: what resizes now is ours or the user's
    widenForCurrentRow();
    layOutColumns();
}

void DBGrid::widenForCurrentRow()
{
    const int row = model_->currentRow();
    if (row < 0 || sizing_ || widths_.size() != size_t(model_->columnCount()))
        return;
    const QFontMetrics cells(font());
    bool wider = false;
    for (size_t c = 0; c < widths_.size(); ++c) {
        ColumnWidth& w = widths_[c];
        const QString text = cellText(row, int(c));
        const QString name = model_->columnAt(int(c)).fieldName;
        const int least = cellWidth(cells, text.left(kCodeLength));
        if (least > w.least) {
            w.least = least;
            remember(leastWidths_, name, least);
            wider = true;
        }
        if (w.fitted) {
            const int fitted = std::min(cellWidth(cells, text), 60 * cells.averageCharWidth());
            if (fitted > w.wanted) {
                w.wanted = fitted;
                remember(measured_, name, fitted);
                wider = true;
            }
        }
    }
    if (wider)
        layOutColumns();
}

int DBGrid::cellWidth(const QFontMetrics& cells, const QString& text)
{
    return cells.horizontalAdvance(text) + 14;
}

DBGrid::Measure DBGrid::measure(int column) const
{
    // The first rows stand for the rest: a table of many thousand rows is not read
    // through for its widths. A long text shows its beginning.
    constexpr int kSampleRows = 200;
    const QFontMetrics cells(font());
    const int title = titleWidth(column);
    Measure m{title, title};
    const int rows = std::min(model_->rowCount(), kSampleRows);
    for (int r = 0; r < rows; ++r) {
        const QString text = cellText(r, column);
        m.least = std::max(m.least, cellWidth(cells, text.left(kCodeLength)));
        m.fitted = std::max(m.fitted, cellWidth(cells, text));
    }
    const int minimum = horizontalHeader()->minimumSectionSize();
    m.least = std::max(m.least, minimum);
    m.fitted = std::clamp(m.fitted, minimum, std::max(minimum, 60 * cells.averageCharWidth()));
    m.fitted = std::max(m.fitted, m.least);
    return m;
}

int DBGrid::titleWidth(int column) const
{
    const QFontMetrics header(horizontalHeader()->font());
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    const int title =
        header.horizontalAdvance(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) + margin + 8;
    return std::max(title, horizontalHeader()->minimumSectionSize());
}

// Every column shows its title and the first characters of its texts (a whole code
// of the program). Where the wanted widths would push columns out of sight, the
// columns wider than that give way first, in proportion to what they have beyond
// it; widths the user set are kept. The last column takes the rest, its title at
// least: a longer text in it shows its beginning rather than a scroll bar.
void DBGrid::layOutColumns()
{
    const int count = int(widths_.size());
    if (count == 0 || count != model_->columnCount())
        return;
    const int last = count - 1;
    const int lastLeast = titleWidth(last);
    std::vector<int> w(static_cast<size_t>(count));
    int total = 0;
    int spare = 0; // what the columns that may give way have beyond their least width
    for (int c = 0; c < last; ++c) {
        const ColumnWidth& cw = widths_[size_t(c)];
        w[size_t(c)] = cw.byUser ? cw.wanted : std::max(cw.wanted, cw.least);
        total += w[size_t(c)];
        if (!cw.byUser)
            spare += w[size_t(c)] - cw.least;
    }
    const int room = viewport()->width() - lastLeast;
    int excess = std::min(total - room, spare);
    if (excess > 0 && spare > 0) {
        const int share = excess;
        for (int c = 0; c < last && excess > 0; ++c) {
            const ColumnWidth& cw = widths_[size_t(c)];
            if (cw.byUser)
                continue;
            const int beyond = w[size_t(c)] - cw.least;
            const int cut = std::min({beyond, excess, int((qint64(share) * beyond + spare - 1) / spare)});
            w[size_t(c)] -= cut;
            excess -= cut;
        }
    }
    sizing_ = true;
    // The header keeps the last column at least as wide as it was last set, whatever it stretches to.
    setColumnWidth(last, lastLeast);
    for (int c = 0; c < last; ++c)
        if (columnWidth(c) != w[size_t(c)])
            setColumnWidth(c, w[size_t(c)]);
    sizing_ = false;
}

void DBGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    layOutColumns();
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
    QWidget* editor = cellEditor();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget* DBGrid::cellEditor() const
{
    // While the rows reset, the editor being let go belongs to the view no more.
    if (!editingCell() || resetting_)
        return nullptr;
    const QModelIndex at = currentIndex();
    QWidget* editor = at.isValid() ? indexWidget(at) : nullptr;
    if (!editor) {
        editor = QApplication::focusWidget();
        if (!editor || editor == this || !isAncestorOf(editor))
            return nullptr;
    }
    return editor;
}

// Before the dataset posts, from whatever posts it: the text typed in the current
// cell goes to its field, or the post stops with the field's refusal and the text
// stays in the cell to be corrected.
void DBGrid::handOverEditor()
{
    if (committing_)
        return; // a handler of the field being written posts: the text is in the field already
    QWidget* editor = cellEditor();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        commitEdit();
        return;
    }
    const QModelIndex at = currentIndex();
    // A message shown while the text is written takes the focus, and the view may
    // let the editor go meanwhile: it is closed only if it is still this view's.
    QPointer<QLineEdit> kept(line);
    if (line->isModified() && at.row() == model_->currentRow()) {
        committing_ = true;
        followPending_ = false;
        struct Fine {
            bool& b;
            ~Fine() { b = false; }
        } fine{committing_};
        model_->writeCell(at, line->text());
    }
    if (kept && cellEditor() == kept)
        closeEditor(kept, QAbstractItemDelegate::NoHint);
    if (followPending_) {
        followPending_ = false;
        followCursor(model_->currentRow());
    }
}

// The row went back to rest without this grid's text (a cancel): the cell shows the field again.
void DBGrid::dropEditor()
{
    if (committing_)
        return;
    if (QWidget* editor = cellEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DBGrid::typedInCell(QWidget* editor)
{
    db::Dataset* ds = dataset();
    if (!ds || !ds->active() || ds->editing())
        return;
    bool ok = false;
    runHandler([&] { ok = model_->beginRowEdit(); });
    if (!ok && editor && editor->isVisible())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool DBGrid::startTyping()
{
    db::Dataset* ds = dataset();
    const int row = model_->currentRow();
    if (!ds || !ds->active() || row < 0 || isReadOnly())
        return false;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QModelIndex cell = model_->index(row, c);
        if (isColumnHidden(c) || !(model_->flags(cell) & Qt::ItemIsEditable))
            continue;
        setFocus(Qt::OtherFocusReason);
        setCurrentIndex(cell);
        scrollTo(cell);
        if (!edit(cell, AllEditTriggers, nullptr))
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(indexWidget(cell)))
            line->selectAll();
        return true;
    }
    return false;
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
