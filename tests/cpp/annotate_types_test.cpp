#include "optimizer/annotate_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast/accessors.hpp"
#include "ast/walk.hpp"
#include "optimizer/optimizer.hpp"
#include "optimizer/schema_overlay.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

// ---- a compact notation of types, so that cases read as the types they expect ----

std::string notation(const DataType& t);

std::string with_numbers(std::string name, std::optional<uint32_t> a, std::optional<uint32_t> b = std::nullopt) {
  if (!a && !b) return name;
  name += "(" + (a ? std::to_string(*a) : std::string("-"));
  if (b) name += "," + std::to_string(*b);
  return name + ")";
}

std::string notation(const DataType& t) {
  using T = DataType::Tag;
  switch (t.tag()) {
    case T::Boolean: return "BOOLEAN";
    case T::TinyInt: return "TINYINT";
    case T::SmallInt: return "SMALLINT";
    case T::Int: {
      const auto& v = t.as<DataType::Int>();
      return with_numbers(v.integer_spelling ? "INTEGER" : "INT", v.length);
    }
    case T::BigInt: return with_numbers("BIGINT", t.as<DataType::BigInt>().length);
    case T::Float: return "FLOAT";
    case T::Double: return with_numbers("DOUBLE", t.as<DataType::Double>().precision, t.as<DataType::Double>().scale);
    case T::Decimal:
      return with_numbers("DECIMAL", t.as<DataType::Decimal>().precision, t.as<DataType::Decimal>().scale);
    case T::VarChar: {
      const auto& v = t.as<DataType::VarChar>();
      return with_numbers(v.parenthesized_length ? "VARCHAR()" : "VARCHAR", v.length);
    }
    case T::Text: return "TEXT";
    case T::VarBinary: return with_numbers("VARBINARY", t.as<DataType::VarBinary>().length);
    case T::Date: return "DATE";
    case T::Time: return t.as<DataType::Time>().precision || t.as<DataType::Time>().timezone ? "TIME*" : "TIME";
    case T::Timestamp:
      return t.as<DataType::Timestamp>().precision || t.as<DataType::Timestamp>().timezone ? "TIMESTAMP*" : "TIMESTAMP";
    case T::Interval: return t.as<DataType::Interval>().unit ? "INTERVAL*" : "INTERVAL";
    case T::Json: return "JSON";
    case T::JsonB: return "JSONB";
    case T::Array: {
      const auto& a = t.as<DataType::Array>();
      return "ARRAY<" + notation(*a.element_type) + ">" + (a.dimension ? "*" : "");
    }
    case T::Map: {
      const auto& m = t.as<DataType::Map>();
      return "MAP<" + notation(*m.key_type) + ", " + notation(*m.value_type) + ">";
    }
    case T::Struct: {
      std::string out = "STRUCT<";
      const auto& s = t.as<DataType::Struct>();
      for (std::size_t i = 0; i < s.fields.size(); ++i)
        out += (i ? ", " : "") + s.fields[i].name + " " + notation(*s.fields[i].data_type);
      return out + ">";
    }
    case T::Custom: return "CUSTOM " + t.as<DataType::Custom>().name;
    case T::Unknown: return "UNKNOWN";
    default: return "OTHER";
  }
}

std::string notation(const std::optional<DataType>& t) { return t ? notation(*t) : "none"; }

Expression parsed_statement(std::string_view sql, DialectType d = DialectType::Generic) {
  auto r = test::parse_statements(sql, d);
  if (!r.ok() || r->empty()) {
    ADD_FAILURE() << sql << ": " << (r.ok() ? "no statement" : r.error().message);
    return Expression();
  }
  return std::move(r->front());
}

// The projection of "SELECT <expression>".
Expression parsed_expression(std::string_view text, DialectType d = DialectType::Generic) {
  Expression select = parsed_statement("SELECT " + std::string(text), d);
  if (!select.is(NodeKind::Select) || select.as<Select>().expressions.empty()) return Expression();
  return std::move(select.as<Select>().expressions.front());
}

