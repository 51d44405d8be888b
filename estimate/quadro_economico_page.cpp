/*
 * Builds the page for the final elements and the cost summary, with every box bound to a field of
 * the project row through DProgetto, and reacts mostly when a box is left. Leaving is detected
 * from the application's focus changes: focusMosso looks up the widget losing focus in uscite_ and
 * runs its handler. That handler recomputes one derived amount, usually between its own edit and
 * post. An event filter refuses non-numeric keys in the project VAT rate box and clears the
 * typed-amount flag of the expenses box on Esc. The rate box goes read-only whenever DIV_RIPART,
 * followed through divisione_, marks the project as divided.
 */
#include "estimate/quadro_economico_page.h"

#include "common/amount_words.h"
#include "common/messages.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "estimate/quadro_economico.h"
#include "estimate/ricalcolo_tutto.h"
#include "estimate/totali.h"
#include "platform/db/format.h"
#include "platform/db/transaction.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/handler.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

db::Table& progetto()
{
    return DataProgetto->Progetto;
}

// reale and scrivi name the field in Latin-1. Callers put the row in edit before any scrivi.
double reale(const char* campo)
{
    return progetto().fieldByName(QString::fromLatin1(campo)).asFloat();
}

void scrivi(const char* campo, double v)
{
    progetto().fieldByName(QString::fromLatin1(campo)).setAsFloat(v);
}

// Condition of the boxes' exit: the text reads as a whole number and the row is there.
bool interoLasciato(const ui::DBEdit* box)
{
    // For example, " 22 " passes, while "22.5" or an emptied box does not, so those run no
    // recomputation.
    return leggiIntero(box->text()).has_value() && progetto().active();
}

// The same for a box of a real number: the text it is left with reads as one.
bool numeroLasciato(const ui::DBEdit* box)
{
    double v = 0.0;
    return db::readTypedNumber(box->text(), v) == db::TypedNumber::Number && progetto().active();
}

const QString kAliquotaNonValida =
    QStringLiteral("Aliquota I.V.A. non valida: inserisci un numero intero da 0 a 100 (per esempio 22)");

// Parallel arrays: index k holds the amount field and the description field of further expense
// k+1. DBEditIvaLiberaExit uses kImportiSpese[riga - 1] to pick the amount that rate row riga
// taxes.
const char* const kImportiSpese[] = {"LIB_IMP", "IMP_AGGIU1", "IMP_AGGIU2", "IMP_AGGIU3", "IMP_AGGIU4"};
const char* const kDescrizioniSpese[] = {"LIBERO", "AGGIU1", "AGGIU2", "AGGIU3", "AGGIU4"};

} // namespace

