/*
 * Turns a filter text into a flat tree of nodes, ties each comparison to row columns, and then
 * tests rows against it. Parser reads tokens and builds nodes by recursive descent, storing them
 * in the expression's nodes_ array and the children of groups as index runs in children_, so nodes
 * point at each other by index. bind must run after parse and before matches: it resolves column
 * names and converts every literal once to the left column's type, leaving each row test with a
 * plain comparison. Syntax, binding and row-shape errors are thrown as DatabaseError carrying the
 * filter text.
 */
#include "platform/db/filter.h"

#include "platform/db/errors.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace db {

namespace {

// A date key is day times this plus milliseconds into the day, so 12:00 on Julian day 2460000
// gives 2460000 * 86400000 + 43200000; int64 holds any real day.
constexpr std::int64_t kMsPerDay = 86400000;

// Three-way result (-1, 0, 1) that apply turns into the truth of an operator.
template <typename T> int cmp3(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

int cmpText(std::string_view a, std::string_view b)
{
    // Normalised to -1, 0, 1 because apply only looks at the sign and compare may return any
    // magnitude.
    int c = a.compare(b); // bytewise: UTF-8 byte order is code point order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Dates compare through one number: the day (Julian) and the time of day in ms.
// Built from the calendar fields, so no time zone takes part.
std::int64_t dateKey(const QDateTime& dt)
{
    // Invalid values take the key of zeroDateTime(), so all of them compare equal to each other
    // and to a blank date literal.
    QDateTime d = dt.isValid() ? dt : zeroDateTime();
    return d.date().toJulianDay() * kMsPerDay + d.time().msecsSinceStartOfDay();
}

// Reads exactly n ASCII digits starting at pos; fails without touching out when the run would pass
// the end or holds a non-digit. The bound check comes first, so the loop never indexes past s.
bool digits(std::string_view s, size_t pos, size_t n, int& out)
{
    if (pos + n > s.size())
        return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// The stored form "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]", read without building strings:
// every row of a date filter goes through here.
bool isoDateKey(std::string_view s, std::int64_t& key)
{
    // Only spaces and tabs are trimmed; any other stray character makes the text fail and fall
    // back to the slower path.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    int y, m, d;
    // digits checks that four characters exist, the size check then guards s[4] through s[9];
    // QDate::isValid rejects days such as 2023-02-30.
    if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, m) || s[7] != '-' ||
        !digits(s, 8, 2, d) || !QDate::isValid(y, m, d))
        return false;
    // A bare date keeps midnight.
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (s.size() > 10) {
        // The separator may be a space or 'T'; the hour is read before the size check, which is
        // safe because digits checks its own bounds, and the check then guards s[13].
        if ((s[10] != ' ' && s[10] != 'T') || !digits(s, 11, 2, h) || s.size() < 16 || s[13] != ':' ||
            !digits(s, 14, 2, mi))
            return false;
        size_t p = 16;
        // Seconds are optional; milliseconds must be exactly three digits and end the string, so
        // "14:30:15.5" fails.
        if (s.size() > p) {
            if (s[p] != ':' || !digits(s, p + 1, 2, sec))
                return false;
            p += 3;
            if (s.size() > p && (s[p] != '.' || !digits(s, p + 1, 3, ms) || s.size() != p + 4))
                return false;
        }
        // Hours and minutes are range-checked here; milliseconds cannot exceed 999 since only
        // three digits are read.
        if (h > 23 || mi > 59 || sec > 59)
            return false;
    }
    // For 2024-03-05 14:30:15.250 the time part is ((14*60+30)*60+15)*1000+250 = 52215250 ms; it
    // stays below 86400000, so int does not overflow.
    key = QDate(y, m, d).toJulianDay() * kMsPerDay + ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

// ISO text takes the fast parser; any other kind, or text that does not parse, goes through the
// Value's own date conversion.
std::int64_t valueDateKey(const Value& v)
{
    std::int64_t key;
    if (v.kind() == Value::Kind::Text && isoDateKey(v.utf8(), key))
        return key;
    return dateKey(v.toDateTime());
}

// A view of a cell as text, for the text comparisons; whole numbers are written into
// the caller's buffer instead of a new string.
struct TextBuffer {
    // Enough for any int64 written by to_chars, at most 20 characters with the sign, so the
    // conversion cannot run out of room.
    char digits[24];
    std::string other;
};

// The returned view points into v or into buf, so it is only valid while both live. Null reads as
// empty text, so it sorts before any other text.
std::string_view valueText(const Value& v, TextBuffer& buf)
{
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Text:
    case Value::Kind::Blob: return v.utf8();
    case Value::Kind::Integer: {
        auto r = std::to_chars(buf.digits, buf.digits + sizeof buf.digits, v.intValue());
        return std::string_view(buf.digits, size_t(r.ptr - buf.digits));
    }
    case Value::Kind::Float: break;
    }
    // Floats go through the Value's own text form.
    buf.other = v.toText().toStdString();
    return buf.other;
}

// Used both for identifiers and to reject numbers glued to letters, such as "12abc".
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

// Holds the parser, the binding steps and the per-row comparisons that work on FilterExpression's
// nodes.
struct FilterImpl {
    using Op = FilterExpression::Op;
    using Operand = FilterExpression::Operand;
    using Mode = FilterExpression::Mode;
    using Node = FilterExpression::Node;

    // ---- parsing -------------------------------------------------------------

    struct Token {
        // Literal covers strings, numbers and the keywords true, false and nil; Ident is a column
        // name.
        enum class Type { End, LParen, RParen, Compare, Literal, Ident, And, Or, Not };
        Type type = Type::End;
        Op op = Op::Eq;
        // Set only for Literal tokens, telling which literal kind it is.
        Operand::Kind literal = Operand::Kind::Nil;
        QString text;
        int pos = 0; // 1-based, for the messages
    };

    class Parser {
    public:
        // Keeps a reference to text, so the caller must keep the string alive for the parse; parse
        // passes the expression's own copy.
        Parser(const QString& text, FilterExpression& out) : s_(text), out_(out) {}

        // A whole expression must use every token, so "a = 1 b" fails at b.
        void run()
        {
            next();
            if (tok_.type == Token::Type::End)
                return; // blank filter
            out_.root_ = parseOr();
            if (tok_.type != Token::Type::End)
                fail(tok_.pos, QStringLiteral("unexpected %1").arg(describe(tok_)));
        }

    private:
        // Never returns, which lets callers use it in the middle of a branch without a value to
        // return.
        [[noreturn]] void fail(int pos, const QString& what) const
        {
            throw DatabaseError(QStringLiteral("Syntax error in filter \"%1\" at position %2: %3")
                                    .arg(s_, QString::number(pos), what));
        }

        static QString describe(const Token& t)
        {
            switch (t.type) {
            case Token::Type::End: return QStringLiteral("end of filter");
            case Token::Type::Literal:
                if (t.literal == Operand::Kind::String)
                    return QStringLiteral("'%1'").arg(t.text);
                return QStringLiteral("\"%1\"").arg(t.text);
            default: return QStringLiteral("\"%1\"").arg(t.text);
            }
        }

        // Skips blanks, notes the 1-based start, then picks the token from its first character:
        // parenthesis, operator, quoted string, number or word; anything else fails.
        void next()
        {
            const qsizetype n = s_.size();
            while (i_ < n && s_[i_].isSpace())
                ++i_;
            tok_ = Token();
            tok_.pos = int(i_) + 1;
            if (i_ >= n) {
                tok_.type = Token::Type::End;
                return;
            }
            const QChar c = s_[i_];
            const qsizetype start = i_;
            auto peek = [&](qsizetype k) { return i_ + k < n ? s_[i_ + k] : QChar(); };

            if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                tok_.type = c == QLatin1Char('(') ? Token::Type::LParen : Token::Type::RParen;
                tok_.text = c;
                ++i_;
                return;
            }
            if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
                tok_.type = Token::Type::Compare;
                QChar d = peek(1);
                // Two-character operators are tried first; "=<" is read as "=" followed by a
                // separate "<", which the grammar then rejects.
                if (c == QLatin1Char('<') && d == QLatin1Char('>'))
                    tok_.op = Op::Ne;
                else if (c == QLatin1Char('<') && d == QLatin1Char('='))
                    tok_.op = Op::Le;
                else if (c == QLatin1Char('>') && d == QLatin1Char('='))
                    tok_.op = Op::Ge;
                else
                    tok_.op = c == QLatin1Char('=') ? Op::Eq : (c == QLatin1Char('<') ? Op::Lt : Op::Gt);
                i_ += (tok_.op == Op::Ne || tok_.op == Op::Le || tok_.op == Op::Ge) ? 2 : 1;
                tok_.text = s_.mid(start, i_ - start);
                return;
            }
            // Inside quotes a doubled quote stands for one, so 'it''s' reads as it's; an
            // unterminated string is reported at its opening quote.
            if (c == QLatin1Char('\'')) {
                QString v;
                ++i_;
                for (;;) {
                    if (i_ >= n)
                        fail(int(start) + 1, QStringLiteral("unterminated string"));
                    if (s_[i_] == QLatin1Char('\'')) {
                        if (peek(1) == QLatin1Char('\'')) {
                            v += QLatin1Char('\'');
                            i_ += 2;
                            continue;
                        }
                        ++i_;
                        break;
                    }
                    v += s_[i_++];
                }
                tok_.type = Token::Type::Literal;
                tok_.literal = Operand::Kind::String;
                tok_.text = v;
                return;
            }
            // A sign belongs to a number only when a digit, or a dot and a digit, follows, so
            // "-.5" is a number and a lone "-" is an unexpected character.
            const bool sign = c == QLatin1Char('-') || c == QLatin1Char('+');
            const qsizetype d0 = sign ? 1 : 0;
            if (peek(d0).isDigit() || (peek(d0) == QLatin1Char('.') && peek(d0 + 1).isDigit())) {
                i_ += d0;
                while (i_ < n && s_[i_].isDigit())
                    ++i_;
                // A dot must be followed by digits: "5." fails, "5.0" passes.
                if (i_ < n && s_[i_] == QLatin1Char('.')) {
                    ++i_;
                    if (i_ >= n || !s_[i_].isDigit())
                        fail(int(start) + 1, QStringLiteral("invalid number \"%1\"").arg(s_.mid(start, i_ - start)));
                    while (i_ < n && s_[i_].isDigit())
                        ++i_;
                }
                // A number followed by letters, underscore or another dot ("1.2.3", "1e5",
                // "12abc") fails, quoting the whole glued run.
                if (i_ < n && (isWordChar(s_[i_]) || s_[i_] == QLatin1Char('.'))) {
                    qsizetype e = i_;
                    while (e < n && (isWordChar(s_[e]) || s_[e] == QLatin1Char('.')))
                        ++e;
                    fail(int(start) + 1, QStringLiteral("invalid number \"%1\"").arg(s_.mid(start, e - start)));
                }
                tok_.type = Token::Type::Literal;
                tok_.literal = Operand::Kind::Number;
                tok_.text = s_.mid(start, i_ - start);
                return;
            }
            // Words are matched against the keywords case-insensitively ("AND", "True"); any other
            // word is a column name.
            if (c.isLetter() || c == QLatin1Char('_')) {
                while (i_ < n && isWordChar(s_[i_]))
                    ++i_;
                tok_.text = s_.mid(start, i_ - start);
                static const struct {
                    const char* word;
                    Token::Type type;
                    Operand::Kind literal;
                } keywords[] = {
                    {"and", Token::Type::And, Operand::Kind::Nil},
                    {"or", Token::Type::Or, Operand::Kind::Nil},
                    {"not", Token::Type::Not, Operand::Kind::Nil},
                    {"true", Token::Type::Literal, Operand::Kind::True},
                    {"false", Token::Type::Literal, Operand::Kind::False},
                    {"nil", Token::Type::Literal, Operand::Kind::Nil},
                };
                tok_.type = Token::Type::Ident;
                for (const auto& k : keywords)
                    if (tok_.text.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0) {
                        tok_.type = k.type;
                        tok_.literal = k.literal;
                    }
                return;
            }
            fail(tok_.pos, QStringLiteral("unexpected character \"%1\"").arg(c));
        }

        // Returns the new node's index, which is how parents and root_ refer to it.
        int addNode(Node n)
        {
            out_.nodes_.push_back(std::move(n));
            return int(out_.nodes_.size()) - 1;
        }

        // A lone operand of and/or is returned as is, so "a = 1" yields only a comparison node,
        // while not always gets its own node. Children are appended as one contiguous run, which
        // eval reads from firstChild for childCount entries.
        int addGroup(Node::Kind kind, const std::vector<int>& kids)
        {
            if (kids.size() == 1 && kind != Node::Kind::Not)
                return kids.front();
            Node n;
            n.kind = kind;
            n.firstChild = int(out_.children_.size());
            n.childCount = int(kids.size());
            out_.children_.insert(out_.children_.end(), kids.begin(), kids.end());
            return addNode(std::move(n));
        }

        // Precedence runs or, then and, then not, then comparison: "a=1 or b=2 and c=3" becomes
        // Or(a=1, And(b=2, c=3)).
        int parseOr()
        {
            std::vector<int> kids{parseAnd()};
            while (tok_.type == Token::Type::Or) {
                next();
                kids.push_back(parseAnd());
            }
            return addGroup(Node::Kind::Or, kids);
        }

        int parseAnd()
        {
            std::vector<int> kids{parseNot()};
            while (tok_.type == Token::Type::And) {
                next();
                kids.push_back(parseNot());
            }
            return addGroup(Node::Kind::And, kids);
        }

        int parseNot()
        {
            if (tok_.type == Token::Type::Not) {
                next();
                // Recursive, so "not not a = 1" nests two Not nodes.
                return addGroup(Node::Kind::Not, {parseNot()});
            }
            // Parentheses add no node: the inner index is returned as is. A missing ")" at the end
            // is reported at the opening one.
            if (tok_.type == Token::Type::LParen) {
                const int open = tok_.pos;
                next();
                int inner = parseOr();
                if (tok_.type != Token::Type::RParen)
                    fail(tok_.type == Token::Type::End ? open : tok_.pos,
                         tok_.type == Token::Type::End ? QStringLiteral("missing \")\"")
                                                       : QStringLiteral("expected \")\" instead of %1").arg(describe(tok_)));
                next();
                return inner;
            }
            return parseComparison();
        }

        // Consumes one operand token; a column keeps its name, a literal its kind and text.
        Operand parseOperand()
        {
            Operand o;
            if (tok_.type == Token::Type::Ident) {
                o.kind = Operand::Kind::Column;
                o.text = tok_.text;
            } else if (tok_.type == Token::Type::Literal) {
                o.kind = tok_.literal;
                o.text = tok_.text;
            } else {
                fail(tok_.pos, QStringLiteral("expected a column or a value instead of %1").arg(describe(tok_)));
            }
            next();
            return o;
        }

        // Every comparison is operand, operator, operand: a bare column or value is a syntax
        // error.
        int parseComparison()
        {
            Node n;
            n.kind = Node::Kind::Compare;
            n.left = parseOperand();
            if (tok_.type != Token::Type::Compare)
                fail(tok_.pos, QStringLiteral("expected a comparison operator after \"%1\" instead of %2")
                                   .arg(n.left.text, describe(tok_)));
            n.op = tok_.op;
            const int opPos = tok_.pos;
            next();
            n.right = parseOperand();
            // nil is tested before the swap, since mirroring never turns = or <> into another
            // operator.
            if ((n.left.kind == Operand::Kind::Nil || n.right.kind == Operand::Kind::Nil) && n.op != Op::Eq &&
                n.op != Op::Ne)
                fail(opPos, QStringLiteral("nil can only be compared with = or <>"));
            // A literal on the left compares as the column on the right: swap them.
            if (n.left.kind != Operand::Kind::Column && n.right.kind == Operand::Kind::Column) {
                // "5 < qty" becomes "qty > 5"; when both sides are columns or both literals, the
                // order stays.
                std::swap(n.left, n.right);
                n.op = mirror(n.op);
            }
            return addNode(std::move(n));
        }

        const QString& s_;
        FilterExpression& out_;
        qsizetype i_ = 0;
        Token tok_;
    };

