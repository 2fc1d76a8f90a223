// Calls without a dedicated form: user-defined functions and every name the dispatch tables do not
// know, with the aggregate extras a registry aggregate may carry, WITHIN GROUP, FILTER and null
// treatment.
#include "function_registry/function_registry.hpp"
#include "core/stack_guard.hpp"
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

// Dialects whose calls may end with a SETTINGS list.
constexpr DialectSet kCallSettings{DialectType::ClickHouse};

bool is_plain_name_token(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}

}  // namespace

MaybeExpr Parser::parse_filter_clause() {
  if (!match_token(TokenType::Filter)) return std::optional<Expression>();
  TRY(expect_token(TokenType::LParen));
  match_token(TokenType::Where);
  TRY_ASSIGN(Expression condition, parse_expression_guarded());
  TRY(expect_token(TokenType::RParen));
  return std::optional<Expression>(std::move(condition));
}

Result<Expression> Parser::parse_generic_function_call(std::string_view name, bool quoted) {
  char buffer[64];
  std::optional<std::string_view> upper = ascii_upper_into(name, buffer);
  std::string long_upper;
  if (!upper) {
    long_upper.assign(name);
    for (char& c : long_upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    upper = long_upper;
  }
  const bool is_aggregate = is_aggregate_function_name(*upper);

  std::vector<Expression> args;
  bool distinct = false;
  if (!check(TokenType::RParen)) {
    TRY_ASSIGN(std::optional<Expression> matcher, parse_list_item());
    if (matcher) {
      args.push_back(std::move(*matcher));
    } else if (check(TokenType::Distinct)) {
      const Token* next = peek_nth(1);
      if (!(next && (next->token_type == TokenType::RParen || next->token_type == TokenType::Comma))) {
        advance();
        distinct = true;
      }
      TRY_ASSIGN(args, parse_function_arguments());
    } else if (check(TokenType::Star)) {
      if (check_next_word("COLUMNS") && peek_nth(2) && peek_nth(2)->token_type == TokenType::LParen) {
        TRY_ASSIGN(args, parse_function_arguments());
      } else {
        advance();
        TRY_ASSIGN(Expression star, parse_star_modifiers(std::nullopt, {}));
        args.push_back(std::move(star));
        if (match_token(TokenType::Comma)) {
          TRY_ASSIGN(std::vector<Expression> rest, parse_function_arguments());
          for (Expression& e : rest) args.push_back(std::move(e));
        }
      }
    } else {
      if (is_aggregate) match_token(TokenType::All);
      TRY_ASSIGN(args, parse_function_arguments());
    }
  }

  std::optional<bool> ignore_nulls;
  std::vector<Ordered> order_by;
  std::optional<Expression> limit;
  if (is_aggregate) {
    ignore_nulls = parse_null_treatment(*this);
    if (check(TokenType::Order) && check_next(TokenType::By)) {
      advance();
      advance();
      TRY_ASSIGN(order_by, parse_ordered_list());
    }
    if (match_token(TokenType::Limit)) {
      TRY_ASSIGN(limit, parse_expression_guarded());
    }
  }

  if (dialect_in(kCallSettings) && check(TokenType::Settings) && peek_nth(1) &&
      (peek_nth(1)->token_type == TokenType::Identifier || peek_nth(1)->token_type == TokenType::Var) &&
      peek_nth(2) && peek_nth(2)->token_type == TokenType::Eq) {
    advance();
    // The settings are read and left out of the tree.
    while (!at_end()) {
      if (!is_plain_name_token(peek_token().token_type) && !current_is_nonreserved_keyword()) break;
      advance();
      if (match_token(TokenType::Eq)) {
        TRY_ASSIGN(Expression value, stack_guard::run([this] { return parse_primary(); }));
        (void)value;
      }
      if (!match_token(TokenType::Comma)) break;
    }
  }

  TRY_ASSIGN(Token close, expect_token(TokenType::RParen));

  // WITHIN GROUP written with name tokens (the keyword form is read by the caller). Both words
  // must be there; a lone WITHIN is left alone.
  if (check_word("WITHIN") && check_next_word("GROUP")) {
    advance();
    advance();
    TRY(expect_token(TokenType::LParen));
    TRY(expect_token(TokenType::Order));
    TRY(expect_token(TokenType::By));
    TRY_ASSIGN(std::vector<Ordered> within, parse_ordered_list());
    TRY(expect_token(TokenType::RParen));
    AggregateFunction inner;
    inner.name = std::string(name);
    inner.args = std::move(args);
    inner.distinct = distinct;
    inner.order_by = std::move(order_by);
    inner.limit = std::move(limit);
    inner.ignore_nulls = ignore_nulls;
    WithinGroup group;
    group.this_ = Expression::make<K::AggregateFunction>(std::move(inner));
    group.order_by = std::move(within);
    Expression wrapped = Expression::make<K::WithinGroup>(std::move(group));
    TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
    if (!filter) return wrapped;
    std::vector<Expression> outer_args;
    outer_args.push_back(std::move(wrapped));
    outer_args.push_back(std::move(*filter));
    return make_aggregate_function_node("__WITHIN_GROUP_" + std::string(name), std::move(outer_args), false,
                                        std::nullopt);
  }

  TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
  if (!ignore_nulls) ignore_nulls = parse_null_treatment(*this);

  if (!ignore_nulls && !filter && !is_aggregate) {
    normalize_date_unit_argument(*this, name, args);
    Function f;
    f.name = std::string(name);
    f.args = std::move(args);
    f.distinct = distinct;
    auto comments = close.comments();
    f.trailing_comments.assign(comments.begin(), comments.end());
    f.quoted = quoted;
    return Expression::make<K::Function>(std::move(f));
  }
  AggregateFunction f;
  f.name = std::string(name);
  f.args = std::move(args);
  f.distinct = distinct;
  f.filter = std::move(filter);
  f.order_by = std::move(order_by);
  f.limit = std::move(limit);
  f.ignore_nulls = ignore_nulls;
  return Expression::make<K::AggregateFunction>(std::move(f));
}

}  // namespace zsql
