// The journal of a database file about to be replaced, by SQLite's own rules: a
// hot one is rolled back into the file (and into the copy kept of it), one that
// SQLite would never play is removed, and none is left beside the file.

#include "app/archive_support.h"
#include "support/data_fixture.h"
#include "support/killed_write.h"

#include "data/archive_journal.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace archivi;
using giornali::giornaleDi;

namespace {

// The journal's header zeroed, as a journal is left when SQLite keeps it
// after a commit (journal_mode PERSIST): no longer hot.
void azzeraIntestazione(const QString& giornale)
{
    QFile f(giornale);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(QByteArray(28, '\0')), 28);
}

void svuota(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
}

} // namespace

TEST(PreparaSostituzione, PlaysAHotJournalIntoTheFileAndItsCopyAndRemovesOneSQLiteWouldNotPlay)
{
    enum class Atteso {
        ComeSiApriva, // the file rolled back: as before the write that died
        ComeSta,      // the file as its bytes stand: no journal of it to play
    };
    const struct {
        const char* caso;
        std::function<void(const QString& file)> dopoLaScrittura;
        Atteso atteso;
    } casi[] = {
        {"giornale caldo", [](const QString&) {}, Atteso::ComeSiApriva},
        {"intestazione azzerata", [](const QString& f) { azzeraIntestazione(giornaleDi(f)); }, Atteso::ComeSta},
        {"giornale vuoto", [](const QString& f) { svuota(giornaleDi(f)); }, Atteso::ComeSta},
        // A copy kept earlier, since taken away, left a journal at the copy's name.
        {"giornale alla copia",
         [](const QString& f) {
             ASSERT_TRUE(QFile::copy(f, f + ".bak"));
             ASSERT_TRUE(QFile::rename(giornaleDi(f), giornaleDi(f + ".bak")));
             ASSERT_TRUE(QFile::remove(f + ".bak"));
         },
         Atteso::ComeSta},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        DataFixture fx;
        const QString file = fx.makeProject("P31-Lotto-Scuola");
        riempiProgetto(file);
        const QString prima = contenuto(file);
        ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(file, giornali::scritturaGrande(danni::Genere::Progetto)));
        c.dopoLaScrittura(file);
        const QByteArray strappato = giornali::byteDel(file);

        QString motivo;
        ASSERT_TRUE(PreparaSostituzione(file, file + ".bak", &motivo)) << motivo.toStdString();
        EXPECT_FALSE(QFileInfo::exists(giornaleDi(file)));
        EXPECT_FALSE(QFileInfo::exists(giornaleDi(file + ".bak")));
        EXPECT_EQ(giornali::byteDel(file + ".bak"), giornali::byteDel(file));
        if (c.atteso == Atteso::ComeSiApriva) {
            EXPECT_EQ(contenuto(file), prima);
            EXPECT_EQ(contenuto(file + ".bak"), prima);
        } else {
            EXPECT_EQ(giornali::byteDel(file), strappato);
        }
    }
}

TEST(PreparaSostituzione, AJournalBesideNoFileGoesAndNoCopyIsMade)
{
    DataFixture fx;
    const QString file = fx.makeProject("P31-Lotto-Scuola");
    riempiProgetto(file);
    ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(file, giornali::scritturaGrande(danni::Genere::Progetto)));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(PreparaSostituzione(file, file + ".bak"));
    EXPECT_FALSE(QFileInfo::exists(giornaleDi(file)));
    EXPECT_FALSE(QFileInfo::exists(file + ".bak"));
}
