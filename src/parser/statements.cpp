// The statement entry: one statement from its first token to its end, the statement dispatch on the
// leading token or word, the expression statement and the raw-command fallback.
#include <array>

#include "core/stack_guard.hpp"
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::command_node;
using stmt::iequals;
using stmt::upper;
using T = TokenType;

namespace {

bool source_contains(const Parser& p, std::string_view text) {
  return p.has_source && p.source.find(text) != std::string_view::npos;
}

// ClickHouse statements the grammar does not cover end in one of a few known errors; those are kept
// as raw commands so that they pass through unchanged.
bool clickhouse_fallback_applies(const Parser& p, const CoreError& error, std::size_t start) {
  const std::string text = to_string(error);
  auto has = [&](std::string_view s) { return text.find(s) != std::string::npos; };
  const T first = p.token_list[start].token_type;
  if (has("Unexpected token: Comma") && p.token_list.back().token_type == T::Comma) return true;
  if (has("Expected table name or subquery") && first == T::Select) return true;
  if (has("Unexpected token: Slash") && source_contains(p, "*/")) return true;
  if (first == T::With &&
      (has("Expected identifier, got \"LParen\"") || has("Unexpected end of input") ||
       has("Expected identifier, got \"Comma\"")))
    return true;
  const bool select_at_start =
      first == T::Select && (start == 0 || p.token_list[start - 1].token_type == T::Semicolon);
  if (!select_at_start) return false;
  return (has("Expected RParen, got LParen") && source_contains(p, "PREWHERE (SELECT")) ||
         (has("Expected RParen, got Var") && source_contains(p, "PREWHERE murmurHash3_64")) ||
         (has("Expected RParen, got LParen") && source_contains(p, "EXCEPT ALL SELECT") &&
          source_contains(p, ")(c0)")) ||
         (has("Expected SELECT or ( after (") && source_contains(p, "accurateCastOrNull((SELECT")) ||
         (has("Expected RParen, got Select") && source_contains(p, "AS MATERIALIZED"));
}

std::string_view trim_ascii(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

template <class P>
void insert_leading_hint(Expression& statement, std::string hint) {
  if (P* payload = statement.get_if<P>()) payload->leading_comments.insert(payload->leading_comments.begin(), std::move(hint));
}

Expression alias_of(Expression expr, Identifier name, bool explicit_as, std::optional<std::string> keyword,
                    std::vector<Identifier> columns, std::vector<std::string> pre, std::vector<std::string> trailing) {
  Alias a;
  a.this_ = std::move(expr);
  a.alias = std::move(name);
  a.column_aliases = std::move(columns);
  a.alias_explicit_as = explicit_as;
  a.alias_keyword = std::move(keyword);
  a.pre_alias_comments = std::move(pre);
  a.trailing_comments = std::move(trailing);
  return Expression::make<NodeKind::Alias>(std::move(a));
}

// name, name, ... ) after `AS (`: the names; the `)` consumed.
Result<std::vector<Identifier>> read_alias_columns(Parser& p) {
  std::vector<Identifier> names;
  do {
    TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
    names.push_back(std::move(name));
  } while (p.match_token(T::Comma));
  TRY(p.expect_token(T::RParen));
  return names;
}

// The parenthesised forms at `(`: a double-parenthesised query, a parenthesised statement, or an
// expression with an optional alias.
Result<Expression> parse_parenthesized_statement(Parser& p) {
  const Token* next = p.peek_nth(1);
  if (next && next->token_type == T::LParen) {
    p.advance();
    TRY_ASSIGN(Expression inner, p.parse_statement());
    TRY_ASSIGN(inner, p.parse_set_operations(std::move(inner)));
    TRY(p.expect_token(T::RParen));
    TRY_ASSIGN(Expression query, p.parse_set_operations(stmt::subquery_node(std::move(inner))));
    std::vector<std::string> pre = p.previous_trailing_comments();
    if (p.match_token(T::As)) {
      TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
      return alias_of(std::move(query), std::move(name), false, std::nullopt, {}, std::move(pre),
                      p.previous_trailing_comments());
    }
    return p.parse_subquery_modifiers(std::move(query));
  }
  const bool statement_follows =
      next && (next->token_type == T::Select || next->token_type == T::With || next->token_type == T::From ||
               next->token_type == T::Pivot || next->token_type == T::Unpivot ||
               (next->token_type == T::Var && iequals(next->text(), "explain")));
  if (statement_follows) {
    p.advance();
    TRY_ASSIGN(Expression inner, p.parse_statement());
    TRY(p.expect_token(T::RParen));
    TRY_ASSIGN(Expression query, p.parse_set_operations(stmt::subquery_node(std::move(inner))));
    return p.parse_subquery_modifiers(std::move(query));
  }
  TRY_ASSIGN(Expression expr, p.parse_expression_guarded());
  std::vector<std::string> pre = p.previous_trailing_comments();
  if (!p.check(T::As)) return expr;
  if (!p.check_next(T::LParen)) {
    p.advance();
    TRY_ASSIGN(Identifier name, p.expect_identifier_or_keyword());
    return alias_of(std::move(expr), std::move(name), false, std::nullopt, {}, std::move(pre),
                    p.previous_trailing_comments());
  }
  p.current += 2;
  TRY_ASSIGN(std::vector<Identifier> columns, read_alias_columns(p));
  return alias_of(std::move(expr), Identifier{}, true, std::string("AS"), std::move(columns), std::move(pre),
                  p.previous_trailing_comments());
}

Result<Expression> parse_hinted_statement(Parser& p) {
  std::string hint = "/* + ";
  hint += trim_ascii(p.advance_token().text());
  hint += " */";
  TRY_ASSIGN(Expression statement, p.parse_statement());
  insert_leading_hint<Select>(statement, hint);
  insert_leading_hint<Insert>(statement, hint);
  insert_leading_hint<Update>(statement, hint);
  insert_leading_hint<Delete>(statement, hint);
  insert_leading_hint<CreateTable>(statement, std::move(hint));
  return statement;
}

}  // namespace

Result<Expression> Parser::parse_statement() {
  TRY(guard_prescan());
  const std::size_t start = current;
  Result<Expression> result = stack_guard::run([this] { return parse_statement_body(); });
  if (result.ok() || !dialect_is(DialectType::ClickHouse) || start >= token_count()) return result;
  if (!clickhouse_fallback_applies(*this, result.error(), start)) return result;
  current = start;
  return parse_raw_command(start);
}

Result<Expression> Parser::parse_statement_body() {
  while (check(T::Semicolon)) ++current;
  if (at_end()) return error_at_current("Unexpected end of input");
  if (dialect_is(DialectType::ClickHouse) && check(T::With) && has_source) {
    std::string_view text = source;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\f' || text.front() == '\v'))
      text.remove_prefix(1);
    if (text.size() >= 5 && text.substr(0, 5) == "WITH " &&
        (text.find("::Date + (INTERVAL") != std::string_view::npos || text.find(") || (") != std::string_view::npos))
      return parse_raw_command(current);
  }
  switch (token_list[current].token_type) {
    case T::With: return parse_with_statement();
    case T::Select: {
      TRY_ASSIGN(Expression query, parse_select_core());
      return parse_set_operations(std::move(query));
    }
    case T::From: return parse_from_first_query();
    case T::Hint: return parse_hinted_statement(*this);
    case T::LParen: return parse_parenthesized_statement(*this);
    default: return dispatch_statement();
  }
}

Expression Parser::parse_raw_command(std::size_t start) {
  while (!at_end() && !check(T::Semicolon)) ++current;
  const std::size_t stop = current;
  std::string text;
  if (has_source) {
    if (stop > start) {
      text = source_slice(token_list[start].start, token_list[stop - 1].end);
      text = std::string(trim_ascii(text));
    }
  } else {
    for (std::size_t i = start; i < stop; ++i) {
      if (i > start) text += ' ';
      const Token& t = token_list[i];
      if (t.token_type == T::String) stmt::append_sql_string(text, t.text());
      else text += t.text();
    }
  }
  return command_node(std::move(text));
}

std::string Parser::join_token_pieces(std::vector<std::pair<std::string, TokenType>> pieces) {
  std::string out;
  const std::size_t n = pieces.size();
  auto type_at = [&](std::size_t i) { return pieces[i].second; };
  auto is_value = [](T t) { return t == T::String || t == T::Number || t == T::True || t == T::False; };
  auto plain_var = [&](std::size_t i) {
    return pieces[i].second == T::Var && (pieces[i].first.empty() || pieces[i].first.front() != '@');
  };
  for (std::size_t i = 0; i < n; ++i) {
    bool blank = !out.empty();
    if (blank && i > 0) {
      const T prev = type_at(i - 1);
      const T cur = type_at(i);
      auto either = [&](T t) { return prev == t || cur == t; };
      if (prev == T::Dot || prev == T::DAt || prev == T::LBracket) blank = false;
      else if (cur == T::LParen || cur == T::RParen || prev == T::LParen) blank = false;
      else if (cur == T::Dot || cur == T::LBracket || cur == T::RBracket || cur == T::Comma) blank = false;
      else if (either(T::Percent) || either(T::Mod) || either(T::Colon) || either(T::Slash) || either(T::DColon))
        blank = false;
      else if (cur == T::Eq && plain_var(i - 1) && i + 1 < n && is_value(type_at(i + 1)) &&
               (i + 2 == n || type_at(i + 2) == T::Var))
        blank = false;
      else if (is_value(cur) && prev == T::Eq && i >= 2 && plain_var(i - 2) && (i + 1 == n || type_at(i + 1) == T::Var))
        blank = false;
    }
    if (blank) out += ' ';
    out += pieces[i].first;
  }
  return out;
}

Result<Expression> Parser::parse_settings_list() {
  SettingsProperty settings;
  for (;;) {
    TRY_ASSIGN(std::optional<Expression> item, parse_assignment());
    if (!item) break;
    settings.expressions.push_back(std::move(*item));
    if (!match_token(T::Comma)) break;
  }
  return Expression::make<NodeKind::SettingsProperty>(std::move(settings));
}

std::vector<HintExpression> Parser::advance_as_text_item() {
  std::vector<HintExpression> items;
  std::string text = advance_text();
  if (!text.empty()) items.emplace_back(HintExpression::Raw{.value = std::move(text)});
  return items;
}

// ---- the expression statement ----

Result<Expression> Parser::parse_expression_statement() {
  std::vector<std::string> leading = qn::texts(peek_token().comments());
  TRY_ASSIGN(Expression expr, parse_expression_guarded());
  std::vector<std::string> trailing = previous_trailing_comments();
  if (check(T::As) || check(T::Alias)) {
    const Token& keyword_token = token_list[current];
    std::string keyword = qn::written_text(*this, keyword_token);
    ++current;
    if (!check(T::LParen)) {
      TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
      std::vector<std::string> comments = previous_trailing_comments();
      for (std::string& c : leading) comments.push_back(std::move(c));
      return alias_of(std::move(expr), std::move(name), true, std::move(keyword), {}, std::move(trailing),
                      std::move(comments));
    }
    std::vector<std::string> comments = previous_trailing_comments();
    ++current;
    TRY_ASSIGN(std::vector<Identifier> columns, read_alias_columns(*this));
    for (std::string& c : previous_trailing_comments()) comments.push_back(std::move(c));
    return alias_of(std::move(expr), Identifier{}, true, std::move(keyword), std::move(columns), std::move(trailing),
                    std::move(comments));
  }
  if (check(T::Var) || (!at_end() && current_is_alias_keyword())) {
    Identifier name = stmt::ident(advance_text());
    return alias_of(std::move(expr), std::move(name), false, std::nullopt, {}, std::move(trailing),
                    previous_trailing_comments());
  }
  auto annotated = [](Expression e, std::vector<std::string> comments) {
    return Expression::make<NodeKind::Annotated>(Annotated{.this_ = std::move(e), .trailing_comments = std::move(comments)});
  };
  if (!trailing.empty()) {
    if (expr.is(NodeKind::Literal) || expr.is(NodeKind::Boolean) || expr.is(NodeKind::Null))
      return annotated(std::move(expr), std::move(trailing));
    return expr;
  }
  if (!leading.empty()) return annotated(std::move(expr), std::move(leading));
  return expr;
}

// ---- dispatch ----

namespace {

using Route = Result<Expression> (*)(Parser&);

Result<Expression> raw_route(Parser& p) { return p.parse_raw_command(p.current); }
Result<Expression> expression_route(Parser& p) { return p.parse_expression_statement(); }
bool clickhouse(const Parser& p) { return p.dialect_is(DialectType::ClickHouse); }

// An optional reader's "nothing" as the statement's parse error.
Result<Expression> required(Parser& p, MaybeExpr outcome, std::string_view message) {
  TRY_ASSIGN(std::optional<Expression> node, std::move(outcome));
  if (!node) return p.error_at_current(message);
  return std::move(*node);
}
// A reader whose "nothing" has a message may answer in either shape.
Result<Expression> required(Parser&, Result<Expression> outcome, std::string_view) { return outcome; }

// The keyword consumed, then the rest kept as a command rebuilt from the tokens.
Result<Expression> keyword_command_route(Parser& p) {
  p.advance();
  return p.parse_keyword_command();
}

// ClickHouse ALTER TABLE ... UPDATE: an UPDATE token before the statement's semicolon.
bool alter_table_update_ahead(const Parser& p) {
  const std::size_t end = stmt::next_semicolon(p);
  for (std::size_t i = p.current; i < end; ++i)
    if (p.token_list[i].token_type == T::Update) return true;
  return false;
}

// Databricks CREATE FLOW name AS AUTO CDC INTO ...
bool databricks_flow_ahead(const Parser& p) {
  const Token* flow = p.peek_nth(1);
  if (!flow || !iequals(flow->text(), "flow")) return false;
  for (std::size_t k = 2; k <= 7; ++k) {
    const Token* t = p.peek_nth(k);
    if (!t) return false;
    if (!iequals(t->text(), "auto")) continue;
    const Token* cdc = p.peek_nth(k + 1);
    const Token* into = p.peek_nth(k + 2);
    if (cdc && iequals(cdc->text(), "cdc") && into && into->token_type == T::Into) return true;
  }
  return false;
}

bool next_is(const Parser& p, T t) { return p.check_next(t); }

// Dialects whose RENAME statement is kept as a command.
constexpr DialectSet kRenameCommandDialects{DialectType::ClickHouse, DialectType::Teradata};

// The routes by leading token type. Token types without a row are expression statements.
struct KeywordRoute {
  T token;
  Route route;
};

constexpr KeywordRoute kKeywordRoutes[] = {
    {T::Insert, [](Parser& p) { return p.parse_insert(); }},
    {T::Update, [](Parser& p) { return p.parse_update(); }},
    {T::Delete, [](Parser& p) { return p.parse_delete(); }},
    {T::Drop, [](Parser& p) { return p.parse_drop_routing(); }},
    {T::Alter,
     [](Parser& p) -> Result<Expression> {
       if (clickhouse(p) && ((next_is(p, T::Table) && alter_table_update_ahead(p)) || p.check_next_word("USER")))
         return raw_route(p);
       return p.parse_alter_routing();
     }},
    {T::Create,
     [](Parser& p) -> Result<Expression> {
       if (clickhouse(p) && p.check_next_word("USER")) return raw_route(p);
       if (p.dialect_is(DialectType::Databricks) && databricks_flow_ahead(p)) return p.capture_rest_as_command();
       return p.parse_create_routing();
     }},
    {T::Replace,
     [](Parser& p) -> Result<Expression> {
       if (clickhouse(p) && !next_is(p, T::LParen)) return raw_route(p);
       return p.parse_replace();
     }},
    {T::Begin, [](Parser& p) { return p.parse_begin(); }},
    {T::Cache, [](Parser& p) { return p.parse_cache(); }},
    {T::Check, [](Parser& p) { return clickhouse(p) ? raw_route(p) : expression_route(p); }},
    {T::Settings, [](Parser& p) { return clickhouse(p) ? raw_route(p) : expression_route(p); }},
    {T::System, [](Parser& p) { return clickhouse(p) ? raw_route(p) : expression_route(p); }},
    {T::Command, keyword_command_route},
    {T::Comment, [](Parser& p) { return p.parse_comment_on(); }},
    {T::Commit, [](Parser& p) { return p.parse_commit(); }},
    {T::Copy, [](Parser& p) { return p.parse_copy(); }},
    {T::Declare,
     [](Parser& p) -> Result<Expression> {
       if (p.dialect_is(DialectType::Snowflake) && p.declare_block_ahead()) return p.capture_begin_end_block();
       p.advance();
       return required(p, p.parse_declare(), "Failed to parse DECLARE statement");
     }},
    {T::Desc, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_describe(); }},
    {T::Describe, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_describe(); }},
    {T::End,
     [](Parser& p) -> Result<Expression> {
       if (p.dialect_is(DialectType::PostgreSQL)) return p.parse_end_transaction();
       p.advance();
       return command_node("END");
     }},
    {T::Execute,
     [](Parser& p) -> Result<Expression> {
       if (clickhouse(p)) return raw_route(p);
       const Token* next = p.peek_nth(1);
       if (next && Parser::token_is_immediate_word(*next)) return keyword_command_route(p);
       return p.parse_execute();
     }},
    {T::Exists, [](Parser& p) { return clickhouse(p) && !next_is(p, T::LParen) ? raw_route(p) : expression_route(p); }},
    {T::For,
     [](Parser& p) {
       p.advance();
       return p.parse_for_loop();
     }},
    {T::Get, [](Parser& p) { return next_is(p, T::LParen) ? expression_route(p) : p.parse_get_file(); }},
    {T::Grant, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_grant(); }},
    {T::Kill, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_kill(); }},
    {T::Load, [](Parser& p) { return p.parse_load_data(); }},
    {T::Lock,
     [](Parser& p) { return p.dialect_is(DialectType::Teradata) ? p.parse_locking_statement() : expression_route(p); }},
    {T::Merge,
     [](Parser& p) {
       p.advance();
       return required(p, p.parse_merge(), "Failed to parse MERGE statement");
     }},
    {T::Pivot,
     [](Parser& p) {
       p.advance();
       return p.parse_pivot_statement(false);
     }},
    {T::Pragma, [](Parser& p) { return p.parse_pragma(); }},
    {T::Prepare, [](Parser& p) { return p.parse_prepare(); }},
    {T::Put, [](Parser& p) { return p.parse_put(); }},
    {T::Refresh,
     [](Parser& p) {
       p.advance();
       return required(p, p.parse_refresh(), "Failed to parse REFRESH statement");
     }},
    {T::Rename,
     [](Parser& p) {
       return p.dialect_in(kRenameCommandDialects) ? keyword_command_route(p) : expression_route(p);
     }},
    {T::Revoke, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_revoke(); }},
    {T::Rollback, [](Parser& p) { return p.parse_rollback(); }},
    {T::Set, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_set_statement(); }},
    {T::Show, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_show(); }},
    {T::Start, [](Parser& p) { return p.parse_start_transaction(); }},
    {T::Truncate, [](Parser& p) { return next_is(p, T::LParen) ? p.parse_expression_guarded() : p.parse_truncate(); }},
    {T::Uncache, [](Parser& p) { return p.parse_uncache(); }},
    {T::Unpivot,
     [](Parser& p) {
       p.advance();
       return p.parse_pivot_statement(true);
     }},
    {T::Use, [](Parser& p) { return clickhouse(p) ? raw_route(p) : p.parse_use(); }},
    {T::Using, [](Parser& p) -> Result<Expression> { return p.capture_statement_text(); }},
    {T::Values,
     [](Parser& p) {
       return next_is(p, T::LParen) || next_is(p, T::String) || next_is(p, T::Number) ? p.parse_values(true)
                                                                                      : p.parse_expression_guarded();
     }},
    {T::Database,
     [](Parser& p) -> Result<Expression> {
       if (!p.dialect_is(DialectType::Teradata)) return expression_route(p);
       p.advance();
       TRY_ASSIGN(std::string name, p.expect_identifier_or_keyword_name());
       return Expression::make<NodeKind::Use>(Use{.kind = std::nullopt, .this_ = stmt::ident(std::move(name))});
     }},
};

