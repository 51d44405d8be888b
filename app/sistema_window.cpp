/*
 * Builds the system dialog: a top bar that opens and closes a side menu, a side menu of sample
 * prints grouped by category, and two tabs, one holding read-only information with a logo and one
 * holding the user manual as a tree of topic buttons beside an HTML panel. The constructor builds
 * everything through creaBarraAlta, creaMenuStampe, creaInformazioni and creaManuale. The two menu
 * builders each walk a constant table and write every widget they create back into its member
 * through a pointer to that member. Each show/hide toggle reads a panel's own hidden state with
 * isVisibleTo, so it still works while the tab is not on screen. The manual groups kept in gruppi_
 * are searched by pulsante and open their pages through mostraPagina.
 */
#include "app/sistema_window.h"

#include "app/frame_pictures.h"
#include "common/messages.h"
#include "common/open_file.h"
#include "common/screen_fit.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/builders.h"
#include "platform/ui/handler.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

// Starts as null; nothing in this file assigns it.
TSistemaF* SistemaF = nullptr;

namespace {

// Colours are plain ints, the form the ui setters take. kColoreGruppo is for group buttons,
// kColoreVoce for topic buttons, kBluBarra for the top bar and its close button, and kRosso for
// the caption of the active tab.
constexpr int kColoreGruppo = 14410726;
constexpr int kColoreVoce = 0xfcf9f7;
constexpr int kBluBarra = 0x7a4f1d;
constexpr int kBluScuro = 0x5f3d16;
constexpr int kRosso = 255;

// The fixed text of the "Informazioni" tab, loaded once into the read-only Memo1.
const char* const kInformazioni =
    "Quotrix - Stima e Contabilità lavori Edili\n\n"
    "Quotrix accompagna il lavoro del tecnico dalla stima dei costi fino alla chiusura "
    "dei conti dell'appalto.\n\n"
    "- Listini prezzi: gruppi e voci, prezzi elementari di manodopera, materiali, noli e "
    "trasporti, analisi dei prezzi con spese generali e utile.\n"
    "- Progetti: dati generali, classi con la loro aliquota I.V.A., elenco prezzi del "
    "progetto, computo metrico con le misure scritte anche come espressioni, elaborati "
    "finali e quadro economico, divisione in lotti e variazione dei prezzi.\n"
    "- Appalto e contabilità semplificata: anagrafica dell'appalto e variazione d'asta, "
    "cronoprogramma, atti aggiuntivi, stati di avanzamento lavori con certificati di "
    "pagamento, conto finale.\n"
    "- Stampe: listini, computi metrici estimativi in otto varianti, elenchi prezzi, "
    "documenti dell'appalto; anteprima, stampa ed esportazione in foglio elettronico.\n\n"
    "Gli archivi sono file SQLite nella cartella del programma: Listini, Progetti e "
    "Bin/sistema.sdb. Per tenerne una copia usa \"Backup-Restore Archivi\" del menu File.\n\n"
    "Nella scheda \"Manuale d'uso\" trovi la guida di ogni parte del programma; gli "
    "esempi di stampa si aprono con \"Vedi Stampe esempio\".";

// Creates a flat button that stretches across its column at a fixed height. A group button is 34
// high with a bold 10-point font; a topic button is 28 high with a 9-point font.
ui::FlatButton* nuovoPulsante(QWidget* parent, const QString& name, const QString& caption, int face, bool group)
{
    auto* b = new ui::FlatButton(parent, name, caption);
    b->setFaceColor(face);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(group ? 34 : 28);
    QFont f = b->font();
    f.setPointSize(group ? 10 : 9);
    f.setBold(group);
    b->setFont(f);
    return b;
}

} // namespace

