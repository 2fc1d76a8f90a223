// T-SQL reshaping of queries: row-value predicates as EXISTS subqueries, LATERAL joins as
// CROSS/OUTER APPLY, name = value projections, frames of ranking windows, named columns of
// derived tables and CTEs, and comma-separated FROM items mixed with APPLY.
#include <unordered_map>

#include "ast/model_ops.hpp"
#include "core/stack_guard.hpp"
#include "rewrite/engine.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_tsql.hpp"

namespace zsql {

namespace {

constexpr std::string_view kValuesAlias = "_zalvorin_values";
constexpr std::string_view kValueColumnPrefix = "_zalvorin_value_";
constexpr std::string_view kLateralSourceAlias = "_zalvorin_lateral_source";
constexpr std::string_view kLateralAlias = "_zalvorin_lateral";

// ---- Row values ------------------------------------------------------------------------------

const std::vector<Expression>* row_value_elements(const Expression& node) {
  const Expression& e = strip_parens(node);
  if (const Tuple* t = e.get_if<Tuple>()) return &t->expressions;
  if (const Function* f = e.get_if<Function>(); f && equals_ascii_upper(f->name, "ROW")) return &f->args;
  return nullptr;
}

// The node with Subquery wrappers and parentheses removed.
const Expression& strip_subquery_parens(const Expression& node) {
  const Expression* e = &node;
  for (;;) {
    if (e->is(NodeKind::Paren)) e = &e->as<Paren>().this_;
    else if (e->is(NodeKind::Subquery)) e = &e->as<Subquery>().this_;
    else return *e;
  }
}

Expression qualify_bare_columns(Expression e, const std::optional<Identifier>& source) {
  return stack_guard::run([&]() -> Expression {
    switch (e.kind()) {
      case NodeKind::Identifier: {
        Column c;
        c.name = std::move(e.as<Identifier>());
        if (source) c.table = clone(*source);
        return Expression::make<NodeKind::Column>(std::move(c));
      }
      case NodeKind::Column: {
        Column& c = e.as<Column>();
        if (!c.table && source) c.table = clone(*source);
        return std::move(e);
      }
      case NodeKind::Alias: {
        Alias& a = e.as<Alias>();
        a.this_ = qualify_bare_columns(std::move(a.this_), source);
        return std::move(e);
      }
      case NodeKind::Cast: {
        Cast& c = e.as<Cast>();
        c.this_ = qualify_bare_columns(std::move(c.this_), source);
        if (c.format) *c.format = qualify_bare_columns(std::move(*c.format), source);
        if (c.default_) *c.default_ = qualify_bare_columns(std::move(*c.default_), source);
        return std::move(e);
      }
      case NodeKind::TryCast:
      case NodeKind::SafeCast: {
        Cast& c = e.as<Cast>();
        c.this_ = qualify_bare_columns(std::move(c.this_), source);
        return std::move(e);
      }
      case NodeKind::Paren: {
        Paren& p = e.as<Paren>();
        p.this_ = qualify_bare_columns(std::move(p.this_), source);
        return std::move(e);
      }
      case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul: case NodeKind::Div: case NodeKind::Mod: {
        BinaryOp& op = e.as<BinaryOp>();
        op.left = qualify_bare_columns(std::move(op.left), source);
        op.right = qualify_bare_columns(std::move(op.right), source);
        return std::move(e);
      }
      case NodeKind::Function:
        for (Expression& arg : e.as<Function>().args) arg = qualify_bare_columns(std::move(arg), source);
        return std::move(e);
      default:
        return std::move(e);
    }
  });
}

Expression select_item_value(Expression item, const std::optional<Identifier>& source) {
  while (item.is(NodeKind::Alias)) item = std::move(item.as<Alias>().this_);
  if (item.is(NodeKind::Dot)) return item;
  return qualify_bare_columns(std::move(item), source);
}

std::optional<Expression> and_chain(std::vector<Expression> conditions) {
  std::optional<Expression> out;
  for (Expression& c : conditions) out = out ? binary_node(NodeKind::And, std::move(*out), std::move(c)) : std::move(c);
  return out;
}

Expression is_null_of(Expression e) {
  IsNull n;
  n.this_ = std::move(e);
  return Expression::make<NodeKind::IsNull>(std::move(n));
}

std::optional<Expression> row_subquery_match_to_exists(const std::vector<Expression>& elements, Select select,
                                                       const std::optional<Identifier>& outer, bool negate) {
  if (elements.empty() || select.expressions.size() != elements.size()) return std::nullopt;
  std::optional<Identifier> inner = single_from_source_name(select);
  std::vector<Expression> conditions;
  conditions.reserve(elements.size() + 1);
  for (std::size_t j = 0; j < elements.size(); ++j) {
    Expression u = select_item_value(select.expressions[j].clone(), inner);
    Expression v = qualify_bare_columns(elements[j].clone(), outer);
    if (!negate) {
      conditions.push_back(binary_node(NodeKind::Eq, std::move(u), std::move(v)));
      continue;
    }
    // NULL-aware: a NULL on either side leaves NOT IN unknown rather than true.
    Expression eq = binary_node(NodeKind::Eq, u.clone(), v.clone());
    Expression left = paren_node(binary_node(NodeKind::Or, std::move(eq), is_null_of(std::move(u))));
    conditions.push_back(paren_node(binary_node(NodeKind::Or, std::move(left), is_null_of(std::move(v)))));
  }
  if (select.where_clause) conditions.push_back(std::move(select.where_clause->this_));
  std::optional<Expression> where = and_chain(std::move(conditions));
  select.where_clause = Where{.this_ = std::move(*where)};
  select.expressions.clear();
  select.expressions.push_back(number_literal_from_i64(1));
  Exists exists;
  exists.this_ = Expression::make<NodeKind::Select>(std::move(select));
  exists.not_ = negate;
  return Expression::make<NodeKind::Exists>(std::move(exists));
}

// SELECT _zalvorin_values._zalvorin_value_1, ... FROM (VALUES ...) AS _zalvorin_values(...).
std::optional<Select> values_as_select(Values values) {
  if (values.expressions.empty() || values.expressions.front().expressions.empty()) return std::nullopt;
  std::size_t width = values.expressions.front().expressions.size();
  for (const Tuple& row : values.expressions)
    if (row.expressions.size() != width) return std::nullopt;
  values.alias.reset();
  values.column_aliases.clear();
  Subquery sub;
  sub.this_ = Expression::make<NodeKind::Values>(std::move(values));
  sub.alias = identifier_new(kValuesAlias);
  sub.alias_explicit_as = true;
  Select select;
  for (std::size_t k = 1; k <= width; ++k) {
    std::string column(kValueColumnPrefix);
    column += std::to_string(k);
    sub.column_aliases.push_back(identifier_new(column));
    select.expressions.push_back(expr::qualified_column(kValuesAlias, column));
  }
  select.from = From{};
  select.from->expressions.push_back(Expression::make<NodeKind::Subquery>(std::move(sub)));
  return select;
}

std::optional<Values> values_from_call_list(const std::vector<Expression>& list) {
  Values values;
  values.expressions.push_back(Tuple{});
  for (const Expression& arg : list.front().as<Function>().args) values.expressions.back().expressions.push_back(arg.clone());
  for (std::size_t i = 1; i < list.size(); ++i) {
    const Expression& item = list[i];
    Tuple row;
    if (item.is(NodeKind::Paren)) {
      const Expression& inner = item.as<Paren>().this_;
      if (const Tuple* t = inner.get_if<Tuple>()) {
        for (const Expression& v : t->expressions) row.expressions.push_back(v.clone());
      } else {
        row.expressions.push_back(inner.clone());
      }
    } else if (const Tuple* t = item.get_if<Tuple>()) {
      for (const Expression& v : t->expressions) row.expressions.push_back(v.clone());
    } else {
      return std::nullopt;
    }
    values.expressions.push_back(std::move(row));
  }
  return values;
}

std::optional<Expression> row_in_to_exists(const In& in, const std::optional<Identifier>& outer, bool negate) {
  if (in.unnest) return std::nullopt;
  const std::vector<Expression>* elements = row_value_elements(in.this_);
  if (!elements) return std::nullopt;
  std::optional<Select> select;
  auto from_source = [&](const Expression& source) -> bool {
    const Expression& s = strip_subquery_parens(source);
    if (s.is(NodeKind::Values)) {
      select = values_as_select(clone(s.as<Values>()));
      return true;
    }
    if (s.is(NodeKind::Select)) {
      select = clone(s.as<Select>());
      return true;
    }
    return false;
  };
  const std::vector<Expression>& list = in.expressions;
  if (!in.query) {
    if (list.size() == 1 && strip_subquery_parens(list[0]).is(NodeKind::Values)) {
      from_source(list[0]);
    } else if (!list.empty() && list[0].is(NodeKind::Function) &&
               equals_ascii_upper(list[0].as<Function>().name, "VALUES")) {
      std::optional<Values> values = values_from_call_list(list);
      if (!values) return std::nullopt;
      select = values_as_select(std::move(*values));
    } else if (list.size() == 1 && strip_subquery_parens(list[0]).is(NodeKind::Select)) {
      from_source(list[0]);
    }
  } else if (list.empty()) {
    from_source(*in.query);
  }
  if (!select) return std::nullopt;
  return row_subquery_match_to_exists(*elements, std::move(*select), outer, negate);
}

std::optional<Expression> row_eq_to_exists(const BinaryOp& eq, const std::optional<Identifier>& outer) {
  if (const std::vector<Expression>* l = row_value_elements(eq.left)) {
    const Expression& r = strip_subquery_parens(eq.right);
    if (r.is(NodeKind::Select)) return row_subquery_match_to_exists(*l, clone(r.as<Select>()), outer, false);
  }
  if (const std::vector<Expression>* r = row_value_elements(eq.right)) {
    const Expression& l = strip_subquery_parens(eq.left);
    if (l.is(NodeKind::Select)) return row_subquery_match_to_exists(*r, clone(l.as<Select>()), outer, false);
  }
  return std::nullopt;
}

}  // namespace

Expression tsql_row_value_predicates(Expression e, const std::optional<Identifier>& outer, bool negated) {
  return stack_guard::run([&]() -> Expression {
    auto again = [&](Expression& child, bool g) { child = tsql_row_value_predicates(std::move(child), outer, g); };
    switch (e.kind()) {
      case NodeKind::Alias:
        again(e.as<Alias>().this_, negated);
        break;
      case NodeKind::Cast: {
        Cast& c = e.as<Cast>();
        again(c.this_, negated);
        if (c.format) again(*c.format, negated);
        if (c.default_) again(*c.default_, negated);
        break;
      }
      case NodeKind::TryCast:
      case NodeKind::SafeCast:
        again(e.as<Cast>().this_, negated);
        break;
      case NodeKind::Paren:
        again(e.as<Paren>().this_, negated);
        break;
      case NodeKind::And:
      case NodeKind::Or: {
        BinaryOp& op = e.as<BinaryOp>();
        again(op.left, negated);
        again(op.right, negated);
        break;
      }
      case NodeKind::Case: {
        Case& c = e.as<Case>();
        if (c.operand) again(*c.operand, negated);
        for (auto& [when, then] : c.whens) {
          again(when, false);
          again(then, negated);
        }
        if (c.else_) again(*c.else_, negated);
        break;
      }
      case NodeKind::IfFunc: {
        IfFunc& f = e.as<IfFunc>();
        again(f.condition, false);
        again(f.true_value, negated);
        if (f.false_value) again(*f.false_value, negated);
        break;
      }
      case NodeKind::Not: {
        Expression& operand = e.as<UnaryOp>().this_;
        const Expression& inner = strip_parens(operand);
        // Only where the result is read as true or false: under a further negation the NULL-aware
        // NOT EXISTS would turn the unknown outcomes of NOT IN into true ones.
        if (!negated && inner.is(NodeKind::In)) {
          const In& in = inner.as<In>();
          if (std::optional<Expression> r = row_in_to_exists(in, outer, !in.not_)) return std::move(*r);
        }
        // NOT (NOT (row IN ...)), as x NOT IN reaches this rewrite, is the IN itself.
        if (!negated && inner.is(NodeKind::Not)) {
          const Expression& innermost = strip_parens(inner.as<UnaryOp>().this_);
          if (innermost.is(NodeKind::In)) {
            const In& in = innermost.as<In>();
            if (std::optional<Expression> r = row_in_to_exists(in, outer, in.not_)) return std::move(*r);
          }
        }
        again(operand, true);
        break;
      }
      case NodeKind::In:
        if (!negated) {
          const In& in = e.as<In>();
          if (std::optional<Expression> r = row_in_to_exists(in, outer, in.not_)) return std::move(*r);
        }
        break;
      case NodeKind::Eq:
        if (!negated) {
          if (std::optional<Expression> r = row_eq_to_exists(e.as<BinaryOp>(), outer)) return std::move(*r);
        }
        break;
      default:
        break;
    }
    return std::move(e);
  });
}

// ---- LATERAL joins ---------------------------------------------------------------------------

bool is_trivially_true(const Expression& node) noexcept {
  const Expression& e = strip_parens(node);
  if (const BooleanLiteral* b = e.get_if<BooleanLiteral>()) return b->value;
  if (const std::string* n = number_literal_value(e)) {
    std::string_view t = *n;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    return t == "1";
  }
  if (e.is(NodeKind::Eq)) {
    const BinaryOp& op = e.as<BinaryOp>();
    return stack_guard::run([&] { return is_trivially_true(op.left) && is_trivially_true(op.right); });
  }
  return false;
}

namespace {

Identifier lateral_alias_identifier(const Lateral& l) {
  Identifier id = identifier_new(*l.alias);
  id.quoted = l.alias_quoted;
  return id;
}

std::vector<Identifier> lateral_column_identifiers(const Lateral& l) {
  std::vector<Identifier> out;
  out.reserve(l.column_aliases.size());
  for (const std::string& c : l.column_aliases) out.push_back(identifier_new(c));
  return out;
}

std::vector<Identifier> clone_identifiers(const std::vector<Identifier>& ids) {
  std::vector<Identifier> out;
  out.reserve(ids.size());
  for (const Identifier& id : ids) out.push_back(clone(id));
  return out;
}

bool is_lateral_source(const Expression& node) {
  const Expression* e = &node;
  while (e->is(NodeKind::Alias)) e = &e->as<Alias>().this_;
  if (const Subquery* s = e->get_if<Subquery>()) return s->lateral;
  return e->is(NodeKind::Lateral);
}

bool same_qualifier(const Identifier& q, const Identifier& a) {
  if (q.quoted != a.quoted) return false;
  if (q.quoted) return q.name == a.name;
  if (q.name.size() != a.name.size()) return false;
  for (std::size_t i = 0; i < q.name.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(q.name[i]) != lower(a.name[i])) return false;
  }
  return true;
}

}  // namespace

