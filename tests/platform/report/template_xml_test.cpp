/*
 * Checks the XML template reader and writer. One landscape A4 template, holding every band type
 * and object kind checked here, is read into the Template structure, written and read back, and
 * saved to and loaded from disk. Malformed or foreign inputs must throw a TemplateError whose
 * message quotes the file name passed to parseTemplate and a reason fragment. Any document
 * declaring XML entities is refused, even a harmless one.
 */
#include "platform/report/template_xml.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Attributes left out must take their defaults, as the group footer without print-empty shows at
// bands[3]. The &quot; and &gt; escapes must arrive decoded in condition and print-if.
const char* kTemplate = R"(<?xml version="1.0"?>
<report version="1" title="Prova">
  <page paper="A4" orientation="landscape" margin-left="12" margin-top="8" margin-right="12" margin-bottom="9">
    <band type="pageheader" name="Testata" height="12" first-page="0">
      <text name="Memo1" x="0" y="0" width="80" height="6" size="12" bold="1" align="center">Pagina [PAGE#]</text>
      <line x="0" y="7" width="270" height="0" frame-width="0.4"/>
    </band>
    <band type="groupheader" name="G" height="6" condition="[frArticoli.&quot;GRUPPO&quot;]" new-page="1" repeat="1"/>
    <band type="masterdata" name="Righe" height="5" dataset="frArticoli" print-if="[PAGE#] &gt; 0">
      <text name="Memo2" x="0" y="0" width="30" height="5" format="#,##0.00" hide-zero="1" frame="lb" fill="#eeeeee" stretch="1" wrap="0" valign="bottom" align="right">[frArticoli."PREZZO"]</text>
      <rect x="40" y="0" width="10" height="5"/>
      <ellipse x="60" y="0" width="5" height="5"/>
    </band>
    <band type="groupfooter" name="G" height="6" level="detail"/>
    <band type="detailfooter" name="Sommano" height="5" print-empty="1"/>
  </page>
</report>)";

} // namespace

