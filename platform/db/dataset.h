#pragma once
// The dataset model: rows held client side, a view of them (master link, filter,
// sort) with a cursor, and the browse / edit / insert states. Tables, queries,
// in-memory tables and dBase tables are datasets.

#include "platform/db/component.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/filter.h"
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

enum class DatasetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // the column's text starts with the value
};

struct Row {
    std::vector<Value> values;
    std::uint64_t seq = 0;  // load order: ties of the sort and the unsorted order
    std::int64_t key = 0;   // idx (or rowid) of a table row
};

// Column description a dataset gets from its source when it opens.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    QString displayFormat;
    QString editMask;
    bool isKey = false;
};

// What a pending edit holds, set aside so that it outlives a re-reading, a reopening
// or a rolled-back transaction of its dataset: the row it is on (by key), and the
// edit's buffer with the columns it changed, by name.
struct PendingEdit {
    bool inserting = false;
    std::int64_t key = 0;
    QStringList columns;           // every column of the row, in order
    std::vector<Value> values;     // the edit buffer
    std::vector<Value> asRead;     // the row as read (an edit's)
    std::vector<bool> changed;     // the columns the edit changed
    bool modified = false;
};

class Dataset : public Component {
public:
    Dataset(DataModule* owner, const QString& name);
    ~Dataset() override;

    // ---- lifecycle
    void open();
    void close();
    bool active() const { return state_ != DatasetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DatasetState state() const { return state_; }
    bool editing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    // Re-reads the rows and keeps the current row (by key) when it is still there.
    void refresh();
    // Re-reads the rows as refresh does, while a pending edit stays pending: the row
    // in edit, found again by its key, shows what is stored now with the edit's own
    // changed columns over it, so that its post compares with and writes over the row
    // as it is now; a row being inserted keeps its buffer. A detail's edit posts first,
    // as before any reading of its master. At rest it is refresh().
    void rereadKeepingEdit();
    // The pending edit as it stands, when it can be found again: an insert, or an
    // edit of a row with a key. Empty at rest.
    std::optional<PendingEdit> pendingEdit() const;
    // The pending edit set aside: the dataset is at rest, nothing is posted,
    // cancelled or stored, and no edit event runs. Empty at rest, or when the edit
    // cannot be found again (it is then cancelled, as before).
    std::optional<PendingEdit> setAsideEdit();
    // Takes a set-aside edit up again over the rows as they are now: the row, found
    // by its key, shows what is stored with the edit's changes over it, so that its
    // post writes over the row as it is now; a row gone meanwhile comes back as it
    // was read, and its post says so. An insert takes up its buffer. No field
    // handler and no edit event runs: they ran as the edit was typed. The dataset
    // is open and at rest (DatabaseError otherwise).
    void takeUpEdit(const PendingEdit& edit);

    // ---- navigation (each move posts a pending edit first)
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return view_.empty() && state_ != DatasetState::Insert; }
    int recordCount() const { return int(view_.size()); }
    int recNo() const { return cur_ + 1; } // 1-based position in the view, 0 when empty
    void setRecNo(int recNo);
    bool locate(const QString& fieldName, const Value& value, LocateOptions opts = {});

    // ---- fields
    int fieldCount() const { return int(fields_.size()); }
    Field& field(int i) const { return *fields_.at(size_t(i)); }
    Field& fieldByName(const QString& name) const;  // DatabaseError when missing
    Field* findField(const QString& name) const;
    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
    QStringList fieldNames() const;
    // Settings applied to a field whenever it is (re)created at open.
    void setFieldDisplayFormat(const QString& field, const QString& format);
    void setFieldEditMask(const QString& field, const QString& mask);
    void setFieldChangeHandler(const QString& field, std::function<void(Field&)> handler);

    // ---- editing
    void edit();     // on an empty view this appends
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode(); // posts a pending edit
    // Writes one column of the current row to the source at once, whatever the state.
    // At rest it is an edit and post of that column. While the row is in edit the
    // stored row and the row as read take the value, and so does the edit buffer: the
    // other pending changes stay pending, and a cancel keeps the value written. A row
    // being inserted only takes it into its buffer (its own post stores it).
    void storeValue(const QString& fieldName, const Value& value);
    void updateRecord();    // asks the controls to hand over their pending text
    // One edit's part of the row in edit, when several pages' changes are pending on
    // it: postColumns writes the given columns as the edit holds them (the other
    // changes stay pending, and the edit ends as a post when none is left);
    // cancelColumns takes them back to the row as read (the edit ends as a cancel when
    // no change is left). While inserting they are post() and cancel().
    void postColumns(const QStringList& fieldNames);
    void cancelColumns(const QStringList& fieldNames);
    // Whether a row in edit has changes pending outside the given columns: postColumns
    // then writes those columns alone, and runs no beforePost.
    bool changedOutside(const QStringList& fieldNames) const;
    bool modified() const { return modified_; }