QuadroEconomicoPage::QuadroEconomicoPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QuadroEconomicoPage"));
    db::DataSource* pr = &DataProgetto->DProgetto;
    // Read-only boxes show amounts that only the handlers or the recomputations write.
    auto box = [pr](QWidget* p, const QString& nome, const QString& campo, bool sola) {
        ui::DBEdit* e = ui::dbEdit(p, nome, pr, campo);
        e->setReadOnly(sola);
        return e;
    };

    // ---- totals of the bill of quantities
    PanelTotaliComputo = ui::panel(this, QStringLiteral("PanelTotaliComputo"));
    QWidget* t = PanelTotaliComputo;
    DBEditTOT_COMP = box(t, QStringLiteral("DBEditTOT_COMP"), QStringLiteral("TOT_COMP"), true);
    DBEdit62 = box(t, QStringLiteral("DBEdit62"), QStringLiteral("IVA1"), true);
    DBEditTOTAIVA = box(t, QStringLiteral("DBEditTOTAIVA"), QStringLiteral("TOTAIVA"), true);
    DBEditTOTALE1 = box(t, QStringLiteral("DBEditTOTALE1"), QStringLiteral("TOTALE1"), true);
    DBGridClassiQuadro = ui::dbGrid(t, QStringLiteral("DBGridClassiQuadro"), &DataProgetto->DLotti);
    DBGridClassiQuadro->setColumns({{QStringLiteral("Cl."), QStringLiteral("num"), 40},
                                    {QStringLiteral("Descrizione"), QStringLiteral("descri"), 220},
                                    {QStringLiteral("I.V.A."), QStringLiteral("iva"), 50},
                                    {QStringLiteral("Importo"), QStringLiteral("importo"), 110},
                                    {QStringLiteral("Imp. I.V.A."), QStringLiteral("impoiva"), 100}});
    DBGridClassiQuadro->setReadOnly(true);
    Speed2 = ui::speedButton(t, QStringLiteral("Speed2"), QStringLiteral("Ricalcola Tutto"));
    // The navigator offers only edit, post and cancel, with no moving between rows or inserting.
    DBNavigatorProgetto = ui::dbNavigator(t, QStringLiteral("DBNavigatorProgetto"), pr, {ui::nbEdit, ui::nbPost, ui::nbCancel});

    // ---- technical expenses
    PanelSpeseTecniche = ui::panel(this, QStringLiteral("PanelSpeseTecniche"));
    QWidget* s = PanelSpeseTecniche;
    DBEdit63 = box(s, QStringLiteral("DBEdit63"), QStringLiteral("SPESE_TPER"), false);
    DBEdit64 = box(s, QStringLiteral("DBEdit64"), QStringLiteral("SPESE_TEC"), false);
    DBEdit66 = box(s, QStringLiteral("DBEdit66"), QStringLiteral("CNAP_P"), false);
    DBEditCNAP_IMP = box(s, QStringLiteral("DBEditCNAP_IMP"), QStringLiteral("CNAP_IMP"), true);
    DBEdit65 = box(s, QStringLiteral("DBEdit65"), QStringLiteral("IVA_TEC"), false);
    DBEditIVA_T_IMPO = box(s, QStringLiteral("DBEditIVA_T_IMPO"), QStringLiteral("IVA_T_IMPO"), true);
    BitBtn18 = ui::bitBtn(s, QStringLiteral("BitBtn18"), QStringLiteral("Ricalcola Spese tecniche"));

    // ---- further expenses
    PanelSpeseDiverse = ui::panel(this, QStringLiteral("PanelSpeseDiverse"));
    QWidget* d = PanelSpeseDiverse;
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k + 1);
        DescrizioneSpesa[k] = box(d, QStringLiteral("DBEdit") + QLatin1String(kDescrizioniSpese[k]),
                                  QLatin1String(kDescrizioniSpese[k]), false);
        ImportoSpesa[k] = box(d, QStringLiteral("DBEdit") + QLatin1String(kImportiSpese[k]), QLatin1String(kImportiSpese[k]), false);
        // Rate boxes are named DBEdit79 to DBEdit83 for k 0 to 4, bound to IVA_P_LIB1 to
        // IVA_P_LIB5, and each sits beside its tax field IVA_IMPOL1 to IVA_IMPOL5.
        IvaSpesa[k] = box(d, QStringLiteral("DBEdit%1").arg(79 + k), QStringLiteral("IVA_P_LIB") + n, false);
        ImpostaSpesa[k] = box(d, QStringLiteral("DBEditIVA_IMPOL") + n, QStringLiteral("IVA_IMPOL") + n, true);
    }

    // ---- sums at the client's disposal
    PanelSommeDisposizione = ui::panel(this, QStringLiteral("PanelSommeDisposizione"));
    QWidget* m = PanelSommeDisposizione;
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k + 1);
        DescrizioneSomma[k] = box(m, QStringLiteral("DBEditDES_SOMMA") + n, QStringLiteral("DES_SOMMA") + n, false);
        ImportoSomma[k] = box(m, QStringLiteral("DBEditIMP_SOMMA") + n, QStringLiteral("IMP_SOMMA") + n, false);
    }

    // ---- cost summary
    PanelQuadroEconomico = ui::panel(this, QStringLiteral("PanelQuadroEconomico"));
    QWidget* q = PanelQuadroEconomico;
    DBEditTOTALE2 = box(q, QStringLiteral("DBEditTOTALE2"), QStringLiteral("TOTALE2"), true);
    DBEdit100 = box(q, QStringLiteral("DBEdit100"), QStringLiteral("TOT_PROG"), false);
    DBEditIMPREVISTI = box(q, QStringLiteral("DBEditIMPREVISTI"), QStringLiteral("IMPREVISTI"), true);
    DBEditSOMMEA_DIS = box(q, QStringLiteral("DBEditSOMMEA_DIS"), QStringLiteral("SOMMEA_DIS"), true);
    DBMemoTOTLETTERE = ui::dbMemo(q, QStringLiteral("DBMemoTOTLETTERE"), pr, QStringLiteral("TOTLETTERE"));
    DBMemoTOTLETTERE->setReadOnly(true);

    // ---- layout
    auto etichetta = [](QWidget* p, const QString& c) { return ui::label(p, {}, c); };
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);

    auto* gt = new QGridLayout(t);
    gt->setContentsMargins(8, 6, 8, 6);
    gt->addWidget(etichetta(t, QStringLiteral("Totale Computo")), 0, 0);
    gt->addWidget(DBEditTOT_COMP, 0, 1, 1, 2);
    gt->addWidget(etichetta(t, QStringLiteral("Totale I.V.A.")), 1, 0);
    DBEdit62->setFixedWidth(40);
    gt->addWidget(DBEdit62, 1, 1);
    gt->addWidget(DBEditTOTAIVA, 1, 2);
    gt->addWidget(etichetta(t, QStringLiteral("Totale")), 2, 0);
    gt->addWidget(DBEditTOTALE1, 2, 1, 1, 2);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Speed2);
    comandi->addWidget(DBNavigatorProgetto);
    comandi->addStretch(1);
    gt->addLayout(comandi, 3, 0, 1, 3);
    // The classes grid spans the five rows of column 3 beside the totals, and that column takes
    // the spare width.
    gt->addWidget(DBGridClassiQuadro, 0, 3, 5, 1);
    gt->setColumnStretch(3, 1);
    gt->setRowStretch(4, 1);
    colonna->addWidget(t, 1);

    auto* gs = new QGridLayout(s);
    gs->setContentsMargins(8, 6, 8, 6);
    gs->addWidget(etichetta(s, QStringLiteral("Spese tecniche")), 0, 0, 1, 6);
    const QString titoli[] = {QStringLiteral("[% ]"), QStringLiteral("Importo"), QStringLiteral("C.N.P.A.[%]"),
                              QStringLiteral("C.N.P.A. Importo"), QStringLiteral("I.V.A.[%]"), QStringLiteral("Imposta")};
    ui::DBEdit* spese[] = {DBEdit63, DBEdit64, DBEdit66, DBEditCNAP_IMP, DBEdit65, DBEditIVA_T_IMPO};
    for (int i = 0; i < 6; ++i) {
        gs->addWidget(etichetta(s, titoli[i]), 1, i);
        gs->addWidget(spese[i], 2, i);
    }
    gs->addWidget(BitBtn18, 2, 6);
    colonna->addWidget(s);

    auto* gd = new QGridLayout(d);
    gd->setContentsMargins(8, 6, 8, 6);
    gd->addWidget(etichetta(d, QStringLiteral("Spese diverse")), 0, 0, 1, 5);
    gd->addWidget(etichetta(d, QStringLiteral("N.")), 1, 0);
    gd->addWidget(etichetta(d, QStringLiteral("Descrizione")), 1, 1);
    gd->addWidget(etichetta(d, QStringLiteral("Importo")), 1, 2);
    gd->addWidget(etichetta(d, QStringLiteral("I.V.A.")), 1, 3);
    gd->addWidget(etichetta(d, QStringLiteral("Imposta")), 1, 4);
    for (int k = 0; k < 5; ++k) {
        gd->addWidget(etichetta(d, QString::number(k + 1)), k + 2, 0);
        gd->addWidget(DescrizioneSpesa[k], k + 2, 1);
        gd->addWidget(ImportoSpesa[k], k + 2, 2);
        IvaSpesa[k]->setFixedWidth(40);
        gd->addWidget(IvaSpesa[k], k + 2, 3);
        gd->addWidget(ImpostaSpesa[k], k + 2, 4);
    }
    gd->setColumnStretch(1, 1);

    auto* gm = new QGridLayout(m);
    gm->setContentsMargins(8, 6, 8, 6);
    gm->addWidget(etichetta(m, QStringLiteral("Somme a disposizione dell'amministrazione")), 0, 0, 1, 3);
    gm->addWidget(etichetta(m, QStringLiteral("Descrizione")), 1, 1);
    gm->addWidget(etichetta(m, QStringLiteral("Importo")), 1, 2);
    for (int k = 0; k < 5; ++k) {
        gm->addWidget(etichetta(m, QString::number(k + 1)), k + 2, 0);
        gm->addWidget(DescrizioneSomma[k], k + 2, 1);
        gm->addWidget(ImportoSomma[k], k + 2, 2);
    }
    gm->setColumnStretch(1, 1);
    auto* spesa = new QHBoxLayout;
    spesa->addWidget(d, 1);
    spesa->addWidget(m, 1);
    colonna->addLayout(spesa);

    auto* gq = new QGridLayout(q);
    gq->setContentsMargins(8, 6, 8, 6);
    gq->addWidget(etichetta(q, QStringLiteral("Totale")), 0, 0);
    gq->addWidget(DBEditTOTALE2, 0, 1);
    gq->addWidget(etichetta(q, QStringLiteral("Totale Progetto")), 0, 2);
    gq->addWidget(DBEdit100, 0, 3);
    gq->addWidget(etichetta(q, QStringLiteral("Imprevisti ed Arrotondamenti")), 1, 0);
    gq->addWidget(DBEditIMPREVISTI, 1, 1);
    gq->addWidget(etichetta(q, QStringLiteral("Di cui a disposizione dell'Amministrazione: ")), 1, 2);
    gq->addWidget(DBEditSOMMEA_DIS, 1, 3);
    DBMemoTOTLETTERE->setMaximumHeight(60);
    gq->addWidget(DBMemoTOTLETTERE, 2, 0, 1, 4);
    colonna->addWidget(q);

    // ---- wiring
    Speed2->onClick = [this] { Speed2Click(); };
    ui::onClicked(BitBtn18, [this] { BitBtn18Click(); });
    // uscite_ maps each box to its exit handler. Only focusMosso runs these handlers, so a box
    // without an entry here has no exit action.
    uscite_.insert(DBEdit62, [this] { DBEdit62Exit(); });
    uscite_.insert(DBEdit63, [this] { DBEdit63Exit(); });
    uscite_.insert(DBEdit64, [this] { DBEdit64Exit(); });
    uscite_.insert(DBEdit65, [this] { DBEdit65Exit(); });
    uscite_.insert(DBEdit66, [this] { DBEdit66Exit(); });
    for (int k = 0; k < 5; ++k)
        uscite_.insert(IvaSpesa[k], [this, k] { DBEditIvaLiberaExit(k + 1); });
    // A value handed over on leaving the box may show the same text as typed.
    uscite_.insert(DBEdit100, [this] { DBEdit100Change(); });
    // The total box recomputes on every change, not only when it is left.
    DBEdit100->onChange = [this] { DBEdit100Change(); };
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* prima, QWidget* dopo) { focusMosso(prima, dopo); });
    // Only the rate box and the expenses amount box are filtered, so eventFilter sees no other
    // control.
    DBEdit62->installEventFilter(this);
    DBEdit64->installEventFilter(this);
    // textEdited fires for user edits only, not for text set by the program, so a computed amount
    // that is merely shown never counts as typed.
    connect(DBEdit64, &QLineEdit::textEdited, this, [this] { speseDigitate_ = true; });
    divisione_.onDataChange = [this] { seguiDivisione(); };
    divisione_.setFieldName(QStringLiteral("DIV_RIPART"));
    divisione_.setDataSource(pr);
    // Called once directly, so the rate box matches the current row before any data change is
    // reported.
    seguiDivisione();
}

