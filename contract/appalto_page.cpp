/*
 * Builds the contract page over the contract row of DContabilita and runs its two commands. The
 * takeover copies headings, the base amount, the sums at disposal and the VAT rate from the
 * project row, creating the contract row if needed, then stores them. RiCalcola first posts what
 * is typed here. Then, in one transaction, it sets the working days from the hand-over and
 * completion dates and runs the progress-statement computation. The navigator's ✓, the takeover
 * and the three tender-variation exits all work with colonneProprie, the columns this page owns,
 * and not with the whole row.
 */
#include "contract/appalto_page.h"

#include "common/messages.h"
#include "common/tabelle.h"
#include "contract/calcola_sal.h"
#include "contract/calcoli_appalto.h"
#include "contract/caselle_contratto.h"
#include "contract/sal.h"
#include "contract/variazione_asta.h"
#include "data/data_modules.h"
#include "platform/db/transaction.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/speed_button.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Boxes of this page are editable unless told otherwise.
ui::DBEdit* casella(QWidget* parent, const char* name, const char* field, bool readOnly = false)
{
    return casellaContratto(parent, name, field, readOnly);
}

// Same default as casella, for the date columns; only the date of the latest statement is passed
// read-only.
ui::DBEdit* casellaData(QWidget* parent, const char* name, const char* field, bool readOnly = false)
{
    return casellaDataContratto(parent, name, field, readOnly);
}

void coppia(QGridLayout* g, int r, int c, const QString& caption, QWidget* w, int span = 1)
{
    coppiaEtichettata(g, r, c, caption, w, span);
}

// A null column gives an invalid QDateTime, not a converted value, so an empty hand-over or
// completion date reaches giorniUtili as invalid.
QDateTime dataDi(db::Table& t, const char* colonna)
{
    const db::Field& f = t.fieldByName(QString::fromLatin1(colonna));
    return f.isNull() ? QDateTime() : f.asDateTime();
}

} // namespace

