/*
 * Describes in code the tables of the three SQLite databases: system, price list and project. Each
 * table is an ordered list of columns, each with a type, size, display format and edit mask. The
 * builder T assembles every table from an integer key column plus chained calls that add, copy,
 * retype or reformat columns. tables builds all three lists once and hands out references, while
 * findTable and Table::find search them case-insensitively. declaredType turns a column into an
 * SQL type name, and installFieldDefinitions flattens everything into one lookup that the db layer
 * calls for field definitions.
 */
#include "data/schema.h"

#include "platform/db/field_defs.h"

#include <QHash>

#include <climits>
#include <initializer_list>

namespace schema {

// The edit mask for date columns; it sits outside the anonymous namespace, so other files can use
// it too.
const char* const kMascheraData = "!99/99/0099;1;_";

namespace {

using db::FieldType;
// Short aliases keep the builder chains readable; each is the db field type itself.
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Real = FieldType::Float;
constexpr FieldType Txt = FieldType::String;
constexpr FieldType Memo = FieldType::Memo;
constexpr FieldType Date = FieldType::DateTime;
constexpr FieldType Bool = FieldType::Boolean;
constexpr FieldType Blob = FieldType::Blob;

// The display format given to the money columns.
const char* const kMoney = "#,##0.00";
// A percentage that may have decimals: shown with those it has ("8,5"), a whole one
// without ("10"), zero as an empty box, as a whole-number picture shows it.
const char* const kPercentualeReale = "0.##########;-0.##########;#";
// A coefficient of an analysis line: two decimals at least, and every further one it
// has, as far as its stored value holds them ("0,045", "20,00").
const char* const kCoefficiente = "#,##0.00#############";
// Two date display formats: kDate is used in most tables, kDateUp only in cronoprg and pagamenti.
const char* const kDate = "dd/mm/yyyy";
const char* const kDateUp = "DD/MM/YYYY";

// A size of 0 means no declared length, and an empty format means none is shown; the edit mask is
// left empty.
Column column(const char* name, FieldType type, int size = 0, const QString& format = QString())
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.size = size;
    c.displayFormat = format;
    return c;
}

// Builds a table column by column; every table starts with its integer row key.
class T {
public:
    // The key is always column 0, which copy skips.
    explicit T(const char* name, const char* key = "idx")
    {
        t_.name = QString::fromLatin1(name);
        t_.columns.push_back(column(key, Int));
    }

    // The same type and format go to every name; the default empty format leaves the columns
    // unformatted.
    T& add(FieldType type, std::initializer_list<const char*> names, const char* format = "")
    {
        for (const char* n : names)
            t_.columns.push_back(column(n, type, 0, QString::fromLatin1(format)));
        return *this;
    }

    // Adds text columns with a declared length: text(1200, {"descrizion"}) gives VARCHAR(1200) in
    // declaredType.
    T& text(int size, std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            t_.columns.push_back(column(n, Txt, size));
        return *this;
    }

    // prefix + first ... prefix + last; the display format only on the members up to formattedUpTo.
    T& family(FieldType type, const char* prefix, int first, int last, const char* format = "",
              int formattedUpTo = INT_MAX)
    {
        // For example, family(Real, "cpi", 1, 42, kMoney, 8) adds cpi1 to cpi42, with kMoney on
        // cpi1 to cpi8 only. A first greater than last adds nothing.
        for (int k = first; k <= last; ++k) {
            Column c = column(prefix, type, 0, k <= formattedUpTo ? QString::fromLatin1(format) : QString());
            c.name += QString::number(k);
            t_.columns.push_back(c);
        }
        return *this;
    }

    // The columns after the key of another table, up to (not including) position `end`.
    T& copy(const Table& from, int end = INT_MAX)
    {
        // Starting at index 1 skips the source's own key, and end is exclusive. So copy(progetto,
        // 110) copies columns 1 to 109, COMUNE through IMP_SOMMA5, and with its own key the new
        // table repeats progetto's first 110 columns.
        for (int i = 1; i < end && i < int(from.columns.size()); ++i)
            t_.columns.push_back(from.columns[i]);
        return *this;
    }

