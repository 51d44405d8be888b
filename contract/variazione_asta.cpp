#include "contract/variazione_asta.h"

#include "common/messages.h"
#include "contract/calcoli_appalto.h"
#include "contract/controlli_contratto.h"
#include "data/data_modules.h"
#include "platform/db/errors.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/handler.h"

#include <QEvent>
#include <QFocusEvent>

#include <iterator>
#include <vector>

const char* const kAvvisoImportoBaseNullo =
    "Manca l'Importo Base: esegui Acquisisci Dati da Preventivo, poi indica la variazione d'asta";

namespace {

int gAcquisizioni = 0;

// The contract row, when there is one to recompute.
db::Table* contrattoDaRicalcolare(const ui::DBEdit& box)
{
    db::Table& c = DataProgetto->Contabilita;
    if (!c.active() || c.isEmpty())
        return nullptr; // editing an empty table would append a contract row of its own
    if (!box.acceptsInput())
        return nullptr;
    return &c;
}

// With no base amount a variation has nothing to be a part of: the value typed in
// the box goes back to what is stored, and the user is told why.
bool senzaImportoBase(db::Table& c, const char* colonna, const QStringList& colonne)
{
    if (c.fieldByName(QStringLiteral("TOT_COMP")).asFloat() != 0)
        return false;
    db::Field& f = c.fieldByName(QString::fromLatin1(colonna));
    if (!c.editing() || f.value() == f.oldValue())
        return true; // nothing typed: nothing to recompute either
    f.setValue(f.oldValue());
    postaColonneContratto(colonne);
    MostraAvviso(QString::fromLatin1(kAvvisoImportoBaseNullo));
    return true;
}

// The columns of a computation that are set, in the order they are written.
void assegna(db::Dataset& c, const VariazioneAsta& v)
{
    if (v.IMP_VARIA)
        c.fieldByName(QStringLiteral("IMP_VARIA")).setAsFloat(*v.IMP_VARIA);
    if (v.VAR_ASTA)
        c.fieldByName(QStringLiteral("VAR_ASTA")).setAsFloat(*v.VAR_ASTA);
    if (v.NETTO_IMPO)
        c.fieldByName(QStringLiteral("NETTO_IMPO")).setAsFloat(*v.NETTO_IMPO);
}

void scrivi(db::Table& c, const VariazioneAsta& v, const QStringList& colonne)
{
    c.edit();
    // A refused post (a negative base typed) leaves the row in edit: what was
    // computed from the refused values goes back, so that the forms of the
    // variation keep agreeing with the stored base.
    const char* const forme[] = {"VAR_ASTA", "IMP_VARIA", "NETTO_IMPO"};
    std::vector<db::Value> prima;
    for (const char* f : forme)
        prima.push_back(c.fieldByName(QString::fromLatin1(f)).value());
    assegna(c, v);
    try {
        postaColonneContratto(colonne + QStringList{QStringLiteral("VAR_ASTA"), QStringLiteral("IMP_VARIA"),
                                                    QStringLiteral("NETTO_IMPO")});
    } catch (...) {
        if (c.editing())
            for (size_t i = 0; i < std::size(forme); ++i)
                c.fieldByName(QString::fromLatin1(forme[i])).setValue(prima[i]);
        throw;
    }
}

double valore(db::Table& c, const char* colonna)
{
    return c.fieldByName(QString::fromLatin1(colonna)).asFloat();
}

QDateTime data(db::Table& c, const char* colonna)
{
    const db::Field& f = c.fieldByName(QString::fromLatin1(colonna));
    return f.isNull() ? QDateTime() : f.asDateTime();
}

class Uscita : public QObject {
public:
    Uscita(ui::DBEdit* box, std::function<void()> onExit) : QObject(box), box_(box), onExit_(std::move(onExit))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_ || event->type() != QEvent::FocusOut)
            return false;
        // The box hands its text over first, as it does on its own.
        static_cast<QObject*>(box_)->event(event);
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (a message box, a menu) is no leaving of the box.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
            return true;
        if (box_->hasFocus()) // the handover failed and the box took the focus back
            return true;
        ui::runHandler(onExit_);
        return true;
    }

private:
    ui::DBEdit* box_;
    std::function<void()> onExit_;
};

} // namespace

