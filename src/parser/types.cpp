// The data type reader of CAST ... AS, column definitions and DDL: a (possibly dotted) type name looked up
// in one table of names, the parameters that name allows, then the suffix steps (Materialize LIST,
// COLLATE, array suffixes, the ClickHouse string mapping). Unknown names become custom types that
// carry their written text.
#include <algorithm>
#include <array>
#include <utility>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/types_util.hpp"

namespace zsql {

using namespace types_detail;

namespace {

// What a type name reads after it (one entry per row of the name table).
enum class TypeForm : uint8_t {
  Int, Integer, TinyInt, SmallInt, BigInt, Bit, VarBit, Real, Float, BinaryFloat, Double, BinaryDouble, Decimal,
  Boolean, Char, NChar, VarChar, NVarChar, Long, Text, String, Binary, VarBinary, Bytea, Blob, Uuid, Json, JsonB,
  Date, Time, TimeTz, Timestamp, TimestampTz, TimestampLtz, TimestampNtz, Interval, Signed, Any,
  // Composite, wrapper and spatial names.
  Array, Map, Struct, RowStruct, Union, Enum, Set, Vector, Object, Nullable, Geometry, Geography, SpatialSubtype,
};

struct TypeName {
  std::string_view upper;
  TypeForm form;
};

// Sorted by name for binary search.
constexpr TypeName kTypeNames[] = {
    {"ANY", TypeForm::Any},
    {"ARRAY", TypeForm::Array},
    {"BIGINT", TypeForm::BigInt},
    {"BINARY", TypeForm::Binary},
    {"BINARY_DOUBLE", TypeForm::BinaryDouble},
    {"BINARY_FLOAT", TypeForm::BinaryFloat},
    {"BIT", TypeForm::Bit},
    {"BIT VARYING", TypeForm::VarBit},
    {"BLOB", TypeForm::Blob},
    {"BOOL", TypeForm::Boolean},
    {"BOOLEAN", TypeForm::Boolean},
    {"BYTEA", TypeForm::Bytea},
    {"CHAR", TypeForm::Char},
    {"CHARACTER", TypeForm::Char},
    {"DATE", TypeForm::Date},
    {"DECIMAL", TypeForm::Decimal},
    {"DOUBLE", TypeForm::Double},
    {"ENUM", TypeForm::Enum},
    {"FLOAT", TypeForm::Float},
    {"GEOGRAPHY", TypeForm::Geography},
    {"GEOMETRY", TypeForm::Geometry},
    {"GEOMETRYCOLLECTION", TypeForm::SpatialSubtype},
    {"INT", TypeForm::Int},
    {"INTEGER", TypeForm::Integer},
    {"INTERVAL", TypeForm::Interval},
    {"JSON", TypeForm::Json},
    {"JSONB", TypeForm::JsonB},
    {"LINESTRING", TypeForm::SpatialSubtype},
    {"LONG", TypeForm::Long},
    {"MAP", TypeForm::Map},
    {"MULTILINESTRING", TypeForm::SpatialSubtype},
    {"MULTIPOINT", TypeForm::SpatialSubtype},
    {"MULTIPOLYGON", TypeForm::SpatialSubtype},
    {"NCHAR", TypeForm::NChar},
    {"NTEXT", TypeForm::Text},
    {"NULLABLE", TypeForm::Nullable},
    {"NUMERIC", TypeForm::Decimal},
    {"NVARCHAR", TypeForm::NVarChar},
    {"OBJECT", TypeForm::Object},
    {"POINT", TypeForm::SpatialSubtype},
    {"POLYGON", TypeForm::SpatialSubtype},
    {"REAL", TypeForm::Real},
    {"RECORD", TypeForm::RowStruct},
    {"ROW", TypeForm::RowStruct},
    {"SET", TypeForm::Set},
    {"SIGNED", TypeForm::Signed},
    {"SMALLINT", TypeForm::SmallInt},
    {"STRING", TypeForm::String},
    {"STRUCT", TypeForm::Struct},
    {"TEXT", TypeForm::Text},
    {"TIME", TypeForm::Time},
    {"TIMESTAMP", TypeForm::Timestamp},
    {"TIMESTAMPLTZ", TypeForm::TimestampLtz},
    {"TIMESTAMPNTZ", TypeForm::TimestampNtz},
    {"TIMESTAMPTZ", TypeForm::TimestampTz},
    {"TIMESTAMP_LTZ", TypeForm::TimestampLtz},
    {"TIMESTAMP_NTZ", TypeForm::TimestampNtz},
    {"TIMESTAMP_TZ", TypeForm::TimestampTz},
    {"TIMETZ", TypeForm::TimeTz},
    {"TINYINT", TypeForm::TinyInt},
    {"UNION", TypeForm::Union},
    {"UNSIGNED", TypeForm::Signed},
    {"UUID", TypeForm::Uuid},
    {"VARBINARY", TypeForm::VarBinary},
    {"VARBIT", TypeForm::VarBit},
    {"VARCHAR", TypeForm::VarChar},
    {"VECTOR", TypeForm::Vector},
};
static_assert(std::is_sorted(std::begin(kTypeNames), std::end(kTypeNames),
                             [](const TypeName& a, const TypeName& b) { return a.upper < b.upper; }));

std::optional<TypeForm> find_type_form(std::string_view upper) {
  auto it = std::lower_bound(std::begin(kTypeNames), std::end(kTypeNames), upper,
                             [](const TypeName& e, std::string_view key) { return e.upper < key; });
  if (it == std::end(kTypeNames) || it->upper != upper) return std::nullopt;
  return it->form;
}

// Type names that a custom type keeps upper-cased (compared exactly with the upper-cased name).
constexpr std::string_view kKnownTypeNames[] = {
    "AGGREGATEFUNCTION", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BOOL", "BOOLEAN", "BYTEINT", "CLOB",
    "CURSOR", "DATETIME", "DATETIME2", "DATETIMEOFFSET", "FIXED", "FIXEDSTRING", "FLOAT32", "FLOAT4", "FLOAT64",
    "FLOAT8", "HIERARCHYID", "HLLSKETCH", "IMAGE", "INT128", "INT2", "INT256", "INT4", "INT8", "IPADDRESS", "IPV4",
    "IPV6", "LONG", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY",
    "NCHAR", "NCLOB", "NESTED", "NTEXT", "NULLABLE", "NUMBER", "NVARCHAR2", "OBJECT", "RAW", "RING", "ROW",
    "ROWVERSION", "SERIAL", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL",
    "SQL_VARIANT", "STRING", "SUPER", "SYSNAME", "TABLE", "TEXT", "TIMESTAMPTZ", "TIMETZ", "TINYBLOB", "TINYINT",
    "TINYTEXT", "UINT128", "UINT16", "UINT256", "UINT32", "UINT64", "UINT8", "UNIQUEIDENTIFIER", "UNSIGNED",
    "VARCHAR2", "VARIANT", "XML", "YEAR",
};
static_assert(std::size(kKnownTypeNames) == 79);
static_assert(std::is_sorted(std::begin(kKnownTypeNames), std::end(kKnownTypeNames)));

// Keywords that begin the clauses after a column's type, so they are never an INTERVAL unit.
constexpr TokenType kNotIntervalUnit[] = {
    TokenType::Not,        TokenType::Collate, TokenType::Comment, TokenType::Constraint, TokenType::Default,
    TokenType::From,       TokenType::Null,    TokenType::PrimaryKey, TokenType::References, TokenType::As,
    TokenType::Generated,  TokenType::Check,   TokenType::Unique,
};

bool is_word_kind(TokenType t) { return t == TokenType::Identifier || t == TokenType::Var; }

// A type and whether it skips the suffix steps.
struct ReadType {
  DataType type;
  bool at_once = false;
};

ReadType at_once(DataType type) { return ReadType{std::move(type), true}; }
ReadType with_suffixes(DataType type) { return ReadType{std::move(type), false}; }

class TypeReader {
 public:
  explicit TypeReader(Parser& p) : p_(p) {}

