// The statement loop, the resource pre-scan and the entries that build a parser for a text.
#include "guard/ast_guard.hpp"
#include "guard/token_prescan.hpp"
#include "lib/parse_stage.hpp"
#include "parser/parser.hpp"
#include "tokens/config.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql {

Status Parser::guard_prescan() {
  if (prescan_done) return ok_status();
  if (nesting_stats) {
    guard::NestingStatsView view{nesting_stats->token_count, nesting_stats->depth_first_spans,
                                 nesting_stats->function_depth_first_spans};
    TRY(guard::prescan_with_stats(limits, view, [&](uint64_t i) {
      return i < token_list.size() ? token_list[i].span() : Span{};
    }));
  } else {
    TRY(prescan_tokens(token_list, limits));
  }
  prescan_done = true;
  return ok_status();
}

namespace {

// The ClickHouse statement trailer: SETTINGS ..., FORMAT name. Both are read and dropped.
Status skip_clickhouse_trailer(Parser& p) {
  if (p.match_token(TokenType::Settings)) TRY(p.parse_settings_list());
  if (p.match_token(TokenType::Format)) {
    if (const Token* name = p.peek_nth(0)) {
      TokenType t = name->token_type;
      if (t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var ||
          t == TokenType::Null || is_keyword(t))
        p.advance();
    }
  }
  return ok_status();
}

}  // namespace

Result<std::vector<Expression>> Parser::parse_statements() {
  TRY(guard_prescan());
  std::vector<Expression> statements;
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  while (!at_end()) {
    TRY_ASSIGN(Expression statement, parse_statement());
    if (check(TokenType::Semicolon) && !token_list[current].comments().empty()) {
      std::vector<std::string> comments;
      for (std::string_view c : token_list[current].comments()) comments.emplace_back(c);
      statement = Expression::make<NodeKind::Annotated>(
          Annotated{.this_ = std::move(statement), .trailing_comments = std::move(comments)});
    }
    if (clickhouse) {
      TRY(skip_clickhouse_trailer(*this));
      if (check_word("PARALLEL") && check_next(TokenType::With)) {
        current += 2;
        statements.push_back(std::move(statement));
        continue;
      }
    }
    if (!at_end() && !check(TokenType::Semicolon)) {
      if (!clickhouse) return error_at_current("Invalid expression / Unexpected token");
      while (!at_end() && !check(TokenType::Semicolon)) ++current;
    }
    while (match_token(TokenType::Semicolon)) {
    }
    statements.push_back(std::move(statement));
  }
  TRY(parser_ast_guard(statements, limits));
  return statements;
}

Result<DataType> Parser::parse_data_type_text() {
  TRY(guard_prescan());
  if (token_list.empty()) return CoreError::parse("Expected data type, got end of input", 0, 0, 0, 0);
  TRY_ASSIGN(DataType type, parse_type());
  match_token(TokenType::Semicolon);
  if (!at_end()) {
    std::string message = "Unexpected token after data type: ";
    message += current_text();
    return error_at_current_with_string(std::move(message));
  }
  return type;
}

Result<std::vector<Expression>> parse_token_list(TokenList tokens, DialectType dialect, const GuardOptions& limits) {
  Parser parser(std::move(tokens), dialect, limits);
  return parser.parse_statements();
}

Result<DataType> parse_token_list_as_data_type(TokenList tokens, DialectType dialect, const GuardOptions& limits) {
  Parser parser(std::move(tokens), dialect, limits);
  return parser.parse_data_type_text();
}

namespace {

Result<std::vector<Expression>> parse_text(std::string_view sql, const TokenizerConfig& config, DialectType dialect,
                                           const GuardOptions& limits) {
  TRY(guard::check_input_size(sql, limits));
  TRY_ASSIGN(TokenList tokens, tokenize(std::make_shared<const std::string>(sql), config));
  return parse_token_list(std::move(tokens), dialect, limits);
}

}  // namespace

Result<std::vector<Expression>> parse_sql_with_defaults(std::string_view sql) {
  static const TokenizerConfig config = TokenizerConfig::make_default();
  return parse_text(sql, config, kParserNoDialect, GuardOptions::standard());
}

Result<std::vector<Expression>> parse_sql_with_dialect_defaults(std::string_view sql, DialectType dialect) {
  return parse_sql_text(dialect_for_type(dialect), sql, guard::standard_limits_for(dialect));
}

Result<Expression> parse_single_statement(std::string_view sql, DialectType dialect) {
  TRY_ASSIGN(std::vector<Expression> statements, parse_sql_with_dialect_defaults(sql, dialect));
  if (statements.size() != 1)
    return CoreError::parse("Expected 1 statement, found " + std::to_string(statements.size()), 0, 0, 0, 0);
  return std::move(statements.front());
}

}  // namespace zsql
