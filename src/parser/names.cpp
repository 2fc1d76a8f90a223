// Identifiers and names: which tokens may stand as a name, the dialect name forms, table names,
// dotted names, simple calls and ON CLUSTER.
#include <algorithm>
#include <array>

#include "function_registry/function_registry.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

bool is_name_token(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}

// Which keywords a name routine accepts as names.
enum class KeywordsAsNames : uint8_t { None, NonReserved, All };

// The dialect name forms a routine recognises besides plain names and keywords.
struct NameForms {
  KeywordsAsNames keywords;
  bool digit_prefixed;  // MySQL 1col
  bool parameter;       // $1 / ? as a name
};

CoreError expected_identifier(const Parser& p) {
  std::string message = "Expected identifier, got ";
  message += p.at_end() ? std::string_view("end of input") : token_type_name(p.peek_token().token_type);
  return p.error_at_current_with_string(std::move(message));
}

Identifier make_identifier(std::string name, bool quoted) {
  return Identifier{.name = std::move(name), .quoted = quoted, .trailing_comments = {}, .span = std::nullopt};
}

Result<Identifier> read_name(Parser& p, NameForms forms) {
  if (p.at_end()) return expected_identifier(p);
  const Token& t = p.peek_token();
  if (is_name_token(t.token_type)) {
    p.advance();
    return make_identifier(t.text_to_string(), t.token_type == TokenType::QuotedIdentifier);
  }
  bool keyword_ok = forms.keywords == KeywordsAsNames::All ? p.current_is_keyword()
                    : forms.keywords == KeywordsAsNames::NonReserved ? p.current_is_nonreserved_keyword()
                                                                       : false;
  if (keyword_ok) {
    p.advance();
    return make_identifier(t.text_to_string(), false);
  }
  if (forms.digit_prefixed) {
    if (auto joined = p.parse_digit_prefixed_identifier()) return std::move(*joined);
  }
  if (forms.parameter && t.token_type == TokenType::Parameter) {
    p.advance();
    std::string_view text = t.text();
    bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string name = digits ? "$" : "?";
    if (digits) name += text;
    return make_identifier(std::move(name), false);
  }
  if (t.token_type == TokenType::LBrace && p.dialect_is(DialectType::ClickHouse)) {
    TRY_ASSIGN(std::optional<Expression> param, p.parse_query_parameter());
    if (!param) return expected_identifier(p);
    const Parameter& q = param->as<Parameter>();
    std::string name = "{";
    name += q.name.value_or("");
    name += ": ";
    name += q.expression.value_or("");
    name += "}";
    return make_identifier(std::move(name), false);
  }
  return expected_identifier(p);
}

constexpr NameForms kPlainName{KeywordsAsNames::None, true, false};
constexpr NameForms kNameOrKeyword{KeywordsAsNames::All, true, true};
constexpr NameForms kNameOrNonReserved{KeywordsAsNames::NonReserved, true, false};
constexpr NameForms kNameTextOrKeyword{KeywordsAsNames::All, false, false};
constexpr NameForms kNameTextOrNonReserved{KeywordsAsNames::NonReserved, false, false};
constexpr NameForms kNameText{KeywordsAsNames::None, false, false};

Result<std::string> read_name_text(Parser& p, NameForms forms) {
  TRY_ASSIGN(Identifier id, read_name(p, forms));
  return std::move(id.name);
}

Expression identifier_node(Identifier id) { return Expression::make<NodeKind::Identifier>(std::move(id)); }

}  // namespace

Result<Identifier> Parser::expect_identifier() { return read_name(*this, kPlainName); }
Result<Identifier> Parser::expect_identifier_or_keyword() { return read_name(*this, kNameOrKeyword); }
Result<Identifier> Parser::expect_identifier_or_nonreserved_keyword() { return read_name(*this, kNameOrNonReserved); }
Result<std::string> Parser::expect_identifier_or_keyword_name() { return read_name_text(*this, kNameTextOrKeyword); }
Result<std::string> Parser::expect_identifier_or_nonreserved_keyword_name() {
  return read_name_text(*this, kNameTextOrNonReserved);
}
Result<std::string> Parser::expect_identifier_name() { return read_name_text(*this, kNameText); }

