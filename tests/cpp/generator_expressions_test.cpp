// Casts, CASE, predicates, operators, access forms, intervals, declarations and the forms
// written by the dispatch itself.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"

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

Expression x() { return ident("x"); }

Expression cast(Expression value, DataType to, std::function<void(Cast&)> more = {}) {
  Cast c;
  c.this_ = std::move(value);
  c.to = std::move(to);
  if (more) more(c);
  return Expression::make<K::Cast>(std::move(c));
}

Expression in(Expression value, std::vector<Expression> items, std::function<void(In&)> more = {}) {
  In node;
  node.this_ = std::move(value);
  node.expressions = std::move(items);
  if (more) more(node);
  return Expression::make<K::In>(std::move(node));
}

Expression like(K kind, Expression l, Expression r, std::function<void(LikeOp&)> more = {}) {
  LikeOp op;
  op.left = std::move(l);
  op.right = std::move(r);
  if (more) more(op);
  return Expression(kind, std::move(op));
}

Expression array_of(std::vector<Expression> items) { return Expression::make<K::Array>(Array{std::move(items)}); }

Expression struct_of(std::vector<std::pair<std::optional<std::string>, Expression>> fields) {
  Struct s;
  s.fields = std::move(fields);
  return Expression::make<K::Struct>(std::move(s));
}

std::vector<std::pair<std::optional<std::string>, Expression>> unnamed(Expression a, Expression b) {
  std::vector<std::pair<std::optional<std::string>, Expression>> out;
  out.emplace_back(std::nullopt, std::move(a));
  out.emplace_back(std::nullopt, std::move(b));
  return out;
}

DataType struct_type() {
  StructField a;
  a.name = std::string("a");
  a.data_type = T(T::Int{});
  std::vector<StructField> f;
  f.push_back(std::move(a));
  return T(T::Struct{.fields = std::move(f)});
}

TEST(GeneratorExpressions, RequiredTranspileForms) {
  Table()
      (D::PostgreSQL, in(x(), list(num("1"), num("2")), [](In& n) { n.not_ = true; }), "x NOT IN (1, 2)")
      (D::Generic, in(x(), list(num("1"), num("2")), [](In& n) { n.not_ = true; }), "NOT x IN (1, 2)")
      (D::PostgreSQL, bin(K::NullSafeEq, ident("a"), ident("b")), "a IS NOT DISTINCT FROM b", from_source(D::MySQL))
      (D::BigQuery, str("it's"), "'it\\'s'")
      (D::TSQL, Expression::make<K::Boolean>(BooleanLiteral{true}), "1")
      (D::Oracle, lit(Literal(Literal::Date{"2024-01-31"})), "TO_DATE('2024-01-31', 'YYYY-MM-DD')")
      (D::PostgreSQL, lit(Literal(Literal::Date{"2024-01-31"})), "CAST('2024-01-31' AS DATE)")
      (D::MySQL, cast(x(), T(T::VarChar{.length = 10})), "CAST(x AS CHAR(10))")
      (D::MySQL, bin(K::Concat, bin(K::Concat, ident("a"), ident("b")), ident("c")), "CONCAT(a, b, c)");
}

TEST(GeneratorExpressions, Casts) {
  auto with = [](auto f) { return std::function<void(Cast&)>(f); };
  Literal fmt_lit(Literal::String{"YYYY-MM-DD HH:MI"});
  Table()
      (D::PostgreSQL, cast(x(), T(T::Int{}), with([](Cast& c) { c.double_colon_syntax = true; })), "CAST(x AS INT)")
      (D::ClickHouse, cast(x(), T(T::Int{}), with([](Cast& c) { c.double_colon_syntax = true; })), "x::Nullable(Int32)")
      (D::SingleStore, cast(x(), T(T::Int{})), "x :> INT")
      (D::MySQL, cast(x(), T(T::VarChar{.length = 10})), "cast(x as char(10))", lower_keywords())
      (D::TiDB, cast(x(), T(T::Text{})), "CAST(x AS CHAR)")
      (D::MySQL, cast(x(), T(T::Custom{"MediumBlob"})), "CAST(x AS CHAR)")
      (D::MySQL, cast(x(), T(T::Timestamp{.precision = 6})), "CAST(x AS DATETIME(6))")
      (D::MySQL, cast(x(), T(T::Timestamp{.timezone = true})), "CAST(x AS TIMESTAMP)")
      (D::Snowflake, cast(x(), T(T::String{})), "CAST(x AS VARCHAR)")
      (D::Snowflake, cast(x(), T(T::String{10})), "CAST(x AS VARCHAR(10))")
      (D::Oracle, cast(x(), T(T::Oracle{OracleDataType::BinaryDouble{}})), "CAST(x AS DOUBLE PRECISION)")
      (D::Oracle, cast(x(), T(T::Date{}), with([](Cast& c) { c.format = str("YYYY-MM-DD HH:MI"); })),
       "TO_DATE(x, 'YYYY-MM-DD HH12:MI')")
      (D::Oracle, cast(x(), T(T::Timestamp{}), with([](Cast& c) { c.format = str("it's HH24"); })),
       "TO_TIMESTAMP(x, 'it''s HH24')")
      (D::Oracle, cast(x(), T(T::Date{}), with([](Cast& c) { c.format = ident("c"); })), "TO_DATE(x, c)")
      (D::Oracle, cast(x(), T(T::VarChar{.length = 5}), with([](Cast& c) { c.format = str("f"); })),
       "CAST(x AS VARCHAR2(5), 'f')")
      (D::PostgreSQL, cast(x(), T(T::Int{}), with([](Cast& c) {
         c.default_ = ident("d");
         c.format = ident("f");
       })),
       "CAST(x AS INT DEFAULT d ON CONVERSION ERROR FORMAT f)")
      (D::BigQuery, cast(array_of(list(num("1"), num("2"))), T(T::Array{T(T::Int{}), {}})), "ARRAY<INT64>[1, 2]")
      (D::BigQuery, cast(array_of({}), T(T::Array{T(T::Int{}), {}})), "ARRAY<INT64>[]")
      (D::DuckDB, cast(struct_of(unnamed(num("1"), str("a"))), struct_type()), "CAST(ROW(1, 'a') AS STRUCT(a INT))")
      (D::Trino, cast(struct_of(unnamed(struct_of(unnamed(num("1"), num("2"))), num("3"))), struct_type()),
       "CAST(ROW(ROW(1, 2), 3) AS ROW(a INTEGER))")
      (D::Teradata, cast(x(), T(T::Unknown{}), with([](Cast& c) { c.format = str("YYYY-MM-DD"); })),
       "CAST(x AS FORMAT 'YYYY-MM-DD')")
      (D::Teradata, cast(x(), T(T::Date{}), with([](Cast& c) { c.format = str("YYYY-MM-DD"); })),
       "CAST(x AS DATE FORMAT 'YYYY-MM-DD')")
      (D::PostgreSQL, cast(x(), T(T::Int{}), with([](Cast& c) { c.trailing_comments = {"note"}; })),
       "CAST(x AS INT) /* note */")
      (D::SingleStore, cast(x(), T(T::Int{}), with([](Cast& c) { c.trailing_comments = {"note"}; })), "x :> INT");
  EXPECT_EQ(Generator::expand_oracle_hour_format("HH24:MI HH12 HH:MI HHH"), "HH24:MI HH12 HH12:MI HH12H");
}

