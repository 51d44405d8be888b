#include "estimate/dati_generali_page.h"

#include "common/messages.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The columns this page edits.
const char* const kCampi[] = {"COMUNE", "INTE1", "DESCRIZ1", "DESCRIZ10", "COMMITTE", "PROGETTIS", "DATA", "DIV_RIPART"};

db::Table& progetto()
{
    return DataProgetto->Progetto;
}

QStringList campiPropri()
{
    QStringList out;
    for (const char* c : kCampi)
        if (progetto().findField(QLatin1String(c)))
            out << QLatin1String(c);
    return out;
}

} // namespace

DatiGeneraliPage::DatiGeneraliPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DatiGeneraliPage"));
    db::DataSource* pr = &DataProgetto->DProgetto;

    // ---- command bar
    PanelComandiDatiGenerali = ui::panel(this, QStringLiteral("PanelComandiDatiGenerali"));
    SpeedButton8 = ui::speedButton(PanelComandiDatiGenerali, QStringLiteral("SpeedButton8"), QStringLiteral("Modifica"));
    SpeedButton7 = ui::speedButton(PanelComandiDatiGenerali, QStringLiteral("SpeedButton7"), QStringLiteral("Conferma"));
    SpeedButton6 = ui::speedButton(PanelComandiDatiGenerali, QStringLiteral("SpeedButton6"), QStringLiteral("Annulla"));

    // ---- fields
    PanelDatiGenerali = ui::panel(this, QStringLiteral("PanelDatiGenerali"));
    QWidget* d = PanelDatiGenerali;
    DBEdit5 = ui::dbEdit(d, QStringLiteral("DBEdit5"), pr, QStringLiteral("COMUNE"));
    DBMemo19 = ui::dbMemo(d, QStringLiteral("DBMemo19"), pr, QStringLiteral("INTE1"));
    DBMemo2 = ui::dbMemo(d, QStringLiteral("DBMemo2"), pr, QStringLiteral("DESCRIZ1"));
    DBEdit31 = ui::dbEdit(d, QStringLiteral("DBEdit31"), pr, QStringLiteral("DESCRIZ10"));
    DBEdit32 = ui::dbEdit(d, QStringLiteral("DBEdit32"), pr, QStringLiteral("COMPUTO"));
    DBEdit32->setReadOnly(true);
    DBEdit33 = ui::dbEdit(d, QStringLiteral("DBEdit33"), pr, QStringLiteral("COMMITTE"));
    DBEdit34 = ui::dbEdit(d, QStringLiteral("DBEdit34"), pr, QStringLiteral("PROGETTIS"));
    DBEdit35 = ui::dbEdit(d, QStringLiteral("DBEdit35"), pr, QStringLiteral("DATA"));
    DBComboBox4 = ui::dbComboBox(d, QStringLiteral("DBComboBox4"), pr, QStringLiteral("DIV_RIPART"),
                                 {QStringLiteral("S"), QStringLiteral("N")});
    DBComboBox4->setComboStyle(ui::DBComboBox::Style::DropDownList);

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout(PanelComandiDatiGenerali);
    barra->setContentsMargins(4, 2, 4, 2);
    for (ui::SpeedButton* b : {SpeedButton8, SpeedButton7, SpeedButton6}) {
        b->setMinimumWidth(100);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    colonna->addWidget(PanelComandiDatiGenerali);

    auto* griglia = new QGridLayout(d);
    griglia->setContentsMargins(12, 8, 12, 8);
    int r = 0;
    auto riga = [&](const QString& caption, QWidget* w, int stretch = 0) {
        griglia->addWidget(ui::label(d, {}, caption), r, 0, Qt::AlignLeft | Qt::AlignTop);
        griglia->addWidget(w, r, 1);
        griglia->setRowStretch(r, stretch);
        ++r;
    };
    riga(QStringLiteral("Prima intestazione"), DBEdit5);
    riga(QStringLiteral("Altre intestazioni"), DBMemo19, 1);
    riga(QStringLiteral("Descrizione  lavori"), DBMemo2, 2);
    riga(QStringLiteral("Intestazione Elaborati"), DBEdit31);
    riga(QStringLiteral("Ultimo Elaborato Stampato"), DBEdit32);
    riga(QStringLiteral("Committente"), DBEdit33);
    riga(QStringLiteral("Progettista"), DBEdit34);
    DBEdit35->setMaximumWidth(140);
    riga(QStringLiteral("Data"), DBEdit35);
    DBComboBox4->setMaximumWidth(80);
    riga(QStringLiteral("Divisione del Progetto in Riparti e Classi"), DBComboBox4);
    griglia->setColumnStretch(1, 1);
    colonna->addWidget(d, 1);

    // ---- wiring
    SpeedButton8->onClick = [this] { SpeedButton8Click(); };
    SpeedButton7->onClick = [this] { SpeedButton7Click(); };
    SpeedButton6->onClick = [this] { SpeedButton6Click(); };
    stato_.onChange = [this] { aggiornaPulsanti(); };
    stato_.setDataSource(pr);
    // Reopening the project (an activation, a reorganisation) would drop a pending
    // edit: it is set aside first, and taken up again once the reopening is over.
    // The handlers outlive the page harmlessly, and keep those set before them.
    db::Table& p = progetto();
    const QPointer<DatiGeneraliPage> pagina(this);
    p.beforeClose = [pagina, prima = p.beforeClose](db::Dataset& d) {
        if (pagina)
            pagina->mettiDaParte();
        if (prima)
            prima(d);
    };
    p.afterOpen = [pagina, dopo = p.afterOpen](db::Dataset& d) {
        if (dopo)
            dopo(d);
        if (pagina && pagina->sospesa_ && pagina->isVisible())
            QTimer::singleShot(0, pagina, [pagina] {
                if (pagina && pagina->isVisible())
                    pagina->riprendi();
            });
    };
    pulsanti(false);
}

void DatiGeneraliPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        riprendi();
}

void DatiGeneraliPage::hideEvent(QHideEvent* event)
{
    // A window minimised hides nothing from the other pages.
    if (!event->spontaneous())
        mettiDaParte();
    QWidget::hideEvent(event);
}

// The page's own fields that differ from what is stored (all that have a value on
// a row being appended).
QHash<QString, db::Value> DatiGeneraliPage::modificheProprie() const
{
    QHash<QString, db::Value> out;
    const db::Table& p = progetto();
    if (!p.active() || !p.editing())
        return out;
    const bool nuova = p.state() == db::DatasetState::Insert;
    for (const char* c : kCampi)
        if (db::Field* f = p.findField(QLatin1String(c)))
            if (nuova ? !f->isNull() : f->value() != f->oldValue())
                out.insert(f->fieldName(), f->value());
    return out;
}

void DatiGeneraliPage::mettiDaParte()
{
    db::Table& p = progetto();
    if (!p.active() || !p.editing()) {
        propria_ = false;
        return;
    }
    try {
        p.updateRecord(); // the text typed into the box that has the focus
    } catch (...) {
        // A text its field refuses (a date that is none) is not kept.
    }
    Sospesa s;
    s.valori = modificheProprie();
    if (!propria_ && s.valori.isEmpty())
        return; // another page's edit: not this page's to set aside
    s.database = DataProgetto->ZConproge.database();
    s.chiave = p.state() == db::DatasetState::Insert ? 0 : p.currentKey();
    propria_ = false;
    sospesa_ = std::move(s);
    // Another page's changes pending on the same row stay pending; only this page's go.
    p.cancelColumns(campiPropri());
}

void DatiGeneraliPage::riprendi()
{
    if (!sospesa_)
        return;
    const Sospesa s = std::move(*sospesa_);
    sospesa_.reset();
    db::Table& p = progetto();
    // The edit belongs to the project it began on.
    if (!p.active() || !DataProgetto->ZConproge.connectedTo(s.database))
        return;
    if (!p.editing() && s.chiave != 0 && (p.isEmpty() || (p.currentKey() != s.chiave && !p.gotoKey(s.chiave))))
        return;
    propria_ = true;
    p.edit();
    for (auto v = s.valori.constBegin(); v != s.valori.constEnd(); ++v)
        p.fieldByName(v.key()).setValue(v.value());
    aggiornaPulsanti();
}

// "Conferma" and "Annulla" for this page's own edit: begun with "Modifica", or one
// that has changed the page's fields (typed into its boxes); another page's edit
// left pending on the row is not this page's to confirm.
void DatiGeneraliPage::aggiornaPulsanti()
{
    const db::Table& p = progetto();
    const bool inModifica = p.active() && p.editing();
    if (!inModifica)
        propria_ = false;
    pulsanti(inModifica && (propria_ || !modificheProprie().isEmpty()));
}

void DatiGeneraliPage::pulsanti(bool modifica)
{
    SpeedButton8->setEnabled(!modifica);
    SpeedButton7->setEnabled(modifica);
    SpeedButton6->setEnabled(modifica);
}

void DatiGeneraliPage::TabSheet22Show()
{
    // An edit taken up again is confirmed or cancelled here.
    aggiornaPulsanti();
}

void DatiGeneraliPage::SpeedButton8Click()
{
    // On a project without its row yet, the edit appends it.
    propria_ = true;
    DataProgetto->Progetto.edit();
    aggiornaPulsanti();
}

void DatiGeneraliPage::SpeedButton7Click()
{
    if (DBComboBox4->text().isEmpty()) {
        ShowMessage(QStringLiteral("Divisione del Progetto è obbligatorio"));
        DBComboBox4->setFocus();
        return;
    }
    // Only this page's fields: another page's changes pending on the row stay its own.
    DataProgetto->Progetto.postColumns(campiPropri());
    propria_ = false;
    pulsanti(false);
}

void DatiGeneraliPage::SpeedButton6Click()
{
    db::Table& progetto = DataProgetto->Progetto;
    if (progetto.active() && progetto.editing())
        progetto.cancelColumns(campiPropri());
    propria_ = false;
    pulsanti(false);
}
