#pragma once
// The executed amounts of the schedule phases and the contract's derived amounts,
// from the executed amounts of the phases' item rows.

#include <functional>

namespace db {
class Table;
}

enum class EsitoCalcoloSal {
    Fatto,
    NessunContratto,      // no contract row: nothing written
    ImportoAppaltoNullo,  // NETTO_IMPO is 0: nothing written, the safety share would divide by it
};

// The executed quantity and amount of the current item row of items (left in
// edit) from its percentage ("% Es"), which may still be in its edit buffer, and
// its quantity and amount as they stand: the quantity to the cent with halves to
// even, the amount as the bill rounds (ArrotondaImporto). A lump-sum row (an act's:
// no item code, no quantity) counts as a quantity of 1, which it then holds.
void scriviEseguito(db::Table& items);

// phases: the phases with an amount (cronoprg filtered to importo<>0), with items as
// their linked detail (the TOTARTICOLI rows of the current phase); contract: the
// contract row. With rielabora, each item row with a percentage first gets its
// executed quantity and amount again from it, its quantity and its amount as they
// are now (a measurement added since the percentage was typed counts), written
// where they differ. For each phase: impoese := the sum of tot_arti_f of its items and
// peres := impoese / importo x 100 to the cent, halves to even; then on the contract
// row, with T the executed total and X := VAR_ASTA / 100 x T + T: IMP_AGGIU3,
// TOT_SAL, TOT_NUOVO, RIBASSO, IMP_CAUZIO, IMP_AGGIU2, IMP_AGGIO and TOTAIVA. The
// amounts are to the cent (ArrotondaImporto) and TOT_NUOVO is the sum of the two
// printed beside it; TOTAIVA alone is not rounded. The contract's figures are read as
// stored and only these columns are written: an edit pending on the row stays pending.
// avanzamento gets the number of phases done.
EsitoCalcoloSal calcolaSalDaCrono(db::Table& phases, db::Table& items, db::Table& contract, bool rielabora,
                                  const std::function<void(int)>& avanzamento = {});

// The same on DataProgePlus.CronoAA and TotACr and DataProgetto.Contabilita, the
// item rows worked out again unless the latest statement is saved: a saved
// statement stays as it was certified.
EsitoCalcoloSal CalcolaSalDaCrono();
