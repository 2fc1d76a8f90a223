#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "schema/schema.hpp"

namespace zsql {
namespace {

using Names = std::vector<std::string>;

SchemaColumns cols(std::initializer_list<const char*> names) {
  SchemaColumns out;
  for (const char* n : names) out.emplace_back(n, DataType(DataType::Int{}));
  return out;
}

std::string lookup(const SchemaMap& map, std::string_view table) {
  auto r = map.column_names(table);
  if (!r.ok()) return to_string(r.error());
  std::string out;
  for (const std::string& c : r.value()) out += (out.empty() ? "" : ",") + c;
  return out;
}

TEST(SchemaMap, NamePartsPerDialect) {
  struct Case {
    std::optional<DialectType> dialect;
    bool normalize;
    const char* name;
    Names parts;
  } cases[] = {
      {DialectType::Snowflake, true, "db.Orders", {"DB", "ORDERS"}},
      {DialectType::BigQuery, true, "db.Orders", {"db", "Orders"}},
      {DialectType::PostgreSQL, true, "db.Orders", {"db", "orders"}},
      {std::nullopt, true, "db.Orders", {"db", "orders"}},
      {DialectType::PostgreSQL, false, "db.Orders", {"db", "Orders"}},
      {std::nullopt, true, "a..b", {"a", "", "b"}},
      {std::nullopt, true, "", {""}},
      {std::nullopt, true, " Sales . Orders ", {"sales", "orders"}},
      {std::nullopt, true, "\xC3\x84RGER", {"\xC3\xA4rger"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SchemaMap(c.dialect, c.normalize).split_table_path(c.name), c.parts) << c.name;
}

TEST(SchemaMap, TableLookup) {
  SchemaMap map(std::nullopt);
  ASSERT_FALSE(map.add_table("db.t", cols({"a"})));
  ASSERT_FALSE(map.add_table("db.tab", cols({"b"})));
  struct Case {
    const char* name;
    const char* result;
  } cases[] = {
      {"db.t", "a"},
      {"DB.T", "a"},
      {"t", "Ambiguous table: t matches multiple tables: multiple matches"},
      {"ta", "Ambiguous table: ta matches multiple tables: multiple matches"},
      {"x", "Table not found: x"},
      {"other.t", "Table not found: other.t"},
      {"x.db.t", "Table not found: x.db.t"},
      {"", "Table not found: "},
  };
  for (const Case& c : cases) EXPECT_EQ(lookup(map, c.name), c.result) << c.name;
}

TEST(SchemaMap, StructureErrors) {
  SchemaMap map(std::nullopt);
  ASSERT_FALSE(map.add_table("orders", cols({"a"})));
  auto err = map.add_table("orders.x", cols({"b"}));
  ASSERT_TRUE(err);
  EXPECT_EQ(to_string(*err), "Invalid schema structure: Expected namespace at orders but found table");
  EXPECT_EQ(lookup(map, "orders"), "a");
  EXPECT_EQ(lookup(map, "orders.x"), "Invalid schema structure: Found table at orders but expected more levels");

  SchemaMap replaced(std::nullopt);
  ASSERT_FALSE(replaced.add_table("db.t", cols({"a"})));
  ASSERT_FALSE(replaced.add_table("db", cols({"b"})));
  EXPECT_EQ(lookup(replaced, "db.t"), "Invalid schema structure: Found table at db but expected more levels");

  for (const char* empty : {"", "  "}) {
    auto e = map.add_table(empty, cols({"a"}));
    ASSERT_TRUE(e);
    EXPECT_EQ(to_string(*e), "Invalid schema structure: Table name cannot be empty");
  }
}

TEST(SchemaMap, ColumnsAndDepth) {
  SchemaMap map(std::nullopt);
  EXPECT_TRUE(map.is_empty());
  EXPECT_EQ(map.depth(), 0u);
  EXPECT_TRUE(map.supported_table_args().empty());
  EXPECT_EQ(to_string(map.get_column_type("T", "c").error()), "Table not found: T");

  SchemaColumns columns;
  columns.emplace_back("a", DataType::Int{});
  columns.emplace_back("b", DataType::Text{});
  columns.emplace_back("a", DataType::Date{});
  ASSERT_FALSE(map.add_table("Sales.Orders", columns));
  EXPECT_EQ(lookup(map, "sales.orders"), "a,b,a");
  EXPECT_EQ(map.get_column_type("SALES.ORDERS", "A").value(), DataType(DataType::Date{}));
  EXPECT_EQ(to_string(map.get_column_type("Sales.Orders", "Qty").error()), "Column not found: Qty in table Sales.Orders");
  EXPECT_FALSE(map.has_column("orders", "a"));  // ambiguous short name
  EXPECT_EQ(map.depth(), 2u);
  ASSERT_FALSE(map.add_table("x.sales.public.orders", cols({"q"})));
  EXPECT_EQ(map.depth(), 4u);
  EXPECT_EQ(map.supported_table_args(), (std::vector<std::string_view>{"this", "db", "catalog"}));

  ASSERT_FALSE(map.add_table("t", cols({"q"})));
  EXPECT_EQ(map.tables_with_column("Q"), Names{"t"});  // never the nested tables

  SchemaMap nested(std::nullopt);
  EXPECT_EQ(mapping_depth(nested.mapping()), 0u);
  ASSERT_FALSE(nested.add_table("t", cols({})));
  EXPECT_EQ(mapping_depth(nested.mapping()), 1u);
}

TEST(SchemaMap, SnowflakeAndBigQueryCase) {
  SchemaMap snow(DialectType::Snowflake);
  ASSERT_FALSE(snow.add_table("Sales.Orders", cols({"Amount"})));
  EXPECT_EQ(lookup(snow, "sales.orders"), "AMOUNT");
  SchemaMap bq(DialectType::BigQuery);
  ASSERT_FALSE(bq.add_table("Sales.Orders", cols({"Amount"})));
  EXPECT_EQ(lookup(bq, "Sales.Orders"), "amount");
  EXPECT_EQ(lookup(bq, "sales.orders"), "Table not found: sales.orders");
}

TEST(SchemaMap, TypeTextClasses) {
  using C = TypeTextClass;
  struct Case {
    const char* text;
    C expected;
  } cases[] = {
      {"INT UNSIGNED", C::Integer},
      {"unsigned", C::Unknown},
      {"LowCardinality(Nullable(String))", C::String},
      {"Nullable(DateTime64(3))", C::Unknown},
      {"Array(Int32)", C::Array},
      {"int[]", C::Array},
      {"list<int>", C::Array},
      {"MAP<STRING, INT>", C::Map},
      {"STRUCT<a INT>", C::Struct},
      {"OBJECT", C::Struct},
      {"`VARCHAR(255)`", C::String},
      {"CHARACTER  VARYING", C::String},
      {"double precision", C::Float},
      {"timestamp(6) with time zone", C::Timestamp},
      {"uniqueidentifier", C::Uuid},
      {"variant", C::Json},
      {"enum8('a' = 1)", C::Unknown},
      {"", C::Unknown},
      {"\"\"''", C::Unknown},
      {"unsigned bigint", C::Integer},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_type_text(c.text), c.expected) << c.text;
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "Nullable(";
  deep += "int";
  deep += std::string(20000, ')');
  EXPECT_EQ(classify_type_text(deep), C::Integer);
}

TEST(SchemaMap, BuiltFromTheDictionary) {
  ValidationSchema v;
  SchemaTable orders;
  orders.name = "Orders";
  orders.schema = "sales";
  orders.aliases = {"o", "ORDERS"};
  for (auto [name, type] : {std::pair{"Id", "BIGINT"}, {"blob", "VARCHAR("}, {"odd", "whatever(1)"},
                            {"none", ""}}) {
    SchemaColumn c;
    c.name = name;
    c.type = type;
    orders.columns.push_back(std::move(c));
  }
  SchemaTable empty;
  empty.name = "";
  empty.columns.emplace_back();
  empty.columns.back().name = "x";
  v.tables = {std::move(orders), std::move(empty)};
  SchemaMap map = build_schema_map(v, DialectType::PostgreSQL);
  EXPECT_EQ(lookup(map, "orders"), "id,blob,odd,none");
  EXPECT_EQ(lookup(map, "sales.orders"), "id,blob,odd,none");
  EXPECT_EQ(lookup(map, "O"), "id,blob,odd,none");
  EXPECT_EQ(debug_text(map.get_column_type("orders", "id").value()), debug_text(DataType(DataType::BigInt{})));
  EXPECT_EQ(debug_text(map.get_column_type("orders", "blob").value()), debug_text(DataType(DataType::VarChar{})));
  EXPECT_EQ(map.get_column_type("orders", "none").value(), DataType(DataType::Unknown{}));
  EXPECT_EQ(map.dialect(), DialectType::PostgreSQL);
}

}  // namespace
}  // namespace zsql
