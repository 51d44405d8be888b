#include "pricelists/ricerca_listino.h"

#include "common/messages.h"
#include "data/data_modules.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"
#include "pricelists/ricerche.h"

#include <QLineEdit>

#include <optional>

namespace {

// The scan runs with the item controls asleep: only the row it stops on is shown.
// The groups stay awake, as the items follow them through their data source.
class ArticoliFermi {
public:
    ArticoliFermi() { Datagen->Articoli.disableControls(); }
    ~ArticoliFermi() { Datagen->Articoli.enableControls(); }
    ArticoliFermi(const ArticoliFermi&) = delete;
    ArticoliFermi& operator=(const ArticoliFermi&) = delete;
};

void mostra(const std::optional<QString>& messaggio)
{
    if (messaggio)
        MostraInfo(*messaggio);
}

} // namespace

void RicercaListino::cercaSezione()
{
    ricerche::cercaSezione(Datagen->Gruppi, sezione->text());
}

void RicercaListino::cercaTitolo()
{
    std::optional<QString> esito;
    {
        ui::WaitCursor attesa;
        esito = ricerche::cercaTitolo(Datagen->Gruppi, titolo->text());
    }
    mostra(esito);
}

void RicercaListino::cercaCodice()
{
    if (codice->text().isEmpty()) {
        ShowMessage(QStringLiteral("Inserisci il codice da cercare"));
        return;
    }
    if (lunghezza->text().isEmpty())
        lunghezza->setText(QStringLiteral("10"));
    lunghezza->setText(ricerche::cercaCodice(Datagen->Gruppi, Datagen->Articoli, codice->text(), lunghezza->text()));
}

void RicercaListino::cercaDescrizione()
{
    std::optional<QString> esito;
    {
        ui::WaitCursor attesa;
        struct Abilita {
            ui::SpeedButton* b;
            ~Abilita() { b->setEnabled(true); }
        } abilita{continua};
        ArticoliFermi fermi;
        // "no" (the second item) keeps to the current group; "si" or nothing chosen, the whole list.
        esito = ricerche::cercaDescrizione(Datagen->Gruppi, Datagen->Articoli, descrizione->text(),
                                           ambito->itemIndex() == 1);
    }
    mostra(esito);
}

void RicercaListino::continuaRicerca()
{
    std::optional<QString> esito;
    {
        ui::WaitCursor attesa;
        ArticoliFermi fermi;
        esito = ricerche::continuaRicerca(Datagen->Gruppi, Datagen->Articoli, descrizione->text());
    }
    mostra(esito);
}

void RicercaListino::disabilitaContinua()
{
    continua->setEnabled(false);
}