  Result<DataType> read();

 private:
  Result<ReadType> read_named(std::string name, std::string upper);
  Result<ReadType> read_form(TypeForm form, const std::string& name, const std::string& upper);
  Result<ReadType> read_character(bool national);
  Result<ReadType> read_varchar(bool national);
  Result<ReadType> read_custom(const std::string& name, const std::string& upper);
  Result<ReadType> read_enum();
  Result<ReadType> read_set();
  Result<ReadType> read_vector();
  Result<ReadType> read_object();
  Result<ReadType> read_interval();
  Result<DataType> run_suffix_steps(DataType type);

  Parser& p_;
};

Result<DataType> TypeReader::read() {
  if (p_.check(TokenType::Geometry)) {
    p_.advance();
    TRY_ASSIGN(Parser::SpatialParams params, p_.parse_spatial_type_params());
    return DataType(DataType::Geometry{.subtype = std::move(params.subtype), .srid = params.srid});
  }
  TRY_ASSIGN(std::string name, p_.expect_identifier_or_keyword_name());
  while (p_.match_token(TokenType::Dot)) {
    TRY_ASSIGN(std::string part, p_.expect_identifier_or_keyword_name());
    name += '.';
    name += part;
  }
  std::string upper = upper_copy(name);
  TRY_ASSIGN(ReadType result, read_named(std::move(name), std::move(upper)));
  if (result.at_once) return std::move(result.type);
  return run_suffix_steps(std::move(result.type));
}

Result<ReadType> TypeReader::read_named(std::string name, std::string upper) {
  if (upper == "NATIONAL" && !p_.at_end()) {
    std::string next = upper_copy(p_.current_text());
    if (next == "CHARACTER" || next == "CHAR") {
      p_.advance();
      if (next == "CHARACTER" && p_.match_word("VARYING")) {
        TRY_ASSIGN(OptU32 length, read_paren_number(p_, /*allow_empty=*/true));
        return at_once(DataType::VarChar{.length = length, .parenthesized_length = false});
      }
      upper = "NCHAR";
    }
  }
  TRY_ASSIGN(std::optional<DataType> oracle, p_.parse_oracle_data_type(upper));
  if (oracle) return at_once(std::move(*oracle));
  if (std::optional<TypeForm> form = find_type_form(upper)) return read_form(*form, name, upper);
  return read_custom(name, upper);
}

Result<ReadType> TypeReader::read_form(TypeForm form, const std::string& name, const std::string& upper) {
  Parser& p = p_;
  switch (form) {
    case TypeForm::Int:
    case TypeForm::Integer: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, true));
      return with_suffixes(DataType::Int{.length = length, .integer_spelling = form == TypeForm::Integer});
    }
    case TypeForm::TinyInt: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, true));
      return with_suffixes(DataType::TinyInt{.length = length});
    }
    case TypeForm::SmallInt: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, true));
      return with_suffixes(DataType::SmallInt{.length = length});
    }
    case TypeForm::BigInt: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, true));
      return with_suffixes(DataType::BigInt{.length = length});
    }
    case TypeForm::Bit: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, false));
      return with_suffixes(DataType::Bit{.length = length});
    }
    case TypeForm::VarBit: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, false));
      return with_suffixes(DataType::VarBit{.length = length});
    }
    case TypeForm::Real:
    case TypeForm::Float: {
      TRY_ASSIGN(PrecisionScale ps, read_precision_scale(p));
      return with_suffixes(DataType::Float{
          .precision = ps.precision, .scale = ps.scale, .real_spelling = form == TypeForm::Real});
    }
    case TypeForm::BinaryFloat:
      return with_suffixes(DataType::Float{});
    case TypeForm::Double: {
      p.match_word("PRECISION");
      TRY_ASSIGN(PrecisionScale ps, read_precision_scale(p));
      return with_suffixes(DataType::Double{.precision = ps.precision, .scale = ps.scale});
    }
    case TypeForm::BinaryDouble:
      return with_suffixes(DataType::Double{});
    case TypeForm::Decimal: {
      TRY_ASSIGN(PrecisionScale ps, read_precision_scale(p));
      return with_suffixes(DataType::Decimal{.precision = ps.precision, .scale = ps.scale});
    }
    case TypeForm::Boolean:
      return with_suffixes(DataType::Boolean{});
    case TypeForm::Char:
      return read_character(false);
    case TypeForm::NChar:
      return read_character(true);
    case TypeForm::VarChar:
      return read_varchar(false);
    case TypeForm::NVarChar:
      return read_varchar(true);
    case TypeForm::Long:
      if (p.match_word("VARCHAR")) return with_suffixes(DataType::Text{});
      return with_suffixes(custom_type("LONG"));
    case TypeForm::Text: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, false));
      if (length) return with_suffixes(DataType::TextWithLength{.length = *length});
      return with_suffixes(DataType::Text{});
    }
    case TypeForm::String: {
      TRY_ASSIGN(OptU32 length, read_paren_number(p, false));
      return with_suffixes(DataType::String{.length = length});
    }
    case TypeForm::Binary: {
      if (p.match_word("LARGE") && p.match_word("OBJECT")) return at_once(DataType::Blob{});
      bool varying = p.match_word("VARYING");
      TRY_ASSIGN(OptU32 length, read_paren_number(p, false));
      if (varying) return with_suffixes(DataType::VarBinary{.length = length});
      return with_suffixes(DataType::Binary{.length = length});
    }
    case TypeForm::VarBinary: {
      if (p.check(TokenType::LParen)) {
        if (p.check_next(TokenType::RParen)) {
          p.current += 2;
          return with_suffixes(DataType::VarBinary{});
        }
        const Token* next = p.peek_nth(1);
        if (next && is_word_kind(next->token_type) && equals_upper(next->text(), "MAX")) {
          p.current += 2;
          TRY(p.expect_token(TokenType::RParen));
          return with_suffixes(custom_type("VARBINARY(MAX)"));
        }
      }
      TRY_ASSIGN(OptU32 length, read_paren_number(p, false));
      return with_suffixes(DataType::VarBinary{.length = length});
    }
    case TypeForm::Bytea:
      return with_suffixes(DataType::VarBinary{});
    case TypeForm::Blob:
      return with_suffixes(DataType::Blob{});
    case TypeForm::Uuid:
      return with_suffixes(DataType::Uuid{});
    case TypeForm::Json:
      if (p.dialect_is(DialectType::ClickHouse) && p.match_token(TokenType::LParen)) {
        std::string args = p.collect_clickhouse_type_args();
        TRY(p.expect_token(TokenType::RParen));
        return with_suffixes(custom_type("JSON(" + Parser::uppercase_skip_directives(args) + ")"));
      }
      return with_suffixes(DataType::Json{});
    case TypeForm::JsonB:
      return with_suffixes(DataType::JsonB{});
    case TypeForm::Date:
      return with_suffixes(DataType::Date{});
    case TypeForm::Time: {
      if (p.dialect_is(DialectType::ClickHouse) && p.check(TokenType::LParen) && p.check_next(TokenType::String)) {
        p.advance();
        std::string args = p.collect_clickhouse_type_args();
        TRY(p.expect_token(TokenType::RParen));
        return at_once(custom_type("Time(" + args + ")"));
      }
      TRY_ASSIGN(OptU32 precision, read_paren_number(p, true));
      bool timezone = read_time_zone_words(p, /*allow_local=*/false) == TimeZoneWords::With;
      return with_suffixes(DataType::Time{.precision = precision, .timezone = timezone});
    }
    case TypeForm::TimeTz: {
      TRY_ASSIGN(OptU32 precision, read_paren_number(p, false));
      return with_suffixes(DataType::Time{.precision = precision, .timezone = true});
    }
    case TypeForm::Timestamp: {
      TRY_ASSIGN(OptU32 precision, read_paren_number(p, false));
      TimeZoneWords zone = read_time_zone_words(p, /*allow_local=*/true);
      if (zone == TimeZoneWords::WithLocal) return with_suffixes(custom_type("TIMESTAMPLTZ"));
      return with_suffixes(DataType::Timestamp{.precision = precision, .timezone = zone == TimeZoneWords::With});
    }
    case TypeForm::TimestampTz: {
      TRY_ASSIGN(OptU32 precision, read_paren_number(p, false));
      return with_suffixes(DataType::Timestamp{.precision = precision, .timezone = true});
    }
    case TypeForm::TimestampLtz:
    case TypeForm::TimestampNtz: {
      std::string_view base = form == TypeForm::TimestampLtz ? "TIMESTAMPLTZ" : "TIMESTAMPNTZ";
      TRY_ASSIGN(OptU32 precision, read_paren_number(p, false));
      return with_suffixes(custom_type(precision ? name_with_number(base, *precision) : std::string(base)));
    }
    case TypeForm::Interval:
      return read_interval();
    case TypeForm::Signed:
      if (!p.match_text("INTEGER")) p.match_text("INT");
      return with_suffixes(custom_type(upper));
    case TypeForm::Any:
      return with_suffixes(custom_type(p.match_token(TokenType::Type) ? "ANY TYPE" : "ANY"));

    case TypeForm::Array:
      if (p.match_token(TokenType::LParen)) {
        TRY_ASSIGN(DataType element, p.parse_type());
        TRY(p.expect_token(TokenType::RParen));
        return with_suffixes(DataType::Array{.element_type = std::move(element)});
      }
      if (p.match_token(TokenType::Lt)) {
        TRY_ASSIGN(DataType element, p.parse_type());
        TRY(p.expect_closing_angle());
        return with_suffixes(DataType::Array{.element_type = std::move(element)});
      }
      return with_suffixes(custom_type("ARRAY"));
    case TypeForm::Map: {
      TokenType separator, close;
      if (p.check(TokenType::LParen)) {
        separator = TokenType::Comma;
        close = TokenType::RParen;
      } else if (p.check(TokenType::LBracket)) {
        separator = TokenType::FArrow;
        close = TokenType::RBracket;
      } else if (p.check(TokenType::Lt)) {
        separator = TokenType::Comma;
        close = TokenType::Gt;
      } else {
        return with_suffixes(custom_type("MAP"));
      }
      p.advance();
      TRY_ASSIGN(DataType key, p.parse_type());
      TRY(p.expect_token(separator));
      TRY_ASSIGN(DataType value, p.parse_type());
      if (close == TokenType::Gt) {
        TRY(p.expect_closing_angle());
      } else {
        TRY(p.expect_token(close));
      }
      return with_suffixes(DataType::Map{.key_type = std::move(key), .value_type = std::move(value)});
    }
    case TypeForm::Struct:
    case TypeForm::RowStruct: {
      TRY_ASSIGN(DataType type, read_struct_type(p, upper, form == TypeForm::Struct));
      return with_suffixes(std::move(type));
    }
    case TypeForm::Union: {
      if (!p.match_token(TokenType::LParen)) return read_custom(name, upper);
      TRY_ASSIGN(std::vector<StructField> fields, p.parse_struct_fields(Parser::StructFieldsClose::Paren));
      TRY(p.expect_token(TokenType::RParen));
      DataType::Union u;
      u.fields.reserve(fields.size());
      for (StructField& f : fields) u.fields.emplace_back(std::move(f.name), std::move(*f.data_type));
      return with_suffixes(std::move(u));
    }
    case TypeForm::Enum:
      return read_enum();
    case TypeForm::Set:
      return read_set();
    case TypeForm::Vector:
      return read_vector();
    case TypeForm::Object:
      return read_object();
    case TypeForm::Nullable: {
      TRY(p.expect_token(TokenType::LParen));
      TRY_ASSIGN(DataType inner, p.parse_type());
      TRY(p.expect_token(TokenType::RParen));
      return with_suffixes(DataType::Nullable{.inner = std::move(inner)});
    }
    case TypeForm::Geometry:
    case TypeForm::Geography: {
      TRY_ASSIGN(Parser::SpatialParams params, p.parse_spatial_type_params());
      if (form == TypeForm::Geometry)
        return with_suffixes(DataType::Geometry{.subtype = std::move(params.subtype), .srid = params.srid});
      return with_suffixes(DataType::Geography{.subtype = std::move(params.subtype), .srid = params.srid});
    }
    case TypeForm::SpatialSubtype: {
      OptU32 srid;
      if (p.match_word("SRID")) {
        TRY_ASSIGN(uint32_t n, read_type_number(p));
        srid = n;
      }
      return with_suffixes(DataType::Geometry{.subtype = upper, .srid = srid});
    }
  }
  return read_custom(name, upper);
}

