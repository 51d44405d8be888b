/*
 * Builds the price-list page and routes its user actions to the computations declared in
 * analisi_calcoli.h. The page shows either the categories beside the elementary prices, which are
 * then linked to the current category, or the unlinked prices beside the analyses and their lines;
 * the two view buttons switch between these views. Each navigator's beforeAction validates and
 * throws qx::Abort to stop an action, and its onClick then stores keys, costs, prices and
 * publications. The leaving of three boxes runs their exit handlers through eventFilter, and
 * quotrixp.UltimaAzione records the last navigator button, which decides whether the analysis code
 * is checked.
 */
#include "pricelists/analisi_page.h"

#include "common/campi.h"
#include "common/messages.h"
#include "common/tabelle.h"
#include "data/data_modules.h"
#include "data/unit_state.h"
#include "platform/db/data_source.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tab_page.h"
#include "pricelists/analisi_calcoli.h"
#include "pricelists/duplica_ana_window.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using ui::NavButton;

namespace {

// The page made by buildAnalisiPage and returned by analisiPage(); it is set back to null only
// when that same page is destroyed.
AnalisiPage* g_page = nullptr;

// A section title: a label with no object name whose text is bold.
QLabel* intestazione(QWidget* parent, const QString& testo)
{
    QLabel* l = ui::label(parent, QString(), testo);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// An empty box: a text column holding nothing, a number column left blank.
bool vuoto(const db::Field& f)
{
    // A null field is empty whatever its type. A non-null Integer or Float field is never empty
    // here, even when it holds 0; the zero test on usovolte is made separately by its caller.
    if (f.isNull())
        return true;
    const db::FieldType t = f.dataType();
    return t != db::FieldType::Integer && t != db::FieldType::Float && f.asString().isEmpty();
}

// The text stored in quotrixp.UltimaAzione, which DBEdit187Exit compares with "nbEdit" and
// "nbInsert".
QString ultimaAzione(NavButton b)
{
    // The delete button is recorded with its trailing blank, as every navigator of the tab does.
    return b == ui::nbDelete ? QStringLiteral("nbDelete ") : ui::navButtonName(b);
}

} // namespace

// Forgets what was typed in the category box once its row is no longer in edit.
class AnalisiPage::RipartoInSospeso : public db::DataLink {
public:
    // Holds a reference to the page's ripartoDigitato_ flag, which the page sets when the user
    // types in the category box.
    explicit RipartoInSospeso(bool& digitato) : digitato_(digitato) {}
    // Opening or closing the categories dataset drops any typed code.
    void activeChanged() override { digitato_ = false; }
    // Leaving edit, by a post or a cancel, clears the flag, so text typed in an abandoned edit is
    // not applied at the box's next leaving.
    void stateChanged() override
    {
        if (!dataset() || !dataset()->editing())
            digitato_ = false;
    }

private:
    bool& digitato_;
};

// While a new analysis is being typed its lines are empty: the code typed may be
// another analysis's, whose lines are no lines of this one.
class AnalisiPage::VociNuovaAnalisi : public db::DataLink {
public:
    void activeChanged() override { segui(); }
    void stateChanged() override { segui(); }
    void dataSetChanged() override { segui(); }

private:
    // Every notification ends here, and only a change between "inserting" and "not inserting"
    // touches the filter of the lines.
    void segui()
    {
        // True only while Dgesana's dataset is open and holds a header being inserted.
        const bool nuova = dataset() && dataset()->active() && dataset()->state() == db::DatasetState::Insert;
        // Repeated notifications in the same state, such as scrolling, leave the lines' filter as
        // it is.
        if (nuova == nascoste_)
            return;
        nascoste_ = nuova;
        db::Table& voci = DataSistema->analisi;
        if (nuova) {
            // Only rows whose idx is below zero pass this filter, so the lines linked through a
            // code typed into the new header stay out of view.
            voci.setFilter(QStringLiteral("idx < 0"));
            voci.setFiltered(true);
        } else {
            // Filtering is turned off as a whole; the filter text stays set but has no effect.
            voci.setFiltered(false);
        }
    }
    bool nascoste_ = false;
};

// Defined here, where RipartoInSospeso and VociNuovaAnalisi are complete, because the unique_ptr
// members that own them need the complete types to delete them.
AnalisiPage::~AnalisiPage() = default;

// Creates every widget bound to DataSistema's datasets, sets them up, lays them out and wires
// their handlers. The analyses column starts hidden, so the page opens on the prices view.
AnalisiPage::AnalisiPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AnalisiPage"));
    TDataSistema& s = *DataSistema;

    // ---- view buttons
    Panel251 = ui::panel(this, QStringLiteral("Panel251"));
    // BitBtn25 shows the prices view and BitBtn24 the analyses view.
    BitBtn25 = ui::bitBtn(Panel251, QStringLiteral("BitBtn25"), QStringLiteral("Prezzi Elementari"));
    BitBtn24 = ui::bitBtn(Panel251, QStringLiteral("BitBtn24"), QStringLiteral("Analisi Prezzi"));

    // ---- categories
    Panel255 = ui::panel(this, QStringLiteral("Panel255"));
    QLabel* titoloRiparti = intestazione(Panel255, QStringLiteral("Riparti"));
    DBNavigator21 = ui::dbNavigator(Panel255, QStringLiteral("DBNavigator21"), &s.Driparti);
    QLabel* etRiparto = ui::label(Panel255, QStringLiteral("Label167"), QStringLiteral("Riparto :"));
    // The category code box. It takes at most 2 characters, and its leaving applies the code rule
    // in DBEdit167Exit.
    DBEdit167 = ui::dbEdit(Panel255, QStringLiteral("DBEdit167"), &s.Driparti, QStringLiteral("rip"));
    DBMemo16 = ui::dbMemo(Panel255, QStringLiteral("DBMemo16"), &s.Driparti, QStringLiteral("descrizione"));
    DBGrid28 = ui::dbGrid(Panel255, QStringLiteral("DBGrid28"), &s.Driparti);

