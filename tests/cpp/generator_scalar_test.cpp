// Scalar and date/time function writers: per-target forms, keyword case, absent arguments,
// format translation, unit names and the T-SQL date routines.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;
using T = DataType;

struct Row {
  D dialect;
  Expression node;
  std::string expected;
  Tweak tweak;
};

// A table of cases built row by row, checked when it goes out of scope.
struct Table {
  std::vector<Row> rows;
  Table& operator()(D d, Expression e, std::string expected, Tweak t = {}) {
    rows.push_back({d, std::move(e), std::move(expected), std::move(t)});
    return *this;
  }
  ~Table() {
    for (const Row& r : rows)
      EXPECT_EQ(sql(r.dialect, r.node, r.tweak), r.expected) << dialect_type_to_string(r.dialect) << " "
                                                             << debug_text(r.node);
  }
};

template <K Kind>
Expression node(payload_type_t<Kind> payload) {
  return Expression::make<Kind>(std::move(payload));
}

Expression x() { return ident("x"); }
Expression s() { return ident("s"); }
Expression c() { return ident("c"); }
Expression d() { return ident("d"); }

Expression unary_func(K kind, Expression e, std::optional<std::string> name = std::nullopt) {
  UnaryFunc f;
  f.this_ = std::move(e);
  f.original_name = std::move(name);
  return Expression(kind, std::move(f));
}
Expression binary_func(K kind, Expression a, Expression b, std::optional<std::string> name = std::nullopt) {
  BinaryFunc f;
  f.this_ = std::move(a);
  f.expression = std::move(b);
  f.original_name = std::move(name);
  return Expression(kind, std::move(f));
}
Expression interval(Expression value, IntervalUnit unit) {
  Interval i;
  i.this_ = std::move(value);
  i.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{unit, false});
  return node<K::Interval>(std::move(i));
}
Expression interval_text(std::string_view text) {
  Interval i;
  i.this_ = str(text);
  return node<K::Interval>(std::move(i));
}
Expression boolean(bool v) { return node<K::Boolean>(BooleanLiteral{v}); }
Expression cast_to(Expression e, DataType t) {
  Cast cst;
  cst.this_ = std::move(e);
  cst.to = std::move(t);
  return node<K::Cast>(std::move(cst));
}

// A child that fails at the immediate unsupported level: a T-SQL EXTRACT of a time zone.
Expression failing_child() {
  return node<K::Extract>(ExtractFunc{.this_ = d(), .field = DateTimeField(DateTimeField::Timezone{})});
}
Tweak immediate() {
  return [](GeneratorConfig& cfg) { cfg.unsupported_level = UnsupportedLevel::Immediate; };
}

// The messages recorded by one generation, with its text.
std::pair<std::string, std::vector<std::string>> with_messages(D dialect, const Expression& e, const Tweak& tweak = {}) {
  Generator g(settings_for(dialect, tweak));
  auto r = g.generate(e);
  return {r.ok() ? *r : "ERROR: " + r.error().message, g.unsupported_messages};
}

// ---- shared frame, unary family and simple calls ----

TEST(GeneratorScalar, UnaryFamilyNamesAndCase) {
  Table()
      (D::Generic, unary_func(K::Upper, x(), "Upper"), "Upper(x)")
      (D::Generic, unary_func(K::Upper, x(), "Upper"), "upper(x)", lower_keywords())
      (D::Generic, unary_func(K::Upper, x()), "UPPER(x)")
      (D::TSQL, unary_func(K::Length, x()), "LEN(x)")
      (D::Fabric, unary_func(K::Length, x()), "LEN(x)")
      (D::Generic, unary_func(K::Length, x()), "LENGTH(x)")
      (D::DuckDB, unary_func(K::Length, x(), "strlen"), "strlen(x)")
      (D::DuckDB, unary_func(K::DayOfWeek, x()), "isodow(x)", lower_keywords())
      (D::Trino, unary_func(K::DayOfYear, x()), "DAY_OF_YEAR(x)")
      (D::Generic, unary_func(K::DayOfYear, x()), "DAYOFYEAR(x)")
      (D::Spark, unary_func(K::WeekOfYear, x()), "WEEKOFYEAR(x)")
      (D::PostgreSQL, unary_func(K::WeekOfYear, x()), "WEEK_OF_YEAR(x)")
      (D::Generic, unary_func(K::Sqrt, x()), "SQRT(x)")
      (D::Generic, unary_func(K::Cbrt, x()), "CBRT(x)")
      (D::Generic, unary_func(K::ArrayFlatten, x()), "FLATTEN(x)");
}

TEST(GeneratorScalar, SimpleCalls) {
  Table()
      (D::Generic, node<K::Elt>(Elt{.this_ = x(), .expressions = list(ident("y"))}), "elt(x, y)", lower_keywords())
      (D::Generic, node<K::Elt>(Elt{.this_ = x()}), "ELT(x)")
      (D::Generic, node<K::Left>(LeftRightFunc{.this_ = s(), .length = num("2")}), "LEFT(s, 2)")
      (D::Generic, node<K::Right>(LeftRightFunc{.this_ = s(), .length = num("2")}), "RIGHT(s, 2)")
      (D::Generic, node<K::Getbit>(Getbit{.this_ = x(), .expression = num("1"), .zero_is_msb = boolean(true)}),
       "GETBIT(x, 1)")
      (D::Generic, node<K::Transform>(Transform{.this_ = x(), .expression = ident("f")}), "TRANSFORM(x, f)")
      (D::Generic, node<K::Apply>(Apply{.this_ = x(), .expression = ident("f")}), "x APPLY(f)")
      (D::Generic, node<K::GetExtract>(GetExtract{.this_ = x(), .expression = num("1")}), "x[1]")
      (D::DuckDB, node<K::Columns>(Columns{.this_ = str("a.*"), .unpack = boolean(true)}), "*COLUMNS('a.*')")
      (D::DuckDB, node<K::Columns>(Columns{.this_ = str("a.*"), .unpack = boolean(false)}), "COLUMNS('a.*')")
      (D::DuckDB, node<K::Columns>(Columns{.this_ = str("a.*")}), "COLUMNS('a.*')");
}

TEST(GeneratorScalar, XorChains) {
  Table()
      (D::Generic, node<K::Xor>(Xor{.this_ = ident("a"), .expression = ident("b"), .expressions = list(c(), d())}),
       "a XOR b XOR c XOR d")
      (D::Generic, node<K::Xor>(Xor{.expressions = list(ident("a"), ident("b"))}), "a xor b", lower_keywords())
      (D::Generic, node<K::Xor>(Xor{.expression = ident("b")}), "");
}

TEST(GeneratorScalar, ListAndMap) {
  auto entries = [] {
    Struct st;
    st.fields.emplace_back(std::nullopt, bin(K::PropertyEQ, ident("a"), num("1")));
    st.fields.emplace_back(std::nullopt, bin(K::PropertyEQ, ident("b"), num("2")));
    return node<K::Struct>(std::move(st));
  };
  Table()
      (D::Materialize, node<K::List>(List{list(num("1"), num("2"))}), "LIST[1, 2]")
      (D::Generic, node<K::List>(List{list(num("1"), num("2"))}), "LIST(1, 2)")
      (D::Materialize, node<K::List>(List{}), "LIST[]")
      (D::Generic, node<K::List>(List{}), "LIST()")
      (D::DuckDB, node<K::ToMap>(ToMap{entries()}), "MAP {a: 1, b: 2}")
      (D::Spark, node<K::ToMap>(ToMap{entries()}), "MAP[a => 1, b => 2]")
      (D::DuckDB, node<K::ToMap>(ToMap{node<K::Struct>(Struct{})}), "MAP {}")
      (D::Generic, node<K::ToMap>(ToMap{node<K::Struct>(Struct{})}), "MAP[]")
      // An operand that is neither a query nor a struct stays an argument, never dropped.
      (D::DuckDB, node<K::ToMap>(ToMap{x()}), "MAP(x)");
}

TEST(GeneratorScalar, FailingChildLeavesPartialText) {
  Generator g(settings_for(D::TSQL, immediate()));
  auto e = node<K::Elt>(Elt{.this_ = x(), .expressions = list(ident("y"), failing_child(), ident("z"))});
  Status st = g.generate_expression(e);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "DATEPART TIMEZONE is not supported by T-SQL/Fabric");
  EXPECT_EQ(g.output, "ELT(x, y, ");
}

TEST(GeneratorScalar, DeepNestingRunsBehindTheStackGuard) {
  Expression e = x();
  for (int i = 0; i < 200000; ++i) e = node<K::Round>(RoundFunc{.this_ = std::move(e)});
  // The writer itself, below the entry's depth limit.
  Generator g(settings_for(D::Generic));
  Status st = g.generate_expression(e);
  ASSERT_TRUE(st.ok()) << st.error().message;
  std::string expected;
  for (int i = 0; i < 200000; ++i) expected += "ROUND(";
  expected += "x";
  expected.append(200000, ')');
  EXPECT_TRUE(g.output == expected);
}

// ---- strings ----

Expression trim(std::optional<Expression> chars, TrimPosition pos, bool standard, bool explicit_position) {
  return node<K::Trim>(TrimFunc{.this_ = s(), .characters = std::move(chars), .position = pos,
                                .sql_standard_syntax = standard, .position_explicit = explicit_position});
}

TEST(GeneratorScalar, Trim) {
  using P = TrimPosition;
  Table()
      (D::Generic, trim(std::nullopt, P::Leading, true, true), "LTRIM(s)")
      (D::Spark, trim(std::nullopt, P::Trailing, false, true), "RTRIM(s)")
      (D::Generic, trim(str("x"), P::Leading, true, true), "TRIM(LEADING 'x' FROM s)")
      (D::Generic, trim(str("x"), P::Leading, true, true), "trim(leading 'x' from s)", lower_keywords())
      (D::Spark, trim(str("x"), P::Both, false, false), "TRIM('x' FROM s)")
      (D::ClickHouse, trim(str("x"), P::Both, false, false), "TRIM('x' FROM s)")
      (D::Generic, trim(str("x"), P::Both, false, false), "TRIM(s, 'x')")
      (D::PostgreSQL, trim(str("x"), P::Both, false, false), "TRIM(s, 'x')")
      (D::Generic, trim(std::nullopt, P::Both, true, false), "TRIM(FROM s)")
      (D::Generic, trim(std::nullopt, P::Both, true, true), "TRIM(s)")
      (D::Generic, trim(str("x"), P::Both, true, true), "TRIM(BOTH 'x' FROM s)")
      // A one-sided trim of named characters keeps its side in every target.
      (D::PostgreSQL, trim(str("x"), P::Leading, false, true), "TRIM(LEADING 'x' FROM s)")
      (D::Snowflake, trim(str("x"), P::Trailing, false, false), "TRIM(TRAILING 'x' FROM s)");
}

Expression substring(bool from_for, bool with_length) {
  return node<K::Substring>(SubstringFunc{.this_ = s(), .start = num("2"),
                                          .length = with_length ? std::optional<Expression>(num("3")) : std::nullopt,
                                          .from_for_syntax = from_for});
}

TEST(GeneratorScalar, Substring) {
  Table()
      (D::TSQL, substring(true, true), "SUBSTRING(s, 2, 3)")
      (D::PostgreSQL, substring(false, true), "SUBSTRING(s FROM 2 FOR 3)")
      (D::PostgreSQL, substring(false, false), "SUBSTRING(s FROM 2)")
      (D::Trino, substring(false, false), "SUBSTR(s, 2)")
      // SUBSTR is a plain call: the FROM form read elsewhere is written with commas.
      (D::Oracle, substring(true, true), "SUBSTR(s, 2, 3)")
      (D::Snowflake, substring(true, true), "SUBSTRING(s, 2, 3)")
      (D::BigQuery, substring(true, false), "SUBSTRING(s, 2)")
      (D::MySQL, substring(true, false), "SUBSTRING(s FROM 2)")
      (D::Trino, substring(true, false), "SUBSTR(s, 2)")
      (D::Spark, substring(true, false), "SUBSTRING(s, 2)")
      (D::MySQL, substring(true, true), "substring(s from 2 for 3)", lower_keywords());
}

Expression str_position(bool substr, bool position, bool occurrence) {
  StrPosition p;
  p.this_ = s();
  if (substr) p.substr = str("a");
  if (position) p.position = num("3");
  if (occurrence) p.occurrence = num("2");
  return node<K::StrPosition>(std::move(p));
}

