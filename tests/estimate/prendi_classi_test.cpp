// Classes taken from a reference project: the copy itself, checked with raw SQL
// against both files, then the full recomputation against SQL aggregation over
// the measurements; and the "Prendi Classi" page with its questions.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/prendi_classi.h"
#include "estimate/prendi_classi_page.h"
#include "estimate/ricalcolo.h"
#include "estimate/ricalcolo_tutto.h"
#include "platform/db/errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

class PrendiClassi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ref.db = fx.makeProject("REF");
        // Only the reference project is set up here, as the source the class is taken from; its
        // class 01 holds three rows, one of which (Z.9) has no matching item, and class 02 is one
        // the active project lacks.
        ref.intestazione(true, 10);
        ref.classe("01", "Scavi di riferimento", 22);
        ref.classe("02", "Altro", 10);
        ref.articolo("A.1", 10, "Scavo rif");
        ref.articolo("B.2", 4, "Muro rif");
        ref.riga("01", "A.1", 10);
        ref.riga("01", "B.2", 4);
        ref.riga("01", "Z.9", 3); // missing from the reference items
        ref.riga("02", "A.1", 10);
        // The expression "2*1.5" is stored with its product 3, which the test under a new code
        // then expects to arrive unchanged as 05A.1's prodotto.
        ref.misura("01", "A.1", 1, "2*1.5", 3);
        ref.misura("01", "B.2", 1, "2.25", 2.25);
        ref.misura("01", "Z.9", 1, "1", 1);
        ref.misura("02", "A.1", 1, "7", 7);

        // The active project shares class 01 and item A.1 with the reference but at a different
        // price (12.5 against 10), so the tests can tell which side's price wins for rows and for
        // items.
        p.db = fx.makeProject("P1");
        // The active project is registered before DaiDirProge so that the project data modules
        // read P1 and not the reference.
        archivi::setProgettoAttivo(QString(), p.db);
        p.intestazione(true, 10);
        p.classe("01", "Scavi", 22);
        p.classe("03", "Finiture", 4);
        p.articolo("A.1", 12.5, "Scavo mio");
        p.articolo("C.3", 2, "Pittura");
        p.riga("01", "A.1", 12.5);
        p.riga("03", "C.3", 2);
        p.misura("01", "A.1", 1, "1", 1);
        p.misura("03", "C.3", 1, "10", 10);
        DaiDirProge(p.db);
    }

    // The full recomputation, then every stored total against SQL over the measurements.
    void ricalcolaEVerifica()
    {
        // The third argument is passed as true and the fourth empty. Failure aborts this helper
        // only, through ASSERT_TRUE, not the whole test body.
        ASSERT_TRUE(RicalcolaTutto(DataProgetto->Progetto, p.db, true, {}));
        p.verificaTotali();
        // TOT_COMP must equal each measurement's product times its row's price, summed over rows
        // with a non-blank item code whose class exists in lotti; the 0.005 tolerance allows half
        // a cent of rounding.
        EXPECT_NEAR(reale(p.db, "SELECT TOT_COMP FROM progetto"),
                    reale(p.db, "SELECT TOTAL(m.prodotto * t.prezzo_app) FROM misure m JOIN TOTARTICOLI t "
                                "ON t.ripcod = m.ripcod JOIN lotti l ON l.num = t.riparto WHERE t.codice <> ''"),
                    0.005);
    }

    // Checks that the project data module is back in its browsing state after a copy, whether it
    // ended well or by an exception: rows linked to the current class and sorted by ripcod,
    // measurements linked to the current row and sorted by n_mis.
    void restoARiposo() const
    {
        EXPECT_EQ(DataProgetto->Totarti.masterSource(), &DataProgetto->DLotti);
        EXPECT_EQ(DataProgetto->Totarti.sort(), "ripcod");
        EXPECT_TRUE(DataProgetto->Totarti.filtered());
        EXPECT_EQ(DataProgetto->Misure.masterSource(), &DataProgetto->DTotarti);
        EXPECT_EQ(DataProgetto->Misure.sort(), "n_mis");
        EXPECT_TRUE(DataProgetto->Totarti.active());
    }

    DataFixture fx;
    Progetto ref, p;
};

