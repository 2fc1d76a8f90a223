// Primary forms led by a keyword or a symbol: stars, brace forms (maps, ODBC escapes, braced
// wildcards), typed collection constructors, keywords standing as names, APPROXIMATE, EXISTS, the
// current-date-and-time keywords, CASE, CAST, TRY_CAST, SAFE_CAST and LAMBDA.
#include <array>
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

// Tokens after a ClickHouse reserved word that make it something other than a lone column name.
constexpr std::array<TokenType, 6> kClickHouseKeywordColumnBlockers{
    TokenType::String, TokenType::Number, TokenType::Identifier, TokenType::QuotedIdentifier, TokenType::Var,
    TokenType::LParen,
};

Expression bare_star() { return Expression::make<NodeKind::Star>(Star{}); }

// Arguments separated by commas up to, not including, the closing token: each a full expression.
Result<std::vector<Expression>> comma_separated_expressions(Parser& p) {
  std::vector<Expression> items;
  for (;;) {
    TRY_ASSIGN(Expression e, p.parse_expression_guarded());
    items.push_back(std::move(e));
    if (!p.match_token(TokenType::Comma)) return items;
  }
}

// qualifier.name (+): the Oracle outer-join mark after a qualified column.
void apply_join_mark(Parser& p, Expression& column) {
  if (!(p.check(TokenType::LParen) && p.peek_nth(1) != nullptr && p.peek_nth(1)->token_type == TokenType::Plus &&
        p.peek_nth(2) != nullptr && p.peek_nth(2)->token_type == TokenType::RParen))
    return;
  p.current += 3;
  column.as<Column>().join_mark = true;
}

Expression qualified_column(Identifier name, std::string qualifier, std::vector<std::string> trailing) {
  Column c;
  c.name = std::move(name);
  c.table = make_identifier(std::move(qualifier));
  c.trailing_comments = std::move(trailing);
  return Expression::make<NodeKind::Column>(std::move(c));
}

Expression map_node(std::vector<Expression> keys, std::vector<Expression> values, bool with_map_keyword) {
  MapConstructor m;
  m.keys = std::move(keys);
  m.values = std::move(values);
  m.curly_brace_syntax = true;
  m.with_map_keyword = with_map_keyword;
  return Expression::make<NodeKind::MapFunc>(std::move(m));
}

Expression array_node(std::vector<Expression> elements) {
  Array a;
  a.expressions = std::move(elements);
  return Expression::make<NodeKind::Array>(std::move(a));
}

// {fn NAME(args)}: the brace and `fn` are consumed.
Result<Expression> parse_odbc_call(Parser& p) {
  TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
  TRY(p.expect_token(TokenType::LParen));
  Function f;
  f.name = std::move(name.name);
  if (!p.check(TokenType::RParen)) {
    TRY_ASSIGN(f.args, comma_separated_expressions(p));
  }
  TRY(p.expect_token(TokenType::RParen));
  TRY(p.expect_token(TokenType::RBrace));
  return Expression::make<NodeKind::Function>(std::move(f));
}

// {'k': v, ...}: the brace is consumed.
Result<Expression> parse_brace_map(Parser& p) {
  std::vector<Expression> keys, values;
  for (;;) {
    TRY_ASSIGN(Expression key, p.parse_expression_guarded());
    TRY(p.expect_token(TokenType::Colon));
    TRY_ASSIGN(Expression value, p.parse_expression_guarded());
    keys.push_back(std::move(key));
    values.push_back(std::move(value));
    if (!p.match_token(TokenType::Comma) || p.check(TokenType::RBrace)) break;
  }
  TRY(p.expect_token(TokenType::RBrace));
  return p.parse_primary_postfix(map_node(std::move(keys), std::move(values), false));
}

Expression braced_wildcard(Expression inner) { return Expression::make<NodeKind::BracedWildcard>(std::move(inner)); }

}  // namespace