// CHAR, CHARACTER and NCHAR (also NATIONAL CHAR / NATIONAL CHARACTER).
Result<ReadType> TypeReader::read_character(bool national) {
  Parser& p = p_;
  if (p.match_word("LARGE") && p.match_word("OBJECT")) return at_once(DataType::Text{});
  if (p.match_word("VARYING")) {
    TRY_ASSIGN(OptU32 length, read_paren_number(p, true));
    return with_suffixes(DataType::VarChar{.length = length, .parenthesized_length = false});
  }
  TRY_ASSIGN(OptU32 length, read_paren_number(p, true));
  if (length) {
    if (national) return at_once(custom_type(name_with_number("NCHAR", *length)));
    return with_suffixes(DataType::Char{.length = length});
  }
  if (p.match_word("CHARACTER") && p.match_token(TokenType::Set)) {
    TRY_ASSIGN(std::string charset, p.expect_identifier_or_keyword_name());
    return at_once(DataType::CharacterSet{.name = std::move(charset)});
  }
  if (national) return at_once(custom_type("NCHAR"));
  return with_suffixes(DataType::Char{});
}

// VARCHAR and NVARCHAR, with the MAX length and the doubled parentheses VARCHAR((n)).
Result<ReadType> TypeReader::read_varchar(bool national) {
  Parser& p = p_;
  std::string_view base = national ? "NVARCHAR" : "VARCHAR";
  if (!p.check(TokenType::LParen) || p.check_next(TokenType::RParen)) {
    if (p.check(TokenType::LParen)) p.current += 2;
    if (national) return at_once(custom_type("NVARCHAR"));
    return with_suffixes(DataType::VarChar{});
  }
  p.advance();
  if (p.match_word("MAX")) {
    TRY(p.expect_token(TokenType::RParen));
    return with_suffixes(custom_type(std::string(base) + "(MAX)"));
  }
  bool doubled = p.match_token(TokenType::LParen);
  TRY_ASSIGN(uint32_t length, read_type_number(p));
  TRY(p.expect_token(TokenType::RParen));
  if (doubled) TRY(p.expect_token(TokenType::RParen));
  if (national) return at_once(custom_type(name_with_number(base, length)));
  return with_suffixes(DataType::VarChar{.length = length, .parenthesized_length = doubled});
}