TEST_F(PrendiClassi, AClassTakenAsItselfOverwritesMatchingRowsAndAddsTheRest)
{
    ApriProgettoRiferimento(ref.db);
    const ClasseDestinazione d = cercaClasseDestinazione("01", "01");
    EXPECT_TRUE(d.presente);
    EXPECT_EQ(d.descrizione, "Scavi");
    QStringList log;
    // The callback collects each name reported during the copy, table names and field names alike,
    // so the test can check which ones were touched.
    PrendiClasse("01", "01", d.descrizione, [&](const QString& v, bool) { log << v; });
    restoARiposo();

    // Row 01A.1 keeps its key but takes the reference price 10 and the active class description
    // "Scavi". B.2 and Z.9, which P1 lacked, are appended after 03C.3, which is untouched.
    EXPECT_EQ(righe(p.db, "SELECT ripcod, riparto, descri, prezzo_app FROM TOTARTICOLI ORDER BY idx"),
              (QStringList{"01A.1|01|Scavi|10.0", "03C.3|03|x|2.0", "01B.2|01|Scavi|4.0", "01Z.9|01|Scavi|3.0"}));
    // Items: only the missing one that the reference has; the active one keeps its price.
    EXPECT_EQ(righe(p.db, "SELECT codice, prezzo_app FROM articoli ORDER BY idx"),
              (QStringList{"A.1|12.5", "C.3|2.0", "B.2|4.0"}));
    // P1's own measurement plus the one taken from the reference gives 2. Overall, P1's 2
    // measurements plus the reference class's 3 gives 5.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure WHERE ripcod = '01A.1'"), 2);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 5);
    // Taking a class the project already has must not add a second lotti row for it.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM lotti WHERE num = '01'"), 1);
    for (const char* tabella : {"TOTARTICOLI", "ARTICOLI", "MISURE", "CLASSI"})
        EXPECT_TRUE(log.contains(tabella)) << tabella;
    // idx must not appear in the log, since it is not among the names the copy reports; annotazion
    // must.
    EXPECT_FALSE(log.contains("idx"));
    EXPECT_TRUE(log.contains("annotazion"));

    ricalcolaEVerifica();
}

TEST_F(PrendiClassi, AClassTakenUnderANewCodeGetsItsKeysAndItsClass)
{
    ApriProgettoRiferimento(ref.db);
    // Destination 05 is absent from P1, so the proposed description falls back to the reference
    // class's own, "Scavi di riferimento".
    const ClasseDestinazione d = cercaClasseDestinazione("01", "05");
    EXPECT_FALSE(d.presente);
    EXPECT_EQ(d.descrizione, "Scavi di riferimento");
    PrendiClasse("01", "05", d.descrizione);

    // Each ripcod is rebuilt with the new class code as prefix: 01A.1 becomes 05A.1. The
    // measurements carry the same prefix and keep their products.
    EXPECT_EQ(righe(p.db, "SELECT ripcod, riparto FROM TOTARTICOLI WHERE riparto = '05' ORDER BY idx"),
              (QStringList{"05A.1|05", "05B.2|05", "05Z.9|05"}));
    EXPECT_EQ(righe(p.db, "SELECT ripcod, riparto, prodotto FROM misure WHERE riparto = '05' ORDER BY idx"),
              (QStringList{"05A.1|05|3.0", "05B.2|05|2.25", "05Z.9|05|1.0"}));
    // The active class 01 is untouched.
    EXPECT_EQ(righe(p.db, "SELECT ripcod, prezzo_app FROM TOTARTICOLI WHERE riparto = '01'"), (QStringList{"01A.1|12.5"}));
    // The new class is appended to lotti with the reference description and its VAT rate 22.
    EXPECT_EQ(righe(p.db, "SELECT num, descri, iva FROM lotti ORDER BY idx"),
              (QStringList{"01|Scavi|22", "03|Finiture|4", "05|Scavi di riferimento|22"}));

    ricalcolaEVerifica();
}

