/*
 * A modal dialog that lists classes from the copy module's DataSource4 in a read-only grid showing
 * class, description and VAT. Conferma accepts the dialog and Esci rejects it, and neither moves
 * the grid's row. The constructor builds the widgets and the layout and wires the two buttons. It
 * then calls FormCreate, which fits the window to the screen.
 */
#include "estimate/cambia_c_window.h"

#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/speed_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Global pointer to the dialog, null until it is created.
TCambiaCF* CambiaCF = nullptr;

TCambiaCF::TCambiaCF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CambiaCF"));
    setWindowTitle(QStringLiteral("Quotrix - Spostamento misura"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    SpeedButton2 = ui::speedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Conferma"),
                                   QStringLiteral("Conferma selezione"));
    Label1 = ui::label(this, QStringLiteral("Label1"), QStringLiteral("Scegli la Classe dove spostare la misura"));
    SpeedButton3 = ui::speedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Esci"), QStringLiteral("Esci"));
    DBGrid1 = ui::dbGrid(this, QStringLiteral("DBGrid1"), &DMPcopia->DataSource4);
    DBGrid1->setColumns({{QStringLiteral("Classe"), QStringLiteral("num"), 80},
                         {QStringLiteral("Descrizione"), QStringLiteral("descri"), 320},
                         {QStringLiteral("IVA"), QStringLiteral("iva"), 60}});
    // The grid only selects a class and never edits one.
    DBGrid1->setReadOnly(true);

    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(SpeedButton2);
    barra->addWidget(Label1, 1);
    barra->addWidget(SpeedButton3);
    colonna->addLayout(barra);
    colonna->addWidget(DBGrid1, 1);
    resize(600, 420);

    SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    FormCreate();
}

void TCambiaCF::FormCreate()
{
    AdattaSchermo(this);
}

void TCambiaCF::SpeedButton2Click()
{
    accept();
}

void TCambiaCF::SpeedButton3Click()
{
    reject();
}
