// The page "Angrafica Appalto" on a real page with scripted dialogs: its boxes,
// the takeover from the estimate, the tender variation in its three forms, the
// working days and the days of delay.

#include "appalto_fixture.h"

#include "support/dialog_script.h"

#include "contract/appalto_page.h"
#include "contract/sal_page.h"
#include "contract/variazione_asta.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/speed_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace contest;

namespace {

// Each test gets a new project database holding the project row (base 100000, somme a disposizione
// 25000, IVA 10, LIB_IMP 150). It also gets a window with the page above a plain line edit, altro,
// which tests give the focus to so that a box is left. Contract rows are written with raw SQL
// before apri, which gives the database to DaiDirProge and shows the window.
class PaginaAppalto : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), a.db);
        a.progetto(100000, 25000, 10, 150);
        finestra = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(finestra.get());
        page = new AppaltoPage(finestra.get());
        altro = new QLineEdit(finestra.get());
        l->addWidget(page);
        l->addWidget(altro);
        finestra->resize(1400, 900);
    }
    // The window, with the page, is destroyed here, while dialogs and fx still exist.
    void TearDown() override { finestra.reset(); }

    // After DaiDirProge is given the database, the window is shown and made active and the events
    // run, so that focus changes and clicks reach the boxes.
    void apri()
    {
        DaiDirProge(a.db);
        finestra->show();
        QApplication::setActiveWindow(finestra.get());
        QApplication::processEvents();
    }
    int righe() const { return intero(a.db, "SELECT COUNT(*) FROM contabilita"); }
    // The column is read as text, so a NULL shows as "<null>".
    QString valoreDi(const char* colonna) const { return a.testo(QStringLiteral("SELECT %1 FROM contabilita").arg(colonna)); }

    DataFixture fx;
    Appalto a;
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> finestra;
    AppaltoPage* page = nullptr;
    QLineEdit* altro = nullptr;
};

