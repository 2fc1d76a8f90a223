// Option and property readers of CREATE TABLE: WITH ( key = value ) lists, Hive and Spark table
// properties, the PARTITION OF element list and bound, Teradata CTAS suffixes, the ON target,
// TiDB AUTO_RANDOM arguments, and the per-dialect option readers.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ast/display.hpp"
#include "core/stack_guard.hpp"
#include "parser/create_table_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace create_table_support;
using K = NodeKind;

Result<std::vector<Expression>> parse_key_value_property_items(Parser& p);

// ---- WITH ( key = value, ... ) ------------------------------------------------------------------

Result<std::vector<std::pair<std::string, std::string>>> Parser::parse_key_value_options() {
  TRY(expect_token(TokenType::LParen));
  std::vector<std::pair<std::string, std::string>> out;
  if (match_token(TokenType::RParen)) return out;
  while (true) {
    TRY_ASSIGN(std::string key, expect_identifier_or_keyword_name());
    if (iequals(key, "PARTITIONED") && match_token(TokenType::By)) key = "PARTITIONED_BY";
    TRY(expect_token(TokenType::Eq));
    std::string value;
    if (match_token(TokenType::LParen)) {
      value = "(";
      std::size_t depth = 1;
      TokenType prev = TokenType::LParen;
      while (!at_end()) {
        const TokenType t = peek_token().token_type;
        if (t == TokenType::RParen && depth == 1) break;
        if (t == TokenType::LParen) ++depth;
        if (t == TokenType::RParen) --depth;
        if (t != TokenType::LParen && t != TokenType::RParen && t != TokenType::Comma && prev != TokenType::LParen &&
            prev != TokenType::RParen)
          value += ' ';
        if (t == TokenType::Comma) {
          value += ',';
        } else {
          value += current_text();
        }
        if (t == TokenType::Comma) value += ' ';
        prev = t == TokenType::Comma ? TokenType::LParen : t;
        advance();
      }
      TRY(expect_token(TokenType::RParen));
      value += ')';
    } else if (check(TokenType::String)) {
      value = quoted(advance_token().text());
    } else if (check_word("ARRAY") && check_next(TokenType::LBracket)) {
      value = advance_text();
      TRY(expect_token(TokenType::LBracket));
      value += '[';
      bool first = true;
      while (true) {
        if (at_name_token(*this)) {
          if (!first) value += ", ";
          value += advance_text();
        } else if (check(TokenType::String)) {
          if (!first) value += ", ";
          append_quoted(value, advance_token().text());
        } else {
          break;
        }
        first = false;
        if (!(check(TokenType::Comma) && !check_next(TokenType::RBracket))) break;
        advance();
      }
      TRY(expect_token(TokenType::RBracket));
      value += ']';
    } else if (check(TokenType::Number)) {
      value = advance_text();
    } else {
      TRY_ASSIGN(value, expect_identifier_or_keyword_name());
    }
    out.emplace_back(std::move(key), std::move(value));
    if (match_token(TokenType::Comma)) {
      if (match_token(TokenType::RParen)) return out;
      continue;
    }
    TRY(expect_token(TokenType::RParen));
    return out;
  }
}

// ---- Hive and Spark table properties ----------------------------------------------------------

namespace {

constexpr std::string_view kPartitionTypeNames[] = {
    "INT",    "MAP",    "CHAR",    "DATE",    "FLOAT",   "ARRAY",   "BIGINT",  "DOUBLE",   "STRING",   "BINARY",
    "STRUCT", "INTEGER", "TINYINT", "DECIMAL", "NUMERIC", "VARCHAR", "BOOLEAN", "SMALLINT", "DATETIME", "TIMESTAMP"};

bool partition_name_kind(TokenType t) {
  switch (t) {
    case TokenType::Identifier:
    case TokenType::Var:
    case TokenType::Boolean:
    case TokenType::TinyInt:
    case TokenType::SmallInt:
    case TokenType::Int:
    case TokenType::BigInt:
    case TokenType::Float:
    case TokenType::Double:
    case TokenType::Timestamp:
    case TokenType::Date:
      return true;
    default:
      return false;
  }
}

bool is_partition_type_name(std::string_view text) {
  for (std::string_view n : kPartitionTypeNames)
    if (iequals(text, n)) return true;
  return false;
}

Expression file_format_node(Expression this_, bool hive) {
  FileFormatProperty f;
  f.this_ = std::move(this_);
  if (hive) f.hive_format = boolean_node(true);
  return Expression::make<K::FileFormatProperty>(std::move(f));
}

Result<std::vector<Expression>> parse_partitioned_by_items(Parser& p) {
  std::vector<Expression> items;
  while (true) {
    if (p.match_token(TokenType::RParen)) return items;
    if (p.check_word("BUCKET") || p.check(TokenType::Truncate)) {
      Function f;
      f.name = p.advance_text();
      TRY(p.expect_token(TokenType::LParen));
      TRY_ASSIGN(f.args, p.parse_expression_list());
      TRY(p.expect_token(TokenType::RParen));
      items.push_back(Expression::make<K::Function>(std::move(f)));
    } else if (!p.at_end() && partition_name_kind(p.peek_token().token_type) && p.peek_nth(1) &&
               partition_name_kind(p.peek_nth(1)->token_type) && !p.peek_nth(1)->text().empty() &&
               is_partition_type_name(p.peek_nth(1)->text())) {
      ColumnDef column;
      column.name = plain_identifier(p.advance_text());
      TRY_ASSIGN(DataType type, p.parse_type());
      column.data_type = std::move(type);
      items.push_back(Expression::make<K::ColumnDef>(std::move(column)));
    } else {
      TRY_ASSIGN(Expression e, p.parse_expression_guarded());
      items.push_back(std::move(e));
    }
    if (!p.match_token(TokenType::Comma)) {
      TRY(p.expect_token(TokenType::RParen));
      return items;
    }
  }
}

}  // namespace

