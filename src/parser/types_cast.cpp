// The data type after the cast operator `::` (and the related cast forms): a smaller reader than
// `parse_type`, with its own name table, unknown names upper-cased, and the array suffixes only in the
// dialects that write them after a cast.
#include <algorithm>
#include <array>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/types_util.hpp"

namespace zsql {

using namespace types_detail;

namespace {

// Dialects whose cast types take the [] and ARRAY suffixes.
constexpr DialectSet kCastArraySuffixDialects = {DialectType::PostgreSQL, DialectType::DuckDB, DialectType::Redshift};

enum class CastForm : uint8_t {
  Nullable, Array, Map, Struct, RowStruct, Int, Integer, TinyInt, SmallInt, BigInt, Float, Real, Double, BinaryDouble,
  Decimal, Char, NChar, VarChar, NVarChar, Binary, VarBinary, Time, TimeTz, Timestamp, TimestampTz, TimestampLtz,
  TimestampNtz, Interval, Vector, Signed,
};

struct CastName {
  std::string_view upper;
  CastForm form;
};

// Sorted by name for binary search.
constexpr CastName kCastNames[] = {
    {"ARRAY", CastForm::Array},
    {"BIGINT", CastForm::BigInt},
    {"BINARY", CastForm::Binary},
    {"BINARY_DOUBLE", CastForm::BinaryDouble},
    {"BINARY_FLOAT", CastForm::Float},
    {"BPCHAR", CastForm::Char},
    {"CHAR", CastForm::Char},
    {"CHARACTER", CastForm::Char},
    {"DECIMAL", CastForm::Decimal},
    {"DOUBLE", CastForm::Double},
    {"FLOAT", CastForm::Float},
    {"INT", CastForm::Int},
    {"INTEGER", CastForm::Integer},
    {"INTERVAL", CastForm::Interval},
    {"MAP", CastForm::Map},
    {"NCHAR", CastForm::NChar},
    {"NULLABLE", CastForm::Nullable},
    {"NUMBER", CastForm::Decimal},
    {"NUMERIC", CastForm::Decimal},
    {"NVARCHAR", CastForm::NVarChar},
    {"REAL", CastForm::Real},
    {"RECORD", CastForm::RowStruct},
    {"ROW", CastForm::RowStruct},
    {"SIGNED", CastForm::Signed},
    {"SMALLINT", CastForm::SmallInt},
    {"STRUCT", CastForm::Struct},
    {"TIME", CastForm::Time},
    {"TIMESTAMP", CastForm::Timestamp},
    {"TIMESTAMPLTZ", CastForm::TimestampLtz},
    {"TIMESTAMPNTZ", CastForm::TimestampNtz},
    {"TIMESTAMPTZ", CastForm::TimestampTz},
    {"TIMESTAMP_LTZ", CastForm::TimestampLtz},
    {"TIMESTAMP_NTZ", CastForm::TimestampNtz},
    {"TIMESTAMP_TZ", CastForm::TimestampTz},
    {"TIMETZ", CastForm::TimeTz},
    {"TINYINT", CastForm::TinyInt},
    {"UNSIGNED", CastForm::Signed},
    {"VARBINARY", CastForm::VarBinary},
    {"VARCHAR", CastForm::VarChar},
    {"VECTOR", CastForm::Vector},
};
static_assert(std::is_sorted(std::begin(kCastNames), std::end(kCastNames),
                             [](const CastName& a, const CastName& b) { return a.upper < b.upper; }));

std::optional<CastForm> find_cast_form(std::string_view upper) {
  auto it = std::lower_bound(std::begin(kCastNames), std::end(kCastNames), upper,
                             [](const CastName& e, std::string_view key) { return e.upper < key; });
  if (it == std::end(kCastNames) || it->upper != upper) return std::nullopt;
  return it->form;
}

// The names `simple_data_type_from_name` knows (upper case), each with its type.
enum class SimpleType : uint8_t {
  Boolean, TinyInt, SmallInt, BigInt, Int, Integer, Float, Real, Double, Decimal, Char, VarChar, Text, Binary,
  VarBinary, Blob, Bit, VarBit, Date, Time, TimeTz, Timestamp, Interval, Json, JsonB, Uuid,
};

struct SimpleName {
  std::string_view upper;
  SimpleType type;
};

constexpr SimpleName kSimpleNames[] = {
    {"BIGINT", SimpleType::BigInt},       {"BINARY", SimpleType::Binary},
    {"BINARY_DOUBLE", SimpleType::Double}, {"BINARY_FLOAT", SimpleType::Float},
    {"BIT", SimpleType::Bit},             {"BLOB", SimpleType::Blob},
    {"BOOL", SimpleType::Boolean},        {"BOOLEAN", SimpleType::Boolean},
    {"BYTEA", SimpleType::VarBinary},     {"CHAR", SimpleType::Char},
    {"CHARACTER", SimpleType::Char},      {"DATE", SimpleType::Date},
    {"DECIMAL", SimpleType::Decimal},     {"DOUBLE", SimpleType::Double},
    {"FLOAT", SimpleType::Float},         {"INT", SimpleType::Int},
    {"INTEGER", SimpleType::Integer},     {"INTERVAL", SimpleType::Interval},
    {"JSON", SimpleType::Json},           {"JSONB", SimpleType::JsonB},
    {"NCHAR", SimpleType::Char},          {"NTEXT", SimpleType::Text},
    {"NUMERIC", SimpleType::Decimal},     {"NVARCHAR", SimpleType::VarChar},
    {"REAL", SimpleType::Real},           {"SMALLINT", SimpleType::SmallInt},
    {"STRING", SimpleType::Text},         {"TEXT", SimpleType::Text},
    {"TIME", SimpleType::Time},           {"TIMESTAMP", SimpleType::Timestamp},
    {"TIMETZ", SimpleType::TimeTz},       {"TINYINT", SimpleType::TinyInt},
    {"UUID", SimpleType::Uuid},           {"VARBINARY", SimpleType::VarBinary},
    {"VARBIT", SimpleType::VarBit},       {"VARCHAR", SimpleType::VarChar},
};
static_assert(std::is_sorted(std::begin(kSimpleNames), std::end(kSimpleNames),
                             [](const SimpleName& a, const SimpleName& b) { return a.upper < b.upper; }));

DataType simple_type(SimpleType t) {
  switch (t) {
    case SimpleType::Boolean: return DataType::Boolean{};
    case SimpleType::TinyInt: return DataType::TinyInt{};
    case SimpleType::SmallInt: return DataType::SmallInt{};
    case SimpleType::BigInt: return DataType::BigInt{};
    case SimpleType::Int: return DataType::Int{};
    case SimpleType::Integer: return DataType::Int{.integer_spelling = true};
    case SimpleType::Float: return DataType::Float{};
    case SimpleType::Real: return DataType::Float{.real_spelling = true};
    case SimpleType::Double: return DataType::Double{};
    case SimpleType::Decimal: return DataType::Decimal{};
    case SimpleType::Char: return DataType::Char{};
    case SimpleType::VarChar: return DataType::VarChar{};
    case SimpleType::Text: return DataType::Text{};
    case SimpleType::Binary: return DataType::Binary{};
    case SimpleType::VarBinary: return DataType::VarBinary{};
    case SimpleType::Blob: return DataType::Blob{};
    case SimpleType::Bit: return DataType::Bit{};
    case SimpleType::VarBit: return DataType::VarBit{};
    case SimpleType::Date: return DataType::Date{};
    case SimpleType::Time: return DataType::Time{};
    case SimpleType::TimeTz: return DataType::Time{.timezone = true};
    case SimpleType::Timestamp: return DataType::Timestamp{};
    case SimpleType::Interval: return DataType::Interval{};
    case SimpleType::Json: return DataType::Json{};
    case SimpleType::JsonB: return DataType::JsonB{};
    case SimpleType::Uuid: return DataType::Uuid{};
  }
  return DataType::Unknown{};
}

// Keywords that are never an INTERVAL unit after a cast.
constexpr TokenType kNotCastIntervalUnit[] = {TokenType::Not, TokenType::From, TokenType::Null, TokenType::As};

bool is_word_kind(TokenType t) { return t == TokenType::Identifier || t == TokenType::Var; }

// A type and whether it skips the suffixes.
struct CastRead {
  DataType type;
  bool at_once = false;
};

class CastTypeReader {
 public:
  explicit CastTypeReader(Parser& p) : p_(p) {}
  Result<DataType> read();