Expression case_of(std::optional<Expression> operand, std::vector<std::pair<Expression, Expression>> whens,
                   std::optional<Expression> else_) {
  Case c;
  c.operand = std::move(operand);
  c.whens = std::move(whens);
  c.else_ = std::move(else_);
  return Expression::make<K::Case>(std::move(c));
}

std::vector<std::pair<Expression, Expression>> whens(std::vector<std::pair<std::string, std::string>> texts) {
  std::vector<std::pair<Expression, Expression>> out;
  for (auto& [w, t] : texts) out.emplace_back(ident(w), ident(t));
  return out;
}

TEST(GeneratorExpressions, CaseLayout) {
  // Parts of 80 bytes in all: "CASE", "WHEN " + 33, "THEN " + 30, "END" = 4 + 38 + 35 + 3.
  std::string w33(33, 'w'), t30(30, 't');
  Table()
      (D::Generic, case_of({}, whens({{"a", "b"}, {"c", "d"}}), ident("e")), "CASE WHEN a THEN b WHEN c THEN d ELSE e END")
      (D::Generic, case_of({}, whens({{"a", "b"}}), ident("c")), "CASE WHEN a THEN b ELSE c END", pretty())
      (D::Generic, case_of({}, whens({{w33, t30}}), {}), "CASE WHEN " + w33 + " THEN " + t30 + " END", pretty())
      (D::Generic, case_of({}, whens({{w33 + "w", t30}}), {}), "CASE\n  WHEN " + w33 + "w\n  THEN " + t30 + "\nEND",
       pretty())
      (D::Generic, case_of(ident("k"), whens({{w33 + "w", t30}}), {}),
       "CASE k\n  WHEN " + w33 + "w\n  THEN " + t30 + "\nEND", pretty())
      (D::Generic, case_of({}, {}, {}), "CASE END")
      (D::Generic, case_of({}, {}, ident("x")), "CASE ELSE x END")
      (D::Generic, case_of({}, whens({{"a", "b"}}), {}), "case when a then b end", lower_keywords());

  // A CASE nested in a THEN value breaks on its own, one level deeper.
  std::string w40(40, 'w'), v40(40, 'v');
  std::vector<std::pair<Expression, Expression>> outer;
  outer.emplace_back(ident("a"), case_of({}, whens({{w40, v40}}), {}));
  Table()(D::Generic, case_of({}, std::move(outer), {}),
          "CASE\n  WHEN a\n  THEN CASE\n    WHEN " + w40 + "\n    THEN " + v40 + "\n  END\nEND", pretty());
}

TEST(GeneratorExpressions, PrettyCaseStaysLinearOnDeepNesting) {
  // Each level measures its parts only up to the line width, so deep nesting stays cheap.
  Expression e = ident("x");
  for (int i = 0; i < 400; ++i) {
    std::vector<std::pair<Expression, Expression>> w;
    w.emplace_back(ident("c"), std::move(e));
    e = case_of({}, std::move(w), {});
  }
  Generator g(settings_for(D::Generic, pretty()));
  ASSERT_TRUE(g.generate_expression_guarded(e).ok());
  EXPECT_NE(g.output.find("CASE\n  WHEN c\n  THEN CASE"), std::string::npos);
}

