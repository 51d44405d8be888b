#pragma once
// The search controls of a window over the price list (the items page, the
// browser) and the steps their buttons run: the hourglass, the messages, the
// length box written back and the enabled state of "Continua ricerca".

#include <QString>

class QLineEdit;

namespace ui {
class RadioGroup;
class SpeedButton;
}

class RicercaListino {
public:
    QLineEdit* sezione = nullptr;     // "Cerca per Sezione"
    QLineEdit* titolo = nullptr;      // "Cerca per Titolo"
    QLineEdit* codice = nullptr;      // "Cerca per Codice"
    QLineEdit* lunghezza = nullptr;   // prefix length of the group code
    QLineEdit* descrizione = nullptr; // "Cerca nella descrizione"
    ui::RadioGroup* ambito = nullptr; // "cerca in tutto il listino": "si", "no"
    ui::SpeedButton* continua = nullptr; // "Continua ricerca"

    void cercaSezione();
    void cercaTitolo();
    void cercaCodice();
    void cercaDescrizione();
    void continuaRicerca();
    void disabilitaContinua();
};
