#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lib/pipeline.hpp"

namespace zsql {
namespace {

using D = DialectType;
using pipeline::VectorOperatorClass;

// Test doubles of the stages. A "statement" is the text between semicolons; the stages
// log every call and fail on marked input:
//   an unmatched ' fails to tokenize; a statement "BAD" fails to parse; "NOGEN" fails to
//   generate; "FAIL" fails to transpile; "UNSUP" fails the unsupported-feature check.
struct Stmt {
  std::string text;
};

struct Stages {
  mutable std::vector<std::string> log;
  mutable GuardOptions parse_limits;
  mutable TranspileOptions step_options;

  Result<std::vector<std::string>> tokenize(const Dialect& d, std::string_view text) const {
    log.push_back("tokenize");
    if (std::count(text.begin(), text.end(), '\'') % 2) return CoreError::tokenize("Unterminated string", 1, 1, 0, 1);
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
      if (c == ';') {
        parts.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
  }

  Result<std::vector<Stmt>> parse_statements(const Dialect&, std::vector<std::string>&& tokens,
                                             const GuardOptions& limits) const {
    log.push_back("parse");
    parse_limits = limits;
    std::vector<Stmt> out;
    for (auto& t : tokens) {
      if (t == "BAD") return CoreError::parse("Unexpected token", 1, 1, 0, 3);
      out.push_back({t});
    }
    return out;
  }

  Result<Stmt> parse_data_type(const Dialect&, std::vector<std::string>&& tokens, const GuardOptions& limits) const {
    log.push_back("parse_data_type");
    parse_limits = limits;
    return Stmt{tokens.empty() ? "" : tokens[0]};
  }

  Result<std::vector<std::string>> tokenize_owned(const Dialect&, std::string_view text) const {
    log.push_back("tokenize_owned");
    if (std::count(text.begin(), text.end(), '\'') % 2) return CoreError::tokenize("Unterminated string", 1, 1, 0, 1);
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }

  VectorOperatorClass vector_operator_class(const std::string& t) const {
    if (t == "<") return VectorOperatorClass::Lt;
    if (t == "~") return VectorOperatorClass::Tilde;
    if (t == ">") return VectorOperatorClass::Gt;
    if (t == "<=>") return VectorOperatorClass::NullsafeEq;
    return VectorOperatorClass::Other;
  }

  Status detect_unsupported(const Stmt& s, D source, D target, const TranspileOptions& o) const {
    log.push_back("detect " + s.text);
    step_options = o;
    if (s.text == "UNSUP") return CoreError::unsupported("UNSUP", "generic");
    return ok_status();
  }

  Result<std::string> generate_with_options(const Dialect& w, const Stmt& s, D source, const TranspileOptions& o) const {
    log.push_back("generate " + s.text);
    step_options = o;
    if (s.text == "NOGEN") return CoreError::generate("cannot generate");
    return "g:" + s.text;
  }

  Result<std::string> transpile_statement(const Dialect& r, D write_type, Stmt&& s, const TranspileOptions& o,
                                          const Dialect& w) const {
    log.push_back("transpile " + s.text);
    step_options = o;
    if (s.text == "FAIL") return CoreError::generate("cannot transpile");
    return std::string(dialect_type_to_string(r.dialect_type)) + ">" +
           std::string(dialect_type_to_string(write_type)) + ":" + s.text;
  }
};

Result<std::vector<std::string>> transpile(Stages& st, std::string_view text, D read, D write,
                                           TranspileOptions o = {}) {
  return pipeline::run_transpile_with(st, dialect_for_type(read), text, dialect_for_type(write), o);
}

using Log = std::vector<std::string>;

TEST(Pipeline, OrderOfSteps) {
  struct Case {
    const char* name;
    std::string text;
    D read, write;
    Log log;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {"empty text", "", D::Generic, D::Generic, {"tokenize", "parse"}, {}},
      {"generic to generic: check then generate, statement by statement", "A;B", D::Generic, D::Generic,
       {"tokenize", "parse", "detect A", "generate A", "detect B", "generate B"}, {"g:A", "g:B"}},
      {"dialect pair: the cross-dialect step", "A;B", D::MySQL, D::Generic,
       {"tokenize", "parse", "transpile A", "transpile B"}, {"mysql>generic:A", "mysql>generic:B"}},
      {"postgres to sqlite: vector check first", "A", D::PostgreSQL, D::SQLite,
       {"tokenize_owned", "tokenize", "parse", "transpile A"}, {"postgresql>sqlite:A"}},
      {"postgres to duckdb: no vector check", "a <=> b", D::PostgreSQL, D::DuckDB,
       {"tokenize", "parse", "transpile a <=> b"}, {"postgresql>duckdb:a <=> b"}},
      {"sqlite to postgres: no vector check", "a <=> b", D::SQLite, D::PostgreSQL,
       {"tokenize", "parse", "transpile a <=> b"}, {"sqlite>postgresql:a <=> b"}},
  };
  for (const auto& c : cases) {
    Stages st;
    auto r = transpile(st, c.text, c.read, c.write);
    ASSERT_TRUE(r.ok()) << c.name << ": " << to_string(r.error());
    EXPECT_EQ(*r, c.out) << c.name;
    EXPECT_EQ(st.log, c.log) << c.name;
  }
}

// A stage set that can keep the vector check's token list is handed it once the check passes
// (its tokenizer then serves the parser from it), and not when the check rejects the text.
struct KeepingStages : Stages {
  void keep_tokens(const Dialect&, std::string_view text, std::vector<std::string>&& tokens) const {
    log.push_back("keep " + std::to_string(tokens.size()) + " of " + std::string(text));
  }
};

TEST(Pipeline, VectorCheckTokensAreKeptForTheParser) {
  struct Case {
    std::string text;
    D read, write;
    Log log;
  };
  const Case cases[] = {
      {"a < b", D::PostgreSQL, D::SQLite, {"tokenize_owned", "keep 3 of a < b", "tokenize", "parse", "transpile a < b"}},
      {"a <=> b", D::PostgreSQL, D::SQLite, {"tokenize_owned"}},
      {"a < b", D::PostgreSQL, D::DuckDB, {"tokenize", "parse", "transpile a < b"}},
  };
  for (const auto& c : cases) {
    KeepingStages st;
    (void)pipeline::run_transpile_with(st, dialect_for_type(c.read), c.text, dialect_for_type(c.write),
                                       TranspileOptions{});
    EXPECT_EQ(st.log, c.log) << c.text;
  }
}

TEST(Pipeline, FirstErrorEndsTheCall) {
  struct Case {
    const char* name;
    std::string text;
    D read, write;
    CoreError::Kind kind;
    Log log;
  };
  const Case cases[] = {
      {"second of three fails to transpile", "A;FAIL;C", D::MySQL, D::Trino, CoreError::Kind::Generate,
       {"tokenize", "parse", "transpile A", "transpile FAIL"}},
      {"unsupported check stops before generating", "UNSUP;B", D::Generic, D::Generic,
       CoreError::Kind::Unsupported, {"tokenize", "parse", "detect UNSUP"}},
      {"generation error", "A;NOGEN;B", D::Generic, D::Generic, CoreError::Kind::Generate,
       {"tokenize", "parse", "detect A", "generate A", "detect NOGEN", "generate NOGEN"}},
      {"parse error: nothing handled", "A;BAD", D::MySQL, D::Trino, CoreError::Kind::Parse, {"tokenize", "parse"}},
      {"tokenizer error", "A;'", D::MySQL, D::Trino, CoreError::Kind::Tokenize, {"tokenize"}},
      {"tokenizer error of the vector check comes before parsing", "A;'", D::PostgreSQL, D::SQLite,
       CoreError::Kind::Tokenize, {"tokenize_owned"}},
  };
  for (const auto& c : cases) {
    Stages st;
    auto r = transpile(st, c.text, c.read, c.write);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().kind, c.kind) << c.name;
    EXPECT_EQ(st.log, c.log) << c.name;
  }
}

TEST(Pipeline, VectorOperatorsFromPostgresToSqlite) {
  struct Case {
    std::string text;
    const char* display;  // nullptr: passes
  };
  const char* hamming = "Unsupported: PostgreSQL pgvector Hamming distance operator <~> is not supported in SQLite";
  const char* cosine = "Unsupported: PostgreSQL pgvector cosine distance operator <=> is not supported in SQLite";
  const Case cases[] = {
      {"SELECT a < ~ > b", hamming},
      {"SELECT a <=> b", cosine},
      {"SELECT a <=> b , c < ~ > d", cosine},
      {"SELECT c < ~ > d , a <=> b", hamming},
      {"SELECT a < ~ b", nullptr},
      {"SELECT a ~ > b", nullptr},
      {"SELECT a < b", nullptr},
      {"SELECT a <", nullptr},
  };
  for (const auto& c : cases) {
    Stages st;
    auto r = transpile(st, c.text, D::PostgreSQL, D::SQLite);
    if (!c.display) {
      EXPECT_TRUE(r.ok()) << c.text;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().kind, CoreError::Kind::Unsupported);
    EXPECT_EQ(to_string(r.error()), c.display) << c.text;
    EXPECT_EQ(st.log, Log{"tokenize_owned"}) << c.text;
  }
}

TEST(Pipeline, LimitsGovernTheWholeCall) {
  GuardOptions standard = GuardOptions::standard();
  GuardOptions raised = guard::clickhouse_raise(standard);
  GuardOptions custom = standard;
  custom.max_ast_nodes = 10;
  struct Case {
    const char* name;
    D read, write;
    GuardOptions in, expected;
  };
  const Case cases[] = {
      {"read clickhouse", D::ClickHouse, D::Generic, standard, raised},
      {"write clickhouse", D::Generic, D::ClickHouse, standard, raised},
      {"both generic", D::Generic, D::Generic, standard, standard},
      {"changed limits are kept", D::ClickHouse, D::Trino, custom, custom},
  };
  for (const auto& c : cases) {
    Stages st;
    TranspileOptions o;
    o.limits = c.in;
    o.pretty = true;
    o.max_unsupported = 7;
    o.unsupported_level = UnsupportedLevel::Raise;
    auto r = transpile(st, "A", c.read, c.write, o);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(st.parse_limits, c.expected) << c.name;
    EXPECT_EQ(st.step_options.limits, c.expected) << c.name;
    EXPECT_TRUE(st.step_options.pretty);
    EXPECT_EQ(st.step_options.max_unsupported, 7u);
    EXPECT_EQ(st.step_options.unsupported_level, UnsupportedLevel::Raise);
  }
}

TEST(Pipeline, InputSizeIsCheckedBeforeTokenizing) {
  std::string big(16777217, 'x');
  std::string exact(16777216, 'x');
  {
    Stages st;
    auto r = transpile(st, big, D::Generic, D::Generic);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, CoreError::Kind::Parse);
    EXPECT_EQ(r.error().message, "E_GUARD_INPUT_TOO_LARGE: value 16777217 exceeds configured limit 16777216");
    EXPECT_TRUE(st.log.empty());
  }
  {
    Stages st;
    EXPECT_TRUE(transpile(st, exact, D::Generic, D::Generic).ok());
  }
  {
    Stages st;
    GuardOptions none = GuardOptions::none();
    EXPECT_TRUE(pipeline::parse_sql_text_with(st, dialect_for_type(D::Generic), big, none).ok());
  }
  // The data-type entry always uses the standard input limit, whatever the dialect.
  for (D d : {D::Generic, D::ClickHouse}) {
    Stages st;
    auto r = pipeline::parse_data_type_guarded_with(st, dialect_for_type(d), big);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "E_GUARD_INPUT_TOO_LARGE: value 16777217 exceeds configured limit 16777216");
    EXPECT_TRUE(st.log.empty());
  }
}