TEST(GeneratorScalar, PositionForms) {
  auto position = [](bool start) {
    return node<K::Position>(PositionFunc{.substring = str("a"), .string = s(),
                                          .start = start ? std::optional<Expression>(num("3")) : std::nullopt});
  };
  Table()
      (D::Generic, position(false), "POSITION('a' IN s)")
      (D::Generic, position(true), "POSITION('a' IN s, 3)")
      (D::ClickHouse, position(true), "POSITION(s, 'a', 3)")
      (D::MySQL, str_position(true, true, false), "LOCATE('a', s, 3)")
      (D::TSQL, str_position(true, true, false), "CHARINDEX('a', s, 3)")
      (D::Snowflake, str_position(true, true, false), "CHARINDEX('a', s, 3)")
      (D::BigQuery, str_position(true, true, false), "INSTR(s, 'a', 3)")
      (D::DuckDB, str_position(true, true, false), "STRPOS(s, 'a', 3)")
      (D::Generic, str_position(true, true, false), "STRPOS(s, 'a', 3)")
      (D::ClickHouse, str_position(true, true, false), "POSITION(s, 'a', 3)")
      // A start position is kept: the search runs from there and counts from the start again.
      (D::PostgreSQL, str_position(true, true, false),
       "CASE WHEN POSITION('a' IN SUBSTRING(s FROM 3)) = 0 THEN 0 ELSE POSITION('a' IN SUBSTRING(s FROM 3)) + 3 - 1 END")
      (D::Redshift, str_position(true, true, false),
       "case when position('a' IN substring(s from 3)) = 0 then 0 else position('a' IN substring(s from 3)) + 3 - 1 end",
       lower_keywords())
      (D::PostgreSQL, str_position(true, false, false), "POSITION('a' IN s)")
      (D::Oracle, str_position(true, false, true), "INSTR(s, 'a', 1, 2)")
      (D::DuckDB, str_position(true, false, true), "STRPOS(s, 'a', 2)")
      (D::MySQL, str_position(true, false, true), "LOCATE('a', s)")
      (D::PostgreSQL, str_position(false, false, false), "POSITION(s)")
      (D::PostgreSQL, str_position(true, false, false), "position('a' IN s)", lower_keywords());
}

TEST(GeneratorScalar, OtherStringFunctions) {
  Table()
      (D::MySQL, node<K::CharFunc>(CharFunc{.args = list(num("77"), num("121")), .charset = "utf8mb4"}),
       "CHAR(77, 121 USING utf8mb4)")
      (D::MySQL, node<K::CharFunc>(CharFunc{.args = list(num("77")), .name = "char"}), "char(77)")
      (D::Generic, node<K::Normalize>(Normalize{.this_ = s(), .is_casefold = boolean(false)}),
       "NORMALIZE_AND_CASEFOLD(s)")
      (D::Generic, node<K::Normalize>(Normalize{.this_ = s(), .form = ident("NFC")}), "NORMALIZE(s, NFC)")
      (D::Generic, node<K::Lpad>(PadFunc{.this_ = s(), .length = num("5"), .fill = str("0")}), "LPAD(s, 5, '0')")
      (D::Generic, node<K::Rpad>(PadFunc{.this_ = s(), .length = num("5")}), "RPAD(s, 5)")
      (D::Generic, node<K::Stuff>(Stuff{.this_ = s(), .length = 3, .expression = str("x")}), "STUFF(s, 3, 'x')")
      (D::Generic, node<K::Stuff>(Stuff{.this_ = s(), .start = num("1"), .length = -2, .expression = str("x")}),
       "STUFF(s, 1, -2, 'x')")
      (D::Generic, node<K::ConcatWs>(ConcatWs{.separator = str(",")}), "CONCAT_WS(',')")
      (D::Generic, node<K::ConcatWs>(ConcatWs{.separator = str(","), .expressions = list(s(), x())}),
       "CONCAT_WS(',', s, x)")
      (D::Generic, node<K::Overlay>(OverlayFunc{.this_ = s(), .replacement = str("a"), .from = num("2"), .length = num("3")}),
       "overlay(s placing 'a' from 2 for 3)", lower_keywords())
      (D::Generic, node<K::Search>(Search{.this_ = s(), .expression = str("q"), .analyzer = str("std")}),
       "SEARCH(s, 'q', 'std')")
      (D::Generic, node<K::SplitPart>(SplitPart{.this_ = s(), .part_index = num("2")}), "SPLIT_PART(s, 2)")
      (D::Generic, node<K::TranslateCharacters>(TranslateCharacters{.this_ = s(), .expression = ident("utf8"),
                                                                    .with_error = boolean(false)}),
       "TRANSLATE(s USING utf8 WITH ERROR)")
      (D::Generic, node<K::Replace>(ReplaceFunc{.this_ = s(), .old = str("a"), .new_ = str("b")}), "REPLACE(s, 'a', 'b')");
}

// ---- math ----

Expression log_of(std::optional<Expression> base) { return node<K::Log>(LogFunc{.this_ = x(), .base = std::move(base)}); }

TEST(GeneratorScalar, Logarithms) {
  Table()
      (D::Trino, log_of(num("10")), "LOG10(x)")
      (D::Athena, log_of(num("10")), "LOG10(x)")
      (D::ClickHouse, log_of(num("2")), "LOG2(x)")
      (D::BigQuery, log_of(num("10")), "LOG(x, 10)")
      (D::TSQL, log_of(num("10")), "LOG(x, 10)")
      (D::Generic, log_of(num("10")), "LOG(10, x)")
      (D::PostgreSQL, log_of(num("10")), "LOG(10, x)")
      (D::Trino, log_of(num("10.0")), "LOG(10.0, x)")
      (D::Trino, log_of(ident("b")), "LOG(b, x)")
      (D::Snowflake, log_of(std::nullopt), "LOG(x)")
      (D::DataFusion, log_of(num("10")), "log(10, x)")
      (D::Generic, log_of(std::nullopt), "LOG(x)", lower_keywords());
}

TEST(GeneratorScalar, RoundingPowersAndRemainders) {
  Table()
      (D::Generic, node<K::Ceil>(CeilFunc{.this_ = x(), .decimals = num("2"), .to = ident("u")}), "CEIL(x TO u)")
      (D::Generic, node<K::Ceil>(CeilFunc{.this_ = x(), .decimals = num("2")}), "ceil(x, 2)", lower_keywords())
      (D::Generic, node<K::Floor>(FloorFunc{.this_ = x(), .to = ident("u")}), "floor(x to u)", lower_keywords())
      (D::Generic, node<K::Round>(RoundFunc{.this_ = x(), .decimals = num("1")}), "ROUND(x, 1)")
      (D::Generic, node<K::TruncFunc>(TruncateFunc{.this_ = x()}), "TRUNCATE(x)")
      (D::Teradata, binary_func(K::Power, ident("a"), ident("b")), "a ** b")
      (D::Generic, binary_func(K::Power, ident("a"), ident("b")), "POWER(a, b)")
      (D::PostgreSQL, binary_func(K::ModFunc, bin(K::Add, ident("a"), ident("b")), c()), "(a + b) % c")
      (D::PostgreSQL, binary_func(K::ModFunc, ident("a"), bin(K::Mul, ident("b"), c())), "a % (b * c)")
      (D::Oracle, binary_func(K::ModFunc, bin(K::Add, ident("a"), ident("b")), c()), "MOD(a + b, c)")
      (D::Generic, binary_func(K::ModFunc, ident("a"), ident("b")), "MOD(a, b)")
      (D::MySQL, binary_func(K::ModFunc, ident("a"), ident("b")), "a % b")
      (D::Generic, node<K::WidthBucket>(WidthBucket{.this_ = x(), .max_value = num("9"), .threshold = num("1")}),
       "WIDTH_BUCKET(x, 9)")
      (D::Generic, node<K::RangeN>(RangeN{.this_ = x(), .expressions = list(ident("b"))}), "RANGE_N(x BETWEEN b)")
      (D::Teradata, node<K::RangeN>(RangeN{.this_ = x(), .expressions = list(ident("e1"), ident("e2")), .each = ident("n")}),
       "RANGE_N(x BETWEEN e1, e2 EACH n)");
}

TEST(GeneratorScalar, RandomAndSafeArithmetic) {
  Table()
      (D::Generic, node<K::Rand>(Rand{.seed = num("7")}), "RAND(7)")
      (D::MySQL, node<K::Rand>(Rand{.seed = num("7")}), "RAND(7)")
      (D::Snowflake, node<K::Rand>(Rand{.seed = num("7")}), "RANDOM(7)")
      (D::DuckDB, node<K::Rand>(Rand{.seed = num("7")}), "RANDOM()")
      (D::Generic, node<K::Rand>(Rand{}), "RAND()")
      (D::DuckDB, node<K::Rand>(Rand{.seed = num("7"), .lower = num("1"), .upper = num("10")}), "RANDOM(1, 10)")
      // An upper bound alone moves up instead of leaving an empty first argument.
      (D::Generic, node<K::Rand>(Rand{.upper = num("10")}), "RANDOM(10)")
      (D::Generic, node<K::Randn>(Randn{}), "RANDN()")
      (D::Generic, node<K::Uniform>(Uniform{.this_ = ident("a"), .expression = ident("b"), .seed = s()}),
       "UNIFORM(a, b, s)")
      (D::Spark, node<K::SafeAdd>(SafeAdd{ident("a"), ident("b")}), "TRY_ADD(a, b)")
      (D::Databricks, node<K::SafeMultiply>(SafeMultiply{ident("a"), ident("b")}), "TRY_MULTIPLY(a, b)")
      (D::BigQuery, node<K::SafeSubtract>(SafeSubtract{ident("a"), ident("b")}), "SAFE_SUBTRACT(a, b)")
      (D::Generic, node<K::SafeAdd>(SafeAdd{ident("a"), ident("b")}), "SAFE_ADD(a, b)")
      (D::Spark, node<K::SafeDivide>(SafeDivide{ident("a"), ident("b")}), "SAFE_DIVIDE(a, b)");
}

// ---- conditionals ----

Expression if_func(bool with_false, std::optional<std::string> name = std::nullopt) {
  IfFunc f;
  f.condition = c();
  f.true_value = ident("t");
  if (with_false) f.false_value = ident("f");
  f.original_name = std::move(name);
  return node<K::IfFunc>(std::move(f));
}

TEST(GeneratorScalar, IfForms) {
  Table()
      (D::Generic, if_func(false), "CASE WHEN c THEN t END")
      (D::TSQL, if_func(false), "IIF(c, t)")
      (D::SQLite, if_func(false), "IIF(c, t)")
      (D::Snowflake, if_func(false), "IFF(c, t)")
      (D::MySQL, if_func(false), "IF(c, t)")
      (D::Exasol, if_func(false), "IF c THEN t ENDIF")
      (D::Generic, if_func(true), "CASE WHEN c THEN t ELSE f END")
      (D::Drill, if_func(true), "`IF`(c, t, f)")
      (D::ClickHouse, if_func(true, "if"), "if(c, t, f)")
      (D::ClickHouse, if_func(true), "IF(c, t, f)")
      (D::Spark, if_func(true, "iff"), "IF(c, t, f)")
      (D::Fabric, if_func(true), "IF(c, t, f)")
      (D::PostgreSQL, if_func(true), "CASE WHEN c THEN t ELSE f END")
      (D::Redshift, if_func(false), "CASE WHEN c THEN t END")
      (D::Oracle, if_func(true), "CASE WHEN c THEN t ELSE f END")
      (D::Generic, if_func(true), "case when c then t else f end", lower_keywords())
      (D::Exasol, if_func(true), "if c then t else f endif", lower_keywords())
      (D::Snowflake, if_func(true), "IFF(c, t, f)", lower_keywords());
}

