/*
 * Builds the additional-acts page over CronoBB and keeps three things in step with each act it
 * stores: the act row, the item row of its phase without an item code, and the contract's total
 * and count of acts. Every navigator action except delete and cancel first sends a pending act
 * through postaAtto, which writes all three in one transaction. Insert numbers the new act from
 * the stored schedule. Delete removes the act's item row before the act goes and refreshes the
 * contract totals after. The two filter buttons switch the act list between filtered by act number
 * and unfiltered by phase number.
 */
#include "contract/atti_page.h"

#include "common/campi.h"
#include "common/tabelle.h"
#include "contract/calcoli_appalto.h"
#include "contract/caselle_contratto.h"
#include "contract/controlli_contratto.h"
#include "data/data_modules.h"
#include "data/schema.h"
#include "data/unit_state.h"
#include "platform/db/transaction.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/handler.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// DBGrid25DrawColumnCell: the long-text description written from the cell's
// top-left corner, clipped to the cell less 2 pixels at the bottom.
class DescrizioneLunga : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style draws the background, selection and focus with the text removed, then the saved
    // text is drawn by hand from the top-left corner.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString testo = o.text;
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        // E.g. a cell 320 by 40 pixels gives a text area of 320 by 38; the painter's state is
        // saved and restored so the clip and pen do not reach other cells.
        const QRect r = option.rect.adjusted(0, 0, 0, -2);
        painter->save();
        painter->setClipRect(r);
        // The text colour follows the selection, so a description in a selected row stays readable
        // on the highlight.
        painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop, testo);
        painter->restore();
    }
};

} // namespace

AttiPage::AttiPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AttiPage"));
    db::DataSource* atti = &DataProgePlus->DCronoBB;
    db::DataSource* con = &DataProgetto->DContabilita;

    DBNavigator17 = ui::dbNavigator(this, QStringLiteral("DBNavigator17"), atti,
                                    {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast, ui::nbInsert, ui::nbEdit, ui::nbPost,
                                     ui::nbCancel, ui::nbRefresh});
    DBMemoAtto = ui::dbMemo(this, QStringLiteral("DBMemoAtto"), atti, QStringLiteral("descrizio"));
    // The act and phase numbers are read-only: the insert handler fills them from the stored
    // schedule.
    DBEditAttoagnum = ui::dbEdit(this, QStringLiteral("DBEditAttoagnum"), atti, QStringLiteral("attoagnum"));
    DBEditAttoagnum->setReadOnly(true);
    DBEditNumcrono = ui::dbEdit(this, QStringLiteral("DBEditNumcrono"), atti, QStringLiteral("numcrono"));
    DBEditNumcrono->setReadOnly(true);
    DBEditDataatto = ui::dbEdit(this, QStringLiteral("DBEditDataatto"), atti, QStringLiteral("dataatto"));
    DBEditDataatto->setEditMask(QString::fromLatin1(schema::kMascheraData));
    DBEditDatainizio = ui::dbEdit(this, QStringLiteral("DBEditDatainizio"), atti, QStringLiteral("datainizio"));
    DBEditDatainizio->setEditMask(QString::fromLatin1(schema::kMascheraData));
    DBEditImportoaa = ui::dbEdit(this, QStringLiteral("DBEditImportoaa"), atti, QStringLiteral("importoaa"));
    DBEditImpoese = ui::dbEdit(this, QStringLiteral("DBEditImpoese"), atti, QStringLiteral("impoese"));
    // The executed amount is shown, not typed: it comes from elsewhere through another view of the
    // same rows.
    DBEditImpoese->setReadOnly(true);
    DBEditDataultim = ui::dbEdit(this, QStringLiteral("DBEditDataultim"), atti, QStringLiteral("dataultim"));
    DBEditDataultim->setEditMask(QString::fromLatin1(schema::kMascheraData));
    // These two boxes show the contract row and are read-only: aggiornaContratto writes the total
    // and count of acts behind them.
    DBEditNETTO_PER1 = ui::dbEdit(this, QStringLiteral("DBEditNETTO_PER1"), con, QStringLiteral("NETTO_PER1"));
    DBEditNETTO_PER1->setReadOnly(true);
    DBEditNUMPERI = ui::dbEdit(this, QStringLiteral("DBEditNUMPERI"), con, QStringLiteral("NUMPERI"));
    DBEditNUMPERI->setReadOnly(true);
    DBGrid25 = ui::dbGrid(this, QStringLiteral("DBGrid25"), atti);
    DBGrid25->setColumns({{QStringLiteral("Atto N."), QStringLiteral("attoagnum"), 60},
                          {QStringLiteral("Cr.PRG"), QStringLiteral("numcrono"), 60},
                          {QStringLiteral("Descrizione"), QStringLiteral("descrizio"), 320},
                          {QStringLiteral("Data Atto"), QStringLiteral("dataatto"), 90},
                          {QStringLiteral("Data Ult."), QStringLiteral("dataultim"), 90},
                          {QStringLiteral("Importo Lavori"), QStringLiteral("importo"), 110}});
    DBGrid25->setReadOnly(true);
    // Column 2 is "Descrizione", the third in the list above.
    DBGrid25->setItemDelegateForColumn(2, new DescrizioneLunga(DBGrid25));
    BitBtn19 = ui::bitBtn(this, QStringLiteral("BitBtn19"), QStringLiteral("Togli filtro"));
    BitBtn20 = ui::bitBtn(this, QStringLiteral("BitBtn20"), QStringLiteral("Metti filtro"));
    // Only one of the two filter buttons shows at a time; the page starts with "Togli filtro".
    BitBtn20->hide();

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    barra->addWidget(DBNavigator17);
    barra->addWidget(BitBtn19);
    barra->addWidget(BitBtn20);
    barra->addStretch(1);
    colonna->addLayout(barra);
    auto* g = new QGridLayout;
    // Each pair takes two grid columns; e.g. coppia(2, 1, ...) puts its label in column 2 and its
    // box in column 3, and the description memo spans columns 1 to 3.
    auto coppia = [&](int r, int c, const QString& t, QWidget* w) {
        g->addWidget(ui::label(this, {}, t), r, 2 * c);
        g->addWidget(w, r, 2 * c + 1);
    };
    coppia(0, 0, QStringLiteral("Atto Agggiuntivo Numero"), DBEditAttoagnum);
    coppia(0, 1, QStringLiteral("Numero del CronoPRG"), DBEditNumcrono);
    coppia(1, 0, QStringLiteral("Data Atto :"), DBEditDataatto);
    coppia(1, 1, QStringLiteral("Data Inizio Lavori:"), DBEditDatainizio);
    coppia(2, 0, QStringLiteral("Importo Lavori :"), DBEditImportoaa);
    coppia(2, 1, QStringLiteral("Importo Eseguito : "), DBEditImpoese);
    coppia(3, 0, QStringLiteral("Data Ultimazione:"), DBEditDataultim);
    g->addWidget(ui::label(this, {}, QStringLiteral("Descrizione")), 4, 0);
    g->addWidget(DBMemoAtto, 4, 1, 1, 3);
    DBMemoAtto->setFixedHeight(70);
    coppia(5, 0, QStringLiteral("Totale atti aggiuntivi : "), DBEditNETTO_PER1);
    coppia(5, 1, QStringLiteral("Num.Atti Agg :"), DBEditNUMPERI);
    colonna->addLayout(g);
    colonna->addWidget(DBGrid25, 1);

    // ---- wiring
    DBNavigator17->beforeAction = [this](ui::NavButton b) { DBNavigator17BeforeAction(b); };
    DBNavigator17->onClick = [this](ui::NavButton b) { DBNavigator17Click(b); };
    ui::onClicked(BitBtn19, [this] { BitBtn19Click(); });
    ui::onClicked(BitBtn20, [this] { BitBtn20Click(); });
}

