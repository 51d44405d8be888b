#include "platform/report/page_layout.h"

#include "platform/db/dataset.h"
#include "platform/report/evaluation.h"
#include "platform/report/text_layout.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace report {

namespace {

// The bands of one depth of data.
struct Level {
    int depth = 0;
    const Band* data = nullptr;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    std::vector<const Band*> groups;
    std::vector<const Band*> groupFooters; // by group, nullptr when none
    const ReportDataSet* ds = nullptr;
    int row = 0;
};

// A text laid out in its object's box: a stretching one broken into lines at
// the object's font, any other fitted to the box.
struct Laid {
    FontSpec font;
    std::vector<MeasuredLine> lines;
    double height = 0;      // mm, of all the lines
    double lineSpacing = 0; // mm
};

// A text or shape of a band as it will print: its place in the band once the
// stretching boxes above it have grown.
struct Measured {
    const ReportObject* obj = nullptr;
    PreparedItem item;
    std::shared_ptr<const Laid> laid; // a text's lines, shared with the other rows that print the same
    bool stretched = false;
    double top = 0;    // mm from the band's top
    double height = 0; // mm
    double lineSpacing = 0;
    const std::vector<MeasuredLine>& lines() const
    {
        static const std::vector<MeasuredLine> none;
        return laid ? laid->lines : none;
    }
};

struct MeasuredBand {
    std::vector<Measured> objects;
    double height = 0;
};

enum class Mode {
    Flow, // a band of the report's flow: may move to the next page or go on over pages
    Fixed // page header and footer: printed where they stand
};

// A band printed again at the top of the pages on which the rows under it go
// on: a copy of what it printed, placed relative to its top.
struct Repeated {
    const Band* band = nullptr;
    std::vector<PreparedItem> items;
    std::vector<const ReportObject*> objects; // the object of each item
    double height = 0;
};

class Layout {
public:
    explicit Layout(Report& r) : r_(r), ev_(r) {}

    PreparedReport run()
    {
        out_.title = r_.title();
        ev_.start();
        for (const TemplatePage& tp : r_.templ().pages)
            runPage(tp);
        if (!totalPagesItems_.empty()) {
            const QString total = QString::number(out_.pageCount());
            for (const auto& [page, index, obj] : totalPagesItems_) {
                PreparedItem& it = out_.pages[page].items[index];
                it.text.replace(kTotalPagesMark, total);
                if (it.value.type == Value::Type::Text)
                    it.value.text.replace(kTotalPagesMark, total);
                // The lines again for the real count, in the box as it printed.
                std::vector<MeasuredLine> lines;
                FontSpec font = obj->font;
                fitText(it.text, font, it.rect.width(), it.rect.height(), wrapOf(*obj, it.value), lines);
                it.font = font;
                placeLines(it, lines, 0, lines.size(), it.align, it.valign);
            }
        }
        return std::move(out_);
    }

private:
    // ---- pages
    void runPage(const TemplatePage& tp)
    {
        tp_ = &tp;
        firstPageOfSection_ = ev_.at.pageNo + 1;
        pageHeader_ = tp.findBand(BandType::PageHeader);
        pageFooter_ = tp.findBand(BandType::PageFooter);
        levels_.clear();
        for (int d = 0;; ++d) {
            const Band* data = tp.findBand(d == 0 ? BandType::MasterData : BandType::DetailData, d);
            if (!data)
                break;
            Level l;
            l.depth = d;
            l.data = data;
            l.header = tp.findBand(d == 0 ? BandType::MasterHeader : BandType::DetailHeader, d);
            l.footer = tp.findBand(d == 0 ? BandType::MasterFooter : BandType::DetailFooter, d);
            l.ds = r_.findDataSet(data->dataSet);
            if (!l.ds)
                throw ExpressionError(QStringLiteral("Dataset sconosciuto nel modello di stampa: %1").arg(data->dataSet));
            levels_.push_back(l);
        }
        for (const Band& b : tp.bands)
            if (b.type == BandType::GroupHeader && b.depth < int(levels_.size()))
                levels_[size_t(b.depth)].groups.push_back(&b);
        for (Level& l : levels_)
            l.groupFooters.assign(l.groups.size(), nullptr);
        for (const Band& b : tp.bands) {
            if (b.type != BandType::GroupFooter)
                continue;
            const Band* h = headerOf(tp, &b);
            for (Level& l : levels_)
                for (size_t i = 0; i < l.groups.size(); ++i)
                    if (l.groups[i] == h)
                        l.groupFooters[i] = &b;
        }
        repeat_.clear();
        openGroups_.clear();
        kept_.assign(levels_.size(), std::nullopt);
        ev_.startSection(tp);
        enter(nullptr);
        newPage();
        if (const Band* t = tp.findBand(BandType::Title))
            place(*t, Mode::Flow);
        if (!levels_.empty())
            runLevel(0);
        if (const Band* s = tp.findBand(BandType::Summary))
            place(*s, Mode::Flow);
        // The footer of the report's last page knows it is the last.
        ev_.at.lastPage = &tp == &r_.templ().pages.back();
        endPage();
        ev_.at.lastPage = false;
    }

