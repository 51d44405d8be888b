// "El.Finali e Quadro Economico": its controls, the boxes' exit handlers,
// "Ricalcola Spese tecniche" and "Ricalcola Tutto".

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "common/amount_words.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/quadro_economico_page.h"
#include "estimate/stato_variazione.h"
#include "estimate/ricalcolo.h"
#include "platform/db/format.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

// The fixture is a divided project at rate 22 with two classes at 22 %, and one item X at 10.01 in
// both, each row measured at 1. Once recomputed, each class is 10.01 and its VAT 2.21.
class PaginaQuadro : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        p.intestazione(true, 22);
        p.classe("1", "Uno", 22);
        p.classe("2", "Due", 22);
        p.articolo("X", 10.01);
        p.riga("1", "X", 10.01);
        p.riga("2", "X", 10.01);
        p.misura("1", "X", 1, "1", 1);
        p.misura("2", "X", 1, "1", 1);
        // Tests that change the database with raw SQL call DaiDirProge again before working the
        // page, as is done here after the inserts.
        DaiDirProge(p.db);
        pagina = new QuadroEconomicoPage(&finestra);
        altro = new QLineEdit(&finestra);
        finestra.show();
        // Making the window active lets setFocus give real focus changes, which the tests use to
        // leave a box.
        QApplication::setActiveWindow(&finestra);
        QApplication::processEvents();
    }
    // Types into a box, then leaves it for another control of the window.
    void scrivi(QWidget* box, const QString& testo)
    {
        box->setFocus(Qt::TabFocusReason);
        auto* e = qobject_cast<QLineEdit*>(box);
        e->selectAll();
        // Select-all then Delete empties the box through a key event, the same path as the
        // keyboard. Each character is then sent as a key press that carries only text.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(e, &del);
        for (QChar c : testo) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &k);
        }
        // Moving the focus to altro is what leaves the box.
        altro->setFocus(Qt::TabFocusReason);
    }
    void attraversa(QWidget* box)
    {
        // Enters and leaves a box without typing, to show that leaving alone changes nothing.
        box->setFocus(Qt::TabFocusReason);
        altro->setFocus(Qt::TabFocusReason);
    }
    // The column name in c is pasted into the SQL unquoted, and a NULL value reads as 0.
    double v(const char* c) { return reale(p.db, QStringLiteral("SELECT %1 FROM progetto").arg(QLatin1String(c))); }
    void ricalcolaTutto()
    {
        // The scripted answers must match the page's dialogs in this order: the confirmation, the
        // notice asking for an amount (the same one raised when SPESE_TEC is 0), then the end
        // notice.
        dialogs->expectConfirmation("Ricalcolo il Progetto ?", Yes);
        dialogs->expectInfo("Immettere Importo");
        dialogs->expectInfo("Ricalcolo terminato");
        pagina->Speed2->click();
    }

    // fx is declared first, so it is destroyed last, after the window that owns the page. pagina
    // and altro are owned by finestra and are never deleted here.
    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
    QWidget finestra;
    QuadroEconomicoPage* pagina = nullptr;
    QLineEdit* altro = nullptr;
};

