/*
 * Compiles expression and script texts into trees of Node and evaluates them against a Scope. A
 * recursive-descent Parser pulls one token at a time from advance and builds nodes by precedence,
 * from or down to the primaries. It throws ExpressionError on any text it cannot read and bounds
 * both its recursion and the height of the tree. evaluate walks a tree, asking the Scope for names
 * and calls and computing everything else itself, and Script passes each result to Scope::assign.
 * splitSources and splitText cut a printed text into literal pieces and bracketed expressions.
 */
#include "platform/report/expression.h"

#include <QLocale>

#include <algorithm>
#include <functional>

namespace report {

namespace {

// Text is a single-quoted literal. Quoted is a double-quoted name, read like an identifier that
// may hold blanks or symbols.
enum class Tok { End, Number, Text, Ident, Quoted, Op, LParen, RParen, LBracket, RBracket, Comma, Dot, Assign, Semicolon };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
    bool afterLineEnd = false; // a line end lies between this token and the one before
};

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// Because # is an identifier character, PAGE# and LINE# each read as one name.
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#'); }

class Parser {
public:
    // The first token is read at once, so every parse method starts with tok_ holding the current
    // token.
    explicit Parser(const QString& src) : s_(src) { advance(); }

    std::unique_ptr<Node> parseAll()
    {
        auto n = parseOr();
        if (tok_.kind != Tok::End)
            fail(QStringLiteral("simbolo inatteso \"%1\"").arg(tok_.text));
        return n;
    }

    // name := expression, separated by ";" or line ends.
    std::vector<std::pair<QString, std::unique_ptr<Node>>> parseStatements()
    {
        std::vector<std::pair<QString, std::unique_ptr<Node>>> out;
        // Empty statements are skipped, so repeated or trailing semicolons are allowed.
        for (;;) {
            while (tok_.kind == Tok::Semicolon)
                advance();
            if (tok_.kind == Tok::End)
                return out;
            if (tok_.kind != Tok::Ident)
                fail(QStringLiteral("atteso il nome di una variabile, trovato \"%1\"").arg(tok_.text));
            const QString name = tok_.text;
            advance();
            if (tok_.kind != Tok::Assign)
                fail(QStringLiteral("atteso \":=\" dopo %1").arg(name));
            advance();
            auto value = parseOr();
            // A statement ends at the source end, at a ';' or at a token that begins a new line.
            // Written on one line, "a := 1 b := 2" fails at b.
            if (tok_.kind != Tok::End && tok_.kind != Tok::Semicolon && !tok_.afterLineEnd)
                fail(QStringLiteral("simbolo inatteso \"%1\"").arg(tok_.text));
            out.emplace_back(name, std::move(value));
        }
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        // A long source is named by its beginning.
        constexpr qsizetype kShown = 80;
        const QString shown = s_.size() > kShown ? s_.left(kShown) + QStringLiteral("...") : s_;
        throw ExpressionError(QStringLiteral("Espressione non valida [%1]: %2").arg(shown, why));
    }

    [[noreturn]] void failTooDeep() const
    {
        fail(QStringLiteral("annidata oltre %1 livelli").arg(kMaxExpressionDepth));
    }

    // One level more of the parser's recursion while it lives.
    struct Deeper {
        explicit Deeper(Parser& p) : p_(p)
        {
            // Only parseOr, not and the unary signs count here, since those are where the parser
            // re-enters itself. The destructor gives the level back even while an error unwinds.
            if (++p_.depth_ > kMaxExpressionDepth)
                p_.failTooDeep();
        }
        ~Deeper() { --p_.depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
        Parser& p_;
    };

    // A child under a node: the node one level taller than its tallest child.
    void adopt(Node& parent, std::unique_ptr<Node> child) const
    {
        // Chains such as 1+1+...+1 are built in loops without recursion, so only this height check
        // stops an over-long chain. Each operator adds one level, and the check also bounds
        // evaluate's recursion.
        parent.height = std::max(parent.height, child->height + 1);
        if (parent.height > kMaxExpressionDepth)
            failTooDeep();
        parent.children.push_back(std::move(child));
    }

