#pragma once
// Reading and writing report templates in the program's XML format (FORMAT.md
// beside the templates describes it). A file in any other format, or a damaged
// one, is refused with a TemplateError naming the file.

#include "platform/report/report_template.h"
#include "platform/sys/error.h"

#include <QByteArray>
#include <QString>

namespace report {

class TemplateError : public qx::Error {
public:
    using qx::Error::Error;
};

// fileName only names the source in error messages.
Template parseTemplate(const QByteArray& xml, const QString& fileName);
Template loadTemplate(const QString& path);
QByteArray writeTemplate(const Template& t);
void saveTemplate(const Template& t, const QString& path);

} // namespace report
