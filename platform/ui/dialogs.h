#pragma once
// The dialogs service: every message box, folder or file picker and modal window
// of the program goes through here, so tests can script them and no test ever
// waits on a real dialog.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace ui {

enum class MessageKind { Confirmation, Information, Warning, Error, Plain };

enum Button : int {
    NoButton = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 4,
    No = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
    Close = 128
};

struct MessageRequest {
    MessageKind kind = MessageKind::Plain;
    QString title; // empty: the standard title of the kind
    QString text;
    int buttons = Ok;
    // The button Enter presses; NoButton leaves it to the box (the first of Yes and OK).
    int defaultButton = NoButton;
};

// Shows a message box; the button pressed, NoButton when it was closed otherwise.
// defaultButton, one of buttons, is the one Enter presses.
int showMessage(MessageKind kind, const QString& text, int buttons, const QString& title = {},
                int defaultButton = NoButton);
void beep();
// The folder chosen, "" on cancel. Browsing stays inside rootDir when it is given.
QString chooseFolder(const QString& title, const QString& rootDir, const QString& startDir);
// filter: "Excel (*.xlsx);;Tutti (*)" or the pipe form "Excel|*.xlsx|Tutti|*.*".
QString chooseSaveFile(const QString& title, const QString& filter, const QString& proposedName,
                       const QString& startDir);
// The same dialog without its own question about an existing file: for a caller
// that completes the name (adds the ending) and asks about the file it will write
// (mayReplaceFile). chosenType, when given, receives the entry of filter chosen in
// the dialog's "Tipo" list, in Qt's form ("File PDF (*.pdf)").
QString chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                         const QString& startDir, QString* chosenType = nullptr);
// Before a save replaces an existing file: true when nothing is at path, or when
// the user, asked "Il file ... esiste già. Sostituirlo?" (No the default), says yes.
bool mayReplaceFile(const QString& path);
QString chooseOpenFile(const QString& title, const QString& filter, const QString& startDir);
// Runs one of the program's own modal windows; its QDialog::exec result. The main
// window's activation follows when it closes (see handler.h).
int execModal(QDialog& window);

const char* messageKindName(MessageKind kind);
// The text as a real message box shows it: a mark after a blank (" ?") is kept
// on the line of its word.
QString textForBox(const QString& text);
QString buttonsName(int buttons);

class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual int showMessage(const MessageRequest& request) = 0;
    virtual void beep() = 0;
    virtual QString chooseFolder(const QString& title, const QString& rootDir, const QString& startDir) = 0;
    virtual QString chooseSaveFile(const QString& title, const QString& filter, const QString& proposedName,
                                   const QString& startDir) = 0;
    virtual QString chooseOpenFile(const QString& title, const QString& filter, const QString& startDir) = 0;
    virtual int execModal(QDialog& window) = 0;
    // A handler without a dialog of its own answers it as any save dialog, with the
    // first file type chosen.
    virtual QString chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                                     const QString& startDir, QString* chosenType);
};

// nullptr: the real Qt dialogs.
void setDialogHandler(DialogHandler* handler);
DialogHandler* dialogHandler();

// The real dialogs, with Italian titles and buttons.
class QtDialogHandler : public DialogHandler {
public:
    int showMessage(const MessageRequest& request) override;
    void beep() override;
    QString chooseFolder(const QString& title, const QString& rootDir, const QString& startDir) override;
    QString chooseSaveFile(const QString& title, const QString& filter, const QString& proposedName,
                           const QString& startDir) override;
    QString chooseOpenFile(const QString& title, const QString& filter, const QString& startDir) override;
    int execModal(QDialog& window) override;
    QString chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                             const QString& startDir, QString* chosenType) override;
};

// A script of the dialogs a test expects, in order, with their answers. A dialog
// that does not match the next expectation, or comes when none is left, is
// reported through the failure callback and answered negatively (Cancel, No, "",
// Rejected) without consuming the script, so nothing ever blocks.
class DialogScript : public DialogHandler {
public:
    enum class Type { Message, Folder, SaveFile, OpenFile, Modal };

