/*
 * Gives every tab listed in kSchede its title bar and, where the entry names a help button, its
 * help side panel, then fills the File tabs with their pages. buildRegisterPages walks the table
 * and keeps a ui::TabPage that a subsystem already attached to the sheet, creating one only where
 * none exists. It then puts the four File pages into their tab bodies and adds the database
 * captions panel on top of the backup tab, whose onEnter refreshes it through TabSheet8Enter. The
 * page lookups search each tab body for its direct child, so they find a page only after the build
 * has run.
 */
#include "app/register_pages.h"

#include "app/annotazioni_page.h"
#include "app/duplicazione_page.h"
#include "app/quotrix_main_window.h"
#include "app/scelta_archivio_page.h"
#include "platform/ui/tab_page.h"
#include "data/captions.h"
#include "data/data_modules.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/page_control.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A tab's title bar and, where the tab has one, its help side panel.
struct Scheda {
    // Pointer to the TQuotrixF member that holds the sheet, so one static table works for any
    // window; it is read as window.*(s.sheet).
    ui::TabSheet* TQuotrixF::*sheet;
    const char* titleBar;
    const char* title;
    const char* button; // nullptr: no help on this tab
    // The panel, view and page entries travel together with button into setHelp; all four are null
    // only on the "Prendi Annotazioni" entry.
    const char* panel;
    const char* view;
    const char* page;
    // Help panel width: 600 on every entry except "Gestione S.A.L.", which uses 540.
    int width;
    // Last help field passed to setHelp; true only on the "Divisione Progetto in Lotti" entry.
    bool left;
};

