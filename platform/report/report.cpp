#include "platform/report/report.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/format.h"
#include "platform/report/expression.h"
#include "platform/report/report_variables.h"
#include "platform/report/template_xml.h"
#include "platform/report/text_layout.h"

#include <QDate>
#include <QPrinter>
#include <QTime>

#include <map>
#include <memory>
#include <unordered_map>

namespace report {

namespace {

// Stands for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

bool isName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isSpecialName(const QString& n)
{
    return isName(n, "PAGE#") || isName(n, "TOTALPAGES") || isName(n, "LINE#") || isName(n, "DATE") ||
           isName(n, "TIME");
}

Value fromVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: return Value::null();
    case QMetaType::Bool: return Value::fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return Value::fromNumber(v.toDouble(), true);
    case QMetaType::Double:
    case QMetaType::Float: return Value::fromNumber(v.toDouble());
    case QMetaType::QDate: return Value::fromDate(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return Value::fromDate(v.toDateTime());
    default: return Value::fromText(v.toString());
    }
}

db::Dataset* datasetOf(db::Component* c)
{
    if (auto* ds = dynamic_cast<db::DataSource*>(c))
        return ds->dataSet();
    return dynamic_cast<db::Dataset*>(c);
}

Value fieldValue(db::Dataset* ds, const QString& field, const QString& reference)
{
    if (!ds || !ds->active())
        return Value::null();
    db::Field* f = ds->findField(field);
    if (!f)
        throw ExpressionError(QStringLiteral("Campo sconosciuto nel modello di stampa: %1").arg(reference));
    if (ds->isEmpty() || f->isNull())
        return Value::null();
    Value v;
    switch (f->dataType()) {
    case db::FieldType::Integer: v = Value::fromNumber(double(f->asLargeInt()), true); break;
    case db::FieldType::Float: v = Value::fromNumber(f->asFloat()); break;
    case db::FieldType::Boolean: v = Value::fromBool(f->asBoolean()); break;
    case db::FieldType::DateTime: v = Value::fromDate(f->asDateTime()); break;
    case db::FieldType::Blob: v = Value::fromText(QString::fromUtf8(f->asBytes())); break;
    default: v = Value::fromText(f->asString()); break;
    }
    v.format = f->displayFormat;
    return v;
}

// Names the template may use: a data set of the report, then Module.Source.
db::Dataset* resolveDataset(const Report& r, const QStringList& parts, bool& known)
{
    known = false;
    if (parts.size() == 2) {
        if (const ReportDataSet* d = r.findDataSet(parts[0])) {
            known = true;
            return d->dataset();
        }
    } else if (parts.size() == 3) {
        if (db::Component* c = db::DataModule::resolve(parts[0] + QLatin1Char('.') + parts[1])) {
            known = datasetOf(c) != nullptr;
            return datasetOf(c);
        }
    }
    return nullptr;
}

enum class AccKind { Sum, Count, RunSum };
enum class AccScope { Group, Page, Detail, Report };

struct Accumulator {
    AccKind kind = AccKind::Sum;
    AccScope scope = AccScope::Report;
    const Node* arg = nullptr;
    const Band* tracked = nullptr;
    const Band* group = nullptr; // the group header whose group it sums
    double sum = 0;
    qint64 count = 0;
};

struct Level {
    const Band* data = nullptr;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    std::vector<const Band*> groups;
    std::vector<const Band*> groupFooters; // by group, nullptr when none
    const ReportDataSet* ds = nullptr;
    int row = 0;
};

struct Measured {
    const ReportObject* obj = nullptr;
    PreparedItem item;
    std::vector<MeasuredLine> lines;
    bool stretched = false;
    double neededHeight = 0; // of the item
};

class Engine : public Scope {
public:
    explicit Engine(Report& r) : r_(r) {}

