// The expression levels: operator precedence and associativity per dialect, connector chains,
// predicates, the unary level, primaries, literals, parameters, CASE / CAST, lambdas, and deep input.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "ast/walk.hpp"
#include "parser_test_util.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

// ---- a compact picture of a tree ----
// Leaves: a column as its (qualified) name, a number as its text, a string between quotes, other
// literals as Variant'text', NULL, TRUE / FALSE, *, identifiers as id:name, parameters as
// Param(style,name|#index). Inner nodes: Kind(children in slot order); a cast shows its type's
// variant (and a custom type's name) as the last argument.

std::string type_name(const DataType& type) {
  std::string text = debug_text(type);
  std::string name = text.substr(0, text.find_first_of(" ({"));
  if (const auto* custom = type.get_if<DataType::Custom>()) name += ":" + custom->name;
  return name;
}

std::string shape(const Expression& e);

std::string joined_children(const Expression& e) {
  std::string out;
  for (const Expression* child : children(e)) {
    if (!out.empty()) out += ",";
    out += shape(*child);
  }
  return out;
}

std::string shape(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Column: {
      const auto& c = e.as<Column>();
      std::string out;
      if (c.table) {
        out = c.table->name;
        out += ".";
      }
      out += c.name.name;
      return out;
    }
    case NodeKind::Identifier:
      return std::string("id:").append(e.as<Identifier>().name);
    case NodeKind::Null:
      return "NULL";
    case NodeKind::Boolean:
      return e.as<BooleanLiteral>().value ? "TRUE" : "FALSE";
    case NodeKind::Star:
      return "*";
    case NodeKind::Literal: {
      const auto& lit = e.as<Literal>();
      if (const auto* n = lit.get_if<Literal::Number>()) return n->value;
      if (const auto* s = lit.get_if<Literal::String>()) return "'" + s->value + "'";
      std::string text = debug_text(lit);
      return text;
    }
    case NodeKind::Parameter: {
      const auto& p = e.as<Parameter>();
      static constexpr const char* kStyles[] = {"Question", "Dollar", "DollarBrace", "Brace", "Colon",
                                                "At",       "DoubleAt", "DoubleDollar", "Percent"};
      std::string out = "Param(";
      out += kStyles[static_cast<int>(p.style)];
      out += ",";
      if (p.name) {
        out += *p.name;
      } else if (p.index) {
        out += "#";
        out += std::to_string(*p.index);
      }
      out += ")";
      return out;
    }
    case NodeKind::Placeholder:
      return "?";
    case NodeKind::Var:
      return "var:" + e.as<Var>().this_;
    case NodeKind::Cast:
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return std::string(e.variant_name()) + "(" + joined_children(e) + " AS " + type_name(*e.as<Cast>().to) + ")";
    case NodeKind::DataType:
      return "DataType:" + type_name(e.as<DataType>());
    case NodeKind::Function:
      return e.as<Function>().name + "(" + joined_children(e) + ")";
    default:
      return std::string(e.variant_name()) + "(" + joined_children(e) + ")";
  }
}

std::string expr_shape(std::string_view sql, D dialect = D::Generic) {
  auto r = parse_expression(sql, dialect);
  if (!r.ok()) return "error: " + r.error().message;
  return shape(*r);
}

// The first expression of `sql` and what is left after it (the cursor's token text).
struct Partial {
  std::string shape;
  std::string rest;
};
Partial partial(std::string_view sql, D dialect = D::Generic) {
  Parser p = make_parser(sql, dialect);
  auto r = p.parse_expression_guarded();
  if (!r.ok()) return {"error: " + r.error().message, ""};
  return {shape(*r), p.at_end() ? "" : std::string(p.current_text())};
}

struct ShapeCase {
  const char* sql;
  D dialect;
  const char* shape;
};

void expect_shapes(std::span<const ShapeCase> cases) {
  for (const auto& c : cases)
    EXPECT_EQ(expr_shape(c.sql, c.dialect), c.shape) << c.sql << " in " << dialect_type_to_string(c.dialect);
}

// ---- precedence and associativity ----

TEST(ParserExpr, PrecedenceAndAssociativity) {
  const ShapeCase cases[] = {
      {"a + b * c", D::Generic, "Add(a,Mul(b,c))"},
      {"a * b / c % d", D::Generic, "Mod(Div(Mul(a,b),c),d)"},
      {"a - b - c", D::Generic, "Sub(Sub(a,b),c)"},
      {"a MOD b", D::Generic, "Mod(a,b)"},
      {"a mod b + 1", D::Generic, "Add(Mod(a,b),1)"},
      {"a DIV b", D::MySQL, "IntDiv(a,b)"},
      {"a = b + 1", D::Generic, "Eq(a,Add(b,1))"},
      {"a = b = c", D::Generic, "Eq(Eq(a,b),c)"},
      {"a < b IS NULL", D::Generic, "IsNull(Lt(a,b))"},
      {"a OR b AND c", D::Generic, "Or(a,And(b,c))"},
      {"a AND b OR c AND d", D::Generic, "Or(And(a,b),And(c,d))"},
      {"a OR b XOR c", D::MySQL, "Or(a,Xor(b,c))"},
      {"a XOR b AND c", D::MySQL, "Xor(a,And(b,c))"},
      {"a XOR b XOR c", D::MySQL, "Xor(Xor(a,b),c)"},
      {"NOT a = 1", D::Generic, "Not(Eq(a,1))"},
      {"NOT NOT a", D::Generic, "Not(Not(a))"},
      {"a | b & c", D::Generic, "BitwiseOr(a,BitwiseAnd(b,c))"},
      {"a & b & c", D::Generic, "BitwiseAnd(BitwiseAnd(a,b),c)"},
      {"a & b # c", D::PostgreSQL, "BitwiseXor(BitwiseAnd(a,b),c)"},
      {"1 << 2 >> 3", D::Generic, "BitwiseRightShift(BitwiseLeftShift(1,2),3)"},
      {"a << 1 + 2", D::Generic, "BitwiseLeftShift(a,Add(1,2))"},
      {"a ?? b ?? c", D::Generic, "Coalesce(Coalesce(a,b),c)"},
      {"2 ** 3 ** 2", D::Generic, "Power(Power(2,3),2)"},
      {"-a * b", D::Generic, "Mul(Neg(a),b)"},
      {"- - x", D::Generic, "Neg(Neg(x))"},
      {"+ + 5", D::Generic, "5"},
      {"x := 1", D::Generic, "PropertyEQ(x,1)"},
      {"x := y := z", D::Generic, "PropertyEQ(PropertyEQ(x,y),z)"},
  };
  expect_shapes(cases);
}

