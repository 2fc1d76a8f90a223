// CREATE TABLE: the head (name, UUID, ON CLUSTER, Teradata options), the forms that end early
// (PARTITION OF, EMPTY AS, CLONE / COPY, BigQuery external tables, USING TEMPLATE, LIKE, TAG), the
// query forms, the column list and the tail clauses in their fixed order.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "parser/create_table_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace create_table_support;
using K = NodeKind;

namespace {

// Modifiers that turn on the KEY = value option readers.
constexpr std::string_view kKeyOptionModifiers[] = {"HYBRID",   "DYNAMIC",    "ICEBERG",     "EXTERNAL",
                                                    "UNLOGGED", "DICTIONARY", "MATERIALIZED"};

bool key_option_flag(const std::optional<std::string>& modifier, bool teradata) {
  if (!modifier) return false;
  for (std::string_view m : kKeyOptionModifiers)
    if (*modifier == m) return true;
  return teradata;
}

// The values read before the body, kept by the forms that return early.
struct Head {
  TableRef name;
  bool if_not_exists = false;
  std::optional<std::string> uuid;
  std::optional<OnCluster> on_cluster;
  std::vector<std::string> teradata_options;
  bool temporary = false;
  bool or_replace = false;
  std::optional<std::string> modifier;
  std::vector<std::string> leading_comments;
};

CreateTable table_from_head(Head& head, bool keep_cluster_and_uuid = true) {
  CreateTable t;
  t.name = std::move(head.name);
  t.if_not_exists = head.if_not_exists;
  t.temporary = head.temporary;
  t.or_replace = head.or_replace;
  t.table_modifier = std::move(head.modifier);
  t.leading_comments = std::move(head.leading_comments);
  if (keep_cluster_and_uuid) {
    t.uuid = std::move(head.uuid);
    t.on_cluster = std::move(head.on_cluster);
    t.teradata_post_name_options = std::move(head.teradata_options);
  }
  return t;
}

Expression table_node(CreateTable t) { return Expression::make<K::CreateTable>(std::move(t)); }

// Teradata options after the table name, each joined from its tokens' texts.
std::string join_option_token_texts(const std::vector<std::pair<std::string, TokenType>>& pieces) {
  std::string out;
  const std::pair<std::string, TokenType>* prev = nullptr;
  for (const auto& piece : pieces) {
    if (!out.empty() && prev) {
      const TokenType a = prev->second;
      const TokenType b = piece.second;
      const bool no_blank = a == TokenType::LParen || a == TokenType::Dot || b == TokenType::LParen ||
                            b == TokenType::RParen || b == TokenType::Comma || b == TokenType::Dot ||
                            a == TokenType::Eq || b == TokenType::Eq;
      if (!no_blank) out += ' ';
    }
    out += piece.first;
    prev = &piece;
  }
  return out;
}

constexpr std::string_view kTeradataValueWords[] = {"ON",     "OFF",     "NEVER",   "BYTES",   "ALWAYS",   "KBYTES",
                                                    "DEFAULT", "MINIMUM", "MAXIMUM", "PERCENT", "KILOBYTES"};

std::vector<std::string> parse_teradata_post_name_options(Parser& p) {
  p.advance();  // the comma
  std::vector<std::string> options;
  std::vector<std::pair<std::string, TokenType>> pieces;
  std::size_t depth = 0;
  bool equals = false;
  auto finish = [&]() {
    if (!pieces.empty()) {
      std::string text = join_option_token_texts(pieces);
      if (!text.empty()) options.push_back(std::move(text));
      pieces.clear();
    }
  };
  while (!p.at_end()) {
    if (p.check(TokenType::LParen) && depth == 0) {
      if (!equals) break;
      if (!pieces.empty()) {
        const auto& last = pieces.back();
        bool value_end = last.second == TokenType::String || last.second == TokenType::Number;
        for (std::string_view w : kTeradataValueWords)
          if (iequals(last.first, w)) value_end = true;
        if (value_end) break;
      }
    }
    const Token t = p.advance_token();
    if (t.token_type == TokenType::Comma && depth == 0) {
      finish();
      equals = false;
      continue;
    }
    if (t.token_type == TokenType::LParen) {
      ++depth;
    } else if (t.token_type == TokenType::RParen && depth > 0) {
      if (--depth == 0) equals = false;
    } else if (t.token_type == TokenType::Eq && depth == 0) {
      equals = true;
    }
    std::string text;
    TokenType type = t.token_type;
    if (type == TokenType::String) {
      text = quoted(t.text());
    } else if (type == TokenType::QuotedIdentifier) {
      text = "\"" + t.text_to_string() + "\"";
    } else {
      text = t.text_to_string();
      if (type == TokenType::Percent && iequals(text, "percent")) type = TokenType::Identifier;
    }
    pieces.emplace_back(std::move(text), type);
  }
  finish();
  return options;
}

// The text of the tokens up to the `)` that closes an already consumed `(`, joined without
// separators; the `)` is consumed.
std::string close_paren_plain_text(Parser& p) {
  std::string out;
  std::size_t depth = 1;
  while (!p.at_end()) {
    const Token t = p.advance_token();
    if (t.token_type == TokenType::LParen) {
      ++depth;
    } else if (t.token_type == TokenType::RParen && --depth == 0) {
      break;
    }
    out += t.text();
  }
  return out;
}

// ---- Redshift attributes ----

Result<Expression> single_name_column(Parser& p) {
  TRY_ASSIGN(std::string name, p.expect_identifier_name());
  return column_node(plain_identifier(std::move(name)));
}

Result<Expression> sort_key_tuple(Parser& p, bool compound) {
  p.advance();  // (
  std::vector<Expression> columns;
  do {
    TRY_ASSIGN(Expression c, single_name_column(p));
    columns.push_back(std::move(c));
  } while (p.match_token(TokenType::Comma));
  TRY(p.expect_token(TokenType::RParen));
  SortKeyProperty s;
  s.this_ = tuple_node(std::move(columns));
  if (compound) s.compound = boolean_node(true);
  return Expression::make<K::SortKeyProperty>(std::move(s));
}

// DISTSTYLE and BACKUP, shared by both attribute loops; nothing when neither word is here.
std::optional<std::optional<Expression>> style_or_backup(Parser& p) {
  if (p.match_word("DISTSTYLE")) {
    for (std::string_view w : {"ALL", "EVEN", "AUTO", "KEY"}) {
      if (p.check_text(w)) {
        p.advance();
        return std::optional<Expression>(
            Expression::make<K::DistStyleProperty>(DistStyleProperty{.this_ = var_node(std::string(w))}));
      }
    }
    return std::optional<Expression>();
  }
  if (p.match_word("BACKUP")) {
    for (std::string_view w : {"YES", "NO"}) {
      if (p.check_text(w)) {
        p.advance();
        return std::optional<Expression>(
            Expression::make<K::BackupProperty>(BackupProperty{.this_ = var_node(std::string(w))}));
      }
    }
    return std::optional<Expression>();
  }
  return std::nullopt;
}

// The attribute loop before the body.
Result<std::vector<Expression>> parse_leading_attributes(Parser& p) {
  std::vector<Expression> out;
  while (!p.at_end()) {
    if (p.match_word("DISTKEY")) {
      if (p.match_token(TokenType::LParen)) {
        TRY_ASSIGN(Expression c, single_name_column(p));
        TRY(p.expect_token(TokenType::RParen));
        out.push_back(Expression::make<K::DistKeyProperty>(DistKeyProperty{.this_ = std::move(c)}));
      }
      continue;
    }
    if (p.check_word("COMPOUND") || p.check_word("INTERLEAVED")) {
      const bool compound = p.check_word("COMPOUND");
      p.advance();
      if (p.match_word("SORTKEY") && p.check(TokenType::LParen)) {
        TRY_ASSIGN(Expression s, sort_key_tuple(p, compound));
        out.push_back(std::move(s));
      }
      continue;
    }
    if (p.match_word("SORTKEY")) {
      if (p.check(TokenType::LParen)) {
        TRY_ASSIGN(Expression s, sort_key_tuple(p, false));
        out.push_back(std::move(s));
      }
      continue;
    }
    if (auto attr = style_or_backup(p)) {
      if (*attr) out.push_back(std::move(**attr));
      continue;
    }
    break;
  }
  return out;
}

// The tail loop after the column list.
Result<std::vector<Expression>> parse_trailing_attributes(Parser& p) {
  std::vector<Expression> out;
  while (!p.at_end()) {
    if (p.match_word("DISTKEY")) {
      TRY_ASSIGN(std::optional<Expression> d, p.parse_dist_key_argument());
      if (d) out.push_back(std::move(*d));
      continue;
    }
    if (p.match_text_sequence({"COMPOUND", "SORTKEY"})) {
      TRY_ASSIGN(std::optional<Expression> s, p.parse_sort_key_argument());
      if (s) {
        s->payload<K::SortKeyProperty>().compound = boolean_node(true);
        out.push_back(std::move(*s));
      }
      continue;
    }
    if (p.match_word("SORTKEY")) {
      TRY_ASSIGN(std::optional<Expression> s, p.parse_sort_key_argument());
      if (s) out.push_back(std::move(*s));
      continue;
    }
    if (auto attr = style_or_backup(p)) {
      if (*attr) out.push_back(std::move(**attr));
      continue;
    }
    break;
  }
  return out;
}

// ---- Teradata index clauses after the column list ----

Result<std::vector<Expression>> parse_teradata_index_params(Parser& p) {
  std::vector<Expression> params;
  if (p.match_token(TokenType::LParen)) {
    TRY_ASSIGN(std::vector<Identifier> names, p.parse_identifier_list());
    TRY(p.expect_token(TokenType::RParen));
    for (Identifier& n : names) params.push_back(column_node(std::move(n)));
  }
  return params;
}

Status read_on_commit(Parser& p, std::optional<OnCommit>& on_commit) {
  if (p.match_text_sequence({"DELETE", "ROWS"})) {
    on_commit = OnCommit::DeleteRows;
    return ok_status();
  }
  if (p.match_text_sequence({"PRESERVE", "ROWS"})) {
    on_commit = OnCommit::PreserveRows;
    return ok_status();
  }
  return p.error_at_current("Expected PRESERVE ROWS or DELETE ROWS after ON COMMIT");
}

Status parse_teradata_index_clauses(Parser& p, std::vector<Expression>& properties, std::optional<OnCommit>& on_commit) {
  while (!p.at_end()) {
    if (p.check(TokenType::Comma)) {
      const Token* next = p.peek_nth(1);
      if (next && (next->token_type == TokenType::Unique || next->token_type == TokenType::No ||
                   next->token_type == TokenType::Index || next->token_type == TokenType::PrimaryKey))
        p.advance();
    }
    if (p.check(TokenType::Partition)) {
      if (!p.check_next(TokenType::By)) break;
      p.current += 2;
      TRY_ASSIGN(Expression e, p.parse_primary());
      properties.push_back(Expression::make<K::PartitionedByProperty>(PartitionedByProperty{.this_ = std::move(e)}));
      continue;
    }
    if (p.match_token(TokenType::Index)) {
      Index index;
      TRY_ASSIGN(index.params, parse_teradata_index_params(p));
      properties.push_back(Expression::make<K::Index>(std::move(index)));
      continue;
    }
    if (p.match_token(TokenType::PrimaryKey)) {
      Index index;
      index.primary = boolean_node(true);
      if (p.match_word("AMP")) index.amp = boolean_node(true);
      p.match_token(TokenType::Index);
      TRY_ASSIGN(index.params, parse_teradata_index_params(p));
      properties.push_back(Expression::make<K::Index>(std::move(index)));
      continue;
    }
    if (p.match_token(TokenType::Unique)) {
      Index index;
      index.unique = true;
      if (p.match_token(TokenType::PrimaryKey)) index.primary = boolean_node(true);
      if (p.match_word("AMP")) index.amp = boolean_node(true);
      p.match_token(TokenType::Index);
      TRY_ASSIGN(index.params, parse_teradata_index_params(p));
      properties.push_back(Expression::make<K::Index>(std::move(index)));
      continue;
    }
    if (p.check(TokenType::On) && p.check_next(TokenType::Commit)) {
      p.current += 2;
      TRY(read_on_commit(p, on_commit));
      break;
    }
    break;
  }
  return ok_status();
}

// ---- key options and texts ----

constexpr std::string_view kKeyOptionWords[] = {"TARGET_LAG",    "CATALOG",  "EXTERNAL_VOLUME",
                                                "BASE_LOCATION", "REFRESH_MODE",
                                                "INITIALIZE",    "DATA_RETENTION_TIME_IN_DAYS",
                                                "LOCATION",      "PARTITION",
                                                "FILE_FORMAT",   "AUTO_REFRESH"};
constexpr std::string_view kStagePathStops[] = {"FILE_FORMAT", "PARTITION_TYPE", "AUTO_REFRESH",
                                                "LOCATION",    "PARTITION",      "WAREHOUSE"};

void append_stage_path(Parser& p, std::string& value, bool after_at) {
  if (after_at && at_name_like(p)) value += p.advance_text();
  while (p.check(TokenType::Slash)) {
    const Token* next = p.peek_nth(1);
    bool stop = false;
    if (next)
      for (std::string_view w : kStagePathStops)
        if (iequals(next->text(), w)) stop = true;
    p.advance();
    value += '/';
    if (stop) break;
    if (at_name_like(p)) value += p.advance_text();
  }
}

void parse_key_options(Parser& p, std::vector<std::pair<std::string, std::string>>& out) {
  while (!p.at_end()) {
    bool key = p.check(TokenType::Warehouse);
    if (!key) {
      if (p.check(TokenType::Semicolon) || p.check(TokenType::As)) break;
      for (std::string_view w : kKeyOptionWords)
        if (p.check_word(w)) key = true;
      if (!key) break;
    }
    const std::size_t before = p.current;
    std::string k = p.advance_text();
    std::optional<std::string> value;
    if (at_name_token(p)) {
      value = p.advance_text();
    } else if (p.match_token(TokenType::Eq)) {
      if (p.check(TokenType::String)) {
        value = quoted(p.advance_token().text());
      } else if (p.match_token(TokenType::LParen)) {
        std::string v = "(";
        std::size_t depth = 1;
        while (!p.at_end()) {
          const Token t = p.advance_token();
          if (t.token_type == TokenType::LParen) ++depth;
          const bool closing = t.token_type == TokenType::RParen && --depth == 0;
          if (t.token_type != TokenType::RParen && v.back() != '(' && v.back() != ' ') v += ' ';
          v += t.text();
          if (closing) break;
        }
        value = std::move(v);
      } else if (p.match_token(TokenType::DAt)) {
        std::string v = "@";
        append_stage_path(p, v, true);
        value = std::move(v);
      } else if (p.check(TokenType::Var) && p.current_text().starts_with("@")) {
        std::string v = p.advance_text();
        append_stage_path(p, v, false);
        value = std::move(v);
      } else if (at_name_token(p) || p.check(TokenType::Warehouse) || p.current_is_nonreserved_keyword()) {
        value = p.advance_text();
      }
    } else if (p.check(TokenType::Warehouse) || p.current_is_nonreserved_keyword()) {
      value = p.advance_text();
    }
    if (!value) {
      p.current = before;
      break;
    }
    out.emplace_back(std::move(k), std::move(*value));
  }
}

void parse_stage_options(Parser& p, std::vector<Expression>& properties) {
  while (p.check_word("STAGE_FILE_FORMAT") || p.check_word("STAGE_COPY_OPTIONS")) {
    std::string text = upper(p.advance_token().text());
    p.match_token(TokenType::Eq);
    if (!p.match_token(TokenType::LParen)) continue;
    text += " = (";
    std::size_t depth = 1;
    while (!p.at_end()) {
      const Token t = p.advance_token();
      if (t.token_type == TokenType::LParen) ++depth;
      if (t.token_type == TokenType::RParen && --depth == 0) break;
      append_token_sql(text, t);
      text += ' ';
    }
    text += ')';
    properties.push_back(raw_node(std::move(text)));
  }
}

// Rule A's copy of a parenthesised list: strings quoted, a blank after commas and between names.
void append_partition_paren(Parser& p, std::string& text) {
  if (!p.match_token(TokenType::LParen)) return;
  text += '(';
  std::size_t depth = 1;
  TokenType prev = TokenType::LParen;
  while (!p.at_end()) {
    const Token t = p.advance_token();
    if (t.token_type == TokenType::LParen) ++depth;
    if (t.token_type == TokenType::RParen && --depth == 0) break;
    if (prev == TokenType::Comma || (prev == TokenType::Identifier && t.token_type == TokenType::Identifier))
      text += ' ';
    append_token_sql(text, t);
    prev = t.token_type;
  }
  text += ')';
}

// `(` ... `)` with a blank after each comma, strings quoted.
void append_parenthesized_token_text(Parser& p, std::string& text) {
  if (!p.match_token(TokenType::LParen)) return;
  text += '(';
  std::size_t depth = 1;
  while (!p.at_end()) {
    const Token t = p.advance_token();
    if (t.token_type == TokenType::LParen) ++depth;
    if (t.token_type == TokenType::RParen && --depth == 0) break;
    append_token_sql(text, t);
    if (t.token_type == TokenType::Comma) text += ' ';
  }
  text += ')';
}

// Dialects whose RANGE and LIST partitioning has its own reader, and how other strategies are kept.
const DialectSet kMySqlPartitioning{DialectType::MySQL, DialectType::SingleStore, DialectType::TiDB};
const DialectSet kDorisPartitioning{DialectType::Doris, DialectType::StarRocks};

Status parse_partition_by_clause(Parser& p, std::vector<Expression>& properties) {
  if (p.check(TokenType::Partition) && p.check_next(TokenType::By)) {
    p.current += 2;
  } else {
    p.advance();  // PARTITION_BY
  }
  std::optional<std::string> strategy;
  if (p.match_token(TokenType::List)) {
    strategy = "LIST";
  } else if (p.match_token(TokenType::Range)) {
    strategy = "RANGE";
  } else if ((p.check(TokenType::Identifier) || p.check(TokenType::Var)) && p.check_next(TokenType::LParen)) {
    strategy = upper(p.advance_token().text());
  }
  enum class Rule { A, B, C, Definitions } rule = strategy ? Rule::A : Rule::C;
  const bool list_or_range = strategy && (*strategy == "LIST" || *strategy == "RANGE");
  if (p.dialect_in(kMySqlPartitioning)) {
    if (list_or_range) rule = Rule::Definitions;
  } else if (p.dialect_in(kDorisPartitioning)) {
    if (list_or_range) {
      rule = Rule::Definitions;
    } else if (strategy && *strategy != "KEY" && *strategy != "HASH") {
      rule = Rule::B;
    }
  }
  if (rule == Rule::Definitions) {
    TRY_ASSIGN(Expression node, p.parse_partition_definitions(*strategy));
    properties.push_back(std::move(node));
    return ok_status();
  }
  std::string text = "PARTITION BY ";
  if (rule == Rule::A) {
    text += *strategy;
    append_partition_paren(p, text);
  } else if (rule == Rule::B) {
    text += *strategy;
    append_parenthesized_token_text(p, text);
    while (p.match_token(TokenType::Comma)) {
      text += ", ";
      if (!p.at_end()) text += p.advance_token().text();
      append_parenthesized_token_text(p, text);
    }
  } else if (p.check(TokenType::LParen)) {
    append_partition_paren(p, text);
  } else {
    bool first = true;
    while (!p.at_end() && !p.check(TokenType::Cluster) && !p.check(TokenType::As) && !p.check(TokenType::RParen) &&
           !p.check(TokenType::Semicolon) && !p.check_word("OPTIONS")) {
      if (!first) text += ", ";
      first = false;
      text += p.advance_token().text();
      if (p.match_token(TokenType::LParen)) {
        text += '(';
        text += close_paren_plain_text(p);
        text += ')';
      }
      if (!p.match_token(TokenType::Comma)) break;
    }
  }
  properties.push_back(raw_node(std::move(text)));
  return ok_status();
}

Status parse_cluster_by_clause(Parser& p, std::vector<Expression>& properties) {
  if (p.dialect_is(DialectType::BigQuery)) {
    TRY_ASSIGN(std::optional<Expression> node, p.parse_bigquery_cluster_by());
    if (node) properties.push_back(std::move(*node));
    return ok_status();
  }
  if (!(p.check(TokenType::Cluster) && p.check_next(TokenType::By))) return ok_status();
  p.current += 2;
  const bool paren = p.match_token(TokenType::LParen);
  std::string names;
  do {
    TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
    if (!names.empty()) names += ", ";
    names += name;
  } while (p.match_token(TokenType::Comma));
  if (paren) TRY(p.expect_token(TokenType::RParen));
  properties.push_back(raw_node(paren ? "CLUSTER BY (" + names + ")" : "CLUSTER BY " + names));
  return ok_status();
}

// OPTIONS ( ... ) as BigQuery reads it, or as an assignment list elsewhere; Doris PROPERTIES too.
Status parse_options_clause(Parser& p, std::vector<Expression>& properties) {
  if (p.dialect_is(DialectType::BigQuery)) {
    TRY_ASSIGN(std::optional<Expression> node, p.parse_bigquery_options());
    if (node) properties.push_back(std::move(*node));
  } else if (p.check_word("OPTIONS") && p.check_next(TokenType::LParen)) {
    p.advance();
    TRY_ASSIGN(std::vector<Expression> items, p.parse_paren_assignment_list());
    properties.push_back(Expression::make<K::Properties>(Properties{.expressions = std::move(items)}));
  }
  return ok_status();
}

// A parenthesised query: a Paren gives its inner expression and a Subquery its query.
Expression unwrap_parenthesised(Expression e, bool keep_modified_subquery) {
  if (e.is(K::Paren)) return e.payload<K::Paren>().this_.take();
  if (e.is(K::Subquery)) {
    Subquery& s = e.payload<K::Subquery>();
    if (!keep_modified_subquery || (!s.order_by && !s.limit && !s.offset)) return s.this_.take();
  }
  return e;
}

// A table name or a table-function call after a ClickHouse AS.
Result<TableRef> parse_clickhouse_source(Parser& p) {
  if (p.check_next(TokenType::LParen)) {
    TRY_ASSIGN(Expression call, p.parse_primary());
    TableRef ref;
    ref.identifier_func = std::move(call);
    ref.trailing_comments = p.previous_trailing_comments();
    return ref;
  }
  return p.parse_table_name();
}

bool clickhouse_source_follows_as(Parser& p) {
  const Token* next = p.peek_nth(1);
  if (!next) return false;
  if (is_name_type(next->token_type)) return true;
  if (next->token_type == TokenType::LParen || next->token_type == TokenType::Select ||
      next->token_type == TokenType::With)
    return false;
  ++p.current;
  const bool name_keyword = p.current_is_nonreserved_keyword();
  --p.current;
  return name_keyword;
}

}  // namespace

