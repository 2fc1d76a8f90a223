// Names, data types and date-time fields read from the plain texts of builder calls, without a
// full parse where the text allows it. Nothing here fails.
#include <array>

#include "builder/builder.hpp"
#include "helper/text.hpp"
#include "parser/parser.hpp"

namespace zsql::builder {
namespace {

using K = NodeKind;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> split_at_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

Expression column_node(std::optional<Identifier> table, Identifier name) {
  zsql::Column column;
  column.name = std::move(name);
  column.table = std::move(table);
  return Expression::make<K::Column>(std::move(column));
}

struct TypeSpelling {
  std::string_view text;
  DataType (*make)();
};

constexpr std::array<TypeSpelling, 15> kTypeSpellings{{
    {"BOOL", [] { return DataType(DataType::Boolean{}); }},
    {"BOOLEAN", [] { return DataType(DataType::Boolean{}); }},
    {"TINYINT", [] { return DataType(DataType::TinyInt{}); }},
    {"SMALLINT", [] { return DataType(DataType::SmallInt{}); }},
    {"INT", [] { return DataType(DataType::Int{}); }},
    {"INTEGER", [] { return DataType(DataType::Int{.integer_spelling = true}); }},
    {"BIGINT", [] { return DataType(DataType::BigInt{}); }},
    {"FLOAT", [] { return DataType(DataType::Float{}); }},
    {"DOUBLE", [] { return DataType(DataType::Double{}); }},
    {"CHAR", [] { return DataType(DataType::Char{}); }},
    {"VARCHAR", [] { return DataType(DataType::VarChar{}); }},
    {"TEXT", [] { return DataType(DataType::Text{}); }},
    {"DATE", [] { return DataType(DataType::Date{}); }},
    {"TIMESTAMP", [] { return DataType(DataType::Timestamp{}); }},
    {"", nullptr},
}};

// The type of "SELECT CAST(x AS {text})" read with the generic settings, when it reads as that.
std::optional<DataType> parse_type_text(std::string_view text) {
  std::string sql = "SELECT CAST(x AS ";
  sql += text;
  sql += ")";
  auto parsed = parse_sql_with_defaults(sql);
  if (!parsed.ok() || parsed->empty()) return std::nullopt;
  const Select* select = parsed->front().get_if<Select>();
  if (select == nullptr || select->expressions.empty() || !select->expressions.front().is(K::Cast)) return std::nullopt;
  return clone(*select->expressions.front().payload<K::Cast>().to);
}

struct FieldSpelling {
  std::string_view text;
  DateTimeField field;
};

const std::vector<FieldSpelling>& field_spellings() {
  static const std::vector<FieldSpelling> table{
      {"YEAR", DateTimeField::Year{}},
      {"MONTH", DateTimeField::Month{}},
      {"DAY", DateTimeField::Day{}},
      {"HOUR", DateTimeField::Hour{}},
      {"MINUTE", DateTimeField::Minute{}},
      {"SECOND", DateTimeField::Second{}},
      {"MILLISECOND", DateTimeField::Millisecond{}},
      {"MICROSECOND", DateTimeField::Microsecond{}},
      {"DOW", DateTimeField::DayOfWeek{}},
      {"DAYOFWEEK", DateTimeField::DayOfWeek{}},
      {"DOY", DateTimeField::DayOfYear{}},
      {"DAYOFYEAR", DateTimeField::DayOfYear{}},
      {"WEEK", DateTimeField::Week{}},
      {"QUARTER", DateTimeField::Quarter{}},
      {"EPOCH", DateTimeField::Epoch{}},
      {"TIMEZONE", DateTimeField::Timezone{}},
      {"TIMEZONE_HOUR", DateTimeField::TimezoneHour{}},
      {"TIMEZONE_MINUTE", DateTimeField::TimezoneMinute{}},
      {"DATE", DateTimeField::Date{}},
      {"TIME", DateTimeField::Time{}},
  };
  return table;
}

}  // namespace

Identifier identifier_from_name(std::string_view name) {
  bool plain = name == "*";
  if (!plain && !name.empty() && (is_ascii_letter(name.front()) || name.front() == '_')) {
    plain = true;
    for (char c : name.substr(1)) {
      if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_') {
        plain = false;
        break;
      }
    }
  }
  Identifier id;
  id.name = std::string(name);
  id.quoted = !plain;
  return id;
}

TableRef table_ref_from_name(std::string_view name) {
  std::vector<std::string_view> parts = split_at_dots(name);
  TableRef ref;
  // Two parts are schema and table, three catalog, schema and table; any other count gives the
  // first part alone as the table name.
  const std::size_t n = parts.size();
  if (n == 2 || n == 3) {
    ref.name = identifier_from_name(parts[n - 1]);
    ref.schema = identifier_from_name(parts[n - 2]);
    if (n == 3) ref.catalog = identifier_from_name(parts[0]);
  } else {
    ref.name = identifier_from_name(parts[0]);
  }
  return ref;
}

Expression column_from_name(std::string_view name) {
  std::vector<std::string_view> parts = split_at_dots(name);
  bool any_empty = false;
  for (std::string_view p : parts) any_empty = any_empty || p.empty();
  if (parts.size() >= 3 && !any_empty) {
    Expression node = column_node(identifier_from_name(parts[0]), identifier_from_name(parts[1]));
    for (std::size_t i = 2; i < parts.size(); ++i)
      node = Expression::make<K::Dot>(DotAccess{.this_ = std::move(node), .field = identifier_from_name(parts[i])});
    return node;
  }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return column_node(std::nullopt, identifier_from_name(name));
  return column_node(identifier_from_name(name.substr(0, dot)), identifier_from_name(name.substr(dot + 1)));
}

Expression cast_to_type_text(Expression node, std::string_view type_text) {
  const std::string key = unicode_upper(trim_unicode_whitespace(type_text));
  std::optional<DataType> type;
  for (const TypeSpelling& s : kTypeSpellings) {
    if (s.make != nullptr && s.text == key) {
      type = s.make();
      break;
    }
  }
  if (!type) type = parse_type_text(type_text);
  if (!type) type = DataType(DataType::Custom{.name = std::string(type_text)});
  zsql::Cast cast;
  cast.this_ = std::move(node);
  cast.to = std::move(*type);
  return Expression::make<K::Cast>(std::move(cast));
}

Expression extract_with_field_text(std::string_view field, Expression node) {
  std::string key = unicode_upper(field);
  std::optional<DateTimeField> found;
  for (const FieldSpelling& s : field_spellings()) {
    if (s.text == key) {
      found = s.field;
      break;
    }
  }
  if (!found) found = DateTimeField(DateTimeField::Custom{.value = std::move(key)});
  return Expression::make<K::Extract>(ExtractFunc{.this_ = std::move(node), .field = std::move(*found)});
}

}  // namespace zsql::builder
