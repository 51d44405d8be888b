// The template as the designer edits it: undo and redo, gestures, the editing
// commands, saving, and the property tables (every attribute of the format has
// a row, each row writes what it reads, and values a template cannot hold are
// refused).

#include "designer_fixture.h"

#include "platform/report/designer_document.h"
#include "platform/report/designer_properties.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Parses the fixture template, which gives each attribute a value other than its default, under
// the name "prova.lrf". Each call builds a fresh Template, so one test may change it freely and
// still compare against an untouched copy.
Template everyAttribute()
{
    return parseTemplate(kEveryAttribute, QStringLiteral("prova.lrf"));
}

// Reaches only the first page. The band and object indices go straight into operator[] after a
// size_t cast, so they must already lie within that page's bands and that band's objects.
const ReportObject& objectAt(const DesignerDocument& d, int band, int object)
{
    return d.templ().pages[0].bands[size_t(band)].objects[size_t(object)];
}

// Returns the first row whose attribute matches. If no row matches it throws std::logic_error
// carrying the attribute, so a misspelt attribute in a test stops that test instead of handing
// back some other row.
template <class T>
const Property<T>& row(const std::vector<Property<T>>& rows, const char* attribute)
{
    for (const Property<T>& p : rows)
        if (p.attribute == QLatin1String(attribute))
            return p;
    throw std::logic_error(attribute);
}

// A file that cannot be opened yields an empty QByteArray, so comparing it with expected bytes
// fails the check rather than throwing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DesignerDocument, EachChangeIsOneStepOfUndoAndRedoBringsItBack)
{
    DesignerDocument d;
    d.reset(everyAttribute(), QStringLiteral("prova.lrf"));
    const QByteArray original = d.bytes();
    EXPECT_FALSE(d.modified());
    // Objects 1 and 2 of the title band are "Riga" at x=0 and "Riquadro" at x=130, width 20.
    d.select({{0, 1}, {0, 2}});
    // A move of (2, -1) shifts every selected object: Riga goes from 0 to 2 and Riquadro from 130
    // to 132.
    d.moveSelection(2, -1);
    // Widening by 3 takes Riquadro from 20 to 23. This is a step of its own, so the next undo
    // removes only it.
    d.resizeSelection(3, 0);
    EXPECT_EQ(objectAt(d, 0, 1).x, 2);
    EXPECT_EQ(objectAt(d, 0, 2).x, 132);
    EXPECT_EQ(objectAt(d, 0, 2).width, 23);
    EXPECT_TRUE(d.modified());
    EXPECT_EQ(d.undoText(), QStringLiteral("Ridimensiona"));

    d.undo();
    EXPECT_EQ(objectAt(d, 0, 2).width, 20);
    EXPECT_EQ(d.redoText(), QStringLiteral("Ridimensiona"));
    // Undoing the second step as well returns the bytes exactly, and the document counts as
    // unmodified again, so modified() follows the undo position back to the loaded state.
    d.undo();
    EXPECT_EQ(d.bytes(), original);
    EXPECT_FALSE(d.modified());
    EXPECT_FALSE(d.canUndo());
    // The selection comes back with the content.
    EXPECT_EQ(d.selection(), (std::vector<ElementRef>{{0, 1}, {0, 2}}));
    // Two redos replay both steps in order, ending at width 23 with nothing left to redo.
    d.redo();
    d.redo();
    EXPECT_EQ(objectAt(d, 0, 2).width, 23);
    EXPECT_FALSE(d.canRedo());

    // A change that changes nothing leaves no step; a new change forgets what could be redone.
    d.undo();
    // With one step waiting to be redone, an apply whose function changes nothing records no step,
    // so the redo survives.
    d.apply(QStringLiteral("Niente"), [](Template&) {});
    EXPECT_TRUE(d.canRedo());
    // A real change drops that pending redo.
    d.moveSelection(1, 0);
    EXPECT_FALSE(d.canRedo());
}

