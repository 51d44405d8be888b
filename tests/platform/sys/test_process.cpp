/*
 * Checks sys::runAndWait. It starts a program with no arguments in the current folder and blocks
 * until the program ends while events keep being processed. A program that cannot start throws an
 * error whose class name is "EProcess", while a non-zero exit code is not treated as a failure.
 * The fixture writes small shell scripts, marked executable, into a folder whose path contains a
 * blank.
 */
#include "platform/sys/process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A companion program stand-in: a shell script that sleeps, then writes what it
// saw (its argument count and working folder) to a file beside it.
class RunAndWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The blank in the folder name checks that the program path is passed as a whole and not
        // split.
        folder = tmp.path() + "/Quotrix prova/qsh";
        ASSERT_TRUE(QDir().mkpath(folder));
        report = folder + "/report.txt";
    }

    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = folder + '/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        // Owner execute permission lets the system run the script through its "#!/bin/sh" line.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QByteArray reportText() const
    {
        QFile f(report);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    QString folder;
    QString report;
};

TEST_F(RunAndWait, WaitsForTheEndOfAProgramWhosePathHasBlanks)
{
    // The script writes its argument count and working folder to report.txt. It finds its own
    // folder through dirname "$0", since its working folder is elsewhere.
    const QString program = script("qsh prog.sh", "sleep 0.3\nprintf '%s|%s' \"$#\" \"$(pwd)\" > \"$(dirname \"$0\")/report.txt\"\n");
    sys::runAndWait(program);
    // The expected "0|" followed by the current path means no arguments were passed and the
    // working folder was not changed.
    EXPECT_EQ(reportText(), "0|" + QDir::currentPath().toUtf8()) << "no arguments, the current folder";
}

TEST_F(RunAndWait, KeepsTheEventLoopRunningWhileWaiting)
{
    const QString program = script("slow.sh", "sleep 0.3\n");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // Ticks every 10 ms are counted only if the event loop runs during the 0.3 s wait.
    timer.start(10);
    sys::runAndWait(program);
    EXPECT_GT(ticks, 0);
}

TEST_F(RunAndWait, AProgramThatCannotStartRaisesAProcessError)
{
    const QString missing = folder + "/Vincolario.exe";
    try {
        sys::runAndWait(missing);
        FAIL() << "no error";
    } catch (const sys::IoError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EProcess"));
        // The message names the program that could not start.
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }

    QFile plain(folder + "/Wordelk.exe");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program");
    plain.close();
    // A file without execute permission cannot start, and the same failure is expected as
    // sys::ProcessError.
    ASSERT_TRUE(plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_THROW(sys::runAndWait(plain.fileName()), sys::ProcessError);
}

TEST_F(RunAndWait, AProgramEndingWithAnErrorIsNoFailure)
{
    // Exit code 3 returns normally.
    EXPECT_NO_THROW(sys::runAndWait(script("fails.sh", "exit 3\n")));
}

} // namespace
