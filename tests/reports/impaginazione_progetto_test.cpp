// The layout of the project prints as the user gets them: each print chosen on
// the "Progetto" tab, printed to PDF in the users' locale and read back with
// poppler. Codes and units stay whole, a longer code breaks only after a
// separator, an item continued on further pages is marked "segue" there, and
// the text holds plain letters that a search finds.

#include "impaginazione_fixture.h"

#include "estimate/ricalcolo_tutto.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "reports/stampa_progetto_page.h"
#include "support/italian_environment.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

using namespace stampetest;

namespace {

struct Stampa {
    int documento, variante;
    const char* nome;
};

// Every print of the tab.
const Stampa kStampe[] = {
    {0, -1, "misure"},        {1, 0, "gruppi-prezzi"}, {1, 1, "gruppi-senza"}, {2, 0, "classi-prezzi"},
    {2, 1, "classi-senza"},   {3, 0, "CA-CP"},         {3, 1, "CA-SP"},        {3, 2, "CS-CP"},
    {3, 3, "CS-SP"},          {3, 4, "RA-CP"},         {3, 5, "RA-SP"},        {3, 6, "RS-CP"},
    {3, 7, "RS-SP"},
};

class ImpaginazioneProgetto : public ProgettoStampe {
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<MenuStampe> menu;
    ui::TabSheet* TabSheet30 = nullptr;
    StampaProgettoPage* p = nullptr;
    std::optional<testenv::ItalianLocaleScope> locale;

    void SetUp() override
    {
        // As the program runs for its users, pdftotext included.
        locale.emplace();
        ASSERT_EQ(locale->problem, "");
        ProgettoStampe::SetUp();
        scriviVociImpaginazione(progetto);
        RiapriTabelleProgetto();
        menu = std::make_unique<MenuStampe>();
        p = menu->aggiungi<StampaProgettoPage>(QStringLiteral("TabSheet30"), QStringLiteral("Progetto"), TabSheet30);
        menu->mostra();
    }

    void TearDown() override
    {
        menu.reset();
        ProgettoStampe::TearDown();
        locale.reset();
    }

    // The print chosen on the tab as the user chooses it, printed to PDF; the text of its pages.
    QStringList stampa(const Stampa& s)
    {
        const QString pdf = dir.filePath(QString::fromLatin1(s.nome) + QStringLiteral(".pdf"));
        expectPdfPrint(dialogs.script(), pdf);
        clic(p->RadioGroup4->button(s.documento));
        clic(p->SpeedButton66);
        if (s.documento == 3)
            clic(p->RadioGroup6->button(s.variante));
        else if (s.documento != 0)
            clic(p->RadioGroup15->button(s.variante));
        clic(p->RadioGroup5->button(1));
        clic(p->SpeedButton67);
        EXPECT_TRUE(dialogs->done());
        const QStringList pages = pdfPages(pdf);
        EXPECT_FALSE(pages.isEmpty() || pages.front().startsWith(QStringLiteral("pdftotext failed"))) << pages.join(' ').toStdString();
        return pages;
    }
};

} // namespace

TEST_F(ImpaginazioneProgetto, EveryPrintKeepsRegionalCodesAndUnitsWholeAndBreaksALongerCodeOnlyAfterASeparator)
{
    const auto oltre24 = std::find_if(vociImpaginazione().begin(), vociImpaginazione().end(),
                                      [](const VoceImpaginata& v) { return v.codice.size() > 24; });
    ASSERT_NE(oltre24, vociImpaginazione().end());
    const QString lungo = oltre24->codice;
    for (const Stampa& s : kStampe) {
        SCOPED_TRACE(s.nome);
        const QStringList pages = stampa(s);
        const QString tutto = pages.join(QLatin1Char('\n'));
        const QStringList righe = tutto.split(QLatin1Char('\n'));
        for (const VoceImpaginata& v : vociImpaginazione()) {
            if (v.codice == lungo)
                continue;
            SCOPED_TRACE(v.codice.toStdString());
            // The code whole on the line of its item, and the unit beside it where the print has a unit column.
            const auto riga = std::find_if(righe.begin(), righe.end(), [&](const QString& r) { return wholeWord(v.codice).match(r).hasMatch(); });
            ASSERT_NE(riga, righe.end());
            const bool colonnaUnita = s.documento != 3 || s.variante % 4 >= 2;
            if (colonnaUnita) {
                EXPECT_TRUE(wholeWord(v.unita).match(*riga).hasMatch()) << riga->toStdString();
            }
        }
        // The longer code over two lines.
        expectBrokenOnlyAfterSeparators(lungo, pages);
    }
}

