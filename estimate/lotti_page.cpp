/*
 * Lays out the lots page over three datasets of DataProgetto: the classes of the estimate (shown
 * only), the lots and the components of the current lot, each with its navigator. The BeforeAction
 * handlers refuse an action by showing a message and throwing qx::Abort. The Click handlers then
 * change what the grid lets the user edit and fill or clean the row. quotrixp.InInserimento is
 * raised by an insert on either navigator, lowered by post or cancel, and read by DBGrid11ColExit.
 * A change of a component's divisor recomputes its amounts from its class, and SpeedButton46
 * builds a separate project from the current lot.
 */
#include "estimate/lotti_page.h"

#include "common/messages.h"
#include "data/active_archives.h"
#include "data/archive_files.h"
#include "data/data_modules.h"
#include "data/unit_state.h"
#include "estimate/lotti.h"
#include "estimate/progetto_da_lotto.h"
#include "platform/db/errors.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_text.h"
#include "platform/ui/handler.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The lot identifier column, which both the riparti and ripclassi tables carry.
const QString kRiparto = QStringLiteral("riparto");
const QString kQuotaNonValida =
    QStringLiteral("Quota parte non valida: il divisore deve essere un numero uguale o maggiore di 1") +
    QStringLiteral("\r\n") + QStringLiteral("(1 = tutta la Classe, 2 = metà della Classe)");

// The column, or none while the table is closed (the page shows before a project is open).
db::Field* campoSeAperta(db::Table& t, const QString& nome)
{
    // Checked first so fieldByName is never asked for a column of a closed table.
    return t.active() ? &t.fieldByName(nome) : nullptr;
}

} // namespace

