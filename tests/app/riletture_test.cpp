// A row typed on one page of the project and left in edit, then another page's
// operation that re-reads or walks the same table: what was typed is neither
// stored nor lost on the way, and only the first page's own post stores it, with
// what that post does. Typed and clicked on the real pages, read back with raw SQL.

#include "contract/appalto_fixture.h"
#include "support/dialog_script.h"

#include "app/mem_file.h"
#include "common/tabelle.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "data/data_modules.h"
#include "estimate/classi_page.h"
#include "estimate/lotti_page.h"
#include "estimate/prendi_classi_page.h"
#include "estimate/quadro_economico_page.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_grid_model.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

// Inside the fixtures' namespace: the unity build puts other tests after this one.
namespace contest {
namespace {

constexpr const char* kProgetto = "PALESTRA-VIA-PO-2025";
const QString kDomandaRinomina = QStringLiteral(
    "Codice Classe modificato\rLa Classe ha articoli e misure collegate\rsarà necessario modificare i collegamenti\rProcedo?");

class Riletture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString sistema = data.makeSystem();
        const QString listino = data.makePriceList(QStringLiteral("LOMBARDIA-2025-GENN"));
        db = data.makeProject(QString::fromLatin1(kProgetto));
        DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES (" + q(kProgetto) +
                                       ", 'Palestra di via Po', " + q(db) + ")");
        riempi();
        ASSERT_TRUE(scriviFileMem(fileListinoMem(), QStringLiteral("LOMBARDIA-2025-GENN"), listino));
        ASSERT_TRUE(scriviFileMem(fileProgettoMem(), QString::fromLatin1(kProgetto), db));
        createMainWindow();
        createOtherWindows();
        TQuotrixF& w = *QuotrixF;
        classi = w.TabSheet23->findChild<ClassiPage*>();
        lotti = w.TabSheet9->findChild<LottiPage*>();
        quadro = w.TabSheet13->findChild<QuadroEconomicoPage*>();
        ASSERT_TRUE(classi && lotti && quadro);
    }
    void TearDown() override { destroyWindows(); }