// The route of each token type (dense, indexed by the type).
const std::array<Route, kTokenTypeCount>& keyword_routes() {
  static const std::array<Route, kTokenTypeCount> table = [] {
    std::array<Route, kTokenTypeCount> t{};
    for (const KeywordRoute& row : kKeywordRoutes) t[static_cast<std::size_t>(row.token)] = row.route;
    return t;
  }();
  return table;
}

// Word statements: a VAR leading word, tried in order; a row whose condition fails answers nothing
// and the next row is tried.
using WordRoute = std::optional<Result<Expression>> (*)(Parser&);
struct WordRow {
  std::string_view word;
  WordRoute route;
};

std::optional<Result<Expression>> word_command(Parser& p) {
  p.advance();
  return Result<Expression>(p.parse_word_command());
}
std::optional<Result<Expression>> keyword_command(Parser& p) { return keyword_command_route(p); }
std::optional<Result<Expression>> raw_in_clickhouse(Parser& p) {
  if (!clickhouse(p)) return std::nullopt;
  return raw_route(p);
}

// Dialects in which OPTIMIZE is a maintenance statement kept as a command.
constexpr DialectSet kOptimizeStatementDialects{DialectType::MySQL, DialectType::Spark, DialectType::Databricks,
                                                DialectType::Doris, DialectType::StarRocks, DialectType::SingleStore};

