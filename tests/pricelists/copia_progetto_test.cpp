// "Copia nel Progetto" on the data modules, checked in the project file: every
// class's row of the item repriced, the row without class only for a new item,
// the class amounts left to the recomputation, the item totals linked again.

#include "listino_fixture.h"

#include "platform/db/errors.h"
#include "pricelists/copia_progetto.h"

using namespace listino;

namespace {

// Fixture that opens the project on top of the pricelist fixture and records every question the
// copy asks, so a test can check both the answer given and how many times it was asked.
class CopiaTest : public ListinoFixture {
protected:
    void SetUp() override
    {
        ListinoFixture::SetUp();
        // Runs after the base SetUp, so the pricelist side is already in place when the project is
        // opened.
        apriProgetto();
    }
    QString p(const QString& sql) const { return DataFixture::scalar(progetto, sql); }
    QString righeTotali(const QString& codice) const
    {
        // Gives one token per TOTARTICOLI row in idx order, as
        // riparto:quan_tot_i:prezzo_app:tot_arti_i:desabb1, with NULL shown as '-'. For example,
        // "1:4.0:14.0:56.0:Scavo obbligato" is class 1 with quantity 4 at price 14, totalling 56.
        return p("SELECT group_concat(coalesce(riparto, '-') || ':' || coalesce(quan_tot_i, '-') || ':' ||"
                 " coalesce(prezzo_app, '-') || ':' || coalesce(tot_arti_i, '-') || ':' || coalesce(desabb1, '-'), ' ')"
                 " FROM (SELECT * FROM TOTARTICOLI WHERE codice = '" + codice + "' ORDER BY idx)");
    }
    QString tutto() const
    {
        // Takes a snapshot of every item, every totals row and every class amount. It uses quote()
        // so that NULL, text and numbers stay distinct, and comparing two snapshots shows whether
        // anything was written.
        return p("SELECT group_concat(x, ' | ') FROM (SELECT quote(codice) || quote(prezzo_app) || quote(tot_arti_i)"
                 " || quote(desabb1) AS x FROM articoli UNION ALL SELECT quote(ripcod) || quote(prezzo_app) ||"
                 " quote(tot_arti_i) || quote(desabb1) FROM TOTARTICOLI UNION ALL SELECT quote(importo) FROM lotti)");
    }
    bool copia(bool risposta = true)
    {
        // Copies the current pricelist item into the project's items, totals and classes. The
        // callback logs each question into domande and answers it with risposta.
        return copiaNelProgetto(articoli(), DataProgetto->Articoli, DataProgetto->Totarti, &DataProgetto->DLotti,
                                [this, risposta](const QString& domanda) {
                                    domande << domanda;
                                    return risposta;
                                });
    }
    void expectTotaliARiposo()
    {
        // The state the totals table must be in after a copy, whether the copy succeeded or threw:
        // linked again to DLotti from num to riparto, sorted on ripcod, and not in edit.
        db::Table& t = DataProgetto->Totarti;
        EXPECT_EQ(t.masterSource(), &DataProgetto->DLotti);
        EXPECT_EQ(t.masterFields(), "num");
        EXPECT_EQ(t.linkedFields(), "riparto");
        EXPECT_EQ(t.sort(), "ripcod");
        EXPECT_FALSE(t.editing());
    }
    // Collects the questions in the order they were asked, across every copia call in one test.
    QStringList domande;
};

} // namespace

TEST_F(CopiaTest, TheColumnsCopiedAreThoseTheTablesShare)
{
    // Only the columns present in both the pricelist and the project table are copied; the totals
    // table shares fewer of them than the items table does.
    const ColonneCopiate c = colonneCopiate(articoli(), DataProgetto->Articoli, DataProgetto->Totarti);
    EXPECT_EQ(c.articoli, (QStringList{"codice", "gruppo", "titolo", "unita_mis", "sistemamis", "desabb1", "desabb2",
                                       "desabb3", "si_analisi", "colle_cap", "cod_colle", "costo", "utili", "sp_gen",
                                       "impo_ana", "prezzo_app", "annotazion", "tipolisti"}));
    EXPECT_EQ(c.totali, (QStringList{"codice", "unita_mis", "desabb1", "desabb2", "desabb3", "prezzo_app", "annotazion"}));
}