Expression quantified(K kind, Expression value, Expression sub, std::optional<QuantifiedOp> op) {
  QuantifiedExpr q;
  q.this_ = std::move(value);
  q.subquery = std::move(sub);
  q.op = op;
  return Expression(kind, std::move(q));
}

TEST(GeneratorExpressions, Predicates) {
  auto between = [](bool negated, std::optional<bool> symmetric) {
    Between b;
    b.this_ = x();
    b.low = ident("a");
    b.high = ident("b");
    b.not_ = negated;
    b.symmetric = symmetric;
    return Expression::make<K::Between>(std::move(b));
  };
  auto is_null = [](bool negated, bool postfix) {
    IsNull n;
    n.this_ = x();
    n.not_ = negated;
    n.postfix_form = postfix;
    return Expression::make<K::IsNull>(std::move(n));
  };
  auto exists = [](bool negated) {
    Exists e;
    e.this_ = ident("q");
    e.not_ = negated;
    return Expression::make<K::Exists>(std::move(e));
  };
  auto overlaps = [](bool full) {
    OverlapsExpr o;
    if (full) {
      o.left_start = ident("a");
      o.left_end = ident("b");
      o.right_start = ident("c");
      o.right_end = ident("d");
    } else {
      o.this_ = ident("a");
    }
    return Expression::make<K::Overlaps>(std::move(o));
  };
  auto is_json = [](std::optional<std::string> type, std::optional<JsonUniqueKeys> keys, bool negated) {
    IsJson j;
    j.this_ = x();
    j.json_type = std::move(type);
    j.unique_keys = keys;
    j.negated = negated;
    return Expression::make<K::IsJson>(std::move(j));
  };
  auto truth = [](K kind, bool negated) {
    IsTrueFalse t;
    t.this_ = x();
    t.not_ = negated;
    return Expression(kind, std::move(t));
  };
  auto similar = [] {
    SimilarToExpr s;
    s.this_ = x();
    s.pattern = str("a%");
    s.escape = str("#");
    s.not_ = true;
    return Expression::make<K::SimilarTo>(std::move(s));
  };
  Table()
      (D::DuckDB, in(x(), list(ident("c"))), "x IN c")
      (D::PostgreSQL, in(x(), list(ident("c"))), "x IN (c)")
      (D::PostgreSQL, in(x(), list(ident("c")), [](In& n) { n.is_field = true; }), "x IN c")
      (D::ClickHouse, in(x(), list(array_of(list(num("1"), num("2"))))), "x IN (1, 2)")
      (D::ClickHouse, in(x(), list(num("1")), [](In& n) { n.global = true; }), "x GLOBAL IN (1)")
      (D::ClickHouse, in(x(), list(num("1")), [](In& n) { n.global = n.not_ = true; }), "x GLOBAL NOT IN (1)")
      (D::Generic, in(x(), {}), "x IN ()")
      (D::Generic, in(x(), {}, [](In& n) { n.unnest = ident("arr"); }), "x IN UNNEST(arr)")
      (D::Generic, in(x(), {}, [](In& n) { n.query = ident("q"); }), "x IN q")
      (D::Generic, in(x(), list(num("1")), [](In& n) { n.not_ = true; }), "x NOT IN (1)",
       [](GeneratorConfig& c) { c.not_in_infix = true; })
      (D::Generic, between(true, {}), "NOT x BETWEEN a AND b")
      (D::MySQL, between(true, {}), "x NOT BETWEEN a AND b")
      (D::PostgreSQL, between(true, true), "x not between SYMMETRIC a and b", lower_keywords())
      (D::PostgreSQL, between(false, false), "x BETWEEN ASYMMETRIC a AND b")
      (D::Generic, quantified(K::Any, x(), ident("s"), QuantifiedOp::Eq), "x = ANY(s)")
      (D::Generic, quantified(K::All, x(), ident("s"), {}), "x ALL(s)")
      (D::Generic, exists(false), "EXISTS(q)")
      (D::Generic, exists(true), "NOT EXISTS(q)")
      (D::MySQL, bin(K::NullSafeEq, ident("a"), ident("b")), "a <=> b")
      (D::MySQL, bin(K::NullSafeNeq, ident("a"), ident("b")), "a IS DISTINCT FROM b")
      (D::Generic, bin(K::MemberOf, ident("a"), ident("b")), "a MEMBER OF(b)")
      (D::Generic, bin(K::Is, ident("a"), null_node()), "a IS NULL")
      (D::Generic, overlaps(true), "(a, b) OVERLAPS (c, d)")
      (D::Generic, overlaps(false), "")
      (D::Generic, is_null(true, false), "NOT x IS NULL")
      (D::PostgreSQL, is_null(true, true), "x IS NOT NULL")
      (D::MySQL, is_null(true, false), "x IS NOT NULL")
      (D::MySQL, is_null(true, true), "NOT x IS NULL")
      (D::Generic, truth(K::IsTrue, true), "x IS NOT TRUE")
      (D::Generic, truth(K::IsFalse, false), "x IS FALSE")
      (D::Generic, is_json("OBJECT", JsonUniqueKeys::With, true), "x IS NOT JSON OBJECT WITH UNIQUE KEYS")
      (D::Generic, is_json({}, JsonUniqueKeys::Shorthand, false), "x IS JSON UNIQUE KEYS")
      (D::Generic, is_json({}, {}, false), "x IS JSON")
      (D::Generic, similar(), "x NOT SIMILAR TO 'a%' ESCAPE '#'");
}

