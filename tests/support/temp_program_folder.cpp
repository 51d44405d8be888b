/*
 * Builds the temporary folder as the constructor's steps go: the root and its subfolders, then the
 * four template databases copied into Dati/, then the program pointed at it. The destructor hands
 * the program an empty folder path before the QTemporaryDir member deletes the tree.
 */
#include "support/temp_program_folder.h"

#include "platform/sys/program_folder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

TempProgramFolder::TempProgramFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    path_ = dir_.path() + QStringLiteral("/Quotrix prova/");
    QDir root;
    // The empty name makes mkpath create the root itself, blank in its name included.
    for (const char* sub : {"", "Dati", "Bin", "Listini", "Progetti", "Help", "Report", "pdf"}) {
        if (!root.mkpath(path_ + QString::fromLatin1(sub)))
            throw std::runtime_error("cannot lay out the temporary program folder");
    }
    const QString templates = QStringLiteral(QX_TEMPLATE_DIR);
    for (const char* name : {"datigenerali.sdb", "progetto.sdb", "sistema.sdb", "superdati.sdb"}) {
        const QString src = templates + QLatin1Char('/') + QString::fromLatin1(name);
        if (!QFile::copy(src, path_ + QStringLiteral("Dati/") + QString::fromLatin1(name)))
            throw std::runtime_error("missing template " + src.toStdString());
    }
    // This is the last step, so a throw above leaves the program's folder as it was.
    sys::setProgramFolder(path_);
}

TempProgramFolder::~TempProgramFolder()
{
    sys::setProgramFolder(QString());
}