TEST(Pipeline, DataTypeLimits) {
  for (D d : {D::Generic, D::ClickHouse, D::PostgreSQL}) {
    Stages st;
    auto r = pipeline::parse_data_type_guarded_with(st, dialect_for_type(d), "INT");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->text, "INT");
    EXPECT_EQ(st.parse_limits, guard::standard_limits_for(d));
    EXPECT_EQ(st.log, (Log{"tokenize", "parse_data_type"}));
  }
}

}  // namespace
}  // namespace zsql

#include "lib/token_stages.hpp"

namespace zsql {
namespace {

// The real tokenizer stages with a parser double that makes one statement per token run
// between semicolons and counts the tokens it was given.
struct RealTokenStages : pipeline::TokenizerStages {
  mutable std::vector<std::string> log;
  Result<std::vector<Stmt>> parse_statements(const Dialect&, TokenList&& tokens, const GuardOptions&) const {
    std::string entry = "parse ";
    entry += std::to_string(tokens.size());
    if (!tokens.empty()) {
      entry += ' ';
      entry += token_type_name(tokens[0].token_type);
    }
    log.push_back(entry);
    return std::vector<Stmt>{};
  }
  Status detect_unsupported(const Stmt&, D, D, const TranspileOptions&) const { return ok_status(); }
  Result<std::string> generate_with_options(const Dialect&, const Stmt& s, D, const TranspileOptions&) const {
    return s.text;
  }
  Result<std::string> transpile_statement(const Dialect&, D, Stmt&& s, const TranspileOptions&,
                                          const Dialect&) const {
    return s.text;
  }
};

TEST(Pipeline, VectorOperatorsWithTheTokenizer) {
  const char* hamming = "Unsupported: PostgreSQL pgvector Hamming distance operator <~> is not supported in SQLite";
  const char* cosine = "Unsupported: PostgreSQL pgvector cosine distance operator <=> is not supported in SQLite";
  struct Case {
    const char* sql;
    D read, write;
    const char* display;  // nullptr: passes the check
  };
  const Case cases[] = {
      {"SELECT a <~> b", D::PostgreSQL, D::SQLite, hamming},
      {"SELECT a < ~ > b", D::PostgreSQL, D::SQLite, hamming},
      {"SELECT a <=> b", D::PostgreSQL, D::SQLite, cosine},
      {"SELECT a <=> b, c <~> d", D::PostgreSQL, D::SQLite, cosine},
      {"SELECT c <~> d, a <=> b", D::PostgreSQL, D::SQLite, hamming},
      {"SELECT a <=> b", D::PostgreSQL, D::DuckDB, nullptr},
      {"SELECT a <=> b", D::SQLite, D::PostgreSQL, nullptr},
      {"SELECT a <> b", D::PostgreSQL, D::SQLite, nullptr},
      {"SELECT '<=>'", D::PostgreSQL, D::SQLite, nullptr},
  };
  for (const auto& c : cases) {
    RealTokenStages st;
    auto r = pipeline::run_transpile_with(st, dialect_for_type(c.read), c.sql, dialect_for_type(c.write),
                                          TranspileOptions{});
    if (!c.display) {
      EXPECT_TRUE(r.ok()) << c.sql << ": " << to_string(r.error());
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.sql;
    EXPECT_EQ(to_string(r.error()), c.display) << c.sql;
    EXPECT_TRUE(st.log.empty()) << c.sql;  // nothing parsed
  }
  // A text that fails to tokenize reports the tokenizer error before any parsing.
  RealTokenStages st;
  auto r = pipeline::run_transpile_with(st, dialect_for_type(D::PostgreSQL), "SELECT 'abc",
                                        dialect_for_type(D::SQLite), TranspileOptions{});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Tokenize);
  EXPECT_TRUE(st.log.empty());
  // The parser gets the tokens of the dialect's own settings: SEL is SELECT in Teradata only.
  for (auto [dialect, expected] : {std::pair{D::Teradata, "parse 2 Select"}, std::pair{D::Generic, "parse 2 Var"}}) {
    RealTokenStages td;
    ASSERT_TRUE(pipeline::parse_sql_text_with(td, dialect_for_type(dialect), "SEL 1", GuardOptions::standard()).ok());
    EXPECT_EQ(td.log, std::vector<std::string>{expected});
  }
}

}  // namespace
}  // namespace zsql
