// Row-value comparisons with a query, GROUPING SETS tidying and GROUP BY DISTINCT expansion for
// T-SQL and Fabric.
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast/walk.hpp"
#include "core/stack_guard.hpp"
#include "transpile/check_support.hpp"
#include "transpile/checks.hpp"
#include "transpile/passes.hpp"
#include "transpile/tsql_build.hpp"
#include "transpile/tsql_passes.hpp"

namespace zsql {

namespace b = tsql_build;
using K = NodeKind;

// ---- Row values compared with a one-row query.

void collect_used_names(const Expression& root, std::unordered_set<std::string>& names) {
  auto add = [&](std::string_view name) {
    if (!name.empty()) names.insert(ascii_lower(name));
  };
  DfsIter walk(root);
  while (const Expression* e = walk.next()) {
    switch (e->kind()) {
      case K::Identifier: add(e->as<Identifier>().name); break;
      case K::Column: add(e->as<Column>().name.name); break;
      case K::Table: add(e->as<TableRef>().name.name); break;
      case K::Alias: add(e->as<Alias>().alias.name); break;
      case K::Subquery:
        if (e->as<Subquery>().alias.has_value()) add(e->as<Subquery>().alias->name);
        break;
      case K::Values:
        if (e->as<Values>().alias.has_value()) add(e->as<Values>().alias->name);
        break;
      case K::Unnest:
        if (e->as<UnnestFunc>().alias.has_value()) add(e->as<UnnestFunc>().alias->name);
        break;
      case K::Cte: {
        const Cte& cte = e->as<Cte>();
        add(cte.alias.name);
        for (const Identifier& c : cte.columns) add(c.name);
        for (const Identifier& k : cte.key_expressions) add(k.name);
        break;
      }
      default: break;
    }
  }
}

namespace {

using NameSet = std::unordered_set<std::string>;

// The free name of `base` (base, base_2, base_3, ...), taken into the set.
std::string take_free_name(NameSet& used, std::string_view base) {
  std::string candidate(base);
  for (uint64_t n = 2; used.contains(ascii_lower(candidate)); ++n) candidate = std::string(base) + "_" + std::to_string(n);
  used.insert(ascii_lower(candidate));
  return candidate;
}

const Expression* row_members(const Expression& node, const std::vector<Expression>** members) {
  const Expression& e = unwrap_parens(node);
  if (e.is(K::Tuple) && e.as<Tuple>().expressions.size() >= 2) {
    *members = &e.as<Tuple>().expressions;
    return &e;
  }
  if (e.is(K::Function) && ascii_iequals(e.as<Function>().name, "ROW") && e.as<Function>().args.size() >= 2) {
    *members = &e.as<Function>().args;
    return &e;
  }
  return nullptr;
}

bool is_query_side(const Expression& node) {
  const Expression& e = unwrap_parens(node);
  return e.is(K::Select) || e.is(K::Subquery);
}

// The number of projections of the SELECT behind parentheses and subqueries; nothing otherwise.
std::optional<size_t> query_projection_count(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (e->is(K::Paren)) {
      e = &e->as<Paren>().this_;
    } else if (e->is(K::Subquery)) {
      e = &e->as<Subquery>().this_;
    } else {
      break;
    }
  }
  if (!e->is(K::Select)) return std::nullopt;
  return e->as<Select>().expressions.size();
}

Expression qualified_column(std::string_view table, std::string_view name) {
  Column c;
  c.name = b::identifier(name);
  c.table = b::identifier(table);
  return Expression::make<K::Column>(std::move(c));
}

}  // namespace

