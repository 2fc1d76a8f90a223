// The optimizer over TPC-H against its schema, and over mutated queries: no error, no crash, and
// every result generates SQL that parses again.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "generator/generator.hpp"
#include "optimizer/optimizer.hpp"
#include "parser_test_util.hpp"

namespace zsql {
namespace {

ValidationSchema tpch_schema() {
  const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> tables[] = {
      {"nation", {{"n_nationkey", "INT"}, {"n_name", "CHAR(25)"}, {"n_regionkey", "INT"}, {"n_comment", "VARCHAR(152)"}}},
      {"region", {{"r_regionkey", "INT"}, {"r_name", "CHAR(25)"}, {"r_comment", "VARCHAR(152)"}}},
      {"part",
       {{"p_partkey", "INT"}, {"p_name", "VARCHAR(55)"}, {"p_mfgr", "CHAR(25)"}, {"p_brand", "CHAR(10)"},
        {"p_type", "VARCHAR(25)"}, {"p_size", "INT"}, {"p_container", "CHAR(10)"}, {"p_retailprice", "DECIMAL(15,2)"},
        {"p_comment", "VARCHAR(23)"}}},
      {"supplier",
       {{"s_suppkey", "INT"}, {"s_name", "CHAR(25)"}, {"s_address", "VARCHAR(40)"}, {"s_nationkey", "INT"},
        {"s_phone", "CHAR(15)"}, {"s_acctbal", "DECIMAL(15,2)"}, {"s_comment", "VARCHAR(101)"}}},
      {"partsupp",
       {{"ps_partkey", "INT"}, {"ps_suppkey", "INT"}, {"ps_availqty", "INT"}, {"ps_supplycost", "DECIMAL(15,2)"},
        {"ps_comment", "VARCHAR(199)"}}},
      {"customer",
       {{"c_custkey", "INT"}, {"c_name", "VARCHAR(25)"}, {"c_address", "VARCHAR(40)"}, {"c_nationkey", "INT"},
        {"c_phone", "CHAR(15)"}, {"c_acctbal", "DECIMAL(15,2)"}, {"c_mktsegment", "CHAR(10)"},
        {"c_comment", "VARCHAR(117)"}}},
      {"orders",
       {{"o_orderkey", "INT"}, {"o_custkey", "INT"}, {"o_orderstatus", "CHAR(1)"}, {"o_totalprice", "DECIMAL(15,2)"},
        {"o_orderdate", "DATE"}, {"o_orderpriority", "CHAR(15)"}, {"o_clerk", "CHAR(15)"}, {"o_shippriority", "INT"},
        {"o_comment", "VARCHAR(79)"}}},
      {"lineitem",
       {{"l_orderkey", "INT"}, {"l_partkey", "INT"}, {"l_suppkey", "INT"}, {"l_linenumber", "INT"},
        {"l_quantity", "DECIMAL(15,2)"}, {"l_extendedprice", "DECIMAL(15,2)"}, {"l_discount", "DECIMAL(15,2)"},
        {"l_tax", "DECIMAL(15,2)"}, {"l_returnflag", "CHAR(1)"}, {"l_linestatus", "CHAR(1)"}, {"l_shipdate", "DATE"},
        {"l_commitdate", "DATE"}, {"l_receiptdate", "DATE"}, {"l_shipinstruct", "CHAR(25)"},
        {"l_shipmode", "CHAR(10)"}, {"l_comment", "VARCHAR(44)"}}},
  };
  ValidationSchema v;
  for (const auto& [name, columns] : tables) {
    SchemaTable t;
    t.name = name;
    for (const auto& [column, type] : columns) {
      SchemaColumn c;
      c.name = column;
      c.type = type;
      t.columns.push_back(std::move(c));
    }
    v.tables.push_back(std::move(t));
  }
  return v;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string tpch_path(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "/tpch/q%02d.sql", i);
  return std::string(ZALVORIN_TEST_DATA_DIR) + "/../../bench/data" + name;
}

TEST(OptimizerTpch, EveryQueryOptimizesAgainstItsSchema) {
  OptimizerOptions options;
  options.schema = std::make_shared<SchemaMap>(build_schema_map(tpch_schema(), DialectType::Generic));
  for (int i = 1; i <= 22; ++i) {
    const std::string sql = read_file(tpch_path(i));
    ASSERT_FALSE(sql.empty()) << tpch_path(i);
    auto statements = test::parse_statements(sql);
    ASSERT_TRUE(statements.ok()) << i;
    for (Expression& s : *statements) {
      Expression optimized = optimize_pipeline(std::move(s), options, default_optimizer_rules());
      auto text = generate_sql_default(optimized);
      ASSERT_TRUE(text.ok()) << i;
      EXPECT_TRUE(test::parse_statements(*text).ok()) << i << ": " << *text;
    }
  }
}

TEST(OptimizerTpch, MutatedQueriesNeverCrash) {
  std::mt19937 rng(20261218);
  const char* pieces[] = {" AND ", " OR ", "(", ")", " NOT ", " = 1", " + 0", " * 1", " LEFT JOIN t2 ON t2.a = t.a",
                          " WHERE ", ",", " AS x", " 1 ", "'s'", " NULL ", " TRUE ", " CASE WHEN 1 THEN 2 END "};
  OptimizerOptions options;
  int optimized = 0;
  for (int round = 0; round < 400; ++round) {
    std::string sql = read_file(tpch_path(1 + static_cast<int>(rng() % 22)));
    for (int k = 0; k < 3; ++k) {
      const std::size_t at = rng() % (sql.size() + 1);
      sql.insert(at, pieces[rng() % std::size(pieces)]);
    }
    auto statements = test::parse_statements(sql);
    if (!statements.ok()) continue;
    for (Expression& s : *statements) {
      Expression out = optimize_pipeline(std::move(s), options, default_optimizer_rules());
      (void)generate_sql_default(out);
      ++optimized;
    }
  }
  EXPECT_GT(optimized, 0);
}

}  // namespace
}  // namespace zsql