    // ---- view properties; they persist across close and open
    void setSort(const QString& sortText);  // "ripcod", "Codice Asc", "numcrono, ripcod", "A Desc;B"
    const QString& sort() const { return sortText_; }
    void setFilter(const QString& text);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);  // the text is parsed when switched on
    bool filtered() const { return filtered_; }
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const { return masterSource_; }
    void setMasterFields(const QString& fields);   // "num" or "a;b"
    void setLinkedFields(const QString& fields);   // the detail's columns
    const QString& masterFields() const { return masterFieldsText_; }
    const QString& linkedFields() const { return linkedFieldsText_; }
    // All three at once; an empty master removes the link.
    void setMasterLink(DataSource* master, const QString& masterFields, const QString& linkedFields);

    // ---- controls
    // Nothing that follows the dataset hears of it until enabled again, detail
    // datasets included; then one change.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }
    // The data-aware controls stop following the dataset, while its detail
    // datasets, the data-change events of its data sources and its own events go
    // on as ever (a loop that walks the rows and reads its details); released,
    // the controls that missed a change are brought up to date at once. Holds nest.
    void holdControls();
    void releaseControls();
    bool controlsHeld() const { return holdCount_ > 0; }
    const std::vector<DataSource*>& dataSources() const { return sources_; }
    // The datasets linked to this one as details, through any of its data sources.
    std::vector<Dataset*> details() const;

    // ---- rows of the view, for grids and reports
    const Row* viewRow(int i) const { return view_.at(size_t(i)); }
    int currentIndex() const { return cur_; }
    // The values shown for the current row (the edit buffer while editing).
    const std::vector<Value>* currentValues() const;
    std::int64_t currentKey() const;
    bool gotoKey(std::int64_t key);

    // ---- events
    std::function<void(Dataset&)> beforeOpen, afterOpen, beforeClose, afterClose;
    std::function<void(Dataset&)> beforePost, afterPost, beforeEdit, afterEdit;
    std::function<void(Dataset&)> beforeInsert, afterInsert, onNewRecord;
    std::function<void(Dataset&)> beforeDelete, afterDelete, beforeCancel, afterCancel;
    std::function<void(Dataset&)> beforeScroll, afterScroll;

protected:
    // Source interface of the subclasses.
    // Reads the column layout and every row (in key order for a table).
    // Text may be kept in the arena, which lives as long as the rows.
    virtual void loadRows(std::vector<ColumnInfo>& columns, std::vector<std::unique_ptr<Row>>& rows,
                          TextArena& arena) = 0;
    virtual void releaseRows() {}
    // Writes a new row; sets row.key (and the key column) when the source has one.
    virtual void insertRow(Row& row, const std::vector<bool>& assigned);
    // Writes the changed columns of a row; old is the row as read.
    virtual void updateRow(const Row& old, Row& row, const std::vector<bool>& changed);
    virtual void deleteRow(const Row& row);
    virtual bool canModify() const { return true; }
    // What a use of the dataset while it is closed is told: "<name>: dataset non aperto".
    virtual QString notActiveText() const;

    int keyColumn() const { return keyColumn_; }
    // close() for destructors: never throws, discarding what cannot be posted.
    void closeOnDestruction() noexcept;
    bool loadingRows() const { return loading_; }

