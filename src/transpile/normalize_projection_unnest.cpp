// Set-returning UNNEST in a projection, rebuilt as position-aligned joins for the dialects that
// accept unnesting only as a table source: every array becomes a source that carries the element
// position, joined with a series of positions up to the longest array, and each UNNEST in the
// projection picks the element at the series position.
#include "core/stack_guard.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;

bool is_unnest(const Expression& e) {
  return e.is(NodeKind::Unnest) || (e.is(NodeKind::Function) && iequals(e.as<Function>().name, "unnest"));
}

bool is_arithmetic(const Expression& e) {
  return e.is(NodeKind::Add) || e.is(NodeKind::Sub) || e.is(NodeKind::Mul) || e.is(NodeKind::Div);
}

// The array of the first UNNEST of an item (through aliases and arithmetic, left first).
const Expression* find_unnest_argument(const Expression& e) {
  return stack_guard::run([&]() -> const Expression* {
    if (e.is(NodeKind::Alias)) return find_unnest_argument(e.as<Alias>().this_);
    if (is_arithmetic(e)) {
      if (const Expression* l = find_unnest_argument(e.as<BinaryOp>().left)) return l;
      return find_unnest_argument(e.as<BinaryOp>().right);
    }
    if (e.is(NodeKind::Unnest)) return &e.as<UnnestFunc>().this_;
    if (e.is(NodeKind::Function) && iequals(e.as<Function>().name, "unnest") && !e.as<Function>().args.empty())
      return &e.as<Function>().args[0];
    return nullptr;
  });
}

Expression replace_unnest(const Expression& e, const Expression& replacement) {
  return stack_guard::run([&]() -> Expression {
    if (e.is(NodeKind::Alias)) return replace_unnest(e.as<Alias>().this_, replacement);
    if (is_arithmetic(e)) {
      const BinaryOp& op = e.as<BinaryOp>();
      return make_binary(e.kind(), replace_unnest(op.left, replacement), replace_unnest(op.right, replacement));
    }
    if (is_unnest(e)) return replacement.clone();
    return e.clone();
  });
}

Expression column_ref(std::string_view name, std::optional<std::string_view> table) {
  if (table) return expr::qualified_column(*table, name);
  return expr::column_from_name(name);
}

template <class... A>
std::vector<Expression> args_of(A&&... a) {
  std::vector<Expression> v;
  (v.push_back(std::forward<A>(a)), ...);
  return v;
}

Expression alias_with_columns(Expression source, std::string_view alias, std::vector<std::string_view> columns) {
  Alias a;
  a.this_ = std::move(source);
  a.alias = identifier_new(alias);
  for (std::string_view c : columns) a.column_aliases.push_back(identifier_new(c));
  return Expression::make<NodeKind::Alias>(std::move(a));
}

Expression flatten_input(Expression array) {
  NamedArgument arg;
  arg.name = identifier_new("INPUT");
  arg.value = std::move(array);
  arg.separator = NamedArgSeparator::DArrow;
  return make_function(
      "TABLE", args_of(make_function("FLATTEN", args_of(Expression::make<NodeKind::NamedArgument>(std::move(arg))))));
}

Join cross_join(Expression source) {
  Join j;
  j.this_ = std::move(source);
  j.kind = JoinKind::Cross;
  return j;
}

struct Item {
  const Expression* array;
  std::string col;
  std::string pos;
  std::string source;
  std::string name;
  const Expression* item;
};

}  // namespace

bool contains_unnest(const Expression& e) {
  return stack_guard::run([&]() -> bool {
    if (e.is(NodeKind::Alias)) return contains_unnest(e.as<Alias>().this_);
    if (is_arithmetic(e)) return contains_unnest(e.as<BinaryOp>().left) || contains_unnest(e.as<BinaryOp>().right);
    return is_unnest(e);
  });
}

