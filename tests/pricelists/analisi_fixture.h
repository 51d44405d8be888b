#pragma once
// What the tests of the elementary prices, analyses and duplications share: a
// temporary program folder with the system database and a price list open on
// the data modules, the secondary windows of the price lists, key input, and
// raw sqlite3 reads of the stored rows.

#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "data/unit_state.h"
#include "platform/db/connection.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_navigator.h"
#include "pricelists/duplica_ana_window.h"
#include "pricelists/duplica_art_window.h"
#include "pricelists/scorri_ana_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace anatest {

inline void tasto(QWidget* w, int k, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Types text key by key into a box that has the focus.
inline void digita(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const ushort u = c.toUpper().unicode();
        tasto(w, u < 0x80 ? int(u) : int(Qt::Key_unknown), QString(c));
    }
}

// Empties a plain box: every character erased.
inline void svuota(QWidget* w, int n = 12)
{
    tasto(w, Qt::Key_End);
    for (int i = 0; i < n; ++i)
        tasto(w, Qt::Key_Backspace);
}

class AnalisiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sistema = data.makeSystem();
        listino = data.makePriceList(QStringLiteral("L1"));
        quotrixp = QuotrixpState();
    }

    void TearDown() override
    {
        delete ScorriAnaF;
        ScorriAnaF = nullptr;
        delete DuplicaAnaF;
        DuplicaAnaF = nullptr;
        delete DuplicaArtF;
        DuplicaArtF = nullptr;
        DataSistema->ZSistema.disconnect();
        Datagen->ZConDati.disconnect();
    }

    // Rows put in with raw SQL, then the system tables opened as the program opens them.
    void apriSistema(const QString& sql = {})
    {
        if (!sql.isEmpty())
            DataFixture::exec(sistema, sql);
        ScriptedDialogs dialogs;
        DirSistema();
    }

    void apriListino(const QString& sql = {})
    {
        if (!sql.isEmpty())
            DataFixture::exec(listino, sql);
        ConnettiDatabase(Datagen->ZConDati, listino);
        Datagen->Gruppi.open();
        Datagen->Articoli.open();
    }

    // The secondary windows as the program creates them at start-up.
    void creaFinestre()
    {
        if (!ScorriAnaF)
            ScorriAnaF = new TScorriAnaF;
        if (!DuplicaArtF)
            DuplicaArtF = new TDuplicaArtF;
        if (!DuplicaAnaF)
            DuplicaAnaF = new TDuplicaAnaF;
    }

    QString sis(const QString& sql) const { return DataFixture::scalar(sistema, sql); }
    QString lis(const QString& sql) const { return DataFixture::scalar(listino, sql); }

    DataFixture data;
    QString sistema;
    QString listino;
};

} // namespace anatest
