#pragma once
// Validation: a SQL text parsed for one dialect, with what is found reported as data.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "guard/guard.hpp"
#include "tokens/token.hpp"

namespace zsql {

enum class Severity : uint8_t { Error = 0, Warning = 1 };

// "error" or "warning".
std::string_view severity_name(Severity severity);

// One finding. Positions are absent when the finding has none.
struct ValidationErrorInfo {
  std::optional<uint64_t> line;
  std::optional<uint64_t> col;
  std::optional<uint64_t> start_offset;
  std::optional<uint64_t> end_offset;
  std::string message;
  std::string code;
  Severity severity = Severity::Error;

  friend bool operator==(const ValidationErrorInfo&, const ValidationErrorInfo&) = default;
};

struct ValidationResult {
  // True exactly when no finding has severity error.
  bool valid = true;
  // In the order they were made.
  std::vector<ValidationErrorInfo> errors;
};

struct ValidationOptions {
  bool strict_syntax = false;
  bool semantic = false;
};

// Whether a parsed top-level node is a statement (an Alias or Annotated node is judged by
// the node it wraps).
bool is_statement_node(const Expression& node);

// The one finding of a failed parse: E001 (Syntax), E002 (Tokenize) or E003 (Parse) with the
// error's own message and position, E000 with the display text for any other kind.
ValidationErrorInfo finding_from_parse_error(const CoreError& error);

// E005: the first comma that ends the token list or stands before a clause keyword or a
// semicolon, at the comma's line and column.
std::optional<ValidationErrorInfo> trailing_comma_finding(std::span<const Token> tokens);

// The warnings W001 to W004 of one top-level SELECT, in that order (nothing for any other
// statement).
std::vector<ValidationErrorInfo> select_lints(const Expression& statement);

// Everything after a successful parse: the statement test, then (with strict_syntax) the
// trailing-comma test over `owned_tokens` (absent when the second tokenization failed),
// then (with semantic) the lints.
ValidationResult validate_parsed(std::span<const Expression> statements, const TokenList* owned_tokens,
                                 const ValidationOptions& options);

// The whole validation over the pipeline's stages (see lib/pipeline.hpp): parse with the
// standard limits (raised for ClickHouse), tokenize again for the trailing-comma test when
// asked, then `validate_parsed`. Never fails.
template <typename Stages>
ValidationResult validate_sql_with(const Stages& stages, std::string_view text, const Dialect& dialect,
                                   const ValidationOptions& options);

}  // namespace zsql

#include "lib/pipeline.hpp"

namespace zsql {

template <typename Stages>
ValidationResult validate_sql_with(const Stages& stages, std::string_view text, const Dialect& dialect,
                                   const ValidationOptions& options) {
  GuardOptions limits = guard::standard_limits_for(dialect.dialect_type);
  auto parsed = pipeline::parse_sql_text_with(stages, dialect, text, limits);
  if (!parsed.ok()) {
    ValidationResult r;
    r.valid = false;
    r.errors.push_back(finding_from_parse_error(parsed.error()));
    return r;
  }
  const auto& statements = parsed.value();
  std::optional<TokenList> owned;
  if (options.strict_syntax) {
    bool all_statements = true;
    for (const auto& s : statements) all_statements = all_statements && is_statement_node(s);
    if (all_statements) {
      auto tokens = stages.tokenize_owned(dialect, text);
      if (tokens.ok()) owned.emplace(std::move(tokens).value());
    }
  }
  return validate_parsed(statements, owned ? &*owned : nullptr, options);
}

}  // namespace zsql
