/*
 * Sends the message boxes, file and folder pickers and modal windows of these functions to one
 * DialogHandler: the installed one, or a static QtDialogHandler when none is installed.
 * QtDialogHandler shows Qt's own dialogs with Italian captions. DialogScript is a handler for
 * tests. Each expect call queues an Expected entry, and each dialog shown is logged as a Shown
 * entry and matched against the front of that queue, which supplies the answer. On a mismatch or
 * an empty queue it reports through onFailure and answers as if the user had cancelled, instead of
 * blocking.
 */
#include "platform/ui/dialogs.h"

#include "platform/ui/handler.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpacerItem>

#include <algorithm>

namespace ui {

namespace {

// A function-local static holds the installed handler. It is null until setDialogHandler fills it,
// and setting it to null returns to the real dialogs.
DialogHandler*& installed()
{
    static DialogHandler* h = nullptr;
    return h;
}

// The fallback QtDialogHandler is built on first use, so callers get a handler without installing
// one.
DialogHandler& current()
{
    static QtDialogHandler real;
    DialogHandler* h = installed();
    return h ? *h : real;
}

// Ties each Button flag to its Qt standard button, the Italian caption shown on it and the name
// buttonsName writes into logs.
struct ButtonInfo {
    Button button;
    QMessageBox::StandardButton standard;
    const char* caption;
    const char* name;
};

// In the order the buttons are named.
const ButtonInfo kButtons[] = {
    {Yes, QMessageBox::Yes, "Sì", "Yes"},
    {No, QMessageBox::No, "No", "No"},
    {Ok, QMessageBox::Ok, "OK", "Ok"},
    {Cancel, QMessageBox::Cancel, "Annulla", "Cancel"},
    {Abort, QMessageBox::Abort, "Interrompi", "Abort"},
    {Retry, QMessageBox::Retry, "Riprova", "Retry"},
    {Ignore, QMessageBox::Ignore, "Ignora", "Ignore"},
    {Close, QMessageBox::Close, "Chiudi", "Close"},
};

QString standardTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmation: return QStringLiteral("Conferma");
    case MessageKind::Information: return QStringLiteral("Informazione");
    case MessageKind::Warning: return QStringLiteral("Attenzione");
    case MessageKind::Error: return QStringLiteral("Errore");
    case MessageKind::Plain: break;
    }
    // Plain, or a value outside the enumerators, gets the application's display name.
    return QGuiApplication::applicationDisplayName();
}

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// "Excel|*.xlsx|Tutti|*.*" -> "Excel (*.xlsx);;Tutti (*)"; Qt filters pass unchanged.
QString qtFilter(const QString& filter)
{
    // A filter without '|' is taken as already being in Qt's form.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read in name and pattern pairs, and a trailing name without patterns is dropped.
    // For example, "Testo|*.txt;*.csv" gives "Testo (*.txt *.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        out << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return out.join(QStringLiteral(";;"));
}

