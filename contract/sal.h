#pragma once
// The progress statements: a new statement with its certificate and payment, the
// computation of the latest one (executed amounts, certificate, payments, lines),
// its freezing, and the executed figures of an item from its percentage. Each
// operation runs in one transaction on the project file: all or nothing, with the
// contract datasets re-read after a failure.

#include "contract/certificati.h"

#include <QDate>

#include <cstdint>
#include <functional>

namespace db {
class Table;
}

enum class EsitoSal {
    Fatto,
    NessunContratto,     // no contract row
    ImportoAppaltoNullo, // NETTO_IMPO is 0: nothing written
    DataMancante,        // no date for the statement (DATA_AGG): nothing written
    NessunCertificato,   // no statement to compute or save
    NonSalvato,          // "Nuovo" while the latest statement is still open
    Salvato,             // computing or saving a statement already saved
    DataPrecedente,      // dated before the statement it follows: nothing written
    LavoriInferiori,     // less work to date than already certified: nothing written
};

struct RisultatoSal {
    EsitoSal esito = EsitoSal::Fatto;
    AvvisiCertificato avvisi;
    // DataPrecedente: the statement's date, and the number and date of the one before.
    QDate data;
    int salPrecedente = 0;
    QDate dataPrecedente;
    // LavoriInferiori: the works executed to date net of the retentions, and the
    // total of the earlier certificates.
    double eseguito = 0;
    double certificato = 0;
};

extern const char* const kAvvisoImportoAppaltoNullo;

// "Nuovo": statement NUM_U_SAL + 1 dated oggi, its certificate listing the earlier
// payments, TOT_PAGATO their sum, and its payment row.
RisultatoSal nuovoSal(const QDate& oggi);
// "Calcola SAL": CalcolaSalDaCrono, GeneraCertificato, StoricoPagamenti, CancellaSal,
// GeneraSal, then persecrit and sumnondeci of the certificate, all or nothing: a
// step that fails throws and leaves the archive as it was. A statement without
// its date, or dated before the statement it follows, is not computed; nor is one
// whose works executed to date, net of the retentions, come to less than the
// earlier certificates (compared to the cent): its certificate would be negative.
RisultatoSal calcolaSal();
// "Salva" (once confirmed): NUM_U_SAL and TOT_PAGATO of the contract, the latest
// certificate frozen.
RisultatoSal salvaSal();

// The work of a phase (numcrono) in the latest saved statement that holds any: that
// statement's number and the phase's executed amount there (0 and 0 when none).
struct LavoroSalvato {
    int numsal = 0;
    double importo = 0;
};
LavoroSalvato lavoroSalvatoDellaFase(int numcrono);

// Deletes the lines of the statement NUM_U_SAL.
void CancellaSal();
// Rebuilds the lines of the statement NUM_U_SAL. A line that cannot be written
// throws a qx::Error naming the statement and the line; "Calcola SAL" then
// writes nothing of the statement.
void GeneraSal();

// The executed quantity and amount of the current item row from its percentage
// (posted or still in its edit buffer), then the executed amount of its phase (the
// items' master), all in one transaction; the row is current again at the end.
void applicaPercentuale(db::Table& items, db::Table& phases);
