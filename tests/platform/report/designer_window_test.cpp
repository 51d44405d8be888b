// The designer window driven as a user drives it: the mouse on the page
// (select, drag, resize, frame several, band heights, new objects), the
// keyboard (arrows, Shift, Delete, undo and redo), the property editor typed
// into, the expression editor with its pickers and its check, page set-up,
// bands added, preview, open, save and the question before closing.

#include "report_fixture.h"

#include "platform/report/designer_page_setup.h"
#include "platform/report/designer_window.h"
#include "platform/report/preview.h"
#include "support/dialog_script.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace report;

namespace {

// The template every test starts from. Band 0 is the page header with Titolo (object 0) and Utente
// (object 1), band 1 is the master band on frArticoli with Codice (0) and Prezzo (1), and band 2
// is the page footer with one line. The tests name boxes by these positions, so reordering bands
// or objects here changes what every {band, object} pair refers to. Sizes are in millimetres.
// Worked example: Utente spans x 120 to 190 of the header, and the frame test relies on that.
const char* const kListino = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Listino di prova">
  <page paper="A4" orientation="portrait" margin-left="10" margin-top="10" margin-right="10" margin-bottom="10">
    <band type="pageheader" name="Testata" height="20">
      <text name="Titolo" x="0" y="0" width="100" height="8" size="12" bold="1">Elenco prezzi</text>
      <text name="Utente" x="120" y="0" width="70" height="6" align="right">[utente]</text>
    </band>
    <band type="masterdata" name="Righe" dataset="frArticoli" height="8">
      <text name="Codice" x="0" y="1" width="40" height="6">[frArticoli."CODICE"]</text>
      <text name="Prezzo" x="150" y="1" width="40" height="6" align="right" format="#,##0.00">[frArticoli."PREZZO"]</text>
    </band>
    <band type="pagefooter" name="Piede" height="10">
      <line name="Riga" x="0" y="1" width="190" height="0"/>
    </band>
  </page>
</report>)";

// Builds the event with the widget-local position and its global position from mapToGlobal. It
// delivers the event with sendEvent, so the canvas has handled it before the call returns and the
// test can read the document straight after.
void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    // Move events carry no changing button. Press and release always report the left button, and
    // the buttons argument gives what is held at that moment.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Presses at from, moves to to in a few steps and lets go, as a hand does.
void drag(QWidget* w, QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Only the press carries the starting point. Each later event says where the pointer has got
    // to.
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    // Four moves, at 1/4, 2/4, 3/4 and 4/4 of the way, so the last move lands exactly on the
    // target before the release. Example: from (0,0) to (40,8) the moves go to (10,2), (20,4),
    // (30,6) and (40,8).
    for (int i = 1; i <= 4; ++i)
        sendMouse(w, QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::LeftButton, mods);
    // The release reports no buttons held, which is the state after letting go.
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
}

// A press and a release at the same point with no move event between them.
void click(QWidget* w, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    sendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
}

// Types into a box of the property editor as a user does: select what is there, type, Return.
void typeInto(QWidget* editor, const QString& text)
{
    // An ASSERT inside a void helper ends only this helper with a failure, and the calling test
    // goes on.
    ASSERT_NE(editor, nullptr);
    // Plain rows are line edits. Composite rows, such as the print-if row with its dots button,
    // hold one inside, so a child line edit is looked for next.
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e)
        e = editor->findChild<QLineEdit*>();
    ASSERT_NE(e, nullptr);
    // Focus and a click come first so that Ctrl+A selects the text already there and the typed
    // text replaces it rather than being appended. Return then commits the value, which is what
    // makes the property editor check it and apply it.
    e->setFocus();
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Each test gets a fresh window on a fresh copy of the template in its own temporary directory, so
// no test sees another's edits or saved files.
class DesignerWindowTest : public ::testing::Test {
protected:
    ReportFixture fx;
    // The temporary directory holds the template and any file a test saves. It is removed together
    // with the fixture.
    QTemporaryDir dir;
    QString path;
    // Answers for message boxes, file choosers and modal dialogs are queued on dialogs->script()
    // before the action that shows them.
    std::unique_ptr<ScriptedDialogs> dialogs = std::make_unique<ScriptedDialogs>();
    // The window under test. It is built in SetUp after the template has been loaded.
    std::unique_ptr<DesignerWindow> w;

    void SetUp() override
    {
        // Three articles. Their codes and prices appear in the preview checks. Example: 1234.5 is
        // the price that the Prezzo format "#,##0.00" turns into "1.234,50".
        fx.m.articolo(QStringLiteral("01.A03.B10.005"), QStringLiteral("01"), 1234.5, QStringLiteral("Scavo di sbancamento\ncon mezzi meccanici"));
        fx.m.articolo(QStringLiteral("01.A03.B10.010"), QStringLiteral("01"), 22.75);
        fx.m.articolo(QStringLiteral("02.P05.C20.001"), QStringLiteral("02"), 3.1);
        // The value shown for [utente] in the header, which the preview test looks for.
        fx.vars.define(QStringLiteral("utente"), QStringLiteral("Ing. Mario Rossi"));
        // The expression editor lists this function as "NumLettere(importo)". The check treats a
        // near miss such as NumLetter as unknown.
        fx.r.userFunctionNames = {QStringLiteral("NumLettere")};
        // The window title is built from this file name, "listino.lrf".
        path = dir.filePath(QStringLiteral("listino.lrf"));
        write(path, kListino);
        // The template is loaded into fx.r before the window is built from fx.r.
        fx.r.loadFromFile(path);
        w = std::make_unique<DesignerWindow>(fx.r);
        w->show();
        // The window's shortcuts answer only in the active window.
        w->activateWindow();
        // If the window never becomes active, the test stops here instead of failing later on
        // shortcuts that did nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    void TearDown() override
    {
        // Closing a window left modified would ask; the tests are done with it.
        if (w && w->isVisible())
            w->done(QDialog::Rejected);
        // The window is destroyed first, while the scripted dialogs still exist. The scripted
        // dialogs go after it.
        w.reset();
        dialogs.reset();
    }

    // Writes the bytes exactly as given. The file is closed when the QFile goes out of scope,
    // before any load reads it.
    static void write(const QString& p, const char* content)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Returns a reference, so values read through it after an action show the state after that
    // action.
    DesignerDocument& doc() { return w->document(); }
    DesignCanvas* canvas() { return w->canvas; }
    // Reads page 0 only. An object index of -1, which selections use for a band itself, must never
    // reach here.
    const ReportObject& obj(int band, int object) { return doc().templ().pages[0].bands[size_t(band)].objects[size_t(object)]; }
    // Converts band-relative millimetres to canvas pixels, so a spot can be named on the sheet
    // without knowing the zoom.
    QPointF at(int band, double x, double y) { return canvas()->toPixel(band, QPointF(x, y)); }
    QPointF centre(int band, int object) { return canvas()->objectRect({band, object}).center(); }
    // Millimetres to pixels at the canvas scale. Drags written with mm() move by the same paper
    // distance at any zoom.
    double mm(double v) { return v * canvas()->scale(); }
    // Looks up the editor widget of a property row by the attribute name used in the file, such as
    // "print-if" or "first-page".
    QWidget* editor(const char* attribute) { return w->properties->editorOf(QString::fromLatin1(attribute)); }
    void clickTool(QAction* a)
    {
        // The action is reached through its toolbar button, as a user reaches it. If the action
        // has no button, the failure names the action's text.
        QToolButton* b = w->buttonOf(a);
        ASSERT_NE(b, nullptr) << a->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

} // namespace

TEST_F(DesignerWindowTest, TheMouseSelectsMovesAndResizesBoxesOnTheMillimetreGrid)
{
    // A title without " *" means the document is unmodified.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Progettazione report - listino.lrf"));
    click(canvas(), centre(0, 0));
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{0, 0}}));
    EXPECT_EQ(w->properties->valueOf(QStringLiteral("name")), QStringLiteral("Titolo"));

    // 10.4 mm right and 3.3 mm down: the box lands on whole millimetres.
    drag(canvas(), centre(0, 0), centre(0, 0) + QPointF(mm(10.4), mm(3.3)));
    EXPECT_EQ(obj(0, 0).x, 10);
    EXPECT_EQ(obj(0, 0).y, 3);
    // The first change adds " *" to the title.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Progettazione report - listino.lrf *"));

    // The bottom-right handle: the right and bottom edges follow the grid.
    const QPointF corner = canvas()->handles({0, 0})[4];
    // The right edge goes from 110 to 115.2, which snaps to 115, so the width is 105. The bottom
    // edge goes from 11 to 11.9, which snaps to 12, so the height is 9.
    drag(canvas(), corner, corner + QPointF(mm(5.2), mm(0.9)));
    EXPECT_EQ(obj(0, 0).width, 105);
    EXPECT_EQ(obj(0, 0).height, 9);
    // The left handle moves the left edge only.
    const QPointF left = canvas()->handles({0, 0})[7];
    // The left edge goes from 10 to 14 while the right edge stays at 115, so the width falls from
    // 105 to 101.
    drag(canvas(), left, left + QPointF(mm(4), 0));
    EXPECT_EQ(obj(0, 0).x, 14);
    EXPECT_EQ(obj(0, 0).width, 101);

    // Each drag is one step of undo.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(obj(0, 0).width, 100);
    EXPECT_EQ(obj(0, 0).x, 10);
    // The third undo takes back the move, back to the loaded position.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(obj(0, 0).x, 0);
    // After every step is undone, the document counts as unmodified again and the " *" goes away,
    // so modified follows the undo history and is not just a flag set once.
    EXPECT_FALSE(doc().modified());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Progettazione report - listino.lrf"));
}

