#pragma once
// The chooser of a measurement to copy: every measurement of the project, read
// afresh at each showing. "Conferma" asks, and on Yes keeps the chosen
// measurement's expression, quantity and description for the measurements
// window, which fills the measurement being added with them.
// Created once at start-up, shown modally through ui::execModal.

#include "estimate/misure.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class SpeedButton;
} // namespace ui

class TCopiamisuraF : public QDialog {
    Q_OBJECT
public:
    explicit TCopiamisuraF(QWidget* parent = nullptr);
    ~TCopiamisuraF() override;

    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void SpeedButton2Click(); // "Conferma"
    void SpeedButton3Click(); // "Esci"

    // Set by "Conferma" answered Yes; emptied at each showing.
    std::optional<MisuraCopiata> copiata;

    db::Table mmisure;
    db::DataSource Dmisure;

    ui::SpeedButton* SpeedButton2;
    QLabel* Label1;
    ui::SpeedButton* SpeedButton3;
    ui::DBGrid* DBGrid1;
    ui::DBMemo* DBMemo1;
    ui::DBEdit* DBEdit1;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};

extern TCopiamisuraF* CopiamisuraF;
