// Subquery merging: single-use CTEs move into their place as derived tables, and derived tables
// that are plain projections over their own FROM dissolve into the queries around them (their
// FROM items take their place, their WHERE joins the outer conditions, outer references to their
// columns become the expressions they compute).
#include <string>
#include <unordered_map>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/slots.hpp"
#include "core/stack_guard.hpp"
#include "helper/text.hpp"
#include "optimizer/optimizer.hpp"

namespace zsql {
namespace {

using K = NodeKind;
using ProjectionMap = std::unordered_map<std::string, Expression>;

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

ProjectionMap projection_map(const Select& s) {
  ProjectionMap map;
  for (const Expression& p : s.expressions) {
    if (p.is(K::Column)) {
      map.insert_or_assign(unicode_upper(p.payload<K::Column>().name.name), p.clone());
    } else if (p.is(K::Alias)) {
      const Alias& a = p.payload<K::Alias>();
      map.insert_or_assign(unicode_upper(a.alias.name), a.this_.clone());
    }
  }
  return map;
}

std::optional<std::string_view> simple_name(const Expression& e) {
  if (e.is(K::Identifier)) return std::string_view(e.payload<K::Identifier>().name);
  if (e.is(K::Column)) return std::string_view(e.payload<K::Column>().name.name);
  if (e.is(K::Alias)) return std::string_view(e.payload<K::Alias>().alias.name);
  return std::nullopt;
}

Expression replace_merged_columns(const Expression& e, std::string_view alias, const ProjectionMap& map,
                                  bool keep_names);

void replace_in(Expression& child, std::string_view alias, const ProjectionMap& map) {
  child = replace_merged_columns(child, alias, map, false);
}

Expression replace_merged_columns(const Expression& e, std::string_view alias, const ProjectionMap& map,
                                  bool keep_names) {
  return stack_guard::run([&]() -> Expression {
    if (e.is(K::Column)) {
      const Column& c = e.payload<K::Column>();
      if (c.table.has_value() && !ascii_iequal(c.table->name, alias)) return e.clone();
      const std::string key = unicode_upper(c.name.name);
      auto it = map.find(key);
      if (it == map.end()) return e.clone();
      if (!keep_names) return it->second.clone();
      if (auto name = simple_name(it->second); name && unicode_upper(*name) == key) return it->second.clone();
      Alias a;
      a.this_ = it->second.clone();
      a.alias = identifier_new(c.name.name);
      return Expression::make<K::Alias>(std::move(a));
    }
    Expression out = e.clone();
    switch (out.kind()) {
      case K::Alias:
        replace_in(out.payload<K::Alias>().this_, alias, map);
        break;
      case K::Paren:
        replace_in(out.payload<K::Paren>().this_, alias, map);
        break;
      case K::Cast:
        replace_in(out.payload<K::Cast>().this_, alias, map);
        break;
      case K::Case: {
        Case& c = out.payload<K::Case>();
        if (c.operand) replace_in(*c.operand, alias, map);
        for (auto& [cond, result] : c.whens) {
          replace_in(cond, alias, map);
          replace_in(result, alias, map);
        }
        if (c.else_) replace_in(*c.else_, alias, map);
        break;
      }
      case K::And: case K::Or: case K::Add: case K::Sub: case K::Mul: case K::Div: case K::Mod: case K::Eq:
      case K::Neq: case K::Lt: case K::Lte: case K::Gt: case K::Gte: case K::BitwiseAnd: case K::BitwiseOr:
      case K::BitwiseXor: case K::Concat: {
        BinaryOp& b = out.as<BinaryOp>();
        replace_in(b.left, alias, map);
        replace_in(b.right, alias, map);
        break;
      }
      case K::Like:
      case K::ILike: {
        LikeOp& l = out.as<LikeOp>();
        replace_in(l.left, alias, map);
        replace_in(l.right, alias, map);
        if (l.escape) replace_in(*l.escape, alias, map);
        break;
      }
      case K::Not:
      case K::Neg:
        replace_in(out.as<UnaryOp>().this_, alias, map);
        break;
      case K::In: {
        In& in = out.payload<K::In>();
        replace_in(in.this_, alias, map);
        for (Expression& x : in.expressions) replace_in(x, alias, map);
        break;
      }
      case K::Between: {
        Between& b = out.payload<K::Between>();
        replace_in(b.this_, alias, map);
        replace_in(b.low, alias, map);
        replace_in(b.high, alias, map);
        break;
      }
      case K::IsNull:
        replace_in(out.payload<K::IsNull>().this_, alias, map);
        break;
      case K::Function:
        for (Expression& a : out.payload<K::Function>().args) replace_in(a, alias, map);
        break;
      case K::AggregateFunction:
        for (Expression& a : out.payload<K::AggregateFunction>().args) replace_in(a, alias, map);
        break;
      case K::Ordered:
        replace_in(out.payload<K::Ordered>().this_, alias, map);
        break;
      case K::Select:
      case K::Subquery:
      case K::Union:
      case K::Intersect:
      case K::Except:
      case K::Exists:
        break;  // nested queries keep their own names
      default: {
        // Every other expression (typed functions, aggregates, windows, ...) has its columns
        // replaced as well: a reference left behind would name a column that no longer exists.
        std::vector<const Expression*> children;
        visit_children_list(out, children);
        for (const Expression* child : children) replace_in(*const_cast<Expression*>(child), alias, map);
        break;
      }
    }
    return out;
  });
}

const Expression& unwrap_alias_paren(const Expression& e) {
  const Expression* p = &e;
  while (p->is(K::Alias) || p->is(K::Paren)) p = p->is(K::Alias) ? &p->payload<K::Alias>().this_ : &p->payload<K::Paren>().this_;
  return *p;
}

bool has_aggregate(const Expression& e) {
  const Expression& x = e.is(K::Alias) ? e.payload<K::Alias>().this_ : e;
  if (x.is(K::Alias) || x.is(K::Paren)) return has_aggregate(x.is(K::Alias) ? x.payload<K::Alias>().this_ : x.payload<K::Paren>().this_);
  if (x.is(K::And) || x.is(K::Or)) return has_aggregate(x.as<BinaryOp>().left) || has_aggregate(x.as<BinaryOp>().right);
  if (x.is(K::AggregateFunction)) return true;
  if (x.is(K::Function)) {
    static constexpr std::string_view kNames[] = {"SUM", "AVG", "MIN", "MAX", "COUNT", "ARRAY_AGG", "STRING_AGG"};
    const std::string upper = unicode_upper(x.payload<K::Function>().name);
    for (std::string_view n : kNames)
      if (upper == n) return true;
  }
  return false;
}

bool contains_subquery(const Expression& e) {
  if (e.is(K::Alias)) return contains_subquery(e.payload<K::Alias>().this_);
  if (e.is(K::Paren)) return contains_subquery(e.payload<K::Paren>().this_);
  if (e.is(K::And) || e.is(K::Or)) return contains_subquery(e.as<BinaryOp>().left) || contains_subquery(e.as<BinaryOp>().right);
  if (e.is(K::Subquery) || e.is(K::Exists)) return true;
  if (e.is(K::In)) {
    const In& in = e.payload<K::In>();
    return in.query.has_value() || contains_subquery(in.this_);
  }
  return false;
}

bool has_star(const Select& s) {
  for (const Expression& p : s.expressions)
    if (p.is(K::Star)) return true;
  return false;
}

bool is_mergeable_select(const Select& s) {
  if (s.distinct || s.distinct_on.has_value() || s.group_by.has_value() || s.having.has_value() ||
      s.limit.has_value() || s.offset.has_value() || !s.from.has_value())
    return false;
  // Clauses the merge would not carry over keep the derived table as it is.
  if (s.qualify.has_value() || s.windows.has_value() || s.top.has_value() || s.fetch.has_value() ||
      s.sample.has_value() || !s.lateral_views.empty() || s.hint.has_value() || s.with.has_value() ||
      s.prewhere.has_value() || s.connect.has_value() || s.into.has_value() || !s.locks.empty() ||
      s.settings.has_value() || s.limit_by.has_value() || s.distribute_by.has_value() || s.cluster_by.has_value() ||
      s.sort_by.has_value())
    return false;
  for (const Expression& p : s.expressions)
    if (has_aggregate(p) || contains_subquery(p) || unwrap_alias_paren(p).is(K::WindowFunction)) return false;
  return true;
}

std::string alias_text(const Subquery& s) { return s.alias.has_value() ? s.alias->name : std::string(); }

Expression and_conditions(const std::optional<Expression>& outer, const Expression& inner) {
  if (!outer) return inner.clone();
  return expr::and_node(inner.clone(), outer->clone());
}

Select merge_from_derived_table(Select s, bool merge_flag) {
  if (has_star(s) || !s.from.has_value()) return s;
  std::vector<Expression>& from = s.from->expressions;
  std::size_t p = from.size();
  for (std::size_t i = 0; i < from.size(); ++i) {
    const Expression& item = from[i];
    if (item.is(K::Subquery) && item.payload<K::Subquery>().this_.is(K::Select) &&
        is_mergeable_select(item.payload<K::Subquery>().this_.payload<K::Select>())) {
      p = i;
      break;
    }
  }
  if (p == from.size()) return s;
  if (merge_flag && (from.size() != 1 || !s.joins.empty())) return s;
  Expression candidate = std::move(from[p]);
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(p));
  Subquery& sub = candidate.payload<K::Subquery>();
  const std::string a = alias_text(sub);
  Select& d = sub.this_.payload<K::Select>();
  const ProjectionMap map = projection_map(d);
  std::vector<Expression> inner = std::move(d.from->expressions);
  from.insert(from.begin() + static_cast<std::ptrdiff_t>(p), std::make_move_iterator(inner.begin()),
              std::make_move_iterator(inner.end()));
  if (from.empty()) s.from.reset();
  for (Expression& proj : s.expressions) proj = replace_merged_columns(proj, a, map, true);
  if (s.where_clause) s.where_clause->this_ = replace_merged_columns(s.where_clause->this_, a, map, false);
  if (s.order_by)
    for (Ordered& o : s.order_by->expressions) o.this_ = replace_merged_columns(o.this_, a, map, false);
  if (s.group_by)
    for (Expression& g : s.group_by->expressions) g = replace_merged_columns(g, a, map, false);
  if (s.having) s.having->this_ = replace_merged_columns(s.having->this_, a, map, false);
  for (Join& j : s.joins)
    if (j.on) j.on = replace_merged_columns(*j.on, a, map, false);
  if (d.where_clause) {
    std::optional<Expression> outer;
    if (s.where_clause) outer = std::move(s.where_clause->this_);
    s.where_clause = Where{.this_ = and_conditions(outer, d.where_clause->this_)};
  }
  if (!d.joins.empty()) {
    for (Join& j : s.joins) d.joins.push_back(std::move(j));
    s.joins = std::move(d.joins);
  }
  bool outer_aggregates = false;
  for (const Expression& proj : s.expressions) outer_aggregates = outer_aggregates || has_aggregate(proj);
  if (!s.order_by && d.order_by && !s.group_by && !s.distinct && !s.having && !outer_aggregates)
    s.order_by = clone(*d.order_by);
  return s;
}

Select merge_join_derived_tables(Select s, bool merge_flag) {
  if (has_star(s) || s.joins.empty()) return s;
  for (Join& j : s.joins) {
    if (!j.this_.is(K::Subquery)) continue;
    Subquery& sub = j.this_.payload<K::Subquery>();
    if (!sub.this_.is(K::Select)) continue;
    Select& d = sub.this_.payload<K::Select>();
    if (!is_mergeable_select(d)) continue;
    const std::size_t sources = (s.from ? s.from->expressions.size() : 0) + s.joins.size();
    if (merge_flag && sources > 1) continue;
    if (!d.joins.empty()) continue;
    if (d.where_clause && (j.kind == JoinKind::Left || j.kind == JoinKind::Right || j.kind == JoinKind::Full)) continue;
    const std::string a = alias_text(sub);
    const ProjectionMap map = projection_map(d);
    std::optional<Expression> inner_where;
    if (d.where_clause) inner_where = std::move(d.where_clause->this_);
    Expression source = d.from->expressions.front().clone();
    j.this_ = std::move(source);
    for (Expression& proj : s.expressions) proj = replace_merged_columns(proj, a, map, true);
    if (s.where_clause) s.where_clause->this_ = replace_merged_columns(s.where_clause->this_, a, map, false);
    for (Join& other : s.joins)
      if (other.on) other.on = replace_merged_columns(*other.on, a, map, false);
    if (s.order_by)
      for (Ordered& o : s.order_by->expressions) o.this_ = replace_merged_columns(o.this_, a, map, false);
    if (inner_where) j.on = j.on ? expr::and_node(std::move(*j.on), std::move(*inner_where)) : std::move(*inner_where);
  }
  return s;
}

bool is_query(const Expression& e) {
  return e.is(K::Select) || e.is(K::Union) || e.is(K::Intersect) || e.is(K::Except) || e.is(K::Subquery);
}

}  // namespace

