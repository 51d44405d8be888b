/*
 * Builds and drives the measurements dialog: the item header, the class grid, the item-row and
 * measurement grids, an on-screen keypad and a command bar, all bound to the project data module.
 * The dialog alternates between a rest state and a pending state (inSospeso_), set by statoRiposo
 * and statoModifica. "Aggiungi" or "Modifica" start a pending measurement, the sign buttons
 * evaluate it, "Memorizza" stores it and "Annulla" drops it, while the data work goes through
 * estimate/misure.h. chiave_ remembers the measurement in hand so each step can bring the list
 * back to it. valutato_ keeps the text last evaluated, so a store re-evaluates when the text has
 * changed since.
 */
#include "estimate/pr_misure_window.h"

#include "common/messages.h"
#include "common/screen_fit.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/cambia_c_window.h"
#include "estimate/copia_misura_window.h"
#include "estimate/espressioni.h"
#include "estimate/misure.h"
#include "platform/db/errors.h"
#include "platform/db/format.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/html_panel.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

TPrMisureF* PrMisureF = nullptr;

namespace {

// The two panel widths set the window width: both while help is shown, the main one alone
// otherwise.
constexpr int kLarghezzaPrincipale = 1000;
constexpr int kLarghezzaAiuto = 600;
// Window heights with the keypad panel shown and hidden, used by the keypad's open and close
// buttons.
constexpr int kAltezzaConTastiera = 820;
constexpr int kAltezzaSenzaTastiera = 691;

void abilita(std::initializer_list<QWidget*> controlli, bool on)
{
    for (QWidget* w : controlli)
        w->setEnabled(on);
}

} // namespace

