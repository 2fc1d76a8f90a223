// Analytic suffixes of an expression (the Oracle interval conversion, WITHIN GROUP, FILTER, KEEP,
// OVER), named windows of the WINDOW clause, and window frames.
#include <string>
#include <utility>
#include <vector>

#include "core/stack_guard.hpp"
#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

bool is_oracle_unit_word(std::string_view upper) {
  return upper == "DAY" || upper == "HOUR" || upper == "YEAR" || upper == "MONTH" || upper == "MINUTE" ||
         upper == "SECOND";
}

// One Oracle interval unit at the cursor (already known to be a unit word): the word, with an
// optional parenthesised precision.
Result<Expression> read_oracle_unit(Parser& p) {
  std::string word = qn::upper(p.current_text());
  p.advance();
  if (p.match_token(T::LParen)) {
    TRY_ASSIGN(Expression precision, p.parse_expression_guarded());
    TRY(p.expect_token(T::RParen));
    Anonymous a;
    a.this_ = qn::identifier_node(std::move(word));
    a.expressions.push_back(std::move(precision));
    return Expression::make<NodeKind::Anonymous>(std::move(a));
  }
  return qn::var_node(std::move(word));
}

}  // namespace

Result<Expression> Parser::parse_analytic_suffixes(Expression expr) {
  TRY_ASSIGN(expr, parse_postfix_operators(std::move(expr)));
  if (dialect_is(DialectType::Oracle) && !at_end() && is_oracle_unit_word(qn::upper(current_text()))) {
    std::size_t p0 = current;
    TRY_ASSIGN(Expression first, read_oracle_unit(*this));
    if (match_text("TO") && !at_end() && is_oracle_unit_word(qn::upper(current_text()))) {
      TRY_ASSIGN(Expression second, read_oracle_unit(*this));
      Interval interval;
      interval.this_ = std::move(expr);
      IntervalSpanExpr span;
      span.this_ = std::move(first);
      span.expression = std::move(second);
      interval.unit = IntervalUnitSpec(IntervalUnitSpec::ExprSpan{std::move(span)});
      expr = Expression::make<NodeKind::Interval>(std::move(interval));
    } else {
      current = p0;
    }
  }
  if (check(T::Within) && check_next(T::Group)) {
    current += 2;
    TRY(expect_token(T::LParen));
    TRY(expect_token(T::Order));
    TRY(expect_token(T::By));
    TRY_ASSIGN(std::vector<Ordered> order, parse_ordered_list());
    TRY(expect_token(T::RParen));
    WithinGroup wg;
    wg.this_ = std::move(expr);
    wg.order_by = std::move(order);
    expr = Expression::make<NodeKind::WithinGroup>(std::move(wg));
  }
  if (match_token(T::Filter)) {
    TRY(expect_token(T::LParen));
    TRY(expect_token(T::Where));
    TRY_ASSIGN(Expression cond, parse_expression_guarded());
    TRY(expect_token(T::RParen));
    expr = Expression::make<NodeKind::Filter>(Filter{std::move(expr), std::move(cond)});
  }
  if (dialect_is(DialectType::ClickHouse) && (check(T::Respect) || check(T::Ignore)) && check_next(T::Nulls)) {
    current += 2;
  }
  std::optional<Keep> keep;
  if (check(T::Keep) && check_next(T::LParen)) {
    advance();
    TRY(expect_token(T::LParen));
    if (!match_word("DENSE_RANK")) return error_at_current("Expected DENSE_RANK in KEEP clause");
    Keep k;
    if (match_token(T::First)) k.first = true;
    else if (match_token(T::Last)) k.first = false;
    else return error_at_current("Expected FIRST or LAST in KEEP clause");
    TRY(expect_token(T::Order));
    TRY(expect_token(T::By));
    TRY_ASSIGN(k.order_by, parse_ordered_list());
    TRY(expect_token(T::RParen));
    keep = std::move(k);
  }
  if (match_token(T::Over)) {
    WindowFunction wf;
    wf.this_ = std::move(expr);
    TRY_ASSIGN(wf.over, parse_over_window());
    wf.keep = std::move(keep);
    return Expression::make<NodeKind::WindowFunction>(std::move(wf));
  }
  if (keep) {
    WindowFunction wf;
    wf.this_ = std::move(expr);
    wf.keep = std::move(keep);
    return Expression::make<NodeKind::WindowFunction>(std::move(wf));
  }
  return expr;
}

