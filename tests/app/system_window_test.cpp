// The system window and the help pages: the manual tree, the page loader with
// its picture rule and messages, and the manual shipped with the program.
#include "app/sistema_window.h"
#include "platform/sys/screen.h"
#include "platform/sys/document_opener.h"
#include "platform/ui/html_panel.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kHelpSource = QStringLiteral(QX_RESOURCE_DIR "/Help/");

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QString source(const QString& name)
{
    QFile f(kHelpSource + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray png()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

class SystemWindowTest : public ::testing::Test {
protected:
    SystemWindowTest()
    {
        // The manual as the build installs it.
        QDirIterator it(kHelpSource, QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), data.folder.file(QStringLiteral("Help/") + it.fileName()));
        }
        window = std::make_unique<TSistemaF>();
    }

    QString shownText() const { return window->IpHtmlPanel15->toPlainText(); }
    QString file(const QString& relative) const { return data.folder.file(relative); }

    DataFixture data;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSistemaF> window;
};

TEST_F(SystemWindowTest, TheWindowStartsOnInformazioniWithTheTopicsClosed)
{
    TSistemaF& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quotrix - Sistema e parametri gestionali"));
    EXPECT_EQ(w.PageControl1->activePage(), w.TabSheet2);
    EXPECT_EQ(w.TabSheet2->caption(), QStringLiteral("Informazioni"));
    EXPECT_EQ(w.TabSheet3->caption(), QStringLiteral("Manuale d'uso"));
    EXPECT_TRUE(w.Memo1->isReadOnly());
    EXPECT_FALSE(w.Memo1->toPlainText().isEmpty());
    for (QWidget* p : std::initializer_list<QWidget*>{w.Panel33, w.Panel37, w.Panel38, w.Panel48, w.Panel39, w.Panel40,
                                                      w.Panel42, w.Panel44, w.Panel46, w.Image1})
        EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
    EXPECT_TRUE(w.pulsante(QStringLiteral("Progetto"), QStringLiteral("Elab. Finali e Quadro economico"))->isHidden());
    EXPECT_TRUE(w.pulsante(QStringLiteral("Appalto-Contabilità Semplificata"), QStringLiteral("Gestione SAL"))->isHidden());
    EXPECT_FALSE(w.pulsante(QStringLiteral("Progetto"), QStringLiteral("Dati generali"))->isHidden());
}

TEST_F(SystemWindowTest, EveryTopicShowsItsPageHiddenOnesIncluded)
{
    TSistemaF& w = *window;
    int pages = 0;
    for (const TSistemaF::Group& g : w.gruppi()) {
        for (const TSistemaF::Topic& t : g.topics) {
            SCOPED_TRACE(t.button->text().toStdString());
            if (t.page.isEmpty()) {
                EXPECT_FALSE(t.button->onClick); // "Converti Vecchi archivi DBF"
                continue;
            }
            w.IpHtmlPanel15->clear();
            t.button->onClick();
            ASSERT_TRUE(w.IpHtmlPanel15->page());
            EXPECT_EQ(w.IpHtmlPanel15->page()->html(), source(t.page.mid(5)));
            ++pages;
        }
    }
    EXPECT_EQ(pages, 22);
    w.SpeedButton3->onClick();
    EXPECT_TRUE(shownText().contains(QStringLiteral("Uso generale")));
}

TEST_F(SystemWindowTest, AGroupOpensItsTopicsThenClosesThemAndGoesHome)
{
    TSistemaF& w = *window;
    w.SpeedButton3->onClick();
    w.SpeedButton4->onClick(); // "File"
    EXPECT_FALSE(w.Panel33->isHidden());
    EXPECT_TRUE(shownText().contains(QStringLiteral("Uso generale"))); // page unchanged
    w.SpeedButton4->onClick();
    EXPECT_TRUE(w.Panel33->isHidden());
    EXPECT_TRUE(shownText().contains(QStringLiteral("Benvenuto in Quotrix")));
}

