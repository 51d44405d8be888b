// The five searches over the price list on the data modules, without a window:
// the text rule, the length box of the code search, where each search leaves the
// groups and items, and the whole-list search against a group-by-group scan.

#include "listino_fixture.h"

#include "platform/db/errors.h"
#include "pricelists/ricerche.h"

#include <random>

using namespace listino;
using namespace ricerche;

namespace {

// One case of the text rule: the text searched for, the text searched in, and whether the first
// should be found in the second.
struct Testo {
    const char* cercato;
    const char* in;
    bool trovato;
};

} // namespace

// Each case runs through both the UTF-8 byte overload and the QString overload, so the two paths
// must agree. Both sides are compared in capitals, so "CAVO A S" is found inside "scavo a sezione"
// away from its start, and "STRASSE" matches "Straße" because the capital of ß is "SS". Accents
// are not dropped, so "È" is not found in "e". An empty searched text is never found, although
// every string contains it.
TEST(TestoCercato, ComparesBothSidesInCapitalsAndNeverFindsAnEmptyText)
{
    const Testo casi[] = {
        {"ATTIVITÀ", "Attività di cantiere", true},
        {"attività", "ATTIVITÀ", true},
        {"SCAVO", "scavo a sezione", true},
        {"CAVO A S", "scavo a sezione", true},
        {"SCAVI", "scavo", false},
        {"", "qualunque", false},
        {"X", "", false},
        {"STRASSE", "Straße", true},
        {"Ÿ", "ÿ", true},
        {"ΜG", "µg", true},
        {"ĐORĐE", "đorđe", true},
        {"È", "e", false},
    };
    // SCOPED_TRACE tags any failure with the pair, since the expectations alone show only true or
    // false.
    for (const Testo& c : casi) {
        SCOPED_TRACE(std::string(c.cercato) + " in " + c.in);
        const TestoCercato t(QString::fromUtf8(c.cercato));
        EXPECT_EQ(t.in(std::string_view(c.in)), c.trovato);
        EXPECT_EQ(t.in(QString::fromUtf8(c.in)), c.trovato);
    }
}

// The quick capitals of ASCII and Latin-1 text agree with the Unicode rule for
// every character up to U+02FF.
TEST(TestoCercato, TheQuickCapitalsAgreeWithTheUnicodeRule)
{
    // Covers every character from U+0020 to U+02FF. Each one sits between "a" and "z", so a
    // character of two UTF-8 bytes is matched across its neighbours and not on its own. The
    // expected answer comes from QString's own toUpper and contains, which is the Unicode rule.
    // Only the byte overload is checked here, because that is where the quick capitals are used.
    for (char32_t cp = 0x20; cp < 0x300; ++cp) {
        const QString c = QString::fromUcs4(&cp, 1);
        const QString hay = QStringLiteral("a") + c + QStringLiteral("z");
        const std::string utf8 = hay.toStdString();
        // Four needles for each character: its capital alone, the whole haystack in its original
        // case, the haystack in capitals, and "A" plus the capital, which can only match from the
        // start.
        for (const QString& needle : {c.toUpper(), hay, hay.toUpper(), QStringLiteral("A") + c.toUpper()}) {
            const TestoCercato t(needle);
            EXPECT_EQ(t.in(std::string_view(utf8)), hay.toUpper().contains(needle.toUpper()))
                << "U+" << std::hex << unsigned(cp);
        }
    }
}

// The text is trimmed before it is read, and a leading + or - is accepted. Decimals with a point
// or a comma, trailing letters, and empty or blank text all throw qx::Error. The message quotes
// the trimmed text, so " " is reported as ''.
TEST(Intero, ReadsAWholeNumberWithBlanksTrimmedAndRefusesAnythingElse)
{
    const std::pair<const char*, int> buoni[] = {{"10", 10}, {" 4 ", 4}, {"0", 0}, {"-2", -2}, {"+3", 3}};
    for (const auto& [t, n] : buoni)
        EXPECT_EQ(intero(QString::fromUtf8(t)), n) << t;
    for (const char* t : {"x", "", "4x", "1.5", "1,5", " "}) {
        try {
            intero(QString::fromUtf8(t));
            ADD_FAILURE() << "accepted: " << t;
        } catch (const qx::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' non è un valore intero valido").arg(QString::fromUtf8(t).trimmed()));
        }
    }
}

using RicercheTest = ListinoFixture;

