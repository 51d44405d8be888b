// Whether a file is a sound archive of the kind expected where it goes: real
// archives, damaged as users meet them, read and never written.

#include "support/damaged_archives.h"
#include "support/data_fixture.h"

#include "data/archive_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using danni::Danno;
using danni::Genere;

namespace {

TipoArchivio tipoDi(Genere g)
{
    return g == Genere::Sistema ? TipoArchivio::Sistema : g == Genere::Listino ? TipoArchivio::Listino
                                                                               : TipoArchivio::Progetto;
}

// A real archive of each kind, with rows.
QString archivio(DataFixture& fx, Genere g, const QString& code)
{
    QString path;
    switch (g) {
    case Genere::Sistema:
        path = fx.folder.file("Bin/" + code + ".sdb");
        QDir().mkpath(fx.folder.file("Bin"));
        EXPECT_TRUE(QFile::copy(fx.folder.file("Dati/sistema.sdb"), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        break;
    case Genere::Listino: path = fx.makePriceList(code); break;
    case Genere::Progetto: path = fx.makeProject(code); break;
    }
    danni::riempiMolto(path, g);
    return path;
}

} // namespace

TEST(DifettoArchivio, SoundArchivesOfTheirKindOnly)
{
    DataFixture fx;
    const struct Caso {
        Genere genere;
        TipoArchivio tipo;
        const char* difetto;
    } casi[] = {
        {Genere::Sistema, TipoArchivio::Sistema, ""},
        {Genere::Listino, TipoArchivio::Listino, ""},
        {Genere::Progetto, TipoArchivio::Progetto, ""},
        // Of another kind: the first key table missing.
        {Genere::Listino, TipoArchivio::Sistema, "no such table: listini"},
        {Genere::Progetto, TipoArchivio::Listino, "no such table: gruppi"},
        {Genere::Listino, TipoArchivio::Progetto, "no such table: progetto"},
        {Genere::Sistema, TipoArchivio::Progetto, "no such table: progetto"},
        // Any sound database is one.
        {Genere::Listino, TipoArchivio::Database, ""},
        {Genere::Progetto, TipoArchivio::Database, ""},
    };
    int n = 0;
    for (const Caso& c : casi) {
        const QString path = archivio(fx, c.genere, "A" + QString::number(n++));
        const QByteArray prima = danni::byteDi(path);
        EXPECT_EQ(DifettoArchivio(path, c.tipo), QString::fromUtf8(c.difetto)) << path.toStdString();
        EXPECT_EQ(danni::byteDi(path), prima);
    }
}

TEST(DifettoArchivio, DamagedFilesAreToldInTheDatabasesWordsAndNotTouched)
{
    DataFixture fx;
    const struct Caso {
        Genere genere;
        Danno danno;
        const char* difetto;
    } casi[] = {
        {Genere::Sistema, Danno::Troncato, "database disk image is malformed"},
        {Genere::Listino, Danno::Troncato, "database disk image is malformed"},
        {Genere::Progetto, Danno::Troncato, "database disk image is malformed"},
        {Genere::Sistema, Danno::Testo, "file is not a database"},
        {Genere::Progetto, Danno::Testo, "file is not a database"},
        {Genere::Sistema, Danno::AltroGenere, "no such table: listini"},
        {Genere::Listino, Danno::AltroGenere, "no such table: gruppi"},
        {Genere::Progetto, Danno::AltroGenere, "no such table: progetto"},
    };
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(danni::nomeDanno(c.danno));
        const QString path = archivio(fx, c.genere, "D" + QString::number(n++));
        danni::danneggia(fx, path, c.genere, c.danno);
        const QByteArray prima = danni::byteDi(path);
        EXPECT_EQ(DifettoArchivio(path, tipoDi(c.genere)), QString::fromUtf8(c.difetto)) << path.toStdString();
        if (c.danno != Danno::AltroGenere) {
            EXPECT_EQ(DifettoArchivio(path, TipoArchivio::Database), QString::fromUtf8(c.difetto));
        }
        EXPECT_EQ(danni::byteDi(path), prima);
        EXPECT_FALSE(QFile::exists(path + "-journal"));
    }

    // No file, a folder, an empty file: nothing is made where there was nothing.
    const QString manca = fx.folder.file("Progetti/MANCA/progetto.sdb");
    EXPECT_EQ(DifettoArchivio(manca, TipoArchivio::Progetto), "unable to open database file");
    EXPECT_FALSE(QFile::exists(manca));
    QDir().mkpath(fx.folder.file("Progetti/CARTELLA/progetto.sdb"));
    EXPECT_EQ(DifettoArchivio(fx.folder.file("Progetti/CARTELLA/progetto.sdb"), TipoArchivio::Progetto),
              "unable to open database file");
    const QString vuoto = fx.folder.file("Progetti/vuoto.sdb");
    QFile f(vuoto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(DifettoArchivio(vuoto, TipoArchivio::Progetto), "no such table: progetto");
    EXPECT_EQ(QFileInfo(vuoto).size(), 0);
}

// An archive of an earlier version opens as a database of its kind but lacks
// tables that the program's pages open: they are named in the order the
// program opens them, and the file is only read.
TEST(TabelleMancanti, NamesTheTablesThePagesOpenThatTheArchiveLacks)
{
    DataFixture fx;
    const struct Caso {
        Genere genere;
        const char* togli; // SQL run on the archive first
        QStringList mancanti;
    } casi[] = {
        {Genere::Progetto, "", {}},
        {Genere::Progetto, "DROP TABLE riparti; DROP TABLE contabilita;", {"contabilita", "riparti"}},
        {Genere::Progetto, "DROP TABLE certipag;", {"certipag"}},
        {Genere::Sistema, "DROP TABLE Capitolati;", {"Capitolati"}},
        // Tables that only the dBase conversion fills are not opened.
        {Genere::Listino, "DROP TABLE capitcga; DROP TABLE gesana;", {}},
    };
    int n = 0;
    for (const Caso& c : casi) {
        const QString path = archivio(fx, c.genere, "M" + QString::number(n++));
        SCOPED_TRACE(path.toStdString());
        if (*c.togli)
            DataFixture::exec(path, QString::fromUtf8(c.togli));
        const QByteArray prima = danni::byteDi(path);
        EXPECT_EQ(TabelleMancanti(path, tipoDi(c.genere)), c.mancanti);
        EXPECT_EQ(DifettoArchivio(path, tipoDi(c.genere)), "") << "still an archive of its kind";
        EXPECT_EQ(danni::byteDi(path), prima);
    }
}
