/*
 * Loads Qt's Italian translation of its base module from Qt's translations folder and installs it
 * on the application only once.
 */
#include "platform/ui/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool installItalianTranslation()
{
    // Only a successful load sets the pointer, so a call after a failed one tries again.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    // The translator is parented to the application and lives as long as it does.
    auto* t = new QTranslator(QCoreApplication::instance());
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    if (!t->load(italiano, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

} // namespace ui
