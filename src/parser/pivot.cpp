// PIVOT and UNPIVOT clauses (with the GROUP BY a PIVOT may hold) and MATCH_RECOGNIZE.
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

// After AS in an IN list: the alias value at the bitwise-OR level.
Result<Expression> read_in_list_alias(Parser& p, Expression item, std::string_view empty_message) {
  std::size_t before = p.current;
  auto alias = p.parse_bitwise_or();
  if (!alias.ok()) {
    if (p.current == before) return p.error_at_current(empty_message);
    return std::move(alias).error();
  }
  PivotAlias pa;
  pa.this_ = std::move(item);
  pa.alias = std::move(alias).value();
  return Expression::make<NodeKind::PivotAlias>(std::move(pa));
}

}  // namespace

std::optional<Expression> Parser::parse_pivot_group_by() {
  if (!check(T::Group)) return std::nullopt;
  advance();
  match_token(T::By);
  Group group;
  if (match_token(T::All)) group.all = true;
  else if (match_token(T::Distinct)) group.all = false;
  for (;;) {
    auto e = parse_expression_guarded();
    if (!e.ok()) break;
    group.expressions.push_back(std::move(e).value());
    if (!match_token(T::Comma)) break;
  }
  if (match_text_sequence({"WITH", "TOTALS"}) || match_text_sequence({"TOTALS"})) group.totals = qn::boolean_node(true);
  return Expression::make<NodeKind::Group>(std::move(group));
}

Result<Expression> Parser::parse_pivot_clause(Expression source) {
  Pivot pivot;
  pivot.this_ = std::move(source);
  TRY(expect_token(T::LParen));
  while (!check(T::RParen) && !check(T::For)) {
    TRY_ASSIGN(Expression agg, parse_primary());
    if (check(T::RParen) || check(T::Comma) || check(T::For)) {
    } else if (match_token(T::As)) {
      TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
      agg = qn::alias_node(std::move(agg), qn::ident(std::move(name)));
    } else if (std::optional<Expression> name = parse_name_or_string()) {
      if (name->is(NodeKind::Identifier))
        agg = qn::alias_node(std::move(agg), qn::ident(std::move(name->as<Identifier>().name)));
    }
    pivot.expressions.push_back(std::move(agg));
    if (match_token(T::Comma)) {
      if (check(T::For)) break;
      continue;
    }
    break;
  }
  TRY(expect_token(T::For));
  for (;;) {
    In in;
    TRY_ASSIGN(in.this_, parse_primary());
    TRY(expect_token(T::In));
    if (match_token(T::LParen)) {
      if (match_text_sequence({"ANY"})) {
        PivotAny any;
        TRY_ASSIGN(any.this_, parse_order_by_clause());
        in.expressions.push_back(Expression::make<NodeKind::PivotAny>(std::move(any)));
        TRY(expect_token(T::RParen));
      } else {
        while (!check(T::RParen)) {
          TRY_ASSIGN(std::optional<Expression> item, parse_select_or_expression());
          if (item) {
            if (match_token(T::As)) {
              TRY_ASSIGN(*item, read_in_list_alias(*this, std::move(*item),
                                                   "Expected expression after AS in PIVOT/UNPIVOT IN clause"));
            }
            in.expressions.push_back(std::move(*item));
          }
          if (!match_token(T::Comma)) break;
        }
        TRY(expect_token(T::RParen));
      }
    } else {
      std::optional<Expression> name = parse_name_or_string();
      in.query = name ? std::move(*name) : Expression();
      in.is_field = true;
    }
    pivot.fields.push_back(Expression::make<NodeKind::In>(std::move(in)));
    if (!match_token(T::For)) break;
  }
  if (match_text_sequence({"DEFAULT", "ON", "NULL"}) && match_token(T::LParen)) {
    TRY_ASSIGN(pivot.default_on_null, parse_expression_guarded());
    TRY(expect_token(T::RParen));
  }
  pivot.group = parse_pivot_group_by();
  TRY(expect_token(T::RParen));
  return Expression::make<NodeKind::Pivot>(std::move(pivot));
}

