// The contract row edited on two pages at once, "Dati Appalto" and "Conto Finale":
// what is typed on one and left pending is stored only by that page's own post,
// with its checks; the other page's ✓, box exits and "Ricalcola" store their own
// columns and the figures they compute, from the contract as stored. A column with
// a box on both pages (Committente) is one value, stored by either page's post.
// Typed and clicked on the real pages, read back with raw SQL.

#include "contract/appalto_fixture.h"
#include "support/dialog_script.h"

#include "app/mem_file.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "contract/appalto_page.h"
#include "contract/conto_finale_page.h"
#include "data/data_modules.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/page_control.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

#include <map>

// Inside the fixtures' namespace: the unity build puts other tests after this one.
namespace contest {
namespace {

constexpr const char* kProgetto = "PALESTRA-VIA-ROMA-21";

// The final account's worked example on a gym's contract: completion due 30/06/2021,
// 10 days of suspension and 20 of extension (new date 30/07/2021, already computed).
class ContoFinaleInSospeso : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString sistema = data.makeSystem();
        const QString listino = data.makePriceList(QStringLiteral("LOMBARDIA-2021-GENN"));
        db = data.makeProject(QString::fromLatin1(kProgetto));
        DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES (" + q(kProgetto) +
                                       ", 'Palestra di via Roma', " + q(db) + ")");
        DataFixture::exec(db, "INSERT INTO progetto (COMUNE, DESCRIZ1, COMMITTE, TOT_COMP, IVA1) VALUES ('COMUNE DI "
                              "MONTEBELLO', 'Adeguamento sismico della palestra\ncomunale di via Roma', "
                              "'Comune di Montebello', 500000, 10)");
        DataFixture::exec(db, "INSERT INTO contabilita (COMUNE, DESCRIZ1, COMMITTE, DIRETTORE, IMPRESA, TOT_COMP, VAR_ASTA, "
                              "IMP_VARIA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE, IVA1, IVA_IMPOL1, IVA_IMPOL2, NETTO_PER1, "
                              "NUMPERI, TOT_PAGATO, TOTAIVA, CONSEGNA, SCADENZA, SOSPENSION, PROROGA, NUOVA_SCA, "
                              "IMP_AGGIU4, AGGIU2) SELECT COMUNE, DESCRIZ1, COMMITTE, 'Ing. Paola Verdi', "
                              "'Edilnord Costruzioni S.r.l.', TOT_COMP, -10, -50000, 450000, 15000, 5, 10, 100, 50, "
                              "20000, 1, 400000, 9300, '2021-01-11', '2021-06-30', 10, 20, '2021-07-30', 1000, "
                              "'Ripristino della recinzione' FROM progetto");
        ASSERT_TRUE(scriviFileMem(fileListinoMem(), QStringLiteral("LOMBARDIA-2021-GENN"), listino));
        ASSERT_TRUE(scriviFileMem(fileProgettoMem(), QString::fromLatin1(kProgetto), db));
        createMainWindow();
        createOtherWindows();
        appalto = QuotrixF->TabSheet20->findChild<AppaltoPage*>();
        conto = QuotrixF->TabSheet27->findChild<ContoFinalePage*>();
        ASSERT_TRUE(appalto && conto);
        clicca(QuotrixF->SpeedButton17); // the contract menu
        attiva();
    }
    void TearDown() override { destroyWindows(); }

    static void attiva() { attivaFinestra(QuotrixF); }
    // A click on the page's tab of the contract menu.
    static void pagina(ui::TabSheet* sheet) { cliccaScheda(QuotrixF->PageControl5, sheet); }

    // One column of the contract row as stored.
    QString stored(const char* colonna) const
    {
        return DataFixture::scalar(db, QStringLiteral("SELECT %1 FROM contabilita").arg(QLatin1String(colonna)));
    }
    double importo(const char* colonna) const { return stored(colonna).toDouble(); }
    // The contract row as stored, every column but those named, as one text.
    QString restoDelContratto(const QStringList& tranne) const
    {
        QStringList scelte;
        for (const QString& c : colonna(db, "SELECT name FROM pragma_table_info('contabilita')"))
            if (!tranne.contains(c, Qt::CaseInsensitive))
                scelte << "quote(" + c + ")";
        return DataFixture::scalar(db, "SELECT " + scelte.join(" || '|' || ") + " FROM contabilita");
    }