 private:
  Result<CastRead> read_form(CastForm form, const std::string& upper);
  Result<CastRead> read_character(bool national);
  Result<CastRead> read_varchar(bool national);
  Result<DataType> read_other(const std::string& name, const std::string& upper);
  Result<DataType> read_vector();
  DataType::Interval read_interval();

  Parser& p_;
};

// (n) with a number required inside the parentheses.
Result<OptU32> paren_number(Parser& p) { return read_paren_number(p, /*allow_empty=*/false); }

Result<DataType> CastTypeReader::read() {
  Parser& p = p_;
  bool quoted = p.check(TokenType::QuotedIdentifier);
  TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
  if (quoted) {
    DataType simple = Parser::simple_data_type_from_name(name);
    if (!simple.is<DataType::Custom>()) return simple;
    std::string quoted_name;
    append_quoted(quoted_name, name, '"');
    return custom_type(std::move(quoted_name));
  }
  std::string upper = upper_copy(name);
  TRY_ASSIGN(std::optional<DataType> oracle, p.parse_oracle_data_type(upper));
  if (oracle) return p.parse_collate_suffix(std::move(*oracle));

  DataType type;
  if (std::optional<CastForm> form = find_cast_form(upper)) {
    TRY_ASSIGN(CastRead r, read_form(*form, upper));
    if (r.at_once) return std::move(r.type);
    type = std::move(r.type);
  } else {
    TRY_ASSIGN(type, read_other(name, upper));
  }

  if (p.dialect_is(DialectType::Materialize)) {
    while (p.check_word("LIST") || p.check(TokenType::List)) {
      p.advance();
      type = DataType::List{.element_type = std::move(type)};
    }
  }
  TRY_ASSIGN(type, p.parse_collate_suffix(std::move(type)));
  if (p.dialect_in(kCastArraySuffixDialects)) {
    TRY_ASSIGN(type, p.parse_array_suffixes(std::move(type)));
  }
  return type;
}

Result<CastRead> CastTypeReader::read_form(CastForm form, const std::string& upper) {
  Parser& p = p_;
  auto done = [](DataType t) { return CastRead{std::move(t), false}; };
  switch (form) {
    case CastForm::Nullable: {
      TRY(p.expect_token(TokenType::LParen));
      TRY_ASSIGN(DataType inner, p.parse_cast_data_type());
      TRY(p.expect_token(TokenType::RParen));
      return done(DataType::Nullable{.inner = std::move(inner)});
    }
    case CastForm::Array:
      if (p.match_token(TokenType::LParen)) {
        TRY_ASSIGN(DataType element, p.parse_cast_data_type());
        TRY(p.expect_token(TokenType::RParen));
        return done(DataType::Array{.element_type = std::move(element)});
      }
      if (p.match_token(TokenType::Lt)) {
        TRY_ASSIGN(DataType element, p.parse_type());
        TRY(p.expect_closing_angle());
        return done(DataType::Array{.element_type = std::move(element)});
      }
      return done(custom_type("ARRAY"));
    case CastForm::Map: {
      if (p.match_token(TokenType::Lt)) {
        TRY_ASSIGN(DataType key, p.parse_type());
        TRY(p.expect_token(TokenType::Comma));
        TRY_ASSIGN(DataType value, p.parse_type());
        TRY(p.expect_closing_angle());
        return done(DataType::Map{.key_type = std::move(key), .value_type = std::move(value)});
      }
      TokenType separator, close;
      if (p.check(TokenType::LParen)) {
        separator = TokenType::Comma;
        close = TokenType::RParen;
      } else if (p.check(TokenType::LBracket)) {
        separator = TokenType::FArrow;
        close = TokenType::RBracket;
      } else {
        return done(custom_type("MAP"));
      }
      p.advance();
      TRY_ASSIGN(DataType key, p.parse_cast_data_type());
      TRY(p.expect_token(separator));
      TRY_ASSIGN(DataType value, p.parse_cast_data_type());
      TRY(p.expect_token(close));
      return done(DataType::Map{.key_type = std::move(key), .value_type = std::move(value)});
    }
    case CastForm::Struct:
    case CastForm::RowStruct: {
      TRY_ASSIGN(DataType type, read_struct_type(p, upper, form == CastForm::Struct));
      return done(std::move(type));
    }
    case CastForm::Int:
    case CastForm::Integer: {
      TRY_ASSIGN(OptU32 length, paren_number(p));
      return done(DataType::Int{.length = length, .integer_spelling = form == CastForm::Integer});
    }
    case CastForm::TinyInt: {
      TRY_ASSIGN(OptU32 length, paren_number(p));
      return done(DataType::TinyInt{.length = length});
    }
    case CastForm::SmallInt: {
      TRY_ASSIGN(OptU32 length, paren_number(p));
      return done(DataType::SmallInt{.length = length});
    }
    case CastForm::BigInt: {
      TRY_ASSIGN(OptU32 length, paren_number(p));
      return done(DataType::BigInt{.length = length});
    }
    case CastForm::Float:
    case CastForm::Real: {
      TRY_ASSIGN(PrecisionScale ps, read_precision_scale(p));
      return done(DataType::Float{.precision = ps.precision, .scale = ps.scale, .real_spelling = form == CastForm::Real});
    }
    case CastForm::Double: {
      p.match_word("PRECISION");
      TRY_ASSIGN(PrecisionScale ps, read_precision_scale(p));
      return done(DataType::Double{.precision = ps.precision, .scale = ps.scale});
    }
    case CastForm::BinaryDouble:
      return done(DataType::Double{});
    case CastForm::Decimal: {
      TRY_ASSIGN(PrecisionScale ps, read_precision_scale(p));
      return done(DataType::Decimal{.precision = ps.precision, .scale = ps.scale});
    }
    case CastForm::Char:
      return read_character(false);
    case CastForm::NChar:
      return read_character(true);
    case CastForm::VarChar:
      return read_varchar(false);
    case CastForm::NVarChar:
      return read_varchar(true);
    case CastForm::Binary: {
      TRY_ASSIGN(OptU32 length, paren_number(p));
      return done(DataType::Binary{.length = length});
    }
    case CastForm::VarBinary: {
      if (p.match_token(TokenType::LParen)) {
        if (p.match_token(TokenType::RParen)) return done(DataType::VarBinary{});
        if (p.match_word("MAX")) {
          TRY(p.expect_token(TokenType::RParen));
          return done(custom_type("VARBINARY(MAX)"));
        }
        TRY_ASSIGN(uint32_t length, read_type_number(p));
        TRY(p.expect_token(TokenType::RParen));
        return done(DataType::VarBinary{.length = length});
      }
      return done(DataType::VarBinary{});
    }
    case CastForm::Time: {
      TRY_ASSIGN(OptU32 precision, paren_number(p));
      bool timezone = read_time_zone_words(p, /*allow_local=*/false) == TimeZoneWords::With;
      return done(DataType::Time{.precision = precision, .timezone = timezone});
    }
    case CastForm::TimeTz: {
      TRY_ASSIGN(OptU32 precision, paren_number(p));
      return done(DataType::Time{.precision = precision, .timezone = true});
    }
    case CastForm::Timestamp: {
      TRY_ASSIGN(OptU32 precision, paren_number(p));
      TimeZoneWords zone = read_time_zone_words(p, /*allow_local=*/true);
      if (zone == TimeZoneWords::WithLocal) return done(custom_type("TIMESTAMPLTZ"));
      return done(DataType::Timestamp{.precision = precision, .timezone = zone == TimeZoneWords::With});
    }
    case CastForm::TimestampTz: {
      TRY_ASSIGN(OptU32 precision, paren_number(p));
      return done(DataType::Timestamp{.precision = precision, .timezone = true});
    }
    case CastForm::TimestampLtz:
    case CastForm::TimestampNtz: {
      std::string_view base = form == CastForm::TimestampLtz ? "TIMESTAMPLTZ" : "TIMESTAMPNTZ";
      TRY_ASSIGN(OptU32 precision, paren_number(p));
      return done(custom_type(precision ? name_with_number(base, *precision) : std::string(base)));
    }
    case CastForm::Interval:
      return done(read_interval());
    case CastForm::Vector: {
      TRY_ASSIGN(DataType vector, read_vector());
      return done(std::move(vector));
    }
    case CastForm::Signed:
      if (!p.match_text("INTEGER")) p.match_text("INT");
      return done(custom_type(upper));
  }
  return done(custom_type(upper));
}

// CHAR, CHARACTER, BPCHAR and NCHAR (NCHAR builds the N spellings as custom types).
Result<CastRead> CastTypeReader::read_character(bool national) {
  Parser& p = p_;
  auto done = [](DataType t) { return CastRead{std::move(t), false}; };
  if (p.match_word("VARYING")) {
    TRY_ASSIGN(OptU32 length, paren_number(p));
    if (national) return done(custom_type(length ? name_with_number("NVARCHAR", *length) : std::string("NVARCHAR")));
    return done(DataType::VarChar{.length = length});
  }
  if (p.check(TokenType::LParen)) {
    TRY_ASSIGN(OptU32 length, paren_number(p));
    if (national) return done(custom_type(name_with_number("NCHAR", *length)));
    return done(DataType::Char{.length = length});
  }
  if (p.match_word("CHARACTER") && p.match_token(TokenType::Set)) {
    TRY_ASSIGN(std::string charset, p.expect_identifier_or_keyword_name());
    return CastRead{DataType::CharacterSet{.name = std::move(charset)}, true};
  }
  if (national) return done(custom_type("NCHAR"));
  return done(DataType::Char{});
}

// VARCHAR and NVARCHAR: (), (MAX), (n) or nothing.
Result<CastRead> CastTypeReader::read_varchar(bool national) {
  Parser& p = p_;
  auto done = [](DataType t) { return CastRead{std::move(t), false}; };
  std::string_view base = national ? "NVARCHAR" : "VARCHAR";
  auto no_length = [&]() { return national ? custom_type(std::string(base)) : DataType(DataType::VarChar{}); };
  if (!p.match_token(TokenType::LParen)) return done(no_length());
  if (p.match_token(TokenType::RParen)) return done(no_length());
  if (p.match_word("MAX")) {
    TRY(p.expect_token(TokenType::RParen));
    return done(custom_type(std::string(base) + "(MAX)"));
  }
  TRY_ASSIGN(uint32_t length, read_type_number(p));
  TRY(p.expect_token(TokenType::RParen));
  if (national) return done(custom_type(name_with_number(base, length)));
  return done(DataType::VarChar{.length = length});
}

// A name outside the cast table: a simple type, a ClickHouse type with raw parameters, or a custom name.
Result<DataType> CastTypeReader::read_other(const std::string& name, const std::string& upper) {
  Parser& p = p_;
  DataType simple = Parser::simple_data_type_from_name(upper);
  bool custom = simple.is<DataType::Custom>();
  if (p.dialect_is(DialectType::ClickHouse) && p.check(TokenType::LParen) &&
      (custom || simple.is<DataType::Json>() || simple.is<DataType::JsonB>())) {
    p.advance();
    std::string args = p.collect_clickhouse_type_args();
    TRY(p.expect_token(TokenType::RParen));
    std::string text = simple.is<DataType::Json>() ? std::string("JSON")
                       : simple.is<DataType::JsonB>() ? std::string("JSONB")
                                                      : upper;
    text += '(';
    text += args;
    text += ')';
    return custom_type(std::move(text));
  }
  if (!custom) return simple;
  if (p.check(TokenType::Dot)) {
    std::string dotted = name;
    while (p.match_token(TokenType::Dot)) {
      // A dot at the very end of the input has no part after it.
      if (p.at_end()) return p.error_at_current("Expected identifier, got end of input");
      dotted += '.';
      dotted += p.current_text();
      p.advance();
    }
    return custom_type(std::move(dotted));
  }
  return custom_type(p.has_dialect() ? upper : name);
}

Result<DataType> CastTypeReader::read_vector() {
  Parser& p = p_;
  if (!p.match_token(TokenType::LParen)) return custom_type("VECTOR");
  DataType::Vector v;
  if (p.check(TokenType::Number)) {
    TRY_ASSIGN(uint32_t dimension, read_type_number(p));
    v.dimension = dimension;
    if (p.match_token(TokenType::Comma)) {
      TRY_ASSIGN(std::string element, p.expect_identifier_or_keyword_name());
      v.element_type = vector_element_from_name(element);
    }
  } else {
    TRY_ASSIGN(DataType element, p.parse_type());
    v.element_type = std::move(element);
    TRY(p.expect_token(TokenType::Comma));
    TRY_ASSIGN(uint32_t dimension, read_type_number(p));
    v.dimension = dimension;
  }
  TRY(p.expect_token(TokenType::RParen));
  return DataType(std::move(v));
}

DataType::Interval CastTypeReader::read_interval() {
  Parser& p = p_;
  DataType::Interval interval;
  if (!p.at_end()) {
    TokenType t = p.peek_token().token_type;
    bool unit = is_word_kind(t) || (is_keyword(t) && std::find(std::begin(kNotCastIntervalUnit),
                                                               std::end(kNotCastIntervalUnit),
                                                               t) == std::end(kNotCastIntervalUnit));
    if (unit) interval.unit = upper_copy(p.advance_text());
  }
  if (p.match_token(TokenType::To) && !p.at_end()) {
    TokenType t = p.peek_token().token_type;
    if (is_word_kind(t) || is_keyword(t)) interval.to = upper_copy(p.advance_text());
  }
  return interval;
}

}  // namespace

Result<DataType> Parser::parse_cast_data_type() {
  // The parenthesised forms nest through here: the guard bounds the stack.
  return stack_guard::run([this]() -> Result<DataType> { return CastTypeReader(*this).read(); });
}

DataType Parser::simple_data_type_from_name(std::string_view name) {
  if (name.size() <= 16) {
    char buffer[16];
    for (std::size_t i = 0; i < name.size(); ++i) buffer[i] = ascii_upper(name[i]);
    std::string_view upper(buffer, name.size());
    auto it = std::lower_bound(std::begin(kSimpleNames), std::end(kSimpleNames), upper,
                               [](const SimpleName& e, std::string_view key) { return e.upper < key; });
    if (it != std::end(kSimpleNames) && it->upper == upper) return simple_type(it->type);
  }
  return custom_type(std::string(name));
}

Result<DataType> Parser::data_type_from_name(std::string_view name) { return simple_data_type_from_name(name); }

}  // namespace zsql
