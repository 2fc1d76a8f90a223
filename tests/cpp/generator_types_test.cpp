// Data type spelling, Oracle type mapping and custom type names.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;
using T = DataType;
using O = OracleDataType;

struct TypeCase {
  D dialect;
  DataType type;
  std::string expected;
  Tweak tweak = {};
};

struct Types {
  std::vector<TypeCase> rows;
  Types& operator()(D d, DataType t, std::string expected, Tweak tweak = {}) {
    rows.push_back({d, std::move(t), std::move(expected), std::move(tweak)});
    return *this;
  }
  ~Types() {
    for (const TypeCase& c : rows) {
      Expression node = type_node(clone(c.type));
      EXPECT_EQ(sql(c.dialect, node, c.tweak), c.expected) << dialect_type_to_string(c.dialect) << " " << debug_text(c.type);
    }
  }
};

StructField field(std::string name, DataType type) {
  StructField f;
  f.name = std::move(name);
  f.data_type = std::move(type);
  return f;
}

DataType struct_of(std::vector<StructField> fields, bool nested = false) {
  return T(T::Struct{.fields = std::move(fields), .nested = nested});
}

DataType ts(std::optional<uint32_t> precision, bool tz) { return T(T::Timestamp{.precision = precision, .timezone = tz}); }

TEST(GeneratorTypes, ScalarSpellings) {
  Types()
      (D::PostgreSQL, T::TinyInt{3}, "SMALLINT(3)")
      (D::ClickHouse, T::TinyInt{3}, "Nullable(Int8)")
      (D::Dremio, T::TinyInt{3}, "INT")
      (D::Teradata, T::TinyInt{}, "BYTEINT")
      (D::BigQuery, T::SmallInt{4}, "INT64")
      (D::Generic, T::SmallInt{4}, "SMALLINT(4)")
      (D::TSQL, T::Int{.length = 5}, "INTEGER(5)")
      (D::BigQuery, T::Int{}, "INT64")
      (D::Oracle, T::BigInt{8}, "INT")
      (D::Generic, T::Decimal{10, 2}, "DECIMAL(10, 2)")
      (D::Generic, T::Decimal{10, {}}, "DECIMAL(10)")
      (D::Generic, T::Decimal{{}, 2}, "DECIMAL")
      (D::ClickHouse, T::Decimal{10, 2}, "Decimal(10, 2)")
      (D::Hive, T::Float{.precision = 10}, "FLOAT")
      (D::DuckDB, T::Float{.real_spelling = true}, "REAL")
      (D::PostgreSQL, T::Float{.precision = 10}, "REAL(10)")
      (D::ClickHouse, T::Float{.precision = 10}, "Nullable(Float32)(10)")
      (D::Redshift, T::Double{}, "DOUBLE PRECISION")
      (D::Generic, T::Boolean{}, "boolean", lower_keywords())
      (D::Generic, T::TextWithLength{10}, "TEXT(10)", lower_keywords())
      (D::Generic, T::Unknown{}, "UNKNOWN", lower_keywords())
      (D::Generic, T::VarChar{.length = 10, .parenthesized_length = true}, "VARCHAR((10))")
      (D::Oracle, T::VarChar{.length = 10, .parenthesized_length = true}, "VARCHAR2(10)")
      (D::MySQL, T::VarChar{}, "TEXT")
      (D::Spark, T::VarChar{}, "STRING")
      (D::MySQL, T::VarChar{.length = 5}, "VARCHAR(5)")
      (D::Spark, T::Char{}, "STRING")
      (D::Spark, T::Char{3}, "CHAR(3)")
      (D::TSQL, T::String{}, "VARCHAR(MAX)")
      (D::ClickHouse, T::String{4}, "String(4)")
      (D::ClickHouse, T::Text{}, "Nullable(String)")
      (D::ClickHouse, T::Blob{}, "Nullable(String)")
      (D::ClickHouse, T::Binary{16}, "Nullable(BINARY(16))")
      (D::ClickHouse, T::Nullable{T(T::Text{})}, "Nullable(String)")
      (D::ClickHouse, T::Nullable{T(T::Int{})}, "Nullable(Int32)")
      (D::ClickHouse, T::Nullable{T(T::Blob{})}, "Nullable(Nullable(String))")
      (D::ClickHouse, T::Map{T(T::Text{}), T(T::Text{})}, "Map(String, Nullable(String))")
      (D::PostgreSQL, T::Nullable{T(T::Custom{"DateTime"})}, "TIMESTAMP")
      (D::Snowflake, T::Nullable{T(T::Custom{"DateTime"})}, "TIMESTAMP")
      (D::Redshift, T::Bit{3}, "BOOLEAN")
      (D::Generic, T::Bit{3}, "BIT(3)")
      (D::Exasol, T::Text{}, "LONG VARCHAR")
      (D::MySQL, T::Uuid{}, "CHAR(36)")
      (D::Snowflake, T::JsonB{}, "VARIANT");
}