TEST_F(DesignerWindowTest, AFrameAndControlClicksSelectSeveralBoxesThatMoveTogether)
{
    // A frame drawn from an empty spot of the header catches the user's box only.
    drag(canvas(), at(0, 105, 15), at(0, 125, 2));
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{0, 1}}));
    click(canvas(), centre(0, 0), Qt::ControlModifier);
    click(canvas(), centre(1, 1), Qt::ControlModifier);
    // Utente from the frame, plus Titolo and Prezzo added with Ctrl.
    EXPECT_EQ(doc().selection().size(), 3u);
    // The property editor shows what they share, and leaves blank what differs.
    EXPECT_EQ(w->properties->valueOf(QStringLiteral("y")), std::nullopt);
    EXPECT_EQ(w->properties->valueOf(QStringLiteral("height")), std::nullopt);
    // Each arrow press moves every selected box by 1 mm: Titolo x 0 to 1, Utente 120 to 121,
    // Prezzo 150 to 151 and y 1 to 2.
    QTest::keyClick(canvas(), Qt::Key_Right);
    QTest::keyClick(canvas(), Qt::Key_Down);
    EXPECT_EQ(obj(0, 0).x, 1);
    EXPECT_EQ(obj(0, 1).x, 121);
    EXPECT_EQ(obj(1, 1).x, 151);
    EXPECT_EQ(obj(1, 1).y, 2);
    // Dragging one of them drags them all.
    drag(canvas(), centre(0, 1), centre(0, 1) + QPointF(mm(-3), 0));
    EXPECT_EQ(obj(0, 0).x, -2);
    EXPECT_EQ(obj(0, 1).x, 118);
    EXPECT_EQ(obj(1, 1).x, 148);
    // A control click takes one away; a plain click leaves one.
    click(canvas(), centre(0, 0), Qt::ControlModifier);
    EXPECT_EQ(doc().selection().size(), 2u);
    // A plain click on a box that is already selected leaves only that box selected.
    click(canvas(), centre(1, 1));
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{1, 1}}));
    // Ctrl+A takes every box of the page.
    QTest::keyClick(canvas(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A takes boxes from every band of the page: 2 in the header, 2 in the rows and 1 in the
    // footer.
    EXPECT_EQ(doc().selection().size(), 5u);
}

TEST_F(DesignerWindowTest, ABoxDraggedIntoAnotherBandGoesIntoIt)
{
    const QPointF from = centre(1, 0);
    // The code of the rows goes up into the page header, 12 mm above.
    drag(canvas(), from, from + QPointF(0, -mm(12)));
    const auto& bands = doc().templ().pages[0].bands;
    // The moved box is appended to the header as its third object. Prezzo moves up to index 0 of
    // band 1, and the selection follows the box to its new reference.
    ASSERT_EQ(bands[0].objects.size(), 3u);
    ASSERT_EQ(bands[1].objects.size(), 1u);
    EXPECT_EQ(bands[0].objects[2].name, QStringLiteral("Codice"));
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{0, 2}}));
    // It stays where it was dropped on the sheet, on the grid of its new band.
    EXPECT_NEAR(canvas()->objectRect({0, 2}).center().y(), from.y() - mm(12), mm(1));
    EXPECT_EQ(bands[0].objects[2].y, std::round(bands[0].objects[2].y));
    // Moving a box between bands is undone in one step, and the document is unmodified again.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().templ().pages[0].bands[1].objects.size(), 2u);
    EXPECT_FALSE(doc().modified());
}

TEST_F(DesignerWindowTest, BandHeightsFollowTheirBottomEdgeAndTheKeyboard)
{
    const QRectF header = canvas()->bandRect(0);
    // Grabbing the band's bottom edge and pulling it 5.2 mm gives 20 + 5.2, which snaps to a
    // height of 25.
    drag(canvas(), QPointF(header.center().x(), header.bottom()), QPointF(header.center().x(), header.bottom() + mm(5.2)));
    EXPECT_EQ(doc().templ().pages[0].bands[0].height, 25);
    // Object index -1 in a selection means the band itself, not a box in it.
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{0, -1}}));
    // The bands below move down with it.
    EXPECT_NEAR(canvas()->bandRect(1).top(), header.bottom() + mm(5) + 4, 1);
    // Shift+Down on a selected band grows its height by 1 mm.
    QTest::keyClick(canvas(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(doc().templ().pages[0].bands[0].height, 26);
    // Down without Shift goes to the next band, whose label names it.
    QTest::keyClick(canvas(), Qt::Key_Down);
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{1, -1}}));
    // The master band's property rows include its data set.
    EXPECT_EQ(w->properties->valueOf(QStringLiteral("dataset")), QStringLiteral("frArticoli"));
    // A click on a band's name beside the sheet selects the band.
    click(canvas(), canvas()->bandLabelRect(2).center());
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{2, -1}}));
}

