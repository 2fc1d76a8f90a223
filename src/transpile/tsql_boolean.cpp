// Boolean contexts for T-SQL and Fabric: predicates only where a condition is tested, values
// everywhere else; PostgreSQL's BOOLEQ/BOOLNE and boolean-to-text casts.
#include <utility>
#include <vector>

#include "ast/slots.hpp"
#include "core/stack_guard.hpp"
#include "rewrite/childless.hpp"
#include "transpile/check_support.hpp"
#include "transpile/checks.hpp"
#include "transpile/passes.hpp"
#include "transpile/tsql_build.hpp"
#include "transpile/tsql_passes.hpp"

namespace zsql {

namespace b = tsql_build;
using K = NodeKind;

namespace {

bool is_predicate_kind(NodeKind k) {
  return in_kinds(k, {K::And,        K::Or,        K::Eq,         K::Neq,        K::Lt,       K::Lte,
                      K::Gt,         K::Gte,       K::Like,       K::ILike,      K::Not,      K::In,
                      K::Between,    K::IsNull,    K::IsTrue,     K::IsFalse,    K::Is,       K::Exists,
                      K::RegexpLike, K::StartsWith, K::NullSafeEq, K::NullSafeNeq, K::Glob,   K::SimilarTo,
                      K::Any,        K::All,       K::EqualNull});
}

bool is_cast_kind(const Expression& node) { return in_kinds(node.kind(), {K::Cast, K::TryCast, K::SafeCast}); }

Expression boolean_cast(Expression inner) { return b::cast(std::move(inner), DataType(DataType::Boolean{})); }

Expression two_valued_case(Expression condition) {
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(std::move(condition), b::number("1"));
  return b::case_when(std::move(whens), b::number("0"));
}

Result<Expression> tsql_boolean_select(Select select);
Result<Expression> tsql_boolean_predicates_impl(Expression node);

template <class F>
Status rewrite_in_place(Expression& slot, F&& f) {
  TRY_ASSIGN(slot, f(std::move(slot)));
  return ok_status();
}
template <class F>
Status rewrite_optional(std::optional<Expression>& slot, F&& f) {
  if (!slot.has_value()) return ok_status();
  return rewrite_in_place(*slot, f);
}
template <class F>
Status rewrite_optional(OptBox<Expression>& slot, F&& f) {
  if (!slot.has_value()) return ok_status();
  return rewrite_in_place(*slot, f);
}
template <class F>
Status rewrite_list(std::vector<Expression>& list, F&& f) {
  for (Expression& e : list) TRY(rewrite_in_place(e, f));
  return ok_status();
}

Status tsql_boolean_ordering_list(std::vector<Ordered>& items) {
  for (Ordered& o : items) {
    TRY(rewrite_in_place(o.this_, tsql_boolean_values));
    if (o.with_fill.has_value()) {
      WithFill& w = *o.with_fill;
      TRY(rewrite_optional(w.from_, tsql_boolean_values));
      TRY(rewrite_optional(w.to, tsql_boolean_values));
      TRY(rewrite_optional(w.step, tsql_boolean_values));
      TRY(rewrite_optional(w.staleness, tsql_boolean_values));
      TRY(rewrite_optional(w.interpolate, tsql_boolean_values));
    }
  }
  return ok_status();
}

template <class Spec>
Status tsql_boolean_window_spec(Spec& spec) {
  TRY(rewrite_list(spec.partition_by, tsql_boolean_values));
  return tsql_boolean_ordering_list(spec.order_by);
}

Status tsql_boolean_case_whens(Case& c) {
  bool has_operand = c.operand.has_value();
  for (auto& [when, then] : c.whens) {
    if (has_operand) {
      TRY(rewrite_in_place(when, tsql_boolean_values));
    } else {
      TRY(rewrite_in_place(when, tsql_boolean_condition));
    }
    TRY(rewrite_in_place(then, tsql_boolean_values));
  }
  return ok_status();
}

Result<Expression> tsql_boolean_values_impl(Expression e) {
  if (e.is(K::Boolean)) return boolean_cast(std::move(e));
  if (is_boolean_predicate(e)) {
    bool three_valued = predicate_may_be_null(e) && !is_row_value_subquery_comparison(e);
    TRY_ASSIGN(Expression c, tsql_boolean_condition(std::move(e)));
    if (three_valued) return boolean_cast(three_valued_boolean_case(std::move(c), b::number("1"), b::number("0")));
    return boolean_cast(two_valued_case(std::move(c)));
  }
  switch (e.kind()) {
    case K::Select: return tsql_boolean_select(std::move(e.as<Select>()));
    case K::Subquery: TRY(rewrite_in_place(e.as<Subquery>().this_, tsql_boolean_predicates_impl)); return e;
    case K::Alias: TRY(rewrite_in_place(e.as<Alias>().this_, tsql_boolean_values)); return e;
    case K::Cast:
    case K::TryCast:
    case K::SafeCast: {
      Cast& c = e.as<Cast>();
      TRY(rewrite_in_place(c.this_, tsql_boolean_values));
      TRY(rewrite_optional(c.format, tsql_boolean_nested_queries));
      TRY(rewrite_optional(c.default_, tsql_boolean_values));
      return e;
    }
    case K::Case: {
      Case& c = e.as<Case>();
      TRY(rewrite_optional(c.operand, tsql_boolean_values));
      TRY(tsql_boolean_case_whens(c));
      TRY(rewrite_optional(c.else_, tsql_boolean_values));
      return e;
    }
    case K::Paren: TRY(rewrite_in_place(e.as<Paren>().this_, tsql_boolean_values)); return e;
    case K::WindowFunction: {
      WindowFunction& w = e.as<WindowFunction>();
      TRY(rewrite_in_place(w.this_, tsql_boolean_nested_queries));
      TRY(tsql_boolean_window_spec(w.over));
      if (w.keep.has_value()) TRY(tsql_boolean_ordering_list(w.keep->order_by));
      return e;
    }
    case K::WithinGroup: {
      WithinGroup& w = e.as<WithinGroup>();
      TRY(rewrite_in_place(w.this_, tsql_boolean_nested_queries));
      TRY(tsql_boolean_ordering_list(w.order_by));
      return e;
    }
    case K::IfFunc: {
      IfFunc& f = e.as<IfFunc>();
      TRY(rewrite_in_place(f.condition, tsql_boolean_condition));
      TRY(rewrite_in_place(f.true_value, tsql_boolean_values));
      TRY(rewrite_optional(f.false_value, tsql_boolean_values));
      return e;
    }
    default: return tsql_boolean_nested_queries(std::move(e));
  }
}

// The nested-query context: every query met is handed over once, whole, and not entered again;
// a cast of a predicate has its operand made a value; every other node is searched below.
Result<Expression> nested_queries_impl(Expression e) {
  switch (e.kind()) {
    case K::Select: return tsql_boolean_select(std::move(e.as<Select>()));
    case K::Union:
    case K::Intersect:
    case K::Except: return tsql_boolean_predicates_impl(std::move(e));
    case K::Subquery: TRY(rewrite_in_place(e.as<Subquery>().this_, tsql_boolean_predicates_impl)); return e;
    default: break;
  }
  // The children are rewritten where they stand; a leaf has nothing below it to search.
  if (is_childless(e.kind())) return e;
  std::vector<Expression*> slots;
  visit_child_slots(e, slots);
  size_t first = 0;
  if (is_cast_kind(e) && !slots.empty() && is_boolean_predicate(*slots.front())) {
    // The operand (the first child of a cast) is a predicate used as a value.
    TRY(rewrite_in_place(*slots.front(), tsql_boolean_values));
    first = 1;
  }
  for (size_t i = first; i < slots.size(); ++i) {
    if (is_childless(slots[i]->kind())) continue;
    TRY(rewrite_in_place(*slots[i], tsql_boolean_nested_queries));
  }
  return e;
}

Result<Expression> tsql_boolean_select(Select s) {
  if (s.with.has_value())
    for (Cte& cte : s.with->ctes) TRY(rewrite_in_place(cte.this_, tsql_boolean_predicates_impl));
  TRY(rewrite_list(s.expressions, tsql_boolean_values));
  if (s.from.has_value()) TRY(rewrite_list(s.from->expressions, tsql_boolean_nested_queries));
  for (Join& j : s.joins) {
    TRY(rewrite_in_place(j.this_, tsql_boolean_nested_queries));
    TRY(rewrite_optional(j.on, tsql_boolean_condition));
    TRY(rewrite_optional(j.match_condition, tsql_boolean_condition));
    TRY(rewrite_list(j.pivots, tsql_boolean_nested_queries));
  }
  for (LateralView& v : s.lateral_views) TRY(rewrite_in_place(v.this_, tsql_boolean_nested_queries));
  TRY(rewrite_optional(s.prewhere, tsql_boolean_condition));
  if (s.where_clause.has_value()) TRY(rewrite_in_place(s.where_clause->this_, tsql_boolean_condition));
  if (s.group_by.has_value()) TRY(rewrite_list(s.group_by->expressions, tsql_boolean_values));
  if (s.having.has_value()) TRY(rewrite_in_place(s.having->this_, tsql_boolean_condition));
  if (s.qualify.has_value()) TRY(rewrite_in_place(s.qualify->this_, tsql_boolean_condition));
  if (s.order_by.has_value()) TRY(tsql_boolean_ordering_list(s.order_by->expressions));
  if (s.distribute_by.has_value()) TRY(rewrite_list(s.distribute_by->expressions, tsql_boolean_values));
  if (s.cluster_by.has_value()) TRY(tsql_boolean_ordering_list(s.cluster_by->expressions));
  if (s.sort_by.has_value()) TRY(tsql_boolean_ordering_list(s.sort_by->expressions));
  if (s.limit_by.has_value()) TRY(rewrite_list(*s.limit_by, tsql_boolean_values));
  if (s.distinct_on.has_value()) TRY(rewrite_list(*s.distinct_on, tsql_boolean_values));
  if (s.sample.has_value()) {
    Sample& sample = *s.sample;
    TRY(rewrite_in_place(sample.size, tsql_boolean_nested_queries));
    TRY(rewrite_optional(sample.offset, tsql_boolean_nested_queries));
    TRY(rewrite_optional(sample.bucket_numerator, tsql_boolean_nested_queries));
    TRY(rewrite_optional(sample.bucket_denominator, tsql_boolean_nested_queries));
    TRY(rewrite_optional(sample.bucket_field, tsql_boolean_nested_queries));
  }
  if (s.settings.has_value()) TRY(rewrite_list(*s.settings, tsql_boolean_nested_queries));
  TRY(rewrite_optional(s.format, tsql_boolean_nested_queries));
  if (s.windows.has_value())
    for (NamedWindow& w : *s.windows) TRY(tsql_boolean_window_spec(w.spec));
  return Expression::make<K::Select>(std::move(s));
}

template <class SetOp>
Status set_operation_branches(SetOp& op) {
  TRY(rewrite_in_place(op.left, tsql_boolean_predicates_impl));
  TRY(rewrite_in_place(op.right, tsql_boolean_predicates_impl));
  return ok_status();
}

Result<Expression> tsql_boolean_predicates_impl(Expression node) {
  return stack_guard::run([&]() -> Result<Expression> {
    switch (node.kind()) {
      case K::Select: return tsql_boolean_select(std::move(node.as<Select>()));
      case K::Union: {
        Union& u = node.as<Union>();
        TRY(set_operation_branches(u));
        if (u.with.has_value())
          for (Cte& cte : u.with->ctes) TRY(rewrite_in_place(cte.this_, tsql_boolean_predicates_impl));
        return std::move(node);
      }
      case K::Intersect: TRY(set_operation_branches(node.as<Intersect>())); return std::move(node);
      case K::Except: TRY(set_operation_branches(node.as<Except>())); return std::move(node);
      case K::Subquery:
        TRY(rewrite_in_place(node.as<Subquery>().this_, tsql_boolean_predicates_impl));
        return std::move(node);
      default: return nested_queries_impl(std::move(node));
    }
  });
}

}  // namespace

bool is_boolean_predicate(const Expression& node) { return is_predicate_kind(unwrap_parens(node).kind()); }

bool predicate_may_be_null(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (e->is(K::Paren)) {
      e = &e->as<Paren>().this_;
    } else if (e->is(K::Not)) {
      e = &e->as<UnaryOp>().this_;
    } else if (e->is(K::And) || e->is(K::Or)) {
      // The left operand decides when it may be NULL; otherwise the right one does.
      const Expression& left = e->as<BinaryOp>().left;
      if (stack_guard::run([&]() { return predicate_may_be_null(left); })) return true;
      e = &e->as<BinaryOp>().right;
    } else {
      break;
    }
  }
  return !in_kinds(e->kind(), {K::Boolean, K::IsNull, K::IsTrue, K::IsFalse, K::Exists, K::NullSafeEq,
                               K::NullSafeNeq, K::EqualNull});
}

