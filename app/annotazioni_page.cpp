/*
 * Builds a page with two data-bound columns, one for items and one for item totals, plus a grid of
 * classes and a copy button. Moving either navigator puts the item totals on the row whose CODICE
 * matches the current item's codice. The button unlinks the item totals from the classes and walks
 * all of them in Codice order, copying each matching item's annotazion. A guard then rebuilds the
 * class link and the ripcod order, even when a step raises.
 */
#include "app/annotazioni_page.h"

#include "common/messages.h"
#include "data/data_modules.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_text.h"
#include "platform/ui/frame_controls.h"

#include <QGridLayout>
#include <QLabel>

AnnotazioniPage::AnnotazioniPage(QWidget* parent, TQuotrixF&) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelAnnotazioni"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);

    // Lays out one column in rows 0 to 4 (title, navigator, grid, code, memo), all bound to one
    // data source so they show the same current record.
    auto colonna = [&](int col, db::DataSource* ds, const QString& navName, const QString& title,
                       ui::DBNavigator*& nav, ui::DBGrid*& g, ui::DBMemo*& memo, ui::DBText*& code) {
        grid->addWidget(new QLabel(title, this), 0, col);
        nav = new ui::DBNavigator(navName, this);
        nav->setDataSource(ds);
        grid->addWidget(nav, 1, col);
        g = new ui::DBGrid(QString(), this);
        g->setDataSource(ds);
        g->setReadOnly(true);
        g->addColumn(QStringLiteral("Codice"), QStringLiteral("codice"));
        grid->addWidget(g, 2, col);
        code = new ui::DBText(QString(), this);
        code->setDataSource(ds);
        code->setDataField(QStringLiteral("codice"));
        grid->addWidget(code, 3, col);
        memo = new ui::DBMemo(QString(), this);
        memo->setDataSource(ds);
        memo->setDataField(QStringLiteral("annotazion"));
        grid->addWidget(memo, 4, col);
    };
    colonna(0, &DataProgetto->DArticoli, QStringLiteral("DBNavigator23"), QStringLiteral("Articoli"), DBNavigator23,
            GridArticoli, MemoArticoli, CodiceArticolo);
    colonna(1, &DataProgetto->DTotarti, QStringLiteral("DBNavigator24"), QStringLiteral("Totali articoli"),
            DBNavigator24, GridTotarti, MemoTotarti, CodiceTotarti);

    grid->addWidget(new QLabel(QStringLiteral("Classi"), this), 0, 2);
    GridLotti = new ui::DBGrid(QString(), this);
    GridLotti->setDataSource(&DataProgetto->DLotti);
    GridLotti->setReadOnly(true);
    GridLotti->addColumn(QStringLiteral("num"), QStringLiteral("num"));
    // The classes grid spans rows 2 to 4 of column 2, beside the other columns' grids, codes and
    // memos.
    grid->addWidget(GridLotti, 2, 2, 3, 1);

    SpeedButton79 =
        new ui::FlatButton(this, QStringLiteral("SpeedButton79"), QStringLiteral("Annotazion-da articoli a totarti"));
    SpeedButton79->setToolButtonStyle(Qt::ToolButtonTextOnly);
    grid->addWidget(SpeedButton79, 5, 0, 1, 3, Qt::AlignLeft);
    // Only row 4, the memos, takes the spare height.
    grid->setRowStretch(4, 1);

    // Both navigators share one handler, so moving the totals' navigator also puts the totals back
    // on the current item's code.
    DBNavigator23->onClick = [this](auto) { DBNavigator22Click(); };
    DBNavigator24->onClick = [this](auto) { DBNavigator22Click(); };
    SpeedButton79->onClick = [this] { SpeedButton79Click(); };
}

void AnnotazioniPage::DBNavigator22Click()
{
    db::Table& articoli = DataProgetto->Articoli;
    // With either table closed, the handler returns and no row is located.
    if (!articoli.active() || !DataProgetto->Totarti.active())
        return;
    DataProgetto->Totarti.locate(QStringLiteral("CODICE"), articoli.fieldByName(QStringLiteral("codice")).value());
}

void AnnotazioniPage::SpeedButton79Click()
{
    db::Table& totarti = DataProgetto->Totarti;
    db::Table& articoli = DataProgetto->Articoli;
    // The item totals go back to their rest state (linked to the class, by ripcod)
    // however the copy ends.
    struct Riposo {
        db::Table& t;
        // Closes the table first, then sets the link and the sort, then reopens it. Any exception
        // is swallowed, because a destructor that throws while an earlier exception unwinds ends
        // the program.
        ~Riposo()
        {
            try {
                t.close();
                t.setMasterLink(&DataProgetto->DLotti, QStringLiteral("num"), QStringLiteral("riparto"));
                t.setSort(QStringLiteral("ripcod Asc"));
                t.open();
            } catch (...) {
            }
        }
    } riposo{totarti};

    totarti.close();
    // Without the master link, the loop sees every total row, not only those of the current class.
    totarti.setMasterLink(nullptr, QString(), QString());
    totarti.setSort(QStringLiteral("Codice Asc"));
    totarti.open();
    totarti.first();
    while (!totarti.eof()) {
        const db::Value codice = totarti.fieldByName(QStringLiteral("codice")).value();
        // A total whose code has no item gets one message and stays unchanged, and the loop goes
        // on.
        if (!articoli.locate(QStringLiteral("CODICE"), codice)) {
            MostraInfo(QStringLiteral("codice non trovato"));
        } else {
            totarti.edit();
            totarti.fieldByName(QStringLiteral("annotazion"))
                .setValue(articoli.fieldByName(QStringLiteral("annotazion")).value());
            totarti.post();
        }
        // Advances whether or not the row was edited, so each row is visited once.
        totarti.next();
    }
}