Result<Expression> requalify_lateral_columns(Expression node, const Identifier& lateral_alias,
                                             const Identifier& new_alias) {
  if (Column* c = node.get_if<Column>(); c && c->table && same_qualifier(*c->table, lateral_alias))
    c->table = clone(new_alias);
  return node;
}

Result<Expression> RequalifyLateralColumns::operator()(Expression node) const {
  return requalify_lateral_columns(std::move(node), lateral_alias, new_alias);
}

Expression strip_lateral_marker(Expression source) {
  return stack_guard::run([&]() -> Expression {
    switch (source.kind()) {
      case NodeKind::Subquery:
        source.as<Subquery>().lateral = false;
        return std::move(source);
      case NodeKind::Alias: {
        Alias& a = source.as<Alias>();
        a.this_ = strip_lateral_marker(std::move(a.this_));
        return std::move(source);
      }
      case NodeKind::Lateral: {
        Lateral& l = source.as<Lateral>();
        if (!l.alias) return std::move(l.this_);
        Alias a;
        a.alias = lateral_alias_identifier(l);
        a.column_aliases = lateral_column_identifiers(l);
        a.alias_explicit_as = true;
        a.this_ = std::move(l.this_);
        return Expression::make<NodeKind::Alias>(std::move(a));
      }
      default:
        return std::move(source);
    }
  });
}

