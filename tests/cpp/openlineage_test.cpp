// OpenLineage descriptions of statements: dataset naming and mappings, input datasets, output
// fields, input fields and their transformations, warnings, errors, the facets and the job and run
// events, and a seeded random run over generated statements.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "dialects/dialect.hpp"
#include "guard/guard.hpp"
#include "lib/parse_stage.hpp"
#include "openlineage/openlineage.hpp"

namespace zsql {
namespace {

Expression parse_one(std::string_view sql, DialectType d = DialectType::Generic) {
  auto parsed = parse_sql_text(dialect_for_type(d), sql, guard::standard_limits_for(d));
  EXPECT_TRUE(parsed.ok()) << sql << ": " << (parsed.ok() ? "" : to_string(parsed.error()));
  if (!parsed.ok() || parsed->size() != 1) return Expression();
  return std::move(parsed->front());
}

OpenLineageOptions options_with_namespace(std::string ns = "db") {
  OpenLineageOptions o;
  o.producer = "https://example.com/producer";
  o.dataset_namespace = std::move(ns);
  o.output_dataset = DatasetRef{"out_ns", "out"};
  return o;
}

SchemaColumn column(std::string name, std::string type) {
  SchemaColumn c;
  c.name = std::move(name);
  c.type = std::move(type);
  return c;
}

SchemaTable table(std::string name, std::vector<SchemaColumn> columns, std::optional<std::string> schema = {}) {
  SchemaTable t;
  t.name = std::move(name);
  t.schema = std::move(schema);
  t.columns = std::move(columns);
  return t;
}

std::string text_of(const Warnings& warnings) {
  std::string out;
  for (const OpenLineageWarning& w : warnings) out += w.code + ": " + w.message + "\n";
  return out;
}

std::string text_of(const std::vector<DatasetRef>& datasets) {
  std::string out;
  for (const DatasetRef& d : datasets) out += (out.empty() ? "" : " ") + d.namespace_ + "/" + d.name;
  return out;
}

// One line per input field: namespace/name.field, then each transformation as
// TYPE/SUBTYPE["description"].
std::string text_of(const std::vector<InputField>& fields) {
  std::string out;
  for (const InputField& f : fields) {
    out += f.namespace_ + "/" + f.name + "." + f.field;
    for (const Transformation& t : f.transformations) {
      out += " " + t.type + "/" + t.subtype;
      if (t.description) out += "[" + *t.description + "]";
      EXPECT_EQ(t.masking, std::optional<bool>(false));
    }
    out += "\n";
  }
  return out;
}

// Field name, then its input fields indented.
std::string text_of(const FieldLineage& fields) {
  std::string out;
  for (const auto& [name, inputs] : fields) {
    out += name + ":\n";
    std::string lines = text_of(inputs);
    for (std::size_t start = 0; start < lines.size();) {
      std::size_t end = lines.find('\n', start);
      out += "  " + lines.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  return out;
}

// ---- dataset naming ----

TEST(OpenLineageDatasets, ResolveThroughMappingsThenNamespace) {
  OpenLineageOptions o;
  o.dataset_mappings["orders"] = DatasetRef{"pg://shop", "public.orders"};
  o.dataset_mappings["DB.ORDERS"] = DatasetRef{"pg://upper", "ORDERS"};
  struct Case {
    std::string_view table;
    std::optional<std::string> ns;
    std::string expected;  // namespace/name or the error text
  } cases[] = {
      {"orders", std::nullopt, "pg://shop/public.orders"},
      {"orders", "wh", "pg://shop/public.orders"},  // the mapping wins
      {"db.orders", "wh", "wh/db.orders"},          // keys are exact, not suffixes
      {"db.orders", std::nullopt,
       "Parse error at line 0, column 0: Missing datasetNamespace or explicit dataset mapping for table 'db.orders'"},
      {"DB.ORDERS", std::nullopt, "pg://upper/ORDERS"},
      {"x", "", "/x"},  // an empty namespace is a namespace
  };
  for (const Case& c : cases) {
    o.dataset_namespace = c.ns;
    auto r = resolve_dataset(c.table, o);
    EXPECT_EQ(r.ok() ? r->namespace_ + "/" + r->name : to_string(r.error()), c.expected) << c.table;
    if (!r.ok()) {
      EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
      EXPECT_EQ(r.error().line, 0u);
      EXPECT_EQ(r.error().column, 0u);
    }
  }
}

TEST(OpenLineageDatasets, InputDatasetsOfQueries) {
  struct Case {
    std::string_view sql;
    DialectType dialect;
    std::string output;
    std::string inputs;
    std::string warnings;
  } cases[] = {
      {"SELECT 1", DialectType::Generic, "out", "", ""},
      // order of first appearance in the pre-order walk; a self-join and a repeat listed once
      {"SELECT * FROM b JOIN a ON a.x = b.x JOIN b AS b2 ON TRUE WHERE EXISTS (SELECT 1 FROM c)",
       DialectType::Generic, "out", "db/b db/a db/c", ""},
      // CTE names hide tables of that name everywhere, qualifiers included; CTE bodies are read
      {"WITH x AS (SELECT * FROM src) SELECT * FROM x JOIN (WITH y AS (SELECT 1) SELECT * FROM y) q ON TRUE "
       "JOIN other.x ON TRUE",
       DialectType::Generic, "out", "db/src", ""},
      // the output is never an input, by dotted or by bare name
      {"SELECT * FROM t JOIN s.t ON TRUE JOIN u ON TRUE", DialectType::Generic, "t", "db/u", ""},
      {"WITH cte AS (SELECT 1 AS a) SELECT * FROM CTE", DialectType::Snowflake, "out", "", ""},
      {"WITH cte AS (SELECT 1 AS a) SELECT * FROM CTE", DialectType::BigQuery, "out", "db/CTE", ""},
      {"WITH cte AS (SELECT 1 AS a) SELECT * FROM CTE", DialectType::PostgreSQL, "out", "", ""},
  };
  for (const Case& c : cases) {
    OpenLineageOptions o = options_with_namespace();
    o.dialect = c.dialect;
    Warnings warnings;
    Expression query = parse_one(c.sql, c.dialect);
    auto inputs = collect_input_datasets(query, o, DatasetRef{"db", c.output}, warnings);
    EXPECT_EQ(text_of(inputs), c.inputs) << c.sql;
    EXPECT_EQ(text_of(warnings), c.warnings) << c.sql;
  }
}

TEST(OpenLineageDatasets, UnresolvableInputsWarnOncePerReference) {
  OpenLineageOptions o;
  o.dataset_mappings["a"] = DatasetRef{"m", "A"};
  o.dataset_mappings["b"] = DatasetRef{"m", "A"};  // two names, one dataset
  Warnings warnings;
  Expression query = parse_one("SELECT * FROM a JOIN db.t ON TRUE JOIN b ON TRUE WHERE x IN (SELECT y FROM db.t)");
  auto inputs = collect_input_datasets(query, o, DatasetRef{"n", "out"}, warnings);
  EXPECT_EQ(text_of(inputs), "m/A");
  const std::string one =
      "W_UNRESOLVED_DATASET: Could not map input table 'db.t': Parse error at line 0, column 0: Missing "
      "datasetNamespace or explicit dataset mapping for table 'db.t'\n";
  EXPECT_EQ(text_of(warnings), one + one);
}

// ---- output fields ----

std::string field_names(const std::vector<OutputField>& fields) {
  std::string out;
  for (const OutputField& f : fields) {
    out += (out.empty() ? "" : " ") + f.name;
    if (f.lineage_name != f.name) out += "<" + f.lineage_name;
    if (f.source_table) out += "@" + *f.source_table;
  }
  return out;
}

TEST(OpenLineageOutputFields, NamesStarsAndTargets) {
  ValidationSchema schema;
  schema.tables = {table("t", {column("x", "INT"), column("y", "TEXT")}), table("u", {column("z", "INT")}),
                   table("v", {column("k", "INT")}, "db")};
  SchemaMap map = build_schema_map(schema, DialectType::Generic);
  struct Case {
    std::string_view sql;
    bool with_schema;
    std::vector<std::string> targets;
    std::string fields;
    std::string warnings;
  } cases[] = {
      {"SELECT a, b AS c, a + 1, 1, t.d, 'x' AS \"Q\" FROM t", false, {}, "a c _2 _3 d Q", ""},
      {"SELECT a FROM t UNION SELECT b FROM u", false, {}, "a", ""},
      {"SELECT * FROM (SELECT a FROM t) AS s", false, {}, "",
       "W_STAR_WITHOUT_SCHEMA: SELECT * cannot be expanded into OpenLineage column lineage without schema metadata\n"},
      {"SELECT *, 1 AS one FROM t JOIN u ON t.x = u.z", true, {}, "x@t y@t z@u one", ""},
      {"SELECT u.* FROM t JOIN u ON t.x = u.z", true, {}, "z@u", ""},
      {"SELECT T.* FROM t", true, {}, "", ""},  // qualifiers are compared case-sensitively
      {"SELECT x.* FROM db.v AS x", true, {}, "k@db.v", ""},
      {"SELECT db.v.* FROM db.v", true, {}, "k@db.v", ""},
      {"SELECT * FROM (SELECT 1 AS a) AS s", true, {}, "", ""},  // no table source, no warning
      {"SELECT * FROM t JOIN nope ON TRUE JOIN u ON TRUE", true, {}, "x@t y@t z@u",
       "W_STAR_SCHEMA_LOOKUP_FAILED: Could not expand SELECT * for table 'nope': Table not found: nope\n"},
      {"SELECT a, b FROM s", false, {"x", "y"}, "x<a y<b", ""},
      {"SELECT * FROM s", false, {"a", "b"}, "",
       "W_STAR_WITHOUT_SCHEMA: SELECT * cannot be expanded into OpenLineage column lineage without schema metadata\n"
       "W_OUTPUT_COLUMN_COUNT_MISMATCH: Target column count (2) does not match projected column count (0)\n"},
  };
  for (const Case& c : cases) {
    Warnings warnings;
    auto fields = collect_output_fields(parse_one(c.sql), c.with_schema ? &map : nullptr, DialectType::Generic,
                                        warnings);
    ASSERT_TRUE(fields.ok()) << c.sql;
    apply_target_columns(*fields, c.targets, warnings);
    EXPECT_EQ(field_names(*fields), c.fields) << c.sql;
    EXPECT_EQ(text_of(warnings), c.warnings) << c.sql;
  }
}

TEST(OpenLineageOutputFields, QueryShapes) {
  Warnings warnings;
  auto in_subquery = collect_output_fields(parse_one("SELECT * FROM t").clone(), nullptr, DialectType::Generic,
                                           warnings);
  ASSERT_TRUE(in_subquery.ok());
  // A SELECT inside parentheses is not looked through; nor is anything but a query.
  Expression select = parse_one("SELECT a FROM t");
  Expression paren = Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(select), .trailing_comments = {}});
  auto r = collect_output_fields(paren, nullptr, DialectType::DuckDB, warnings);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(to_string(r.error()),
            "Unsupported: OpenLineage output field extraction for non-SELECT query is not supported in duckdb");
  Subquery sub{};
  sub.this_ = parse_one("SELECT a AS b FROM t");
  Expression wrapped = Expression::make<NodeKind::Subquery>(std::move(sub));
  auto found = collect_output_fields(wrapped, nullptr, DialectType::Generic, warnings);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(field_names(*found), "b");
}

TEST(OpenLineageOutputFields, TableSourcesLookThroughAliasesAndParens) {
  std::vector<TableSource> sources;
  Expression select = parse_one("SELECT 1 FROM db.t AS x, (u), (SELECT 1) AS q, cat.s.v");
  for (const Expression& item : select.payload<NodeKind::Select>().from->expressions)
    collect_table_source(item, sources);
  std::string text;
  for (const TableSource& s : sources) text += s.binding + "=" + s.table + " ";
  EXPECT_EQ(text, "x=db.t u=u v=cat.s.v ");
}

// ---- input fields ----

TEST(OpenLineageInputFields, AggregateKindsAllExist) {
  std::size_t count = 0;
  for (std::size_t k = 0; k < kKindCount; ++k) count += is_aggregate_kind(static_cast<NodeKind>(k));
  EXPECT_EQ(count, 51u);
  EXPECT_TRUE(is_aggregate_kind(NodeKind::Count));
  EXPECT_FALSE(is_aggregate_kind(NodeKind::Column));
}

TEST(OpenLineageInputFields, SubtypeRules) {
  std::vector<SourceColumn> one{{"t", "a", false}};
  std::vector<SourceColumn> same_pair{{"t", "a", false}, {"t", "a", true}};
  std::vector<SourceColumn> two{{"t", "a", false}, {"u", "a", false}};
  struct Case {
    std::string_view projection;
    const std::vector<SourceColumn>* sources;
    std::string_view subtype;
  } cases[] = {
      {"a", &one, "IDENTITY"},
      {"a AS x", &one, "IDENTITY"},
      {"t.a", &one, "IDENTITY"},
      {"A", &one, "TRANSFORMATION"},  // names compared as written
      {"a", &same_pair, "IDENTITY"},  // the indirect flag does not make a second pair
      {"a", &two, "TRANSFORMATION"},
      {"a + 1", &one, "TRANSFORMATION"},
      {"SUM(a)", &one, "AGGREGATION"},
      {"(SELECT MAX(b) FROM u) + a", &one, "AGGREGATION"},
      {"COALESCE(COUNT(*), 0) AS n", &one, "AGGREGATION"},
  };
  for (const Case& c : cases) {
    Expression select = parse_one("SELECT " + std::string(c.projection));
    const Expression& item = select.payload<NodeKind::Select>().expressions.front();
    EXPECT_EQ(transformation_subtype(item, *c.sources), c.subtype) << c.projection;
  }
  Expression select = parse_one("SELECT a");
  EXPECT_EQ(transformation_subtype(select.payload<NodeKind::Select>().expressions.front(), {}), "TRANSFORMATION");
}

TEST(OpenLineageInputFields, GroupedByDatasetAndColumn) {
  OpenLineageOptions o;
  o.dataset_namespace = "db";
  o.dataset_mappings["u"] = DatasetRef{"db", "t"};  // u and t are one dataset
  std::vector<SourceColumn> sources{{"t", "b", false}, {"t", "a", true}, {"u", "a", false}, {"t", "a", false}};
  auto fields = build_input_fields(sources, "TRANSFORMATION", std::string("a + b"), o);
  ASSERT_TRUE(fields.ok());
  EXPECT_EQ(text_of(*fields),
            "db/t.a DIRECT/TRANSFORMATION[a + b] INDIRECT/FILTER[a + b]\n"
            "db/t.b DIRECT/TRANSFORMATION[a + b]\n");
  auto no_description = build_input_fields({{"t", "a", false}}, "IDENTITY", std::string(), o);
  ASSERT_TRUE(no_description.ok());
  EXPECT_EQ(text_of(*no_description), "db/t.a DIRECT/IDENTITY\n");
  o.dataset_namespace.reset();
  auto failed = build_input_fields(sources, "IDENTITY", std::nullopt, o);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "Missing datasetNamespace or explicit dataset mapping for table 't'");
}

// ---- whole statements ----

struct StatementCase {
  std::string_view sql;
  std::string fields;
  std::string inputs;
  std::string warnings;
};

void check_statement(const StatementCase& c, const OpenLineageOptions& o) {
  auto r = build_column_lineage_facets(c.sql, o);
  ASSERT_TRUE(r.ok()) << c.sql << ": " << to_string(r.error());
  EXPECT_EQ(text_of(r->facet.fields), c.fields) << c.sql;
  std::vector<DatasetRef> inputs;
  for (const Dataset& d : r->inputs) {
    EXPECT_TRUE(d.facets.empty());
    inputs.push_back({d.namespace_, d.name});
  }
  EXPECT_EQ(text_of(inputs), c.inputs) << c.sql;
  EXPECT_EQ(text_of(r->warnings), c.warnings) << c.sql;
  ASSERT_EQ(r->outputs.size(), 1u);
  EXPECT_EQ(r->facet.producer, o.producer);
  EXPECT_EQ(r->facet.schema_url, kColumnLineageFacetUrl);
}

TEST(OpenLineageStatements, MultiJoinInsertSelect) {
  OpenLineageOptions o = options_with_namespace("warehouse");
  o.dataset_mappings["crm.customers"] = DatasetRef{"postgres://crm", "public.customers"};
  check_statement(
      {"INSERT INTO mart.daily_sales (sale_day, customer, total, orders, region, vip)\n"
       "SELECT o.day, c.name, SUM(o.amount * r.rate) AS total, COUNT(o.id) AS n,\n"
       "       COALESCE(reg.name, 'n/a') AS region, c.tier = 'gold'\n"
       "FROM sales.orders AS o\n"
       "JOIN crm.customers AS c ON o.customer_id = c.id\n"
       "LEFT JOIN fx.rates AS r ON r.currency = o.currency AND r.day = o.day\n"
       "LEFT JOIN (SELECT id, name FROM geo.regions WHERE active) AS reg ON reg.id = c.region_id\n"
       "WHERE o.status = 'paid'\n"
       "GROUP BY o.day, c.name, reg.name, c.tier",
       "customer:\n"
       "  postgres://crm/public.customers.name DIRECT/IDENTITY[c.name]\n"
       "orders:\n"
       "  warehouse/sales.orders.id DIRECT/AGGREGATION[COUNT(o.id) AS n]\n"
       "region:\n"
       "  warehouse/geo.regions.name DIRECT/TRANSFORMATION[COALESCE(reg.name, 'n/a') AS region]\n"
       "sale_day:\n"
       "  warehouse/sales.orders.day DIRECT/IDENTITY[o.day]\n"
       "total:\n"
       "  warehouse/fx.rates.rate DIRECT/AGGREGATION[SUM(o.amount * r.rate) AS total]\n"
       "  warehouse/sales.orders.amount DIRECT/AGGREGATION[SUM(o.amount * r.rate) AS total]\n"
       "vip:\n"
       "  postgres://crm/public.customers.tier DIRECT/TRANSFORMATION[c.tier = 'gold']\n",
       "warehouse/sales.orders postgres://crm/public.customers warehouse/fx.rates warehouse/geo.regions",
       // the unnamed projection is traced by its position
       ""},
      o);
}

TEST(OpenLineageStatements, KindsOfStatements) {
  OpenLineageOptions o = options_with_namespace();
  StatementCase cases[] = {
      {"SELECT a FROM t", "a:\n  db/t.a DIRECT/IDENTITY[a]\n", "db/t", ""},
      {"INSERT INTO tgt (x) SELECT a FROM src", "x:\n  db/src.a DIRECT/IDENTITY[a]\n", "db/src", ""},
      {"INSERT INTO t SELECT * FROM t", "", "",
       "W_STAR_WITHOUT_SCHEMA: SELECT * cannot be expanded into OpenLineage column lineage without schema metadata\n"},
      {"CREATE TABLE c (k, v) AS SELECT a, b + 1 AS bb FROM s",
       "k:\n  db/s.a DIRECT/IDENTITY[a]\nv:\n  db/s.b DIRECT/TRANSFORMATION[b + 1 AS bb]\n", "db/s", ""},
      {"SELECT a INTO db.copy FROM src", "a:\n  db/src.a DIRECT/IDENTITY[a]\n", "db/src", ""},
      {"PREPARE p AS SELECT a FROM t", "a:\n  db/t.a DIRECT/IDENTITY[a]\n", "db/t", ""},
      {"SELECT a FROM t UNION SELECT a FROM u",
       "a:\n  db/t.a DIRECT/TRANSFORMATION[a]\n  db/u.a DIRECT/TRANSFORMATION[a]\n",
       "db/t db/u", ""},
      {"SELECT a FROM t EXCEPT SELECT a FROM u", "a:\n  db/t.a DIRECT/TRANSFORMATION[a]\n  db/u.a INDIRECT/FILTER[a]\n",
       "db/t db/u", ""},
      {"SELECT a FROM t INTERSECT (SELECT b AS a FROM u EXCEPT SELECT c FROM w)",
       "a:\n  db/t.a DIRECT/TRANSFORMATION[a]\n  db/u.b INDIRECT/FILTER[a]\n  db/w.c INDIRECT/FILTER[a]\n",
       "db/t db/u db/w", ""},
      // a WITH written before INSERT belongs to the query: its CTE is no input, its body's tables are
      {"WITH c AS (SELECT a FROM s) INSERT INTO t SELECT a FROM c", "a:\n  db/s.a DIRECT/IDENTITY[a]\n", "db/s", ""},
      {"WITH c AS (SELECT a FROM s) CREATE TABLE t AS SELECT a AS b FROM c", "b:\n  db/s.a DIRECT/IDENTITY[a AS b]\n",
       "db/s", ""},
      {"SELECT 1 AS one", "one:\n", "", "W_EMPTY_FIELD_LINEAGE: No input fields were found for output field 'one'\n"},
      {"INSERT INTO tgt (x, x) SELECT a, b FROM src", "x:\n  db/src.b DIRECT/IDENTITY[b]\n", "db/src",
       "W_DUPLICATE_OUTPUT_FIELD: Duplicate output field 'x' was merged in the OpenLineage fields map\n"},
      {"SELECT B, a FROM t", "B:\n  db/t.B DIRECT/IDENTITY[B]\na:\n  db/t.a DIRECT/IDENTITY[a]\n", "db/t", ""},
  };
  for (const StatementCase& c : cases) check_statement(c, o);
}

TEST(OpenLineageStatements, StarColumnsThroughTheSchema) {
  OpenLineageOptions o = options_with_namespace();
  o.schema.emplace();
  o.schema->tables = {table("t", {column("x", "INT"), column("y", "")}), table("u", {column("z", "INT")})};
  check_statement({"SELECT t.*, u.z + 1 AS z1 FROM t JOIN u ON t.x = u.z",
                   "x:\n  db/t.x DIRECT/IDENTITY[SELECT x]\n"
                   "y:\n  db/t.y DIRECT/IDENTITY[SELECT y]\n"
                   "z1:\n  db/u.z DIRECT/TRANSFORMATION[u.z + 1 AS z1]\n",
                   "db/t db/u", ""},
                  o);
}

TEST(OpenLineageStatements, UnresolvedTablesInsideAndOutsideFieldLineage) {
  OpenLineageOptions o;
  o.producer = "p";
  o.dataset_mappings["tgt"] = DatasetRef{"n", "tgt"};
  auto failed = build_column_lineage_facets("INSERT INTO tgt SELECT a FROM src", o);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(to_string(failed.error()),
            "Parse error at line 0, column 0: Missing datasetNamespace or explicit dataset mapping for table 'src'");
  check_statement({"INSERT INTO tgt SELECT 1 AS one FROM src", "one:\n", "",
                   "W_UNRESOLVED_DATASET: Could not map input table 'src': Parse error at line 0, column 0: Missing "
                   "datasetNamespace or explicit dataset mapping for table 'src'\n"
                   "W_EMPTY_FIELD_LINEAGE: No input fields were found for output field 'one'\n"},
                  o);
}

// Each field over a chain of CTEs that read the one before twice walks to its own step limit; the
// statement's budget stops tracing after that budget is spent.
TEST(OpenLineageStatements, FieldLineageBudgetOfAStatement) {
  std::string sql = "WITH c0 AS (SELECT a FROM t)";
  for (int i = 1; i < 20; ++i)
    sql += ", c" + std::to_string(i) + " AS (SELECT x.a + y.a AS a FROM c" + std::to_string(i - 1) + " AS x JOIN c" +
           std::to_string(i - 1) + " AS y ON TRUE)";
  sql += " SELECT a AS f0, a AS f1, a AS f2, a AS f3, 1 AS f4 FROM c19";
  auto r = build_column_lineage_facets(sql, options_with_namespace(), FieldLineageBudget{.steps = 30000});
  ASSERT_TRUE(r.ok()) << to_string(r.error());
  const std::string walk_limit = "Internal error: lineage walk exceeds 20000 steps";
  const std::string budget =
      "Internal error: lineage of the statement's output fields exceeds 30000 steps or 50000000 nodes";
  std::vector<std::string> expected{walk_limit, walk_limit, budget, budget, budget};
  ASSERT_EQ(r->warnings.size(), expected.size()) << text_of(r->warnings);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r->warnings[i].code, "W_UNRESOLVED_OUTPUT_FIELD");
    EXPECT_EQ(r->warnings[i].message,
              "Could not resolve lineage for output field 'f" + std::to_string(i) + "': " + expected[i]);
  }
  EXPECT_EQ(r->facet.fields.size(), 5u);
  // The default budget leaves ordinary statements alone.
  auto ordinary = build_column_lineage_facets(sql, options_with_namespace());
  ASSERT_TRUE(ordinary.ok());
  ASSERT_EQ(ordinary->warnings.size(), 5u);
  EXPECT_EQ(ordinary->warnings[3].message, "Could not resolve lineage for output field 'f3': " + walk_limit);
  EXPECT_EQ(ordinary->warnings[4].message, "No input fields were found for output field 'f4'");
}

