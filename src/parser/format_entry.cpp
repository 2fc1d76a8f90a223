// The formatting entry: its own limits around a parse of owned tokens, then pretty generation.
#include "ast/walk.hpp"
#include "generator/generator.hpp"
#include "parser/parser.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql {

namespace {

bool is_insignificant(TokenType t) {
  return t == TokenType::Space || t == TokenType::Break || t == TokenType::BlockComment || t == TokenType::LineComment;
}

bool is_minus_word(std::string_view text) {
  static constexpr std::string_view kMinus = "minus";
  if (text.size() != kMinus.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != kMinus[i]) return false;
  return true;
}

// The longest run of set-operation keywords within one statement against the limit. A MINUS
// written as a call (MINUS(...)) is no set operation.
Status check_set_op_chain(std::span<const Token> tokens, uint64_t limit) {
  uint64_t count = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    TokenType t = tokens[i].token_type;
    if (t == TokenType::Semicolon) {
      count = 0;
      continue;
    }
    bool counts = t == TokenType::Union || t == TokenType::Intersect;
    if (t == TokenType::Except) {
      counts = true;
      if (is_minus_word(tokens[i].text())) {
        std::size_t j = i + 1;
        while (j < tokens.size() && is_insignificant(tokens[j].token_type)) ++j;
        if (j < tokens.size() && tokens[j].token_type == TokenType::LParen) counts = false;
      }
    }
    if (counts && ++count > limit) return guard::generate_limit_error(guard::kSetOpChainExceeded, count, limit);
  }
  return ok_status();
}

}  // namespace

Result<std::vector<std::string>> check_format_limits(std::string_view sql, const Dialect& dialect,
                                                     const FormatLimits& limits) {
  if (limits.max_input_bytes && sql.size() > *limits.max_input_bytes)
    return guard::generate_limit_error(guard::kInputTooLarge, sql.size(), *limits.max_input_bytes);

  const TokenizerConfig& config =
      dialect.tokenizer_config ? *dialect.tokenizer_config : *dialect_for_type(dialect.dialect_type).tokenizer_config;
  TRY_ASSIGN(TokenList tokens, tokenize(sql, config));

  if (limits.max_tokens && tokens.size() > *limits.max_tokens)
    return guard::generate_limit_error(guard::kTokenBudgetExceeded, tokens.size(), *limits.max_tokens);
  if (limits.max_set_op_chain) TRY(check_set_op_chain(tokens.tokens(), *limits.max_set_op_chain));

  GuardOptions parse_limits{
      .max_input_bytes = limits.max_input_bytes,
      .max_tokens = limits.max_tokens,
      .max_ast_nodes = limits.max_ast_nodes,
      .max_ast_depth = guard::kStandardMaxAstDepth,
      .max_nesting_depth = guard::kStandardMaxNestingDepth,
      .max_function_nesting_depth = guard::kStandardMaxFunctionNestingDepth,
  };
  Parser parser = Parser::from_owned_tokens(std::move(tokens), parse_limits, dialect.dialect_type, sql);
  TRY_ASSIGN(std::vector<Expression> statements, parser.parse_statements());
  if (statements.empty()) return std::vector<std::string>{};

  if (limits.max_ast_nodes) {
    uint64_t total = 0;
    for (const Expression& statement : statements) {
      DfsIter walk(statement);
      while (walk.next()) ++total;
    }
    if (total > *limits.max_ast_nodes)
      return guard::generate_limit_error(guard::kAstBudgetExceeded, total, *limits.max_ast_nodes);
  }

  std::vector<std::string> texts;
  texts.reserve(statements.size());
  for (const Expression& statement : statements) {
    TRY_ASSIGN(std::string text, generate_sql_pretty(dialect, statement));
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace zsql