TEST(GeneratorTypes, TimeSpellings) {
  Types()
      (D::PostgreSQL, ts(3, true), "TIMESTAMPTZ(3)")
      (D::Trino, ts(3, true), "TIMESTAMP(3) WITH TIME ZONE")
      (D::ClickHouse, ts(3, true), "DateTime(3)")
      (D::DuckDB, ts(3, true), "TIMESTAMPTZ")
      (D::BigQuery, ts(3, false), "DATETIME")
      (D::TSQL, ts(7, true), "DATETIMEOFFSET(7)")
      (D::Doris, ts(3, true), "DATETIME(3)")
      (D::MySQL, ts(3, true), "TIMESTAMP(3)")
      (D::Generic, ts({}, true), "TIMESTAMPTZ")
      (D::Trino, ts({}, true), "timestamp with time zone", lower_keywords())
      (D::PostgreSQL, T::Time{.precision = 2, .timezone = true}, "TIMETZ(2)")
      (D::DuckDB, T::Time{.precision = 2, .timezone = true}, "TIMETZ")
      (D::Generic, T::Time{.precision = 2, .timezone = true}, "TIME(2) WITH TIME ZONE")
      (D::Spark, T::Time{.precision = 2}, "TIMESTAMP")
      (D::Generic, T::Interval{"DAY", "SECOND"}, "INTERVAL DAY TO SECOND")
      (D::Generic, T::Interval{"day", {}}, "INTERVAL day");
}

