/*
 * Builds the base-archive print tab and runs its prints. RadioGroup1 picks the document and
 * SpeedButton64 confirms it. That reveals Panel209, with the output choice and the print button,
 * and for the price list also Panel221, where RadioGroup3 reveals the group grid and the item grid
 * with its description memo. Panel209 sits outside every layout and is placed by collocaPanel209
 * after construction, on each resize and on each width toggle. SpeedButton65Click narrows the
 * Gruppi and Articoli tables of Datagen to the chosen extent, runs the print, and puts both tables
 * back to their rest state whether the print returns or throws.
 */
#include "reports/stampa_archivi_page.h"

#include "data/active_archives.h"
#include "data/data_modules.h"
#include "platform/db/filter.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the last page constructed; instance() hands it out, and the destructor clears it only
// while it still points at the page being destroyed.
StampaArchiviPage* gPagina = nullptr;

// Shared by the fixed left column and by Panel209 in its narrow placement, so the floating panel
// lines up with the column it overlays.
constexpr int kLarghezzaPanel209 = 330;

// Values follow the item order of RadioGroup1, whose itemIndex() is compared with them.
enum Documento { Gruppi = 0, ElencoPrezzi = 1, Riparti = 2, PrezziElementari = 3, Analisi = 4 };
// Values follow the item order of RadioGroup3.
enum Estensione { TuttoIlListino = 0, PerGruppi = 1, PerSelezione = 2 };

} // namespace

