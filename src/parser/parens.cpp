// Parenthesised forms: subqueries, VALUES, tuples, parenthesised expressions, lambdas with a
// parameter list and raw EXPLAIN text; the alias after AS; VALUES rows.
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/postfix_internal.hpp"
#include "parser/primary_support.hpp"

namespace zsql {

using namespace postfix_detail;

namespace {

constexpr std::string_view kExplainWords[] = {"AST", "PLAN", "QUERY", "SYNTAX", "CURRENT", "PIPELINE", "ESTIMATE"};

bool is_explain_statement_start(TokenType t) {
  switch (t) {
    case TokenType::Select:
    case TokenType::Set:
    case TokenType::System:
    case TokenType::Create:
    case TokenType::Drop:
    case TokenType::Insert:
    case TokenType::Table:
    case TokenType::Alter:
      return true;
    default:
      return false;
  }
}

// (EXPLAIN ...) inside parentheses is kept as text: EXPLAIN followed by a statement, an EXPLAIN
// kind word, or a setting `name =`.
bool at_explain_text(const Parser& p) {
  if (!p.check(TokenType::Var) || !equals_upper(p.current_text(), "EXPLAIN")) return false;
  const Token* next = p.peek_nth(1);
  if (!next) return false;
  if (is_explain_statement_start(next->token_type)) return true;
  for (std::string_view w : kExplainWords)
    if (equals_upper(next->text(), w)) return true;
  const Token* after = p.peek_nth(2);
  return next->token_type == TokenType::Var && after && after->token_type == TokenType::Eq;
}

// ClickHouse (a, b) -> body: names separated by commas, `)` and `->`; consumes nothing.
bool at_clickhouse_parameter_list(const Parser& p) {
  std::size_t i = p.current;
  const auto& tokens = p.token_list;
  auto is_param_name = [](TokenType t) { return is_name_token(t) || is_keyword(t); };
  if (i >= tokens.size() || !is_param_name(tokens[i].token_type)) return false;
  ++i;
  while (i < tokens.size() && tokens[i].token_type == TokenType::Comma) {
    ++i;
    if (i >= tokens.size() || !is_param_name(tokens[i].token_type)) return false;
    ++i;
  }
  return i + 1 < tokens.size() && tokens[i].token_type == TokenType::RParen && tokens[i + 1].token_type == TokenType::Arrow;
}

bool is_set_operation(const Expression& e) {
  return e.is(NodeKind::Union) || e.is(NodeKind::Intersect) || e.is(NodeKind::Except);
}

std::vector<std::string> joined_comments(std::vector<std::string> first, std::span<const std::string_view> second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// ORDER BY / LIMIT / OFFSET after a parenthesised set operation; the set operation is wrapped in a
// `Subquery` carrying them when at least one is present (always when `always_wrap`).
Result<Expression> set_operation_modifiers(Parser& p, Expression set_operation, bool always_wrap) {
  std::optional<OrderBy> order_by;
  std::optional<Limit> limit;
  std::optional<Offset> offset;
  if (p.match_token(TokenType::Order)) {
    TRY(p.expect_token(TokenType::By));
    TRY_ASSIGN(Expression order, p.parse_order_by_list());
    if (order.is(NodeKind::OrderBy)) order_by = std::move(order.as<OrderBy>());
  }
  if (p.match_token(TokenType::Limit)) {
    TRY_ASSIGN(Expression e, p.parse_expression_guarded());
    limit = Limit{.this_ = std::move(e), .percent = false, .comments = {}};
  }
  if (p.match_token(TokenType::Offset)) {
    TRY_ASSIGN(Expression e, p.parse_expression_guarded());
    offset = Offset{.this_ = std::move(e), .rows = std::nullopt};
  }
  if (!always_wrap && !order_by && !limit && !offset) return set_operation;
  Subquery s;
  s.this_ = std::move(set_operation);
  s.order_by = std::move(order_by);
  s.limit = std::move(limit);
  s.offset = std::move(offset);
  return Expression::make<NodeKind::Subquery>(std::move(s));
}

// The one parameter of `(x) -> body` / ClickHouse `(x -> body)`.
std::optional<Identifier> lambda_parameter(Expression& e) {
  if (e.is(NodeKind::Identifier)) return std::move(e.as<Identifier>());
  if (e.is(NodeKind::Column)) return std::move(e.as<Column>().name);
  return std::nullopt;
}

Result<Expression> lambda_body(Parser& p, std::vector<Identifier> params) {
  TRY_ASSIGN(Expression body, p.parse_expression_guarded());
  return lambda_node(std::move(params), std::move(body));
}

// Whether the AS after a tuple belongs to a cast: CAST((a, b) AS Tuple(...)).
bool as_belongs_to_cast(const Parser& p) {
  const Token* n = p.peek_nth(1);
  const Token* m = p.peek_nth(2);
  if (!n || !m) return false;
  const TokenType nt = n->token_type;
  const TokenType mt = m->token_type;
  bool type_head = nt == TokenType::Identifier || nt == TokenType::Var || nt == TokenType::Nullable ||
                   nt == TokenType::Array || nt == TokenType::Struct;
  if (type_head && (mt == TokenType::LParen || mt == TokenType::Lt)) return true;
  bool name = nt == TokenType::Identifier || nt == TokenType::Var || is_keyword(nt);
  return name && mt == TokenType::RParen;
}

// An item of a tuple after its first: an expression with an optional AS alias.
Result<Expression> tuple_item(Parser& p, bool keyword_name_reader) {
  TRY_ASSIGN(Expression item, p.parse_expression_guarded());
  if (p.match_token(TokenType::As)) {
    if (keyword_name_reader) {
      const bool quoted = p.check(TokenType::QuotedIdentifier);
      TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
      return alias_node(std::move(item), make_identifier(std::move(name), quoted));
    }
    TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
    return alias_node(std::move(item), std::move(name));
  }
  return item;
}

Expression tuple_node(std::vector<Expression> items) {
  return Expression::make<NodeKind::Tuple>(Tuple{.expressions = std::move(items)});
}

}  // namespace

Result<Expression> Parser::parse_paren_form(std::vector<std::string> paren_trailing_comments) {
  const std::size_t open_index = current == 0 ? 0 : current - 1;

  // (VALUES ...)
  if (check(TokenType::Values)) {
    TRY_ASSIGN(Expression values, parse_values(true));
    TRY_ASSIGN(Token close, expect_token(TokenType::RParen));
    Subquery s;
    s.this_ = std::move(values);
    s.trailing_comments = copy_comments(close.trailing_comments());
    return Expression::make<NodeKind::Subquery>(std::move(s));
  }
  const bool explain = at_explain_text(*this);

  // () -> body, () => body, ()
  if (match_token(TokenType::RParen)) {
    if (match_token(TokenType::Arrow) || match_token(TokenType::FArrow)) return lambda_body(*this, {});
    return parse_postfix_operators(tuple_node({}));
  }

  // ClickHouse (a, b) -> body
  if (dialect_is(DialectType::ClickHouse) && at_clickhouse_parameter_list(*this)) {
    std::vector<Identifier> params;
    do {
      const bool quoted = check(TokenType::QuotedIdentifier);
      params.push_back(make_identifier(advance_text(), quoted));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
    TRY(expect_token(TokenType::Arrow));
    return lambda_body(*this, std::move(params));
  }

  // A query (or EXPLAIN text) in parentheses.
  if (explain || check(TokenType::Select) || check(TokenType::With) || check(TokenType::From)) {
    Subquery s;
    if (explain) {
      s.this_ = take_raw_text_until_close();
    } else {
      TRY_ASSIGN(s.this_, parse_statement());
    }
    if (match_token(TokenType::Limit)) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      s.limit = Limit{.this_ = std::move(e), .percent = false, .comments = {}};
    }
    if (match_token(TokenType::Offset)) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      s.offset = Offset{.this_ = std::move(e), .rows = std::nullopt};
    }
    TRY_ASSIGN(Token close, expect_token(TokenType::RParen));
    s.modifiers_inside = s.limit.has_value() || s.offset.has_value();
    s.trailing_comments = copy_comments(close.trailing_comments());
    TRY_ASSIGN(Expression result, parse_set_operations(Expression::make<NodeKind::Subquery>(std::move(s))));
    if (is_set_operation(result)) {
      TRY_ASSIGN(result, set_operation_modifiers(*this, std::move(result), false));
    }
    return parse_postfix_operators(std::move(result));
  }

