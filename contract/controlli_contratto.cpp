/*
 * Checks run before the contract rows, phases and acts are posted. A value out of range shows a
 * warning and throws qx::Abort, so the post stops and what was typed stays in edit. Given a list
 * of columns, cambiatoTra narrows each check to the values of those columns that changed since
 * editing began. This way a page posting its own columns is never refused over another page's
 * pending input. The date-order check (inOrdine) and the warning texts are shared helpers that
 * other pages also use.
 */
#include "contract/controlli_contratto.h"

#include "common/messages.h"
#include "contract/calcoli_appalto.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"

#include <QDate>
#include <QString>
#include <QStringList>

const char* const kAvvisoPercentualeEseguita = "Il valore di \"% Es\" deve essere compreso tra 0 e 100";

// A column counts only if it is among colonne, compared without regard to case; an empty list
// admits every column. It must also differ from its value when editing began. For example, with
// colonne {"PROROGA"} a changed VAR_ASTA returns false.
bool cambiatoTra(const db::Field& f, const QStringList& colonne)
{
    if (!colonne.isEmpty() && !colonne.contains(f.fieldName(), Qt::CaseInsensitive))
        return false;
    return f.value() != f.oldValue();
}

namespace {

// The warning is shown before the throw because qx::Abort carries no text. The caller's post is
// abandoned while the values stay in their boxes.
[[noreturn]] void rifiuta(const QString& avviso)
{
    MostraAvviso(avviso);
    throw qx::Abort();
}

// The date of a column, empty (invalid) when the column is or holds the zero date.
QDate data(const db::Field& f)
{
    // Both a null column and one holding the zero date (by dataVuota) become an invalid QDate. The
    // order check below then skips it.
    return f.isNull() || dataVuota(f.asDateTime()) ? QDate() : f.asDate();
}

// Refused when both dates are there, one of them changed, and dopo comes first.
void inOrdine(const db::Dataset& ds, const char* colonnaPrima, const char* casellaPrima, const char* colonnaDopo,
              const char* casellaDopo, bool soloCambiate, const QStringList& colonne = {})
{
    const db::Field& prima = ds.fieldByName(QString::fromLatin1(colonnaPrima));
    const db::Field& dopo = ds.fieldByName(QString::fromLatin1(colonnaDopo));
    // With soloCambiate set, an order is checked only when at least one of the two columns changed
    // (within colonne). An old inconsistency therefore does not block posting unrelated columns.
    if (soloCambiate && !cambiatoTra(prima, colonne) && !cambiatoTra(dopo, colonne))
        return;
    const QDate inizio = data(prima);
    const QDate fine = data(dopo);
    // An equal date passes, and only a strictly earlier "dopo" is refused. If either date is
    // missing there is nothing to compare.
    if (inizio.isValid() && fine.isValid() && fine < inizio)
        rifiuta(avvisoDataPrecedente(QString::fromUtf8(casellaDopo), fine,
                                     QStringLiteral("quella di \"%1\"").arg(QString::fromUtf8(casellaPrima)), inizio));
}

} // namespace

QString avvisoDataPrecedente(const QString& casella, const QDate& data, const QString& riferimento, const QDate& prima)
{
    return QStringLiteral("La data di \"%1\" (%2) non può precedere %3 (%4)")
        .arg(casella, data.toString(QStringLiteral("dd/MM/yyyy")), riferimento, prima.toString(QStringLiteral("dd/MM/yyyy")));
}

void controllaValoriContratto(const db::Dataset& contratto, const QStringList& colonne)
{
    struct Limite {
        const char* colonna;
        double minimo;
        const char* avviso;
    };
    // A variation below -100 % and a negative contract amount go together, whichever of
    // the three boxes of the variation was typed: one warning names both.
    const char* const variazione = "Il valore di \"Variazione%\" non può essere inferiore a -100, quello di "
                                   "\"Importo Appalto\" non può essere negativo";
    // The bounds are inclusive. VAR_ASTA at -100 passes and -120 is refused; NETTO_IMPO at 0
    // passes and -0.01 is refused. Each limit applies only if its column changed.
    for (const Limite& l : {Limite{"VAR_ASTA", -100, variazione}, Limite{"NETTO_IMPO", 0, variazione},
                            Limite{"SOSPENSION", 0, "Il valore di \"Sospensioni gg.\" non può essere negativo"},
                            Limite{"PROROGA", 0, "Il valore di \"Proroga gg.\" non può essere negativo"}}) {
        const db::Field& f = contratto.fieldByName(QString::fromLatin1(l.colonna));
        if (cambiatoTra(f, colonne) && f.asFloat() < l.minimo)
            rifiuta(QString::fromUtf8(l.avviso));
    }
    // The rules of payment: a percentage of the works, and amounts that are never below 0.
    struct Casella {
        const char* colonna;
        const char* casella;
    };
    // These four percentages must each lie between 0 and 100, checked by percentualeValida. The
    // warning names the box as the user reads it.
    for (const Casella& p : {Casella{"CAUZIONE", "Ritenuta Cauzionale %"},
                                 Casella{"NUM_AGGIO", "Ritenuta per Anticipazioni %"}, Casella{"IVA1", "IVA %"},
                                 Casella{"LIB_IMP", "Ritenuta Infortuni %"}}) {
        const db::Field& f = contratto.fieldByName(QString::fromLatin1(p.colonna));
        if (cambiatoTra(f, colonne) && !percentualeValida(f.asFloat()))
            rifiuta(avvisoPercentuale(QString::fromUtf8(p.casella)));
    }
    // Advance, penalty, premium and other deductions may be zero but never negative.
    for (const Casella& i : {Casella{"ANTICIPO", "Anticipo"},
                                 Casella{"IVA_IMPOL1", "Penale per ritardata consegna euro/gg"},
                                 Casella{"IVA_IMPOL2", "Premio per anticipata consegna euro/gg"},
                                 Casella{"IMP_AGGIU4", "Altre Deduzioni"}}) {
        const db::Field& f = contratto.fieldByName(QString::fromLatin1(i.colonna));
        if (cambiatoTra(f, colonne) && f.asFloat() < 0)
            rifiuta(QStringLiteral("Il valore di \"%1\" non può essere negativo").arg(QString::fromUtf8(i.casella)));
    }
    // Only here is the order checked with soloCambiate, so CONSEGNA and SCADENZA are compared only
    // when one of them is being stored.
    inOrdine(contratto, "CONSEGNA", "Consegna", "SCADENZA", "Scadenza", true, colonne);
}

void controllaDateFase(const db::Dataset& fase)
{
    // For a phase the dates are compared on every post, whether or not they changed. Their column
    // names are lower-case, as the phase table uses them.
    inOrdine(fase, "datainizio", "Data Inizio Lavori", "dataultim", "Data Ultimazione", false);
}

bool percentualeValida(double p)
{
    // Both ends are included: 0 and 100 are valid, while 100.01 and -0.01 are not.
    return p >= 0 && p <= 100;
}

QString avvisoPercentuale(const QString& casella)
{
    return QStringLiteral("Il valore di \"%1\" deve essere compreso tra 0 e 100").arg(casella);
}

bool percentualeEseguitaValida(double p)
{
    // "% Es" uses the same 0 to 100 range as the contract percentages.
    return percentualeValida(p);
}