    // An undivided project at 10 %, three classes with their item rows and
    // measurements; lot A takes classes 01 and 02, lot B half of class 02.
    void riempi()
    {
        DataFixture::exec(db, "INSERT INTO progetto (COMUNE, DESCRIZ1, DIV_RIPART, IVA1, TOT_COMP, TOTAIVA, TOTALE1, SPESE_TPER, CNAP_P, IVA_TEC) VALUES "
                              "('COMUNE DI ROVELLO', 'Adeguamento sismico della palestra\ncomunale di via Po', 'N', 10, "
                              "9000, 900, 9900, 10, 4, 22)");
        DataFixture::exec(db, "INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES "
                              "('01', 'Demolizioni e rimozioni', 10, 2000, 200), "
                              "('02', 'Strutture in cemento armato\ne carpenterie', 10, 4000, 400), "
                              "('03', 'Finiture e tinteggiature', 10, 3000, 300)");
        const struct {
            const char* classe;
            const char* codice;
            double quantita;
            double importo;
        } voci[] = {{"01", "01.A02.A40.005.a", 100, 2000},
                    {"02", "01.A04.B20.020.c", 20, 2500},
                    {"02", "01.A04.C30.015.b", 10, 1500},
                    {"03", "01.A10.A10.010.d", 150, 3000}};
        for (const auto& v : voci) {
            const QString ripcod = QString::fromLatin1(v.classe) + v.codice;
            DataFixture::exec(db, QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, quan_tot_i, tot_arti_i, "
                                                 "prezzo_app, desabb1, annotazion) VALUES (%1, %2, %3, %4, %5, %6, 'Voce', "
                                                 "'Voce del computo,\nin due righe')")
                                      .arg(q(ripcod), q(v.codice), q(v.classe), num(v.quantita), num(v.importo),
                                           num(v.importo / v.quantita)));
            DataFixture::exec(db, QStringLiteral("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto) "
                                                 "VALUES (%1, %2, %3, 1, %4, %4, %4)")
                                      .arg(q(ripcod), q(v.codice), q(v.classe), num(v.quantita)));
        }
        DataFixture::exec(db, "INSERT INTO riparti (riparto, codice, descrizione) VALUES "
                              "('A', 'PALESTRA-VIA-PO-2025-Lotto-A', 'Primo stralcio'), "
                              "('B', 'PALESTRA-VIA-PO-2025-Lotto-B', 'Secondo stralcio');"
                              "INSERT INTO ripclassi (riparto, codice, classe, percentuale, importo, impoIVA) VALUES "
                              "('A', 'PALESTRA-VIA-PO-2025-Lotto-A', '01', 1, 2000, 200), "
                              "('A', 'PALESTRA-VIA-PO-2025-Lotto-A', '02', 1, 4000, 400), "
                              "('B', 'PALESTRA-VIA-PO-2025-Lotto-B', '02', 2, 2000, 200)");
    }

    static void attiva() { attivaFinestra(QuotrixF); }
    static void scheda(ui::TabSheet* sheet) { cliccaScheda(QuotrixF->PageControl4, sheet); }
    void menuProgetto(ui::TabSheet* sheet)
    {
        clicca(QuotrixF->SpeedButton18);
        attiva();
        scheda(sheet);
    }
    static QPoint cella(ui::DBGrid* g, int riga, int colonna)
    {
        const QModelIndex i = g->gridModel()->index(riga, colonna);
        g->scrollTo(i);
        return g->visualRect(i).center();
    }
    static int rigaDellaGriglia(ui::DBGrid* g, int colonna, const QString& valore)
    {
        for (int r = 0; r < g->gridModel()->rowCount(); ++r)
            if (g->gridModel()->index(r, colonna).data().toString() == valore)
                return r;
        ADD_FAILURE() << "no row " << valore.toStdString();
        return 0;
    }
    // The class chosen in the classes page's grid, put in edit and its code retyped.
    void nuovoCodiceClasse(const QString& vecchio, const QString& nuovo)
    {
        clicca(classi->DBGrid7->viewport(), cella(classi->DBGrid7, rigaDellaGriglia(classi->DBGrid7, 0, vecchio), 0));
        ASSERT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), vecchio);
        clicca(classi->DBNavigator4->button(ui::nbEdit));
        riscrivi(classi->DBEdit36, nuovo);
        premi(Qt::Key_Tab);
        ASSERT_TRUE(DataProgetto->Lotti.editing());
    }
    // Back on the classes page the new code 05 typed for class 02 is still pending, no
    // row has it yet, and the page's own post carries it into every row of the class.
    void laClasseAttendeIlSuoPost()
    {
        EXPECT_EQ(righeDelProgetto("TOTARTICOLI"), (QStringList{"01 0101.A02.A40.005.a", "02 0201.A04.B20.020.c",
                                                                "02 0201.A04.C30.015.b", "03 0301.A10.A10.010.d"}));
        EXPECT_EQ(righeDelProgetto("misure"), righeDelProgetto("TOTARTICOLI"));
        EXPECT_EQ(colonna(db, "SELECT num FROM lotti ORDER BY idx"), (QStringList{"01", "02", "03"}));
        const QStringList classiPrima =
            colonna(db, "SELECT descri || ' ' || iva || ' ' || importo || ' ' || impoiva FROM lotti ORDER BY idx");
        scheda(QuotrixF->TabSheet23);
        EXPECT_TRUE(DataProgetto->Lotti.editing());
        EXPECT_EQ(classi->DBEdit36->text(), "05");
        dialogs->expectConfirmation(kDomandaRinomina, ui::Yes);
        clicca(classi->DBNavigator4->button(ui::nbPost));
        ASSERT_TRUE(dialogs->done());
        EXPECT_FALSE(DataProgetto->Lotti.editing());
        EXPECT_EQ(colonna(db, "SELECT num FROM lotti ORDER BY idx"), (QStringList{"01", "05", "03"}));
        EXPECT_EQ(colonna(db, "SELECT descri || ' ' || iva || ' ' || importo || ' ' || impoiva FROM lotti ORDER BY idx"),
                  classiPrima);
        EXPECT_EQ(righeDelProgetto("TOTARTICOLI"), (QStringList{"01 0101.A02.A40.005.a", "05 0501.A04.B20.020.c",
                                                                "05 0501.A04.C30.015.b", "03 0301.A10.A10.010.d"}));
        EXPECT_EQ(righeDelProgetto("misure"), righeDelProgetto("TOTARTICOLI"));
        EXPECT_EQ(colonna(db, "SELECT riparto || ' ' || classe FROM ripclassi ORDER BY idx"),
                  (QStringList{"A 01", "A 05", "B 05"}));
    }
    // On the lots page: the lot chosen in its grid, the share of one class retyped in
    // the grid of its classes, and left there with Tab.
    void quotaDelLotto(const QString& lotto, const QString& classe, const QString& quota)
    {
        ui::DBGrid* g = lotti->DBGrid35;
        clicca(lotti->DBGrid11->viewport(), cella(lotti->DBGrid11, rigaDellaGriglia(lotti->DBGrid11, 0, lotto), 0));
        clicca(g->viewport(), cella(g, rigaDellaGriglia(g, 1, classe), 3));
        premi(Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        batti(quota);
        premi(Qt::Key_Tab);
    }
    QStringList righeDelProgetto(const char* tabella) const
    {
        return colonna(db, QStringLiteral("SELECT riparto || ' ' || ripcod FROM %1 ORDER BY idx").arg(QLatin1String(tabella)));
    }
    QStringList componenti() const
    {
        return colonna(db, "SELECT riparto || ' ' || codice || ' ' || classe || ' ' || percentuale || ' ' || importo || ' ' || "
                           "impoIVA FROM ripclassi ORDER BY idx");
    }

    DataFixture data;
    QString db;
    ScriptedDialogs dialogs;
    ClassiPage* classi = nullptr;
    LottiPage* lotti = nullptr;
    QuadroEconomicoPage* quadro = nullptr;
};