// mTotarti is a second table over TOTARTICOLI on the project connection, sorted by ripcod; it
// serves only as the rows dataset of a measurement move.
TPrMisureF::TPrMisureF(QWidget* parent)
    : QDialog(parent), mTotarti(nullptr, QStringLiteral("mTotarti"), &DataProgetto->ZConproge, QStringLiteral("TOTARTICOLI")),
      DmTotarti(nullptr, QStringLiteral("DmTotarti"), &mTotarti)
{
    setObjectName(QStringLiteral("PrMisureF"));
    setWindowTitle(QStringLiteral("Quotrix - Computo metrico - Misure"));
    // Kept above the other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    mTotarti.setSort(QStringLiteral("ripcod"));

    db::DataSource* art = &DataProgetto->DArticoli;
    db::DataSource* mis = &DataProgetto->DMisure;

    Panel1 = ui::panel(this, QStringLiteral("Panel1"));
    Panel1->setBevel(ui::Panel::Bevel::None);

    // ---- top bar
    SpeedButton2 = ui::speedButton(Panel1, QStringLiteral("SpeedButton2"), QStringLiteral("Esci"), QStringLiteral("Esci"));
    SpeedButton38 = ui::speedButton(Panel1, QStringLiteral("SpeedButton38"), QStringLiteral("?"), QStringLiteral("Istruzioni"));
    SpeedButton23 = ui::speedButton(Panel1, QStringLiteral("SpeedButton23"), QString(), QStringLiteral("Anteprima di Stampa"));
    SpeedButton23->hide();

    // ---- item
    DBMemo1 = ui::dbMemo(Panel1, QStringLiteral("DBMemo1"), art, QStringLiteral("ANNOTAZION"));
    // The item is only shown here: the window measures it and never edits it.
    DBMemo1->setReadOnly(true);
    DBEdit1 = ui::dbEdit(Panel1, QStringLiteral("DBEdit1"), art, QStringLiteral("CODICE"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setShowWholeText(true);
    DBEdit10 = ui::dbEdit(Panel1, QStringLiteral("DBEdit10"), art, QStringLiteral("UNITA_MIS"));
    DBEdit10->setReadOnly(true);
    DBEdit11 = ui::dbEdit(Panel1, QStringLiteral("DBEdit11"), art, QStringLiteral("PREZZO_APP"));
    DBEdit11->setReadOnly(true);

    // ---- classes
    DBNavigator2 = ui::dbNavigator(Panel1, QStringLiteral("DBNavigator2"), &DataProgetto->DLotti,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    DBGrid1 = ui::dbGrid(Panel1, QStringLiteral("DBGrid1"), &DataProgetto->DLotti);
    DBGrid1->setColumns({{QStringLiteral("Classe"), QStringLiteral("num"), 60},
                         {QStringLiteral("Descrizione"), QStringLiteral("descri"), 200},
                         {QStringLiteral("IVA"), QStringLiteral("iva"), 40},
                         {QStringLiteral("Importo"), QStringLiteral("importo"), 100}});
    // A class is chosen by clicking or navigating, which refilters the list; it is never edited
    // here.
    DBGrid1->setReadOnly(true);

    // ---- item row and measurements
    DBGrid2 = ui::dbGrid(Panel1, QStringLiteral("DBGrid2"), &DataProgetto->DTotarti);
    DBGrid2->setColumns({{QStringLiteral("Articolo"), QStringLiteral("codice"), 150},
                         {QStringLiteral("Classe"), QStringLiteral("riparto"), 50},
                         {QStringLiteral("U.Mis"), QStringLiteral("unita_mis"), 50},
                         {QStringLiteral("Quantità Totale"), QStringLiteral("quan_tot_i"), 110},
                         {QStringLiteral("Importo Totale"), QStringLiteral("tot_arti_i"), 110}});
    DBGrid3 = ui::dbGrid(Panel1, QStringLiteral("DBGrid3"), mis);
    DBGrid3->setColumns({{QStringLiteral("Rip."), QStringLiteral("riparto"), 50},
                         {QStringLiteral("N.Mis."), QStringLiteral("n_mis"), 60},
                         {QStringLiteral("prodotto"), QStringLiteral("prodotto"), 120}});
    // A quantity is only ever the evaluation of its expression: never typed here.
    DBGrid3->setReadOnly(true);

    // ---- keypad panel
    Panel12 = ui::panel(Panel1, QStringLiteral("Panel12"));
    Panel11 = ui::panel(Panel12, QStringLiteral("Panel11"));
    // Key labels are inserted through testoTasto(b->text()), so each label, this sign included, is
    // exactly what testoTasto receives.
    const QString diviso = QString(QChar(0x00F7));
    BitBtn1 = ui::bitBtn(Panel11, QStringLiteral("BitBtn1"), QStringLiteral("["));
    BitBtn2 = ui::bitBtn(Panel11, QStringLiteral("BitBtn2"), QStringLiteral("{"));
    BitBtn3 = ui::bitBtn(Panel11, QStringLiteral("BitBtn3"), QStringLiteral("}"));
    BitBtn4 = ui::bitBtn(Panel11, QStringLiteral("BitBtn4"), QStringLiteral("]"));
    BitBtn5 = ui::bitBtn(Panel11, QStringLiteral("BitBtn5"), QStringLiteral("+"));
    BitBtn6 = ui::bitBtn(Panel11, QStringLiteral("BitBtn6"), QStringLiteral("-"));
    BitBtn7 = ui::bitBtn(Panel11, QStringLiteral("BitBtn7"), QStringLiteral("x"));
    BitBtn8 = ui::bitBtn(Panel11, QStringLiteral("BitBtn8"), diviso);
    BitBtn9 = ui::bitBtn(Panel11, QStringLiteral("BitBtn9"), QStringLiteral("7"));
    BitBtn10 = ui::bitBtn(Panel11, QStringLiteral("BitBtn10"), QStringLiteral("8"));
    BitBtn11 = ui::bitBtn(Panel11, QStringLiteral("BitBtn11"), QStringLiteral("9"));
    BitBtn12 = ui::bitBtn(Panel11, QStringLiteral("BitBtn12"), QStringLiteral("4"));
    BitBtn13 = ui::bitBtn(Panel11, QStringLiteral("BitBtn13"), QStringLiteral("5"));
    BitBtn14 = ui::bitBtn(Panel11, QStringLiteral("BitBtn14"), QStringLiteral("6"));
    BitBtn15 = ui::bitBtn(Panel11, QStringLiteral("BitBtn15"), QStringLiteral("1"));
    BitBtn16 = ui::bitBtn(Panel11, QStringLiteral("BitBtn16"), QStringLiteral("2"));
    BitBtn17 = ui::bitBtn(Panel11, QStringLiteral("BitBtn17"), QStringLiteral("3"));
    BitBtn18 = ui::bitBtn(Panel11, QStringLiteral("BitBtn18"), QStringLiteral("0"));
    BitBtn19 = ui::bitBtn(Panel11, QStringLiteral("BitBtn19"), QStringLiteral(","));
    BitBtn22 = ui::bitBtn(Panel11, QStringLiteral("BitBtn22"), QStringLiteral("("));
    BitBtn23 = ui::bitBtn(Panel11, QStringLiteral("BitBtn23"), QStringLiteral(")"));
    // The backspace, delete and space keys are not inserted as text; they send real key events to
    // the editor.
    BitBtn25 = ui::bitBtn(Panel11, QStringLiteral("BitBtn25"), QString(QChar(0x2190)));
    BitBtn25->setToolTip(QStringLiteral("Canc. Carattere a SX"));
    BitBtn26 = ui::bitBtn(Panel11, QStringLiteral("BitBtn26"), QStringLiteral("Canc."));
    BitBtn26->setToolTip(QStringLiteral("Canc. Carattere a DX"));
    BitBtn27 = ui::bitBtn(Panel11, QStringLiteral("BitBtn27"), QString(QChar(0x2423)));
    BitBtn27->setToolTip(QStringLiteral("Inserisci spazio"));
    BitBtn21 = ui::bitBtn(Panel12, QStringLiteral("BitBtn21"), QStringLiteral("X"));
    BitBtn21->setToolTip(QStringLiteral("Chiudi"));
    DBMmis1 = ui::dbMemo(Panel12, QStringLiteral("DBMmis1"), mis, QStringLiteral("MISURA"));
    // The computable form is shown only, never typed into.
    DBMmis1->setReadOnly(true);
    BitBtn24 = ui::bitBtn(Panel12, QStringLiteral("BitBtn24"), QStringLiteral("Copia"));
    Button1 = ui::bitBtn(Panel12, QStringLiteral("Button1"), QStringLiteral("Correggi misura"));

    // ---- measurement
    DBEdit4 = ui::dbEdit(Panel1, QStringLiteral("DBEdit4"), mis, QStringLiteral("N_MIS"));
    DBEdit4->setReadOnly(true);
    DBMmis = ui::dbMemo(Panel1, QStringLiteral("DBMmis"), mis, QStringLiteral("espre1"));
    BitBtn28 = ui::bitBtn(Panel1, QStringLiteral("BitBtn28"), QStringLiteral("..."));
    BitBtn28->setToolTip(QStringLiteral("Tastiera virtuale"));
    DBEdit8 = ui::dbEdit(Panel1, QStringLiteral("DBEdit8"), mis, QStringLiteral("PRODOTTO"));
    DBEdit8->setReadOnly(true);
    SpeedB1 = ui::speedButton(Panel1, QStringLiteral("SpeedB1"), QStringLiteral("+"), QStringLiteral("Positiva"));
    SpeedB2 = ui::speedButton(Panel1, QStringLiteral("SpeedB2"), QStringLiteral("-"), QStringLiteral("Deduzione"));
    DBEdit2 = ui::dbEdit(Panel1, QStringLiteral("DBEdit2"), mis, QStringLiteral("RIPARTO"));
    // Disabled but kept up to date: FiltraMisure and Speed1Click write the current class number
    // into it.
    DBEdit2->setEnabled(false);
    DBEdit9 = ui::dbEdit(Panel1, QStringLiteral("DBEdit9"), mis, QStringLiteral("DESCRIZIO"));

    // ---- command bar
    DBNavigator1 = ui::dbNavigator(Panel1, QStringLiteral("DBNavigator1"), mis, {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    Speed1 = ui::speedButton(Panel1, QStringLiteral("Speed1"), QStringLiteral("Aggiungi"), QStringLiteral("Aggiungi"));
    Speed2 = ui::speedButton(Panel1, QStringLiteral("Speed2"), QStringLiteral("Cancella"), QStringLiteral("Cancella"));
    Speed3 = ui::speedButton(Panel1, QStringLiteral("Speed3"), QStringLiteral("Modifica"), QStringLiteral("Modifica"));
    Speed4 = ui::speedButton(Panel1, QStringLiteral("Speed4"), QStringLiteral("Memorizza"), QStringLiteral("Memorizza"));
    Speed5 = ui::speedButton(Panel1, QStringLiteral("Speed5"), QStringLiteral("Annulla"), QStringLiteral("Annulla"));
    SpeedButton5 = ui::speedButton(Panel1, QStringLiteral("SpeedButton5"), QStringLiteral("Sposta misura"),
                                   QStringLiteral("Cambia Classe misura"));
    SpeedBcopia = ui::speedButton(Panel1, QStringLiteral("SpeedBcopia"), QStringLiteral("Copia misura"),
                                  QStringLiteral("Copia misura da"));

    // ---- help
    Panel42 = ui::panel(this, QStringLiteral("Panel42"));
    IpHtmlPanel10 = new ui::HtmlPanel(Panel42, QStringLiteral("IpHtmlPanel10"));

    // ---- layout
    auto* finestra = new QHBoxLayout(this);
    finestra->setContentsMargins(0, 0, 0, 0);
    finestra->setSpacing(0);
    finestra->addWidget(Panel1);
    finestra->addWidget(Panel42);
    Panel1->setFixedWidth(kLarghezzaPrincipale);
    Panel42->setFixedWidth(kLarghezzaAiuto);
    (new QVBoxLayout(Panel42))->addWidget(IpHtmlPanel10);
    // Help starts hidden; SpeedButton38 toggles it.
    Panel42->hide();

    auto* colonna = new QVBoxLayout(Panel1);
    auto* alto = new QHBoxLayout;
    alto->addWidget(SpeedButton2);
    alto->addWidget(SpeedButton38);
    alto->addWidget(SpeedButton23);
    alto->addStretch(1);
    colonna->addLayout(alto);

    auto* articolo = new QGridLayout;
    articolo->addWidget(DBMemo1, 0, 0, 2, 1);
    articolo->addWidget(ui::label(Panel1, {}, QStringLiteral("Articolo")), 0, 1);
    articolo->addWidget(DBEdit1, 1, 1);
    articolo->addWidget(ui::label(Panel1, {}, QStringLiteral("Un. mis.")), 0, 2);
    articolo->addWidget(DBEdit10, 1, 2);
    articolo->addWidget(ui::label(Panel1, {}, QStringLiteral("Prezzo")), 0, 3);
    articolo->addWidget(DBEdit11, 1, 3);
    articolo->setColumnStretch(0, 1);
    DBMemo1->setFixedHeight(60);
    colonna->addLayout(articolo);

    auto* griglie = new QHBoxLayout;
    auto* classi = new QVBoxLayout;
    classi->addWidget(DBNavigator2);
    classi->addWidget(DBGrid1, 1);
    griglie->addLayout(classi, 4);
    auto* righe = new QVBoxLayout;
    righe->addWidget(DBGrid2, 1);
    righe->addWidget(DBGrid3, 2);
    griglie->addLayout(righe, 5);
    colonna->addLayout(griglie, 1);

    auto* tasti = new QGridLayout(Panel11);
    tasti->setSpacing(2);
    const QList<QList<QPushButton*>> file = {{BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn22, BitBtn23},
                                             {BitBtn9, BitBtn10, BitBtn11, BitBtn5, BitBtn6, BitBtn25},
                                             {BitBtn12, BitBtn13, BitBtn14, BitBtn7, BitBtn8, BitBtn26},
                                             {BitBtn15, BitBtn16, BitBtn17, BitBtn18, BitBtn19, BitBtn27}};
    for (int r = 0; r < file.size(); ++r)
        for (int c = 0; c < file[r].size(); ++c) {
            // NoFocus keeps the caret in the measurement editor while the keypad is clicked.
            file[r][c]->setFixedSize(44, 32);
            file[r][c]->setFocusPolicy(Qt::NoFocus);
            tasti->addWidget(file[r][c], r, c);
        }
    auto* tastiera = new QHBoxLayout(Panel12);
    tastiera->addWidget(Panel11);
    auto* calcolabile = new QVBoxLayout;
    calcolabile->addWidget(DBMmis1, 1);
    auto* sottoCalcolabile = new QHBoxLayout;
    sottoCalcolabile->addWidget(BitBtn24);
    sottoCalcolabile->addWidget(Button1);
    sottoCalcolabile->addStretch(1);
    calcolabile->addLayout(sottoCalcolabile);
    tastiera->addLayout(calcolabile, 1);
    tastiera->addWidget(BitBtn21, 0, Qt::AlignTop);
    colonna->addWidget(Panel12);

    auto* misura = new QGridLayout;
    misura->addWidget(ui::label(Panel1, {}, QStringLiteral("Numero")), 0, 0);
    misura->addWidget(DBEdit4, 1, 0);
    misura->addWidget(ui::label(Panel1, {}, QStringLiteral("Misure")), 0, 1);
    misura->addWidget(DBMmis, 1, 1, 2, 1);
    misura->addWidget(BitBtn28, 1, 2);
    misura->addWidget(ui::label(Panel1, {}, QStringLiteral("Prodotto")), 0, 3);
    misura->addWidget(DBEdit8, 1, 3);
    auto* segni = new QHBoxLayout;
    segni->addWidget(SpeedB1);
    segni->addWidget(SpeedB2);
    segni->addWidget(DBEdit2);
    misura->addLayout(segni, 2, 3);
    misura->addWidget(ui::label(Panel1, {}, QStringLiteral("Descrizione Misura")), 3, 0, 1, 2);
    misura->addWidget(DBEdit9, 4, 0, 1, 4);
    misura->setColumnStretch(1, 1);
    DBEdit4->setFixedWidth(70);
    DBEdit2->setFixedWidth(50);
    DBMmis->setFixedHeight(70);
    colonna->addLayout(misura);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(DBNavigator1);
    for (QWidget* w : {static_cast<QWidget*>(Speed1), static_cast<QWidget*>(Speed2), static_cast<QWidget*>(Speed3),
                       static_cast<QWidget*>(Speed4), static_cast<QWidget*>(Speed5), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedBcopia)})
        comandi->addWidget(w);
    comandi->addStretch(1);
    colonna->addLayout(comandi);

    // ---- wiring
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton38->onClick = [this] { SpeedButton38Click(); };
    DBGrid1->onCellClick = [this] { DBGrid1CellClick(); };
    DBNavigator2->onClick = [this](ui::NavButton) { DBNavigator2Click(); };
    Speed1->onClick = [this] { Speed1Click(); };
    Speed2->onClick = [this] { Speed2Click(); };
    Speed3->onClick = [this] { Speed3Click(); };
    Speed4->onClick = [this] { Speed4Click(); };
    Speed5->onClick = [this] { Speed5Click(); };
    SpeedB1->onClick = [this] { SpeedB1Click(); };
    SpeedB2->onClick = [this] { SpeedB2Click(); };
    SpeedButton5->onClick = [this] { SpeedButton5Click(); };
    SpeedBcopia->onClick = [this] { SpeedBcopiaClick(); };
    ui::onClicked(Button1, [this] { Button1Click(); });
    ui::onClicked(BitBtn24, [this] { BitBtn24Click(); });
    ui::onClicked(BitBtn28, [this] { BitBtn28Click(); });
    ui::onClicked(BitBtn21, [this] { BitBtn21Click(); });
    // Brackets, digits, operators and comma insert their own label at the caret.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8, BitBtn9, BitBtn10,
                           BitBtn11, BitBtn12, BitBtn13, BitBtn14, BitBtn15, BitBtn16, BitBtn17, BitBtn18, BitBtn19,
                           BitBtn22, BitBtn23})
        ui::onClicked(b, [this, b] { InserisciTasto(b->text()); });
    // The editing keys act when the mouse button goes down.
    const std::pair<QPushButton*, int> modifica[] = {{BitBtn25, Qt::Key_Backspace}, {BitBtn26, Qt::Key_Delete},
                                                     {BitBtn27, Qt::Key_Space}};
    for (const auto& [b, tasto] : modifica) {
        const int k = tasto;
        // The key is copied into the lambda, so each button keeps its own key.
        QObject::connect(b, &QPushButton::pressed, this, [this, k] {
            ui::runHandler([this, k] {
                // The editor takes focus first so the synthetic press and release land there. Only
                // Space carries text, so it inserts a space while the other two act as editing
                // keys.
                DBMmis->setFocus();
                const QString t = k == Qt::Key_Space ? QStringLiteral(" ") : QString();
                QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, t);
                QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier, t);
                QApplication::sendEvent(DBMmis, &giu);
                QApplication::sendEvent(DBMmis, &su);
                if (k == Qt::Key_Delete)
                    DBMmis->setFocus();
            });
        });
    }

    // Runs last, once every widget is laid out, so its width and height use the final panels.
    FormCreate();
}

