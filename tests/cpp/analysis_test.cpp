// Query analysis: statement kinds, projections (names, kinds, transform functions, types,
// nullability, sources), relations and base tables, CTE names and facts, star projections, set
// operations, and a seeded run over mutated TPC-H queries that must never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "ast/accessors.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

using test::parse_statements;

Expression parse_one(std::string_view sql, DialectType d = DialectType::Generic) {
  return test::only_statement(sql, d);
}

// A schema table from "name:TYPE" column texts; a trailing ":pk", ":null" or ":notnull" sets the
// column's primary-key flag or its nullability.
SchemaTable table(std::string name, std::vector<std::string> columns, std::optional<std::string> schema = {},
                  std::vector<std::string> primary_key = {}, std::vector<std::string> aliases = {}) {
  SchemaTable t;
  t.name = std::move(name);
  t.schema = std::move(schema);
  t.primary_key = std::move(primary_key);
  t.aliases = std::move(aliases);
  for (const std::string& text : columns) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
    SchemaColumn c;
    c.name = parts.at(0);
    c.type = parts.size() > 1 ? parts[1] : "INT";
    for (std::size_t i = 2; i < parts.size(); ++i) {
      if (parts[i] == "pk") c.primary_key = true;
      if (parts[i] == "null") c.nullable = true;
      if (parts[i] == "notnull") c.nullable = false;
    }
    t.columns.push_back(std::move(c));
  }
  return t;
}

ValidationSchema schema_of(std::vector<SchemaTable> tables) {
  ValidationSchema s;
  s.tables = std::move(tables);
  return s;
}

Result<AnalyzeQueryResult> run(std::string_view sql, std::optional<ValidationSchema> schema = std::nullopt,
                               DialectType dialect = DialectType::Generic) {
  AnalyzeQueryOptions options;
  options.dialect = dialect;
  options.schema = std::move(schema);
  return analyze_query_impl(sql, options);
}

AnalyzeQueryResult analyze(std::string_view sql, std::optional<ValidationSchema> schema = std::nullopt,
                           DialectType dialect = DialectType::Generic) {
  auto r = run(sql, std::move(schema), dialect);
  EXPECT_TRUE(r.ok()) << sql << ": " << (r.ok() ? "" : to_string(r.error()));
  if (!r.ok()) return {};
  return std::move(r).value();
}

std::string opt(const std::optional<std::string>& s) { return s ? *s : "-"; }

// column@sourceName/alias:kind>table:confidence, "?" after the column for an unqualified one.
std::string render(const SourceRef& r) {
  return r.column + (r.unqualified ? "?" : "") + "@" + opt(r.source_name) + "/" + opt(r.source_alias) + ":" +
         std::string(source_kind_name(r.source_kind)) + ">" + opt(r.table) + ":" +
         std::string(confidence_name(r.confidence));
}

std::string render(const std::vector<SourceRef>& refs) {
  std::string out;
  for (const SourceRef& r : refs) out += (out.empty() ? "" : " ") + render(r);
  return out;
}

