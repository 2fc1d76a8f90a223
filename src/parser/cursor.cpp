// Parser state, token cursor, expectation errors and text rebuilt from tokens.
#include <algorithm>
#include <array>

#include "core/stack_guard.hpp"
#include "parser/error_at.hpp"
#include "parser/parser.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql {

namespace {

std::span<Token> mutable_view(const TokenList& list) {
  // The parser owns the list exclusively; readers may rewrite a token in place (a `>>` split in two).
  return {const_cast<Token*>(list.begin()), list.size()};
}

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// A closing parenthesis made up for ClickHouse input that ends with open parentheses.
const Token& made_up_rparen() {
  static const Token t{")", 1, TokenType::RParen, 0, 0, 0, 0, nullptr};
  return t;
}

}  // namespace

Parser::Parser(TokenList tokens, DialectType d, GuardOptions l, bool with_statistics)
    : limits(l), dialect(d), owned_tokens_(std::make_unique<TokenList>(std::move(tokens))) {
  token_list = mutable_view(*owned_tokens_);
  if (with_statistics) nesting_stats = &owned_tokens_->stats();
  source = owned_tokens_->source();
  has_source = true;
  source_ascii = owned_tokens_->ascii();
}

Parser::Parser(std::span<Token> tokens, DialectType d, GuardOptions l)
    : limits(l), dialect(d), token_list(tokens) {}

Parser Parser::from_owned_tokens(TokenList tokens, GuardOptions limits, DialectType dialect, std::string_view sql) {
  Parser p(std::move(tokens), dialect, limits, /*with_statistics=*/false);
  p.owned_source_ = std::make_unique<std::string>(sql);
  p.source = *p.owned_source_;
  p.source_ascii = is_all_ascii(sql);
  return p;
}

const Token& Parser::no_token() {
  static const Token t{};
  return t;
}

Token Parser::advance_token() {
  Token t = peek_token();
  if (!at_end()) ++current;
  return t;
}

std::string Parser::advance_text() {
  std::string s = peek_token().text_to_string();
  if (!at_end()) ++current;
  return s;
}

std::vector<std::string> Parser::copy_previous_trailing_comments() const {
  std::vector<std::string> out;
  auto comments = token_list[current - 1].trailing_comments();
  out.reserve(comments.size());
  for (std::string_view c : comments) out.emplace_back(c);
  return out;
}

CoreError Parser::error_at_current(std::string_view message) const {
  return error_at_token(token_list, current, std::string(message));
}

CoreError Parser::error_at_current_with_string(std::string message) const {
  return error_at_token(token_list, current, std::move(message));
}

CoreError Parser::error_at_index(std::size_t index, std::string message) const {
  return error_at_token(token_list, index, std::move(message));
}

CoreError Parser::expected_token_error(TokenType t) const {
  std::string message = "Expected ";
  message += token_type_name(t);
  message += ", got ";
  if (at_end()) {
    message += "end of input";
    message += " ('')";
  } else {
    const Token& cur = token_list[current];
    message += token_type_name(cur.token_type);
    message += " ('";
    message += cur.text();
    message += "')";
  }
  std::size_t from = current >= 3 ? current - 3 : 0;
  std::size_t to = std::min(current + 4, token_list.size());
  from = std::min(from, to);
  std::string context = tokens_to_text(from, to);
  std::replace(context.begin(), context.end(), '\n', ' ');
  message += " near [";
  message += context;
  message += "]";
  return error_at_current_with_string(std::move(message));
}

Result<Token> Parser::expect_token(TokenType t) {
  if (check(t)) return token_list[current++];
  if (t == TokenType::RParen && at_end() && dialect_is(DialectType::ClickHouse)) return made_up_rparen();
  return expected_token_error(t);
}

std::string Parser::source_slice(std::size_t start, std::size_t end) const {
  if (!has_source) return {};
  if (source_ascii) {
    if (end < start || start > source.size() || end > source.size()) return {};
    return std::string(source.substr(start, end - start));
  }
  // Positions count characters: find the byte offsets of the two positions.
  std::size_t pos = 0, chars = 0, byte_start = source.size(), byte_end = source.size();
  bool have_start = false;
  while (pos <= source.size()) {
    if (!have_start && chars == start) {
      byte_start = pos;
      have_start = true;
    }
    if (chars == end) {
      byte_end = pos;
      break;
    }
    if (pos == source.size()) break;
    ++pos;
    while (pos < source.size() && (static_cast<unsigned char>(source[pos]) & 0xC0) == 0x80) ++pos;
    ++chars;
  }
  if (!have_start || byte_end < byte_start) return {};
  return std::string(source.substr(byte_start, byte_end - byte_start));
}

