// "Cerca Analisi" and its list window TScorriAnaF: the current item takes the
// code, cost and price of the analysis current when the list closes.

#include "analisi_fixture.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/speed_button.h"
#include "pricelists/cerca_analisi.h"

using namespace anatest;

namespace {

const char* const kListino =
    "INSERT INTO gruppi (codgruppo, titolo) VALUES ('01.A', 'Scavi');"
    "INSERT INTO elenco (CODICE, GRUPPO, SI_ANALISI, COSTO, PREZZO_APP) VALUES "
    "('01.A01.001.001', '01.A', 'S', 1, 2), ('01.A01.001.002', '01.A', 'N', 3, 4), ('01.A01.001.003', '01.A', 's', 5, 6);";
const char* const kAnalisi = "INSERT INTO gesana (codana, costo, prezzo_app, percutili) VALUES "
                             "('01.001', 100, 126.5, 10), ('01.002', 80, 92, 5), ('01.003', 10, 11, 1);";

} // namespace

class CercaAnalisiTest : public AnalisiFixture {
protected:
    void SetUp() override
    {
        AnalisiFixture::SetUp();
        creaFinestre();
    }
    QString articolo(const QString& codice) const
    {
        return lis("SELECT ifnull(ANALISTINO, '-') || '|' || COSTO || '|' || PREZZO_APP FROM elenco WHERE CODICE = '" +
                   codice + "'");
    }
};

TEST_F(CercaAnalisiTest, TheListWindowHasItsGridItsFourButtonNavigatorAndItsExit)
{
    TScorriAnaF& w = *ScorriAnaF;
    EXPECT_EQ(w.objectName(), "ScorriAnaF");
    EXPECT_EQ(w.windowTitle(), "Elenco Analisi Prezzi");
    EXPECT_EQ(w.DBGrid1, w.findChild<ui::DBGrid*>("DBGrid1"));
    EXPECT_EQ(w.DBNavigator1, w.findChild<ui::DBNavigator*>("DBNavigator1"));
    EXPECT_EQ(w.SpeedButton1, w.findChild<ui::SpeedButton*>("SpeedButton1"));
    EXPECT_EQ(w.SpeedButton1->caption(), "Esci");
    EXPECT_EQ(w.DBGrid1->dataSource(), &DataSistema->Dgesana);
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    QStringList titoli, campi;
    for (const auto& c : w.DBGrid1->columns()) {
        titoli << c.title;
        campi << c.fieldName;
    }
    EXPECT_EQ(titoli, QStringList({"Codice", "Descrizione", "Costo", "%Ut.", "Prezzo"}));
    EXPECT_EQ(campi, QStringList({"codana", "descrizio", "costo", "percutili", "prezzo_app"}));
    EXPECT_EQ(w.DBNavigator1->visibleButtons(), QList<ui::NavButton>({ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast}));
}

TEST_F(CercaAnalisiTest, TheItemTakesTheAnalysisAsItStoodWhenTheListClosed)
{
    apriSistema(kAnalisi);
    apriListino(kListino);
    ASSERT_EQ(Datagen->Articoli.fieldByName("CODICE").asString(), "01.A01.001.001");
    {
        ScriptedDialogs dialogs;
        dialogs->expectModal("ScorriAnaF", [](QDialog& d) {
            auto& w = static_cast<TScorriAnaF&>(d);
            w.DBNavigator1->click(ui::nbNext);
            w.SpeedButton1Click();
            return int(QDialog::Rejected);
        });
        CercaAnalisi();
    }
    EXPECT_EQ(articolo("01.A01.001.001"), "01.002|80.0|92.0");
    EXPECT_FALSE(Datagen->Articoli.editing());
    EXPECT_EQ(articolo("01.A01.001.002"), "-|3.0|4.0");
}

TEST_F(CercaAnalisiTest, WithNoAnalysisNothingIsAssigned)
{
    apriSistema();
    apriListino(kListino);
    {
        ScriptedDialogs dialogs;
        dialogs->expectModal("ScorriAnaF", [](QDialog&) { return int(QDialog::Rejected); });
        CercaAnalisi();
    }
    EXPECT_EQ(articolo("01.A01.001.001"), "-|1.0|2.0");
    EXPECT_FALSE(Datagen->Articoli.editing());
}

TEST_F(CercaAnalisiTest, AnItemNotMarkedExactlySIsNotAnalysed)
{
    apriSistema(kAnalisi);
    apriListino(kListino);
    for (const char* codice : {"01.A01.001.002", "01.A01.001.003"}) {
        ASSERT_TRUE(Datagen->Articoli.locate("CODICE", db::Value(codice)));
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Articolo non analizzato");
        CercaAnalisi();
    }
    EXPECT_EQ(articolo("01.A01.001.002"), "-|3.0|4.0");
    EXPECT_EQ(articolo("01.A01.001.003"), "-|5.0|6.0");
}

// An analysis stored before its price was rounded still gives the item a unit price
// to the cent.
TEST_F(CercaAnalisiTest, TheItemTakesTheAnalysisPriceToTheCent)
{
    apriSistema("INSERT INTO gesana (codana, costo, prezzo_app, percutili, spese_gen) VALUES "
                "('01.007', 115, 145.475, 10, 15);");
    apriListino(kListino);
    {
        ScriptedDialogs dialogs;
        dialogs->expectModal("ScorriAnaF", [](QDialog&) { return int(QDialog::Rejected); });
        CercaAnalisi();
    }
    EXPECT_EQ(articolo("01.A01.001.001"), "01.007|115.0|145.48");
    EXPECT_EQ(Datagen->Articoli.fieldByName("PREZZO_APP").asFloat() * 10, 1454.8);
}