TEST(GeneratorExpressions, PatternPredicates) {
  auto not_like = [](K kind) { return unary(K::Not, like(kind, x(), str("a%"))); };
  auto star_except = [](bool table) {
    Star s;
    if (table) s.table = identifier_new("t");
    s.except = std::vector<Identifier>{identifier_new("a"), identifier_new("b")};
    return Expression::make<K::Star>(std::move(s));
  };
  auto quantified_like = [](std::string q, Expression pattern) {
    return like(K::Like, x(), std::move(pattern), [q](LikeOp& op) { op.quantifier = q; });
  };
  Table()
      (D::PostgreSQL, not_like(K::Like), "x NOT LIKE 'a%'")
      (D::Generic, not_like(K::Like), "x NOT LIKE 'a%'")
      (D::TSQL, not_like(K::Like), "NOT x LIKE 'a%'")
      (D::ClickHouse, not_like(K::ILike), "NOT x ILIKE 'a%'")
      (D::DataFusion, not_like(K::Like), "NOT x LIKE 'a%'")
      (D::MySQL, not_like(K::ILike), "x NOT ILIKE 'a%'")
      (D::Drill, like(K::ILike, x(), str("a%")), "x `ILIKE` 'a%'")
      (D::Drill, not_like(K::ILike), "x not `ILIKE` 'a%'", lower_keywords())
      (D::Generic, like(K::Like, x(), str("a%"), [](LikeOp& op) { op.escape = str("!"); }), "x like 'a%' escape '!'",
       lower_keywords())
      (D::Generic, quantified_like("any", paren(str("a"))), "x LIKE any('a')")
      (D::Generic, quantified_like("Some", paren(str("a"))), "x LIKE Some('a')")
      (D::Generic, quantified_like("ALL", paren(str("a"))), "x LIKE ALL ('a')")
      (D::Generic, quantified_like("ANY", str("a")), "x LIKE ANY 'a'")
      (D::ClickHouse, like(K::Like, star_except(false), str("c%")), "* LIKE 'c%' EXCEPT (a, b)")
      (D::ClickHouse, like(K::Like, star_except(true), str("c%")), "t.* LIKE 'c%' EXCEPT (a, b)");
}

Expression commented(K kind, Expression l, Expression r, std::vector<std::string> left, std::vector<std::string> op,
                     std::vector<std::string> trailing) {
  BinaryOp b;
  b.left = std::move(l);
  b.right = std::move(r);
  b.left_comments = std::move(left);
  b.operator_comments = std::move(op);
  b.trailing_comments = std::move(trailing);
  return Expression(kind, std::move(b));
}

Expression column(std::string name, bool join_mark = false, std::vector<std::string> comments = {}) {
  Column c;
  c.name = identifier_new(name);
  c.join_mark = join_mark;
  c.trailing_comments = std::move(comments);
  return Expression::make<K::Column>(std::move(c));
}

