// The system window and the help pages: the manual tree, the page loader with
// its picture rule and messages, and the manual shipped with the program.
#include "app/sistema_window.h"
#include "platform/sys/screen.h"
#include "platform/ui/html_panel.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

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
