#include "estimate/classi_page.h"

#include "common/messages.h"
#include "common/tabelle.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "data/unit_state.h"
#include "estimate/ricalcolo.h"
#include "estimate/totali.h"
#include "platform/db/errors.h"
#include "platform/db/sql_query.h"
#include "platform/db/transaction.h"
#include "platform/ui/builders.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/panel.h"
#include "platform/ui/wait_cursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

const QChar kCr = QLatin1Char('\r');

QString progettoAttivo()
{
    return archivi::progettoAttivo().percorso;
}

// Rows that a statement counts, with its values bound.
bool ciSono(db::Connection& c, const char* sql, const std::vector<db::Value>& valori)
{
    return db::queryValue(c, QString::fromLatin1(sql), valori).toInt() > 0;
}

// The second connection on the active project, for the cascades: its measurements
// and item rows whole, whatever the main window's tables show.
class SecondaConnessione {
public:
    SecondaConnessione()
    {
        ConnettiDatabase(DataLotti->ZProge, progettoAttivo());
        DataLotti->Misure.open();
        DataLotti->Totarti.open();
        // Its lots stay closed: the components are read whole, not those of one lot.
        DataLotti->RipClassi.open();
    }
    ~SecondaConnessione() { chiudi(); }
    void chiudi()
    {
        try {
            DataLotti->ZProge.disconnect();
        } catch (...) {
        }
    }
    SecondaConnessione(const SecondaConnessione&) = delete;
    SecondaConnessione& operator=(const SecondaConnessione&) = delete;
};

// Shows the busy panel for the scope.
class Occupato {
public:
    explicit Occupato(QWidget* panel) : panel_(panel) { panel_->show(); }
    ~Occupato() { panel_->hide(); }
    Occupato(const Occupato&) = delete;
    Occupato& operator=(const Occupato&) = delete;

private:
    QWidget* panel_;
};

// The rows whose column holds the class code (riparto of item rows and
// measurements, classe of the lots' components).
void cancellaRighe(db::Table& t, const QString& colonna, const QString& classe)
{
    t.first();
    while (!t.eof() && !t.isEmpty()) {
        if (t.fieldByName(colonna).asString() == classe)
            t.deleteRecord();
        else
            t.next();
    }
}

void rinominaRighe(db::Table& t, const QString& vecchia, const QString& nuova)
{
    t.first();
    while (!t.eof() && !t.isEmpty()) {
        if (t.fieldByName(QStringLiteral("riparto")).asString() == vecchia) {
            const QString codice = t.fieldByName(QStringLiteral("codice")).asString();
            t.edit();
            t.fieldByName(QStringLiteral("riparto")).setAsString(nuova);
            t.fieldByName(QStringLiteral("ripcod")).setAsString(nuova.trimmed() + codice);
            t.post();
        }
        t.next();
    }
}

// The lots follow the class under its new code. The components are sorted by
// class: a renamed one moves, so the rows are found first and changed after.
void rinominaComponenti(db::Table& t, const QString& vecchia, const QString& nuova)
{
    db::Field& classe = t.fieldByName(QStringLiteral("classe"));
    std::vector<std::int64_t> chiavi;
    for (t.first(); !t.eof(); t.next())
        if (classe.asString() == vecchia)
            chiavi.push_back(t.currentKey());
    for (std::int64_t chiave : chiavi)
        if (t.gotoKey(chiave)) {
            t.edit();
            classe.setAsString(nuova);
            t.post();
        }
}

// The lots that take the class, each once, in code order.
QStringList lottiDellaClasse(db::Connection& c, const QString& classe)
{
    QStringList out;
    db::queryRows(c, QStringLiteral("SELECT DISTINCT riparto FROM ripclassi WHERE classe = ? ORDER BY riparto"),
                  {db::Value(classe)}, [&](const db::ResultRow& r) { out << r.text(0); });
    return out;
}

// What a cascade writes, brought back to what is stored when it fails.
std::vector<db::Dataset*> tabelleCascata()
{
    std::vector<db::Dataset*> out = tabelleProgettoSulFile(progettoAttivo());
    out.push_back(&DataProgetto->RipClassi);
    return out;
}

} // namespace

