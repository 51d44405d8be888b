#pragma once
// The handlers of leaving the tender-variation boxes and the "Fine Lavori.." box,
// shared by every contract page that shows those columns: each recomputes the
// contract row (DataProgetto.Contabilita) and posts the columns of the page it is
// on (colonne, see colonneDellaPagina) with those it computes; what another page
// has typed on the row stays pending for that page's own post. They fire on every
// leaving of their box, also of a read-only one; a read-only box rewrites
// nothing, since the user changed nothing there. Without a base amount
// (TOT_COMP 0) a variation typed goes back to what is stored, with a warning;
// the amounts of the contract that cannot be negative are checked on post, and
// a post they refuse takes back what the handler computed from them.

#include <QStringList>

#include <functional>

namespace db {
class Dataset;
}
namespace ui {
class DBEdit;
}

extern const char* const kAvvisoImportoBaseNullo;

// DBEdit12Exit: IMP_VARIA and NETTO_IMPO from VAR_ASTA.
void uscitaVariazionePercentuale(const ui::DBEdit& box, const QStringList& colonne);
// DBEdit13Exit: VAR_ASTA and NETTO_IMPO from IMP_VARIA.
void uscitaVariazioneImporto(const ui::DBEdit& box, const QStringList& colonne);
// DBEdit127Exit: IMP_VARIA and VAR_ASTA from NETTO_IMPO.
void uscitaImportoAppalto(const ui::DBEdit& box, const QStringList& colonne);
// DBEdit102Exit: GG_IN_PIU from NUOVA_SCA and FINITO_LAV (unchanged while either is empty).
void uscitaFineLavori(const ui::DBEdit& box, const QStringList& colonne);

// A page's post of the contract row in edit: its own columns (colonne) are stored,
// with the contract's checks on them; another page's changes pending on the row
// stay pending, neither stored nor checked. Refused: the warning, then qx::Abort,
// with the row still in edit as typed.
void postaColonneContratto(const QStringList& colonne);

// Before a post of the contract row: a negative "Importo Base" (TOT_COMP) or
// safety cost (IMP_AGGIU1) just typed is refused with a warning (qx::Abort), and
// so is the rest of controllaValoriContratto. With seguiBase, a base changed on
// its own (IMP_VARIA and NETTO_IMPO as stored) carries the variation along:
// IMP_VARIA and NETTO_IMPO from VAR_ASTA. With colonne, only the changes of
// those columns count (empty: the whole row's).
void controllaImportiContratto(db::Dataset& contratto, bool seguiBase, const QStringList& colonne);

// Binds controllaImportiContratto to every post of the contract row; each page
// that writes the row binds it (binding again changes nothing).
void collegaControlliContratto();

// While one is alive the posts of the contract row are the takeover from the
// estimate, which sets the contract amount itself: a base it changes carries no
// variation along.
class AcquisizioneDaPreventivo {
public:
    AcquisizioneDaPreventivo();
    ~AcquisizioneDaPreventivo();
    AcquisizioneDaPreventivo(const AcquisizioneDaPreventivo&) = delete;
    AcquisizioneDaPreventivo& operator=(const AcquisizioneDaPreventivo&) = delete;
};

// Runs onExit, in the handler guard, each time the box loses the focus to another
// control of its window, after the box has handed its text to its field; a box
// whose handover failed keeps the focus and runs nothing. The box takes the focus
// also when read-only, so that leaving it is possible.
void collegaUscita(ui::DBEdit* box, std::function<void()> onExit);