TEST_F(PrendiClassi, AnErrorLeavesTheActiveProjectAsItWasInItsRestState)
{
    ApriProgettoRiferimento(ref.db);
    const QStringList prima = righe(p.db, "SELECT * FROM TOTARTICOLI ORDER BY idx") + righe(p.db, "SELECT * FROM misure");
    // The trigger makes every insert into misure abort, so the copy fails after it may already
    // have written rows, which exercises the rollback.
    DataFixture::exec(p.db, "CREATE TRIGGER blocca BEFORE INSERT ON misure BEGIN SELECT RAISE(ABORT, 'no'); END");
    DaiDirProge(p.db);
    EXPECT_THROW(PrendiClasse("01", "01", "Scavi"), std::exception);
    restoARiposo();
    DaiDirProge(p.db);
    // The rows are compared with the snapshot taken before the trigger, showing that nothing
    // written before the failure remained.
    EXPECT_EQ(righe(p.db, "SELECT * FROM TOTARTICOLI ORDER BY idx") + righe(p.db, "SELECT * FROM misure"), prima);
}

TEST_F(PrendiClassi, AMissingReferenceIsRefusedAndNoFileIsMade)
{
    // This path sits under the fixture folder but no project was ever made there.
    const QString manca = fx.folder.path() + "/Progetti/NO/progetto.sdb";
    EXPECT_THROW(ApriProgettoRiferimento(manca), db::DatabaseError);
    // Opening must not create an empty database file as a side effect of the failed attempt, nor
    // leave the path reported as open.
    EXPECT_FALSE(QFileInfo::exists(manca));
    EXPECT_FALSE(ProgettoRiferimentoAperto(manca));
}

// ---- the page

class PaginaPrendiClassi : public PrendiClassi {
protected:
    void SetUp() override
    {
        PrendiClassi::SetUp();
        const QString sistema = fx.makeSystem();
        // Two projects are registered: NO points at the missing path, REF at the real reference,
        // so the page's project grid offers both.
        DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES ('NO', 'Mancante', " +
                                       q(fx.folder.path() + "/Progetti/NO/progetto.sdb") + ")");
        DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES ('REF', 'Riferimento', " + q(ref.db) + ")");
        DirSistema();
        // The container is shown so that the page's widgets have geometry for the mouse clicks
        // some tests send.
        pagina = new PrendiClassiPage(&contenitore);
        contenitore.show();
    }
    // Only the page is deleted; the container is a member and goes with the fixture.
    void TearDown() override { delete pagina; }

    // Makes REF the current row of the system projects table, answers Yes to the activation
    // question and checks that the page names the opened reference.
    void attivaRiferimento()
    {
        ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("REF")));
        dialogs->expectConfirmation("Attivo progetto di riferimento : REF", Yes);
        pagina->SpeedButton81->click();
        ASSERT_EQ(pagina->Label303->text(), "REF");
    }

    // Each expected question or message is consumed in order as the page raises it; done() reports
    // whether all were used.
    ScriptedDialogs dialogs;
    QWidget contenitore;
    PrendiClassiPage* pagina = nullptr;
};

