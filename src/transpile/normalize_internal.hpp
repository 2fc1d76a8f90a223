#pragma once
#include <array>
// The pieces of the cross-dialect normalization that live in separate files: the families with
// their triggers, the interval stage and the statement pass.
//
// A family is reached from normalize_node with one action byte. Each family file holds its
// trigger (which action, if any, the family takes for a node of one of its kinds) beside the
// rules that carry the actions out, so that both sides read from one table.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "transpile/normalize_helpers.hpp"
#include "transpile/passes.hpp"

namespace zsql::norm {

enum class Family : uint8_t { Aggregates, Collections, Json, Types, Temporal, Operators, Scalar, Statements };

struct Decision {
  Family family;
  uint8_t action;
};

// ---- Kind rules: a family's triggers as data. A rule holds for a node of its kind when the read
// and write dialects are in its sets and its condition (if any) accepts the node; the rules of a
// kind are tried in table order and the first that holds gives the action. A rule with no action
// (kStop) ends the search for its kind without one.
inline constexpr uint8_t kStop = 0xFF;
inline constexpr DialectSet kAnyDialect = [] {
  DialectSet all;
  for (int i = 0; i < kDialectCount; ++i) all.add(static_cast<DialectType>(i));
  return all;
}();
using KindCondition = bool (*)(const Expression& node, const NormalizationContext& context);
struct KindRule {
  NodeKind kind;
  DialectSet read;
  DialectSet write;
  KindCondition when;  // nullptr: no further condition
  uint8_t action;
};
// The complement of a set of dialects.
constexpr DialectSet all_but(DialectSet excluded) {
  DialectSet out;
  for (int i = 0; i < kDialectCount; ++i)
    if (!excluded.contains(static_cast<DialectType>(i))) out.add(static_cast<DialectType>(i));
  return out;
}
// The rows of a rule table by kind: the first row of each kind and, for each row, the next row of
// the same kind (-1: none), so that a lookup reads only the rows of the node's kind.
template <size_t N>
struct KindRuleIndex {
  std::array<int16_t, kKindCount> first{};
  std::array<int16_t, N> next{};
  constexpr explicit KindRuleIndex(const KindRule (&rules)[N]) {
    first.fill(-1);
    next.fill(-1);
    for (size_t i = N; i-- > 0;) {
      auto k = static_cast<size_t>(rules[i].kind);
      next[i] = first[k];
      first[k] = static_cast<int16_t>(i);
    }
  }
};

// The first rule of the table that holds for the node.
template <const auto& Rules>
std::optional<uint8_t> first_kind_rule(const Expression& node, const NormalizationContext& context) {
  static constexpr KindRuleIndex<std::size(Rules)> kIndex(Rules);
  for (int16_t i = kIndex.first[static_cast<size_t>(node.kind())]; i >= 0; i = kIndex.next[static_cast<size_t>(i)]) {
    const KindRule& r = Rules[static_cast<size_t>(i)];
    if (!r.read.contains(context.read) || !r.write.contains(context.write)) continue;
    if (r.when != nullptr && !r.when(node, context)) continue;
    if (r.action == kStop) return std::nullopt;
    return r.action;
  }
  return std::nullopt;
}

// ---- Family entries: plain calls, each passing the parts of the context its family reads.
Result<Expression> aggregates_family_entry(uint8_t action, Expression node, const NormalizationContext& context);
Result<Expression> collections_family_entry(uint8_t action, Expression node, const NormalizationContext& context);
Result<Expression> json_family_entry(uint8_t action, Expression node, const NormalizationContext& context);
Result<Expression> types_family_entry(uint8_t action, Expression node, const NormalizationContext& context);
Result<Expression> temporal_family_entry(uint8_t action, Expression node, const NormalizationContext& context);
Result<Expression> operators_family_entry(uint8_t action, Expression node, const NormalizationContext& context);
Result<Expression> scalar_family_entry(uint8_t action, Expression node, const NormalizationContext& context);
Result<Expression> normalize_statement_node(uint8_t action, Expression node, const NormalizationContext& context);

Result<Expression> dispatch_family(Decision decision, Expression node, const NormalizationContext& context);

// ---- The families themselves.
Result<Expression> normalize_operators(Expression node, uint8_t action, const NormalizationContext& context);
Result<Expression> normalize_types(Expression node, uint8_t action, DialectType write, DialectType read);
Expression normalize_temporal(Expression node, uint8_t action, DialectType read, DialectType write);
Result<Expression> normalize_aggregates(Expression node, uint8_t action, const NormalizationContext& context);
Expression normalize_collections(Expression node, uint8_t action, DialectType read, DialectType write);
Result<Expression> normalize_json(Expression node, uint8_t action, DialectType write);

// ---- Kind triggers: the action a family takes for a node of one of its kinds, if any.
std::optional<uint8_t> operators_trigger(const Expression& node, const NormalizationContext& context);
// The WindowFunction entries of the operators family, split around the scalar hand-off.
std::optional<uint8_t> operators_window_before_scalar(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> operators_window_after_scalar(const Expression& node, const NormalizationContext& context);
// Cast triggers of the types family: the rules before the JSON family's cast rules, and after.
std::optional<uint8_t> types_cast_trigger_early(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> types_cast_trigger_late(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> types_trigger(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> temporal_trigger(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> aggregates_trigger(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> collections_trigger(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> json_trigger(const Expression& node, const NormalizationContext& context);

// Function-name triggers of the families (upper-cased name).
using FunctionTrigger = std::optional<uint8_t> (*)(const Function&, std::string_view, const NormalizationContext&);
std::optional<uint8_t> collections_function_trigger(const Function& f, std::string_view upper,
                                                    const NormalizationContext& c);
std::optional<uint8_t> temporal_function_trigger(const Function& f, std::string_view upper,
                                                 const NormalizationContext& c);
std::optional<uint8_t> types_function_trigger(const Function& f, std::string_view upper, const NormalizationContext& c);
std::optional<uint8_t> json_function_trigger(const Function& f, std::string_view upper, const NormalizationContext& c);
std::optional<uint8_t> aggregates_function_trigger(const Function& f, std::string_view upper,
                                                   const NormalizationContext& c);
std::optional<uint8_t> operators_function_trigger(const Function& f, std::string_view upper,
                                                  const NormalizationContext& c);
// The regular-expression entries, tried for every pair ahead of the name tables.
std::optional<uint8_t> operators_regexp_function_trigger(const Function& f, std::string_view upper,
                                                         const NormalizationContext& c);
std::optional<uint8_t> aggregates_aggregate_function_trigger(const AggregateFunction& f, std::string_view upper,
                                                             const NormalizationContext& c);
std::optional<uint8_t> json_aggregate_function_trigger(const AggregateFunction& f, std::string_view upper,
                                                       const NormalizationContext& c);
// Kind triggers of the scalar-function and statement families.
std::optional<uint8_t> scalar_kind_trigger(const Expression& node, const NormalizationContext& context);
std::optional<uint8_t> statement_kind_trigger(const Expression& node, const NormalizationContext& context);
// A SQL/JSON constructor carrying a RETURNING type.
bool has_json_returning_type(const Expression& node);

// ---- Name entries of phase 3: a Function (or AggregateFunction) name, upper-cased.
std::optional<Decision> function_name_decision(const Function& function, std::string_view upper_name,
                                               const NormalizationContext& context);
std::optional<Decision> aggregate_function_name_decision(const AggregateFunction& function, std::string_view upper_name,
                                                         const NormalizationContext& context);

// ---- The last stage of every node.
Result<Expression> normalize_postgres_interval(Expression node, const NormalizationContext& context);

// ---- The statement pass that runs before the per-node step.
Result<Expression> normalize_statements_pass(Expression statement, const NormalizationContext& context);

// The CREATE TABLE step of the statement pass: table options, partitioning, constraints and
// column types in the target's form. Changes the table in place; cannot fail.
void normalize_create_table(CreateTable& table, DialectType read, DialectType write);
// A value kept as text (an option value) as an expression: a string or number literal, an
// ARRAY(...) of string literals, or an identifier.
Expression value_text_to_expression(std::string_view text);
// A Select whose projection holds a set-returning UNNEST, rebuilt with position-aligned joins for
// BigQuery, Snowflake, Trino and Presto; nothing for other targets or without such an item.
std::optional<Select> rewrite_unnest_projection(const Select& select, DialectType write);
// Whether an expression is (or holds, through aliases and arithmetic) a set-returning UNNEST.
bool contains_unnest(const Expression& node);

// The per-node step.
Result<Expression> normalize_node(Expression node, const NormalizationContext& context);

}  // namespace zsql::norm
