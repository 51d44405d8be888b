/*
 * Lets the user copy the active project's database into a new project under Progetti/ in the
 * program folder. Typing a code in Edit9 derives the target path and mirrors the code and path
 * into the summary labels; Verifica only reports whether that file exists. Procedi checks the
 * code, that a project is active and that source and target differ, then asks for confirmation.
 * EseguiDuplicazione then closes the project, copies the file and registers the new code in
 * DataSistema->Progetti. It can also clear the copy's measurements and totals, and finally hands
 * the source path to DaiDirProge.
 */
#include "app/duplicazione_page.h"

#include "app/quotrix_main_window.h"
#include "common/messages.h"
#include "data/archive_files.h"
#include "data/archive_journal.h"
#include "data/captions.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "data/unit_state.h"
#include "platform/db/errors.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/check_group.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/handler.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Puts an error's own message and the suffix that follows it on separate lines in MostraInfo.
const QString kCrLf = QStringLiteral("\r\n");

// An empty name leaves the object name unset, which is what the grid's fixed captions use.
QLabel* etichetta(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// What the copy with "Elimina le misure" keeps: the price list and the classes,
// with every measurement and total gone.
const char* const kAzzeraMisure[] = {
    "DELETE FROM MISURE;",
    "UPDATE TOTARTICOLI SET TOT_ARTI_I='0', QUAN_TOT_I='0';",
    "UPDATE ARTICOLI SET TOT_ARTI_I='0', QUAN_TOT_I='0';",
    "UPDATE LOTTI SET IMPOIVA='0', IMPORTO='0';",
    "UPDATE PROGETTO SET TOTAIVA='0', TOT_COMP='0', SPESE_TPER='0', SPESE_TEC='0', IVA_TEC='0', "
    "IVA_T_IMPO='0', IMPREVISTI='0', SOMMEA_DIS='0', TOT_PROG='0', CNAP_P='0', CNAP_IMP='0', "
    "TOTALE1='0', TOTALE2='0', COMMITTE='', TOTLETTERE='';",
};

} // namespace