Result<Join> tsql_lateral_join_to_apply(Join join) {
  if (!join.using_.empty()) return join;
  JoinKind target;
  switch (join.kind) {
    case JoinKind::Inner:
    case JoinKind::Cross:
    case JoinKind::Implicit:
      if (!is_lateral_source(join.this_)) return join;
      target = JoinKind::CrossApply;
      break;
    case JoinKind::Left:
      if (!is_lateral_source(join.this_)) return join;
      target = JoinKind::OuterApply;
      break;
    case JoinKind::Lateral:
      target = JoinKind::CrossApply;
      break;
    case JoinKind::LeftLateral:
      target = JoinKind::OuterApply;
      break;
    default:
      return join;
  }
  std::optional<Identifier> alias;
  std::vector<Identifier> columns;
  if (const Subquery* s = join.this_.get_if<Subquery>(); s && s->alias) {
    alias = clone(*s->alias);
    columns = clone_identifiers(s->column_aliases);
  } else if (const Alias* a = join.this_.get_if<Alias>(); a && !a->alias.name.empty()) {
    alias = clone(a->alias);
    columns = clone_identifiers(a->column_aliases);
  } else if (const Lateral* l = join.this_.get_if<Lateral>(); l && l->alias) {
    alias = lateral_alias_identifier(*l);
    columns = lateral_column_identifiers(*l);
  }
  std::optional<Expression> on = std::move(join.on);
  join.on.reset();
  join.this_ = strip_lateral_marker(std::move(join.this_));
  if (on && !is_trivially_true(*on)) {
    if (!alias) {
      alias = identifier_new(kLateralAlias);
      columns.clear();
    }
    Identifier source_alias = identifier_new(kLateralSourceAlias);
    Expression source = std::move(join.this_);
    switch (source.kind()) {
      case NodeKind::Table: {
        TableRef& t = source.as<TableRef>();
        t.alias = clone(source_alias);
        t.column_aliases = clone_identifiers(columns);
        t.alias_explicit_as = true;
        break;
      }
      case NodeKind::Subquery: {
        Subquery& s = source.as<Subquery>();
        s.alias = clone(source_alias);
        s.column_aliases = clone_identifiers(columns);
        s.alias_explicit_as = true;
        s.alias_keyword.reset();
        break;
      }
      case NodeKind::Alias: {
        Alias& a = source.as<Alias>();
        a.alias = clone(source_alias);
        a.column_aliases = clone_identifiers(columns);
        a.alias_explicit_as = true;
        a.alias_keyword.reset();
        break;
      }
      default: {
        Alias a;
        a.this_ = std::move(source);
        a.alias = clone(source_alias);
        a.column_aliases = clone_identifiers(columns);
        a.alias_explicit_as = true;
        source = Expression::make<NodeKind::Alias>(std::move(a));
        break;
      }
    }
    RequalifyLateralColumns step{*alias, source_alias};
    TRY_ASSIGN(Expression condition, transform_bottom_up(std::move(*on), StepRef(step)));
    Select select;
    select.expressions.push_back(Expression::make<NodeKind::Star>(Star{}));
    select.from = From{};
    select.from->expressions.push_back(std::move(source));
    select.where_clause = Where{.this_ = std::move(condition)};
    Subquery wrapped;
    wrapped.this_ = Expression::make<NodeKind::Select>(std::move(select));
    wrapped.alias = std::move(*alias);
    wrapped.column_aliases = std::move(columns);
    wrapped.alias_explicit_as = true;
    join.this_ = Expression::make<NodeKind::Subquery>(std::move(wrapped));
  }
  join.kind = target;
  join.using_.clear();
  join.use_inner_keyword = false;
  join.use_outer_keyword = false;
  join.deferred_condition = false;
  join.directed = false;
  join.join_hint.reset();
  join.match_condition.reset();
  return join;
}