StampaArchiviPage::StampaArchiviPage(QWidget* parent, ui::TabSheet* sheet) : QWidget(parent), TabSheet29(sheet)
{
    setObjectName(QStringLiteral("StampaArchiviPage"));
    db::DataSource* gruppi = &Datagen->DGruppi;
    db::DataSource* articoli = &Datagen->DArticoli;

    RadioGroup1 = ui::radioGroup(this, QStringLiteral("RadioGroup1"), QStringLiteral("Stampa Archivi di Base"),
                                 {QStringLiteral("Gruppi"), QStringLiteral("Elenco Prezzi"),
                                  QStringLiteral("Riparti per prezzi elementari"), QStringLiteral("Prezzi Elementari"),
                                  QStringLiteral("Analisi prezzi")});
    SpeedButton64 = ui::speedButton(this, QStringLiteral("SpeedButton64"), QStringLiteral("Conferma Selezione"));

    Panel209 = ui::panel(this, QStringLiteral("Panel209"));
    SpeedButton65 = ui::speedButton(Panel209, QStringLiteral("SpeedButton65"), QStringLiteral("Stampa"));
    BitBtn5 = ui::bitBtn(Panel209, QStringLiteral("BitBtn5"), QStringLiteral("<->"));
    BitBtn5->setToolTip(QStringLiteral("Allarga o restringi il pannello"));
    RadioGroup2 = ui::radioGroup(Panel209, QStringLiteral("RadioGroup2"), QStringLiteral("Opzioni di Stampa"),
                                 {QStringLiteral("Anteprima"), QStringLiteral("Stampa")});

    Panel221 = ui::panel(this, QStringLiteral("Panel221"));
    RadioGroup3 = ui::radioGroup(Panel221, QStringLiteral("RadioGroup3"), QStringLiteral("Opzioni"),
                                 {QStringLiteral("Tutto il Listino"), QStringLiteral("Per Gruppi"),
                                  QStringLiteral("Per Selezione")});

    Panel210 = ui::panel(this, QStringLiteral("Panel210"));
    LabelGruppo = ui::label(Panel210, QString(), QStringLiteral("Seleziona il Gruppo"));
    DBGrid27 = ui::dbGrid(Panel210, QStringLiteral("DBGrid27"), gruppi);
    RadioGroup16 = ui::radioGroup(Panel210, QStringLiteral("RadioGroup16"), QStringLiteral("Tipo Descrizione"),
                                  {QStringLiteral("Descrizione completa"), QStringLiteral("Descrizione ridotta")});

    Panel211 = ui::panel(this, QStringLiteral("Panel211"));
    LabelArticoli = ui::label(Panel211, QString(), QStringLiteral("Seleziona gli Articoli da Stampare"));
    DBGrid26 = ui::dbGrid(Panel211, QStringLiteral("DBGrid26"), articoli);

    Panel184 = ui::panel(this, QStringLiteral("Panel184"));
    LabelDescrizione = ui::label(Panel184, QString(), QStringLiteral("Descrizione Articolo"));
    MemoDescrizione = ui::dbMemo(Panel184, QString(), articoli, QStringLiteral("ANNOTAZION"));

    // ---- grids
    DBGrid27->setColumns({{QStringLiteral("Codice"), QStringLiteral("codgruppo"), 90},
                          {QStringLiteral("Titolo"), QStringLiteral("titolo"), 220},
                          {QStringLiteral("Tipo (G/S)"), QStringLiteral("tipo"), 70},
                          {QStringLiteral("Descrizione"), QStringLiteral("descrizion"), 300}});
    DBGrid27->setReadOnly(true);
    // The check column toggles through the cell click, once; the grid itself edits nothing.
    DBGrid26->addCheckColumn(QStringLiteral("X"), QStringLiteral("USATO"), 30);
    DBGrid26->addColumn(QStringLiteral("Codice"), QStringLiteral("CODICE"), 100);
    DBGrid26->addColumn(QStringLiteral("Descrione"), QStringLiteral("DESABBREV"), 300);
    DBGrid26->addColumn(QStringLiteral("Gruppo"), QStringLiteral("GRUPPO"), 70);
    DBGrid26->addColumn(QStringLiteral("Unità di Mis."), QStringLiteral("UNITA_MIS"), 80);
    DBGrid26->addColumn(QStringLiteral("Prezzo"), QStringLiteral("PREZZO_APP"), 90);
    DBGrid26->setReadOnly(true);
    MemoDescrizione->setReadOnly(true);

    // ---- layout
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(12, 12, 12, 12);
    riga->setSpacing(12);
    // The left column is its own widget so that its fixed width matches Panel209, which is placed
    // over the space reserved below rather than added to the layout.
    colonna_ = new QWidget(this);
    auto* sinistra = new QVBoxLayout(colonna_);
    sinistra->setContentsMargins(0, 0, 0, 0);
    sinistra->addWidget(RadioGroup1);
    sinistra->addWidget(SpeedButton64, 0, Qt::AlignLeft);
    sinistra->addSpacing(180); // the place of Panel209, which is laid out by hand
    sinistra->addStretch(1);
    colonna_->setFixedWidth(kLarghezzaPanel209);
    riga->addWidget(colonna_);
    auto* p209 = new QVBoxLayout(Panel209);
    p209->addWidget(RadioGroup2);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(SpeedButton65);
    bottoni->addStretch(1);
    bottoni->addWidget(BitBtn5);
    p209->addLayout(bottoni);
    p209->addStretch(1);

    auto* destra = new QVBoxLayout;
    riga->addLayout(destra, 1);
    (new QVBoxLayout(Panel221))->addWidget(RadioGroup3);
    destra->addWidget(Panel221);
    auto* p210 = new QVBoxLayout(Panel210);
    p210->addWidget(LabelGruppo);
    p210->addWidget(DBGrid27, 1);
    p210->addWidget(RadioGroup16);
    destra->addWidget(Panel210, 2);
    auto* p211 = new QVBoxLayout(Panel211);
    p211->addWidget(LabelArticoli);
    p211->addWidget(DBGrid26, 1);
    destra->addWidget(Panel211, 3);
    auto* p184 = new QVBoxLayout(Panel184);
    p184->addWidget(LabelDescrizione);
    p184->addWidget(MemoDescrizione, 1);
    destra->addWidget(Panel184, 1);
    destra->addStretch(0);
    // Every option panel starts hidden; SpeedButton64Click and RadioGroup3Click reveal them.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel209, Panel221, Panel210, Panel211, Panel184})
        w->hide();

    // ---- wiring
    TabSheet29->onShow = [this] { TabSheet29Show(); };
    RadioGroup1->onClick = [this] { RadioGroup1Click(); };
    RadioGroup3->onClick = [this] { RadioGroup3Click(); };
    SpeedButton64->onClick = [this] { SpeedButton64Click(); };
    SpeedButton65->onClick = [this] { SpeedButton65Click(); };
    ui::onClicked(BitBtn5, [this] { BitBtn5Click(); });
    DBGrid26->onCellClick = [this] { DBGrid26CellClick(); };

    // Panel209 belongs to no layout, so it is placed here once; otherwise it would keep its
    // default geometry until the first resize.
    gPagina = this;
    collocaPanel209();
}