// A name no table row takes: the name (upper-cased when it is a known type name), with its
// parenthesised arguments as text.
Result<ReadType> TypeReader::read_custom(const std::string& name, const std::string& upper) {
  Parser& p = p_;
  std::string custom = Parser::is_known_type_name(upper) ? upper : name;
  if (!p.match_token(TokenType::LParen)) return with_suffixes(custom_type(std::move(custom)));
  custom += '(';
  if (p.dialect_is(DialectType::ClickHouse)) {
    custom += p.collect_clickhouse_type_args();
    TRY(p.expect_token(TokenType::RParen));
  } else {
    bool new_argument = true;
    bool first = true;
    while (!p.at_end() && !p.check(TokenType::RParen)) {
      if (new_argument) {
        if (!first) custom += ", ";
        first = false;
        new_argument = false;
      } else {
        custom += ' ';
      }
      custom += p.current_text();
      p.advance();
      if (p.match_token(TokenType::Comma)) new_argument = true;
    }
    TRY(p.expect_token(TokenType::RParen));
  }
  custom += ')';
  return with_suffixes(custom_type(std::move(custom)));
}

// ENUM('a' = 1, 'b' = -2, 'c'): values and their optional assignments, one per value.
Result<ReadType> TypeReader::read_enum() {
  Parser& p = p_;
  if (!p.match_token(TokenType::LParen)) return with_suffixes(custom_type("ENUM"));
  DataType::Enum e;
  if (!p.match_token(TokenType::RParen)) {
    do {
      if (p.dialect_is(DialectType::ClickHouse) && p.match_token(TokenType::Null)) {
        e.values.emplace_back("NULL");
      } else {
        TRY_ASSIGN(std::string value, p.expect_string());
        e.values.push_back(std::move(value));
      }
      std::optional<std::string> assignment;
      if (p.match_token(TokenType::Eq)) {
        if (p.match_token(TokenType::Dash)) {
          assignment = "-" + p.advance_text();
        } else {
          assignment = p.advance_text();
        }
      }
      e.assignments.push_back(std::move(assignment));
    } while (p.match_token(TokenType::Comma));
    TRY(p.expect_token(TokenType::RParen));
  }
  return with_suffixes(std::move(e));
}

