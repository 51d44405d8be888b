/*
 * Builds the tab that prints the "Anagrafica Appalto" or "Cronoprogramma" template, and runs that
 * print. A new choice of document hides the print panels until "Conferma Selezione" shows them
 * again. The print button checks for contract data, narrows the item-totals and schedule tables
 * for the schedule, runs EseguiStampa, and restores both tables whether it returns or throws. A
 * flag set after a print makes the next showing of the tab keep its state; any other showing
 * resets the output of every print tab to preview.
 */
#include "reports/stampa_appalto_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"
#include "reports/stampa_archivi_page.h"
#include "reports/stampa_progetto_page.h"
#include "reports/vista_tabella.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The page that instance() returns. The constructor sets it, and only the destructor of that same
// page clears it.
StampaAppaltoPage* gPagina = nullptr;

// Width cap of the three panels. BitBtn16 can lift it for Panel239 only.
constexpr int kLarghezzaPannelli = 330;

// Item indices of RadioGroup7, in the order the constructor lists its items.
enum Documento { Anagrafica = 0, Cronoprogramma = 1 };

} // namespace

// True when the project's Contabilita table is open and has rows. Otherwise it tells the user to
// acquire the data from the estimate first and returns false.
bool CiSonoDatiAppalto()
{
    db::Table& c = DataProgetto->Contabilita;
    if (c.active() && !c.isEmpty())
        return true;
    MostraInfo(QStringLiteral("Mancano i dati dell'appalto: acquisiscili prima dal preventivo"));
    return false;
}

StampaAppaltoPage::StampaAppaltoPage(QWidget* parent, ui::TabSheet* sheet) : QWidget(parent), TabSheet32(sheet)
{
    setObjectName(QStringLiteral("StampaAppaltoPage"));
    RadioGroup7 = ui::radioGroup(this, QStringLiteral("RadioGroup7"), QStringLiteral("Stampa Dati di Progetto"),
                                 {QStringLiteral("Anagrafica Appalto"), QStringLiteral("Cronoprogramma")});
    SpeedButton70 = ui::speedButton(this, QStringLiteral("SpeedButton70"), QStringLiteral("Conferma Selezione"));
    Panel239 = ui::panel(this, QStringLiteral("Panel239"));
    SpeedButton71 = ui::speedButton(Panel239, QStringLiteral("SpeedButton71"), QStringLiteral("Stampa"));
    BitBtn16 = ui::bitBtn(Panel239, QStringLiteral("BitBtn16"), QStringLiteral("<->"));
    BitBtn16->setToolTip(QStringLiteral("Allarga o restringi il pannello"));
    Panel241 = ui::panel(this, QStringLiteral("Panel241"));
    RadioGroup9 = ui::radioGroup(Panel241, QStringLiteral("RadioGroup9"), QStringLiteral("Opzioni di stampa"),
                                 {QStringLiteral("Anteprima"), QStringLiteral("Stampante")});

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(12, 12, 12, 12);
    colonna->addWidget(RadioGroup7);
    colonna->addWidget(SpeedButton70, 0, Qt::AlignLeft);
    (new QVBoxLayout(Panel241))->addWidget(RadioGroup9);
    colonna->addWidget(Panel241);
    auto* bottoni = new QHBoxLayout(Panel239);
    bottoni->addWidget(SpeedButton71);
    bottoni->addStretch(1);
    bottoni->addWidget(BitBtn16);
    colonna->addWidget(Panel239);
    colonna->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup7, Panel241, Panel239})
        w->setMaximumWidth(kLarghezzaPannelli);
    RadioGroup7->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Both panels stay hidden until SpeedButton70 confirms a selection.
    Panel239->hide();
    Panel241->hide();

    // ---- wiring
    TabSheet32->onShow = [this] { TabSheet32Show(); };
    RadioGroup7->onClick = [this] { RadioGroup7Click(); };
    SpeedButton70->onClick = [this] { SpeedButton70Click(); };
    SpeedButton71->onClick = [this] { SpeedButton71Click(); };
    ui::onClicked(BitBtn16, [this] { BitBtn16Click(); });
    gPagina = this;
}

