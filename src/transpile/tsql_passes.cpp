// Query-shape passes for T-SQL and Fabric targets: COUNT_BIG, ORDER BY / OFFSET, INTERVAL casts,
// CTE MATERIALIZED markers, DATE_BIN and OVERLAPS, FETCH WITH TIES, the JSON ISNULL idiom of
// T-SQL sources, conditions as predicates and derived-table column aliases.
#include <optional>
#include <utility>

#include "core/stack_guard.hpp"
#include "dialects/node_predicates.hpp"
#include "rewrite/engine.hpp"
#include "transpile/check_support.hpp"
#include "transpile/checks.hpp"
#include "transpile/passes.hpp"
#include "transpile/tsql_build.hpp"
#include "transpile/tsql_passes.hpp"

namespace zsql {

namespace b = tsql_build;
using K = NodeKind;

// ---- COUNT to COUNT_BIG.

Result<Expression> count_to_count_big(Expression node) {
  if (!node.is(K::Count)) return node;
  CountFunc& count = node.payload<K::Count>();
  AggregateFunction big;
  big.name = "COUNT_BIG";
  if (count.star) {
    big.args.push_back(Expression::make<K::Star>(Star{}));
  } else if (count.this_.has_value()) {
    big.args.push_back(std::move(*count.this_));
  }
  big.distinct = count.distinct;
  big.filter = std::move(count.filter);
  return Expression::make<K::AggregateFunction>(std::move(big));
}

// ---- ORDER BY and OFFSET.

namespace {

bool needs_zero_offset(const Select& s) {
  return s.order_by.has_value() && !s.top.has_value() && !s.limit.has_value() && !s.offset.has_value() &&
         !s.fetch.has_value() && s.for_xml.empty() && s.for_json.empty();
}

// The outermost set operation of a statement: through parentheses and unaliased subqueries.
Expression* outermost_set_operation(Expression& statement) {
  Expression* at = &statement;
  for (;;) {
    if (at->is(K::Paren)) {
      at = &at->as<Paren>().this_;
    } else if (at->is(K::Subquery) && !at->as<Subquery>().alias.has_value()) {
      at = &at->as<Subquery>().this_;
    } else {
      break;
    }
  }
  return in_kinds(at->kind(), {K::Union, K::Intersect, K::Except}) ? at : nullptr;
}

OptBox<OrderBy>& set_operation_order_by(Expression& node) {
  if (node.is(K::Union)) return node.as<Union>().order_by;
  if (node.is(K::Intersect)) return node.as<Intersect>().order_by;
  return node.as<Except>().order_by;
}

template <class SetOp>
void fix_set_operation_offset(SetOp& op) {
  if (op.order_by.has_value() || !op.offset.has_value()) return;
  if (is_null_or_zero(*op.offset)) {
    op.offset.reset();
  } else {
    op.order_by = order_by_select_null();
  }
}

template <class SetOp>
void drop_order_by_without_limits(SetOp& op) {
  if (!op.limit.has_value() && !op.offset.has_value()) op.order_by = std::nullopt;
}

}  // namespace

Result<Expression> tsql_order_by_offset_fix(Expression node) {
  switch (node.kind()) {
    case K::Select: {
      Select& s = node.payload<K::Select>();
      if (!s.order_by.has_value() && s.offset.has_value()) {
        if (!s.fetch.has_value() && is_null_or_zero(s.offset->this_)) {
          s.offset = std::nullopt;
        } else {
          s.order_by = order_by_select_null();
        }
      }
      if (needs_zero_offset(s)) s.offset = Offset{.this_ = b::number("0"), .rows = true};
      // T-SQL spells every OFFSET with ROWS.
      if (s.offset.has_value()) s.offset->rows = true;
      break;
    }
    case K::Subquery: {
      Subquery& s = node.payload<K::Subquery>();
      if (!s.order_by.has_value() && s.offset.has_value()) {
        if (is_null_or_zero(s.offset->this_)) {
          s.offset = std::nullopt;
        } else {
          s.order_by = order_by_select_null();
        }
      }
      if (s.offset.has_value()) s.offset->rows = true;
      break;
    }
    case K::Union: fix_set_operation_offset(node.payload<K::Union>()); break;
    case K::Intersect: fix_set_operation_offset(node.payload<K::Intersect>()); break;
    case K::Except: fix_set_operation_offset(node.payload<K::Except>()); break;
    default: break;
  }
  return node;
}

Result<Expression> drop_set_operation_order_by(Expression node) {
  switch (node.kind()) {
    case K::Union: drop_order_by_without_limits(node.payload<K::Union>()); break;
    case K::Intersect: drop_order_by_without_limits(node.payload<K::Intersect>()); break;
    case K::Except: drop_order_by_without_limits(node.payload<K::Except>()); break;
    default: break;
  }
  return node;
}

Result<Expression> tsql_query_fixes(Expression statement) {
  // The kinds each walk's step changes.
  static constexpr KindSet kOffsetKinds{K::Select, K::Subquery, K::Union, K::Intersect, K::Except};
  static constexpr KindSet kSetOperationKinds{K::Union, K::Intersect, K::Except};
  bool top_level_order = statement.is(K::Select) && needs_zero_offset(statement.as<Select>());
  TRY_ASSIGN(statement, transform_bottom_up(std::move(statement),
                                            StepRef::infallible(tsql_order_by_offset_fix).only(kOffsetKinds)));
  if (top_level_order && statement.is(K::Select)) statement.as<Select>().offset = std::nullopt;
  OptBox<OrderBy> held;
  if (Expression* op = outermost_set_operation(statement)) held = std::move(set_operation_order_by(*op));
  TRY_ASSIGN(statement, transform_bottom_up(std::move(statement),
                                            StepRef::infallible(drop_set_operation_order_by).only(kSetOperationKinds)));
  if (held.has_value()) {
    if (Expression* op = outermost_set_operation(statement)) set_operation_order_by(*op) = std::move(held);
  }
  return statement;
}

// ---- INTERVAL casts and CTE MATERIALIZED markers.

Result<Expression> cast_interval_to_varchar_max(Expression node) {
  if (!in_kinds(node.kind(), {K::Cast, K::TryCast, K::SafeCast})) return node;
  Cast& cast = node.as<Cast>();
  if (!data_type_is_interval(*cast.to)) return node;
  cast.to = DataType(DataType::Custom{.name = "VARCHAR(MAX)"});
  cast.double_colon_syntax = false;
  return node;
}

namespace {
void clear_materialized(OptBox<With>& with) {
  if (!with.has_value()) return;
  for (Cte& cte : with->ctes) cte.materialized = std::nullopt;
}
}  // namespace

Result<Expression> clear_cte_materialized(Expression node) {
  switch (node.kind()) {
    case K::Select: clear_materialized(node.as<Select>().with); break;
    case K::Union: clear_materialized(node.as<Union>().with); break;
    case K::Intersect: clear_materialized(node.as<Intersect>().with); break;
    case K::Except: clear_materialized(node.as<Except>().with); break;
    case K::Pivot: clear_materialized(node.as<Pivot>().with); break;
    case K::Insert: clear_materialized(node.as<Insert>().with); break;
    case K::Update: clear_materialized(node.as<Update>().with); break;
    case K::Delete: clear_materialized(node.as<Delete>().with); break;
    case K::CreateTable: clear_materialized(node.as<CreateTable>().with_cte); break;
    case K::With:
      for (Cte& cte : node.as<With>().ctes) cte.materialized = std::nullopt;
      break;
    case K::Cte: node.as<Cte>().materialized = std::nullopt; break;
    default: break;
  }
  return node;
}

// ---- DATE_BIN, FETCH WITH TIES and OVERLAPS.

Expression greatest_of_two(const Expression& a, const Expression& b) {
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(b::binary(K::Gte, a.clone(), b.clone()), a.clone());
  return b::case_when(std::move(whens), b.clone());
}

Expression least_of_two(const Expression& a, const Expression& b) {
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(b::binary(K::Lte, a.clone(), b.clone()), a.clone());
  return b::case_when(std::move(whens), b.clone());
}

std::optional<Top> fetch_with_ties_to_top(Fetch fetch) {
  if (!fetch.with_ties || !fetch.count.has_value()) return std::nullopt;
  return Top{.this_ = std::move(*fetch.count), .percent = fetch.percent, .with_ties = true, .parenthesized = true};
}

Expression number_literal_one() { return b::number("1"); }

Result<Expression> overlaps_to_comparisons(Expression node) {
  if (!node.is(K::Overlaps)) return node;
  const OverlapsExpr& o = node.as<OverlapsExpr>();
  const Expression *s1, *e1, *s2, *e2;
  if (o.left_start.has_value() && o.left_end.has_value() && o.right_start.has_value() && o.right_end.has_value()) {
    s1 = &*o.left_start;
    e1 = &*o.left_end;
    s2 = &*o.right_start;
    e2 = &*o.right_end;
  } else if (o.this_.has_value() && o.expression.has_value() && o.this_->is(K::Tuple) &&
             o.expression->is(K::Tuple) && o.this_->as<Tuple>().expressions.size() == 2 &&
             o.expression->as<Tuple>().expressions.size() == 2) {
    const auto& l = o.this_->as<Tuple>().expressions;
    const auto& r = o.expression->as<Tuple>().expressions;
    s1 = &l[0];
    e1 = &l[1];
    s2 = &r[0];
    e2 = &r[1];
  } else {
    return node;
  }
  Expression lo1 = least_of_two(*s1, *e1);
  Expression hi1 = greatest_of_two(*s1, *e1);
  Expression lo2 = least_of_two(*s2, *e2);
  Expression hi2 = greatest_of_two(*s2, *e2);
  return b::binary(K::And, b::binary(K::Lte, std::move(lo1), std::move(hi2)),
                   b::binary(K::Lte, std::move(lo2), std::move(hi1)));
}

namespace {

std::optional<IntervalAmount> strict_interval_text(std::string_view text) { return interval_text_part_and_amount(text); }

// The T-SQL date part and count of a DATE_BIN stride: '<positive integer> <unit>' or an INTERVAL
// with one simple unit among week, day, hour, minute, second and millisecond.
std::optional<std::pair<std::string, Expression>> date_bin_stride(const Expression& stride) {
  auto parts = interval_unit_name_and_amount(stride, strict_interval_text);
  if (!parts) return std::nullopt;
  return std::move(*parts);
}

Expression date_bucket(std::string part, Expression count, Expression source, std::optional<Expression> origin) {
  std::vector<Expression> args;
  args.push_back(var_from_text(part));
  args.push_back(std::move(count));
  args.push_back(std::move(source));
  if (origin) args.push_back(std::move(*origin));
  return b::call("DATE_BUCKET", std::move(args));
}

// The kind overlaps_to_comparisons changes.
constexpr KindSet kOverlapsKind{K::Overlaps};

Status rewrite_overlaps_in(std::optional<Expression>& condition) {
  if (!condition.has_value()) return ok_status();
  TRY_ASSIGN(*condition, transform_bottom_up(std::move(*condition),
                                             StepRef::infallible(overlaps_to_comparisons).only(kOverlapsKind)));
  return ok_status();
}
Status rewrite_overlaps_in(Expression& condition) {
  TRY_ASSIGN(condition,
             transform_bottom_up(std::move(condition), StepRef::infallible(overlaps_to_comparisons).only(kOverlapsKind)));
  return ok_status();
}

}  // namespace

Result<Expression> date_bin_to_date_bucket(Expression node) {
  if (node.is(K::Select)) {
    Select& s = node.as<Select>();
    if (!s.top.has_value() && !s.offset.has_value() && s.fetch.has_value()) {
      if (auto top = fetch_with_ties_to_top(clone(*s.fetch))) {
        s.top = std::move(*top);
        s.fetch = std::nullopt;
      }
    }
    if (s.where_clause.has_value()) TRY(rewrite_overlaps_in(s.where_clause->this_));
    if (s.having.has_value()) TRY(rewrite_overlaps_in(s.having->this_));
    if (s.qualify.has_value()) TRY(rewrite_overlaps_in(s.qualify->this_));
    for (Join& join : s.joins) {
      TRY(rewrite_overlaps_in(join.on));
      TRY(rewrite_overlaps_in(join.match_condition));
    }
    return node;
  }
  if (node.is(K::Function)) {
    Function& f = node.as<Function>();
    if (!ascii_iequals(f.name, "date_bin") || f.args.size() < 2 || f.args.size() > 3) return node;
    auto stride = date_bin_stride(f.args[0]);
    if (!stride) return node;
    std::optional<Expression> origin;
    if (f.args.size() == 3) origin = std::move(f.args[2]);
    return date_bucket(std::move(stride->first), std::move(stride->second), std::move(f.args[1]), std::move(origin));
  }
  if (node.is(K::DateBin)) {
    DateBin& d = node.as<DateBin>();
    if (d.unit.has_value() || d.zone.has_value()) return node;
    auto stride = date_bin_stride(d.this_);
    if (!stride) return node;
    return date_bucket(std::move(stride->first), std::move(stride->second), std::move(d.expression),
                       std::move(d.origin));
  }
  return node;
}

std::optional<std::pair<std::string, Expression>> interval_text_part_and_amount(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::vector<std::string_view> tokens;
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && is_space(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  if (tokens.size() != 2) return std::nullopt;
  struct PartWords {
    std::string_view part;
    std::initializer_list<std::string_view> words;
  };
  static const PartWords kParts[] = {
      {"WEEK", {"W", "WK", "WW", "WKS", "WEEK", "WEEKS"}},
      {"DAY", {"D", "DD", "DAY", "DAYS"}},
      {"HOUR", {"H", "HH", "HR", "HRS", "HOUR", "HOURS"}},
      {"MINUTE", {"N", "MI", "MIN", "MINS", "MINUTE", "MINUTES"}},
      {"SECOND", {"S", "SS", "SEC", "SECS", "SECOND", "SECONDS"}},
      {"MILLISECOND", {"MS", "MSEC", "MSECS", "MILLISEC", "MILLISECS", "MILLISECOND", "MILLISECONDS"}},
  };
  std::string unit = ascii_upper(tokens[1]);
  for (const PartWords& p : kParts) {
    for (std::string_view w : p.words) {
      if (unit != w) continue;
      auto amount = positive_integer_literal(tokens[0]);
      if (!amount) return std::nullopt;
      return std::pair{std::string(p.part), std::move(*amount)};
    }
  }
  return std::nullopt;
}

// ---- T-SQL sources: ISNULL(JSON_QUERY(...), JSON_VALUE(...)) is JSON_QUERY(...).

// The T-SQL reader gives JSON_QUERY and JSON_VALUE their own node kinds; a tree built otherwise
// may hold them as plain calls. Both forms are the idiom.
namespace {
bool is_json_call(const Expression& node, NodeKind kind, std::string_view name) {
  return node.is(kind) || (node.is(K::Function) && ascii_iequals(node.as<Function>().name, name));
}
}  // namespace

Result<Expression> tsql_isnull_json_rewrite(Expression node) {
  if (!node.is(K::Function)) return node;
  Function& f = node.as<Function>();
  if (!ascii_iequals(f.name, "isnull") || f.args.size() != 2) return node;
  if (!is_json_call(f.args[0], K::JsonQuery, "json_query") || !is_json_call(f.args[1], K::JsonValue, "json_value"))
    return node;
  return std::move(f.args[0]);
}

// ---- Conditions as predicates.

namespace {

bool is_condition_predicate(NodeKind k) {
  return in_kinds(k, {K::Eq,         K::Neq,      K::Lt,         K::Lte,         K::Gt,       K::Gte,
                      K::Like,       K::ILike,    K::In,         K::Between,     K::IsNull,   K::IsTrue,
                      K::IsFalse,    K::Is,       K::Exists,     K::RegexpLike,  K::StartsWith,
                      K::NullSafeEq, K::NullSafeNeq, K::Glob,    K::SimilarTo,   K::Any,      K::All,
                      K::EqualNull});
}

Expression rewrite_statement_tree(Expression node);

void rewrite_condition_in(Expression& condition) {
  condition = rewrite_condition_tree(rewrite_statement_tree(std::move(condition)));
}

void rewrite_join(Join& join) {
  join.this_ = rewrite_statement_tree(std::move(join.this_));
  if (join.on.has_value()) rewrite_condition_in(*join.on);
  if (join.match_condition.has_value()) rewrite_condition_in(*join.match_condition);
  for (Expression& pivot : join.pivots) pivot = rewrite_statement_tree(std::move(pivot));
}

void rewrite_ctes(OptBox<With>& with) {
  if (!with.has_value()) return;
  for (Cte& cte : with->ctes) cte.this_ = rewrite_statement_tree(std::move(cte.this_));
}

template <class SetOp>
void rewrite_set_operation(SetOp& op) {
  op.left = rewrite_statement_tree(std::move(op.left));
  op.right = rewrite_statement_tree(std::move(op.right));
  rewrite_ctes(op.with);
}

Expression rewrite_statement_tree_impl(Expression node) {
  switch (node.kind()) {
    case K::Select: {
      Select& s = node.as<Select>();
      for (Expression& item : s.expressions) item = rewrite_statement_tree(std::move(item));
      if (s.from.has_value())
        for (Expression& item : s.from->expressions) item = rewrite_statement_tree(std::move(item));
      for (Join& join : s.joins) rewrite_join(join);
      if (s.where_clause.has_value()) rewrite_condition_in(s.where_clause->this_);
      if (s.having.has_value()) rewrite_condition_in(s.having->this_);
      rewrite_ctes(s.with);
      break;
    }
    case K::Union: rewrite_set_operation(node.as<Union>()); break;
    case K::Intersect: rewrite_set_operation(node.as<Intersect>()); break;
    case K::Except: rewrite_set_operation(node.as<Except>()); break;
    case K::Subquery: node.as<Subquery>().this_ = rewrite_statement_tree(std::move(node.as<Subquery>().this_)); break;
    case K::Alias: node.as<Alias>().this_ = rewrite_statement_tree(std::move(node.as<Alias>().this_)); break;
    case K::Paren: node.as<Paren>().this_ = rewrite_statement_tree(std::move(node.as<Paren>().this_)); break;
    case K::Case: {
      Case& c = node.as<Case>();
      bool searched = !c.operand.has_value();
      if (c.operand.has_value()) *c.operand = rewrite_statement_tree(std::move(*c.operand));
      for (auto& [when, then] : c.whens) {
        if (searched) {
          rewrite_condition_in(when);
        } else {
          when = rewrite_statement_tree(std::move(when));
        }
        then = rewrite_statement_tree(std::move(then));
      }
      if (c.else_.has_value()) *c.else_ = rewrite_statement_tree(std::move(*c.else_));
      break;
    }
    case K::JoinedTable: {
      JoinedTable& j = node.as<JoinedTable>();
      j.left = rewrite_statement_tree(std::move(j.left));
      for (Join& join : j.joins) rewrite_join(join);
      for (LateralView& view : j.lateral_views) view.this_ = rewrite_statement_tree(std::move(view.this_));
      break;
    }
    default: break;
  }
  return node;
}

Expression rewrite_statement_tree(Expression node) {
  switch (node.kind()) {
    case K::Select:
    case K::Union:
    case K::Intersect:
    case K::Except:
    case K::Subquery:
    case K::Alias:
    case K::Paren:
    case K::Case:
    case K::JoinedTable:
      return stack_guard::run([&]() { return rewrite_statement_tree_impl(std::move(node)); });
    default: return node;
  }
}

Expression rewrite_condition_tree_impl(Expression node) {
  switch (node.kind()) {
    case K::Boolean: {
      bool value = node.as<BooleanLiteral>().value;
      return b::paren(b::binary(K::Eq, b::number("1"), b::number(value ? "1" : "0")));
    }
    case K::And:
    case K::Or: {
      BinaryOp& op = node.as<BinaryOp>();
      op.left = rewrite_condition_tree(std::move(op.left));
      op.right = rewrite_condition_tree(std::move(op.right));
      op.inferred_type = std::nullopt;
      return node;
    }
    case K::Not: {
      UnaryOp& op = node.as<UnaryOp>();
      op.this_ = rewrite_condition_tree(std::move(op.this_));
      op.inferred_type = std::nullopt;
      return node;
    }
    case K::Paren: {
      Paren& p = node.as<Paren>();
      p.this_ = rewrite_condition_tree(std::move(p.this_));
      return node;
    }
    default:
      if (is_condition_predicate(node.kind())) return node;
      return b::binary(K::Neq, std::move(node), b::number("0"));
  }
}

}  // namespace

Expression rewrite_condition_tree(Expression node) {
  if (in_kinds(node.kind(), {K::And, K::Or, K::Not, K::Paren}))
    return stack_guard::run([&]() { return rewrite_condition_tree_impl(std::move(node)); });
  return rewrite_condition_tree_impl(std::move(node));
}

Result<Expression> conditions_to_predicates(Expression statement) {
  Expression x = rewrite_statement_tree(std::move(statement));
  if (in_kinds(x.kind(), {K::And, K::Or, K::Not})) return rewrite_condition_tree(std::move(x));
  return x;
}

// ---- Derived-table column aliases.

namespace {

bool projection_has_star(const Select& s) {
  for (const Expression& e : s.expressions)
    if (e.is(K::Star)) return true;
  return false;
}

Expression& through_aliases(Expression& node) {
  Expression* e = &node;
  while (e->is(K::Alias)) e = &e->as<Alias>().this_;
  return *e;
}

void alias_projection_columns(Select& select) {
  for (Expression& item : select.expressions) {
    if (!item.is(K::Column)) continue;
    Alias alias;
    alias.alias = clone(item.as<Column>().name);
    alias.this_ = std::move(item);
    item = Expression::make<K::Alias>(std::move(alias));
  }
}

void alias_derived_table_columns_walk(Expression& node);

// A FROM item or join table: a derived table (through aliases) has its projection aliased when it
// qualifies, and its query walked once. (Walking the item itself as well would walk that query a
// second time, and nested derived tables twice per level.)
void handle_table_item(Expression& item) {
  Expression& inner = through_aliases(item);
  if (inner.is(K::Subquery)) {
    Subquery& sub = inner.as<Subquery>();
    if (sub.alias.has_value() && sub.column_aliases.empty() && sub.this_.is(K::Select) &&
        !projection_has_star(sub.this_.as<Select>()))
      alias_projection_columns(sub.this_.as<Select>());
    alias_derived_table_columns_walk(sub.this_);
    return;
  }
  alias_derived_table_columns_walk(item);
}

void alias_derived_table_columns_walk_impl(Expression& start) {
  Expression* node = &start;
  while (node != nullptr) {
    Expression* next = nullptr;
    switch (node->kind()) {
      case K::Select: {
        Select& s = node->as<Select>();
        if (s.from.has_value())
          for (Expression& item : s.from->expressions) handle_table_item(item);
        for (Join& join : s.joins) handle_table_item(join.this_);
        for (Expression& item : s.expressions) alias_derived_table_columns_walk(item);
        if (s.where_clause.has_value()) next = &s.where_clause->this_;
        break;
      }
      case K::Union:
        alias_derived_table_columns_walk(node->as<Union>().left);
        next = &node->as<Union>().right;
        break;
      case K::Intersect:
        alias_derived_table_columns_walk(node->as<Intersect>().left);
        next = &node->as<Intersect>().right;
        break;
      case K::Except:
        alias_derived_table_columns_walk(node->as<Except>().left);
        next = &node->as<Except>().right;
        break;
      case K::Subquery: next = &node->as<Subquery>().this_; break;
      case K::Cte: next = &node->as<Cte>().this_; break;
      default: break;
    }
    node = next;
  }
}

void alias_derived_table_columns_walk(Expression& node) {
  stack_guard::run([&]() { alias_derived_table_columns_walk_impl(node); });
}

}  // namespace

Result<Expression> tsql_alias_derived_table_columns(Expression statement) {
  alias_derived_table_columns_walk(statement);
  if (statement.is(K::Select) && statement.as<Select>().with.has_value()) {
    for (Cte& cte : statement.as<Select>().with->ctes)
      if (cte.columns.empty()) alias_derived_table_columns_walk(cte.this_);
  }
  return statement;
}

}  // namespace zsql
