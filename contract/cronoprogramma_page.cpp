/*
 * Manages the schedule: its phases (Cronoprg) and the items of the selected class (Totarti under
 * DLotti), each item carrying its phase number (numcrono) and the phase's completion date. A
 * phase's importo is the sum of its items' tot_arti_i, and its descrizio lists their codes.
 * Assigning, emptying and posting a phase keep the items and the phase consistent inside one
 * transaction on ZConproge, with the grids suspended by SospendiVista. "Ricalcola" recomputes the
 * phase amounts over the DataProgePlus connection and then rereads Cronoprg here. The hidden
 * commands rebuild the schedule from the items, the statement rows from the items, or the schedule
 * from an old DBF file.
 */
#include "contract/cronoprogramma_page.h"

#include "common/campi.h"
#include "common/messages.h"
#include "common/tabelle.h"
#include "contract/calcoli_appalto.h"
#include "contract/caselle_contratto.h"
#include "contract/controlli_contratto.h"
#include "contract/sal.h"
#include "data/data_modules.h"
#include "data/dbf_modules.h"
#include "data/opening.h"
#include "data/schema.h"
#include "data/unit_state.h"
#include "platform/db/format.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/handler.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grids stop following the datasets while a loop walks them.
class SospendiVista {
public:
    // Controls are disabled in the constructor and re-enabled in the destructor, so they come back
    // on every way out of the scope, including a throw. Copying is deleted so that no second
    // object re-enables them early.
    explicit SospendiVista(std::initializer_list<db::Dataset*> ds) : ds_(ds)
    {
        for (db::Dataset* d : ds_)
            d->disableControls();
    }
    ~SospendiVista()
    {
        for (db::Dataset* d : ds_)
            d->enableControls();
    }
    SospendiVista(const SospendiVista&) = delete;
    SospendiVista& operator=(const SospendiVista&) = delete;

private:
    std::vector<db::Dataset*> ds_;
};

} // namespace

