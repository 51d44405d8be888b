/*
 * Builds the DBF conversion page as one grid of controls and wires its handlers. Choosing or
 * editing the folder clears the three lists and puts in Label223 the text that DatabaseDBF returns
 * for that folder and the chosen kind. Converti and ConvertiTabelleDBF pass the kind, the folder
 * and a ControlliDBF to the free converter functions. controlli() fills that bundle with this
 * page's own labels, progress bars and lists, so the converter reports straight into this page's
 * widgets.
 */
#include "app/dbf_conversion_page.h"

#include "app/archive_widgets.h"
#include "app/quotrix_main_window.h"
#include "platform/ui/directory_edit.h"
#include "platform/ui/radio_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

using namespace archiviui;

DbfConversionPage::DbfConversionPage(QWidget* parent, TQuotrixF& window) : QWidget(parent), window_(window)
{
    setObjectName(QStringLiteral("DbfConversionPage"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(12, 12, 12, 12);
    g->setVerticalSpacing(6);
    // r is the next grid row; a widget placed with r rather than r++ shares its row with the one
    // after it, as the radio group and CheckBox1 do on row 0.
    int r = 0;

    RadioG1 = new ui::RadioGroup(QStringLiteral("RadioG1"), this);
    RadioG1->setCaption(QStringLiteral("Scegli cosa convertire"));
    RadioG1->setItems({QStringLiteral("Listino"), QStringLiteral("Progetto")});
    RadioG1->setColumns(2);
    g->addWidget(RadioG1, r, 0, 1, 2, Qt::AlignLeft);
    CheckBox1 = new QCheckBox(QStringLiteral("Converto i Dati di Sistema"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    g->addWidget(CheckBox1, r++, 2);

    Label156 = etichetta(this, QStringLiteral("Label156"), QStringLiteral("Scegli la Cartella"));
    g->addWidget(Label156, r++, 0, 1, 3);
    DirectoryEdit1 = new ui::DirectoryEdit(QStringLiteral("DirectoryEdit1"), this);
    DirectoryEdit1->setDialogTitle(QStringLiteral("Scegli"));
    g->addWidget(DirectoryEdit1, r++, 0, 1, 3);
    Label223 = etichetta(this, QStringLiteral("Label223"), QStringLiteral("****"));
    g->addWidget(Label223, r++, 0, 1, 3);
    SpeedButton54 = pulsante(this, QStringLiteral("SpeedButton54"), QStringLiteral("Converti"));
    SpeedButton54->setHint(QStringLiteral("Conversione Aziende"));
    g->addWidget(SpeedButton54, r++, 0, Qt::AlignLeft);

    Label224 = etichetta(this, QStringLiteral("Label224"), QStringLiteral("Avanzamento Parziale"));
    g->addWidget(Label224, r, 0);
    ProgressBar2 = barra(this, QStringLiteral("ProgressBar2"), 100);
    // Each progress bar spans columns 1 and 2, beside its caption in column 0.
    g->addWidget(ProgressBar2, r++, 1, 1, 2);
    Label225 = etichetta(this, QStringLiteral("Label225"), QStringLiteral("Avanzamento Totale"));
    g->addWidget(Label225, r, 0);
    ProgressBar7 = barra(this, QStringLiteral("ProgressBar7"), 100);
    g->addWidget(ProgressBar7, r++, 1, 1, 2);
    Label226 = etichetta(this, QStringLiteral("Label226"), QStringLiteral("****"));
    g->addWidget(Label226, r++, 0, 1, 3);
    Label229 = etichetta(this, QStringLiteral("Label229"), QStringLiteral("Conversione di : "));
    g->addWidget(Label229, r, 0);
    Label230 = etichetta(this, QStringLiteral("Label230"), QStringLiteral("****"));
    g->addWidget(Label230, r++, 1, 1, 2);
    Label227 = etichetta(this, QStringLiteral("Label227"), QStringLiteral("****"));
    g->addWidget(Label227, r++, 0, 1, 3);
    Label228 = etichetta(this, QStringLiteral("Label228"), QStringLiteral("****"));
    g->addWidget(Label228, r++, 0, 1, 3);

    Label151 = etichetta(this, QStringLiteral("Label151"), QStringLiteral("Tabelle elaborate"));
    Label152 = etichetta(this, QStringLiteral("Label152"), QStringLiteral("Campi Tabelle "));
    Label153 = etichetta(this, QStringLiteral("Label153"), QStringLiteral("Messaggi"));
    g->addWidget(Label151, r, 0);
    g->addWidget(Label152, r, 1);
    g->addWidget(Label153, r++, 2);
    ListBox2 = lista(this, QStringLiteral("ListBox2"));
    ListBox3 = lista(this, QStringLiteral("ListBox3"));
    ListBox7 = lista(this, QStringLiteral("ListBox7"));
    g->addWidget(ListBox2, r, 0);
    g->addWidget(ListBox3, r, 1);
    g->addWidget(ListBox7, r, 2);
    // Only the last row, with the three lists, takes extra height, and only the Messaggi column
    // takes extra width. Growing the page therefore enlarges the lists and leaves the rows above
    // at their natural size.
    g->setRowStretch(r, 1);
    g->setColumnStretch(2, 1);

    // The callbacks are attached after every control exists, because each of them reaches the
    // lists, the labels or the radio group.
    DirectoryEdit1->onButtonClick = [this] { DirectoryEdit1ButtonClick(); };
    DirectoryEdit1->onChange = [this] { DirectoryEdit1Change(); };
    SpeedButton54->onClick = [this] { SpeedButton54Click(); };
}

DbfConversionPage::~DbfConversionPage() = default;

ControlliDBF DbfConversionPage::controlli() const
{
    // Only the pointers are copied: the widgets stay owned by the page, which must outlive any use
    // of the bundle.
    ControlliDBF c;
    c.Label223 = Label223;
    c.Label226 = Label226;
    c.Label227 = Label227;
    c.Label228 = Label228;
    c.Label230 = Label230;
    c.ProgressBar2 = ProgressBar2;
    c.ProgressBar7 = ProgressBar7;
    c.ListBox2 = ListBox2;
    c.ListBox3 = ListBox3;
    c.ListBox7 = ListBox7;
    return c;
}

void DbfConversionPage::DirectoryEdit1ButtonClick()
{
    // Clicking the folder button refreshes the page the same way as editing the path.
    DirectoryEdit1Change();
}

void DbfConversionPage::DirectoryEdit1Change()
{
    ListBox2->clear();
    ListBox3->clear();
    ListBox7->clear();
    // Index 0 (Listino) passes 0 and any other index passes 1. The lists are emptied first, so no
    // entries from an earlier folder stay beside the new label text.
    Label223->setText(DatabaseDBF(DirectoryEdit1->directory(), RadioG1->itemIndex() == 0 ? 0 : 1));
}

void DbfConversionPage::SpeedButton54Click()
{
    ControlliDBF c = controlli();
    // CheckBox1 chooses nothing by itself: with neither kind chosen nothing is copied.
    ConvertiDBF(RadioG1->itemIndex(), DirectoryEdit1->directory(), c);
}

void DbfConversionPage::ConvertiTabelleDBF()
{
    ControlliDBF c = controlli();
    ::ConvertiTabelleDBF(RadioG1->itemIndex() == 0 ? 0 : 1, DirectoryEdit1->directory(), c);
}