Result<Expression> Parser::parse_function_suffix(Expression node) { return parse_analytic_suffixes(std::move(node)); }

Result<std::vector<Ordered>> Parser::parse_window_order_items() {
  std::vector<Ordered> items;
  do {
    Ordered item;
    TRY_ASSIGN(item.this_, parse_expression_guarded());
    if (match_token(T::Desc)) item.desc = true;
    else if (match_token(T::Asc)) item.explicit_asc = true;
    if (match_token(T::Collate)) {
      if (check(T::QuotedIdentifier) || check(T::String)) {
        advance();
      } else {
        auto ignored = expect_identifier_or_keyword_name();
        (void)ignored;
      }
    }
    if (match_token(T::Nulls)) {
      if (match_token(T::First)) item.nulls_first = true;
      else if (match_token(T::Last)) item.nulls_first = false;
      else return error_at_current("Expected FIRST or LAST after NULLS");
    }
    if (dialect_is(DialectType::ClickHouse) && check(T::With)) {
      const Token* next = peek_nth(1);
      if (next && next->text().size() == 4 && qn::iequals(next->text(), "FILL")) {
        TRY_ASSIGN(item.with_fill, parse_with_fill(false));
      }
    }
    items.push_back(std::move(item));
  } while (match_token(T::Comma));
  return items;
}

Result<Over> Parser::parse_over_window() {
  Over over;
  if (!check(T::LParen)) {
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    over.window_name = qn::ident(std::move(name));
    return over;
  }
  advance();
  if (!at_end()) {
    TokenType t = peek_token().token_type;
    bool candidate = t == T::Identifier || t == T::Var ||
                     (is_keyword(t) && t != T::Partition && t != T::Distribute && t != T::Order && t != T::Sort &&
                      t != T::Rows && t != T::Range && t != T::Groups);
    if (candidate) {
      std::size_t p0 = current;
      std::string name = advance_text();
      TokenType n = at_end() ? T::Eof : peek_token().token_type;
      if (n == T::RParen || n == T::Distribute || n == T::Partition || n == T::Order || n == T::Sort ||
          n == T::Rows || n == T::Range || n == T::Groups) {
        over.window_name = qn::ident(std::move(name));
      } else {
        current = p0;
      }
    }
  }
  if ((check(T::Partition) || check(T::Distribute)) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(over.partition_by, parse_expression_list(0));
  }
  if ((check(T::Order) || check(T::Sort)) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(over.order_by, parse_window_order_items());
  }
  TRY_ASSIGN(over.frame, parse_window_frame());
  TRY(expect_token(T::RParen));
  return over;
}

Result<std::vector<NamedWindow>> Parser::parse_window_clause() {
  std::vector<NamedWindow> windows;
  do {
    NamedWindow window;
    TRY_ASSIGN(std::string name, expect_identifier_name());
    window.name = qn::ident(std::move(name));
    TRY(expect_token(T::As));
    TRY(expect_token(T::LParen));
    if (check(T::Identifier) || check(T::QuotedIdentifier) || check(T::Var)) {
      const Token* next = peek_nth(1);
      if (next) {
        TokenType n = next->token_type;
        if (n == T::RParen || n == T::Comma || n == T::Partition || n == T::Order || n == T::Rows || n == T::Range ||
            n == T::Groups) {
          TRY_ASSIGN(std::string base, expect_identifier_name());
          window.spec.window_name = qn::ident(std::move(base));
        }
      }
    }
    if (check(T::Partition) && check_next(T::By)) {
      current += 2;
      TRY_ASSIGN(window.spec.partition_by, parse_expression_list(0));
    }
    if (check(T::Order) && check_next(T::By)) {
      current += 2;
      TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
      window.spec.order_by = std::move(order.expressions);
    }
    TRY_ASSIGN(window.spec.frame, parse_window_frame());
    TRY(expect_token(T::RParen));
    windows.push_back(std::move(window));
  } while (match_token(T::Comma));
  return windows;
}

