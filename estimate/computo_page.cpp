/*
 * Builds the page that lists the project's items in a read-only grid with their computed
 * quantities and totals, the measurements grid and expression memo beside it, and a detail panel
 * for the current item, then handles the command bar. Typing in the search box locates an item
 * code with a partial key on every change. The navigator's delete is refused while the current
 * item still has measurements. "Listino" and "Misure" open windows shared with the rest of the
 * program modally and keep this page visible afterwards. "Riordino Archivi" asks first, runs the
 * archive reorganisation behind a progress bar, then refreshes from the project's path.
 */
#include "estimate/computo_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/pr_misure_window.h"
#include "estimate/riordino.h"
#include "estimate/totali.h"
#include "platform/db/errors.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"
#include "pricelists/scorri_list_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ComputoPage::ComputoPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ComputoPage"));
    // The navigator, the item grid and the detail edits share this data source, so they all follow
    // the same current item.
    db::DataSource* art = &DataProgetto->DArticoli;

    // ---- command bar
    Panel30 = ui::panel(this, QStringLiteral("Panel30"));
    Speed1 = ui::speedButton(Panel30, QStringLiteral("Speed1"), QStringLiteral("Listino"));
    SpeedButton11 = ui::speedButton(Panel30, QStringLiteral("SpeedButton11"), QStringLiteral("Misure"));
    // No Insert or Cancel button: here rows are only browsed, deleted, edited and posted.
    DBNavigator5 = ui::dbNavigator(Panel30, QStringLiteral("DBNavigator5"), art,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast, ui::nbDelete, ui::nbEdit, ui::nbPost});
    SpeedButton22 = ui::speedButton(Panel30, QStringLiteral("SpeedButton22"), QString(), QStringLiteral("Cerca Codice"));
    SpeedButton22->setPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Edit3 = ui::edit(Panel30, QStringLiteral("Edit3"));
    Edit3->setToolTip(QStringLiteral("Cerca Codice"));
    SpeedButton78 = ui::speedButton(Panel30, QStringLiteral("SpeedButton78"), QStringLiteral("Riordino Archivi"));
    BitBtn9 = ui::bitBtn(Panel30, QStringLiteral("BitBtn9"), QString());
    BitBtn9->setToolTip(QStringLiteral("Anteprima di Stampa"));
    BitBtn9->setEnabled(false);
    BitBtn9->hide();

    // ---- heading
    Panel31 = ui::panel(this, QStringLiteral("Panel31"), QStringLiteral("   Elenco Prezzi di Progetto con quantità computate"));
    Panel31->setCaptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel428 = ui::panel(Panel31, QStringLiteral("Panel428"));
    ProgressBar4 = ui::progressBar(Panel428, QStringLiteral("ProgressBar4"));
    Panel428->hide();

    // ---- items
    DBGrid10 = ui::dbGrid(this, QStringLiteral("DBGrid10"), art);
    // Widths are in pixels. The grid is read-only, so item fields change only through the
    // navigator's Edit and Post and the editable notes memo below.
    DBGrid10->setColumns({{QStringLiteral("Codice"), QStringLiteral("codice"), 110},
                          {QStringLiteral("Descrizione"), QStringLiteral("desabb1"), 360},
                          {QStringLiteral("Prezzo App"), QStringLiteral("prezzo_app"), 100},
                          {QStringLiteral("Quant.Prog."), QStringLiteral("quan_tot_i"), 100},
                          {QStringLiteral("Tot.Prog."), QStringLiteral("tot_arti_i"), 110},
                          {QStringLiteral("Quant.Eseg."), QStringLiteral("quan_tot_f"), 100},
                          {QStringLiteral("Tot.Eseg."), QStringLiteral("tot_arti_f"), 110}});
    DBGrid10->setReadOnly(true);

    // ---- the item's measurements
    DBGrid8 = ui::dbGrid(this, QStringLiteral("DBGrid8"), &DataProgePlus->Dmisure);
    DBGrid8->setColumns({{QStringLiteral("Cl."), QStringLiteral("riparto"), 50},
                         {QStringLiteral("N.Mis."), QStringLiteral("n_mis"), 60},
                         {QStringLiteral("prodotto"), QStringLiteral("prodotto"), 100},
                         {QStringLiteral("Descrizione misura"), QStringLiteral("descrizio"), 260}});
    DBGrid8->setReadOnly(true);
    DBMemo4 = ui::dbMemo(this, QStringLiteral("DBMemo4"), &DataProgePlus->Dmisure, QStringLiteral("espre1"));
    DBMemo4->setReadOnly(true);

    Panel32 = ui::panel(this, QStringLiteral("Panel32"), QStringLiteral("Misure su Articoli - Descrizione modificabile"));

    // ---- item detail
    Panel33 = ui::panel(this, QStringLiteral("Panel33"));
    DBEdit39 = ui::dbEdit(Panel33, QStringLiteral("DBEdit39"), art, QStringLiteral("codice"));
    DBEdit39->setReadOnly(true);
    DBEdit39->setShowWholeText(true);
    DBEdit40 = ui::dbEdit(Panel33, QStringLiteral("DBEdit40"), art, QStringLiteral("UNITA_MIS"));
    DBEdit40->setReadOnly(true);
    DBEdit41 = ui::dbEdit(Panel33, QStringLiteral("DBEdit41"), art, QStringLiteral("PREZZO_APP"));
    DBEdit41->setReadOnly(true);
    DBMemo3 = ui::dbMemo(Panel33, QStringLiteral("DBMemo3"), art, QStringLiteral("annotazion"));

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout(Panel30);
    barra->setContentsMargins(4, 2, 4, 2);
    barra->addWidget(Speed1);
    barra->addWidget(SpeedButton11);
    barra->addWidget(DBNavigator5);
    barra->addSpacing(12);
    barra->addWidget(SpeedButton22);
    barra->addWidget(Edit3);
    // The search box keeps a fixed width. The final stretch pushes every bar control to the left.
    Edit3->setFixedWidth(160);
    barra->addSpacing(12);
    barra->addWidget(SpeedButton78);
    barra->addWidget(BitBtn9);
    barra->addStretch(1);
    colonna->addWidget(Panel30);

    Panel31->setMinimumHeight(26);
    auto* intestazione = new QHBoxLayout(Panel31);
    intestazione->setContentsMargins(4, 2, 4, 2);
    intestazione->addStretch(1);
    intestazione->addWidget(Panel428);
    (new QHBoxLayout(Panel428))->addWidget(ProgressBar4);
    // The progress panel sits at the right end of the heading and stays hidden until a
    // reorganisation shows it.
    Panel428->setFixedWidth(320);
    colonna->addWidget(Panel31);
    // The stretch factors 3, 1 and 1 give the item grid three fifths of the spare height, and the
    // measurements row and detail panel one fifth each.
    colonna->addWidget(DBGrid10, 3);

    auto* misure = new QHBoxLayout;
    misure->addWidget(DBGrid8, 3);
    misure->addWidget(DBMemo4, 2);
    colonna->addLayout(misure, 1);
    Panel32->setMinimumHeight(24);
    colonna->addWidget(Panel32);

    auto* dettaglio = new QGridLayout(Panel33);
    dettaglio->addWidget(ui::label(Panel33, {}, QStringLiteral("Codice")), 0, 0);
    dettaglio->addWidget(DBEdit39, 1, 0);
    dettaglio->addWidget(ui::label(Panel33, {}, QStringLiteral("Un.Mis.")), 0, 1);
    dettaglio->addWidget(DBEdit40, 1, 1);
    dettaglio->addWidget(ui::label(Panel33, {}, QStringLiteral("Prezzo")), 0, 2);
    dettaglio->addWidget(DBEdit41, 1, 2);
    // The notes memo spans rows 0 to 2 of column 3. Column 3 and row 2 take the stretch, so extra
    // space goes to the memo and below the three edits.
    dettaglio->addWidget(DBMemo3, 0, 3, 3, 1);
    dettaglio->setColumnStretch(3, 1);
    dettaglio->setRowStretch(2, 1);
    colonna->addWidget(Panel33, 1);

    // ---- wiring
    ui::connectHandler(Edit3, &QLineEdit::textChanged, [this] { Edit3Change(); });
    SpeedButton22->onClick = [this] { SpeedButton22Click(); };
    DBNavigator5->beforeAction = [this](ui::NavButton b) { DBNavigator5BeforeAction(b); };
    Speed1->onClick = [this] { Speed1Click(); };
    SpeedButton11->onClick = [this] { SpeedButton11Click(); };
    SpeedButton78->onClick = [this] { SpeedButton78Click(); };
}