    // Eq and Ne read the same both ways and pass unchanged.
    static Op mirror(Op op)
    {
        switch (op) {
        case Op::Lt: return Op::Gt;
        case Op::Gt: return Op::Lt;
        case Op::Le: return Op::Ge;
        case Op::Ge: return Op::Le;
        default: return op;
        }
    }

    // Maps a three-way result to the operator's truth: Le with -1 or 0 is true.
    static bool apply(Op op, int c)
    {
        switch (op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        }
        return false;
    }

    // ---- binding -------------------------------------------------------------

    [[noreturn]] static void bindError(const FilterExpression& f, const QString& what)
    {
        // Binding messages end with the filter text, as in "Unknown column 'x' in filter \"...\"".
        throw DatabaseError(QStringLiteral("%1 in filter \"%2\"").arg(what, f.text_));
    }

    [[noreturn]] static void literalError(const FilterExpression& f, const Node& n, const char* typeText)
    {
        // Strings are shown in quotes, numbers and keywords as written; the column is named only
        // when there is one, which a literal-against-literal probe lacks.
        QString what = QStringLiteral("%1 is not a valid %2")
                           .arg(n.right.kind == Operand::Kind::String ? QStringLiteral("'%1'").arg(n.right.text)
                                                                      : n.right.text,
                                QLatin1String(typeText));
        if (!n.left.text.isEmpty())
            what += QStringLiteral(" for column ") + n.left.text;
        bindError(f, what);
    }