CronoprogrammaPage::CronoprogrammaPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CronoprogrammaPage"));
    db::DataSource* crono = &DataProgetto->DCronoprg;
    db::DataSource* art = &DataProgetto->DTotarti;

    // ---- classes
    PanelGruppi = ui::panel(this, QStringLiteral("PanelGruppi"), QStringLiteral("Gruppi"));
    // The class grid is read-only, and its navigator only moves between classes. Moving changes
    // which items Totarti shows through its master link.
    DBGrid24 = ui::dbGrid(this, QStringLiteral("DBGrid24"), &DataProgetto->DLotti);
    DBGrid24->setColumns({{QStringLiteral("Cod."), QStringLiteral("num"), 50},
                          {QStringLiteral("Descrizione"), QStringLiteral("descri"), 220}});
    DBGrid24->setReadOnly(true);
    DBNavigatorGruppi = ui::dbNavigator(this, QStringLiteral("DBNavigatorGruppi"), &DataProgetto->DLotti,
                                        {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});

    // ---- items of the current class
    PanelArticoli = ui::panel(this, QStringLiteral("PanelArticoli"), QStringLiteral("Articoli"));
    DBGrid15 = ui::dbGrid(this, QStringLiteral("DBGrid15"), art);
    // "S" is the selection check box; the grid toggles ceck itself, so our grid's
    // flip of the column's checked-value text on a cell click has nothing to do here.
    DBGrid15->setColumns({{QStringLiteral("S"), QStringLiteral("ceck"), 30, {}, false, true},
                          {QStringLiteral("CPRG"), QStringLiteral("numcrono"), 50, {}, true},
                          {QStringLiteral("Codice"), QStringLiteral("codice"), 110, {}, true},
                          {QStringLiteral("Rip."), QStringLiteral("riparto"), 40, {}, true},
                          {QStringLiteral("Quatità"), QStringLiteral("quan_tot_i"), 90, {}, true},
                          {QStringLiteral("Importo Opera"), QStringLiteral("tot_arti_i"), 110, {}, true},
                          {QStringLiteral("DataUltimaz."), QStringLiteral("dataultim"), 90, {}, true},
                          {QStringLiteral("Descrizione"), QStringLiteral("descri"), 200, {}, true}});
    DBMemoArticolo = ui::dbMemo(this, QStringLiteral("DBMemoArticolo"), art, QStringLiteral("annotazion"));
    DBMemoArticolo->setReadOnly(true);

    // ---- phases
    PanelCronoprogramma = ui::panel(this, QStringLiteral("PanelCronoprogramma"), QStringLiteral("Gestione Cronoprogramma"));
    DBGrid16 = ui::dbGrid(this, QStringLiteral("DBGrid16"), crono);
    DBGrid16->setColumns({{QStringLiteral("Num. C.PRG"), QStringLiteral("numcrono"), 70},
                          {QStringLiteral("Data inizio L."), QStringLiteral("datainizio"), 90},
                          {QStringLiteral("Importo.In."), QStringLiteral("importo"), 110},
                          {QStringLiteral("Importo.Es."), QStringLiteral("impoese"), 110},
                          {QStringLiteral("Ultimazione"), QStringLiteral("dataultim"), 90}});
    DBGrid16->setReadOnly(true);
    DBMemoFase = ui::dbMemo(this, QStringLiteral("DBMemoFase"), crono, QStringLiteral("descrizio"));
    DBEditNumCrono = ui::dbEdit(this, QStringLiteral("DBEditNumCrono"), crono, QStringLiteral("numcrono"));
    DBEditNumCrono->setReadOnly(true);
    DBEdit51 = ui::dbEdit(this, QStringLiteral("DBEdit51"), crono, QStringLiteral("datainizio"));
    DBEdit51->setEditMask(QString::fromLatin1(schema::kMascheraData));
    DBEdit171 = ui::dbEdit(this, QStringLiteral("DBEdit171"), crono, QStringLiteral("dataultim"));
    DBEdit171->setEditMask(QString::fromLatin1(schema::kMascheraData));
    // The dates start read-only. DBNavigator11Click unlocks them on Insert or Edit and locks them
    // again on Post, Cancel or Refresh.
    dateModificabili(false);
    // This navigator has no Delete, Cancel or Refresh button. The handlers below still treat those
    // cases in case they are reached.
    DBNavigator11 = ui::dbNavigator(this, QStringLiteral("DBNavigator11"), crono,
                                    {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast, ui::nbInsert, ui::nbEdit, ui::nbPost});
    BitBtn3 = ui::bitBtn(this, QStringLiteral("BitBtn3"), QString());
    BitBtn3->setToolTip(QStringLiteral("Inizializza Num CronoPRG"));
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    BitBtn17 = ui::bitBtn(this, QStringLiteral("BitBtn17"), QString());
    BitBtn17->setToolTip(QStringLiteral("Salva articoli scelti nel CPRG selezionato"));
    BitBtn17->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BitBtn26 = ui::bitBtn(this, QStringLiteral("BitBtn26"), QStringLiteral("Ricalcola"));

    // ---- hidden maintenance commands
    SpeedButton55 = ui::speedButton(this, QStringLiteral("SpeedButton55"),
                                    QStringLiteral("Ricostruisci il Cronoprogramma dagli archivi"));
    SpeedButton55->setEnabled(false);
    SpeedButton55->hide();
    BitBtn15 = ui::bitBtn(this, QStringLiteral("BitBtn15"), QStringLiteral("Ricostruisci SAL"));
    BitBtn15->hide();
    Button5 = ui::bitBtn(this, QStringLiteral("Button5"), QStringLiteral("Ricostruisci cronoPRG da DBF"));
    Button5->hide();
    BitBtn2 = ui::bitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("Aggiungi selezione nel CronoPRG"));
    BitBtn2->hide();

    // ---- layout
    auto* righe = new QHBoxLayout(this);
    righe->setContentsMargins(4, 4, 4, 4);
    auto* sinistra = new QVBoxLayout;
    PanelGruppi->setMinimumHeight(24);
    sinistra->addWidget(PanelGruppi);
    sinistra->addWidget(DBNavigatorGruppi);
    sinistra->addWidget(DBGrid24, 1);
    PanelArticoli->setMinimumHeight(24);
    sinistra->addWidget(PanelArticoli);
    sinistra->addWidget(DBGrid15, 3);
    sinistra->addWidget(DBMemoArticolo, 1);
    righe->addLayout(sinistra, 3);

    auto* destra = new QVBoxLayout;
    PanelCronoprogramma->setMinimumHeight(24);
    destra->addWidget(PanelCronoprogramma);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(DBNavigator11);
    comandi->addWidget(BitBtn17);
    comandi->addWidget(BitBtn3);
    comandi->addWidget(BitBtn26);
    comandi->addStretch(1);
    destra->addLayout(comandi);
    destra->addWidget(DBGrid16, 2);
    auto* fase = new QGridLayout;
    fase->addWidget(ui::label(this, {}, QStringLiteral("Num.CronoPRG")), 0, 0);
    fase->addWidget(DBEditNumCrono, 0, 1);
    fase->addWidget(ui::label(this, {}, QStringLiteral("Data Inizio Lavori")), 1, 0);
    fase->addWidget(DBEdit51, 1, 1);
    fase->addWidget(ui::label(this, {}, QStringLiteral("Data Ultimazione")), 2, 0);
    fase->addWidget(DBEdit171, 2, 1);
    fase->addWidget(ui::label(this, {}, QStringLiteral("Descrizione o Codici Articoli")), 3, 0, 1, 2);
    fase->addWidget(DBMemoFase, 4, 0, 1, 2);
    destra->addLayout(fase, 1);
    righe->addLayout(destra, 2);

    // ---- wiring
    DBNavigator11->beforeAction = [this](ui::NavButton b) { DBNavigator11BeforeAction(b); };
    DBNavigator11->onClick = [this](ui::NavButton b) { DBNavigator11Click(b); };
    ui::onClicked(BitBtn17, [this] { BitBtn17Click(); });
    ui::onClicked(BitBtn3, [this] { BitBtn3Click(); });
    ui::onClicked(BitBtn26, [this] { BitBtn26Click(); });
    SpeedButton55->onClick = [this] { SpeedButton55Click(); };
    ui::onClicked(BitBtn15, [this] { BitBtn15Click(); });
    ui::onClicked(Button5, [this] { Button5Click(); });
}