// Each box is checked to be the named child, bound to DContabilita on its column, read-only or not
// as listed, and given its mask. The date boxes share one mask, and the working days have the mask
// "999".
TEST_F(PaginaAppalto, HasEveryBoxWithItsFlagsAndMasks)
{
    AppaltoPage& p = *page;
    EXPECT_EQ(p.DBNavigatorAppalto, p.findChild<ui::DBNavigator*>("DBNavigatorAppalto"));
    EXPECT_EQ(p.DBNavigatorAppalto->visibleButtons(), (QList<ui::NavButton>{ui::nbEdit, ui::nbPost}));
    EXPECT_EQ(p.SpeedButton51, p.findChild<ui::SpeedButton*>("SpeedButton51"));
    EXPECT_EQ(p.SpeedButton53, p.findChild<ui::SpeedButton*>("SpeedButton53"));
    EXPECT_EQ(p.SpeedButton51->caption(), "Acquisisci Dati da Preventivo");
    EXPECT_EQ(p.SpeedButton53->caption(), "RiCalcola");
    EXPECT_EQ(p.DBMemoINTE1, p.findChild<ui::DBMemo*>("DBMemoINTE1"));
    EXPECT_EQ(p.DBMemoDESCRIZ1, p.findChild<ui::DBMemo*>("DBMemoDESCRIZ1"));
    EXPECT_EQ(p.DBMemoINTE1->dataField(), "INTE1");
    EXPECT_EQ(p.DBMemoDESCRIZ1->dataField(), "DESCRIZ1");

    struct Casella {
        ui::DBEdit* box;
        const char* nome;
        const char* colonna;
        bool solaLettura;
        const char* maschera;
    };
    const char* d = "!99/99/0099;1;_";
    for (const Casella& c : std::initializer_list<Casella>{
             {p.DBEditCOMUNE, "DBEditCOMUNE", "COMUNE", true, ""},
             {p.DBEditCOMMITTE, "DBEditCOMMITTE", "COMMITTE", false, ""},
             {p.DBEditPROGETTIS, "DBEditPROGETTIS", "PROGETTIS", false, ""},
             {p.DBEditDIRETTORE, "DBEditDIRETTORE", "DIRETTORE", false, ""},
             {p.DBEditIMPRESA, "DBEditIMPRESA", "IMPRESA", false, ""},
             {p.DBEditSEDE_IMPRE, "DBEditSEDE_IMPRE", "SEDE_IMPRE", false, ""},
             {p.DBEditINAIL_DI, "DBEditINAIL_DI", "INAIL_DI", false, ""},
             {p.DBEditINAIL_POS, "DBEditINAIL_POS", "INAIL_POS", false, ""},
             {p.DBEditDATA_CONTR, "DBEditDATA_CONTR", "DATA_CONTR", false, d},
             {p.DBEditREG_CONTRA, "DBEditREG_CONTRA", "REG_CONTRA", false, ""},
             {p.DBEditREG_DATA, "DBEditREG_DATA", "REG_DATA", false, d},
             {p.DBEditREG_VOL_N, "DBEditREG_VOL_N", "REG_VOL_N", false, ""},
             {p.DBEditCONSEGNA, "DBEditCONSEGNA", "CONSEGNA", false, d},
             {p.DBEditSCADENZA, "DBEditSCADENZA", "SCADENZA", false, d},
             {p.DBEditIN_LAVORI, "DBEditIN_LAVORI", "IN_LAVORI", false, d},
             {p.DBEditTEMPO_UTIL, "DBEditTEMPO_UTIL", "TEMPO_UTIL", true, "999"},
             {p.DBEditTOT_COMP, "DBEditTOT_COMP", "TOT_COMP", false, ""},
             {p.DBEdit12, "DBEdit12", "VAR_ASTA", false, ""},
             {p.DBEdit13, "DBEdit13", "IMP_VARIA", false, ""},
             {p.DBEdit127, "DBEdit127", "NETTO_IMPO", false, ""},
             {p.DBEditANTICIPO, "DBEditANTICIPO", "ANTICIPO", false, ""},
             {p.DBEditIMP_AGGIU1, "DBEditIMP_AGGIU1", "IMP_AGGIU1", false, ""},
             {p.DBEditSOMMEA_DIS, "DBEditSOMMEA_DIS", "SOMMEA_DIS", true, ""},
             {p.DBEditART_C_PAG, "DBEditART_C_PAG", "ART_C_PAG", false, ""},
             {p.DBEditCAUZIONE, "DBEditCAUZIONE", "CAUZIONE", false, ""},
             {p.DBEditNUM_AGGIO, "DBEditNUM_AGGIO", "NUM_AGGIO", false, ""},
             {p.DBEditAGGIU3, "DBEditAGGIU3", "AGGIU3", false, ""},
             {p.DBEditIVA_IMPOL1, "DBEditIVA_IMPOL1", "IVA_IMPOL1", false, ""},
             {p.DBEditAGGIU4, "DBEditAGGIU4", "AGGIU4", false, ""},
             {p.DBEditIVA_IMPOL2, "DBEditIVA_IMPOL2", "IVA_IMPOL2", false, ""},
             {p.DBEditNUM_U_SAL, "DBEditNUM_U_SAL", "NUM_U_SAL", true, ""},
             {p.DBEditDATA_U_SAL, "DBEditDATA_U_SAL", "DATA_U_SAL", true, d},
             {p.DBEditTOT_SAL, "DBEditTOT_SAL", "TOT_SAL", true, ""},
             {p.DBEditRIBASSO, "DBEditRIBASSO", "RIBASSO", false, ""},
             {p.DBEditIMP_AGGIU3, "DBEditIMP_AGGIU3", "IMP_AGGIU3", true, ""},
             {p.DBEditTOT_NUOVO, "DBEditTOT_NUOVO", "TOT_NUOVO", false, ""},
             {p.DBEditTOTAIVA, "DBEditTOTAIVA", "TOTAIVA", true, ""},
             {p.DBEditIVA1, "DBEditIVA1", "IVA1", false, ""},
             {p.DBEditNUMPERI, "DBEditNUMPERI", "NUMPERI", true, ""},
             {p.DBEditNETTO_PER1, "DBEditNETTO_PER1", "NETTO_PER1", true, ""},
             {p.DBEditIMP_CAUZIO, "DBEditIMP_CAUZIO", "IMP_CAUZIO", true, ""},
             {p.DBEditIMP_AGGIU2, "DBEditIMP_AGGIU2", "IMP_AGGIU2", false, ""},
             {p.DBEditLIB_IMP, "DBEditLIB_IMP", "LIB_IMP", false, ""},
             {p.DBEditIMP_AGGIO, "DBEditIMP_AGGIO", "IMP_AGGIO", false, ""},
             {p.DBEditTOT_PAGATO, "DBEditTOT_PAGATO", "TOT_PAGATO", true, ""},
         }) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.box, p.findChild<ui::DBEdit*>(c.nome));
        EXPECT_EQ(c.box->dataSource(), &DataProgetto->DContabilita);
        EXPECT_EQ(c.box->dataField(), c.colonna);
        EXPECT_EQ(c.box->isReadOnly(), c.solaLettura);
        EXPECT_EQ(c.box->editMask(), c.maschera);
    }
    EXPECT_TRUE(p.DBEditCOMUNE->isReadOnly());
    QStringList didascalie;
    // Every caption must appear on some label; their order and placing are not checked, and
    // fromUtf8 keeps characters such as ° intact.
    for (QLabel* l : p.findChildren<QLabel*>())
        didascalie << l->text();
    for (const char* t : {"Intestazione", "Descrizione  Lavori di Appalto", "Committente", "Progettista",
                          "Direttore Lavori", "Impresa", "Sede Impresa", "Impresa INAIL di:", "Cod. INAIL ",
                          "Data contratto", "Registrato a", "Data Reg.", "Volume N.", "Consegna", "Scadenza",
                          "Inizio Lavori", "Giorni Utili", "Importo Base", "Variazione%", "Importo Variaz.",
                          "Importo Appalto", "Anticipo", "Importo per la Sicurezza", "Somme a disposizione",
                          "Num. Articolo Contratto per Pagamenti", "Ritenuta Cauzionale %",
                          "Ritenuta per Anticipazioni %", "Penale per ritardata consegna Art.", "euro/gg",
                          "Premio per anticipata consegna Art.", "Num.:", "del", "Importo SAL",
                          "Importo al netto della variazione d'asta", "Quota parte sicurezza", "Importo Totale",
                          "Totale IVA", "IVA %", "N°:", "Importo", "Ritenuta Cauzionale", "Ritenuta Infortuni",
                          "Ritenuta Infortuni %", "Anticipi recuperati", "Totale pagato"})
        EXPECT_TRUE(didascalie.contains(QString::fromUtf8(t))) << t;
}