TSistemaF::TSistemaF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SistemaF"));
    setWindowTitle(QStringLiteral("Quotrix - Sistema e parametri gestionali"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Panel5 exists only after creaBarraAlta returns, so the call must come before it is added to
    // the column.
    creaBarraAlta();
    column->addWidget(Panel5);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The stretch factor of 1 gives the body all the height the fixed 52-high top bar leaves.
    column->addLayout(body, 1);
    // Likewise creates Panel1, the fixed 240-wide side menu added next.
    creaMenuStampe();
    body->addWidget(Panel1);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->setImages(&immaginiSchede());
    PageControl1->onChange = [this] { PageControl1Change(); };
    body->addWidget(PageControl1, 1);
    // Both sheets must exist before creaInformazioni and creaManuale, which lay their content into
    // TabSheet2 and TabSheet3.
    TabSheet2 = PageControl1->addSheet(QStringLiteral("TabSheet2"), QStringLiteral("Informazioni"));
    TabSheet3 = PageControl1->addSheet(QStringLiteral("TabSheet3"), QStringLiteral("Manuale d'uso"));
    for (ui::TabSheet* s : PageControl1->pages()) {
        s->setFontSize(11);
        // Image index 1 marks an inactive sheet; segnaScheda switches the active one to 3.
        s->setImageIndex(1);
    }
    creaInformazioni();
    creaManuale();
    PageControl1->setActivePage(TabSheet2);
    // Each time the manual tab is shown, its HTML panel goes back to the home page.
    TabSheet3->onShow = [this] { TabSheet3Show(); };
}

void TSistemaF::creaBarraAlta()
{
    Panel5 = new ui::CaptionPanel(this, QStringLiteral("Panel5"));
    Panel5->setColor(kBluBarra);
    Panel5->setFixedHeight(52);
    Panel5->onClick = [this] { Panel5Click(); };
    auto* row = new QHBoxLayout(Panel5);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    Image2 = new ui::PictureBox(Panel5, QStringLiteral("Image2"));
    Image2->setPicture(disegnaChiudiMenu(28));
    Image2->setHint(QStringLiteral("Chiudi Menu"));
    Image2->setFixedSize(28, 28);
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->onClick = [this] { Image2Click(); };
    Image1 = new ui::PictureBox(Panel5, QStringLiteral("Image1"));
    Image1->setPicture(disegnaApriMenu(28));
    Image1->setHint(QStringLiteral("Menù"));
    Image1->setFixedSize(28, 28);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->onClick = [this] { Image1Click(); };
    // The menu starts open, so only Image2 (the close picture) is visible; the two click handlers
    // swap which one shows.
    Image1->hide();
    LabelMenu = new QLabel(QStringLiteral("Menu"), Panel5);
    LabelMenu->setObjectName(QStringLiteral("LabelMenu"));
    QFont f = LabelMenu->font();
    f.setPointSize(13);
    f.setBold(true);
    LabelMenu->setFont(f);
    QPalette pal = LabelMenu->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    LabelMenu->setPalette(pal);
    SpeedButton10 = new ui::FlatButton(Panel5, QStringLiteral("SpeedButton10"));
    SpeedButton10->setIcon(iconaChiudi());
    SpeedButton10->setIconSize(QSize(26, 26));
    SpeedButton10->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton10->setHint(QStringLiteral("Chiudi"));
    SpeedButton10->setFaceColor(kBluBarra);
    SpeedButton10->onClick = [this] { SpeedButton10Click(); };
    row->addWidget(Image2);
    row->addWidget(Image1);
    row->addWidget(LabelMenu);
    row->addStretch(1);
    row->addWidget(SpeedButton10);
}

void TSistemaF::creaMenuStampe()
{
    Panel1 = new ui::CaptionPanel(this, QStringLiteral("Panel1"));
    Panel1->setColor(0x5e4224);
    Panel1->setFixedWidth(240);
    auto* col = new QVBoxLayout(Panel1);
    col->setContentsMargins(14, 16, 14, 16);
    col->setSpacing(8);
    SpeedButton17 = nuovoPulsante(Panel1, QStringLiteral("SpeedButton17"), QStringLiteral("Vedi Stampe esempio"),
                             kColoreGruppo, true);
    SpeedButton17->onClick = [this] { SpeedButton17Click(); };
    col->addWidget(SpeedButton17);
    // The groups of sample prints, each a category button over its panel of documents.
    Panel40 = new ui::CaptionPanel(Panel1, QStringLiteral("Panel40"));
    Panel42 = new ui::CaptionPanel(Panel1, QStringLiteral("Panel42"));
    Panel44 = new ui::CaptionPanel(Panel1, QStringLiteral("Panel44"));
    Panel46 = new ui::CaptionPanel(Panel1, QStringLiteral("Panel46"));
    // A document row: where to store the button, its object name, its caption and its handler.
    struct Documento {
        QPushButton** member;
        const char* name;
        const char* caption;
        void (TSistemaF::*click)(); // nullptr: no action
    };
    // A category row: its group panel, the member for its bold button, that button's handler, the
    // member for its panel of documents, and the document rows.
    struct Categoria {
        ui::CaptionPanel* group;
        QPushButton** button;
        const char* name;
        const char* caption;
        void (TSistemaF::*click)();
        ui::CaptionPanel** panel;
        const char* panelName;
        std::vector<Documento> documenti;
    };
    const std::vector<Categoria> categorie = {
        {Panel40, &BitBtn8, "BitBtn8", "Archivi di base", &TSistemaF::BitBtn8Click, &Panel41, "Panel41",
         {{&BitBtn5, "BitBtn5", "Gruppi", &TSistemaF::BitBtn5Click},
          {&BitBtn7, "BitBtn7", "Elenco prezzi", &TSistemaF::BitBtn7Click},
          {&BitBtn9, "BitBtn9", "Prezzi elementari", &TSistemaF::BitBtn9Click},
          {&BitBtn10, "BitBtn10", "Analisi prezzi", &TSistemaF::BitBtn10Click},
          {&BitBtn23, "BitBtn23", "Sez. Prezzi Elementari", &TSistemaF::BitBtn23Click}}},
        {Panel42, &BitBtn11, "BitBtn11", "Progetto", &TSistemaF::BitBtn11Click, &Panel43, "Panel43",
         {{&BitBtn12, "BitBtn12", "Sintetica misure", &TSistemaF::BitBtn12Click},
          {&BitBtn13, "BitBtn13", "Elenco prezzi", &TSistemaF::BitBtn13Click},
          {&BitBtn14, "BitBtn14", "Computo Metrico Estimativo", &TSistemaF::BitBtn14Click}}},
        {Panel44, &BitBtn15, "BitBtn15", "Appalto", &TSistemaF::BitBtn15Click, &Panel45, "Panel45",
         {{&BitBtn16, "BitBtn16", "Angrafica appalto", nullptr},
          {&BitBtn17, "BitBtn17", "Cronoprogramma", &TSistemaF::BitBtn17Click},
          {&BitBtn18, "BitBtn18", "", nullptr}}},
        {Panel46, &BitBtn19, "BitBtn19", "Contabilità", &TSistemaF::BitBtn19Click, &Panel47, "Panel47",
         {{&BitBtn20, "BitBtn20", "SAL", &TSistemaF::BitBtn20Click},
          {&BitBtn21, "BitBtn21", "Certificati pagamento", &TSistemaF::BitBtn21Click},
          {&BitBtn22, "BitBtn22", "Conto Finale", &TSistemaF::BitBtn22Click}}},
    };
    // Every category has a handler, so its click is always connected. A document whose click is
    // null gets a button that does nothing.
    for (const Categoria& c : categorie) {
        auto* l = new QVBoxLayout(c.group);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        *c.button = ui::bitBtn(c.group, QString::fromLatin1(c.name), QString::fromUtf8(c.caption));
        (*c.button)->setMinimumHeight(32);
        QFont bold = (*c.button)->font();
        bold.setBold(true);
        (*c.button)->setFont(bold);
        // The member-function pointer is captured by value, so the lambda does not depend on the
        // table, which is destroyed when this function returns.
        ui::onClicked(*c.button, [this, click = c.click] { (this->*click)(); });
        l->addWidget(*c.button);
        *c.panel = new ui::CaptionPanel(c.group, QString::fromLatin1(c.panelName));
        auto* docs = new QVBoxLayout(*c.panel);
        docs->setContentsMargins(14, 0, 0, 4);
        docs->setSpacing(3);
        for (const Documento& d : c.documenti) {
            *d.member = ui::bitBtn(*c.panel, QString::fromLatin1(d.name), QString::fromUtf8(d.caption));
            (*d.member)->setMinimumHeight(28);
            if (d.click)
                ui::onClicked(*d.member, [this, click = d.click] { (this->*click)(); });
            docs->addWidget(*d.member);
        }
        (*c.panel)->hide();
        l->addWidget(*c.panel);
        // The four groups start hidden; SpeedButton17 shows and hides them together.
        c.group->hide();
        col->addWidget(c.group);
    }
    col->addStretch(1);
}

void TSistemaF::creaInformazioni()
{
    auto* row = new QHBoxLayout(TabSheet2);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QString::fromUtf8(kInformazioni));
    QFont f = Memo1->font();
    f.setPointSize(11);
    Memo1->setFont(f);
    // Memo1 and the logo share the width 3 to 2.
    row->addWidget(Memo1, 3);
    Image12 = new ui::PictureBox(TabSheet2, QStringLiteral("Image12"));
    // The logo is drawn on demand for whatever size the picture box is asked to paint.
    Image12->painter = [](const QSize& s) { return disegnaLogo(s); };
    Image12->setMinimumSize(320, 320);
    Image12->onClick = [this] { Image12Click(); };
    row->addWidget(Image12, 2);
}