    // ---- elementary prices
    Panel256 = ui::panel(this, QStringLiteral("Panel256"));
    QLabel* titoloPrezzi = intestazione(Panel256, QStringLiteral("Prezzi Elementari"));
    QLabel* etSettore = ui::label(Panel256, QStringLiteral("Label181"), QStringLiteral("Settore"));
    DBEdit181 = ui::dbEdit(Panel256, QStringLiteral("DBEdit181"), &s.DPrezziEle, QStringLiteral("settore"));
    QLabel* etProg = ui::label(Panel256, QStringLiteral("Label182"), QStringLiteral("Prog."));
    DBEdit182 = ui::dbEdit(Panel256, QStringLiteral("DBEdit182"), &s.DPrezziEle, QStringLiteral("codice"));
    DBMemo13 = ui::dbMemo(Panel256, QStringLiteral("DBMemo13"), &s.DPrezziEle, QStringLiteral("descrizio"));
    QLabel* etUnita = ui::label(Panel256, QStringLiteral("Label184"), QStringLiteral("Unità_Mis."));
    DBEdit184 = ui::dbEdit(Panel256, QStringLiteral("DBEdit184"), &s.DPrezziEle, QStringLiteral("unita_mis"));
    QLabel* etData = ui::label(Panel256, QStringLiteral("Label185"), QStringLiteral("Data Prezzo"));
    DBEdit185 = ui::dbEdit(Panel256, QStringLiteral("DBEdit185"), &s.DPrezziEle, QStringLiteral("dataprezzo"));
    QLabel* etPrezzo = ui::label(Panel256, QStringLiteral("Label186"), QStringLiteral("Prezzo"));
    DBEdit186 = ui::dbEdit(Panel256, QStringLiteral("DBEdit186"), &s.DPrezziEle, QStringLiteral("prezzo"));
    QLabel* etRip = ui::label(Panel256, QStringLiteral("Label195"), QStringLiteral("Rip"));
    DBEdit195 = ui::dbEdit(Panel256, QStringLiteral("DBEdit195"), &s.DPrezziEle, QStringLiteral("rip"));
    QLabel* etScegliSettore = ui::label(Panel256, QStringLiteral("Label196"), QStringLiteral("Scegli Settore :"));
    // Entries 1 to 3 name the sectors in which a price may be inserted. Entry 0 turns the filter
    // off, and entry 4 only filters, since DBNavigator13BeforeAction refuses an insert there.
    ComboBox2 = ui::comboBox(Panel256, QStringLiteral("ComboBox2"),
                             {QStringLiteral("<Tutti>"), QStringLiteral("Manodopera"), QStringLiteral("Materiali"),
                              QStringLiteral("Noli e Trasporti"), QStringLiteral("Prezzi Analizzati")});
    DBNavigator13 = ui::dbNavigator(Panel256, QStringLiteral("DBNavigator13"), &s.DPrezziEle);
    DBGrid22 = ui::dbGrid(Panel256, QStringLiteral("DBGrid22"), &s.DPrezziEle);

    // ---- analyses
    ScrollBox6 = new QScrollArea(this);
    ScrollBox6->setObjectName(QStringLiteral("ScrollBox6"));
    // A click on the panel (its navigators take no focus) leaves the focus in the box
    // being typed into: the panel itself takes none.
    ScrollBox6->setFocusPolicy(Qt::NoFocus);
    // Holds the analyses panel; QScrollArea::setWidget makes the scroll area its owner further
    // down.
    auto* analisi = new QWidget;
    analisi->setObjectName(QStringLiteral("ScrollBox6Contenuto"));
    QLabel* etCodice = ui::label(analisi, QStringLiteral("Label187"), QStringLiteral("Codice"));
    QLabel* etPA = ui::label(analisi, QStringLiteral("Label188"), QStringLiteral("PA."));
    // Together with DBEdit187 and the "PA." and "." labels, this box shows the key of the analysis
    // as PA.rip.codana. It is always read-only, while DBEdit187 is unlocked only by
    // bloccaCodice(false) on insert.
    DBEdit198 = ui::dbEdit(analisi, QStringLiteral("DBEdit198"), &s.Dgesana, QStringLiteral("rip"));
    QLabel* etPunto = ui::label(analisi, QStringLiteral("Label189"), QStringLiteral("."));
    DBEdit187 = ui::dbEdit(analisi, QStringLiteral("DBEdit187"), &s.Dgesana, QStringLiteral("codana"));
    QLabel* etScegliRiparto = ui::label(analisi, QStringLiteral("Label190"), QStringLiteral("Scegli Riparto :"));
    // Chooses the header's category. CaricaComboRiparti fills it, and it is enabled only after the
    // header navigator's edit or insert.
    ComboBox3 = ui::comboBox(analisi, QStringLiteral("ComboBox3"));
    QLabel* etDescrizione = ui::label(analisi, QStringLiteral("Label191"), QStringLiteral("Descizione sintetica"));
    DBMemo14 = ui::dbMemo(analisi, QStringLiteral("DBMemo14"), &s.Dgesana, QStringLiteral("descrizio"));
    QLabel* etCosto = ui::label(analisi, QStringLiteral("Label192"), QStringLiteral("Costo"));
    // The cost and the application price are computed from the lines and the percentages, so these
    // boxes are never typed into.
    DBEdit189 = ui::dbEdit(analisi, QStringLiteral("DBEdit189"), &s.Dgesana, QStringLiteral("costo"));
    QLabel* etSpese = ui::label(analisi, QStringLiteral("Label193"), QStringLiteral("% Spese gen."));
    DBEdit197 = ui::dbEdit(analisi, QStringLiteral("DBEdit197"), &s.Dgesana, QStringLiteral("spese_gen"));
    QLabel* etUtile = ui::label(analisi, QStringLiteral("Label194"), QStringLiteral("% Utile"));
    DBEdit190 = ui::dbEdit(analisi, QStringLiteral("DBEdit190"), &s.Dgesana, QStringLiteral("percutili"));
    QLabel* etPrezzoApp = ui::label(analisi, QStringLiteral("Label197"), QStringLiteral("Prezzo di Applicazione"));
    DBEdit191 = ui::dbEdit(analisi, QStringLiteral("DBEdit191"), &s.Dgesana, QStringLiteral("prezzo_app"));
    QLabel* etUnitaAna = ui::label(analisi, QStringLiteral("Label198"), QStringLiteral("Unità Mis."));
    DBEdit196 = ui::dbEdit(analisi, QStringLiteral("DBEdit196"), &s.Dgesana, QStringLiteral("unita_mis"));
    DBNavigator14 = ui::dbNavigator(analisi, QStringLiteral("DBNavigator14"), &s.Dgesana);
    SpeedButton13 = ui::speedButton(analisi, QStringLiteral("SpeedButton13"), QStringLiteral("Duplica Analisi"));
    QLabel* titoloAnalisi = intestazione(analisi, QStringLiteral("Analisi"));
    DBGrid6 = ui::dbGrid(analisi, QStringLiteral("DBGrid6"), &s.Dgesana);
    QLabel* titoloVoci = intestazione(analisi, QStringLiteral("Voci dell'analisi"));
    DBGrid23 = ui::dbGrid(analisi, QStringLiteral("DBGrid23"), &s.Danalisi);
    DBNavigator15 = ui::dbNavigator(analisi, QStringLiteral("DBNavigator15"), &s.Danalisi);
    QLabel* etCoeff = ui::label(analisi, QStringLiteral("Label199"), QStringLiteral("Coeff.Utilizzo"));
    DBEdit192 = ui::dbEdit(analisi, QStringLiteral("DBEdit192"), &s.Danalisi, QStringLiteral("coeffi"));
    QLabel* etUso = ui::label(analisi, QStringLiteral("Label200"), QStringLiteral("Utilizzo Num.Volte"));
    DBEdit193 = ui::dbEdit(analisi, QStringLiteral("DBEdit193"), &s.Danalisi, QStringLiteral("usovolte"));

