#pragma once
// What a template's expressions read while a report is prepared: the report's
// variables and the scripts that assign them, the columns of its data sets,
// the special names (PAGE#, LINE#, DATE...), the functions (IIF, LOOKUP and
// its index, the formats) and the sums and counts with the bands they add up.
// Every expression and script of the template is compiled once here. It lays
// nothing out: the layout tells it where the print stands and which band has
// printed, and takes its state to go back to when rows are kept together.

#include "platform/report/expression.h"
#include "platform/report/report.h"

#include <QHash>

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace db {
class Component;
class Field;
struct Row;
} // namespace db

namespace report {

// Stands for the page count until the last page is known.
extern const QString kTotalPagesMark;

bool isName(const QString& a, const char* b);
bool isSpecialName(const QString& n);
db::Dataset* datasetOf(db::Component* c);
// The data set a column reference names; known is false when none answers to it.
db::Dataset* resolveDataset(const Report& r, const QStringList& parts, bool& known);
// The band's before- and after-print scripts, compiled; bad is told why one does not compile.
void eachScript(const Band& b, const std::function<void(const Script&)>& fn, const std::function<void(const QString&)>& bad);

class Evaluation : public Scope {
public:
    // Where the print stands, kept up to date by the layout.
    struct Position {
        const TemplatePage* page = nullptr;
        int pageNo = 0;
        bool lastPage = false;
        bool repeating = false;   // laying out the copy of a band for the further pages
        int depth = 0;            // the data level printing
        const int* row = nullptr; // its row, counted from 1; nullptr outside the data
    };
    Position at;

    enum class AccKind { Sum, Count };
    enum class AccScope { Group, Page, Level, Report };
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

    // What changes as bands print: taken before rows kept together, put back when they move.
    struct State {
        std::unordered_map<const Node*, Accumulator> accs;
        std::unordered_map<QString, Value> vars;
        std::map<std::pair<const Band*, int>, int> lines;
    };

    explicit Evaluation(Report& r) : r_(r) {}

    // The report's variables taken in, every expression of the template compiled.
    void start();
    // A page of the template begins: LINE counts start again.
    void startSection(const TemplatePage& tp)
    {
        at.page = &tp;
        lines_.clear();
    }

    Value name(const Node& n) override;
    void assign(const QString& name, const Value& value) override;
    Value call(const Node& n) override;

    const std::vector<TextPart>& partsOf(const ReportObject& o);
    const Expression* expression(const QString& src) { return compiled(exprs_, src); }
    bool printable(const QString& printIf);
    void runScript(const QString& src);

    // The band prints the same texts again with REPEATED true.
    bool readsRepeated(const Band* b) const { return readsRepeated_.count(b) != 0; }
    // A text read TOTALPAGES: its pages are to be numbered once all are known.
    bool usesTotalPages() const { return usesTotalPages_; }

    // ---- sums and counts
    void restartPage();
    void restartLevel(int depth);
    void restartGroup(const Band* header); // its sums and its LINE count
    // A row of depth printed under the groups open.
    void countRow(const std::vector<const Band*>& openGroups, int depth);
    // The band has begun to print: the sums that track it take its row.
    void addUp(const Band& b);

    State state() const { return {accs_, vars_, lines_}; }
    void restore(State&& s);

private:
    struct ColumnRef {
        db::Dataset* ds = nullptr;
        int index = -1;
        db::Field* field(const QString& name);
    };
    // A cache of look-ups: key text -> position in the view of a data set.
    struct LookupIndex {
        int rows = -1;
        const db::Row* firstRow = nullptr;
        const db::Row* lastRow = nullptr;
        QHash<QString, int> positions;
    };

    // The compiled form of an expression or script text, made once.
    template <class T>
    static const T* compiled(std::map<QString, std::unique_ptr<T>>& cache, const QString& src)
    {
        if (src.trimmed().isEmpty())
            return nullptr;
        auto it = cache.find(src);
        if (it == cache.end())
            it = cache.emplace(src, std::make_unique<T>(src)).first;
        return it->second.get();
    }
    const Script* scriptOf(const QString& src) { return compiled(scripts_, src); }

    ColumnRef& column(const Node& n);
    static Value fieldValue(ColumnRef& c, const Node& n);
    Value lookup(const QString& dataSet, const QString& keyColumn, const Value& key, const QString& column);
    const Band* groupNamed(const QString& name) const;
    void compileAccumulator(const TemplatePage& tp, const Band& b, const Node& n);
    void compileAll();

    Report& r_;
    bool usesTotalPages_ = false;
    std::unordered_set<const Band*> readsRepeated_;
    std::map<std::pair<const Band*, int>, int> lines_; // rows of a depth since a group opened
    std::unordered_map<const Node*, Accumulator> accs_;
    std::unordered_map<QString, Value> vars_;
    std::map<std::pair<db::Dataset*, int>, LookupIndex> lookups_;
    std::unordered_map<const ReportObject*, std::vector<TextPart>> texts_;
    std::unordered_map<const Node*, ColumnRef> columns_;
    std::map<QString, std::unique_ptr<Expression>> exprs_;
    std::map<QString, std::unique_ptr<Script>> scripts_;
};

// A group footer's header: the header of the same name, or else the header of the same rank.
const Band* headerOf(const TemplatePage& tp, const Band* footer);

} // namespace report
