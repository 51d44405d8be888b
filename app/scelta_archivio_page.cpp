/*
 * Implements the two File register pages, price lists and projects, on a shared base,
 * SceltaArchivioPage, driven by a Tipo that carries the folder under the program folder, the
 * database file name, the column names, the accessors for the active and chosen archive, and the
 * widget object names. The base lays out picker, navigator, data-aware fields, grid and buttons
 * over a register table, and offers the steps the subclasses call from their handlers: following
 * the current row into the chosen path, guarding deletes and duplicate codes, correcting paths and
 * checking an archive before activation. Each row ties a code to the folder programFolder +
 * cartella + separator + code that holds the database. The subclasses add the creation of a new
 * archive from the template under Dati/ and the activation button, which records code and path in
 * the register, the mem file, the active archives and the window.
 */
#include "app/scelta_archivio_page.h"

#include "app/mem_file.h"
#include "app/quotrix_main_window.h"
#include "common/folders.h"
#include "common/messages.h"
#include "data/active_archives.h"
#include "data/archive_files.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "data/archive_journal.h"
#include "data/templates.h"
#include "data/unit_state.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/table.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/directory_edit.h"
#include "platform/ui/frame_controls.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Line break between the parts of one message.
const QString kCrLf = QStringLiteral("\r\n");

QLabel* etichetta(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// The separator that is not ours: the Windows one.
const QString kAltroSeparatore = QStringLiteral("\\");

} // namespace

// ---- the shared register page