    void advance()
    {
        bool lineEnd = false;
        // Blanks are skipped, noting whether a line end was among them for parseStatements.
        while (i_ < s_.size() && s_[i_].isSpace()) {
            lineEnd = lineEnd || s_[i_] == QLatin1Char('\n') || s_[i_] == QLatin1Char('\r');
            ++i_;
        }
        // tok_ is reset to End at the position reached, so the end of the source reads as an End
        // token.
        tok_ = Token{};
        tok_.pos = int(i_);
        tok_.afterLineEnd = lineEnd;
        if (i_ >= s_.size())
            return;
        const QChar c = s_[i_];
        // A number is any run of digits and dots; a malformed one such as 1.2.3 is refused when
        // parsePrimary converts it.
        if (c.isDigit()) {
            qsizetype j = i_;
            while (j < s_.size() && (s_[j].isDigit() || s_[j] == QLatin1Char('.')))
                ++j;
            tok_ = {Tok::Number, s_.mid(i_, j - i_), int(i_), lineEnd};
            i_ = j;
            return;
        }
        if (identStart(c)) {
            qsizetype j = i_;
            while (j < s_.size() && identChar(s_[j]))
                ++j;
            tok_ = {Tok::Ident, s_.mid(i_, j - i_), int(i_), lineEnd};
            i_ = j;
            return;
        }
        // Inside a literal a doubled quote stands for one quote: 'it''s' reads as it's. A source
        // that ends before the closing quote fails.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString out;
            qsizetype j = i_ + 1;
            for (;;) {
                if (j >= s_.size())
                    fail(QStringLiteral("testo senza chiusura"));
                if (s_[j] == c) {
                    if (j + 1 < s_.size() && s_[j + 1] == c) {
                        out += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += s_[j++];
            }
            tok_ = {c == QLatin1Char('\'') ? Tok::Text : Tok::Quoted, out, int(i_), lineEnd};
            i_ = j + 1;
            return;
        }
        // Two-character operators are tried first, so <= is not read as < followed by =. A lone
        // ':' is an unexpected character.
        const QString two = s_.mid(i_, 2);
        if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
            two == QLatin1String(":=")) {
            tok_ = {two == QLatin1String(":=") ? Tok::Assign : Tok::Op, two, int(i_), lineEnd};
            i_ += 2;
            return;
        }
        Tok k = Tok::Op;
        switch (c.unicode()) {
        case '(': k = Tok::LParen; break;
        case ')': k = Tok::RParen; break;
        case '[': k = Tok::LBracket; break;
        case ']': k = Tok::RBracket; break;
        case ',': k = Tok::Comma; break;
        case '.': k = Tok::Dot; break;
        case ';': k = Tok::Semicolon; break;
        case '+': case '-': case '*': case '/': case '=': case '<': case '>': k = Tok::Op; break;
        default: fail(QStringLiteral("carattere inatteso \"%1\"").arg(c));
        }
        tok_ = {k, QString(c), int(i_), lineEnd};
        ++i_;
    }

    bool isWord(const char* w) const
    {
        // Keywords are identifiers compared without case, so OR, Or and or all work.
        return tok_.kind == Tok::Ident && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char* o) const { return tok_.kind == Tok::Op && tok_.text == QLatin1String(o); }

    std::unique_ptr<Node> binary(Node::Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b) const
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Binary;
        n->op = op;
        adopt(*n, std::move(a));
        adopt(*n, std::move(b));
        return n;
    }