TEST(OpenLineageStatements, Errors) {
  struct Case {
    std::string_view sql;
    std::string producer;
    bool output_dataset;
    bool dataset_namespace;
    CoreError::Kind kind;
    std::string text;
  } cases[] = {
      {"SELEC nonsense ((", " \t\u3000", true, true, CoreError::Kind::Parse,
       "Parse error at line 0, column 0: Missing required option: producer"},
      {"SELECT 1; SELECT 2", "p", true, true, CoreError::Kind::Parse,
       "Parse error at line 0, column 0: OpenLineage generation expects exactly one statement, found 2"},
      {"  ", "p", true, true, CoreError::Kind::Parse,
       "Parse error at line 0, column 0: OpenLineage generation expects exactly one statement, found 0"},
      {"SELECT a FROM t", "p", false, true, CoreError::Kind::Parse,
       "Parse error at line 0, column 0: OpenLineage outputDataset is required for SELECT statements without SELECT "
       "INTO"},
      {"SELECT a FROM t UNION SELECT b FROM u", "p", false, true, CoreError::Kind::Parse,
       "Parse error at line 0, column 0: OpenLineage outputDataset is required for set-operation queries"},
      {"INSERT INTO tgt VALUES (1)", "p", true, true, CoreError::Kind::Unsupported,
       "Unsupported: OpenLineage column lineage for INSERT without query is not supported in postgresql"},
      {"INSERT INTO tgt VALUES (1)", "p", true, false, CoreError::Kind::Parse,
       "Parse error at line 0, column 0: Missing datasetNamespace or explicit dataset mapping for table 'tgt'"},
      {"CREATE TABLE t (a INT)", "p", true, true, CoreError::Kind::Unsupported,
       "Unsupported: OpenLineage column lineage for CREATE TABLE without AS SELECT is not supported in postgresql"},
      {"UPDATE t SET a = 1", "p", true, true, CoreError::Kind::Unsupported,
       "Unsupported: OpenLineage generation for Update is not supported in postgresql"},
      {"DELETE FROM t", "p", true, true, CoreError::Kind::Unsupported,
       "Unsupported: OpenLineage generation for Delete is not supported in postgresql"},
  };
  for (const Case& c : cases) {
    OpenLineageOptions o;
    o.dialect = DialectType::PostgreSQL;
    o.producer = c.producer;
    if (c.output_dataset) o.output_dataset = DatasetRef{"n", "out"};
    if (c.dataset_namespace) o.dataset_namespace = "db";
    auto r = build_column_lineage_facets(c.sql, o);
    ASSERT_FALSE(r.ok()) << c.sql;
    EXPECT_EQ(r.error().kind, c.kind) << c.sql;
    EXPECT_EQ(to_string(r.error()), c.text) << c.sql;
  }
  OpenLineageOptions o = options_with_namespace();
  auto syntax = build_column_lineage_facets("SELECT (", o);
  ASSERT_FALSE(syntax.ok());
  EXPECT_NE(syntax.error().line, 0u);  // the parser's own error, with its position
}

