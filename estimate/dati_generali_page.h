#pragma once
// "Dati Generali": the general data of the active project (its single row of
// progetto), edited between "Modifica" and "Conferma" or "Annulla"; confirming
// asks for the choice whether the project is divided into classes.
//
// An edit is confirmed or cancelled only by the page's own buttons. Leaving the
// page with an edit pending sets the changed fields aside and gives the row back
// to the other pages as it is stored, so that no other page's action writes
// them; coming back to the page takes the edit up again where it was left (on
// the same project: another project activated meanwhile drops it).

#include "platform/db/value.h"
#include "platform/ui/field_data_link.h"

#include <QHash>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace ui {
class DBComboBox;
class DBEdit;
class DBMemo;
class Panel;
class SpeedButton;
} // namespace ui

class DatiGeneraliPage : public QWidget {
    Q_OBJECT
public:
    explicit DatiGeneraliPage(QWidget* parent);

    // ---- handlers
    void TabSheet22Show();
    void SpeedButton8Click(); // "Modifica"
    void SpeedButton7Click(); // "Conferma"
    void SpeedButton6Click(); // "Annulla"

    // ---- controls
    ui::Panel* PanelComandiDatiGenerali;
    ui::SpeedButton* SpeedButton8;
    ui::SpeedButton* SpeedButton7;
    ui::SpeedButton* SpeedButton6;
    ui::Panel* PanelDatiGenerali;
    ui::DBEdit* DBEdit5;
    ui::DBMemo* DBMemo19;
    ui::DBMemo* DBMemo2;
    ui::DBEdit* DBEdit31;
    ui::DBEdit* DBEdit32;
    ui::DBEdit* DBEdit33;
    ui::DBEdit* DBEdit34;
    ui::DBEdit* DBEdit35;
    ui::DBComboBox* DBComboBox4;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void pulsanti(bool modifica);
    void mettiDaParte();
    void riprendi();

    // An edit left pending when the page was left.
    struct Sospesa {
        QString database;
        std::int64_t chiave = 0; // the row's idx, 0 for a row being appended
        QHash<QString, db::Value> valori; // the page's fields that differ from what is stored
    };
    std::optional<Sospesa> sospesa_;
    ui::FieldDataLink stato_; // the buttons follow the row's edit state
};