Result<std::vector<Expression>> Parser::parse_hive_table_properties() {
  std::vector<Expression> out;
  while (!at_end()) {
    if (check(TokenType::Row) && check_next(TokenType::Format)) {
      current += 2;
      TRY_ASSIGN(Expression row_format, parse_row_format());
      out.push_back(std::move(row_format));
      continue;
    }
    if (match_word("STORED")) {
      if (match_token(TokenType::As)) {
        if (check(TokenType::String)) {
          out.push_back(file_format_node(string_literal_node(advance_text()), true));
        } else if (match_token(TokenType::InputFormat)) {
          InputOutputFormat io;
          TRY_ASSIGN(io.input_format, parse_string_literal());
          if (match_word("OUTPUTFORMAT")) {
            TRY_ASSIGN(io.output_format, parse_string_literal());
          }
          out.push_back(file_format_node(Expression::make<K::InputOutputFormat>(std::move(io)), true));
        } else if (at_name_like(*this)) {
          out.push_back(file_format_node(identifier_node(advance_text()), true));
        } else {
          return out;
        }
        continue;
      }
      if (match_token(TokenType::By)) {
        TRY_ASSIGN(std::optional<Expression> handler, parse_string_literal());
        out.push_back(Expression::make<K::StorageHandlerProperty>(
            StorageHandlerProperty{.this_ = handler ? std::move(*handler) : Expression()}));
        continue;
      }
    }
    if (match_token(TokenType::Using)) {
      if (check(TokenType::String)) {
        out.push_back(file_format_node(string_literal_node(advance_text()), false));
      } else if (at_name_like(*this)) {
        out.push_back(file_format_node(identifier_node(advance_text()), false));
      } else {
        return out;
      }
      continue;
    }
    if (match_word("LOCATION")) {
      TRY_ASSIGN(std::optional<Expression> path, parse_string_literal());
      out.push_back(
          Expression::make<K::LocationProperty>(LocationProperty{.this_ = path ? std::move(*path) : Expression()}));
      continue;
    }
    if (match_word("TBLPROPERTIES")) {
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(std::vector<Expression> items, parse_key_value_property_items(*this));
      out.push_back(Expression::make<K::Properties>(Properties{.expressions = std::move(items)}));
      continue;
    }
    if (match_word("DISTRIBUTED")) {
      TRY_ASSIGN(std::optional<Expression> d, parse_distributed_by());
      if (d) {
        out.push_back(std::move(*d));
        continue;
      }
    }
    if (match_word("CLUSTERED")) {
      ClusteredByProperty c;
      TRY(expect_token(TokenType::By));
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(c.expressions, parse_expression_list());
      TRY(expect_token(TokenType::RParen));
      if (match_word("SORTED")) {
        TRY(expect_token(TokenType::By));
        TRY(expect_token(TokenType::LParen));
        TRY_ASSIGN(std::vector<Expression> sorted, parse_expression_list());
        TRY(expect_token(TokenType::RParen));
        c.sorted_by = tuple_node(std::move(sorted));
      }
      if (match_token(TokenType::Into)) {
        TRY_ASSIGN(Expression buckets, parse_expression_guarded());
        if (!match_word("BUCKETS"))
          return error_at_current_with_string("Expected BUCKETS after INTO " + node_short_display(buckets));
        c.buckets = std::move(buckets);
      }
      out.push_back(Expression::make<K::ClusteredByProperty>(std::move(c)));
      continue;
    }
    if (match_word("PARTITIONED")) {
      TRY(expect_token(TokenType::By));
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(std::vector<Expression> items, parse_partitioned_by_items(*this));
      out.push_back(
          Expression::make<K::PartitionedByProperty>(PartitionedByProperty{.this_ = tuple_node(std::move(items))}));
      continue;
    }
    break;
  }
  return out;
}

// ---- PARTITION OF ---------------------------------------------------------------------------

Result<Parser::TableElements> Parser::parse_partition_of_elements() {
  TableElements out;
  while (true) {
    if (match_token(TokenType::Constraint)) {
      TRY_ASSIGN(Identifier name, expect_identifier_or_nonreserved_keyword());
      TRY_ASSIGN(TableConstraint c, parse_table_constraint(std::move(name)));
      out.constraints.push_back(std::move(c));
    } else if (check(TokenType::ForeignKey) || check(TokenType::PrimaryKey) || check(TokenType::Exclude) ||
               check(TokenType::Unique) || check(TokenType::Check)) {
      TRY_ASSIGN(TableConstraint c, parse_table_constraint(std::nullopt));
      out.constraints.push_back(std::move(c));
    } else {
      ColumnDef column;
      TRY_ASSIGN(column.name, expect_identifier_or_nonreserved_keyword());
      column.data_type = DataType(DataType::Unknown{});
      while (true) {
        if (check(TokenType::Not) && check_next(TokenType::Null)) {
          current += 2;
          column.nullable = false;
          column.constraint_order.push_back(ConstraintType::NotNull);
        } else if (match_token(TokenType::Null)) {
          column.nullable = true;
          column.constraint_order.push_back(ConstraintType::Null);
        } else if (match_token(TokenType::Default)) {
          TRY_ASSIGN(Expression value, parse_expression_guarded());
          column.default_ = value.clone();
          column.constraints.emplace_back(ColumnConstraint::Default{std::move(value)});
          column.constraint_order.push_back(ConstraintType::Default);
        } else if (match_token(TokenType::Constraint)) {
          TRY_ASSIGN(std::string name, expect_identifier_or_nonreserved_keyword_name());
          if (match_token(TokenType::Check)) {
            column.check_constraint_name = std::move(name);
            if (match_token(TokenType::LParen)) {
              TRY_ASSIGN(Expression condition, parse_expression_guarded());
              TRY(expect_token(TokenType::RParen));
              column.constraints.emplace_back(ColumnConstraint::Check{std::move(condition)});
              // The order entry goes with the recorded constraint only, so that both lists stay in step.
              column.constraint_order.push_back(ConstraintType::Check);
            }
          } else if (match_token(TokenType::Default)) {
            TRY_ASSIGN(Expression value, parse_expression_guarded());
            column.default_ = value.clone();
            column.constraints.emplace_back(ColumnConstraint::Default{std::move(value)});
            column.constraint_order.push_back(ConstraintType::Default);
          } else if (check(TokenType::Not) && check_next(TokenType::Null)) {
            current += 2;
            column.not_null_constraint_name = std::move(name);
            column.nullable = false;
            column.constraint_order.push_back(ConstraintType::NotNull);
          }
        } else {
          break;
        }
      }
      match_text_sequence({"WITH", "OPTIONS"});
      out.columns.push_back(std::move(column));
    }
    if (!check(TokenType::Comma)) break;
    if (dialect_is(DialectType::ClickHouse) && check_next(TokenType::RParen)) {
      advance();
      break;
    }
    advance();
  }
  return out;
}

