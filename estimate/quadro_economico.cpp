/*
 * Computes the cost summary and the technical expenses on the project row, reading and writing its
 * fields as floating numbers through reale and scrivi, with no widget involved. totaleQuadro adds
 * the summary items to a starting amount. applicaQuadro stores that sum and then derives the other
 * two figures from the stored fields. CalcolaQuadroEconomico wraps applicaQuadro in edit and post
 * and turns errors into messages. calcolaSpeseTecniche checks its inputs one after another and
 * stops at the first that is missing. leggiIntero reads a box's text strictly, refusing anything
 * but a whole number.
 */
#include "estimate/quadro_economico.h"

#include "common/campi.h"
#include "common/messages.h"
#include "common/rounding.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <charconv>
#include <string>

namespace {

// The order of the sum is part of the rule: the same amounts added otherwise may differ in the last digit.
const char* const kVociQuadro[] = {"SPESE_TEC",  "CNAP_IMP",   "IVA_T_IMPO", "LIB_IMP",    "IVA_IMPOL1",
                                   "IMP_AGGIU1", "IMP_AGGIU2", "IMP_AGGIU3", "IMP_AGGIU4", "IVA_IMPOL2",
                                   "IVA_IMPOL3", "IVA_IMPOL4", "IVA_IMPOL5", "IMP_SOMMA1", "IMP_SOMMA2",
                                   "IMP_SOMMA3", "IMP_SOMMA4", "IMP_SOMMA5"};

} // namespace

double totaleQuadro(const db::Dataset& progetto, double inizio)
{
    double totale = inizio;
    for (const char* voce : kVociQuadro)
        totale = totale + reale(progetto, voce);
    return totale;
}

void applicaQuadro(db::Dataset& progetto, double inizio)
{
    scrivi(progetto, "TOTALE2", totaleQuadro(progetto, inizio));
    // IMPREVISTI reads TOTALE2 back from the field written on the line above, so these two writes
    // must stay in this order.
    scrivi(progetto, "IMPREVISTI", reale(progetto, "TOT_PROG") - reale(progetto, "TOTALE2"));
    scrivi(progetto, "SOMMEA_DIS", reale(progetto, "TOT_PROG") - reale(progetto, "TOT_COMP"));
}

bool CalcolaQuadroEconomico(db::Dataset& progetto)
{
    try {
        progetto.edit();
        // The row is put in edit first because applicaQuadro only writes fields. If post throws,
        // the catch blocks leave the row as it is.
        applicaQuadro(progetto, reale(progetto, "TOTALE1"));
        progetto.post();
        return true;
    } catch (const db::DatabaseError& e) {
        ShowMessage(QStringLiteral("Errore nel database :") + e.message());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Raised Exception: ") + qx::errorClassName(e) + QStringLiteral("\r\n") +
                    QStringLiteral("col messaggio:") + qx::errorMessage(e));
    }
    return false;
}

double ivaSpeseTecniche(int aliquota, double spese, double contributo)
{
    // Only the base is rounded. For example, rate 22, expenses 1000 and contribution 40 give a
    // base of 1040.00 and a tax of 0.22 × 1040 = 228.8.
    return (double(aliquota) / 100.0) * ArrotondaCentesimo(spese + contributo);
}

EsitoSpeseTecniche calcolaSpeseTecniche(db::Dataset& progetto)
{
    const double percentuale = reale(progetto, "SPESE_TPER");
    // A percentage of zero or less leaves SPESE_TEC untouched, so an amount typed directly is
    // kept.
    if (percentuale > 0)
        scrivi(progetto, "SPESE_TEC", percentuale / 100.0 * reale(progetto, "TOT_COMP"));
    const double spese = reale(progetto, "SPESE_TEC");
    // Written as a negated comparison, so a NaN amount also counts as missing. The checks run
    // amount, then CNPA, then VAT, and the first one missing is reported.
    if (!(spese > 0))
        return EsitoSpeseTecniche::MancaImporto;
    const int cnpa = progetto.fieldByName(QStringLiteral("CNAP_P")).asInteger();
    if (cnpa <= 0)
        return EsitoSpeseTecniche::MancaCnpa;
    const int iva = progetto.fieldByName(QStringLiteral("IVA_TEC")).asInteger();
    if (iva <= 0)
        return EsitoSpeseTecniche::MancaIva;
    // For example, expenses 1000 with CNAP_P 4 give a contribution of 40.
    const double contributo = spese * (double(cnpa) / 100.0);
    scrivi(progetto, "CNAP_IMP", contributo);
    scrivi(progetto, "IVA_T_IMPO", ivaSpeseTecniche(iva, spese, contributo));
    return EsitoSpeseTecniche::Calcolate;
}

std::optional<int> leggiIntero(const QString& testo)
{
    const std::string s = testo.trimmed().toStdString();
    if (s.empty())
        return std::nullopt;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // std::from_chars takes no leading '+', so the '+' is skipped here. "+-5" is refused
    // explicitly because "-5" alone would parse.
    if (*b == '+') {
        ++b;
        if (b != e && *b == '-')
            return std::nullopt;
    }
    // A string that is empty after the '+', or that is a lone '-', holds no digits.
    if (b == e || (*b == '-' && b + 1 == e))
        return std::nullopt;
    int v = 0;
    const auto [fine, err] = std::from_chars(b, e, v);
    // Out-of-range values such as "99999999999" and trailing text such as "12a" both give no
    // number. " +42 " reads as 42.
    if (err != std::errc() || fine != e)
        return std::nullopt;
    return v;
}
