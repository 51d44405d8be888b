#pragma once
// The payment certificate of a progress statement and its payment: the certificate
// filled from the contract row and the schedule, the earlier payments listed and
// summed, the statement's own payment row. Apart from the pages: datasets in,
// nothing shown.

#include <QDate>

namespace db {
class Table;
}

// What a certificate could not hold: its columns have room for 22 phases and 42
// earlier payments. The caller tells the user once.
struct AvvisiCertificato {
    bool fasiTagliate = false;      // "Il certificato riporta solo le prime 22 fasi"
    bool pagamentiTagliati = false; // "Il certificato riporta solo gli ultimi 42 pagamenti"
};

// The texts of the two notices above.
extern const char* const kAvvisoFasiTagliate;
extern const char* const kAvvisoPagamentiTagliati;

// The statement's own payment row (ncertifpag = n) in pagamenti: located, or
// appended with that number when missing; left current.
void pagamentoDelCertificato(db::Table& pagamenti, int n);

// Each reads the contract row as stored and writes only its own columns of it: an
// edit pending there, typed on the contract's page, stays pending for its own post.

// RegistraPagamento: the payment of the statement NUM_U_SAL, dated DATA_AGG, for the
// current certificate's imponetto.
void registraPagamento(db::Table& contratto, db::Table& certipag, db::Table& pagamenti);

// The earlier payments (ncertifpag < n) written into cpn/cpd/cpi of the current
// certificate row (which must be in edit): the last 42 of them when there are more.
// Returns the sum of all of them, listed or not.
double elencaPagamentiPrecedenti(db::Table& certipag, db::Table& pagamenti, int n, AvvisiCertificato& avvisi);

// GeneraCertificato: the latest certificate from the contract row and the schedule
// (cronoprg in numcrono order), the numbers of the phases beyond its 22 in
// descrigara ("23-30"; empty when it lists them all); then DATA_U_SAL and
// IMP_CAUZIO of the contract from the sum of all certificates' imponetto.
void generaCertificato(db::Table& contratto, db::Table& crono, db::Table& certipag, AvvisiCertificato& avvisi);

// StoricoPagamenti: the earlier payments listed on the latest certificate, its
// deductions and net amount from its own columns, DATA_U_SAL, and the certificate's
// own payment row set to its date and net amount.
void storicoPagamenti(db::Table& contratto, db::Table& certipag, db::Table& pagamenti, AvvisiCertificato& avvisi);

// The same on DataProgetto.Contabilita, Cronoprg, Certipag and Pagamenti.
void RegistraPagamento();
void GeneraCertificato(AvvisiCertificato& avvisi);
void StoricoPagamenti(AvvisiCertificato& avvisi);

// Text of the reference of an ordinary phase on the certificate.
extern const char* const kRiferimentoCronoprogramma;
