/*
 * Browses the active price list in a dialog, with the groups grid and the items grid side by side
 * over Datagen's DGruppi and DArticoli and the current item's fields editable below them. The
 * search row is handed to the RicercaListino member ricerca_, which runs each search button's
 * steps. Through impostaLarghezza the window width stays equal to the fixed main panel, plus the
 * fixed help panel while help is shown. Each show made by the program narrows the window to the
 * main panel and empties the code and length boxes.
 */
#include "pricelists/scorri_list_window.h"

#include "common/messages.h"
#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/char_case.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/handler.h"
#include "platform/ui/html_panel.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "pricelists/copia_progetto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
TScorriListF* ScorriListF = nullptr;

namespace {

// These are the fixed widths of the main and help panels. The window is 1000 wide with help hidden
// and 1000 + 460 = 1460 with help shown, because the outer layout adds no margins or spacing.
const int kLarghezzaPrincipale = 1000;
const int kLarghezzaAiuto = 460;

} // namespace

TScorriListF::TScorriListF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScorriListF"));
    setWindowTitle(QStringLiteral("Quotrix - Listino in uso"));
    // Every data control below binds to one of these two sources, so the grids, navigators and
    // detail fields all move the same two cursors.
    db::DataSource* gruppi = &Datagen->DGruppi;
    db::DataSource* articoli = &Datagen->DArticoli;

    Panel1 = ui::panel(this, QStringLiteral("Panel1"));
    // ---- command bar
    Panel2 = ui::panel(Panel1, QStringLiteral("Panel2"));
    SpeedButton2 = ui::speedButton(Panel2, QStringLiteral("SpeedButton2"), QStringLiteral("Esci"), QStringLiteral("Esci"));
    // The items navigator carries insert, edit, post and cancel. Items can therefore be changed
    // here through the detail fields even though both grids are read-only, while the groups
    // navigator only moves.
    DBNavigator2 = ui::dbNavigator(Panel2, QStringLiteral("DBNavigator2"), articoli,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast, ui::nbInsert, ui::nbEdit,
                                    ui::nbPost, ui::nbCancel});
    SpeedButton1 = ui::speedButton(Panel2, QStringLiteral("SpeedButton1"), QStringLiteral("Copia nel Progetto"));
    SpeedButton38 = ui::speedButton(Panel2, QStringLiteral("SpeedButton38"), QStringLiteral("?"),
                                    QStringLiteral("Istruzioni"));
    DBNavigator1 = ui::dbNavigator(Panel2, QStringLiteral("DBNavigator1"), gruppi,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    // ---- searches
    Label1 = ui::label(Panel1, QStringLiteral("Label1"), QStringLiteral("Cerca per Sezione"));
    Edit2 = ui::edit(Panel1, QStringLiteral("Edit2"));
    SpeedButton22 = ui::speedButton(Panel1, QStringLiteral("SpeedButton22"), QStringLiteral("Cerca"));
    Label4 = ui::label(Panel1, QStringLiteral("Label4"), QStringLiteral("Cerca per Titolo"));
    Edit4 = ui::edit(Panel1, QStringLiteral("Edit4"));
    SpeedButton35 = ui::speedButton(Panel1, QStringLiteral("SpeedButton35"), QStringLiteral("Cerca"));
    Label5 = ui::label(Panel1, QStringLiteral("Label5"), QStringLiteral("Cerca per Codice"));
    Edit5 = ui::edit(Panel1, QStringLiteral("Edit5"));
    Label7 = ui::label(Panel1, QStringLiteral("Label7"), QStringLiteral("Lunghezza Cod.Gruppo"));
    Edit7 = ui::edit(Panel1, QStringLiteral("Edit7"));
    SpeedButton37 = ui::speedButton(Panel1, QStringLiteral("SpeedButton37"), QStringLiteral("Cerca"));
    Label6 = ui::label(Panel1, QStringLiteral("Label6"), QStringLiteral("Cerca nella descrizione"));
    Edit6 = ui::edit(Panel1, QStringLiteral("Edit6"));
    // "si" has item index 0 and "no" has index 1. RicercaListino treats index 1 as a search within
    // the current group and any other index, including none chosen, as the whole list.
    RadioGroup17 = ui::radioGroup(Panel1, QStringLiteral("RadioGroup17"), QStringLiteral("cerca in tutto il listino"),
                                  {QStringLiteral("si"), QStringLiteral("no")});
    SpeedButton40 = ui::speedButton(Panel1, QStringLiteral("SpeedButton40"), QStringLiteral("Cerca"));
    // Continua ricerca starts disabled. The description search enables it when it ends, and a
    // click on the scope group disables it again.
    SpeedButton3 = ui::speedButton(Panel1, QStringLiteral("SpeedButton3"), QStringLiteral("Continua ricerca"));
    // ---- grids
    DBGrid1 = ui::dbGrid(Panel1, QStringLiteral("DBGrid1"), articoli);
    DBGrid2 = ui::dbGrid(Panel1, QStringLiteral("DBGrid2"), gruppi);
    // ---- item detail
    Panel4 = ui::panel(Panel1, QStringLiteral("Panel4"));
    DBMemo1 = ui::dbMemo(Panel4, QStringLiteral("DBMemo1"), articoli, QStringLiteral("ANNOTAZION"));
    Label8 = ui::label(Panel4, QStringLiteral("Label8"), QStringLiteral("Codice articolo"));
    DBEdit1 = ui::dbEdit(Panel4, QStringLiteral("DBEdit1"), articoli, QStringLiteral("CODICE"));
    Label9 = ui::label(Panel4, QStringLiteral("Label9"), QStringLiteral("Descrizione ridotta"));
    DBMemo2 = ui::dbMemo(Panel4, QStringLiteral("DBMemo2"), articoli, QStringLiteral("DESABB1"));
    Label10 = ui::label(Panel4, QStringLiteral("Label10"), QStringLiteral("Unità di misura"));
    DBEdit3 = ui::dbEdit(Panel4, QStringLiteral("DBEdit3"), articoli, QStringLiteral("UNITA_MIS"));
    Label11 = ui::label(Panel4, QStringLiteral("Label11"), QStringLiteral("Sistema di Misurazione"));
    DBEdit4 = ui::dbEdit(Panel4, QStringLiteral("DBEdit4"), articoli, QStringLiteral("SISTEMAMIS"));
    Label12 = ui::label(Panel4, QStringLiteral("Label12"), QStringLiteral("Prezzo analizzato <S/N>"));
    DBComboBox1 = ui::dbComboBox(Panel4, QStringLiteral("DBComboBox1"), articoli, QStringLiteral("SI_ANALISI"),
                                 {QStringLiteral("S"), QStringLiteral("N")});
    Label13 = ui::label(Panel4, QStringLiteral("Label13"), QStringLiteral("Costo all'Impresa"));
    DBEdit9 = ui::dbEdit(Panel4, QStringLiteral("DBEdit9"), articoli, QStringLiteral("COSTO"));
    Label14 = ui::label(Panel4, QStringLiteral("Label14"), QStringLiteral("Prezzo di Applicazione"));
    DBEdit10 = ui::dbEdit(Panel4, QStringLiteral("DBEdit10"), articoli, QStringLiteral("PREZZO_APP"));
    // ---- help
    Panel42 = ui::panel(this, QStringLiteral("Panel42"));
    // The help panel is filled on demand by SpeedButton38Click.
    IpHtmlPanel10 = new ui::HtmlPanel(Panel42, QStringLiteral("IpHtmlPanel10"));

    DBGrid1->addColumn(QStringLiteral("Codice"), QStringLiteral("CODICE"), 110);
    DBGrid1->addColumn(QStringLiteral("U.M."), QStringLiteral("UNITA_MIS"), 60);
    DBGrid1->addColumn(QStringLiteral("Costo"), QStringLiteral("COSTO"));
    DBGrid1->addColumn(QStringLiteral("Prezzo_app"), QStringLiteral("PREZZO_APP"));
    DBGrid1->addColumn(QStringLiteral("Descrizione"), QStringLiteral("DESABB1"));
    DBGrid1->setReadOnly(true);
    DBGrid2->addColumn(QStringLiteral("Codice"), QStringLiteral("codgruppo"), 80);
    DBGrid2->addColumn(QStringLiteral("Titolo"), QStringLiteral("titolo"), 319);
    DBGrid2->addColumn(QStringLiteral("Tipo (G/S)"), QStringLiteral("tipo"), 144);
    DBGrid2->setReadOnly(true);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The search boxes and the two measure fields are forced to capitals, while the code box Edit5
    // is left as typed. The casts give the initializer list a single element type.
    for (QLineEdit* e : {Edit2, Edit4, Edit7, Edit6, static_cast<QLineEdit*>(DBEdit3), static_cast<QLineEdit*>(DBEdit4)})
        ui::setUpperCase(e);
    DBEdit4->setToolTip(QStringLiteral("[*] forfait "));
    DBComboBox1->setComboStyle(ui::DBComboBox::Style::DropDownList);
    RadioGroup17->setColumns(2);
    SpeedButton3->setEnabled(false);
    Panel1->setFixedWidth(kLarghezzaPrincipale);
    Panel42->setFixedWidth(kLarghezzaAiuto);
    // Help starts hidden; FormCreate still sizes the window for both panels, and FormShow then
    // narrows it.
    Panel42->setVisible(false);

    // ricerca_ dereferences these pointers without checks, so all of them must be set before any
    // search button can be clicked.
    ricerca_.sezione = Edit2;
    ricerca_.titolo = Edit4;
    ricerca_.codice = Edit5;
    ricerca_.lunghezza = Edit7;
    ricerca_.descrizione = Edit6;
    ricerca_.ambito = RadioGroup17;
    ricerca_.continua = SpeedButton3;

    // ---- layout
    auto* window = new QHBoxLayout(this);
    // With no margins or spacing, the window width is exactly the sum of the visible panels' fixed
    // widths.
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(Panel1);
    window->addWidget(Panel42);
    auto* help = new QVBoxLayout(Panel42);
    help->setContentsMargins(4, 4, 4, 4);
    help->addWidget(IpHtmlPanel10);

    auto* main = new QVBoxLayout(Panel1);
    main->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addWidget(SpeedButton2);
    bar->addWidget(DBNavigator2);
    bar->addSpacing(12);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton38);
    bar->addStretch(1);
    bar->addWidget(DBNavigator1);
    main->addWidget(Panel2);

    auto* searches = new QGridLayout;
    searches->addWidget(Label1, 0, 0);
    searches->addWidget(Edit2, 0, 1);
    searches->addWidget(SpeedButton22, 0, 2);
    searches->addWidget(Label4, 0, 3);
    searches->addWidget(Edit4, 0, 4);
    searches->addWidget(SpeedButton35, 0, 5);
    searches->addWidget(Label5, 1, 0);
    searches->addWidget(Edit5, 1, 1);
    searches->addWidget(Label7, 1, 3);
    searches->addWidget(Edit7, 1, 4);
    searches->addWidget(SpeedButton37, 1, 5);
    searches->addWidget(Label6, 2, 0);
    searches->addWidget(Edit6, 2, 1);
    searches->addWidget(SpeedButton40, 2, 2);
    // The scope radio group spans columns 3 and 4, under the length box.
    searches->addWidget(RadioGroup17, 2, 3, 1, 2);
    searches->addWidget(SpeedButton3, 2, 5);
    searches->setColumnStretch(1, 1);
    searches->setColumnStretch(4, 1);
    main->addLayout(searches);

    auto* grids = new QHBoxLayout;
    grids->addWidget(DBGrid2, 1);
    grids->addWidget(DBGrid1, 1);
    // Stretch 2 against Panel4's 1 gives the grids two thirds of the spare height.
    main->addLayout(grids, 2);

    auto* detail = new QGridLayout(Panel4);
    detail->addWidget(Label8, 0, 0);
    detail->addWidget(DBEdit1, 0, 1);
    detail->addWidget(Label12, 0, 2);
    detail->addWidget(DBComboBox1, 0, 3);
    detail->addWidget(Label9, 1, 0, Qt::AlignTop);
    detail->addWidget(DBMemo2, 1, 1, 1, 3);
    detail->addWidget(Label10, 2, 0);
    detail->addWidget(DBEdit3, 2, 1);
    detail->addWidget(Label11, 2, 2);
    detail->addWidget(DBEdit4, 2, 3);
    detail->addWidget(Label13, 3, 0);
    detail->addWidget(DBEdit9, 3, 1);
    detail->addWidget(Label14, 3, 2);
    detail->addWidget(DBEdit10, 3, 3);
    // The full description memo takes column 4 across all four rows and gets the widest stretch.
    detail->addWidget(DBMemo1, 0, 4, 4, 1);
    detail->setColumnStretch(1, 1);
    detail->setColumnStretch(3, 1);
    detail->setColumnStretch(4, 2);
    DBMemo2->setMaximumHeight(60);
    main->addWidget(Panel4, 1);

    // ---- wiring
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton38->onClick = [this] { SpeedButton38Click(); };
    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton22->onClick = [this] { SpeedButton22Click(); };
    SpeedButton35->onClick = [this] { SpeedButton35Click(); };
    SpeedButton37->onClick = [this] { SpeedButton37Click(); };
    SpeedButton40->onClick = [this] { SpeedButton40Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    RadioGroup17->onClick = [this] { RadioGroup17Click(); };
    for (QLineEdit* e : {Edit2, Edit4, Edit5, Edit7, Edit6})
        ui::connectHandler(e, &QLineEdit::textChanged, [this] { Edit1Change(); });
    DBMemo2->onChange = [this] { DBMemo2Change(); };

    // FormCreate runs only after the layout and wiring are done, so its sizing sees the finished
    // panels.
    ui::runHandler([this] { FormCreate(); });
}

