// The data type readers: parse_type (CAST ... AS, column definitions), parse_cast_data_type (after `::`),
// the Oracle and ClickHouse forms, the COLLATE suffix and the type texts.
#include <gtest/gtest.h>

#include <pthread.h>

#include <random>

#include <string>
#include <vector>

#include "dialects/dialect.hpp"
#include "lib/parse_stage.hpp"
#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;
using T = DataType;

enum class Reader { Type, Cast };

// One reader run over a text: the type (or the error) and the tokens it left for the caller.
struct Outcome {
  std::optional<DataType> type;
  std::string error;
  CoreError::Kind error_kind = CoreError::Kind::Parse;
  std::string rest;
};

Outcome read_with(std::string_view sql, D dialect, Reader reader = Reader::Type) {
  Parser p = make_parser(sql, dialect);
  Result<DataType> r = reader == Reader::Type ? p.parse_type() : p.parse_cast_data_type();
  Outcome out;
  if (r.ok()) {
    out.type = std::move(*r);
  } else {
    out.error = r.error().message;
    out.error_kind = r.error().kind;
  }
  out.rest = p.tokens_to_text(std::min(p.current, p.token_count()), p.token_count());
  return out;
}

struct TypeCase {
  const char* sql;
  D dialect;
  DataType expected;
  const char* rest = "";
};

void check_cases(const TypeCase* begin, const TypeCase* end, Reader reader) {
  for (const TypeCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->sql);
    Outcome o = read_with(c->sql, c->dialect, reader);
    ASSERT_TRUE(o.type) << o.error;
    EXPECT_EQ(debug_text(*o.type), debug_text(c->expected));
    EXPECT_TRUE(*o.type == c->expected);
    EXPECT_EQ(o.rest, c->rest);
  }
}

template <std::size_t N>
void check_cases(const TypeCase (&cases)[N], Reader reader) {
  check_cases(cases, cases + N, reader);
}

struct ErrorCase {
  const char* sql;
  D dialect;
  const char* message;
};

template <std::size_t N>
void check_errors(const ErrorCase (&cases)[N], Reader reader) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.sql);
    Outcome o = read_with(c.sql, c.dialect, reader);
    ASSERT_FALSE(o.type) << debug_text(*o.type);
    EXPECT_EQ(o.error, c.message);
    EXPECT_EQ(o.error_kind, CoreError::Kind::Parse);
  }
}

T custom(const char* name) { return T::Custom{.name = name}; }
T array_of(T element, std::optional<uint32_t> dimension = std::nullopt) {
  return T::Array{.element_type = std::move(element), .dimension = dimension};
}

TEST(ParserTypes, ScalarNames) {
  const TypeCase cases[] = {
      {"integer", D::Generic, T::Int{.integer_spelling = true}},
      {"int(11)", D::Generic, T::Int{.length = 11}},
      {"int()", D::Generic, T::Int{}},
      {"\"int\"", D::Generic, T::Int{}},
      {"tinyint(3)", D::Generic, T::TinyInt{.length = 3}},
      {"smallint", D::Generic, T::SmallInt{}},
      {"bigint(20)", D::Generic, T::BigInt{.length = 20}},
      {"bit(1)", D::Generic, T::Bit{.length = 1}},
      {"varbit(4)", D::Generic, T::VarBit{.length = 4}},
      {"\"bit varying\"(4)", D::Generic, T::VarBit{.length = 4}},
      {"double precision(10, 2)", D::Generic, T::Double{.precision = 10, .scale = 2}},
      {"real", D::Generic, T::Float{.real_spelling = true}},
      {"float(24)", D::Generic, T::Float{.precision = 24}},
      {"binary_float", D::Generic, T::Float{}},
      {"binary_double", D::Generic, T::Double{}},
      {"numeric(10, 2)", D::Generic, T::Decimal{.precision = 10, .scale = 2}},
      {"decimal", D::Generic, T::Decimal{}},
      {"bool", D::Generic, T::Boolean{}},
      {"long varchar", D::Generic, T::Text{}},
      {"long", D::Generic, custom("LONG")},
      {"text", D::Generic, T::Text{}},
      {"text(10)", D::Generic, T::TextWithLength{.length = 10}},
      {"ntext", D::Generic, T::Text{}},
      {"string(5)", D::Generic, T::String{.length = 5}},
      {"binary(16)", D::Generic, T::Binary{.length = 16}},
      {"binary varying(8)", D::Generic, T::VarBinary{.length = 8}},
      {"binary large object", D::Generic, T::Blob{}},
      {"varbinary", D::Generic, T::VarBinary{}},
      {"varbinary()", D::Generic, T::VarBinary{}},
      {"varbinary(max)", D::Generic, custom("VARBINARY(MAX)")},
      {"varbinary(16)", D::Generic, T::VarBinary{.length = 16}},
      {"bytea", D::Generic, T::VarBinary{}},
      {"blob", D::Generic, T::Blob{}},
      {"uuid", D::Generic, T::Uuid{}},
      {"json", D::Generic, T::Json{}},
      {"jsonb", D::Generic, T::JsonB{}},
      {"date", D::Generic, T::Date{}},
      {"time(3) without time zone", D::Generic, T::Time{.precision = 3}},
      {"time with time zone", D::Generic, T::Time{.timezone = true}},
      {"timetz(2)", D::Generic, T::Time{.precision = 2, .timezone = true}},
      {"timestamp(3) with time zone", D::Generic, T::Timestamp{.precision = 3, .timezone = true}},
      {"timestamp with local time zone", D::Generic, custom("TIMESTAMPLTZ")},
      {"timestamp(6) with local time zone", D::Generic, custom("TIMESTAMPLTZ")},
      {"timestamptz", D::Generic, T::Timestamp{.timezone = true}},
      {"timestamp_ltz(3)", D::Generic, custom("TIMESTAMPLTZ(3)")},
      {"timestampntz", D::Generic, custom("TIMESTAMPNTZ")},
      {"interval day to second", D::Generic, T::Interval{.unit = "DAY", .to = "SECOND"}},
      {"interval", D::Generic, T::Interval{}},
      {"interval year(2)", D::Generic, T::Interval{.unit = "YEAR"}, "(2)"},
      {"interval not null", D::Generic, T::Interval{}, "not null"},
      {"unsigned integer", D::Generic, custom("UNSIGNED")},
      {"signed int", D::Generic, custom("SIGNED")},
      {"any type", D::Generic, custom("ANY TYPE")},
      {"any", D::Generic, custom("ANY")},
      {"varchar(-1)", D::Generic, T::VarChar{.length = 4294967295u}},
      {"int(4294967297)", D::Generic, T::Int{.length = 1}},
  };
  check_cases(cases, Reader::Type);
}

