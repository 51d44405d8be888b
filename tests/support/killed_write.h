#pragma once
// A write that died half way, as the program killed or the machine switched off
// leaves it: SQL run in a transaction by a process of its own, killed with SIGKILL
// once SQLite has written changed pages into the file. The file is left torn and
// its hot journal beside it; whatever opens the file next rolls that journal back.

#include "support/damaged_archives.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace giornali {

inline QString giornaleDi(const QString& db)
{
    return db + QStringLiteral("-journal");
}

inline QByteArray byteDel(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows enough, over pages enough, for the writer's small cache to spill.
inline QString molteRighe(const QString& insertSelect)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) ") +
           insertSelect;
}

// A write of each kind that spills many pages, over rows the fixtures hold.
inline QString scritturaGrande(danni::Genere g)
{
    switch (g) {
    case danni::Genere::Sistema:
        return "UPDATE utente SET utente = 'Scrittura interrotta';" +
               molteRighe("INSERT INTO prezzielementari (codice, rip, descrizio, prezzo) "
                          "SELECT 'ZZ.' || i, '01', 'Prezzo aggiunto ' || i, i FROM n");
    case danni::Genere::Listino:
        return "UPDATE elenco SET PREZZO_APP = 0;" +
               molteRighe("INSERT INTO elenco (CODICE, GRUPPO, TITOLO, PREZZO_APP) "
                          "SELECT '99.Z99.' || i, '01.A', 'Voce aggiunta ' || i, i FROM n");
    case danni::Genere::Progetto:
        break;
    }
    return "UPDATE TOTARTICOLI SET quan_tot_i = 0, tot_arti_i = 0;" +
           molteRighe("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto, descrizio) "
                      "SELECT ripcod, codice, riparto, 100 + i, '1', '1', 1, 'Misura aggiunta ' || i "
                      "FROM n, (SELECT ripcod, codice, riparto FROM TOTARTICOLI LIMIT 1)");
}

// Runs sql on db in a transaction that never ends: the writer is killed first.
inline void scritturaInterrotta(const QString& db, const QString& sql)
{
    const QByteArray prima = byteDel(db);
    QProcess scrittore;
    scrittore.start(QStringLiteral(QX_SCRITTURA_INTERROTTA), {db, sql});
    ASSERT_TRUE(scrittore.waitForStarted(10000));
    QByteArray detto;
    while (!detto.contains("pronto\n") && scrittore.state() == QProcess::Running)
        if (scrittore.waitForReadyRead(20000))
            detto += scrittore.readAllStandardOutput();
        else
            break;
    ASSERT_TRUE(detto.contains("pronto\n")) << scrittore.readAllStandardError().toStdString();
    scrittore.kill(); // SIGKILL
    ASSERT_TRUE(scrittore.waitForFinished(10000));
    ASSERT_EQ(scrittore.exitStatus(), QProcess::CrashExit);
    // Torn: the file already holds pages of the write, its journal the pages before it.
    ASSERT_GT(QFileInfo(giornaleDi(db)).size(), 0);
    ASSERT_NE(byteDel(db), prima);
}

} // namespace giornali
