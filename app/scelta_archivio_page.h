#pragma once
// The File pages "Scelta Listino" and "Scelta Progetto": the registers of the
// price lists and of the projects (system tables listini and progetti). A
// register row names a folder of Listini/ or Progetti/ by its code; the page
// chooses one, creates, deletes and activates it.
//
// The two pages are twins: SceltaArchivioPage holds what they share, the two
// subclasses their own handlers under their own names and their differences.

#include "data/active_archives.h"
#include "data/archive_check.h"
#include "platform/db/data_source.h"
#include "platform/ui/db_navigator.h"

#include <QWidget>

#include <memory>

class QLabel;
class TQuotrixF;

namespace db {
class Table;
}

namespace ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DirectoryEdit;
class FlatButton;
}

class SceltaArchivioPage : public QWidget {
    Q_OBJECT
public:
    // What tells the two registers apart.
    struct Tipo {
        QString nome;          // "Listino", "Progetto": the messages
        QString cartella;      // "Listini", "Progetti": the folder of the program folder
        QString database;      // "datigenerali.sdb", "progetto.sdb"
        QString colonnaPercorso; // "percolis", "perco"
        QString colonnaOpzione;  // "modiagg", "contabilit"
        TipoArchivio genere = TipoArchivio::Listino; // what the database must be to be activated
        QString etichettaOpzione; // "Modificabile", "Contabilità"
        // The active archive; the chosen one's database, which its caption follows.
        const Archivio& (*attivo)() = nullptr;
        void (*setScelto)(const QString& percorso) = nullptr;
        QString etichettaCartella; // "Locazione Listino:"
        QString etichettaPercorso; // "Percorso...:"
        QString testoAttiva;   // "Attiva listino scelto"
        bool obbligatori = false; // code, description and option marked "*"
        // Names of the controls.
        QString pannello, picker, navigator, codice, descrizione, opzione, percorso, grid, attiva, correggi;
    };

    db::Table& registro() const;
    db::DataSource& dataSource() const;
    const Tipo& tipo() const { return tipo_; }

    // The database a code names: program folder + folder + code + database.
    QString percorsoDelCodice(const QString& code) const;

    ~SceltaArchivioPage() override;

protected:
    SceltaArchivioPage(QWidget* parent, TQuotrixF& window, const Tipo& tipo, QLabel* scelto,
                       db::DataSource& registro);

    // The register row followed: the chosen path from the row's code.
    void seguiRiga();
    // The picker's folder changed: the chosen path is its database.
    void cartellaCambiata();
    // The picker's folder button: browsing starts in the archives' folder.
    void radiceCartella();
    // Read-only states of the three editing controls and the shared unit state,
    // before and after each navigator button.
    void primaDelPulsante(ui::NavButton button);
    void dopoIlPulsante(ui::NavButton button);
    // Delete checks; throw qx::Abort to keep the row.
    void controllaCancellazione(bool annunciaRifiuti);
    // Before any post of the register (the navigator's, or a move that posts): a new
    // or changed code that another row registers already is refused with a warning,
    // and the row stays as typed. Throws qx::Abort.
    void controllaCodiceUnico();
    // Whether a register row other than the current one has this code exactly
    // (sameFolder: or one that names the same folder, whatever the case).
    bool registratoAltrove(const QString& code, bool sameFolder) const;
    // "Correggi Percorsi".
    void correggiPercorsi(const QString& domanda);
    // Adds the chosen folder to the register when no row has its code (case counts).
    void registraScelto(const QString& code, const QString& path);
    // The row just posted leaves the register again.
    void eliminaRigaInserita();
    void bloccaCampi();
    // The code of an archive to activate: the picker folder's last component; empty
    // after a "Codice non valido" warning.
    QString codiceDaAttivare() const;
    void scriviFileMem(const QString& file, const QString& code, const QString& path);
    // Whether the chosen database is a sound archive of its kind; otherwise a
    // warning names it and says why, and nothing is written.
    bool attivabile(const QString& code, const QString& path) const;
    // The line that names the archive still active: "Resta attivo il Progetto P1".
    QString restaAttivo() const;

    // The creation after the navigator's post of a new row.
    virtual void creazione() = 0;

    TQuotrixF& window_;
    Tipo tipo_;

    // Controls, also under their own names in the subclasses.
    ui::DirectoryEdit* picker_;
    QLabel* scelto_;
    ui::DBNavigator* navigator_;
    ui::DBEdit* codice_;
    ui::DBEdit* descrizione_;
    ui::DBComboBox* opzione_;
    ui::DBEdit* percorso_;
    ui::DBGrid* grid_;
    ui::FlatButton* attiva_;
    ui::FlatButton* correggi_;
    QWidget* legenda_ = nullptr;

private:
    db::DataSource& registroDs_;
};

// "Scelta Listino" (TabSheet1).
class SceltaListinoPage : public SceltaArchivioPage {
    Q_OBJECT
public:
    SceltaListinoPage(QWidget* parent, TQuotrixF& window);
    ~SceltaListinoPage() override;

    void DirectoryEdit2ButtonClick();
    void DirectoryEdit2Change();
    void DBGrid1CellClick();
    void DataSource1DataChange();
    void DataSource3DataChange();
    void DBNavigator9BeforeAction(ui::NavButton button);
    void DBNavigator9Click(ui::NavButton button);
    void SpeedButton34Click();
    void BitBtn7Click();

    // What the creation on disk came to.
    enum class Esito { Copiato, NonCreata, NonCopiato, CodiceRifiutato };
    Esito CreaListinoSuDisco();
    void RegistraListinoScelto(const QString& code, const QString& path);

    ui::DirectoryEdit* DirectoryEdit2;
    QLabel* Label35;
    ui::DBNavigator* DBNavigator9;
    ui::DBEdit* DBEdit50;
    ui::DBEdit* DBEdit1;
    ui::DBComboBox* DBComboBox2;
    ui::DBEdit* DBEdit20;
    ui::DBGrid* DBGrid1;
    ui::FlatButton* SpeedButton34;
    ui::FlatButton* BitBtn7;
    // Data sources of the main window on the register, with the handler that follows the row.
    db::DataSource DataSource1;
    db::DataSource DataSource3;

protected:
    void creazione() override;
};

// "Scelta Progetto" (TabSheet2).
class SceltaProgettoPage : public SceltaArchivioPage {
    Q_OBJECT
public:
    SceltaProgettoPage(QWidget* parent, TQuotrixF& window);
    ~SceltaProgettoPage() override;

    void DirectoryEdit4ButtonClick();
    void DirectoryEdit4Change();
    void DBEdit3Change();
    void DBGrid2CellClick();
    void DataSource2DataChange();
    void DataSource4DataChange() {}
    void DataSource4StateChange();
    void DBNavigator2BeforeAction(ui::NavButton button);
    void DBNavigator2Click(ui::NavButton button);
    void SpeedButton36Click();
    void BitBtn8Click();

    void CreaCartellaProgetto();
    void RegistraProgettoScelto(const QString& code, const QString& path);

    ui::DirectoryEdit* DirectoryEdit4;
    QLabel* Label51;
    ui::DBNavigator* DBNavigator2;
    ui::DBEdit* DBEdit3;
    ui::DBEdit* DBEdit4;
    ui::DBComboBox* DBComboBox3;
    ui::DBEdit* DBEdit42;
    ui::DBGrid* DBGrid2;
    ui::FlatButton* SpeedButton36;
    ui::FlatButton* BitBtn8;
    db::DataSource DataSource2;
    db::DataSource DataSource4;

protected:
    void creazione() override;
};
