/*
 * Keeps a registry of labels by object name, in a function-local hash of QPointers. A destroyed
 * label reads as null, so reading or writing a caption that is gone or was never registered does
 * nothing.
 */
#include "data/captions.h"

#include <QHash>
#include <QLabel>
#include <QPointer>

namespace captions {

static QHash<QString, QPointer<QLabel>>& labels()
{
    static QHash<QString, QPointer<QLabel>> l;
    return l;
}

void registerLabel(QLabel* l)
{
    labels()[l->objectName()] = l;
}

void unregisterLabel(QLabel* l)
{
    auto it = labels().find(l->objectName());
    // Only the label currently under that name is dropped, so a newer label registered under the
    // same name survives.
    if (it != labels().end() && it.value() == l)
        labels().erase(it);
}

QLabel* label(const QString& name)
{
    auto it = labels().constFind(name);
    return it == labels().cend() ? nullptr : it.value().data();
}

QString text(const QString& name)
{
    QLabel* l = label(name);
    return l ? l->text() : QString();
}

void setText(const QString& name, const QString& t)
{
    if (QLabel* l = label(name))
        l->setText(t);
}

} // namespace captions