LottiPage::LottiPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LottiPage"));

    // ---- the classes
    DBGrid12 = ui::dbGrid(this, QStringLiteral("DBGrid12"), &DataProgetto->DLotti);
    DBGrid12->setColumns({{QStringLiteral("Classe"), QStringLiteral("num"), 70},
                          {QStringLiteral("Importo"), QStringLiteral("importo"), 110},
                          {QStringLiteral("IVA"), QStringLiteral("impoiva"), 90}});
    // The classes are only shown. This page reads them to fill a new component and to price a
    // share, and never writes them.
    DBGrid12->setReadOnly(true);
    DBNavigator19 = ui::dbNavigator(this, QStringLiteral("DBNavigator19"), &DataProgetto->DLotti,
                                    {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast});
    DBText13 = ui::dbText(this, QStringLiteral("DBText13"), &DataProgetto->DLotti, QStringLiteral("descri"));
    DBText13->setWordWrap(true);

    // ---- the lots
    DBGrid11 = ui::dbGrid(this, QStringLiteral("DBGrid11"), &DataProgetto->DRiparti);
    // A lot's code is its project's code (up to 20 characters) + "-Lotto-" + the lot.
    DBGrid11->setColumns({{QStringLiteral("Lotto"), QStringLiteral("riparto"), 50},
                          {QStringLiteral("Codice Progetto"), QStringLiteral("codice"), 230},
                          {QStringLiteral("Descrizione"), QStringLiteral("descrizione"), 320}});
    // Stays read-only until an insert or edit on DBNavigator8 opens it; a post closes it again.
    DBGrid11->setReadOnly(true);
    DBNavigator8 = ui::dbNavigator(this, QStringLiteral("DBNavigator8"), &DataProgetto->DRiparti,
                                   {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast, ui::nbInsert, ui::nbDelete,
                                    ui::nbEdit, ui::nbPost, ui::nbCancel});
    SpeedButton46 = ui::speedButton(this, QStringLiteral("SpeedButton46"), QStringLiteral("Crea Progetti da Lotto"));

    // ---- the components of the current lot
    DBGrid35 = ui::dbGrid(this, QStringLiteral("DBGrid35"), &DataProgetto->DRipClassi);
    DBGrid35->setColumns({{QStringLiteral("Lotto"), QStringLiteral("riparto"), 50, {}, true},
                          {QStringLiteral("classe"), QStringLiteral("classe"), 60, {}, true},
                          {QStringLiteral("codice"), QStringLiteral("codice"), 230},
                          {QStringLiteral("Q.P."), QStringLiteral("percentuale"), 60},
                          {QStringLiteral("importo"), QStringLiteral("importo"), 110},
                          {QStringLiteral("IVA"), QStringLiteral("impoIVA"), 90}});
    DBNavigator25 = ui::dbNavigator(this, QStringLiteral("DBNavigator25"), &DataProgetto->DRipClassi,
                                    {ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast, ui::nbInsert, ui::nbDelete,
                                     ui::nbEdit, ui::nbPost, ui::nbCancel});
    // A component goes without a question.
    DBNavigator25->setConfirmDelete(false);

    // ---- layout
    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(4, 4, 4, 4);
    auto* classi = new QVBoxLayout;
    classi->addWidget(ui::label(this, {}, QStringLiteral("Classi del Computo")));
    classi->addWidget(DBNavigator19);
    classi->addWidget(DBGrid12, 1);
    classi->addWidget(DBText13);
    // The classes column spans both rows; on the right, the lots sit above the components.
    griglia->addLayout(classi, 0, 0, 2, 1);

    auto* lotti = new QVBoxLayout;
    auto* barraLotti = new QHBoxLayout;
    barraLotti->addWidget(ui::label(this, {}, QStringLiteral("Lotti")));
    barraLotti->addWidget(DBNavigator8);
    barraLotti->addStretch(1);
    barraLotti->addWidget(SpeedButton46);
    lotti->addLayout(barraLotti);
    lotti->addWidget(DBGrid11, 1);
    griglia->addLayout(lotti, 0, 1);

    auto* componenti = new QVBoxLayout;
    auto* barraComponenti = new QHBoxLayout;
    barraComponenti->addWidget(ui::label(this, {}, QStringLiteral("Componenti del Lotto")));
    barraComponenti->addWidget(DBNavigator25);
    barraComponenti->addStretch(1);
    componenti->addLayout(barraComponenti);
    componenti->addWidget(DBGrid35, 1);
    griglia->addLayout(componenti, 1, 1);
    // The right column gets twice the spare width of the classes column.
    griglia->setColumnStretch(0, 1);
    griglia->setColumnStretch(1, 2);

    // ---- wiring
    DBNavigator8->beforeAction = [this](ui::NavButton b) { DBNavigator8BeforeAction(b); };
    DBNavigator8->onClick = [this](ui::NavButton b) { DBNavigator8Click(b); };
    DBNavigator25->beforeAction = [this](ui::NavButton b) { DBNavigator25BeforeAction(b); };
    DBNavigator25->onClick = [this](ui::NavButton b) { DBNavigator25Click(b); };
    // The classes navigator only moves, and nothing has to follow its clicks.
    DBNavigator19->onClick = [](ui::NavButton) {};
    SpeedButton46->onClick = [this] { SpeedButton46Click(); };
    // Fires when the current cell moves, but DBGrid11ColExit is called only when the cell moves to
    // another column, and it gets the column left. A move along the same column, or the first
    // selection, does not call it.
    ui::connectHandler(DBGrid11->selectionModel(), &QItemSelectionModel::currentChanged,
                       [this](const QModelIndex& nuova, const QModelIndex& vecchia) {
                           if (vecchia.isValid() && nuova.column() != vecchia.column())
                               DBGrid11ColExit(vecchia.column());
                       });
    // The data module calls back into this page on each change of a divisor; the destructor clears
    // the callback.
    DataProgetto->RipClassipercentualeChange = [this](db::Field& f) { RipClassipercentualeChange(f); };
}

LottiPage::~LottiPage()
{
    // Cleared so the data module keeps no callback into a destroyed page; DataProgetto is checked
    // against null first.
    if (DataProgetto)
        DataProgetto->RipClassipercentualeChange = nullptr;
}