TEST(ParserTypes, CharacterNames) {
  const TypeCase cases[] = {
      {"varchar", D::Generic, T::VarChar{}},
      {"varchar()", D::Generic, T::VarChar{}},
      {"varchar(10)", D::Generic, T::VarChar{.length = 10}},
      {"varchar((10))", D::Generic, T::VarChar{.length = 10, .parenthesized_length = true}},
      {"varchar(max)", D::Generic, custom("VARCHAR(MAX)")},
      {"nvarchar", D::Generic, custom("NVARCHAR")},
      {"nvarchar(max)", D::Generic, custom("NVARCHAR(MAX)")},
      // NVARCHAR(n) skips the suffix steps: the brackets stay for the caller.
      {"nvarchar(20)[]", D::Generic, custom("NVARCHAR(20)"), "[]"},
      {"national character varying(30)", D::Generic, T::VarChar{.length = 30}},
      {"national char(5)", D::Generic, custom("NCHAR(5)")},
      {"national character", D::Generic, custom("NCHAR")},
      {"national foo", D::Generic, custom("national"), "foo"},
      {"nchar varying(4)", D::Generic, T::VarChar{.length = 4}},
      {"char", D::Generic, T::Char{}},
      {"char(10)", D::Generic, T::Char{.length = 10}},
      {"character varying(12)", D::Generic, T::VarChar{.length = 12}},
      {"char character set utf8", D::Generic, T::CharacterSet{.name = "utf8"}},
      {"char(10) character set utf8", D::Generic, T::Char{.length = 10}, "character set utf8"},
      {"character large object", D::Generic, T::Text{}},
      {"char large", D::Generic, T::Char{}},
  };
  check_cases(cases, Reader::Type);
}

TEST(ParserTypes, CustomNames) {
  const TypeCase cases[] = {
      {"schema.my_type", D::Generic, custom("schema.my_type")},
      {"my_type(10, 'x', a b)", D::Generic, custom("my_type(10, x, a b)")},
      {"my_type(a,)", D::Generic, custom("my_type(a)")},
      {"datetime2(7)", D::Generic, custom("DATETIME2(7)")},
      {"datetime", D::Generic, custom("DATETIME")},
      {"MyType", D::Generic, custom("MyType")},
      {"union", D::Generic, custom("union")},
      {"LowCardinality(String)", D::ClickHouse, custom("LOWCARDINALITY(String)")},
      {"Tuple(a String, b Nullable(Int8))", D::ClickHouse, custom("Tuple(a String, b Nullable(Int8))")},
      {"DateTime64(3, 'UTC')", D::ClickHouse, custom("DateTime64(3, 'UTC')")},
      {"Enum8('a' = 1, 'b' = -2)", D::ClickHouse, custom("Enum8('a' = 1, 'b' = -2)")},
  };
  check_cases(cases, Reader::Type);
}