TEST(ParserExpr, DialectOperators) {
  const ShapeCase cases[] = {
      // `||`: logical OR in MySQL and Solr, concatenation elsewhere.
      {"a || b", D::MySQL, "Or(a,b)"},
      {"a || b", D::Solr, "Or(a,b)"},
      {"a OR b", D::MySQL, "Or(a,b)"},
      {"a || b", D::PostgreSQL, "Concat(a,b)"},
      {"a || b", D::Generic, "Concat(a,b)"},
      {"a || b OR c", D::PostgreSQL, "Or(Concat(a,b),c)"},
      {"a || b AND c", D::MySQL, "Or(a,And(b,c))"},
      // `^`: exponentiation in PostgreSQL, DuckDB and Redshift, bitwise XOR elsewhere.
      {"2 ^ 3", D::PostgreSQL, "Power(2,3)"},
      {"2 ^ 3", D::DuckDB, "Power(2,3)"},
      {"2 ^ 3", D::Redshift, "Power(2,3)"},
      {"2 ^ 3", D::MySQL, "BitwiseXor(2,3)"},
      {"2 ^ 3", D::Generic, "BitwiseXor(2,3)"},
      {"2 # 3", D::PostgreSQL, "BitwiseXor(2,3)"},
      {"2 # 3", D::Redshift, "BitwiseXor(2,3)"},
      {"2 ^ 3 * 4", D::PostgreSQL, "Mul(Power(2,3),4)"},
      {"2 ^ 3 * 4", D::MySQL, "BitwiseXor(2,Mul(3,4))"},
      {"2 ** 3", D::MySQL, "Power(2,3)"},
      // The ClickHouse ternary and APPLY.
      {"c ? 1 : 2", D::ClickHouse, "IfFunc(c,1,2)"},
      {"c ? 1", D::ClickHouse, "IfFunc(c,1,NULL)"},
      {"x APPLY(f) APPLY(g)", D::ClickHouse, "Apply(Apply(x,f),g)"},
      // ClickHouse reads a prefix NOT at the unary level.
      {"NOT a = b", D::ClickHouse, "Eq(Not(a),b)"},
      {"1 + NOT x", D::ClickHouse, "Add(1,Not(x))"},
      {"NOT a = b", D::PostgreSQL, "Not(Eq(a,b))"},
  };
  expect_shapes(cases);
}

TEST(ParserExpr, NodeFieldsOfOperators) {
  auto power = parse_expression("2 ** 3", D::Generic);
  ASSERT_TRUE(power.ok());
  EXPECT_EQ(power->as<BinaryFunc>().original_name, std::optional<std::string>("**"));
  auto caret = parse_expression("2 ^ 3", D::PostgreSQL);
  ASSERT_TRUE(caret.ok());
  EXPECT_EQ(caret->as<BinaryFunc>().original_name, std::nullopt);

  auto at_local = parse_expression("ts AT LOCAL", D::Generic);
  ASSERT_TRUE(at_local.ok());
  const auto& zone = at_local->as<AtTimeZone>().zone;
  ASSERT_TRUE(zone.is(NodeKind::Identifier));
  EXPECT_EQ(zone.as<Identifier>().name, "LOCAL");
  EXPECT_FALSE(zone.as<Identifier>().quoted);
}

TEST(ParserExpr, LeftoverTokensStayForTheCaller) {
  struct Case {
    const char* sql;
    D dialect;
    const char* shape;
    const char* rest;
  } cases[] = {
      {"ts AT TIME ZONE 'UTC' * 2", D::Generic, "AtTimeZone(ts,'UTC')", "*"},
      {"ts AT foo", D::Generic, "ts", "AT"},
      {"a div FROM t", D::MySQL, "a", "div"},
      {"c ? a : b ? d : e", D::ClickHouse, "IfFunc(c,a,b)", "?"},
      {"x APPLY f", D::ClickHouse, "x", "APPLY"},
      {"a IS FROM t", D::Generic, "a", "IS"},
      {"a OVERLAPS FROM t", D::Generic, "a", "OVERLAPS"},
      {"a OVERLAPS AS x", D::Generic, "a", "OVERLAPS"},
      {"a SOUNDS b", D::MySQL, "a", "SOUNDS"},
      {"a GLOBAL = 1", D::ClickHouse, "a", "GLOBAL"},
      {"a NOT IN b + 1", D::Generic, "In(a,b)", "+"},
      {"a LIKE b ESCAPE c + 1", D::Generic, "Like(a,b,c)", "+"},
      // A NOT that starts no negated form is left in place rather than dropped.
      {"a NOT b", D::Generic, "a", "NOT"},
      {"a NOT ~ 'x'", D::PostgreSQL, "a", "NOT"},
      {"a REGEXP_LIKE 'x'", D::Generic, "a", "REGEXP_LIKE"},
      // A dot after @@name with no name after it is left in place.
      {"@@a.", D::MySQL, "Param(DoubleAt,a)", "."},
      // MAP<K, V> followed by a parenthesis: the type alone, the parenthesis left unread.
      {"MAP<INT, INT>(1)", D::BigQuery, "DataType:Map", "("},
  };
  for (const auto& c : cases) {
    Partial got = partial(c.sql, c.dialect);
    EXPECT_EQ(got.shape, c.shape) << c.sql;
    EXPECT_EQ(got.rest, c.rest) << c.sql;
  }
  // NOT at the very end of the input is not swallowed either.
  Parser p = make_parser("a NOT");
  auto r = p.parse_expression();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(p.current, 1u);
}

TEST(ParserExpr, MultiplicativeContinuationAfterAbsoluteValue) {
  const ShapeCase cases[] = {
      {"@x + 1", D::DuckDB, "Abs(Add(x,1))"},
      {"@x * 2 - 3", D::DuckDB, "Abs(Sub(Mul(x,2),3))"},
      {"@x | 4", D::DuckDB, "Abs(BitwiseOr(x,4))"},
      {"@x + 1 ?? 0", D::DuckDB, "Abs(Coalesce(Add(x,1),0))"},
      {"@x & 1", D::DuckDB, "BitwiseAnd(Abs(x),1)"},
      {"@ a + b", D::PostgreSQL, "Abs(Add(a,b))"},
      {"@x + 1", D::PostgreSQL, "Add(Abs(x),1)"},
      {"@(a) + 1", D::MySQL, "Abs(Add(Paren(a),1))"},
  };
  expect_shapes(cases);
}

// ---- connector chains ----

TEST(ParserExpr, ConnectorChainsAreRebalanced) {
  const ShapeCase cases[] = {
      {"a AND b", D::Generic, "And(a,b)"},
      {"a AND b AND c", D::Generic, "And(And(a,b),c)"},
      {"a AND b AND c AND d", D::Generic, "And(And(a,b),And(c,d))"},
      {"a AND b AND c AND d AND e", D::Generic, "And(And(And(a,b),And(c,d)),e)"},
      {"a OR b OR c OR d", D::Generic, "Or(Or(a,b),Or(c,d))"},
      {"a OR b OR c", D::Generic, "Or(Or(a,b),c)"},
      {"a || b || c || d", D::MySQL, "Or(Or(a,b),Or(c,d))"},
      // A comment on any connector keeps the chain as written.
      {"a AND b /* c */ AND c AND d", D::Generic, "And(And(And(a,b),c),d)"},
      {"a OR b OR -- c\n c OR d", D::Generic, "Or(Or(Or(a,b),c),d)"},
  };
  expect_shapes(cases);
}

TEST(ParserExpr, ConnectorComments) {
  // A block comment goes to left_comments, a line comment to operator_comments, blank ones are
  // dropped, and the trailing comments of the column before the connector move onto it.
  auto r = parse_expression("a /* x */ AND -- y\n b", D::Generic);
  ASSERT_TRUE(r.ok());
  const auto& op = r->as<BinaryOp>();
  ASSERT_EQ(op.left_comments.size(), 1u);
  EXPECT_EQ(op.left_comments[0].substr(0, 2), "/*");
  ASSERT_EQ(op.operator_comments.size(), 1u);
  EXPECT_TRUE(op.left.as<Column>().trailing_comments.empty());

  auto sub = parse_expression("a /* l */ - /* o */ b /* t */", D::Generic);
  ASSERT_TRUE(sub.ok());
  const auto& s = sub->as<BinaryOp>();
  EXPECT_EQ(s.left_comments.size(), 1u);
  EXPECT_EQ(s.operator_comments.size(), 1u);
  EXPECT_EQ(s.trailing_comments.size(), 1u);
}

