#include "platform/report/report.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/report/evaluation.h"
#include "platform/report/page_layout.h"
#include "platform/report/report_variables.h"
#include "platform/report/template_xml.h"

#include <QPrinter>

namespace report {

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
    for (const TemplatePage& tp : template_.pages)
        for (const Band& b : tp.bands)
            if (const ReportDataSet* d = b.isData() ? findDataSet(b.dataSet) : nullptr)
                walked.push_back(d->dataset());
    const db::ControlsHold hold(walked);
    // Every data set is left open or closed as the report found it, whatever happened.
    struct Restorer {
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
        return prepareReport(*this);
    } catch (const ExpressionError& e) {
        // The user is told which template holds the expression.
        const QString name = fileName_.isEmpty() ? title_ : fileName_;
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
                for (const auto& [src, isExpr] : splitSources(o.text))
                    if (isExpr)
                        checkExpr(src, ow);
            }
        }
    }
    return problems;
}

} // namespace report
