// The unary level (prefix operators and typed literals written as a type name and a literal) and
// the primary dispatcher, which decides by the current token which operand form follows.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "guard/guard.hpp"
#include "parser/parser.hpp"
#include "parser/primary_support.hpp"

namespace zsql {

using namespace primary_support;

namespace {

// Open brackets and braces of the parse under way on this thread. The pre-scan counts only
// parentheses, so without this a long run of `[` or `{` would recurse as deep as the input is
// long before the tree guard sees the result.
thread_local uint64_t open_collection_depth = 0;

struct CollectionDepth {
  CollectionDepth() { ++open_collection_depth; }
  ~CollectionDepth() { --open_collection_depth; }
  CollectionDepth(const CollectionDepth&) = delete;
  CollectionDepth& operator=(const CollectionDepth&) = delete;
};

Status check_collection_depth(const Parser& p) {
  const auto& limit = p.limits.max_nesting_depth;
  if (limit && open_collection_depth > *limit)
    return guard::parse_limit_error(guard::kNestingDepthExceeded, open_collection_depth, *limit, p.peek_token().span());
  return ok_status();
}

// Prefix operators whose operand is read by the unary level itself.
struct PrefixOperator {
  TokenType token;
  NodeKind kind;
  std::string_view original_name;  // empty: none
  bool clickhouse_only;
};
constexpr std::array<PrefixOperator, 5> kPrefixOperators{{
    {TokenType::Dash, NodeKind::Neg, "", false},
    {TokenType::Not, NodeKind::Not, "", true},
    {TokenType::PipeSlash, NodeKind::Sqrt, "|/", false},
    {TokenType::DPipeSlash, NodeKind::Cbrt, "||/", false},
    {TokenType::Tilde, NodeKind::BitwiseNot, "", false},
}};

// Names that, followed by a string, are a literal of that type in every dialect.
constexpr std::array<std::string_view, 23> kTypedStringNames{
    "BOX",     "XML",     "BIT",      "LINE",      "LSEG",     "PATH",      "INET",      "CIDR",
    "UUID",    "JSON",    "POINT",    "JSONB",     "CIRCLE",   "VARBIT",    "POLYGON",   "MACADDR",
    "TSRANGE", "MACADDR8", "NUMRANGE", "INT4RANGE", "INT8RANGE", "TSTZRANGE", "DATERANGE",
};

// Type names that the generic dialect reads before a number or string as a cast of it.
struct TypedLiteralName {
  std::string_view name;
  DataType (*type)();
};
constexpr std::array<TypedLiteralName, 18> kGenericTypedLiterals{{
    {"INT", [] { return DataType(DataType::Int{}); }},
    {"INTEGER", [] { return DataType(DataType::Int{.integer_spelling = true}); }},
    {"TINYINT", [] { return DataType(DataType::TinyInt{}); }},
    {"SMALLINT", [] { return DataType(DataType::SmallInt{}); }},
    {"BIGINT", [] { return DataType(DataType::BigInt{}); }},
    {"REAL", [] { return DataType(DataType::Float{.real_spelling = true}); }},
    {"FLOAT", [] { return DataType(DataType::Float{}); }},
    {"DOUBLE", [] { return DataType(DataType::Double{}); }},
    {"DECIMAL", [] { return DataType(DataType::Decimal{}); }},
    {"NUMERIC", [] { return DataType(DataType::Decimal{}); }},
    {"CHAR", [] { return DataType(DataType::Char{}); }},
    {"VARCHAR", [] { return DataType(DataType::VarChar{}); }},
    {"TEXT", [] { return DataType(DataType::Text{}); }},
    {"STRING", [] { return DataType(DataType::Text{}); }},
    {"BINARY", [] { return DataType(DataType::Binary{}); }},
    {"VARBINARY", [] { return DataType(DataType::VarBinary{}); }},
    {"BOOL", [] { return DataType(DataType::Boolean{}); }},
    {"BOOLEAN", [] { return DataType(DataType::Boolean{}); }},
}};

// The common type names (`current_is_type_name`).
constexpr std::array<std::string_view, 34> kTypeNames{
    "INT",     "MAP",      "REAL",     "CHAR",     "TEXT",    "BOOL",    "DATE",     "TIME",     "BLOB",
    "JSON",    "FLOAT",    "NCHAR",    "ARRAY",    "BIGINT",  "DOUBLE",  "STRING",   "BINARY",   "STRUCT",
    "OBJECT",  "NUMBER",   "INTEGER",  "TINYINT",  "DECIMAL", "NUMERIC", "VARCHAR",  "BOOLEAN",  "VARIANT",
    "SMALLINT", "NVARCHAR", "DATETIME", "INTERVAL", "VARCHAR2", "TIMESTAMP", "VARBINARY",
};

// Tokens after which DuckDB's @name continues as the operand of the operators that follow.
constexpr std::array<TokenType, 10> kAbsContinuationOperators{
    TokenType::Dash, TokenType::Plus, TokenType::Star, TokenType::Slash, TokenType::Percent,
    TokenType::Amp,  TokenType::Pipe, TokenType::Caret, TokenType::LtLt, TokenType::GtGt,
};

// Tokens after PRIOR that make it a name rather than the operator.
constexpr std::array<TokenType, 4> kPriorNameFollowers{TokenType::RParen, TokenType::Comma, TokenType::Semicolon,
                                                       TokenType::As};

Expression make_unary_func(NodeKind kind, Expression operand, std::string_view original_name = {}) {
  UnaryFunc f;
  f.this_ = std::move(operand);
  if (!original_name.empty()) f.original_name = std::string(original_name);
  return Expression(kind, std::move(f));
}

Expression make_prefix(const PrefixOperator& op, Expression operand) {
  if (op.kind == NodeKind::Sqrt || op.kind == NodeKind::Cbrt) return make_unary_func(op.kind, std::move(operand), op.original_name);
  UnaryOp u;
  u.this_ = std::move(operand);
  return Expression(op.kind, std::move(u));
}

const PrefixOperator* prefix_operator_at(const Parser& p) {
  if (p.at_end()) return nullptr;
  const TokenType t = p.peek_token().token_type;
  for (const auto& op : kPrefixOperators)
    if (op.token == t && (!op.clickhouse_only || p.dialect_is(DialectType::ClickHouse))) return &op;
  return nullptr;
}

// A type name followed by a number or string is a cast of that literal only in the generic
// dialect and without a dialect.
constexpr DialectSet kTypeNameLiteralDialects{DialectType::Generic};
bool reads_type_name_literals(const Parser& p) { return !p.has_dialect() || p.dialect_in(kTypeNameLiteralDialects); }

bool is_word_kind(TokenType t) { return t == TokenType::Identifier || t == TokenType::Var; }

// The unary level after its prefix operators: the absolute-value and PRIOR forms, typed literals,
// or a primary with its postfix operators.
Result<Expression> unary_operand(Parser& p) {
  // PostgreSQL: @ operand, and @name written as one token.
  if (p.dialect_is(DialectType::PostgreSQL)) {
    if (p.match_token(TokenType::DAt)) {
      TRY_ASSIGN(Expression operand, p.parse_bitwise_or());
      return make_unary_func(NodeKind::Abs, std::move(operand));
    }
    if (p.check(TokenType::Var) && p.current_text().starts_with("@")) {
      std::string name(p.current_text().substr(1));
      p.advance();
      return make_unary_func(NodeKind::Abs, make_column(std::move(name)));
    }
  }
  if (p.check(TokenType::DAt) && !p.dialect_is(DialectType::PostgreSQL) &&
      (p.dialect_is(DialectType::DuckDB) || p.check_next(TokenType::LParen) || p.check_next(TokenType::Dash))) {
    p.advance();
    TRY_ASSIGN(Expression operand, p.parse_bitwise_or());
    return make_unary_func(NodeKind::Abs, std::move(operand));
  }
  if (p.dialect_is(DialectType::Oracle) && p.check(TokenType::Prior)) {
    const Token* next = p.peek_nth(1);
    if (next != nullptr && !contains(kPriorNameFollowers, next->token_type)) {
      p.advance();
      TRY_ASSIGN(Expression operand, p.parse_bitwise_or());
      Prior prior;
      prior.this_ = std::move(operand);
      return Expression::make<NodeKind::Prior>(std::move(prior));
    }
  }
  if (p.dialect_is(DialectType::DuckDB) && p.check(TokenType::Var) && p.current_text().starts_with("@")) {
    std::string name(p.current_text().substr(1));
    p.advance();
    Expression column = make_column(std::move(name));
    if (!p.at_end() && contains(kAbsContinuationOperators, p.peek_token().token_type)) {
      TRY_ASSIGN(column, p.continue_arithmetic_operators(std::move(column)));
    }
    return make_unary_func(NodeKind::Abs, std::move(column));
  }

  // POINT '(1,2)', JSONB '{}' and the other typed strings, in every dialect.
  if (!p.at_end() && is_word_kind(p.peek_token().token_type) && p.check_next(TokenType::String)) {
    const std::string upper = ascii_upper(p.current_text());
    if (contains(kTypedStringNames, std::string_view(upper))) {
      const std::size_t at = p.current;
      p.advance();
      auto type = p.parse_typed_string_type(upper);
      if (!type.ok() || !p.check(TokenType::String)) {
        p.current = at;  // not a typed string after all: read the name again below
      } else {
        Expression literal = make_string_literal(p.advance_text());
        const bool json = upper == "JSON" || upper == "JSONB" || type->tag() == DataType::Tag::Json ||
                          type->tag() == DataType::Tag::JsonB;
        Expression node = json ? make_unary_func(NodeKind::ParseJson, std::move(literal))
                               : make_cast(std::move(literal), std::move(*type));
        return p.parse_postfix_chain(std::move(node));
      }
    }
  }

  // INT '5', STRING 'x' and the like, in the generic dialect (or without one).
  if ((p.check_next(TokenType::Number) || p.check_next(TokenType::String)) && reads_type_name_literals(p) &&
      p.current_is_type_name()) {
    const std::string upper = ascii_upper(p.current_text());
    for (const auto& entry : kGenericTypedLiterals) {
      if (entry.name != upper) continue;
      p.advance();
      const bool is_string = p.check(TokenType::String);
      std::string text = p.advance_text();
      Expression literal = is_string ? make_string_literal(std::move(text)) : make_number_literal(std::move(text));
      return p.parse_postfix_chain(make_cast(std::move(literal), entry.type()));
    }
  }

  TRY_ASSIGN(Expression primary, p.parse_primary());
  return p.parse_postfix_chain(std::move(primary));
}

}  // namespace

Result<Expression> Parser::parse_unary() {
  // Prefix operators bind tighter than every binary operator: - - x is Neg(Neg(x)) and -x::INT is
  // Neg(Cast(x)). They are collected first and applied from the inside out, so a long run of them
  // needs no recursion. Most operands have none: they go straight to the operand.
  if (!at_end()) {
    switch (token_list[current].token_type) {
      case TokenType::Plus:
      case TokenType::Dash:
      case TokenType::Not:
      case TokenType::PipeSlash:
      case TokenType::DPipeSlash:
      case TokenType::Tilde:
        break;
      default:
        return unary_operand(*this);
    }
  }
  std::vector<const PrefixOperator*> prefixes;
  for (;;) {
    if (match_token(TokenType::Plus)) continue;
    const PrefixOperator* op = prefix_operator_at(*this);
    if (op == nullptr) break;
    advance();
    prefixes.push_back(op);
  }
  // Recursion back into the expression grammar (parentheses, CASE, ...) passes through
  // parse_primary, which runs behind the stack guard.
  // The operand's result is passed on as it is (no move through a local) when no prefix applies.
  Result<Expression> operand = unary_operand(*this);
  if (operand.ok())
    for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it) *operand = make_prefix(**it, std::move(*operand));
  return operand;
}