TEST_F(PaginaPrendiClassi, HasEveryControlByNameAndKind)
{
    PrendiClassiPage& g = *pagina;
    EXPECT_EQ(g.SpeedButton81, g.findChild<ui::SpeedButton*>("SpeedButton81"));
    EXPECT_EQ(g.SpeedButton82, g.findChild<ui::SpeedButton*>("SpeedButton82"));
    EXPECT_EQ(g.DBGrid37, g.findChild<ui::DBGrid*>("DBGrid37"));
    EXPECT_EQ(g.GrigliaProgetti, g.findChild<ui::DBGrid*>("GrigliaProgetti"));
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {g.Label301, "Label301"}, {g.Label303, "Label303"}, {g.Label308, "Label308"}, {g.LabelAvviso, "LabelAvviso"}})
        EXPECT_EQ(ptr, g.findChild<QLabel*>(name)) << name;
    EXPECT_EQ(g.Edit12, g.findChild<QLineEdit*>("Edit12"));
    EXPECT_EQ(g.ListBox9, g.findChild<QListWidget*>("ListBox9"));
    EXPECT_EQ(g.SpeedButton81->caption(), "Attiva Progetto selezionato");
    EXPECT_EQ(g.SpeedButton82->caption(), "Conferma");
    EXPECT_EQ(g.LabelAvviso->text(), "Attenzione!! è conveniente fare una copia di sicurezza del progetto attivo, "
                                     "per un eventuale ripristino - prima di confermare");
    // Each column is rendered as "title=field" so that both the caption and the bound field are
    // compared at once.
    auto titoli = [](const ui::DBGrid* grid) {
        QStringList t;
        for (const auto& c : grid->columns())
            t << c.title + "=" + c.fieldName;
        return t;
    };
    EXPECT_EQ(titoli(g.GrigliaProgetti), (QStringList{"Codice=cod", "Percorso=perco", "Descrizione=nome"}));
    EXPECT_EQ(titoli(g.DBGrid37), (QStringList{"Classe=num", "Descrizione=descri"}));
    EXPECT_TRUE(g.GrigliaProgetti->isReadOnly());
    EXPECT_TRUE(g.DBGrid37->isReadOnly());
    EXPECT_EQ(g.GrigliaProgetti->dataSource(), &DataSistema->DProgetti);
    EXPECT_EQ(g.DBGrid37->dataSource(), &DataLotti->DLotti);
}

TEST_F(PaginaPrendiClassi, TheReferenceIsNamedOnlyWhenOpened)
{
    // Answering No must leave the reference unopened: no name in Label303 and ZProge not
    // connected.
    ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("REF")));
    dialogs->expectConfirmation("Attivo progetto di riferimento : REF", No);
    pagina->SpeedButton81->click();
    EXPECT_EQ(pagina->Label303->text(), "");
    EXPECT_FALSE(DataLotti->ZProge.connected());

    ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("NO")));
    dialogs->expectConfirmation("Attivo progetto di riferimento : NO", Yes);
    // With Yes for the missing project NO, an error is shown, the label stays empty and no file is
    // created at its path.
    dialogs->expectMessageContaining(ui::MessageKind::Error, "Progetto di riferimento inesistente sul disco", ui::Ok);
    pagina->SpeedButton81->click();
    EXPECT_EQ(pagina->Label303->text(), "");
    EXPECT_FALSE(QFileInfo::exists(fx.folder.path() + "/Progetti/NO/progetto.sdb"));

    // Confirming without an open reference is refused.
    pagina->Label301->setText("01");
    pagina->Label303->setText("REF");
    dialogs->expectConfirmation("Confermi l'importazione della classe 01", Yes);
    dialogs->expectPlain("Dati su Classe o progetto incompleti");
    pagina->SpeedButton82->click();
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI"), 2);
}

TEST_F(PaginaPrendiClassi, TheClassCurrentOnOpeningIsTheOneChosen)
{
    attivaRiferimento();
    // After opening, the reference's current class is 01, and Label301 shows it. Moving the
    // current row of Lotti to 02 updates the label without any click.
    EXPECT_EQ(DataLotti->Lotti.fieldByName("num").asString(), "01");
    EXPECT_EQ(pagina->Label301->text(), "01");
    ASSERT_TRUE(DataLotti->Lotti.locate("num", db::Value("02")));
    EXPECT_EQ(pagina->Label301->text(), "02");
}

