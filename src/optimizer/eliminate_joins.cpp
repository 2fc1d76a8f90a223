// Join elimination: LEFT joins whose joined source contributes nothing to the query (no column of
// the query outside the join's own conditions refers to it) are removed. The decisions are taken
// on the scopes of the statement and applied to the statement by recognising each query again by
// a fingerprint.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/stack_guard.hpp"
#include "optimizer/optimizer.hpp"
#include "scope/scope.hpp"

namespace zsql {
namespace {

using K = NodeKind;

struct JoinRemoval {
  std::string fingerprint;
  std::size_t select_count = 0;
  std::size_t join_count = 0;
  std::size_t join_index = 0;
};

using CountKey = std::pair<std::string, std::string>;  // (qualifier, column name)
using Counts = std::map<CountKey, int64_t>;

std::string fingerprint_of(const Select& s) {
  return s.expressions.empty() ? std::string() : debug_text(s.expressions.front());
}

bool is_semi_or_anti(JoinKind k) {
  return k == JoinKind::Semi || k == JoinKind::Anti || k == JoinKind::LeftSemi || k == JoinKind::LeftAnti ||
         k == JoinKind::RightSemi || k == JoinKind::RightAnti;
}

std::optional<std::string> joined_source_name(const Expression& e) {
  if (e.is(K::Table)) {
    const TableRef& t = e.payload<K::Table>();
    return t.alias.has_value() ? t.alias->name : t.name.name;
  }
  if (e.is(K::Subquery) && e.payload<K::Subquery>().alias.has_value()) return e.payload<K::Subquery>().alias->name;
  return std::nullopt;
}

// The column references reached through the kinds a condition is made of.
void collect_condition_columns(const Expression& root, std::vector<ColumnRef>& out) {
  std::vector<const Expression*> stack{&root};
  auto push = [&](const Expression& e) { stack.push_back(&e); };
  auto push_opt = [&](const auto& e) {
    if (e.has_value()) stack.push_back(&*e);
  };
  auto push_all = [&](const std::vector<Expression>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) stack.push_back(&*it);
  };
  while (!stack.empty()) {
    const Expression& e = *stack.back();
    stack.pop_back();
    switch (e.kind()) {
      case K::Column: {
        const Column& c = e.payload<K::Column>();
        out.push_back({c.name.name, c.table.has_value() ? std::optional<std::string>(c.table->name) : std::nullopt});
        break;
      }
      case K::Paren: push(e.payload<K::Paren>().this_); break;
      case K::Alias: push(e.payload<K::Alias>().this_); break;
      case K::Cast: push(e.payload<K::Cast>().this_); break;
      case K::Subquery: push(e.payload<K::Subquery>().this_); break;
      case K::Exists: push(e.payload<K::Exists>().this_); break;
      case K::Not:
      case K::Neg:
      case K::BitwiseNot:
        push(e.as<UnaryOp>().this_);
        break;
      case K::Ordered: push(e.payload<K::Ordered>().this_); break;
      case K::And: case K::Or: case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::Eq:
      case K::Neq: case K::Lt: case K::Lte: case K::Gt: case K::Gte: case K::BitwiseAnd: case K::BitwiseOr:
      case K::BitwiseXor: case K::Concat:
        push(e.as<BinaryOp>().right);
        push(e.as<BinaryOp>().left);
        break;
      case K::Like:
      case K::ILike: {
        const LikeOp& l = e.as<LikeOp>();
        push_opt(l.escape);
        push(l.right);
        push(l.left);
        break;
      }
      case K::In: {
        const In& in = e.payload<K::In>();
        push_opt(in.query);
        push_all(in.expressions);
        push(in.this_);
        break;
      }
      case K::Between: {
        const Between& b = e.payload<K::Between>();
        push(b.high);
        push(b.low);
        push(b.this_);
        break;
      }
      case K::Case: {
        const Case& c = e.payload<K::Case>();
        push_opt(c.else_);
        for (auto it = c.whens.rbegin(); it != c.whens.rend(); ++it) {
          push(it->second);
          push(it->first);
        }
        push_opt(c.operand);
        break;
      }
      case K::Function: push_all(e.payload<K::Function>().args); break;
      case K::AggregateFunction: push_all(e.payload<K::AggregateFunction>().args); break;
      case K::WindowFunction: {
        const WindowFunction& w = e.payload<K::WindowFunction>();
        std::vector<const Expression*> parts{&w.this_};
        for (const Expression& p : w.over.partition_by) parts.push_back(&p);
        for (const Ordered& o : w.over.order_by) parts.push_back(&o.this_);
        if (w.over.frame.has_value()) {
          auto bound = [&](const WindowFrameBound& b) {
            if (const auto* p = b.get_if<WindowFrameBound::Preceding>()) parts.push_back(&p->value);
            if (const auto* f = b.get_if<WindowFrameBound::Following>()) parts.push_back(&f->value);
          };
          bound(w.over.frame->start);
          if (w.over.frame->end) bound(*w.over.frame->end);
        }
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) stack.push_back(*it);
        break;
      }
      case K::Join: {
        const Join& j = e.payload<K::Join>();
        push_opt(j.match_condition);
        push_opt(j.on);
        push(j.this_);
        break;
      }
      case K::Select: {
        const Select& s = e.payload<K::Select>();
        if (s.offset) push(s.offset->this_);
        if (s.limit) push(s.limit->this_);
        if (s.qualify) push(s.qualify->this_);
        if (s.order_by)
          for (auto it = s.order_by->expressions.rbegin(); it != s.order_by->expressions.rend(); ++it) push(it->this_);
        if (s.having) push(s.having->this_);
        if (s.group_by) push_all(s.group_by->expressions);
        if (s.where_clause) push(s.where_clause->this_);
        for (auto it = s.joins.rbegin(); it != s.joins.rend(); ++it) {
          push_opt(it->match_condition);
          push_opt(it->on);
          push(it->this_);
        }
        if (s.from) push_all(s.from->expressions);
        push_all(s.expressions);
        break;
      }
      default:
        break;
    }
  }
}

