/*
 * Checks a template against the program and the report that holds it, and turns what neither knows
 * into a warning for the user. unknownsOf collects a foreign format version and the data sets the
 * report lacks. unknownsWarning formats them as one bulleted text. warnAboutUnknowns chains the
 * two and shows the message.
 */
#include "platform/report/template_unknowns.h"

#include "platform/report/designer_properties.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"

namespace report {

TemplateUnknowns unknownsOf(const Template& t, const Report& r)
{
    TemplateUnknowns u;
    // A file that says no version is of the program's own.
    if (!t.version.isEmpty() && t.version != QLatin1String(kFormatVersion))
        u.version = t.version;
    for (size_t p = 0; p < t.pages.size(); ++p) {
        for (const Band& b : t.pages[p].bands) {
            // A band that names no data set, or one the report finds, is known; only the others
            // are listed.
            if (b.dataSet.isEmpty() || r.findDataSet(b.dataSet))
                continue;
            QString band = bandCaption(b.type);
            if (!b.name.isEmpty())
                band += QStringLiteral(" ") + b.name;
            // Example: a band named righe on page 2 of a two-page template gets its caption, then
            // " righe, pagina 2"; in a one-page template the page is left out.
            if (t.pages.size() > 1)
                band += QStringLiteral(", pagina %1").arg(p + 1);
            u.dataSets << QStringLiteral("il dataset \"%1\" della banda %2").arg(b.dataSet, band);
            u.rowsUnknown = u.rowsUnknown || b.isData();
        }
    }
    return u;
}

QString unknownsWarning(const QString& file, const TemplateUnknowns& u)
{
    if (u.empty())
        return QString();
    QStringList lines;
    if (!u.version.isEmpty())
        lines << QStringLiteral("la versione \"%1\" del formato (il programma conosce la versione %2)")
                     .arg(u.version, QString::fromLatin1(kFormatVersion));
    lines << u.dataSets;
    return QStringLiteral("Il modello di stampa %1 contiene ciò che il programma non conosce:\n- %2")
        .arg(file, lines.join(QStringLiteral("\n- ")));
}

bool warnAboutUnknowns(const Report& r)
{
    const QString text = unknownsWarning(r.fileName().isEmpty() ? r.title() : r.fileName(), unknownsOf(r.templ(), r));
    if (text.isEmpty())
        return false;
    ui::beep();
    ui::showMessage(ui::MessageKind::Warning, text, ui::Ok);
    return true;
}

} // namespace report