namespace {

Result<Expression> parse_partition_bound_value(Parser& p) {
  if (p.match_token(TokenType::Minvalue)) return var_node("MINVALUE");
  if (p.match_token(TokenType::Maxvalue)) return var_node("MAXVALUE");
  return p.parse_expression_guarded();
}

Result<Expression> bound_list(Parser& p, bool bounds) {
  TRY(p.expect_token(TokenType::LParen));
  std::vector<Expression> items;
  do {
    TRY_ASSIGN(Expression item, bounds ? parse_partition_bound_value(p) : p.parse_expression_guarded());
    items.push_back(std::move(item));
  } while (p.match_token(TokenType::Comma));
  TRY(p.expect_token(TokenType::RParen));
  if (items.size() == 1) return std::move(items.front());
  return tuple_node(std::move(items));
}

}  // namespace

Result<Expression> Parser::parse_partition_bound_spec() {
  PartitionBoundSpec spec;
  if (match_token(TokenType::From)) {
    TRY_ASSIGN(Expression from, bound_list(*this, true));
    TRY(expect_token(TokenType::To));
    TRY_ASSIGN(Expression to, bound_list(*this, true));
    spec.from_expressions = std::move(from);
    spec.to_expressions = std::move(to);
  } else if (match_token(TokenType::With)) {
    TRY(expect_token(TokenType::LParen));
    match_text("MODULUS");
    TRY_ASSIGN(Expression modulus, parse_expression_guarded());
    TRY(expect_token(TokenType::Comma));
    match_text("REMAINDER");
    TRY_ASSIGN(Expression remainder, parse_expression_guarded());
    TRY(expect_token(TokenType::RParen));
    spec.this_ = std::move(modulus);
    spec.expression = std::move(remainder);
  } else if (match_token(TokenType::In)) {
    TRY_ASSIGN(Expression values, bound_list(*this, false));
    spec.this_ = std::move(values);
  } else {
    return error_at_current("Expected IN, FROM, or WITH after FOR VALUES in PARTITION OF");
  }
  return Expression::make<K::PartitionBoundSpec>(std::move(spec));
}

// ---- Teradata CTAS suffix and the ON target ---------------------------------------------------

namespace {

std::vector<std::string> parse_name_text_list(Parser& p) {
  std::vector<std::string> names;
  while (!p.at_end()) {
    if (at_name_token(p) || p.current_is_keyword()) {
      names.push_back(p.advance_text());
    }
    if (!p.match_token(TokenType::Comma)) break;
  }
  return names;
}

void read_index_name_and_columns(Parser& p, TeradataIndex& index) {
  if (at_name_token(p)) index.name = p.advance_text();
  if (p.match_token(TokenType::LParen)) {
    index.columns = parse_name_text_list(p);
    p.match_token(TokenType::RParen);
  }
}

}  // namespace

Parser::TeradataCtasSuffix Parser::parse_teradata_data_and_indexes() {
  TeradataCtasSuffix out;
  while (!at_end()) {
    TeradataIndex index;
    if (match_token(TokenType::Index)) {
      index.kind = TeradataIndexKind::Secondary;
      read_index_name_and_columns(*this, index);
    } else if (match_token(TokenType::PrimaryKey)) {
      index.kind = match_word("AMP") ? TeradataIndexKind::PrimaryAmp : TeradataIndexKind::Primary;
      match_token(TokenType::Index);
      read_index_name_and_columns(*this, index);
    } else if (match_token(TokenType::Unique)) {
      index.kind = match_token(TokenType::PrimaryKey) ? TeradataIndexKind::UniquePrimary : TeradataIndexKind::Unique;
      match_token(TokenType::Index);
      read_index_name_and_columns(*this, index);
    } else if (match_token(TokenType::No)) {
      match_token(TokenType::PrimaryKey);
      match_token(TokenType::Index);
      index.kind = TeradataIndexKind::NoPrimary;
    } else if (match_token(TokenType::With)) {
      out.with_data = !match_token(TokenType::No);
      match_word("DATA");
      if (match_token(TokenType::And)) {
        out.with_statistics = !match_token(TokenType::No);
        match_word("STATISTICS");
      }
      continue;
    } else {
      break;
    }
    out.indexes.push_back(std::move(index));
    match_token(TokenType::Comma);
  }
  return out;
}

Result<Expression> Parser::parse_on_property() {
  TRY_ASSIGN(Identifier name, expect_identifier());
  if (!match_token(TokenType::LParen)) return Expression::make<K::Identifier>(std::move(name));
  Schema schema;
  schema.this_ = Expression::make<K::Identifier>(std::move(name));
  do {
    TRY_ASSIGN(Identifier column, expect_identifier());
    schema.expressions.push_back(Expression::make<K::Identifier>(std::move(column)));
  } while (match_token(TokenType::Comma));
  TRY(expect_token(TokenType::RParen));
  return Expression::make<K::Schema>(std::move(schema));
}