// SET('a', 'b').
Result<ReadType> TypeReader::read_set() {
  Parser& p = p_;
  if (!p.match_token(TokenType::LParen)) return with_suffixes(custom_type("SET"));
  DataType::Set s;
  if (!p.match_token(TokenType::RParen)) {
    do {
      TRY_ASSIGN(std::string value, p.expect_string());
      s.values.push_back(std::move(value));
    } while (p.match_token(TokenType::Comma));
    TRY(p.expect_token(TokenType::RParen));
  }
  return with_suffixes(std::move(s));
}

// VECTOR(type, n), VECTOR(n) and VECTOR(n, element-name).
Result<ReadType> TypeReader::read_vector() {
  Parser& p = p_;
  if (!p.match_token(TokenType::LParen)) return with_suffixes(custom_type("VECTOR"));
  DataType::Vector v;
  if (!p.check(TokenType::Number)) {
    TRY_ASSIGN(DataType element, p.parse_type());
    v.element_type = std::move(element);
    TRY(p.expect_token(TokenType::Comma));
    TRY_ASSIGN(uint32_t dimension, read_type_number(p));
    v.dimension = dimension;
  } else {
    TRY_ASSIGN(uint32_t dimension, read_type_number(p));
    v.dimension = dimension;
    if (p.match_token(TokenType::Comma)) {
      TRY_ASSIGN(std::string element, p.expect_identifier_or_keyword_name());
      v.element_type = vector_element_from_name(element);
    }
  }
  TRY(p.expect_token(TokenType::RParen));
  return with_suffixes(std::move(v));
}

