/*
 * Builds the price-list items page: on the left a read-only grid of the groups, the search boxes
 * and the rebuild of the items' group codes; on the right the items of the current group with a
 * navigator, a read-only grid and edit boxes bound to the item's columns. The constructor creates
 * the widgets, hands the search boxes to ricerca_, lays everything out and wires each control to a
 * handler method. The handlers pass the work on to ricerca_, the duplication window, the analysis
 * search or the group-code tools. The item navigator records the last action in
 * quotrixp.UltimaAzione, and the analysis flag decides, through bloccaPrezzi, whether cost and
 * price can be typed.
 */
#include "pricelists/elenco_prezzi_page.h"

#include "data/data_modules.h"
#include "data/unit_state.h"
#include "platform/db/table.h"
#include "platform/ui/builders.h"
#include "platform/ui/char_case.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "common/messages.h"
#include "pricelists/cerca_analisi.h"
#include "pricelists/duplica_art_window.h"
#include "pricelists/gruppi_id.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A click in a box (the OnClick of an edit box).
class AlClic : public QObject {
public:
    // The filter is a child of the box, so it is destroyed with the box; that is why the callers
    // can create it with a bare new and keep no pointer to it.
    AlClic(QWidget* box, std::function<void()> fn) : QObject(box), fn_(std::move(fn)) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only the release counts as a click, so pressing the mouse, dragging away and releasing
        // outside the box is not treated as a click.
        if (e->type() == QEvent::MouseButtonRelease)
            ui::runHandler(fn_);
        // Returning false passes the event on, so the box still places the cursor and takes focus
        // as it would without the filter.
        return false;
    }

private:
    // The handler run on each release, once per click.
    std::function<void()> fn_;
};

} // namespace