TEST_F(PaginaQuadro, HasEveryControlByNameAndKind)
{
    QuadroEconomicoPage& g = *pagina;
    const struct {
        ui::DBEdit* box;
        const char* nome;
        const char* campo;
        bool sola;
    } boxes[] = {{g.DBEditTOT_COMP, "DBEditTOT_COMP", "TOT_COMP", true}, {g.DBEdit62, "DBEdit62", "IVA1", true},
                 {g.DBEditTOTAIVA, "DBEditTOTAIVA", "TOTAIVA", true}, {g.DBEditTOTALE1, "DBEditTOTALE1", "TOTALE1", true},
                 {g.DBEdit63, "DBEdit63", "SPESE_TPER", false}, {g.DBEdit64, "DBEdit64", "SPESE_TEC", false},
                 {g.DBEdit66, "DBEdit66", "CNAP_P", false}, {g.DBEditCNAP_IMP, "DBEditCNAP_IMP", "CNAP_IMP", true},
                 {g.DBEdit65, "DBEdit65", "IVA_TEC", false}, {g.DBEditIVA_T_IMPO, "DBEditIVA_T_IMPO", "IVA_T_IMPO", true},
                 {g.IvaSpesa[0], "DBEdit79", "IVA_P_LIB1", false}, {g.IvaSpesa[4], "DBEdit83", "IVA_P_LIB5", false},
                 {g.ImportoSpesa[0], "DBEditLIB_IMP", "LIB_IMP", false}, {g.ImportoSpesa[4], "DBEditIMP_AGGIU4", "IMP_AGGIU4", false},
                 {g.ImpostaSpesa[2], "DBEditIVA_IMPOL3", "IVA_IMPOL3", true}, {g.DescrizioneSpesa[0], "DBEditLIBERO", "LIBERO", false},
                 {g.DescrizioneSomma[1], "DBEditDES_SOMMA2", "DES_SOMMA2", false}, {g.ImportoSomma[4], "DBEditIMP_SOMMA5", "IMP_SOMMA5", false},
                 {g.DBEditTOTALE2, "DBEditTOTALE2", "TOTALE2", true}, {g.DBEdit100, "DBEdit100", "TOT_PROG", false},
                 {g.DBEditIMPREVISTI, "DBEditIMPREVISTI", "IMPREVISTI", true}, {g.DBEditSOMMEA_DIS, "DBEditSOMMEA_DIS", "SOMMEA_DIS", true}};
    // Each box must be found by its object name, bound to its field, and read-only exactly as
    // listed.
    for (const auto& b : boxes) {
        EXPECT_EQ(b.box, g.findChild<ui::DBEdit*>(b.nome)) << b.nome;
        EXPECT_EQ(b.box->dataField(), b.campo) << b.nome;
        EXPECT_EQ(b.box->isReadOnly(), b.sola) << b.nome;
    }
    EXPECT_EQ(g.DBMemoTOTLETTERE, g.findChild<ui::DBMemo*>("DBMemoTOTLETTERE"));
    EXPECT_TRUE(g.DBMemoTOTLETTERE->isReadOnly());
    EXPECT_EQ(g.Speed2, g.findChild<ui::SpeedButton*>("Speed2"));
    EXPECT_EQ(g.Speed2->caption(), "Ricalcola Tutto");
    EXPECT_EQ(g.BitBtn18, g.findChild<QPushButton*>("BitBtn18"));
    EXPECT_EQ(g.BitBtn18->text(), "Ricalcola Spese tecniche");
    // The navigator offers only the edit, post and cancel buttons.
    EXPECT_EQ(g.DBNavigatorProgetto->visibleButtons(), (QList<ui::NavButton>{ui::nbEdit, ui::nbPost, ui::nbCancel}));
    QStringList titoli;
    // The grid columns are compared as title=field, in order.
    for (const auto& c : g.DBGridClassiQuadro->columns())
        titoli << c.title + "=" + c.fieldName;
    EXPECT_EQ(titoli, (QStringList{"Cl.=num", "Descrizione=descri", "I.V.A.=iva", "Importo=importo", "Imp. I.V.A.=impoiva"}));
}

