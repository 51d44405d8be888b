/*
 * Reads the certipag template of the project schema to count the members of a numbered column
 * family, and builds a member's name only after checking that it exists. colonnaNumerata asks
 * membriFamiglia each time it is called, so both always agree on the family's bounds.
 */
#include "contract/colonne_numerate.h"

#include "data/schema.h"
#include "platform/db/errors.h"

int membriFamiglia(const QString& prefisso)
{
    if (prefisso.isEmpty())
        return 0;
    const schema::Table* certipag = schema::findTable(schema::Database::Progetto, QStringLiteral("certipag"));
    if (!certipag)
        return 0;
    // The members stand one after the other in the template, from 1 up.
    int n = 0;
    // Counting stops at the first missing number: with cpn1 to cpn42 present, it stops at cpn43
    // and returns 42.
    while (certipag->find(prefisso + QString::number(n + 1)))
        ++n;
    return n;
}

QString colonnaNumerata(const QString& prefisso, int k)
{
    const int n = membriFamiglia(prefisso);
    // An unknown prefix and an empty prefix both give 0 and so throw here.
    if (n == 0)
        throw qx::Error(QStringLiteral("Nessuna serie di colonne \"%1\" nel certificato di pagamento").arg(prefisso));
    if (k < 1 || k > n)
        throw qx::Error(QStringLiteral("La serie \"%1\" ha le colonne da 1 a %2: la numero %3 non esiste")
                            .arg(prefisso)
                            .arg(n)
                            .arg(k));
    return prefisso + QString::number(k);
}