Result<Expression> row_value_comparison_rewrite(Expression node) {
  if (!node.is(K::Eq)) return node;
  BinaryOp& eq = node.as<BinaryOp>();
  const std::vector<Expression>* members = nullptr;
  const Expression* row = nullptr;
  const Expression* query = nullptr;
  if ((row = row_members(eq.left, &members)) && is_query_side(eq.right)) {
    query = &eq.right;
  } else if ((row = row_members(eq.right, &members)) && is_query_side(eq.left)) {
    query = &eq.left;
  } else {
    return node;
  }
  size_t n = members->size();
  if (query_projection_count(*query) != n) return node;

  NameSet used;
  collect_used_names(*row, used);
  collect_used_names(*query, used);
  std::string alias = take_free_name(used, "_zalvorin_row");
  std::vector<std::string> columns;
  for (size_t i = 1; i <= n; ++i) columns.push_back(take_free_name(used, "_zalvorin_row_value_" + std::to_string(i)));

  Expression derived;
  if (query->is(K::Subquery)) {
    derived = query->clone();
    Subquery& s = derived.as<Subquery>();
    s.alias = b::identifier(alias);
    s.alias_explicit_as = true;
    s.alias_keyword = std::nullopt;
    s.column_aliases.clear();
    for (const std::string& c : columns) s.column_aliases.push_back(b::identifier(c));
  } else {
    Subquery s;
    s.this_ = query->clone();
    s.alias = b::identifier(alias);
    s.alias_explicit_as = true;
    for (const std::string& c : columns) s.column_aliases.push_back(b::identifier(c));
    derived = Expression::make<K::Subquery>(std::move(s));
  }

  Expression all_equal, any_different;
  for (size_t i = 0; i < n; ++i) {
    Expression e = b::binary(K::Eq, qualified_column(alias, columns[i]), (*members)[i].clone());
    Expression d = b::binary(K::Neq, qualified_column(alias, columns[i]), (*members)[i].clone());
    all_equal = i == 0 ? std::move(e) : b::binary(K::And, std::move(all_equal), std::move(e));
    any_different = i == 0 ? std::move(d) : b::binary(K::Or, std::move(any_different), std::move(d));
  }
  std::vector<std::pair<Expression, Expression>> whens;
  whens.emplace_back(std::move(all_equal), b::number("1"));
  whens.emplace_back(std::move(any_different), b::number("0"));
  Select select;
  select.expressions.push_back(b::case_when(std::move(whens), Expression::make<K::Null>()));
  From from;
  from.expressions.push_back(std::move(derived));
  select.from = std::move(from);
  Subquery scalar;
  scalar.this_ = Expression::make<K::Select>(std::move(select));
  scalar.inferred_type = DataType(DataType::Boolean{});
  Cast cast;
  cast.this_ = Expression::make<K::Subquery>(std::move(scalar));
  cast.to = DataType(DataType::Boolean{});
  cast.inferred_type = DataType(DataType::Boolean{});
  return Expression::make<K::Cast>(std::move(cast));
}

// ---- GROUPING SETS tidying.

