/*
 * Holds the template being designed together with the page shown, the selection and two undo
 * stacks. Each stack entry is a Step: a full copy of the template plus page, scope and selection.
 * Changes made at once go through apply(), which snapshots the state, runs the change and records
 * a step only if the bytes writeTemplate produces differ. A gesture snapshots once at its
 * beginning, and each update re-runs its change on that snapshot, so only endGesture records a
 * step. After every change or restore, dropInvalidSelection removes references that no longer
 * exist. changed() reports template, page or undo changes; selectionChanged() reports a different
 * page, scope or selection.
 */
#include "platform/report/designer_document.h"

#include "platform/report/template_xml.h"

#include <algorithm>

namespace report {

DesignerDocument::DesignerDocument(QObject* parent) : QObject(parent) {}

void DesignerDocument::reset(Template t, const QString& path)
{
    // A template with no pages gets an empty one, so page() at index 0, set below, always has a
    // page to return.
    if (t.pages.empty())
        t.pages.emplace_back();
    t_ = std::move(t);
    path_ = path;
    // With no path there is no file to compare with, so saved_ stays empty and modified() compares
    // bytes() against an empty array.
    saved_ = path.isEmpty() ? QByteArray() : bytes();
    page_ = 0;
    scope_ = Scope::Page;
    selection_.clear();
    undo_.clear();
    redo_.clear();
    gesture_ = false;
    emit changed();
    emit selectionChanged();
}

QByteArray DesignerDocument::bytes() const
{
    return writeTemplate(t_);
}

// Parses exactly the bytes save would write; a TemplateError's text is the answer, and a clean
// parse gives an empty string.
QString DesignerDocument::readProblem(const QString& fileName) const
{
    try {
        parseTemplate(bytes(), fileName);
    } catch (const TemplateError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

void DesignerDocument::save(const QString& path)
{
    // The bytes are taken before writing, and path_ and saved_ change only after saveTemplate
    // returns, so a throw leaves the document tied to its old file and still modified.
    const QByteArray content = bytes();
    saveTemplate(t_, path);
    path_ = path;
    saved_ = content;
    emit changed();
}

void DesignerDocument::setPageIndex(int page)
{
    // An out-of-range page goes to the nearest one: 5 with three pages gives 2. Asking for the
    // page already shown changes nothing and keeps the selection.
    page = std::clamp(page, 0, int(t_.pages.size()) - 1);
    if (page == page_)
        return;
    page_ = page;
    scope_ = Scope::Page;
    selection_.clear();
    emit changed();
    emit selectionChanged();
}

bool DesignerDocument::isSelected(const ElementRef& e) const
{
    return std::find(selection_.begin(), selection_.end(), e) != selection_.end();
}

std::vector<ElementRef> DesignerDocument::selectedObjects() const
{
    std::vector<ElementRef> out;
    for (const ElementRef& e : selection_)
        if (e.isObject())
            out.push_back(e);
    return out;
}

void DesignerDocument::select(std::vector<ElementRef> elements)
{
    // Bands and objects are not selected together: the first one chosen decides.
    if (!elements.empty()) {
        // Example: [{0,2}, {1,-1}, {0,3}] starts with an object, so the band {1,-1} is dropped.
        const bool objects = elements.front().isObject();
        std::erase_if(elements, [&](const ElementRef& e) { return e.isObject() != objects; });
    }
    // Duplicates are removed while order is kept, so primary() stays the first element chosen.
    std::vector<ElementRef> unique;
    for (const ElementRef& e : elements)
        if (std::find(unique.begin(), unique.end(), e) == unique.end())
            unique.push_back(e);
    const Scope scope = unique.empty() ? Scope::Page : Scope::Elements;
    // An identical request emits nothing, so editors are not rebuilt.
    if (unique == selection_ && scope == scope_)
        return;
    selection_ = std::move(unique);
    scope_ = scope;
    // References past the end of a band or of the page are dropped; if none are left, the scope
    // falls back to Page.
    dropInvalidSelection();
    emit selectionChanged();
}

void DesignerDocument::selectReport()
{
    if (scope_ == Scope::Report)
        return;
    selection_.clear();
    scope_ = Scope::Report;
    emit selectionChanged();
}

void DesignerDocument::selectPage()
{
    select({});
}

void DesignerDocument::toggle(const ElementRef& e)
{
    // Taking away the last selected element leaves an empty list, which select turns into the Page
    // scope. Choosing a band while objects are selected, or the reverse, replaces the selection
    // with that element.
    std::vector<ElementRef> s = selection_;
    auto it = std::find(s.begin(), s.end(), e);
    if (it != s.end())
        s.erase(it);
    else if (!s.empty() && s.front().isObject() != e.isObject())
        s = {e};
    else
        s.push_back(e);
    select(std::move(s));
}

void DesignerDocument::selectAllObjects()
{
    // Only the page shown is covered. A page with no objects gives select({}), which means the
    // page itself.
    std::vector<ElementRef> all;
    const TemplatePage& p = page();
    for (int b = 0; b < int(p.bands.size()); ++b)
        for (int o = 0; o < int(p.bands[size_t(b)].objects.size()); ++o)
            all.push_back({b, o});
    select(std::move(all));
}

const Band* DesignerDocument::band(const ElementRef& e) const
{
    const TemplatePage& p = page();
    // A null result covers both the band -1 of an empty ElementRef and any index beyond the page's
    // bands.
    return e.band >= 0 && e.band < int(p.bands.size()) ? &p.bands[size_t(e.band)] : nullptr;
}

const ReportObject* DesignerDocument::object(const ElementRef& e) const
{
    const Band* b = band(e);
    return b && e.object >= 0 && e.object < int(b->objects.size()) ? &b->objects[size_t(e.object)] : nullptr;
}

QString DesignerDocument::freeName(const QString& prefix) const
{
    // The search checks every page, case-insensitively. If "Testo1" and "testo2" are taken,
    // "Testo3" is returned.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const TemplatePage& p : t_.pages)
            for (const Band& b : p.bands)
                for (const ReportObject& o : b.objects)
                    used = used || o.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

DesignerDocument::Step DesignerDocument::current(const QString& what) const
{
    // Copies the whole template, so every undo step costs one template.
    return Step{what, t_, page_, scope_, selection_};
}

void DesignerDocument::restore(const Step& s)
{
    t_ = s.t;
    // The page is clamped in case the restored template has fewer pages than the stored index.
    page_ = std::clamp(s.page, 0, int(t_.pages.size()) - 1);
    scope_ = s.scope;
    selection_ = s.selection;
    dropInvalidSelection();
}

void DesignerDocument::dropInvalidSelection()
{
    std::erase_if(selection_, [&](const ElementRef& e) { return e.isObject() ? !object(e) : !band(e); });
    // Only Elements depends on a selection; the Report and Page scopes stay as they are when the
    // list is empty.
    if (selection_.empty() && scope_ == Scope::Elements)
        scope_ = Scope::Page;
}

bool DesignerDocument::sameSelection(const Step& s) const
{
    return s.page == page_ && s.scope == scope_ && s.selection == selection_;
}

void DesignerDocument::apply(const QString& what, const std::function<void(Template&)>& change)
{
    // A pending gesture is closed first, so its step lands on the undo stack before this one.
    if (gesture_)
        endGesture();
    Step before = current(what);
    const QByteArray old = bytes();
    // The change may also set selection_, scope_ or page_ through the captured this, as addObject
    // and addPage do. Those writes are compared below against the snapshot.
    change(t_);
    if (t_.pages.empty())
        t_.pages.emplace_back();
    // Whatever the change removed, at least one page exists afterwards and page_ points inside it.
    page_ = std::clamp(page_, 0, int(t_.pages.size()) - 1);
    dropInvalidSelection();
    // The editors of what stays selected stay as they are: only their values change.
    const bool moved = !sameSelection(before);
    // Byte comparison decides: a change that writes the same file records no step and keeps the
    // redo stack. It still emits selectionChanged if the selection moved.
    if (bytes() != old) {
        undo_.push_back(std::move(before));
        redo_.clear();
        emit changed();
    }
    if (moved)
        emit selectionChanged();
}

void DesignerDocument::beginGesture(const QString& what)
{
    if (gesture_)
        endGesture();
    gesture_ = true;
    // The snapshot holds both the undo step and the base for every update.
    gestureStart_ = current(what);
}

void DesignerDocument::updateGesture(const std::function<void(Template&)>& change,
                                     std::optional<std::vector<ElementRef>> selection)
{
    if (!gesture_)
        return;
    // Every update starts from the snapshot, so the change must carry the whole offset from the
    // start of the drag. Dragging 3 mm and then 5 mm applies 5, not 8.
    t_ = gestureStart_.t;
    change(t_);
    if (selection) {
        selection_ = std::move(*selection);
        // A given selection replaces the current one; an empty one means the page.
        scope_ = selection_.empty() ? Scope::Page : Scope::Elements;
    }
    dropInvalidSelection();
    emit changed();
    if (selection)
        emit selectionChanged();
}

void DesignerDocument::endGesture()
{
    if (!gesture_)
        return;
    gesture_ = false;
    // A gesture that left the file unchanged records nothing.
    if (writeTemplate(gestureStart_.t) == bytes())
        return;
    const bool moved = !sameSelection(gestureStart_);
    // The step pushed is the state from before the gesture, so one undo reverses the whole drag.
    undo_.push_back(std::move(gestureStart_));
    redo_.clear();
    emit changed();
    if (moved)
        emit selectionChanged();
}

void DesignerDocument::cancelGesture()
{
    if (!gesture_)
        return;
    gesture_ = false;
    const bool moved = !sameSelection(gestureStart_);
    // Puts back the template, page and selection from before the gesture, with no step recorded.
    restore(gestureStart_);
    emit changed();
    if (moved)
        emit selectionChanged();
}

void DesignerDocument::moveSelection(double dx, double dy)
{
    const std::vector<ElementRef> objects = selectedObjects();
    if (objects.empty())
        return;
    apply(QStringLiteral("Sposta"), [&](Template& t) {
        for (const ElementRef& e : objects) {
            // The indexes come from the selection, which dropInvalidSelection keeps within the
            // page shown.
            ReportObject& o = t.pages[size_t(page_)].bands[size_t(e.band)].objects[size_t(e.object)];
            o.x += dx;
            o.y += dy;
        }
    });
}

void DesignerDocument::resizeSelection(double dw, double dh)
{
    const std::vector<ElementRef> objects = selectedObjects();
    if (objects.empty())
        return;
    apply(QStringLiteral("Ridimensiona"), [&](Template& t) {
        for (const ElementRef& e : objects) {
            ReportObject& o = t.pages[size_t(page_)].bands[size_t(e.band)].objects[size_t(e.object)];
            o.width += dw;
            o.height += dh;
            // A line may run any way; a box has no negative side.
            if (o.kind != ObjectKind::Line) {
                // Example: width 5 with dw -8 gives -3; a box is clamped to 0, while a line keeps
                // -3 and runs the other way.
                o.width = std::max(0.0, o.width);
                o.height = std::max(0.0, o.height);
            }
        }
    });
}

void DesignerDocument::resizeBand(double dh)
{
    // Only acts when the primary element is a band; with objects selected, nothing happens.
    const ElementRef e = primary();
    if (e.isObject() || !band(e))
        return;
    apply(QStringLiteral("Altezza della banda"), [&](Template& t) {
        Band& b = t.pages[size_t(page_)].bands[size_t(e.band)];
        b.height = std::max(0.0, b.height + dh);
    });
}

void DesignerDocument::deleteSelection()
{
    if (selection_.empty())
        return;
    std::vector<ElementRef> doomed = selection_;
    // From the last one, so the indexes of the others hold.
    std::sort(doomed.begin(), doomed.end(), std::greater<>());
    // select never mixes kinds, so the first element tells whether objects or bands are being
    // removed.
    const bool objects = doomed.front().isObject();
    apply(objects ? QStringLiteral("Elimina oggetti") : QStringLiteral("Elimina banda"), [&](Template& t) {
        auto& bands = t.pages[size_t(page_)].bands;
        for (const ElementRef& e : doomed) {
            if (e.isObject())
                bands[size_t(e.band)].objects.erase(bands[size_t(e.band)].objects.begin() + e.object);
            else
                bands.erase(bands.begin() + e.band);
        }
        // The selection is cleared inside the change, so apply sees it differ from the snapshot
        // and emits selectionChanged.
        selection_.clear();
    });
}

ElementRef DesignerDocument::addObject(int band, ReportObject o)
{
    ElementRef added{band, -1};
    if (!this->band(added))
        return {};
    // The current size is the index push_back will give the new object.
    added.object = int(this->band(added)->objects.size());
    apply(QStringLiteral("Inserisci oggetto"), [&](Template& t) {
        t.pages[size_t(page_)].bands[size_t(band)].objects.push_back(std::move(o));
        selection_ = {added};
        scope_ = Scope::Elements;
    });
    return added;
}

int DesignerDocument::addBand(Band b, int after)
{
    const int count = int(page().bands.size());
    // With three bands: after -1 or after 5 gives 3, the end; after 0 gives 1.
    const int at = after < 0 || after >= count ? count : after + 1;
    apply(QStringLiteral("Inserisci banda"), [&](Template& t) {
        auto& bands = t.pages[size_t(page_)].bands;
        bands.insert(bands.begin() + at, std::move(b));
        selection_ = {ElementRef{at, -1}};
        scope_ = Scope::Elements;
    });
    return at;
}

void DesignerDocument::addPage()
{
    const int at = page_ + 1;
    apply(QStringLiteral("Nuova pagina"), [&](Template& t) {
        // The new page takes the sheet of the one shown.
        TemplatePage p = t.pages[size_t(page_)];
        // The copy keeps the page's other settings; only its bands are dropped.
        p.bands.clear();
        t.pages.insert(t.pages.begin() + at, std::move(p));
        page_ = at;
        scope_ = Scope::Page;
        selection_.clear();
    });
}

void DesignerDocument::deletePage()
{
    if (t_.pages.size() < 2)
        return;
    apply(QStringLiteral("Elimina pagina"), [&](Template& t) {
        t.pages.erase(t.pages.begin() + page_);
        // Deleting the last page shows the one that is now last.
        page_ = std::min(page_, int(t.pages.size()) - 1);
        scope_ = Scope::Page;
        selection_.clear();
    });
}

void DesignerDocument::undo()
{
    // A drag still in progress is discarded, not recorded, before stepping back.
    if (gesture_)
        cancelGesture();
    if (undo_.empty())
        return;
    Step s = std::move(undo_.back());
    undo_.pop_back();
    // The state being left goes onto the redo stack under the same menu name.
    redo_.push_back(current(s.what));
    const bool moved = !sameSelection(s);
    restore(s);
    emit changed();
    if (moved)
        emit selectionChanged();
}

void DesignerDocument::redo()
{
    // A gesture in progress is committed as its own step first.
    if (gesture_)
        endGesture();
    if (redo_.empty())
        return;
    Step s = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(current(s.what));
    const bool moved = !sameSelection(s);
    restore(s);
    emit changed();
    if (moved)
        emit selectionChanged();
}

} // namespace report