TEST_F(PaginaPrendiClassi, ARecomputationThatClosesTheReferenceClearsItsCaptions)
{
    attivaRiferimento();
    // The cell click copies the current class into Label308, which holds the class chosen for
    // taking.
    pagina->DBGrid37CellClick();
    ASSERT_EQ(pagina->Label308->text(), "01");
    // The full recomputation closes the reference, and all three captions must be cleared with it.
    ASSERT_TRUE(RicalcolaTutto(DataProgetto->Progetto, p.db, true, {}));
    EXPECT_FALSE(ProgettoRiferimentoAperto(ref.db));
    EXPECT_EQ(pagina->Label301->text(), "");
    EXPECT_EQ(pagina->Label303->text(), "");
    EXPECT_EQ(pagina->Label308->text(), "");
    // Opened again, it is named again.
    attivaRiferimento();
    EXPECT_EQ(pagina->Label301->text(), "01");
}

TEST_F(PaginaPrendiClassi, TheNewCodeIsTypedInCapitals)
{
    pagina->Edit12->setFocus();
    // A lowercase key typed into the new-code field appears as an uppercase letter.
    QTest::keyClicks(pagina->Edit12, "e");
    EXPECT_EQ(pagina->Edit12->text(), "E");
}

TEST_F(PaginaPrendiClassi, QuestionsAnsweredNoChangeNothing)
{
    // With no class chosen, the question shows an empty class code and, answered Yes, still ends
    // in the "incomplete data" message.
    dialogs->expectConfirmation("Confermi l'importazione della classe ", Yes);
    dialogs->expectPlain("Dati su Classe o progetto incompleti");
    pagina->SpeedButton82->click();
    attivaRiferimento();

    ASSERT_TRUE(DataLotti->Lotti.locate("num", db::Value("01")));
    pagina->DBGrid37CellClick();
    EXPECT_EQ(pagina->Label301->text(), "01");
    EXPECT_EQ(pagina->Label308->text(), "01");
    // Answering No either to the first question or to the "already present" one cancels with the
    // same message. P1 keeps its 2 rows.
    dialogs->expectConfirmation("Confermi l'importazione della classe 01", No);
    dialogs->expectPlain("Elaborazione annullata");
    pagina->SpeedButton82->click();
    dialogs->expectConfirmation("Confermi l'importazione della classe 01", Yes);
    dialogs->expectConfirmation("La Classe scelta è già presente nel progetto, procedo comunque?", No);
    dialogs->expectPlain("Elaborazione annullata");
    pagina->SpeedButton82->click();
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI"), 2);
}

TEST_F(PaginaPrendiClassi, TakesAClassAsItselfThenUnderANewCodeThenRecomputes)
{
    attivaRiferimento();
    ASSERT_TRUE(DataLotti->Lotti.locate("num", db::Value("01")));
    pagina->DBGrid37CellClick();
    dialogs->expectConfirmation("Confermi l'importazione della classe 01", Yes);
    dialogs->expectConfirmation("La Classe scelta è già presente nel progetto, procedo comunque?", Yes);
    dialogs->expectPlain("Elaborazione finita");
    pagina->SpeedButton82->click();
    // After a completed take the list box is left empty.
    EXPECT_EQ(pagina->ListBox9->count(), 0);
    // Class 01 now has its A.1 row plus the reference's B.2 and Z.9, so 3 rows.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI WHERE riparto = '01'"), 3);

    // Under a new code: the class chosen stays the one captured, whatever the grid shows.
    pagina->Edit12->setText("05");
    // The question still names class 01, the class captured earlier. Since 05 is absent from P1,
    // no "already present" question follows.
    dialogs->expectConfirmation("Confermi l'importazione della classe 01", Yes);
    dialogs->expectPlain("Elaborazione finita");
    pagina->SpeedButton82->click();
    EXPECT_EQ(righe(p.db, "SELECT ripcod FROM TOTARTICOLI WHERE riparto = '05' ORDER BY idx"),
              (QStringList{"05A.1", "05B.2", "05Z.9"}));
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM lotti WHERE num = '05'"), 1);
    restoARiposo();
    // The override cursor set during the work is removed, leaving none.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The reference stays open for the next takeover.
    EXPECT_TRUE(ProgettoRiferimentoAperto(ref.db));

    ricalcolaEVerifica();
}

} // namespace