void CronoprogrammaPage::dateModificabili(bool on)
{
    DBEdit51->setReadOnly(!on);
    DBEdit171->setReadOnly(!on);
}

void CronoprogrammaPage::TabSheet26Enter()
{
    // Run on each show of the tab (see buildContractPages). The items and the phases are reread so
    // that changes made by other pages or connections appear.
    rileggi(DataProgetto->Totarti);
    rileggi(DataProgetto->Cronoprg);
}

void CronoprogrammaPage::DBNavigator11BeforeAction(ui::NavButton button)
{
    if (button == ui::nbInsert)
        quotrixp.UltimaAzione = QStringLiteral("nbInsert");
    // Every button that would post the phase in edit (a move, an insert) posts it
    // through the phase's own post, never bare.
    if (button != ui::nbDelete && button != ui::nbCancel)
        postaFase();
}

// The phase and the completion date of its items of the current class, in one
// transaction: the navigator's own post then finds nothing left to write.
void CronoprogrammaPage::postaFase()
{
    db::Table& crono = DataProgetto->Cronoprg;
    // A phase not in edit has nothing to write, so the navigator's action proceeds unchanged.
    if (!crono.editing())
        return;
    // The date check runs before the transaction opens. A refusal throws qx::Abort with nothing
    // begun, and the phase stays in edit.
    controllaDateFase(crono);
    db::Table& art = DataProgetto->Totarti;
    db::Transaction transazione(DataProgetto->ZConproge, {&crono, &art});
    crono.post();
    // n and fine are read after the post, so they are the stored values that the items receive.
    const int n = intero(crono, "numcrono");
    const db::Value fine = campo(crono, "dataultim").value();
    // The items are reread inside the transaction, so the loop sees their current phase numbers.
    rileggi(art);
    {
        SospendiVista sospesa{&art};
        for (art.first(); !art.eof(); art.next())
            if (intero(art, "numcrono") == n) {
                art.edit();
                campo(art, "dataultim").setValue(fine);
                art.post();
            }
    }
    transazione.commit();
}

