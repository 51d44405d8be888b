/*
 * Builds the project print tab and prints the measurements, the price lists by group or by class,
 * or one of eight bill-of-quantities variants. RadioGroup4 picks the document, and SpeedButton66
 * reveals Panel216 with the options that fit it: Panel262 for the price lists, Panel217 for the
 * bill, and Panel219 with the output choice and print button. SpeedButton67Click opens Totarti
 * unlinked and filtered to rows with a quantity, and sets the report variable codiceproge. It then
 * picks a template and previews, prints or exports it, and afterwards puts Totarti and Misure back
 * through VistaTabella on every path.
 */
#include "reports/stampa_progetto_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "platform/db/errors.h"
#include "platform/report/report_variables.h"
#include "platform/ui/builders.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"
#include "reports/vista_tabella.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the last page constructed; instance() hands it out, and the destructor clears it only
// while it still points at the page being destroyed.
StampaProgettoPage* gPagina = nullptr;

// Width of the left column, and the cap on the option panels while Panel219 is not widened.
constexpr int kLarghezzaPanel219 = 330;

// Values follow the item order of RadioGroup4.
enum Documento { Misure = 0, PrezziPerGruppi = 1, PrezziPerClassi = 2, Computo = 3 };

// The bill-of-quantities files by the variant of RadioGroup6, in its order:
// Completa/Ridotta, analitica/sintetica, con/senza prezzi.
const char* const kComputi[] = {"computoCA-CP.lrf", "computoCA-SP.lrf", "computoCS-CP.lrf", "computoCS-SP.lrf",
                                "computoRA-CP.lrf", "computoRA-SP.lrf", "computoRS-CP.lrf", "computoRS-SP.lrf"};

} // namespace

StampaProgettoPage::StampaProgettoPage(QWidget* parent, ui::TabSheet* sheet) : QWidget(parent), TabSheet30(sheet)
{
    setObjectName(QStringLiteral("StampaProgettoPage"));

    RadioGroup4 = ui::radioGroup(this, QStringLiteral("RadioGroup4"), QStringLiteral("Stampa Dati di Progetto"),
                                 {QStringLiteral("Misure"), QStringLiteral("Elenco Prezzi per Gruppi"),
                                  QStringLiteral("Elenco Prezzi per Classi"), QStringLiteral("Computo Metrico Estimativo")});
    SpeedButton66 = ui::speedButton(this, QStringLiteral("SpeedButton66"), QStringLiteral("Conferma Selezione"));

    Panel216 = ui::panel(this, QStringLiteral("Panel216"));
    Panel217 = ui::panel(Panel216, QStringLiteral("Panel217"));
    RadioGroup6 = ui::radioGroup(Panel217, QStringLiteral("RadioGroup6"), QStringLiteral("Computo Metrico Estimativo"),
                                 {QStringLiteral("Completa-analitica con prezzi"), QStringLiteral("Completa-analitica senza prezzi"),
                                  QStringLiteral("Completa-sintetica con prezzi"), QStringLiteral("Completa-sintetica senza prezzi"),
                                  QStringLiteral("Ridotta-analitica con prezzi"), QStringLiteral("Ridotta-analitica senza prezzi"),
                                  QStringLiteral("Ridotta-sintetica con prezzi"), QStringLiteral("Ridotta-sintetica senza prezzi")});
    Panel262 = ui::panel(Panel216, QStringLiteral("Panel262"));
    RadioGroup15 = ui::radioGroup(Panel262, QStringLiteral("RadioGroup15"), QStringLiteral("Elenco Prezzi"),
                                  {QStringLiteral("Con prezzi"), QStringLiteral("Senza prezzi")});
    Panel219 = ui::panel(Panel216, QStringLiteral("Panel219"));
    RadioGroup5 = ui::radioGroup(Panel219, QStringLiteral("RadioGroup5"), QStringLiteral("Opzioni di stampa"),
                                 {QStringLiteral("Anteprima"), QStringLiteral("Stampante"), QStringLiteral("Esporta xlsx")});
    SpeedButton67 = ui::speedButton(Panel219, QStringLiteral("SpeedButton67"), QStringLiteral("Stampa"));
    BitBtn6 = ui::bitBtn(Panel219, QStringLiteral("BitBtn6"), QStringLiteral("<->"));
    BitBtn6->setToolTip(QStringLiteral("Allarga o restringi il pannello"));

    // ---- layout
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(12, 12, 12, 12);
    riga->setSpacing(12);
    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(RadioGroup4);
    sinistra->addWidget(SpeedButton66, 0, Qt::AlignLeft);
    sinistra->addStretch(1);
    auto* colonna = new QWidget(this);
    colonna->setLayout(sinistra);
    sinistra->setContentsMargins(0, 0, 0, 0);
    colonna->setFixedWidth(kLarghezzaPanel219);
    riga->addWidget(colonna, 0, Qt::AlignLeft);
    riga->addWidget(Panel216, 1);
    // Panel216 only holds the option panels, each framed itself.
    Panel216->setBevel(ui::Panel::Bevel::None);

    // Kept as a member so that collocaPanel219 can later change Panel219's stretch factor.
    opzioni_ = new QVBoxLayout(Panel216);
    opzioni_->setContentsMargins(0, 0, 0, 0);
    (new QVBoxLayout(Panel217))->addWidget(RadioGroup6);
    (new QVBoxLayout(Panel262))->addWidget(RadioGroup15);
    auto* p219 = new QVBoxLayout(Panel219);
    p219->addWidget(RadioGroup5);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(SpeedButton67);
    bottoni->addStretch(1);
    bottoni->addWidget(BitBtn6);
    p219->addLayout(bottoni);
    p219->addStretch(1);
    opzioni_->addWidget(Panel217);
    opzioni_->addWidget(Panel262);
    opzioni_->addWidget(Panel219);
    opzioni_->addStretch(1);
    // Only the two choice panels are capped here; the cap on Panel219 comes from collocaPanel219
    // and the widen state.
    for (QWidget* w : {Panel217, Panel262})
        w->setMaximumWidth(kLarghezzaPanel219);
    // Panel262 is not hidden itself, but it stays out of sight inside the hidden Panel216.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel216, Panel217, Panel219})
        w->hide();

    // ---- wiring
    TabSheet30->onShow = [this] { TabSheet30Show(); };
    RadioGroup4->onClick = [this] { RadioGroup4Click(); };
    SpeedButton66->onClick = [this] { SpeedButton66Click(); };
    SpeedButton67->onClick = [this] { SpeedButton67Click(); };
    ui::onClicked(BitBtn6, [this] { BitBtn6Click(); });

    gPagina = this;
    // Applies the initial, narrow placement.
    collocaPanel219();
}