TEST_F(PaginaQuadro, TheVatOfTwoClassesStaysAfterTabbingThroughTheRateBox)
{
    // Worked figure: each class has 10.01 at 22 %, which is 2.2022, rounded up to 2.21; the two
    // classes give 4.42.
    ricalcolaTutto();
    EXPECT_DOUBLE_EQ(v("TOTAIVA"), 4.42);
    EXPECT_TRUE(pagina->DBEdit62->isReadOnly());
    // Tabbing through the read-only rate box must not start an edit or recompute anything.
    attraversa(pagina->DBEdit62);
    EXPECT_FALSE(DataProgetto->Progetto.editing());
    // An empty edit and post must keep the VAT both in the file and in the dataset field.
    DataProgetto->Progetto.edit();
    DataProgetto->Progetto.post();
    EXPECT_DOUBLE_EQ(v("TOTAIVA"), 4.42);
    EXPECT_DOUBLE_EQ(DataProgetto->Progetto.fieldByName("TOTAIVA").asFloat(), 4.42);
    // No busy cursor may be left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The rate box typed into as a user does: click, keys, Tab.
class PaginaQuadroIndivisa : public PaginaQuadro {
protected:
    void SetUp() override
    {
        PaginaQuadro::SetUp();
        // Undivided, two classes measured: 225.00 and 150.00, and no rate yet.
        DataFixture::exec(p.db, "UPDATE progetto SET DIV_RIPART = 'N', IVA1 = NULL, TOT_COMP = 375, TOTAIVA = 0, "
                                "TOTALE1 = 375; UPDATE lotti SET importo = 225, impoiva = 0 WHERE num = '1';"
                                "UPDATE lotti SET importo = 150, impoiva = 0 WHERE num = '2'");
        DaiDirProge(p.db);
    }
    // Clicks into the rate box, empties it with Backspace and types through QTest, so the box's
    // own key handling applies; leaving the box is left to esci.
    void digitaAliquota(const QString& testo)
    {
        ui::DBEdit* box = pagina->DBEdit62;
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, testo);
    }
    // Presses Tab from wherever the focus is, the way a user leaves the box.
    void esci() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
};

TEST_F(PaginaQuadroIndivisa, TheRateTypedGivesEveryClassItsVatAndTheProjectTheVatOfItsTotal)
{
    EXPECT_FALSE(pagina->DBEdit62->isReadOnly());
    digitaAliquota("10");
    esci();
    // Focus moving on shows that the rate was accepted.
    EXPECT_NE(QApplication::focusWidget(), pagina->DBEdit62);
    EXPECT_EQ(intero(p.db, "SELECT IVA1 FROM progetto"), 10);
    // Each class gets 10 % of its own amount: 22.50 of 225.00 and 15.00 of 150.00. The project
    // gets 10 % of 375.00, which is 37.50, and TOTALE1 is 375 + 37.50.
    EXPECT_DOUBLE_EQ(p.classeIva("1"), 22.50);
    EXPECT_DOUBLE_EQ(p.classeIva("2"), 15.00);
    EXPECT_DOUBLE_EQ(v("TOTAIVA"), 37.50);
    EXPECT_DOUBLE_EQ(v("TOTALE1"), 412.50);
    EXPECT_FALSE(DataProgetto->Progetto.editing());
    // The VAT is shown with a decimal comma and two decimals.
    EXPECT_EQ(pagina->DBEditTOTAIVA->text(), "37,50");
    // Writing the rate must not leave a transaction open.
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());

    // One class: what it has always given. 100.00 at 22 %.
    DataFixture::exec(p.db, "DELETE FROM lotti WHERE num = '2'; UPDATE lotti SET importo = 100; "
                            "UPDATE progetto SET TOT_COMP = 100");
    DaiDirProge(p.db);
    digitaAliquota("22");
    esci();
    EXPECT_DOUBLE_EQ(p.classeIva("1"), 22.00);
    EXPECT_DOUBLE_EQ(v("TOTAIVA"), 22.00);
    EXPECT_DOUBLE_EQ(v("TOTALE1"), 122.00);
}

