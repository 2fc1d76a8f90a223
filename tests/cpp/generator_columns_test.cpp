// Column definitions, column constraints, keys and table properties as the generator writes them.
#include <gtest/gtest.h>

#include "generator_test_util.hpp"

namespace zsql {
namespace {

using namespace gen_test;
using CC = ColumnConstraint;
using CT = ConstraintType;

ColumnDef column(std::string_view name, DataType type) {
  ColumnDef c;
  c.name = identifier_new(name);
  c.data_type = std::move(type);
  return c;
}
DataType int_type() { return DataType(DataType::Int{}); }
DataType custom_type(std::string_view name) { return DataType(DataType::Custom{std::string(name)}); }

// Runs one writer on a fresh generator for `d` and returns its text or "ERROR: message".
template <class F>
std::string write_with(D d, F&& f, const Tweak& tweak = {}) {
  Generator g(settings_for(d, tweak));
  Status st = f(g);
  return st.ok() ? g.output : "ERROR: " + st.error().message;
}
std::string column_sql(D d, const ColumnDef& c, const Tweak& tweak = {}) {
  return write_with(d, [&](Generator& g) { return g.generate_column_def(c); }, tweak);
}

TableRef table(std::string_view name) {
  TableRef t;
  t.name = identifier_new(name);
  return t;
}

// ---- the column definition ----

struct ColumnCase {
  const char* what;
  D dialect;
  std::function<ColumnDef()> build;
  const char* expected;
};

class ColumnDefTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnDefTest, Writes) {
  const auto& c = GetParam();
  EXPECT_EQ(column_sql(c.dialect, c.build()), c.expected) << c.what;
}

ColumnDef serial_pk() {
  ColumnDef c = column("id", custom_type("Serial"));
  c.primary_key = true;
  c.constraint_order = {CT::PrimaryKey};
  return c;
}
ColumnDef not_null_default(std::vector<CT> order) {
  ColumnDef c = column("x", int_type());
  c.nullable = false;
  c.default_ = num("0");
  c.constraint_order = std::move(order);
  return c;
}
ColumnDef unsigned_col(DataType t) {
  ColumnDef c = column("u", std::move(t));
  c.unsigned_ = true;
  return c;
}
ColumnDef computed(std::vector<CT> order) {
  ColumnDef c = column("total", int_type());
  ComputedColumn cc;
  cc.expression = bin(K::Add, col("a"), col("b"));
  c.constraints.emplace_back(CC::ComputedColumn{std::move(cc)});
  c.constraint_order = std::move(order);
  return c;
}
ColumnDef check_after_collate(bool check_first) {
  ColumnDef c = column("x", int_type());
  c.check_constraint_name = "ck";
  CC check(CC::Check{bin(K::Gt, col("x"), num("0"))});
  CC collate(CC::Collate{identifier_new("c")});
  if (check_first) {
    c.constraints.push_back(std::move(check));
    c.constraints.push_back(std::move(collate));
    c.constraint_order = {CT::Check, CT::Collate};
  } else {
    c.constraints.push_back(std::move(collate));
    c.constraints.push_back(std::move(check));
    c.constraint_order = {CT::Collate, CT::Check};
  }
  return c;
}
ColumnDef two_references() {
  ColumnDef c = column("x", int_type());
  ForeignKeyRef a;
  a.table = table("p");
  a.columns.push_back(identifier_new("id"));
  a.on_delete = ReferentialAction::Cascade;
  ForeignKeyRef b;
  b.table = table("q");
  b.constraint_name = "fk";
  c.constraints.emplace_back(CC::References{std::move(a)});
  c.constraints.emplace_back(CC::References{std::move(b)});
  c.constraint_order = {CT::References, CT::References};
  return c;
}
ColumnDef sqlite_inline_key(bool replay) {
  ColumnDef c = column("ID", int_type());
  c.auto_increment = true;
  c.nullable = false;
  if (replay) c.constraint_order = {CT::NotNull, CT::AutoIncrement};
  return c;
}
ColumnDef identity_constraint(GeneratedAsIdentity id) {
  ColumnDef c = column("x", int_type());
  c.constraints.emplace_back(CC::GeneratedAsIdentity{std::move(id)});
  c.constraint_order = {CT::GeneratedAsIdentity};
  return c;
}
GeneratedAsIdentity identity_increment_only() {
  GeneratedAsIdentity id;
  id.increment = num("5");
  return id;
}
GeneratedAsIdentity identity_no_cycle() {
  GeneratedAsIdentity id;
  id.cycle = false;
  return id;
}
GeneratedAsIdentity identity_full() {
  GeneratedAsIdentity id;
  id.always = true;
  id.start = num("1");
  id.increment = num("2");
  id.maxvalue = num("9");
  id.cycle = true;
  return id;
}
ColumnDef attributes() {
  ColumnDef c = column("a", DataType(DataType::VarChar{}));
  c.zerofill = true;
  c.character_set = "utf8mb4";
  c.casespecific = false;
  c.format = "it's";
  c.inline_length = UINT64_MAX;
  c.compress = std::vector<Expression>{};
  c.codec = "ZSTD(1), LZ4";
  c.visible = false;
  c.ephemeral = std::optional<Expression>{};
  c.ttl_expr = col("d");
  c.not_for_replication = true;
  return c;
}
ColumnDef compress_with(std::vector<Expression> values) {
  ColumnDef c = column("a", int_type());
  c.compress = std::move(values);
  return c;
}
ColumnDef tags_twice() {
  ColumnDef c = column("x", int_type());
  Tags t;
  t.expressions.push_back(bin(K::Eq, col("k"), str("v")));
  c.constraints.emplace_back(CC::Tags{std::move(t)});
  c.constraint_order = {CT::Tags, CT::Tags};
  return c;
}
ColumnDef auto_random(bool comment) {
  ColumnDef c = column("id", DataType(DataType::BigInt{}));
  TiDBAutoRandom r;
  r.shard_bits = 5;
  if (!comment) r.range_bits = 54;
  r.executable_comment = comment;
  c.auto_random = std::move(r);
  return c;
}
ColumnDef auto_increment(std::optional<std::string> start, std::optional<std::string> step,
                         std::optional<bool> order = std::nullopt) {
  ColumnDef c = column("id", int_type());
  c.auto_increment = true;
  if (start) c.auto_increment_start = num(*start);
  if (step) c.auto_increment_increment = num(*step);
  c.auto_increment_order = order;
  return c;
}
ColumnDef no_type_not_null() {
  ColumnDef c = column("x", int_type());
  c.no_type = true;
  c.nullable = false;
  return c;
}
ColumnDef unique_named() {
  ColumnDef c = column("x", int_type());
  c.unique = true;
  c.unique_nulls_not_distinct = true;
  c.unique_constraint_name = "uq";
  c.not_null_constraint_name = "nn";
  c.constraint_order = {CT::Unique, CT::NotNull};
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnDefTest,
    ::testing::Values(
        ColumnCase{"serial becomes an identity", D::PostgreSQL, serial_pk,
                   "id INT PRIMARY KEY GENERATED BY DEFAULT AS IDENTITY NOT NULL"},
        ColumnCase{"serial kept for mysql", D::MySQL, serial_pk, "id Serial PRIMARY KEY"},
        ColumnCase{"materialize drops the replayed key", D::Materialize,
                   [] {
                     ColumnDef c = serial_pk();
                     c.data_type = custom_type("BIGSERIAL");
                     return c;
                   },
                   "id BIGINT NOT NULL"},
        ColumnCase{"materialize keeps the fixed-order key", D::Materialize,
                   [] {
                     ColumnDef c = serial_pk();
                     c.constraint_order.clear();
                     return c;
                   },
                   "id INT PRIMARY KEY NOT NULL"},
        ColumnCase{"serial needs the exact length", D::PostgreSQL,
                   [] { return column("id", custom_type("serial4")); }, "id serial4"},
        ColumnCase{"duckdb unsigned int", D::DuckDB, [] { return unsigned_col(int_type()); }, "u UINTEGER"},
        ColumnCase{"duckdb unsigned decimal loses the flag", D::DuckDB,
                   [] { return unsigned_col(DataType(DataType::Decimal{})); }, "u DECIMAL"},
        ColumnCase{"mysql unsigned", D::MySQL, [] { return unsigned_col(int_type()); }, "u INT UNSIGNED"},
        ColumnCase{"no type", D::PostgreSQL, no_type_not_null, "x NOT NULL"},
        ColumnCase{"tsql computed column has no type", D::TSQL, [] { return computed({CT::ComputedColumn}); },
                   "total AS (a + b)"},
        ColumnCase{"postgres computed column keeps its type", D::PostgreSQL,
                   [] { return computed({CT::ComputedColumn}); }, "total INT AS (a + b)"},
        ColumnCase{"spark computed column", D::Spark, [] { return computed({CT::ComputedColumn}); },
                   "total INT GENERATED ALWAYS AS (a + b)"},
        ColumnCase{"replay NOT NULL then DEFAULT", D::PostgreSQL,
                   [] { return not_null_default({CT::NotNull, CT::Default}); }, "x INT NOT NULL DEFAULT 0"},
        ColumnCase{"replay DEFAULT then NOT NULL", D::PostgreSQL,
                   [] { return not_null_default({CT::Default, CT::NotNull}); }, "x INT DEFAULT 0 NOT NULL"},
        ColumnCase{"fixed order", D::PostgreSQL, [] { return not_null_default({}); }, "x INT NOT NULL DEFAULT 0"},
        ColumnCase{"replayed NOT NULL without the flag", D::PostgreSQL,
                   [] {
                     ColumnDef c = column("x", int_type());
                     c.constraint_order = {CT::NotNull, CT::Null};
                     return c;
                   },
                   "x INT"},
        ColumnCase{"constraint names in the replay", D::PostgreSQL,
                   [] {
                     ColumnDef c = unique_named();
                     c.nullable = false;
                     return c;
                   },
                   "x INT CONSTRAINT uq UNIQUE NULLS NOT DISTINCT CONSTRAINT nn NOT NULL"},
        ColumnCase{"no constraint names in the fixed order", D::PostgreSQL,
                   [] {
                     ColumnDef c = unique_named();
                     c.nullable = false;
                     c.constraint_order.clear();
                     return c;
                   },
                   "x INT UNIQUE NULLS NOT DISTINCT NOT NULL"},
        ColumnCase{"check name only on the first constraint", D::PostgreSQL, [] { return check_after_collate(false); },
                   "x INT COLLATE c CHECK (x > 0)"},
        ColumnCase{"check name when first", D::PostgreSQL, [] { return check_after_collate(true); },
                   "x INT CONSTRAINT ck CHECK (x > 0) COLLATE c"},
        ColumnCase{"two references in order", D::PostgreSQL, two_references,
                   "x INT REFERENCES p (id) ON DELETE CASCADE CONSTRAINT fk REFERENCES q"},
        ColumnCase{"tags replayed twice write the first twice", D::Snowflake, tags_twice,
                   "x INT TAG (k = 'v') TAG (k = 'v')"},
        ColumnCase{"attribute clauses", D::TSQL, attributes,
                   "a VARCHAR ZEROFILL CHARACTER SET utf8mb4 NOT CASESPECIFIC FORMAT 'it''s' INLINE LENGTH "
                   "18446744073709551615 COMPRESS CODEC(ZSTD(1), LZ4) INVISIBLE EPHEMERAL TTL d NOT FOR REPLICATION"},
        ColumnCase{"not for replication is T-SQL only", D::PostgreSQL,
                   [] {
                     ColumnDef c = column("a", int_type());
                     c.not_for_replication = true;
                     return c;
                   },
                   "a INT"},
        ColumnCase{"compress string", D::Teradata, [] { return compress_with(list(str("N/A"))); },
                   "a INT COMPRESS 'N/A'"},
        ColumnCase{"compress null", D::Teradata, [] { return compress_with(list(null_node())); },
                   "a INT COMPRESS (NULL)"},
        ColumnCase{"compress two", D::Teradata, [] { return compress_with(list(num("1"), num("2"))); },
                   "a INT COMPRESS (1, 2)"},
        ColumnCase{"ephemeral with a value", D::ClickHouse,
                   [] {
                     ColumnDef c = column("a", int_type());
                     c.ephemeral = std::optional<Expression>(expr::function_call("now", {}));
                     return c;
                   },
                   "a Int32 EPHEMERAL now()"},
        ColumnCase{"tidb auto_random", D::TiDB, [] { return auto_random(false); }, "id BIGINT AUTO_RANDOM(5, 54)"},
        ColumnCase{"tidb auto_random in a comment", D::TiDB, [] { return auto_random(true); },
                   "id BIGINT /*T![auto_rand] AUTO_RANDOM(5) */"},
        ColumnCase{"mysql auto_random", D::MySQL, [] { return auto_random(false); },
                   "id BIGINT /*T![auto_rand] AUTO_RANDOM(5, 54) */"},
        ColumnCase{"postgres auto_random", D::PostgreSQL, [] { return auto_random(false); },
                   "id BIGINT /* AUTO_RANDOM is only supported by the TiDB dialect */"},
        ColumnCase{"redshift identity with a step only", D::Redshift,
                   [] { return identity_constraint(identity_increment_only()); }, "x INTEGER IDENTITY(1, 5)"},
        ColumnCase{"identity NO CYCLE", D::PostgreSQL, [] { return identity_constraint(identity_no_cycle()); },
                   "x INT GENERATED BY DEFAULT AS IDENTITY (NO CYCLE)"},
        ColumnCase{"identity options", D::Oracle, [] { return identity_constraint(identity_full()); },
                   "x INT GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 2 MAXVALUE 9 CYCLE)"},
        ColumnCase{"comment field alone writes nothing", D::MySQL,
                   [] {
                     ColumnDef c = column("a", int_type());
                     c.comment = "x";
                     return c;
                   },
                   "a INT"}));

TEST(ColumnDefSqlite, InlinePrimaryKeyCarriesTheAutoincrement) {
  for (bool replay : {true, false}) {
    Generator g(settings_for(D::SQLite));
    g.ddl_column_names.insert("id");
    ASSERT_TRUE(g.generate_column_def(sqlite_inline_key(replay)).ok());
    EXPECT_EQ(g.output, "ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT") << replay;
  }
}

TEST(ColumnDefClickHouse, TypeIsNotWrappedAndTheSwitchIsRestored) {
  Generator g(settings_for(D::ClickHouse));
  g.nullable_wrap_state = 3;
  ColumnDef c = column("a", int_type());
  c.nullable = true;
  ASSERT_TRUE(g.generate_column_def(c).ok());
  EXPECT_EQ(g.output, "a Int32 NULL");
  EXPECT_EQ(g.nullable_wrap_state, 3);
}

TEST(ColumnDefAutoRandom, ImmediateLevelFails) {
  auto immediate = [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; };
  EXPECT_EQ(column_sql(D::MySQL, auto_random(false), immediate),
            "ERROR: MySQL ignores TiDB AUTO_RANDOM executable comments");
  EXPECT_EQ(column_sql(D::PostgreSQL, auto_random(false), immediate),
            "ERROR: AUTO_RANDOM is only supported by the TiDB dialect");
  Generator g(settings_for(D::MySQL));
  ASSERT_TRUE(g.generate_column_def(auto_random(false)).ok());
  EXPECT_EQ(g.unsupported_messages.size(), 1u);
}

// ---- identity and auto-increment per target ----

struct IdentityCase {
  D dialect;
  std::optional<std::string> start, step;
  std::optional<bool> order;
  const char* expected;
};

TEST(IdentityClause, PerTarget) {
  const IdentityCase cases[] = {
      {D::PostgreSQL, {}, {}, {}, "GENERATED BY DEFAULT AS IDENTITY"},
      {D::Databricks, {}, {}, {}, "GENERATED ALWAYS AS IDENTITY"},
      {D::TSQL, {}, {}, {}, "IDENTITY"},
      {D::Fabric, {}, {}, {}, "IDENTITY"},
      {D::Redshift, {}, {}, {}, "IDENTITY"},
      {D::Snowflake, {}, {}, {}, "AUTOINCREMENT"},
      {D::SQLite, {}, {}, {}, "AUTOINCREMENT"},
      {D::MySQL, {}, {}, {}, "AUTO_INCREMENT"},
      {D::Generic, {}, {}, {}, "AUTO_INCREMENT"},
      // A missing seed is the engine's default of 1.
      {D::TSQL, {}, "5", {}, "IDENTITY(1, 5)"},
      {D::TSQL, "100", {}, {}, "IDENTITY(100, 1)"},
      {D::PostgreSQL, {}, "5", true, "GENERATED BY DEFAULT AS IDENTITY (INCREMENT BY 5)"},
      {D::PostgreSQL, "1", "5", {}, "GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT BY 5)"},
      {D::Databricks, "7", {}, {}, "GENERATED BY DEFAULT AS IDENTITY (START WITH 7)"},
      {D::Snowflake, "1", "2", false, "AUTOINCREMENT START 1 INCREMENT 2 NOORDER"},
      {D::MySQL, "3", {}, true, "AUTO_INCREMENT START 3 ORDER"},
  };
  for (const auto& c : cases) {
    ColumnDef col = auto_increment(c.start, c.step, c.order);
    EXPECT_EQ(write_with(c.dialect, [&](Generator& g) { return g.generate_identity_clause(col); }), c.expected)
        << static_cast<int>(c.dialect);
  }
}

// ---- referential actions ----

TEST(ReferentialActions, OrderMatchAndDeferrability) {
  struct Case {
    bool update_first, match_after;
    std::optional<MatchType> match;
    std::optional<bool> deferrable;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, {}, {}, " ON DELETE CASCADE ON UPDATE SET NULL"},
      {true, false, {}, {}, " ON UPDATE SET NULL ON DELETE CASCADE"},
      {false, false, MatchType::Full, {}, " MATCH FULL ON DELETE CASCADE ON UPDATE SET NULL"},
      {false, true, MatchType::Full, false, " ON DELETE CASCADE ON UPDATE SET NULL MATCH FULL NOT DEFERRABLE"},
      {false, true, {}, true, " ON DELETE CASCADE ON UPDATE SET NULL DEFERRABLE"},
  };
  for (const auto& c : cases) {
    ForeignKeyRef r;
    r.on_delete = ReferentialAction::Cascade;
    r.on_update = ReferentialAction::SetNull;
    r.on_update_first = c.update_first;
    r.match_after_actions = c.match_after;
    r.match_type = c.match;
    r.deferrable = c.deferrable;
    EXPECT_EQ(write_with(D::PostgreSQL, [&](Generator& g) {
                g.generate_referential_actions(r);
                return ok_status();
              }),
              c.expected);
  }
  ForeignKeyRef empty;
  EXPECT_EQ(write_with(D::PostgreSQL, [&](Generator& g) {
              g.generate_referential_actions(empty);
              return ok_status();
            }),
            "");
}

