// The price-list browser TScorriListF, opened modally as the bill-of-quantities
// page opens it: its controls, its widths with and without the help panel, the
// boxes emptied on show, its searches and "Copia nel Progetto".

#include "listino_fixture.h"

#include "platform/ui/char_case.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/html_panel.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "pricelists/scorri_list_window.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>

using namespace listino;
using ui::No;
using ui::Yes;

// Copies the help page into the data folder so the help panel has something to load, and builds a
// new browser for each test.
class ScorriListTest : public ListinoFixture {
protected:
    void SetUp() override
    {
        ListinoFixture::SetUp();
        QFile::copy(QStringLiteral(QX_RESOURCE_DIR "/Help/ProCompListino.html"),
                    data.folder.file("Help/ProCompListino.html"));
        w = std::make_unique<TScorriListF>();
    }
    // Shown modally, as the bill-of-quantities page shows it (help panel hidden).
    void mostra(const std::function<void(TScorriListF&)>& act)
    {
        dialogs->expectModal("ScorriListF", [&](QDialog&) {
            act(*w);
            return int(QDialog::Accepted);
        });
        // Panel42 is hidden before the window is shown, so on showing its width is Panel1's alone.
        w->Panel42->hide();
        ui::execModal(*w);
    }

    std::unique_ptr<TScorriListF> w;
    // Scripts the modal, info and confirmation dialogs. Each expect call comes before the click
    // that raises its dialog.
    ScriptedDialogs dialogs;
};

