// Joins: the join keyword sequences of every dialect, the right-hand item, ON / USING, conditions
// written after a chain of joins (a JOIN b JOIN c ON p ON q), ARRAY JOIN and MATCH_CONDITION.
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

bool is_set_word(const Token* t) {
  return t && (t->token_type == T::Union || t->token_type == T::Intersect || t->token_type == T::Except);
}

}  // namespace

bool Parser::at_join_keyword() const {
  if (at_end()) return false;
  switch (peek_token().token_type) {
    case T::Full: case T::Inner: case T::Join: case T::Left: case T::Natural: case T::Cross: case T::Outer:
    case T::Right:
      return true;
    case T::All: case T::Any:
      return dialect_is(DialectType::ClickHouse);
    default:
      return dialect_is(DialectType::ClickHouse) &&
             (check_word("ARRAY") || check_word("GLOBAL") || check_word("PASTE"));
  }
}

std::optional<std::string> Parser::parse_join_hint() {
  if (match_word("LOOP")) return std::string("LOOP");
  if (match_word("HASH")) return std::string("HASH");
  if (match_word("REMOTE")) return std::string("REMOTE");
  if (check(T::Merge) && check_next(T::Join)) {
    advance();
    return std::string("MERGE");
  }
  return std::nullopt;
}

std::optional<Parser::JoinKeywords> Parser::parse_clickhouse_join_prefix() {
  std::size_t start = current;
  bool global = match_word("GLOBAL");
  std::optional<std::string> strictness;
  std::optional<JoinKind> kind;
  bool inner = false;
  bool outer = false;
  for (;;) {
    if (!strictness) {
      if (match_token(T::All)) { strictness = "ALL"; continue; }
      if (match_token(T::Anti)) { strictness = "ANTI"; continue; }
      if (match_token(T::Any)) { strictness = "ANY"; continue; }
      if (match_token(T::AsOf)) { strictness = "ASOF"; continue; }
      if (match_token(T::Semi)) { strictness = "SEMI"; continue; }
    }
    if (!kind) {
      if (match_token(T::Inner)) {
        kind = JoinKind::Inner;
        inner = true;
        continue;
      }
      if (match_token(T::Full)) {
        kind = JoinKind::Full;
        outer = match_token(T::Outer);
        continue;
      }
      if (check(T::Left) || check(T::Right)) {
        kind = check(T::Left) ? JoinKind::Left : JoinKind::Right;
        advance();
        outer = match_token(T::Outer);
        inner = match_token(T::Inner);
        continue;
      }
    }
    break;
  }
  if (check_word("ARRAY") && check_next(T::Join)) {
    advance();
    JoinKeywords k;
    k.kind = kind == JoinKind::Left ? JoinKind::LeftArray : JoinKind::Array;
    k.expects_join = true;
    return k;
  }
  if (check_word("PASTE") && check_next(T::Join)) {
    advance();
    JoinKeywords k;
    k.kind = JoinKind::Paste;
    k.expects_join = true;
    return k;
  }
  if ((global || strictness || kind) && check(T::Join)) {
    JoinKeywords k;
    k.kind = kind.value_or(JoinKind::Inner);
    k.use_inner_keyword = inner;
    k.use_outer_keyword = outer;
    k.expects_join = true;
    std::string hint;
    if (global) hint = "GLOBAL";
    if (strictness) {
      if (!hint.empty()) hint += ' ';
      hint += *strictness;
    }
    if (!hint.empty()) k.join_hint = std::move(hint);
    return k;
  }
  current = start;
  return std::nullopt;
}