// The entries of the dialog's "Tipo" list, in Qt's form.
QStringList fileTypes(const QString& filter)
{
    // SkipEmptyParts makes an empty filter give no types, so a later value(0) is an empty string.
    return qtFilter(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

// After the modes: a change of mode gives the dialog its standard buttons again.
// Our own dialog, not the desktop's, so the program's translation reaches it.
void italianLabels(QFileDialog& dlg, const QString& accept)
{
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Nome:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dlg.setLabelText(QFileDialog::Accept, accept);
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
}

QString runFileDialog(QFileDialog& dlg)
{
    // Room for the columns of the detail view, name to date.
    dlg.resize(dlg.sizeHint().expandedTo(QSize(760, 460)));
    // A rejected dialog gives an empty string. On accept, only the first selected path is
    // returned.
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.selectedFiles().value(0);
}

bool isInside(const QString& dir, const QString& root)
{
    const QString d = QDir::cleanPath(QDir(dir).absolutePath());
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    // The root gets a trailing slash before the prefix test, so "/data/abc" is not inside
    // "/data/ab". A root of "/" already ends with one.
    return d == r || d.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

// Minimum width in pixels of a message box. showMessage widens it for long titles.
constexpr int kMinBoxWidth = 320;

// The window a dialog stands on. While a modal window runs, the dialog goes on
// top of it: right after another box closes no window may be active yet, and a
// dialog without a parent would open behind a window that stays on top.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

// A mark after a blank (" ?", " !", " :") stays on the line of its word.
QString textForBox(const QString& text)
{
    // The lookahead matches only the blank, never the mark. "Sei sicuro ?" gets a no-break space
    // in place of the blank before "?".
    static const QRegularExpression blankBeforeMark(QStringLiteral(" (?=[?!:;])"));
    QString shown = text;
    shown.replace(blankBeforeMark, QStringLiteral("\u00A0"));
    return shown;
}

namespace {

// Cancel is preferred to No, and with neither offered the answer is NoButton. For Yes|No|Cancel
// this gives Cancel.
int negativeAnswer(int buttons)
{
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    return NoButton;
}

} // namespace

const char* messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmation: return "Confirmation";
    case MessageKind::Information: return "Information";
    case MessageKind::Warning: return "Warning";
    case MessageKind::Error: return "Error";
    case MessageKind::Plain: return "Plain";
    }
    return "?";
}

QString buttonsName(int buttons)
{
    QStringList names;
    for (const ButtonInfo& b : kButtons)
        if (buttons & b.button)
            names << QString::fromLatin1(b.name);
    // Names follow the kButtons order, not the order in which the bits were set. Cancel|Yes gives
    // "Yes|Cancel", and 0 gives "NoButton".
    return names.isEmpty() ? QStringLiteral("NoButton") : names.join(QLatin1Char('|'));
}

// The pointer is only stored, never deleted, so the handler must outlive its installation.
void setDialogHandler(DialogHandler* handler)
{
    installed() = handler;
}

DialogHandler* dialogHandler()
{
    return installed();
}

// Packs the arguments into one MessageRequest, so the real and the scripted handlers read the same
// fields.
int showMessage(MessageKind kind, const QString& text, int buttons, const QString& title, int defaultButton)
{
    MessageRequest r;
    r.kind = kind;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return current().showMessage(r);
}

void beep()
{
    current().beep();
}

QString chooseFolder(const QString& title, const QString& rootDir, const QString& startDir)
{
    return current().chooseFolder(title, rootDir, startDir);
}

QString chooseSaveFile(const QString& title, const QString& filter, const QString& proposedName,
                       const QString& startDir)
{
    return current().chooseSaveFile(title, filter, proposedName, startDir);
}

QString chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                         const QString& startDir, QString* chosenType)
{
    // A local string takes the type, so a handler can always write through its pointer even when
    // the caller passed null.
    QString type;
    const QString path = current().chooseExportFile(title, filter, proposedName, startDir, &type);
    if (chosenType)
        *chosenType = type;
    return path;
}

bool mayReplaceFile(const QString& path)
{
    // A missing file needs no question. Otherwise the beep and the question go through the current
    // handler, with No as the default button.
    if (!QFileInfo::exists(path))
        return true;
    beep();
    return showMessage(MessageKind::Confirmation, QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(path), Yes | No,
                       QString(), No) == Yes;
}

// Used by handlers with no type choice of their own: the chosen type is the filter's first entry,
// or empty for an empty filter.
QString DialogHandler::chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                                        const QString& startDir, QString* chosenType)
{
    if (chosenType)
        *chosenType = fileTypes(filter).value(0);
    return chooseSaveFile(title, filter, proposedName, startDir);
}

QString chooseOpenFile(const QString& title, const QString& filter, const QString& startDir)
{
    return current().chooseOpenFile(title, filter, startDir);
}

int execModal(QDialog& window)
{
    // Closed windows count even when the window's own code threw.
    auto closed = qScopeGuard([] { requestActivation(); });
    return current().execModal(window);
}

// ---- the real dialogs