void TSistemaF::creaManuale()
{
    auto* row = new QHBoxLayout(TabSheet3);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    auto* scroll = new QScrollArea(TabSheet3);
    scroll->setObjectName(QStringLiteral("alberoManuale"));
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(300);
    auto* tree = new QWidget(scroll);
    auto* col = new QVBoxLayout(tree);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);
    scroll->setWidget(tree);
    row->addWidget(scroll);

    // A manual topic: object name, caption, help page, and whether it starts hidden.
    struct TopicDef {
        const char* name;
        const char* caption;
        const char* page; // nullptr: no page
        bool hidden;
    };
    // A manual group. Only "Uso generale" has no panel and uses page instead; the other groups
    // have a null page and open their topics' pages.
    struct GroupDef {
        ui::FlatButton** member;
        const char* name;
        const char* caption;
        ui::CaptionPanel** panel;
        const char* panelName;
        const char* page; // "Uso generale" shows its own page
        std::vector<TopicDef> topics;
    };
    const std::vector<GroupDef> defs = {
        {&SpeedButton3, "SpeedButton3", "Uso generale", nullptr, nullptr, "Help/generale.html", {}},
        {&SpeedButton4, "SpeedButton4", "File", &Panel33, "Panel33", nullptr,
         {{"SpeedButton5", "Scelta Listino", "Help/ScListino.html", false},
          {"SpeedButton6", "Scelta Progetto", "Help/ScProgetto.html", false},
          {"SpeedButton7", "Riconversione Ver. Precedenti", "Help/Converti.html", false},
          {"SpeedButton8", "Backup-Restore Archivi", "Help/SalvaRipristina.html", false},
          {"SpeedButton9", "Converti Vecchi archivi DBF", nullptr, false}}},
        {&SpeedButton11, "SpeedButton11", "Archivi di base", &Panel37, "Panel37", nullptr,
         {{"SpeedButton12", "Gruppi", "Help/Gruppi.html", false},
          {"SpeedButton13", "Elenco prezzi", "Help/Listino.html", false},
          {"SpeedButton14", "Prezzi elementari-Analisi Prezzi", "Help/Analisi.html", false}}},
        {&SpeedButton15, "SpeedButton15", "Progetto", &Panel38, "Panel38", nullptr,
         {{"SpeedButton16", "Dati generali", "Help/ProDatiG.html", false},
          {"SpeedButton19", "Classificazione Articoli", "Help/ProClaArticoli.html", false},
          {"SpeedButton20", "Elenco prezzi e Computo metrico", "Help/ProElePrezComp.html", false},
          {"SpeedButton21", "Elab. Finali e Quadro economico", "Help/ProElabFinali.html", true},
          {"SpeedButton22", "Divisione in Lotti", "Help/ProDivInLotti.html", false},
          {"SpeedButton23", "Variazione prezzi", "Help/ProVarPrezzi.html", false}}},
        {&SpeedButton18, "SpeedButton18", "Appalto-Contabilità Semplificata", &Panel48, "Panel48", nullptr,
         {{"SpeedButton24", "Anagrafica Appalto", "Help/AnaAppalto.html", false},
          {"SpeedButton25", "Cronoprogramma", "Help/cronoprg.html", false},
          {"SpeedButton26", "Atti aggiuntivi", "Help/attiagg.html", false},
          {"SpeedButton27", "Gestione SAL", "Help/gessal.html", true},
          {"SpeedButton28", "Conto finale", "Help/contofinale.html", false}}},
        {&SpeedButton29, "SpeedButton29", "Stampe", &Panel39, "Panel39", nullptr,
         {{"SpeedButton30", "Archivi di base", "Help/StArbase.html", false},
          {"SpeedButton31", "Progetto", "Help/StProgetto.html", false},
          {"SpeedButton32", "Appalto", "Help/StAppalto.html", false},
          {"SpeedButton33", "Contabilità", "Help/StContabilita.html", false}}},
    };

    // Each group is recorded in gruppi_ in table order, so index 0 is always "Uso generale", whose
    // panel is null.
    for (const GroupDef& d : defs) {
        Group g;
        g.button = nuovoPulsante(tree, QString::fromLatin1(d.name), QString::fromUtf8(d.caption), kColoreGruppo, true);
        *d.member = g.button;
        col->addWidget(g.button);
        g.panel = nullptr;
        if (d.panel) {
            g.panel = new ui::CaptionPanel(tree, QString::fromLatin1(d.panelName));
            *d.panel = g.panel;
            auto* topics = new QVBoxLayout(g.panel);
            topics->setContentsMargins(18, 0, 0, 4);
            topics->setSpacing(4);
            for (const TopicDef& t : d.topics) {
                auto* b = nuovoPulsante(g.panel, QString::fromLatin1(t.name), QString::fromUtf8(t.caption), kColoreVoce, false);
                topics->addWidget(b);
                // A topic without a page keeps an empty page and gets no click handler, as with
                // "Converti Vecchi archivi DBF".
                const QString page = t.page ? QString::fromLatin1(t.page) : QString();
                if (!page.isEmpty())
                    b->onClick = [this, page] { mostraPagina(page); };
                // A hidden topic still goes into g.topics, so pulsante can still find it.
                if (t.hidden)
                    b->hide();
                g.topics.push_back(Topic{b, page});
            }
            g.panel->hide();
            col->addWidget(g.panel);
        }
        gruppi_.push_back(g);
    }
    col->addStretch(1);

    // Handlers are attached only after gruppi_ is complete.
    const size_t last = gruppi_.size();
    for (size_t i = 0; i < last; ++i) {
        // Group 0 has no panel, so it opens its page directly. Every other group goes through
        // gruppoClick, which uses the panel without a null check.
        if (i == 0)
            gruppi_[i].button->onClick = [this] { mostraPagina(QStringLiteral("Help/generale.html")); };
        else
            gruppi_[i].button->onClick = [this, i] { gruppoClick(gruppi_[i]); };
    }

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    Panel30 = new ui::CaptionPanel(TabSheet3, QStringLiteral("Panel30"));
    Panel30->onClick = [this] { Panel30Click(); };
    auto* home = new QHBoxLayout(Panel30);
    home->setContentsMargins(0, 0, 0, 0);
    BitBtn4 = new QPushButton(QStringLiteral("Inizio"), Panel30);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    BitBtn4->setMinimumHeight(30);
    ui::onClicked(BitBtn4, [this] { BitBtn4Click(); });
    home->addWidget(BitBtn4);
    home->addStretch(1);
    right->addWidget(Panel30);
    IpHtmlPanel15 = new ui::HtmlPanel(TabSheet3, QStringLiteral("IpHtmlPanel15"));
    right->addWidget(IpHtmlPanel15, 1);
    row->addLayout(right, 1);
}