  // ((...)) and what follows the inner form.
  if (check(TokenType::LParen)) {
    TRY_ASSIGN(Expression e, parse_expression_guarded());
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(Identifier alias, parse_alias_name());
      e = alias_node(std::move(e), std::move(alias));
    }
    if (check(TokenType::Comma)) {
      std::vector<Expression> items;
      items.push_back(std::move(e));
      while (match_token(TokenType::Comma)) {
        if (check(TokenType::RParen)) break;
        TRY_ASSIGN(Expression item, tuple_item(*this, /*keyword_name_reader=*/true));
        items.push_back(std::move(item));
      }
      TRY(expect_token(TokenType::RParen));
      return parse_postfix_operators(tuple_node(std::move(items)));
    }
    TRY_ASSIGN(Token close, expect_token(TokenType::RParen));
    if ((check(TokenType::Union) || check(TokenType::Intersect) || check(TokenType::Except)) &&
        e.is(NodeKind::Subquery)) {
      TRY_ASSIGN(Expression result, parse_set_operations(std::move(e.as<Subquery>().this_)));
      return set_operation_modifiers(*this, std::move(result), true);
    }
    std::vector<std::string> comments = joined_comments(std::move(paren_trailing_comments), close.trailing_comments());
    return call_suffixes(*this, Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(e), .trailing_comments = std::move(comments)}));
  }

  // Any other expression: a parenthesised expression, a tuple or a lambda.
  TRY_ASSIGN(Expression e, parse_expression_guarded());
  if (match_token(TokenType::As)) {
    TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
    e = alias_node(std::move(e), std::move(alias));
  }
  if (match_token(TokenType::Comma)) {
    std::vector<Expression> items;
    items.push_back(std::move(e));
    if (!match_token(TokenType::RParen)) {
      bool closed = false;
      for (;;) {
        TRY_ASSIGN(Expression item, tuple_item(*this, /*keyword_name_reader=*/false));
        items.push_back(std::move(item));
        if (!match_token(TokenType::Comma)) break;
        if (match_token(TokenType::RParen)) {
          closed = true;
          break;
        }
      }
      if (!closed) TRY(expect_token(TokenType::RParen));
      if (match_token(TokenType::Arrow)) {
        std::vector<Identifier> params;
        bool all_names = true;
        for (Expression& item : items) {
          if (auto param = lambda_parameter(item)) params.push_back(std::move(*param));
          else all_names = false;
        }
        TRY_ASSIGN(Expression body, parse_expression_guarded());
        if (all_names) return lambda_node(std::move(params), std::move(body));
        // Not a parameter list: keep the text as written.
        std::string sql = has_source ? source_slice(token_list[open_index].start, previous_token().end)
                                     : tokens_to_text(open_index, current);
        return Expression::make<NodeKind::Raw>(Raw{.sql = std::move(sql)});
      }
    }
    Expression tuple = tuple_node(std::move(items));
    if (check(TokenType::As) && !as_belongs_to_cast(*this)) {
      advance();
      const bool quoted = check(TokenType::QuotedIdentifier);
      TRY_ASSIGN(std::string name, expect_identifier_name());
      tuple = alias_node(std::move(tuple), make_identifier(std::move(name), quoted));
    }
    return parse_postfix_operators(std::move(tuple));
  }
  if (dialect_is(DialectType::ClickHouse) && match_token(TokenType::Arrow)) {
    std::optional<Identifier> param = lambda_parameter(e);
    if (!param) return error_at_current("Expected identifier as lambda parameter");
    std::vector<Identifier> params;
    params.push_back(std::move(*param));
    TRY_ASSIGN(Expression lambda, lambda_body(*this, std::move(params)));
    TRY(expect_token(TokenType::RParen));
    return Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(lambda), .trailing_comments = {}});
  }
  TRY_ASSIGN(Token close, expect_token(TokenType::RParen));
  if (match_token(TokenType::Arrow)) {
    std::optional<Identifier> param = lambda_parameter(e);
    if (!param) return error_at_current("Expected identifier as lambda parameter");
    std::vector<Identifier> params;
    params.push_back(std::move(*param));
    return lambda_body(*this, std::move(params));
  }
  std::vector<std::string> comments = joined_comments(std::move(paren_trailing_comments), close.trailing_comments());
  return call_suffixes(*this, Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(e), .trailing_comments = std::move(comments)}));
}