TEST(ParserExpr, PendingCommentsAndComparisonComments) {
  // A leading comment of an operand that a comparison follows stays with a column operand.
  auto eq = parse_expression("/* c */ x = 1", D::Generic);
  ASSERT_TRUE(eq.ok());
  EXPECT_EQ(eq->as<BinaryOp>().left.as<Column>().trailing_comments.size(), 1u);
  // Without a predicate the comment is left for the next connector.
  Parser p = make_parser("/* c */ x + 1");
  ASSERT_TRUE(p.parse_predicate().ok());
  EXPECT_EQ(p.pending_comments.size(), 1u);
  auto chain = parse_expression("a AND\n/* c */ b + 1", D::Generic);
  ASSERT_TRUE(chain.ok());
  EXPECT_EQ(shape(*chain), "And(a,Annotated(Add(b,1)))");
}

TEST(ParserExpr, LongChainsParseInLinearTimeWithShallowTrees) {
  constexpr int kTerms = 300000;
  std::string sql;
  sql.reserve(kTerms * 10);
  for (int i = 0; i < kTerms; ++i) {
    if (i) sql += " AND ";
    sql += 'a';
    sql += std::to_string(i);
  }
  auto start = std::chrono::steady_clock::now();
  auto r = parse_expression(sql, D::Generic);
  auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(tree_depth(*r), 19u);  // ceil(log2(300000)) connector levels
  // Generous: a chain handled in more than linear time would take far longer than this.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 60);
  // The operands keep their order.
  const Expression* leftmost = &*r;
  while (leftmost->is(NodeKind::And)) leftmost = &leftmost->as<BinaryOp>().left;
  EXPECT_EQ(shape(*leftmost), "a0");
}

TEST(ParserExpr, DeepPrefixRunsDoNotExhaustTheStack) {
  constexpr int kDepth = 200000;
  std::string nots, minus;
  for (int i = 0; i < kDepth; ++i) {
    nots += "NOT ";
    minus += "- ";
  }
  auto a = parse_expression(nots + "a", D::Generic);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(tree_depth(*a), static_cast<std::size_t>(kDepth));
  auto b = parse_expression(minus + "a", D::Generic);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(tree_depth(*b), static_cast<std::size_t>(kDepth));
}

TEST(ParserExpr, DeeplyNestedOperandsRunBehindTheStackGuard) {
  constexpr int kDepth = 20000;
  struct Case {
    const char* open;
    const char* close;
    D dialect;
  } cases[] = {
      {"(", ")", D::Generic},
      {"CASE WHEN ", " THEN 1 END", D::Generic},
      {"CAST(", " AS INT)", D::Generic},
      {"BINARY ", "", D::MySQL},
      {"a IN (", ")", D::Generic},
      {"MAP {", ": 1}", D::DuckDB},
  };
  for (const auto& c : cases) {
    std::string sql;
    for (int i = 0; i < kDepth; ++i) sql += c.open;
    sql += "x";
    for (int i = 0; i < kDepth; ++i) sql += c.close;
    auto r = parse_expression(sql, c.dialect);
    EXPECT_TRUE(r.ok()) << c.open << ": " << (r.ok() ? "" : r.error().message);
  }
}

// ---- predicates ----

TEST(ParserExpr, Predicates) {
  const ShapeCase cases[] = {
      {"a BETWEEN 1 AND 2", D::Generic, "Between(a,1,2)"},
      {"a BETWEEN 1 AND 2 AND b = 3", D::Generic, "And(Between(a,1,2),Eq(b,3))"},
      {"a > 1 BETWEEN 0 AND 2", D::Generic, "Between(Gt(a,1),0,2)"},
      {"a IN (1, 2)", D::Generic, "In(a,1,2)"},
      {"a IN ()", D::Generic, "In(a)"},
      {"a IN b + 1", D::Generic, "In(a,Add(b,1))"},
      {"a IN UNNEST(arr)", D::BigQuery, "In(a,arr)"},
      {"a NOT IN (1)", D::Generic, "In(a,1)"},
      {"a IS NULL", D::Generic, "IsNull(a)"},
      {"a IS NOT UNKNOWN", D::Generic, "IsNull(a)"},
      {"a IS NOT TRUE", D::Generic, "IsTrue(a)"},
      {"a IS FALSE", D::Generic, "IsFalse(a)"},
      {"a IS b", D::Generic, "Is(a,b)"},
      {"a IS NOT b", D::Generic, "Not(Is(a,b))"},
      {"a IS DISTINCT FROM b", D::Generic, "NullSafeNeq(a,b)"},
      {"a IS NOT DISTINCT FROM b", D::Generic, "NullSafeEq(a,b)"},
      {"x ISNULL", D::PostgreSQL, "IsNull(x)"},
      {"x NOTNULL", D::PostgreSQL, "IsNull(x)"},
      {"x NOT NULL", D::Generic, "Not(Is(x,NULL))"},
      {"a <=> b", D::MySQL, "NullSafeEq(a,b)"},
      {"a LIKE 'x%'", D::Generic, "Like(a,'x%')"},
      {"a NOT ILIKE 'x%' ESCAPE '!'", D::PostgreSQL, "Not(ILike(a,'x%','!'))"},
      {"NOT a LIKE 'x%'", D::PostgreSQL, "Not(Like(a,'x%'))"},
      {"NOT a LIKE 'x%'", D::TSQL, "Not(Like(a,'x%'))"},
      {"a LIKE ANY ('x%', 'y%')", D::Snowflake, "Like(a,Tuple('x%','y%'))"},
      {"a LIKE ANY ('x%', 'y%') ESCAPE '!'", D::Snowflake, "Like(a,Tuple('x%','y%'),'!')"},
      {"a SIMILAR TO 'x' ESCAPE '#'", D::PostgreSQL, "SimilarTo(a,'x','#')"},
      {"a NOT SIMILAR TO 'x'", D::PostgreSQL, "SimilarTo(a,'x')"},
      {"a SOUNDS LIKE b", D::MySQL, "Eq(SOUNDEX(a),SOUNDEX(b))"},
      {"a NOT SOUNDS LIKE b", D::MySQL, "Not(Eq(SOUNDEX(a),SOUNDEX(b)))"},
      {"a RLIKE 'x'", D::MySQL, "RegexpLike(a,'x')"},
      {"a REGEXP 'x'", D::MySQL, "RegexpLike(a,'x')"},
      {"a ~ 'x'", D::PostgreSQL, "RegexpLike(a,'x')"},
      {"a NOT RLIKE 'x'", D::MySQL, "Not(RegexpLike(a,'x'))"},
      {"a REGEXP_LIKE 'x'", D::Exasol, "RegexpLike(a,'x')"},
      {"a ~* 'x'", D::PostgreSQL, "RegexpILike(a,'x')"},
      {"a !~ 'x'", D::PostgreSQL, "Not(RegexpLike(a,'x'))"},
      {"a GLOB 'x*'", D::SQLite, "Glob(a,'x*')"},
      {"a @@ b", D::PostgreSQL, "TsMatch(a,b)"},
      {"a <@ b", D::PostgreSQL, "ArrayContainedBy(a,b)"},
      {"a @> b", D::PostgreSQL, "ArrayContainsAll(a,b)"},
      {"a && b", D::PostgreSQL, "ArrayOverlaps(a,b)"},
      {"a ? 'k'", D::PostgreSQL, "JSONBContains(a,'k')"},
      {"a @? '$.x'", D::PostgreSQL, "JSONBContains(a,'$.x')"},
      {"a ^@ 'x'", D::PostgreSQL, "StartsWith(a,'x')"},
      {"a <-> b", D::PostgreSQL, "EuclideanDistance(a,b)"},
      {"a #- b", D::PostgreSQL, "JSONBDeleteAtPath(a,b)"},
      {"a &< b", D::PostgreSQL, "ExtendsLeft(a,b)"},
      {"a OVERLAPS b", D::Generic, "Overlaps(a,b)"},
      {"a MEMBER OF (b)", D::MySQL, "MemberOf(a,b)"},
      {"a OPERATOR(pg_catalog.+) b", D::PostgreSQL, "Operator(a,id:pg_catalog.+,b)"},
      {"a GLOBAL IN (1, 2)", D::ClickHouse, "In(a,1,2)"},
      {"a IS NOT JSON OBJECT WITH UNIQUE KEYS", D::Generic, "IsJson(a)"},
  };
  expect_shapes(cases);
}