// Even when set read-only, the three variation boxes must take the focus on Tab.
TEST_F(PaginaAppalto, ReadOnlyBoxesTakeTheFocus)
{
    apri();
    for (ui::DBEdit* b : {page->DBEdit12, page->DBEdit13, page->DBEdit127}) {
        b->setReadOnly(true);
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(b->hasFocus()) << b->objectName().toStdString();
    }
}

// In each percentage box, every text that is not a whole number must raise an error naming the
// text and the box's caption. It must also leave the text in the box, with the focus, and write
// nothing. A snapshot of every value of the contract rows is compared after each try.
TEST_F(PaginaAppalto, APercentageBoxRefusesWhatIsNoWholeNumberAndWritesNothing)
{
    a.contratto("TOT_COMP, NETTO_IMPO, CAUZIONE, NUM_AGGIO, IVA1", "100000, 100000, 5, 3, 22");
    apri();
    const QStringList stored = tutteLeRighe(a.db, "contabilita");
    struct Casella {
        ui::DBEdit* box;
        const char* didascalia;
    };
    for (const Casella& c : {Casella{page->DBEditCAUZIONE, "Ritenuta Cauzionale %"},
                             Casella{page->DBEditNUM_AGGIO, "Ritenuta per Anticipazioni %"},
                             Casella{page->DBEditIVA1, "IVA %"}}) {
        // A decimal with a comma or a point, a fraction, a trailing letter and an inner space are
        // all refused.
        for (const char* digitato : {"2,5", "2.5", "1/3", "12a", "1 0"}) {
            SCOPED_TRACE(std::string(c.didascalia) + " " + digitato);
            dialogs->expectError(QStringLiteral("'%1' non è un valore intero valido per %2")
                                     .arg(QString::fromUtf8(digitato), QString::fromUtf8(c.didascalia)));
            scriviEdEsci(c.box, QString::fromUtf8(digitato), altro);
            // done() holds once every queued expectation has been met.
            ASSERT_TRUE(dialogs->done());
            // The box keeps what was typed, to be corrected; Esc gives back what is stored.
            EXPECT_TRUE(c.box->hasFocus());
            EXPECT_EQ(c.box->text(), QString::fromUtf8(digitato));
            // Esc cancels the typed text, so the next try starts from the stored value.
            tasto(c.box, Qt::Key_Escape);
            EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
        }
    }
    // A whole number is taken.
    scriviEdEsci(page->DBEditCAUZIONE, QStringLiteral("10"), altro);
    clicca(page->DBNavigatorAppalto->button(ui::nbPost));
    // Only CAUZIONE changes, from 5 to 10; NUM_AGGIO and IVA1 keep 3 and 22.
    EXPECT_EQ(a.testo("SELECT CAUZIONE || '|' || NUM_AGGIO || '|' || IVA1 FROM contabilita"), "10|3|22");
}

TEST_F(PaginaAppalto, ADateTypedOverAnotherIsTakenWholeOrRefused)
{
    a.contratto("TOT_COMP, NETTO_IMPO, DATA_CONTR, CONSEGNA", "100000, 100000, '2026-12-16', '2026-12-16'");
    apri();
    clicca(page->DBNavigatorAppalto->button(ui::nbEdit));
    const QStringList stored = tutteLeRighe(a.db, "contabilita");
    // Typed from the first position over the date shown, one digit short.
    for (ui::DBEdit* box : {page->DBEditDATA_CONTR, page->DBEditCONSEGNA}) {
        SCOPED_TRACE(box->objectName().toStdString());
        clicca(box);
        tasto(box, Qt::Key_Home);
        // Typing from Home replaces the digits of the shown date in place. Seven digits leave the
        // last year position as the mask's blank, so the post refuses the incomplete date and
        // nothing is written.
        batti(QStringLiteral("3011202"));
        EXPECT_EQ(box->text(), "30/11/202_");
        dialogs->expectError(QStringLiteral("'30/11/202' non è una data valida"));
        clicca(page->DBNavigatorAppalto->button(ui::nbPost));
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
        // Esc puts the stored date back in the box, shown as day/month/year.
        tasto(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), "16/12/2026");
    }
    // Typed whole, it is taken; a key the date cannot take leaves the one shown.
    clicca(page->DBEditCONSEGNA);
    tasto(page->DBEditCONSEGNA, Qt::Key_Home);
    // The mask takes no letter, so "x" leaves the shown date as it is.
    batti(QStringLiteral("x"));
    EXPECT_EQ(page->DBEditCONSEGNA->text(), "16/12/2026");
    batti(QStringLiteral("30112026"));
    clicca(page->DBNavigatorAppalto->button(ui::nbPost));
    // DATA_CONTR keeps its stored date because Esc undid what was typed in it; only CONSEGNA takes
    // 30 November. Dates are compared on their first ten characters.
    EXPECT_EQ(a.testo("SELECT substr(DATA_CONTR, 1, 10) || ' ' || substr(CONSEGNA, 1, 10) FROM contabilita"),
              "2026-12-16 2026-11-30");
}