// ---- SELECT, subqueries and CTEs ---------------------------------------------------------------

namespace {

using WindowMap = std::unordered_map<std::string, const Over*>;

std::optional<Over> resolve_named_window(std::string_view name, const WindowMap& map,
                                         std::vector<std::string>& followed) {
  return stack_guard::run([&]() -> std::optional<Over> {
    std::string upper = upper_unicode(name);
    for (const std::string& f : followed)
      if (f == upper) return std::nullopt;
    auto it = map.find(upper);
    if (it == map.end()) return std::nullopt;
    followed.push_back(upper);
    const Over& entry = *it->second;
    Over base;
    if (entry.window_name) {
      if (std::optional<Over> r = resolve_named_window(entry.window_name->name, map, followed)) base = std::move(*r);
    }
    if (!entry.partition_by.empty()) base.partition_by = deep_clone(entry.partition_by);
    if (!entry.order_by.empty()) base.order_by = deep_clone(entry.order_by);
    if (entry.frame) base.frame = clone(*entry.frame);
    return base;
  });
}

bool is_ranking_kind(NodeKind kind) {
  switch (kind) {
    case NodeKind::RowNumber: case NodeKind::Rank: case NodeKind::DenseRank: case NodeKind::NTile:
    case NodeKind::Ntile: case NodeKind::Lead: case NodeKind::Lag: case NodeKind::PercentRank:
    case NodeKind::CumeDist:
      return true;
    default:
      return false;
  }
}

bool is_searched_binary_kind(NodeKind kind) {
  switch (kind) {
    case NodeKind::And: case NodeKind::Or: case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul:
    case NodeKind::Div: case NodeKind::Mod: case NodeKind::Eq: case NodeKind::Neq: case NodeKind::Lt:
    case NodeKind::Lte: case NodeKind::Gt: case NodeKind::Gte: case NodeKind::Match: case NodeKind::BitwiseAnd:
    case NodeKind::BitwiseOr: case NodeKind::BitwiseXor: case NodeKind::Concat: case NodeKind::Adjacent:
    case NodeKind::TsMatch: case NodeKind::PropertyEQ: case NodeKind::ArrayContainsAll:
    case NodeKind::ArrayContainedBy: case NodeKind::ArrayOverlaps: case NodeKind::JSONBContainsAllTopKeys:
    case NodeKind::JSONBContainsAnyTopKeys: case NodeKind::JSONBDeleteAtPath: case NodeKind::ExtendsLeft:
    case NodeKind::ExtendsRight: case NodeKind::Is: case NodeKind::MemberOf:
      return true;
    default:
      return false;
  }
}

void fix_ranking_window(Expression& e, const WindowMap& map);

void fix_ranking_window_guarded(Expression& e, const WindowMap& map) {
  stack_guard::run([&] { fix_ranking_window(e, map); });
}

void fix_ranking_window(Expression& e, const WindowMap& map) {
  auto search = [&](Expression& child) { fix_ranking_window_guarded(child, map); };
  NodeKind kind = e.kind();
  if (is_searched_binary_kind(kind)) {
    BinaryOp& op = e.as<BinaryOp>();
    search(op.left);
    search(op.right);
    return;
  }
  switch (kind) {
    case NodeKind::Alias: search(e.as<Alias>().this_); return;
    case NodeKind::Cast: case NodeKind::TryCast: case NodeKind::SafeCast: search(e.as<Cast>().this_); return;
    case NodeKind::Paren: search(e.as<Paren>().this_); return;
    case NodeKind::Not: case NodeKind::Neg: case NodeKind::BitwiseNot: search(e.as<UnaryOp>().this_); return;
    case NodeKind::IsTrue: case NodeKind::IsFalse: search(e.as<IsTrueFalse>().this_); return;
    case NodeKind::IsNull: search(e.as<IsNull>().this_); return;
    case NodeKind::Case: {
      Case& c = e.as<Case>();
      if (c.operand) search(*c.operand);
      for (auto& [when, then] : c.whens) {
        search(when);
        search(then);
      }
      if (c.else_) search(*c.else_);
      return;
    }
    case NodeKind::Like: case NodeKind::ILike: {
      LikeOp& op = e.as<LikeOp>();
      search(op.left);
      search(op.right);
      if (op.escape) search(*op.escape);
      return;
    }
    case NodeKind::In: {
      In& in = e.as<In>();
      search(in.this_);
      for (Expression& v : in.expressions) search(v);
      return;
    }
    case NodeKind::Between: {
      Between& b = e.as<Between>();
      search(b.this_);
      search(b.low);
      search(b.high);
      return;
    }
    case NodeKind::Function:
      for (Expression& arg : e.as<Function>().args) search(arg);
      return;
    case NodeKind::WindowFunction: {
      WindowFunction& w = e.as<WindowFunction>();
      search(w.this_);
      if (!is_ranking_kind(w.this_.kind())) return;
      w.over.frame.reset();
      if (!w.over.window_name) return;
      std::vector<std::string> followed;
      std::optional<Over> spec = resolve_named_window(w.over.window_name->name, map, followed);
      if (!spec || !spec->frame) return;
      if (w.over.partition_by.empty()) w.over.partition_by = std::move(spec->partition_by);
      if (w.over.order_by.empty()) w.over.order_by = std::move(spec->order_by);
      w.over.window_name.reset();
      return;
    }
    default:
      return;
  }
}

void inline_named_windows_for_ranking(Select& select) {
  WindowMap map;
  if (select.windows)
    for (const NamedWindow& w : *select.windows) map[upper_unicode(w.name.name)] = &w.spec;
  for (Expression& p : select.expressions) fix_ranking_window_guarded(p, map);
  if (select.order_by)
    for (Ordered& o : select.order_by->expressions) fix_ranking_window_guarded(o.this_, map);
  if (select.qualify) fix_ranking_window_guarded(select.qualify->this_, map);
}

void comma_lateral_to_apply(Select& select) {
  if (!select.from || select.from->expressions.size() <= 1) return;
  std::vector<Expression>& items = select.from->expressions;
  bool lateral_item = false;
  for (std::size_t i = 1; i < items.size(); ++i) lateral_item = lateral_item || is_lateral_source(items[i]);
  bool apply_join = false;
  for (const Join& j : select.joins)
    apply_join = apply_join || j.kind == JoinKind::CrossApply || j.kind == JoinKind::OuterApply;
  if (!lateral_item && !apply_join) return;
  std::vector<Join> joins;
  joins.reserve(items.size() - 1 + select.joins.size());
  for (std::size_t i = 1; i < items.size(); ++i) {
    Join j;
    if (is_lateral_source(items[i])) {
      j.this_ = strip_lateral_marker(std::move(items[i]));
      j.kind = JoinKind::CrossApply;
    } else {
      j.this_ = std::move(items[i]);
      j.kind = JoinKind::Cross;
    }
    joins.push_back(std::move(j));
  }
  items.resize(1);
  for (Join& j : select.joins) joins.push_back(std::move(j));
  select.joins = std::move(joins);
}

// The output name T-SQL gives an unnamed projection of a FROM-less query.
std::string projection_column_name(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Literal: {
      const Literal& lit = e.as<Literal>();
      return lit.visit([&](const auto& v) -> std::string {
        using V = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Literal::HexString> || std::is_same_v<V, Literal::HexNumber>)
          return "0x" + v.value;
        else if constexpr (std::is_same_v<V, Literal::BitString>)
          return "b" + v.value;
        else if constexpr (std::is_same_v<V, Literal::ByteString>)
          return "b'" + v.value + "'";
        else if constexpr (std::is_same_v<V, Literal::NationalString>)
          return "N'" + v.value + "'";
        else if constexpr (std::is_same_v<V, Literal::TripleQuotedString>)
          return v._0;
        else
          return v.value;
      });
    }
    case NodeKind::Boolean: return e.as<BooleanLiteral>().value ? "1" : "0";
    case NodeKind::Null: return "NULL";
    case NodeKind::Identifier: return e.as<Identifier>().name;
    case NodeKind::Column: return e.as<Column>().name.name;
    case NodeKind::Function: return e.as<Function>().name;
    case NodeKind::AggregateFunction: return e.as<AggregateFunction>().name;
    default: return "_col_0";
  }
}