TEST_F(PaginaQuadroIndivisa, ARateThatIsNoWholeNumberIsRefusedWithAMessage)
{
    // A decimal comma is refused as it is typed; the digits around it stay.
    dialogs->expectWarning("Aliquota I.V.A. non valida: inserisci un numero intero da 0 a 100 (per esempio 22)");
    digitaAliquota("1,5");
    EXPECT_EQ(pagina->DBEdit62->text(), "15");
    // Beyond a hundred: refused on leaving, the stored rate stays and the focus too.
    pagina->DBEdit62->selectAll();
    QTest::keyClick(pagina->DBEdit62, Qt::Key_Backspace);
    QTest::keyClicks(pagina->DBEdit62, "220");
    dialogs->expectWarning("Aliquota I.V.A. non valida: inserisci un numero intero da 0 a 100 (per esempio 22)");
    esci();
    EXPECT_EQ(QApplication::focusWidget(), pagina->DBEdit62);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT IVA1 FROM progetto"), "<null>");
    // No class or project VAT changes from the 0 set in SetUp.
    EXPECT_DOUBLE_EQ(p.classeIva("1"), 0);
    EXPECT_DOUBLE_EQ(v("TOTAIVA"), 0);
    // The dataset field also stays NULL, so nothing is left pending for a later post.
    EXPECT_TRUE(DataProgetto->Progetto.fieldByName("IVA1").isNull());
}

TEST_F(PaginaQuadroIndivisa, ADividedProjectKeepsTheBoxReadOnly)
{
    DataFixture::exec(p.db, "UPDATE progetto SET DIV_RIPART = 'S', IVA1 = 22, TOTAIVA = 4.42");
    DaiDirProge(p.db);
    // In a divided project the rate box is read-only, so the typed keys are ignored and leaving
    // the box writes nothing.
    EXPECT_TRUE(pagina->DBEdit62->isReadOnly());
    digitaAliquota("10");
    esci();
    EXPECT_EQ(intero(p.db, "SELECT IVA1 FROM progetto"), 22);
    EXPECT_DOUBLE_EQ(v("TOTAIVA"), 4.42);
    // Class 1 keeps the 0 from SetUp, since nothing recomputes the class VAT.
    EXPECT_DOUBLE_EQ(p.classeIva("1"), 0);
    EXPECT_FALSE(DataProgetto->Progetto.editing());
}

TEST_F(PaginaQuadro, TheTaxOfTheExpensesIsStoredUnrounded)
{
    DataFixture::exec(p.db, "UPDATE progetto SET SPESE_TEC = 100.004, CNAP_IMP = 0");
    DaiDirProge(p.db);
    // Typing the technical VAT rate computes its tax when the box is left.
    scrivi(pagina->DBEdit65, "22");
    EXPECT_NEAR(v("IVA_T_IMPO"), 22.0022, 1e-12);
    // The expected value takes the base as 100.01 and keeps the product, 22.0022, without rounding
    // it to the cent.
    EXPECT_DOUBLE_EQ(v("IVA_T_IMPO"), 0.22 * 100.01);
}

TEST_F(PaginaQuadro, ATypedAmountWithCentsIsKeptOverThePercentage)
{
    DataFixture::exec(p.db, "UPDATE progetto SET TOT_COMP = 1000, SPESE_TPER = 5, CNAP_P = 4, IVA_TEC = 22");
    DaiDirProge(p.db);
    scrivi(pagina->DBEdit64, "1234,56");
    // Typing an amount clears the percentage, so the amount is what counts from then on.
    EXPECT_DOUBLE_EQ(v("SPESE_TPER"), 0);
    // Recomputing the expenses keeps 1234.56 rather than 5 % of 1000 = 50, and the CNAP
    // contribution is 4 % of the kept amount.
    pagina->BitBtn18->click();
    EXPECT_DOUBLE_EQ(v("SPESE_TEC"), 1234.56);
    EXPECT_DOUBLE_EQ(v("CNAP_IMP"), 1234.56 * 0.04);
    // Passing through the box again, untouched, leaves a percentage alone.
    DataFixture::exec(p.db, "UPDATE progetto SET SPESE_TPER = 5");
    DaiDirProge(p.db);
    attraversa(pagina->DBEdit64);
    EXPECT_DOUBLE_EQ(v("SPESE_TPER"), 5);
}