void discount_join_condition_columns(std::string_view source, const Expression& condition, Counts& counts) {
  std::vector<ColumnRef> refs;
  collect_condition_columns(condition, refs);
  for (const ColumnRef& r : refs) {
    if (!r.table || *r.table != source) continue;
    auto it = counts.find({*r.table, r.name});
    if (it != counts.end() && it->second > 0) --it->second;
  }
}

Expression apply_join_removals(Expression e, const std::vector<JoinRemoval>& removals) {
  return stack_guard::run([&]() -> Expression {
    switch (e.kind()) {
      case K::Union:
      case K::Intersect:
      case K::Except: {
        auto both = [&](auto& op) {
          op.left = apply_join_removals(std::move(op.left), removals);
          op.right = apply_join_removals(std::move(op.right), removals);
        };
        if (e.is(K::Union)) both(e.payload<K::Union>());
        else if (e.is(K::Intersect)) both(e.payload<K::Intersect>());
        else both(e.payload<K::Except>());
        return std::move(e);
      }
      case K::Subquery: {
        Subquery& s = e.payload<K::Subquery>();
        s.this_ = apply_join_removals(std::move(s.this_), removals);
        return std::move(e);
      }
      case K::Select: {
        Select& s = e.payload<K::Select>();
        const std::string fp = fingerprint_of(s);
        std::vector<std::size_t> indexes;
        for (const JoinRemoval& r : removals)
          if (r.fingerprint == fp && r.select_count == s.expressions.size() && r.join_count == s.joins.size())
            indexes.push_back(r.join_index);
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
          if (*it < s.joins.size()) s.joins.erase(s.joins.begin() + static_cast<std::ptrdiff_t>(*it));
        for (Expression& p : s.expressions) p = apply_join_removals(std::move(p), removals);
        if (s.from)
          for (Expression& f : s.from->expressions) f = apply_join_removals(std::move(f), removals);
        if (s.where_clause) s.where_clause->this_ = apply_join_removals(std::move(s.where_clause->this_), removals);
        for (Join& j : s.joins) {
          j.this_ = apply_join_removals(std::move(j.this_), removals);
          if (j.on) j.on = apply_join_removals(std::move(*j.on), removals);
        }
        if (s.with)
          for (Cte& c : s.with->ctes) c.this_ = apply_join_removals(std::move(c.this_), removals);
        return std::move(e);
      }
      default:
        return std::move(e);
    }
  });
}

}  // namespace

Expression eliminate_joins(Expression statement) {
  std::vector<JoinRemoval> removals;
  for (Scope& scope : traverse_scopes(statement)) {
    if (!unqualified_columns(scope).empty()) continue;
    if (!scope.expression().is(K::Select)) continue;
    const Select& s = scope.expression().payload<K::Select>();
    for (std::size_t i = s.joins.size(); i-- > 0;) {
      const Join& join = s.joins[i];
      if (is_semi_or_anti(join.kind)) continue;
      std::optional<std::string> name = joined_source_name(join.this_);
      if (!name || join.kind != JoinKind::Left) continue;
      Counts counts;
      for (const ColumnRef& r : columns_of_source(scope, *name)) ++counts[{*name, r.name}];
      if (join.on) discount_join_condition_columns(*name, *join.on, counts);
      if (join.match_condition) discount_join_condition_columns(*name, *join.match_condition, counts);
      bool used = false;
      for (const auto& [key, n] : counts) used = used || n > 0;
      if (!used) removals.push_back({fingerprint_of(s), s.expressions.size(), s.joins.size(), i});
    }
  }
  if (removals.empty()) return statement;
  return apply_join_removals(std::move(statement), removals);
}

}  // namespace zsql
