// The designer on the program's own templates and data: every shipped template
// saved by the designer unchanged prepares exactly the same pages, and a
// template changed in the designer (a box moved, a caption and a field
// changed) is what the next print of that document shows, read back from the
// PDF by poppler. And the sample prints with the sample archives they are made
// from: what they show is what the program stores and works out.

#include "progetto_fixture.h"

#include "estimate/espressioni.h"
#include "estimate/progetto_da_lotto.h"
#include "platform/report/designer_window.h"
#include "platform/report/template_xml.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"
#include "reports/stampa_archivi_page.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

void expectSameItem(const report::PreparedItem& a, const report::PreparedItem& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.rect, b.rect) << a.name.toStdString();
    EXPECT_EQ(a.text, b.text);
    ASSERT_EQ(a.lines.size(), b.lines.size()) << a.name.toStdString();
    for (size_t i = 0; i < a.lines.size(); ++i) {
        EXPECT_EQ(a.lines[i].text, b.lines[i].text);
        EXPECT_EQ(a.lines[i].baseline, b.lines[i].baseline);
    }
    EXPECT_TRUE(a.font == b.font) << a.name.toStdString();
    EXPECT_EQ(a.align, b.align);
    EXPECT_EQ(a.valign, b.valign);
    EXPECT_EQ(a.wordWrap, b.wordWrap);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.fill, b.fill);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.frameWidth, b.frameWidth);
    EXPECT_EQ(a.frameColor, b.frameColor);
    EXPECT_EQ(a.value.type, b.value.type);
    EXPECT_EQ(a.value.toText(), b.value.toText());
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.band, b.band);
}

void expectSamePages(const report::PreparedReport& a, const report::PreparedReport& b)
{
    ASSERT_EQ(a.pageCount(), b.pageCount());
    for (size_t p = 0; p < a.pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(a.pages[p].width, b.pages[p].width);
        EXPECT_EQ(a.pages[p].height, b.pages[p].height);
        EXPECT_EQ(a.pages[p].landscape, b.pages[p].landscape);
        ASSERT_EQ(a.pages[p].items.size(), b.pages[p].items.size());
        for (size_t i = 0; i < a.pages[p].items.size(); ++i)
            expectSameItem(a.pages[p].items[i], b.pages[p].items[i]);
    }
}

void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget* w, QPointF from, QPointF to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        sendMouse(w, QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void typeInto(QWidget* editor, const QString& text)
{
    auto* e = editor->findChild<QLineEdit*>();
    ASSERT_NE(e, nullptr);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Where poppler finds a word on the first page: its left edge in points.
double wordLeft(const QString& pdf, const QString& word)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return -1;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>").arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The price list, and a project with its measurements and its contract, so
// that every template prints real rows.
class DesignerPrints : public stampetest::ProgettoStampe {
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir out;

    void SetUp() override
    {
        ProgettoStampe::SetUp();
        stampetest::scriviContratto(progetto);
        DaiDirProge(progetto);
    }

    void expectPdf(const QString& pdf) { expectPdfPrint(dialogs.script(), pdf); }

    QString print(const QString& templateFile, const QString& name)
    {
        const QString pdf = out.filePath(name);
        expectPdf(pdf);
        EXPECT_EQ(EseguiStampa(templateFile, QStringLiteral("Gruppi"), UscitaStampa::Stampante), EsitoStampa::Eseguita);
        RiapriTabelleProgetto();
        return pdf;
    }
};

} // namespace

TEST_F(DesignerPrints, EveryShippedTemplateSavedUnchangedPreparesTheSamePages)
{
    const QDir dir(data.folder.file(QStringLiteral("Report")));
    const QStringList files = dir.entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 24);
    report::Report& r = *stampe->frReport1;
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        const QString path = dir.filePath(f);
        r.loadFromFile(path);
        RiapriTabelleProgetto();
        const report::PreparedReport before = r.prepare();
        ASSERT_GE(before.pageCount(), 1);
        const QByteArray model = report::writeTemplate(r.templ());

        report::DesignerWindow w(r);
        w.show();
        QTest::mouseClick(w.buttonOf(w.saveAction), Qt::LeftButton);
        EXPECT_FALSE(w.document().modified());
        w.close();
        EXPECT_FALSE(w.isVisible());

        // What the next print loads.
        r.loadFromFile(path);
        EXPECT_EQ(report::writeTemplate(r.templ()), model);
        RiapriTabelleProgetto();
        expectSamePages(before, r.prepare());
    }
}

