// Window functions (ranking and offset functions with their null treatment) and Teradata TRANSLATE.
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

// IGNORE NULLS (true) or RESPECT NULLS (false); nothing, and nothing consumed, otherwise.
std::optional<bool> match_null_treatment(Parser& p) {
  if (p.check(TokenType::Ignore) && p.check_next(TokenType::Nulls)) {
    p.advance();
    p.advance();
    return true;
  }
  if (p.check(TokenType::Respect) && p.check_next(TokenType::Nulls)) {
    p.advance();
    p.advance();
    return false;
  }
  return std::nullopt;
}

// Dialects whose NTILE takes further arguments.
constexpr DialectSet kNtileExtraArguments{DialectType::ClickHouse};
// Dialects with TRANSLATE ... USING.
constexpr DialectSet kTranslateUsing{DialectType::Teradata};

}  // namespace

std::optional<bool> parse_null_treatment(Parser& p) { return match_null_treatment(p); }

Result<Expression> Parser::parse_window_function(std::string_view name, std::string_view canonical) {
  // The ORDER BY items after ORDER (BY required).
  auto order_by_items = [this]() -> Result<std::vector<Ordered>> {
    TRY(expect_token(TokenType::By));
    TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
    return std::move(order.expressions);
  };
  // One argument, then more after each comma.
  auto argument_list = [this]() -> Result<std::vector<Expression>> {
    std::vector<Expression> args;
    do {
      TRY_ASSIGN(Expression arg, parse_expression_guarded());
      args.push_back(std::move(arg));
    } while (match_token(TokenType::Comma));
    return args;
  };

  if (canonical == "ROW_NUMBER") {
    if (match_token(TokenType::RParen)) return Expression::make<K::RowNumber>();
    TRY_ASSIGN(std::vector<Expression> args, parse_plain_call_arguments());
    TRY(expect_token(TokenType::RParen));
    Function f;
    f.name = std::string(name);
    f.args = std::move(args);
    f.trailing_comments = previous_trailing_comments();
    return Expression::make<K::Function>(std::move(f));
  }

  if (canonical == "RANK" || canonical == "PERCENT_RANK" || canonical == "CUME_DIST") {
    std::optional<std::vector<Ordered>> order_by;
    std::vector<Expression> args;
    if (check(TokenType::RParen)) {
    } else if (match_token(TokenType::Order)) {
      TRY_ASSIGN(order_by, order_by_items());
    } else {
      TRY_ASSIGN(args, argument_list());
    }
    TRY(expect_token(TokenType::RParen));
    if (canonical == "RANK") return Expression::make<K::Rank>(Rank{.order_by = std::move(order_by), .args = std::move(args)});
    if (canonical == "PERCENT_RANK")
      return Expression::make<K::PercentRank>(PercentRank{.order_by = std::move(order_by), .args = std::move(args)});
    return Expression::make<K::CumeDist>(CumeDist{.order_by = std::move(order_by), .args = std::move(args)});
  }

  if (canonical == "DENSE_RANK") {
    std::vector<Expression> args;
    if (!check(TokenType::RParen)) {
      TRY_ASSIGN(args, argument_list());
    }
    TRY(expect_token(TokenType::RParen));
    return Expression::make<K::DenseRank>(DenseRank{.args = std::move(args)});
  }

  if (canonical == "NTILE") {
    NTileFunc f;
    if (!check(TokenType::RParen)) {
      TRY_ASSIGN(Expression buckets, parse_expression_guarded());
      if (dialect_in(kNtileExtraArguments) && check(TokenType::Comma)) {
        // Further arguments do not fit the typed node: the call stays a plain one with all of them.
        std::vector<Expression> args;
        args.push_back(std::move(buckets));
        while (match_token(TokenType::Comma)) {
          TRY_ASSIGN(Expression more, parse_expression_guarded());
          args.push_back(std::move(more));
        }
        TRY(expect_token(TokenType::RParen));
        return make_function_node(name, std::move(args));
      }
      f.num_buckets = std::move(buckets);
    }
    if (match_token(TokenType::Order)) {
      TRY_ASSIGN(f.order_by, order_by_items());
    }
    TRY(expect_token(TokenType::RParen));
    return Expression::make<K::NTile>(std::move(f));
  }

  if (canonical == "LEAD" || canonical == "LAG") {
    LeadLagFunc f;
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(f.offset, parse_expression_guarded());
      if (match_token(TokenType::Comma)) {
        TRY_ASSIGN(f.default_, parse_expression_guarded());
      }
    }
    f.ignore_nulls = match_null_treatment(*this);
    TRY(expect_token(TokenType::RParen));
    if (!f.ignore_nulls) f.ignore_nulls = match_null_treatment(*this);
    return Expression(canonical == "LEAD" ? K::Lead : K::Lag, std::move(f));
  }

  if (canonical == "FIRST_VALUE" || canonical == "LAST_VALUE") {
    ValueFunc f;
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (check(TokenType::Order) && check_next(TokenType::By)) {
      advance();
      advance();
      TRY_ASSIGN(f.order_by, parse_ordered_list());
    }
    f.ignore_nulls = match_null_treatment(*this);
    if (!f.ignore_nulls && match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression flag, parse_expression_guarded());
      if (!flag.is(K::Boolean)) {
        // Only a TRUE/FALSE flag fits the typed node; any other argument keeps the call plain.
        if (!f.order_by.empty()) return error_at_current("Expected TRUE or FALSE as the second argument");
        TRY(expect_token(TokenType::RParen));
        std::vector<Expression> args;
        args.push_back(std::move(f.this_));
        args.push_back(std::move(flag));
        return make_function_node(name, std::move(args));
      }
      if (is_boolean_true(flag)) f.ignore_nulls = true;
    }
    TRY(expect_token(TokenType::RParen));
    if (!f.ignore_nulls) f.ignore_nulls = match_null_treatment(*this);
    return Expression(canonical == "FIRST_VALUE" ? K::FirstValue : K::LastValue, std::move(f));
  }

  // NTH_VALUE
  NthValueFunc f;
  TRY_ASSIGN(f.this_, parse_expression_guarded());
  TRY(expect_token(TokenType::Comma));
  TRY_ASSIGN(f.offset, parse_expression_guarded());
  f.ignore_nulls = match_null_treatment(*this);
  const bool inside = f.ignore_nulls.has_value();
  TRY(expect_token(TokenType::RParen));
  if (check(TokenType::From) && check_next(TokenType::First)) {
    advance();
    advance();
    f.from_first = true;
  } else if (check(TokenType::From) && check_next(TokenType::Last)) {
    advance();
    advance();
    f.from_first = false;
  }
  if (!inside) f.ignore_nulls = match_null_treatment(*this);
  return Expression::make<K::NthValue>(std::move(f));
}

Parser::NamedFunctionOutcome Parser::parse_translate_function(std::string_view name) {
  if (!dialect_in(kTranslateUsing)) return std::optional<Expression>();
  TRY_ASSIGN(Expression value, parse_expression_guarded());
  if (match_token(TokenType::Using)) {
    TranslateCharacters t;
    t.this_ = std::move(value);
    TRY_ASSIGN(t.expression, parse_expression_guarded());
    if (match_text_sequence({"WITH", "ERROR"})) t.with_error = make_boolean_node(true);
    TRY(expect_token(TokenType::RParen));
    return std::optional<Expression>(Expression::make<K::TranslateCharacters>(std::move(t)));
  }
  std::vector<Expression> args;
  args.push_back(std::move(value));
  if (match_token(TokenType::Comma)) {
    TRY_ASSIGN(std::vector<Expression> rest, parse_expression_list(0));
    for (Expression& e : rest) args.push_back(std::move(e));
  }
  TRY(expect_token(TokenType::RParen));
  return std::optional<Expression>(make_function_node(name, std::move(args)));
}

}  // namespace zsql