std::optional<Parser::JoinKeywords> Parser::parse_join_keywords() {
  if (at_end()) return std::nullopt;
  if (dialect_is(DialectType::ClickHouse)) {
    if (auto k = parse_clickhouse_join_prefix()) return k;
  }
  std::size_t start = current;
  JoinKeywords k;
  k.expects_join = true;
  auto fail = [&]() -> std::optional<JoinKeywords> {
    current = start;
    return std::nullopt;
  };
  const TokenType t = peek_token().token_type;
  switch (t) {
    case T::Cross:
      advance();
      if (match_token(T::Apply)) {
        k.kind = JoinKind::CrossApply;
        k.expects_join = false;
      } else {
        k.kind = JoinKind::Cross;
      }
      return k;
    case T::AsOf:
      advance();
      if (match_token(T::Inner)) {
        k.kind = JoinKind::AsOf;
        k.use_inner_keyword = true;
      } else if (check(T::Left) || check(T::Right)) {
        k.kind = check(T::Left) ? JoinKind::AsOfLeft : JoinKind::AsOfRight;
        advance();
        k.use_outer_keyword = match_token(T::Outer);
      } else {
        k.kind = JoinKind::AsOf;
      }
      return k;
    case T::Natural:
      advance();
      if (check(T::Full) || check(T::Left) || check(T::Right)) {
        k.kind = check(T::Full) ? JoinKind::NaturalFull : check(T::Left) ? JoinKind::NaturalLeft : JoinKind::NaturalRight;
        advance();
        k.use_outer_keyword = match_token(T::Outer);
      } else if (match_token(T::Inner)) {
        k.kind = JoinKind::Natural;
        k.use_inner_keyword = true;
      } else {
        if (dialect_is(DialectType::ClickHouse)) match_token(T::Cross);
        k.kind = JoinKind::Natural;
      }
      return k;
    case T::Inner:
      if (is_set_word(peek_nth(1))) return fail();
      advance();
      k.kind = JoinKind::Inner;
      k.use_inner_keyword = true;
      k.join_hint = parse_join_hint();
      return k;
    case T::Full:
    case T::Left:
    case T::Right: {
      const Token* next = peek_nth(1);
      if (is_set_word(next)) return fail();
      if (next && next->token_type == T::Inner && is_set_word(peek_nth(2))) return fail();
      advance();
      k.use_outer_keyword = match_token(T::Outer);
      if (t != T::Full) k.use_inner_keyword = match_token(T::Inner);
      k.join_hint = parse_join_hint();
      if (t == T::Full) {
        k.kind = JoinKind::Full;
      } else if (match_token(T::Anti)) {
        k.kind = t == T::Left ? JoinKind::LeftAnti : JoinKind::RightAnti;
      } else if (t == T::Left && match_token(T::Lateral)) {
        k.kind = JoinKind::LeftLateral;
      } else if (match_token(T::Semi)) {
        k.kind = t == T::Left ? JoinKind::LeftSemi : JoinKind::RightSemi;
      } else {
        k.kind = t == T::Left ? JoinKind::Left : JoinKind::Right;
      }
      return k;
    }
    case T::Outer:
      advance();
      k.use_outer_keyword = true;
      if (match_token(T::Apply)) {
        k.kind = JoinKind::OuterApply;
        k.expects_join = false;
      } else {
        k.kind = JoinKind::Outer;
      }
      return k;
    case T::Lateral:
      if (check_next(T::View)) return fail();
      advance();
      k.kind = JoinKind::Lateral;
      return k;
    case T::Anti:
      advance();
      k.kind = JoinKind::Anti;
      return k;
    case T::Semi:
      advance();
      k.kind = JoinKind::Semi;
      return k;
    case T::Comma:
      advance();
      k.kind = JoinKind::Implicit;
      k.expects_join = false;
      return k;
    case T::Join:
      k.kind = JoinKind::Inner;
      return k;
    case T::StraightJoin:
      advance();
      k.kind = JoinKind::Straight;
      k.expects_join = false;
      return k;
    default:
      if (check_word("POSITIONAL") && check_next(T::Join)) {
        advance();
        k.kind = JoinKind::Positional;
        return k;
      }
      return std::nullopt;
  }
}

Result<std::vector<Identifier>> Parser::parse_using_columns() {
  std::vector<Identifier> columns;
  do {
    if (dialect_is(DialectType::ClickHouse) && match_token(T::Star)) {
      columns.push_back(qn::ident("*"));
      continue;
    }
    bool quoted = check(T::QuotedIdentifier);
    TRY_ASSIGN(std::string name, expect_identifier_or_nonreserved_keyword_name());
    while (match_token(T::Dot)) {
      quoted = check(T::QuotedIdentifier);
      TRY_ASSIGN(name, expect_identifier_or_nonreserved_keyword_name());
    }
    if (dialect_is(DialectType::ClickHouse) && match_token(T::As)) {
      quoted = check(T::QuotedIdentifier);
      TRY_ASSIGN(name, expect_identifier_or_nonreserved_keyword_name());
    }
    Identifier id = qn::ident(std::move(name), quoted);
    id.trailing_comments = previous_trailing_comments();
    columns.push_back(std::move(id));
  } while (match_token(T::Comma));
  return columns;
}