// ---- TiDB AUTO_RANDOM ---------------------------------------------------------------------------

Result<uint64_t> Parser::parse_non_negative_count(std::string_view context) {
  TRY_ASSIGN(int64_t value, parse_signed_number());
  if (value < 0) return error_at_current_with_string(std::string(context) + " must be a non-negative integer");
  return static_cast<uint64_t>(value);
}

Result<TiDBAutoRandom> Parser::parse_auto_random_args(bool executable_comment) {
  TiDBAutoRandom value;
  value.executable_comment = executable_comment;
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(value.shard_bits, parse_non_negative_count("AUTO_RANDOM shard bits"));
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(value.range_bits, parse_non_negative_count("AUTO_RANDOM range bits"));
    }
    TRY(expect_token(TokenType::RParen));
  }
  return value;
}

// ---- readers of dialect clauses not modelled yet ------------------------------------------------
// Each answers "nothing here", so the clause is left for the statement loop to report.

// ---- Snowflake table options --------------------------------------------------------------------

namespace {

constexpr std::string_view kSnowflakeOptionWords[] = {
    "TARGET_LAG",   "CHANGE_TRACKING", "DATA_RETENTION_TIME_IN_DAYS", "CATALOG",  "EXTERNAL_VOLUME",
    "BASE_LOCATION", "REFRESH_MODE",   "INITIALIZE",                  "LOCATION", "PARTITION_TYPE",
    "FILE_FORMAT",  "AUTO_REFRESH"};

bool at_snowflake_option(const Parser& p) {
  if (p.check(TokenType::Warehouse)) return true;
  for (std::string_view w : kSnowflakeOptionWords)
    if (p.check_word(w)) return true;
  return false;
}

}  // namespace

Result<std::string> Parser::parse_snowflake_option_value() {
  if (check(TokenType::LParen)) {
    const std::size_t from = current;
    advance();
    std::size_t depth = 1;
    while (!at_end() && depth > 0) {
      if (check(TokenType::LParen)) ++depth;
      if (check(TokenType::RParen)) --depth;
      advance();
    }
    return tokens_to_text(from, current);
  }
  if (check(TokenType::String)) return "'" + advance_text() + "'";
  if (check(TokenType::Number) || at_name_token(*this) || current_is_keyword()) return advance_text();
  return error_at_current("Expected Snowflake table option value");
}

