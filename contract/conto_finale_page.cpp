/*
 * Builds the "Conto Finale" page on the contract data source, with the schedule phases shown
 * read-only beside it, and wires its commands. Most boxes are read-only results, and a few are
 * typed in: the parties, the suspension and extension days, "Fine Lavori", the other deductions,
 * the closing note and its date. "Ricalcola" first posts what was typed through the navigator,
 * then reads the stored contract row, checks the two dates the account needs, and writes the
 * computed figures back. The navigator's post and the exit handlers all receive colonneProprie, so
 * this page only stores and checks its own columns of the shared contract row.
 */
#include "contract/conto_finale_page.h"

#include "common/messages.h"
#include "contract/caselle_contratto.h"
#include "contract/conto_finale.h"
#include "contract/variazione_asta.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_text.h"
#include "platform/ui/handler.h"
#include "platform/ui/panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Boxes of this page are read-only unless told otherwise.
ui::DBEdit* casella(QWidget* parent, const char* name, const char* field, bool readOnly = true)
{
    // Forwards to casellaContratto. The default readOnly of true leaves a box editable only where
    // the constructor passes false explicitly.
    return casellaContratto(parent, name, field, readOnly);
}

// The date counterpart of casella, forwarding to casellaDataContratto with the same read-only
// default.
ui::DBEdit* casellaData(QWidget* parent, const char* name, const char* field, bool readOnly = true)
{
    return casellaDataContratto(parent, name, field, readOnly);
}

// Forwards to coppiaEtichettata, which places a captioned widget at cell (r, c) of the grid. The
// optional span widens it, as the three-wide "Lavori di" memo shows.
void coppia(QGridLayout* g, int r, int c, const QString& caption, QWidget* w, int span = 1)
{
    coppiaEtichettata(g, r, c, caption, w, span);
}

} // namespace