Expression number(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{std::move(text)}));
}
Expression column(std::string_view name) { return expr::column_from_name(name); }
template <class... E>
std::vector<Expression> nodes(E&&... items) {
  std::vector<Expression> out;
  (out.push_back(std::forward<E>(items)), ...);
  return out;
}
Expression cast_to(Expression e, DataType to) {
  Cast c;
  c.this_ = std::move(e);
  c.to = std::move(to);
  return Expression::make<NodeKind::Cast>(std::move(c));
}
Expression aggregate(std::string name, std::vector<Expression> args) {
  AggregateFunction f;
  f.name = std::move(name);
  f.args = std::move(args);
  return Expression::make<NodeKind::AggregateFunction>(std::move(f));
}

// "kind:TYPE" for every node that carries a type after annotation, in depth-first order.
std::string stored_types(const Expression& root) {
  std::string out;
  DfsIter it(root);
  while (const Expression* n = it.next()) {
    if (const DataType* t = expr::inferred_type(*n)) {
      if (!out.empty()) out += ' ';
      out += std::string(n->kind_name()) + ":" + notation(*t);
    }
  }
  return out;
}

std::string column_list(const std::vector<TypedColumn>& columns) {
  std::string out;
  for (const TypedColumn& c : columns) {
    if (!out.empty()) out += ", ";
    out += c.name + " " + notation(c.type);
  }
  return out;
}

SchemaColumns typed(std::initializer_list<std::pair<const char*, DataType>> list) {
  SchemaColumns out;
  for (const auto& [name, type] : list) out.emplace_back(name, clone(type));
  return out;
}

// t (a INT, b VARCHAR, d DECIMAL(10,2), arr ARRAY<BIGINT>, m MAP<VARCHAR, DOUBLE>, flag BOOLEAN, txt TEXT),
// u (a BIGINT, c DATE), db.s (x DOUBLE).
SchemaMap test_schema() {
  SchemaMap schema(std::nullopt);
  (void)schema.add_table("t", typed({{"a", DataType::Int{}},
                                     {"b", DataType::VarChar{}},
                                     {"d", DataType::Decimal{.precision = 10, .scale = 2}},
                                     {"arr", DataType::Array{.element_type = DataType(DataType::BigInt{})}},
                                     {"m", DataType::Map{.key_type = DataType(DataType::VarChar{}),
                                                         .value_type = DataType(DataType::Double{})}},
                                     {"flag", DataType::Boolean{}},
                                     {"txt", DataType::Text{}}}));
  (void)schema.add_table("u", typed({{"a", DataType::BigInt{}}, {"c", DataType::Date{}}}));
  (void)schema.add_table("db.s", typed({{"x", DataType::Double{}}}));
  return schema;
}

// ---- inference of single expressions ----

