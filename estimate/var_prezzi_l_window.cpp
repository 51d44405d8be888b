/*
 * Shows the current project item (through DataProgetto->DArticoli) beside the current row of the
 * new list (through Datagen->DataSource2), each in a read-only grid and memo, with a navigator
 * that only browses the list. On each show, FormActivate moves Datagen->ZTable2 to the row
 * matching the item's code and description. "Cerca per sostituire" moves to the next item and
 * takes over the list price when code and description agree. "Sostituisci selezione" checks, asks
 * for confirmation, replaces the item through the DataLotti connection and then refreshes
 * DataProgetto's tables. The window does not open any connection or table itself; it expects them
 * open and returns or reports when they are not.
 */
#include "estimate/var_prezzi_l_window.h"

#include "common/messages.h"
#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "estimate/variazione_prezzi.h"
#include "platform/db/transaction.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_text.h"
#include "platform/ui/handler.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

// Global instance, null until assigned; the page dereferences it in ui::execModal, so it must
// exist before a variation from the list is run.
TVarPrezziLF* VarPrezziLF = nullptr;

namespace {

// Both grids get the same five columns; with listino true the field names are uppercased to match
// the list's fields, so "prezzo_app" becomes "PREZZO_APP" for DBGrid2.
std::vector<ui::DBGridColumn> colonne(bool listino)
{
    // Capture by reference is sufficient because the lambda is used only inside the return
    // statement below.
    auto c = [&](const char* nome) { return listino ? QString::fromLatin1(nome).toUpper() : QString::fromLatin1(nome); };
    return {{QStringLiteral("Codice"), c("codice"), 110, {}, true},
            {QStringLiteral("U.M."), c("unita_mis"), 50, {}, true},
            {QStringLiteral("Costo"), c("costo"), 80, {}, true},
            {QStringLiteral("Prezzo_app"), c("prezzo_app"), 90, {}, true},
            {QStringLiteral("Descrizione"), c("desabb1"), 260, {}, true}};
}

} // namespace