// cercaSezione moves to the first group whose code begins with the text. When no code begins with
// it, the current group stays put: "9" and "01.a" both leave the list on "02.B", because the
// prefix is compared with case kept. "0" lands on "01.A", the first group that matches.
TEST_F(RicercheTest, TheSectionSearchLocatesTheFirstGroupByThePrefixOfItsCode)
{
    const std::pair<const char*, const char*> casi[] = {
        {"01", "01.A"}, {"02.B", "02.B"}, {"9", "02.B"}, {"01.a", "02.B"}, {"0", "01.A"}, {"03", "03"}};
    vaiAlGruppo("02.B");
    for (const auto& [testo, atteso] : casi) {
        cercaSezione(gruppi(), QString::fromUtf8(testo));
        EXPECT_EQ(gruppo(), QString::fromUtf8(atteso)) << testo;
        // The list goes back to "02.B" only when a search moved it, so that every case starts from
        // "02.B".
        if (QString::fromUtf8(atteso) != "02.B")
            vaiAlGruppo("02.B");
    }
}

// cercaTitolo searches forward from the current group and includes that group: from "01.B",
// "CALCESTRUZZO" is found in "01.B" itself. On a hit it returns "Trovato " plus the title. On a
// miss it returns the text followed by " Non trovato " and leaves the groups on "03" at their end.
// An empty text matches no title, so its message starts with a space.
TEST_F(RicercheTest, TheTitleSearchStartsAtTheCurrentGroup)
{
    struct Caso {
        const char* inizio;
        const char* testo;
        const char* messaggio;
        const char* gruppo;
    };
    const Caso casi[] = {
        {"01.A", "ATTIVITÀ", "Trovato Attività di cantiere", "03"},
        {"01.A", "CALCESTRUZZO", "Trovato Opere in calcestruzzo", "01.B"},
        {"01.B", "CALCESTRUZZO", "Trovato Opere in calcestruzzo", "01.B"},
        {"01.B", "SCAVI", "SCAVI Non trovato ", "03"},
        {"01.A", "", " Non trovato ", "03"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.inizio) + " " + c.testo);
        vaiAlGruppo(QString::fromUtf8(c.inizio));
        EXPECT_EQ(cercaTitolo(gruppi(), QString::fromUtf8(c.testo)), QString::fromUtf8(c.messaggio));
        EXPECT_EQ(gruppo(), QString::fromUtf8(c.gruppo));
    }
    // Past the last group a second search finds nothing and says nothing.
    EXPECT_TRUE(gruppi().eof());
    EXPECT_EQ(cercaTitolo(gruppi(), QStringLiteral("ATTIVITÀ")), std::nullopt);
}

TEST_F(RicercheTest, TheCodeSearchShortensThePrefixUntilAGroupBeginsWithIt)
{
    struct Caso {
        const char* codice;
        const char* lunghezza;
        const char* box;
        const char* gruppo;
        const char* articolo;
    };
    const Caso casi[] = {
        {"01.A05.001.002", "", "4", "01.A", "01.A05.001.002"},
        {"01.A05.001.002", "10", "4", "01.A", "01.A05.001.002"},
        {"01.A05.001.002", "3", "3", "01.A", "01.A05.001.002"},
        {"03.001.001.001", "", "2", "03", "03.001.001.001"},
        {"01.B10", "", "4", "01.B", "01.B10.001.001"},
        // Small letters: the group is found by "01." but no item begins with the code.
        {"01.a05.001.002", "", "3", "01.A", "01.A05.001.001"},
        {"99.Z", "", "0", "02.A", "02.A01.001.001"},
        {"01.A05.001.002", "0", "0", "02.A", "02.A01.001.001"},
        {"01.A05.001.002", "-1", "-1", "02.A", "02.A01.001.001"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.codice) + " / " + c.lunghezza);
        // Each case starts on "02.A", so a search that does not move the list shows up as "02.A"
        // and its first item.
        vaiAlGruppo("02.A");
        EXPECT_EQ(cercaCodice(gruppi(), articoli(), QString::fromUtf8(c.codice), QString::fromUtf8(c.lunghezza)),
                  QString::fromUtf8(c.box));
        EXPECT_EQ(gruppo(), QString::fromUtf8(c.gruppo));
        EXPECT_EQ(codice(), QString::fromUtf8(c.articolo));
    }
    // A length that is not a whole number ends in qx::Error instead of a search.
    EXPECT_THROW(cercaCodice(gruppi(), articoli(), "01", "x"), qx::Error);
}

