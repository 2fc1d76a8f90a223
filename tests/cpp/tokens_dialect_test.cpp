// Per-dialect tokenizer behaviour, the keyword table and the reserved-word sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "tokens/reserved_words.hpp"
#include "tokens_test_util.hpp"

namespace zsql {
namespace {

using test::Tok;
using test::toks;
using D = DialectType;
using T = TokenType;
using Toks = std::vector<Tok>;

TEST(KeywordTable, DefaultContent) {
  auto entries = default_keyword_entries();
  EXPECT_EQ(entries.size(), 240u);
  std::set<TokenType> kinds;
  std::set<std::string_view> words;
  for (auto [word, type] : entries) {
    kinds.insert(type);
    words.insert(word);
    EXPECT_EQ(default_keyword_map().find(word), type) << word;
  }
  EXPECT_EQ(words.size(), 240u);
  EXPECT_EQ(kinds.size(), 233u);
  EXPECT_EQ(default_keyword_map().size(), 240u);
  EXPECT_EQ(default_keyword_map().find("INT"), std::nullopt);
  EXPECT_EQ(default_keyword_map().find("select"), std::nullopt);  // keys are upper-case
  // Every default word maps to the kind whose upper-case name it is, except a few aliases.
  std::size_t by_rule = 0;
  for (auto [word, type] : entries) by_rule += token_type_upper_name(type) == word;
  EXPECT_EQ(by_rule, 240u - 19u);
}

TEST(KeywordTable, ChangingACopyLeavesTheDefaultAlone) {
  TokenizerConfig c = TokenizerConfig::make_default();
  c.keywords.erase("SELECT");
  c.keywords.insert("FOO", T::Command);
  c.quotes.insert("'''", "'''");
  EXPECT_TRUE(default_keyword_map().contains("SELECT"));
  EXPECT_FALSE(default_keyword_map().contains("FOO"));
  EXPECT_FALSE(default_string_quotes().contains("'''"));
  EXPECT_EQ(toks("SELECT FOO"), (Toks{{T::Select, "SELECT"}, {T::Var, "FOO"}}));
  EXPECT_EQ(toks("SELECT FOO", c), (Toks{{T::Var, "SELECT"}, {T::Command, "FOO"}}));
}

// A map grown word by word (through several index sizes), with kinds replaced and words erased on
// the way, answers every lookup as a plain ordered map of the same operations does, and keeps its
// entries in first-insertion order.
TEST(KeywordTable, GrowsReplacesAndErasesLikeAPlainMap) {
  KeywordMap map;
  std::map<std::string, TokenType> model;
  std::vector<std::string> order;
  const TokenType kinds[] = {T::Select, T::From, T::Command, T::Xor, T::Except};
  auto word = [](int i) {
    std::string w = "W" + std::to_string(i * 7919 % 100003);
    if (i % 5 == 0) w += std::string(static_cast<std::size_t>(i % 23), 'X');  // some beyond 16 bytes
    return w;
  };
  for (int i = 0; i < 1500; ++i) {
    const std::string w = word(i);
    const TokenType kind = kinds[i % 5];
    if (!model.count(w)) order.push_back(w);
    model[w] = kind;
    map.insert(w, kind);
    if (i % 97 == 0) {  // re-insert an earlier word with another kind
      const std::string again = word(i / 2);
      model[again] = T::Var;
      map.insert(again, T::Var);
    }
    if (i % 211 == 0) {  // erase an earlier word
      const std::string gone = word(i / 3);
      model.erase(gone);
      order.erase(std::find(order.begin(), order.end(), gone));
      EXPECT_TRUE(map.erase(gone));
      EXPECT_FALSE(map.erase(gone));
    }
  }
  ASSERT_EQ(map.size(), model.size());
  for (const auto& [w, kind] : model) EXPECT_EQ(map.find(w), kind) << w;
  for (int i = 0; i < 1500; ++i) {
    const std::string miss = word(i) + "Q";
    EXPECT_EQ(map.find(miss), std::nullopt) << miss;
  }
  EXPECT_EQ(map.find(""), std::nullopt);
  ASSERT_EQ(map.entries().size(), order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(map.entries()[k].first, order[k]);
    EXPECT_EQ(map.entries()[k].second, model[order[k]]);
  }
  std::size_t longest = 0;
  for (const auto& [w, kind] : model) longest = std::max(longest, w.size());
  EXPECT_EQ(map.max_length(), longest);
}

TEST(DialectSettings, SharedOncePerDialect) {
  const TokenizerConfig* first = &tokenizer_config(D::MySQL);
  EXPECT_EQ(first, &tokenizer_config(D::MySQL));
  EXPECT_EQ(first, tokenizer_config_shared(D::MySQL).get());
  EXPECT_NE(first, &tokenizer_config(D::PostgreSQL));
  EXPECT_EQ(&tokenizer_config(static_cast<D>(kNoDialect)), &tokenizer_config(D::Generic));
  // Concurrent first uses agree on one record.
  std::vector<const TokenizerConfig*> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &tokenizer_config(D::Exasol); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

struct DialectCase {
  D dialect;
  std::string_view sql;
  Toks expected;
};

TEST(DialectSettings, Behaviour) {
  const DialectCase cases[] = {
      // MySQL: double quotes quote strings, backslash escapes, XOR, 0x literals, digit-led names.
      {D::MySQL, "SELECT \"a\" FROM `t`", {{T::Select, "SELECT"}, {T::String, "a"}, {T::From, "FROM"},
                                           {T::QuotedIdentifier, "t"}}},
      {D::MySQL, "'a\\nb' 'a\\qb'", {{T::String, "a\nb"}, {T::String, "aqb"}}},
      {D::MySQL, "a XOR b", {{T::Var, "a"}, {T::Xor, "XOR"}, {T::Var, "b"}}},
      {D::MySQL, "0x1F 1a", {{T::HexString, "1F"}, {T::Identifier, "1a"}}},
      {D::Generic, "\"a\" XOR 1a", {{T::QuotedIdentifier, "a"}, {T::Var, "XOR"}, {T::Number, "1"}, {T::Var, "a"}}},
      // BigQuery.
      {D::BigQuery, "'''text''' \"\"\"t2\"\"\"", {{T::TripleSingleQuotedString, "text"},
                                                   {T::TripleDoubleQuotedString, "t2"}}},
      {D::BigQuery, "a # note", {{T::Var, "a"}}},
      {D::BigQuery, "0x1F b'01' \"s\"", {{T::HexNumber, "1F"}, {T::ByteString, "01"}, {T::String, "s"}}},
      {D::BigQuery, "r'a\\'b' r\"x\"", {{T::RawString, "a\\'b"}, {T::RawString, "x"}}},
      // Snowflake.
      {D::Snowflake, "a // c\nb", {{T::Var, "a"}, {T::Var, "b"}}},
      {D::Snowflake, "/* a /* b */ c", {{T::Var, "c"}}},
      {D::Snowflake, "'\\x41\\101\\q'", {{T::String, "AAq"}}},
      {D::Generic, "/* a /* b */ c */ d", {{T::Var, "d"}}},
      // PostgreSQL.
      {D::PostgreSQL, "EXEC EXECUTE BASE_BACKUP TIMELINE_HISTORY", {{T::Command, "EXEC"}, {T::Execute, "EXECUTE"},
                                                                    {T::Command, "BASE_BACKUP"},
                                                                    {T::Command, "TIMELINE_HISTORY"}}},
      {D::PostgreSQL, "$fn$ SELECT 1; $fn$", {{T::DollarString, std::string("fn\0 SELECT 1; ", 14)}}},
      {D::PostgreSQL, "$$x$$ $1", {{T::DollarString, "x"}, {T::Parameter, "1"}}},
      {D::Generic, "EXEC", {{T::Execute, "EXEC"}}},
      // DuckDB.
      {D::DuckDB, "1_000", {{T::Number, "1000"}}},
      // Hive family.
      {D::Hive, "10L 2S 3Y 1.5D 2F 1.5BD", {{T::Number, "10::BIGINT"}, {T::Number, "2::SMALLINT"},
                                            {T::Number, "3::TINYINT"}, {T::Number, "1.5::DOUBLE"},
                                            {T::Number, "2::FLOAT"}, {T::Number, "1.5::DECIMAL"}}},
      {D::Hive, "\"s\" `i` a DIV b MSCK REPAIR", {{T::String, "s"}, {T::QuotedIdentifier, "i"}, {T::Var, "a"},
                                                  {T::Div, "DIV"}, {T::Var, "b"}, {T::Command, "MSCK"},
                                                  {T::Command, "REPAIR"}}},
      {D::Hive, "r'a\\'b'", {{T::RawString, "a\\'b"}}},
      {D::Spark, "r'a\\' b", {{T::RawString, "a\\"}, {T::Var, "b"}}},
      {D::Databricks, "10L r'a\\'", {{T::Number, "10::BIGINT"}, {T::RawString, "a\\"}}},
      {D::Generic, "10L", {{T::Number, "10"}, {T::Var, "L"}}},
      // Trino, Presto and Dune drop QUALIFY; Athena keeps it.
      {D::Trino, "QUALIFY", {{T::Var, "QUALIFY"}}},
      {D::Presto, "QUALIFY", {{T::Var, "QUALIFY"}}},
      {D::Dune, "QUALIFY", {{T::Var, "QUALIFY"}}},
      {D::Athena, "QUALIFY 'a\\'b'", {{T::Qualify, "QUALIFY"}, {T::String, "a'b"}}},
      // Bracket identifiers.
      {D::TSQL, "[x y] 0x", {{T::QuotedIdentifier, "x y"}, {T::HexString, ""}}},
      {D::Fabric, "[x] 0x", {{T::QuotedIdentifier, "x"}, {T::HexString, ""}}},
      {D::SQLite, "[x] 0x1F", {{T::QuotedIdentifier, "x"}, {T::HexString, "1F"}}},
      {D::Tableau, "[x]", {{T::QuotedIdentifier, "x"}}},
      {D::Exasol, "[x]", {{T::QuotedIdentifier, "x"}}},
      {D::Generic, "[x]", {{T::LBracket, "["}, {T::Var, "x"}, {T::RBracket, "]"}}},
      // Teradata.
      {D::Teradata, "SEL a NE b BYTEINT UPD INS DEL", {{T::Select, "SEL"}, {T::Var, "a"}, {T::Neq, "NE"},
                                                       {T::Var, "b"}, {T::SmallInt, "BYTEINT"},
                                                       {T::Update, "UPD"}, {T::Insert, "INS"},
                                                       {T::Delete, "DEL"}}},
      {D::Teradata, "x MOD 2 LOCKING ST_GEOMETRY", {{T::Var, "x"}, {T::Mod, "MOD"}, {T::Number, "2"},
                                                    {T::Lock, "LOCKING"}, {T::Geometry, "ST_GEOMETRY"}}},
      {D::Generic, "SEL", {{T::Var, "SEL"}}},
      // StarRocks and Redshift.
      {D::StarRocks, "\"s\" LARGEINT", {{T::String, "s"}, {T::Int128, "LARGEINT"}}},
      {D::Redshift, "MINUS", {{T::Except, "MINUS"}}},
      // ClickHouse.
      {D::ClickHouse, "SELECT 'abc", {{T::Select, "SELECT"}, {T::String, "abc"}}},
      {D::ClickHouse, "$x 0x1F 1_000 1a # c", {{T::Var, "$x"}, {T::HexNumber, "1F"}, {T::Number, "1000"},
                                              {T::Identifier, "1a"}}},
      {D::ClickHouse, "'C:\\'", {{T::String, "C:\\"}}},
      {D::ClickHouse, "INSERT INTO t FORMAT CSV\n1,2\n\nSELECT", {{T::Insert, "INSERT"}, {T::Into, "INTO"},
                                                                 {T::Var, "t"}, {T::Format, "FORMAT"},
                                                                 {T::Var, "CSV"}, {T::Var, "1,2"},
                                                                 {T::Select, "SELECT"}}},
  };
  for (const DialectCase& c : cases)
    EXPECT_EQ(toks(c.sql, c.dialect), c.expected) << dialect_type_to_string(c.dialect) << ": " << c.sql;
}

TEST(DialectSettings, PercentIsNoTokenInTeradata) {
  CoreError e = test::tok_error("5 % 2", D::Teradata);
  EXPECT_EQ(e.message, "Unexpected character: '%'");
  EXPECT_EQ(toks("5 % 2"), (Toks{{T::Number, "5"}, {T::Percent, "%"}, {T::Number, "2"}}));
}

TEST(DialectSettings, IdentifierQuotes) {
  const std::set<D> backquote_only = {D::MySQL, D::BigQuery, D::Hive, D::Spark, D::Databricks, D::StarRocks};
  const std::set<D> brackets = {D::SQLite, D::TSQL, D::Tableau, D::Fabric, D::Exasol};
  for (int i = 0; i < kDialectCount; ++i) {
    auto d = static_cast<D>(i);
    const TokenizerConfig& c = tokenizer_config(d);
    EXPECT_TRUE(c.identifiers.contains(U'`')) << dialect_type_to_string(d);
    EXPECT_EQ(c.identifiers.contains(U'"'), !backquote_only.count(d)) << dialect_type_to_string(d);
    EXPECT_EQ(c.identifiers.contains(U'['), brackets.count(d) == 1) << dialect_type_to_string(d);
    // Every dialect tokenizes ordinary SQL the same way.
    EXPECT_EQ(toks("SELECT a, b FROM t WHERE x = 1", d).size(), 10u) << dialect_type_to_string(d);
  }
}

TEST(ReservedWords, SetSizes) {
  EXPECT_EQ(COMMON_RESERVED_WORDS().size(), 117u);
  EXPECT_EQ(SQLITE_RESERVED_WORDS().size(), 144u);
  EXPECT_EQ(REDSHIFT_RESERVED_WORDS().size(), 157u);
  EXPECT_EQ(STARROCKS_RESERVED_WORDS().size(), 151u);
  EXPECT_EQ(MYSQL_RESERVED_WORDS().size(), 263u);
  EXPECT_EQ(DORIS_RESERVED_WORDS().size(), 376u);
  EXPECT_EQ(SINGLESTORE_RESERVED_WORDS().size(), 543u);
  EXPECT_EQ(POSTGRESQL_RESERVED_WORDS().size(), 135u);
  EXPECT_EQ(DUCKDB_RESERVED_WORDS().size(), 146u);
  EXPECT_EQ(BIGQUERY_RESERVED_WORDS().size(), 134u);
  EXPECT_EQ(TRINO_RESERVED_WORDS().size(), 137u);
  EXPECT_EQ(&MYSQL_RESERVED_WORDS(), reserved_words_for(D::TiDB));
}

TEST(ReservedWords, ReservedTest) {
  EXPECT_TRUE(is_reserved_word(D::MySQL, "Select"));
  EXPECT_TRUE(is_reserved_word(D::MySQL, "SELECT"));
  EXPECT_FALSE(is_reserved_word(D::Snowflake, "select"));
  const std::set<D> table_reserved = {D::DuckDB,   D::Trino,  D::Presto, D::Athena, D::SQLite,
                                      D::Redshift, D::StarRocks, D::Druid, D::Tableau, D::Dune,
                                      D::Drill,    D::Dremio, D::Exasol, D::DataFusion};
  const std::set<D> no_set = {D::Generic, D::Snowflake, D::Hive, D::Spark, D::TSQL, D::Oracle,
                              D::ClickHouse, D::Databricks, D::Teradata, D::Solr, D::Fabric};
  for (int i = 0; i < kDialectCount; ++i) {
    auto d = static_cast<D>(i);
    EXPECT_EQ(is_reserved_word(d, "table"), table_reserved.count(d) == 1) << dialect_type_to_string(d);
    EXPECT_EQ(reserved_words_for(d) == nullptr, no_set.count(d) == 1) << dialect_type_to_string(d);
  }
  EXPECT_FALSE(is_reserved_word(kNoDialect, "select"));
  EXPECT_TRUE(is_reserved_word(D::MySQL, "all"));
  EXPECT_TRUE(is_reserved_word(D::Doris, "all"));
  EXPECT_FALSE(is_reserved_word(D::SingleStore, "all"));
  EXPECT_TRUE(is_reserved_word(D::PostgreSQL, "key"));
  for (D d : {D::DuckDB, D::BigQuery, D::Trino}) EXPECT_FALSE(is_reserved_word(d, "key"));
  EXPECT_TRUE(is_reserved_word(D::MySQL, "interval"));
  EXPECT_FALSE(is_reserved_word(D::PostgreSQL, "interval"));
  for (int i = 0; i < kDialectCount; ++i) {
    auto d = static_cast<D>(i);
    bool qualify = d == D::StarRocks || d == D::DuckDB || d == D::BigQuery;
    EXPECT_EQ(is_reserved_word(d, "qualify"), qualify) << dialect_type_to_string(d);
    for (std::string_view w : {"date", "name", "count"})
      EXPECT_EQ(is_reserved_word(d, w), d == D::Doris) << dialect_type_to_string(d) << " " << w;
  }
  EXPECT_TRUE(is_reserved_word(D::PostgreSQL, "KEY"));
  EXPECT_FALSE(is_reserved_word(D::PostgreSQL, "\xe2\x84\xaa" "ey"));  // Kelvin sign
  EXPECT_FALSE(is_reserved_word(D::MySQL, ""));
  EXPECT_FALSE(is_reserved_word(D::MySQL, std::string(129, 'a')));
  EXPECT_TRUE(is_reserved_word(D::StarRocks, "decimal128"));
  EXPECT_TRUE(is_reserved_word(D::Redshift, "aes128"));
  EXPECT_TRUE(is_reserved_word(D::MySQL, "master_ssl_verify_server_cert"));
}

}  // namespace
}  // namespace zsql
