/*
 * Shows the current price analysis read-only (its category, code, description, cost and lines) and
 * takes a new code for its copy. The constructor lays out the widgets and wires the two buttons,
 * then FormCreate fits the window to the screen and defines and opens the line buffer BufAna.
 * Showing the window puts the focus in the code box. Salva checks that there is an analysis, asks
 * for confirmation, requires a complete code that is not already in the table, hands the copy to
 * duplicaAnalisi with BufAna as its buffer, then closes the window as accepted.
 */
#include "pricelists/duplica_ana_window.h"

#include "common/messages.h"
#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/handler.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/speed_button.h"
#include "pricelists/analisi_calcoli.h"
#include "pricelists/duplica_calcoli.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

// Null until the window is created.
TDuplicaAnaF* DuplicaAnaF = nullptr;

namespace {

// One mask for both the typing box and the completeness check in SpeedButton1Click, so a code the
// box accepts is judged by the same rule.
const QString kMascheraCodiceAnalisi = QStringLiteral("!>AA.AAA;1;_");

} // namespace

TDuplicaAnaF::TDuplicaAnaF(QWidget* parent)
    : QDialog(parent), BufAna(nullptr, QStringLiteral("BufAna")), DataSource1(nullptr, QStringLiteral("DataSource1"), &BufAna)
{
    setObjectName(QStringLiteral("DuplicaAnaF"));
    setWindowTitle(QStringLiteral("Duplicazione Analisi"));
    TDataSistema& s = *DataSistema;

    Label1 = ui::label(this, QStringLiteral("Label1"), QStringLiteral("Analisi in uso"));
    QLabel* pa = ui::label(this, QString(), QStringLiteral("PA."));
    DBEdit198 = ui::dbEdit(this, QStringLiteral("DBEdit198"), &s.Dgesana, QStringLiteral("rip"));
    QLabel* punto = ui::label(this, QString(), QStringLiteral("."));
    DBEdit187 = ui::dbEdit(this, QStringLiteral("DBEdit187"), &s.Dgesana, QStringLiteral("codana"));
    DBMemo14 = ui::dbMemo(this, QStringLiteral("DBMemo14"), &s.Dgesana, QStringLiteral("descrizio"));
    DBEdit189 = ui::dbEdit(this, QStringLiteral("DBEdit189"), &s.Dgesana, QStringLiteral("costo"));
    DBGrid23 = ui::dbGrid(this, QStringLiteral("DBGrid23"), &s.Danalisi);
    Label2 = ui::label(this, QStringLiteral("Label2"), QStringLiteral("Nuova Analisi"));
    QLabel* paNuova = ui::label(this, QString(), QStringLiteral("PA."));
    // Bound to the same category field as DBEdit198, so the new code is shown under the current
    // analysis's category.
    DBEdit199 = ui::dbEdit(this, QStringLiteral("DBEdit199"), &s.Dgesana, QStringLiteral("rip"));
    QLabel* puntoNuova = ui::label(this, QString(), QStringLiteral("."));
    // Typed as every analysis code is, and stored in the same form ("01.002").
    NCodice = ui::maskEdit(this, QStringLiteral("NCodice"), kMascheraCodiceAnalisi);
    SpeedButton1 = ui::speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Salva"));
    SpeedButton3 = ui::speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Esci"));

    // Everything shown is the current analysis and cannot be changed here: NCodice is the only box
    // the user types in.
    for (ui::DBEdit* e : {DBEdit198, DBEdit187, DBEdit189, DBEdit199})
        e->setReadOnly(true);
    DBMemo14->setReadOnly(true);
    DBGrid23->setReadOnly(true);
    DBGrid23->addColumn(QStringLiteral("Codice"), QStringLiteral("codice"), 110);
    DBGrid23->addColumn(QStringLiteral("Descrizione"), QStringLiteral("descrizio"), 260);
    DBGrid23->addColumn(QStringLiteral("Prezzo"), QStringLiteral("prezzo"), 80, Qt::AlignRight);
    DBGrid23->addColumn(QStringLiteral("Coeff."), QStringLiteral("coeffi"), 60, Qt::AlignRight);
    DBGrid23->addColumn(QStringLiteral("N.U."), QStringLiteral("usovolte"), 50, Qt::AlignRight);
    DBGrid23->addColumn(QStringLiteral("Costo"), QStringLiteral("costo"), 80, Qt::AlignRight);
    DBEdit198->setMaximumWidth(50);
    DBEdit199->setMaximumWidth(50);
    DBEdit187->setMaximumWidth(90);
    NCodice->setMaximumWidth(90);

    auto* inUso = new QHBoxLayout;
    inUso->addWidget(Label1);
    inUso->addWidget(pa);
    inUso->addWidget(DBEdit198);
    inUso->addWidget(punto);
    inUso->addWidget(DBEdit187);
    inUso->addWidget(DBEdit189);
    inUso->addStretch(1);
    auto* nuova = new QHBoxLayout;
    nuova->addWidget(Label2);
    nuova->addWidget(paNuova);
    nuova->addWidget(DBEdit199);
    nuova->addWidget(puntoNuova);
    nuova->addWidget(NCodice);
    nuova->addStretch(1);
    nuova->addWidget(SpeedButton1);
    nuova->addWidget(SpeedButton3);
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(inUso);
    colonna->addWidget(DBMemo14);
    DBMemo14->setMaximumHeight(60);
    colonna->addWidget(DBGrid23, 1);
    colonna->addLayout(nuova);
    resize(760, 460);

    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    FormCreate();
}

