#pragma once
// A template that writes every element and attribute of the template format
// with a value other than its default, for the designer's tests.

#include "platform/report/template_xml.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

// Every attribute a template can carry, each with a value other than its default.
inline const char* const kEveryAttribute = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Prova completa">
  <page paper="A4" width="200" height="280" orientation="landscape" margin-left="11" margin-top="12" margin-right="13" margin-bottom="14">
    <band type="title" name="Titolo" height="18.5" print-if="[PAGE#] = 1">
      <text name="Intestazione" x="1.25" y="2" width="120" height="7" font="DejaVu Serif" size="12.5" bold="1" italic="1" underline="1" align="center" valign="bottom" wrap="0" stretch="1" frame="ltrb" frame-width="0.35" frame-color="#203040" fill="#80f0e0d0" color="#102030" format="#,##0.00" hide-zero="1" print-if="[utente] &lt;&gt; ''">Elenco del [DATE]
riga seconda</text>
      <line name="Riga" x="0" y="17" width="180" height="-2" frame-width="0.3527777777777778" frame-color="#ff0000"/>
      <rect name="Riquadro" x="130" y="1" width="20" height="10" fill="#eeeeee"/>
      <roundrect name="Tondo" x="152" y="1" width="10" height="10"/>
      <ellipse name="Ovale" x="165" y="1" width="10" height="10" print-if="1 = 1"/>
    </band>
    <band type="pageheader" name="Testata" height="9" first-page="0"/>
    <band type="groupheader" name="PerGruppo" height="7" condition="[frArticoli.&quot;GRUPPO&quot;]" level="detail" new-page="1" repeat="1"/>
    <band type="masterdata" name="Righe" height="6" dataset="frArticoli" keep-together="1" repeat="1">
      <script event="before-print">numriga := numriga + 1</script>
      <script event="after-print">totale := totale + [frArticoli."PREZZO"];
ultimo := [frArticoli."CODICE"]</script>
      <text name="Codice" x="0" y="0" width="30" height="6">[frArticoli."CODICE"]</text>
    </band>
    <band type="detailheader" name="TestaMisure" height="4" depth="2" repeat="1"/>
    <band type="detaildata" name="Misure" height="5" dataset="frGruppi"/>
    <band type="detaildata" name="Sottomisure" height="5" depth="2" dataset="frGruppi"/>
    <band type="groupfooter" name="PerGruppo" height="6" level="detail"/>
    <band type="pagefooter" name="Piede" height="8" first-page="0"/>
  </page>
</report>)";

// The attributes the file writes, by element: "report", "page", "band" and
// "object" for every kind of object.
inline QMap<QString, QSet<QString>> writtenAttributes(const QByteArray& xml)
{
    QMap<QString, QSet<QString>> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString tag = r.name().toString();
        // A band's scripts are written as elements of their own, one per event.
        if (tag == QLatin1String("script")) {
            out[QStringLiteral("band")].insert(r.attributes().value(QStringLiteral("event")).toString());
            continue;
        }
        const QString element = tag == QLatin1String("report") || tag == QLatin1String("page") || tag == QLatin1String("band")
                                    ? tag
                                    : QStringLiteral("object");
        for (const QXmlStreamAttribute& a : r.attributes())
            out[element].insert(a.name().toString());
        if (element == QLatin1String("object"))
            out[element].insert(QStringLiteral("text"));
    }
    return out;
}
