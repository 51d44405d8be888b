/*
 * Builds the conversion page: a three-item radio group chooses price list, project or system, and
 * the choice shows one of two panels built alike by pannelloConversione, or the system button with
 * its log list. Each panel shows a read-only grid over a register (DListini or DProgetti) with
 * code, path and description, a convert button and two lists. The panel buttons hand their pair of
 * lists to ConvertiArchivio with the matching TipoConversione; the system button hands ListBox8 to
 * ConvertiSistema. Every conversion control starts hidden and appears only after a radio choice.
 */
#include "app/riconversione_page.h"

#include "app/archive_conversion.h"
#include "app/archive_widgets.h"
#include "app/quotrix_main_window.h"
#include "data/data_modules.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/handler.h"
#include "platform/ui/radio_group.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace archiviui;

namespace {

// Warning placed at the top of both panels, below the heading.
const QString kAttenzione = QStringLiteral("ATTENZIONE è conveniente fare la copia di sicurezza prima di procedere");

// The widgets of one panel, returned by value so the constructor can copy them into its named
// members.
struct PannelloConversione {
    QWidget* panel;
    ui::CaptionPanel* heading;
    QLabel* warning;
    QLabel* choose;
    ui::DBGrid* grid;
    ui::FlatButton* button;
    QLabel* tables;
    QListWidget* left;
    QListWidget* right;
};

// One of the two panels: the register to choose from, the button, the two lists.
PannelloConversione pannelloConversione(QWidget* parent, const char* const nomi[9], const QString& titolo,
                                        const QString& scegli, const QString& bottone, db::DataSource* registro,
                                        const QString& colonnaPercorso)
{
    // nomi holds nine object names in a fixed order: panel, heading, warning, prompt, grid,
    // button, tables label, left list, right list; n(i) reads entry i as Latin-1.
    auto n = [&](int i) { return QString::fromLatin1(nomi[i]); };
    // Value-initialised, so every pointer starts null.
    PannelloConversione p{};
    p.panel = pannello(parent, n(0));
    auto* g = new QGridLayout(p.panel);
    g->setVerticalSpacing(6);
    p.heading = intestazione(p.panel, n(1), titolo);
    // Heading, warning and prompt each span both grid columns.
    g->addWidget(p.heading, 0, 0, 1, 2);
    p.warning = etichetta(p.panel, n(2), kAttenzione);
    g->addWidget(p.warning, 1, 0, 1, 2);
    p.choose = etichetta(p.panel, n(3), scegli);
    g->addWidget(p.choose, 2, 0, 1, 2);
    p.grid = new ui::DBGrid(n(4), p.panel);
    p.grid->setDataSource(registro);
    p.grid->addColumn(QStringLiteral("Codice"), QStringLiteral("cod"), 120);
    // The path column differs per register: "percolis" for price lists, "perco" for projects.
    p.grid->addColumn(QStringLiteral("Percorso"), colonnaPercorso, 360);
    p.grid->addColumn(QStringLiteral("Descrizione"), QStringLiteral("nome"), 240);
    p.grid->setReadOnly(true);
    g->addWidget(p.grid, 3, 0, 1, 2);
    p.button = pulsante(p.panel, n(5), bottone);
    // The button sits in column 0 only, aligned left, instead of stretching over the row.
    g->addWidget(p.button, 4, 0, Qt::AlignLeft);
    p.tables = etichetta(p.panel, n(6), QStringLiteral("Tabelle elaborate"));
    g->addWidget(p.tables, 5, 0, 1, 2);
    p.left = lista(p.panel, n(7));
    p.right = lista(p.panel, n(8));
    // The two lists share row 6 side by side.
    g->addWidget(p.left, 6, 0);
    g->addWidget(p.right, 6, 1);
    // The grid row and the lists row share the spare height; every other row keeps its natural
    // size.
    g->setRowStretch(3, 1);
    g->setRowStretch(6, 1);
    return p;
}

} // namespace