Result<Expression> parse_star_form(Parser& p) {
  // *COLUMNS(...) unpacks the selected columns.
  if (p.check_next_word("COLUMNS") && p.peek_nth(2) != nullptr && p.peek_nth(2)->token_type == TokenType::LParen) {
    p.current += 3;
    Columns c;
    if (p.match_token(TokenType::Star)) {
      c.this_ = bare_star();
    } else {
      TRY_ASSIGN(c.this_, p.parse_expression_guarded());
    }
    TRY(p.expect_token(TokenType::RParen));
    BooleanLiteral unpack;
    unpack.value = true;
    c.unpack = Expression::make<NodeKind::Boolean>(std::move(unpack));
    return Expression::make<NodeKind::Columns>(std::move(c));
  }
  // ClickHouse column matchers: * LIKE 'pattern'.
  if (p.dialect_is(DialectType::ClickHouse)) {
    TRY_ASSIGN(std::optional<Expression> matcher, p.parse_list_item());
    if (matcher) return p.parse_primary_postfix(std::move(*matcher));
  }
  p.advance();
  return p.parse_star_modifiers(std::nullopt);
}

Result<Expression> parse_brace_form(Parser& p) {
  const std::size_t brace = p.current;
  p.advance();
  if (p.dialect_is(DialectType::ClickHouse)) {
    p.current = brace;
    TRY_ASSIGN(std::optional<Expression> parameter, p.parse_query_parameter());
    if (parameter) return p.parse_primary_postfix(std::move(*parameter));
    p.current = brace + 1;
  }
  if (p.match_token(TokenType::RBrace)) return p.parse_primary_postfix(map_node({}, {}, false));
  if (p.check_word("fn")) {
    p.advance();
    return parse_odbc_call(p);
  }
  if ((p.check(TokenType::Identifier) || p.check(TokenType::Var)) && p.check_next(TokenType::String)) {
    const std::string_view word = p.current_text();
    const bool d = equals_ignore_ascii_case(word, "d"), t = equals_ignore_ascii_case(word, "t"),
               ts = equals_ignore_ascii_case(word, "ts");
    if (d || t || ts) {
      p.advance();
      Expression literal = make_string_literal(p.advance_text());
      TRY(p.expect_token(TokenType::RBrace));
      if (ts) {
        TimestampFunc f;
        f.this_ = std::move(literal);
        return Expression::make<NodeKind::Timestamp>(std::move(f));
      }
      UnaryFunc f;
      f.this_ = std::move(literal);
      return Expression(d ? NodeKind::Date : NodeKind::Time, std::move(f));
    }
  }
  if (p.match_token(TokenType::Star)) {
    Expression inner;
    if (p.check_text("ILIKE")) {
      p.advance();
      TRY_ASSIGN(Expression pattern, p.parse_expression_guarded());
      LikeOp like;
      like.left = bare_star();
      like.right = std::move(pattern);
      inner = Expression::make<NodeKind::ILike>(std::move(like));
    } else {
      TRY_ASSIGN(inner, p.parse_star_modifiers(std::nullopt));
    }
    TRY(p.expect_token(TokenType::RBrace));
    return braced_wildcard(std::move(inner));
  }
  if ((p.check(TokenType::Identifier) || p.check(TokenType::Var)) && p.check_next(TokenType::Dot) &&
      p.peek_nth(2) != nullptr && p.peek_nth(2)->token_type == TokenType::Star) {
    TRY_ASSIGN(Identifier table, p.expect_identifier_or_keyword());
    TRY(p.expect_token(TokenType::Dot));
    TRY(p.expect_token(TokenType::Star));
    TRY_ASSIGN(Expression star, p.parse_star_modifiers(std::move(table)));
    TRY(p.expect_token(TokenType::RBrace));
    return braced_wildcard(std::move(star));
  }
  return parse_brace_map(p);
}