// ---- column-level nodes ----

TEST(ColumnNodes, ConstraintsKeysAndPositions) {
  Expression fk = [] {
    ForeignKey f;
    Reference r;
    r.this_ = col("t");
    r.expressions = list(col("b"));
    f.reference = Expression::make<K::Reference>(std::move(r));
    return Expression::make<K::ForeignKey>(std::move(f));
  }();
  EXPECT_EQ(sql(D::PostgreSQL, fk), "FOREIGN KEY REFERENCES t (b)");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::PrimaryKey>(PrimaryKey{})), "PRIMARY KEY");
  Constraint c;
  c.this_ = col("c1");
  c.expressions = list(Expression::make<K::PrimaryKey>(PrimaryKey{}), col("x"));
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::Constraint>(std::move(c))), "CONSTRAINT c1 PRIMARY KEY x");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::ColumnPosition>(ColumnPosition(ColumnPosition::After{identifier_new("select")}))),
            "AFTER `select`");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::ColumnPosition>(ColumnPosition(ColumnPosition::First{}))), "FIRST");
  ColumnPrefix p;
  p.this_ = col("name");
  p.expression = num("10");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::ColumnPrefix>(std::move(p))), "name(10)");
  ColumnDef node = column("a", DataType(DataType::Unknown{}));
  node.nullable = false;
  node.constraints.emplace_back(CC::Path{str("$.a")});
  EXPECT_EQ(sql(D::Oracle, Expression::make<K::ColumnDef>(std::move(node))), "a PATH '$.a'");
}