    bool footerOnThisPage() const
    {
        return pageFooter_ && (ev_.at.pageNo > firstPageOfSection_ || pageFooter_->onFirstPage);
    }

    double bottomLimit() const
    {
        return tp_->height - tp_->marginBottom - (footerOnThisPage() ? pageFooter_->height : 0);
    }

    void newPage()
    {
        // Room for as many items as the fullest page so far: no page grows its list item by item.
        if (!out_.pages.empty())
            itemsPerPage_ = std::max(itemsPerPage_, out_.pages.back().items.size());
        out_.pages.emplace_back();
        page_ = &out_.pages.back();
        page_->items.reserve(itemsPerPage_);
        page_->width = tp_->width;
        page_->height = tp_->height;
        page_->landscape = tp_->landscape;
        ++ev_.at.pageNo;
        if (r_.onProgress)
            r_.onProgress(ev_.at.pageNo);
        y_ = tp_->marginTop;
        ev_.restartPage();
        if (pageHeader_ && (ev_.at.pageNo > firstPageOfSection_ || pageHeader_->onFirstPage))
            place(*pageHeader_, Mode::Fixed);
        for (const Repeated& rep : repeat_) {
            for (size_t i = 0; i < rep.items.size(); ++i) {
                PreparedItem it = rep.items[i];
                it.rect.translate(0, y_);
                it.repeated = true;
                if (ev_.usesTotalPages() && it.text.contains(kTotalPagesMark))
                    totalPagesItems_.push_back({out_.pages.size() - 1, page_->items.size(), rep.objects[i]});
                page_->items.push_back(std::move(it));
            }
            y_ += rep.height;
        }
        bodyTop_ = y_;
    }

    void endPage()
    {
        if (footerOnThisPage()) {
            y_ = tp_->height - tp_->marginBottom - pageFooter_->height;
            place(*pageFooter_, Mode::Fixed);
        }
    }

    void pageBreak()
    {
        endPage();
        newPage();
    }

    // After b printed whole: what it printed becomes the copy to repeat.
    void pushRepeat(const Band* b)
    {
        if (b && b->repeat && lastPlaced_.band == b)
            repeat_.push_back(lastPlaced_);
    }

    void popRepeat(const Band* b)
    {
        if (b)
            std::erase_if(repeat_, [b](const Repeated& r) { return r.band == b; });
    }

    // ---- keeping rows together: the state to go back to
    struct Snapshot {
        size_t pages = 0;
        size_t items = 0;
        double y = 0;
        double bodyTop = 0;
        int pageNo = 0;
        Evaluation::State eval;
        std::vector<Repeated> repeat;
        std::vector<const Band*> openGroups;
        std::vector<int> rows;
        size_t totalPagesItems = 0;
    };

    Snapshot snapshot() const
    {
        Snapshot s;
        s.pages = out_.pages.size();
        s.items = page_->items.size();
        s.y = y_;
        s.bodyTop = bodyTop_;
        s.pageNo = ev_.at.pageNo;
        s.eval = ev_.state();
        s.repeat = repeat_;
        s.openGroups = openGroups_;
        for (const Level& l : levels_)
            s.rows.push_back(l.row);
        s.totalPagesItems = totalPagesItems_.size();
        return s;
    }

    void restore(Snapshot& s)
    {
        out_.pages.resize(s.pages);
        page_ = &out_.pages.back();
        page_->items.resize(s.items);
        y_ = s.y;
        bodyTop_ = s.bodyTop;
        ev_.at.pageNo = s.pageNo;
        ev_.restore(std::move(s.eval));
        repeat_ = std::move(s.repeat);
        openGroups_ = std::move(s.openGroups);
        for (size_t i = 0; i < levels_.size() && i < s.rows.size(); ++i)
            levels_[i].row = s.rows[i];
        totalPagesItems_.resize(s.totalPagesItems);
    }