// ---- facets ----

TEST(OpenLineageFacets, SchemaFacetMatchesTheOutputByExactName) {
  OpenLineageOptions o = options_with_namespace();
  o.schema.emplace();
  o.schema->tables = {table("orders", {column("id", "BIGINT"), column("note", "")}, "sales")};
  o.dataset_mappings["m"] = DatasetRef{"other", "orders"};
  struct Case {
    std::string_view name;
    bool matches;
  } cases[] = {{"orders", true}, {"sales.orders", true}, {"SALES.ORDERS", false}, {"orders2", false}};
  for (const Case& c : cases) {
    Dataset output{.namespace_ = "db", .name = std::string(c.name), .facets = {}};
    ASSERT_TRUE(attach_dataset_facets(output, DatasetRef{"db", std::string(c.name)}, o, {}).ok());
    ASSERT_TRUE(output.facets.contains("columnLineage"));
    EXPECT_EQ(output.facets.contains("schema"), c.matches) << c.name;
  }
  // The mapped name is the one matched.
  auto r = build_column_lineage_facets("INSERT INTO m SELECT id, CAST(NULL AS TEXT) AS note FROM src", o);
  ASSERT_TRUE(r.ok());
  auto schema_facet = r->outputs[0].facets.find("schema");
  ASSERT_NE(schema_facet, r->outputs[0].facets.end());
  EXPECT_EQ(to_json_text(schema_facet->second),
            "{\"_producer\":\"https://example.com/producer\",\"_schemaURL\":\"https://openlineage.io/spec/facets/1-2-0/"
            "SchemaDatasetFacet.json\",\"fields\":[{\"name\":\"id\",\"ordinal_position\":1,\"type\":\"BIGINT\"},"
            "{\"name\":\"note\",\"ordinal_position\":2}]}");
}

