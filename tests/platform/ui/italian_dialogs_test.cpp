// Qt's own dialogs speak Italian once the program's translation is
// installed: the file and folder dialogs of the dialogs service, the message
// boxes and the edit boxes' context menu keep no English caption.
#include "platform/ui/dialogs.h"
#include "platform/ui/translation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Captions of Qt as they read untranslated ("No", "OK" and "File"
// read the same in Italian).
const QStringList kInglese = {
    "Name",          "Size",         "Type",           "Kind",           "Date Modified", "Directories",
    "Directory",     "Directory:",   "Save As",        "Save",           "Open",          "Cancel",
    "Look in:",      "File name:",   "Files of type:", "Back",           "Forward",       "Parent Directory",
    "Create New Folder", "List View", "Detail View",   "Find Directory", "All Files (*)", "Yes",
    "Close",        "Undo",           "Redo",           "Cut",           "Copy",
    "Paste",         "Delete",       "Select All",     "Show hidden files", "New Folder",  "Rename",
    "Recent Places", "Computer",     "My Computer",    "Abort",          "Retry",         "Ignore",
    "Apply",         "Reset",        "Help",           "Choose",         "Folder"};

QString pulito(QString text)
{
    text.remove(QLatin1Char('&'));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab); // the shortcut after a menu caption
    return text.trimmed();
}

// Every caption a user may read in a window: title, labels, buttons and their
// hints, list items, column headers and menu entries.
QStringList didascalie(QWidget* window)
{
    QStringList out{window->windowTitle()};
    auto azioni = [&](QWidget* w) {
        for (QAction* a : w->actions())
            out << a->text() << a->toolTip();
    };
    azioni(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        out << w->toolTip();
        azioni(w);
        if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(v->rootIndex()); ++c)
                out << v->model()->headerData(c, Qt::Horizontal).toString();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->placeholderText();
    }
    return out;
}

QStringList inglesi(const QStringList& captions)
{
    QStringList found;
    for (const QString& c : captions)
        if (kInglese.contains(pulito(c), Qt::CaseInsensitive) && !found.contains(pulito(c)))
            found << pulito(c);
    return found;
}

// Runs act on the modal window as soon as it is up.
void quandoModale(std::function<void(QWidget*)> act)
{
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

class ItalianDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ui::installItalianTranslation()) << "Qt's Italian translation is not installed";
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("Listini/L1");
    }

    // The captions of the dialog that run opens, then closes.
    QStringList captionsOf(const std::function<void()>& run)
    {
        QStringList captions;
        quandoModale([&](QWidget* w) {
            // Both views of the file dialogs, the list and the details.
            if (auto* fd = qobject_cast<QFileDialog*>(w)) {
                fd->setViewMode(QFileDialog::Detail);
                QApplication::processEvents();
            }
            captions = didascalie(w);
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        run();
        return captions;
    }

    QTemporaryDir tmp;
};

TEST_F(ItalianDialogs, TheFolderPickerHasNoEnglishCaption)
{
    const QStringList c = captionsOf([&] { ui::chooseFolder("Scegli", tmp.path() + "/Listini", QString()); });
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(inglesi(c), QStringList()) << c.join(" | ").toStdString();
    EXPECT_TRUE(c.contains("Nome")) << c.join(" | ").toStdString();
}

TEST_F(ItalianDialogs, TheSaveDialogWithoutATitleOfItsOwnIsItalianToo)
{
    const QStringList c = captionsOf([&] { ui::chooseSaveFile(QString(), "Archivio|*.zip", "nuovo.zip", tmp.path()); });
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(inglesi(c), QStringList()) << c.join(" | ").toStdString();
    EXPECT_FALSE(c.first().isEmpty()) << "the standard title, in Italian";
}

TEST_F(ItalianDialogs, TheOpenDialogHasNoEnglishCaption)
{
    const QStringList c = captionsOf([&] { ui::chooseOpenFile("Apri archivio", "Archivio|*.sdb", tmp.path()); });
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(inglesi(c), QStringList()) << c.join(" | ").toStdString();
}

TEST_F(ItalianDialogs, MessageBoxesOfEveryKindHaveNoEnglishCaption)
{
    const ui::MessageKind kinds[] = {ui::MessageKind::Confirmation, ui::MessageKind::Information,
                                     ui::MessageKind::Warning, ui::MessageKind::Error, ui::MessageKind::Plain};
    for (ui::MessageKind k : kinds) {
        const QStringList c = captionsOf([&] {
            ui::showMessage(k, "Testo", ui::Yes | ui::No | ui::Ok | ui::Cancel | ui::Abort | ui::Retry | ui::Ignore |
                                            ui::Close);
        });
        ASSERT_FALSE(c.isEmpty());
        EXPECT_EQ(inglesi(c), QStringList()) << ui::messageKindName(k) << ": " << c.join(" | ").toStdString();
    }
}

// The menu of a right click in any edit box of the program.
TEST_F(ItalianDialogs, TheEditBoxMenuIsItalian)
{
    QLineEdit edit("testo");
    edit.selectAll();
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList c;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            c << a->text();
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(inglesi(c), QStringList()) << c.join(" | ").toStdString();
}

} // namespace
