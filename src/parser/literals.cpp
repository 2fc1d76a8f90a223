// Literal tokens, typed literals (DATE '...', TIMESTAMP(3) WITH TIME ZONE '...', TIMESTAMPTZ '...'),
// the character-set introducer, number literals, and bind parameters in their many spellings.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/primary_support.hpp"

namespace zsql {

namespace primary_support {

namespace {

// Literal tokens that become a literal of one kind holding the token text.
struct LiteralToken {
  TokenType token;
  Literal (*make)(std::string text);
};
constexpr std::array<LiteralToken, 9> kPlainLiteralTokens{{
    {TokenType::DollarString, [](std::string s) { return Literal(Literal::DollarString{std::move(s)}); }},
    {TokenType::TripleDoubleQuotedString,
     [](std::string s) { return Literal(Literal::TripleQuotedString{std::move(s), U'"'}); }},
    {TokenType::TripleSingleQuotedString,
     [](std::string s) { return Literal(Literal::TripleQuotedString{std::move(s), U'\''}); }},
    {TokenType::BitString, [](std::string s) { return Literal(Literal::BitString{std::move(s)}); }},
    {TokenType::HexString, [](std::string s) { return Literal(Literal::HexString{std::move(s)}); }},
    {TokenType::ByteString, [](std::string s) { return Literal(Literal::ByteString{std::move(s)}); }},
    {TokenType::NationalString, [](std::string s) { return Literal(Literal::NationalString{std::move(s)}); }},
    {TokenType::EscapeString, [](std::string s) { return Literal(Literal::EscapeString{std::move(s)}); }},
    {TokenType::RawString, [](std::string s) { return Literal(Literal::RawString{std::move(s)}); }},
}};

// Types named after "::" inside a number token.
struct SuffixType {
  std::string_view name;
  DataType (*type)();
};
constexpr std::array<SuffixType, 6> kNumberSuffixTypes{{
    {"FLOAT", [] { return DataType(DataType::Float{}); }},
    {"BIGINT", [] { return DataType(DataType::BigInt{}); }},
    {"DOUBLE", [] { return DataType(DataType::Double{}); }},
    {"TINYINT", [] { return DataType(DataType::TinyInt{}); }},
    {"DECIMAL", [] { return DataType(DataType::Decimal{}); }},
    {"SMALLINT", [] { return DataType(DataType::SmallInt{}); }},
}};

// Character sets that may introduce a string (_utf8mb4'text').
constexpr std::array<std::string_view, 42> kCharsetIntroducerNames{
    "_GBK",     "_HP8",     "_BIG5",    "_DEC8",    "_SJIS",    "_SWE7",     "_UCS2",    "_UJIS",
    "_UTF8",    "_ASCII",   "_CP850",   "_CP852",   "_CP866",   "_CP932",    "_EUCKR",   "_GREEK",
    "_KOI8R",   "_KOI8U",   "_MACCE",   "_UTF16",   "_UTF32",   "_BINARY",   "_CP1250",  "_CP1251",
    "_CP1256",  "_CP1257",  "_GB2312",  "_HEBREW",  "_LATIN1",  "_LATIN2",   "_LATIN5",  "_LATIN7",
    "_TIS620",  "_EUCJPMS", "_GB18030", "_GEOSTD8", "_KEYBCS2", "_UTF16LE",  "_UTF8MB3", "_UTF8MB4",
    "_ARMSCII8", "_MACROMAN",
};

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool all_hex(std::string_view text) {
  for (char c : text)
    if (!is_hex_digit(c)) return false;
  return true;
}

// MySQL: 0x followed by something that is no hexadecimal number is a name.
bool mysql_hex_name(const Parser& p, std::string_view text) {
  return p.dialect_is(DialectType::MySQL) && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
         !all_hex(text.substr(2));
}

// The token after the current one when it is a word that begins right where the current one ends.
const Token* adjacent_word(const Parser& p) {
  const Token* next = p.peek_nth(1);
  if (next == nullptr || (next->token_type != TokenType::Identifier && next->token_type != TokenType::Var)) return nullptr;
  if (next->start != p.peek_token().end) return nullptr;
  return next;
}

Expression make_string_item(const Token& token) {
  Expression literal = make_string_literal(token.text_to_string());
  auto trailing = token.trailing_comments();
  if (trailing.empty()) return literal;
  Annotated a;
  a.this_ = std::move(literal);
  a.trailing_comments = copy_comments(trailing);
  return Expression::make<NodeKind::Annotated>(std::move(a));
}

Result<Expression> parse_number_token(Parser& p) {
  const Token token = p.peek_token();
  const std::string_view text = token.text();
  if (mysql_hex_name(p, text)) {
    p.advance();
    return p.parse_primary_postfix(make_identifier_node(std::string(text), true));
  }
  if (p.dialect_is(DialectType::Teradata) && text == "0") {
    const Token* word = adjacent_word(p);
    if (word != nullptr && word->text().size() > 1 && (word->text()[0] == 'x' || word->text()[0] == 'X') &&
        all_hex(word->text().substr(1))) {
      std::string digits(word->text().substr(1));
      p.current += 2;
      return p.parse_primary_postfix(make_literal(Literal(Literal::HexString{std::move(digits)})));
    }
  }
  if (p.dialect_is(DialectType::ClickHouse)) {
    const Token* word = adjacent_word(p);
    if (word != nullptr && word->text().starts_with("_")) {
      std::string joined(text);
      joined += word->text();
      p.current += 2;
      return p.parse_primary_postfix(make_number_literal(std::move(joined)));
    }
  }
  p.advance();
  if (auto sep = text.find("::"); sep != std::string_view::npos) {
    Expression literal = make_number_literal(std::string(text.substr(0, sep)));
    return p.parse_primary_postfix(make_cast(std::move(literal), number_suffix_type(text.substr(sep + 2))));
  }
  return p.parse_primary_postfix(make_number_literal(std::string(text)));
}

// The type form of TIMESTAMP: [(precision)] WITH [LOCAL] TIME ZONE / WITHOUT TIME ZONE, then an
// optional string. The cursor is after TIMESTAMP.
Result<Expression> parse_timestamp_type_form(Parser& p, bool with_precision) {
  std::optional<std::uint32_t> precision;
  if (with_precision) {
    TRY(p.expect_token(TokenType::LParen));
    TRY_ASSIGN(int64_t n, p.parse_signed_number());
    TRY(p.expect_token(TokenType::RParen));
    precision = static_cast<std::uint32_t>(static_cast<uint64_t>(n));
  }
  DataType type;
  if (p.check(TokenType::With) && p.peek_nth(1) != nullptr && equals_ignore_ascii_case(p.peek_nth(1)->text(), "LOCAL")) {
    p.current += 2;
    p.match_text("TIME");
    p.match_text("ZONE");
    std::string name = "TIMESTAMPLTZ";
    if (precision) name += "(" + std::to_string(*precision) + ")";
    type = DataType(DataType::Custom{std::move(name)});
  } else if (p.match_token(TokenType::With)) {
    p.match_text("TIME");
    p.match_text("ZONE");
    type = DataType(DataType::Timestamp{.precision = precision, .timezone = true});
  } else {
    if (p.match_word("WITHOUT") || p.match_text("WITHOUT")) {
      p.match_text("TIME");
      p.match_text("ZONE");
    }
    type = DataType(DataType::Timestamp{.precision = precision, .timezone = false});
  }
  if (p.check(TokenType::String)) return make_cast(make_string_literal(p.advance_text()), std::move(type));
  return Expression::make<NodeKind::DataType>(std::move(type));
}

bool is_name_or_keyword_token(const Parser& p) {
  if (p.at_end()) return false;
  const TokenType t = p.peek_token().token_type;
  return t == TokenType::Identifier || t == TokenType::Var || p.current_is_nonreserved_keyword();
}

Expression make_parameter(ParameterStyle style, std::optional<std::string> name = std::nullopt,
                          std::optional<std::uint32_t> index = std::nullopt) {
  Parameter p;
  p.style = style;
  p.name = std::move(name);
  p.index = index;
  return Expression::make<NodeKind::Parameter>(std::move(p));
}

}  // namespace

std::optional<std::uint32_t> read_index(std::string_view text) {
  if (text.starts_with("+")) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

DataType number_suffix_type(std::string_view name) {
  for (const auto& entry : kNumberSuffixTypes)
    if (entry.name == name) return entry.type();
  return DataType(DataType::Custom{std::string(name)});
}

std::optional<Expression> parse_lone_literal_item(Parser& p) {
  const std::size_t i = p.current;
  if (i + 1 >= p.token_list.size()) return std::nullopt;
  const Token& token = p.token_list[i];
  const Token& next = p.token_list[i + 1];
  if (next.token_type != TokenType::Comma && next.token_type != TokenType::RParen) return std::nullopt;
  if (token.comment_block != nullptr || next.comment_block != nullptr) return std::nullopt;
  if (token.token_type == TokenType::String) {
    p.current = i + 1;
    return make_string_literal(token.text_to_string());
  }
  if (token.token_type == TokenType::Number) {
    // The number forms that become something else (a MySQL 0x name, a `::` cast) take the long way.
    const std::string_view text = token.text();
    if (mysql_hex_name(p, text) || text.find("::") != std::string_view::npos) return std::nullopt;
    p.current = i + 1;
    return make_number_literal(std::string(text));
  }
  return std::nullopt;
}

Result<Expression> parse_literal_token(Parser& p) {
  const Token& token = p.peek_token();
  const TokenType t = token.token_type;
  for (const auto& entry : kPlainLiteralTokens) {
    if (entry.token != t) continue;
    std::string text = p.advance_text();
    return p.parse_primary_postfix(make_literal(entry.make(std::move(text))));
  }
  switch (t) {
    case TokenType::String: {
      Expression first = make_string_item(token);
      p.advance();
      if (!p.check(TokenType::String)) return p.parse_primary_postfix(std::move(first));
      // Adjacent strings are concatenated: 'a' 'b' 'c' is CONCAT('a', 'b', 'c').
      Function concat;
      concat.name = "CONCAT";
      concat.args.push_back(std::move(first));
      while (p.check(TokenType::String)) {
        concat.args.push_back(make_string_item(p.peek_token()));
        p.advance();
      }
      return p.parse_primary_postfix(Expression::make<NodeKind::Function>(std::move(concat)));
    }
    case TokenType::Number:
      return parse_number_token(p);
    case TokenType::HexNumber: {
      std::string text = p.advance_text();
      if (mysql_hex_name(p, text)) return p.parse_primary_postfix(make_identifier_node(std::move(text), true));
      return p.parse_primary_postfix(make_literal(Literal(Literal::HexNumber{std::move(text)})));
    }
    case TokenType::UnicodeString: {
      UnicodeString u;
      u.this_ = make_string_literal(p.advance_text());
      if (p.match_word("UESCAPE")) {
        TRY_ASSIGN(Expression escape, p.parse_primary());
        u.escape = std::move(escape);
      }
      return p.parse_primary_postfix(Expression::make<NodeKind::UnicodeString>(std::move(u)));
    }
    default:
      return p.error_at_current_with_string("Unexpected token: " + std::string(token_type_name(t)));
  }
}

MaybeExpr parse_charset_introducer(Parser& p) {
  if (p.at_end()) return std::optional<Expression>();
  const Token& token = p.peek_token();
  if (token.token_type != TokenType::Identifier && token.token_type != TokenType::Var) return std::optional<Expression>();
  if (!token.text().starts_with("_")) return std::optional<Expression>();
  if (!(p.check_next(TokenType::String) || p.check_next(TokenType::BitString) || p.check_next(TokenType::HexString)))
    return std::optional<Expression>();
  if (!contains(kCharsetIntroducerNames, std::string_view(ascii_upper(token.text())))) return std::optional<Expression>();
  std::string name = p.advance_text();
  TRY_ASSIGN(Expression literal, p.parse_primary());
  Introducer intro;
  intro.this_ = make_column(std::move(name));
  intro.expression = std::move(literal);
  return std::optional<Expression>(Expression::make<NodeKind::Introducer>(std::move(intro)));
}

Result<Expression> parse_date_time_keyword(Parser& p) {
  const TokenType t = p.peek_token().token_type;
  std::string name = p.advance_text();
  const bool no_dialect = !p.has_dialect();

  if (t == TokenType::Timestamp) {
    if (p.check(TokenType::LParen) && p.check_next(TokenType::Number)) {
      const Token* k = p.peek_nth(2);
      if (k != nullptr && k->token_type == TokenType::RParen) k = p.peek_nth(3);
      if (k != nullptr && (k->token_type == TokenType::With || equals_ignore_ascii_case(k->text(), "WITHOUT") ||
                           k->token_type == TokenType::String))
        return parse_timestamp_type_form(p, true);
    }
    if (p.check(TokenType::LParen)) {
      p.advance();
      TRY_ASSIGN(Expression call, p.parse_typed_function(name, "TIMESTAMP"));
      return p.parse_function_suffix(std::move(call));
    }
    if ((p.check(TokenType::With) && p.peek_nth(1) != nullptr &&
         (equals_ignore_ascii_case(p.peek_nth(1)->text(), "TIME") ||
          equals_ignore_ascii_case(p.peek_nth(1)->text(), "LOCAL"))) ||
        p.check_text("WITHOUT"))
      return parse_timestamp_type_form(p, false);
    if (p.check(TokenType::String)) {
      std::string text = p.advance_text();
      if (no_dialect) return make_cast(make_string_literal(std::move(text)), DataType(DataType::Timestamp{}));
      return make_literal(Literal(Literal::Timestamp{std::move(text)}));
    }
    return make_column(std::move(name));
  }

  std::string_view canonical = t == TokenType::Time ? "TIME" : t == TokenType::Date ? "DATE" : "DATETIME";
  if (p.check(TokenType::LParen)) {
    p.advance();
    TRY_ASSIGN(Expression call, p.parse_typed_function(name, canonical));
    return p.parse_function_suffix(std::move(call));
  }
  if (p.check(TokenType::String)) {
    std::string text = p.advance_text();
    if (t == TokenType::Time) return make_literal(Literal(Literal::Time{std::move(text)}));
    if (t == TokenType::DateTime) return make_literal(Literal(Literal::Datetime{std::move(text)}));
    if (no_dialect) return make_cast(make_string_literal(std::move(text)), DataType(DataType::Date{}));
    return make_literal(Literal(Literal::Date{std::move(text)}));
  }
  // The keyword alone is a column; only TIME goes on through the postfix forms.
  if (t == TokenType::Time) return p.parse_primary_postfix(make_column(std::move(name)));
  return make_column(std::move(name));
}

Result<Expression> parse_zoned_timestamp(Parser& p) {
  std::string name = p.advance_text();
  std::optional<std::uint32_t> precision;
  const Token* t1 = p.peek_nth(1);
  const Token* t2 = p.peek_nth(2);
  const Token* t3 = p.peek_nth(3);
  if (p.check(TokenType::LParen) && t1 != nullptr && t1->token_type == TokenType::Number && t2 != nullptr &&
      t2->token_type == TokenType::RParen && t3 != nullptr && t3->token_type == TokenType::String) {
    p.advance();
    TRY_ASSIGN(int64_t n, p.parse_signed_number());
    TRY(p.expect_token(TokenType::RParen));
    precision = static_cast<std::uint32_t>(static_cast<uint64_t>(n));
  }
  if (p.check(TokenType::String)) {
    Expression literal = make_string_literal(p.advance_text());
    return make_cast(std::move(literal), DataType(DataType::Timestamp{.precision = precision, .timezone = true}));
  }
  return p.parse_primary_postfix(make_column(std::move(name)));
}

Result<Expression> parse_parameter(Parser& p) {
  const TokenType start = p.peek_token().token_type;
  const std::string own_text = p.advance_text();
  switch (start) {
    case TokenType::Colon: {
      if (current_is_name_token(p)) return make_parameter(ParameterStyle::Colon, p.advance_text());
      if (p.check(TokenType::Number)) {
        std::string text = p.advance_text();
        if (auto index = read_index(text)) return make_parameter(ParameterStyle::Colon, std::nullopt, index);
        return p.error_at_current_with_string("Invalid colon parameter: :" + text);
      }
      return p.error_at_current("Expected parameter name after :");
    }
    case TokenType::DAt: {
      if (p.at_end()) return p.error_at_current("Expected variable name after @");
      const TokenType t = p.peek_token().token_type;
      Parameter param;
      param.style = ParameterStyle::At;
      if (t == TokenType::String) {
        param.string_quoted = true;
      } else if (t == TokenType::QuotedIdentifier) {
        param.quoted = true;
      } else if (!(t == TokenType::Number || t == TokenType::Identifier || t == TokenType::Var || is_keyword(t))) {
        return p.error_at_current("Expected variable name after @");
      }
      param.name = p.advance_text();
      return Expression::make<NodeKind::Parameter>(std::move(param));
    }
    case TokenType::AtAt: {
      if (p.check(TokenType::Identifier) || p.check(TokenType::Var)) {
        std::string name = p.advance_text();
        // @@session.sql_mode: one qualifier at most. A dot with no name after it is left for
        // the caller.
        if (p.check(TokenType::Dot) && p.peek_nth(1) != nullptr) {
          const std::size_t dot = p.current;
          p.advance();
          if (is_name_or_keyword_token(p)) {
            name += ".";
            name += p.current_text();
            p.advance();
          } else {
            p.current = dot;
          }
        }
        return make_parameter(ParameterStyle::DoubleAt, std::move(name));
      }
      if (p.current_is_keyword()) return make_parameter(ParameterStyle::DoubleAt, p.advance_text());
      return p.error_at_current("Expected variable name after @@");
    }
    case TokenType::Dollar: {
      if (p.match_token(TokenType::LBrace)) {
        // A number is read as a name too: ${1} is how positional parameters are written for Spark.
        if (!current_is_name_token(p) && !p.check(TokenType::Number))
          return p.error_at_current("Expected identifier after ${");
        Parameter param;
        param.style = ParameterStyle::DollarBrace;
        param.name = p.advance_text();
        if (p.match_token(TokenType::Colon)) {
          if (!current_is_name_token(p)) return p.error_at_current("Expected identifier after : in ${...}");
          param.expression = p.advance_text();
        }
        TRY(p.expect_token(TokenType::RBrace));
        return Expression::make<NodeKind::Parameter>(std::move(param));
      }
      if (p.check(TokenType::Number)) {
        std::string text = p.advance_text();
        auto index = read_index(text);
        if (!index) return p.error_at_current_with_string("Invalid dollar parameter: $" + text);
        TRY_ASSIGN(Expression node, p.parse_parameter_path(make_parameter(ParameterStyle::Dollar, std::nullopt, index)));
        return p.parse_primary_postfix(std::move(node));
      }
      if (p.check(TokenType::Identifier) || p.check(TokenType::Var) || p.current_is_nonreserved_keyword())
        return make_parameter(ParameterStyle::Dollar, p.advance_text());
      return p.error_at_current("Expected number or identifier after $");
    }
    case TokenType::Parameter: {
      if (auto index = read_index(own_text)) {
        TRY_ASSIGN(Expression node, p.parse_parameter_path(make_parameter(ParameterStyle::Dollar, std::nullopt, index)));
        return p.parse_primary_postfix(std::move(node));
      }
      return Expression::make<NodeKind::Placeholder>(Placeholder{});
    }
    case TokenType::QDColon: {
      TRY_ASSIGN(DataType type, p.parse_cast_data_type());
      Cast c;
      c.this_ = Expression::make<NodeKind::Placeholder>(Placeholder{});
      c.to = std::move(type);
      c.double_colon_syntax = true;
      return Expression::make<NodeKind::Cast>(std::move(c));
    }
    default:
      return p.error_at_current_with_string("Unexpected token: " + std::string(token_type_name(start)));
  }
}

MaybeExpr parse_pyformat_parameter(Parser& p) {
  if (p.check_next(TokenType::Var)) {
    if (p.peek_nth(1)->text() != "s") return std::optional<Expression>();
    p.current += 2;
    return std::optional<Expression>(make_parameter(ParameterStyle::Percent));
  }
  p.current += 2;  // % (
  if (!current_is_name_token(p)) return p.error_at_current("Expected parameter name after %(");
  std::string name = p.advance_text();
  TRY(p.expect_token(TokenType::RParen));
  if (p.check(TokenType::Var) && p.current_text() == "s") p.advance();
  return std::optional<Expression>(make_parameter(ParameterStyle::Percent, std::move(name)));
}

}  // namespace primary_support

// A NUMBER token on its own (option values and other places that want a plain number). A type
// written inside the token after "::" makes it a cast, as the same text does as an operand.
MaybeExpr Parser::parse_number() {
  using namespace primary_support;
  if (!check(TokenType::Number)) return std::optional<Expression>();
  std::string text = advance_text();
  if (auto sep = text.find("::"); sep != std::string::npos) {
    Expression literal = make_number_literal(text.substr(0, sep));
    return std::optional<Expression>(make_cast(std::move(literal), number_suffix_type(std::string_view(text).substr(sep + 2))));
  }
  return std::optional<Expression>(make_number_literal(std::move(text)));
}

}  // namespace zsql
