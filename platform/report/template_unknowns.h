#pragma once
// What a template names that this program does not know: a version of the
// format other than its own, data sets the report does not have. The designer
// tells it when it opens a template, the prints when they load one.

#include "platform/report/report_template.h"

#include <QString>
#include <QStringList>

namespace report {

class Report;

struct TemplateUnknowns {
    QString version;      // the version the file says, when it is not the program's
    QStringList dataSets; // each unknown data set with the band that names it
    // A data band walks an unknown data set: its rows cannot be printed.
    bool rowsUnknown = false;
    bool empty() const { return version.isEmpty() && dataSets.isEmpty(); }
};

TemplateUnknowns unknownsOf(const Template& t, const Report& r);

// "Il modello di stampa <file> contiene ciò che il programma non conosce:" and a
// line for each thing unknown; empty when nothing is.
QString unknownsWarning(const QString& file, const TemplateUnknowns& u);

// Tells, with a beep, what the template the report holds names and the program
// does not know; false, showing nothing, when all is known.
bool warnAboutUnknowns(const Report& r);

} // namespace report
