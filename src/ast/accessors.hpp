#pragma once
// Small node constructors and accessors shared by every stage (the binding exposes the
// accessors as the node properties name, output_name, alias_or_name, this, expression,
// comments and kind).
//
// Constructors fill every field: an Identifier from a text is unquoted, without comments and
// span; lists are empty, optionals absent, flags false, inferred types absent.
// Accessors never fail: a kind an accessor does not cover gets the empty text, nothing, or an
// empty list. Texts are views into the node (or fixed texts) unless said otherwise.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"

namespace zsql {

// Identifier::new and Identifier::new_quoted.
Identifier identifier_new(std::string_view name);
Identifier identifier_new_quoted(std::string_view name);
// Function::new: a Function record with the name and arguments, everything else default.
Function function_new(std::string_view name, std::vector<Expression> args);

// A `literal` node of variant Number holding the decimal form of the value.
Expression number_literal_from_i64(std::int64_t value);

// The node's kind name (snake_case, as in the dict form).
std::string_view expression_kind_name(const Expression& node);

namespace expr {

// `column` nodes: a bare name, or table.name.
Expression column_from_name(std::string_view name);
Expression qualified_column(std::string_view table, std::string_view name);
// `literal` nodes of variant String: from a copied text, taking over a text, or from a copy
// of a text held by the caller.
Expression string_literal(std::string_view value);
Expression string_literal_from_string(std::string&& value);
Expression string_literal_cloned(const std::string& value);
// A `function` node carrying function_new(name, args).
Expression function_call(std::string_view name, std::vector<Expression> args);
Expression and_node(Expression left, Expression right);
Expression or_node(Expression left, Expression right);
// `ordered` nodes: ascending (written ASC explicitly) or descending.
Expression ordered_asc(Expression this_);
Expression ordered_desc(Expression this_);
Expression between(Expression this_, Expression low, Expression high);
Expression in_list(Expression this_, std::vector<Expression> values);
Expression not_in_list(Expression this_, std::vector<Expression> values);
Expression concat_ws(Expression separator, std::vector<Expression> values);

// The node's name: a literal's text, TRUE/FALSE, NULL, an identifier's name, the name of a
// column, table, function or aggregate, "*" for a star, and the name of an alias's node.
std::string_view name(const Expression& node);
// The name under which the node stands as an output column.
std::string_view output_name(const Expression& node);
// The alias of an alias, subquery or table when it is not empty, else name().
std::string_view alias_or_name(const Expression& node);
// The first operand (property `this`) and the second one (property `expression`).
const Expression* this_child(const Expression& node);
const Expression* expression_child(const Expression& node);
// The node's own comments (its trailing comments, for the kinds that expose them).
// The core binary operators (AND, OR, arithmetic, comparisons, bitwise operators and ||): the
// `BinaryOp` kinds whose comments and operands the accessors and walks read directly.
bool is_core_binary_operator(NodeKind kind);

std::span<const std::string> comments(const Expression& node);
// The inferred type of the kinds that answer it: nothing for every other kind, and when the
// node's record holds none. The second form gives the field itself, to set it.
const DataType* inferred_type(const Expression& node);
OptBox<DataType>* inferred_type_slot(Expression& node);
// "table.column" for a column (or "column" without table), "x.field" for a field access on x;
// the empty text for every other kind. No quoting.
std::string plain_column_name(const Expression& node);

}  // namespace expr
}  // namespace zsql