TEST_F(SystemWindowTest, TheManualTabShowsTheHomePageAndTheTabsAreMarked)
{
    TSistemaF& w = *window;
    w.show();
    EXPECT_EQ(w.TabSheet2->fontColor(), 255);
    EXPECT_EQ(w.TabSheet2->imageIndex(), 3);
    w.PageControl1->tabBar()->setCurrentIndex(1);
    EXPECT_TRUE(shownText().contains(QStringLiteral("Benvenuto in Quotrix")));
    EXPECT_EQ(w.TabSheet3->fontColor(), 255);
    EXPECT_EQ(w.TabSheet3->fontSize(), 11);
    EXPECT_EQ(w.TabSheet3->imageIndex(), 3);
    EXPECT_EQ(w.TabSheet2->fontColor(), ui::TabSheet::kDefaultColor);
    EXPECT_EQ(w.TabSheet2->imageIndex(), 1);
    w.SpeedButton3->onClick();
    w.BitBtn4->click();
    EXPECT_TRUE(shownText().contains(QStringLiteral("Benvenuto in Quotrix")));
    w.SpeedButton10->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SystemWindowTest, AMissingPageIsReportedAndThePanelKeepsItsPage)
{
    TSistemaF& w = *window;
    w.SpeedButton3->onClick();
    QFile::remove(file("Help/Home.html"));
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("Help/Home.html\r\nError: "), ui::Cancel);
    w.BitBtn4->click();
    ASSERT_TRUE(dialogs->done());
    const auto& box = dialogs->shown().back();
    EXPECT_EQ(box.title, QStringLiteral("Non posso aprire il file HTML :"));
    EXPECT_EQ(box.buttons, int(ui::Cancel));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Help/Home.html\r\nError: ")));
    EXPECT_TRUE(shownText().contains(QStringLiteral("Uso generale")));
}

TEST_F(SystemWindowTest, PagesAndPicturesComeFromTheProgramFolderWhateverTheCurrentFolder)
{
    QTemporaryDir elsewhere;
    writeBytes(elsewhere.filePath("Help/Home.html"), "<p>pagina sbagliata</p>");
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    window->BitBtn4->click();
    QDir::setCurrent(before);
    EXPECT_TRUE(shownText().contains(QStringLiteral("Benvenuto in Quotrix")));
    // Its pictures, addressed with a sub-folder, are found too.
    EXPECT_TRUE(window->IpHtmlPanel15->loadedImages().contains(QStringLiteral("img/flusso.png")));
}

// The picture of an address is the program folder's Help/ + its last component.
struct PictureCase {
    const char* name;
    const char* address;
    const char* file;       // written under Help/, "" none
    QByteArray content;
    bool loaded;
    bool reported;
};

class PictureTest : public SystemWindowTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, Resolve)
{
    const PictureCase& c = GetParam();
    if (*c.file)
        writeBytes(file(QStringLiteral("Help/") + QLatin1String(c.file)), c.content);
    writeBytes(file("Help/prova.html"),
               QByteArray("<p>prova</p><img src=\"") + c.address + "\">");
    if (c.reported)
        dialogs->expectInfo(QStringLiteral("NON Posizione immagine : ") + file(QStringLiteral("Help/") + c.file));
    window->mostraPagina(QStringLiteral("Help/prova.html"));
    // A new layout asks for no picture again (nor reports it again).
    window->IpHtmlPanel15->document()->setTextWidth(180);
    window->IpHtmlPanel15->document()->adjustSize();
    EXPECT_EQ(window->IpHtmlPanel15->loadedImages().contains(QLatin1String(c.address)), c.loaded);
    EXPECT_TRUE(shownText().contains(QStringLiteral("prova")));
}

