/*
 * Keeps rows loaded from a source and shows them through a view of row pointers that the master
 * link, the filter and the sort narrow and order, with a cursor (cur_) over that view and a
 * separate buffer for the row being edited or inserted. Opening, rereading and relinking all run
 * reload, then resolveView, then readLinkValues, then rebuildView, because each step needs the
 * field indexes or link values the one before produced. A detail follows its master through a
 * MasterLink on the master's DataSource, and the master posts its details' edits before it moves,
 * edits, posts, deletes or closes. Every change reaches the attached DataSources through the
 * notify functions, which disableControls can hold back and enableControls later sends as one
 * notice.
 */
#include "platform/db/dataset.h"

#include "platform/db/errors.h"

#include <algorithm>

namespace db {

// Maps each DatasetState to its lowercase text; a value outside the enumerators, such as a cast
// integer, gets "?".
const char* stateName(DatasetState s)
{
    switch (s) {
    case DatasetState::Inactive: return "inactive";
    case DatasetState::Browse: return "browse";
    case DatasetState::Edit: return "edit";
    case DatasetState::Insert: return "insert";
    }
    return "?";
}

// One shared null value, returned by reference wherever there is no row or column to read, so
// callers never get a dangling reference.
static const Value kNull;

// The detail side of a master/detail link: follows the master's data source.
class Dataset::MasterLink : public DataLink {
public:
    // The detail's masterLink_ owns this link; the link only refers back to the detail.
    explicit MasterLink(Dataset& detail) : detail_(detail) {}
    Dataset& detail() const { return detail_; }
    // The master opening or closing changes whether the detail is restricted, so the link is read
    // again.
    void activeChanged() override { detail_.masterChanged(); }
    void dataSetChanged() override { detail_.masterChanged(); }
    // A null field means the whole master record changed; otherwise only a change to one of the
    // master fields the link reads refilters the detail, so editing other master columns leaves
    // the detail's cursor alone.
    void recordChanged(Field* f) override
    {
        if (!f)
            detail_.masterChanged();
        else if (std::find(detail_.masterLinkFields_.begin(), detail_.masterLinkFields_.end(), f) !=
                 detail_.masterLinkFields_.end())
            detail_.masterChanged();
    }
    bool followsWhileHeld() const override { return true; }

private:
    Dataset& detail_;
};

// "a;b", "a, b": read on every move of a master, so without a regular expression.
static QStringList splitFieldList(const QString& text)
{
    QStringList out;
    qsizetype start = 0;
    // Runs one step past the end so the last piece is flushed; empty pieces are dropped, e.g. "a;
    // ,b" gives "a" and "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char(';') && text[i] != QLatin1Char(','))
            continue;
        const QString t = text.mid(start, i - start).trimmed();
        if (!t.isEmpty())
            out << t;
        start = i + 1;
    }
    return out;
}

Dataset::Dataset(DataModule* owner, const QString& name) : Component(owner, name) {}

// Each source's dataset_ pointer is cleared so no source keeps pointing at a destroyed dataset;
// the master link is released last.
Dataset::~Dataset()
{
    // Data sources outlive nothing: they only point at us.
    for (DataSource* ds : sources_)
        ds->dataset_ = nullptr;
    sources_.clear();
    masterLink_.reset();
}

// ------------------------------------------------------------------ lifecycle

QString Dataset::notActiveText() const
{
    return QStringLiteral("%1: dataset non aperto").arg(name());
}

void Dataset::checkActive() const
{
    // Called first by nearly every public operation, so an inactive dataset fails with a
    // DatabaseError rather than reading an empty view.
    if (state_ == DatasetState::Inactive)
        throw DatabaseError(notActiveText());
}

void Dataset::open()
{
    // Opening an open dataset does nothing, and beforeOpen does not run again.
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    // A failed load leaves the state Inactive; releaseRows gives back whatever the source had
    // acquired.
    try {
        reload();
    } catch (...) {
        releaseRows();
        throw;
    }
    state_ = DatasetState::Browse;
    // resolveView throws on a sort, filter or link field name the loaded columns lack; the dataset
    // is then taken back to Inactive with no rows, so it is never left half open.
    try {
        resolveView();
    } catch (...) {
        state_ = DatasetState::Inactive;
        view_.clear();
        viewChanged();
        rows_.clear();
        rowsChanged();
        arena_.clear();
        releaseRows();
        throw;
    }
    // Link values must be read before the view is built, because passes compares each row against
    // them.
    readLinkValues();
    rebuildView();
    // The cursor starts on the first row, or at -1 when nothing passes the link and filter.
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    modified_ = false;
    notifyActive();
    if (afterOpen)
        afterOpen(*this);
}

