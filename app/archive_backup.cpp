#include "app/archive_backup.h"

#include "app/mem_file.h"
#include "common/messages.h"
#include "data/active_archives.h"
#include "data/archive_copy.h"
#include "data/archive_files.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "platform/db/errors.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"

#include <QLabel>
#include <QProgressBar>

#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void mostraStato(QProgressBar* stato, int valore)
{
    if (stato)
        stato->setValue(valore);
}

// The program folder without its trailing separator, joined with the rest.
QString nelProgramma(const QString& relativo)
{
    return sys::joinPath(sys::programFolder(), relativo);
}

// The system connections are closed while the system database is copied, and
// DirSistema opens it again afterwards on every path, whether or not they were
// open before: after a damaged database was replaced, its registers come back.
class SistemaChiuso {
public:
    SistemaChiuso()
    {
        DataSistema->ZSistema.disconnect();
        DataSistema->ZSuperdati.disconnect();
    }
    ~SistemaChiuso()
    {
        try {
            DirSistema();
        } catch (...) {
            // DirSistema shows its own failures.
        }
    }
    SistemaChiuso(const SistemaChiuso&) = delete;
    SistemaChiuso& operator=(const SistemaChiuso&) = delete;
};

// One archive of the backup: its database and, for a price list or a project, the
// .mem file of the program folder that names it as active.
struct Parte {
    QString cartella;   // "Sistema", "Listini", "Progetti"
    QString codice;     // empty for the system
    QString origine;    // the database copied
    QString nomeFile;   // "sistema.sdb", ...
    QString fileMem;    // "" for the system
};

// Copies one part under root, the database first, then its .mem; false when the
// database could not be copied. A folder that cannot be made or a .mem file that
// cannot be copied raises.
bool copiaParte(const QString& root, const Parte& p)
{
    const QString gruppo = sys::joinPath(root, p.cartella);
    const QString cartella = p.codice.isEmpty() ? gruppo : sys::joinPath(gruppo, p.codice);
    bool ok;
    {
        std::optional<SistemaChiuso> sistema;
        if (p.codice.isEmpty())
            sistema.emplace();
        // The connections on the file are closed while it is read, and those of the
        // active archives reopened at once, also when the copy fails.
        RilascioFile rilascio(p.origine);
        ok = CopiaArchivio(root, gruppo, cartella, sys::joinPath(cartella, p.nomeFile), p.origine);
    }
    // The .mem goes beside its own database only: not beside nothing, nor beside an older copy.
    if (ok && !p.fileMem.isEmpty() &&
        !sys::copyFile(nelProgramma(p.fileMem), sys::joinPath(cartella, p.fileMem), true))
        throw qx::Error(QStringLiteral("Errore nella copia del file "));
    return ok;
}

// The code of an active archive as the name of its backup folder.
QString codiceAttivo(const Archivio& attivo)
{
    const QString codice = attivo.codice.trimmed();
    if (!CodiceValido(codice))
        throw qx::Error(QStringLiteral("Non Posso Creare : ") + codice);
    return codice;
}

} // namespace

QString RadiceBackup(const QString& cartella)
{
    QString c = cartella;
    if (!c.endsWith(QLatin1Char('/')) && !c.endsWith(QLatin1Char('\\')))
        c += QLatin1Char('/');
    return c + QStringLiteral("QuotrixArchivi-Backup");
}