// With the last argument false, the whole-list search starts from the first group whatever the
// current one is: the search began on "02.A" and found its item in "01.A". continuaRicerca resumes
// at the next group, not at the next item. Once nothing is left, the groups stay on "03" and both
// tables are at their end. A new cercaDescrizione starts from the top again, which is how
// "ATTIVITÀ" is still found in "03" after all that.
TEST_F(RicercheTest, TheWholeListSearchAndItsContinuationGoFromGroupToGroup)
{
    vaiAlGruppo("02.A");
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "TRASPORTO", false), "Trovato 01.A05.001.002");
    EXPECT_EQ(gruppo(), "01.A");
    // The rest of the group is skipped: the next match is in the next group.
    EXPECT_EQ(continuaRicerca(gruppi(), articoli(), "TRASPORTO"), "Trovato 01.B10.001.001");
    EXPECT_EQ(continuaRicerca(gruppi(), articoli(), "TRASPORTO"), "Trovato 02.A01.001.001");
    EXPECT_EQ(continuaRicerca(gruppi(), articoli(), "TRASPORTO"), std::nullopt);
    EXPECT_EQ(gruppo(), "03");
    EXPECT_TRUE(gruppi().eof());
    EXPECT_TRUE(articoli().eof());
    EXPECT_EQ(continuaRicerca(gruppi(), articoli(), "TRASPORTO"), std::nullopt);

    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "ATTIVITÀ", false), "Trovato 03.001.001.001");
    // An empty text or a text found nowhere returns nothing, and the tables end past their last
    // records, with the last item of "03" current.
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "", false), std::nullopt);
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "INESISTENTE", false), std::nullopt);
    EXPECT_EQ(gruppo(), "03");
    EXPECT_TRUE(gruppi().eof());
    EXPECT_EQ(codice(), "03.001.001.001");
    EXPECT_TRUE(articoli().eof());
    // The items are linked and sorted as at rest.
    EXPECT_EQ(articoli().masterSource(), &Datagen->DGruppi);
    EXPECT_EQ(articoli().sort(), "CODICE");
}

// The filter set on the items before the search is still on afterwards. The item in "01.A" that
// does not pass it is skipped, so the first match is in "02.A", where one item passes the filter.
TEST_F(RicercheTest, TheWholeListSearchSeesOnlyTheItemsThatPassTheFilter)
{
    articoli().setFilter("SI_ANALISI='N'");
    articoli().setFiltered(true);
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "TRASPORTO", false), "Trovato 02.A01.001.001");
    EXPECT_TRUE(articoli().filtered());
    EXPECT_EQ(articoli().recordCount(), 1);
}

// With the last argument true, the search starts at the current item and includes it. Calling it
// twice without moving therefore finds the same item. After next() it runs off the end of "01.A"
// and reports "Non trovato altro nella sezione 01.A", with the items at their end on the last one.
// While they stay there, the next call returns nothing. first() starts the group over.
TEST_F(RicercheTest, TheGroupSearchGoesOnFromTheCurrentItemAndThenStaysSilent)
{
    vaiAlGruppo("01.A");
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "TRASPORTO", true), "Trovato 01.A05.001.002");
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "TRASPORTO", true), "Trovato 01.A05.001.002");
    articoli().next();
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "TRASPORTO", true), "Non trovato altro nella sezione 01.A");
    EXPECT_EQ(codice(), "01.A05.002.001");
    // The items are still past their end.
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "TRASPORTO", true), std::nullopt);
    articoli().first();
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "TRASPORTO", true), "Trovato 01.A05.001.002");
    // An empty text matches no item.
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "", true), "Non trovato altro nella sezione 01.A");

    // An empty group hands over to the next one.
    vaiAlGruppo("02.B");
    // From the empty group "02.B", the group search moves on and finds the match in "03".
    EXPECT_EQ(cercaDescrizione(gruppi(), articoli(), "ATTIVITÀ", true), "Trovato 03.001.001.001");
    EXPECT_EQ(gruppo(), "03");
}