    static int resolve(const FilterExpression& f, const std::function<int(const QString&)>& columnIndex,
                       const QString& name)
    {
        // A negative index from the caller's lookup means the name is unknown.
        int i = columnIndex(name);
        if (i < 0)
            bindError(f, QStringLiteral("Unknown column '%1'").arg(name));
        return i;
    }

    // Accepts the ISO form first, then "d/M/yyyy" optionally followed after the first space by
    // "H:mm:ss" or "H:mm": "5/3/2024 9:05" is 5 March 2024 at 09:05. Any other text yields no
    // date.
    static std::optional<QDateTime> readDate(const QString& text)
    {
        const QString t = text.trimmed();
        std::int64_t key;
        if (isoDateKey(t.toStdString(), key)) {
            const qint64 day = key / kMsPerDay;
            // The key is split back into its day and its milliseconds into that day.
            return wallClock(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(key - day * kMsPerDay)));
        }
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        const QString datePart = blank < 0 ? t : t.left(blank);
        const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
        QDate d = QDate::fromString(datePart, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            return std::nullopt;
        QTime tm(0, 0);
        if (!timePart.isEmpty()) {
            tm = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
            if (!tm.isValid())
                tm = QTime::fromString(timePart, QStringLiteral("H:mm"));
            if (!tm.isValid())
                return std::nullopt;
        }
        return wallClock(d, tm);
    }