// ---- the statement ----------------------------------------------------------------------------

Result<Expression> Parser::parse_create_table(bool or_replace, bool temporary, std::vector<std::string> leading_comments,
                                              std::optional<std::string> table_modifier) {
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  const bool teradata = dialect_is(DialectType::Teradata);
  const bool bigquery = dialect_is(DialectType::BigQuery);
  const bool snowflake = dialect_is(DialectType::Snowflake);
  const bool dictionary = table_modifier && *table_modifier == "DICTIONARY";

  // 1-2. Table keyword, IF NOT EXISTS.
  if (dictionary) {
    match_token(TokenType::Dictionary);
  } else {
    TRY(expect_token(TokenType::Table));
  }
  Head head;
  if (check(TokenType::If) && check_next(TokenType::Not) && nth_is(*this, 2, TokenType::Exists)) {
    current += 3;
    head.if_not_exists = true;
  }
  head.temporary = temporary;
  head.or_replace = or_replace;
  head.leading_comments = std::move(leading_comments);
  const bool key_options = key_option_flag(table_modifier, teradata);
  head.modifier = std::move(table_modifier);

  // 4-7. Name, UUID, ON CLUSTER, Teradata options.
  TRY_ASSIGN(head.name, parse_table_name());
  if (clickhouse) {
    if (check(TokenType::To) && peek_nth(1) && iequals(peek_nth(1)->text(), "inner") && peek_nth(2) &&
        iequals(peek_nth(2)->text(), "uuid"))
      current += 2;
    if (match_word("UUID") || match_token(TokenType::Uuid)) {
      if (!at_end()) {
        std::string_view text = advance_token().text();
        while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
        while (!text.empty() && text.back() == '\'') text.remove_suffix(1);
        head.uuid = std::string(text);
      }
    }
  }
  TRY_ASSIGN(head.on_cluster, parse_on_cluster());
  if (teradata && check(TokenType::Comma)) head.teradata_options = parse_teradata_post_name_options(*this);

  // 8. PARTITION OF.
  if (check(TokenType::Partition) && check_next(TokenType::Of)) {
    current += 2;
    CreateTable t = table_from_head(head, false);
    TRY_ASSIGN(TableRef parent, parse_table_name());
    if (check(TokenType::LParen) &&
        (check_next(TokenType::Constraint) || (nth_is_name(*this, 1) && nth_is(*this, 2, TokenType::Default)))) {
      advance();
      TRY_ASSIGN(TableElements elements, parse_partition_of_elements());
      TRY(expect_token(TokenType::RParen));
      t.columns = std::move(elements.columns);
      t.constraints = std::move(elements.constraints);
    }
    Expression bound;
    if (match_token(TokenType::Default)) {
      bound = var_node("DEFAULT");
    } else if (match_token(TokenType::For)) {
      TRY(expect_token(TokenType::Values));
      TRY_ASSIGN(bound, parse_partition_bound_spec());
    } else {
      bound = var_node("DEFAULT");
    }
    t.partition_of = Expression::make<K::PartitionedOfProperty>(
        PartitionedOfProperty{.this_ = Expression::make<K::Table>(std::move(parent)), .expression = std::move(bound)});
    if (check(TokenType::Partition) || check(TokenType::PartitionBy)) {
      const bool by_needed = check(TokenType::Partition);
      advance();
      if (by_needed) TRY(expect_token(TokenType::By));
      std::string text = "PARTITION BY ";
      if (match_token(TokenType::List)) {
        text += "LIST";
      } else if (match_token(TokenType::Range)) {
        text += "RANGE";
      } else if (check(TokenType::Identifier) || check(TokenType::Var)) {
        text += upper(advance_token().text());
      } else {
        text += "RANGE";
      }
      if (match_token(TokenType::LParen)) {
        text += '(';
        text += close_paren_plain_text(*this);
        text += ')';
      }
      t.properties.push_back(raw_node(std::move(text)));
    }
    return table_node(std::move(t));
  }

  // 9. ClickHouse EMPTY AS.
  if (clickhouse && check_word("EMPTY") && check_next(TokenType::As)) {
    current += 2;
    const std::size_t from = current;
    while (!at_end() && !check(TokenType::Semicolon)) advance();
    std::string sql = "CREATE TABLE";
    if (head.if_not_exists) sql += " IF NOT EXISTS";
    sql += ' ';
    sql += head.name.name.name;
    sql += " EMPTY AS ";
    sql += tokens_to_text(from, current);
    return raw_node(std::move(sql));
  }

  // 10. CLONE and COPY.
  bool shallow = false;
  bool deep = false;
  if (match_word("SHALLOW")) {
    shallow = true;
  } else if (match_word("DEEP")) {
    deep = true;
  }
  if ((check(TokenType::Copy) && !check_next_word("GRANTS")) || check_word("CLONE")) {
    CreateTable t = table_from_head(head);
    t.is_copy = check(TokenType::Copy);
    t.shallow_clone = shallow;
    t.deep_clone = deep;
    advance();
    if (clickhouse) match_token(TokenType::As);
    TRY_ASSIGN(TableRef source, parse_table_name());
    t.clone_source = std::move(source);
    if (check_word("AT") || check(TokenType::Before)) {
      std::string text = upper(advance_token().text());
      TRY(expect_token(TokenType::LParen));
      text += " (";
      std::size_t depth = 1;
      TokenType prev = TokenType::LParen;
      std::string_view prev_text = "(";
      while (!at_end()) {
        const Token tok = advance_token();
        if (tok.token_type == TokenType::LParen) ++depth;
        if (tok.token_type == TokenType::RParen && --depth == 0) break;
        const bool no_blank = text.ends_with("(") || text.ends_with(" ") || prev == TokenType::LParen ||
                              prev == TokenType::Comma || prev_text == "-" || prev_text == "->" ||
                              tok.token_type == TokenType::LParen || tok.token_type == TokenType::RParen ||
                              tok.token_type == TokenType::Comma;
        if (!no_blank) text += ' ';
        append_token_sql(text, tok);
        if (tok.token_type == TokenType::Comma || tok.text() == "->") text += ' ';
        prev = tok.token_type;
        prev_text = tok.text();
      }
      text += ')';
      t.clone_at_clause = raw_node(std::move(text));
    } else {
      std::optional<std::string> kind;
      if (match_token(TokenType::VersionSnapshot)) {
        kind = "VERSION";
      } else if (match_token(TokenType::TimestampSnapshot)) {
        kind = "TIMESTAMP";
      } else if ((check_text("VERSION") || check_text("TIMESTAMP")) && check_next(TokenType::As) && peek_nth(2) &&
                 iequals(peek_nth(2)->text(), "of")) {
        kind = upper(advance_token().text());
      }
      if (kind) {
        TRY(expect_token(TokenType::As));
        if (!match_text("OF")) return error_at_current("Expected OF after AS");
        TRY_ASSIGN(std::optional<Expression> point, try_parse_bitwise_or());
        if (!point) return error_at_current_with_string("Expected expression after " + *kind + " AS OF");
        Version v;
        v.this_ = identifier_node(*kind);
        v.kind = "AS OF";
        v.expression = std::move(point);
        t.clone_at_clause = Expression::make<K::Version>(std::move(v));
      }
    }
    return table_node(std::move(t));
  }

  // 11. BigQuery external table.
  if (bigquery && head.modifier && *head.modifier == "EXTERNAL") {
    CreateTable t = table_from_head(head);
    t.uuid.reset();
    if (match_token(TokenType::LParen)) {
      TRY_ASSIGN(TableElements elements, parse_table_elements());
      TRY(expect_token(TokenType::RParen));
      t.columns = std::move(elements.columns);
      t.constraints = std::move(elements.constraints);
    }
    while (check(TokenType::With)) {
      if (check_next(TokenType::Partition)) {
        current += 2;
        if (!match_word("COLUMNS")) return error_at_current("Expected COLUMNS after WITH PARTITION");
        if (match_token(TokenType::LParen)) {
          TRY_ASSIGN(TableElements elements, parse_table_elements());
          TRY(expect_token(TokenType::RParen));
          t.with_partition_columns = std::move(elements.columns);
        }
      } else if (check_next_word("CONNECTION")) {
        current += 2;
        TRY_ASSIGN(TableRef connection, parse_table_name());
        t.with_connection = std::move(connection);
      } else {
        break;
      }
    }
    TRY_ASSIGN(std::optional<Expression> options, parse_bigquery_options());
    if (options) t.properties.push_back(std::move(*options));
    return table_node(std::move(t));
  }

  // 12-13. WITH ( ... ), COPY GRANTS.
  std::vector<std::pair<std::string, std::string>> with_properties;
  if (match_token(TokenType::With)) {
    TRY_ASSIGN(with_properties, parse_key_value_options());
  }
  const bool copy_grants = match_text_sequence({"COPY", "GRANTS"});

  auto base_table = [&]() {
    CreateTable t = table_from_head(head);
    t.with_properties = std::move(with_properties);
    t.copy_grants = copy_grants;
    return t;
  };

  // 14. USING TEMPLATE.
  if (match_text_sequence({"USING", "TEMPLATE"})) {
    CreateTable t = base_table();
    TRY_ASSIGN(Expression tmpl, parse_primary());
    t.using_template = std::move(tmpl);
    return table_node(std::move(t));
  }

  // 15. Snowflake options before the body.
  std::vector<Expression> option_nodes;
  if (snowflake) {
    TRY_ASSIGN(auto pairs, parse_snowflake_table_options());
    if (key_options) {
      for (auto& pair : pairs) with_properties.push_back(std::move(pair));
    } else {
      append_raw_option_nodes(pairs, option_nodes);
    }
  }

  // 16. Redshift attributes before the body.
  TRY_ASSIGN(std::vector<Expression> attributes, parse_leading_attributes(*this));

  // 17. CTAS.
  if (check(TokenType::As)) {
    if (clickhouse && clickhouse_source_follows_as(*this)) {
      advance();
      CreateTable t = base_table();
      TRY_ASSIGN(TableRef source, parse_clickhouse_source(*this));
      t.clone_source = std::move(source);
      TRY(parse_clickhouse_engine_clauses(t.properties));
      t.post_table_properties = std::move(attributes);
      return table_node(std::move(t));
    }
    advance();
    CreateTable t = base_table();
    if (at_name_token(*this)) {
      TRY_ASSIGN(TableRef source, parse_table_name());
      t.as_select = Expression::make<K::Table>(std::move(source));
    } else if (check(TokenType::LParen)) {
      TRY_ASSIGN(Expression e, parse_primary());
      if (e.is(K::Union) || e.is(K::Intersect) || e.is(K::Except)) {
        t.as_select = std::move(e);
      } else {
        t.as_select = unwrap_parenthesised(std::move(e), true);
        t.as_select_parenthesized = true;
      }
    } else if (check(TokenType::With)) {
      TRY_ASSIGN(Expression e, parse_statement());
      t.as_select = std::move(e);
    } else {
      TRY_ASSIGN(Expression e, parse_select_query());
      t.as_select = std::move(e);
    }
    TeradataCtasSuffix suffix = parse_teradata_data_and_indexes();
    t.with_data = suffix.with_data;
    t.with_statistics = suffix.with_statistics;
    t.teradata_indexes = std::move(suffix.indexes);
    if (teradata && check(TokenType::On) && check_next(TokenType::Commit)) {
      current += 2;
      TRY(read_on_commit(*this, t.on_commit));
    }
    t.post_table_properties = std::move(attributes);
    return table_node(std::move(t));
  }

  // 18. ClickHouse engine-first form.
  if (clickhouse && !check(TokenType::LParen) &&
      (check_word("ENGINE") || check(TokenType::Sample) || check(TokenType::Order) || check(TokenType::Comment) ||
       check(TokenType::Settings) || (check_word("SQL") && check_next_word("SECURITY")))) {
    CreateTable t = base_table();
    TRY(parse_clickhouse_engine_clauses(t.properties));
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(Expression q, parse_statement());
      t.as_select = std::move(q);
      TRY(parse_clickhouse_engine_clauses(t.properties));
      t.as_select_parenthesized = true;
    }
    return table_node(std::move(t));
  }

  // 19. Option-list form.
  if (key_options && !check(TokenType::LParen)) {
    CreateTable t = table_from_head(head);
    t.copy_grants = copy_grants;
    while (!at_end()) {
      if (!at_name_token(*this) && (check(TokenType::Semicolon) || check(TokenType::As) ||
                                    !(check(TokenType::Warehouse) || current_is_nonreserved_keyword())))
        break;
      std::string key = advance_text();
      if (at_name_token(*this)) {
        t.with_properties.emplace_back(std::move(key), advance_text());
      } else if (match_token(TokenType::Eq)) {
        if (at_name_token(*this)) {
          t.with_properties.emplace_back(std::move(key), advance_text());
        } else if (check(TokenType::String)) {
          t.with_properties.emplace_back(std::move(key), quoted(advance_token().text()));
        } else if (current_is_nonreserved_keyword()) {
          t.with_properties.emplace_back(std::move(key), advance_text());
        } else {
          break;
        }
      } else if (current_is_nonreserved_keyword()) {
        t.with_properties.emplace_back(std::move(key), advance_text());
      }
    }
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(Expression q, parse_statement());
      t.as_select = std::move(q);
    }
    return table_node(std::move(t));
  }

  // 20. LIKE.
  if (match_token(TokenType::Like)) {
    CreateTable t = base_table();
    TRY_ASSIGN(TableRef source, parse_table_name());
    t.constraints.emplace_back(TableConstraint::Like{.source = std::move(source), .options = {}});
    return table_node(std::move(t));
  }

  // 21. TAG.
  {
    bool tag = match_text("TAG");
    if (!tag && check(TokenType::With) && peek_nth(1) && iequals(peek_nth(1)->text(), "TAG") &&
        peek_nth(1)->token_type != TokenType::String) {
      current += 2;
      tag = true;
    }
    if (tag) {
      CreateTable t = base_table();
      TRY_ASSIGN(std::vector<Expression> tags, parse_tag_assignments());
      t.constraints.emplace_back(TableConstraint::Tags{Tags{.expressions = std::move(tags)}});
      return table_node(std::move(t));
    }
  }

  // 22. Hive form.
  if (check_word("TBLPROPERTIES") || check_word("LOCATION") || check_word("STORED") || check(TokenType::Row) ||
      check(TokenType::Using) || check_word("CLUSTERED") || check_word("PARTITIONED") || check_word("COMMENT")) {
    CreateTable t = base_table();
    TRY_ASSIGN(t.properties, parse_hive_table_properties());
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(Expression q, parse_statement());
      t.as_select = std::move(q);
    }
    return table_node(std::move(t));
  }

  // 23. The body.
  CreateTable t = base_table();
  bool has_body = true;
  if (check(TokenType::LParen) && (check_next(TokenType::Select) || check_next(TokenType::With))) {
    TRY_ASSIGN(Expression e, parse_primary());
    t.as_select = unwrap_parenthesised(std::move(e), false);
    t.as_select_parenthesized = true;
    return table_node(std::move(t));
  }
  if (!check(TokenType::LParen) && (check(TokenType::Partition) || check(TokenType::PartitionBy) ||
                                    check(TokenType::Cluster) || check_word("OPTIONS"))) {
    has_body = false;
  } else {
    TRY(expect_token(TokenType::LParen));
    const bool dynamic = t.table_modifier && *t.table_modifier == "DYNAMIC";
    if (dynamic && at_name_like(*this) && (check_next(TokenType::Comma) || check_next(TokenType::RParen))) {
      do {
        ColumnDef column;
        TRY_ASSIGN(column.name, expect_identifier_or_nonreserved_keyword());
        column.data_type = DataType(DataType::Custom{});
        t.columns.push_back(std::move(column));
      } while (match_token(TokenType::Comma));
    } else {
      TRY_ASSIGN(TableElements elements, parse_table_elements());
      t.columns = std::move(elements.columns);
      t.constraints = std::move(elements.constraints);
    }
    TRY(expect_token(TokenType::RParen));
  }

  // 24. ClickHouse AS a table or a table function after the column list.
  if (clickhouse && check(TokenType::As) && clickhouse_source_follows_as(*this)) {
    advance();
    TRY_ASSIGN(TableRef source, parse_clickhouse_source(*this));
    t.clone_source = std::move(source);
    TRY(parse_clickhouse_engine_clauses(t.properties));
    return table_node(std::move(t));
  }

  // 25. COMMENT 'text'.
  std::optional<std::string> comment;
  if (check(TokenType::Comment) && check_next(TokenType::String)) {
    advance();
    comment = advance_text();
  }
  // 26. A second WITH ( ... ) and the key options.
  if (check(TokenType::With) && !check_text_sequence({"WITH", "ROW", "ACCESS", "POLICY"}) &&
      !(check_next(TokenType::LParen) && peek_nth(2) && iequals(peek_nth(2)->text(), "SYSTEM_VERSIONING"))) {
    advance();
    TRY_ASSIGN(auto more, parse_key_value_options());
    for (auto& pair : more) t.with_properties.push_back(std::move(pair));
    if (key_options) parse_key_options(*this, t.with_properties);
  }
  // 27. Snowflake options; MySQL and TiDB table options.
  if (snowflake) {
    TRY_ASSIGN(auto pairs, parse_snowflake_table_options());
    append_raw_option_nodes(pairs, option_nodes);
  }
  if (!clickhouse) {
    TRY_ASSIGN(MySqlTableOptions options, parse_mysql_table_options());
    t.mysql_table_options = std::move(options.mysql);
    t.tidb_table_options = std::move(options.tidb);
  }
  // 28. ROLLUP.
  if (match_token(TokenType::Rollup)) {
    TRY(expect_token(TokenType::LParen));
    RollupProperty rollup;
    do {
      RollupIndex entry;
      TRY_ASSIGN(entry.name, expect_identifier_or_keyword());
      if (match_token(TokenType::LParen)) {
        do {
          TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
          entry.expressions.push_back(std::move(name));
        } while (match_token(TokenType::Comma));
        TRY(expect_token(TokenType::RParen));
      }
      rollup.expressions.push_back(std::move(entry));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
    t.rollup = std::move(rollup);
  }
  // 29. Hive properties; ON COMMIT / ON target.
  TRY_ASSIGN(t.properties, parse_hive_table_properties());
  if (!teradata && check(TokenType::On)) {
    advance();
    if (match_token(TokenType::Commit)) {
      TRY(read_on_commit(*this, t.on_commit));
    } else {
      TRY_ASSIGN(Expression target, parse_on_property());
      t.on_property = OnProperty{.this_ = std::move(target)};
    }
  }
  // 30. Held option nodes, the comment, DEFAULT COLLATE.
  for (Expression& node : option_nodes) t.properties.push_back(std::move(node));
  option_nodes.clear();
  if (comment)
    t.properties.push_back(Expression::make<K::SchemaCommentProperty>(
        SchemaCommentProperty{.this_ = string_literal_node(std::move(*comment))}));
  if (check(TokenType::Default) && check_next(TokenType::Collate)) {
    current += 2;
    TRY_ASSIGN(Expression collation, parse_primary());
    t.properties.push_back(Expression::make<K::CollateProperty>(
        CollateProperty{.this_ = std::move(collation), .default_ = boolean_node(true)}));
  }
  // 31. OPTIONS; Doris and StarRocks PROPERTIES.
  TRY(parse_options_clause(*this, t.properties));
  if (dialect_in(kDorisPartitioning) && check_word("PROPERTIES") && check_next(TokenType::LParen)) {
    advance();
    TRY_ASSIGN(std::vector<Expression> items, parse_paren_assignment_list());
    if (!items.empty()) t.properties.push_back(Expression::make<K::Properties>(Properties{.expressions = std::move(items)}));
  }
  // 32. Redshift tail attributes; Teradata indexes.
  TRY_ASSIGN(std::vector<Expression> trailing, parse_trailing_attributes(*this));
  for (Expression& node : trailing) t.properties.push_back(std::move(node));
  if (teradata) TRY(parse_teradata_index_clauses(*this, t.properties, t.on_commit));
  // 33. ClickHouse properties and EMPTY.
  if (clickhouse) {
    TRY(parse_clickhouse_engine_clauses(t.properties));
    if (match_word("EMPTY")) t.properties.push_back(var_node("EMPTY"));
  }
  // 34. AS query after a column list.
  if (has_body && match_token(TokenType::As)) {
    TRY_ASSIGN(Expression q, parse_statement());
    t.as_select = std::move(q);
    if (clickhouse) TRY(parse_clickhouse_engine_clauses(t.properties));
  }
  // 35. PARTITION BY, CLUSTER BY.
  if (!teradata && ((check(TokenType::Partition) && check_next(TokenType::By)) || check(TokenType::PartitionBy))) {
    bool done = false;
    if (bigquery) {
      TRY_ASSIGN(std::optional<Expression> node, parse_bigquery_partition_by());
      if (node) {
        t.properties.push_back(std::move(*node));
        done = true;
      }
    }
    if (!done) TRY(parse_partition_by_clause(*this, t.properties));
  }
  TRY(parse_cluster_by_clause(*this, t.properties));
  // 36. Without a body: OPTIONS and the query. BigQuery writes OPTIONS after PARTITION BY and
  // CLUSTER BY also when the table has a column list, so its reader runs here in both cases.
  if (bigquery && has_body) {
    TRY_ASSIGN(std::optional<Expression> options, parse_bigquery_options());
    if (options) t.properties.push_back(std::move(*options));
  }
  if (!has_body) {
    TRY(parse_options_clause(*this, t.properties));
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(Expression q, parse_statement());
      t.as_select = std::move(q);
    }
  }
  // 37-38. Key options once more; stage options.
  if (key_options) parse_key_options(*this, t.with_properties);
  parse_stage_options(*this, t.properties);
  // 39. Closing clauses.
  TRY_ASSIGN(t.post_table_properties, parse_table_key_and_versioning_clauses());
  // 40. INHERITS.
  if (match_word("INHERITS")) {
    TRY(expect_token(TokenType::LParen));
    do {
      TRY_ASSIGN(TableRef parent, parse_table_name());
      t.inherits.push_back(std::move(parent));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
  }
  return table_node(std::move(t));
}