    // ---- settings
    DBEdit167->setMaxLength(2);
    // The sector and category of a price are filled in by DBNavigator13Click on insert, not typed.
    DBEdit181->setReadOnly(true);
    DBEdit195->setReadOnly(true);
    DBGrid28->addColumn(QStringLiteral("Rip"), QStringLiteral("rip"), 50);
    DBGrid28->addColumn(QStringLiteral("descrizione"), QStringLiteral("descrizione"), 220);
    // The grids only show and move between rows; all editing goes through the boxes.
    DBGrid22->setReadOnly(true);
    DBGrid22->addColumn(QStringLiteral("Set."), QStringLiteral("settore"), 40);
    DBGrid22->addColumn(QStringLiteral("Codice"), QStringLiteral("clacod"), 110);
    DBGrid22->addColumn(QStringLiteral("Un.Mis."), QStringLiteral("unita_mis"), 60);
    DBGrid22->addColumn(QStringLiteral("Data"), QStringLiteral("dataprezzo"), 80);
    DBGrid22->addColumn(QStringLiteral("Prezzo"), QStringLiteral("prezzo"), 80, Qt::AlignRight);
    DBEdit198->setReadOnly(true);
    DBEdit187->setReadOnly(true);
    ComboBox3->setEnabled(false);
    DBEdit189->setReadOnly(true);
    DBEdit191->setReadOnly(true);
    // The navigators ask nothing themselves: the page's own question decides a deletion.
    DBNavigator14->setConfirmDelete(false);
    DBNavigator15->setConfirmDelete(false);
    DBGrid6->setReadOnly(true);
    DBGrid6->addColumn(QStringLiteral("Codice"), QStringLiteral("codana"), 70);
    DBGrid6->addColumn(QStringLiteral("Descizione"), QStringLiteral("descrizio"), 220);
    DBGrid6->addColumn(QStringLiteral("Costo"), QStringLiteral("costo"), 80, Qt::AlignRight);
    DBGrid6->addColumn(QStringLiteral("%Ut."), QStringLiteral("percutili"), 50, Qt::AlignRight);
    DBGrid6->addColumn(QStringLiteral("Prezzo"), QStringLiteral("prezzo_app"), 80, Qt::AlignRight);
    DBGrid23->setReadOnly(true);
    DBGrid23->addColumn(QStringLiteral("Codice"), QStringLiteral("codice"), 110);
    DBGrid23->addColumn(QStringLiteral("Descrizione"), QStringLiteral("descrizio"), 220);
    DBGrid23->addColumn(QStringLiteral("Prezzo"), QStringLiteral("prezzo"), 80, Qt::AlignRight);
    DBGrid23->addColumn(QStringLiteral("Coeff."), QStringLiteral("coeffi"), 60, Qt::AlignRight);
    DBGrid23->addColumn(QStringLiteral("N.U."), QStringLiteral("usovolte"), 50, Qt::AlignRight);
    DBGrid23->addColumn(QStringLiteral("Costo"), QStringLiteral("costo"), 80, Qt::AlignRight);
    // The coefficient and use-count boxes drop their edit mask and stay read-only until the lines
    // navigator's edit or insert unlocks them.
    for (ui::DBEdit* e : {DBEdit192, DBEdit193}) {
        e->setEditMask(QString());
        e->setReadOnly(true);
    }

    // ---- layout
    auto* pulsanti = new QHBoxLayout(Panel251);
    pulsanti->setContentsMargins(6, 4, 6, 4);
    pulsanti->addWidget(BitBtn25);
    pulsanti->addWidget(BitBtn24);
    pulsanti->addStretch(1);

