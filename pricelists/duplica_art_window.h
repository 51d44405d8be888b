#pragma once
// Copies the current price-list item under a new code.
// Created once at start-up, shown modally through ui::execModal.

#include "platform/db/table.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ui {
class DBEdit;
class DBMemo;
class SpeedButton;
} // namespace ui

class TDuplicaArtF : public QDialog {
    Q_OBJECT
public:
    explicit TDuplicaArtF(QWidget* parent = nullptr);

    QLabel* Label23;
    ui::DBEdit* DBEdit15;
    ui::DBMemo* DBMemo1;
    QLabel* Label24;
    QLineEdit* NCodice;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    ui::SpeedButton* SpeedButton3;
    // The window's own table on the price list's elenco, in table order, no sort, filter or link.
    db::Table Table1;

    void FormCreate();
    void FormActivate();
    void FormShow() {}
    void Label23Click() {}
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TDuplicaArtF* DuplicaArtF;
