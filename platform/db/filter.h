#pragma once
// The row filter of a dataset: a small boolean expression over the columns of a
// row, parsed once when the filter is switched on, bound to the columns when the
// dataset opens, then evaluated on every row of the view.
//
//   expr       := and-expr { "or" and-expr }
//   and-expr   := not-expr { "and" not-expr }
//   not-expr   := "not" not-expr | "(" expr ")" | operand op operand
//   op         := "=" | "<>" | "<" | ">" | "<=" | ">="
//   operand    := column | 'text' | number | True | False | nil
//
// "x = nil" and "x <> nil" test NULL; anywhere else NULL reads as the empty value
// of the column's type. A column compared with a literal compares as the column's
// type, a column with a column as the left one's. Text compares exactly.

#include "platform/db/value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace db {

class FilterExpression {
public:
    FilterExpression() = default;

    // Throws DatabaseError on a syntax error. An empty or blank text matches every row.
    static FilterExpression parse(const QString& text);

    // Resolves column names to indexes and converts the literals to the types of the
    // columns they meet. Throws DatabaseError naming an unknown column or a literal
    // that cannot be read as its column's type. May be called again for other columns.
    void bind(const std::function<int(const QString& name)>& columnIndex, // -1 when unknown
              const std::function<FieldType(int column)>& columnType);
    bool isBound() const { return bound_; }

    // Throws DatabaseError when a non-empty filter has not been bound.
    bool matches(const std::vector<Value>& row) const;

    QString text() const { return text_; }
    bool isEmpty() const { return root_ < 0; }

private:
    friend struct FilterImpl;

    enum class Op : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge };

    struct Operand {
        enum class Kind : std::uint8_t { Column, String, Number, True, False, Nil };
        Kind kind = Kind::Nil;
        QString text; // column name, string contents or number as written
    };

    // How a bound comparison is evaluated.
    enum class Mode : std::uint8_t {
        Const,     // known at bind time (literal against literal)
        IsNull,    // column = nil
        NotNull,   // column <> nil
        Number,    // numeric column against a number
        Boolean,   // boolean column against a truth value
        Text,      // text column against a text
        Date,      // date column against a date
        Columns,   // column against column, as the left column's type
    };

    struct Node {
        enum class Kind : std::uint8_t { Or, And, Not, Compare };
        Kind kind = Kind::Compare;
        int firstChild = 0; // into children_ (Or, And, Not)
        int childCount = 0;

        // Compare, as parsed (a literal on the left is moved to the right).
        Op op = Op::Eq;
        Operand left, right;

        // Compare, as bound.
        Mode mode = Mode::Const;
        bool constResult = false;
        FieldType leftType = FieldType::Unknown;
        int leftColumn = -1;
        int rightColumn = -1;
        bool integral = false;   // Number: the literal is a whole number
        std::int64_t intValue = 0; // Number: whole literal; Boolean: 0/1; Date: key
        double realValue = 0.0;    // Number
        std::string textValue;     // Text, UTF-8
    };

    bool eval(int node, const std::vector<Value>& row) const;

    QString text_;
    std::vector<Node> nodes_;
    std::vector<int> children_;
    int root_ = -1;
    bool bound_ = false;
};

// Quotes a value for a filter text: O'Brien -> 'O''Brien'. Filter texts are built
// from values only through this.
QString quoteFilterValue(const QString& value);

} // namespace db