Expression merge_derived_tables(Expression node, bool merge_flag) {
  return stack_guard::run([&]() -> Expression {
    switch (node.kind()) {
      case K::Subquery: {
        Subquery& s = node.payload<K::Subquery>();
        s.this_ = merge_derived_tables(std::move(s.this_), merge_flag);
        return std::move(node);
      }
      case K::Union:
      case K::Intersect:
      case K::Except: {
        auto both = [&](auto& op) {
          op.left = merge_derived_tables(std::move(op.left), merge_flag);
          op.right = merge_derived_tables(std::move(op.right), merge_flag);
        };
        if (node.is(K::Union)) both(node.payload<K::Union>());
        else if (node.is(K::Intersect)) both(node.payload<K::Intersect>());
        else both(node.payload<K::Except>());
        return std::move(node);
      }
      case K::Select: {
        Select& s = node.payload<K::Select>();
        auto recurse = [&](Expression& e) {
          if (is_query(e)) e = merge_derived_tables(std::move(e), merge_flag);
        };
        if (s.from)
          for (Expression& e : s.from->expressions) recurse(e);
        for (Join& j : s.joins) recurse(j.this_);
        for (Expression& e : s.expressions) recurse(e);
        if (s.where_clause) recurse(s.where_clause->this_);
        Select merged = merge_join_derived_tables(merge_from_derived_table(std::move(s), merge_flag), merge_flag);
        return Expression::make<K::Select>(std::move(merged));
      }
      default:
        return std::move(node);
    }
  });
}