// Sets the window to the given width and keeps the current height.
void TScorriListF::impostaLarghezza(int larghezza)
{
    // The width follows the panels shown, not the layout's last minimum.
    setMinimumWidth(0);
    resize(larghezza, height());
}

void TScorriListF::FormCreate()
{
    // The height is set to 720 first, so AdattaSchermo works from a window of that height.
    resize(width(), 720);
    AdattaSchermo(this);
    impostaLarghezza(Panel1->width() + Panel42->width());
}

void TScorriListF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the window system restoring the dialog, skip FormShow, so the
    // boxes are cleared only when the program itself shows the window.
    if (event->spontaneous())
        return;
    ui::runHandler([this] { FormShow(); });
}

void TScorriListF::FormShow()
{
    // Every show made by the program drops the help width and empties the code and length boxes.
    // The code search later treats an empty length box as 10.
    impostaLarghezza(Panel1->width());
    Edit5->clear();
    Edit7->clear();
}

void TScorriListF::SpeedButton2Click()
{
    close();
}

void TScorriListF::SpeedButton38Click()
{
    // The window is widened before the help panel appears and narrowed only after it has been
    // hidden, so the two fixed-width panels never share too narrow a window.
    if (Panel42->isHidden()) {
        impostaLarghezza(Panel1->width() + Panel42->width());
        Panel42->show();
        // The help page is loaded again each time the panel opens.
        MostraPaginaHtml(QStringLiteral("Help/ProCompListino.html"), IpHtmlPanel10);
    } else {
        Panel42->hide();
        impostaLarghezza(Panel1->width());
    }
}