SceltaArchivioPage::SceltaArchivioPage(QWidget* parent, TQuotrixF& window, const Tipo& tipo, QLabel* scelto,
                                       db::DataSource& registro)
    : QWidget(parent), window_(window), tipo_(tipo), scelto_(scelto), registroDs_(registro)
{
    // The page's main panel: the focus entering it runs the main window's Panel20Enter.
    setObjectName(tipo_.pannello);
    // The star marks required fields, and only Tipo values with obbligatori set (the project page)
    // get it.
    const QString stella = tipo_.obbligatori ? QStringLiteral(" *") : QString();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->addWidget(etichetta(this, tipo_.etichettaCartella), 0, 0);
    picker_ = new ui::DirectoryEdit(tipo_.picker, this);
    picker_->setDialogTitle(QStringLiteral("Scegli"));
    top->addWidget(picker_, 0, 1);
    top->addWidget(etichetta(this, QStringLiteral("Connessione a : ")), 1, 0);
    // The window's own caption label (Label35 or Label51) is placed in this grid, next to
    // "Connessione a : ".
    top->addWidget(scelto_, 1, 1);
    top->setColumnStretch(1, 1);
    column->addLayout(top);

    navigator_ = new ui::DBNavigator(tipo_.navigator, this);
    navigator_->setDataSource(&registroDs_);
    // The page asks its own questions before a delete; once the folder is gone the row goes too.
    navigator_->setConfirmDelete(false);
    column->addWidget(navigator_, 0, Qt::AlignLeft);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
    codice_ = new ui::DBEdit(tipo_.codice, this);
    codice_->setDataSource(&registroDs_);
    codice_->setDataField(QStringLiteral("cod"));
    // The code stays read-only until Insert or Edit on the navigator unlocks it in dopoIlPulsante.
    codice_->setReadOnly(true);
    descrizione_ = new ui::DBEdit(tipo_.descrizione, this);
    descrizione_->setDataSource(&registroDs_);
    descrizione_->setDataField(QStringLiteral("nome"));
    opzione_ = new ui::DBComboBox(tipo_.opzione, this);
    opzione_->setComboStyle(ui::DBComboBox::Style::DropDownList);
    // The option column takes only "S" or "N"; the drop-down list style allows nothing else to be
    // typed.
    opzione_->setItems({QStringLiteral("S"), QStringLiteral("N")});
    opzione_->setDataSource(&registroDs_);
    opzione_->setDataField(tipo_.colonnaOpzione);
    percorso_ = new ui::DBEdit(tipo_.percorso, this);
    percorso_->setDataSource(&registroDs_);
    percorso_->setDataField(tipo_.colonnaPercorso);
    // The path is never typed: creation, activation and correggiPercorsi write it.
    percorso_->setReadOnly(true);
    fields->addWidget(etichetta(this, QStringLiteral("Codice") + stella), 0, 0);
    fields->addWidget(codice_, 0, 1);
    fields->addWidget(etichetta(this, QStringLiteral("Descrizione") + stella), 0, 2);
    fields->addWidget(descrizione_, 0, 3);
    fields->addWidget(etichetta(this, tipo_.etichettaOpzione + stella), 0, 4);
    fields->addWidget(opzione_, 0, 5);
    fields->addWidget(etichetta(this, tipo_.etichettaPercorso), 1, 0);
    fields->addWidget(percorso_, 1, 1, 1, 5);
    // The description column takes the spare width.
    fields->setColumnStretch(3, 1);
    column->addLayout(fields);
    if (tipo_.obbligatori) {
        legenda_ = etichetta(this, QStringLiteral("  *   Campi obbligatori "));
        column->addWidget(legenda_);
    }

    grid_ = new ui::DBGrid(tipo_.grid, this);
    grid_->setDataSource(&registroDs_);
    grid_->setReadOnly(true);
    grid_->addColumn(QStringLiteral("Codice"), QStringLiteral("cod"));
    grid_->addColumn(QStringLiteral("Percorso"), tipo_.colonnaPercorso);
    grid_->addColumn(QStringLiteral("Descrizione"), QStringLiteral("nome"));
    column->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    attiva_ = new ui::FlatButton(this, tipo_.attiva, tipo_.testoAttiva);
    attiva_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    correggi_ = new ui::FlatButton(this, tipo_.correggi, QStringLiteral("Correggi Percorsi"));
    correggi_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons->addWidget(attiva_);
    buttons->addWidget(correggi_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Every post of the register table goes through the duplicate-code check while this page
    // exists.
    this->registro().beforePost = [this](db::Dataset&) { controllaCodiceUnico(); };
}

SceltaArchivioPage::~SceltaArchivioPage()
{
    // Cleared so that the shared table never calls into a destroyed page.
    registro().beforePost = nullptr;
}

db::Table& SceltaArchivioPage::registro() const
{
    // Precondition: the data source's dataset is a db::Table, since the cast is unchecked.
    return static_cast<db::Table&>(*registroDs_.dataSet());
}

db::DataSource& SceltaArchivioPage::dataSource() const
{
    return registroDs_;
}

QString SceltaArchivioPage::percorsoDelCodice(const QString& code) const
{
    // The archive a code names, e.g. code "A1" on the price list page: programFolder + "Listini" +
    // separator + "A1" + separator + "datigenerali.sdb".
    return sys::programFolder() + tipo_.cartella + quotrixp.Separatore + code + quotrixp.Separatore + tipo_.database;
}

void SceltaArchivioPage::seguiRiga()
{
    db::Table& t = registro();
    // Nothing to follow while the register is closed.
    if (!t.active())
        return;
    // First the path stored in the row becomes the chosen archive; the picker changes below then
    // replace it through cartellaCambiata.
    tipo_.setScelto(t.fieldByName(tipo_.colonnaPercorso).asString());
    // Two texts that differ in the separator: the picker's change runs even when
    // it shows this folder already, and the chosen path always ends derived from the code.
    const QString code = t.fieldByName(QStringLiteral("cod")).asString();
    picker_->setText(sys::programFolder() + tipo_.cartella + kAltroSeparatore + code);
    picker_->setText(sys::programFolder() + tipo_.cartella + quotrixp.Separatore + code);
}

void SceltaArchivioPage::cartellaCambiata()
{
    // E.g. a picker showing the folder of project "P7" gives that folder + separator +
    // "progetto.sdb" as the chosen archive.
    tipo_.setScelto(picker_->text() + quotrixp.Separatore + tipo_.database);
}

void SceltaArchivioPage::radiceCartella()
{
    // Roots the picker's directory dialog in the type's folder, where the archives of every code
    // live.
    picker_->setRootDir(sys::programFolder() + tipo_.cartella);
}

void SceltaArchivioPage::primaDelPulsante(ui::NavButton button)
{
    // Marked before the navigator acts, so the delete checks that follow run with the action
    // already recorded.
    if (button == ui::nbDelete)
        quotrixp.UltimaAzione = QStringLiteral("nbDelete");
}

void SceltaArchivioPage::dopoIlPulsante(ui::NavButton button)
{
    switch (button) {
    case ui::nbInsert:
    case ui::nbEdit:
        // The button's name is recorded, and InInserimento tells an insert from an edit, so the
        // post that follows knows whether a new archive must be created.
        quotrixp.UltimaAzione = ui::navButtonName(button);
        quotrixp.InInserimento = button == ui::nbInsert;
        codice_->setReadOnly(false);
        descrizione_->setReadOnly(false);
        opzione_->setReadOnly(false);
        codice_->setFocus();
        break;
    case ui::nbPost: {
        quotrixp.UltimaAzione = QStringLiteral("nbPost");
        codice_->setReadOnly(true);
        // Also when the creation throws: the next post is no creation.
        auto fine = qScopeGuard([] { quotrixp.InInserimento = false; });
        // Only a post that ends an insert creates the archive on disk, through the subclass's
        // creazione.
        if (quotrixp.InInserimento)
            creazione();
        break;
    }
    case ui::nbDelete:
        quotrixp.UltimaAzione = QStringLiteral("nbDelete");
        break;
    default:
        // Every other button locks the code again and makes the page follow the row that is now
        // current.
        quotrixp.UltimaAzione = QStringLiteral("none");
        codice_->setReadOnly(true);
        seguiRiga();
        break;
    }
}

void SceltaArchivioPage::controllaCancellazione(bool annunciaRifiuti)
{
    // Recorded before any question, so it holds even when the delete is refused.
    quotrixp.UltimaAzione = QStringLiteral("nbDelete");
    // Refusal: shows a notice only when asked (the project page asks, the price list page does
    // not), then throws qx::Abort out of the navigator's beforeAction.
    auto rifiuta = [&] {
        if (annunciaRifiuti)
            MostraInfo(QStringLiteral("Cancellazione annullata"));
        throw qx::Abort();
    };
    db::Table& t = registro();
    const QString code = t.fieldByName(QStringLiteral("cod")).asString();
    if (!ChiediConferma(QStringLiteral("Confermi la cancellazione del ") + tipo_.nome + QStringLiteral(" : ") + code,
                        Predefinito::No))
        rifiuta();
    // A folder that another row still registers stays: only this row goes.
    if (registratoAltrove(code, true)) {
        MostraInfo(QStringLiteral("Il ") + tipo_.nome + QStringLiteral(" ") + code +
                   QStringLiteral(" è registrato anche in un'altra riga: sarà cancellata solo questa riga, "
                                  "la cartella resta sul disco."));
        return;
    }

    // The row's own archive, whatever the picker shows meanwhile.
    const QString cartella = sys::programFolder() + tipo_.cartella + quotrixp.Separatore + code;
    const QString percorso = percorsoDelCodice(code);
    // The archive in use can never be deleted; both paths are compared as paths, not as plain
    // text.
    if (sys::samePath(percorso, sys::lenientPath(tipo_.attivo().percorso))) {
        MostraInfo(QStringLiteral("Impossibile cancellare il ") + tipo_.nome + QStringLiteral(" in uso"));
        throw qx::Abort();
    }
    // No file on disk: nothing to remove, and returning without an exception lets the row delete
    // go on.
    if (!sys::fileExists(percorso)) {
        MostraInfo(tipo_.nome + QStringLiteral(" inesistente sul disco, verrà cancellato anche dagli archivi."));
        return;
    }
    if (!ChiediConferma(QStringLiteral("Sarà cancellato il ") + tipo_.nome + QStringLiteral(" ") + percorso +
                        QStringLiteral(" anche dal disco.Procedo?"),
                        Predefinito::No))
        rifiuta();
    int esito = 0;
    {
        // No connection of the program may keep the database while it goes.
        RilascioFile rilascio(percorso);
        // The block ends RilascioFile's life right after the folder deletion.
        esito = CancellaCartella(QStringLiteral("*.*"), QDir::currentPath(), cartella);
    }
    // Only a result of 0 counts as success; any other value keeps the row by throwing qx::Abort.
    if (esito == 0) {
        ShowMessage(tipo_.nome + QStringLiteral(" Cancellato"));
        return;
    }
    MostraInfo(QStringLiteral(" NON è stato possibile cancellare il ") + tipo_.nome);
    throw qx::Abort();
}

void SceltaArchivioPage::controllaCodiceUnico()
{
    db::Table& t = registro();
    const db::Field& cod = t.fieldByName(QStringLiteral("cod"));
    // A row in Insert state has no old code, so its code is always checked when not empty.
    const bool nuova = t.state() == db::DatasetState::Insert;
    const QString code = cod.asString();
    // Rows written before may share a code already: only a code typed now is checked,
    // so their paths can still be corrected.
    if (code.isEmpty() || (!nuova && code == cod.oldValue().toText()))
        return;
    // With sameFolder false only another row with exactly the same code counts as a duplicate.
    if (!registratoAltrove(code, false))
        return;
    MostraAvviso(QStringLiteral("Il ") + tipo_.nome + QStringLiteral(" ") + code +
                 QStringLiteral(" è già registrato: cambia il codice o annulla ") +
                 (nuova ? QStringLiteral("l'inserimento.") : QStringLiteral("la modifica.")));
    // The exception stops the post, so the duplicate never reaches the register.
    throw qx::Abort();
}

bool SceltaArchivioPage::registratoAltrove(const QString& code, bool sameFolder) const
{
    db::Table& t = registro();
    const db::Field& idx = t.fieldByName(QStringLiteral("idx"));
    // The current row's idx, or -1 when it has none yet; the query below skips only that row, so
    // with -1 every stored row is checked.
    const std::int64_t questa = idx.isNull() ? -1 : std::int64_t(idx.asInteger());
    // The folder this code's archive would live in, compared below with the folders of the other
    // codes.
    const QString cartella = sys::folderOf(percorsoDelCodice(code));
    bool trovato = false;
    // The file, not the rows loaded: another page may have written the register since.
    db::queryRows(*t.connection(),
                  QStringLiteral("SELECT idx, cod FROM ") + t.tableName() + QStringLiteral(" WHERE idx IS NOT ?"),
                  {db::Value(questa)}, [&](const db::ResultRow& r) {
                      const QString altro = r.text(1);
                      // With sameFolder true a match is also another code equal up to letter case,
                      // or one whose derived folder is the same path: e.g. "lav" against a stored
                      // "LAV". An empty stored code never matches in that wider test.
                      if (altro == code ||
                          (sameFolder && !altro.isEmpty() &&
                           (altro.compare(code, Qt::CaseInsensitive) == 0 ||
                            sys::samePath(sys::folderOf(percorsoDelCodice(altro)), cartella))))
                          trovato = true;
                  });
    return trovato;
}

void SceltaArchivioPage::correggiPercorsi(const QString& domanda)
{
    if (!ChiediConferma(domanda))
        return;
    db::Table& t = registro();
    // Walks every row from the first, rewriting each stored path to the one derived from its code.
    t.first();
    while (!t.eof()) {
        t.edit();
        t.fieldByName(tipo_.colonnaPercorso)
            .setAsString(percorsoDelCodice(t.fieldByName(QStringLiteral("cod")).asString()));
        // Moving on posts the row; past the last one as well.
        t.next();
    }
    // The chosen archive follows the row the table rests on after the walk, or becomes empty when
    // the register has no rows.
    tipo_.setScelto(t.isEmpty() ? QString() : t.fieldByName(tipo_.colonnaPercorso).asString());
}

void SceltaArchivioPage::registraScelto(const QString& code, const QString& path)
{
    db::Table& t = registro();
    // A row with this code already present is left untouched, path included; only an unknown code
    // gets a new row.
    if (t.locate(QStringLiteral("Cod"), db::Value(code)))
        return;
    t.append();
    t.fieldByName(QStringLiteral("cod")).setAsString(code);
    // The description starts equal to the code.
    t.fieldByName(QStringLiteral("nome")).setAsString(code);
    t.fieldByName(tipo_.colonnaPercorso).setAsString(path);
    t.post();
}

void SceltaArchivioPage::eliminaRigaInserita()
{
    db::Table& t = registro();
    // Removes the current row, which callers use right after an insert; an empty register is left
    // alone.
    if (!t.isEmpty())
        t.deleteRecord();
}

void SceltaArchivioPage::bloccaCampi()
{
    codice_->setReadOnly(true);
    descrizione_->setReadOnly(true);
    opzione_->setReadOnly(true);
}

QString SceltaArchivioPage::codiceDaAttivare() const
{
    // The code is the picker folder's last component, e.g. a folder ending in "A1" gives "A1"; an
    // invalid code warns and returns an empty string, which the callers take as a stop.
    const QString code = sys::lastComponent(picker_->text());
    if (!CodiceValido(code)) {
        MostraAvviso(QStringLiteral("Codice non valido"));
        return QString();
    }
    return code;
}

void SceltaArchivioPage::scriviFileMem(const QString& file, const QString& code, const QString& path)
{
    // A false result becomes a sys::IoError, so the activation's catch reports it with the file
    // name.
    if (!::scriviFileMem(file, code, path))
        throw sys::IoError(QStringLiteral("Impossibile scrivere il file \"") + file + QStringLiteral("\""));
}

bool SceltaArchivioPage::attivabile(const QString& code, const QString& path) const
{
    // An empty defect text means the archive passes; otherwise the warning names the defect and,
    // through restaAttivo, the archive that stays active.
    const QString difetto = DifettoArchivio(path, tipo_.genere);
    if (difetto.isEmpty())
        return true;
    MostraAvviso(QStringLiteral("Il ") + tipo_.nome + QStringLiteral(" ") + code + QStringLiteral(" non è stato attivato.") +
                 kCrLf + FraseArchivioDifettoso(path, tipo_.genere, difetto) + restaAttivo());
    return false;
}

QString SceltaArchivioPage::restaAttivo() const
{
    const QString attivo = tipo_.attivo().codice;
    // Nothing is added when no archive of this type is active.
    if (attivo.isEmpty())
        return QString();
    return kCrLf + QStringLiteral("Resta attivo il ") + tipo_.nome + QStringLiteral(" ") + attivo;
}

// ---- "Scelta Listino"

static SceltaArchivioPage::Tipo tipoListino()
{
    // Price lists live in Listini/<code>/datigenerali.sdb; their option column "modiagg" is shown
    // as "Modificabile".
    SceltaArchivioPage::Tipo t;
    t.nome = QStringLiteral("Listino");
    t.cartella = QStringLiteral("Listini");
    t.database = QStringLiteral("datigenerali.sdb");
    t.colonnaPercorso = QStringLiteral("percolis");
    t.colonnaOpzione = QStringLiteral("modiagg");
    t.genere = TipoArchivio::Listino;
    t.etichettaOpzione = QStringLiteral("Modificabile");
    t.attivo = archivi::listinoAttivo;
    t.setScelto = archivi::setListinoScelto;
    t.etichettaCartella = QStringLiteral("Locazione Listino:");
    t.etichettaPercorso = QStringLiteral("Percorso...:");
    t.testoAttiva = QStringLiteral("Attiva listino scelto");
    t.pannello = QStringLiteral("Panel20");
    t.picker = QStringLiteral("DirectoryEdit2");
    t.navigator = QStringLiteral("DBNavigator9");
    t.codice = QStringLiteral("DBEdit50");
    t.descrizione = QStringLiteral("DBEdit1");
    t.opzione = QStringLiteral("DBComboBox2");
    t.percorso = QStringLiteral("DBEdit20");
    t.grid = QStringLiteral("DBGrid1");
    t.attiva = QStringLiteral("SpeedButton34");
    t.correggi = QStringLiteral("BitBtn7");
    return t;
}

// The named members alias the base's widgets; DataSource1 and DataSource3 both watch
// DataSistema->Listini, and any data change there makes the page follow the current row.
SceltaListinoPage::SceltaListinoPage(QWidget* parent, TQuotrixF& window)
    : SceltaArchivioPage(parent, window, tipoListino(), window.Label35, DataSistema->DListini),
      DirectoryEdit2(picker_), Label35(scelto_), DBNavigator9(navigator_), DBEdit50(codice_), DBEdit1(descrizione_),
      DBComboBox2(opzione_), DBEdit20(percorso_), DBGrid1(grid_), SpeedButton34(attiva_), BitBtn7(correggi_),
      DataSource1(nullptr, QStringLiteral("DataSource1"), &DataSistema->Listini),
      DataSource3(nullptr, QStringLiteral("DataSource3"), &DataSistema->Listini)
{
    DirectoryEdit2->onButtonClick = [this] { DirectoryEdit2ButtonClick(); };
    DirectoryEdit2->onChange = [this] { DirectoryEdit2Change(); };
    DBGrid1->onCellClick = [this] { DBGrid1CellClick(); };
    DBNavigator9->beforeAction = [this](ui::NavButton b) { DBNavigator9BeforeAction(b); };
    DBNavigator9->onClick = [this](ui::NavButton b) { DBNavigator9Click(b); };
    DBEdit50->onChange = [this] { window_.DBEdit50Change(); };
    SpeedButton34->onClick = [this] { SpeedButton34Click(); };
    BitBtn7->onClick = [this] { BitBtn7Click(); };
    DataSource1.onDataChange = [this](db::DataSource&, db::Field*) { DataSource1DataChange(); };
    DataSource3.onDataChange = [this](db::DataSource&, db::Field*) { DataSource3DataChange(); };
}

SceltaListinoPage::~SceltaListinoPage()
{
    // Cleared so that no data change during destruction reaches a half-destroyed page.
    DataSource1.onDataChange = nullptr;
    DataSource3.onDataChange = nullptr;
}

void SceltaListinoPage::DirectoryEdit2ButtonClick() { radiceCartella(); }
void SceltaListinoPage::DirectoryEdit2Change() { cartellaCambiata(); }
void SceltaListinoPage::DBGrid1CellClick() { seguiRiga(); }
void SceltaListinoPage::DataSource1DataChange() { seguiRiga(); }
void SceltaListinoPage::DataSource3DataChange() { seguiRiga(); }

void SceltaListinoPage::DBNavigator9BeforeAction(ui::NavButton button)
{
    primaDelPulsante(button);
    // false: refusals on the price list page are silent.
    if (button == ui::nbDelete)
        controllaCancellazione(false);
}

void SceltaListinoPage::DBNavigator9Click(ui::NavButton button)
{
    dopoIlPulsante(button);
}

void SceltaListinoPage::creazione()
{
    // A declined creation also removes the row just inserted.
    if (!ChiediConferma(QStringLiteral("Confermi la creazione del Listino") + kCrLf + QStringLiteral(" ") +
                        DBEdit50->text())) {
        // A register row without its folder would name nothing.
        eliminaRigaInserita();
        return;
    }
    SvuotaArchivio(QStringLiteral("Listino"));
    const Esito esito = CreaListinoSuDisco();
    // A rejected code has already warned and removed the row. NonCreata and NonCopiato still run
    // DaiDirGen and lock the fields; only Copiato announces the new price list.
    if (esito == Esito::CodiceRifiutato)
        return;
    DaiDirGen();
    bloccaCampi();
    if (esito == Esito::Copiato)
        MostraInfo(QStringLiteral("Nuovo Listino creato"));
}

SceltaListinoPage::Esito SceltaListinoPage::CreaListinoSuDisco()
{
    db::Table& t = registro();
    const QString folder0 = sys::programFolder();
    const QString code = t.fieldByName(QStringLiteral("cod")).asString();
    // The code becomes a folder of Listini/: nothing else may be reached through it.
    if (!CodiceValido(code)) {
        MostraAvviso(QStringLiteral("Codice non valido"));
        eliminaRigaInserita();
        return Esito::CodiceRifiutato;
    }
    const QString templ = folder0 + QStringLiteral("Dati/datigenerali.sdb");
    const QString folder = folder0 + QStringLiteral("Listini") + quotrixp.Separatore + code;
    const QString target = folder + QStringLiteral("/datigenerali.sdb");
    // The chosen archive points at the target before the folder or the file exist.
    archivi::setListinoScelto(target);
    if (!sys::createDir(folder)) {
        MostraInfo(QStringLiteral("Non posso creare la Cartella : ") + folder);
        return Esito::NonCreata;
    }
    // The price list connection is closed before the template is copied over the target.
    Datagen->ZConDati.disconnect();
    // A journal left there by a write that died must not roll onto the new file.
    if (!CopiaDatabaseSu(templ, target)) {
        MostraInfo(QStringLiteral("Non posso copiare ") + templ + QStringLiteral(" in ") + target);
        return Esito::NonCopiato;
    }
    // The row gets its path only after the copy succeeded.
    t.edit();
    t.fieldByName(QStringLiteral("percolis")).setAsString(target);
    t.post();
    return Esito::Copiato;
}

void SceltaListinoPage::RegistraListinoScelto(const QString& code, const QString& path)
{
    registraScelto(code, path);
}

void SceltaListinoPage::SpeedButton34Click()
{
    // Any std::exception, including the IoError of scriviFileMem, ends in one warning.
    try {
        // The chosen file must exist on disk before anything else is checked.
        if (!sys::fileExists(archivi::listinoScelto())) {
            MostraInfo(QStringLiteral("Il Listino è inesistente sul Disco, cancellalo anche dagli archivi."));
            return;
        }
        const QString code = codiceDaAttivare();
        if (code.isEmpty())
            return;
        const QString path = archivi::listinoScelto();
        if (!attivabile(code, path))
            return;

        db::Table& t = registro();
        // An existing row with this code is edited; otherwise a new row gets the code. Either way
        // its path becomes the chosen file.
        if (t.locate(QStringLiteral("Cod"), db::Value(code), {true, false})) {
            t.edit();
        } else {
            t.insert();
            t.fieldByName(QStringLiteral("cod")).setAsString(code);
        }
        t.fieldByName(QStringLiteral("percolis")).setAsString(path);
        t.post();

        DaiDirGen();
        // The row was just posted, so registraScelto finds the code and adds nothing.
        RegistraListinoScelto(code, path);
        // Order of recording: mem file, then the active archives, then the window's report value.
        scriviFileMem(fileListinoMem(), code, path);
        archivi::setListinoAttivo(code, path);
        window_.setCodiceListinoAttivo(code);
        ShowMessage(QStringLiteral("Listino attivato"));
    } catch (const std::exception& e) {
        MostraAvviso(QStringLiteral("Errore DaiDirGen:  ") + qx::errorClassName(e) + kCrLf + qx::errorMessage(e));
    }
}

void SceltaListinoPage::BitBtn7Click()
{
    correggiPercorsi(QStringLiteral("Correggere i percorsi dei Listini?"));
}

// ---- "Scelta Progetto"

static SceltaArchivioPage::Tipo tipoProgetto()
{
    // Projects live in Progetti/<code>/progetto.sdb; their option column "contabilit" is shown as
    // "Contabilità", and their code and description are required.
    SceltaArchivioPage::Tipo t;
    t.nome = QStringLiteral("Progetto");
    t.cartella = QStringLiteral("Progetti");
    t.database = QStringLiteral("progetto.sdb");
    t.colonnaPercorso = QStringLiteral("perco");
    t.colonnaOpzione = QStringLiteral("contabilit");
    t.genere = TipoArchivio::Progetto;
    t.etichettaOpzione = QStringLiteral("Contabilità");
    t.attivo = archivi::progettoAttivo;
    t.setScelto = archivi::setProgettoScelto;
    t.etichettaCartella = QStringLiteral("Locazione Progetto:");
    t.etichettaPercorso = QStringLiteral("Percorso...: ");
    t.testoAttiva = QStringLiteral("Attiva progetto scelto");
    t.obbligatori = true;
    t.pannello = QStringLiteral("Panel23");
    t.picker = QStringLiteral("DirectoryEdit4");
    t.navigator = QStringLiteral("DBNavigator2");
    t.codice = QStringLiteral("DBEdit3");
    t.descrizione = QStringLiteral("DBEdit4");
    t.opzione = QStringLiteral("DBComboBox3");
    t.percorso = QStringLiteral("DBEdit42");
    t.grid = QStringLiteral("DBGrid2");
    t.attiva = QStringLiteral("SpeedButton36");
    t.correggi = QStringLiteral("BitBtn8");
    return t;
}

// DataSource2 and DataSource4 both watch DataSistema->Progetti; data changes and, on DataSource4,
// state changes make the page follow the current row.
SceltaProgettoPage::SceltaProgettoPage(QWidget* parent, TQuotrixF& window)
    : SceltaArchivioPage(parent, window, tipoProgetto(), window.Label51, DataSistema->DProgetti),
      DirectoryEdit4(picker_), Label51(scelto_), DBNavigator2(navigator_), DBEdit3(codice_), DBEdit4(descrizione_),
      DBComboBox3(opzione_), DBEdit42(percorso_), DBGrid2(grid_), SpeedButton36(attiva_), BitBtn8(correggi_),
      DataSource2(nullptr, QStringLiteral("DataSource2"), &DataSistema->Progetti),
      DataSource4(nullptr, QStringLiteral("DataSource4"), &DataSistema->Progetti)
{
    DirectoryEdit4->onButtonClick = [this] { DirectoryEdit4ButtonClick(); };
    DirectoryEdit4->onChange = [this] { DirectoryEdit4Change(); };
    DBEdit3->onChange = [this] { DBEdit3Change(); };
    DBGrid2->onCellClick = [this] { DBGrid2CellClick(); };
    DBNavigator2->beforeAction = [this](ui::NavButton b) { DBNavigator2BeforeAction(b); };
    DBNavigator2->onClick = [this](ui::NavButton b) { DBNavigator2Click(b); };
    SpeedButton36->onClick = [this] { SpeedButton36Click(); };
    BitBtn8->onClick = [this] { BitBtn8Click(); };
    DataSource2.onDataChange = [this](db::DataSource&, db::Field*) { DataSource2DataChange(); };
    DataSource4.onDataChange = [this](db::DataSource&, db::Field*) { DataSource4DataChange(); };
    DataSource4.onStateChange = [this](db::DataSource&) { DataSource4StateChange(); };
}

SceltaProgettoPage::~SceltaProgettoPage()
{
    // Cleared so that no change during destruction reaches a half-destroyed page.
    DataSource2.onDataChange = nullptr;
    DataSource4.onDataChange = nullptr;
    DataSource4.onStateChange = nullptr;
}

void SceltaProgettoPage::DirectoryEdit4ButtonClick() { radiceCartella(); }
void SceltaProgettoPage::DirectoryEdit4Change() { cartellaCambiata(); }
void SceltaProgettoPage::DBGrid2CellClick() { seguiRiga(); }
void SceltaProgettoPage::DataSource2DataChange() { seguiRiga(); }
void SceltaProgettoPage::DataSource4StateChange() { seguiRiga(); }

void SceltaProgettoPage::DBEdit3Change()
{
    // The chosen archive follows the code as it is typed, e.g. "P7" gives programFolder +
    // "Progetti" + separator + "P7" + separator + "progetto.sdb"; CreaCartellaProgetto takes its
    // folder from this path.
    archivi::setProgettoScelto(sys::programFolder() + QStringLiteral("Progetti") + quotrixp.Separatore +
                               DBEdit3->text() + quotrixp.Separatore + QStringLiteral("progetto.sdb"));
}

void SceltaProgettoPage::DBNavigator2BeforeAction(ui::NavButton button)
{
    primaDelPulsante(button);
    // true: refusals on the project page are announced.
    if (button == ui::nbDelete)
        controllaCancellazione(true);
}

void SceltaProgettoPage::DBNavigator2Click(ui::NavButton button)
{
    dopoIlPulsante(button);
}

void SceltaProgettoPage::creazione()
{
    if (!ChiediConferma(QStringLiteral("Confermi la creazione del Progetto") + kCrLf + QStringLiteral(" ") +
                        DBEdit3->text())) {
        eliminaRigaInserita();
        return;
    }
    SvuotaArchivio(QStringLiteral("Progetto"));
    // The fields are locked whatever the creation did.
    CreaCartellaProgetto();
    bloccaCampi();
}

void SceltaProgettoPage::CreaCartellaProgetto()
{
    // Both required fields must hold text; otherwise the inserted row goes.
    if (DBEdit3->text().isEmpty() || DBEdit4->text().isEmpty()) {
        MostraAvviso(QStringLiteral("Immetti i campi obbligatori"));
        eliminaRigaInserita();
        return;
    }
    // The code becomes a folder of Progetti/: nothing else may be reached through it.
    if (!CodiceValido(DBEdit3->text())) {
        MostraAvviso(QStringLiteral("Codice non valido"));
        eliminaRigaInserita();
        return;
    }
    const QString templ = sys::programFolder() + QStringLiteral("Dati/progetto.sdb");
    // The folder comes from the chosen path that DBEdit3Change built from the typed code.
    const QString folder = sys::folderOf(archivi::progettoScelto());
    if (!sys::dirExists(folder))
        sys::createDir(folder);

    db::Table& t = registro();
    const QString esistente = folder + quotrixp.Separatore + QStringLiteral("progetto.sdb");
    // An existing project database is never overwritten: on confirmation the row points to it,
    // otherwise nothing is written.
    if (sys::fileExists(esistente)) {
        if (ChiediConferma(QStringLiteral("Il progetto esiste sul disco, vuoi attivarlo?"))) {
            t.edit();
            t.fieldByName(QStringLiteral("perco")).setAsString(esistente);
            t.post();
        } else {
            MostraAvviso(QStringLiteral("Operazione annullata"));
        }
        return;
    }
    const QString target = folder + quotrixp.Separatore + QStringLiteral("progetto.sdb");
    if (!CopiaDatabaseSu(templ, target)) {
        MostraAvviso(QStringLiteral("Files NON copiati."));
        return;
    }
    t.edit();
    t.fieldByName(QStringLiteral("perco")).setAsString(target);
    t.post();
    // The chosen archive becomes the new file.
    archivi::setProgettoScelto(target);
    MostraInfo(QStringLiteral("Nuovo Progetto creato"));
}

void SceltaProgettoPage::RegistraProgettoScelto(const QString& code, const QString& path)
{
    registraScelto(code, path);
}

void SceltaProgettoPage::SpeedButton36Click()
{
    try {
        if (!sys::fileExists(archivi::progettoScelto())) {
            MostraInfo(QStringLiteral("Il Progetto è inesistente sul Disco, cancellalo anche dagli archivi."));
            return;
        }
        const QString code = codiceDaAttivare();
        if (code.isEmpty())
            return;
        const QString path = archivi::progettoScelto();
        if (!attivabile(code, path))
            return;
        MostraInfo(code);
        // The project active before is remembered so it can be reopened if the new one fails.
        const QString prima = sys::lenientPath(archivi::progettoAttivo().percorso);
        ChiudiProgetto();
        DaiDirProge(path);
        // ProgettoAperto decides success; the project is closed again whenever it reports failure.
        if (!ProgettoAperto(path)) {
            // DaiDirProge has told what failed; the project active before comes back.
            ChiudiProgetto();
            // The earlier project is reopened only when its file still exists; otherwise no
            // project stays open.
            if (sys::fileExists(prima))
                DaiDirProge(prima);
            MostraAvviso(QStringLiteral("Il Progetto ") + code +
                         QStringLiteral(" non è stato attivato: non tutte le sue tabelle si aprono.") + restaAttivo());
            return;
        }
        // The register, the mem file, the active archives and the window are updated only after
        // the new project has opened.
        RegistraProgettoScelto(code, path);
        scriviFileMem(fileProgettoMem(), code, path);
        archivi::setProgettoAttivo(code, path);
        window_.setCodiceProgettoAttivo(code);
        ShowMessage(QStringLiteral("Progetto attivato"));
    } catch (const db::DatabaseError& e) {
        MostraAvviso(QStringLiteral("Si è verificato il seguente errore") + kCrLf + e.message() + QStringLiteral("\r") +
                     QStringLiteral("è necessario riconvertire gli archivi") + kCrLf +
                     QStringLiteral("se l'errore persiste contattare il fornitore ") +
                     QStringLiteral("del programma!!!!"));
    } catch (const std::exception&) {
        MostraAvviso(QStringLiteral("Errore"));
    }
}

void SceltaProgettoPage::BitBtn8Click()
{
    correggiPercorsi(QStringLiteral("Correggere i percorsi dei Progetti?"));
}
