#pragma once
// A spreadsheet read back by an independent reader: Debian's python3-openpyxl
// gives every cell of the first sheet; LibreOffice converts the file to CSV.

#include "support/python_reader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace stampetest {

// {"rows": [[{"kind": "number"|"text"|"date", "value": ..., "format": ...}, ...], ...]}: the
// cells of each row left to right (empty cells left out), or {"error": ...}.
inline QJsonObject leggiXlsx(const QString& xlsx)
{
    static const char* script = R"(
import json, sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = []
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if v is None:
            continue
        if isinstance(v, datetime.datetime):
            kind, v = 'date', v.strftime('%Y-%m-%d')
        elif isinstance(v, (int, float)):
            kind = 'number'
        else:
            kind = 'text'
        cells.append({'kind': kind, 'value': v, 'format': c.number_format})
    rows.append(cells)
print(json.dumps({'rows': rows}))
)";
    return pythonJson(script, xlsx);
}

// LibreOffice's headless conversion of the file to CSV in the folder given; the CSV's path, empty on failure.
inline QString convertiInCsv(const QString& xlsx, const QString& cartella)
{
    QProcess p;
    p.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=file://") + cartella + QStringLiteral("/profilo"),
                                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                                        QStringLiteral("--outdir"), cartella, xlsx});
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return {};
    const QString csv = QDir(cartella).filePath(QFileInfo(xlsx).completeBaseName() + QStringLiteral(".csv"));
    return QFileInfo::exists(csv) ? csv : QString();
}

} // namespace stampetest