namespace {

using Counts = std::unordered_map<std::string, int>;

void count_cte_references(const Expression& e, Counts& counts);

void count_table_reference(const Expression& item, Counts& counts) {
  const Expression* p = &item;
  while (p->is(K::Paren)) p = &p->payload<K::Paren>().this_;
  if (p->is(K::Table)) {
    auto it = counts.find(unicode_upper(p->payload<K::Table>().name.name));
    if (it != counts.end()) ++it->second;
  } else if (p->is(K::Subquery)) {
    count_cte_references(p->payload<K::Subquery>().this_, counts);
  }
}

void count_cte_references(const Expression& e, Counts& counts) {
  stack_guard::run([&] {
    switch (e.kind()) {
      case K::Select: {
        const Select& s = e.payload<K::Select>();
        if (s.from)
          for (const Expression& item : s.from->expressions) count_table_reference(item, counts);
        for (const Join& j : s.joins) count_table_reference(j.this_, counts);
        for (const Expression& p : s.expressions) count_cte_references(p, counts);
        if (s.where_clause) count_cte_references(s.where_clause->this_, counts);
        break;
      }
      case K::Subquery:
        count_cte_references(e.payload<K::Subquery>().this_, counts);
        break;
      case K::Alias:
        count_cte_references(e.payload<K::Alias>().this_, counts);
        break;
      case K::Exists:
        count_cte_references(e.payload<K::Exists>().this_, counts);
        break;
      case K::And:
      case K::Or:
        count_cte_references(e.as<BinaryOp>().left, counts);
        count_cte_references(e.as<BinaryOp>().right, counts);
        break;
      case K::In: {
        const In& in = e.payload<K::In>();
        count_cte_references(in.this_, counts);
        if (in.query) count_cte_references(*in.query, counts);
        break;
      }
      default:
        break;
    }
  });
}

Expression inline_cte_reference(Expression item, const std::unordered_map<std::string, Expression>& inline_set) {
  if (!item.is(K::Table)) return item;
  const TableRef& t = item.payload<K::Table>();
  auto it = inline_set.find(unicode_upper(t.name.name));
  if (it == inline_set.end()) return item;
  Subquery sub;
  sub.this_ = it->second.clone();
  sub.alias = identifier_new(t.alias.has_value() ? t.alias->name : t.name.name);
  sub.column_aliases = t.column_aliases;
  return Expression::make<K::Subquery>(std::move(sub));
}

}  // namespace

