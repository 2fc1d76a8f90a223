#include <array>
#include <unordered_set>

#include "dialects/dialect.hpp"
#include "helper/text.hpp"
#include "lib/parse_stage.hpp"
#include "schema/schema.hpp"

namespace zsql {

namespace {

using C = TypeTextClass;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_quote(char c) { return c == '"' || c == '\'' || c == '`'; }

std::string_view trim(std::string_view s) { return trim_unicode_whitespace(s); }

struct NamedClass {
  std::string_view name;
  C type_class;
};

constexpr std::array kBaseNames = {
    NamedClass{"bool", C::Boolean},          NamedClass{"boolean", C::Boolean},
    NamedClass{"int", C::Integer},           NamedClass{"int2", C::Integer},
    NamedClass{"int4", C::Integer},          NamedClass{"int8", C::Integer},
    NamedClass{"uint8", C::Integer},         NamedClass{"int16", C::Integer},
    NamedClass{"int32", C::Integer},         NamedClass{"int64", C::Integer},
    NamedClass{"bigint", C::Integer},        NamedClass{"serial", C::Integer},
    NamedClass{"uint16", C::Integer},        NamedClass{"uint32", C::Integer},
    NamedClass{"uint64", C::Integer},        NamedClass{"tinyint", C::Integer},
    NamedClass{"integer", C::Integer},       NamedClass{"ubigint", C::Integer},
    NamedClass{"smallint", C::Integer},      NamedClass{"utinyint", C::Integer},
    NamedClass{"uinteger", C::Integer},      NamedClass{"bigserial", C::Integer},
    NamedClass{"usmallint", C::Integer},     NamedClass{"smallserial", C::Integer},
    NamedClass{"dec", C::Float},             NamedClass{"real", C::Float},
    NamedClass{"float", C::Float},           NamedClass{"number", C::Float},
    NamedClass{"float4", C::Float},          NamedClass{"float8", C::Float},
    NamedClass{"double", C::Float},          NamedClass{"numeric", C::Float},
    NamedClass{"decimal", C::Float},         NamedClass{"float16", C::Float},
    NamedClass{"float32", C::Float},         NamedClass{"float64", C::Float},
    NamedClass{"bfloat16", C::Float},        NamedClass{"double precision", C::Float},
    NamedClass{"char", C::String},           NamedClass{"text", C::String},
    NamedClass{"clob", C::String},           NamedClass{"nchar", C::String},
    NamedClass{"string", C::String},         NamedClass{"varchar", C::String},
    NamedClass{"nvarchar", C::String},       NamedClass{"character", C::String},
    NamedClass{"character varying", C::String},
    NamedClass{"blob", C::Binary},           NamedClass{"bytea", C::Binary},
    NamedClass{"bytes", C::Binary},          NamedClass{"binary", C::Binary},
    NamedClass{"varbinary", C::Binary},      NamedClass{"date", C::Date},
    NamedClass{"time", C::Time},             NamedClass{"datetime", C::Timestamp},
    NamedClass{"timestamp", C::Timestamp},   NamedClass{"datetime2", C::Timestamp},
    NamedClass{"timestamptz", C::Timestamp}, NamedClass{"smalldatetime", C::Timestamp},
    NamedClass{"timestamp with time zone", C::Timestamp},
    NamedClass{"timestamp without time zone", C::Timestamp},
    NamedClass{"interval", C::Interval},     NamedClass{"json", C::Json},
    NamedClass{"jsonb", C::Json},            NamedClass{"variant", C::Json},
    NamedClass{"uuid", C::Uuid},             NamedClass{"uniqueidentifier", C::Uuid},
    NamedClass{"list", C::Array},            NamedClass{"array", C::Array},
    NamedClass{"map", C::Map},               NamedClass{"row", C::Struct},
    NamedClass{"struct", C::Struct},         NamedClass{"record", C::Struct},
    NamedClass{"object", C::Struct},
};

C class_of_base_name(std::string_view base) {
  for (const NamedClass& n : kBaseNames)
    if (n.name == base) return n.type_class;
  return C::Unknown;
}

// Whitespace runs collapsed to single blanks, lower-cased.
std::string collapsed_lower(std::string_view text) {
  std::string joined;
  bool pending_blank = false;
  for (char c : text) {
    if (is_blank(c)) {
      pending_blank = !joined.empty();
      continue;
    }
    if (pending_blank) joined += ' ';
    pending_blank = false;
    joined += c;
  }
  return unicode_lower(joined);
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends_with(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

}  // namespace

TypeTextClass classify_type_text(std::string_view input) {
  // Blanks collapsed and letters lower-cased once for the whole text: both are idempotent, so the
  // inner text of a wrapper reads the same as if it were prepared on its own, and wrappers
  // (Nullable(...), LowCardinality(...)) of any depth unwrap in linear time.
  const std::string prepared = collapsed_lower(trim(input));
  std::string_view s = prepared;
  while (true) {
    s = trim(s);
    while (!s.empty() && is_quote(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_quote(s.back())) s.remove_suffix(1);
    s = trim(s);
    if (s.empty()) return C::Unknown;
    const std::size_t open = s.find('(');
    if (open != std::string_view::npos && s.back() == ')') {
      std::string_view head = trim(s.substr(0, open));
      std::string_view inner = trim(s.substr(open + 1, s.size() - open - 2));
      if (head == "map") return C::Map;
      if (head == "row" || head == "struct" || head == "record") return C::Struct;
      if (head == "list" || head == "array") return C::Array;
      if (head == "nullable" || head == "lowcardinality") {
        s = inner;
        continue;
      }
    }
    if (starts_with(s, "array<") || starts_with(s, "list<")) return C::Array;
    if (starts_with(s, "map<")) return C::Map;
    if (starts_with(s, "struct<") || starts_with(s, "row<") || starts_with(s, "record<") || starts_with(s, "object<"))
      return C::Struct;
    if (ends_with(s, "[]")) return C::Array;
    std::string_view base = trim(s.substr(0, open));
    if (base.empty()) return C::Unknown;
    if (base.size() > 8 && starts_with(base, "unsigned ")) base.remove_prefix(9);
    if (base.size() > 8 && ends_with(base, " unsigned")) base.remove_suffix(9);
    if (base.empty()) return C::Unknown;
    return class_of_base_name(base);
  }
}

DataType type_of_class(TypeTextClass type_class) {
  switch (type_class) {
    case C::Unknown: return DataType::Unknown{};
    case C::Boolean: return DataType::Boolean{};
    case C::Integer: return DataType::Int{};
    case C::Float: return DataType::Double{};
    case C::String: return DataType::VarChar{};
    case C::Binary: return DataType::VarBinary{};
    case C::Date: return DataType::Date{};
    case C::Time: return DataType::Time{};
    case C::Timestamp: return DataType::Timestamp{};
    case C::Interval: return DataType::Interval{};
    case C::Json: return DataType::Json{};
    case C::Uuid: return DataType::Uuid{};
    case C::Array: return DataType::Array{.element_type = DataType(DataType::Unknown{})};
    case C::Map:
      return DataType::Map{.key_type = DataType(DataType::Unknown{}), .value_type = DataType(DataType::Unknown{})};
    case C::Struct: return DataType::Struct{};
  }
  return DataType::Unknown{};
}

SchemaMap build_schema_map(const ValidationSchema& schema, DialectType dialect) {
  // The coarse map: lower-cased names, classified types. It only serves as the fallback for type
  // texts that the dialect's parser rejects.
  SchemaMap coarse(std::nullopt, true);
  for (const SchemaTable& table : schema.tables) {
    SchemaColumns columns;
    columns.reserve(table.columns.size());
    for (const SchemaColumn& c : table.columns)
      columns.emplace_back(unicode_lower(c.name), type_of_class(classify_type_text(c.type)));
    std::vector<std::string> names{unicode_lower(table.name)};
    if (table.schema) names.push_back(unicode_lower(*table.schema) + "." + unicode_lower(table.name));
    for (const std::string& alias : table.aliases) names.push_back(unicode_lower(alias));
    std::unordered_set<std::string> seen;
    for (const std::string& name : names)
      if (seen.insert(name).second) (void)coarse.add_table(name, columns);
  }

  SchemaMap result(dialect, true);
  const Dialect handle = dialect_for_type(dialect);
  for (const SchemaTable& table : schema.tables) {
    const std::string lower_table = unicode_lower(table.name);
    SchemaColumns columns;
    columns.reserve(table.columns.size());
    for (const SchemaColumn& c : table.columns) {
      Result<DataType> parsed = parse_data_type_guarded(handle, trim(c.type));
      if (parsed.ok()) {
        columns.emplace_back(c.name, std::move(parsed).value());
        continue;
      }
      SchemaResult<DataType> fallback = coarse.get_column_type(lower_table, c.name);
      columns.emplace_back(c.name, fallback.ok() ? std::move(fallback).value() : DataType(DataType::Unknown{}));
    }
    std::vector<std::string> names{table.name};
    if (table.schema) names.push_back(*table.schema + "." + table.name);
    for (const std::string& alias : table.aliases) names.push_back(alias);
    std::unordered_set<std::string> seen;
    for (const std::string& name : names)
      if (seen.insert(unicode_lower(name)).second) (void)result.add_table(name, columns);
  }
  return result;
}

}  // namespace zsql
