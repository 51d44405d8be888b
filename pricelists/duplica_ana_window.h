#pragma once
// Copies the current price analysis with its lines under a new code.
// Created once at start-up, shown modally through ui::execModal.

#include "platform/db/data_source.h"
#include "platform/db/mem_table.h"

#include <QDialog>

class QLabel;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class MaskEdit;
class SpeedButton;
} // namespace ui

class TDuplicaAnaF : public QDialog {
    Q_OBJECT
public:
    explicit TDuplicaAnaF(QWidget* parent = nullptr);

    QLabel* Label1;
    ui::DBEdit* DBEdit198;
    ui::DBEdit* DBEdit187;
    ui::DBMemo* DBMemo14;
    ui::DBEdit* DBEdit189;
    ui::DBGrid* DBGrid23;
    QLabel* Label2;
    ui::DBEdit* DBEdit199;
    ui::MaskEdit* NCodice;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton3;
    // The copies of the lines while they are duplicated.
    db::MemTable BufAna;
    db::DataSource DataSource1;

    void FormCreate();
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TDuplicaAnaF* DuplicaAnaF;