int QtDialogHandler::showMessage(const MessageRequest& r)
{
    // An empty title takes the kind's title, for example "Attenzione" for a warning.
    const QString title = r.title.isEmpty() ? standardTitle(r.kind) : r.title;
    QMessageBox box(iconOf(r.kind), title, textForBox(r.text), QMessageBox::NoButton, dialogParent());
    // Wide enough for its title beside a window manager's buttons, and for a short
    // question on one line.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // A title 200 pixels wide gives 200*6/5+150 = 390, which is above the 320 minimum. A short
        // title keeps 320.
        const int width = std::max(kMinBoxWidth, box.fontMetrics().horizontalAdvance(title) * 6 / 5 + 150);
        // The spacer sits in a new last row that spans every column, so it sets a minimum width
        // without moving the existing items.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // Buttons are added in kButtons order, whatever order the flags were combined in.
    for (const ButtonInfo& b : kButtons) {
        if (r.buttons & b.button) {
            QPushButton* button = box.addButton(b.standard);
            button->setText(QString::fromUtf8(b.caption));
            if (r.defaultButton == b.button)
                box.setDefaultButton(button);
        }
    }
    // When no buttons were asked for, an OK is added so the box can still be closed. Pressing it
    // maps back to Ok.
    if (r.buttons == NoButton)
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
    // If no entry's standard button matches the one pressed, the loop finds nothing and NoButton
    // is returned.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonInfo& b : kButtons)
        if (b.standard == pressed)
            return b.button;
    return NoButton;
}

void QtDialogHandler::beep()
{
    QApplication::beep();
}

QString QtDialogHandler::chooseFolder(const QString& title, const QString& rootDir, const QString& startDir)
{
    // An empty startDir opens the dialog at the root.
    QFileDialog dlg(dialogParent(), title, startDir.isEmpty() ? rootDir : startDir);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    italianLabels(dlg, QStringLiteral("Scegli"));
    // With a root, the sidebar shows only the root, and entering a folder outside it sends the
    // dialog back to the root.
    if (!rootDir.isEmpty()) {
        dlg.setSidebarUrls({QUrl::fromLocalFile(rootDir)});
        QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg, [&dlg, rootDir](const QString& dir) {
            if (!isInside(dir, rootDir))
                dlg.setDirectory(rootDir);
        });
    }
    return runFileDialog(dlg);
}

namespace {

QString runSaveDialog(const QString& title, const QString& filter, const QString& proposedName, const QString& startDir,
                      bool confirmOverwrite, QString* chosenType = nullptr)
{
    QFileDialog dlg(dialogParent(), title, startDir, qtFilter(filter));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // With confirmOverwrite false, as on export, Qt's own question about replacing a file is
    // skipped.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    italianLabels(dlg, QStringLiteral("Salva"));
    if (!proposedName.isEmpty())
        dlg.selectFile(proposedName);
    const QString path = runFileDialog(dlg);
    // The selected name filter is reported in Qt's form, even when the dialog was cancelled.
    if (chosenType)
        *chosenType = dlg.selectedNameFilter();
    return path;
}

} // namespace

QString QtDialogHandler::chooseSaveFile(const QString& title, const QString& filter, const QString& proposedName,
                                        const QString& startDir)
{
    return runSaveDialog(title, filter, proposedName, startDir, true);
}

QString QtDialogHandler::chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                                          const QString& startDir, QString* chosenType)
{
    return runSaveDialog(title, filter, proposedName, startDir, false, chosenType);
}

QString QtDialogHandler::chooseOpenFile(const QString& title, const QString& filter, const QString& startDir)
{
    QFileDialog dlg(dialogParent(), title, startDir, qtFilter(filter));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the user accept only a single file that already exists.
    dlg.setFileMode(QFileDialog::ExistingFile);
    italianLabels(dlg, QStringLiteral("Apri"));
    return runFileDialog(dlg);
}

int QtDialogHandler::execModal(QDialog& window)
{
    return window.exec();
}

// ---- the script of the tests

QString DialogScript::Shown::describe() const
{
    // Builds the text for the log and failure messages, for example: Confirmation message
    // "Eliminare il record?" [Yes|No] default No.
    switch (type) {
    case Type::Message:
        return QStringLiteral("%1 message \"%2\" [%3]%4")
            .arg(QString::fromLatin1(messageKindName(kind)), text, buttonsName(buttons),
                 defaultButton == NoButton ? QString() : QStringLiteral(" default ") + buttonsName(defaultButton));
    case Type::Folder: return QStringLiteral("folder picker \"%1\"").arg(title);
    case Type::SaveFile: return QStringLiteral("save-file dialog \"%1\"").arg(title);
    case Type::OpenFile: return QStringLiteral("open-file dialog \"%1\"").arg(title);
    case Type::Modal: return QStringLiteral("modal window %1").arg(window);
    }
    return QString();
}