std::optional<Expression> Parser::match_identifier_token() {
  if (!check(TokenType::Identifier) && !check(TokenType::QuotedIdentifier)) return std::nullopt;
  const Token& t = token_list[current++];
  return identifier_node(make_identifier(t.text_to_string(), t.token_type == TokenType::QuotedIdentifier));
}

std::optional<Identifier> Parser::parse_digit_prefixed_identifier() {
  if (!dialect_is(DialectType::MySQL) || !check(TokenType::Number)) return std::nullopt;
  auto joins = [](const Token& prev, const Token* next) {
    return next && (next->token_type == TokenType::Identifier || next->token_type == TokenType::Var) &&
           next->start == prev.end;
  };
  if (!joins(token_list[current], peek_nth(1))) return std::nullopt;
  std::string name = token_list[current].text_to_string();
  ++current;
  while (joins(token_list[current - 1], peek_nth(0))) name += token_list[current++].text();
  return make_identifier(std::move(name), true);
}

MaybeExpr Parser::parse_query_parameter() {
  if (!dialect_is(DialectType::ClickHouse) || !check(TokenType::LBrace)) return std::optional<Expression>();
  const std::size_t brace = current;
  current = brace + 1;
  bool name_ok = !at_end() && (is_name_token(token_list[current].token_type) || current_is_nonreserved_keyword());
  if (!name_ok || !check_next(TokenType::Colon)) {
    current = brace;
    return std::optional<Expression>();
  }
  std::string name = token_list[current].text_to_string();
  current += 2;
  const std::size_t type_start = current;
  const char* kUnclosed = "Expected } in ClickHouse query parameter";
  std::size_t parens = 0, brackets = 0, i = type_start;
  for (;; ++i) {
    if (i >= token_list.size()) return error_at_index(token_list.size() - 1, kUnclosed);
    TokenType t = token_list[i].token_type;
    if (t == TokenType::LParen) ++parens;
    else if (t == TokenType::LBracket) ++brackets;
    else if (t == TokenType::RParen) {
      if (parens == 0) return error_at_index(i, kUnclosed);
      --parens;
    } else if (t == TokenType::RBracket) {
      if (brackets == 0) return error_at_index(i, kUnclosed);
      --brackets;
    } else if (t == TokenType::RBrace && parens == 0 && brackets == 0) {
      if (i == type_start) return error_at_index(i, kUnclosed);
      break;
    }
  }
  current = i + 1;
  std::string type = tokens_to_text(type_start, i);
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t b = 0, e = type.size();
  while (b < e && is_space(type[b])) ++b;
  while (e > b && is_space(type[e - 1])) --e;
  if (b == e) return error_at_current("Expected parameter kind in ClickHouse query parameter");
  return std::optional<Expression>(Expression::make<NodeKind::Parameter>(Parameter{
      .name = std::move(name),
      .index = std::nullopt,
      .style = ParameterStyle::Brace,
      .quoted = false,
      .string_quoted = false,
      .expression = type.substr(b, e - b),
  }));
}