TEST(InferType, ParsedExpressions) {
  const SchemaMap schema = test_schema();
  SchemaOverlay overlay(&schema, std::nullopt);
  (void)overlay.add_table("t", typed({{"a", DataType::Int{}},
                                      {"d", DataType::Decimal{.precision = 10, .scale = 2}},
                                      {"txt", DataType::Text{}},
                                      {"flag", DataType::Boolean{}},
                                      {"arr", DataType::Array{.element_type = DataType(DataType::BigInt{})}},
                                      {"m", DataType::Map{.key_type = DataType(DataType::VarChar{}),
                                                          .value_type = DataType(DataType::Double{})}}}));
  const TypeContext context(&overlay);
  struct Case {
    const char* sql;
    const char* expected;
  };
  const Case cases[] = {
      // literals and operators
      {"1 + 2.0", "DOUBLE"},
      {"1 + 2.5", "DOUBLE"},
      {"TRUE + 1", "INT"},
      {"'x' + 1", "INT"},
      {"(a + 1)", "none"},
      {"(1) + 2", "INT"},
      {"1 + 2", "INT"},
      {"2147483648 * 1", "BIGINT"},
      {"1e3", "DOUBLE"},
      {"'abc'", "VARCHAR"},
      {"DATE '2020-01-01' + INTERVAL '1' DAY", "DATE"},
      {"INTERVAL '1' DAY + TIMESTAMP '2020-01-01 00:00:00'", "TIMESTAMP"},
      {"INTERVAL '1' DAY", "INTERVAL"},
      {"a = 1", "BOOLEAN"},
      {"a IN (1, 2)", "BOOLEAN"},
      {"a BETWEEN 1 AND 2", "BOOLEAN"},
      {"NOT flag", "BOOLEAN"},
      {"NULL", "none"},
      {"-a", "INT"},
      // casts
      {"CAST(a AS VARCHAR(10))", "VARCHAR(10)"},
      {"CAST(a AS DECIMAL(10, 2)) + 1", "DECIMAL(10,2)"},
      {"TRY_CAST(b AS DATE)", "DATE"},
      // columns: unqualified and qualified, typed through the overlay
      {"a", "INT"},
      {"t.a", "INT"},
      {"t.nope", "none"},
      {"zz", "none"},
      {"a + d", "DECIMAL(10,2)"},
      {"CAST(a AS VARCHAR(3)) + CAST(a AS VARCHAR(5))", "VARCHAR(3)"},
      {"CAST(a AS DECIMAL(5, 1)) + CAST(a AS DECIMAL(10, 2))", "DECIMAL(5,1)"},
      // CASE
      {"CASE WHEN flag THEN 1 ELSE NULL END", "none"},
      {"CASE WHEN flag THEN 1 END", "INT"},
      {"CASE WHEN flag THEN 1 ELSE 'x' END", "VARCHAR"},
      // functions with node kinds of their own
      {"FLOOR(a)", "DOUBLE"},
      {"FLOOR(d)", "DECIMAL(10,2)"},
      {"FLOOR(zz)", "none"},
      {"SUM(a)", "BIGINT"},
      {"SUM(d)", "DECIMAL(10,2)"},
      {"SUM(flag)", "DECIMAL"},
      {"SUM(zz)", "DECIMAL"},
      {"SUM(1.5)", "DOUBLE"},
      {"MIN(d)", "DECIMAL(10,2)"},
      {"COUNT(*)", "BIGINT"},
      {"AVG(a)", "DOUBLE"},
      {"UPPER(a)", "VARCHAR"},
      {"LENGTH(b)", "INT"},
      {"ROUND(a, 2)", "DOUBLE"},
      {"CURRENT_DATE", "DATE"},
      {"CURRENT_TIMESTAMP", "TIMESTAMP"},
      {"COALESCE(a, 1)", "none"},
      {"GREATEST(a, 2.5)", "DOUBLE"},
      {"GREATEST(zz, a)", "INT"},
      {"ARRAY[1, 2]", "none"},  // a constructor call, not an array literal
      {"arr[1]", "BIGINT"},
      {"m['k']", "DOUBLE"},
      {"txt[1]", "VARCHAR(1)"},
      {"zz[1]", "none"},
      // generic calls: the registry, the special names, the first argument
      {"frobnicate(1, 'x')", "INT"},
      {"frobnicate()", "none"},
      {"nvl(zz, d, 1)", "DECIMAL(10,2)"},
      {"iif(flag, 'x', 1)", "INT"},
      {"iif(flag, 'x')", "VARCHAR"},
      {"date_diff('day', a, a)", "INT"},
  };
  for (const Case& c : cases) {
    Expression e = parsed_expression(c.sql);
    EXPECT_EQ(notation(infer_type(context, e)), c.expected) << c.sql << "\n" << debug_text(e);
  }
}