    // One dialog as it was shown.
    struct Shown {
        Type type = Type::Message;
        MessageKind kind = MessageKind::Plain;
        QString title;
        QString text;    // message text
        int buttons = 0; // message buttons
        int defaultButton = NoButton;
        QString rootDir;
        QString startDir;
        QString filter;
        QString proposedName;
        QString window;  // modal window: objectName, or class name when it has none
        QString describe() const;
    };

    explicit DialogScript(std::function<void(const QString&)> onFailure = {});

    // Messages: the text must be equal (or contain the fragment); answer is the button pressed.
    DialogScript& expectMessage(MessageKind kind, const QString& text, int answer);
    DialogScript& expectMessageContaining(MessageKind kind, const QString& fragment, int answer);
    DialogScript& expectConfirmation(const QString& text, int answer) { return expectMessage(MessageKind::Confirmation, text, answer); }
    DialogScript& expectInfo(const QString& text) { return expectMessage(MessageKind::Information, text, Ok); }
    DialogScript& expectWarning(const QString& text) { return expectMessage(MessageKind::Warning, text, Ok); }
    DialogScript& expectError(const QString& text) { return expectMessage(MessageKind::Error, text, Ok); }
    DialogScript& expectPlain(const QString& text) { return expectMessage(MessageKind::Plain, text, Ok); }
    // Pickers: answer is the path chosen, "" for cancel.
    DialogScript& expectFolder(const QString& answer);
    DialogScript& expectSaveFile(const QString& answer);
    // A save dialog whose "Tipo" list is set to the entry of its filter that names
    // type ("CSV"), then answered; without it the first entry stays chosen.
    DialogScript& expectSaveFile(const QString& answer, const QString& type);
    DialogScript& expectOpenFile(const QString& answer);
    // The message just expected must have this default button (NoButton: none of its own).
    DialogScript& withDefault(int button);
    // Modal windows: act works on the real window (shown, not modal) and returns
    // its result; the window is closed with that result if act left it open.
    // name, when given, must equal the window's objectName or class name.
    DialogScript& expectModal(std::function<int(QDialog&)> act);
    DialogScript& expectModal(const QString& name, std::function<int(QDialog&)> act);

    bool done() const { return expected_.empty(); }
    QStringList remaining() const;
    int beeps() const { return beeps_; }
    const std::vector<Shown>& shown() const { return shown_; }
    // Every beep ("beep") and dialog in the order they came.
    const QStringList& log() const { return log_; }
    void clear();

    int showMessage(const MessageRequest& request) override;
    void beep() override;
    QString chooseFolder(const QString& title, const QString& rootDir, const QString& startDir) override;
    QString chooseSaveFile(const QString& title, const QString& filter, const QString& proposedName,
                           const QString& startDir) override;
    QString chooseOpenFile(const QString& title, const QString& filter, const QString& startDir) override;
    int execModal(QDialog& window) override;
    QString chooseExportFile(const QString& title, const QString& filter, const QString& proposedName,
                             const QString& startDir, QString* chosenType) override;

private:
    struct Expected {
        Type type = Type::Message;
        MessageKind kind = MessageKind::Plain;
        QString text;       // message text or modal window name
        bool contains = false;
        int button = NoButton;
        int defaultButton = -1; // -1: not checked
        QString path;
        QString fileType; // save dialogs: the file type chosen
        std::function<int(QDialog&)> act;
        QString describe() const;
    };

    // Records the dialog and takes the next expectation when it matches;
    // false (failure reported) otherwise.
    bool take(const Shown& shown, Expected& out);
    bool matches(const Expected& e, const Shown& s) const;
    void record(const Shown& s);
    QString pickPath(const Shown& s);

    std::function<void(const QString&)> onFailure_;
    std::deque<Expected> expected_;
    std::vector<Shown> shown_;
    QStringList log_;
    int beeps_ = 0;
};

} // namespace ui
