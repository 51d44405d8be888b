#pragma once
// The report component: one template at a time, the report data sets through
// which the template reads the live datasets, the variables, and the two hooks
// of the program (user functions, and the moment before each object prints).
// prepare() walks the data and lays the bands out on pages.

#include "platform/report/prepared.h"
#include "platform/report/report_template.h"
#include "platform/report/report_value.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class Dataset;
} // namespace db

class QPrinter;

namespace report {

class ExportFilter;
class Variables;

// A named window on a live dataset; the bands name it.
struct ReportDataSet {
    QString name;
    db::DataSource* source = nullptr;
    // The dataset is closed when the report is done with it.
    bool closeDataSource = false;
    db::Dataset* dataset() const;
};

// The object about to be printed. A hook that sets literal replaces the
// object's text, printed as it is.
struct ObjectEvent {
    QString name;
    bool isText = false;
    bool replaced = false;
    QString literal;
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // ---- template
    // Replaces the template held; throws TemplateError (the report keeps its old one).
    void loadFromFile(const QString& path);
    void setTemplate(Template t);
    const Template& templ() const { return template_; }
    const QString& fileName() const { return fileName_; }

    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

    // ---- data
    void addDataSet(const QString& name, db::DataSource* source, bool closeDataSource = false);
    const ReportDataSet* findDataSet(const QString& name) const; // without regard to case
    const std::vector<ReportDataSet>& dataSets() const { return dataSets_; }

    // nullptr: the program's store, report::variables().
    void setVariables(Variables* v) { variables_ = v; }
    Variables& vars() const;

    // ---- hooks
    // A function the engine does not know: name, the source text of each
    // argument, and the value of the argument of that index (0-based), evaluated
    // where the call stands, totals included. True when it gave a value.
    std::function<bool(const QString& name, const QStringList& argTexts,
                       const std::function<Value(int index)>& argument, Value& out)>
        onUserFunction;
    // The user functions the hook knows (for the template check).
    QStringList userFunctionNames;
    std::function<void(ObjectEvent&)> onEnterRect;
    // Called as each page is begun, with its number (a progress window follows it).
    std::function<void(int page)> onProgress;

    // ---- running
    // Prepares the pages from the data as it stands now; throws on a bad
    // expression, an unknown column or a database error.
    PreparedReport prepare();
    // The names the template uses that do not exist here (data sets, columns,
    // variables, functions), and expressions and scripts that do not parse;
    // empty when sound.
    QStringList checkTemplate() const;

    static const QStringList& builtinFunctions();

    // ---- output, each preparing the report from the data as it stands
    // The preview, modal through the dialogs service, the title as its caption;
    // its print button asks for the printer first.
    void showPreview();
    void showPreview(const PreparedReport& prepared);
    // The print dialog first (through the dialogs service); when confirmed, the
    // report is prepared and printed as the dialog says. False when cancelled.
    bool print();
    // The print dialog on a fresh printer set-up (all pages, one copy, the
    // system's printer); true when confirmed.
    bool askPrinter();
    // Prints as the print dialog was left; a page range holding no page of the
    // report is told to the user and prints nothing (false).
    bool printPrepared(const PreparedReport& prepared);
    void exportTo(ExportFilter& filter, const QString& fileName);
    // The printer of the last print dialog.
    QPrinter& printer();

private:
    Template template_;
    QString fileName_;
    QString title_;
    std::vector<ReportDataSet> dataSets_;
    Variables* variables_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace report