TEST(InferType, BuiltNodes) {
  const TypeContext context(nullptr);
  struct Case {
    const char* name;
    Expression node;
    const char* expected;
  };
  std::vector<Case> cases;
  // Number texts: a signed 32-bit integer is INT, any other integer text BIGINT.
  for (auto [text, expected] :
       std::initializer_list<std::pair<const char*, const char*>>{{"2147483647", "INT"},
                                                                  {"2147483648", "BIGINT"},
                                                                  {"-2147483648", "INT"},
                                                                  {"-2147483649", "BIGINT"},
                                                                  {"+7", "INT"},
                                                                  {"1.0", "DOUBLE"},
                                                                  {"1E3", "DOUBLE"},
                                                                  {"", "BIGINT"},
                                                                  {"-", "BIGINT"},
                                                                  {"12a", "BIGINT"},
                                                                  {"99999999999999999999999", "BIGINT"}})
    cases.push_back({text, number(text), expected});
  cases.push_back({"lower-case generic upper", expr::function_call("upper", nodes(column("x"))), "VARCHAR"});
  cases.push_back({"generic coalesce", expr::function_call("coalesce", nodes(Expression(), number("2"))), "INT"});
  cases.push_back({"generic nullif", expr::function_call("NULLIF", nodes(number("2.5"), number("2"))), "DOUBLE"});
  cases.push_back({"generic unnest of an untyped value", expr::function_call("unnest", nodes(column("x"))), "none"});
  DataType date_array = DataType::Array{.element_type = DataType(DataType::Date{})};
  cases.push_back(
      {"generic unnest", expr::function_call("unnest", nodes(cast_to(column("x"), std::move(date_array)))), "DATE"});
  cases.push_back({"generic greatest", expr::function_call("greatest", nodes(number("1"), number("1.5"))), "DOUBLE"});
  cases.push_back(
      {"array literal", Expression::make<NodeKind::Array>(Array{nodes(number("1"), number("2.5"))}), "ARRAY<INT>"});
  cases.push_back({"empty array literal", Expression::make<NodeKind::Array>(Array{}), "ARRAY<UNKNOWN>"});
  cases.push_back(
      {"array of an untyped value", Expression::make<NodeKind::Array>(Array{nodes(column("x"))}), "ARRAY<UNKNOWN>"});
  cases.push_back({"aggregate array_agg", aggregate("array_agg", nodes(number("1"))), "VARCHAR"});
  cases.push_back({"aggregate percentile_cont without argument", aggregate("PERCENTILE_CONT", nodes()), "none"});
  cases.push_back({"aggregate sum without argument", aggregate("sum", nodes()), "DECIMAL"});
  cases.push_back({"aggregate sum of integers", aggregate("Sum", nodes(number("1"))), "BIGINT"});
  cases.push_back({"aggregate bool_or", aggregate("bool_or", nodes()), "BOOLEAN"});
  cases.push_back({"aggregate not in the table", aggregate("approx_top_k", nodes(number("1"))), "none"});
  for (const Case& c : cases) EXPECT_EQ(notation(infer_type(context, c.node)), c.expected) << c.name;
}

TEST(InferType, DialectFunctionKinds) {
  const TypeContext context(nullptr);
  struct Case {
    const char* sql;
    DialectType dialect;
    const char* expected;
  };
  const Case cases[] = {
      {"MAP_FROM_ENTRIES(x)", DialectType::Spark, "MAP<UNKNOWN, UNKNOWN>"},
      {"EXPLODE(CAST(x AS ARRAY<INT>))", DialectType::Spark, "INT"},
      {"EXPLODE(CAST(x AS MAP<STRING, INT>))", DialectType::Spark, "STRUCT<key OTHER, value INT>"},
      {"EXPLODE(x)", DialectType::Spark, "none"},
  };
  for (const Case& c : cases) {
    Expression e = parsed_expression(c.sql, c.dialect);
    std::optional<DataType> t = infer_type(context, e);
    EXPECT_EQ(notation(t), c.expected) << c.sql << "\n" << debug_text(e);
  }
}

