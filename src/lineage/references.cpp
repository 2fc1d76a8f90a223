// The column references and nested queries of a traced expression.
#include <array>
#include <bitset>
#include <unordered_set>

#include "ast/walk.hpp"
#include "lineage/lineage.hpp"
#include "scope/scope.hpp"

namespace zsql {
namespace {
using K = NodeKind;

// The kinds whose children the reference walk enters; every other kind is a leaf (literals,
// identifiers, stars and every query node, whose columns belong to other scopes).
constexpr std::array kEnteredKinds = {
    "column", "braced_wildcard", "try_catch", "alias", "cast", "collation", "case", "and", "or", "add", "sub", "mul",
    "div", "mod", "eq", "neq", "lt", "lte", "gt", "gte", "like", "i_like", "match", "bitwise_and", "bitwise_or",
    "bitwise_xor", "concat", "adjacent", "ts_match", "property_e_q", "array_contains_all", "array_contained_by",
    "array_overlaps", "j_s_o_n_b_contains_all_top_keys", "j_s_o_n_b_contains_any_top_keys",
    "j_s_o_n_b_delete_at_path", "extends_left", "extends_right", "not", "neg", "bitwise_not", "in", "between",
    "is_null", "is_true", "is_false", "is_json", "is", "member_of", "function", "aggregate_function",
    "window_function", "lateral_view", "ordered", "within_group", "array", "struct", "tuple", "interval",
    "concat_ws", "substring", "upper", "lower", "length", "trim", "l_trim", "r_trim", "replace", "reverse", "left",
    "right", "repeat", "lpad", "rpad", "split", "regexp_like", "regexp_replace", "regexp_extract", "overlay", "abs",
    "round", "floor", "ceil", "power", "sqrt", "cbrt", "ln", "log", "exp", "sign", "greatest", "least",
    "at_time_zone", "date_add", "date_sub", "date_diff", "date_trunc", "extract", "to_date", "to_timestamp", "date",
    "time", "date_from_unix_date", "unix_date", "unix_seconds", "unix_millis", "unix_micros", "unix_to_time_str",
    "time_str_to_date", "date_to_di", "di_to_date", "ts_or_di_to_di", "ts_or_ds_to_datetime",
    "ts_or_ds_to_timestamp", "year_of_week", "year_of_week_iso", "coalesce", "null_if", "if_func", "if_null", "nvl",
    "nvl2", "try_cast", "safe_cast", "count", "sum", "avg", "min", "max", "group_concat", "string_agg", "list_agg",
    "array_agg", "count_if", "sum_if", "stddev", "stddev_pop", "stddev_samp", "variance", "var_pop", "var_samp",
    "median", "mode", "first", "last", "any_value", "approx_distinct", "approx_count_distinct", "approx_percentile",
    "percentile", "logical_and", "logical_or", "skewness", "bitwise_count", "array_concat_agg", "array_unique_agg",
    "bool_xor_agg", "n_tile", "lead", "lag", "first_value", "last_value", "nth_value", "percentile_cont",
    "percentile_disc", "contains", "starts_with", "ends_with", "position", "initcap", "ascii", "chr", "char_func",
    "soundex", "levenshtein", "byte_length", "hex", "lower_hex", "unicode", "mod_func", "rand", "trunc_func",
    "radians", "degrees", "sin", "cos", "tan", "asin", "acos", "atan", "atan2", "is_nan", "is_inf", "int_div",
    "decode", "date_format", "format_date", "year", "month", "day", "hour", "minute", "second", "day_of_week",
    "day_of_week_iso", "day_of_month", "day_of_year", "week_of_year", "quarter", "add_months", "months_between",
    "last_day", "next_day", "epoch", "epoch_ms", "from_unixtime", "unix_timestamp", "make_date", "make_timestamp",
    "timestamp_trunc", "time_str_to_unix", "s_h_a", "s_h_a1_digest", "time_to_unix", "array_func", "array_length",
    "array_size", "cardinality", "array_contains", "array_position", "array_append", "array_prepend",
    "array_concat", "array_sort", "array_reverse", "array_distinct", "array_join", "array_to_string", "unnest",
    "explode", "explode_outer", "array_filter", "array_transform", "array_flatten", "array_compact",
    "array_intersect", "array_union", "array_except", "array_remove", "array_zip", "sequence", "generate",
    "exploding_generate_series", "to_array", "star_map", "struct_func", "struct_extract", "named_struct",
    "map_func", "map_from_entries", "map_from_arrays", "map_keys", "map_values", "map_contains_key", "map_concat",
    "element_at", "transform_keys", "transform_values", "json_extract", "json_extract_scalar", "json_extract_path",
    "json_array", "json_object", "json_query", "json_value", "json_array_length", "json_keys", "json_type",
    "parse_json", "to_json", "json_set", "json_insert", "json_remove", "json_merge_patch", "json_array_agg",
    "json_object_agg", "convert", "typeof", "lambda", "named_argument", "null_safe_eq", "null_safe_neq", "glob",
    "similar_to", "any", "all", "overlaps", "bitwise_left_shift", "bitwise_right_shift", "bitwise_and_agg",
    "bitwise_or_agg", "bitwise_xor_agg", "subscript", "dot", "method_call", "array_slice", "paren", "annotated",
    "lateral", "int64", "j_s_o_n_b_contains", "j_s_o_n_b_extract", "j_s_o_n_extract", "j_s_o_n_b_extract_scalar",
    "j_s_o_n_bool", "m_d5_number_lower64", "m_d5_number_upper64", "date_str_to_date", "date_to_date_str",
    "time_str_to_time", "return_stmt"};

const std::bitset<kKindCount>& entered_kinds() {
  static const std::bitset<kKindCount> set = [] {
    std::bitset<kKindCount> s;
    for (const char* name : kEnteredKinds)
      if (auto k = kind_from_name(name)) s.set(static_cast<std::size_t>(*k));
    return s;
  }();
  return set;
}

bool is_safe_prefix(const Expression& object) {
  if (object.is(K::Column)) {
    const Column& c = object.payload<K::Column>();
    return !c.table.has_value() && !c.name.quoted && equals_ignore_ascii_case(c.name.name, "SAFE");
  }
  if (object.is(K::Identifier)) {
    const Identifier& id = object.payload<K::Identifier>();
    return !id.quoted && equals_ignore_ascii_case(id.name, "SAFE");
  }
  return false;
}

}  // namespace

std::vector<ColumnReference> collect_column_references(const Expression& expression,
                                                       std::optional<DialectType> dialect,
                                                       const std::vector<NamedWindow>& windows) {
  std::vector<ColumnReference> refs;
  std::vector<const Expression*> stack{&expression};
  std::vector<const Expression*> kids;
  const auto& entered = entered_kinds();
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (node->is(K::Column)) {
      const Column& c = node->payload<K::Column>();
      ColumnReference ref;
      if (c.table.has_value()) ref.table = *c.table;
      ref.name = c.name.name;
      refs.push_back(std::move(ref));
      continue;
    }
    if (!entered.test(static_cast<std::size_t>(node->kind()))) continue;
    kids.clear();
    if (node->is(K::WindowFunction)) {
      const WindowFunction& w = node->payload<K::WindowFunction>();
      kids.push_back(&w.this_);
      for (const Expression& e : w.over.partition_by) kids.push_back(&e);
      for (const Ordered& o : w.over.order_by) kids.push_back(&o.this_);
      if (w.over.window_name.has_value()) {
        for (const NamedWindow& named : windows) {
          if (!equals_ignore_ascii_case(named.name.name, w.over.window_name->name)) continue;
          for (const Expression& e : named.spec.partition_by) kids.push_back(&e);
          for (const Ordered& o : named.spec.order_by) kids.push_back(&o.this_);
          break;
        }
      }
    } else if (node->is(K::MethodCall) && dialect == DialectType::BigQuery &&
               is_safe_prefix(node->payload<K::MethodCall>().this_)) {
      for (const Expression& e : node->payload<K::MethodCall>().args) kids.push_back(&e);
    } else {
      kids = children(*node);
    }
    for (const Expression* k : kids) stack.push_back(k);
  }
  return refs;
}