TVarPrezziLF::TVarPrezziLF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VarPrezziLF"));
    setWindowTitle(QStringLiteral("Variazione prezzi da nuovo Listino"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // art is the project items and nuovo the list; every data control below binds to one of these
    // two, with uppercase field names on the list side.
    db::DataSource* art = &DataProgetto->DArticoli;
    db::DataSource* nuovo = &Datagen->DataSource2;

    Panel1 = ui::panel(this, QStringLiteral("Panel1"));
    Panel2 = ui::panel(Panel1, QStringLiteral("Panel2"));
    SpeedButton1 = ui::speedButton(Panel2, QStringLiteral("SpeedButton1"), QStringLiteral("Sostituisci selezione"));
    SpeedButton3 = ui::speedButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Cerca per sostituire"));
    SpeedButton2 = ui::speedButton(Panel2, QStringLiteral("SpeedButton2"), QString(), QStringLiteral("Esci"));
    // With no caption, this icon is all the exit button shows.
    SpeedButton2->setPicture(style()->standardIcon(QStyle::SP_DialogCloseButton));
    DBTextVecchio = ui::dbText(Panel2, QStringLiteral("DBTextVecchio"), art, QStringLiteral("codice"));
    DBTextNuovo = ui::dbText(Panel2, QStringLiteral("DBTextNuovo"), nuovo, QStringLiteral("CODICE"));
    // Only the four move buttons are offered, so the navigator cannot insert, delete or edit list
    // rows.
    DBNavigator1 = ui::dbNavigator(Panel2, QStringLiteral("DBNavigator1"), nuovo,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    // Both sides are read-only; data changes only through the two buttons.
    DBGrid1 = ui::dbGrid(Panel1, QStringLiteral("DBGrid1"), art);
    DBGrid1->setColumns(colonne(false));
    DBGrid1->setReadOnly(true);
    DBMemo1 = ui::dbMemo(Panel1, QStringLiteral("DBMemo1"), art, QStringLiteral("annotazion"));
    DBMemo1->setReadOnly(true);
    DBGrid2 = ui::dbGrid(Panel1, QStringLiteral("DBGrid2"), nuovo);
    DBGrid2->setColumns(colonne(true));
    DBGrid2->setReadOnly(true);
    DBMemo2 = ui::dbMemo(Panel1, QStringLiteral("DBMemo2"), nuovo, QStringLiteral("ANNOTAZION"));
    DBMemo2->setReadOnly(true);

    // ---- layout
    (new QVBoxLayout(this))->addWidget(Panel1);
    // layout() is the QVBoxLayout just created on the dialog; zero margins let Panel1 fill it.
    layout()->setContentsMargins(0, 0, 0, 0);
    auto* colonna = new QVBoxLayout(Panel1);
    auto* barra = new QHBoxLayout(Panel2);
    barra->addWidget(SpeedButton1);
    barra->addWidget(SpeedButton3);
    barra->addSpacing(12);
    barra->addWidget(ui::label(Panel2, {}, QStringLiteral("Vecchio codice")));
    barra->addWidget(DBTextVecchio);
    barra->addWidget(ui::label(Panel2, {}, QStringLiteral("Nuovo codice")));
    barra->addWidget(DBTextNuovo);
    barra->addWidget(ui::label(Panel2, {}, QStringLiteral("Muovi Listino")));
    barra->addWidget(DBNavigator1);
    barra->addStretch(1);
    barra->addWidget(SpeedButton2);
    colonna->addWidget(Panel2);
    auto* corpo = new QGridLayout;
    corpo->addWidget(ui::label(Panel1, {}, QStringLiteral("Articolo in Progetto")), 0, 0);
    corpo->addWidget(ui::label(Panel1, {}, QStringLiteral("Nuovo listino")), 0, 1);
    corpo->addWidget(DBGrid1, 1, 0);
    corpo->addWidget(DBGrid2, 1, 1);
    corpo->addWidget(ui::label(Panel1, {}, QStringLiteral("Descrizione completa")), 2, 0);
    corpo->addWidget(ui::label(Panel1, {}, QStringLiteral("Descrizione completa")), 2, 1);
    corpo->addWidget(DBMemo1, 3, 0);
    corpo->addWidget(DBMemo2, 3, 1);
    // The grids take three parts of the extra height and the memos one.
    corpo->setRowStretch(1, 3);
    corpo->setRowStretch(3, 1);
    colonna->addLayout(corpo, 1);
    // FormCreate relies on this minimum width when it sizes the dialog.
    Panel1->setMinimumSize(1100, 600);

    // ---- wiring
    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    // Runs after all controls are built and laid out, so the sizing below sees the final layout.
    FormCreate();
}

void TVarPrezziLF::FormCreate()
{
    // Fits to the screen first, then the panel takes its preferred size and the dialog width is at
    // least the panel's minimum, keeping the height: a panel adjusting to 1000 wide still gives
    // 1100.
    AdattaSchermo(this);
    Panel1->adjustSize();
    resize(std::max(Panel1->width(), Panel1->minimumWidth()), height());
}

void TVarPrezziLF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base show handling runs first, then the alignment runs through ui::runHandler.
    ui::runHandler([this] { FormActivate(); });
}

void TVarPrezziLF::FormActivate()
{
    // Makes visible every widget named PageControl4 found under any top-level window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* pagine = w->findChild<QWidget*>(QStringLiteral("PageControl4")))
            pagine->show();
    db::Table& articoli = DataProgetto->Articoli;
    // With no items open or present there is nothing to align to, and the list keeps its row.
    if (!articoli.active() || articoli.isEmpty())
        return;
    // The boolean result is ignored: when the code is not in the list, nothing is reported and the
    // alignment is skipped.
    allineaListino(Datagen->ZTable2, articoli.fieldByName(QStringLiteral("codice")).asString(),
                   articoli.fieldByName(QStringLiteral("annotazion")).asString());
}

void TVarPrezziLF::SpeedButton3Click()
{
    // The item's new price and that of its first item row, together or not at all.
    db::Transaction transazione(DataLotti->ZProge, {&DataProgetto->Articoli, &DataLotti->Totarti});
    const EsitoRicerca esito = cercaPerSostituire(DataProgetto->Articoli, Datagen->ZTable2, DataLotti->Totarti);
    // The commit runs for every outcome, including those that wrote nothing.
    transazione.commit();
    // Only Diverso produces a message; a matching or updated price, a code absent from the list
    // and a differing item without a similar row are all silent.
    if (esito.tipo == EsitoRicerca::Diverso)
        ShowMessage(esito.messaggio());
}

void TVarPrezziLF::SpeedButton1Click()
{
    db::Table& articoli = DataProgetto->Articoli;
    // Refused before the question: nothing to replace, or a code that would clash.
    const RifiutoSostituzione prima = verificaSostituzione(DataLotti->ZProge, articoli, Datagen->ZTable2);
    if (prima != RifiutoSostituzione::Nessuno) {
        // The list code is read only when ZTable2 has a current row; for NessunaRigaListino there
        // is none, and an empty code goes into the message.
        const QString codice = Datagen->ZTable2.active() && !Datagen->ZTable2.isEmpty()
                                   ? Datagen->ZTable2.fieldByName(QStringLiteral("CODICE")).asString()
                                   : QString();
        ShowMessage(messaggioRifiuto(prima, codice));
        return;
    }
    if (!ChiediConferma(QStringLiteral("Vuoi sostituire l'Articolo di progetto selezionato con quello selezionato nel Listino?")))
        return;
    // sostituisciArticolo posts any pending edit and checks again, so it can still refuse, for
    // example with CodiceUsato.
    const RifiutoSostituzione r =
        sostituisciArticolo(DataLotti->ZProge, articoli, Datagen->ZTable2, DataLotti->Totarti, DataLotti->Misure);
    if (r != RifiutoSostituzione::Nessuno) {
        ShowMessage(messaggioRifiuto(r, Datagen->ZTable2.fieldByName(QStringLiteral("CODICE")).asString()));
        return;
    }
    // The replacement was written to Totarti and Misure through DataLotti, so DataProgetto's
    // copies of the three tables are reloaded to show the new code and prices.
    articoli.refresh();
    DataProgetto->Totarti.refresh();
    DataProgetto->Misure.refresh();
}

void TVarPrezziLF::SpeedButton2Click()
{
    // Only closes the dialog; the page that ran it modally continues after ui::execModal returns.
    close();
}
