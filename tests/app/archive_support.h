#pragma once
// Shared by the archive tests: a program folder with an active system database,
// price list and project holding a few rows, and the whole content of a
// database as text to compare copies with.

#include "support/data_fixture.h"

#include "app/mem_file.h"
#include "data/active_archives.h"
#include "data/opening.h"
#include "platform/sys/program_folder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace archivi {

// Every row of every table (SQLite's own too when interne), table by table in
// name order, rows in rowid order; "<no database>" when the file cannot be opened.
inline QString contenuto(const QString& dbPath, bool interne = true)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<no database>");
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (interne || !name.startsWith(QLatin1String("sqlite_")))
            tables << name;
    }
    sqlite3_finalize(st);
    QString out;
    for (const QString& t : tables) {
        out += QStringLiteral("[") + t + QStringLiteral("]\n");
        const QByteArray sql = "SELECT * FROM \"" + t.toUtf8() + "\" ORDER BY rowid";
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* v = sqlite3_column_text(st, i);
                cells << (v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QStringLiteral("NULL"));
            }
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

inline int righe(const QString& dbPath, const QString& table)
{
    return DataFixture::scalar(dbPath, QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// The rows every archive test starts from.
inline void riempiSistema(const QString& path)
{
    DataFixture::exec(path, "INSERT INTO listini (cod, nome, percolis, modiagg) VALUES ('L1', 'Regione 2024', 'x', 'S');"
                            "INSERT INTO progetti (cod, nome, perco, contabilit) VALUES ('P1', 'Scuola', 'y', 'N');"
                            "INSERT INTO utente (utente) VALUES ('Ing. Bianchi');"
                            "INSERT INTO riparti (rip, descrizione) VALUES ('01', 'Noli');"
                            "INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, clacod) "
                            "VALUES ('AB.01', '01', 'MD', 'Operaio specializzato', 31.5, 'MD.01.AB.01');");
}

inline void riempiListino(const QString& path, const QString& segno = QStringLiteral("Scavi"))
{
    DataFixture::exec(path, QStringLiteral(
                                "INSERT INTO gruppi (gruppo, codgruppo, titolo, tipo) VALUES ('01', '01.A', '%1', 'G'),"
                                " ('02', '02.B', 'Murature', 'S');"
                                "INSERT INTO elenco (CODICE, GRUPPO, TITOLO, DESABB1, PREZZO_APP, USATO, ANNOTAZION) VALUES"
                                " ('01.A01.001', '01.A', 'Scavo', 'Scavo di sbancamento', 8.5, 1, 'Scavo dell''area'),"
                                " ('01.A01.002', '01.A', 'Scavo a sezione', 'Scavo a sezione', 12.3, 0, 'Più profondo'),"
                                " ('02.B01.001', '02.B', 'Muratura', 'Muratura in blocchi', 38.9, 0, '');")
                                .arg(segno));
}

inline void riempiProgetto(const QString& path)
{
    DataFixture::exec(path,
                      "INSERT INTO progetto (COMUNE, DESCRIZ1, DIV_RIPART, TOT_COMP) VALUES ('Comune di Àrsita', "
                      "'Scuola', 'N', 1234.5);"
                      "INSERT INTO lotti (riparto, num, descri, iva, importo) VALUES ('A', 'A', 'Opere edili', 10, 1234.5);"
                      "INSERT INTO articoli (codice, titolo, prezzo_app, quan_tot_i) VALUES ('01.A01.001', 'Scavo', 8.5, 12);"
                      "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, quan_tot_i, tot_arti_i) VALUES "
                      "('A01.A01.001', '01.A01.001', 'A', 12, 102);"
                      "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto) VALUES "
                      "('A01.A01.001', '01.A01.001', 'A', 1, '2 x 3', '2*3    ', 6),"
                      "('A01.A01.001', '01.A01.001', 'A', 2, '2 x 3', '2*3    ', 6);");
}

// Makes Bin/sistema.sdb, Listini/<lis> and Progetti/<pro> with rows, the two .mem
// files naming them as active, the captions, and opens all three as the main
// window's activation does.
struct ArchiviAttivi {
    QString sistema, listino, progetto;

    void crea(DataFixture& fx, const QString& lis = QStringLiteral("L1"), const QString& pro = QStringLiteral("P1"))
    {
        sistema = fx.makeSystem();
        listino = fx.makePriceList(lis);
        progetto = fx.makeProject(pro);
        riempiSistema(sistema);
        riempiListino(listino);
        riempiProgetto(progetto);
        ASSERT_TRUE(scriviFileMem(fileListinoMem(), lis, listino));
        ASSERT_TRUE(scriviFileMem(fileProgettoMem(), pro, progetto));
        archivi::setListinoAttivo(lis, listino);
        archivi::setProgettoAttivo(pro, progetto);
        archivi::setListinoScelto(listino);
        archivi::setProgettoScelto(progetto);
        DirSistema();
        DaiDirGen();
        DaiDirProge(progetto);
    }
};

// A scratch folder beside the program folder's content, removed with it.
inline QString cartella(DataFixture& fx, const QString& nome)
{
    const QString p = fx.folder.file(nome);
    QDir().mkpath(p);
    return p;
}

// Copies the files of a fixture folder (no subfolders).
inline void copiaCartella(const QString& da, const QString& a)
{
    QDir().mkpath(a);
    for (const QString& f : QDir(da).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(da + QLatin1Char('/') + f, a + QLatin1Char('/') + f)) << f.toStdString();
}

} // namespace archivi