    auto* r = new QGridLayout(Panel255);
    r->addWidget(titoloRiparti, 0, 0, 1, 2);
    r->addWidget(DBNavigator21, 1, 0, 1, 2);
    r->addWidget(etRiparto, 2, 0);
    r->addWidget(DBEdit167, 2, 1);
    r->addWidget(DBMemo16, 3, 0, 1, 2);
    r->addWidget(DBGrid28, 4, 0, 1, 2);
    r->setRowStretch(4, 1);
    DBMemo16->setMaximumHeight(70);

    auto* p = new QGridLayout(Panel256);
    int row = 0;
    p->addWidget(titoloPrezzi, row++, 0, 1, 4);
    p->addWidget(etSettore, row, 0);
    p->addWidget(DBEdit181, row, 1);
    p->addWidget(etRip, row, 2);
    p->addWidget(DBEdit195, row++, 3);
    p->addWidget(etProg, row, 0);
    p->addWidget(DBEdit182, row++, 1);
    p->addWidget(DBMemo13, row++, 0, 1, 4);
    p->addWidget(etUnita, row, 0);
    p->addWidget(DBEdit184, row, 1);
    p->addWidget(etData, row, 2);
    p->addWidget(DBEdit185, row++, 3);
    p->addWidget(etPrezzo, row, 0);
    p->addWidget(DBEdit186, row++, 1);
    p->addWidget(etScegliSettore, row, 0);
    p->addWidget(ComboBox2, row++, 1, 1, 3);
    p->addWidget(DBNavigator13, row++, 0, 1, 4);
    p->addWidget(DBGrid22, row, 0, 1, 4);
    p->setRowStretch(row, 1);
    DBMemo13->setMaximumHeight(70);

    auto* a = new QGridLayout(analisi);
    row = 0;
    auto* codice = new QHBoxLayout;
    codice->addWidget(etPA);
    codice->addWidget(DBEdit198);
    codice->addWidget(etPunto);
    codice->addWidget(DBEdit187);
    codice->addStretch(1);
    DBEdit198->setMaximumWidth(50);
    DBEdit187->setMaximumWidth(90);
    a->addWidget(etCodice, row, 0);
    a->addLayout(codice, row, 1);
    a->addWidget(etScegliRiparto, row, 2);
    a->addWidget(ComboBox3, row++, 3);
    a->addWidget(etDescrizione, row++, 0, 1, 4);
    a->addWidget(DBMemo14, row++, 0, 1, 4);
    DBMemo14->setMaximumHeight(60);
    a->addWidget(etCosto, row, 0);
    a->addWidget(DBEdit189, row, 1);
    a->addWidget(etSpese, row, 2);
    a->addWidget(DBEdit197, row++, 3);
    a->addWidget(etUtile, row, 0);
    a->addWidget(DBEdit190, row, 1);
    a->addWidget(etPrezzoApp, row, 2);
    a->addWidget(DBEdit191, row++, 3);
    a->addWidget(etUnitaAna, row, 0);
    a->addWidget(DBEdit196, row++, 1);
    a->addWidget(DBNavigator14, row, 0, 1, 2);
    a->addWidget(SpeedButton13, row++, 2, 1, 2, Qt::AlignLeft);
    a->addWidget(titoloAnalisi, row++, 0, 1, 4);
    a->addWidget(DBGrid6, row++, 0, 1, 4);
    a->addWidget(titoloVoci, row++, 0, 1, 4);
    a->addWidget(DBGrid23, row++, 0, 1, 4);
    a->addWidget(DBNavigator15, row++, 0, 1, 4);
    a->addWidget(etCoeff, row, 0);
    a->addWidget(DBEdit192, row, 1);
    a->addWidget(etUso, row, 2);
    a->addWidget(DBEdit193, row++, 3);
    DBGrid6->setMinimumHeight(160);
    DBGrid23->setMinimumHeight(160);
    ScrollBox6->setWidget(analisi);
    ScrollBox6->setWidgetResizable(true);

    // Three columns with stretch factors 2:3:4: categories, prices, analyses.
    auto* colonne = new QHBoxLayout;
    colonne->addWidget(Panel255, 2);
    colonne->addWidget(Panel256, 3);
    colonne->addWidget(ScrollBox6, 4);
    auto* pagina = new QVBoxLayout(this);
    pagina->setContentsMargins(4, 4, 4, 4);
    pagina->addWidget(Panel251);
    pagina->addLayout(colonne, 1);
    // The analyses column is hidden, so only the categories and the prices are shown at first.
    ScrollBox6->hide();

    // ---- wiring
    ui::onClicked(BitBtn25, [this] { BitBtn25Click(); });
    ui::onClicked(BitBtn24, [this] { BitBtn24Click(); });
    // QComboBox::activated is emitted only for a choice the user makes, so the setCurrentIndex(-1)
    // in CaricaComboRiparti does not run ComboBox3Change.
    ui::connectHandler(ComboBox2, &QComboBox::activated, [this] { ComboBox2Change(); });
    // A beforeAction that throws qx::Abort stops the navigator's action. onClick runs after the
    // action has been carried out.
    DBNavigator13->beforeAction = [this](NavButton b) { DBNavigator13BeforeAction(b); };
    DBNavigator13->onClick = [this](NavButton b) { DBNavigator13Click(b); };
    ui::connectHandler(ComboBox3, &QComboBox::activated, [this] { ComboBox3Change(); });
    DBNavigator14->beforeAction = [this](NavButton b) { DBNavigator14BeforeAction(b); };
    DBNavigator14->onClick = [this](NavButton b) { DBNavigator14Click(b); };
    DBNavigator15->beforeAction = [this](NavButton b) { DBNavigator15BeforeAction(b); };
    DBNavigator15->onClick = [this](NavButton b) { DBNavigator15Click(b); };
    SpeedButton13->onClick = [this] { SpeedButton13Click(); };
    // Focus-outs of these three boxes are handled in eventFilter, which runs their exit handlers.
    DBEdit167->installEventFilter(this);
    DBEdit187->installEventFilter(this);
    DBEdit193->installEventFilter(this);
    // Clears ripartoDigitato_ whenever the current category row is no longer in edit.
    ripartoInSospeso_ = std::make_unique<RipartoInSospeso>(ripartoDigitato_);
    ripartoInSospeso_->setDataSource(&s.Driparti);
    // textEdited is emitted only for the user's typing and not for text set by code, so the flag
    // marks a code that was actually typed.
    connect(DBEdit167, &QLineEdit::textEdited, this, [this] { ripartoDigitato_ = true; });
    // Whatever posts a category (the navigator, a move of the grid), its code stays with its prices.
    s.riparti.beforePost = [](db::Dataset& riparti) { controllaCambioRiparto(DataSistema->ZSistema, riparti); };
    // While a new header is being inserted, the lines are hidden.
    vociNuovaAnalisi_ = std::make_unique<VociNuovaAnalisi>();
    vociNuovaAnalisi_->setDataSource(&s.Dgesana);
}