TEST_F(DesignerPrints, ABoxMovedACaptionAndAFieldChangedInTheDesignerAreWhatTheNextPrintShows)
{
    const QString before = print(QStringLiteral("gruppi.lrf"), QStringLiteral("prima.pdf"));
    const QString first = pdfPages(before).value(0);
    // The title, and the footer that repeats it.
    ASSERT_EQ(first.count(QStringLiteral("Sezioni del listino")), 2);
    ASSERT_TRUE(first.contains(QStringLiteral("Lavori di scavo")));
    const double userBefore = wordLeft(before, QStringLiteral("Rossi"));
    ASSERT_GT(userBefore, 0);

    // The designer opens the template through its own open command.
    report::Report& r = *stampe->frReport1;
    r.loadFromFile(data.folder.file(QStringLiteral("Report/analisi.lrf")));
    report::DesignerWindow w(r);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    dialogs->expectOpenFile(data.folder.file(QStringLiteral("Report/gruppi.lrf")));
    QTest::mouseClick(w.buttonOf(w.openAction), Qt::LeftButton);
    ASSERT_EQ(w.document().templ().title, QStringLiteral("Sezioni del listino"));

    report::DesignCanvas* canvas = w.canvas;
    const auto& header = w.document().templ().pages[0].bands[0];
    ASSERT_EQ(header.objects[2].name, QStringLiteral("Utente"));
    // The user's name 40 mm to the left.
    const QPointF user = canvas->objectRect({0, 2}).center();
    drag(canvas, user, user + QPointF(-40 * canvas->scale(), 0));
    EXPECT_EQ(w.document().templ().pages[0].bands[0].objects[2].x, 85);
    // A new caption for the title.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->objectRect({0, 0}).center().toPoint());
    typeInto(w.properties->editorOf(QStringLiteral("text")), QStringLiteral("Capitoli del prezzario"));
    // The description column prints the groups' titles instead.
    ASSERT_EQ(w.document().templ().pages[0].bands[1].objects[3].name, QStringLiteral("Descrizione"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->objectRect({1, 3}).center().toPoint());
    typeInto(w.properties->editorOf(QStringLiteral("text")), QStringLiteral("[frDBDGruppi.\"titolo\"]"));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.document().modified());
    w.close();

    const QString after = print(QStringLiteral("gruppi.lrf"), QStringLiteral("dopo.pdf"));
    const QString page = pdfPages(after).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Capitoli del prezzario"))) << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("Sezioni del listino")), 1);
    EXPECT_FALSE(page.contains(QStringLiteral("Lavori di scavo")));
    EXPECT_EQ(page.count(QStringLiteral("Scavi e demolizioni")), 2);
    // 40 mm are 113.4 points.
    EXPECT_NEAR(wordLeft(after, QStringLiteral("Rossi")), userBefore - 40 / 25.4 * 72, 0.5);
}

// ---- the sample archives and their prints

