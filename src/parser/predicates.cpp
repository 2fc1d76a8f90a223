// The predicate level: comparisons (plain and quantified), IS / IN / BETWEEN, the LIKE family,
// SIMILAR TO, SOUNDS LIKE, regular-expression matches, the symbol operators of PostgreSQL-style
// dialects, OVERLAPS, MEMBER OF and OPERATOR(...); and the single predicate of loop heads.
// All forms share one precedence level and chain to the left; right operands are read at the
// bitwise-or level unless a form says otherwise.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parser/parser.hpp"

namespace zsql {

namespace {

struct TokenKindPair {
  TokenType token;
  NodeKind kind;
};

// Comparison operators and their quantified forms.
struct ComparisonOperator {
  TokenType token;
  NodeKind kind;
  QuantifiedOp quantified;
};
constexpr std::array<ComparisonOperator, 6> kComparisons{{
    {TokenType::Eq, NodeKind::Eq, QuantifiedOp::Eq},
    {TokenType::Neq, NodeKind::Neq, QuantifiedOp::Neq},
    {TokenType::Lt, NodeKind::Lt, QuantifiedOp::Lt},
    {TokenType::Lte, NodeKind::Lte, QuantifiedOp::Lte},
    {TokenType::Gt, NodeKind::Gt, QuantifiedOp::Gt},
    {TokenType::Gte, NodeKind::Gte, QuantifiedOp::Gte},
}};

// Operators that build a plain binary node of their kind, in every dialect.
constexpr std::array<TokenKindPair, 12> kPlainBinaryPredicates{{
    {TokenType::Glob, NodeKind::Glob},
    {TokenType::Match, NodeKind::Match},
    {TokenType::AtAt, NodeKind::TsMatch},
    {TokenType::LtAt, NodeKind::ArrayContainedBy},
    {TokenType::AtGt, NodeKind::ArrayContainsAll},
    {TokenType::DAmp, NodeKind::ArrayOverlaps},
    {TokenType::Adjacent, NodeKind::Adjacent},
    {TokenType::QMarkAmp, NodeKind::JSONBContainsAllTopKeys},
    {TokenType::QMarkPipe, NodeKind::JSONBContainsAnyTopKeys},
    {TokenType::AmpLt, NodeKind::ExtendsLeft},
    {TokenType::AmpGt, NodeKind::ExtendsRight},
    {TokenType::HashDash, NodeKind::JSONBDeleteAtPath},
}};

// Operators that keep their written text in the node.
struct NamedOperator {
  TokenType token;
  NodeKind kind;
  std::string_view text;
};
constexpr std::array<NamedOperator, 3> kNamedBinaryPredicates{{
    {TokenType::AtQMark, NodeKind::JSONBContains, "@?"},
    {TokenType::Parameter, NodeKind::JSONBContains, "?"},
    {TokenType::CaretAt, NodeKind::StartsWith, "^@"},
}};

// Tokens after which a leading comment of the left operand stays with that operand.
constexpr std::array<TokenType, 14> kCommentKeepingOperators{
    TokenType::Lt,    TokenType::Lte, TokenType::Gt, TokenType::Gte,  TokenType::Not,   TokenType::Eq,
    TokenType::Neq,   TokenType::Between, TokenType::ILike, TokenType::In, TokenType::Is, TokenType::Like,
    TokenType::RLike, TokenType::SimilarTo,
};

// Tokens after IS that end the predicate (IS is then no predicate here).
constexpr std::array<TokenType, 12> kIsTerminators{
    TokenType::RParen, TokenType::Comma, TokenType::Semicolon, TokenType::Except, TokenType::From,
    TokenType::GroupBy, TokenType::Having, TokenType::Intersect, TokenType::Limit, TokenType::OrderBy,
    TokenType::Union,  TokenType::Where,
};

// Tokens after OVERLAPS that end the predicate.
constexpr std::array<TokenType, 16> kOverlapsTerminators{
    TokenType::RParen, TokenType::Comma,   TokenType::Semicolon, TokenType::Except, TokenType::From,
    TokenType::GroupBy, TokenType::Having, TokenType::Intersect, TokenType::Join,   TokenType::Limit,
    TokenType::On,     TokenType::OrderBy, TokenType::Union,     TokenType::Where,  TokenType::As,
    TokenType::Eof,
};

// SQLite: tokens before which a negated IN is kept in parentheses.
constexpr std::array<TokenType, 9> kSqliteNotInParenFollowers{
    TokenType::Not, TokenType::Between, TokenType::Glob, TokenType::ILike, TokenType::In,
    TokenType::Is,  TokenType::Like,    TokenType::Match, TokenType::RLike,
};

constexpr std::array<std::string_view, 4> kJsonTypeWords{"VALUE", "SCALAR", "OBJECT", "ARRAY"};

template <class Array, class T>
constexpr bool contains(const Array& a, T v) {
  for (const auto& x : a)
    if (x == v) return true;
  return false;
}

// The token kinds at which some predicate form may start (words: SOUNDS, SIMILAR, REGEXP_LIKE and
// MEMBER arrive as identifiers); at any other token the predicate loop ends at once.
constexpr std::array<bool, kTokenTypeCount> kPredicateStarts = [] {
  std::array<bool, kTokenTypeCount> table{};
  auto mark = [&](TokenType t) { table[static_cast<std::size_t>(t)] = true; };
  for (const auto& c : kComparisons) mark(c.token);
  for (const auto& op : kPlainBinaryPredicates) mark(op.token);
  for (const auto& op : kNamedBinaryPredicates) mark(op.token);
  for (TokenType t : {TokenType::NullsafeEq, TokenType::ILike, TokenType::Like, TokenType::Tilde, TokenType::RLike,
                      TokenType::Not, TokenType::Between, TokenType::In, TokenType::IRLike, TokenType::Is,
                      TokenType::IsNull, TokenType::NotNull, TokenType::NotLike, TokenType::NotILike,
                      TokenType::NotRLike, TokenType::NotIRLike, TokenType::Overlaps, TokenType::LrArrow,
                      TokenType::Operator, TokenType::Identifier, TokenType::Var})
    mark(t);
  return table;
}();

Expression make_binary(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

Expression make_not(Expression operand) {
  UnaryOp op;
  op.this_ = std::move(operand);
  return Expression::make<NodeKind::Not>(std::move(op));
}

Expression make_null() { return Expression::make<NodeKind::Null>(); }

Expression make_soundex(Expression argument) {
  Function f;
  f.name = "SOUNDEX";
  f.args.push_back(std::move(argument));
  return Expression::make<NodeKind::Function>(std::move(f));
}

Expression make_is_null(Expression operand, bool negated, bool postfix_form) {
  IsNull n;
  n.this_ = std::move(operand);
  n.not_ = negated;
  n.postfix_form = postfix_form;
  return Expression::make<NodeKind::IsNull>(std::move(n));
}

const Token* token_after(const Parser& p) { return p.peek_nth(1); }

}  // namespace

namespace {

// The forms of the predicate level, each applied to the loop's current left operand. A form that
// does not apply answers false and leaves the cursor where it found it.
class PredicateForms {
 public:
  explicit PredicateForms(Parser& p) : p_(p) {}

