// ORDER BY rewrites for T-SQL and Fabric, which have no NULLS FIRST / NULLS LAST: ordinals and
// ambiguous names of the items that need the CASE emulation are made explicit, Fabric drops
// orderings by GROUPING over a plain GROUP BY, and a SELECT DISTINCT whose ordering needs the
// emulation is wrapped so that the sort keys can be carried as extra columns.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"
#include "generator/query_internal.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

using gen_groups::kTSQLFamily;

bool identifier_names_equal(const Identifier& a, const Identifier& b) {
  if (a.quoted || b.quoted) return a.name == b.name;
  return ascii_iequals(a.name, b.name);
}

// The output name of a projection, or nothing.
const Identifier* projection_output_name(const Expression& e) {
  if (e.is(K::Identifier)) return &e.as<Identifier>();
  if (e.is(K::Column)) return &e.as<Column>().name;
  if (e.is(K::Alias)) {
    const Identifier& a = e.as<Alias>().alias;
    return a.name.empty() ? nullptr : &a;
  }
  return nullptr;
}

// The output name of column `i` of a query, or nothing.
const Identifier* query_output_name_at(const Expression& query, std::size_t i) {
  const Expression* q = &query;
  for (;;) {
    switch (q->kind()) {
      case K::Union: q = &q->as<Union>().left; break;
      case K::Intersect: q = &q->as<Intersect>().left; break;
      case K::Except: q = &q->as<Except>().left; break;
      case K::Subquery: {
        const Subquery& s = q->as<Subquery>();
        if (i < s.column_aliases.size()) return &s.column_aliases[i];
        q = &s.this_;
        break;
      }
      case K::Select: {
        const Select& s = q->as<Select>();
        return i < s.expressions.size() ? projection_output_name(s.expressions[i]) : nullptr;
      }
      default: return nullptr;
    }
  }
}

const Expression& underlying(const Expression& projection) {
  return projection.is(K::Alias) ? projection.as<Alias>().this_ : projection;
}

bool is_constant_projection(const Expression& e) {
  return e.is(K::Literal) || e.is(K::Boolean) || e.is(K::Null) || e.is(K::Star);
}

Expression unqualified_column(Identifier name) {
  Column c;
  c.name = std::move(name);
  return Expression::make<K::Column>(std::move(c));
}

bool is_function_named(const Expression& e, std::string_view name) {
  return e.is(K::Function) && ascii_iequals(e.as<Function>().name, name);
}

bool is_cube_or_rollup(const Expression& e) {
  return e.is(K::Cube) || e.is(K::Rollup) || is_function_named(e, "cube") || is_function_named(e, "rollup");
}

// No grouping sets, cubes or rollups: GROUPING() is constant over it.
bool plain_group_by(const GroupBy& g) {
  for (const Expression& e : g.expressions) {
    if (e.is(K::Cube) || e.is(K::Rollup)) return false;
    if (e.is(K::GroupingSets) && e.as<GroupingSets>().expressions.size() > 1) return false;
    if ((is_function_named(e, "cube") || is_function_named(e, "rollup")) && !e.as<Function>().args.empty()) return false;
    if (is_function_named(e, "GROUPING SETS")) {
      const auto& args = e.as<Function>().args;
      if (args.size() > 1 || (args.size() == 1 && is_cube_or_rollup(args[0]))) return false;
    }
  }
  return true;
}

bool orders_by_grouping(const Expression& e) {
  const Expression* x = &e;
  while (x->is(K::Paren)) x = &x->as<Paren>().this_;
  return x->is(K::Grouping) || x->is(K::GroupingId) || is_function_named(*x, "grouping") ||
         is_function_named(*x, "GROUPING_ID");
}

// CASE WHEN k IS NULL THEN 1 ELSE 0 END
Expression null_flag(const Expression& k) {
  IsNull is_null;
  is_null.this_ = k.clone();
  Case c;
  c.whens.emplace_back(Expression::make<K::IsNull>(std::move(is_null)),
                       Expression::make<K::Literal>(Literal(Literal::Number{"1"})));
  c.else_ = Expression::make<K::Literal>(Literal(Literal::Number{"0"}));
  return Expression::make<K::Case>(std::move(c));
}

