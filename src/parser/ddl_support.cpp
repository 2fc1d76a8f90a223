// Shared pieces of the DDL readers: raw text pieces and their joining, plain names.
#include "parser/ddl_support.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace zsql::ddl {

namespace {

bool glue_after(TokenType t) {
  switch (t) {
    case TokenType::LBracket:
    case TokenType::Dot:
    case TokenType::DAt:
    case TokenType::LParen:
    case TokenType::Percent:
    case TokenType::Mod:
    case TokenType::Colon:
    case TokenType::Slash:
      return true;
    default:
      return false;
  }
}

bool glue_before(TokenType t) {
  switch (t) {
    case TokenType::LParen:
    case TokenType::RParen:
    case TokenType::LBracket:
    case TokenType::RBracket:
    case TokenType::Comma:
    case TokenType::Dot:
    case TokenType::Mod:
    case TokenType::Colon:
    case TokenType::Slash:
    case TokenType::Percent:
      return true;
    default:
      return false;
  }
}

bool is_tight_value(TokenType t) {
  return t == TokenType::String || t == TokenType::Number || t == TokenType::True || t == TokenType::False;
}

// KEY = value written tight: `eq` indexes an EQ after a VAR (not an @variable) whose value is the
// last piece or is followed by a VAR.
bool tight_assignment_at(const std::vector<TextPiece>& pieces, std::size_t eq) {
  if (eq == 0 || eq + 1 >= pieces.size()) return false;
  if (pieces[eq].second != TokenType::Eq) return false;
  const TextPiece& key = pieces[eq - 1];
  if (key.second != TokenType::Var || key.first.starts_with("@")) return false;
  if (!is_tight_value(pieces[eq + 1].second)) return false;
  return eq + 2 == pieces.size() || pieces[eq + 2].second == TokenType::Var;
}

}  // namespace

std::string join_command_tokens(const std::vector<TextPiece>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      const TokenType prev = pieces[i - 1].second;
      const TokenType cur = pieces[i].second;
      bool blank = true;
      if (glue_after(prev) || glue_before(cur)) {
        blank = false;
      } else if (cur == TokenType::DColon || prev == TokenType::DColon) {
        blank = false;
      } else if (tight_assignment_at(pieces, i) || tight_assignment_at(pieces, i - 1)) {
        blank = false;
      }
      if (blank) out.push_back(' ');
    }
    out += pieces[i].first;
  }
  return out;
}

std::string token_piece_text(const Token& token) {
  switch (token.token_type) {
    case TokenType::String:
      return "'" + token.text_to_string() + "'";
    case TokenType::QuotedIdentifier:
      return "\"" + token.text_to_string() + "\"";
    default:
      return token.text_to_string();
  }
}

std::string identifier_sql_text(const Identifier& identifier) {
  bool white = false;
  const std::string& s = identifier.name;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size()) && !white;) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
    if (c >= 0 && u_isUWhiteSpace(c)) white = true;
  }
  if (identifier.quoted || white) return "`" + s + "`";
  return s;
}

bool equals_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

bool token_text_is_optimization(const Token& token) { return equals_ascii_ci(token.text(), "OPTIMIZATION"); }
bool token_text_is_access(const Token& token) { return equals_ascii_ci(token.text(), "ACCESS"); }
bool token_text_is_row(const Token& token) { return equals_ascii_ci(token.text(), "ROW"); }

}  // namespace zsql::ddl