// ---- distribution and sort key arguments ----

MaybeExpr Parser::parse_dist_key_argument() {
  if (!match_token(TokenType::LParen)) return std::optional<Expression>();
  std::optional<Expression> key = parse_name_or_string();
  if (!key) return std::optional<Expression>();
  match_token(TokenType::RParen);
  return std::optional<Expression>(Expression::make<K::DistKeyProperty>(DistKeyProperty{.this_ = std::move(*key)}));
}

MaybeExpr Parser::parse_sort_key_argument() {
  if (!check(TokenType::LParen)) {
    std::optional<Expression> name = parse_name_or_string();
    if (!name) return std::optional<Expression>();
    return std::optional<Expression>(Expression::make<K::SortKeyProperty>(SortKeyProperty{.this_ = std::move(*name)}));
  }
  advance();
  std::vector<Expression> names;
  while (std::optional<Expression> name = parse_name_or_string()) {
    names.push_back(std::move(*name));
    if (!match_token(TokenType::Comma)) break;
  }
  match_token(TokenType::RParen);
  if (names.empty()) return std::optional<Expression>();
  Expression key = names.size() == 1 ? std::move(names.front()) : tuple_node(std::move(names));
  return std::optional<Expression>(Expression::make<K::SortKeyProperty>(SortKeyProperty{.this_ = std::move(key)}));
}

}  // namespace zsql