    T& retype(const char* column, FieldType type, int size = 0)
    {
        // Only the type and size change; the display format and edit mask stay. A size of 0 drops
        // any declared length, as with misurec's espre1.
        Column& c = at(column);
        c.type = type;
        c.size = size;
        return *this;
    }

    T& plain()
    {
        // Every column added so far loses its format, the key included; edit masks stay.
        for (Column& c : t_.columns)
            c.displayFormat.clear();
        return *this;
    }

    T& format(const char* format, std::initializer_list<const char*> names)
    {
        // An unknown name ends the program through at().
        for (const char* n : names)
            at(n).displayFormat = QString::fromLatin1(format);
        return *this;
    }

    T& mask(const char* column, const char* mask)
    {
        at(column).editMask = QString::fromLatin1(mask);
        return *this;
    }

    // This moves the table out, so it must be the last call of a chain.
    Table take() { return std::move(t_); }

private:
    Column& at(const char* name)
    {
        // The match is exact and case-sensitive, unlike Table::find.
        for (Column& c : t_.columns)
            if (c.name == QLatin1String(name))
                return c;
        // A misspelt column name in any builder chain ends the program as soon as the lists are
        // first built.
        qFatal("schema: no column %s in %s", name, qPrintable(t_.name));
    }

    Table t_;
};

std::vector<Table> makeSistema()
{
    std::vector<Table> v;
    v.push_back(T("listini").add(Txt, {"cod", "nome", "percolis", "modiagg", "maschera", "masgruppo"}).take());
    v.push_back(T("progetti").add(Txt, {"cod", "nome", "perco", "contabilit"}).take());
    v.push_back(T("utente").add(Txt, {"utente"}).take());
    v.push_back(T("riparti").add(Txt, {"rip", "descrizione"}).take());
    // Masks come after the adds because at() needs the column to exist already.
    v.push_back(T("prezzielementari")
                    .add(Txt, {"codice", "rip", "settore", "descrizio"})
                    .add(Date, {"dataprezzo"}, kDate)
                    .add(Real, {"prezzo"}, kMoney)
                    .add(Txt, {"unita_mis", "clacod"})
                    .mask("codice", "!>AA.AA;1;_")
                    .mask("dataprezzo", kMascheraData)
                    .take());
    v.push_back(T("gesana")
                    .add(Txt, {"codana"})
                    .add(Real, {"costo", "prezzo_app"}, kMoney)
                    .add(Txt, {"descrizio"})
                    .add(Real, {"spese_gen", "percutili"})
                    .add(Txt, {"unita_mis", "clacod", "rip"})
                    .mask("codana", "!>AA.AAA;1;_")
                    .take());
    v.push_back(T("analisi")
                    .add(Txt, {"codana", "codice", "descrizio"})
                    .add(Real, {"prezzo"}, kMoney)
                    .add(Real, {"coeffi"}, kCoefficiente)
                    .add(Real, {"usovolte"})
                    .add(Real, {"costo"}, kMoney)
                    .add(Txt, {"unita_mis", "clacod", "rip", "settore"})
                    .take());
    // The column names keep their mixed case; key() lowercases them for the field lookup.
    v.push_back(T("capitcga")
                    .add(Int, {"Capitolo"})
                    .add(Txt, {"DescriCap"})
                    .add(Int, {"NumArti"})
                    .add(Txt, {"DesArti", "abile"})
                    .add(Bool, {"usato"})
                    .add(Int, {"NumCap"})
                    .add(Txt, {"DesCap"})
                    .add(Blob, {"testomemo", "testoarti"})
                    .add(Txt, {"capitolato"})
                    .take());
    v.push_back(T("capitoli").add(Int, {"Capitolo"}).add(Txt, {"Descricap", "capitolato"}).take());
    v.push_back(T("Capitolati").add(Txt, {"capitolato", "descrizione"}).take());
    return v;
}

std::vector<Table> makeListino()
{
    std::vector<Table> v;
    // descrizion is the only sized column of the price-list database.
    v.push_back(T("gruppi")
                    .add(Txt, {"gruppo", "codgruppo", "titolo", "tipo"})
                    .text(1200, {"descrizion"})
                    .add(Real, {"pagina"})
                    .take());
    // The key is named IDX here; key() lowercases it, so lookups still match "idx".
    v.push_back(T("elenco", "IDX")
                    .add(Txt, {"CODICE", "GRUPPO", "TITOLO", "UNITA_MIS", "DESABB1", "DESABB2", "DESABB3",
                               "SI_ANALISI", "COLLE_CAP"})
                    .add(Real, {"COSTO", "PREZZO_APP"}, kMoney)
                    .add(Date, {"DATA"})
                    .add(Txt, {"ABILE"})
                    .add(Bool, {"USATO"})
                    .add(Txt, {"LISTINO", "ANALISTINO", "SISTEMAMIS"})
                    .add(Real, {"UTILI", "SP_GEN", "IMPO_ANA"}, kMoney)
                    .add(Memo, {"ANNOTAZION"})
                    .add(Txt, {"CODLISTI", "GRUPPOLIS", "TIPOLISTI", "DESABBREV", "COD_COLLE"})
                    .mask("CODICE", "!>AA.AAA.AAA.AAA;1;_")
                    .take());
    // Filled only by the conversion of old dBase price lists, with the fields of the old files.
    v.push_back(T("capitcga")
                    .add(Int, {"ARTICOLO"})
                    .add(Txt, {"TITOLO", "ABILE"})
                    .add(Memo, {"TESTO"})
                    .add(Bool, {"USATO"})
                    .take());
    // This table shares its name with the system analisi; on any shared column,
    // installFieldDefinitions keeps the system definition.
    v.push_back(T("analisi")
                    .add(Txt, {"CODICE", "CODLISTI", "COD"})
                    .add(Real, {"COEFFI"})
                    .add(Int, {"USO_VOLTE"})
                    .add(Real, {"COSTO", "PREZZO_APP", "IMPORTO"})
                    .add(Txt, {"DESABB1", "DESABB2", "DESABB3", "UNITA_MIS"})
                    .take());
    v.push_back(T("gesana").add(Txt, {"CODICE", "ABILE"}).take());
    return v;
}

// Column order is relied on. perizia and contabilita copy the first 110 columns, key included,
// through kSharedWithProgetto, and AGGIORNA copies perizia.
Table makeProgetto()
{
    return T("progetto")
        .add(Txt, {"COMUNE", "INTE1", "INTE2", "INTE3", "INTE4"})
        .family(Txt, "DESCRIZ", 1, 10)
        .add(Txt, {"COMMITTE", "PROGETTIS"})
        .add(Date, {"DATA"}, kDate)
        .add(Txt, {"NUOVO", "IVA_UGUALE"})
        .add(Int, {"IVA1"}, "00")
        .add(Real, {"TOTAIVA", "TOT_COMP"}, kMoney)
        .add(Real, {"SPESE_TPER"}, kPercentualeReale)
        .add(Real, {"SPESE_TEC"}, kMoney)
        .add(Int, {"IVA_TEC"}, "00")
        .add(Real, {"IVA_T_IMPO", "IMPREVISTI", "SOMMEA_DIS", "TOT_PROG"}, kMoney)
        .add(Txt, {"AGGIORNA"})
        .add(Real, {"COEFF_AGGI", "IMP_AGGIO"}, kMoney)
        .add(Date, {"DATA_AGG"})
        .add(Int, {"NUM_AGGIO"})
        .add(Real, {"TOT_NUOVO", "IVA_N_IMPO"}, kMoney)
        .add(Txt, {"DELIBERA"})
        .add(Date, {"DATA_DELIB"}, kDate)
        .add(Txt, {"TIPO_ASSEG"})
        .add(Date, {"DATA_CONTR"})
        .add(Txt, {"REPERTORIO", "IMPRESA", "SEDE_IMPRE", "TAB_REV"})
        .add(Int, {"CAUZIONE"}, kMoney)
        .add(Real, {"IMP_CAUZIO", "VAR_ASTA", "RIB_CAUZIO", "TOT_VARIAZ", "IMP_VARIA"}, kMoney)
        .add(Date, {"CONSEGNA", "SCADENZA"})
        .add(Int, {"SOSPENSION", "PROROGA"})
        .add(Date, {"NUOVA_SCA"})
        .add(Int, {"GG_IN_PIU"})
        .add(Date, {"CORECO_DAT"})
        .add(Txt, {"CORECO_PRO", "REG_CONTRA", "CORECO_DEC"})
        .add(Date, {"REG_DATA"})
        .add(Txt, {"REG_VOL_N"})
        .add(Real, {"NETTO_IMPO"}, kMoney)
        .add(Txt, {"DIRETTORE", "INAIL_DI", "INAIL_POS"})
        .add(Date, {"IN_LAVORI"})
        .add(Real, {"ANTICIPO"}, kMoney)
        .add(Real, {"RIBASSO"})
        .add(Int, {"TEMPO_UTIL"})
        .add(Txt, {"CORECO_DI"})
        .add(Real, {"DIVERSI"})
        .add(Txt, {"DIV_RIPART", "PERIZIA"})
        .add(Int, {"NUMPERI"})
        .add(Real, {"NETTO_PER1", "NETTO_PER2"}, kMoney)
        .add(Txt, {"LIBERO"})
        .family(Txt, "AGGIU", 1, 4)
        .add(Real, {"LIB_IMP"}, kMoney)
        .family(Real, "IMP_AGGIU", 1, 4, kMoney)
        .family(Int, "IVA_P_LIB", 1, 5, "00")
        .family(Real, "IVA_IMPOL", 1, 5, kMoney)
        .add(Txt, {"ESECUTIVO"})
        .family(Txt, "DES_SOMMA", 1, 5)
        .family(Real, "IMP_SOMMA", 1, 5, kMoney) // the first 110 columns end here
        .add(Txt, {"CONTABIL", "DIV_LOTTI", "COMPUTO"})
        .add(Int, {"CNAP_P"})
        .add(Real, {"CNAP_IMP", "TOTALE1", "TOTALE2"}, kMoney)
        .add(Txt, {"TOTLETTERE"})
        .take();
}

// The columns that the contract row, the variant and the update tables share with the project row.
constexpr int kSharedWithProgetto = 110;

// The tables that others copy are built first, as constants, and then every table is pushed. The
// push order is the order that tables(Database::Progetto) returns.
std::vector<Table> makeProgettoDb()
{
    const Table totarticoli = T("TOTARTICOLI")
                                  .add(Txt, {"ripcod", "codice", "riparto"})
                                  .add(Real, {"tot_arti_i", "quan_tot_i", "quan_tot_f", "tot_arti_f", "tot_peri_i",
                                              "quan_per_i", "tot_peri_f", "quan_per_f"},
                                       kMoney)
                                  .add(Txt, {"descri", "unita_mis", "desabb1", "desabb2", "desabb3"})
                                  .add(Memo, {"annotazion"})
                                  .add(Real, {"prezzo_app"}, kMoney)
                                  .add(Int, {"numcrono"})
                                  .add(Date, {"dataultim"})
                                  .add(Bool, {"ceck"})
                                  .take();
    const Table progetto = makeProgetto();
    const Table lotti = T("lotti")
                            .add(Txt, {"riparto", "num", "descri"})
                            .add(Int, {"iva"}, "00")
                            .add(Real, {"impoiva", "importo"}, kMoney)
                            .add(Int, {"ripar"})
                            .add(Txt, {"desripa"})
                            .add(Real, {"importoper", "importocon", "impoivaper"}, kMoney)
                            .take();
    // espre1 and misura are sized text here; misurec, computoc and misurep retype them.
    const Table misure = T("misure")
                             .add(Txt, {"ripcod", "codice", "riparto"})
                             .add(Date, {"datamis"}, kDate)
                             .add(Int, {"n_mis"}, "000")
                             .text(1020, {"espre1"})
                             .add(Txt, {"espre2", "espre3"})
                             .add(Real, {"prodotto"}, kMoney)
                             .add(Txt, {"descrizio"})
                             .add(Bool, {"stampata"})
                             .text(1020, {"misura"})
                             .take();
    const Table articoli = T("articoli")
                               .add(Txt, {"codice", "gruppo", "titolo", "codana", "unita_mis", "sistemamis", "desabb1",
                                          "desabb2", "desabb3", "si_analisi", "colle_cap", "cod_colle"})
                               .add(Real, {"costo", "utili", "sp_gen", "impo_ana", "prezzo_app"}, kMoney)
                               .add(Memo, {"annotazion"})
                               .add(Txt, {"nuovo", "stampana"})
                               .add(Real, {"tot_arti_i", "quan_tot_i", "tot_arti_f", "quan_tot_f"}, kMoney)
                               .add(Txt, {"riparto", "tipolisti"})
                               .take();
    // This takes progetto's first 110 columns with their formats, then adds nine of its own, 119
    // in all; none of the nine has a format.
    const Table perizia = T("perizia")
                              .copy(progetto, kSharedWithProgetto)
                              .add(Int, {"NUM_U_SAL"})
                              .add(Date, {"DATA_U_SAL"})
                              .add(Real, {"TOT_SAL", "TOT_PAGATO", "CRED_IMPRE"})
                              .add(Txt, {"ART_C_PAG", "DES1", "DES2", "DES3"})
                              .take();

    std::vector<Table> v;
    v.push_back(totarticoli);
    v.push_back(progetto);
    v.push_back(lotti);
    v.push_back(misure);
    v.push_back(articoli);
    v.push_back(T("capitolato")
                    .add(Int, {"NumCSA", "NumArti"})
                    .add(Txt, {"DesArti", "TestoArti", "libero"})
                    .add(Int, {"NumCap"})
                    .add(Txt, {"DesCap"})
                    .add(Bool, {"usato"})
                    .add(Txt, {"abile"})
                    .take());
    // annotazion becomes unsized text instead of Memo; every other column matches articoli.
    v.push_back(T("articolic").copy(articoli).retype("annotazion", Txt).take());
    // Both sized columns become unsized text, so declaredType gives a bare VARCHAR for each.
    v.push_back(T("misurec").copy(misure).retype("espre1", Txt).retype("misura", Txt).take());
    // misura becomes Memo, while espre1 keeps its length of 1020.
    v.push_back(T("computoc").copy(misure).retype("misura", Memo).take());
    v.push_back(perizia);
    v.push_back(T("articolip").copy(articoli).take());
    v.push_back(T("misurep").copy(misure).retype("misura", Memo).take());
    // This copies all 118 of perizia's columns after its key, so the two tables share one layout.
    v.push_back(T("AGGIORNA").copy(perizia).take());
    v.push_back(T("numeri")
                    .add(Int, {"nlibmisure", "npagregist", "progregist", "nstatoavan", "ncertifica", "nperizia"})
                    .add(Real, {"riporconta"})
                    .add(Date, {"dataultsta"})
                    .add(Real, {"inettousal", "pagatousal", "riportpaga"})
                    .take());
    v.push_back(T("riparti").add(Txt, {"riparto", "codice", "descrizione"}).mask("riparto", "!>A;1;_").take());
    v.push_back(T("ripclassi")
                    .add(Txt, {"riparto", "codice", "descrizione"})
                    .add(Real, {"percentuale"}, kMoney)
                    .add(Txt, {"classe"})
                    .add(Real, {"importo", "impoIVA"}, kMoney)
                    .take());

    // Contract tables.
    v.push_back(T("contabilita")
                    .copy(progetto, kSharedWithProgetto)
                    .plain()
                    .format(kMoney, {"TOTAIVA", "TOT_COMP", "IVA_T_IMPO", "IMPREVISTI", "SOMMEA_DIS", "TOT_PROG",
                                     "IMP_AGGIO", "TOT_NUOVO", "IVA_N_IMPO", "IMP_CAUZIO", "VAR_ASTA", "IMP_VARIA",
                                     "NETTO_IMPO", "ANTICIPO", "RIBASSO", "NETTO_PER1", "NETTO_PER2", "LIB_IMP",
                                     "IMP_AGGIU1", "IMP_AGGIU2", "IMP_AGGIU3", "IMP_AGGIU4", "IVA_IMPOL1",
                                     "IVA_IMPOL2", "IMP_SOMMA5"})
                    .format(kDate, {"DATA", "DATA_AGG", "DATA_CONTR", "SCADENZA", "NUOVA_SCA", "REG_DATA"})
                    .add(Int, {"NUM_U_SAL"})
                    .add(Date, {"DATA_U_SAL"}, kDate)
                    .add(Real, {"TOT_SAL", "TOT_PAGATO", "CRED_IMPRE"}, kMoney)
                    .add(Txt, {"ART_C_PAG", "DES1", "DES2", "DES3"})
                    .add(Date, {"FINITO_LAV"}, kDate)
                    .add(Real, {"TOTALE", "IMP_GG_RIT", "IMP_GG_ANT", "TOT_DEDUZ"}, kMoney)
                    .take());
    // kDateUp appears only here and in pagamenti.
    v.push_back(T("cronoprg")
                    .add(Int, {"numcrono", "attoagnum"}, "00")
                    .add(Memo, {"descrizio"})
                    .add(Real, {"importo"}, kMoney)
                    .add(Date, {"dataatto", "dataultim"}, kDateUp)
                    .add(Real, {"impoese", "importoaa"}, kMoney)
                    .add(Date, {"datainizio"}, kDateUp)
                    .add(Real, {"peres"}, kMoney)
                    .take());
    v.push_back(T("sal")
                    .add(Int, {"numsal"})
                    .add(Txt, {"codice"})
                    .add(Int, {"numcrono"})
                    .add(Txt, {"ripcod", "riparto"})
                    .add(Real, {"tot_arti_i", "quan_tot_i", "quan_tot_f", "tot_arti_f", "tot_peri_i", "quan_per_i",
                                "tot_peri_f", "quan_per_f"})
                    .add(Txt, {"descri", "unita_mis", "desabb1", "desabb2", "desabb3", "annotazion"})
                    .add(Real, {"prezzo_app"})
                    .add(Date, {"dataultim"})
                    .take());
    v.push_back(T("pagamenti")
                    .add(Int, {"ncertifpag"})
                    .add(Date, {"datacertif"}, kDateUp)
                    .add(Real, {"pagato"}, kMoney)
                    .take());
    // Formats stop partway through some families: cpi is formatted on 1 to 8, croi on 1 to 3 and
    // croe on 1 to 2, while crop has kMoney on all 22.
    v.push_back(T("certipag")
                    .add(Int, {"ncertifpag"})
                    .add(Date, {"datacertif"})
                    .add(Memo, {"numsal"})
                    .add(Real, {"imposal", "pagato"}, kMoney)
                    .add(Bool, {"stampato"})
                    .add(Txt, {"despririt", "dessecrit"})
                    .add(Real, {"perpririt", "persecrit", "imponetto", "primarit", "secorit", "totpaga"}, kMoney)
                    .add(Txt, {"ritgara"})
                    .add(Memo, {"descrigara"})
                    .add(Txt, {"naggiuntiv", "decimi", "art_cap", "tipo"})
                    .add(Real, {"sumnondeci"}, kMoney)
                    .family(Int, "cpn", 1, 42)
                    .family(Date, "cpd", 1, 42)
                    .family(Real, "cpi", 1, 42, kMoney, 8)
                    .family(Int, "cron", 1, 22)
                    .family(Txt, "cror", 1, 22)
                    .family(Real, "croi", 1, 22, kMoney, 3)
                    .family(Real, "croe", 1, 22, kMoney, 2)
                    .add(Real, {"totdeduz"}, kMoney)
                    .add(Int, {"ivap"})
                    .add(Real, {"ivasal"}, kMoney)
                    .family(Date, "crod", 1, 22)
                    .add(Real, {"RIT_CAUZIO", "IMP_CAUZIO", "RIT_ANTICIPO", "ANTICIPO_RECU", "RIT_INFORTUNI",
                                "IMP_INFORTUNI"},
                         kMoney)
                    .family(Real, "crop", 1, 22, kMoney)
                    .take());
    return v;
}

// Lowercasing both parts makes the lookup case-insensitive. The newline between them keeps table
// "ab" with column "c" apart from table "a" with column "bc".
QString key(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('\n') + column.toLower();
}

} // namespace