std::vector<ColumnReference> select_column_references(const Expression& expression, const Expression& query,
                                                      std::optional<DialectType> dialect) {
  static const std::vector<NamedWindow> kNone;
  if (query.is(K::Select)) {
    const Select& s = query.payload<K::Select>();
    if (s.windows.has_value()) return collect_column_references(expression, dialect, *s.windows);
  }
  return collect_column_references(expression, dialect, kNone);
}

std::vector<const Expression*> nested_queries(const Expression& expression) {
  std::vector<const Expression*> out;
  std::unordered_set<const Expression*> taken;
  ScopeWalk walk(expression, ScopeWalk::Order::DepthFirst);
  while (const Expression* node = walk.next()) {
    const Expression* query = nullptr;
    switch (node->kind()) {
      case K::Subquery:
        if (!node->payload<K::Subquery>().alias.has_value()) query = &node->payload<K::Subquery>().this_;
        break;
      case K::Any: query = &node->payload<K::Any>().subquery; break;
      case K::All: query = &node->payload<K::All>().subquery; break;
      case K::In:
        if (node->payload<K::In>().query.has_value()) query = &*node->payload<K::In>().query;
        break;
      case K::Exists: query = &node->payload<K::Exists>().this_; break;
      default: break;
    }
    if (query != nullptr && taken.insert(query).second) out.push_back(query);
  }
  return out;
}

}  // namespace zsql