// Title bars are preceded by blanks, as the stored captions are.
const Scheda kSchede[] = {
    {&TQuotrixF::TabSheet1, "PanelTitoloListino", "          Menu File - Scelta Listino",
     "SpeedButton30", "Panel46", "IpHtmlPanel4", "ScListino.html", 600, false},
    {&TQuotrixF::TabSheet2, "PanelTitoloProgetto", "          Menu File - Scelta Progetto",
     "SpeedButton44", "Panel12", "IpHtmlPanel5", "ScProgetto.html", 600, false},
    {&TQuotrixF::TabSheet6, "Panel71", "            Menu File -  Converti da precedenti versioni",
     "SpeedButton72", "Panel225", "IpHtmlPanel6", "Converti.html", 600, false},
    {&TQuotrixF::TabSheet8, "Panel80", "          Menu File - Backup e Restore Archivi",
     "SpeedButton56", "Panel431", "IpHtmlPanel7", "SalvaRipristina.html", 600, false},
    {&TQuotrixF::TabSheet5, "PanelTitoloDuplicazione", "          Menu File - Duplicazione Progetto",
     "SpeedButton50", "Panel378", "IpHtmlPanel23", "duplicaprogetto.html", 600, false},
    {&TQuotrixF::TabSheet7, "PanelTitoloAnnotazioni", "          Menu File - Prendi Annotazioni",
     nullptr, nullptr, nullptr, nullptr, 0, false},
    {&TQuotrixF::TabSheet11, "PanelTitoloGruppi", "          Menu Archivi di base - Gruppi",
     "SpeedButton32", "Panel68", "IpHtmlPanel1", "Gruppi.html", 600, false},
    {&TQuotrixF::TabSheet10, "PanelTitoloElencoPrezzi", "          Menu Archivi di base - Elenco Prezzi",
     "SpeedButton33", "Panel39", "IpHtmlPanel2", "Listino.html", 600, false},
    {&TQuotrixF::TabSheet12, "PanelTitoloAnalisi",
     "          Menu Archivi di base - Prezzi Elementari e Analisi Prezzi", "SpeedButton41", "Panel174",
     "IpHtmlPanel3", "Analisi.html", 600, false},
    {&TQuotrixF::TabSheet22, "PanelTitoloDatiGenerali", "          Menu Progetto - DatiGenerali",
     "SpeedButton59", "Panel124", "IpHtmlPanel8", "ProDatiG.html", 600, false},
    {&TQuotrixF::TabSheet23, "PanelTitoloClassi", "          Menu Progetto - Classificazione Articoli",
     "SpeedButton39", "Panel43", "IpHtmlPanel9", "ProClaArticoli.html", 600, false},
    {&TQuotrixF::TabSheet24, "Panel78", "           Menu Progetto - Elenco Prezzi e Computo Metrico",
     "SpeedButton38", "Panel42", "IpHtmlPanel10", "ProElePrezComp.html", 600, false},
    {&TQuotrixF::TabSheet13, "PanelTitoloElabFinali",
     "          Menu Progetto - Elaborazioni Finali e Quadro Economico", "SpeedButton31", "Panel44",
     "IpHtmlPanel11", "ProElabFinali.html", 600, false},
    {&TQuotrixF::TabSheet9, "PanelTitoloLotti", "          Menu Progetto - Divisione Progetto in Lotti",
     "SpeedButton43", "Panel100", "IpHtmlPanel12", "ProDivInLotti.html", 600, true},
    {&TQuotrixF::TabSheet16, "PanelTitoloVarPrezzi", "          Menu Progetto - Variazione Prezzi",
     "SpeedButton42", "Panel101", "IpHtmlPanel13", "ProVarPrezzi.html", 600, false},
    {&TQuotrixF::TabSheet21, "PanelTitoloPrendiClassi", "          Menu Progetto - Prendi Classi",
     "SpeedButton80", "Panel432", "IpHtmlPanel24", "prendiclassi.html", 600, false},
    {&TQuotrixF::TabSheet20, "PanelTitoloAppalto", "          Menu Appalto - Anagrafica Appalto",
     "SpeedButton47", "Panel171", "IpHtmlPanel14", "AnaAppalto.html", 600, false},
    {&TQuotrixF::TabSheet26, "PanelTitoloCronoprogramma", "          Menu Appalto - Cronoprogramma",
     "SpeedButton48", "Panel125", "IpHtmlPanel15", "cronoprg.html", 600, false},
    {&TQuotrixF::TabSheet28, "PanelTitoloAttiAggiuntivi", "          Menu Appalto - Atti Aggiuntivi",
     "SpeedButton61", "Panel185", "IpHtmlPanel18", "attiagg.html", 600, false},
    {&TQuotrixF::TabSheet25, "PanelTitoloSal", "          Menu Appalto - Gestione S.A.L.",
     "SpeedButton57", "Panel172", "IpHtmlPanel16", "gessal.html", 540, false},
    {&TQuotrixF::TabSheet27, "PanelTitoloContoFinale", "          Menu Appalto - Conto Finale",
     "SpeedButton58", "Panel173", "IpHtmlPanel17", "contofinale.html", 600, false},
    {&TQuotrixF::TabSheet29, "PanelTitoloStampeArchivi", "          Menu Stampe - Archivi di base",
     "SpeedButton60", "Panel176", "IpHtmlPanel22", "StArbase.html", 600, false},
    {&TQuotrixF::TabSheet30, "PanelTitoloStampeProgetto", "          Menu Stampe - Progetto",
     "SpeedButton62", "Panel205", "IpHtmlPanel21", "StProgetto.html", 600, false},
    {&TQuotrixF::TabSheet32, "PanelTitoloStampeAppalto", "          Menu Stampe - Appalto",
     "SpeedButton69", "Panel244", "IpHtmlPanel20", "StAppalto.html", 600, false},
    {&TQuotrixF::TabSheet31, "PanelTitoloStampeContabilita", "          Menu Stampe - Contabilità",
     "SpeedButton73", "Panel253", "IpHtmlPanel19", "StContabilita.html", 600, false},
};

// Decodes the table literals as UTF-8, so accented letters such as the one in "Contabilità"
// survive.
QString testo(const char* s)
{
    return QString::fromUtf8(s);
}

// The page filling a tab's body.
void riempi(ui::TabPage* page, QWidget* content)
{
    // An existing box layout on the body is reused, so several widgets can share one tab body;
    // only a body without one gets a new zero-margin column.
    auto* l = qobject_cast<QBoxLayout*>(page->body()->layout());
    if (!l) {
        l = new QVBoxLayout(page->body());
        l->setContentsMargins(0, 0, 0, 0);
    }
    // Stretch factor 1: the content takes the spare height of the body.
    l->addWidget(content, 1);
}