Result<TableRef> Parser::parse_table_name() {
  TableRef table;
  if (!at_end())
    for (std::string_view c : token_list[current].comments()) table.leading_comments.emplace_back(c);

  if (check_word("IDENTIFIER") && check_next(TokenType::LParen)) {
    current += 2;
    Expression arg;
    if (check(TokenType::Parameter) || check(TokenType::Placeholder)) {
      ++current;
      arg = Expression::make<NodeKind::Placeholder>(Placeholder{.index = std::nullopt});
    } else if (check(TokenType::String)) {
      arg = Expression::make<NodeKind::Literal>(Literal(Literal::String{.value = advance_text()}));
    } else if (match_token(TokenType::Dollar)) {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      arg = Expression::make<NodeKind::Var>(Var{.this_ = "$" + name});
    } else {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      arg = identifier_node(make_identifier(std::move(name), false));
    }
    TRY(expect_token(TokenType::RParen));
    std::vector<Expression> args;
    args.push_back(std::move(arg));
    table.identifier_func = Expression::make<NodeKind::Function>(Function{.name = "IDENTIFIER", .args = std::move(args)});
  } else {
    TRY_ASSIGN(Identifier first, parse_table_name_part());
    const bool bigquery = dialect_is(DialectType::BigQuery);
    auto star_name = [] { return make_identifier("*", false); };
    if (!check(TokenType::Dot)) {
      table.name = std::move(first);
    } else if (check_next(TokenType::Dot)) {
      current += 2;
      TRY_ASSIGN(Identifier second, parse_table_name_part());
      table.catalog = std::move(first);
      table.schema = make_identifier("", false);
      table.name = std::move(second);
    } else if (bigquery && check_next(TokenType::Star)) {
      current += 2;
      table.schema = std::move(first);
      table.name = star_name();
    } else {
      ++current;
      TRY_ASSIGN(Identifier second, parse_table_name_part());
      if (match_token(TokenType::Dot)) {
        if (bigquery && match_token(TokenType::Star)) {
          table.name = star_name();
        } else {
          TRY_ASSIGN(Identifier third, parse_table_name_part());
          table.name = std::move(third);
        }
        table.catalog = std::move(first);
        table.schema = std::move(second);
      } else {
        table.schema = std::move(first);
        table.name = std::move(second);
      }
    }
  }
  table.trailing_comments = previous_trailing_comments();
  return table;
}

// ---- dotted names ----

std::optional<Expression> Parser::match_parameter() {
  if (check(TokenType::Parameter)) {
    std::string name = advance_text();
    return Expression::make<NodeKind::Parameter>(Parameter{.name = std::move(name), .style = ParameterStyle::Colon});
  }
  if (match_token(TokenType::Placeholder)) return Expression::make<NodeKind::Placeholder>(Placeholder{});
  return std::nullopt;
}

namespace {

// Keywords that may stand as one part of a dotted name.
constexpr std::array kDottedNameKeywords = {
    TokenType::Database, TokenType::Column,    TokenType::Schema,    TokenType::Table,     TokenType::All,
    TokenType::Anti,     TokenType::Apply,     TokenType::Asc,       TokenType::Begin,     TokenType::Cache,
    TokenType::Cluster,  TokenType::Comment,   TokenType::Commit,    TokenType::Constraint, TokenType::Copy,
    TokenType::Cube,     TokenType::Delete,    TokenType::Desc,      TokenType::Describe,  TokenType::End,
    TokenType::Execute,  TokenType::Filter,    TokenType::First,     TokenType::Format,    TokenType::Full,
    TokenType::Function, TokenType::Index,     TokenType::Keep,      TokenType::Left,      TokenType::Limit,
    TokenType::Load,     TokenType::Match,     TokenType::Merge,     TokenType::Natural,   TokenType::Next,
    TokenType::Offset,   TokenType::Over,      TokenType::Partition, TokenType::Pivot,     TokenType::Procedure,
    TokenType::Range,    TokenType::Recursive, TokenType::Refresh,   TokenType::Rename,    TokenType::Replace,
    TokenType::References, TokenType::Right,   TokenType::Rollup,    TokenType::Row,       TokenType::Rows,
    TokenType::Semi,     TokenType::Sequence,  TokenType::Set,       TokenType::Show,      TokenType::Temporary,
    TokenType::Top,      TokenType::Truncate,  TokenType::Unpivot,   TokenType::Update,    TokenType::Use,
    TokenType::View,     TokenType::Volatile,  TokenType::Window,    TokenType::Unique,    TokenType::Analyze,
    TokenType::Last,     TokenType::Type,
};

std::string strip_one_quote_pair(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    return std::string(text.substr(1, text.size() - 2));
  return std::string(text);
}

}  // namespace