Expression merge_subqueries(Expression statement, bool merge_flag) {
  if (!statement.is(K::Select) || !statement.payload<K::Select>().with.has_value() ||
      has_star(statement.payload<K::Select>()))
    return merge_derived_tables(std::move(statement), merge_flag);
  Select& select = statement.payload<K::Select>();
  Counts counts;
  for (const Cte& cte : select.with->ctes) counts.emplace(unicode_upper(cte.alias.name), 0);
  count_cte_references(statement, counts);
  std::unordered_map<std::string, Expression> inline_set;
  for (const Cte& cte : select.with->ctes) {
    std::string key = unicode_upper(cte.alias.name);
    if (counts[key] == 1 && cte.this_.is(K::Select) && is_mergeable_select(cte.this_.payload<K::Select>()) &&
        !inline_set.contains(key))
      inline_set.emplace(std::move(key), cte.this_.clone());
  }
  if (inline_set.empty()) return merge_derived_tables(std::move(statement), merge_flag);
  std::erase_if(select.with->ctes, [&](const Cte& cte) { return inline_set.contains(unicode_upper(cte.alias.name)); });
  if (select.with->ctes.empty()) select.with.reset();
  if (select.from)
    for (Expression& item : select.from->expressions) item = inline_cte_reference(std::move(item), inline_set);
  for (Join& j : select.joins) j.this_ = inline_cte_reference(std::move(j.this_), inline_set);
  return merge_derived_tables(merge_derived_tables(std::move(statement), merge_flag), merge_flag);
}

}  // namespace zsql
