/*
 * Tests ApriFile on a temporary program folder holding one small PDF, with the system document
 * opener replaced by a lambda that records each path and returns openWorks. An existing file goes
 * to the opener with no box. A missing path or a folder gives a plain notice without beep and is
 * never opened. A failed open gives a box with only Ok, after the opener was tried.
 */
#include "common/open_file.h"
#include "platform/sys/document_opener.h"
#include "support/dialog_script.h"
#include "support/temp_program_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ApriFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // openWorks is read at each call, so a test can set it before calling ApriFile.
        sys::setDocumentOpener([this](const QString& p) {
            opened << p;
            return openWorks;
        });
        document = program.file("pdf/Computo metrico.pdf");
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    // An empty opener is put back, so no later test calls this lambda, which captures this
    // fixture.
    void TearDown() override { sys::setDocumentOpener({}); }

    TempProgramFolder program;
    QString document;
    QStringList opened;
    bool openWorks = true;
    ScriptedDialogs dialogs;
};

TEST_F(ApriFileTest, OpensAnExistingDocumentSilently)
{
    ApriFile(document);
    EXPECT_EQ(opened, QStringList{document});
}

TEST_F(ApriFileTest, AMissingFileIsAPlainNotice)
{
    const QString missing = program.file("pdf/Manca.pdf");
    dialogs->expectPlain("Il file: " + missing + " non esiste!");
    ApriFile(missing);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(dialogs->beeps(), 0);
}

TEST_F(ApriFileTest, AFolderIsNoFile)
{
    dialogs->expectPlain("Il file: " + program.file("pdf") + " non esiste!");
    ApriFile(program.file("pdf"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ApriFileTest, ADocumentTheDesktopCannotOpenIsReported)
{
    openWorks = false;
    dialogs->expectConfirmation("Non posso aprire il file: " + document, ui::Ok);
    ApriFile(document);
    EXPECT_EQ(opened, QStringList{document});
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].buttons, ui::Ok);
}

} // namespace
