// Aggregate functions: the single-argument aggregates with their DISTINCT, HAVING MAX/MIN,
// ORDER BY, LIMIT, FILTER and null-treatment forms, and COUNT, STRING_AGG, GROUP_CONCAT, LISTAGG,
// LIST, MAP and ARRAY.
#include "core/stack_guard.hpp"
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

struct AggregateKind {
  std::string_view name;
  NodeKind kind;
};

// The single-argument aggregates (payload `AggFunc`), by canonical name.
constexpr AggregateKind kSingleArgumentAggregates[] = {
    {"SUM", K::Sum},
    {"AVG", K::Avg},
    {"MIN", K::Min},
    {"MAX", K::Max},
    {"MODE", K::Mode},
    {"FIRST", K::First},
    {"LAST", K::Last},
    {"STDDEV", K::Stddev},
    {"STDDEV_POP", K::StddevPop},
    {"STDDEV_SAMP", K::StddevSamp},
    {"VARIANCE", K::Variance},
    {"VAR_POP", K::VarPop},
    {"VAR_SAMP", K::VarSamp},
    {"MEDIAN", K::Median},
    {"BOOL_AND", K::LogicalAnd},
    {"BOOL_OR", K::LogicalOr},
    {"BIT_AND", K::BitwiseAndAgg},
    {"BIT_OR", K::BitwiseOrAgg},
    {"BIT_XOR", K::BitwiseXorAgg},
    {"ARRAY_AGG", K::ArrayAgg},
    {"ANY_VALUE", K::AnyValue},
    {"APPROX_DISTINCT", K::ApproxDistinct},
    {"APPROX_COUNT_DISTINCT", K::ApproxCountDistinct},
    {"ARRAY_CONCAT_AGG", K::ArrayConcatAgg},
};

// Dialects in which an aggregate call without arguments is a plain call.
constexpr DialectSet kZeroArgumentAggregates{DialectType::ClickHouse};
// Dialects with argument aliases (expr AS name) inside calls.
constexpr DialectSet kArgumentAliases{DialectType::ClickHouse};
// Dialects with LIST(SELECT ...) and MAP(SELECT ...).
constexpr DialectSet kSubqueryCollections{DialectType::Materialize};

const AggregateKind* single_argument_aggregate(std::string_view canonical) {
  for (const AggregateKind& a : kSingleArgumentAggregates)
    if (a.name == canonical) return &a;
  return nullptr;
}

}  // namespace

Expression Parser::wrap_clickhouse_argument_alias(Expression expr) {
  if (!dialect_in(kArgumentAliases) || !check(TokenType::As)) return expr;
  const Token* name = peek_nth(1);
  if (!name) return expr;
  TokenType t = name->token_type;
  if (t != TokenType::Identifier && t != TokenType::QuotedIdentifier && t != TokenType::Var) return expr;
  advance();
  advance();
  return make_plain_alias(std::move(expr), name->text_to_string(), t == TokenType::QuotedIdentifier);
}

Result<Expression> Parser::parse_aliased_argument() {
  TRY_ASSIGN(Expression e, parse_expression_guarded());
  return wrap_clickhouse_argument_alias(std::move(e));
}