AppaltoPage::AppaltoPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AppaltoPage"));
    // The navigator and both memos bind to this one source, the contract row.
    db::DataSource* con = &DataProgetto->DContabilita;

    // ---- command bar
    auto* barra = new QWidget(this);
    // Only edit and post are offered: the contract row is created by the takeover, which appends
    // it when the table is empty.
    DBNavigatorAppalto = ui::dbNavigator(barra, QStringLiteral("DBNavigatorAppalto"), con, {ui::nbEdit, ui::nbPost});
    SpeedButton51 = ui::speedButton(barra, QStringLiteral("SpeedButton51"), QStringLiteral("Acquisisci Dati da Preventivo"));
    SpeedButton53 = ui::speedButton(barra, QStringLiteral("SpeedButton53"), QStringLiteral("RiCalcola"));

    // ---- headings and parties
    auto* parti = new QGroupBox(this);
    DBEditCOMUNE = casella(parti, "DBEditCOMUNE", "COMUNE", true);
    DBMemoINTE1 = ui::dbMemo(parti, QStringLiteral("DBMemoINTE1"), con, QStringLiteral("INTE1"));
    DBMemoDESCRIZ1 = ui::dbMemo(parti, QStringLiteral("DBMemoDESCRIZ1"), con, QStringLiteral("DESCRIZ1"));
    DBEditCOMMITTE = casella(parti, "DBEditCOMMITTE", "COMMITTE");
    DBEditPROGETTIS = casella(parti, "DBEditPROGETTIS", "PROGETTIS");
    DBEditDIRETTORE = casella(parti, "DBEditDIRETTORE", "DIRETTORE");
    DBEditIMPRESA = casella(parti, "DBEditIMPRESA", "IMPRESA");
    DBEditSEDE_IMPRE = casella(parti, "DBEditSEDE_IMPRE", "SEDE_IMPRE");
    DBEditINAIL_DI = casella(parti, "DBEditINAIL_DI", "INAIL_DI");
    DBEditINAIL_POS = casella(parti, "DBEditINAIL_POS", "INAIL_POS");

    // ---- contract and dates
    auto* contratto = new QGroupBox(this);
    DBEditDATA_CONTR = casellaData(contratto, "DBEditDATA_CONTR", "DATA_CONTR");
    DBEditREG_CONTRA = casella(contratto, "DBEditREG_CONTRA", "REG_CONTRA");
    DBEditREG_DATA = casellaData(contratto, "DBEditREG_DATA", "REG_DATA");
    DBEditREG_VOL_N = casella(contratto, "DBEditREG_VOL_N", "REG_VOL_N");
    DBEditCONSEGNA = casellaData(contratto, "DBEditCONSEGNA", "CONSEGNA");
    DBEditSCADENZA = casellaData(contratto, "DBEditSCADENZA", "SCADENZA");
    DBEditIN_LAVORI = casellaData(contratto, "DBEditIN_LAVORI", "IN_LAVORI");
    // Read-only because RiCalcola writes it from the hand-over and completion dates; the mask that
    // follows gives the box three digit positions.
    DBEditTEMPO_UTIL = casella(contratto, "DBEditTEMPO_UTIL", "TEMPO_UTIL", true);
    DBEditTEMPO_UTIL->setEditMask(QStringLiteral("999"));

    // ---- amounts
    auto* importi = new QGroupBox(this);
    DBEditTOT_COMP = casella(importi, "DBEditTOT_COMP", "TOT_COMP");
    DBEdit12 = casella(importi, "DBEdit12", "VAR_ASTA");
    DBEdit13 = casella(importi, "DBEdit13", "IMP_VARIA");
    DBEdit127 = casella(importi, "DBEdit127", "NETTO_IMPO");
    DBEditANTICIPO = casella(importi, "DBEditANTICIPO", "ANTICIPO");
    DBEditIMP_AGGIU1 = casella(importi, "DBEditIMP_AGGIU1", "IMP_AGGIU1");
    // Read-only here: its value arrives from the project row on takeover.
    DBEditSOMMEA_DIS = casella(importi, "DBEditSOMMEA_DIS", "SOMMEA_DIS", true);

    // ---- rules of payment
    auto* pagamenti = new QGroupBox(this);
    DBEditART_C_PAG = casella(pagamenti, "DBEditART_C_PAG", "ART_C_PAG");
    DBEditCAUZIONE = casella(pagamenti, "DBEditCAUZIONE", "CAUZIONE");
    DBEditNUM_AGGIO = casella(pagamenti, "DBEditNUM_AGGIO", "NUM_AGGIO");
    DBEditAGGIU3 = casella(pagamenti, "DBEditAGGIU3", "AGGIU3");
    DBEditIVA_IMPOL1 = casella(pagamenti, "DBEditIVA_IMPOL1", "IVA_IMPOL1");
    DBEditAGGIU4 = casella(pagamenti, "DBEditAGGIU4", "AGGIU4");
    DBEditIVA_IMPOL2 = casella(pagamenti, "DBEditIVA_IMPOL2", "IVA_IMPOL2");

    // ---- summary of the latest progress statement
    auto* riepilogo = new QGroupBox(QStringLiteral("Riepilogo all'ultimo SAL"), this);
    // The read-only summary boxes show figures this page does not type. NETTO_PER1 and NUMPERI,
    // for instance, are the total and count of additional acts that the acts page writes.
    DBEditNUM_U_SAL = casella(riepilogo, "DBEditNUM_U_SAL", "NUM_U_SAL", true);
    DBEditDATA_U_SAL = casellaData(riepilogo, "DBEditDATA_U_SAL", "DATA_U_SAL", true);
    DBEditTOT_SAL = casella(riepilogo, "DBEditTOT_SAL", "TOT_SAL", true);
    DBEditRIBASSO = casella(riepilogo, "DBEditRIBASSO", "RIBASSO");
    DBEditIMP_AGGIU3 = casella(riepilogo, "DBEditIMP_AGGIU3", "IMP_AGGIU3", true);
    DBEditTOT_NUOVO = casella(riepilogo, "DBEditTOT_NUOVO", "TOT_NUOVO");
    DBEditTOTAIVA = casella(riepilogo, "DBEditTOTAIVA", "TOTAIVA", true);
    DBEditIVA1 = casella(riepilogo, "DBEditIVA1", "IVA1");
    DBEditNUMPERI = casella(riepilogo, "DBEditNUMPERI", "NUMPERI", true);
    DBEditNETTO_PER1 = casella(riepilogo, "DBEditNETTO_PER1", "NETTO_PER1", true);
    DBEditIMP_CAUZIO = casella(riepilogo, "DBEditIMP_CAUZIO", "IMP_CAUZIO", true);
    DBEditIMP_AGGIU2 = casella(riepilogo, "DBEditIMP_AGGIU2", "IMP_AGGIU2");
    DBEditLIB_IMP = casella(riepilogo, "DBEditLIB_IMP", "LIB_IMP");
    DBEditIMP_AGGIO = casella(riepilogo, "DBEditIMP_AGGIO", "IMP_AGGIO");
    DBEditTOT_PAGATO = casella(riepilogo, "DBEditTOT_PAGATO", "TOT_PAGATO", true);

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    auto* comandi = new QHBoxLayout(barra);
    comandi->setContentsMargins(0, 0, 0, 0);
    comandi->addWidget(DBNavigatorAppalto);
    comandi->addSpacing(12);
    comandi->addWidget(SpeedButton51);
    comandi->addWidget(SpeedButton53);
    comandi->addStretch(1);
    colonna->addWidget(barra);

    auto* g = new QGridLayout(parti);
    coppia(g, 0, 0, QStringLiteral("Intestazione"), DBEditCOMUNE, 3);
    g->addWidget(DBMemoINTE1, 1, 1, 1, 3);
    DBMemoINTE1->setFixedHeight(54);
    coppia(g, 2, 0, QStringLiteral("Descrizione  Lavori di Appalto"), DBMemoDESCRIZ1, 3);
    DBMemoDESCRIZ1->setFixedHeight(54);
    coppia(g, 3, 0, QStringLiteral("Committente"), DBEditCOMMITTE);
    coppia(g, 3, 1, QStringLiteral("Progettista"), DBEditPROGETTIS);
    coppia(g, 4, 0, QStringLiteral("Direttore Lavori"), DBEditDIRETTORE);
    coppia(g, 4, 1, QStringLiteral("Impresa"), DBEditIMPRESA);
    coppia(g, 5, 0, QStringLiteral("Sede Impresa"), DBEditSEDE_IMPRE);
    coppia(g, 5, 1, QStringLiteral("Impresa INAIL di:"), DBEditINAIL_DI);
    coppia(g, 6, 0, QStringLiteral("Cod. INAIL "), DBEditINAIL_POS);
    colonna->addWidget(parti);

    auto* centro = new QHBoxLayout;
    g = new QGridLayout(contratto);
    coppia(g, 0, 0, QStringLiteral("Data contratto"), DBEditDATA_CONTR);
    coppia(g, 1, 0, QStringLiteral("Registrato a"), DBEditREG_CONTRA);
    coppia(g, 2, 0, QStringLiteral("Data Reg."), DBEditREG_DATA);
    coppia(g, 3, 0, QStringLiteral("Volume N."), DBEditREG_VOL_N);
    coppia(g, 4, 0, QStringLiteral("Consegna"), DBEditCONSEGNA);
    coppia(g, 5, 0, QStringLiteral("Scadenza"), DBEditSCADENZA);
    coppia(g, 6, 0, QStringLiteral("Inizio Lavori"), DBEditIN_LAVORI);
    coppia(g, 7, 0, QStringLiteral("Giorni Utili"), DBEditTEMPO_UTIL);
    centro->addWidget(contratto);

    g = new QGridLayout(importi);
    coppia(g, 0, 0, QStringLiteral("Importo Base"), DBEditTOT_COMP);
    coppia(g, 1, 0, QStringLiteral("Variazione%"), DBEdit12);
    coppia(g, 2, 0, QStringLiteral("Importo Variaz."), DBEdit13);
    coppia(g, 3, 0, QStringLiteral("Importo Appalto"), DBEdit127);
    coppia(g, 4, 0, QStringLiteral("Anticipo"), DBEditANTICIPO);
    coppia(g, 5, 0, QStringLiteral("Importo per la Sicurezza"), DBEditIMP_AGGIU1);
    coppia(g, 6, 0, QStringLiteral("Somme a disposizione"), DBEditSOMMEA_DIS);
    centro->addWidget(importi);

    g = new QGridLayout(pagamenti);
    coppia(g, 0, 0, QStringLiteral("Num. Articolo Contratto per Pagamenti"), DBEditART_C_PAG, 3);
    coppia(g, 1, 0, QStringLiteral("Ritenuta Cauzionale %"), DBEditCAUZIONE);
    coppia(g, 2, 0, QStringLiteral("Ritenuta per Anticipazioni %"), DBEditNUM_AGGIO);
    coppia(g, 3, 0, QStringLiteral("Penale per ritardata consegna Art."), DBEditAGGIU3);
    coppia(g, 3, 1, QStringLiteral("euro/gg"), DBEditIVA_IMPOL1);
    coppia(g, 4, 0, QStringLiteral("Premio per anticipata consegna Art."), DBEditAGGIU4);
    coppia(g, 4, 1, QStringLiteral("euro/gg"), DBEditIVA_IMPOL2);
    // Row 5, below the last pair, takes the spare height so the payment pairs stay packed at the
    // top. The stretch factor 1 on the group gives it the spare width of the middle row, beside
    // the contract and amounts groups.
    g->setRowStretch(5, 1);
    centro->addWidget(pagamenti, 1);
    colonna->addLayout(centro);

    g = new QGridLayout(riepilogo);
    coppia(g, 0, 0, QStringLiteral("Num.:"), DBEditNUM_U_SAL);
    coppia(g, 0, 1, QStringLiteral("del"), DBEditDATA_U_SAL);
    coppia(g, 0, 2, QStringLiteral("Importo SAL"), DBEditTOT_SAL);
    coppia(g, 1, 0, QStringLiteral("Importo al netto della variazione d'asta"), DBEditRIBASSO);
    coppia(g, 1, 1, QStringLiteral("Quota parte sicurezza"), DBEditIMP_AGGIU3);
    coppia(g, 1, 2, QStringLiteral("Importo Totale"), DBEditTOT_NUOVO);
    coppia(g, 2, 0, QStringLiteral("IVA %"), DBEditIVA1);
    coppia(g, 2, 1, QStringLiteral("Totale IVA"), DBEditTOTAIVA);
    coppia(g, 3, 0, QStringLiteral("N°:"), DBEditNUMPERI);
    coppia(g, 3, 1, QStringLiteral("Importo"), DBEditNETTO_PER1);
    coppia(g, 3, 2, QStringLiteral("Ritenuta Cauzionale"), DBEditIMP_CAUZIO);
    coppia(g, 4, 0, QStringLiteral("Ritenuta Infortuni %"), DBEditLIB_IMP);
    coppia(g, 4, 1, QStringLiteral("Ritenuta Infortuni"), DBEditIMP_AGGIU2);
    coppia(g, 4, 2, QStringLiteral("Anticipi recuperati"), DBEditIMP_AGGIO);
    coppia(g, 5, 2, QStringLiteral("Totale pagato"), DBEditTOT_PAGATO);
    colonna->addWidget(riepilogo);
    // Leftover height goes below the summary instead of stretching the groups.
    colonna->addStretch(1);

    // ---- wiring
    SpeedButton51->onClick = [this] { SpeedButton51Click(); };
    SpeedButton53->onClick = [this] { SpeedButton53Click(); };
    // Its ✓ stores this page's columns: what another page has typed on the row is that page's.
    DBNavigatorAppalto->postAction = [this](db::Dataset&) { postaColonneContratto(colonneProprie()); };
    // Each of the three tender-variation boxes, when left, hands itself and the page's columns to
    // its shared routine, so the three forms of the variation are handled outside this page.
    collegaUscita(DBEdit12, [this] { DBEdit12Exit(); });
    collegaUscita(DBEdit13, [this] { DBEdit13Exit(); });
    collegaUscita(DBEdit127, [this] { DBEdit127Exit(); });
    collegaControlliContratto();
}