// Does nothing while the items table is closed. Otherwise it moves the table to a code matching
// the typed text as a partial key, so the grid follows the text as it grows.
void ComputoPage::Edit3Change()
{
    db::Table& articoli = DataProgetto->Articoli;
    if (!articoli.active())
        return;
    db::LocateOptions o;
    o.partialKey = true;
    articoli.locate(QStringLiteral("codice"), db::Value(Edit3->text()), o);
}

void ComputoPage::SpeedButton22Click()
{
    Edit3->setFocus();
}

// Only Delete is vetted; every other button passes straight through, and an empty table has
// nothing to check.
void ComputoPage::DBNavigator5BeforeAction(ui::NavButton button)
{
    if (button != ui::nbDelete)
        return;
    db::Table& articoli = DataProgetto->Articoli;
    if (articoli.isEmpty())
        return;
    // Measurements of any sign keep the item: deleting it would leave them without their price.
    const QString codice = articoli.fieldByName(QStringLiteral("codice")).asString();
    // The stored total alone is not enough: measurements of +5 and -5 leave quan_tot_i at 0, but
    // the count of 2 on ZConproge still blocks the delete.
    if (articoli.fieldByName(QStringLiteral("quan_tot_i")).asFloat() > 0 ||
        contaMisureArticolo(DataProgetto->ZConproge, codice) > 0) {
        MostraAvviso(QStringLiteral("Articolo con misure. Per cancellare l'articolo devi prima cancellare le misure!"));
        // The refusal leaves the before-action callback as a qx::Abort exception, so the delete
        // does not go ahead.
        throw qx::Abort();
    }
}

