/*
 * Shows a modal chooser over every row of the "misure" table on the project connection, read
 * through a separate read-only table mmisure. The table is opened when the dialog shows and closed
 * in done whatever the result. "Conferma" asks about the current row and on Yes stores its
 * measure, expression, product and description in copiata. Accepting does not mean a choice was
 * made: callers must check copiata.
 */
#include "estimate/copia_misura_window.h"

#include "common/messages.h"
#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/handler.h"
#include "platform/ui/speed_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Stays null until the one instance is created at start-up.
TCopiamisuraF* CopiamisuraF = nullptr;

// mmisure is a table object of its own over ZConproge, with its own current row. Dmisure takes
// mmisure's address, so mmisure must stay declared before Dmisure for the initialisation order to
// hold.
TCopiamisuraF::TCopiamisuraF(QWidget* parent)
    : QDialog(parent), mmisure(nullptr, QStringLiteral("mmisure"), &DataProgetto->ZConproge, QStringLiteral("misure")),
      Dmisure(nullptr, QStringLiteral("Dmisure"), &mmisure)
{
    setObjectName(QStringLiteral("CopiamisuraF"));
    setWindowTitle(QStringLiteral("Quotrix - Copia misura"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    mmisure.readOnly = true;

    SpeedButton2 = ui::speedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Conferma"),
                                   QStringLiteral("Conferma selezione"));
    Label1 = ui::label(this, QStringLiteral("Label1"), QStringLiteral("Scegli la misura da copiare"));
    SpeedButton3 = ui::speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Esci"), QStringLiteral("Esci"));
    DBGrid1 = ui::dbGrid(this, QStringLiteral("DBGrid1"), &Dmisure);
    DBGrid1->setColumns({{QStringLiteral("Rip."), QStringLiteral("riparto"), 50},
                         {QStringLiteral("Codice"), QStringLiteral("codice"), 110},
                         {QStringLiteral("N.mis"), QStringLiteral("n_mis"), 50},
                         {QStringLiteral("Descrizione"), QStringLiteral("descrizio"), 260},
                         {QStringLiteral("Misura"), QStringLiteral("espre1"), 300}});
    DBGrid1->setReadOnly(true);
    DBMemo1 = ui::dbMemo(this, QStringLiteral("DBMemo1"), &Dmisure, QStringLiteral("espre1"));
    DBMemo1->setReadOnly(true);
    DBEdit1 = ui::dbEdit(this, QStringLiteral("DBEdit1"), &Dmisure, QStringLiteral("prodotto"));
    DBEdit1->setReadOnly(true);

    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(SpeedButton2);
    barra->addWidget(Label1, 1);
    barra->addWidget(SpeedButton3);
    colonna->addLayout(barra);
    colonna->addWidget(DBGrid1, 1);
    auto* sotto = new QGridLayout;
    sotto->addWidget(DBMemo1, 0, 0, 2, 1);
    sotto->addWidget(ui::label(this, {}, QStringLiteral("Prodotto")), 0, 1);
    sotto->addWidget(DBEdit1, 1, 1);
    sotto->setColumnStretch(0, 1);
    colonna->addLayout(sotto);
    DBMemo1->setFixedHeight(70);
    resize(820, 520);

    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    FormCreate();
}

TCopiamisuraF::~TCopiamisuraF() = default;

void TCopiamisuraF::FormCreate()
{
    AdattaSchermo(this);
}

void TCopiamisuraF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow opens the table, so the FormActivate that follows finds it open and does nothing.
    ui::runHandler([this] {
        FormShow();
        FormActivate();
    });
}

void TCopiamisuraF::done(int r)
{
    // The table closes before the base done, on accept and reject alike; copiata is left for the
    // caller to read.
    ui::runHandler([this] { FormClose(); });
    QDialog::done(r);
}

void TCopiamisuraF::FormShow()
{
    // Cleared first, so a showing closed with "Esci" never passes on a choice from an earlier
    // showing.
    copiata.reset();
    if (!mmisure.active())
        mmisure.open();
}

void TCopiamisuraF::FormActivate()
{
    if (!mmisure.active())
        mmisure.open();
}

void TCopiamisuraF::FormClose()
{
    if (mmisure.active())
        mmisure.close();
}

void TCopiamisuraF::SpeedButton2Click()
{
    // Closes whatever happens; an error only leaves nothing chosen.
    try {
        // A closed or empty table, a No answer or a field read that throws all leave copiata
        // empty, yet the dialog is still accepted.
        if (mmisure.active() && !mmisure.isEmpty()) {
            const QString domanda = QStringLiteral("Copio la misura ") + mmisure.fieldByName("n_mis").asString() +
                                    QStringLiteral(" dell") + QStringLiteral("'") + QStringLiteral("Articolo ") +
                                    mmisure.fieldByName("ripcod").asString() + QStringLiteral(" ?");
            if (ChiediConferma(domanda))
                copiata = MisuraCopiata{mmisure.fieldByName("misura").asString(), mmisure.fieldByName("espre1").asString(),
                                        mmisure.fieldByName("prodotto").asFloat(),
                                        mmisure.fieldByName("descrizio").asString()};
        }
    } catch (const std::exception&) {
        copiata.reset();
    }
    accept();
}

void TCopiamisuraF::SpeedButton3Click()
{
    reject();
}