TEST_F(DesignerWindowTest, ArrowsMoveShiftArrowsResizeDeleteDeletesAndUndoRedoFollow)
{
    // Codice starts at x 0, y 1, width 40, height 6.
    click(canvas(), centre(1, 0));
    QTest::keyClick(canvas(), Qt::Key_Right);
    QTest::keyClick(canvas(), Qt::Key_Right);
    // Plain arrows move by 1 mm: x 0 to 2 and y 1 to 0.
    QTest::keyClick(canvas(), Qt::Key_Up);
    EXPECT_EQ(obj(1, 0).x, 2);
    EXPECT_EQ(obj(1, 0).y, 0);
    // Shift+arrow resizes by 1 mm instead: Right widens 40 to 41 and Up shortens 6 to 5.
    QTest::keyClick(canvas(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(obj(1, 0).width, 41);
    EXPECT_EQ(obj(1, 0).height, 5);
    // After the delete, Prezzo moves up to index 0.
    QTest::keyClick(canvas(), Qt::Key_Delete);
    ASSERT_EQ(doc().templ().pages[0].bands[1].objects.size(), 1u);
    EXPECT_EQ(obj(1, 0).name, QStringLiteral("Prezzo"));
    // The undo action's text names the step it would undo.
    EXPECT_TRUE(w->undoAction->text().contains(QStringLiteral("Elimina")));
    // Undo through the toolbar button brings Codice back at index 0 with its width of 41, so the
    // resize before the delete is kept.
    QTest::mouseClick(w->buttonOf(w->undoAction), Qt::LeftButton);
    EXPECT_EQ(obj(1, 0).name, QStringLiteral("Codice"));
    EXPECT_EQ(obj(1, 0).width, 41);
    // Ctrl+Y redoes the delete.
    QTest::keyClick(canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(obj(1, 0).name, QStringLiteral("Prezzo"));
    // A line of the footer: its band and the line with it, undone in one step.
    click(canvas(), canvas()->bandLabelRect(2).center());
    // Deleting a band removes the boxes in it together with it.
    QTest::keyClick(canvas(), Qt::Key_Delete);
    EXPECT_EQ(doc().templ().pages[0].bands.size(), 2u);
    QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc().templ().pages[0].bands.size(), 3u);
    EXPECT_EQ(doc().templ().pages[0].bands[2].objects.size(), 1u);
}

TEST_F(DesignerWindowTest, ThePropertyEditorTakesWhatIsTypedAndRefusesWhatTheTemplateCannotHold)
{
    click(canvas(), centre(1, 1));
    // A comma is taken as the decimal separator. The field shows "152,5" back, while the saved
    // bytes write "152.5" with a point.
    typeInto(editor("x"), QStringLiteral("152,5"));
    EXPECT_EQ(obj(1, 1).x, 152.5);
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor("x"))->text(), QStringLiteral("152,5"));
    EXPECT_TRUE(doc().bytes().contains("x=\"152.5\""));

    // The answer is queued before typing, because the refusal comes up as a message box while the
    // value is being applied.
    dialogs->script().expectMessageContaining(ui::MessageKind::Warning, QStringLiteral("non è un numero"), ui::Ok);
    typeInto(editor("width"), QStringLiteral("quaranta"));
    // The refused value leaves the width at 40, and the field is reset to show 40 again.
    EXPECT_EQ(obj(1, 1).width, 40);
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor("width"))->text(), QStringLiteral("40"));

    QTest::mouseClick(editor("bold")->findChild<QCheckBox*>(), Qt::LeftButton);
    EXPECT_TRUE(obj(1, 1).font.bold);
    auto* align = qobject_cast<QComboBox*>(editor("align"));
    ASSERT_NE(align, nullptr);
    // The template's align="right" shows as "A destra". One step Up gives Center, so Center comes
    // just before it in the list.
    EXPECT_EQ(align->currentText(), QStringLiteral("A destra"));
    align->setFocus();
    QTest::keyClick(align, Qt::Key_Up);
    EXPECT_EQ(obj(1, 1).align, HAlign::Center);
    // The frame row holds one checkbox per side, found by object name. Top and bottom ticked
    // together give both flags.
    QTest::mouseClick(editor("frame")->findChild<QCheckBox*>(QStringLiteral("lato_t")), Qt::LeftButton);
    QTest::mouseClick(editor("frame")->findChild<QCheckBox*>(QStringLiteral("lato_b")), Qt::LeftButton);
    EXPECT_EQ(obj(1, 1).frames, FrameTop | FrameBottom);
    // A colour is typed as #rrggbb.
    typeInto(editor("fill"), QStringLiteral("#e6e6e6"));
    EXPECT_EQ(obj(1, 1).fill, QColor(0xe6, 0xe6, 0xe6));
    typeInto(editor("text"), QStringLiteral("Prezzo: [frArticoli.\"PREZZO\"]"));
    EXPECT_EQ(obj(1, 1).text, QStringLiteral("Prezzo: [frArticoli.\"PREZZO\"]"));
    typeInto(editor("format"), QStringLiteral("0.000"));
    EXPECT_EQ(obj(1, 1).format, QStringLiteral("0.000"));

    // Several boxes take one value together, one step of undo.
    click(canvas(), centre(1, 0), Qt::ControlModifier);
    ASSERT_EQ(doc().selection(), (std::vector<ElementRef>{{1, 0}, {1, 1}}));
    // With two boxes selected, one typed value goes to both. A single undo restores both, to 9
    // here because neither box sets a size in the file.
    typeInto(editor("size"), QStringLiteral("8,5"));
    EXPECT_EQ(obj(1, 0).font.size, 8.5);
    EXPECT_EQ(obj(1, 1).font.size, 8.5);
    QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(obj(1, 0).font.size, 9);
    EXPECT_EQ(obj(1, 1).font.size, 9);

    // A band and its rows: a group header has its condition, a data band its data set.
    click(canvas(), canvas()->bandLabelRect(0).center());
    // -1 means the row is not shown. A page header has no data-set row but does have a first-page
    // row.
    EXPECT_EQ(w->properties->rowOf(QStringLiteral("dataset")), -1);
    EXPECT_GE(w->properties->rowOf(QStringLiteral("first-page")), 0);
    typeInto(editor("height"), QStringLiteral("22"));
    EXPECT_EQ(doc().templ().pages[0].bands[0].height, 22);
    dialogs->script().expectMessageContaining(ui::MessageKind::Warning, QStringLiteral("negativa"), ui::Ok);
    // A negative height is refused with a warning, and the band keeps 22.
    typeInto(editor("height"), QStringLiteral("-3"));
    EXPECT_EQ(doc().templ().pages[0].bands[0].height, 22);
}

