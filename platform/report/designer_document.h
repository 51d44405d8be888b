#pragma once
// The template open in the designer: its content, the page shown, the
// selection, undo and redo, and the file it belongs to. Every change is one
// step of undo: apply() for a change made at once, a gesture for one the mouse
// makes a little at a time (a drag) and that counts when the button is let go.

#include "platform/report/report_template.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace report {

// A band of the current page (object -1), or an object of one of its bands.
struct ElementRef {
    int band = -1;
    int object = -1;
    bool isObject() const { return object >= 0; }
    auto operator<=>(const ElementRef&) const = default;
};

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    // What the property editor shows: the report, the current page, or the
    // selected bands and objects.
    enum class Scope { Report, Page, Elements };

    explicit DesignerDocument(QObject* parent = nullptr);

    // A template just read from path (or new when path is empty): no undo, not modified.
    void reset(Template t, const QString& path);
    const Template& templ() const { return t_; }
    const QString& path() const { return path_; }
    // The file as it will be written.
    QByteArray bytes() const;
    bool modified() const { return bytes() != saved_; }
    // Why the engine could not read the template back as it would be written;
    // empty when it can.
    QString readProblem(const QString& fileName) const;
    // Writes the whole file or nothing (a temporary file renamed over the old
    // one); throws TemplateError. The document belongs to path from now on.
    void save(const QString& path);

    // ---- the page shown
    int pageIndex() const { return page_; }
    void setPageIndex(int page);
    const TemplatePage& page() const { return t_.pages.at(size_t(page_)); }

    // ---- selection on the page shown
    Scope scope() const { return scope_; }
    const std::vector<ElementRef>& selection() const { return selection_; }
    bool isSelected(const ElementRef& e) const;
    // The element the handles and the keyboard act on: the first one selected.
    ElementRef primary() const { return selection_.empty() ? ElementRef{} : selection_.front(); }
    std::vector<ElementRef> selectedObjects() const;
    void select(std::vector<ElementRef> elements);
    void selectReport();
    void selectPage();
    // Adds the element, or takes it away when it is selected already.
    void toggle(const ElementRef& e);
    void selectAllObjects();

    const Band* band(const ElementRef& e) const;
    const ReportObject* object(const ElementRef& e) const;
    // A name no object of the template has yet: prefix + the first free number.
    QString freeName(const QString& prefix) const;

    // ---- changes
    // One step of undo, named for the menu ("Sposta"); a change that alters
    // nothing leaves no step.
    void apply(const QString& what, const std::function<void(Template&)>& change);
    // A gesture: each update starts again from the template as it was at the
    // beginning; the end makes it one step, cancel puts it back.
    void beginGesture(const QString& what);
    bool inGesture() const { return gesture_; }
    // selection, when given, is what the change leaves selected.
    void updateGesture(const std::function<void(Template&)>& change,
                       std::optional<std::vector<ElementRef>> selection = std::nullopt);
    void endGesture();
    void cancelGesture();

    // ---- the editing commands, each one step of undo
    // Moves the selected objects by dx, dy mm.
    void moveSelection(double dx, double dy);
    // Makes the selected objects wider and taller by dw, dh mm (boxes never below 0).
    void resizeSelection(double dw, double dh);
    // Changes the selected band's height by dh mm (never below 0).
    void resizeBand(double dh);
    // Deletes the selected objects, or the selected band with its objects.
    void deleteSelection();
    // Adds an object to a band of the page shown and selects it.
    ElementRef addObject(int band, ReportObject o);
    // Inserts a band after the one given (-1: at the end) and selects it.
    int addBand(Band b, int after);
    // Adds an empty page after the one shown, or deletes the page shown (the
    // last page stays).
    void addPage();
    void deletePage();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    QString undoText() const { return undo_.empty() ? QString() : undo_.back().what; }
    QString redoText() const { return redo_.empty() ? QString() : redo_.back().what; }
    void undo();
    void redo();

signals:
    // The template, the page shown or the undo steps changed.
    void changed();
    void selectionChanged();

private:
    struct Step {
        QString what;
        Template t;
        int page = 0;
        Scope scope = Scope::Page;
        std::vector<ElementRef> selection;
    };
    Step current(const QString& what) const;
    void restore(const Step& s);
    bool sameSelection(const Step& s) const;
    void dropInvalidSelection();

    Template t_;
    QString path_;
    QByteArray saved_;
    int page_ = 0;
    Scope scope_ = Scope::Page;
    std::vector<ElementRef> selection_;
    std::vector<Step> undo_, redo_;
    bool gesture_ = false;
    Step gestureStart_;
};

} // namespace report