TPrMisureF::~TPrMisureF() = default;

// ---- lifecycle

void TPrMisureF::FormCreate()
{
    // The first size counts the help panel and the keypad height; FormShow later narrows it to the
    // main panel.
    AdattaSchermo(this);
    resize(Panel1->width() + Panel42->width(), kAltezzaConTastiera);
}

void TPrMisureF::FormShow()
{
    // The layout is activated first so Panel1's width is current before resizing.
    layout()->activate();
    resize(Panel1->width(), height());
}

void TPrMisureF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shows caused by the window system (e.g. a restore) are skipped, and only a programmatic show
    // reruns FormShow and FormActivate.
    if (e->spontaneous())
        return;
    ui::runHandler([this] {
        FormShow();
        FormActivate();
    });
}

// A pending measurement is stored or dropped by the user's answer before closing. If the store
// fails, inSospeso_ stays true and the dialog stays open.
void TPrMisureF::done(int r)
{
    bool chiudi = true;
    ui::runHandler([&] {
        if (inSospeso_) {
            if (ChiediConferma(QStringLiteral("Misura non memorizzata. La memorizzo ?")))
                Speed4Click();
            else
                Speed5Click();
            // A store that failed keeps the window open on the measurement.
            chiudi = !inSospeso_;
        }
        if (chiudi)
            FormClose();
    });
    // QDialog::done runs only after FormClose has restored the separator and filters.
    if (chiudi)
        QDialog::done(r);
}