TEST(ColumnConstraintNode, ShortForms) {
  auto node = [](CC c) { return Expression::make<K::ColumnConstraint>(std::move(c)); };
  GeneratedAsIdentity both;
  both.always = true;
  both.on_null = true;
  both.start = num("5");
  EXPECT_EQ(sql(D::Oracle, node(CC::GeneratedAsIdentity{std::move(both)})), "GENERATED ALWAYS AS IDENTITY");
  EXPECT_EQ(sql(D::Snowflake, node(CC::Tags{Tags{}})), "TAG ()");
  ForeignKeyRef r;
  r.table = table("t");
  r.on_delete = ReferentialAction::Cascade;
  EXPECT_EQ(sql(D::PostgreSQL, node(CC::References{std::move(r)})), "REFERENCES t");
  EXPECT_EQ(sql(D::MySQL, node(CC::Comment{"it's"})), "COMMENT 'it''s'");
  GeneratedAsRow row;
  row.start = true;
  row.hidden = true;
  EXPECT_EQ(sql(D::TSQL, node(CC::GeneratedAsRow{row})), "GENERATED ALWAYS AS ROW START HIDDEN");
}

TEST(ComputedColumn, PersistenceWordsAndTsqlYear) {
  struct Case {
    D dialect;
    std::optional<std::string> kind;
    bool persisted;
    std::function<Expression()> value;
    const char* expected;
  };
  auto year_of_d = [] {
    UnaryFunc y;
    y.this_ = col("d");
    return Expression(K::Year, std::move(y));
  };
  const Case cases[] = {
      {D::PostgreSQL, "VIRTUAL", true, [] { return col("a"); }, "GENERATED ALWAYS AS (a) STORED"},
      {D::PostgreSQL, "stored", true, [] { return col("a"); }, "AS (a)"},
      {D::MySQL, "PERSISTED", true, [] { return col("a"); }, "AS (a) PERSISTED"},
      {D::TSQL, {}, false, year_of_d, "AS YEAR(CAST(d AS DATE))"},
      {D::TSQL, {}, false,
       [] { return expr::function_call("year", list(col("a"), col("b"))); }, "AS YEAR(a, b)"},
  };
  for (const auto& c : cases) {
    ComputedColumn cc;
    cc.expression = c.value();
    cc.persistence_kind = c.kind;
    cc.persisted = c.persisted;
    EXPECT_EQ(write_with(c.dialect, [&](Generator& g) { return g.generate_computed_column(cc); }), c.expected);
  }
}


// ---- table constraints ----

using TC = TableConstraint;

std::string constraint_sql(D d, const TableConstraint& c, const Tweak& tweak = {}) {
  return write_with(d, [&](Generator& g) { return g.generate_table_constraint(c); }, tweak);
}
std::vector<Identifier> names(std::initializer_list<std::string_view> items) {
  std::vector<Identifier> out;
  for (auto n : items) out.push_back(identifier_new(n));
  return out;
}

struct ConstraintCase {
  const char* what;
  D dialect;
  std::function<TableConstraint()> build;
  const char* expected;
};

class TableConstraintTest : public ::testing::TestWithParam<ConstraintCase> {};

TEST_P(TableConstraintTest, Writes) {
  const auto& c = GetParam();
  EXPECT_EQ(constraint_sql(c.dialect, c.build()), c.expected) << c.what;
}