namespace {

QString campione(const char* script)
{
    QFile f(QStringLiteral(QX_RESOURCE_DIR "/../tools/samples/") + QString::fromLatin1(script));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString testoPdf(const char* file)
{
    const QString pdf = QStringLiteral(QX_PROGRAM_DIR "/pdf/") + QString::fromLatin1(file);
    EXPECT_TRUE(QFileInfo::exists(pdf)) << file;
    return StampeFixture::pdfPages(pdf).join(QLatin1Char('\n'));
}

// The rows of a print whose words match a pattern.
int righe(const QString& testo, const QString& pattern)
{
    const QRegularExpression re(pattern);
    int n = 0;
    for (const QString& r : testo.split(QLatin1Char('\n')))
        if (re.match(r.simplified()).hasMatch())
            ++n;
    return n;
}

// The sample price list, system archive and project as the build fills them from the
// scripts of the sample prints, open in the data modules.
class ArchiviCampione : public StampeFixture {
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir dir;

    void SetUp() override
    {
        StampeFixture::SetUp();
        DataFixture::exec(listino, QStringLiteral("DELETE FROM gruppi; DELETE FROM elenco;") + campione("listino.sql"));
        DataFixture::exec(sistema, QStringLiteral("DELETE FROM utente; DELETE FROM riparti; DELETE FROM prezzielementari;"
                                                  "DELETE FROM gesana; DELETE FROM analisi;") +
                                       campione("sistema.sql"));
        DataFixture::exec(progetto, QStringLiteral("ATTACH DATABASE %1 AS listino;").arg(stampetest::q(listino)) +
                                        campione("progetto.sql"));
        archivi::setProgettoAttivo(QStringLiteral("ESEMPIO"), progetto);
        ApriTabGen();
        DirSistema();
        DaiDirProge(progetto);
    }
};

} // namespace

// The analyses print of the samples adds up under each analysis, each line on the
// full key of its elementary price; and each analysis is published among the
// elementary prices of its category at the price its print shows.
TEST(SamplePrints, TheSampleAnalysesAddUpAndArePublishedAsTheirCategorysElementaryPrices)
{
    const QString analisi = testoPdf("AnalisiPrezzi.pdf");
    // 1,32 x 20 + 0,19 x 45 + 38,12 x 0,35 + 31,88 x 0,35; 78,60 x 0,045 + 66,25 x 0,06 + 31,88 x 0,02.
    EXPECT_EQ(expectAnalisiCheTornano(analisi), (QStringList{"59,45", "8,16"})) << analisi.toStdString();
    const QRegularExpression chiave(QStringLiteral("^(MD|MT|NT)\\.\\d\\d\\.\\d\\d\\.\\d\\d$"));
    for (const AnalisiStampata& a : analisiStampate(analisi))
        for (const QString& c : a.codici)
            EXPECT_TRUE(chiave.match(c).hasMatch()) << c.toStdString();
    // 59,45 x 1,15 x 1,10 = 75,20425; 8,16 x 1,265 = 10,3224.
    EXPECT_EQ(righe(analisi, QStringLiteral("^MU\\.030 Muratura .* 75,20$")), 1) << analisi.toStdString();
    EXPECT_EQ(righe(analisi, QStringLiteral("^SC\\.001 Scavo .* 10,32$")), 1);

    const QString prezzi = testoPdf("PrezziElementari.pdf");
    for (const char* r : {"Riparto 01 - Manodopera edile", "Riparto 02 - Materiali da costruzione",
                          "Riparto 03 - Noli e trasporti"})
        EXPECT_EQ(righe(prezzi, QStringLiteral("^") + QRegularExpression::escape(QString::fromUtf8(r)) + "$"), 1) << r;
    EXPECT_EQ(righe(prezzi, QStringLiteral("^MU\\.030 PA Muratura .* 75,20 04/03/2024$")), 1) << prezzi.toStdString();
    EXPECT_EQ(righe(prezzi, QStringLiteral("^SC\\.001 PA Scavo .* 10,32 04/03/2024$")), 1);
}

// The whole sample price list with its short descriptions, as "Tutto il Listino"
// prints it: each item's row carries the beginning of the description typed for it.
TEST_F(ArchiviCampione, TheSamplePriceListPrintsEachItemsShortDescription)
{
    ui::PageControl pc(nullptr, QStringLiteral("PageControl6"));
    ui::TabSheet* sheet = pc.addSheet(QStringLiteral("TabSheet29"), QStringLiteral("Archivi di base"));
    auto* p = new StampaArchiviPage(sheet, sheet);
    const QString pdf = dir.filePath(QStringLiteral("ridotta.pdf"));
    expectPdfPrint(dialogs.script(), pdf);
    p->RadioGroup1->clickItem(1);
    p->SpeedButton64->click();
    p->RadioGroup3->clickItem(0);
    p->RadioGroup2->clickItem(1);
    p->SpeedButton65->click();
    const QString testo = pdfPages(pdf).join(QLatin1Char('\n'));
    ASSERT_TRUE(testo.contains(QStringLiteral("Totale articoli: 16"))) << testo.toStdString();
    const QStringList voci = DataFixture::scalar(listino, "SELECT group_concat(CODICE || '|' || DESABB1, '~') FROM elenco")
                                 .split(QLatin1Char('~'));
    ASSERT_EQ(voci.size(), 16);
    for (const QString& v : voci) {
        const QString codice = v.section(QLatin1Char('|'), 0, 0);
        const QString inizio = v.section(QLatin1Char('|'), 1).section(QLatin1Char(' '), 0, 2);
        EXPECT_EQ(righe(testo, QStringLiteral("^") + QRegularExpression::escape(codice + QLatin1Char(' ') + inizio)), 1)
            << v.toStdString() << "\n" << testo.toStdString();
    }
}

// Each sample measurement stores the forms the measurements window stores for what it
// types, its product their value; so a project made from a lot that takes a class by
// half gets measurements that still evaluate to their halved products.
TEST_F(ArchiviCampione, TheSampleMeasurementsCarryTheirComputableFormIntoALotsProject)
{
    const QStringList misure =
        DataFixture::scalar(progetto, "SELECT group_concat(espre1 || '|' || misura || '|' || prodotto, '~') FROM misure")
            .split(QLatin1Char('~'));
    ASSERT_EQ(misure.size(), 20);
    for (const QString& m : misure) {
        SCOPED_TRACE(m.toStdString());
        const QStringList f = m.split(QLatin1Char('|'));
        // A typed form as the conversion leaves it, and a computable form that gives its value.
        EXPECT_EQ(formaDigitata(f[0]), f[0]);
        EXPECT_TRUE(f[1].endsWith(QStringLiteral("    ")));
        EXPECT_NEAR(valutaEspressione(f[1]), f[2].toDouble(), 1e-9);
        EXPECT_NEAR(valutaEspressione(formaCalcolabile(f[0])), f[2].toDouble(), 1e-9);
    }

    const LottoDaCostruire lotto{QStringLiteral("ESEMPIO-Lotto-3"), QStringLiteral("Murature e finiture, metà"),
                                 {{QStringLiteral("03"), 2}}};
    const EsitoProgettoDaLotto esito = CreaProgettoDaLotto(lotto, progetto);
    ASSERT_EQ(esito.fine, EsitoProgettoDaLotto::Fine::Costruito) << esito.errore.toStdString();
    const QString nuovo = fileProgettoDaLotto(lotto.codice);
    const QStringList scalate =
        DataFixture::scalar(nuovo, "SELECT group_concat(misura || '|' || prodotto, '~') FROM misure").split(QLatin1Char('~'));
    ASSERT_EQ(scalate.size(), 5);
    for (const QString& m : scalate) {
        SCOPED_TRACE(m.toStdString());
        double v = 0;
        EXPECT_NO_THROW(v = valutaEspressione(m.section(QLatin1Char('|'), 0, 0)));
        EXPECT_NEAR(v, m.section(QLatin1Char('|'), 1).toDouble(), 1e-9);
    }
}