    // Case-insensitive words, after trimming; otherwise any number, nonzero being true, so "2" is
    // true and "0.0" false.
    static std::optional<bool> readBool(const QString& text)
    {
        const QString t = text.trimmed().toUpper();
        for (const char* w : {"T", "TRUE", "Y", "YES", "S", "SI"})
            if (t == QLatin1String(w))
                return true;
        for (const char* w : {"F", "FALSE", "N", "NO"})
            if (t == QLatin1String(w))
                return false;
        bool ok = false;
        double d = t.toDouble(&ok);
        if (ok)
            return d != 0.0;
        return std::nullopt;
    }

    // Brings the literal on the right of n to the type of the left column.
    static void bindLiteral(const FilterExpression& f, Node& n)
    {
        // A blank string stands for the empty value of each type: 0, false, or the zero date.
        const Operand& r = n.right;
        const bool blank = r.kind == Operand::Kind::String && r.text.trimmed().isEmpty();
        switch (n.leftType) {
        case FieldType::Integer:
        case FieldType::Float: {
            // Whole numbers are kept as int64 so integer cells compare exactly; "10" is integral,
            // "2.5" falls through to double.
            n.mode = Mode::Number;
            if (r.kind == Operand::Kind::True || r.kind == Operand::Kind::False) {
                n.integral = true;
                n.intValue = r.kind == Operand::Kind::True ? 1 : 0;
                n.realValue = double(n.intValue);
                return;
            }
            if (blank) { // the empty value of a number
                n.integral = true;
                n.intValue = 0;
                n.realValue = 0.0;
                return;
            }
            const QString t = r.text.trimmed();
            bool ok = false;
            const qlonglong i = t.toLongLong(&ok);
            if (ok) {
                n.integral = true;
                n.intValue = i;
                n.realValue = double(i);
                return;
            }
            const double d = t.toDouble(&ok); // C notation, whatever the locale
            if (!ok)
                literalError(f, n, "number");
            n.integral = false;
            n.realValue = d;
            return;
        }
        case FieldType::Boolean: {
            n.mode = Mode::Boolean;
            if (r.kind == Operand::Kind::True || r.kind == Operand::Kind::False) {
                n.intValue = r.kind == Operand::Kind::True ? 1 : 0;
                return;
            }
            if (blank) {
                n.intValue = 0;
                return;
            }
            std::optional<bool> b = readBool(r.text);
            if (!b)
                literalError(f, n, "truth value");
            n.intValue = *b ? 1 : 0;
            return;
        }
        case FieldType::DateTime: {
            n.mode = Mode::Date;
            if (r.kind == Operand::Kind::True || r.kind == Operand::Kind::False)
                literalError(f, n, "date");
            // A number against a date column is read as a day number through the Value date
            // conversion.
            if (r.kind == Operand::Kind::Number) { // a day number
                bool ok = false;
                const double d = r.text.toDouble(&ok);
                if (!ok)
                    literalError(f, n, "date");
                n.intValue = dateKey(Value(d).toDateTime());
                return;
            }
            if (blank) {
                n.intValue = dateKey(zeroDateTime());
                return;
            }
            std::optional<QDateTime> dt = readDate(r.text);
            if (!dt)
                literalError(f, n, "date");
            n.intValue = dateKey(*dt);
            return;
        }
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Blob:
        case FieldType::Unknown:
            // Text columns compare bytewise against the literal as written, so against 10 a cell
            // "9" is greater.
            n.mode = Mode::Text;
            if (r.kind == Operand::Kind::True)
                n.textValue = "True";
            else if (r.kind == Operand::Kind::False)
                n.textValue = "False";
            else
                n.textValue = r.text.toStdString(); // a number as written
            return;
        }
    }

