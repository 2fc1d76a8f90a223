#include "lib/token_stages.hpp"

namespace zsql::pipeline {

namespace {
const TokenizerConfig& config_of(const Dialect& dialect) {
  return dialect.tokenizer_config ? *dialect.tokenizer_config : *dialect_for_type(dialect.dialect_type).tokenizer_config;
}
}  // namespace

Result<TokenList> TokenizerStages::tokenize(const Dialect& dialect, std::string_view text) const {
  return zsql::tokenize(std::make_shared<const std::string>(text), config_of(dialect));
}

Result<TokenList> TokenizerStages::tokenize_owned(const Dialect& dialect, std::string_view text) const {
  return zsql::tokenize(text, config_of(dialect));
}

VectorOperatorClass TokenizerStages::vector_operator_class(const Token& token) {
  switch (token.token_type) {
    case TokenType::Lt: return VectorOperatorClass::Lt;
    case TokenType::Tilde: return VectorOperatorClass::Tilde;
    case TokenType::Gt: return VectorOperatorClass::Gt;
    case TokenType::NullsafeEq: return VectorOperatorClass::NullsafeEq;
    default: return VectorOperatorClass::Other;
  }
}

}  // namespace zsql::pipeline