namespace {

enum class Construct { None, Cube, Rollup, GroupingSets };

// The grouping construct a node is; `quoted_counts` decides whether a quoted call name counts.
Construct construct_of(const Expression& node, bool quoted_counts) {
  switch (node.kind()) {
    case K::Cube: return Construct::Cube;
    case K::Rollup: return Construct::Rollup;
    case K::GroupingSets: return Construct::GroupingSets;
    case K::Function: {
      const Function& f = node.as<Function>();
      if (f.quoted && !quoted_counts) return Construct::None;
      if (ascii_iequals(f.name, "CUBE")) return Construct::Cube;
      if (ascii_iequals(f.name, "ROLLUP")) return Construct::Rollup;
      if (ascii_iequals(f.name, "GROUPING SETS")) return Construct::GroupingSets;
      return Construct::None;
    }
    default: return Construct::None;
  }
}

// The items of a construct (Cube, Rollup and GroupingSets share one record shape).
std::vector<Expression>& construct_items(Expression& node) {
  if (node.is(K::Function)) return node.as<Function>().args;
  if (node.is(K::Rollup)) return node.as<Rollup>().expressions;
  if (node.is(K::GroupingSets)) return node.as<GroupingSets>().expressions;
  return node.as<Cube>().expressions;
}
const std::vector<Expression>& construct_items(const Expression& node) {
  return construct_items(const_cast<Expression&>(node));
}

void push_flattened_unique(Expression e, std::vector<Expression>& out) {
  std::vector<Expression> stack;
  stack.push_back(std::move(e));
  while (!stack.empty()) {
    Expression x = std::move(stack.back());
    stack.pop_back();
    if (x.is(K::Tuple)) {
      auto& members = x.as<Tuple>().expressions;
      for (auto it = members.rbegin(); it != members.rend(); ++it) stack.push_back(std::move(*it));
    } else if (x.is(K::Paren)) {
      stack.push_back(std::move(x.as<Paren>().this_));
    } else {
      bool seen = false;
      for (const Expression& y : out) seen = seen || y == x;
      if (!seen) out.push_back(std::move(x));
    }
  }
}

Expression normalize_grouping_tuple(Expression e) {
  if (!e.is(K::Tuple)) return e;
  std::vector<Expression> flat;
  push_flattened_unique(std::move(e), flat);
  return Expression::make<K::Tuple>(Tuple{.expressions = std::move(flat)});
}

Expression rewrite_grouping_element(Expression e);

std::vector<Expression> flatten_grouping_sets_list(std::vector<Expression> items) {
  std::vector<Expression> out;
  // Nested GROUPING SETS are spliced in place: an explicit stack of pending item lists.
  std::vector<std::pair<std::vector<Expression>, size_t>> pending;
  pending.emplace_back(std::move(items), 0);
  while (!pending.empty()) {
    auto& [list, at] = pending.back();
    if (at == list.size()) {
      pending.pop_back();
      continue;
    }
    Expression item = std::move(list[at++]);
    if (construct_of(item, false) == Construct::GroupingSets) {
      std::vector<Expression> inner = std::move(construct_items(item));
      pending.emplace_back(std::move(inner), 0);
      continue;
    }
    out.push_back(normalize_grouping_tuple(rewrite_grouping_element(std::move(item))));
  }
  return out;
}

Expression rewrite_grouping_element(Expression e) {
  switch (construct_of(e, false)) {
    case Construct::Cube:
    case Construct::Rollup:
      for (Expression& item : construct_items(e)) item = normalize_grouping_tuple(std::move(item));
      return e;
    case Construct::GroupingSets: {
      auto& items = construct_items(e);
      items = flatten_grouping_sets_list(std::move(items));
      return e;
    }
    default: return e;
  }
}

}  // namespace

Result<Expression> rewrite_grouping_sets(Expression node) {
  if (!node.is(K::Select) || !node.as<Select>().group_by.has_value()) return node;
  for (Expression& e : node.as<Select>().group_by->expressions) e = rewrite_grouping_element(std::move(e));
  return node;
}

// ---- GROUP BY DISTINCT expansion.