    // The data level printing, for LINE# and LINE().
    void enter(Level* l)
    {
        level_ = l;
        ev_.at.depth = l ? l->depth : 0;
        ev_.at.row = l ? &l->row : nullptr;
    }

    // ---- data
    void runLevel(size_t depth)
    {
        Level& l = levels_[depth];
        db::Dataset* ds = l.ds->dataset();
        if (!ds)
            return;
        if (!ds->active())
            ds->open();
        ds->first();
        l.row = 0;
        kept_[depth].reset();
        ev_.restartLevel(l.depth);
        Level* outer = level_;
        if (ds->isEmpty()) {
            // Header and footer only when the template asks for them under a row without details.
            enter(&l);
            if (l.header && l.header->printEmpty)
                place(*l.header, Mode::Flow);
            if (l.footer && l.footer->printEmpty)
                place(*l.footer, Mode::Flow);
            enter(outer);
            return;
        }
        enter(&l);
        if (l.header) {
            place(*l.header, Mode::Flow);
            pushRepeat(l.header);
        }
        std::vector<Value> prev;
        bool started = false;
        while (!ds->eof()) {
            std::vector<Value> vals;
            for (const Band* g : l.groups)
                vals.push_back(ev_.expression(g->condition)->evaluate(ev_));
            size_t open = vals.size();
            if (!started) {
                open = 0;
                started = true;
            } else {
                for (size_t i = 0; i < vals.size(); ++i)
                    if (compare(vals[i], prev[i]) != 0 || vals[i].type != prev[i].type) {
                        open = i;
                        break;
                    }
                if (open < vals.size()) {
                    // The footers print with the last row of their group.
                    ds->prior();
                    closeGroupsAfterRow(depth, open);
                    ds->next();
                }
            }
            runRow(depth, open);
            prev = std::move(vals);
            ds->next();
        }
        closeGroupsAfterRow(depth, 0);
        popRepeat(l.header);
        enter(&l);
        if (l.footer)
            place(*l.footer, Mode::Flow);
        enter(outer);
    }

    // One row with the groups it opens and everything under it.
    void rowBody(size_t depth, size_t openFrom)
    {
        Level& l = levels_[depth];
        openGroups(l, openFrom);
        ++l.row;
        ev_.countRow(openGroups_, l.depth);
        enter(&l);
        place(*l.data, Mode::Flow);
        if (depth + 1 < levels_.size()) {
            pushRepeat(l.data);
            runLevel(depth + 1);
            popRepeat(l.data);
            enter(&l);
        }
    }

    void runRow(size_t depth, size_t openFrom)
    {
        if (!levels_[depth].data->keepTogether) {
            rowBody(depth, openFrom);
            return;
        }
        Snapshot s = snapshot();
        rowBody(depth, openFrom);
        if (out_.pages.size() != s.pages && s.y > s.bodyTop + 1e-6) {
            // It crossed the end of the page: all of it from the top of the next one,
            // unless it does not fit on a page either; then it starts where it was.
            Snapshot again = s;
            restore(again);
            pageBreak();
            const size_t start = out_.pages.size();
            rowBody(depth, openFrom);
            if (out_.pages.size() > start) {
                again = s;
                restore(again);
                rowBody(depth, openFrom);
            }
        }
        // Kept for the footers that may close with it.
        kept_[depth] = KeptRow{std::move(s), openFrom};
    }

    // The groups that end with the row just printed. Under a row kept together,
    // footers that would begin a page of their own take the row with them to
    // the next page, when the two fit there.
    void closeGroupsAfterRow(size_t depth, size_t from)
    {
        Level& l = levels_[depth];
        const bool footers = std::any_of(l.groupFooters.begin() + std::ptrdiff_t(std::min(from, l.groupFooters.size())),
                                         l.groupFooters.end(), [](const Band* b) { return b != nullptr; });
        if (!l.data->keepTogether || !kept_[depth] || !footers) {
            closeGroups(l, from);
            return;
        }
        Snapshot afterRow = snapshot();
        const size_t pages = out_.pages.size();
        closeGroups(l, from);
        const KeptRow& row = *kept_[depth];
        if (out_.pages.size() == pages || row.start.y <= row.start.bodyTop + 1e-6)
            return;
        Snapshot again = row.start;
        const size_t openFrom = row.openFrom;
        restore(again);
        pageBreak();
        const size_t start = out_.pages.size();
        rowBody(depth, openFrom);
        closeGroups(l, from);
        if (out_.pages.size() > start) {
            restore(afterRow);
            closeGroups(l, from);
        }
    }