// The technical expenses typed as a user does: click, keys, Tab, on a project
// whose stored total is older than its measurements.
class PaginaQuadroSpese : public PaginaQuadro {
protected:
    void SetUp() override
    {
        PaginaQuadro::SetUp();
        // Replaces the base data. Class 01 at 10 % holds 180 x 12.40 = 2232.00, and class 02 at 22
        // % holds 20 x 139.32 = 2786.40.
        DataFixture::exec(p.db, "DELETE FROM misure; DELETE FROM TOTARTICOLI; DELETE FROM articoli; DELETE FROM lotti");
        p.classe("01", "Scavi e movimenti di terra", 10);
        p.classe("02", "Strutture in cemento armato", 22);
        p.articolo(kScavo, 12.40, QStringLiteral("Scavo di sbancamento\neseguito con mezzi meccanici"));
        p.articolo(kGetto, 139.32, QStringLiteral("Conglomerato cementizio C25/30\nper strutture di fondazione"));
        p.riga("01", kScavo, 12.40);
        p.misura("01", kScavo, 1, "12 x 10 x 1,5", 180);
        p.riga("02", kGetto, 139.32);
        p.misura("02", kGetto, 1, "8 x 2,5", 20);
        // 5018.40 once recomputed; the stored total is that of an older state.
        DataFixture::exec(p.db, "UPDATE progetto SET TOT_COMP = 345.80, SPESE_TPER = 0, SPESE_TEC = 0, CNAP_P = 4, "
                                "IVA_TEC = 22, TOT_PROG = 7000");
        DaiDirProge(p.db);
    }
    void digita(ui::DBEdit* box, const QString& testo)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, testo);
    }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    // These are the item codes of the two classes' rows.
    const QString kScavo = QStringLiteral("E.01.020.0010.a.01");
    const QString kGetto = QStringLiteral("E.03.040.0020.b.02");
};

TEST_F(PaginaQuadroSpese, TabbingThroughTheAmountKeepsTheTypedPercentage)
{
    digita(pagina->DBEdit63, "10");
    tab();
    ASSERT_EQ(QApplication::focusWidget(), pagina->DBEdit64);
    // Tab from the percentage lands on the amount box. It already shows 10 % of the stored 345.80,
    // which is 34.58, and not 10 % of the 5018.40 the measurements would give.
    EXPECT_EQ(pagina->DBEdit64->text(), "34,58");
    EXPECT_DOUBLE_EQ(v("SPESE_TEC"), 34.58);
    // Leaving the amount box untouched keeps both the percentage and the amount.
    tab();
    EXPECT_NE(QApplication::focusWidget(), pagina->DBEdit64);
    EXPECT_DOUBLE_EQ(v("SPESE_TPER"), 10);
    EXPECT_DOUBLE_EQ(v("SPESE_TEC"), 34.58);

    // No "Immettere Importo" notice is expected here, because the amount is no longer 0.
    dialogs->expectConfirmation("Ricalcolo il Progetto ?", Yes);
    dialogs->expectInfo("Ricalcolo terminato");
    QTest::mouseClick(pagina->Speed2, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());
    // After the full recomputation the percentage is applied to the new total: 10 % of 5018.40 =
    // 501.84.
    EXPECT_DOUBLE_EQ(v("TOT_COMP"), 5018.40);
    EXPECT_DOUBLE_EQ(v("SPESE_TPER"), 10);
    EXPECT_DOUBLE_EQ(v("SPESE_TEC"), 501.84);
    EXPECT_DOUBLE_EQ(v("CNAP_IMP"), 501.84 * 0.04);
}