TEST(ParserExpr, PredicateFlags) {
  auto between = [](std::string_view sql) {
    auto r = parse_expression(sql);
    EXPECT_TRUE(r.ok()) << sql;
    const auto& b = r->as<Between>();
    return std::string(b.not_ ? "not " : "") +
           (b.symmetric ? (*b.symmetric ? "symmetric" : "asymmetric") : "plain");
  };
  EXPECT_EQ(between("a BETWEEN 1 AND 2"), "plain");
  EXPECT_EQ(between("a NOT BETWEEN SYMMETRIC 2 AND 1"), "not symmetric");
  EXPECT_EQ(between("a BETWEEN ASYMMETRIC 1 AND 2"), "asymmetric");

  struct InCase {
    const char* sql;
    D dialect;
    bool not_, global, is_field;
  } in_cases[] = {
      {"a IN (1, 2)", D::Generic, false, false, false},
      {"a IN b", D::Generic, false, false, true},
      {"a NOT IN (1)", D::Generic, true, false, false},
      {"a GLOBAL NOT IN (1)", D::ClickHouse, true, true, false},
      {"a GLOBAL IN (1)", D::ClickHouse, false, true, false},
  };
  for (const auto& c : in_cases) {
    auto r = parse_expression(c.sql, c.dialect);
    ASSERT_TRUE(r.ok()) << c.sql;
    const auto& in = r->as<In>();
    EXPECT_EQ(in.not_, c.not_) << c.sql;
    EXPECT_EQ(in.global, c.global) << c.sql;
    EXPECT_EQ(in.is_field, c.is_field) << c.sql;
  }

  auto like = parse_expression("a like some ('x%')", D::Generic);
  ASSERT_TRUE(like.ok());
  EXPECT_EQ(like->as<LikeOp>().quantifier, std::optional<std::string>("SOME"));

  auto json = parse_expression("a is json array unique keys");
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(json->as<IsJson>().json_type, std::optional<std::string>("ARRAY"));
  EXPECT_EQ(json->as<IsJson>().unique_keys, std::optional<JsonUniqueKeys>(JsonUniqueKeys::Shorthand));
  EXPECT_FALSE(json->as<IsJson>().negated);
  auto json_with = parse_expression("a IS NOT JSON OBJECT WITH UNIQUE KEYS");
  ASSERT_TRUE(json_with.ok());
  EXPECT_EQ(json_with->as<IsJson>().json_type, std::optional<std::string>("OBJECT"));
  EXPECT_EQ(json_with->as<IsJson>().unique_keys, std::optional<JsonUniqueKeys>(JsonUniqueKeys::With));
  EXPECT_TRUE(json_with->as<IsJson>().negated);

  auto postfix_null = parse_expression("x NOTNULL", D::PostgreSQL);
  ASSERT_TRUE(postfix_null.ok());
  EXPECT_TRUE(postfix_null->as<IsNull>().not_);
  EXPECT_TRUE(postfix_null->as<IsNull>().postfix_form);

  auto similar = parse_expression("a NOT SIMILAR TO 'x'", D::PostgreSQL);
  ASSERT_TRUE(similar.ok());
  EXPECT_TRUE(similar->as<SimilarToExpr>().not_);

  auto named = parse_expression("a ? 'k'", D::PostgreSQL);
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->as<BinaryFunc>().original_name, std::optional<std::string>("?"));

  // Comparisons copy the trailing comments of their right operand's last token.
  auto eq = parse_expression("a = 1 /* c */");
  ASSERT_TRUE(eq.ok());
  EXPECT_EQ(eq->as<BinaryOp>().trailing_comments.size(), 1u);

  // OPERATOR(...) takes the comments after its closing parenthesis.
  auto op = parse_expression("a OPERATOR(+) /* c */ b", D::PostgreSQL);
  ASSERT_TRUE(op.ok());
  EXPECT_EQ(op->as<Operator>().comments.size(), 1u);
}

TEST(ParserExpr, SqliteNegatedIn) {
  const ShapeCase cases[] = {
      {"a NOT IN (1)", D::SQLite, "Not(In(a,1))"},
      {"a NOT IN (1) = b", D::SQLite, "Eq(Not(In(a,1)),b)"},
      {"a NOT IN (1) IS NULL", D::SQLite, "IsNull(Paren(Not(In(a,1))))"},
  };
  expect_shapes(cases);
  auto r = parse_expression("a NOT IN (1)", D::SQLite);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->as<UnaryOp>().this_.as<In>().not_);
}

TEST(ParserExpr, PredicatesOverQueries) {
  const ShapeCase cases[] = {
      {"a < ALL (SELECT x FROM t)", D::Generic, "All(a,Subquery(Select(x,Table())))"},
      {"a = SOME (SELECT x FROM t)", D::Generic, "Any(a,Select(x,Table()))"},
      {"a = ANY (SELECT 1 UNION SELECT 2)", D::Generic, "Any(a,Subquery(Union(Select(1),Select(2))))"},
      {"a IN (SELECT x FROM t)", D::Generic, "In(a,Select(x,Table()))"},
      {"EXISTS (SELECT 1)", D::Generic, "Exists(Select(1))"},
      {"APPROXIMATE COUNT(DISTINCT x)", D::Redshift, "ApproxDistinct(x)"},
  };
  expect_shapes(cases);
  auto quantified = parse_expression("a < ALL (SELECT x FROM t)");
  ASSERT_TRUE(quantified.ok());
  EXPECT_EQ(quantified->as<QuantifiedExpr>().op, std::optional<QuantifiedOp>(QuantifiedOp::Lt));
  // A column named approximate before a comma is a name, not the prefix.
  Partial approximate = partial("approximate, b");
  EXPECT_EQ(approximate.shape, "approximate");
  EXPECT_EQ(approximate.rest, ",");
}

// ---- unary level and typed literals ----

TEST(ParserExpr, UnaryOperatorsAndTypedLiterals) {
  const ShapeCase cases[] = {
      {"|/ 25", D::PostgreSQL, "Sqrt(25)"},
      {"||/ 27", D::PostgreSQL, "Cbrt(27)"},
      {"~5", D::Generic, "BitwiseNot(5)"},
      {"PRIOR employee_id = manager_id", D::Oracle, "Eq(Prior(employee_id),manager_id)"},
      {"INT '5'", D::Generic, "Cast('5' AS Int)"},
      {"STRING 'x'", D::Generic, "Cast('x' AS Text)"},
      {"BIGINT 5", D::Generic, "Cast(5 AS BigInt)"},
      {"BINARY x", D::MySQL, "Cast(x AS Binary)"},
  };
  expect_shapes(cases);
  auto sqrt = parse_expression("|/ 25", D::PostgreSQL);
  ASSERT_TRUE(sqrt.ok());
  EXPECT_EQ(sqrt->as<UnaryFunc>().original_name, std::optional<std::string>("|/"));
  // INT '5' is a typed literal only in the generic dialect (and without a dialect).
  auto no_dialect = parse_expression("INTEGER '5'", kParserNoDialect);
  ASSERT_TRUE(no_dialect.ok());
  EXPECT_TRUE(no_dialect->as<Cast>().to->get_if<DataType::Int>()->integer_spelling);
}

