#pragma once
// The variables the report templates read by name ("utente", "codiceproge", ...).
// They keep the order in which they were first defined; defining a name again
// replaces its value in place. Names are compared without regard to case.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

class Variables {
public:
    // Defines name with value, or overwrites the value of an existing name.
    void define(const QString& name, const QVariant& value);
    bool contains(const QString& name) const;
    // An undefined name reads as an invalid QVariant.
    QVariant value(const QString& name) const;
    QStringList names() const;
    int count() const { return int(entries_.size()); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        QString name;
        QVariant value;
    };
    const Entry* find(const QString& name) const;
    std::vector<Entry> entries_;
};

// The program's one store, shared by the main window and the print pages.
Variables& variables();

} // namespace report