TEST(DesignerDocument, AGestureCountsOnceAndEachUpdateStartsFromItsBeginning)
{
    DesignerDocument d;
    d.reset(everyAttribute(), QStringLiteral("prova.lrf"));
    d.beginGesture(QStringLiteral("Sposta"));
    // Each update runs on the template as it stood when the gesture began, not on the previous
    // update's result. After five updates x is 1.25 + 5 = 6.25, not 1.25 + 1 + 2 + 3 + 4 + 5 =
    // 16.25.
    for (int step = 1; step <= 5; ++step)
        d.updateGesture([step](Template& t) { t.pages[0].bands[0].objects[0].x += step; });
    EXPECT_EQ(objectAt(d, 0, 0).x, 1.25 + 5);
    // While the gesture is open no step exists; endGesture records it as one.
    EXPECT_FALSE(d.canUndo());
    d.endGesture();
    ASSERT_TRUE(d.canUndo());
    d.undo();
    EXPECT_EQ(objectAt(d, 0, 0).x, 1.25);
    EXPECT_FALSE(d.canUndo());

    d.beginGesture(QStringLiteral("Sposta"));
    d.updateGesture([](Template& t) { t.pages[0].bands[0].objects[0].x = 50; });
    // Cancelling puts back the starting value and leaves no step.
    d.cancelGesture();
    EXPECT_EQ(objectAt(d, 0, 0).x, 1.25);
    EXPECT_FALSE(d.canUndo());
    // A gesture that ends where it began leaves no step.
    d.beginGesture(QStringLiteral("Sposta"));
    // The update sets x to the value it already had at the start, so endGesture finds no
    // difference.
    d.updateGesture([](Template& t) { t.pages[0].bands[0].objects[0].x = 1.25; });
    d.endGesture();
    EXPECT_FALSE(d.canUndo());
}

TEST(DesignerDocument, DeletingObjectsOfSeveralBandsKeepsTheOthersAndUndoRestoresThem)
{
    DesignerDocument d;
    d.reset(everyAttribute(), QStringLiteral("prova.lrf"));
    // The selection is given out of index order and spans two bands. Deleting "Ovale" (4) and
    // "Riga" (1) must not shift which objects go, and band 3 loses "Codice", its only object.
    d.select({{0, 4}, {3, 0}, {0, 1}});
    d.deleteSelection();
    const auto& title = d.templ().pages[0].bands[0].objects;
    ASSERT_EQ(title.size(), 3u);
    EXPECT_EQ(title[0].name, QStringLiteral("Intestazione"));
    EXPECT_EQ(title[1].name, QStringLiteral("Riquadro"));
    EXPECT_EQ(title[2].name, QStringLiteral("Tondo"));
    EXPECT_TRUE(d.templ().pages[0].bands[3].objects.empty());
    EXPECT_TRUE(d.selection().empty());
    // With nothing left selected, the scope falls back to the page.
    EXPECT_EQ(d.scope(), DesignerDocument::Scope::Page);
    d.undo();
    // A single undo brings back all three objects, because one deleteSelection is one step.
    EXPECT_EQ(d.bytes(), writeTemplate(everyAttribute()));

    // A band goes with its objects; bands and objects are never selected together.
    d.select({{3, -1}, {0, 0}});
    EXPECT_EQ(d.selection(), (std::vector<ElementRef>{{3, -1}}));
    // Removing the master band "Righe" leaves 8 of the 9 bands, and the detail header below it
    // moves up to index 3.
    d.deleteSelection();
    ASSERT_EQ(d.templ().pages[0].bands.size(), 8u);
    EXPECT_EQ(d.templ().pages[0].bands[3].type, BandType::DetailHeader);
}