    // Every expression within another (parentheses, brackets, arguments) begins here.
    std::unique_ptr<Node> parseOr()
    {
        const Deeper deeper(*this);
        auto n = parseAnd();
        while (isWord("or")) {
            advance();
            // Operators at each level join left to right: a or b or c is (a or b) or c.
            n = binary(Node::Op::Or, std::move(n), parseAnd());
        }
        return n;
    }
    std::unique_ptr<Node> parseAnd()
    {
        auto n = parseNot();
        while (isWord("and")) {
            advance();
            n = binary(Node::Op::And, std::move(n), parseNot());
        }
        return n;
    }
    std::unique_ptr<Node> parseNot()
    {
        if (isWord("not")) {
            const Deeper deeper(*this);
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            adopt(*n, parseNot());
            return n;
        }
        return parseCompare();
    }
    std::unique_ptr<Node> parseCompare()
    {
        auto n = parseAdd();
        static const struct {
            const char* op;
            Node::Op kind;
        } ops[] = {{"=", Node::Op::Eq}, {"<>", Node::Op::Ne}, {"<", Node::Op::Lt},
                   {">", Node::Op::Gt}, {"<=", Node::Op::Le}, {">=", Node::Op::Ge}};
        // Only one comparison is taken. In a = b = c the second = is left over, and parseAll fails
        // on it as an unexpected symbol.
        for (const auto& o : ops) {
            if (isOp(o.op)) {
                advance();
                return binary(o.kind, std::move(n), parseAdd());
            }
        }
        return n;
    }
    std::unique_ptr<Node> parseAdd()
    {
        auto n = parseMul();
        for (;;) {
            if (isOp("+")) {
                advance();
                n = binary(Node::Op::Add, std::move(n), parseMul());
            } else if (isOp("-")) {
                advance();
                n = binary(Node::Op::Sub, std::move(n), parseMul());
            } else {
                return n;
            }
        }
    }
    std::unique_ptr<Node> parseMul()
    {
        auto n = parseUnary();
        for (;;) {
            if (isOp("*")) {
                advance();
                n = binary(Node::Op::Mul, std::move(n), parseUnary());
            } else if (isOp("/")) {
                advance();
                n = binary(Node::Op::Div, std::move(n), parseUnary());
            } else {
                return n;
            }
        }
    }
    std::unique_ptr<Node> parseUnary()
    {
        if (isOp("-")) {
            const Deeper deeper(*this);
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Negate;
            adopt(*n, parseUnary());
            return n;
        }
        if (isOp("+")) {
            const Deeper deeper(*this);
            advance();
            // A unary plus leaves no node.
            return parseUnary();
        }
        return parsePrimary();
    }
    std::unique_ptr<Node> parsePrimary()
    {
        auto n = std::make_unique<Node>();
        switch (tok_.kind) {
        case Tok::Number: {
            bool ok = false;
            n->kind = Node::Kind::Number;
            n->number = QLocale::c().toDouble(tok_.text, &ok);
            // A literal without a dot is marked integer, and arithmetic carries that mark: 2 * 3
            // keeps it, 2.0 * 3 does not.
            n->integer = !tok_.text.contains(QLatin1Char('.'));
            if (!ok)
                fail(QStringLiteral("numero \"%1\" non valido").arg(tok_.text));
            advance();
            return n;
        }
        case Tok::Text:
            n->kind = Node::Kind::Text;
            n->text = tok_.text;
            advance();
            return n;
        case Tok::LParen: {
            advance();
            auto inner = parseOr();
            if (tok_.kind != Tok::RParen)
                fail(QStringLiteral("manca \")\""));
            advance();
            return inner;
        }
        // Brackets group like parentheses.
        case Tok::LBracket: {
            advance();
            auto inner = parseOr();
            if (tok_.kind != Tok::RBracket)
                fail(QStringLiteral("manca \"]\""));
            advance();
            return inner;
        }
        case Tok::Ident:
        // A dotted name keeps each part: Orders."Total due" gives the parts Orders and Total due.
        case Tok::Quoted: {
            n->kind = Node::Kind::Name;
            n->parts << tok_.text;
            const bool firstQuoted = tok_.kind == Tok::Quoted;
            advance();
            while (tok_.kind == Tok::Dot) {
                advance();
                if (tok_.kind != Tok::Ident && tok_.kind != Tok::Quoted)
                    fail(QStringLiteral("nome atteso dopo \".\""));
                n->parts << tok_.text;
                advance();
            }
            // Only an unquoted single-part name followed by ( is a call, and its name moves to
            // text.
            if (!firstQuoted && n->parts.size() == 1 && tok_.kind == Tok::LParen) {
                n->kind = Node::Kind::Call;
                n->text = n->parts.first();
                n->parts.clear();
                advance();
                // For F() the empty list is seen before any argument is parsed, so the call has no
                // children.
                if (tok_.kind != Tok::RParen) {
                    for (;;) {
                        const int start = tok_.pos;
                        adopt(*n, parseOr());
                        // Each argument's source is kept, trimmed, from its first token up to the
                        // comma or parenthesis after it: IIF(a > 1, 'x', 'y') keeps a > 1, 'x' and
                        // 'y'.
                        n->argTexts << s_.mid(start, tok_.pos - start).trimmed();
                        if (tok_.kind == Tok::Comma) {
                            advance();
                            continue;
                        }
                        break;
                    }
                }
                if (tok_.kind != Tok::RParen)
                    fail(QStringLiteral("manca \")\""));
                advance();
            }
            return n;
        }
        default: break;
        }
        // Any token that cannot start an operand ends here, as the second * in a * * b does.
        fail(tok_.kind == Tok::End ? QStringLiteral("espressione incompleta")
                                   : QStringLiteral("simbolo inatteso \"%1\"").arg(tok_.text));
    }

