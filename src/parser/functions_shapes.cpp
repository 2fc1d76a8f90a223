// Typed functions read by argument shape: one-argument functions with a second form, the binary
// functions, IF, TRY_CAST and COUNT_IF.
#include "parser/functions_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

using K = NodeKind;

struct BinaryKind {
  std::string_view name;
  NodeKind kind;
};

// The binary-shape functions and their node kinds (all carry the `BinaryFunc` payload).
constexpr BinaryKind kBinaryFunctions[] = {
    {"MOD", K::ModFunc},
    {"POW", K::Power},
    {"CONTAINS", K::Contains},
    {"ATAN2", K::Atan2},
    {"STARTS_WITH", K::StartsWith},
    {"ENDS_WITH", K::EndsWith},
    {"ADD_MONTHS", K::AddMonths},
    {"MONTHS_BETWEEN", K::MonthsBetween},
    {"NEXT_DAY", K::NextDay},
    {"ELEMENT_AT", K::ElementAt},
    {"MAP_FROM_ARRAYS", K::MapFromArrays},
    {"MAP_CONTAINS_KEY", K::MapContainsKey},
    {"ARRAY_CONTAINS", K::ArrayContains},
    {"ARRAY_POSITION", K::ArrayPosition},
    {"ARRAY_APPEND", K::ArrayAppend},
    {"ARRAY_PREPEND", K::ArrayPrepend},
    {"ARRAY_UNION", K::ArrayUnion},
    {"ARRAY_EXCEPT", K::ArrayExcept},
    {"ARRAY_REMOVE", K::ArrayRemove},
};

// Dialects in which an argument may carry an alias of its own (expr AS name).
constexpr DialectSet kArgumentAliases{DialectType::ClickHouse};

}  // namespace

Parser::NamedFunctionOutcome Parser::parse_unary_shape_function(std::string_view name, std::string_view upper_name,
                                                                std::string_view canonical) {
  NodeKind kind;
  if (canonical == "ATAN") kind = K::Atan;
  else if (canonical == "LENGTH") kind = K::Length;
  else if (canonical == "TYPEOF") kind = K::Typeof;
  else if (canonical == "ARRAY_LENGTH") kind = K::ArrayLength;
  else if (canonical == "ARRAY_SIZE") kind = K::ArraySize;
  else return std::optional<Expression>();

  TRY_ASSIGN(Expression first, parse_expression_guarded());
  if (kind == K::Typeof) first = wrap_clickhouse_argument_alias(std::move(first));

  if (!match_token(TokenType::Comma)) {
    TRY(expect_token(TokenType::RParen));
    return std::optional<Expression>(make_unary_node(kind, std::move(first)));
  }

  if (kind == K::Typeof) {
    TRY_ASSIGN(std::vector<Expression> rest, parse_function_arguments());
    TRY(expect_token(TokenType::RParen));
    std::vector<Expression> args;
    args.reserve(rest.size() + 1);
    args.push_back(std::move(first));
    for (Expression& e : rest) args.push_back(std::move(e));
    return std::optional<Expression>(make_function_node(name, std::move(args)));
  }

  TRY_ASSIGN(Expression second, parse_expression_guarded());
  TRY(expect_token(TokenType::RParen));
  if (kind == K::Atan) {
    BinaryFunc f;
    f.this_ = std::move(first);
    f.expression = std::move(second);
    f.original_name = "ATAN";
    return std::optional<Expression>(Expression::make<K::Atan2>(std::move(f)));
  }
  std::vector<Expression> args;
  args.push_back(std::move(first));
  args.push_back(std::move(second));
  return std::optional<Expression>(make_function_node(kind == K::Length ? upper_name : name, std::move(args)));
}

