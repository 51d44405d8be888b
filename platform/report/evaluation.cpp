/*
 * Evaluates the expressions, scripts and totals of a report template while it prints. start()
 * copies the report's variables and runs compileAll(), which walks every band of every page and
 * builds an Accumulator for each SUM, COUNT, RUNSUM and RUNCOUNT call it finds. The printing side
 * sets the `at` position, calls addUp() for each printed data band and countRow() for each row,
 * and calls the restart methods as pages, levels and groups begin. Names resolve to special
 * values, variables or fields through column references cached per parse node. LOOKUP builds a key
 * index per data set and key column, and keeps it while the view shows the same rows.
 */
#include "platform/report/evaluation.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/format.h"
#include "platform/report/report_variables.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace report {

// TOTALPAGES evaluates to this marker text, not to a number, and also sets usesTotalPages_.
const QString kTotalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

// A case-insensitive match of a name against a literal, so "page#" and "Page#" both match "PAGE#".
bool isName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isSpecialName(const QString& n)
{
    return isName(n, "PAGE#") || isName(n, "TOTALPAGES") || isName(n, "LASTPAGE") || isName(n, "LINE#") ||
           isName(n, "DATE") || isName(n, "TIME") || isName(n, "REPEATED");
}

// A data source gives its own data set, and a component that is itself a data set is returned as
// is; any other component gives null.
db::Dataset* datasetOf(db::Component* c)
{
    if (auto* ds = dynamic_cast<db::DataSource*>(c))
        return ds->dataSet();
    return dynamic_cast<db::Dataset*>(c);
}

// Names the template may use: a data set of the report, then Module.Source.
db::Dataset* resolveDataset(const Report& r, const QStringList& parts, bool& known)
{
    // Two parts are DataSet.Field, and three are Module.Source.Field. Any other count is unknown.
    // With two parts, a data set the report holds counts as known even when it has no live data
    // set behind it. With three, the name counts as known only when it resolves to a data set.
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
    // Runs beforePrint and then afterPrint. A blank script is skipped. A script that throws while
    // being parsed is reported through bad, and fn is not called for it.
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

namespace {

// Every integer type becomes a number flagged as an integer. A plain date becomes a date-time at
// midnight, and any type not listed becomes its text.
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

// Bool shares the "n" prefix with numbers, so true and 1 give the same key "n1". Text "abc" gives
// "tabc", and a date gives "d" followed by its ISO text. Numbers use 15 significant digits, so 2
// and 2.0 both give "n2".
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

// Reads the raw value of a view row rather than the data set's current record. A null cell is null
// whatever the field type. The field's display format is carried along.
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

bool isAccumulator(const QString& f)
{
    return isName(f, "SUM") || isName(f, "COUNT") || isName(f, "RUNSUM") || isName(f, "RUNCOUNT");
}

// The data band of the deepest level whose data set the expression reads.
const Band* bandReading(const TemplatePage& tp, const Report& r, const Node& root)
{
    // Gathers the data set of each multi-part name in the expression. Names that do not resolve
    // are skipped here and raise no error.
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
        // Keeps the deepest of the matching data bands. Among bands of equal depth the first one
        // stays.
        if (ds && std::find(read.begin(), read.end(), ds) != read.end() && (!found || b.depth > found->depth))
            found = &b;
    }
    return found;
}

const Band* deepestData(const TemplatePage& tp)
{
    const Band* found = nullptr;
    // The first data band of the greatest depth. Null when the page has no data band.
    for (const Band& b : tp.bands)
        if (b.isData() && (!found || b.depth > found->depth))
            found = &b;
    return found;
}

} // namespace

db::Field* Evaluation::ColumnRef::field(const QString& name)
{
    // Checks the cached index first and still confirms that its name matches, case-insensitively.
    // On a miss it searches by name and caches that index, or -1 when there is no such field.
    if (!ds || !ds->active())
        return nullptr;
    if (index >= 0 && index < ds->fieldCount() && ds->field(index).fieldName().compare(name, Qt::CaseInsensitive) == 0)
        return &ds->field(index);
    db::Field* f = ds->findField(name);
    index = f ? f->index() : -1;
    return f;
}