void uscitaVariazionePercentuale(const ui::DBEdit& box, const QStringList& colonne)
{
    if (db::Table* c = contrattoDaRicalcolare(box); c && !senzaImportoBase(*c, "VAR_ASTA", colonne))
        scrivi(*c, variazioneDaPercentuale(valore(*c, "TOT_COMP"), valore(*c, "VAR_ASTA")), colonne);
}

void uscitaVariazioneImporto(const ui::DBEdit& box, const QStringList& colonne)
{
    if (db::Table* c = contrattoDaRicalcolare(box); c && !senzaImportoBase(*c, "IMP_VARIA", colonne))
        scrivi(*c, variazioneDaImporto(valore(*c, "TOT_COMP"), valore(*c, "IMP_VARIA")), colonne);
}

void uscitaImportoAppalto(const ui::DBEdit& box, const QStringList& colonne)
{
    if (db::Table* c = contrattoDaRicalcolare(box); c && !senzaImportoBase(*c, "NETTO_IMPO", colonne))
        scrivi(*c, variazioneDaImportoAppalto(valore(*c, "TOT_COMP"), valore(*c, "NETTO_IMPO")), colonne);
}

void controllaImportiContratto(db::Dataset& contratto, bool seguiBase, const QStringList& colonne)
{
    // Changed since the editing began, among the columns being stored.
    auto cambiato = [&](const char* c) { return cambiatoTra(contratto.fieldByName(QString::fromLatin1(c)), colonne); };
    struct Importo {
        const char* colonna;
        const char* avviso;
    };
    for (const Importo& i : {Importo{"TOT_COMP", "L'Importo Base non può essere negativo"},
                             Importo{"IMP_AGGIU1", "L'Importo per la Sicurezza non può essere negativo"}}) {
        // Only what is being written now: an amount stored earlier stays readable.
        if (cambiato(i.colonna) && contratto.fieldByName(QString::fromLatin1(i.colonna)).asFloat() < 0) {
            MostraAvviso(QString::fromUtf8(i.avviso));
            throw qx::Abort(); // the row stays in edit with what was typed
        }
    }
    controllaValoriContratto(contratto, colonne);
    // A base changed while neither amount of the variation was: the contract
    // amount follows it at the percentage of the variation, as leaving
    // "Variazione%" would compute it.
    if (seguiBase && cambiato("TOT_COMP") && !cambiato("IMP_VARIA") && !cambiato("NETTO_IMPO"))
        assegna(contratto, variazioneDaPercentuale(contratto.fieldByName(QStringLiteral("TOT_COMP")).asFloat(),
                                                   contratto.fieldByName(QStringLiteral("VAR_ASTA")).asFloat()));
}

void collegaControlliContratto()
{
    DataProgetto->Contabilita.beforePost = [](db::Dataset& d) { controllaImportiContratto(d, gAcquisizioni == 0, {}); };
}

AcquisizioneDaPreventivo::AcquisizioneDaPreventivo()
{
    ++gAcquisizioni;
}

AcquisizioneDaPreventivo::~AcquisizioneDaPreventivo()
{
    --gAcquisizioni;
}

void uscitaFineLavori(const ui::DBEdit& box, const QStringList& colonne)
{
    db::Table* c = contrattoDaRicalcolare(box);
    if (!c)
        return;
    const std::optional<int> giorni = giorniInPiu(data(*c, "NUOVA_SCA"), data(*c, "FINITO_LAV"));
    if (!giorni)
        return;
    c->edit();
    c->fieldByName(QStringLiteral("GG_IN_PIU")).setAsInteger(*giorni);
    postaColonneContratto(colonne + QStringList{QStringLiteral("GG_IN_PIU")});
}

void postaColonneContratto(const QStringList& colonne)
{
    db::Table& c = DataProgetto->Contabilita;
    if (!c.active())
        return;
    c.updateRecord();
    if (!c.editing())
        return;
    // With another page's changes pending on the row, postColumns writes these
    // columns alone and runs no beforePost: their checks run here, on them only.
    // Alone on the row, it is the row's own post, checks and all.
    if (c.changedOutside(colonne))
        controllaImportiContratto(c, gAcquisizioni == 0, colonne);
    c.postColumns(colonne);
}

void collegaUscita(ui::DBEdit* box, std::function<void()> onExit)
{
    box->setFocusPolicy(Qt::StrongFocus);
    new Uscita(box, std::move(onExit));
}