void CronoprogrammaPage::DBNavigator11Click(ui::NavButton button)
{
    // The name of the button just pressed is kept in quotrixp.UltimaAzione.
    quotrixp.UltimaAzione = button == ui::nbDelete ? QStringLiteral("nbDelete ") : ui::navButtonName(button);
    db::Table& crono = DataProgetto->Cronoprg;
    switch (button) {
    case ui::nbInsert: {
        dateModificabili(true);
        // Any pending edit is cancelled before appending. The new phase's number comes from
        // prossimoNumeroFase on the connection, for example one more than the highest stored.
        crono.cancel();
        // From the stored schedule: a stale copy could give two phases one number.
        const int n = prossimoNumeroFase(DataProgetto->ZConproge);
        crono.append();
        campo(crono, "numcrono").setAsInteger(n);
        DBEdit51->setFocus();
        break;
    }
    case ui::nbEdit:
        dateModificabili(true);
        DBEdit51->setFocus();
        break;
    case ui::nbPost:
        // Written with its items before the navigator's post (postaFase).
        dateModificabili(false);
        // The phase was already written by postaFase. The refresh reloads it, and the items go
        // back to their first row.
        crono.refresh();
        DataProgetto->Totarti.first();
        break;
    case ui::nbCancel:
    case ui::nbRefresh:
        dateModificabili(false);
        break;
    default:
        break;
    }
}

void CronoprogrammaPage::BitBtn17Click()
{
    db::Table& crono = DataProgetto->Cronoprg;
    db::Table& art = DataProgetto->Totarti;
    // Without a current phase there is nothing to assign to.
    if (!crono.active() || crono.isEmpty() || !art.active())
        return;
    // A phase typed and not posted goes through its own post (its checks, its items) first.
    if (!DBNavigator11->postPending())
        return;
    // t is the current phase, the one that receives every checked item.
    const int t = intero(crono, "numcrono");
    if (!ChiediConferma(QStringLiteral("Vuoi copiare i dati selezionati nel CronoProgramma numero :") + QString::number(t)))
        return;
    rileggi(art);
    rileggi(crono);
    // The items leave their phases and join phase t all together or not at all.
    db::Transaction transazione(DataProgetto->ZConproge, {&art, &crono});
    SospendiVista sospesa{&art, &crono};
    // If phase t is no longer found after the reread, the function returns without committing, and
    // nothing has been changed yet.
    if (!crono.locate(QStringLiteral("numcrono"), db::Value(t)))
        return;
    const db::Value fine = campo(crono, "dataultim").value();
    QStringList codici;
    double somma = 0;
    for (art.first(); !art.eof(); art.next()) {
        if (!campo(art, "ceck").asBoolean())
            continue;
        // o is the item's old phase and 0 means none. An item worth 100 moved from phase 2 to
        // phase 3 takes phase 2's importo from 500 to 400, and the same 100 is added to phase 3
        // after the loop.
        const int o = intero(art, "numcrono");
        const QString c = testo(art, "codice");
        const double importo = reale(art, "tot_arti_i");
        codici << c;
        somma += importo;
        art.edit();
        campo(art, "ceck").setAsBoolean(false);
        campo(art, "numcrono").setAsInteger(t);
        campo(art, "dataultim").setValue(fine);
        art.post();
        // Locating the old phase moves crono away from t. That is why t is located again after the
        // loop.
        if (o != 0 && crono.locate(QStringLiteral("numcrono"), db::Value(o))) {
            crono.edit();
            campo(crono, "importo").setAsFloat(reale(crono, "importo") - importo);
            campo(crono, "descrizio").setAsString(togliCodice(testo(crono, "descrizio"), c));
            crono.post();
        }
    }
    if (crono.locate(QStringLiteral("numcrono"), db::Value(t))) {
        crono.edit();
        // The codes collected in the loop are added to phase t's description in one step, and its
        // importo grows by the sum of the moved items.
        campo(crono, "descrizio").setAsString(aggiungiCodici(testo(crono, "descrizio"), codici));
        campo(crono, "importo").setAsFloat(reale(crono, "importo") + somma);
        crono.post();
    }
    transazione.commit();
    // The item view returns to its first row once the moves are committed.
    art.first();
}