Result<std::vector<std::pair<std::string, std::string>>> Parser::parse_snowflake_table_options() {
  std::vector<std::pair<std::string, std::string>> out;
  while (at_snowflake_option(*this)) {
    const std::size_t name_at = current;
    std::string name = advance_text();
    if (match_token(TokenType::Eq)) {
      // The value follows, whatever it is.
    } else if (!(at_name_token(*this) || current_is_keyword() || check(TokenType::Number) ||
                 check(TokenType::String))) {
      current = name_at;
      break;
    }
    TRY_ASSIGN(std::string value, parse_snowflake_option_value());
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// ---- MySQL and TiDB table options --------------------------------------------------------------

namespace {

constexpr std::string_view kMySqlOptionWords[] = {
    "ENGINE",         "ROW_FORMAT",      "KEY_BLOCK_SIZE",     "PACK_KEYS", "STATS_AUTO_RECALC",
    "STATS_PERSISTENT", "STATS_SAMPLE_PAGES", "MAX_ROWS",       "MIN_ROWS",  "CHECKSUM",
    "DELAY_KEY_WRITE", "COMPRESSION",     "CONNECTION",         "TABLESPACE", "ENCRYPTION"};

// The value after `=` of a table option; nothing (nothing consumed) when none is there.
std::optional<std::string> mysql_option_value(Parser& p, bool numbers) {
  if (p.check(TokenType::String)) return "'" + p.advance_text() + "'";
  if ((numbers && p.check(TokenType::Number)) || at_name_like(p)) return p.advance_text();
  return std::nullopt;
}

}  // namespace

Result<uint64_t> Parser::parse_nonnegative_integer(std::string_view name) { return parse_non_negative_count(name); }

Maybe<TiDBTableOption> Parser::parse_tidb_table_option(bool executable_comment) {
  const std::size_t start = current;
  auto option = [executable_comment](TiDBTableOptionKind kind) {
    return std::optional<TiDBTableOption>(TiDBTableOption{.kind = std::move(kind), .executable_comment = executable_comment});
  };
  if (match_word("SHARD_ROW_ID_BITS")) {
    match_token(TokenType::Eq);
    TRY_ASSIGN(uint64_t bits, parse_nonnegative_integer("SHARD_ROW_ID_BITS"));
    return option(TiDBTableOptionKind::ShardRowIdBits{.bits = bits});
  }
  if (match_word("PRE_SPLIT_REGIONS")) {
    match_token(TokenType::Eq);
    TRY_ASSIGN(uint64_t regions, parse_nonnegative_integer("PRE_SPLIT_REGIONS"));
    return option(TiDBTableOptionKind::PreSplitRegions{.regions = regions});
  }
  if (match_word("AUTO_RANDOM_BASE")) {
    match_token(TokenType::Eq);
    TRY_ASSIGN(uint64_t value, parse_nonnegative_integer("AUTO_RANDOM_BASE"));
    return option(TiDBTableOptionKind::AutoRandomBase{.value = value});
  }
  if (match_word("PLACEMENT")) {
    if (!match_word("POLICY")) {
      current = start;
      return std::optional<TiDBTableOption>();
    }
    const bool set = match_token(TokenType::Set);
    match_token(TokenType::Eq);
    TiDBTableOptionKind::PlacementPolicy policy;
    if (set) {
      TRY(expect_token(TokenType::Default));
    } else if (!match_token(TokenType::Default)) {
      TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
      policy.policy = std::move(name);
    }
    return option(std::move(policy));
  }
  if (match_word("TTL_ENABLE")) {
    match_token(TokenType::Eq);
    TRY_ASSIGN(bool enabled, parse_ttl_enable_value());
    return option(TiDBTableOptionKind::TtlEnable{.enabled = enabled});
  }
  if (match_word("TTL_JOB_INTERVAL")) {
    match_token(TokenType::Eq);
    TRY_ASSIGN(std::string interval, expect_string());
    return option(TiDBTableOptionKind::TtlJobInterval{.interval = std::move(interval)});
  }
  if (match_word("TTL")) {
    match_token(TokenType::Eq);
    TiDBTableOptionKind::Ttl ttl;
    TRY_ASSIGN(ttl.column, expect_identifier_or_keyword());
    TRY(expect_token(TokenType::Plus));
    TRY_ASSIGN(Expression interval, parse_primary());
    if (!interval.is(K::Interval)) return error_at_current("Expected INTERVAL in TiDB TTL option");
    ttl.interval = std::move(interval.payload<K::Interval>());
    if (match_word("TTL_ENABLE")) {
      match_token(TokenType::Eq);
      TRY_ASSIGN(bool enabled, parse_ttl_enable_value());
      ttl.enabled = enabled;
    }
    return option(std::move(ttl));
  }
  current = start;
  return std::optional<TiDBTableOption>();
}

Result<Parser::MySqlTableOptions> Parser::parse_mysql_table_options() {
  MySqlTableOptions out;
  const bool tidb = dialect_is(DialectType::TiDB);
  while (true) {
    match_token(TokenType::Comma);
    if (tidb) {
      std::vector<TiDBTableOption> from_comments;
      for (const std::string& body : take_executable_comment_bodies(TiDBCommentContext::Table)) {
        TRY_ASSIGN(Parser sub, new_tidb_comment_parser(body));
        while (!sub.at_end()) {
          sub.match_token(TokenType::Comma);
          TRY_ASSIGN(std::optional<TiDBTableOption> option, sub.parse_tidb_table_option(true));
          if (!option) return sub.error_at_current("Unsupported TiDB table option in executable comment");
          from_comments.push_back(std::move(*option));
        }
      }
      if (!from_comments.empty()) {
        for (TiDBTableOption& option : from_comments) out.tidb.push_back(std::move(option));
        continue;
      }
      TRY_ASSIGN(std::optional<TiDBTableOption> option, parse_tidb_table_option(false));
      if (option) {
        out.tidb.push_back(std::move(*option));
        continue;
      }
    }
    if (check(TokenType::Default)) {
      const std::size_t start = current;
      advance();
      bool ok = false;
      if (match_word("CHARSET") || (match_word("CHARACTER") && (match_token(TokenType::Set), true))) {
        if (match_token(TokenType::Eq)) {
          if (std::optional<std::string> value = mysql_option_value(*this, true)) {
            out.mysql.emplace_back("DEFAULT CHARACTER SET", std::move(*value));
            ok = true;
          }
        }
      }
      if (!ok) {
        current = start;
        break;
      }
      continue;
    }
    bool keyed = check(TokenType::AutoIncrement) || check(TokenType::Collate);
    for (std::string_view w : kMySqlOptionWords)
      if (!keyed && check_word(w)) keyed = true;
    if (keyed) {
      std::string key = upper(advance_token().text());
      if (!match_token(TokenType::Eq)) break;
      std::optional<std::string> value = mysql_option_value(*this, true);
      if (!value) break;
      out.mysql.emplace_back(std::move(key), std::move(*value));
      continue;
    }
    if (check(TokenType::Comment)) {
      const std::size_t start = current;
      advance();
      match_token(TokenType::Eq);
      if (!check(TokenType::String)) {
        current = start;
        break;
      }
      out.mysql.emplace_back("COMMENT", "'" + advance_text() + "'");
      continue;
    }
    if (check_word("CHARACTER") || check_word("CHARSET")) {
      const std::size_t start = current;
      const bool character = match_word("CHARACTER");
      if (!character) advance();
      bool ok = !character || match_token(TokenType::Set);
      std::optional<std::string> value;
      if (ok && match_token(TokenType::Eq)) value = mysql_option_value(*this, true);
      if (!value) {
        current = start;
        break;
      }
      out.mysql.emplace_back("CHARACTER SET", std::move(*value));
      continue;
    }
    break;
  }
  return out;
}

// ---- BigQuery PARTITION BY, CLUSTER BY, OPTIONS ----------------------------------------------------

MaybeExpr Parser::parse_bigquery_partition_by() {
  const std::size_t start = current;
  if (check(TokenType::Partition) && check_next(TokenType::By)) {
    current += 2;
  } else if (!match_token(TokenType::PartitionBy)) {
    return std::optional<Expression>();
  }
  PartitionByProperty property;
  while (!at_end() && !check(TokenType::Cluster) && !check(TokenType::As) && !check(TokenType::RParen) &&
         !check(TokenType::Semicolon) && !check_word("OPTIONS")) {
    auto e = parse_expression_guarded();
    if (!e.ok()) {
      current = start;
      return std::optional<Expression>();
    }
    property.expressions.push_back(std::move(*e));
    if (!match_token(TokenType::Comma)) break;
  }
  if (property.expressions.empty()) {
    current = start;
    return std::optional<Expression>();
  }
  return std::optional<Expression>(Expression::make<K::PartitionByProperty>(std::move(property)));
}

MaybeExpr Parser::parse_bigquery_cluster_by() {
  const std::size_t start = current;
  if (!(check(TokenType::Cluster) && check_next(TokenType::By))) return std::optional<Expression>();
  current += 2;
  ClusterByColumnsProperty property;
  while (true) {
    if (std::optional<Expression> id = match_identifier_token()) {
      property.columns.push_back(std::move(id->payload<K::Identifier>()));
    } else if (check(TokenType::Var) || current_is_keyword()) {
      property.columns.push_back(plain_identifier(advance_text()));
    } else {
      current = start;
      return std::optional<Expression>();
    }
    if (!match_token(TokenType::Comma)) break;
  }
  return std::optional<Expression>(Expression::make<K::ClusterByColumnsProperty>(std::move(property)));
}

MaybeExpr Parser::parse_bigquery_options() {
  if (!match_word("OPTIONS")) return std::optional<Expression>();
  TRY_ASSIGN(std::vector<Expression> items, parse_paren_assignment_list());
  OptionsProperty options;
  for (const Expression& item : items) {
    const BinaryOp* eq = item.is(K::Eq) ? item.get_if<BinaryOp>() : nullptr;
    std::optional<Identifier> key;
    if (eq) {
      if (eq->left.is(K::Var)) {
        key = plain_identifier(eq->left.payload<K::Var>().this_);
      } else if (eq->left.is(K::Column) && !eq->left.payload<K::Column>().table) {
        key = clone(eq->left.payload<K::Column>().name);
      } else if (eq->left.is(K::Identifier)) {
        key = clone(eq->left.payload<K::Identifier>());
      }
    }
    if (!key) {
      return std::optional<Expression>(Expression::make<K::Properties>(Properties{.expressions = std::move(items)}));
    }
    options.entries.push_back(OptionEntry{.key = std::move(*key), .value = eq->right.clone()});
  }
  return std::optional<Expression>(Expression::make<K::OptionsProperty>(std::move(options)));
}

// ---- keys, distribution, row access policy, system versioning ----------------------------------

namespace {

const DialectSet kKeyedTableDialects{DialectType::Doris, DialectType::StarRocks};

}  // namespace

// At `(`: names separated by commas (empty lists and a trailing comma accepted), then `)`.
Result<std::vector<Expression>> Parser::parse_paren_name_list() {
  TRY(expect_token(TokenType::LParen));
  std::vector<Expression> names;
  while (std::optional<Expression> name = parse_name_or_string()) {
    names.push_back(std::move(*name));
    if (!match_token(TokenType::Comma)) break;
  }
  TRY(expect_token(TokenType::RParen));
  return names;
}

// [WITH] ROW ACCESS POLICY ... kept as text; nothing (cursor restored) when absent.
std::optional<std::string> Parser::parse_row_access_policy_text() {
  Parser& p = *this;
  const std::size_t start = p.current;
  p.match_token(TokenType::With);
  if (!p.match_text_sequence({"ROW", "ACCESS", "POLICY"})) {
    p.current = start;
    return std::nullopt;
  }
  const std::size_t from = p.current;
  std::size_t depth = 0;
  while (!p.at_end()) {
    if (depth == 0) {
      if (p.check(TokenType::Semicolon) || p.check(TokenType::Comment) || p.check(TokenType::As) ||
          p.check(TokenType::Refresh) || p.check_word("TAG") || p.check_word("OPTIONS") || p.check_word("BUILD") ||
          p.check_word("SECURITY") || p.check_text_sequence({"AUTO", "REFRESH"}) ||
          p.check_text_sequence({"COPY", "GRANTS"}))
        break;
    }
    if (p.check(TokenType::LParen)) {
      ++depth;
    } else if (p.check(TokenType::RParen) && depth > 0) {
      --depth;
    }
    p.advance();
  }
  if (p.current == from) return std::string("ROW ACCESS POLICY");
  return "ROW ACCESS POLICY " + p.tokens_to_text(from, p.current);
}

namespace {

// WITH ( SYSTEM_VERSIONING = ON [( options )] | OFF ), the test already made.
Result<Expression> parse_create_system_versioning(Parser& p) {
  p.current += 3;
  TRY(p.expect_token(TokenType::Eq));
  WithSystemVersioningProperty v;
  if (p.match_token(TokenType::On)) {
    v.on = boolean_node(true);
    if (p.match_token(TokenType::LParen)) {
      while (!p.at_end() && !p.check(TokenType::RParen)) {
        if (p.match_word("HISTORY_TABLE")) {
          TRY(p.expect_token(TokenType::Eq));
          TRY_ASSIGN(TableRef table, p.parse_table_name());
          v.this_ = Expression::make<K::Table>(std::move(table));
        } else if (p.match_word("DATA_CONSISTENCY_CHECK")) {
          TRY(p.expect_token(TokenType::Eq));
          TRY_ASSIGN(std::string value, p.expect_identifier_or_keyword_name());
          v.data_consistency = identifier_node(std::move(value));
        } else {
          p.advance();
        }
        p.match_token(TokenType::Comma);
      }
      TRY(p.expect_token(TokenType::RParen));
    }
  } else if (!p.match_word("OFF")) {
    return p.error_at_current("Expected ON or OFF after SYSTEM_VERSIONING=");
  }
  TRY(p.expect_token(TokenType::RParen));
  v.with_ = boolean_node(true);
  return Expression::make<K::WithSystemVersioningProperty>(std::move(v));
}

}  // namespace

// ---- SYSTEM_VERSIONING and DATA_DELETION of ALTER TABLE ... SET ( ... ) ----------------------------

MaybeExpr Parser::parse_retention_period() {
  std::string text;
  TRY_ASSIGN(std::optional<Expression> number, parse_number());
  if (number && number->is(K::Literal)) {
    text = std::string(previous_text());
    text += ' ';
  }
  if (!at_end()) text += advance_text();
  return std::optional<Expression>(var_node(std::move(text)));
}

namespace {

// The option list of SYSTEM_VERSIONING or DATA_DELETION, at `(`; `option` reads one named option
// (answering false for any other token, which is then skipped).
template <class ReadOption>
Status parse_alter_option_list(Parser& p, ReadOption&& option) {
  do {
    p.advance();  // `(` or `,`
    if (p.check(TokenType::RParen)) break;
    TRY_ASSIGN(bool read, option());
    if (!read) p.advance();
  } while (p.check(TokenType::Comma));
  TRY(p.expect_token(TokenType::RParen));
  return ok_status();
}

}  // namespace

MaybeExpr Parser::parse_system_versioning_option() {
  advance();  // SYSTEM_VERSIONING
  TRY(expect_token(TokenType::Eq));
  WithSystemVersioningProperty v;
  if (match_word("OFF")) {
    return std::optional<Expression>(Expression::make<K::WithSystemVersioningProperty>(std::move(v)));
  }
  if (match_token(TokenType::On) || match_word("ON")) v.on = boolean_node(true);
  if (check(TokenType::LParen)) {
    TRY(parse_alter_option_list(*this, [this, &v]() -> Result<bool> {
      if (match_word("HISTORY_TABLE")) {
        TRY(expect_token(TokenType::Eq));
        TRY_ASSIGN(TableRef table, parse_table_name());
        v.this_ = Expression::make<K::Table>(std::move(table));
        return true;
      }
      if (match_word("DATA_CONSISTENCY_CHECK")) {
        TRY(expect_token(TokenType::Eq));
        TRY_ASSIGN(std::string value, expect_identifier_or_keyword_name());
        v.data_consistency = identifier_node(upper(value));
        return true;
      }
      if (match_word("HISTORY_RETENTION_PERIOD")) {
        TRY(expect_token(TokenType::Eq));
        TRY_ASSIGN(v.retention_period, parse_retention_period());
        return true;
      }
      return false;
    }));
  }
  return std::optional<Expression>(Expression::make<K::WithSystemVersioningProperty>(std::move(v)));
}

MaybeExpr Parser::parse_data_deletion_option() {
  advance();  // DATA_DELETION
  TRY(expect_token(TokenType::Eq));
  DataDeletionProperty d;
  bool on = false;
  if (match_token(TokenType::On) || match_word("ON")) {
    on = true;
  } else {
    match_word("OFF");
  }
  d.on = boolean_node(on);
  if (check(TokenType::LParen)) {
    TRY(parse_alter_option_list(*this, [this, &d]() -> Result<bool> {
      if (match_word("FILTER_COLUMN")) {
        TRY(expect_token(TokenType::Eq));
        TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
        d.filter_column = column_node(plain_identifier(std::move(name)));
        return true;
      }
      if (match_word("RETENTION_PERIOD")) {
        TRY(expect_token(TokenType::Eq));
        TRY_ASSIGN(d.retention_period, parse_retention_period());
        return true;
      }
      return false;
    }));
  }
  return std::optional<Expression>(Expression::make<K::DataDeletionProperty>(std::move(d)));
}

MaybeExpr Parser::parse_distributed_by() {
  DistributedByProperty d;
  if (match_text_sequence({"BY", "HASH"})) {
    d.kind = "HASH";
    if (match_token(TokenType::LParen)) {
      while (std::optional<Expression> name = parse_name_or_string()) {
        d.expressions.push_back(std::move(*name));
        if (!match_token(TokenType::Comma)) break;
      }
      match_token(TokenType::RParen);
    }
  } else if (match_text_sequence({"BY", "RANDOM"})) {
    d.kind = "RANDOM";
  } else {
    return std::optional<Expression>();
  }
  if (match_text("BUCKETS")) {
    if (!match_word("AUTO")) {
      TRY_ASSIGN(d.buckets, parse_number());
    }
  }
  TRY_ASSIGN(d.order, parse_order_by_clause());
  return std::optional<Expression>(Expression::make<K::DistributedByProperty>(std::move(d)));
}

Result<std::vector<Expression>> Parser::parse_table_key_and_versioning_clauses() {
  std::vector<Expression> out;
  if (dialect_is(DialectType::Snowflake)) {
    if (std::optional<std::string> policy = parse_row_access_policy_text()) out.push_back(raw_node("WITH " + *policy));
  }
  if (dialect_in(kKeyedTableDialects)) {
    if (match_text_sequence({"UNIQUE", "KEY"})) {
      TRY_ASSIGN(std::vector<Expression> names, parse_paren_name_list());
      out.push_back(Expression::make<K::UniqueKeyProperty>(UniqueKeyProperty{.expressions = std::move(names)}));
    } else if (match_text_sequence({"DUPLICATE", "KEY"})) {
      TRY_ASSIGN(std::vector<Expression> names, parse_paren_name_list());
      out.push_back(Expression::make<K::DuplicateKeyProperty>(DuplicateKeyProperty{.expressions = std::move(names)}));
    }
    if (match_word("DISTRIBUTED")) {
      TRY_ASSIGN(std::optional<Expression> d, parse_distributed_by());
      if (d) out.push_back(std::move(*d));
    }
    if (match_word("PROPERTIES")) {
      TRY_ASSIGN(std::vector<Expression> items, parse_paren_assignment_list());
      if (!items.empty()) out.push_back(Expression::make<K::Properties>(Properties{.expressions = std::move(items)}));
    }
  }
  if (check(TokenType::With) && check_next(TokenType::LParen) && peek_nth(2) &&
      is_name_type(peek_nth(2)->token_type) && peek_nth(2)->token_type != TokenType::QuotedIdentifier &&
      iequals(peek_nth(2)->text(), "SYSTEM_VERSIONING")) {
    TRY_ASSIGN(Expression v, parse_create_system_versioning(*this));
    out.push_back(std::move(v));
  }
  return out;
}

// ---- RANGE and LIST partition definitions ----------------------------------------------------

Result<std::vector<Expression>> Parser::parse_partition_values() {
  TRY(expect_token(TokenType::LParen));
  std::vector<Expression> values;
  if (match_token(TokenType::RParen)) return values;
  do {
    if (match_token(TokenType::Maxvalue)) {
      values.push_back(var_node("MAXVALUE"));
    } else {
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      values.push_back(std::move(value));
    }
  } while (match_token(TokenType::Comma));
  TRY(expect_token(TokenType::RParen));
  return values;
}

namespace {

Result<Expression> parse_paren_expression(Parser& p) {
  TRY(p.expect_token(TokenType::LParen));
  TRY_ASSIGN(Expression e, p.parse_expression_guarded());
  TRY(p.expect_token(TokenType::RParen));
  return e;
}

IntervalUnit partition_interval_unit(std::string_view upper_word) {
  struct Entry {
    std::string_view word;
    IntervalUnit unit;
  };
  static constexpr Entry kUnits[] = {{"YEAR", IntervalUnit::Year},     {"YEARS", IntervalUnit::Year},
                                     {"MONTH", IntervalUnit::Month},   {"MONTHS", IntervalUnit::Month},
                                     {"HOUR", IntervalUnit::Hour},     {"HOURS", IntervalUnit::Hour},
                                     {"MINUTE", IntervalUnit::Minute}, {"MINUTES", IntervalUnit::Minute},
                                     {"SECOND", IntervalUnit::Second}, {"SECONDS", IntervalUnit::Second}};
  for (const Entry& e : kUnits)
    if (e.word == upper_word) return e.unit;
  return IntervalUnit::Day;
}

Expression partition_node(Expression inner) {
  Partition part;
  part.expressions.push_back(std::move(inner));
  return Expression::make<K::Partition>(std::move(part));
}

}  // namespace

Result<Expression> Parser::parse_partition_definitions(std::string_view strategy) {
  const bool list = strategy == "LIST";
  std::optional<Expression> key;
  TRY_ASSIGN(key, parse_optional_paren_tuple());
  std::optional<Expression> definitions;
  if (match_token(TokenType::LParen)) {
    if (list) {
      std::vector<Expression> parts;
      while (match_token(TokenType::Partition)) {
        PartitionList item;
        std::optional<Expression> name = parse_name_or_string();
        item.this_ = name ? std::move(*name) : Expression();
        match_text_sequence({"VALUES", "IN"});
        TRY_ASSIGN(item.expressions, parse_partition_values());
        parts.push_back(partition_node(Expression::make<K::PartitionList>(std::move(item))));
        if (!match_token(TokenType::Comma)) break;
      }
      definitions = tuple_node(std::move(parts));
    } else if (match_token(TokenType::From)) {
      PartitionByRangePropertyDynamic dynamic;
      TRY_ASSIGN(dynamic.start, parse_paren_expression(*this));
      TRY(expect_token(TokenType::To));
      TRY_ASSIGN(dynamic.end, parse_paren_expression(*this));
      if (match_token(TokenType::Interval)) {
        Interval step;
        TRY_ASSIGN(step.this_, parse_expression_guarded());
        if (at_name_like(*this)) {
          const std::string word = upper(advance_token().text());
          step.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = partition_interval_unit(word),
                                                                .use_plural = word.ends_with('S')});
        }
        dynamic.every = Expression::make<K::Interval>(std::move(step));
      }
      definitions = Expression::make<K::PartitionByRangePropertyDynamic>(std::move(dynamic));
    } else if (check(TokenType::Partition)) {
      std::vector<Expression> parts;
      while (match_token(TokenType::Partition)) {
        PartitionRange item;
        std::optional<Expression> name = parse_name_or_string();
        item.this_ = name ? std::move(*name) : Expression();
        match_text("VALUES");
        if (match_text_sequence({"LESS", "THAN"})) {
          if (match_token(TokenType::Maxvalue)) {
            item.expressions.push_back(identifier_node("MAXVALUE"));
          } else {
            TRY_ASSIGN(item.expressions, parse_partition_values());
          }
        } else if (match_token(TokenType::LBracket)) {
          do {
            TRY_ASSIGN(std::vector<Expression> bound, parse_partition_values());
            item.expressions.push_back(tuple_node(std::move(bound)));
          } while (match_token(TokenType::Comma));
          TRY(expect_token(TokenType::RParen));
        }
        parts.push_back(partition_node(Expression::make<K::PartitionRange>(std::move(item))));
        if (!match_token(TokenType::Comma)) break;
      }
      definitions = tuple_node(std::move(parts));
    } else if (check(TokenType::Start)) {
      std::vector<Expression> steps;
      while (match_token(TokenType::Start)) {
        PartitionByRangePropertyDynamic dynamic;
        dynamic.use_start_end = true;
        TRY_ASSIGN(dynamic.start, parse_paren_expression(*this));
        TRY(expect_token(TokenType::End));
        TRY_ASSIGN(dynamic.end, parse_paren_expression(*this));
        if (match_word("EVERY")) {
          TRY_ASSIGN(dynamic.every, parse_paren_expression(*this));
        }
        steps.push_back(Expression::make<K::PartitionByRangePropertyDynamic>(std::move(dynamic)));
        if (!match_token(TokenType::Comma)) break;
      }
      definitions = tuple_node(std::move(steps));
    }
    TRY(expect_token(TokenType::RParen));
  }
  if (list) {
    return Expression::make<K::PartitionByListProperty>(
        PartitionByListProperty{.partition_expressions = std::move(key), .create_expressions = std::move(definitions)});
  }
  return Expression::make<K::PartitionByRangeProperty>(
      PartitionByRangeProperty{.partition_expressions = std::move(key), .create_expressions = std::move(definitions)});
}

}  // namespace zsql