  Result<bool> step(Expression& left, bool global) {
    const TokenType t = p_.peek_token().token_type;
    if (!kPredicateStarts[static_cast<std::size_t>(t)]) return false;
    for (const auto& c : kComparisons)
      if (t == c.token) return comparison(left, c);
    if (t == TokenType::NullsafeEq) {
      p_.advance();
      TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
      left = comparison_node(NodeKind::NullSafeEq, std::move(left), std::move(right));
      return true;
    }
    if (p_.check_word("SOUNDS") && p_.check_next(TokenType::Like)) {
      p_.current += 2;
      TRY(sounds_like(left, false));
      return true;
    }
    if (t == TokenType::ILike || t == TokenType::Like) {
      p_.advance();
      TRY(like(left, t == TokenType::ILike ? NodeKind::ILike : NodeKind::Like, false, true));
      return true;
    }
    if (p_.check_word("SIMILAR") && p_.check_next(TokenType::To)) {
      p_.current += 2;
      TRY(similar_to(left, false));
      return true;
    }
    if (t == TokenType::Tilde || t == TokenType::RLike) {
      p_.advance();
      TRY(regexp_like(left));
      return true;
    }
    if (p_.dialect_is(DialectType::Exasol) && p_.check_word("REGEXP_LIKE")) {
      p_.advance();
      TRY(regexp_like(left));
      return true;
    }
    if (t == TokenType::Not) return negated(left, global);
    if (t == TokenType::Between) {
      p_.advance();
      TRY(between(left, false));
      return true;
    }
    if (t == TokenType::In) {
      p_.advance();
      TRY(in(left, false, global));
      return true;
    }
    if (t == TokenType::IRLike) {
      p_.advance();
      TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
      RegexpILike r;
      r.this_ = std::move(left);
      r.expression = std::move(right);
      left = Expression::make<NodeKind::RegexpILike>(std::move(r));
      return true;
    }
    if (t == TokenType::Is) return is(left);
    if (t == TokenType::IsNull || t == TokenType::NotNull) {
      p_.advance();
      left = make_is_null(std::move(left), t == TokenType::NotNull, true);
      return true;
    }
    if (t == TokenType::NotLike || t == TokenType::NotILike) {
      p_.advance();
      TRY(like(left, t == TokenType::NotILike ? NodeKind::ILike : NodeKind::Like, true, false));
      return true;
    }
    if (t == TokenType::NotRLike) {
      p_.advance();
      TRY(regexp_like(left));
      left = make_not(std::move(left));
      return true;
    }
    if (t == TokenType::NotIRLike) {
      p_.advance();
      TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
      RegexpILike r;
      r.this_ = std::move(left);
      r.expression = std::move(right);
      left = make_not(Expression::make<NodeKind::RegexpILike>(std::move(r)));
      return true;
    }
    if (t == TokenType::Overlaps) return overlaps(left);
    for (const auto& op : kPlainBinaryPredicates) {
      if (t != op.token) continue;
      p_.advance();
      TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
      left = make_binary(op.kind, std::move(left), std::move(right));
      return true;
    }
    for (const auto& op : kNamedBinaryPredicates) {
      if (t != op.token) continue;
      // In ClickHouse `?` is the ternary, not a predicate.
      if (t == TokenType::Parameter && p_.dialect_is(DialectType::ClickHouse)) break;
      p_.advance();
      TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
      BinaryFunc f;
      f.this_ = std::move(left);
      f.expression = std::move(right);
      f.original_name = std::string(op.text);
      left = Expression(op.kind, std::move(f));
      return true;
    }
    if (p_.match_word("MEMBER")) {
      TRY(p_.expect_token(TokenType::Of));
      TRY(p_.expect_token(TokenType::LParen));
      TRY_ASSIGN(Expression right, p_.parse_expression_guarded());
      TRY(p_.expect_token(TokenType::RParen));
      left = make_binary(NodeKind::MemberOf, std::move(left), std::move(right));
      return true;
    }
    if (t == TokenType::LrArrow) {
      p_.advance();
      TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
      EuclideanDistance d;
      d.this_ = std::move(left);
      d.expression = std::move(right);
      left = Expression::make<NodeKind::EuclideanDistance>(std::move(d));
      return true;
    }
    if (t == TokenType::Operator) return operator_call(left);
    return false;
  }