TEST_F(CopiaTest, AnItemInTwoClassesAndWithoutClassIsRepricedInEveryRow)
{
    vaiAlGruppo("01.A");
    vaiAllArticolo("01.A05.001.002");
    EXPECT_TRUE(copia(true));
    EXPECT_EQ(domande, QStringList{"Articolo presente lo vuoi sostituire con quello nel Listino?"});
    EXPECT_EQ(p("SELECT count(*) FROM articoli WHERE codice = '01.A05.001.002'"), "1");
    // Only the price and the pricelist fields change. The quantity 10 is kept, and the total 140
    // is 10 × 14.
    EXPECT_EQ(p("SELECT prezzo_app || '|' || quan_tot_i || '|' || tot_arti_i || '|' || costo || '|' || desabb1 || '|'"
                " || desabb2 || '|' || sistemamis || '|' || si_analisi || '|' || titolo || '|' || codana"
                " FROM articoli WHERE codice = '01.A05.001.002'"),
              "14.0|10.0|140.0|11.0|Scavo obbligato|riga due|[*]|S|SCAVI|AN1");
    // No new row: the two classes and the row without class, each at the new price.
    EXPECT_EQ(righeTotali("01.A05.001.002"),
              "1:4.0:14.0:56.0:Scavo obbligato 2:6.0:14.0:84.0:Scavo obbligato -:-:14.0:-:Scavo obbligato");
    // The class rows keep their numcrono, and ripcod is riparto followed by the code, so "1" +
    // "01.A05.001.002" gives 101.A05.001.002.
    EXPECT_EQ(p("SELECT group_concat(ripcod || '/' || numcrono) FROM TOTARTICOLI WHERE numcrono IS NOT NULL"
                " AND codice = '01.A05.001.002'"),
              "101.A05.001.002/3,201.A05.001.002/4");
    // The annotation of the class-2 row is taken from the pricelist item as well.
    EXPECT_EQ(p("SELECT annotazion FROM TOTARTICOLI WHERE riparto = '2'"),
              "Scavo a sezione obbligata, compreso il trasporto");
    // The class amounts wait for the recomputation; the other item is untouched.
    EXPECT_EQ(p("SELECT group_concat(importo, ' ') FROM lotti"), "70.0 30.0");
    EXPECT_EQ(righeTotali("01.B10.001.002"), "1:1.0:7.0:7.0:altro");
    expectTotaliARiposo();
}

TEST_F(CopiaTest, AnItemNewToTheProjectGetsOneRowWithoutClassAndNoAmount)
{
    vaiAlGruppo("01.B");
    vaiAllArticolo("01.B10.001.001");
    EXPECT_TRUE(copia());
    EXPECT_TRUE(domande.isEmpty());
    // A new item is copied without asking. Its quantity and total stay NULL because it has no rows
    // in any class yet.
    EXPECT_EQ(p("SELECT prezzo_app || '|' || quote(quan_tot_i) || '|' || quote(tot_arti_i) || '|' || si_analisi"
                " FROM articoli WHERE codice = '01.B10.001.001'"),
              "100.0|NULL|NULL|s");
    EXPECT_EQ(righeTotali("01.B10.001.001"), "-:-:100.0:-:Fondazioni");
    EXPECT_EQ(p("SELECT quote(ripcod) || quote(riparto) FROM TOTARTICOLI WHERE codice = '01.B10.001.001'"), "NULLNULL");
    // Three items means exactly one row was added.
    EXPECT_EQ(p("SELECT count(*) FROM articoli"), "3");
    expectTotaliARiposo();
}

