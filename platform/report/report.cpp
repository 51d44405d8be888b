/*
 * Turns a report template and its data sets into prepared pages. Report holds the template, the
 * data sets and the callbacks; prepare holds the controls of the data sets the bands walk,
 * remembers which sets were closed so they are closed again afterwards, and runs an Engine. The
 * Engine is also the Scope expressions evaluate against: it first compiles every expression,
 * script and sum of the template, then for each template page walks the master and detail levels
 * row by row, opening and closing groups as their conditions change. Each band is measured, placed
 * at the current height, moved to a new page when it does not fit, or split over pages; page
 * headers, footers, repeated bands and running sums are kept on the way, and the page count is
 * written into the texts once the last page is known. checkTemplate walks the same expressions
 * without printing and lists what it finds wrong.
 */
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

#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace report {

namespace {

// Stands for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

// Every built-in name and function goes through this comparison, so "page#" and "PAGE#" name the
// same thing.
bool isName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The names Engine::name answers before it looks at variables; checkTemplate accepts them without
// a variable behind them.
bool isSpecialName(const QString& n)
{
    return isName(n, "PAGE#") || isName(n, "TOTALPAGES") || isName(n, "LASTPAGE") || isName(n, "LINE#") ||
           isName(n, "DATE") || isName(n, "TIME") || isName(n, "REPEATED");
}

// Report variables become expression values: integer types go through double with fromNumber's
// second argument set, as page numbers and counts do below; a date becomes a date-time at
// midnight; an invalid variant is null and anything else is its text.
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

// A component is either a data source, whose data set is taken, or a data set itself; anything
// else gives nullptr.
db::Dataset* datasetOf(db::Component* c)
{
    if (auto* ds = dynamic_cast<db::DataSource*>(c))
        return ds->dataSet();
    return dynamic_cast<db::Dataset*>(c);
}

// A column a template names, resolved once per expression node: its data set,
// and the field found at the last evaluation (looked for again when the data
// set no longer has it in that place).
struct ColumnRef {
    db::Dataset* ds = nullptr;
    int index = -1;
    // The cached index is used only while the field at that place still has the name asked for
    // (case ignored); otherwise findField looks again and remembers the new index, or -1 when the
    // field is gone. A missing or closed data set gives nullptr.
    db::Field* field(const QString& name)
    {
        if (!ds || !ds->active())
            return nullptr;
        if (index >= 0 && index < ds->fieldCount() && ds->field(index).fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &ds->field(index);
        db::Field* f = ds->findField(name);
        index = f ? f->index() : -1;
        return f;
    }
};

// A missing or closed data set gives null without an error, but an open one without the field
// throws even when it has no rows, because the field is looked up before the emptiness test. Blobs
// are read as UTF-8 text, and the field's display format travels with the value.
Value fieldValue(ColumnRef& c, const Node& n)
{
    db::Dataset* ds = c.ds;
    if (!ds || !ds->active())
        return Value::null();
    db::Field* f = c.field(n.parts.back());
    if (!f)
        throw ExpressionError(QStringLiteral("Campo sconosciuto nel modello di stampa: %1").arg(n.parts.join(QLatin1Char('.'))));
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
    // Two parts are DataSet.Field among the report's data sets; three are Module.Source.Field
    // through DataModule::resolve, known only when that component has a data set. Any other number
    // of parts is unknown. A report data set whose source has no data set comes back as nullptr
    // with known set.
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

// Each script of a band, parsed; why a script does not parse goes to bad.
void eachScript(const Band& b, const std::function<void(const Script&)>& fn, const std::function<void(const QString&)>& bad)
{
    // beforePrint, then afterPrint; blank scripts are skipped, and one that fails to parse goes to
    // bad without stopping the other.
    for (const QString* src : {&b.beforePrint, &b.afterPrint}) {
        if (src->trimmed().isEmpty())
            continue;
        try {
            const Script script(*src);
            fn(script);
        } catch (const std::exception& ex) {
            bad(QString::fromUtf8(ex.what()));
        }
    }
}

enum class AccKind { Sum, Count };
enum class AccScope { Group, Page, Level, Report };

// One per SUM, COUNT, RUNSUM or RUNCOUNT call node: sum and count grow as the tracked band prints
// and go back to zero when its scope restarts.
struct Accumulator {
    AccKind kind = AccKind::Sum;
    AccScope scope = AccScope::Report;
    const Node* arg = nullptr;
    const Band* tracked = nullptr; // the band whose printed rows it adds up
    const Band* group = nullptr;   // scope Group: the group header it restarts with
    int depth = 0;                 // scope Level: the depth whose rows it restarts with
    double sum = 0;
    qint64 count = 0;
};

// The bands of one depth of data.
struct Level {
    // row counts the rows printed so far at this depth, starting from 1 for the first; it is what
    // LINE# shows. groups are in template order: a change in one closes it and every later one, so
    // earlier groups act as the outer ones.
    int depth = 0;
    const Band* data = nullptr;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    std::vector<const Band*> groups;
    std::vector<const Band*> groupFooters; // by group, nullptr when none
    const ReportDataSet* ds = nullptr;
    int row = 0;
};

// A text or shape of a band as it will print: its place in the band once the
// stretching boxes above it have grown.
// A text laid out in its object's box: a stretching one broken into lines at
// the object's font, any other fitted to the box.
struct Laid {
    FontSpec font;
    std::vector<MeasuredLine> lines;
    double height = 0;      // mm, of all the lines
    double lineSpacing = 0; // mm
};

// A band object ready to place: item holds the evaluated text and value, top is moved down by the
// stretching boxes above it, and height grows to the laid-out text of a stretching box.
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
        // Shapes have no laid-out text; the shared empty list spares callers a null check.
        static const std::vector<MeasuredLine> none;
        return laid ? laid->lines : none;
    }
};

struct MeasuredBand {
    std::vector<Measured> objects;
    double height = 0;
};

// Only Flow bands take part in the page-break test of place; Fixed ones print at the height they
// are given even past the body's end.
enum class Mode {
    Flow, // a band of the report's flow: may move to the next page or go on over pages
    Fixed // page header and footer: printed where they stand
};

// A band printed again at the top of the pages on which the rows under it go
// on: a copy of what it printed, placed relative to its top.
struct Repeated {
    // Items keep their top relative to the band's top; newPage moves each copy to the height the
    // copy starts at.
    const Band* band = nullptr;
    std::vector<PreparedItem> items;
    std::vector<const ReportObject*> objects; // the object of each item
    double height = 0;
};

// A cache of look-ups: key text -> position in the view of a data set.
struct LookupIndex {
    // rows and the first and last row objects describe the view the positions were built for; -1
    // rows means never built.
    int rows = -1;
    const db::Row* firstRow = nullptr;
    const db::Row* lastRow = nullptr;
    QHash<QString, int> positions;
};

// The type letter keeps the number 1 apart from the text "1"; booleans share the numbers' letter,
// so true finds a key of 1. Numbers keep 15 significant digits, so 3 and 3.0 both give "n3". A
// null gives the same key as empty text.
QString lookupKey(const Value& v)
{
    switch (v.type) {
    case Value::Type::Number: return QStringLiteral("n") + QString::number(v.number, 'g', 15);
    case Value::Type::Bool: return QStringLiteral("n") + QString::number(v.truth ? 1 : 0);
    case Value::Type::Date: return QStringLiteral("d") + v.date.toString(Qt::ISODate);
    case Value::Type::Text: return QStringLiteral("t") + v.text;
    case Value::Type::Null: break;
    }
    return QStringLiteral("t");
}

// Reads a given row of the view instead of the current record, so the look-up index is built
// without moving the data set's cursor; types map as in fieldValue, with anything not listed read
// as text.
Value cellValue(const db::Dataset& ds, const db::Row& row, int column)
{
    const db::Field& f = ds.field(column);
    const db::Value& cell = row.values.at(size_t(column));
    if (cell.isNull())
        return Value::null();
    Value v;
    switch (f.dataType()) {
    case db::FieldType::Integer: v = Value::fromNumber(double(cell.toInt()), true); break;
    case db::FieldType::Float: v = Value::fromNumber(cell.toDouble()); break;
    case db::FieldType::Boolean: v = Value::fromBool(cell.toBool()); break;
    case db::FieldType::DateTime: v = Value::fromDate(cell.toDateTime()); break;
    default: v = Value::fromText(cell.toText()); break;
    }
    v.format = f.displayFormat;
    return v;
}

// One Engine prepares one report: run moves the pages out, and expressions call back into name,
// assign and call while the bands are measured.
class Engine : public Scope {
public:
    explicit Engine(Report& r) : r_(r) {}