TEST(GeneratorTypes, NestedSpellings) {
  auto ab = [] { return std::vector<StructField>{}; };
  (void)ab;
  auto two_fields = [] {
    std::vector<StructField> f;
    f.push_back(field("a", T(T::Int{})));
    f.push_back(field("b", T(T::Text{})));
    return f;
  };
  std::vector<StructField> unnamed;
  unnamed.push_back(field("", T(T::Int{})));
  StructField commented = field("c", T(T::Int{}));
  commented.comment = "it's";
  std::vector<StructField> with_comment;
  with_comment.push_back(std::move(commented));

  Types()
      (D::Generic, struct_of(two_fields()), "STRUCT<a INT, b TEXT>")
      (D::Spark, struct_of(two_fields()), "STRUCT<a: INT, b: STRING>")
      (D::Trino, struct_of(two_fields()), "ROW(a INTEGER, b VARCHAR)")
      (D::Snowflake, struct_of(two_fields()), "OBJECT(a INT, b VARCHAR)")
      (D::ClickHouse, struct_of(two_fields()), "Tuple(a Nullable(Int32), b Nullable(String))")
      (D::Generic, struct_of(two_fields(), true), "STRUCT(a INT, b TEXT)")
      (D::Spark, struct_of(two_fields(), true), "STRUCT<a: INT, b: STRING>")
      (D::Generic, struct_of(std::move(unnamed)), "STRUCT<INT>")
      (D::Spark, struct_of(std::move(with_comment)), "STRUCT<c: INT COMMENT 'it\\'s'>")
      (D::PostgreSQL, T::Array{T(T::Int{}), 3}, "INT[3]")
      (D::PostgreSQL, T::Array{T(T::Int{}), {}}, "INT[]")
      (D::BigQuery, T::Array{T(T::Int{}), {}}, "ARRAY<INT64>")
      (D::Trino, T::Array{T(T::Int{}), {}}, "ARRAY(INTEGER)")
      (D::MySQL, T::Array{T(T::Int{}), {}}, "JSON")
      (D::ClickHouse, T::Array{T(T::Int{}), {}}, "Array(Nullable(Int32))")
      (D::Generic, T::List{T(T::Int{})}, "INT LIST")
      (D::DuckDB, T::Map{T(T::Int{}), T(T::Text{})}, "MAP(INT, TEXT)")
      (D::Materialize, T::Map{T(T::Int{}), T(T::Text{})}, "MAP[INT => TEXT]")
      (D::Generic, T::Map{T(T::Int{}), T(T::Text{})}, "MAP<INT, TEXT>")
      (D::Generic, T::Enum{{"a", "b'c"}, {std::string("1"), std::nullopt}}, "ENUM('a' = 1, 'b''c')")
      (D::ClickHouse, T::Enum{{"a"}, {}}, "Enum('a')")
      (D::Generic, T::Set{{"x", "y"}}, "SET('x', 'y')")
      (D::SingleStore, T::Vector{T(T::Float{}), 3}, "VECTOR(3, F32)")
      (D::DuckDB, T::Vector{T(T::Float{}), 3}, "VECTOR(FLOAT, 3)")
      (D::Generic, T::Vector{{}, 3}, "VECTOR(3)")
      (D::MySQL, T::Geography{}, "GEOMETRY SRID 4326")
      (D::MySQL, T::Geometry{"POINT", 4326}, "POINT SRID 4326")
      (D::Generic, T::Geometry{"POINT", 4326}, "GEOMETRY(POINT, 4326)")
      (D::Teradata, T::Geometry{{}, 7}, "ST_GEOMETRY(7)")
      (D::Generic, T::CharacterSet{"utf8"}, "CHAR CHARACTER SET utf8");
}

TEST(GeneratorTypes, MapKeyLeavesTheWrapStateCleared) {
  Generator g(settings_for(D::ClickHouse));
  ASSERT_TRUE(g.generate_data_type(T(T::Map{T(T::Text{}), T(T::Text{})})).ok());
  EXPECT_EQ(g.nullable_wrap_state, 0);
  g.nullable_wrap_state = -1;
  g.output.clear();
  ASSERT_TRUE(g.generate_data_type(T(T::Text{})).ok());
  EXPECT_EQ(g.output, "String");
}

TEST(GeneratorTypes, StringTypeTest) {
  EXPECT_TRUE(Generator::is_string_data_type(T(T::Custom{"nvarchar(max)"})));
  EXPECT_TRUE(Generator::is_string_data_type(T(T::TextWithLength{3})));
  EXPECT_FALSE(Generator::is_string_data_type(T(T::Custom{"NVARCHAR(10)"})));
  EXPECT_FALSE(Generator::is_string_data_type(T(T::Blob{})));
}

DataType oracle(O t) { return T(T::Oracle{std::move(t)}); }

struct OracleCase {
  D dialect;
  O type;
  std::string expected;
  std::vector<std::string> messages;
};