TEST(ParserTypes, CompositeForms) {
  const TypeCase cases[] = {
      {"ARRAY<INT>", D::Generic, array_of(T::Int{})},
      {"ARRAY(INT)", D::Generic, array_of(T::Int{})},
      {"ARRAY", D::Generic, custom("ARRAY")},
      {"ARRAY<ARRAY<INT>>", D::Generic, array_of(array_of(T::Int{}))},
      {"MAP(VARCHAR, INT)", D::Generic, T::Map{.key_type = T::VarChar{}, .value_type = T::Int{}}},
      {"MAP<VARCHAR, INT>", D::Generic, T::Map{.key_type = T::VarChar{}, .value_type = T::Int{}}},
      {"MAP[TEXT => INT]", D::Generic, T::Map{.key_type = T::Text{}, .value_type = T::Int{}}},
      {"MAP<INT, ARRAY<INT>>", D::Generic, T::Map{.key_type = T::Int{}, .value_type = array_of(T::Int{})}},
      {"MAP x", D::Generic, custom("MAP"), "x"},
      {"STRUCT<>", D::Generic, T::Struct{.nested = false}},
      {"STRUCT()", D::Generic, T::Struct{.nested = true}},
      {"ROW()", D::Generic, T::Struct{.nested = true}},
      {"RECORD", D::Generic, custom("RECORD")},
      {"STRUCT", D::Generic, custom("STRUCT")},
      {"ENUM('a' = 1, 'b' = -2, 'c')", D::Generic,
       T::Enum{.values = {"a", "b", "c"}, .assignments = {"1", "-2", std::nullopt}}},
      {"ENUM()", D::Generic, T::Enum{}},
      {"ENUM", D::Generic, custom("ENUM")},
      {"ENUM(NULL, 'x')", D::ClickHouse, T::Enum{.values = {"NULL", "x"}, .assignments = {std::nullopt, std::nullopt}}},
      {"SET('a', 'b')", D::Generic, T::Set{.values = {"a", "b"}}},
      {"SET()", D::Generic, T::Set{}},
      {"VECTOR(FLOAT, 3)", D::Generic, T::Vector{.element_type = T::Float{}, .dimension = 3}},
      {"VECTOR(3)", D::Generic, T::Vector{.dimension = 3}},
      {"VECTOR(3, I16)", D::Generic, T::Vector{.element_type = T::SmallInt{}, .dimension = 3}},
      {"VECTOR(3, MyType)", D::Generic, T::Vector{.element_type = custom("MyType"), .dimension = 3}},
      {"VECTOR", D::Generic, custom("VECTOR")},
      {"OBJECT", D::Generic, custom("OBJECT")},
      {"OBJECT()", D::Generic, T::Object{}},
      {"Object('json')", D::ClickHouse, custom("Object('json')")},
      // A quote inside the kept string stays doubled, so the text remains one literal.
      {"Object('it''s')", D::ClickHouse, custom("Object('it''s')")},
      {"NULLABLE(INT)", D::Generic, T::Nullable{.inner = T::Int{}}},
      {"GEOMETRY(POINT, 4326)", D::Generic, T::Geometry{.subtype = "POINT", .srid = 4326}},
      {"geography(4326)", D::Generic, T::Geography{.srid = 4326}},
      {"GEOGRAPHY", D::Generic, T::Geography{}},
      {"POINT SRID 4326", D::Generic, T::Geometry{.subtype = "POINT", .srid = 4326}},
      {"multipolygon", D::Generic, T::Geometry{.subtype = "MULTIPOLYGON"}},
      // Teradata's ST_GEOMETRY is a type token of its own: read with its parameters and no suffixes.
      {"ST_GEOMETRY(polygon) ARRAY", D::Teradata, T::Geometry{.subtype = "POLYGON"}, "ARRAY"},
  };
  check_cases(cases, Reader::Type);

  Outcome o = read_with("OBJECT(a INT NOT NULL, b TEXT) RENAME FIELDS", D::Generic);
  ASSERT_TRUE(o.type) << o.error;
  const auto& object = o.type->as<T::Object>();
  ASSERT_EQ(object.fields.size(), 2u);
  EXPECT_EQ(std::get<0>(object.fields[0]), "a");
  EXPECT_TRUE(std::get<2>(object.fields[0]));
  EXPECT_TRUE(std::get<1>(object.fields[1]) == T(T::Text{}));
  EXPECT_FALSE(std::get<2>(object.fields[1]));
  EXPECT_EQ(object.modifier, "RENAME FIELDS");
}

TEST(ParserTypes, StructFields) {
  struct Case {
    const char* sql;
    Reader reader;
    bool nested;
    std::vector<std::string> fields;  // name: type text
  } cases[] = {
      {"STRUCT(a INT)", Reader::Type, true, {"a: INT"}},
      {"STRUCT<a INT, b ARRAY<TEXT>>", Reader::Type, false, {"a: INT", "b: ARRAY(TEXT)"}},
      {"STRUCT<a: INT>", Reader::Type, false, {"a: INT"}},
      {"ROW(x DOUBLE, y DOUBLE)", Reader::Type, true, {"x: DOUBLE", "y: DOUBLE"}},
      {"RECORD(x INTEGER)", Reader::Type, true, {"x: INTEGER"}},
      {"STRUCT<a ARRAY<INT>>", Reader::Cast, false, {"a: ARRAY(INT)"}},
      {"ROW(x int)", Reader::Cast, true, {"x: INT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Outcome o = read_with(c.sql, D::Generic, c.reader);
    ASSERT_TRUE(o.type) << o.error;
    const auto& s = o.type->as<T::Struct>();
    EXPECT_EQ(s.nested, c.nested);
    std::vector<std::string> fields;
    for (const StructField& f : s.fields) fields.push_back(f.name + ": " + Parser::data_type_to_text(*f.data_type));
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(o.rest, "");
  }
  Outcome u = read_with("UNION(a INT, b TEXT)", D::Generic);
  ASSERT_TRUE(u.type) << u.error;
  const auto& fields = u.type->as<T::Union>().fields;
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1].first, "b");
  EXPECT_TRUE(fields[1].second == T(T::Text{}));
}

TEST(ParserTypes, SuffixSteps) {
  const TypeCase cases[] = {
      {"INT[]", D::Generic, array_of(T::Int{})},
      {"INT[][3]", D::Generic, array_of(array_of(T::Int{}), 3)},
      {"INT ARRAY", D::Generic, array_of(T::Int{})},
      {"INT ARRAY[4]", D::Generic, array_of(T::Int{}, 4)},
      {"INT ARRAY[4][]", D::Generic, array_of(array_of(T::Int{}, 4))},
      {"my_type[2]", D::Generic, array_of(custom("my_type"), 2)},
      // Materialize LIST wraps before COLLATE and the array suffixes.
      {"INT LIST LIST", D::Materialize, T::List{.element_type = T::List{.element_type = T::Int{}}}},
      {"INT LIST[]", D::Materialize, array_of(T::List{.element_type = T::Int{}})},
      {"INT LIST", D::PostgreSQL, T::Int{}, "LIST"},
      // ClickHouse maps character types to String, innermost first; an array of them keeps its kind.
      {"String", D::ClickHouse, custom("String")},
      {"CHAR(10)", D::ClickHouse, custom("String")},
      {"Array(String)", D::ClickHouse, array_of(custom("String"))},
      {"Nullable(String)", D::ClickHouse, T::Nullable{.inner = custom("String")}},
      {"TEXT(10)", D::ClickHouse, T::TextWithLength{.length = 10}},
      {"JSON(max_dynamic_paths = 10, skip a.b, SkIp regexp 'x')", D::ClickHouse,
       custom("JSON(max_dynamic_paths = 10, SKIP a.b, SKIP regexp 'x')")},
      {"JSON", D::ClickHouse, T::Json{}},
      {"Time('UTC') []", D::ClickHouse, custom("Time('UTC')"), "[]"},
  };
  check_cases(cases, Reader::Type);
}