void AppaltoPage::SpeedButton51Click()
{
    db::Table& contabilita = DataProgetto->Contabilita;
    db::Table& progetto = DataProgetto->Progetto;
    // Both tables must be open, or nothing is written and a notice explains why.
    if (!contabilita.active() || !progetto.active()) {
        MostraAvviso(QStringLiteral("Nessun progetto aperto: attiva prima un progetto"));
        return;
    }
    // The project needs a row to copy from; an empty one stops here with a notice.
    if (progetto.isEmpty()) {
        MostraAvviso(QStringLiteral("Il progetto non ha ancora i Dati Generali: non c'è nulla da acquisire"));
        return;
    }
    // An empty contract table gets its row here. Otherwise the existing row is edited, so a second
    // takeover overwrites only the columns copied below and leaves every other column as it was.
    if (contabilita.isEmpty())
        contabilita.append();
    else
        contabilita.edit();
    // The headings and the client and designer names are copied as text, column by column under
    // the same names.
    for (const char* c : {"COMUNE", "INTE1", "DESCRIZ1", "COMMITTE", "PROGETTIS"})
        contabilita.fieldByName(QString::fromLatin1(c)).setAsString(progetto.fieldByName(QString::fromLatin1(c)).asString());
    // The estimate total becomes both the base amount and the contract amount; e.g. 100000 on the
    // project gives TOT_COMP 100000 and NETTO_IMPO 100000.
    const double totComp = progetto.fieldByName(QStringLiteral("TOT_COMP")).asFloat();
    contabilita.fieldByName(QStringLiteral("TOT_COMP")).setAsFloat(totComp);
    contabilita.fieldByName(QStringLiteral("NETTO_IMPO")).setAsFloat(totComp);
    contabilita.fieldByName(QStringLiteral("SOMMEA_DIS")).setAsFloat(progetto.fieldByName(QStringLiteral("SOMMEA_DIS")).asFloat());
    // The contract's VAT rate starts from the project's; LIB_IMP means something else there.
    contabilita.fieldByName(QStringLiteral("IVA1")).setAsInteger(progetto.fieldByName(QStringLiteral("IVA1")).asInteger());
    // It sets the contract amount to the estimate total itself.
    const AcquisizioneDaPreventivo acquisizione;
    // The post stores colonneProprie, which includes COMUNE and SOMMEA_DIS written above even
    // though their boxes on this page are read-only.
    postaColonneContratto(colonneProprie());
}