MaybeExpr parse_collection_constructor(Parser& p) {
  if (p.at_end() || !(p.check_next(TokenType::Lt) || p.check_next(TokenType::LBrace))) return std::optional<Expression>();
  const std::string_view text = p.current_text();
  const bool is_array = equals_ignore_ascii_case(text, "ARRAY"), is_struct = equals_ignore_ascii_case(text, "STRUCT"),
             is_map = equals_ignore_ascii_case(text, "MAP");
  if (!is_array && !is_struct && !is_map) return std::optional<Expression>();
  const std::string upper = ascii_upper(text);

  if (p.check_next(TokenType::Lt)) {
    p.advance();
    TRY_ASSIGN(DataType type, p.parse_typed_string_type(upper));
    if (p.match_token(TokenType::LBracket)) {
      std::vector<Expression> elements;
      if (!p.check(TokenType::RBracket)) {
        TRY_ASSIGN(elements, p.parse_expression_list(0));
      }
      TRY(p.expect_token(TokenType::RBracket));
      TRY_ASSIGN(Expression node, p.parse_primary_postfix(make_cast(array_node(std::move(elements)), std::move(type))));
      return std::optional<Expression>(std::move(node));
    }
    if (is_struct && p.match_token(TokenType::LParen)) {
      Struct s;
      if (!p.check(TokenType::RParen)) {
        TRY_ASSIGN(std::vector<Expression> values, p.parse_struct_arguments());
        s.fields.reserve(values.size());
        for (Expression& v : values) s.fields.emplace_back(std::nullopt, std::move(v));
      }
      TRY(p.expect_token(TokenType::RParen));
      Expression node = make_cast(Expression::make<NodeKind::Struct>(std::move(s)), std::move(type));
      TRY_ASSIGN(node, p.parse_primary_postfix(std::move(node)));
      return std::optional<Expression>(std::move(node));
    }
    if (is_array && p.match_token(TokenType::LParen)) {
      std::vector<Expression> elements;
      if (!p.check(TokenType::RParen)) {
        TRY_ASSIGN(elements, comma_separated_expressions(p));
      }
      TRY(p.expect_token(TokenType::RParen));
      TRY_ASSIGN(Expression node, p.parse_primary_postfix(make_cast(array_node(std::move(elements)), std::move(type))));
      return std::optional<Expression>(std::move(node));
    }
    // The type alone (MAP<K, V> followed by a parenthesis leaves it for the caller).
    return std::optional<Expression>(Expression::make<NodeKind::DataType>(std::move(type)));
  }

  if (is_map && p.check_next(TokenType::LBrace)) {
    p.current += 2;
    std::vector<Expression> keys, values;
    if (!p.match_token(TokenType::RBrace)) {
      for (;;) {
        TRY_ASSIGN(Expression key, p.parse_primary());
        TRY(p.expect_token(TokenType::Colon));
        TRY_ASSIGN(Expression value, p.parse_expression_guarded());
        keys.push_back(std::move(key));
        values.push_back(std::move(value));
        if (!p.match_token(TokenType::Comma) || p.check(TokenType::RBrace)) break;
      }
      TRY(p.expect_token(TokenType::RBrace));
    }
    TRY_ASSIGN(Expression node, p.parse_primary_postfix(map_node(std::move(keys), std::move(values), true)));
    return std::optional<Expression>(std::move(node));
  }
  return std::optional<Expression>();
}

Result<Expression> parse_qualified_keyword(Parser& p) {
  std::string qualifier = p.advance_text();
  TRY(p.expect_token(TokenType::Dot));
  if (p.match_token(TokenType::Star)) return p.parse_star_modifiers(make_identifier(std::move(qualifier)));
  TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
  Expression column = qualified_column(std::move(name), std::move(qualifier), p.previous_trailing_comments());
  apply_join_mark(p, column);
  return p.parse_primary_postfix(std::move(column));
}

MaybeExpr parse_clickhouse_keyword_column(Parser& p) {
  if (p.at_end()) return std::optional<Expression>();
  const TokenType t = p.peek_token().token_type;
  const Token* next = p.peek_nth(1);
  if ((t == TokenType::Except && !p.check_next(TokenType::LParen)) ||
      (t == TokenType::From && (p.check_next(TokenType::Comma) || p.check_next(TokenType::Dot)))) {
    std::string keyword = p.advance_text();
    if (p.match_token(TokenType::Dot)) {
      TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
      return std::optional<Expression>(qualified_column(make_identifier(std::move(name)), std::move(keyword), {}));
    }
    return std::optional<Expression>(make_column(std::move(keyword)));
  }
  if (is_keyword(t) && !p.current_is_nonreserved_keyword() &&
      (next == nullptr || !contains(kClickHouseKeywordColumnBlockers, next->token_type))) {
    return std::optional<Expression>(make_column(p.advance_text()));
  }
  return std::optional<Expression>();
}