    void openGroups(Level& l, size_t from)
    {
        for (size_t g = from; g < l.groups.size(); ++g) {
            const Band* h = l.groups[g];
            ev_.restartGroup(h);
            if (h->newPage && y_ > bodyTop_ + 1e-6)
                pageBreak();
            enter(&l);
            place(*h, Mode::Flow);
            openGroups_.push_back(h);
            pushRepeat(h);
        }
    }

    void closeGroups(Level& l, size_t from)
    {
        for (size_t g = l.groups.size(); g-- > from;) {
            const Band* h = l.groups[g];
            std::erase(openGroups_, h);
            enter(&l);
            // A footer that moves to the next page is still on a page of its group:
            // the header repeats above it there.
            if (l.groupFooters[g])
                place(*l.groupFooters[g], Mode::Flow);
            popRepeat(h);
        }
    }

    // ---- bands
    static Wrap wrapOf(const ReportObject& o, const Value& v)
    {
        // Numbers and dates stay on their line.
        if (!o.wordWrap || v.type == Value::Type::Number || v.type == Value::Type::Date)
            return Wrap::None;
        return o.stretch ? Wrap::WordsThenAnywhere : Wrap::Words;
    }

    MeasuredBand measure(const Band& b)
    {
        MeasuredBand mb;
        mb.objects.reserve(b.objects.size());
        for (const ReportObject& o : b.objects) {
            Measured m;
            m.obj = &o;
            m.item = preparedItemOf(o);
            PreparedItem& it = m.item;
            it.band = b.type;
            it.format = o.format;
            m.top = o.y;
            m.height = o.height;
            if (o.kind == ObjectKind::Text) {
                ObjectEvent ev;
                ev.name = o.name;
                ev.isText = true;
                if (r_.onEnterRect)
                    r_.onEnterRect(ev);
                if (!ev_.printable(o.printIf))
                    continue;
                if (ev.replaced) {
                    it.text = ev.literal;
                    it.value = Value::fromText(ev.literal);
                } else {
                    const std::vector<TextPart>& parts = ev_.partsOf(o);
                    for (const TextPart& p : parts) {
                        if (!p.expression) {
                            it.text += p.literal;
                            continue;
                        }
                        Value v = p.expression->evaluate(ev_);
                        if (o.hideZero && v.type == Value::Type::Number && v.number == 0)
                            v = Value::null();
                        it.text += v.toText(o.format);
                        if (parts.size() == 1)
                            it.value = v;
                    }
                    if (parts.size() != 1 || !parts[0].expression)
                        it.value = Value::fromText(it.text);
                    if (it.format.isEmpty())
                        it.format = it.value.format;
                }
                m.laid = layOut(o, it.text, wrapOf(o, it.value));
                it.font = m.laid->font;
                if (o.stretch) {
                    m.stretched = true;
                    m.height = std::max(o.height, m.laid->height);
                }
                m.lineSpacing = m.laid->lineSpacing;
            } else if (!ev_.printable(o.printIf)) {
                continue;
            }
            mb.objects.push_back(std::move(m));
        }
        // What lies below a stretching box moves down as far as the box grew.
        std::vector<size_t> order(mb.objects.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t c) { return mb.objects[a].obj->y < mb.objects[c].obj->y; });
        constexpr double eps = 1e-6;
        for (size_t k = 0; k < order.size(); ++k) {
            Measured& m = mb.objects[order[k]];
            double shift = 0;
            for (size_t j = 0; j < k; ++j) {
                const Measured& s = mb.objects[order[j]];
                const double bottom = s.obj->y + s.obj->height;
                if (s.stretched && bottom <= m.obj->y + eps)
                    shift = std::max(shift, s.top + s.height - bottom);
            }
            m.top += shift;
        }
        // The band keeps the space below its objects; a box that grew keeps a small gap.
        constexpr double kGapBelowGrown = 1.0;
        mb.height = b.height;
        for (const Measured& m : mb.objects) {
            const double gap = std::max(0.0, b.height - (m.obj->y + m.obj->height));
            const bool grew = m.top + m.height > m.obj->y + m.obj->height + eps;
            mb.height = std::max(mb.height, m.top + m.height + (grew ? std::max(gap, kGapBelowGrown) : gap));
        }
        return mb;
    }

    struct LaidKey {
        const ReportObject* obj;
        Wrap wrap;
        QString text;
        bool operator==(const LaidKey&) const = default;
    };
    struct LaidHash {
        size_t operator()(const LaidKey& k) const
        {
            return qHashMulti(0, static_cast<const void*>(k.obj), int(k.wrap), k.text);
        }
    };