TEST(OpenLineageFacets, ColumnLineageJsonOmitsWhatIsAbsent) {
  FieldLineage fields;
  fields["b"] = {InputField{"ns", "t", "x", {Transformation{"DIRECT", "IDENTITY", std::nullopt, std::nullopt}}}};
  fields["B"] = {InputField{"ns", "t", "y", {}}};
  fields["a"] = {};
  EXPECT_EQ(to_json_text(column_lineage_json("p", kColumnLineageFacetUrl, fields)),
            "{\"_producer\":\"p\",\"_schemaURL\":\"https://openlineage.io/spec/facets/1-2-0/"
            "ColumnLineageDatasetFacet.json\",\"fields\":{\"B\":{\"inputFields\":[{\"field\":\"y\",\"name\":\"t\","
            "\"namespace\":\"ns\"}]},\"a\":{\"inputFields\":[]},\"b\":{\"inputFields\":[{\"field\":\"x\",\"name\":\"t\","
            "\"namespace\":\"ns\",\"transformations\":[{\"subtype\":\"IDENTITY\",\"type\":\"DIRECT\"}]}]}}}");
}

// ---- events ----

OpenLineageOptions event_options() {
  OpenLineageOptions o;
  o.dialect = DialectType::PostgreSQL;
  o.producer = "https://example.com/zsql";
  o.dataset_namespace = "postgres://db:5432";
  o.dataset_mappings["raw.events"] = DatasetRef{"s3://lake", "raw/events"};
  o.schema.emplace();
  o.schema->tables = {table("daily", {column("day", "DATE"), column("n", "BIGINT")}, "mart")};
  o.job_namespace = "etl";
  o.job_name = " daily load ";
  o.event_time = "2026-12-18T03:00:00.000Z";
  o.run_id = "0190b3c4-5e6f-7a8b-9c0d-1e2f3a4b5c6d";
  o.event_type = EventType::Complete;
  return o;
}

