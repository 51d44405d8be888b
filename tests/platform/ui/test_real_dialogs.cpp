// The real Qt dialogs behind the service, driven by a timer while they run.
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act on the modal window as soon as it is up.
void whenModal(std::function<void(QWidget*)> act)
{
    // The dialog is created only inside the blocking call that follows, so a heap timer, which
    // outlives this function, polls every 5 ms. On the first tick that finds a modal widget it
    // stops and schedules its own deletion before acting, so act runs at most once.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(5);
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    // Sorting makes the comparison independent of the order in which the platform lays out the
    // buttons.
    texts.sort();
    return texts;
}

// One case per box: the kind and buttons passed to showMessage, the expected title, icon and
// sorted captions, the caption to press, and the value showMessage must return.
struct BoxCase {
    ui::MessageKind kind;
    int buttons;
    QString title;
    QMessageBox::Icon icon;
    QStringList captions; // sorted
    QString press;
    int result;
};

// gtest uses PrintTo to name a failing case by its kind and pressed caption.
void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << ui::messageKindName(c.kind) << " " << c.press.toStdString();
}

class RealMessageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(RealMessageBox, ShowsItalianTitleAndButtonsAndReportsThePress)
{
    const BoxCase c = GetParam();
    QString title;
    QStringList captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Values are captured inside the callback and checked after showMessage returns; an ASSERT
    // inside the lambda only leaves the lambda.
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        icon = box->icon();
        captions = buttonTexts(box);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == c.press)
                b->click();
    });
    EXPECT_EQ(ui::showMessage(c.kind, QStringLiteral("Testo"), c.buttons), c.result);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(captions, c.captions);
}

// Confirmation is tried with both answers. The other rows cover Information, Warning with Cancel,
// and Error.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RealMessageBox,
    ::testing::Values(
        BoxCase{ui::MessageKind::Confirmation, ui::Yes | ui::No, "Conferma", QMessageBox::Question, {"No", "Sì"}, "Sì", ui::Yes},
        BoxCase{ui::MessageKind::Confirmation, ui::Yes | ui::No, "Conferma", QMessageBox::Question, {"No", "Sì"}, "No", ui::No},
        BoxCase{ui::MessageKind::Information, ui::Ok, "Informazione", QMessageBox::Information, {"OK"}, "OK", ui::Ok},
        BoxCase{ui::MessageKind::Warning, ui::Ok | ui::Cancel, "Attenzione", QMessageBox::Warning, {"Annulla", "OK"}, "Annulla", ui::Cancel},
        BoxCase{ui::MessageKind::Error, ui::Ok, "Errore", QMessageBox::Critical, {"OK"}, "OK", ui::Ok}));

TEST(RealMessageBoxTitle, AGivenTitleReplacesTheStandardOne)
{
    QString title;
    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        qobject_cast<QMessageBox*>(w)->buttons().first()->click();
    });
    // The fourth argument replaces the standard title for the kind.
    ui::showMessage(ui::MessageKind::Confirmation, "Testo", ui::Ok, "Aggiornamento");
    EXPECT_EQ(title, "Aggiornamento");
}

// Enter presses the default button: Yes unless the question names another, No
// where a Yes would replace or delete a file.
TEST(RealMessageBoxDefault, EnterPressesTheDefaultButton)
{
    const struct {
        int defaultButton;
        int result;
    } casi[] = {{ui::NoButton, ui::Yes}, {ui::No, ui::No}, {ui::Yes, ui::Yes}};
    for (const auto& c : casi) {
        SCOPED_TRACE(ui::buttonsName(c.defaultButton).toStdString());
        whenModal([](QWidget* w) {
            // Pending events are processed before Return is sent to the box.
            QApplication::processEvents();
            QTest::keyClick(w, Qt::Key_Return);
        });
        EXPECT_EQ(ui::showMessage(ui::MessageKind::Confirmation, "Lo sostituisco?", ui::Yes | ui::No, QString(),
                                  c.defaultButton),
                  c.result);
    }
}

// A question reads on one line, its mark beside its word, in a box wide enough
// for its title.
TEST(RealMessageBoxLayout, AShortQuestionStaysOnOneLineWithItsMark)
{
    // In the third case the spaces before ":" and "?" are expected to become no-break spaces
    // (U+00A0), so a mark cannot wrap away from its word.
    const struct {
        QString text;
        QString shown;
    } casi[] = {
        {"Procedo con la conversione dell'archivio sistema?", "Procedo con la conversione dell'archivio sistema?"},
        {"Procedo con la conversione del Listino L9?", "Procedo con la conversione del Listino L9?"},
        {"File già presente : sovrascrivere ?", QString::fromUtf8("File già presente\u00A0: sovrascrivere\u00A0?")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.text.toStdString());
        QString label;
        int lines = 0;
        int width = 0;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            QApplication::processEvents();
            width = box->width();
            auto* l = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(l, nullptr);
            label = l->text();
            // The line count is the label's height at its current width divided by the line
            // spacing; 1 means the text did not wrap.
            const int h = l->hasHeightForWidth() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            lines = h / l->fontMetrics().lineSpacing();
            box->buttons().first()->click();
        });
        ui::showMessage(ui::MessageKind::Confirmation, c.text, ui::Yes | ui::No);
        EXPECT_EQ(label, c.shown);
        EXPECT_EQ(lines, 1);
        EXPECT_GE(width, 320);
    }
}