Result<Expression> parse_keyword_name(Parser& p) {
  std::string keyword = p.advance_text();
  if (p.check(TokenType::LParen) &&
      !(p.dialect_is(DialectType::Teradata) && p.peek_nth(1) != nullptr && p.peek_nth(1)->token_type == TokenType::Format)) {
    p.advance();
    const std::string upper = ascii_upper(keyword);
    if (p.dialect_is(DialectType::ClickHouse) && upper.size() >= 7 && upper.starts_with("OVERLAY")) {
      TRY_ASSIGN(Expression call, p.parse_overlay_call(keyword, upper));
      return p.parse_function_suffix(std::move(call));
    }
    TRY_ASSIGN(Expression call, p.parse_typed_function(keyword, upper));
    TRY_ASSIGN(call, p.parse_clickhouse_parametric_call(std::move(call)));
    return p.parse_function_suffix(std::move(call));
  }
  if (!p.check(TokenType::Dot)) return p.parse_primary_postfix(make_column(std::move(keyword), p.previous_trailing_comments()));

  p.advance();
  if (p.match_token(TokenType::Star)) return p.parse_star_modifiers(make_identifier(std::move(keyword)));
  if (p.check(TokenType::Number) ||
      (p.dialect_is(DialectType::ClickHouse) && p.check(TokenType::Caret))) {
    std::string field;
    if (p.check(TokenType::Number)) {
      field = p.advance_text();
    } else {
      p.advance();
      field = "^";
      if (p.check(TokenType::Identifier) || p.check(TokenType::Var) || p.current_is_keyword()) field += p.advance_text();
    }
    DotAccess dot;
    dot.this_ = make_column(std::move(keyword));
    dot.field = make_identifier(std::move(field));
    return p.parse_primary_postfix(Expression::make<NodeKind::Dot>(std::move(dot)));
  }
  TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
  // A parenthesis after the name opens a method call, except the outer-join mark kw.name (+).
  const bool join_mark = p.check(TokenType::LParen) && p.peek_nth(1) != nullptr &&
                         p.peek_nth(1)->token_type == TokenType::Plus && p.peek_nth(2) != nullptr &&
                         p.peek_nth(2)->token_type == TokenType::RParen;
  if (!p.check(TokenType::LParen) || join_mark) {
    Expression column = qualified_column(std::move(name), std::move(keyword), p.previous_trailing_comments());
    apply_join_mark(p, column);
    return p.parse_primary_postfix(std::move(column));
  }
  p.advance();
  std::vector<Expression> args;
  if (!p.check(TokenType::RParen)) {
    TRY_ASSIGN(args, p.parse_expression_list(0));
  }
  TRY(p.expect_token(TokenType::RParen));
  return p.parse_primary_postfix(
      p.parse_qualified_call(make_identifier(std::move(keyword)), std::move(name.name), std::move(args)));
}

