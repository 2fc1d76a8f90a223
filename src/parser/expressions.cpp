// The binary operator levels of the expression grammar, loosest first: the expression entry
// (`:=`, the ClickHouse ternary and APPLY), OR, XOR, AND, prefix NOT, then (below the predicate
// level) bitwise OR, bitwise XOR, bitwise AND, shifts, the additive and multiplicative levels and
// exponentiation. Every level loops over its operators and builds left-deep nodes without
// recursing into itself; comment-free AND and OR chains are re-shaped into balanced trees.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"

namespace zsql {

namespace {

// `||` is logical OR (not concatenation) in these dialects.
constexpr DialectSet kDoublePipeIsOr{DialectType::MySQL, DialectType::Solr};
// `^` is exponentiation (not bitwise XOR) in these dialects.
constexpr DialectSet kCaretIsPower{DialectType::PostgreSQL, DialectType::DuckDB, DialectType::Redshift};
// Bitwise XOR is written `#` in these dialects.
constexpr DialectSet kHashIsBitwiseXor{DialectType::PostgreSQL, DialectType::Redshift};
// `<<` directly followed by `->>` is kept as raw text in these dialects.
constexpr DialectSet kShiftArrowAsRaw{DialectType::PostgreSQL};

struct TokenKindPair {
  TokenType token;
  NodeKind kind;
};

// The multiplicative operators written as symbols.
constexpr std::array<TokenKindPair, 3> kMultiplicativeSymbols{{
    {TokenType::Star, NodeKind::Mul},
    {TokenType::Slash, NodeKind::Div},
    {TokenType::Percent, NodeKind::Mod},
}};

// The additive operators; `||` only where it is not logical OR.
struct AdditiveOperator {
  TokenType token;
  NodeKind kind;
  bool keeps_comments;
};
constexpr std::array<AdditiveOperator, 4> kAdditiveOperators{{
    {TokenType::Dash, NodeKind::Sub, true},
    {TokenType::Plus, NodeKind::Add, true},
    {TokenType::DPipe, NodeKind::Concat, true},
    {TokenType::DQMark, NodeKind::Coalesce, false},
}};

// Connector kinds (and their relatives) whose right operand `clear_rightmost_trailing_comments`
// follows.
constexpr std::array<NodeKind, 12> kRightDescendKinds{
    NodeKind::And, NodeKind::Or, NodeKind::Add, NodeKind::Sub, NodeKind::Mul, NodeKind::Div,
    NodeKind::Eq,  NodeKind::Neq, NodeKind::Lt, NodeKind::Lte, NodeKind::Gt, NodeKind::Gte,
};

template <class Array, class T>
constexpr bool contains(const Array& a, T v) {
  for (const auto& x : a)
    if (x == v) return true;
  return false;
}

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

Expression make_binary(NodeKind kind, Expression left, Expression right) {
  return Expression::build<BinaryOp>(kind, [&](BinaryOp& op) {
    op.left = std::move(left);
    op.right = std::move(right);
  });
}

void append_comments(std::vector<std::string>& out, std::span<const std::string_view> comments) {
  for (std::string_view c : comments) out.emplace_back(c);
}

std::vector<std::string> copy_comments(std::span<const std::string_view> comments) {
  std::vector<std::string> out;
  if (!comments.empty()) {
    out.reserve(comments.size());
    append_comments(out, comments);
  }
  return out;
}

bool blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

// The comments of a connector token, split as the connector node keeps them.
struct ConnectorComments {
  std::vector<std::string> left;
  std::vector<std::string> op;
};

Expression make_coalesce(Expression left, Expression right) {
  VarArgFunc f;
  f.expressions.reserve(2);
  f.expressions.push_back(std::move(left));
  f.expressions.push_back(std::move(right));
  return Expression::make<NodeKind::Coalesce>(std::move(f));
}

Expression make_null() { return Expression::make<NodeKind::Null>(); }

}  // namespace

// ---- shared helpers of the connector levels ----------------------------------------------------

std::string Parser::if_function_name() { return "IF"; }

void Parser::clear_rightmost_trailing_comments(Expression& expr) {
  Expression* node = &expr;
  for (;;) {
    if (contains(kRightDescendKinds, node->kind())) {
      node = &node->as<BinaryOp>().right;
    } else if (node->is(NodeKind::Not)) {
      node = &node->as<UnaryOp>().this_;
    } else {
      if (node->is(NodeKind::Column)) node->as<Column>().trailing_comments.clear();
      return;
    }
  }
}

// ---- expression entry ---------------------------------------------------------------------------

// The expression level after its OR-level operand `left`: `:=` assignments, then (ClickHouse) the
// ternary and APPLY suffixes.
static Result<Expression> expression_suffixes(Parser& p, Expression left) {
  while (p.match_token(TokenType::ColonEq)) {
    TRY_ASSIGN(Expression right, p.parse_or());
    left = make_binary(NodeKind::PropertyEQ, std::move(left), std::move(right));
  }
  if (!p.dialect_is(DialectType::ClickHouse)) return left;

  // The ClickHouse ternary: cond ? a [: b]; both branches are OR-level expressions.
  if (p.check(TokenType::Parameter)) {
    p.advance();
    if (p.check(TokenType::Colon)) return p.error_at_current("Expected true expression after ? in ClickHouse ternary");
    TRY_ASSIGN(Expression true_value, p.parse_or());
    std::optional<Expression> false_value;
    if (p.match_token(TokenType::Colon)) {
      TRY_ASSIGN(Expression f, p.parse_or());
      false_value = std::move(f);
    } else {
      false_value = make_null();
    }
    IfFunc node;
    node.condition = std::move(left);
    node.true_value = std::move(true_value);
    node.false_value = std::move(false_value);
    left = Expression::make<NodeKind::IfFunc>(std::move(node));
  }
  // ClickHouse x APPLY(f) APPLY(g) ...
  while (p.check(TokenType::Apply) && p.check_next(TokenType::LParen)) {
    p.current += 2;
    TRY_ASSIGN(Expression argument, p.parse_expression_guarded());
    TRY(p.expect_token(TokenType::RParen));
    Apply node;
    node.this_ = std::move(left);
    node.expression = std::move(argument);
    left = Expression::make<NodeKind::Apply>(std::move(node));
  }
  return left;
}

Result<Expression> Parser::parse_expression() {
  // The operand's result is passed on as it is (no move through a local) when no suffix follows.
  Result<Expression> left = parse_or();
  if (left.ok() && (check(TokenType::ColonEq) || dialect_is(DialectType::ClickHouse)))
    left = expression_suffixes(*this, std::move(*left));
  return left;
}

MaybeExpr Parser::parse_assignment() {
  // A left side that cannot be read is "nothing" when the attempt consumed no token; a failure
  // after tokens were consumed is passed on rather than dropped with the cursor moved.
  std::optional<Expression> left;
  {
    const std::size_t start = current;
    auto r = parse_or();
    if (r.ok()) left = std::move(*r);
    else if (current != start) return std::move(r).error();
  }
  while (match_token(TokenType::ColonEq)) {
    if (!left) return std::optional<Expression>();
    // a := b := c groups as a := (b := c).
    TRY_ASSIGN(std::optional<Expression> right, stack_guard::run([&] { return parse_assignment(); }));
    if (!right) continue;
    left = make_binary(NodeKind::PropertyEQ, std::move(*left), std::move(*right));
  }
  if (left && dialect_is(DialectType::ClickHouse) && check(TokenType::Parameter)) {
    advance();
    if (check(TokenType::Colon)) return error_at_current("Expected true expression after ? in ClickHouse ternary");
    TRY_ASSIGN(std::optional<Expression> true_value, stack_guard::run([&] { return parse_assignment(); }));
    if (!true_value) return error_at_current("Expected true expression after ? in ClickHouse ternary");
    std::optional<Expression> false_value;
    if (match_token(TokenType::Colon)) {
      TRY_ASSIGN(std::optional<Expression> f, stack_guard::run([&] { return parse_assignment(); }));
      false_value = std::move(f);
    }
    if (!false_value) false_value = make_null();
    IfFunc node;
    node.condition = std::move(*left);
    node.true_value = std::move(*true_value);
    node.false_value = std::move(false_value);
    left = Expression::make<NodeKind::IfFunc>(std::move(node));
  }
  return left;
}

// ---- connectors: OR, XOR, AND, NOT ----------------------------------------------------------------

// An operand with the comments still pending after it: wrapped in an `Annotated` that holds them.
static Expression with_pending_comments(Parser& p, Expression operand) {
  if (p.pending_comments.empty()) return operand;
  Annotated a;
  a.this_ = std::move(operand);
  a.trailing_comments = std::move(p.pending_comments);
  p.pending_comments.clear();
  return Expression::make<NodeKind::Annotated>(std::move(a));
}

// Reads the right operand of one connector token at the cursor (AND, OR, or `||` where it means
// OR) and joins it to `left`: the comments around the token move onto the node, pending comments of
// the operand onto an `Annotated` wrapper.
template <class ReadOperand>
static Result<Expression> join_connector(Parser& p, Expression left, NodeKind connector, ReadOperand read_operand) {
  ConnectorComments comments;
  const Token& op_token = p.peek_token();
  std::span<const std::string_view> before =
      p.current > 0 ? p.token_list[p.current - 1].trailing_comments() : std::span<const std::string_view>{};
  std::span<const std::string_view> leading = op_token.comments();
  std::span<const std::string_view> after = op_token.trailing_comments();
  p.advance();
  if (!before.empty() || !leading.empty() || !after.empty()) {
    Parser::clear_rightmost_trailing_comments(left);
    for (auto group : {before, leading, after})
      for (std::string_view c : group) {
        if (blank(c)) continue;
        if (c.size() >= 2 && c.substr(0, 2) == "/*") comments.left.emplace_back(c);
        else comments.op.emplace_back(c);
      }
  }
  TRY_ASSIGN(Expression right, read_operand());
  right = with_pending_comments(p, std::move(right));
  return Expression::build<BinaryOp>(connector, [&](BinaryOp& op) {
    op.left = std::move(left);
    op.right = std::move(right);
    op.left_comments = std::move(comments.left);
    op.operator_comments = std::move(comments.op);
  });
}

// The operands of a connector level never are bare connectors of the same kind (a nested chain
// comes back in parentheses). A chain of three or more operands whose connectors carry no comments
// is built balanced: neighbours paired level by level, left to right. The operands are collected
// first and the balanced tree is built once; a connector with comments turns the chain into the
// left-deep form that keeps them (the operands read so far joined from the left, then one node per
// further connector).
template <class IsConnector, class ReadOperand>
static Result<Expression> connector_chain(Parser& p, Expression left, NodeKind connector, IsConnector is_connector,
                                          ReadOperand read_operand) {
  if (!is_connector()) return left;
  std::vector<Expression> operands;
  operands.push_back(std::move(left));
  while (is_connector()) {
    std::span<const std::string_view> before =
        p.current > 0 ? p.token_list[p.current - 1].trailing_comments() : std::span<const std::string_view>{};
    const Token& op_token = p.peek_token();
    std::span<const std::string_view> leading = op_token.comments();
    std::span<const std::string_view> after = op_token.trailing_comments();
    if (!before.empty() || !leading.empty() || !after.empty()) {
      bool kept = false;
      for (auto group : {before, leading, after})
        for (std::string_view c : group) kept = kept || !blank(c);
      if (kept) {
        Expression chain = std::move(operands[0]);
        for (std::size_t i = 1; i < operands.size(); ++i)
          chain = make_binary(connector, std::move(chain), std::move(operands[i]));
        operands.clear();
        while (is_connector()) {
          TRY_ASSIGN(chain, join_connector(p, std::move(chain), connector, read_operand));
        }
        return chain;
      }
      Parser::clear_rightmost_trailing_comments(operands.back());
    }
    p.advance();
    TRY_ASSIGN(Expression right, read_operand());
    operands.push_back(with_pending_comments(p, std::move(right)));
  }
  while (operands.size() > 1) {
    std::size_t out = 0;
    for (std::size_t i = 0; i + 1 < operands.size(); i += 2)
      operands[out++] = make_binary(connector, std::move(operands[i]), std::move(operands[i + 1]));
    if (operands.size() % 2 == 1) operands[out++] = std::move(operands.back());
    operands.resize(out);
  }
  return std::move(operands.front());
}

// As below the predicate level, OR, XOR and AND are each an operator loop over an already read
// left operand; parse_or runs the three loops over one NOT-level operand, and skips them when the
// token after it is none of their connectors.

static Result<Expression> or_rest(Parser& p, Expression left) {
  const bool pipe_is_or = p.dialect_in(kDoublePipeIsOr);
  return connector_chain(
      p, std::move(left), NodeKind::Or,
      [&p, pipe_is_or] { return p.check(TokenType::Or) || (pipe_is_or && p.check(TokenType::DPipe)); },
      [&p] { return p.parse_xor(); });
}

static Result<Expression> xor_rest(Parser& p, Expression left) {
  while (p.match_token(TokenType::Xor)) {
    TRY_ASSIGN(Expression right, p.parse_and());
    Xor node;
    node.this_ = std::move(left);
    node.expression = std::move(right);
    left = Expression::make<NodeKind::Xor>(std::move(node));
  }
  return left;
}

static Result<Expression> and_rest(Parser& p, Expression left) {
  return connector_chain(
      p, std::move(left), NodeKind::And, [&p] { return p.check(TokenType::And); }, [&p] { return p.parse_not(); });
}

static Result<Expression> connector_levels(Parser& p, Expression left) {
  TRY_ASSIGN(left, and_rest(p, std::move(left)));
  TRY_ASSIGN(left, xor_rest(p, std::move(left)));
  return or_rest(p, std::move(left));
}

Result<Expression> Parser::parse_or() {
  // The operand's result is passed on as it is (no move through a local) when no connector follows.
  Result<Expression> left = parse_not();
  if (left.ok() && !at_end()) {
    const TokenType t = peek_token().token_type;
    if (t == TokenType::And || t == TokenType::Xor || t == TokenType::Or || t == TokenType::DPipe)
      left = connector_levels(*this, std::move(*left));
  }
  return left;
}

Result<Expression> Parser::parse_xor() {
  TRY_ASSIGN(Expression left, parse_and());
  return xor_rest(*this, std::move(left));
}

Result<Expression> Parser::parse_and() {
  TRY_ASSIGN(Expression left, parse_not());
  return and_rest(*this, std::move(left));
}

Result<Expression> Parser::parse_not() {
  // ClickHouse reads a prefix NOT at the unary level instead.
  if (dialect_is(DialectType::ClickHouse)) return parse_predicate();
  // NOT NOT ... a: count the prefixes, read the operand once, then wrap it from the inside out,
  // so that a long run of NOTs does not deepen the call stack. A negated LIKE stays a tree
  // (Not over the Like node) in every dialect.
  std::size_t nots = 0;
  while (match_token(TokenType::Not)) ++nots;
  if (nots == 0) return parse_predicate();
  TRY_ASSIGN(Expression operand, parse_predicate());
  for (; nots > 0; --nots) {
    UnaryOp op;
    op.this_ = std::move(operand);
    operand = Expression::make<NodeKind::Not>(std::move(op));
  }
  return operand;
}

// ---- bitwise, shift, additive, multiplicative and exponent levels ---------------------------------

// Each level below is its operator loop over an already read left operand (`*_rest`) behind the
// read of that operand; parse_bitwise_or runs the loops one after the other over one unary operand,
// which is what the nested calls amount to.

// Whether the token at the cursor may continue one of the levels from bitwise OR down to the
// exponent (in some dialect). Any other token ends them all at once, which is the common case: an
// operand followed by a comma, a parenthesis, a comparison or a keyword.
bool Parser::may_continue_arithmetic() const {
  if (at_end()) return false;
  switch (peek_token().token_type) {
    case TokenType::Pipe:
    case TokenType::Hash:
    case TokenType::Caret:
    case TokenType::Amp:
    case TokenType::GtGt:
    case TokenType::LtLt:
    case TokenType::Dash:
    case TokenType::Plus:
    case TokenType::DPipe:
    case TokenType::DQMark:
    case TokenType::Star:
    case TokenType::Slash:
    case TokenType::Percent:
    case TokenType::Mod:
    case TokenType::Div:
    case TokenType::DStar:
    case TokenType::Identifier:  // the words MOD and DIV, AT TIME ZONE
    case TokenType::Var:
      return true;
    default:
      return false;
  }
}

static Result<Expression> bitwise_or_rest(Parser& p, Expression left) {
  while (p.match_token(TokenType::Pipe)) {
    TRY_ASSIGN(Expression right, p.parse_bitwise_xor());
    left = make_binary(NodeKind::BitwiseOr, std::move(left), std::move(right));
  }
  return left;
}

static Result<Expression> bitwise_xor_rest(Parser& p, Expression left);
static Result<Expression> bitwise_and_rest(Parser& p, Expression left);
static Result<Expression> shift_rest(Parser& p, std::size_t first, Expression left);
static Result<Expression> additive_rest(Parser& p, Expression left);
static Result<Expression> multiplicative_rest(Parser& p, Expression left);
static Result<Expression> exponent_rest(Parser& p, Expression left);

Result<Expression> Parser::parse_bitwise_or() {
  const std::size_t first = current;
  TRY_ASSIGN(Expression left, parse_unary());
  if (!may_continue_arithmetic()) return left;
  return continue_bitwise_or(first, std::move(left));
}

Result<Expression> Parser::continue_bitwise_or(std::size_t first, Expression left) {
  TRY_ASSIGN(left, exponent_rest(*this, std::move(left)));
  TRY_ASSIGN(left, multiplicative_rest(*this, std::move(left)));
  TRY_ASSIGN(left, additive_rest(*this, std::move(left)));
  TRY_ASSIGN(left, shift_rest(*this, first, std::move(left)));
  TRY_ASSIGN(left, bitwise_and_rest(*this, std::move(left)));
  TRY_ASSIGN(left, bitwise_xor_rest(*this, std::move(left)));
  return bitwise_or_rest(*this, std::move(left));
}

MaybeExpr Parser::try_parse_bitwise_or() {
  const std::size_t start = current;
  auto r = parse_bitwise_or();
  if (r.ok()) return std::optional<Expression>(std::move(*r));
  if (current == start) return std::optional<Expression>();
  return std::move(r).error();
}

static Result<Expression> bitwise_xor_rest(Parser& p, Expression left) {
  const TokenType op = p.dialect_in(kHashIsBitwiseXor) ? TokenType::Hash : TokenType::Caret;
  while (p.match_token(op)) {
    TRY_ASSIGN(Expression right, p.parse_bitwise_and());
    left = make_binary(NodeKind::BitwiseXor, std::move(left), std::move(right));
  }
  return left;
}

Result<Expression> Parser::parse_bitwise_xor() {
  TRY_ASSIGN(Expression left, parse_bitwise_and());
  return bitwise_xor_rest(*this, std::move(left));
}

static Result<Expression> bitwise_and_rest(Parser& p, Expression left) {
  while (p.match_token(TokenType::Amp)) {
    TRY_ASSIGN(Expression right, p.parse_shift());
    left = make_binary(NodeKind::BitwiseAnd, std::move(left), std::move(right));
  }
  return left;
}

Result<Expression> Parser::parse_bitwise_and() {
  TRY_ASSIGN(Expression left, parse_shift());
  return bitwise_and_rest(*this, std::move(left));
}

// `first` is the index of the first token of the level's left operand.
static Result<Expression> shift_rest(Parser& p, std::size_t first, Expression left) {
  for (;;) {
    if (p.match_token(TokenType::GtGt)) {
      TRY_ASSIGN(Expression right, p.parse_additive());
      left = make_binary(NodeKind::BitwiseRightShift, std::move(left), std::move(right));
    } else if (p.check(TokenType::LtLt)) {
      if (p.dialect_in(kShiftArrowAsRaw) && p.check_next(TokenType::DArrow)) {
        p.current += 2;
        TRY(p.parse_additive());  // read only to find where the text ends
        Raw raw;
        raw.sql = p.tokens_to_text(first, p.current);
        left = Expression::make<NodeKind::Raw>(std::move(raw));
        continue;
      }
      p.advance();
      TRY_ASSIGN(Expression right, p.parse_additive());
      left = make_binary(NodeKind::BitwiseLeftShift, std::move(left), std::move(right));
    } else {
      return left;
    }
  }
}

Result<Expression> Parser::parse_shift() {
  const std::size_t first = current;
  TRY_ASSIGN(Expression left, parse_additive());
  return shift_rest(*this, first, std::move(left));
}

// One additive operator at the cursor applied to `left`; false (nothing consumed) when the current
// token is no additive operator here.
template <class ReadOperand>
static Result<bool> additive_step(Parser& p, Expression& left, bool pipe_is_concat, ReadOperand read_operand) {
  const AdditiveOperator* op_entry = nullptr;
  for (const auto& entry : kAdditiveOperators)
    if (p.check(entry.token) && (entry.token != TokenType::DPipe || pipe_is_concat)) op_entry = &entry;
  if (op_entry == nullptr) return false;
  const NodeKind kind = op_entry->kind;

  if (!op_entry->keeps_comments) {
    p.advance();
    TRY_ASSIGN(Expression right, read_operand());
    left = make_coalesce(std::move(left), std::move(right));
    return true;
  }
  std::span<const std::string_view> before =
      p.current > 0 ? p.token_list[p.current - 1].trailing_comments() : std::span<const std::string_view>{};
  std::vector<std::string> left_comments = copy_comments(before);
  std::vector<std::string> operator_comments = copy_comments(p.peek_token().trailing_comments());
  p.advance();
  TRY_ASSIGN(Expression right, read_operand());
  left = Expression::build<BinaryOp>(kind, [&](BinaryOp& op) {
    op.left_comments = std::move(left_comments);
    op.operator_comments = std::move(operator_comments);
    op.trailing_comments = copy_comments(p.previous_token().trailing_comments());
    op.left = std::move(left);
    op.right = std::move(right);
  });
  return true;
}

static Result<Expression> additive_rest(Parser& p, Expression left) {
  const bool pipe_is_concat = !p.dialect_in(kDoublePipeIsOr);
  for (;;) {
    TRY_ASSIGN(bool more, additive_step(p, left, pipe_is_concat, [&p] { return p.parse_multiplicative(); }));
    if (!more) return left;
  }
}

Result<Expression> Parser::parse_additive() {
  TRY_ASSIGN(Expression left, parse_multiplicative());
  return additive_rest(*this, std::move(left));
}

// One multiplicative operator at the cursor applied to `left`: the symbols, DIV (a word or the
// keyword) and, when `with_mod`, MOD. False when none applies (a DIV that is a name is given back).
template <class ReadOperand>
static Result<bool> multiplicative_step(Parser& p, Expression& left, bool with_mod, ReadOperand read_operand) {
  if (p.at_end()) return false;
  const Token& current = p.peek_token();
  switch (current.token_type) {
    case TokenType::Star:
    case TokenType::Slash:
    case TokenType::Percent:
    case TokenType::Mod:
    case TokenType::Div:
      break;
    case TokenType::Identifier:
    case TokenType::Var:
      // The words MOD and DIV are three letters long; any other word ends the level at once.
      if (current.text_size != 3) return false;
      break;
    default:
      return false;
  }
  for (const auto& [token, kind] : kMultiplicativeSymbols) {
    if (!p.match_token(token)) continue;
    TRY_ASSIGN(Expression right, read_operand());
    left = make_binary(kind, std::move(left), std::move(right));
    return true;
  }
  if (with_mod && (p.match_word("MOD") || p.match_token(TokenType::Mod))) {
    TRY_ASSIGN(Expression right, read_operand());
    left = make_binary(NodeKind::Mod, std::move(left), std::move(right));
    return true;
  }
  const std::size_t at = p.current;
  const bool var_div = p.check(TokenType::Var) && p.check_word("DIV");
  if (p.match_word("DIV") || p.match_token(TokenType::Div)) {
    if (var_div) {
      // `a div FROM t`: the word is a name here (an alias), not the operator.
      static constexpr std::array<TokenType, 5> kNameFollowers{TokenType::RParen, TokenType::Comma,
                                                               TokenType::Semicolon, TokenType::From,
                                                               TokenType::Where};
      if (p.at_end() || contains(kNameFollowers, p.peek_token().token_type)) {
        p.current = at;
        return false;
      }
    }
    TRY_ASSIGN(Expression right, read_operand());
    BinaryFunc f;
    f.this_ = std::move(left);
    f.expression = std::move(right);
    left = Expression::make<NodeKind::IntDiv>(std::move(f));
    return true;
  }
  return false;
}

static Result<Expression> multiplicative_rest(Parser& p, Expression left) {
  for (;;) {
    TRY_ASSIGN(bool more, multiplicative_step(p, left, /*with_mod=*/true, [&p] { return p.parse_exponent(); }));
    if (!more) break;
  }
  // AT LOCAL / AT TIME ZONE zone, repeated.
  for (;;) {
    if (!(p.check(TokenType::Var) && p.current_text().size() == 2 && equals_ignore_ascii_case(p.current_text(), "at") &&
          (p.check_next(TokenType::Local) || p.check_next(TokenType::Time))))
      return left;
    const bool local = p.check_next(TokenType::Local);
    p.current += 2;
    AtTimeZone node;
    if (local) {
      Identifier zone;
      zone.name = "LOCAL";
      node.zone = Expression::make<NodeKind::Identifier>(std::move(zone));
    } else {
      if (!(p.check(TokenType::Var) && equals_ignore_ascii_case(p.current_text(), "zone")))
        return p.error_at_current("Expected ZONE after AT TIME");
      p.advance();
      TRY_ASSIGN(Expression zone, p.parse_unary());
      node.zone = std::move(zone);
    }
    node.this_ = std::move(left);
    left = Expression::make<NodeKind::AtTimeZone>(std::move(node));
  }
}

Result<Expression> Parser::parse_multiplicative() {
  TRY_ASSIGN(Expression left, parse_exponent());
  return multiplicative_rest(*this, std::move(left));
}

Result<Expression> Parser::continue_arithmetic_operators(Expression left) {
  for (;;) {
    TRY_ASSIGN(bool more, multiplicative_step(*this, left, /*with_mod=*/false, [this] { return parse_exponent(); }));
    if (!more) break;
  }
  const bool pipe_is_concat = !dialect_in(kDoublePipeIsOr);
  for (;;) {
    TRY_ASSIGN(bool more, additive_step(*this, left, pipe_is_concat, [this] { return parse_multiplicative(); }));
    if (!more) break;
  }
  while (match_token(TokenType::Pipe)) {
    TRY_ASSIGN(Expression right, parse_bitwise_xor());
    left = make_binary(NodeKind::BitwiseOr, std::move(left), std::move(right));
  }
  return left;
}

static Result<Expression> exponent_rest(Parser& p, Expression left) {
  const bool caret_is_power = p.dialect_in(kCaretIsPower);
  for (;;) {
    const bool stars = p.check(TokenType::DStar);
    if (!stars && !(caret_is_power && p.check(TokenType::Caret))) return left;
    p.advance();
    TRY_ASSIGN(Expression right, p.parse_unary());
    BinaryFunc f;
    f.this_ = std::move(left);
    f.expression = std::move(right);
    if (stars) f.original_name = "**";
    left = Expression::make<NodeKind::Power>(std::move(f));
  }
}

Result<Expression> Parser::parse_exponent() {
  TRY_ASSIGN(Expression left, parse_unary());
  return exponent_rest(*this, std::move(left));
}

}  // namespace zsql
