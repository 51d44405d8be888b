/*
 * Runs a companion program to its end while the windows keep repainting. The process forwards its
 * output and input to ours and raises ProcessError when it cannot start. A local event loop then
 * turns until the process finishes, or until an error leaves it stopped. A last blocking wait
 * covers a loop that returned early.
 */
#include "platform/sys/process.h"

#include <QEventLoop>
#include <QProcess>

namespace sys {

void runAndWait(const QString& program)
{
    QProcess process;
    // Program and (empty) arguments apart, so blanks in the path need no quoting.
    process.setProgram(program);
    process.setArguments({});
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);

    QEventLoop loop;
    // An error can come while the program still runs, so only an error that leaves it stopped ends
    // the loop.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError) {
        if (process.state() == QProcess::NotRunning)
            loop.quit();
    });

    process.start();
    // -1 waits with no time limit; error() picks which reason the message gives.
    if (!process.waitForStarted(-1))
        throw ProcessError(QStringLiteral("Impossibile avviare il programma \"%1\": %2")
                               .arg(program, process.error() == QProcess::FailedToStart
                                                 ? QStringLiteral("programma inesistente o non eseguibile")
                                                 : QStringLiteral("errore del sistema nell'avvio")));
    // A program that already ended skips the loop, which would otherwise wait for a finished
    // signal that has already come; ExcludeUserInputEvents drops clicks and keys but keeps
    // painting.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Keeps the call from returning before the program has ended.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
}

} // namespace sys
