/*
 * Builds the accounting print tab and prints a progress statement, its payment certificate or the
 * final account. RadioGroup11 picks the document, and SpeedButton74 reveals Panel249 with the
 * payments grid. SpeedButton75Click narrows the Sal and Certipag tables of DataProgetto to the
 * chosen payment number and checks that the rows to print exist. It then prints and puts both
 * tables back through VistaTabella on every path. The panel width toggles between a 420 px cap and
 * no cap.
 */
#include "reports/stampa_contabilita_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"
#include "reports/stampa_appalto_page.h"
#include "reports/vista_tabella.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Cap on the width of RadioGroup11, and of Panel249 while it is not widened.
constexpr int kLarghezzaPannello = 420;

// Values follow the item order of RadioGroup11.
enum Documento { StatoAvanzamento = 0, Certificato = 1, ContoFinale = 2 };

} // namespace

StampaContabilitaPage::StampaContabilitaPage(QWidget* parent, ui::TabSheet* sheet) : QWidget(parent), TabSheet31(sheet)
{
    setObjectName(QStringLiteral("StampaContabilitaPage"));
    RadioGroup11 = ui::radioGroup(this, QStringLiteral("RadioGroup11"), QStringLiteral("Stampa Dati di Contabilità"),
                                  {QStringLiteral("Stato Avanzamento Lavori"), QStringLiteral("Certificati di Pagamento"),
                                   QStringLiteral("Conto Finale")});
    SpeedButton74 = ui::speedButton(this, QStringLiteral("SpeedButton74"), QStringLiteral("Conferma Selezione"));
    Panel249 = ui::panel(this, QStringLiteral("Panel249"));
    LabelSal = ui::label(Panel249, QString(), QStringLiteral("Scegli il S.A.L. da stampare"));
    DBGrid30 = ui::dbGrid(Panel249, QStringLiteral("DBGrid30"), &DataProgetto->DPagamenti);
    SpeedButton75 = ui::speedButton(Panel249, QStringLiteral("SpeedButton75"), QStringLiteral("Stampa"));
    BitBtn21 = ui::bitBtn(Panel249, QStringLiteral("BitBtn21"), QStringLiteral("<->"));
    BitBtn21->setToolTip(QStringLiteral("Allarga o restringi il pannello"));
    RadioGroup12 = ui::radioGroup(Panel249, QStringLiteral("RadioGroup12"), QStringLiteral("Opzioni di stampa"),
                                  {QStringLiteral("Anteprima"), QStringLiteral("Stampante")});

    DBGrid30->setColumns({{QStringLiteral("Num."), QStringLiteral("ncertifpag"), 60},
                          {QStringLiteral("Data"), QStringLiteral("datacertif"), 100},
                          {QStringLiteral("Importo"), QStringLiteral("pagato"), 130}});
    DBGrid30->setReadOnly(true);

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(12, 12, 12, 12);
    colonna->addWidget(RadioGroup11);
    colonna->addWidget(SpeedButton74, 0, Qt::AlignLeft);
    auto* p249 = new QVBoxLayout(Panel249);
    p249->addWidget(LabelSal);
    p249->addWidget(DBGrid30, 1);
    p249->addWidget(RadioGroup12);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(SpeedButton75);
    bottoni->addStretch(1);
    bottoni->addWidget(BitBtn21);
    p249->addLayout(bottoni);
    colonna->addWidget(Panel249, 3);
    colonna->addStretch(1);
    // A Maximum vertical policy keeps the choice group at its natural height, so the spare height
    // goes to Panel249 and the trailing stretch.
    RadioGroup11->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    RadioGroup11->setMaximumWidth(kLarghezzaPannello);
    Panel249->setMaximumWidth(kLarghezzaPannello);
    // Hidden until SpeedButton74 confirms a choice.
    Panel249->hide();

    // ---- wiring
    TabSheet31->onShow = [this] { TabSheet31Show(); };
    RadioGroup11->onClick = [this] { RadioGroup11Click(); };
    SpeedButton74->onClick = [this] { SpeedButton74Click(); };
    SpeedButton75->onClick = [this] { SpeedButton75Click(); };
    ui::onClicked(BitBtn21, [this] { BitBtn21Click(); });
}

StampaContabilitaPage::~StampaContabilitaPage() = default;

void StampaContabilitaPage::TabSheet31Show()
{
    // Each visit to the tab starts with preview selected.
    RadioGroup12->setItemIndex(0);
}

void StampaContabilitaPage::RadioGroup11Click()
{
    // The handler the two contract print tabs share; a new accounting choice is
    // also confirmed again, as on the other tabs.
    if (StampaAppaltoPage* a = StampaAppaltoPage::instance())
        a->RadioGroup7Click();
    // A new choice hides the panel, so SpeedButton74 must confirm it again.
    Panel249->hide();
}

void StampaContabilitaPage::SpeedButton74Click()
{
    Panel249->show();
    db::Table& p = DataProgetto->Pagamenti;
    // When the table is open, moves the payments cursor to the last row; the print reads
    // ncertifpag from the current row.
    if (p.active())
        p.last();
}