TC primary_key(bool keyword) {
  TC::PrimaryKey k;
  k.name = identifier_new("pk");
  k.has_constraint_keyword = keyword;
  k.columns = names({"ts", "id"});
  k.timeseries_columns = names({"ts"});
  return TC(std::move(k));
}
TC foreign_key(bool with_reference) {
  TC::ForeignKey k;
  k.name = identifier_new("fk");
  k.columns = names({"a", "b"});
  k.on_delete = ReferentialAction::Cascade;
  if (with_reference) {
    ForeignKeyRef r;
    r.table = table("t");
    r.columns = names({"x", "y"});
    k.references = std::move(r);
  }
  return TC(std::move(k));
}
TC index_key(std::optional<std::string> kind) {
  TC::Index i;
  i.name = identifier_new("idx_a");
  i.columns = names({"a"});
  i.use_key_keyword = true;
  i.kind = std::move(kind);
  i.modifiers.using_ = "BTREE";
  i.modifiers.comment = "c";
  return TC(std::move(i));
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, TableConstraintTest,
    ::testing::Values(
        ConstraintCase{"name after the key words", D::PostgreSQL, [] { return primary_key(false); },
                       "PRIMARY KEY pk (ts, id)"},
        ConstraintCase{"timeseries marker", D::Databricks, [] { return primary_key(true); },
                       "CONSTRAINT pk PRIMARY KEY (ts TIMESERIES, id)"},
        ConstraintCase{"clustered and include", D::TSQL,
                       [] {
                         TC::PrimaryKey k;
                         k.columns = names({"a"});
                         k.include_columns = names({"c"});
                         k.modifiers.clustered = "CLUSTERED";
                         k.modifiers.with_options = {{"fillfactor", "70"}, {"pad_index", "ON"}};
                         return TC(std::move(k));
                       },
                       "PRIMARY KEY CLUSTERED (a) INCLUDE (c) WITH (fillfactor=70, pad_index=ON)"},
        ConstraintCase{"unique nulls not distinct", D::PostgreSQL,
                       [] {
                         TC::Unique u;
                         u.columns = names({"a"});
                         u.columns_parenthesized = true;
                         u.nulls_not_distinct = true;
                         u.modifiers.deferrable = true;
                         u.modifiers.not_valid = true;
                         return TC(std::move(u));
                       },
                       "UNIQUE NULLS NOT DISTINCT (a) DEFERRABLE NOT VALID"},
        ConstraintCase{"unique without parentheses", D::MySQL,
                       [] {
                         TC::Unique u;
                         u.columns = names({"a"});
                         return TC(std::move(u));
                       },
                       "UNIQUE a"},
        ConstraintCase{"foreign key without reference", D::PostgreSQL, [] { return foreign_key(false); },
                       "CONSTRAINT fk FOREIGN KEY (a, b) ON DELETE CASCADE"},
        ConstraintCase{"foreign key reference ignores its own action", D::PostgreSQL,
                       [] { return foreign_key(true); }, "CONSTRAINT fk FOREIGN KEY (a, b) REFERENCES t (x, y)"},
        ConstraintCase{"check with options", D::Snowflake,
                       [] {
                         TC::Check c;
                         c.expression = bin(K::Gt, col("a"), num("0"));
                         c.modifiers.enforced = false;
                         c.modifiers.norely = true;
                         c.modifiers.rely = true;
                         return TC(std::move(c));
                       },
                       "CHECK (a > 0) NOT ENFORCED NORELY RELY"},
        ConstraintCase{"default for", D::TSQL,
                       [] {
                         TC::Default c;
                         c.name = identifier_new("df");
                         c.expression = num("0");
                         c.column = identifier_new("qty");
                         return TC(std::move(c));
                       },
                       "CONSTRAINT df DEFAULT 0 FOR qty"},
        ConstraintCase{"period for system time", D::TSQL,
                       [] { return TC(TC::PeriodForSystemTime{identifier_new("s"), identifier_new("e")}); },
                       "PERIOD FOR SYSTEM_TIME (s, e)"},
        ConstraintCase{"initially immediate", D::PostgreSQL, [] { return TC(TC::InitiallyDeferred{false}); },
                       "INITIALLY IMMEDIATE"},
        ConstraintCase{"empty tags", D::Snowflake, [] { return TC(TC::Tags{Tags{}}); }, "TAG ()"},
        ConstraintCase{"key keyword for postgres", D::PostgreSQL, [] { return index_key({}); },
                       "KEY idx_a (a) USING BTREE COMMENT 'c'"},
        ConstraintCase{"index keyword for mysql", D::MySQL, [] { return index_key({}); },
                       "INDEX idx_a (a) USING BTREE COMMENT 'c'"},
        ConstraintCase{"unique kind has no key word", D::MySQL, [] { return index_key("UNIQUE"); },
                       "UNIQUE idx_a (a) USING BTREE COMMENT 'c'"},
        ConstraintCase{"fulltext kind", D::MySQL, [] { return index_key("FULLTEXT"); },
                       "FULLTEXT INDEX idx_a (a) USING BTREE COMMENT 'c'"},
        ConstraintCase{"key parts win over columns", D::PostgreSQL,
                       [] {
                         TC::Index i;
                         i.columns = names({"ignored"});
                         IndexKeyPart a;
                         a.expression = col("name");
                         a.prefix_length = "10";
                         a.desc = true;
                         a.asc = true;
                         IndexKeyPart b;
                         b.expression = col("email");
                         b.opclass = "text_pattern_ops";
                         b.nulls_first = false;
                         i.key_parts.push_back(std::move(a));
                         i.key_parts.push_back(std::move(b));
                         i.modifiers.using_ = "gin";
                         i.modifiers.using_before_columns = true;
                         return TC(std::move(i));
                       },
                       "INDEX USING gin (name(10) DESC, email text_pattern_ops NULLS LAST)"},
        ConstraintCase{"clickhouse skipping index", D::ClickHouse,
                       [] {
                         TC::Index i;
                         i.name = identifier_new("idx_b");
                         i.expression = col("b");
                         i.index_type = col("minmax");
                         i.granularity = num("4");
                         return TC(std::move(i));
                       },
                       "INDEX idx_b b TYPE minmax GRANULARITY 4"},
        ConstraintCase{"projection index", D::ClickHouse,
                       [] {
                         return TC(TC::Projection{identifier_new("p"),
                                                  Expression::make<K::Raw>(Raw{"  index b TYPE basic "})});
                       },
                       "PROJECTION p index b TYPE basic"},
        ConstraintCase{"like with options", D::PostgreSQL,
                       [] {
                         TC::Like l;
                         l.source = table("src");
                         l.options = {{LikeOptionAction::Including, "DEFAULTS"}, {LikeOptionAction::Excluding, "INDEXES"}};
                         return TC(std::move(l));
                       },
                       "LIKE src INCLUDING DEFAULTS EXCLUDING INDEXES"},
        ConstraintCase{"exclude", D::PostgreSQL,
                       [] {
                         TC::Exclude x;
                         x.name = identifier_new("ex");
                         x.using_ = "gist";
                         x.elements = {ExcludeElement{"room", "="}, ExcludeElement{"during", "&&"}};
                         x.with_params = {{"fillfactor", "70"}};
                         x.where_clause = col("active");
                         return TC(std::move(x));
                       },
                       "CONSTRAINT ex EXCLUDE USING gist(room WITH =, during WITH &&) WITH (fillfactor=70) WHERE (active)"}));

TEST(TableConstraintPretty, ReferencedColumnsOnTheirOwnLines) {
  EXPECT_EQ(constraint_sql(D::PostgreSQL, foreign_key(true), pretty()),
            "CONSTRAINT fk FOREIGN KEY (a, b) REFERENCES t (\n  x,\n  y\n)");
}

TEST(IndexNodes, Forms) {
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::Index>(Index{})), "INDEX ");
  Index on_table;
  on_table.this_ = col("idx");
  on_table.table = col("t");
  on_table.params = list(col("a"));
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::Index>(std::move(on_table))), "idx ON t(a)");
  IndexParameters p;
  p.using_ = col("x");
  p.columns = list(col("a"), col("b"));
  p.where_ = col("w");
  p.include = col("c");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::IndexParameters>(std::move(p))), "USING x(a, b) w INCLUDE (c)");
  EXPECT_EQ(sql(D::Doris, Expression::make<K::UniqueKeyProperty>(UniqueKeyProperty{})), "UNIQUE KEY ()");
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::Tag>(Tag{})), "");
}


// ---- option lists and properties ----

Expression eq(Expression l, Expression r) { return bin(K::Eq, std::move(l), std::move(r)); }

TEST(OptionLists, KeywordsAndLayout) {
  std::vector<Expression> entries = list(eq(col("a"), str("1")), eq(col("b"), str("2")));
  auto with = [&](auto member, const Tweak& tweak = {}) {
    return write_with(D::Hive, [&](Generator& g) { return (g.*member)(entries); }, tweak);
  };
  EXPECT_EQ(with(&Generator::generate_options_list), "OPTIONS (a='1', b='2')");
  EXPECT_EQ(with(&Generator::generate_properties_list, pretty()), "PROPERTIES (a='1', b='2')");
  EXPECT_EQ(with(&Generator::generate_tblproperties_list), "TBLPROPERTIES (a='1', b='2')");
  EXPECT_EQ(with(&Generator::generate_tblproperties_list, pretty()), "TBLPROPERTIES (\n  a='1',\n  b='2'\n)");
  std::vector<Expression> none;
  EXPECT_EQ(write_with(D::Hive, [&](Generator& g) { return g.generate_tblproperties_list(none); }, pretty()),
            "TBLPROPERTIES (\n\n)");
  EXPECT_EQ(write_with(D::BigQuery, [&](Generator& g) { return g.generate_options_list(none); }), "OPTIONS ()");
}