    PreparedReport run()
    {
        out_.title = r_.title();
        compileAll();
        for (const TemplatePage& tp : r_.templ().pages)
            runPage(tp);
        if (usedTotalPages_) {
            const QString total = QString::number(out_.pageCount());
            for (PreparedPage& p : out_.pages)
                for (PreparedItem& it : p.items) {
                    if (!it.text.contains(kTotalPagesMark))
                        continue;
                    it.text.replace(kTotalPagesMark, total);
                    // The lines again, placed for the real count.
                    const auto lines = breakLines(it.text, it.font, it.rect.width() - 2 * kTextPadX, it.wordWrap);
                    placeLines(it, lines, 0, std::min(lines.size(), std::max<size_t>(it.lines.size(), 1)), it.align,
                               it.valign);
                    if (it.value.type == Value::Type::Text)
                        it.value.text.replace(kTotalPagesMark, total);
                }
        }
        return std::move(out_);
    }

    Value name(const Node& n) override
    {
        if (n.parts.size() == 1) {
            const QString& p = n.parts[0];
            if (isName(p, "PAGE#"))
                return Value::fromNumber(pageNo_, true);
            if (isName(p, "TOTALPAGES")) {
                usedTotalPages_ = true;
                return Value::fromText(kTotalPagesMark);
            }
            if (isName(p, "LINE#"))
                return Value::fromNumber(level_ ? level_->row : 0, true);
            if (isName(p, "DATE"))
                return Value::fromDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
            if (isName(p, "TIME"))
                return Value::fromText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
            return fromVariant(r_.vars().value(p));
        }
        bool known = false;
        db::Dataset* ds = resolveDataset(r_, n.parts, known);
        if (!known)
            throw ExpressionError(QStringLiteral("Nome sconosciuto nel modello di stampa: %1").arg(n.parts.join('.')));
        return fieldValue(ds, n.parts.back(), n.parts.join(QLatin1Char('.')));
    }

    Value call(const Node& n) override
    {
        const QString& f = n.text;
        auto arg = [&](size_t i) { return i < n.children.size() ? evaluate(*n.children[i], *this) : Value::null(); };
        if (isName(f, "IIF"))
            return arg(0).toBool() ? arg(1) : arg(2);
        if (isName(f, "SUM") || isName(f, "COUNT") || isName(f, "RUNSUM")) {
            auto it = accs_.find(&n);
            if (it == accs_.end())
                return Value::fromNumber(0, isName(f, "COUNT"));
            const Accumulator& a = it->second;
            return a.kind == AccKind::Count ? Value::fromNumber(double(a.count), true) : Value::fromNumber(a.sum);
        }
        if (isName(f, "FORMATFLOAT"))
            return Value::fromText(db::formatFloat(arg(0).toText(), arg(1).toNumber()));
        if (isName(f, "FORMATDATETIME")) {
            const Value d = arg(1);
            return Value::fromText(d.isNull() ? QString() : db::formatDateTime(arg(0).toText(), d.date));
        }
        if (isName(f, "TRIM"))
            return Value::fromText(arg(0).toText().trimmed());
        if (isName(f, "UPPERCASE"))
            return Value::fromText(arg(0).toText().toUpper());
        if (isName(f, "LOWERCASE"))
            return Value::fromText(arg(0).toText().toLower());
        if (r_.onUserFunction) {
            Value out;
            auto calc = [this](const QString& src) { return Expression(src).evaluate(*this); };
            if (r_.onUserFunction(f, n.argTexts, calc, out))
                return out;
        }
        // An unknown function prints nothing.
        return Value::null();
    }

private:
    // ---- compiling
    const std::vector<TextPart>& partsOf(const ReportObject& o)
    {
        auto it = texts_.find(&o);
        if (it == texts_.end())
            it = texts_.emplace(&o, splitText(o.text)).first;
        return it->second;
    }

    const Expression* exprOf(const QString& src)
    {
        if (src.trimmed().isEmpty())
            return nullptr;
        auto it = exprs_.find(src);
        if (it == exprs_.end())
            it = exprs_.emplace(src, std::make_unique<Expression>(src)).first;
        return it->second.get();
    }