  // BETWEEN has been consumed.
  Status between(Expression& left, bool negated) {
    Between b;
    if (p_.match_any_text({"SYMMETRIC"})) b.symmetric = true;
    else if (p_.match_any_text({"ASYMMETRIC"})) b.symmetric = false;
    TRY_ASSIGN(b.low, p_.parse_bitwise_or());
    TRY(p_.expect_token(TokenType::And));
    TRY_ASSIGN(b.high, p_.parse_bitwise_or());
    b.this_ = std::move(left);
    b.not_ = negated;
    left = Expression::make<NodeKind::Between>(std::move(b));
    return ok_status();
  }

  // IN (or NOT IN) has been consumed.
  Status in(Expression& left, bool negated, bool global) {
    In node;
    node.not_ = negated;
    node.global = global;
    if (p_.check_word("UNNEST")) {
      p_.advance();
      TRY(p_.expect_token(TokenType::LParen));
      TRY_ASSIGN(Expression e, p_.parse_expression_guarded());
      TRY(p_.expect_token(TokenType::RParen));
      node.unnest = std::move(e);
    } else if (!p_.check(TokenType::LParen)) {
      // NOT IN reads only a primary here.
      TRY_ASSIGN(Expression operand, negated ? p_.parse_primary() : p_.parse_bitwise_or());
      node.expressions.push_back(std::move(operand));
      node.is_field = true;
    } else {
      p_.advance();
      if (p_.match_token(TokenType::RParen)) {
        // IN (): an empty list.
      } else if (p_.check(TokenType::Select) || p_.check(TokenType::With)) {
        TRY_ASSIGN(Expression q, p_.parse_statement());
        TRY(p_.expect_token(TokenType::RParen));
        node.query = std::move(q);
      } else {
        TRY_ASSIGN(node.expressions, p_.parse_expression_list(0));
        TRY(p_.expect_token(TokenType::RParen));
      }
    }
    node.this_ = std::move(left);
    left = Expression::make<NodeKind::In>(std::move(node));
    return ok_status();
  }

