#pragma once
// The query builder's core. A builder request arrives as a plan: a spec of the starting node and
// an ordered list of operations (select, from, where, join, limit, union, when_matched_update...).
// Specs describe the nodes a request needs (an existing node, SQL text, a literal, a dotted name,
// an operator over other specs, a function call, a statement); the compiler turns them into
// nodes under the request's dialect and the operations edit the current node through the clause
// editors. Every failure is an InvalidInput error (or the error of a fragment parse), after which
// nothing of the partly built tree survives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"

namespace zsql::builder {

struct BuilderPlan;
struct BuilderExpr;
using BoxedExpr = std::unique_ptr<BuilderExpr>;

// A literal value of a spec: NULL, a boolean, a 64-bit integer, a double or a text.
using BuilderLiteral = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

enum class BuilderUnaryOp : uint8_t { Not, Neg, IsNull, IsNotNull };

enum class BuilderBinaryOp : uint8_t {
  Eq, Neq, Lt, Lte, Gt, Gte, And, Or, Xor, Add, Sub, Mul, Div, Mod, Like, ILike, RegexpLike, Is
};

enum class BuilderJoinType : uint8_t { Inner, Left, Right, Full, Cross };

// The functions the builder offers by name as typed nodes, in their fixed order.
enum class BuiltinFunction : uint8_t {
  Count, CountStar, CountDistinct, Sum, Avg, Min, Max, ApproxDistinct, Upper, Lower, Length, Trim, Ltrim, Rtrim,
  Reverse, Initcap, Substring, Replace, ConcatWs, Coalesce, NullIf, IfNull, Abs, Round, Floor, Ceil, Power, Sqrt,
  Ln, Exp, Sign, Greatest, Least, CurrentDate, CurrentTime, CurrentTimestamp, RowNumber, Rank, DenseRank
};
inline constexpr std::size_t kBuiltinFunctionCount = 39;

// The value whose Python name is `name` (exact, case-sensitive); nothing for an unknown name.
std::optional<BuiltinFunction> builtin_function_from_name(std::string_view name);

// What to build. Nested specs are boxed; lists hold specs by value.
struct BuilderExpr {
  struct Query { std::unique_ptr<BuilderPlan> plan; };
  struct Node { Expression node; };
  struct Sql { std::string text; };
  struct Value { BuilderLiteral value; };
  struct Column { std::string name; };
  struct Table { std::string name; };
  struct Star {};
  struct Function { std::string name; std::vector<BuilderExpr> args; };
  struct Builtin { BuiltinFunction function; std::vector<BuilderExpr> args; };
  struct Extract { std::string field; BoxedExpr this_; };
  struct Binary { BuilderBinaryOp op; BoxedExpr left, right; };
  struct Unary { BuilderUnaryOp op; BoxedExpr this_; };
  struct Alias { BoxedExpr this_; std::string alias; };
  struct Cast { BoxedExpr this_; std::string to; };
  struct Between { BoxedExpr this_, low, high; };
  struct InList { BoxedExpr this_; std::vector<BuilderExpr> values; bool negated = false; };
  struct Ordered { BoxedExpr this_; bool desc = false; };
  struct Select { std::vector<BuilderExpr> expressions; };
  struct Case { BoxedExpr operand; };  // null: no operand
  struct Update {
    std::string table;
    std::vector<std::pair<std::string, BuilderExpr>> assignments;
    std::optional<std::string> from;
    BoxedExpr where;  // null: none
  };
  struct Delete { std::string table; BoxedExpr where; };
  struct Insert { std::string table; std::vector<std::string> columns; BoxedExpr source; };
  struct MergeInto { std::string target; };

  using Variant = std::variant<Query, Node, Sql, Value, Column, Table, Star, Function, Builtin, Extract, Binary, Unary,
                               Alias, Cast, Between, InList, Ordered, Select, Case, Update, Delete, Insert, MergeInto>;
  Variant v;

  template <class T>
    requires std::is_constructible_v<Variant, T&&>
  BuilderExpr(T&& value) : v(std::forward<T>(value)) {}  // NOLINT(implicit)
  BuilderExpr(BuilderExpr&&) noexcept;
  BuilderExpr& operator=(BuilderExpr&&) noexcept;
  ~BuilderExpr();