    DataFixture data;
    QString db;
    ScriptedDialogs dialogs;
    AppaltoPage* appalto = nullptr;
    ContoFinalePage* conto = nullptr;
};

// The account of the worked example, as "Ricalcola" stores it.
const QStringList kConto{"NUOVA_SCA", "GG_IN_PIU",  "NETTO_PER2", "IMP_GG_RIT", "IMP_GG_ANT", "TOTALE",
                         "IMP_SOMMA5", "TOT_DEDUZ", "TOT_PROG",   "IVA_T_IMPO", "CRED_IMPRE", "IVA_N_IMPO"};

// The retention, the VAT rate and the client typed on the contract data and left;
// on the final account the end of the works, "Ricalcola", the closing notes and ✓:
// the account is stored, computed from the VAT rate as stored, with the client
// shown on both pages; the retention and the rate wait for the contract data's ✓.
TEST_F(ContoFinaleInSospeso, TheFinalAccountStoresItsOwnColumnsAndLeavesTheContractDataTyped)
{
    TQuotrixF& w = *QuotrixF;
    // What the final account's page writes, and the contract data's own columns typed.
    const QStringList contoFinale = QStringList{"FINITO_LAV", "DES3", "DATA", "COMMITTE"} + kConto;
    const QStringList datiAppalto{"CAUZIONE", "IVA1"};
    const QString resto = restoDelContratto(contoFinale);
    const QString restoDatiAppalto = restoDelContratto(contoFinale + datiAppalto);

    pagina(w.TabSheet20);
    clicca(appalto->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("8"));
    premi(Qt::Key_Tab);
    riscrivi(appalto->DBEditIVA1, QStringLiteral("22"));
    premi(Qt::Key_Tab);
    clicca(appalto->DBEditCOMMITTE);
    svuota(appalto->DBEditCOMMITTE, 40);
    batti(QStringLiteral("Comune di Montebello - Settore Lavori Pubblici"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgetto->Contabilita.editing());

    pagina(w.TabSheet27);
    // One client, shown in both boxes.
    EXPECT_EQ(conto->DBEditCOMMITTE->text(), "Comune di Montebello - Settore Lavori Pubblici");
    riscrivi(conto->DBEdit102, QStringLiteral("04/08/2021"));
    premi(Qt::Key_Tab); // leaving "Fine Lavori..": the days of delay
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(stored("substr(FINITO_LAV, 1, 10) || ' ' || GG_IN_PIU"), "2021-08-04 5");
    EXPECT_EQ(stored("COMMITTE"), "Comune di Montebello - Settore Lavori Pubblici");
    EXPECT_EQ(stored("CAUZIONE || ' ' || IVA1"), "5 10");
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    clicca(conto->BitBtn4); // "Ricalcola"
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(stored("substr(NUOVA_SCA, 1, 10)"), "2021-07-30");
    EXPECT_EQ(intero(db, "SELECT GG_IN_PIU FROM contabilita"), 5);
    // The VAT of the credit at the rate as stored (10 %), not at the 22 % typed.
    const std::map<QString, double> atteso{{"NETTO_PER2", 18000}, {"IMP_GG_RIT", 500},   {"IMP_GG_ANT", 0},
                                           {"TOTALE", 483000},    {"IMP_SOMMA5", 33000}, {"TOT_DEDUZ", 401500},
                                           {"TOT_PROG", 81500},   {"IVA_T_IMPO", 8150},  {"CRED_IMPRE", 89650},
                                           {"IVA_N_IMPO", 17450}};
    for (const auto& [c, v] : atteso)
        EXPECT_NEAR(importo(c.toLatin1().constData()), v, 1e-6) << c.toStdString();
    EXPECT_EQ(restoDelContratto(contoFinale), resto);
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    clicca(conto->DBMemoDES3);
    batti(QStringLiteral("Lavori ultimati e collaudati"));
    premi(Qt::Key_Return);
    batti(QStringLiteral("senza riserve dell'impresa"));
    riscrivi(conto->DBEditDATA, QStringLiteral("30/09/2021"));
    clicca(conto->DBNavigatorContoFinale->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(stored("DES3"), "Lavori ultimati e collaudati\nsenza riserve dell'impresa");
    EXPECT_EQ(stored("substr(DATA, 1, 10)"), "2021-09-30");
    // The retention and the VAT rate as they were, and nothing else touched on the way.
    EXPECT_EQ(restoDelContratto(contoFinale), resto);
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    pagina(w.TabSheet20);
    EXPECT_EQ(appalto->DBEditCAUZIONE->text(), "8");
    EXPECT_EQ(appalto->DBEditIVA1->text(), "22");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Contabilita.editing());
    EXPECT_EQ(stored("CAUZIONE || ' ' || IVA1"), "8 22");
    EXPECT_EQ(restoDelContratto(contoFinale + datiAppalto), restoDatiAppalto);
    EXPECT_NEAR(importo("IVA_T_IMPO"), 8150, 1e-6); // the account stays as computed until "Ricalcola"
}

// The days of suspension typed on the final account and left; on the contract data
// the retention and ✓, then a tender variation typed and left: each stores its own
// columns, the suspension waits for the final account's ✓.
TEST_F(ContoFinaleInSospeso, TheContractDataStoresItsOwnColumnsAndLeavesTheFinalAccountTyped)
{
    TQuotrixF& w = *QuotrixF;
    const QStringList variazione{"VAR_ASTA", "IMP_VARIA", "NETTO_IMPO"};
    const QString resto = restoDelContratto(QStringList{"SOSPENSION", "CAUZIONE"} + variazione);

    pagina(w.TabSheet27);
    clicca(conto->DBNavigatorContoFinale->button(ui::nbEdit));
    riscrivi(conto->DBEditSOSPENSION, QStringLiteral("15"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgetto->Contabilita.editing());

    pagina(w.TabSheet20);
    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("8"));
    premi(Qt::Key_Tab);
    clicca(appalto->DBNavigatorAppalto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(stored("CAUZIONE || ' ' || SOSPENSION"), "8 10");
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    // A reduction of 12 % typed and left: its amount and the contract amount with it.
    riscrivi(appalto->DBEdit12, QStringLiteral("-12"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(stored("VAR_ASTA || ' ' || IMP_VARIA || ' ' || NETTO_IMPO"), "-12.0 -60000.0 440000.0");
    EXPECT_EQ(intero(db, "SELECT SOSPENSION FROM contabilita"), 10);
    EXPECT_EQ(restoDelContratto(QStringList{"SOSPENSION", "CAUZIONE"} + variazione), resto);
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    pagina(w.TabSheet27);
    EXPECT_EQ(conto->DBEditSOSPENSION->text(), "15");
    clicca(conto->DBNavigatorContoFinale->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Contabilita.editing());
    EXPECT_EQ(intero(db, "SELECT SOSPENSION FROM contabilita"), 15);
    EXPECT_EQ(restoDelContratto(QStringList{"SOSPENSION", "CAUZIONE"} + variazione), resto);
}

// The extension typed on the final account and left, then "Acquisisci Dati da
// Preventivo" on the contract data: the estimate's figures are stored, the
// extension waits for the final account's ✓.
TEST_F(ContoFinaleInSospeso, TakingTheEstimateOverLeavesTheFinalAccountTyped)
{
    TQuotrixF& w = *QuotrixF;
    pagina(w.TabSheet27);
    riscrivi(conto->DBEditPROROGA, QStringLiteral("25"));
    premi(Qt::Key_Tab);
    ASSERT_TRUE(DataProgetto->Contabilita.editing());

    pagina(w.TabSheet20);
    clicca(appalto->SpeedButton51);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(stored("TOT_COMP || ' ' || NETTO_IMPO || ' ' || PROROGA"), "500000.0 500000.0 20");
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    pagina(w.TabSheet27);
    EXPECT_EQ(conto->DBEditPROROGA->text(), "25");
    clicca(conto->DBNavigatorContoFinale->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataProgetto->Contabilita.editing());
    EXPECT_EQ(stored("NETTO_IMPO || ' ' || PROROGA"), "500000.0 25");
}

// A retention out of range typed on the contract data and left; on the final account
// a negative amount of other deductions, then "Ricalcola": the deduction is refused
// with its own warning, stays as typed and nothing is computed; corrected, the account
// is computed and stored without a word about the retention, which the contract
// data's own ✓ still refuses.
TEST_F(ContoFinaleInSospeso, EachPageIsRefusedOnlyOverWhatItStores)
{
    TQuotrixF& w = *QuotrixF;
    pagina(w.TabSheet20);
    clicca(appalto->DBNavigatorAppalto->button(ui::nbEdit));
    riscrivi(appalto->DBEditCAUZIONE, QStringLiteral("150"));
    premi(Qt::Key_Tab);

    pagina(w.TabSheet27);
    riscrivi(conto->DBEdit102, QStringLiteral("26/07/2021"));
    premi(Qt::Key_Tab); // the end of the works stored with its days, the retention not looked at
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(stored("substr(FINITO_LAV, 1, 10) || ' ' || GG_IN_PIU || ' ' || CAUZIONE"), "2021-07-26 -4 5");
    const QStringList prima = tutteLeRighe(db, "contabilita");
    riscrivi(conto->DBEditIMP_AGGIU4, QStringLiteral("-500"));
    premi(Qt::Key_Tab);
    dialogs->expectWarning("Il valore di \"Altre Deduzioni\" non può essere negativo");
    clicca(conto->BitBtn4); // "Ricalcola"
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "contabilita"), prima);
    EXPECT_TRUE(DataProgetto->Contabilita.editing());
    EXPECT_EQ(conto->DBEditIMP_AGGIU4->text(), "-500,00");

    riscrivi(conto->DBEditIMP_AGGIU4, QStringLiteral("2500"));
    clicca(conto->BitBtn4);
    ASSERT_TRUE(dialogs->done());
    // Ended 4 days early: the premium of 50,00 a day, the deductions with the 2.500,00.
    EXPECT_EQ(intero(db, "SELECT GG_IN_PIU FROM contabilita"), -4);
    EXPECT_NEAR(importo("IMP_GG_ANT"), 200, 1e-6);
    EXPECT_NEAR(importo("IMP_GG_RIT"), 0, 1e-6);
    EXPECT_NEAR(importo("IMP_AGGIU4"), 2500, 1e-6);
    EXPECT_NEAR(importo("TOTALE"), 483200, 1e-6);
    EXPECT_NEAR(importo("TOT_DEDUZ"), 402500, 1e-6);
    EXPECT_NEAR(importo("TOT_PROG"), 80700, 1e-6);
    EXPECT_NEAR(importo("IVA_T_IMPO"), 8070, 1e-6);
    EXPECT_NEAR(importo("CRED_IMPRE"), 88770, 1e-6);
    EXPECT_EQ(stored("CAUZIONE"), "5");
    EXPECT_TRUE(DataProgetto->Contabilita.editing());

    pagina(w.TabSheet20);
    const QStringList calcolato = tutteLeRighe(db, "contabilita");
    dialogs->expectWarning("Il valore di \"Ritenuta Cauzionale %\" deve essere compreso tra 0 e 100");
    clicca(appalto->DBNavigatorAppalto->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(db, "contabilita"), calcolato);
    EXPECT_TRUE(DataProgetto->Contabilita.editing());
    EXPECT_EQ(appalto->DBEditCAUZIONE->text(), "150");
}

} // namespace
} // namespace contest
