// The SELECT list: items with their aliases and comments, stars with their modifiers, and the
// ClickHouse column matchers and transformers.
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/postfix_internal.hpp"

namespace zsql {

using namespace postfix_detail;

namespace {

constexpr DialectSet kStringAliasDialects{DialectType::MySQL, DialectType::SQLite, DialectType::TSQL, DialectType::Fabric};
constexpr DialectSet kLenientTrailingComma{DialectType::ClickHouse, DialectType::Snowflake};
constexpr DialectSet kLimitAliasDialects{DialectType::Hive, DialectType::Spark};
constexpr DialectSet kLimitAliasKeywordDialects{DialectType::Hive, DialectType::Spark, DialectType::Databricks};

// Clause keywords that end a select list.
bool is_list_terminator(TokenType t) {
  switch (t) {
    case TokenType::Except:
    case TokenType::From:
    case TokenType::Intersect:
    case TokenType::Into:
    case TokenType::Limit:
    case TokenType::Union:
    case TokenType::Where:
    case TokenType::Order:
    case TokenType::Qualify:
      return true;
    default:
      return false;
  }
}

// Tokens after which ClickHouse reads FROM / EXCEPT as a column name.
bool is_clickhouse_name_follower(TokenType t) {
  switch (t) {
    case TokenType::RParen:
    case TokenType::LBracket:
    case TokenType::Comma:
    case TokenType::Dot:
    case TokenType::Dash:
    case TokenType::Plus:
    case TokenType::Semicolon:
    case TokenType::Star:
    case TokenType::Slash:
    case TokenType::Lt:
    case TokenType::Lte:
    case TokenType::Gt:
    case TokenType::Gte:
    case TokenType::Not:
    case TokenType::Eq:
    case TokenType::Neq:
    case TokenType::And:
    case TokenType::Or:
    case TokenType::Amp:
    case TokenType::DPipe:
    case TokenType::Pipe:
    case TokenType::Between:
    case TokenType::From:
    case TokenType::In:
    case TokenType::Is:
    case TokenType::Like:
    case TokenType::Percent:
    case TokenType::As:
      return true;
    default:
      return false;
  }
}

// ClickHouse: FROM or EXCEPT used as a column name (the last token, or followed by an operator,
// a comma, ...).
bool clickhouse_keyword_item(const Parser& p, bool for_trailing_comma) {
  const TokenType t = p.peek_token().token_type;
  const Token* next = p.peek_nth(1);
  if (t == TokenType::From || t == TokenType::Except) {
    if (!next) return true;
    if (is_clickhouse_name_follower(next->token_type) && !(for_trailing_comma && next->token_type == TokenType::From))
      return true;
  }
  return false;
}

bool list_ends_here(const Parser& p) {
  if (p.at_end()) return true;
  const TokenType t = p.peek_token().token_type;
  if (p.dialect_is(DialectType::ClickHouse)) {
    if (clickhouse_keyword_item(p, false)) return false;
    if ((t == TokenType::Except || t == TokenType::Intersect) && p.check_next(TokenType::LParen)) return false;
  }
  if (t == TokenType::Semicolon || is_list_terminator(t)) return true;
  return p.check_text_sequence({"BULK", "COLLECT", "INTO"});
}

// After `,`: whether a trailing comma ends the list at this token.
bool trailing_comma_ends_list(const Parser& p) {
  if (p.at_end()) return true;
  const TokenType t = p.peek_token().token_type;
  switch (t) {
    case TokenType::From:
      return !(p.dialect_is(DialectType::ClickHouse) && clickhouse_keyword_item(p, true));
    case TokenType::GroupBy:
    case TokenType::Having:
    case TokenType::Intersect:
    case TokenType::Limit:
    case TokenType::Union:
    case TokenType::Where:
    case TokenType::Order:
    case TokenType::RParen:
    case TokenType::Semicolon:
      return true;
    case TokenType::Except:
      if (p.dialect_is(DialectType::ClickHouse) && clickhouse_keyword_item(p, false)) return false;
      return !(p.check_next(TokenType::LParen) || p.check_next(TokenType::Comma));
    case TokenType::Format:
      return !p.check_next(TokenType::LParen);
    case TokenType::Settings:
      return !(p.check_next(TokenType::LParen) || p.check_next(TokenType::LBracket));
    default:
      return false;
  }
}

// Keywords that may begin an alias written without AS.
bool current_is_alias_keyword(const Parser& p) {
  if (p.at_end()) return false;
  switch (p.peek_token().token_type) {
    case TokenType::Enum:
    case TokenType::Add:
    case TokenType::Collate:
    case TokenType::Copy:
    case TokenType::Get:
    case TokenType::Put:
    case TokenType::Rename:
    case TokenType::Show:
    case TokenType::Sample:
      return true;
    case TokenType::Format:
      return !p.dialect_is(DialectType::ClickHouse);
    case TokenType::Limit:
    case TokenType::Offset: {
      if (!p.dialect_in(kLimitAliasKeywordDialects)) return false;
      const Token* next = p.peek_nth(1);
      if (!next) return true;
      switch (next->token_type) {
        case TokenType::Parameter:
        case TokenType::Number:
        case TokenType::Var:
        case TokenType::All:
        case TokenType::LParen:
          return false;
        default:
          return true;
      }
    }
    default:
      return false;
  }
}

bool implicit_alias_starts(const Parser& p) {
  if (p.at_end()) return false;
  const TokenType t = p.peek_token().token_type;
  switch (t) {
    case TokenType::Full:
    case TokenType::Left:
    case TokenType::Next:
    case TokenType::Only:
    case TokenType::Outer:
    case TokenType::Right:
    case TokenType::If:
    case TokenType::QuotedIdentifier:
    case TokenType::All:
    case TokenType::Var:
    case TokenType::Overlaps:
      return true;
    case TokenType::String:
      return p.dialect_in(kStringAliasDialects);
    case TokenType::Apply:
      if (p.dialect_is(DialectType::ClickHouse) && !p.check_next(TokenType::LParen)) return true;
      break;
    default:
      break;
  }
  return p.current_is_nonreserved_keyword() || current_is_alias_keyword(p);
}

bool implicit_alias_refused(const Parser& p) {
  const TokenType t = p.peek_token().token_type;
  if (p.check_text_sequence({"BULK", "COLLECT", "INTO"}) || p.check_text_sequence({"GROUP", "BY"}) ||
      p.check_text_sequence({"ORDER", "BY"}))
    return true;
  if (t == TokenType::Fetch || t == TokenType::Qualify) return true;
  if ((t == TokenType::Limit || t == TokenType::Offset) && !p.dialect_in(kLimitAliasDialects)) return true;
  const bool clickhouse = p.dialect_is(DialectType::ClickHouse);
  if (clickhouse && (t == TokenType::Format || t == TokenType::Settings)) return true;
  if (t == TokenType::Window && (p.check_next(TokenType::Identifier) || p.check_next(TokenType::Var))) return true;
  if (clickhouse && p.check_word("PARALLEL") && p.check_next(TokenType::With)) return true;
  return false;
}

// Kinds that keep the comments trailing them on their own (or do not need a wrapper for them).
bool keeps_trailing_comments(NodeKind k) {
  switch (k) {
    case NodeKind::Column:
    case NodeKind::Subquery:
    case NodeKind::Cast:
    case NodeKind::Add:
    case NodeKind::Sub:
    case NodeKind::Mul:
    case NodeKind::Div:
    case NodeKind::Mod:
    case NodeKind::BitwiseAnd:
    case NodeKind::BitwiseOr:
    case NodeKind::BitwiseXor:
    case NodeKind::Concat:
    case NodeKind::Function:
    case NodeKind::Paren:
    case NodeKind::Annotated:
      return true;
    default:
      return false;
  }
}

bool is_columns_item(const Expression& e) {
  if (e.is(NodeKind::Star) || e.is(NodeKind::Columns)) return true;
  if (e.is(NodeKind::Function)) return equals_upper(e.as<Function>().name, "COLUMNS");
  if (e.is(NodeKind::MethodCall)) return equals_upper(e.as<MethodCall>().method.name, "COLUMNS");
  return false;
}

Expression binary_node(NodeKind kind, Expression left, Expression right) {
  BinaryOp op;
  op.left = std::move(left);
  op.right = std::move(right);
  return Expression(kind, std::move(op));
}

// ClickHouse: an operator after a star item makes the star its left operand.
Result<Expression> clickhouse_star_operator(Parser& p, Expression star) {
  if (p.at_end()) return star;
  const TokenType t = p.peek_token().token_type;
  NodeKind kind;
  switch (t) {
    case TokenType::And: kind = NodeKind::And; break;
    case TokenType::Or: kind = NodeKind::Or; break;
    case TokenType::Dash: kind = NodeKind::Sub; break;
    case TokenType::Plus: kind = NodeKind::Add; break;
    case TokenType::Lt: kind = NodeKind::Lt; break;
    case TokenType::Lte: kind = NodeKind::Lte; break;
    case TokenType::Gt: kind = NodeKind::Gt; break;
    case TokenType::Gte: kind = NodeKind::Gte; break;
    case TokenType::Eq: kind = NodeKind::Eq; break;
    case TokenType::Neq: kind = NodeKind::Neq; break;
    case TokenType::Slash: kind = NodeKind::Div; break;
    case TokenType::Percent: kind = NodeKind::Mod; break;
    case TokenType::Is: {
      p.advance();
      const bool negated = p.match_token(TokenType::Not);
      Expression right;
      if (p.match_token(TokenType::Null)) {
        right = Expression::make<NodeKind::Null>();
      } else {
        TRY_ASSIGN(right, p.parse_or());
      }
      Expression is = binary_node(NodeKind::Is, std::move(star), std::move(right));
      if (!negated) return is;
      return Expression::make<NodeKind::Not>(UnaryOp{.this_ = std::move(is), .inferred_type = std::nullopt});
    }
    default:
      return star;
  }
  p.advance();
  TRY_ASSIGN(Expression right, p.parse_or());
  return binary_node(kind, std::move(star), std::move(right));
}

Result<Expression> read_apply_chain(Parser& p, Expression item) {
  while (p.match_token(TokenType::Apply)) {
    TRY_ASSIGN(item, read_apply(p, std::move(item)));
  }
  return item;
}

// A `*` item with its modifiers (and, in ClickHouse, transformers and operators).
Result<Expression> star_item(Parser& p) {
  TRY_ASSIGN(std::optional<Expression> matcher, p.parse_star_column_matcher());
  Expression item;
  if (matcher) {
    item = std::move(*matcher);
  } else {
    const Token star_token = p.advance_token();
    TRY_ASSIGN(item, p.parse_star_modifiers(std::nullopt, copy_comments(star_token.trailing_comments())));
    if (p.dialect_is(DialectType::ClickHouse)) {
      TRY_ASSIGN(item, read_apply_chain(p, std::move(item)));
      if (p.check(TokenType::Except) || p.check(TokenType::Exclude) || p.check(TokenType::Replace)) {
        TRY(p.parse_star_modifiers(std::nullopt));
        TRY_ASSIGN(item, read_apply_chain(p, std::move(item)));
      }
    }
  }
  if (p.dialect_is(DialectType::ClickHouse)) return clickhouse_star_operator(p, std::move(item));
  return item;
}

std::vector<std::string> concat(std::vector<std::string> a, std::vector<std::string> b) {
  a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
  return a;
}

// An item that is not a star. Sets `ends_list` when the item is followed by a colon that is no alias.
Result<Expression> expression_item(Parser& p, bool& ends_list) {
  std::vector<std::string> leading = copy_comments(p.peek_token().comments());
  TRY_ASSIGN(Expression item, p.parse_expression_guarded());
  if (p.dialect_is(DialectType::ClickHouse) && is_columns_item(item)) {
    TRY_ASSIGN(item, read_column_transformers(p, std::move(item)));
  }
  std::vector<std::string> item_trailing = p.previous_trailing_comments();

  if (p.check(TokenType::As)) {
    const Token as_token = p.advance_token();
    Expression node = Expression::build<NodeKind::Alias>([](Alias&) {});
    Alias& a = node.payload<NodeKind::Alias>();
    a.alias_explicit_as = true;
    if (p.dialect_is(DialectType::ClickHouse)) a.alias_keyword = as_token.text_to_string();
    if (p.match_token(TokenType::LParen)) {
      for (;;) {
        std::optional<Expression> name = p.parse_name_or_string();
        if (!name) break;
        if (name->is(NodeKind::Identifier)) a.column_aliases.push_back(std::move(name->as<Identifier>()));
        if (!p.match_token(TokenType::Comma)) break;
      }
      p.match_token(TokenType::RParen);
      a.trailing_comments = concat(copy_comments(as_token.trailing_comments()), p.previous_trailing_comments());
    } else {
      TRY_ASSIGN(a.alias, p.parse_select_alias_name());
      a.trailing_comments = p.previous_trailing_comments();
      if (!p.pending_comments.empty()) {
        a.trailing_comments = concat(std::move(a.trailing_comments), std::move(p.pending_comments));
        p.pending_comments.clear();
      } else {
        a.trailing_comments = concat(std::move(a.trailing_comments), std::move(leading));
      }
    }
    a.this_ = std::move(item);
    a.pre_alias_comments = std::move(item_trailing);
    return node;
  }

  if (p.check(TokenType::Colon) && !p.check_next(TokenType::Colon)) {
    const Identifier* name = nullptr;
    if (item.is(NodeKind::Identifier)) name = &item.as<Identifier>();
    else if (item.is(NodeKind::Column) && !item.as<Column>().table) name = &item.as<Column>().name;
    if (name) {
      // name: value
      p.advance();
      std::vector<std::string> colon_trailing = p.previous_trailing_comments();
      TRY_ASSIGN(Expression value, p.parse_expression_guarded());
      Alias a;
      a.alias = std::move(*name);
      a.this_ = std::move(value);
      a.trailing_comments = concat(concat(std::move(item_trailing), std::move(colon_trailing)), p.previous_trailing_comments());
      return Expression::make<NodeKind::Alias>(std::move(a));
    }
  }
  if (p.check(TokenType::Colon)) {
    ends_list = true;
    return item;
  }

  if (implicit_alias_starts(p) && !implicit_alias_refused(p)) {
    TRY_ASSIGN(Identifier alias, p.parse_select_alias_name());
    Alias a;
    a.this_ = std::move(item);
    a.alias = std::move(alias);
    a.pre_alias_comments = std::move(item_trailing);
    a.trailing_comments = p.previous_trailing_comments();
    return Expression::make<NodeKind::Alias>(std::move(a));
  }

  if (!item_trailing.empty()) {
    if (keeps_trailing_comments(item.kind())) return item;
    return annotated_node(std::move(item), std::move(item_trailing));
  }
  if (!leading.empty()) return annotated_node(std::move(item), std::move(leading));
  return item;
}

// The number of items when the list is long enough for the count to pay off.
std::size_t estimated_item_count(const Parser& p) {
  if (p.token_count() - p.current < 128) return 0;
  std::size_t parens = 0, brackets = 0, braces = 0, commas = 0;
  for (std::size_t i = p.current; i < p.token_count(); ++i) {
    const TokenType t = p.token_list[i].token_type;
    const bool top = parens == 0 && brackets == 0 && braces == 0;
    if (top && (t == TokenType::RParen || t == TokenType::Semicolon || is_list_terminator(t))) {
      return i == p.current ? 0 : commas + 1;
    }
    switch (t) {
      case TokenType::LParen: ++parens; break;
      case TokenType::RParen: if (parens) --parens; break;
      case TokenType::LBracket: ++brackets; break;
      case TokenType::RBracket: if (brackets) --brackets; break;
      case TokenType::LBrace: ++braces; break;
      case TokenType::RBrace: if (braces) --braces; break;
      case TokenType::Comma: if (top) ++commas; break;
      default: break;
    }
  }
  return commas + 1;
}

}  // namespace

Result<std::vector<Expression>> Parser::parse_projection_list() {
  std::vector<Expression> items;
  items.reserve(estimated_item_count(*this));
  const bool lenient = trailing_commas || dialect_in(kLenientTrailingComma);
  for (;;) {
    if (list_ends_here(*this)) return items;
    bool ends_list = false;
    if (check(TokenType::Star)) {
      TRY_ASSIGN(Expression item, star_item(*this));
      items.push_back(std::move(item));
    } else {
      TRY_ASSIGN(Expression item, expression_item(*this, ends_list));
      items.push_back(std::move(item));
    }
    if (ends_list || !match_token(TokenType::Comma)) return items;
    if (lenient && trailing_comma_ends_list(*this)) return items;
  }
}

Result<Identifier> Parser::parse_select_alias_name() {
  if (check(TokenType::String) && dialect_in(kStringAliasDialects)) return make_identifier(advance_text(), true);
  return expect_identifier_or_keyword();
}

MaybeExpr Parser::parse_star_column_matcher() {
  if (!dialect_is(DialectType::ClickHouse) || !check(TokenType::Star)) return std::optional<Expression>();
  const Token* op = peek_nth(1);
  if (!op || (op->token_type != TokenType::Like && op->token_type != TokenType::ILike)) return std::optional<Expression>();
  const NodeKind kind = op->token_type == TokenType::Like ? NodeKind::Like : NodeKind::ILike;
  current += 2;
  TRY_ASSIGN(Expression pattern, parse_bitwise_or());
  Star star;
  // The matcher's own exclusion list.
  if (check_word("EXCEPT") || check_word("EXCLUDE") || check(TokenType::Except) || check(TokenType::Exclude)) {
    advance();
    std::vector<Identifier> names;
    auto read_name = [&]() -> bool {
      if (at_end()) return false;
      const TokenType t = peek_token().token_type;
      if (is_name_token(t)) {
        names.push_back(make_identifier(advance_text(), t == TokenType::QuotedIdentifier));
        return true;
      }
      if (current_is_nonreserved_keyword()) {
        names.push_back(make_identifier(advance_text()));
        return true;
      }
      return false;
    };
    if (match_token(TokenType::LParen)) {
      while (read_name() && match_token(TokenType::Comma)) {
      }
      match_token(TokenType::RParen);
    } else {
      read_name();
    }
    if (!names.empty()) star.except = std::move(names);
  }
  LikeOp like;
  like.left = Expression::make<NodeKind::Star>(std::move(star));
  like.right = std::move(pattern);
  return std::optional<Expression>(Expression(kind, std::move(like)));
}

}  // namespace zsql
