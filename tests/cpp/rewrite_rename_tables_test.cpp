// Table renaming through the bottom-up rewrite: what is renamed, what keeps its name because the
// rewrite does not reach it, and the alias options.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"
#include "parser_test_util.hpp"
#include "transforms/rename_tables.hpp"

namespace zsql {
namespace {

struct RenameCase {
  const char* name;
  const char* sql;
  TableMapping mapping;
  RenameTablesOptions options;
  const char* expected;
};

class RenameTables : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenameTables, RenamesWhatTheRewriteReaches) {
  const RenameCase& c = GetParam();
  auto parsed = test::parse_statements(c.sql, DialectType::PostgreSQL);
  ASSERT_TRUE(parsed.ok()) << c.sql;
  ASSERT_EQ(parsed->size(), 1u);
  auto out = rename_tables_in_tree(std::move(parsed->front()), c.mapping, c.options);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(gen_test::sql(DialectType::PostgreSQL, *out), c.expected) << c.sql;
}

const TableMapping kTtoS{{"t", "s"}};
const RenameTablesOptions kAliasing{.alias_renamed_tables = true, .preserve_existing_aliases = true};
const RenameTablesOptions kAliasingReplace{.alias_renamed_tables = true, .preserve_existing_aliases = false};

INSTANTIATE_TEST_SUITE_P(
    Rewrite, RenameTables,
    ::testing::Values(
        RenameCase{"join_and_qualifiers", "SELECT t.a FROM t JOIN u ON t.id = u.id", kTtoS, {},
                   "SELECT s.a FROM s JOIN u ON s.id = u.id"},
        RenameCase{"plain_select", "SELECT t.a FROM t WHERE t.b > 1", kTtoS, {}, "SELECT s.a FROM s WHERE s.b > 1"},
        RenameCase{"alias_added", "SELECT a FROM t", kTtoS, kAliasing, "SELECT a FROM s AS s"},
        RenameCase{"alias_preserved", "SELECT x.a FROM t AS x", kTtoS, kAliasing, "SELECT x.a FROM s AS x"},
        RenameCase{"alias_replaced", "SELECT x.a FROM t AS x", kTtoS, kAliasingReplace, "SELECT x.a FROM s AS s"},
        RenameCase{"no_alias_option", "SELECT a FROM t AS x", kTtoS, {}, "SELECT a FROM s AS x"},
        RenameCase{"case_sensitive", "SELECT a FROM t", TableMapping{{"T", "s"}}, {}, "SELECT a FROM t"},
        RenameCase{"schema_kept", "SELECT a FROM db.t", kTtoS, {}, "SELECT a FROM db.s"},
        RenameCase{"dotted_new_name", "SELECT a FROM t", TableMapping{{"t", "x.y"}}, {}, "SELECT a FROM x.y"},
        RenameCase{"insert_target_kept", "INSERT INTO t SELECT * FROM t", kTtoS, {}, "INSERT INTO t SELECT * FROM s"},
        RenameCase{"merge_kept", "MERGE INTO t USING u ON t.id = u.id WHEN MATCHED THEN DELETE", kTtoS, {},
                   "MERGE INTO t USING u ON t.id = u.id WHEN MATCHED THEN DELETE"},
        RenameCase{"update_target_and_from", "UPDATE t SET a = 1 FROM t AS z WHERE t.id = z.id", kTtoS, {},
                   "UPDATE s SET a = 1 FROM s AS z WHERE s.id = z.id"},
        RenameCase{"distinct_on_kept", "SELECT DISTINCT ON (t.a) t.a FROM t ORDER BY t.a", kTtoS, {},
                   "SELECT DISTINCT ON (t.a) s.a FROM s ORDER BY s.a"},
        RenameCase{"empty_mapping", "SELECT t.a FROM t", TableMapping{}, kAliasing, "SELECT t.a FROM t"}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

TEST(RenameTablesStep, DottedNewNameStaysOneName) {
  Expression table = Expression::make<NodeKind::Table>(TableRef{.name = Identifier{.name = "t"}});
  auto out = rename_table_references(TableMapping{{"t", "x.y"}}, {}, std::move(table));
  ASSERT_TRUE(out.ok());
  const TableRef& renamed = out->payload<NodeKind::Table>();
  EXPECT_EQ(renamed.name.name, "x.y");
  EXPECT_FALSE(renamed.schema.has_value());
  EXPECT_FALSE(renamed.alias.has_value());
}

}  // namespace
}  // namespace zsql