Expression three_valued_boolean_case(Expression condition, Expression when_true, Expression when_false) {
  Expression negated = condition.clone();
  if (negated.is(K::And) || negated.is(K::Or)) negated = b::paren(std::move(negated));
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(std::move(condition), std::move(when_true));
  whens.emplace_back(b::unary(K::Not, std::move(negated)), std::move(when_false));
  return b::case_when(std::move(whens), Expression::make<K::Null>());
}

Result<Expression> tsql_boolean_values(Expression node) {
  return stack_guard::run([&]() { return tsql_boolean_values_impl(std::move(node)); });
}

Result<Expression> tsql_boolean_condition(Expression node) {
  TRY_ASSIGN(Expression e, tsql_boolean_nested_queries(std::move(node)));
  return rewrite_condition_tree(std::move(e));
}

Result<Expression> tsql_boolean_nested_queries(Expression node) {
  return stack_guard::run([&]() { return nested_queries_impl(std::move(node)); });
}

Result<Expression> tsql_boolean_predicates(Expression statement) {
  return tsql_boolean_predicates_impl(std::move(statement));
}

// ---- PostgreSQL boolean functions and boolean-to-text casts.

Result<Expression> boolean_operator_functions_rewrite(Expression node) {
  if (node.is(K::Cast)) {
    Cast& c = node.as<Cast>();
    if (!c.to->get_if<DataType::Text>()) return node;
    const Expression& inner = unwrap_parens(c.this_);
    bool qualifies = inner.is(K::Boolean) ||
                     (inner.is(K::Cast) && inner.as<Cast>().to->get_if<DataType::Boolean>() != nullptr) ||
                     (!is_cast_kind(inner) && is_boolean_predicate(inner));
    if (!qualifies) return node;
    if (c.this_.is(K::Boolean)) return b::string(c.this_.as<BooleanLiteral>().value ? "true" : "false");
    return three_valued_boolean_case(std::move(c.this_), b::string("true"), b::string("false"));
  }
  if (node.is(K::Function)) {
    Function& f = node.as<Function>();
    if (f.args.size() != 2) return node;
    bool eq = ascii_iequals(f.name, "BOOLEQ");
    if (!eq && !ascii_iequals(f.name, "BOOLNE")) return node;
    BinaryOp op;
    op.left = std::move(f.args[0]);
    op.right = std::move(f.args[1]);
    op.trailing_comments = std::move(f.trailing_comments);
    return Expression(eq ? K::Eq : K::Neq, std::move(op));
  }
  return node;
}

}  // namespace zsql
