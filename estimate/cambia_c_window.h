#pragma once
// Moves the current measurement to another class.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TCambiaCF : public QDialog {
    Q_OBJECT
public:
    explicit TCambiaCF(QWidget* parent = nullptr);
};

extern TCambiaCF* CambiaCF;
