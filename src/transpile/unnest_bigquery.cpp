// UNNEST sources and array literals of queries read as BigQuery (and PostgreSQL/Redshift UNNEST
// joins bound for the Trino family): STRUCT field names carried along an array literal, later
// UNNEST sources as cross joins, UNNEST aliases as column aliases of a generated table alias,
// DuckDB subqueries for UNNEST of structs, and Redshift navigation paths.
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

namespace {

// ---- STRUCT field names along an array literal

bool is_struct_call(const Expression& node) noexcept { return is_call_named(node, "struct"); }

std::optional<std::vector<Expression>> propagate_struct_field_names(const std::vector<Expression>& elements) {
  if (elements.size() < 2 || !is_struct_call(elements.front())) return std::nullopt;
  const std::vector<Expression>& first_args = elements.front().payload<NodeKind::Function>().args;
  std::vector<const std::string*> names;
  names.reserve(first_args.size());
  bool any_name = false;
  for (const Expression& arg : first_args) {
    const std::string* name = arg.is(NodeKind::Alias) ? &arg.payload<NodeKind::Alias>().alias.name : nullptr;
    any_name = any_name || name != nullptr;
    names.push_back(name);
  }
  if (!any_name) return std::nullopt;

  std::vector<Expression> out;
  out.reserve(elements.size());
  out.push_back(elements.front().clone());
  for (size_t i = 1; i < elements.size(); ++i) {
    const Expression& element = elements[i];
    bool renamable = is_struct_call(element);
    const std::vector<Expression>* args = renamable ? &element.payload<NodeKind::Function>().args : nullptr;
    if (renamable && args->size() != names.size()) renamable = false;
    if (renamable)
      for (const Expression& arg : *args)
        if (arg.is(NodeKind::Alias)) renamable = false;
    if (!renamable) {
      out.push_back(element.clone());
      continue;
    }
    std::vector<Expression> new_args;
    new_args.reserve(args->size());
    for (size_t k = 0; k < args->size(); ++k) {
      Expression value = (*args)[k].clone();
      new_args.push_back(names[k] ? alias(std::move(value), ident(*names[k])) : std::move(value));
    }
    out.push_back(call("STRUCT", std::move(new_args)));
  }
  return out;
}

// ---- UNNEST of structs as a DuckDB subquery

bool is_array_of_structs_cast(const Expression& node) noexcept {
  if (!node.is(NodeKind::Cast)) return false;
  const auto* array = node.payload<NodeKind::Cast>().to->get_if<DataType::Array>();
  return array != nullptr && array->element_type->tag() == DataType::Tag::Struct;
}

bool holds_struct_elements(const Expression& node) noexcept {
  const std::vector<Expression>* elements = nullptr;
  if (node.is(NodeKind::ArrayFunc)) elements = &node.payload<NodeKind::ArrayFunc>().expressions;
  else if (node.is(NodeKind::Array)) elements = &node.payload<NodeKind::Array>().expressions;
  if (elements == nullptr) return false;
  for (const Expression& e : *elements)
    if (e.is(NodeKind::Struct)) return true;
  return false;
}

Expression struct_array_unnest_subquery(UnnestFunc& unnest, std::optional<Identifier> alias_name) {
  std::vector<Expression> args;
  args.reserve(unnest.expressions.size() + 2);
  args.push_back(std::move(unnest.this_));
  for (Expression& e : unnest.expressions) args.push_back(std::move(e));
  args.push_back(named_argument("max_depth", number("2")));
  std::vector<Expression> projection;
  projection.push_back(call("UNNEST", std::move(args)));
  return subquery(bare_select(std::move(projection)), std::move(alias_name));
}

void bigquery_array_literals_for_duckdb(Expression& item) {
  UnnestFunc* unnest = unnest_of(item);
  if (unnest == nullptr) return;
  if (!holds_struct_elements(unnest->this_) && !is_array_of_structs_cast(unnest->this_)) return;
  std::optional<Identifier> name;
  if (item.is(NodeKind::Alias)) name = std::move(item.payload<NodeKind::Alias>().alias);
  item = struct_array_unnest_subquery(*unnest, std::move(name));
}

// ---- UNNEST aliases as column aliases

void unnest_alias_to_column_alias(Expression& item, uint64_t& counter) {
  if (!item.is(NodeKind::Alias)) return;
  Alias& a = item.payload<NodeKind::Alias>();
  if (!a.column_aliases.empty()) return;
  if (!a.this_.is(NodeKind::Unnest) && !is_call_named(a.this_, "explode")) return;
  a.column_aliases.push_back(std::move(a.alias));
  a.alias = ident("_t" + std::to_string(counter++));
}

// Later UNNEST sources of the FROM list become cross joins in front of the existing joins.
void comma_unnest_to_cross_joins(Select& s) {
  std::vector<Expression>* items = from_items(s);
  if (items == nullptr || items->size() < 2) return;
  bool any = false;
  for (size_t i = 1; i < items->size() && !any; ++i) any = is_unnest_source((*items)[i]);
  if (!any) return;
  std::vector<Join> joins;
  std::vector<Expression> kept;
  kept.reserve(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    Expression& item = (*items)[i];
    if (i > 0 && is_unnest_source(item)) joins.push_back(join(std::move(item), JoinKind::Cross));
    else kept.push_back(std::move(item));
  }
  *items = std::move(kept);
  for (Join& j : s.joins) joins.push_back(std::move(j));
  s.joins = std::move(joins);
}

}  // namespace