TEST_F(CopiaTest, AnsweringNoOrHavingNoItemWritesNothing)
{
    // Snapshot taken before both attempts, so it covers the refusal and the empty group together.
    const QString prima = tutto();
    vaiAlGruppo("01.A");
    vaiAllArticolo("01.A05.001.002");
    // Answering no returns false after asking once.
    EXPECT_FALSE(copia(false));
    EXPECT_EQ(domande.size(), 1);
    // A group without items returns false without asking, which is why domande still holds a
    // single question.
    vaiAlGruppo("02.B"); // no items
    EXPECT_FALSE(copia(true));
    EXPECT_EQ(domande.size(), 1);
    EXPECT_EQ(tutto(), prima);
    expectTotaliARiposo();
}

TEST_F(CopiaTest, ARefusedRowWritesNothingAndStillLinksTheItemTotalsToTheClassesAgain)
{
    // The trigger aborts every update on TOTARTICOLI, so the first row the copy touches fails.
    DataFixture::exec(progetto, "CREATE TRIGGER rifiuta BEFORE UPDATE ON TOTARTICOLI"
                                " BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END;");
    const QString prima = tutto();
    vaiAlGruppo("01.A");
    vaiAllArticolo("01.A05.001.002");
    // The database error reaches the caller, yet the totals are relinked and the items table is
    // left out of edit.
    EXPECT_THROW(copia(true), db::DatabaseError);
    expectTotaliARiposo();
    EXPECT_FALSE(DataProgetto->Articoli.editing());
    // The project item keeps its old price as its rows do: never two prices in the project.
    EXPECT_EQ(tutto(), prima);
    EXPECT_NE(p("SELECT prezzo_app FROM articoli WHERE codice = '01.A05.001.002'"), "14.0");
    EXPECT_EQ(righeTotali("01.A05.001.002"), "1:4.0:5.0:20.0:vecchia 2:6.0:5.0:30.0:vecchia -:-:5.0:-:vecchia");
    // The open dataset shows the old price too, not only the stored row.
    EXPECT_NE(DataProgetto->Articoli.fieldByName("prezzo_app").asFloat(), 14.0);
}

// At 0.35 the 2.5 of each class is 0.875: each row holds 0.88, the item their sum.
TEST_F(CopiaTest, EachRowTakesItsAmountToTheCentAndTheItemTheirSum)
{
    // Sets each class quantity to 2.5 and the item quantity to 5, which makes rounding visible: 5
    // × 0.35 is 1.75, but the row totals sum to 1.76.
    DataFixture::exec(progetto, "UPDATE TOTARTICOLI SET quan_tot_i = 2.5 WHERE quan_tot_i IN (4, 6);"
                                "UPDATE articoli SET quan_tot_i = 5 WHERE codice = '01.A05.001.002'");
    // Reopened so the project datasets read the rows changed directly in SQL.
    RiapriTabelleProgetto();
    DataFixture::exec(listino, "UPDATE elenco SET PREZZO_APP = 0.35 WHERE CODICE = '01.A05.001.002'");
    // Refreshed so the pricelist dataset reads the new price of 0.35.
    articoli().refresh();
    vaiAlGruppo("01.A");
    vaiAllArticolo("01.A05.001.002");
    EXPECT_TRUE(copia(true));
    EXPECT_EQ(righeTotali("01.A05.001.002"),
              "1:2.5:0.35:0.88:Scavo obbligato 2:2.5:0.35:0.88:Scavo obbligato -:-:0.35:-:Scavo obbligato");
    // The item total is 0.88 + 0.88 = 1.76, the sum of the rounded rows, not its quantity times
    // the price.
    EXPECT_EQ(p("SELECT quan_tot_i || '|' || tot_arti_i FROM articoli WHERE codice = '01.A05.001.002'"), "5.0|1.76");
    expectTotaliARiposo();
}