// The project rate is typed only in an undivided project; a divided one has the
// classes' own rates.
void QuadroEconomicoPage::seguiDivisione()
{
    const db::Field* f = divisione_.field();
    // A missing field or an empty table counts as divided. The box stays read-only until a row is
    // shown whose DIV_RIPART is other than "S".
    const bool divisa = !f || progetto().isEmpty() || f->asString() == QLatin1String("S");
    if (DBEdit62->isReadOnly() != divisa)
        DBEdit62->setReadOnly(divisa);
}

// A key that no whole number has is refused with a word, not swallowed unseen.
bool QuadroEconomicoPage::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Esc gives the box back its amount: nothing typed any more.
    if (oggetto == DBEdit64 && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape)
        speseDigitate_ = false;
    // Keys are checked only while the box is editable. A divided project's read-only box refuses
    // typing on its own.
    if (oggetto == DBEdit62 && evento->type() == QEvent::KeyPress && !DBEdit62->isReadOnly()) {
        const QString t = static_cast<QKeyEvent*>(evento)->text();
        const bool cattivo = std::any_of(t.begin(), t.end(), [](QChar c) {
            // Only printable characters are judged, so Backspace, the arrows and Tab pass, and
            // signs pass too. For example, '.' or 'a' is refused.
            return c.isPrint() && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-';
        });
        if (cattivo) {
            ui::runHandler([] { MostraAvviso(kAliquotaNonValida); });
            // Returning true consumes the key, so the refused character never reaches the box.
            return true;
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

// The boxes' exit: the focus moved to another control of the same window (a
// message box or another application taking it is no exit). By then the box
// has handed its text to its field.
void QuadroEconomicoPage::focusMosso(QWidget* prima, QWidget* dopo)
{
    // Entering the amount box: typed is only what is typed from now on (or still
    // pending there, when the focus comes back from another window).
    if (dopo == DBEdit64)
        speseDigitate_ = DBEdit64->modified();
    if (!prima || !dopo || prima == dopo || prima->window() != dopo->window())
        return;
    const auto it = uscite_.constFind(prima);
    if (it != uscite_.constEnd())
        ui::runHandler(it.value());
}

void QuadroEconomicoPage::Speed2Click()
{
    // The wait cursor is held in an optional so it can be dropped before the final message. An
    // early return keeps it until the function ends.
    std::optional<ui::WaitCursor> attesa(std::in_place);
    // The answer does not cancel anything: it becomes RicalcolaTutto's quantita argument, so "No"
    // still recomputes.
    const bool quantita = ChiediConferma(QStringLiteral("Ricalcolo il Progetto ?"));
    // The technical-expenses recomputation is handed over as a callback. A false result skips the
    // closing message.
    if (!RicalcolaTutto(progetto(), archivi::progettoAttivo().percorso, quantita, [this] { BitBtn18Click(); }))
        return;
    attesa.reset();
    MostraInfo(QStringLiteral("Ricalcolo terminato"));
}

void QuadroEconomicoPage::BitBtn18Click()
{
    db::Table& p = progetto();
    // calcolaSpeseTecniche needs the row in edit. The post below runs for every outcome, so
    // partial results are stored too. For example, SPESE_TPER 10 on TOT_COMP 50000 stores
    // SPESE_TEC 5000 even when CNAP_P is 0 and MancaCnpa stops before the contribution.
    p.edit();
    switch (calcolaSpeseTecniche(p)) {
    case EsitoSpeseTecniche::Calcolate:
        break;
    case EsitoSpeseTecniche::MancaIva:
        MostraInfo(QStringLiteral("Immettere la percentuale IVA"));
        DBEdit65->setFocus();
        break;
    case EsitoSpeseTecniche::MancaCnpa:
        MostraInfo(QStringLiteral("Immettere la percentuale CNPA"));
        DBEdit66->setFocus();
        break;
    case EsitoSpeseTecniche::MancaImporto:
        MostraInfo(QStringLiteral("Immettere Importo"));
        DBEdit64->setFocus();
        break;
    }
    p.post();
}

void QuadroEconomicoPage::DBEdit62Exit()
{
    // Read-only in a divided project: passing through it leaves the stored VAT
    // (the sum of the classes' rounded VAT) as it is.
    db::Table& p = progetto();
    // A closed or empty table has no row to change.
    if (DBEdit62->isReadOnly() || !p.active() || p.isEmpty())
        return;
    db::Field& iva1 = p.fieldByName(QStringLiteral("IVA1"));
    // A null rate is let through. A rate outside 0 to 100, say 150, gets a warning, the old value
    // back and the focus kept in the box.
    if (!iva1.isNull() && (iva1.asInteger() < 0 || iva1.asInteger() > 100)) {
        MostraAvviso(kAliquotaNonValida);
        iva1.setValue(iva1.oldValue());
        DBEdit62->setFocus();
        return;
    }
    // The classes' VAT and the project's, at the new rate, stored together.
    db::Transaction transazione(DataProgetto->ZConproge, {&DataProgetto->Lotti, &p});
    // commit is reached only if applicaIvaProgetto returns without throwing.
    applicaIvaProgetto(p, DataProgetto->Lotti);
    transazione.commit();
}

void QuadroEconomicoPage::DBEdit63Exit()
{
    // The box shows a percentage with its decimals: any number it is left with counts.
    if (!numeroLasciato(DBEdit63))
        return;
    progetto().edit();
    // Only SPESE_TEC changes here. For example, 10 % of 50000 gives 5000, while contribution and
    // VAT wait for their own boxes or the button.
    scrivi("SPESE_TEC", reale("SPESE_TPER") / 100.0 * reale("TOT_COMP"));
    progetto().post();
}

void QuadroEconomicoPage::DBEdit64Exit()
{
    // A typed amount, with cents or without, is the amount: the percentage no longer
    // applies. Passing through the box, which shows the computed amount, changes nothing.
    if (!speseDigitate_ || DBEdit64->modified() || !numeroLasciato(DBEdit64))
        return;
    // Cleared so that passing through the box again changes nothing.
    speseDigitate_ = false;
    progetto().edit();
    // With SPESE_TPER at 0, calcolaSpeseTecniche skips the percentage and keeps the typed amount.
    scrivi("SPESE_TPER", 0.0);
    progetto().post();
}

void QuadroEconomicoPage::DBEdit65Exit()
{
    if (!interoLasciato(DBEdit65))
        return;
    progetto().edit();
    // Uses the stored CNAP_IMP as it is, without recomputing it. For example, IVA_TEC 22 with
    // SPESE_TEC 1000 and CNAP_IMP 40 gives 228.8.
    scrivi("IVA_T_IMPO", ivaSpeseTecniche(progetto().fieldByName(QStringLiteral("IVA_TEC")).asInteger(),
                                          reale("SPESE_TEC"), reale("CNAP_IMP")));
    progetto().post();
}

void QuadroEconomicoPage::DBEdit66Exit()
{
    if (!interoLasciato(DBEdit66))
        return;
    progetto().edit();
    // For example, CNAP_P 4 on SPESE_TEC 1000 gives 40. IVA_T_IMPO is not updated here.
    scrivi("CNAP_IMP", reale("SPESE_TEC") * (double(progetto().fieldByName(QStringLiteral("CNAP_P")).asInteger()) / 100.0));
    progetto().post();
}

void QuadroEconomicoPage::DBEditIvaLiberaExit(int riga)
{
    // A riga outside 1 to 5 would index past kImportiSpese, so it is ignored.
    if (!progetto().active() || riga < 1 || riga > 5)
        return;
    const QString n = QString::number(riga);
    // The row is left in edit with no post, so the new tax is stored only by a later post, such as
    // the navigator's.
    progetto().edit();
    const int aliquota = progetto().fieldByName(QStringLiteral("IVA_P_LIB") + n).asInteger();
    progetto().fieldByName(QStringLiteral("IVA_IMPOL") + n).setAsFloat(ivaDi(aliquota, reale(kImportiSpese[riga - 1])));
}

void QuadroEconomicoPage::DBEdit100Change()
{
    db::Table& p = progetto();
    if (!p.active() || (p.isEmpty() && !p.editing()))
        return;
    // For example, TOT_PROG 120000 with TOTALE2 115000 gives IMPREVISTI 5000. SOMMEA_DIS is left
    // to applicaQuadro.
    const double imprevisti = reale("TOT_PROG") - reale("TOTALE2");
    const QString lettere = ImportoInLettere(reale("TOT_PROG"));
    // Showing a row whose figures agree puts nothing in edit.
    if (!p.editing() && reale("IMPREVISTI") == imprevisti &&
        p.fieldByName(QStringLiteral("TOTLETTERE")).asString() == lettere)
        return;
    // Nothing is posted here either: the two values go with the row's next post.
    p.edit();
    scrivi("IMPREVISTI", imprevisti);
    p.fieldByName(QStringLiteral("TOTLETTERE")).setAsString(lettere);
}