// The first take-over inserts the contract row from the project row: the header texts, TOT_COMP,
// SOMMEA_DIS and IVA1, with NETTO_IMPO set to the base. The second, after the project changes,
// updates that same row. Base, contract amount and IVA follow the project, while VAR_ASTA and
// IMP_VARIA keep -10 and -10000, though 10 % of the new 120000 is 12000.
TEST_F(PaginaAppalto, TakingTheEstimateOverCreatesTheRowThenUpdatesIt)
{
    apri();
    page->SpeedButton51Click();
    ASSERT_EQ(righe(), 1);
    EXPECT_EQ(a.testo("SELECT COMUNE || '|' || INTE1 || '|' || DESCRIZ1 || '|' || COMMITTE || '|' || PROGETTIS "
                      "FROM contabilita"),
              "Comune di Prova|Provincia|Scuola|Comune|Ing. Rossi");
    EXPECT_EQ(a.contabilita("TOT_COMP"), 100000);
    EXPECT_EQ(a.contabilita("NETTO_IMPO"), 100000);
    EXPECT_EQ(a.contabilita("SOMMEA_DIS"), 25000);
    EXPECT_EQ(a.contabilita("IVA1"), 10);
    EXPECT_EQ(valoreDi("LIB_IMP"), "<null>"); // the project's LIB_IMP is another expense, never a percentage
    EXPECT_EQ(page->DBEditCOMUNE->text(), "Comune di Prova");

    scriviEdEsci(page->DBEdit12, "-10", altro);
    EXPECT_EQ(a.contabilita("NETTO_IMPO"), 90000);
    DataFixture::exec(a.db, "UPDATE progetto SET TOT_COMP = 120000, IVA1 = 22");
    // The project is changed with raw SQL, so its dataset is refreshed to see the new values.
    DataProgetto->Progetto.refresh();
    page->SpeedButton51Click();
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(a.contabilita("TOT_COMP"), 120000);
    EXPECT_EQ(a.contabilita("NETTO_IMPO"), 120000);
    EXPECT_EQ(a.contabilita("IVA1"), 22);
    EXPECT_EQ(a.contabilita("VAR_ASTA"), -10);
    EXPECT_EQ(a.contabilita("IMP_VARIA"), -10000);
}

// With no project row, the take-over warns and inserts no contract row.
TEST_F(PaginaAppalto, TakingOverWithoutGeneralDataSaysSo)
{
    DataFixture::exec(a.db, "DELETE FROM progetto");
    apri();
    dialogs->expectWarning("Il progetto non ha ancora i Dati Generali: non c'è nulla da acquisire");
    page->SpeedButton51Click();
    EXPECT_EQ(righe(), 0);
}

// The base is 100000. -10 % gives an amount of -10000 and a contract of 90000. A contract of 95000
// then gives -5000 and -5 %, and an amount of -20000 gives -20 % and 80000. Each box writes when
// it is left, and the dataset ends in Browse.
TEST_F(PaginaAppalto, TheTenderVariationStaysConsistentInItsThreeForms)
{
    apri();
    page->SpeedButton51Click();
    scriviEdEsci(page->DBEdit12, "-10", altro);
    EXPECT_DOUBLE_EQ(a.contabilita("IMP_VARIA"), -10000);
    EXPECT_DOUBLE_EQ(a.contabilita("NETTO_IMPO"), 90000);

    scriviEdEsci(page->DBEdit127, "95000", altro);
    EXPECT_DOUBLE_EQ(a.contabilita("IMP_VARIA"), -5000);
    EXPECT_DOUBLE_EQ(a.contabilita("VAR_ASTA"), -5);

    scriviEdEsci(page->DBEdit13, "-20000", altro);
    EXPECT_DOUBLE_EQ(a.contabilita("VAR_ASTA"), -20);
    EXPECT_DOUBLE_EQ(a.contabilita("NETTO_IMPO"), 80000);
    EXPECT_EQ(DataProgetto->Contabilita.state(), db::DatasetState::Browse);
}