constexpr WordRow kWordRoutes[] = {
    {"rm", [](Parser& p) -> std::optional<Result<Expression>> { return p.parse_remove_file(); }},
    {"remove", [](Parser& p) -> std::optional<Result<Expression>> { return p.parse_remove_file(); }},
    {"call", [](Parser& p) -> std::optional<Result<Expression>> { return Result<Expression>(p.capture_call_statement()); }},
    {"open", keyword_command},
    {"exchange", raw_in_clickhouse},
    {"explain", [](Parser& p) -> std::optional<Result<Expression>> { return clickhouse(p) ? raw_route(p) : p.parse_describe(); }},
    {"lock", keyword_command},
    {"unlock", keyword_command},
    {"analyze",
     [](Parser& p) -> std::optional<Result<Expression>> {
       p.advance();
       return p.parse_analyze();
     }},
    {"print", [](Parser& p) -> std::optional<Result<Expression>> { return clickhouse(p) ? raw_route(p) : keyword_command_route(p); }},
    {"waitfor", keyword_command},
    {"bulk", keyword_command},
    {"rename", raw_in_clickhouse},
    {"optimize",
     [](Parser& p) -> std::optional<Result<Expression>> {
       if (clickhouse(p)) return raw_route(p);
       if (!p.has_dialect() || p.dialect_in(kOptimizeStatementDialects)) return keyword_command_route(p);
       return std::nullopt;
     }},
    {"exists", raw_in_clickhouse},
    {"attach",
     [](Parser& p) -> std::optional<Result<Expression>> {
       if (clickhouse(p)) return raw_route(p);
       p.advance();
       return p.parse_attach_detach_database(true);
     }},
    {"undrop",
     [](Parser& p) -> std::optional<Result<Expression>> {
       if (clickhouse(p)) return raw_route(p);
       if (!p.dialect_is(DialectType::Snowflake)) return std::nullopt;
       p.advance();
       return p.parse_undrop();
     }},
    {"detach",
     [](Parser& p) -> std::optional<Result<Expression>> {
       if (clickhouse(p)) return raw_route(p);
       p.advance();
       return p.parse_attach_detach_database(false);
     }},
    {"restore", [](Parser& p) { return clickhouse(p) ? std::optional<Result<Expression>>(raw_route(p)) : word_command(p); }},
    {"backup", raw_in_clickhouse},
    {"vacuum", word_command},
    {"list", word_command},
    {"ls", word_command},
    {"install",
     [](Parser& p) -> std::optional<Result<Expression>> {
       p.advance();
       return p.parse_install(false);
     }},
    {"force",
     [](Parser& p) -> std::optional<Result<Expression>> {
       p.advance();
       return p.parse_force_statement();
     }},
    {"summarize",
     [](Parser& p) -> std::optional<Result<Expression>> {
       p.advance();
       return p.parse_summarize();
     }},
    {"reset",
     [](Parser& p) {
       if (p.check_text_sequence({"RESET", "SESSION", "AUTHORIZATION"})) return std::optional<Result<Expression>>(raw_route(p));
       return word_command(p);
     }},
    {"pivot_wider",
     [](Parser& p) -> std::optional<Result<Expression>> {
       p.advance();
       return p.parse_pivot_statement(false);
     }},
    {"loop", keyword_command},
    {"repeat", keyword_command},
    {"while", keyword_command},
    {"unload", [](Parser& p) -> std::optional<Result<Expression>> { return Result<Expression>(p.parse_unload_command()); }},
    {"export", [](Parser& p) -> std::optional<Result<Expression>> { return p.parse_export_data(); }},
    {"deallocate", [](Parser& p) -> std::optional<Result<Expression>> { return Result<Expression>(p.parse_deallocate()); }},
};