// Changed in place: the cell being left for another, and what is typed there, stay.
void LottiPage::colonneLotti(bool bloccate)
{
    // Columns 1 and 2 are codice and descrizione; locking them keeps the user on the identifier
    // until one is typed.
    DBGrid11->setColumnReadOnly(1, bloccate);
    DBGrid11->setColumnReadOnly(2, bloccate);
}

void LottiPage::DBNavigator8BeforeAction(ui::NavButton button)
{
    db::Table& riparti = DataProgetto->Riparti;
    // Checked on the components dataset as it stands, which holds the current lot's components;
    // any row there blocks the delete.
    if (button == ui::nbDelete) {
        if (!DataProgetto->RipClassi.isEmpty()) {
            MostraInfo(QStringLiteral("Non è possibile cancellare il Lotto! cancella prima i Componenti"));
            throw qx::Abort();
        }
        return;
    }
    // A new lot may not take an identifier already in use.
    if (button == ui::nbPost && riparti.state() == db::DatasetState::Insert) {
        const QString id = riparti.fieldByName(kRiparto).asString();
        if (!id.trimmed().isEmpty() && contaRighe(DataProgetto->ZConproge, QStringLiteral("riparti"), kRiparto, id) > 0) {
            MostraInfo(QStringLiteral("Lotto già presente"));
            throw qx::Abort();
        }
    }
}

void LottiPage::DBNavigator8Click(ui::NavButton button)
{
    db::Table& riparti = DataProgetto->Riparti;
    switch (button) {
    case ui::nbInsert:
        // Only a new lot gets a writable identifier with its one-character mask; edit mode sets
        // the identifier read-only again.
        quotrixp.InInserimento = true;
        DBGrid11->setReadOnly(false);
        if (db::Field* f = campoSeAperta(riparti, kRiparto)) {
            f->readOnly = false;
            f->editMask = QStringLiteral("!>A;1;_"); // one letter or digit, in capitals
        }
        break;
    case ui::nbEdit:
        DBGrid11->setReadOnly(false);
        // An existing lot keeps its identifier.
        if (db::Field* f = campoSeAperta(riparti, kRiparto))
            f->readOnly = true;
        break;
    case ui::nbPost:
        // A lot posted with a blank identifier is deleted again after the message. The grid then
        // returns to read-only and the column lock is lifted.
        if (riparti.active() && !riparti.isEmpty() && riparti.fieldByName(kRiparto).asString().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Manca il Codice Lotto"));
            riparti.deleteRecord();
        }
        DBGrid11->setReadOnly(true);
        colonneLotti(false);
        quotrixp.InInserimento = false;
        break;
    case ui::nbCancel:
        // Cancel ends the insert and lifts any column lock.
        quotrixp.InInserimento = false;
        colonneLotti(false);
        break;
    default:
        break;
    }
}

void LottiPage::DBGrid11ColExit(int colonna)
{
    // Acts only while inserting, and only when the cell leaves column 0, the identifier.
    if (!quotrixp.InInserimento || colonna != 0)
        return;
    db::Table& riparti = DataProgetto->Riparti;
    if (!riparti.active() || !riparti.editing())
        return;
    const QString id = riparti.fieldByName(kRiparto).asString().trimmed();
    // With a blank identifier, codice and descrizione stay locked until one is typed.
    if (id.isEmpty()) {
        ShowMessage(QStringLiteral("Devi inserire il Lotto"));
        colonneLotti(true);
        return;
    }
    colonneLotti(false);
    // Example: with active project "PRJ" and identifier "A", codice becomes "PRJ-Lotto-A".
    riparti.fieldByName(QStringLiteral("codice")).setAsString(codiceLotto(archivi::progettoAttivo().codice, id));
}

void LottiPage::DBNavigator25BeforeAction(ui::NavButton button)
{
    // Only an insert is checked, so that a class appears once in a lot; the pair counted is the
    // current lot and the current class, in the stored components.
    if (button != ui::nbInsert)
        return;
    db::Table& lotti = DataProgetto->Lotti;
    db::Table& riparti = DataProgetto->Riparti;
    // Without a current class or lot there is nothing to compare, and the insert goes on.
    if (!lotti.active() || lotti.isEmpty() || !riparti.active() || riparti.isEmpty())
        return;
    const QString classe = lotti.fieldByName(QStringLiteral("num")).asString();
    if (contaRighe(DataProgetto->ZConproge, QStringLiteral("ripclassi"), kRiparto,
                   riparti.fieldByName(kRiparto).asString(), QStringLiteral("classe"), classe) > 0) {
        MostraInfo(QStringLiteral("Non è possibile inserire due Classi uguali"));
        throw qx::Abort();
    }
}

