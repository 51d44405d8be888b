#pragma once
// A small project for the contract tests: the project row, classes, item rows and
// schedule phases written with raw SQL, and the stored rows read back with raw SQL.

#include "support/data_fixture.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "platform/ui/page_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace contest {

inline QString q(const QString& s)
{
    QString t = s;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

inline QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// One column of every row a query gives, as text ("<null>" for NULL).
inline QStringList colonna(const QString& db, const QString& sql)
{
    QStringList out;
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) == SQLITE_NULL)
            out << QStringLiteral("<null>");
        else
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// Every value of every row of a table, in key order.
inline QStringList tutteLeRighe(const QString& db, const QString& tabella)
{
    QStringList out;
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ("SELECT * FROM " + tabella + " ORDER BY idx").toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr), SQLITE_OK);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList riga;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            riga << (sqlite3_column_type(st, i) == SQLITE_NULL
                         ? QStringLiteral("<null>")
                         : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
        out << riga.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

inline double reale(const QString& db, const QString& sql)
{
    return DataFixture::scalar(db, sql).toDouble();
}

inline int intero(const QString& db, const QString& sql)
{
    return DataFixture::scalar(db, sql).toInt();
}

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
inline void svuota(QWidget* w, int n = 16)
{
    tasto(w, Qt::Key_End);
    for (int i = 0; i < n; ++i)
        tasto(w, Qt::Key_Backspace);
}

// The focus goes from one control to another, as the user's Tab.
inline void esci(QWidget* box, QWidget* verso)
{
    box->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    verso->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Types a text into a box in place of what it shows, then leaves it for another control.
inline void scriviEdEsci(QWidget* box, const QString& testo, QWidget* verso)
{
    box->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    svuota(box);
    digita(box, testo);
    verso->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Input as the user's: events marked as coming from the window system, so that a
// click first gives the focus to what was clicked (closing an open cell editor)
// and keys go to the control that has the focus.
inline void comeUtente(QObject* to, QEvent& e)
{
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(to, &e);
}

inline void clicca(QWidget* w, QPoint at)
{
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    comeUtente(w, press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    comeUtente(w, release);
    QApplication::processEvents();
}

inline void clicca(QWidget* w)
{
    clicca(w, w->rect().center());
}

// One key pressed where the focus is.
inline void premi(int k, const QString& text = {})
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    comeUtente(w, press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    comeUtente(w, release);
    QApplication::processEvents(); // Enter hands a cell over once the loop runs
}

// Text typed key by key where the focus is.
inline void batti(const QString& text)
{
    for (QChar c : text)
        premi(c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
}

// A click into a box, what it shows erased, a text typed in its place: the box keeps the focus.
inline void riscrivi(QWidget* box, const QString& testo)
{
    clicca(box);
    svuota(box);
    batti(testo);
}

// The window active again once the events of a click are handled, as the window
// system gives it back after a page or a modal window.
inline void attivaFinestra(QWidget* window)
{
    QApplication::processEvents();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// A click on a page's tab; the page is then the active one.
inline void cliccaScheda(ui::PageControl* pc, ui::TabSheet* sheet)
{
    clicca(pc->tabBar(), pc->tabBar()->tabRect(sheet->pageIndex()).center());
    attivaFinestra(pc->window());
    ASSERT_EQ(pc->activePage(), sheet);
}

struct Appalto {
    QString db;

    void progetto(double totComp, double sommeADis, int iva1 = 22, double libImp = 0)
    {
        DataFixture::exec(db, QStringLiteral("INSERT INTO progetto (COMUNE, INTE1, DESCRIZ1, COMMITTE, PROGETTIS, "
                                             "TOT_COMP, SOMMEA_DIS, IVA1, LIB_IMP, DIV_RIPART) VALUES ('Comune di Prova', "
                                             "'Provincia', 'Scuola', 'Comune', 'Ing. Rossi', %1, %2, %3, %4, 'S')")
                                  .arg(num(totComp), num(sommeADis))
                                  .arg(iva1)
                                  .arg(num(libImp)));
    }
    void contratto(const QString& colonne, const QString& valori)
    {
        DataFixture::exec(db, "INSERT INTO contabilita (" + colonne + ") VALUES (" + valori + ")");
    }
    void classe(const QString& n, const QString& descri)
    {
        DataFixture::exec(db, QStringLiteral("INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES (%1, %2, 22, 0, 0)")
                                  .arg(q(n), q(descri)));
    }
    void riga(const QString& classe, const QString& codice, double importo, int fase = 0, double eseguito = 0)
    {
        DataFixture::exec(db, QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, "
                                             "tot_arti_f, numcrono, descri, ceck) VALUES (%1, %2, %3, %4, 1, %5, %6, 'x', 0)")
                                  .arg(q(classe + codice), q(codice), q(classe), num(importo), num(eseguito))
                                  .arg(fase));
    }
    void fase(int n, double importo, const QString& descrizio = {})
    {
        DataFixture::exec(db, QStringLiteral("INSERT INTO cronoprg (numcrono, descrizio, importo) VALUES (%1, %2, %3)")
                                  .arg(n)
                                  .arg(q(descrizio), num(importo)));
    }
    QString testo(const QString& sql) const { return DataFixture::scalar(db, sql); }
    double contabilita(const QString& colonna) const { return reale(db, "SELECT " + colonna + " FROM contabilita"); }
};

} // namespace contest
