// Each price-list print rendered to PDF on the fixture price list, turned into
// pictures and read back as text by poppler (pdftoppm, pdftotext).

#include "reports_fixture.h"

#include "platform/ui/handler.h"
#include "platform/ui/page_control.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/print_sequence.h"
#include "reports/stampa_archivi_page.h"

#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Stampa {
    const char* nome;
    int documento;
    int estensione;
    int descrizione;
    std::vector<const char*> presenti;
    std::vector<const char*> assenti;
};

const Stampa kStampe[] = {
    {"gruppi", 0, -1, -1,
     {"Sezioni del listino", "Listino: L1", "Ing. Mario Rossi", "Scavi e demolizioni", "L'A", "Gruppo con apice",
      "Descrizione con [*] [PAGE#]", "Numero dei gruppi: 2", "Pagina 1 di 1"},
     {"01.001"}},
    {"ListinoCompleta", 1, 0, 0,
     {"Elenco prezzi", "Listino: L1", "Ing. Mario Rossi", "01 - Scavi e demolizioni", "L'A - Gruppo con apice", "01.001",
      "Scavo di sbancamento eseguito con mezzi meccanici", "1.234,50", "22,75", "3,10", "10,00",
      "Scavo a sezione obbligata [*] [PAGE#]", "Articoli del gruppo: 3", "Articoli del gruppo: 1", "Totale articoli: 4",
      "Pagina 1 di 1"},
     {}},
    {"ListinoRidotta", 1, 0, 1,
     {"Elenco prezzi", "Listino: L1", "01.002", "Scavo a sezione", "1.234,50", "Totale articoli: 4", "Pagina 1 di 1"},
     {"eseguito con mezzi meccanici"}},
    {"ripprezziele", 2, -1, -1,
     {"Riparti per prezzi elementari", "MAT", "Materiali", "NOL", "Noli", "Numero dei riparti: 2", "Pagina 1 di 1"},
     {"Listino: L1"}},
    {"prezziele", 3, -1, -1,
     {"Prezzi elementari", "Riparto MAT - Materiali", "Cemento tipo 325", "1.234,50", "05/03/2024", "31/12/2023", "65,40",
      "Prezzi del riparto: 2", "Totale prezzi elementari: 3", "Pagina 1 di 1"},
     {"30/12/1899"}},
    {"analisi", 4, -1, -1,
     {"Analisi prezzi", "AN.01", "Calcestruzzo confezionato", "126,50", "37,50", "3,500", "Totale elementi: 100,50",
      "spese generali 15%", "Pagina 1 di 1"},
     {}},
};

class StampeListino : public StampeFixture {
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir dir;

    void expectPdf(const QString& pdf) { expectPdfPrint(dialogs.script(), pdf); }

    // Some ink on the picture of a page.
    static bool inchiostro(const QString& png)
    {
        QImage img(png);
        if (img.isNull())
            return false;
        int scuri = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                if (qGray(img.pixel(x, y)) < 128)
                    ++scuri;
        return scuri > 50;
    }
};

double numero(QString t)
{
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

} // namespace

TEST_F(StampeListino, EachPrintRendersItsGroupsItemsAmountsPageNumbersAndTotals)
{
    ui::PageControl pc(nullptr, QStringLiteral("PageControl6"));
    ui::TabSheet* sheet = pc.addSheet(QStringLiteral("TabSheet29"), QStringLiteral("Archivi di base"));
    auto* p = new StampaArchiviPage(sheet, sheet);
    for (const Stampa& s : kStampe) {
        SCOPED_TRACE(s.nome);
        const QString pdf = dir.filePath(QString::fromLatin1(s.nome) + QStringLiteral(".pdf"));
        expectPdf(pdf);
        p->RadioGroup1->clickItem(s.documento);
        p->SpeedButton64->click();
        if (s.estensione >= 0)
            p->RadioGroup3->clickItem(s.estensione);
        if (s.descrizione >= 0)
            p->RadioGroup16->clickItem(s.descrizione);
        p->RadioGroup2->clickItem(1);
        p->SpeedButton65->click();
        const QStringList pagine = pdfPages(pdf);
        ASSERT_EQ(pagine.size(), 1) << pagine.join('|').toStdString();
        for (const char* t : s.presenti)
            EXPECT_TRUE(pagine[0].contains(QString::fromUtf8(t))) << t << "\n" << pagine[0].toStdString();
        for (const char* t : s.assenti)
            EXPECT_FALSE(pagine[0].contains(QString::fromUtf8(t))) << t;
        const QStringList figure = pdfPictures(pdf, dir.filePath(QString::fromLatin1(s.nome)));
        ASSERT_EQ(figure.size(), 1);
        EXPECT_TRUE(inchiostro(figure[0]));
    }
}