std::optional<Expression> Parser::parse_dotted_name_part() {
  if (auto named = parse_name_or_string()) return named;
  if (check(TokenType::String)) {
    // parse_name_or_string takes plain strings; this keeps the rule for string kinds it leaves.
    std::string name = strip_one_quote_pair(advance_text());
    return identifier_node(make_identifier(std::move(name), true));
  }
  if (auto param = match_parameter()) return param;
  if (!at_end() && std::find(kDottedNameKeywords.begin(), kDottedNameKeywords.end(), token_list[current].token_type) !=
                       kDottedNameKeywords.end())
    return identifier_node(make_identifier(advance_text(), false));
  return std::nullopt;
}

std::optional<Expression> Parser::parse_dotted_name() {
  std::vector<Identifier> parts;
  auto read_part = [&]() -> bool {
    std::optional<Expression> part = parse_dotted_name_part();
    if (!part) return false;
    if (Identifier* id = part->get_if<Identifier>()) parts.push_back(std::move(*id));
    else parts.push_back(make_identifier("", false));
    return true;
  };
  if (!read_part()) return std::nullopt;
  while (match_token(TokenType::Dot))
    if (!read_part()) break;
  TableRef table;
  const std::size_t n = parts.size();
  table.name = std::move(parts[n - 1]);
  if (n >= 2) table.schema = std::move(parts[n - 2]);
  if (n >= 3) table.catalog = std::move(parts[n - 3]);
  return expression_from_table_ref(std::move(table));
}

// ---- simple calls ----