// The match ignores case; the first match is returned, or null if there is none.
const Column* Table::find(const QString& n) const
{
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const std::vector<Table>& tables(Database d)
{
    // These are function-local statics, so all three lists are built together on the first call,
    // whichever database is asked for, and live until exit. The language makes that first
    // initialisation thread-safe.
    static const std::vector<Table> sistema = makeSistema();
    static const std::vector<Table> listino = makeListino();
    static const std::vector<Table> progetto = makeProgettoDb();
    switch (d) {
    case Database::Sistema: return sistema;
    case Database::Listino: return listino;
    case Database::Progetto: break;
    }
    // Progetto, and any value the switch does not return for, gets the project list.
    return progetto;
}

const Table* findTable(Database d, const QString& name)
{
    // Returns the first table whose name matches regardless of case, or null if none does.
    for (const Table& t : tables(d))
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString declaredType(const Column& c)
{
    switch (c.type) {
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::Float: return QStringLiteral("DOUBLE");
    case FieldType::String:
        // A size of 0 gives a bare VARCHAR: text(1020) gives VARCHAR(1020), while an add(Txt, ...)
        // column gives just VARCHAR.
        return c.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.size) : QStringLiteral("VARCHAR");
    case FieldType::Memo: return QStringLiteral("TEXT");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Blob: return QStringLiteral("BLOB");
    case FieldType::Unknown: break;
    }
    // Unknown, or any type outside the switch, gives an empty string.
    return QString();
}

void installFieldDefinitions()
{
    // The analysis and chapter tables exist in the system database and, filled only by the
    // conversion of old price lists, in the price-list database too; the system ones are the
    // ones shown, so the system database is searched before the price list.
    static const QHash<QString, db::FieldDefinition> index = [] {
        QHash<QString, db::FieldDefinition> h;
        // The first insertion wins, so this order sets priority: project, then system, then price
        // list. For example, analisi/coeffi exists in the system database with kCoefficiente and
        // in the price list with no format, and the system one is kept. The choice is made per
        // column, so gesana/codice, absent from the system gesana, comes from the price list.
        for (Database d : {Database::Progetto, Database::Sistema, Database::Listino})
            for (const Table& t : tables(d))
                for (const Column& c : t.columns) {
                    const QString k = key(t.name, c.name);
                    if (!h.contains(k))
                        h.insert(k, db::FieldDefinition{c.type, c.size, c.displayFormat, c.editMask});
                }
        return h;
    }();
    // The lambda captures nothing: index is a function-local static, built once and alive for the
    // whole run, so every call here installs the same lookup.
    db::setFieldDefinitionProvider(
        [](const QString& table, const QString& column) -> std::optional<db::FieldDefinition> {
            // key() lowercases both names, so the caller's case does not matter; a miss gives
            // nullopt.
            auto it = index.constFind(key(table, column));
            if (it == index.constEnd())
                return std::nullopt;
            return *it;
        });
}

} // namespace schema