namespace {

constexpr size_t kMaxGroupingSets = 4096;
using GroupingSet = std::vector<Expression>;
using SetList = std::vector<GroupingSet>;

CoreError too_many_sets(DialectType dialect) {
  return CoreError::unsupported("GROUP BY DISTINCT expansion beyond " + std::to_string(kMaxGroupingSets) +
                                    " grouping sets",
                                std::string(dialect_type_to_string(dialect)));
}

void flatten_grouping_item(const Expression& item, GroupingSet& out) {
  const Expression& e = unwrap_parens(item);
  if (e.is(K::Tuple)) {
    for (const Expression& m : e.as<Tuple>().expressions) out.push_back(m.clone());
  } else {
    out.push_back(e.clone());
  }
}

Result<std::optional<SetList>> grouping_element_sets(const Expression& element, DialectType dialect);

SetList rollup_sets(const std::vector<Expression>& items) {
  SetList sets;
  for (size_t k = items.size() + 1; k-- > 0;) {
    GroupingSet set;
    for (size_t j = 0; j < k; ++j) flatten_grouping_item(items[j], set);
    sets.push_back(std::move(set));
  }
  return sets;
}

Result<SetList> cube_sets(const std::vector<Expression>& items, DialectType dialect) {
  size_t n = items.size();
  if (n >= 13) return too_many_sets(dialect);
  SetList sets;
  for (size_t m = (size_t{1} << n); m-- > 0;) {
    GroupingSet set;
    for (size_t j = 0; j < n; ++j)
      if (m & (size_t{1} << (n - 1 - j))) flatten_grouping_item(items[j], set);
    sets.push_back(std::move(set));
  }
  return sets;
}

Result<SetList> grouping_sets_list_sets(const std::vector<Expression>& items, DialectType dialect) {
  SetList sets;
  for (const Expression& item : items) {
    if (construct_of(item, true) != Construct::None) {
      TRY_ASSIGN(std::optional<SetList> inner, grouping_element_sets(item, dialect));
      for (GroupingSet& s : *inner) sets.push_back(std::move(s));
    } else {
      GroupingSet set;
      flatten_grouping_item(item, set);
      sets.push_back(std::move(set));
    }
    if (sets.size() > kMaxGroupingSets) return too_many_sets(dialect);
  }
  return sets;
}

Result<std::optional<SetList>> grouping_element_sets(const Expression& element, DialectType dialect) {
  switch (construct_of(element, true)) {
    case Construct::Cube: {
      TRY_ASSIGN(SetList sets, cube_sets(construct_items(element), dialect));
      return std::optional<SetList>(std::move(sets));
    }
    case Construct::Rollup: return std::optional<SetList>(rollup_sets(construct_items(element)));
    case Construct::GroupingSets: {
      // Nested GROUPING SETS recurse; their depth follows the input.
      const std::vector<Expression>& items = construct_items(element);
      TRY_ASSIGN(SetList sets, stack_guard::run([&]() { return grouping_sets_list_sets(items, dialect); }));
      return std::optional<SetList>(std::move(sets));
    }
    default: return std::optional<SetList>();
  }
}

}  // namespace

Result<Expression> expand_group_by_distinct(Expression node, DialectType dialect) {
  if (!node.is(K::Select)) return node;
  Select& select = node.as<Select>();
  if (!select.group_by.has_value() || select.group_by->all != std::optional<bool>(false)) return node;
  SetList product(1);
  bool any_construct = false;
  for (const Expression& element : select.group_by->expressions) {
    TRY_ASSIGN(std::optional<SetList> sets, grouping_element_sets(element, dialect));
    if (!sets) {
      sets.emplace();
      sets->emplace_back();
      sets->back().push_back(element.clone());
    } else {
      any_construct = true;
    }
    size_t p = product.size();
    size_t e = sets->size();
    if (e != 0 && p > kMaxGroupingSets / e) return too_many_sets(dialect);
    SetList next;
    next.reserve(p * e);
    for (const GroupingSet& left : product) {
      for (const GroupingSet& right : *sets) {
        GroupingSet set;
        for (const Expression& x : left) set.push_back(x.clone());
        for (const Expression& x : right) {
          bool seen = false;
          for (const Expression& y : set) seen = seen || y == x;
          if (!seen) set.push_back(x.clone());
        }
        next.push_back(std::move(set));
      }
    }
    product = std::move(next);
  }
  if (!any_construct) return node;
  std::vector<Expression> tuples;
  SetList kept;
  for (GroupingSet& set : product) {
    bool seen = false;
    for (const GroupingSet& k : kept) seen = seen || k == set;
    if (!seen) kept.push_back(std::move(set));
  }
  for (GroupingSet& set : kept) tuples.push_back(Expression::make<K::Tuple>(Tuple{.expressions = std::move(set)}));
  select.group_by->expressions.clear();
  select.group_by->expressions.push_back(b::call("GROUPING SETS", std::move(tuples)));
  select.group_by->all = std::nullopt;
  return node;
}

}  // namespace zsql