TEST_F(DesignerWindowTest, TheExpressionEditorPicksNamesAndChecksTheExpressionBeforeTakingIt)
{
    click(canvas(), centre(1, 0));
    // The print-if row holds a line edit and a button named "dots" that opens the expression
    // editor.
    QToolButton* dots = editor("print-if")->findChild<QToolButton*>(QStringLiteral("dots"));
    ASSERT_NE(dots, nullptr);

    // Copied before the lambda, which captures it by value and compares it with the number of data
    // sets in the picker tree.
    const size_t fxDataSets = fx.r.dataSets().size();
    // The callback stands in for the user while the modal dialog named "EditorEspressioni" is
    // open. Its return value is the dialog's result.
    dialogs->script().expectModal(QStringLiteral("EditorEspressioni"), [fxDataSets](QDialog& d) {
        auto& e = dynamic_cast<ExpressionDialog&>(d);
        // The pickers: the data sets with their columns, the variables, page and date, the functions.
        EXPECT_EQ(e.dati->topLevelItemCount(), int(fxDataSets));
        QStringList functions;
        for (int i = 0; i < e.funzioni->count(); ++i)
            functions << e.funzioni->item(i)->text();
        EXPECT_TRUE(functions.contains(QStringLiteral("NumLettere(importo)")));
        EXPECT_FALSE(e.speciali->findItems(QStringLiteral("PAGE#"), Qt::MatchExactly).isEmpty());
        EXPECT_FALSE(e.variabili->findItems(QStringLiteral("utente"), Qt::MatchExactly).isEmpty());
        // frArticoli is the second data set in the tree.
        QTreeWidgetItem* articoli = e.dati->topLevelItem(1);
        EXPECT_EQ(articoli->text(0), QStringLiteral("frArticoli"));
        e.dati->expandItem(articoli);
        QTreeWidgetItem* prezzo = nullptr;
        for (int i = 0; i < articoli->childCount(); ++i)
            if (articoli->child(i)->text(0) == QLatin1String("PREZZO"))
                prezzo = articoli->child(i);
        EXPECT_NE(prezzo, nullptr);
        if (!prezzo)
            return int(QDialog::Rejected);
        // A click selects PREZZO and a double click inserts it at the cursor as
        // frArticoli."PREZZO", without square brackets, as the stored print-if shows.
        const QRect r = e.dati->visualItemRect(prezzo);
        QTest::mouseClick(e.dati->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(e.dati->viewport(), Qt::LeftButton, {}, r.center());
        QTest::keyClicks(e.edit, QStringLiteral(" > 10"));
        // The check button writes its verdict into esito without closing the dialog.
        QTest::mouseClick(e.verificaButton, Qt::LeftButton);
        EXPECT_EQ(e.esito->text(), QStringLiteral("L'espressione è corretta."));
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        return e.result();
    });
    QTest::mouseClick(dots, Qt::LeftButton);
    // The print-if is stored as typed, without the square brackets a text uses.
    EXPECT_EQ(obj(1, 0).printIf, QStringLiteral("frArticoli.\"PREZZO\" > 10"));

    // What does not parse is refused; unknown names are taken only when the user says so.
    dialogs->script().expectModal(QStringLiteral("EditorEspressioni"), [this](QDialog& d) {
        auto& e = dynamic_cast<ExpressionDialog&>(d);
        e.edit->selectAll();
        QTest::keyClicks(e.edit, QStringLiteral("frArticoli.\"PREZZO\" >"));
        // Queued inside the callback, before OK is pressed, because the refusal is shown while the
        // dialog is still open.
        dialogs->script().expectMessageContaining(ui::MessageKind::Warning, QStringLiteral("non è valida"), ui::Ok);
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        // After a refused expression the dialog stays open for correcting.
        EXPECT_TRUE(e.isVisible());
        e.edit->selectAll();
        QTest::keyClicks(e.edit, QStringLiteral("frArticoli.\"COSTO\" > pippo"));
        QTest::mouseClick(e.verificaButton, Qt::LeftButton);
        // The check names each unknown field and each unknown variable in its verdict.
        EXPECT_TRUE(e.esito->text().contains(QStringLiteral("campo sconosciuto frArticoli.COSTO"))) << e.esito->text().toStdString();
        EXPECT_TRUE(e.esito->text().contains(QStringLiteral("variabile sconosciuta pippo")));
        // Unknown names are taken only after a confirmation. Answering No keeps the dialog open,
        // and Cancel then closes it with the old value kept.
        dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("Usarla comunque?"), ui::No);
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        EXPECT_TRUE(e.isVisible());
        QTest::mouseClick(e.annullaButton, Qt::LeftButton);
        return e.result();
    });
    QTest::mouseClick(dots, Qt::LeftButton);
    EXPECT_EQ(obj(1, 0).printIf, QStringLiteral("frArticoli.\"PREZZO\" > 10"));

    // Typed straight into the row, the same check.
    dialogs->script().expectMessageContaining(ui::MessageKind::Warning, QStringLiteral("non è valida"), ui::Ok);
    // The row applies the same check as the dialog. "(1 =" does not parse, so the old print-if
    // stays.
    typeInto(editor("print-if"), QStringLiteral("(1 ="));
    EXPECT_EQ(obj(1, 0).printIf, QStringLiteral("frArticoli.\"PREZZO\" > 10"));
    // NumLetter is not the user function NumLettere, so it is an unknown name. Answering Yes takes
    // the expression anyway.
    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("NumLetter"), ui::Yes);
    typeInto(editor("print-if"), QStringLiteral("NumLetter(1) <> ''"));
    EXPECT_EQ(obj(1, 0).printIf, QStringLiteral("NumLetter(1) <> ''"));

    // A double click on a text opens its text, functions go in with their brackets.
    dialogs->script().expectModal(QStringLiteral("EditorEspressioni"), [](QDialog& d) {
        auto& e = dynamic_cast<ExpressionDialog&>(d);
        // The dialog opens on the box's whole text, brackets included.
        EXPECT_EQ(e.source(), QStringLiteral("[frArticoli.\"CODICE\"]"));
        QTextCursor c = e.edit->textCursor();
        c.movePosition(QTextCursor::End);
        e.edit->setTextCursor(c);
        QTest::keyClicks(e.edit, QStringLiteral(" - "));
        // Double-clicking a function in a text's editor inserts it inside square brackets with the
        // cursor between its parentheses. The parameter name is not inserted, so the next typing
        // becomes the argument: [NumLettere(frArticoli."PREZZO")].
        QListWidgetItem* f = e.funzioni->findItems(QStringLiteral("NumLettere(importo)"), Qt::MatchExactly).value(0);
        EXPECT_NE(f, nullptr);
        if (f) {
            const QPoint p = e.funzioni->visualItemRect(f).center();
            QTest::mouseClick(e.funzioni->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(e.funzioni->viewport(), Qt::LeftButton, {}, p);
        }
        QTest::keyClicks(e.edit, QStringLiteral("frArticoli.\"PREZZO\""));
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        return e.result();
    });
    // A double click on a text box opens the expression editor on its text.
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, centre(1, 0).toPoint());
    EXPECT_EQ(obj(1, 0).text, QStringLiteral("[frArticoli.\"CODICE\"] - [NumLettere(frArticoli.\"PREZZO\")]"));
}