// The boxes' leaving (OnExit): after the box has handed its text to its field.
bool AnalisiPage::eventFilter(QObject* watched, QEvent* event)
{
    // Esc gives the box its stored text back: nothing typed is left for the code rule.
    if (watched == DBEdit167 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && DBEdit167->modified())
        ripartoDigitato_ = false;
    // Only a focus-out of the three watched boxes gets the handling below; any other event takes
    // the default path.
    if (event->type() != QEvent::FocusOut || (watched != DBEdit167 && watched != DBEdit187 && watched != DBEdit193))
        return QWidget::eventFilter(watched, event);
    // The box gets the focus-out first, so it hands its text to its field before the exit handler
    // reads that field. The cast to QObject* reaches the public virtual event(), which is
    // protected in QWidget.
    auto* box = static_cast<ui::DBEdit*>(watched);
    static_cast<QObject*>(box)->event(event);
    // Qt reports why the box lost the focus.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
    // Another window taking the focus (a message box, a menu) is no leaving of the box.
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return true;
    if (box->hasFocus()) // the handover failed and the box took the focus back
        return true;
    // Exactly one exit handler runs, chosen by the box that was left.
    ui::runHandler([&] {
        if (box == DBEdit167)
            DBEdit167Exit();
        else if (box == DBEdit187)
            DBEdit187Exit();
        else
            DBEdit193Exit();
    });
    // True stops the event from being delivered again, since the box already received it above.
    return true;
}

// Locks (on) or unlocks the analysis code box, and only that box.
void AnalisiPage::bloccaCodice(bool on)
{
    DBEdit187->setReadOnly(on);
}

// ---- elementary prices

void AnalisiPage::TabSheet12Show()
{
    // The prices keep whatever link they had: only "Prezzi Elementari" links them again.
    ScrollBox6->hide();
    // These are the same panels BitBtn25Click shows, but the master link of the prices is left
    // unchanged.
    Panel255->show();
    Panel256->show();
}

// The prices view. The prices are linked to Driparti through rip, so the list follows the current
// category.
void AnalisiPage::BitBtn25Click()
{
    ScrollBox6->hide();
    Panel255->show();
    Panel256->show();
    DataSistema->PrezziEle.setMasterLink(&DataSistema->Driparti, QStringLiteral("rip"), QStringLiteral("rip"));
}

void AnalisiPage::ComboBox2Change()
{
    db::Table& prezzi = DataSistema->PrezziEle;
    // Filtering goes off first, so when filtroSettore returns "", for entry 0 or no choice, every
    // price is shown. Entry 2, for example, filters on "SETTORE='MT'".
    prezzi.setFiltered(false);
    const QString filtro = filtroSettore(ComboBox2->currentIndex());
    if (!filtro.isEmpty()) {
        prezzi.setFilter(filtro);
        prezzi.setFiltered(true);
    }
}

// Only an insert is checked here. It is allowed in entries 1 to 3 and refused for entry 0, entry 4
// or no choice (-1).
void AnalisiPage::DBNavigator13BeforeAction(NavButton b)
{
    if (b != ui::nbInsert)
        return;
    const int indice = ComboBox2->currentIndex();
    if (indice >= 1 && indice <= 3)
        return;
    // Refused before the new row opens: nothing is pending while the warning is up, so
    // nothing (a grid editor closing, a post of the categories) can write it.
    quotrixp.UltimaAzione = ultimaAzione(b);
    MostraAvviso(QStringLiteral("Devi selezionare il Settore o Settore non permesso"));
    // Stops the insert, so the navigator opens no new row.
    throw qx::Abort();
}

void AnalisiPage::DBNavigator13Click(NavButton b)
{
    db::Table& prezzi = DataSistema->PrezziEle;
    quotrixp.UltimaAzione = ultimaAzione(b);
    switch (b) {
    case ui::nbEdit:
        DBEdit182->setFocus();
        break;
    case ui::nbInsert: {
        // Runs only when the insert has opened a row in edit.
        if (!prezzi.editing())
            break;
        db::Table& riparti = DataSistema->riparti;
        // The new price's category is the current category row, or "" when the categories are
        // closed or empty.
        const QString rip = riparti.active() && !riparti.isEmpty() ? campo(riparti, "rip").asString() : QString();
        // The sector code comes from the entry, which must be 1 to 3 here ("MD", "MT", "NT"),
        // since any other entry was refused before the insert.
        campo(prezzi, "settore").setAsString(CodiceSettore(ComboBox2->currentIndex()));
        campo(prezzi, "rip").setAsString(rip);
        break;
    }
    // The navigator has already posted the row; it is then reopened, keyed and posted again.
    case ui::nbPost:
        // The key follows what the sector, category and code boxes hold.
        if (prezzi.active() && !prezzi.isEmpty()) {
            prezzi.edit();
            // The key is settore.rip.codice: "MD", "07" and "12" give "MD.07.12".
            campo(prezzi, "clacod")
                .setAsString(campo(prezzi, "settore").asString() + QLatin1Char('.') + campo(prezzi, "rip").asString() +
                             QLatin1Char('.') + campo(prezzi, "codice").asString());
            prezzi.post();
        }
        break;
    default:
        break;
    }
}