// OBJECT(name type [NOT NULL], ...) [RENAME [FIELDS] | ADD [FIELDS]]; ClickHouse Object('json').
Result<ReadType> TypeReader::read_object() {
  Parser& p = p_;
  if (!p.check(TokenType::LParen)) return with_suffixes(custom_type("OBJECT"));
  if (p.dialect_is(DialectType::ClickHouse) && p.check_next(TokenType::String)) {
    p.advance();
    std::string text = "Object(";
    append_quoted(text, p.current_text(), '\'');
    text += ')';
    p.advance();
    TRY(p.expect_token(TokenType::RParen));
    return at_once(custom_type(std::move(text)));
  }
  p.advance();
  DataType::Object o;
  if (!p.match_token(TokenType::RParen)) {
    do {
      TRY_ASSIGN(std::string field, p.expect_identifier_or_keyword_name());
      TRY_ASSIGN(DataType type, p.parse_type());
      bool not_null = false;
      if (p.match_text("NOT")) {
        p.match_text("NULL");
        not_null = true;
      }
      o.fields.emplace_back(std::move(field), std::move(type), not_null);
    } while (p.match_token(TokenType::Comma));
    TRY(p.expect_token(TokenType::RParen));
  }
  if (p.match_text("RENAME")) {
    o.modifier = p.match_text("FIELDS") ? "RENAME FIELDS" : "RENAME";
  } else if (p.match_text("ADD")) {
    o.modifier = p.match_text("FIELDS") ? "ADD FIELDS" : "ADD";
  }
  return with_suffixes(std::move(o));
}