Parser::NamedFunctionOutcome Parser::parse_binary_shape_function(std::string_view name, std::string_view canonical) {
  (void)name;
  const BinaryKind* entry = nullptr;
  for (const BinaryKind& b : kBinaryFunctions)
    if (b.name == canonical) entry = &b;
  if (!entry) return std::optional<Expression>();

  TRY_ASSIGN(Expression first, parse_expression_guarded());
  TRY(expect_token(TokenType::Comma));
  TRY_ASSIGN(Expression second, parse_expression_guarded());
  if (entry->kind == K::MonthsBetween && match_token(TokenType::Comma)) {
    TRY_ASSIGN(Expression third, parse_expression_guarded());
    TRY(expect_token(TokenType::RParen));
    std::vector<Expression> args;
    args.push_back(std::move(first));
    args.push_back(std::move(second));
    args.push_back(std::move(third));
    return std::optional<Expression>(make_function_node("MONTHS_BETWEEN", std::move(args)));
  }
  TRY(expect_token(TokenType::RParen));
  return std::optional<Expression>(make_binary_node(entry->kind, std::move(first), std::move(second)));
}

Result<Expression> Parser::parse_if_function(std::string_view name, std::string_view upper_name) {
  if (match_token(TokenType::RParen)) return make_function_node(name, {});
  TRY_ASSIGN(std::vector<Expression> args, parse_expression_list(0));
  TRY(expect_token(TokenType::RParen));
  if (args.size() != 2 && args.size() != 3) return error_at_current("IF function requires 2 or 3 arguments");
  IfFunc f;
  f.condition = std::move(args[0]);
  f.true_value = std::move(args[1]);
  if (args.size() == 3) f.false_value = std::move(args[2]);
  f.original_name = std::string(upper_name);
  return Expression::make<K::IfFunc>(std::move(f));
}

Result<Expression> Parser::parse_try_cast_function() {
  TRY_ASSIGN(Expression value, parse_expression_guarded());
  TRY(expect_token(TokenType::As));
  TRY_ASSIGN(DataType type, parse_type());
  TRY(expect_token(TokenType::RParen));
  Cast cast;
  cast.this_ = std::move(value);
  cast.to = std::move(type);
  return Expression::make<K::TryCast>(std::move(cast));
}

Result<Expression> Parser::parse_count_if_function(std::string_view name) {
  const bool distinct = match_token(TokenType::Distinct);

  // ClickHouse: `AS name` directly before `,` or `)` names the argument.
  auto argument_alias = [this](Expression arg) -> Expression {
    if (!dialect_in(kArgumentAliases) || !check(TokenType::As)) return arg;
    const Token* alias = peek_nth(1);
    const Token* after = peek_nth(2);
    if (!alias || !after) return arg;
    TokenType t = alias->token_type;
    bool name_token = t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var ||
                      is_keyword(t);
    if (!name_token || (after->token_type != TokenType::Comma && after->token_type != TokenType::RParen)) return arg;
    advance();
    std::string alias_name = advance_token().text_to_string();
    return make_plain_alias(std::move(arg), std::move(alias_name));
  };

  TRY_ASSIGN(Expression first, parse_expression_guarded());
  first = argument_alias(std::move(first));

  if (dialect_in(kArgumentAliases) && match_token(TokenType::Comma)) {
    std::vector<Expression> args;
    args.push_back(std::move(first));
    TRY_ASSIGN(Expression second, parse_expression_guarded());
    args.push_back(argument_alias(std::move(second)));
    while (match_token(TokenType::Comma)) {
      TRY_ASSIGN(Expression more, parse_expression_guarded());
      args.push_back(std::move(more));
    }
    TRY(expect_token(TokenType::RParen));
    if (distinct) {
      // The combined form has no place for DISTINCT: keep the call as written.
      Function f;
      f.name = std::string(name);
      f.args = std::move(args);
      f.distinct = true;
      return Expression::make<K::Function>(std::move(f));
    }
    CombinedAggFunc combined;
    combined.this_ = make_identifier_node("countIf");
    combined.expressions = std::move(args);
    return Expression::make<K::CombinedAggFunc>(std::move(combined));
  }

  TRY(expect_token(TokenType::RParen));
  TRY_ASSIGN(std::optional<Expression> filter, parse_filter_clause());
  AggFunc f;
  f.this_ = std::move(first);
  f.distinct = distinct;
  f.filter = std::move(filter);
  f.name = std::string(name);
  return Expression::make<K::CountIf>(std::move(f));
}

}  // namespace zsql
