#pragma once
// Components (connections, datasets, data sources) belong to a module and keep
// their creation order, which the reopening routines visit and the report
// templates use to find a data source by "Module.Component".

#include <QString>

#include <vector>

namespace db {

class DataModule;

class Component {
public:
    Component(DataModule* owner, const QString& name);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const QString& name() const { return name_; }
    DataModule* owner() const { return owner_; }

private:
    DataModule* owner_;
    QString name_;
};

class DataModule {
public:
    // className: "TDataProgetto"; name: the instance name the rest of the program and the
    // report templates use ("DataProgetto"); both resolve without regard to case.
    DataModule(const QString& className, const QString& name);
    virtual ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    const QString& className() const { return className_; }
    const QString& name() const { return name_; }
    const std::vector<Component*>& components() const { return components_; }
    Component* findComponent(const QString& name) const;

    template <class T>
    T* find(const QString& componentName) const { return dynamic_cast<T*>(findComponent(componentName)); }

    // Modules alive now, in creation order; lookup by instance name without regard to case.
    static const std::vector<DataModule*>& modules();
    static DataModule* findModule(const QString& name);
    // "Dataprogetto.DProgetto" -> the component, or nullptr.
    static Component* resolve(const QString& qualifiedName);

private:
    friend class Component;
    void add(Component* c) { components_.push_back(c); }
    void remove(Component* c);

    QString className_;
    QString name_;
    std::vector<Component*> components_;
};

} // namespace db