void ComputoPage::Speed1Click()
{
    // findChild returns null when the window has no such child, and then nothing is hidden.
    if (QWidget* aiuto = ScorriListF->findChild<QWidget*>(QStringLiteral("Panel42")))
        aiuto->hide();
    // The activation after the window hides every page control: this page comes back.
    ui::keepVisibleAfterActivation(ui::enclosingPageControl(this));
    // Blocks until the price-list window closes.
    ui::execModal(*ScorriListF);
}

void ComputoPage::SpeedButton11Click()
{
    // The window measures the current item in a class: without either there is nothing to measure.
    if (!DataProgetto->Articoli.active() || DataProgetto->Articoli.isEmpty()) {
        MostraAvviso(QStringLiteral("Nessun articolo da misurare: copia prima gli articoli dal Listino"));
        return;
    }
    if (!DataProgetto->Lotti.active() || DataProgetto->Lotti.isEmpty()) {
        MostraAvviso(QStringLiteral("Nessuna classe nel progetto: inserisci prima una classe"));
        return;
    }
    PrMisureF->Panel42->hide();
    // The activation after the window hides every page control: this page comes back.
    ui::keepVisibleAfterActivation(ui::enclosingPageControl(this));
    ui::execModal(*PrMisureF);
}

void ComputoPage::SpeedButton78Click()
{
    // The wait cursor lives until the handler returns, on every path, including the confirmation
    // dialog and a cancelled run.
    ui::WaitCursor attesa;
    if (!ChiediConferma(QStringLiteral("Conveniente fare backup progetto prima di procedere.") + QStringLiteral("\n\r") +
                        QStringLiteral("Procedo col riordino degli Archivi?"))) {
        MostraInfo(QStringLiteral("Riordino Archivi cancellato."));
        return;
    }
    // The panel shows the bar only while the reorganisation runs.
    Panel428->show();
    // Hides the panel on every exit from here on: the failure return, the normal end and an
    // exception out of RiordinoArchivi.
    struct Nascondi {
        QWidget* w;
        ~Nascondi() { w->hide(); }
    } nascondi{Panel428};

    ProgressBar4->setRange(0, kMassimoRiordino);
    ProgressBar4->setValue(0);
    ProgressBar4->setTextVisible(true);
    // %v shows the raw position reported by the reorganisation, from 0 to kMassimoRiordino, not a
    // percentage.
    ProgressBar4->setFormat(QStringLiteral("%v"));
    QPalette blu = ProgressBar4->palette();
    blu.setColor(QPalette::Highlight, Qt::blue);
    ProgressBar4->setPalette(blu);

    const QString percorso = archivi::progettoAttivo().percorso;
    const EsitoRiordino esito = RiordinoArchivi(percorso, [this](int posizione) {
        ProgressBar4->setValue(posizione);
        // repaint rather than update draws the bar at once, while the reorganisation holds this
        // thread until it returns.
        ProgressBar4->repaint();
    });
    // Every grid shows the rows as the file now holds them.
    DaiDirProge(percorso);
    if (!esito.riuscito) {
        MostraAvviso(QStringLiteral("Riordino Archivi non riuscito, il progetto è rimasto com'era:") +
                     QStringLiteral("\r\n") + esito.errore);
        return;
    }
    MostraInfo(QStringLiteral("Riordino terminato"));
}