// With a base of 0 no variation can be derived. A value typed in any of the three boxes is put
// back with a warning, and the box shows the stored value again in its format, -10,00 for -10.
TEST_F(PaginaAppalto, WithNoBaseAmountAVariationTypedGoesBackWithTheReason)
{
    a.contratto("TOT_COMP, VAR_ASTA, IMP_VARIA, NETTO_IMPO", "0, -10, -500, 700");
    apri();
    const QString stored = "-10.0/-500.0/700.0";
    auto valori = [this] { return a.testo("SELECT VAR_ASTA || '/' || IMP_VARIA || '/' || NETTO_IMPO FROM contabilita"); };
    // Passing through the boxes without typing says nothing and writes nothing.
    for (ui::DBEdit* b : {page->DBEdit12, page->DBEdit13, page->DBEdit127})
        esci(b, altro);
    EXPECT_EQ(valori(), stored);
    struct Caso {
        ui::DBEdit* box;
        const char* typed;
        const char* shown;
    };
    for (const Caso& c : {Caso{page->DBEdit12, "-5", "-10,00"}, Caso{page->DBEdit13, "-800", "-500,00"},
                          Caso{page->DBEdit127, "900", "700,00"}}) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        dialogs->expectWarning("Manca l'Importo Base: esegui Acquisisci Dati da Preventivo, poi indica la variazione d'asta");
        scriviEdEsci(c.box, c.typed, altro);
        EXPECT_EQ(valori(), stored);
        EXPECT_EQ(c.box->text(), c.shown); // the box shows what is stored again
        // Unlike the refusals on post, this refusal leaves the dataset in Browse.
        EXPECT_EQ(DataProgetto->Contabilita.state(), db::DatasetState::Browse);
    }
    // No VAR_ASTA may be NULL, larger than 1e300 in size, or unequal to itself.
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM contabilita WHERE VAR_ASTA IS NULL OR abs(VAR_ASTA) > 1e300 "
                           "OR VAR_ASTA <> VAR_ASTA"),
              0);
}

// The warning is queued only after the box is left, so it is expected from the post. The post
// keeps the stored value and the dataset stays in Edit; then 4000, typed in its place, is posted.
TEST_F(PaginaAppalto, ANegativeBaseAmountOrSafetyCostIsRefusedOnPost)
{
    apri();
    page->SpeedButton51Click();
    struct Caso {
        ui::DBEdit* box;
        const char* colonna;
        const char* avviso;
    };
    for (const Caso& c : {Caso{page->DBEditTOT_COMP, "TOT_COMP", "L'Importo Base non può essere negativo"},
                          Caso{page->DBEditIMP_AGGIU1, "IMP_AGGIU1", "L'Importo per la Sicurezza non può essere negativo"}}) {
        SCOPED_TRACE(c.colonna);
        const QString prima = valoreDi(c.colonna);
        scriviEdEsci(c.box, "-4000", altro);
        dialogs->expectWarning(QString::fromUtf8(c.avviso));
        page->DBNavigatorAppalto->click(ui::nbPost);
        EXPECT_EQ(valoreDi(c.colonna), prima);
        EXPECT_EQ(DataProgetto->Contabilita.state(), db::DatasetState::Edit); // what was typed stays to be corrected
        scriviEdEsci(c.box, "4000", altro);
        page->DBNavigatorAppalto->click(ui::nbPost);
        EXPECT_EQ(a.contabilita(c.colonna), 4000);
    }
}

TEST_F(PaginaAppalto, ARefusedNegativeBaseLeavesNoContractAmountBehind)
{
    // The S.A.L. page shares the contract dataset, so its box for the contract amount shows what
    // this page posts.
    auto* salPage = new SalPage(finestra.get());
    finestra->layout()->addWidget(salPage);
    apri();
    page->SpeedButton51Click();
    scriviEdEsci(page->DBEdit12, "-10", altro);
    ASSERT_DOUBLE_EQ(a.contabilita("NETTO_IMPO"), 90000);
    auto forme = [this] { return a.testo("SELECT TOT_COMP || '/' || VAR_ASTA || '/' || IMP_VARIA || '/' || NETTO_IMPO FROM contabilita"); };
    const QString stored = forme();

    // -1000 typed as the base, then the variation boxes left: refused.
    scriviEdEsci(page->DBEditTOT_COMP, "-1000", page->DBEdit12);
    dialogs->expectWarning("L'Importo Base non può essere negativo");
    esci(page->DBEdit12, altro);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(forme(), stored);
    // The boxes of the variation show what agrees with the stored base again.
    EXPECT_EQ(page->DBEdit13->text(), "-10.000,00");
    EXPECT_EQ(page->DBEdit127->text(), "90.000,00");

    // 1500 typed in its place and posted with the navigator.
    scriviEdEsci(page->DBEditTOT_COMP, "1500", altro);
    page->DBNavigatorAppalto->click(ui::nbPost);
    EXPECT_EQ(DataProgetto->Contabilita.state(), db::DatasetState::Browse);
    EXPECT_DOUBLE_EQ(a.contabilita("TOT_COMP"), 1500);
    // The stored -10 % is kept and applied to the new base: 1500 gives -150 and 1350.
    EXPECT_DOUBLE_EQ(a.contabilita("VAR_ASTA"), -10);
    EXPECT_DOUBLE_EQ(a.contabilita("IMP_VARIA"), -150);
    EXPECT_DOUBLE_EQ(a.contabilita("NETTO_IMPO"), 1350);
    EXPECT_EQ(salPage->DBEditNETTO_IMPO->text(), "1.350,00"); // "Importo Appaltato" on "Gestione S.A.L."

    // A base changed with its variation typed as an amount keeps that amount.
    scriviEdEsci(page->DBEditTOT_COMP, "2000", page->DBEdit13);
    scriviEdEsci(page->DBEdit13, "-400", altro);
    // With a base of 2000, an amount of -400 is -20 % and leaves 1600.
    EXPECT_DOUBLE_EQ(a.contabilita("VAR_ASTA"), -20);
    EXPECT_DOUBLE_EQ(a.contabilita("NETTO_IMPO"), 1600);
    // Taking the estimate over again sets the contract amount back to its total.
    page->SpeedButton51Click();
    EXPECT_DOUBLE_EQ(a.contabilita("TOT_COMP"), 100000);
    EXPECT_DOUBLE_EQ(a.contabilita("NETTO_IMPO"), 100000);
}