Result<Expression> Parser::parse_aggregate_function(std::string_view name, std::string_view upper_name,
                                                    std::string_view canonical) {
  // The arguments of LIST and MAP: none at `)`, else the common argument reader.
  auto call_arguments = [this]() -> Result<std::vector<Expression>> {
    if (check(TokenType::RParen)) return std::vector<Expression>{};
    return parse_function_arguments();
  };
  // The rest of an argument list after its first argument.
  auto more_arguments = [this](std::vector<Expression>& args) -> Status {
    while (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      args.push_back(std::move(e));
    }
    return ok_status();
  };

  if (canonical == "MAP") {
    if (dialect_in(kSubqueryCollections) && check(TokenType::Select)) {
      TRY_ASSIGN(Expression query, stack_guard::run([this] { return parse_select_query(); }));
      TRY(expect_token(TokenType::RParen));
      return Expression::make<K::ToMap>(ToMap{.this_ = std::move(query)});
    }
    TRY_ASSIGN(std::vector<Expression> args, call_arguments());
    TRY(expect_token(TokenType::RParen));
    return make_function_node(name, std::move(args));
  }

  if (canonical == "LIST") {
    if (dialect_in(kSubqueryCollections) && check(TokenType::Select)) {
      TRY_ASSIGN(Expression query, stack_guard::run([this] { return parse_select_query(); }));
      TRY(expect_token(TokenType::RParen));
      std::vector<Expression> items;
      items.push_back(std::move(query));
      return Expression::make<K::List>(List{.expressions = std::move(items)});
    }
    const bool distinct = match_token(TokenType::Distinct);
    TRY_ASSIGN(std::vector<Expression> args, call_arguments());
    std::vector<Ordered> order_by;
    if (match_token(TokenType::Order)) {
      TRY(expect_token(TokenType::By));
      TRY_ASSIGN(order_by, parse_ordered_list());
    }
    std::optional<Expression> limit;
    if (match_token(TokenType::Limit)) {
      TRY_ASSIGN(limit, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
    if (!distinct && !filter && !limit && order_by.empty()) return make_function_node(name, std::move(args));
    AggregateFunction f;
    f.name = std::string(name);
    f.args = std::move(args);
    f.distinct = distinct;
    f.filter = std::move(filter);
    f.order_by = std::move(order_by);
    f.limit = std::move(limit);
    return Expression::make<K::AggregateFunction>(std::move(f));
  }

  if (canonical == "COUNT") {
    CountFunc c;
    if (match_token(TokenType::All)) {
      TRY_ASSIGN(c.this_, parse_expression_guarded());
    } else if (match_token(TokenType::Distinct)) {
      c.distinct = true;
      TRY_ASSIGN(Expression first, parse_expression_guarded());
      if (check(TokenType::Comma)) {
        std::vector<Expression> items;
        items.push_back(std::move(first));
        TRY(more_arguments(items));
        c.this_ = Expression::make<K::Tuple>(Tuple{.expressions = std::move(items)});
      } else {
        c.this_ = std::move(first);
      }
    } else if (check(TokenType::RParen)) {
    } else if (match_token(TokenType::Star)) {
      c.star = true;
    } else {
      TRY_ASSIGN(Expression arg, parse_expression_guarded());
      if (dialect_in(kArgumentAliases) && match_token(TokenType::As)) {
        TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
        Alias a;
        a.this_ = std::move(arg);
        a.alias = Identifier{.name = std::move(alias.name), .quoted = alias.quoted};
        arg = Expression::make<K::Alias>(std::move(a));
      }
      if (check(TokenType::Comma)) {
        std::vector<Expression> args;
        args.push_back(std::move(arg));
        TRY(more_arguments(args));
        TRY(expect_token(TokenType::RParen));
        return make_function_node(name, std::move(args));
      }
      c.this_ = std::move(arg);
    }
    c.ignore_nulls = parse_null_treatment(*this);
    const bool inside = c.ignore_nulls.has_value();
    TRY(expect_token(TokenType::RParen));
    TRY_ASSIGN(c.filter, parse_filter_clause());
    if (!inside) c.ignore_nulls = parse_null_treatment(*this);
    c.original_name = std::string(name);
    return Expression::make<K::Count>(std::move(c));
  }

  if (canonical == "ARRAY") {
    const Token* next = peek_nth(1);
    if (check(TokenType::LParen) && next &&
        (next->token_type == TokenType::Select || next->token_type == TokenType::With)) {
      advance();
      Subquery sub;
      TRY_ASSIGN(sub.this_, parse_statement());
      TRY(expect_token(TokenType::RParen));
      if (match_token(TokenType::Limit)) {
        TRY_ASSIGN(Expression limit, parse_expression_guarded());
        sub.limit = Limit{.this_ = std::move(limit)};
      }
      if (match_token(TokenType::Offset)) {
        Offset offset;
        TRY_ASSIGN(offset.this_, parse_expression_guarded());
        if (match_token(TokenType::Row) || match_token(TokenType::Rows)) offset.rows = true;
        sub.offset = std::move(offset);
      }
      TRY(expect_token(TokenType::RParen));
      std::vector<Expression> args;
      args.push_back(Expression::make<K::Subquery>(std::move(sub)));
      return make_function_node(name, std::move(args));
    }
    if (check(TokenType::Select)) {
      TRY_ASSIGN(Expression query, stack_guard::run([this] { return parse_select_query(); }));
      TRY(expect_token(TokenType::RParen));
      std::vector<Expression> args;
      args.push_back(std::move(query));
      return make_function_node(name, std::move(args));
    }
    TRY_ASSIGN(std::vector<Expression> args, call_arguments());
    TRY(expect_token(TokenType::RParen));
    return make_function_node(name, std::move(args));
  }

  if (canonical == "LISTAGG") {
    ListAggFunc f;
    f.distinct = match_token(TokenType::Distinct);
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(f.separator, parse_expression_guarded());
    }
    // ON OVERFLOW ERROR | ON OVERFLOW TRUNCATE [filler] [WITH | WITHOUT [COUNT]]. ON is read only
    // together with OVERFLOW, and OVERFLOW must be followed by ERROR or TRUNCATE, so that no word
    // of the clause is taken without effect.
    if (check(TokenType::On) && check_next_word("OVERFLOW")) {
      advance();
      advance();
      if (match_word("ERROR")) {
        f.on_overflow = ListAggOverflow(ListAggOverflow::Error{});
      } else {
        TRY(expect_token(TokenType::Truncate));
        ListAggOverflow::Truncate truncate;
        if (check(TokenType::String)) {
          TRY_ASSIGN(Expression filler, parse_expression_guarded());
          truncate.filler = std::move(filler);
        }
        if (match_token(TokenType::With)) {
          truncate.with_count = true;
          match_word("COUNT");
        } else if (match_word("WITHOUT")) {
          truncate.with_count = false;
          match_word("COUNT");
        } else {
          truncate.with_count = true;
        }
        f.on_overflow = ListAggOverflow(std::move(truncate));
      }
    }
    TRY(expect_token(TokenType::RParen));
    return Expression::make<K::ListAgg>(std::move(f));
  }

  if (canonical == "STRING_AGG") {
    StringAggFunc f;
    f.distinct = match_token(TokenType::Distinct);
    TRY_ASSIGN(f.this_, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(f.separator, parse_expression_guarded());
    }
    if (check(TokenType::Order) && check_next(TokenType::By)) {
      advance();
      advance();
      TRY_ASSIGN(f.order_by, parse_ordered_list());
    }
    if (match_token(TokenType::Limit)) {
      TRY_ASSIGN(f.limit, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    TRY_ASSIGN(f.filter, parse_filter_clause());
    return Expression::make<K::StringAgg>(std::move(f));
  }

  if (canonical == "GROUP_CONCAT") {
    GroupConcatFunc f;
    f.distinct = match_token(TokenType::Distinct);
    std::vector<Expression> items;
    TRY_ASSIGN(Expression first, parse_expression_guarded());
    items.push_back(std::move(first));
    while (match_token(TokenType::Comma)) {
      if (check(TokenType::Separator) || check(TokenType::Order)) break;
      TRY_ASSIGN(Expression more, parse_expression_guarded());
      items.push_back(std::move(more));
    }
    if (items.size() == 1) f.this_ = std::move(items.front());
    else f.this_ = make_function_node("CONCAT", std::move(items));
    if (check(TokenType::Order) && check_next(TokenType::By)) {
      advance();
      advance();
      TRY_ASSIGN(f.order_by, parse_ordered_list());
    }
    if (match_token(TokenType::Separator)) {
      TRY_ASSIGN(f.separator, parse_expression_guarded());
    }
    if (match_token(TokenType::Limit)) {
      TRY_ASSIGN(f.limit, parse_expression_guarded());
    }
    TRY(expect_token(TokenType::RParen));
    TRY_ASSIGN(f.filter, parse_filter_clause());
    return Expression::make<K::GroupConcat>(std::move(f));
  }

  const AggregateKind* aggregate = single_argument_aggregate(canonical);
  if (!aggregate)
    return CoreError::internal("aggregate parser called with the non-aggregate name '" + std::string(canonical) + "'");

  AggFunc f;
  f.name = std::string(name);
  if (!match_token(TokenType::All)) f.distinct = match_token(TokenType::Distinct);

  if (check(TokenType::RParen)) {
    advance();
    TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
    if (upper_name == "MODE") {
      f.this_ = make_null_node();
      f.filter = std::move(filter);
      f.distinct = false;
      return Expression::make<K::Mode>(std::move(f));
    }
    if (dialect_in(kZeroArgumentAggregates)) {
      // A FILTER written behind the call is kept: the call becomes a generic aggregate.
      if (filter) return make_aggregate_function_node(name, {}, f.distinct, std::move(filter));
      Function call;
      call.name = std::string(name);
      call.distinct = f.distinct;
      return Expression::make<K::Function>(std::move(call));
    }
    return error_at_current_with_string(std::string(upper_name) + " cannot have zero arguments");
  }

  TRY_ASSIGN(Expression first, parse_expression_guarded());
  first = wrap_clickhouse_argument_alias(std::move(first));

  f.ignore_nulls = parse_null_treatment(*this);
  const bool inside = f.ignore_nulls.has_value();
  if (!inside && match_token(TokenType::Comma)) {
    TRY_ASSIGN(Expression second, parse_expression_guarded());
    const bool flag_form = upper_name == "FIRST" || upper_name == "LAST" || upper_name == "ANY_VALUE";
    if (flag_form && check(TokenType::RParen) && is_boolean_true(second)) {
      advance();
      TRY_ASSIGN(f.filter, parse_filter_clause());
      f.this_ = std::move(first);
      f.ignore_nulls = true;
      NodeKind kind = upper_name == "FIRST" ? K::First : upper_name == "LAST" ? K::Last : K::AnyValue;
      return Expression(kind, std::move(f));
    }
    std::vector<Expression> args;
    args.push_back(std::move(first));
    args.push_back(std::move(second));
    TRY(more_arguments(args));
    TRY(expect_token(TokenType::RParen));
    // Several arguments do not fit the typed node: a plain call that keeps DISTINCT as written.
    Function call;
    call.name = std::string(name);
    call.args = std::move(args);
    call.distinct = f.distinct;
    return Expression::make<K::Function>(std::move(call));
  }

  if (match_token(TokenType::Having)) {
    bool max;
    if (check_text("MAX")) max = true;
    else if (check_text("MIN")) max = false;
    else return error_at_current("Expected MAX or MIN after HAVING in aggregate");
    advance();
    TRY_ASSIGN(Expression having, parse_expression_guarded());
    f.having_max = std::make_pair(std::move(having), max);
  }
  if (check(TokenType::Order) && check_next(TokenType::By)) {
    advance();
    advance();
    TRY_ASSIGN(f.order_by, parse_ordered_list());
  }
  if (match_token(TokenType::Limit)) {
    TRY_ASSIGN(Expression limit, parse_expression_guarded());
    if (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression second, parse_expression_guarded());
      std::vector<Expression> pair;
      pair.push_back(std::move(limit));
      pair.push_back(std::move(second));
      limit = Expression::make<K::Tuple>(Tuple{.expressions = std::move(pair)});
    }
    f.limit = std::move(limit);
  }
  TRY(expect_token(TokenType::RParen));
  TRY_ASSIGN(f.filter, parse_filter_clause());
  if (!inside) f.ignore_nulls = parse_null_treatment(*this);
  f.this_ = std::move(first);
  return Expression(aggregate->kind, std::move(f));
}

}  // namespace zsql