bool Parser::current_is_type_name() const {
  if (at_end()) return false;
  std::string_view text = current_text();
  // Every name is 3 to 9 letters long (digits only after the first letter).
  if (text.size() < 3 || text.size() > 9) return false;
  const char first = ascii_upper_char(text[0]);
  if (first < 'A' || first > 'Z') return false;
  for (std::string_view name : kTypeNames)
    if (name.size() == text.size() && name[0] == first && equals_ignore_ascii_case(text, name)) return true;
  return false;
}

// ---- primary dispatcher ----------------------------------------------------------------------------

namespace {

// Dialects that read a character-set introducer (_utf8mb4'text').
constexpr DialectSet kCharsetIntroducers{DialectType::MySQL, DialectType::Doris, DialectType::StarRocks,
                                         DialectType::SingleStore};
// Dialects with VARIADIC arguments.
constexpr DialectSet kVariadicArguments{DialectType::PostgreSQL, DialectType::Redshift};
// Dialects where IF( ... ) is the IF statement form rather than a call.
constexpr DialectSet kIfParenIsStatement{DialectType::TSQL, DialectType::Fabric};

constexpr std::array<TokenType, 13> kLiteralTokens{
    TokenType::String,     TokenType::DollarString, TokenType::TripleDoubleQuotedString,
    TokenType::TripleSingleQuotedString, TokenType::Number, TokenType::BitString, TokenType::HexString,
    TokenType::HexNumber,  TokenType::ByteString,   TokenType::NationalString,
    TokenType::EscapeString, TokenType::RawString,  TokenType::UnicodeString,
};

constexpr std::array<TokenType, 4> kCurrentDateTimeTokens{TokenType::CurrentDate, TokenType::CurrentDateTime,
                                                          TokenType::CurrentTime, TokenType::CurrentTimestamp};

constexpr std::array<TokenType, 6> kBinaryNotOperandFollowers{TokenType::LParen, TokenType::RParen, TokenType::Dot,
                                                              TokenType::Comma,  TokenType::Semicolon, TokenType::Eof};

constexpr std::array<std::string_view, 4> kNumericStringTypes{"NUMERIC", "DECIMAL", "BIGNUMERIC", "BIGDECIMAL"};

constexpr std::array<TokenType, 6> kParameterStarts{TokenType::Colon,     TokenType::DAt,       TokenType::AtAt,
                                                    TokenType::Dollar,    TokenType::Parameter, TokenType::QDColon};

bool is_name_kind(TokenType t) {
  return t == TokenType::Identifier || t == TokenType::QuotedIdentifier || t == TokenType::Var;
}

}  // namespace