    // Variable names are lower-cased here and in every later look-up, so variables ignore case.
    // Everything is compiled before the first page so each accumulator exists before any band
    // prints.
    PreparedReport run()
    {
        out_.title = r_.title();
        const Variables& store = r_.vars();
        for (const QString& n : store.names())
            vars_[n.toLower()] = fromVariant(store.value(n));
        compileAll();
        for (const TemplatePage& tp : r_.templ().pages)
            runPage(tp);
        // Items that showed TOTALPAGES were recorded by page and item index while the pages were
        // filled; now the real count replaces the mark.
        if (!totalPagesItems_.empty()) {
            const QString total = QString::number(out_.pageCount());
            for (const auto& [page, index, obj] : totalPagesItems_) {
                PreparedItem& it = out_.pages[page].items[index];
                it.text.replace(kTotalPagesMark, total);
                if (it.value.type == Value::Type::Text)
                    it.value.text.replace(kTotalPagesMark, total);
                // The lines again for the real count, in the box as it printed.
                std::vector<MeasuredLine> lines;
                // The count's text is shorter or longer than the mark, so the lines are fitted
                // again from the object's font, in the item's rectangle as it printed rather than
                // the object's box.
                FontSpec font = obj->font;
                fitText(it.text, font, it.rect.width(), it.rect.height(), wrapOf(*obj, it.value), lines);
                it.font = font;
                placeLines(it, lines, 0, lines.size(), it.align, it.valign);
            }
        }
        return std::move(out_);
    }

    Value name(const Node& n) override
    {
        // Single names check the built-in names first, so a variable assigned as PAGE# can never
        // be read; any other single name is a variable, null when unknown. Longer names are
        // columns.
        if (n.parts.size() == 1) {
            const QString& p = n.parts[0];
            if (isName(p, "PAGE#"))
                return Value::fromNumber(pageNo_, true);
            if (isName(p, "TOTALPAGES")) {
                // From the first evaluation on, putItem and newPage record every item that shows
                // the mark.
                usesTotalPages_ = true;
                return Value::fromText(kTotalPagesMark);
            }
            if (isName(p, "LASTPAGE"))
                return Value::fromBool(lastPage_);
            if (isName(p, "REPEATED"))
                return Value::fromBool(repeating_);
            if (isName(p, "LINE#"))
                return Value::fromNumber(level_ ? level_->row : 0, true);
            if (isName(p, "DATE"))
                return Value::fromDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
            if (isName(p, "TIME"))
                return Value::fromText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
            auto it = vars_.find(p.toLower());
            return it == vars_.end() ? Value::null() : it->second;
        }
        return fieldValue(column(n), n);
    }

    void assign(const QString& name, const Value& value) override
    {
        Value v = value;
        // The format is dropped so a value copied from a field prints in plain form when the
        // variable is read back.
        v.format.clear();
        vars_[name.toLower()] = std::move(v);
    }

    Value call(const Node& n) override
    {
        const QString& f = n.text;
        // Arguments are evaluated only when asked for, and missing ones are null, so IIF evaluates
        // just the branch it returns.
        auto arg = [&](size_t i) { return i < n.children.size() ? evaluate(*n.children[i], *this) : Value::null(); };
        if (isName(f, "IIF"))
            return arg(0).toBool() ? arg(1) : arg(2);
        // An accumulator answers its current sum or count; a call node compileAll did not register
        // answers 0.
        if (isAccumulator(f)) {
            auto it = accs_.find(&n);
            if (it == accs_.end())
                return Value::fromNumber(0, isName(f, "COUNT") || isName(f, "RUNCOUNT"));
            const Accumulator& a = it->second;
            return a.kind == AccKind::Count ? Value::fromNumber(double(a.count), true) : Value::fromNumber(a.sum);
        }
        // Rows printed at the current depth since the named group opened; an unknown group gives
        // 0.
        if (isName(f, "LINE")) {
            const Band* g = groupNamed(arg(0).toText());
            auto it = lines_.find({g, level_ ? level_->depth : 0});
            return Value::fromNumber(it == lines_.end() ? 0 : it->second, true);
        }
        if (isName(f, "LOOKUP"))
            return lookup(arg(0).toText(), arg(1).toText(), arg(2), arg(3).toText());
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
        // The callback receives the name, the argument texts and a getter that evaluates an
        // argument only when called (negative indexes give null); it returns true when it handled
        // the function.
        if (r_.onUserFunction) {
            Value out;
            auto argument = [&](int i) { return i >= 0 ? arg(size_t(i)) : Value::null(); };
            if (r_.onUserFunction(f, n.argTexts, argument, out))
                return out;
        }
        // An unknown function prints nothing.
        return Value::null();
    }

private:
    // The data set and field a column reference names; an unknown data set is an error.
    ColumnRef& column(const Node& n)
    {
        // Resolved once per name node; an unknown data set throws on the node's first evaluation,
        // and the data set found stays with the node for the whole run.
        auto it = columns_.find(&n);
        if (it == columns_.end()) {
            bool known = false;
            db::Dataset* ds = resolveDataset(r_, n.parts, known);
            if (!known)
                throw ExpressionError(QStringLiteral("Nome sconosciuto nel modello di stampa: %1").arg(n.parts.join('.')));
            it = columns_.emplace(&n, ColumnRef{ds, -1}).first;
        }
        return it->second;
    }