void StampaContabilitaPage::BitBtn21Click()
{
    riempie_ = !riempie_;
    // Widened means no upper limit; otherwise the cap goes back to 420 px.
    Panel249->setMaximumWidth(riempie_ ? QWIDGETSIZE_MAX : kLarghezzaPannello);
}

void StampaContabilitaPage::SpeedButton75Click()
{
    TDataProgetto& d = *DataProgetto;
    const int documento = RadioGroup11->itemIndex();
    // An index of -1 means no document is chosen.
    if (documento < 0)
        return;
    // The statement and its certificate are chosen by their payment; the final
    // account reads the contract row alone and prints without any (n is then 0).
    const bool senzaPagamenti = !d.Pagamenti.active() || d.Pagamenti.isEmpty();
    // When no payments are open or recorded, only the final account can go on.
    if (senzaPagamenti && documento != ContoFinale) {
        MostraInfo(QStringLiteral("Nessun pagamento registrato: non c'è alcun S.A.L. da stampare"));
        return;
    }
    const QString codice = archivi::progettoAttivo().codice;
    // The number is rounded from a float field: 3.0 gives "3", and so does 2.9999. With no
    // payments it is "0".
    const QString n = senzaPagamenti
                          ? QStringLiteral("0")
                          : QString::number(std::llround(d.Pagamenti.fieldByName(QStringLiteral("ncertifpag")).asFloat()));

    // The views are taken before anything changes; ripristina restores the certificates first, the
    // reverse of the order in which the tables are changed.
    VistaTabella righe(d.Sal);
    VistaTabella certificati(d.Certipag);
    auto ripristina = [&] {
        certificati.ripristina();
        righe.ripristina();
    };
    // Set only when EseguiStampa returns, and it gates the after-print steps below.
    bool stampata = false;
    try {
        // Without the contract row nothing is filtered or printed, but the tables still pass
        // through ripristina.
        if (CiSonoDatiAppalto()) {
            d.Sal.close();
            d.Sal.setFiltered(false);
            // For example, n "3" gives the filter NumSal=3 and numcrono>0, with rows ordered by
            // numcrono and then ripcod.
            d.Sal.setFilter(QStringLiteral("NumSal=") + n + QStringLiteral(" and numcrono>0"));
            d.Sal.setFiltered(true);
            d.Sal.setSort(QStringLiteral("numcrono, ripcod"));
            d.Sal.open();
            d.Certipag.close();
            d.Certipag.setFiltered(false);
            d.Certipag.setFilter(QStringLiteral("NCertifPag=") + n);
            d.Certipag.setFiltered(true);
            d.Certipag.open();

            // A print whose rows do not exist says so and prints nothing.
            QString manca;
            db::Table& c = d.Contabilita;
            // The checks run in order. The certificate must exist for both per-payment documents,
            // and the statement must also have rows. The final account needs a TOTALE on the
            // current Contabilita row. A certificate whose statement has no rows is still printed.
            if (documento != ContoFinale && d.Certipag.isEmpty())
                manca = QStringLiteral("Il certificato di pagamento n. %1 non esiste").arg(n);
            else if (documento == StatoAvanzamento && d.Sal.isEmpty())
                manca = QStringLiteral("Il S.A.L. n. %1 non ha righe da stampare").arg(n);
            else if (documento == ContoFinale && c.fieldByName(QStringLiteral("TOTALE")).isNull())
                manca = QStringLiteral("Il conto finale non è ancora stato calcolato");
            if (!manca.isEmpty()) {
                MostraInfo(manca);
            } else {
                QString file, titolo;
                switch (documento) {
                case StatoAvanzamento:
                    file = QStringLiteral("sal.lrf");
                    // For example, n "3" with project code P gives the title "SAL n. 3-P".
                    titolo = QStringLiteral("SAL n. ") + n + QStringLiteral("-") + codice;
                    break;
                case Certificato:
                    file = QStringLiteral("pagamenti.lrf");
                    titolo = QStringLiteral("Pagamento n. ") + n + QStringLiteral("-") + codice;
                    break;
                default:
                    file = QStringLiteral("contofinale.lrf");
                    titolo = QStringLiteral("Conto Finale ") + n + QStringLiteral("-") + codice;
                    break;
                }
                EseguiStampa(file, titolo, RadioGroup12->itemIndex() == 1 ? UscitaStampa::Stampante : UscitaStampa::Anteprima);
                stampata = true;
            }
        }
    } catch (...) {
        // Restored before the rethrow; the tab-keeping step and the panel hide below are then
        // skipped.
        ripristina();
        throw;
    }
    ripristina();
    // After a message, or with no contract row, the panel stays open.
    if (stampata) {
        ui::keepVisibleAfterActivation(TabSheet31->pageControl());
        // A further accounting print starts with "Conferma Selezione".
        Panel249->hide();
    }
}