    // Only used to give the left literal of a literal-against-literal comparison a cell value.
    static Value literalValue(const Operand& o)
    {
        switch (o.kind) {
        case Operand::Kind::String: return Value(o.text);
        case Operand::Kind::Number: return Value(o.text.toDouble());
        case Operand::Kind::True: return Value::fromBool(true);
        case Operand::Kind::False: return Value::fromBool(false);
        default: return Value();
        }
    }

    // The type a literal on the left lends to its right-hand partner: a number makes the
    // comparison numeric.
    static FieldType literalType(const Operand& o)
    {
        switch (o.kind) {
        case Operand::Kind::Number: return FieldType::Float;
        case Operand::Kind::True:
        case Operand::Kind::False: return FieldType::Boolean;
        default: return FieldType::String;
        }
    }

    // Clears earlier results first, so bind can be run again against other columns.
    static void bindCompare(const FilterExpression& f, Node& n, const std::function<int(const QString&)>& columnIndex,
                            const std::function<FieldType(int)>& columnType)
    {
        n.leftColumn = n.rightColumn = -1;
        n.textValue.clear();
        const bool leftNil = n.left.kind == Operand::Kind::Nil;
        const bool rightNil = n.right.kind == Operand::Kind::Nil;
        if (n.left.kind != Operand::Kind::Column) {
            // Literal against literal (the parser put any column on the left).
            n.mode = Mode::Const;
            if (leftNil || rightNil) {
                // Constant when either side is nil: nil = nil is true, and 1 <> nil gives (false
                // == true) == false, also true.
                n.constResult = (leftNil == rightNil) == (n.op == Op::Eq);
                return;
            }
            // The left literal acts as a one-cell row of its own type: for 5 > '3', '3' binds as
            // the number 3 against a Float column 0, and the row {5.0} gives true.
            Node probe = n;
            probe.left.kind = Operand::Kind::Column;
            probe.left.text.clear(); // no column to name in a message
            probe.leftType = literalType(n.left);
            probe.leftColumn = 0;
            bindLiteral(f, probe);
            n.constResult = compare(probe, std::vector<Value>{literalValue(n.left)});
            return;
        }
        // Throws on an unknown column before anything else is set.
        n.leftColumn = resolve(f, columnIndex, n.left.text);
        n.leftType = columnType(n.leftColumn);
        if (rightNil) {
            // The parser only lets nil through with = or <>, so Ne is the only other case here.
            n.mode = n.op == Op::Eq ? Mode::IsNull : Mode::NotNull;
            return;
        }
        if (n.right.kind == Operand::Kind::Column) {
            n.rightColumn = resolve(f, columnIndex, n.right.text);
            // Two columns compare as the left column's type, decided per row in compareCells.
            n.mode = Mode::Columns;
            return;
        }
        bindLiteral(f, n);
    }

