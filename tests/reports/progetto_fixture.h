/*
 * Builds a project database for the print tests on top of StampeFixture, plus small helpers that
 * drive the print pages. ProgettoStampe::SetUp fills classi and voci in memory and calls estendi()
 * so a derived fixture can add to them. scrivi() then turns both lists into one SQL batch for the
 * progetto, TOTARTICOLI, misure, articoli and lotti tables. q and num format text and doubles for
 * that SQL, and totaleMisure and totaleProgetto read totals back with raw SQL. scriviContratto
 * updates TOTARTICOLI rows, so it has effect only after the project is written. MenuStampe, clic
 * and numero put print pages on tabs, click them and read printed figures.
 */
#pragma once
// A project shaped like a real one for the project prints: three classes, items
// with long regional codes and descriptions of several lines, measurements
// with deductions, one item in two classes, one row with no quantity; every
// stored total computed here from the measurements, unrounded. A fixture that
// overrides estendi() can add more of a real project before it is written
// (aggiungiVociRealistiche: a fourth class, rows that net negative, products
// with half cents); a test that wants the program's own figures recomputes.

#include "reports_fixture.h"

#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace stampetest {

// Makes an SQL string literal: it wraps the text in single quotes and doubles each quote inside,
// so L'A becomes 'L''A'. The copy is needed because replace works in place and s is const.
inline QString q(const QString& s)
{
    QString t = s;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Prints the double with 17 significant digits in 'g' format. That is enough for the database to
// read back the very same double the fixture computed, so stored totals match sums recomputed
// here.
inline QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// A click of the left mouse button, as the user gives it: in the middle of a
// widget, on the round mark of a radio button (a wide one's middle lies past its caption).
inline void clic(QWidget* w)
{
    // Takes the widget's centre in its own coordinates. For a radio button x is clamped to at most
    // 7: a 200-pixel-wide button is pressed at x 7 instead of 100, while one narrower than 14
    // keeps its centre.
    QPointF centro = QRectF(w->rect()).center();
    if (qobject_cast<QRadioButton*>(w))
        centro.setX(std::min(7.0, centro.x()));
    // QMouseEvent needs the global position as well as the local one.
    const QPointF schermo = w->mapToGlobal(centro);
    // The release carries NoButton as the held buttons because none is down after it. sendEvent
    // delivers each event synchronously, so the click is handled before clic returns.
    QMouseEvent giu(QEvent::MouseButtonPress, centro, schermo, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &giu);
    QMouseEvent su(QEvent::MouseButtonRelease, centro, schermo, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &su);
}

// The print menu's page control with the print pages under test, each on its
// own tab and laid out; the activation hides it, as the main window's does.
class MenuStampe {
public:
    // The page control has no parent, is named PageControl6 and is owned by the unique_ptr.
    MenuStampe() : PageControl6(std::make_unique<ui::PageControl>(nullptr, QStringLiteral("PageControl6")))
    {
        PageControl6->resize(1200, 800);
        // While the menu exists, activation hides the page control. The destructor clears the
        // handler so it no longer calls through this after the menu is gone.
        ui::setActivationHandler([this] { PageControl6->hide(); });
    }
    ~MenuStampe() { ui::setActivationHandler({}); }

    // Adds a tab sheet and hands it back through foglio. It builds the page with the sheet as both
    // constructor arguments and adds it to a vertical layout on the sheet, so the page fills it;
    // the layout and the page become children of the sheet.
    template <class Pagina>
    Pagina* aggiungi(const QString& nome, const QString& titolo, ui::TabSheet*& foglio)
    {
        foglio = PageControl6->addSheet(nome, titolo);
        auto* p = new Pagina(foglio, foglio);
        (new QVBoxLayout(foglio))->addWidget(p);
        return p;
    }
    // processEvents runs the pending show and layout events, so the pages have their sizes before
    // a test clicks them.
    void mostra()
    {
        PageControl6->show();
        QApplication::processEvents();
    }

    std::unique_ptr<ui::PageControl> PageControl6;
};

// A printed number ("1.234,50", "-6,00") as a double.
inline double numero(QString t)
{
    // Dots are thousands separators and are removed first, then the decimal comma becomes a point:
    // "1.234,50" gives "1234,50", then "1234.50", then 1234.5. Text that is not a number reads as
    // 0.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The contract of the project: the figures of the first certificate and of the
// final account as the contract pages store them, the works schedule with an
// additional act and a phase without amount, the statement lines of two
// statements (one row outside any phase) and the first payment.
inline void scriviContratto(const QString& progetto)
{
    // One batch holds contract figures, four schedule phases, statement lines and a payment. The
    // UPDATEs give phases 1 and 2 to rows already in TOTARTICOLI (every class 01 row and the two
    // listed codes), so the project must be written first. The XYZ statement row keeps phase 0 and
    // has no date.
    DataFixture::exec(progetto, R"(
INSERT INTO contabilita (COMUNE, INTE1, DESCRIZ1, COMMITTE, PROGETTIS, DATA, IVA1, TOTAIVA, TOT_COMP, IVA_T_IMPO,
  SOMMEA_DIS, TOT_PROG, IMP_AGGIO, DATA_AGG, NUM_AGGIO, TOT_NUOVO, IVA_N_IMPO, DATA_CONTR, IMPRESA, SEDE_IMPRE,
  CAUZIONE, IMP_CAUZIO, VAR_ASTA, IMP_VARIA, CONSEGNA, SCADENZA, SOSPENSION, PROROGA, NUOVA_SCA, GG_IN_PIU,
  REG_CONTRA, REG_DATA, REG_VOL_N, NETTO_IMPO, DIRETTORE, INAIL_DI, INAIL_POS, IN_LAVORI, ANTICIPO, RIBASSO,
  TEMPO_UTIL, NUMPERI, NETTO_PER1, NETTO_PER2, AGGIU2, AGGIU3, AGGIU4, LIB_IMP, IMP_AGGIU1, IMP_AGGIU2, IMP_AGGIU3,
  IMP_AGGIU4, IVA_IMPOL1, IVA_IMPOL2, DES_SOMMA5, IMP_SOMMA5, NUM_U_SAL, DATA_U_SAL, TOT_SAL, TOT_PAGATO, CRED_IMPRE,
  ART_C_PAG, DES3, FINITO_LAV, TOTALE, IMP_GG_RIT, IMP_GG_ANT, TOT_DEDUZ)
VALUES ('COMUNE DI VALLEVERDE', 'Provincia di Torino', 'Ristrutturazione della scuola primaria', 'Comune di Valleverde',
  'Ing. Mario Rossi', '2021-09-15', 10, 9300, 500000, 8150, 40000, 81500, 9000, '2021-05-10', 10, 93000, 17450,
  '2021-01-20', 'Edilizia Alpina S.r.l.', 'Via Roma 12, Torino', 5, 3952.5, -10, -50000, '2021-02-01', '2021-06-30',
  10, 20, '2021-07-30', 5, 'Torino', '2021-01-25', '123', 450000, 'Arch. Laura Bianchi', 'Torino', '998877', '2021-02-03',
  20000, 90000, 149, 1, 20000, 18000, 'danni al cantiere', '18', '19', 0.5, 15000, 450, 3000, 1000, 100, 50,
  'Valleverde', 33000, 1, '2021-05-10', 100000, 400000, 89650, '27', 'Lavori eseguiti a regola d''arte.', '2021-08-04',
  483000, 500, 0, 401500);
INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, dataultim, impoese, importoaa, datainizio, peres) VALUES
  (1, NULL, '01.A02.A10.005.a + PR.E.01.A09.B02.045', 40000, '2021-04-30', 40000, 0, '2021-02-03', 100),
  (2, NULL, '01.A04.H10.005.b + 01.A04.F10.005.c', 100000, '2021-06-30', 60000, 0, '2021-03-01', 60),
  (3, 1, 'Atto aggiuntivo n. 1: rampa di accesso', 20000, '2021-07-15', 0, 20000, '2021-06-01', 0),
  (4, NULL, 'Fase senza importo', 0, NULL, 0, 0, NULL, 0);
UPDATE TOTARTICOLI SET numcrono = 1, dataultim = '2021-04-30' WHERE riparto = '01';
UPDATE TOTARTICOLI SET numcrono = 2, dataultim = '2021-06-30' WHERE codice IN ('01.A04.H10.005.b', '01.A04.F10.005.c');
INSERT INTO sal (numsal, codice, numcrono, ripcod, riparto, tot_arti_i, quan_tot_i, quan_tot_f, tot_arti_f, quan_per_f,
  descri, unita_mis, desabb1, prezzo_app, dataultim) VALUES
  (1, '01.A02.A10.005.a', 1, '0101.A02.A10.005.a', '01', 575.52, 31.244, 31.244, 25000, 100, 'x', 'mc', 'Demolizione di muratura', 18.35, '2021-04-30'),
  (1, 'PR.E.01.A09.B02.045', 1, '01PR.E.01.A09.B02.045', '01', 248.98, 31.92, 31.92, 15000, 100, 'x', 'mq', 'Rimozione di pavimento', 7.8, '2021-04-30'),
  (1, '01.A04.H10.005.b', 2, '0201.A04.H10.005.b', '02', 1260.23, 9.504, 5.7024, 36000.5, 60, 'x', 'mc', 'Calcestruzzo per strutture', 132.6, '2021-06-30'),
  (1, '01.A04.F10.005.c', 2, '0201.A04.F10.005.c', '02', 1392.7, 960.48, 576.288, 23999.5, 60, 'x', 'kg', 'Acciaio in barre', 1.45, '2021-06-30'),
  (1, '25.A15.C60.010.XYZ', 0, '0125.A15.C60.010.XYZ', '01', 656.64, 57.6, 0, 0, 0, 'x', 'mc', 'Scavo fuori fase', 11.4, NULL),
  (2, '01.A02.A10.005.a', 1, '0101.A02.A10.005.a', '01', 575.52, 31.244, 31.244, 777, 100, 'x', 'mc', 'Riga del secondo SAL', 18.35, '2021-04-30');
INSERT INTO certipag (ncertifpag, datacertif, imposal, pagato, stampato, perpririt, persecrit, imponetto, primarit, secorit,
  totpaga, naggiuntiv, sumnondeci, totdeduz, ivap, ivasal, RIT_CAUZIO, IMP_CAUZIO, RIT_ANTICIPO, ANTICIPO_RECU,
  RIT_INFORTUNI, IMP_INFORTUNI) VALUES
  (1, '2021-05-10', 100000, 0, 1, -10, 18000, 79050, 90000, 3000, 86955, 'prima', 468000, 13950, 10, 7905, 5, 4500, 10,
   9000, 0.5, 450);
INSERT INTO pagamenti (ncertifpag, datacertif, pagato) VALUES (1, '2021-05-10', 79050);
)");
}

// One measurement row. prodotto is its signed quantity, negative for a deduction; espressione is
// only the text written beside it.
struct Misura {
    QString descrizione;
    QString espressione;
    double prodotto;
};

// An item as it stands in one class. The same codice may appear in two classes, and each becomes
// its own TOTARTICOLI row. Its amount is prezzo times the sum of its products.
struct Voce {
    QString classe;
    QString codice;
    QString unita;
    double prezzo;
    QString breve;
    QString completa;
    std::vector<Misura> misure;
};

// A class of works. num is what Voce::classe refers to, and iva goes to the lotti row.
struct Classe {
    QString num;
    QString descri;
    int iva;
};

// Test fixture whose project holds the classes and items set up below, written to the database by
// scrivi().
class ProgettoStampe : public StampeFixture {
protected:
    std::vector<Classe> classi;
    std::vector<Voce> voci;

    // The order matters. The base SetUp creates the project database, the lists are filled,
    // estendi() may add to them and scrivi() writes them. Then DaiDirProge is called again on the
    // project, so it is taken up with its rows in place.
    void SetUp() override
    {
        StampeFixture::SetUp();
        classi = {{QStringLiteral("01"), QStringLiteral("Demolizioni, rimozioni e scavi"), 22},
                  {QStringLiteral("02"), QStringLiteral("Strutture in cemento armato"), 10},
                  {QStringLiteral("03"), QStringLiteral("Finiture, serramenti e impianti"), 22}};
        // Eight items: deductions in the first and the last, codes of several segments, and
        // 01.A02.A10.005.a in both class 01 and class 02.
        voci = {
            {"01", "01.A02.A10.005.a", "mc", 18.35, "Demolizione di muratura",
             "Demolizione totale di muratura di qualsiasi genere e spessore,\neseguita con mezzi meccanici,"
             "\ncompreso il carico e il trasporto dei materiali di risulta alla discarica.",
             {{"Muro perimetrale lato nord", "12,50 x 0,40 x 3,20", 16.0},
              {"Muro perimetrale lato sud", "12,50 x 0,40 x 3,20", 16.0},
              {"A dedurre vano porta", "1 x 0,40 x 2,10 x 0,90", -0.756}}},
            {"01", "PR.E.01.A09.B02.045", "mq", 7.8, "Rimozione di pavimento",
             "Rimozione di pavimento in piastrelle di ceramica\ncompreso il sottofondo fino a 5 cm.",
             {{"Bagni piano terra", "2 x 3,50 x 2,40", 16.8}, {"Cucina", "4,20 x 3,60", 15.12}}},
            {"01", "25.A15.C60.010.XYZ", "mc", 11.4, "Scavo a sezione obbligata",
             "Scavo a sezione obbligata eseguito con mezzi meccanici\nin terreni di qualsiasi natura.",
             {{"Fondazioni", "(24,00 + 12,00) x 2 x 0,80 x 1,00", 57.6}}},
            {"02", "01.A04.H10.005.b", "mc", 132.6, "Calcestruzzo per strutture",
             "Calcestruzzo per strutture in elevazione, classe C25/30,\nconfezionato a macchina, compresa la vibratura.",
             {{"Pilastri", "8 x 0,30 x 0,30 x 3,20", 2.304}, {"Travi di piano", "4 x 12,00 x 0,30 x 0,50", 7.2}}},
            {"02", "01.A04.F10.005.c", "kg", 1.45, "Acciaio in barre",
             "Acciaio in barre ad aderenza migliorata B450C\nper armature di conglomerato cementizio.",
             {{"Armatura pilastri", "2,304 x 120", 276.48}, {"Armatura travi", "7,2 x 95", 684.0}}},
            {"02", "01.A02.A10.005.a", "mc", 18.35, "Demolizione di muratura",
             "Demolizione totale di muratura di qualsiasi genere e spessore,\neseguita con mezzi meccanici,"
             "\ncompreso il carico e il trasporto dei materiali di risulta alla discarica.",
             {{"Tramezzi interni", "6,00 x 0,12 x 2,70", 1.944}}},
            {"03", "NP.03.SERR.2024.AB", "cad", 1234.56, "Serramento in alluminio",
             "Fornitura e posa di serramento in alluminio a taglio termico,\nvetrocamera basso emissivo,"
             "\ncompreso il controtelaio e le opere murarie di assistenza.",
             {{"Finestre", "6", 6.0}, {"Portefinestre", "2", 2.0}}},
            {"03", "01.P24.C65.005.AB", "m", 23.9, "Tubazione in polietilene",
             "Tubazione in polietilene alta densità PN 16\nper impianti idrici.",
             {{"Dorsale", "48,50", 48.5}, {"A dedurre tratto esistente", "6,00", -6.0}}},
        };
        // Enough items in class 02 for the bill to run over several pages.
        for (int i = 1; i <= 24; ++i) {
            // Item i gets a three-digit zero-padded number in its code, e.g. 01.A21.A40.007.x for
            // i = 7. Its price is 10 + 1,37 i, from 11,37 for i = 1 to 42,88 for i = 24.
            Voce v{"02", QStringLiteral("01.A21.A40.%1.x").arg(i, 3, 10, QLatin1Char('0')), "mq", 10.0 + i * 1.37,
                   QStringLiteral("Intonaco tipo %1").arg(i),
                   QStringLiteral("Intonaco civile tipo %1 per interni,\nsu pareti verticali e orizzontali.").arg(i),
                   {}};
            // Each item gets 1 + i % 3 measurements, so the counts cycle 2, 3, 1. Measurement k is
            // (k + 2) x 2,70, e.g. 8,1 for k = 1.
            for (int k = 1; k <= 1 + i % 3; ++k)
                v.misure.push_back({QStringLiteral("Locale %1").arg(k), QStringLiteral("%1,00 x 2,70").arg(k + 2),
                                    (k + 2) * 2.7});
            voci.push_back(v);
        }
        // estendi runs before scrivi so anything it adds is written and counted in the class and
        // project totals.
        estendi();
        scrivi();
        DaiDirProge(progetto);
    }

    // Called before the project is written: the place to add classes and items.
    virtual void estendi() {}

    // A fourth class and more items: deductions that leave rows with a negative
    // quantity, quantities of three decimals, products with a half cent or more
    // than two decimals, an item in two classes whose rows round apart.
    void aggiungiVociRealistiche()
    {
        classi.push_back({QStringLiteral("04"), QStringLiteral("Sistemazioni esterne e opere di urbanizzazione"), 10});
        // 3,333 mc at 12,35 gives 41,16255, an amount with more than two decimals.
        voci.push_back({"04", "01.A01.A10.010.Z", "mc", 12.35, "Scavo di sbancamento",
                        "Scavo di sbancamento eseguito con mezzi meccanici,\nin terreni di qualsiasi natura,"
                        "\ncompreso il carico sui mezzi di trasporto.",
                        {{"Area parcheggio", "3,333", 3.333}}});
        // The net quantity is 1,5 - 2,256 = -0,756, so this row's amount is 18,35 x -0,756 =
        // -13,8726.
        voci.push_back({"04", "01.A02.B20.015.c", "mq", 18.35, "Ripristino di pavimentazione",
                        "Ripristino di pavimentazione in conglomerato bituminoso\nspessore fino a 10 cm.",
                        {{"Tratto di via Garibaldi", "1,50", 1.5},
                         {"A dedurre superficie già ripristinata", "2,256", -2.256}}});
        // The net quantity is -0,5 t, and at 2,01 that gives -1,005, a half cent.
        voci.push_back({"04", "NP.04.SCAR.2024.BX", "t", 2.01, "Conferimento a discarica",
                        "Conferimento a discarica autorizzata di materiali inerti\nda demolizione.",
                        {{"Macerie del cortile", "1,00", 1.0}, {"A dedurre conferimenti già contabilizzati", "1,50", -1.5}}});
        // The same code in classes 02 and 04 gives two TOTARTICOLI rows, 0225.A15.C60.010.XY and
        // 0425.A15.C60.010.XY, each 2,5 x 0,25 = 0,625. Only one articoli row is written for them.
        for (const char* c : {"02", "04"})
            voci.push_back({QString::fromLatin1(c), "25.A15.C60.010.XY", "t", 0.25, "Trasporto a discarica",
                            "Trasporto a discarica per ogni km oltre i primi 10,\ncompreso il ritorno a vuoto.",
                            {{QStringLiteral("Trasporto classe %1").arg(QLatin1String(c)), "2,5", 2.5}}});
        // 3,333 + 1,005 = 4,338 mc at 132,6 gives 575,2188.
        voci.push_back({"04", "01.A04.H10.005.c", "mc", 132.6, "Calcestruzzo per muri di sostegno",
                        "Calcestruzzo per muri di sostegno, classe C28/35,\nconfezionato a macchina.",
                        {{"Muro lato strada", "10,00 x 0,30 x 1,111", 3.333},
                         {"Muro lato giardino", "0,5 x 2,01", 1.005}}});
    }

    // The row key of an item in its class is the class followed by the code, e.g. "02" +
    // "01.A02.A10.005.a" = "0201.A02.A10.005.a". A code used in two classes therefore keeps two
    // distinct keys.
    static QString ripcod(const Voce& v) { return v.classe + v.codice; }

    // Signed sum of the products, deductions included. The first item gives 16 + 16 - 0,756 =
    // 31,244; an item without measurements gives 0.
    static double quantita(const Voce& v)
    {
        double q = 0;
        for (const Misura& m : v.misure)
            q += m.prodotto;
        return q;
    }

    // Builds a single SQL batch and runs it once at the end. The progetto row starts with TOT_COMP
    // 0, which the last statement rewrites once every item's amount is summed.
    void scrivi()
    {
        QString sql = QStringLiteral(
            "INSERT INTO progetto (COMUNE, INTE1, DESCRIZ1, DESCRIZ10, COMMITTE, PROGETTIS, DATA, DIV_RIPART, IVA1, "
            "TOT_COMP, TOT_PROG, TOTLETTERE) VALUES ('COMUNE DI VALLEVERDE', 'Provincia di Torino\nSettore Lavori Pubblici', "
            "'Ristrutturazione della scuola primaria \"G. Rodari\"\ncon adeguamento sismico', 'Progetto esecutivo - Scuola Rodari', "
            "'Comune di Valleverde', 'Ing. Mario Rossi', '2024-03-05', 'S', 10, 0, 0, '');");
        // Amounts per class number, summed over the items in list order.
        std::map<QString, double> perClasse;
        // Codes that already have an articoli row.
        std::map<QString, bool> articoli;
        double totale = 0;
        for (const Voce& v : voci) {
            const double qv = quantita(v);
            const double imp = v.prezzo * qv;
            perClasse[v.classe] += imp;
            totale += imp;
            // The class description is looked up in classi. Each item's class must be present
            // there, because the result of find_if is dereferenced without a check.
            const QString descri = std::find_if(classi.begin(), classi.end(), [&](const Classe& c) { return c.num == v.classe; })->descri;
            // Writes one TOTARTICOLI row per item, with phase 0. The second arg call fills %9 and
            // %10, the markers left after the first call.
            sql += QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, "
                                  "desabb1, annotazion, prezzo_app, numcrono) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, 0);")
                       .arg(q(ripcod(v)), q(v.codice), q(v.classe), num(imp), num(qv), q(descri), q(v.unita), q(v.breve))
                       .arg(q(v.completa), num(v.prezzo));
            // Measurements are numbered from 1 within each item.
            int n = 0;
            for (const Misura& m : v.misure)
                sql += QStringLiteral("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto, descrizio) "
                                      "VALUES (%1, %2, %3, %4, %5, '', %6, %7);")
                           .arg(q(ripcod(v)), q(v.codice), q(v.classe))
                           .arg(++n)
                           .arg(q(m.espressione + QStringLiteral("    ")), num(m.prodotto), q(m.descrizione));
            // Only the first item with a given code writes its articoli row, so for a code in two
            // classes articoli holds the first class's quantity and amount. gruppo is the code's
            // first six characters, e.g. "01.A02".
            if (!articoli[v.codice]) {
                articoli[v.codice] = true;
                sql += QStringLiteral("INSERT INTO articoli (codice, gruppo, unita_mis, desabb1, annotazion, prezzo_app, "
                                      "quan_tot_i, tot_arti_i) VALUES (%1, %2, %3, %4, %5, %6, %7, %8);")
                           .arg(q(v.codice), q(v.codice.left(6)), q(v.unita), q(v.breve), q(v.completa), num(v.prezzo),
                                num(qv), num(imp));
            }
        }
        // A row whose quantity is nil: the prints leave it out.
        sql += QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, "
                              "desabb1, annotazion, prezzo_app) VALUES ('0399.ZERO.NULLA.001', '99.ZERO.NULLA.001', '03', 0, 0, "
                              "'Finiture, serramenti e impianti', 'mq', 'Voce senza quantita', 'Voce senza quantita', 5);");
        // Writes one lotti row per class with its summed amount. A class that no item uses reads
        // 0, since operator[] inserts a zero.
        for (const Classe& c : classi)
            sql += QStringLiteral("INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES (%1, %2, %3, %4, 0);")
                       .arg(q(c.num), q(c.descri))
                       .arg(c.iva)
                       .arg(num(perClasse[c.num]));
        // The project total is the sum of every item's amount, the same figures that went into the
        // lotti rows.
        sql += QStringLiteral("UPDATE progetto SET TOT_COMP = %1;").arg(num(totale));
        DataFixture::exec(progetto, sql);
    }

    // ---- figures read back with raw SQL
    double sql(const QString& query) const { return DataFixture::scalar(progetto, query).toDouble(); }
    // Recomputes a class total from the measurements joined to their rows by ripcod, not from the
    // stored amounts. The zero-quantity row has no measurements and adds nothing.
    double totaleMisure(const QString& classe) const
    {
        return sql(QStringLiteral("SELECT SUM(m.prodotto * t.prezzo_app) FROM misure m JOIN TOTARTICOLI t ON t.ripcod = m.ripcod "
                                  "WHERE t.riparto = %1").arg(q(classe)));
    }
    // The same sum, taken over every class.
    double totaleProgetto() const
    {
        return sql(QStringLiteral("SELECT SUM(m.prodotto * t.prezzo_app) FROM misure m JOIN TOTARTICOLI t ON t.ripcod = m.ripcod"));
    }
};

} // namespace stampetest