// Applies the code rule when the category box is left.
void AnalisiPage::DBEdit167Exit()
{
    db::Table& riparti = DataSistema->riparti;
    // The rule takes what the user typed into a new or edited category; a row at rest,
    // or one in edit whose code was not typed, keeps its code as it is.
    const bool nuovo = riparti.active() && riparti.state() == db::DatasetState::Insert;
    const bool inModifica = riparti.active() && riparti.state() == db::DatasetState::Edit;
    // A row at rest, or a row in edit whose code was not typed, is left alone; the flag is cleared
    // either way.
    if (!nuovo && !(inModifica && ripartoDigitato_)) {
        ripartoDigitato_ = false;
        return;
    }
    const QString testo = DBEdit167->text();
    // A single digit is padded (" 7" gives "07"); text that is no whole number gives nothing.
    const std::optional<QString> codice = codiceRiparto(testo);
    if (!codice) {
        // What is left in the box is checked again at the next leaving.
        ShowMessage(testo + QStringLiteral(" non è un codice valido per Riparti prego prova ancora."));
        DBEdit167->setFocus();
        return;
    }
    // A valid code is taken, so the typed text counts as handled from here on.
    ripartoDigitato_ = false;
    db::Field& rip = campo(riparti, "rip");
    if (inModifica) {
        // The code the category had before this edit.
        const QString vecchio = rip.oldValue().toText();
        // Moving a category that has elementary prices to another code is refused, and the field
        // gets its old code back. controllaCambioRiparto refuses the same change on any other path
        // to a post.
        if (*codice != vecchio && ripartoConPrezzi(DataSistema->ZSistema, vecchio)) {
            MostraAvviso(messaggioRipartoConPrezzi(vecchio));
            rip.setAsString(vecchio);
            DBEdit167->setFocus();
            return;
        }
    }
    // The field is written only when the rule changed it: a typed "7" becomes "07", while "12"
    // stays as it is.
    if (*codice != rip.asString())
        rip.setAsString(*codice);
}

// ---- analyses

void AnalisiPage::BitBtn24Click()
{
    // Every category's prices, so that any of them can go into a line.
    DataSistema->PrezziEle.setMasterLink(nullptr, QString(), QString());
    Panel255->hide();
    Panel256->show();
    ScrollBox6->show();
    // The category list is refreshed, but it stays disabled and the code stays locked until the
    // header navigator's edit or insert.
    CaricaComboRiparti();
    ComboBox3->setEnabled(false);
    bloccaCodice(true);
}

// Fills the header's category box from the categories and keeps their codes in ripartiCombo_, in
// the same order, so entry i stands for code i.
void AnalisiPage::CaricaComboRiparti()
{
    ComboBox3->clear();
    ripartiCombo_.clear();
    db::Table& riparti = DataSistema->riparti;
    if (riparti.active() && !riparti.isEmpty()) {
        // The loop moves the current row of the categories through every row.
        for (riparti.first(); !riparti.eof(); riparti.next()) {
            const QString rip = campo(riparti, "rip").asString();
            ComboBox3->addItem(rip + QLatin1Char('-') + campo(riparti, "descrizione").asString());
            ripartiCombo_.append(rip);
        }
    }
    // No entry is selected, so a header's category is written only by a choice the user makes.
    ComboBox3->setCurrentIndex(-1);
}

void AnalisiPage::ComboBox3Change()
{
    const int i = ComboBox3->currentIndex();
    db::Table& gesana = DataSistema->gesana;
    // Nothing is written when no entry is chosen, when the index is outside the list of codes, or
    // when the header is neither edited nor inserted.
    if (i < 0 || i >= ripartiCombo_.size() || !gesana.editing())
        return;
    // The category of the entry as stored, whatever its length.
    campo(gesana, "rip").setAsString(ripartiCombo_.at(i));
    // The key changes with the category: the code typed before is checked again.
    DBEdit187Exit();
}

void AnalisiPage::DBNavigator14BeforeAction(NavButton b)
{
    TDataSistema& s = *DataSistema;
    db::Table& gesana = s.gesana;
    // The delete is decided here and Abort is thrown afterwards whatever the answer, so the
    // navigator never deletes on its own.
    if (b == ui::nbDelete) {
        quotrixp.UltimaAzione = QStringLiteral("nbDelete ");
        // One question decides: the lines and the header go together, or nothing goes.
        if (ChiediConferma(QStringLiteral("Cancello i prezzi elementari dell'analisi?")))
            eliminaAnalisi(s.ZSistema, gesana, s.analisi);
        throw qx::Abort();
    }
    // Only the post of a header in edit or insert is checked.
    if (b != ui::nbPost || !gesana.editing())
        return;
    // The boxes' pending text reaches the fields before they are checked.
    gesana.updateRecord();
    // The code, both percentages and the unit of measure are all required.
    const bool completo = !vuoto(campo(gesana, "codana")) && !vuoto(campo(gesana, "percutili")) &&
                          !vuoto(campo(gesana, "unita_mis")) && !vuoto(campo(gesana, "spese_gen"));
    if (!completo) {
        // A yes keeps the header in edit and sends the focus to the unit box.
        if (ChiediConferma(QStringLiteral("Riempi i campi obbligatori"))) {
            DBEdit196->setFocus();
            throw qx::Abort();
        }
        // A new header is dropped, a stored one goes back to what it was.
        gesana.cancel();
        ComboBox3->setEnabled(false);
        bloccaCodice(true);
        throw qx::Abort();
    }
    // Key 0 excludes no row for a new header. A stored header excludes its own row, so posting it
    // again with the same code passes.
    const std::int64_t proprio = gesana.state() == db::DatasetState::Insert ? 0 : gesana.currentKey();
    // A code already used by another analysis stops the post.
    if (codiceAnalisiPresente(s.ZSistema, campo(gesana, "codana").asString(), proprio)) {
        MostraInfo(QStringLiteral("il Codice immesso è già presente, cambialo!"));
        DBEdit187->setFocus();
        throw qx::Abort();
    }
}