StampaAppaltoPage::~StampaAppaltoPage()
{
    if (gPagina == this)
        gPagina = nullptr;
}

StampaAppaltoPage* StampaAppaltoPage::instance()
{
    return gPagina;
}

void StampaAppaltoPage::TabSheet32Show()
{
    // Shown again by the activation that follows a print: the tab stays as the
    // user left it, ready to print again.
    if (dopoStampa_) {
        dopoStampa_ = false;
        return;
    }
    Panel239->hide();
    // Every print tab's output starts at preview.
    if (StampaArchiviPage* a = StampaArchiviPage::instance())
        a->RadioGroup2->setItemIndex(0);
    if (StampaProgettoPage* p = StampaProgettoPage::instance())
        p->RadioGroup5->setItemIndex(0);
    // Index 0 of each output group is "Anteprima".
    RadioGroup9->setItemIndex(0);
}

void StampaAppaltoPage::RadioGroup7Click()
{
    // A different document choice has to be confirmed again before it can print.
    Panel239->hide();
    Panel241->hide();
}

void StampaAppaltoPage::SpeedButton70Click()
{
    Panel239->show();
    Panel241->show();
}

void StampaAppaltoPage::BitBtn16Click()
{
    // Switches between filling the page and the cap. Only the button panel changes; the options
    // panel keeps its width.
    riempie_ = !riempie_;
    Panel239->setMaximumWidth(riempie_ ? QWIDGETSIZE_MAX : kLarghezzaPannelli);
}

void StampaAppaltoPage::SpeedButton71Click()
{
    TDataProgetto& d = *DataProgetto;
    const int documento = RadioGroup7->itemIndex();
    // With no document chosen, nothing prints and no table is touched.
    if (documento < 0)
        return;
    const QString codice = archivi::progettoAttivo().codice;
    // ripristina runs on both views, schedule first, on every way out: missing contract data, a
    // throw (which is rethrown afterwards) and the normal end.
    VistaTabella voci(d.Totarti);
    VistaTabella fasi(d.Cronoprg);
    auto ripristina = [&] {
        fasi.ripristina();
        voci.ripristina();
    };
    try {
        if (!CiSonoDatiAppalto()) {
            ripristina();
            return;
        }
        QString file, titolo;
        if (documento == Anagrafica) {
            file = QStringLiteral("AnagAppalto.lrf");
            titolo = QStringLiteral("AnagraficaAppalto") + codice;
        } else {
            file = QStringLiteral("cronoprogramma.lrf");
            titolo = QStringLiteral("Cronoprogramma ") + codice;
            // For the schedule, Totarti is detached from its master and reopened sorted by
            // NUMCRONO, RIPCOD, keeping only rows with numcrono above zero. Cronoprg keeps only
            // rows with a nonzero Importo. Filtering is switched off before each filter is set and
            // back on after.
            d.Totarti.close();
            d.Totarti.setMasterLink(nullptr, QString(), QString());
            d.Totarti.setSort(QStringLiteral("NUMCRONO,RIPCOD"));
            d.Totarti.setFiltered(false);
            d.Totarti.setFilter(QStringLiteral("numcrono>0"));
            d.Totarti.setFiltered(true);
            d.Totarti.open();
            d.Cronoprg.close();
            d.Cronoprg.setFiltered(false);
            d.Cronoprg.setFilter(QStringLiteral("Importo<>0"));
            d.Cronoprg.setFiltered(true);
            d.Cronoprg.open();
        }
        // Index 1 sends the print to the printer; any other index, including none, previews.
        const EsitoStampa esito =
            EseguiStampa(file, titolo, RadioGroup9->itemIndex() == 1 ? UscitaStampa::Stampante : UscitaStampa::Anteprima);
        // The preview or the print dialog was shown: the activation will show the tab again.
        dopoStampa_ = esito != EsitoStampa::Mancante;
    } catch (...) {
        ripristina();
        throw;
    }
    ripristina();
    ui::keepVisibleAfterActivation(TabSheet32->pageControl());
}
