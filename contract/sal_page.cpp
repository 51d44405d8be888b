/*
 * The "Gestione S.A.L." page binds its boxes and grids to the contract, schedule, act and payment
 * datasets and routes "Nuovo", "Calcola SAL" and "Salva" to nuovoSal, calcolaSal and salvaSal,
 * turning each EsitoSal into a warning. The lock (blocca) follows the latest certificate: entering
 * the page locks it when there is no certificate or the latest is stampato, "Nuovo" unlocks it,
 * and a completed "Salva" locks it again. Each command first commits the percentage still in the
 * items grid's editor. A percentage typed on an item row is checked and applied at once through
 * applicaPercentuale. Event filters make the payments' wheel recheck the lock and keep the acts'
 * grid from moving off an act left unposted on the acts' page.
 */
#include "contract/sal_page.h"

#include "common/messages.h"
#include "common/tabelle.h"
#include "contract/caselle_contratto.h"
#include "contract/controlli_contratto.h"
#include "contract/sal.h"
#include "data/data_modules.h"
#include "data/schema.h"
#include "platform/db/errors.h"
#include "platform/db/format.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/handler.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// A box on one column of the contract row (DContabilita); readOnly decides whether the user may
// type in it.
ui::DBEdit* casella(QWidget* parent, const char* name, const char* field, bool readOnly)
{
    auto* e = ui::dbEdit(parent, QString::fromLatin1(name), &DataProgetto->DContabilita, QString::fromLatin1(field));
    e->setReadOnly(readOnly);
    return e;
}

// The progress bar runs in marquee style with the hourglass while the statement is
// computed; both come back on every path.
class ElaborazioneInCorso {
public:
    // A range of 0 to 0 makes QProgressBar show its busy indicator; the bar is also made visible
    // here.
    explicit ElaborazioneInCorso(QProgressBar* bar) : bar_(bar)
    {
        bar_->setRange(0, 0);
        bar_->setVisible(true);
    }
    // Puts back a normal 0–100 range at 0; the QPointer skips this if the bar is already gone, and
    // the WaitCursor member is released with the object.
    ~ElaborazioneInCorso()
    {
        if (bar_) {
            bar_->setRange(0, 100);
            bar_->setValue(0);
        }
    }
    ElaborazioneInCorso(const ElaborazioneInCorso&) = delete;
    ElaborazioneInCorso& operator=(const ElaborazioneInCorso&) = delete;

private:
    QPointer<QProgressBar> bar_;
    ui::WaitCursor cursore_;
};

// Each flag raised by the certificate gets its own warning, so both may appear one after the
// other.
void avvisiCertificato(const AvvisiCertificato& a)
{
    if (a.fasiTagliate)
        MostraAvviso(QString::fromLatin1(kAvvisoFasiTagliate));
    if (a.pagamentiTagliati)
        MostraAvviso(QString::fromLatin1(kAvvisoPagamentiTagliati));
}

// True, after the warning, only for NessunContratto; every command returns at once on true, before
// looking at any other outcome.
bool contrattoMancante(EsitoSal e)
{
    if (e != EsitoSal::NessunContratto)
        return false;
    MostraAvviso(QStringLiteral("Acquisisci prima i dati da preventivo"));
    return true;
}

} // namespace

