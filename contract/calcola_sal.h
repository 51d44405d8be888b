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

// phases: the phases with an amount (cronoprg filtered to importo<>0), with items as
// their linked detail (the TOTARTICOLI rows of the current phase); contract: the
// contract row. For each phase: impoese := the sum of tot_arti_f of its items and
// peres := impoese / importo x 100 to the cent, halves to even; then on the contract
// row, with T the executed total and X := VAR_ASTA / 100 x T + T: IMP_AGGIU3,
// TOT_SAL, TOT_NUOVO, RIBASSO, IMP_CAUZIO, IMP_AGGIU2, IMP_AGGIO and TOTAIVA.
// avanzamento gets the number of phases done.
EsitoCalcoloSal calcolaSalDaCrono(db::Table& phases, db::Table& items, db::Table& contract,
                                  const std::function<void(int)>& avanzamento = {});

// The same on DataProgePlus.CronoAA and TotACr and DataProgetto.Contabilita.
EsitoCalcoloSal CalcolaSalDaCrono();