void AttiPage::TabSheet28Enter()
{
    // The phases' executed amounts are written through another view of the same rows.
    rileggi(DataProgePlus->CronoBB);
}

void AttiPage::DBNavigator17BeforeAction(ui::NavButton button)
{
    // Every button that would post the act in edit (a move, a re-reading, an
    // insert) posts it through the act's own post, never bare.
    if (button != ui::nbDelete && button != ui::nbCancel) {
        postaAtto();
        return;
    }
    // Cancel needs nothing here; only delete goes on.
    if (button != ui::nbDelete)
        return;
    // With no act there is nothing to remove. Otherwise the item row of the current act's phase
    // goes before the act itself; COALESCE makes a NULL code and an empty one match alike.
    db::Table& atti = DataProgePlus->CronoBB;
    if (atti.isEmpty())
        return;
    DataProgePlus->ZConnProgePlus.exec(
        QStringLiteral("DELETE FROM TOTARTICOLI WHERE numcrono = ? AND COALESCE(codice, '') = ''"),
        {db::Value(campo(atti, "numcrono").asInteger())});
}

void AttiPage::DBNavigator17Click(ui::NavButton button)
{
    quotrixp.UltimaAzione = ui::navButtonName(button);
    db::Table& atti = DataProgePlus->CronoBB;
    switch (button) {
    case ui::nbInsert: {
        // Any pending row is dropped before the numbers are read, and the append then opens the
        // new act carrying them.
        atti.cancel();
        // Both numbers from the stored schedule, whatever the view shows.
        const int atto = prossimoNumeroAtto(DataProgePlus->ZConnProgePlus);
        const int fase = prossimoNumeroFase(DataProgePlus->ZConnProgePlus);
        atti.append();
        campo(atti, "attoagnum").setAsInteger(atto);
        campo(atti, "numcrono").setAsInteger(fase);
        DBEditDataatto->setFocus();
        break;
    }
    case ui::nbPost:
        break; // written with its item row and the contract totals before the navigator's post (postaAtto)
    case ui::nbDelete:
        // After a delete, the contract's total and count are read again without the act.
        aggiornaContratto();
        break;
    default:
        break;
    }
}

