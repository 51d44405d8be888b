#pragma once
// The values of the lots page as computations: the project code a lot takes,
// the check of a share divisor and the amounts of a component. No widget is involved.

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
class Value;
}

// The lot's project code: the project's code + "-Lotto-" + the lot identifier.
QString codiceLotto(const QString& codiceProgetto, const QString& riparto);

// A share divisor that can divide a class: a number of at least 1 (1 is the
// whole class; below 1 the lot would take more than the class).
std::optional<double> quotaValida(const db::Value& percentuale);

struct QuotaComponente {
    double importo = 0.0;
    double impoIVA = 0.0;
};

// The lot's part of a class: amount / divisor, and the class's VAT rate on that
// part rounded up to the cent. percentuale must be valid.
QuotaComponente quotaComponente(double importoClasse, double ivaClasse, double percentuale);

// The readings below leave every dataset where it is, and throw DatabaseError when
// the file cannot be read (a busy or damaged one): a failure is never "none".

// The amount and VAT rate of a class, read from the file without moving any dataset.
struct ClasseLetta {
    double importo = 0.0;
    double iva = 0.0;
    double impoiva = 0.0;
};
std::optional<ClasseLetta> leggiClasse(db::Connection& connessione, const QString& num);

// Rows of a table with that value in a column (and, when given, a second column):
// read with bound values, the datasets stay where they are.
int contaRighe(db::Connection& connessione, const QString& tabella, const QString& colonna, const QString& valore,
               const QString& colonna2 = {}, const QString& valore2 = {});

// The components of a lot as stored, in class order (bound value, no dataset moved).
struct ComponenteLetto {
    QString classe;
    double percentuale = 1.0;
};
std::vector<ComponenteLetto> componentiDelLotto(db::Connection& connessione, const QString& riparto);