// Returns the first group whose button caption equals group. With an empty topic it returns that
// group's button; otherwise it returns the matching topic button in that group. For example,
// ("Archivi di base", "Gruppi") gives SpeedButton12's button, while ("File", "Gruppi") finds no
// such topic under "File" and gives nullptr.
ui::FlatButton* TSistemaF::pulsante(const QString& group, const QString& topic) const
{
    for (const Group& g : gruppi_) {
        if (g.button->text() != group)
            continue;
        if (topic.isEmpty())
            return g.button;
        for (const Topic& t : g.topics)
            if (t.button->text() == topic)
                return t.button;
    }
    return nullptr;
}

void TSistemaF::mostraPagina(const QString& page)
{
    // The callback receives the name of a file the page refers to and shows it in an information
    // message.
    MostraPaginaHtml(page, IpHtmlPanel15,
                     [](const QString& file) { MostraInfo(QStringLiteral("NON Posizione immagine : ") + file); });
}

// Called only for groups other than index 0, whose panel is non-null.
void TSistemaF::gruppoClick(const Group& g)
{
    // isVisibleTo the parent reads the panel's own shown or hidden state; isVisible would report
    // false whenever the manual tab itself is not on screen.
    if (g.panel->isVisibleTo(g.panel->parentWidget())) {
        g.panel->hide();
        // Closing a group takes the HTML panel back to the home page; opening one leaves the
        // current page as it is.
        mostraPagina(QStringLiteral("Help/Home.html"));
    } else {
        g.panel->show();
    }
}

