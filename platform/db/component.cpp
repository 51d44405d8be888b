/*
 * Keeps two registries: each module lists its components in creation order, and one process-wide
 * list holds every live module in creation order. Components add and remove themselves through
 * their owner in their constructor and destructor. Names resolve from module to component without
 * regard to case.
 */
#include "platform/db/component.h"

#include <algorithm>

namespace db {

Component::Component(DataModule* owner, const QString& name) : owner_(owner), name_(name)
{
    if (owner_)
        owner_->add(this);
}

Component::~Component()
{
    if (owner_)
        owner_->remove(this);
}

// A function-local static is built on first use, so modules constructed during the static
// initialisation of other files still find it.
static std::vector<DataModule*>& registry()
{
    static std::vector<DataModule*> r;
    return r;
}

DataModule::DataModule(const QString& className, const QString& name) : className_(className), name_(name)
{
    registry().push_back(this);
}

DataModule::~DataModule()
{
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // The components, members of the derived module, are gone already: a derived
    // class's members are destroyed before its base.
}

void DataModule::remove(Component* c)
{
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

Component* DataModule::findComponent(const QString& name) const
{
    for (Component* c : components_)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

const std::vector<DataModule*>& DataModule::modules()
{
    return registry();
}

DataModule* DataModule::findModule(const QString& name)
{
    for (DataModule* m : registry())
        if (m->name().compare(name, Qt::CaseInsensitive) == 0)
            return m;
    return nullptr;
}

Component* DataModule::resolve(const QString& qualifiedName)
{
    // Only the first dot splits the name: "A.B.C" looks up module "A" and then component "B.C"; a
    // name without a dot gives nullptr.
    int dot = qualifiedName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    DataModule* m = findModule(qualifiedName.left(dot));
    return m ? m->findComponent(qualifiedName.mid(dot + 1)) : nullptr;
}

} // namespace db