// After the second take-over, NETTO_IMPO is 100000 while VAR_ASTA and IMP_VARIA keep -10 and
// -10000. Leaving read-only boxes wired to the same exit handlers must not bring these values back
// into agreement.
TEST_F(PaginaAppalto, LeavingAReadOnlyVariationBoxRewritesNothing)
{
    apri();
    page->SpeedButton51Click();
    scriviEdEsci(page->DBEdit12, "-10", altro);
    page->SpeedButton51Click(); // NETTO_IMPO back to the estimate total
    // The read-only boxes of the final account, with the same handlers.
    auto* percentuale = ui::dbEdit(finestra.get(), "DBEditVarFinale", &DataProgetto->DContabilita, "VAR_ASTA");
    auto* totale = ui::dbEdit(finestra.get(), "DBEditTotaleFinale", &DataProgetto->DContabilita, "NETTO_IMPO");
    percentuale->setReadOnly(true);
    totale->setReadOnly(true);
    collegaUscita(percentuale, [percentuale] { uscitaVariazionePercentuale(*percentuale, {}); });
    collegaUscita(totale, [totale] { uscitaImportoAppalto(*totale, {}); });
    finestra->layout()->addWidget(percentuale);
    finestra->layout()->addWidget(totale);
    esci(totale, altro);
    esci(percentuale, altro);
    EXPECT_EQ(a.contabilita("VAR_ASTA"), -10);
    EXPECT_EQ(a.contabilita("IMP_VARIA"), -10000);
    EXPECT_EQ(a.contabilita("NETTO_IMPO"), 100000);
}

TEST_F(PaginaAppalto, LeavingAVariationBoxWithoutAContractRowAddsNone)
{
    apri();
    esci(page->DBEdit12, altro);
    esci(page->DBEdit127, altro);
    EXPECT_EQ(righe(), 0);
}

// Six digits with a two-digit year give 2020-03-01 and 2020-03-30. RiCalcola counts the days
// between them, 30 - 1 = 29, shown in the "999" mask as 29 followed by a blank. It also recomputes
// the executed total, which is 0 with no item rows.
TEST_F(PaginaAppalto, RecomputingCountsTheWorkingDaysFromTypedDates)
{
    apri();
    page->SpeedButton51Click();
    scriviEdEsci(page->DBEditCONSEGNA, "010320", altro);
    scriviEdEsci(page->DBEditSCADENZA, "300320", altro);
    page->DBNavigatorAppalto->click(ui::nbPost);
    EXPECT_EQ(valoreDi("CONSEGNA").left(10), "2020-03-01");
    EXPECT_EQ(valoreDi("SCADENZA").left(10), "2020-03-30");
    page->SpeedButton53Click();
    EXPECT_EQ(a.contabilita("TEMPO_UTIL"), 29);
    EXPECT_EQ(page->DBEditTEMPO_UTIL->text(), "29_"); // laid into its mask "999"
    EXPECT_EQ(a.contabilita("TOT_SAL"), 0); // the executed totals recomputed too
}

// With no hand-over date, the stored 12 working days are kept.
TEST_F(PaginaAppalto, RecomputingWithAnEmptyDateKeepsTheWorkingDays)
{
    a.contratto("TOT_COMP, NETTO_IMPO, SCADENZA, TEMPO_UTIL", "1000, 1000, '2020-03-30', 12");
    apri();
    page->SpeedButton53Click();
    EXPECT_EQ(a.contabilita("TEMPO_UTIL"), 12);
}

// A contract amount of 0 brings a warning, yet the working days are still counted (29). TOT_SAL
// keeps 5, and the phase's executed amount stays NULL.
TEST_F(PaginaAppalto, RecomputingWithANullContractAmountSaysSoAndWritesNoTotals)
{
    a.contratto("TOT_COMP, NETTO_IMPO, CONSEGNA, SCADENZA, TOT_SAL", "0, 0, '2020-03-01', '2020-03-30', 5");
    a.fase(1, 100);
    a.riga("A", "X1", 100, 1, 50);
    apri();
    dialogs->expectWarning("Manca l'importo del contratto: esegui Acquisisci Dati da Preventivo");
    page->SpeedButton53Click();
    EXPECT_EQ(a.contabilita("TEMPO_UTIL"), 29);
    EXPECT_EQ(a.contabilita("TOT_SAL"), 5);
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg"), "<null>");
}

