#pragma once
// The template databases of Dati/, from which every new archive is copied.

#include <QString>

// Empties a template before a new archive is copied from it: Dati/progetto.sdb when
// tipo is "Progetto", otherwise Dati/datigenerali.sdb. The template keeps its tables
// but no rows, whatever an earlier conversion left in it.
void SvuotaArchivio(const QString& tipo);