// The act with its phase amount, its item row and the contract's totals of acts,
// all in one transaction: the navigator's own post then finds nothing left to write.
void AttiPage::postaAtto()
{
    db::Table& atti = DataProgePlus->CronoBB;
    // A browsed row, not in edit, writes nothing, so moves over unchanged acts cost no
    // transaction.
    if (!atti.editing())
        return;
    controllaDateFase(atti);
    // The statements write the act's executed amount through another view of the row:
    // the act's own columns go over the row as it is now.
    rileggi(atti);
    db::Transaction transazione(DataProgePlus->ZConnProgePlus, {&atti, &DataProgePlus->CronoAA, &DataProgePlus->TotACr,
                                                                &DataProgetto->Contabilita});
    // importo, shown in the grid as "Importo Lavori", takes the typed importoaa at every post.
    campo(atti, "importo").setAsFloat(campo(atti, "importoaa").asFloat());
    // The post comes first: aggiornaRigaAtto reads the act just posted, and totaleAtti reads
    // through the same connection, so both see this act inside the transaction.
    atti.post();
    aggiornaRigaAtto();
    aggiornaContratto();
    transazione.commit();
}

// The act's own item row: the row of its phase without an item code.
void AttiPage::aggiornaRigaAtto()
{
    db::Table& atti = DataProgePlus->CronoBB;
    db::Table& fasi = DataProgePlus->CronoAA;
    db::Table& voci = DataProgePlus->TotACr;
    // The act's phase, amount and description are taken before the item and phase tables are read
    // again.
    const int fase = campo(atti, "numcrono").asInteger();
    const double importo = campo(atti, "importoaa").asFloat();
    const QString descrizione = campo(atti, "descrizio").asString();
    rileggi(voci);
    rileggi(fasi);
    // An exact zero decides: e.g. an amount of 0 deletes the item row, while 0.01 keeps or creates
    // it.
    if (importo == 0) {
        // An act of no amount has no item row; its old one goes.
        DataProgePlus->ZConnProgePlus.exec(
            QStringLiteral("DELETE FROM TOTARTICOLI WHERE numcrono = ? AND COALESCE(codice, '') = ''"), {db::Value(fase)});
        rileggi(voci);
        return;
    }
    // If the act's phase is not found, the item row is left untouched.
    if (!fasi.locate(QStringLiteral("numcrono"), db::Value(fase)))
        return;
    bool trovata = false;
    // The first row of the item table with no code is reused in edit; with none, a new row is
    // appended.
    for (voci.first(); !voci.eof(); voci.next())
        if (campo(voci, "codice").asString().isEmpty()) {
            trovata = true;
            break;
        }
    if (trovata)
        voci.edit();
    else
        voci.append();
    campo(voci, "numcrono").setAsInteger(fase);
    // The act's amount becomes the item total, and its description fills both text columns.
    campo(voci, "tot_arti_i").setAsFloat(importo);
    campo(voci, "annotazion").setAsString(descrizione);
    campo(voci, "desabb1").setAsString(descrizione);
    voci.post();
}

void AttiPage::aggiornaContratto()
{
    db::Table& contabilita = DataProgetto->Contabilita;
    // A closed or empty contract table gets no totals, yet the phases below are still read again.
    if (contabilita.active() && !contabilita.isEmpty()) {
        const TotaleAtti t = totaleAtti(DataProgePlus->ZConnProgePlus);
        // Only these two columns: the contract data typed on their own page and not
        // posted yet stay pending, for that page's post and its checks.
        contabilita.storeValue(QStringLiteral("NETTO_PER1"), db::Value(t.importo));
        contabilita.storeValue(QStringLiteral("NUMPERI"), db::Value(t.numero));
    }
    rileggi(DataProgePlus->CronoAA);
}

void AttiPage::BitBtn19Click()
{
    db::Table& atti = DataProgePlus->CronoBB;
    // Unfiltered, every row shows, ordered by phase number; the buttons then swap.
    atti.setFiltered(false);
    atti.setSort(QStringLiteral("numcrono"));
    BitBtn19->hide();
    BitBtn20->show();
}

void AttiPage::BitBtn20Click()
{
    db::Table& atti = DataProgePlus->CronoBB;
    // The sort is set before the filter comes back, ordering the acts by act number.
    atti.setSort(QStringLiteral("attoagnum"));
    atti.setFiltered(true);
    BitBtn20->hide();
    BitBtn19->show();
}