// Reads the columns and rows from the source; on failure the rows held stay as they were.
void Dataset::reload()
{
    // Columns, rows and text are loaded into locals so that a throwing loadRows leaves the held
    // rows untouched; loading_ is true only while it runs.
    std::vector<ColumnInfo> cols;
    std::vector<std::unique_ptr<Row>> rows;
    TextArena arena;
    loading_ = true;
    try {
        loadRows(cols, rows, arena);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    // Fields are rebuilt before the rows are swapped in, so keyColumn_ and the column indexes
    // match the new layout.
    buildFields(cols);
    // The old rows go before the arena that holds their text.
    rows_ = std::move(rows);
    rowsChanged();
    arena_ = std::move(arena);
    // seq numbers start at 1 in load order; lessThan breaks ties by seq, and deleteRecord relies
    // on rows_ staying in seq order.
    nextSeq_ = 1;
    for (auto& r : rows_)
        r->seq = nextSeq_++;
}

void Dataset::close()
{
    if (!active())
        return;
    postDetails(); // a detail that cannot post keeps this dataset open
    if (beforeClose)
        beforeClose(*this);
    // Closing discards an unposted edit.
    state_ = DatasetState::Inactive;
    // editRow_ and the view point into rows_, so both are dropped before the rows are freed.
    editRow_ = nullptr;
    buffer_ = Row();
    view_.clear();
    viewChanged();
    rows_.clear();
    rowsChanged();
    arena_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    // Gives back what the source held for the rows, as after a failed open.
    releaseRows();
    notifyActive();
    if (afterClose)
        afterClose(*this);
}

// A close that throws, from a detail whose post fails, is followed by cancelling the edit of every
// detail reached through a MasterLink on any source, then a second close; nothing is allowed to
// escape. The sources and links are copied since cancel handlers may change them.
void Dataset::closeOnDestruction() noexcept
{
    try {
        close();
        return;
    } catch (...) {
    }
    // A detail that cannot post on the way out loses its edit, as closing discards one.
    for (DataSource* ds : std::vector<DataSource*>(sources_))
        for (DataLink* l : std::vector<DataLink*>(ds->links()))
            if (auto* ml = dynamic_cast<MasterLink*>(l)) {
                try {
                    ml->detail().cancel();
                } catch (...) {
                }
            }
    try {
        close();
    } catch (...) {
    }
}

// The rows read again from the source, with the view's filter, link and sort over them.
void Dataset::rereadRows()
{
    // reload may change the column layout, so the sort, filter and link columns are resolved again
    // before the link values are read and the view is built.
    reload();
    resolveView();
    readLinkValues();
    rebuildView();
}

void Dataset::refresh()
{
    checkActive();
    // Posts this dataset's pending edit and its details' first, so the reread never discards them.
    checkBrowseMode();
    std::int64_t key = currentKey();
    // seq is nonzero for any row in the view, since numbering starts at 1; it only tells whether
    // the cursor was on a row.
    std::uint64_t seqHint = (cur_ >= 0) ? view_[size_t(cur_)]->seq : 0;
    int oldCur = cur_;
    rereadRows();
    cur_ = view_.empty() ? -1 : 0;
    bool found = false;
    // With a key column the cursor goes back to the first row carrying the old key; a key no
    // longer present leaves it on the first row.
    if (keyColumn_ >= 0) {
        for (size_t i = 0; i < view_.size(); ++i)
            if (view_[i]->key == key) {
                cur_ = int(i);
                found = true;
                break;
            }
    }
    // Without a key column the cursor keeps its position if still in range: at row 5 of a reread
    // giving 8 rows it stays at 5; with 4 rows it goes to 0.
    if (!found && keyColumn_ < 0 && seqHint && oldCur >= 0 && oldCur < int(view_.size()))
        cur_ = oldCur;
    bof_ = eof_ = view_.empty();
    notifyDataSet();
}

void Dataset::rereadKeepingEdit()
{
    checkActive();
    // Without a pending edit that can be found again, refresh runs, and its checkBrowseMode posts
    // any edit still in progress.
    std::optional<PendingEdit> e = pendingEdit();
    if (!e) {
        refresh();
        return;
    }
    postDetails();
    // The reload frees the rows editRow_ points to, so it is cleared before it can dangle; takeUp
    // then finds the row again by key.
    editRow_ = nullptr; // the old rows go with the reload
    rereadRows();
    takeUp(*e);
}

// Snapshots the edit by column name, so takeUp can lay it over rows read after the layout changed;
// nothing when inactive or not editing.
std::optional<PendingEdit> Dataset::pendingEdit() const
{
    if (!active() || !editing())
        return std::nullopt;
    // An Edit can be found again only by a key: either a key column exists or the row's own key is
    // nonzero.
    if (state_ == DatasetState::Edit && keyColumn_ < 0 && editRow_->key == 0)
        return std::nullopt; // no key to find its row again by
    PendingEdit e;
    e.inserting = state_ == DatasetState::Insert;
    e.key = e.inserting ? 0 : editRow_->key;
    e.columns = fieldNames();
    e.values = buffer_.values;
    if (!e.inserting)
        e.asRead = editRow_->values;
    // changed_ is padded with false to the buffer's width, so the snapshot's flags and values
    // always pair up.
    e.changed = changed_;
    e.changed.resize(e.values.size(), false);
    e.modified = modified_;
    return e;
}

// Returns the dataset to Browse without posting and hands back the snapshot; an edit that cannot
// be snapshotted is cancelled, and the returned value is then empty.
std::optional<PendingEdit> Dataset::setAsideEdit()
{
    std::optional<PendingEdit> e = pendingEdit();
    if (!e) {
        if (active() && editing())
            cancel();
        return e;
    }
    // endEdit leaves changed_ as it is, so it is cleared here.
    changed_.clear();
    endEdit();
    return e;
}

// Back at rest with the rows as read: the edit's buffer goes.
void Dataset::endEdit()
{
    state_ = DatasetState::Browse;
    editRow_ = nullptr;
    buffer_ = Row();
    modified_ = false;
    // The view may have shrunk meanwhile: with 3 rows and the cursor at 3, it moves to 2; with no
    // rows it becomes -1.
    if (cur_ >= int(view_.size()))
        cur_ = int(view_.size()) - 1;
    // Both flags are true only for an empty view.
    eof_ = bof_ = view_.empty();
    notifyState();
    notifyDataSet();
}

void Dataset::takeUpEdit(const PendingEdit& edit)
{
    checkActive();
    // Taking up an edit over another one would lose that one, so it is refused.
    if (editing())
        throw DatabaseError(QStringLiteral("%1: il dataset è già in modifica").arg(name()));
    takeUp(edit);
}

// The edit's values laid over the rows as read now, column by column by name (a
// reopening may have changed the layout); the state, the buffer and the row in edit
// as the edit had them.
void Dataset::takeUp(const PendingEdit& e)
{
    const size_t n = fields_.size();
    // Matched case-insensitively by name; e.g. edit columns [Id, Name] over fields [name, id,
    // note] give from = [1, 0, -1], and a -1 column keeps the row's current value.
    std::vector<int> from(n, -1); // the edit's column of each column
    for (size_t c = 0; c < n; ++c)
        for (qsizetype i = 0; i < e.columns.size(); ++i)
            if (e.columns[i].compare(fields_[c]->fieldName(), Qt::CaseInsensitive) == 0) {
                from[c] = int(i);
                break;
            }
    changed_.assign(n, false);
    Row* r = nullptr;
    if (!e.inserting) {
        // Searches all rows_, not just the view, since the filter or link may now hide the edited
        // row.
        for (auto& row : rows_)
            if (row->key == e.key) {
                r = row.get();
                break;
            }
        if (!r) {
            // Gone from the source meanwhile: the row as read stays, and its post says so.
            auto row = std::make_unique<Row>();
            row->values.resize(n);
            for (size_t c = 0; c < n; ++c)
                if (from[c] >= 0 && size_t(from[c]) < e.asRead.size())
                    row->values[c] = e.asRead[size_t(from[c])];
            row->key = e.key;
            row->seq = nextSeq_++;
            r = row.get();
            rows_.push_back(std::move(row));
            rowsChanged();
            rebuildView();
        }
        // The buffer starts from the row as read now, so columns the edit did not change show the
        // source's current values.
        buffer_.values = r->values;
        buffer_.key = r->key;
    } else {
        buffer_ = Row();
        buffer_.values.resize(n);
    }
    for (size_t c = 0; c < n; ++c) {
        const int i = from[c];
        if (i < 0 || size_t(i) >= e.values.size())
            continue;
        // An insert takes every mapped value, since its buffer has no row behind it; an edit takes
        // only the columns it had changed.
        if (e.inserting)
            buffer_.values[c] = e.values[size_t(i)];
        if (size_t(i) < e.changed.size() && e.changed[size_t(i)]) {
            buffer_.values[c] = e.values[size_t(i)];
            changed_[c] = true;
        }
    }
    // modified_ is restored as the snapshot had it, not derived from the changed flags.
    modified_ = e.modified;
    editRow_ = r;
    if (r) {
        auto it = std::find(view_.begin(), view_.end(), r);
        // The cursor goes onto the edited row when it is in the view, otherwise it is clamped to
        // the view.
        cur_ = it != view_.end() ? int(it - view_.begin()) : (view_.empty() ? -1 : std::clamp(cur_, 0, int(view_.size()) - 1));
        bof_ = eof_ = false;
    } else {
        cur_ = view_.empty() ? -1 : std::clamp(cur_, 0, int(view_.size()) - 1);
    }
    // State listeners hear only a real state change; the dataset notice always goes out.
    const bool stateChanged = state_ != (e.inserting ? DatasetState::Insert : DatasetState::Edit);
    state_ = e.inserting ? DatasetState::Insert : DatasetState::Edit;
    if (stateChanged)
        notifyState();
    notifyDataSet();
}

// Columns are matched to old fields by name, ignoring case, and by type; a column whose type
// changed gets a new Field, and fields of vanished columns are freed when old goes out of scope.
void Dataset::buildFields(const std::vector<ColumnInfo>& cols)
{
    // Keep the field objects of columns that are still there: handlers may hold them.
    std::vector<std::unique_ptr<Field>> old = std::move(fields_);
    fields_.clear();
    keyColumn_ = -1;
    for (size_t i = 0; i < cols.size(); ++i) {
        const ColumnInfo& c = cols[i];
        std::unique_ptr<Field> f;
        for (auto& o : old)
            if (o && o->name_.compare(c.name, Qt::CaseInsensitive) == 0 && o->type_ == c.type) {
                f = std::move(o);
                break;
            }
        if (!f)
            f = std::make_unique<Field>(*this, c.name, c.type, int(i));
        // A reused field takes the source's current spelling and position.
        f->name_ = c.name;
        f->index_ = int(i);
        f->size = c.size;
        f->displayFormat = c.displayFormat;
        f->editMask = c.editMask;
        f->isKey = c.isKey;
        // Settings made through setFieldDisplayFormat, setFieldEditMask and setFieldChangeHandler
        // are kept by lowercase name and override the source's on every build, so they survive
        // reopening.
        auto it = fieldSettings_.constFind(c.name.toLower());
        if (it != fieldSettings_.cend()) {
            if (it->hasFormat)
                f->displayFormat = it->displayFormat;
            if (it->hasMask)
                f->editMask = it->editMask;
            if (it->onChange)
                f->onChange = it->onChange;
        }
        // With several key columns the last one wins; with none keyColumn_ stays -1.
        if (c.isKey)
            keyColumn_ = int(i);
        fields_.push_back(std::move(f));
    }
}

// ------------------------------------------------------------------ fields

Field* Dataset::findField(const QString& name) const
{
    // Linear and case-insensitive; the first field whose name matches is returned.
    for (auto& f : fields_)
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        throw DatabaseError(QStringLiteral("%1: campo '%2' non trovato").arg(this->name(), name));
    return *f;
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (auto& f : fields_)
        out << f->name_;
    return out;
}

void Dataset::setFieldDisplayFormat(const QString& field, const QString& format)
{
    // Stored for later builds even when no such field exists yet, and applied at once to a field
    // that does.
    auto& s = fieldSettings_[field.toLower()];
    s.displayFormat = format;
    s.hasFormat = true;
    if (Field* f = findField(field))
        f->displayFormat = format;
}

void Dataset::setFieldEditMask(const QString& field, const QString& mask)
{
    auto& s = fieldSettings_[field.toLower()];
    s.editMask = mask;
    s.hasMask = true;
    if (Field* f = findField(field))
        f->editMask = mask;
}

void Dataset::setFieldChangeHandler(const QString& field, std::function<void(Field&)> handler)
{
    fieldSettings_[field.toLower()].onChange = handler;
    if (Field* f = findField(field))
        f->onChange = handler;
}

// While editing or inserting the buffer is current; otherwise the cursor's row; null when there is
// no row under the cursor.
const std::vector<Value>* Dataset::currentValues() const
{
    if (editing())
        return &buffer_.values;
    if (cur_ >= 0 && cur_ < int(view_.size()))
        return &view_[size_t(cur_)]->values;
    return nullptr;
}

const Value& Dataset::currentValue(int col) const
{
    const std::vector<Value>* v = currentValues();
    // No row, or a column out of range, reads as null rather than throwing.
    if (!v || col < 0 || col >= int(v->size()))
        return kNull;
    return (*v)[size_t(col)];
}

// In Edit the value as read from the stored row; in Browse the current row's; an inserted row has
// no old value, so Insert and Inactive read null.
const Value& Dataset::oldValueOf(int col) const
{
    const Row* r = nullptr;
    if (state_ == DatasetState::Edit)
        r = editRow_;
    else if (state_ == DatasetState::Browse && cur_ >= 0)
        r = view_[size_t(cur_)];
    if (!r || col < 0 || col >= int(r->values.size()))
        return kNull;
    return r->values[size_t(col)];
}

void Dataset::setCurrentValue(int col, const Value& v)
{
    if (!editing())
        throw DatabaseError(QStringLiteral("%1: il dataset non è in modifica o inserimento").arg(name()));
    if (col < 0 || col >= int(buffer_.values.size()))
        throw DatabaseError(QStringLiteral("%1: colonna fuori intervallo").arg(name()));
    buffer_.values[size_t(col)] = v;
    // changed_ has the buffer's width here, since edit, append and takeUp all size it to the
    // fields.
    changed_[size_t(col)] = true;
    modified_ = true;
    Field* f = fields_[size_t(col)].get();
    // The change handler runs before the record notice, so controls see whatever the handler set
    // as well.
    if (f->onChange)
        f->onChange(*f);
    notifyRecord(f);
}

std::int64_t Dataset::currentKey() const
{
    // 0 stands for no current row as well as for a row without a key.
    if (cur_ < 0 || cur_ >= int(view_.size()))
        return 0;
    return view_[size_t(cur_)]->key;
}

bool Dataset::gotoKey(std::int64_t key)
{
    checkActive();
    checkBrowseMode();
    // A key not in the view returns false and leaves the cursor where it was.
    const int i = positionOfKey(key);
    if (i < 0)
        return false;
    moveTo(i);
    return true;
}

// A look-up's move onto the row found at position i of the view.
void Dataset::moveTo(int i)
{
    // beforeScroll runs only when the position changes, but afterScroll always runs through
    // scrolled.
    const bool moved = i != cur_;
    if (moved && beforeScroll)
        beforeScroll(*this);
    cur_ = i;
    eof_ = bof_ = false;
    scrolled(moved);
}

// The position of the first row of the view whose value is needle: through the
// index once a second look-up finds the view unchanged, by reading it before.
template <typename K, typename ValueAt>
int Dataset::positionIn(ViewIndex<K>& x, const K& needle, ValueAt valueAt)
{
    // A view version different from the index's drops the index and restarts the count, so the
    // first look-up after any view change scans.
    if (x.version != viewVersion_) {
        x.version = viewVersion_;
        x.lookups = 0;
        x.built = false;
        x.first.clear();
    }
    // The second look-up on an unchanged view builds the map, so a single look-up never pays for
    // it.
    if (!x.built && ++x.lookups >= 2) {
        x.first.reserve(view_.size());
        for (size_t i = 0; i < view_.size(); ++i)
            x.first.emplace(K(valueAt(i)), int(i)); // the first of equal values, as the scan finds it
        x.built = true;
    }
    if (x.built) {
        auto it = x.first.find(needle);
        return it == x.first.end() ? -1 : it->second;
    }
    for (size_t i = 0; i < view_.size(); ++i)
        if (valueAt(i) == needle)
            return int(i);
    return -1;
}

int Dataset::positionOfKey(std::int64_t key)
{
    // Each look-up reads the key of the row at that view position.
    return positionIn(keyIndex_, key, [this](size_t i) { return view_[i]->key; });
}

namespace {

// A value as an exact text look-up reads it.
std::string_view lookupText(const Value& v, std::string& scratch)
{
    // Text and blob values are read as their own bytes; any other kind as its text form, kept
    // alive in scratch.
    if (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Blob)
        return v.utf8();
    scratch = v.toText().toStdString();
    return scratch;
}

} // namespace

int Dataset::positionOfText(int column, const std::string& text)
{
    std::string scratch;
    // One index per column, created on first use; scratch is shared, so each value read is
    // compared or copied into the map before the next one overwrites it.
    return positionIn(columnIndexes_[column], text, [&](size_t i) {
        return lookupText(view_[i]->values[size_t(column)], scratch);
    });
}

void Dataset::columnChanged(int column)
{
    auto it = columnIndexes_.find(column);
    // Zeroing the version makes the column's index stale, so its next look-up starts over unless
    // the view version happens to be 0.
    if (it != columnIndexes_.end())
        it->second.version = 0;
}

// ------------------------------------------------------------------ navigation

void Dataset::scrolled(bool moved)
{
    // Sources hear about a move only if the cursor moved; afterScroll runs either way.
    if (moved)
        notifyDataSet();
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    // beforeScroll runs even when the cursor is already on the first row.
    if (beforeScroll)
        beforeScroll(*this);
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    scrolled(true);
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    // An empty view leaves the cursor at -1 with both flags true.
    cur_ = int(view_.size()) - 1;
    eof_ = true;
    bof_ = view_.empty();
    scrolled(true);
}

void Dataset::next()
{
    checkActive();
    checkBrowseMode();
    if (view_.empty()) {
        eof_ = bof_ = true;
        return;
    }
    // At the last row only eof is set: the cursor does not move and no scroll handler runs.
    if (cur_ + 1 >= int(view_.size())) {
        eof_ = true;
        bof_ = false;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    ++cur_;
    eof_ = bof_ = false;
    scrolled(true);
}

void Dataset::prior()
{
    checkActive();
    checkBrowseMode();
    if (view_.empty()) {
        eof_ = bof_ = true;
        return;
    }
    // At the first row only bof is set, with no move and no handlers.
    if (cur_ <= 0) {
        bof_ = true;
        eof_ = false;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    --cur_;
    eof_ = bof_ = false;
    scrolled(true);
}

int Dataset::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (view_.empty() || distance == 0)
        return 0;
    // With rows 0 to 4 and the cursor at 2, distance 5 clamps to 4, moves 2 and sets eof; distance
    // -1 from 0 moves 0 and sets bof, with no notice but afterScroll still runs.
    int target = std::clamp(cur_ + distance, 0, int(view_.size()) - 1);
    int moved = target - cur_;
    if (moved != 0 && beforeScroll)
        beforeScroll(*this);
    cur_ = target;
    eof_ = distance > 0 && moved < distance;
    bof_ = distance < 0 && moved > distance;
    scrolled(moved != 0);
    return moved;
}

void Dataset::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (view_.empty())
        return;
    // recNo counts from 1 and is clamped: 0 goes to the first row, 99 of 10 rows to the tenth.
    int target = std::clamp(recNo - 1, 0, int(view_.size()) - 1);
    bool moved = target != cur_;
    if (moved && beforeScroll)
        beforeScroll(*this);
    cur_ = target;
    eof_ = bof_ = false;
    scrolled(moved);
}

bool Dataset::locate(const QString& fieldName, const Value& value, LocateOptions opts)
{
    checkActive();
    checkBrowseMode();
    Field& f = fieldByName(fieldName);
    const int col = f.index();
    const FieldType t = f.dataType();
    std::string needle;
    // A partial match compares text forms even on a numeric field, so the needle is the value's
    // text.
    const bool textual = isTextType(t) || t == FieldType::Unknown || opts.partialKey;
    if (textual)
        needle = value.kind() == Value::Kind::Text ? std::string(value.utf8()) : value.toText().toStdString();
    // Exact, case-sensitive text goes through the column index of positionIn; every other match
    // scans the view.
    if (textual && !opts.partialKey && !opts.caseInsensitive) {
        const int i = positionOfText(col, needle);
        if (i < 0)
            return false;
        moveTo(i);
        return true;
    }
    std::string other;
    for (size_t i = 0; i < view_.size(); ++i) {
        const Value& v = view_[i]->values[size_t(col)];
        bool hit;
        if (textual) {
            std::string_view hay;
            if (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Blob)
                hay = v.utf8();
            else
                hay = other = v.toText().toStdString();
            if (opts.partialKey) {
                // A prefix match: a value shorter than the needle cannot start with it.
                if (hay.size() < needle.size())
                    hit = false;
                else
                    hit = opts.caseInsensitive ? compareTextNoCase(hay.substr(0, needle.size()), needle) == 0
                                               : hay.substr(0, needle.size()) == needle;
            } else {
                hit = opts.caseInsensitive ? compareTextNoCase(hay, needle) == 0 : hay == needle;
            }
        } else {
            // For non-text fields a null needle matches only null; other values compare by the
            // field's type through compareAs.
            if (value.isNull())
                hit = v.isNull();
            else
                hit = compareAs(t, v, value) == 0;
        }
        // The first hit in view order wins.
        if (hit) {
            moveTo(int(i));
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ editing

void Dataset::setState(DatasetState s)
{
    // Listeners hear only real state changes.
    if (state_ == s)
        return;
    state_ = s;
    notifyState();
}

void Dataset::edit()
{
    checkActive();
    if (editing())
        return;
    // Editing an empty view starts an insert instead, since there is no row to edit.
    if (view_.empty()) {
        append();
        return;
    }
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: dataset in sola lettura").arg(name()));
    postDetails(); // before the master's row can change under them
    if (beforeEdit)
        beforeEdit(*this);
    // editRow_ points at the stored row and the buffer is a copy of it with its key, so posting
    // can compare against, and write back to, the row as read.
    editRow_ = view_[size_t(cur_)];
    buffer_ = *editRow_;
    changed_.assign(fields_.size(), false);
    modified_ = false;
    setState(DatasetState::Edit);
    notifyRecord(nullptr);
    if (afterEdit)
        afterEdit(*this);
}

void Dataset::insert()
{
    // Same as append; the sort decides where the new row lands when it is posted.
    append();
}

void Dataset::append()
{
    checkActive();
    // Any edit pending here is posted before the new one starts.
    checkBrowseMode();
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: dataset in sola lettura").arg(name()));
    if (beforeInsert)
        beforeInsert(*this);
    editRow_ = nullptr;
    buffer_ = Row();
    buffer_.values.assign(fields_.size(), Value());
    changed_.assign(fields_.size(), false);
    modified_ = false;
    // The state is set directly; listeners are told once below, after the link values are in the
    // buffer.
    state_ = DatasetState::Insert;
    // A new detail row takes the value of its link.
    if (linkActive() && !linkEmptyMaster_) {
        for (size_t i = 0; i < linkColumns_.size() && i < linkValues_.size(); ++i) {
            int c = linkColumns_[i];
            buffer_.values[size_t(c)] = fields_[size_t(c)]->coerce(linkValues_[i]);
            changed_[size_t(c)] = true;
        }
    }
    eof_ = bof_ = false;
    notifyState();
    notifyDataSet();
    if (onNewRecord)
        onNewRecord(*this);
    // Values set by onNewRecord do not count as a user modification.
    modified_ = false;
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::updateRecord()
{
    if (!editing())
        return;
    // Asks each source to push its controls' values into the buffer before a post; skipped while
    // controls are disabled.
    if (disableCount_ == 0)
        for (DataSource* ds : sources_)
            ds->notifyUpdateData();
}

void Dataset::post()
{
    checkActive();
    updateRecord();
    // Posting outside an edit or insert does nothing.
    if (!editing())
        return;
    postDetails();
    if (beforePost)
        beforePost(*this);
    if (state_ == DatasetState::Insert) {
        // insertRow gets the row and the changed flags before the row is stored; if it throws,
        // nothing has been added.
        auto row = std::make_unique<Row>(buffer_);
        insertRow(*row, changed_);
        // The new row gets the highest seq, so among equal sort values it comes after all existing
        // rows.
        row->seq = nextSeq_++;
        Row* r = row.get();
        rows_.push_back(std::move(row));
        rowsChanged();
        state_ = DatasetState::Browse;
        editRow_ = nullptr;
        int anchor = cur_;
        // A row the link or filter hides is stored but not shown, and the cursor stays near where
        // it was: anchor 4 in a 3-row view becomes 2.
        if (passes(*r)) {
            int pos = sortedPosition(r);
            view_.insert(view_.begin() + pos, r);
            viewChanged();
            cur_ = pos;
        } else {
            cur_ = view_.empty() ? -1 : std::clamp(anchor, 0, int(view_.size()) - 1);
        }
    } else {
        Row* r = editRow_;
        // An edit with no changed column writes nothing to the source.
        bool any = std::find(changed_.begin(), changed_.end(), true) != changed_.end();
        if (any) {
            updateRow(*r, buffer_, changed_);
            r->values = std::move(buffer_.values);
            // A changed key makes the view's key index stale.
            if (r->key != buffer_.key)
                viewChanged();
            r->key = buffer_.key;
            rowsChanged();
            // Only the changed columns' look-up indexes are marked stale.
            for (size_t c = 0; c < changed_.size(); ++c)
                if (changed_[c])
                    columnChanged(int(c));
        }
        state_ = DatasetState::Browse;
        editRow_ = nullptr;
        // The row may have left the filter or moved in the sort order.
        if (any)
            placeAfterChange(r, cur_);
    }
    buffer_ = Row();
    modified_ = false;
    eof_ = bof_ = view_.empty();
    notifyState();
    notifyDataSet();
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel()
{
    if (!editing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    endEdit();
    if (afterCancel)
        afterCancel(*this);
}

std::vector<bool> Dataset::columnsNamed(const QStringList& fieldNames) const
{
    // An unknown name throws, through fieldByName.
    std::vector<bool> out(fields_.size(), false);
    for (const QString& n : fieldNames)
        out[size_t(fieldByName(n).index())] = true;
    return out;
}

// A change of the edit pending in a column outside the given ones.
bool Dataset::changedOutside(const std::vector<bool>& columns) const
{
    // A column counts only if flagged and still different from the row as read; a value changed
    // and then set back does not. Needs editRow_, so only an Edit may call it.
    for (size_t c = 0; c < changed_.size() && c < buffer_.values.size(); ++c)
        if (!columns[c] && changed_[c] && buffer_.values[c] != editRow_->values[c])
            return true;
    return false;
}

bool Dataset::changedOutside(const QStringList& fieldNames) const
{
    // Outside Edit there is no row as read to compare with, so the answer is false.
    return state_ == DatasetState::Edit && changedOutside(columnsNamed(fieldNames));
}

void Dataset::postColumns(const QStringList& fieldNames)
{
    checkActive();
    updateRecord();
    // Outside Edit, or with nothing pending beyond the named columns, an ordinary full post runs.
    if (state_ != DatasetState::Edit) {
        post();
        return;
    }
    const std::vector<bool> own = columnsNamed(fieldNames);
    if (!changedOutside(own)) {
        post();
        return;
    }
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: dataset in sola lettura").arg(name()));
    std::vector<bool> write(fields_.size(), false);
    // The stored row with only the named, changed columns replaced goes to updateRow; other
    // pending changes stay in the buffer and the state stays Edit.
    Row stored = *editRow_;
    bool any = false;
    for (size_t c = 0; c < write.size(); ++c)
        if (own[c] && changed_[c]) {
            write[c] = true;
            stored.values[c] = buffer_.values[c];
            any = true;
        }
    // None of the named columns changed: nothing is written.
    if (!any)
        return;
    updateRow(*editRow_, stored, write);
    // The stored row takes them; the edit keeps them too, no longer as its changes.
    for (size_t c = 0; c < write.size(); ++c)
        if (write[c]) {
            editRow_->values[c] = stored.values[c];
            changed_[c] = false;
            columnChanged(int(c));
        }
    rowsChanged();
}

void Dataset::cancelColumns(const QStringList& fieldNames)
{
    checkActive();
    // As with postColumns, a whole cancel when there is no Edit or nothing outside the named
    // columns.
    if (state_ != DatasetState::Edit) {
        cancel();
        return;
    }
    const std::vector<bool> own = columnsNamed(fieldNames);
    if (!changedOutside(own)) {
        cancel();
        return;
    }
    for (size_t c = 0; c < own.size(); ++c)
        if (own[c] && changed_[c]) {
            // Each named column goes back to its value as read and loses its changed flag; the
            // rest of the edit stays pending.
            buffer_.values[c] = editRow_->values[c];
            changed_[c] = false;
            notifyRecord(fields_[c].get());
        }
}

// Despite its name it changes data: details post first, then this dataset's own edit, and a
// failing post throws.
void Dataset::checkBrowseMode()
{
    postDetails();
    if (editing())
        post();
}

void Dataset::storeValue(const QString& fieldName, const Value& value)
{
    checkActive();
    const int col = fieldByName(fieldName).index();
    // An insert just takes the value into its buffer; it reaches the source with the insert's
    // post.
    if (state_ == DatasetState::Insert) {
        setCurrentValue(col, fields_[size_t(col)]->coerce(value));
        return;
    }
    // In Browse the value is written at once as a one-column edit, cancelled again if setting or
    // posting fails.
    if (state_ == DatasetState::Browse) {
        if (view_.empty() || cur_ < 0)
            throw DatabaseError(QStringLiteral("%1: nessuna riga da scrivere").arg(name()));
        edit();
        try {
            setCurrentValue(col, fields_[size_t(col)]->coerce(value));
            post();
        } catch (...) {
            cancel();
            throw;
        }
        return;
    }
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: dataset in sola lettura").arg(name()));
    // In Edit the single column goes straight to the source and the stored row, leaving the rest
    // of the edit pending.
    const Value v = fields_[size_t(col)]->coerce(value);
    Row stored = *editRow_;
    stored.values[size_t(col)] = v;
    std::vector<bool> one(fields_.size(), false);
    one[size_t(col)] = true;
    updateRow(*editRow_, stored, one);
    editRow_->values[size_t(col)] = v;
    columnChanged(col);
    // The buffer shows it too; its own post writes it again and places the row.
    setCurrentValue(col, v);
}

// The linked details post their pending edits (their own
// details first) before this dataset moves, edits, posts, deletes, closes or refreshes, so that
// a detail's handlers still see the master row they belong to. A failed post throws here,
// before this dataset has changed.
void Dataset::postDetails()
{
    // The flag stops a detail's post from running this again while details are being posted; no
    // sources means no details.
    if (postingDetails_ || sources_.empty())
        return;
    std::vector<Dataset*> open;
    for (Dataset* d : details())
        if (d->active())
            open.push_back(d);
    if (open.empty())
        return;
    postingDetails_ = true;
    // Resets the flag however the loop ends, including on a throw.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{postingDetails_};
    for (Dataset* d : open)
        d->checkBrowseMode();
}

std::vector<Dataset*> Dataset::details() const
{
    std::vector<Dataset*> out;
    // A detail linked through several of this dataset's sources appears once for each.
    for (DataSource* ds : sources_)
        for (DataLink* l : ds->links())
            if (auto* ml = dynamic_cast<MasterLink*>(l))
                out.push_back(&ml->detail());
    return out;
}

void Dataset::deleteRecord()
{
    checkActive();
    // An unposted insert has no stored row, so deleting it just cancels it.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped and the row as read is deleted.
    if (state_ == DatasetState::Edit)
        cancel();
    if (view_.empty() || cur_ < 0)
        throw DatabaseError(QStringLiteral("%1: impossibile cancellare da un elenco vuoto").arg(name()));
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: dataset in sola lettura").arg(name()));
    postDetails();
    if (beforeDelete)
        beforeDelete(*this);
    Row* r = view_[size_t(cur_)];
    // deleteRow runs before any removal, so a throwing source leaves the view and rows as they
    // were.
    deleteRow(*r);
    view_.erase(view_.begin() + cur_);
    viewChanged();
    // The rows stand in load order, which is the order of their seq.
    auto it = std::lower_bound(rows_.begin(), rows_.end(), r->seq,
                               [](const std::unique_ptr<Row>& p, std::uint64_t seq) { return p->seq < seq; });
    if (it != rows_.end() && it->get() == r)
        rows_.erase(it);
    rowsChanged();
    // The cursor stays on the row that followed the deleted one, or on the new last row.
    if (cur_ >= int(view_.size()))
        cur_ = int(view_.size()) - 1;
    eof_ = bof_ = view_.empty();
    notifyDataSet();
    if (afterDelete)
        afterDelete(*this);
}

// These hooks do nothing here, so without an override a change lives only in the loaded rows.
void Dataset::insertRow(Row&, const std::vector<bool>&) {}
void Dataset::updateRow(const Row&, Row&, const std::vector<bool>&) {}
void Dataset::deleteRow(const Row&) {}

// ------------------------------------------------------------------ view

void Dataset::setSort(const QString& sortText)
{
    // An unchanged text is skipped when open, or when closed with no keys resolved yet.
    if (sortText == sortText_ && (active() || sortKeys_.empty()))
        return;
    if (active())
        checkBrowseMode();
    sortText_ = sortText;
    if (!active())
        return;
    std::int64_t key = currentKey();
    // The cursor follows its row, or failing that a row with the same nonzero key.
    Row* curRow = cur_ >= 0 ? view_[size_t(cur_)] : nullptr;
    resolveView();
    rebuildView();
    cur_ = view_.empty() ? -1 : 0;
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i] == curRow || (keyColumn_ >= 0 && view_[i]->key == key && key != 0)) {
            cur_ = int(i);
            break;
        }
    eof_ = bof_ = view_.empty();
    notifyDataSet();
}

void Dataset::setFilter(const QString& text)
{
    if (text == filterText_)
        return;
    filterText_ = text;
    // Switching the flag off first makes setFiltered take its parse path for the new text; an
    // unfiltered dataset just keeps the text for later.
    if (filtered_) {
        filtered_ = false; // re-parsed below
        setFiltered(true);
    }
}

void Dataset::setFiltered(bool on)
{
    if (on) {
        // Parsed when switched on: a bad text fails here and leaves the filter off.
        FilterExpression fe = FilterExpression::parse(filterText_);
        if (active()) {
            checkBrowseMode();
            // Field names can be bound only while open; resolveView binds them at open otherwise.
            fe.bind([this](const QString& n) { Field* f = findField(n); return f ? f->index() : -1; },
                    [this](int c) { return fields_[size_t(c)]->dataType(); });
        }
        filterExpr_ = std::move(fe);
        filtered_ = true;
    } else {
        if (!filtered_)
            return;
        if (active())
            checkBrowseMode();
        filtered_ = false;
        filterExpr_.reset();
    }
    if (active()) {
        rebuildView();
        // A filter change puts the cursor on the first row.
        cur_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
        notifyDataSet();
    }
}

void Dataset::setMasterLink(DataSource* master, const QString& masterFields, const QString& linkedFields)
{
    masterFieldsText_ = masterFields;
    linkedFieldsText_ = linkedFields;
    setMasterSource(master);
}

void Dataset::setMasterSource(DataSource* master)
{
    if (active())
        checkBrowseMode();
    masterSource_ = master;
    if (master) {
        // The link is created on first use; clearing the master detaches it but keeps the object.
        if (!masterLink_)
            masterLink_ = std::make_unique<MasterLink>(*this);
        masterLink_->setDataSource(master);
    } else if (masterLink_) {
        masterLink_->setDataSource(nullptr);
    }
    if (active()) {
        // Link columns, link values and the view are rebuilt in that order, then the cursor goes
        // to the first row.
        resolveView();
        readLinkValues();
        rebuildView();
        cur_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
        notifyDataSet();
    }
}

void Dataset::setMasterFields(const QString& fields)
{
    masterFieldsText_ = fields;
    // When closed the text is kept for the next open; when open the whole link is reapplied.
    if (active() && masterSource_)
        setMasterSource(masterSource_);
}

void Dataset::setLinkedFields(const QString& fields)
{
    linkedFieldsText_ = fields;
    if (active() && masterSource_)
        setMasterSource(masterSource_);
}

void Dataset::resolveView()
{
    // Sort keys: "a, b", "a;b", "Codice Asc", "x Desc".
    sortKeys_.clear();
    for (const QString& part : splitFieldList(sortText_)) {
        // The first word names the field; a last word of "desc" or "descending", in any case,
        // reverses it, and anything else sorts ascending: "Codice Asc" ascends, "x Desc" descends.
        QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool desc = false;
        if (words.size() > 1) {
            QString dir = words.last().toLower();
            if (dir == QLatin1String("desc") || dir == QLatin1String("descending"))
                desc = true;
        }
        Field* f = findField(words.first());
        // An unknown sort field throws, which makes open fail.
        if (!f)
            throw DatabaseError(QStringLiteral("%1: campo di ordinamento '%2' non trovato").arg(name(), words.first()));
        sortKeys_.push_back({f->index(), desc});
    }
    if (filtered_) {
        // A filter switched on before the dataset opened is parsed here, then bound to the current
        // columns.
        if (!filterExpr_)
            filterExpr_ = FilterExpression::parse(filterText_);
        filterExpr_->bind([this](const QString& n) { Field* f = findField(n); return f ? f->index() : -1; },
                          [this](int c) { return fields_[size_t(c)]->dataType(); });
    }
    linkColumns_.clear();
    // Link columns are resolved only with a master set; an unknown one throws.
    if (masterSource_) {
        for (const QString& n : splitFieldList(linkedFieldsText_)) {
            Field* f = findField(n);
            if (!f)
                throw DatabaseError(QStringLiteral("%1: campo di collegamento '%2' non trovato").arg(name(), n));
            linkColumns_.push_back(f->index());
        }
    }
}

bool Dataset::linkActive() const
{
    // A link with no columns, or one left unrestricted by a closed master, filters nothing.
    return masterSource_ && !linkColumns_.empty() && !linkUnrestricted_;
}

void Dataset::readLinkValues()
{
    linkValues_.clear();
    masterLinkFields_.clear();
    // Starts unrestricted, so a missing master, missing link columns or a closed master show every
    // row.
    linkUnrestricted_ = true;
    linkEmptyMaster_ = false;
    if (!masterSource_ || linkColumns_.empty())
        return;
    Dataset* m = masterSource_->dataSet();
    if (!m || !m->active())
        return; // a closed master leaves the detail unrestricted
    linkUnrestricted_ = false;
    QStringList names = splitFieldList(masterFieldsText_);
    // Master fields are looked up in the master dataset; an unknown one throws.
    for (const QString& n : names) {
        Field* f = m->findField(n);
        if (!f)
            throw DatabaseError(QStringLiteral("%1: campo master '%2' non trovato").arg(m->name(), n));
        masterLinkFields_.push_back(f);
    }
    // An open master with no current row gives an empty detail, and append then fills no link
    // values.
    if (m->currentValues() == nullptr) {
        linkEmptyMaster_ = true; // an open but empty master gives an empty detail
        return;
    }
    // Values pair with linkColumns_ by position; passes reads a missing one as null.
    for (Field* f : masterLinkFields_)
        linkValues_.push_back(f->value());
}

bool Dataset::passes(const Row& r) const
{
    // The link is checked before the filter, and the comparison uses the detail column's type.
    if (linkActive()) {
        if (linkEmptyMaster_)
            return false;
        for (size_t i = 0; i < linkColumns_.size(); ++i) {
            int c = linkColumns_[i];
            const Value& mv = i < linkValues_.size() ? linkValues_[i] : kNull;
            if (compareAs(fields_[size_t(c)]->dataType(), r.values[size_t(c)], mv) != 0)
                return false;
            // NULL on either side matches only NULL or the empty value, as the comparison reads it.
        }
    }
    if (filtered_ && filterExpr_ && !filterExpr_->matches(r.values))
        return false;
    return true;
}

bool Dataset::lessThan(const Row* a, const Row* b) const
{
    for (const SortKey& k : sortKeys_) {
        // Keys are compared in order; the first difference decides, reversed for descending keys.
        int c = compareValues(a->values[size_t(k.column)], b->values[size_t(k.column)]);
        if (c != 0)
            return k.desc ? c > 0 : c < 0;
    }
    // Ties fall back to seq, so the order is total and equal rows keep load order.
    return a->seq < b->seq;
}

bool Dataset::linkKey(const Value& v, std::string& key) const
{
    // The key is built for the type of the single link column; any other type gives no key.
    const FieldType t = fields_[size_t(linkColumns_[0])]->dataType();
    if (t == FieldType::String || t == FieldType::Memo) {
        // As the comparison reads text: the bytes, a NULL as the empty text.
        if (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Blob)
            key.assign(v.utf8());
        else if (v.isNull())
            key.clear();
        else
            key = v.toText().toStdString();
        return true;
    }
    // An integer column keys by the integer's decimal text, e.g. 42 gives "42"; a real number or
    // blob cannot be keyed.
    if (t == FieldType::Integer && v.kind() != Value::Kind::Float && v.kind() != Value::Kind::Blob) {
        key = std::to_string(v.toInt());
        return true;
    }
    return false;
}

const std::vector<Row*>* Dataset::linkCandidates()
{
    static const std::vector<Row*> none;
    // Only a single-column link with a master value can use the index; null tells rebuildView to
    // scan all rows.
    if (linkColumns_.size() != 1 || linkEmptyMaster_ || linkValues_.empty())
        return nullptr;
    const int c = linkColumns_[0];
    // The index is rebuilt when the rows or the link column change, with each list in rows_ order.
    if (linkIndex_.version != rowsVersion_ || linkIndex_.column != c) {
        linkIndex_.rows.clear();
        linkIndex_.version = rowsVersion_;
        linkIndex_.column = c;
        linkIndex_.usable = true;
        std::string key;
        for (auto& r : rows_) {
            // A value the key cannot stand for (a real number in an integer column): read them all.
            if (!linkKey(r->values[size_t(c)], key)) {
                linkIndex_.usable = false;
                linkIndex_.rows.clear();
                break;
            }
            linkIndex_.rows[key].push_back(r.get());
        }
    }
    std::string key;
    if (!linkIndex_.usable || !linkKey(linkValues_[0], key))
        return nullptr;
    auto it = linkIndex_.rows.find(key);
    // A master value no row carries gives the empty list, so the view is empty without a scan.
    return it == linkIndex_.rows.end() ? &none : &it->second;
}

void Dataset::rebuildView()
{
    view_.clear();
    viewChanged();
    // Candidates still go through passes, so the filter and the exact typed comparison apply to
    // them too.
    if (const std::vector<Row*>* candidates = linkActive() ? linkCandidates() : nullptr) {
        // The rows of the master's value, in load order as the whole scan finds them.
        for (Row* r : *candidates)
            if (passes(*r))
                view_.push_back(r);
    } else {
        view_.reserve(rows_.size());
        for (auto& r : rows_)
            if (passes(*r))
                view_.push_back(r.get());
    }
    if (!sortKeys_.empty())
        std::stable_sort(view_.begin(), view_.end(), [this](const Row* a, const Row* b) { return lessThan(a, b); });
}

int Dataset::sortedPosition(const Row* r) const
{
    // Assumes the view is sorted by lessThan; with no sort keys that means by seq, so a new row
    // lands at the end.
    auto it = std::lower_bound(view_.begin(), view_.end(), r, [this](const Row* a, const Row* b) { return lessThan(a, b); });
    return int(it - view_.begin());
}

void Dataset::placeAfterChange(Row* r, int oldPos)
{
    // The row is not where the cursor was, so the view is rebuilt and the cursor found again.
    if (oldPos < 0 || oldPos >= int(view_.size()) || view_[size_t(oldPos)] != r) {
        rebuildView();
        auto it = std::find(view_.begin(), view_.end(), r);
        cur_ = it == view_.end() ? std::min(oldPos, int(view_.size()) - 1) : int(it - view_.begin());
        return;
    }
    if (!passes(*r)) {
        // The row leaves the view; the cursor stays on the row that follows it.
        view_.erase(view_.begin() + oldPos);
        viewChanged();
        cur_ = view_.empty() ? -1 : std::min(oldPos, int(view_.size()) - 1);
        return;
    }
    if (sortKeys_.empty()) {
        cur_ = oldPos;
        return;
    }
    // The row stays if it still sorts after its left neighbour and before its right one.
    bool inPlace = (oldPos == 0 || lessThan(view_[size_t(oldPos - 1)], r)) &&
                   (oldPos + 1 >= int(view_.size()) || lessThan(r, view_[size_t(oldPos + 1)]));
    if (inPlace) {
        cur_ = oldPos;
        return;
    }
    // Otherwise it is moved: in [A, B, C], A changed to D goes to position 2.
    view_.erase(view_.begin() + oldPos);
    int pos = sortedPosition(r);
    view_.insert(view_.begin() + pos, r);
    viewChanged();
    cur_ = pos;
}

void Dataset::masterChanged()
{
    if (!active())
        return;
    // A pending detail edit is posted before its master row changes.
    if (editing())
        post(); // a move driven by the master posts first
    std::vector<Value> oldValues = linkValues_;
    bool oldEmpty = linkEmptyMaster_, oldUnrestricted = linkUnrestricted_;
    // Link columns may be unresolved if the link was set before this dataset opened.
    if (linkColumns_.empty() && masterSource_)
        resolveView();
    readLinkValues();
    // The view is rebuilt only when the link values or their state changed, but the cursor always
    // goes to the first row with the scroll handlers around the move.
    bool same = oldValues == linkValues_ && oldEmpty == linkEmptyMaster_ && oldUnrestricted == linkUnrestricted_;
    if (!same)
        rebuildView();
    if (beforeScroll)
        beforeScroll(*this);
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    notifyDataSet();
    if (afterScroll)
        afterScroll(*this);
}

// ------------------------------------------------------------------ notifications

void Dataset::addSource(DataSource* ds)
{
    // A source is added only once.
    if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end())
        sources_.push_back(ds);
}

void Dataset::removeSource(DataSource* ds)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), ds), sources_.end());
}

