// Word and keyword tests on the current token: by text, ASCII case-insensitively, in place.
#include "parser/parser.hpp"

namespace zsql {

namespace {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// ASCII case-insensitive equality; other bytes compare exactly.
bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool is_word_token(const Token& t) { return t.token_type == TokenType::Identifier || t.token_type == TokenType::Var; }

// Tokens whose text is quoted content rather than something written as-is.
bool is_quoted_kind(TokenType t) {
  switch (t) {
    case TokenType::String:
    case TokenType::DollarString:
    case TokenType::TripleDoubleQuotedString:
    case TokenType::TripleSingleQuotedString:
    case TokenType::QuotedIdentifier:
    case TokenType::BitString:
    case TokenType::HexString:
    case TokenType::ByteString:
    case TokenType::NationalString:
    case TokenType::EscapeString:
    case TokenType::RawString:
    case TokenType::HeredocString:
    case TokenType::HeredocStringAlternative:
    case TokenType::UnicodeString:
      return true;
    default:
      return false;
  }
}


// Clause keywords that never stand as names; the ClickHouse list is shorter.
bool reserved_as_name(TokenType t, bool clickhouse) {
  switch (t) {
    case TokenType::Alter:
    case TokenType::Create:
    case TokenType::Drop:
    case TokenType::Except:
    case TokenType::From:
    case TokenType::GroupBy:
    case TokenType::Having:
    case TokenType::Intersect:
    case TokenType::Into:
    case TokenType::Lateral:
    case TokenType::Natural:
    case TokenType::On:
    case TokenType::OrderBy:
    case TokenType::Select:
    case TokenType::Union:
    case TokenType::Using:
    case TokenType::Where:
    case TokenType::With:
      return true;
    case TokenType::Cross:
    case TokenType::Delete:
    case TokenType::Inner:
    case TokenType::Insert:
    case TokenType::Join:
    case TokenType::Qualify:
    case TokenType::Set:
      return !clickhouse;
    default:
      return false;
  }
}

}  // namespace

bool Parser::word_token_is(const Token& t, std::string_view word) {
  return is_word_token(t) && equals_ignore_ascii_case(t.text(), word);
}

bool Parser::text_token_is(const Token& t, std::string_view text) {
  return !is_quoted_kind(t.token_type) && equals_ignore_ascii_case(t.text(), text);
}

bool Parser::match_word(std::string_view word) {
  if (!check_word(word)) return false;
  ++current;
  return true;
}

bool Parser::check_next_word(std::string_view word) const {
  const Token* t = peek_nth(1);
  return t && is_word_token(*t) && equals_ignore_ascii_case(t->text(), word);
}


bool Parser::match_text(std::string_view text) {
  if (!check_text(text)) return false;
  ++current;
  return true;
}

bool Parser::match_any_text(std::initializer_list<std::string_view> texts) {
  if (at_end()) return false;
  for (std::string_view text : texts) {
    if (text_token_is(token_list[current], text)) {
      ++current;
      return true;
    }
  }
  return false;
}

bool Parser::check_text_sequence(std::initializer_list<std::string_view> texts) const {
  if (current + texts.size() > token_list.size()) return false;
  std::size_t i = current;
  for (std::string_view text : texts)
    if (!text_token_is(token_list[i++], text)) return false;
  return true;
}

bool Parser::match_text_sequence(std::initializer_list<std::string_view> texts) {
  if (!check_text_sequence(texts)) return false;
  current += texts.size();
  return true;
}

bool Parser::current_is_keyword() const { return !at_end() && is_keyword(token_list[current].token_type); }

bool Parser::current_is_nonreserved_keyword() const {
  if (!current_is_keyword()) return false;
  return !reserved_as_name(token_list[current].token_type, dialect_is(DialectType::ClickHouse));
}

Result<std::string> Parser::expect_string() {
  if (check(TokenType::String) || check(TokenType::DollarString)) return advance_text();
  std::string message = "Expected string, got ";
  message += at_end() ? std::string_view("end of input") : token_type_name(token_list[current].token_type);
  return error_at_current_with_string(std::move(message));
}

}  // namespace zsql