void Evaluation::start()
{
    // Variable names are stored lower-cased, so lookups in name() and assign() ignore case.
    // compileAll() must run before printing, because it fills accs_ and readsRepeated_.
    const Variables& store = r_.vars();
    for (const QString& n : store.names())
        vars_[n.toLower()] = fromVariant(store.value(n));
    compileAll();
}

Value Evaluation::name(const Node& n)
{
    // A one-part name is a special value or a variable, and an unknown variable is null. A name of
    // two or more parts is a field.
    if (n.parts.size() == 1) {
        const QString& p = n.parts[0];
        if (isName(p, "PAGE#"))
            return Value::fromNumber(at.pageNo, true);
        if (isName(p, "TOTALPAGES")) {
            usesTotalPages_ = true;
            return Value::fromText(kTotalPagesMark);
        }
        if (isName(p, "LASTPAGE"))
            return Value::fromBool(at.lastPage);
        if (isName(p, "REPEATED"))
            return Value::fromBool(at.repeating);
        if (isName(p, "LINE#"))
            return Value::fromNumber(at.row ? *at.row : 0, true);
        if (isName(p, "DATE"))
            return Value::fromDate(QDateTime(QDate::currentDate(), QTime(0, 0)));
        if (isName(p, "TIME"))
            return Value::fromText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
        auto it = vars_.find(p.toLower());
        return it == vars_.end() ? Value::null() : it->second;
    }
    return fieldValue(column(n), n);
}

void Evaluation::assign(const QString& name, const Value& value)
{
    Value v = value;
    // A variable keeps no display format, even when its value came from a field.
    v.format.clear();
    vars_[name.toLower()] = std::move(v);
}

