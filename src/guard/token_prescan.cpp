#include "guard/token_prescan.hpp"

namespace zsql {

Status prescan_token_list(const TokenList& tokens, const GuardOptions& limits) {
  const TokenStats& stats = tokens.stats();
  guard::NestingStatsView view{stats.token_count, stats.depth_first_spans, stats.function_depth_first_spans};
  return guard::prescan_with_stats(limits, view, [&](uint64_t i) {
    return i < tokens.size() ? tokens[i].span() : Span{};
  });
}

Status prescan_tokens(std::span<const Token> tokens, const GuardOptions& limits) {
  auto classify = [&](uint64_t i) {
    TokenType t = tokens[i].token_type;
    switch (t) {
      case TokenType::Space:
      case TokenType::Break:
      case TokenType::BlockComment:
      case TokenType::LineComment: return guard::PrescanClass::Insignificant;
      case TokenType::LParen: return guard::PrescanClass::LParen;
      case TokenType::RParen: return guard::PrescanClass::RParen;
      default: return is_function_name_kind(t) ? guard::PrescanClass::FunctionName : guard::PrescanClass::Other;
    }
  };
  return guard::prescan_walk(limits, tokens.size(), classify, [&](uint64_t i) { return tokens[i].span(); });
}

}  // namespace zsql