INSTANTIATE_TEST_SUITE_P(
    SystemWindow, PictureTest,
    ::testing::Values(PictureCase{"SubFolderAddress", "img/foto.png", "foto.png", png(), true, false},
                      PictureCase{"PlainAddress", "foto.png", "foto.png", png(), true, false},
                      PictureCase{"OnlyInTheSubFolder", "img/foto.png", "img/foto.png", png(), false, false},
                      PictureCase{"Missing", "img/assente.png", "", {}, false, false},
                      PictureCase{"Unreadable", "img/rotta.png", "rotta.png", "non è un'immagine", false, true}),
    [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

TEST_F(SystemWindowTest, TheSidePanelAndTheSamplePrintGroupsFold)
{
    TSistemaF& w = *window;
    w.SpeedButton17->onClick();
    for (QWidget* p : std::initializer_list<QWidget*>{w.Panel40, w.Panel42, w.Panel44, w.Panel46})
        EXPECT_TRUE(p->isVisibleTo(&w));
    w.SpeedButton17->onClick();
    EXPECT_FALSE(w.Panel46->isVisibleTo(&w));

    w.Image2->onClick();
    EXPECT_FALSE(w.Panel1->isVisibleTo(&w));
    EXPECT_TRUE(w.Image1->isVisibleTo(&w));
    EXPECT_FALSE(w.Image2->isVisibleTo(&w));
    w.Image1->onClick();
    EXPECT_TRUE(w.Panel1->isVisibleTo(&w));
    EXPECT_FALSE(w.Image1->isVisibleTo(&w));
    w.Image1->onClick();
    EXPECT_FALSE(w.Panel1->isVisibleTo(&w));
}

// The sample prints: a category button toggles its own panel only, each document
// button opens its own file of pdf/, the two buttons of the "Appalto" panel that
// have no document do nothing, and a missing file gets the opener's message.
TEST_F(SystemWindowTest, EachSampleCategoryTogglesItsOwnPanelAndEachDocumentOpensItsFile)
{
    TSistemaF& w = *window;
    w.show();
    QStringList opened;
    sys::setDocumentOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    const struct {
        QPushButton* button;
        const char* caption;
        const char* file;
    } documents[] = {
        {w.BitBtn5, "Gruppi", "gruppi.pdf"},
        {w.BitBtn7, "Elenco prezzi", "Elenco_Prezzi_Listino.pdf"},
        {w.BitBtn9, "Prezzi elementari", "PrezziElementari.pdf"},
        {w.BitBtn10, "Analisi prezzi", "AnalisiPrezzi.pdf"},
        {w.BitBtn23, "Sez. Prezzi Elementari", "GruppiPrezziElementari.pdf"},
        {w.BitBtn12, "Sintetica misure", "BrogliaccioMisure.pdf"},
        {w.BitBtn13, "Elenco prezzi", "ElencoPrezziProgetto.pdf"},
        {w.BitBtn14, "Computo Metrico Estimativo", "ComputoMetricoEstimativo.pdf"},
        {w.BitBtn17, "Cronoprogramma", "Cronoprogramma.pdf"},
        {w.BitBtn20, "SAL", "SAL.pdf"},
        {w.BitBtn21, "Certificati pagamento", "Pagamento.pdf"},
        {w.BitBtn22, "Conto Finale", "Conto_Finale.pdf"},
    };
    for (const auto& d : documents)
        writeBytes(data.folder.file(QStringLiteral("pdf/") + QString::fromLatin1(d.file)), "%PDF-1.4\n");

    const std::vector<std::pair<QPushButton*, ui::CaptionPanel*>> categories = {
        {w.BitBtn8, w.Panel41}, {w.BitBtn11, w.Panel43}, {w.BitBtn15, w.Panel45}, {w.BitBtn19, w.Panel47}};
    EXPECT_EQ(w.BitBtn8->text(), QStringLiteral("Archivi di base"));
    EXPECT_EQ(w.BitBtn19->text(), QStringLiteral("Contabilità"));
    for (const auto& [button, panel] : categories)
        EXPECT_FALSE(panel->isVisibleTo(&w));
    QTest::mouseClick(w.SpeedButton17, Qt::LeftButton); // "Vedi Stampe esempio"
    for (const auto& [button, panel] : categories) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(panel->isVisibleTo(&w));
    }
    // Each category shows its own documents, and hides them at the second press.
    for (size_t i = 0; i < categories.size(); ++i) {
        QTest::mouseClick(categories[i].first, Qt::LeftButton);
        for (size_t j = 0; j < categories.size(); ++j)
            EXPECT_EQ(categories[j].second->isVisibleTo(&w), j <= i) << i << " " << j;
    }
    QTest::mouseClick(w.BitBtn11, Qt::LeftButton);
    EXPECT_FALSE(w.Panel43->isVisibleTo(&w));
    EXPECT_TRUE(w.Panel41->isVisibleTo(&w));
    EXPECT_TRUE(w.Panel45->isVisibleTo(&w));
    QTest::mouseClick(w.BitBtn11, Qt::LeftButton);

    for (const auto& d : documents) {
        EXPECT_EQ(d.button->text(), QString::fromUtf8(d.caption));
        opened.clear();
        QTest::mouseClick(d.button, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{data.folder.file(QStringLiteral("pdf/") + QString::fromLatin1(d.file))}) << d.file;
    }
    // The "Appalto" panel's two buttons without a document.
    EXPECT_EQ(w.BitBtn16->text(), QStringLiteral("Angrafica appalto"));
    EXPECT_EQ(w.BitBtn18->text(), QString());
    opened.clear();
    QTest::mouseClick(w.BitBtn16, Qt::LeftButton);
    QTest::mouseClick(w.BitBtn18, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialogs->shown().empty());

    const QString missing = data.folder.file(QStringLiteral("pdf/SAL.pdf"));
    QFile::remove(missing);
    dialogs->expectPlain(QStringLiteral("Il file: ") + missing + QStringLiteral(" non esiste!"));
    QTest::mouseClick(w.BitBtn20, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(w.BitBtn11, Qt::LeftButton); // the project's documents closed again

    // "Vedi Stampe esempio" hides the four groups, then shows them again as they were.
    QTest::mouseClick(w.SpeedButton17, Qt::LeftButton);
    for (QWidget* p : std::initializer_list<QWidget*>{w.Panel40, w.Panel42, w.Panel44, w.Panel46})
        EXPECT_FALSE(p->isVisibleTo(&w));
    QTest::mouseClick(w.SpeedButton17, Qt::LeftButton);
    EXPECT_TRUE(w.Panel46->isVisibleTo(&w));
    EXPECT_TRUE(w.Panel41->isVisibleTo(&w));
    EXPECT_FALSE(w.Panel43->isVisibleTo(&w));
    sys::setDocumentOpener({});
}

// The sample prints the build made with the program's own prints, from the
// sample archives: valid PDF that poppler reads, each the document its button
// names; the price-list ones under the user's heading, the project and contract
// ones under the client's, with the amounts the recomputation and the final
// account of the program worked out from the measurements.
TEST(SamplePrints, TheBuildPrintedTheSamplesWithTheProgramsOwnPrints)
{
    const char* const studio = "Studio Tecnico Ing. Maria Bianchi";
    const char* const comune = "COMUNE DI VALLEVERDE";
    const struct {
        const char* file;
        const char* heading;
        std::vector<const char*> texts;
    } samples[] = {
        {"gruppi.pdf", studio, {"Sezioni del listino", "Listino: ESEMPIO", "01.A04", "Calcestruzzi e casseforme", "Numero dei gruppi: 5"}},
        {"Elenco_Prezzi_Listino.pdf", studio, {"Elenco prezzi", "01.A01 - Scavi e movimenti di terra", "7,84", "142,60"}},
        {"PrezziElementari.pdf", studio, {"Prezzi elementari", "Riparto 01 - Manodopera edile", "Operaio specializzato edile", "38,12"}},
        {"AnalisiPrezzi.pdf", studio, {"Analisi prezzi", "MU.030", "spese generali 15%", "Blocco in laterizio"}},
        {"GruppiPrezziElementari.pdf", studio, {"Riparti per prezzi elementari", "Materiali da costruzione", "Noli e trasporti"}},
        {"BrogliaccioMisure.pdf", comune, {"BROGLIACCIO DELLE MISURE", "Muri del vecchio ripostiglio", "-0,54", "9,36"}},
        {"ElencoPrezziProgetto.pdf", comune, {"ELENCO PREZZI UNITARI", "01.A04.B15.010", "*CentoQuarantaDue/60*"}},
        // 9,36 m³ x 96,40 = 902,30; class 01 adds up to 2.906,67.
        {"ComputoMetricoEstimativo.pdf", comune, {"COMPUTO METRICO ESTIMATIVO", "902,30", "2.906,67", "Totale Classe 01"}},
        // The phases as the assignment made them, the act's with its own date.
        {"Cronoprogramma.pdf", comune,
         {"CRONOPROGRAMMA DEI LAVORI", "Atto aggiuntivo n. 1", "2.906,67", "Fase 1 - ultimazione 12/07/2024",
          "01.A04.B15.010 + 01.A04.B20.020 +", "Fase 4 - ultimazione 11/10/2024"}},
        // Class 01 done, class 02 in part: 2.906,67 + 2.492,00.
        {"SAL.pdf", comune, {"STATO DI AVANZAMENTO LAVORI", "S.A.L. n. 1", "Totale fase 2", "2.492,00", "5.398,67"}},
        // 5.398,67 executed, less 8,50 % = 4.939,78; the phases listed after it.
        {"Pagamento.pdf", comune,
         {"CERTIFICATO DI PAGAMENTO", "5.398,67", "4.939,78", "Diconsi", "FASI DEI LAVORI DEL CERTIFICATO DI PAGAMENTO",
          "Atto aggiuntivo n. 1: parapetto in acciaio della rampa"}},
        // Five days late at 50,00 a day; dated its own date, not the end of the works (31/10/2024).
        {"Conto_Finale.pdf", comune,
         {"CONTO FINALE DEI LAVORI", "26/10/2024", "Giorni di ritardo", "250,00", "Diconsi", "Valleverde, 08/11/2024"}},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.file);
        const QString path = QStringLiteral(QX_PROGRAM_DIR "/pdf/") + QString::fromLatin1(s.file);
        ASSERT_TRUE(QFileInfo::exists(path));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QString::fromUtf8(s.heading)));
        for (const char* t : s.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    }
}