void name_select_projections(Select& select) {
  if (select.from) return;
  for (Expression& p : select.expressions) {
    if (p.is(NodeKind::Star) || p.is(NodeKind::Alias) || p.is(NodeKind::Aliases)) continue;
    Alias a;
    a.alias = identifier_new_quoted(projection_column_name(p));
    a.this_ = std::move(p);
    p = Expression::make<NodeKind::Alias>(std::move(a));
  }
}

}  // namespace

Expression name_fromless_select_columns(Expression query) {
  // Set operations are followed down their left side (the first query names the columns) and
  // subqueries into their query, in a loop: chains of any length stay off the native stack.
  Expression* e = &query;
  for (;;) {
    switch (e->kind()) {
      case NodeKind::Select:
        name_select_projections(e->as<Select>());
        return query;
      case NodeKind::Union: e = &e->as<Union>().left; continue;
      case NodeKind::Intersect: e = &e->as<Intersect>().left; continue;
      case NodeKind::Except: e = &e->as<Except>().left; continue;
      case NodeKind::Subquery: e = &e->as<Subquery>().this_; continue;
      default: return query;
    }
  }
}

Expression tsql_rewrite_cte(Cte cte) {
  if (cte.columns.empty()) cte.this_ = name_fromless_select_columns(std::move(cte.this_));
  return Expression::make<NodeKind::Cte>(std::move(cte));
}