TEST(ParserTypes, ReaderErrors) {
  const ErrorCase cases[] = {
      {"text()", D::Generic, "Expected number"},
      {"float()", D::Generic, "Expected number"},
      {"timestamp()", D::Generic, "Expected number"},
      {"int(x)", D::Generic, "Expected number"},
      {"int(99999999999999999999)", D::Generic, "Invalid number: 99999999999999999999"},
      {"my_type(a, b", D::Generic, "Expected RParen, got end of input ('') near [a, b]"},
      {"MAP(INT TEXT)", D::Generic, "Expected Comma, got Var ('TEXT') near [MAP(INT TEXT)]"},
      {"NULLABLE INT", D::Generic, "Expected LParen, got Var ('INT') near [NULLABLE INT]"},
      {"VECTOR(INT)", D::Generic, "Expected Comma, got RParen (')') near [VECTOR(INT)]"},
      {"ENUM(1)", D::Generic, "Expected string, got Number"},
      {"SET('a', b)", D::Generic, "Expected string, got Var"},
      {"GEOMETRY(select)", D::Generic, "Expected identifier, got Select"},
      {"INT[-1]", D::Generic, "Expected RBracket, got Dash ('-') near [INT[-1]]"},
      {"ARRAY<INT,", D::Generic, "Expected Gt, got Comma"},
      {"ARRAY<INT", D::Generic, "Expected Gt, got end of input"},
      {"MAP<STRING INT>", D::Generic, "Expected Comma, got Var ('INT') near [MAP<STRING INT>]"},
      {"STRUCT<a INT", D::Generic, "Expected Gt, got end of input"},
      {",", D::Generic, "Expected identifier, got Comma"},
  };
  check_errors(cases, Reader::Type);
}

TEST(ParserTypes, OracleForms) {
  using O = OracleDataType;
  auto oracle = [](O t) { return T(T::Oracle{.oracle_type = std::move(t)}); };
  const TypeCase cases[] = {
      {"NUMBER", D::Oracle, oracle(O::Number{})},
      {"NUMBER(*, 2)", D::Oracle, oracle(O::Number{.scale = 2})},
      {"NUMBER(38)", D::Oracle, oracle(O::Number{.precision = 38})},
      {"NUMBER(5, -84)", D::Oracle, oracle(O::Number{.precision = 5, .scale = -84})},
      {"NUMBER(5, 127)", D::Oracle, oracle(O::Number{.precision = 5, .scale = 127})},
      {"NUMBER(10, 2)", D::PostgreSQL, custom("NUMBER(10, 2)")},
      {"FLOAT(126)", D::Oracle, oracle(O::Float{.precision = 126})},
      {"BINARY_DOUBLE", D::Oracle, oracle(O::BinaryDouble{})},
      {"VARCHAR2(20 CHAR)", D::Oracle,
       oracle(O::Character{.kind = OracleCharacterKind::VarChar, .length = 20, .semantics = OracleLengthSemantics::Char})},
      {"CHAR(3 BYTE)", D::Oracle,
       oracle(O::Character{.kind = OracleCharacterKind::Char, .length = 3, .semantics = OracleLengthSemantics::Byte})},
      {"NVARCHAR2(20)", D::Oracle, oracle(O::Character{.kind = OracleCharacterKind::NVarChar, .length = 20})},
      {"NATIONAL CHAR", D::Oracle, oracle(O::Character{.kind = OracleCharacterKind::NChar})},
      {"DATE", D::Oracle, oracle(O::Date{})},
      {"TIMESTAMP(9) WITH LOCAL TIME ZONE", D::Oracle,
       oracle(O::Timestamp{.precision = 9, .timezone = OracleTimeZoneKind::WithLocalTimeZone})},
      {"TIMESTAMP WITH TIME ZONE", D::Oracle, oracle(O::Timestamp{.timezone = OracleTimeZoneKind::WithTimeZone})},
      {"TIMESTAMP WITHOUT TIME ZONE", D::Oracle, oracle(O::Timestamp{})},
      {"INTERVAL DAY(2) TO SECOND(6)", D::Oracle,
       oracle(O::IntervalDayToSecond{.day_precision = 2, .fractional_seconds_precision = 6})},
      {"INTERVAL YEAR TO MONTH", D::Oracle, oracle(O::IntervalYearToMonth{})},
      // Not an Oracle interval: the generic table reads it, MONTH becoming its unit.
      {"INTERVAL MONTH", D::Oracle, T::Interval{.unit = "MONTH"}},
      {"LONG RAW", D::Oracle, oracle(O::Long{.raw = true})},
      {"LONG", D::Oracle, oracle(O::Long{})},
      {"NCLOB", D::Oracle, oracle(O::Clob{.national = true})},
      {"RAW(16)", D::Oracle, oracle(O::Raw{.length = 16})},
      {"ROWID", D::Oracle, oracle(O::RowId{})},
      // Oracle types skip the suffix steps.
      {"BLOB COLLATE x", D::Oracle, oracle(O::Blob{}), "COLLATE x"},
  };
  check_cases(cases, Reader::Type);

  const ErrorCase errors[] = {
      {"NUMBER(39)", D::Oracle, "Oracle NUMBER precision must be between 1 and 38"},
      {"NUMBER(0)", D::Oracle, "Oracle NUMBER precision must be between 1 and 38"},
      {"NUMBER(-1)", D::Oracle, "Oracle NUMBER precision must be non-negative"},
      {"NUMBER(4294967296)", D::Oracle, "Oracle NUMBER precision must be non-negative"},
      {"NUMBER(5, 128)", D::Oracle, "Oracle NUMBER scale must be between -84 and 127"},
      {"NUMBER(5, 3000000000)", D::Oracle, "Oracle NUMBER scale is out of range"},
      {"FLOAT(0)", D::Oracle, "Oracle FLOAT precision must be between 1 and 126"},
      {"NVARCHAR2(20 CHAR)", D::Oracle, "Expected RParen, got Var ('CHAR') near [NVARCHAR2(20 CHAR)]"},
      {"VARCHAR2(0)", D::Oracle, "Oracle character length must be between 1 and 4294967295"},
      {"TIMESTAMP(10)", D::Oracle, "Oracle TIMESTAMP precision must be between 0 and 9"},
      {"TIMESTAMP WITH LOCAL ZONE", D::Oracle, "Expected LOCAL TIME ZONE"},
      {"TIMESTAMP WITH ZONE", D::Oracle, "Expected TIME ZONE"},
      {"TIMESTAMP WITHOUT TIME", D::Oracle, "Expected TIME ZONE"},
      {"INTERVAL YEAR TO SECOND", D::Oracle, "Expected TO MONTH"},
      {"INTERVAL DAY TO MONTH", D::Oracle, "Expected TO SECOND"},
      {"INTERVAL DAY(10) TO SECOND", D::Oracle, "Oracle INTERVAL DAY precision must be between 0 and 9"},
      {"INTERVAL DAY TO SECOND(12)", D::Oracle, "Oracle INTERVAL SECOND precision must be between 0 and 9"},
      {"RAW(0)", D::Oracle, "Oracle RAW length must be between 1 and 4294967295"},
  };
  check_errors(errors, Reader::Type);
}