TEST(DesignerDocument, NewBandsObjectsAndPagesAreSelectedAndNamedFreely)
{
    DesignerDocument d;
    d.reset(everyAttribute(), QStringLiteral("prova.lrf"));
    Band b;
    b.type = BandType::Summary;
    b.height = 12;
    // The band goes in after band 0 and its index, 1, is returned.
    EXPECT_EQ(d.addBand(b, 0), 1);
    EXPECT_EQ(d.templ().pages[0].bands[1].type, BandType::Summary);
    EXPECT_EQ(d.selection(), (std::vector<ElementRef>{{1, -1}}));
    // A position of -1 appends. The fixture's 9 bands plus the one just added make 10, so the new
    // band lands at index 10.
    EXPECT_EQ(d.addBand(b, -1), 10);

    ReportObject o;
    // No object is yet named from "Testo", so the first free name takes the suffix 1.
    o.name = d.freeName(QStringLiteral("Testo"));
    EXPECT_EQ(o.name, QStringLiteral("Testo1"));
    // The new Summary band is empty, so the object becomes its first, {1, 0}, and is selected.
    const ElementRef added = d.addObject(1, o);
    EXPECT_EQ(added, (ElementRef{1, 0}));
    EXPECT_EQ(d.selection(), (std::vector<ElementRef>{added}));
    // Once "Testo1" is in use, the next free name is "Testo2".
    EXPECT_EQ(d.freeName(QStringLiteral("Testo")), QStringLiteral("Testo2"));

    // The new page becomes the current one.
    d.addPage();
    EXPECT_EQ(d.templ().pages.size(), 2u);
    EXPECT_EQ(d.pageIndex(), 1);
    EXPECT_TRUE(d.page().bands.empty());
    EXPECT_EQ(d.page().width, 280); // the sheet of the page it follows
    d.deletePage();
    d.deletePage(); // the last page stays
    EXPECT_EQ(d.templ().pages.size(), 1u);
    // One undo restores two pages, so the refused second deletePage recorded no step.
    d.undo();
    EXPECT_EQ(d.templ().pages.size(), 2u);
}

TEST(DesignerDocument, SavingWritesTheWholeFileAndAFailedSaveKeepsTheChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("modello.lrf"));
    DesignerDocument d;
    d.reset(everyAttribute(), QString());
    // A template reset with an empty path has never been written, so it starts out modified.
    EXPECT_TRUE(d.modified()); // a new template is not on disk
    // Saving records the path and clears modified.
    d.save(path);
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(d.path(), path);
    EXPECT_EQ(readAll(path), d.bytes());
    // Nothing but the file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("modello.lrf")});

    d.select({{0, 0}});
    d.moveSelection(5, 0);
    // The directory "manca" does not exist, so save throws TemplateError.
    EXPECT_THROW(d.save(dir.filePath(QStringLiteral("manca/modello.lrf"))), TemplateError);
    // After the failed save the document is still modified and keeps its earlier path, and the
    // file written before still holds the template as it was before the move.
    EXPECT_TRUE(d.modified());
    EXPECT_EQ(d.path(), path);
    EXPECT_EQ(readAll(path), writeTemplate(everyAttribute()));
}

TEST(DesignerDocument, ATemplateSavedUnchangedKeepsEveryNumberAndColourExactly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("modello.lrf"));
    const Template original = everyAttribute();
    DesignerDocument d;
    d.reset(original, QStringLiteral("prova.lrf"));
    d.save(path);
    const Template again = loadTemplate(path);
    const ReportObject& line = again.pages[0].bands[0].objects[1];
    // A point is 0.3527777... mm: every digit counts when the line is drawn.
    EXPECT_EQ(line.frameWidth, original.pages[0].bands[0].objects[1].frameWidth);
    // The fixture writes this width with 16 significant digits; the value read back must equal
    // that double exactly.
    EXPECT_EQ(line.frameWidth, 0.3527777777777778);
    // A fill that lets the text under it through keeps its transparency.
    EXPECT_EQ(again.pages[0].bands[0].objects[0].fill, QColor(0xf0, 0xe0, 0xd0, 0x80));
    // Writing the reloaded template gives the same bytes as writing the one loaded at first.
    EXPECT_EQ(writeTemplate(again), writeTemplate(original));
}

