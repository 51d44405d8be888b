#pragma once
// Carries the prices of a new price list into the project.
// Created once at start-up, shown modally through ui::execModal.

#include <QDialog>

class TVarPrezziLF : public QDialog {
    Q_OBJECT
public:
    explicit TVarPrezziLF(QWidget* parent = nullptr);
};

extern TVarPrezziLF* VarPrezziLF;
