/*
 * Builds and drives the program's main window: a coloured top bar showing the active price list
 * and project, a collapsible side menu of flat buttons, and a client area where five page controls
 * are shown one at a time. Other subsystems' page builders fill those controls. The constructor
 * lays out the widgets first, then calls FormCreate and those builders, so every tab sheet exists
 * before a builder receives it. On the first show a zero-delay timer runs FormShow once and then
 * requests an activation; FormActivate reopens the price list, project and system databases,
 * resets the report variables and hides every page control. Menu buttons go through mostraMenu,
 * which marks the button, stretches its page control over the client area and hides the rest.
 * Focus changes are watched application-wide, so that entering certain panels built elsewhere runs
 * Panel20Enter.
 */
#include "app/quotrix_main_window.h"

#include "platform/ui/db_edit.h"

#include "app/file_pages.h"
#include "app/frame_pictures.h"
#include "app/mem_file.h"
#include "app/sistema_window.h"
#include "app/update_check.h"
#include "common/messages.h"
#include "contract/contract_pages.h"
#include "data/active_archives.h"
#include "data/archive_journal.h"
#include "data/captions.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/estimate_pages.h"
#include "platform/db/errors.h"
#include "platform/report/designer_window.h"
#include "platform/report/report_variables.h"
#include "platform/report/template_unknowns.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/radio_group.h"
#include "pricelists/analisi_page.h"
#include "pricelists/pricelist_pages.h"
#include "reports/print_pages.h"
#include "reports/report_binding.h"

#include <optional>
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <map>

// Global handle to the main window. The destructor clears it only while it still points at the
// object being destroyed, so a different window stored here later is left alone.
TQuotrixF* QuotrixF = nullptr;

namespace {

// Separates the error class name from its message in the texts shown by mostraErroreProgetto.
const QString kCrLf = QStringLiteral("\r\n");

// Companion programs, joined to the program folder. In FormShow the first two decide whether their
// menu buttons are visible; the third is only looked for when its button is pressed.
const QString kVincolario = QStringLiteral("VIN-WINDOWS/Vincolario.exe");
const QString kQsh = QStringLiteral("qsh/qsh.exe");
const QString kWordelk = QStringLiteral("Wordelk.exe");

// Colours of the frame (red in the low byte, like the stored ones).
constexpr int kBluBarra = 0x7a4f1d;   // #1d4f7a
constexpr int kBluScuro = 0x5f3d16;   // #163d5f
constexpr int kBluMenu = 0x5e4224;    // #24425e

// Creates a label owned by the parent and gives it an object name, so it can later be reached by
// name as well as through its member pointer.
QLabel* etichetta(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Changes only the WindowText role, which is the role a QLabel draws its text with; every other
// role of the widget's palette is kept.
void coloreTesto(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Choices on pages that other subsystems build, reached by name.
void scegliVoce(QObject* root, const char* name, int index)
{
    // A missing group, or an index past its last item, is ignored without a message, so a page
    // that lacks the group or has fewer choices leaves nothing to do.
    if (auto* group = root->findChild<ui::RadioGroup*>(QString::fromLatin1(name)))
        if (index < group->count())
            group->setItemIndex(index);
}

} // namespace

// The client area: the background picture always fills it; each page control
// is laid out by its alignment (the whole area, a strip at the bottom, or left
// where it stands).
class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ClientArea")); }

    // The background widget, stretched to the whole area on every relayout; null until the
    // TQuotrixF constructor sets it.
    QWidget* sfondo = nullptr;
    // Alignment of each page control placed here, keyed by the control itself. Controls set to
    // Nessuno stay in the map, but relayout leaves their geometry as it is.
    std::map<const ui::PageControl*, TQuotrixF::Allineamento> allineamenti;

    // Cliente controls take the whole rectangle and Basso controls a strip of kAltezzaBasso at the
    // bottom. For example, in an area 990 wide and 800 high, a Basso control gets x 0, y 480,
    // width 990, height 320.
    void relayout()
    {
        if (sfondo)
            sfondo->setGeometry(rect());
        for (auto& [pc, a] : allineamenti) {
            auto* w = const_cast<ui::PageControl*>(pc);
            if (a == TQuotrixF::Allineamento::Cliente)
                w->setGeometry(rect());
            else if (a == TQuotrixF::Allineamento::Basso)
                w->setGeometry(0, height() - kAltezzaBasso, width(), kAltezzaBasso);
        }
    }

protected:
    // The children are positioned by hand rather than by a layout manager, so every resize must
    // run the layout again.
    void resizeEvent(QResizeEvent*) override { relayout(); }

private:
    // Height in pixels of the bottom strip used for Basso controls.
    static constexpr int kAltezzaBasso = 320;
};

TQuotrixF::TQuotrixF(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("QuotrixF"));
    setWindowTitle(QStringLiteral("Quotrix- Stima e Contabilità lavori Edili"));
    resize(1280, 800);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centrale"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    // creaBarraAlta creates PanelBarra, so it must run before PanelBarra is added to the column.
    creaBarraAlta();
    column->addWidget(PanelBarra);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);
    // creaMenu creates Panel1, the fixed-width side menu on the left of the body.
    creaMenu();
    body->addWidget(Panel1);

    // The client area takes all the remaining width (stretch 1). The background picture is created
    // before creaSchede adds the page controls, so those later siblings stack above it.
    client_ = new ClientArea(central);
    body->addWidget(client_, 1);
    Image3 = new ui::PictureBox(client_, QStringLiteral("Image3"));
    // The background is painted by disegnaSfondo rather than taken from a stored picture.
    Image3->painter = disegnaSfondo;
    client_->sfondo = Image3;
    creaSchede();

    Panel4 = new ui::CaptionPanel(central, QStringLiteral("Panel4"),
                                  QStringLiteral("Quotrix  -  Stima e Contabilità lavori Edili"));
    Panel4->setColor(kColoreMenu);
    Panel4->setFixedHeight(24);
    Panel4->setFrameShape(QFrame::NoFrame);
    column->addWidget(Panel4);

    // These six labels are created in creaBarraAlta and creaSchede, so registration can only
    // happen after both have run. The destructor unregisters the same six.
    for (QLabel* l : {Label35, Label51, Label146, Label147, Label148, Label149})
        captions::registerLabel(l);

    // Activation requests are routed to FormActivate. The handler captures this, which is why the
    // destructor clears it before anything else.
    ui::setActivationHandler([this] { FormActivate(); });
    connect(qApp, &QApplication::focusChanged, this, &TQuotrixF::focusMoved);

    // The order matters here: the builders receive the tab sheets made in creaSchede. frReport1 is
    // copied from the newly created StampeReport before the print pages are built.
    FormCreate();
    buildFilePages(*this);
    buildPriceListPages(TabSheet11, TabSheet10, TabSheet12);
    buildEstimatePages(TabSheet22, TabSheet23, TabSheet24, TabSheet13, TabSheet9, TabSheet16, TabSheet21);
    buildContractPages(TabSheet20, TabSheet26, TabSheet28, TabSheet25, TabSheet27);
    stampeReport_ = std::make_unique<StampeReport>(this);
    frReport1 = stampeReport_->frReport1;
    buildPrintPages(TabSheet29, TabSheet30, TabSheet32, TabSheet31);
}

