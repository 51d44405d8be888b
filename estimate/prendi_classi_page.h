#pragma once
// "Prendi Classi": a class of a reference project, chosen from the project
// register, taken into the active project, optionally under another code.

#include "platform/ui/field_data_link.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace ui {
class DBGrid;
class SpeedButton;
} // namespace ui

class PrendiClassiPage : public QWidget {
    Q_OBJECT
public:
    explicit PrendiClassiPage(QWidget* parent);
    ~PrendiClassiPage() override;

    // ---- handlers
    void SpeedButton81Click(); // "Attiva Progetto selezionato"
    void DBGrid37CellClick();
    void SpeedButton82Click(); // "Conferma"
    void DLottiDataChange();

    // ---- controls
    ui::DBGrid* GrigliaProgetti; // "Progetto di riferimento": the project register
    ui::SpeedButton* SpeedButton81;
    ui::DBGrid* DBGrid37;
    QLabel* Label301;
    QLabel* Label303;
    QLabel* Label308;
    QLineEdit* Edit12;
    ui::SpeedButton* SpeedButton82;
    QListWidget* ListBox9;
    QLabel* LabelAvviso;

private:
    void registroCellClick();
    QString riferimento_; // the file of the reference project opened here
    ui::FieldDataLink chiusura_; // tells when DataLotti's classes close
};