constexpr std::string_view kEventSql =
    "-- nightly\nINSERT INTO mart.daily (day, n) SELECT e.day, COUNT(*) FROM raw.events AS e WHERE e.ok "
    "GROUP BY e.day;";

constexpr std::string_view kEventInputsToProducer =
    "\"inputs\":[{\"name\":\"raw/events\",\"namespace\":\"s3://lake\"}],"
    "\"job\":{\"facets\":{\"jobType\":{\"_producer\":\"https://example.com/zsql\",\"_schemaURL\":"
    "\"https://openlineage.io/spec/facets/2-0-3/JobTypeJobFacet.json\",\"integration\":\"ZALVORIN_SQL\","
    "\"jobType\":\"QUERY\",\"processingType\":\"BATCH\"},\"sql\":{\"_producer\":\"https://example.com/zsql\","
    "\"_schemaURL\":\"https://openlineage.io/spec/facets/1-1-0/SQLJobFacet.json\",\"dialect\":\"postgresql\","
    "\"query\":\"-- nightly\\nINSERT INTO mart.daily (day, n) SELECT e.day, COUNT(*) FROM raw.events AS e WHERE "
    "e.ok GROUP BY e.day;\"}},\"name\":\" daily load \",\"namespace\":\"etl\"},"
    "\"outputs\":[{\"facets\":{\"columnLineage\":{\"_producer\":\"https://example.com/zsql\",\"_schemaURL\":"
    "\"https://openlineage.io/spec/facets/1-2-0/ColumnLineageDatasetFacet.json\",\"fields\":{\"day\":{"
    "\"inputFields\":[{\"field\":\"day\",\"name\":\"raw/events\",\"namespace\":\"s3://lake\",\"transformations\":"
    "[{\"description\":\"e.day\",\"masking\":false,\"subtype\":\"IDENTITY\",\"type\":\"DIRECT\"}]}]},\"n\":{"
    "\"inputFields\":[]}}},\"schema\":{\"_producer\":\"https://example.com/zsql\",\"_schemaURL\":"
    "\"https://openlineage.io/spec/facets/1-2-0/SchemaDatasetFacet.json\",\"fields\":[{\"name\":\"day\","
    "\"ordinal_position\":1,\"type\":\"DATE\"},{\"name\":\"n\",\"ordinal_position\":2,\"type\":\"BIGINT\"}]}},"
    "\"name\":\"mart.daily\",\"namespace\":\"postgres://db:5432\"}],"
    "\"producer\":\"https://example.com/zsql\",";

