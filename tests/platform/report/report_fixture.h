/*
 * Builds an in-memory data module of three tables, each wrapped by a data source, and a fixture
 * that binds those sources to a report as data sets along with the fixture's own variables. Tests
 * fill the tables through gruppo, articolo and misura, may call collega to chain them, and load a
 * template from XML, often built with page. They then read what prepare produced through texts,
 * items and named. Each table is declared before the data source that points at it, and the report
 * is declared last, so it is destroyed before the module it reads from.
 */
#pragma once
// In-memory tables in a module of their own, for the engine's tests.

#include "platform/db/data_source.h"
#include "platform/db/mem_table.h"
#include "platform/report/report.h"
#include "platform/report/report_variables.h"
#include "platform/report/template_xml.h"

#include <QStringList>

#include <gtest/gtest.h>

class ReportModule : public db::DataModule {
public:
    // Every column is added before the three tables are opened, so the filling helpers can append
    // rows straight after construction.
    ReportModule() : db::DataModule(QStringLiteral("TReportModule"), QStringLiteral("Prova"))
    {
        Gruppi.addColumn(QStringLiteral("codgruppo"), db::FieldType::String);
        Gruppi.addColumn(QStringLiteral("titolo"), db::FieldType::String);
        Articoli.addColumn(QStringLiteral("CODICE"), db::FieldType::String);
        Articoli.addColumn(QStringLiteral("GRUPPO"), db::FieldType::String);
        Articoli.addColumn(QStringLiteral("DESCR"), db::FieldType::Memo);
        Articoli.addColumn(QStringLiteral("PREZZO"), db::FieldType::Float);
        Articoli.addColumn(QStringLiteral("DATA"), db::FieldType::DateTime);
        Misure.addColumn(QStringLiteral("CODICE"), db::FieldType::String);
        Misure.addColumn(QStringLiteral("DESCR"), db::FieldType::String);
        Misure.addColumn(QStringLiteral("QUANTITA"), db::FieldType::Float);
        Gruppi.open();
        Articoli.open();
        Misure.open();
    }

    // Appends and posts one row to Misure; its CODICE is the article code that collega matches
    // each measurement on.
    void misura(const QString& articolo, const QString& descr, double quantita)
    {
        Misure.append();
        Misure.fieldByName(QStringLiteral("CODICE")).setAsString(articolo);
        Misure.fieldByName(QStringLiteral("DESCR")).setAsString(descr);
        Misure.fieldByName(QStringLiteral("QUANTITA")).setAsFloat(quantita);
        Misure.post();
    }

    // Groups, their items and the items' measurements, each linked to the level above.
    void collega()
    {
        // Sorting on CODICE lets the items of each group come out in code order, whatever order
        // articolo added them in.
        Articoli.setSort(QStringLiteral("CODICE"));
        // Articoli is tied to DGruppi by matching its GRUPPO against codgruppo; Misure is tied to
        // DArticoli on CODICE in the same way.
        Articoli.setMasterLink(&DGruppi, QStringLiteral("codgruppo"), QStringLiteral("GRUPPO"));
        Misure.setMasterLink(&DArticoli, QStringLiteral("CODICE"), QStringLiteral("CODICE"));
    }

    void gruppo(const QString& cod, const QString& titolo)
    {
        Gruppi.append();
        Gruppi.fieldByName(QStringLiteral("codgruppo")).setAsString(cod);
        Gruppi.fieldByName(QStringLiteral("titolo")).setAsString(titolo);
        Gruppi.post();
    }

    // An empty descr leaves DESCR unassigned rather than writing an empty string; DATA is never
    // set here.
    void articolo(const QString& cod, const QString& gruppo, double prezzo, const QString& descr = {})
    {
        Articoli.append();
        Articoli.fieldByName(QStringLiteral("CODICE")).setAsString(cod);
        Articoli.fieldByName(QStringLiteral("GRUPPO")).setAsString(gruppo);
        Articoli.fieldByName(QStringLiteral("PREZZO")).setAsFloat(prezzo);
        if (!descr.isEmpty())
            Articoli.fieldByName(QStringLiteral("DESCR")).setAsString(descr);
        Articoli.post();
    }

