// UNNEST table sources as the generator calls of Hive, Spark and Databricks (EXPLODE, or
// INLINE(ARRAYS_ZIP(...)) for zipped arrays) and LATERAL VIEWs; UNNEST of GENERATE_SERIES as a
// derived table of dates.
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

namespace {

// EXPLODE(a) for one array, INLINE(ARRAYS_ZIP(a, b, ...)) for several.
Expression unnest_to_explode_call(UnnestFunc& unnest) {
  if (unnest.expressions.empty()) {
    UnaryFunc explode;
    explode.this_ = std::move(unnest.this_);
    return Expression::make<NodeKind::Explode>(std::move(explode));
  }
  std::vector<Expression> arrays;
  arrays.reserve(unnest.expressions.size() + 1);
  arrays.push_back(std::move(unnest.this_));
  for (Expression& e : unnest.expressions) arrays.push_back(std::move(e));
  std::vector<Expression> zipped;
  zipped.push_back(call("ARRAYS_ZIP", std::move(arrays)));
  return call("INLINE", std::move(zipped));
}

struct UnnestParts {
  std::optional<Identifier> table_alias;
  std::vector<Identifier> column_aliases;
  UnnestFunc unnest;
};

UnnestParts split_unnest_source(Expression node) {
  UnnestParts parts;
  if (node.is(NodeKind::Alias)) {
    Alias& a = node.payload<NodeKind::Alias>();
    parts.table_alias = std::move(a.alias);
    parts.column_aliases = std::move(a.column_aliases);
    if (a.this_.is(NodeKind::Unnest)) parts.unnest = std::move(a.this_.payload<NodeKind::Unnest>());
    else parts.unnest.this_ = std::move(a.this_);
  } else if (node.is(NodeKind::Unnest)) {
    parts.unnest = std::move(node.payload<NodeKind::Unnest>());
    if (parts.unnest.alias) parts.table_alias = std::move(*parts.unnest.alias);
  } else {
    parts.unnest.this_ = std::move(node);
  }
  return parts;
}

bool is_convertible_join(const Join& j) noexcept {
  if (j.kind != JoinKind::Inner && j.kind != JoinKind::Cross) return false;
  if (is_unnest_source(j.this_)) return true;
  return j.this_.is(NodeKind::Lateral) && is_unnest_source(j.this_.payload<NodeKind::Lateral>().this_);
}

LateralView lateral_view_of_join(Join& j) {
  std::optional<Identifier> lateral_alias;
  std::vector<Identifier> lateral_columns;
  Expression source;
  if (j.this_.is(NodeKind::Lateral)) {
    Lateral& l = j.this_.payload<NodeKind::Lateral>();
    if (l.alias) lateral_alias = ident(*l.alias);
    for (const std::string& c : l.column_aliases) lateral_columns.push_back(ident(c));
    source = std::move(l.this_);
  } else {
    source = std::move(j.this_);
  }
  UnnestParts parts = split_unnest_source(std::move(source));
  LateralView view;
  view.this_ = unnest_to_explode_call(parts.unnest);
  if (lateral_alias) view.table_alias = std::move(*lateral_alias);
  else if (parts.table_alias) view.table_alias = std::move(*parts.table_alias);
  else view.table_alias = ident("unnest");
  if (!lateral_columns.empty()) view.column_aliases = std::move(lateral_columns);
  else if (!parts.column_aliases.empty()) view.column_aliases = std::move(parts.column_aliases);
  else view.column_aliases.push_back(ident("unnest"));
  return view;
}

}  // namespace

Result<Expression> unnest_to_lateral_view_explode(Expression node) {
  if (!node.is(NodeKind::Select)) return node;
  Select& s = node.payload<NodeKind::Select>();
  std::vector<Expression>* items = from_items(s);
  bool from_changes = false;
  if (items != nullptr)
    for (const Expression& item : *items) from_changes = from_changes || is_unnest_source(item);
  bool joins_change = false;
  for (const Join& j : s.joins) joins_change = joins_change || is_convertible_join(j);
  if (!from_changes && !joins_change) return node;

  if (from_changes) {
    std::vector<Expression> kept;
    kept.reserve(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
      Expression& item = (*items)[i];
      if (!is_unnest_source(item)) {
        kept.push_back(std::move(item));
      } else if (i == 0) {
        if (item.is(NodeKind::Unnest)) {
          kept.push_back(unnest_to_explode_call(item.payload<NodeKind::Unnest>()));
        } else {
          Expression& inner = item.payload<NodeKind::Alias>().this_;
          inner = unnest_to_explode_call(inner.payload<NodeKind::Unnest>());
          kept.push_back(std::move(item));
        }
      } else {
        UnnestParts parts = split_unnest_source(std::move(item));
        LateralView view;
        view.this_ = unnest_to_explode_call(parts.unnest);
        if (parts.table_alias) view.table_alias = std::move(*parts.table_alias);
        view.column_aliases = std::move(parts.column_aliases);
        s.lateral_views.push_back(std::move(view));
      }
    }
    *items = std::move(kept);
  }
  if (joins_change) {
    std::vector<Join> kept;
    for (Join& j : s.joins) {
      if (is_convertible_join(j)) s.lateral_views.push_back(lateral_view_of_join(j));
      else kept.push_back(std::move(j));
    }
    s.joins = std::move(kept);
  }
  return node;
}

// ---- UNNEST(GENERATE_SERIES(...)) in FROM

namespace {

bool is_series_unnest(const Expression& node) noexcept {
  const UnnestFunc* unnest = unnest_of(node);
  return unnest != nullptr && unnest->this_.is(NodeKind::GenerateSeries);
}

// (SELECT CAST(value AS DATE) FROM GENERATE_SERIES(...) AS _t(value)) AS _unnested_generate_series
Expression unnest_generate_series_to_subquery(const Expression& item) {
  std::vector<Identifier> value_column;
  value_column.push_back(ident("value"));
  Expression series = alias(unnest_of(item)->this_.clone(), ident("_t"), std::move(value_column));
  std::vector<Expression> projection;
  projection.push_back(cast_to_date(column("value")));
  std::vector<Expression> from;
  from.push_back(std::move(series));
  return alias(subquery(bare_select(std::move(projection), std::move(from))), ident("_unnested_generate_series"));
}

}  // namespace

Result<Expression> generate_series_closure(Expression node) {
  if (!node.is(NodeKind::Select)) return node;
  Select& s = node.payload<NodeKind::Select>();
  if (std::vector<Expression>* items = from_items(s))
    for (Expression& item : *items)
      if (is_series_unnest(item)) item = unnest_generate_series_to_subquery(item);
  for (Join& j : s.joins)
    if (is_series_unnest(j.this_)) j.this_ = unnest_generate_series_to_subquery(j.this_);
  return node;
}

}  // namespace zsql