StampaArchiviPage::~StampaArchiviPage()
{
    if (gPagina == this)
        gPagina = nullptr;
}

StampaArchiviPage* StampaArchiviPage::instance()
{
    return gPagina;
}

void StampaArchiviPage::TabSheet29Show()
{
    // Each visit to the tab hides the option panels, so a document must be confirmed again, and
    // resets the output to preview (item 0).
    for (QWidget* w : std::initializer_list<QWidget*>{Panel209, Panel221, Panel210, Panel211})
        w->hide();
    RadioGroup2->setItemIndex(0);
}

void StampaArchiviPage::RadioGroup1Click()
{
    // A new document choice hides the same panels, so SpeedButton64 must confirm it before
    // anything can be printed.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel209, Panel221, Panel210, Panel211})
        w->hide();
}

void StampaArchiviPage::SpeedButton64Click()
{
    // An index of -1 means no document is chosen yet, and then nothing is shown.
    const int doc = RadioGroup1->itemIndex();
    if (doc < 0)
        return;
    Panel209->show();
    // Only the price list offers the extent options; for any other document SpeedButton65Click
    // ignores RadioGroup3 and prints the whole list.
    if (doc == ElencoPrezzi)
        Panel221->show();
    // Placed again so that the panel just shown takes its current geometry.
    collocaPanel209();
}

void StampaArchiviPage::RadioGroup3Click()
{
    // PerGruppi shows only the group grid; PerSelezione adds the item grid and its description
    // memo; TuttoIlListino, or no choice at all, hides all three.
    switch (RadioGroup3->itemIndex()) {
    case PerGruppi:
        Panel210->show();
        Panel211->hide();
        Panel184->hide();
        break;
    case PerSelezione:
        Panel210->show();
        Panel211->show();
        Panel184->show();
        break;
    default:
        Panel210->hide();
        Panel211->hide();
        Panel184->hide();
        break;
    }
}

void StampaArchiviPage::DBGrid26CellClick()
{
    db::Table& a = Datagen->Articoli;
    // With the table closed or empty there is no row to toggle.
    if (!a.active() || a.isEmpty())
        return;
    a.edit();
    db::Field& usato = a.fieldByName(QStringLiteral("USATO"));
    // Flips the flag on the current item, True to False or the reverse; the print by selection
    // filters on this field.
    usato.setAsBoolean(!usato.asBoolean());
    // Written at once: closing the table for a print would drop a pending edit.
    a.post();
}

void StampaArchiviPage::BitBtn5Click()
{
    // Toggles between the left placement and filling the whole page, and applies the new state at
    // once.
    riempie_ = !riempie_;
    collocaPanel209();
}

void StampaArchiviPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Panel209 lies outside the layout, so it has to be placed again on every resize.
    collocaPanel209();
}

void StampaArchiviPage::collocaPanel209()
{
    // When filling, the panel takes the whole page rect; otherwise it sits 12 px in from the left
    // edge and 12 px under SpeedButton64, at 330 by 170.
    if (riempie_) {
        Panel209->setGeometry(rect());
    } else {
        // mapTo turns the point just under the button into page coordinates: a button at page y
        // 200 with height 30 gives a panel top of 242.
        const QPoint sotto = SpeedButton64->mapTo(this, QPoint(0, SpeedButton64->height() + 12));
        Panel209->setGeometry(12, sotto.y(), kLarghezzaPanel209, 170);
    }
    // Raised so the panel stays above the sibling widgets it overlaps, above all when it covers
    // the whole page.
    Panel209->raise();
}