TEST(CommonType, Rules) {
  struct Case {
    DataType a, b;
    const char* expected;
  };
  Case cases[] = {
      {DataType::Int{}, DataType::Int{}, "INT"},
      {DataType::Int{}, DataType::BigInt{}, "BIGINT"},
      {DataType::Double{}, DataType::Int{}, "DOUBLE"},
      {DataType::Boolean{}, DataType::TinyInt{}, "TINYINT"},
      {DataType::Decimal{.precision = 5}, DataType::Decimal{.precision = 9}, "DECIMAL(5)"},
      {DataType::VarChar{.length = 3}, DataType::Text{}, "VARCHAR(3)"},
      {DataType::VarChar{}, DataType::Int{}, "INT"},
      {DataType::Int{}, DataType::Date{}, "DATE"},
      {DataType::Date{}, DataType::Interval{.unit = "DAY"}, "DATE"},
      {DataType::Interval{}, DataType::Date{}, "DATE"},
      {DataType::Timestamp{.precision = 3}, DataType::Interval{}, "TIMESTAMP*"},
      {DataType::Interval{}, DataType::Timestamp{.precision = 3}, "TIMESTAMP*"},
      {DataType::Time{}, DataType::Date{}, "TIME"},
      {DataType::Json{}, DataType::Int{}, "INT"},
      {DataType::Json{}, DataType::Uuid{}, "UNKNOWN"},
      {DataType::Int{}, DataType::Json{}, "INT"},
      {DataType::Json{}, DataType::Json{}, "JSON"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(notation(common_type(c.a, c.b)), c.expected) << notation(c.a) << " / " << notation(c.b);
}

// ---- annotation of expressions ----

TEST(AnnotateExpression, StoresTypesOnVisitedNodesOnly) {
  const TypeContext context(nullptr);
  struct Case {
    const char* sql;
    const char* expected;
  };
  const Case cases[] = {
      {"SELECT 1 + 2.0", "add:DOUBLE"},
      {"SELECT CAST(1 AS INT) + 2", "add:INT cast:INT"},
      // Parentheses stop the annotation: nothing below them is visited.
      {"SELECT (CAST(1 AS INT)) + 2", "add:INT"},
      {"SELECT UPPER(CAST(1 AS INT))", "upper:VARCHAR cast:INT"},
      {"SELECT CASE WHEN TRUE THEN CAST(1 AS INT) END", "case:INT cast:INT"},
      {"SELECT foo(CAST(1 AS INT))", "function:INT cast:INT"},
      // Nodes whose type cannot be inferred keep nothing.
      {"SELECT x + 1", "add:INT"},
      {"SELECT x", ""},
  };
  for (const Case& c : cases) {
    Expression statement = parsed_statement(c.sql);
    annotate_expression(context, statement);
    EXPECT_EQ(stored_types(statement), c.expected) << c.sql;
  }
}

TEST(AnnotateExpression, KeepsEarlierTypeWhenNoneIsInferred) {
  Expression e = column("x");
  *expr::inferred_type_slot(e) = DataType(DataType::Date{});
  annotate_expression(TypeContext(nullptr), e);
  EXPECT_EQ(stored_types(e), "column:DATE");
}

// A left-deep chain of additions far deeper than any stack: annotated in one pass.
TEST(AnnotateExpression, DeepChainIsAnnotated) {
  Expression chain = number("1");
  for (int i = 0; i < 200000; ++i) {
    BinaryOp op;
    op.left = std::move(chain);
    op.right = number("2.5");
    chain = Expression::make<NodeKind::Add>(std::move(op));
  }
  annotate_expression(TypeContext(nullptr), chain);
  ASSERT_NE(expr::inferred_type(chain), nullptr);
  EXPECT_EQ(notation(*expr::inferred_type(chain)), "DOUBLE");
  EXPECT_EQ(notation(infer_type(TypeContext(nullptr), chain)), "DOUBLE");
}

// ---- the scope overlay ----

TEST(SchemaOverlay, Lookups) {
  SchemaMap inner(std::nullopt);
  (void)inner.add_table("orders", typed({{"id", DataType::Int{}}, {"only_inner", DataType::Date{}}}));
  (void)inner.add_table("items", typed({{"sku", DataType::VarChar{}}}));

  SchemaOverlay overlay(&inner, std::nullopt);
  EXPECT_FALSE(overlay.is_empty());  // the inner schema has tables
  overlay.add_table("Orders", typed({{"ID", DataType::BigInt{}}, {"Total", DataType::Double{}}}));
  overlay.add_table("empty", {});
  overlay.add_table("other", typed({{"total", DataType::Int{}}}));

  auto type_or_error = [&](std::string_view table, std::string_view column) {
    auto r = overlay.get_column_type(table, column);
    return r.ok() ? notation(r.value()) : to_string(r.error());
  };
  struct Case {
    const char* table;
    const char* column;
    std::string expected;
  };
  const Case cases[] = {
      {"orders", "id", "BIGINT"},  // the registered table shadows the inner one
      {"ORDERS", "Id", "BIGINT"},
      {"orders", "only_inner", to_string(SchemaError::missing_column("orders", "only_inner"))},
      {"empty", "x", to_string(SchemaError::missing_column("empty", "x"))},
      {"items", "sku", "VARCHAR"},  // forwarded
      // no own table holds it: the inner schema is asked with no table
      {"", "sku", to_string(inner.get_column_type("", "sku").error())},
      {"", "id", "BIGINT"},  // one own table holds it
      {"", "total", to_string(SchemaError::ambiguous_table("", "orders, other"))},
  };
  for (const Case& c : cases) EXPECT_EQ(type_or_error(c.table, c.column), c.expected) << c.table << "." << c.column;

  EXPECT_TRUE(overlay.has_column("orders", "total"));
  EXPECT_FALSE(overlay.has_column("orders", "only_inner"));
  auto names = overlay.column_names("ORDERS");
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(names.value(), (std::vector<std::string>{"id", "total"}));
  EXPECT_TRUE(overlay.column_names("items").ok());
  EXPECT_EQ(overlay.tables_with_column("TOTAL"), (std::vector<std::string>{"orders", "other"}));
  EXPECT_EQ(overlay.supported_table_args(), (std::vector<std::string_view>{"this", "db", "catalog"}));
}

TEST(SchemaOverlay, WithoutInnerProvider) {
  SchemaOverlay overlay(nullptr, std::nullopt);
  EXPECT_TRUE(overlay.is_empty());
  EXPECT_EQ(overlay.depth(), 1u);
  EXPECT_FALSE(overlay.dialect().has_value());
  auto missing = overlay.column_names("Nope");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), SchemaError::missing_table("nope"));
  EXPECT_EQ(overlay.get_column_type("", "c").error(), SchemaError::missing_column("", "c"));
  EXPECT_EQ(overlay.get_column_type("t", "c").error(), SchemaError::missing_column("t", "c"));
  overlay.add_table("t", typed({{"c", DataType::Int{}}, {"C", DataType::Date{}}}));  // the later one wins
  EXPECT_FALSE(overlay.is_empty());
  EXPECT_EQ(notation(overlay.get_column_type("T", "c").value()), "DATE");
  overlay.add_table("t", typed({{"z", DataType::Int{}}}));  // replaces the earlier table
  EXPECT_FALSE(overlay.has_column("t", "c"));
}