// Dates with slashes, with eight digits, and with a two-digit year all land in 2024. From 1 March
// to 19 July 2024 there are 30 + 30 + 31 + 30 + 19 = 140 days.
TEST_F(PaginaAppalto, DatesTypedWithTheirWholeYearAreStoredInThatYear)
{
    a.contratto("TOT_COMP, NETTO_IMPO", "100000, 100000");
    apri();
    clicca(page->DBNavigatorAppalto->button(ui::nbEdit));
    const struct {
        ui::DBEdit* box;
        const char* digitato;
    } date[] = {{page->DBEditDATA_CONTR, "15/01/2024"}, {page->DBEditCONSEGNA, "01032024"},
                {page->DBEditSCADENZA, "19/07/2024"}, {page->DBEditREG_DATA, "22/01/24"}};
    for (const auto& d : date) {
        riscrivi(d.box, QString::fromLatin1(d.digitato));
    }
    clicca(page->DBNavigatorAppalto->button(ui::nbPost));
    EXPECT_EQ(a.testo("SELECT substr(DATA_CONTR, 1, 10) || ' ' || substr(CONSEGNA, 1, 10) || ' ' || "
                      "substr(SCADENZA, 1, 10) || ' ' || substr(REG_DATA, 1, 10) FROM contabilita"),
              "2024-01-15 2024-03-01 2024-07-19 2024-01-22");
    EXPECT_EQ(page->DBEditSCADENZA->text(), "19/07/2024");
    clicca(page->SpeedButton53); // "RiCalcola": the working days between them
    EXPECT_EQ(a.contabilita("TEMPO_UTIL"), 140);
}

