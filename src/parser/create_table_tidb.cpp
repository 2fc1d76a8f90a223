// TiDB executable comments: /*T! ... */ and /*T![feature] ... */ comments whose bodies hold column
// attributes or table options. They are recognised in the comment lists of the tokens, taken off
// those tokens and read by a parser of their own.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser/create_table_support.hpp"
#include "parser/parser.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql {

using namespace create_table_support;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_start(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  return s;
}
std::string_view trim(std::string_view s) {
  s = trim_start(s);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool starts_with_keyword(std::string_view text, std::string_view keyword) {
  text = trim_start(text);
  if (text.size() < keyword.size() || !iequals(text.substr(0, keyword.size()), keyword)) return false;
  if (text.size() == keyword.size()) return true;
  const char next = text[keyword.size()];
  return is_space(next) || next == '(' || next == '=';
}

std::optional<std::string> tidb_executable_comment_body(std::string_view text, Parser::TiDBCommentContext context) {
  using Ctx = Parser::TiDBCommentContext;
  if (text.size() < 4 || !text.starts_with("/*") || !text.ends_with("*/")) return std::nullopt;
  std::string_view inner = trim(text.substr(2, text.size() - 4));
  if (!inner.starts_with("T!")) return std::nullopt;
  std::string_view rest = trim_start(inner.substr(2));
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view feature = rest.substr(1, close - 1);
    const std::string_view body = trim_start(rest.substr(close + 1));
    bool ok = false;
    switch (context) {
      case Ctx::Column:
        ok = iequals(feature, "auto_rand") && starts_with_keyword(body, "AUTO_RANDOM");
        break;
      case Ctx::Table:
        ok = (iequals(feature, "placement") && starts_with_keyword(body, "PLACEMENT")) ||
             (iequals(feature, "ttl") && starts_with_keyword(body, "TTL"));
        break;
      case Ctx::Alter:
        ok = (iequals(feature, "ttl") && (starts_with_keyword(body, "TTL") || starts_with_keyword(body, "REMOVE"))) ||
             (iequals(feature, "placement") && starts_with_keyword(body, "PLACEMENT"));
        break;
    }
    if (!ok) return std::nullopt;
    return std::string(body);
  }
  bool ok = false;
  switch (context) {
    case Ctx::Column:
      break;
    case Ctx::Table:
      ok = starts_with_keyword(rest, "SHARD_ROW_ID_BITS") || starts_with_keyword(rest, "PRE_SPLIT_REGIONS") ||
           starts_with_keyword(rest, "AUTO_RANDOM_BASE");
      break;
    case Ctx::Alter:
      ok = starts_with_keyword(rest, "SHARD_ROW_ID_BITS") || starts_with_keyword(rest, "AUTO_RANDOM_BASE") ||
           starts_with_keyword(rest, "FORCE");
      break;
  }
  if (!ok) return std::nullopt;
  return std::string(rest);
}

namespace {

// Removes the recognised comments of one part of a token's comment block (the texts are stored in
// the token list's own arrays, so the block is compacted in place) and collects their bodies.
void take_from_block(const Token& token, bool trailing, Parser::TiDBCommentContext context,
                     std::vector<std::string>& bodies) {
  if (!token.comment_block) return;
  auto* block = const_cast<CommentBlock*>(token.comment_block);
  auto* texts = const_cast<std::string_view*>(block->texts);
  if (!texts) return;
  const uint32_t begin = trailing ? block->comment_count : 0;
  const uint32_t count = trailing ? block->trailing_count : block->comment_count;
  const uint32_t total = block->comment_count + block->trailing_count;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view text = texts[begin + i];
    if (std::optional<std::string> body = tidb_executable_comment_body(text, context)) {
      bodies.push_back(std::move(*body));
    } else {
      texts[begin + kept++] = text;
    }
  }
  const uint32_t removed = count - kept;
  if (removed == 0) return;
  // Close the gap: the texts after this part move down.
  for (uint32_t i = begin + count; i < total; ++i) texts[i - removed] = texts[i];
  if (trailing) {
    block->trailing_count -= removed;
  } else {
    block->comment_count -= removed;
  }
}

}  // namespace

std::vector<std::string> Parser::take_executable_comment_bodies(TiDBCommentContext context) {
  std::vector<std::string> bodies;
  if (current > 0 && !token_list.empty()) take_from_block(token_list[std::min(current, token_list.size()) - 1], true, context, bodies);
  if (!at_end()) take_from_block(token_list[current], false, context, bodies);
  return bodies;
}

Result<Parser> Parser::new_tidb_comment_parser(std::string_view body) const {
  static const TokenizerConfig config = TokenizerConfig::make_default();
  TRY_ASSIGN(TokenList tokens, tokenize(std::make_shared<const std::string>(body), config));
  return Parser(std::move(tokens), DialectType::TiDB, limits, false);
}

}  // namespace zsql

namespace zsql {

void Parser::drop_tidb_alter_comments(std::vector<std::string>& comments) {
  std::erase_if(comments, [](const std::string& text) {
    return tidb_executable_comment_body(text, TiDBCommentContext::Alter).has_value();
  });
}

}  // namespace zsql
