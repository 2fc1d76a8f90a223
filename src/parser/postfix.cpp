// The postfix operator chain: field access and method calls, qualified stars, casts, COLLATE,
// JSON sub-column casts, SingleStore JSON operators, brackets, JSON arrows and the outer-join mark.
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/postfix_internal.hpp"
#include "tokens/tokenizer.hpp"

namespace zsql {

using namespace postfix_detail;

namespace {

constexpr DialectSet kSingleStore{DialectType::SingleStore};

Expression cast_node(NodeKind kind, Expression this_, DataType to, bool double_colon) {
  Cast c;
  c.this_ = std::move(this_);
  c.to = std::move(to);
  c.double_colon_syntax = double_colon;
  return Expression(kind, std::move(c));
}

// The SingleStore JSON key operators of the chain: function name and whether a quoted name is a key.
struct SingleStoreJsonOperator {
  TokenType token;
  std::string_view function;
  bool quoted_key;
  std::string_view message;
};
constexpr SingleStoreJsonOperator kSingleStoreJsonOperators[] = {
    {TokenType::DColon, "JSON_EXTRACT_JSON", true, "Expected identifier or number after :: in JSON path"},
    {TokenType::DColonDollar, "JSON_EXTRACT_STRING", false, "Expected identifier or number after ::$ in JSON path"},
    {TokenType::DColonPercent, "JSON_EXTRACT_DOUBLE", false, "Expected identifier or number after ::% in JSON path"},
    {TokenType::DColonQMark, "__SS_JSON_PATH_QMARK__", false, "Expected identifier or number after ::? in JSON path"},
};

const SingleStoreJsonOperator* singlestore_json_operator(TokenType t) {
  for (const auto& op : kSingleStoreJsonOperators)
    if (op.token == t) return &op;
  return nullptr;
}

// The cast operators of the chain: the node kind and whether it is written with `::`.
struct CastOperator {
  TokenType token;
  NodeKind kind;
  bool double_colon;
};
constexpr CastOperator kCastOperators[] = {
    {TokenType::DColon, NodeKind::Cast, true},          {TokenType::DColonDollar, NodeKind::Cast, true},
    {TokenType::DColonPercent, NodeKind::Cast, true},   {TokenType::DColonQMark, NodeKind::Cast, true},
    {TokenType::ColonGt, NodeKind::Cast, false},        {TokenType::NColonGt, NodeKind::TryCast, false},
    {TokenType::QDColon, NodeKind::TryCast, true},
};

const CastOperator* cast_operator(TokenType t) {
  for (const auto& op : kCastOperators)
    if (op.token == t) return &op;
  return nullptr;
}

bool is_arrow_operator(TokenType t) {
  return t == TokenType::Arrow || t == TokenType::DArrow || t == TokenType::HashArrow || t == TokenType::DHashArrow;
}


// The name of an `Identifier` node or of a `Column` (optionally only one without a table).
const Identifier* bare_name(const Expression& e, bool allow_table) {
  if (e.is(NodeKind::Identifier)) return &e.as<Identifier>();
  if (e.is(NodeKind::Column)) {
    const auto& c = e.as<Column>();
    if (allow_table || !c.table) return &c.name;
  }
  return nullptr;
}

// x[] in ClickHouse: a JSON cast to Array(JSON), one more Array per further [].
Expression clickhouse_array_json_cast(Parser& p, Expression expr) {
  p.advance();
  p.advance();
  DataType type = DataType::Json{};
  while (p.check(TokenType::LBracket) && p.check_next(TokenType::RBracket)) {
    p.advance();
    p.advance();
    type = DataType::Array{.element_type = std::move(type), .dimension = std::nullopt};
  }
  DataType to = DataType::Array{.element_type = std::move(type), .dimension = std::nullopt};
  return Expression::make<NodeKind::JSONCast>(JSONCast{.this_ = std::move(expr), .to = std::move(to)});
}

// After `.:`: the type of a JSON sub-column cast. ClickHouse writes a type such as Array(Int64) in
// identifier quotes; its text is tokenized again and read as a type.
Result<DataType> json_subcolumn_type(Parser& p) {
  if (!(p.dialect_is(DialectType::ClickHouse) && p.check(TokenType::QuotedIdentifier))) return p.parse_type();
  std::string text = p.advance_text();
  static const TokenizerConfig default_config = TokenizerConfig::make_default();
  TRY_ASSIGN(TokenList tokens, tokenize(std::string_view(text), default_config));
  if (tokens.empty()) return DataType(DataType::Custom{std::move(text)});
  // Read the type from the new tokens, then put the outer list and position back (also on error).
  const std::span<Token> outer = p.token_list;
  const std::size_t outer_current = p.current;
  const std::string_view outer_source = p.source;
  const bool outer_ascii = p.source_ascii;
  p.token_list = std::span<Token>(const_cast<Token*>(tokens.begin()), tokens.size());
  p.current = 0;
  p.source = tokens.source();
  p.source_ascii = tokens.ascii();
  Result<DataType> type = p.parse_type();
  p.token_list = outer;
  p.current = outer_current;
  p.source = outer_source;
  p.source_ascii = outer_ascii;
  return type;
}

// The table qualifier of expr.*: nothing when the expression has no name form.
std::optional<Identifier> star_qualifier(Expression& expr) {
  if (expr.is(NodeKind::Column)) {
    auto& c = expr.as<Column>();
    if (!c.table) return std::move(c.name);
    return make_identifier(c.table->name + "." + c.name.name);
  }
  if (expr.is(NodeKind::Dot)) return make_identifier(expr::plain_column_name(expr));
  return std::nullopt;
}

// After `.`: field access, method call or qualified star.
Result<Expression> field_access(Parser& p, Expression expr) {
  p.advance();  // the dot
  if (p.at_end()) return p.error_at_current("Expected field name after dot");
  const Token& tok = p.peek_token();
  TokenType t = tok.token_type;
  if (t == TokenType::Star) {
    p.advance();
    std::optional<Identifier> table = star_qualifier(expr);
    if (!table) return dot_node(std::move(expr), make_identifier("*"));
    TRY_ASSIGN(Expression star, p.parse_star_modifiers(std::move(table)));
    if (p.dialect_is(DialectType::ClickHouse)) return read_column_transformers(p, std::move(star));
    return star;
  }
  if (is_name_token(t) || p.current_is_keyword()) {
    bool quoted = t == TokenType::QuotedIdentifier;
    std::string name = p.advance_text();
    if (!quoted && p.check(TokenType::LParen)) {
      p.advance();
      std::vector<Expression> args;
      if (!p.check(TokenType::RParen)) {
        TRY_ASSIGN(args, p.parse_function_arguments());
      }
      TRY(p.expect_token(TokenType::RParen));
      return p.method_call(std::move(expr), make_identifier(std::move(name)), std::move(args));
    }
    return dot_node(std::move(expr), make_identifier(std::move(name), quoted));
  }
  if (t == TokenType::Number) return dot_node(std::move(expr), make_identifier(p.advance_text()));
  if (p.dialect_is(DialectType::ClickHouse)) {
    if (t == TokenType::Colon || t == TokenType::Caret) {
      std::string field(t == TokenType::Colon ? ":" : "^");
      p.advance();
      if (!p.at_end() && (p.check(TokenType::Identifier) || p.check(TokenType::Var) || p.current_is_keyword()))
        field += p.advance_text();
      return dot_node(std::move(expr), make_identifier(std::move(field)));
    }
    if (t == TokenType::Dash && p.check_next(TokenType::Number)) {
      p.advance();
      return dot_node(std::move(expr), make_identifier("-" + p.advance_text()));
    }
  }
  return p.error_at_current("Expected field name after dot");
}

// SingleStore JSON key access: expr::key and its ::$ ::% ::? forms.
Result<Expression> singlestore_json_key(Parser& p, Expression expr, const SingleStoreJsonOperator& op) {
  p.advance();
  TokenType t = p.at_end() ? TokenType::Eof : p.peek_token().token_type;
  bool ok = t == TokenType::Number || t == TokenType::Identifier || t == TokenType::Var ||
            (op.quoted_key && t == TokenType::QuotedIdentifier);
  if (!ok) return p.error_at_current(op.message);
  std::vector<Expression> args;
  args.push_back(std::move(expr));
  args.push_back(string_literal(p.advance_text()));
  return function_node(std::string(op.function), std::move(args));
}

Result<Expression> collation(Parser& p, Expression expr) {
  p.advance();
  CollationExpr c;
  c.this_ = std::move(expr);
  if (p.check(TokenType::String)) {
    c.collation = p.advance_text();
    c.quoted = true;
  } else if (p.check(TokenType::QuotedIdentifier)) {
    c.collation = p.advance_text();
    c.double_quoted = true;
  } else {
    TRY_ASSIGN(c.collation, p.expect_identifier_or_keyword_name());
  }
  return Expression::make<NodeKind::Collation>(std::move(c));
}

// ---- brackets after an expression ----

Result<Expression> bracket_constructor_list(Parser& p, bool list_keyword) {
  std::vector<Expression> items;
  if (p.match_token(TokenType::RBracket)) {
    // empty
  } else {
    TRY_ASSIGN(items, p.parse_expression_list());
    TRY(p.expect_token(TokenType::RBracket));
  }
  return Expression::make<NodeKind::ArrayFunc>(
      ArrayConstructor{.expressions = std::move(items), .bracket_notation = false, .use_list_keyword = list_keyword});
}

// Materialize MAP[k => v, ...].
Result<Expression> materialize_map(Parser& p) {
  Struct s;
  if (!p.match_token(TokenType::RBracket)) {
    for (;;) {
      TRY_ASSIGN(Expression key, p.parse_expression_guarded());
      TRY(p.expect_token(TokenType::FArrow));
      TRY_ASSIGN(Expression value, p.parse_expression_guarded());
      BinaryOp pair;
      pair.left = std::move(key);
      pair.right = std::move(value);
      s.fields.emplace_back(std::nullopt, Expression::make<NodeKind::PropertyEQ>(std::move(pair)));
      if (p.match_token(TokenType::Comma)) continue;
      TRY(p.expect_token(TokenType::RBracket));
      break;
    }
  }
  return Expression::make<NodeKind::ToMap>(ToMap{.this_ = Expression::make<NodeKind::Struct>(std::move(s))});
}

Result<Expression> bracket_map_pair(Parser& p) {
  TRY_ASSIGN(Expression key, p.parse_expression_guarded());
  TRY(p.expect_token(TokenType::Comma));
  TRY_ASSIGN(Expression value, p.parse_expression_guarded());
  TRY(p.expect_token(TokenType::RBracket));
  std::vector<Expression> args;
  args.push_back(std::move(key));
  args.push_back(std::move(value));
  Function f = function_new("MAP", std::move(args));
  f.use_bracket_syntax = true;
  return Expression::make<NodeKind::Function>(std::move(f));
}

// A subscript or slice of `expr`, the cursor after `[`.
Result<Expression> subscript_or_slice(Parser& p, Expression expr) {
  std::optional<Expression> start, end, step;
  bool sliced = false;
  auto read_rest = [&]() -> Status {
    sliced = true;
    TRY_ASSIGN(end, p.parse_slice_bound());
    if (p.match_token(TokenType::Colon)) {
      TRY_ASSIGN(step, p.parse_slice_bound());
    }
    return ok_status();
  };
  if (p.match_token(TokenType::Colon)) {
    TRY(read_rest());
  } else if (p.match_token(TokenType::DColon)) {
    // x[::2]: the two colons come as one token.
    sliced = true;
    TRY_ASSIGN(step, p.parse_slice_bound());
  } else {
    TRY_ASSIGN(start, p.parse_slice_bound());
    if (p.match_token(TokenType::Colon)) TRY(read_rest());
  }
  TRY(p.expect_token(TokenType::RBracket));
  if (!sliced) {
    Expression index = start ? std::move(*start) : Expression::make<NodeKind::Null>();
    return Expression::make<NodeKind::Subscript>(Subscript{.this_ = std::move(expr), .index = std::move(index)});
  }
  if (!step) {
    ArraySlice s;
    s.this_ = std::move(expr);
    s.start = std::move(start);
    s.end = std::move(end);
    return Expression::make<NodeKind::ArraySlice>(std::move(s));
  }
  Slice slice;
  slice.this_ = std::move(start);
  slice.expression = std::move(end);
  slice.step = std::move(step);
  return Expression::make<NodeKind::Subscript>(
      Subscript{.this_ = std::move(expr), .index = Expression::make<NodeKind::Slice>(std::move(slice))});
}

Result<Expression> bracket_suffix(Parser& p, Expression expr) {
  p.advance();  // [
  if (const Identifier* name = bare_name(expr, /*allow_table=*/false); name && !name->name.empty()) {
    if (equals_upper(name->name, "ARRAY")) return bracket_constructor_list(p, false);
    if (equals_upper(name->name, "LIST")) return bracket_constructor_list(p, true);
  }
  if (!p.dialect_is(DialectType::ClickHouse)) {
    if (const Identifier* name = bare_name(expr, /*allow_table=*/true); name && equals_upper(name->name, "MAP")) {
      if (p.dialect_is(DialectType::Materialize)) return materialize_map(p);
      return bracket_map_pair(p);
    }
  }
  return subscript_or_slice(p, std::move(expr));
}

// ---- JSON arrows ----

DataType arrow_cast_type(std::string_view name) {
  if (name == "TINYINT") return DataType::TinyInt{};
  if (name == "SMALLINT") return DataType::SmallInt{};
  if (name == "BIGINT") return DataType::BigInt{};
  if (name == "FLOAT") return DataType::Float{};
  if (name == "DOUBLE") return DataType::Double{};
  if (name == "DECIMAL") return DataType::Decimal{};
  return DataType::Custom{std::string(name)};
}

Result<Expression> json_arrow(Parser& p, Expression expr, TokenType op) {
  p.advance();
  TRY_ASSIGN(Expression operand, p.parse_json_arrow_operand());
  if (op == TokenType::HashArrow) {
    JsonPathFunc f;
    f.this_ = std::move(expr);
    f.paths.push_back(std::move(operand));
    return Expression::make<NodeKind::JsonExtractPath>(std::move(f));
  }
  JsonExtractFunc f;
  f.this_ = std::move(expr);
  f.path = std::move(operand);
  f.arrow_syntax = op != TokenType::DHashArrow;
  f.hash_arrow_syntax = op == TokenType::DHashArrow;
  return Expression(op == TokenType::Arrow ? NodeKind::JsonExtract : NodeKind::JsonExtractScalar, std::move(f));
}

}  // namespace

Expression Parser::method_call(Expression this_, Identifier method, std::vector<Expression> args) const {
  if (dialect_is(DialectType::BigQuery) && !method.quoted) {
    const Identifier* q = nullptr;
    if (this_.is(NodeKind::Identifier)) q = &this_.as<Identifier>();
    else if (this_.is(NodeKind::Column) && !this_.as<Column>().table) q = &this_.as<Column>().name;
    if (q && !q->quoted && equals_upper(q->name, "SAFE"))
      return function_node("SAFE." + method.name, std::move(args));
  }
  MethodCall m;
  m.this_ = std::move(this_);
  m.method = make_identifier(std::move(method.name));
  m.args = std::move(args);
  return Expression::make<NodeKind::MethodCall>(std::move(m));
}

Expression Parser::parse_qualified_call(Identifier qualifier, std::string method, std::vector<Expression> args) {
  return method_call(column_node(std::move(qualifier)), make_identifier(std::move(method)), std::move(args));
}

// The token kinds at which some postfix operator of the chain may start (in some dialect): at any
// other token the chain returns its operand at once, which is the common case.
const std::array<bool, kTokenTypeCount> kPostfixOperatorStarts = [] {
  std::array<bool, kTokenTypeCount> table{};
  auto mark = [&](TokenType t) { table[static_cast<std::size_t>(t)] = true; };
  for (TokenType t : {TokenType::LBracket, TokenType::Dot, TokenType::DotColon, TokenType::Collate, TokenType::LParen,
                      TokenType::Arrow, TokenType::DArrow, TokenType::HashArrow, TokenType::DHashArrow})
    mark(t);
  for (const auto& op : kSingleStoreJsonOperators) mark(op.token);
  for (const auto& op : kCastOperators) mark(op.token);
  return table;
}();

Result<Expression> Parser::continue_postfix_operators(Expression expr) {
  const bool singlestore = dialect_in(kSingleStore);
  for (;;) {
    if (dialect_is(DialectType::ClickHouse) && check(TokenType::LBracket) && check_next(TokenType::RBracket)) {
      expr = clickhouse_array_json_cast(*this, std::move(expr));
      continue;
    }
    if (at_end()) return expr;
    const TokenType t = peek_token().token_type;
    switch (t) {
      case TokenType::LBracket: {
        TRY_ASSIGN(expr, bracket_suffix(*this, std::move(expr)));
        continue;
      }
      case TokenType::Dot: {
        TRY_ASSIGN(expr, field_access(*this, std::move(expr)));
        continue;
      }
      case TokenType::DotColon: {
        advance();
        TRY_ASSIGN(DataType to, json_subcolumn_type(*this));
        expr = Expression::make<NodeKind::JSONCast>(JSONCast{.this_ = std::move(expr), .to = std::move(to)});
        continue;
      }
      case TokenType::Collate: {
        TRY_ASSIGN(expr, collation(*this, std::move(expr)));
        continue;
      }
      case TokenType::LParen: {
        // Oracle outer-join mark: ends this call.
        const Token* plus = peek_nth(1);
        const Token* close = peek_nth(2);
        if (expr.is(NodeKind::Column) && plus && plus->token_type == TokenType::Plus && close &&
            close->token_type == TokenType::RParen) {
          current += 3;
          expr.as<Column>().join_mark = true;
        }
        return expr;
      }
      default:
        break;
    }
    if (singlestore) {
      if (const auto* op = singlestore_json_operator(t)) {
        TRY_ASSIGN(expr, singlestore_json_key(*this, std::move(expr), *op));
        continue;
      }
    }
    if (const auto* op = cast_operator(t)) {
      advance();
      TRY_ASSIGN(DataType to, parse_cast_data_type());
      expr = cast_node(op->kind, std::move(expr), std::move(to), op->double_colon);
      continue;
    }
    if (is_arrow_operator(t) && !(t == TokenType::Arrow && dialect_is(DialectType::ClickHouse))) {
      TRY_ASSIGN(expr, json_arrow(*this, std::move(expr), t));
      continue;
    }
    return expr;
  }
}

MaybeExpr Parser::parse_slice_bound() {
  if (at_end() || check(TokenType::RBracket) || check(TokenType::Colon)) return std::optional<Expression>();
  if (check(TokenType::Dash) && check_next(TokenType::Colon)) {
    advance();
    return std::optional<Expression>(minus_one());
  }
  TRY_ASSIGN(Expression bound, parse_or());
  return std::optional<Expression>(std::move(bound));
}

Result<Expression> Parser::parse_json_arrow_operand() {
  const TokenType t = at_end() ? TokenType::Eof : peek_token().token_type;
  switch (t) {
    case TokenType::Dash:
      if (check_next(TokenType::Number)) {
        advance();
        return Expression::make<NodeKind::Neg>(UnaryOp{.this_ = number_literal(advance_text()), .inferred_type = std::nullopt});
      }
      break;
    case TokenType::LParen: {
      advance();
      TRY_ASSIGN(Expression inner, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
      return Expression::make<NodeKind::Paren>(Paren{.this_ = std::move(inner), .trailing_comments = {}});
    }
    case TokenType::LBracket: {
      advance();
      std::vector<Expression> items;
      if (!match_token(TokenType::RBracket)) {
        for (;;) {
          TRY_ASSIGN(Expression item, parse_expression_guarded());
          items.push_back(std::move(item));
          if (check(TokenType::Comma) && check_next(TokenType::RBracket)) {
            advance();
            break;
          }
          if (!match_token(TokenType::Comma)) break;
        }
        TRY(expect_token(TokenType::RBracket));
      }
      return Expression::make<NodeKind::ArrayFunc>(
          ArrayConstructor{.expressions = std::move(items), .bracket_notation = true, .use_list_keyword = false});
    }
    case TokenType::String:
      return string_literal(advance_text());
    case TokenType::Number: {
      std::string text = advance_text();
      std::size_t cut = text.find("::");
      if (cut == std::string::npos) return number_literal(std::move(text));
      DataType to = arrow_cast_type(std::string_view(text).substr(cut + 2));
      text.resize(cut);
      return cast_node(NodeKind::TryCast, number_literal(std::move(text)), std::move(to), false);
    }
    default:
      break;
  }
  std::optional<Identifier> first;
  if (is_name_token(t)) {
    TRY_ASSIGN(first, expect_identifier());
  } else if (t != TokenType::Eof && current_is_nonreserved_keyword()) {
    first = make_identifier(advance_text());
  }
  if (!first) {
    TokenType shown = t == TokenType::Eof && !token_list.empty() ? token_list.back().token_type : t;
    return error_at_current_with_string("Unexpected token in JSON path: " + std::string(token_type_name(shown)));
  }
  if (match_token(TokenType::Dot)) {
    std::optional<Identifier> second;
    if (!at_end() && is_name_token(peek_token().token_type)) {
      TRY_ASSIGN(second, expect_identifier());
    } else if (!at_end() && current_is_nonreserved_keyword()) {
      second = make_identifier(advance_text());
    }
    if (second) return column_node(std::move(*second), std::move(first));
  }
  return column_node(std::move(*first));
}

}  // namespace zsql