TEST(OpenLineageEvents, JobEventWholeText) {
  auto r = build_job_event(kEventSql, event_options());
  ASSERT_TRUE(r.ok()) << to_string(r.error());
  EXPECT_EQ(to_json_text(r->event),
            "{\"eventTime\":\"2026-12-18T03:00:00.000Z\"," + std::string(kEventInputsToProducer) +
                "\"schemaURL\":\"https://openlineage.io/spec/2-0-2/OpenLineage.json\"}");
  EXPECT_EQ(text_of(r->warnings), "W_EMPTY_FIELD_LINEAGE: No input fields were found for output field 'n'\n");
}

TEST(OpenLineageEvents, RunEventWholeText) {
  auto r = build_run_event(kEventSql, event_options());
  ASSERT_TRUE(r.ok()) << to_string(r.error());
  EXPECT_EQ(to_json_text(r->event),
            "{\"eventTime\":\"2026-12-18T03:00:00.000Z\",\"eventType\":\"COMPLETE\"," +
                std::string(kEventInputsToProducer) +
                "\"run\":{\"facets\":{},\"runId\":\"0190b3c4-5e6f-7a8b-9c0d-1e2f3a4b5c6d\"},"
                "\"schemaURL\":\"https://openlineage.io/spec/2-0-2/OpenLineage.json\"}");
  EXPECT_EQ(r->warnings.size(), 1u);
}