TEST(ParserExpr, TypeNameTest) {
  struct Case {
    const char* sql;
    bool type_name;
  } cases[] = {{"varchar2", true}, {"Timestamp", true}, {"MAP", true}, {"INT4", false}, {"'INT'", true}, {"x", false}};
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    EXPECT_EQ(p.current_is_type_name(), c.type_name) << c.sql;
    EXPECT_EQ(p.current, 0u);
  }
}

// ---- primaries ----

TEST(ParserExpr, LiteralsAndTypedLiterals) {
  const ShapeCase cases[] = {
      {"TRUE", D::Generic, "TRUE"},
      {"NULL", D::Generic, "NULL"},
      {"'a' 'b' 'c'", D::Generic, "CONCAT('a','b','c')"},
      {"1.50", D::Generic, "1.50"},
      {"DATE '2020-01-01'", D::Generic, "Date(\"2020-01-01\")"},
      {"DATE '2020-01-01'", D::PostgreSQL, "Date(\"2020-01-01\")"},
      {"DATE '2020-01-01'", kParserNoDialect, "Cast('2020-01-01' AS Date)"},
      {"TIME '10:00'", D::Generic, "Time(\"10:00\")"},
      {"TIMESTAMP '2020-01-01'", D::Generic, "Timestamp(\"2020-01-01\")"},
      {"TIMESTAMP(3) WITH TIME ZONE '2020-01-01 00:00:00'", D::Generic, "Cast('2020-01-01 00:00:00' AS Timestamp)"},
      {"TIMESTAMP WITH LOCAL TIME ZONE", D::Generic, "DataType:Custom:TIMESTAMPLTZ"},
      {"TIMESTAMP(3) WITH LOCAL TIME ZONE", D::Generic, "DataType:Custom:TIMESTAMPLTZ(3)"},
      {"TIMESTAMPTZ(3) '2020-01-01'", D::Generic, "Cast('2020-01-01' AS Timestamp)"},
      {"BIGNUMERIC '1.5'", D::BigQuery, "Cast('1.5' AS Decimal)"},
      {"NUMERIC '1.5'", D::PostgreSQL, "Cast('1.5' AS Decimal)"},
      {"_utf8mb4'abc'", D::MySQL, "Introducer(_utf8mb4,'abc')"},
      {"date", D::Generic, "date"},
      {"U&'d\\0061t\\+000061'", D::PostgreSQL, "UnicodeString('d\\0061t\\+000061')"},
  };
  expect_shapes(cases);
  auto ts = parse_expression("TIMESTAMP(3) WITH TIME ZONE '2020-01-01'");
  ASSERT_TRUE(ts.ok());
  const auto* t = ts->as<Cast>().to->get_if<DataType::Timestamp>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->precision, std::optional<std::uint32_t>(3));
  EXPECT_TRUE(t->timezone);
}

TEST(ParserExpr, Parameters) {
  const ShapeCase cases[] = {
      {":1", D::Generic, "Param(Colon,#1)"},
      {":name", D::Generic, "Param(Colon,name)"},
      {"@ x", D::MySQL, "Param(At,x)"},
      {"@'x'", D::MySQL, "Param(At,x)"},
      {"@@session.sql_mode", D::MySQL, "Param(DoubleAt,session.sql_mode)"},
      {"@@global.max_connections", D::MySQL, "Param(DoubleAt,global.max_connections)"},
      {"@@v", D::TSQL, "Param(DoubleAt,v)"},
      {"?", D::Generic, "?"},
      {"%s", D::Generic, "Param(Percent,)"},
      {"%(name)s", D::Generic, "Param(Percent,name)"},
      {"%(name)", D::Generic, "Param(Percent,name)"},
  };
  expect_shapes(cases);
}

TEST(ParserExpr, ParameterAndCommentFields) {
  auto string_quoted = parse_expression("@'x'", D::MySQL);
  ASSERT_TRUE(string_quoted.ok());
  EXPECT_TRUE(string_quoted->as<Parameter>().string_quoted);
  auto quoted = parse_expression("@\"x\"", D::Generic);
  ASSERT_TRUE(quoted.ok());
  EXPECT_TRUE(quoted->as<Parameter>().quoted);
  auto keyword = parse_expression("@ select", D::MySQL);
  ASSERT_TRUE(keyword.ok());
  EXPECT_EQ(keyword->as<Parameter>().name, std::optional<std::string>("select"));

  // A string whose token carries trailing comments keeps them on an Annotated wrapper.
  auto annotated = parse_expression("'a' /* c */");
  ASSERT_TRUE(annotated.ok());
  EXPECT_EQ(shape(*annotated), "Annotated('a')");
  // A leading comment before a call that a comparison follows wraps the call.
  auto call = parse_expression("/* c */ f(x) = 1");
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(shape(*call), "Eq(Annotated(f(x)),1)");
}

TEST(ParserExpr, KeywordsAsNames) {
  const ShapeCase cases[] = {
      {"except.a", D::ClickHouse, "except.a"},
      {"left.1", D::Generic, "Dot(left)"},
      {"left.^x", D::ClickHouse, "Dot(left)"},
      {"top.x", D::TSQL, "top.x"},
      {"FIRST", D::Generic, "FIRST"},
  };
  expect_shapes(cases);
  Partial from = partial("from, 1", D::ClickHouse);
  EXPECT_EQ(from.shape, "from");
  EXPECT_EQ(from.rest, ",");
  auto dot = parse_expression("left.^x", D::ClickHouse);
  ASSERT_TRUE(dot.ok());
  EXPECT_EQ(dot->as<DotAccess>().field.name, "^x");
}

TEST(ParserExpr, StarsBracesAndConstructors) {
  const ShapeCase cases[] = {
      {"{}", D::DuckDB, "MapFunc()"},
      {"{'a': 1, 'b': 2,}", D::DuckDB, "MapFunc('a','b',1,2)"},
      {"{fn CONCAT('a', 'b')}", D::Generic, "CONCAT('a','b')"},
      {"{fn NOW()}", D::Generic, "NOW()"},
      {"{d '2020-01-01'}", D::Generic, "Date('2020-01-01')"},
      {"{D '2020-01-01'}", D::Generic, "Date('2020-01-01')"},
      {"{ts '2020-01-01 00:00:00'}", D::Generic, "Timestamp('2020-01-01 00:00:00')"},
      {"MAP {'a': 1}", D::DuckDB, "MapFunc('a',1)"},
      {"MAP {}", D::DuckDB, "MapFunc()"},
      {"{*}", D::DuckDB, "BracedWildcard(*)"},
      {"{* ILIKE 'a%'}", D::DuckDB, "BracedWildcard(ILike(*,'a%'))"},
      {"{t.*}", D::DuckDB, "BracedWildcard(*)"},
      {"*COLUMNS(*)", D::DuckDB, "Columns(*,TRUE)"},
      {"*COLUMNS('a.*')", D::DuckDB, "Columns('a.*',TRUE)"},
      {"ARRAY<INT>[1, 2]", D::BigQuery, "Cast(Array(1,2) AS Array)"},
      {"ARRAY<INT>", D::BigQuery, "DataType:Array"},
      {"STRUCT<a INT>(1)", D::BigQuery, "Cast(Struct(1) AS Struct)"},
  };
  expect_shapes(cases);
  auto except = parse_expression("* EXCEPT (a, b)", D::BigQuery);
  ASSERT_TRUE(except.ok()) << except.error().message;
  ASSERT_TRUE(except->as<Star>().except.has_value());
  EXPECT_EQ(except->as<Star>().except->size(), 2u);
  auto replace = parse_expression("* REPLACE (a + 1 AS b)", D::BigQuery);
  ASSERT_TRUE(replace.ok()) << replace.error().message;
  ASSERT_TRUE(replace->as<Star>().replace.has_value());
  EXPECT_EQ(shape(replace->as<Star>().replace->front().this_), "Add(a,1)");
  auto qualified = parse_expression("top.*", D::Generic);
  ASSERT_TRUE(qualified.ok()) << qualified.error().message;
  EXPECT_EQ(qualified->as<Star>().table->name, "top");
  auto map = parse_expression("MAP {'a': 1}", D::DuckDB);
  ASSERT_TRUE(map.ok());
  EXPECT_TRUE(map->as<MapConstructor>().with_map_keyword);
  EXPECT_TRUE(map->as<MapConstructor>().curly_brace_syntax);
}