Result<Identifier> Parser::parse_alias_name() {
  const bool clickhouse_keyword =
      dialect_is(DialectType::ClickHouse) && !token_list.empty() && is_keyword(peek_token().token_type);
  if (at_end()) {
    if (clickhouse_keyword) return make_identifier(token_list.back().text_to_string());
    return error_at_current("Expected identifier, got end of input");
  }
  const TokenType t = peek_token().token_type;
  bool accepted = is_name_token(t) || current_is_nonreserved_keyword() || clickhouse_keyword;
  switch (t) {
    case TokenType::All:
    case TokenType::Full:
    case TokenType::Left:
    case TokenType::Next:
    case TokenType::Only:
    case TokenType::Outer:
    case TokenType::Right:
    case TokenType::If:
      accepted = true;
      break;
    default:
      break;
  }
  const bool duckdb_string = t == TokenType::String && dialect_is(DialectType::DuckDB);
  if (!accepted && !duckdb_string)
    return error_at_current_with_string("Expected identifier, got " + std::string(token_type_name(t)));
  const bool quoted = t == TokenType::QuotedIdentifier || duckdb_string;
  return make_identifier(advance_text(), quoted);
}

Expression Parser::take_raw_text_until_close() {
  const std::size_t first = current;
  std::size_t depth = 0;
  while (!at_end()) {
    const TokenType t = peek_token().token_type;
    if (t == TokenType::LParen) {
      ++depth;
    } else if (t == TokenType::RParen) {
      if (depth == 0) break;
      --depth;
    } else if (t == TokenType::Semicolon && depth == 0) {
      break;
    }
    advance();
  }
  std::string text;
  if (current > first) text = raw_token_text(*this, first, current, token_list[current - 1].end);
  return Expression::make<NodeKind::Command>(Command{.this_ = std::move(text)});
}