// Some primaries nest primaries directly (APPROXIMATE, MAP {...} keys, UESCAPE, BINARY), so the
// dispatcher runs behind the stack guard itself.
Result<Expression> Parser::parse_primary() {
  return stack_guard::run([this] { return parse_primary_dispatch(); });
}

Result<Expression> Parser::parse_primary_dispatch() {
  // 1. APPROXIMATE COUNT(DISTINCT x) and APPROXIMATE PERCENTILE_...
  const std::size_t text_size = at_end() ? 0 : peek_token().text_size;
  if (text_size == 11 && check(TokenType::Var) && check_word("APPROXIMATE")) {
    TRY_ASSIGN(std::optional<Expression> node, parse_approximate(*this));
    if (node) return std::move(*node);
  }
  // 2. CONNECT_BY_ROOT operand
  if (text_size == 15 && check(TokenType::Var) && equals_ignore_ascii_case(current_text(), "CONNECT_BY_ROOT")) {
    TRY_ASSIGN(std::optional<Expression> node, parse_connect_by_root());
    if (node) return std::move(*node);
  }
  // 3. Dialect prefixes.
  if (dialect_in(kCharsetIntroducers)) {
    TRY_ASSIGN(std::optional<Expression> node, parse_charset_introducer(*this));
    if (node) return std::move(*node);
  }
  if (dialect_in(kVariadicArguments) && check(TokenType::Var) && check_word("VARIADIC")) {
    advance();
    TRY_ASSIGN(Expression operand, parse_bitwise_or());
    Variadic v;
    v.this_ = std::move(operand);
    return Expression::make<NodeKind::Variadic>(std::move(v));
  }
  if (at_end()) return error_at_current_with_string("Unexpected token: " + std::string(token_type_name(peek_token().token_type)));

  // 4. Literal keywords, lambdas, parentheses, brackets and braces.
  const TokenType t = peek_token().token_type;
  switch (t) {
    case TokenType::False:
    case TokenType::True: {
      advance();
      BooleanLiteral b;
      b.value = t == TokenType::True;
      return Expression::make<NodeKind::Boolean>(std::move(b));
    }
    case TokenType::Null:
      advance();
      return Expression::make<NodeKind::Null>();
    case TokenType::Lambda: {
      TRY_ASSIGN(std::optional<Expression> lambda, parse_lambda());
      if (lambda) return std::move(*lambda);
      break;
    }
    case TokenType::LParen: {
      std::vector<std::string> comments = copy_comments(peek_token().trailing_comments());
      advance();
      return parse_parenthesized(std::move(comments));
    }
    case TokenType::LBracket: {
      CollectionDepth depth_scope;
      TRY(check_collection_depth(*this));
      advance();
      return parse_array_literal();
    }
    case TokenType::LBrace: {
      CollectionDepth depth_scope;
      TRY(check_collection_depth(*this));
      return parse_brace_form(*this);
    }
    default:
      break;
  }

  // 5. CAST, CASE, EXISTS, date and time keywords, INTERVAL.
  switch (t) {
    case TokenType::Cast: {
      TRY_ASSIGN(Expression node, parse_cast());
      return parse_primary_postfix(std::move(node));
    }
    case TokenType::TryCast: {
      TRY_ASSIGN(Expression node, parse_try_cast());
      return parse_primary_postfix(std::move(node));
    }
    case TokenType::SafeCast: {
      TRY_ASSIGN(Expression node, parse_safe_cast());
      return parse_primary_postfix(std::move(node));
    }
    case TokenType::Case:
      if (check_next(TokenType::Dot)) break;
      {
        TRY_ASSIGN(Expression node, parse_case());
        return parse_function_suffix(std::move(node));
      }
    case TokenType::Exists:
      return parse_exists(*this);
    case TokenType::Time:
    case TokenType::Date:
      return parse_date_time_keyword(*this);
    case TokenType::TimestampTz:
      return parse_zoned_timestamp(*this);
    case TokenType::Interval: {
      TRY_ASSIGN(std::optional<Expression> interval, parse_interval());
      if (interval) return std::move(*interval);
      return make_identifier_node(advance_text());
    }
    default:
      break;
  }

  // 6. TIMESTAMPTZ / TIMESTAMP_TZ written as a word.
  if ((text_size == 11 || text_size == 12) && (check_text("TIMESTAMPTZ") || check_text("TIMESTAMP_TZ")))
    return parse_zoned_timestamp(*this);

  // 7. Stars, literal tokens, TIMESTAMP and DATETIME, names, ROW(...).
  bool try_constructors = false;
  if (t == TokenType::Star) return parse_star_form(*this);
  if (contains(kLiteralTokens, t)) return parse_literal_token(*this);
  if (t == TokenType::Timestamp || t == TokenType::DateTime) return parse_date_time_keyword(*this);
  if (is_name_kind(t)) {
    try_constructors = true;
  } else if (t == TokenType::Row && check_next(TokenType::LParen)) {
    advance();
    TRY(expect_token(TokenType::LParen));
    Function f;
    f.name = "ROW";
    if (!check(TokenType::RParen)) {
      TRY_ASSIGN(f.args, parse_expression_list(0));
    }
    TRY(expect_token(TokenType::RParen));
    return parse_function_suffix(Expression::make<NodeKind::Function>(std::move(f)));
  } else {
    try_constructors = current_is_nonreserved_keyword();
  }

  // 8. ARRAY<...>, STRUCT<...>, MAP<...> and MAP {...}.
  if (try_constructors && (check_next(TokenType::Lt) || check_next(TokenType::LBrace))) {
    TRY_ASSIGN(std::optional<Expression> node, parse_collection_constructor(*this));
    if (node) return std::move(*node);
  }

  // BINARY operand
  if (t == TokenType::Var && text_size == 6 && check_word("BINARY")) {
    const Token* next = peek_nth(1);
    if (next != nullptr && !contains(kBinaryNotOperandFollowers, next->token_type)) {
      advance();
      TRY_ASSIGN(Expression operand, parse_unary());
      return make_cast(std::move(operand), DataType(DataType::Binary{}));
    }
  }
  // case.x, top.*
  if ((t == TokenType::Case || t == TokenType::Top) && check_next(TokenType::Dot)) return parse_qualified_keyword(*this);
  // Keywords that name functions.
  if (check_next(TokenType::LParen) &&
      (t == TokenType::RLike || t == TokenType::Insert ||
       (dialect_is(DialectType::ClickHouse) && (t == TokenType::Except || t == TokenType::Intersect)))) {
    std::string name = advance_text();
    advance();
    Function f;
    f.name = std::move(name);
    if (!check(TokenType::RParen)) {
      TRY_ASSIGN(f.args, parse_function_arguments());
    }
    TRY(expect_token(TokenType::RParen));
    return parse_function_suffix(Expression::make<NodeKind::Function>(std::move(f)));
  }
  // CURRENT_DATE, CURRENT_TIMESTAMP, ...
  if (contains(kCurrentDateTimeTokens, t)) return parse_current_date_time(*this);
  // NUMERIC '1.5' and its relatives.
  if (is_name_kind(t) && check_next(TokenType::String) &&
      contains(kNumericStringTypes, std::string_view(ascii_upper(current_text())))) {
    advance();
    Expression literal = make_string_literal(advance_text());
    return make_cast(std::move(literal), DataType(DataType::Decimal{}));
  }
  // Columns, dotted names and calls by name.
  if (is_name_kind(t)) return parse_name_chain();
  // IF forms.
  if (t == TokenType::If && !check_next(TokenType::Dot) &&
      !(check_next(TokenType::LParen) && !dialect_in(kIfParenIsStatement))) {
    const std::size_t at = current;
    advance();
    TRY_ASSIGN(std::optional<Expression> node, parse_if_form());
    if (node) return std::move(*node);
    current = at;
  }
  // NEXT VALUE FOR sequence
  if (t == TokenType::Next) {
    const Token* value = peek_nth(1);
    const Token* for_ = peek_nth(2);
    if (value != nullptr && for_ != nullptr && equals_ignore_ascii_case(value->text(), "VALUE") &&
        equals_ignore_ascii_case(for_->text(), "FOR")) {
      const std::size_t at = current;
      advance();
      TRY_ASSIGN(std::optional<Expression> node, parse_next_value_for());
      if (node) return std::move(*node);
      current = at;  // NEXT stays a name when the sequence form does not follow after all
    }
  }
  // ClickHouse: reserved words standing as column names.
  if (dialect_is(DialectType::ClickHouse)) {
    TRY_ASSIGN(std::optional<Expression> node, parse_clickhouse_keyword_column(*this));
    if (node) return std::move(*node);
  }
  // %s and %(name)s
  if (t == TokenType::Percent && (check_next(TokenType::LParen) || check_next(TokenType::Var))) {
    TRY_ASSIGN(std::optional<Expression> node, parse_pyformat_parameter(*this));
    if (node) return std::move(*node);
  }
  // Keywords standing as names (and calls by keyword name).
  if (current_is_nonreserved_keyword()) return parse_keyword_name(*this);
  // Parameters and placeholders.
  if (contains(kParameterStarts, t)) return parse_parameter(*this);
  return error_at_current_with_string("Unexpected token: " + std::string(token_type_name(t)));
}

}  // namespace zsql