// Clears the activation handler first, because it captures this, then unregisters the six caption
// labels registered by the constructor.
TQuotrixF::~TQuotrixF()
{
    ui::setActivationHandler({});
    for (QLabel* l : {Label35, Label51, Label146, Label147, Label148, Label149})
        captions::unregisterLabel(l);
    if (QuotrixF == this)
        QuotrixF = nullptr;
}

// Builds the 60-pixel top bar. On the left is the 290-wide Panel13 with the open and close menu
// pictures, the title and two buttons; on the right is a two-row grid with the active price list
// and project.
void TQuotrixF::creaBarraAlta()
{
    PanelBarra = new QFrame(this);
    PanelBarra->setObjectName(QStringLiteral("PanelBarra"));
    // autoFillBackground makes the frame paint its Window palette colour; without it, the blue set
    // next would not show.
    PanelBarra->setAutoFillBackground(true);
    QPalette pal = PanelBarra->palette();
    pal.setColor(QPalette::Window, ui::colorFromInt(kBluBarra));
    PanelBarra->setPalette(pal);
    PanelBarra->setFixedHeight(60);
    auto* row = new QHBoxLayout(PanelBarra);
    row->setContentsMargins(0, 0, 14, 0);
    row->setSpacing(0);

    Panel13 = new ui::CaptionPanel(PanelBarra, QStringLiteral("Panel13"));
    Panel13->setColor(kBluScuro);
    Panel13->setFixedWidth(290);
    // A click anywhere on Panel13 acts like the open-menu picture. Image1Click toggles the side
    // panel, closing it when it is visible.
    Panel13->onClick = [this] { Image1Click(); };
    auto* left = new QHBoxLayout(Panel13);
    left->setContentsMargins(10, 6, 10, 6);
    left->setSpacing(8);
    Image1 = new ui::PictureBox(Panel13, QStringLiteral("Image1"));
    Image1->setPicture(disegnaApriMenu(28));
    Image1->setHint(QStringLiteral("Menù"));
    Image1->setFixedSize(28, 28);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->onClick = [this] { Image1Click(); };
    Image1->hide(); // the side panel starts open
    Image2 = new ui::PictureBox(Panel13, QStringLiteral("Image2"));
    Image2->setPicture(disegnaChiudiMenu(28));
    Image2->setHint(QStringLiteral("Chiudi Menu"));
    Image2->setFixedSize(28, 28);
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->onClick = [this] { Image2Click(); };
    LabelMenu = etichetta(Panel13, QStringLiteral("LabelMenu"), QStringLiteral("Menu"));
    QFont menuFont = LabelMenu->font();
    menuFont.setPointSize(13);
    menuFont.setBold(true);
    LabelMenu->setFont(menuFont);
    coloreTesto(LabelMenu, Qt::white);
    SpeedButton49 = new ui::FlatButton(Panel13, QStringLiteral("SpeedButton49"));
    SpeedButton49->setIcon(iconaIstruzioni());
    SpeedButton49->setIconSize(QSize(26, 26));
    SpeedButton49->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton49->setHint(QStringLiteral("Istruzioni"));
    SpeedButton49->setFaceColor(kBluScuro);
    SpeedButton49->onClick = [this] { SpeedButton49Click(); };
    SpeedButton10 = new ui::FlatButton(Panel13, QStringLiteral("SpeedButton10"));
    SpeedButton10->setIcon(iconaChiudi());
    SpeedButton10->setIconSize(QSize(26, 26));
    SpeedButton10->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton10->setHint(QStringLiteral("Chiudi"));
    SpeedButton10->setFaceColor(kBluScuro);
    SpeedButton10->onClick = [this] { SpeedButton10Click(); };
    left->addWidget(Image1);
    left->addWidget(Image2);
    left->addWidget(LabelMenu);
    // The stretch pushes the help and close buttons to the right end of Panel13.
    left->addStretch(1);
    left->addWidget(SpeedButton49);
    left->addWidget(SpeedButton10);
    row->addWidget(Panel13);

    auto* archives = new QGridLayout;
    archives->setContentsMargins(18, 6, 0, 6);
    archives->setHorizontalSpacing(12);
    archives->setVerticalSpacing(2);
    LabelListino = etichetta(PanelBarra, QStringLiteral("LabelListino"), QStringLiteral("Listino   :"));
    LabelProgetto = etichetta(PanelBarra, QStringLiteral("LabelProgetto"), QStringLiteral("Progetto:"));
    // What the active archives hold: empty until one is activated, meaning none is active.
    const Archivio& listino = archivi::listinoAttivo();
    const Archivio& progetto = archivi::progettoAttivo();
    // Label146 and Label148 show codes, and Label147 and Label149 show paths. Here they only get
    // the text the archive state holds at construction time.
    Label146 = etichetta(PanelBarra, QStringLiteral("Label146"), listino.codice);
    Label147 = etichetta(PanelBarra, QStringLiteral("Label147"), listino.percorso);
    Label148 = etichetta(PanelBarra, QStringLiteral("Label148"), progetto.codice);
    Label149 = etichetta(PanelBarra, QStringLiteral("Label149"), progetto.percorso);
    QFont head = LabelListino->font();
    head.setPointSize(10);
    QFont code = head;
    code.setBold(true);
    for (QLabel* l : {LabelListino, LabelProgetto}) {
        l->setFont(head);
        coloreTesto(l, QColor(0xcf, 0xe3, 0xf5));
    }
    for (QLabel* l : {Label146, Label148}) {
        l->setFont(code);
        coloreTesto(l, QColor(0xff, 0xd8, 0x66));
        l->setMinimumWidth(90);
    }
    for (QLabel* l : {Label147, Label149}) {
        l->setFont(head);
        coloreTesto(l, Qt::white);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The Ignored horizontal policy lets a long path be clipped instead of widening the bar.
        // The stretch on column 2 then gives the paths all the spare width.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    archives->addWidget(LabelListino, 0, 0);
    archives->addWidget(Label146, 0, 1);
    archives->addWidget(Label147, 0, 2);
    archives->addWidget(LabelProgetto, 1, 0);
    archives->addWidget(Label148, 1, 1);
    archives->addWidget(Label149, 1, 2);
    archives->setColumnStretch(2, 1);
    row->addLayout(archives, 1);
}

// All menu buttons share this look: black text on kColoreMenu, expanding width and a minimum
// height of 40. RipristinaMenu restores exactly these two colours.
ui::FlatButton* TQuotrixF::pulsanteMenu(const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new ui::FlatButton(Panel1, name, caption);
    b->setHint(hint);
    b->setFaceColor(kColoreMenu);
    b->setFontColor(kNero);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(40);
    QFont f = b->font();
    f.setPointSizeF(9.5);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// Builds the 290-wide side menu: a clickable title strip, then ten flat buttons in creation order,
// then the hidden Button3. A stretch pushes the report button to the bottom.
void TQuotrixF::creaMenu()
{
    Panel1 = new ui::CaptionPanel(this, QStringLiteral("Panel1"));
    Panel1->setColor(kBluMenu);
    Panel1->setFixedWidth(290);
    auto* col = new QVBoxLayout(Panel1);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(0);

    Panel5 = new ui::CaptionPanel(Panel1, QStringLiteral("Panel5"), QStringLiteral("Menù"));
    Panel5->setColor(kBluScuro);
    Panel5->setHint(QStringLiteral("Chiudi Menu"));
    Panel5->setFixedHeight(34);
    QFont title = Panel5->font();
    title.setPointSize(11);
    title.setBold(true);
    Panel5->setFont(title);
    Panel5->setFontColor(0xFFFFFF);
    Panel5->setCursor(Qt::PointingHandCursor);
    // Clicking the title calls Image1Click, which closes the side panel when it is visible.
    Panel5->onClick = [this] { Image1Click(); };
    col->addWidget(Panel5);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(14, 16, 14, 0);
    buttons->setSpacing(9);
    col->addLayout(buttons);

    SpeedButton1 = pulsanteMenu(QStringLiteral("SpeedButton1"), QStringLiteral("File"), QStringLiteral("Menu File"));
    // File starts with red text; the first RipristinaMenu call turns it black like the others.
    SpeedButton1->setFontColor(kRosso);
    SpeedButton2 = pulsanteMenu(QStringLiteral("SpeedButton2"), QStringLiteral("Archivi di base"),
                                QStringLiteral("Menu-Archivi di base"));
    SpeedButton18 = pulsanteMenu(QStringLiteral("SpeedButton18"), QStringLiteral("Progetto"), QStringLiteral("Menu-Progetto"));
    SpeedButton17 = pulsanteMenu(QStringLiteral("SpeedButton17"), QStringLiteral("Appalto-Contabilità Semplificata"),
                                 QStringLiteral("Menu-Appalto-Copntabilità Semplificata"));
    SpeedButton16 = pulsanteMenu(QStringLiteral("SpeedButton16"), QStringLiteral("Contabilità Analitica"), QString());
    SpeedButton24 = pulsanteMenu(QStringLiteral("SpeedButton24"), QStringLiteral("Capitolati e Contratti"), QString());
    SpeedButton29 = pulsanteMenu(QStringLiteral("SpeedButton29"), QStringLiteral("Gestione fogli elettronici"), QString());
    SpeedButton5 = pulsanteMenu(QStringLiteral("SpeedButton5"), QStringLiteral("Editor Testi"), QStringLiteral("Editor"));
    SpeedButton4 = pulsanteMenu(QStringLiteral("SpeedButton4"), QStringLiteral("Sistema"), QStringLiteral("Menu Sistema"));
    SpeedButton15 = pulsanteMenu(QStringLiteral("SpeedButton15"), QStringLiteral("Stampe"), QStringLiteral("Stampe"));
    // SpeedButton16 stays hidden, but it is still connected and laid out like the others, and
    // RipristinaMenu still resets its colours.
    SpeedButton16->hide();

    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton18->onClick = [this] { SpeedButton18Click(); };
    SpeedButton17->onClick = [this] { SpeedButton17Click(); };
    SpeedButton16->onClick = [this] { SpeedButton16Click(); };
    SpeedButton24->onClick = [this] { SpeedButton24Click(); };
    SpeedButton29->onClick = [this] { SpeedButton29Click(); };
    SpeedButton5->onClick = [this] { SpeedButton5Click(); };
    SpeedButton4->onClick = [this] { SpeedButton4Click(); };
    SpeedButton15->onClick = [this] { SpeedButton15Click(); };
    for (ui::FlatButton* b : {SpeedButton1, SpeedButton2, SpeedButton18, SpeedButton17, SpeedButton16,
                              SpeedButton24, SpeedButton29, SpeedButton5, SpeedButton4, SpeedButton15})
        buttons->addWidget(b);

    Button3 = new QPushButton(QStringLiteral("Calcoli provvisori"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    ui::onClicked(Button3, [this] { Button3Click(); });
    buttons->addWidget(Button3);
    // The stretch keeps the menu buttons at the top of the side panel and PanelReport at its
    // bottom.
    col->addStretch(1);

    PanelReport = new ui::CaptionPanel(Panel1, QStringLiteral("PanelReport"));
    auto* report = new QVBoxLayout(PanelReport);
    report->setContentsMargins(14, 0, 14, 0);
    Button2 = new QPushButton(QStringLiteral("Gestione Report"), PanelReport);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setMinimumHeight(34);
    report->addWidget(Button2);
    col->addWidget(PanelReport);
    ui::onClicked(Button2, [this] { Button2Click(); });
}

// Creates the five page controls. Each starts hidden and is registered in the client area with
// Basso alignment until a menu button chooses it. Their tab sheets get picture 1, the picture
// RipristinaSchede gives unmarked sheets.
void TQuotrixF::creaSchede()
{
    auto control = [this](const QString& name, const std::function<void()>& change) {
        auto* pc = new ui::PageControl(client_, name);
        pc->setImages(&immaginiSchede());
        pc->onChange = change;
        pc->hide();
        client_->allineamenti[pc] = Allineamento::Basso;
        return pc;
    };
    auto sheet = [](ui::PageControl* pc, const QString& name, const QString& caption) {
        ui::TabSheet* s = pc->addSheet(name, caption);
        s->setImageIndex(1);
        return s;
    };

    PageControl1 = control(QStringLiteral("PageControl1"), [this] { PageControl1Change(); });
    TabSheet1 = sheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Scelta Listino"));
    TabSheet2 = sheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Scelta Progetto"));
    TabSheet6 = sheet(PageControl1, QStringLiteral("TabSheet6"), QStringLiteral("Riconversione Versioni Precedenti"));
    TabSheet8 = sheet(PageControl1, QStringLiteral("TabSheet8"), QStringLiteral("Backup-Restore Archivi"));
    TabSheet5 = sheet(PageControl1, QStringLiteral("TabSheet5"), QStringLiteral("Duplicazione Progetto"));
    TabSheet3 = sheet(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Converti vecchi archivi DBF"));
    TabSheet7 = sheet(PageControl1, QStringLiteral("TabSheet7"), QStringLiteral("Prendi Annotazion"));
    // These two sheets exist and can be filled by the page builders, but their tabs are hidden.
    TabSheet3->setTabVisible(false);
    TabSheet7->setTabVisible(false);

    PageControl2 = control(QStringLiteral("PageControl2"), [this] { PageControl2Change(); });
    TabSheet11 = sheet(PageControl2, QStringLiteral("TabSheet11"), QStringLiteral("Gruppi"));
    TabSheet10 = sheet(PageControl2, QStringLiteral("TabSheet10"), QStringLiteral("Elenco Prezzi"));
    TabSheet12 = sheet(PageControl2, QStringLiteral("TabSheet12"), QStringLiteral("Prezzi Elementari e Analisi Prezzi"));

    PageControl4 = control(QStringLiteral("PageControl4"), [this] { PageControl4Change(); });
    TabSheet22 = sheet(PageControl4, QStringLiteral("TabSheet22"), QStringLiteral("Dati Generali"));
    TabSheet23 = sheet(PageControl4, QStringLiteral("TabSheet23"), QStringLiteral("Classificazione Articoli"));
    TabSheet24 = sheet(PageControl4, QStringLiteral("TabSheet24"), QStringLiteral("Elenco Prezzi e Computo Metrico"));
    TabSheet13 = sheet(PageControl4, QStringLiteral("TabSheet13"), QStringLiteral("El.Finali e Quadro Economico"));
    TabSheet9 = sheet(PageControl4, QStringLiteral("TabSheet9"), QStringLiteral("Divisione in Lotti"));
    TabSheet16 = sheet(PageControl4, QStringLiteral("TabSheet16"), QStringLiteral("Variazione Prezzi "));
    TabSheet21 = sheet(PageControl4, QStringLiteral("TabSheet21"), QStringLiteral("Prendi Classi"));

    PageControl5 = control(QStringLiteral("PageControl5"), [this] { PageControl5Change(); });
    TabSheet20 = sheet(PageControl5, QStringLiteral("TabSheet20"), QStringLiteral("Angrafica Appalto"));
    TabSheet26 = sheet(PageControl5, QStringLiteral("TabSheet26"), QStringLiteral("Cronoprogramma"));
    TabSheet28 = sheet(PageControl5, QStringLiteral("TabSheet28"), QStringLiteral("Atti Aggiuntivi"));
    TabSheet25 = sheet(PageControl5, QStringLiteral("TabSheet25"), QStringLiteral("Gestione S.A.L."));
    TabSheet27 = sheet(PageControl5, QStringLiteral("TabSheet27"), QStringLiteral("Conto Finale"));

    PageControl6 = control(QStringLiteral("PageControl6"), [this] { PageControl6Change(); });
    TabSheet29 = sheet(PageControl6, QStringLiteral("TabSheet29"), QStringLiteral("Archivi di base"));
    TabSheet30 = sheet(PageControl6, QStringLiteral("TabSheet30"), QStringLiteral("Progetto"));
    TabSheet32 = sheet(PageControl6, QStringLiteral("TabSheet32"), QStringLiteral("Appalto"));
    TabSheet31 = sheet(PageControl6, QStringLiteral("TabSheet31"), QStringLiteral("Contabilità"));

    // Each control starts on its first sheet, which is the sheet mostraMenu marks the first time
    // that control is shown.
    for (ui::PageControl* pc : pageControls())
        pc->setActivePageIndex(0);

    // Until a price list or project is chosen on its page.
    Label35 = etichetta(TabSheet1, QStringLiteral("Label35"), QStringLiteral("****"));
    Label51 = etichetta(TabSheet2, QStringLiteral("Label51"), QStringLiteral("****"));
}

// The five controls in menu order. Every loop in this window that goes over the page controls,
// including tabSheets, uses this list.
std::vector<ui::PageControl*> TQuotrixF::pageControls() const
{
    return {PageControl1, PageControl2, PageControl4, PageControl5, PageControl6};
}

// Collects the sheets of every control, including those with hidden tabs, so RipristinaSchede
// restyles them as well.
std::vector<ui::TabSheet*> TQuotrixF::tabSheets() const
{
    std::vector<ui::TabSheet*> out;
    for (ui::PageControl* pc : pageControls())
        out.insert(out.end(), pc->pages().begin(), pc->pages().end());
    return out;
}

// The same image list that creaSchede gave to every page control.
const ui::ImageList& TQuotrixF::ImageList1() const
{
    return immaginiSchede();
}

// A control that was never placed in the client area reads as Nessuno.
TQuotrixF::Allineamento TQuotrixF::allineamento(const ui::PageControl* pc) const
{
    auto it = client_->allineamenti.find(pc);
    return it == client_->allineamenti.end() ? Allineamento::Nessuno : it->second;
}

// Cliente raises the control above its siblings, including the background picture, before the
// layout runs. Nessuno keeps the entry in the map, so relayout stops touching that control's
// geometry.
void TQuotrixF::setAllineamento(ui::PageControl* pc, Allineamento a)
{
    client_->allineamenti[pc] = a;
    if (a == Allineamento::Cliente)
        pc->raise();
    client_->relayout();
}

// ---- start-up

void TQuotrixF::FormCreate() {}
void TQuotrixF::FormCloseQuery() {}
void TQuotrixF::FormShowHint() {}

// Only the first show event schedules primaMostra; every later show event returns at once through
// shown_.
void TQuotrixF::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // With this flag, primaMostra runs its body once, even if it is called again.
    primaMostraInAttesa_ = true;
    // The window is mapped only after this event: its first showing goes on
    // right after show() (createMainWindow calls it at once).
    QTimer::singleShot(0, this, [this] { primaMostra(); });
}

void TQuotrixF::primaMostra()
{
    // A second call finds the flag already cleared and does nothing.
    if (!primaMostraInAttesa_)
        return;
    primaMostraInAttesa_ = false;
    ui::runHandler([this] { FormShow(); });
    // Let the window appear before the activation's messages, which are shown over it.
    QElapsedTimer clock;
    clock.start();
    // The wait ends as soon as the window is exposed, or after 2000 ms, whichever comes first. It
    // runs in 50 ms slices with user input held back, so no click reaches a window that is only
    // partly shown.
    while (clock.elapsed() < 2000 && !(windowHandle() && windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    // One last pass delivers whatever the exposure itself queued, still without user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The first showing is an activation of its own.
    ui::requestActivation();
}

// Maximised; without a window manager to do it the window takes the screen itself.
void TQuotrixF::massimizza()
{
    // The geometry is set only when the window is not already maximised, so repeated calls from
    // FormShow and FormActivate leave a maximised window's geometry alone.
    if (QScreen* s = screen())
        if (!(windowState() & Qt::WindowMaximized))
            setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Runs once, from primaMostra. It hides each of the two companion-program buttons whose executable
// is missing, checks for an update, maximises the window, and sets DArticoli as the master source
// of the measures.
void TQuotrixF::FormShow()
{
    const QString folder = sys::programFolder();
    SpeedButton24->setVisible(sys::fileExists(folder + kVincolario));
    SpeedButton29->setVisible(sys::fileExists(folder + kQsh));
    VerificaAggiornamento();
    massimizza();
    DataProgePlus->misure.setMasterSource(&DataProgetto->DArticoli);
}

// Shows an error the way the default error handler does, and goes on.
static void mostraErrore(const std::exception& e)
{
    // In this file, called only for a memory file that cannot be read in archivioAttivo.
    ui::showMessage(ui::MessageKind::Error, qx::errorMessage(e), ui::Ok);
}

// Reads the file that names an active archive into the state (its captions
// follow); returns the database path when a file exists there, nothing after the
// matching warning.
static std::optional<QString> archivioAttivo(const QString& mem, const QString& scegli,
                                             void (*imposta)(const QString& codice, const QString& percorso),
                                             const QString& nonViDati)
{
    if (!QFileInfo::exists(mem)) {
        MostraAvviso(scegli);
        return std::nullopt;
    }
    MemFile f;
    try {
        f = leggiFileMem(mem);
    } catch (const std::exception& e) {
        // An unreadable file is reported and the activation goes on.
        mostraErrore(e);
        return std::nullopt;
    }
    // The archive state takes the code and path before the database is checked, so they are set
    // even when the nonViDati warning follows.
    imposta(f.code, f.path);
    // The stored path goes through lenientPath before the existence check. The caller then opens
    // the database at this adjusted path, not at the stored one.
    const QString db = sys::lenientPath(f.path);
    if (!sys::fileExists(db)) {
        MostraAvviso(nonViDati);
        return std::nullopt;
    }
    return db;
}

// Any std::exception raised while connecting or reopening the general tables is reported with one
// fixed message that carries none of the exception's details.
void TQuotrixF::attivaListino()
{
    const auto path = archivioAttivo(fileListinoMem(), QStringLiteral("Scegli un Listino!"), archivi::setListinoAttivo,
                                     QStringLiteral("Non vi dati nel listino,scegline un'altro!"));
    if (!path)
        return;
    try {
        ConnettiDatabase(Datagen->ZConDati, *path);
        ApriTabGen();
    } catch (const std::exception&) {
        MostraInfo(QStringLiteral("Si è verificato un errore in DaiDirGen"));
    }
}

// The two messages of the project and system steps.
static void mostraErroreProgetto(const std::exception& e)
{
    // The two cases differ only in their prefix. Both show the class name and the message on
    // separate lines, for example the prefix and class, then CR LF, then the message.
    if (dynamic_cast<const db::DatabaseError*>(&e))
        MostraInfo(QStringLiteral("Database error : ") + qx::errorClassName(e) + kCrLf + qx::errorMessage(e));
    else
        MostraInfo(QStringLiteral("Errore Dataprogetto: ") + qx::errorClassName(e) + kCrLf + qx::errorMessage(e));
}

// Opens ZConproge and ZConnProgePlus on the same path in turn, each followed by reopening its
// tables. A failure at any of the four steps closes the project and shows the error.
void TQuotrixF::attivaProgetto()
{
    const auto path = archivioAttivo(fileProgettoMem(), QStringLiteral("Scegli un Progetto!"), archivi::setProgettoAttivo,
                                     QStringLiteral("Non vi dati nel Progetto,scegline un'altro!"));
    if (!path)
        return;
    try {
        ConnettiDatabase(DataProgetto->ZConproge, *path);
        RiapriTabelleProgetto();
        ConnettiDatabase(DataProgePlus->ZConnProgePlus, *path);
        RiapriTabelleProgePlus();
    } catch (const std::exception& e) {
        // As in DaiDirProge: the two project connections never stay on different files.
        ChiudiProgetto();
        mostraErroreProgetto(e);
    }
}

// For each of the two system databases, copies the file from Dati into Bin only when Bin has none,
// so an existing file is never overwritten. It then calls DirSistema; any failure shows the
// project-style message.
void TQuotrixF::attivaSistema()
{
    try {
        const QString folder = sys::programFolder();
        for (const char* name : {"sistema.sdb", "superdati.sdb"}) {
            const QString target = folder + QStringLiteral("Bin/") + QLatin1String(name);
            // A journal left beside a missing file must not roll onto its fresh copy.
            if (!sys::fileExists(target))
                CopiaDatabaseSu(folder + QStringLiteral("Dati/") + QLatin1String(name), target);
        }
        DirSistema();
    } catch (const std::exception& e) {
        mostraErroreProgetto(e);
    }
}

void TQuotrixF::FormActivate()
{
    // The archives are opened again as they may have changed; what the pages hold
    // typed on them stays pending.
    ModificheSospese sospese(TabelleArchiviAttivi());
    // The order is price list, project, system, then the analysis page. The first three steps
    // catch their own std::exception errors, so one failing archive does not stop the next one.
    attivaListino();
    attivaProgetto();
    attivaSistema();
    analisiPageActivate();
    sospese.riprendi();

    // Every activation resets the frame: the pictures are set for an open menu, every page control
    // is hidden, and the first two controls are taken out of the layout.
    Image1->hide();
    Image2->show();
    client_->relayout();
    for (ui::PageControl* pc : pageControls())
        pc->hide();
    // With Nessuno, relayout stops resizing these two controls while they are hidden; the next
    // menu click makes its control Cliente again.
    setAllineamento(PageControl1, Allineamento::Nessuno);
    setAllineamento(PageControl2, Allineamento::Nessuno);

    // A system database that did not open leaves the user's name empty.
    db::Table& utente = DataSistema->Utente;
    // An active but empty Utente table also gives an empty name.
    NomeUtente = utente.active() && !utente.isEmpty() ? utente.fieldByName(QStringLiteral("utente")).asString()
                                                      : QString();
    CodiceProgettoAttivo = archivi::progettoAttivo().codice;
    CodiceListinoAttivo = archivi::listinoAttivo().codice;
    // The running counters restart from zero on each activation, before they are published as
    // report variables.
    NumRiga = 0;
    TotClasse = 0;
    TotPagina = 0;

    // Each variable is defined with its current value: numriga, totclasse, totpagina and mnum are
    // 0, utente holds the name just read, and codiceproge and codicelisti hold the active codes.
    report::Variables& v = report::variables();
    v.define(QStringLiteral("numriga"), NumRiga);
    v.define(QStringLiteral("utente"), NomeUtente);
    v.define(QStringLiteral("codice"), CodiceReport);
    v.define(QStringLiteral("totclasse"), TotClasse);
    v.define(QStringLiteral("totpagina"), TotPagina);
    v.define(QStringLiteral("ripa"), QString());
    v.define(QStringLiteral("ripb"), QString());
    v.define(QStringLiteral("codiceproge"), archivi::progettoAttivo().codice);
    v.define(QStringLiteral("codicelisti"), CodiceListinoAttivo);
    v.define(QStringLiteral("mnum"), 0);
    v.define(QStringLiteral("mnumlettera"), QString());
    v.define(QStringLiteral("LineaMemo"), QString());

    // On each activation, the second item of RadioGroup17 is selected, if that group exists and
    // has at least two items.
    scegliVoce(this, "RadioGroup17", 1);
    priceListPagesActivate();
    // Maximised again, as at the first show.
    massimizza();
}

// ---- navigation

void TQuotrixF::RipristinaMenu()
{
    // Resets seven of the ten menu buttons. SpeedButton24, SpeedButton29 and SpeedButton5 start
    // programs and are never marked in this file, so they are left out.
    for (ui::FlatButton* b :
         {SpeedButton1, SpeedButton2, SpeedButton18, SpeedButton17, SpeedButton16, SpeedButton15, SpeedButton4}) {
        b->setFontColor(kNero);
        b->setFaceColor(kColoreMenu);
    }
}

void TQuotrixF::RipristinaSchede()
{
    // Restyles every sheet of all five controls, not only the control that changed, so after
    // cambioScheda only the newly active sheet is marked.
    for (ui::TabSheet* s : tabSheets()) {
        s->setFontColor(ui::TabSheet::kDefaultColor);
        s->setBold(false);
        s->setImageIndex(1);
    }
}

void TQuotrixF::segnaScheda(ui::TabSheet* sheet)
{
    // A control with no active page leaves no sheet marked.
    if (!sheet)
        return;
    sheet->setFontColor(kRosso);
    sheet->setBold(true);
    sheet->setImageIndex(3);
}

// Marks the button with red text on kColoreMenuSegnato, shows its control stretched over the
// client area and hides the other four. For the print control it also hides Panel209 and selects
// the first item of RadioGroup2, when those exist.
void TQuotrixF::mostraMenu(ui::FlatButton* button, ui::PageControl* pc)
{
    RipristinaMenu();
    button->setFontColor(kRosso);
    button->setFaceColor(kColoreMenuSegnato);
    pc->show();
    setAllineamento(pc, Allineamento::Cliente);
    for (ui::PageControl* other : pageControls())
        if (other != pc)
            other->hide();
    if (pc == PageControl6) {
        if (auto* panel = findChild<QWidget*>(QStringLiteral("Panel209")))
            panel->hide();
        scegliVoce(this, "RadioGroup2", 0);
    }
    // Only the active sheet is marked here. Sheets marked earlier keep their mark until the next
    // tab change restyles them all.
    segnaScheda(pc->activePage());
}

void TQuotrixF::SpeedButton1Click() { mostraMenu(SpeedButton1, PageControl1); }
void TQuotrixF::SpeedButton2Click() { mostraMenu(SpeedButton2, PageControl2); }
void TQuotrixF::SpeedButton18Click() { mostraMenu(SpeedButton18, PageControl4); }
void TQuotrixF::SpeedButton17Click() { mostraMenu(SpeedButton17, PageControl5); }
void TQuotrixF::SpeedButton15Click() { mostraMenu(SpeedButton15, PageControl6); }

// Marks the face of the hidden button only; no page control is shown or hidden.
void TQuotrixF::SpeedButton16Click()
{
    RipristinaMenu();
    SpeedButton16->setFaceColor(kColoreMenuSegnato);
}

// When SistemaF is null, only the button is marked and no window opens.
void TQuotrixF::SpeedButton4Click()
{
    RipristinaMenu();
    SpeedButton4->setFaceColor(kColoreMenuSegnato);
    if (SistemaF)
        ui::execModal(*SistemaF);
}

// The help button opens the same window as Sistema, but leaves the menu colours as they are.
void TQuotrixF::SpeedButton49Click()
{
    if (SistemaF)
        ui::execModal(*SistemaF);
}

// A cancelled file dialog gives an empty name, and nothing is loaded.
void TQuotrixF::Button2Click()
{
    const QString file = ui::chooseOpenFile(QStringLiteral("Apri"), QStringLiteral("LazReport|*.lrf"),
                                            sys::programFolder() + QStringLiteral("Report"));
    if (file.isEmpty())
        return;
    // A file the engine cannot read ends here with its message, and no designer opens.
    frReport1->loadFromFile(file);
    report::warnAboutUnknowns(*frReport1);
    // The designer is a local modal window, destroyed when execModal returns; frReport1 keeps what
    // it loaded.
    report::DesignerWindow frDesigner1(*frReport1, this);
    ui::execModal(frDesigner1);
}

void TQuotrixF::SpeedButton10Click()
{
    close();
}

// Works as a toggle. isVisibleTo tests the panel's own hidden state relative to this window, so
// the test holds even before the window is on screen.
void TQuotrixF::Image1Click()
{
    if (Panel1->isVisibleTo(this)) {
        Image2Click();
        return;
    }
    Panel1->show();
    Image1->hide();
    Image2->show();
}

void TQuotrixF::Image2Click()
{
    Panel1->hide();
    Image1->show();
    Image2->hide();
}

void TQuotrixF::cambioScheda(ui::PageControl* pc)
{
    RipristinaSchede();
    segnaScheda(pc->activePage());
}

void TQuotrixF::PageControl1Change()
{
    cambioScheda(PageControl1);
    // The project to duplicate, on "Duplicazione Progetto".
    const Archivio& progetto = archivi::progettoAttivo();
    captions::setText(QStringLiteral("Label288"), progetto.codice);
    captions::setText(QStringLiteral("Label292"), progetto.codice);
    captions::setText(QStringLiteral("Label284"), progetto.percorso);
    captions::setText(QStringLiteral("Label291"), progetto.percorso);
}

void TQuotrixF::PageControl2Change() { cambioScheda(PageControl2); }

// Any exception from restyling the sheets is dropped, so a tab change on this control never
// reports an error.
void TQuotrixF::PageControl4Change()
{
    try {
        cambioScheda(PageControl4);
    } catch (...) {
    }
}

void TQuotrixF::PageControl5Change() { cambioScheda(PageControl5); }
void TQuotrixF::PageControl6Change() { cambioScheda(PageControl6); }

// Makes DBEdit1 read-only, whichever of the three panels was entered, unless the Listini register
// is inserting or editing a row.
void TQuotrixF::Panel20Enter()
{
    QWidget* edit = findChild<QWidget*>(QStringLiteral("DBEdit1"));
    if (!edit)
        return;
    // A register row being inserted or edited keeps the states its navigator gave:
    // the focus that the insert or edit puts in the code box enters the panel too.
    if (DataSistema && DataSistema->Listini.active()) {
        const db::DatasetState st = DataSistema->Listini.state();
        if (st == db::DatasetState::Insert || st == db::DatasetState::Edit)
            return;
    }
    // The casts are tried in order: DBEdit, then QLineEdit, then any widget. For any other widget,
    // setProperty creates a dynamic readOnly property when the widget declares none.
    if (auto* dbEdit = qobject_cast<ui::DBEdit*>(edit))
        dbEdit->setReadOnly(true); // the control's own flag, which its typing checks
    else if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->setReadOnly(true);
    else
        edit->setProperty("readOnly", true);
}

// Panel20, Panel23 and Panel380 are the main panels of pages built elsewhere:
// the focus entering one of them from outside it is their Enter event.
void TQuotrixF::focusMoved(QWidget* old, QWidget* now)
{
    // Focus moving to nothing, or to a widget outside this window, is ignored.
    if (!now || !isAncestorOf(now))
        return;
    // Coming back from a message box or another window finds the focus where it
    // was: no panel is entered.
    if (old && old->window() != this)
        return;
    // Walks up from the newly focused widget towards this window. The first of the three named
    // ancestors found decides the outcome, and the walk stops there whether or not the handler
    // runs.
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
        const QString n = w->objectName();
        if (n == QLatin1String("Panel20") || n == QLatin1String("Panel23") || n == QLatin1String("Panel380")) {
            // The handler runs only when the focus came from outside that panel, or from no widget
            // at all. Moving inside Panel23 runs nothing; moving from Panel20 into Panel23 runs
            // Panel20Enter, which serves all three panels.
            if (!old || (old != w && !w->isAncestorOf(old)))
                ui::runHandler([this] { Panel20Enter(); });
            return;
        }
    }
}

void TQuotrixF::Button3Click() {}

// ---- companion programs

void TQuotrixF::SpeedButton5Click()
{
    // Unlike the other two companion programs, the editor is looked for only at click time, and
    // its button is never hidden or marked.
    const QString program = sys::programFolder() + kWordelk;
    if (sys::fileExists(program))
        sys::runAndWait(program);
    else
        MostraInfo(QStringLiteral("Editor non installato, richiedi al programmatore il file"));
}

// Clears the menu marks before starting the program; this button itself is never marked.
void TQuotrixF::SpeedButton24Click()
{
    RipristinaMenu();
    sys::runAndWait(sys::programFolder() + kVincolario);
}

void TQuotrixF::SpeedButton29Click()
{
    RipristinaMenu();
    sys::runAndWait(sys::programFolder() + kQsh);
}