void TPrMisureF::FormActivate()
{
    // The window works with '.' as decimal separator. Unmodified edits are reset so they redisplay
    // with it, and the grids are repainted.
    if (db::decimalSeparator() != QLatin1Char('.')) {
        db::setDecimalSeparator(QLatin1Char('.'));
        // The window's controls show their numbers again with the new separator
        // (the cursors stay where they are).
        for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
            if (!e->modified())
                e->reset();
        for (ui::DBGrid* g : findChildren<ui::DBGrid*>())
            g->viewport()->update();
    }
    // Coming back from the copy chooser while adding: the addition stays as it is.
    if (inSospeso_)
        return;
    db::Table& piu = DataProgePlus->misure;
    // When the project module's measurement list has rows, the class moves to that measurement's
    // class before filtering.
    if (piu.active() && !piu.isEmpty())
        DataProgetto->Lotti.locate(QStringLiteral("num"), db::Value(piu.fieldByName("riparto").asString()));
    FiltraMisure();
    MisuraNuova = false;
    DaCancellare = false;
    statoRiposo(false);
}

void TPrMisureF::FormClose()
{
    // Undoes FormActivate's '.' separator and leaves the filters as closing expects.
    db::setDecimalSeparator(QLatin1Char(','));
    filtriChiusura(DataProgetto->Misure, DataProgetto->Totarti);
}