    db::MemTable Gruppi{this, QStringLiteral("Gruppi")};
    db::MemTable Articoli{this, QStringLiteral("Articoli")};
    // Each data source is declared after the table it wraps, so the table is already constructed
    // when its address is taken.
    db::DataSource DGruppi{this, QStringLiteral("DGruppi"), &Gruppi};
    db::DataSource DArticoli{this, QStringLiteral("DArticoli"), &Articoli};
    db::MemTable Misure{this, QStringLiteral("Misure")};
    db::DataSource DMisure{this, QStringLiteral("DMisure"), &Misure};
};

// A template of one A4 page with 10 mm margins holding the given bands.
inline QString page(const QString& bands)
{
    // bands is pasted verbatim between the page tags, so it must already be valid band XML.
    return QStringLiteral("<report><page paper=\"A4\" margin-left=\"10\" margin-top=\"10\" margin-right=\"10\" "
                          "margin-bottom=\"10\">") +
           bands + QStringLiteral("</page></report>");
}

// n numbered lines, "riga 1" to "riga n" or by the given pattern.
inline QStringList righe(int n, const QString& pattern = QStringLiteral("riga %1"))
{
    // With n of zero or less the loop never runs and the list is empty; righe(3) gives riga 1,
    // riga 2 and riga 3.
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << pattern.arg(i);
    return out;
}

// A report on the module with the data sets "frGruppi", "frArticoli" and
// "frMisure" and variables of its own.
struct ReportFixture {
    ReportModule m;
    report::Variables vars;
    // Declared last, the report is destroyed before the variables and the module whose data
    // sources it holds.
    report::Report r;

    ReportFixture()
    {
        // These names are the ones templates use in field references such as
        // [frArticoli."PREZZO"].
        r.addDataSet(QStringLiteral("frGruppi"), &m.DGruppi);
        r.addDataSet(QStringLiteral("frArticoli"), &m.DArticoli);
        r.addDataSet(QStringLiteral("frMisure"), &m.DMisure);
        r.setVariables(&vars);
    }

    // prova.lrf is the name that a TemplateError from a malformed template quotes.
    void load(const QString& xml) { r.setTemplate(report::parseTemplate(xml.toUtf8(), QStringLiteral("prova.lrf"))); }

    // Every text printed, page by page, top to bottom then left to right.
    static std::vector<QStringList> texts(const report::PreparedReport& p)
    {
        std::vector<QStringList> out;
        for (const report::PreparedPage& page : p.pages) {
            // Only text items are kept; lines, rectangles and ellipses are dropped.
            std::vector<const report::PreparedItem*> items;
            for (const report::PreparedItem& it : page.items)
                if (it.kind == report::ObjectKind::Text)
                    items.push_back(&it);
            // Two tops within 0.01 mm count as one row and are ordered by x. For example, items at
            // y 10.000, x 50 and y 10.005, x 20 come out x 20 first. stable_sort keeps page order
            // for items at the same place.
            std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) {
                return a->rect.y() < b->rect.y() - 0.01 ||
                       (std::abs(a->rect.y() - b->rect.y()) <= 0.01 && a->rect.x() < b->rect.x());
            });
            QStringList l;
            for (auto* it : items)
                l << it->text;
            out.push_back(l);
        }
        return out;
    }

    // The items with the given name, in page order.
    static std::vector<const report::PreparedItem*> items(const report::PreparedReport& p, const QString& name)
    {
        // The result is flattened across pages, so the page an item came from is lost; named keeps
        // one list per page.
        std::vector<const report::PreparedItem*> out;
        for (const report::PreparedPage& page : p.pages)
            for (const report::PreparedItem& it : page.items)
                if (it.name == name)
                    out.push_back(&it);
        return out;
    }

    // Texts of the items with the given name, page by page.
    static std::vector<QStringList> named(const report::PreparedReport& p, const QString& name)
    {
        std::vector<QStringList> out;
        // Every page gets a list, empty when the name is absent, so index i is always page i.
        for (const report::PreparedPage& page : p.pages) {
            QStringList l;
            for (const report::PreparedItem& it : page.items)
                if (it.name == name)
                    l << it.text;
            out.push_back(l);
        }
        return out;
    }
};