Result<Expression> Parser::parse_unpivot_clause(Expression source) {
  Unpivot unpivot;
  unpivot.this_ = std::move(source);
  if (match_text_sequence({"INCLUDE", "NULLS"})) unpivot.include_nulls = true;
  else if (match_text_sequence({"EXCLUDE", "NULLS"})) unpivot.include_nulls = false;
  TRY(expect_token(T::LParen));
  if (match_token(T::LParen)) {
    TRY_ASSIGN(std::string first, expect_identifier_or_keyword_name());
    unpivot.value_column = qn::ident(std::move(first));
    while (match_token(T::Comma)) {
      TRY_ASSIGN(std::string extra, expect_identifier_or_keyword_name());
      unpivot.extra_value_columns.push_back(qn::ident(std::move(extra)));
    }
    TRY(expect_token(T::RParen));
    unpivot.value_column_parenthesized = true;
  } else {
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    unpivot.value_column = qn::ident(std::move(name));
  }
  TRY(expect_token(T::For));
  TRY_ASSIGN(std::string name_column, expect_identifier_or_keyword_name());
  unpivot.name_column = qn::ident(std::move(name_column));
  TRY(expect_token(T::In));
  TRY(expect_token(T::LParen));
  for (;;) {
    if (check(T::RParen)) break;
    std::optional<Expression> item;
    if (check(T::LParen)) {
      std::size_t p0 = current;
      advance();
      std::vector<Expression> names;
      for (;;) {
        auto name = expect_identifier_or_keyword_name();
        if (!name.ok()) break;
        Column column;
        column.name = qn::ident(std::move(name).value());
        names.push_back(expression_from_column(std::move(column)));
        if (!match_token(T::Comma)) break;
      }
      if (names.size() >= 2 && match_token(T::RParen)) {
        item = qn::tuple_node(std::move(names));
      } else {
        current = p0;
      }
    }
    if (!item) {
      TRY_ASSIGN(item, parse_select_or_expression());
    }
    if (item) {
      if (match_token(T::As)) {
        TRY_ASSIGN(*item, read_in_list_alias(*this, std::move(*item), "Expected expression after AS in UNPIVOT IN clause"));
      }
      unpivot.columns.push_back(std::move(*item));
    }
    if (!match_token(T::Comma)) break;
  }
  TRY(expect_token(T::RParen));
  TRY(expect_token(T::RParen));
  return Expression::make<NodeKind::Unpivot>(std::move(unpivot));
}

// ---- MATCH_RECOGNIZE ----

namespace {

// One of the row-pattern words (ONE, PER, SHOW, NEXT, ...): a word with that text. Some of them are
// keywords of the default map (SHOW, NEXT), so keyword tokens with the text count as well.
bool check_pattern_word(const Parser& p, std::string_view word) {
  return p.check_text(word);
}
bool match_pattern_word(Parser& p, std::string_view word) {
  if (!check_pattern_word(p, word)) return false;
  p.advance();
  return true;
}

}  // namespace