// A band's scripts, its depth and keeping its rows together; sums and counts
// name the bands of their page, and what a script assigns is a variable.
TEST_F(DesignerWindowTest, BandScriptsAreCheckedAndTheirVariablesAndThePagesBandsAreKnownToTheOtherExpressions)
{
    click(canvas(), canvas()->bandLabelRect(1).center());
    // The master band is selected through its label first, so these rows belong to the band.
    QTest::mouseClick(editor("keep-together")->findChild<QCheckBox*>(), Qt::LeftButton);
    QTest::mouseClick(editor("repeat")->findChild<QCheckBox*>(), Qt::LeftButton);
    EXPECT_TRUE(doc().templ().pages[0].bands[1].keepTogether);
    EXPECT_TRUE(doc().templ().pages[0].bands[1].repeat);
    EXPECT_EQ(w->properties->rowOf(QStringLiteral("depth")), -1); // a master band is at depth 0

    QToolButton* dots = editor("after-print")->findChild<QToolButton*>(QStringLiteral("dots"));
    ASSERT_NE(dots, nullptr);
    // The after-print script opens the same dialog under a different title.
    dialogs->script().expectModal(QStringLiteral("EditorEspressioni"), [this](QDialog& d) {
        auto& e = dynamic_cast<ExpressionDialog&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Script della banda"));
        // A trailing "+" does not parse, so OK gives a warning and the dialog stays.
        QTest::keyClicks(e.edit, QStringLiteral("totale := totale +"));
        dialogs->script().expectMessageContaining(ui::MessageKind::Warning, QStringLiteral("non è valida"), ui::Ok);
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        EXPECT_TRUE(e.isVisible());
        // Line ends separate the assignments, as ";" does.
        QTest::keyClicks(e.edit, QStringLiteral(" [frArticoli.\"PREZZO\"]"));
        // Return goes into the text edit as a new line, which the stored script keeps as "\n". It
        // does not close the dialog.
        QTest::keyClick(e.edit, Qt::Key_Return);
        QTest::keyClicks(e.edit, QStringLiteral("ultimo := [frArticoli.\"CODICE\"]"));
        QTest::mouseClick(e.verificaButton, Qt::LeftButton);
        EXPECT_EQ(e.esito->text(), QStringLiteral("L'espressione è corretta."));
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        return e.result();
    });
    QTest::mouseClick(dots, Qt::LeftButton);
    EXPECT_EQ(doc().templ().pages[0].bands[1].afterPrint,
              QStringLiteral("totale := totale + [frArticoli.\"PREZZO\"]\nultimo := [frArticoli.\"CODICE\"]"));
    // In the file the script is saved as a script element named by its event.
    EXPECT_TRUE(doc().bytes().contains("<script event=\"after-print\">"));

    // In the footer, a sum over the rows band of the page and the variable the script assigns.
    click(canvas(), centre(0, 1));
    // 'Righe' is the name of the master band, and totale and ultimo are assigned by its script. No
    // confirmation is queued, and the text is taken as typed.
    typeInto(editor("text"), QStringLiteral("[SUM([frArticoli.\"PREZZO\"], 'Righe')] [totale] [ultimo]"));
    EXPECT_EQ(obj(0, 1).text, QStringLiteral("[SUM([frArticoli.\"PREZZO\"], 'Righe')] [totale] [ultimo]"));
    // 'Nessuna' names no band of the page. Answering No keeps the previous text.
    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("banda sconosciuta Nessuna"), ui::No);
    typeInto(editor("text"), QStringLiteral("[SUM([frArticoli.\"PREZZO\"], 'Nessuna')]"));
    EXPECT_EQ(obj(0, 1).text, QStringLiteral("[SUM([frArticoli.\"PREZZO\"], 'Righe')] [totale] [ultimo]"));

    // A detail band below the rows, at its depth.
    click(canvas(), canvas()->bandLabelRect(1).center());
    // With band 1 selected, the detail band goes in right after it at index 2, at depth 1.
    w->bandActions[BandType::DetailData]->trigger();
    EXPECT_EQ(doc().templ().pages[0].bands[2].depth, 1);
    typeInto(editor("depth"), QStringLiteral("2"));
    EXPECT_EQ(doc().templ().pages[0].bands[2].depth, 2);
    // Depth 0 is refused with a warning and 2 is kept.
    dialogs->script().expectMessageContaining(ui::MessageKind::Warning, QStringLiteral("intero"), ui::Ok);
    typeInto(editor("depth"), QStringLiteral("0"));
    EXPECT_EQ(doc().templ().pages[0].bands[2].depth, 2);
    EXPECT_TRUE(doc().bytes().contains("depth=\"2\""));
}

TEST_F(DesignerWindowTest, PageSetUpChangesPaperOrientationAndMarginsAndRefusesMarginsTooLarge)
{
    // The answers for the page set-up dialog are scripted the same way, matched on the dialog's
    // object name.
    dialogs->script().expectModal(QStringLiteral("ImpostaPagina"), [this](QDialog& d) {
        auto& p = dynamic_cast<PageSetupDialog&>(d);
        EXPECT_EQ(p.carta->currentText(), QStringLiteral("A4"));
        // The width field is disabled while a named paper size fixes it.
        EXPECT_FALSE(p.larghezza->isEnabled());
        p.carta->setFocus();
        QTest::keyClick(p.carta, Qt::Key_Up); // A3
        EXPECT_EQ(p.larghezza->text(), QStringLiteral("297"));
        // Landscape swaps the sides of A3: 297 × 420 becomes 420 × 297.
        QTest::mouseClick(p.orizzontale, Qt::LeftButton);
        EXPECT_EQ(p.larghezza->text(), QStringLiteral("420"));
        EXPECT_EQ(p.altezza->text(), QStringLiteral("297"));
        p.margineSinistro->selectAll();
        // A left margin of 415 with the right margin of 10 leaves no usable width on a 420 mm
        // sheet, so it is refused and the dialog stays open.
        QTest::keyClicks(p.margineSinistro, QStringLiteral("415"));
        dialogs->script().expectMessageContaining(ui::MessageKind::Warning, QStringLiteral("margini"), ui::Ok);
        QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        EXPECT_TRUE(p.isVisible());
        p.margineSinistro->selectAll();
        // 20,5 with a comma is taken as 20.5.
        QTest::keyClicks(p.margineSinistro, QStringLiteral("20,5"));
        QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        return static_cast<QDialog&>(p).result();
    });
    clickTool(w->pageSetupAction);
    const TemplatePage& page = doc().page();
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.width, 420);
    EXPECT_EQ(page.height, 297);
    EXPECT_EQ(page.marginLeft, 20.5);
    // Changing the page set-up keeps the bands.
    EXPECT_EQ(page.bands.size(), 3u);
    EXPECT_TRUE(doc().bytes().contains("orientation=\"landscape\""));
    // The sheet is drawn to scale.
    EXPECT_NEAR(canvas()->pageRect().width(), mm(420), 1);
    EXPECT_NEAR(canvas()->bandRect(0).left() - canvas()->pageRect().left(), mm(20.5), 1);
}

