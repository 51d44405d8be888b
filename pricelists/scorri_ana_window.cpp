/*
 * Lists the price analyses of DataSistema->Dgesana in a read-only grid with code, description,
 * cost, profit percentage and price columns. Its navigator only moves between rows, and Esci
 * closes the dialog, leaving the cursor on whatever analysis was current.
 */
#include "pricelists/scorri_ana_window.h"

#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/speed_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TScorriAnaF* ScorriAnaF = nullptr;

TScorriAnaF::TScorriAnaF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScorriAnaF"));
    setWindowTitle(QStringLiteral("Elenco Analisi Prezzi"));

    DBGrid1 = ui::dbGrid(this, QStringLiteral("DBGrid1"), &DataSistema->Dgesana);
    // Only the four moving buttons are shown, so with the read-only grid nothing here can change
    // an analysis.
    DBNavigator1 = ui::dbNavigator(this, QStringLiteral("DBNavigator1"), &DataSistema->Dgesana,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    SpeedButton1 = ui::speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Esci"));

    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("Codice"), QStringLiteral("codana"), 80);
    DBGrid1->addColumn(QStringLiteral("Descrizione"), QStringLiteral("descrizio"), 360);
    DBGrid1->addColumn(QStringLiteral("Costo"), QStringLiteral("costo"), 90, Qt::AlignRight);
    DBGrid1->addColumn(QStringLiteral("%Ut."), QStringLiteral("percutili"), 60, Qt::AlignRight);
    DBGrid1->addColumn(QStringLiteral("Prezzo"), QStringLiteral("prezzo_app"), 90, Qt::AlignRight);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(DBNavigator1);
    comandi->addStretch(1);
    comandi->addWidget(SpeedButton1);
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(DBGrid1, 1);
    colonna->addLayout(comandi);
    // This is the starting size; FormCreate then fits the dialog to the screen.
    resize(760, 480);

    SpeedButton1->onClick = [this] { SpeedButton1Click(); };
    // FormCreate runs last so that the screen fit sees the finished layout.
    FormCreate();
}

void TScorriAnaF::FormCreate()
{
    AdattaSchermo(this);
}

void TScorriAnaF::SpeedButton1Click()
{
    close();
}
