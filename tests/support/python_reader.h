#pragma once
// Files read back by independent readers written in Python: a script run by
// Debian's own interpreter (where its python3-* readers are) prints one JSON object.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// The object the script prints for the file, or {"error": what it wrote on failure}.
inline QJsonObject pythonJson(const char* script, const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