TEST_F(DesignerWindowTest, NewObjectsArePlacedWithTheMouseAndNewBandsWhereTheSelectionIs)
{
    // A tool from the toolbar, then a drag, places the object.
    clickTool(w->objectActions[ObjectKind::Rectangle]);
    // Each corner snaps: 50.2 to 50, 0.8 to 1, 70.1 to 70 and 7.2 to 7, so the rectangle is 50, 1,
    // 20 × 6.
    drag(canvas(), at(1, 50.2, 0.8), at(1, 70.1, 7.2));
    const auto& rows = doc().templ().pages[0].bands[1].objects;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].kind, ObjectKind::Rectangle);
    // The first rectangle gets the number 1.
    EXPECT_EQ(rows[2].name, QStringLiteral("Rettangolo1"));
    EXPECT_EQ(QRectF(rows[2].x, rows[2].y, rows[2].width, rows[2].height), QRectF(50, 1, 20, 6));
    // After one object is placed, the pointer tool is active again.
    EXPECT_TRUE(w->pointerAction->isChecked());

    clickTool(w->objectActions[ObjectKind::Line]);
    // A line keeps its direction. Drawn from y 5 up to y 3, its height is -2.
    drag(canvas(), at(2, 0, 5), at(2, 80, 3));
    const ReportObject& line = doc().templ().pages[0].bands[2].objects.back();
    EXPECT_EQ(line.kind, ObjectKind::Line);
    EXPECT_EQ(line.width, 80);
    EXPECT_EQ(line.height, -2);

    // A text placed with a click opens its text at once.
    dialogs->script().expectModal(QStringLiteral("EditorEspressioni"), [](QDialog& d) {
        auto& e = dynamic_cast<ExpressionDialog&>(d);
        QTest::keyClicks(e.edit, QStringLiteral("Pagina [PAGE#]"));
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        return e.result();
    });
    clickTool(w->objectActions[ObjectKind::Text]);
    click(canvas(), at(0, 30, 10));
    const ReportObject& text = doc().templ().pages[0].bands[0].objects.back();
    EXPECT_EQ(text.name, QStringLiteral("Testo1"));
    EXPECT_EQ(text.text, QStringLiteral("Pagina [PAGE#]"));
    // A clicked text gets a default 40 × 6 box at the click point.
    EXPECT_EQ(QRectF(text.x, text.y, text.width, text.height), QRectF(30, 10, 40, 6));

    // A group header after the selected band, its condition asked first.
    click(canvas(), canvas()->bandLabelRect(0).center());
    // The group condition is asked before the band is added.
    dialogs->script().expectModal(QStringLiteral("EditorEspressioni"), [](QDialog& d) {
        auto& e = dynamic_cast<ExpressionDialog&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Condizione del gruppo"));
        QTest::keyClicks(e.edit, QStringLiteral("[frArticoli.\"GRUPPO\"]"));
        QTest::mouseClick(e.okButton, Qt::LeftButton);
        return e.result();
    });
    w->bandActions[BandType::GroupHeader]->trigger();
    const auto& bands = doc().templ().pages[0].bands;
    ASSERT_EQ(bands.size(), 4u);
    // The new band goes right after the selected header, at index 1, and the new band becomes the
    // selection.
    EXPECT_EQ(bands[1].type, BandType::GroupHeader);
    EXPECT_EQ(bands[1].condition, QStringLiteral("[frArticoli.\"GRUPPO\"]"));
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{1, -1}}));
    // A data band takes the data set of the page's data band.
    w->bandActions[BandType::DetailData]->trigger();
    // The detail band copies its data set from the page's master band.
    EXPECT_EQ(doc().templ().pages[0].bands[2].dataSet, QStringLiteral("frArticoli"));
    // The outline follows, and choosing there selects on the page.
    QTreeWidgetItem* root = w->outline->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* page = root->child(0);
    ASSERT_EQ(page->childCount(), 5);
    EXPECT_EQ(page->child(1)->text(0), QStringLiteral("Intestazione di gruppo"));
    // The third object of the header is the text placed above. Choosing it in the outline selects
    // it on the canvas.
    w->outline->setCurrentItem(page->child(0)->child(2));
    EXPECT_EQ(doc().selection(), (std::vector<ElementRef>{{0, 2}}));
    // Choosing the root puts the property editor on the whole report, which shows the title row.
    w->outline->setCurrentItem(root);
    EXPECT_EQ(doc().scope(), DesignerDocument::Scope::Report);
    typeInto(editor("title"), QStringLiteral("Listino rivisto"));
    EXPECT_EQ(doc().templ().title, QStringLiteral("Listino rivisto"));
}

TEST_F(DesignerWindowTest, BandsAreShownInTheOrderTheyPrintWhereverTheyWereInserted)
{
    // The bands from the top of the page down, as the canvas draws them.
    auto shown = [&] {
        std::vector<std::pair<double, BandType>> bands;
        for (int b = 0; b < int(doc().page().bands.size()); ++b)
            bands.emplace_back(canvas()->bandRect(b).top(), doc().page().bands[size_t(b)].type);
        std::sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<BandType> types;
        for (const auto& [top, type] : bands)
            types.push_back(type);
        return types;
    };
    auto outlined = [&] {
        QStringList captions;
        QTreeWidgetItem* page = w->outline->topLevelItem(0)->child(0);
        for (int i = 0; i < page->childCount(); ++i)
            captions << page->child(i)->text(0).section(QLatin1Char(':'), 0, 0);
        return captions;
    };
    // With the page footer selected, a summary; with the summary selected, a title.
    click(canvas(), canvas()->bandLabelRect(2).center());
    // Each new band goes into the file after the selected band and becomes the new selection. The
    // file now reads header, rows, footer, summary, title.
    w->bandActions[BandType::Summary]->trigger();
    EXPECT_EQ(doc().page().bands[size_t(doc().primary().band)].type, BandType::Summary);
    w->bandActions[BandType::Title]->trigger();
    const std::vector<BandType> expected = {BandType::PageHeader, BandType::Title, BandType::MasterData, BandType::Summary,
                                            BandType::PageFooter};
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(outlined(), (QStringList{QStringLiteral("Intestazione di pagina"), QStringLiteral("Titolo del report"),
                                       QStringLiteral("Dati master"), QStringLiteral("Riepilogo"), QStringLiteral("Piè di pagina")}));
    // The new title is the one selected; Down goes to the band shown under it.
    ASSERT_EQ(doc().page().bands[size_t(doc().primary().band)].type, BandType::Title);
    // Down and Up move through the bands in their drawn order, not in file order.
    QTest::keyClick(canvas(), Qt::Key_Down);
    EXPECT_EQ(doc().page().bands[size_t(doc().primary().band)].type, BandType::MasterData);
    QTest::keyClick(canvas(), Qt::Key_Up);
    QTest::keyClick(canvas(), Qt::Key_Up);
    EXPECT_EQ(doc().page().bands[size_t(doc().primary().band)].type, BandType::PageHeader);
    // A detail band under the master rows, its header above it, whichever band was selected.
    w->bandActions[BandType::DetailData]->trigger();
    // Adding selected the new band, so the page header is selected again before the next
    // insertion. The footer band lands at index 1, ahead of the detail band in the file.
    click(canvas(), canvas()->bandLabelRect(0).center());
    w->bandActions[BandType::DetailFooter]->trigger();
    EXPECT_EQ(shown(), (std::vector<BandType>{BandType::PageHeader, BandType::Title, BandType::MasterData, BandType::DetailData,
                                              BandType::DetailFooter, BandType::Summary, BandType::PageFooter}));
    // A band whose type changes moves to where it now prints.
    const int summary = int(std::find_if(doc().page().bands.begin(), doc().page().bands.end(),
                                         [](const Band& b) { return b.type == BandType::Summary; }) -
                            doc().page().bands.begin());
    click(canvas(), canvas()->bandLabelRect(summary).center());
    auto* type = qobject_cast<QComboBox*>(editor("type"));
    ASSERT_NE(type, nullptr);
    type->setFocus();
    // Changing the type through its combo box redraws the band where that type prints: a master
    // header just above the master rows.
    while (type->currentText() != QStringLiteral("Intestazione master"))
        QTest::keyClick(type, Qt::Key_Up);
    EXPECT_EQ(shown(), (std::vector<BandType>{BandType::PageHeader, BandType::Title, BandType::MasterHeader, BandType::MasterData,
                                              BandType::DetailData, BandType::DetailFooter, BandType::PageFooter}));
    // The file keeps them in the order they were made, each after the band selected then.
    std::vector<BandType> inFile;
    for (const Band& b : doc().page().bands)
        inFile.push_back(b.type);
    // The file order follows each insertion: the detail footer and detail band both went in after
    // the header (the second ahead of the first), the summary after the footer and the title after
    // the summary. The summary now has its new type.
    EXPECT_EQ(inFile, (std::vector<BandType>{BandType::PageHeader, BandType::DetailFooter, BandType::DetailData, BandType::MasterData,
                                             BandType::PageFooter, BandType::MasterHeader, BandType::Title}));
}