std::string render(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

std::string render(const TransformFunction& f) {
  return f.name + "(" + render(f.literal_args) + "|" + render(f.column_args) + ")";
}

std::string render(const RelationInfo& r) {
  return r.name + "/" + opt(r.alias) + ":" + std::string(source_kind_name(r.kind)) + "[" + render(r.columns) + "]" +
         opt(r.catalog) + "." + opt(r.schema) + "." + opt(r.table);
}

std::string render(const std::vector<RelationInfo>& rs) {
  std::string out;
  for (const RelationInfo& r : rs) out += (out.empty() ? "" : " ") + render(r);
  return out;
}

std::string render(const StarProjection& s) {
  return std::to_string(s.index) + ":" + opt(s.table) + "[" + render(s.expanded_columns) + "]";
}

std::string render(const std::vector<StarProjection>& ss) {
  std::string out;
  for (const StarProjection& s : ss) out += (out.empty() ? "" : " ") + render(s);
  return out;
}

TEST(AnalyzeQuery, StatementKindsAndFailures) {
  struct Case {
    const char* sql;
    const char* outcome;  // the shape, or the error's display text
  } cases[] = {
      {"SELECT 1", "select"},
      {"(SELECT 1)", "select"},
      {"PREPARE p AS SELECT a FROM t", "select"},
      {"SELECT 1 UNION SELECT 2", "set_operation"},
      {"(SELECT 1) EXCEPT SELECT 2", "set_operation"},
      {"INSERT INTO t SELECT 1", "Internal error: analyze_query requires a SELECT or set operation query"},
      {"UPDATE t SET a = 1", "Internal error: analyze_query requires a SELECT or set operation query"},
      {"CREATE TABLE t AS SELECT 1", "Internal error: analyze_query requires a SELECT or set operation query"},
      {"SELECT 1; SELECT 2", "Parse error at line 0, column 0: Expected 1 statement, found 2"},
      {"", "Parse error at line 0, column 0: Expected 1 statement, found 0"},
  };
  for (const Case& c : cases) {
    auto r = run(c.sql);
    std::string got = r.ok() ? std::string(query_shape_name(r->shape)) : to_string(r.error());
    EXPECT_EQ(got, c.outcome) << c.sql;
  }
  // Qualification against a schema fails the analysis with its own message.
  auto r = run("SELECT zz.* FROM a", schema_of({table("a", {"k"})}));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(to_string(r.error()), "Internal error: query analysis qualification failed: Unknown table: zz");
}

TEST(AnalyzeQuery, ProjectionNamesKindsAndTypes) {
  AnalyzeQueryResult r = analyze(
      "SELECT a + 1, b, CAST(SUM(x) AS INT), SUM(x) + 1, -1, NULL, a + b, t.*, x AS y, TRY_CAST(c AS TEXT), "
      "-CAST(2 AS INT), *, 'k' AS s FROM t");
  struct Want {
    const char* name;
    const char* kind;
    bool star;
    const char* star_table;
    const char* cast_type;
  } want[] = {
      {"-", "expression", false, "-", "-"}, {"b", "direct", false, "-", "-"},
      {"-", "cast", false, "-", "INT"},     {"-", "aggregation", false, "-", "-"},
      {"-", "constant", false, "-", "-"},   {"-", "constant", false, "-", "-"},
      {"-", "expression", false, "-", "-"}, {"*", "star", true, "t", "-"},
      {"y", "direct", false, "-", "-"},     {"-", "cast", false, "-", "TEXT"},
      {"-", "constant", false, "-", "-"},   {"*", "star", true, "-", "-"},
      {"s", "constant", false, "-", "-"},
  };
  ASSERT_EQ(r.projections.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const ProjectionInfo& p = r.projections[i];
    EXPECT_EQ(p.index, i);
    EXPECT_EQ(opt(p.name), want[i].name) << i;
    EXPECT_EQ(transform_kind_name(p.transform_kind), want[i].kind) << i;
    EXPECT_EQ(p.is_star, want[i].star) << i;
    EXPECT_EQ(opt(p.star_table), want[i].star_table) << i;
    EXPECT_EQ(opt(p.cast_type), want[i].cast_type) << i;
  }
  // The type hint is the projection's inferred type, else its core's.
  EXPECT_EQ(opt(r.projections[9].type_hint), "TEXT");
  EXPECT_EQ(opt(r.projections[12].type_hint), "VARCHAR");
  // Types are written for the analysis dialect.
  AnalyzeQueryResult s = analyze("SELECT CAST(a AS TEXT) FROM t", std::nullopt, DialectType::Snowflake);
  EXPECT_EQ(opt(s.projections[0].cast_type), "VARCHAR");
}

TEST(AnalyzeQuery, TransformFunctions) {
  struct Case {
    const char* projection;
    const char* function;  // "-" for none
  } cases[] = {
      {"MY_UDF(x, 'k')", "MY_UDF(k|x?@t/-:table>t:resolved)"},
      {"MY_UDF('day', TRUE, NULL, x, x)", "MY_UDF(day,true,NULL|x?@t/-:table>t:resolved)"},
      {"MY_UDF(a) + MY_UDF(b)", "-"},
      {"SUM(x)", "-"},
      {"a + 1", "-"},
      {"DATE_TRUNC('month', d)", "DATE_TRUNC(month|d?@t/-:table>t:resolved)"},
      {"EXTRACT(DAY FROM d)", "EXTRACT(day|d?@t/-:table>t:resolved)"},
      {"MY_UDF(DATE_TRUNC('month', d))", "-"},
      {"CAST(MY_UDF(q.x) AS INT)", "MY_UDF(|x@q/-:unknown>q:unknown)"},
  };
  for (const Case& c : cases) {
    AnalyzeQueryResult r = analyze(std::string("SELECT ") + c.projection + " FROM t");
    ASSERT_EQ(r.projections.size(), 1u) << c.projection;
    const auto& f = r.projections[0].transform_function;
    EXPECT_EQ(f ? render(*f) : "-", c.function) << c.projection;
  }
}

TEST(AnalyzeQuery, ArgumentTextsAndFieldTexts) {
  struct Case {
    const char* argument;
    const char* text;
  } cases[] = {{"'s'", "s"}, {"2.5", "2.5"}, {"FALSE", "false"}, {"NULL", "NULL"}, {"x", "-"}, {"x + 1", "-"}};
  for (const Case& c : cases) {
    Expression e = parse_one(std::string("SELECT ") + c.argument);
    const Expression& arg = e.payload<NodeKind::Select>().expressions.front();
    EXPECT_EQ(opt(literal_arg_text(arg, DialectType::Generic)), c.text) << c.argument;
  }
  EXPECT_EQ(opt(literal_arg_text(Expression::make<NodeKind::Identifier>(identifier_new("Abc")), DialectType::Generic)),
            "Abc");
  EXPECT_EQ(opt(literal_arg_text(Expression::make<NodeKind::DataType>(DataType(DataType::Text{})), DialectType::Generic)),
            "TEXT");
  EXPECT_EQ(opt(literal_arg_text(Expression::make<NodeKind::Var>(Var{.this_ = "v1"}), DialectType::Generic)), "v1");

  EXPECT_EQ(date_time_field_text(DateTimeField(DateTimeField::DayOfWeek{})), "day_of_week");
  EXPECT_EQ(date_time_field_text(DateTimeField(DateTimeField::TimezoneMinute{})), "timezone_minute");
  EXPECT_EQ(date_time_field_text(DateTimeField(DateTimeField::WeekWithModifier{"MONDAY"})), "week(MONDAY)");
  EXPECT_EQ(date_time_field_text(DateTimeField(DateTimeField::Custom{"FortNight"})), "FortNight");
}

TEST(AnalyzeQuery, ColumnSourcesFromTheScope) {
  struct Case {
    const char* sql;  // the first projection is resolved
    const char* refs;
  } cases[] = {
      {"SELECT q.x FROM a", "x@q/-:unknown>q:unknown"},
      {"SELECT x FROM a, b", "x?@-/-:unknown>-:ambiguous"},
      {"SELECT x FROM db.a", "x?@a/-:table>db.a:resolved"},
      {"SELECT x FROM db.a AS s", "x?@s/s:table>db.a:resolved"},
      {"SELECT s.x FROM db.a AS s", "x@s/s:table>db.a:resolved"},
      {"SELECT x", "x?@-/-:unknown>-:unknown"},
      {"SELECT a + a + t.* FROM t", "a?@t/-:table>t:resolved"},
      {"SELECT x + (SELECT MAX(y) FROM u) FROM t", "x?@t/-:table>t:resolved y?@t/-:table>t:resolved"},
      {"SELECT s.x FROM (SELECT 1 AS x) AS s", "x@s/-:derived_table>s:resolved"},
  };
  for (const Case& c : cases) {
    Expression e = parse_one(c.sql);
    Scope scope = build_scope(e);
    const Expression& projection = e.payload<NodeKind::Select>().expressions.front();
    EXPECT_EQ(render(resolve_column_sources(projection, scope)), c.refs) << c.sql;
  }
}

TEST(AnalyzeQuery, UpstreamPrefersLineageAndFallsBackToTheScope) {
  AnalyzeQueryResult r = analyze(
      "WITH c AS (SELECT a, b FROM db.t AS x) SELECT c.a, c.b + 1, 1 AS one FROM c");
  EXPECT_EQ(render(r.projections[0].upstream), "a@db.t/x:table>db.t:resolved");
  EXPECT_EQ(render(r.projections[1].upstream), "b@db.t/x:table>db.t:resolved");
  EXPECT_EQ(render(r.projections[2].upstream), "");
  // A derived table is traced to the table it reads.
  r = analyze("SELECT s.v FROM (SELECT u.v FROM u) AS s");
  EXPECT_EQ(render(r.projections[0].upstream), "v@u/-:table>u:resolved");
}

TEST(AnalyzeQuery, NullabilityRules) {
  struct Case {
    const char* sql;
    const char* nullability;  // one letter per projection: n non_null, y nullable, u unknown
  } cases[] = {
      {"SELECT COALESCE(a, 1), COALESCE(NULL, NULL), COALESCE(a, b), COUNT(x), SUM(x) FROM t", "nyunu"},
      {"SELECT TRY_CAST(x AS INT), CAST(1 AS INT), (1), 'x' AS s, NULL AS n, TRUE FROM t", "unnnyn"},
      {"SELECT a.x, b.y FROM a LEFT JOIN b ON a.k = b.k", "uy"},
      {"SELECT a.x, b.y FROM a RIGHT JOIN b ON a.k = b.k", "yu"},
      {"SELECT a.x, b.y, c.z FROM a FULL JOIN b ON a.k = b.k JOIN c ON c.k = a.k", "yyu"},
      {"SELECT A.x, B.y FROM a AS A LEFT OUTER JOIN b AS B ON 1 = 1", "uy"},
      {"SELECT x FROM a LEFT JOIN b ON 1 = 1", "u"},
  };
  for (const Case& c : cases) {
    AnalyzeQueryResult r = analyze(c.sql);
    std::string got;
    for (const ProjectionInfo& p : r.projections)
      got += p.nullability == Nullability::NonNull ? 'n' : p.nullability == Nullability::Nullable ? 'y' : 'u';
    EXPECT_EQ(got, c.nullability) << c.sql;
  }
}

TEST(AnalyzeQuery, NullabilityFromTheSchema) {
  ValidationSchema schema = schema_of({
      table("a", {"k:INT:null", "x:TEXT:null", "n:INT:notnull", "p:INT:pk:null", "w:INT"}, std::nullopt, {"K"}),
      table("orders", {"id:BIGINT:notnull", "note:TEXT:null"}, "db"),
      table("people", {"name:TEXT:notnull"}, std::nullopt, {}, {"Humans"}),
  });
  struct Case {
    const char* sql;
    const char* nullability;
  } cases[] = {
      // A column named in the table's primary-key list is non-null whatever its own flag says.
      {"SELECT k, x, n, p, w FROM a", "nynnu"},
      // An alias is resolved to its table before the lookup (schema and name variant).
      {"SELECT t.id, t.note FROM db.orders AS t", "ny"},
      {"SELECT name FROM humans", "n"},
      // The outer-join side wins over the schema.
      {"SELECT a.n, o.id FROM a LEFT JOIN db.orders AS o ON a.k = o.id", "ny"},
  };
  for (const Case& c : cases) {
    AnalyzeQueryResult r = analyze(c.sql, schema);
    std::string got;
    for (const ProjectionInfo& p : r.projections)
      got += p.nullability == Nullability::NonNull ? 'n' : p.nullability == Nullability::Nullable ? 'y' : 'u';
    EXPECT_EQ(got, c.nullability) << c.sql;
  }
  // The map itself: ASCII-only lower-casing, later entries winning.
  SchemaNullabilityMap map = build_nullability_map(schema_of({
      table("T\xC3\x84", {"C:INT:null"}),
      table("t\xC3\x84", {"c:INT:notnull"}),
  }));
  ASSERT_EQ(map.entries.size(), 1u);
  auto it = map.entries.find({"t\xC3\x84", "c"});
  ASSERT_NE(it, map.entries.end());
  EXPECT_EQ(it->second.nullable, std::optional<bool>(false));
}

TEST(AnalyzeQuery, OuterJoinRelations) {
  auto names = [](std::string_view sql) {
    std::vector<std::string> v;
    for (const std::string& s : outer_join_nullable_relations(parse_one(sql))) v.push_back(s);
    std::sort(v.begin(), v.end());
    return render(v);
  };
  EXPECT_EQ(names("SELECT 1 FROM A LEFT JOIN B ON 1 = 1"), "b");
  EXPECT_EQ(names("SELECT 1 FROM a JOIN b ON 1 = 1 RIGHT JOIN c ON 1 = 1"), "a,b");
  EXPECT_EQ(names("SELECT 1 FROM a FULL JOIN (SELECT 1) AS s ON 1 = 1"), "a,s");
  EXPECT_EQ(names("SELECT 1 FROM a LEFT JOIN (SELECT 1) ON 1 = 1"), "");
  EXPECT_EQ(names("SELECT 1 FROM a LEFT JOIN b ON 1 = 1 UNION SELECT 1 FROM c LEFT JOIN d ON 1 = 1"), "b");
  EXPECT_EQ(names("INSERT INTO t SELECT 1"), "");
}

TEST(AnalyzeQuery, RelationsAndBaseTables) {
  AnalyzeQueryResult r = analyze(
      "WITH c AS (SELECT k FROM db.base) SELECT * FROM c JOIN z.t AS x ON c.k = x.k "
      "WHERE x.k IN (SELECT k FROM db.base) AND EXISTS (SELECT 1 FROM (SELECT k FROM db.base) AS d)");
  EXPECT_EQ(render(r.relations), "c/-:cte[k]-.-.- z.t/x:table[]-.z.t");
  EXPECT_EQ(render(r.base_tables), "db.base/-:table[]-.db.base z.t/x:table[]-.z.t");
  // A table read only inside a FROM subquery is a base table, and no relation.
  r = analyze("SELECT s.a FROM (SELECT a FROM u) AS s");
  EXPECT_EQ(render(r.relations), "s/s:derived_table[a]-.-.-");
  EXPECT_EQ(render(r.base_tables), "u/-:table[]-.-.u");
  // The sources of both branches of a union, once each, sorted by name then alias.
  r = analyze("SELECT a FROM t AS y UNION SELECT b FROM u UNION SELECT c FROM t UNION SELECT d FROM t AS x");
  EXPECT_EQ(render(r.relations), "t/-:table[]-.-.t t/x:table[]-.-.t t/y:table[]-.-.t u/-:table[]-.-.u");
  EXPECT_EQ(render(r.base_tables), "t/y:table[]-.-.t u/-:table[]-.-.u");
  // With a schema, table relations list their columns.
  r = analyze("SELECT * FROM cat.db.t", schema_of({table("t", {"a", "b"}, "db")}));
  EXPECT_EQ(render(r.relations), "cat.db.t/-:table[]cat.db.t");
  r = analyze("SELECT * FROM db.t", schema_of({table("t", {"a", "b"}, "db")}));
  EXPECT_EQ(render(r.relations), "db.t/-:table[a,b]-.db.t");
}

TEST(AnalyzeQuery, CteNamesAndFacts) {
  AnalyzeQueryResult r = analyze(
      "WITH a (x, y) AS (WITH b AS (SELECT 1 AS one) SELECT one, 2 FROM b), b AS (SELECT u.v, w AS ww FROM u) "
      "SELECT * FROM a, (WITH z AS (SELECT 1) SELECT * FROM z) AS q");
  EXPECT_EQ(render(r.ctes), "a,b");
  ASSERT_EQ(r.cte_facts.size(), 2u);
  EXPECT_EQ(r.cte_facts[0].name, "a");
  EXPECT_EQ(render(r.cte_facts[0].columns), "x,y");
  EXPECT_EQ(r.cte_facts[0].body_sql, "WITH b AS (SELECT 1 AS one) SELECT one, 2 FROM b");
  EXPECT_EQ(render(r.cte_facts[0].output_columns), "one");
  EXPECT_EQ(render(r.cte_facts[1].columns), "");
  EXPECT_EQ(render(r.cte_facts[1].output_columns), "v,ww");
  // The CTEs of set-operation branches and of CTE bodies, in visiting order.
  EXPECT_EQ(render(collect_cte_names(parse_one(
                "WITH p AS (WITH q AS (SELECT 1) SELECT 1) (WITH r AS (SELECT 1) SELECT 1) UNION "
                "(WITH s AS (SELECT 1), p AS (SELECT 2) SELECT 1)"))),
            "p,q,r,s");
  // CTE bodies are written for the analysis dialect.
  r = analyze("WITH c AS (SELECT CAST(a AS TEXT) FROM t) SELECT * FROM c", std::nullopt, DialectType::Snowflake);
  EXPECT_EQ(r.cte_facts[0].body_sql, "SELECT CAST(a AS VARCHAR) FROM t");
}

TEST(AnalyzeQuery, StarProjectionsOfTheParsedQuery) {
  ValidationSchema ab = schema_of({table("a", {"k", "x"}), table("b", {"k", "y"}), table("tbl", {"c1"}, "db")});
  SchemaMap map = build_schema_map(ab, DialectType::Generic);
  struct Case {
    const char* sql;
    bool with_schema;
    const char* stars;
    DialectType dialect = DialectType::Generic;
  } cases[] = {
      {"SELECT *, a.*, 1 AS x, b.* FROM a JOIN b ON a.k = b.k", true, "0:-[k,x,k,y] 1:a[k,x] 3:b[k,y]"},
      {"SELECT A.* FROM a", true, "0:A[k,x]"},
      {"SELECT \xC3\x84.* FROM \xC3\xA4", true, "0:\xC3\x84[]"},
      {"SELECT tbl.* FROM tbl AS t", true, "0:tbl[c1]"},
      {"SELECT tbl.* FROM db.tbl AS t", false, "0:tbl[]"},
      {"SELECT x.* FROM db.tbl AS x", true, "0:x[c1]"},
      {"SELECT (a.*) FROM a", true, "0:a[k,x]"},
      {"SELECT * FROM a JOIN a ON 1 = 1", true, "0:-[k,x]"},
      {"SELECT * FROM a JOIN b ON 1 = 1 JOIN a ON 1 = 1", true, "0:-[k,x,k,y,k,x]"},
      {"SELECT * FROM a", false, "0:-[]"},
      {"SELECT *", true, "0:-[]"},
      {"SELECT s.*, * FROM (SELECT 1 AS one, b.y FROM b) AS s", false, "0:s[one,y] 1:-[one,y]"},
      {"WITH c (p, q) AS (SELECT 1, 2), d AS (SELECT k FROM a) SELECT * FROM c, d", false, "0:-[p,q,k]"},
      {"SELECT * EXCEPT (x) FROM a", true, "0:-[k,x]", DialectType::BigQuery},
  };
  for (const Case& c : cases) {
    Expression e = parse_one(c.sql, c.dialect);
    Scope scope = build_scope(e);
    const Select& select = e.payload<NodeKind::Select>();
    std::vector<std::string> names;
    if (select.from.has_value())
      for (const Expression& item : select.from->expressions)
        if (auto n = from_item_reference_name(item)) names.push_back(*n);
    for (const Join& j : select.joins)
      if (auto n = from_item_reference_name(j.this_)) names.push_back(*n);
    auto stars = collect_star_projections(select.expressions, scope, names, c.with_schema ? &map : nullptr);
    EXPECT_EQ(render(stars), c.stars) << c.sql;
  }
  // Without FROM names, every source of the scope in byte order.
  Expression e = parse_one("SELECT * FROM b, a");
  EXPECT_EQ(render(collect_star_projections(e.payload<NodeKind::Select>().expressions, build_scope(e), {}, &map)),
            "0:-[k,x,k,y]");
  // Through analyze_query: the query as written, before qualification expands the stars.
  AnalyzeQueryResult r = analyze("SELECT *, a.* FROM a", ab);
  EXPECT_EQ(render(r.star_projections), "0:-[k,x] 1:a[k,x]");
  ASSERT_EQ(r.projections.size(), 4u);
  EXPECT_EQ(opt(r.projections[0].name), "k");
  EXPECT_FALSE(r.projections[0].is_star);
  // The stars of a set operation's first SELECT are looked up among that SELECT's sources, the
  // CTEs of the statement's WITH clause included.
  r = analyze("WITH c AS (SELECT 1 AS one) SELECT * FROM a UNION SELECT * FROM c", ab);
  EXPECT_EQ(render(r.star_projections), "0:-[k,x]");
  r = analyze("WITH c AS (SELECT 1 AS one) (SELECT c.*, a.* FROM c, a UNION SELECT 1, 2) EXCEPT SELECT * FROM b", ab);
  EXPECT_EQ(render(r.star_projections), "0:c[one] 1:a[k,x]");
}

TEST(AnalyzeQuery, SetOperations) {
  AnalyzeQueryResult r = analyze("(SELECT a FROM t UNION ALL SELECT b FROM u) EXCEPT SELECT 1 INTERSECT SELECT c FROM v");
  ASSERT_EQ(r.shape, QueryShape::SetOperation);
  std::string got;
  for (const SetOperationInfo& s : r.set_operations) {
    got += s.kind + (s.all ? "/all" : "") + (s.distinct ? "/distinct" : "") + "[" + render(s.output_columns) + "](";
    for (const SetOperationBranch& b : s.branches) {
      got += std::to_string(b.index) + std::string(branch_role_name(b.role)) + ":";
      for (const ProjectionInfo& p : b.projections) got += render(p.upstream) + ";";
    }
    got += ") ";
  }
  EXPECT_EQ(got,
            "intersect[a](0value:a@t/-:table>t:resolved b@u/-:table>u:resolved;1filter:c@v/-:table>v:resolved;) "
            "except[a](0value:a@t/-:table>t:resolved b@u/-:table>u:resolved;1filter:;) "
            "union/all[a](0value:a@t/-:table>t:resolved;1value:b@u/-:table>u:resolved;) ");
  // The inner set operation of a chain comes after the outer one; a branch reading no table uses
  // the enclosing scope; the query's own projections trace every branch.
  r = analyze("SELECT x FROM t INTERSECT SELECT 1 INTERSECT SELECT y FROM u");
  ASSERT_EQ(r.set_operations.size(), 2u);
  EXPECT_EQ(render(r.set_operations[0].branches[1].projections[0].upstream), "y@u/-:table>u:resolved");
  EXPECT_EQ(branch_role_name(r.set_operations[1].branches[1].role), "filter");
  EXPECT_EQ(render(r.projections[0].upstream), "x@t/-:table>t:resolved y@u/-:table>u:resolved");
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AnalyzeQuery, MutatedTpchQueriesNeverCrash) {
  ValidationSchema schema = schema_of({
      table("lineitem", {"l_orderkey", "l_quantity:DECIMAL(15,2)", "l_shipdate:DATE", "l_returnflag:CHAR(1)"}),
      table("orders", {"o_orderkey:pk", "o_custkey", "o_orderdate:DATE:notnull"}),
      table("customer", {"c_custkey", "c_name:TEXT:null"}),
  });
  const char* pieces[] = {" AND ", " OR ",  "(",    ")",       " * ",     ",",         " AS x", " 1 ",
                          "'s'",   " NULL ", " t.* ", " UNION SELECT 1 ", " LEFT JOIN t2 ON t2.a = t.a ",
                          " WITH c AS (SELECT 1) ", " (SELECT 1) ", " COALESCE(", " CAST(", " AS INT) "};
  std::mt19937 rng(20261218);
  int analysed = 0;
  for (int round = 0; round < 300; ++round) {
    char name[32];
    std::snprintf(name, sizeof name, "/tpch/q%02d.sql", 1 + static_cast<int>(rng() % 22));
    std::string sql = read_file(std::string(ZALVORIN_TEST_DATA_DIR) + "/../../bench/data" + name);
    ASSERT_FALSE(sql.empty()) << name;
    const int edits = static_cast<int>(rng() % 4);
    for (int k = 0; k < edits; ++k) {
      const std::size_t at = rng() % (sql.size() + 1);
      if (rng() % 3 == 0 && at < sql.size()) sql.erase(at, 1 + rng() % 8);
      else sql.insert(at, pieces[rng() % std::size(pieces)]);
    }
    for (bool with_schema : {false, true}) {
      auto r = run(sql, with_schema ? std::optional<ValidationSchema>(schema) : std::nullopt);
      if (!r.ok()) continue;
      ++analysed;
      // Whatever the text became, the records keep their shape.
      for (std::size_t i = 0; i < r->projections.size(); ++i) EXPECT_EQ(r->projections[i].index, i);
      for (const SetOperationInfo& s : r->set_operations) {
        ASSERT_EQ(s.branches.size(), 2u);
        EXPECT_EQ(s.branches[1].index, 1u);
      }
      EXPECT_EQ(r->shape == QueryShape::SetOperation, !r->set_operations.empty());
    }
  }
  EXPECT_GT(analysed, 100);
}

}  // namespace
}  // namespace zsql