TEST(ParserTypes, OracleErrorIsAtTheTokenAfterTheNumber) {
  Parser p = make_parser("NUMBER(39)", D::Oracle);
  auto r = p.parse_type();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().start, 9u);  // the closing parenthesis
}

TEST(ParserTypes, CollateSuffix) {
  const TypeCase cases[] = {
      {"VARCHAR(10) COLLATE \"C\"", D::PostgreSQL, custom("VARCHAR(10) COLLATE \"C\"")},
      {"STRING COLLATE UTF8_LCASE", D::Spark, custom("STRING COLLATE UTF8_LCASE")},
      {"CHAR(5) COLLATE UTF8_LCASE", D::Spark, custom("STRING COLLATE UTF8_LCASE")},
      {"CHAR(5) COLLATE UTF8_LCASE", D::Generic, custom("CHAR(5) COLLATE UTF8_LCASE")},
      {"TEXT COLLATE pg_catalog.\"default\"", D::PostgreSQL, custom("TEXT COLLATE pg_catalog.\"default\"")},
      {"TEXT COLLATE 'de_DE'", D::Generic, custom("TEXT COLLATE 'de_DE'")},
      {"INT NOT NULL", D::Generic, T::Int{}, "NOT NULL"},
      // COLLATE comes before the array suffixes.
      {"text collate \"C\"[]", D::PostgreSQL, array_of(custom("TEXT COLLATE \"C\""))},
  };
  check_cases(cases, Reader::Type);

  const ErrorCase errors[] = {
      {"TEXT COLLATE 5", D::Generic, "Expected identifier, got Number"},
      {"TEXT COLLATE", D::Generic, "Expected identifier, got end of input"},
  };
  check_errors(errors, Reader::Type);
}