TEST(ParserExpr, KeywordLedForms) {
  const ShapeCase cases[] = {
      {"EXISTS(a, b)", D::Generic, "EXISTS(a,b)"},
      {"exists", D::ClickHouse, "id:exists"},
      {"VARIADIC arr", D::PostgreSQL, "Variadic(arr)"},
      {"case.x", D::Generic, "case.x"},
      {"left.a (+)", D::Oracle, "left.a"},
      {"LEFT", D::Generic, "LEFT"},
      {"CONNECT_BY_ROOT last_name", D::Oracle, "ConnectByRoot(var:last_name)"},
      {"NEXT VALUE FOR seq", D::TSQL, "NextValueFor(seq)"},
      {"IF(a, b, c)", D::Generic, "IfFunc(a,b,c)"},
      {"ROW(1, 2)", D::Trino, "ROW(1,2)"},
  };
  expect_shapes(cases);
  auto marked = parse_expression("left.a (+)", D::Oracle);
  ASSERT_TRUE(marked.ok());
  EXPECT_TRUE(marked->as<Column>().join_mark);
}

TEST(ParserExpr, CaseExpressions) {
  const ShapeCase cases[] = {
      {"CASE WHEN a THEN 1 END", D::Generic, "Case(a,1)"},
      {"CASE x WHEN 1 THEN 'a' ELSE 'b' END", D::Generic, "Case(x,1,'a','b')"},
      {"CASE x END", D::Generic, "Case(x)"},
      {"CASE WHEN a THEN 1 AS one END", D::ClickHouse, "Case(a,Alias(1))"},
  };
  expect_shapes(cases);
  auto commented = parse_expression("CASE /* c */ WHEN a THEN 1 END");
  ASSERT_TRUE(commented.ok());
  EXPECT_EQ(commented->as<Case>().comments.size(), 1u);
}

TEST(ParserExpr, Lambdas) {
  auto r = parse_expression("LAMBDA x, \"y\" : x + y", D::Generic);
  ASSERT_TRUE(r.ok()) << r.error().message;
  const auto& lambda = r->as<LambdaExpr>();
  ASSERT_EQ(lambda.parameters.size(), 2u);
  EXPECT_FALSE(lambda.parameters[0].quoted);
  EXPECT_TRUE(lambda.parameters[1].quoted);
  EXPECT_TRUE(lambda.colon);
  EXPECT_EQ(shape(lambda.body), "Add(x,y)");
  auto trailing = parse_expression("LAMBDA x, : 1");
  ASSERT_TRUE(trailing.ok());
  EXPECT_EQ(trailing->as<LambdaExpr>().parameters.size(), 1u);
}

TEST(ParserExpr, NumberReader) {
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {{"42", "42"}, {"1.50", "1.50"}, {"x", "nothing"}};
  for (const auto& c : cases) {
    Parser p = make_parser(c.text);
    auto r = p.parse_number();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r ? shape(**r) : "nothing", c.shape) << c.text;
  }
}

// Forms that read a data type (casts, typed strings, placeholders with a cast).
TEST(ParserExpr, CastsAndTypedForms) {
  const ShapeCase cases[] = {
      {"-x::INT", D::PostgreSQL, "Neg(Cast(x AS Int))"},
      {"POINT '(1,2)'", D::PostgreSQL, "Cast('(1,2)' AS Custom:POINT)"},
      {"JSONB '{}'", D::PostgreSQL, "ParseJson('{}')"},
      {"$1", D::PostgreSQL, "Param(Dollar,#1)"},
      {"?::INT", D::PostgreSQL, "Cast(? AS Int)"},
      {"x IS NULL::UInt8", D::ClickHouse, "Cast(IsNull(x) AS Custom:UINT8)"},
      {"CAST(x AS INT)", D::Generic, "Cast(x AS Int)"},
      {"CAST(x AS INT, 'fmt')", D::Generic, "Cast(x,'fmt' AS Int)"},
      {"CAST(x AS INT FORMAT 'x')", D::Generic, "Cast(x,'x' AS Int)"},
      {"CAST(x AS DATE FORMAT 'YYYY' AT TIME ZONE 'UTC')", D::Generic, "Cast(x,AtTimeZone('YYYY','UTC') AS Date)"},
      {"CAST(x AS INT DEFAULT 0 ON CONVERSION ERROR)", D::Oracle, "Cast(x,0 AS Int)"},
      {"CAST(x AS FORMAT 'YYYY-MM-DD')", D::Teradata, "Cast(x,'YYYY-MM-DD' AS Unknown)"},
      {"CAST(x, 'String')", D::ClickHouse, "CastToStrType(x,'String')"},
      {"CAST(c ? 1 : 2 AS UInt8)", D::ClickHouse, "Cast(IfFunc(c,1,2) AS Custom:UINT8)"},
      {"CAST(c ? 1 AS UInt8)", D::ClickHouse, "Cast(IfFunc(c,1,NULL) AS Custom:UINT8)"},
      {"CAST(x AS a AS String)", D::ClickHouse, "Cast(Alias(x) AS Custom:String)"},
      {"CAST(x AS a, 'String')", D::ClickHouse, "CastToStrType(Alias(x),'String')"},
      {"TRY_CAST(x AS INT)", D::Snowflake, "TryCast(x AS Int)"},
      {"SAFE_CAST(x AS STRING)", D::BigQuery, "SafeCast(x AS String)"},
      {"TRY_CAST(x AS DATE FORMAT 'YYYY-MM-DD')", D::Snowflake, "TryCast(x,'YYYY-MM-DD' AS Date)"},
      {"CAST(x AS INT DEFAULT 0)", D::Oracle, "error: Expected ON CONVERSION ERROR"},
      {"CAST(c ? : 2 AS UInt8)", D::ClickHouse, "error: Expected true expression after ? in ClickHouse ternary"},
      {"TRY_CAST(x, INT)", D::Snowflake, "error: Expected As, got Comma (',') near [TRY_CAST(x, INT)]"},
  };
  for (const auto& c : cases) {
    auto r = parse_expression(c.sql, c.dialect);
    EXPECT_EQ(r.ok() ? shape(*r) : "error: " + r.error().message, c.shape) << c.sql;
  }
  auto commented = parse_expression("TRY_CAST(x AS INT) -- c", D::Snowflake);
  ASSERT_TRUE(commented.ok());
  EXPECT_EQ(commented->as<Cast>().trailing_comments.size(), 1u);
}