// Checks each control by name and by class, which grids are read-only, which data source and field
// each control is bound to, and the column titles, fields and widths.
TEST_F(ScorriListTest, TheBrowserHasEveryControlByNameAndKind)
{
    EXPECT_EQ(w->windowTitle(), "Quotrix - Listino in uso");
    EXPECT_EQ(w->objectName(), "ScorriListF");
    for (const char* n : {"Panel1", "Panel2", "Panel4", "Panel42"})
        EXPECT_TRUE(w->findChild<ui::Panel*>(n)) << n;
    for (const char* n : {"SpeedButton2", "SpeedButton1", "SpeedButton38", "SpeedButton22", "SpeedButton35",
                          "SpeedButton37", "SpeedButton40", "SpeedButton3"})
        EXPECT_TRUE(w->findChild<ui::SpeedButton*>(n)) << n;
    for (const char* n : {"Edit2", "Edit4", "Edit5", "Edit7", "Edit6"})
        EXPECT_TRUE(w->findChild<QLineEdit*>(n)) << n;
    for (const char* n : {"DBEdit1", "DBEdit3", "DBEdit4", "DBEdit9", "DBEdit10"})
        EXPECT_TRUE(w->findChild<ui::DBEdit*>(n)) << n;
    EXPECT_EQ(w->DBNavigator2, w->findChild<ui::DBNavigator*>("DBNavigator2"));
    EXPECT_EQ(w->DBNavigator1, w->findChild<ui::DBNavigator*>("DBNavigator1"));
    EXPECT_EQ(w->DBGrid1, w->findChild<ui::DBGrid*>("DBGrid1"));
    EXPECT_EQ(w->DBGrid2, w->findChild<ui::DBGrid*>("DBGrid2"));
    EXPECT_EQ(w->DBMemo1, w->findChild<ui::DBMemo*>("DBMemo1"));
    EXPECT_EQ(w->DBMemo2, w->findChild<ui::DBMemo*>("DBMemo2"));
    EXPECT_EQ(w->DBComboBox1, w->findChild<ui::DBComboBox*>("DBComboBox1"));
    EXPECT_EQ(w->RadioGroup17, w->findChild<ui::RadioGroup*>("RadioGroup17"));
    EXPECT_EQ(w->IpHtmlPanel10, w->findChild<ui::HtmlPanel*>("IpHtmlPanel10"));

    EXPECT_EQ(w->SpeedButton2->hint(), "Esci");
    EXPECT_EQ(w->SpeedButton1->caption(), "Copia nel Progetto");
    EXPECT_EQ(w->SpeedButton3->caption(), "Continua ricerca");
    EXPECT_FALSE(w->SpeedButton3->isEnabled());
    EXPECT_EQ(w->DBNavigator2->dataSource(), &Datagen->DArticoli);
    EXPECT_EQ(w->DBNavigator2->visibleButtons(),
              (QList<ui::NavButton>{ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast, ui::nbInsert, ui::nbEdit,
                                    ui::nbPost, ui::nbCancel}));
    EXPECT_EQ(w->DBNavigator1->dataSource(), &Datagen->DGruppi);
    EXPECT_EQ(w->DBNavigator1->visibleButtons(), (QList<ui::NavButton>{ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast}));
    for (QWidget* c : {static_cast<QWidget*>(w->SpeedButton2), static_cast<QWidget*>(w->DBNavigator2),
                       static_cast<QWidget*>(w->SpeedButton1), static_cast<QWidget*>(w->SpeedButton38),
                       static_cast<QWidget*>(w->DBNavigator1)})
        EXPECT_EQ(c->parentWidget(), w->Panel2) << c->objectName().toStdString();

    const std::vector<std::tuple<const char*, const char*, int>> items = {
        {"Codice", "CODICE", 110}, {"U.M.", "UNITA_MIS", 60}, {"Costo", "COSTO", 0}, {"Prezzo_app", "PREZZO_APP", 0},
        {"Descrizione", "DESABB1", 0}};
    ASSERT_EQ(w->DBGrid1->columns().size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(w->DBGrid1->columns()[i].title, QString::fromUtf8(std::get<0>(items[i])));
        EXPECT_EQ(w->DBGrid1->columns()[i].fieldName, QString::fromUtf8(std::get<1>(items[i])));
        EXPECT_EQ(w->DBGrid1->columns()[i].width, std::get<2>(items[i]));
    }
    const std::vector<std::tuple<const char*, const char*, int>> gruppi = {
        {"Codice", "codgruppo", 80}, {"Titolo", "titolo", 319}, {"Tipo (G/S)", "tipo", 144}};
    ASSERT_EQ(w->DBGrid2->columns().size(), gruppi.size());
    for (size_t i = 0; i < gruppi.size(); ++i) {
        EXPECT_EQ(w->DBGrid2->columns()[i].title, QString::fromUtf8(std::get<0>(gruppi[i])));
        EXPECT_EQ(w->DBGrid2->columns()[i].fieldName, QString::fromUtf8(std::get<1>(gruppi[i])));
        EXPECT_EQ(w->DBGrid2->columns()[i].width, std::get<2>(gruppi[i]));
    }
    EXPECT_TRUE(w->DBGrid1->isReadOnly());
    EXPECT_TRUE(w->DBGrid2->isReadOnly());
    EXPECT_EQ(w->DBGrid2->dataSource(), &Datagen->DGruppi);

    const std::pair<QWidget*, const char*> campi[] = {{w->DBMemo1, "ANNOTAZION"}, {w->DBEdit1, "CODICE"},
                                                      {w->DBMemo2, "DESABB1"},    {w->DBEdit3, "UNITA_MIS"},
                                                      {w->DBEdit4, "SISTEMAMIS"}, {w->DBEdit9, "COSTO"},
                                                      {w->DBEdit10, "PREZZO_APP"}};
    for (auto [c, campo] : campi) {
        EXPECT_EQ(c->parentWidget(), w->Panel4) << campo;
        const QString f = qobject_cast<ui::DBEdit*>(c) ? qobject_cast<ui::DBEdit*>(c)->dataField()
                                                       : qobject_cast<ui::DBMemo*>(c)->dataField();
        EXPECT_EQ(f, campo);
    }
    EXPECT_EQ(w->DBComboBox1->dataField(), "SI_ANALISI");
    EXPECT_EQ(w->DBComboBox1->items(), (QStringList{"S", "N"}));
    // These boxes must turn typed text into capitals, because the searches take their text from
    // them.
    for (QLineEdit* b : {w->Edit2, w->Edit4, w->Edit7, w->Edit6, static_cast<QLineEdit*>(w->DBEdit3),
                         static_cast<QLineEdit*>(w->DBEdit4)})
        EXPECT_TRUE(ui::isUpperCase(b)) << b->objectName().toStdString();
    EXPECT_EQ(w->Label7->text(), "Lunghezza Cod.Gruppo");
    EXPECT_EQ(w->Label12->text(), "Prezzo analizzato <S/N>");
    EXPECT_EQ(w->Label14->text(), "Prezzo di Applicazione");
    EXPECT_EQ(w->RadioGroup17->itemIndex(), -1);
    EXPECT_TRUE(w->Panel42->isHidden());
    // Created with room for the help panel.
    EXPECT_EQ(w->width(), w->Panel1->width() + w->Panel42->width());
}