// ---- frames ----

Result<std::pair<WindowFrameBound, std::optional<std::string>>> Parser::parse_window_frame_bound() {
  using Bound = WindowFrameBound;
  using Out = std::pair<WindowFrameBound, std::optional<std::string>>;
  if (match_token(T::Unbounded)) {
    if (check(T::Preceding)) return Out(Bound(Bound::UnboundedPreceding{}), advance_text());
    if (check(T::Following)) return Out(Bound(Bound::UnboundedFollowing{}), advance_text());
    return error_at_current("Expected PRECEDING or FOLLOWING after UNBOUNDED");
  }
  if (match_token(T::Current)) {
    TRY(expect_token(T::Row));
    return Out(Bound(Bound::CurrentRow{}), std::nullopt);
  }
  if (check(T::Preceding) || check(T::Following)) {
    bool preceding = check(T::Preceding);
    std::string side = advance_text();
    // A bare word also ends before the AND of BETWEEN ... AND, where no value can start.
    if (check(T::RParen) || check(T::Comma) || check(T::And)) {
      return preceding ? Out(Bound(Bound::BarePreceding{}), std::move(side))
                       : Out(Bound(Bound::BareFollowing{}), std::move(side));
    }
    TRY_ASSIGN(Expression value, parse_primary());
    return preceding ? Out(Bound(Bound::Preceding{std::move(value)}), std::move(side))
                     : Out(Bound(Bound::Following{std::move(value)}), std::move(side));
  }
  TRY_ASSIGN(Expression value, parse_additive());
  if (check(T::Preceding)) return Out(Bound(Bound::Preceding{std::move(value)}), advance_text());
  if (check(T::Following)) return Out(Bound(Bound::Following{std::move(value)}), advance_text());
  return Out(Bound(Bound::Value{std::move(value)}), std::nullopt);
}

Maybe<WindowFrame> Parser::parse_window_frame() {
  WindowFrame frame;
  if (check(T::Rows)) frame.kind = WindowFrameKind::Rows;
  else if (check(T::Range)) frame.kind = WindowFrameKind::Range;
  else if (check(T::Groups)) frame.kind = WindowFrameKind::Groups;
  else return std::optional<WindowFrame>();
  frame.kind_text = advance_text();
  if (match_token(T::Between)) {
    TRY_ASSIGN(auto start, parse_window_frame_bound());
    frame.start = std::move(start.first);
    frame.start_side_text = std::move(start.second);
    TRY(expect_token(T::And));
    TRY_ASSIGN(auto end, parse_window_frame_bound());
    frame.end = std::move(end.first);
    frame.end_side_text = std::move(end.second);
  } else {
    TRY_ASSIGN(auto start, parse_window_frame_bound());
    frame.start = std::move(start.first);
    frame.start_side_text = std::move(start.second);
  }
  if (match_token(T::Exclude)) {
    if (match_token(T::Current)) {
      TRY(expect_token(T::Row));
      frame.exclude = WindowFrameExclude::CurrentRow;
    } else if (match_token(T::Group)) {
      frame.exclude = WindowFrameExclude::Group;
    } else if (match_token(T::Ties)) {
      frame.exclude = WindowFrameExclude::Ties;
    } else if (match_token(T::No)) {
      TRY(expect_token(T::Others));
      frame.exclude = WindowFrameExclude::NoOthers;
    } else {
      return error_at_current("Expected CURRENT ROW, GROUP, TIES, or NO OTHERS after EXCLUDE");
    }
  }
  return std::optional<WindowFrame>(std::move(frame));
}

}  // namespace zsql
