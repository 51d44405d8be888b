#pragma once
// A project of its own built from one lot of the active project: a copy of the
// active file keeping only the lot's classes, the classes taken in part with
// their measurements scaled to the lot's share, every total recomputed, and a
// row of the project register under the lot's code. The active project stays
// the active one. No widget is involved; the caller asks the questions.

#include <QString>

#include <vector>

struct ComponenteLotto {
    QString classe;
    double percentuale = 1.0; // the lot takes 1/percentuale of the class
};

struct LottoDaCostruire {
    QString codice;      // the lot's project code: a folder of Progetti/
    QString descrizione; // the register's name
    std::vector<ComponenteLotto> componenti;
};

// Program folder + "Progetti/" + code + "/progetto.sdb".
QString fileProgettoDaLotto(const QString& codice);

// A divisor as the texts of the measurements write it: the shortest form, with
// the decimal separator given ("2", "2,5" or "2.5").
QString testoDivisore(double n, QChar separatore);

struct EsitoProgettoDaLotto {
    enum class Fine { Costruito, CartellaMancante, CopiaFallita, Errore };
    Fine fine = Fine::Costruito;
    QString errore; // the error's message for Errore, the folder for CartellaMancante
};

// Builds the lot's project from the active project at attivo, in a file of its
// own beside the target; only when every step has succeeded does it take the
// place of an earlier project of the lot, together with its register row. On
// any failure the register and an earlier project stay as they were, and the
// file being built goes (with the lot's folder, when it was made here and is
// left empty). The connections on the active file are released around the copy
// and reopened after it; DataLotti is disconnected at the end on every path.
EsitoProgettoDaLotto CreaProgettoDaLotto(const LottoDaCostruire& lotto, const QString& attivo);