namespace {

TEST_F(PaginaPrendiClassi, AClickOnTheRegisterRunsTheRegistersOwnCellHandler)
{
    // The File page's register grid stands in the same window.
    auto* registro = new ui::DBGrid(QStringLiteral("DBGrid2"), &contenitore);
    // The second grid is bound to the same data source as the page's project grid, so the test can
    // check that a click reaches the register's own handler through GrigliaProgetti's handler.
    registro->setDataSource(&DataSistema->DProgetti);
    int volte = 0;
    registro->onCellClick = [&] { ++volte; };
    ASSERT_TRUE(pagina->GrigliaProgetti->onCellClick);
    // One call must reach the register's handler exactly once.
    pagina->GrigliaProgetti->onCellClick();
    EXPECT_EQ(volte, 1);
}

} // namespace

namespace {

// A reference stored by an older version (amounts unrounded): the rows taken
// come at their cents, and the class they make sums them and takes its VAT.
TEST_F(PrendiClassi, TheRowsTakenComeToTheCentAndTheirClassSumsThem)
{
    // A project built with alCentesimo(true) plays the part of the older reference. Its row totals
    // are then recomputed without rounding, from the raw products times prices.
    Progetto vecchio{fx.makeProject("VECCHIO")};
    vecchio.alCentesimo(true);
    DataFixture::exec(vecchio.db, "UPDATE TOTARTICOLI SET quan_tot_i = (SELECT TOTAL(prodotto) FROM misure m "
                                  "WHERE m.ripcod = TOTARTICOLI.ripcod), tot_arti_i = prezzo_app * (SELECT TOTAL(prodotto) "
                                  "FROM misure m WHERE m.ripcod = TOTARTICOLI.ripcod)");
    // The stored class amount and VAT of class 01 are overwritten so that the test can see which
    // values a taken class keeps and which it recomputes.
    DataFixture::exec(vecchio.db, "UPDATE lotti SET importo = 42.79255, impoiva = 9.42 WHERE num = '01'");
    ApriProgettoRiferimento(vecchio.db);
    // Destination 05 is taken first as a new class and 01 second into an existing one. Both cases
    // run the same checks, and SCOPED_TRACE labels failures with the destination.
    for (const char* destinazione : {"05", "01"}) { // a new class, then one the project has
        SCOPED_TRACE(destinazione);
        const ClasseDestinazione d = cercaClasseDestinazione("01", destinazione);
        PrendiClasse("01", destinazione, d.descrizione);
        const QString c = QString::fromLatin1(destinazione);
        // Each row amount arrives rounded to the cent whatever the unrounded value stored in the
        // reference.
        EXPECT_DOUBLE_EQ(p.rigaImporto(c + "01.A04.B12.005.a"), 41.16);
        EXPECT_DOUBLE_EQ(p.rigaImporto(c + "NP.TOS24_01.A00.B005"), 1.01);
        EXPECT_DOUBLE_EQ(p.rigaImporto(c + "25.A15.C60.010.XYZ"), 0.63);
        const double classe = reale(p.db, "SELECT TOTAL(tot_arti_i) FROM TOTARTICOLI WHERE codice <> '' AND riparto = " + q(c));
        EXPECT_DOUBLE_EQ(p.classeImporto(c), classe);
        // VAT is 22% of the class sum rounded up to the next cent; the round to a millionth first
        // keeps float noise from adding a cent. For example, a class of 42.80 gives 9.416, which
        // becomes 941.6 cents, is raised to 942 and ends as 9.42.
        EXPECT_DOUBLE_EQ(p.classeIva(c), std::ceil(std::round(0.22 * classe * 1e6) / 1e4) / 100.0);
    }
    // Class 05, taken first, still holds its amount and VAT after class 01 has been taken too.
    EXPECT_DOUBLE_EQ(p.classeImporto("05"), centesimo::kClasse1);
    EXPECT_DOUBLE_EQ(p.classeIva("05"), 9.42);
    restoARiposo();
}

} // namespace

