#pragma once
// Building and comparing paths. Paths use '/' everywhere; paths stored by the
// Windows versions of the program use '\' and are read through lenientPath.

#include <QChar>
#include <QString>
#include <QStringList>

namespace sys {

// Joins the parts with '/', never doubling a separator at a joint; empty parts
// are skipped. A leading '/' of the first part and a trailing one of the last stay.
QString joinPath(const QStringList& parts);

template <typename... Rest>
QString joinPath(const QString& first, const Rest&... rest)
{
    return joinPath(QStringList{first, QString(rest)...});
}

QChar nativeSeparator();

// A stored path with '\' separators turned into '/'.
QString lenientPath(const QString& path);

// The last component: "a/b/c.sdb" -> "c.sdb", "a/b/" -> "b". Accepts '\' too.
QString lastComponent(const QString& path);

// The folder holding the last component, without a trailing separator:
// "a/b/c.sdb" -> "a/b", "/c" -> "/", "c" -> "". Accepts '\' too.
QString folderOf(const QString& path);

// The canonical path when it exists; otherwise the canonical path of its deepest
// existing folder followed by the rest, cleaned.
QString canonicalPath(const QString& path);

// Whether two paths name the same file; an empty path names none.
bool samePath(const QString& a, const QString& b);

} // namespace sys