void TPrMisureF::SpeedButton2Click()
{
    // Reopens Misure if closed; close() then goes through done(), which handles a pending
    // measurement.
    if (!DataProgetto->Misure.active())
        DataProgetto->Misure.open();
    close();
}

void TPrMisureF::centra()
{
    // Centres the window on the available area of its screen, after its width has changed.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TPrMisureF::SpeedButton38Click()
{
    // Showing help widens the window by the help panel and loads the page; hiding narrows it back.
    // The layout is activated before each resize.
    if (Panel42->isHidden()) {
        Panel42->show();
        layout()->activate();
        resize(Panel1->width() + Panel42->width(), height());
        MostraPaginaHtml(QStringLiteral("Help/ProCompMisure.html"), IpHtmlPanel10);
    } else {
        Panel42->hide();
        layout()->activate();
        resize(Panel1->width(), height());
    }
    centra();
}

void TPrMisureF::BitBtn28Click()
{
    Panel12->show();
    resize(width(), kAltezzaConTastiera);
}

void TPrMisureF::BitBtn21Click()
{
    Panel12->hide();
    resize(width(), kAltezzaSenzaTastiera);
}

// ---- state of the buttons

void TPrMisureF::statoRiposo(bool copiaInvariata)
{
    abilita({SpeedB1, SpeedB2, Speed4, Speed5}, false);
    abilita({Speed1, Speed2, Speed3}, true);
    if (!copiaInvariata)
        SpeedBcopia->setEnabled(false);
    inSospeso_ = false;
    valutato_.reset();
    deduzione_ = false;
    abilitaControlli();
}

// "Memorizza" stays off until an evaluation succeeds, a form is rebuilt or a copy is taken. The
// copy button is offered only when adding.
void TPrMisureF::statoModifica(bool aggiunta)
{
    abilita({SpeedB1, SpeedB2, Speed5}, true);
    abilita({Speed1, Speed2, Speed3, Speed4}, false);
    if (aggiunta)
        SpeedBcopia->setEnabled(true);
    inSospeso_ = true;
    abilitaControlli();
    DBMmis->setFocus();
}

void TPrMisureF::abilitaControlli()
{
    // At rest the grids, navigators, "Correggi misura" and "Sposta misura" are enabled and the two
    // text fields are read-only; when pending it is the reverse.
    const bool riposo = !inSospeso_;
    // Moving the class, the item row or the list would post the pending
    // measurement, and so would the totals from the measurements and the move.
    abilita({DBGrid1, DBNavigator2, DBGrid2, DBGrid3, DBNavigator1, Button1, SpeedButton5}, riposo);
    // The measurement takes text only between "Aggiungi" or "Modifica" and its end.
    DBMmis->setReadOnly(riposo);
    DBEdit9->setReadOnly(riposo);
}

// After a successful deduction both sign buttons lock, while a positive evaluation leaves them on.
// A failure always re-enables both.
void TPrMisureF::dopoValutazione(bool deduzione, bool riuscita)
{
    if (riuscita) {
        Speed4->setEnabled(true);
        if (deduzione)
            abilita({SpeedB1, SpeedB2}, false);
    } else {
        // Refused: the user corrects the text and evaluates again.
        abilita({SpeedB1, SpeedB2}, true);
    }
}

// esaminaMisura decides whether the stored text and quantity already count as an evaluation. If
// so, the current editor text is remembered, so "Memorizza" won't evaluate it again unless it
// changes.
void TPrMisureF::valutataCome(const QString& espre1, double prodotto)
{
    const EsameMisura e = esaminaMisura(espre1, prodotto);
    deduzione_ = e.deduzione;
    if (e.valutata)
        valutato_ = DBMmis->text();
    else
        valutato_.reset();
}

void TPrMisureF::tornaAllaMisura()
{
    db::Table& m = DataProgetto->Misure;
    // Moves only when a measurement is in hand, the list is open and it sits elsewhere.
    if (chiave_ != 0 && m.active() && m.currentKey() != chiave_)
        m.gotoKey(chiave_);
}

// ---- filters

void TPrMisureF::FiltraMisure()
{
    // The list and the item rows follow the current item and class.
    const QString c = DataProgetto->Articoli.fieldByName("codice").asString();
    const QString n = DataProgetto->Lotti.fieldByName("num").asString();
    DBEdit2->setText(n);
    filtriMisure(DataProgetto->Misure, DataProgetto->Totarti, c, n);
}

void TPrMisureF::DBGrid1CellClick()
{
    FiltraMisure();
}

void TPrMisureF::DBNavigator2Click()
{
    FiltraMisure();
}

// ---- expressions

void TPrMisureF::ConvertiEspressione()
{
    scriviForme(DataProgetto->Misure, DBMmis->text());
}

void TPrMisureF::BitBtn24Click()
{
    db::Table& m = DataProgetto->Misure;
    // At rest, an empty list makes this a no-op. Otherwise it first starts "Modifica" on the
    // current measurement, so the rebuilt form is stored like any change.
    if (!inSospeso_) {
        if (m.isEmpty())
            return;
        // The rebuilt form is a change of the current measurement like any other.
        Speed3Click();
    }
    tornaAllaMisura();
    ricopiaForma(m);
    DBMmis->moveCursor(QTextCursor::End);
    // The rebuilt form counts as stored-ready without a new evaluation.
    Speed4->setEnabled(true);
}

void TPrMisureF::InserisciTasto(const QString& tasto)
{
    // At rest the editor is read-only and keypad presses are ignored.
    if (!DBMmis->acceptsInput())
        return;
    // Straight into the editor at the caret: the user's clipboard stays as it was.
    DBMmis->insertPlainText(testoTasto(tasto));
    DBMmis->setFocus();
}

// Outside the pending state nothing is evaluated and it returns false. The sign is kept in
// deduzione_ so a later "Memorizza" re-evaluates with it.
bool TPrMisureF::valuta(bool deduzione)
{
    if (!inSospeso_)
        return false;
    DBMmis->setFocus();
    deduzione_ = deduzione;
    valutato_.reset();
    const QString digitata = DBMmis->text();
    bool riuscita = false;
    try {
        tornaAllaMisura();
        ConvertiEspressione();
        // Converts and evaluates on the measurement in hand; an invalid expression shows its own
        // message, any other error a generic one.
        valutaMisura(DataProgetto->Misure, deduzione, DataProgetto->Lotti.fieldByName("num").asString());
        riuscita = true;
    } catch (const EspressioneNonValida& e) {
        ShowMessage(e.messaggio());
    } catch (const std::exception& e) {
        ShowMessage(qx::errorMessage(e) + QStringLiteral(" - Espressione non valida"));
    }
    if (riuscita)
        valutato_ = DBMmis->text();
    // The text came back re-spaced: the next key goes at its end.
    if (DBMmis->text() != digitata)
        DBMmis->moveCursor(QTextCursor::End);
    dopoValutazione(deduzione, riuscita);
    return riuscita;
}

void TPrMisureF::SpeedB1Click()
{
    valuta(false);
}

void TPrMisureF::SpeedB2Click()
{
    valuta(true);
}

// ---- measurements

TabelleMisure TPrMisureF::tabelle() const
{
    // The five datasets of the current item and class on the project connection.
    return {&DataProgetto->ZConproge, &DataProgetto->Misure, &DataProgetto->Totarti, &DataProgetto->Articoli,
            &DataProgetto->Lotti};
}

// One message per kind of missing record, however many are missing.
void TPrMisureF::avvisaMancanti(const EsitoTotali& e)
{
    if (!e.articoliMancanti.isEmpty())
        MostraInfo(QStringLiteral("Errore nel modificare Articoli"));
    if (!e.righeMancanti.isEmpty())
        MostraInfo(QStringLiteral("Errore nel modificare Articoli di progetto"));
    if (!e.classiMancanti.isEmpty())
        MostraInfo(QStringLiteral("Errore nel modificare quantità classi"));
}

void TPrMisureF::aggiornaMisureArticolo()
{
    // The project module's own measurement list is refreshed when open.
    if (DataProgePlus->misure.active())
        DataProgePlus->misure.refresh();
}

// aggiungiMisura posts an empty measurement at once, so it exists before anything is typed.
// MisuraNuova makes "Annulla" delete it.
void TPrMisureF::Speed1Click()
{
    DBEdit2->setText(DataProgetto->Lotti.fieldByName("num").asString());
    const MisuraAggiunta nuova = aggiungiMisura(tabelle());
    chiave_ = nuova.chiave;
    tornaAllaMisura();
    // In edit from the start, so that the first key typed finds the editor ready.
    DataProgetto->Misure.edit();

    // As the list shows it (001), through the column's own display format.
    DBEdit4->setText(db::formatInteger(DataProgetto->Misure.fieldByName("n_mis").displayFormat, nuova.numero));
    MisuraNuova = true;
    valutato_.reset();
    deduzione_ = false;
    statoModifica(true);
}

// chiave_ becomes the measurement being changed.
void TPrMisureF::Speed3Click()
{
    db::Table& misure = DataProgetto->Misure;
    // Nothing to change: editing an empty list would make a measurement without a number.
    if (misure.isEmpty())
        return;
    MisuraNuova = false;
    misure.edit();
    chiave_ = misure.currentKey();
    statoModifica(false);
    // Its last evaluation is the stored one, when the stored quantity is one.
    const db::Field& prodotto = misure.fieldByName("prodotto");
    // A null quantity is passed as NaN, so esaminaMisura sees no stored evaluation.
    valutataCome(misure.fieldByName("espre1").asString(), prodotto.isNull() ? std::nan("") : prodotto.asFloat());
}

void TPrMisureF::Speed4Click()
{
    if (!inSospeso_)
        return;
    tornaAllaMisura();
    // What is stored is one evaluation of the text shown.
    if (!valutato_ || DBMmis->text() != *valutato_) {
        if (!valuta(deduzione_))
            return;
    }
    db::Table& misure = DataProgetto->Misure;
    // The typed text and description are kept, so a failed store can put them back.
    const QString digitata = DBMmis->text();
    const QString descrizione = DBEdit9->text();
    try {
        // The editor's text is written into its field before the store posts the row.
        DBMmis->updateRecord();
        memorizzaMisura(tabelle());
        chiave_ = misure.currentKey();
    } catch (const std::exception& e) {
        // Nothing was stored: the measurement stays pending with what was typed.
        tornaAllaMisura();
        // The typed values are restored only when the list is back on the same measurement.
        if (chiave_ != 0 && misure.currentKey() == chiave_) {
            misure.edit();
            misure.fieldByName("espre1").setAsString(digitata);
            misure.fieldByName("descrizio").setAsString(descrizione);
        }
        valutato_.reset();
        ShowMessage(QStringLiteral("Errore:") + qx::errorMessage(e));
        return;
    }
    aggiornaMisureArticolo();
    // After a store the copy button goes off, and the next measurement starts fresh.
    statoRiposo(false);
    MisuraNuova = false;
}

void TPrMisureF::Speed5Click()
{
    // chiave_ is cleared because the measurement is no longer in hand; the copy button keeps its
    // state.
    annullaMisura(DataProgetto->Misure, chiave_, MisuraNuova);
    chiave_ = 0;
    statoRiposo(true);
    MisuraNuova = false;
}

void TPrMisureF::Speed2Click()
{
    db::Table& misure = DataProgetto->Misure;
    if (misure.isEmpty())
        return;
    // The key and number are read before the confirmation, which shows the number.
    const std::int64_t chiave = misure.currentKey();
    const int n = misure.fieldByName("n_mis").asInteger();
    if (!ChiediConferma(QStringLiteral("Cancello la misura ") + QString::number(n) + QStringLiteral(" ?")))
        return;
    // Runs on every exit after the confirmation, including an error, and returns the window to
    // rest.
    auto fine = qScopeGuard([this] {
        statoRiposo(true);
        MisuraNuova = false;
        DaCancellare = false;
        chiave_ = 0;
    });
    try {
        // The quantity being deleted is kept in UltimoProdotto, and DaCancellare stays true only
        // while the deletion runs.
        UltimoProdotto = misure.fieldByName("prodotto").asFloat();
        DaCancellare = true;
        avvisaMancanti(cancellaMisura(tabelle(), chiave).esito);
        aggiornaMisureArticolo();
    } catch (const db::DatabaseError& e) {
        // Rolled back: the list shows the measurement again, where it was.
        misure.gotoKey(chiave);
        MostraInfo(e.message());
    }
}

void TPrMisureF::Button1Click()
{
    // Recomputes the item row, item and class from the stored measurements, with no message.
    correggiMisura(tabelle());
}

// ---- moving and copying

void TPrMisureF::SpeedButton5Click()
{
    // The classes to choose from come from a second connection to the active project's file, read
    // through DMPcopia's table.
    db::Table& misure = DataProgetto->Misure;
    db::Table& articoli = DataProgetto->Articoli;
    db::Table& classi = DMPcopia->ZTable2;
    db::Connection& copia = DMPcopia->ZProge;

    // What the user meant, before the chooser opens.
    const QString da = DataProgetto->Lotti.fieldByName("num").asString();
    // An empty list gives key 0, and the move then only recomputes the classes.
    const std::int64_t chiave = misure.isEmpty() ? 0 : misure.currentKey();
    const std::int64_t chiaveArticolo = articoli.isEmpty() ? 0 : articoli.currentKey();

    // The window's activation follows, once the move is done or refused.
    auto attiva = qScopeGuard([&] {
        ui::runHandler([&] {
            FormActivate();
            if (chiave != 0)
                misure.gotoKey(chiave);
        });
    });
    auto chiudi = qScopeGuard([&] {
        if (copia.connected())
            copia.disconnect();
        if (mTotarti.active())
            mTotarti.close();
    });

    // Disconnected first so the new database path applies to a fresh connection.
    if (copia.connected())
        copia.disconnect();
    copia.setDatabase(archivi::progettoAttivo().percorso);
    copia.connect();
    classi.close();
    classi.setTableName(QStringLiteral("lotti"));
    classi.setSort(QStringLiteral("num"));
    classi.open();
    ui::execModal(*CambiaCF);

    // The target class is whichever row the chooser left the classes table on.
    const QString a = classi.fieldByName("num").asString();
    const QString descrizione = classi.fieldByName("descri").asString();
    // Refusing still runs both guards.
    if (!ChiediConferma(QStringLiteral("Confermi lo spostamento della misura ?")))
        return;
    MisuraNuova = false;

    EsitoTotali esito;
    try {
        esito = spostaMisura({&DataProgetto->ZConproge, &misure, &mTotarti, &classi, &articoli}, chiave, da, a,
                             descrizione);
    } catch (const std::exception& e) {
        // A failed move reports no missing classes.
        esito = {};
        ShowMessage(QStringLiteral("Errore:") + qx::errorMessage(e));
    }
    for (const QString& c : esito.classiMancanti)
        MostraInfo(QStringLiteral("Non Trovato : ") + c);

    // The project module shows the new amounts; the item stays the one measured.
    ModificheSospese sospese(TabelleProgetto());
    RiapriTabelleProgetto();
    RiapriTabelleProgePlus();
    sospese.riprendi();
    // Reopening may move the cursors, so the item and the module's measurement are found again by
    // key.
    if (chiaveArticolo != 0)
        articoli.gotoKey(chiaveArticolo);
    if (chiave != 0 && DataProgePlus->misure.active())
        DataProgePlus->misure.gotoKey(chiave);
}

void TPrMisureF::SpeedBcopiaClick()
{
    // chiave_ is saved before the chooser and restored after, then the list returns to it.
    const std::int64_t chiave = chiave_;
    ui::execModal(*CopiamisuraF);
    // The copy can be taken only once per addition.
    SpeedBcopia->setEnabled(false);
    // Always reactivates on leaving; while pending, FormActivate keeps the addition as it is.
    auto attiva = qScopeGuard([this] { ui::runHandler([this] { FormActivate(); }); });
    // Nothing is copied if the chooser gave nothing or the addition ended meanwhile.
    if (!CopiamisuraF->copiata || !inSospeso_)
        return;
    const MisuraCopiata& c = *CopiamisuraF->copiata;
    chiave_ = chiave;
    tornaAllaMisura();
    copiaMisura(DataProgetto->Misure, c);
    // Marks the copied text as evaluated when esaminaMisura accepts the copied quantity.
    valutataCome(c.espre1, c.prodotto);
    Speed4->setEnabled(true);
}
