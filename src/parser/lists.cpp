// Comma-separated lists: expressions (with named arguments and aliases), identifiers, parenthesised
// assignments, and the ORDER [BY] clause of the special places that use it.
#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/primary_support.hpp"

namespace zsql {

namespace {

bool is_name_token(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}

// ClickHouse operators that may follow an aliased list item (x AS y + 1), with the node they build.
std::optional<NodeKind> operator_after_alias(TokenType t) {
  switch (t) {
    case TokenType::Plus: return NodeKind::Add;
    case TokenType::Dash: return NodeKind::Sub;
    case TokenType::Star: return NodeKind::Mul;
    case TokenType::Slash: return NodeKind::Div;
    case TokenType::Percent: return NodeKind::Mod;
    case TokenType::Eq: return NodeKind::Eq;
    case TokenType::Neq: return NodeKind::Neq;
    case TokenType::Lt: return NodeKind::Lt;
    case TokenType::Lte: return NodeKind::Lte;
    case TokenType::Gt: return NodeKind::Gt;
    case TokenType::Gte: return NodeKind::Gte;
    case TokenType::And: return NodeKind::And;
    case TokenType::Or: return NodeKind::Or;
    default: return std::nullopt;
  }
}

bool is_literal_like(const Expression& e) {
  return e.is(NodeKind::Literal) || e.is(NodeKind::Boolean) || e.is(NodeKind::Null);
}

}  // namespace

// ClickHouse: the predicates that may follow an aliased list item, read as the predicate level
// would read them with the `Alias` as their subject: [NOT] LIKE pattern, [NOT] IN operand,
// [NOT] BETWEEN low AND high, IS [NOT] NULL. Anything else leaves the item and the cursor as they are.
Result<Expression> Parser::parse_predicate_after_alias(Expression aliased) {
  const std::size_t start = current;
  const bool negated = match_token(TokenType::Not);
  Expression node;
  if (match_token(TokenType::Like)) {
    TRY_ASSIGN(Expression pattern, parse_bitwise_or());
    node = Expression::make<NodeKind::Like>(LikeOp{.left = std::move(aliased), .right = std::move(pattern)});
    if (negated) node = Expression::make<NodeKind::Not>(UnaryOp{.this_ = std::move(node)});
    return node;
  }
  if (match_token(TokenType::In)) {
    TRY_ASSIGN(Expression operand, parse_bitwise_or());
    In in{.this_ = std::move(aliased), .not_ = negated};
    if (Tuple* tuple = operand.get_if<Tuple>()) in.expressions = std::move(tuple->expressions);
    else if (operand.is(NodeKind::Subquery)) in.query = std::move(operand);
    else in.expressions.push_back(std::move(operand));
    return Expression::make<NodeKind::In>(std::move(in));
  }
  if (match_token(TokenType::Between)) {
    TRY_ASSIGN(Expression low, parse_bitwise_or());
    TRY(expect_token(TokenType::And));
    TRY_ASSIGN(Expression high, parse_bitwise_or());
    return Expression::make<NodeKind::Between>(
        Between{.this_ = std::move(aliased), .low = std::move(low), .high = std::move(high), .not_ = negated});
  }
  if (!negated && check(TokenType::Is)) {
    const std::size_t is_at = current++;
    const bool is_not = match_token(TokenType::Not);
    if (match_token(TokenType::Null))
      return Expression::make<NodeKind::IsNull>(IsNull{.this_ = std::move(aliased), .not_ = is_not});
    current = is_at;
  }
  current = start;
  return aliased;
}

Result<std::vector<Expression>> Parser::parse_expression_list(std::size_t initial_capacity) {
  std::vector<Expression> items;
  items.reserve(initial_capacity);
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  for (;;) {
    Expression item;
    TRY_ASSIGN(std::optional<Expression> matcher, parse_list_item());
    if (matcher) {
      item = std::move(*matcher);
    } else {
      bool named = false;
      // A named argument: a name (one token) and `:=` or `=>`. The name is read only when the
      // separator follows it.
      const Token* separator_token = peek_nth(1);
      if (separator_token &&
          (separator_token->token_type == TokenType::ColonEq || separator_token->token_type == TokenType::FArrow) &&
          (is_name_token(token_list[current].token_type) || current_is_nonreserved_keyword())) {
        TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
        advance();
        const NamedArgSeparator separator = separator_token->token_type == TokenType::ColonEq
                                                ? NamedArgSeparator::ColonEq
                                                : NamedArgSeparator::DArrow;
        TRY_ASSIGN(Expression value, parse_expression_guarded());
        item = Expression::make<NodeKind::NamedArgument>(
            NamedArgument{.name = std::move(name), .value = std::move(value), .separator = separator});
        named = true;
      }
      if (!named) {
        if (std::optional<Expression> literal = primary_support::parse_lone_literal_item(*this)) {
          item = std::move(*literal);
        } else {
          TRY_ASSIGN(Expression expr, parse_expression_guarded());
          item = std::move(expr);
        }
      }
    }

    if (check(TokenType::As)) {
      const Token* next = peek_nth(1);
      bool alias_follows = false;
      if (next) {
        ++current;
        alias_follows = is_name_token(next->token_type) || current_is_nonreserved_keyword() ||
                        (clickhouse && is_keyword(next->token_type));
        if (!alias_follows) --current;
      }
      if (alias_follows) {
        TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
        item = Expression::make<NodeKind::Alias>(Alias{.this_ = std::move(item), .alias = std::move(alias)});
        if (clickhouse && !at_end()) {
          if (auto kind = operator_after_alias(token_list[current].token_type)) {
            ++current;
            TRY_ASSIGN(Expression right, parse_expression_guarded());
            item = Expression(*kind, BinaryOp{.left = std::move(item), .right = std::move(right)});
          } else {
            TRY_ASSIGN(item, parse_predicate_after_alias(std::move(item)));
          }
        }
      }
    }

    if (is_literal_like(item) && current > 0) {
      auto comments = token_list[current - 1].trailing_comments();
      if (!comments.empty()) {
        std::vector<std::string> copied(comments.begin(), comments.end());
        item = Expression::make<NodeKind::Annotated>(
            Annotated{.this_ = std::move(item), .trailing_comments = std::move(copied)});
      }
    }
    items.push_back(std::move(item));

    if (!match_token(TokenType::Comma)) break;
    if (clickhouse && check(TokenType::RParen)) break;
  }
  return items;
}

Result<std::vector<Identifier>> Parser::parse_identifier_list() {
  std::vector<Identifier> names;
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  for (;;) {
    const bool quoted = check(TokenType::QuotedIdentifier);
    TRY_ASSIGN(std::string name, expect_identifier_or_nonreserved_keyword_name());
    if (clickhouse) {
      while (match_token(TokenType::Dot)) {
        TRY_ASSIGN(Identifier part, expect_identifier_or_keyword());
        name += '.';
        name += part.name;
      }
    }
    names.push_back(Identifier{.name = std::move(name), .quoted = quoted, .trailing_comments = previous_trailing_comments()});
    if (!match_token(TokenType::Comma)) break;
    if (clickhouse && check(TokenType::RParen)) break;
  }
  return names;
}

Result<std::vector<Expression>> Parser::parse_paren_assignment_list() {
  std::vector<Expression> items;
  if (!match_token(TokenType::LParen)) return items;
  if (match_token(TokenType::RParen)) return items;
  for (;;) {
    TRY_ASSIGN(std::optional<Expression> item, parse_assignment());
    if (!item) break;
    items.push_back(std::move(*item));
    if (!match_token(TokenType::Comma)) break;
    if (check(TokenType::RParen)) break;
  }
  TRY(expect_token(TokenType::RParen));
  return items;
}

MaybeExpr Parser::parse_order_by_clause() {
  if (!match_token(TokenType::Order)) return std::optional<Expression>();
  match_token(TokenType::By);
  OrderBy order;
  for (;;) {
    TRY_ASSIGN(std::optional<Ordered> item, parse_ordered_item());
    if (!item) break;
    order.expressions.push_back(std::move(*item));
    if (!match_token(TokenType::Comma)) break;
  }
  return std::optional<Expression>(Expression::make<NodeKind::OrderBy>(std::move(order)));
}

}  // namespace zsql