void TScorriListF::SpeedButton1Click()
{
    // Copies the current item of Datagen->Articoli into the project's items, totals and lots, and
    // passes ChiediConferma as the callback for any question copiaNelProgetto asks.
    copiaNelProgetto(Datagen->Articoli, DataProgetto->Articoli, DataProgetto->Totarti, &DataProgetto->DLotti,
                     [](const QString& domanda) { return ChiediConferma(domanda); });
}

void TScorriListF::SpeedButton22Click()
{
    ricerca_.cercaSezione();
}

void TScorriListF::SpeedButton35Click()
{
    ricerca_.cercaTitolo();
}

void TScorriListF::SpeedButton37Click()
{
    // With Edit5 empty this shows a message and stops. Otherwise Edit7 is rewritten with the
    // prefix length that found a group, or with "0". For example, code "A.01.002" with length 4
    // tries "A.01", then "A.0", "A." and "A". With length 12, the lengths 12 down to 8 all give
    // the whole code, so only the first of them is tried.
    ricerca_.cercaCodice();
}

void TScorriListF::SpeedButton40Click()
{
    // The search covers the whole list or only the current group, as RadioGroup17 chooses. In
    // either case Continua ricerca is enabled again when the search ends.
    ricerca_.cercaDescrizione();
}

void TScorriListF::SpeedButton3Click()
{
    // Resumes the whole-list description search from the group after the current one, using
    // Edit6's text as it stands now.
    ricerca_.continuaRicerca();
}

void TScorriListF::RadioGroup17Click()
{
    // A change of scope disables Continua ricerca until the next description search.
    ricerca_.disabilitaContinua();
}
