/*
 * Shows the current price-list item's code and notes read-only and takes a new code for its copy.
 * Table1 is opened when the window is shown and again in Salva if it was closed. Salva needs a
 * current item, a code that is not blank and a code not already present; it then moves the item
 * out of any pending edit, copies it through Table1 under the new code, shows each failing column,
 * refreshes the items and closes both Table1 and the window. Annulla drops only a row of Table1
 * still pending; Esci just closes the window.
 */
#include "pricelists/duplica_art_window.h"

#include "common/messages.h"
#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/handler.h"
#include "platform/ui/speed_button.h"
#include "pricelists/duplica_calcoli.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Null until the window is created.
TDuplicaArtF* DuplicaArtF = nullptr;

TDuplicaArtF::TDuplicaArtF(QWidget* parent)
    : QDialog(parent), Table1(nullptr, QStringLiteral("Table1"), &Datagen->ZConDati, QStringLiteral("elenco"))
{
    setObjectName(QStringLiteral("DuplicaArtF"));
    setWindowTitle(QStringLiteral("Duplicazione Articolo"));
    Table1.updateMode = db::UpdateMode::All;

    Label23 = ui::label(this, QStringLiteral("Label23"), QStringLiteral("Articolo in uso"));
    DBEdit15 = ui::dbEdit(this, QStringLiteral("DBEdit15"), &Datagen->DArticoli, QStringLiteral("CODICE"));
    DBMemo1 = ui::dbMemo(this, QStringLiteral("DBMemo1"), &Datagen->DArticoli, QStringLiteral("ANNOTAZION"));
    Label24 = ui::label(this, QStringLiteral("Label24"), QStringLiteral("Nuovo Articolo"));
    NCodice = ui::edit(this, QStringLiteral("NCodice"));
    SpeedButton1 = ui::speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Salva"));
    SpeedButton2 = ui::speedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Annulla"));
    SpeedButton3 = ui::speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Esci"));

    DBEdit15->setReadOnly(true);
    DBMemo1->setReadOnly(true);
    // The new code is what the window is for: the focus starts there.
    NCodice->setFocus();

    auto* g = new QGridLayout(this);
    g->addWidget(Label23, 0, 0);
    g->addWidget(DBEdit15, 0, 1);
    g->addWidget(DBMemo1, 1, 0, 1, 2);
    g->addWidget(Label24, 2, 0);
    g->addWidget(NCodice, 2, 1);
    auto* comandi = new QHBoxLayout;
    comandi->addStretch(1);
    comandi->addWidget(SpeedButton1);
    comandi->addWidget(SpeedButton2);
    comandi->addWidget(SpeedButton3);
    g->addLayout(comandi, 3, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    resize(620, 360);

    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    FormCreate();
}

void TDuplicaArtF::FormCreate()
{
    AdattaSchermo(this);
}

// A modal window is activated as it is shown.
void TDuplicaArtF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runHandler([this] { FormActivate(); });
}

void TDuplicaArtF::FormActivate()
{
    // Opened only when closed, so showing the window again does not reopen it.
    if (!Table1.active())
        Table1.open();
}

void TDuplicaArtF::SpeedButton1Click()
{
    db::Table& articoli = Datagen->Articoli;
    if (!articoli.active() || articoli.isEmpty()) {
        MostraAvviso(QStringLiteral("Nessun articolo da duplicare"));
        return;
    }
    const QString nuovo = NCodice->text();
    // A code of spaces only is refused, but a code that passes goes on as typed, spaces included.
    if (nuovo.trimmed().isEmpty()) {
        MostraAvviso(QStringLiteral("Inserisci il nuovo codice"));
        return;
    }
    // Salva and Annulla close Table1, so it is opened again here in case it is still closed.
    if (!Table1.active())
        Table1.open();
    if (codiceArticoloPresente(Datagen->ZConDati, nuovo)) {
        MostraAvviso(QStringLiteral("Codice già presente!!"));
        return;
    }
    // Any pending edit of the current item is ended first, so the copy works from a row in browse
    // mode.
    articoli.checkBrowseMode();
    duplicaArticolo(articoli, Table1, nuovo, [](const QString& colonna, const QString& errore) {
        // Each failure is shown with the error first and the column's name at the end.
        MostraInfo(errore + QStringLiteral("\r\n") + QStringLiteral("...ERRORE in Copia Dati...") + colonna);
    });
    // Refreshed so the list of items can show the new copy.
    articoli.refresh();
    // Closed after each copy; the next showing opens it again.
    Table1.close();
    accept();
}

void TDuplicaArtF::SpeedButton2Click()
{
    // Only a row still pending goes: nothing stored is deleted.
    if (Table1.editing())
        Table1.cancel();
    Table1.close();
    reject();
}

void TDuplicaArtF::SpeedButton3Click()
{
    // Table1 is left as it is; only the window closes, as rejected.
    reject();
}
