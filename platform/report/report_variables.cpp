/*
 * Keeps a store of named QVariant values, in insertion order, searched by a linear scan that
 * ignores case. define() overwrites a name already present, so each name appears once. variables()
 * returns the program-wide instance, created on its first call.
 */
#include "platform/report/report_variables.h"

namespace report {

// Names are matched without regard to case, as the templates write them freely.
const Variables::Entry* Variables::find(const QString& name) const
{
    for (const Entry& e : entries_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void Variables::define(const QString& name, const QVariant& value)
{
    for (Entry& e : entries_) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            // The spelling of the first definition is kept: defining "TOT" later updates "tot"
            // without renaming it.
            e.value = value;
            return;
        }
    }
    entries_.push_back({name, value});
}

bool Variables::contains(const QString& name) const
{
    return find(name) != nullptr;
}

QVariant Variables::value(const QString& name) const
{
    const Entry* e = find(name);
    // An unknown name gives an invalid QVariant, the same as a name defined with one; contains()
    // tells the two apart.
    return e ? e->value : QVariant();
}

QStringList Variables::names() const
{
    QStringList out;
    for (const Entry& e : entries_)
        out << e.name;
    return out;
}

Variables& variables()
{
    static Variables v;
    return v;
}

} // namespace report
