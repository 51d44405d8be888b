#pragma once
// A spreadsheet read back by independent readers: Debian's python3-openpyxl gives
// every cell of the first sheet; LibreOffice converts the file to CSV, or to its
// own flat document whose cells keep the values it read.

#include "support/python_reader.h"

#include <QDir>
#include <QFileInfo>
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

// LibreOffice's headless conversion of the file to the format given ("csv", "fods")
// in the folder given; the converted file's path, empty on failure.
inline QString convertiConLibreOffice(const QString& xlsx, const QString& cartella, const QString& formato)
{
    QProcess p;
    p.start(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=file://") + cartella + QStringLiteral("/profilo"),
                                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), formato,
                                        QStringLiteral("--outdir"), cartella, xlsx});
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return {};
    const QString out = QDir(cartella).filePath(QFileInfo(xlsx).completeBaseName() + QLatin1Char('.') + formato);
    return QFileInfo::exists(out) ? out : QString();
}

inline QString convertiInCsv(const QString& xlsx, const QString& cartella)
{
    return convertiConLibreOffice(xlsx, cartella, QStringLiteral("csv"));
}

// The cells of the first sheet as LibreOffice read them, in the shape leggiXlsx gives
// (rows without cells left out): the file converted by LibreOffice to its flat XML
// document, whose cells carry the value read beside the text shown.
inline QJsonObject leggiXlsxConLibreOffice(const QString& xlsx, const QString& cartella)
{
    const QString fods = convertiConLibreOffice(xlsx, cartella, QStringLiteral("fods"));
    if (fods.isEmpty())
        return {{QStringLiteral("error"), QStringLiteral("LibreOffice did not convert ") + xlsx}};
    static const char* script = R"(
import json, sys, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
sheet = ET.parse(sys.argv[1]).getroot().find('.//' + T + 'table')
rows = []
for r in sheet.iter(T + 'table-row'):
    cells = []
    for c in r:
        kind = c.get(O + 'value-type')
        if c.tag != T + 'table-cell' or kind is None:
            continue
        if kind in ('float', 'currency', 'percentage'):
            cell = {'kind': 'number', 'value': float(c.get(O + 'value'))}
        elif kind == 'date':
            cell = {'kind': 'date', 'value': c.get(O + 'date-value')[:10]}
        else:
            cell = {'kind': 'text', 'value': '\n'.join(''.join(t.itertext()) for t in c.findall(X + 'p'))}
        cells.extend([cell] * int(c.get(T + 'number-columns-repeated', '1')))
    if cells:
        rows.extend([cells] * int(r.get(T + 'number-rows-repeated', '1')))
print(json.dumps({'rows': rows}))
)";
    return pythonJson(script, fods);
}

} // namespace stampetest