Result<Expression> Parser::parse_array_join_list() {
  std::vector<Expression> items;
  if (!(at_end() || check(T::RParen) || check(T::Semicolon))) {
    do {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      if (match_token(T::As)) {
        TRY_ASSIGN(Identifier name, expect_identifier_or_nonreserved_keyword());
        e = qn::alias_node(std::move(e), std::move(name));
      }
      items.push_back(std::move(e));
    } while (match_token(T::Comma));
  }
  if (items.size() == 1) return std::move(items.front());
  return qn::tuple_node(std::move(items));
}

Result<std::vector<Join>> Parser::parse_joins() {
  std::vector<Join> joins;
  std::uint64_t group = 0;
  for (;;) {
    const std::size_t group_start = joins.size();
    for (;;) {
      std::size_t s = current;
      std::optional<JoinKeywords> keywords = parse_join_keywords();
      if (!keywords) break;
      Join join;
      if (s < token_count()) {
        qn::append_texts(join.comments, token_list[s].comments());
        for (std::size_t i = s; i < current && i < token_count(); ++i)
          qn::append_texts(join.comments, token_list[i].trailing_comments());
      }
      if (keywords->expects_join) {
        if (match_word("DIRECTED")) join.directed = true;
        TRY(expect_token(T::Join));
      }
      if (keywords->kind == JoinKind::Array || keywords->kind == JoinKind::LeftArray) {
        TRY_ASSIGN(join.this_, parse_array_join_list());
      } else {
        TRY_ASSIGN(join.this_, parse_table_reference());
      }
      if ((keywords->kind == JoinKind::AsOf || keywords->kind == JoinKind::AsOfLeft ||
           keywords->kind == JoinKind::AsOfRight) &&
          (check(T::Limit) || check(T::Offset))) {
        const Token* next = peek_nth(1);
        if (next && qn::iequals(next->text(), "MATCH_CONDITION")) {
          std::string name = advance_text();
          join.this_ = qn::alias_node(std::move(join.this_), qn::ident(std::move(name)));
        }
      }
      if (match_word("MATCH_CONDITION")) {
        TRY(expect_token(T::LParen));
        TRY_ASSIGN(join.match_condition, parse_expression_guarded());
        TRY(expect_token(T::RParen));
      }
      if (match_token(T::On)) {
        TRY_ASSIGN(join.on, parse_expression_guarded());
      } else if (match_token(T::Using)) {
        bool paren = match_token(T::LParen);
        TRY_ASSIGN(join.using_, parse_using_columns());
        if (paren) TRY(expect_token(T::RParen));
      }
      join.kind = keywords->kind;
      join.use_inner_keyword = keywords->use_inner_keyword;
      join.use_outer_keyword = keywords->use_outer_keyword;
      join.join_hint = std::move(keywords->join_hint);
      join.nesting_group = group;
      joins.push_back(std::move(join));
    }
    if (joins.size() == group_start) return joins;
    // Conditions written after the chain go to the latest joins still without one.
    std::vector<std::size_t> pending;
    for (std::size_t i = group_start; i < joins.size(); ++i)
      if (!joins[i].on && joins[i].using_.empty()) pending.push_back(i);
    while (!pending.empty() && (check(T::On) || check(T::Using))) {
      Join& join = joins[pending.back()];
      pending.pop_back();
      if (match_token(T::On)) {
        TRY_ASSIGN(join.on, parse_expression_guarded());
      } else {
        advance();  // USING
        bool paren = match_token(T::LParen);
        if (!(paren && check(T::RParen))) {
          TRY_ASSIGN(join.using_, parse_using_columns());
        }
        if (paren) TRY(expect_token(T::RParen));
      }
      join.deferred_condition = true;
    }
    if (!at_join_keyword()) return joins;
    ++group;
  }
}

}  // namespace zsql
