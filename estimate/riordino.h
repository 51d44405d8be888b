#pragma once
// The archive reorganisation of a project as a computation: the two purges
// (measurements and item rows without an item code, item rows with a zero
// quantity; the item rows of additional acts stay), then three passes over the
// tables of DataLotti pointed at the project file, in table order without filter
// or link: the items (the first item row of each item takes its price and
// description, and that row its class's description; every item row with an
// item code its amount at its price; the items their totals by the rule of
// estimate/totali.h), the class codes and keys of the item rows and those of the
// measurements (a class code with blanks around it becomes its class's own, the
// key that code trimmed + item code); last the classes and the project's totals
// (TOT_COMP, TOTAIVA, TOTALE1) by the same rule.
//
// Everything runs in one transaction (the caller's when one is open on the
// file): a failure leaves the file as it was. DataLotti is disconnected at the
// end on every path. No widget is involved.

#include <QString>

#include <functional>

// The bar of the reorganisation: its maximum and the step of the passes.
constexpr int kMassimoRiordino = 300;
constexpr int kPassoRiordino = 10;

// Called with the position to show after each purge and each row; the caller repaints.
using AvanzamentoRiordino = std::function<void(int posizione)>;

struct EsitoRiordino {
    bool riuscito = true;
    QString errore; // the message of the error that stopped it
};

EsitoRiordino RiordinoArchivi(const QString& database, const AvanzamentoRiordino& avanzamento = {});