void StampaArchiviPage::SpeedButton65Click()
{
    TDatagen& g = *Datagen;
    const int doc = RadioGroup1->itemIndex();
    if (doc < 0)
        return;
    const QString codice = archivi::listinoAttivo().codice;
    // The open state of both tables and the item filter text are taken before anything changes, so
    // that ripristina can put them back.
    const bool gruppiAperti = g.Gruppi.active();
    const bool articoliAperti = g.Articoli.active();
    const QString filtroArticoli = g.Articoli.filter();

    // The rest state of the price-list tables, on every path.
    auto ripristina = [&] {
        // Both tables are closed before the link and filters are reset, and they are reopened only
        // if they were open on entry. The item filter text is put back while filtering stays off.
        g.Articoli.close();
        g.Gruppi.close();
        // Links items to the current group through DGruppi again, undoing the unlink done for the
        // Gruppi print.
        g.Articoli.setMasterLink(&g.DGruppi, QStringLiteral("codgruppo"), QStringLiteral("GRUPPO"));
        g.Gruppi.setFilter(QString());
        g.Gruppi.setFiltered(false);
        g.Articoli.setFiltered(false);
        g.Articoli.setFilter(filtroArticoli);
        if (gruppiAperti)
            g.Gruppi.open();
        if (articoliAperti) {
            g.Articoli.open();
            g.Articoli.first();
        }
        ui::keepVisibleAfterActivation(TabSheet29->pageControl());
    };

    try {
        QString file, titolo;
        switch (doc) {
        case Gruppi:
            file = QStringLiteral("gruppi.lrf");
            // Only the two price-list documents carry the active price list's code in their title.
            titolo = QStringLiteral("SezioniListino:") + codice;
            // The group print covers the whole list, so the extent is reset and items are unlinked
            // from the current group.
            RadioGroup3->setItemIndex(TuttoIlListino);
            g.Articoli.setMasterLink(nullptr, QString(), QString());
            break;
        case ElencoPrezzi:
            // Item 0 of RadioGroup16 selects the full-description template; any other index
            // selects the short one.
            file = RadioGroup16->itemIndex() == 0 ? QStringLiteral("ListinoCompleta.lrf") : QStringLiteral("ListinoRidotta.lrf");
            titolo = QStringLiteral("ElencoPrezziListino:") + codice;
            break;
        case Riparti:
            file = QStringLiteral("ripprezziele.lrf");
            titolo = QStringLiteral("SezioniPrezziElementari");
            break;
        case PrezziElementari:
            file = QStringLiteral("prezziele.lrf");
            titolo = QStringLiteral("PrezziElementari");
            break;
        default:
            file = QStringLiteral("analisi.lrf");
            titolo = QStringLiteral("AnalisiPrezzi");
            break;
        }

        // The extent chosen in RadioGroup3 belongs to the price list alone.
        const int estensione = doc == ElencoPrezzi ? RadioGroup3->itemIndex() : TuttoIlListino;
        // Both extents narrow Gruppi to the current group alone; the items then follow through
        // their master link on DGruppi.
        if (estensione == PerGruppi || estensione == PerSelezione) {
            // The code is read from the current group row only while the table is open and has
            // rows.
            const QString gruppo = g.Gruppi.active() && !g.Gruppi.isEmpty()
                                       ? g.Gruppi.fieldByName(QStringLiteral("codgruppo")).asString()
                                       : QString();
            g.Gruppi.setFilter(QStringLiteral("codgruppo = ") + db::quoteFilterValue(gruppo));
            g.Gruppi.setFiltered(true);
        }
        if (estensione == PerSelezione) {
            // Only items whose USATO flag was set through DBGrid26CellClick are printed.
            g.Articoli.setFilter(QStringLiteral("USATO = True"));
            g.Articoli.setFiltered(true);
            if (g.Articoli.active())
                g.Articoli.first();
        }

        // Item 1 of RadioGroup2 sends the report to the printer; any other index opens the
        // preview.
        EseguiStampa(file, titolo, RadioGroup2->itemIndex() == 1 ? UscitaStampa::Stampante : UscitaStampa::Anteprima);

        // The selection is cleared after each print by selection, also a cancelled
        // one or one whose template was missing.
        if (estensione == PerSelezione && g.Articoli.active()) {
            db::Table& a = g.Articoli;
            // Each pass clears the flag on the first row of the filtered view. The count taken at
            // the start caps the passes, so with 3 marked items at most 3 passes run even if a
            // cleared row stays in view.
            for (int resto = a.recordCount(); resto > 0 && !a.isEmpty(); --resto) {
                a.first();
                a.edit();
                a.fieldByName(QStringLiteral("USATO")).setAsBoolean(false);
                a.post();
            }
        }
    } catch (...) {
        // On any exception the tables are put back first, and then the same exception is rethrown.
        ripristina();
        throw;
    }
    ripristina();
}