    // ---- evaluation ----------------------------------------------------------

    static const Value& cell(const std::vector<Value>& row, int column)
    {
        // A negative column turns into a huge size_t and fails the same check, so a bad index
        // throws rather than reading outside the row.
        if (size_t(column) >= row.size())
            throw DatabaseError(QStringLiteral("Filter reads column %1 of a row of %2 columns")
                                    .arg(QString::number(column), QString::number(row.size())));
        return row[size_t(column)];
    }

    // A null cell counts as 0; an integer cell against an integral literal compares as int64,
    // every other case as double.
    static int compareNumber(const Value& v, const Node& n)
    {
        switch (v.kind()) {
        case Value::Kind::Null:
            return n.integral ? cmp3<std::int64_t>(0, n.intValue) : cmp3(0.0, n.realValue);
        case Value::Kind::Integer: {
            const std::int64_t x = v.intValue();
            return n.integral ? cmp3(x, n.intValue) : cmp3(double(x), n.realValue);
        }
        default: return cmp3(v.toDouble(), n.realValue);
        }
    }

    // Two cells compared as the given column type.
    static int compareCells(FieldType t, const Value& a, const Value& b)
    {
        switch (t) {
        case FieldType::Integer:
        case FieldType::Float: {
            // Nulls count as integers here, so only a float on either side makes the comparison
            // use doubles.
            const bool ia = a.isNull() || a.kind() == Value::Kind::Integer;
            const bool ib = b.isNull() || b.kind() == Value::Kind::Integer;
            if (ia && ib)
                return cmp3(a.toInt(), b.toInt());
            return cmp3(a.toDouble(), b.toDouble());
        }
        case FieldType::Boolean: return cmp3(int(a.toBool()), int(b.toBool()));
        case FieldType::DateTime: return cmp3(valueDateKey(a), valueDateKey(b));
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Blob:
        case FieldType::Unknown: break;
        }
        TextBuffer ba, bb;
        return cmpText(valueText(a, ba), valueText(b, bb));
    }