QString DialogScript::Expected::describe() const
{
    switch (type) {
    case Type::Message:
        // A negative defaultButton means any default is accepted, here and in matches, so it is
        // left out of the text.
        return QStringLiteral("%1 message %2\"%3\"%4")
            .arg(QString::fromLatin1(messageKindName(kind)), contains ? QStringLiteral("containing ") : QString(),
                 text,
                 defaultButton < 0 ? QString() : QStringLiteral(" default ") + buttonsName(defaultButton));
    case Type::Folder: return QStringLiteral("folder picker");
    case Type::SaveFile: return QStringLiteral("save-file dialog");
    case Type::OpenFile: return QStringLiteral("open-file dialog");
    case Type::Modal: return text.isEmpty() ? QStringLiteral("modal window") : QStringLiteral("modal window %1").arg(text);
    }
    return QString();
}

DialogScript::DialogScript(std::function<void(const QString&)> onFailure) : onFailure_(std::move(onFailure)) {}

DialogScript& DialogScript::expectMessage(MessageKind kind, const QString& text, int answer)
{
    Expected e;
    e.type = Type::Message;
    e.kind = kind;
    e.text = text;
    // This is the Button value that showMessage returns for this entry.
    e.button = answer;
    expected_.push_back(std::move(e));
    return *this;
}

DialogScript& DialogScript::expectMessageContaining(MessageKind kind, const QString& fragment, int answer)
{
    // Queued as an exact message, then switched to substring matching.
    expectMessage(kind, fragment, answer);
    expected_.back().contains = true;
    return *this;
}

DialogScript& DialogScript::expectFolder(const QString& answer)
{
    Expected e;
    e.type = Type::Folder;
    e.path = answer;
    expected_.push_back(std::move(e));
    return *this;
}

DialogScript& DialogScript::expectSaveFile(const QString& answer)
{
    // Queues the path through expectFolder, then changes the entry's type.
    expectFolder(answer);
    expected_.back().type = Type::SaveFile;
    return *this;
}

DialogScript& DialogScript::expectSaveFile(const QString& answer, const QString& type)
{
    expectSaveFile(answer);
    // When the dialog is shown, this is matched case-insensitively as a substring of a filter
    // entry.
    expected_.back().fileType = type;
    return *this;
}

DialogScript& DialogScript::expectOpenFile(const QString& answer)
{
    expectFolder(answer);
    expected_.back().type = Type::OpenFile;
    return *this;
}

DialogScript& DialogScript::withDefault(int button)
{
    // Applies to the most recently queued entry, and does nothing when the queue is empty. Only
    // message entries check it.
    if (!expected_.empty())
        expected_.back().defaultButton = button;
    return *this;
}

DialogScript& DialogScript::expectModal(std::function<int(QDialog&)> act)
{
    return expectModal(QString(), std::move(act));
}

DialogScript& DialogScript::expectModal(const QString& name, std::function<int(QDialog&)> act)
{
    Expected e;
    e.type = Type::Modal;
    // An empty name accepts any modal window. Otherwise the name must equal the window's object
    // name, or its class name when it has no object name.
    e.text = name;
    e.act = std::move(act);
    expected_.push_back(std::move(e));
    return *this;
}

QStringList DialogScript::remaining() const
{
    QStringList out;
    for (const Expected& e : expected_)
        out << e.describe();
    return out;
}

// Empties the queue, the shown history, the log and the beep count together.
void DialogScript::clear()
{
    expected_.clear();
    shown_.clear();
    log_.clear();
    beeps_ = 0;
}

bool DialogScript::matches(const Expected& e, const Shown& s) const
{
    // Entries of another type never match. Pickers match on their type alone, whatever their
    // title.
    if (e.type != s.type)
        return false;
    switch (s.type) {
    case Type::Message:
        return e.kind == s.kind && (e.contains ? s.text.contains(e.text) : s.text == e.text) &&
               (e.defaultButton < 0 || e.defaultButton == s.defaultButton);
    case Type::Modal:
        return e.text.isEmpty() || e.text == s.window;
    default:
        return true;
    }
}

void DialogScript::record(const Shown& s)
{
    shown_.push_back(s);
    log_ << s.describe();
}