TEST(Properties, SmallForms) {
  struct Case {
    D dialect;
    std::function<Expression()> build;
    const char* expected;
  };
  const Case cases[] = {
      {D::MySQL, [] { return Expression::make<K::Property>(Property{col("k"), str("v")}); }, "k='v'"},
      {D::MySQL, [] { return Expression::make<K::Property>(Property{col("k"), std::nullopt}); }, "k"},
      {D::MySQL, [] { return Expression::make<K::Properties>(Properties{}); }, ""},
      {D::PostgreSQL, [] { return Expression::make<K::Schema>(Schema{std::nullopt, list(col("a"))}); }, "(a)"},
      {D::PostgreSQL, [] { return Expression::make<K::Schema>(Schema{col("s"), list(col("a"), col("b"))}); },
       "s (a, b)"},
      {D::PostgreSQL, [] { return Expression::make<K::Schema>(Schema{col("s"), {}}); }, "s"},
      {D::Snowflake, [] { return Expression::make<K::AutoRefreshProperty>(AutoRefreshProperty{col("TRUE")}); },
       "AUTO_REFRESH=TRUE"},
      {D::Oracle, [] { return Expression::make<K::SharingProperty>(SharingProperty{col("METADATA")}); },
       "SHARING = METADATA"},
      {D::Snowflake, [] { return Expression::make<K::TransientProperty>(TransientProperty{}); }, "TRANSIENT"},
      {D::PostgreSQL, [] { return Expression::make<K::TransientProperty>(TransientProperty{}); }, ""},
      {D::PostgreSQL, [] { return Expression::make<K::TransientProperty>(TransientProperty{col("x")}); }, "x"},
      {D::PostgreSQL, [] { return Expression::make<K::TemporaryProperty>(TemporaryProperty{col("GLOBAL")}); },
       "GLOBAL TEMPORARY"},
      {D::PostgreSQL,
       [] { return Expression::make<K::OnCommitProperty>(OnCommitProperty{Expression::make<K::Boolean>(BooleanLiteral{false})}); },
       "ON COMMIT DELETE ROWS"},
      {D::PostgreSQL, [] { return Expression::make<K::OnCommitProperty>(OnCommitProperty{}); },
       "ON COMMIT PRESERVE ROWS"},
      {D::PostgreSQL, [] { return Expression::make<K::InheritsProperty>(InheritsProperty{}); }, "INHERITS ()"},
      {D::PostgreSQL, [] { return Expression::make<K::LikeProperty>(LikeProperty{col("t"), list(col("a"), col("b"))}); },
       "LIKE t a b"},
      {D::BigQuery, [] { return Expression::make<K::CollateProperty>(CollateProperty{str("und:ci"), num("1")}); },
       "DEFAULT COLLATE 'und:ci'"},
      {D::MySQL, [] { return Expression::make<K::CollateProperty>(CollateProperty{col("utf8_bin"), num("1")}); },
       "DEFAULT COLLATE=utf8_bin"},
      {D::MySQL, [] { return Expression::make<K::CharacterSetProperty>(CharacterSetProperty{col("utf8"), std::nullopt}); },
       "CHARACTER SET=utf8"},
      {D::Generic, [] { return Expression::make<K::InputModelProperty>(InputModelProperty{col("a")}); }, "INPUT(a)"},
      {D::Generic, [] { return Expression::make<K::WithOperator>(WithOperator{col("c"), "&&"}); }, "c WITH &&"},
  };
  for (const auto& c : cases) EXPECT_EQ(sql(c.dialect, c.build()), c.expected);
  EXPECT_EQ(sql(D::Generic, Expression::make<K::OutputModelProperty>(OutputModelProperty{col("a")}), pretty()),
            "OUTPUT(\n  a\n)");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::AlgorithmProperty>(AlgorithmProperty{col("MERGE")}), lower_keywords()),
            "algorithm=MERGE");
}

TEST(SemanticViewTest, LayoutsAndClauseOrder) {
  auto view = [] {
    SemanticView v;
    v.this_ = col("sv");
    Tuple t;
    t.expressions = list(col("m1"), col("m2"));
    v.metrics = Expression::make<K::Tuple>(std::move(t));
    v.where_ = bin(K::Gt, col("x"), num("1"));
    v.facts = col("f");
    return Expression::make<K::SemanticView>(std::move(v));
  };
  EXPECT_EQ(sql(D::Snowflake, view()), "SEMANTIC_VIEW(sv METRICS m1, m2 FACTS f WHERE x > 1)");
  EXPECT_EQ(sql(D::Snowflake, view(), lower_keywords()), "SEMANTIC_VIEW(sv metrics m1, m2 facts f where x > 1)");
  EXPECT_EQ(sql(D::Snowflake, view(), pretty()), "SEMANTIC_VIEW(\n  sv\n  METRICS m1, m2\n  FACTS f\n  WHERE x > 1\n)");
}

TEST(Partitions, Forms) {
  EXPECT_EQ(sql(D::Hive, Expression::make<K::Partition>(Partition{list(col("a"), col("b")), true})),
            "SUBPARTITION(a, b)");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::PartitionList>(PartitionList{col("p"), {}})), "PARTITION p VALUES IN ()");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::PartitionRange>(PartitionRange{col("p"), std::nullopt, list(num("10"))})),
            "PARTITION p VALUES LESS THAN (10)");
  Tuple low, high;
  low.expressions = list(num("1"), num("2"));
  high.expressions = list(num("3"), num("4"));
  EXPECT_EQ(sql(D::Doris, Expression::make<K::PartitionRange>(PartitionRange{
                              col("p"), std::nullopt,
                              list(Expression::make<K::Tuple>(std::move(low)), Expression::make<K::Tuple>(std::move(high)))})),
            "PARTITION p VALUES [(1, 2), (3, 4))");
  EXPECT_EQ(sql(D::Doris, Expression::make<K::PartitionRange>(PartitionRange{col("p"), std::nullopt, {}})), "PARTITION p ");
  Tuple in;
  in.expressions = list(num("1"), num("2"), num("3"));
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::PartitionBoundSpec>(PartitionBoundSpec{
                                   Expression::make<K::Tuple>(std::move(in)), std::nullopt, std::nullopt, std::nullopt})),
            "IN (1, 2, 3)");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::PartitionBoundSpec>(
                                   PartitionBoundSpec{num("4"), num("0"), std::nullopt, std::nullopt})),
            "WITH (MODULUS 4, REMAINDER 0)");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::PartitionBoundSpec>(
                                   PartitionBoundSpec{std::nullopt, std::nullopt, num("1"), std::nullopt})),
            "");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::PartitionBoundSpec>(
                                   PartitionBoundSpec{std::nullopt, std::nullopt, num("1"), num("9")})),
            "FROM (1) TO (9)");
  EXPECT_EQ(sql(D::Spark, Expression::make<K::PartitionByTruncate>(PartitionByTruncate{col("a"), num("4")})),
            "TRUNCATE(4, a)");
  EXPECT_EQ(sql(D::Spark, Expression::make<K::PartitionedByBucket>(PartitionedByBucket{col("a"), num("4")})),
            "BUCKET(a, 4)");
  EXPECT_EQ(sql(D::Spark, Expression::make<K::PartitionByProperty>(PartitionByProperty{})), "PARTITION BY ");
}

TEST(Partitions, StepKeepsQuotesOfNonNumbers) {
  auto step = [](std::string_view text) {
    Interval i;
    i.this_ = str(text);
    i.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{IntervalUnit::Day, false});
    return Expression::make<K::Interval>(std::move(i));
  };
  auto write_step = [](const Expression& e) {
    return write_with(D::StarRocks, [&](Generator& g) { return g.generate_partition_step(e); });
  };
  EXPECT_EQ(write_step(step("1")), "INTERVAL 1 DAY");
  EXPECT_EQ(write_step(step("1 day")), "INTERVAL '1 day' DAY");
  EXPECT_EQ(write_step(num("5")), "5");
}


// ---- routine properties and ClickHouse clauses ----

TEST(RoutineProperties, Forms) {
  struct Case {
    std::function<Expression()> build;
    const char* expected;
  };
  const Case cases[] = {
      {[] { return Expression::make<K::VolatileProperty>(VolatileProperty{}); }, "VOLATILE"},
      {[] { return Expression::make<K::VolatileProperty>(VolatileProperty{col("x")}); }, "NOT VOLATILE"},
      {[] {
         ReturnsProperty r;
         r.is_table = num("1");
         r.table = col("t");
         r.this_ = col("ignored");
         return Expression::make<K::ReturnsProperty>(std::move(r));
       },
       "RETURNS TABLE t"},
      {[] {
         ReturnsProperty r;
         r.null = num("1");
         return Expression::make<K::ReturnsProperty>(std::move(r));
       },
       "RETURNS NULL ON NULL INPUT"},
      {[] {
         LockingProperty l;
         l.kind = "TABLE";
         l.override_ = num("1");
         return Expression::make<K::LockingProperty>(std::move(l));
       },
       "LOCKING TABLE OVERRIDE"},
      {[] { return Expression::make<K::DefinerProperty>(DefinerProperty{col("admin")}); }, "DEFINER = admin"},
      {[] { return Expression::make<K::EnviromentProperty>(EnviromentProperty{list(col("a"), col("b"))}); },
       "ENVIRONMENT (a, b)"},
      {[] { return Expression::make<K::LanguageProperty>(LanguageProperty{col("SQL")}); }, "LANGUAGE SQL"},
      {[] { return Expression::make<K::OptionsProperty>(OptionsProperty{}); }, "OPTIONS ()"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sql(D::Generic, c.build()), c.expected);
    EXPECT_EQ(sql(D::Teradata, c.build()), c.expected);
  }
  OptionsProperty o;
  o.entries.push_back(OptionEntry{identifier_new("a"), num("1")});
  o.entries.push_back(OptionEntry{identifier_new("b"), num("2")});
  Expression options = Expression::make<K::OptionsProperty>(std::move(o));
  EXPECT_EQ(sql(D::BigQuery, options), "OPTIONS (a=1, b=2)");
  EXPECT_EQ(sql(D::BigQuery, options, pretty()), "OPTIONS (\n  a=1,\n  b=2\n)");
}

