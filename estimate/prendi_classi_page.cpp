/*
 * Lets the user open a project from the register on DataLotti, pick one of its classes and take it
 * into the active project, optionally under another code. SpeedButton81 opens the register's
 * current file and stores it in riferimento_. DBGrid37, bound to DataLotti's classes, fills the
 * class captions when a row is clicked. "Conferma" reads those captions and Edit12, then runs
 * PrendiClasse with ListBox9 as its log. DLottiDataChange and the chiusura_ link clear
 * riferimento_ and the captions as soon as DataLotti no longer shows that file, so a project must
 * be opened before a class can be confirmed.
 */
#include "estimate/prendi_classi_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/prendi_classi.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/ui/builders.h"
#include "platform/ui/char_case.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

PrendiClassiPage::PrendiClassiPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PrendiClassiPage"));
    auto* titolo = ui::panel(this, QStringLiteral("Panel435"), QStringLiteral("Prendi Classi e misure da altro progetto"));

    auto* etichettaProgetti = ui::label(this, {}, QStringLiteral("Progetto di riferimento"));
    // Bound to the register's own data source, so the row shown here is the register's current
    // row, the one SpeedButton81 reads.
    GrigliaProgetti = ui::dbGrid(this, QStringLiteral("GrigliaProgetti"), &DataSistema->DProgetti);
    GrigliaProgetti->setColumns({{QStringLiteral("Codice"), QStringLiteral("cod"), 190},
                                 {QStringLiteral("Percorso"), QStringLiteral("perco"), 360},
                                 {QStringLiteral("Descrizione"), QStringLiteral("nome"), 260}});
    GrigliaProgetti->setReadOnly(true);
    SpeedButton81 = ui::speedButton(this, QStringLiteral("SpeedButton81"), QStringLiteral("Attiva Progetto selezionato"));

    auto* etichettaClassi = ui::label(this, {}, QStringLiteral("Seleziona Classe da importare"));
    // Shows the classes of whatever file DataLotti is connected to, not necessarily the one opened
    // here; DLottiDataChange checks which file that is.
    DBGrid37 = ui::dbGrid(this, QStringLiteral("DBGrid37"), &DataLotti->DLotti);
    DBGrid37->setColumns({{QStringLiteral("Classe"), QStringLiteral("num"), 80},
                          {QStringLiteral("Descrizione"), QStringLiteral("descri"), 360}});
    DBGrid37->setReadOnly(true);

    auto* etichetta301 = ui::label(this, {}, QStringLiteral("Selezionata la Classe : "));
    Label301 = ui::label(this, QStringLiteral("Label301"), QString());
    auto* etichetta303 = ui::label(this, {}, QStringLiteral("del Progetto : "));
    Label303 = ui::label(this, QStringLiteral("Label303"), QString());
    auto* etichetta308 = ui::label(this, {}, QStringLiteral("Cambia la Classe : "));
    Label308 = ui::label(this, QStringLiteral("Label308"), QString());
    auto* etichettaIn = ui::label(this, {}, QStringLiteral("in"));
    Edit12 = ui::edit(this, QStringLiteral("Edit12"));
    ui::setUpperCase(Edit12); // class codes are capitals, as the classes page types them
    SpeedButton82 = ui::speedButton(this, QStringLiteral("SpeedButton82"), QStringLiteral("Conferma"));
    ListBox9 = ui::listBox(this, QStringLiteral("ListBox9"));
    LabelAvviso = ui::label(this, QStringLiteral("LabelAvviso"),
                            QStringLiteral("Attenzione!! è conveniente fare una copia di sicurezza del progetto attivo, "
                                           "per un eventuale ripristino - prima di confermare"));
    LabelAvviso->setWordWrap(true);
    QPalette rosso = LabelAvviso->palette();
    rosso.setColor(QPalette::WindowText, Qt::red);
    LabelAvviso->setPalette(rosso);

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    titolo->setMinimumHeight(26);
    colonna->addWidget(titolo);
    auto* corpo = new QHBoxLayout;
    colonna->addLayout(corpo, 1);

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(etichettaProgetti);
    sinistra->addWidget(GrigliaProgetti, 1);
    sinistra->addWidget(SpeedButton81, 0, Qt::AlignLeft);
    sinistra->addWidget(etichettaClassi);
    sinistra->addWidget(DBGrid37, 1);
    corpo->addLayout(sinistra, 3);

    auto* destra = new QGridLayout;
    destra->addWidget(etichetta301, 0, 0);
    destra->addWidget(Label301, 0, 1, 1, 3);
    destra->addWidget(etichetta303, 1, 0);
    destra->addWidget(Label303, 1, 1, 1, 3);
    destra->addWidget(etichetta308, 2, 0);
    destra->addWidget(Label308, 2, 1);
    destra->addWidget(etichettaIn, 2, 2);
    destra->addWidget(Edit12, 2, 3);
    Edit12->setFixedWidth(80);
    destra->addWidget(SpeedButton82, 3, 0, 1, 4, Qt::AlignLeft);
    destra->addWidget(ListBox9, 4, 0, 1, 4);
    destra->addWidget(LabelAvviso, 5, 0, 1, 4);
    // Only the log row grows with the page.
    destra->setRowStretch(4, 1);
    corpo->addLayout(destra, 2);

    // ---- wiring
    GrigliaProgetti->onCellClick = [this] { registroCellClick(); };
    SpeedButton81->onClick = [this] { SpeedButton81Click(); };
    DBGrid37->onCellClick = [this] { DBGrid37CellClick(); };
    SpeedButton82->onClick = [this] { SpeedButton82Click(); };
    // The hook captures this, which is why the destructor clears it.
    DataLotti->DLottiDataChange = [this](db::DataSource&, db::Field*) { DLottiDataChange(); };
    // Another operation pointing DataLotti elsewhere closes the reference project.
    chiusura_.onDataChange = [this] {
        // Changes while the classes are open reach the page through the hook above; this link
        // forwards only the case where the table has closed.
        if (!DataLotti->Lotti.active())
            DLottiDataChange();
    };
    chiusura_.setFieldName(QStringLiteral("num"));
    chiusura_.setDataSource(&DataLotti->DLotti);
}

