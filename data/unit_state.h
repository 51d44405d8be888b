#pragma once
// State shared by the handlers of every page of the main window.

#include <QString>

struct QuotrixpState {
    QString UltimaAzione;      // the navigator button just handled ("nbInsert", "nbEdit", ..., "none")
    bool InInserimento = false; // a register, analysis, class or lot row is being inserted
    QString VecchiaClasse;     // the class code when the editing of a class row began
    QString Separatore = QStringLiteral("/"); // joins folder and file names
};

extern QuotrixpState quotrixp;