namespace {

// Where a search left the two tables.
struct Stato {
    // Record numbers and end flags of the groups and the items, together with the message, so a
    // search and the scan can be compared whole.
    int gruppo;
    bool fineGruppi;
    int articolo;
    bool fineArticoli;
    std::optional<QString> messaggio;
    bool operator==(const Stato&) const = default;
};

// GoogleTest calls PrintTo to print a Stato when EXPECT_EQ fails.
void PrintTo(const Stato& s, std::ostream* os)
{
    *os << "{gruppo " << s.gruppo << (s.fineGruppi ? " eof" : "") << ", articolo " << s.articolo
        << (s.fineArticoli ? " eof" : "") << ", " << (s.messaggio ? s.messaggio->toStdString() : "-") << "}";
}

Stato stato(db::Dataset& g, db::Dataset& a, std::optional<QString> m)
{
    return {g.recNo(), g.eof(), a.recNo(), a.eof(), std::move(m)};
}

// The search as the user sees it, group after group through the linked items.
std::optional<QString> scansione(db::Dataset& g, db::Dataset& a, const QString& testo)
{
    const QString cercato = testo.toUpper();
    while (!g.eof()) {
        if (a.isEmpty()) {
            g.next();
            continue;
        }
        while (!a.eof()) {
            if (!cercato.isEmpty() && a.fieldByName("ANNOTAZION").asString().toUpper().contains(cercato))
                return "Trovato " + a.fieldByName("CODICE").asString();
            a.next();
        }
        g.next();
    }
    return std::nullopt;
}

} // namespace

// A fixed seed of 7 keeps the random list the same on every run. Group codes are drawn from 5
// numbers and 6 letters, 30 combinations in 30 draws, so some codes repeat. About one item in ten
// goes to "ZZ", which is not a group code, so it belongs to no group.
TEST_F(RicercheTest, TheWholeListSearchEndsWhereAGroupByGroupScanEnds)
{
    std::mt19937 rnd(7);
    const QStringList parole{"scavo", "trasporto", "attività", "calcestruzzo", "ferro", "qualità", "posa"};
    QString sql = "BEGIN; DELETE FROM gruppi; DELETE FROM elenco;";
    QStringList codici;
    for (int g = 0; g < 30; ++g) {
        // Some codes twice, as an old list may have them.
        const QString c = QStringLiteral("%1.%2").arg(int(rnd() % 5), 2, 10, QLatin1Char('0')).arg(QChar('A' + int(rnd() % 6)));
        codici << c;
        sql += QStringLiteral("INSERT INTO gruppi (codgruppo, titolo) VALUES ('%1', 'g%2');").arg(c).arg(g);
    }
    for (int i = 0; i < 300; ++i) {
        const QString g = rnd() % 10 == 0 ? QStringLiteral("ZZ") : codici[int(rnd() % codici.size())];
        QString testo;
        for (int w = 0; w < 3; ++w)
            testo += parole[int(rnd() % parole.size())] + (rnd() % 2 ? " " : "");
        sql += QStringLiteral("INSERT INTO elenco (CODICE, GRUPPO, ANNOTAZION, SI_ANALISI) VALUES ('%1.%2', '%1', '%3', '%4');")
                   .arg(g)
                   .arg(int(rnd() % 1000), 3, 10, QLatin1Char('0'))
                   .arg(testo)
                   .arg(rnd() % 4 ? "N" : "S");
    }
    DataFixture::exec(listino, sql + "COMMIT;");
    apriListino();
    int trovati = 0, vuoti = 0;
    // Each text and starting group is tried first without the SI_ANALISI filter and then with it.
    for (bool filtro : {false, true}) {
        articoli().setFilter("SI_ANALISI='N'");
        articoli().setFiltered(filtro);
        for (const QString& testo : {QStringLiteral("TRASPORTO SCAVO"), QStringLiteral("QUALITÀPOSA"),
                                     QStringLiteral("FERRO FERRO FERRO"), QStringLiteral("ASSENTE")}) {
            // Starting groups 1, 6, 11 and so on up to the group count. The scan starts one group
            // after continuaRicerca, since the continuation skips the rest of its starting group.
            for (int inizio = 1; inizio <= gruppi().recordCount(); inizio += 5) {
                SCOPED_TRACE(testo.toStdString() + " dal gruppo " + std::to_string(inizio));
                gruppi().setRecNo(inizio);
                const Stato nostro = stato(gruppi(), articoli(), continuaRicerca(gruppi(), articoli(), testo));
                gruppi().setRecNo(inizio);
                gruppi().next();
                const Stato atteso = stato(gruppi(), articoli(), scansione(gruppi(), articoli(), testo));
                EXPECT_EQ(nostro, atteso);
                trovati += atteso.messaggio.has_value();
                vuoti += !atteso.messaggio.has_value();
            }
        }
    }
    // Both counts must pass 10, so the comparison covers found and not-found endings and not just
    // one kind.
    EXPECT_GT(trovati, 10);
    EXPECT_GT(vuoti, 10);
}