bool EseguiBackup(const QString& cartella, bool sistema, bool listino, bool progetto, QProgressBar* stato)
{
    if (cartella.isEmpty()) {
        MostraInfo(QStringLiteral("Scegli dove copiare"));
        return false;
    }
    mostraStato(stato, 0);
    const QString root = RadiceBackup(cartella);
    bool ok = true;
    try {
        if (sistema) {
            ok = copiaParte(root, {QStringLiteral("Sistema"), QString(), nelProgramma(QStringLiteral("Bin/sistema.sdb")),
                                   QStringLiteral("sistema.sdb"), QString()}) && ok;
            mostraStato(stato, 146);
        }
        if (listino) {
            // The active price list, whatever file the price-list connection shows now.
            ok = copiaParte(root, {QStringLiteral("Listini"), codiceAttivo(archivi::listinoAttivo()),
                                   sys::lenientPath(archivi::listinoAttivo().percorso.trimmed()),
                                   QStringLiteral("datigenerali.sdb"), QStringLiteral("Listino.mem")}) && ok;
            mostraStato(stato, 292);
        }
        if (progetto) {
            ok = copiaParte(root, {QStringLiteral("Progetti"), codiceAttivo(archivi::progettoAttivo()),
                                   sys::lenientPath(archivi::progettoAttivo().percorso.trimmed()),
                                   QStringLiteral("progetto.sdb"), QStringLiteral("Progetto.mem")}) && ok;
            mostraStato(stato, 438);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    MostraInfo(ok ? QStringLiteral("Copia Files effettuata con successo")
                  : QStringLiteral("Si è verificato un errore nella copia dei files"));
    return ok;
}

bool EseguiRipristino(const QString& cartella, QLabel* etichetta, QProgressBar* stato)
{
    if (cartella.isEmpty()) {
        MostraInfo(QStringLiteral("Scegli la cartella da ripristinare"));
        return false;
    }
    try {
        mostraStato(stato, 0);
        if (etichetta)
            etichetta->setText(cartella);
        const QString sistema = sys::joinPath(cartella, QStringLiteral("sistema.sdb"));
        const QString listino = sys::joinPath(cartella, QStringLiteral("datigenerali.sdb"));
        const QString progetto = sys::joinPath(cartella, QStringLiteral("progetto.sdb"));

        if (sys::fileExists(sistema)) {
            const QString bin = nelProgramma(QStringLiteral("Bin"));
            const QString target = sys::joinPath(bin, QStringLiteral("sistema.sdb"));
            bool ok;
            {
                SistemaChiuso chiuso;
                RilascioFile rilascio(target);
                ok = CopiaArchivio(bin, bin, bin, target, sistema);
            }
            if (!ok)
                return false;
            // The registers come back with the system database.
            mostraStato(stato, 30);
        } else if (sys::fileExists(listino) || sys::fileExists(progetto)) {
            const bool diListino = sys::fileExists(listino);
            const QString fileMem = diListino ? QStringLiteral("Listino.mem") : QStringLiteral("Progetto.mem");
            // The code comes from outside the program: it must name one plain folder.
            const QString codice = leggiFileMem(sys::joinPath(cartella, fileMem)).code;
            if (!CodiceValido(codice)) {
                MostraInfo(QStringLiteral("Il file ") + fileMem + QStringLiteral(" non contiene un codice valido: \"") +
                           codice + QStringLiteral("\"") + kCrLf + QStringLiteral("Ripristino annullato"));
                return false;
            }
            const QString gruppo = nelProgramma(diListino ? QStringLiteral("Listini") : QStringLiteral("Progetti"));
            const QString dir = sys::joinPath(gruppo, codice);
            const QString target =
                sys::joinPath(dir, diListino ? QStringLiteral("datigenerali.sdb") : QStringLiteral("progetto.sdb"));
            bool ok;
            {
                RilascioFile rilascio(target);
                ok = CopiaArchivio(gruppo, dir, dir, target, diListino ? listino : progetto);
            }
            if (!ok)
                return false;
            if (diListino) {
                RegistraArchivio(DataSistema->Listini, codice, QStringLiteral("percolis"), target);
                mostraStato(stato, 60);
                if (codice == archivi::listinoAttivo().codice.trimmed())
                    DaiDirGen();
            } else {
                RegistraArchivio(DataSistema->Progetti, codice, QStringLiteral("perco"), target);
                mostraStato(stato, 100);
                if (codice == archivi::progettoAttivo().codice.trimmed())
                    DaiDirProge(target);
            }
        } else {
            MostraInfo(QStringLiteral("La cartella non contiene il Backup"));
            mostraStato(stato, 100);
            return false;
        }
        MostraInfo(QStringLiteral("Ripristino effettuato con successo"));
        mostraStato(stato, 100);
        return true;
    } catch (const std::exception& e) {
        MostraInfo(qx::errorMessage(e) + kCrLf + QStringLiteral("...ERRORE..."));
        return false;
    }
}
