#pragma once
// Report expressions: what a template writes between [ and ], and the band
// scripts that assign variables from them. Numbers (C
// notation, "1.5"), texts in single quotes ('' inside), names (a variable,
// PAGE#, a field as frDBDArticoli."CODICE" or Modulo.Sorgente."CAMPO"),
// + - * / with the usual precedence, comparisons = <> < > <= >=, and, or, not,
// parentheses, nested [ ] and function calls (IIF, SUM, ...). A text with
// expressions is split into literal parts and expressions once; what an
// expression yields is printed as it is, never read as an expression again.

#include "platform/report/report_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <stdexcept>
#include <vector>

namespace report {

// How deep an expression may nest (parentheses, brackets, calls, signs, and the
// operators of one chain, each a level of the tree): past it the expression is
// refused, as the measurements' evaluator refuses, before any recursion over it
// could run out of stack.
inline constexpr int kMaxExpressionDepth = 500;

class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct Node {
    enum class Kind { Number, Text, Name, Call, Negate, Not, Binary };
    enum class Op { Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or };

    Kind kind = Kind::Number;
    Op op = Op::Add;
    double number = 0;
    bool integer = false;
    QString text;           // text literal, function name
    QStringList parts;      // name parts: ["frDBDArticoli", "CODICE"]
    QStringList argTexts;   // the source text of each call argument
    std::vector<std::unique_ptr<Node>> children;
    int height = 1;         // levels of the tree from this node down
};

// What names and calls mean: the report that evaluates.
class Scope {
public:
    virtual ~Scope() = default;
    virtual Value name(const Node& node) = 0;
    // node.kind == Call; the scope evaluates the arguments it needs.
    virtual Value call(const Node& node) = 0;
    // A script's assignment of a variable.
    virtual void assign(const QString& name, const Value& value)
    {
        (void)name;
        (void)value;
    }
};

class Expression {
public:
    Expression() = default;
    explicit Expression(const QString& source); // throws ExpressionError, also past kMaxExpressionDepth
    const QString& source() const { return source_; }
    const Node* root() const { return root_.get(); }
    Value evaluate(Scope& scope) const;

private:
    QString source_;
    std::shared_ptr<Node> root_;
};

Value evaluate(const Node& node, Scope& scope);

// A band's script: assignments "name := expression", separated by ";" or line
// ends, run in order.
class Script {
public:
    struct Assignment {
        QString name;
        std::shared_ptr<Node> value;
    };
    Script() = default;
    explicit Script(const QString& source); // throws ExpressionError
    const QString& source() const { return source_; }
    const std::vector<Assignment>& statements() const { return statements_; }
    void run(Scope& scope) const;

private:
    QString source_;
    std::vector<Assignment> statements_;
};

// A text split at its [ ] parts.
struct TextPart {
    QString literal;      // when expression is empty
    std::shared_ptr<Expression> expression;
};
std::vector<TextPart> splitText(const QString& text); // throws ExpressionError
// The same split without compiling: literal parts and expression sources (flag true).
std::vector<std::pair<QString, bool>> splitSources(const QString& text);

// Calls every function on the nodes of a tree, children first.
void visitNodes(const Node& node, const std::function<void(const Node&)>& fn);

} // namespace report