TEST(GeneratorTypes, OracleTypesMapWithRecordedLosses) {
  using CK = OracleCharacterKind;
  using LS = OracleLengthSemantics;
  using TZ = OracleTimeZoneKind;
  std::vector<OracleCase> cases;
  auto add = [&](D d, O t, std::string expected, std::vector<std::string> messages = {}) {
    cases.push_back({d, std::move(t), std::move(expected), std::move(messages)});
  };
  add(D::PostgreSQL, O::Number{10, 2}, "DECIMAL(10, 2)");
  add(D::BigQuery, O::Number{10, 2}, "DECIMAL(10, 2)");
  add(D::PostgreSQL, O::Number{5, {}}, "INT");
  add(D::PostgreSQL, O::Number{12, {}}, "BIGINT");
  add(D::PostgreSQL, O::Number{12, 0}, "BIGINT");
  add(D::PostgreSQL, O::Number{20, {}}, "DECIMAL(20, 0)");
  add(D::MySQL, O::Number{70, 40}, "DECIMAL(65, 30)", {"Oracle NUMBER(70, 40) exceeds MySQL DECIMAL limits"});
  add(D::TSQL, O::Number{20, 5}, "DECIMAL(20, 5)");
  add(D::PostgreSQL, O::Number{10, -2}, "NUMERIC(10, -2)");
  add(D::MySQL, O::Number{10, -2}, "DECIMAL(12, 0)",
      {"Oracle NUMBER(10, -2) negative-scale rounding cannot be enforced by MySQL"});
  add(D::TSQL, O::Number{10, -2}, "DECIMAL(12, 0)",
      {"Oracle NUMBER(10, -2) negative-scale rounding cannot be enforced by T-SQL"});
  add(D::DuckDB, O::Number{10, -2}, "DECIMAL(12, 0)",
      {"Oracle NUMBER(10, -2) negative-scale rounding may not be supported"});
  add(D::MySQL, O::Number{}, "DECIMAL(65, 30)", {"Oracle NUMBER without precision or scale has no exact MySQL mapping"});
  add(D::TSQL, O::Number{}, "DECIMAL(38, 10)", {"Oracle NUMBER without precision or scale has no exact T-SQL mapping"});
  add(D::PostgreSQL, O::Number{}, "NUMERIC");
  add(D::Snowflake, O::Number{}, "DECIMAL");
  add(D::Oracle, O::Number{}, "NUMBER");
  add(D::Generic, O::Number{}, "NUMBER");
  add(D::Oracle, O::Number{{}, 2}, "NUMBER(*, 2)");
  add(D::DuckDB, O::Number{{}, 2}, "DECIMAL", {"Oracle NUMBER(*, 2) has no exact target mapping"});
  add(D::TSQL, O::Float{}, "FLOAT(53)", {"Oracle FLOAT(126) exceeds T-SQL FLOAT precision"});
  add(D::MySQL, O::Float{10}, "FLOAT");
  add(D::Oracle, O::Float{10}, "FLOAT(10)");
  add(D::TSQL, O::Character{CK::VarChar, 20, LS::Char}, "NVARCHAR(20)",
      {"Oracle CHAR length semantics require a national-character approximation in T-SQL"});
  add(D::PostgreSQL, O::Character{CK::VarChar, 20, LS::Byte}, "VARCHAR(20)",
      {"Oracle BYTE character length semantics cannot be enforced by the target type"});
  add(D::Snowflake, O::Character{CK::Char, {}, {}}, "CHAR(1)");
  add(D::Oracle, O::Character{CK::VarChar, 20, LS::Byte}, "VARCHAR2(20 BYTE)");
  add(D::PostgreSQL, O::Character{CK::NVarChar, 20, {}}, "VARCHAR(20)");
  add(D::PostgreSQL, O::Timestamp{9, TZ::WithLocalTimeZone}, "TIMESTAMPTZ(6)",
      {"Oracle timestamp precision 9 exceeds the target maximum of 6",
       "Oracle TIMESTAMP WITH LOCAL TIME ZONE has only an approximate PostgreSQL mapping"});
  add(D::Snowflake, O::Timestamp{{}, TZ::WithTimeZone}, "TIMESTAMPTZ(6)");
  add(D::MySQL, O::Timestamp{{}, TZ::WithTimeZone}, "DATETIME(6)",
      {"Oracle TIMESTAMP WITH TIME ZONE loses its time zone in MySQL"});
  add(D::Oracle, O::Timestamp{3, TZ::WithLocalTimeZone}, "TIMESTAMP(3) WITH LOCAL TIME ZONE");
  add(D::DuckDB, O::IntervalDayToSecond{3, 2}, "INTERVAL(2) DAY TO SECOND",
      {"Oracle INTERVAL DAY leading precision cannot be preserved"});
  add(D::Oracle, O::IntervalDayToSecond{3, 2}, "INTERVAL DAY(3) TO SECOND(2)");
  add(D::Oracle, O::IntervalYearToMonth{4}, "INTERVAL YEAR(4) TO MONTH");
  add(D::PostgreSQL, O::Raw{16}, "BYTEA", {"Oracle RAW length constraint is lost in PostgreSQL"});
  add(D::MySQL, O::Raw{16}, "VARBINARY(16)");
  add(D::TSQL, O::Clob{true}, "NVARCHAR(MAX)");
  add(D::Oracle, O::Long{true}, "LONG RAW");
  add(D::MySQL, O::RowId{}, "CHAR(18)", {"Oracle ROWID physical row identity is reduced to its text representation"});
  for (const OracleCase& c : cases) {
    Generator g(settings_for(c.dialect));
    ASSERT_TRUE(g.generate_data_type(oracle(clone(c.type))).ok());
    EXPECT_EQ(g.output, c.expected) << dialect_type_to_string(c.dialect) << " " << debug_text(c.type);
    EXPECT_EQ(g.unsupported_messages, c.messages) << dialect_type_to_string(c.dialect) << " " << debug_text(c.type);
  }
}