MaybeExpr parse_approximate(Parser& p) {
  const std::size_t at = p.current;
  p.advance();
  if (p.check(TokenType::Var) &&
      (equals_ignore_ascii_case(p.current_text(), "PERCENTILE_DISC") ||
       equals_ignore_ascii_case(p.current_text(), "PERCENTILE_CONT"))) {
    Function f;
    f.name = "APPROXIMATE " + ascii_upper(p.advance_text());
    TRY(p.expect_token(TokenType::LParen));
    if (!p.check(TokenType::RParen)) {
      TRY_ASSIGN(f.args, p.parse_expression_list(0));
    }
    TRY(p.expect_token(TokenType::RParen));
    Expression call = Expression::make<NodeKind::Function>(std::move(f));
    if (!p.match_token(TokenType::Within)) return std::optional<Expression>(std::move(call));
    TRY(p.expect_token(TokenType::Group));
    TRY(p.expect_token(TokenType::LParen));
    TRY(p.expect_token(TokenType::Order));
    TRY(p.expect_token(TokenType::By));
    TRY_ASSIGN(std::vector<Ordered> order, p.parse_ordered_list());
    TRY(p.expect_token(TokenType::RParen));
    WithinGroup w;
    w.this_ = std::move(call);
    w.order_by = std::move(order);
    return std::optional<Expression>(Expression::make<NodeKind::WithinGroup>(std::move(w)));
  }
  auto inner = p.parse_primary();
  if (!inner.ok()) {
    // A column named approximate before a token that starts no operand (a comma, FROM, ...): the
    // word is a name.
    if (p.current == at + 1) {
      p.current = at;
      return std::optional<Expression>();
    }
    return std::move(inner).error();
  }
  if (inner->is(NodeKind::Count) && inner->as<CountFunc>().distinct) {
    auto& count = inner->as<CountFunc>();
    AggFunc agg;
    agg.this_ = count.this_ ? count.this_->clone() : bare_star();
    agg.name = "APPROX_DISTINCT";
    return std::optional<Expression>(Expression::make<NodeKind::ApproxDistinct>(std::move(agg)));
  }
  p.current = at;
  return std::optional<Expression>();
}

Result<Expression> parse_exists(Parser& p) {
  if (p.dialect_is(DialectType::ClickHouse) && !p.check_next(TokenType::LParen))
    return make_identifier_node(p.advance_text());
  p.advance();
  TRY(p.expect_token(TokenType::LParen));
  auto starts_query = [&](const Token* t) {
    return t != nullptr &&
           (t->token_type == TokenType::Select || t->token_type == TokenType::From || t->token_type == TokenType::With);
  };
  if (starts_query(p.at_end() ? nullptr : &p.peek_token()) || (p.check(TokenType::LParen) && starts_query(p.peek_nth(1)))) {
    TRY_ASSIGN(Expression statement, p.parse_statement());
    TRY(p.expect_token(TokenType::RParen));
    Exists e;
    e.this_ = std::move(statement);
    return Expression::make<NodeKind::Exists>(std::move(e));
  }
  Function f;
  f.name = "EXISTS";
  TRY_ASSIGN(Expression first, p.parse_expression_guarded());
  TRY(p.expect_token(TokenType::Comma));
  TRY_ASSIGN(Expression second, p.parse_expression_guarded());
  TRY(p.expect_token(TokenType::RParen));
  f.args.push_back(std::move(first));
  f.args.push_back(std::move(second));
  return Expression::make<NodeKind::Function>(std::move(f));
}

Result<Expression> parse_current_date_time(Parser& p) {
  const bool current_time = p.check(TokenType::CurrentTime);
  if (p.dialect_is(DialectType::Snowflake) && current_time) {
    p.advance();
    Localtime node;
    if (p.match_token(TokenType::LParen)) {
      if (!p.check(TokenType::RParen)) {
        TRY_ASSIGN(std::vector<Expression> args, p.parse_function_arguments());
        if (!args.empty()) node.this_ = std::move(args.front());
      }
      TRY(p.expect_token(TokenType::RParen));
    }
    return p.parse_primary_postfix(Expression::make<NodeKind::Localtime>(std::move(node)));
  }
  Function f;
  if (p.check_next(TokenType::LParen)) {
    f.name = p.advance_text();
    p.advance();
    if (!p.check(TokenType::RParen)) {
      TRY_ASSIGN(f.args, p.parse_function_arguments());
    }
    TRY(p.expect_token(TokenType::RParen));
  } else {
    f.name = p.advance_text();
    f.no_parens = true;
  }
  return p.parse_primary_postfix(Expression::make<NodeKind::Function>(std::move(f)));
}

}  // namespace primary_support

using namespace primary_support;

// ---- CASE, CAST, TRY_CAST, SAFE_CAST ---------------------------------------------------------------

