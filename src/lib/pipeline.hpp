#pragma once
// The guarded entries that carry every call into the core: parsing a text into one tree
// per statement, parsing a data type, and transpiling a text from one dialect into another.
//
// The entries chain their stages (tokenizer, parser, cross-dialect step, unsupported-
// feature check, generator) through a `Stages` object, so the order of the steps, the
// limits and the error handling are written once here. A `Stages` type provides:
//
//   Result<Tok> tokenize(const Dialect&, std::string_view text)
//       copy the text into a shared text and tokenize it (tokens with statistics)
//   Result<std::vector<Stmt>> parse_statements(const Dialect&, Tok&&, const GuardOptions&)
//       the parser's statement loop, with its pre-scan and its tree guard
//   Result<Stmt> parse_data_type(const Dialect&, Tok&&, const GuardOptions&)
//       the whole token list as one data type
//   Result<OwnedToks> tokenize_owned(const Dialect&, std::string_view text)   (indexable)
//   VectorOperatorClass vector_operator_class(const OwnedTok&)
//   void keep_tokens(const Dialect&, std::string_view text, OwnedToks&&)   (optional)
//       the list of the vector operator check, which tokenize may then return for the same text
//   Status detect_unsupported(const Stmt&, DialectType source, DialectType target, const TranspileOptions&)
//   Result<std::string> generate_with_options(const Dialect& write, const Stmt&, DialectType source,
//                                             const TranspileOptions&)
//   Result<std::string> transpile_statement(const Dialect& read, DialectType write_type, Stmt&&,
//                                           const TranspileOptions&, const Dialect& write)
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "function_registry/function_registry.hpp"
#include "guard/guard.hpp"

namespace zsql::pipeline {

// What the PostgreSQL-to-SQLite check needs to know of a token.
enum class VectorOperatorClass : uint8_t { Lt, Tilde, Gt, NullsafeEq, Other };

inline constexpr std::string_view kHammingOperatorFeature = "PostgreSQL pgvector Hamming distance operator <~>";
inline constexpr std::string_view kCosineOperatorFeature = "PostgreSQL pgvector cosine distance operator <=>";

// Rejects the pgvector operators that SQLite cannot express: three consecutive tokens
// <, ~, > (they need not touch) or one <=> token; whichever comes first decides.
// `tokens` is any indexable token list.
template <typename Tokens, typename ClassOf>
Status reject_vector_operators(const Tokens& tokens, ClassOf&& class_of) {
  using C = VectorOperatorClass;
  for (size_t i = 0; i < tokens.size(); ++i) {
    C c = class_of(tokens[i]);
    if (c == C::NullsafeEq) return CoreError::unsupported(std::string(kCosineOperatorFeature), "SQLite");
    if (c == C::Lt && i + 2 < tokens.size() && class_of(tokens[i + 1]) == C::Tilde &&
        class_of(tokens[i + 2]) == C::Gt)
      return CoreError::unsupported(std::string(kHammingOperatorFeature), "SQLite");
  }
  return ok_status();
}

// The statements of `text`, in source order: input-size check, tokenizer, parser (whose
// pre-scan and tree guard use `limits`). The parser's function tables are built first; a
// defect in them is reported as an Internal error instead of parsing with missing tables.
template <typename Stages>
auto parse_sql_text_with(const Stages& stages, const Dialect& dialect, std::string_view text,
                         const GuardOptions& limits) -> decltype(stages.parse_statements(
                                                         dialect, std::move(*stages.tokenize(dialect, text)), limits)) {
  TRY(guard::check_input_size(text, limits));
  TRY(function_registry_status());
  TRY_ASSIGN(auto tokens, stages.tokenize(dialect, text));
  return stages.parse_statements(dialect, std::move(tokens), limits);
}

// One data type read from the whole text, with the standard limits (raised for ClickHouse).
template <typename Stages>
auto parse_data_type_guarded_with(const Stages& stages, const Dialect& dialect, std::string_view text)
    -> decltype(stages.parse_data_type(dialect, std::move(*stages.tokenize(dialect, text)), GuardOptions{})) {
  GuardOptions limits = guard::standard_limits_for(dialect.dialect_type);
  TRY(guard::check_input_size(text, GuardOptions::standard()));
  TRY(function_registry_status());
  TRY_ASSIGN(auto tokens, stages.tokenize(dialect, text));
  return stages.parse_data_type(dialect, std::move(tokens), limits);
}

// One SQL text per statement of `text`, read in `read` and written in `write`. The limits
// (raised when ClickHouse is involved and the call passes the standard ones) govern the
// whole call. The first error ends the call.
template <typename Stages>
Result<std::vector<std::string>> run_transpile_with(const Stages& stages, const Dialect& read, std::string_view text,
                                                    const Dialect& write, const TranspileOptions& options) {
  TranspileOptions call = options;
  call.limits = guard::transpile_limits(options.limits, read.dialect_type, write.dialect_type);

  if (read.dialect_type == DialectType::PostgreSQL && write.dialect_type == DialectType::SQLite) {
    // The input limit holds before anything is tokenized, also for this extra pass.
    TRY(guard::check_input_size(text, call.limits));
    TRY_ASSIGN(auto owned, stages.tokenize_owned(read, text));
    TRY(reject_vector_operators(owned, [&](const auto& t) { return stages.vector_operator_class(t); }));
    // A stage set whose tokenizer would make the same list again for the parser keeps this one.
    if constexpr (requires { stages.keep_tokens(read, text, std::move(owned)); })
      stages.keep_tokens(read, text, std::move(owned));
  }

  TRY_ASSIGN(auto statements, parse_sql_text_with(stages, read, text, call.limits));

  std::vector<std::string> texts;
  texts.reserve(statements.size());
  bool both_generic = read.dialect_type == DialectType::Generic && write.dialect_type == DialectType::Generic;
  for (auto& statement : statements) {
    auto owned_statement = std::move(statement);
    if (both_generic) {
      TRY(stages.detect_unsupported(owned_statement, DialectType::Generic, DialectType::Generic, call));
      TRY_ASSIGN(std::string sql,
                 stages.generate_with_options(write, owned_statement, DialectType::Generic, call));
      texts.push_back(std::move(sql));
    } else {
      TRY_ASSIGN(std::string sql,
                 stages.transpile_statement(read, write.dialect_type, std::move(owned_statement), call, write));
      texts.push_back(std::move(sql));
    }
  }
  return texts;
}

}  // namespace zsql::pipeline