RiconversionePage::RiconversionePage(QWidget* parent, TQuotrixF& window) : QWidget(parent), window_(window)
{
    setObjectName(QStringLiteral("RiconversionePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    RadioGroup10 = new ui::RadioGroup(QStringLiteral("RadioGroup10"), this);
    RadioGroup10->setCaption(QStringLiteral("Scegli cosa convertire"));
    RadioGroup10->setItems({QStringLiteral("Listino"), QStringLiteral("Progetto"), QStringLiteral("Sistema")});
    RadioGroup10->setColumns(3);
    column->addWidget(RadioGroup10, 0, Qt::AlignLeft);

    // Object names for the price list panel, in the order pannelloConversione expects.
    static const char* const listino[9] = {"Panel230", "Panel229", "Label215",  "Label150", "DBGrid29",
                                           "SpeedButton63", "Label221", "ListBox5", "ListBox1"};
    PannelloConversione l = pannelloConversione(this, listino, QStringLiteral("Riconversione Listino"),
                                                QStringLiteral("Scegli il Listino da convertire"),
                                                QStringLiteral("Converti Listino"), &DataSistema->DListini,
                                                QStringLiteral("percolis"));
    Panel230 = l.panel;
    Panel229 = l.heading;
    Label215 = l.warning;
    Label150 = l.choose;
    DBGrid29 = l.grid;
    SpeedButton63 = l.button;
    Label221 = l.tables;
    ListBox5 = l.left;
    ListBox1 = l.right;
    column->addWidget(Panel230, 1);
    // Shown only when the radio group's first item is chosen.
    Panel230->hide();

    // Object names for the project panel, in the same order.
    static const char* const progetto[9] = {"Panel231", "Panel232", "Label216",  "Label145", "DBGrid13",
                                            "SpeedButton68", "Label222", "ListBox4", "ListBox6"};
    PannelloConversione p = pannelloConversione(this, progetto, QStringLiteral("Riconversione Progetto"),
                                                QStringLiteral("Scegli il Progetto da convertire"),
                                                QStringLiteral("Converti Progetto"), &DataSistema->DProgetti,
                                                QStringLiteral("perco"));
    Panel231 = p.panel;
    Panel232 = p.heading;
    Label216 = p.warning;
    Label145 = p.choose;
    DBGrid13 = p.grid;
    SpeedButton68 = p.button;
    Label222 = p.tables;
    ListBox4 = p.left;
    ListBox6 = p.right;
    column->addWidget(Panel231, 1);
    Panel231->hide();

    BitBtn11 = new QPushButton(QStringLiteral("Converti archivio sistema"), this);
    BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    column->addWidget(BitBtn11, 0, Qt::AlignLeft);
    // Button, label and log all stay hidden until the "Sistema" item is chosen.
    BitBtn11->hide();
    Label279 = etichetta(this, QStringLiteral("Label279"), QStringLiteral("Tabelle elaborate"));
    column->addWidget(Label279);
    Label279->hide();
    ListBox8 = lista(this, QStringLiteral("ListBox8"));
    column->addWidget(ListBox8, 1);
    ListBox8->hide();
    column->addStretch(0);

    // Each control's handler is set only after every control exists, since the handlers touch the
    // other controls.
    RadioGroup10->onClick = [this] { RadioGroup10Click(); };
    SpeedButton63->onClick = [this] { SpeedButton63Click(); };
    SpeedButton68->onClick = [this] { SpeedButton68Click(); };
    ui::onClicked(BitBtn11, [this] { BitBtn11Click(); });
}

RiconversionePage::~RiconversionePage() = default;

void RiconversionePage::RadioGroup10Click()
{
    // Items 0 and 1 swap the two panels and hide the system button; item 2 hides both panels and
    // shows the system button, label and log. Any other index leaves the page as it is.
    switch (RadioGroup10->itemIndex()) {
    case 0:
        Panel231->hide();
        Panel230->show();
        BitBtn11->hide();
        break;
    case 1:
        Panel230->hide();
        Panel231->show();
        BitBtn11->hide();
        break;
    case 2:
        BitBtn11->show();
        Panel230->hide();
        Panel231->hide();
        Label279->show();
        ListBox8->show();
        break;
    default:
        break;
    }
}

void RiconversionePage::SpeedButton63Click()
{
    // The price list conversion fills ListBox5 and ListBox1.
    ConvertiArchivio(TipoConversione::Listino, ListBox5, ListBox1);
}

void RiconversionePage::SpeedButton68Click()
{
    // The project conversion fills ListBox4 and ListBox6.
    ConvertiArchivio(TipoConversione::Progetto, ListBox4, ListBox6);
}

void RiconversionePage::BitBtn11Click()
{
    // A negative result keeps the system controls on screen; any other result hides them until the
    // "Sistema" item is chosen again.
    if (ConvertiSistema(ListBox8) < 0)
        return;
    BitBtn11->hide();
    Label279->hide();
    ListBox8->hide();
}
