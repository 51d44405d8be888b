#pragma once
// A data source joins a dataset to the controls and detail datasets that follow
// it. Several data sources may serve one dataset.

#include "platform/db/component.h"

#include <functional>
#include <vector>

namespace db {

class Dataset;
class DataSource;
class Field;

// Whatever follows a data source: a data-aware control, a detail dataset.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return source_; }
    Dataset* dataset() const;
    bool active() const;

    virtual void activeChanged() {}
    // The visible rows or the current row changed (open, scroll, post, delete, refresh).
    virtual void dataSetChanged() {}
    // A field of the current row changed (nullptr: the whole row).
    virtual void recordChanged(Field*) {}
    virtual void stateChanged() {}
    // Before a post: controls hand their pending text to the fields.
    virtual void updateData() {}
    // A link that follows every move even while the dataset's controls are held
    // (Dataset::holdControls): a detail dataset.
    virtual bool followsWhileHeld() const { return false; }

private:
    friend class DataSource;
    DataSource* source_ = nullptr;
};

class DataSource : public Component {
public:
    DataSource(DataModule* owner, const QString& name, Dataset* ds = nullptr);
    ~DataSource() override;

    Dataset* dataSet() const { return dataset_; }
    void setDataSet(Dataset* ds);

    bool autoEdit = true; // a control that starts typing puts the dataset in edit
    bool enabled = true;

    // Data change: scroll, open, post, refresh, a field change (also by code).
    std::function<void(DataSource&, Field*)> onDataChange;
    std::function<void(DataSource&)> onStateChange;
    std::function<void(DataSource&)> onUpdateData;

    // Puts the dataset in edit when allowed (autoEdit); true when it is in edit or insert.
    bool edit();

    const std::vector<DataLink*>& links() const { return links_; }

    // Called by the dataset.
    void notifyActive();
    void notifyDataSet();
    void notifyRecord(Field* f);
    void notifyState();
    void notifyUpdateData();

private:
    friend class DataLink;
    friend class Dataset;
    void addLink(DataLink* l);
    void removeLink(DataLink* l);
    // Whether a link hears a notification now; a link held back is told later.
    bool reaches(const DataLink* l);
    // The controls held back are brought up to date (Dataset::releaseControls).
    void notifyHeld(bool activeChanged);

    Dataset* dataset_ = nullptr;
    std::vector<DataLink*> links_;
};

} // namespace db