void LottiPage::DBNavigator25Click(ui::NavButton button)
{
    db::Table& componenti = DataProgetto->RipClassi;
    switch (button) {
    case ui::nbInsert: {
        quotrixp.InInserimento = true;
        db::Table& lotti = DataProgetto->Lotti;
        db::Table& riparti = DataProgetto->Riparti;
        // The fields are filled only when the insert left the row in edit state.
        if (!componenti.editing())
            break;
        if (riparti.active() && !riparti.isEmpty())
            componenti.fieldByName(QStringLiteral("codice")).setAsString(riparti.fieldByName(QStringLiteral("codice")).asString());
        if (lotti.active() && !lotti.isEmpty()) {
            componenti.fieldByName(QStringLiteral("classe")).setAsString(lotti.fieldByName(QStringLiteral("num")).asString());
            // A new component starts as the whole class: divisor 1, with the class's amount and
            // VAT copied unchanged.
            componenti.fieldByName(QStringLiteral("percentuale")).setAsFloat(1.0);
            componenti.fieldByName(QStringLiteral("importo")).setAsFloat(lotti.fieldByName(QStringLiteral("importo")).asFloat());
            componenti.fieldByName(QStringLiteral("impoIVA")).setAsFloat(lotti.fieldByName(QStringLiteral("impoiva")).asFloat());
        }
        break;
    }
    case ui::nbPost:
        // The same rule as for lots: a component posted without a lot identifier is deleted after
        // the message.
        if (componenti.active() && !componenti.isEmpty() &&
            componenti.fieldByName(kRiparto).asString().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Manca il Codice Lotto"));
            componenti.deleteRecord();
        }
        quotrixp.InInserimento = false;
        break;
    case ui::nbCancel:
        quotrixp.InInserimento = false;
        break;
    default:
        break;
    }
}

void LottiPage::RipClassipercentualeChange(db::Field& field)
{
    // Setting the field further down raises this handler again. The flag makes that call return at
    // once, and Fine lowers it on every exit, a throw included.
    if (inQuota_)
        return;
    inQuota_ = true;
    struct Fine {
        bool& b;
        ~Fine() { b = false; }
    } fine{inQuota_};

    db::Dataset& componenti = field.dataset();
    std::optional<double> n = quotaValida(field.value());
    // For an invalid divisor, the old value comes back if it was valid, and 1 otherwise. Example:
    // 0.5 typed over 2 restores 2, and typed over an invalid old value it gives 1.
    if (!n) {
        MostraInfo(kQuotaNonValida);
        // The value before the change stays.
        n = quotaValida(field.oldValue());
        if (!n)
            n = 1.0;
        field.setAsFloat(*n);
    }
    // The row must be in edit state before the amounts are written.
    if (!componenti.editing())
        componenti.edit();
    // The share is the part of the component's own class, read without moving the classes.
    const QString classe = componenti.fieldByName(QStringLiteral("classe")).asString();
    std::optional<ClasseLetta> c;
    // A failed read cancels the whole edit, divisor included, and passes the error on. A class
    // with no row leaves the amounts as they were.
    try {
        c = leggiClasse(DataProgetto->ZConproge, classe);
    } catch (...) {
        // Unread, the class gives no amounts for the share: the component stays as stored.
        componenti.cancel();
        throw;
    }
    if (!c)
        return;
    // Example: class importo 900, iva 10 and divisor 3 give importo 300 and impoIVA 30.
    const QuotaComponente q = quotaComponente(c->importo, c->iva, *n);
    componenti.fieldByName(QStringLiteral("importo")).setAsFloat(q.importo);
    componenti.fieldByName(QStringLiteral("impoIVA")).setAsFloat(q.impoIVA);
}