// Finds the page of type Page among the direct children of the sheet's tab body; nullptr when the
// sheet has no TabPage or holds no such page. Only direct children count, so a widget of the same
// type nested deeper never matches.
template <class Page>
Page* paginaDi(ui::TabSheet* sheet)
{
    ui::TabPage* page = ui::TabPage::of(sheet);
    return page ? page->body()->findChild<Page*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The captions of the databases in use on "Backup-Restore Archivi", in a small
// panel at the top of the tab's body.
void creaPercorsiBackup(ui::TabPage* page)
{
    // A label already registered as Label204 means the panel exists, so a second call adds
    // nothing.
    if (captions::label(QStringLiteral("Label204")))
        return;
    auto* head = new ui::CaptionPanel(page->body(), QStringLiteral("PanelArchiviInUso"));
    auto* grid = new QGridLayout(head);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setVerticalSpacing(4);
    // Each row pairs the object name under which the value label is registered with the fixed
    // caption shown beside it.
    const struct {
        const char* name;
        const char* text;
    } righe[] = {{"Label204", "Sistema :"}, {"Label212", "Listino :"}, {"Label214", "Progetto :"}};
    int r = 0;
    for (const auto& riga : righe) {
        // Column 0 holds the fixed caption; column 1 an empty label that TabSheet8Enter fills
        // through captions::setText by its object name.
        grid->addWidget(new QLabel(testo(riga.text), head), r, 0);
        auto* l = new QLabel(head);
        l->setObjectName(testo(riga.name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, r, 1);
        captions::registerLabel(l);
        ++r;
    }
    // The value column takes the spare width, so long paths have room.
    grid->setColumnStretch(1, 1);
    auto* column = qobject_cast<QBoxLayout*>(page->body()->layout());
    if (!column) {
        column = new QVBoxLayout(page->body());
        column->setContentsMargins(0, 0, 0, 0);
    }
    // Index 0 places the panel above anything the body already contains.
    column->insertWidget(0, head);
}

} // namespace

void TabSheet8Enter()
{
    // The three captions show, in order, the databases of the system, price list and project
    // connections in use.
    captions::setText(QStringLiteral("Label204"), DataSistema->ZSistema.database());
    captions::setText(QStringLiteral("Label212"), Datagen->ZConDati.database());
    captions::setText(QStringLiteral("Label214"), DataProgetto->ZConproge.database());
    // The panel holding the labels is repainted so the new texts show at once.
    if (QLabel* l = captions::label(QStringLiteral("Label204")))
        if (QWidget* p = l->parentWidget())
            p->update();
}

void buildRegisterPages(TQuotrixF& window)
{
    // Built once, whoever asks first.
    if (sceltaListinoPage(window))
        return;
    // Runs once per build: a sceltaListinoPage found on TabSheet1 makes the whole function return
    // before this loop.
    for (const Scheda& s : kSchede) {
        ui::TabSheet* sheet = window.*(s.sheet);
        // A page built first by its own subsystem keeps its title bar and gets its help.
        ui::TabPage* page = ui::TabPage::of(sheet);
        // No page attached yet: this creates one with the entry's title bar name and title text.
        if (!page)
            page = new ui::TabPage(sheet, testo(s.titleBar), testo(s.title));
        // Entries without a button get no help, and a page that already has help keeps it.
        if (s.button && !page->hasHelp())
            page->setHelp({testo(s.button), testo(s.panel), testo(s.view), testo(s.page), s.width, s.left});
    }

    // The loop has given every listed sheet a TabPage, so TabPage::of cannot come back empty here;
    // each page is parented to its tab body, which is where paginaDi looks for it later.
    riempi(ui::TabPage::of(window.TabSheet1), new SceltaListinoPage(ui::TabPage::of(window.TabSheet1)->body(), window));
    riempi(ui::TabPage::of(window.TabSheet2), new SceltaProgettoPage(ui::TabPage::of(window.TabSheet2)->body(), window));
    riempi(ui::TabPage::of(window.TabSheet5), new DuplicazionePage(ui::TabPage::of(window.TabSheet5)->body(), window));
    riempi(ui::TabPage::of(window.TabSheet7), new AnnotazioniPage(ui::TabPage::of(window.TabSheet7)->body(), window));

    // TabSheet8 gets only the captions panel; its other content comes from elsewhere.
    creaPercorsiBackup(ui::TabPage::of(window.TabSheet8));
    // The captions are refreshed on every entry to the tab, not only once at build time.
    window.TabSheet8->onEnter = [] { TabSheet8Enter(); };
}

// These lookups depend on each page being created with its tab body as parent inside
// buildRegisterPages.
SceltaListinoPage* sceltaListinoPage(const TQuotrixF& window)
{
    return paginaDi<SceltaListinoPage>(window.TabSheet1);
}

SceltaProgettoPage* sceltaProgettoPage(const TQuotrixF& window)
{
    return paginaDi<SceltaProgettoPage>(window.TabSheet2);
}

DuplicazionePage* duplicazionePage(const TQuotrixF& window)
{
    return paginaDi<DuplicazionePage>(window.TabSheet5);
}

AnnotazioniPage* annotazioniPage(const TQuotrixF& window)
{
    return paginaDi<AnnotazioniPage>(window.TabSheet7);
}
