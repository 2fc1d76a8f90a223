#pragma once
// Helpers shared by the parser tests: a parser over a text, statements and expressions read from a
// text in a dialect, and their debug text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "dialects/tokenizer_settings.hpp"
#include "guard/guard.hpp"
#include "parser/parser.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql::test {

// `kParserNoDialect` reads with the generic tokenizer settings and no dialect in the parser.
inline const TokenizerConfig& test_tokenizer_config(DialectType d) {
  return tokenizer_config(d == kParserNoDialect ? DialectType::Generic : d);
}

// A parser over `sql` (shared text, statistics kept), cursor on the first token. Tokenizer failures
// fail the test and give a parser without tokens.
inline Parser make_parser(std::string_view sql, DialectType d = DialectType::Generic,
                          GuardOptions limits = GuardOptions::standard()) {
  auto tokens = tokenize(std::make_shared<const std::string>(sql), test_tokenizer_config(d));
  EXPECT_TRUE(tokens.ok()) << "tokenizing " << ::testing::PrintToString(std::string(sql)) << ": "
                           << (tokens.ok() ? "" : to_string(tokens.error()));
  if (!tokens.ok()) return Parser(TokenList{}, d, limits);
  return Parser(std::move(*tokens), d, limits);
}

// The statements of `sql` through the statement loop.
inline Result<std::vector<Expression>> parse_statements(std::string_view sql, DialectType d = DialectType::Generic,
                                                        GuardOptions limits = GuardOptions::standard()) {
  Parser p = make_parser(sql, d, limits);
  return p.parse_statements();
}

// The only statement of `sql` (an empty node, with a failed expectation, when it does not parse
// or is not one statement).
inline Expression only_statement(std::string_view sql, DialectType d = DialectType::Generic) {
  auto r = parse_statements(sql, d);
  EXPECT_TRUE(r.ok()) << sql;
  if (!r.ok() || r->size() != 1) return Expression();
  return std::move(r->front());
}

// One expression read from the whole of `sql`: tokens left over fail.
inline Result<Expression> parse_expression(std::string_view sql, DialectType d = DialectType::Generic) {
  Parser p = make_parser(sql, d);
  TRY_ASSIGN(Expression e, p.parse_expression_guarded());
  if (!p.at_end()) return p.error_at_current("test: tokens left after the expression");
  return e;
}

// Debug text of the only statement of `sql`, or "error: <message>".
inline std::string statement_debug(std::string_view sql, DialectType d = DialectType::Generic) {
  auto r = parse_statements(sql, d);
  if (!r.ok()) return "error: " + r.error().message;
  if (r->size() != 1) return "error: " + std::to_string(r->size()) + " statements";
  return debug_text(r->front());
}

// Debug text of the expression `sql`, or "error: <message>".
inline std::string expression_debug(std::string_view sql, DialectType d = DialectType::Generic) {
  auto r = parse_expression(sql, d);
  if (!r.ok()) return "error: " + r.error().message;
  return debug_text(*r);
}

// The error message of parsing `sql` as statements ("" when it parses).
inline std::string statements_error(std::string_view sql, DialectType d = DialectType::Generic,
                                    GuardOptions limits = GuardOptions::standard()) {
  auto r = parse_statements(sql, d, limits);
  return r.ok() ? std::string() : r.error().message;
}

}  // namespace zsql::test
