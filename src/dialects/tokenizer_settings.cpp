#include "dialects/tokenizer_settings.hpp"

#include <array>
#include <mutex>

namespace zsql {

namespace {

using D = DialectType;
using T = TokenType;

// The changes shared by hive, spark and databricks.
void apply_hive(TokenizerConfig& c) {
  c.identifiers.clear();
  c.identifiers.insert(U'`', U'`');
  c.quotes.insert("\"", "\"");
  c.string_escapes.push_back(U'\\');
  c.keywords.insert("DIV", T::Div);
  c.keywords.insert("REPAIR", T::Command);
  c.keywords.insert("MSCK", T::Command);
  c.numeric_literals.insert("L", "BIGINT");
  c.numeric_literals.insert("S", "SMALLINT");
  c.numeric_literals.insert("Y", "TINYINT");
  c.numeric_literals.insert("D", "DOUBLE");
  c.numeric_literals.insert("F", "FLOAT");
  c.numeric_literals.insert("BD", "DECIMAL");
  c.identifiers_can_start_with_digit = true;
}

void apply_spark(TokenizerConfig& c) {
  apply_hive(c);
  c.raw_string_backslash_escapes_quote = false;
}

void add_brackets(TokenizerConfig& c) { c.identifiers.insert(U'[', U']'); }

void apply_dialect(D d, TokenizerConfig& c) {
  switch (d) {
    case D::Generic:
    case D::Materialize:
    case D::RisingWave:
    case D::CockroachDB:
    case D::Druid:
    case D::Solr:
    case D::Drill:
    case D::Dremio:
    case D::DataFusion:
      break;
    case D::PostgreSQL:
      c.quotes.insert("$$", "$$");
      c.keywords.insert("EXEC", T::Command);
      for (const char* w : {"BASE_BACKUP", "CREATE_REPLICATION_SLOT", "DROP_REPLICATION_SLOT", "IDENTIFY_SYSTEM",
                            "READ_REPLICATION_SLOT", "START_REPLICATION", "TIMELINE_HISTORY"})
        c.keywords.insert(w, T::Command);
      break;
    case D::MySQL:
      c.identifiers.erase(U'"');
      c.quotes.insert("\"", "\"");
      c.string_escapes.push_back(U'\\');
      c.keywords.insert("XOR", T::Xor);
      c.escape_follow_chars = {U'0', U'b', U'n', U'r', U't', U'Z', U'%', U'_'};
      c.identifiers_can_start_with_digit = true;
      c.hex_0x_literals = true;
      break;
    case D::BigQuery:
      c.identifiers.erase(U'"');
      c.quotes.insert("\"", "\"");
      c.quotes.insert("'''", "'''");
      c.quotes.insert("\"\"\"", "\"\"\"");
      c.string_escapes = {U'\'', U'\\'};
      c.b_prefix_is_byte_string = true;
      c.hex_0x_literals = true;
      c.hex_0x_is_number = true;
      c.hash_comments = true;
      break;
    case D::Snowflake:
      c.quotes.insert("$$", "$$");
      c.string_escapes.push_back(U'\\');
      c.escape_follow_chars = {U'\'', U'"', U'\\', U'b', U'f', U'n', U'r', U't', U'0',
                               U'1',  U'2', U'3',  U'4', U'5', U'6', U'7', U'x', U'u'};
      c.nested_comments = false;
      c.comments.insert("//", std::nullopt);
      break;
    case D::DuckDB:
      c.strip_number_underscores = true;
      break;
    case D::SQLite:
      add_brackets(c);
      c.nested_comments = false;
      c.hex_0x_literals = true;
      break;
    case D::Hive:
      apply_hive(c);
      break;
    case D::Spark:
    case D::Databricks:
      apply_spark(c);
      break;
    case D::Trino:
    case D::Presto:
    case D::Dune:
      c.keywords.erase("QUALIFY");
      c.nested_comments = false;
      break;
    case D::Redshift:
      c.keywords.insert("MINUS", T::Except);
      c.nested_comments = false;
      break;
    case D::TSQL:
    case D::Fabric:
      add_brackets(c);
      c.hex_0x_literals = true;
      c.hex_0x_empty_is_string = true;
      break;
    case D::Oracle:
    case D::Doris:
    case D::SingleStore:
    case D::TiDB:
      c.nested_comments = false;
      break;
    case D::ClickHouse:
      c.string_escapes.push_back(U'\\');
      c.identifiers_can_start_with_digit = true;
      c.hex_0x_literals = true;
      c.hex_0x_is_number = true;
      c.hash_comments = true;
      c.dollar_variables = true;
      c.insert_format_raw_data = true;
      c.strip_number_underscores = true;
      c.literal_backslash_before_last_quote = true;
      c.accept_unterminated_strings = true;
      break;
    case D::Athena:
      c.string_escapes.push_back(U'\\');
      c.nested_comments = false;
      break;
    case D::Teradata: {
      constexpr std::pair<const char*, TokenType> words[] = {
          {"SEL", T::Select},      {"UPD", T::Update},      {"DEL", T::Delete},    {"INS", T::Insert},
          {"SAMPLE", T::Sample},   {"LOCKING", T::Lock},    {"HELP", T::Command},  {"COLLECT", T::Command},
          {"EQ", T::Eq},           {"NE", T::Neq},          {"GE", T::Gte},        {"GT", T::Gt},
          {"LE", T::Lte},          {"LT", T::Lt},           {"MOD", T::Mod},       {"BYTEINT", T::SmallInt},
          {"ST_GEOMETRY", T::Geometry},
      };
      for (auto [w, t] : words) c.keywords.insert(w, t);
      c.single_tokens.erase(U'%');
      c.nested_comments = false;
      c.hex_0x_literals = true;
      break;
    }
    case D::StarRocks:
      c.identifiers.erase(U'"');
      c.quotes.insert("\"", "\"");
      c.keywords.insert("LARGEINT", T::Int128);
      c.nested_comments = false;
      break;
    case D::Tableau:
    case D::Exasol:
      add_brackets(c);
      break;
  }
}

struct Cell {
  std::once_flag once;
  std::shared_ptr<const TokenizerConfig> config;
};

std::array<Cell, kDialectCount>& cells() {
  static std::array<Cell, kDialectCount> all;
  return all;
}

DialectType normalize(DialectType d) {
  return static_cast<uint8_t>(d) < kDialectCount ? d : DialectType::Generic;
}

}  // namespace

TokenizerConfig build_tokenizer_config(DialectType d) {
  TokenizerConfig c = TokenizerConfig::make_default();
  apply_dialect(normalize(d), c);
  return c;
}

namespace {
const std::shared_ptr<const TokenizerConfig>& shared_cell(DialectType d) {
  d = normalize(d);
  Cell& cell = cells()[static_cast<uint8_t>(d)];
  std::call_once(cell.once, [&] { cell.config = std::make_shared<const TokenizerConfig>(build_tokenizer_config(d)); });
  return cell.config;
}
}  // namespace

std::shared_ptr<const TokenizerConfig> tokenizer_config_shared(DialectType d) { return shared_cell(d); }

const TokenizerConfig& tokenizer_config(DialectType d) { return *shared_cell(d); }

}  // namespace zsql