  // IS [NOT] DISTINCT / TRUE / FALSE / NULL / UNKNOWN / JSON / operand.
  Result<bool> is(Expression& left) {
    const Token* next = token_after(p_);
    if (next == nullptr || contains(kIsTerminators, next->token_type)) return false;
    p_.advance();
    const bool negated = p_.match_token(TokenType::Not);
    if (p_.match_token(TokenType::Distinct)) {
      TRY(p_.expect_token(TokenType::From));
      TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
      left = make_binary(negated ? NodeKind::NullSafeEq : NodeKind::NullSafeNeq, std::move(left), std::move(right));
    } else if (p_.check(TokenType::False) || p_.check(TokenType::True)) {
      const bool is_true = p_.check(TokenType::True);
      p_.advance();
      IsTrueFalse n;
      n.this_ = std::move(left);
      n.not_ = negated;
      left = Expression(is_true ? NodeKind::IsTrue : NodeKind::IsFalse, std::move(n));
    } else if (p_.match_token(TokenType::Null)) {
      left = make_is_null(std::move(left), negated, false);
      if (p_.dialect_is(DialectType::ClickHouse) && p_.match_token(TokenType::DColon)) {
        TRY_ASSIGN(DataType to, p_.parse_cast_data_type());
        Cast c;
        c.this_ = std::move(left);
        c.to = std::move(to);
        c.double_colon_syntax = true;
        left = Expression::make<NodeKind::Cast>(std::move(c));
      }
    } else if (p_.match_word("UNKNOWN")) {
      left = make_is_null(std::move(left), negated, false);
    } else if (p_.match_any_text({"JSON"})) {
      left = is_json(std::move(left), negated);
    } else {
      TRY_ASSIGN(Expression right, p_.parse_primary());
      left = make_binary(NodeKind::Is, std::move(left), std::move(right));
      if (negated) left = make_not(std::move(left));
    }
    return true;
  }

  // The words after IS [NOT] JSON.
  Expression is_json(Expression left, bool negated) {
    IsJson j;
    j.this_ = std::move(left);
    j.negated = negated;
    for (std::string_view word : kJsonTypeWords) {
      if (p_.match_any_text({word})) {
        j.json_type = std::string(word);
        break;
      }
    }
    if (p_.match_text_sequence({"WITH", "UNIQUE", "KEYS"})) j.unique_keys = JsonUniqueKeys::With;
    else if (p_.match_text_sequence({"WITHOUT", "UNIQUE", "KEYS"})) j.unique_keys = JsonUniqueKeys::Without;
    else if (p_.match_text_sequence({"UNIQUE", "KEYS"})) j.unique_keys = JsonUniqueKeys::Shorthand;
    return Expression::make<NodeKind::IsJson>(std::move(j));
  }

 private:
  static Expression comparison_node(NodeKind kind, Expression left, Expression right, std::vector<std::string> trailing) {
    return Expression::build<BinaryOp>(kind, [&](BinaryOp& op) {
      op.left = std::move(left);
      op.right = std::move(right);
      op.trailing_comments = std::move(trailing);
    });
  }
  Expression comparison_node(NodeKind kind, Expression left, Expression right) {
    return comparison_node(kind, std::move(left), std::move(right), p_.previous_trailing_comments());
  }