// Builds the controls, lays them out and wires the handlers; the page starts locked until
// TabSheet25Enter or "Nuovo" unlocks it.
SalPage::SalPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SalPage"));

    // ---- commands
    SpeedButton12 = ui::speedButton(this, QStringLiteral("SpeedButton12"), QStringLiteral("Nuovo"));
    SpeedButton14 = ui::speedButton(this, QStringLiteral("SpeedButton14"), QStringLiteral("Calcola SAL"));
    SpeedButton19 = ui::speedButton(this, QStringLiteral("SpeedButton19"), QStringLiteral("Salva"));
    // The bar stays idle at 0 with no text until a computation runs.
    ProgressBar3 = ui::progressBar(this, QStringLiteral("ProgressBar3"));
    ProgressBar3->setValue(0);
    ProgressBar3->setTextVisible(false);

    // ---- contract boxes
    DBEditNETTO_IMPO = casella(this, "DBEditNETTO_IMPO", "NETTO_IMPO", true);
    DBEditNETTO_PER1 = casella(this, "DBEditNETTO_PER1", "NETTO_PER1", true);
    DBEditDATA_U_SAL = casella(this, "DBEditDATA_U_SAL", "DATA_U_SAL", true);
    DBEditTOT_SAL = casella(this, "DBEditTOT_SAL", "TOT_SAL", true);
    DBEditNUM_U_SAL = casella(this, "DBEditNUM_U_SAL", "NUM_U_SAL", true);
    // The date of the new statement and the place of issue (DES_SOMMA5) are the only contract
    // boxes the user types in; the statement's date is entered through the shared date mask.
    DBEditDATA_AGG = casella(this, "DBEditDATA_AGG", "DATA_AGG", false);
    DBEditDATA_AGG->setEditMask(QString::fromLatin1(schema::kMascheraData));
    DBEditDES_SOMMA5 = casella(this, "DBEditDES_SOMMA5", "DES_SOMMA5", false);

    // ---- phases with an amount
    PanelFasi = ui::panel(this, QStringLiteral("PanelFasi"), QStringLiteral("CronoPRG-Totali-%Eseguita-Quantità-Importi "));
    // Phases of the schedule with their totals and executed figures, read-only: they change only
    // through the item percentages.
    DBGrid19 = ui::dbGrid(this, QStringLiteral("DBGrid19"), &DataProgePlus->DCronoAA);
    DBGrid19->setColumns({{QStringLiteral("N.Cr"), QStringLiteral("numcrono"), 45},
                          {QStringLiteral("NAA"), QStringLiteral("attoagnum"), 40},
                          {QStringLiteral("Importo Totale"), QStringLiteral("importo"), 110},
                          {QStringLiteral("Data Ult."), QStringLiteral("dataultim"), 85},
                          {QStringLiteral("%Es."), QStringLiteral("peres"), 60},
                          {QStringLiteral("Importo Es."), QStringLiteral("impoese"), 110}});
    DBGrid19->setReadOnly(true);

    // ---- item rows of the current phase
    PanelArticoliSal = ui::panel(this, QStringLiteral("PanelArticoliSal"),
                                 QStringLiteral("Modifica % Eseguita - per lavoro eseguito Singoli Articoli per Calcolo SAL"));
    DBGrid20 = ui::dbGrid(this, QStringLiteral("DBGrid20"), &DataProgePlus->DTotACr);
    // Only "% Es" (quan_per_f) lacks the trailing flag that every other column carries; it is the
    // column typed by the user, whose changes reach TotACrquan_per_fChange.
    DBGrid20->setColumns({{QStringLiteral("N.Cr"), QStringLiteral("numcrono"), 45, {}, true},
                          {QStringLiteral("Rip.Codice"), QStringLiteral("ripcod"), 120, {}, true},
                          {QStringLiteral("Quantità In."), QStringLiteral("quan_tot_i"), 90, {}, true},
                          {QStringLiteral("Importo"), QStringLiteral("tot_arti_i"), 100, {}, true},
                          {QStringLiteral("% Es"), QStringLiteral("quan_per_f"), 60},
                          {QStringLiteral("QUantità Es."), QStringLiteral("quan_tot_f"), 90, {}, true},
                          {QStringLiteral("Importo Es."), QStringLiteral("tot_arti_f"), 100, {}, true}});
    DBMemoArticoloSal = ui::dbMemo(this, QStringLiteral("DBMemoArticoloSal"), &DataProgePlus->DTotACr, QStringLiteral("annotazion"));
    DBMemoArticoloSal->setReadOnly(true);

    // ---- additional acts
    PanelAtti = ui::panel(this, QStringLiteral("PanelAtti"), QStringLiteral("Lavori Aggiuntivi e Minori Forniture"));
    DBGrid17 = ui::dbGrid(this, QStringLiteral("DBGrid17"), &DataProgePlus->DCronoBB);
    DBGrid17->setColumns({{QStringLiteral("Num."), QStringLiteral("attoagnum"), 45},
                          {QStringLiteral("Data atto"), QStringLiteral("dataatto"), 85},
                          {QStringLiteral("Data Ult."), QStringLiteral("dataultim"), 85},
                          {QStringLiteral("Importo Lavori"), QStringLiteral("importoaa"), 110}});
    DBGrid17->setReadOnly(true);
    DBMemoAttoSal = ui::dbMemo(this, QStringLiteral("DBMemoAttoSal"), &DataProgePlus->DCronoBB, QStringLiteral("descrizio"));
    DBMemoAttoSal->setReadOnly(true);

    // ---- payments
    PanelPagamenti = ui::panel(this, QStringLiteral("PanelPagamenti"), QStringLiteral("Certificati di pagamento emessi"));
    DBGrid18 = ui::dbGrid(this, QStringLiteral("DBGrid18"), &DataProgetto->DPagamenti);
    DBGrid18->setColumns({{QStringLiteral("Num."), QStringLiteral("ncertifpag"), 45},
                          {QStringLiteral("Data"), QStringLiteral("datacertif"), 85},
                          {QStringLiteral("Importo"), QStringLiteral("pagato"), 110}});
    DBGrid18->setReadOnly(true);

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(SpeedButton12);
    comandi->addWidget(SpeedButton14);
    comandi->addWidget(SpeedButton19);
    comandi->addWidget(ProgressBar3, 1);
    colonna->addLayout(comandi);

    auto* g = new QGridLayout;
    // Each pair takes two grid columns: caption at 2c, widget at 2c+1, so coppia(1, 2, …) puts its
    // caption in column 4 and its box in column 5.
    auto coppia = [&](int r, int c, const char* caption, QWidget* w) {
        g->addWidget(ui::label(this, {}, QString::fromUtf8(caption)), r, 2 * c);
        g->addWidget(w, r, 2 * c + 1);
    };
    coppia(0, 0, "Importo Appaltato", DBEditNETTO_IMPO);
    coppia(0, 1, "Atti Aggiuntivi", DBEditNETTO_PER1);
    coppia(0, 2, "Nuovo SAL-Data ", DBEditDATA_AGG);
    coppia(1, 0, "Data Ultimo SAL", DBEditDATA_U_SAL);
    coppia(1, 1, "Importo Ult. SAL", DBEditTOT_SAL);
    coppia(1, 2, "Num. Ultimo SAL", DBEditNUM_U_SAL);
    coppia(2, 0, "Luogo emissione", DBEditDES_SOMMA5);
    colonna->addLayout(g);

    auto* sopra = new QHBoxLayout;
    auto* fasi = new QVBoxLayout;
    fasi->addWidget(PanelFasi);
    fasi->addWidget(DBGrid19, 1);
    sopra->addLayout(fasi, 2);
    auto* articoli = new QVBoxLayout;
    articoli->addWidget(PanelArticoliSal);
    auto* righe = new QHBoxLayout;
    righe->addWidget(DBGrid20, 3);
    righe->addWidget(DBMemoArticoloSal, 1);
    articoli->addLayout(righe, 1);
    sopra->addLayout(articoli, 3);
    colonna->addLayout(sopra, 1);

    auto* sotto = new QHBoxLayout;
    auto* atti = new QVBoxLayout;
    atti->addWidget(PanelAtti);
    auto* rigaAtti = new QHBoxLayout;
    rigaAtti->addWidget(DBGrid17, 3);
    rigaAtti->addWidget(DBMemoAttoSal, 2);
    atti->addLayout(rigaAtti, 1);
    sotto->addLayout(atti, 3);
    auto* pagamenti = new QVBoxLayout;
    pagamenti->addWidget(PanelPagamenti);
    pagamenti->addWidget(DBGrid18, 1);
    sotto->addLayout(pagamenti, 2);
    colonna->addLayout(sotto, 1);

    // ---- wiring
    SpeedButton12->onClick = [this] { SpeedButton12Click(); };
    SpeedButton14->onClick = [this] { SpeedButton14Click(); };
    SpeedButton19->onClick = [this] { SpeedButton19Click(); };
    // Wheel and mouse events arrive at a grid's viewport, keys at the grid itself, so the acts'
    // grid is filtered on both.
    DBGrid18->viewport()->installEventFilter(this);
    DBGrid17->viewport()->installEventFilter(this);
    DBGrid17->installEventFilter(this);
    // The callback sits on DataProgePlus, which can outlive the page; the guarded pointer turns it
    // into a no-op once the page is destroyed.
    QPointer<SalPage> io(this);
    DataProgePlus->TotACrquan_per_fChange = [io](db::Field&) {
        if (io)
            io->TotACrquan_per_fChange();
    };
    // Locked from the start: no command may run before the certificate has been examined.
    blocca(true);
}