TEST(ParserTypes, CastTypes) {
  const TypeCase cases[] = {
      {"int", D::PostgreSQL, T::Int{}},
      {"INTEGER(10)", D::PostgreSQL, T::Int{.length = 10, .integer_spelling = true}},
      {"\"int\"", D::PostgreSQL, T::Int{}},
      {"\"MyType\" COLLATE x", D::PostgreSQL, custom("\"MyType\""), "COLLATE x"},
      {"\"My\"\"Type\"", D::PostgreSQL, custom("\"My\"\"Type\"")},
      {"mytype", D::PostgreSQL, custom("MYTYPE")},
      {"mytype", D::Generic, custom("MYTYPE")},
      {"mytype", kParserNoDialect, custom("mytype")},
      {"schema.mytype", D::PostgreSQL, custom("schema.mytype")},
      {"varchar(max)", D::TSQL, custom("VARCHAR(MAX)")},
      {"nvarchar(10)", D::TSQL, custom("NVARCHAR(10)")},
      {"varchar()", D::Generic, T::VarChar{}},
      {"char varying(5)", D::Generic, T::VarChar{.length = 5}},
      {"nchar varying", D::Generic, custom("NVARCHAR")},
      {"nchar(3)", D::Generic, custom("NCHAR(3)")},
      {"bpchar", D::PostgreSQL, T::Char{}},
      {"char character set latin1", D::MySQL, T::CharacterSet{.name = "latin1"}},
      {"timestamp(3) with local time zone", D::Snowflake, custom("TIMESTAMPLTZ")},
      {"timestamp with time zone", D::PostgreSQL, T::Timestamp{.timezone = true}},
      {"timestamp with", D::PostgreSQL, T::Timestamp{.timezone = true}},
      {"timestamp_ltz(3)", D::Snowflake, custom("TIMESTAMPLTZ(3)")},
      {"time(3) with time zone", D::PostgreSQL, T::Time{.precision = 3, .timezone = true}},
      {"interval day to second", D::PostgreSQL, T::Interval{.unit = "DAY", .to = "SECOND"}},
      {"interval)", D::PostgreSQL, T::Interval{}, ")"},
      {"vector(3, i8)", D::Generic, T::Vector{.element_type = T::TinyInt{}, .dimension = 3}},
      {"vector(float, 3)", D::Generic, T::Vector{.element_type = T::Float{}, .dimension = 3}},
      {"map[text => int]", D::Generic, T::Map{.key_type = T::Text{}, .value_type = T::Int{}}},
      {"map(text, int)", D::Generic, T::Map{.key_type = T::Text{}, .value_type = T::Int{}}},
      {"array<int>", D::Generic, array_of(T::Int{})},
      {"array(int)", D::Generic, array_of(T::Int{})},
      {"Nullable(String)", D::ClickHouse, T::Nullable{.inner = T::Text{}}},
      {"LowCardinality(String)", D::ClickHouse, custom("LOWCARDINALITY(String)")},
      {"JSON(a UInt8)", D::ClickHouse, custom("JSON(a UInt8)")},
      {"DateTime64(3, 'UTC')", D::ClickHouse, custom("DATETIME64(3, 'UTC')")},
      {"int list", D::Materialize, T::List{.element_type = T::Int{}}},
      {"int[]", D::PostgreSQL, array_of(T::Int{})},
      {"int[]", D::MySQL, T::Int{}, "[]"},
      {"int[2][]", D::DuckDB, array_of(array_of(T::Int{}, 2))},
      {"number(10, 2)", D::PostgreSQL, T::Decimal{.precision = 10, .scale = 2}},
      {"number(10, 2)", D::Oracle,
       T::Oracle{.oracle_type = OracleDataType::Number{.precision = 10, .scale = 2}}},
      {"date", D::Oracle, T::Oracle{.oracle_type = OracleDataType::Date{}}},
      {"timestamp with local time zone", D::Oracle,
       T::Oracle{.oracle_type = OracleDataType::Timestamp{.timezone = OracleTimeZoneKind::WithLocalTimeZone}}},
      {"date collate binary_ci", D::Oracle, custom("DATE COLLATE binary_ci")},
      {"varchar(-1)", D::Generic, T::VarChar{.length = 4294967295u}},
      {"text(10)", D::Generic, T::Text{}, "(10)"},
      {"signed integer", D::MySQL, custom("SIGNED")},
      {"binary_float", D::Generic, T::Float{}},
      {"double precision", D::PostgreSQL, T::Double{}},
      {"timetz", D::PostgreSQL, T::Time{.timezone = true}},
  };
  check_cases(cases, Reader::Cast);

  const ErrorCase errors[] = {
      {"int()", D::PostgreSQL, "Expected number"},
      {"char()", D::PostgreSQL, "Expected number"},
      {"nullable int", D::ClickHouse, "Expected LParen, got Var ('int') near [nullable int]"},
      {"map(int int)", D::Generic, "Expected Comma, got Var ('int') near [map(int int)]"},
      {"schema.", D::PostgreSQL, "Expected identifier, got end of input"},
      {"number(39)", D::Oracle, "Oracle NUMBER precision must be between 1 and 38"},
  };
  check_errors(errors, Reader::Cast);
}

TEST(ParserTypes, SimpleTypeFromName) {
  const struct {
    const char* name;
    DataType expected;
  } cases[] = {
      {"integer", T::Int{.integer_spelling = true}},
      {"Real", T::Float{.real_spelling = true}},
      {"string", T::Text{}},
      {"nchar", T::Char{}},
      {"timetz", T::Time{.timezone = true}},
      {"bytea", T::VarBinary{}},
      {"MyType", custom("MyType")},
      {"averyveryverylongtypename", custom("averyveryverylongtypename")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Parser::simple_data_type_from_name(c.name) == c.expected)
        << debug_text(Parser::simple_data_type_from_name(c.name));
  }
}