// The quantities the samples print multiply out: on every line of the bill, of
// the schedule, of the statement and of the analyses, quantity x price is the
// amount printed beside them, to the cent; the statement's executed quantity is
// its percentage of the quantity.
TEST(SamplePrints, EveryQuantityTimesItsPriceIsItsAmount)
{
    auto numero = [](QString t) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t.toDouble();
    };
    // To the cent, halves away from zero, snapped to millionths first as the program rounds.
    auto centesimi = [](double v) { return std::llround(std::round(v * 1e6) / 1e4); };
    const QString n = QStringLiteral("(-?\\d{1,3}(?:\\.\\d{3})*,\\d{2,3})");
    // The unit of measure before the figures (a date or a number is none).
    const QString unita = QStringLiteral("(?:^|\\s)[^\\d\\s-]\\S* +");
    struct Campione {
        const char* file;
        QString riga; // the numbers of a line, from its quantity to its amount
        int quantita, prezzo, importo, minimo;
    } campioni[] = {
        // quantity, price, amount
        {"ComputoMetricoEstimativo.pdf", unita + n + " +" + n + " +" + n + "\\s*$", 1, 2, 3, 11},
        {"Cronoprogramma.pdf", unita + n + " +" + n + " +" + n + "\\s*$", 1, 2, 3, 11},
        // price, quantity, amount
        {"AnalisiPrezzi.pdf", unita + n + " +" + n + " +" + n + "\\s*$", 2, 1, 3, 7},
    };
    auto righe = [](const char* file) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral(QX_PROGRAM_DIR "/pdf/") + QString::fromLatin1(file),
                                              QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    };
    for (const Campione& c : campioni) {
        SCOPED_TRACE(c.file);
        const QRegularExpression re(c.riga);
        int viste = 0;
        for (const QString& r : righe(c.file)) {
            const QRegularExpressionMatch m = re.match(r);
            if (!m.hasMatch())
                continue;
            ++viste;
            EXPECT_EQ(centesimi(numero(m.captured(c.quantita)) * numero(m.captured(c.prezzo))), centesimi(numero(m.captured(c.importo))))
                << r.toStdString();
        }
        EXPECT_GE(viste, c.minimo);
    }
    // The statement: quantity, percentage, executed quantity, price, executed amount.
    const QRegularExpression linea(n + " +" + n + " +" + n + " +" + n + " +" + n + "\\s*$");
    int linee = 0;
    for (const QString& r : righe("SAL.pdf")) {
        const QRegularExpressionMatch m = linea.match(r);
        if (!m.hasMatch())
            continue;
        ++linee;
        const double quantita = numero(m.captured(1)), percentuale = numero(m.captured(2)), eseguita = numero(m.captured(3));
        EXPECT_EQ(centesimi(quantita * percentuale / 100), centesimi(eseguita)) << r.toStdString();
        EXPECT_EQ(centesimi(eseguita * numero(m.captured(4))), centesimi(numero(m.captured(5)))) << r.toStdString();
    }
    EXPECT_EQ(linee, 7);
}

