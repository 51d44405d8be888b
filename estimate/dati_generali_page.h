#pragma once
// "Dati Generali": the general data of the active project (its single row of
// progetto), edited between "Modifica" and "Conferma" or "Annulla"; confirming
// asks for the choice whether the project is divided into classes.
//
// An edit is confirmed or cancelled only by the page's own buttons. Leaving the
// page with its edit pending sets the changed fields aside and gives the row back
// to the other pages as it is stored, so that no other page's action writes
// them; coming back to the page takes the edit up again where it was left (on
// the same project: another project activated meanwhile drops it). Another
// page's edit pending on the row is left as it is, and not offered here: the
// page's Conferma and Annulla end only its own fields of the row.

#include "platform/db/data_source.h"
#include "platform/db/value.h"

#include <QHash>
#include <QWidget>

#include <cstdint>
#include <functional>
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
    // Follows the row of the project: its state and its fields' changes.
    class Segue : public db::DataLink {
    public:
        std::function<void()> onChange;
        void activeChanged() override { avvisa(); }
        void dataSetChanged() override { avvisa(); }
        void recordChanged(db::Field*) override { avvisa(); }
        void stateChanged() override { avvisa(); }

    private:
        void avvisa()
        {
            if (onChange)
                onChange();
        }
    };

    void pulsanti(bool modifica);
    void aggiornaPulsanti();
    QHash<QString, db::Value> modificheProprie() const;
    void mettiDaParte();
    void riprendi();

    // An edit left pending when the page was left.
    struct Sospesa {
        QString database;
        std::int64_t chiave = 0; // the row's idx, 0 for a row being appended
        QHash<QString, db::Value> valori; // the page's fields that differ from what is stored
    };
    std::optional<Sospesa> sospesa_;
    bool propria_ = false; // the row's pending edit is this page's
    Segue stato_;          // the buttons follow the row
};