    static bool isAccumulator(const QString& f)
    {
        return isName(f, "SUM") || isName(f, "COUNT") || isName(f, "RUNSUM") || isName(f, "RUNCOUNT");
    }

    // ---- compiling
    const std::vector<TextPart>& partsOf(const ReportObject& o)
    {
        // Each object's text is split into literal and expression parts once per run.
        auto it = texts_.find(&o);
        if (it == texts_.end())
            it = texts_.emplace(&o, splitText(o.text)).first;
        return it->second;
    }

    // The compiled form of an expression or script text, made once.
    template <class T>
    static const T* compiled(std::map<QString, std::unique_ptr<T>>& cache, const QString& src)
    {
        // Compiled forms are shared by source text, so identical conditions across bands use one
        // object; a blank source gives nullptr, which callers read as no condition.
        if (src.trimmed().isEmpty())
            return nullptr;
        auto it = cache.find(src);
        if (it == cache.end())
            it = cache.emplace(src, std::make_unique<T>(src)).first;
        return it->second.get();
    }
    const Expression* exprOf(const QString& src) { return compiled(exprs_, src); }
    const Script* scriptOf(const QString& src) { return compiled(scripts_, src); }

    const Band* groupNamed(const QString& name) const
    {
        // GroupHeader bands of the current template page only, name compared ignoring case;
        // nullptr when none matches.
        if (tp_)
            for (const Band& b : tp_->bands)
                if (b.type == BandType::GroupHeader && b.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &b;
        return nullptr;
    }

    // The data band of the deepest level whose data set the expression reads.
    static const Band* bandReading(const TemplatePage& tp, const Report& r, const Node& root)
    {
        // Collects the data set of each dotted name in the expression, then keeps the data band of
        // greatest depth reading one of them: for SUM(Orders.Total) with Orders feeding the
        // depth-1 detail band, that detail band is tracked.
        std::vector<db::Dataset*> read;
        visitNodes(root, [&](const Node& n) {
            if (n.kind != Node::Kind::Name || n.parts.size() < 2)
                return;
            bool known = false;
            if (db::Dataset* ds = resolveDataset(r, n.parts, known))
                read.push_back(ds);
        });
        const Band* found = nullptr;
        for (const Band& b : tp.bands) {
            if (!b.isData())
                continue;
            const ReportDataSet* d = r.findDataSet(b.dataSet);
            db::Dataset* ds = d ? d->dataset() : nullptr;
            if (ds && std::find(read.begin(), read.end(), ds) != read.end() && (!found || b.depth > found->depth))
                found = &b;
        }
        return found;
    }

    static const Band* deepestData(const TemplatePage& tp)
    {
        const Band* found = nullptr;
        for (const Band& b : tp.bands)
            if (b.isData() && (!found || b.depth > found->depth))
                found = &b;
        return found;
    }

    // COUNT takes no value, so all its arguments are band or group names; SUM's first argument is
    // the value to add. Scope: running sums span the report, page bands restart each page, level
    // headers and footers restart with their level, group bands with their group (a footer through
    // headerOf); anything else is report-wide. The tracked band is the deepest data band the value
    // reads, else the data band at a level or group band's depth, else the deepest data band.
    void compileAccumulator(const TemplatePage& tp, const Band& b, const Node& n)
    {
        const bool count = isName(n.text, "COUNT") || isName(n.text, "RUNCOUNT");
        const bool running = isName(n.text, "RUNSUM") || isName(n.text, "RUNCOUNT");
        Accumulator a;
        a.kind = count ? AccKind::Count : AccKind::Sum;
        size_t first = 0;
        if (!count && !n.children.empty()) {
            a.arg = n.children[0].get();
            first = 1;
        }
        // Where it stands: which rows by default, and since when.
        if (running) {
            a.scope = AccScope::Report;
        } else if (b.type == BandType::PageHeader || b.type == BandType::PageFooter) {
            a.scope = AccScope::Page;
        } else if (b.isLevelBand() && !b.isData()) {
            a.scope = AccScope::Level;
            a.depth = b.depth;
        } else if (b.isGroup()) {
            a.scope = AccScope::Group;
            a.group = b.type == BandType::GroupHeader ? &b : headerOf(tp, &b);
        }
        if (a.arg)
            a.tracked = bandReading(tp, r_, *a.arg);
        if (!a.tracked && ((b.isLevelBand() && !b.isData()) || b.isGroup()))
            a.tracked = tp.findBand(BandType::DetailData, b.depth) ? tp.findBand(BandType::DetailData, b.depth)
                                                                   : tp.findBand(BandType::MasterData, b.depth);
        if (!a.tracked)
            a.tracked = deepestData(tp);
        // Band and group named by the further arguments.
        for (size_t i = first; i < n.children.size(); ++i) {
            // Only literal text arguments name bands: the first band of that name other than a
            // group band becomes the tracked band; otherwise the first group header of that name
            // sets scope Group.
            if (n.children[i]->kind != Node::Kind::Text)
                continue;
            const QString name = n.children[i]->text;
            const Band* band = nullptr;
            const Band* group = nullptr;
            for (const Band& other : tp.bands) {
                if (other.name.compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                if (other.type == BandType::GroupHeader)
                    group = group ? group : &other;
                else if (other.type != BandType::GroupFooter)
                    band = band ? band : &other;
            }
            if (band) {
                a.tracked = band;
            } else if (group) {
                a.scope = AccScope::Group;
                a.group = group;
            }
        }
        // emplace keeps the first entry: a condition shared through the source-text cache keeps
        // the accumulator compiled for the first band that used it.
        accs_.emplace(&n, a);
    }

    // For every band: its own conditions are compiled, and the values of its scripts, the
    // expressions of its texts and its objects' conditions are walked to register accumulators and
    // to note bands that read REPEATED.
    void compileAll()
    {
        for (const TemplatePage& tp : r_.templ().pages) {
            for (const Band& b : tp.bands) {
                exprOf(b.printIf);
                exprOf(b.condition);
                auto visit = [&](const Node& root) {
                    visitNodes(root, [&](const Node& n) {
                        if (n.kind == Node::Kind::Call && isAccumulator(n.text))
                            compileAccumulator(tp, b, n);
                        if (n.kind == Node::Kind::Name && n.parts.size() == 1 && isName(n.parts[0], "REPEATED"))
                            readsRepeated_.insert(&b);
                    });
                };
                for (const QString* src : {&b.beforePrint, &b.afterPrint})
                    if (const Script* sc = scriptOf(*src))
                        for (const Script::Assignment& a : sc->statements())
                            visit(*a.value);
                for (const ReportObject& o : b.objects) {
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

    // Example: headers A and B and two unnamed footers F1 and F2; F2 is the second footer and
    // closes B. A footer beyond the number of headers closes none.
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

    // An empty condition prints; otherwise the condition's truth decides.
    bool printable(const QString& printIf)
    {
        const Expression* e = exprOf(printIf);
        return !e || e->evaluate(*this).toBool();
    }

    void runScript(const QString& src)
    {
        if (const Script* sc = scriptOf(src))
            sc->run(*this);
    }

    // ---- look-ups
    Value lookup(const QString& dataSet, const QString& keyColumn, const Value& key, const QString& column)
    {
        // A report data set name is tried first, then a module path; a name neither knows throws,
        // while a closed data set or a null key gives null.
        db::Dataset* ds = nullptr;
        if (const ReportDataSet* d = r_.findDataSet(dataSet)) {
            ds = d->dataset();
        } else if (db::Component* c = db::DataModule::resolve(dataSet)) {
            ds = datasetOf(c);
        } else {
            throw ExpressionError(QStringLiteral("Dataset sconosciuto nel modello di stampa: %1").arg(dataSet));
        }
        if (!ds || !ds->active() || key.isNull())
            return Value::null();
        const db::Field* kf = ds->findField(keyColumn);
        const db::Field* vf = ds->findField(column);
        if (!kf || !vf)
            throw ExpressionError(QStringLiteral("Campo sconosciuto nel modello di stampa: %1.%2")
                                      .arg(dataSet, kf ? column : keyColumn));
        // One index per data set and key column, kept across calls and rebuilt whenever the row
        // count or the first or last row object differs from those it was built on.
        const int n = ds->recordCount();
        LookupIndex& idx = lookups_[{ds, kf->index()}];
        // The index holds while the view shows the same rows (a detail's view follows its master).
        const bool same = idx.rows == n && (n == 0 || (idx.firstRow == ds->viewRow(0) && idx.lastRow == ds->viewRow(n - 1)));
        if (!same) {
            idx.positions.clear();
            idx.rows = n;
            idx.firstRow = n ? ds->viewRow(0) : nullptr;
            idx.lastRow = n ? ds->viewRow(n - 1) : nullptr;
            // Built from the last row to the first: insert overwrites, so a key found on several
            // rows keeps the first row's position. Example: keys A, B, A at rows 0, 1, 2 give A →
            // 0.
            for (int i = n - 1; i >= 0; --i)
                idx.positions.insert(lookupKey(cellValue(*ds, *ds->viewRow(i), kf->index())), i);
        }
        const auto it = idx.positions.constFind(lookupKey(key));
        if (it == idx.positions.constEnd())
            return Value::null();
        return cellValue(*ds, *ds->viewRow(*it), vf->index());
    }

    // ---- pages
    void runPage(const TemplatePage& tp)
    {
        // firstPageOfSection_ is the page number this template page starts on, used by the
        // onFirstPage rules of header and footer.
        tp_ = &tp;
        firstPageOfSection_ = pageNo_ + 1;
        pageHeader_ = tp.findBand(BandType::PageHeader);
        pageFooter_ = tp.findBand(BandType::PageFooter);
        levels_.clear();
        // Depth 0 is the master data band, deeper ones are detail bands; levels stop at the first
        // depth with no data band, so bands below a gap are never printed. A data band naming an
        // unknown data set throws.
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
        // Group headers join the level of their depth; a group footer is matched through headerOf,
        // and one whose header belongs to no level is never printed.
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
        lines_.clear();
        level_ = nullptr;
        newPage();
        if (const Band* t = tp.findBand(BandType::Title))
            place(*t, Mode::Flow);
        if (!levels_.empty())
            runLevel(0);
        if (const Band* s = tp.findBand(BandType::Summary))
            place(*s, Mode::Flow);
        // The footer of the report's last page knows it is the last.
        lastPage_ = &tp == &r_.templ().pages.back();
        endPage();
        lastPage_ = false;
    }

    bool footerOnThisPage() const
    {
        // The footer prints on every page after the section's first, and on the first only when
        // the band asks for it.
        return pageFooter_ && (pageNo_ > firstPageOfSection_ || pageFooter_->onFirstPage);
    }

    double bottomLimit() const
    {
        // Example: a 297 mm page with a 10 mm bottom margin and a 15 mm footer gives a body that
        // ends at 272 mm.
        return tp_->height - tp_->marginBottom - (footerOnThisPage() ? pageFooter_->height : 0);
    }

    void newPage()
    {
        // Room for as many items as the fullest page so far: no page grows its list item by item.
        if (!out_.pages.empty())
            itemsPerPage_ = std::max(itemsPerPage_, out_.pages.back().items.size());
        // Reserving for the fullest page so far avoids regrowing each page's item list; page_
        // points into out_.pages and is set again after every change to that vector.
        out_.pages.emplace_back();
        page_ = &out_.pages.back();
        page_->items.reserve(itemsPerPage_);
        page_->width = tp_->width;
        page_->height = tp_->height;
        page_->landscape = tp_->landscape;
        ++pageNo_;
        if (r_.onProgress)
            r_.onProgress(pageNo_);
        y_ = tp_->marginTop;
        // Page-scoped sums restart before the page header prints, so a SUM in the header counts
        // from zero.
        for (auto& [node, a] : accs_)
            if (a.scope == AccScope::Page) {
                a.sum = 0;
                a.count = 0;
            }
        if (pageHeader_ && (pageNo_ > firstPageOfSection_ || pageHeader_->onFirstPage))
            place(*pageHeader_, Mode::Fixed);
        // The copies of the bands that repeat stack under the page header in the order they were
        // pushed, outer bands first; bodyTop_ is where the body then starts.
        for (const Repeated& rep : repeat_) {
            for (size_t i = 0; i < rep.items.size(); ++i) {
                PreparedItem it = rep.items[i];
                it.rect.translate(0, y_);
                it.repeated = true;
                // A copy is a new item, so its TOTALPAGES mark is recorded at its own index on the
                // new page.
                if (usesTotalPages_ && it.text.contains(kTotalPagesMark))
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
            // The footer goes at a fixed height just above the bottom margin, wherever the body
            // ended.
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
        // A copy exists only when the band printed whole last time: not printing and splitting set
        // lastPlaced_.band to nullptr.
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
        // Everything the body of a row can change, so a keep-together row can be undone. Data set
        // positions are not saved: the body moves only the inner levels' data sets, and runLevel
        // starts those from their first row each time.
        size_t pages = 0;
        size_t items = 0;
        double y = 0;
        double bodyTop = 0;
        int pageNo = 0;
        std::unordered_map<const Node*, Accumulator> accs;
        std::unordered_map<QString, Value> vars;
        std::vector<Repeated> repeat;
        std::vector<const Band*> openGroups;
        std::map<std::pair<const Band*, int>, int> lines;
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
        s.pageNo = pageNo_;
        s.accs = accs_;
        s.vars = vars_;
        s.repeat = repeat_;
        s.openGroups = openGroups_;
        s.lines = lines_;
        for (const Level& l : levels_)
            s.rows.push_back(l.row);
        s.totalPagesItems = totalPagesItems_.size();
        return s;
    }

    // Pages past the snapshot are dropped and page_ points at the new last page; the saved maps
    // are moved out, so a snapshot is restored once only.
    void restore(Snapshot& s)
    {
        out_.pages.resize(s.pages);
        page_ = &out_.pages.back();
        page_->items.resize(s.items);
        y_ = s.y;
        bodyTop_ = s.bodyTop;
        pageNo_ = s.pageNo;
        accs_ = std::move(s.accs);
        vars_ = std::move(s.vars);
        repeat_ = std::move(s.repeat);
        openGroups_ = std::move(s.openGroups);
        lines_ = std::move(s.lines);
        for (size_t i = 0; i < levels_.size() && i < s.rows.size(); ++i)
            levels_[i].row = s.rows[i];
        totalPagesItems_.resize(s.totalPagesItems);
    }

    // ---- data
    void runLevel(size_t depth)
    {
        Level& l = levels_[depth];
        db::Dataset* ds = l.ds->dataset();
        if (!ds)
            return;
        // A closed data set is opened here; prepare's Restorer closes it again at the end.
        if (!ds->active())
            ds->open();
        ds->first();
        l.row = 0;
        for (auto& [node, a] : accs_)
            if (a.scope == AccScope::Level && a.depth == l.depth) {
                a.sum = 0;
                a.count = 0;
            }
        Level* outer = level_;
        // For an empty data set the rows' bands, groups and sums are skipped.
        if (ds->isEmpty()) {
            // Header and footer only when the template asks for them under a row without details.
            level_ = &l;
            if (l.header && l.header->printEmpty)
                place(*l.header, Mode::Flow);
            if (l.footer && l.footer->printEmpty)
                place(*l.footer, Mode::Flow);
            level_ = outer;
            return;
        }
        level_ = &l;
        if (l.header) {
            place(*l.header, Mode::Flow);
            pushRepeat(l.header);
        }
        std::vector<Value> prev;
        bool started = false;
        while (!ds->eof()) {
            std::vector<Value> vals;
            for (const Band* g : l.groups)
                vals.push_back(exprOf(g->condition)->evaluate(*this));
            // open is the first group whose value changed, or the number of groups when none did;
            // the first row opens all of them. Type is compared as well as value, so a null and 0,
            // or the text "1" and the number 1, count as different.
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
                    // The data set steps back so the footers and their sums see the group's last
                    // row, then steps forward again.
                    closeGroups(l, open);
                    ds->next();
                }
            }
            runRow(depth, open);
            prev = std::move(vals);
            ds->next();
        }
        // After the last row every group closes, innermost first, before the level's footer.
        closeGroups(l, 0);
        popRepeat(l.header);
        level_ = &l;
        if (l.footer)
            place(*l.footer, Mode::Flow);
        level_ = outer;
    }

    // One row with the groups it opens and everything under it.
    void runRow(size_t depth, size_t openFrom)
    {
        Level& l = levels_[depth];
        // For each open group at or above this depth, this depth's row counter grows; that counter
        // is what LINE() reports.
        auto body = [&] {
            openGroups(l, openFrom);
            ++l.row;
            for (const Band* g : openGroups_)
                if (g->depth <= l.depth)
                    ++lines_[{g, l.depth}];
            level_ = &l;
            place(*l.data, Mode::Flow);
            if (depth + 1 < levels_.size()) {
                // The data band repeats on the pages its details run over, and stops repeating
                // when they end.
                pushRepeat(l.data);
                runLevel(depth + 1);
                popRepeat(l.data);
                level_ = &l;
            }
        };
        if (!l.data->keepTogether) {
            body();
            return;
        }
        // Example: a row starting at 250 mm on page 3 that ends on page 4 is redone from page 4's
        // top; if it then runs on to page 5 as well, it is redone from 250 mm on page 3.
        Snapshot s = snapshot();
        body();
        // Nothing is undone when the row stayed on its page, or when it already began at the
        // body's top, where moving it gains no room.
        if (out_.pages.size() == s.pages || s.y <= s.bodyTop + 1e-6)
            return;
        // It crossed the end of the page: all of it from the top of the next one,
        // unless it does not fit on a page either; then it starts where it was.
        Snapshot again = s;
        // A copy of the snapshot is kept first because restore takes the saved state out of it.
        restore(s);
        pageBreak();
        const size_t start = out_.pages.size();
        body();
        if (out_.pages.size() > start) {
            restore(again);
            body();
        }
    }

    void openGroups(Level& l, size_t from)
    {
        for (size_t g = from; g < l.groups.size(); ++g) {
            const Band* h = l.groups[g];
            for (auto& [node, a] : accs_)
                if (a.scope == AccScope::Group && a.group == h) {
                    a.sum = 0;
                    a.count = 0;
                }
            for (auto& [key, n] : lines_)
                if (key.first == h)
                    n = 0;
            // A group that starts on a new page breaks only when something already printed in this
            // page's body, so two breaks never leave an empty page.
            if (h->newPage && y_ > bodyTop_ + 1e-6)
                pageBreak();
            level_ = &l;
            place(*h, Mode::Flow);
            openGroups_.push_back(h);
            pushRepeat(h);
        }
    }

    void closeGroups(Level& l, size_t from)
    {
        // From the innermost group outward, down to the first one that changed: each stops
        // repeating, leaves the open list and prints its footer.
        for (size_t g = l.groups.size(); g-- > from;) {
            const Band* h = l.groups[g];
            popRepeat(h);
            std::erase(openGroups_, h);
            level_ = &l;
            if (l.groupFooters[g])
                place(*l.groupFooters[g], Mode::Flow);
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

    // Per object: onEnterRect runs before the object's condition, and may replace the text with
    // its literal; an object whose condition is false is left out of the band, and the band's
    // layout is computed without it.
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
                        // hideZero prints a zero as a null, so the box shows nothing.
                        if (o.hideZero && v.type == Value::Type::Number && v.number == 0)
                            v = Value::null();
                        it.text += v.toText(o.format);
                        if (parts.size() == 1)
                            it.value = v;
                    }
                    // A text made of one expression keeps its typed value, so wrapOf and the
                    // format see a number or a date; mixed texts become text.
                    if (parts.size() != 1 || !parts[0].expression)
                        it.value = Value::fromText(it.text);
                    // An object without a format takes the one the value brought, such as the
                    // field's display format.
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
            } else if (!printable(o.printIf)) {
                continue;
            }
            mb.objects.push_back(std::move(m));
        }
        // What lies below a stretching box moves down as far as the box grew.
        std::vector<size_t> order(mb.objects.size());
        // Objects are taken in template order from top to bottom; each moves down by the largest
        // growth of any stretching box above it whose original bottom lies at or above its own
        // top. Shifts add up, since a box's growth is measured from its moved top. Example: a box
        // at 5 mm, 5 mm high, grows to 12 mm: an object at 12 mm moves to 19 mm, one at 8 mm
        // beside the box stays.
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
        // The band is at least its template height; each object keeps the gap it had to the band's
        // bottom, and one that grew keeps at least 1 mm. Example: a 20 mm band and an object at 5
        // mm, 10 mm high, grown to 18 mm, gives 5 + 18 + 5 = 28 mm.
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
        // Laid-out text is cached per object, wrap and text; the whole cache is dropped at 100000
        // entries, and the shared pointers keep lines already handed out alive.
        LaidKey key{&o, wrap, text};
        auto it = laid_.find(key);
        if (it != laid_.end())
            return it->second;
        if (laid_.size() >= kMaxLaid)
            laid_.clear();
        auto l = std::make_shared<Laid>();
        l->font = o.font;
        // A stretching text is broken at the box width less the padding on both sides and takes
        // the height of its lines; any other text is fitted to the box by fitText, whose font may
        // differ from the object's.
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
        // x is the object's place from the left margin; only the y comes from the caller.
        it.rect = QRectF(tp_->marginLeft + m.obj->x, top, m.obj->width, height);
        it.splitId = splitId;
        if (it.kind == ObjectKind::Text) {
            placeLines(it, m.lines(), from, count, m.obj->align, m.obj->valign);
            // A piece of a split text shows just its own lines, joined by newlines, and its value
            // becomes that text.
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

    void putItem(const Measured& m, PreparedItem it, double top, double height, size_t from, size_t count, int splitId)
    {
        // The recorded index is the item's place in the page's list, taken before it is appended.
        it = itemOf(m, std::move(it), top, height, from, count, splitId);
        if (it.kind == ObjectKind::Text && usesTotalPages_ && it.text.contains(kTotalPagesMark))
            totalPagesItems_.push_back({out_.pages.size() - 1, page_->items.size(), m.obj});
        page_->items.push_back(std::move(it));
    }

    // What a repeating band prints again on the further pages: a copy of what
    // it printed, or, when the band reads REPEATED, the band laid out once more
    // with REPEATED true (a "segue" mark instead of the whole description).
    void keepForRepeat(const Band& b, const MeasuredBand& mb, size_t first)
    {
        // The band's items were put from first on; y_ is still the band's top, so subtracting it
        // makes their tops relative to the band.
        lastPlaced_.band = &b;
        lastPlaced_.items.clear();
        lastPlaced_.objects.clear();
        // Bands that read REPEATED are measured once more with REPEATED true; scripts, callbacks
        // and expressions of the band run again, and the items are built relative to the band's
        // top directly.
        if (readsRepeated_.count(&b)) {
            repeating_ = true;
            const MeasuredBand copy = measure(b);
            repeating_ = false;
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
        // beforePrint runs before the condition, so a script can change what the condition reads;
        // a band that does not print clears lastPlaced_, so pushRepeat ignores it.
        runScript(b.beforePrint);
        if (!printable(b.printIf)) {
            lastPlaced_.band = nullptr;
            return false;
        }
        MeasuredBand mb = measure(b);
        // Example: at 260 mm a 20 mm band ends at 280 mm, past a body end of 272 mm, and the page
        // breaks unless the band already stands at the body's top. It is measured again because
        // its expressions may read the new page.
        if (mode == Mode::Flow && y_ + mb.height > bottomLimit() + 1e-6 && y_ > bodyTop_ + 1e-6) {
            pageBreak();
            mb = measure(b);
        }
        // Fixed bands and bands that fit print whole; a flow band still too tall at the top of an
        // empty body is split and reported as printed.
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
        // Counts add one per printing; sums evaluate their value now, on the current row. A split
        // band counts once, when its first part prints.
        for (auto& [node, a] : accs_) {
            if (a.tracked != &b)
                continue;
            if (a.kind == AccKind::Count)
                ++a.count;
            else if (a.arg)
                a.sum += evaluate(*a.arg, *this).toNumber();
        }
        runScript(b.afterPrint);
    }

    // A band taller than the rest of the page, at the top of its body: it goes
    // on over the next pages. The band is cut between the lines of its stretching
    // texts; every other object prints whole on the page where its top falls.
    void split(const Band& b, MeasuredBand& mb)
    {
        // The state of each object across the pages of a split: its next line, whether it is done,
        // and the id shared by the pieces of a text cut in more than one.
        struct Part {
            size_t next = 0;  // stretching text: its first line not yet printed
            bool done = false;
            int splitId = 0;
        };
        std::vector<Part> parts(mb.objects.size());
        double from = 0; // the band's own coordinate where this page's part begins
        bool first = true;
        for (;;) {
            // Each pass prints the window of the band from from to to, to being as far down as
            // this page's body reaches.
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
                        // An object whose top falls before the window's start still prints whole
                        // here, even past the page's end, so the split always moves on. Example:
                        // window 0 to 30 mm, an object at 25 mm, 10 mm high, ends at 35 mm and
                        // starts the next page's window at 25 mm.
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
                // A text whose next line starts past the window waits, and the next window starts
                // at that line.
                if (lineTop(p.next) >= to - 1e-6 && lineTop(p.next) - kTextPadY > from + 1e-6) {
                    next = std::min(next, lineTop(p.next) - kTextPadY);
                    more = true;
                    continue;
                }
                size_t n = 0;
                while (p.next + n < m.lines().size() && lineTop(p.next + n + 1) + kTextPadY <= to + 1e-6)
                    ++n;
                // At least one line per page keeps the loop moving when even one line does not
                // fit.
                if (n == 0)
                    n = 1; // at least one line a page
                n = std::min(n, m.lines().size() - p.next);
                // A text printed whole in one piece keeps splitId 0; the pieces of a cut text
                // share an id unique within the run.
                const bool whole = p.next == 0 && n == m.lines().size();
                if (!whole && p.splitId == 0)
                    p.splitId = ++splitIds_;
                const double itemTop = p.next == 0 ? m.top : lineTop(p.next) - kTextPadY;
                const double offset = std::max(0.0, itemTop - from);
                // A piece is its lines plus the padding above and below; a text printed whole
                // keeps its measured height.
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
                // The body moves down by what printed on the last page, or by the rest of the band
                // below the window's start, whichever is larger.
                y_ += std::max(used, mb.height - from);
                break;
            }
            // The next window never starts before the current one, so no part of the band prints
            // twice.
            next = std::max(next, from);
            pageBreak();
            from = next;
        }
    }

    Report& r_;
    PreparedReport out_;
    const TemplatePage* tp_ = nullptr;
    PreparedPage* page_ = nullptr;
    // The largest item count of any finished page, the room newPage reserves.
    size_t itemsPerPage_ = 0;
    const Band* pageHeader_ = nullptr;
    const Band* pageFooter_ = nullptr;
    std::vector<Level> levels_;
    Level* level_ = nullptr;
    int pageNo_ = 0;
    int firstPageOfSection_ = 1;
    // Millimetres from the page's top where the next band goes.
    double y_ = 0;
    // Where the body starts on the current page, below the header and the repeated copies; a band
    // at this height is never moved to a new page.
    double bodyTop_ = 0;
    bool usesTotalPages_ = false;
    bool lastPage_ = false;
    bool repeating_ = false; // laying out the copy of a band for the further pages
    std::unordered_set<const Band*> readsRepeated_;
    int splitIds_ = 0;
    std::vector<std::tuple<size_t, size_t, const ReportObject*>> totalPagesItems_;
    std::vector<Repeated> repeat_;
    // What the last band placed whole printed, ready to become a repeated copy.
    Repeated lastPlaced_;
    std::vector<const Band*> openGroups_;
    std::map<std::pair<const Band*, int>, int> lines_; // rows of a depth since a group opened
    std::unordered_map<const Node*, Accumulator> accs_;
    std::unordered_map<QString, Value> vars_;
    std::map<std::pair<db::Dataset*, int>, LookupIndex> lookups_;
    std::unordered_map<const ReportObject*, std::vector<TextPart>> texts_;
    std::unordered_map<const Node*, ColumnRef> columns_;
    std::unordered_map<LaidKey, std::shared_ptr<const Laid>, LaidHash> laid_;
    std::map<QString, std::unique_ptr<Expression>> exprs_;
    std::map<QString, std::unique_ptr<Script>> scripts_;
};

} // namespace

// A data set without a source has no data set.
db::Dataset* ReportDataSet::dataset() const
{
    return source ? source->dataSet() : nullptr;
}

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() = default;

void Report::loadFromFile(const QString& path)
{
    // The template is read into a local first, so a load that throws leaves the template and file
    // name as they were.
    Template t = loadTemplate(path);
    template_ = std::move(t);
    fileName_ = path;
}

void Report::setTemplate(Template t)
{
    // The file name is cleared, so errors from prepare name the title instead.
    template_ = std::move(t);
    fileName_.clear();
}

void Report::addDataSet(const QString& name, db::DataSource* source, bool closeDataSource)
{
    // Names are not checked for duplicates; findDataSet returns the first one added with a name,
    // ignoring case.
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
    static const QStringList names = {
        QStringLiteral("IIF"),         QStringLiteral("SUM"),          QStringLiteral("COUNT"),
        QStringLiteral("RUNSUM"),      QStringLiteral("RUNCOUNT"),     QStringLiteral("LINE"),
        QStringLiteral("LOOKUP"),      QStringLiteral("FORMATFLOAT"),  QStringLiteral("FORMATDATETIME"),
        QStringLiteral("TRIM"),        QStringLiteral("UPPERCASE"),    QStringLiteral("LOWERCASE")};
    return names;
}

PreparedReport Report::prepare()
{
    // The controls on the data sets the bands walk show the row where the report
    // leaves them, not every row on the way; their details follow as ever.
    std::vector<db::Dataset*> walked;
    // Only data sets named by data bands are held; those reached by look-ups or module paths are
    // not.
    for (const TemplatePage& tp : template_.pages)
        for (const Band& b : tp.bands)
            if (const ReportDataSet* d = b.isData() ? findDataSet(b.dataSet) : nullptr)
                walked.push_back(d->dataset());
    const db::ControlsHold hold(walked);
    // Every data set is left open or closed as the report found it, whatever happened.
    struct Restorer {
        // Destroyed before hold, as the later local, so the data sets are closed while their
        // controls are still held, on return and on a throw alike; sets that were open stay open.
        std::vector<db::Dataset*> closed;
        ~Restorer()
        {
            for (db::Dataset* ds : closed)
                if (ds->active())
                    ds->close();
        }
    } restorer;
    for (const ReportDataSet& d : dataSets_)
        if (db::Dataset* ds = d.dataset(); ds && !ds->active())
            restorer.closed.push_back(ds);
    try {
        return Engine(*this).run();
    } catch (const ExpressionError& e) {
        // The user is told which template holds the expression.
        const QString name = fileName_.isEmpty() ? title_ : fileName_;
        // Without a file name or title the error goes on unchanged; otherwise it names the
        // template.
        if (name.isEmpty())
            throw;
        throw ExpressionError(QStringLiteral("%1 (modello di stampa %2)").arg(QString::fromUtf8(e.what()), name));
    }
}

QStringList Report::checkTemplate() const
{
    QStringList problems;
    // Names the scripts assign are variables of the report.
    QStringList assigned;
    // Names assigned by any script on any page count as known variables everywhere; script parse
    // errors are ignored here and reported by the per-band pass.
    for (const TemplatePage& tp : template_.pages)
        for (const Band& b : tp.bands)
            eachScript(
                b,
                [&](const Script& script) {
                    for (const Script::Assignment& a : script.statements())
                        assigned << a.name;
                },
                [](const QString&) {}); // told below
    auto knownVariable = [&](const QString& n) { return vars().contains(n) || assigned.contains(n, Qt::CaseInsensitive); };
    auto textArg = [](const Node& call, size_t i) -> const QString* {
        return i < call.children.size() && call.children[i]->kind == Node::Kind::Text ? &call.children[i]->text : nullptr;
    };
    auto checkNode = [&](const TemplatePage& tp, const Node& root, const QString& where) {
        visitNodes(root, [&](const Node& n) {
            if (n.kind == Node::Kind::Call) {
                // A function is known when it is built in or named in userFunctionNames, case
                // ignored; an unknown one gets no argument checks.
                if (!builtinFunctions().contains(n.text, Qt::CaseInsensitive) &&
                    !userFunctionNames.contains(n.text, Qt::CaseInsensitive)) {
                    problems << QStringLiteral("%1: funzione sconosciuta %2").arg(where, n.text);
                    return;
                }
                auto hasBand = [&](const QString& name, bool groupsOnly) {
                    for (const Band& b : tp.bands)
                        if (b.name.compare(name, Qt::CaseInsensitive) == 0 &&
                            (!groupsOnly || b.type == BandType::GroupHeader))
                            return true;
                    return false;
                };
                // Only literal arguments are checked: SUM's first argument is its value, so band
                // names start at its second, COUNT's at its first.
                const bool sum = isName(n.text, "SUM") || isName(n.text, "RUNSUM");
                if (sum || isName(n.text, "COUNT") || isName(n.text, "RUNCOUNT")) {
                    for (size_t i = sum ? 1 : 0; i < n.children.size(); ++i)
                        if (const QString* band = textArg(n, i); band && !hasBand(*band, false))
                            problems << QStringLiteral("%1: banda sconosciuta %2").arg(where, *band);
                } else if (isName(n.text, "LINE")) {
                    const QString* g = textArg(n, 0);
                    if (!g || !hasBand(*g, true))
                        problems << QStringLiteral("%1: LINE senza il nome di un gruppo").arg(where);
                } else if (isName(n.text, "LOOKUP")) {
                    const QString* set = textArg(n, 0);
                    const QString* key = textArg(n, 1);
                    const QString* col = textArg(n, 3);
                    db::Dataset* ds = nullptr;
                    bool known = false;
                    if (set) {
                        if (const ReportDataSet* d = findDataSet(*set)) {
                            ds = d->dataset();
                            known = true;
                        } else if (db::Component* c = db::DataModule::resolve(*set)) {
                            ds = datasetOf(c);
                            known = ds != nullptr;
                        }
                    }
                    // LOOKUP needs exactly four arguments, with the data set, key column and
                    // column given as literal text; fields are checked only when the data set is
                    // open.
                    if (!known || !key || !col || n.children.size() != 4)
                        problems << QStringLiteral("%1: LOOKUP(dataset, campo chiave, chiave, campo) non valido").arg(where);
                    else if (ds && ds->active() && (!ds->findField(*key) || !ds->findField(*col)))
                        problems << QStringLiteral("%1: campo sconosciuto in LOOKUP su %2").arg(where, *set);
                }
                return;
            }
            if (n.kind != Node::Kind::Name)
                return;
            if (n.parts.size() == 1) {
                if (!isSpecialName(n.parts[0]) && !knownVariable(n.parts[0]))
                    problems << QStringLiteral("%1: variabile sconosciuta %2").arg(where, n.parts[0]);
                return;
            }
            bool known = false;
            db::Dataset* ds = resolveDataset(*this, n.parts, known);
            if (!known) {
                problems << QStringLiteral("%1: dataset sconosciuto %2").arg(where, n.parts.join('.'));
                return;
            }
            // A closed data set is a problem of its own because its fields cannot be checked.
            if (!ds->active())
                problems << QStringLiteral("%1: dataset chiuso %2").arg(where, n.parts.join('.'));
            else if (!ds->findField(n.parts.back()))
                problems << QStringLiteral("%1: campo sconosciuto %2").arg(where, n.parts.join('.'));
        });
    };
    for (const TemplatePage& tp : template_.pages) {
        auto checkExpr = [&](const QString& src, const QString& where) {
            if (src.trimmed().isEmpty())
                return;
            try {
                Expression e(src);
                checkNode(tp, *e.root(), where);
            } catch (const std::exception& ex) {
                problems << QStringLiteral("%1: %2").arg(where, QString::fromUtf8(ex.what()));
            }
        };
        for (const Band& b : tp.bands) {
            // Problems name the band, or its type when it has no name.
            const QString bw = b.name.isEmpty() ? QString::fromLatin1(bandTypeName(b.type)) : b.name;
            if (!b.dataSet.isEmpty() && !findDataSet(b.dataSet))
                problems << QStringLiteral("%1: dataset sconosciuto %2").arg(bw, b.dataSet);
            checkExpr(b.printIf, bw);
            checkExpr(b.condition, bw);
            eachScript(
                b,
                [&](const Script& script) {
                    for (const Script::Assignment& a : script.statements())
                        checkNode(tp, *a.value, bw + QStringLiteral(" (script)"));
                },
                [&](const QString& why) { problems << QStringLiteral("%1 (script): %2").arg(bw, why); });
            // A level band deeper than 0 without a detail data band at its depth, or a detail band
            // whose depth above has none, would never print, since runPage stops building levels
            // at the first missing depth.
            if (b.isLevelBand() && !b.isData() && b.depth > 0 &&
                !tp.findBand(BandType::DetailData, b.depth))
                problems << QStringLiteral("%1: nessuna banda dati alla profondità %2").arg(bw).arg(b.depth);
            if (b.type == BandType::DetailData && b.depth > 1 && !tp.findBand(BandType::DetailData, b.depth - 1))
                problems << QStringLiteral("%1: nessuna banda dati alla profondità %2").arg(bw).arg(b.depth - 1);
            for (const ReportObject& o : b.objects) {
                const QString ow = bw + QLatin1Char('.') + o.name;
                checkExpr(o.printIf, ow);
                if (o.kind != ObjectKind::Text)
                    continue;
                // Only the expression parts of a text are checked; literal parts are left alone.
                for (const auto& [src, isExpr] : splitSources(o.text))
                    if (isExpr)
                        checkExpr(src, ow);
            }
        }
    }
    return problems;
}

} // namespace report