// ---- VALUES ----

Result<Expression> Parser::parse_values(bool allow_set_operations) {
  TRY(expect_token(TokenType::Values));
  Values values;
  if (check(TokenType::LParen)) {
    for (;;) {
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(std::vector<Expression> row, parse_values_row());
      TRY(expect_token(TokenType::RParen));
      values.expressions.push_back(Tuple{.expressions = std::move(row)});
      if (!match_token(TokenType::Comma)) break;
      // ClickHouse tolerates a comma after the last row.
      if (dialect_is(DialectType::ClickHouse) && !check(TokenType::LParen)) break;
    }
  } else {
    for (;;) {
      TRY_ASSIGN(Expression item, parse_expression_guarded());
      std::vector<Expression> row;
      row.push_back(std::move(item));
      values.expressions.push_back(Tuple{.expressions = std::move(row)});
      if (!match_token(TokenType::Comma)) break;
    }
  }
  if (check(TokenType::Var)) {
    values.alias = make_identifier(advance_text());
  } else if (match_token(TokenType::As)) {
    const bool quoted = check(TokenType::QuotedIdentifier);
    TRY_ASSIGN(std::string name, expect_identifier_name());
    values.alias = make_identifier(std::move(name), quoted);
  }
  if (values.alias && match_token(TokenType::LParen)) {
    TRY_ASSIGN(values.column_aliases, parse_identifier_list());
    TRY(expect_token(TokenType::RParen));
  }
  Expression node = Expression::make<NodeKind::Values>(std::move(values));
  if (!allow_set_operations) return node;
  return parse_set_operations(std::move(node));
}

Result<std::vector<Expression>> Parser::parse_values_row() {
  std::vector<Expression> items;
  items.reserve(4);  // rows are mostly short: one allocation instead of growing 1, 2, 4
  for (;;) {
    Expression item;
    if (match_token(TokenType::Default)) {
      item = Expression::make<NodeKind::Var>(Var{.this_ = "DEFAULT"});
    } else if (std::optional<Expression> literal = primary_support::parse_lone_literal_item(*this)) {
      item = std::move(*literal);
    } else {
      TRY_ASSIGN(item, parse_expression_guarded());
      if (is_literal_like(item)) {
        auto comments = previous_token().trailing_comments();
        if (!comments.empty()) item = annotated_node(std::move(item), copy_comments(comments));
      }
    }
    if (match_token(TokenType::As)) {
      TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
      item = alias_node(std::move(item), std::move(name));
    }
    items.push_back(std::move(item));
    if (!match_token(TokenType::Comma)) return items;
    if (check(TokenType::RParen)) return items;
  }
}

}  // namespace zsql