void Dataset::disableControls()
{
    // Nests: each disable needs its own enable.
    ++disableCount_;
}

void Dataset::enableControls()
{
    if (disableCount_ == 0)
        return;
    // An enable with no disable pending is ignored; the last one sends a single state and dataset
    // notice if any were held back.
    if (--disableCount_ == 0 && pendingNotify_) {
        pendingNotify_ = false;
        notifyState();
        notifyDataSet();
    }
}

void Dataset::holdControls()
{
    // The first hold starts with nothing pending.
    if (holdCount_++ == 0)
        heldPending_ = heldActive_ = false;
}

void Dataset::releaseControls()
{
    // Only the last release of a hold with something pending notifies, telling each source whether
    // activity changed; while disabled that waits for enableControls.
    if (holdCount_ == 0 || --holdCount_ > 0 || !heldPending_)
        return;
    const bool activeChanged = heldActive_;
    heldPending_ = heldActive_ = false;
    if (disableCount_ > 0) {
        pendingNotify_ = true; // told when enabled
        return;
    }
    std::vector<DataSource*> copy = sources_;
    for (DataSource* ds : copy)
        if (std::find(sources_.begin(), sources_.end(), ds) != sources_.end())
            ds->notifyHeld(activeChanged);
}

ControlsHold::ControlsHold(const std::vector<Dataset*>& datasets)
{
    // Holds the given datasets and, through details, every dataset linked below them, each once;
    // null entries are skipped.
    std::vector<Dataset*> pending = datasets;
    while (!pending.empty()) {
        Dataset* d = pending.back();
        pending.pop_back();
        if (!d || std::find(held_.begin(), held_.end(), d) != held_.end())
            continue;
        d->holdControls();
        held_.push_back(d);
        for (Dataset* detail : d->details())
            pending.push_back(detail);
    }
}