    void compileAll()
    {
        for (const TemplatePage& tp : r_.templ().pages) {
            const Band* masterData = tp.findBand(BandType::MasterData);
            const Band* detailData = tp.findBand(BandType::DetailData);
            for (const Band& b : tp.bands) {
                exprOf(b.printIf);
                exprOf(b.condition);
                AccScope scope = AccScope::Report;
                const Band* group = nullptr;
                if (b.type == BandType::PageFooter || b.type == BandType::PageHeader) {
                    scope = AccScope::Page;
                } else if (b.type == BandType::DetailFooter || b.type == BandType::DetailHeader) {
                    scope = AccScope::Detail;
                } else if (b.type == BandType::GroupFooter || b.type == BandType::GroupHeader) {
                    scope = AccScope::Group;
                    group = b.type == BandType::GroupHeader ? &b : headerOf(tp, &b);
                }
                for (const ReportObject& o : b.objects) {
                    auto visit = [&](const Node& root) {
                        visitNodes(root, [&](const Node& n) {
                            if (n.kind != Node::Kind::Call)
                                return;
                            const bool sum = isName(n.text, "SUM"), count = isName(n.text, "COUNT"),
                                       run = isName(n.text, "RUNSUM");
                            if (!sum && !count && !run)
                                return;
                            Accumulator a;
                            a.kind = sum ? AccKind::Sum : count ? AccKind::Count : AccKind::RunSum;
                            a.scope = run ? AccScope::Report : scope;
                            a.group = run ? nullptr : group;
                            size_t bandArg = count ? 0 : 1;
                            if (!count && !n.children.empty())
                                a.arg = n.children[0].get();
                            a.tracked = detailData ? detailData : masterData;
                            if (n.children.size() > bandArg && n.children[bandArg]->kind == Node::Kind::Text) {
                                const QString bn = n.children[bandArg]->text;
                                for (const Band& other : tp.bands)
                                    if (other.name.compare(bn, Qt::CaseInsensitive) == 0)
                                        a.tracked = &other;
                            }
                            accs_.emplace(&n, a);
                        });
                    };
                    if (o.kind == ObjectKind::Text)
                        for (const TextPart& p : partsOf(o))
                            if (p.expression && p.expression->root())
                                visit(*p.expression->root());
                    if (const Expression* e = exprOf(o.printIf))
                        visit(*e->root());
                }
            }
        }
    }

    static const Band* headerOf(const TemplatePage& tp, const Band* footer)
    {
        // A footer closes the header of the same name, or else the header of the same rank.
        std::vector<const Band*> headers, footers;
        for (const Band& b : tp.bands) {
            if (b.type == BandType::GroupHeader)
                headers.push_back(&b);
            else if (b.type == BandType::GroupFooter)
                footers.push_back(&b);
        }
        if (!footer->name.isEmpty())
            for (const Band* h : headers)
                if (h->name.compare(footer->name, Qt::CaseInsensitive) == 0)
                    return h;
        for (size_t i = 0; i < footers.size(); ++i)
            if (footers[i] == footer)
                return i < headers.size() ? headers[i] : nullptr;
        return nullptr;
    }

    bool printable(const QString& printIf)
    {
        const Expression* e = exprOf(printIf);
        return !e || e->evaluate(*this).toBool();
    }

