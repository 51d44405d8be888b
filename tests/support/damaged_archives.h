#pragma once
// Damaged archives as users meet them: a real database cut short (its first
// 50000 bytes, as `head -c 50000` leaves it), a text file under a database's
// name, and a database of another kind under the expected name.

#include "support/data_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace danni {

enum class Genere { Sistema, Listino, Progetto };
enum class Danno { Troncato, Testo, AltroGenere };

inline const char* nomeDanno(Danno d)
{
    switch (d) {
    case Danno::Troncato: return "troncato";
    case Danno::Testo: return "testo";
    case Danno::AltroGenere: return "altro genere";
    }
    return "";
}

inline void PrintTo(Danno d, std::ostream* os)
{
    *os << nomeDanno(d);
}

constexpr Danno kDanni[] = {Danno::Troncato, Danno::Testo, Danno::AltroGenere};

// A test name for a case and its damage: "Progetto_P1_troncato".
inline std::string nomeCaso(const std::string& caso, Danno d)
{
    std::string n = caso + "_" + nomeDanno(d);
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

// What SQLite says of each damage where an archive of kind g belongs: for
// another kind, the first of g's key tables that it lacks.
inline QString difettoAtteso(Genere g, Danno d)
{
    switch (d) {
    case Danno::Troncato: return QStringLiteral("database disk image is malformed");
    case Danno::Testo: return QStringLiteral("file is not a database");
    case Danno::AltroGenere:
        return g == Genere::Sistema   ? QStringLiteral("no such table: listini")
               : g == Genere::Listino ? QStringLiteral("no such table: gruppi")
                                      : QStringLiteral("no such table: progetto");
    }
    return {};
}

inline QByteArray byteDi(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Rows enough, each with a multi-line text, for the database to pass 50000
// bytes well: measurements of a project, items of a price list, elementary
// prices of the system.
inline void riempiMolto(const QString& db, Genere g)
{
    const char* righe = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) ";
    switch (g) {
    case Genere::Progetto:
        DataFixture::exec(db, QString::fromUtf8(righe) +
                                  "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto) "
                                  "SELECT 'A01.A02.A40.005', '01.A02.A40.005', 'A', i, "
                                  "'Scavo di sbancamento' || char(13, 10) || 'tratto ' || i || ' lato nord' || "
                                  "char(13, 10) || '2,50 x 3,20 x ' || i, '2.5*3.2*' || i, 8 * i FROM n");
        break;
    case Genere::Listino:
        DataFixture::exec(db, QString::fromUtf8(righe) +
                                  "INSERT INTO elenco (CODICE, GRUPPO, TITOLO, DESABB1, PREZZO_APP, ANNOTAZION) "
                                  "SELECT printf('01.A02.A%02d.%03d', i / 100, i % 100), '01.A', 'Scavo ' || i, "
                                  "'Scavo a sezione obbligata' || char(13, 10) || 'profondità fino a ' || i || ' m', "
                                  "8.5 + i, 'Compreso il carico' || char(13, 10) || 'e il trasporto a discarica' FROM n");
        break;
    case Genere::Sistema:
        DataFixture::exec(db, QString::fromUtf8(righe) +
                                  "INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, clacod) "
                                  "SELECT printf('AB.%03d', i), '01', 'MT', 'Calcestruzzo classe C' || i || "
                                  "char(13, 10) || 'confezionato a macchina', 90 + i, printf('MT.01.AB.%03d', i) FROM n");
        break;
    }
}

// Puts the damage at path, where an archive of kind g belongs. A cut-short file
// is the archive itself, grown with rows and cut; another kind is a template
// of the program folder (a price list, or a project where a price list belongs).
inline void danneggia(DataFixture& fx, const QString& path, Genere g, Danno d)
{
    switch (d) {
    case Danno::Troncato: {
        riempiMolto(path, g);
        ASSERT_GT(QFileInfo(path).size(), 100000);
        QFile f(path);
        ASSERT_TRUE(f.resize(50000));
        break;
    }
    case Danno::Testo: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Elenco dei lavori da fare\r\nScavi: 12 m3\r\nMurature: da rivedere\r\n");
        break;
    }
    case Danno::AltroGenere: {
        const QString altro = fx.folder.file(g == Genere::Listino ? "Dati/progetto.sdb" : "Dati/datigenerali.sdb");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(altro, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        break;
    }
    }
}

} // namespace danni
