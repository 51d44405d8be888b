#pragma once
// The main window with the File pages of the registers built on it, over a
// temporary program folder with an empty system database; and the two register
// pages seen through one description, so a test can run on either.

#include "app/quotrix_main_window.h"
#include "app/register_pages.h"
#include "app/scelta_archivio_page.h"
#include "data/active_archives.h"
#include "data/captions.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "data/unit_state.h"
#include "platform/db/table.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/directory_edit.h"
#include "platform/ui/frame_controls.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace regtest {

// Types text into a control key by key, as the user does.
inline void digita(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const ushort u = c.toUpper().unicode();
        const int k = u < 0x80 ? int(u) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

enum class Kind { Listino, Progetto };

inline const char* kindName(Kind k)
{
    return k == Kind::Listino ? "Listino" : "Progetto";
}

inline void PrintTo(Kind k, std::ostream* os)
{
    *os << kindName(k);
}

// One register page through the controls both pages have.
struct Registro {
    Kind kind;
    SceltaArchivioPage* page;
    ui::DirectoryEdit* picker;
    QLabel* scelto;
    ui::DBNavigator* nav;
    ui::DBEdit* codice;
    ui::DBEdit* descrizione;
    ui::DBComboBox* opzione;
    ui::FlatButton* attiva;
    ui::FlatButton* correggi;
    QString nome;      // "Listino"
    QString cartella;  // "Listini"
    QString database;  // "datigenerali.sdb"
    QString tabella;   // "listini"
    QString colonna;   // "percolis"
    QString labelCodice, labelPercorso; // the active archive's captions
    void (*setAttivo)(const QString& codice, const QString& percorso); // the active archive
    db::Table& table() const { return page->registro(); }
};

class RegistriFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        quotrixp.InInserimento = false;
        quotrixp.UltimaAzione.clear();
        sistema = data.makeSystem();
        window = std::make_unique<TQuotrixF>();
        buildRegisterPages(*window);
        DirSistema();
    }
    void TearDown() override
    {
        window.reset();
        quotrixp.InInserimento = false;
    }

    QString pf() const { return data.folder.path(); }

    Registro registro(Kind k)
    {
        if (k == Kind::Listino) {
            SceltaListinoPage* p = sceltaListinoPage(*window);
            return {k, p, p->DirectoryEdit2, p->Label35, p->DBNavigator9, p->DBEdit50, p->DBEdit1, p->DBComboBox2,
                    p->SpeedButton34, p->BitBtn7, "Listino", "Listini", "datigenerali.sdb", "listini", "percolis",
                    "Label146", "Label147", archivi::setListinoAttivo};
        }
        SceltaProgettoPage* p = sceltaProgettoPage(*window);
        return {k, p, p->DirectoryEdit4, p->Label51, p->DBNavigator2, p->DBEdit3, p->DBEdit4, p->DBComboBox3,
                p->SpeedButton36, p->BitBtn8, "Progetto", "Progetti", "progetto.sdb", "progetti", "perco",
                "Label148", "Label149", archivi::setProgettoAttivo};
    }

    // The database of a code in the program folder.
    QString percorso(const Registro& r, const QString& code) const
    {
        return pf() + r.cartella + "/" + code + "/" + r.database;
    }
    // An archive made from its template, as a creation leaves it.
    QString archivio(const Registro& r, const QString& code)
    {
        return r.kind == Kind::Listino ? data.makePriceList(code) : data.makeProject(code);
    }
    // A register row written behind the program's back, then read again.
    void riga(const Registro& r, const QString& code, const QString& path, const QString& nome = "descrizione")
    {
        DataFixture::exec(sistema, "INSERT INTO " + r.tabella + " (cod, nome, " + r.colonna + ") VALUES ('" + code +
                                       "', '" + nome + "', '" + path + "')");
        r.table().refresh();
    }
    QString stored(const Registro& r, const QString& code, const QString& column) const
    {
        return DataFixture::scalar(sistema, "SELECT " + column + " FROM " + r.tabella + " WHERE cod = '" + code + "'");
    }
    int righe(const Registro& r) const
    {
        return DataFixture::scalar(sistema, "SELECT count(*) FROM " + r.tabella).toInt();
    }
    // Chooses a row as a click on the register grid does.
    void scegli(const Registro& r, const QString& code)
    {
        ASSERT_TRUE(r.table().locate("cod", db::Value(code)));
    }
    // Insert, type code and description, post.
    void inserisci(const Registro& r, const QString& code, const QString& descr)
    {
        r.nav->click(ui::nbInsert);
        digita(r.codice, code);
        digita(r.descrizione, descr);
        r.nav->click(ui::nbPost);
    }
    // The files and folders around the program folder (the temporary folder that holds it).
    std::string contenuto() const
    {
        QStringList out;
        const QString root = QDir(pf() + "..").canonicalPath() + "/";
        std::function<void(const QString&)> walk = [&](const QString& rel) {
            QDir d(root + rel);
            for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                const QString name = rel + fi.fileName();
                out << name;
                if (fi.isDir())
                    walk(name + "/");
            }
        };
        walk(QString());
        out.sort();
        return out.join("\n").toStdString();
    }

    DataFixture data;
    QString sistema;
    std::unique_ptr<TQuotrixF> window;
};

} // namespace regtest
