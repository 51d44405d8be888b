/*
 * A page that changes prices in one of three ways chosen in RadioGroup8: manual edits followed by
 * an amounts pass, a percentage typed in Edit2, or an update from a list chosen in DBGridListini.
 * The list path connects the list and a second project connection, runs TVarPrezziLF modally,
 * closes both connections and then runs the amounts pass. Every path writes inside a transaction
 * on DataProgetto->ZConproge together with RicalcolaTotaliProgetto, then calls Speed2Click when it
 * is set. Label17 and ProgressBar1 come from the caller and are shared with the recomputation;
 * StatoARiposo puts them back at rest. RadioGroup8Click decides which panels show and what can be
 * edited.
 */
#include "estimate/variazione_prezzi_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/ricalcolo.h"
#include "estimate/var_prezzi_l_window.h"
#include "estimate/variazione_prezzi.h"
#include "platform/db/transaction.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/wait_cursor.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Text shown by the phase label while no variation runs.
const QString kPausa = QStringLiteral("Pausa");

// Bar, phase and cursor back at rest on every path.
class StatoARiposo {
public:
    // cursore_ is declared first, so the wait cursor is set on construction and restored only
    // after the bar and the label have been reset.
    StatoARiposo(QLabel* fase, QProgressBar* barra) : fase_(fase), barra_(barra) {}
    ~StatoARiposo()
    {
        barra_->setValue(0);
        fase_->setText(kPausa);
    }
    StatoARiposo(const StatoARiposo&) = delete;
    StatoARiposo& operator=(const StatoARiposo&) = delete;

private:
    ui::WaitCursor cursore_;
    QLabel* fase_;
    QProgressBar* barra_;
};

// The new list and the second project connection, open only while the window is shown.
class ConnessioniListino {
public:
    // Failures to disconnect are swallowed, so the destructor never throws; after an explicit
    // chiudi, the destructor disconnects both connections again.
    ~ConnessioniListino() { chiudi(); }
    void chiudi()
    {
        for (db::Connection* c : {&Datagen->ZDatiDati, &DataLotti->ZProge})
            try {
                c->disconnect();
            } catch (...) {
            }
    }
};

} // namespace

