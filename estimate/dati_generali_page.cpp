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
#include <QLabel>
#include <QVBoxLayout>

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
    pulsanti(false);
}

void DatiGeneraliPage::pulsanti(bool modifica)
{
    SpeedButton8->setEnabled(!modifica);
    SpeedButton7->setEnabled(modifica);
    SpeedButton6->setEnabled(modifica);
}

void DatiGeneraliPage::TabSheet22Show()
{
    pulsanti(false);
}

void DatiGeneraliPage::SpeedButton8Click()
{
    // On a project without its row yet, the edit appends it.
    DataProgetto->Progetto.edit();
    pulsanti(true);
}

void DatiGeneraliPage::SpeedButton7Click()
{
    if (DBComboBox4->text().isEmpty()) {
        ShowMessage(QStringLiteral("Divisione del Progetto è obbligatorio"));
        DBComboBox4->setFocus();
        return;
    }
    DataProgetto->Progetto.post();
    pulsanti(false);
}

void DatiGeneraliPage::SpeedButton6Click()
{
    db::Table& progetto = DataProgetto->Progetto;
    if (progetto.active() && progetto.editing())
        progetto.cancel();
    pulsanti(false);
}
