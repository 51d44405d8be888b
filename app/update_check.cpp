#include "app/update_check.h"

#include "platform/net/ftp_session.h"
#include "platform/net/tcp_probe.h"
#include "platform/sys/files.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <exception>

namespace {

const QString kSettingsFile = QStringLiteral("Aggiornamento.ini");
const QString kDownloadFolder = QStringLiteral("/public_html/quotrix/download/");
const QString kUpdater = QStringLiteral("Aggiorna_Quotrix.exe");
const QString kLocalProgram = QStringLiteral("Quotrix.exe");
const QByteArray kProbeLine = QByteArrayLiteral("Client message\r\n");

// An unquoted ini value with commas in it comes back from QSettings as a list.
QString iniText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// The time the updater is compared with: the program folder's Quotrix.exe, or
// the running executable where there is none (as on this system).
QDateTime localProgramTime()
{
    QString path = sys::programFolder() + kLocalProgram;
    if (!sys::fileExists(path))
        path = QCoreApplication::applicationFilePath();
    return QFileInfo(path).lastModified();
}

// ".exe files (*.exe);;All Files (*)" for "Aggiorna_Quotrix.exe": the file's
// own type and all files, given afresh at each use.
QString saveFilter(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    return ext + QStringLiteral(" files (*") + ext + QStringLiteral(");;All Files (*)");
}

} // namespace

QString updateSettingsPath()
{
    return sys::programFolder() + kSettingsFile;
}

UpdateServerSettings readUpdateServerSettings(const QString& iniPath)
{
    UpdateServerSettings s;
    if (!sys::fileExists(iniPath))
        return s;
    const QSettings ini(iniPath, QSettings::IniFormat);
    s.host = iniText(ini.value(QStringLiteral("Server/Host"))).trimmed();
    const QVariant port = ini.value(QStringLiteral("Server/Port"));
    if (port.isValid()) {
        bool ok = false;
        const int p = iniText(port).trimmed().toInt(&ok);
        s.port = ok && p > 0 && p <= 65535 ? p : 0;
    }
    s.user = iniText(ini.value(QStringLiteral("Server/Utente")));
    s.password = iniText(ini.value(QStringLiteral("Server/Password")));
    return s;
}

void VerificaAggiornamento()
{
    VerificaAggiornamento(readUpdateServerSettings(updateSettingsPath()));
}

void VerificaAggiornamento(const UpdateServerSettings& settings)
{
    if (settings.host.isEmpty() || settings.port <= 0)
        return;
    try {
        const QDeadlineTimer deadline(qMax(1, settings.checkDeadlineMs));
        // What the deadline leaves of a limit, never less than a millisecond.
        auto left = [&](int limitMs) {
            return int(std::clamp<qint64>(deadline.remainingTime(), 1, qMax(1, limitMs)));
        };
        if (!net::tcpProbe(settings.host, settings.port, kProbeLine, left(settings.connectTimeoutMs)))
            return;
        if (deadline.hasExpired())
            return;

        net::FtpSettings ftpSettings;
        ftpSettings.host = settings.host;
        ftpSettings.port = settings.port;
        ftpSettings.user = settings.user;
        ftpSettings.password = settings.password;
        ftpSettings.connectTimeoutMs = settings.connectTimeoutMs;
        ftpSettings.overallTimeoutMs = settings.overallTimeoutMs;
        // Its destructor closes the session on the paths that leave early.
        net::FtpSession ftp(ftpSettings);
        ftp.setDeadline(deadline);
        ftp.setBinary(true);
        if (!ftp.connectAndLogin())
            return;
        ftp.setPassive(true);
        if (!ftp.changeDir(kDownloadFolder))
            return;
        CercaAggiornamento(ftp);
        ftp.close();
    } catch (const std::exception&) {
        // The start-up goes on whatever happened here.
    }
}

void CercaAggiornamento(net::FtpSession& ftp)
{
    const QDateTime program = localProgramTime();
    if (!program.isValid())
        return;
    const QDateTime localDate = program.addDays(1);

    const std::optional<QStringList> names = ftp.listNames();
    if (!names)
        return;
    for (const QString& name : *names) {
        if (name != kUpdater)
            continue;
        // Both instants: the server's time comes in UTC, the file's in local time.
        const std::optional<QDateTime> serverTime = ftp.modificationTime(name);
        // The user's answer and the download are no longer the start-up's wait.
        ftp.setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        if (serverTime && localDate < *serverTime
            && ui::showMessage(ui::MessageKind::Confirmation,
                               QStringLiteral("È disponibile un aggiornamento di Quotrix, vuoi scaricarlo?"),
                               ui::Yes | ui::No)
                   == ui::Yes)
            ScaricaAggiornamento(ftp, name);
        return;
    }
}

void ScaricaAggiornamento(net::FtpSession& ftp, const QString& name)
{
    const QString target = ui::chooseSaveFile(QString(), saveFilter(name), name, QString());
    if (target.isEmpty())
        return;
    if (sys::fileExists(target)
        && ui::showMessage(ui::MessageKind::Warning, QStringLiteral("File già presente : sovrascrivere ?"),
                           ui::Yes | ui::No)
               != ui::Yes)
        return;

    ftp.setBinary(true);
    net::DownloadResult result;
    {
        ui::WaitCursor wait;
        // Whole file to a temporary beside the target, renamed over it only when complete.
        result = ftp.download(name, target, false);
    }
    // The session's reasons are its own (English); the user reads Italian.
    if (!result.ok) {
        QString motivo;
        if (result.localFile)
            motivo = QStringLiteral("impossibile scrivere il file \"") + target + QStringLiteral("\": ") +
                     sys::fileErrorText(result.fileError, result.fileErrno);
        else if (result.incomplete && result.received == 0)
            motivo = QStringLiteral("il file ") + name + QStringLiteral(" sul server è vuoto");
        else if (result.incomplete)
            motivo = QStringLiteral("il file ") + name + QStringLiteral(" è arrivato incompleto (%1 byte su %2)")
                                                          .arg(result.received)
                                                          .arg(result.expected);
        else
            motivo = QStringLiteral("il server non ha inviato il file ") + name;
        ui::showMessage(ui::MessageKind::Information, QStringLiteral("Scaricamento non riuscito: ") + motivo, ui::Ok);
    }
}