TEST(SchemaOverlay, DialectNormalisation) {
  SchemaMap inner(DialectType::BigQuery);
  (void)inner.add_table("orders", typed({{"inner_col", DataType::Int{}}}));
  SchemaOverlay bigquery(&inner, DialectType::BigQuery);
  bigquery.add_table("Orders", typed({{"Amount", DataType::Double{}}}));
  EXPECT_EQ(notation(bigquery.get_column_type("Orders", "AMOUNT").value()), "DOUBLE");
  // "orders" is not the registered table under BigQuery: the lookup goes to the inner schema.
  EXPECT_EQ(notation(bigquery.get_column_type("orders", "inner_col").value()), "INT");
  EXPECT_FALSE(bigquery.get_column_type("orders", "amount").ok());

  SchemaOverlay snowflake(nullptr, DialectType::Snowflake);
  snowflake.add_table("orders", typed({{"amount", DataType::Double{}}}));
  EXPECT_EQ(notation(snowflake.get_column_type("ORDERS", "Amount").value()), "DOUBLE");
  EXPECT_EQ(snowflake.column_names("Orders").value(), (std::vector<std::string>{"AMOUNT"}));
  EXPECT_EQ(snowflake.dialect(), DialectType::Snowflake);

  SchemaOverlay inherits(&inner, std::nullopt);
  EXPECT_EQ(inherits.dialect(), DialectType::BigQuery);
  EXPECT_EQ(inherits.depth(), 1u);
}

// ---- the walk over queries ----

struct WalkCase {
  const char* sql;
  const char* columns;  // the output columns
  const char* stored;   // the stored types, depth first
  DialectType dialect = DialectType::Generic;
};

void run_walk_cases(std::span<const WalkCase> cases, const SchemaProvider* schema) {
  for (const WalkCase& c : cases) {
    Expression statement = parsed_statement(c.sql, c.dialect);
    std::vector<TypedColumn> columns = annotate_types_walk(statement, schema, c.dialect);
    EXPECT_EQ(column_list(columns), c.columns) << c.sql;
    EXPECT_EQ(stored_types(statement), c.stored) << c.sql;
  }
}