TEST_F(DesignerWindowTest, PagesAreAddedShownAsTabsAndDeleted)
{
    // A new page starts with no bands, and its tab becomes the current one.
    w->newPageAction->trigger();
    EXPECT_EQ(w->pages->count(), 2);
    EXPECT_EQ(w->pages->currentIndex(), 1);
    EXPECT_TRUE(doc().page().bands.empty());
    w->bandActions[BandType::Summary]->trigger();
    EXPECT_EQ(doc().page().bands.size(), 1u);
    // Clicking a tab switches the page the canvas and the document work on.
    QTest::mouseClick(w->pages, Qt::LeftButton, {}, w->pages->tabRect(0).center());
    EXPECT_EQ(doc().pageIndex(), 0);
    EXPECT_EQ(doc().page().bands.size(), 3u);
    QTest::mouseClick(w->pages, Qt::LeftButton, {}, w->pages->tabRect(1).center());
    // Deleting the current page leaves one. The delete action is then disabled, so the last page
    // cannot be removed.
    w->deletePageAction->trigger();
    EXPECT_EQ(w->pages->count(), 1);
    EXPECT_FALSE(w->deletePageAction->isEnabled());
}

TEST_F(DesignerWindowTest, SaveWritesTheFileAndClosingAsksAboutChanges)
{
    click(canvas(), centre(0, 0));
    QTest::keyClick(canvas(), Qt::Key_Right);
    // Ctrl+S writes the file and clears the modified state. Reading the file back shows the move.
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc().modified());
    EXPECT_EQ(loadTemplate(path).pages[0].bands[0].objects[0].x, 1);

    QTest::keyClick(canvas(), Qt::Key_Right);
    // Cancel keeps the window and the change.
    dialogs->script().expectConfirmation(QStringLiteral("Il modello listino.lrf è stato modificato.\nSalvare le modifiche?"),
                                         ui::Cancel);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(obj(0, 0).x, 2);
    // Yes saves, then closes.
    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("Salvare le modifiche?"), ui::Yes);
    // Escape asks the same question. Yes saves and then closes.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(loadTemplate(path).pages[0].bands[0].objects[0].x, 2);
    // The report holds what was saved.
    EXPECT_EQ(fx.r.templ().pages[0].bands[0].objects[0].x, 2);
}

TEST_F(DesignerWindowTest, NoLeavesTheFileAsItWasAndSaveAsWritesANewOne)
{
    click(canvas(), centre(0, 0));
    QTest::keyClick(canvas(), Qt::Key_Down);
    const QString copy = dir.filePath(QStringLiteral("copia"));
    // The name is chosen without an extension, and ".lrf" is added to it.
    dialogs->script().expectSaveFile(copy);
    w->saveAsAction->trigger();
    EXPECT_EQ(doc().path(), copy + QStringLiteral(".lrf"));
    // Save As writes the current state, y 1, to the copy, and the document moves to that file.
    EXPECT_EQ(loadTemplate(copy + QStringLiteral(".lrf")).pages[0].bands[0].objects[0].y, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Progettazione report - copia.lrf"));
    QTest::keyClick(canvas(), Qt::Key_Down);
    // The question names the file now in use. Answering No closes without writing.
    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("copia.lrf"), ui::No);
    w->closeAction->trigger();
    EXPECT_FALSE(w->isVisible());
    // The copy keeps the state it was saved with, and the first file never received the change.
    EXPECT_EQ(loadTemplate(copy + QStringLiteral(".lrf")).pages[0].bands[0].objects[0].y, 1);
    EXPECT_EQ(loadTemplate(path).pages[0].bands[0].objects[0].y, 0);
}

TEST_F(DesignerWindowTest, SaveAsOverAnotherTemplateAsksWhateverWasTyped)
{
    const QString altro = dir.filePath(QStringLiteral("prezziele.lrf"));
    write(altro, R"(<report title="Prezzi elementari"><page><band type="summary" height="5"/></page></report>)");
    auto contenuto = [&] {
        QFile f(altro);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray prima = contenuto();
    click(canvas(), centre(0, 0));
    QTest::keyClick(canvas(), Qt::Key_Down);
    // Typed without its ending, or with it: "No" writes nothing and keeps the template's own file.
    for (const QString& scritto : {dir.filePath(QStringLiteral("prezziele")), altro}) {
        dialogs->script().expectSaveFile(scritto);
        // Answering No writes nothing and leaves the document on its own file, still modified.
        dialogs->script().expectConfirmation(QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(altro), ui::No);
        w->saveAsAction->trigger();
        // done() is true once every scripted step has been used. Otherwise the steps left are
        // printed.
        EXPECT_TRUE(dialogs->script().done()) << dialogs->script().remaining().join('|').toStdString();
        EXPECT_EQ(contenuto(), prima);
        EXPECT_EQ(doc().path(), path);
        EXPECT_TRUE(doc().modified());
    }
    // "Sì" replaces it, and the template belongs to it from then on.
    dialogs->script().expectSaveFile(dir.filePath(QStringLiteral("prezziele")));
    // Answering Yes overwrites that file with this template, title included, and the document
    // belongs to that file from then on.
    dialogs->script().expectConfirmation(QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(altro), ui::Yes);
    w->saveAsAction->trigger();
    EXPECT_EQ(doc().path(), altro);
    EXPECT_EQ(loadTemplate(altro).title, QStringLiteral("Listino di prova"));
    EXPECT_EQ(loadTemplate(altro).pages[0].bands[0].objects[0].y, 1);
}

TEST_F(DesignerWindowTest, ATemplateThePrintsCouldNotReadIsSavedOverAGoodOneOnlyWhenTheUserSaysSo)
{
    // The file as loaded, kept for a byte-by-byte comparison after the refused save.
    const QByteArray good = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The page header made a data band, with no data set.
    click(canvas(), canvas()->bandLabelRect(0).center());
    auto* type = qobject_cast<QComboBox*>(editor("type"));
    ASSERT_NE(type, nullptr);
    type->setFocus();
    // Down until the page header has become a master band. The rows follow the new type: data set
    // shown, first-page gone.
    while (type->currentText() != QStringLiteral("Dati master"))
        QTest::keyClick(type, Qt::Key_Down);
    EXPECT_GE(w->properties->rowOf(QStringLiteral("dataset")), 0);
    EXPECT_EQ(w->properties->rowOf(QStringLiteral("first-page")), -1);

    // A master band without a data set makes the save ask first. No writes nothing, and the
    // document stays modified.
    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("senza dataset"), ui::No)
        .withDefault(ui::No);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(doc().modified());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is unchanged, byte for byte.
    EXPECT_EQ(f.readAll(), good);
    f.close();
    // Said so, it is written; the report keeps the template it could read.
    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("non potrà essere letto"), ui::Yes);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    // Answering Yes writes the file, which loadTemplate now rejects. The report still holds the
    // template it last read, with the page header first.
    EXPECT_THROW(loadTemplate(path), TemplateError);
    EXPECT_EQ(fx.r.templ().pages[0].bands[0].type, BandType::PageHeader);
}