TEST(ClickHouseClauses, TtlLayouts) {
  auto ttl = [] {
    MergeTreeTTLAction a;
    a.this_ = col("d1");
    a.delete_ = Expression::make<K::Boolean>(BooleanLiteral{true});
    MergeTreeTTLAction b;
    b.this_ = col("d2");
    b.to_volume = str("slow");
    MergeTreeTTL t;
    t.expressions = list(Expression::make<K::MergeTreeTTLAction>(std::move(a)),
                         Expression::make<K::MergeTreeTTLAction>(std::move(b)));
    t.where_ = Expression::make<K::Where>(Where{bin(K::Eq, col("x"), num("1"))});
    Group g;
    g.expressions = list(col("k1"), col("k2"));
    t.group = Expression::make<K::Group>(std::move(g));
    Tuple set;
    set.expressions = list(bin(K::Eq, col("a"), col("b")), bin(K::Eq, col("c"), col("d")));
    t.aggregates = Expression::make<K::Tuple>(std::move(set));
    return Expression::make<K::MergeTreeTTL>(std::move(t));
  };
  EXPECT_EQ(sql(D::ClickHouse, ttl()),
            "TTL d1 DELETE, d2 TO VOLUME 'slow' WHERE x = 1 GROUP BY k1, k2 SET a = b, c = d");
  EXPECT_EQ(sql(D::ClickHouse, ttl(), pretty()),
            "TTL\n  d1 DELETE,\n  d2 TO VOLUME 'slow'\nWHERE\n  x = 1\nGROUP BY\n  k1,\n  k2\nSET\n  a = b,\n  c = d");
  EXPECT_EQ(sql(D::PostgreSQL, ttl(), pretty()),
            "TTL d1 DELETE, d2 TO VOLUME 'slow' WHERE x = 1 GROUP BY k1, k2 SET a = b, c = d");
}

TEST(ClickHouseClauses, DictionaryEngineSettingsRollup) {
  auto source = [] {
    Tuple a, b, all;
    a.expressions = list(col("key_a"), str("alpha"));
    b.expressions = list(col("key_b"), str("beta"), str("dropped"));
    all.expressions = list(Expression::make<K::Tuple>(std::move(a)), Expression::make<K::Tuple>(std::move(b)));
    return Expression::make<K::DictProperty>(
        DictProperty{ident("SOURCE"), "CLICKHOUSE", Expression::make<K::Tuple>(std::move(all))});
  };
  EXPECT_EQ(sql(D::ClickHouse, source()), "SOURCE(CLICKHOUSE(key_a 'alpha' key_b 'beta'))");
  EXPECT_EQ(sql(D::ClickHouse, source(), lower_keywords()), "source(CLICKHOUSE(key_a 'alpha' key_b 'beta'))");
  EXPECT_EQ(sql(D::ClickHouse, source(), pretty()), "SOURCE(CLICKHOUSE(\n  key_a 'alpha',\n  key_b 'beta'\n))");
  EXPECT_EQ(sql(D::ClickHouse, Expression::make<K::DictProperty>(DictProperty{ident("LAYOUT"), "FLAT", std::nullopt})),
            "LAYOUT(FLAT())");
  EXPECT_EQ(sql(D::ClickHouse, Expression::make<K::DictRange>(DictRange{Expression::make<K::Var>(Var{"LIFETIME"}), num("0"), num("1000")})),
            "LIFETIME(MIN 0 MAX 1000)");
  EXPECT_EQ(sql(D::ClickHouse, Expression::make<K::DictRange>(DictRange{num("1"), std::nullopt, num("5")})),
            "RANGE( MAX 5)");
  EXPECT_EQ(sql(D::ClickHouse, Expression::make<K::EngineProperty>(EngineProperty{ident("Memory")})), "ENGINE=Memory");
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::EngineProperty>(EngineProperty{ident("InnoDB")})), "ENGINE = InnoDB");
  EXPECT_EQ(sql(D::ClickHouse, Expression::make<K::SampleProperty>(SampleProperty{col("k")})), "SAMPLE BY k");
  EXPECT_EQ(write_with(D::ClickHouse, [](Generator& g) { return g.generate_projection_def(ProjectionDef{col("p"), col("q")}); }), "PROJECTION p (q)");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::SampleProperty>(SampleProperty{col("k")})), "SAMPLE k");
  auto settings = [](std::vector<Expression> items) {
    return Expression::make<K::SettingsProperty>(SettingsProperty{std::move(items)});
  };
  EXPECT_EQ(sql(D::ClickHouse, settings(list(bin(K::Eq, col("a"), num("1")))), pretty()), "SETTINGS a = 1");
  EXPECT_EQ(sql(D::ClickHouse, settings(list(bin(K::Eq, col("a"), num("1")), bin(K::Eq, col("b"), num("2")))), pretty()),
            "SETTINGS\n  a = 1,\n  b = 2");
  RollupProperty r;
  r.expressions.push_back(RollupIndex{identifier_new("r1"), names({"k1", "k2"})});
  r.expressions.push_back(RollupIndex{identifier_new("r2"), names({"k3"})});
  EXPECT_EQ(write_with(D::StarRocks, [&](Generator& g) { return g.generate_rollup_property(r); }),
            "ROLLUP (r1(k1, k2), r2(k3))");
}


// ---- storage-format properties ----

TEST(StorageProperties, FileFormatPerTarget) {
  auto format = [](bool marker) {
    FileFormatProperty f;
    f.this_ = ident("orc");
    if (marker) f.hive_format = Expression::make<K::Boolean>(BooleanLiteral{true});
    return Expression::make<K::FileFormatProperty>(std::move(f));
  };
  EXPECT_EQ(sql(D::Hive, format(false)), "STORED AS ORC");
  EXPECT_EQ(sql(D::Hive, format(false), lower_keywords()), "stored as orc");
  EXPECT_EQ(sql(D::Spark, format(false)), "USING orc");
  EXPECT_EQ(sql(D::Snowflake, format(false)), "FILE_FORMAT = orc");
  EXPECT_EQ(sql(D::Generic, format(false)), "FILE_FORMAT = orc");
  EXPECT_EQ(sql(D::Spark, format(true)), "STORED AS ORC");
  FileFormatProperty inline_options;
  inline_options.expressions = list(bin(K::Eq, col("fmt_type"), str("csv")), bin(K::Eq, col("delim"), str("|")));
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::FileFormatProperty>(std::move(inline_options))),
            "FILE_FORMAT = (fmt_type = 'csv', delim = '|')");
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::FileFormatProperty>(FileFormatProperty{})), "FILE_FORMAT = ");
  EXPECT_EQ(sql(D::Hive, Expression::make<K::FileFormatProperty>(FileFormatProperty{})), "STORED AS ");
}

TEST(StorageProperties, OtherClauses) {
  EXPECT_EQ(sql(D::Hive, Expression::make<K::InputOutputFormat>(InputOutputFormat{std::nullopt, str("x")})),
            "OUTPUTFORMAT 'x'");
  EXPECT_EQ(sql(D::Hive, Expression::make<K::SerdeProperties>(SerdeProperties{list(bin(K::Eq, str("k"), str("v"))),
                                                                              num("1")})),
            "WITH SERDEPROPERTIES ('k'='v')");
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::CredentialsProperty>(CredentialsProperty{})), "CREDENTIALS=()");
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::CredentialsProperty>(
                                  CredentialsProperty{list(bin(K::Eq, col("a"), str("b")))})),
            "CREDENTIALS=(a = 'b')");
  EXPECT_EQ(sql(D::Hive, Expression::make<K::ClusteredByProperty>(ClusteredByProperty{list(col("a")), std::nullopt, num("4")})),
            "CLUSTERED BY (a) INTO 4 BUCKETS");
  EXPECT_EQ(sql(D::Hive, Expression::make<K::ClusteredByProperty>(
                             ClusteredByProperty{list(col("a"), col("b")), expr::ordered_desc(col("a")), num("32")})),
            "CLUSTERED BY (a, b) SORTED BY (a DESC) INTO 32 BUCKETS");
  EXPECT_EQ(sql(D::Hive, Expression::make<K::ExternalProperty>(ExternalProperty{})), "EXTERNAL");
  EXPECT_EQ(sql(D::Hive, Expression::make<K::LocationProperty>(LocationProperty{str("s3://b")})), "LOCATION 's3://b'");
}


