/*
 * TempProgramFolder lays out a temporary program folder with a space in its path, the subfolders
 * Bin, Listini, Progetti, Help, Report and pdf, and four databases under Dati, and points
 * sys::programFolder at it while it lives. Once it is destroyed, the folder is gone and
 * programFolder is again the application directory with a trailing slash.
 */
#include "platform/sys/files.h"
#include "platform/sys/program_folder.h"
#include "support/temp_program_folder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(TempProgramFolder, LaysOutAProgramFolderAndPointsTheProgramAtIt)
{
    QString root;
    {
        TempProgramFolder program;
        root = program.path();
        EXPECT_EQ(sys::programFolder(), root);
        EXPECT_TRUE(root.contains(' '));
        for (const char* sub : {"Bin", "Listini", "Progetti", "Help", "Report", "pdf"})
            EXPECT_TRUE(sys::dirExists(program.file(sub))) << sub;
        for (const char* name : {"datigenerali.sdb", "progetto.sdb", "sistema.sdb", "superdati.sdb"})
            EXPECT_TRUE(sys::fileExists(program.file(QStringLiteral("Dati/") + name))) << name;
        // The databases exist only under Dati, not in Bin.
        EXPECT_FALSE(sys::fileExists(program.file("Bin/sistema.sdb")));
    }
    EXPECT_FALSE(sys::dirExists(root));
    EXPECT_EQ(sys::programFolder(), QCoreApplication::applicationDirPath() + '/');
}

} // namespace