TEST(GeneratorScalar, NullHandling) {
  Table()
      (D::PostgreSQL, binary_func(K::Nvl, ident("a"), ident("b")), "COALESCE(a, b)")
      (D::MySQL, binary_func(K::Nvl, ident("a"), ident("b")), "IFNULL(a, b)")
      (D::Oracle, binary_func(K::Nvl, ident("a"), ident("b")), "NVL(a, b)")
      (D::Generic, binary_func(K::Nvl, ident("a"), ident("b")), "NVL(a, b)")
      (D::PostgreSQL, binary_func(K::Nvl, ident("a"), ident("b"), "ISNULL"), "ISNULL(a, b)")
      (D::Generic, node<K::Nvl2>(Nvl2Func{.this_ = ident("a"), .true_value = ident("b"), .false_value = c()}),
       "NVL2(a, b, c)")
      (D::Generic, node<K::Nullif>(Nullif{ident("a"), ident("b")}), "NULLIF(a, b)")
      (D::Generic, node<K::EqualNull>(EqualNull{ident("a"), ident("b")}), "EQUAL_NULL(a, b)")
      (D::Oracle, node<K::DecodeCase>(DecodeCase{list(x(), num("1"), str("one"), str("other"))}),
       "DECODE(x, 1, 'one', 'other')");
}

// ---- regular expressions ----

Expression regexp_like(std::optional<Expression> flags) {
  return node<K::RegexpLike>(RegexpFunc{.this_ = x(), .pattern = str("a.*"), .flags = std::move(flags)});
}
Expression regexp_ilike(Expression pattern, std::optional<Expression> flag = std::nullopt) {
  return node<K::RegexpILike>(RegexpILike{.this_ = x(), .expression = std::move(pattern), .flag = std::move(flag)});
}

TEST(GeneratorScalar, RegularExpressionMatch) {
  Table()
      (D::PostgreSQL, regexp_like(std::nullopt), "x ~ 'a.*'")
      (D::ClickHouse, regexp_like(std::nullopt), "match(x, 'a.*')")
      (D::Exasol, regexp_like(std::nullopt), "x REGEXP_LIKE 'a.*'")
      (D::Spark, regexp_like(std::nullopt), "x RLIKE 'a.*'")
      (D::StarRocks, regexp_like(std::nullopt), "REGEXP(x, 'a.*')")
      (D::Generic, regexp_like(std::nullopt), "REGEXP_LIKE(x, 'a.*')")
      (D::Snowflake, regexp_like(std::nullopt), "REGEXP_LIKE(x, 'a.*')")
      (D::PostgreSQL, regexp_like(str("i")), "REGEXP_LIKE(x, 'a.*', 'i')")
      (D::ClickHouse, regexp_like(str("i")), "REGEXP_LIKE(x, 'a.*', 'i')")
      (D::StarRocks, regexp_like(str("i")), "REGEXP(x, 'a.*', 'i')")
      (D::Spark, regexp_like(std::nullopt), "x rlike 'a.*'", lower_keywords())
      (D::ClickHouse, regexp_like(std::nullopt), "match(x, 'a.*')", lower_keywords())
      (D::PostgreSQL, regexp_ilike(str("ab")), "x ~* 'ab'")
      (D::Redshift, regexp_ilike(str("ab")), "x ~* 'ab'")
      (D::ClickHouse, regexp_ilike(str("ab")), "match(x, '(?i)ab')")
      (D::ClickHouse, regexp_ilike(str("it's")), "match(x, '(?i)it''s')")
      (D::ClickHouse, regexp_ilike(ident("p")), "match(x, concat('(?i)', p))")
      (D::Snowflake, regexp_ilike(str("ab")), "REGEXP_LIKE(x, 'ab', 'i')")
      (D::Snowflake, regexp_ilike(str("ab"), str("c")), "REGEXP_LIKE(x, 'ab', 'c')")
      (D::Generic, regexp_ilike(str("ab")), "x REGEXP_ILIKE 'ab'")
      (D::DuckDB, regexp_ilike(str("ab")), "x REGEXP_ILIKE 'ab'")
      // With a flag the operator has no place for it: the call keeps it.
      (D::PostgreSQL, regexp_ilike(str("ab"), str("s")), "REGEXP_ILIKE(x, 'ab', 's')");
}

TEST(GeneratorScalar, RegularExpressionCalls) {
  Table()
      (D::Generic, node<K::RegexpCount>(RegexpCount{.this_ = x(), .expression = str("p"), .parameters = str("i")}),
       "REGEXP_COUNT(x, 'p', 'i')")
      (D::Generic, node<K::RegexpInstr>(RegexpInstr{.this_ = x(), .expression = ident("p"), .group = ident("g")}),
       "REGEXP_INSTR(x, p, g)")
      (D::Generic, node<K::RegexpExtractAll>(RegexpExtractAll{.this_ = x(), .expression = ident("p"), .position = num("2")}),
       "REGEXP_EXTRACT_ALL(x, p)")
      (D::Generic, node<K::RegexpExtract>(RegexpExtractFunc{.this_ = x(), .pattern = ident("p"), .group = num("1")}),
       "REGEXP_EXTRACT(x, p, 1)")
      (D::Generic, node<K::RegexpReplace>(RegexpReplaceFunc{.this_ = x(), .pattern = ident("p"), .replacement = str("")}),
       "REGEXP_REPLACE(x, p, '')")
      (D::Generic, node<K::RegexpFullMatch>(RegexpFullMatch{.this_ = x(), .expression = ident("p"), .options = list(str("i"))}),
       "REGEXP_FULL_MATCH(x, p)")
      (D::Generic, node<K::RegexpSplit>(RegexpSplit{.this_ = x(), .expression = ident("p"), .limit = num("2")}),
       "REGEXP_SPLIT(x, p, 2)");
}

TEST(GeneratorScalar, FullTextMatch) {
  auto match = [](std::vector<Expression> columns, std::optional<Expression> modifier = std::nullopt) {
    return node<K::MatchAgainst>(MatchAgainst{.this_ = ident("q"), .expressions = std::move(columns),
                                              .modifier = std::move(modifier)});
  };
  Table()
      (D::PostgreSQL, match(list(ident("a"), ident("b"))), "(a @@ q OR b @@ q)")
      (D::PostgreSQL, match(list(ident("a"))), "a @@ q")
      (D::PostgreSQL, match({}), "")
      (D::MySQL, match(list(ident("a"))), "MATCH(a) AGAINST(q)")
      (D::MySQL, match(list(ident("a"), ident("b")), ident("IN NATURAL LANGUAGE MODE", true)),
       "MATCH(a, b) AGAINST(q `IN NATURAL LANGUAGE MODE`)");
}

// ---- casts and conversions ----

Expression try_cast(K kind, std::optional<Expression> format = std::nullopt) {
  Cast cst;
  cst.this_ = x();
  cst.to = T(T::Int{});
  cst.format = std::move(format);
  return Expression(kind, std::move(cst));
}

TEST(GeneratorScalar, CastLikeForms) {
  Table()
      (D::PostgreSQL, try_cast(K::TryCast), "CAST(x AS INT)")
      (D::Teradata, try_cast(K::TryCast, str("YYYY")), "TRYCAST(x AS INT)")
      (D::SingleStore, try_cast(K::TryCast), "x !:> INT")
      (D::Snowflake, try_cast(K::TryCast), "TRY_CAST(x AS INT)")
      (D::Generic, try_cast(K::TryCast), "TRY_CAST(x AS INT)")
      (D::DuckDB, try_cast(K::TryCast, str("YYYY")), "TRY_CAST(x AS INT FORMAT 'YYYY')")
      (D::Generic, try_cast(K::TryCast), "try_cast(x as int)", lower_keywords())
      (D::PostgreSQL, try_cast(K::SafeCast), "SAFE_CAST(x AS INT)")
      (D::Generic, try_cast(K::SafeCast), "safe_cast(x as int)", lower_keywords())
      (D::Redshift, node<K::Convert>(ConvertFunc{.this_ = x(), .to = T(T::Date{}), .style = num("112")}),
       "CAST(x AS DATE)")
      (D::TSQL, node<K::Convert>(ConvertFunc{.this_ = x(), .to = T(T::Date{}), .style = num("112")}),
       "CONVERT(DATE, x, 112)")
      (D::TSQL, node<K::Convert>(ConvertFunc{.this_ = x(), .to = T(T::Date{})}), "CONVERT(DATE, x)");
}

TEST(GeneratorScalar, ConversionFunctions) {
  auto to_double = [](bool safe, std::optional<std::string> format) {
    return node<K::ToDouble>(ToDouble{.this_ = x(), .format = std::move(format),
                                      .safe = safe ? std::optional<Expression>(boolean(true)) : std::nullopt});
  };
  auto to_number = [](std::optional<Expression> format, std::optional<Expression> precision,
                      std::optional<Expression> scale) {
    return node<K::ToNumber>(ToNumber{.this_ = x(), .format = std::move(format), .precision = std::move(precision),
                                      .scale = std::move(scale)});
  };
  Table()
      (D::ClickHouse, to_double(true, std::nullopt), "toFloat64OrNull(x)")
      (D::ClickHouse, to_double(true, std::nullopt), "toFloat64OrNull(x)", lower_keywords())
      (D::DuckDB, to_double(true, std::nullopt), "TRY_CAST(x AS DOUBLE)")
      (D::DuckDB, to_double(true, std::nullopt), "try_cast(x as double)", lower_keywords())
      (D::Snowflake, to_double(true, std::nullopt), "TRY_TO_DOUBLE(x)")
      (D::ClickHouse, to_double(true, "fmt"), "TRY_TO_DOUBLE(x, 'fmt')")
      (D::Generic, to_double(false, std::nullopt), "TO_DOUBLE(x)")
      (D::Snowflake, to_number(std::nullopt, num("38"), num("0")), "TO_NUMBER(x)")
      (D::Snowflake, to_number(std::nullopt, num("38"), std::nullopt), "TO_NUMBER(x)")
      (D::Snowflake, to_number(std::nullopt, num("38"), num("2")), "TO_NUMBER(x, 38, 2)")
      (D::Snowflake, to_number(std::nullopt, num("10"), num("0")), "TO_NUMBER(x, 10, 0)")
      (D::Snowflake, to_number(std::nullopt, num("038"), num("0")), "TO_NUMBER(x, 038, 0)")
      (D::Snowflake, to_number(std::nullopt, num("38"), ident("s")), "TO_NUMBER(x, 38, s)")
      (D::Snowflake, to_number(str("999"), num("38"), num("0")), "TO_NUMBER(x, '999', 38, 0)")
      (D::Oracle, to_number(std::nullopt, num("38"), num("0")), "TO_NUMBER(x, 38, 0)")
      (D::Generic, node<K::ToChar>(ToChar{.this_ = x(), .format = "it's", .nlsparam = ident("n")}),
       "TO_CHAR(x, 'it''s', n)")
      (D::BigQuery, node<K::ToDecfloat>(ToDecfloat{.this_ = x(), .format = "it's"}), "TO_DECFLOAT(x, 'it\\'s')")
      (D::Generic, node<K::ToBinary>(ToBinary{.this_ = x(), .format = ""}), "TO_BINARY(x, '')")
      (D::Generic, node<K::ToBoolean>(ToBoolean{.this_ = x(), .safe = boolean(true)}), "TO_BOOLEAN(x)")
      (D::TSQL, node<K::NumberToStr>(NumberToStr{.this_ = x(), .format = "N2", .culture = str("de-de")}),
       "FORMAT(x, 'N2', 'de-de')")
      (D::ClickHouse, node<K::CastToStrType>(CastToStrType{.this_ = x(), .to = str("String")}), "CAST(x, 'String')")
      (D::DuckDB, node<K::CastToStrType>(CastToStrType{.this_ = x(), .to = str("String")}), "CAST(x AS 'String')")
      // Without a type name no separator is left dangling.
      (D::DuckDB, node<K::CastToStrType>(CastToStrType{.this_ = x()}), "CAST(x)")
      (D::MySQL, node<K::ConvertToCharset>(ConvertToCharset{.this_ = x(), .dest = ident("utf8")}), "CONVERT(x USING utf8)")
      (D::Generic, node<K::OnCondition>(OnCondition{.null = null_node()}), "NULL ON NULL")
      (D::Generic, node<K::OnCondition>(OnCondition{.error = ident("ERROR"), .empty = null_node()}),
       "NULL ON EMPTY ERROR ON ERROR")
      (D::Generic, node<K::OnCondition>(OnCondition{}), "")
      (D::Generic, node<K::OverflowTruncateBehavior>(OverflowTruncateBehavior{}), "TRUNCATE WITHOUT COUNT")
      (D::Generic, node<K::OverflowTruncateBehavior>(OverflowTruncateBehavior{.this_ = str("..."), .with_count = boolean(true)}),
       "TRUNCATE '...' WITH COUNT");
}

// ---- hashing, encoding, compression, encryption, UUID ----

