/*
 * Runs the template designer dialog around one DesignerDocument, loaded from the report's template
 * when the dialog opens. The constructor builds actions, menus, tool bar, page tabs, a canvas in a
 * scroll area, an outline tree and the property editor. The document's changed and
 * selectionChanged signals then drive every refresh. User commands go to the document (apply,
 * undo, addBand and the like), so each edit is one undo step. Opening a file and saving one
 * without problems also reload report_ from that file, and the preview prints a separate Report
 * that shares report_'s data.
 */
#include "platform/report/designer_window.h"

#include "platform/report/designer_expression.h"
#include "platform/report/designer_page_setup.h"
#include "platform/report/designer_properties.h"
#include "platform/report/report.h"
#include "platform/report/template_unknowns.h"
#include "platform/report/template_xml.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"
#include "platform/ui/wait_cursor.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

// The file-dialog filter for open and save.
const QString kFilter = QStringLiteral("LazReport|*.lrf");

// Data roles on outline items. Every item stores its kind; page, band and object items also store
// their indexes, which outlineChosen turns back into a selection.
enum OutlineRole { KindRole = Qt::UserRole, PageRole, BandRole, ObjectRole };
enum OutlineKind { OutlineReport, OutlinePage, OutlineBand, OutlineObject };

// Heights of new bands, mm.
double newBandHeight(BandType t)
{
    // Example: a data band gets 6, a Title or PageHeader 15, any other band 10.
    return isDataBand(t) ? 6 : t == BandType::Title || t == BandType::PageHeader ? 15 : 10;
}

} // namespace