// Text put in before showing: on show, only the code box Edit5 and the length box Edit7 are
// emptied, while Edit2, Edit4 and Edit6 keep what they had. SpeedButton38 shows or hides the help
// panel and widens or narrows the window by that panel's width. The page it loads is the copied
// help file.
TEST_F(ScorriListTest, EachShowingEmptiesTheCodeBoxesAndTheHelpButtonWidensAndNarrows)
{
    w->Edit2->setText("01");
    w->Edit4->setText("CLS");
    w->Edit5->setText("01.A05");
    w->Edit7->setText("4");
    w->Edit6->setText("SCAVO");
    mostra([](TScorriListF& f) {
        EXPECT_EQ(f.Edit5->text(), "");
        EXPECT_EQ(f.Edit7->text(), "");
        EXPECT_EQ(f.Edit2->text(), "01");
        EXPECT_EQ(f.Edit4->text(), "CLS");
        EXPECT_EQ(f.Edit6->text(), "SCAVO");
        EXPECT_EQ(f.width(), f.Panel1->width());

        f.SpeedButton38->click();
        EXPECT_TRUE(f.Panel42->isVisible());
        EXPECT_EQ(f.width(), f.Panel1->width() + f.Panel42->width());
        ASSERT_TRUE(f.IpHtmlPanel10->page());
        EXPECT_TRUE(f.IpHtmlPanel10->page()->html().contains("Listino in uso"));
        f.SpeedButton38->click();
        EXPECT_FALSE(f.Panel42->isVisible());
        EXPECT_EQ(f.width(), f.Panel1->width());
    });
}

// Shown at its size, the browser's grids keep every column in sight ("Tipo (G/S)"
// of the groups) and show whole item codes of 20 characters.
TEST_F(ScorriListTest, TheGridsShowEveryColumnAndWholeCodes)
{
    // A code of 20 characters, added before apriListino so the reopened list holds it.
    const QString codice = QStringLiteral("01.A05.001.001.MM023");
    DataFixture::exec(listino, QStringLiteral("INSERT INTO elenco (CODICE, GRUPPO, TITOLO, UNITA_MIS, DESABB1, COSTO, "
                                              "PREZZO_APP) VALUES ('%1', '01.A', 'SCAVI', 'MC', 'Scavo in roccia', "
                                              "40, 48.3)")
                                   .arg(codice));
    apriListino();
    vaiAlGruppo("01.A");
    mostra([&](TScorriListF& f) {
        // Lets the layout settle before the headers and columns are measured.
        QApplication::processEvents();
        const QFontMetrics titoli(f.DBGrid2->horizontalHeader()->font());
        QHeaderView* h = f.DBGrid2->horizontalHeader();
        // The start of the third column plus the width of its title must fit inside the viewport,
        // so "Tipo (G/S)" is not cut off.
        EXPECT_LE(h->sectionViewportPosition(2) + titoli.horizontalAdvance(QStringLiteral("Tipo (G/S)")),
                  f.DBGrid2->viewport()->width());
        EXPECT_FALSE(f.DBGrid2->horizontalScrollBar()->isVisible());
        EXPECT_GE(f.DBGrid1->columnWidth(0), QFontMetrics(f.DBGrid1->font()).horizontalAdvance(codice));
        EXPECT_FALSE(f.DBGrid1->horizontalScrollBar()->isVisible());
    });
}

