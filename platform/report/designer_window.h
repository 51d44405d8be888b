#pragma once
// The report designer: the window in which a template is changed and saved.
// The page to scale with its bands and objects, the outline of the template,
// the property editor, the commands (open, save, save as, preview on the live
// data, undo and redo, bands and objects added and deleted, page set-up) and a
// question before closing with unsaved changes. It works on the template the
// report component holds, and leaves in it what it last opened or saved.

#include "platform/report/designer_canvas.h"
#include "platform/report/designer_document.h"
#include "platform/report/designer_property_editor.h"

#include <QDialog>

#include <map>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenuBar;
class QScrollArea;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace report {

class Report;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // Designs the template the report holds, read from the report's file.
    explicit DesignerWindow(Report& report, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    DesignerDocument& document() { return doc_; }

    // ---- the commands; false when cancelled or refused
    bool openFile();
    bool saveFile();
    bool saveFileAs();
    void preview();
    void pageSetup();
    void addBand(BandType type);
    void insertObject(ObjectKind kind);
    void editText(const ElementRef& e);
    // The question about unsaved changes; true when the window may close.
    bool maySave();
    // Closing asks first.
    void reject() override;

    // The tool button of an action of the tool bar.
    QToolButton* buttonOf(QAction* action) const;

    QMenuBar* menuBar = nullptr;
    QToolBar* toolBar = nullptr;
    QTabBar* pages = nullptr;
    QScrollArea* area = nullptr;
    DesignCanvas* canvas = nullptr;
    QTreeWidget* outline = nullptr;
    PropertyEditor* properties = nullptr;
    QComboBox* zoomBox = nullptr;
    QLabel* status = nullptr;

    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* previewAction = nullptr;
    QAction* closeAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* selectAllAction = nullptr;
    QAction* pageSetupAction = nullptr;
    QAction* newPageAction = nullptr;
    QAction* deletePageAction = nullptr;
    QAction* pointerAction = nullptr; // selecting, no object to place
    std::map<ObjectKind, QAction*> objectActions;
    std::map<BandType, QAction*> bandActions;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    bool write(const QString& path);
    QString shownName() const;
    void refreshTitle();
    void refreshActions();
    void refreshPages();
    void refreshOutline();
    void markOutline();
    void outlineChosen();

    Report& report_;
    DesignerDocument doc_;
    QActionGroup* tools_ = nullptr;
};

} // namespace report