void TDuplicaAnaF::FormCreate()
{
    AdattaSchermo(this);
    // The columns are cleared first, so calling FormCreate again rebuilds the same set instead of
    // adding it twice.
    BufAna.clearColumns();
    BufAna.addColumn(QStringLiteral("codana"), db::FieldType::String, 50);
    BufAna.addColumn(QStringLiteral("codice"), db::FieldType::String, 50);
    BufAna.addColumn(QStringLiteral("descrizio"), db::FieldType::String, 250);
    BufAna.addColumn(QStringLiteral("prezzo"), db::FieldType::Float);
    BufAna.addColumn(QStringLiteral("coeffi"), db::FieldType::Float);
    BufAna.addColumn(QStringLiteral("usovolte"), db::FieldType::Float);
    BufAna.addColumn(QStringLiteral("costo"), db::FieldType::Float);
    BufAna.addColumn(QStringLiteral("unita_mis"), db::FieldType::String, 50);
    BufAna.addColumn(QStringLiteral("clacod"), db::FieldType::String, 50);
    BufAna.addColumn(QStringLiteral("rip"), db::FieldType::String, 50);
    // Opened empty here, before any duplication fills it.
    BufAna.open();
}

void TDuplicaAnaF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs after the base show, when the code box is visible and can take the focus.
    ui::runHandler([this] { FormShow(); });
}

void TDuplicaAnaF::FormShow()
{
    NCodice->setFocus();
    // Selected so that typing replaces what is left in the box from the previous copy.
    NCodice->selectAll();
}

void TDuplicaAnaF::SpeedButton1Click()
{
    TDataSistema& s = *DataSistema;
    // Checked before the question, so nothing is asked when there is nothing to copy.
    if (!s.gesana.active() || s.gesana.isEmpty()) {
        MostraAvviso(QStringLiteral("Nessuna analisi da duplicare"));
        return;
    }
    if (!ChiediConferma(QStringLiteral("Confermi la duplicazione dell'analisi")))
        return;
    const QString nuovo = NCodice->value();
    const db::EditMask maschera = db::EditMask::parse(kMascheraCodiceAnalisi);
    // With the mask, "01.002" is complete and passes, while "01.0" leaves places empty and is
    // refused.
    if (!maschera.isComplete(nuovo)) {
        MostraAvviso(QStringLiteral("Scrivi il codice intero della nuova analisi: due e tre lettere o cifre (es. 01.002)"));
        return;
    }
    // Looked up in the table: the current analysis stays the source.
    if (codiceAnalisiPresente(s.ZSistema, nuovo, 0)) {
        MostraInfo(QStringLiteral("Codice già presente nell'analisi, Cambialo."));
        return;
    }
    // Runs only after every check above has passed.
    duplicaAnalisi(s.ZSistema, s.gesana, s.analisi, BufAna, nuovo);
    MostraInfo(QStringLiteral("Duplicazione finita"));
    // Ends the modal run as accepted.
    accept();
}

void TDuplicaAnaF::SpeedButton3Click()
{
    reject();
}