TEST(TemplateXml, ReadsPagesBandsAndObjects)
{
    const Template t = parseTemplate(kTemplate, QStringLiteral("prova.lrf"));
    EXPECT_EQ(t.title, QStringLiteral("Prova"));
    ASSERT_EQ(t.pages.size(), 1u);
    const TemplatePage& p = t.pages[0];
    EXPECT_TRUE(p.landscape);
    // Landscape swaps A4's 210 by 297 mm, so width is the long side.
    EXPECT_DOUBLE_EQ(p.width, 297);
    EXPECT_DOUBLE_EQ(p.height, 210);
    EXPECT_DOUBLE_EQ(p.marginLeft, 12);
    EXPECT_DOUBLE_EQ(p.marginBottom, 9);
    ASSERT_EQ(p.bands.size(), 5u);
    EXPECT_EQ(p.bands[0].type, BandType::PageHeader);
    // first-page="0" turns onFirstPage off.
    EXPECT_FALSE(p.bands[0].onFirstPage);
    EXPECT_EQ(p.bands[1].condition, QStringLiteral("[frArticoli.\"GRUPPO\"]"));
    EXPECT_TRUE(p.bands[1].newPage);
    EXPECT_TRUE(p.bands[1].repeat);
    EXPECT_EQ(p.bands[2].dataSet, QStringLiteral("frArticoli"));
    EXPECT_EQ(p.bands[2].printIf, QStringLiteral("[PAGE#] > 0"));
    // level="detail" on a group footer is read as depth 1.
    EXPECT_EQ(p.bands[3].depth, 1);
    // With no print-empty attribute the flag is false; the detail footer sets it to 1.
    EXPECT_FALSE(p.bands[3].printEmpty);
    EXPECT_TRUE(p.bands[4].printEmpty);
    const ReportObject& m1 = p.bands[0].objects[0];
    EXPECT_EQ(m1.name, QStringLiteral("Memo1"));
    EXPECT_EQ(m1.text, QStringLiteral("Pagina [PAGE#]"));
    EXPECT_DOUBLE_EQ(m1.font.size, 12);
    EXPECT_TRUE(m1.font.bold);
    EXPECT_EQ(m1.align, HAlign::Center);
    EXPECT_EQ(p.bands[0].objects[1].kind, ObjectKind::Line);
    const ReportObject& m2 = p.bands[2].objects[0];
    EXPECT_EQ(m2.format, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(m2.hideZero);
    EXPECT_TRUE(m2.stretch);
    // wrap="0" clears wordWrap.
    EXPECT_FALSE(m2.wordWrap);
    // Each letter of frame="lb" adds one side: l for left, b for bottom.
    EXPECT_EQ(m2.frames, FrameLeft | FrameBottom);
    // fill "#eeeeee" becomes the QColor with all three channels at 0xee.
    EXPECT_EQ(m2.fill, QColor(0xee, 0xee, 0xee));
    EXPECT_EQ(m2.valign, VAlign::Bottom);
    EXPECT_EQ(m2.align, HAlign::Right);
    EXPECT_EQ(p.bands[2].objects[1].kind, ObjectKind::Rectangle);
    EXPECT_EQ(p.bands[2].objects[2].kind, ObjectKind::Ellipse);
}

TEST(TemplateXml, WritesWhatItReads)
{
    const Template t = parseTemplate(kTemplate, QStringLiteral("prova.lrf"));
    // The second write is compared with the first, not with kTemplate. The writer's layout may
    // differ from the hand-written source, but writing what it read must give the same bytes
    // again.
    const QByteArray once = writeTemplate(t);
    const Template again = parseTemplate(once, QStringLiteral("copia.lrf"));
    EXPECT_EQ(writeTemplate(again), once);
    // These spot checks confirm that values survive, since two identical outputs would also match
    // if both had lost the same field.
    EXPECT_TRUE(again.pages[0].landscape);
    EXPECT_TRUE(again.pages[0].bands[4].printEmpty);
    EXPECT_EQ(again.pages[0].bands[2].objects[0].text, QStringLiteral("[frArticoli.\"PREZZO\"]"));
}

TEST(TemplateXml, RefusesOtherFormatsAndDamagedFilesNamingThem)
{
    // Each case pairs one way a file can fail with the fragment its message must contain. The
    // cases are a non-XML text format, XML with another root, a truncated document, an unknown
    // paper, an unknown band type, a masterdata band without a dataset, a non-numeric height and a
    // report with no page.
    const struct {
        const char* content;
        const char* fragment;
    } cases[] = {
        {"object frReport1: TfrReport\nend", "non è un modello di stampa"},
        {"<?xml version=\"1.0\"?><LazReport><Pages/></LazReport>", "non è un modello di stampa"},
        {"<report><page><band type=\"masterdata\" height=\"5\">", "danneggiato"},
        {"<report><page paper=\"B7\"/></report>", "formato carta"},
        {"<report><page><band type=\"nastro\"/></page></report>", "tipo di banda"},
        {"<report><page><band type=\"masterdata\" height=\"5\"/></page></report>", "senza dataset"},
        {"<report><page><band type=\"title\" height=\"x\"/></page></report>", "non numerico"},
        {"<report></report>", "nessuna pagina"},
    };
    for (const auto& c : cases) {
        try {
            // The path includes a directory, and the message must quote it as given.
            parseTemplate(c.content, QStringLiteral("Report/rotto.lrf"));
            // Reached only when parseTemplate returns instead of throwing.
            ADD_FAILURE() << "accepted: " << c.content;
        } catch (const TemplateError& e) {
            const QString msg = QString::fromUtf8(e.what());
            EXPECT_TRUE(msg.contains(QStringLiteral("Report/rotto.lrf"))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(QString::fromUtf8(c.fragment))) << msg.toStdString();
        }
    }
}

// A template that declares XML entities (the way a file is made to swell when it
// is read) is refused, and the refusal says so in Italian from end to end.
TEST(TemplateXml, ATemplateDeclaringEntitiesIsRefusedInItalian)
{
    // Entity a is 60 characters, and each of b to g refers to the one before it five times, so &g;
    // would expand to 60 × 5^6 = 937,500 characters.
    QByteArray entita = "<!ENTITY a \"" + QByteArray(60, 'a') + "\">\n";
    for (char e = 'b'; e <= 'g'; ++e)
        entita += "<!ENTITY " + QByteArray(1, e) + " \"" + QByteArray("&") + char(e - 1) + ";" + QByteArray("&") +
                  char(e - 1) + ";&" + char(e - 1) + ";&" + char(e - 1) + ";&" + char(e - 1) + ";\">\n";
    const QByteArray corpo = "<report><page><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"5\" "
                             "height=\"5\">&g;</text></band></page></report>";
    // The second DTD declares one small entity and must be refused too, so the refusal rests on
    // declaring entities at all, not on how far they expand.
    for (const QByteArray& dtd : {QByteArray("<!DOCTYPE report [\n") + entita + "]>\n",
                                  QByteArray("<!DOCTYPE report [<!ENTITY titolo \"Computo\">]>\n")}) {
        try {
            parseTemplate("<?xml version=\"1.0\"?>\n" + dtd + corpo, QStringLiteral("Report/gonfio.lrf"));
            ADD_FAILURE() << "accepted";
        } catch (const TemplateError& e) {
            const QString msg = QString::fromUtf8(e.what());
            // The line of the declaration sits between "(riga " and ")"; only the start and end of
            // the message are checked, so the line number may vary.
            EXPECT_TRUE(msg.startsWith(QStringLiteral("Il modello di stampa Report/gonfio.lrf è danneggiato (riga ")))
                << msg.toStdString();
            EXPECT_TRUE(msg.endsWith(QStringLiteral("): dichiara entità XML, che un modello di stampa non usa")))
                << msg.toStdString();
        }
    }
    // A document type without entities is no harm.
    EXPECT_EQ(parseTemplate(QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE report>\n") + (kTemplate + 22),
                            QStringLiteral("x")).title,
              QStringLiteral("Prova"));
}

TEST(TemplateXml, SavesAndLoadsFiles)
{
    // The temporary directory and the files in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.lrf"));
    // The name "x" only labels errors; the file is written to path.
    saveTemplate(parseTemplate(kTemplate, QStringLiteral("x")), path);
    EXPECT_EQ(loadTemplate(path).title, QStringLiteral("Prova"));
    // A missing file throws TemplateError just as a damaged one does.
    EXPECT_THROW(loadTemplate(dir.filePath(QStringLiteral("manca.lrf"))), TemplateError);
}
