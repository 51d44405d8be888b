// Emptying a template before a new archive is copied from it.

#include "support/data_fixture.h"

#include "data/data_modules.h"
#include "data/templates.h"

#include <gtest/gtest.h>

// SvuotaArchivio takes the template's name. Emptying "Progetto" leaves the price list's rows
// untouched. Emptying "Listino" also empties "strana tabella", which the registry does not hold.
// That shows the tables are taken from the file itself and their names quoted, since the space
// would otherwise break the statement. The copy connection ZDati is left disconnected afterwards.
TEST(SvuotaArchivio, LeavesTheTablesWithoutRowsWhateverTheyHeld)
{
    DataFixture fx;
    const QString proj = fx.folder.file("Dati/progetto.sdb");
    const QString list = fx.folder.file("Dati/datigenerali.sdb");
    DataFixture::exec(proj, "INSERT INTO lotti (num) VALUES ('1'); INSERT INTO misure (ripcod) VALUES ('1A');");
    DataFixture::exec(list, "INSERT INTO elenco (CODICE) VALUES ('01.001');"
                            "CREATE TABLE \"strana tabella\" (idx INTEGER PRIMARY KEY, x VARCHAR);"
                            "INSERT INTO \"strana tabella\" (x) VALUES ('a');");
    SvuotaArchivio("Progetto");
    EXPECT_EQ(DataFixture::scalar(proj, "SELECT (SELECT count(*) FROM lotti) + (SELECT count(*) FROM misure)"), "0");
    EXPECT_EQ(DataFixture::scalar(list, "SELECT count(*) FROM elenco"), "1"); // only the template asked for
    SvuotaArchivio("Listino");
    EXPECT_EQ(DataFixture::scalar(list, "SELECT count(*) FROM elenco"), "0");
    EXPECT_EQ(DataFixture::scalar(list, "SELECT count(*) FROM \"strana tabella\""), "0"); // names quoted
    EXPECT_FALSE(DMPcopia->ZDati.connected());
}
