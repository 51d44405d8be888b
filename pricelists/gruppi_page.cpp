/*
 * Builds the groups page of the active price list: a navigator, a read-only grid and bound boxes
 * for section, code, title, type and description, plus the "Assegna ID gruppo" button and a hidden
 * "Inverti Sezione e Codice" button. The navigator's beforeAction refuses the deletion of a group
 * that still has items by counting them on Datagen->ZConDati and throwing qx::Abort, and on insert
 * it records the action in quotrixp.UltimaAzione and focuses the code box. The buttons pass on to
 * the routines of gruppi_id.
 */
#include "pricelists/gruppi_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/unit_state.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"
#include "platform/ui/builders.h"
#include "platform/ui/char_case.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/handler.h"
#include "platform/ui/speed_button.h"
#include "pricelists/gruppi_id.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GruppiPage::GruppiPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GruppiPage"));
    db::DataSource* gruppi = &Datagen->DGruppi;

    DBNavigator7 = ui::dbNavigator(this, QStringLiteral("DBNavigator7"), gruppi);
    SpeedButton9 = ui::speedButton(this, QStringLiteral("SpeedButton9"), QStringLiteral("Assegna ID gruppo"));
    BitBtn12 = ui::bitBtn(this, QStringLiteral("BitBtn12"), QStringLiteral("Inverti Sezione e Codice"));
    DBGrid4 = ui::dbGrid(this, QStringLiteral("DBGrid4"), gruppi);
    Label18 = ui::label(this, QStringLiteral("Label18"), QStringLiteral("Sez."));
    DBEdit18 = ui::dbEdit(this, QStringLiteral("DBEdit18"), gruppi, QStringLiteral("gruppo"));
    Label19 = ui::label(this, QStringLiteral("Label19"), QStringLiteral("Codice"));
    DBEdit19 = ui::dbEdit(this, QStringLiteral("DBEdit19"), gruppi, QStringLiteral("codgruppo"));
    Label43 = ui::label(this, QStringLiteral("Label43"), QStringLiteral("Titolo"));
    DBEdit43 = ui::dbEdit(this, QStringLiteral("DBEdit43"), gruppi, QStringLiteral("titolo"));
    Label5 = ui::label(this, QStringLiteral("Label5"), QStringLiteral("Tipo"));
    DBComboBox5 = ui::dbComboBox(this, QStringLiteral("DBComboBox5"), gruppi, QStringLiteral("tipo"),
                                 {QStringLiteral("G"), QStringLiteral("S")});
    Label6 = ui::label(this, QStringLiteral("Label6"), QStringLiteral("Descrizione"));
    DBMemo5 = ui::dbMemo(this, QStringLiteral("DBMemo5"), gruppi, QStringLiteral("descrizion"));

    DBGrid4->addColumn(QStringLiteral("Sez."), QStringLiteral("gruppo"), 60);
    DBGrid4->addColumn(QStringLiteral("Codice"), QStringLiteral("codgruppo"), 70);
    DBGrid4->addColumn(QStringLiteral("Titolo"), QStringLiteral("titolo"), 300);
    DBGrid4->addColumn(QStringLiteral("Tipo (G/S)"), QStringLiteral("tipo"), 70, Qt::AlignCenter);
    DBGrid4->addColumn(QStringLiteral("Descrizione"), QStringLiteral("descrizion"), 300);
    DBGrid4->setReadOnly(true);
    DBGrid4->setAlternatingRowColors(true);
    // An empty edit mask lets the code be typed freely.
    DBEdit19->setEditMask(QString());
    ui::setUpperCase(DBEdit43);
    DBComboBox5->setComboStyle(ui::DBComboBox::Style::DropDownList);
    // Hidden, though still wired to BitBtn12Click.
    BitBtn12->setVisible(false);

    // ---- layout
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QHBoxLayout;
    bar->addWidget(DBNavigator7);
    bar->addSpacing(16);
    bar->addWidget(SpeedButton9);
    bar->addWidget(BitBtn12);
    bar->addStretch(1);
    column->addLayout(bar);
    column->addWidget(DBGrid4, 3);
    auto* form = new QGridLayout;
    form->addWidget(Label18, 0, 0);
    form->addWidget(DBEdit18, 0, 1);
    form->addWidget(Label19, 0, 2);
    form->addWidget(DBEdit19, 0, 3);
    form->addWidget(Label5, 0, 4);
    form->addWidget(DBComboBox5, 0, 5);
    form->addWidget(Label43, 1, 0);
    form->addWidget(DBEdit43, 1, 1, 1, 6);
    form->addWidget(Label6, 2, 0, Qt::AlignTop);
    form->addWidget(DBMemo5, 2, 1, 1, 6);
    form->setColumnStretch(6, 1);
    DBEdit18->setFixedWidth(120);
    DBEdit19->setFixedWidth(160);
    DBMemo5->setMaximumHeight(180);
    column->addLayout(form, 1);

    // ---- wiring
    DBNavigator7->beforeAction = [this](ui::NavButton b) { DBNavigator7BeforeAction(b); };
    DBNavigator7->onClick = [this](ui::NavButton b) { DBNavigator7Click(b); };
    DBGrid4->onCellClick = [this] { DBGrid4CellClick(); };
    SpeedButton9->onClick = [this] { SpeedButton9Click(); };
    ui::onClicked(BitBtn12, [this] { BitBtn12Click(); });
}

void GruppiPage::DBNavigator7BeforeAction(ui::NavButton button)
{
    if (button == ui::nbDelete) {
        // The items pages list a group's items: a group that still has any would take
        // them out of sight. Refused before the navigator asks.
        db::Table& gruppi = Datagen->Gruppi;
        // An inactive or empty table, or a row still being inserted, has no stored code to check,
        // so the deletion goes ahead.
        if (!gruppi.active() || gruppi.isEmpty() || gruppi.state() == db::DatasetState::Insert)
            return;
        const db::Field& codice = gruppi.fieldByName(QStringLiteral("codgruppo"));
        // While editing, the box may already hold a new code; oldValue gives the stored one, which
        // the items carry: a stored "A.01" typed over as "A.02" counts the items of "A.01".
        const QString codgruppo =
            gruppi.state() == db::DatasetState::Edit ? codice.oldValue().toText() : codice.asString();
        const int n = articoliDelGruppo(Datagen->ZConDati, codgruppo);
        if (n > 0) {
            MostraAvviso(messaggioGruppoConArticoli(codgruppo, n));
            // Throwing from beforeAction stops the navigator's deletion.
            throw qx::Abort();
        }
        return;
    }
    if (button != ui::nbInsert)
        return;
    quotrixp.UltimaAzione = QStringLiteral("nbInsert");
    DBEdit19->setFocus();
}

void GruppiPage::DBNavigator7Click(ui::NavButton button)
{
    // The insert alone, after the new row opened; a deletion was checked before it.
    if (button == ui::nbInsert)
        DBNavigator7BeforeAction(button);
}

void GruppiPage::SpeedButton9Click()
{
    // The groups are left on their last row afterwards.
    assegnaIdGruppo(Datagen->Gruppi);
}

void GruppiPage::BitBtn12Click()
{
    // The inversion runs on DMPcopia's connection and table at the active price list's path, not
    // on the table the page shows.
    invertiSezioneCodice(DMPcopia->ZDati, DMPcopia->ZTable1, archivi::listinoAttivo().percorso);
}
