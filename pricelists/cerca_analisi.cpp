#include "pricelists/cerca_analisi.h"

void CercaAnalisi()
{
}