ContoFinalePage::ContoFinalePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ContoFinalePage"));
    // The navigator, the DESCRIZ1 and DES3 memos and the SCADENZA text are all bound to this one
    // data source.
    db::DataSource* con = &DataProgetto->DContabilita;

    // ---- commands
    DBNavigatorContoFinale = ui::dbNavigator(this, QStringLiteral("DBNavigatorContoFinale"), con, {ui::nbEdit, ui::nbPost});
    // "Ricalcola" is connected to BitBtn4Click in the wiring section below.
    BitBtn4 = ui::bitBtn(this, QStringLiteral("BitBtn4"), QStringLiteral("Ricalcola"));

    // ---- works, schedule, closing notes
    auto* lavori = new QGroupBox(this);
    DBMemoDESCRIZ1 = ui::dbMemo(lavori, QStringLiteral("DBMemoDESCRIZ1"), con, QStringLiteral("DESCRIZ1"));
    DBEditCOMMITTE = casella(lavori, "DBEditCOMMITTE", "COMMITTE", false);
    DBEditDIRETTORE = casella(lavori, "DBEditDIRETTORE", "DIRETTORE", false);
    DBEditIMPRESA = casella(lavori, "DBEditIMPRESA", "IMPRESA", false);
    PanelLavori = ui::panel(this, QStringLiteral("PanelLavori"), QStringLiteral("Lavori da Cronoprogramma e da Atti Aggiuntivi"));
    // The grid and the memo at the phase description both use the schedule data source DCronoprg.
    // Moving in the grid therefore changes the text the memo shows, and both are read-only here.
    DBGridContoFinale = ui::dbGrid(this, QStringLiteral("DBGridContoFinale"), &DataProgetto->DCronoprg);
    DBGridContoFinale->setColumns({{QStringLiteral("N.Cr"), QStringLiteral("numcrono"), 45},
                                   {QStringLiteral("NAA"), QStringLiteral("attoagnum"), 40},
                                   {QStringLiteral("Importo Totale"), QStringLiteral("importo"), 110},
                                   {QStringLiteral("Data Ult."), QStringLiteral("dataultim"), 85},
                                   {QStringLiteral("%Es."), QStringLiteral("peres"), 60},
                                   {QStringLiteral("Importo Esguito"), QStringLiteral("impoese"), 110}});
    DBGridContoFinale->setReadOnly(true);
    DBMemoFaseContoFinale = ui::dbMemo(this, QStringLiteral("DBMemoFaseContoFinale"), &DataProgetto->DCronoprg, QStringLiteral("descrizio"));
    DBMemoFaseContoFinale->setReadOnly(true);
    DBMemoDES3 = ui::dbMemo(this, QStringLiteral("DBMemoDES3"), con, QStringLiteral("DES3"));
    DBEditDATA = casellaData(this, "DBEditDATA", "DATA", false);

    // ---- dates
    auto* date = new QGroupBox(this);
    DBEditDATA_CONTR = casellaData(date, "DBEditDATA_CONTR", "DATA_CONTR");
    DBEditCONSEGNA = casellaData(date, "DBEditCONSEGNA", "CONSEGNA");
    DBEditIN_LAVORI = casellaData(date, "DBEditIN_LAVORI", "IN_LAVORI");
    // SCADENZA is shown as plain text, never typed here. It is one of the two dates
    // calcolaContoFinale needs, and it is read from the stored row.
    DBTextSCADENZA = ui::dbText(date, QStringLiteral("DBTextSCADENZA"), con, QStringLiteral("SCADENZA"));
    DBEditTEMPO_UTIL = casella(date, "DBEditTEMPO_UTIL", "TEMPO_UTIL");
    DBEditSOSPENSION = casella(date, "DBEditSOSPENSION", "SOSPENSION", false);
    DBEditPROROGA = casella(date, "DBEditPROROGA", "PROROGA", false);
    // NUOVA_SCA and GG_IN_PIU are results of the account (the new completion date and the days of
    // delay or advance). They are written by scriviContoFinale, so their boxes stay read-only.
    DBEditNUOVA_SCA = casellaData(date, "DBEditNUOVA_SCA", "NUOVA_SCA");
    // "Fine Lavori" (FINITO_LAV) is the other date the account needs. It can be typed, and leaving
    // the box runs DBEdit102Exit.
    DBEdit102 = casellaData(date, "DBEdit102", "FINITO_LAV", false);
    DBEditGG_IN_PIU = casella(date, "DBEditGG_IN_PIU", "GG_IN_PIU");

    // ---- amounts due
    auto* dovuto = new QGroupBox(this);
    DBEditTOT_COMP = casella(dovuto, "DBEditTOT_COMP", "TOT_COMP");
    DBEditVAR_ASTA = casella(dovuto, "DBEditVAR_ASTA", "VAR_ASTA");
    DBEditIMP_VARIA = casella(dovuto, "DBEditIMP_VARIA", "IMP_VARIA");
    DBEditNETTO_IMPO = casella(dovuto, "DBEditNETTO_IMPO", "NETTO_IMPO");
    DBEditIMP_AGGIU1 = casella(dovuto, "DBEditIMP_AGGIU1", "IMP_AGGIU1");
    DBEditNUMPERI = casella(dovuto, "DBEditNUMPERI", "NUMPERI");
    DBEditNETTO_PER2 = casella(dovuto, "DBEditNETTO_PER2", "NETTO_PER2");
    DBEditIVA_IMPOL2 = casella(dovuto, "DBEditIVA_IMPOL2", "IVA_IMPOL2");
    DBEditIMP_GG_ANT = casella(dovuto, "DBEditIMP_GG_ANT", "IMP_GG_ANT");
    // TOTALE, like the other boxes of this group, is written by the account or by other pages.
    // None of them is created editable here.
    DBEditTOTALE = casella(dovuto, "DBEditTOTALE", "TOTALE");

    // ---- to be deducted
    auto* dedurre = new QGroupBox(QStringLiteral("a Dedursi :"), this);
    DBEditNUM_U_SAL = casella(dedurre, "DBEditNUM_U_SAL", "NUM_U_SAL");
    DBEditDATA_U_SAL = casellaData(dedurre, "DBEditDATA_U_SAL", "DATA_U_SAL");
    DBEditTOT_PAGATO = casella(dedurre, "DBEditTOT_PAGATO", "TOT_PAGATO");
    DBEditIVA_IMPOL1 = casella(dedurre, "DBEditIVA_IMPOL1", "IVA_IMPOL1");
    DBEditIMP_GG_RIT = casella(dedurre, "DBEditIMP_GG_RIT", "IMP_GG_RIT");
    // The description (AGGIU2) and the amount (IMP_AGGIU4) of the other deductions are typed here.
    // IMP_AGGIU4 is read into DatiContoFinale and enters TOT_DEDUZ.
    DBEditAGGIU2 = casella(dedurre, "DBEditAGGIU2", "AGGIU2", false);
    DBEditIMP_AGGIU4 = casella(dedurre, "DBEditIMP_AGGIU4", "IMP_AGGIU4", false);
    DBEditTOT_DEDUZ = casella(dedurre, "DBEditTOT_DEDUZ", "TOT_DEDUZ");

    // ---- result
    auto* risultato = new QGroupBox(this);
    DBEditTOT_PROG = casella(risultato, "DBEditTOT_PROG", "TOT_PROG");
    DBEditIVA_T_IMPO = casella(risultato, "DBEditIVA_T_IMPO", "IVA_T_IMPO");
    DBEditCRED_IMPRE = casella(risultato, "DBEditCRED_IMPRE", "CRED_IMPRE");

    // ---- summary of the latest statement
    auto* riepilogo = new QGroupBox(QStringLiteral("Riepilogo all'ultimo SAL"), this);
    // These summary boxes repeat columns already shown above (NUM_U_SAL, DATA_U_SAL, TOT_PAGATO).
    // Two boxes bound to one column show the same stored value.
    DBEditRNUM_U_SAL = casella(riepilogo, "DBEditRNUM_U_SAL", "NUM_U_SAL");
    DBEditRDATA_U_SAL = casellaData(riepilogo, "DBEditRDATA_U_SAL", "DATA_U_SAL");
    DBEditRTOT_SAL = casella(riepilogo, "DBEditRTOT_SAL", "TOT_SAL");
    DBEditRRIBASSO = casella(riepilogo, "DBEditRRIBASSO", "RIBASSO");
    DBEditRIMP_AGGIU3 = casella(riepilogo, "DBEditRIMP_AGGIU3", "IMP_AGGIU3");
    DBEditRTOT_NUOVO = casella(riepilogo, "DBEditRTOT_NUOVO", "TOT_NUOVO");
    DBEditRTOTAIVA = casella(riepilogo, "DBEditRTOTAIVA", "TOTAIVA");
    DBEditRIMP_CAUZIO = casella(riepilogo, "DBEditRIMP_CAUZIO", "IMP_CAUZIO");
    DBEditRIMP_AGGIU2 = casella(riepilogo, "DBEditRIMP_AGGIU2", "IMP_AGGIU2");
    DBEditRIMP_AGGIO = casella(riepilogo, "DBEditRIMP_AGGIO", "IMP_AGGIO");
    DBEditRTOT_PAGATO = casella(riepilogo, "DBEditRTOT_PAGATO", "TOT_PAGATO");
    DBEditSOMMEA_DIS = casella(riepilogo, "DBEditSOMMEA_DIS", "SOMMEA_DIS");
    DBEditIVA_N_IMPO = casella(riepilogo, "DBEditIVA_N_IMPO", "IVA_N_IMPO");
    DBEditIMP_SOMMA5 = casella(riepilogo, "DBEditIMP_SOMMA5", "IMP_SOMMA5");
    // These three boxes are hidden but are still laid out in row 3 of the summary grid. IVA_N_IMPO
    // and IMP_SOMMA5 are among the results the account writes.
    for (ui::DBEdit* e : {DBEditSOMMEA_DIS, DBEditIVA_N_IMPO, DBEditIMP_SOMMA5})
        e->setVisible(false);

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(DBNavigatorContoFinale);
    comandi->addSpacing(12);
    comandi->addWidget(BitBtn4);
    comandi->addStretch(1);
    colonna->addLayout(comandi);

    auto* g = new QGridLayout(lavori);
    coppia(g, 0, 0, QStringLiteral("Lavori di"), DBMemoDESCRIZ1, 3);
    DBMemoDESCRIZ1->setFixedHeight(48);
    coppia(g, 1, 0, QStringLiteral("Committente"), DBEditCOMMITTE);
    coppia(g, 1, 1, QStringLiteral("Direttore Lavori"), DBEditDIRETTORE);
    coppia(g, 2, 0, QStringLiteral("Impresa"), DBEditIMPRESA);
    auto* alto = new QHBoxLayout;
    alto->addWidget(lavori, 3);
    auto* crono = new QVBoxLayout;
    crono->addWidget(PanelLavori);
    auto* rigaCrono = new QHBoxLayout;
    rigaCrono->addWidget(DBGridContoFinale, 3);
    rigaCrono->addWidget(DBMemoFaseContoFinale, 1);
    crono->addLayout(rigaCrono, 1);
    alto->addLayout(crono, 4);
    colonna->addLayout(alto, 1);

    auto* centro = new QHBoxLayout;
    g = new QGridLayout(date);
    coppia(g, 0, 0, QStringLiteral("Data Contratto.."), DBEditDATA_CONTR);
    coppia(g, 1, 0, QStringLiteral("Data Consegna.."), DBEditCONSEGNA);
    coppia(g, 2, 0, QStringLiteral("Inizio Lavori.."), DBEditIN_LAVORI);
    coppia(g, 3, 0, QStringLiteral("Data Scadenza.."), DBTextSCADENZA);
    coppia(g, 4, 0, QStringLiteral("Giorni utili.."), DBEditTEMPO_UTIL);
    coppia(g, 5, 0, QStringLiteral("Sospensioni gg. .."), DBEditSOSPENSION);
    coppia(g, 6, 0, QStringLiteral("Proroga gg. .."), DBEditPROROGA);
    coppia(g, 7, 0, QStringLiteral("Nuova Scadenza.."), DBEditNUOVA_SCA);
    coppia(g, 8, 0, QStringLiteral("Fine Lavori.."), DBEdit102);
    coppia(g, 9, 0, QStringLiteral("Giorni in + / - .."), DBEditGG_IN_PIU);
    centro->addWidget(date);

    auto* importi = new QVBoxLayout;
    g = new QGridLayout(dovuto);
    coppia(g, 0, 0, QStringLiteral("Importo Base"), DBEditTOT_COMP);
    coppia(g, 0, 1, QStringLiteral("Variazione%"), DBEditVAR_ASTA);
    coppia(g, 1, 0, QStringLiteral("Importo Variaz."), DBEditIMP_VARIA);
    coppia(g, 1, 1, QStringLiteral("Importo Appalto"), DBEditNETTO_IMPO);
    coppia(g, 2, 0, QStringLiteral("Importo per la Sicurezza..........................................:"), DBEditIMP_AGGIU1);
    coppia(g, 3, 0, QStringLiteral("Atti Aggiuntivi  N°"), DBEditNUMPERI);
    coppia(g, 3, 1, QStringLiteral("Importo netto..."), DBEditNETTO_PER2);
    coppia(g, 4, 0, QStringLiteral("Premio per anticipata consegna euro/gg"), DBEditIVA_IMPOL2);
    // The premium amount has no caption of its own. It sits on row 4 beside the per-day rate, so
    // the rate and the amount read as one line.
    g->addWidget(DBEditIMP_GG_ANT, 4, 3);
    coppia(g, 5, 1, QStringLiteral("Totale :"), DBEditTOTALE);
    importi->addWidget(dovuto);
    g = new QGridLayout(dedurre);
    coppia(g, 0, 0, QStringLiteral("Totale Pagato"), DBEditTOT_PAGATO);
    coppia(g, 0, 1, QStringLiteral("SAL n."), DBEditNUM_U_SAL);
    coppia(g, 0, 2, QStringLiteral("del"), DBEditDATA_U_SAL);
    coppia(g, 1, 0, QStringLiteral("Penale per ritardata consegna euro/gg"), DBEditIVA_IMPOL1);
    // The penalty amount follows its per-day rate on row 1 in the same way. The other-deductions
    // amount at row 2 does the same with its description.
    g->addWidget(DBEditIMP_GG_RIT, 1, 3);
    coppia(g, 2, 0, QStringLiteral("Altre Deduzioni per"), DBEditAGGIU2, 3);
    g->addWidget(DBEditIMP_AGGIU4, 2, 5);
    coppia(g, 3, 2, QStringLiteral("Totale Deduzioni  "), DBEditTOT_DEDUZ);
    importi->addWidget(dedurre);
    g = new QGridLayout(risultato);
    coppia(g, 0, 0, QStringLiteral("Restano a Credito dell'Impresa  "), DBEditTOT_PROG);
    coppia(g, 0, 1, QStringLiteral("IVA per"), DBEditIVA_T_IMPO);
    coppia(g, 0, 2, QStringLiteral("Totale a Pagare"), DBEditCRED_IMPRE);
    importi->addWidget(risultato);
    centro->addLayout(importi, 1);
    colonna->addLayout(centro);

    g = new QGridLayout(riepilogo);
    coppia(g, 0, 0, QStringLiteral("Num.:"), DBEditRNUM_U_SAL);
    coppia(g, 0, 1, QStringLiteral("del"), DBEditRDATA_U_SAL);
    coppia(g, 0, 2, QStringLiteral("Importo SAL"), DBEditRTOT_SAL);
    coppia(g, 0, 3, QStringLiteral("Importo al netto della variazione d'asta"), DBEditRRIBASSO);
    coppia(g, 1, 0, QStringLiteral("Quota parte sicurezza"), DBEditRIMP_AGGIU3);
    coppia(g, 1, 1, QStringLiteral("Importo Totale"), DBEditRTOT_NUOVO);
    coppia(g, 1, 2, QStringLiteral("Totale IVA"), DBEditRTOTAIVA);
    coppia(g, 1, 3, QStringLiteral("Ritenuta Cauzionale"), DBEditRIMP_CAUZIO);
    coppia(g, 2, 0, QStringLiteral("Ritenuta Infortuni"), DBEditRIMP_AGGIU2);
    coppia(g, 2, 1, QStringLiteral("Anticipi recuperati"), DBEditRIMP_AGGIO);
    coppia(g, 2, 2, QStringLiteral("Totale pagato"), DBEditRTOT_PAGATO);
    g->addWidget(DBEditSOMMEA_DIS, 3, 1);
    g->addWidget(DBEditIVA_N_IMPO, 3, 3);
    g->addWidget(DBEditIMP_SOMMA5, 3, 5);
    colonna->addWidget(riepilogo);

    auto* note = new QHBoxLayout;
    note->addWidget(ui::label(this, {}, QStringLiteral("Note Conclusive")));
    note->addWidget(DBMemoDES3, 1);
    DBMemoDES3->setFixedHeight(48);
    note->addWidget(ui::label(this, {}, QStringLiteral("Data :")));
    note->addWidget(DBEditDATA);
    colonna->addLayout(note);

    // ---- wiring
    QObject::connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runHandler([this] { BitBtn4Click(); }); });
    // Its ✓ stores this page's columns: what another page has typed on the row is that page's.
    DBNavigatorContoFinale->postAction = [this](db::Dataset&) { postaColonneContratto(colonneProprie()); };
    // The amount boxes pass colonneProprie to the shared exit handlers, so a change they provoke
    // is stored and checked only over this page's columns.
    collegaUscita(DBEditVAR_ASTA, [this] { uscitaVariazionePercentuale(*DBEditVAR_ASTA, colonneProprie()); });
    collegaUscita(DBEditIMP_VARIA, [this] { uscitaVariazioneImporto(*DBEditIMP_VARIA, colonneProprie()); });
    collegaUscita(DBEditNETTO_IMPO, [this] { uscitaImportoAppalto(*DBEditNETTO_IMPO, colonneProprie()); });
    collegaUscita(DBEditTOTALE, [this] { uscitaImportoAppalto(*DBEditTOTALE, colonneProprie()); });
    // Unlike the amount boxes, "Fine Lavori" goes through a named member, DBEdit102Exit, which
    // also passes colonneProprie.
    collegaUscita(DBEdit102, [this] { DBEdit102Exit(); });
    collegaControlliContratto();
}