PrendiClassiPage::~PrendiClassiPage()
{
    // DataLotti may already be gone when the page is destroyed, hence the null test.
    if (DataLotti)
        DataLotti->DLottiDataChange = nullptr;
}

// The register's own cell handler, on the File page "Scelta Progetto", follows the row.
void PrendiClassiPage::registroCellClick()
{
    // Looks through the whole window for grids named DBGrid2 on the same data source and runs
    // their handler; if none is found, the click does nothing more.
    for (auto* g : window()->findChildren<ui::DBGrid*>(QStringLiteral("DBGrid2")))
        if (g->dataSource() == &DataSistema->DProgetti && g->onCellClick)
            g->onCellClick();
}

void PrendiClassiPage::SpeedButton81Click()
{
    db::Table& registro = DataSistema->Progetti;
    // With no open register or no rows, cod and perco stay empty and the empty path goes to the
    // checks below.
    const bool riga = registro.active() && !registro.isEmpty();
    const QString cod = riga ? registro.fieldByName(QStringLiteral("cod")).asString() : QString();
    const QString perco = riga ? registro.fieldByName(QStringLiteral("perco")).asString() : QString();
    // The active project is refused before any question is asked.
    if (ProgettoAttivoComeRiferimento(perco)) {
        ShowMessage(kRiferimentoAttivo);
        return;
    }
    if (!ChiediConferma(QStringLiteral("Attivo progetto di riferimento : ") + cod))
        return;
    // Cleared before opening, so data changes raised while opening find riferimento_ empty and
    // return. If the opening throws, the page stays with no reference and "Conferma" refuses.
    riferimento_.clear();
    Label303->clear();
    ui::WaitCursor attesa;
    ApriProgettoRiferimento(perco); // a missing file is reported by the handler guard
    // Set only once the opening has succeeded.
    riferimento_ = perco;
    Label303->setText(cod);
    // The class current on opening is the one chosen until another is clicked.
    DLottiDataChange();
}

