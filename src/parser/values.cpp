// Readers of single values: string literals, signed numbers, names written as identifiers or
// strings, option values, variables; and the small value helpers shared by the parser.
#include "core/stack_guard.hpp"

#include "parser/parser.hpp"

namespace zsql {

namespace {

Expression identifier_node(std::string name, bool quoted) {
  return Expression::make<NodeKind::Identifier>(Identifier{.name = std::move(name), .quoted = quoted});
}

// A signed decimal integer: one optional sign, then digits only, within 64 bits.
std::optional<int64_t> parse_i64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (magnitude > (UINT64_MAX - 9) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  }
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  if (negative) {
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    return magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

MaybeExpr Parser::parse_string_literal() {
  if (at_end()) return std::optional<Expression>();
  auto literal = [&](auto variant) {
    variant.value = advance_text();
    return std::optional<Expression>(Expression::make<NodeKind::Literal>(Literal(std::move(variant))));
  };
  switch (token_list[current].token_type) {
    case TokenType::String:
    case TokenType::HeredocString: return literal(Literal::String{});
    case TokenType::BitString: return literal(Literal::BitString{});
    case TokenType::HexString: return literal(Literal::HexString{});
    case TokenType::ByteString: return literal(Literal::ByteString{});
    case TokenType::NationalString: return literal(Literal::NationalString{});
    case TokenType::RawString: return literal(Literal::RawString{});
    default: return std::optional<Expression>();
  }
}

Result<int64_t> Parser::parse_signed_number() {
  const bool negate = match_token(TokenType::Dash);
  if (!check(TokenType::Number)) return error_at_current("Expected number");
  std::string_view text = token_list[current++].text();
  std::optional<int64_t> value = parse_i64(text);
  if (!value) return error_at_current_with_string("Invalid number: " + std::string(text));
  // Negating the smallest value has no 64-bit result; it stays as read.
  if (negate && *value != INT64_MIN) return -*value;
  return *value;
}

std::optional<Expression> Parser::parse_name_or_string() {
  if (auto id = match_identifier_token()) return id;
  if (at_end()) return std::nullopt;
  const Token& t = token_list[current];
  if (t.token_type == TokenType::String) return identifier_node(advance_text(), true);
  if (t.token_type == TokenType::Var) return identifier_node(advance_text(), false);
  return std::nullopt;
}

MaybeExpr Parser::parse_option_value() {
  TRY_ASSIGN(std::optional<Expression> literal, parse_string_literal());
  if (literal) return literal;
  TRY_ASSIGN(std::optional<Expression> number, parse_number());
  if (number) return number;
  // UNKNOWN may arrive as a keyword token or as a plain word.
  if (match_token(TokenType::Null) || match_text("UNKNOWN")) return std::optional<Expression>(Expression());
  if (match_token(TokenType::True))
    return std::optional<Expression>(Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true}));
  if (match_token(TokenType::False))
    return std::optional<Expression>(Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = false}));
  TRY_ASSIGN(std::optional<Expression> star, parse_star_with_modifiers());
  if (star) return star;
  if (auto id = match_identifier_token()) return id;
  if (auto var = parse_variable()) return var;
  if (current_is_keyword()) return std::optional<Expression>(identifier_node(advance_text(), false));
  return std::optional<Expression>();
}

std::optional<Expression> Parser::parse_variable() {
  if (check(TokenType::Var)) return Expression::make<NodeKind::Var>(Var{.this_ = advance_text()});
  return match_parameter();
}

std::string simple_expression_text(const Expression& node) {
  return stack_guard::run([&]() -> std::string {
    switch (node.kind()) {
      case NodeKind::Literal: {
        const Literal& lit = node.as<Literal>();
        if (const auto* s = lit.get_if<Literal::String>()) return "'" + s->value + "'";
        if (const auto* n = lit.get_if<Literal::Number>()) return n->value;
        return "?";
      }
      case NodeKind::Boolean: return node.as<BooleanLiteral>().value ? "TRUE" : "FALSE";
      case NodeKind::Null: return "NULL";
      case NodeKind::Identifier: return node.as<Identifier>().name;
      case NodeKind::Column: {
        const Column& col = node.as<Column>();
        auto part = [](const Identifier& id) { return id.quoted ? "\"" + id.name + "\"" : id.name; };
        if (!col.table) return part(col.name);
        return part(*col.table) + "." + part(col.name);
      }
      case NodeKind::Function: {
        const Function& f = node.as<Function>();
        std::string out = f.name + "(";
        for (std::size_t i = 0; i < f.args.size(); ++i) {
          if (i) out += ", ";
          out += simple_expression_text(f.args[i]);
        }
        return out + ")";
      }
      default: return "?";
    }
  });
}

