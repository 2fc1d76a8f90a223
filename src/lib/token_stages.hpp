#pragma once
// The tokenizer stages of the pipeline, shared by every full stage set.
#include <memory>
#include <string>
#include <string_view>

#include "dialects/dialect.hpp"
#include "lib/pipeline.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql::pipeline {

struct TokenizerStages {
  // A shared copy of the text, tokenized with the dialect's settings (statistics included).
  Result<TokenList> tokenize(const Dialect& dialect, std::string_view text) const;
  // Tokens owning a copy of the text, for the vector operator check.
  Result<TokenList> tokenize_owned(const Dialect& dialect, std::string_view text) const;
  static VectorOperatorClass vector_operator_class(const Token& token);
};

}  // namespace zsql::pipeline