Expression tsql_rewrite_subquery(Subquery subquery) {
  if (subquery.alias && subquery.column_aliases.empty())
    subquery.this_ = name_fromless_select_columns(std::move(subquery.this_));
  return Expression::make<NodeKind::Subquery>(std::move(subquery));
}

Expression tsql_rewrite_select(Select select) {
  // SELECT name = value is T-SQL's spelling of SELECT value AS name; @variable = value assigns.
  for (Expression& p : select.expressions) {
    if (!p.is(NodeKind::Eq)) continue;
    BinaryOp& op = p.as<BinaryOp>();
    Identifier* name = nullptr;
    if (op.left.is(NodeKind::Identifier)) name = &op.left.as<Identifier>();
    else if (Column* c = op.left.get_if<Column>(); c && !c->table) name = &c->name;
    if (!name || name->name.starts_with('@')) continue;
    Alias a;
    a.alias = std::move(*name);
    a.this_ = std::move(op.right);
    p = Expression::make<NodeKind::Alias>(std::move(a));
  }
  inline_named_windows_for_ranking(select);
  std::optional<Identifier> source = single_from_source_name(select);
  for (Expression& p : select.expressions) p = tsql_row_value_predicates(std::move(p), source, false);
  for (Join& j : select.joins) {
    if (j.on) *j.on = tsql_row_value_predicates(std::move(*j.on), source, false);
    if (j.match_condition) *j.match_condition = tsql_row_value_predicates(std::move(*j.match_condition), source, false);
  }
  if (select.prewhere) *select.prewhere = tsql_row_value_predicates(std::move(*select.prewhere), source, false);
  if (select.where_clause) select.where_clause->this_ = tsql_row_value_predicates(std::move(select.where_clause->this_), source, false);
  if (select.having) select.having->this_ = tsql_row_value_predicates(std::move(select.having->this_), source, false);
  if (select.qualify) select.qualify->this_ = tsql_row_value_predicates(std::move(select.qualify->this_), source, false);
  if (select.with)
    for (Cte& cte : select.with->ctes)
      if (cte.columns.empty()) cte.this_ = name_fromless_select_columns(std::move(cte.this_));
  comma_lateral_to_apply(select);
  return Expression::make<NodeKind::Select>(std::move(select));
}

}  // namespace zsql