// ---- Teradata options and Redshift keys ----

TEST(TeradataRedshiftProperties, Forms) {
  auto flag = [] { return std::optional<Expression>(num("1")); };
  auto boolean = [](bool v) { return Expression::make<K::Boolean>(BooleanLiteral{v}); };
  struct Case {
    std::function<Expression()> build;
    const char* expected;
  };
  const Case cases[] = {
      {[&] { return Expression::make<K::JournalProperty>(JournalProperty{flag(), flag(), flag(), col("LOCAL"), flag()}); },
       "NO LOCAL DUAL BEFORE AFTER JOURNAL"},
      {[&] { return Expression::make<K::FreespaceProperty>(FreespaceProperty{num("10"), flag()}); }, "FREESPACE=10 PERCENT"},
      {[&] { return Expression::make<K::FallbackProperty>(FallbackProperty{flag(), flag()}); }, "NO FALLBACK PROTECTION"},
      {[&] { return Expression::make<K::ChecksumProperty>(ChecksumProperty{flag(), flag()}); }, "CHECKSUM=ON"},
      {[&] { return Expression::make<K::ChecksumProperty>(ChecksumProperty{std::nullopt, flag()}); }, "CHECKSUM=DEFAULT"},
      {[&] { return Expression::make<K::ChecksumProperty>(ChecksumProperty{}); }, "CHECKSUM=OFF"},
      {[&] { return Expression::make<K::SetProperty>(SetProperty{flag()}); }, "MULTISET"},
      {[&] { return Expression::make<K::LogProperty>(LogProperty{}); }, "LOG"},
      {[&] { return Expression::make<K::WithDataProperty>(WithDataProperty{flag(), boolean(false)}); },
       "WITH NO DATA AND NO STATISTICS"},
      {[&] { return Expression::make<K::WithDataProperty>(WithDataProperty{std::nullopt, boolean(true)}); },
       "WITH DATA AND STATISTICS"},
      {[&] { return Expression::make<K::DistKeyProperty>(DistKeyProperty{col("a")}); }, "DISTKEY(a)"},
      {[&] { return Expression::make<K::DistStyleProperty>(DistStyleProperty{col("ALL")}); }, "DISTSTYLE ALL"},
      {[&] {
         Tuple t;
         t.expressions = list(col("a"), col("b"));
         return Expression::make<K::SortKeyProperty>(SortKeyProperty{Expression::make<K::Tuple>(std::move(t)), flag()});
       },
       "COMPOUND SORTKEY(a, b)"},
      {[&] { return Expression::make<K::EncodeProperty>(EncodeProperty{col("AUTO"), {}, flag()}); }, "KEY ENCODE AUTO"},
  };
  for (const auto& c : cases) EXPECT_EQ(sql(D::Teradata, c.build()), c.expected);
}


// ---- column alterations ----

TEST(ColumnAlterations, Forms) {
  AlterColumn full;
  full.this_ = col("c");
  full.dtype = type_node(int_type());
  full.collate = col("x");
  full.using_ = col("y");
  full.default_ = num("0");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::AlterColumn>(std::move(full))),
            "ALTER COLUMN c SET DATA TYPE INT COLLATE x USING y");
  AlterColumn first_wins;
  first_wins.this_ = col("c");
  first_wins.visible = col("VISIBLE");
  first_wins.rename_to = col("d");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::AlterColumn>(std::move(first_wins))), "ALTER COLUMN c VISIBLE");
  AlterColumn bare;
  bare.this_ = col("c");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::AlterColumn>(std::move(bare))), "ALTER COLUMN c");
  AlterSortKey key;
  key.compound = num("1");
  EXPECT_EQ(sql(D::Redshift, Expression::make<K::AlterSortKey>(std::move(key))), "ALTER COMPOUND SORTKEY ");
  AlterSet props;
  props.expressions = list(bin(K::Eq, col("a"), num("1")), bin(K::Eq, col("b"), num("2")));
  EXPECT_EQ(sql(D::Generic, Expression::make<K::AlterSet>(std::move(props))), "SET PROPERTIES a = 1, b = 2");
  AlterSet stage;
  Tuple t;
  t.expressions = list(bin(K::Eq, col("TYPE"), col("CSV")), bin(K::Eq, col("SKIP_HEADER"), num("1")));
  stage.file_format = Expression::make<K::Tuple>(std::move(t));
  EXPECT_EQ(sql(D::Snowflake, Expression::make<K::AlterSet>(std::move(stage))),
            "SET STAGE_FILE_FORMAT = (TYPE = CSV SKIP_HEADER = 1)");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::RenameColumn>(RenameColumn{col("a"), col("b"), true})),
            "RENAME COLUMN IF EXISTS a TO b");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::AnalyzeWith>(AnalyzeWith{list(col("a"), col("b"))})), "WITH a, b");
}


// ---- column-constraint nodes and partitioning properties ----

TEST(ColumnConstraintNodes, Forms) {
  auto boolean = [](bool v) { return Expression::make<K::Boolean>(BooleanLiteral{v}); };
  auto identity = [&](std::optional<bool> mode, bool on_null) {
    GeneratedAsIdentityColumnConstraint c;
    if (mode) c.this_ = boolean(*mode);
    if (on_null) c.on_null = num("1");
    c.increment = num("2");
    c.maxvalue = num("9");
    c.cycle = num("1");
    return Expression::make<K::GeneratedAsIdentityColumnConstraint>(std::move(c));
  };
  EXPECT_EQ(sql(D::Oracle, identity(false, true)),
            "GENERATED BY DEFAULT ON NULL AS IDENTITY (INCREMENT BY 2 MAXVALUE 9)");
  EXPECT_EQ(sql(D::Oracle, identity(true, true)), "GENERATED ALWAYS AS IDENTITY (INCREMENT BY 2 MAXVALUE 9)");
  EXPECT_EQ(sql(D::Snowflake, identity(true, true)), "AUTOINCREMENT INCREMENT 2");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::GeneratedAsIdentityColumnConstraint>(GeneratedAsIdentityColumnConstraint{})),
            "GENERATED AS IDENTITY");
  EXPECT_EQ(sql(D::TSQL, Expression::make<K::GeneratedAsRowColumnConstraint>(GeneratedAsRowColumnConstraint{})),
            "GENERATED ALWAYS AS ROW END");

  IndexColumnConstraint index;
  index.this_ = col("idx");
  index.kind = "FULLTEXT";
  index.index_type = col("BTREE");
  index.expressions = list(col("a"), col("b"));
  IndexConstraintOption option;
  option.key_block_size = num("8");
  option.comment = str("ignored");
  index.options.push_back(Expression::make<K::IndexConstraintOption>(std::move(option)));
  EXPECT_EQ(sql(D::MySQL, Expression::make<K::IndexColumnConstraint>(std::move(index))),
            "FULLTEXT INDEX idx USING BTREE (a, b) KEY_BLOCK_SIZE = 8");
  IndexConstraintOption visible;
  visible.visible = col("VISIBLE");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::IndexConstraintOption>(std::move(visible))), "VISIBLE");

  UniqueColumnConstraint unique;
  unique.nulls = num("1");
  unique.this_ = col("uq1");
  unique.index_type = col("BTREE");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::UniqueColumnConstraint>(std::move(unique)), lower_keywords()),
            "unique NULLS NOT DISTINCT uq1 USING BTREE");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::NotNullColumnConstraint>(NotNullColumnConstraint{boolean(false)})), "NULL");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::ComputedColumnConstraint>(
                                ComputedColumnConstraint{col("x"), std::nullopt, num("1"), std::nullopt})),
            "AS x PERSISTED NOT NULL");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::CompressColumnConstraint>(CompressColumnConstraint{})), "COMPRESS");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::MaskingPolicyColumnConstraint>(MaskingPolicyColumnConstraint{col("p"), {}})),
            "MASKING POLICY p");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::MaskingPolicyColumnConstraint>(MaskingPolicyColumnConstraint{col("p"), list(col("a"))})),
            "MASKING POLICY p USING (a)");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::InOutColumnConstraint>(InOutColumnConstraint{})), "");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::AssumeColumnConstraint>(AssumeColumnConstraint{col("a")})), "ASSUME (a)");
  EXPECT_EQ(sql(D::Generic, Expression::make<K::CaseSpecificColumnConstraint>(CaseSpecificColumnConstraint{num("1")}),
                lower_keywords()),
            "not casespecific");
}