  Result<bool> comparison(Expression& left, const ComparisonOperator& c) {
    p_.advance();
    const TokenType q = p_.peek_token().token_type;
    if (!p_.at_end() && (q == TokenType::All || q == TokenType::Any || q == TokenType::Some)) {
      p_.advance();
      TRY(p_.expect_token(TokenType::LParen));
      TRY_ASSIGN(Expression statement, p_.parse_statement());
      TRY(p_.expect_token(TokenType::RParen));
      // ALL / ANY wrap a query in a Subquery node; SOME keeps the statement as parsed.
      if (q != TokenType::Some &&
          (statement.is(NodeKind::Select) || statement.is(NodeKind::Union) || statement.is(NodeKind::Intersect) ||
           statement.is(NodeKind::Except))) {
        Subquery s;
        s.this_ = std::move(statement);
        statement = Expression::make<NodeKind::Subquery>(std::move(s));
      }
      QuantifiedExpr e;
      e.this_ = std::move(left);
      e.subquery = std::move(statement);
      e.op = c.quantified;
      left = Expression(q == TokenType::All ? NodeKind::All : NodeKind::Any, std::move(e));
      return true;
    }
    TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
    left = comparison_node(c.kind, std::move(left), std::move(right));
    return true;
  }

  // NOT has not been consumed yet. A NOT that starts none of the negated forms is left in place,
  // so that the caller sees it (rather than the NOT silently disappearing).
  Result<bool> negated(Expression& left, bool global) {
    const std::size_t at = p_.current;
    p_.advance();
    const TokenType t = p_.at_end() ? TokenType::Eof : p_.peek_token().token_type;
    if (t == TokenType::Between) {
      p_.advance();
      TRY(between(left, true));
    } else if (t == TokenType::In) {
      p_.advance();
      TRY(in(left, true, global));
    } else if (p_.check_word("SOUNDS") && p_.check_next(TokenType::Like)) {
      p_.current += 2;
      TRY(sounds_like(left, true));
    } else if (t == TokenType::ILike || t == TokenType::Like) {
      p_.advance();
      TRY(like(left, t == TokenType::ILike ? NodeKind::ILike : NodeKind::Like, true, true));
    } else if (p_.check_word("SIMILAR") && p_.check_next(TokenType::To)) {
      p_.current += 2;
      TRY(similar_to(left, true));
    } else if (t == TokenType::Null) {
      p_.advance();
      left = make_not(make_binary(NodeKind::Is, std::move(left), make_null()));
    } else if (t == TokenType::RLike) {
      p_.advance();
      TRY(regexp_like(left));
      left = make_not(std::move(left));
    } else {
      p_.current = at;
      return false;
    }
    return true;
  }

  // LIKE / ILIKE has been consumed.
  Status like(Expression& left, NodeKind kind, bool negated, bool allow_quantifier) {
    LikeOp op;
    if (allow_quantifier && !p_.at_end()) {
      const TokenType q = p_.peek_token().token_type;
      if (q == TokenType::All) op.quantifier = "ALL";
      else if (q == TokenType::Any) op.quantifier = "ANY";
      else if (q == TokenType::Some) op.quantifier = "SOME";
      if (op.quantifier) p_.advance();
    }
    TRY_ASSIGN(op.right, p_.parse_bitwise_or());
    if (p_.match_token(TokenType::Escape)) {
      TRY_ASSIGN(Expression escape, p_.parse_primary());
      op.escape = std::move(escape);
    }
    op.left = std::move(left);
    left = Expression(kind, std::move(op));
    if (negated) left = make_not(std::move(left));
    return ok_status();
  }

  Status sounds_like(Expression& left, bool negated) {
    TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
    left = make_binary(NodeKind::Eq, make_soundex(std::move(left)), make_soundex(std::move(right)));
    if (negated) left = make_not(std::move(left));
    return ok_status();
  }