TEST_F(PaginaAppalto, NonsenseTypedInTheContractIsRefusedAndNothingIsWritten)
{
    a.contratto("TOT_COMP, VAR_ASTA, IMP_VARIA, NETTO_IMPO, CONSEGNA, SCADENZA",
                "100000, -10, -10000, 90000, '2024-03-01', '2024-07-19'");
    apri();
    const QStringList stored = tutteLeRighe(a.db, "contabilita");
    struct Caso {
        ui::DBEdit* box;
        const char* digitato;
        const char* avviso;
        const char* corretto;
    };
    const char* variazione = "Il valore di \"Variazione%\" non può essere inferiore a -100, quello di \"Importo Appalto\" "
                             "non può essere negativo";
    // Each variation box refuses a value that would put the percentage below -100 or the contract
    // amount below zero: -150 %, a contract of -5000, or an amount of -250000 on a base of 100000.
    // All three show the same warning, nothing is written and the dataset stays in Edit. Typing
    // the stored value back leaves the row as it was.
    for (const Caso& c : {Caso{page->DBEdit12, "-150", variazione, "-10"}, Caso{page->DBEdit127, "-5000", variazione, "90000"},
                          Caso{page->DBEdit13, "-250000", variazione, "-10000"}}) {
        SCOPED_TRACE(c.digitato);
        dialogs->expectWarning(QString::fromUtf8(c.avviso));
        scriviEdEsci(c.box, c.digitato, altro);
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
        EXPECT_EQ(DataProgetto->Contabilita.state(), db::DatasetState::Edit); // what was typed stays to be corrected
        scriviEdEsci(c.box, c.corretto, altro);
        EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
    }
    // A completion date before the hand-over, typed and posted, then recomputed.
    clicca(page->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(page->DBEditSCADENZA, QStringLiteral("01/02/2024"));
    // The warning names both dates as shown. It comes from the post, and again from RiCalcola
    // while the wrong date is still in the record.
    const QString avviso = QStringLiteral("La data di \"Scadenza\" (01/02/2024) non può precedere quella di \"Consegna\" (01/03/2024)");
    dialogs->expectWarning(avviso);
    clicca(page->DBNavigatorAppalto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
    dialogs->expectWarning(avviso);
    clicca(page->SpeedButton53); // "RiCalcola" counts no days between them
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored);
    // The hand-over moved before it is taken.
    clicca(page->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(page->DBEditSCADENZA, QStringLiteral("01/02/2024"));
    // Once the hand-over is moved to 2 January, before the new completion date, the post stores
    // both dates.
    riscrivi(page->DBEditCONSEGNA, QStringLiteral("02/01/2024"));
    clicca(page->DBNavigatorAppalto->button(ui::nbPost));
    EXPECT_EQ(a.testo("SELECT substr(CONSEGNA, 1, 10) || ' ' || substr(SCADENZA, 1, 10) FROM contabilita"),
              "2024-01-02 2024-02-01");
}

// GG_IN_PIU is the end of the works minus NUOVA_SCA, in days: 13 June against 10 June gives 3, 7
// June gives -3, and the same day gives 0. Leaving the box with no end date, or with NUOVA_SCA
// NULL, keeps the stored value (99, then 7).
TEST_F(PaginaAppalto, DaysOfDelayFromTheEndOfTheWorks)
{
    a.contratto("TOT_COMP, NUOVA_SCA, GG_IN_PIU", "1000, '2021-06-10', 99");
    apri();
    auto* fine = ui::dbEdit(finestra.get(), "DBEdit102", &DataProgetto->DContabilita, "FINITO_LAV");
    collegaUscita(fine, [fine] { uscitaFineLavori(*fine, {QStringLiteral("FINITO_LAV")}); });
    finestra->layout()->addWidget(fine);
    esci(fine, altro); // no end date yet: unchanged
    EXPECT_EQ(a.contabilita("GG_IN_PIU"), 99);
    struct Caso {
        const char* fine;
        int giorni;
    };
    for (const Caso& c : {Caso{"13/06/2021", 3}, Caso{"07/06/2021", -3}, Caso{"10/06/2021", 0}}) {
        scriviEdEsci(fine, c.fine, altro);
        EXPECT_EQ(a.contabilita("GG_IN_PIU"), c.giorni) << c.fine;
    }
    DataFixture::exec(a.db, "UPDATE contabilita SET NUOVA_SCA = NULL, GG_IN_PIU = 7");
    // The contract is changed with raw SQL, so the dataset is refreshed before the box is left.
    DataProgetto->Contabilita.refresh();
    esci(fine, altro);
    EXPECT_EQ(a.contabilita("GG_IN_PIU"), 7);
}

} // namespace

// Each percentage must lie between 0 and 100, and each amount of the payment rules must not be
// negative. The post refuses a wrong value with a warning naming the box's caption, writes nothing
// and stays in Edit; it then takes a corrected value. 100 and 0 are accepted as the ends of the
// range, and 7500,5 is taken with its decimal.
TEST_F(PaginaAppalto, APercentageOutsideZeroToHundredOrANegativeAmountOfThePaymentRulesIsRefusedNamingItsBox)
{
    a.contratto("TOT_COMP, VAR_ASTA, IMP_VARIA, NETTO_IMPO, CAUZIONE, NUM_AGGIO, IVA1, LIB_IMP, ANTICIPO",
                "100000, -10, -10000, 90000, 5, 10, 22, 0.5, 8000");
    apri();
    struct Caso {
        ui::DBEdit* box;
        const char* colonna;
        const char* digitato;
        const char* avviso;
        const char* corretto;
        double memorizzato;
    };
    const Caso casi[] = {
        {page->DBEditCAUZIONE, "CAUZIONE", "150", "Il valore di \"Ritenuta Cauzionale %\" deve essere compreso tra 0 e 100", "4", 4},
        {page->DBEditNUM_AGGIO, "NUM_AGGIO", "-5", "Il valore di \"Ritenuta per Anticipazioni %\" deve essere compreso tra 0 e 100",
         "100", 100},
        {page->DBEditIVA1, "IVA1", "250", "Il valore di \"IVA %\" deve essere compreso tra 0 e 100", "10", 10},
        {page->DBEditLIB_IMP, "LIB_IMP", "100,5", "Il valore di \"Ritenuta Infortuni %\" deve essere compreso tra 0 e 100", "0",
         0},
        {page->DBEditANTICIPO, "ANTICIPO", "-8000", "Il valore di \"Anticipo\" non può essere negativo", "7500,5", 7500.5},
        {page->DBEditIVA_IMPOL1, "IVA_IMPOL1", "-150",
         "Il valore di \"Penale per ritardata consegna euro/gg\" non può essere negativo", "150", 150},
        {page->DBEditIVA_IMPOL2, "IVA_IMPOL2", "-0,01",
         "Il valore di \"Premio per anticipata consegna euro/gg\" non può essere negativo", "75", 75},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.colonna);
        const QStringList stored = tutteLeRighe(a.db, "contabilita");
        clicca(page->DBNavigatorAppalto->button(ui::nbEdit));
        riscrivi(c.box, QString::fromUtf8(c.digitato));
        // Tab leaves the box as the user would before the navigator is clicked.
        premi(Qt::Key_Tab);
        dialogs->expectWarning(QString::fromUtf8(c.avviso));
        clicca(page->DBNavigatorAppalto->button(ui::nbPost));
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(tutteLeRighe(a.db, "contabilita"), stored); // nothing written
        EXPECT_EQ(DataProgetto->Contabilita.state(), db::DatasetState::Edit); // what was typed stays to be corrected
        riscrivi(c.box, QString::fromUtf8(c.corretto));
        premi(Qt::Key_Tab);
        clicca(page->DBNavigatorAppalto->button(ui::nbPost));
        EXPECT_EQ(a.contabilita(c.colonna), c.memorizzato);
    }
    // The ends of the range are percentages like any other.
    EXPECT_EQ(a.testo("SELECT CAUZIONE || ' ' || NUM_AGGIO || ' ' || IVA1 || ' ' || LIB_IMP FROM contabilita"), "4 100 10 0.0");
}