    // Dispatches on the mode bind chose; a node left unbound keeps whatever mode it had.
    static bool compare(const Node& n, const std::vector<Value>& row)
    {
        switch (n.mode) {
        case Mode::Const: return n.constResult;
        case Mode::IsNull: return cell(row, n.leftColumn).isNull();
        case Mode::NotNull: return !cell(row, n.leftColumn).isNull();
        case Mode::Number: return apply(n.op, compareNumber(cell(row, n.leftColumn), n));
        case Mode::Boolean:
            return apply(n.op, cmp3<std::int64_t>(cell(row, n.leftColumn).toBool() ? 1 : 0, n.intValue));
        case Mode::Text: {
            TextBuffer buf;
            return apply(n.op, cmpText(valueText(cell(row, n.leftColumn), buf), n.textValue));
        }
        case Mode::Date: return apply(n.op, cmp3(valueDateKey(cell(row, n.leftColumn)), n.intValue));
        case Mode::Columns:
            return apply(n.op, compareCells(n.leftType, cell(row, n.leftColumn), cell(row, n.rightColumn)));
        }
        return false;
    }
};

FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression f;
    // Stored before parsing because Parser keeps a reference to it and error messages quote it.
    f.text_ = text;
    FilterImpl::Parser(f.text_, f).run();
    return f;
}

