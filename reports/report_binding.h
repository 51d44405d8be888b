#pragma once
// The main window's report component frReport1 and what it is fed: the report
// data sets through which the templates read the live tables, the user
// function "NumLettere", the memo view "Memo22" filled from the annotation of
// the item-totals row being printed (Memo2, through the window's own data
// source DTotarti), and the template path of the last print (FileReport).

#include "platform/db/data_source.h"
#include "platform/report/report.h"

#include <QString>

#include <memory>

class QPlainTextEdit;
class QWidget;

class StampeReport {
public:
    // owner: the main window, parent of frReport1 and of the hidden Memo2.
    explicit StampeReport(QWidget* owner);
    ~StampeReport();
    StampeReport(const StampeReport&) = delete;
    StampeReport& operator=(const StampeReport&) = delete;

    report::Report* frReport1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    std::unique_ptr<db::DataSource> DTotarti;
    QString FileReport;

    // args: the text of each argument; argument(i): its value where the call stands.
    bool frReport1UserFunction(const QString& name, const QStringList& args,
                               const std::function<report::Value(int)>& argument, report::Value& val);
    void frReport1EnterRect(report::ObjectEvent& view);
    void DTotartiDataChange();

    // The one the main window owns; nullptr when none.
    static StampeReport* instance();

private:
    class SegueTotarti;
    std::unique_ptr<SegueTotarti> segue_; // DTotarti's data change, as the controls hear it
    QString testoMemo2_; // what Memo2 shows, without reading the widget back
};

// The title frReport1 holds until a print retitles it.
inline const char* const kTitoloReportIniziale = "Computo Completo Analitico";