TEST_F(PaginaQuadroSpese, AnAmountTypedWholeOrWithCentsReplacesThePercentage)
{
    for (const char* importo : {"1250", "1250,75"}) {
        SCOPED_TRACE(importo);
        DataFixture::exec(p.db, "UPDATE progetto SET SPESE_TPER = 10, SPESE_TEC = 34.58");
        DaiDirProge(p.db);
        digita(pagina->DBEdit64, QString::fromLatin1(importo));
        tab();
        double atteso = 0;
        // The expected value goes through the program's own parser, so whole entries and entries
        // with a decimal comma are compared with what the box reads.
        ASSERT_EQ(db::readTypedNumber(QString::fromLatin1(importo), atteso), db::TypedNumber::Number);
        // The typed amount replaces the percentage and survives the expenses recomputation.
        EXPECT_DOUBLE_EQ(v("SPESE_TPER"), 0);
        EXPECT_DOUBLE_EQ(v("SPESE_TEC"), atteso);
        pagina->BitBtn18->click();
        EXPECT_DOUBLE_EQ(v("SPESE_TEC"), atteso);
    }
    // Typed and taken back with Esc: nothing typed.
    DataFixture::exec(p.db, "UPDATE progetto SET SPESE_TPER = 10, SPESE_TEC = 34.58");
    DaiDirProge(p.db);
    digita(pagina->DBEdit64, "99");
    // Esc reverts the box, so leaving it changes neither value.
    QTest::keyClick(pagina->DBEdit64, Qt::Key_Escape);
    tab();
    EXPECT_DOUBLE_EQ(v("SPESE_TPER"), 10);
    EXPECT_DOUBLE_EQ(v("SPESE_TEC"), 34.58);
}

TEST_F(PaginaQuadroSpese, APercentageShowsItsDecimalsAndTypingOverItRecomputes)
{
    const struct {
        const char* stored;
        const char* shown;
    } casi[] = {{"8.5", "8,5"}, {"10", "10"}, {"0.25", "0,25"}, {"0", ""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.stored);
        DataFixture::exec(p.db, QStringLiteral("UPDATE progetto SET SPESE_TPER = %1").arg(QLatin1String(c.stored)));
        DaiDirProge(p.db);
        // A stored percentage is shown with a comma, with only the decimals it has, and 0 is shown
        // as an empty box.
        EXPECT_EQ(pagina->DBEdit63->text(), QString::fromLatin1(c.shown));
    }
    // Over a whole one and over one with decimals, whole or with decimals typed.
    const struct {
        const char* before;
        const char* typed;
        double percentuale;
        const char* shown;
    } digitati[] = {{"10", "8,5", 8.5, "8,5"}, {"8.5", "12", 12, "12"}, {"8.5", "7,25", 7.25, "7,25"}};
    for (const auto& c : digitati) {
        SCOPED_TRACE(c.typed);
        DataFixture::exec(p.db, QStringLiteral("UPDATE progetto SET SPESE_TPER = %1, SPESE_TEC = 0").arg(QLatin1String(c.before)));
        DaiDirProge(p.db);
        digita(pagina->DBEdit63, QString::fromLatin1(c.typed));
        tab();
        EXPECT_DOUBLE_EQ(v("SPESE_TPER"), c.percentuale);
        // The amount follows the stale stored total of 345.80 and is not rounded: 8.5 % gives
        // 29.393 and 7.25 % gives 25.0705.
        EXPECT_DOUBLE_EQ(v("SPESE_TEC"), c.percentuale / 100.0 * 345.80);
        EXPECT_EQ(pagina->DBEdit63->text(), QString::fromLatin1(c.shown));
    }
}

