/*
 * Lays out a backup panel and a restore panel under a two-choice radio group and passes the chosen
 * folder, check boxes, labels and progress bars to EseguiBackup and EseguiRipristino. Both panels
 * start hidden, so nothing shows below the radio group until RadioGroup13Click runs; after that
 * exactly one of them is visible. The three labels showing the databases in use are either taken,
 * together with the widget holding them, from the captions module, or created here and registered
 * with it, in which case the destructor unregisters them. Each button handler reads the controls
 * at the moment of the click, and the backup handler then clears its panel.
 */
#include "app/backup_page.h"

#include "app/archive_backup.h"
#include "app/archive_widgets.h"
#include "app/quotrix_main_window.h"
#include "data/captions.h"
#include "platform/ui/check_group.h"
#include "platform/ui/directory_edit.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/radio_group.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace archiviui;

BackupPage::BackupPage(QWidget* parent, TQuotrixF& window) : QWidget(parent), window_(window)
{
    setObjectName(QStringLiteral("BackupPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    RadioGroup13 = new ui::RadioGroup(QStringLiteral("RadioGroup13"), this);
    RadioGroup13->setCaption(QStringLiteral("Scegli cosa fare"));
    RadioGroup13->setItems({QStringLiteral("Backup"), QStringLiteral("Restore")});
    RadioGroup13->setColumns(2);
    column->addWidget(RadioGroup13, 0, Qt::AlignLeft);

    // ---- backup
    Panel164 = pannello(this, QStringLiteral("Panel164"));
    auto* b = new QGridLayout(Panel164);
    b->setVerticalSpacing(6);
    int r = 0;
    Panel165 = intestazione(Panel164, QStringLiteral("Panel165"), QStringLiteral("Backup"));
    b->addWidget(Panel165, r++, 0, 1, 3);
    SpeedButton23 = pulsante(Panel164, QStringLiteral("SpeedButton23"), QStringLiteral("Copia"));
    b->addWidget(SpeedButton23, r++, 0, Qt::AlignLeft);
    Label210 = etichetta(Panel164, QStringLiteral("Label210"), QStringLiteral("Directory di lavoro in uso:"));
    b->addWidget(Label210, r++, 0, 1, 3);
    // The paths in use are the register pages' captions; without them the page has its own.
    Label204 = captions::label(QStringLiteral("Label204"));
    if (Label204) {
        Label212 = captions::label(QStringLiteral("Label212"));
        Label214 = captions::label(QStringLiteral("Label214"));
        // The labels move together with the widget that holds them: it is taken out of its
        // parent's layout and added to this grid, which reparents it into Panel164.
        QWidget* riquadro = Label204->parentWidget();
        if (riquadro && riquadro->parentWidget() && riquadro->parentWidget()->layout())
            riquadro->parentWidget()->layout()->removeWidget(riquadro);
        b->addWidget(riquadro, r++, 0, 1, 3);
    } else {
        // Marks the labels as belonging to this page, so the destructor takes them off the
        // captions registry; borrowed labels stay registered.
        ownCaptions_ = true;
        const struct {
            QLabel** label;
            const char* name;
            const char* text;
        } righe[] = {{&Label204, "Label204", "Sistema :"}, {&Label212, "Label212", "Listino :"},
                     {&Label214, "Label214", "Progetto :"}};
        // Each row has an unnamed caption in column 0 and the named value label, starting at
        // "****", spanning columns 1 and 2.
        for (const auto& riga : righe) {
            b->addWidget(etichetta(Panel164, {}, QString::fromUtf8(riga.text)), r, 0);
            *riga.label = etichetta(Panel164, QString::fromUtf8(riga.name), QStringLiteral("****"));
            b->addWidget(*riga.label, r++, 1, 1, 2);
            captions::registerLabel(*riga.label);
        }
    }
    CheckGroup1 = new ui::CheckGroup(QStringLiteral("CheckGroup1"), Panel164);
    CheckGroup1->setCaption(QStringLiteral("Seleziona cosa copiare"));
    CheckGroup1->setItems({QStringLiteral("Sistema"), QStringLiteral("Listino"), QStringLiteral("Progetto")});
    CheckGroup1->setColumns(3);
    b->addWidget(CheckGroup1, r++, 0, 1, 3, Qt::AlignLeft);
    Label202 = etichetta(Panel164, QStringLiteral("Label202"), QStringLiteral("Scegli il Disco o la Directory dove copiare"));
    b->addWidget(Label202, r++, 0, 1, 3);
    DirectoryEdit3 = new ui::DirectoryEdit(QStringLiteral("DirectoryEdit3"), Panel164);
    DirectoryEdit3->setDialogTitle(QStringLiteral("Scegli"));
    b->addWidget(DirectoryEdit3, r++, 0, 1, 3);
    Label200 = etichetta(Panel164, QStringLiteral("Label200"), QStringLiteral("****"));
    b->addWidget(Label200, r++, 0, 1, 3);
    Label201 = etichetta(Panel164, QStringLiteral("Label201"), QStringLiteral("Stato:"));
    b->addWidget(Label201, r, 0);
    // The backup bar runs from 0 to 438 and the restore bar from 0 to 100; both bars are handed to
    // the routines that do the work.
    Status1 = barra(Panel164, QStringLiteral("Status1"), 438);
    b->addWidget(Status1, r++, 1, 1, 2);
    // Column 2 and the empty row after the last control take the spare space, which keeps the
    // controls packed at the top left.
    b->setColumnStretch(2, 1);
    b->setRowStretch(r, 1);
    column->addWidget(Panel164, 1);
    // This panel stays hidden until the radio group is clicked: index 0 (Backup) shows it, and any
    // other index shows the restore panel instead.
    Panel164->hide();

    // ---- restore
    Panel166 = pannello(this, QStringLiteral("Panel166"));
    auto* g = new QGridLayout(Panel166);
    g->setVerticalSpacing(6);
    r = 0;
    Panel167 = intestazione(Panel166, QStringLiteral("Panel167"), QStringLiteral("Restore"));
    g->addWidget(Panel167, r++, 0, 1, 3);
    SpeedButton28 = pulsante(Panel166, QStringLiteral("SpeedButton28"), QStringLiteral("Ripristina"));
    g->addWidget(SpeedButton28, r++, 0, Qt::AlignLeft);
    Label208 = etichetta(Panel166, QStringLiteral("Label208"), QStringLiteral("Scegli la Directory da Ripristinare"));
    g->addWidget(Label208, r++, 0, 1, 3);
    DirectoryEdit5 = new ui::DirectoryEdit(QStringLiteral("DirectoryEdit5"), Panel166);
    DirectoryEdit5->setDialogTitle(QStringLiteral("Scegli"));
    g->addWidget(DirectoryEdit5, r++, 0, 1, 3);
    Label205 = etichetta(Panel166, QStringLiteral("Label205"), QStringLiteral("****"));
    Label205->setWordWrap(true);
    g->addWidget(Label205, r++, 0, 1, 3);
    Label209 = etichetta(Panel166, QStringLiteral("Label209"), QStringLiteral("Stato:"));
    g->addWidget(Label209, r, 0);
    Status2 = barra(Panel166, QStringLiteral("Status2"), 100);
    g->addWidget(Status2, r++, 1, 1, 2);
    g->setColumnStretch(2, 1);
    g->setRowStretch(r, 1);
    column->addWidget(Panel166, 1);
    Panel166->hide();
    column->addStretch(0);

    // The handlers are wired through the controls' onClick and onChange members; the controls are
    // children of this page, so they do not outlive the captured this.
    RadioGroup13->onClick = [this] { RadioGroup13Click(); };
    DirectoryEdit3->onChange = [this] { DirectoryEdit3Change(); };
    DirectoryEdit5->onChange = [this] { DirectoryEdit5Change(); };
    SpeedButton23->onClick = [this] { SpeedButton23Click(); };
    SpeedButton28->onClick = [this] { SpeedButton28Click(); };
}

BackupPage::~BackupPage()
{
    // Only labels this page created and registered are unregistered; borrowed ones are left to
    // their owner.
    if (ownCaptions_)
        for (QLabel* l : {Label204, Label212, Label214})
            captions::unregisterLabel(l);
}

void BackupPage::RadioGroup13Click()
{
    if (RadioGroup13->itemIndex() == 0) {
        Panel166->hide();
        Panel164->show();
    } else {
        Panel164->hide();
        Panel166->show();
    }
}

void BackupPage::DirectoryEdit3Change()
{
    Label200->setText(DirectoryEdit3->directory());
}

void BackupPage::DirectoryEdit5Change()
{
    Label205->setText(DirectoryEdit5->directory());
}

void BackupPage::SpeedButton23Click()
{
    // The three boxes are read in CheckGroup1's order: Sistema, Listino, Progetto. The folder is
    // passed exactly as it stands in the field, even when it is empty.
    EseguiBackup(DirectoryEdit3->directory(), CheckGroup1->checked(0), CheckGroup1->checked(1),
                 CheckGroup1->checked(2), Status1);
    // The page starts afresh, whatever happened.
    for (int i = 0; i < 3; ++i)
        CheckGroup1->setChecked(i, false);
    // Reset after every attempt: checks, bar, shown path and folder field, so a second backup
    // needs a fresh choice of what to copy and where.
    Status1->setValue(0);
    Label200->setText(QStringLiteral("****"));
    DirectoryEdit3->clear();
}

void BackupPage::SpeedButton28Click()
{
    // Unlike the backup handler, this one leaves the folder, label and bar as the restore leaves
    // them.
    EseguiRipristino(DirectoryEdit5->directory(), Label205, Status2);
}