TEST(GeneratorExpressions, Operators) {
  auto chain = [](K kind, bool left_deep) {
    if (left_deep) return bin(kind, bin(kind, ident("a"), ident("b")), ident("c"));
    return bin(kind, ident("a"), bin(kind, ident("b"), ident("c")));
  };
  auto dpipe = [](Expression a, Expression b) {
    DPipe p;
    p.this_ = std::move(a);
    p.expression = std::move(b);
    return Expression::make<K::DPipe>(std::move(p));
  };
  auto collation = [](bool q, bool dq) {
    CollationExpr c;
    c.this_ = x();
    c.collation = "it's";
    c.quoted = q;
    c.double_quoted = dq;
    return Expression::make<K::Collation>(std::move(c));
  };
  auto op_form = [](bool with_operator) {
    Operator o;
    o.this_ = ident("a");
    if (with_operator) o.operator_ = ident("pg_catalog.+");
    o.expression = ident("b");
    o.comments = {"c"};
    return Expression::make<K::Operator>(std::move(o));
  };
  auto int_div = [] {
    BinaryFunc f;
    f.this_ = ident("a");
    f.expression = ident("b");
    return Expression::make<K::IntDiv>(std::move(f));
  };
  Table()
      (D::Generic, chain(K::And, true), "a AND b AND c")
      (D::Generic, chain(K::And, false), "a AND b AND c")
      (D::Generic, chain(K::Or, false), "a or b or c", lower_keywords())
      (D::Snowflake, chain(K::And, true), "a\nAND b\nAND c", pretty())
      (D::PostgreSQL, chain(K::And, true), "a AND b AND c", pretty())
      (D::Generic, commented(K::And, ident("a"), ident("b"), {"l"}, {"o"}, {"t"}), "a /* l */ AND /* o */ b /* t */")
      // An OR under an AND keeps its meaning even without a parenthesis node.
      (D::Generic, bin(K::And, bin(K::Or, ident("a"), ident("b")), ident("c")), "(a OR b) AND c")
      (D::Teradata, bin(K::Mod, ident("a"), ident("b")), "a mod b", lower_keywords())
      (D::PostgreSQL, bin(K::Mod, ident("a"), ident("b")), "a % b")
      (D::Generic, bin(K::Neq, ident("a"), ident("b")), "a <> b")
      (D::PostgreSQL, bin(K::BitwiseXor, ident("a"), ident("b")), "a # b")
      (D::Trino, bin(K::BitwiseXor, ident("a"), ident("b")), "BITWISE_XOR(a, b)")
      (D::Generic, bin(K::BitwiseXor, ident("a"), ident("b")), "a ^ b")
      (D::Spark, bin(K::BitwiseLeftShift, ident("a"), ident("b")), "SHIFTLEFT(a, b)")
      (D::Presto, bin(K::BitwiseRightShift, ident("a"), ident("b")), "BITWISE_RIGHT_SHIFT(a, b)")
      (D::Generic, bin(K::BitwiseLeftShift, ident("a"), ident("b")), "a << b")
      (D::Generic, bin(K::Glob, ident("a"), ident("b")), "a glob b", lower_keywords())
      (D::Solr, chain(K::Concat, true), "a OR b OR c")
      (D::PostgreSQL, chain(K::Concat, false), "a || b || c")
      (D::MySQL, chain(K::Concat, false), "CONCAT(a, b, c)")
      (D::MySQL, dpipe(dpipe(ident("a"), ident("b")), ident("c")), "CONCAT(a, b, c)")
      (D::Solr, dpipe(ident("a"), ident("b")), "a OR b")
      (D::Generic, dpipe(ident("a"), ident("b")), "a || b")
      (D::Solr, bin(K::Add, bin(K::Concat, ident("a"), ident("b")), ident("c")), "a OR b + c")
      (D::Generic, bin(K::Sub, bin(K::Add, ident("a"), ident("b")), ident("c")), "a + b - c")
      (D::Generic, unary(K::Neg, unary(K::Neg, x())), "- -x")
      (D::Generic, unary(K::Neg, x()), "-x")
      (D::Generic, unary(K::BitwiseNot, unary(K::Neg, x())), "~ -x")
      (D::Trino, unary(K::BitwiseNot, x()), "BITWISE_NOT(x)")
      (D::Generic, unary(K::Not, x()), "NOT x")
      (D::Generic, bin(K::Eq, column("a", false, {"c"}), ident("b")), "a /* c */ = b")
      (D::Generic, commented(K::Eq, column("a", false, {"c"}), ident("b"), {"l"}, {}, {}), "a /* l */ = b")
      (D::Oracle, bin(K::Eq, column("a", true), ident("b")), "a (+) = b")
      (D::PostgreSQL, bin(K::Eq, column("a", true), ident("b")), "a = b")
      (D::Generic, bin(K::Add, bin(K::Add, column("a", false, {"c"}), ident("b")), ident("d")), "a + b + d")
      (D::Generic, collation(true, false), "x COLLATE 'it''s'")
      (D::Generic, collation(false, true), "x COLLATE \"it's\"")
      (D::Generic, collation(false, false), "x collate it's", lower_keywords())
      (D::Generic, op_form(true), "a OPERATOR(pg_catalog.+) /* c */ b")
      (D::Generic, op_form(false), "a /* c */ b")
      (D::DuckDB, int_div(), "a // b")
      (D::Spark, int_div(), "a DIV b")
      (D::ClickHouse, int_div(), "intDiv(a, b)")
      (D::Generic, int_div(), "DIV(a, b)");
}