private:
    friend class Field;
    friend class DataSource;
    class MasterLink;

    struct SortKey {
        int column;
        bool desc;
    };

    const Value& currentValue(int col) const;
    const Value& oldValueOf(int col) const;
    void setCurrentValue(int col, const Value& v);
    bool changedOutside(const std::vector<bool>& columns) const;
    std::vector<bool> columnsNamed(const QStringList& fieldNames) const;

    void checkActive() const;
    void reload();
    void rereadRows();
    void takeUp(const PendingEdit& e);
    void endEdit();
    void buildFields(const std::vector<ColumnInfo>& cols);
    void resolveView();        // sort keys, filter binding, link columns
    void rebuildView();        // view from rows, link, filter and sort
    bool passes(const Row& r) const;
    bool lessThan(const Row* a, const Row* b) const;
    int sortedPosition(const Row* r) const;
    void placeAfterChange(Row* r, int oldPos);
    void readLinkValues();
    bool linkActive() const;
    void masterChanged();
    void postDetails();
    void setState(DatasetState s);

    // notifications to the data sources, suppressed while controls are disabled
    void notifyDataSet();
    void notifyRecord(Field* f);
    void notifyState();
    void notifyActive();
    void scrolled(bool moved);

    void addSource(DataSource* ds);
    void removeSource(DataSource* ds);

    DatasetState state_ = DatasetState::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::unique_ptr<Row>> rows_;
    TextArena arena_; // the text of the loaded rows
    std::vector<Row*> view_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::uint64_t nextSeq_ = 1;
    int keyColumn_ = -1;
    bool loading_ = false;
    bool postingDetails_ = false;

    // edit buffer
    Row buffer_;
    Row* editRow_ = nullptr; // the row in edit (nullptr while inserting)
    std::vector<bool> changed_;
    bool modified_ = false;

    // view properties
    QString sortText_;
    std::vector<SortKey> sortKeys_;
    QString filterText_;
    bool filtered_ = false;
    std::optional<FilterExpression> filterExpr_;
    DataSource* masterSource_ = nullptr;
    QString masterFieldsText_, linkedFieldsText_;
    std::unique_ptr<MasterLink> masterLink_;
    std::vector<int> linkColumns_;
    std::vector<Field*> masterLinkFields_;
    std::vector<Value> linkValues_;
    bool linkEmptyMaster_ = false;
    bool linkUnrestricted_ = true;

    // The rows by the value of a single link column, so that a detail shows the
    // rows of a new master row without reading all its rows. Built when first
    // needed after any change of the rows (rowsVersion_); not used for a column
    // whose values it cannot key exactly as the link compares them.
    struct LinkIndex {
        std::uint64_t version = 0;
        int column = -1;
        bool usable = false;
        std::unordered_map<std::string, std::vector<Row*>> rows;
    };
    bool linkKey(const Value& v, std::string& key) const;
    const std::vector<Row*>* linkCandidates();
    void rowsChanged() { ++rowsVersion_; }
    std::uint64_t rowsVersion_ = 1;
    LinkIndex linkIndex_;

    // Where the rows of the view stand by key, and the first row of the view for
    // each text of a column, so that gotoKey and an exact locate find their row
    // without reading the view. Built at the second look-up that finds the view
    // as the first did (one look-up alone reads the view as ever); dropped when the
    // view changes (rows in or out, order, keys) or a value of that column does.
    template <typename K>
    struct ViewIndex {
        std::uint64_t version = 0; // viewVersion_ it stands for
        int lookups = 0;
        bool built = false;
        std::unordered_map<K, int> first; // the first position of the view for each value
    };
    template <typename K, typename ValueAt>
    int positionIn(ViewIndex<K>& x, const K& needle, ValueAt valueAt);
    int positionOfKey(std::int64_t key);
    void moveTo(int position);
    int positionOfText(int column, const std::string& text);
    void viewChanged() { ++viewVersion_; }
    void columnChanged(int column);
    std::uint64_t viewVersion_ = 1;
    ViewIndex<std::int64_t> keyIndex_;
    std::unordered_map<int, ViewIndex<std::string>> columnIndexes_;

    struct FieldSettings {
        QString displayFormat;
        QString editMask;
        bool hasFormat = false;
        bool hasMask = false;
        std::function<void(Field&)> onChange;
    };
    QHash<QString, FieldSettings> fieldSettings_; // by lower-case name

    std::vector<DataSource*> sources_;
    int disableCount_ = 0;
    bool pendingNotify_ = false;
    int holdCount_ = 0;
    bool heldPending_ = false; // a control missed a notification while held
    bool heldActive_ = false;  // ... of an open or a close
};

// Holds the controls of the given datasets and, through their master/detail
// links, of all their details, for the life of the object.
class ControlsHold {
public:
    explicit ControlsHold(const std::vector<Dataset*>& datasets);
    ~ControlsHold();
    ControlsHold(const ControlsHold&) = delete;
    ControlsHold& operator=(const ControlsHold&) = delete;

private:
    std::vector<Dataset*> held_;
};

// The pending edit of a dataset set aside for the life of the object, so that an
// operation reads and walks its rows as stored without posting or dropping what a
// page holds typed on one of them; taken up again at the end, over the rows as the
// dataset then holds them.
class EditSetAside {
public:
    explicit EditSetAside(Dataset& ds);
    ~EditSetAside();
    EditSetAside(const EditSetAside&) = delete;
    EditSetAside& operator=(const EditSetAside&) = delete;

private:
    Dataset& ds_;
    std::optional<PendingEdit> edit_;
};

const char* stateName(DatasetState s);

} // namespace db