TEST(AnnotateTypesWalk, QueriesWithSchema) {
  const SchemaMap schema = test_schema();
  const WalkCase cases[] = {
      {"SELECT a + 1 FROM t", "", "add:INT column:INT"},
      {"SELECT a + 1 AS x FROM t", "x INT", "alias:INT add:INT column:INT"},
      {"SELECT a, b AS bb, 1 AS one, 2 FROM t", "a INT, bb VARCHAR, one INT",
       "column:INT alias:VARCHAR column:VARCHAR alias:INT"},
      {"SELECT * FROM t", "", ""},
      // Only projections are annotated.
      {"SELECT a FROM t WHERE a + 1 > 2 GROUP BY a ORDER BY a + 1", "a INT", "column:INT"},
      {"SELECT t.a, u.a AS ua FROM t JOIN u ON t.a = u.a", "a INT, ua BIGINT", "column:INT alias:BIGINT column:BIGINT"},
      {"SELECT a FROM t JOIN u ON TRUE", "a UNKNOWN", ""},  // ambiguous
      {"SELECT x.a FROM t AS x", "a INT", "column:INT"},
      {"SELECT x.b, t.a FROM t AS x", "b VARCHAR, a INT", "column:VARCHAR column:INT"},  // t from the schema
      {"SELECT s.x, x AS y FROM db.s", "x DOUBLE, y DOUBLE", "column:DOUBLE alias:DOUBLE column:DOUBLE"},
      {"SELECT q.p FROM t AS q (p)", "p INT", "column:INT"},
      {"SELECT nope.z FROM nope", "z UNKNOWN", ""},
      // set operations: the left branch's columns; both branches annotated
      {"SELECT a FROM t UNION SELECT c FROM u", "a INT", "column:INT column:DATE"},
      {"(SELECT a FROM t) EXCEPT SELECT 1", "a INT", "subquery:INT column:INT"},
      // CTEs: column lists rename by position; only named projections are columns
      {"WITH c(x, y) AS (SELECT 1, a FROM t) SELECT x, y FROM c", "x INT, y UNKNOWN", "column:INT column:INT"},
      {"WITH c(x) AS (SELECT a, b FROM t) SELECT x, b FROM c", "x INT, b VARCHAR",
       "column:INT column:VARCHAR column:INT column:VARCHAR"},
      {"WITH c AS (SELECT a AS k FROM t), d AS (SELECT k FROM c) SELECT d.k FROM d", "k INT",
       "column:INT alias:INT column:INT column:INT"},
      // Every CTE is a table of the scope: k is held by c and d, so unqualified it stays untyped.
      {"WITH c AS (SELECT a AS k FROM t), d AS (SELECT k FROM c) SELECT k FROM d", "k UNKNOWN",
       "alias:INT column:INT column:INT"},
      // derived tables
      {"SELECT z.k FROM (SELECT a AS k FROM t) AS z", "k INT", "column:INT subquery:INT alias:INT column:INT"},
      {"SELECT k FROM (SELECT a AS k FROM t)", "k UNKNOWN", "subquery:INT alias:INT column:INT"},
      {"SELECT z.m FROM (SELECT a AS k FROM t) AS z (m)", "m INT", "column:INT subquery:INT alias:INT column:INT"},
      {"SELECT (SELECT 1.5) AS s", "s DOUBLE", "alias:DOUBLE subquery:DOUBLE"},
      // A scalar subquery is typed in the context of the projections: its own FROM is not registered.
      {"SELECT (SELECT a FROM t) AS s", "s UNKNOWN", ""},
      // UNNEST and table functions
      {"SELECT u.u FROM t, UNNEST(t.arr) AS u", "u BIGINT", "column:BIGINT unnest:BIGINT column:ARRAY<BIGINT>",
       DialectType::BigQuery},
      {"SELECT o FROM t, UNNEST(t.arr) WITH OFFSET AS o", "o UNKNOWN", "unnest:BIGINT column:ARRAY<BIGINT>",
       DialectType::BigQuery},
      // aliased table functions: one column named by the alias, or the names of the column list
      // EXPLODE in FROM is read as a generic call: typed by its argument, no columns registered
      {"SELECT e FROM t, EXPLODE(t.arr) AS e", "e UNKNOWN", "function:ARRAY<BIGINT> column:ARRAY<BIGINT>",
       DialectType::Spark},
      {"SELECT u FROM t, UNNEST(t.arr) AS u", "u BIGINT", "column:BIGINT unnest:BIGINT column:ARRAY<BIGINT>",
       DialectType::PostgreSQL},
      {"SELECT x FROM t, UNNEST(t.arr) AS u(x)", "x BIGINT", "column:BIGINT unnest:BIGINT column:ARRAY<BIGINT>",
       DialectType::PostgreSQL},
      {"SELECT u FROM t, LATERAL UNNEST(t.arr) AS u", "u BIGINT", "column:BIGINT unnest:BIGINT column:ARRAY<BIGINT>",
       DialectType::PostgreSQL},
      // statements that are not queries: only the node itself
      {"INSERT INTO t SELECT 1 + 1", "", ""},
      // a top-level parenthesised query
      {"(SELECT a FROM t)", "a INT", "subquery:INT column:INT"},
  };
  run_walk_cases(cases, &schema);
}