TEST(OpenLineageEvents, RequiredOptionsInOrder) {
  using Field = std::optional<std::string> OpenLineageOptions::*;
  struct Case {
    Field cleared;
    const char* blank;  // nullptr: removed
    std::string job_error;
    std::string run_error;
  } cases[] = {
      {&OpenLineageOptions::job_namespace, nullptr, "jobNamespace", "jobNamespace"},
      {&OpenLineageOptions::job_name, "  \n", "jobName", "jobName"},
      {&OpenLineageOptions::event_time, "", "eventTime", "eventTime"},
      {&OpenLineageOptions::run_id, " ", "", "runId"},
  };
  for (const Case& c : cases) {
    OpenLineageOptions o = event_options();
    o.producer = "";  // reported only after the event's own options
    if (c.blank) o.*c.cleared = c.blank;
    else (o.*c.cleared).reset();
    auto job = build_job_event(kEventSql, o);
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().message, "Missing required option: " + (c.job_error.empty() ? "producer" : c.job_error));
    auto run = build_run_event(kEventSql, o);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().message, "Missing required option: " + c.run_error);
  }
  OpenLineageOptions o = event_options();
  o.event_type.reset();
  EXPECT_TRUE(build_job_event(kEventSql, o).ok());
  auto run = build_run_event(kEventSql, o);
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(to_string(run.error()), "Parse error at line 0, column 0: Missing required option: eventType");
  o = event_options();
  o.dialect = DialectType::Generic;
  auto generic = build_job_event(kEventSql, o);
  ASSERT_TRUE(generic.ok());
  EXPECT_EQ(generic->event.find("job")->find("facets")->find("sql")->find("dialect")->as_string(), "generic");
}

TEST(OpenLineageEvents, EventTypeNames) {
  for (std::size_t i = 0; i < std::size(kEventTypeNames); ++i) {
    auto type = event_type_from_name(kEventTypeNames[i]);
    ASSERT_TRUE(type.has_value());
    EXPECT_EQ(event_type_name(*type), kEventTypeNames[i]);
  }
  EXPECT_FALSE(event_type_from_name("start").has_value());
}

// ---- random statements ----

// Statements assembled from random pieces, some then cut or spliced at random, traced in random
// dialects with and without a schema. Every one must give a result or an error; a result must
// hold exactly one output and distinct inputs, and each input field a transformation.
class StatementMaker {
 public:
  explicit StatementMaker(uint32_t seed) : rng_(seed) {}

  std::string statement() {
    switch (pick(8)) {
      case 0: return "INSERT INTO " + table() + maybe_columns() + " " + query(0);
      case 1: return "CREATE TABLE " + table() + " AS " + query(0);
      case 2: return "WITH w AS (" + query(1) + ") INSERT INTO " + table() + " SELECT * FROM w";
      case 3: return "PREPARE p AS " + query(0);
      case 4: return "SELECT " + column() + " INTO " + table() + " FROM " + table();
      case 5: return "INSERT INTO " + table() + " VALUES (1, 2)";
      default: return query(0);
    }
  }

  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  std::mt19937& rng() { return rng_; }

 private:
  std::string table() {
    static const char* const kTables[] = {"t", "u", "db.t", "s.v", "cat.db.w", "\"Q\"", "T"};
    return kTables[pick(7)];
  }
  std::string column() {
    static const char* const kColumns[] = {"a", "b", "t.a", "u.b", "x.c", "A", "*", "t.*", "\"q\""};
    return kColumns[pick(9)];
  }
  std::string maybe_columns() { return pick(2) ? "" : " (a, b)"; }
  std::string expr(int depth) {
    if (depth > 3) return column();
    switch (pick(12)) {
      case 0: return expr(depth + 1) + " + " + expr(depth + 1);
      case 1: return "SUM(" + expr(depth + 1) + ")";
      case 2: return "COUNT(*)";
      case 3: return "CASE WHEN " + expr(depth + 1) + " > 1 THEN " + expr(depth + 1) + " END";
      case 4: return "(SELECT MAX(b) FROM u)";
      case 5: return "COALESCE(" + expr(depth + 1) + ", 0)";
      case 6: return "ROW_NUMBER() OVER (PARTITION BY " + expr(depth + 1) + ")";
      case 7: return "1";
      default: return column();
    }
  }
  std::string projection(int depth) {
    std::string out;
    for (uint32_t n = 1 + pick(4), i = 0; i < n; ++i) {
      if (i) out += ", ";
      std::string e = expr(depth);
      out += e;
      if (e != "*" && e != "t.*" && pick(2)) out += " AS c" + std::to_string(i);
    }
    return out;
  }
  std::string from(int depth) {
    std::string out = " FROM " + source(depth);
    for (uint32_t n = pick(3), i = 0; i < n; ++i)
      out += (pick(2) ? " JOIN " : " LEFT JOIN ") + source(depth) + " ON a = b";
    return out;
  }
  std::string source(int depth) {
    switch (depth < 2 ? pick(4) : 0) {
      case 0: return table() + (pick(2) ? " AS x" : "");
      case 1: return "(" + query(depth + 1) + ") AS d" + std::to_string(depth);
      case 2: return "w";
      default: return table();
    }
  }
  std::string query(int depth) {
    std::string select = "SELECT " + projection(depth) + from(depth);
    if (pick(3) == 0) select += " WHERE a > 0";
    if (pick(4) == 0) select += " GROUP BY a";
    if (depth < 2) {
      switch (pick(8)) {
        case 0: return select + " UNION ALL " + query(depth + 1);
        case 1: return select + " EXCEPT " + query(depth + 1);
        case 2: return "WITH w AS (" + query(depth + 1) + ") " + select;
        case 3: return select + " INTERSECT (" + query(depth + 1) + ")";
        default: break;
      }
    }
    return select;
  }