// The order of steps matters: check that a contract row exists, post this page's pending edit,
// read the stored row, check the dates, then compute and write. Each early return leaves the row
// as it was.
void ContoFinalePage::BitBtn4Click()
{
    db::Table& contratto = DataProgetto->Contabilita;
    // An inactive or empty contract table has no row to compute on, so the user is sent to acquire
    // the data first.
    if (!contratto.active() || contratto.isEmpty()) {
        MostraAvviso(QStringLiteral("Acquisisci prima i dati da preventivo"));
        return;
    }
    // What is typed here goes through the page's own post first: refused by its
    // checks, it stays as typed to be corrected, and nothing is computed.
    if (!DBNavigatorContoFinale->postPending())
        return;
    // From the contract as stored: what another page has typed waits for its own post.
    const DatiContoFinale dati = datiContoFinale(contratto);
    // A non-empty result names the missing date, "Scadenza" or "Fine Lavori". For example, with
    // FINITO_LAV still empty the warning names "Fine Lavori" and nothing is written.
    const QString manca = dataMancanteContoFinale(dati);
    if (!manca.isEmpty()) {
        MostraAvviso(QStringLiteral("Manca la data \"%1\": il conto finale non è stato calcolato").arg(manca));
        return;
    }
    // The figures go from the stored input through calcolaContoFinale into scriviContoFinale. The
    // header of scriviContoFinale states that the columns are written all together or none at all.
    scriviContoFinale(contratto, calcolaContoFinale(dati));
}

void ContoFinalePage::DBEdit102Exit()
{
    // "Fine Lavori" goes to the shared uscitaFineLavori, restricted to this page's columns.
    uscitaFineLavori(*DBEdit102, colonneProprie());
}

QStringList ContoFinalePage::colonneProprie() const
{
    // The page's own columns are those of its boxes, as colonneDellaPagina collects them, joined
    // with the columns the account writes (colonneContoFinale). Together they are the set that the
    // post and the checks limit themselves to.
    return colonneDellaPagina(*this, colonneContoFinale());
}