TEST(AnnotateTypesWalk, WithoutSchema) {
  const WalkCase cases[] = {
      {"SELECT 1 + 2.0 AS x", "x DOUBLE", "alias:DOUBLE add:DOUBLE"},
      {"SELECT a FROM t", "a UNKNOWN", ""},
      {"WITH c AS (SELECT 1 AS k) SELECT k, c.k AS k2 FROM c", "k INT, k2 INT",
       "column:INT alias:INT column:INT alias:INT"},
      {"SELECT e FROM x LATERAL VIEW EXPLODE(ARRAY(1, 2)) tf AS e", "e UNKNOWN", "", DialectType::Spark},
  };
  run_walk_cases(cases, nullptr);
}

// FROM items the parsers produce rarely in this shape, built directly: an aliased EXPLODE and an
// aliased UNNEST with an offset alias.
TEST(AnnotateTypesWalk, AliasedTableFunctions) {
  auto int_array = [] { return cast_to(column("x"), DataType::Array{.element_type = DataType(DataType::Int{})}); };
  auto select_from = [](std::vector<Expression> projections, Expression item) {
    Select select;
    select.expressions = std::move(projections);
    select.from = From{nodes(std::move(item))};
    return Expression::make<NodeKind::Select>(std::move(select));
  };
  auto aliased = [](Expression e, std::string_view name, std::vector<Identifier> columns) {
    Alias alias;
    alias.this_ = std::move(e);
    alias.alias = identifier_new(name);
    alias.column_aliases = std::move(columns);
    return Expression::make<NodeKind::Alias>(std::move(alias));
  };
  auto explode = [&] {
    UnaryFunc f;
    f.this_ = int_array();
    return Expression::make<NodeKind::Explode>(std::move(f));
  };
  auto unnest_with_offset = [&] {
    UnnestFunc u;
    u.this_ = int_array();
    u.offset_alias = identifier_new("o");
    return Expression::make<NodeKind::Unnest>(std::move(u));
  };
  std::vector<Identifier> one_name;
  one_name.push_back(identifier_new("c"));
  struct Case {
    const char* name;
    Expression statement;
    const char* columns;
  };
  Case cases[] = {
      {"explode without column list", select_from(nodes(column("t")), aliased(explode(), "t", {})), "t INT"},
      {"explode with a column list",
       select_from(nodes(column("c"), column("t")), aliased(explode(), "t", std::move(one_name))), "c INT, t UNKNOWN"},
      {"unnest with an offset alias",
       select_from(nodes(column("u"), column("o")), aliased(unnest_with_offset(), "u", {})), "u INT, o BIGINT"},
  };
  for (Case& c : cases)
    EXPECT_EQ(column_list(annotate_types_walk(c.statement, nullptr, std::nullopt)), c.columns) << c.name;
}

// ---- the optimizer's rule 11 ----

TEST(OptimizerTypeAnnotation, RuleElevenAnnotates) {
  const std::vector<uint8_t> only_types{11};
  OptimizerOptions options;
  Expression plain = optimize_pipeline(parsed_statement("SELECT 1 + 2.0 AS x"), options, only_types);
  EXPECT_EQ(stored_types(plain), "alias:DOUBLE add:DOUBLE");

  options.schema = std::make_shared<SchemaMap>(test_schema());
  Expression with_schema = optimize_pipeline(parsed_statement("SELECT a + d FROM t"), options, only_types);
  EXPECT_EQ(stored_types(with_schema), "add:DECIMAL(10,2) column:INT column:DECIMAL(10,2)");

  // The default list ends with canonicalization, which removes inferred types again.
  Expression full = optimize_pipeline(parsed_statement("SELECT 1 + 2.0 AS x"), options, default_optimizer_rules());
  EXPECT_EQ(stored_types(full), "");
}

}  // namespace
}  // namespace zsql