DesignerWindow::DesignerWindow(Report& report, QWidget* parent) : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("frDesigner1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The document has to be filled before the canvas and property editor are made, since the
    // property editor builds its rows from it in its constructor.
    doc_.reset(report.templ(), report.fileName());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Actions are made before the menus and tool bar that list them.
    buildActions();
    buildMenus();
    column->setMenuBar(menuBar);
    buildToolBar();
    column->addWidget(toolBar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("divisore"));
    column->addWidget(split, 1);

    auto* left = new QWidget(split);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    pages = new QTabBar(left);
    pages->setObjectName(QStringLiteral("pagine"));
    pages->setExpanding(false);
    leftColumn->addWidget(pages);
    area = new QScrollArea(left);
    area->setObjectName(QStringLiteral("foglio"));
    area->setBackgroundRole(QPalette::Dark);
    canvas = new DesignCanvas(doc_, area);
    area->setWidget(canvas);
    leftColumn->addWidget(area, 1);

    auto* right = new QSplitter(Qt::Vertical, split);
    outline = new QTreeWidget(right);
    outline->setObjectName(QStringLiteral("struttura"));
    outline->setHeaderLabel(QStringLiteral("Struttura"));
    properties = new PropertyEditor(doc_, report_, right);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 3);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The canvas side takes the extra width when the window grows; the right column keeps its
    // size.
    split->setSizes({900, 380});

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("stato"));
    status->setContentsMargins(8, 3, 8, 3);
    column->addWidget(status);

    connect(&doc_, &DesignerDocument::changed, this, [this] {
        refreshTitle();
        refreshActions();
        refreshPages();
        refreshOutline();
    });
    connect(&doc_, &DesignerDocument::selectionChanged, this, [this] {
        refreshActions();
        markOutline();
    });
    connect(canvas, &DesignCanvas::pointerAt, status, &QLabel::setText);
    // Once an object has been placed, the tool goes back to selection.
    connect(canvas, &DesignCanvas::insertFinished, this, [this] { pointerAction->setChecked(true); });
    connect(canvas, &DesignCanvas::editTextRequested, this,
            [this](const ElementRef& e) { ui::runHandler([&] { editText(e); }); });
    connect(pages, &QTabBar::currentChanged, this, [this](int i) {
        // Only a user's tab change reaches the document; refreshPages blocks signals while it sets
        // tabs.
        if (i >= 0 && i != doc_.pageIndex())
            doc_.setPageIndex(i);
    });
    connect(outline, &QTreeWidget::currentItemChanged, this, [this] { outlineChosen(); });

    refreshTitle();
    refreshActions();
    refreshPages();
    refreshOutline();
    if (const QScreen* s = screen()) {
        const QRect a = s->availableGeometry();
        // Capped at the available screen area: on a 1280×800 screen the window opens at that size
        // instead of 1500×960.
        resize(std::min(a.width(), 1500), std::min(a.height(), 960));
    } else {
        resize(1500, 960);
    }
    canvas->setFocus();
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::buildActions()
{
    // Every action runs its command through ui::runHandler and is added to the dialog, so its
    // shortcut works anywhere in the window.
    auto action = [this](const QString& caption, const QKeySequence& keys, const std::function<void()>& fn) {
        auto* a = new QAction(caption, this);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        addAction(a);
        connect(a, &QAction::triggered, this, [fn] { ui::runHandler(fn); });
        return a;
    };
    openAction = action(QStringLiteral("Apri..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openFile(); });
    saveAction = action(QStringLiteral("Salva"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveFile(); });
    saveAsAction = action(QStringLiteral("Salva con nome..."), QKeySequence(), [this] { saveFileAs(); });
    previewAction = action(QStringLiteral("Anteprima"), QKeySequence(Qt::Key_F9), [this] { preview(); });
    closeAction = action(QStringLiteral("Chiudi"), QKeySequence(), [this] { close(); });
    undoAction = action(QStringLiteral("Annulla"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { doc_.undo(); });
    redoAction = action(QStringLiteral("Ripeti"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { doc_.redo(); });
    deleteAction = action(QStringLiteral("Elimina"), QKeySequence(Qt::Key_Delete), [this] { doc_.deleteSelection(); });
    selectAllAction = action(QStringLiteral("Seleziona tutti gli oggetti"), QKeySequence(Qt::CTRL | Qt::Key_A),
                             [this] { doc_.selectAllObjects(); });
    pageSetupAction = action(QStringLiteral("Impostazione pagina..."), QKeySequence(), [this] { pageSetup(); });
    newPageAction = action(QStringLiteral("Nuova pagina"), QKeySequence(), [this] { doc_.addPage(); });
    deletePageAction = action(QStringLiteral("Elimina pagina"), QKeySequence(), [this] { doc_.deletePage(); });

    // Exclusive, so exactly one of the selection tool and the object tools is ticked; the ticked
    // one shows the canvas's insert mode.
    tools_ = new QActionGroup(this);
    tools_->setExclusive(true);
    pointerAction = new QAction(QStringLiteral("Seleziona"), tools_);
    pointerAction->setCheckable(true);
    pointerAction->setChecked(true);
    connect(pointerAction, &QAction::triggered, this, [this] { canvas->setInsertKind(std::nullopt); });
    for (const ObjectKindName& k : objectKinds()) {
        auto* a = new QAction(k.caption, tools_);
        a->setCheckable(true);
        const ObjectKind kind = k.kind;
        connect(a, &QAction::triggered, this, [this, kind] { insertObject(kind); });
        objectActions[kind] = a;
    }
    for (const BandKind& k : bandKinds()) {
        // Band actions are not checkable: each adds a band at once instead of starting a mode.
        auto* a = new QAction(k.caption, this);
        const BandType type = k.type;
        connect(a, &QAction::triggered, this, [this, type] { ui::runHandler([&] { addBand(type); }); });
        bandActions[type] = a;
    }
}

void DesignerWindow::buildMenus()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menu"));
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->addAction(openAction);
    file->addAction(saveAction);
    file->addAction(saveAsAction);
    file->addSeparator();
    file->addAction(previewAction);
    file->addSeparator();
    file->addAction(closeAction);
    QMenu* edit = menuBar->addMenu(QStringLiteral("Modifica"));
    edit->addAction(undoAction);
    edit->addAction(redoAction);
    edit->addSeparator();
    edit->addAction(deleteAction);
    edit->addAction(selectAllAction);
    QMenu* insert = menuBar->addMenu(QStringLiteral("Inserisci"));
    QMenu* bands = insert->addMenu(QStringLiteral("Banda"));
    for (const BandKind& k : bandKinds())
        bands->addAction(bandActions[k.type]);
    insert->addSeparator();
    for (const ObjectKindName& k : objectKinds())
        insert->addAction(objectActions[k.kind]);
    QMenu* page = menuBar->addMenu(QStringLiteral("Pagina"));
    page->addAction(pageSetupAction);
    page->addSeparator();
    page->addAction(newPageAction);
    page->addAction(deletePageAction);
}

void DesignerWindow::buildToolBar()
{
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("barra"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(openAction);
    toolBar->addAction(saveAction);
    toolBar->addAction(previewAction);
    toolBar->addSeparator();
    toolBar->addAction(undoAction);
    toolBar->addAction(redoAction);
    toolBar->addAction(deleteAction);
    toolBar->addSeparator();
    toolBar->addAction(pointerAction);
    for (const ObjectKindName& k : objectKinds())
        toolBar->addAction(objectActions[k.kind]);
    auto* bandButton = new QToolButton(toolBar);
    bandButton->setObjectName(QStringLiteral("bandaButton"));
    bandButton->setText(QStringLiteral("Banda"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    for (const BandKind& k : bandKinds())
        bandMenu->addAction(bandActions[k.type]);
    bandButton->setMenu(bandMenu);
    toolBar->addWidget(bandButton);
    toolBar->addSeparator();
    toolBar->addAction(pageSetupAction);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(QStringLiteral(" Zoom "), toolBar));
    zoomBox = new QComboBox(toolBar);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    // The box starts at 100%; only a user's choice changes the canvas zoom.
    zoomBox->setCurrentIndex(zoomBox->findData(100));
    connect(zoomBox, &QComboBox::activated, this, [this](int i) { canvas->setZoom(zoomBox->itemData(i).toInt()); });
    toolBar->addWidget(zoomBox);
}

QToolButton* DesignerWindow::buttonOf(QAction* action) const
{
    // Null when the action has no button on the tool bar.
    return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
}

QString DesignerWindow::shownName() const
{
    return doc_.path().isEmpty() ? QStringLiteral("(nuovo)") : QFileInfo(doc_.path()).fileName();
}

void DesignerWindow::refreshTitle()
{
    // The trailing asterisk marks unsaved changes.
    setWindowTitle(QStringLiteral("Progettazione report - ") + shownName() + (doc_.modified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::refreshActions()
{
    undoAction->setEnabled(doc_.canUndo());
    // Menu captions name the step: "Annulla: Modifica altezza".
    undoAction->setText(doc_.canUndo() ? QStringLiteral("Annulla: ") + doc_.undoText() : QStringLiteral("Annulla"));
    redoAction->setEnabled(doc_.canRedo());
    redoAction->setText(doc_.canRedo() ? QStringLiteral("Ripeti: ") + doc_.redoText() : QStringLiteral("Ripeti"));
    deleteAction->setEnabled(!doc_.selection().empty());
    // The last page can never be deleted from here.
    deletePageAction->setEnabled(doc_.templ().pages.size() > 1);
    // The tool bar keeps its short captions.
    if (QToolButton* b = buttonOf(undoAction))
        b->setText(QStringLiteral("Annulla"));
    if (QToolButton* b = buttonOf(redoAction))
        b->setText(QStringLiteral("Ripeti"));
}

void DesignerWindow::refreshPages()
{
    // Without the blocker, tab changes made here would call setPageIndex and change the document's
    // page.
    const QSignalBlocker block(pages);
    while (pages->count() > int(doc_.templ().pages.size()))
        pages->removeTab(pages->count() - 1);
    while (pages->count() < int(doc_.templ().pages.size()))
        pages->addTab(QString());
    for (int i = 0; i < pages->count(); ++i)
        pages->setTabText(i, QStringLiteral("Pagina %1").arg(i + 1));
    pages->setCurrentIndex(doc_.pageIndex());
}

void DesignerWindow::refreshOutline()
{
    const QSignalBlocker block(outline);
    outline->clear();
    const Template& t = doc_.templ();
    // Rebuilt from scratch on every document change; the blocker keeps clear() and the new items
    // from reaching outlineChosen.
    auto* root = new QTreeWidgetItem(outline, {t.title.isEmpty() ? QStringLiteral("Report") : QStringLiteral("Report: ") + t.title});
    root->setData(0, KindRole, OutlineReport);
    for (int p = 0; p < int(t.pages.size()); ++p) {
        auto* page = new QTreeWidgetItem(root, {QStringLiteral("Pagina %1").arg(p + 1)});
        page->setData(0, KindRole, OutlinePage);
        page->setData(0, PageRole, p);
        const auto& bands = t.pages[size_t(p)].bands;
        // Bands are listed in print order, but BandRole stores the band's index in the page's band
        // vector, which ElementRef uses.
        for (int b : t.pages[size_t(p)].printOrder()) {
            const Band& band = bands[size_t(b)];
            auto* bi = new QTreeWidgetItem(page, {bandCaption(band.type) + (band.name.isEmpty() ? QString() : QStringLiteral(": ") + band.name)});
            bi->setData(0, KindRole, OutlineBand);
            bi->setData(0, PageRole, p);
            bi->setData(0, BandRole, b);
            for (int o = 0; o < int(band.objects.size()); ++o) {
                const ReportObject& obj = band.objects[size_t(o)];
                auto* oi = new QTreeWidgetItem(bi, {(obj.name.isEmpty() ? QStringLiteral("(senza nome)") : obj.name) +
                                                    QStringLiteral(" (") + objectCaption(obj.kind).toLower() +
                                                    QLatin1Char(')')});
                oi->setData(0, KindRole, OutlineObject);
                oi->setData(0, PageRole, p);
                oi->setData(0, BandRole, b);
                oi->setData(0, ObjectRole, o);
            }
        }
    }
    // Expanded down to the bands, so objects are visible.
    outline->expandToDepth(2);
    markOutline();
}

void DesignerWindow::markOutline()
{
    const QSignalBlocker block(outline);
    // With several objects selected, only the primary one is marked.
    const ElementRef lead = doc_.primary();
    for (QTreeWidgetItemIterator it(outline); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const int kind = item->data(0, KindRole).toInt();
        bool current = false;
        switch (doc_.scope()) {
        case DesignerDocument::Scope::Report: current = kind == OutlineReport; break;
        case DesignerDocument::Scope::Page:
            current = kind == OutlinePage && item->data(0, PageRole).toInt() == doc_.pageIndex();
            break;
        case DesignerDocument::Scope::Elements:
            current = kind == (lead.isObject() ? OutlineObject : OutlineBand) &&
                      item->data(0, PageRole).toInt() == doc_.pageIndex() && item->data(0, BandRole).toInt() == lead.band &&
                      (!lead.isObject() || item->data(0, ObjectRole).toInt() == lead.object);
            break;
        }
        if (current) {
            // Signals are blocked, so marking an item does not call outlineChosen and change the
            // selection. With no match, the previous current item stays.
            outline->setCurrentItem(item);
            outline->scrollToItem(item);
            return;
        }
    }
}

void DesignerWindow::outlineChosen()
{
    QTreeWidgetItem* item = outline->currentItem();
    if (!item)
        return;
    const int kind = item->data(0, KindRole).toInt();
    if (kind == OutlineReport) {
        doc_.selectReport();
        return;
    }
    // The page is set before selecting, because an ElementRef holds only band and object indexes
    // within the current page.
    doc_.setPageIndex(item->data(0, PageRole).toInt());
    if (kind == OutlinePage)
        doc_.selectPage();
    else if (kind == OutlineBand)
        doc_.select({ElementRef{item->data(0, BandRole).toInt(), -1}});
    else
        doc_.select({ElementRef{item->data(0, BandRole).toInt(), item->data(0, ObjectRole).toInt()}});
}

// ---- commands

bool DesignerWindow::maySave()
{
    // True means the caller may go on and drop the current template.
    if (!doc_.modified())
        return true;
    const int answer = ui::showMessage(ui::MessageKind::Confirmation,
                                       QStringLiteral("Il modello %1 è stato modificato.\nSalvare le modifiche?").arg(shownName()),
                                       ui::Yes | ui::No | ui::Cancel);
    if (answer == ui::Yes)
        return saveFile();
    // Yes goes on only when the save succeeded; Cancel or closing the box answers false.
    return answer == ui::No;
}

void DesignerWindow::reject()
{
    bool close = false;
    // Reached by Escape and the window's close button; the dialog stays open unless maySave
    // agrees.
    ui::runHandler([&] { close = maySave(); });
    if (close)
        QDialog::reject();
}

bool DesignerWindow::openFile()
{
    if (!maySave())
        return false;
    const QString start = doc_.path().isEmpty() ? QString() : QFileInfo(doc_.path()).absolutePath();
    const QString path = ui::chooseOpenFile(QStringLiteral("Apri"), kFilter, start);
    if (path.isEmpty())
        return false;
    try {
        // The template is read first, so a file that fails to parse leaves both the report and the
        // document as they were.
        Template t = loadTemplate(path);
        report_.loadFromFile(path);
        doc_.reset(std::move(t), path);
    } catch (const TemplateError& e) {
        ui::showMessage(ui::MessageKind::Error, QString::fromUtf8(e.what()), ui::Ok);
        return false;
    }
    // Reported after the document is reset, on the report just loaded.
    warnAboutUnknowns(report_);
    return true;
}

bool DesignerWindow::write(const QString& path)
{
    // What the print would not read is saved only when the user says so, and
    // Enter keeps the file the prints read.
    const QString problem = doc_.readProblem(QFileInfo(path).fileName());
    // No is the default button. Refused means nothing is written and saveFile reports false, so
    // maySave keeps the window open.
    if (!problem.isEmpty() &&
        ui::showMessage(ui::MessageKind::Confirmation,
                        QStringLiteral("Il modello, così com'è, non potrà essere letto dalle stampe:\n%1\n\nSalvarlo comunque in %2?")
                            .arg(problem, path),
                        ui::Yes | ui::No, QString(), ui::No) != ui::Yes)
        return false;
    try {
        doc_.save(path);
    } catch (const TemplateError& e) {
        ui::showMessage(ui::MessageKind::Error, QString::fromUtf8(e.what()), ui::Ok);
        return false;
    }
    // The report holds what was saved, as a print would load it.
    if (problem.isEmpty())
        report_.loadFromFile(path);
    return true;
}

bool DesignerWindow::saveFile()
{
    if (doc_.path().isEmpty())
        return saveFileAs();
    return write(doc_.path());
}

bool DesignerWindow::saveFileAs()
{
    const QString start = doc_.path().isEmpty() ? QString() : QFileInfo(doc_.path()).absolutePath();
    QString path = ui::chooseExportFile(QStringLiteral("Salva con nome"), kFilter, shownName(), start);
    if (path.isEmpty())
        return false;
    // "prezzi" becomes "prezzi.lrf", "prezzi.LRF" is kept; the replace question below then asks
    // about the final name.
    if (QFileInfo(path).suffix().compare(QLatin1String("lrf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".lrf");
    // Asked about the file that will be written, whatever was typed: "prezziele"
    // replaces prezziele.lrf only when the user says so.
    if (!ui::mayReplaceFile(path))
        return false;
    return write(path);
}

void DesignerWindow::preview()
{
    // A report of its own, on the same data: the component keeps its template.
    Report shown;
    // The preview runs on a separate Report, so report_'s template is not replaced by an unsaved
    // one.
    shareData(report_, shown);
    // An untitled template takes the file name, or "(nuovo)".
    shown.setTitle(doc_.templ().title.isEmpty() ? shownName() : doc_.templ().title);
    shown.setTemplate(doc_.templ());
    PreparedReport prepared;
    {
        ui::WaitCursor wait;
        // Only preparing runs under the wait cursor; the cursor returns before the preview shows.
        prepared = shown.prepare();
    }
    shown.showPreview(prepared);
}

void DesignerWindow::pageSetup()
{
    PageSetupDialog dlg(doc_.page(), this);
    if (ui::execModal(dlg) != QDialog::Accepted)
        return;
    const TemplatePage result = dlg.chosenPage();
    // Taken before apply so the lambda edits the page that was set up.
    const int page = doc_.pageIndex();
    doc_.apply(QStringLiteral("Impostazione pagina"), [&](Template& t) { t.pages[size_t(page)] = result; });
}

void DesignerWindow::addBand(BandType type)
{
    Band b;
    b.type = type;
    b.height = newBandHeight(type);
    const ElementRef lead = doc_.primary();
    const auto& bands = doc_.page().bands;
    // The data band above the place of the new one decides its depth: detail
    // rows and their header go one below it, a detail footer closes its rows,
    // a group groups them.
    const Band* above = nullptr;
    // Walks print order up to the primary band and keeps the last data band seen. When that band
    // is not found, for example with nothing selected, the walk runs to the end and the page's
    // last data band is used.
    for (int i : doc_.page().printOrder()) {
        if (bands[size_t(i)].isData())
            above = &bands[size_t(i)];
        if (i == lead.band)
            break;
    }
    const int aboveDepth = above ? above->depth : 0;
    // Example: above at depth 1 gives a DetailData or DetailHeader depth 2, a DetailFooter depth
    // 1, a group depth 1. With no data band above, a DetailFooter still gets depth 1 and a group
    // 0. Other types keep Band's default depth.
    if (type == BandType::DetailData || type == BandType::DetailHeader)
        b.depth = aboveDepth + 1;
    else if (type == BandType::DetailFooter)
        b.depth = std::max(aboveDepth, 1);
    else if (type == BandType::GroupHeader || type == BandType::GroupFooter)
        b.depth = aboveDepth;
    if (isDataBand(type)) {
        // The data set of a data band already on the page, else the report's first.
        for (const Band& other : bands)
            if (other.isData() && !other.dataSet.isEmpty())
                b.dataSet = other.dataSet;
        if (b.dataSet.isEmpty() && !report_.dataSets().empty())
            b.dataSet = report_.dataSets().front().name;
    }
    if (type == BandType::GroupHeader) {
        ExpressionDialog dlg(report_, ExpressionMode::Expression, QString(), {&doc_.templ(), doc_.pageIndex()}, this);
        dlg.setWindowTitle(QStringLiteral("Condizione del gruppo"));
        // A group needs a condition: cancelling or confirming blank text adds no band.
        if (ui::execModal(dlg) != QDialog::Accepted || dlg.source().trimmed().isEmpty())
            return;
        b.condition = dlg.source();
    }
    // Added relative to the primary band.
    doc_.addBand(std::move(b), lead.band);
    canvas->setFocus();
}

void DesignerWindow::insertObject(ObjectKind kind)
{
    // Objects live in bands, so without one the tool is switched back to selection instead of
    // entering insert mode.
    if (doc_.page().bands.empty()) {
        ui::showMessage(ui::MessageKind::Information, QStringLiteral("Aggiungi prima una banda alla pagina."), ui::Ok);
        pointerAction->setChecked(true);
        return;
    }
    // Checked here as well, so the tool shows ticked when the command comes from the menu.
    objectActions[kind]->setChecked(true);
    canvas->setInsertKind(kind);
    status->setText(QStringLiteral("Fai clic in una banda per collocare l'oggetto (trascina per dargli le dimensioni)."));
    canvas->setFocus();
}

void DesignerWindow::editText(const ElementRef& e)
{
    const ReportObject* o = doc_.object(e);
    // Only text objects are edited this way; a stale reference, where object gives null, does
    // nothing.
    if (!o || o->kind != ObjectKind::Text)
        return;
    ExpressionDialog dlg(report_, ExpressionMode::Content, o->text, {&doc_.templ(), doc_.pageIndex()}, this);
    if (ui::execModal(dlg) != QDialog::Accepted)
        return;
    const QString text = dlg.source();
    // Taken before apply; the object's indexes come from e unchanged, so they must still point at
    // the same object when the dialog closes.
    const int page = doc_.pageIndex();
    doc_.apply(QStringLiteral("Modifica testo"), [&](Template& t) {
        t.pages[size_t(page)].bands[size_t(e.band)].objects[size_t(e.object)].text = text;
    });
}

} // namespace report