TEST(PartitioningProperties, Forms) {
  auto columns = [] {
    Tuple t;
    t.expressions = list(col("a"), col("b"));
    return Expression::make<K::Tuple>(std::move(t));
  };
  EXPECT_EQ(sql(D::Hive, Expression::make<K::PartitionedByProperty>(PartitionedByProperty{columns()})),
            "PARTITIONED BY (a, b)");
  EXPECT_EQ(sql(D::ClickHouse, Expression::make<K::PartitionedByProperty>(PartitionedByProperty{col("a")}), pretty()),
            "PARTITION BY a");
  EXPECT_EQ(sql(D::Hive, Expression::make<K::PartitionedByProperty>(PartitionedByProperty{columns()}), pretty()),
            "PARTITIONED BY (\n  a,\n  b\n)");
  EXPECT_EQ(sql(D::PostgreSQL, Expression::make<K::PartitionedOfProperty>(PartitionedOfProperty{col("parent"), num("1")})),
            "PARTITION OF parent DEFAULT");
  Tuple defs;
  defs.expressions = list(col("c"), Expression::make<K::Partition>(Partition{list(col("x"), col("y")), true}));
  EXPECT_EQ(sql(D::Doris, Expression::make<K::PartitionByRangeProperty>(
                              PartitionByRangeProperty{columns(), Expression::make<K::Tuple>(std::move(defs))})),
            "PARTITION BY RANGE (a, b) (c, x, y)");
  EXPECT_EQ(sql(D::Doris, Expression::make<K::PartitionByListProperty>(PartitionByListProperty{})), "PARTITION BY LIST");
  auto every = [] {
    Interval i;
    i.this_ = str("1");
    i.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{IntervalUnit::Month, false});
    return Expression::make<K::Interval>(std::move(i));
  };
  PartitionByRangePropertyDynamic dynamic;
  dynamic.use_start_end = true;
  dynamic.start = str("2023-01-01");
  dynamic.end = str("2024-01-01");
  dynamic.every = every();
  EXPECT_EQ(sql(D::StarRocks, Expression::make<K::PartitionByRangePropertyDynamic>(std::move(dynamic))),
            "START ('2023-01-01') END ('2024-01-01') EVERY (INTERVAL 1 MONTH)");
  PartitionByRangePropertyDynamic only_every;
  only_every.every = every();
  EXPECT_EQ(sql(D::StarRocks, Expression::make<K::PartitionByRangePropertyDynamic>(std::move(only_every))),
            " INTERVAL 1 MONTH");
}


// ---- further table options ----

TEST(TableOptions, Forms) {
  auto flag = [] { return std::optional<Expression>(num("1")); };
  auto boolean = [](bool v) { return Expression::make<K::Boolean>(BooleanLiteral{v}); };
  struct Case {
    std::function<Expression()> build;
    const char* expected;
  };
  const Case cases[] = {
      {[&] {
         RowFormatDelimitedProperty r;
         r.lines = str("|");
         r.escaped = str("\\");
         r.fields = str(",");
         return Expression::make<K::RowFormatDelimitedProperty>(std::move(r));
       },
       "ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' ESCAPED BY '\\' LINES TERMINATED BY '|'"},
      {[&] { return Expression::make<K::IsolatedLoadingProperty>(IsolatedLoadingProperty{flag(), flag(), std::nullopt}); },
       "WITH NO CONCURRENT ISOLATED LOADING"},
      {[&] {
         DataBlocksizeProperty d;
         d.size = 16384;
         d.units = col("BYTES");
         d.maximum = flag();
         return Expression::make<K::DataBlocksizeProperty>(std::move(d));
       },
       "DATABLOCKSIZE=16384 BYTES"},
      {[&] {
         DataBlocksizeProperty d;
         d.maximum = flag();
         d.default_ = flag();
         return Expression::make<K::DataBlocksizeProperty>(std::move(d));
       },
       "DATABLOCKSIZE=MAXIMUM"},
      {[&] {
         BlockCompressionProperty b;
         b.manual = col("MANUAL");
         return Expression::make<K::BlockCompressionProperty>(std::move(b));
       },
       "BLOCKCOMPRESSION=MANUAL"},
      {[&] { return Expression::make<K::MergeBlockRatioProperty>(MergeBlockRatioProperty{num("60"), std::nullopt, std::nullopt, flag()}); },
       "MERGEBLOCKRATIO=60 PERCENT"},
      {[&] { return Expression::make<K::MergeBlockRatioProperty>(MergeBlockRatioProperty{num("60"), flag(), flag(), flag()}); },
       "NO MERGEBLOCKRATIO"},
      {[&] { return Expression::make<K::DuplicateKeyProperty>(DuplicateKeyProperty{list(col("a"))}); }, "DUPLICATE KEY (a)"},
      {[&] { return Expression::make<K::ClusterByColumnsProperty>(ClusterByColumnsProperty{names({"a", "b"})}); },
       "CLUSTER BY a, b"},
      {[&] { return Expression::make<K::DistributedByProperty>(DistributedByProperty{list(col("k1")), "HASH", num("10"), std::nullopt}); },
       "DISTRIBUTED BY HASH (k1) BUCKETS 10"},
      {[&] { return Expression::make<K::DistributedByProperty>(DistributedByProperty{{}, "RANDOM", std::nullopt, std::nullopt}); },
       "DISTRIBUTED BY RANDOM"},
      {[&] { return Expression::make<K::AutoIncrementProperty>(AutoIncrementProperty{num("5")}); }, "AUTO_INCREMENT=5"},
      {[&] { return Expression::make<K::DataDeletionProperty>(DataDeletionProperty{boolean(false), col("c"), std::nullopt}); },
       "DATA_DELETION=OFF"},
      {[&] { return Expression::make<K::DataDeletionProperty>(DataDeletionProperty{boolean(true), col("c"), col("p")}); },
       "DATA_DELETION=ON(FILTER_COLUMN=c, RETENTION_PERIOD=p)"},
      {[&] {
         RefreshTriggerProperty r;
         r.method = "COMPLETE";
         r.kind = "SCHEDULE";
         r.unit = "DAY";
         r.starts = str("2024-01-01");
         return Expression::make<K::RefreshTriggerProperty>(std::move(r));
       },
       "REFRESH COMPLETE ON SCHEDULE STARTS '2024-01-01'"},
      {[&] { return Expression::make<K::WithSystemVersioningProperty>(WithSystemVersioningProperty{}); },
       "SYSTEM_VERSIONING=OFF"},
      {[&] {
         WithSystemVersioningProperty w;
         w.this_ = ident("h", true);
         w.with_ = flag();
         return Expression::make<K::WithSystemVersioningProperty>(std::move(w));
       },
       // The value is written with the default settings, not T-SQL's quoting.
       "WITH(SYSTEM_VERSIONING=ON(HISTORY_TABLE=\"h\"))"},
  };
  for (const auto& c : cases) EXPECT_EQ(sql(D::TSQL, c.build()), c.expected);
  TransformModelProperty t;
  t.expressions = list(col("a"), col("b"));
  EXPECT_EQ(sql(D::BigQuery, Expression::make<K::TransformModelProperty>(std::move(t)), pretty()),
            "TRANSFORM(\n  a,\n  b\n)");
}


// A property chain deeper than any stack: written or refused, never a crash.
TEST(ColumnsDeepTrees, NestedPropertiesSurvive) {
  Expression e = col("x");
  for (int i = 0; i < 200000; ++i) e = Expression::make<K::Property>(Property{std::move(e), std::nullopt});
  auto result = run(D::Generic, e);
  if (result.ok()) EXPECT_EQ(result->size(), 1u);
}

TEST(SpaceSeparatedList, TupleAndPlainValue) {
  Tuple t;
  t.expressions = list(bin(K::Eq, col("a"), num("1")), bin(K::Eq, col("b"), num("2")));
  Expression tuple = Expression::make<K::Tuple>(std::move(t));
  EXPECT_EQ(write_with(D::Snowflake, [&](Generator& g) { return g.generate_space_separated_list(tuple); }),
            "a = 1 b = 2");
  EXPECT_EQ(write_with(D::Snowflake, [&](Generator& g) { return g.generate_list_items(tuple); }), "a = 1, b = 2");
}

}  // namespace
}  // namespace zsql