TEST(GeneratorScalar, HashingAndEncoding) {
  Table()
      (D::Generic, node<K::SHA2>(SHA2{.this_ = x()}), "SHA2(x)")
      (D::Generic, node<K::SHA2>(SHA2{.this_ = x(), .length = 256}), "SHA2(x, 256)")
      (D::Generic, node<K::SHA2>(SHA2{.this_ = x(), .length = -1}), "SHA2(x, -1)")
      (D::Generic, node<K::SHA2Digest>(SHA2Digest{.this_ = x(), .length = 256}), "sha2_digest(x, 256)", lower_keywords())
      (D::Generic, node<K::MD5Digest>(MD5Digest{.this_ = x(), .expressions = list(ident("a"), ident("b"))}), "MD5(x, a, b)")
      (D::Generic, node<K::FarmFingerprint>(FarmFingerprint{}), "FARM_FINGERPRINT()")
      (D::Generic, node<K::Base64DecodeBinary>(Base64DecodeBinary{.this_ = x()}), "base64_decode_binary(x)",
       lower_keywords())
      (D::Generic, node<K::Decode>(DecodeFunc{.this_ = x(), .default_ = d()}), "DECODE(x, d)")
      (D::Generic, [] {
         DecodeFunc f;
         f.this_ = x();
         f.search_results.emplace_back(num("1"), str("one"));
         f.search_results.emplace_back(num("2"), str("two"));
         f.default_ = str("other");
         return node<K::Decode>(std::move(f));
       }(), "DECODE(x, 1, 'one', 2, 'two', 'other')")
      (D::Generic, node<K::DecompressString>(DecompressString{.this_ = x(), .method = "zstd"}), "DECOMPRESS(x, 'zstd')")
      (D::Generic, node<K::DecompressBinary>(DecompressBinary{.this_ = x(), .method = "zstd"}), "DECOMPRESS(x, 'zstd')")
      (D::Generic, node<K::DecompressBinary>(DecompressBinary{.this_ = x(), .method = "a'b"}), "DECOMPRESS(x, 'a''b')")
      (D::Generic, node<K::Compress>(Compress{.this_ = x()}), "COMPRESS(x)")
      (D::Generic, node<K::Encrypt>(Encrypt{.this_ = x(), .passphrase = ident("p")}), "ENCRYPT(x, p)")
      (D::Generic, node<K::EncryptRaw>(EncryptRaw{.this_ = x(), .key = ident("k"), .encryption_method = ident("m")}),
       "ENCRYPT_RAW(x, k, m)")
      (D::Generic, node<K::DecryptRaw>(DecryptRaw{.this_ = x(), .key = ident("k"), .iv = ident("iv"), .aad = ident("a"),
                                                  .aead = ident("t")}),
       "DECRYPT_RAW(x, k, iv, a)");
}

TEST(GeneratorScalar, Uuid) {
  auto uuid = [](std::optional<std::string> name) { return node<K::Uuid>(Uuid{.name = std::move(name)}); };
  Table()
      (D::PostgreSQL, uuid("uuid"), "GEN_RANDOM_UUID()")
      (D::Redshift, uuid(std::nullopt), "GEN_RANDOM_UUID()")
      (D::BigQuery, uuid(std::nullopt), "GENERATE_UUID()")
      (D::Snowflake, uuid(std::nullopt), "UUID_STRING()")
      (D::DuckDB, uuid("gen_random_uuid"), "gen_random_uuid()")
      (D::DuckDB, uuid(std::nullopt), "UUID()")
      (D::PostgreSQL, uuid(std::nullopt), "gen_random_uuid()", lower_keywords())
      (D::DuckDB, uuid("NEWID"), "newid()", lower_keywords())
      (D::Generic, node<K::Uuid>(Uuid{.this_ = str("ns")}), "UUID('ns')");
}

// ---- machine learning, vectors, geography, series ----

TEST(GeneratorScalar, ModelsAndDistances) {
  Table()
      (D::BigQuery, node<K::Predict>(Predict{.this_ = ident("m"), .expression = ident("t")}), "ML.PREDICT(MODEL m, t)")
      (D::BigQuery, node<K::Predict>(Predict{.this_ = ident("m"), .expression = ident("t")}), "ml.predict(model m, t)",
       lower_keywords())
      (D::BigQuery, node<K::MLForecast>(MLForecast{.this_ = ident("m")}), "ML.FORECAST(m)")
      (D::BigQuery, node<K::MLForecast>(MLForecast{.this_ = ident("m"), .params_struct = ident("p")}), "ML.FORECAST(m, p)")
      (D::BigQuery, node<K::VectorSearch>(VectorSearch{.this_ = ident("b"), .query_table = ident("q"), .top_k = ident("k"),
                                                       .options = list(ident("o"))}),
       "VECTOR_SEARCH(b, q, k)")
      (D::PostgreSQL, node<K::EuclideanDistance>(EuclideanDistance{ident("a"), ident("b")}), "a <-> b")
      (D::Redshift, node<K::EuclideanDistance>(EuclideanDistance{ident("a"), ident("b")}), "a <-> b")
      (D::DuckDB, node<K::EuclideanDistance>(EuclideanDistance{ident("a"), ident("b")}), "EUCLIDEAN_DISTANCE(a, b)")
      (D::PostgreSQL, node<K::CosineDistance>(CosineDistance{ident("a"), ident("b")}), "COSINE_DISTANCE(a, b)")
      (D::Generic, node<K::ModelAttribute>(ModelAttribute{ident("m"), ident("a")}), "m!a")
      (D::Generic, node<K::ParseUrl>(ParseUrl{.this_ = ident("u"), .permissive = ident("p")}), "PARSE_URL(u, p)")
      (D::DuckDB, node<K::ReadParquet>(ReadParquet{list(str("a.parquet"), str("b.parquet"))}),
       "READ_PARQUET('a.parquet', 'b.parquet')")
      (D::DuckDB, node<K::ReadCSV>(ReadCSV{.this_ = str("f.csv")}), "READ_CSV('f.csv')")
      (D::Generic, node<K::StPoint>(StPoint{.this_ = num("1"), .expression = num("2"), .null = boolean(true)}),
       "ST_POINT(1, 2)");
}

Expression series(std::optional<Expression> start, std::optional<Expression> end, std::optional<Expression> step) {
  return node<K::GenerateSeries>(GenerateSeries{.start = std::move(start), .end = std::move(end), .step = std::move(step)});
}

TEST(GeneratorScalar, GenerateSeries) {
  Table()
      (D::PostgreSQL, series(num("1"), num("10"), std::nullopt), "GENERATE_SERIES(1, 10)")
      (D::Spark, series(num("1"), num("10"), std::nullopt), "SEQUENCE(1, 10)")
      (D::Trino, series(num("1"), num("10"), std::nullopt), "SEQUENCE(1, 10)")
      (D::DuckDB, series(std::nullopt, num("10"), std::nullopt), "GENERATE_SERIES(10)")
      (D::Generic, series(num("1"), num("10"), std::nullopt), "generate_series(1, 10)", lower_keywords())
      (D::Trino, series(ident("a"), ident("b"), interval(str("1"), IntervalUnit::Week)),
       "SEQUENCE(a, b, (1 * INTERVAL '7' DAY))")
      (D::Athena, series(ident("a"), ident("b"), interval(num("2"), IntervalUnit::Week)),
       "SEQUENCE(a, b, (2 * INTERVAL '7' DAY))")
      (D::Presto, series(ident("a"), ident("b"), interval_text(" 3 WEEK ")), "SEQUENCE(a, b, (3 * INTERVAL '7' DAY))")
      (D::Spark, series(ident("a"), ident("b"), interval(str("1"), IntervalUnit::Week)),
       "SEQUENCE(a, b, INTERVAL '1' WEEK)")
      (D::Trino, series(ident("a"), ident("b"), interval_text("2 weeks")), "SEQUENCE(a, b, INTERVAL '2 weeks')")
      (D::Trino, series(ident("a"), ident("b"), interval_text("2 week 1 day")), "SEQUENCE(a, b, INTERVAL '2 week 1 day')")
      // A count that is not a plain number never leaves its quotes.
      (D::Trino, series(ident("a"), ident("b"), interval_text("1);DROP week")),
       "SEQUENCE(a, b, INTERVAL '1);DROP week')");
}

// ---- XML ----

Expression xml_table(bool full) {
  XMLTable t;
  t.this_ = str("/rows/row");
  if (full) {
    Alias prefixed;
    prefixed.this_ = str("p-uri");
    prefixed.alias = identifier_new("p");
    t.namespaces = node<K::Tuple>(Tuple{list(node<K::Alias>(std::move(prefixed)), str("d-uri"))});
    t.passing = ident("doc");
    t.by_ref = boolean(true);
    t.columns = list(ident("a"), ident("b"));
  }
  return node<K::XMLTable>(std::move(t));
}

TEST(GeneratorScalar, Xml) {
  Table()
      (D::Oracle, xml_table(true),
       "XMLTABLE(XMLNAMESPACES('p-uri' AS p, DEFAULT 'd-uri'), '/rows/row' PASSING doc RETURNING SEQUENCE BY REF "
       "COLUMNS a, b)")
      (D::Oracle, xml_table(true),
       "XMLTABLE(\n  XMLNAMESPACES('p-uri' AS p, DEFAULT 'd-uri'), '/rows/row'\n  PASSING\n    doc\n  RETURNING "
       "SEQUENCE BY REF\n  COLUMNS\n    a,\n    b\n)",
       pretty())
      (D::Oracle, xml_table(false), "XMLTABLE('/rows/row')")
      (D::Oracle, xml_table(false), "XMLTABLE(\n  '/rows/row'\n)", pretty())
      (D::Oracle, [] {
         XMLTable t;
         t.this_ = x();
         t.namespaces = str("u");
         t.passing = node<K::Tuple>(Tuple{});
         return node<K::XMLTable>(std::move(t));
       }(), "xmltable(xmlnamespaces(default 'u'), x passing )", lower_keywords())
      (D::Oracle, node<K::XMLElement>(XMLElement{.this_ = ident("emp"), .expressions = list(ident("a"), ident("b"))}),
       "XMLELEMENT(NAME emp, a, b)")
      (D::Oracle, node<K::XMLElement>(XMLElement{.this_ = ident("emp"), .evalname = boolean(true)}),
       "xmlelement(evalname emp)", lower_keywords())
      (D::Snowflake, node<K::XMLGet>(XMLGet{.this_ = x(), .expression = str("a")}), "XMLGET(x, 'a')")
      (D::Snowflake, node<K::XMLGet>(XMLGet{.this_ = x(), .expression = str("a"), .instance = num("2")}),
       "XMLGET(x, 'a', 2)")
      (D::Snowflake, node<K::CheckXml>(CheckXml{.this_ = x()}), "check_xml(x)", lower_keywords())
      (D::Generic, node<K::XMLKeyValueOption>(XMLKeyValueOption{.this_ = ident("k"), .expression = num("1")}), "k(1)");
}

TEST(GeneratorScalar, PrettyXmlTableRestoresTheIndentLevel) {
  Generator g(settings_for(D::Oracle, pretty()));
  g.indent_level = 1;
  ASSERT_TRUE(g.generate_expression(xml_table(false)).ok());
  EXPECT_EQ(g.output, "XMLTABLE(\n    '/rows/row'\n  )");
  EXPECT_EQ(g.indent_level, 1u);
}

// ---- date and time unit names ----

