#pragma once
// The numbered column families of the payment certificate (cpn1..cpn42,
// cron1..cron22, ...): the k-th member is the family's prefix followed by k in
// decimal without leading zeros. The families are the data model's bounds.

#include <QString>

// How many members the family has (42 for the earlier payments, 22 for the
// schedule phases); 0 when no such family exists.
int membriFamiglia(const QString& prefisso);

// The name of the k-th column of a family ("cron" + 10 -> "cron10"). Throws qx::Error
// when the family does not exist or k lies outside 1..membriFamiglia.
QString colonnaNumerata(const QString& prefisso, int k);