namespace {

// A mouse click in the middle of a grid cell, as the user chooses a row.
void clicCella(ui::DBGrid* g, int riga, int colonna)
{
    // The click lands at the centre of the cell's rectangle in viewport coordinates, as a user
    // choosing that row would.
    const QRect r = g->visualRect(g->model()->index(riga, colonna));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

int rigaDi(db::Table& t, const char* colonna, const QString& valore)
{
    // Makes the record current and converts the table's 1-based record number into the 0-based
    // model row. A failed locate is reported, but the current record number is still returned.
    EXPECT_TRUE(t.locate(QString::fromLatin1(colonna), db::Value(valore))) << valore.toStdString();
    return t.recNo() - 1;
}

// The project chosen as its own reference would read the class it writes: it is
// refused before anything is opened, and "Conferma" then has nothing to take.
TEST_F(PaginaPrendiClassi, TheActiveProjectIsRefusedAsItsOwnReference)
{
    // P1 itself is registered in the system projects, and the table is refreshed so that the grid
    // lists it.
    DataFixture::exec(fx.folder.path() + "/Bin/sistema.sdb",
                      "INSERT INTO progetti (cod, nome, perco) VALUES ('P1', 'Attivo', " + q(p.db) + ")");
    DataSistema->Progetti.refresh();
    const QStringList prima = righe(p.db, "SELECT * FROM TOTARTICOLI ORDER BY idx") +
                              righe(p.db, "SELECT * FROM misure ORDER BY idx") + righe(p.db, "SELECT * FROM lotti ORDER BY idx");
    clicCella(pagina->GrigliaProgetti, rigaDi(DataSistema->Progetti, "cod", "P1"), 0);
    ASSERT_EQ(DataSistema->Progetti.fieldByName("cod").asString(), "P1");
    dialogs->expectPlain("Il progetto attivo non può essere il progetto di riferimento: scegli un altro progetto");
    // Activating P1 as reference is refused with a plain message, no confirmation is asked, and
    // nothing is opened.
    QTest::mouseClick(pagina->SpeedButton81, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(pagina->Label303->text(), "");
    EXPECT_FALSE(DataLotti->ZProge.connected());
    dialogs->expectConfirmation("Confermi l'importazione della classe ", Yes);
    dialogs->expectPlain("Dati su Classe o progetto incompleti");
    QTest::mouseClick(pagina->SpeedButton82, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());

    // Nor can the copy itself read the active project as its reference, however it was opened.
    EXPECT_THROW(ApriProgettoRiferimento(p.db), db::DatabaseError);
    EXPECT_FALSE(DataLotti->ZProge.connected());
    ConnettiDatabase(DataLotti->ZProge, p.db);
    for (db::Table* t : {&DataLotti->Lotti, &DataLotti->Totarti, &DataLotti->Articoli, &DataLotti->Misure})
        t->open();
    EXPECT_THROW(PrendiClasse("01", "01", "Scavi"), db::DatabaseError);
    // The hand-made connection is closed so that it does not stay open into later checks.
    DataLotti->ZProge.disconnect();
    EXPECT_EQ(righe(p.db, "SELECT * FROM TOTARTICOLI ORDER BY idx") + righe(p.db, "SELECT * FROM misure ORDER BY idx") +
                  righe(p.db, "SELECT * FROM lotti ORDER BY idx"),
              prima);
}

// A class the project already has, taken again from a project that measured it
// too: the measurements taken go on after the project's own, numbered on from
// them, and every row of the class, every item and the class itself then hold
// what those measurements add up to.
TEST_F(PaginaPrendiClassi, AClassTakenIntoItselfAddsItsMeasurementsAfterTheOwnAndEveryTotalFollowsThem)
{
    Progetto riferimento{fx.makeProject("VECCHIO")};
    riferimento.alCentesimo(true);
    // A second measurement, number 2, is added to one row of the reference, so that the rows taken
    // carry more than one measurement.
    riferimento.misura("01", "01.A04.B12.005.a", 2, "2,50 x 0,50", 1.25);
    ASSERT_TRUE(RicalcolaLotti(riferimento.db));
    Progetto attivo{fx.makeProject("NUOVO")};
    attivo.alCentesimo(true);
    // The active products are doubled so that the active quantities differ from the reference's
    // and a total that kept only the reference's values would show.
    DataFixture::exec(attivo.db, "UPDATE misure SET prodotto = prodotto * 2, espre1 = espre1 || ' x 2'");
    ASSERT_TRUE(RicalcolaLotti(attivo.db));
    archivi::setProgettoAttivo(QStringLiteral("NUOVO"), attivo.db);
    DaiDirProge(attivo.db);
    DataFixture::exec(fx.folder.path() + "/Bin/sistema.sdb",
                      "INSERT INTO progetti (cod, nome, perco) VALUES ('VECCHIO', 'Computo di riferimento', " +
                          q(riferimento.db) + ")");
    DataSistema->Progetti.refresh();
    // Every measurement with idx above this value was added by the take.
    const int ultima = intero(attivo.db, "SELECT MAX(idx) FROM misure");
    // For each row of class 01: its ripcod, highest measurement number and summed quantity before
    // the take, as "ripcod|max|total".
    const QStringList numeriPrima = righe(attivo.db, "SELECT ripcod, MAX(n_mis), TOTAL(prodotto) FROM misure "
                                                     "WHERE riparto = '01' GROUP BY ripcod ORDER BY ripcod");
    ASSERT_EQ(numeriPrima.size(), 3);

    clicCella(pagina->GrigliaProgetti, rigaDi(DataSistema->Progetti, "cod", "VECCHIO"), 0);
    dialogs->expectConfirmation("Attivo progetto di riferimento : VECCHIO", Yes);
    QTest::mouseClick(pagina->SpeedButton81, Qt::LeftButton);
    ASSERT_EQ(pagina->Label303->text(), "VECCHIO");
    clicCella(pagina->DBGrid37, rigaDi(DataLotti->Lotti, "num", "01"), 0);
    ASSERT_EQ(pagina->Label301->text(), "01");
    dialogs->expectConfirmation("Confermi l'importazione della classe 01", Yes);
    dialogs->expectConfirmation("La Classe scelta è già presente nel progetto, procedo comunque?", Yes);
    dialogs->expectPlain("Elaborazione finita");
    QTest::mouseClick(pagina->SpeedButton82, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());

    // Each row's measurements: its own first, then those taken, numbered on without a gap or a repeat.
    for (const QString& r : numeriPrima) {
        const QString ripcod = r.section(QLatin1Char('|'), 0, 0);
        const int ultimo = r.section(QLatin1Char('|'), 1, 1).toInt();
        SCOPED_TRACE(ripcod.toStdString());
        const QStringList presi = righe(attivo.db, QStringLiteral("SELECT n_mis, prodotto FROM misure WHERE ripcod = %1 "
                                                                  "AND idx > %2 ORDER BY idx")
                                                       .arg(q(ripcod))
                                                       .arg(ultima));
        ASSERT_FALSE(presi.isEmpty());
        for (int i = 0; i < presi.size(); ++i)
            EXPECT_EQ(presi[i].section(QLatin1Char('|'), 0, 0).toInt(), ultimo + 1 + i);
        // COUNT minus COUNT DISTINCT is zero only when no measurement number repeats within the
        // row.
        EXPECT_EQ(intero(attivo.db, "SELECT COUNT(*) - COUNT(DISTINCT n_mis) FROM misure WHERE ripcod = " + q(ripcod)), 0);
        // Its own quantity and the reference's, not the reference's alone.
        EXPECT_NEAR(attivo.rigaQuantita(ripcod),
                    r.section(QLatin1Char('|'), 2, 2).toDouble() + riferimento.rigaQuantita(ripcod), 1e-9);
    }
    // After the take, every stored row, item and class total must agree with the measurements now
    // present.
    attivo.verificaTotali();
    restoARiposo();
}

} // namespace
