// An item whose measurements go on over further pages: what its repeated band
// shows there when the template says how a continuation looks.

#include "report_fixture.h"

using namespace report;

namespace {

// One item with a description of several lines and many measurements, one short item after it.
struct Continuazione : ReportFixture {
    Continuazione()
    {
        m.gruppo(QStringLiteral("A"), QStringLiteral("Opere"));
        m.articolo(QStringLiteral("TOS21_01.A04.001.001.xyz"), QStringLiteral("A"), 1,
                   QStringLiteral("Massetto di sottofondo in calcestruzzo\nper pavimenti interni,\nspessore 6 cm."));
        m.articolo(QStringLiteral("TOS21_01.A04.002.001.xyz"), QStringLiteral("A"), 1, QStringLiteral("Voce breve"));
        for (int i = 1; i <= 120; ++i)
            m.misura(QStringLiteral("TOS21_01.A04.001.001.xyz"), QStringLiteral("misura %1").arg(i), 1);
        m.misura(QStringLiteral("TOS21_01.A04.002.001.xyz"), QStringLiteral("unica"), 1);
        m.collega();
        m.Articoli.setMasterLink(nullptr, QString(), QString());
        vars.define(QStringLiteral("voci"), 0);
    }

    void template_(const QString& voce)
    {
        load(page(QStringLiteral(
                      "<band type=\"pageheader\" height=\"5\"><text name=\"ph\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">pagina [PAGE#]</text></band>"
                      "<band type=\"masterdata\" name=\"Voce\" dataset=\"frArticoli\" height=\"6\" repeat=\"1\" keep-together=\"1\">"
                      "<script event=\"before-print\">voci := voci + 1</script>%1</band>"
                      "<band type=\"detaildata\" dataset=\"frMisure\" height=\"5\">"
                      "<text name=\"m\" x=\"60\" y=\"0\" width=\"60\" height=\"5\">[frMisure.\"DESCR\"]</text></band>")
                      .arg(voce)));
    }
};

const char* kVoce =
    "<text name=\"n\" x=\"0\" y=\"0.5\" width=\"9\" height=\"5\">[voci]</text>"
    "<text name=\"c\" x=\"9\" y=\"0.5\" width=\"40\" height=\"5\" size=\"6.5\" stretch=\"1\">[frArticoli.\"CODICE\"]</text>"
    "<text name=\"d\" x=\"60\" y=\"0.5\" width=\"80\" height=\"5\" stretch=\"1\" print-if=\"not REPEATED\">[frArticoli.\"DESCR\"]</text>"
    "<text name=\"s\" x=\"60\" y=\"0.5\" width=\"80\" height=\"5\" print-if=\"REPEATED\">segue</text>";

} // namespace

TEST(ReportContinuation, AnItemGoingOnOverPagesShowsThereItsNumberAndCodeMarkedSegueNotItsDescription)
{
    Continuazione f;
    f.template_(QString::fromLatin1(kVoce));
    EXPECT_EQ(f.r.checkTemplate(), QStringList());
    const PreparedReport p = f.r.prepare();
    ASSERT_GE(p.pageCount(), 3);

    // The description prints once, where the item begins; each further page of its
    // measurements begins with its number and code marked "segue".
    const auto d = ReportFixture::items(p, QStringLiteral("d"));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_FALSE(d[0]->repeated);
    EXPECT_TRUE(d[0]->text.startsWith(QStringLiteral("Massetto")));
    EXPECT_EQ(d[1]->text, QStringLiteral("Voce breve"));

    const std::vector<QStringList> pages = ReportFixture::texts(p);
    const auto s = ReportFixture::items(p, QStringLiteral("s"));
    ASSERT_EQ(s.size(), size_t(p.pageCount() - 1));
    for (int k = 1; k < p.pageCount(); ++k) {
        SCOPED_TRACE(k + 1);
        ASSERT_GE(pages[size_t(k)].size(), 5);
        EXPECT_EQ(pages[size_t(k)].mid(0, 4), (QStringList{QStringLiteral("pagina %1").arg(k + 1), QStringLiteral("1"),
                                                           QStringLiteral("TOS21_01.A04.001.001.xyz"), QStringLiteral("segue")}));
        EXPECT_TRUE(s[size_t(k - 1)]->repeated);
        EXPECT_FALSE(pages[size_t(k)].join(' ').contains(QStringLiteral("Massetto")));
    }
    // The continuation takes the height of its own line, not that of the description:
    // the first measurement of a further page sits just under it.
    double primaMisura = 1e9, segue = -1;
    for (const PreparedItem& it : p.pages[1].items) {
        if (it.name == QLatin1String("m"))
            primaMisura = std::min(primaMisura, it.rect.y());
        if (it.name == QLatin1String("s"))
            segue = it.rect.y();
    }
    EXPECT_NEAR(primaMisura, segue - 0.5 + 6, 1e-6);
    const auto m = ReportFixture::items(p, QStringLiteral("m"));
    // No measurement lost, none twice; the script of the item ran once per item.
    EXPECT_EQ(m.size(), 121u);
    EXPECT_EQ(ReportFixture::items(p, QStringLiteral("n")).back()->text, QStringLiteral("2"));
}

TEST(ReportContinuation, ABandThatDoesNotReadRepeatedIsPrintedAgainAsItWas)
{
    Continuazione f;
    f.template_(QStringLiteral("<text name=\"c\" x=\"9\" y=\"0.5\" width=\"40\" height=\"5\">[frArticoli.\"CODICE\"]</text>"
                               "<text name=\"d\" x=\"60\" y=\"0.5\" width=\"80\" height=\"5\" stretch=\"1\">[frArticoli.\"DESCR\"]</text>"));
    const PreparedReport p = f.r.prepare();
    ASSERT_GE(p.pageCount(), 3);
    const auto d = ReportFixture::items(p, QStringLiteral("d"));
    ASSERT_EQ(d.size(), size_t(p.pageCount() + 1));
    for (size_t i = 1; i + 1 < d.size(); ++i) {
        EXPECT_TRUE(d[i]->repeated);
        EXPECT_EQ(d[i]->text, d[0]->text);
    }
}

// A group whose rows fill their page to the end: its footer, with its total, goes
// to the next page, and the group's repeated header stands above it there, as on
// every page of the group.
TEST(ReportContinuation, AGroupFooterMovedToTheNextPageHasTheGroupHeaderAboveIt)
{
    ReportFixture f;
    for (int i = 1; i <= 27; ++i) // 7 mm of header and 27 rows of 10 mm: the 277 mm of an A4 body
        f.m.articolo(QStringLiteral("01.A%1.PAVIMENTI").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("01"), 10);
    f.m.articolo(QStringLiteral("02.A01.SERRAMENTI"), QStringLiteral("02"), 5);
    f.m.Articoli.setSort(QStringLiteral("CODICE"));
    f.load(page(QStringLiteral(
        "<band type=\"groupheader\" name=\"Classe\" height=\"7\" repeat=\"1\" condition=\"[frArticoli.&quot;GRUPPO&quot;]\">"
        "<text name=\"h\" x=\"0\" y=\"0\" width=\"100\" height=\"6\">Classe [frArticoli.\"GRUPPO\"]</text></band>"
        "<band type=\"masterdata\" name=\"Voci\" dataset=\"frArticoli\" height=\"10\">"
        "<text name=\"c\" x=\"0\" y=\"0\" width=\"60\" height=\"5\">[frArticoli.\"CODICE\"]</text></band>"
        "<band type=\"groupfooter\" name=\"Classe\" height=\"8\">"
        "<text name=\"t\" x=\"0\" y=\"0\" width=\"100\" height=\"6\">Totale Classe [frArticoli.\"GRUPPO\"] "
        "[SUM([frArticoli.\"PREZZO\"], 'Voci')]</text></band>")));
    const PreparedReport p = f.r.prepare();
    ASSERT_EQ(p.pageCount(), 2);
    const std::vector<QStringList> pages = ReportFixture::texts(p);
    ASSERT_EQ(pages[0].size(), 28);
    EXPECT_EQ(pages[0].back(), QStringLiteral("01.A27.PAVIMENTI"));
    EXPECT_EQ(pages[1], (QStringList{QStringLiteral("Classe 01"), QStringLiteral("Totale Classe 01 270"),
                                     QStringLiteral("Classe 02"), QStringLiteral("02.A01.SERRAMENTI"),
                                     QStringLiteral("Totale Classe 02 5")}));
    // The header printed again is counted in nothing: the totals are those of the rows.
    EXPECT_TRUE(ReportFixture::items(p, QStringLiteral("h"))[1]->repeated);
}