ClassiPage::ClassiPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClassiPage"));
    db::DataSource* lotti = &DataProgetto->DLotti;

    DBNavigator4 = ui::dbNavigator(this, QStringLiteral("DBNavigator4"), lotti);
    // A class without rows goes without a question; one with rows asks its own.
    DBNavigator4->setConfirmDelete(false);
    DBGrid7 = ui::dbGrid(this, QStringLiteral("DBGrid7"), lotti);
    DBGrid7->setColumns({{QStringLiteral("Classe"), QStringLiteral("num"), 60},
                         {QStringLiteral("Descrizione"), QStringLiteral("descri"), 360},
                         {QStringLiteral("I.V.A."), QStringLiteral("iva"), 60},
                         {QStringLiteral("Importo"), QStringLiteral("importo"), 120}});
    DBGrid7->setReadOnly(true);

    PanelClasse = ui::panel(this, QStringLiteral("PanelClasse"));
    DBEdit36 = ui::dbEdit(PanelClasse, QStringLiteral("DBEdit36"), lotti, QStringLiteral("num"));
    DBEdit36->setEditMask(QStringLiteral("!>A;1;_"));
    DBEdit37 = ui::dbEdit(PanelClasse, QStringLiteral("DBEdit37"), lotti, QStringLiteral("descri"));
    DBEdit38 = ui::dbEdit(PanelClasse, QStringLiteral("DBEdit38"), lotti, QStringLiteral("iva"));

    Panel429 = ui::panel(this, QStringLiteral("Panel429"), QStringLiteral("Attendere..."));
    ProgressBarClassi = ui::progressBar(Panel429, QStringLiteral("ProgressBarClassi"));
    Panel429->hide();

    // ---- layout
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    barra->addWidget(DBNavigator4);
    barra->addStretch(1);
    barra->addWidget(Panel429);
    Panel429->setFixedWidth(320);
    auto* occupato = new QHBoxLayout(Panel429);
    occupato->setContentsMargins(4, 2, 4, 2);
    occupato->addStretch(1);
    occupato->addWidget(ProgressBarClassi, 2);
    colonna->addLayout(barra);

    auto* campi = new QGridLayout(PanelClasse);
    campi->setContentsMargins(8, 6, 8, 6);
    campi->addWidget(ui::label(PanelClasse, {}, QStringLiteral("Classe")), 0, 0);
    campi->addWidget(DBEdit36, 1, 0);
    DBEdit36->setFixedWidth(60);
    campi->addWidget(ui::label(PanelClasse, {}, QStringLiteral("Descrizione")), 0, 1);
    campi->addWidget(DBEdit37, 1, 1);
    campi->addWidget(ui::label(PanelClasse, {}, QStringLiteral("I.V.A. [%]")), 0, 2);
    campi->addWidget(DBEdit38, 1, 2);
    DBEdit38->setFixedWidth(60);
    campi->setColumnStretch(1, 1);
    colonna->addWidget(PanelClasse);
    colonna->addWidget(DBGrid7, 1);

    // ---- wiring
    DBNavigator4->beforeAction = [this](ui::NavButton b) { DBNavigator4BeforeAction(b); };
    DBNavigator4->onClick = [this](ui::NavButton b) { DBNavigator4Click(b); };
}

void ClassiPage::DBNavigator4BeforeAction(ui::NavButton button)
{
    switch (button) {
    case ui::nbInsert:
        quotrixp.UltimaAzione = QStringLiteral("nbInsert");
        DBEdit36->setFocus();
        quotrixp.InInserimento = true;
        break;
    case ui::nbDelete:
        quotrixp.UltimaAzione = QStringLiteral("nbDelete");
        quotrixp.InInserimento = false;
        cancellaClasse();
        break;
    case ui::nbEdit:
        quotrixp.UltimaAzione = QStringLiteral("nbEdit");
        quotrixp.VecchiaClasse = DataProgetto->Lotti.fieldByName(QStringLiteral("num")).asString();
        quotrixp.InInserimento = false;
        break;
    case ui::nbPost:
        quotrixp.UltimaAzione = QStringLiteral("nbPost");
        postaClasse();
        break;
    default:
        break;
    }
}

void ClassiPage::DBNavigator4Click(ui::NavButton button)
{
    if (button == ui::nbDelete) {
        quotrixp.UltimaAzione = QStringLiteral("nbDelete");
        DaiDirProge(progettoAttivo());
    } else if (button == ui::nbPost) {
        quotrixp.UltimaAzione = QStringLiteral("nbPost");
        DaiDirProge(progettoAttivo());
    }
}

// A class with rows goes only with them, whatever its amount: its rows would be
// left under a code that no longer exists. The lots that take it lose it too.
void ClassiPage::cancellaClasse()
{
    db::Table& lotti = DataProgetto->Lotti;
    if (lotti.isEmpty() || lotti.state() == db::DatasetState::Insert)
        return;
    db::Connection& c = DataProgetto->ZConproge;
    const QString classe = lotti.fieldByName(QStringLiteral("num")).asString();
    const bool righe = ciSono(c, "SELECT COUNT(*) FROM TOTARTICOLI WHERE riparto = ?", {db::Value(classe)}) ||
                       ciSono(c, "SELECT COUNT(*) FROM misure WHERE riparto = ?", {db::Value(classe)});
    const QStringList lottiClasse = lottiDellaClasse(c, classe);
    if (!righe && lottiClasse.isEmpty())
        return; // the navigator deletes it
    QString domanda;
    if (righe)
        domanda = QStringLiteral("La Classe ha articoli e misure collegate") + kCr + QStringLiteral("che saranno cancellate") + kCr;
    if (!lottiClasse.isEmpty())
        domanda += QStringLiteral("La Classe è componente dei Lotti: ") + lottiClasse.join(QStringLiteral(", ")) + kCr +
                   QStringLiteral("che la perderanno") + kCr;
    if (!ChiediConferma(domanda + QStringLiteral("Procedo?"))) {
        DBNavigator4->click(ui::nbCancel);
        throw qx::Abort();
    }
    {
        ui::WaitCursor attesa;
        SecondaConnessione seconda;
        db::Transaction transazione(c, tabelleCascata());
        cancellaRighe(DataLotti->Misure, QStringLiteral("riparto"), classe);
        cancellaRighe(DataLotti->Totarti, QStringLiteral("riparto"), classe);
        cancellaRighe(DataLotti->RipClassi, QStringLiteral("classe"), classe);
        lotti.deleteRecord();
        transazione.commit();
    }
    // The class row is gone with its rows: what the navigator would do after its delete.
    DBNavigator4Click(ui::nbDelete);
    throw qx::Abort();
}