// A box shown while a modal window runs and no window is active (one box just
// closed) stands on that window, not behind it.
TEST(RealMessageBoxParent, StandsOnTheModalWindowWhenNoWindowIsActive)
{
    // The dialog is itself an active modal widget, so the timer here waits for a QMessageBox
    // instead of using whenModal, which would act on the dialog first. Clearing the active window
    // sets up the case in which the box must still take this dialog as its parent.
    QDialog finestra;
    finestra.setWindowModality(Qt::ApplicationModal);
    finestra.setWindowFlag(Qt::WindowStaysOnTopHint);
    finestra.show();
    QApplication::setActiveWindow(nullptr);
    QWidget* parent = nullptr;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            parent = box->parentWidget();
            box->buttons().front()->click();
        }
    });
    timer->start(5);
    ui::showMessage(ui::MessageKind::Plain, QStringLiteral("Espressione non valida"), ui::Ok);
    EXPECT_EQ(parent, &finestra);
}

TEST(RealFileDialogs, SaveDialogIsOursAndProposesTheName)
{
    QTemporaryDir tmp;
    bool native = true;
    QString typed;
    QStringList filters;
    whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        // A non-native dialog means Qt's own widgets, which is why children such as fileNameEdit
        // can be found by name.
        native = !dlg->testOption(QFileDialog::DontUseNativeDialog);
        filters = dlg->nameFilters();
        if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit"))
            typed = edit->text();
        static_cast<QDialog*>(dlg)->accept();
    });
    const QString chosen = ui::chooseSaveFile("Esporta", "Excel|*.xlsx|Tutti|*.*", "computo.xlsx", tmp.path());
    EXPECT_FALSE(native);
    EXPECT_EQ(typed, "computo.xlsx");
    // Filters given as label|pattern pairs become "label (pattern)", and *.* becomes *. Accepting
    // returns the start directory joined with the proposed name.
    EXPECT_EQ(filters, (QStringList{"Excel (*.xlsx)", "Tutti (*)"}));
    EXPECT_EQ(chosen, QDir(tmp.path()).filePath("computo.xlsx"));
}

// chooseExportFile takes ";;"-separated filters and reports the type chosen in the combo (index 1,
// the CSV entry) through the out pointer. The file already exists, yet accepting returns it with
// no extra question to answer.
TEST(RealFileDialogs, AnExportDialogTellsTheTypeChosenInItsListAndAsksNothingItself)
{
    QTemporaryDir tmp;
    QFile existing(QDir(tmp.path()).filePath("computo.csv"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(1);
        dlg->selectFile("computo.csv");
        static_cast<QDialog*>(dlg)->accept();
    });
    QString type;
    const QString chosen = ui::chooseExportFile("Salva", "File PDF (*.pdf);;File CSV (*.csv)", "computo", tmp.path(), &type);
    EXPECT_EQ(chosen, QDir(tmp.path()).filePath("computo.csv"));
    EXPECT_EQ(type, "File CSV (*.csv)");
}

TEST(RealFileDialogs, CancelGivesAnEmptyPath)
{
    QTemporaryDir tmp;
    // Rejecting the dialog makes the picker return an empty path.
    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(ui::chooseOpenFile("Apri", "", tmp.path()), "");
}

TEST(RealFileDialogs, FolderPickerStaysInsideItsRoot)
{
    QTemporaryDir tmp;
    // canonicalPath is used because the dialog reports resolved paths. The up button at the root
    // leaves the directory at the root, and selecting P1 under Progetti returns its full path.
    const QString root = QDir(tmp.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(root + "/Progetti/P1"));
    QString afterEscape;
    whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        auto* up = dlg->findChild<QToolButton*>("toParentButton");
        ASSERT_NE(up, nullptr);
        up->click();
        afterEscape = dlg->directory().absolutePath();
        dlg->setDirectory(root + "/Progetti");
        dlg->selectFile("P1");
        static_cast<QDialog*>(dlg)->accept();
    });
    const QString chosen = ui::chooseFolder("Cartella", root, root);
    EXPECT_EQ(afterEscape, root);
    EXPECT_EQ(chosen, root + "/Progetti/P1");
}

} // namespace