// A sum at the client's disposal is stored as the number typed, with the decimal
// point or the decimal comma; an ambiguous one is refused and corrected in its box.
TEST_F(PaginaQuadro, ASumAtTheClientsDisposalIsStoredAsTypedOrRefusedWhenAmbiguous)
{
    // Unlike scrivi, this helper uses Delete through QTest and does not leave the box; each box is
    // left when the next one takes the focus.
    auto digita = [](QWidget* box, const QString& testo) {
        box->setFocus(Qt::TabFocusReason);
        qobject_cast<QLineEdit*>(box)->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, testo);
    };
    auto somma = [this](int n) { return v(QStringLiteral("IMP_SOMMA%1").arg(n).toLatin1().constData()); };
    digita(pagina->DescrizioneSomma[0], QStringLiteral("Allacciamenti ai pubblici servizi"));
    // Here the point is the decimal separator. The boxes below get a point for thousands with a
    // comma, a comma alone, and "12.500", which could be read either way.
    digita(pagina->ImportoSomma[0], QStringLiteral("1234.56"));
    digita(pagina->ImportoSomma[1], QStringLiteral("1.234,56"));
    digita(pagina->ImportoSomma[2], QStringLiteral("980,5"));
    digita(pagina->ImportoSomma[3], QStringLiteral("12.500"));
    // The error appears only when the focus leaves the ambiguous box, and it is answered with Ok.
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("Scrivi 12500 oppure 12,500"), ui::Ok);
    altro->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(dialogs->done());
    // The refused text stays in its box, to be corrected.
    EXPECT_TRUE(pagina->ImportoSomma[3]->hasFocus());
    EXPECT_EQ(pagina->ImportoSomma[3]->text(), QStringLiteral("12.500"));
    // Appending ",00" makes the point a thousands separator, giving 12500.
    QTest::keyClick(pagina->ImportoSomma[3], Qt::Key_End);
    QTest::keyClicks(pagina->ImportoSomma[3], QStringLiteral(",00"));
    altro->setFocus(Qt::TabFocusReason);
    // Posting through the navigator writes all four sums.
    QTest::mouseClick(pagina->DBNavigatorProgetto->button(ui::nbPost), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(somma(1), 1234.56);
    EXPECT_DOUBLE_EQ(somma(2), 1234.56);
    EXPECT_DOUBLE_EQ(somma(3), 980.5);
    EXPECT_DOUBLE_EQ(somma(4), 12500.0);
    // The first sum is shown back with a point for thousands and a comma for decimals.
    EXPECT_EQ(pagina->ImportoSomma[0]->text(), QStringLiteral("1.234,56"));
}

TEST_F(PaginaQuadro, ThePercentageAndTheContributionBoxesRecomputeOnAWholeNumber)
{
    DataFixture::exec(p.db, "UPDATE progetto SET TOT_COMP = 1000, SPESE_TPER = 0, SPESE_TEC = 0");
    DaiDirProge(p.db);
    scrivi(pagina->DBEdit63, "5");
    // 5 % of 1000 = 50.
    EXPECT_DOUBLE_EQ(v("SPESE_TEC"), 50);
    scrivi(pagina->DBEdit66, "4");
    // 4 % of that 50 = 2, computed when the CNAP box is left.
    EXPECT_DOUBLE_EQ(v("CNAP_IMP"), 2);
}

TEST_F(PaginaQuadro, TheMissingInputsOfTheExpensesAreNamedAndFocused)
{
    const struct {
        const char* sql;
        const char* messaggio;
        int box;
    } casi[] = {{"SPESE_TEC = 0, CNAP_P = 4, IVA_TEC = 22", "Immettere Importo", 64},
                {"SPESE_TEC = 100, CNAP_P = 0, IVA_TEC = 22", "Immettere la percentuale CNPA", 66},
                {"SPESE_TEC = 100, CNAP_P = 4, IVA_TEC = 0", "Immettere la percentuale IVA", 65}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.messaggio);
        // CNAP_IMP and IVA_T_IMPO are preset to 7 so the test can tell whether anything was
        // written.
        DataFixture::exec(p.db, QStringLiteral("UPDATE progetto SET SPESE_TPER = 0, CNAP_IMP = 7, IVA_T_IMPO = 7, ") + QLatin1String(c.sql));
        DaiDirProge(p.db);
        dialogs->expectInfo(QString::fromUtf8(c.messaggio));
        pagina->BitBtn18->click();
        // The focus goes to the box of the missing input, found by its number.
        EXPECT_EQ(QApplication::focusWidget(), pagina->findChild<QWidget*>(QStringLiteral("DBEdit%1").arg(c.box)));
        EXPECT_DOUBLE_EQ(v("CNAP_IMP"), 7);
        EXPECT_FALSE(DataProgetto->Progetto.editing());
        // The focus leaves before the next case, so each click starts from outside the boxes.
        altro->setFocus(Qt::TabFocusReason);
    }
}

