#include "pricelists/cerca_analisi.h"

#include "common/messages.h"
#include "common/rounding.h"
#include "data/data_modules.h"
#include "platform/ui/dialogs.h"
#include "pricelists/scorri_ana_window.h"

void CercaAnalisi()
{
    db::Table& articoli = Datagen->Articoli;
    if (!articoli.active() || articoli.isEmpty() ||
        articoli.fieldByName(QStringLiteral("SI_ANALISI")).asString() != QLatin1String("S")) {
        MostraInfo(QStringLiteral("Articolo non analizzato"));
        return;
    }
    const bool inModifica = articoli.editing();
    const std::int64_t articolo = inModifica ? 0 : articoli.currentKey();
    if (!ScorriAnaF)
        return;
    ui::execModal(*ScorriAnaF);
    // The choice is the analysis current as the list closed, before any reopening.
    db::Table& gesana = DataSistema->gesana;
    if (!gesana.active() || gesana.isEmpty() || !articoli.active() || articoli.isEmpty())
        return;
    if (!inModifica && articoli.currentKey() != articolo && !articoli.gotoKey(articolo))
        return;
    articoli.edit();
    articoli.fieldByName(QStringLiteral("ANALISTINO")).setAsString(gesana.fieldByName(QStringLiteral("codana")).asString());
    articoli.fieldByName(QStringLiteral("COSTO")).setAsFloat(gesana.fieldByName(QStringLiteral("costo")).asFloat());
    // A unit price to the cent, also from an analysis stored before its price was rounded.
    articoli.fieldByName(QStringLiteral("PREZZO_APP"))
        .setAsFloat(ArrotondaPrezzoPercentuale(gesana.fieldByName(QStringLiteral("prezzo_app")).asFloat()));
    articoli.post();
}
