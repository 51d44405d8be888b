// The tools of the group codes on the price-list tables, checked in the file:
// section codes from the group codes, group codes of the items that have none,
// and the exchange of section and group code.

#include "listino_fixture.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "pricelists/gruppi_id.h"

using namespace listino;

using GruppiIdTest = ListinoFixture;

TEST(SezioneDelCodice, IsTheCodeUpToItsFirstPoint)
{
    const std::pair<const char*, const char*> casi[] = {
        {"12.3.4", "12"}, {"01.A", "01"}, {"03", "03"}, {".X", ""}, {"", ""}, {"AB.", "AB"}};
    for (const auto& [codice, sezione] : casi)
        EXPECT_EQ(sezioneDelCodice(QString::fromUtf8(codice)), QString::fromUtf8(sezione)) << codice;
}

TEST_F(GruppiIdTest, AssegnaIdGruppoWritesEveryGroupsSectionAndEndsOnTheLastGroup)
{
    DataFixture::exec(listino, "INSERT INTO gruppi (codgruppo) VALUES ('12.3.4'), ('.X');");
    apriListino();
    assegnaIdGruppo(gruppi());
    const std::pair<const char*, const char*> attesi[] = {
        {"01.A", "01"}, {"01.B", "01"}, {"02.A", "02"}, {"02.B", "02"}, {"03", "03"}, {"12.3.4", "12"}, {".X", ""}};
    for (const auto& [codice, sezione] : attesi)
        EXPECT_EQ(stored(QStringLiteral("SELECT gruppo FROM gruppi WHERE codgruppo = '%1'").arg(codice)),
                  QString::fromUtf8(sezione))
            << codice;
    EXPECT_TRUE(gruppi().eof());
    EXPECT_EQ(gruppo(), "12.3.4");
    EXPECT_FALSE(gruppi().editing());
}

TEST_F(GruppiIdTest, RicostruisciGivesTheItemsWithoutGroupTheirCodesPrefixAndTheGroupsTitle)
{
    DataFixture::exec(listino, "INSERT INTO elenco (CODICE, GRUPPO, TITOLO) VALUES ('XX.Y01', '01.A', 'mio')");
    db::Table& r = QuotrixFDati->RArticoli;
    ricostruisciIdGruppo(r, gruppi(), " 4 ");
    EXPECT_EQ(stored("SELECT GRUPPO || '|' || TITOLO FROM elenco WHERE CODICE = '01.A07.003.004'"),
              "01.A|SCAVI E DEMOLIZIONI");
    EXPECT_EQ(stored("SELECT GRUPPO || '|' || TITOLO FROM elenco WHERE CODICE = '01.B12.000.001'"),
              "01.B|Opere in calcestruzzo");
    // An item that has a group keeps it, even when its code does not begin with it.
    EXPECT_EQ(stored("SELECT GRUPPO || '|' || TITOLO FROM elenco WHERE CODICE = 'XX.Y01'"), "01.A|mio");
    EXPECT_EQ(stored("SELECT count(*) FROM elenco WHERE GRUPPO = '03'"), "1");
    EXPECT_FALSE(r.active());
    // The look-up leaves the last group found current.
    EXPECT_EQ(gruppo(), "01.B");
}

TEST_F(GruppiIdTest, RicostruisciWithNoLengthLeavesTheGroupEmptyAndWithALongOneTakesTheWholeCode)
{
    for (const char* n : {"0", "-3"}) {
        SCOPED_TRACE(n);
        ricostruisciIdGruppo(QuotrixFDati->RArticoli, gruppi(), QString::fromUtf8(n));
        EXPECT_EQ(stored("SELECT quote(GRUPPO) FROM elenco WHERE CODICE = '01.A07.003.004'"), "''");
        EXPECT_EQ(stored("SELECT quote(TITOLO) FROM elenco WHERE CODICE = '01.A07.003.004'"), "NULL");
        EXPECT_FALSE(QuotrixFDati->RArticoli.active());
    }
    ricostruisciIdGruppo(QuotrixFDati->RArticoli, gruppi(), "20");
    EXPECT_EQ(stored("SELECT GRUPPO FROM elenco WHERE CODICE = '01.A07.003.004'"), "01.A07.003.004");
}

TEST_F(GruppiIdTest, AFailedRicostruisciChangesNothingAndTheNextRunReadsTheItemsAfresh)
{
    db::Table& r = QuotrixFDati->RArticoli;
    EXPECT_THROW(ricostruisciIdGruppo(r, gruppi(), "x"), qx::Error);
    EXPECT_FALSE(r.active());
    EXPECT_EQ(stored("SELECT count(*) FROM elenco WHERE GRUPPO IS NULL OR trim(GRUPPO) = ''"), "2");
    // A group given by hand in between survives the next run.
    DataFixture::exec(listino, "UPDATE elenco SET GRUPPO = '02.A' WHERE CODICE = '01.A07.003.004'");
    ricostruisciIdGruppo(r, gruppi(), "4");
    EXPECT_EQ(stored("SELECT GRUPPO FROM elenco WHERE CODICE = '01.A07.003.004'"), "02.A");
    EXPECT_EQ(stored("SELECT GRUPPO FROM elenco WHERE CODICE = '01.B12.000.001'"), "01.B");
}

TEST_F(GruppiIdTest, InvertiSezioneECodiceSwapsTheTwoColumnsInTheFileOnly)
{
    DataFixture::exec(listino, "UPDATE gruppi SET gruppo = substr(codgruppo, 1, 2)");
    invertiSezioneCodice(DMPcopia->ZDati, DMPcopia->ZTable1, listino);
    EXPECT_EQ(stored("SELECT group_concat(gruppo || '/' || codgruppo, ' ') FROM (SELECT * FROM gruppi ORDER BY idx)"),
              "01.A/01 01.B/01 02.A/02 02.B/02 03/03");
    EXPECT_FALSE(DMPcopia->ZDati.connected());
    EXPECT_EQ(DMPcopia->ZTable1.tableName(), "gruppi");
    // The pages' tables are not read again.
    EXPECT_EQ(gruppo(), "01.A");
}