StampaProgettoPage::~StampaProgettoPage()
{
    if (gPagina == this)
        gPagina = nullptr;
}

StampaProgettoPage* StampaProgettoPage::instance()
{
    return gPagina;
}

void StampaProgettoPage::TabSheet30Show()
{
    // Hiding Panel216 hides every option panel inside it; the output goes back to preview.
    Panel216->hide();
    RadioGroup5->setItemIndex(0);
}

void StampaProgettoPage::RadioGroup4Click()
{
    // A new document choice hides the options until SpeedButton66 confirms it.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel216, Panel219, Panel217})
        w->hide();
}

void StampaProgettoPage::SpeedButton66Click()
{
    // No choice (-1) shows nothing. The price lists show Panel262 and hide Panel217, and the bill
    // does the reverse. Misure shows Panel216 and Panel219 and leaves the two choice panels as
    // they were.
    switch (RadioGroup4->itemIndex()) {
    case Misure:
        Panel216->show();
        Panel219->show();
        break;
    case PrezziPerGruppi:
    case PrezziPerClassi:
        Panel216->show();
        Panel219->show();
        Panel262->show();
        Panel217->hide();
        break;
    case Computo:
        Panel216->show();
        Panel219->show();
        Panel217->show();
        Panel262->hide();
        break;
    default:
        break;
    }
}

void StampaProgettoPage::BitBtn6Click()
{
    riempie_ = !riempie_;
    collocaPanel219();
}

void StampaProgettoPage::collocaPanel219()
{
    // Left-aligned at the width of the other option panels, or across the whole panel.
    Panel219->setMaximumWidth(riempie_ ? QWIDGETSIZE_MAX : kLarghezzaPanel219);
    // A stretch of 100 against the trailing stretch of 1 gives Panel219 nearly all the spare
    // height when widened; 0 keeps it at its natural height.
    opzioni_->setStretchFactor(Panel219, riempie_ ? 100 : 0);
}