Result<Expression> bigquery_array_function_rewrite(Expression node) {
  std::vector<Expression>* elements = nullptr;
  if (node.is(NodeKind::ArrayFunc)) elements = &node.payload<NodeKind::ArrayFunc>().expressions;
  else if (node.is(NodeKind::Array)) elements = &node.payload<NodeKind::Array>().expressions;
  if (elements == nullptr) return node;
  if (std::optional<std::vector<Expression>> renamed = propagate_struct_field_names(*elements))
    *elements = std::move(*renamed);
  return node;
}

Result<Expression> bigquery_arrays_for_duckdb(Expression node) {
  if (!node.is(NodeKind::Select)) return node;
  Select& s = node.payload<NodeKind::Select>();
  if (std::vector<Expression>* items = from_items(s))
    for (Expression& item : *items) bigquery_array_literals_for_duckdb(item);
  for (Join& j : s.joins) bigquery_array_literals_for_duckdb(j.this_);
  return node;
}

Result<Expression> bigquery_unnest_rewrite(Expression node) {
  if (!node.is(NodeKind::Select)) return node;
  Select& s = node.payload<NodeKind::Select>();
  uint64_t counter = 0;
  if (std::vector<Expression>* items = from_items(s))
    for (Expression& item : *items) unnest_alias_to_column_alias(item, counter);
  comma_unnest_to_cross_joins(s);
  for (Join& j : s.joins) unnest_alias_to_column_alias(j.this_, counter);
  return node;
}

Result<Expression> bigquery_comma_unnest_to_cross_join(Expression node) {
  if (node.is(NodeKind::Select)) comma_unnest_to_cross_joins(node.payload<NodeKind::Select>());
  return node;
}

namespace {

void unnest_to_navigation_path(Expression& item) {
  if (!item.is(NodeKind::Alias)) return;
  Expression& inner = item.payload<NodeKind::Alias>().this_;
  if (!inner.is(NodeKind::Unnest)) return;
  Expression& array = inner.payload<NodeKind::Unnest>().this_;
  if (!array.is(NodeKind::Dot) && !array.is(NodeKind::Column)) return;
  inner = std::move(array);
}

}  // namespace

Result<Expression> bigquery_unnest_for_redshift(Expression node) {
  if (!node.is(NodeKind::Select)) return node;
  Select& s = node.payload<NodeKind::Select>();
  for (Join& j : s.joins) unnest_to_navigation_path(j.this_);
  if (std::vector<Expression>* items = from_items(s))
    for (Expression& item : *items) unnest_to_navigation_path(item);
  return node;
}

Result<Expression> unnest_alias_for_presto(Expression node) {
  if (!node.is(NodeKind::Select)) return node;
  for (Join& j : node.payload<NodeKind::Select>().joins) {
    if (!j.this_.is(NodeKind::Alias)) continue;
    Alias& a = j.this_.payload<NodeKind::Alias>();
    if (!a.column_aliases.empty() || !is_call_named(a.this_, "unnest")) continue;
    a.column_aliases.push_back(ident(a.alias.name));
    a.alias = ident("_u");
  }
  return node;
}

}  // namespace zsql