namespace {

constexpr std::array kNiladicTokenTypes = {
    TokenType::CurrentDate,    TokenType::CurrentDateTime, TokenType::CurrentTime,   TokenType::CurrentTimestamp,
    TokenType::CurrentUser,    TokenType::CurrentRole,     TokenType::CurrentSchema, TokenType::CurrentCatalog,
    TokenType::LocalTime,      TokenType::LocalTimestamp,  TokenType::SysTimestamp,  TokenType::UtcDate,
    TokenType::UtcTime,        TokenType::UtcTimestamp,    TokenType::SessionUser,
};

// Token kinds after which `(` opens a call in a simple call position.
constexpr std::array kCallNameTokenTypes = {
    TokenType::Identifier, TokenType::Var,   TokenType::Index, TokenType::Insert, TokenType::Left,
    TokenType::Replace,    TokenType::Right, TokenType::Row,   TokenType::If,
};

bool is_string_kind(TokenType t) {
  switch (t) {
    case TokenType::String:
    case TokenType::DollarString:
    case TokenType::TripleDoubleQuotedString:
    case TokenType::TripleSingleQuotedString:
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

template <std::size_t N>
bool contains(const std::array<TokenType, N>& set, TokenType t) {
  return std::find(set.begin(), set.end(), t) != set.end();
}

// Whether a name (any letter case) is one of the functions written without parentheses. The
// longest such name is short, so longer names are refused without looking them up.
bool is_niladic_function_name(std::string_view name, bool clickhouse) {
  char buffer[32];
  if (name.size() > sizeof buffer) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  std::string_view upper(buffer, name.size());
  if (clickhouse && upper == "CURRENT_TIMESTAMP") return false;
  return function_registry_contains(upper);
}

}  // namespace

MaybeExpr Parser::parse_odbc_function_escape() {
  bool braced = false;
  if (check(TokenType::LBrace)) {
    const Token* next = peek_nth(1);
    if (next && next->text().size() == 2 && (next->text()[0] | 0x20) == 'f' && (next->text()[1] | 0x20) == 'n') {
      current += 2;
      braced = true;
    }
  }
  TRY_ASSIGN(std::optional<Expression> call, parse_simple_function_call());
  if (braced) match_token(TokenType::RBrace);
  return call;
}

MaybeExpr Parser::parse_simple_function_call() {
  if (at_end()) return std::optional<Expression>();
  const Token& t = token_list[current];
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  // A niladic name counts only when written as a plain word or keyword: a string or a quoted
  // identifier that happens to spell NOW stays what it is.
  const bool quoted = t.token_type == TokenType::QuotedIdentifier || is_string_kind(t.token_type);
  bool niladic = (contains(kNiladicTokenTypes, t.token_type) &&
                  !(clickhouse && t.token_type == TokenType::CurrentTimestamp)) ||
                 (!quoted && is_niladic_function_name(t.text(), clickhouse));
  const bool paren_follows = check_next(TokenType::LParen);
  if (niladic && !paren_follows) {
    ++current;
    return std::optional<Expression>(
        Expression::make<NodeKind::Function>(Function{.name = t.text_to_string(), .no_parens = true}));
  }
  if (!paren_follows || !contains(kCallNameTokenTypes, t.token_type)) return std::optional<Expression>();
  current += 2;
  Function call{.name = t.text_to_string()};
  call.distinct = match_token(TokenType::Distinct);
  TRY_ASSIGN(call.args, parse_plain_call_arguments());
  match_token(TokenType::RParen);
  Expression node = Expression::make<NodeKind::Function>(std::move(call));
  if (match_token(TokenType::Over) && match_token(TokenType::LParen)) {
    TRY_ASSIGN(Expression window, parse_call_window_spec());
    TRY(expect_token(TokenType::RParen));
    WindowSpec& spec = window.as<WindowSpec>();
    Over over{.partition_by = std::move(spec.partition_by),
              .order_by = std::move(spec.order_by),
              .frame = std::move(spec.frame)};
    node = Expression::make<NodeKind::WindowFunction>(WindowFunction{.this_ = std::move(node), .over = std::move(over)});
  }
  return std::optional<Expression>(std::move(node));
}

Result<Expression> Parser::parse_call_window_spec() {
  WindowSpec spec;
  // A window name written first has no field in the window record; it is read and dropped.
  (void)match_identifier_token();
  if ((check(TokenType::Partition) || check(TokenType::Distribute)) && check_next(TokenType::By)) {
    current += 2;
    TRY_ASSIGN(spec.partition_by, parse_expression_list(0));
  }
  if (match_token(TokenType::Sort) || match_token(TokenType::Order)) {
    match_token(TokenType::By);
    for (;;) {
      TRY_ASSIGN(std::optional<Ordered> item, parse_ordered_item());
      if (!item) break;
      spec.order_by.push_back(std::move(*item));
      if (!match_token(TokenType::Comma)) break;
    }
  }
  TRY_ASSIGN(spec.frame, parse_window_frame());
  return Expression::make<NodeKind::Window>(std::move(spec));
}

Maybe<OnCluster> Parser::parse_on_cluster() {
  if (!dialect_is(DialectType::ClickHouse) || !check(TokenType::On) || !check_next(TokenType::Cluster))
    return std::optional<OnCluster>();
  current += 2;
  Expression name;
  if (check(TokenType::String)) {
    TRY_ASSIGN(std::string text, expect_string());
    name = Expression::make<NodeKind::Literal>(Literal(Literal::String{.value = std::move(text)}));
  } else if (auto named = parse_name_or_string()) {
    name = std::move(*named);
  } else if (current_is_nonreserved_keyword()) {
    name = identifier_node(make_identifier(advance_text(), false));
  } else {
    return error_at_current("Expected cluster name after ON CLUSTER");
  }
  return std::optional<OnCluster>(OnCluster{.this_ = std::move(name)});
}

Expression expression_from_column(Column column) { return Expression::make<NodeKind::Column>(std::move(column)); }
Expression expression_from_table_ref(TableRef table) { return Expression::make<NodeKind::Table>(std::move(table)); }

}  // namespace zsql
