// The archives in use as named state: what is set is what the routines read,
// and the captions by the same names show it.

#include "support/data_fixture.h"

#include <gtest/gtest.h>

#include "data/active_archives.h"
#include "data/captions.h"

namespace {

// Each TEST_F builds a new fixture, so fx is fresh per test; the first test expects no archive
// active or chosen at the start.
struct ArchiviAttiviTest : ::testing::Test {
    DataFixture fx;
};

// These paths serve both as the values stored and as the text the captions are expected to show.
const QString kListino = QStringLiteral("/home/utente/Quotrix/Listini/REGIONE_LAZIO_2024/datigenerali.sdb");
const QString kProgetto = QStringLiteral("/home/utente/Quotrix/Progetti/SCUOLA_MEDIA_2025/progetto.sdb");

} // namespace

TEST_F(ArchiviAttiviTest, NothingIsActiveOrChosenAtStart)
{
    EXPECT_TRUE(archivi::listinoAttivo().codice.isEmpty());
    EXPECT_TRUE(archivi::listinoAttivo().percorso.isEmpty());
    EXPECT_TRUE(archivi::progettoAttivo().codice.isEmpty());
    EXPECT_TRUE(archivi::progettoAttivo().percorso.isEmpty());
    EXPECT_TRUE(archivi::listinoScelto().isEmpty());
    EXPECT_TRUE(archivi::progettoScelto().isEmpty());
}

TEST_F(ArchiviAttiviTest, EachArchiveHoldsWhatWasSetAndItsCaptionsShowIt)
{
    archivi::setListinoAttivo(QStringLiteral("REGIONE_LAZIO_2024"), kListino);
    archivi::setProgettoAttivo(QStringLiteral("SCUOLA_MEDIA_2025"), kProgetto);
    // Chosen archives get paths that differ from the active ones by ".altro", so mixing up active
    // and chosen state would fail the checks below.
    archivi::setListinoScelto(kListino + QStringLiteral(".altro"));
    archivi::setProgettoScelto(kProgetto + QStringLiteral(".altro"));

    EXPECT_EQ(archivi::listinoAttivo().codice, "REGIONE_LAZIO_2024");
    EXPECT_EQ(archivi::listinoAttivo().percorso, kListino);
    EXPECT_EQ(archivi::progettoAttivo().codice, "SCUOLA_MEDIA_2025");
    EXPECT_EQ(archivi::progettoAttivo().percorso, kProgetto);
    EXPECT_EQ(archivi::listinoScelto(), kListino + ".altro");
    EXPECT_EQ(archivi::progettoScelto(), kProgetto + ".altro");

    // Each row pairs a caption name with the text it must show: Label146/147 show the active
    // listino's code and path, Label148/149 the active project's, and Label35/Label51 the chosen
    // listino and project.
    const struct {
        const char* caption;
        QString testo;
    } casi[] = {{"Label146", "REGIONE_LAZIO_2024"}, {"Label147", kListino},
                {"Label148", "SCUOLA_MEDIA_2025"}, {"Label149", kProgetto},
                {"Label35", kListino + ".altro"},   {"Label51", kProgetto + ".altro"}};
    // The caption name is streamed into each check, so a failure names the row that broke.
    for (const auto& c : casi)
        EXPECT_EQ(fx.caption(QString::fromLatin1(c.caption))->text(), c.testo) << c.caption;
}

TEST_F(ArchiviAttiviTest, ACaptionWrittenByItselfChangesNoArchive)
{
    archivi::setProgettoAttivo(QStringLiteral("SCUOLA_MEDIA_2025"), kProgetto);
    // Writing the project captions directly must not flow back into the archive state, so the link
    // runs only from archive to caption.
    captions::setText(QStringLiteral("Label148"), QStringLiteral("ALTRO"));
    captions::setText(QStringLiteral("Label149"), QStringLiteral("/tmp/altro.sdb"));
    EXPECT_EQ(archivi::progettoAttivo().codice, "SCUOLA_MEDIA_2025");
    EXPECT_EQ(archivi::progettoAttivo().percorso, kProgetto);
}

TEST_F(ArchiviAttiviTest, AnEmptyArchiveMeansNoneIsActiveAgain)
{
    archivi::setProgettoAttivo(QStringLiteral("SCUOLA_MEDIA_2025"), kProgetto);
    // Setting an empty code and path clears the active project and blanks both of its captions.
    archivi::setProgettoAttivo(QString(), QString());
    EXPECT_TRUE(archivi::progettoAttivo().percorso.isEmpty());
    EXPECT_EQ(fx.caption(QStringLiteral("Label148"))->text(), QString());
    EXPECT_EQ(fx.caption(QStringLiteral("Label149"))->text(), QString());
}