std::optional<Select> rewrite_unnest_projection(const Select& select, DialectType write) {
  if (!in(write, {D::BigQuery, D::Snowflake, D::Trino, D::Presto})) return std::nullopt;
  const bool bigquery = write == D::BigQuery;
  const bool snowflake = write == D::Snowflake;
  const std::string_view length_name = bigquery ? "ARRAY_LENGTH" : snowflake ? "ARRAY_SIZE" : "CARDINALITY";
  std::vector<Item> items;
  for (const Expression& e : select.expressions) {
    const Expression* array = find_unnest_argument(e);
    if (array == nullptr) continue;
    const size_t i = items.size() + 1;
    Item item;
    item.array = array;
    item.col = i == 1 ? "col" : "col_" + std::to_string(i);
    item.pos = "pos_" + std::to_string(i + 1);
    item.source = "_u_" + std::to_string(i + 1);
    item.name = e.is(NodeKind::Alias) ? e.as<Alias>().alias.name : item.col;
    item.item = &e;
    items.push_back(std::move(item));
  }
  if (items.empty()) return std::nullopt;
  auto series_pos = [&] { return column_ref("pos", bigquery ? std::nullopt : std::optional<std::string_view>("_u")); };
  auto item_ref = [&](const Item& it, const std::string& name) {
    return column_ref(name, bigquery ? std::nullopt : std::optional<std::string_view>(it.source));
  };
  auto length_of = [&](const Expression& a) { return make_function(length_name, args_of(a.clone())); };
  // The projection.
  std::vector<Expression> projection;
  for (const Item& it : items) {
    Expression condition = make_binary(NodeKind::Eq, series_pos(), item_ref(it, it.pos));
    std::vector<Expression> pick_args = args_of(std::move(condition), item_ref(it, it.name));
    if (bigquery || snowflake) pick_args.push_back(make_null());
    Expression pick = make_function(snowflake ? "IFF" : "IF", std::move(pick_args));
    Alias a;
    a.this_ = replace_unnest(*it.item, pick);
    a.alias = identifier_new(it.name);
    projection.push_back(Expression::make<NodeKind::Alias>(std::move(a)));
  }
  // The series of positions.
  std::vector<Expression> lengths;
  for (const Item& it : items) lengths.push_back(length_of(*it.array));
  Expression longest = make_function("GREATEST", std::move(lengths));
  Expression series;
  if (bigquery) {
    Expression range = make_function(
        "GENERATE_ARRAY", args_of(make_number(0), make_binary(NodeKind::Sub, std::move(longest), make_number(1))));
    UnnestFunc u;
    u.this_ = std::move(range);
    series = alias_with_columns(Expression::make<NodeKind::Unnest>(std::move(u)), "pos", {});
  } else if (snowflake) {
    Expression end = make_binary(
        NodeKind::Add, make_paren(make_binary(NodeKind::Sub, std::move(longest), make_number(1))), make_number(1));
    series = alias_with_columns(
        flatten_input(make_function("ARRAY_GENERATE_RANGE", args_of(make_number(0), std::move(end)))), "_u",
        {"seq", "key", "path", "index", "pos", "this"});
  } else {
    UnnestFunc u;
    u.this_ = make_function("SEQUENCE", args_of(make_number(1), std::move(longest)));
    series = alias_with_columns(Expression::make<NodeKind::Unnest>(std::move(u)), "_u", {"pos"});
  }
  // The per-array sources and filters.
  std::vector<Expression> sources;
  std::optional<Expression> filter;
  for (const Item& it : items) {
    if (bigquery) {
      UnnestFunc u;
      u.this_ = it.array->clone();
      u.alias = identifier_new(it.name);
      u.offset_alias = identifier_new(it.pos);
      u.with_ordinality = true;
      sources.push_back(Expression::make<NodeKind::Unnest>(std::move(u)));
    } else if (snowflake) {
      sources.push_back(alias_with_columns(flatten_input(it.array->clone()), it.source,
                                           {"seq", "key", "path", it.pos, it.name, "this"}));
    } else {
      UnnestFunc u;
      u.this_ = it.array->clone();
      u.with_ordinality = true;
      sources.push_back(
          alias_with_columns(Expression::make<NodeKind::Unnest>(std::move(u)), it.source, {it.name, it.pos}));
    }
    auto last = [&] {
      if (bigquery || snowflake) return make_paren(make_binary(NodeKind::Sub, length_of(*it.array), make_number(1)));
      return length_of(*it.array);
    };
    Expression f = make_binary(NodeKind::Or, make_binary(NodeKind::Eq, series_pos(), item_ref(it, it.pos)),
                               make_paren(make_binary(NodeKind::And, make_binary(NodeKind::Gt, series_pos(), last()),
                                                      make_binary(NodeKind::Eq, item_ref(it, it.pos), last()))));
    if (items.size() == 1)
      filter = std::move(f);
    else if (!filter.has_value())
      filter = make_paren(std::move(f));
    else
      filter = make_binary(NodeKind::And, std::move(*filter), make_paren(std::move(f)));
  }
  Select out = clone(select);
  out.expressions = std::move(projection);
  if (!out.from.has_value()) {
    From from;
    from.expressions.push_back(std::move(series));
    out.from = std::move(from);
  } else {
    out.joins.push_back(cross_join(std::move(series)));
  }
  for (Expression& s : sources) out.joins.push_back(cross_join(std::move(s)));
  if (out.where_clause.has_value())
    out.where_clause->this_ = make_binary(NodeKind::And, std::move(out.where_clause->this_), std::move(*filter));
  else
    out.where_clause = Where{.this_ = std::move(*filter)};
  return out;
}

}  // namespace zsql::norm