TEST_F(ImpaginazioneProgetto, AnItemContinuedOnFurtherPagesShowsThereItsNumberAndCodeMarkedSegue)
{
    const VoceImpaginata& lunga = vociImpaginazione().back();
    ASSERT_EQ(lunga.misure, 120);
    const QString codice = QRegularExpression::escape(lunga.codice);
    const QRegularExpression riga(QStringLiteral("^\\s*(\\d+)\\s+%1\\s+(.*?)\\s*$").arg(codice), QRegularExpression::MultilineOption);
    // The analytic bills and the measurement book print the measurements under each item.
    for (const Stampa& s : kStampe) {
        if (!(s.documento == 0 || (s.documento == 3 && (s.variante % 4) < 2)))
            continue;
        SCOPED_TRACE(s.nome);
        const QStringList pages = stampa(s);
        // The short description begins the whole one too.
        const QString& descrizione = lunga.breve;
        ASSERT_TRUE(lunga.completa.startsWith(descrizione));
        int numero = -1, prima = -1, seguiti = 0;
        for (int k = 0; k < pages.size(); ++k) {
            for (auto it = riga.globalMatch(pages[k]); it.hasNext();) {
                const auto m = it.next();
                if (numero < 0) {
                    // Where it begins: its number, code and description.
                    numero = m.captured(1).toInt();
                    prima = k;
                    EXPECT_TRUE(m.captured(2).startsWith(descrizione)) << m.captured(0).toStdString();
                    continue;
                }
                // Each further page: the same number and code, marked as continued.
                ++seguiti;
                EXPECT_EQ(k, prima + seguiti);
                EXPECT_EQ(m.captured(1).toInt(), numero);
                EXPECT_TRUE(m.captured(2).startsWith(QStringLiteral("segue"))) << m.captured(0).toStdString();
            }
        }
        ASSERT_GE(numero, 1);
        EXPECT_GE(seguiti, 2);
        // The description once, every measurement once.
        const QString tutto = pages.join(QLatin1Char('\n'));
        EXPECT_EQ(tutto.count(descrizione), 1);
        for (int n = 1; n <= lunga.misure; ++n) {
            const auto conTratto = std::count_if(vociImpaginazione().begin(), vociImpaginazione().end(),
                                                 [n](const VoceImpaginata& v) { return v.misure >= n; });
            EXPECT_EQ(tutto.count(wholeWord(QStringLiteral("Tratto %1").arg(n))), conTratto) << n;
        }
    }
}

TEST_F(ImpaginazioneProgetto, ThePrintsHoldPlainLettersThatASearchFinds)
{
    // All prints share the engine's fonts: one of each kind of template.
    for (const Stampa& s : kStampe) {
        if (QStringList{"misure", "gruppi-prezzi", "CS-CP", "RA-SP"}.indexOf(QString::fromLatin1(s.nome)) < 0)
            continue;
        SCOPED_TRACE(s.nome);
        const QString tutto = stampa(s).join(QLatin1Char('\n'));
        EXPECT_TRUE(tutto.contains(QStringLiteral("superfici")));
        for (char16_t c = 0xFB00; c <= 0xFB06; ++c)
            EXPECT_FALSE(tutto.contains(QChar(c))) << int(c);
    }
}

TEST_F(ImpaginazioneProgetto, AProjectTotalHeldAHairBelowItsEurosIsPrintedInWordsAsItsFigure)
{
    // 13,00 as a sum of amounts holds it: 0,01 + 11,04 + 1,95 is 12.999999999999998.
    const double totale = 0.01 + 11.04 + 1.95;
    ASSERT_LT(totale, 13.0);
    DataFixture::exec(progetto, QStringLiteral("UPDATE progetto SET TOT_PROG = %1;").arg(num(totale)));
    RiapriTabelleProgetto();
    // The recomputation writes the total in words that the bill prints under its figure.
    ASSERT_TRUE(RicalcolaTutto(DataProgetto->Progetto, progetto, false, {}));
    EXPECT_EQ(DataFixture::scalar(progetto, "SELECT TOTLETTERE FROM progetto"), QStringLiteral(" euro *Tredici/00*"));
    const QString tutto = stampa(kStampe[5]).join(QLatin1Char('\n'));
    const QRegularExpression figura(QStringLiteral("Importo complessivo del progetto \\(quadro economico\\) €\\s+13,00\\s*\\n\\s*"
                                                   "euro \\*Tredici/00\\*"));
    EXPECT_TRUE(figura.match(tutto).hasMatch()) << tutto.right(600).toStdString();
}