TEST(ParserTypes, DataTypeText) {
  using O = OracleDataType;
  const struct {
    DataType type;
    const char* text;
    const char* plain;
  } cases[] = {
      {T::Boolean{}, "BOOLEAN", "BOOLEAN"},
      {T::Int{.length = 5, .integer_spelling = true}, "INTEGER(5)", "INTEGER(5)"},
      {T::Int{}, "INT", "INT"},
      {T::BigInt{.length = 20}, "BIGINT(20)", "BIGINT(20)"},
      {T::Decimal{.scale = 2}, "DECIMAL", "DECIMAL"},
      {T::Double{.precision = 10, .scale = 2}, "DOUBLE(10, 2)", "DOUBLE(10, 2)"},
      {T::Float{.precision = 24}, "FLOAT(24)", "FLOAT(24)"},
      {T::VarChar{.length = 10}, "VARCHAR(10)", "VARCHAR(10)"},
      {T::Text{}, "TEXT", "TEXT"},
      {T::Time{.precision = 3, .timezone = true}, "TIME(3)", "TIME(3)"},
      {T::Timestamp{.precision = 3, .timezone = true}, "TIMESTAMPTZ(3)", "TIMESTAMP(3)"},
      {T::Timestamp{}, "TIMESTAMP", "TIMESTAMP"},
      {T::Blob{}, "Blob", "BLOB"},
      {T::Uuid{}, "Uuid", "UUID"},
      {T::JsonB{}, "JSONB", "JsonB"},
      {array_of(T::Int{}), "ARRAY(INT)", "Array { element_type: Int { length: None, integer_spelling: false }, dimension: None }"},
      {T::Nullable{.inner = custom("String")}, "Nullable(String)", "Nullable { inner: Custom { name: \"String\" } }"},
      {T::TextWithLength{.length = 10}, "TextWithLength { length: 10 }", "TextWithLength { length: 10 }"},
      {custom("my_type(1)"), "my_type(1)", "my_type(1)"},
      {T::Oracle{.oracle_type = O::Number{.scale = 2}}, "NUMBER(*, 2)", "NUMBER(*, 2)"},
      {T::Oracle{.oracle_type = O::Number{.precision = 10, .scale = -3}}, "NUMBER(10, -3)", "NUMBER(10, -3)"},
      {T::Oracle{.oracle_type = O::Number{.precision = 10}}, "NUMBER(10)", "NUMBER(10)"},
      {T::Oracle{.oracle_type = O::Character{.kind = OracleCharacterKind::VarChar, .length = 20,
                                              .semantics = OracleLengthSemantics::Char}},
       "VARCHAR2(20 CHAR)", "VARCHAR2(20 CHAR)"},
      {T::Oracle{.oracle_type = O::Character{.kind = OracleCharacterKind::VarChar, .length = 20}}, "VARCHAR2(20)",
       "VARCHAR2(20)"},
      {T::Oracle{.oracle_type = O::Timestamp{.precision = 6, .timezone = OracleTimeZoneKind::WithLocalTimeZone}},
       "TIMESTAMP(6) WITH LOCAL TIME ZONE", "TIMESTAMP(6) WITH LOCAL TIME ZONE"},
      {T::Oracle{.oracle_type = O::IntervalDayToSecond{.fractional_seconds_precision = 6}},
       "INTERVAL DAY TO SECOND(6)", "INTERVAL DAY TO SECOND(6)"},
      {T::Oracle{.oracle_type = O::IntervalYearToMonth{.year_precision = 4}}, "INTERVAL YEAR(4) TO MONTH",
       "INTERVAL YEAR(4) TO MONTH"},
      {T::Oracle{.oracle_type = O::Long{.raw = true}}, "LONG RAW", "LONG RAW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parser::data_type_to_text(c.type), c.text);
    EXPECT_EQ(Parser::data_type_to_plain_text(c.type), c.plain);
  }
}

TEST(ParserTypes, RawParameterTexts) {
  const struct {
    const char* sql;
    const char* text;
    const char* rest;
  } cases[] = {
      {"a String, b Nullable(Int8))", "a String, b Nullable(Int8)", ")"},
      {"'it''s', \"Q\", -1 + 2, x.y)", "'it''s', \"Q\", -1 + 2, x.y", ")"},
      {"\"a\"\"b\" String", "\"a\"\"b\" String", ""},
      {"a = 1", "a = 1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Parser p = make_parser(c.sql, D::ClickHouse);
    EXPECT_EQ(p.collect_clickhouse_type_args(), c.text);
    EXPECT_EQ(p.tokens_to_text(p.current, p.token_count()), c.rest);
  }

  const struct {
    const char* in;
    const char* out;
  } skips[] = {
      {"a UInt32, skip a.b, skip regexp 'x'", "a UInt32, SKIP a.b, SKIP regexp 'x'"},
      {"Skip x", "SKIP x"},
      {"skip", "skip"},
      {"a,skip b", "a,skip b"},
      {"skipped x", "skipped x"},
      {"\xc3\xa9, sKiP \xc3\xa9", "\xc3\xa9, SKIP \xc3\xa9"},
  };
  for (const auto& s : skips) EXPECT_EQ(Parser::uppercase_skip_directives(s.in), s.out);
}

TEST(ParserTypes, SplitAtNul) {
  using namespace std::string_literals;
  auto [no_tag, whole] = Parser::split_at_nul("abc");
  EXPECT_FALSE(no_tag);
  EXPECT_EQ(whole, "abc");
  std::string tagged = "tag\0body"s;
  auto [tag, body] = Parser::split_at_nul(tagged);
  EXPECT_EQ(tag, "tag");
  EXPECT_EQ(body, "body");
  std::string empty_tag = "\0x"s;
  auto [empty, rest] = Parser::split_at_nul(empty_tag);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  EXPECT_EQ(rest, "x");
  std::string trailing = "a\0"s;
  auto [before, after] = Parser::split_at_nul(trailing);
  EXPECT_EQ(before, "a");
  EXPECT_EQ(after, "");
}

TEST(ParserTypes, TakeOptionComments) {
  auto reader = [](std::string_view text, bool flag) -> std::optional<std::string> {
    if (text.starts_with("opt:")) return std::string(text.substr(4)) + (flag ? "!" : "");
    return std::nullopt;
  };
  std::vector<std::string> none;
  EXPECT_TRUE(Parser::take_option_comments(none, false, reader).empty());
  EXPECT_TRUE(none.empty());

  std::vector<std::string> comments = {"first", "opt:a", "third", "opt:b"};
  std::vector<std::string> options = Parser::take_option_comments(comments, true, reader);
  EXPECT_EQ(options, (std::vector<std::string>{"a!", "b!"}));
  EXPECT_EQ(comments, (std::vector<std::string>{"first", "third"}));
}

// The data type text entry: one type and at most one semicolon.
TEST(ParserTypes, DataTypeTextEntry) {
  const struct {
    const char* sql;
    const char* error;
  } cases[] = {
      {"INT;", ""},
      {"INT; ;", "Unexpected token after data type: ;"},
      {"INT x", "Unexpected token after data type: x"},
      {"VARCHAR((10))", ""},
  };
  Dialect generic = dialect_for_type(D::Generic);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto r = parse_data_type_guarded(generic, c.sql);
    EXPECT_EQ(r.ok() ? std::string() : r.error().message, c.error);
  }
}

std::string nested(std::string_view open, std::string_view inner, std::string_view close, std::size_t depth) {
  std::string out;
  out.reserve(depth * (open.size() + close.size()) + inner.size());
  for (std::size_t i = 0; i < depth; ++i) out += open;
  out += inner;
  for (std::size_t i = 0; i < depth; ++i) out += close;
  return out;
}

std::size_t array_depth(const DataType& type) {
  std::size_t depth = 0;
  const DataType* t = &type;
  while (const auto* a = t->get_if<DataType::Array>()) {
    ++depth;
    t = a->element_type.get();
  }
  return depth;
}

// Deep nesting gives a limit error or a tree, never a crash: the angle form is not bounded by the
// parenthesis pre-scan, so it builds the whole tree on guarded stack segments.
void check_deep_types() {
  constexpr std::size_t kDepth = 100000;
  Dialect generic = dialect_for_type(D::Generic);

  auto angles = parse_data_type_guarded(generic, nested("ARRAY<", "INT", ">", kDepth));
  ASSERT_TRUE(angles.ok()) << angles.error().message;
  EXPECT_EQ(array_depth(*angles), kDepth);
  EXPECT_EQ(Parser::data_type_to_text(*angles).size(), kDepth * 7 + 3);

  auto parens = parse_data_type_guarded(generic, nested("ARRAY(", "INT", ")", kDepth));
  ASSERT_FALSE(parens.ok());
  EXPECT_EQ(parens.error().message.rfind("E_GUARD_", 0), 0u) << parens.error().message;

  auto brackets = parse_data_type_guarded(generic, "INT" + nested("", "", "[]", kDepth));
  ASSERT_TRUE(brackets.ok()) << brackets.error().message;
  EXPECT_EQ(array_depth(*brackets), kDepth);

  // A deep LIST chain is written as debug text: that writer recurses behind the guard as well.
  auto lists = parse_data_type_guarded(dialect_for_type(D::Materialize), "INT" + nested("", "", " LIST", kDepth));
  ASSERT_TRUE(lists.ok()) << lists.error().message;
  EXPECT_EQ(Parser::data_type_to_text(*lists).rfind("List { element_type: List { element_type: ", 0), 0u);

  Parser cast = make_parser(nested("ARRAY(", "INT", ")", kDepth), D::PostgreSQL, GuardOptions::none());
  auto cast_type = cast.parse_cast_data_type();
  ASSERT_TRUE(cast_type.ok()) << cast_type.error().message;
  EXPECT_EQ(array_depth(*cast_type), kDepth);
  EXPECT_EQ(Parser::data_type_to_text(*cast_type).size(), kDepth * 7 + 3);
}

TEST(ParserTypes, DeepNesting) { check_deep_types(); }

TEST(ParserTypes, DeepNestingOnASmallThreadStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t thread;
  auto body = [](void*) -> void* {
    check_deep_types();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, nullptr), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// Random runs of type words and punctuation in every dialect: each ends in a type or a Parse error,
// the cursor within the tokens, and the texts of a type can always be written.
TEST(ParserTypes, RandomTokenRuns) {
  const char* words[] = {"INT",     "ARRAY",   "<",       ">",        ">>",       "(",      ")",     "[",      "]",
                         "MAP",     "STRUCT",  "ROW",     "=>",       ",",        "VARCHAR", "MAX",   "NUMBER", "*",
                         "-",       "1",       "39",      "'x'",      "\"q\"",    "COLLATE", "WITH",  "LOCAL",  "TIME",
                         "ZONE",    "TIMESTAMP", "INTERVAL", "DAY",   "TO",       "SECOND", "YEAR",  "MONTH",  "ENUM",
                         "SET",     "VECTOR",  "OBJECT",  "NOT",      "NULL",     "NULLABLE", "GEOMETRY", "POINT", "SRID",
                         "LIST",    "CHAR",    "CHARACTER", "VARYING", "NATIONAL", "LARGE",  ".",     "a",      "JSON",
                         "skip",    "UNION",   "RAW",     "LONG",     "BYTE",     "::",     ";",     "=",      ":"};
  std::mt19937 rng(20261217);
  for (int d = 0; d < kDialectCount; ++d) {
    const auto dialect = static_cast<DialectType>(d);
    for (int iteration = 0; iteration < 400; ++iteration) {
      std::string sql;
      for (int i = 0, n = 1 + static_cast<int>(rng() % 12); i < n; ++i) {
        sql += words[rng() % std::size(words)];
        if (rng() % 3) sql += ' ';
      }
      auto tokens = tokenize(std::make_shared<const std::string>(sql), test_tokenizer_config(dialect));
      if (!tokens.ok() || tokens->empty()) continue;
      Parser p(std::move(*tokens), dialect, GuardOptions::standard());
      auto r = iteration % 2 ? p.parse_type() : p.parse_cast_data_type();
      SCOPED_TRACE(sql);
      if (r.ok()) {
        EXPECT_FALSE(Parser::data_type_to_text(*r).empty());
        EXPECT_FALSE(Parser::data_type_to_plain_text(*r).empty());
      } else {
        EXPECT_EQ(r.error().kind, CoreError::Kind::Parse) << r.error().message;
      }
      EXPECT_LE(p.current, p.token_count());
    }
  }
}

}  // namespace
}  // namespace zsql::test