TEST(GeneratorDatetime, CanonicalUnits) {
  using Kd = Generator::DatePartUnit::Kind;
  struct Case {
    std::string_view input;
    Kd part_kind;
    std::string_view part_text;
    Kd trunc_kind;
    std::string_view trunc_text;
  };
  const Case cases[] = {
      {" dd ", Kd::Named, "DAY", Kd::Named, "DAY"},
      {"Day", Kd::Named, "Day", Kd::Named, "DAY"},
      {"y", Kd::Named, "DAYOFYEAR", Kd::Named, "DAYOFYEAR"},
      {"yy", Kd::Named, "YEAR", Kd::Named, "YEAR"},
      {"yyyy", Kd::Named, "YEAR", Kd::Named, "YEAR"},
      {"w", Kd::Named, "WEEK", Kd::Named, "WEEK"},
      {"dw", Kd::Named, "WEEKDAY", Kd::Unknown, "DW"},
      {"TIMEZONE_MINUTE", Kd::Named, "TZOFFSET", Kd::Unknown, "TIMEZONE_MINUTE"},
      {"TIMEZONE_HOUR", Kd::Unknown, "TIMEZONE_HOUR", Kd::Unknown, "TIMEZONE_HOUR"},
      {"decade", Kd::Unknown, "DECADE", Kd::Unknown, "DECADE"},
      {"epoch_seconds", Kd::Epoch, "", Kd::Unknown, "EPOCH_SECONDS"},
      {"iso_dayofweek", Kd::IsoDayOfWeek, "", Kd::Unknown, "ISO_DAYOFWEEK"},
      {"iso_week", Kd::Named, "iso_week", Kd::Named, "ISO_WEEK"},
      {"nanosecond", Kd::Named, "nanosecond", Kd::Unknown, "NANOSECOND"},
      {"", Kd::Unknown, "", Kd::Unknown, ""},
      {"   ", Kd::Unknown, "", Kd::Unknown, ""},
      {"millisecondsxxxx", Kd::Unknown, "MILLISECONDSXXXX", Kd::Unknown, "MILLISECONDSXXXX"},
      {"\xC3\x9F", Kd::Unknown, "\xC3\x9F", Kd::Unknown, "\xC3\x9F"},
      {"\xE3\x80\x80mi\xC2\xA0", Kd::Named, "MINUTE", Kd::Named, "MINUTE"},
  };
  for (const Case& c : cases) {
    auto part = Generator::canonicalize_date_part_unit(c.input);
    auto trunc = Generator::canonicalize_trunc_unit(c.input);
    EXPECT_EQ(part.kind, c.part_kind) << c.input;
    EXPECT_EQ(part.text, c.part_text) << c.input;
    EXPECT_EQ(trunc.kind, c.trunc_kind) << c.input;
    EXPECT_EQ(trunc.text, c.trunc_text) << c.input;
  }
}