    // The same texts come back row after row (units, measurement lines, an item
    // in two classes, a row laid out again on the next page): each is laid out once.
    std::shared_ptr<const Laid> layOut(const ReportObject& o, const QString& text, Wrap wrap)
    {
        LaidKey key{&o, wrap, text};
        auto it = laid_.find(key);
        if (it != laid_.end())
            return it->second;
        if (laid_.size() >= kMaxLaid)
            laid_.clear();
        auto l = std::make_shared<Laid>();
        l->font = o.font;
        if (o.stretch) {
            l->lines = breakLines(text, o.font, o.width - 2 * kTextPadX, wrap);
            l->height = textHeight(o.font, l->lines.size());
        } else {
            fitText(text, l->font, o.width, o.height, wrap, l->lines);
            l->height = textHeight(l->font, l->lines.size());
        }
        l->lineSpacing = metricsOf(l->font).lineSpacing;
        laid_.emplace(std::move(key), l);
        return l;
    }
    static constexpr size_t kMaxLaid = 100000;

    // it: the measured item, moved in when the object prints in one piece.
    PreparedItem itemOf(const Measured& m, PreparedItem it, double top, double height, size_t from, size_t count, int splitId) const
    {
        it.rect = QRectF(tp_->marginLeft + m.obj->x, top, m.obj->width, height);
        it.splitId = splitId;
        if (it.kind == ObjectKind::Text) {
            placeLines(it, m.lines(), from, count, m.obj->align, m.obj->valign);
            if (count != m.lines().size()) {
                QStringList shown;
                for (const PreparedLine& l : it.lines)
                    shown << l.text;
                it.text = shown.join(QLatin1Char('\n'));
                it.value = Value::fromText(it.text);
            }
        }
        return it;
    }

    void putItem(const Measured& m, PreparedItem item, double top, double height, size_t from, size_t count, int splitId)
    {
        PreparedItem it = itemOf(m, std::move(item), top, height, from, count, splitId);
        if (it.kind == ObjectKind::Text && ev_.usesTotalPages() && it.text.contains(kTotalPagesMark))
            totalPagesItems_.push_back({out_.pages.size() - 1, page_->items.size(), m.obj});
        page_->items.push_back(std::move(it));
    }

    // What a repeating band prints again on the further pages: a copy of what
    // it printed, or, when the band reads REPEATED, the band laid out once more
    // with REPEATED true (a "segue" mark instead of the whole description).
    void keepForRepeat(const Band& b, const MeasuredBand& mb, size_t first)
    {
        lastPlaced_.band = &b;
        lastPlaced_.items.clear();
        lastPlaced_.objects.clear();
        if (ev_.readsRepeated(&b)) {
            ev_.at.repeating = true;
            const MeasuredBand copy = measure(b);
            ev_.at.repeating = false;
            lastPlaced_.height = copy.height;
            for (const Measured& m : copy.objects) {
                lastPlaced_.items.push_back(itemOf(m, m.item, m.top, m.height, 0, m.lines().size(), 0));
                lastPlaced_.objects.push_back(m.obj);
            }
            return;
        }
        lastPlaced_.height = mb.height;
        lastPlaced_.items.assign(page_->items.begin() + std::ptrdiff_t(first), page_->items.end());
        for (const Measured& m : mb.objects)
            lastPlaced_.objects.push_back(m.obj);
        for (PreparedItem& it : lastPlaced_.items)
            it.rect.translate(0, -y_);
    }

    bool place(const Band& b, Mode mode)
    {
        ev_.runScript(b.beforePrint);
        if (!ev_.printable(b.printIf)) {
            lastPlaced_.band = nullptr;
            return false;
        }
        MeasuredBand mb = measure(b);
        if (mode == Mode::Flow && y_ + mb.height > bottomLimit() + 1e-6 && y_ > bodyTop_ + 1e-6) {
            pageBreak();
            mb = measure(b);
        }
        if (mode != Mode::Flow || y_ + mb.height <= bottomLimit() + 1e-6) {
            const size_t first = page_->items.size();
            for (Measured& m : mb.objects)
                putItem(m, std::move(m.item), y_ + m.top, m.height, 0, m.lines().size(), 0);
            if (b.repeat)
                keepForRepeat(b, mb, first);
            y_ += mb.height;
            printed(b);
        } else {
            lastPlaced_.band = nullptr;
            split(b, mb);
        }
        return true;
    }