// A class's new code typed and left, then the project's VAT rate retyped on the cost
// summary: every class takes its VAT at the new rate as stored, the code typed is
// not stored bare (its items and measurements would lose their class), and the
// classes page's own post carries it into the rows.
TEST_F(Riletture, AClassCodeLeftPendingSurvivesTheCostSummarysRateAndIsCarriedByItsOwnPost)
{
    TQuotrixF& w = *QuotrixF;
    menuProgetto(w.TabSheet23);
    nuovoCodiceClasse(QStringLiteral("02"), QStringLiteral("05"));

    scheda(w.TabSheet13);
    riscrivi(quadro->DBEdit62, QStringLiteral("22"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(colonna(db, "SELECT num || ' ' || iva || ' ' || importo || ' ' || impoiva FROM lotti ORDER BY idx"),
              (QStringList{"01 10 2000.0 440.0", "02 10 4000.0 880.0", "03 10 3000.0 660.0"}));
    EXPECT_EQ(colonna(db, "SELECT IVA1 || ' ' || TOTAIVA || ' ' || TOTALE1 FROM progetto"), QStringList{"22 1980.0 10980.0"});
    laClasseAttendeIlSuoPost();
}

// A class's new code typed and left, then "Ricalcola Tutto" on the cost summary:
// the recomputation works on the classes as stored and the code typed waits for the
// classes page's own post.
TEST_F(Riletture, AClassCodeLeftPendingSurvivesRecomputingEverythingAndIsCarriedByItsOwnPost)
{
    TQuotrixF& w = *QuotrixF;
    menuProgetto(w.TabSheet23);
    nuovoCodiceClasse(QStringLiteral("02"), QStringLiteral("05"));

    scheda(w.TabSheet13);
    dialogs->expectConfirmation("Ricalcolo il Progetto ?", ui::Yes);
    dialogs->expectInfo("Ricalcolo terminato");
    clicca(quadro->Speed2);
    ASSERT_TRUE(dialogs->done());
    // The amounts of the rows as the measurements give them, class by class.
    EXPECT_EQ(colonna(db, "SELECT riparto || ' ' || quan_tot_i FROM TOTARTICOLI ORDER BY idx"),
              (QStringList{"01 100.0", "02 20.0", "02 10.0", "03 150.0"}));
    laClasseAttendeIlSuoPost();
}

// A lot's share typed on the lots page and left, then a class renamed on the classes
// page: the component follows the class's new code as stored, the share typed waits
// for the lots page, and its ✓ stores it with the amounts it gives.
TEST_F(Riletture, AComponentsShareLeftPendingSurvivesAClassRenameAndIsStoredByItsOwnPost)
{
    TQuotrixF& w = *QuotrixF;
    menuProgetto(w.TabSheet9);
    quotaDelLotto(QStringLiteral("A"), QStringLiteral("02"), QStringLiteral("4"));
    ASSERT_TRUE(dialogs->done());
    ASSERT_TRUE(DataProgetto->RipClassi.editing());
    ASSERT_DOUBLE_EQ(DataProgetto->RipClassi.fieldByName("percentuale").asFloat(), 4);
    const QStringList prima = componenti();

    scheda(w.TabSheet23);
    nuovoCodiceClasse(QStringLiteral("02"), QStringLiteral("05"));
    dialogs->expectConfirmation(kDomandaRinomina, ui::Yes);
    clicca(classi->DBNavigator4->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Lotti.editing());
    QStringList rinominati = prima;
    rinominati.replaceInStrings(QStringLiteral(" 02 "), QStringLiteral(" 05 "));
    EXPECT_EQ(componenti(), rinominati);
    EXPECT_EQ(rinominati[1], "A PALESTRA-VIA-PO-2025-Lotto-A 05 1.0 4000.0 400.0");

    scheda(w.TabSheet9);
    EXPECT_TRUE(DataProgetto->RipClassi.editing());
    EXPECT_DOUBLE_EQ(DataProgetto->RipClassi.fieldByName("percentuale").asFloat(), 4);
    clicca(lotti->DBNavigator25->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->RipClassi.editing());
    rinominati[1] = QStringLiteral("A PALESTRA-VIA-PO-2025-Lotto-A 05 4.0 1000.0 100.0");
    EXPECT_EQ(componenti(), rinominati);
}

// A class's new code typed and left, then a class of a reference project taken on
// "Prendi Classi": the takeover works on the classes as stored, and the code typed
// waits for the classes page's own post, which carries it into the class's rows.
TEST_F(Riletture, AClassCodeLeftPendingSurvivesTakingAClassFromAReferenceAndIsCarriedByItsOwnPost)
{
    const QString riferimento = data.makeProject(QStringLiteral("PALESTRA-VIA-PO-RIF"));
    DataFixture::exec(riferimento,
                      "INSERT INTO progetto (COMUNE, DESCRIZ1, DIV_RIPART, IVA1) VALUES ('COMUNE DI ROVELLO', "
                      "'Palestra di riferimento', 'N', 10);"
                      "INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES ('07', 'Serramenti\ne vetrate', 10, "
                      "800, 80);"
                      "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, quan_tot_i, tot_arti_i, prezzo_app, desabb1, "
                      "annotazion) VALUES ('0701.A18.A30.010.b', '01.A18.A30.010.b', '07', 4, 800, 200, 'Serramento', "
                      "'Serramento in alluminio,\ncon vetrocamera');"
                      "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto) VALUES "
                      "('0701.A18.A30.010.b', '01.A18.A30.010.b', '07', 1, 4, 4, 4)");
    DataFixture::exec(data.folder.path() + "/Bin/sistema.sdb",
                      "INSERT INTO progetti (cod, nome, perco) VALUES ('PALESTRA-VIA-PO-RIF', 'Riferimento', " +
                          q(riferimento) + ")");
    TQuotrixF& w = *QuotrixF;
    menuProgetto(w.TabSheet23);
    nuovoCodiceClasse(QStringLiteral("02"), QStringLiteral("05"));

    scheda(w.TabSheet21);
    auto* prendi = w.TabSheet21->findChild<PrendiClassiPage*>();
    ASSERT_TRUE(prendi);
    rileggi(DataSistema->Progetti);
    clicca(prendi->GrigliaProgetti->viewport(),
           cella(prendi->GrigliaProgetti, rigaDellaGriglia(prendi->GrigliaProgetti, 0, "PALESTRA-VIA-PO-RIF"), 0));
    dialogs->expectConfirmation("Attivo progetto di riferimento : PALESTRA-VIA-PO-RIF", ui::Yes);
    clicca(prendi->SpeedButton81);
    clicca(prendi->DBGrid37->viewport(), cella(prendi->DBGrid37, rigaDellaGriglia(prendi->DBGrid37, 0, "07"), 0));
    ASSERT_EQ(prendi->Label301->text(), "07");
    dialogs->expectConfirmation("Confermi l'importazione della classe 07", ui::Yes);
    dialogs->expectPlain("Elaborazione finita");
    clicca(prendi->SpeedButton82);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(colonna(db, "SELECT num FROM lotti ORDER BY idx"), (QStringList{"01", "02", "03", "07"}));
    EXPECT_EQ(righeDelProgetto("TOTARTICOLI"), (QStringList{"01 0101.A02.A40.005.a", "02 0201.A04.B20.020.c",
                                                            "02 0201.A04.C30.015.b", "03 0301.A10.A10.010.d",
                                                            "07 0701.A18.A30.010.b"}));

    scheda(w.TabSheet23);
    EXPECT_TRUE(DataProgetto->Lotti.editing());
    EXPECT_EQ(classi->DBEdit36->text(), "05");
    dialogs->expectConfirmation(kDomandaRinomina, ui::Yes);
    clicca(classi->DBNavigator4->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(colonna(db, "SELECT num FROM lotti ORDER BY idx"), (QStringList{"01", "05", "03", "07"}));
    EXPECT_EQ(righeDelProgetto("TOTARTICOLI"), (QStringList{"01 0101.A02.A40.005.a", "05 0501.A04.B20.020.c",
                                                            "05 0501.A04.C30.015.b", "03 0301.A10.A10.010.d",
                                                            "07 0701.A18.A30.010.b"}));
    EXPECT_EQ(righeDelProgetto("misure"), righeDelProgetto("TOTARTICOLI"));
}

// A share of lot B typed and left, then a modal window opened and closed: the
// reopening of the project brings the lots back to lot B with its share still
// pending there, and the lots page's ✓ stores it with its amounts.
TEST_F(Riletture, ALotsShareLeftPendingOutlivesAModalWindowOnItsOwnLot)
{
    TQuotrixF& w = *QuotrixF;
    menuProgetto(w.TabSheet9);
    quotaDelLotto(QStringLiteral("B"), QStringLiteral("02"), QStringLiteral("4"));
    ASSERT_TRUE(DataProgetto->RipClassi.editing());
    const QStringList prima = componenti();

    dialogs->expectModal(QStringLiteral("SistemaF"), [](QDialog&) { return int(QDialog::Rejected); });
    clicca(w.SpeedButton4); // "Sistema"
    attiva();
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(componenti(), prima);

    menuProgetto(w.TabSheet9);
    EXPECT_EQ(DataProgetto->Riparti.fieldByName("riparto").asString(), "B");
    ASSERT_TRUE(DataProgetto->RipClassi.editing());
    EXPECT_EQ(DataProgetto->RipClassi.fieldByName("classe").asString(), "02");
    EXPECT_DOUBLE_EQ(DataProgetto->RipClassi.fieldByName("percentuale").asFloat(), 4);
    clicca(lotti->DBNavigator25->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->RipClassi.editing());
    QStringList dopo = prima;
    dopo[2] = QStringLiteral("B PALESTRA-VIA-PO-2025-Lotto-B 02 4.0 1000.0 100.0");
    EXPECT_EQ(componenti(), dopo);
}

} // namespace
} // namespace contest