Expression aliased(Expression e, std::string name) {
  Alias a;
  a.this_ = std::move(e);
  a.alias = identifier_new(name);
  return Expression::make<K::Alias>(std::move(a));
}

}  // namespace

std::optional<Select> Generator::rewrite_tsql_order_by(const Select& select) const {
  if (!target_in(kTSQLFamily) || cfg_->nulls_ordering || !select.order_by || select.order_by->expressions.empty())
    return std::nullopt;
  const bool drop_grouping = is(D::Fabric) && select.group_by && plain_group_by(*select.group_by);
  // The common case copies nothing: no item needs the emulation and none can be dropped.
  bool candidate = false;
  for (const Ordered& o : select.order_by->expressions)
    candidate = candidate || ordered_needs_null_emulation(o) || (drop_grouping && orders_by_grouping(o.this_));
  if (!candidate) return std::nullopt;
  bool changed = false;
  std::vector<Ordered> items;
  for (const Ordered& original : select.order_by->expressions) {
    Ordered item = clone(original);
    const bool needs = ordered_needs_null_emulation(item);
    if (needs) {
      const Literal* lit = item.this_.get_if<Literal>();
      const auto* number = lit ? lit->get_if<Literal::Number>() : nullptr;
      uint64_t n = 0;
      if (number && is_unsigned_integer_text(number->value, &n) && n >= 1) {
        std::optional<Expression> replacement;
        const Expression* p = n <= select.expressions.size() ? &underlying(select.expressions[n - 1]) : nullptr;
        if (p && !is_constant_projection(*p)) {
          replacement = p->clone();
        } else if (select.expressions.size() == 1 && select.expressions[0].is(K::Star) && select.from &&
                   select.from->expressions.size() == 1 && select.from->expressions[0].is(K::Subquery)) {
          const Subquery& sub = select.from->expressions[0].as<Subquery>();
          const Identifier* name = n <= sub.column_aliases.size() ? &sub.column_aliases[n - 1]
                                                                    : query_output_name_at(sub.this_, n - 1);
          if (name) replacement = unqualified_column(clone(*name));
        }
        if (replacement && !(*replacement == item.this_)) {
          item.this_ = std::move(*replacement);
          changed = true;
        }
      }
      if (item.this_.is(K::Column) && !item.this_.as<Column>().table) {
        const Identifier& name = item.this_.as<Column>().name;
        std::vector<const Expression*> sources;
        for (const Expression& proj : select.expressions) {
          const Identifier* out = projection_output_name(proj);
          if (!out || !identifier_names_equal(*out, name)) continue;
          const Expression& u = underlying(proj);
          if (!is_constant_projection(u)) sources.push_back(&u);
        }
        bool qualify = sources.size() >= 2 && sources[0]->is(K::Column) &&
                       identifier_names_equal(sources[0]->as<Column>().name, name);
        for (const Expression* s : sources) qualify = qualify && *s == *sources[0];
        if (qualify) {
          std::optional<Identifier> qualifier;
          const Column& first = sources[0]->as<Column>();
          if (first.table) {
            qualifier = clone(*first.table);
          } else if (select.joins.empty() && select.from && select.from->expressions.size() == 1) {
            const Expression& from = select.from->expressions[0];
            if (from.is(K::Subquery)) {
              if (from.as<Subquery>().alias) qualifier = clone(*from.as<Subquery>().alias);
            } else if (from.is(K::Table)) {
              const TableRef& t = from.as<TableRef>();
              qualifier = t.alias ? clone(*t.alias) : clone(t.name);
            }
          }
          if (qualifier) {
            Column c = clone(item.this_.as<Column>());
            c.table = std::move(*qualifier);
            item.this_ = Expression::make<K::Column>(std::move(c));
            changed = true;
          }
        }
      }
    }
    if (drop_grouping && orders_by_grouping(item.this_)) {
      changed = true;
      continue;
    }
    items.push_back(std::move(item));
  }
  if (!changed) return std::nullopt;
  Select out = clone(select);
  if (items.empty()) {
    out.order_by.reset();
  } else {
    out.order_by->expressions = std::move(items);
  }
  return out;
}

