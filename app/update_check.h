#pragma once
// The update check at the main window's first showing: looks on the maker's
// FTP server for an updater newer than the program and offers to download it.
// Blocking, bounded by short limits, and silent on every network failure.

#include <QString>

namespace net {
class FtpSession;
}

// The update server, from Aggiornamento.ini in the program folder:
//
//   [Server]
//   Host=ftp.example.org
//   Port=21
//   Utente=account
//   Password=secret
//
// Nothing of it is built into the program; without a host there is no check.
// Ini rules: a value with ';', '\' or blanks at its ends goes in double quotes.
struct UpdateServerSettings {
    QString host;
    int port = 21; // 0 when the file holds something that is no port
    QString user;
    QString password;
    // A server that accepts and then says nothing must not hold up the start-up:
    // the limit of each connection and of each request.
    int connectTimeoutMs = 5000;
    int overallTimeoutMs = 30000;
    // And the whole check up to the question, the probe, login and listing
    // together: a server slow at each step still lets the start-up go on soon.
    int checkDeadlineMs = 6000;
};

// The settings file of the program folder.
QString updateSettingsPath();
// Reads a settings file; a missing file gives settings without a host.
UpdateServerSettings readUpdateServerSettings(const QString& iniPath);

// The check, with the settings of the program folder: probe, login, then
// CercaAggiornamento in the download folder. Returns when it is over, within
// checkDeadlineMs when no question is asked; the FTP session is closed on every
// path.
void VerificaAggiornamento();
// The same with the given settings.
void VerificaAggiornamento(const UpdateServerSettings& settings);

// On a session logged in and in the download folder: offers the updater when
// the server's copy is newer than the program file plus one day. The session's
// deadline bounds the listing and the time query; the download the user asked
// for has only the limits of each request.
void CercaAggiornamento(net::FtpSession& ftp);

// Asks where to save the server file `name` and downloads it there. A failed
// download leaves no file behind and says so in Italian: the local file's error,
// or that the server did not send the file.
void ScaricaAggiornamento(net::FtpSession& ftp, const QString& name);