TEST(GeneratorDatetime, IntegralExpressions) {
  struct Case {
    Expression e;
    bool integral;
  };
  Case cases[] = {
      {bin(K::Add, num("1"), bin(K::Mul, num("2"), num("3"))), true},
      {num("1.0"), false},
      {num(""), true},
      {str("1"), false},
      {cast_to(x(), T(T::Int{})), true},
      {cast_to(x(), T(T::Decimal{})), false},
      {node<K::Round>(RoundFunc{.this_ = num("2")}), true},
      {node<K::Round>(RoundFunc{.this_ = num("2"), .decimals = num("1")}), false},
      {bin(K::Mod, num("7"), ident("y")), true},
      {unary(K::Neg, paren(num("4"))), true},
      {unary_func(K::Abs, num("4")), true},
      {node<K::Floor>(FloorFunc{.this_ = num("4")}), true},
      {bin(K::Div, num("4"), num("2")), false},
      {x(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Generator::is_integral_expression(c.e), c.integral) << debug_text(c.e);

  // A very long chain is answered without exhausting the stack.
  Expression chain = num("1");
  for (int i = 0; i < 300000; ++i) chain = bin(K::Add, std::move(chain), num("1"));
  EXPECT_TRUE(Generator::is_integral_expression(chain));
}

Expression extract(DateTimeField field) { return node<K::Extract>(ExtractFunc{.this_ = d(), .field = std::move(field)}); }
using F = DateTimeField;

TEST(GeneratorDatetime, ExtractFields) {
  Table()
      (D::PostgreSQL, extract(F(F::DayOfWeek{})), "EXTRACT(DOW FROM d)")
      (D::Snowflake, extract(F(F::DayOfWeek{})), "EXTRACT(DAYOFWEEK FROM d)")
      (D::Spark, extract(F(F::DayOfWeek{})), "EXTRACT(dow FROM d)")
      (D::Spark, extract(F(F::Quarter{})), "EXTRACT(quarter FROM d)")
      (D::Hive, extract(F(F::WeekWithModifier{"MONDAY"})), "EXTRACT(week(MONDAY) FROM d)")
      (D::TSQL, extract(F(F::DayOfWeek{})), "DATEPART(WEEKDAY, d)")
      (D::TSQL, extract(F(F::DayOfYear{})), "DATEPART(DAYOFYEAR, d)")
      (D::DuckDB, extract(F(F::DayOfYear{})), "EXTRACT(DAYOFYEAR FROM d)")
      (D::Generic, extract(F(F::DayOfYear{})), "EXTRACT(DOY FROM d)")
      (D::TSQL, extract(F(F::Epoch{})), "DATEDIFF(SECOND, CAST('1970-01-01' AS DATETIME2), d)")
      (D::TSQL, extract(F(F::Epoch{})), "datediff(SECOND, cast('1970-01-01' AS datetime2), d)", lower_keywords())
      (D::Fabric, extract(F(F::Custom{"iso_dow"})), "(((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1)")
      (D::TSQL, extract(F(F::Custom{"iso_dow"})), "(((DATEPART(WEEKDAY, d) + @@DATEFIRST - 2) % 7) + 1)",
       lower_keywords())
      (D::TSQL, extract(F(F::Custom{"yy"})), "DATEPART(YEAR, d)")
      (D::TSQL, extract(F(F::Custom{"year"})), "DATEPART(year, d)")
      (D::TSQL, extract(F(F::TimezoneMinute{})), "DATEPART(TZOFFSET, d)")
      (D::Generic, extract(F(F::TimezoneHour{})), "extract(timezone_hour from d)", lower_keywords())
      (D::Generic, extract(F(F::WeekWithModifier{"MONDAY"})), "extract(week(MONDAY) from d)", lower_keywords())
      (D::BigQuery, extract(F(F::Custom{"ISOWEEK"})), "EXTRACT(ISOWEEK FROM d)");
}

TEST(GeneratorDatetime, TsqlDatePartMessages) {
  auto [text, messages] = with_messages(D::TSQL, extract(F(F::Timezone{})));
  EXPECT_EQ(text, "DATEPART(TIMEZONE, d)");
  EXPECT_EQ(messages, std::vector<std::string>{"DATEPART TIMEZONE is not supported by T-SQL/Fabric"});

  Generator g(settings_for(D::TSQL, immediate()));
  Status st = g.generate_expression(extract(F(F::WeekWithModifier{"MONDAY"})));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "DATEPART WEEK(MONDAY) is not supported by T-SQL/Fabric");
  EXPECT_EQ(g.output, "");
}

Expression date_trunc(K kind, DateTimeField unit) {
  return Expression(kind, DateTruncFunc{.this_ = d(), .unit = std::move(unit)});
}

TEST(GeneratorDatetime, Truncation) {
  Table()
      (D::TSQL, date_trunc(K::DateTrunc, F(F::WeekWithModifier{"monday"})), "DATETRUNC(ISO_WEEK, d)")
      (D::TSQL, date_trunc(K::DateTrunc, F(F::WeekWithModifier{"SUNDAY"})), "DATETRUNC(WEEK, d)")
      (D::TSQL, date_trunc(K::DateTrunc, F(F::WeekWithModifier{"FRIDAY"})), "DATETRUNC(WEEK(FRIDAY), d)")
      (D::TSQL, date_trunc(K::DateTrunc, F(F::DayOfWeek{})), "DATETRUNC(WEEKDAY, d)")
      (D::TSQL, date_trunc(K::DateTrunc, F(F::Custom{"dw"})), "DATETRUNC(DW, d)")
      (D::TSQL, date_trunc(K::DateTrunc, F(F::Custom{"yy"})), "DATETRUNC(YEAR, d)")
      (D::DuckDB, date_trunc(K::TimestampTrunc, F(F::Day{})), "DATE_TRUNC('DAY', d)")
      (D::ClickHouse, date_trunc(K::TimestampTrunc, F(F::Day{})), "dateTrunc('DAY', d)")
      (D::ClickHouse, date_trunc(K::DateTrunc, F(F::Day{})), "dateTrunc('day', d)", lower_keywords())
      (D::PostgreSQL, date_trunc(K::DateTrunc, F(F::Month{})), "DATE_TRUNC('MONTH', d)")
      (D::PostgreSQL, date_trunc(K::DateTrunc, F(F::Custom{"it's"})), "DATE_TRUNC('it''s', d)")
      (D::BigQuery, node<K::LastDay>(LastDayFunc{.this_ = d(), .unit = F(F::WeekWithModifier{"SUNDAY"})}),
       "LAST_DAY(d, WEEK)")
      (D::Snowflake, node<K::LastDay>(LastDayFunc{.this_ = d(), .unit = F(F::WeekWithModifier{"SUNDAY"})}),
       "LAST_DAY(d, WEEK(SUNDAY))")
      (D::Snowflake, node<K::LastDay>(LastDayFunc{.this_ = d()}), "LAST_DAY(d)")
      (D::BigQuery, node<K::DatetimeTrunc>(DatetimeTrunc{.this_ = d(), .unit = "DAY", .zone = str("UTC")}),
       "DATETIME_TRUNC(d, DAY, 'UTC')")
      (D::BigQuery, node<K::TimeTrunc>(TimeTrunc{.this_ = d(), .unit = "HOUR", .zone = str("UTC")}),
       "TIME_TRUNC(d, HOUR)")
      (D::Snowflake, node<K::TimeSlice>(TimeSlice{.this_ = d(), .expression = num("4"), .unit = "MINUTE", .kind = "END"}),
       "time_slice(d, 4, minute)", lower_keywords())
      (D::MySQL, node<K::Week>(Week{.this_ = d(), .mode = num("3")}), "WEEK(d, 3)")
      (D::Snowflake, node<K::Dayname>(Dayname{.this_ = d(), .abbreviated = boolean(true)}), "DAYNAME(d)");

  auto [text, messages] = with_messages(D::Fabric, date_trunc(K::DateTrunc, F(F::WeekWithModifier{"FRIDAY"})));
  EXPECT_EQ(text, "DATETRUNC(WEEK(FRIDAY), d)");
  EXPECT_EQ(messages, std::vector<std::string>{"DATETRUNC WEEK(FRIDAY) is not supported by T-SQL/Fabric"});
}

// ---- current values ----

TEST(GeneratorDatetime, CurrentValues) {
  auto ts = [](std::optional<uint32_t> precision, bool sysdate) {
    return node<K::CurrentTimestamp>(CurrentTimestamp{.precision = precision, .sysdate = sysdate});
  };
  Table()
      (D::PostgreSQL, ts(3, false), "CURRENT_TIMESTAMP(3)")
      (D::MySQL, ts(3, false), "CURRENT_TIMESTAMP(3)")
      (D::MySQL, ts(std::nullopt, false), "CURRENT_TIMESTAMP()")
      (D::PostgreSQL, ts(std::nullopt, false), "CURRENT_TIMESTAMP")
      (D::Generic, ts(std::nullopt, false), "CURRENT_TIMESTAMP")
      (D::Oracle, ts(6, true), "SYSDATE")
      (D::Snowflake, ts(6, true), "SYSDATE()")
      (D::DuckDB, ts(6, true), "CURRENT_TIMESTAMP(6)")
      (D::MySQL, node<K::CurrentTime>(CurrentTime{}), "CURRENT_TIME()")
      (D::BigQuery, node<K::CurrentTime>(CurrentTime{}), "CURRENT_TIME")
      (D::Generic, node<K::CurrentTime>(CurrentTime{.precision = 2}), "CURRENT_TIME(2)")
      (D::ClickHouse, node<K::UtcTimestamp>(UtcTimestamp{}), "current_timestamp('UTC')", lower_keywords())
      (D::MySQL, node<K::UtcTimestamp>(UtcTimestamp{}), "UTC_TIMESTAMP")
      (D::PostgreSQL, node<K::CurrentUser>(CurrentUser{.this_ = x()}), "CURRENT_USER()")
      (D::PostgreSQL, node<K::CurrentUser>(CurrentUser{}), "CURRENT_USER")
      (D::Snowflake, node<K::CurrentUser>(CurrentUser{}), "CURRENT_USER()")
      (D::Snowflake, node<K::CurrentSchemas>(CurrentSchemas{.this_ = boolean(true)}), "CURRENT_SCHEMAS()")
      (D::PostgreSQL, node<K::CurrentSchemas>(CurrentSchemas{.this_ = boolean(true)}), "CURRENT_SCHEMAS(TRUE)")
      (D::PostgreSQL, node<K::CurrentSchema>(CurrentSchema{.this_ = x()}), "CURRENT_SCHEMA")
      (D::BigQuery, node<K::CurrentDatetime>(CurrentDatetime{.this_ = str("UTC")}), "CURRENT_DATETIME('UTC')")
      (D::Generic, node<K::Localtimestamp>(Localtimestamp{}), "LOCALTIMESTAMP")
      (D::Oracle, node<K::Systimestamp>(Systimestamp{}), "SYSTIMESTAMP");
}

// ---- arithmetic ----

Expression date_add(K kind, Expression amount, IntervalUnit unit) {
  return Expression(kind, DateAddFunc{.this_ = ident("a"), .interval = std::move(amount), .unit = unit});
}

TEST(GeneratorDatetime, DateAddAndSub) {
  Table()
      (D::PostgreSQL, date_add(K::DateAdd, num("1"), IntervalUnit::Day), "a + INTERVAL '1 DAY'")
      (D::PostgreSQL, date_add(K::DateSub, num("3"), IntervalUnit::Month), "a - INTERVAL '3 MONTH'")
      (D::PostgreSQL, date_add(K::DateAdd, num("1"), IntervalUnit::Day), "a + interval '1 day'", lower_keywords())
      // An amount that is not a number multiplies one unit instead of going inside the text.
      (D::PostgreSQL, date_add(K::DateAdd, ident("n"), IntervalUnit::Day), "a + n * INTERVAL '1 DAY'")
      (D::PostgreSQL, date_add(K::DateAdd, str("5"), IntervalUnit::Day), "a + '5' * INTERVAL '1 DAY'")
      (D::PostgreSQL, date_add(K::DateSub, bin(K::Add, ident("n"), num("1")), IntervalUnit::Hour),
       "a - (n + 1) * INTERVAL '1 HOUR'")
      (D::Trino, date_add(K::DateAdd, num("1"), IntervalUnit::Day), "DATE_ADD('DAY', 1, a)")
      (D::Presto, date_add(K::DateSub, ident("n"), IntervalUnit::Month), "DATE_SUB('MONTH', CAST(n AS BIGINT), a)")
      (D::Trino, date_add(K::DateAdd, num("1.5"), IntervalUnit::Day), "DATE_ADD('DAY', CAST(1.5 AS BIGINT), a)")
      (D::Trino, date_add(K::DateAdd, ident("n"), IntervalUnit::Day), "date_add('day', cast(n as bigint), a)",
       lower_keywords())
      (D::Athena, date_add(K::DateAdd, num("1"), IntervalUnit::Day), "DATE_ADD(a, INTERVAL 1 DAY)")
      (D::Redshift, date_add(K::DateAdd, num("1"), IntervalUnit::Day), "DATE_ADD(a, INTERVAL 1 DAY)")
      (D::Generic, date_add(K::DateSub, num("1"), IntervalUnit::Nanosecond), "DATE_SUB(a, INTERVAL 1 NANOSECOND)")
      (D::Generic, date_add(K::DateAdd, num("1"), IntervalUnit::Day), "date_add(a, interval 1 day)", lower_keywords());
}

TEST(GeneratorDatetime, DateDiffsAndOtherArithmetic) {
  auto diff = [](std::optional<IntervalUnit> unit) {
    return node<K::DateDiff>(DateDiffFunc{.this_ = ident("a"), .expression = ident("b"), .unit = unit});
  };
  Table()
      (D::Generic, diff(IntervalUnit::Day), "DATEDIFF(DAY, a, b)")
      (D::Snowflake, diff(IntervalUnit::Day), "DATEDIFF(DAY, b, a)")
      (D::Generic, diff(std::nullopt), "DATEDIFF(a, b)")
      (D::Snowflake, diff(std::nullopt), "DATEDIFF(b, a)")
      (D::Generic, diff(IntervalUnit::Day), "datediff(day, a, b)", lower_keywords())
      (D::BigQuery, node<K::TimeAdd>(TimeAdd{.this_ = ident("t"), .expression = num("5"), .unit = "MINUTE"}),
       "TIME_ADD(t, 5, MINUTE)")
      (D::BigQuery, node<K::TimestampAdd>(TimestampAdd{.this_ = ident("t"), .expression = num("5"), .unit = "MINUTE"}),
       "TIMESTAMP_ADD(t, 5, MINUTE)")
      (D::BigQuery, node<K::TimestampSub>(TimestampSub{.this_ = ident("t"), .expression = num("5"), .unit = "MINUTE"}),
       "TIMESTAMP_SUB(t, INTERVAL 5 MINUTE)")
      (D::BigQuery, node<K::TimestampSub>(TimestampSub{.this_ = ident("t"), .expression = num("5")}),
       "TIMESTAMP_SUB(t, INTERVAL 5)")
      (D::Generic, node<K::TsOrDsAdd>(TsOrDsAdd{.this_ = ident("t"), .expression = num("1"), .unit = "",
                                                .return_type = ident("r")}),
       "TS_OR_DS_ADD(t, 1, , r)")
      (D::Generic, node<K::TsOrDsAdd>(TsOrDsAdd{.this_ = ident("t"), .expression = num("1"), .return_type = ident("r")}),
       "TS_OR_DS_ADD(t, 1, r)")
      (D::Generic, node<K::MakeInterval>(MakeInterval{.day = num("10"), .hour = num("2")}),
       "make_interval(days => 10, hours => 2)", lower_keywords())
      (D::Generic, node<K::MakeInterval>(MakeInterval{}), "MAKE_INTERVAL()")
      (D::Generic, node<K::DateBin>(DateBin{.this_ = ident("i"), .expression = ident("t"), .unit = "DAY", .zone = str("UTC")}),
       "DATE_BIN(i, t)");
}

// ---- construction ----

Expression ts_or_ds_to_date(std::optional<std::string> format) {
  return node<K::TsOrDsToDate>(TsOrDsToDate{.this_ = c(), .format = std::move(format)});
}

TEST(GeneratorDatetime, TsOrDsToDate) {
  Table()
      (D::MySQL, ts_or_ds_to_date(std::nullopt), "DATE(c)")
      (D::Spark, ts_or_ds_to_date(std::nullopt), "TO_DATE(c)")
      (D::Trino, ts_or_ds_to_date(std::nullopt), "CAST(CAST(c AS TIMESTAMP) AS DATE)")
      (D::ClickHouse, ts_or_ds_to_date(std::nullopt), "CAST(c AS Nullable(DATE))")
      (D::ClickHouse, ts_or_ds_to_date(std::nullopt), "cast(c as Nullable(DATE))", lower_keywords())
      (D::PostgreSQL, ts_or_ds_to_date(std::nullopt), "CAST(c AS DATE)")
      (D::PostgreSQL, ts_or_ds_to_date("%Y-%m-%d %H:%M:%S"), "CAST(c AS DATE)")
      (D::PostgreSQL, ts_or_ds_to_date("%Y-%m-%d "), "CAST(TO_TIMESTAMP(c, 'YYYY-MM-DD ') AS DATE)")
      (D::Spark, ts_or_ds_to_date("%d/%m/%Y"), "TO_DATE(c, 'dd/MM/yyyy')")
      (D::Snowflake, ts_or_ds_to_date("%d/%m/%Y"), "TO_DATE(c, 'DD/mm/yyyy')")
      (D::MySQL, ts_or_ds_to_date("%d/%m/%Y"), "STR_TO_DATE(c, '%d/%m/%Y')")
      (D::PostgreSQL, ts_or_ds_to_date("%d/%m/%Y"), "CAST(TO_TIMESTAMP(c, 'DD/MM/YYYY') AS DATE)")
      // Doris keeps the custom format instead of parsing with its default one.
      (D::Doris, ts_or_ds_to_date("%d/%m/%Y"), "STR_TO_TIME(c, '%d/%m/%Y')")
      (D::Doris, ts_or_ds_to_date(std::nullopt), "TO_DATE(c)");
}

TEST(GeneratorDatetime, Construction) {
  Table()
      (D::Snowflake, node<K::DateFromParts>(DateFromParts{.day = ident("dd")}), "DATE_FROM_PARTS(dd)")
      (D::Snowflake, node<K::DateFromParts>(DateFromParts{}), "DATE_FROM_PARTS()")
      (D::Snowflake, node<K::TimeFromParts>(TimeFromParts{.hour = num("1"), .min = num("2"), .sec = num("3"),
                                                          .fractions = num("4"), .precision = 3}),
       "TIME_FROM_PARTS(1, 2, 3)")
      (D::Snowflake, node<K::TimestampFromParts>(TimestampFromParts{.zone = ident("z"), .milli = ident("m"),
                                                                    .this_ = ident("t"), .expression = ident("e")}),
       "TIMESTAMP_FROM_PARTS(t, e, z, m)")
      // An absent first part leaves no leading separator.
      (D::Snowflake, node<K::TimestampFromParts>(TimestampFromParts{.zone = ident("z")}), "TIMESTAMP_FROM_PARTS(z)")
      (D::Generic, node<K::TimestampTzFromParts>(TimestampTzFromParts{}), "TIMESTAMP_TZ_FROM_PARTS()")
      (D::Exasol, unary_func(K::Date, c()), "TO_DATE(c)")
      (D::Hive, unary_func(K::Date, c()), "DATE(c)")
      (D::Hive, unary_func(K::TimeStrToDate, c()), "TO_DATE(c)")
      (D::Exasol, unary_func(K::TimeStrToDate, c()), "TIME_STR_TO_DATE(c)")
      (D::Generic, unary_func(K::Time, c(), "time"), "TIME(c)")
      (D::Exasol, node<K::Timestamp>(TimestampFunc{.this_ = c(), .zone = ident("z")}), "TO_TIMESTAMP(c)")
      (D::BigQuery, node<K::Timestamp>(TimestampFunc{.this_ = c(), .zone = ident("z")}), "TIMESTAMP(c, z)")
      (D::BigQuery, node<K::Timestamp>(TimestampFunc{.zone = ident("z")}), "TIMESTAMP(z)")
      (D::DuckDB, node<K::MakeTimestamp>(MakeTimestampFunc{num("1"), num("2"), num("3"), num("4"), num("5"), num("6")}),
       "MAKE_TIMESTAMP(1, 2, 3, 4, 5, 6)")
      (D::Generic, node<K::ToDate>(ToDateFunc{.this_ = c(), .format = str("YYYY")}), "TO_DATE(c, 'YYYY')")
      (D::Generic, node<K::TsOrDsToTime>(TsOrDsToTime{.this_ = c(), .format = "%H'%M"}), "TS_OR_DS_TO_TIME(c, '%H''%M')")
      (D::Generic, node<K::TimeStrToTime>(TimeStrToTime{.this_ = c(), .zone = str("UTC")}), "TIME_STR_TO_TIME(c)");
}

// ---- epoch conversions ----

Expression unix_to_time(std::optional<std::int64_t> scale) {
  return node<K::UnixToTime>(UnixToTime{.this_ = c(), .scale = scale, .zone = str("UTC")});
}

TEST(GeneratorDatetime, UnixToTime) {
  Table()
      (D::BigQuery, unix_to_time(std::nullopt), "TIMESTAMP_SECONDS(c)")
      (D::Spark, unix_to_time(std::nullopt), "CAST(FROM_UNIXTIME(c) AS TIMESTAMP)")
      (D::Spark, unix_to_time(std::nullopt), "cast(from_unixtime(c) as timestamp)", lower_keywords())
      (D::Oracle, unix_to_time(std::nullopt), "TO_DATE('1970-01-01', 'YYYY-MM-DD') + (c / 86400)")
      (D::PostgreSQL, unix_to_time(std::nullopt), "TO_TIMESTAMP(c)")
      (D::Exasol, unix_to_time(std::nullopt), "FROM_POSIX_TIME(c)")
      (D::BigQuery, unix_to_time(3), "TIMESTAMP_MILLIS(c)")
      (D::DuckDB, unix_to_time(3), "EPOCH_MS(c)")
      (D::DuckDB, unix_to_time(6), "MAKE_TIMESTAMP(c)")
      (D::Trino, unix_to_time(3), "FROM_UNIXTIME(CAST(c AS DOUBLE) / POW(10, 3))")
      (D::Redshift, unix_to_time(3), "(TIMESTAMP 'epoch' + (c / POWER(10, 3)) * INTERVAL '1 SECOND')")
      (D::Redshift, unix_to_time(std::nullopt), "(TIMESTAMP 'epoch' + c * INTERVAL '1 SECOND')")
      (D::Snowflake, unix_to_time(3), "TO_TIMESTAMP(c, 3)")
      (D::Doris, unix_to_time(3), "FROM_UNIXTIME(c)")
      (D::BigQuery, unix_to_time(9), "TIMESTAMP_SECONDS(CAST(c / POWER(10, 9) AS INT64))")
      (D::BigQuery, unix_to_time(9), "timestamp_seconds(CAST(c / POWER(10, 9) AS INT64))", lower_keywords())
      (D::DuckDB, unix_to_time(9), "TO_TIMESTAMP(c / POWER(10, 9)) AT TIME ZONE 'UTC'")
      (D::Spark, unix_to_time(9), "TIMESTAMP_SECONDS(c / POWER(10, 9))")
      (D::PostgreSQL, unix_to_time(0), "TO_TIMESTAMP(c, 0)")
      (D::Snowflake, unix_to_time(0), "TO_TIMESTAMP(c)")
      (D::PostgreSQL, unix_to_time(-3), "TO_TIMESTAMP(c, -3)")
      (D::Snowflake, unix_to_time(-3), "TO_TIMESTAMP(c)")
      (D::Hive, unix_to_time(-3), "FROM_UNIXTIME(c / POWER(10, -3))");
}

TEST(GeneratorDatetime, OtherEpochConversions) {
  auto unix_to_str = [](std::optional<std::string> format) {
    return node<K::UnixToStr>(UnixToStr{.this_ = c(), .format = std::move(format)});
  };
  auto str_to_unix = [](std::optional<std::string> format) {
    return node<K::StrToUnix>(StrToUnix{.this_ = c(), .format = std::move(format)});
  };
  Table()
      (D::Drill, unary_func(K::TimeToUnix, c()), "UNIX_TIMESTAMP(c)")
      (D::Athena, unary_func(K::TimeToUnix, c()), "TIME_TO_UNIX(c)")
      (D::Trino, unary_func(K::TimeToUnix, c()), "TO_UNIXTIME(c)")
      (D::DuckDB, unary_func(K::TimeToUnix, c()), "EPOCH(c)")
      (D::Spark, node<K::UnixTimestamp>(UnixTimestampFunc{}), "UNIX_TIMESTAMP(CURRENT_TIMESTAMP())")
      (D::MySQL, node<K::UnixTimestamp>(UnixTimestampFunc{.format = str("f")}), "UNIX_TIMESTAMP()")
      (D::MySQL, node<K::UnixTimestamp>(UnixTimestampFunc{.this_ = c(), .format = str("f")}), "UNIX_TIMESTAMP(c, 'f')")
      (D::Generic, node<K::FromUnixtime>(FromUnixtimeFunc{.this_ = c(), .format = str("f")}), "FROM_UNIXTIME(c, 'f')")
      (D::Hive, unix_to_str("yyyy-MM-dd HH:mm:ss"), "FROM_UNIXTIME(c)")
      (D::Spark, unix_to_str("yyyy-MM-dd HH:mm:ss"), "FROM_UNIXTIME(c, 'yyyy-MM-dd HH:mm:ss')")
      (D::Trino, unix_to_str(std::nullopt), "DATE_FORMAT(FROM_UNIXTIME(c), '')")
      (D::DuckDB, unix_to_str("%Y'"), "STRFTIME(TO_TIMESTAMP(c), '%Y''')")
      (D::Generic, unix_to_str(std::nullopt), "UNIX_TO_STR(c)")
      (D::DuckDB, str_to_unix("%Y"), "EPOCH(STRPTIME(c, '%Y'))")
      (D::DuckDB, str_to_unix(std::nullopt), "EPOCH(STRPTIME(c))")
      (D::Hive, str_to_unix("%Y-%m-%d"), "UNIX_TIMESTAMP(c, 'yyyy-M-d')")
      (D::Hive, str_to_unix("yyyy-MM-dd HH:mm:ss"), "UNIX_TIMESTAMP(c)")
      (D::Spark, str_to_unix("yyyy-MM-dd HH:mm:ss"), "UNIX_TIMESTAMP(c, 'yyyy-MM-dd HH:mm:ss')")
      (D::Doris, str_to_unix("%Y"), "UNIX_TIMESTAMP(c, '%Y')")
      (D::Generic, str_to_unix("%Y"), "STR_TO_UNIX(c, '%Y')")
      (D::Trino, str_to_unix(std::nullopt),
       "TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST(c AS VARCHAR), '%Y-%m-%d %T')), "
       "PARSE_DATETIME(DATE_FORMAT(CAST(c AS TIMESTAMP), '%Y-%m-%d %T'), 'yyyy-MM-dd %T')))");
}

// ---- date-format translation ----

TEST(GeneratorDatetime, StrftimeTranslators) {
  using G = Generator;
  struct Case {
    std::string (*translate)(std::string_view);
    std::string_view input;
    std::string_view expected;
  };
  auto pattern2 = [](std::string_view f) { return G::strftime_to_pattern(f, true); };
  auto pattern1 = [](std::string_view f) { return G::strftime_to_pattern(f, false); };
  const Case cases[] = {
      {pattern2, "%Y-%m-%d %H:%M:%S", "yyyy-MM-dd HH:mm:ss"},
      {pattern1, "%Y-%m-%d %H:%M:%S", "yyyy-M-d H:m:s"},
      {pattern1, "%-d/%-m", "d/M"},
      {pattern2, "%-d/%-m", "d/M"},
      {pattern2, "%Y\\%m", "yyyy\\%m"},
      {pattern2, "a\\'b", "a\\''b"},
      {pattern2, "a\\", "a\\"},
      {pattern2, "%q", "%q"},
      {pattern2, "%%Y", "%yyyy"},
      {pattern2, "%Y%", "yyyy%"},
      {pattern2, "%Y-%m-%dT%H:%M:%S", "yyyy-MM-ddTHH:mm:ss"},
      {G::strftime_to_localized_template, "%%Y", "%%Y"},
      {G::strftime_to_localized_template, "%-I", "%-I"},
      {G::strftime_to_localized_template, "%-", "%-"},
      {G::strftime_to_localized_template, "%A %d %B %Y %I %z", "TMDay DD TMMonth YYYY HH12 OF"},
      {G::strftime_to_template, "%-I", "%-I"},
      {G::strftime_to_template, "%Y-%m-%d", "YYYY-MM-DD"},
      {G::strftime_to_template, "%-d.%-m %H:%M", "FMDD.FMMM HH24:MI"},
      {G::strftime_to_snowflake_format, "%d %-d", "DD dd"},
      {G::strftime_to_snowflake_format, "%b", "%b"},
      {G::strftime_to_snowflake_format, "%Y-%m-%d", "yyyy-mm-DD"},
      {G::strftime_to_exasol_format, "%I %U %W %V %G %u", "H12 UW UW IW IYYY ID"},
      {G::strftime_to_exasol_format, "%-d %q", "%-d %q"},
      {G::strftime_to_tsql_pattern, "%Y-%m-%d %A %f", "yyyy-MM-dd dddd ffffff"},
      {G::strftime_to_teradata_format, "%Y-%m-%d %a", "YYYY-MM-DD EEE"},
      {G::strftime_to_teradata_format, "%-d", "%-d"},
      {G::strftime_to_template, "", ""},
      {G::strftime_to_template, "%Y\xE5\xB9\xB4%m\xE6\x9C\x88", "YYYY\xE5\xB9\xB4MM\xE6\x9C\x88"},
      {G::to_char_format_to_strftime, "yyyy-mm-DD hh24:mi:ss.ff6", "%Y-%m-%d %H:%M:%S.%f"},
      {G::to_char_format_to_strftime, "YYYY-MM-DD", "YYYY-MM-%d"},
      {G::to_char_format_to_strftime, "mon dd yyyy", "%b dd %Y"},
      {G::to_char_format_to_strftime, "yyyy\xE5\xB9\xB4mm\xE6\x9C\x88" "DD\xE6\x97\xA5",
       "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5"},
      {G::to_char_format_to_pattern, "yyyy-mm-DD hh:mi:ss am", "yyyy-M-d HH:m:s a"},
      {G::to_char_format_to_pattern, "hh12 tz ff3x", "h z SSSx"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.translate(c.input), c.expected) << c.input;
}

TEST(GeneratorDatetime, LiteralYearOutsideDateRange) {
  struct Case {
    std::string_view literal, format;
    bool outside;
  };
  const Case cases[] = {
      {"0000-12-31", "%Y-%m-%d", true},   {"2024-01-01", "%Y-%m-%d", false}, {"10000-01-01", "%Y-%m-%d", true},
      {"-0001-01-01", "%Y-%m-%d", true},  {"20240101", "%Y%m%d", false},     {"00000101", "%Y%m%d", true},
      {"12/31/10000", "%m/%d/%Y", true},  {"12/31/2010", "%m/%d/%Y", false}, {"31-12--5", "%d-%m-%Y", true},
      {"Jan 1 0", "%b %d %Y", true},      {"x", "%Y", false},                {"", "%Y-%m-%d", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Generator::literal_year_outside_date_range(c.literal, c.format), c.outside) << c.literal << " " << c.format;
}

Expression str_to_date(Expression value, std::optional<std::string> format) {
  return node<K::StrToDate>(StrToDate{.this_ = std::move(value), .format = std::move(format)});
}

TEST(GeneratorDatetime, TsqlConvertStyles) {
  auto check = [](Expression e, std::string expected, std::vector<std::string> messages, D source = D::Generic) {
    auto [text, recorded] = with_messages(D::TSQL, e, from_source(source));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(recorded, messages) << expected;
  };
  check(str_to_date(x(), " %Y-%m-%d "), "CONVERT(DATE, x, 23)", {});
  check(str_to_date(x(), "%Y-%m"), "CAST(x AS DATE)", {"T-SQL/Fabric DATE parsing format '%Y-%m' has no CONVERT style mapping"});
  check(str_to_date(x(), std::nullopt), "CAST(x AS DATE)", {});
  check(node<K::StrToTime>(StrToTime{.this_ = x(), .format = "%d/%m/%y"}), "CONVERT(DATETIME2, x, 3)", {});
  check(node<K::StrToTime>(StrToTime{.this_ = x(), .format = "%Y-%m-%dT%H:%M:%S.%f"}), "CONVERT(DATETIME2, x, 126)", {});
  const std::string range = "PostgreSQL TO_DATE literal is outside the T-SQL/Fabric DATE range 0001-01-01 through 9999-12-31";
  check(str_to_date(str("0000-12-31"), "%Y-%m-%d"), "CONVERT(DATE, '0000-12-31', 23)", {range}, D::PostgreSQL);
  check(str_to_date(str("12/31/10000"), "%m/%d/%Y"), "CONVERT(DATE, '12/31/10000', 101)", {range}, D::PostgreSQL);
  check(str_to_date(str("2024-01-01"), "%Y-%m-%d"), "CONVERT(DATE, '2024-01-01', 23)", {}, D::PostgreSQL);
  check(str_to_date(str("0000-12-31"), "%Y-%m-%d"), "CONVERT(DATE, '0000-12-31', 23)", {}, D::MySQL);

  Generator g(settings_for(D::Fabric, immediate()));
  Status st = g.generate_expression(str_to_date(x(), "%Y-%m"));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "T-SQL/Fabric DATE parsing format '%Y-%m' has no CONVERT style mapping");
  EXPECT_EQ(g.output, "");
  EXPECT_EQ(sql(D::TSQL, str_to_date(x(), "%Y-%m-%d"), lower_keywords()), "convert(date, x, 23)");
  EXPECT_EQ(sql(D::TSQL, str_to_date(x(), std::nullopt), lower_keywords()), "cast(x AS date)");
}

// ---- parsing and formatting ----

TEST(GeneratorDatetime, StrToDate) {
  Table()
      (D::PostgreSQL, str_to_date(x(), "%Y-%m-%d"), "TO_DATE(x, 'YYYY-MM-DD')")
      (D::Spark, str_to_date(x(), "%Y-%m-%d"), "TO_DATE(x, 'yyyy-MM-dd')")
      (D::BigQuery, str_to_date(x(), "%Y-%m-%d"), "PARSE_DATE('%Y-%m-%d', x)")
      (D::DuckDB, str_to_date(x(), "%Y-%m-%d"), "CAST(STRPTIME(x, '%Y-%m-%d') AS DATE)")
      (D::TSQL, str_to_date(x(), "%Y-%m-%d"), "CONVERT(DATE, x, 23)")
      (D::Teradata, str_to_date(x(), "%Y-%m-%d"), "CAST(x AS DATE FORMAT 'YYYY-MM-DD')")
      (D::MySQL, str_to_date(x(), "%Y-%m-%d"), "STR_TO_DATE(x, '%Y-%m-%d')")
      (D::PostgreSQL, str_to_date(x(), std::nullopt), "TO_DATE(x)")
      (D::Spark, str_to_date(x(), std::nullopt), "TO_DATE(x)")
      (D::BigQuery, str_to_date(x(), std::nullopt), "PARSE_DATE(x)")
      (D::DuckDB, str_to_date(x(), std::nullopt), "CAST(STRPTIME(x) AS DATE)")
      (D::Teradata, str_to_date(x(), std::nullopt), "CAST(x AS DATE)")
      (D::Fabric, str_to_date(x(), std::nullopt), "CAST(x AS DATE)")
      (D::DuckDB, str_to_date(x(), "%Y"), "cast(strptime(x, '%Y') as date)", lower_keywords())
      (D::PostgreSQL, str_to_date(x(), "%d 'de' %B"), "TO_DATE(x, 'DD ''de'' Month')")
      (D::BigQuery, str_to_date(x(), "%d 'de' %B"), "PARSE_DATE('%d \\'de\\' %B', x)");
}

Expression str_to_time(std::string format) {
  return node<K::StrToTime>(StrToTime{.this_ = x(), .format = std::move(format)});
}

TEST(GeneratorDatetime, StrToTime) {
  const std::string full = "%Y-%m-%d %H:%M:%S";
  Table()
      (D::MySQL, str_to_time(full), "STR_TO_DATE(x, '%Y-%m-%d %T')")
      (D::Trino, str_to_time(full), "DATE_PARSE(x, '%Y-%m-%d %T')")
      (D::BigQuery, str_to_time(full), "PARSE_TIMESTAMP('%F %T', x)")
      (D::Spark, str_to_time(full), "TO_TIMESTAMP(x, 'yyyy-M-d H:m:s')")
      (D::Hive, str_to_time(full), "CAST(x AS TIMESTAMP)")
      (D::Hive, str_to_time("yyyy-MM-dd"), "CAST(x AS TIMESTAMP)")
      (D::TSQL, str_to_time(full), "CONVERT(DATETIME2, x, 120)")
      (D::Hive, str_to_time("%d/%m/%Y"), "CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(x, 'd/M/yyyy')) AS TIMESTAMP)")
      (D::Hive, str_to_time("%d/%m/%Y"), "cast(from_unixtime(unix_timestamp(x, 'd/M/yyyy')) as timestamp)",
       lower_keywords())
      (D::MySQL, str_to_time("%-d.%-m.%Y"), "STR_TO_DATE(x, '%e.%c.%Y')")
      (D::DuckDB, str_to_time("yyyy-mm-DD hh24:mi:ss"), "STRPTIME(x, '%Y-%m-%d %H:%M:%S')")
      (D::Spark, str_to_time("yyyy-mm-DD hh24:mi:ss"), "TO_TIMESTAMP(x, 'yyyy-M-d H:m:s')")
      (D::PostgreSQL, str_to_time("yyyy-mm-DD hh24:mi:ss"), "TO_TIMESTAMP(x, 'yyyy-mm-DD hh24:mi:ss')")
      (D::PostgreSQL, str_to_time(full), "TO_TIMESTAMP(x, 'YYYY-MM-DD HH24:MI:SS')")
      (D::Drill, str_to_time("%Y-%m-%dT%H:%M:%S"), "TO_TIMESTAMP(x, 'yyyy-MM-dd''T''HH:mm:ss')")
      (D::Exasol, str_to_time("%Y-%m-%d %I"), "TO_DATE(x, 'YYYY-MM-DD H12')")
      (D::Snowflake, str_to_time(full), "TO_TIMESTAMP(x, '%Y-%m-%d %H:%M:%S')")
      (D::SQLite, str_to_time(full), "STR_TO_TIME(x, '%Y-%m-%d %H:%M:%S')")
      (D::Generic, str_to_time(full), "STR_TO_TIME(x, '%Y-%m-%d %H:%M:%S')");
}

Expression time_to_str(std::string format, std::optional<Expression> culture = std::nullopt) {
  return node<K::TimeToStr>(TimeToStr{.this_ = x(), .format = std::move(format), .culture = std::move(culture)});
}

TEST(GeneratorDatetime, TimeToStrAndFixedFormatCalls) {
  Table()
      (D::PostgreSQL, time_to_str("%Y-%m-%d"), "TO_CHAR(x, 'YYYY-MM-DD')")
      (D::Oracle, time_to_str("%d %B"), "TO_CHAR(x, 'DD TMMonth')")
      (D::Snowflake, time_to_str("%Y-%m-%d"), "TO_CHAR(x, 'yyyy-mm-DD')")
      (D::Snowflake, time_to_str("yyyy"), "TO_CHAR(x, 'yyyy')")
      (D::TSQL, time_to_str("%Y-%m-%d"), "FORMAT(x, 'yyyy-MM-dd')")
      (D::TSQL, time_to_str("%Y", ident("c")), "FORMAT(x, 'yyyy', c)")
      (D::ClickHouse, time_to_str("%Y-%m-%d"), "formatDateTime(x, '%Y-%m-%d')")
      (D::ClickHouse, time_to_str("yyyy-mm-DD"), "formatDateTime(x, '%Y-%m-%d')", lower_keywords())
      (D::Exasol, time_to_str("%Y-%m-%d"), "TO_CHAR(x, 'YYYY-MM-DD')")
      (D::SQLite, time_to_str("%Y-%m-%d"), "TIME_TO_STR(x, '%Y-%m-%d')")
      (D::BigQuery, time_to_str("%Y"), "FORMAT_DATE('%Y', x)")
      (D::DuckDB, time_to_str("%Y"), "STRFTIME(x, '%Y')")
      (D::Spark, time_to_str("%Y-%m-%d"), "DATE_FORMAT(x, 'yyyy-MM-dd')")
      (D::Drill, time_to_str("%Y-%m-%d"), "TO_CHAR(x, 'yyyy-MM-dd')")
      (D::Trino, time_to_str("%Y-%m-%d"), "DATE_FORMAT(x, '%Y-%m-%d')")
      (D::MySQL, node<K::DateFormat>(DateFormatFunc{.this_ = x(), .format = str("%Y")}), "DATE_FORMAT(x, '%Y')")
      (D::BigQuery, node<K::FormatDate>(DateFormatFunc{.this_ = x(), .format = str("%Y")}), "FORMAT_DATE(x, '%Y')")
      (D::BigQuery, node<K::ParseTime>(ParseTime{.this_ = x(), .format = "%H"}), "PARSE_TIME('%H', x)")
      (D::BigQuery, node<K::ParseDatetime>(ParseDatetime{.this_ = x(), .zone = str("UTC")}), "PARSE_DATETIME(x, 'UTC')")
      (D::BigQuery, node<K::ParseDatetime>(ParseDatetime{.this_ = x(), .format = "%Y"}), "PARSE_DATETIME('%Y', x)");
}

// ---- time zones, series, gap filling ----

TEST(GeneratorDatetime, TimeZonesAndSeries) {
  auto at = [](Expression zone) { return node<K::AtTimeZone>(AtTimeZone{.this_ = ident("ts"), .zone = std::move(zone)}); };
  Table()
      (D::Exasol, at(ident("local")), "ts AT LOCAL")
      (D::Generic, at(ident("LOCAL", true)), "ts AT LOCAL")
      (D::Generic, at(str("local")), "ts AT TIME ZONE 'local'")
      (D::Exasol, at(str("Europe/Berlin")), "CONVERT_TZ(ts, 'UTC', 'Europe/Berlin')")
      (D::Generic, at(ident("z")), "ts at time zone z", lower_keywords())
      (D::Generic, node<K::FromTimeZone>(FromTimeZone{.this_ = ident("ts"), .zone = ident("z")}),
       "ts at time zone z at time zone 'UTC'", lower_keywords())
      (D::Generic, node<K::FromTimeZone>(FromTimeZone{.this_ = ident("ts")}), "ts")
      (D::Snowflake, node<K::ConvertTimezone>(ConvertTimezone{.target_tz = ident("tz"), .timestamp = ident("ts"),
                                                               .options = list(ident("o"))}),
       "CONVERT_TIMEZONE(tz, ts)")
      (D::Snowflake, node<K::ConvertTimezone>(ConvertTimezone{}), "CONVERT_TIMEZONE()")
      (D::BigQuery, node<K::GenerateDateArray>(GenerateDateArray{.start = s(), .end = ident("e"), .step = ident("st")}),
       "GENERATE_DATE_ARRAY(s, e, st)")
      (D::BigQuery, node<K::GenerateDateArray>(GenerateDateArray{.end = ident("e")}), "GENERATE_DATE_ARRAY(e)")
      (D::BigQuery, node<K::GenerateDateArray>(GenerateDateArray{}), "GENERATE_DATE_ARRAY()")
      (D::BigQuery, node<K::GenerateTimestampArray>(GenerateTimestampArray{.start = s(), .end = ident("e"), .step = ident("st")}),
       "generate_timestamp_array(s, e, st)", lower_keywords())
      (D::BigQuery, node<K::GapFill>(GapFill{.this_ = ident("t"), .ts_column = c(), .bucket_width = ident("w"),
                                            .value_columns = ident("v"), .origin = ident("o"), .ignore_nulls = boolean(true)}),
       "GAP_FILL(t, c, w, v)");
}

// ---- read by the parser, written for other targets ----

TEST(GeneratorScalar, ParsedAcrossDialects) {
  struct Case {
    D read;
    std::string_view sql;
    D write;
    std::string_view expected;
  };
  const Case cases[] = {
      {D::MySQL, "IF(c, t)", D::Generic, "CASE WHEN c THEN t END"},
      {D::MySQL, "IF(c, t)", D::TSQL, "IIF(c, t)"},
      {D::MySQL, "IF(c, t)", D::Snowflake, "IFF(c, t)"},
      {D::PostgreSQL, "x ~ 'a.*'", D::Spark, "x RLIKE 'a.*'"},
      {D::Spark, "x RLIKE 'a.*'", D::PostgreSQL, "x ~ 'a.*'"},
      {D::MySQL, "x REGEXP 'a.*'", D::ClickHouse, "match(x, 'a.*')"},
      {D::PostgreSQL, "EXTRACT(DOW FROM d)", D::TSQL, "DATEPART(WEEKDAY, d)"},
      {D::PostgreSQL, "EXTRACT(DOW FROM d)", D::Spark, "EXTRACT(dow FROM d)"},
      {D::TSQL, "DATEPART(yy, d)", D::TSQL, "DATEPART(YEAR, d)"},
      {D::TSQL, "DATETRUNC(wk, d)", D::TSQL, "DATETRUNC(WEEK, d)"},
      {D::PostgreSQL, "SUBSTRING(s FROM 2 FOR 3)", D::TSQL, "SUBSTRING(s, 2, 3)"},
      {D::Generic, "LOG(10, x)", D::BigQuery, "LOG(x, 10)"},
      {D::Snowflake, "DATEDIFF(day, a, b)", D::Snowflake, "DATEDIFF(DAY, a, b)"},
  };
  for (const Case& c : cases) {
    auto parsed = test::parse_expression(c.sql, c.read);
    ASSERT_TRUE(parsed.ok()) << c.sql << ": " << parsed.error().message;
    EXPECT_EQ(sql(c.write, *parsed, from_source(c.read)), c.expected)
        << c.sql << " -> " << dialect_type_to_string(c.write) << "\n" << debug_text(*parsed);
  }
  // A DATEPART unit that T-SQL lacks is recorded, and fails at the immediate level.
  auto parsed = test::parse_expression("DATEPART(decade, d)", D::TSQL);
  ASSERT_TRUE(parsed.ok());
  auto [text, messages] = with_messages(D::TSQL, *parsed);
  EXPECT_EQ(text, "DATEPART(DECADE, d)");
  EXPECT_EQ(messages, std::vector<std::string>{"DATEPART DECADE is not supported by T-SQL/Fabric"});
  EXPECT_EQ(sql(D::TSQL, *parsed, immediate()), "ERROR: DATEPART DECADE is not supported by T-SQL/Fabric");
}

}  // namespace
}  // namespace zsql
