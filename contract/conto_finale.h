#pragma once
// The final account of the contract: the new completion date, the days of delay or
// advance, the penalty or premium, the additional acts after the tender variation,
// the total due, the deductions and the credit left to the contractor with its VAT.

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Table;
}

struct DatiContoFinale {
    QDate SCADENZA;
    int SOSPENSION = 0;
    int PROROGA = 0;
    QDate FINITO_LAV;
    double VAR_ASTA = 0;
    double NETTO_PER1 = 0;
    double NETTO_IMPO = 0;
    double IMP_AGGIU1 = 0;
    double IVA_IMPOL1 = 0; // penalty per day
    double IVA_IMPOL2 = 0; // premium per day
    double TOT_PAGATO = 0;
    double IMP_AGGIU4 = 0; // other deductions
    int IVA1 = 0;
    double TOTAIVA = 0;
};

struct ContoFinale {
    QDate NUOVA_SCA;
    int GG_IN_PIU = 0;
    double NETTO_PER2 = 0;
    double IMP_GG_RIT = 0;
    double IMP_GG_ANT = 0;
    double TOTALE = 0;
    double IMP_SOMMA5 = 0;
    double TOT_DEDUZ = 0;
    double TOT_PROG = 0;
    double IVA_T_IMPO = 0;
    double CRED_IMPRE = 0;
    double IVA_N_IMPO = 0;
};

// Each value from those before it; both dates must be valid. The amounts are to the
// cent (ArrotondaImporto), each total the sum of the figures printed above it.
ContoFinale calcolaContoFinale(const DatiContoFinale& d);

// The missing date that keeps the account from being computed, as the user reads
// it ("Scadenza", "Fine Lavori"); empty when both are there.
QString dataMancanteContoFinale(const DatiContoFinale& d);

// The input read from the contract row as stored (an empty date reads as invalid):
// what another page has typed on the row and not yet stored does not count.
DatiContoFinale datiContoFinale(const db::Table& contratto);
// The columns the account writes, in the order scriviContoFinale writes them.
QStringList colonneContoFinale();
// The results written into the contract row, all or none, each column alone over
// the row as stored: an edit pending on the row stays pending.
void scriviContoFinale(db::Table& contratto, const ContoFinale& c);