Result<Expression> Parser::parse_case() {
  TRY_ASSIGN(Token case_token, expect_token(TokenType::Case));
  Case node;
  node.comments = copy_comments(case_token.trailing_comments());
  if (!check(TokenType::When)) {
    TRY_ASSIGN(Expression operand, parse_expression_guarded());
    node.operand = std::move(operand);
  }
  while (match_token(TokenType::When)) {
    TRY_ASSIGN(Expression condition, parse_expression_guarded());
    TRY(expect_token(TokenType::Then));
    TRY_ASSIGN(Expression result, parse_expression_guarded());
    if (dialect_is(DialectType::ClickHouse) && match_token(TokenType::As)) {
      TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
      Alias alias;
      alias.this_ = std::move(result);
      alias.alias = make_identifier(std::move(name));
      result = Expression::make<NodeKind::Alias>(std::move(alias));
    }
    node.whens.emplace_back(std::move(condition), std::move(result));
  }
  if (match_token(TokenType::Else)) {
    TRY_ASSIGN(Expression otherwise, parse_expression_guarded());
    node.else_ = std::move(otherwise);
  }
  TRY(expect_token(TokenType::End));
  return Expression::make<NodeKind::Case>(std::move(node));
}

namespace {

Expression make_alias(Expression operand, Identifier name) {
  Alias alias;
  alias.this_ = std::move(operand);
  alias.alias = std::move(name);
  return Expression::make<NodeKind::Alias>(std::move(alias));
}

Expression cast_to_str_type(Expression operand, Expression type) {
  CastToStrType c;
  c.this_ = std::move(operand);
  c.to = std::move(type);
  return Expression::make<NodeKind::CastToStrType>(std::move(c));
}

// ( operand AS type [FORMAT fmt] ): the shared body of TRY_CAST and SAFE_CAST.
Result<Expression> parse_plain_cast(Parser& p, TokenType keyword, NodeKind kind) {
  TRY(p.expect_token(keyword));
  TRY(p.expect_token(TokenType::LParen));
  TRY_ASSIGN(Expression operand, p.parse_or());
  TRY(p.expect_token(TokenType::As));
  TRY_ASSIGN(DataType to, p.parse_type());
  Cast c;
  if (p.match_token(TokenType::Format)) {
    TRY_ASSIGN(Expression format, p.parse_expression_guarded());
    c.format = std::move(format);
  }
  TRY_ASSIGN(Token close, p.expect_token(TokenType::RParen));
  c.this_ = std::move(operand);
  c.to = std::move(to);
  c.trailing_comments = copy_comments(close.trailing_comments());
  return Expression(kind, std::move(c));
}

}  // namespace