void ClassiPage::postaClasse()
{
    db::Table& lotti = DataProgetto->Lotti;
    if (!lotti.active() || !lotti.editing()) {
        quotrixp.InInserimento = false;
        return;
    }
    DBEdit36->updateRecord();
    db::Field& num = lotti.fieldByName(QStringLiteral("num"));
    const QString nuova = num.asString();
    // A class without a code would hold no rows; refused as a lot without one is.
    if (nuova.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Manca il Codice Classe"));
        DBEdit36->setFocus();
        throw qx::Abort(); // the row stays in edit
    }
    const bool inserimento = lotti.state() == db::DatasetState::Insert;
    // The code the row had when its editing began, however it began.
    const QString vecchia = inserimento ? QString() : num.oldValue().toText();
    if (inserimento || nuova != vecchia) {
        const qint64 chiave = inserimento ? -1 : lotti.currentKey();
        if (ciSono(DataProgetto->ZConproge, "SELECT COUNT(*) FROM lotti WHERE num = ? AND idx <> ?",
                   {db::Value(nuova), db::Value(std::int64_t(chiave))})) {
            MostraAvviso(QStringLiteral("Classe già presente"));
            throw qx::Abort(); // the row stays in edit
        }
    }
    // The rate is required: a divided project takes each class's VAT at it.
    bool aliquotaLetta = true;
    try {
        DBEdit38->updateRecord();
    } catch (const db::DatabaseError&) {
        aliquotaLetta = false; // letters, or not a whole number
    }
    const db::Field& tasso = lotti.fieldByName(QStringLiteral("iva"));
    if (!aliquotaLetta || tasso.isNull() || tasso.asInteger() < 0 || tasso.asInteger() > 100) {
        MostraAvviso(QStringLiteral("Aliquota I.V.A. della Classe mancante o non valida: inserisci un numero intero "
                                    "da 0 a 100 (per esempio 22)"));
        DBEdit38->setFocus();
        throw qx::Abort();
    }
    quotrixp.InInserimento = false;
    // A rate changed: the VAT follows it on the class amount, as the recomputation gives it.
    const int aliquota = aliquotaClasse(leggiRegolaIva(DataProgetto->ZConproge), lotti);
    const double iva = ivaDi(aliquota, lotti.fieldByName(QStringLiteral("importo")).asFloat());
    db::Field& impoiva = lotti.fieldByName(QStringLiteral("impoiva"));
    if (impoiva.isNull() || impoiva.asFloat() != iva)
        impoiva.setAsFloat(iva);
    if (inserimento || nuova == vecchia)
        return; // the navigator posts it
    quotrixp.VecchiaClasse = vecchia;
    if (!ChiediConferma(QStringLiteral("Codice Classe modificato") + kCr +
                        QStringLiteral("La Classe ha articoli e misure collegate") + kCr +
                        QStringLiteral("sarà necessario modificare i collegamenti") + kCr + QStringLiteral("Procedo?"))) {
        DBNavigator4->click(ui::nbCancel);
        throw qx::Abort();
    }
    ui::WaitCursor attesa;
    Occupato occupato(Panel429);
    {
        SecondaConnessione seconda;
        db::Transaction transazione(DataProgetto->ZConproge, tabelleCascata());
        rinominaRighe(DataLotti->Totarti, vecchia, nuova);
        rinominaRighe(DataLotti->Misure, vecchia, nuova);
        rinominaComponenti(DataLotti->RipClassi, vecchia, nuova);
        lotti.post();
        transazione.commit();
    }
    // Re-read keeping what another page holds typed: a lot's component left in edit
    // on the lots page waits for that page's own post, over the renamed row.
    rileggi(DataProgetto->Misure);
    rileggi(DataProgetto->Totarti);
    rileggi(DataProgetto->RipClassi);
    // Posted with its rows; the navigator's own post finds nothing left to post.
}
