// Names, calls and everything that follows a primary: the postfix operator chain, colon JSON paths,
// JSON arrows, subscripts and slices, array literals, parenthesised forms and lambdas, call
// arguments, IF forms, NEXT VALUE FOR, type constructors, VALUES rows and the SELECT list.
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "ast/walk.hpp"
#include "parser_test_util.hpp"

namespace zsql::test {
namespace {

using D = DialectType;

// ---- a compact picture of a tree ----
// Leaves: columns as their (qualified) name (with (+) for a join mark), numbers as their text,
// strings between quotes, NULL, TRUE / FALSE, identifiers as id:name. Inner nodes: Kind(children in
// slot order), with the names that are not children shown inside: Dot(x.field), MethodCall(x.m(...)),
// Star(table.*), Lambda(a,b->body), Alias(x AS name), NamedArgument(name=>value).

std::string type_name(const DataType& type) {
  if (const auto* a = type.get_if<DataType::Array>()) return "Array<" + type_name(*a->element_type) + ">";
  if (const auto* m = type.get_if<DataType::Map>())
    return "Map<" + type_name(*m->key_type) + "," + type_name(*m->value_type) + ">";
  if (const auto* s = type.get_if<DataType::Struct>()) {
    std::string out = s->nested ? "Struct(" : "Struct<";
    for (std::size_t i = 0; i < s->fields.size(); ++i) {
      if (i) out += ",";
      if (!s->fields[i].name.empty()) out += s->fields[i].name + " ";
      out += type_name(*s->fields[i].data_type);
    }
    return out + (s->nested ? ")" : ">");
  }
  if (const auto* c = type.get_if<DataType::Custom>()) return "Custom:" + c->name;
  std::string text = debug_text(type);
  return text.substr(0, text.find_first_of(" ({"));
}

std::string shape(const Expression& e);

std::string joined(std::span<const Expression* const> nodes) {
  std::string out;
  for (const Expression* child : nodes) {
    if (!out.empty()) out += ",";
    out += shape(*child);
  }
  return out;
}

std::string joined_children(const Expression& e) {
  auto list = children(e);
  return joined(list);
}

std::string shape(const Expression& e) {
  switch (e.kind()) {
    case NodeKind::Column: {
      const auto& c = e.as<Column>();
      return (c.table ? c.table->name + "." : std::string()) + c.name.name + (c.join_mark ? "(+)" : "");
    }
    case NodeKind::Identifier:
      return "id:" + e.as<Identifier>().name;
    case NodeKind::Null:
      return "NULL";
    case NodeKind::Boolean:
      return e.as<BooleanLiteral>().value ? "TRUE" : "FALSE";
    case NodeKind::Literal: {
      const auto& lit = e.as<Literal>();
      if (const auto* n = lit.get_if<Literal::Number>()) return n->value;
      if (const auto* s = lit.get_if<Literal::String>()) return "'" + s->value + "'";
      return debug_text(lit);
    }
    case NodeKind::Star: {
      const auto& s = e.as<Star>();
      return "Star(" + (s.table ? s.table->name + "." : std::string()) + "*)";
    }
    case NodeKind::Dot: {
      const auto& d = e.as<DotAccess>();
      return "Dot(" + shape(d.this_) + "." + d.field.name + ")";
    }
    case NodeKind::MethodCall: {
      const auto& m = e.as<MethodCall>();
      std::vector<const Expression*> args;
      for (const auto& a : m.args) args.push_back(&a);
      return "MethodCall(" + shape(m.this_) + "." + m.method.name + "(" + joined(args) + "))";
    }
    case NodeKind::Lambda: {
      const auto& l = e.as<LambdaExpr>();
      std::string out = "Lambda(";
      for (const auto& p : l.parameters) out += p.name + ",";
      return out + "->" + shape(l.body) + ")";
    }
    case NodeKind::Alias: {
      const auto& a = e.as<Alias>();
      return "Alias(" + shape(a.this_) + " AS " + a.alias.name + ")";
    }
    case NodeKind::NamedArgument: {
      const auto& n = e.as<NamedArgument>();
      return "NamedArgument(" + n.name.name + (n.separator == NamedArgSeparator::ColonEq ? ":=" : "=>") +
             shape(n.value) + ")";
    }
    case NodeKind::TableArgument: {
      const auto& t = e.as<TableArgument>();
      return "TableArgument(" + t.prefix + " " + shape(t.this_) + ")";
    }
    case NodeKind::Cast:
    case NodeKind::TryCast:
      return std::string(e.variant_name()) + "(" + joined_children(e) + " AS " + type_name(*e.as<Cast>().to) + ")";
    case NodeKind::JSONCast:
      return "JSONCast(" + joined_children(e) + " AS " + type_name(*e.as<JSONCast>().to) + ")";
    case NodeKind::Function:
      return e.as<Function>().name + "(" + joined_children(e) + ")";
    case NodeKind::Command:
      return "Command(" + e.as<Command>().this_ + ")";
    case NodeKind::Raw:
      return "Raw(" + e.as<Raw>().sql + ")";
    default:
      return std::string(e.variant_name()) + "(" + joined_children(e) + ")";
  }
}

std::string expr_shape(std::string_view sql, D dialect = D::Generic) {
  auto r = parse_expression(sql, dialect);
  if (!r.ok()) return "error: " + r.error().message;
  return shape(*r);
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

// The result of one reader run on a parser over `sql`, with the text of the token it stopped at.
template <class F>
std::pair<std::string, std::string> run_reader(std::string_view sql, D dialect, F&& read) {
  Parser p = make_parser(sql, dialect);
  std::string result = read(p);
  return {result, p.at_end() ? std::string() : std::string(p.current_text())};
}

Expression column_node_for_test(std::string name) {
  Column c;
  c.name.name = std::move(name);
  return Expression::make<NodeKind::Column>(std::move(c));
}

std::string maybe_shape(MaybeExpr r) {
  if (!r.ok()) return "error: " + r.error().message;
  return *r ? shape(**r) : "none";
}

std::string result_shape(Result<Expression> r) {
  if (!r.ok()) return "error: " + r.error().message;
  return shape(*r);
}

// ---- the postfix operator chain ----

TEST(ParserPostfix, FieldAccessMethodCallsAndStars) {
  const ShapeCase cases[] = {
      {"a.b.c", D::Generic, "Dot(a.b.c)"},
      {"a.b.select", D::Generic, "Dot(a.b.select)"},
      {"a.b.\"x\"", D::Generic, "Dot(a.b.x)"},
      {"t.x(1)", D::Generic, "MethodCall(t.x(1))"},
      {"t.x()", D::Generic, "MethodCall(t.x())"},
      {"a.b.c(1, 2)", D::Generic, "MethodCall(a.b.c(1,2))"},
      {"SAFE.DIVIDE(a, b)", D::BigQuery, "SAFE.DIVIDE(a,b)"},
      {"safe.divide(a, b)", D::BigQuery, "SAFE.divide(a,b)"},
      {"`SAFE`.DIVIDE(a, b)", D::BigQuery, "MethodCall(SAFE.DIVIDE(a,b))"},
      {"SAFE.DIVIDE(a, b)", D::Generic, "MethodCall(SAFE.DIVIDE(a,b))"},
      {"t.*", D::Generic, "Star(t.*)"},
      {"s.t.*", D::Generic, "Star(s.t.*)"},
      {"a.b.c.*", D::Generic, "Star(a.b.c.*)"},
      {"f(x).*", D::Generic, "Dot(f(x).*)"},
      {"a.b(+)", D::Oracle, "a.b(+)"},
      {"c COLLATE \"de\"", D::PostgreSQL, "Collation(c)"},
  };
  expect_shapes(cases);
}

TEST(ParserPostfix, FieldAccessFailures) {
  auto r = parse_expression("a.b.", D::Generic);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Expected field name after dot");
  EXPECT_EQ(r.error().start, 3u);  // at the dot, the last token
}

TEST(ParserPostfix, CastOperators) {
  const ShapeCase cases[] = {
      {"x::INT", D::Generic, "Cast(x AS Int)"},
      {"a.b::INT::TEXT", D::PostgreSQL, "Cast(Cast(a.b AS Int) AS Text)"},
      {"j::a::$b", D::SingleStore, "JSON_EXTRACT_STRING(JSON_EXTRACT_JSON(j,'a'),'b')"},
      {"j::1", D::SingleStore, "JSON_EXTRACT_JSON(j,'1')"},
      {"j::INT", D::SingleStore, "JSON_EXTRACT_JSON(j,'INT')"},
      {"j[]", D::ClickHouse, "JSONCast(j AS Array<Json>)"},
      {"j[][]", D::ClickHouse, "JSONCast(j AS Array<Array<Json>>)"},
      {"j.:Int64", D::ClickHouse, "JSONCast(j AS Custom:Int64)"},
      {"j.:`Array(Int64)`", D::ClickHouse, "JSONCast(j AS Array<Custom:Int64>)"},
      {"j.:``", D::ClickHouse, "JSONCast(j AS Custom:)"},
  };
  expect_shapes(cases);
}

TEST(ParserPostfix, QuotedJsonSubcolumnTypeRestoresTheTokens) {
  Parser p = make_parser("j.:`Array(` + 1", D::ClickHouse);
  const auto outer = p.token_list;
  auto r = p.parse_expression_guarded();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(p.token_list.data(), outer.data());
  EXPECT_EQ(p.current, 3u);  // just after the quoted type
}

TEST(ParserPostfix, SingleStoreJsonKeyFailures) {
  EXPECT_EQ(expr_shape("j::$\"k\"", D::SingleStore), "error: Expected identifier or number after ::$ in JSON path");
  EXPECT_EQ(expr_shape("j::%", D::SingleStore), "error: Expected identifier or number after ::% in JSON path");
}

// ---- colon JSON paths ----

TEST(ParserPostfix, ColonJsonPaths) {
  const ShapeCase cases[] = {
      {"v:a.b[0].c", D::Snowflake, "JSONExtract(v,'a.b[0].c',TRUE)"},
      {"v:a:b", D::Snowflake, "JSONExtract(v,'a.b',TRUE)"},
      {"v:a['b c']", D::Snowflake, "JSONExtract(v,'a[\"b c\"]',TRUE)"},
      {"v:a['b']", D::Snowflake, "JSONExtract(v,'a.b',TRUE)"},
      {"v:a['b']", D::Databricks, "JSONExtract(v,'a[\"b\"]',TRUE)"},
      {"v:\"my key\"", D::Snowflake, "JSONExtract(v,'[\"my key\"]',TRUE)"},
      {"v:\"x\"", D::Snowflake, "JSONExtract(v,'x',TRUE)"},
      {"v:`x`", D::Databricks, "JSONExtract(v,'[\"x\"]',TRUE)"},
      {"v:[0]", D::Snowflake, "JSONExtract(v,'[0]',TRUE)"},
      {"v:a[*]", D::Snowflake, "JSONExtract(v,'a[*]',TRUE)"},
      {"v:select", D::Snowflake, "JSONExtract(v,'select',TRUE)"},
      {"v:a.from", D::Snowflake, "JSONExtract(v,'a.from',TRUE)"},
      {"v:a::INT", D::Snowflake, "Cast(JSONExtract(v,'a',TRUE) AS Int)"},
      {"v:a[b.c].d", D::Snowflake, "JSONExtract(Subscript(JSONExtract(v,'a',TRUE),b.c),'d',TRUE)"},
  };
  expect_shapes(cases);
}

TEST(ParserPostfix, ColonJsonPathEnds) {
  // A colon that starts no key is left to the caller.
  auto [shape1, rest1] = run_reader("v:1", D::Snowflake, [](Parser& p) { return result_shape(p.parse_expression_guarded()); });
  EXPECT_EQ(shape1, "v");
  EXPECT_EQ(rest1, ":");
  EXPECT_EQ(expr_shape("v:a.", D::Snowflake), "error: Expected identifier after . in JSON path");
  // No colon paths in these dialects.
  for (D d : {D::ClickHouse, D::DuckDB}) {
    auto [shape2, rest2] = run_reader("v:a", d, [](Parser& p) { return result_shape(p.parse_expression_guarded()); });
    EXPECT_EQ(shape2, "v") << dialect_type_to_string(d);
    EXPECT_EQ(rest2, ":") << dialect_type_to_string(d);
  }
}

// ---- JSON arrows ----

TEST(ParserPostfix, JsonArrows) {
  const ShapeCase cases[] = {
      {"x -> 'a' ->> 'b'", D::PostgreSQL, "JsonExtractScalar(JsonExtract(x,'a'),'b')"},
      {"x #>> '{a,b}'", D::PostgreSQL, "JsonExtractScalar(x,'{a,b}')"},
      {"x #> '{a,b}'", D::PostgreSQL, "JsonExtractPath(x,'{a,b}')"},
      {"x -> -1", D::PostgreSQL, "JsonExtract(x,Neg(1))"},
      {"x -> (k)", D::PostgreSQL, "JsonExtract(x,Paren(k))"},
      {"x -> [0, 1,]", D::PostgreSQL, "JsonExtract(x,ArrayFunc(0,1))"},
      {"x -> t.a", D::PostgreSQL, "JsonExtract(x,t.a)"},
      {"x -> 1 + 2", D::PostgreSQL, "Add(JsonExtract(x,1),2)"},
      {"x ->> 'a'", D::ClickHouse, "JsonExtractScalar(x,'a')"},
  };
  expect_shapes(cases);
  EXPECT_EQ(expr_shape("x -> *", D::PostgreSQL), "error: Unexpected token in JSON path: Star");
}

// ---- subscripts, slices and bracket constructors ----

TEST(ParserPostfix, SubscriptsSlicesAndConstructors) {
  const ShapeCase cases[] = {
      {"x[1]", D::DuckDB, "Subscript(x,1)"},
      {"x[-1]", D::DuckDB, "Subscript(x,Neg(1))"},
      {"x[]", D::DuckDB, "Subscript(x,NULL)"},
      {"x[1:2]", D::DuckDB, "ArraySlice(x,1,2)"},
      {"x[:2]", D::DuckDB, "ArraySlice(x,2)"},
      {"x[1:]", D::DuckDB, "ArraySlice(x,1)"},
      {"x[1:2:]", D::DuckDB, "ArraySlice(x,1,2)"},
      {"x[1:2:3]", D::DuckDB, "Subscript(x,Slice(1,2,3))"},
      {"x[:-:2]", D::DuckDB, "Subscript(x,Slice(Neg(1),2))"},
      {"x[::2]", D::DuckDB, "Subscript(x,Slice(2))"},
      {"x[1][2]", D::DuckDB, "Subscript(Subscript(x,1),2)"},
      {"ARRAY[1, 2]", D::PostgreSQL, "ArrayFunc(1,2)"},
      {"LIST[]", D::DuckDB, "ArrayFunc()"},
      {"t.array[1]", D::PostgreSQL, "Subscript(t.array,1)"},
      {"map[k, v]", D::Generic, "MAP(k,v)"},
      {"MAP[1 => 2, 3 => 4]", D::Materialize, "ToMap(Struct(PropertyEQ(1,2),PropertyEQ(3,4)))"},
  };
  expect_shapes(cases);
  EXPECT_EQ(expr_shape("x[1 +]", D::DuckDB).rfind("error: ", 0), 0u);
  EXPECT_EQ(expr_shape("map[a, b, c]", D::Generic).rfind("error: Expected RBracket, got Comma", 0), 0u);
}

// ---- array literals ----

TEST(ParserPostfix, ArrayLiterals) {
  const ShapeCase cases[] = {
      {"[]", D::DuckDB, "ArrayFunc()"},
      {"[1, 2,]", D::DuckDB, "ArrayFunc(1,2)"},
      {"[[1, 2], [3]]", D::DuckDB, "ArrayFunc(ArrayFunc(1,2),ArrayFunc(3))"},
      {"[[1, 2][1]]", D::DuckDB, "ArrayFunc(Subscript(ArrayFunc(1,2),1))"},
      {"[1, 2][1]", D::DuckDB, "Subscript(ArrayFunc(1,2),1)"},
      {"[([1] || [2])]", D::DuckDB, "ArrayFunc(Paren(Concat(ArrayFunc(1),ArrayFunc(2))))"},
      {"[x * 2 FOR x IN xs IF x > 0]", D::DuckDB, "Comprehension(Mul(x,2),x,xs,Gt(x,0))"},
      {"[x FOR x, i IN xs]", D::DuckDB, "Comprehension(x,x,i,xs)"},
      {"[1 AS a, 2 AS b]", D::ClickHouse, "ArrayFunc(Alias(1 AS a),Alias(2 AS b))"},
  };
  expect_shapes(cases);
  EXPECT_EQ(expr_shape("[[1] || [2]]", D::DuckDB).rfind("error: Expected RBracket, got DPipe", 0), 0u);
  EXPECT_EQ(expr_shape("[x FOR x xs]", D::DuckDB), "error: Expected IN in comprehension");
  EXPECT_EQ(expr_shape("[1, x FOR x IN xs]", D::DuckDB).rfind("error: Expected RBracket, got For", 0), 0u);
}

TEST(ParserPostfix, DeepArrayLiteralParsesInLinearTime) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
  auto timed = [&](std::size_t depth) {
    const std::string sql = nested(depth);
    auto start = std::chrono::steady_clock::now();
    Parser p = make_parser(sql, D::DuckDB);
    p.advance();
    auto r = p.parse_array_literal();
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    EXPECT_TRUE(p.at_end());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double small = timed(10'000);
  const double large = timed(100'000);
  // Ten times the depth: well below a hundred times the time (quadratic work would show here).
  EXPECT_LT(large, 30 * small + 0.5);
}

// ---- names and calls ----

TEST(ParserPostfix, NamesAndCalls) {
  const ShapeCase cases[] = {
      {"NOW", D::Generic, "NOW()"},
      {"pi", D::Generic, "pi()"},
      {"\"now\"", D::Generic, "now()"},
      {"now.x", D::Generic, "now.x"},
      {"t.col(+)", D::Oracle, "t.col(+)"},
      {"rownum", D::Oracle, "Pseudocolumn()"},
      {"\"ROWNUM\"", D::Oracle, "ROWNUM"},
      {"x -> x + 1", D::Generic, "Lambda(x,->Add(x,1))"},
      {"bitAnd(bitOr(a, b), c)", D::ClickHouse, "bitAnd(bitOr(a,b),c)"},
      {"bitAnd(a,)", D::ClickHouse, "bitAnd(a)"},
      {"quantile(0.5)(x)", D::ClickHouse, "CombinedParameterizedAgg(id:quantile,x,0.5)"},
      {"t.^b", D::ClickHouse, "Dot(t.^b)"},
      {"t.1", D::Generic, "Dot(t.1)"},
  };
  expect_shapes(cases);
  // A name spelling CURRENT_TIMESTAMP is no call in ClickHouse.
  auto name_or_call = [](Parser& p) { return result_shape(p.parse_name_or_call()); };
  EXPECT_EQ(run_reader("`CURRENT_TIMESTAMP`", D::ClickHouse, name_or_call).first, "CURRENT_TIMESTAMP");
  EXPECT_EQ(run_reader("`CURRENT_TIMESTAMP`", D::MySQL, name_or_call).first, "CURRENT_TIMESTAMP()");
}

TEST(ParserPostfix, QualifiedStarTransformersInClickHouse) {
  EXPECT_EQ(expr_shape("t.* APPLY(sum) EXCEPT (a) APPLY length", D::ClickHouse), "Apply(Apply(Star(t.*),sum),length)");
}

// ---- call arguments ----

std::string arguments_shape(Parser& p, bool suffixed) {
  auto r = suffixed ? p.parse_suffixed_arguments() : p.parse_function_arguments();
  if (!r.ok()) return "error: " + r.error().message;
  std::vector<const Expression*> list;
  for (const auto& e : *r) list.push_back(&e);
  return joined(list);
}

struct ArgumentsCase {
  const char* sql;
  D dialect;
  bool suffixed;
  const char* shape;
  const char* rest;
};

TEST(ParserPostfix, CallArguments) {
  const ArgumentsCase cases[] = {
      {"a, b, c)", D::Generic, false, "a,b,c", ")"},
      {"a,,b)", D::Generic, false, "a,b", ")"},
      {"a => 1, b := 2)", D::Generic, false, "NamedArgument(a=>1),NamedArgument(b:=2)", ")"},
      {"\"a\" => 1)", D::Generic, false, "NamedArgument(a=>1)", ")"},
      {"x -> x + 1)", D::Generic, false, "Lambda(x,->Add(x,1))", ")"},
      {"x INT -> x + 1)", D::Generic, false, "Lambda(x,->Add(x,1))", ")"},
      {"TABLE my_table, MODEL m)", D::BigQuery, false, "TableArgument(TABLE Table()),TableArgument(MODEL Table())", ")"},
      {"a SETTINGS max_threads = 4)", D::ClickHouse, false, "a", ")"},
      {"x AS y, z w)", D::ClickHouse, false, "Alias(x AS y),Alias(z AS w)", ")"},
      {"1 /* one */)", D::Generic, false, "Annotated(1)", ")"},
      {")", D::Generic, true, "", ")"},
      {"MODEL m, TABLE t)", D::BigQuery, true, "TableArgument(MODEL Table()),TableArgument(TABLE Table())", ")"},
      {"x DEFAULT 0 ON CONVERSION ERROR)", D::Oracle, true, "Raw(x DEFAULT 0 ON CONVERSION ERROR)", ")"},
      {"x AS y)", D::Generic, true, "Alias(x AS y)", ")"},
  };
  for (const auto& c : cases) {
    auto [result, rest] = run_reader(c.sql, c.dialect, [&](Parser& p) { return arguments_shape(p, c.suffixed); });
    EXPECT_EQ(result, c.shape) << c.sql;
    EXPECT_EQ(rest, c.rest) << c.sql;
  }
  auto [result, rest] = run_reader("x DEFAULT 0)", D::Oracle, [](Parser& p) { return arguments_shape(p, true); });
  EXPECT_EQ(result.rfind("error: Expected On, got RParen", 0), 0u) << result;
}

// ---- parenthesised forms ----

TEST(ParserPostfix, ParenthesisedFormsAndLambdas) {
  const ShapeCase cases[] = {
      {"(a, b) -> a + b", D::Generic, "Lambda(a,b,->Add(a,b))"},
      {"(t.a, b) -> a", D::Generic, "Lambda(a,b,->a)"},
      {"(a + 1, b) -> a", D::Generic, "Raw((a + 1, b) -> a)"},
      {"(x) -> x + 1", D::Generic, "Lambda(x,->Add(x,1))"},
      {"() -> 1", D::Generic, "Lambda(->1)"},
      {"() => 1", D::Generic, "Lambda(->1)"},
      {"()", D::Generic, "Tuple()"},
      {"(a,)", D::Generic, "Tuple(a)"},
      {"(a, b,)", D::Generic, "Tuple(a,b)"},
      {"(a AS x)", D::Generic, "Paren(Alias(a AS x))"},
      {"(a, b) AS t", D::ClickHouse, "Alias(Tuple(a,b) AS t)"},
      {"((a))", D::Generic, "Paren(Paren(a))"},
      {"(x -> x * 2)", D::ClickHouse, "Paren(Lambda(x,->Mul(x,2)))"},
      {"(key, x) -> key", D::ClickHouse, "Lambda(key,x,->key)"},
      {"(VALUES (1), (2))", D::Generic, "Subquery(Values(1,2))"},
      {"(EXPLAIN AST SELECT 1)", D::ClickHouse, "Subquery(Command(EXPLAIN AST SELECT 1))"},
      {"(explain + 1)", D::Generic, "Paren(Add(explain,1))"},
      {"IDENTIFIER('f')(1, 2)", D::Snowflake, "IDENTIFIER('f')(1,2)"},
  };
  expect_shapes(cases);
  EXPECT_EQ(expr_shape("(1) -> 2", D::Generic), "error: Expected identifier as lambda parameter");
  // (x) => 1 is no lambda: the parenthesised x ends the form.
  auto [shape1, rest1] = run_reader("(x) => 1", D::Generic, [](Parser& p) { return result_shape(p.parse_expression_guarded()); });
  EXPECT_EQ(shape1, "Paren(x)");
  EXPECT_EQ(rest1, "=>");
}

TEST(ParserPostfix, ParenthesisedQueries) {
  auto sub = parse_expression("(SELECT 1)", D::Generic);
  ASSERT_TRUE(sub.ok()) << sub.error().message;
  ASSERT_TRUE(sub->is(NodeKind::Subquery));
  EXPECT_FALSE(sub->as<Subquery>().modifiers_inside);
  EXPECT_TRUE(sub->as<Subquery>().this_.is(NodeKind::Select));
  // The inner subquery of ((SELECT 1)) UNION ... is unwrapped into the set operation.
  auto set = parse_expression("((SELECT 1)) UNION SELECT 2", D::Generic);
  ASSERT_TRUE(set.ok()) << set.error().message;
  ASSERT_TRUE(set->is(NodeKind::Subquery));
  const Expression& u = set->as<Subquery>().this_;
  ASSERT_TRUE(u.is(NodeKind::Union));
  EXPECT_EQ(shape(u).rfind("Union(Select(", 0), 0u) << shape(u);
}

TEST(ParserPostfix, ParenthesisComments) {
  auto r = parse_expression("( /* c1 */ a) /* c2 */", D::Generic);
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_TRUE(r->is(NodeKind::Paren));
  EXPECT_EQ(r->as<Paren>().trailing_comments, (std::vector<std::string>{"/* c1 */", "/* c2 */"}));
}

TEST(ParserPostfix, AliasNames) {
  struct Case {
    const char* sql;
    D dialect;
    const char* expected;
  } const cases[] = {
      {"x", D::Generic, "x"},
      {"FORMAT", D::ClickHouse, "FORMAT"},
      {"'s'", D::DuckDB, "s (quoted)"},
      {"'s'", D::Generic, "error: Expected identifier, got String"},
      {"SELECT", D::Generic, "error: Expected identifier, got Select"},
  };
  for (const auto& c : cases) {
    auto [result, rest] = run_reader(c.sql, c.dialect, [](Parser& p) {
      auto r = p.parse_alias_name();
      if (!r.ok()) return "error: " + r.error().message;
      return r->name + (r->quoted ? " (quoted)" : "");
    });
    EXPECT_EQ(result, c.expected) << c.sql;
  }
}

// ---- VALUES ----

std::string values_shape(Parser& p) {
  auto r = p.parse_values(false);
  if (!r.ok()) return "error: " + r.error().message;
  const auto& v = r->as<Values>();
  std::string out;
  for (const auto& row : v.expressions) {
    std::vector<const Expression*> items;
    for (const auto& e : row.expressions) items.push_back(&e);
    out += "(" + joined(items) + ")";
  }
  if (v.alias) out += " AS " + v.alias->name + (v.alias->quoted ? "(quoted)" : "");
  for (const auto& c : v.column_aliases) out += " " + c.name;
  return out;
}

TEST(ParserPostfix, ValuesRows) {
  struct Case {
    const char* sql;
    D dialect;
    const char* expected;
  } const cases[] = {
      {"VALUES (1, 2), (3, 4)", D::Generic, "(1,2)(3,4)"},
      {"VALUES 1, 2", D::Generic, "(1)(2)"},
      {"VALUES (1), (2) AS t(a)", D::Generic, "(1)(2) AS t a"},
      {"VALUES (1) t", D::Generic, "(1) AS t"},
      // A quoted alias stays quoted: T and "T" name different things in most dialects.
      {"VALUES (1) AS \"T\"", D::Generic, "(1) AS T(quoted)"},
      {"VALUES (1, 2,)", D::Generic, "(1,2)"},
      {"VALUES (1, DEFAULT)", D::Generic, "(1,Var())"},
      {"VALUES (1 AS a)", D::Generic, "(Alias(1 AS a))"},
      {"VALUES (1), (2),", D::ClickHouse, "(1)(2)"},
  };
  for (const auto& c : cases) {
    auto [result, rest] = run_reader(c.sql, c.dialect, values_shape);
    EXPECT_EQ(result, c.expected) << c.sql;
  }
  auto [result, rest] = run_reader("VALUES (1), (2),", D::PostgreSQL, values_shape);
  EXPECT_EQ(result.rfind("error: Expected LParen, got ", 0), 0u) << result;
}

// ---- the SELECT list ----

struct ProjectionCase {
  const char* sql;
  D dialect;
  const char* items;
  const char* rest;
};

std::string projection_shape(Parser& p) {
  auto r = p.parse_projection_list();
  if (!r.ok()) return "error: " + r.error().message;
  std::vector<const Expression*> list;
  for (const auto& e : *r) list.push_back(&e);
  return joined(list);
}

TEST(ParserPostfix, ProjectionList) {
  const ProjectionCase cases[] = {
      {"a, b FROM t", D::Generic, "a,b", "FROM"},
      {"a, FROM t", D::PostgreSQL, "a", "FROM"},
      {"a AS b, c d", D::Generic, "Alias(a AS b),Alias(c AS d)", ""},
      {"a AS (x, y)", D::Generic, "Alias(a AS )", ""},
      {"x: 1 + 2", D::Generic, "Alias(Add(1,2) AS x)", ""},
      {"t.x: 1", D::Generic, "t.x", ":"},
      {"a limit, b FROM t", D::Hive, "Alias(a AS limit),b", "FROM"},
      {"a limit, b FROM t", D::Databricks, "a", "limit"},
      {"a 'name'", D::MySQL, "Alias(a AS name)", ""},
      {"a 'name'", D::PostgreSQL, "a", "name"},
      {"a, ) ", D::Snowflake, "a", ")"},
      {"a, HAVING", D::ClickHouse, "a", "HAVING"},
      {"*", D::Generic, "Star(*)", ""},
      {"* APPLY(sum)", D::ClickHouse, "Apply(Star(*),sum)", ""},
      {"* LIKE 'a%'", D::ClickHouse, "Like(Star(*),'a%')", ""},
      {"* IS NOT NULL", D::ClickHouse, "Not(Is(Star(*),NULL))", ""},
      {"* = 1, b", D::ClickHouse, "Eq(Star(*),1),b", ""},
      {"* EXCEPT (a) APPLY(sum)", D::ClickHouse, "Apply(Star(*),sum)", ""},
      {"COLUMNS('a') EXCEPT b", D::ClickHouse, "COLUMNS('a')", ""},
      {"from, except FROM t", D::PostgreSQL, "", "from"},
      {"from, except FROM t", D::ClickHouse, "from,except", "FROM"},
      {"a BULK COLLECT INTO x", D::Oracle, "a", "BULK"},
  };
  for (const auto& c : cases) {
    auto [result, rest] = run_reader(c.sql, c.dialect, projection_shape);
    EXPECT_EQ(result, c.items) << c.sql << " in " << dialect_type_to_string(c.dialect);
    EXPECT_EQ(rest, c.rest) << c.sql << " in " << dialect_type_to_string(c.dialect);
  }
}

TEST(ParserPostfix, ProjectionAliasFlagsAndComments) {
  Parser p = make_parser("a AS b, c d, e, f /* t */", D::ClickHouse);
  auto r = p.parse_projection_list();
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_EQ(r->size(), 4u);
  const auto& explicit_alias = (*r)[0].as<Alias>();
  EXPECT_TRUE(explicit_alias.alias_explicit_as);
  EXPECT_EQ(explicit_alias.alias_keyword, std::optional<std::string>("AS"));
  EXPECT_FALSE((*r)[1].as<Alias>().alias_explicit_as);
  EXPECT_TRUE((*r)[3].is(NodeKind::Column));
  // A leading comment on a plain column needs a wrapper; a trailing one stays on the column.
  Parser q = make_parser("/* c */ a", D::Generic);
  auto leading = q.parse_projection_list();
  ASSERT_TRUE(leading.ok()) << leading.error().message;
  ASSERT_EQ(leading->size(), 1u);
  ASSERT_TRUE(leading->front().is(NodeKind::Annotated));
  EXPECT_EQ(leading->front().as<Annotated>().trailing_comments, std::vector<std::string>{"/* c */"});
}

TEST(ParserPostfix, ProjectionErrorsPointAtTheToken) {
  Parser p = make_parser("a, , b", D::Generic);
  auto r = p.parse_projection_list();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().start, 3u);
}

TEST(ParserPostfix, ProjectionOfALongList) {
  std::string sql;
  for (int i = 0; i < 5000; ++i) sql += (i ? ", c" : "c") + std::to_string(i);
  sql += " FROM t";
  Parser p = make_parser(sql, D::Generic);
  auto r = p.parse_projection_list();
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->size(), 5000u);
  EXPECT_TRUE(p.check(TokenType::From));
}

// ---- IF forms ----

std::string if_form_shape(Parser& p) {
  p.advance();  // IF
  return maybe_shape(p.parse_if_form());
}

TEST(ParserPostfix, IfForms) {
  struct Case {
    const char* sql;
    D dialect;
    const char* expected;
    const char* rest;
  } const cases[] = {
      {"IF (x > 1) SELECT 1;", D::TSQL, "Command(IF x > 1 SELECT 1)", ";"},
      {"IF (a = (b)) PRINT 'x'", D::TSQL, "Command(IF a = (b) PRINT 'x')", ""},
      {"IF (x) ;", D::TSQL, "Command(IF x )", ";"},
      {"IF OBJECT_ID('dbo.t') IS NOT NULL DROP TABLE dbo.t", D::TSQL, "DropTable()", ""},
      {"IF OBJECT_ID('t') IS NOT NULL BEGIN DROP TABLE t; END", D::TSQL, "DropTable()", ""},
      {"IF c THEN a ELSE b END", D::Generic, "IfFunc(c,a,b)", ""},
      {"IF c THEN a", D::Generic, "IfFunc(c,a)", ""},
      {"IF c", D::Generic, "c", ""},
      {"IF c THEN a ELSE )", D::Generic, "error: Expected expression after ELSE", ""},
      {"IF c THEN )", D::Generic, "error: Expected expression after THEN", ")"},
      {"IF )", D::Generic, "none", ")"},
  };
  for (const auto& c : cases) {
    auto [result, rest] = run_reader(c.sql, c.dialect, if_form_shape);
    EXPECT_EQ(result, c.expected) << c.sql;
    if (result.rfind("error", 0) != 0) {
      EXPECT_EQ(rest, c.rest) << c.sql;
    }
  }
}

TEST(ParserPostfix, IfObjectIdWithoutDropIsAConditionalExpression) {
  // The idiom does not apply: the condition alone is the result and SELECT 1 stays for the caller.
  auto [result, rest] = run_reader("IF OBJECT_ID('t') IS NOT NULL SELECT 1", D::TSQL, if_form_shape);
  EXPECT_EQ(result, expr_shape("OBJECT_ID('t') IS NOT NULL", D::TSQL));
  EXPECT_EQ(rest, "SELECT");
}

TEST(ParserPostfix, IfObjectIdKeepsItsArguments) {
  Parser p = make_parser("IF OBJECT_ID('dbo.t', 'U') IS NOT NULL DROP TABLE dbo.t, x", D::TSQL);
  p.advance();
  auto r = p.parse_if_form();
  ASSERT_TRUE(r.ok() && *r) << (r.ok() ? "none" : r.error().message);
  const auto& drop = (*r)->as<DropTable>();
  EXPECT_TRUE(drop.if_exists);
  EXPECT_EQ(drop.object_id_args, std::optional<std::string>("'dbo.t', 'U'"));
  EXPECT_EQ(drop.names.size(), 2u);
}

// ---- NEXT VALUE FOR ----

TEST(ParserPostfix, NextValueFor) {
  struct Case {
    const char* sql;
    const char* expected;
  } const cases[] = {
      {"NEXT VALUE FOR seq", "NextValueFor(seq)"},
      {"NEXT VALUE FOR s.seq", "NextValueFor(s.seq)"},
      {"NEXT VALUE FOR db.s.seq", "NextValueFor(Dot(Dot(id:db.s).seq))"},
      {"NEXT VALUE FOR seq OVER (ORDER BY id)", "NextValueFor(seq,OrderBy(id))"},
      {"NEXT VALUE FOR seq OVER ()", "NextValueFor(seq)"},
      {"NEXT VALUE FOR )", "error: Expected sequence name after NEXT VALUE FOR"},
      {"NEXT 5", "none"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, D::Generic);
    p.advance();
    EXPECT_EQ(maybe_shape(p.parse_next_value_for()), c.expected) << c.sql;
    if (std::string(c.expected) == "none") EXPECT_EQ(p.current, 0u);
  }
}

TEST(ParserPostfix, ConnectByRoot) {
  struct Case {
    const char* sql;
    const char* expected;
  } const cases[] = {
      {"CONNECT_BY_ROOT last_name", "ConnectByRoot("},
      {"connect_by_root(last_name)", "ConnectByRoot(last_name)"},
      {"CONNECT_BY_ROOT t.col", "ConnectByRoot(Dot("},
      {"CONNECT_BY_ROOT )", "error: Expected expression or column after CONNECT_BY_ROOT"},
      {"\"CONNECT_BY_ROOT\" x", "none"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, D::Oracle);
    EXPECT_EQ(maybe_shape(p.parse_connect_by_root()).substr(0, std::string(c.expected).size()), c.expected) << c.sql;
  }
}

// ---- type constructors ----

TEST(ParserPostfix, TypeConstructors) {
  struct Case {
    const char* name;
    const char* rest_sql;
    const char* expected;
  } const cases[] = {
      {"ARRAY", "<INT>", "Array<Int>"},
      {"ARRAY", "", "Custom:ARRAY"},
      {"MAP", "<STRING, INT>", "Map<String,Int>"},
      {"STRUCT", "<a INT, b STRING>", "Struct<a Int,b String>"},
      {"STRUCT", "<INT, DATE>", "Struct<Int,Date>"},
      {"STRUCT", "<a: INT>", "Struct<a Int>"},
      {"STRUCT", "(a INT, b VARCHAR)", "Struct(a Int,b VarChar)"},
      {"ROW", "(a INT)", "Struct(a Int)"},
      {"STRUCT", "<a ARRAY<INT>>", "Struct<a Array<Int>>"},
      {"STRUCT", "<`a` INT>", "Struct<\"a\" Int>"},
      {"STRUCT", "<>", "Struct<>"},
      {"ROW", "()", "Struct()"},
      {"MAP", "<STRING INT>", "error: Expected Comma, got "},
      {"STRUCT", "<a INT, b ARRAY<INT, c INT>", "error: Expected Gt, got Comma"},
  };
  for (const auto& c : cases) {
    std::string sql = std::string("x") + c.rest_sql;  // a first token, so that the reader starts after it
    Parser p = make_parser(sql, D::BigQuery);
    p.advance();
    auto r = p.parse_type_constructor(c.name);
    std::string result = r.ok() ? type_name(*r) : "error: " + r.error().message;
    EXPECT_EQ(result.substr(0, std::string(c.expected).size()), c.expected) << c.name << c.rest_sql;
    if (r.ok()) EXPECT_TRUE(p.at_end()) << c.name << c.rest_sql;
  }
}

TEST(ParserPostfix, StructFieldCommentAndOptions) {
  Parser p = make_parser("x<a INT COMMENT 'x' OPTIONS(description = 'y')>", D::BigQuery);
  p.advance();
  auto r = p.parse_type_constructor("STRUCT");
  ASSERT_TRUE(r.ok()) << r.error().message;
  const auto& field = r->as<DataType::Struct>().fields.at(0);
  EXPECT_EQ(field.comment, std::optional<std::string>("x"));
  EXPECT_EQ(field.options.size(), 1u);
}

TEST(ParserPostfix, ClosingAngleSplitsShiftToken) {
  Parser p = make_parser("a >> b", D::Generic);
  p.advance();
  auto first = p.expect_closing_angle();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->text(), ">");
  EXPECT_EQ(first->start + 1, first->end);
  auto second = p.expect_closing_angle();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->text(), ">");
  EXPECT_EQ(second->start, first->end);
  auto missing = p.expect_closing_angle();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Expected Gt, got Var");
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// ---- long and deep input ----

double seconds_to_parse(const std::string& sql, D dialect) {
  auto start = std::chrono::steady_clock::now();
  auto r = parse_expression(sql, dialect);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(ParserPostfix, LongPostfixChainsAreLinear) {
  struct Case {
    const char* head;
    const char* step;
    D dialect;
  } const cases[] = {
      {"a", ".f", D::Generic},
      {"a", "[1]", D::DuckDB},
      {"a", "::INT", D::PostgreSQL},
      {"a", " -> 'k'", D::PostgreSQL},
      {"a", ".m(1)", D::Generic},
  };
  for (const auto& c : cases) {
    auto chain = [&](int n) {
      std::string sql = c.head;
      for (int i = 0; i < n; ++i) sql += c.step;
      return sql;
    };
    const double small = seconds_to_parse(chain(5'000), c.dialect);
    const double large = seconds_to_parse(chain(50'000), c.dialect);
    EXPECT_LT(large, 30 * small + 0.5) << c.step;
  }
}

TEST(ParserPostfix, DeepArrayLiteralInExpressionPosition) {
  const std::size_t depth = 100'000;
  const std::string sql = std::string(depth, '[') + std::string(depth, ']');
  auto r = parse_expression(sql, D::DuckDB);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_TRUE(r->is(NodeKind::ArrayFunc));
}

TEST(ParserPostfix, ManyValuesRows) {
  std::string sql = "VALUES ";
  for (int i = 0; i < 20'000; ++i) sql += (i ? ", (" : "(") + std::to_string(i) + ", 'x')";
  Parser p = make_parser(sql, D::Generic);
  auto r = p.parse_values(false);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->as<Values>().expressions.size(), 20'000u);
}

TEST(ParserPostfix, EmptySelectItemIsAnError) {
  Parser p = make_parser("SELECT ,", D::Generic);
  auto r = p.parse_select_core();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
  EXPECT_EQ(r.error().start, 7u);  // the comma
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// Aliases and parameters written as quoted identifiers keep their quoting (the quoted and the
// unquoted name differ in most dialects).
TEST(ParserPostfix, QuotedAliasesAndParametersStayQuoted) {
  struct Case {
    const char* sql;
    D dialect;
  } const cases[] = {
      {"(a, b) AS \"T\"", D::ClickHouse},
      {"[1 AS \"A\"]", D::ClickHouse},
      {"(\"X\", y) -> 1", D::ClickHouse},
  };
  for (const auto& c : cases) {
    auto r = parse_expression(c.sql, c.dialect);
    ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
    const Identifier* name = nullptr;
    if (r->is(NodeKind::Alias)) name = &r->as<Alias>().alias;
    else if (r->is(NodeKind::ArrayFunc)) name = &r->as<ArrayConstructor>().expressions.at(0).as<Alias>().alias;
    else if (r->is(NodeKind::Lambda)) name = &r->as<LambdaExpr>().parameters.at(0);
    ASSERT_NE(name, nullptr) << c.sql;
    EXPECT_TRUE(name->quoted) << c.sql;
  }
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// Nesting that recurses through the expression levels runs behind the stack guard.
TEST(ParserPostfix, DeeplyNestedFormsDoNotExhaustTheStack) {
  const int depth = 20'000;
  struct Case {
    std::string open;
    std::string close;
    D dialect;
  } const cases[] = {
      {"x[", "]", D::DuckDB},
      {"(", ")", D::Generic},
      {"f(", ")", D::Generic},
      {"x -> ", "", D::DuckDB},
      {"t.m(", ")", D::Generic},
  };
  for (const auto& c : cases) {
    std::string sql;
    for (int i = 0; i < depth; ++i) sql += c.open;
    sql += "1";
    for (int i = 0; i < depth; ++i) sql += c.close;
    auto r = parse_expression(sql, c.dialect);
    EXPECT_TRUE(r.ok()) << c.open << ": " << (r.ok() ? "" : r.error().message);
  }
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// Brackets and braces read as values (option values, JSON arguments, CONNECT_BY_ROOT operands).
TEST(ParserPostfix, BracketExpressions) {
  struct Case {
    const char* sql;
    bool with_base;
    const char* expected;
  } const cases[] = {
      {"[]", false, "Array()"},
      {"[1, 2]", false, "Array(1,2)"},
      {"[]", true, "base"},
      {"[1]", true, "Subscript(base,1)"},
      {"[1, 2]", true, "Subscript(Subscript(base,1),2)"},
      {"{'a': 1, 'b': 2}", false, "Struct(NamedArgument(a=>1),NamedArgument(b=>2))"},
      {"{a: 1}", false, "Struct(NamedArgument(=>1))"},
      {"{}", false, "Struct()"},
      {"[1 => 2]", false, "Array(NamedArgument(=>2))"},
      {"[1: 2]", false, "Array(NamedArgument(=>2))"},
      {"[:2]", false, "Array(Slice(2))"},
      {"[::2]", false, "Array(Slice(2))"},
      {"[x + 1 : 3]", false, "Array(Slice(Add(x,1),3))"},
      {"[x + 1 : -: 2]", false, "Array(Slice(Add(x,1),Neg(1),2))"},
      {"[x + 1 : 3 :]", false, "Array(Slice(Add(x,1),3))"},
      {"[x * 2 FOR x IN list IF x > 1]", false, "Comprehension(Mul(x,2),x,list,Gt(x,1))"},
      {"[x FOR x, i IN list]", false, "Comprehension(x,x,i,list)"},
      {"[x FOR x list]", false, "error: Expected IN in comprehension"},
      {"x", false, "none"},
      {"x", true, "base"},
  };
  for (const auto& c : cases) {
    Parser p = make_parser(c.sql, D::DuckDB);
    std::optional<Expression> base;
    if (c.with_base) base = column_node_for_test("base");
    EXPECT_EQ(maybe_shape(p.parse_bracket_expression(std::move(base))), c.expected) << c.sql;
  }
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// Every prefix of a well-formed text either parses or fails with a Parse error (never another
// kind of error, never a crash).
TEST(ParserPostfix, EveryPrefixEndsInAResultOrAParseError) {
  struct Case {
    const char* sql;
    D dialect;
  } const cases[] = {
      {"v:a.b[0].c::INT", D::Snowflake},
      {"v:a[b.c].d['x y']", D::Snowflake},
      {"x -> 'a' ->> 'b' #> '{a}' #>> '{b}'", D::PostgreSQL},
      {"x[1:2:3][:-:2][1]", D::DuckDB},
      {"[[1, 2][1], [x FOR x, i IN xs IF x > 1]]", D::DuckDB},
      {"(a, b) -> a + b", D::Generic},
      {"f(a => 1, b := 2, x -> x, TABLE t, 1 /* c */)", D::Generic},
      {"t.* APPLY(sum) EXCEPT (a) REPLACE (x AS y) APPLY length", D::ClickHouse},
      {"bitAnd(bitOr(a, b), c) + quantile(0.5)(x)", D::ClickHouse},
      {"SAFE.DIVIDE(a, b).c", D::BigQuery},
      {"j::a::$b::%c::?d", D::SingleStore},
      {"MAP[1 => 2, 3 => 4]", D::Materialize},
      {"(SELECT 1) UNION (SELECT 2) ORDER BY 1 LIMIT 1", D::Generic},
      {"((a AS x, b AS y), c) AS t", D::ClickHouse},
      {"IF c THEN a ELSE b END", D::Generic},
      {"NEXT VALUE FOR db.s.seq OVER (ORDER BY id)", D::TSQL},
  };
  for (const auto& c : cases) {
    auto tokens = tokenize(std::string_view(c.sql), test_tokenizer_config(c.dialect));
    ASSERT_TRUE(tokens.ok());
    for (std::size_t n = 1; n <= tokens->size(); ++n) {
      const Token& last = (*tokens)[n - 1];
      std::string prefix(std::string_view(c.sql).substr(0, last.end));
      auto r = parse_expression(prefix, c.dialect);
      if (!r.ok()) {
        EXPECT_EQ(r.error().kind, CoreError::Kind::Parse) << prefix << ": " << r.error().message;
      }
    }
  }
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// Through the statement entry the depth limit may refuse the tree, but with a clear error.
TEST(ParserPostfix, DeepArrayLiteralThroughTheStatementEntry) {
  const std::size_t depth = 100'000;
  const std::string sql = "SELECT " + std::string(depth, '[') + "1" + std::string(depth, ']');
  auto r = parse_statements(sql, D::DuckDB);
  if (!r.ok()) {
    EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
    EXPECT_NE(r.error().message.find("E_GUARD_"), std::string::npos) << r.error().message;
  }
}

}  // namespace
}  // namespace zsql::test

namespace zsql::test {
namespace {

// A column in short: [table.]name, a ' after a quoted part, (+) for the outer-join mark and the
// trailing comments after #; other nodes show their kind (and the node they wrap, if any).
std::string show_column_form(const Expression& e) {
  if (const Column* c = e.get_if<Column>()) {
    std::string out;
    if (c->table) out += c->table->name + (c->table->quoted ? "'" : "") + ".";
    out += c->name.name + (c->name.quoted ? "'" : "");
    if (c->join_mark) out += " (+)";
    for (const auto& comment : c->trailing_comments) out += " #" + comment;
    return out;
  }
  std::string out(e.kind_name());
  if (const DotAccess* d = e.get_if<DotAccess>()) out += "(" + show_column_form(d->this_) + ")";
  if (const Cast* c = e.get_if<Cast>()) out += "(" + show_column_form(c->this_) + ")";
  if (const MethodCall* m = e.get_if<MethodCall>()) out += "(" + show_column_form(m->this_) + ")";
  return out;
}

// Names written with name tokens become columns without passing through an Identifier; the token
// after the name still decides every other form (calls, method calls, outer-join marks, lambdas,
// pseudocolumns), and trailing comments stay with the column.
TEST(ParserPostfix, ColumnNamesAndTheFormsNextToThem) {
  struct Case {
    const char* sql;
    DialectType dialect;
    const char* expected;
  } cases[] = {
      {"a", DialectType::Generic, "a"},
      {"\"a\"", DialectType::Generic, "a'"},
      {"t.a", DialectType::Generic, "t.a"},
      {"\"t\".\"a\"", DialectType::Generic, "t'.a'"},
      {"a.b.c", DialectType::Generic, "dot(a.b)"},
      {"t.a::INT", DialectType::Generic, "cast(t.a)"},
      {"a /* c */", DialectType::Generic, "a #/* c */"},
      {"t.a /* c */", DialectType::Generic, "t.a #/* c */"},
      {"t.f(1)", DialectType::Generic, "method_call(t)"},
      {"t.a (+)", DialectType::Oracle, "t.a (+)"},
      {"x -> x", DialectType::Generic, "lambda"},
      {"ROWNUM", DialectType::Oracle, "pseudocolumn"},
      {"\"ROWNUM\"", DialectType::Oracle, "ROWNUM'"},
      {"ROWNUM", DialectType::PostgreSQL, "ROWNUM"},
      {"t.*", DialectType::Generic, "star"},
      {"t.select", DialectType::Generic, "t.select"},
  };
  for (const auto& c : cases) {
    auto r = parse_expression(c.sql, c.dialect);
    ASSERT_TRUE(r.ok()) << c.sql << ": " << r.error().message;
    EXPECT_EQ(show_column_form(*r), c.expected) << c.sql;
  }
}

}  // namespace
}  // namespace zsql::test