void FilterExpression::bind(const std::function<int(const QString& name)>& columnIndex,
                            const std::function<FieldType(int column)>& columnType)
{
    // bound_ stays false if a lookup or literal throws, so matches then refuses the half-bound
    // filter.
    bound_ = false;
    for (Node& n : nodes_)
        if (n.kind == Node::Kind::Compare)
            FilterImpl::bindCompare(*this, n, columnIndex, columnType);
    bound_ = true;
}

bool FilterExpression::matches(const std::vector<Value>& row) const
{
    // A filter without a root, as a blank text leaves it, matches every row, bound or not.
    if (root_ < 0)
        return true;
    if (!bound_)
        throw DatabaseError(QStringLiteral("Filter \"%1\" used before it was bound to the columns").arg(text_));
    return eval(root_, row);
}

bool FilterExpression::eval(int index, const std::vector<Value>& row) const
{
    // Or and And stop at the first child that settles the result, so later children, and their
    // column lookups, may never run for a row.
    const Node& n = nodes_[size_t(index)];
    switch (n.kind) {
    case Node::Kind::Or:
        for (int i = 0; i < n.childCount; ++i)
            if (eval(children_[size_t(n.firstChild + i)], row))
                return true;
        return false;
    case Node::Kind::And:
        for (int i = 0; i < n.childCount; ++i)
            if (!eval(children_[size_t(n.firstChild + i)], row))
                return false;
        return true;
    case Node::Kind::Not: return !eval(children_[size_t(n.firstChild)], row);
    case Node::Kind::Compare: return FilterImpl::compare(n, row);
    }
    return false;
}

QString quoteFilterValue(const QString& value)
{
    // Writes a value as the string token the parser reads back: it's becomes 'it''s'.
    QString q = value;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace db