TEST(DesignerDocument, ATemplateTheEngineCannotReadBackIsTold)
{
    DesignerDocument d;
    d.reset(everyAttribute(), QStringLiteral("prova.lrf"));
    EXPECT_EQ(d.readProblem(QStringLiteral("prova.lrf")), QString());
    // Band 1 is the page header. Turned into master data it has no dataset, which the reader
    // refuses.
    d.apply(QStringLiteral("Tipo"), [](Template& t) { t.pages[0].bands[1].type = BandType::MasterData; });
    // The message must carry both the reason and the file name passed to readProblem.
    const QString problem = d.readProblem(QStringLiteral("prova.lrf"));
    EXPECT_TRUE(problem.contains(QStringLiteral("senza dataset"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("prova.lrf")));
}

// ---- the property tables

TEST(DesignerProperties, EveryAttributeTheFileWritesHasItsRow)
{
    // The attributes come from the fixture and from every .lrf template in the resources/Report
    // folder beside the test data, so a template that uses an attribute with no row fails the
    // check.
    QMap<QString, QSet<QString>> attributes = writtenAttributes(writeTemplate(everyAttribute()));
    const QDir shipped(QStringLiteral(QX_TEST_DATA_DIR "/../../resources/Report"));
    for (const QString& f : shipped.entryList({QStringLiteral("*.lrf")}, QDir::Files)) {
        const auto more = writtenAttributes(readAll(shipped.filePath(f)));
        for (auto it = more.begin(); it != more.end(); ++it)
            attributes[it.key()].unite(it.value());
    }
    // The report's version attribute is left out, since no designer row is expected for it.
    attributes[QStringLiteral("report")].remove(QStringLiteral("version")); // the format's own, not the template's
    // Generic, so one lambda serves row tables of any value type.
    auto has = [](const auto& rows, const QString& a) {
        return std::any_of(rows.begin(), rows.end(), [&](const auto& p) { return p.attribute == a; });
    };
    for (const QString& a : attributes[QStringLiteral("report")])
        EXPECT_TRUE(has(reportProperties(), a)) << "report " << a.toStdString();
    for (const QString& a : attributes[QStringLiteral("page")])
        EXPECT_TRUE(has(pageProperties(), a)) << "page " << a.toStdString();
    for (const QString& a : attributes[QStringLiteral("band")])
        EXPECT_TRUE(has(bandProperties(), a)) << "band " << a.toStdString();
    for (const QString& a : attributes[QStringLiteral("object")])
        EXPECT_TRUE(has(objectProperties(), a)) << "object " << a.toStdString();
    // The fixture's text element alone carries 22 attributes, and writtenAttributes adds "text"
    // for every object, giving 23. A smaller set means the scan itself went wrong, and the loops
    // above would then pass without checking anything.
    EXPECT_GE(attributes[QStringLiteral("object")].size(), 23);
}

TEST(DesignerProperties, EachRowWritesBackWhatItReads)
{
    const Template t = everyAttribute();
    // Each row's value is read from t and written into a copy that starts equal to it. The final
    // byte comparison then fails if any set does not give back exactly what get returned.
    Template copy = t;
    for (const auto& p : reportProperties())
        p.set(copy, p.get(t));
    for (size_t i = 0; i < t.pages.size(); ++i)
        for (const auto& p : pageProperties())
            p.set(copy.pages[i], p.get(t.pages[i]));
    // Only the first page's bands and objects are visited. appliesTo skips rows that do not belong
    // to that kind of band or object.
    for (size_t b = 0; b < t.pages[0].bands.size(); ++b) {
        const Band& band = t.pages[0].bands[b];
        for (const auto& p : bandProperties())
            if (p.appliesTo(band))
                p.set(copy.pages[0].bands[b], p.get(band));
        for (size_t o = 0; o < band.objects.size(); ++o)
            for (const auto& p : objectProperties())
                if (p.appliesTo(band.objects[o]))
                    p.set(copy.pages[0].bands[b].objects[o], p.get(band.objects[o]));
    }
    EXPECT_EQ(writeTemplate(copy), writeTemplate(t));
}

TEST(DesignerProperties, ValuesAreReadWithEitherDecimalMarkAndRefusedWhenTheTemplateCannotHoldThem)
{
    Template t = everyAttribute();
    ReportObject& text = t.pages[0].bands[0].objects[0];
    ReportObject& line = t.pages[0].bands[0].objects[1];
    Band& band = t.pages[0].bands[0];
    TemplatePage& page = t.pages[0];

    // A comma is accepted as the decimal mark.
    row(objectProperties(), "x").set(text, QStringLiteral("12,5"));
    EXPECT_EQ(text.x, 12.5);
    // Surrounding spaces are trimmed before parsing.
    row(objectProperties(), "y").set(text, QStringLiteral(" 3.25 "));
    EXPECT_EQ(text.y, 3.25);
    // get returns the file's form, with a dot, while shownNumber gives the comma form for display.
    EXPECT_EQ(row(objectProperties(), "x").get(text), QStringLiteral("12.5"));
    EXPECT_EQ(shownNumber(12.5), QStringLiteral("12,5"));
    row(objectProperties(), "height").set(line, QStringLiteral("-4")); // a line may rise
    EXPECT_EQ(line.height, -4);
    // Each letter sets one side's flag: "tb" becomes top | bottom.
    row(objectProperties(), "frame").set(text, QStringLiteral("tb"));
    EXPECT_EQ(text.frames, FrameTop | FrameBottom);
    // An empty fill means no fill and leaves an invalid colour. An empty text colour is refused
    // below.
    row(objectProperties(), "fill").set(text, QString());
    EXPECT_FALSE(text.fill.isValid());
    // Set to portrait, the fixture's landscape page comes out 200 wide and 280 high.
    row(pageProperties(), "orientation").set(page, QStringLiteral("portrait"));
    EXPECT_EQ(page.width, 200);
    EXPECT_EQ(page.height, 280);
    // A paper name sets the sheet's size, A3 being 297 by 420.
    row(pageProperties(), "paper").set(page, QStringLiteral("A3"));
    EXPECT_EQ(page.width, 297);
    EXPECT_EQ(page.height, 420);
    EXPECT_EQ(row(pageProperties(), "paper").get(page), QStringLiteral("A3"));

    const struct {
        std::function<void()> set;
        const char* fragment;
    } refused[] = {
        {[&] { row(objectProperties(), "x").set(text, QStringLiteral("dodici")); }, "non è un numero"},
        {[&] { row(objectProperties(), "width").set(text, QStringLiteral("-1")); }, "negativ"},
        {[&] { row(objectProperties(), "size").set(text, QStringLiteral("0")); }, "positiva"},
        {[&] { row(objectProperties(), "color").set(text, QStringLiteral("verdino")); }, "non valido"},
        {[&] { row(objectProperties(), "color").set(text, QString()); }, "non valido"},
        {[&] { row(objectProperties(), "frame").set(text, QStringLiteral("lx")); }, "non valida"},
        {[&] { row(bandProperties(), "height").set(band, QStringLiteral("-0,5")); }, "negativ"},
        {[&] { row(bandProperties(), "condition").set(band, QStringLiteral("  ")); }, "condizione"},
        {[&] { row(pageProperties(), "margin-left").set(page, QStringLiteral("290")); }, "margini"},
        {[&] { row(pageProperties(), "margin-top").set(page, QStringLiteral("-1")); }, "negativ"},
    };
    // Kept to show that every refused set below leaves the template byte for byte as it was.
    const Template before = t;
    for (const auto& r : refused) {
        try {
            r.set();
            // Reached only if set did not throw, so a value that is accepted is reported with the
            // reason it should have been refused for.
            ADD_FAILURE() << "accepted: " << r.fragment;
        } catch (const PropertyError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(r.fragment))) << e.what();
        }
    }
    EXPECT_EQ(writeTemplate(t), writeTemplate(before));
}