TEST_F(PaginaQuadro, TheVatOfAFurtherExpenseIsRoundedUpAndLeftToTheNextPost)
{
    DataFixture::exec(p.db, "UPDATE progetto SET IMP_AGGIU2 = 10.01");
    DaiDirProge(p.db);
    // Index 2 pairs IMP_AGGIU2 with IVA_IMPOL3: 22 % of 10.01 is 2.2022, rounded up to 2.21.
    scrivi(pagina->IvaSpesa[2], "22");
    EXPECT_DOUBLE_EQ(DataProgetto->Progetto.fieldByName("IVA_IMPOL3").asFloat(), 2.21);
    // Only the dataset holds the value; the record is still in edit and has not been posted.
    EXPECT_TRUE(DataProgetto->Progetto.editing());
}

TEST_F(PaginaQuadro, AProjectTotalBelowOneIsZeroInWords)
{
    DataFixture::exec(p.db, "UPDATE progetto SET TOTALE2 = 100");
    DaiDirProge(p.db);
    // A total of 0.5 has no whole euros, so the words read Zero with 50 cents. IMPREVISTI is 0.5
    // less the TOTALE2 of 100, which is -99.5.
    scrivi(pagina->DBEdit100, "0,5");
    EXPECT_EQ(DataProgetto->Progetto.fieldByName("TOTLETTERE").asString(), " euro *Zero/50*");
    EXPECT_DOUBLE_EQ(DataProgetto->Progetto.fieldByName("IMPREVISTI").asFloat(), -99.5);
    // The words reach the file only with the post.
    DataProgetto->Progetto.post();
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT TOTLETTERE FROM progetto"), " euro *Zero/50*");
}

TEST_F(PaginaQuadro, AnsweringNoStillEndsWithTheSummary)
{
    DataFixture::exec(p.db, "UPDATE progetto SET TOT_PROG = 30");
    DaiDirProge(p.db);
    // Answering No skips the recomputation, but the remaining dialogs still come, ending with the
    // summary.
    dialogs->expectConfirmation("Ricalcolo il Progetto ?", No);
    dialogs->expectInfo("Immettere Importo");
    dialogs->expectInfo("Ricalcolo terminato");
    pagina->Speed2->click();
    // TOT_COMP is not recomputed and reads 0, so the whole TOT_PROG of 30 is left as sums at
    // disposal, and the words match ImportoInLettere(30).
    EXPECT_DOUBLE_EQ(v("TOT_COMP"), 0);
    EXPECT_DOUBLE_EQ(v("SOMMEA_DIS"), 30);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT TOTLETTERE FROM progetto"), ImportoInLettere(30));
}

TEST(StatoVariazionePrezzi, ShowsEachRowOfThePricePropagationAndEndsOnTheProject)
{
    DataFixture fx;
    Progetto p;
    p.db = fx.makeProject("P1");
    p.intestazione(true, 0);
    p.classe("1", "Uno", 10);
    p.articolo("X", 2);
    // The row's price (1) differs from the item's price (2).
    p.riga("1", "X", 1);
    QWidget w;
    StatoVariazione stato(&w);
    EXPECT_EQ(stato.Label17, w.findChild<QLabel*>("Label17"));
    EXPECT_EQ(stato.ProgressBar1, w.findChild<QProgressBar*>("ProgressBar1"));
    // Before any progress the label reads "Pausa" and the bar runs to 100.
    EXPECT_EQ(stato.Label17->text(), "Pausa");
    EXPECT_EQ(stato.ProgressBar1->maximum(), 100);
    QStringList visti;
    auto avanza = stato.avanzamento();
    // Each progress call is passed to the status widget, and its label and bar are recorded right
    // afterwards, giving one entry per call.
    RicalcolaTotaliProgetto(p.db, [&](const QString& f, int n) {
        avanza(f, n);
        visti << stato.Label17->text() + "@" + QString::number(stato.ProgressBar1->value());
    });
    // There are three calls: the start, the one row shown as class and item, and the project at
    // the end, where the bar stays at 2.
    EXPECT_EQ(visti, (QStringList{"Pausa@0", "Classi computo :1 - Articolo: X@2", "Progetto@2"}));
}

} // namespace