    // ---- pages
    void runPage(const TemplatePage& tp)
    {
        tp_ = &tp;
        firstPageOfSection_ = pageNo_ + 1;
        pageHeader_ = tp.findBand(BandType::PageHeader);
        pageFooter_ = tp.findBand(BandType::PageFooter);
        master_ = Level{};
        detail_ = Level{};
        for (const Band& b : tp.bands) {
            switch (b.type) {
            case BandType::MasterData: master_.data = &b; break;
            case BandType::MasterHeader: master_.header = &b; break;
            case BandType::MasterFooter: master_.footer = &b; break;
            case BandType::DetailData: detail_.data = &b; break;
            case BandType::DetailHeader: detail_.header = &b; break;
            case BandType::DetailFooter: detail_.footer = &b; break;
            case BandType::GroupHeader: (b.detailLevel ? detail_ : master_).groups.push_back(&b); break;
            default: break;
            }
        }
        for (Level* l : {&master_, &detail_}) {
            l->groupFooters.assign(l->groups.size(), nullptr);
            if (l->data) {
                l->ds = r_.findDataSet(l->data->dataSet);
                if (!l->ds)
                    throw ExpressionError(QStringLiteral("Dataset sconosciuto nel modello di stampa: %1").arg(l->data->dataSet));
            }
        }
        for (const Band& b : tp.bands) {
            if (b.type != BandType::GroupFooter)
                continue;
            const Band* h = headerOf(tp, &b);
            for (Level* l : {&master_, &detail_})
                for (size_t i = 0; i < l->groups.size(); ++i)
                    if (l->groups[i] == h)
                        l->groupFooters[i] = &b;
        }
        repeat_.clear();
        newPage();
        if (const Band* t = tp.findBand(BandType::Title))
            place(*t, true);
        if (master_.data)
            runLevel(master_);
        if (const Band* s = tp.findBand(BandType::Summary))
            place(*s, true);
        endPage();
    }

    double bottomLimit() const
    {
        const bool footer = pageFooter_ && (pageNo_ > firstPageOfSection_ || pageFooter_->onFirstPage);
        return tp_->height - tp_->marginBottom - (footer ? pageFooter_->height : 0);
    }

    void newPage()
    {
        out_.pages.emplace_back();
        page_ = &out_.pages.back();
        page_->width = tp_->width;
        page_->height = tp_->height;
        page_->landscape = tp_->landscape;
        ++pageNo_;
        if (r_.onProgress)
            r_.onProgress(pageNo_);
        y_ = tp_->marginTop;
        for (auto& [node, a] : accs_)
            if (a.scope == AccScope::Page) {
                a.sum = 0;
                a.count = 0;
            }
        if (pageHeader_ && (pageNo_ > firstPageOfSection_ || pageHeader_->onFirstPage))
            place(*pageHeader_, false);
        for (const auto& [lvl, idx, band] : repeat_)
            place(*band, false);
        bodyTop_ = y_;
    }

    void endPage()
    {
        if (pageFooter_ && (pageNo_ > firstPageOfSection_ || pageFooter_->onFirstPage)) {
            y_ = tp_->height - tp_->marginBottom - pageFooter_->height;
            place(*pageFooter_, false);
        }
    }

    void pageBreak()
    {
        endPage();
        newPage();
    }

    // ---- data
    void runLevel(Level& l)
    {
        db::Dataset* ds = l.ds->dataset();
        if (!ds)
            return;
        if (!ds->active())
            ds->open();
        ds->first();
        if (ds->isEmpty())
            return;
        l.row = 0;
        if (&l == &detail_)
            for (auto& [node, a] : accs_)
                if (a.scope == AccScope::Detail) {
                    a.sum = 0;
                    a.count = 0;
                }
        Level* outer = level_;
        level_ = &l;
        if (l.header)
            place(*l.header, true);
        std::vector<Value> prev;
        bool started = false;
        while (!ds->eof()) {
            std::vector<Value> vals;
            for (const Band* g : l.groups)
                vals.push_back(exprOf(g->condition)->evaluate(*this));
            if (!started) {
                openGroups(l, 0);
                started = true;
            } else {
                size_t changed = vals.size();
                for (size_t i = 0; i < vals.size(); ++i)
                    if (compare(vals[i], prev[i]) != 0 || vals[i].type != prev[i].type) {
                        changed = i;
                        break;
                    }
                if (changed < vals.size()) {
                    // The footers print with the last row of their group.
                    ds->prior();
                    closeGroups(l, changed);
                    ds->next();
                    openGroups(l, changed);
                }
            }
            ++l.row;
            level_ = &l;
            place(*l.data, true);
            if (&l == &master_ && detail_.data) {
                runLevel(detail_);
                level_ = &l;
            }
            prev = std::move(vals);
            ds->next();
        }
        closeGroups(l, 0);
        if (l.footer)
            place(*l.footer, true);
        level_ = outer;
    }