TEST(ParserExpr, NumberTokenWithTypeSuffixIsACast) {
  // Some tokenizers keep 1::BIGINT as one NUMBER token; the type written inside it makes a cast, the
  // same node as the operand reader builds for it.
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"1::BIGINT", "Cast(1 AS BigInt)"},
      {"1::int", "Cast(1 AS Custom:int)"},
      {"2.5::DECIMAL", "Cast(2.5 AS Decimal)"},
  };
  for (const auto& c : cases) {
    std::string_view text = c.text;
    Token token{text.data(), static_cast<uint32_t>(text.size()), TokenType::Number, 0,
                static_cast<uint32_t>(text.size()), 1, static_cast<uint32_t>(text.size() + 1), nullptr};
    std::vector<Token> tokens{token};
    Parser p(std::span<Token>(tokens), DialectType::Generic, GuardOptions::standard());
    auto number = p.parse_number();
    ASSERT_TRUE(number.ok() && number->has_value()) << c.text;
    EXPECT_EQ(shape(**number), c.shape) << c.text;
    p.current = 0;
    auto operand = p.parse_primary();
    ASSERT_TRUE(operand.ok()) << c.text;
    EXPECT_EQ(shape(*operand), c.shape) << c.text;
  }
}

// ---- single predicate of loop heads ----

TEST(ParserExpr, SinglePredicate) {
  struct Case {
    const char* sql;
    const char* shape;
    const char* rest;
  } cases[] = {
      {"x IN arr", "In(x,arr)", ""},
      {"x IN (1, 2) DO", "In(x,1,2)", "DO"},
      {"x NOT IN (1, 2)", "Not(In(x,1,2))", ""},
      {"x NOT BETWEEN 1 AND 2", "Between(x,1,2)", ""},
      {"x IS NULL", "Is(x,NULL)", ""},
      {"x IS NOT TRUE", "Not(Is(x,TRUE))", ""},
      {"x NOT NULL", "Not(Is(x,NULL))", ""},
      // Two NOTs cancel.
      {"x NOT IS NOT NULL", "Is(x,NULL)", ""},
      {"x NOT IS NULL", "Not(Is(x,NULL))", ""},
      {"x IS NOT DISTINCT FROM y", "NullSafeEq(x,y)", ""},
      {"x LIKE 'a' ESCAPE NULL", "Like(x,'a',NULL)", ""},
      {"x LIKE 'a' ESCAPE 5", "Like(x,'a')", "5"},
      {"x = 1", "x", "="},
      {"x NOT y", "x", "NOT"},
      {"x IS 5", "error: Expected NULL, TRUE, FALSE, JSON, or DISTINCT FROM after IS", ""},
      {"x BETWEEN 1 2", "error: Expected AND in BETWEEN expression", ""},
      {"x BETWEEN 1 AND", "error: Expected high expression after AND in BETWEEN", ""},
      {"x LIKE )", "error: Expected expression after LIKE", ""},
      {"x IS DISTINCT FROM )", "error: Expected expression after IS DISTINCT FROM", ""},
      {"x BETWEEN ) AND 1", "error: Expected low expression after BETWEEN", ""},
      {"x IN )", "error: Expected expression or parenthesized list after IN", ""},
      {")", "nothing", ")"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql);
    auto r = p.parse_single_predicate();
    std::string got = !r.ok() ? "error: " + r.error().message : (*r ? shape(**r) : "nothing");
    EXPECT_EQ(got, c.shape) << c.sql;
    if (r.ok()) {
      EXPECT_EQ(p.at_end() ? "" : std::string(p.current_text()), c.rest) << c.sql;
    }
  }
}

// ---- entry points with "nothing" ----

TEST(ParserExpr, OptionalEntries) {
  {
    Parser p = make_parser(")");
    auto r = p.try_parse_bitwise_or();
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->has_value());
    EXPECT_EQ(p.current, 0u);
  }
  {
    Parser p = make_parser("a + )");
    auto r = p.try_parse_bitwise_or();
    EXPECT_FALSE(r.ok());
  }
  struct Case {
    const char* sql;
    D dialect;
    const char* shape;
  } cases[] = {
      {"a := b := c", D::Generic, "PropertyEQ(a,PropertyEQ(b,c))"},
      {"c ? 1 : 2", D::ClickHouse, "IfFunc(c,1,2)"},
      {"c ? 1", D::ClickHouse, "IfFunc(c,1,NULL)"},
      {")", D::Generic, "nothing"},
      {"c ? : 2", D::ClickHouse, "error: Expected true expression after ? in ClickHouse ternary"},
      // A left side that fails after consuming tokens is an error, not "nothing".
      {"a + )", D::Generic, "error: Unexpected token: RParen"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, c.dialect);
    auto r = p.parse_assignment();
    std::string got = !r.ok() ? "error: " + r.error().message : (*r ? shape(**r) : "nothing");
    EXPECT_EQ(got, c.shape) << c.sql;
  }
}

// ---- errors ----

TEST(ParserExpr, ErrorsAndPositions) {
  struct Case {
    const char* sql;
    D dialect;
    const char* message;
    uint64_t start;  // of the token the error points at
  } cases[] = {
      {"c ? : 2", D::ClickHouse, "Expected true expression after ? in ClickHouse ternary", 4},
      {"ts AT TIME 'UTC'", D::Generic, "Expected ZONE after AT TIME", 11},
      {"a IS DISTINCT b", D::Generic, "Expected From, got Var ('b') near [a IS DISTINCT b]", 14},
      {"a BETWEEN 1 OR 2", D::Generic, "Expected And, got Or ('OR') near [a BETWEEN 1 OR 2]", 12},
      {"a = ALL x", D::Generic, "Expected LParen, got Var ('x') near [a = ALL x]", 8},
      {"a MEMBER OF b", D::MySQL, "Expected LParen, got Var ('b') near [a MEMBER OF b]", 12},
      {"a member", D::MySQL, "Expected Of, got end of input ('') near [a member]", 2},
      {"1 + ,", D::Generic, "Unexpected token: Comma", 4},
      {"a +", D::Generic, "Unexpected token: Plus", 2},
      {":4294967296", D::Generic, "Invalid colon parameter: :4294967296", 1},
      {":", D::Generic, "Expected parameter name after :", 0},
      {"@", D::MySQL, "Expected variable name after @", 0},
      {"@@", D::MySQL, "Expected variable name after @@", 0},
      {"${x:}", D::Generic, "Expected identifier after : in ${...}", 4},
      {"${}", D::Generic, "Expected identifier after ${", 2},
      {"$", D::Generic, "Expected number or identifier after $", 0},
      {"%(1)s", D::Generic, "Expected parameter name after %(", 2},
      {"LAMBDA : 1", D::Generic, "LAMBDA requires at least one parameter", 7},
      {"LAMBDA x -> 1", D::Generic, "Expected ':' after LAMBDA parameters", 9},
      {"CASE WHEN a THEN 1 AS one END", D::Generic, "Expected End, got As ('AS') near [a THEN 1 AS one END]", 19},
      {"{'a' 1}", D::DuckDB, "Expected Colon, got Number ('1') near [{'a' 1}]", 5},
      {"MAP {1 + 1: 2}", D::DuckDB, "Expected Colon, got Plus ('+') near [MAP {1 + 1: 2]", 7},
      {"CAST(x AS INT DEFAULT 0)", D::Oracle, "Expected ON CONVERSION ERROR", 23},
      {"CAST(c ? : 2 AS UInt8)", D::ClickHouse, "Expected true expression after ? in ClickHouse ternary", 9},
      {"TRY_CAST(x, INT)", D::Snowflake, "Expected As, got Comma (',') near [TRY_CAST(x, INT)]", 10},
  };
  for (const auto& c : cases) {
    auto r = parse_expression(c.sql, c.dialect);
    ASSERT_FALSE(r.ok()) << c.sql;
    EXPECT_EQ(r.error().message, c.message) << c.sql;
    EXPECT_EQ(r.error().start, c.start) << c.sql;
  }
}

