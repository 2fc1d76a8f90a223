// The head of a SELECT query block (hint, TOP, DISTINCT, modifier words, AS STRUCT, the
// projection list, EXCLUDE, INTO) and the closing locking / FOR XML / FOR JSON clauses.
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.hpp"
#include "parser/query_nodes.hpp"

namespace zsql {

namespace {

using T = TokenType;

// Dialects of the MySQL family that accept modifier words after SELECT.
constexpr DialectSet kSelectModifierWordDialects{DialectType::MySQL, DialectType::Doris, DialectType::StarRocks,
                                                 DialectType::SingleStore, DialectType::TiDB};

constexpr std::string_view kModifierWords[] = {"HIGH_PRIORITY",     "STRAIGHT_JOIN", "SQL_SMALL_RESULT",
                                                "SQL_BIG_RESULT",    "SQL_BUFFER_RESULT", "SQL_NO_CACHE",
                                                "SQL_CALC_FOUND_ROWS"};

}  // namespace

Result<Top> Parser::parse_top_clause() {
  advance();  // TOP
  Top top;
  if (match_token(T::LParen)) {
    if (check(T::Select) || check(T::With)) {
      TRY_ASSIGN(Expression stmt, parse_statement());
      Subquery sub;
      sub.this_ = std::move(stmt);
      top.this_ = Expression::make<NodeKind::Subquery>(std::move(sub));
    } else {
      TRY_ASSIGN(top.this_, parse_expression_guarded());
    }
    TRY(expect_token(T::RParen));
    top.parenthesized = true;
  } else {
    TRY_ASSIGN(top.this_, parse_primary());
  }
  if (match_token(T::Percent)) top.percent = true;
  if (check(T::With) && check_next(T::Ties)) {
    current += 2;
    top.with_ties = true;
  }
  return top;
}

Result<Parser::SelectModifiers> Parser::parse_select_modifiers() {
  SelectModifiers m;
  {
    TRY_ASSIGN(Token select, expect_token(T::Select));
    m.leading_comments = qn::texts(select.comments());
    m.post_select_comments = qn::texts(select.trailing_comments());
  }
  if (check(T::Hint)) {
    Hint hint;
    hint.expressions = advance_as_text_item();
    m.hint = std::move(hint);
  }
  auto at_top = [this] { return check(T::Top) && !check_next(T::Dot); };
  if (at_top()) {
    TRY_ASSIGN(Top top, parse_top_clause());
    m.top = std::move(top);
  }
  if (check(T::Distinct) || (check(T::Unique) && dialect_is(DialectType::Oracle))) {
    advance();
    m.distinct = true;
    if (match_token(T::On)) {
      TRY(expect_token(T::LParen));
      TRY_ASSIGN(std::vector<Expression> on, parse_expression_list(0));
      TRY(expect_token(T::RParen));
      m.distinct_on = std::move(on);
    }
  } else if (check_word("DISTINCTROW")) {
    advance();
    m.distinct = true;
  } else if (check(T::All) && !check_next(T::Dot)) {
    advance();
  }
  if (!m.top && at_top()) {
    TRY_ASSIGN(Top top, parse_top_clause());
    m.top = std::move(top);
  }
  if (dialect_in(kSelectModifierWordDialects)) {
    for (;;) {
      if (check(T::StraightJoin)) {
        advance();
        m.operation_modifiers.emplace_back("STRAIGHT_JOIN");
        continue;
      }
      if (!check(T::Var)) break;
      std::string upper = qn::upper(current_text());
      bool known = false;
      for (std::string_view w : kModifierWords) known = known || upper == w;
      if (!known) break;
      advance();
      m.operation_modifiers.push_back(std::move(upper));
    }
  }
  if (match_token(T::As)) {
    if (match_word("STRUCT")) m.kind = "STRUCT";
    else if (match_word("VALUE")) m.kind = "VALUE";
    else --current;
  }
  TRY_ASSIGN(m.expressions, parse_projection_list());

  if (dialect_is(DialectType::Redshift)) {
    bool read_list = false;
    if (!m.expressions.empty() && m.expressions.back().is(NodeKind::Alias) &&
        qn::iequals(m.expressions.back().as<Alias>().alias.name, "exclude") && !at_end() &&
        (check(T::Identifier) || check(T::QuotedIdentifier) || check(T::Var) || check(T::LParen) ||
         current_is_nonreserved_keyword())) {
      Expression inner = std::move(m.expressions.back().as<Alias>().this_);
      m.expressions.back() = std::move(inner);
      read_list = true;
    } else if (match_token(T::Exclude)) {
      read_list = true;
    }
    if (read_list) {
      std::vector<Expression> items;
      if (match_token(T::LParen)) {
        do {
          TRY_ASSIGN(Expression e, parse_expression_guarded());
          items.push_back(std::move(e));
        } while (match_token(T::Comma));
        match_token(T::RParen);
      } else {
        for (;;) {
          if (at_end() || check(T::RParen) || check(T::Semicolon) || check(T::From) || check(T::Where)) break;
          TRY_ASSIGN(Expression e, parse_expression_guarded());
          items.push_back(std::move(e));
          if (!match_token(T::Comma)) break;
        }
      }
      if (!items.empty()) m.exclude = std::move(items);
    }
  }

  if (match_text_sequence({"BULK", "COLLECT", "INTO"})) {
    std::vector<Expression> targets;
    do {
      TRY_ASSIGN(Expression e, parse_expression_guarded());
      targets.push_back(std::move(e));
    } while (match_token(T::Comma));
    SelectInto into;
    into.bulk_collect = true;
    if (targets.size() == 1) into.this_ = std::move(targets.front());
    else into.expressions = std::move(targets);
    m.into = std::move(into);
  } else if (match_token(T::Into)) {
    SelectInto into;
    if (match_token(T::Temporary) || match_word("TEMP")) into.temporary = true;
    else if (match_word("UNLOGGED")) into.unlogged = true;
    TRY_ASSIGN(TableRef target, parse_table_name());
    Expression table = expression_from_table_ref(std::move(target));
    if (match_token(T::Comma)) {
      into.expressions.push_back(std::move(table));
      do {
        TRY_ASSIGN(Expression e, parse_expression_guarded());
        into.expressions.push_back(std::move(e));
      } while (match_token(T::Comma));
    } else {
      into.this_ = std::move(table);
    }
    m.into = std::move(into);
  }
  return m;
}

// ---- locking, FOR XML, FOR JSON ----

namespace {

struct OutputOption {
  std::string_view word;       // the word that starts the option
  std::string_view second;     // a second word that must follow, or empty
  std::string_view text;       // the stored option text
  bool paren_argument;         // ( [string] ) may follow
};

constexpr OutputOption kForXmlOptions[] = {
    {"PATH", "", "PATH", true},
    {"RAW", "", "RAW", true},
    {"AUTO", "", "AUTO", false},
    {"EXPLICIT", "", "EXPLICIT", false},
    {"TYPE", "", "TYPE", false},
    {"BINARY", "BASE64", "BINARY BASE64", false},
    {"BINARY", "", "BINARY", false},
    {"ELEMENTS", "XSINIL", "ELEMENTS XSINIL", false},
    {"ELEMENTS", "ABSENT", "ELEMENTS ABSENT", false},
    {"ELEMENTS", "", "ELEMENTS", false},
    {"ROOT", "", "ROOT", true},
};

constexpr OutputOption kForJsonOptions[] = {
    {"PATH", "", "PATH", false},
    {"AUTO", "", "AUTO", false},
    {"ROOT", "", "ROOT", true},
    {"INCLUDE_NULL_VALUES", "", "INCLUDE_NULL_VALUES", false},
    {"WITHOUT_ARRAY_WRAPPER", "", "WITHOUT_ARRAY_WRAPPER", false},
};

Result<std::vector<Expression>> parse_output_options(Parser& p, std::span<const OutputOption> table) {
  std::vector<Expression> options;
  for (;;) {
    const OutputOption* found = nullptr;
    for (const OutputOption& opt : table) {
      bool first = p.check_word(opt.word) || (opt.word == "TYPE" && p.check(T::Type));
      if (!first) continue;
      if (!opt.second.empty() && !p.check_next_word(opt.second)) continue;
      found = &opt;
      break;
    }
    if (!found) break;
    p.advance();
    if (!found->second.empty()) p.advance();
    QueryOption option;
    option.this_ = qn::var_node(std::string(found->text));
    if (found->paren_argument && p.match_token(T::LParen)) {
      TRY_ASSIGN(std::optional<Expression> arg, p.parse_string_literal());
      option.expression = std::move(arg);
      TRY(p.expect_token(T::RParen));
    }
    options.push_back(Expression::make<NodeKind::QueryOption>(std::move(option)));
    if (!p.match_token(T::Comma)) break;
  }
  return options;
}

}  // namespace

Result<Parser::LockingClauses> Parser::parse_locking_clauses() {
  LockingClauses out;
  for (;;) {
    Lock lock;
    if (check(T::For) && check_next(T::Update)) {
      current += 2;
      lock.update = qn::boolean_node(true);
    } else if (check(T::For) && check_next_word("XML")) {
      current += 2;
      TRY_ASSIGN(out.for_xml, parse_output_options(*this, kForXmlOptions));
      break;
    } else if (check(T::For) && check_next_word("JSON")) {
      current += 2;
      TRY_ASSIGN(out.for_json, parse_output_options(*this, kForJsonOptions));
      break;
    } else if (check(T::For) && check_next_word("SHARE")) {
      current += 2;
    } else if (check_word("LOCK") && check_next(T::In)) {
      current += 2;
      if (match_word("SHARE")) match_word("MODE");
    } else if (check(T::For) && check_next(T::Key)) {
      current += 2;
      if (!match_word("SHARE")) break;
      lock.key = qn::boolean_node(true);
    } else if (check(T::For) && check_next(T::No)) {
      current += 2;
      if (!(match_token(T::Key) || match_word("KEY"))) break;
      if (!match_token(T::Update)) break;
      lock.update = qn::boolean_node(true);
      lock.key = qn::boolean_node(true);
    } else {
      break;
    }
    // The lock tail: OF tables and the wait option.
    if (match_token(T::Of)) {
      do {
        TRY_ASSIGN(TableRef table, parse_table_name());
        lock.expressions.push_back(expression_from_table_ref(std::move(table)));
      } while (match_token(T::Comma));
    }
    if (match_word("NOWAIT")) {
      lock.wait = qn::boolean_node(true);
    } else if (match_word("WAIT")) {
      TRY_ASSIGN(lock.wait, parse_primary());
    } else if (match_word("SKIP")) {
      if (match_word("LOCKED")) lock.wait = qn::boolean_node(false);
    }
    out.locks.push_back(std::move(lock));
  }
  return out;
}

}  // namespace zsql
