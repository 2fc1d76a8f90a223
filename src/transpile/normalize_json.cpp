// The JSON family: parsing, serialising, construction and aggregation of JSON values, key
// listing, and the extraction of values by path, with the path-text helpers it uses.
#include <charconv>
#include <limits>

#include "ast/debug.hpp"
#include "core/stack_guard.hpp"
#include "rewrite/engine.hpp"
#include "transpile/normalize_internal.hpp"

namespace zsql::norm {

namespace {

using D = DialectType;
using T = DataType::Tag;
constexpr DialectSet kTsqlFamily{D::TSQL, D::Fabric};
constexpr DialectSet kHiveFamily{D::Hive, D::Spark, D::Databricks};
constexpr DialectSet kPostgresLike{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB};

enum JsonAction : uint8_t {
  kStripReturning = 0,
  kBuildObject = 1,
  kJsonAgg = 2,
  kExtractPathForm = 3,
  kGetJsonObject = 4,
  kQueryValue = 5,
  kParseCall = 6,
  kVariant = 7,
  kTryParse = 8,
  kJsonParse = 9,
  kIsJson = 10,
  kToJsonCast = 11,
  kFromJson = 12,
  kToJson = 13,
  kGetPath = 14,
  kGroupObject = 15,
  kJsonExists = 16,
  kArrowForm = 17,
  kTsqlQueryValue = 18,
  kClickHouseString = 19,
  kClickHouseExtract = 20,
  kScalarExtraction = 21,
  kMysqlBigQueryPath = 22,
  kObjectKeys = 23,
  kDropParseJson = 24,
};

template <class... A>
std::vector<Expression> args_of(A&&... a) {
  std::vector<Expression> v;
  (v.push_back(std::forward<A>(a)), ...);
  return v;
}

bool is_text_kind(const DataType& t) {
  switch (t.tag()) {
    case T::Char:
    case T::VarChar:
    case T::String:
    case T::Text:
    case T::TextWithLength:
      return true;
    default:
      return false;
  }
}

bool is_unicode_space_char(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_space(std::string_view t) {
  while (!t.empty() && is_unicode_space_char(t.front())) t.remove_prefix(1);
  while (!t.empty() && is_unicode_space_char(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace

// ---- Path texts ---------------------------------------------------------------------------

std::vector<std::string> split_json_path_keys(std::string_view path) {
  std::vector<std::string> keys;
  if (path.empty()) return keys;
  if (path.starts_with("$."))
    path.remove_prefix(2);
  else if (path.starts_with("$"))
    path.remove_prefix(1);
  std::string current;
  size_t i = 0;
  auto flush = [&] {
    if (!current.empty()) keys.push_back(std::move(current));
    current.clear();
  };
  while (i < path.size()) {
    char ch = path[i];
    if (ch == '.') {
      flush();
      ++i;
    } else if (ch == '[') {
      flush();
      ++i;
      std::string content;
      while (i < path.size() && path[i] != ']') {
        if (path[i] == '"' || path[i] == '\'') {
          char quote = path[i++];
          while (i < path.size() && path[i] != quote) content += path[i++];
          if (i < path.size()) ++i;
        } else {
          content += path[i++];
        }
      }
      if (i < path.size()) ++i;  // the closing bracket
      if (content != "*") keys.push_back(std::move(content));
    } else {
      current += ch;
      ++i;
    }
  }
  flush();
  return keys;
}

std::string clean_json_path_wildcards(std::string_view path) {
  std::string out = replace_all(path, "[*]", "");
  out = replace_all(out, "..", ".");
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::string json_path_quoted_brackets_to_dots(std::string_view path) {
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] != '[') {
      out += path[i++];
      continue;
    }
    ++i;
    std::string content;
    bool quoted = false;
    while (i < path.size() && path[i] != ']') {
      if (path[i] == '"' || path[i] == '\'') {
        quoted = true;
        char quote = path[i++];
        while (i < path.size() && path[i] != quote) content += path[i++];
        if (i < path.size()) ++i;
      } else {
        content += path[i++];
      }
    }
    if (i < path.size()) ++i;
    if (content == "*")
      out += "[*]";
    else if (quoted)
      out += ".\"" + content + "\"";
    else
      out += "[" + content + "]";
  }
  return out;
}

std::string json_path_double_to_single_quoted_keys(std::string_view path) {
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '[' && i + 1 < path.size() && path[i + 1] == '"') {
      out += "['";
      i += 2;
      while (i < path.size() && path[i] != '"') out += path[i++];
      out += '\'';
      if (i < path.size()) ++i;
      continue;
    }
    out += path[i++];
  }
  return out;
}

std::string strip_json_path_root(std::string_view path) {
  if (path.empty() || path == "$") return "";
  if (path.starts_with("$.")) return std::string(path.substr(2));
  if (path.starts_with("$")) return std::string(path.substr(1));
  return std::string(path);
}

void append_json_path_segment(std::string& buffer, std::string_view key, bool numeric_keys) {
  auto all_of = [&](auto pred) {
    for (char c : key)
      if (!pred(c)) return false;
    return true;
  };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto word = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (numeric_keys && !key.empty() && all_of(digit)) {
    buffer += "[";
    buffer += key;
    buffer += "]";
    return;
  }
  if (!key.empty() && key[0] != '$' && all_of(word)) {
    buffer += ".";
    buffer += key;
    return;
  }
  std::string escaped = replace_all(replace_all(key, "\\", "\\\\"), "\"", "\\\"");
  buffer += ".\"" + escaped + "\"";
}

std::optional<std::vector<std::string>> parse_text_array_path(std::string_view text) {
  text = trim_space(text);
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::string_view body = text.substr(1, text.size() - 2);
  std::vector<std::string> items;
  std::string current;
  bool quoted = false;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (!quoted) {
      if (c == '"')
        quoted = true;
      else if (c == ',') {
        items.emplace_back(trim_space(current));
        current.clear();
      } else
        current += c;
    } else {
      if (c == '\\' && i + 1 < body.size())
        current += body[++i];
      else if (c == '"' && i + 1 < body.size() && body[i + 1] == '"') {
        current += '"';
        ++i;
      } else if (c == '"')
        quoted = false;
      else
        current += c;
    }
  }
  items.emplace_back(trim_space(current));
  return items;
}

std::string json_path_from_text(std::string_view text, bool numeric_keys) {
  text = trim_space(text);
  std::string lower = ascii_lower(text);
  if (text.starts_with("$") || std::string_view(lower).starts_with("lax $") ||
      std::string_view(lower).starts_with("strict $"))
    return json_path_quoted_brackets_to_dots(text);
  if (text.starts_with("[")) return "$" + json_path_quoted_brackets_to_dots(text);
  if (numeric_keys && !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos)
    return "$[" + std::string(text) + "]";
  std::string out = "$";
  append_json_path_segment(out, text, false);
  return out;
}

Expression json_path_literal_from_arg(Expression arg, bool text_array_form, bool numeric_keys) {
  if (const std::string* n = number_literal_text(arg)) return make_string("$[" + *n + "]");
  const std::string* s = string_literal_text(arg);
  if (s == nullptr) return arg;
  if (text_array_form) {
    if (auto items = parse_text_array_path(*s)) {
      std::string path = "$";
      for (const std::string& item : *items) append_json_path_segment(path, item, true);
      return make_string(std::move(path));
    }
  }
  return make_string(json_path_from_text(*s, numeric_keys));
}

Expression json_path_literal_from_args(std::vector<Expression> args) {
  if (args.size() == 1) return json_path_literal_from_arg(std::move(args[0]), true, true);
  std::vector<std::string> keys;
  for (Expression& a : args) {
    if (const std::string* s = string_literal_text(a)) {
      if (auto items = parse_text_array_path(*s)) {
        for (std::string& item : *items) keys.push_back(std::move(item));
      } else {
        keys.push_back(*s);
      }
    } else if (const std::string* n = number_literal_text(a)) {
      keys.push_back(*n);
    } else {
      return std::move(a);
    }
  }
  std::string path = "$";
  for (const std::string& key : keys) append_json_path_segment(path, key, true);
  return make_string(std::move(path));
}

Expression clickhouse_json_index_literal(std::string_view text) {
  std::optional<int64_t> v = read_i64(text);
  if (!v) return make_number_text(std::string(text));
  if (*v >= 0 && *v < std::numeric_limits<int64_t>::max()) return make_number(*v + 1);
  if (*v < 0) return make_number(*v);
  return make_number_text(std::string(text));
}

std::vector<Expression> clickhouse_json_extract_steps(Expression path, bool text_array_form) {
  std::vector<Expression> steps;
  if (const std::string* n = number_literal_text(path)) {
    steps.push_back(clickhouse_json_index_literal(*n));
    return steps;
  }
  const std::string* s = string_literal_text(path);
  if (s == nullptr) {
    steps.push_back(std::move(path));
    return steps;
  }
  std::vector<std::string> items;
  if (text_array_form) {
    if (auto parsed = parse_text_array_path(*s))
      items = std::move(*parsed);
    else
      items.push_back(*s);
  } else {
    items.push_back(*s);
  }
  for (const std::string& item : items) {
    if (auto v = read_i64(item))
      steps.push_back(clickhouse_json_index_literal(std::to_string(*v)));
    else
      steps.push_back(make_string(item));
  }
  return steps;
}

Expression build_clickhouse_json_extract(Expression json, std::vector<Expression> steps) {
  std::vector<Expression> args;
  args.push_back(std::move(json));
  for (Expression& s : steps) args.push_back(std::move(s));
  args.push_back(make_string("Nullable(String)"));
  return make_function("JSONExtract", std::move(args));
}

std::string from_json_schema_text(const DataType& t) {
  return stack_guard::run([&]() -> std::string {
    switch (t.tag()) {
      case T::Boolean:
        return "BOOLEAN";
      case T::TinyInt:
        return "TINYINT";
      case T::SmallInt:
        return "SMALLINT";
      case T::Int:
        return "INT";
      case T::BigInt:
        return "BIGINT";
      case T::Float:
        return "FLOAT";
      case T::Double:
        return "DOUBLE";
      case T::Decimal: {
        const auto& d = t.as<DataType::Decimal>();
        if (!d.precision.has_value()) return "DECIMAL";
        if (!d.scale.has_value()) return "DECIMAL(" + std::to_string(*d.precision) + ")";
        return "DECIMAL(" + std::to_string(*d.precision) + ", " + std::to_string(*d.scale) + ")";
      }
      case T::Char:
      case T::VarChar:
      case T::String:
      case T::Text:
      case T::Json:
      case T::JsonB:
        return "STRING";
      case T::Binary:
        return "BINARY";
      case T::Date:
        return "DATE";
      case T::Timestamp:
        return "TIMESTAMP";
      case T::Array:
        return "ARRAY<" + from_json_schema_text(*t.as<DataType::Array>().element_type) + ">";
      case T::Struct: {
        std::string out = "STRUCT<";
        bool first = true;
        for (const StructField& f : t.as<DataType::Struct>().fields) {
          if (!first) out += ", ";
          first = false;
          if (!f.name.empty()) out += f.name + ": ";
          out += from_json_schema_text(*f.data_type);
        }
        return out + ">";
      }
      case T::Map:
        return "MAP<" + from_json_schema_text(*t.as<DataType::Map>().key_type) + ", " +
               from_json_schema_text(*t.as<DataType::Map>().value_type) + ">";
      case T::Custom:
        return t.as<DataType::Custom>().name;
      default: {
        std::string text;
        DebugFormatter out(text);
        write_debug(t, out);
        return text;
      }
    }
  });
}

// ---- RETURNING lowering -------------------------------------------------------------------

std::optional<DataType> json_return_data_type(std::optional<Expression> type) {
  if (!type.has_value()) return std::nullopt;
  if (type->is(NodeKind::DataType)) return std::move(type->as<DataType>());
  if (type->is(NodeKind::JSONFormat)) {
    JSONFormat& f = type->as<JSONFormat>();
    return json_return_data_type(std::move(f.this_));
  }
  return std::nullopt;
}

Result<Expression> json_returning_step(Expression node);

namespace {
Result<Expression> rewrite_child(Expression child) {
  return transform_bottom_up(std::move(child), StepRef(json_returning_step));
}

Status rewrite_children(std::vector<Expression>& list) {
  for (Expression& e : list) {
    TRY_ASSIGN(e, rewrite_child(std::move(e)));
  }
  return ok_status();
}
}  // namespace

Result<Expression> strip_json_returning(Expression node) {
  std::optional<DataType> type;
  switch (node.kind()) {
    case NodeKind::JSONObject: {
      JSONObject& o = node.as<JSONObject>();
      TRY(rewrite_children(o.expressions));
      type = json_return_data_type(std::move(o.return_type));
      o.return_type.reset();
      o.encoding.reset();
      break;
    }
    case NodeKind::JSONObjectAgg: {
      JSONObjectAgg& o = node.as<JSONObjectAgg>();
      TRY(rewrite_children(o.expressions));
      type = json_return_data_type(std::move(o.return_type));
      o.return_type.reset();
      o.encoding.reset();
      break;
    }
    case NodeKind::JSONArray: {
      JSONArray& a = node.as<JSONArray>();
      TRY(rewrite_children(a.expressions));
      type = json_return_data_type(std::move(a.return_type));
      a.return_type.reset();
      break;
    }
    case NodeKind::JSONArrayAgg: {
      JSONArrayAgg& a = node.as<JSONArrayAgg>();
      TRY_ASSIGN(a.this_, rewrite_child(std::move(a.this_)));
      type = json_return_data_type(std::move(a.return_type));
      a.return_type.reset();
      break;
    }
    case NodeKind::JsonObject: {
      JsonObjectFunc& o = node.as<JsonObjectFunc>();
      for (auto& [key, value] : o.pairs) {
        TRY_ASSIGN(key, rewrite_child(std::move(key)));
        TRY_ASSIGN(value, rewrite_child(std::move(value)));
      }
      if (o.returning_type.has_value()) type = std::move(*o.returning_type);
      o.returning_type = std::nullopt;
      o.format_json = false;
      o.encoding.reset();
      break;
    }
    default:
      return node;
  }
  if (type.has_value() && is_text_kind(*type)) return make_cast(std::move(node), std::move(*type));
  return node;
}

Result<Expression> json_returning_step(Expression node) {
  if (has_json_returning_type(node)) return strip_json_returning(std::move(node));
  return node;
}

// ---- Triggers -----------------------------------------------------------------------------

namespace {

constexpr DialectSet kAny = kAnyDialect;

const JsonExtractFunc& extract(const Expression& n) { return n.as<JsonExtractFunc>(); }
bool no_arrow(const Expression& n, const NormalizationContext&) { return !extract(n).arrow_syntax; }
bool no_arrows(const Expression& n, const NormalizationContext&) {
  return !extract(n).arrow_syntax && !extract(n).hash_arrow_syntax;
}
bool any_arrow(const Expression& n, const NormalizationContext&) {
  return extract(n).arrow_syntax || extract(n).hash_arrow_syntax;
}
bool dollar_path(const Expression& n, const NormalizationContext&) {
  const std::string* text = string_literal_text(extract(n).path);
  return text != nullptr && text->starts_with('$');
}
const DataType& cast_type(const Expression& n) { return *n.as<Cast>().to; }
bool to_json(const Expression& n, const NormalizationContext&) { return cast_type(n).is<DataType::Json>(); }
bool string_to_json(const Expression& n, const NormalizationContext& c) {
  return to_json(n, c) && is_string_literal(n.as<Cast>().this_);
}
bool to_json_or_jsonb(const Expression& n, const NormalizationContext&) {
  return cast_type(n).is<DataType::Json>() || cast_type(n).is<DataType::JsonB>();
}
bool parsed_json_to_nested(const Expression& n, const NormalizationContext&) {
  const DataType& t = cast_type(n);
  if (!t.is<DataType::Array>() && !t.is<DataType::Struct>() && !t.is<DataType::Map>()) return false;
  const Expression& x = n.as<Cast>().this_;
  return x.is(NodeKind::ParseJson) || is_function_named(x, "JSON_EXTRACT_SCALAR") ||
         is_function_named(x, "GET_JSON_OBJECT") || is_function_named(x, "JSON_EXTRACT");
}

// The kind triggers of the family, in the order they are tried.
constexpr KindRule kJsonRules[] = {
    {NodeKind::JsonExtract, kAny, kTsqlFamily, nullptr, kTsqlQueryValue},
    {NodeKind::JsonExtract, kAny, {D::ClickHouse}, nullptr, kClickHouseString},
    {NodeKind::JsonExtract, kAny, kHiveFamily, nullptr, kExtractPathForm},
    {NodeKind::JsonExtract, kAny, {D::Snowflake}, nullptr, kGetPath},
    {NodeKind::JsonExtract, all_but({D::PostgreSQL, D::Redshift, D::Materialize}), {D::PostgreSQL, D::Redshift},
     dollar_path, kExtractPathForm},
    {NodeKind::JsonExtract, kAny, {D::MySQL, D::BigQuery}, no_arrow, kMysqlBigQueryPath},
    {NodeKind::JsonExtract, kAny, {D::DuckDB, D::SQLite}, no_arrow, kArrowForm},
    {NodeKind::JsonExtractScalar, kAny, kTsqlFamily, nullptr, kTsqlQueryValue},
    {NodeKind::JsonExtractScalar, {D::PostgreSQL}, {D::ClickHouse}, any_arrow, kClickHouseExtract},
    {NodeKind::JsonExtractScalar, kAny, {D::ClickHouse}, nullptr, kClickHouseString},
    {NodeKind::JsonExtractScalar, kAny, kHiveFamily, nullptr, kGetJsonObject},
    {NodeKind::JsonExtractScalar, kAny, {D::PostgreSQL, D::Snowflake, D::DuckDB, D::SQLite, D::Redshift}, no_arrows,
     kScalarExtraction},
    {NodeKind::JsonExtractPath, kAny, kTsqlFamily, nullptr, kTsqlQueryValue},
    {NodeKind::JsonQuery, kAny, kAny, nullptr, kQueryValue},
    {NodeKind::JsonValue, kAny, kAny, nullptr, kQueryValue},
    {NodeKind::JsonKeys, kAny, {D::Snowflake, D::Spark, D::Databricks}, nullptr, kObjectKeys},
    {NodeKind::ParseJson, kAny, {D::MySQL, D::SQLite, D::Doris, D::StarRocks}, nullptr, kDropParseJson},
    {NodeKind::ToJson, kAny, {D::BigQuery, D::DuckDB, D::Trino, D::Presto}, nullptr, kToJson},
    {NodeKind::Cast, {D::DuckDB}, {D::Snowflake}, to_json, kVariant},
    {NodeKind::Cast, kAny, {D::Snowflake, D::Trino, D::Presto, D::Athena}, string_to_json, kParseCall},
    {NodeKind::Cast, {D::DuckDB}, {D::Spark, D::Databricks}, to_json, kToJsonCast},
    {NodeKind::Cast, {D::DuckDB}, {D::Trino, D::Presto, D::Athena}, to_json, kParseCall},
    {NodeKind::Cast, {D::DuckDB}, kAny, to_json, kStop},
    {NodeKind::Cast, kAny, {D::Spark, D::Databricks}, to_json_or_jsonb, kToJsonCast},
    {NodeKind::Cast, kAny, {D::Spark, D::Databricks}, parsed_json_to_nested, kFromJson},
    {NodeKind::TryCast, {D::DuckDB}, {D::Trino, D::Presto, D::Athena}, to_json, kTryParse},
};

}  // namespace

std::optional<uint8_t> json_trigger(const Expression& node, const NormalizationContext& c) {
  return first_kind_rule<kJsonRules>(node, c);
}

std::optional<uint8_t> json_function_trigger(const Function& f, std::string_view n, const NormalizationContext& c) {
  const size_t argc = f.args.size();
  if ((n == "JSON_BUILD_OBJECT" || n == "JSONB_BUILD_OBJECT") && in(c.read, kPostgresLike) &&
      in(c.write, kTsqlFamily) && argc % 2 == 0)
    return kBuildObject;
  if ((n == "JSON_AGG" || n == "JSONB_AGG") && in(c.read, kPostgresLike) && in(c.write, kTsqlFamily) && argc == 1 &&
      !f.quoted)
    return kJsonAgg;
  if (n == "JSONB_EXISTS" && c.write == D::DuckDB && argc == 2) return kJsonExists;
  if ((n == "JSON_OBJECT_AGG" || n == "JSONB_OBJECT_AGG") && c.write == D::DuckDB && argc == 2) return kGroupObject;
  if (c.read == D::DuckDB && in(c.write, {D::Trino, D::Presto, D::Athena}) && argc == 1) {
    if (n == "JSON") return kJsonParse;
    if (n == "JSON_VALID") return kIsJson;
  }
  return std::nullopt;
}

std::optional<uint8_t> json_aggregate_function_trigger(const AggregateFunction&, std::string_view n,
                                                       const NormalizationContext& c) {
  if ((n == "JSON_AGG" || n == "JSONB_AGG") && in(c.read, kPostgresLike) && in(c.write, kTsqlFamily)) return kJsonAgg;
  if ((n == "JSON_OBJECT_AGG" || n == "JSONB_OBJECT_AGG") && c.write == D::DuckDB) return kGroupObject;
  return std::nullopt;
}

// ---- Rewrites -----------------------------------------------------------------------------

namespace {

Expression isnull_query_value(Expression x, Expression p) {
  Expression query = make_function("JSON_QUERY", args_of(x.clone(), p.clone()));
  Expression value = make_function("JSON_VALUE", args_of(std::move(x), std::move(p)));
  return make_function("ISNULL", args_of(std::move(query), std::move(value)));
}

// A path string literal whose text is rewritten by `rewrite`; the literal stays when the text
// does not change.
template <class F>
void rewrite_path_text(Expression& path, F rewrite) {
  const std::string* text = string_literal_text(path);
  if (text == nullptr) return;
  std::string out = rewrite(*text);
  if (out != *text) path = make_string(std::move(out));
}

Expression extract_path_form(Expression node, DialectType write) {
  JsonExtractFunc& j = node.as<JsonExtractFunc>();
  if (in(write, {D::PostgreSQL, D::Redshift})) {
    std::vector<Expression> args;
    args.push_back(std::move(j.this_));
    if (const std::string* text = string_literal_text(j.path)) {
      for (std::string& key : split_json_path_keys(*text)) args.push_back(make_string(std::move(key)));
    } else {
      args.push_back(std::move(j.path));
    }
    return make_function(write == D::PostgreSQL ? "JSON_EXTRACT_PATH" : "JSON_EXTRACT_PATH_TEXT", std::move(args));
  }
  rewrite_path_text(j.path, [](const std::string& t) { return json_path_double_to_single_quoted_keys(t); });
  return make_function("GET_JSON_OBJECT", args_of(std::move(j.this_), std::move(j.path)));
}

Expression query_value(Expression node, DialectType write) {
  const bool query = node.is(NodeKind::JsonQuery);
  JsonExtractFunc& j = node.as<JsonExtractFunc>();
  switch (write) {
    case D::PostgreSQL:
    case D::Redshift:
      return make_function("JSON_EXTRACT_PATH_TEXT", args_of(std::move(j.this_), std::move(j.path)));
    case D::Snowflake: {
      Expression d = (j.this_.is(NodeKind::ParseJson) || is_function_named(j.this_, "PARSE_JSON"))
                         ? std::move(j.this_)
                         : make_function("PARSE_JSON", args_of(std::move(j.this_)));
      const std::string* text = string_literal_text(j.path);
      if (text != nullptr && text->size() >= 2 && text->starts_with("$.")) j.path = make_string(text->substr(2));
      return make_function("GET_PATH", args_of(std::move(d), std::move(j.path)));
    }
    case D::DuckDB:
    case D::SQLite: {
      JsonExtractFunc out = std::move(j);
      out.arrow_syntax = true;
      out.hash_arrow_syntax = false;
      return Expression::make<NodeKind::JsonExtract>(std::move(out));
    }
    case D::Hive:
    case D::Spark:
    case D::Databricks:
      return make_function("GET_JSON_OBJECT", args_of(std::move(j.this_), std::move(j.path)));
    case D::TSQL:
    case D::Fabric:
      return isnull_query_value(std::move(j.this_), std::move(j.path));
    default:
      return make_function(query ? "JSON_QUERY" : "JSON_VALUE", args_of(std::move(j.this_), std::move(j.path)));
  }
}

Expression get_path(Expression node) {
  JsonExtractFunc& j = node.as<JsonExtractFunc>();
  Expression& x = j.this_;
  Expression d;
  if (x.is(NodeKind::Function) && iequals(x.as<Function>().name, "JSON") && x.as<Function>().args.size() == 1)
    d = make_function("PARSE_JSON", args_of(std::move(x.as<Function>().args[0])));
  else if (is_function_named(x, "PARSE_JSON") || is_function_named(x, "GET_PATH"))
    d = std::move(x);
  else
    d = make_function("PARSE_JSON", args_of(std::move(x)));
  Expression p;
  if (const std::string* text = string_literal_text(j.path)) {
    if (text->starts_with("$."))
      p = make_string(clean_json_path_wildcards(std::string_view(*text).substr(2)));
    else if (text->starts_with("$"))
      p = make_string(clean_json_path_wildcards(std::string_view(*text).substr(1)));
    else
      p = std::move(j.path);
  } else if (j.path.is(NodeKind::JSONPath)) {
    std::string joined;
    bool any = false;
    for (const Expression& seg : j.path.as<JSONPath>().expressions) {
      if (!seg.is(NodeKind::JSONPathKey)) continue;
      const std::string* key = string_literal_text(seg.as<JSONPathKey>().this_);
      if (key == nullptr) continue;
      if (any) joined += ".";
      joined += *key;
      any = true;
    }
    p = any ? make_string(std::move(joined)) : std::move(j.path);
  } else {
    p = std::move(j.path);
  }
  return make_function("GET_PATH", args_of(std::move(d), std::move(p)));
}

Expression tsql_query_value(Expression node) {
  Expression x;
  Expression p;
  std::string_view function;
  if (node.is(NodeKind::JsonExtractPath)) {
    JsonPathFunc& j = node.as<JsonPathFunc>();
    x = std::move(j.this_);
    p = json_path_literal_from_args(std::move(j.paths));
    function = "JSON_QUERY";
  } else {
    const bool scalar = node.is(NodeKind::JsonExtractScalar);
    JsonExtractFunc& j = node.as<JsonExtractFunc>();
    x = std::move(j.this_);
    if (scalar) {
      p = json_path_literal_from_arg(std::move(j.path), j.hash_arrow_syntax, j.hash_arrow_syntax);
      if (j.arrow_syntax || j.hash_arrow_syntax) function = "JSON_VALUE";
    } else {
      p = json_path_literal_from_arg(std::move(j.path), false, false);
      if (j.arrow_syntax) function = "JSON_QUERY";
    }
  }
  if (function.empty()) {
    if (const std::string* text = string_literal_text(p)) {
      std::string cleaned = json_path_quoted_brackets_to_dots(clean_json_path_wildcards(*text));
      p = json_path_literal_from_arg(make_string(std::move(cleaned)), false, false);
    }
    return isnull_query_value(std::move(x), std::move(p));
  }
  // JSON_QUERY(doc, q) -> p: the two paths merge.
  if (x.is(NodeKind::Function) && iequals(x.as<Function>().name, "JSON_QUERY") && x.as<Function>().args.size() == 2) {
    std::vector<Expression>& inner = x.as<Function>().args;
    const std::string* q = string_literal_text(inner[1]);
    const std::string* outer = string_literal_text(p);
    if (q != nullptr && outer != nullptr) {
      std::optional<std::string> merged;
      if (*q == "$")
        merged = *outer;
      else if (outer->starts_with("$."))
        merged = *q + "." + outer->substr(2);
      else if (outer->starts_with("$["))
        merged = *q + "[" + outer->substr(2);
      if (merged.has_value())
        return make_function(function, args_of(std::move(inner[0]), make_string(std::move(*merged))));
    }
  }
  return make_function(function, args_of(std::move(x), std::move(p)));
}

Expression clickhouse_string(Expression node) {
  JsonExtractFunc& j = node.as<JsonExtractFunc>();
  std::vector<Expression> args;
  args.push_back(std::move(j.this_));
  if (const std::string* text = string_literal_text(j.path)) {
    for (const std::string& seg : split_json_path_keys(*text)) {
      std::optional<int64_t> v = read_i64(seg);
      if (v && *v < std::numeric_limits<int64_t>::max())
        args.push_back(make_number(*v + 1));
      else
        args.push_back(make_string(seg));
    }
  } else {
    args.push_back(std::move(j.path));
  }
  return make_function("JSONExtractString", std::move(args));
}

Expression scalar_extraction(Expression node, DialectType write) {
  JsonExtractFunc& j = node.as<JsonExtractFunc>();
  switch (write) {
    case D::PostgreSQL:
    case D::Redshift: {
      std::vector<Expression> args;
      args.push_back(std::move(j.this_));
      if (const std::string* text = string_literal_text(j.path)) {
        for (std::string& key : split_json_path_keys(*text)) args.push_back(make_string(std::move(key)));
      } else {
        args.push_back(std::move(j.path));
      }
      return make_function("JSON_EXTRACT_PATH_TEXT", std::move(args));
    }
    case D::Snowflake: {
      Expression p = std::move(j.path);
      if (const std::string* text = string_literal_text(p)) p = make_string(strip_json_path_root(*text));
      return make_function("JSON_EXTRACT_PATH_TEXT", args_of(std::move(j.this_), std::move(p)));
    }
    case D::DuckDB:
    case D::SQLite: {
      JsonExtractFunc out;
      out.this_ = std::move(j.this_);
      out.path = std::move(j.path);
      out.returning = std::move(j.returning);
      out.arrow_syntax = true;
      return Expression::make<NodeKind::JsonExtractScalar>(std::move(out));
    }
    default:
      return node;
  }
}

Result<Expression> build_object(Expression node) {
  Function& f = node.as<Function>();
  if (f.args.size() % 2 != 0) return CoreError::internal("action selected only for even key/value argument lists");
  JsonObjectFunc obj;
  for (size_t i = 0; i + 1 < f.args.size(); i += 2)
    obj.pairs.emplace_back(std::move(f.args[i]), std::move(f.args[i + 1]));
  return Expression::make<NodeKind::JsonObject>(std::move(obj));
}

Expression json_agg(Expression node) {
  if (node.is(NodeKind::Function)) {
    Function& f = node.as<Function>();
    if (f.args.size() == 1 && !f.distinct) {
      JsonArrayAggFunc agg;
      agg.this_ = std::move(f.args[0]);
      agg.null_handling = JsonNullHandling::NullOnNull;
      return Expression::make<NodeKind::JsonArrayAgg>(std::move(agg));
    }
    f.name = "JSON_ARRAYAGG";
    return node;
  }
  AggregateFunction& f = node.as<AggregateFunction>();
  if (f.args.size() == 1 && !f.distinct && !f.filter.has_value() && !f.limit.has_value() &&
      !f.ignore_nulls.has_value()) {
    JsonArrayAggFunc agg;
    agg.this_ = std::move(f.args[0]);
    if (!f.order_by.empty()) {
      for (Ordered& o : f.order_by)
        if (!o.nulls_first.has_value()) o.nulls_first = o.desc;
      agg.order_by = std::move(f.order_by);
    }
    agg.null_handling = JsonNullHandling::NullOnNull;
    return Expression::make<NodeKind::JsonArrayAgg>(std::move(agg));
  }
  f.name = "JSON_ARRAYAGG";
  return node;
}

Expression to_json(Expression node, DialectType write) {
  UnaryFunc& f = node.as<UnaryFunc>();
  switch (write) {
    case D::Trino:
    case D::Presto:
      return make_function("JSON_FORMAT", args_of(make_cast(std::move(f.this_), custom_type("JSON"))));
    case D::BigQuery:
      return make_function("TO_JSON_STRING", args_of(std::move(f.this_)));
    case D::DuckDB: {
      f.original_name.reset();
      f.inferred_type = std::nullopt;
      return make_cast(std::move(node), text_type());
    }
    default:
      f.original_name.reset();
      f.inferred_type = std::nullopt;
      return node;
  }
}

}  // namespace

Result<Expression> normalize_json(Expression node, uint8_t action, DialectType write) {
  const NodeKind kind = node.kind();
  switch (action) {
    case kStripReturning:
      return strip_json_returning(std::move(node));
    case kBuildObject:
      if (kind != NodeKind::Function) return node;
      return build_object(std::move(node));
    case kJsonAgg:
      if (kind != NodeKind::Function && kind != NodeKind::AggregateFunction) return node;
      return json_agg(std::move(node));
    case kExtractPathForm:
      if (kind != NodeKind::JsonExtract) return node;
      return extract_path_form(std::move(node), write);
    case kGetJsonObject: {
      if (kind != NodeKind::JsonExtractScalar) return node;
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      return make_function("GET_JSON_OBJECT", args_of(std::move(j.this_), std::move(j.path)));
    }
    case kQueryValue:
      if (kind != NodeKind::JsonQuery && kind != NodeKind::JsonValue) return node;
      return query_value(std::move(node), write);
    case kParseCall:
      if (kind != NodeKind::Cast) return node;
      return make_function(write == D::Snowflake ? "PARSE_JSON" : "JSON_PARSE",
                           args_of(std::move(node.as<Cast>().this_)));
    case kVariant: {
      if (kind != NodeKind::Cast) return node;
      Cast& cast = node.as<Cast>();
      cast.to = Box<DataType>(custom_type("VARIANT"));
      cast.format.reset();
      cast.default_.reset();
      cast.inferred_type = std::nullopt;
      cast.double_colon_syntax = false;
      return node;
    }
    case kTryParse:
      if (kind != NodeKind::TryCast) return node;
      return make_function("TRY", args_of(make_function("JSON_PARSE", args_of(std::move(node.as<Cast>().this_)))));
    case kJsonParse:
      if (kind != NodeKind::Function) return node;
      return make_function("JSON_PARSE", std::move(node.as<Function>().args));
    case kIsJson: {
      if (kind != NodeKind::Function || node.as<Function>().args.empty()) return node;
      IsJson is_json;
      is_json.this_ = std::move(node.as<Function>().args[0]);
      return Expression::make<NodeKind::IsJson>(std::move(is_json));
    }
    case kToJsonCast:
      if (kind != NodeKind::Cast) return node;
      return make_function("TO_JSON", args_of(std::move(node.as<Cast>().this_)));
    case kFromJson: {
      if (kind != NodeKind::Cast) return node;
      Cast& cast = node.as<Cast>();
      Expression x = std::move(cast.this_);
      if (x.is(NodeKind::ParseJson)) {
        Expression inner = std::move(x.as<UnaryFunc>().this_);
        x = std::move(inner);
      }
      return make_function("FROM_JSON", args_of(std::move(x), make_string(from_json_schema_text(*cast.to))));
    }
    case kToJson:
      if (kind != NodeKind::ToJson) return node;
      return to_json(std::move(node), write);
    case kGetPath:
      if (kind != NodeKind::JsonExtract) return node;
      return get_path(std::move(node));
    case kGroupObject:
      if (kind == NodeKind::Function) return make_function("JSON_GROUP_OBJECT", std::move(node.as<Function>().args));
      if (kind == NodeKind::AggregateFunction)
        return make_function("JSON_GROUP_OBJECT", std::move(node.as<AggregateFunction>().args));
      return node;
    case kJsonExists: {
      if (kind != NodeKind::Function || node.as<Function>().args.size() != 2) return node;
      std::vector<Expression>& a = node.as<Function>().args;
      const std::string* key = string_literal_text(a[1]);
      if (key == nullptr) return node;
      return make_function("JSON_EXISTS", args_of(std::move(a[0]), make_string("$." + *key)));
    }
    case kArrowForm: {
      if (kind != NodeKind::JsonExtract) return node;
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      j.arrow_syntax = true;
      rewrite_path_text(j.path, [write](const std::string& t) {
        std::string cleaned = write == D::SQLite ? clean_json_path_wildcards(t) : t;
        return json_path_quoted_brackets_to_dots(cleaned);
      });
      return node;
    }
    case kTsqlQueryValue:
      if (kind != NodeKind::JsonExtract && kind != NodeKind::JsonExtractScalar && kind != NodeKind::JsonExtractPath)
        return node;
      return tsql_query_value(std::move(node));
    case kClickHouseString:
      if (kind != NodeKind::JsonExtract && kind != NodeKind::JsonExtractScalar) return node;
      return clickhouse_string(std::move(node));
    case kClickHouseExtract: {
      if (kind != NodeKind::JsonExtractScalar) return node;
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      return build_clickhouse_json_extract(std::move(j.this_),
                                           clickhouse_json_extract_steps(std::move(j.path), j.hash_arrow_syntax));
    }
    case kScalarExtraction:
      if (kind != NodeKind::JsonExtractScalar) return node;
      return scalar_extraction(std::move(node), write);
    case kMysqlBigQueryPath: {
      if (kind != NodeKind::JsonExtract) return node;
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      if (write == D::MySQL)
        rewrite_path_text(j.path, [](const std::string& t) { return json_path_quoted_brackets_to_dots(t); });
      else if (write == D::BigQuery)
        rewrite_path_text(j.path, [](const std::string& t) {
          return json_path_double_to_single_quoted_keys(clean_json_path_wildcards(t));
        });
      return node;
    }
    case kObjectKeys: {
      if (kind != NodeKind::JsonKeys) return node;
      if (write == D::Snowflake) return make_function("OBJECT_KEYS", args_of(std::move(node.as<UnaryFunc>().this_)));
      if (in(write, {D::Spark, D::Databricks}))
        return make_function("JSON_OBJECT_KEYS", args_of(std::move(node.as<UnaryFunc>().this_)));
      return node;
    }
    case kDropParseJson:
      if (kind != NodeKind::ParseJson) return node;
      return std::move(node.as<UnaryFunc>().this_);
    default:
      return node;
  }
}

}  // namespace zsql::norm
