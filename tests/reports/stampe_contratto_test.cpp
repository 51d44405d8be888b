// The "Appalto" and "Contabilità" print tabs driven through their controls on a
// contract whose stored figures are those of the first certificate and of the
// final account worked out by the contract pages: each document rendered to
// PDF and read back with poppler, the refusals when a document's rows do not
// exist, and the contract tables given back as the print found them.

#include "progetto_fixture.h"

#include "platform/report/preview.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/num_lettere.h"
#include "reports/stampa_appalto_page.h"
#include "reports/stampa_contabilita_page.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace stampetest;

namespace {

class StampeContratto : public ProgettoStampe {
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<MenuStampe> menu;
    ui::PageControl* PageControl6 = nullptr;
    ui::TabSheet* TabSheet32 = nullptr;
    ui::TabSheet* TabSheet31 = nullptr;
    StampaAppaltoPage* appalto = nullptr;
    StampaContabilitaPage* contabilita = nullptr;

    void SetUp() override
    {
        ProgettoStampe::SetUp();
        scriviContratto(progetto);
        DaiDirProge(progetto);
        menu = std::make_unique<MenuStampe>();
        PageControl6 = menu->PageControl6.get();
        appalto = menu->aggiungi<StampaAppaltoPage>(QStringLiteral("TabSheet32"), QStringLiteral("Appalto"), TabSheet32);
        contabilita = menu->aggiungi<StampaContabilitaPage>(QStringLiteral("TabSheet31"), QStringLiteral("Contabilità"), TabSheet31);
        menu->mostra();
    }

    void TearDown() override
    {
        menu.reset();
        ProgettoStampe::TearDown();
    }


    void stampaAppalto(int documento, int uscita)
    {
        PageControl6->setActivePage(TabSheet32);
        clic(appalto->RadioGroup7->button(documento));
        clic(appalto->SpeedButton70);
        clic(appalto->RadioGroup9->button(uscita));
        clic(appalto->SpeedButton71);
    }

    void stampaContabilita(int documento, int uscita)
    {
        PageControl6->setActivePage(TabSheet31);
        clic(contabilita->RadioGroup11->button(documento));
        clic(contabilita->SpeedButton74);
        clic(contabilita->RadioGroup12->button(uscita));
        clic(contabilita->SpeedButton75);
    }

    QStringList pdf(const QString& nome, bool diContabilita, int documento)
    {
        const QString file = dir.filePath(nome + QStringLiteral(".pdf"));
        dialogs->expectModal(QStringLiteral("PrintDialog1"), [file](QDialog& d) {
            QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(file);
            return int(QDialog::Accepted);
        });
        if (diContabilita)
            stampaContabilita(documento, 1);
        else
            stampaAppalto(documento, 1);
        EXPECT_TRUE(dialogs->done());
        return pdfPages(file);
    }

    static QString lettere(double importo)
    {
        QString t;
        NumLettere(report::Value::fromNumber(importo), t);
        return t;
    }

    struct Vista {
        QString filtro, ordine;
        bool filtrata;
        db::DataSource* master;
        bool aperta;
        qint64 riga;
    };
    static Vista vista(db::Dataset& t)
    {
        return {t.filter(), t.sort(), t.filtered(), t.masterSource(), t.active(),
                t.active() && !t.isEmpty() ? t.fieldByName(QStringLiteral("idx")).asLargeInt() : -1};
    }
    static void expectVista(db::Dataset& t, const Vista& v)
    {
        SCOPED_TRACE(t.name().toStdString());
        const Vista ora = vista(t);
        EXPECT_EQ(ora.filtro, v.filtro);
        EXPECT_EQ(ora.ordine, v.ordine);
        EXPECT_EQ(ora.filtrata, v.filtrata);
        EXPECT_EQ(ora.master, v.master);
        EXPECT_EQ(ora.aperta, v.aperta);
        EXPECT_EQ(ora.riga, v.riga);
    }
};

} // namespace