bool DialogScript::take(const Shown& s, Expected& out)
{
    // Each dialog is recorded before matching, so the log also holds the unexpected ones.
    record(s);
    if (expected_.empty()) {
        if (onFailure_)
            onFailure_(QStringLiteral("unexpected %1 (no dialog expected)").arg(s.describe()));
        return false;
    }
    // On a mismatch the entry stays queued and the caller gets false, so it answers as a cancelled
    // dialog would.
    if (!matches(expected_.front(), s)) {
        if (onFailure_)
            onFailure_(QStringLiteral("unexpected %1, expected %2").arg(s.describe(), expected_.front().describe()));
        return false;
    }
    // Only a matching entry leaves the queue, in the order the entries were queued.
    out = std::move(expected_.front());
    expected_.pop_front();
    return true;
}

int DialogScript::showMessage(const MessageRequest& r)
{
    Shown s;
    s.type = Type::Message;
    s.kind = r.kind;
    s.title = r.title;
    s.text = r.text;
    s.buttons = r.buttons;
    s.defaultButton = r.defaultButton;
    Expected e;
    if (!take(s, e))
        return negativeAnswer(r.buttons);
    return e.button;
}

void DialogScript::beep()
{
    // Beeps are counted and logged but use up no queued entry.
    ++beeps_;
    log_ << QStringLiteral("beep");
}

QString DialogScript::pickPath(const Shown& s)
{
    Expected e;
    // An unmatched picker returns an empty path, as a cancelled dialog would.
    return take(s, e) ? e.path : QString();
}

QString DialogScript::chooseFolder(const QString& title, const QString& rootDir, const QString& startDir)
{
    Shown s;
    s.type = Type::Folder;
    s.title = title;
    s.rootDir = rootDir;
    s.startDir = startDir;
    return pickPath(s);
}

QString DialogScript::chooseSaveFile(const QString& title, const QString& filter, const QString& proposedName,
                                     const QString& startDir)
{
    // Save shares the export path with a null type pointer, so both expect a SaveFile entry.
    return chooseExportFile(title, filter, proposedName, startDir, nullptr);
}

QString DialogScript::chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                                       const QString& startDir, QString* chosenType)
{
    Shown s;
    s.type = Type::SaveFile;
    s.title = title;
    s.filter = filter;
    s.proposedName = proposedName;
    s.startDir = startDir;
    Expected e;
    if (!take(s, e))
        return QString();
    // The first entry is the type unless fileType matches another entry. For
    // "Excel|*.xlsx|CSV|*.csv" and fileType "csv", the chosen type is "CSV (*.csv)".
    const QStringList types = fileTypes(filter);
    QString chosen = types.value(0);
    if (!e.fileType.isEmpty()) {
        const auto it = std::find_if(types.begin(), types.end(),
                                     [&](const QString& t) { return t.contains(e.fileType, Qt::CaseInsensitive); });
        // If no entry matches, the failure is reported and the first type is kept.
        if (it != types.end())
            chosen = *it;
        else if (onFailure_)
            onFailure_(QStringLiteral("the save dialog \"%1\" has no file type %2 (%3)").arg(title, e.fileType, types.join(QStringLiteral(", "))));
    }
    if (chosenType)
        *chosenType = chosen;
    return e.path;
}

QString DialogScript::chooseOpenFile(const QString& title, const QString& filter, const QString& startDir)
{
    Shown s;
    s.type = Type::OpenFile;
    s.title = title;
    s.filter = filter;
    s.startDir = startDir;
    return pickPath(s);
}

int DialogScript::execModal(QDialog& window)
{
    Shown s;
    s.type = Type::Modal;
    s.title = window.windowTitle();
    // A window without an object name is known by its class name, which an expectModal name must
    // then use.
    s.window = window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                             : window.objectName();
    Expected e;
    // An unexpected window is never shown and counts as rejected.
    if (!take(s, e))
        return QDialog::Rejected;
    // The window is shown without its own event loop, so act can work on it and return the result.
    window.show();
    int result = QDialog::Rejected;
    {
        // The window is closed on every path, as a real modal window would be.
        auto close = qScopeGuard([&] {
            if (window.isVisible())
                window.done(result);
        });
        // Without an act the window is closed as rejected.
        result = e.act ? e.act(window) : QDialog::Rejected;
    }
    return result;
}

} // namespace ui