TEST(GeneratorTypes, OracleLossAtImmediateWritesNothing) {
  Generator g(settings_for(D::MySQL, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; }));
  auto r = g.generate_data_type(oracle(O::RowId{}));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Oracle ROWID physical row identity is reduced to its text representation");
  EXPECT_EQ(g.output, "");
}

TEST(GeneratorTypes, CustomTypeNames) {
  auto custom = [](std::string name) { return T(T::Custom{std::move(name)}); };
  Types()
      (D::Spark, custom("nvarchar(10)"), "VARCHAR(10)")
      (D::BigQuery, custom("nvarchar(10)"), "STRING")
      (D::Spark, custom("nvarchar"), "STRING")
      (D::Fabric, custom("NCHAR(5)"), "CHAR(5)")
      (D::TSQL, custom("NCHAR(5)"), "NCHAR(5)")
      (D::Snowflake, custom("Timestamp_NTZ(9)"), "TIMESTAMPNTZ(9)")
      (D::MySQL, custom("timestamptz"), "TIMESTAMP")
      (D::DuckDB, custom("decfloat"), "DECIMAL(38, 5)")
      (D::TSQL, custom("variant"), "SQL_VARIANT")
      (D::Generic, custom("datetime"), "datetime")
      (D::MySQL, custom("datetime"), "DATETIME")
      (D::PostgreSQL, custom("datetime"), "TIMESTAMP")
      (D::PostgreSQL, custom("datetime(3)"), "TIMESTAMP(3)")
      (D::DuckDB, custom("smalldatetime"), "TIMESTAMP")
      (D::TSQL, custom("smalldatetime"), "smalldatetime")
      (D::Snowflake, custom("smalldatetime"), "smalldatetime")
      (D::PostgreSQL, custom("datetimeoffset(7)"), "TIMESTAMPTZ(7)")
      (D::DuckDB, custom("datetimeoffset(7)"), "TIMESTAMPTZ")
      (D::ClickHouse, custom("lowcardinality(string)"), "LowCardinality(string)")
      (D::ClickHouse, custom("enum8('a\\b' = 1)"), "Enum8('a\\\\b' = 1)")
      (D::ClickHouse, custom("enum('a\\b' = 1)"), "Enum('a\\b' = 1)")
      (D::Exasol, custom("timestampltz"), "TIMESTAMP WITH LOCAL TIME ZONE")
      (D::Dremio, custom("array"), "LIST")
      (D::MySQL, custom("longtext(5)"), "LONGTEXT")
      (D::BigQuery, custom("NVARCHAR2(20)"), "STRING")
      (D::Spark, custom("nvarchar(10)"), "varchar(10)", lower_keywords())
      (D::Spark, custom("MyType(1)"), "MyType(1)", lower_keywords())
      (D::Trino, custom("Bit"), "BOOLEAN")
      (D::PostgreSQL, custom("Bit"), "Bit");
  for (D d : {D::Generic, D::PostgreSQL, D::ClickHouse, D::Snowflake, D::Dremio, D::Exasol})
    EXPECT_EQ(sql(d, type_node(custom("MYTYPE(1)"))), "MYTYPE(1)");
}

}  // namespace
}  // namespace zsql