  template <class T>
  const T* get_if() const noexcept { return std::get_if<T>(&v); }
};

// Boxes a spec.
inline BoxedExpr boxed(BuilderExpr e) { return std::make_unique<BuilderExpr>(std::move(e)); }

using BuilderAssignments = std::vector<std::pair<std::string, BuilderExpr>>;

// One operation of a plan; the order of the alternatives is the operation's index.
struct BuilderOp {
  struct Select { std::vector<BuilderExpr> expressions; bool append = true; };
  struct From { BuilderExpr expression; };
  struct Join { BuilderExpr expression; std::optional<BuilderExpr> on; BuilderJoinType join_type = BuilderJoinType::Inner; };
  struct Where { std::vector<BuilderExpr> expressions; bool append = true; };
  struct GroupBy { std::vector<BuilderExpr> expressions; bool append = true; };
  struct Having { std::vector<BuilderExpr> expressions; bool append = true; };
  struct OrderBy { std::vector<BuilderExpr> expressions; bool append = true; };
  struct SortBy { std::vector<BuilderExpr> expressions; bool append = true; };
  struct Limit { BuilderExpr expression; };
  struct Offset { BuilderExpr expression; };
  struct Distinct { bool distinct = true; };
  struct Qualify { std::vector<BuilderExpr> expressions; bool append = true; };
  struct LateralView {
    BuilderExpr expression;
    std::optional<std::string> table_alias;
    std::vector<std::string> column_aliases;
    bool outer = false;
  };
  struct Window { std::string name; std::vector<BuilderExpr> partition_by; std::vector<BuilderExpr> order_by; };
  struct Lock { bool share = false; };
  struct Hint { std::string text; };
  struct Ctas { std::string table; bool replace = false; bool temporary = false; };
  struct Subquery { std::optional<std::string> alias; };
  struct Union { BuilderExpr expression; bool distinct = true; };
  struct Intersect { BuilderExpr expression; bool distinct = true; };
  struct Except { BuilderExpr expression; bool distinct = true; };
  struct When { BuilderExpr condition; BuilderExpr result; };
  struct Else { BuilderExpr result; };
  struct Set { BuilderAssignments assignments; };
  struct Columns { std::vector<std::string> columns; };
  struct Values { std::vector<std::vector<BuilderExpr>> rows; bool append = true; };
  struct Query { BuilderExpr query; };
  struct MergeUsing { BuilderExpr source; BuilderExpr on; };
  struct WhenMatchedUpdate { BuilderAssignments assignments; std::optional<BuilderExpr> condition; };
  struct WhenMatchedDelete { std::optional<BuilderExpr> condition; };
  struct WhenNotMatchedInsert {
    std::vector<std::string> columns;
    std::vector<BuilderExpr> values;
    std::optional<BuilderExpr> condition;
  };

  using Variant = std::variant<Select, From, Join, Where, GroupBy, Having, OrderBy, SortBy, Limit, Offset, Distinct,
                               Qualify, LateralView, Window, Lock, Hint, Ctas, Subquery, Union, Intersect, Except, When,
                               Else, Set, Columns, Values, Query, MergeUsing, WhenMatchedUpdate, WhenMatchedDelete,
                               WhenNotMatchedInsert>;
  Variant v;

  template <class T>
    requires std::is_constructible_v<Variant, T&&>
  BuilderOp(T&& value) : v(std::forward<T>(value)) {}  // NOLINT(implicit)
};

struct BuilderPlan {
  std::vector<BuilderOp> ops;
  BuilderExpr base;
};

// ---- plans ----

// Resolves the dialect name ("" is generic; an unknown name is the InvalidInput error
// "unknown dialect: {name}") and runs the plan.
Result<Expression> build_from_plan(std::string_view dialect_name, BuilderPlan plan);
Result<Expression> run_builder_plan(const Dialect& dialect, BuilderPlan plan);

// ---- specs ----

Result<Expression> compile_builder_expr(const Dialect& dialect, const BuilderExpr& spec);
// One node per spec (a SQL text gives its first projection only).
Result<std::vector<Expression>> compile_builder_expr_list(const Dialect& dialect, const std::vector<BuilderExpr>& specs);
Result<std::vector<std::pair<Identifier, Expression>>> compile_assignments(const Dialect& dialect,
                                                                            const BuilderAssignments& assignments);

// A number literal whose text is the shortest decimal that reads back as the same double, never
// in exponent form ("1" for 1.0, "NaN", "inf", "-inf").
Expression number_from_f64(double value);

// ---- SQL fragments ----

Result<std::vector<Expression>> parse_expression_fragment(const Dialect& dialect, std::string_view text);
// Every projection of a SQL text, one node for any other spec.
Result<std::vector<Expression>> compile_projection_list(const Dialect& dialect, const std::vector<BuilderExpr>& specs);
Result<std::vector<Ordered>> compile_order_items(const Dialect& dialect, const std::vector<BuilderExpr>& specs);
Result<From> parse_from_fragment(const Dialect& dialect, std::string_view text);
Result<From> compile_from_source(const Dialect& dialect, const BuilderExpr& spec);
// The one statement of a whole text ("builder SQL must contain exactly one statement").
Result<Expression> parse_single_statement(const Dialect& dialect, std::string_view text);
// A query node: a Select or a set operation.
Result<Expression> compile_set_operand(const Dialect& dialect, const BuilderExpr& spec);
// The conditions joined into a left-nested chain of AND nodes.
Result<Expression> compile_and_conditions(const Dialect& dialect, const std::vector<BuilderExpr>& specs);

// ---- names, types and fields from text ----

Identifier identifier_from_name(std::string_view name);
TableRef table_ref_from_name(std::string_view name);
Expression column_from_name(std::string_view name);
Expression cast_to_type_text(Expression node, std::string_view type_text);
Expression extract_with_field_text(std::string_view field, Expression node);

// ---- nodes ----

Expression binary_op_node(BuilderBinaryOp op, Expression left, Expression right);
Result<Expression> build_builtin_function(BuiltinFunction function, std::vector<Expression> args);

}  // namespace zsql::builder