  Status similar_to(Expression& left, bool negated) {
    SimilarToExpr s;
    TRY_ASSIGN(s.pattern, p_.parse_bitwise_or());
    if (p_.match_token(TokenType::Escape)) {
      TRY_ASSIGN(Expression escape, p_.parse_primary());
      s.escape = std::move(escape);
    }
    s.this_ = std::move(left);
    s.not_ = negated;
    left = Expression::make<NodeKind::SimilarTo>(std::move(s));
    return ok_status();
  }

  Status regexp_like(Expression& left) {
    TRY_ASSIGN(Expression pattern, p_.parse_bitwise_or());
    RegexpFunc r;
    r.this_ = std::move(left);
    r.pattern = std::move(pattern);
    left = Expression::make<NodeKind::RegexpLike>(std::move(r));
    return ok_status();
  }

  Result<bool> overlaps(Expression& left) {
    const Token* next = token_after(p_);
    if (next == nullptr || contains(kOverlapsTerminators, next->token_type)) return false;
    p_.advance();
    TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
    OverlapsExpr o;
    o.this_ = std::move(left);
    o.expression = std::move(right);
    left = Expression::make<NodeKind::Overlaps>(std::move(o));
    return true;
  }

  // OPERATOR(schema.op) right
  Result<bool> operator_call(Expression& left) {
    p_.advance();
    TRY(p_.expect_token(TokenType::LParen));
    std::string text;
    while (!p_.at_end() && !p_.check(TokenType::RParen)) {
      text += p_.peek_token().text();
      p_.advance();
    }
    TRY(p_.expect_token(TokenType::RParen));
    // The comments after the closing parenthesis (else those before the operand) move into the node.
    std::vector<std::string> comments = take_comments(p_.current - 1, /*trailing=*/true);
    if (comments.empty() && !p_.at_end()) comments = take_comments(p_.current, /*trailing=*/false);
    TRY_ASSIGN(Expression right, p_.parse_bitwise_or());
    Identifier name;
    name.name = std::move(text);
    Operator op;
    op.this_ = std::move(left);
    op.operator_ = Expression::make<NodeKind::Identifier>(std::move(name));
    op.expression = std::move(right);
    op.comments = std::move(comments);
    left = Expression::make<NodeKind::Operator>(std::move(op));
    return true;
  }

  // Moves the trailing (or leading) comments out of the token at `index`: the token keeps none.
  std::vector<std::string> take_comments(std::size_t index, bool trailing) {
    std::vector<std::string> out;
    if (index >= p_.token_list.size()) return out;
    Token& token = p_.token_list[index];
    if (token.comment_block == nullptr) return out;
    // The parser owns its token list exclusively, comment blocks included.
    auto* block = const_cast<CommentBlock*>(token.comment_block);
    if (trailing) {
      for (std::string_view c : token.trailing_comments()) out.emplace_back(c);
      block->trailing_count = 0;
    } else {
      for (std::string_view c : token.comments()) out.emplace_back(c);
      block->texts += block->comment_count;
      block->comment_count = 0;
    }
    return out;
  }