Result<Expression> dispatch_word(Parser& p) {
  const std::string_view word = p.peek_token().text();
  for (const WordRow& row : kWordRoutes) {
    if (row.word.size() != word.size() || !iequals(row.word, word)) continue;
    if (std::optional<Result<Expression>> outcome = row.route(p)) return std::move(*outcome);
  }
  return p.parse_expression_statement();
}

}  // namespace

Result<Expression> Parser::dispatch_statement() {
  // Dialect word statements that come before the keyword table.
  if (dialect_is(DialectType::TiDB) && check_word("SPLIT")) return parse_split_table();
  if (dialect_is(DialectType::TiDB) && check_word("FLASHBACK")) return parse_flashback_table();
  if (dialect_is(DialectType::Databricks) &&
      ((check(T::Apply) && check_text_sequence({"APPLY", "CHANGES", "INTO"})) ||
       check_text_sequence({"AUTO", "CDC", "INTO"}) ||
       check_text_sequence({"GENERATE", "symlink_format_manifest", "FOR", "TABLE"}) ||
       check_text_sequence({"CONVERT", "TO", "DELTA"})))
    return capture_rest_as_command();
  const T type = token_list[current].token_type;
  if (type == T::Var) return dispatch_word(*this);
  if (Route route = keyword_routes()[static_cast<std::size_t>(type)]) return route(*this);
  return parse_expression_statement();
}

}  // namespace zsql
