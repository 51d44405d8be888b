/*
 * Builds, for each test, a price list L1 in a temporary folder through DataFixture, filled from
 * kGruppi and kArticoli, registered as the active list and opened on Datagen by apriListino. The
 * helpers read the current row of Datagen->Gruppi and Datagen->Articoli, move them with locate, or
 * query the file directly with stored. apriProgetto runs only in tests that call it: it makes P1,
 * fills it and reopens the project tables on DataProgetto. digita sends real key events, so masks
 * and capitals boxes act as they do for typed text.
 */
#pragma once
// A small price list (five groups, one of them empty, and their items, two of
// them without group) in a temporary program folder, opened on the price-list
// data module as the main window's activation opens it; and a project with the
// same item in two classes and without class.

#include "data/data_modules.h"
#include "data/opening.h"
#include "data/unit_state.h"
#include "platform/db/table.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace listino {

// Types text into a control key by key, as the user does.
inline void digita(QWidget* w, const QString& text)
{
    // Each character is sent as a press and a release. The key code is the upper-case ASCII code,
    // which equals Qt::Key_A and the like, or Key_unknown beyond ASCII, while the event's text
    // carries the character as typed. So 'a' gives key 0x41 with text "a", and 'à' gives
    // Key_unknown with text "à".
    for (QChar c : text) {
        const ushort u = c.toUpper().unicode();
        const int k = u < 0x80 ? int(u) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// gruppo is NULL in every row, so assegnaIdGruppo has each section to fill. 02.B has no item in
// kArticoli, which makes it the empty group.
inline const char* kGruppi =
    "INSERT INTO gruppi (gruppo, codgruppo, titolo, tipo, descrizion) VALUES"
    " (NULL, '01.A', 'SCAVI E DEMOLIZIONI', 'G', 'Scavi'),"
    " (NULL, '01.B', 'Opere in calcestruzzo', 'G', NULL),"
    " (NULL, '02.A', 'Murature', 'S', NULL),"
    " (NULL, '02.B', 'Gruppo vuoto', 'G', NULL),"
    " (NULL, '03', 'Attività di cantiere', 'G', NULL);";

// Items in an order of their own, so that the sort by code has work to do.
inline const char* kArticoli =
    "INSERT INTO elenco (CODICE, GRUPPO, TITOLO, UNITA_MIS, DESABB1, SI_ANALISI, COSTO, PREZZO_APP, ANNOTAZION,"
    " SISTEMAMIS, DESABB2) VALUES"
    " ('01.A05.002.001', '01.A', 'SCAVI', 'MC', 'Demolizione', 'N', 20, 25, 'Demolizione di muratura', NULL, 'd2'),"
    " ('01.A05.001.002', '01.A', 'SCAVI', 'MC', 'Scavo obbligato', 'S', 11, 14,"
    "  'Scavo a sezione obbligata, compreso il trasporto', '[*]', 'riga due'),"
    " ('01.A05.001.001', '01.A', 'SCAVI', 'MC', 'Sbancamento', 'N', 10, 12, 'Scavo di sbancamento in terreno',"
    "  NULL, NULL),"
    " ('01.B10.001.001', '01.B', 'CLS', 'MC', 'Fondazioni', 's', 80, 100,"
    "  'Calcestruzzo per fondazioni, trasporto escluso', NULL, NULL),"
    " ('01.B10.001.002', '01.B', 'CLS', 'MC', 'Elevazioni', 'N', 90, 110, 'Calcestruzzo per elevazioni', NULL, NULL),"
    " ('02.A01.001.001', '02.A', 'MURI', 'MQ', 'Mattoni', 'N', 30, 40, 'Muratura di mattoni pieni con trasporto',"
    "  NULL, NULL),"
    " ('03.001.001.001', '03', 'CANTIERE', 'H', 'Sorveglianza', 'N', 5, 6, 'Attività di sorveglianza', NULL, NULL),"
    " ('01.A07.003.004', NULL, NULL, 'MC', 'Senza gruppo', 'N', 1, 2, 'Senza gruppo', NULL, NULL),"
    " ('01.B12.000.001', '  ', NULL, 'MC', 'Gruppo in bianco', 'N', 1, 2, 'Gruppo in bianco', NULL, NULL);";

class ListinoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // UltimaAzione is global state written by the navigator handlers, so it is cleared before
        // each test.
        quotrixp.UltimaAzione.clear();
        listino = data.makePriceList(QStringLiteral("L1"));
        DataFixture::exec(listino, QString::fromUtf8(kGruppi));
        DataFixture::exec(listino, QString::fromUtf8(kArticoli));
        archivi::setListinoAttivo(QStringLiteral("L1"), listino);
        apriListino();
    }

    void apriListino()
    {
        // Connects Datagen's data connection to the file and reopens the general tables. Tests
        // call it again after adding rows from outside, so that the tables read them.
        ConnettiDatabase(Datagen->ZConDati, listino);
        ApriTabGen();
    }

    db::Table& gruppi() { return Datagen->Gruppi; }
    db::Table& articoli() { return Datagen->Articoli; }
    QString gruppo() { return gruppi().fieldByName("codgruppo").asString(); }
    // An empty Articoli gives an empty string instead of a field read from no row.
    QString codice() { return articoli().isEmpty() ? QString() : articoli().fieldByName("CODICE").asString(); }
    // The ASSERT ends only this helper, as a gtest ASSERT does in a void function; the message
    // names the missing value.
    void vaiAlGruppo(const QString& g) { ASSERT_TRUE(gruppi().locate("codgruppo", db::Value(g))) << g.toStdString(); }
    void vaiAllArticolo(const QString& c) { ASSERT_TRUE(articoli().locate("CODICE", db::Value(c))) << c.toStdString(); }
    QString stored(const QString& sql) const { return DataFixture::scalar(listino, sql); }

    // The project: the item 01.A05.001.002 in classes 1 and 2 and in a row without class.
    QString apriProgetto()
    {
        // TOTARTICOLI splits item 01.A05.001.002 into class 1 (quantity 4, total 20) and class 2
        // (6, 30), which add up to the 10 and 50 of its articoli row, plus one row with no class.
        // Each ripcod is the class number put before the code: '1' + '01.A05.001.002'.
        progetto = data.makeProject(QStringLiteral("P1"));
        DataFixture::exec(progetto,
                          "INSERT INTO lotti (num, descri, importo, impoiva) VALUES ('1', 'Classe 1', 70, 7),"
                          " ('2', 'Classe 2', 30, 3);"
                          "INSERT INTO articoli (codice, gruppo, desabb1, prezzo_app, quan_tot_i, tot_arti_i, codana)"
                          " VALUES ('01.A05.001.002', '01.A', 'vecchia', 5, 10, 50, 'AN1'),"
                          " ('01.B10.001.002', '01.B', 'altro', 7, 1, 7, NULL);"
                          "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, quan_tot_i, tot_arti_i, prezzo_app, desabb1,"
                          " numcrono) VALUES"
                          " ('101.A05.001.002', '01.A05.001.002', '1', 4, 20, 5, 'vecchia', 3),"
                          " ('201.A05.001.002', '01.A05.001.002', '2', 6, 30, 5, 'vecchia', 4),"
                          " (NULL, '01.A05.001.002', NULL, NULL, NULL, 5, 'vecchia', NULL),"
                          " ('101.B10.001.002', '01.B10.001.002', '1', 1, 7, 7, 'altro', NULL);");
        archivi::setProgettoAttivo(QStringLiteral("P1"), progetto);
        // The project is made active before its connection is opened and its tables reopened.
        ConnettiDatabase(DataProgetto->ZConproge, progetto);
        RiapriTabelleProgetto();
        return progetto;
    }

    DataFixture data;
    QString listino;
    QString progetto;
};

} // namespace listino