// SpeedButton22 searches for the section in Edit2, SpeedButton40 searches Edit6 over the scope
// chosen in RadioGroup17, SpeedButton3 continues that search, SpeedButton37 searches for the code
// in Edit5 and fills Edit7, and SpeedButton35 searches for the title in Edit4. Their results match
// those of the ricerche functions on the same tables.
TEST_F(ScorriListTest, TheSearchesRunOnTheSameTablesAsTheMainWindow)
{
    mostra([this](TScorriListF& f) {
        f.Edit2->setText("02");
        f.SpeedButton22->click();
        EXPECT_EQ(gruppo(), "02.A");

        // Nothing chosen in the scope: the whole list.
        f.Edit6->setText("TRASPORTO");
        dialogs->expectInfo("Trovato 01.A05.001.002");
        f.SpeedButton40->click();
        EXPECT_TRUE(f.SpeedButton3->isEnabled());
        // Here only the scope disables the continuation.
        f.Edit6->setText("TRASPORTO ");
        f.Edit5->setText("x");
        EXPECT_TRUE(f.SpeedButton3->isEnabled());
        f.Edit6->setText("TRASPORTO");
        dialogs->expectInfo("Trovato 01.B10.001.001");
        f.SpeedButton3->click();
        f.RadioGroup17->clickItem(1);
        EXPECT_FALSE(f.SpeedButton3->isEnabled());

        f.Edit5->setText("03.001");
        f.SpeedButton37->click();
        // The same shortening as in the code-search test: "03.0" and "03." fail, so the box shows
        // 2.
        EXPECT_EQ(f.Edit7->text(), "2");
        EXPECT_EQ(codice(), "03.001.001.001");

        dialogs->expectInfo("Trovato Murature");
        f.Edit4->setText("MURA");
        vaiAlGruppo("01.A");
        // The title search starts from "01.A", which was made current just before, and finds
        // "Murature" in "02.A".
        f.SpeedButton35->click();
        EXPECT_EQ(gruppo(), "02.A");
    });
}

// The item "01.A05.001.002" is already in the project in three TOTARTICOLI rows. Answering No
// leaves all three at 5.0. Answering Yes sets every row to the list price of 14.0 and recomputes
// each total that is set, while the row without one keeps no total. The lot amounts change as
// well, and the items are still linked to DLotti afterwards.
TEST_F(ScorriListTest, CopiaNelProgettoAsksBeforeReplacingAndRepricesEveryClass)
{
    apriProgetto();
    vaiAlGruppo("01.A");
    vaiAllArticolo("01.A05.001.002");
    mostra([this](TScorriListF& f) {
        dialogs->expectConfirmation("Articolo presente lo vuoi sostituire con quello nel Listino?", No);
        f.SpeedButton1->click();
        EXPECT_EQ(DataFixture::scalar(progetto, "SELECT group_concat(prezzo_app) FROM TOTARTICOLI"
                                                " WHERE codice = '01.A05.001.002'"),
                  "5.0,5.0,5.0");
        dialogs->expectConfirmation("Articolo presente lo vuoi sostituire con quello nel Listino?", Yes);
        f.SpeedButton1->click();
        EXPECT_EQ(DataFixture::scalar(progetto, "SELECT group_concat(prezzo_app || '/' || coalesce(tot_arti_i, '-'))"
                                                " FROM TOTARTICOLI WHERE codice = '01.A05.001.002'"),
                  "14.0/56.0,14.0/84.0,14.0/-");
        EXPECT_EQ(DataFixture::scalar(progetto, "SELECT group_concat(importo) FROM lotti"), "70.0,30.0");
        EXPECT_EQ(DataProgetto->Totarti.masterSource(), &DataProgetto->DLotti);
    });
    // Nothing is said at the end, and the window closes on "Esci".
    mostra([](TScorriListF& f) {
        // "Esci" closes the browser while it is still modal.
        f.SpeedButton2->click();
        EXPECT_FALSE(f.isVisible());
    });
}
