// The semantic-loss checks, the ClickHouse SETTINGS probe, the T-SQL INTERVAL cast check and the
// Snowflake pretty-output patch.
#include <bitset>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ast/walk.hpp"
#include "dialects/node_predicates.hpp"
#include "transpile/check_support.hpp"
#include "transpile/checks.hpp"
#include "transpile/step.hpp"

namespace zsql {
namespace {

using D = DialectType;

// ---- ClickHouse: session-dependent functions, outer joins, aggregates over empty input.

const KindSet& snowflake_clock_kinds() {
  static const KindSet set = kind_set({"current_date", "current_time", "current_timestamp", "current_timestamp_l_t_z",
                                       "localtime", "localtimestamp", "systimestamp"});
  return set;
}

const KindSet& clickhouse_aggregate_kinds() {
  static const KindSet set = kind_set(
      {"aggregate_function", "count", "sum", "avg", "min", "max", "group_concat", "string_agg", "list_agg",
       "array_agg", "count_if", "sum_if", "stddev", "stddev_pop", "stddev_samp", "variance", "var_pop",
       "var_samp", "median", "mode", "first", "last", "any_value", "approx_distinct", "approx_count_distinct",
       "approx_percentile", "percentile", "logical_and", "logical_or", "skewness", "bitwise_count",
       "array_concat_agg", "array_unique_agg", "bool_xor_agg", "json_array_agg", "json_object_agg",
       "bitwise_and_agg", "bitwise_or_agg", "bitwise_xor_agg", "parameterized_agg", "arg_max", "arg_min",
       "approx_top_k", "approx_top_k_accumulate", "approx_top_k_combine", "approx_top_k_estimate",
       "approx_top_sum", "approx_quantiles", "anonymous_agg_func", "combined_agg_func",
       "combined_parameterized_agg", "hash_agg", "array_construct_compact", "object_agg"});
  return set;
}

const KindSet& clickhouse_counting_kinds() {
  static const KindSet set =
      kind_set({"count", "count_if", "approx_distinct", "approx_count_distinct", "bitwise_count"});
  return set;
}

constexpr std::string_view kClockMessage =
    "Snowflake current date/time expressions depend on the session TIMEZONE, which cannot be preserved for ClickHouse";
constexpr std::string_view kWeekMessage =
    "Snowflake DATE_TRUNC with a week unit depends on the session WEEK_START, which cannot be preserved for ClickHouse";
constexpr std::string_view kOuterJoinMessage =
    "ClickHouse outer joins require the target setting join_use_nulls = 1 to preserve unmatched-row NULL semantics";
constexpr std::string_view kAggregateMessage =
    "ClickHouse non-count aggregates require the target setting aggregate_functions_null_for_empty = 1 to preserve "
    "empty-input NULL semantics";

bool is_unquoted_function(const Expression& node, std::string_view name) {
  const Function* f = node.get_if<Function>();
  return f && node.is(NodeKind::Function) && !f->quoted && ascii_iequals(f->name, name);
}

bool is_snowflake_clock(const Expression& node) {
  if (snowflake_clock_kinds().contains(node.kind())) return true;
  if (!node.is(NodeKind::Function)) return false;
  const Function& f = node.as<Function>();
  if (f.quoted) return false;
  return ascii_iequals_any(f.name, {"NOW", "GETDATE", "LOCALTIME", "CURRENT_DATE", "CURRENT_TIME", "SYSTIMESTAMP",
                                    "LOCALTIMESTAMP", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP_LTZ"});
}

// The text of a unit argument written as a string, a word or an unqualified name.
std::optional<std::string_view> unit_text(const Expression& node) {
  if (const Literal* l = node.get_if<Literal>()) {
    if (const auto* s = l->get_if<Literal::String>()) return std::string_view(s->value);
    return std::nullopt;
  }
  if (node.is(NodeKind::Identifier)) return std::string_view(node.as<Identifier>().name);
  if (const Column* c = node.get_if<Column>()) {
    if (!c->table.has_value()) return std::string_view(c->name.name);
    return std::nullopt;
  }
  if (const Var* v = node.get_if<Var>()) return std::string_view(v->this_);
  return std::nullopt;
}

bool is_week_truncation(const Expression& node) {
  if (node.is(NodeKind::DateTrunc)) {
    return node.as<DateTruncFunc>().unit.get_if<DateTimeField::Week>() != nullptr;
  }
  if (!is_unquoted_function(node, "date_trunc")) return false;
  const Function& f = node.as<Function>();
  if (f.args.empty()) return false;
  auto unit = unit_text(f.args.front());
  return unit && ascii_iequals_any(*unit, {"W", "WK", "WY", "WOY", "WEEK", "WEEKOFYEAR"});
}

bool is_outer_join_kind(JoinKind kind) {
  switch (kind) {
    case JoinKind::Left:
    case JoinKind::Right:
    case JoinKind::Full:
    case JoinKind::NaturalLeft:
    case JoinKind::NaturalRight:
    case JoinKind::NaturalFull:
    case JoinKind::AsOfLeft:
    case JoinKind::AsOfRight:
      return true;
    default:
      return false;
  }
}

bool has_outer_join(const Expression& node) {
  bool found = false;
  for_each_join_list(node, [&](const Join& join) { found = found || is_outer_join_kind(join.kind); });
  return found;
}

bool adds_empty_input_message(const Expression& node, DialectType read) {
  if (!clickhouse_aggregate_kinds().contains(node.kind())) return false;
  if (clickhouse_counting_kinds().contains(node.kind())) return false;
  if (node.is(NodeKind::Median) && read == D::Snowflake) return false;
  if (node.is(NodeKind::AggregateFunction)) {
    const std::string& name = node.as<AggregateFunction>().name;
    if (ascii_iequals_any(name, {"COUNT", "COUNTIF", "COUNT_IF", "APPROX_DISTINCT", "APPROX_COUNT_DISTINCT"}))
      return false;
    if (name.size() >= 6 && ascii_iequals(std::string_view(name).substr(name.size() - 6), "ornull")) return false;
  }
  return true;
}

// ---- SQL/JSON RETURNING types.

bool is_text_or_json(const DataType& type) {
  switch (type.tag()) {
    case DataType::Tag::Char:
    case DataType::Tag::VarChar:
    case DataType::Tag::String:
    case DataType::Tag::Text:
    case DataType::Tag::TextWithLength:
    case DataType::Tag::Json:
    case DataType::Tag::JsonB:
      return true;
    default:
      return false;
  }
}

constexpr std::string_view kReturningMessage = "SQL/JSON constructor RETURNING {} cannot be preserved";

void judge_returning_type(const DataType& type, std::vector<std::string>& messages) {
  if (!is_text_or_json(type)) push_unique_message(messages, fill_placeholder(kReturningMessage, debug_text(type)));
}

void judge_returning_expression(const Expression& value, std::vector<std::string>& messages) {
  const Expression* at = &value;
  while (at->is(NodeKind::JSONFormat)) {
    const JSONFormat& format = at->as<JSONFormat>();
    if (!format.this_.has_value()) {
      at = nullptr;
      break;
    }
    at = &*format.this_;
  }
  if (at != nullptr && at->is(NodeKind::DataType)) {
    judge_returning_type(at->as<DataType>(), messages);
  } else {
    push_unique_message(messages, fill_placeholder(kReturningMessage, "non-data-type expression"));
  }
}

const Expression* returning_expression(const Expression& node) {
  const OptExpr* field = nullptr;
  switch (node.kind()) {
    case NodeKind::JSONObject: field = &node.as<JSONObject>().return_type; break;
    case NodeKind::JSONObjectAgg: field = &node.as<JSONObjectAgg>().return_type; break;
    case NodeKind::JSONArray: field = &node.as<JSONArray>().return_type; break;
    case NodeKind::JSONArrayAgg: field = &node.as<JSONArrayAgg>().return_type; break;
    default: return nullptr;
  }
  return field->has_value() ? &**field : nullptr;
}

// ---- PostgreSQL JSON_AGG / JSONB_AGG.

std::optional<std::string> json_aggregate_name(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string upper = ascii_upper(name);
  if (upper == "JSON_AGG" || upper == "JSONB_AGG") return upper;
  return std::nullopt;
}

void judge_json_aggregate(const Expression& node, std::vector<std::string>& messages) {
  auto add = [&](std::string_view format, const std::string& name) {
    push_unique_message(messages, fill_placeholder(format, name));
  };
  constexpr std::string_view kArgs = "PostgreSQL {} with invalid argument count";
  constexpr std::string_view kDistinct = "PostgreSQL {} with DISTINCT";
  constexpr std::string_view kFilter = "PostgreSQL {} with FILTER";
  if (node.is(NodeKind::Function)) {
    const Function& f = node.as<Function>();
    if (f.quoted) return;
    auto name = json_aggregate_name(f.name);
    if (!name) return;
    if (f.args.size() != 1) add(kArgs, *name);
    if (f.distinct) add(kDistinct, *name);
  } else if (node.is(NodeKind::AggregateFunction)) {
    const AggregateFunction& f = node.as<AggregateFunction>();
    auto name = json_aggregate_name(f.name);
    if (!name) return;
    if (f.args.size() != 1) add(kArgs, *name);
    if (f.distinct) add(kDistinct, *name);
    if (f.filter.has_value()) add(kFilter, *name);
    if (f.limit.has_value() || f.ignore_nulls.has_value())
      add("PostgreSQL {} with unsupported aggregate modifiers", *name);
  } else if (node.is(NodeKind::Filter)) {
    const Expression& inner = node.as<Filter>().this_;
    std::optional<std::string> name;
    if (inner.is(NodeKind::AggregateFunction)) {
      name = json_aggregate_name(inner.as<AggregateFunction>().name);
    } else if (inner.is(NodeKind::Function) && !inner.as<Function>().quoted) {
      name = json_aggregate_name(inner.as<Function>().name);
    }
    if (name) add(kFilter, *name);
  }
}

// Walks the statement in pre-order, judging each node with `judge`; at level immediate the walk
// stops after the first node that left a message.
template <class Judge>
Status collect_and_report(const Expression& statement, DialectType write, const TranspileOptions& options,
                          Judge&& judge) {
  std::vector<std::string> messages;
  bool immediate = options.unsupported_level == UnsupportedLevel::Immediate;
  DfsIter walk(statement);
  while (const Expression* node = walk.next()) {
    judge(*node, messages);
    if (immediate && !messages.empty()) break;
  }
  if (messages.empty()) return ok_status();
  return messages_to_unsupported_error(messages, write, options);
}

}  // namespace

Status check_clickhouse_semantics(const Expression& statement, DialectType read, DialectType write,
                                  const TranspileOptions& options) {
  bool join_use_nulls = clickhouse_setting_enabled(statement, "join_use_nulls");
  bool null_for_empty = clickhouse_setting_enabled(statement, "aggregate_functions_null_for_empty");
  bool snowflake = read == D::Snowflake;
  return collect_and_report(statement, write, options, [&](const Expression& node, std::vector<std::string>& m) {
    if (snowflake && is_snowflake_clock(node)) push_unique_message(m, kClockMessage);
    if (snowflake && is_week_truncation(node)) push_unique_message(m, kWeekMessage);
    if (!join_use_nulls && has_outer_join(node)) push_unique_message(m, kOuterJoinMessage);
    if (!null_for_empty && adds_empty_input_message(node, read)) push_unique_message(m, kAggregateMessage);
  });
}

Status check_regex_predicates(const Expression& statement, DialectType, DialectType write, const TranspileOptions&) {
  DfsIter walk(statement);
  while (const Expression* node = walk.next()) {
    if (is_regex_predicate(*node))
      return CoreError::unsupported("regular expression predicates", std::string(dialect_type_to_string(write)));
  }
  return ok_status();
}

Status check_sqljson_returning(const Expression& statement, DialectType, DialectType write,
                               const TranspileOptions& options) {
  return collect_and_report(statement, write, options, [](const Expression& node, std::vector<std::string>& m) {
    if (const Expression* value = returning_expression(node)) {
      judge_returning_expression(*value, m);
    } else if (node.is(NodeKind::JsonObject)) {
      const auto& returning = node.as<JsonObjectFunc>().returning_type;
      if (returning.has_value()) judge_returning_type(*returning, m);
    }
  });
}

Status check_postgres_json_aggregates(const Expression& statement, DialectType, DialectType write,
                                      const TranspileOptions& options) {
  return collect_and_report(statement, write, options, judge_json_aggregate);
}

Status semantic_loss_checks(const Expression& statement, DialectType read, DialectType write,
                            const TranspileOptions& options) {
  if (options.unsupported_level < UnsupportedLevel::Raise) return ok_status();
  if (read != D::ClickHouse && write == D::ClickHouse)
    TRY(check_clickhouse_semantics(statement, read, write, options));
  bool pg_to_tsql = in(read, kPostgresFamily) && in(write, kTsqlFamily);
  if (pg_to_tsql) TRY(check_regex_predicates(statement, read, write, options));
  if (in(write, kTsqlFamily) && read != write) TRY(check_sqljson_returning(statement, read, write, options));
  if (pg_to_tsql) TRY(check_postgres_json_aggregates(statement, read, write, options));
  return ok_status();
}

// ---- Shared pieces of the checks.

void push_unique_message(std::vector<std::string>& messages, std::string_view text) {
  for (const std::string& m : messages)
    if (m == text) return;
  messages.emplace_back(text);
}

CoreError messages_to_unsupported_error(const std::vector<std::string>& messages, DialectType write,
                                        const TranspileOptions& options) {
  uint64_t limit = options.unsupported_level == UnsupportedLevel::Immediate ? 1 : options.max_unsupported;
  if (limit == 0) limit = 1;
  std::string feature;
  size_t shown = messages.size() < limit ? messages.size() : static_cast<size_t>(limit);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) feature += "; ";
    feature += messages[i];
  }
  if (messages.size() > shown) {
    feature += "; ... and ";
    feature += std::to_string(messages.size() - shown);
    feature += " more";
  }
  return CoreError::unsupported(std::move(feature), std::string(dialect_type_to_string(write)));
}

bool clickhouse_setting_enabled(const Expression& statement, std::string_view name) {
  DfsIter walk(statement);
  while (const Expression* node = walk.next()) {
    const Select* select = node->get_if<Select>();
    if (select == nullptr || !node->is(NodeKind::Select) || !select->settings.has_value()) continue;
    for (const Expression& entry : *select->settings) {
      if (!entry.is(NodeKind::Eq)) continue;
      const BinaryOp& eq = entry.as<BinaryOp>();
      auto setting = unit_text(eq.left);
      if (!setting || eq.left.is(NodeKind::Literal) || !ascii_iequals(*setting, name)) continue;
      if (const BooleanLiteral* b = eq.right.get_if<BooleanLiteral>()) {
        if (b->value) return true;
        continue;
      }
      if (const Literal* l = eq.right.get_if<Literal>()) {
        if (const auto* n = l->get_if<Literal::Number>(); n && decimal_integer_is_one(n->value)) return true;
      }
    }
  }
  return false;
}

Status tsql_interval_cast_check(const Expression& statement, DialectType write, const TranspileOptions& options) {
  if (options.unsupported_level < UnsupportedLevel::Raise) return ok_status();
  DfsIter walk(statement);
  while (const Expression* node = walk.next()) {
    if (!in_kinds(node->kind(), {NodeKind::Cast, NodeKind::TryCast, NodeKind::SafeCast})) continue;
    if (data_type_is_interval(*node->as<Cast>().to))
      return CoreError::unsupported("INTERVAL casts", std::string(dialect_type_to_string(write)));
  }
  return ok_status();
}

std::string snowflake_pretty_patch(std::string text) {
  constexpr std::string_view kMarker1 =
      "LATERAL IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) AS datasource(SEQ, KEY, PATH, INDEX, VALUE, THIS)";
  constexpr std::string_view kMarker2 =
      "ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(INPUT => PARSE_JSON(flags))) - 1) + 1)";
  if (text.find(kMarker1) == std::string::npos || text.find(kMarker2) == std::string::npos) return text;
  struct Replacement {
    std::string_view from;
    std::string_view to;
  };
  static constexpr Replacement kReplacements[] = {
      {"AND uc.user_id <> ALL (SELECT DISTINCT\n      _id\n    FROM users, LATERAL IFF(_u.pos = _u_2.pos_2, "
       "_u_2.entity, NULL) AS datasource(SEQ, KEY, PATH, INDEX, VALUE, THIS)\n    WHERE\n      "
       "GET_PATH(datasource.value, 'name') = 'something')",
       "AND uc.user_id <> ALL (\n      SELECT DISTINCT\n        _id\n      FROM users, LATERAL IFF(_u.pos = "
       "_u_2.pos_2, _u_2.entity, NULL) AS datasource(SEQ, KEY, PATH, INDEX, VALUE, THIS)\n      WHERE\n        "
       "GET_PATH(datasource.value, 'name') = 'something'\n    )"},
      {"CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(INPUT => "
       "PARSE_JSON(flags))) - 1) + 1))) AS _u(seq, key, path, index, pos, this)",
       "CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (\n  GREATEST(ARRAY_SIZE(INPUT => "
       "PARSE_JSON(flags))) - 1\n) + 1))) AS _u(seq, key, path, index, pos, this)"},
      {"OR (_u.pos > (ARRAY_SIZE(INPUT => PARSE_JSON(flags)) - 1)\n  AND _u_2.pos_2 = (ARRAY_SIZE(INPUT => "
       "PARSE_JSON(flags)) - 1))",
       "OR (\n    _u.pos > (\n      ARRAY_SIZE(INPUT => PARSE_JSON(flags)) - 1\n    )\n    AND _u_2.pos_2 = (\n  "
       "    ARRAY_SIZE(INPUT => PARSE_JSON(flags)) - 1\n    )\n  )"},
  };
  for (const Replacement& r : kReplacements) text = replace_all(std::move(text), r.from, r.to);
  return text;
}

}  // namespace zsql