SalPage::~SalPage()
{
    // Drops the callback so that later changes of quan_per_f no longer reach this page.
    if (DataProgePlus)
        DataProgePlus->TotACrquan_per_fChange = nullptr;
}

bool SalPage::eventFilter(QObject* watched, QEvent* event)
{
    // The handler runs but the event is not consumed, so the grid still scrolls as usual.
    if (watched == DBGrid18->viewport() && event->type() == QEvent::Wheel)
        ui::runHandler([this] { DBGrid18MouseWheel(); }); // the grid still scrolls
    // Returning true swallows the press or key, so the acts' grid keeps its current row.
    if ((watched == DBGrid17->viewport() || watched == DBGrid17) && attoInModifica(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool SalPage::attoInModifica(QEvent* event) const
{
    // The acts' grid shows the rows of the acts' page: a move would post the act typed
    // there bare, without its checks, its item row and the contract's totals.
    const db::Table& atti = DataProgePlus->CronoBB;
    if (!atti.active() || !atti.editing())
        return false;
    // A click outside any row, or on the row already current, moves nothing and passes through.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex i = DBGrid17->indexAt(e->position().toPoint());
        if (!i.isValid() || i.row() == DBGrid17->currentRow())
            return false;
    } else if (event->type() == QEvent::KeyPress) {
        // Only the navigation keys change the current row; any other key passes through.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            break;
        default:
            return false;
        }
    } else {
        return false;
    }
    // The warning names the act by its attoagnum, read from the row still being edited.
    MostraAvviso(QStringLiteral("L'atto aggiuntivo n. %1 è in modifica in Atti Aggiuntivi: confermalo o annullalo lì")
                     .arg(atti.fieldByName(QStringLiteral("attoagnum")).asInteger()));
    return true;
}

void SalPage::blocca(bool on)
{
    DBGrid20->setReadOnly(on);
    SpeedButton14->setEnabled(!on);
    SpeedButton19->setEnabled(!on);
}

// Called on entering the page: reread the schedule datasets, move to the latest certificate and
// payment, then set the lock from that certificate.
void SalPage::TabSheet25Enter()
{
    // The schedule may have changed on the other connection since these were read.
    for (db::Table* t : {&DataProgePlus->CronoAA, &DataProgePlus->TotACr})
        rileggi(*t);
    db::Table& certipag = DataProgetto->Certipag;
    db::Table& pagamenti = DataProgetto->Pagamenti;
    // Without an open certificates dataset there is nothing to compute or save: stay locked.
    if (!certipag.active()) {
        blocca(true);
        return;
    }
    // last() makes the latest certificate current, so stampato below is read from it.
    certipag.last();
    if (pagamenti.active())
        pagamenti.last();
    blocca(certipag.isEmpty() || certipag.fieldByName(QStringLiteral("stampato")).asBoolean());
}

// Posts what the items grid's editor holds, so that the percentage, and the figures it feeds
// through TotACrquan_per_fChange, are stored before any command runs.
void SalPage::consegnaPercentuale()
{
    DBGrid20->commitEdit();
}

void SalPage::SpeedButton12Click()
{
    consegnaPercentuale();
    const RisultatoSal r = nuovoSal(QDate::currentDate());
    if (contrattoMancante(r.esito))
        return;
    // Another statement cannot be opened while the latest one is still unsaved.
    if (r.esito == EsitoSal::NonSalvato) {
        MostraAvviso(QStringLiteral("Prima devi salvare il S.A.L. esistente"));
        return;
    }
    avvisiCertificato(r.avvisi);
    blocca(false);
}

void SalPage::SpeedButton14Click()
{
    consegnaPercentuale();
    // The inner scope ends the busy display before any message box opens: the bar is reset and the
    // cursor released even when a warning follows.
    RisultatoSal r;
    {
        ElaborazioneInCorso attesa(ProgressBar3);
        r = calcolaSal();
    }
    if (contrattoMancante(r.esito))
        return;
    // Only Fatto falls through: every other outcome shows its own reason and skips the
    // certificate's warnings and the completion message.
    switch (r.esito) {
    case EsitoSal::Salvato:
        MostraAvviso(QStringLiteral("Non si può ricalcolare un S.A.L. salvato"));
        return;
    case EsitoSal::ImportoAppaltoNullo:
        MostraAvviso(QString::fromLatin1(kAvvisoImportoAppaltoNullo));
        return;
    case EsitoSal::NessunCertificato:
        MostraAvviso(QStringLiteral("Nessun S.A.L. da calcolare: premi Nuovo"));
        return;
    case EsitoSal::DataMancante:
        MostraAvviso(QStringLiteral("Manca la data \"Nuovo SAL-Data\": il S.A.L. non è stato calcolato"));
        return;
    case EsitoSal::DataPrecedente:
        // Built from the statement's date and the date of the statement it follows, both carried
        // by RisultatoSal.
        MostraAvviso(avvisoDataPrecedente(QStringLiteral("Nuovo SAL-Data"), r.data,
                                          QStringLiteral("quella del S.A.L. n. %1").arg(r.salPrecedente), r.dataPrecedente) +
                     QStringLiteral(": il S.A.L. non è stato calcolato"));
        return;
    case EsitoSal::LavoriInferiori:
        // Both sums are shown with thousands separators and two decimals, e.g. 12345.6 as
        // "12,345.60".
        MostraAvviso(QStringLiteral("I lavori eseguiti a oggi, al netto delle ritenute (€ %1), sono meno di quelli già "
                                    "certificati con i S.A.L. precedenti (€ %2): il S.A.L. non è stato calcolato")
                         .arg(db::formatFloat(QStringLiteral("#,##0.00"), r.eseguito),
                              db::formatFloat(QStringLiteral("#,##0.00"), r.certificato)));
        return;
    default:
        break;
    }
    avvisiCertificato(r.avvisi);
    MostraInfo(QStringLiteral("Elaborazione finita"));
}

void SalPage::SpeedButton19Click()
{
    consegnaPercentuale();
    // Saving freezes the certificate, so it needs an explicit yes; answering no changes nothing.
    if (!ChiediConferma(QStringLiteral("Il SAL non sarà più modificabile, Confermi?")))
        return;
    const RisultatoSal r = salvaSal();
    if (contrattoMancante(r.esito))
        return;
    if (r.esito == EsitoSal::Salvato) {
        MostraAvviso(QStringLiteral("SAL già memorizzato creane uno nuovo"));
        return;
    }
    if (r.esito == EsitoSal::NessunCertificato) {
        MostraAvviso(QStringLiteral("Nessun S.A.L. da salvare: premi Nuovo"));
        return;
    }
    // Locked only after a completed save, matching the stampato test that TabSheet25Enter applies
    // on the next entry.
    blocca(true);
}

// Rechecks the latest certificate: read-only percentages and a disabled "Calcola SAL" when it is
// stampato; "Salva" keeps its state.
void SalPage::DBGrid18MouseWheel()
{
    db::Table& certipag = DataProgetto->Certipag;
    const bool salvato = certipag.active() && !certipag.isEmpty() && certipag.fieldByName(QStringLiteral("stampato")).asBoolean();
    DBGrid20->setReadOnly(salvato);
    SpeedButton14->setEnabled(!salvato);
}

void SalPage::TotACrquan_per_fChange()
{
    db::Table& righe = DataProgePlus->TotACr;
    // The guard stops the re-entry caused by setValue(oldValue()) below, which fires this same
    // change again.
    if (!righe.active() || rifiutoPercentuale_)
        return;
    db::Field& percentuale = righe.fieldByName(QStringLiteral("quan_per_f"));
    // A value rejected by percentualeEseguitaValida is undone rather than applied.
    if (!percentualeEseguitaValida(percentuale.asFloat())) {
        // The percentage before stays, and nothing of the row or its phase is written.
        rifiutoPercentuale_ = true;
        // Clears the guard as the stack unwinds, so it is reset even though the block ends by
        // throwing.
        struct Fine {
            bool& b;
            ~Fine() { b = false; }
        } fine{rifiutoPercentuale_};
        percentuale.setValue(percentuale.oldValue());
        MostraAvviso(QString::fromUtf8(kAvvisoPercentualeEseguita));
        // Thrown after the warning, so the change handling ends here and applicaPercentuale is
        // never reached.
        throw qx::Abort();
    }
    // At once, on the row typed in: whatever the user does next (another row, another
    // phase, a button) finds the figures already written.
    applicaPercentuale(righe, DataProgePlus->CronoAA);
}