// INTERVAL [unit] [TO unit].
Result<ReadType> TypeReader::read_interval() {
  Parser& p = p_;
  DataType::Interval interval;
  if (!p.at_end()) {
    TokenType t = p.peek_token().token_type;
    bool unit = is_word_kind(t) ||
                (is_keyword(t) && std::find(std::begin(kNotIntervalUnit), std::end(kNotIntervalUnit), t) ==
                                      std::end(kNotIntervalUnit));
    if (unit) interval.unit = upper_copy(p.advance_text());
  }
  if (p.match_token(TokenType::To) && !p.at_end()) {
    TokenType t = p.peek_token().token_type;
    if (is_word_kind(t) || is_keyword(t)) interval.to = upper_copy(p.advance_text());
  }
  return with_suffixes(std::move(interval));
}

// Materialize LIST, COLLATE, array suffixes, ClickHouse string mapping, in this order.
Result<DataType> TypeReader::run_suffix_steps(DataType type) {
  Parser& p = p_;
  if (p.dialect_is(DialectType::Materialize)) {
    while (p.check_word("LIST") || p.check(TokenType::List)) {
      p.advance();
      type = DataType::List{.element_type = std::move(type)};
    }
  }
  TRY_ASSIGN(type, p.parse_collate_suffix(std::move(type)));
  TRY_ASSIGN(type, p.parse_array_suffixes(std::move(type)));
  if (p.dialect_is(DialectType::ClickHouse)) type = Parser::map_clickhouse_string_type(std::move(type));
  return type;
}

}  // namespace

