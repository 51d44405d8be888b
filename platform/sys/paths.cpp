/*
 * String-level path handling with '/' as the only separator, plus resolving and comparing through
 * the file system. canonicalPath climbs with lastComponent and folderOf to the deepest existing
 * folder; samePath compares two such results.
 */
#include "platform/sys/paths.h"

#include <QDir>
#include <QFileInfo>

namespace sys {

QString joinPath(const QStringList& parts)
{
    QString out;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (out.isEmpty()) {
            out = part;
            continue;
        }
        qsizetype start = 0;
        // Leading separators of a later part are dropped and one is added only when out lacks it:
        // {"a/", "/b"} gives "a/b".
        while (start < part.size() && part.at(start) == QLatin1Char('/'))
            ++start;
        if (!out.endsWith(QLatin1Char('/')))
            out += QLatin1Char('/');
        out += part.mid(start);
    }
    return out;
}

QChar nativeSeparator()
{
    return QLatin1Char('/');
}

QString lenientPath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString lastComponent(const QString& path)
{
    QString p = lenientPath(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

QString folderOf(const QString& path)
{
    QString p = lenientPath(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

QString canonicalPath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Resolve the part that exists, so a link in it still compares equal.
    QString head = absolute;
    QStringList tail;
    // Moves one component at a time from head to tail: for "/x/new/f.sdb" with only /x existing,
    // "f.sdb" then "new" go to tail, and the canonical /x is joined with "new/f.sdb".
    while (!head.isEmpty() && head != QLatin1String("/")) {
        tail.prepend(lastComponent(head));
        head = folderOf(head);
        const QString c = QFileInfo(head).canonicalFilePath();
        if (!c.isEmpty())
            return QDir::cleanPath(joinPath(QStringList{c} + tail));
    }
    return absolute;
}

bool samePath(const QString& a, const QString& b)
{
    // An empty path names no file (an empty caption: no archive active).
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Both sides are resolved, so a link and its target, or "a/./b" and "a/b", compare equal; the
    // comparison itself is exact, case included.
    return canonicalPath(a) == canonicalPath(b);
}

} // namespace sys