    QString s_;
    qsizetype i_ = 0;
    Token tok_;
    int depth_ = 0;
};

// Handles the binary operators other than comparisons, and and or. A + with a text side joins
// texts, and a date plus a non-date adds whole days. Everything else is computed on numbers,
// keeping the integer mark only when both sides are integer or null.
Value arithmetic(Node::Op op, const Value& a, const Value& b)
{
    using T = Value::Type;
    if (op == Node::Op::Add && (a.type == T::Text || b.type == T::Text))
        return Value::fromText(a.toText() + b.toText());
    if (op == Node::Op::Add && a.type == T::Date && b.type != T::Date)
        return Value::fromDate(a.date.addDays(qint64(b.toNumber())));
    const double x = a.toNumber(), y = b.toNumber();
    const bool ints = (a.integer || a.isNull()) && (b.integer || b.isNull());
    switch (op) {
    case Node::Op::Add: return Value::fromNumber(x + y, ints);
    case Node::Op::Sub: return Value::fromNumber(x - y, ints);
    case Node::Op::Mul: return Value::fromNumber(x * y, ints);
    case Node::Op::Div:
        // Nothing prints for a division by zero.
        if (y == 0)
            return Value::null();
        return Value::fromNumber(x / y);
    default: break;
    }
    return Value::null();
}

} // namespace

Expression::Expression(const QString& source) : source_(source)
{
    Parser p(source);
    // A bad source throws ExpressionError from the parse, so a constructed Expression holds a
    // tree.
    root_ = std::shared_ptr<Node>(p.parseAll().release());
}

Script::Script(const QString& source) : source_(source)
{
    Parser p(source);
    // Each name := value pair becomes one assignment, in source order.
    for (auto& [name, node] : p.parseStatements())
        statements_.push_back({name, std::shared_ptr<Node>(node.release())});
}

void Script::run(Scope& scope) const
{
    // Assignments run one after another in source order, each value evaluated before its name is
    // assigned.
    for (const Assignment& a : statements_)
        scope.assign(a.name, report::evaluate(*a.value, scope));
}