TEST_F(StampeContratto, EachContractDocumentPrintsItsStoredFigures)
{
    struct Caso {
        const char* nome;
        bool contabilita;
        int documento;
        std::vector<QString> presenti, assenti;
    };
    const Caso casi[] = {
        {"anagrafica", false, 0,
         {"DATI DELL'APPALTO", "Edilizia Alpina S.r.l.", "Arch. Laura Bianchi", "3.952,50", "450.000,00", "20/01/2021"},
         {}},
        {"cronoprogramma", false, 1,
         {"CRONOPROGRAMMA DEI LAVORI", "Atto aggiuntivo n. 1: rampa di accesso", "160.000,00", "Fase 1 - ultimazione 30/04/2021",
          "01.A04.H10.005.b"},
         {"Fase senza importo"}},
        {"sal", true, 0,
         {"STATO DI AVANZAMENTO LAVORI", "S.A.L. n. 1 a tutto il 10/05/2021", "Totale fase 1 € 40.000,00",
          "Totale fase 2 € 60.000,00", "100.000,00", "Diconsi" + lettere(100000)},
         {"Scavo fuori fase", "Riga del secondo SAL"}},
        {"certificato", true, 1,
         {"CERTIFICATO DI PAGAMENTO", "N. 1 del 10/05/2021 - prima rata", "100.000,00", "90.000,00", "3.000,00",
          "4.500,00", "450,00", "9.000,00", "13.950,00", "79.050,00", "7.905,00", "86.955,00", "Diconsi" + lettere(86955)},
         {"certificato n. 1 del"}},
        {"contofinale", true, 2,
         {"CONTO FINALE DEI LAVORI", "30/07/2021", "Giorni di ritardo", "483.000,00", "500,00", "401.500,00", "81.500,00",
          "8.150,00", "89.650,00", "17.450,00", "Diconsi" + lettere(89650), "Lavori eseguiti a regola d'arte."},
         {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList pagine = pdf(QString::fromLatin1(c.nome), c.contabilita, c.documento);
        ASSERT_FALSE(pagine.isEmpty());
        QString tutto = pagine.join(QLatin1Char('\n'));
        tutto.replace(QRegularExpression(QStringLiteral("[ ]{2,}")), QStringLiteral(" "));
        for (const QString& t : c.presenti)
            EXPECT_TRUE(tutto.contains(t)) << t.toStdString() << "\n" << tutto.toStdString();
        for (const QString& t : c.assenti)
            EXPECT_FALSE(tutto.contains(t)) << t.toStdString();
    }
}

TEST_F(StampeContratto, EachPrintIsTitledWithItsNumberAndTheProjectCode)
{
    struct Caso {
        bool contabilita;
        int documento;
        const char* titolo;
    };
    for (const Caso c : {Caso{false, 0, "AnagraficaAppaltoP1"}, Caso{false, 1, "Cronoprogramma P1"},
                         Caso{true, 0, "SAL n. 1-P1"}, Caso{true, 1, "Pagamento n. 1-P1"}, Caso{true, 2, "Conto Finale 1-P1"}}) {
        QString titolo;
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [&](QDialog& d) {
            titolo = d.windowTitle();
            return int(QDialog::Accepted);
        });
        if (c.contabilita)
            stampaContabilita(c.documento, 0);
        else
            stampaAppalto(c.documento, 0);
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(titolo, QString::fromLatin1(c.titolo));
        EXPECT_TRUE(PageControl6->isVisible());
    }
    // After an accounting print the payment list waits for "Conferma Selezione" again.
    EXPECT_FALSE(contabilita->Panel249->isVisible());
}

TEST_F(StampeContratto, APrintWhoseRowsDoNotExistSaysSoAndPrintsNothing)
{
    // The statement lines of certificate 1 are gone.
    DataFixture::exec(progetto, "UPDATE sal SET numcrono = 0 WHERE numsal = 1;");
    DaiDirProge(progetto);
    dialogs->expectInfo(QStringLiteral("Il S.A.L. n. 1 non ha righe da stampare"));
    stampaContabilita(0, 0);
    ASSERT_TRUE(dialogs->done());

    // The final account never computed.
    DataFixture::exec(progetto, "UPDATE contabilita SET TOTALE = NULL;");
    DaiDirProge(progetto);
    dialogs->expectInfo(QStringLiteral("Il conto finale non è ancora stato calcolato"));
    stampaContabilita(2, 0);
    ASSERT_TRUE(dialogs->done());

    // A payment without its certificate.
    DataFixture::exec(progetto, "DELETE FROM certipag;");
    DaiDirProge(progetto);
    dialogs->expectInfo(QStringLiteral("Il certificato di pagamento n. 1 non esiste"));
    stampaContabilita(1, 0);
    ASSERT_TRUE(dialogs->done());

    // No payment row at all.
    DataFixture::exec(progetto, "DELETE FROM pagamenti;");
    DaiDirProge(progetto);
    for (int documento : {0, 1, 2}) {
        dialogs->expectInfo(QStringLiteral("Nessun pagamento registrato: non c'è alcun S.A.L. da stampare"));
        stampaContabilita(documento, 0);
        ASSERT_TRUE(dialogs->done());
    }

    // No contract row.
    DataFixture::exec(progetto, "DELETE FROM contabilita;");
    DaiDirProge(progetto);
    for (int documento : {0, 1}) {
        dialogs->expectInfo(QStringLiteral("Mancano i dati dell'appalto: acquisiscili prima dal preventivo"));
        stampaAppalto(documento, 0);
        ASSERT_TRUE(dialogs->done());
    }
}

TEST_F(StampeContratto, TheContractTablesComeBackAsThePrintFoundThem)
{
    TDataProgetto& d = *DataProgetto;
    ASSERT_TRUE(d.Lotti.locate(QStringLiteral("num"), db::Value(QStringLiteral("02"))));
    d.Totarti.next();
    d.Sal.last();
    d.Cronoprg.next();
    const Vista totarti = vista(d.Totarti), sal = vista(d.Sal), certipag = vista(d.Certipag), cronoprg = vista(d.Cronoprg);
    auto expectTutte = [&] {
        expectVista(d.Totarti, totarti);
        expectVista(d.Sal, sal);
        expectVista(d.Certipag, certipag);
        expectVista(d.Cronoprg, cronoprg);
    };
    for (int documento : {0, 1}) {
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [](QDialog&) { return int(QDialog::Accepted); });
        stampaAppalto(documento, 0);
        ASSERT_TRUE(dialogs->done());
        expectTutte();
    }
    for (int documento : {0, 1, 2}) {
        dialogs->expectModal(QStringLiteral("frPreviewForm"), [](QDialog&) { return int(QDialog::Accepted); });
        stampaContabilita(documento, 0);
        ASSERT_TRUE(dialogs->done());
        expectTutte();
    }
    // Also when the template cannot be read.
    QFile rotto(data.folder.file(QStringLiteral("Report/sal.lrf")));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("<report><page");
    rotto.close();
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("sal.lrf"), ui::Ok);
    stampaContabilita(0, 0);
    ASSERT_TRUE(dialogs->done());
    expectTutte();
}