DuplicazionePage::DuplicazionePage(QWidget* parent, TQuotrixF& window) : QWidget(parent), window_(window)
{
    // The page's main panel: the focus entering it runs the main window's Panel20Enter.
    setObjectName(QStringLiteral("Panel380"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    column->addLayout(grid);

    int r = 0;
    // Row 0 holds the fixed caption, then the active project's code in column 1 and its path
    // across columns 2 and 3.
    grid->addWidget(etichetta(this, {}, QStringLiteral("Progetto attivo....:  ")), r, 0);
    Label288 = etichetta(this, QStringLiteral("Label288"));
    Label284 = etichetta(this, QStringLiteral("Label284"));
    grid->addWidget(Label288, r, 1);
    grid->addWidget(Label284, r, 2, 1, 2);
    ++r;

    auto* nuovo = etichetta(this, {}, QStringLiteral("Nuovo Progetto"));
    QFont bold = nuovo->font();
    bold.setBold(true);
    nuovo->setFont(bold);
    grid->addWidget(nuovo, r++, 0, 1, 4);
    grid->addWidget(etichetta(this, {}, QStringLiteral("Codice")), r, 0);
    Edit9 = new QLineEdit(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    grid->addWidget(Edit9, r, 1);
    SpeedButton76 = new ui::FlatButton(this, QStringLiteral("SpeedButton76"), QStringLiteral("Verifica"));
    SpeedButton76->setToolButtonStyle(Qt::ToolButtonTextOnly);
    grid->addWidget(SpeedButton76, r, 2);
    ++r;
    grid->addWidget(etichetta(this, {}, QStringLiteral("Percorso")), r, 0);
    Edit10 = new QLineEdit(this);
    Edit10->setObjectName(QStringLiteral("Edit10"));
    // It is read-only because Edit9Change derives it from the code.
    Edit10->setReadOnly(true);
    grid->addWidget(Edit10, r, 1, 1, 3);
    ++r;
    Label289 = etichetta(this, QStringLiteral("Label289"));
    Label289->setWordWrap(true);
    grid->addWidget(Label289, r++, 0, 1, 4);

    grid->addWidget(etichetta(this, {}, QStringLiteral("Dal progetto attivo....:  ")), r, 0);
    Label292 = etichetta(this, QStringLiteral("Label292"));
    Label291 = etichetta(this, QStringLiteral("Label291"));
    grid->addWidget(Label292, r, 1);
    grid->addWidget(Label291, r, 2, 1, 2);
    ++r;
    grid->addWidget(etichetta(this, {}, QStringLiteral("Sarà creato il progetto...:  ")), r, 0);
    Label295 = etichetta(this, QStringLiteral("Label295"));
    Label294 = etichetta(this, QStringLiteral("Label294"));
    grid->addWidget(Label295, r, 1);
    grid->addWidget(Label294, r, 2, 1, 2);
    ++r;
    // Only column 3 stretches, so the wide path labels take the extra width.
    grid->setColumnStretch(3, 1);

    CheckGroup2 = new ui::CheckGroup(QStringLiteral("CheckGroup2"), this);
    CheckGroup2->setCaption(QStringLiteral("Opzioni"));
    CheckGroup2->setItems({QStringLiteral("Elimina le misure")});
    column->addWidget(CheckGroup2);

    SpeedButton45 =
        new ui::FlatButton(this, QStringLiteral("SpeedButton45"), QStringLiteral("Procedi con la duplicazione"));
    SpeedButton45->setToolButtonStyle(Qt::ToolButtonTextOnly);
    column->addWidget(SpeedButton45, 0, Qt::AlignLeft);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral(
        "La duplicazione crea un nuovo progetto copiando il progetto attivo.\n"
        "Con l'opzione \"Elimina le misure\" del progetto si conserva soltanto l'elenco prezzi: "
        "le misure sono cancellate e i loro totali azzerati.\n"
        "Il nuovo progetto va poi attivato dalla pagina \"Scelta Progetto\"; ricordarsi di rivederne "
        "i dati generali e di ricalcolarne i totali."));
    column->addWidget(Memo1, 1);

    // The destructor unregisters the same four labels, so the two lists must stay identical.
    for (QLabel* l : {Label288, Label284, Label292, Label291})
        captions::registerLabel(l);

    ui::connectHandler(Edit9, &QLineEdit::textChanged, [this] { Edit9Change(); });
    SpeedButton76->onClick = [this] { SpeedButton76Click(); };
    SpeedButton45->onClick = [this] { SpeedButton45Click(); };
    // The option click is handled by the main window, not by this page.
    CheckGroup2->onItemClick = [this](int) { window_.CheckGroup2Click(); };
}

DuplicazionePage::~DuplicazionePage()
{
    for (QLabel* l : {Label288, Label284, Label292, Label291})
        captions::unregisterLabel(l);
}

void DuplicazionePage::Edit9Change()
{
    const QString code = Edit9->text();
    // Example: code ABC gives <program folder>Progetti/ABC/progetto.sdb. An empty code still
    // yields a path, with an empty folder name.
    Edit10->setText(sys::programFolder() + QStringLiteral("Progetti/") + code + QStringLiteral("/progetto.sdb"));
    Label295->setText(code);
    Label294->setText(Edit10->text());
}

void DuplicazionePage::SpeedButton76Click()
{
    // This only informs the user through Label289 and blocks nothing. SpeedButton45Click tests the
    // file again itself, since it may appear or vanish in between.
    if (sys::fileExists(Edit10->text()))
        Label289->setText(QStringLiteral("Il Progetto ") + Edit9->text() +
                          QStringLiteral("!! già esiste cambia Codice, se continui il Progetto esistente verrà sovrascritto."));
    else
        Label289->setText(QStringLiteral("Si può procedere con la Duplicazione del progetto."));
}

void DuplicazionePage::SpeedButton45Click()
{
    const QString nuovo = Edit9->text();
    // The source code appears only in the confirmation text; the file actually copied comes from
    // the path in Label291.
    const QString sorgente = Label292->text();
    // The code becomes a folder of Progetti/: nothing else may be reached through it.
    if (!CodiceValido(nuovo)) {
        MostraAvviso(QStringLiteral("Codice non valido"));
        return;
    }
    // The caption of the active project is empty while none is active.
    if (Label291->text().trimmed().isEmpty()) {
        MostraAvviso(QStringLiteral("Nessun progetto attivo da duplicare: attivane uno dalla pagina \"Scelta Progetto\""));
        return;
    }
    // Copying the project onto itself would destroy it.
    if (sys::samePath(sys::lenientPath(Label291->text()), Label294->text())) {
        MostraAvviso(QStringLiteral("Il nuovo progetto coincide con il progetto attivo"));
        return;
    }
    const bool sovrascrive = sys::fileExists(Edit10->text());
    const QString domanda =
        sovrascrive
            ? QStringLiteral("Confermi la duplicazione del Progetto ") + sorgente +
                  QStringLiteral(" sovrascrivendo il Progetto ") + nuovo + QStringLiteral(" esistente?")
            : QStringLiteral("Confermi la creazione del Progetto ") + nuovo + QStringLiteral(" dal Progetto ") +
                  sorgente + QStringLiteral("?");
    // When the target exists, the preselected answer is No, so accepting the dialog by default
    // never overwrites a project.
    if (!ChiediConferma(domanda, sovrascrive ? Predefinito::No : Predefinito::Si)) {
        MostraInfo(QStringLiteral("Duplicazione abortita"));
        return;
    }
    EseguiDuplicazione();
}

void DuplicazionePage::EseguiDuplicazione()
{
    const QString nuovo = Edit9->text();
    const QString sorgente = sys::lenientPath(Label291->text());
    // The target is the label filled by Edit9Change, not recomputed here, so it matches what the
    // user confirmed.
    const QString destinazione = Label294->text();
    const QString programma = sys::programFolder();

    // From here on every path through the method, failure included, reaches DaiDirProge at the
    // end.
    ChiudiProgetto();
    bool riuscita = false;
    const QString cartella = programma + QStringLiteral("Progetti") + quotrixp.Separatore + nuovo;
    // Only a folder made here is taken away again when the copy fails.
    const bool cartellaNuova = !sys::dirExists(cartella);
    // An existing folder is reused as it is; only a missing one is created.
    if (cartellaNuova && !sys::createDir(cartella)) {
        MostraInfo(QStringLiteral("Non riesco a creare la cartella ") + programma + QStringLiteral("Progetti/") + nuovo);
    } else {
        bool copiato = false;
        bool errore = false;
        try {
            // Another connection of the program (a reference project, an earlier
            // copy) may still hold the file being overwritten.
            RilascioFile rilascio(destinazione);
            // RilascioFile lives only for the copy: leaving the try block, normally or by an
            // exception, ends its scope.
            copiato = CopiaDatabaseSu(sorgente, destinazione);
        } catch (const std::exception& e) {
            errore = true;
            MostraInfo(qx::errorMessage(e) + kCrLf + QStringLiteral("...ERRORE nel copiare il file"));
        }
        // An exception has already been reported above; this message covers a copy that simply
        // returned false.
        if (!errore && !copiato)
            MostraInfo(QStringLiteral("Non posso copiare il progetto"));
        // Only a folder this run created is taken away, and only through removeEmptyDir.
        if (!copiato && cartellaNuova)
            sys::removeEmptyDir(cartella);
        if (copiato) {
            try {
                db::Table& progetti = DataSistema->Progetti;
                // If the code is already registered, as on an overwrite, its row is kept
                // unchanged. Otherwise a row is appended whose name is the code itself and whose
                // path is the destination.
                if (!progetti.locate(QStringLiteral("Cod"), db::Value(nuovo))) {
                    progetti.append();
                    progetti.fieldByName(QStringLiteral("cod")).setAsString(nuovo);
                    progetti.fieldByName(QStringLiteral("nome")).setAsString(nuovo);
                    progetti.fieldByName(QStringLiteral("perco")).setAsString(destinazione);
                    progetti.post();
                }
                // Item 0 is "Elimina le misure".
                if (CheckGroup2->checked(0)) {
                    // The statements run through DMPcopia's connection, pointed at the copy, so
                    // the source project keeps its measurements.
                    ConnettiDatabase(DMPcopia->ZProge, destinazione);
                    db::Query& q = DMPcopia->ZQuery2;
                    for (const char* sql : kAzzeraMisure) {
                        q.close();
                        q.setSql(QString::fromLatin1(sql));
                        q.execSql();
                    }
                }
                riuscita = true;
            } catch (const std::exception& e) {
                // A failed post leaves the appended row being edited; cancelling drops it so the
                // table is not left mid-edit.
                if (DataSistema->Progetti.editing())
                    DataSistema->Progetti.cancel();
                MostraInfo(qx::errorMessage(e) + kCrLf + QStringLiteral("...ERRORE..."));
            }
        }
    }
    // The active project stays the source.
    DaiDirProge(sorgente);
    // The success message needs both the copy and the bookkeeping to succeed; each failure has
    // already shown its own message.
    if (riuscita)
        MostraInfo(QStringLiteral("Duplicazione finita!!"));
}