DataType types_detail::vector_element_from_name(std::string_view name) {
  std::string upper = upper_copy(name);
  if (upper == "I8") return DataType::TinyInt{};
  if (upper == "I16") return DataType::SmallInt{};
  if (upper == "I32") return DataType::Int{};
  if (upper == "I64") return DataType::BigInt{};
  if (upper == "F32") return DataType::Float{};
  if (upper == "F64") return DataType::Double{};
  return custom_type(std::string(name));
}

Result<DataType> Parser::parse_type() {
  // Nested element, key, value and field types recurse through here: the guard bounds the stack.
  return stack_guard::run([this]() -> Result<DataType> { return TypeReader(*this).read(); });
}

bool Parser::is_known_type_name(std::string_view upper_name) {
  return std::binary_search(std::begin(kKnownTypeNames), std::end(kKnownTypeNames), upper_name);
}

Result<Parser::SpatialParams> Parser::parse_spatial_type_params() {
  SpatialParams out;
  if (!match_token(TokenType::LParen)) return out;
  if (check(TokenType::Number)) {
    TRY_ASSIGN(uint32_t srid, read_type_number(*this));
    out.srid = srid;
  } else {
    TRY_ASSIGN(std::string subtype, expect_identifier_name());
    out.subtype = upper_copy(subtype);
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(uint32_t srid, read_type_number(*this));
      out.srid = srid;
    }
  }
  TRY(expect_token(TokenType::RParen));
  return out;
}

Result<DataType> Parser::parse_array_suffixes(DataType type) {
  // [n] after ARRAY or in a bracket suffix: the dimension is read only when a NUMBER follows.
  auto bracket_dimension = [this]() -> Result<std::optional<uint32_t>> {
    std::optional<uint32_t> dimension;
    if (check(TokenType::Number)) {
      TRY_ASSIGN(uint32_t n, read_type_number(*this));
      dimension = n;
    }
    TRY(expect_token(TokenType::RBracket));
    return dimension;
  };
  if (check_word("ARRAY")) {
    advance();
    std::optional<uint32_t> dimension;
    if (match_token(TokenType::LBracket)) {
      TRY_ASSIGN(dimension, bracket_dimension());
    }
    type = DataType::Array{.element_type = std::move(type), .dimension = dimension};
  }
  while (match_token(TokenType::LBracket)) {
    TRY_ASSIGN(std::optional<uint32_t> dimension, bracket_dimension());
    type = DataType::Array{.element_type = std::move(type), .dimension = dimension};
  }
  return type;
}

DataType Parser::map_clickhouse_string_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::Char:
    case DataType::Tag::VarChar:
    case DataType::Tag::String:
    case DataType::Tag::Text:
      return custom_type("String");
    default:
      return type;
  }
}

std::string Parser::uppercase_skip_directives(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  bool directive_may_start = true;
  while (i < text.size()) {
    if (directive_may_start && text.size() - i >= 5 && equals_upper(text.substr(i, 4), "SKIP") && text[i + 4] == ' ') {
      out += "SKIP";
      i += 4;
    }
    directive_may_start = false;
    char c = text[i++];
    out += c;
    if (c == ',' && i < text.size() && text[i] == ' ') {
      out += ' ';
      ++i;
      directive_may_start = true;
    }
  }
  return out;
}

}  // namespace zsql