// Every prefix of a well-formed text either parses or fails with a Parse error (never another
// kind of error, never a crash), in every form of the operator and primary levels.
TEST(ParserExpr, EveryPrefixEndsInAResultOrAParseError) {
  struct Case {
    const char* sql;
    D dialect;
  } const cases[] = {
      {"a = ALL (SELECT x FROM t) AND b NOT BETWEEN SYMMETRIC 1 AND 2 OR c IS NOT DISTINCT FROM d", D::Generic},
      {"a NOT ILIKE ANY ('x%', 'y%') ESCAPE '!' AND b NOT IN (1, 2) AND c IN UNNEST(arr)", D::Snowflake},
      {"a IS NOT JSON OBJECT WITH UNIQUE KEYS AND b SIMILAR TO 'x' ESCAPE '#' AND c OPERATOR(pg.+) d", D::PostgreSQL},
      {"a MEMBER OF (b) AND c SOUNDS LIKE d AND e NOT REGEXP 'x' AND f <=> g", D::MySQL},
      {"-x::INT * |/ 25 + ||/ 27 - ~5 # 2 ^ 3 << 1 >> 2 ?? 0", D::PostgreSQL},
      {"ts AT TIME ZONE 'UTC' AT LOCAL + a DIV b MOD c", D::MySQL},
      {"c ? CAST(x AS a, 'String') : CAST(y, 'UInt8') APPLY(f)", D::ClickHouse},
      {"CASE x WHEN 1 THEN 'a' ELSE TRY_CAST(y AS DATE FORMAT 'YYYY') END", D::Snowflake},
      {"CAST(x AS DATE DEFAULT NULL ON CONVERSION ERROR, 'YYYY')", D::Oracle},
      {"TIMESTAMP(3) WITH LOCAL TIME ZONE || TIMESTAMPTZ(3) '2020' || DATE '2020-01-01'", D::Generic},
      {"{fn CONCAT('a', 'b')} || {d '2020-01-01'} || {'a': 1, 'b': 2}", D::DuckDB},
      {"ARRAY<INT>[1, 2] || STRUCT<a INT>(1) || MAP {'a': 1}", D::BigQuery},
      {":a + :1 + @x + @@session.v + $1 + ${n:d} + %(p)s + ?", D::Generic},
      {"APPROXIMATE PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) + EXISTS (SELECT 1)", D::Redshift},
      {"LAMBDA x, y : x + y", D::Generic},
      {"_utf8mb4'abc' = BINARY x", D::MySQL},
      {"PRIOR a = b AND CONNECT_BY_ROOT c IS NULL", D::Oracle},
      {"* EXCEPT (a) REPLACE (b + 1 AS c)", D::BigQuery},
  };
  for (const auto& c : cases) {
    auto tokens = tokenize(std::string_view(c.sql), test_tokenizer_config(c.dialect));
    ASSERT_TRUE(tokens.ok()) << c.sql;
    {
      auto whole = parse_expression(c.sql, c.dialect);
      EXPECT_TRUE(whole.ok()) << c.sql << ": " << (whole.ok() ? "" : whole.error().message);
    }
    for (std::size_t n = 1; n < tokens->size(); ++n) {
      const Token& last = (*tokens)[n - 1];
      std::string prefix(std::string_view(c.sql).substr(0, last.end));
      auto r = parse_expression(prefix, c.dialect);
      if (!r.ok()) {
        EXPECT_EQ(r.error().kind, CoreError::Kind::Parse) << prefix << ": " << r.error().message;
      }
    }
  }
}

// Random token sequences (seeded, so every run reads the same texts): the expression entry and the
// loop-head predicate answer with a tree or a Parse error, never with another error or a crash.
// (Statement kinds whose readers are not built into this tree answer that they are not available.)
TEST(ParserExpr, RandomTokenSequencesGiveTreesOrParseErrors) {
  auto acceptable = [](const CoreError& e) {
    return e.kind == CoreError::Kind::Parse || e.message.find("is not available yet") != std::string::npos;
  };
  const char* vocab[] = {"a", "b", "1", "'x'", "+", "-", "*", "/", "(", ")", ",", "AND", "OR", "NOT", "IN", "IS", "NULL",
    "BETWEEN", "LIKE", "ESCAPE", "CASE", "WHEN", "THEN", "ELSE", "END", "CAST", "AS", "INT", "::", "[", "]", "{", "}",
    ":", "@", "@@", "$", "?", "%", "TRUE", "DATE", "TIMESTAMP", "INTERVAL", "EXISTS", "SELECT", "ALL", "ANY", ".", "MAP",
    "ARRAY", "<", ">", "=", "||", "^", "#", "~", "|/", "DISTINCT", "FROM", "AT", "TIME", "ZONE", "DIV", "MOD", "LAMBDA",
    "TRY_CAST", "FORMAT", "DEFAULT", "ON", "SOME", "UNNEST", "GLOBAL", "MEMBER", "OF", "OPERATOR", "SIMILAR", "TO",
    "SOUNDS", "RLIKE", "ISNULL", "NOTNULL", "OVERLAPS", "APPROXIMATE", "COUNT", "PRIOR", "BINARY", "ROW", "IF", "NEXT",
    "VALUE", "FOR", "fn", "d", "ts", "*", "COLUMNS", "EXCEPT", "REPLACE", "STRUCT", "JSON", "UNIQUE", "KEYS", "WITH",
    "LOCAL", "TIMESTAMPTZ", "_utf8mb4", "VARIADIC", "APPLY", "?", ":=", "<=>", "@>", "&&", "->", "->>", "x'AB'", "$1", ":1"};
  const DialectType dialects[] = {DialectType::Generic, DialectType::PostgreSQL, DialectType::MySQL, DialectType::ClickHouse,
                                  DialectType::Snowflake, DialectType::DuckDB, DialectType::Oracle, DialectType::TSQL,
                                  DialectType::BigQuery, DialectType::SQLite, DialectType::Teradata, DialectType::Exasol};
  std::mt19937 rng(12345);
  for (int i = 0; i < 30000; ++i) {
    std::string sql;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) {
      if (k) sql += " ";
      sql += vocab[rng() % std::size(vocab)];
    }
    const DialectType d = dialects[rng() % std::size(dialects)];
    auto tokens = tokenize(std::string_view(sql), test_tokenizer_config(d));
    if (!tokens.ok()) continue;
    Parser p(std::move(*tokens), d, GuardOptions::standard());
    auto r = p.parse_expression_guarded();
    if (!r.ok() && !acceptable(r.error()))
      ADD_FAILURE() << dialect_type_to_string(d) << ": " << sql << " -> " << r.error().message;
    auto single = p.parse_single_predicate();
    if (!single.ok() && !acceptable(single.error()))
      ADD_FAILURE() << "loop head: " << sql << " -> " << single.error().message;
  }
}

}  // namespace
}  // namespace zsql::test