void PrendiClassiPage::DBGrid37CellClick()
{
    db::Table& classi = DataLotti->Lotti;
    // With no class rows, the captions keep what they showed.
    if (!classi.active() || classi.isEmpty())
        return;
    const QString num = classi.fieldByName(QStringLiteral("num")).asString();
    Label301->setText(num);
    // Label308 shows the code being changed; Edit12 holds the new one.
    Label308->setText(num);
}

void PrendiClassiPage::DLottiDataChange()
{
    if (riferimento_.isEmpty())
        return; // nothing opened here (or being opened now)
    if (!ProgettoRiferimentoAperto(riferimento_)) {
        // Closed or pointed elsewhere: the captions no longer name what "Conferma" would read.
        riferimento_.clear();
        Label301->clear();
        Label303->clear();
        Label308->clear();
        return;
    }
    db::Table& classi = DataLotti->Lotti;
    // When the open table is empty, Label301 keeps its text.
    if (!classi.isEmpty())
        Label301->setText(classi.fieldByName(QStringLiteral("num")).asString());
}

void PrendiClassiPage::SpeedButton82Click()
{
    // The class chosen, captured now: the reference grid may move meanwhile.
    const QString r = Label301->text();
    // An empty Edit12 keeps the code: Label301 "A1" with Edit12 empty takes A1 as A1, and with
    // Edit12 "B2" takes A1 as B2.
    const QString t = Edit12->text().isEmpty() ? r : Edit12->text();
    if (!ChiediConferma(QStringLiteral("Confermi l'importazione della classe ") + r)) {
        ShowMessage(QStringLiteral("Elaborazione annullata"));
        return;
    }
    // Checked after the question, so an incomplete choice is reported only once the user has
    // confirmed.
    if (r.trimmed().isEmpty() || Label303->text().trimmed().isEmpty() || !ProgettoRiferimentoAperto(riferimento_)) {
        ShowMessage(QStringLiteral("Dati su Classe o progetto incompleti"));
        return;
    }
    // A class left in edit on the classes page (a new code) waits for that page's
    // post, which carries a new code into its rows: the search for the class and the
    // takeover work on the classes as stored, and the edit is taken up again after.
    const db::EditSetAside classeInModifica(DataProgetto->Lotti);
    // Whether the target exists decides the overwrite question; its description, or the reference
    // class's, becomes the rows' description.
    const ClasseDestinazione destinazione = cercaClasseDestinazione(r, t);
    if (destinazione.presente &&
        !ChiediConferma(QStringLiteral("La Classe scelta è già presente nel progetto, procedo comunque?"))) {
        ShowMessage(QStringLiteral("Elaborazione annullata"));
        return;
    }

    ui::WaitCursor attesa;
    ListBox9->clear();
    // Captured before the copy, for the reload after it.
    const QString attivo = archivi::progettoAttivo().percorso;
    QString errore;
    try {
        PrendiClasse(r, t, destinazione.descrizione, [this](const QString& voce, bool scorrevole) {
            ListBox9->addItem(voce);
            // Repainted only for the phases that allow it, so later lines are drawn at the next
            // event cycle.
            if (scorrevole)
                ListBox9->repaint();
        });
    } catch (const std::exception& e) {
        // The error is held rather than shown, so the reload below runs on failure as well.
        errore = qx::errorMessage(e);
    }
    // The active project's tables back in their rest state with the rows the file holds.
    DaiDirProge(attivo);
    if (!errore.isEmpty()) {
        ShowMessage(errore);
        return;
    }
    ShowMessage(QStringLiteral("Elaborazione finita"));
    // On success the log is emptied; after an error it stays, showing the last table or column
    // reached.
    ListBox9->clear();
}