namespace {

void append_quoted_string(std::string& out, std::string_view text) {
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

}  // namespace

std::string Parser::tokens_to_text(std::size_t from, std::size_t to) const {
  std::string out;
  to = std::min(to, token_list.size());
  for (std::size_t i = from; i < to; ++i) {
    const Token& t = token_list[i];
    if (i > from) {
      const Token& prev = token_list[i - 1];
      if (t.line > prev.line) {
        out += '\n';
        std::size_t len = char_count(t.text());
        std::size_t k = t.column > len ? t.column - len : 0;
        if (t.token_type == TokenType::String) k = k > 2 ? k - 2 : 0;
        if (k >= 2) out.append(k - 1, ' ');
      } else if (!out.empty() && t.start > prev.end) {
        out += ' ';
      }
    }
    if (t.token_type == TokenType::String) append_quoted_string(out, t.text());
    else out += t.text();
  }
  return out;
}

namespace {

// Tokens after which a `(` keeps a blank before it in single-line text (keywords that introduce a
// parenthesised list rather than call it).
constexpr std::array kBlankBeforeParenAfter = {
    TokenType::Not,      TokenType::Table,      TokenType::Between,    TokenType::Case,   TokenType::Constraint,
    TokenType::Create,   TokenType::Cross,      TokenType::Default,    TokenType::Delete, TokenType::Else,
    TokenType::End,      TokenType::Exists,     TokenType::ForeignKey, TokenType::From,   TokenType::Full,
    TokenType::Grant,    TokenType::Having,     TokenType::In,         TokenType::Index,  TokenType::Inner,
    TokenType::Insert,   TokenType::Into,       TokenType::Join,       TokenType::Key,    TokenType::Left,
    TokenType::Like,     TokenType::Null,       TokenType::On,         TokenType::Outer,  TokenType::Over,
    TokenType::Partition, TokenType::PrimaryKey, TokenType::Replace,   TokenType::Revoke, TokenType::References,
    TokenType::Right,    TokenType::Select,     TokenType::Set,        TokenType::Then,   TokenType::Update,
    TokenType::Using,    TokenType::Values,     TokenType::View,       TokenType::When,   TokenType::Where,
    TokenType::Unique,   TokenType::If,         TokenType::Check,
};
// Words (upper-cased) after which a `(` keeps its blank.
constexpr std::array<std::string_view, 7> kBlankBeforeParenWords = {
    "HASH", "RANGE", "INCLUDE", "CLUSTERED", "PAD_INDEX", "FILLFACTOR", "NONCLUSTERED"};

bool equals_upper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

bool blank_before_paren(const Token& prev) {
  if (std::find(kBlankBeforeParenAfter.begin(), kBlankBeforeParenAfter.end(), prev.token_type) !=
      kBlankBeforeParenAfter.end())
    return true;
  for (std::string_view w : kBlankBeforeParenWords)
    if (equals_upper(prev.text(), w)) return true;
  return false;
}

}  // namespace

std::string Parser::tokens_to_single_line_text(std::size_t from, std::size_t to) const {
  std::string out;
  to = std::min(to, token_list.size());
  for (std::size_t i = from; i < to; ++i) {
    const Token& t = token_list[i];
    if (!out.empty() && i > from) {
      const Token& prev = token_list[i - 1];
      bool blank;
      if (prev.token_type == TokenType::LParen) blank = false;
      else if (prev.token_type == TokenType::Comma) blank = true;
      else if (prev.token_type == TokenType::Dot || t.token_type == TokenType::Comma ||
               t.token_type == TokenType::RParen || t.token_type == TokenType::Dot)
        blank = false;
      else if (t.token_type == TokenType::LParen) blank = blank_before_paren(prev);
      else blank = true;
      if (blank) out += ' ';
    }
    if (t.token_type == TokenType::String) {
      append_quoted_string(out, t.text());
    } else if (is_keyword(t.token_type)) {
      for (char c : t.text()) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    } else {
      out += t.text();
    }
  }
  return out;
}

Result<Expression> Parser::parse_expression_guarded() {
  return stack_guard::run([this] { return parse_expression(); });
}

}  // namespace zsql