TEST(DesignerProperties, TheReaderRefusesWhatTheDesignerRefuses)
{
    // A template of every kind of element; each case changes one attribute of one of them.
    enum Where { PageAttr, GroupAttr, BandAttr, TextAttr, DetailAttr };
    // Builds a minimal report of a page, a group header, a master band holding one text, and a
    // detail band. The named attribute of the element chosen by where replaces an existing value
    // or is appended.
    auto xmlOf = [](Where where, const QString& attribute, const QString& value) {
        std::vector<std::vector<std::pair<QString, QString>>> attrs = {
            {{"margin-left", "10"}, {"margin-top", "10"}},
            {{"type", "groupheader"}, {"name", "G"}, {"condition", "1"}, {"height", "5"}},
            {{"type", "masterdata"}, {"dataset", "frArticoli"}, {"height", "5"}},
            {{"name", "t"}, {"x", "0"}, {"y", "0"}, {"width", "40"}, {"height", "5"}},
            {{"type", "detaildata"}, {"dataset", "frMisure"}, {"height", "5"}},
        };
        auto& mine = attrs[size_t(where)];
        auto it = std::find_if(mine.begin(), mine.end(), [&](const auto& a) { return a.first == attribute; });
        if (it != mine.end())
            it->second = value;
        else
            mine.emplace_back(attribute, value);
        // out[i] holds the attribute string for element i, in the order of Where: page, group
        // header, master band, text, detail band.
        QStringList out(5);
        for (size_t i = 0; i < attrs.size(); ++i)
            for (const auto& [k, v] : attrs[i])
                out[int(i)] += QStringLiteral(" %1=\"%2\"").arg(k, v);
        // The three bands land at indices 0, 1 and 2, which the switch below relies on.
        return QStringLiteral("<report version=\"1\"><page%1><band%2/><band%3><text%4>x</text></band><band%5/></page></report>")
            .arg(out[0], out[1], out[2], out[3], out[4])
            .toUtf8();
    };
    const struct {
        Where where;
        const char* attribute;
        const char* value;
        const char* fragment; // in both messages
    } cases[] = {
        {TextAttr, "size", "1001", "non può superare 1000 punti"},
        {TextAttr, "size", "0", "deve essere positiva"},
        {TextAttr, "frame-width", "-0.1", "non può essere negativo"},
        {TextAttr, "width", "-1", "non può essere negativa"},
        {BandAttr, "height", "-0.5", "non può essere negativa"},
        {DetailAttr, "depth", "1.5", "numero intero da 1 a 99"},
        {DetailAttr, "depth", "100", "numero intero da 1 a 99"},
        {GroupAttr, "level", "100", "numero intero da 0 a 99"},
        {PageAttr, "margin-left", "-5", "non può essere negativo"},
        {PageAttr, "margin-left", "300", "più grandi della pagina"},
        // Not a size at all.
        {BandAttr, "height", "inf", "non"},
        {BandAttr, "height", "nan", "non"},
        {TextAttr, "x", "-inf", "non"},
        {TextAttr, "size", "inf", "non"},
        {TextAttr, "frame-width", "nan", "non"},
        {PageAttr, "margin-top", "inf", "non"},
    };
    // Size 1000 is the upper limit, so this template is accepted by the reader and serves as the
    // starting point for the designer.
    const QByteArray sound = xmlOf(TextAttr, QStringLiteral("size"), QStringLiteral("1000"));
    // The largest letters both take.
    EXPECT_EQ(parseTemplate(sound, QStringLiteral("x")).pages[0].bands[1].objects[0].font.size, 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
        const QString attribute = QString::fromLatin1(c.attribute), value = QString::fromLatin1(c.value);
        const QString fragment = QString::fromUtf8(c.fragment);
        QString reader;
        try {
            // If the reader accepts the value, reader stays empty and both checks below fail.
            parseTemplate(xmlOf(c.where, attribute, value), QStringLiteral("Report/misure.lrf"));
        } catch (const TemplateError& e) {
            reader = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(reader.contains(QStringLiteral("Report/misure.lrf"))) << reader.toStdString();
        EXPECT_TRUE(reader.contains(fragment)) << reader.toStdString();
        // The designer, given the same value to type, refuses it with the same reason.
        Template t = parseTemplate(sound, QStringLiteral("x"));
        TemplatePage& page = t.pages[0];
        QString designer;
        try {
            // Each Where is matched to the same element the XML changed, so both paths judge the
            // same value on the same element.
            switch (c.where) {
            case PageAttr: row(pageProperties(), c.attribute).set(page, value); break;
            case GroupAttr: row(bandProperties(), c.attribute).set(page.bands[0], value); break;
            case BandAttr: row(bandProperties(), c.attribute).set(page.bands[1], value); break;
            case TextAttr: row(objectProperties(), c.attribute).set(page.bands[1].objects[0], value); break;
            case DetailAttr: row(bandProperties(), c.attribute).set(page.bands[2], value); break;
            }
        } catch (const PropertyError& e) {
            designer = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(designer.contains(fragment)) << designer.toStdString();
    }
}