ControlsHold::~ControlsHold()
{
    // Released in reverse: each dataset is held before its details, so details are released first.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
        (*it)->releaseControls();
}

EditSetAside::EditSetAside(Dataset& ds) : ds_(ds)
{
    // An edit in progress is set aside without posting, and taken up again when this object goes
    // out of scope.
    if (ds.active() && ds.editing())
        edit_ = ds.setAsideEdit();
}

EditSetAside::~EditSetAside()
{
    // Nothing is taken up if there was no edit, the dataset closed, or another edit started
    // meanwhile.
    if (!edit_ || !ds_.active() || ds_.editing())
        return;
    try {
        ds_.takeUpEdit(*edit_);
    } catch (...) {
        // Taken up over rows already read, it cannot fail but on a closed dataset.
    }
}

// The sources may be removed by a handler while we notify; walk a copy.
#define QX_FOR_SOURCES(stmt)                                                                                           \
    do {                                                                                                               \
        if (disableCount_ > 0) {                                                                                       \
            pendingNotify_ = true;                                                                                     \
            break;                                                                                                     \
        }                                                                                                              \
        std::vector<DataSource*> copy = sources_;                                                                     \
        for (DataSource* ds : copy)                                                                                    \
            if (std::find(sources_.begin(), sources_.end(), ds) != sources_.end())                                     \
                ds->stmt;                                                                                              \
    } while (0)

// While controls are disabled a notifier only flags pendingNotify_, so a record or active notice
// then collapses into the state and dataset notices that enableControls sends.
void Dataset::notifyDataSet() { QX_FOR_SOURCES(notifyDataSet()); }
void Dataset::notifyRecord(Field* f) { QX_FOR_SOURCES(notifyRecord(f)); }
void Dataset::notifyState() { QX_FOR_SOURCES(notifyState()); }
void Dataset::notifyActive() { QX_FOR_SOURCES(notifyActive()); }

#undef QX_FOR_SOURCES

} // namespace db