ElencoPrezziPage::ElencoPrezziPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ElencoPrezziPage"));
    // The group widgets and the item widgets each bind to one of these data sources; the items
    // shown follow the group selected in DBGrid3.
    db::DataSource* gruppi = &Datagen->DGruppi;
    db::DataSource* articoli = &Datagen->DArticoli;

    // ---- groups
    DBNavigator3 = ui::dbNavigator(this, QStringLiteral("DBNavigator3"), gruppi,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    DBGrid3 = ui::dbGrid(this, QStringLiteral("DBGrid3"), gruppi);
    // ---- items
    DBNavigator1 = ui::dbNavigator(this, QStringLiteral("DBNavigator1"), articoli);
    SpeedButton26 = ui::speedButton(this, QStringLiteral("SpeedButton26"), QStringLiteral("Duplica Articolo"));
    SpeedButton25 = ui::speedButton(this, QStringLiteral("SpeedButton25"), QStringLiteral("Stampa"));
    DBGrid5 = ui::dbGrid(this, QStringLiteral("DBGrid5"), articoli);
    Label15 = ui::label(this, QStringLiteral("Label15"), QStringLiteral("Codice articolo"));
    DBEdit15 = ui::dbEdit(this, QStringLiteral("DBEdit15"), articoli, QStringLiteral("CODICE"));
    Label17 = ui::label(this, QStringLiteral("Label17"), QStringLiteral("Descrizione ridotta"));
    DBMemo17 = ui::dbMemo(this, QStringLiteral("DBMemo17"), articoli, QStringLiteral("DESABB1"));
    Label16 = ui::label(this, QStringLiteral("Label16"), QStringLiteral("Unità di misura"));
    DBEdit16 = ui::dbEdit(this, QStringLiteral("DBEdit16"), articoli, QStringLiteral("UNITA_MIS"));
    Label20 = ui::label(this, QStringLiteral("Label20"), QStringLiteral("Sistema di Misurazione"));
    DBEdit17 = ui::dbEdit(this, QStringLiteral("DBEdit17"), articoli, QStringLiteral("SISTEMAMIS"));
    Label21 = ui::label(this, QStringLiteral("Label21"), QStringLiteral("Analisi<S/N>"));
    DBComboBox1 = ui::dbComboBox(this, QStringLiteral("DBComboBox1"), articoli, QStringLiteral("SI_ANALISI"),
                                 {QStringLiteral("S"), QStringLiteral("N")});
    // Only displays the item's ANALISTINO column; it is made read-only further down.
    DBEdit194 = ui::dbEdit(this, QStringLiteral("DBEdit194"), articoli, QStringLiteral("ANALISTINO"));
    SpeedButton20 = ui::speedButton(this, QStringLiteral("SpeedButton20"), QStringLiteral("Cerca Analisi"));
    Label22 = ui::label(this, QStringLiteral("Label22"), QStringLiteral("Filtra per Analisi"));
    ComboBox1 = ui::comboBox(this, QStringLiteral("ComboBox1"),
                             {QStringLiteral("<nessuno>"), QStringLiteral("Si Analisi"), QStringLiteral("No Analisi")});
    Label23 = ui::label(this, QStringLiteral("Label23"), QStringLiteral("Costo all'Impresa"));
    DBEdit21 = ui::dbEdit(this, QStringLiteral("DBEdit21"), articoli, QStringLiteral("COSTO"));
    Label24 = ui::label(this, QStringLiteral("Label24"), QStringLiteral("Prezzo d'Applicazione"));
    DBEdit22 = ui::dbEdit(this, QStringLiteral("DBEdit22"), articoli, QStringLiteral("PREZZO_APP"));
    Label25 = ui::label(this, QStringLiteral("Label25"), QStringLiteral("Descrizione completa"));
    DBMemo18 = ui::dbMemo(this, QStringLiteral("DBMemo18"), articoli, QStringLiteral("ANNOTAZION"));
    // Bound to the lower-case spelling of the column DBMemo18 shows; it is hidden further down and
    // its change handler does nothing.
    DBMemo1 = ui::dbMemo(this, QStringLiteral("DBMemo1"), articoli, QStringLiteral("annotazion"));
    // ---- group codes of the items
    Label26 = ui::label(this, QStringLiteral("Label26"), QStringLiteral("Lunghezza Codice Gruppo"));
    // Its text, unconverted, is the length handed to ricostruisciIdGruppo.
    Edit8 = ui::edit(this, QStringLiteral("Edit8"));
    SpeedButton27 = ui::speedButton(this, QStringLiteral("SpeedButton27"), QStringLiteral("Ricostruisci ID gruppo"));
    // ---- searches
    Label1 = ui::label(this, QStringLiteral("Label1"), QStringLiteral("Cerca per Sezione"));
    Edit1 = ui::edit(this, QStringLiteral("Edit1"));
    SpeedButton21 = ui::speedButton(this, QStringLiteral("SpeedButton21"), QStringLiteral("Cerca"));
    Label4 = ui::label(this, QStringLiteral("Label4"), QStringLiteral("Cerca per Titolo"));
    Edit4 = ui::edit(this, QStringLiteral("Edit4"));
    SpeedButton35 = ui::speedButton(this, QStringLiteral("SpeedButton35"), QStringLiteral("Cerca"));
    Label5 = ui::label(this, QStringLiteral("Label5"), QStringLiteral("Cerca per Codice"));
    Edit5 = ui::edit(this, QStringLiteral("Edit5"));
    Label7 = ui::label(this, QStringLiteral("Label7"), QStringLiteral("N.Car.CodGruppo"));
    Edit7 = ui::edit(this, QStringLiteral("Edit7"));
    SpeedButton37 = ui::speedButton(this, QStringLiteral("SpeedButton37"), QStringLiteral("Cerca"));
    Label6 = ui::label(this, QStringLiteral("Label6"), QStringLiteral("Cerca nella descrizione"));
    Edit6 = ui::edit(this, QStringLiteral("Edit6"));
    // The two choices are laid out side by side further down.
    RadioGroup17 = ui::radioGroup(this, QStringLiteral("RadioGroup17"), QStringLiteral("cerca in tutto il listino"),
                                  {QStringLiteral("si"), QStringLiteral("no")});
    SpeedButton40 = ui::speedButton(this, QStringLiteral("SpeedButton40"), QStringLiteral("Cerca"));
    SpeedButton3 = ui::speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Continua ricerca"));

    DBGrid3->addColumn(QStringLiteral("Sez."), QStringLiteral("gruppo"), 50);
    DBGrid3->addColumn(QStringLiteral("Cod. Gruppo"), QStringLiteral("codgruppo"), 80);
    DBGrid3->addColumn(QStringLiteral("Titolo"), QStringLiteral("titolo"), 220);
    DBGrid3->addColumn(QStringLiteral("Tipo"), QStringLiteral("tipo"), 40, Qt::AlignCenter);
    DBGrid3->setReadOnly(true);
    DBGrid5->addColumn(QStringLiteral("Codice"), QStringLiteral("CODICE"), 130);
    DBGrid5->addColumn(QStringLiteral("Gruppo"), QStringLiteral("GRUPPO"), 70);
    DBGrid5->addColumn(QStringLiteral("Unità di Mis."), QStringLiteral("UNITA_MIS"), 80);
    DBGrid5->addColumn(QStringLiteral("Prezzo"), QStringLiteral("PREZZO_APP"), 90);
    DBGrid5->addColumn(QStringLiteral("TITOLO"), QStringLiteral("TITOLO"), 300);
    DBGrid5->setReadOnly(true);
    // The casts give the initializer list one element type; Edit5, the code box, is left as typed.
    for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit16), static_cast<QLineEdit*>(DBEdit17), Edit1, Edit4, Edit7, Edit6})
        ui::setUpperCase(e);
    DBEdit17->setPlaceholderText(QStringLiteral("[*] forfait "));
    DBEdit17->setToolTip(QStringLiteral("[*] forfait "));
    DBComboBox1->setComboStyle(ui::DBComboBox::Style::DropDownList);
    DBEdit194->setReadOnly(true);
    // Index -1 shows no choice at all, which ComboBox1Change treats like "<nessuno>", so the page
    // opens with the items unfiltered.
    ComboBox1->setCurrentIndex(-1);
    DBMemo1->setVisible(false);
    RadioGroup17->setColumns(2);
    // It starts disabled; the handlers of Edit5, Edit7, Edit6 and RadioGroup17 all go back to
    // ricerca_.disabilitaContinua.
    SpeedButton3->setEnabled(false);

    // ricerca_ is given the boxes and buttons it works with, so the search handlers below only
    // name which search to run.
    ricerca_.sezione = Edit1;
    ricerca_.titolo = Edit4;
    ricerca_.codice = Edit5;
    ricerca_.lunghezza = Edit7;
    ricerca_.descrizione = Edit6;
    ricerca_.ambito = RadioGroup17;
    ricerca_.continua = SpeedButton3;

    // ---- layout
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    auto* left = new QVBoxLayout;
    left->addWidget(DBNavigator3, 0, Qt::AlignLeft);
    left->addWidget(DBGrid3, 1);
    auto* ricerche = new QGroupBox(this);
    auto* r = new QGridLayout(ricerche);
    r->addWidget(Label1, 0, 0);
    r->addWidget(Edit1, 0, 1, 1, 2);
    r->addWidget(SpeedButton21, 0, 3);
    r->addWidget(Label4, 1, 0);
    r->addWidget(Edit4, 1, 1, 1, 2);
    r->addWidget(SpeedButton35, 1, 3);
    r->addWidget(Label5, 2, 0);
    r->addWidget(Edit5, 2, 1);
    r->addWidget(Label7, 3, 0);
    r->addWidget(Edit7, 3, 1);
    // The code search button shares the code row and serves the code and the group-length boxes
    // beneath it.
    r->addWidget(SpeedButton37, 2, 3);
    r->addWidget(Label6, 4, 0);
    r->addWidget(Edit6, 4, 1, 1, 2);
    r->addWidget(SpeedButton40, 4, 3);
    r->addWidget(RadioGroup17, 5, 0, 1, 2);
    r->addWidget(SpeedButton3, 5, 2, 1, 2);
    r->setColumnStretch(1, 1);
    left->addWidget(ricerche);
    auto* codici = new QHBoxLayout;
    codici->addWidget(Label26);
    codici->addWidget(Edit8);
    codici->addWidget(SpeedButton27);
    left->addLayout(codici);
    // The left column takes 2 parts of the width and the right column 3 parts.
    row->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addSpacing(16);
    bar->addWidget(SpeedButton26);
    bar->addWidget(SpeedButton25);
    bar->addStretch(1);
    right->addLayout(bar);
    right->addWidget(DBGrid5, 2);
    auto* form = new QGridLayout;
    // f counts the form rows: each row's last widget is added with f++, which moves on to the next
    // row. Traced, the rows are code and analysis 0, short description 1, unit and measurement
    // system 2, cost and price 3, filter 4, full description 5, hidden memo 6.
    int f = 0;
    form->addWidget(Label15, f, 0);
    form->addWidget(DBEdit15, f, 1);
    form->addWidget(Label21, f, 2);
    form->addWidget(DBComboBox1, f, 3);
    form->addWidget(DBEdit194, f, 4);
    form->addWidget(SpeedButton20, f++, 5);
    form->addWidget(Label17, f, 0, Qt::AlignTop);
    form->addWidget(DBMemo17, f++, 1, 1, 5);
    form->addWidget(Label16, f, 0);
    form->addWidget(DBEdit16, f, 1);
    form->addWidget(Label20, f, 2);
    form->addWidget(DBEdit17, f++, 3, 1, 3);
    form->addWidget(Label23, f, 0);
    form->addWidget(DBEdit21, f, 1);
    form->addWidget(Label24, f, 2);
    form->addWidget(DBEdit22, f++, 3, 1, 3);
    form->addWidget(Label22, f, 0);
    form->addWidget(ComboBox1, f++, 1);
    form->addWidget(Label25, f, 0, Qt::AlignTop);
    form->addWidget(DBMemo18, f++, 1, 1, 5);
    form->addWidget(DBMemo1, f++, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    DBMemo17->setMaximumHeight(70);
    DBComboBox1->setFixedWidth(70);
    DBEdit194->setFixedWidth(140);
    Edit5->setMinimumWidth(160);
    right->addLayout(form, 2);
    row->addLayout(right, 3);

    // ---- wiring
    DBNavigator1->beforeAction = [this](ui::NavButton b) { DBNavigator1BeforeAction(b); };
    DBNavigator1->onClick = [this](ui::NavButton b) { DBNavigator1Click(b); };
    DBNavigator3->onClick = [this](ui::NavButton b) { DBNavigator3Click(b); };
    // activated fires only on a choice made by the user, not on setCurrentIndex, so the index set
    // in the constructor starts no filtering.
    ui::connectHandler(ComboBox1, &QComboBox::activated, [this] { ComboBox1Change(); });
    DBComboBox1->onChange = [this] { DBComboBox1Change(); };
    DBMemo17->onChange = [this] { DBMemo17Change(); };
    DBMemo1->onChange = [this] { DBMemo1Change(); };
    DBEdit17->onChange = [this] { DBEdit17Change(); };
    SpeedButton20->onClick = [this] { SpeedButton20Click(); };
    SpeedButton25->onClick = [this] { SpeedButton25Click(); };
    SpeedButton26->onClick = [this] { SpeedButton26Click(); };
    SpeedButton27->onClick = [this] { SpeedButton27Click(); };
    SpeedButton21->onClick = [this] { SpeedButton21Click(); };
    SpeedButton35->onClick = [this] { SpeedButton35Click(); };
    SpeedButton37->onClick = [this] { SpeedButton37Click(); };
    SpeedButton40->onClick = [this] { SpeedButton40Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    for (QLineEdit* e : {Edit1, Edit4, Edit5, Edit7})
        ui::connectHandler(e, &QLineEdit::textChanged, [this] { Edit1Change(); });
    ui::connectHandler(Edit6, &QLineEdit::textChanged, [this] { Edit6Change(); });
    // A click in the code box or in the group-length box both end a search that could be
    // continued.
    new AlClic(Edit5, [this] { Edit5Click(); });
    new AlClic(Edit7, [this] { Edit5Click(); });
    RadioGroup17->onClick = [this] { RadioGroup17Click(); };
}

// Runs as the navigator's onClick; when the insert button is pressed the new row is already open,
// so its fields can be set here.
void ElencoPrezziPage::DBNavigator1Click(ui::NavButton button)
{
    switch (button) {
    case ui::nbInsert: {
        quotrixp.UltimaAzione = QStringLiteral("nbInsert");
        db::Table& articoli = Datagen->Articoli;
        // A new item gets "-" as its full description and the current group's code as the start of
        // its own code, for instance group "A.01" gives CODICE "A.01", which the user then
        // completes in DBEdit15, the box that takes focus.
        articoli.fieldByName(QStringLiteral("ANNOTAZION")).setAsString(QStringLiteral("-"));
        // GRUPPO already comes from the link; the code starts from the group's.
        articoli.fieldByName(QStringLiteral("CODICE"))
            .setAsString(Datagen->Gruppi.fieldByName(QStringLiteral("codgruppo")).asString());
        DBEdit15->setFocus();
        break;
    }
    case ui::nbDelete:
        quotrixp.UltimaAzione = QStringLiteral("nbDelete "); // one trailing blank, as the analysis check reads it
        break;
    case ui::nbEdit:
        quotrixp.UltimaAzione = QStringLiteral("nbEdit");
        DBEdit15->setFocus();
        break;
    case ui::nbPost:
        break; // the last button pressed stays
    default:
        // Any other button is recorded under the name navButtonName gives it.
        quotrixp.UltimaAzione = ui::navButtonName(button);
        break;
    }
}

// The filter is dropped first, so "<nessuno>" (index 0) or no choice (-1) leaves every item of the
// group visible; 1 keeps the analysed items and 2 the others.
void ElencoPrezziPage::ComboBox1Change()
{
    db::Table& articoli = Datagen->Articoli;
    articoli.setFiltered(false);
    const int scelta = ComboBox1->currentIndex();
    if (scelta == 1) {
        articoli.setFilter(QStringLiteral("SI_ANALISI='S'"));
        articoli.setFiltered(true);
    } else if (scelta == 2) {
        articoli.setFilter(QStringLiteral("SI_ANALISI='N'"));
        articoli.setFiltered(true);
    }
}

// Read-only rather than disabled: the values still show and can be selected, but not typed over.
void ElencoPrezziPage::bloccaPrezzi(bool bloccati)
{
    DBEdit21->setReadOnly(bloccati);
    DBEdit22->setReadOnly(bloccati);
}

// Any text other than S or N, an empty box for instance, leaves the lock and the analysis button
// as they were.
void ElencoPrezziPage::DBComboBox1Change()
{
    const QString scelta = DBComboBox1->text();
    if (scelta == QLatin1String("S")) {
        bloccaPrezzi(true);
        SpeedButton20->setEnabled(true);
    } else if (scelta == QLatin1String("N")) {
        bloccaPrezzi(false);
        SpeedButton20->setEnabled(false);
    }
}

// An inactive or empty items table, or any flag but S, unlocks the boxes; unlike DBComboBox1Change
// this leaves SpeedButton20 alone.
void ElencoPrezziPage::TabSheet10Enter()
{
    db::Table& articoli = Datagen->Articoli;
    const bool analizzato = articoli.active() && !articoli.isEmpty() &&
                            articoli.fieldByName(QStringLiteral("SI_ANALISI")).asString() == QLatin1String("S");
    bloccaPrezzi(analizzato);
}

void ElencoPrezziPage::SpeedButton20Click()
{
    // The activation after the window hides every page control: this page comes back.
    ui::keepVisibleAfterActivation(ui::enclosingPageControl(this));
    CercaAnalisi();
}

void ElencoPrezziPage::SpeedButton26Click()
{
    // With no duplication window created, the button does nothing.
    if (!DuplicaArtF)
        return;
    // The activation after the window hides every page control: this page comes back.
    ui::keepVisibleAfterActivation(ui::enclosingPageControl(this));
    ui::execModal(*DuplicaArtF);
}

void ElencoPrezziPage::SpeedButton27Click()
{
    // The rebuild works on QuotrixFDati->RArticoli, not on the table the page shows, and looks the
    // group titles up in Datagen->Gruppi; Edit8's text is converted to a number there.
    ricostruisciIdGruppo(QuotrixFDati->RArticoli, Datagen->Gruppi, Edit8->text());
    // The items were rewritten through another table: the group's items, here and in the
    // browser, show them now.
    if (Datagen->Articoli.active())
        Datagen->Articoli.refresh();
    MostraInfo(QStringLiteral("Riorganizzazione Terminata"));
}

void ElencoPrezziPage::SpeedButton21Click()
{
    ricerca_.cercaSezione();
}

void ElencoPrezziPage::SpeedButton35Click()
{
    ricerca_.cercaTitolo();
}

void ElencoPrezziPage::SpeedButton37Click()
{
    ricerca_.cercaCodice();
}

void ElencoPrezziPage::SpeedButton40Click()
{
    ricerca_.cercaDescrizione();
}

void ElencoPrezziPage::SpeedButton3Click()
{
    ricerca_.continuaRicerca();
}

// Clicking in the code or length box, changing the description text and changing the search scope
// each go through disabilitaContinua.
void ElencoPrezziPage::Edit5Click()
{
    ricerca_.disabilitaContinua();
}

void ElencoPrezziPage::Edit6Change()
{
    ricerca_.disabilitaContinua();
}

void ElencoPrezziPage::RadioGroup17Click()
{
    ricerca_.disabilitaContinua();
}
