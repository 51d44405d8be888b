/*
 * Wires datasets to their followers. A data link registers with one data source and a data source
 * with one dataset; the dataset's changes fan out through the notify methods to each link and then
 * to the source's callbacks. While the dataset holds its controls, links that do not follow while
 * held are skipped and a pending update is marked, which notifyHeld later delivers. A disabled
 * source tells nobody.
 */
#include "platform/db/data_source.h"

#include "platform/db/dataset.h"

#include <algorithm>

namespace db {

DataLink::~DataLink()
{
    // Leaving the source removes the link from its list; the activeChanged that follows is the
    // empty base version, because the derived part is already destroyed.
    setDataSource(nullptr);
}

void DataLink::setDataSource(DataSource* ds)
{
    if (source_ == ds)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = ds;
    if (source_)
        source_->addLink(this);
    activeChanged();
}

Dataset* DataLink::dataset() const
{
    return source_ ? source_->dataSet() : nullptr;
}

bool DataLink::active() const
{
    Dataset* d = dataset();
    return d && d->active();
}

DataSource::DataSource(DataModule* owner, const QString& name, Dataset* ds) : Component(owner, name)
{
    setDataSet(ds);
}

DataSource::~DataSource()
{
    if (dataset_)
        dataset_->removeSource(this);
    std::vector<DataLink*> l = links_;
    // Links are orphaned, not told, so their later destruction does not touch this source.
    for (DataLink* link : l)
        link->source_ = nullptr;
    links_.clear();
}

void DataSource::setDataSet(Dataset* ds)
{
    if (dataset_ == ds)
        return;
    if (dataset_)
        dataset_->removeSource(this);
    dataset_ = ds;
    if (dataset_)
        dataset_->addSource(this);
    notifyActive();
}

bool DataSource::edit()
{
    // No dataset or an inactive one gives false; a dataset already in edit gives true even with
    // autoEdit off.
    if (!dataset_ || !dataset_->active())
        return false;
    if (dataset_->editing())
        return true;
    if (!autoEdit)
        return false;
    dataset_->edit();
    return dataset_->editing();
}

void DataSource::addLink(DataLink* l)
{
    if (std::find(links_.begin(), links_.end(), l) == links_.end())
        links_.push_back(l);
}

void DataSource::removeLink(DataLink* l)
{
    links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end());
}

// Links may come and go while we notify (a handler closes a window); walk a copy
// and skip the ones that left.
template <class F>
static void forLinks(const std::vector<DataLink*>& links, F fn)
{
    std::vector<DataLink*> copy = links;
    for (DataLink* l : copy)
        if (std::find(links.begin(), links.end(), l) != links.end())
            fn(l);
}

bool DataSource::reaches(const DataLink* l)
{
    // Passes with no dataset, no hold, or a link that follows while held; otherwise heldPending_
    // records that a skipped notice must be replayed.
    if (!dataset_ || dataset_->holdCount_ == 0 || l->followsWhileHeld())
        return true;
    dataset_->heldPending_ = true;
    return false;
}

void DataSource::notifyActive()
{
    if (!enabled)
        return;
    // Records that the active state changed during the hold.
    if (dataset_ && dataset_->holdCount_ > 0)
        dataset_->heldActive_ = true;
    forLinks(links_, [this](DataLink* l) {
        if (reaches(l))
            l->activeChanged();
    });
    if (onStateChange)
        onStateChange(*this);
    if (dataset_ && dataset_->active() && onDataChange)
        onDataChange(*this, nullptr);
}

void DataSource::notifyDataSet()
{
    if (!enabled)
        return;
    forLinks(links_, [this](DataLink* l) {
        if (reaches(l))
            l->dataSetChanged();
    });
    if (onDataChange)
        onDataChange(*this, nullptr);
}

void DataSource::notifyRecord(Field* f)
{
    if (!enabled)
        return;
    forLinks(links_, [this, f](DataLink* l) {
        if (reaches(l))
            l->recordChanged(f);
    });
    if (onDataChange)
        onDataChange(*this, f);
}

void DataSource::notifyState()
{
    if (!enabled)
        return;
    forLinks(links_, [this](DataLink* l) {
        if (reaches(l))
            l->stateChanged();
    });
    if (onStateChange)
        onStateChange(*this);
}

void DataSource::notifyHeld(bool activeChanged)
{
    if (!enabled)
        return;
    // Replays only to the links that reaches skipped: an active change as such, anything else as a
    // state change plus a dataset change.
    forLinks(links_, [activeChanged](DataLink* l) {
        if (l->followsWhileHeld())
            return;
        if (activeChanged) {
            l->activeChanged();
        } else {
            l->stateChanged();
            l->dataSetChanged();
        }
    });
}

void DataSource::notifyUpdateData()
{
    if (!enabled)
        return;
    // Every link is told, held or not, because a post needs each control's pending text.
    forLinks(links_, [](DataLink* l) { l->updateData(); });
    if (onUpdateData)
        onUpdateData(*this);
}

} // namespace db