  std::mt19937 rng_;
};

bool same_tree(const LineageNode& a, const LineageNode& b) {
  auto branch = [](const std::optional<SetBranch>& s) {
    return s ? std::to_string(static_cast<int>(s->op)) + "/" + std::to_string(s->ordinal) + "/" + (s->all ? "all" : "")
             : std::string("-");
  };
  if (a.name != b.name || !(a.expression == b.expression) || !(a.source == b.source) ||
      a.source_name != b.source_name || a.source_kind != b.source_kind || a.source_alias != b.source_alias ||
      branch(a.set_branch) != branch(b.set_branch) || a.reference_node_name != b.reference_node_name ||
      a.downstream.size() != b.downstream.size())
    return false;
  for (std::size_t i = 0; i < a.downstream.size(); ++i)
    if (!same_tree(a.downstream[i], b.downstream[i])) return false;
  return true;
}

// The fields are traced on scopes built once, without copies of the queries in the steps; that must
// give the trees of separate lineage calls, and the same leaves without the copies.
TEST(OpenLineageRandom, SharedScopesTraceLikeSeparateCalls) {
  StatementMaker maker(7);
  int compared = 0;
  for (int i = 0; i < 600; ++i) {
    std::string sql = maker.statement();
    auto parsed =
        parse_sql_text(dialect_for_type(DialectType::Generic), sql, guard::standard_limits_for(DialectType::Generic));
    if (!parsed.ok() || parsed->size() != 1) continue;
    auto query = prepare_lineage_query(parsed->front(), nullptr, std::nullopt, false);
    if (!query.ok()) continue;
    auto columns = query_output_columns(*query);
    if (!columns.ok()) continue;
    LineageScopes scopes(*query);
    for (const OutputColumn& c : columns->columns) {
      ColumnTarget target = c.kind == OutputColumn::Kind::Named ? name_target(c.name) : name_target("*");
      auto single = lineage_for_target(target, *query, std::nullopt, false);
      auto shared = scopes.trace(target, std::nullopt, false);
      auto lean = scopes.trace(target, std::nullopt, false, false);
      ASSERT_EQ(single.ok(), shared.ok()) << sql;
      ASSERT_EQ(single.ok(), lean.ok()) << sql;
      if (!single.ok()) {
        EXPECT_EQ(to_string(single.error()), to_string(lean.error())) << sql;
        continue;
      }
      EXPECT_TRUE(same_tree(*single, *shared)) << sql << " / " << c.name;
      std::set<SourceColumn> from_single, from_lean;
      collect_source_columns(*single, false, from_single);
      collect_source_columns(*lean, false, from_lean);
      EXPECT_EQ(from_single, from_lean) << sql << " / " << c.name;
      EXPECT_EQ(has_virtual_leaf(*single), has_virtual_leaf(*lean)) << sql;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

TEST(OpenLineageRandom, GeneratedStatementsNeverCrash) {
  const DialectType dialects[] = {DialectType::Generic, DialectType::PostgreSQL, DialectType::Snowflake,
                                  DialectType::BigQuery, DialectType::TSQL,      DialectType::ClickHouse};
  OpenLineageOptions with_schema = event_options();
  with_schema.schema->tables.push_back(table("t", {column("a", "INT"), column("b", "TEXT")}));
  with_schema.schema->tables.push_back(table("u", {column("b", "INT"), column("c", "INT")}));
  with_schema.schema->tables.push_back(table("t", {column("a", "INT")}, "db"));
  OpenLineageOptions plain = event_options();
  plain.schema.reset();
  plain.output_dataset = DatasetRef{"n", "out"};

  StatementMaker maker(20261218);
  std::size_t succeeded = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string sql = maker.statement();
    if (maker.pick(4) == 0) {  // cut or splice
      std::size_t at = maker.pick(static_cast<uint32_t>(sql.size()));
      sql = maker.pick(2) ? sql.substr(0, at) : sql.substr(0, at) + " (" + sql.substr(at);
    }
    OpenLineageOptions& o = maker.pick(2) ? with_schema : plain;
    o.dialect = dialects[maker.pick(std::size(dialects))];
    auto r = build_run_event(sql, o);
    if (!r.ok()) {
      EXPECT_FALSE(to_string(r.error()).empty());
      continue;
    }
    ++succeeded;
    const JsonValue* outputs = r->event.find("outputs");
    ASSERT_NE(outputs, nullptr) << sql;
    EXPECT_EQ(outputs->as_array().size(), 1u) << sql;
    std::set<std::string> inputs;
    for (const JsonValue& input : r->event.find("inputs")->as_array())
      EXPECT_TRUE(inputs.insert(to_json_text(input)).second) << sql;
    const JsonValue* fields = outputs->as_array()[0].find("facets")->find("columnLineage")->find("fields");
    for (const auto& [name, entry] : fields->as_object())
      for (const JsonValue& input : entry.find("inputFields")->as_array())
        EXPECT_NE(input.find("transformations"), nullptr) << sql << " / " << name;
    for (const OpenLineageWarning& w : r->warnings) EXPECT_EQ(w.code.rfind("W_", 0), 0u) << sql;
  }
  EXPECT_GT(succeeded, 600u);  // the maker mostly writes statements that describe
}

}  // namespace
}  // namespace zsql