void LottiPage::SpeedButton46Click()
{
    // The wait cursor lasts until the handler returns, on every branch.
    ui::WaitCursor attesa;
    db::Table& riparti = DataProgetto->Riparti;
    if (!riparti.active() || riparti.isEmpty()) {
        MostraInfo(QStringLiteral("Nessun Lotto da cui creare il Progetto"));
        return;
    }
    // Pending edits are posted first, since the lot's components are read back from the file
    // further down.
    if (riparti.editing())
        riparti.post();
    if (DataProgetto->RipClassi.active() && DataProgetto->RipClassi.editing())
        DataProgetto->RipClassi.post();

    LottoDaCostruire lotto;
    lotto.codice = riparti.fieldByName(QStringLiteral("codice")).asString().trimmed();
    lotto.descrizione = riparti.fieldByName(QStringLiteral("descrizione")).asString();
    if (!CodiceValido(lotto.codice)) {
        // The lot's project code names a folder of its own.
        MostraInfo(QStringLiteral("Codice non valido: «") + lotto.codice + QStringLiteral("»") +
                   QStringLiteral("\r\n") +
                   QStringLiteral("Il Codice Progetto del Lotto dà il nome alla cartella del nuovo progetto"));
        return;
    }
    if (!ChiediConferma(QStringLiteral("Confermi la creazione del Progetto") + QStringLiteral("\r\n") + QStringLiteral(" ") +
                        lotto.codice))
        return;
    const QString attivo = archivi::progettoAttivo().percorso;
    const QString file = fileProgettoDaLotto(lotto.codice);
    // Building over the active project's own file is refused outright, before any question about
    // replacing.
    if (sys::samePath(file, attivo)) {
        MostraAvviso(QStringLiteral("Il Codice Progetto del Lotto è quello del progetto attivo: cambialo prima di procedere"));
        return;
    }
    // If the project already exists as a file or is registered in Progetti, replacing it needs a
    // second confirmation, with No as the default.
    const bool registrato =
        DataSistema->Progetti.active() && DataSistema->Progetti.locate(QStringLiteral("cod"), db::Value(lotto.codice));
    if ((sys::fileExists(file) || registrato) &&
        !ChiediConferma(QStringLiteral("Il progetto ") + lotto.codice + QStringLiteral(" esiste già.") +
                        QStringLiteral("\r\n") + QStringLiteral("Lo sostituisco?"),
                        Predefinito::No))
        return;

    // The components come from the stored rows of the current lot identifier, in class order, each
    // with its divisor.
    for (const ComponenteLetto& c :
         componentiDelLotto(DataProgetto->ZConproge, riparti.fieldByName(kRiparto).asString()))
        lotto.componenti.push_back({c.classe, c.percentuale});

    // The lot's key is kept so the grid can go back to it after the tables are read again.
    const std::int64_t lottoCorrente = riparti.currentKey();
    const EsitoProgettoDaLotto esito = CreaProgettoDaLotto(lotto, attivo);
    // The project's tables were read again around the copy: the grid stays on the lot built.
    if (riparti.active())
        riparti.gotoKey(lottoCorrente);
    // Each outcome has its own message: CopiaFallita shows a warning, and the others an
    // information box.
    switch (esito.fine) {
    case EsitoProgettoDaLotto::Fine::Costruito:
        MostraInfo(QStringLiteral("Progetto da Lotto costruito"));
        break;
    case EsitoProgettoDaLotto::Fine::CartellaMancante:
        MostraInfo(QStringLiteral("Non posso creare la cartella ") + esito.errore);
        break;
    case EsitoProgettoDaLotto::Fine::CopiaFallita:
        MostraAvviso(QStringLiteral("Non sono riuscito a creare ") + lotto.codice);
        break;
    case EsitoProgettoDaLotto::Fine::Errore:
        MostraInfo(esito.errore + QStringLiteral(" Si è verificato un errore nella creazione del progetto da Lotto"));
        break;
    }
}