TEST_F(DesignerWindowTest, OpenAsksAboutChangesAndAFileItCannotReadChangesNothing)
{
    const QString other = dir.filePath(QStringLiteral("altro.lrf"));
    write(other, R"(<report title="Altro"><page><band type="summary" height="5"/></page></report>)");
    const QString broken = dir.filePath(QStringLiteral("rotto.lrf"));
    write(broken, "object frReport1: TfrReport\nend");

    click(canvas(), centre(0, 0));
    QTest::keyClick(canvas(), Qt::Key_Right);
    // Cancel on the question stops the open, and the document stays on its file.
    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("Salvare le modifiche?"), ui::Cancel);
    QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(doc().path(), path);

    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("Salvare le modifiche?"), ui::No);
    dialogs->script().expectOpenFile(broken);
    // Answering No lets the open go ahead. The chosen file does not load, so an error is shown and
    // the document stays on its file with the unsaved move still there (x = 1).
    dialogs->script().expectMessageContaining(ui::MessageKind::Error, QStringLiteral("non è un modello di stampa"), ui::Ok);
    clickTool(w->openAction);
    EXPECT_EQ(doc().path(), path);
    EXPECT_EQ(obj(0, 0).x, 1);

    dialogs->script().expectMessageContaining(ui::MessageKind::Confirmation, QStringLiteral("Salvare le modifiche?"), ui::No);
    dialogs->script().expectOpenFile(other);
    clickTool(w->openAction);
    // A file that loads replaces the document. It starts unmodified with no undo history, and the
    // report's file name follows it.
    EXPECT_EQ(doc().path(), other);
    EXPECT_EQ(doc().templ().title, QStringLiteral("Altro"));
    EXPECT_FALSE(doc().modified());
    EXPECT_FALSE(doc().canUndo());
    EXPECT_EQ(fx.r.fileName(), other);
}

TEST_F(DesignerWindowTest, ATemplateNamingWhatTheProgramDoesNotKnowOpensWithAWarning)
{
    const QString nuovo = dir.filePath(QStringLiteral("nuovo.lrf"));
    // Version 3 and two data sets the fixture does not have. frArticoli, on the summary, is known
    // and does not appear in the warning.
    write(nuovo, R"(<report version="3" title="Nuovo"><page>
  <band type="masterdata" name="Voci" dataset="frDBDVoci" height="5"/>
  <band type="summary" height="5" dataset="frArticoli"/>
  <band type="pagefooter" height="5" dataset="frCapitoli"/></page></report>)");
    dialogs->script().expectOpenFile(nuovo);
    // One warning lists every unknown item. A band with a name is named after its type, and one
    // without only by its type.
    dialogs->script().expectWarning(QStringLiteral("Il modello di stampa %1 contiene ciò che il programma non conosce:\n"
                                                   "- la versione \"3\" del formato (il programma conosce la versione 1)\n"
                                                   "- il dataset \"frDBDVoci\" della banda Dati master Voci\n"
                                                   "- il dataset \"frCapitoli\" della banda Piè di pagina")
                                        .arg(nuovo));
    clickTool(w->openAction);
    EXPECT_TRUE(dialogs->script().done()) << dialogs->script().remaining().join('|').toStdString();
    // It is open all the same, to be put right.
    EXPECT_EQ(doc().path(), nuovo);
    EXPECT_EQ(doc().templ().pages[0].bands[0].dataSet, QStringLiteral("frDBDVoci"));
    // Saved, it is in the program's own format.
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    // Saving writes version 1 whatever version was read.
    EXPECT_EQ(loadTemplate(nuovo).version, QStringLiteral("1"));
}

TEST_F(DesignerWindowTest, ThePreviewShowsTheTemplateBeingDesignedOnTheLiveData)
{
    click(canvas(), centre(0, 0));
    // The edit is not saved before the preview.
    typeInto(editor("text"), QStringLiteral("Listino in prova"));
    // The preview is prepared from the template in the designer, with the fixture's data.
    dialogs->script().expectModal(QStringLiteral("frPreviewForm"), [](QDialog& d) {
        const PreparedReport& p = dynamic_cast<PreviewWindow&>(d).prepared();
        QStringList texts;
        for (const PreparedItem& it : p.pages.at(0).items)
            texts << it.text;
        EXPECT_TRUE(texts.contains(QStringLiteral("Listino in prova")));
        EXPECT_TRUE(texts.contains(QStringLiteral("02.P05.C20.001")));
        // The price 1234.5 through the format "#,##0.00", with a point grouping thousands and a
        // comma before the decimals.
        EXPECT_TRUE(texts.contains(QStringLiteral("1.234,50")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Ing. Mario Rossi")));
        return int(QDialog::Accepted);
    });
    clickTool(w->previewAction);
    // The report component keeps the template of its file until the template is saved.
    EXPECT_EQ(fx.r.templ().pages[0].bands[0].objects[0].text, QStringLiteral("Elenco prezzi"));
}

// A text wider than its box (a long expression, before it is worked out) is
// drawn inside its box and does not cover the page beside it.
TEST_F(DesignerWindowTest, ATextWiderThanItsBoxStaysInsideIt)
{
    click(canvas(), centre(1, 0));
    ASSERT_EQ(doc().primary(), (ElementRef{1, 0}));
    typeInto(editor("text"), QStringLiteral("[frArticoli.\"CODICE\"]SENZASPAZIUNAPAROLACHENONSTANELSUORIQUADRO"));
    ASSERT_TRUE(obj(1, 0).text.endsWith(QStringLiteral("RIQUADRO")));
    // This spot in the footer is clear of its line, which lies at y 1.
    click(canvas(), at(2, 100, 8)); // away from the box: no selection handles beside it
    const QImage picture = canvas()->grab().toImage();
    const QRectF box = canvas()->objectRect({1, 0});
    int ink = 0;
    // Counts dark pixels (grey below 140) in a strip from 1.5 mm to 60 mm right of the box, 2
    // pixels in from its top and bottom. The strip ends at 100 mm, short of Prezzo at 150 mm, so
    // only text spilling out of Codice could darken it.
    for (int x = int(box.right() + mm(1.5)); x < int(box.right() + mm(60)); ++x)
        for (int y = int(box.top() + 2); y < int(box.bottom() - 2); ++y)
            if (qGray(picture.pixel(x, y)) < 140)
                ++ink;
    EXPECT_EQ(ink, 0);
    // Inside the box the text shows.
    int inside = 0;
    // The same count inside the box, 2 pixels in from each edge, shows the text is drawn there at
    // all.
    for (int x = int(box.left() + 2); x < int(box.right() - 2); ++x)
        for (int y = int(box.top() + 2); y < int(box.bottom() - 2); ++y)
            if (qGray(picture.pixel(x, y)) < 140)
                ++inside;
    EXPECT_GT(inside, 20);
}