TEST_F(StampeListino, WhatThePageFooterCarriesForwardTheNextPageHeaderBringsBack)
{
    QString righe;
    double totale = 0;
    for (int i = 1; i <= 140; ++i) {
        const double prezzo = i * 12.25 + 1000;
        totale += prezzo;
        // Descriptions of one to four lines, so rows are pushed over the page breaks.
        QString descr = QStringLiteral("Voce %1").arg(i);
        for (int k = 0; k < i % 4; ++k)
            descr += QStringLiteral("\\nriga aggiunta %1").arg(k + 1);
        righe += QStringLiteral("%1('R%2', '01', %3, replace('%4', '\\n', char(10)))")
                     .arg(i > 1 ? QStringLiteral(", ") : QString())
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(QString::number(prezzo, 'f', 2), descr);
    }
    DataFixture::exec(listino, QStringLiteral("INSERT INTO elenco (CODICE, GRUPPO, PREZZO_APP, ANNOTAZION) VALUES %1;").arg(righe));
    ApriTabGen();
    QFile t(data.folder.file(QStringLiteral("Report/riporto.lrf")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(R"(<report><page margin-left="15" margin-top="12" margin-right="15" margin-bottom="12">
  <band type="pageheader" height="10">
    <text name="Riporto" x="0" y="0" width="120" height="6" print-if="[PAGE#] &gt; 1">Riporto [FORMATFLOAT('#,##0.00', RUNSUM([frDBDArticoli."PREZZO_APP"]))]</text>
  </band>
  <band type="masterdata" dataset="frDBDArticoli" height="6">
    <text name="Riga" x="0" y="0" width="80" height="6">Riga [frDBDArticoli."CODICE"] importo [FORMATFLOAT('#,##0.00', frDBDArticoli."PREZZO_APP")]</text>
    <text name="Descrizione" x="90" y="0" width="90" height="6" stretch="1">[frDBDArticoli."ANNOTAZION"]</text>
  </band>
  <band type="pagefooter" height="10">
    <text name="Riportare" x="0" y="2" width="120" height="6">A riportare [FORMATFLOAT('#,##0.00', RUNSUM([frDBDArticoli."PREZZO_APP"]))]</text>
  </band>
</page></report>)");
    t.close();
    ASSERT_TRUE(Datagen->Gruppi.locate(QStringLiteral("codgruppo"), db::Value(QStringLiteral("01"))));
    const QString pdf = dir.filePath(QStringLiteral("riporto.pdf"));
    expectPdf(pdf);
    ui::runHandler([] { EseguiStampa(QStringLiteral("riporto.lrf"), QStringLiteral("Prova riporto"), UscitaStampa::Stampante); });
    const QStringList pagine = pdfPages(pdf);
    ASSERT_GE(pagine.size(), 3);
    const QRegularExpression riga(QStringLiteral("Riga (\\S+) importo ([\\d.]+,\\d\\d)"));
    const QRegularExpression riportare(QStringLiteral("A riportare ([\\d.]+,\\d\\d)"));
    const QRegularExpression riporto(QStringLiteral("Riporto ([\\d.]+,\\d\\d)"));
    QStringList codici;
    double posti = 0;
    QString precedente;
    for (int k = 0; k < pagine.size(); ++k) {
        auto it = riga.globalMatch(pagine[k]);
        while (it.hasNext()) {
            const auto m = it.next();
            codici << m.captured(1);
            posti += numero(m.captured(2));
        }
        const auto a = riportare.match(pagine[k]);
        ASSERT_TRUE(a.hasMatch()) << k;
        EXPECT_NEAR(numero(a.captured(1)), posti, 0.001) << "page " << k + 1;
        const auto r = riporto.match(pagine[k]);
        if (k == 0) {
            EXPECT_FALSE(r.hasMatch());
        } else {
            ASSERT_TRUE(r.hasMatch()) << k;
            EXPECT_EQ(r.captured(1), precedente) << "page " << k + 1;
        }
        precedente = a.captured(1);
    }
    // Every row once: those 140 and the three of the fixture's group.
    EXPECT_EQ(codici.size(), 143);
    EXPECT_EQ(QSet<QString>(codici.begin(), codici.end()).size(), codici.size());
    EXPECT_NEAR(posti, totale + 1234.5 + 22.75 + 3.1, 0.001);
}