void AnalisiPage::DBNavigator14Click(NavButton b)
{
    TDataSistema& s = *DataSistema;
    quotrixp.UltimaAzione = ultimaAzione(b);
    switch (b) {
    // In edit the code stays locked and only the category can change, through the box, which is
    // filled and enabled.
    case ui::nbEdit:
        quotrixp.InInserimento = false;
        CaricaComboRiparti();
        ComboBox3->setEnabled(true);
        DBMemo14->setFocus();
        bloccaCodice(true);
        break;
    // Only an insert unlocks the code box and puts the focus there.
    case ui::nbInsert:
        quotrixp.InInserimento = true;
        CaricaComboRiparti();
        ComboBox3->setEnabled(true);
        bloccaCodice(false);
        DBEdit187->setFocus();
        break;
    case ui::nbPost: {
        // With no headers there is nothing to compute.
        if (s.gesana.isEmpty())
            break;
        // The cost from the lines, the key, the price and their publication go together
        // or not at all.
        registraAnalisi(s.ZSistema, s.gesana, s.analisi, QDateTime::currentDateTime());
        // The header is stored, so its code is locked again.
        bloccaCodice(true);
        // A price left in edit above waits for its own post (which keys it).
        rileggi(s.PrezziEle);
        ComboBox3->setEnabled(false);
        break;
    }
    // A cancel or a refresh locks the header's category and code again.
    case ui::nbCancel:
        DBEdit192->setReadOnly(true);
        ComboBox3->setEnabled(false);
        bloccaCodice(true);
        break;
    case ui::nbRefresh:
        DBEdit193->setReadOnly(true);
        ComboBox3->setEnabled(false);
        bloccaCodice(true);
        break;
    default:
        break;
    }
}

// Warns, without refusing anything, when the analysis key would repeat the key of another
// elementary price.
void AnalisiPage::DBEdit187Exit()
{
    // Runs only after a navigator's edit or insert was the last action; any later navigator
    // button, on any panel, turns the check off.
    if (quotrixp.UltimaAzione != QLatin1String("nbEdit") && quotrixp.UltimaAzione != QLatin1String("nbInsert"))
        return;
    TDataSistema& s = *DataSistema;
    db::Table& gesana = s.gesana;
    // Nothing is checked when the headers are closed, or are empty with no row being typed.
    if (!gesana.active() || (gesana.isEmpty() && !gesana.editing()))
        return;
    const QString codana = campo(gesana, "codana").asString();
    if (codana.isEmpty())
        return;
    // For example, rip "07" and codana "A1" give "PA.07.A1".
    const QString chiave = chiaveAnalisi(campo(gesana, "rip").asString(), codana);
    // The analysis's own publication is no other price.
    QString propria;
    // In edit the key is the one the header had before the edit, and at rest it is its current
    // key. A new header has no key of its own, so any existing price with the key is reported.
    if (gesana.state() == db::DatasetState::Edit)
        propria = campo(gesana, "clacod").oldValue().toText();
    else if (gesana.state() == db::DatasetState::Browse)
        propria = campo(gesana, "clacod").asString();
    // The focus goes back to the code box; the duplicate test on codana at the post is what
    // refuses a repeated code.
    if (chiave != propria && prezzoElementarePresente(s.ZSistema, chiave)) {
        MostraInfo(QStringLiteral("il Codice immesso è già presente, cambialo!"));
        DBEdit187->setFocus();
    }
}

namespace {

// A new line takes the elementary price current now; without one it has none.
void copiaPrezzo(db::Dataset& voce)
{
    // The line takes six columns from the current row of the prices, which include the key, stored
    // in codice.
    db::Table& prezzi = DataSistema->PrezziEle;
    // With no current price the columns of the line are left as they were inserted.
    if (!prezzi.active() || prezzi.isEmpty())
        return;
    campo(voce, "codice").setAsString(campo(prezzi, "clacod").asString());
    campo(voce, "descrizio").setAsString(campo(prezzi, "descrizio").asString());
    campo(voce, "prezzo").setValue(campo(prezzi, "prezzo").value());
    campo(voce, "unita_mis").setAsString(campo(prezzi, "unita_mis").asString());
    campo(voce, "rip").setAsString(campo(prezzi, "rip").asString());
    campo(voce, "settore").setAsString(campo(prezzi, "settore").asString());
}

} // namespace

void AnalisiPage::DBNavigator15BeforeAction(NavButton b)
{
    TDataSistema& s = *DataSistema;
    // The lines of a header that is being inserted can be neither added nor edited.
    if ((b == ui::nbInsert || b == ui::nbEdit) && s.gesana.state() == db::DatasetState::Insert) {
        // A line belongs to an analysis that is stored: its code is settled then.
        quotrixp.UltimaAzione = ultimaAzione(b);
        MostraAvviso(QStringLiteral("Registra prima la nuova analisi, poi aggiungi le sue voci."));
        throw qx::Abort();
    }
    // The lines navigator, too, asks nothing itself; the line is removed by eliminaVoce together
    // with the new cost, and Abort follows whatever the answer.
    if (b == ui::nbDelete) {
        quotrixp.UltimaAzione = ultimaAzione(b);
        // The line and the analysis's cost and price without it go together: deleted
        // and recomputed here, the navigator's own deletion is not needed.
        if (ui::showMessage(ui::MessageKind::Confirmation, QStringLiteral("Eliminare il record?"), ui::Yes | ui::No) ==
            ui::Yes) {
            eliminaVoce(s.ZSistema, s.gesana, s.analisi, QDateTime::currentDateTime());
            rileggi(s.PrezziEle); // a price left in edit stays so
        }
        throw qx::Abort();
    }
    if (b != ui::nbPost)
        return;
    // Recorded for the post even when no line is in edit.
    quotrixp.UltimaAzione = QStringLiteral("nbPost");
    db::Table& voci = s.analisi;
    if (!voci.editing())
        return;
    voci.updateRecord();
    // A zero use count becomes 1 before the check, and a use count still zero afterwards is
    // refused like an empty one.
    usoAlmenoUnaVolta(voci);
    const db::Field& uso = campo(voci, "usovolte");
    if (vuoto(campo(voci, "coeffi")) || vuoto(uso) || uso.asFloat() == 0) {
        // A yes keeps the line in edit; a no cancels it and locks the boxes again.
        if (ChiediConferma(QStringLiteral("Riempi i campi obbligatori"))) {
            DBEdit192->setFocus();
            throw qx::Abort();
        }
        voci.cancel();
        DBEdit192->setReadOnly(true);
        DBEdit193->setReadOnly(true);
        throw qx::Abort();
    }
}