Result<Expression> Parser::parse_cast() {
  TRY(expect_token(TokenType::Cast));
  TRY(expect_token(TokenType::LParen));
  TRY_ASSIGN(Expression operand, parse_or());
  const bool clickhouse = dialect_is(DialectType::ClickHouse);

  // ClickHouse: CAST(c ? a : b AS T)
  if (clickhouse && match_token(TokenType::Parameter)) {
    if (check(TokenType::Colon)) return error_at_current("Expected true expression after ? in ClickHouse ternary");
    IfFunc node;
    TRY_ASSIGN(node.true_value, parse_or());
    if (match_token(TokenType::Colon)) {
      TRY_ASSIGN(Expression f, parse_or());
      node.false_value = std::move(f);
    } else {
      node.false_value = Expression::make<NodeKind::Null>();
    }
    node.condition = std::move(operand);
    operand = Expression::make<NodeKind::IfFunc>(std::move(node));
  }
  operand = parse_clickhouse_implicit_alias(std::move(operand));

  // ClickHouse: CAST(x, 'Type')
  if (clickhouse && match_token(TokenType::Comma)) {
    TRY_ASSIGN(Expression type, parse_expression_guarded());
    type = parse_clickhouse_alias(std::move(type));
    TRY(expect_token(TokenType::RParen));
    return cast_to_str_type(std::move(operand), std::move(type));
  }
  TRY(expect_token(TokenType::As));

  // ClickHouse: CAST(x AS alias AS T) and CAST(x AS alias, 'T')
  if (clickhouse && current_is_name_token(*this)) {
    if (check_next(TokenType::As)) {
      TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
      TRY(expect_token(TokenType::As));
      operand = make_alias(std::move(operand), std::move(alias));
    } else if (check_next(TokenType::Comma)) {
      TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
      operand = make_alias(std::move(operand), std::move(alias));
      TRY(expect_token(TokenType::Comma));
      TRY_ASSIGN(Expression type, parse_expression_guarded());
      type = parse_clickhouse_alias(std::move(type));
      TRY(expect_token(TokenType::RParen));
      return cast_to_str_type(std::move(operand), std::move(type));
    }
  }

  Cast c;
  // Teradata: CAST(x AS FORMAT 'YYYY-MM-DD')
  if (dialect_is(DialectType::Teradata) && match_token(TokenType::Format)) {
    TRY_ASSIGN(Expression format, parse_expression_guarded());
    TRY_ASSIGN(Token close, expect_token(TokenType::RParen));
    c.this_ = std::move(operand);
    c.to = DataType(DataType::Unknown{});
    c.format = std::move(format);
    c.trailing_comments = copy_comments(close.trailing_comments());
    return Expression::make<NodeKind::Cast>(std::move(c));
  }

  TRY_ASSIGN(c.to, parse_type());
  if (match_token(TokenType::Default)) {
    TRY_ASSIGN(Expression fallback, parse_primary());
    c.default_ = std::move(fallback);
    if (!match_text_sequence({"ON", "CONVERSION", "ERROR"})) return error_at_current("Expected ON CONVERSION ERROR");
  }
  if (match_token(TokenType::Comma)) {
    TRY_ASSIGN(Expression format, parse_expression_guarded());
    c.format = std::move(format);
  } else if (match_token(TokenType::Format)) {
    const bool paren = match_token(TokenType::LParen);
    TRY_ASSIGN(Expression format, parse_primary());
    if (paren) TRY(expect_token(TokenType::RParen));
    if (match_text_sequence({"AT", "TIME", "ZONE"})) {
      TRY_ASSIGN(Expression zone, parse_primary());
      AtTimeZone at;
      at.this_ = std::move(format);
      at.zone = std::move(zone);
      format = Expression::make<NodeKind::AtTimeZone>(std::move(at));
    }
    c.format = std::move(format);
  }
  TRY_ASSIGN(Token close, expect_token(TokenType::RParen));
  c.this_ = std::move(operand);
  c.trailing_comments = copy_comments(close.trailing_comments());
  return Expression::make<NodeKind::Cast>(std::move(c));
}

Result<Expression> Parser::parse_try_cast() { return parse_plain_cast(*this, TokenType::TryCast, NodeKind::TryCast); }

Result<Expression> Parser::parse_safe_cast() { return parse_plain_cast(*this, TokenType::SafeCast, NodeKind::SafeCast); }

// ---- LAMBDA ------------------------------------------------------------------------------------------

MaybeExpr Parser::parse_lambda() {
  if (dialect_is(DialectType::ClickHouse) || !match_token(TokenType::Lambda)) return std::optional<Expression>();
  LambdaExpr lambda;
  while (check(TokenType::Identifier) || check(TokenType::QuotedIdentifier) || check(TokenType::Var)) {
    const bool quoted = check(TokenType::QuotedIdentifier);
    lambda.parameters.push_back(make_identifier(advance_text(), quoted));
    if (!match_token(TokenType::Comma)) break;
  }
  if (lambda.parameters.empty()) return error_at_current("LAMBDA requires at least one parameter");
  if (!match_token(TokenType::Colon)) return error_at_current("Expected ':' after LAMBDA parameters");
  TRY_ASSIGN(lambda.body, parse_expression_guarded());
  lambda.colon = true;
  return std::optional<Expression>(Expression::make<NodeKind::Lambda>(std::move(lambda)));
}

}  // namespace zsql