TEST_F(SystemWindowTest, ASmallScreenShrinksTheWindowOnceNotAtEveryShowing)
{
    sys::setScreenInfoProvider([] { return sys::ScreenInfo{1100, 120.0}; });
    TSistemaF& w = *window;
    const double designed = w.Memo1->font().pointSizeF();
    w.show();
    const double fitted = w.Memo1->font().pointSizeF();
    w.hide();
    w.show();
    sys::setScreenInfoProvider({});
    EXPECT_DOUBLE_EQ(fitted, designed * 1.2);
    EXPECT_DOUBLE_EQ(w.Memo1->font().pointSizeF(), fitted);
    EXPECT_TRUE(w.isMaximized());
}

// The manual as shipped: every page the program opens exists and every picture
// it names is where the picture rule looks for it.
TEST(ShippedManual, EveryPageAndPictureIsThere)
{
    const QStringList pages{"generale", "Home", "ScListino", "ScProgetto", "Converti", "SalvaRipristina", "Gruppi",
                            "Listino", "Analisi", "ProDatiG", "ProClaArticoli", "ProElePrezComp", "ProElabFinali",
                            "ProDivInLotti", "ProVarPrezzi", "AnaAppalto", "cronoprg", "attiagg", "gessal",
                            "contofinale", "StArbase", "StProgetto", "StAppalto", "StContabilita", "duplicaprogetto",
                            "prendiclassi"};
    int pictures = 0;
    for (const QString& p : pages) {
        QFile f(kHelpSource + p + QStringLiteral(".html"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<h1>"))) << p.toStdString();
        static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
        for (auto m = img.globalMatch(html); m.hasNext();) {
            const QString address = m.next().captured(1);
            const QString name = address.section(QLatin1Char('/'), -1);
            EXPECT_FALSE(QImage(kHelpSource + name).isNull()) << p.toStdString() << ": " << address.toStdString();
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 5);
}

} // namespace