// label17 and progressBar1 are used right away below, so they must not be null.
VariazionePrezziPage::VariazionePrezziPage(QWidget* parent, QLabel* label17, QProgressBar* progressBar1)
    : QWidget(parent), Label17(label17), ProgressBar1(progressBar1)
{
    setObjectName(QStringLiteral("VariazionePrezziPage"));
    db::DataSource* art = &DataProgetto->DArticoli;

    LabelRegola = ui::label(this, QStringLiteral("LabelRegola"),
                            QStringLiteral("Modificabile solo Descrizione e Prezzo Applicazione di tutti gli articoli - "
                                           "Modifiche non Annullabili"));
    // Starts on Manuale, index 0.
    RadioGroup8 = ui::radioGroup(this, QStringLiteral("RadioGroup8"), QStringLiteral("Variazione Prezzi"),
                                 {QStringLiteral("Manuale"), QStringLiteral("Percentuale"),
                                  QStringLiteral("Da Listino Aggiornato")},
                                 0);
    RadioGroup8->setColumns(3);
    BitBtn1 = ui::bitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("Conferma e Procedi"));
    DBGrid14 = ui::dbGrid(this, QStringLiteral("DBGrid14"), art);
    // The Prezzo column is the only one without the last flag; according to the note in
    // RadioGroup8Click, the other three stay read-only.
    DBGrid14->setColumns({{QStringLiteral("Codice"), QStringLiteral("codice"), 120, {}, true},
                          {QStringLiteral("Descrizione"), QStringLiteral("desabb1"), 360, {}, true},
                          {QStringLiteral("-"), QStringLiteral("desabb2"), 160, {}, true},
                          {QStringLiteral("Prezzo"), QStringLiteral("prezzo_app"), 110}});
    DBNavigatorVarPrezzi = ui::dbNavigator(this, QStringLiteral("DBNavigatorVarPrezzi"), art,
                                           {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    DBMemo7 = ui::dbMemo(this, QStringLiteral("DBMemo7"), art, QStringLiteral("annotazion"));
    DBEditUnitaMis = ui::dbEdit(this, QStringLiteral("DBEditUnitaMis"), art, QStringLiteral("unita_mis"));
    DBEditUnitaMis->setReadOnly(true);
    DBEdit105 = ui::dbEdit(this, QStringLiteral("DBEdit105"), art, QStringLiteral("prezzo_app"));
    Panel104 = ui::panel(this, QStringLiteral("Panel104"));
    Edit2 = ui::edit(Panel104, QStringLiteral("Edit2"));
    Panel430 = ui::panel(this, QStringLiteral("Panel430"));
    DBGridListini = ui::dbGrid(Panel430, QStringLiteral("DBGridListini"), &DataSistema->DListini);
    DBGridListini->setColumns({{QStringLiteral("Codice"), QStringLiteral("cod"), 100},
                               {QStringLiteral("Percorso"), QStringLiteral("percolis"), 360},
                               {QStringLiteral("Descrizione"), QStringLiteral("nome"), 260}});
    DBGridListini->setReadOnly(true);
    Label17->setText(kPausa);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->addWidget(LabelRegola);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(RadioGroup8, 1);
    comandi->addWidget(BitBtn1);
    colonna->addLayout(comandi);
    auto* griglia = new QHBoxLayout;
    griglia->addWidget(DBGrid14, 3);
    auto* dettaglio = new QGridLayout;
    dettaglio->addWidget(DBNavigatorVarPrezzi, 0, 0, 1, 2);
    dettaglio->addWidget(DBMemo7, 1, 0, 1, 2);
    dettaglio->addWidget(ui::label(this, {}, QStringLiteral("Unità di misura")), 2, 0);
    dettaglio->addWidget(DBEditUnitaMis, 2, 1);
    dettaglio->addWidget(ui::label(this, {}, QStringLiteral("Prezzo d'Applicazione")), 3, 0);
    dettaglio->addWidget(DBEdit105, 3, 1);
    dettaglio->setRowStretch(1, 1);
    griglia->addLayout(dettaglio, 2);
    colonna->addLayout(griglia, 3);
    auto* percentuale = new QHBoxLayout(Panel104);
    percentuale->addWidget(ui::label(Panel104, {}, QStringLiteral("Percentuale % :")));
    percentuale->addWidget(Edit2);
    percentuale->addStretch(1);
    Edit2->setFixedWidth(80);
    colonna->addWidget(Panel104);
    auto* listini = new QVBoxLayout(Panel430);
    listini->addWidget(ui::label(Panel430, {}, QStringLiteral("Seleziona il Listino dal quale aggiornare i prezzi e "
                                                              "Conferma e Procedi")));
    listini->addWidget(DBGridListini, 1);
    colonna->addWidget(Panel430, 2);

    // ---- wiring
    RadioGroup8->onClick = [this] { RadioGroup8Click(); };
    ui::onClicked(BitBtn1, [this] { BitBtn1Click(); });
    // The register's own cell handler, on the File page "Scelta Listino".
    DBGridListini->onCellClick = [this] {
        if (auto* registro = window()->findChild<ui::DBGrid*>(QStringLiteral("DBGrid1")))
            if (registro->onCellClick)
                registro->onCellClick();
    };
    // Puts the panels and editability in line with the initial Manuale choice.
    RadioGroup8Click();
}

void VariazionePrezziPage::TabSheet16Show()
{
    // Each time the tab is shown it returns to Manuale, and the click handler is called directly
    // so that the panels follow.
    RadioGroup8->setItemIndex(0);
    RadioGroup8Click();
}

void VariazionePrezziPage::RadioGroup8Click()
{
    // With no selection (−1), both panels are hidden and the grid stays editable.
    const int scelta = RadioGroup8->itemIndex();
    const bool percentuale = scelta == 1;
    Panel104->setVisible(percentuale);
    Panel430->setVisible(scelta == 2);
    DBGrid14->setReadOnly(percentuale); // the first three columns stay read-only either way
    DBMemo7->setReadOnly(percentuale);
    DBEdit105->setReadOnly(percentuale);
    if (percentuale)
        Edit2->setFocus();
}

void VariazionePrezziPage::avanza(int posizione)
{
    // The position is kept within the bar's own range before it is shown.
    ProgressBar1->setValue(std::clamp(posizione, ProgressBar1->minimum(), ProgressBar1->maximum()));
    ui::showProgress();
}

void VariazionePrezziPage::BitBtn1Click()
{
    static const QString domande[] = {QStringLiteral("Confermi l'aggiornamento prezzi manuale ?"),
                                      QStringLiteral("Confermi l'aggiornamento prezzi percentuale ?"),
                                      QStringLiteral("Confermi l'aggiornamento prezzi di progetto da nuovo Listino ?")};
    const int scelta = RadioGroup8->itemIndex();
    // An index outside 0..2 returns silently before the array is indexed.
    if (scelta < 0 || scelta > 2 || !ChiediConferma(domande[scelta]))
        return;
    // Created only after confirmation, so the wait cursor appears once the user has agreed, and
    // every return below resets the bar and the label.
    StatoARiposo riposo(Label17, ProgressBar1);
    db::Table& articoli = DataProgetto->Articoli;
    // The active project's path is used both for the recomputation and for the second connection
    // on the list path.
    const QString progetto = archivi::progettoAttivo().percorso;
    auto passo = [this](int pos) { avanza(pos); };
    // One variation, all of it or nothing: the items' prices and amounts and the class
    // rows and totals they reach. The question and the recomputation follow on their own.
    auto variazione = [&](const std::function<void()>& prezzi) {
        {
            // The price pass and the recomputation share this transaction, and the commit comes
            // after both.
            db::Transaction transazione(DataProgetto->ZConproge, {&articoli});
            prezzi();
            // An empty phase keeps the current label text, and a negative position only refreshes
            // the display.
            RicalcolaTotaliProgetto(progetto, [this](const QString& fase, int pos) {
                if (!fase.isEmpty())
                    Label17->setText(fase);
                if (pos >= 0)
                    avanza(pos);
                else
                    ui::showProgress();
            });
            transazione.commit();
        }
        // Speed2Click runs after the transaction scope has closed.
        if (Speed2Click)
            Speed2Click();
    };
    // A price still being typed in the grid or DBEdit105 is saved here, before the transaction, so
    // that the pass includes it.
    if (articoli.editing())
        articoli.post();

    if (scelta == 0) {
        ProgressBar1->setValue(0);
        Label17->setText(QStringLiteral("Elenco Prezzi"));
        variazione([&] { ricalcolaImporti(articoli, passo); });
    } else if (scelta == 1) {
        // An empty box is handled here; any other invalid text makes leggiPercentuale throw out of
        // this handler, and riposo still resets.
        if (Edit2->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("immetti la percentuale.."));
            Edit2->setFocus();
            return;
        }
        // For example, " 15 " gives 15 and "-100" throws.
        const int p = leggiPercentuale(Edit2->text());
        ProgressBar1->setValue(0);
        Label17->setText(QStringLiteral("Elenco Prezzi"));
        variazione([&] { variaPercentuale(articoli, p, passo); });
    } else {
        // Declared before the checks, so every return below disconnects both connections.
        ConnessioniListino connessioni;
        db::Table& registro = DataSistema->Listini;
        if (!registro.active() || registro.isEmpty()) {
            ShowMessage(QStringLiteral("Nessun Listino scelto: seleziona il Listino dal quale aggiornare i prezzi"));
            return;
        }
        // The path is trimmed; an empty path is reported with the register's code.
        const QString percorso = registro.fieldByName(QStringLiteral("percolis")).asString().trimmed();
        if (percorso.isEmpty()) {
            ShowMessage(QStringLiteral("Il Listino ") + registro.fieldByName(QStringLiteral("cod")).asString() +
                        QStringLiteral(" non ha percorso: usa Correggi Percorsi"));
            return;
        }
        // Connecting never creates a file, but a missing one is told plainly.
        if (!QFileInfo(percorso).isFile()) {
            ShowMessage(QStringLiteral("Listino inesistente sul disco : ") + percorso);
            return;
        }
        // The list goes on ZDatiDati and the project on ZProge, then the four tables the window
        // uses are opened.
        ConnettiDatabase(Datagen->ZDatiDati, percorso);
        ConnettiDatabase(DataLotti->ZProge, progetto);
        for (db::Table* t : {&Datagen->ZTable2, &DataLotti->Articoli, &DataLotti->Totarti, &DataLotti->Misure})
            t->open();
        // Because cercaPerSostituire moves to the next row before examining, its first press
        // examines the second item.
        articoli.first();
        // Blocks until the window closes; VarPrezziLF must already be created.
        ui::execModal(*VarPrezziLF);
        // The activation after the window hides every page control.
        if (ui::PageControl* pc = ui::enclosingPageControl(this)) {
            pc->show();
            ui::keepVisibleAfterActivation(pc);
        }
        // Both connections are closed before the recomputation.
        connessioni.chiudi();
        // An edit the window left open on the items is saved before the final pass.
        if (articoli.editing())
            articoli.post();
        // The list path ends with the same amounts pass as the manual path, so every item's amount
        // follows its price, including prices taken from the list.
        variazione([&] { ricalcolaImporti(articoli, passo); });
    }
}
