/*
 * Builds the lists of field names that the two dBase data modules expect in some of their tables.
 * Each constructor passes a comma-separated "NAME TYPE" list to campi, which keeps only the names,
 * in order, and stores them in that table's requiredFields. campiProgetto first assembles the long
 * project list, using serie for the numbered runs of fields. Tables of the modules that get no
 * list here keep whatever requiredFields their own constructor leaves.
 */
#include "data/dbf_modules.h"

// Starts null; nothing in this file creates either module or assigns either pointer.
TDataprogeDBF* DataprogeDBF = nullptr;
TDataGenDBF* DataGenDBF = nullptr;

namespace {

// "CODICE C, GRUPPO C12, COSTO N" -> CODICE, GRUPPO, COSTO: the fields a dBase file
// must hold, written with the types its archive gives them.
QStringList campi(const char* elenco)
{
    QStringList nomi;
    // The split skips empty parts, so a doubled or trailing comma adds no name. Each entry is
    // trimmed and cut at its first space: " GRUPPO C12" becomes "GRUPPO" and "CODICE C" becomes
    // "CODICE". The input is read as Latin-1.
    for (const QString& voce : QString::fromLatin1(elenco).split(QLatin1Char(','), Qt::SkipEmptyParts))
        nomi << voce.trimmed().section(QLatin1Char(' '), 0, 0);
    return nomi;
}

// "PREFIX1 T, PREFIX2 T, ..." for the numbered fields of the project row.
QString serie(const char* prefisso, int da, int a, const char* tipo)
{
    QStringList voci;
    // Both ends are inclusive: serie("INTE", 1, 4, "C40") gives "INTE1 C40, INTE2 C40, INTE3 C40,
    // INTE4 C40". When da is greater than a, the result is an empty string.
    for (int i = da; i <= a; ++i)
        voci << QString::fromLatin1(prefisso) + QString::number(i) + QLatin1Char(' ') + QString::fromLatin1(tipo);
    return voci.join(QStringLiteral(", "));
}

QStringList campiProgetto()
{
    // Only the names and their order survive campi; the type tokens written here are dropped.
    const QString elenco =
        QStringLiteral("COMUNE C40, ") + serie("INTE", 1, 4, "C40") + QStringLiteral(", ") +
        serie("DESCRIZ", 1, 10, "C60") +
        QStringLiteral(", COMMITTE C60, PROGETTIS C60, DATA D, NUOVO C1, IVA_UGUALE C1, IVA1 I, TOTAIVA N, "
                       "TOT_COMP N, SPESE_TPER N, SPESE_TEC N, IVA_TEC I, IVA_T_IMPO N, LIBERO C40, LIB_IMP N, ") +
        serie("AGGIU", 1, 4, "C40") + QStringLiteral(", ") + serie("IMP_AGGIU", 1, 4, "N") +
        QStringLiteral(", IMPREVISTI N, SOMMEA_DIS N, TOT_PROG N, AGGIORNA C1, COEFF_AGGI N, IMP_AGGIO N, "
                       "TAB_REV C1, DIVERSI N, DIV_RIPART C1, ") +
        serie("IVA_P_LIB", 1, 5, "I") + QStringLiteral(", ") + serie("IVA_IMPOL", 1, 5, "N") + QStringLiteral(", ") +
        serie("DES_SOMMA", 1, 5, "C40") + QStringLiteral(", ") + serie("IMP_SOMMA", 1, 5, "N") +
        QStringLiteral(", CONTABIL C1, DIV_LOTTI C1, COMPUTO C40, CNAP_P I, CNAP_IMP N, TOTALE1 N, TOTALE2 N, "
                       "TOTLETTERE M");
    // The list is all ASCII, so passing it through Latin-1 to reach campi's const char* changes
    // nothing.
    return campi(elenco.toLatin1().constData());
}

} // namespace

TDataprogeDBF::TDataprogeDBF() : db::DataModule("TDataprogeDBF", "DataprogeDBF")
{
    // Only five of the module's twenty-two tables get a list: Progetto, Misure, Articoli, Totarti
    // and Cronoprg.
    Progetto.requiredFields = campiProgetto();
    Misure.requiredFields = campi("RIPCOD C21, CODICE C, RIPARTO C1, DATAMIS D, N_MIS I, ESPRE1 C50, ESPRE2 C50, "
                                  "ESPRE3 C50, PRODOTTO N, DESCRIZIO C50, STAMPATA L, MISURA M");
    Articoli.requiredFields = campi(
        "CODICE C, GRUPPO C12, TITOLO C120, CODANA C, UNITA_MIS C7, SISTEMAMIS C32, DESABB1 C40, DESABB2 C40, "
        "DESABB3 C40, SI_ANALISI C1, COLLE_CAP C1, COD_COLLE C, COSTO N, UTILI N, SP_GEN N, IMPO_ANA N, "
        "PREZZO_APP N, ANNOTAZION M, NUOVO C4, STAMPANA C2, TOT_ARTI_I N, QUAN_TOT_I N, TOT_ARTI_F N, "
        "QUAN_TOT_F N, RIPARTO C1, TIPOLISTI C1");
    Totarti.requiredFields = campi(
        "RIPCOD C21, CODICE C, RIPARTO C1, TOT_ARTI_I N, QUAN_TOT_I N, QUAN_TOT_F N, TOT_ARTI_F N, TOT_PERI_I N, "
        "QUAN_PER_I N, TOT_PERI_F N, QUAN_PER_F N, DESCRI C60, UNITA_MIS C7, DESABB1 C40, DESABB2 C40, "
        "DESABB3 C40, PREZZO_APP N, NUMCRONO I, DATAULTIM D, ANNOTAZION M");
    Cronoprg.requiredFields = campi("NUMCRONO I, DESCRIZIO M, IMPORTO N, DATAULTIM D, PERES I, IMPOESE N");
}

TDataGenDBF::TDataGenDBF() : db::DataModule("TDataGenDBF", "DataGenDBF")
{
    // This Articoli reads elenco.dbf, not the project's ARTICOLI.DBF, so its list differs: it has
    // DATA, ABILE and USATO and lacks CODANA.
    Articoli.requiredFields = campi(
        "CODICE C, GRUPPO C12, TITOLO C120, UNITA_MIS C7, DESABB1 C40, DESABB2 C40, DESABB3 C40, SI_ANALISI C1, "
        "COLLE_CAP C1, COD_COLLE C, COSTO N, PREZZO_APP N, DATA D, ABILE C10, USATO L, LISTINO C1, "
        "ANALISTINO C1, SISTEMAMIS C32, UTILI I, SP_GEN I, IMPO_ANA I, ANNOTAZION M, CODLISTI C, GRUPPOLIS C6, "
        "TIPOLISTI C1, DESABBREV M");
    Gruppi.requiredFields = campi("GRUPPO C12, CODGRUPPO C12, TITOLO C120, TIPO C1, DESCRIZION M, PAGINA I");
    CapGen.requiredFields = campi("ARTICOLO I, TITOLO C40, ABILE C10, TESTO M, USATO L");
    Analisi.requiredFields = campi("CODICE C, CODLISTI C, COD C, COEFFI N, USO_VOLTE I, COSTO N, PREZZO_APP N, "
                                   "IMPORTO N, DESABB1 C40, DESABB2 C40, DESABB3 C40, UNITA_MIS C7");
    Gesana.requiredFields = campi("CODICE C, ABILE C10");
}