    // The band has begun to print on this page: its sums count here, and its
    // after-print script runs.
    void printed(const Band& b)
    {
        ev_.addUp(b);
        ev_.runScript(b.afterPrint);
    }

    // A band taller than the rest of the page, at the top of its body: it goes
    // on over the next pages. The band is cut between the lines of its stretching
    // texts; every other object prints whole on the page where its top falls.
    void split(const Band& b, MeasuredBand& mb)
    {
        struct Part {
            size_t next = 0;  // stretching text: its first line not yet printed
            bool done = false;
            int splitId = 0;
        };
        std::vector<Part> parts(mb.objects.size());
        double from = 0; // the band's own coordinate where this page's part begins
        bool first = true;
        for (;;) {
            const double avail = std::max(0.0, bottomLimit() - y_);
            const double to = from + avail;
            double next = to; // where the next page's part begins
            double used = 0;
            bool more = false;
            for (size_t k = 0; k < mb.objects.size(); ++k) {
                Measured& m = mb.objects[k];
                Part& p = parts[k];
                if (p.done)
                    continue;
                if (!m.stretched) {
                    // Whole on the page of its top; one that reaches past the end waits for the next.
                    if (m.top + m.height <= to + 1e-6 || m.top <= from + 1e-6) {
                        putItem(m, m.item, y_ + std::max(0.0, m.top - from), m.height, 0, m.lines().size(), 0);
                        used = std::max(used, std::max(0.0, m.top - from) + m.height);
                        p.done = true;
                    } else {
                        next = std::min(next, m.top);
                        more = true;
                    }
                    continue;
                }
                // Lines of the stretching text that end before the page's end.
                const double linesTop = m.top + kTextPadY;
                auto lineTop = [&](size_t i) { return linesTop + double(i) * m.lineSpacing; };
                if (lineTop(p.next) >= to - 1e-6 && lineTop(p.next) - kTextPadY > from + 1e-6) {
                    next = std::min(next, lineTop(p.next) - kTextPadY);
                    more = true;
                    continue;
                }
                size_t n = 0;
                while (p.next + n < m.lines().size() && lineTop(p.next + n + 1) + kTextPadY <= to + 1e-6)
                    ++n;
                if (n == 0)
                    n = 1; // at least one line a page
                n = std::min(n, m.lines().size() - p.next);
                const bool whole = p.next == 0 && n == m.lines().size();
                if (!whole && p.splitId == 0)
                    p.splitId = ++splitIds_;
                const double itemTop = p.next == 0 ? m.top : lineTop(p.next) - kTextPadY;
                const double offset = std::max(0.0, itemTop - from);
                const double h = p.next == 0 && whole ? m.height : double(n) * m.lineSpacing + 2 * kTextPadY;
                putItem(m, m.item, y_ + offset, h, p.next, n, p.splitId);
                used = std::max(used, offset + h);
                p.next += n;
                if (p.next >= m.lines().size()) {
                    p.done = true;
                } else {
                    next = std::min(next, lineTop(p.next) - kTextPadY);
                    more = true;
                }
            }
            if (first)
                printed(b);
            first = false;
            if (!more) {
                y_ += std::max(used, mb.height - from);
                break;
            }
            next = std::max(next, from);
            pageBreak();
            from = next;
        }
    }

    Report& r_;
    Evaluation ev_;
    PreparedReport out_;
    const TemplatePage* tp_ = nullptr;
    PreparedPage* page_ = nullptr;
    size_t itemsPerPage_ = 0;
    const Band* pageHeader_ = nullptr;
    const Band* pageFooter_ = nullptr;
    std::vector<Level> levels_;
    Level* level_ = nullptr;
    int firstPageOfSection_ = 1;
    double y_ = 0;
    double bodyTop_ = 0;
    int splitIds_ = 0;
    std::vector<std::tuple<size_t, size_t, const ReportObject*>> totalPagesItems_;
    std::vector<Repeated> repeat_;
    Repeated lastPlaced_;
    std::vector<const Band*> openGroups_;
    // By depth: the state before the last row kept together, and the groups it opened.
    struct KeptRow {
        Snapshot start;
        size_t openFrom = 0;
    };
    std::vector<std::optional<KeptRow>> kept_;
    std::unordered_map<LaidKey, std::shared_ptr<const Laid>, LaidHash> laid_;
};
} // namespace

PreparedReport prepareReport(Report& r)
{
    return Layout(r).run();
}

} // namespace report