TEST_F(StampeContratto, TheTabsShowTheirPanelsAsEachChoiceIsConfirmed)
{
    TabSheet32->onShow();
    EXPECT_FALSE(appalto->Panel239->isVisible());
    EXPECT_EQ(appalto->RadioGroup9->itemIndex(), 0);
    clic(appalto->RadioGroup7->button(1));
    clic(appalto->SpeedButton70);
    EXPECT_TRUE(appalto->Panel239->isVisible());
    EXPECT_TRUE(appalto->Panel241->isVisible());
    clic(appalto->RadioGroup7->button(0));
    EXPECT_FALSE(appalto->Panel239->isVisible());
    EXPECT_FALSE(appalto->Panel241->isVisible());

    DataFixture::exec(progetto, "INSERT INTO pagamenti (ncertifpag, datacertif, pagato) VALUES (2, '2021-07-10', 12000);");
    DaiDirProge(progetto);
    PageControl6->setActivePage(TabSheet31);
    TabSheet31->onShow();
    EXPECT_EQ(contabilita->RadioGroup12->itemIndex(), 0);
    EXPECT_FALSE(contabilita->Panel249->isVisible());
    clic(contabilita->RadioGroup11->button(0));
    clic(contabilita->SpeedButton74);
    EXPECT_TRUE(contabilita->Panel249->isVisible());
    // The payments stand on their last row, the one the grid shows chosen.
    EXPECT_EQ(DataProgetto->Pagamenti.fieldByName(QStringLiteral("ncertifpag")).asInteger(), 2);
    EXPECT_EQ(contabilita->DBGrid30->columns().size(), 3u);
    clic(contabilita->RadioGroup11->button(1));
    EXPECT_FALSE(contabilita->Panel249->isVisible());
}