void AnalisiPage::DBNavigator15Click(NavButton b)
{
    TDataSistema& s = *DataSistema;
    db::Table& voci = s.analisi;
    quotrixp.UltimaAzione = ultimaAzione(b);
    switch (b) {
    case ui::nbEdit:
        DBEdit192->setReadOnly(false);
        DBEdit193->setReadOnly(false);
        DBEdit192->setFocus();
        break;
    case ui::nbInsert:
        // After an insert opens a row, it takes the current header's code and the current price.
        if (voci.editing()) {
            if (s.gesana.active() && !s.gesana.isEmpty())
                campo(voci, "codana").setAsString(campo(s.gesana, "codana").asString());
            copiaPrezzo(voci);
        }
        DBEdit192->setReadOnly(false);
        DBEdit193->setReadOnly(false);
        DBEdit192->setFocus();
        break;
    case ui::nbPost: {
        // With no lines there is nothing to compute.
        if (voci.isEmpty())
            break;
        // The line's price and cost and the analysis's cost and price go together or not
        // at all. A header in edit keeps its pending edits; its cost is written beside them.
        db::Transaction t(s.ZSistema, {&voci});
        // A header that is not being edited is given back as it was if the transaction fails,
        // while one in edit keeps its pending edits.
        if (!s.gesana.editing())
            t.restoreOnRollback(&s.gesana);
        // The navigator has already posted the line; it is reopened to take its code, price and
        // cost.
        voci.edit();
        if (s.gesana.active() && !s.gesana.isEmpty())
            campo(voci, "codana").setAsString(campo(s.gesana, "codana").asString());
        // The line keeps its own elementary price, as it stands now; another price is
        // taken by adding a line.
        aggiornaVoceDalPrezzo(s.ZSistema, voci);
        // For example, prezzo 10, coeffi 3 and usovolte 2 give 3 / 2 × 10 = 15.00.
        campo(voci, "costo").setAsFloat(costoVoce(campo(voci, "prezzo").asFloat(), campo(voci, "coeffi").asFloat(),
                                                  campo(voci, "usovolte").asFloat()));
        voci.post();
        // The stored line is now part of the sum that becomes the analysis cost, and the price and
        // its publication follow from that cost.
        RicalcolaCostoAnalisi(s.gesana, voci);
        aggiornaPrezzoAnalisi(s.ZSistema, s.gesana, QDateTime::currentDateTime());
        // Reached only when every step above has succeeded.
        t.commit();
        // A price left in edit above waits for its own post (which keys it).
        rileggi(s.PrezziEle);
        // The line is stored, so its boxes are locked again.
        DBEdit192->setReadOnly(true);
        DBEdit193->setReadOnly(true);
        break;
    }
    case ui::nbCancel:
        DBEdit192->setReadOnly(true);
        break;
    case ui::nbRefresh:
        DBEdit193->setReadOnly(true);
        break;
    default:
        break;
    }
}

void AnalisiPage::DBEdit193Exit()
{
    // Left at zero, the price is used once; what is typed on the way ("0,5") is kept.
    usoAlmenoUnaVolta(DataSistema->analisi);
}

void AnalisiPage::SpeedButton13Click()
{
    // Without the duplicate window the button does nothing.
    if (!DuplicaAnaF)
        return;
    // The activation after the window hides every page control: this page comes back.
    ui::keepVisibleAfterActivation(ui::enclosingPageControl(this));
    // The duplicate window runs modally, and the handler waits for it to close.
    ui::execModal(*DuplicaAnaF);
}

// ---- building and activation

AnalisiPage* buildAnalisiPage(ui::TabSheet* TabSheet12)
{
    ui::TabPage* tab = ui::TabPage::of(TabSheet12);
    // The page goes into the sheet's page body when the sheet has one, and into the sheet itself
    // otherwise.
    QWidget* body = tab ? tab->body() : static_cast<QWidget*>(TabSheet12);
    auto* page = new AnalisiPage(body);
    // A body with no layout gets a margin-free vertical one, so the page fills it.
    if (!body->layout()) {
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
    }
    body->layout()->addWidget(page);
    // Each showing of the tab sheet brings back the prices view.
    TabSheet12->onShow = [page] { page->TabSheet12Show(); };
    g_page = page;
    // The lambda has no context object and captures only the pointer's value, which it compares
    // and never dereferences.
    QObject::connect(page, &QObject::destroyed, [page] {
        if (g_page == page)
            g_page = nullptr;
    });
    return page;
}

// Null before buildAnalisiPage has run, or after its page has been destroyed.
AnalisiPage* analisiPage()
{
    return g_page;
}

void analisiPageActivate()
{
    // Drops the sector filter and links the prices again to the current category, as the prices
    // view does.
    db::Table& prezzi = DataSistema->PrezziEle;
    prezzi.setFiltered(false);
    prezzi.setMasterLink(&DataSistema->Driparti, QStringLiteral("rip"), QStringLiteral("rip"));
}