    void openGroups(Level& l, size_t from)
    {
        std::erase_if(repeat_, [&](const auto& e) { return std::get<0>(e) == &l && std::get<1>(e) >= from; });
        for (size_t g = from; g < l.groups.size(); ++g) {
            const Band* h = l.groups[g];
            for (auto& [node, a] : accs_)
                if (a.scope == AccScope::Group && a.group == h) {
                    a.sum = 0;
                    a.count = 0;
                }
            if (h->newPage && y_ > bodyTop_ + 1e-6)
                pageBreak();
            place(*h, true);
            if (h->repeatHeader)
                repeat_.emplace_back(&l, g, h);
        }
    }

    void closeGroups(Level& l, size_t from)
    {
        for (size_t g = l.groups.size(); g-- > from;) {
            std::erase_if(repeat_, [&](const auto& e) { return std::get<0>(e) == &l && std::get<1>(e) == g; });
            if (l.groupFooters[g])
                place(*l.groupFooters[g], true);
        }
    }

    // ---- bands
    std::vector<Measured> measure(const Band& b)
    {
        std::vector<Measured> out;
        out.reserve(b.objects.size());
        for (const ReportObject& o : b.objects) {
            Measured m;
            m.obj = &o;
            PreparedItem& it = m.item;
            it.kind = o.kind;
            it.name = o.name;
            it.band = b.type;
            it.rect = QRectF(o.x, o.y, o.width, o.height);
            it.font = o.font;
            it.align = o.align;
            it.valign = o.valign;
            it.wordWrap = o.wordWrap;
            it.color = o.color;
            it.fill = o.fill;
            it.frames = o.frames;
            it.frameWidth = o.frameWidth;
            it.frameColor = o.frameColor;
            it.format = o.format;
            m.neededHeight = o.height;
            if (o.kind == ObjectKind::Text) {
                ObjectEvent ev;
                ev.name = o.name;
                ev.isText = true;
                if (r_.onEnterRect)
                    r_.onEnterRect(ev);
                if (!printable(o.printIf))
                    continue;
                if (ev.replaced) {
                    it.text = ev.literal;
                    it.value = Value::fromText(ev.literal);
                } else {
                    const std::vector<TextPart>& parts = partsOf(o);
                    for (const TextPart& p : parts) {
                        if (!p.expression) {
                            it.text += p.literal;
                            continue;
                        }
                        Value v = p.expression->evaluate(*this);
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
                m.lines = breakLines(it.text, o.font, o.width - 2 * kTextPadX, o.wordWrap);
                const double textH = double(m.lines.size()) * metricsOf(o.font).lineSpacing + 2 * kTextPadY;
                if (o.stretch) {
                    m.stretched = true;
                    m.neededHeight = std::max(o.height, textH);
                }
            } else {
                if (!printable(o.printIf))
                    continue;
            }
            out.push_back(std::move(m));
        }
        return out;
    }

    static double heightOf(const Band& b, const std::vector<Measured>& ms)
    {
        double h = b.height;
        for (const Measured& m : ms)
            if (m.stretched)
                h = std::max(h, m.obj->y + m.neededHeight);
        return h;
    }

    void putItem(Measured& m, double top, double height, size_t from, size_t count)
    {
        PreparedItem it = m.item;
        it.rect = QRectF(tp_->marginLeft + m.obj->x, top, m.obj->width, height);
        if (it.kind == ObjectKind::Text) {
            placeLines(it, m.lines, from, count, m.obj->align, m.obj->valign);
            if (count != m.lines.size()) {
                QStringList shown;
                for (const PreparedLine& l : it.lines)
                    shown << l.text;
                it.text = shown.join(QLatin1Char('\n'));
                it.value = Value::fromText(it.text);
            }
        }
        page_->items.push_back(std::move(it));
    }

    // Lines of a fixed box that fit in it (at least one).
    static size_t fitting(const Measured& m, double height)
    {
        const double ls = metricsOf(m.obj->font).lineSpacing;
        const size_t n = size_t(std::max(1.0, std::floor((height - 2 * kTextPadY) / ls + 1e-6)));
        return std::min(n, m.lines.size());
    }

    bool place(const Band& b, bool allowBreak)
    {
        if (!printable(b.printIf))
            return false;
        std::vector<Measured> ms = measure(b);
        double h = heightOf(b, ms);
        if (allowBreak && y_ + h > bottomLimit() + 1e-6 && y_ > bodyTop_ + 1e-6) {
            pageBreak();
            ms = measure(b);
            h = heightOf(b, ms);
        }
        if (!allowBreak || y_ + h <= bottomLimit() + 1e-6) {
            for (Measured& m : ms) {
                const double ih = m.stretched ? m.neededHeight : m.obj->height;
                putItem(m, y_ + m.obj->y, ih, 0, m.item.kind == ObjectKind::Text ? (m.stretched ? m.lines.size() : fitting(m, ih)) : 0);
            }
            y_ += h;
        } else {
            split(b, ms);
        }
        placed(b);
        return true;
    }

    // A band taller than a whole page: its stretching texts continue on the next
    // pages, line by line, so nothing is lost.
    void split(const Band& b, std::vector<Measured>& ms)
    {
        std::vector<size_t> next(ms.size(), 0);
        bool first = true;
        for (;;) {
            const double avail = bottomLimit() - y_;
            double used = first ? b.height : 0;
            bool more = false;
            for (size_t k = 0; k < ms.size(); ++k) {
                Measured& m = ms[k];
                if (!m.stretched) {
                    if (first) {
                        const double ih = std::min(m.obj->height, std::max(0.0, avail - m.obj->y));
                        putItem(m, y_ + m.obj->y, ih, 0, m.item.kind == ObjectKind::Text ? fitting(m, ih) : 0);
                    }
                    continue;
                }
                if (next[k] >= m.lines.size())
                    continue;
                const double offset = first ? m.obj->y : 0;
                const double ls = metricsOf(m.obj->font).lineSpacing;
                size_t n = size_t(std::max(0.0, std::floor((avail - offset - 2 * kTextPadY) / ls + 1e-6)));
                n = std::max<size_t>(n, 1);
                n = std::min(n, m.lines.size() - next[k]);
                const double ih = double(n) * ls + 2 * kTextPadY;
                putItem(m, y_ + offset, ih, next[k], n);
                next[k] += n;
                used = std::max(used, offset + ih);
                if (next[k] < m.lines.size())
                    more = true;
            }
            y_ += used;
            if (!more)
                break;
            pageBreak();
            first = false;
        }
    }

    void placed(const Band& b)
    {
        for (auto& [node, a] : accs_) {
            if (a.tracked != &b)
                continue;
            if (a.kind == AccKind::Count)
                ++a.count;
            else if (a.arg)
                a.sum += evaluate(*a.arg, *this).toNumber();
        }
    }

    Report& r_;
    PreparedReport out_;
    const TemplatePage* tp_ = nullptr;
    PreparedPage* page_ = nullptr;
    const Band* pageHeader_ = nullptr;
    const Band* pageFooter_ = nullptr;
    Level master_, detail_;
    Level* level_ = nullptr;
    int pageNo_ = 0;
    int firstPageOfSection_ = 1;
    double y_ = 0;
    double bodyTop_ = 0;
    bool usedTotalPages_ = false;
    std::vector<std::tuple<Level*, size_t, const Band*>> repeat_;
    std::unordered_map<const Node*, Accumulator> accs_;
    std::unordered_map<const ReportObject*, std::vector<TextPart>> texts_;
    std::map<QString, std::unique_ptr<Expression>> exprs_;
};

} // namespace

db::Dataset* ReportDataSet::dataset() const
{
    return source ? source->dataSet() : nullptr;
}

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() = default;

void Report::loadFromFile(const QString& path)
{
    Template t = loadTemplate(path);
    template_ = std::move(t);
    fileName_ = path;
}

void Report::setTemplate(Template t)
{
    template_ = std::move(t);
    fileName_.clear();
}

void Report::addDataSet(const QString& name, db::DataSource* source, bool closeDataSource)
{
    dataSets_.push_back({name, source, closeDataSource});
}

const ReportDataSet* Report::findDataSet(const QString& name) const
{
    for (const ReportDataSet& d : dataSets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

Variables& Report::vars() const
{
    return variables_ ? *variables_ : variables();
}

const QStringList& Report::builtinFunctions()
{
    static const QStringList names = {QStringLiteral("IIF"),         QStringLiteral("SUM"),
                                      QStringLiteral("COUNT"),       QStringLiteral("RUNSUM"),
                                      QStringLiteral("FORMATFLOAT"), QStringLiteral("FORMATDATETIME"),
                                      QStringLiteral("TRIM"),        QStringLiteral("UPPERCASE"),
                                      QStringLiteral("LOWERCASE")};
    return names;
}

PreparedReport Report::prepare()
{
    // The data sets marked so are closed when the report is done, whatever
    // happened, when the report opened them: one found open stays open.
    struct Closer {
        Report& r;
        std::vector<db::Dataset*> closed;
        ~Closer()
        {
            for (db::Dataset* ds : closed)
                if (ds->active())
                    ds->close();
        }
    } closer{*this, {}};
    for (const ReportDataSet& d : dataSets_)
        if (d.closeDataSource && d.dataset() && !d.dataset()->active())
            closer.closed.push_back(d.dataset());
    return Engine(*this).run();
}

QStringList Report::checkTemplate() const
{
    QStringList problems;
    auto checkNode = [&](const Node& root, const QString& where) {
        visitNodes(root, [&](const Node& n) {
            if (n.kind == Node::Kind::Call) {
                if (!builtinFunctions().contains(n.text, Qt::CaseInsensitive) &&
                    !userFunctionNames.contains(n.text, Qt::CaseInsensitive))
                    problems << QStringLiteral("%1: funzione sconosciuta %2").arg(where, n.text);
                return;
            }
            if (n.kind != Node::Kind::Name)
                return;
            if (n.parts.size() == 1) {
                if (!isSpecialName(n.parts[0]) && !vars().contains(n.parts[0]))
                    problems << QStringLiteral("%1: variabile sconosciuta %2").arg(where, n.parts[0]);
                return;
            }
            bool known = false;
            db::Dataset* ds = resolveDataset(*this, n.parts, known);
            if (!known) {
                problems << QStringLiteral("%1: dataset sconosciuto %2").arg(where, n.parts.join('.'));
                return;
            }
            if (!ds->active())
                problems << QStringLiteral("%1: dataset chiuso %2").arg(where, n.parts.join('.'));
            else if (!ds->findField(n.parts.back()))
                problems << QStringLiteral("%1: campo sconosciuto %2").arg(where, n.parts.join('.'));
        });
    };
    auto checkExpr = [&](const QString& src, const QString& where) {
        if (src.trimmed().isEmpty())
            return;
        try {
            Expression e(src);
            checkNode(*e.root(), where);
        } catch (const std::exception& ex) {
            problems << QStringLiteral("%1: %2").arg(where, QString::fromUtf8(ex.what()));
        }
    };
    for (const TemplatePage& tp : template_.pages) {
        for (const Band& b : tp.bands) {
            const QString bw = b.name.isEmpty() ? QString::fromLatin1(bandTypeName(b.type)) : b.name;
            if (!b.dataSet.isEmpty() && !findDataSet(b.dataSet))
                problems << QStringLiteral("%1: dataset sconosciuto %2").arg(bw, b.dataSet);
            checkExpr(b.printIf, bw);
            checkExpr(b.condition, bw);
            for (const ReportObject& o : b.objects) {
                const QString ow = bw + QLatin1Char('.') + o.name;
                checkExpr(o.printIf, ow);
                if (o.kind != ObjectKind::Text)
                    continue;
                for (const auto& [src, isExpr] : splitSources(o.text))
                    if (isExpr)
                        checkExpr(src, ow);
            }
        }
    }
    return problems;
}

} // namespace report