std::optional<Select> Generator::wrap_distinct_for_null_ordering(const Select& s) {
  if (!s.order_by || s.order_by->siblings) return std::nullopt;
  if (s.distinct_on || s.distribute_by || s.cluster_by || s.sort_by || s.limit || s.offset || s.limit_by || s.fetch ||
      s.top || s.settings || s.format || s.kind || s.hint || s.into || s.option || s.exclude)
    return std::nullopt;
  if (!s.locks.empty() || !s.for_xml.empty() || !s.for_json.empty() || !s.operation_modifiers.empty())
    return std::nullopt;
  std::vector<std::string> used;
  std::vector<Identifier> output_names;
  for (const Expression& p : s.expressions) {
    const Identifier* name = projection_output_name(p);
    if (!name) return std::nullopt;
    used.push_back(name->name);
    output_names.push_back(clone(*name));
  }

  std::vector<Expression> extra;
  std::vector<Ordered> outer_items;
  const auto& items = s.order_by->expressions;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Ordered& item = items[i];
    if (item.with_fill) return std::nullopt;
    const Identifier* item_name = nullptr;
    if (item.this_.is(K::Identifier)) item_name = &item.this_.as<Identifier>();
    if (item.this_.is(K::Column) && !item.this_.as<Column>().table) item_name = &item.this_.as<Column>().name;
    const Expression* key = nullptr;
    for (const Expression& p : s.expressions) {
      if (p.is(K::Alias)) {
        const Alias& a = p.as<Alias>();
        if ((item_name && identifier_names_equal(*item_name, a.alias)) || a.this_ == item.this_) {
          key = &a.this_;
          break;
        }
      } else {
        const Identifier* out = projection_output_name(p);
        if (p == item.this_ || (item_name && out && identifier_names_equal(*item_name, *out))) {
          key = &p;
          break;
        }
      }
    }
    if (!key) return std::nullopt;
    if (ordered_needs_null_emulation(item)) {
      std::string n = unique_generated_alias("_zalvorin_order_null", i, used);
      extra.push_back(aliased(null_flag(*key), n));
      Ordered o;
      o.this_ = unqualified_column(identifier_new(n));
      o.desc = *item.nulls_first;
      outer_items.push_back(std::move(o));
    }
    std::string m = unique_generated_alias("_zalvorin_order_key", i, used);
    extra.push_back(aliased(key->clone(), m));
    Ordered o;
    o.this_ = unqualified_column(identifier_new(m));
    o.desc = item.desc;
    o.explicit_asc = item.explicit_asc;
    outer_items.push_back(std::move(o));
  }

  Select inner = clone(s);
  inner.order_by.reset();
  Select outer;
  outer.with = std::move(inner.with);
  inner.with.reset();
  outer.leading_comments = std::move(inner.leading_comments);
  outer.post_select_comments = std::move(inner.post_select_comments);
  inner.leading_comments.clear();
  inner.post_select_comments.clear();
  for (Expression& e : extra) inner.expressions.push_back(std::move(e));
  for (Identifier& name : output_names) outer.expressions.push_back(unqualified_column(std::move(name)));
  Subquery sub;
  sub.this_ = Expression::make<K::Select>(std::move(inner));
  sub.alias = identifier_new("_zalvorin_distinct_order");
  sub.alias_explicit_as = true;
  From from;
  from.expressions.push_back(Expression::make<K::Subquery>(std::move(sub)));
  outer.from = std::move(from);
  OrderBy ob;
  ob.expressions = std::move(outer_items);
  ob.comments = s.order_by->comments;
  outer.order_by = std::move(ob);
  return outer;
}

}  // namespace zsql