QStringList AppaltoPage::colonneProprie() const
{
    // COMUNE and SOMMEA_DIS are named besides the page's input boxes because the takeover writes
    // them while their boxes here are read-only. Without them, the page's posts would leave those
    // two columns out.
    return colonneDellaPagina(*this, {QStringLiteral("COMUNE"), QStringLiteral("SOMMEA_DIS")});
}

void AppaltoPage::SpeedButton53Click()
{
    db::Table& contabilita = DataProgetto->Contabilita;
    // The computation needs a contract row to work on; without one only a notice is shown.
    if (!contabilita.active() || contabilita.isEmpty()) {
        MostraAvviso(QStringLiteral("Acquisisci prima i dati da preventivo"));
        return;
    }
    // What is typed here goes through the page's own post first, outside the
    // computation: refused by its checks, it stays as typed to be corrected.
    if (!DBNavigatorAppalto->postPending())
        return;
    // The schedule may have changed through the first connection since these were read.
    for (db::Table* t : {&DataProgePlus->CronoAA, &DataProgePlus->TotACr})
        rileggi(*t);
    // The working days and the executed figures are written together or not at all.
    db::Transaction transazione(DataProgetto->ZConproge,
                                {&contabilita, &DataProgePlus->CronoAA, &DataProgePlus->TotACr});
    // An empty hand-over or completion date leaves the working days as they are.
    if (const std::optional<int> giorni = giorniUtili(dataDi(contabilita, "CONSEGNA"), dataDi(contabilita, "SCADENZA")))
        contabilita.storeValue(QStringLiteral("TEMPO_UTIL"), db::Value(*giorni));
    // The computation runs before the commit, inside the transaction opened on the contract,
    // schedule and totals tables, so it is stored together with TEMPO_UTIL.
    const EsitoCalcoloSal esito = CalcolaSalDaCrono();
    transazione.commit();
    // The notice for a zero contract amount comes after the commit: that outcome still keeps what
    // was written, including the working days.
    if (esito == EsitoCalcoloSal::ImportoAppaltoNullo)
        MostraAvviso(QString::fromLatin1(kAvvisoImportoAppaltoNullo));
}

// Leaving Variazione% hands the box and the page's columns to the shared routine. The exits of
// Importo Variaz. and Importo Appalto below do the same with their own routines.
void AppaltoPage::DBEdit12Exit()
{
    uscitaVariazionePercentuale(*DBEdit12, colonneProprie());
}

void AppaltoPage::DBEdit13Exit()
{
    uscitaVariazioneImporto(*DBEdit13, colonneProprie());
}

void AppaltoPage::DBEdit127Exit()
{
    uscitaImportoAppalto(*DBEdit127, colonneProprie());
}