void CronoprogrammaPage::BitBtn3Click()
{
    db::Table& crono = DataProgetto->Cronoprg;
    db::Table& art = DataProgetto->Totarti;
    if (!crono.active() || crono.isEmpty() || !art.active())
        return;
    if (!DBNavigator11->postPending())
        return;
    const int n = intero(crono, "numcrono");
    QString domanda = QStringLiteral("Vuoi azzerare i dati del CronoProgramma numero :") + QString::number(n);
    // Work already certified that leaves the phase makes the next statement less than the certificates.
    if (const LavoroSalvato l = lavoroSalvatoDellaFase(n); l.numsal > 0)
        domanda += QStringLiteral("\r\nAttenzione: nel S.A.L. n. %1, già salvato, la fase ha lavori eseguiti per € %2; "
                                  "azzerandola, il prossimo S.A.L. risulterà inferiore a quanto già certificato.")
                       .arg(l.numsal)
                       .arg(db::formatFloat(QStringLiteral("#,##0.00"), l.importo));
    if (!ChiediConferma(domanda))
        return;
    rileggi(art);
    rileggi(crono);
    db::Transaction transazione(DataProgetto->ZConproge, {&art, &crono});
    SospendiVista sospesa{&art, &crono};
    // The phase row is kept with its number, but its importo becomes 0 and its description empty.
    if (crono.locate(QStringLiteral("numcrono"), db::Value(n))) {
        crono.edit();
        campo(crono, "importo").setAsFloat(0);
        campo(crono, "descrizio").setAsString(QString());
        crono.post();
    }
    for (art.first(); !art.eof(); art.next())
        if (intero(art, "numcrono") == n) {
            art.edit();
            campo(art, "numcrono").setAsInteger(0);
            // Each item of the phase goes back to phase 0, and its completion date is set to the
            // zero date.
            campo(art, "dataultim").setAsDateTime(db::zeroDateTime());
            art.post();
        }
    transazione.commit();
    // The item view is refreshed so the grid shows the cleared phase numbers.
    art.refresh();
}

void CronoprogrammaPage::BitBtn26Click()
{
    // These tables are on the DataProgePlus connection, hence its own transaction and the rereads
    // before it.
    db::Table& fasi = DataProgePlus->CronoAA;
    db::Table& voci = DataProgePlus->TotACr;
    // The items may have changed phase through the other connection.
    rileggi(fasi);
    rileggi(voci);
    db::Transaction transazione(DataProgePlus->ZConnProgePlus, {&fasi, &voci});
    {
        // The items follow each phase through their link, so only their own
        // controls wait; the phases' controls stay on for the link to follow.
        SospendiVista sospesa{&voci};
        // By key: a phase whose amount becomes 0 leaves the view.
        std::vector<std::int64_t> chiavi;
        // The keys are collected first. A phase whose amount becomes 0 leaves the view, which
        // would shift the row indexes if the loop went by index.
        for (int i = 0; i < fasi.recordCount(); ++i)
            chiavi.push_back(fasi.viewRow(i)->key);
        for (std::int64_t k : chiavi) {
            // A phase that is gone since the keys were taken is skipped.
            if (!fasi.gotoKey(k))
                continue;
            double s = 0;
            // voci follows the current phase through its link, so this loop sums only that phase's
            // items. For example, items of 100 and 250 give an importo of 350.
            for (voci.first(); !voci.eof(); voci.next())
                s += reale(voci, "tot_arti_i");
            fasi.edit();
            campo(fasi, "importo").setAsFloat(s);
            fasi.post();
        }
        fasi.first();
    }
    transazione.commit();
    // The amounts were written over the other connection, so Cronoprg is reread to show them here.
    rileggi(DataProgetto->Cronoprg);
    ShowMessage(QStringLiteral("Ricalcolo Finito"));
}

void CronoprogrammaPage::SpeedButton55Click()
{
    db::Table& crono = DataProgetto->Cronoprg;
    db::Table& art = DataProgetto->Totarti;
    // Only the phases are in the transaction; the items are only read. The schedule is emptied and
    // then rebuilt from the items.
    db::Transaction transazione(DataProgetto->ZConproge, {&crono});
    SvuotaTabella(crono);
    crono.refresh();
    struct Ordine {
        db::Table& t;
        // Ordine's destructor puts the items back on the "ripcod" sort and the first row whenever
        // the function leaves.
        ~Ordine() { t.setSort(QStringLiteral("ripcod")); t.first(); }
    } ordine{art};
    // Sorting by numcrono and then codice makes the items of each phase consecutive, so each inner
    // loop gathers exactly one phase.
    art.setSort(QStringLiteral("numcrono;codice"));
    art.first();
    while (!art.eof()) {
        const int n = intero(art, "numcrono");
        QString descrizione;
        double somma = 0;
        db::Value fine;
        while (!art.eof() && intero(art, "numcrono") == n) {
            // Codes are joined with " + " after each code: items A and B give "A + B + ". The
            // completion date is that of the group's last item in sort order.
            descrizione += testo(art, "codice") + QStringLiteral(" + ");
            somma += reale(art, "tot_arti_i");
            fine = campo(art, "dataultim").value();
            art.next();
        }
        // A group with numcrono 0 (items without a phase) also becomes a phase row numbered 0.
        crono.append();
        campo(crono, "numcrono").setAsInteger(n);
        campo(crono, "descrizio").setAsString(descrizione);
        campo(crono, "importo").setAsFloat(somma);
        campo(crono, "dataultim").setValue(fine);
        crono.post();
    }
    transazione.commit();
    crono.setSort(QStringLiteral("numcrono"));
    crono.first();
}