void TSistemaF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showings that come from the window system, such as a restore, are skipped, so sizing and tab
    // marking happen only when the program shows the window.
    if (event->spontaneous())
        return;
    ui::runHandler([this] {
        FormShow();
        FormActivate();
    });
}

void TSistemaF::FormShow()
{
    // Sets the normal size first; the maximized state is then added to the existing state flags,
    // not put in place of them.
    resize(1914, 1043);
    AdattaSchermo(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TSistemaF::segnaScheda(ui::TabSheet* sheet)
{
    // Nothing is marked when the control has no active page.
    if (!sheet)
        return;
    sheet->setFontColor(kRosso);
    sheet->setFontSize(11);
    sheet->setImageIndex(3);
}

void TSistemaF::FormActivate()
{
    segnaScheda(PageControl1->activePage());
}

void TSistemaF::PageControl1Change()
{
    // Every sheet is reset before the active one is marked, so at most one sheet carries the red
    // caption and image 3.
    for (ui::TabSheet* s : PageControl1->pages()) {
        s->setFontColor(ui::TabSheet::kDefaultColor);
        s->setFontSize(11);
        s->setImageIndex(1);
    }
    segnaScheda(PageControl1->activePage());
}

void TSistemaF::TabSheet3Show()
{
    mostraPagina(QStringLiteral("Help/Home.html"));
}

void TSistemaF::BitBtn4Click()
{
    mostraPagina(QStringLiteral("Help/Home.html"));
}

void TSistemaF::SpeedButton17Click()
{
    // Panel40's state stands for all four panels. Since they are always set together they stay in
    // step: the first click shows all four, the next hides them.
    const bool show = !Panel40->isVisibleTo(Panel1);
    for (ui::CaptionPanel* p : {Panel40, Panel42, Panel44, Panel46})
        p->setVisible(show);
}

namespace {
// Shows a hidden panel, hides a shown one.
void alterna(QWidget* panel)
{
    // Reads the widget's own state relative to its parent, so the toggle is right even while the
    // side menu is hidden.
    panel->setVisible(!panel->isVisibleTo(panel->parentWidget()));
}
} // namespace

// Each category button toggles only its own documents panel; the other categories keep their
// state.
void TSistemaF::BitBtn8Click() { alterna(Panel41); }
void TSistemaF::BitBtn11Click() { alterna(Panel43); }
void TSistemaF::BitBtn15Click() { alterna(Panel45); }
void TSistemaF::BitBtn19Click() { alterna(Panel47); }

// The file path is relative to the program folder and is handed to ApriFile.
void TSistemaF::apriEsempio(const QString& file)
{
    ApriFile(sys::programFolder() + file);
}

void TSistemaF::BitBtn5Click() { apriEsempio(QStringLiteral("pdf/gruppi.pdf")); }
void TSistemaF::BitBtn7Click() { apriEsempio(QStringLiteral("pdf/Elenco_Prezzi_Listino.pdf")); }
void TSistemaF::BitBtn9Click() { apriEsempio(QStringLiteral("pdf/PrezziElementari.pdf")); }
void TSistemaF::BitBtn10Click() { apriEsempio(QStringLiteral("pdf/AnalisiPrezzi.pdf")); }
void TSistemaF::BitBtn23Click() { apriEsempio(QStringLiteral("pdf/GruppiPrezziElementari.pdf")); }
void TSistemaF::BitBtn12Click() { apriEsempio(QStringLiteral("pdf/BrogliaccioMisure.pdf")); }
void TSistemaF::BitBtn13Click() { apriEsempio(QStringLiteral("pdf/ElencoPrezziProgetto.pdf")); }
void TSistemaF::BitBtn14Click() { apriEsempio(QStringLiteral("pdf/ComputoMetricoEstimativo.pdf")); }
void TSistemaF::BitBtn17Click() { apriEsempio(QStringLiteral("pdf/Cronoprogramma.pdf")); }
void TSistemaF::BitBtn20Click() { apriEsempio(QStringLiteral("pdf/SAL.pdf")); }
void TSistemaF::BitBtn21Click() { apriEsempio(QStringLiteral("pdf/Pagamento.pdf")); }
void TSistemaF::BitBtn22Click() { apriEsempio(QStringLiteral("pdf/Conto_Finale.pdf")); }

// Hides the side menu and swaps the pictures, so Image1 (open) shows while the menu is closed.
void TSistemaF::Image2Click()
{
    Panel1->hide();
    Image1->show();
    Image2->hide();
}

void TSistemaF::Image1Click()
{
    // If the menu is somehow still shown, the click acts like the close picture instead of opening
    // the menu again.
    if (Panel1->isVisibleTo(this)) {
        Image2Click();
        return;
    }
    Panel1->show();
    Image1->hide();
    Image2->show();
}

void TSistemaF::SpeedButton10Click()
{
    // Closes the dialog through the normal QDialog close path.
    close();
}