void StampaProgettoPage::SpeedButton67Click()
{
    TDataProgetto& d = *DataProgetto;
    const int documento = RadioGroup4->itemIndex();
    // An index of -1 means no document is chosen.
    if (documento < 0)
        return;
    const QString codice = archivi::progettoAttivo().codice;

    // The item totals go back to the current class, with the filter and order
    // they had, and the measurements to their order, on every path.
    VistaTabella voci(d.Totarti);
    VistaTabella misure(d.Misure);
    // Misure is restored before Totarti, the reverse of the order in which they are changed.
    auto ripristina = [&] {
        misure.ripristina();
        voci.ripristina();
        ui::keepVisibleAfterActivation(TabSheet30->pageControl());
    };

    try {
        d.Totarti.close();
        // Unlinked and unfiltered first, so the new filter covers every item total rather than
        // only those of the current class.
        d.Totarti.setMasterLink(nullptr, QString(), QString());
        d.Totarti.setFiltered(false);
        // Every row with a quantity, deductions beyond the additions too: the bill adds up to TOT_COMP.
        d.Totarti.setFilter(QStringLiteral("quan_tot_i<>0"));
        d.Totarti.setFiltered(true);
        d.Totarti.open();
        // Makes the project code available to the report under the name codiceproge before any
        // template runs.
        report::variables().define(QStringLiteral("codiceproge"), codice);

        QString file, titolo;
        switch (documento) {
        case Misure:
            file = QStringLiteral("misure.lrf");
            titolo = QStringLiteral("BrogliaccioMisure ") + codice;
            break;
        case PrezziPerGruppi:
            // Item 0 of RadioGroup15 selects the template with prices; any other index selects the
            // one without.
            file = RadioGroup15->itemIndex() == 0 ? QStringLiteral("elenco-prezzi-completo-CoCP.lrf")
                                                  : QStringLiteral("elenco-prezzi-completo-Senza.lrf");
            titolo = QStringLiteral("ElencoPrezziCompleto ") + codice;
            break;
        case PrezziPerClassi:
            file = RadioGroup15->itemIndex() == 0 ? QStringLiteral("elenco-prezzi-CoCP.lrf")
                                                  : QStringLiteral("elenco-prezzi-Senza.lrf");
            titolo = QStringLiteral("ElencoPrezziProgetto ") + codice;
            break;
        default: {
            const int variante = RadioGroup6->itemIndex();
            // An index outside the 8 templates, including -1 when nothing is chosen, stops with a
            // message after the tables are restored.
            if (variante < 0 || variante >= int(std::size(kComputi))) {
                // Nothing is printed rather than some earlier template under this title.
                MostraInfo(QStringLiteral("Scegli il tipo di Computo Metrico Estimativo da stampare"));
                ripristina();
                return;
            }
            // The index follows the item order: 4 for Ridotta, plus 2 for sintetica, plus 1 for
            // senza prezzi. "Ridotta-analitica senza prezzi" is item 5, computoRA-SP.lrf.
            file = QString::fromLatin1(kComputi[variante]);
            titolo = QStringLiteral("ComputoMetricoEstimativo ") + codice;
            // The bill reads the measurements in n_mis order; the misure view puts the earlier
            // order back.
            d.Misure.setSort(QStringLiteral("n_mis"));
            break;
        }
        }

        // 0 is preview, 1 the printer and 2 the spreadsheet export; any other index falls back to
        // preview.
        const int uscita = RadioGroup5->itemIndex();
        EseguiStampa(file, titolo,
                     uscita == 1   ? UscitaStampa::Stampante
                     : uscita == 2 ? UscitaStampa::Foglio
                                   : UscitaStampa::Anteprima);
    } catch (const db::DatabaseError& e) {
        // A database error is shown with its message after a carriage return and the tables are
        // restored; the exception goes no further.
        MostraInfo(QStringLiteral("Si è verificato un errore-") + QLatin1Char('\r') + e.message());
        ripristina();
        return;
    } catch (...) {
        // Any other exception restores the tables and is then rethrown.
        ripristina();
        throw;
    }
    ripristina();
}