  Parser& p_;
};

}  // namespace

Result<Expression> Parser::parse_predicate() {
  // Leading comments of the left operand's first token.
  std::span<const std::string_view> leading = at_end() ? std::span<const std::string_view>{} : peek_token().comments();
  // The left operand is parse_bitwise_or written out: the unary operand, then the arithmetic levels
  // only when the next token may continue one of them (one call level less per operand).
  const std::size_t first = current;
  TRY_ASSIGN(Expression left, parse_unary());
  if (may_continue_arithmetic()) {
    TRY_ASSIGN(left, continue_bitwise_or(first, std::move(left)));
  }
  if (!leading.empty()) {
    std::vector<std::string> copied(leading.begin(), leading.end());
    if (!at_end() && contains(kCommentKeepingOperators, peek_token().token_type)) {
      if (auto* id = left.get_if<Identifier>()) {
        id->trailing_comments.insert(id->trailing_comments.end(), copied.begin(), copied.end());
      } else if (left.is(NodeKind::Column)) {
        auto& col = left.as<Column>();
        col.trailing_comments.insert(col.trailing_comments.end(), copied.begin(), copied.end());
      } else {
        Annotated a;
        a.this_ = std::move(left);
        a.trailing_comments = std::move(copied);
        left = Expression::make<NodeKind::Annotated>(std::move(a));
      }
    } else {
      pending_comments = std::move(copied);
    }
  }

  PredicateForms forms(*this);
  const bool sqlite = dialect_is(DialectType::SQLite);
  for (;;) {
    const std::size_t pass_start = current;
    bool global = false;
    if (dialect_is(DialectType::ClickHouse) && check_word("GLOBAL") &&
        (check_next(TokenType::In) || check_next(TokenType::Not))) {
      advance();
      global = true;
    }
    if (at_end()) {
      current = pass_start;
      return left;
    }
    TRY_ASSIGN(bool applied, forms.step(left, global));
    if (!applied) {
      current = pass_start;
      return left;
    }
    if (sqlite) {
      if (auto* in = left.get_if<In>(); in != nullptr && in->not_) {
        in->not_ = false;
        left = make_not(std::move(left));
      }
      if (left.is(NodeKind::Not) && left.as<UnaryOp>().this_.is(NodeKind::In) && !at_end() &&
          contains(kSqliteNotInParenFollowers, peek_token().token_type)) {
        Paren paren;
        paren.this_ = std::move(left);
        left = Expression::make<NodeKind::Paren>(std::move(paren));
      }
    }
  }
}

// ---- single predicate of loop heads ---------------------------------------------------------------

namespace {

// A right operand at the bitwise-or level; a failure that consumed nothing becomes `message`.
Result<Expression> operand_or_message(Parser& p, std::string_view message) {
  const std::size_t start = p.current;
  auto r = p.parse_bitwise_or();
  if (r.ok()) return std::move(*r);
  if (p.current == start) return p.error_at_current(message);
  return std::move(r).error();
}

Expression make_boolean(bool value) {
  BooleanLiteral b;
  b.value = value;
  return Expression::make<NodeKind::Boolean>(std::move(b));
}

// The number of items of a parenthesised list that starts at `from` (just after its `(`): the
// commas at nesting depth zero, plus one.
std::size_t count_list_items(const Parser& p, std::size_t from) {
  std::size_t parens = 0, brackets = 0, braces = 0, commas = 0;
  for (std::size_t i = from; i < p.token_list.size(); ++i) {
    switch (p.token_list[i].token_type) {
      case TokenType::LParen: ++parens; break;
      case TokenType::RParen:
        if (parens == 0 && brackets == 0 && braces == 0) return commas + 1;
        if (parens > 0) --parens;
        break;
      case TokenType::LBracket: ++brackets; break;
      case TokenType::RBracket: if (brackets > 0) --brackets; break;
      case TokenType::LBrace: ++braces; break;
      case TokenType::RBrace: if (braces > 0) --braces; break;
      case TokenType::Comma:
        if (parens == 0 && brackets == 0 && braces == 0) ++commas;
        break;
      default: break;
    }
  }
  return commas + 1;
}

}  // namespace

MaybeExpr Parser::parse_like_escape() {
  if (!match_token(TokenType::Escape)) return std::optional<Expression>();
  TRY_ASSIGN(std::optional<Expression> literal, parse_string_literal());
  if (literal) return literal;
  if (match_token(TokenType::Null) || match_token(TokenType::Unknown)) return std::optional<Expression>(make_null());
  return std::optional<Expression>();
}

MaybeExpr Parser::parse_single_predicate() {
  std::optional<Expression> operand;
  {
    const std::size_t start = current;
    auto r = parse_bitwise_or();
    if (!r.ok()) {
      if (current == start) return std::optional<Expression>();
      return std::move(r).error();
    }
    operand = std::move(*r);
  }
  if (at_end()) return operand;
  // A NOT that starts no predicate is left for the caller.
  const std::size_t not_at = current;
  const bool negated = match_token(TokenType::Not);
  if (at_end()) {
    current = not_at;
    return operand;
  }
  auto wrap = [negated](Expression e) { return negated ? make_not(std::move(e)) : std::move(e); };
  const TokenType t = peek_token().token_type;

  if (t == TokenType::ILike || t == TokenType::Like) {
    advance();
    const bool ilike = t == TokenType::ILike;
    TRY_ASSIGN(Expression right, operand_or_message(*this, ilike ? "Expected expression after ILIKE"
                                                                  : "Expected expression after LIKE"));
    TRY_ASSIGN(std::optional<Expression> escape, parse_like_escape());
    LikeOp op;
    op.left = std::move(*operand);
    op.right = std::move(right);
    op.escape = std::move(escape);
    return std::optional<Expression>(wrap(Expression(ilike ? NodeKind::ILike : NodeKind::Like, std::move(op))));
  }
  if (t == TokenType::In) {
    advance();
    In node;
    if (check_word("UNNEST")) {
      advance();
      TRY(expect_token(TokenType::LParen));
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      TRY(expect_token(TokenType::RParen));
      node.unnest = std::move(e);
    } else if (!check(TokenType::LParen)) {
      auto r = parse_primary();
      if (!r.ok()) return error_at_current("Expected expression or parenthesized list after IN");
      node.expressions.push_back(std::move(*r));
      node.is_field = true;
    } else {
      advance();
      if (check(TokenType::Select)) {
        TRY_ASSIGN(Expression select, parse_select_core());
        TRY_ASSIGN(Expression query, parse_set_operations(std::move(select)));
        TRY(expect_token(TokenType::RParen));
        node.query = std::move(query);
      } else {
        TRY_ASSIGN(node.expressions, parse_expression_list(count_list_items(*this, current)));
        TRY(expect_token(TokenType::RParen));
      }
    }
    node.this_ = std::move(*operand);
    return std::optional<Expression>(wrap(Expression::make<NodeKind::In>(std::move(node))));
  }
  if (t == TokenType::Is) {
    advance();
    // x NOT IS NOT NULL negates twice: the two NOTs cancel.
    const bool neg = negated != match_token(TokenType::Not);
    auto wrap_is = [neg](Expression e) { return neg ? make_not(std::move(e)) : std::move(e); };
    if (match_token(TokenType::Null))
      return std::optional<Expression>(wrap_is(make_binary(NodeKind::Is, std::move(*operand), make_null())));
    if (match_any_text({"TRUE"}))
      return std::optional<Expression>(wrap_is(make_binary(NodeKind::Is, std::move(*operand), make_boolean(true))));
    if (match_any_text({"FALSE"}))
      return std::optional<Expression>(wrap_is(make_binary(NodeKind::Is, std::move(*operand), make_boolean(false))));
    if (match_any_text({"JSON"})) {
      PredicateForms forms(*this);
      return std::optional<Expression>(forms.is_json(std::move(*operand), neg));
    }
    if (match_text_sequence({"DISTINCT", "FROM"})) {
      TRY_ASSIGN(Expression right, operand_or_message(*this, "Expected expression after IS DISTINCT FROM"));
      return std::optional<Expression>(
          make_binary(neg ? NodeKind::NullSafeEq : NodeKind::NullSafeNeq, std::move(*operand), std::move(right)));
    }
    return error_at_current("Expected NULL, TRUE, FALSE, JSON, or DISTINCT FROM after IS");
  }
  if (t == TokenType::Between) {
    advance();
    Between b;
    if (match_any_text({"SYMMETRIC"})) b.symmetric = true;
    else if (match_any_text({"ASYMMETRIC"})) b.symmetric = false;
    TRY_ASSIGN(b.low, operand_or_message(*this, "Expected low expression after BETWEEN"));
    if (!match_token(TokenType::And)) return error_at_current("Expected AND in BETWEEN expression");
    TRY_ASSIGN(std::optional<Expression> high, try_parse_bitwise_or());
    if (!high) return error_at_current("Expected high expression after AND in BETWEEN");
    b.high = std::move(*high);
    b.this_ = std::move(*operand);
    b.not_ = negated;
    return std::optional<Expression>(Expression::make<NodeKind::Between>(std::move(b)));
  }
  if (negated && t == TokenType::Null) {
    advance();
    return std::optional<Expression>(make_not(make_binary(NodeKind::Is, std::move(*operand), make_null())));
  }
  current = not_at;
  return operand;
}

}  // namespace zsql