Value Expression::evaluate(Scope& scope) const
{
    return root_ ? report::evaluate(*root_, scope) : Value::null();
}

Value evaluate(const Node& n, Scope& scope)
{
    switch (n.kind) {
    case Node::Kind::Number: return Value::fromNumber(n.number, n.integer);
    case Node::Kind::Text: return Value::fromText(n.text);
    case Node::Kind::Name: return scope.name(n);
    case Node::Kind::Call: return scope.call(n);
    case Node::Kind::Negate: {
        const Value v = evaluate(*n.children[0], scope);
        // Negation keeps the operand's integer mark.
        return Value::fromNumber(-v.toNumber(), v.integer);
    }
    case Node::Kind::Not: return Value::fromBool(!evaluate(*n.children[0], scope).toBool());
    case Node::Kind::Binary: {
        // and and or short-circuit: once the left side decides, the right side is not evaluated,
        // so its names and calls are never asked of the scope.
        if (n.op == Node::Op::And)
            return Value::fromBool(evaluate(*n.children[0], scope).toBool() && evaluate(*n.children[1], scope).toBool());
        if (n.op == Node::Op::Or)
            return Value::fromBool(evaluate(*n.children[0], scope).toBool() || evaluate(*n.children[1], scope).toBool());
        // Both operands are evaluated, left first. Comparisons go through compare and everything
        // else falls to arithmetic.
        const Value a = evaluate(*n.children[0], scope);
        const Value b = evaluate(*n.children[1], scope);
        switch (n.op) {
        case Node::Op::Eq: return Value::fromBool(compare(a, b) == 0);
        case Node::Op::Ne: return Value::fromBool(compare(a, b) != 0);
        case Node::Op::Lt: return Value::fromBool(compare(a, b) < 0);
        case Node::Op::Gt: return Value::fromBool(compare(a, b) > 0);
        case Node::Op::Le: return Value::fromBool(compare(a, b) <= 0);
        case Node::Op::Ge: return Value::fromBool(compare(a, b) >= 0);
        default: return arithmetic(n.op, a, b);
        }
    }
    }
    return Value::null();
}

// Cuts a text into pieces, each marked true when it is the inside of a [...] expression: "Total:
// [a+b] EUR" gives the pieces "Total: ", "a+b" and " EUR".
std::vector<std::pair<QString, bool>> splitSources(const QString& text)
{
    std::vector<std::pair<QString, bool>> out;
    QString lit;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            lit += text[i++];
            continue;
        }
        // The matching ], skipping nested brackets and quoted texts.
        int depth = 0;
        qsizetype j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            // Quotes are tracked so that a bracket inside a literal does not count: in [IIF(x,
            // ']', y)] the quoted ] is skipped.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
        if (j >= text.size()) {
            // A [ that never closes is plain text.
            lit += text.mid(i);
            break;
        }
        // The literal gathered so far is emitted before the expression, keeping the text's order.
        if (!lit.isEmpty()) {
            out.emplace_back(lit, false);
            lit.clear();
        }
        out.emplace_back(text.mid(i + 1, j - i - 1), true);
        i = j + 1;
    }
    if (!lit.isEmpty())
        out.emplace_back(lit, false);
    return out;
}

// Each bracketed piece is compiled here, so a bad expression makes splitText throw
// ExpressionError.
std::vector<TextPart> splitText(const QString& text)
{
    std::vector<TextPart> out;
    for (const auto& [s, isExpr] : splitSources(text)) {
        if (isExpr)
            out.push_back({QString(), std::make_shared<Expression>(s)});
        else
            out.push_back({s, nullptr});
    }
    return out;
}

// Visits children first, then the node itself: for a + b, fn sees a, then b, then the sum.
void visitNodes(const Node& node, const std::function<void(const Node&)>& fn)
{
    for (const auto& c : node.children)
        visitNodes(*c, fn);
    fn(node);
}

} // namespace report