Value Evaluation::call(const Node& n)
{
    const QString& f = n.text;
    // Arguments are evaluated only when asked for, and each request evaluates again. So IIF
    // evaluates only the branch it returns. A missing argument is null.
    auto arg = [&](size_t i) { return i < n.children.size() ? evaluate(*n.children[i], *this) : Value::null(); };
    if (isName(f, "IIF"))
        return arg(0).toBool() ? arg(1) : arg(2);
    if (isAccumulator(f)) {
        auto it = accs_.find(&n);
        // An accumulator node that compileAll() did not reach gives 0, flagged as an integer for
        // the counting kinds.
        if (it == accs_.end())
            return Value::fromNumber(0, isName(f, "COUNT") || isName(f, "RUNCOUNT"));
        const Accumulator& a = it->second;
        return a.kind == AccKind::Count ? Value::fromNumber(double(a.count), true) : Value::fromNumber(a.sum);
    }
    if (isName(f, "LINE")) {
        const Band* g = groupNamed(arg(0).toText());
        // Reads the row count kept by countRow() for the named group at the current depth. A count
        // never raised is 0.
        auto it = lines_.find({g, at.depth});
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
    // Functions not built in go to the report's handler, which gets the raw argument texts and an
    // accessor that returns null for a negative index. If the handler declines, the call is null.
    if (r_.onUserFunction) {
        Value out;
        auto argument = [&](int i) { return i >= 0 ? arg(size_t(i)) : Value::null(); };
        if (r_.onUserFunction(f, n.argTexts, argument, out))
            return out;
    }
    // An unknown function prints nothing.
    return Value::null();
}

// The data set and field a column reference names; an unknown data set is an error.
Evaluation::ColumnRef& Evaluation::column(const Node& n)
{
    // The reference is cached per parse node. An unknown data set throws on its first evaluation.
    // A known name whose data set is null is cached as well, and its fields then read as null.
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

Value Evaluation::fieldValue(ColumnRef& c, const Node& n)
{
    db::Dataset* ds = c.ds;
    // An inactive data set gives null before the field name is checked. An unknown field of an
    // active data set throws, while an empty data set or a null field gives null.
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
    // Blob bytes are read as UTF-8 text.
    case db::FieldType::Blob: v = Value::fromText(QString::fromUtf8(f->asBytes())); break;
    default: v = Value::fromText(f->asString()); break;
    }
    v.format = f->displayFormat;
    return v;
}

const std::vector<TextPart>& Evaluation::partsOf(const ReportObject& o)
{
    // The text of an object is split once into its parts and cached by the object's address.
    auto it = texts_.find(&o);
    if (it == texts_.end())
        it = texts_.emplace(&o, splitText(o.text)).first;
    return it->second;
}

const Band* Evaluation::groupNamed(const QString& name) const
{
    // The first group header on the current page whose name matches, ignoring case. Null when no
    // page is set.
    if (at.page)
        for (const Band& b : at.page->bands)
            if (b.type == BandType::GroupHeader && b.name.compare(name, Qt::CaseInsensitive) == 0)
                return &b;
    return nullptr;
}

void Evaluation::compileAccumulator(const TemplatePage& tp, const Band& b, const Node& n)
{
    const bool count = isName(n.text, "COUNT") || isName(n.text, "RUNCOUNT");
    const bool running = isName(n.text, "RUNSUM") || isName(n.text, "RUNCOUNT");
    Accumulator a;
    a.kind = count ? AccKind::Count : AccKind::Sum;
    size_t first = 0;
    // SUM and RUNSUM take their first argument as the summed expression. COUNT and RUNCOUNT have
    // none, so all of their arguments are read as band or group names.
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
    // When no data band was found for a level or group band, it falls back to the detail data band
    // at that band's depth, then to the master data band there, and then to the deepest data band
    // on the page.
    if (!a.tracked && ((b.isLevelBand() && !b.isData()) || b.isGroup()))
        a.tracked = tp.findBand(BandType::DetailData, b.depth) ? tp.findBand(BandType::DetailData, b.depth)
                                                               : tp.findBand(BandType::MasterData, b.depth);
    if (!a.tracked)
        a.tracked = deepestData(tp);
    // Band and group named by the further arguments.
    for (size_t i = first; i < n.children.size(); ++i) {
        if (n.children[i]->kind != Node::Kind::Text)
            continue;
        const QString name = n.children[i]->text;
        const Band* band = nullptr;
        const Band* group = nullptr;
        // For each name argument, the first matching band that is not a group band wins, and group
        // footers are ignored. A band match moves the counted band. A group-header match only
        // makes the totals restart with that group, and only when no band matched. For example,
        // SUM(X, 'G') counts with group header G.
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
    accs_.emplace(&n, a);
}

void Evaluation::compileAll()
{
    for (const TemplatePage& tp : r_.templ().pages) {
        for (const Band& b : tp.bands) {
            // The band's printIf and condition are passed to expression() here, before any row is
            // printed.
            expression(b.printIf);
            expression(b.condition);
            auto visit = [&](const Node& root) {
                visitNodes(root, [&](const Node& n) {
                    if (n.kind == Node::Kind::Call && isAccumulator(n.text))
                        compileAccumulator(tp, b, n);
                    if (n.kind == Node::Kind::Name && n.parts.size() == 1 && isName(n.parts[0], "REPEATED"))
                        readsRepeated_.insert(&b);
                });
            };
            // Accumulators are searched in script assignment values, in the expressions inside
            // text objects and in the printIf of objects.
            for (const QString* src : {&b.beforePrint, &b.afterPrint})
                if (const Script* sc = scriptOf(*src))
                    for (const Script::Assignment& a : sc->statements())
                        visit(*a.value);
            for (const ReportObject& o : b.objects) {
                if (o.kind == ObjectKind::Text)
                    for (const TextPart& p : partsOf(o))
                        if (p.expression && p.expression->root())
                            visit(*p.expression->root());
                if (const Expression* e = expression(o.printIf))
                    visit(*e->root());
            }
        }
    }
}

bool Evaluation::printable(const QString& printIf)
{
    const Expression* e = expression(printIf);
    // When expression() gives no expression, the band or object prints.
    return !e || e->evaluate(*this).toBool();
}

void Evaluation::runScript(const QString& src)
{
    if (const Script* sc = scriptOf(src))
        sc->run(*this);
}

Value Evaluation::lookup(const QString& dataSet, const QString& keyColumn, const Value& key, const QString& column)
{
    db::Dataset* ds = nullptr;
    // The report's own data sets are searched before module names. A name found in neither throws,
    // and a component that is not a data set reads as null.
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
    const int n = ds->recordCount();
    LookupIndex& idx = lookups_[{ds, kf->index()}];
    // The index holds while the view shows the same rows (a detail's view follows its master).
    const bool same = idx.rows == n && (n == 0 || (idx.firstRow == ds->viewRow(0) && idx.lastRow == ds->viewRow(n - 1)));
    if (!same) {
        idx.positions.clear();
        idx.rows = n;
        idx.firstRow = n ? ds->viewRow(0) : nullptr;
        idx.lastRow = n ? ds->viewRow(n - 1) : nullptr;
        // Rows are inserted from last to first, and insert replaces an existing key. So for a
        // duplicate key the earliest row in view order wins.
        for (int i = n - 1; i >= 0; --i)
            idx.positions.insert(lookupKey(cellValue(*ds, *ds->viewRow(i), kf->index())), i);
    }
    const auto it = idx.positions.constFind(lookupKey(key));
    if (it == idx.positions.constEnd())
        return Value::null();
    return cellValue(*ds, *ds->viewRow(*it), vf->index());
}

const Band* headerOf(const TemplatePage& tp, const Band* footer)
{
    // A footer closes the header of the same name, or else the header of the same rank.
    std::vector<const Band*> headers, footers;
    for (const Band& b : tp.bands) {
        if (b.type == BandType::GroupHeader)
            headers.push_back(&b);
        else if (b.type == BandType::GroupFooter)
            footers.push_back(&b);
    }
    // Matching by name comes first. Otherwise the i-th footer pairs with the i-th header, so with
    // headers H1 and H2 the second footer closes H2. A footer beyond the count of headers gets
    // null.
    if (!footer->name.isEmpty())
        for (const Band* h : headers)
            if (h->name.compare(footer->name, Qt::CaseInsensitive) == 0)
                return h;
    for (size_t i = 0; i < footers.size(); ++i)
        if (footers[i] == footer)
            return i < headers.size() ? headers[i] : nullptr;
    return nullptr;
}

void Evaluation::restartPage()
{
    for (auto& [node, a] : accs_)
        if (a.scope == AccScope::Page) {
            a.sum = 0;
            a.count = 0;
        }
}

void Evaluation::restartLevel(int depth)
{
    for (auto& [node, a] : accs_)
        if (a.scope == AccScope::Level && a.depth == depth) {
            a.sum = 0;
            a.count = 0;
        }
}

void Evaluation::restartGroup(const Band* header)
{
    for (auto& [node, a] : accs_)
        if (a.scope == AccScope::Group && a.group == header) {
            a.sum = 0;
            a.count = 0;
        }
    // The line counts of the group are reset at every depth.
    for (auto& [key, n] : lines_)
        if (key.first == header)
            n = 0;
}

void Evaluation::countRow(const std::vector<const Band*>& openGroups, int depth)
{
    // Only groups opened at or above the row's depth are counted, and each count is kept
    // separately for that depth.
    for (const Band* g : openGroups)
        if (g->depth <= depth)
            ++lines_[{g, depth}];
}

void Evaluation::addUp(const Band& b)
{
    for (auto& [node, a] : accs_) {
        // A count rises by one for each printed row of its band. A sum adds its expression, read
        // as a number, and a sum without an expression stays unchanged.
        if (a.tracked != &b)
            continue;
        if (a.kind == AccKind::Count)
            ++a.count;
        else if (a.arg)
            a.sum += evaluate(*a.arg, *this).toNumber();
    }
}

void Evaluation::restore(State&& s)
{
    // Puts back the saved totals, variables and line counts, all three together.
    accs_ = std::move(s.accs);
    vars_ = std::move(s.vars);
    lines_ = std::move(s.lines);
}

} // namespace report