TEST(GeneratorExpressions, FunctionNamesPerTarget) {
  struct Case {
    K kind;
    D dialect;
    std::string_view name;
  } cases[] = {
      {K::Mod, D::Teradata, "MOD"},          {K::Mod, D::Generic, "%"},
      {K::DayOfWeek, D::DuckDB, "ISODOW"},   {K::DayOfWeek, D::Athena, "DAY_OF_WEEK"},
      {K::DayOfWeek, D::Generic, "DAYOFWEEK"}, {K::WeekOfYear, D::Spark, "WEEKOFYEAR"},
      {K::WeekOfYear, D::PostgreSQL, "WEEK_OF_YEAR"}, {K::EndsWith, D::ClickHouse, "endsWith"},
      {K::EndsWith, D::Snowflake, "ENDSWITH"}, {K::EndsWith, D::Generic, "ENDS_WITH"},
      {K::IfNull, D::Snowflake, "COALESCE"}, {K::Length, D::TSQL, "LEN"},
      {K::Length, D::Fabric, "LEN"},         {K::StddevSamp, D::Snowflake, "STDDEV"},
      {K::LogicalAnd, D::Oracle, "MIN"},     {K::LogicalOr, D::Snowflake, "BOOLOR_AGG"},
      {K::LogicalOr, D::Generic, "BOOL_OR"}, {K::ApproxDistinct, D::Hive, "APPROX_COUNT_DISTINCT"},
      {K::ApproxDistinct, D::Trino, "APPROX_DISTINCT"}, {K::ArrayZip, D::Generic, "ARRAYS_ZIP"},
      {K::ArrayFlatten, D::Generic, "FLATTEN"}, {K::ParseJson, D::Athena, "JSON_PARSE"},
      {K::BitwiseAndAgg, D::Generic, "BIT_AND"}, {K::Generate, D::Generic, "GENERATE_SERIES"},
      {K::Select, D::Generic, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(operator_form_text(c.kind, c.dialect == D::Generic ? kNoDialectType : c.dialect), c.name)
        << kind_name(c.kind) << " " << dialect_type_to_string(c.dialect);
}

TEST(GeneratorExpressions, FunctionFormsWrittenByTheDispatch) {
  auto unary_fn = [](K kind) {
    UnaryFunc f;
    f.this_ = x();
    return Expression(kind, std::move(f));
  };
  Table()
      (D::Trino, unary_fn(K::Initcap), "REGEXP_REPLACE(x, '(\\w)(\\w*)', x -> UPPER(x[1]) || LOWER(x[2]))")
      (D::DuckDB, unary_fn(K::ArrayCompact), "LIST_FILTER(x, _u -> NOT _u IS NULL)")
      (D::PostgreSQL, unary_fn(K::ParseJson), "CAST(x AS JSON)")
      (D::MySQL, unary_fn(K::ParseJson), "x")
      (D::DuckDB, unary_fn(K::DayOfWeek), "ISODOW(x)")
      (D::Generic, unary_fn(K::ArrayFlatten), "flatten(x)", lower_keywords())
      (D::TSQL, unary_fn(K::Length), "LEN(x)");
  UnaryFunc named;
  named.this_ = x();
  named.original_name = "lcase";
  Table()(D::Generic, Expression::make<K::Lower>(std::move(named)), "lcase(x)");
  AggFunc agg;
  agg.this_ = x();
  Table()(D::Redshift, Expression::make<K::ApproxDistinct>(std::move(agg)), "APPROXIMATE COUNT(DISTINCT x)");
}

TEST(GeneratorExpressions, AliasesAndAccessForms) {
  auto alias = [](Expression e, std::string name, std::function<void(Alias&)> more = {}) {
    Alias a;
    a.this_ = std::move(e);
    a.alias = identifier_new(name);
    if (more) more(a);
    return Expression::make<K::Alias>(std::move(a));
  };
  auto with_columns = [](Alias& a) { a.column_aliases = {identifier_new("c1"), identifier_new("c2")}; };
  auto lambda = [](std::vector<std::string> params, Expression body, bool colon = false) {
    LambdaExpr l;
    for (auto& p : params) l.parameters.push_back(identifier_new(p));
    l.body = std::move(body);
    l.colon = colon;
    return Expression::make<K::Lambda>(std::move(l));
  };
  auto dot = [](Expression e) {
    DotAccess d;
    d.this_ = std::move(e);
    d.field = identifier_new("f");
    return Expression::make<K::Dot>(std::move(d));
  };
  auto slice = [] {
    ArraySlice s;
    s.this_ = x();
    return Expression::make<K::ArraySlice>(std::move(s));
  };
  auto method = [](std::string name, bool quoted) {
    MethodCall m;
    m.this_ = x();
    m.method = quoted ? identifier_new_quoted(name) : identifier_new(name);
    m.args = list(num("1"));
    return Expression::make<K::MethodCall>(std::move(m));
  };
  auto named = [](NamedArgSeparator s) {
    NamedArgument n;
    n.name = identifier_new("p");
    n.value = num("1");
    n.separator = s;
    return Expression::make<K::NamedArgument>(std::move(n));
  };
  auto next_value = [](bool order) {
    NextValueFor n;
    n.this_ = ident("seq");
    if (order) n.order = ident("o");
    return Expression::make<K::NextValueFor>(std::move(n));
  };
  auto subquery_like = [] { return paren(ident("q")); };
  Table()
      (D::Oracle, alias(subquery_like(), "t"), "(q) t")
      (D::Oracle, alias(x(), "t"), "x AS t")
      (D::Generic, alias(subquery_like(), "t"), "(q) AS t")
      (D::Generic, alias(x(), "t", with_columns), "x AS t(c1, c2)")
      (D::BigQuery, alias(x(), "t", with_columns), "x AS t")
      (D::Generic, alias(x(), "", with_columns), "x AS (c1, c2)")
      (D::PostgreSQL, alias(x(), "select"), "x AS \"select\"")
      (D::TSQL, alias(x(), "a]b", [](Alias& a) { a.alias.quoted = true; }), "x AS [a]]b]")
      (D::ClickHouse, alias(x(), "a\"b", [](Alias& a) { a.alias.quoted = true; }), "x AS `a\"b`",
       from_source(D::ClickHouse))
      (D::ClickHouse, alias(x(), "a\"b", [](Alias& a) { a.alias.quoted = true; }), "x AS \"a\"\"b\"")
      (D::ClickHouse, alias(x(), "t", [](Alias& a) { a.alias_keyword = "As"; }), "x As t", lower_keywords())
      (D::Generic, alias(x(), "t", [](Alias& a) { a.pre_alias_comments = {"p"}; }), "x AS t /* p */")
      (D::Generic, alias(x(), "t", [](Alias& a) {
         a.pre_alias_comments = {"p"};
         a.trailing_comments = {"t"};
       }),
       "x /* p */ AS t /* t */")
      (D::Generic, alias(column("c"), "t"), "c AS t")
      (D::Generic, lambda({"a"}, ident("b")), "a -> b")
      (D::Generic, lambda({"a", "b"}, ident("c")), "(a, b) -> c")
      (D::Generic, lambda({}, ident("c")), "() -> c")
      (D::Generic, lambda({"a", "b"}, ident("c"), true), "LAMBDA a, b : c")
      (D::ClickHouse, lambda({"a"}, lambda({"b"}, ident("c"))), "a -> (b) -> c")
      (D::Generic, lambda({"a"}, lambda({"b"}, ident("c"))), "a -> b -> c")
      (D::Snowflake, dot(cast(x(), T(T::Int{}))), "CAST(x AS INT):f")
      (D::Generic, dot(cast(x(), T(T::Int{}))), "CAST(x AS INT).f")
      (D::Generic, slice(), "x[:]")
      (D::Generic, method("m", false), "x.m(1)")
      (D::PostgreSQL, method("a\"b", true), "x.\"a\"\"b\"(1)")
      (D::Generic, named(NamedArgSeparator::DArrow), "p => 1")
      (D::Generic, named(NamedArgSeparator::ColonEq), "p := 1")
      (D::Generic, named(NamedArgSeparator::Eq), "p = 1")
      (D::Generic, next_value(false), "NEXT VALUE FOR seq")
      (D::Generic, next_value(true), "NEXT VALUE FOR seq OVER (o)");
  Filter f;
  f.this_ = ident("agg");
  f.expression = ident("cond");
  FormatPhrase fp;
  fp.this_ = x();
  fp.format = "it's";
  TableArgument ta;
  ta.prefix = "TABLE";
  ta.this_ = ident("t");
  AtIndex at;
  at.this_ = x();
  at.expression = num("1");
  Comprehension c;
  c.this_ = x();
  c.expression = ident("x");
  c.iterator = ident("arr");
  c.condition = ident("p");
  Aliases as;
  as.this_ = x();
  as.expressions = list(ident("a"), ident("b"));
  Subscript s;
  s.this_ = x();
  s.index = num("1");
  Table()
      (D::Generic, Expression::make<K::Filter>(std::move(f)), "agg FILTER(WHERE cond)")
      (D::Generic, Expression::make<K::FormatPhrase>(std::move(fp)), "x (FORMAT 'it''s')")
      (D::Generic, Expression::make<K::TableArgument>(std::move(ta)), "table t", lower_keywords())
      (D::Generic, Expression::make<K::AtIndex>(std::move(at)), "x AT 1")
      (D::Generic, Expression::make<K::Comprehension>(std::move(c)), "[x FOR x IN arr IF p]")
      (D::Generic, Expression::make<K::Aliases>(std::move(as)), "x AS (a, b)")
      (D::Generic, Expression::make<K::Subscript>(std::move(s)), "x[1]");
}

Expression interval(std::optional<Expression> amount, std::optional<IntervalUnitSpec> unit) {
  Interval i;
  i.this_ = std::move(amount);
  i.unit = std::move(unit);
  return Expression::make<K::Interval>(std::move(i));
}

IntervalUnitSpec simple(IntervalUnit u, bool plural = false) { return IntervalUnitSpec::Simple{u, plural}; }

TEST(GeneratorExpressions, Intervals) {
  using U = IntervalUnit;
  auto span = [] { return IntervalUnitSpec(IntervalUnitSpec::Span{IntervalSpan{U::Day, U::Second}}); };
  auto expr_span = [] {
    IntervalSpanExpr e;
    e.this_ = ident("a");
    e.expression = ident("b");
    return IntervalUnitSpec(IntervalUnitSpec::ExprSpan{std::move(e)});
  };
  IntervalOp op;
  op.expression = num("1");
  op.unit = "day";
  Table()
      (D::PostgreSQL, interval(str("5"), simple(U::Day)), "INTERVAL '5 DAY'")
      (D::PostgreSQL, interval(str("5"), simple(U::Day, true)), "INTERVAL '5 DAYS'")
      (D::BigQuery, interval(str("5"), simple(U::Day, true)), "INTERVAL '5' DAY")
      (D::Generic, interval(str("5"), simple(U::Day, true)), "INTERVAL '5' DAYS")
      (D::PostgreSQL, interval(num("5"), simple(U::Day)), "INTERVAL 5 DAY")
      (D::PostgreSQL, interval(str("5"), span()), "INTERVAL '5' DAY TO SECOND")
      (D::PostgreSQL, interval(str("5"), simple(U::Day)), "interval '5 DAY'", lower_keywords())
      (D::Generic, interval(num("5"), simple(U::Day)), "interval 5 day", lower_keywords())
      (D::Generic, interval(bin(K::Add, num("1"), num("2")), simple(U::Hour)), "INTERVAL (1 + 2) HOUR")
      (D::Generic, interval(bin(K::Add, num("1"), num("2")), {}), "INTERVAL 1 + 2")
      (D::Oracle, interval(ident("c"), expr_span()), "c a TO b")
      (D::Oracle, interval(str("1"), expr_span()), "INTERVAL '1' a TO b")
      (D::Generic, interval({}, {}), "INTERVAL")
      // One string holding amount and unit, for dialects that take the unit only as a keyword.
      (D::MySQL, interval(str(" 1 day "), {}), "INTERVAL 1 DAY")
      (D::BigQuery, interval(str("-3 MONTHS"), {}), "INTERVAL -3 MONTH")
      (D::Oracle, interval(str("2 hours"), {}), "INTERVAL '2' HOUR")
      (D::Presto, interval(str("2 Hours"), {}), "interval '2' hour", lower_keywords())
      (D::MySQL, interval(str("1 day 2 hours"), {}), "INTERVAL '1 day 2 hours'")
      (D::MySQL, interval(str("1.5 hours"), {}), "INTERVAL '1.5 hours'")
      (D::Oracle, interval(str("1 week"), {}), "INTERVAL '1 week'")
      (D::PostgreSQL, interval(str("1 day"), {}), "INTERVAL '1 day'")
      (D::Generic, Expression::make<K::IntervalOp>(std::move(op)), "INTERVAL 1 day")
      (D::Generic, Expression::make<K::IntervalSpan>(IntervalSpan{U::Day, U::Second}), "DAY to SECOND",
       lower_keywords())
      (D::Generic, Expression::make<K::TimeUnit>(TimeUnit{}), "")
      (D::Generic, Expression::make<K::TimeUnit>(TimeUnit{"Day"}), "day", lower_keywords());
}

Expression declare(std::optional<std::string> kind, std::optional<Expression> def, bool has_as = false,
                   std::vector<Expression> more = {}) {
  DeclareItem d;
  d.this_ = Expression::make<K::Var>(Var{"@x"});
  d.kind = std::move(kind);
  d.default_ = std::move(def);
  d.has_as = has_as;
  d.additional_names = std::move(more);
  return Expression::make<K::DeclareItem>(std::move(d));
}

TEST(GeneratorExpressions, DeclareItems) {
  Table()
      (D::TSQL, declare("TABLE (id INT, n INT)", {}), "@x TABLE (id INTEGER, n INTEGER)")
      (D::TSQL, declare("TABLE (id INT PRIMARY KEY CLUSTERED)", {}), "@x TABLE (id INT PRIMARY KEY CLUSTERED)")
      (D::TSQL, declare("TABLE (id int)", {}), "@x TABLE (id int)")
      (D::TSQL, declare("INT", {}), "@x INTEGER")
      (D::TSQL, declare("INT NOT NULL", {}), "@x INT NOT NULL")
      (D::Snowflake, declare("INT", {}, true), "@x AS INT")
      (D::TSQL, declare("INT", {}, true), "@x INTEGER")
      (D::BigQuery, declare("INT64", num("5"), false, list(ident("b"))), "@x, b INT64 DEFAULT 5")
      (D::Generic, declare("INT64", num("5"), false, list(ident("b"))), "@x, b INT64 = 5")
      (D::BigQuery, declare("INT64", num("5")), "@x INT64 default 5", lower_keywords())
      (D::Generic, declare("Int", {}, true), "@x as Int", lower_keywords())
      (D::Generic, declare({}, {}), "@x");
}

TEST(GeneratorExpressions, InlineForms) {
  auto rank = [](std::vector<Expression> args, bool with_order) {
    Rank r;
    r.args = std::move(args);
    if (with_order) {
      r.order_by = std::vector<Ordered>(1);
      (*r.order_by)[0].this_ = x();
    }
    return Expression::make<K::Rank>(std::move(r));
  };
  auto command = [](std::string text) { return Expression::make<K::Command>(Command{std::move(text)}); };
  auto var = [](std::string text) { return Expression::make<K::Var>(Var{std::move(text)}); };
  BinaryFunc contains;
  contains.this_ = ident("a");
  contains.expression = ident("b");
  ExecuteStatement exec;
  exec.this_ = ident("proc");
  exec.return_status = "@rc";
  exec.parameters.resize(2);
  exec.parameters[0].name = "@a";
  exec.parameters[0].value = num("1");
  exec.parameters[1].name = "@b";
  exec.parameters[1].positional = true;
  exec.parameters[1].output = true;
  exec.suffix = "WITH RECOMPILE";
  Kill kill;
  kill.this_ = num("5");
  kill.kind = "query";
  Paren commented_paren;
  commented_paren.this_ = x();
  commented_paren.trailing_comments = {"c"};
  Table()
      (D::Generic, rank({}, false), "RANK()")
      (D::Generic, Expression::make<K::Null>(), "null", lower_keywords())
      (D::ClickHouse, Expression::make<K::RowNumber>(), "row_number()")
      (D::Generic, Expression::make<K::RowNumber>(), "ROW_NUMBER()")
      (D::Generic, Expression::make<K::Pi>(), "PI()")
      (D::Generic, Expression::make<K::DenseRank>(DenseRank{list(num("1"))}), "DENSE_RANK(1)")
      (D::Generic, Expression::make<K::Raw>(Raw{"anything /* goes"}), "anything /* goes")
      (D::ClickHouse, command("  EXPLAIN select f(1"), "  EXPLAIN select f(1)")
      (D::ClickHouse, command("explain select '('"), "explain select '('")
      (D::ClickHouse, command("select f(1"), "select f(1")
      (D::PostgreSQL, command("EXPLAIN select f(1"), "EXPLAIN select f(1")
      (D::MySQL, var("0xZZ"), "`0xZZ`")
      (D::MySQL, var("0x1F"), "0x1F")
      (D::PostgreSQL, var("0xZZ"), "0xZZ")
      (D::Generic, paren(x()), "(\n  x\n)", pretty())
      (D::Generic, Expression::make<K::Paren>(std::move(commented_paren)), "(x) /* c */")
      (D::Generic, Expression::make<K::JSONBContains>(std::move(contains)), "a ? b")
      (D::TSQL, Expression::make<K::Execute>(std::move(exec)), "EXECUTE @rc = proc @a = 1, @b OUTPUT WITH RECOMPILE")
      (D::Generic, Expression::make<K::Kill>(std::move(kill)), "KILL query 5");
}

}  // namespace
}  // namespace zsql