void CronoprogrammaPage::BitBtn15Click()
{
    db::Table& art = DataProgetto->Totarti;
    db::Table& sal = DataProgetto->Sal;
    // All classes for the command; the class link comes back after it.
    struct Legame {
        db::Table& t;
        // The class link is restored on DLotti (num to riparto) when the function leaves, whatever
        // happened, so the grid again shows only the current class.
        ~Legame() { t.setMasterLink(&DataProgetto->DLotti, QStringLiteral("num"), QStringLiteral("riparto")); }
    } legame{art};
    art.setMasterLink(nullptr, QString(), QString());
    for (art.first(); !art.eof(); art.next()) {
        const QString c = testo(art, "codice");
        db::LocateOptions o;
        o.caseInsensitive = true;
        // Each item's code is looked up among the statement rows without regard to case. A found
        // row receives the item's phase number, and a message is shown for every item, found or
        // not.
        if (sal.locate(QStringLiteral("codice"), db::Value(c), o)) {
            sal.edit();
            campo(sal, "numcrono").setAsInteger(intero(art, "numcrono"));
            sal.post();
            ShowMessage(QStringLiteral("articolo:") + c + QStringLiteral(" salvato"));
        } else {
            ShowMessage(QStringLiteral("articolo:") + c + QStringLiteral(" non trovato"));
        }
    }
}

void CronoprogrammaPage::Button5Click()
{
    db::Table& crono = DataProgetto->Cronoprg;
    db::Table& progetti = DataSistema->Progetti;
    // A rebuild needs the schedule table and a current project, whose "cod" names the folder of
    // the old file.
    if (!crono.active() || !progetti.active() || progetti.isEmpty())
        return;
    dbf::DbfTable& vecchio = DataprogeDBF->Cronoprg;
    const QString cartella = sys::programFolder() + QStringLiteral("Progetti/") + testo(progetti, "cod") + QLatin1Char('/');
    vecchio.close();
    vecchio.setFilePath(cartella);
    // The schedule is emptied only once the old file has been read.
    if (vecchio.resolvedPath().isEmpty()) {
        MostraAvviso(QStringLiteral("Non trovo il file CRONOPRG.DBF nella cartella ") + cartella);
        return;
    }
    vecchio.open();
    // Chiudi closes the old file on every way out after it is opened.
    struct Chiudi {
        dbf::DbfTable& t;
        ~Chiudi() { t.close(); }
    } chiudi{vecchio};
    // checkBrowseMode is called before the transaction and before emptying, so a pending edit is
    // settled first.
    crono.checkBrowseMode();
    db::Transaction transazione(DataProgetto->ZConproge, {&crono});
    SospendiVista sospesa{&crono};
    SvuotaTabella(crono);
    crono.refresh();
    for (vecchio.first(); !vecchio.eof(); vecchio.next()) {
        crono.append();
        campo(crono, "numcrono").setAsInteger(intero(vecchio, "NUMCRONO"));
        campo(crono, "descrizio").setAsString(testo(vecchio, "DESCRIZIO"));
        campo(crono, "importo").setAsFloat(reale(vecchio, "IMPORTO"));
        // A null date in the old file leaves the phase's dataultim unset.
        if (!campo(vecchio, "DATAULTIM").isNull())
            campo(crono, "dataultim").setAsDateTime(campo(vecchio, "DATAULTIM").asDateTime());
        campo(crono, "peres").setAsFloat(intero(vecchio, "PERES"));
        campo(crono, "impoese").setAsFloat(reale(vecchio, "IMPOESE"));
        crono.post();
    }
    transazione.commit();
    // The phases are reloaded and shown from their first row once the import is committed.
    crono.refresh();
    crono.first();
}
