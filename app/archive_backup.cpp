#include "app/archive_backup.h"

#include "app/mem_file.h"
#include "common/messages.h"
#include "data/active_archives.h"
#include "data/archive_check.h"
#include "data/archive_copy.h"
#include "data/archive_files.h"
#include "data/archive_journal.h"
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

// One archive brought back by a restore.
struct Ripristino {
    TipoArchivio tipo = TipoArchivio::Sistema;
    QString nome;     // "Sistema", "Listino L1", "Progetto P1"
    QString codice;   // of a price list or project
    QString origine;  // the file of the backup
    QString target;   // the working file it replaces
    QString gruppo;   // Bin, Listini or Progetti of the program folder
    QString cartella; // the target's folder
};

// Brings one archive back. The backup's file is checked first, read-only, and
// refused when it is no sound archive of its kind; the working file is kept
// beside itself (NomeCopiaDiRiserva) before it is replaced, and the copy is
// written beside the target and renamed, so the target is replaced whole or not
// at all. False, with the reason in motivo, when nothing was replaced; riserva
// names the copy kept, mancanti the tables the program opens that the backup lacks.
bool ripristinaFile(const Ripristino& r, QString& motivo, QString& riserva, QStringList& mancanti)
{
    const QString difetto = DifettoArchivio(r.origine, r.tipo);
    if (!difetto.isEmpty()) {
        motivo = FraseArchivioDifettoso(r.origine, r.tipo, difetto);
        return false;
    }
    mancanti = TabelleMancanti(r.origine, r.tipo);
    std::optional<SistemaChiuso> sistema;
    if (r.tipo == TipoArchivio::Sistema)
        sistema.emplace();
    RilascioFile rilascio(r.target);
    if (sys::fileExists(r.target)) {
        riserva = NomeCopiaDiRiserva(r.target);
        QString perche;
        if (!PreparaSostituzione(r.target, riserva, &perche)) {
            motivo = perche;
            return false;
        }
    }
    // CopiaArchivio tells a failed copy itself.
    return CopiaArchivio(r.gruppo, r.cartella, r.cartella, r.target, r.origine);
}

// The closing message of a restore that replaced the working file: success only
// when the program can open every table of it; an archive of an earlier version
// must be converted first.
QString chiusuraRipristino(const Ripristino& r, const QString& riserva, const QStringList& mancanti)
{
    QString testo = QStringLiteral("Ripristino effettuato con successo");
    if (!mancanti.isEmpty())
        testo = QStringLiteral("Ripristinato: ") + r.nome + QStringLiteral(", ma ") +
                (mancanti.size() == 1 ? QStringLiteral("manca la tabella ") : QStringLiteral("mancano le tabelle ")) +
                mancanti.join(QStringLiteral(", ")) +
                QStringLiteral(": è un archivio di una versione precedente e le sue pagine non si aprono.") + kCrLf +
                QStringLiteral("Convertilo con \"Riconversione\" (Riconversione Versioni Precedenti) prima di usarlo.");
    if (!riserva.isEmpty())
        testo += kCrLf + FraseCopiaConservata(riserva);
    return testo;
}

// The closing message of a restore that replaced nothing.
QString nonRipristinato(const Ripristino& r, const QString& motivo)
{
    return (motivo.isEmpty() ? QString() : motivo + kCrLf + kCrLf) + QStringLiteral("Non ripristinato: ") + r.nome +
           QStringLiteral(" (") + r.target + QStringLiteral(" è rimasto com'era)");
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
    Ripristino r;
    bool ripristinato = false;
    try {
        mostraStato(stato, 0);
        if (etichetta)
            etichetta->setText(cartella);
        const QString sistema = sys::joinPath(cartella, QStringLiteral("sistema.sdb"));
        const QString listino = sys::joinPath(cartella, QStringLiteral("datigenerali.sdb"));
        const QString progetto = sys::joinPath(cartella, QStringLiteral("progetto.sdb"));

        if (sys::fileExists(sistema)) {
            const QString bin = nelProgramma(QStringLiteral("Bin"));
            r = {TipoArchivio::Sistema, QStringLiteral("Sistema"), QString(), sistema,
                 sys::joinPath(bin, QStringLiteral("sistema.sdb")), bin, bin};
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
            r = {diListino ? TipoArchivio::Listino : TipoArchivio::Progetto,
                 (diListino ? QStringLiteral("Listino ") : QStringLiteral("Progetto ")) + codice, codice,
                 diListino ? listino : progetto,
                 sys::joinPath(dir, diListino ? QStringLiteral("datigenerali.sdb") : QStringLiteral("progetto.sdb")),
                 gruppo, dir};
        } else {
            MostraInfo(QStringLiteral("La cartella non contiene il Backup"));
            mostraStato(stato, 100);
            return false;
        }

        QString motivo;
        QString riserva;
        QStringList mancanti;
        if (!ripristinaFile(r, motivo, riserva, mancanti)) {
            MostraInfo(nonRipristinato(r, motivo));
            return false;
        }
        ripristinato = true;
        switch (r.tipo) {
        case TipoArchivio::Sistema:
            // The registers come back with the system database.
            mostraStato(stato, 30);
            break;
        case TipoArchivio::Listino:
            RegistraArchivio(DataSistema->Listini, r.codice, QStringLiteral("percolis"), r.target);
            mostraStato(stato, 60);
            if (r.codice == archivi::listinoAttivo().codice.trimmed())
                DaiDirGen();
            break;
        default:
            RegistraArchivio(DataSistema->Progetti, r.codice, QStringLiteral("perco"), r.target);
            mostraStato(stato, 100);
            // Tables missing: the connections released for the copy already tried
            // them once; the converted archive opens after "Riconversione".
            if (r.codice == archivi::progettoAttivo().codice.trimmed() && mancanti.isEmpty())
                DaiDirProge(r.target);
            break;
        }
        MostraInfo(chiusuraRipristino(r, riserva, mancanti));
        mostraStato(stato, 100);
        return true;
    } catch (const std::exception& e) {
        QString testo = qx::errorMessage(e) + kCrLf + QStringLiteral("...ERRORE...");
        // What came before the error stays done.
        if (ripristinato)
            testo += kCrLf + QStringLiteral("Ripristinato: ") + r.nome;
        MostraInfo(testo);
        return false;
    }
}
