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
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/db_navigator.h"
#include "pricelists/duplica_ana_window.h"
#include "pricelists/duplica_art_window.h"
#include "pricelists/scorri_ana_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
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

// A mouse click (or a double click) at a point of a widget, as the user's: a click
// into a box gives it the focus.
inline void clicca(QWidget* w, QPoint at, bool doppio = false)
{
    if (doppio)
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

inline void clicca(QWidget* w)
{
    clicca(w, w->rect().center());
}

// A cell of a grid: the click goes to its viewport.
inline void cliccaCella(ui::DBGrid* g, int row, int column, bool doppio = false)
{
    const QRect cella = g->visualRect(g->gridModel()->index(row, column));
    ASSERT_TRUE(cella.isValid()) << row << "," << column;
    clicca(g->viewport(), cella.center(), doppio);
}

// A navigator's button pressed with the mouse.
inline void cliccaPulsante(ui::DBNavigator* n, ui::NavButton b)
{
    ASSERT_TRUE(n->button(b)) << int(b);
    clicca(n->button(b));
}

// While it lives, each message box takes the focus from the active window and gives
// it back when answered, as a real box does; the script installed before it answers.
class BoxCheToglieIlFuoco : public ui::DialogHandler {
public:
    BoxCheToglieIlFuoco() : copione_(ui::dialogHandler())
    {
        box_.resize(200, 80);
        ui::setDialogHandler(this);
    }
    ~BoxCheToglieIlFuoco() override { ui::setDialogHandler(copione_); }
    BoxCheToglieIlFuoco(const BoxCheToglieIlFuoco&) = delete;
    BoxCheToglieIlFuoco& operator=(const BoxCheToglieIlFuoco&) = delete;

    int showMessage(const ui::MessageRequest& r) override
    {
        QWidget* finestra = QApplication::activeWindow();
        box_.show();
        QApplication::setActiveWindow(&box_);
        box_.setFocus();
        QApplication::processEvents();
        const int risposta = copione_->showMessage(r);
        box_.hide();
        if (finestra)
            QApplication::setActiveWindow(finestra);
        QApplication::processEvents();
        return risposta;
    }
    void beep() override { copione_->beep(); }
    QString chooseFolder(const QString& t, const QString& r, const QString& s) override
    {
        return copione_->chooseFolder(t, r, s);
    }
    QString chooseSaveFile(const QString& t, const QString& f, const QString& n, const QString& s) override
    {
        return copione_->chooseSaveFile(t, f, n, s);
    }
    QString chooseOpenFile(const QString& t, const QString& f, const QString& s) override
    {
        return copione_->chooseOpenFile(t, f, s);
    }
    int execModal(QDialog& w) override { return copione_->execModal(w); }

private:
    ui::DialogHandler* copione_;
    QWidget box_;
};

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