Result<Expression> Parser::parse_match_recognize(Expression source) {
  MatchRecognize mr;
  mr.this_ = std::move(source);
  TRY(expect_token(T::LParen));
  if (check(T::Partition) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(mr.partition_by, parse_expression_list(0));
  }
  if (check(T::Order) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(OrderBy order, parse_order_by_list(false));
    mr.order_by = std::move(order.expressions);
  }
  if (match_token(T::Measures)) {
    std::vector<MatchRecognizeMeasure> measures;
    do {
      MatchRecognizeMeasure m;
      if (match_token(T::Running)) m.window_frame = MatchRecognizeSemantics::Running;
      else if (match_token(T::Final)) m.window_frame = MatchRecognizeSemantics::Final;
      TRY_ASSIGN(m.this_, parse_expression_guarded());
      if (match_token(T::As)) {
        TRY_ASSIGN(std::string name, expect_identifier_name());
        m.this_ = qn::alias_node(std::move(m.this_), qn::ident(std::move(name)));
      }
      measures.push_back(std::move(m));
    } while (match_token(T::Comma));
    mr.measures = std::move(measures);
  }
  if (match_token(T::All)) {
    if (!match_token(T::Rows)) return error_at_current("Expected ROWS after ALL");
    if (!match_pattern_word(*this, "PER")) return error_at_current("Expected PER after ALL ROWS");
    if (!match_token(T::Match)) return error_at_current("Expected MATCH after ALL ROWS PER");
    if (match_pattern_word(*this, "SHOW")) {
      if (!(match_pattern_word(*this, "EMPTY") && match_pattern_word(*this, "MATCHES")))
        return error_at_current("Expected EMPTY MATCHES after SHOW");
      mr.rows = MatchRecognizeRows::AllRowsPerMatchShowEmptyMatches;
    } else if (match_pattern_word(*this, "OMIT")) {
      if (!(match_pattern_word(*this, "EMPTY") && match_pattern_word(*this, "MATCHES")))
        return error_at_current("Expected EMPTY MATCHES after OMIT");
      mr.rows = MatchRecognizeRows::AllRowsPerMatchOmitEmptyMatches;
    } else if (match_token(T::With)) {
      if (!(match_pattern_word(*this, "UNMATCHED") && match_token(T::Rows)))
        return error_at_current("Expected UNMATCHED ROWS after WITH");
      mr.rows = MatchRecognizeRows::AllRowsPerMatchWithUnmatchedRows;
    } else {
      mr.rows = MatchRecognizeRows::AllRowsPerMatch;
    }
  } else if (match_pattern_word(*this, "ONE")) {
    if (!match_token(T::Row)) return error_at_current("Expected ROW after ONE");
    if (!match_pattern_word(*this, "PER")) return error_at_current("Expected PER after ONE ROW");
    if (!match_token(T::Match)) return error_at_current("Expected MATCH after ONE ROW PER");
    mr.rows = MatchRecognizeRows::OneRowPerMatch;
  }
  if (match_token(T::After)) {
    if (!match_token(T::Match)) return error_at_current("Expected MATCH after AFTER");
    if (!match_pattern_word(*this, "SKIP")) return error_at_current("Expected SKIP after AFTER MATCH");
    if (match_pattern_word(*this, "PAST")) {
      if (!(match_token(T::Last) && match_token(T::Row))) return error_at_current("Expected LAST ROW after PAST");
      mr.after = MatchRecognizeAfter(MatchRecognizeAfter::PastLastRow{});
    } else if (match_token(T::To)) {
      if (match_pattern_word(*this, "NEXT")) {
        if (!match_token(T::Row)) return error_at_current("Expected ROW after NEXT");
        mr.after = MatchRecognizeAfter(MatchRecognizeAfter::ToNextRow{});
      } else if (match_token(T::First)) {
        TRY_ASSIGN(std::string name, expect_identifier_name());
        mr.after = MatchRecognizeAfter(MatchRecognizeAfter::ToFirst{qn::ident(std::move(name))});
      } else if (match_token(T::Last)) {
        TRY_ASSIGN(std::string name, expect_identifier_name());
        mr.after = MatchRecognizeAfter(MatchRecognizeAfter::ToLast{qn::ident(std::move(name))});
      } else {
        return error_at_current("Expected NEXT ROW, FIRST x, or LAST x after TO");
      }
    } else {
      return error_at_current("Expected PAST LAST ROW or TO ... after AFTER MATCH SKIP");
    }
  }
  if (match_token(T::Pattern)) {
    TRY(expect_token(T::LParen));
    std::string text;
    int depth = 1;
    for (;;) {
      if (at_end()) return error_at_current("Unclosed parenthesis in PATTERN clause");
      const Token& tok = token_list[current];
      ++current;
      if (tok.token_type == T::LParen) {
        text += '(';
        ++depth;
      } else if (tok.token_type == T::RParen) {
        if (depth == 1) break;
        text += ')';
        --depth;
      } else {
        std::string_view piece = tok.text();
        bool quantifier = piece == "*" || piece == "+" || piece == "?" || (!piece.empty() && piece.front() == '{');
        if (!text.empty() && text.back() != '(' && text.back() != ' ' && !quantifier) text += ' ';
        text += piece;
      }
    }
    std::size_t b = text.find_first_not_of(" \t\r\n");
    std::size_t e = text.find_last_not_of(" \t\r\n");
    mr.pattern = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
  }
  if (match_token(T::Define)) {
    std::vector<std::pair<Identifier, Expression>> define;
    do {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      TRY(expect_token(T::As));
      TRY_ASSIGN(Expression cond, parse_expression_guarded());
      define.emplace_back(qn::ident(std::move(name)), std::move(cond));
    } while (match_token(T::Comma));
    mr.define = std::move(define);
  }
  TRY(expect_token(T::RParen));
  return Expression::make<NodeKind::MatchRecognize>(std::move(mr));
}

}  // namespace zsql