// ---- small shared helpers ----

std::optional<IntervalUnit> interval_unit_from_abbreviation(std::string_view text) {
  struct Entry {
    std::string_view text;
    IntervalUnit unit;
  };
  using U = IntervalUnit;
  static constexpr Entry kTable[] = {
      {"Y", U::Year},          {"YR", U::Year},          {"YY", U::Year},           {"YEAR", U::Year},
      {"YYYY", U::Year},       {"Q", U::Quarter},        {"QQ", U::Quarter},        {"QTR", U::Quarter},
      {"QUARTER", U::Quarter}, {"MM", U::Month},         {"MON", U::Month},         {"MONTH", U::Month},
      {"W", U::Week},          {"WK", U::Week},          {"WW", U::Week},           {"WEEK", U::Week},
      {"D", U::Day},           {"DD", U::Day},           {"DAY", U::Day},           {"H", U::Hour},
      {"HH", U::Hour},         {"HR", U::Hour},          {"HOUR", U::Hour},         {"N", U::Minute},
      {"MI", U::Minute},       {"MIN", U::Minute},       {"MINUTE", U::Minute},     {"S", U::Second},
      {"SS", U::Second},       {"SEC", U::Second},       {"SECOND", U::Second},     {"MS", U::Millisecond},
      {"MSEC", U::Millisecond}, {"MSECOND", U::Millisecond}, {"MILLISEC", U::Millisecond},
      {"MILLISECON", U::Millisecond}, {"MILLISECOND", U::Millisecond}, {"US", U::Microsecond},
      {"MCS", U::Microsecond}, {"USEC", U::Microsecond}, {"USECOND", U::Microsecond},
      {"MICROSEC", U::Microsecond}, {"MICROSECOND", U::Microsecond}, {"NS", U::Nanosecond},
      {"NSEC", U::Nanosecond}, {"NSECOND", U::Nanosecond}, {"NANOSEC", U::Nanosecond},
      {"NANOSECOND", U::Nanosecond},
  };
  for (const Entry& e : kTable)
    if (e.text == text) return e.unit;
  return std::nullopt;
}

std::optional<int64_t> literal_i64_value(const Expression& node) {
  const Literal* lit = node.get_if<Literal>();
  if (!lit) return std::nullopt;
  const auto* number = lit->get_if<Literal::Number>();
  if (!number) return std::nullopt;
  return parse_i64(number->value);
}

void parenthesised_token_text(Parser& parser, std::string& out) {
  if (!parser.check(TokenType::LParen)) return;
  parser.advance();
  out += '(';
  std::size_t depth = 1;
  bool after_comma = false;
  while (!parser.at_end() && depth > 0) {
    const Token& t = parser.token_list[parser.current++];
    if (t.token_type == TokenType::RParen) {
      if (depth == 1) break;
      --depth;
    } else if (t.token_type == TokenType::LParen) {
      ++depth;
    }
    if (after_comma) out += ' ';
    if (t.token_type == TokenType::String) {
      out += '\'';
      out += t.text();
      out += '\'';
    } else {
      out += t.text();
    }
    after_comma = t.token_type == TokenType::Comma;
  }
  out += ')';
}

std::optional<PseudocolumnKind> pseudocolumn_kind_from_name(std::string_view text) {
  struct Entry {
    std::string_view name;
    PseudocolumnKind kind;
  };
  static constexpr Entry kTable[] = {
      {"ROWNUM", PseudocolumnKind::Rownum},   {"ROWID", PseudocolumnKind::Rowid},
      {"LEVEL", PseudocolumnKind::Level},     {"SYSDATE", PseudocolumnKind::Sysdate},
      {"OBJECT_ID", PseudocolumnKind::ObjectId}, {"OBJECT_VALUE", PseudocolumnKind::ObjectValue},
  };
  for (const Entry& e : kTable)
    if (equals_ignore_ascii_case(text, e.name)) return e.kind;
  return std::nullopt;
}

bool is_time_or_local_word(std::string_view word) {
  return equals_ignore_ascii_case(word, "time") || equals_ignore_ascii_case(word, "local");
}

std::string index_type_or_default(std::optional<std::string> index_type) {
  return index_type ? std::move(*index_type) : std::string("COLUMNSTORE");
}

void append_raw_option_nodes(std::span<const std::pair<std::string, std::string>> pairs, std::vector<Expression>& out) {
  for (const auto& [key, value] : pairs) out.push_back(Expression::make<NodeKind::Raw>(Raw{.sql = key + "=" + value}));
}

}  // namespace zsql
