// SHOW, and DESCRIBE / DESC / EXPLAIN.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::ident;
using stmt::identifier_node;
using stmt::iequals;
using stmt::upper;
using T = TokenType;

namespace {

bool is_word_token(const Token& t) { return t.token_type == T::Var || is_keyword(t.token_type); }

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// The words so far when there are at most three (every phrase the reader below tests is that
// short), else empty: joining every word on every step would be quadratic in a long SHOW.
std::string short_phrase(const std::vector<std::string>& words) {
  return words.size() <= 3 ? joined(words) : std::string();
}

Expression number_literal(std::string text) {
  return Expression::make<NodeKind::Literal>(Literal(Literal::Number{.value = std::move(text)}));
}

// The words after SHOW (upper-cased), and the object some word sequences name.
Status read_show_words(Parser& p, std::vector<std::string>& words, Show& show) {
  for (;;) {
    if (p.at_end()) return ok_status();
    const Token& t = p.token_list[p.current];
    switch (t.token_type) {
      case T::For: case T::From: case T::In: case T::Like: case T::Limit: case T::Offset: case T::Settings:
      case T::Where: case T::Eof: case T::Semicolon:
        return ok_status();
      default: break;
    }
    if (t.token_type == T::Comma) {
      if (!words.empty()) words.back() += ',';
      p.advance();
      continue;
    }
    if (!words.empty() && iequals(t.text(), "history")) return ok_status();
    if (iequals(t.text(), "starts")) return ok_status();
    std::string now = short_phrase(words);
    if (now == "PLAN" && t.token_type == T::Number) {
      show.target = number_literal(p.advance_text());
      return ok_status();
    }
    if (!is_word_token(t)) return ok_status();
    if (now == "CREATE PIPELINE" || now == "CREATE AGGREGATE" || now == "CREATE PROJECTION") {
      show.target = identifier_node(p.advance_text());
      return ok_status();
    }
    if (!words.empty() && iequals(t.text(), "on")) {
      words.emplace_back("ON");
      p.advance();
      if (p.at_end()) return ok_status();
      if (iequals(p.current_text(), "table")) {
        words.emplace_back("TABLE");
        p.advance();
      }
      if (!p.at_end() && is_word_token(p.peek_token())) show.target = identifier_node(p.advance_text());
      return ok_status();
    }
    if (iequals(t.text(), "into") && now == "REPRODUCTION") {
      words.emplace_back("INTO");
      p.advance();
      if (p.at_end()) return ok_status();
      if (iequals(p.current_text(), "outfile")) {
        words.emplace_back("OUTFILE");
        p.advance();
        if (p.check(T::String)) show.target = qn::string_literal(p.advance_text());
      }
      return ok_status();
    }
    if (now == "PLAN" && iequals(t.text(), "json")) {
      words.emplace_back("JSON");
      p.advance();
      if (p.check(T::Number)) show.target = number_literal(p.advance_text());
      return ok_status();
    }
    words.push_back(upper(t.text()));
    p.advance();
    now = short_phrase(words);
    if (now == "CREATE VIEW" || now == "CREATE TABLE" || now == "CREATE DATABASE" || now == "CREATE LIVE VIEW" ||
        now == "CREATE DICTIONARY" || now == "CREATE MATERIALIZED VIEW") {
      if (!p.at_end() && (p.check(T::QuotedIdentifier) || p.check(T::Var) || p.current_is_nonreserved_keyword())) {
        TRY_ASSIGN(TableRef table, p.parse_table_name());
        show.target = stmt::table_node(std::move(table));
      }
      return ok_status();
    }
    if (now == "ENGINE") {
      if (!p.at_end() && is_word_token(p.peek_token())) show.target = identifier_node(p.advance_text());
      if (!p.at_end()) {
        if (iequals(p.current_text(), "MUTEX")) {
          show.mutex = true;
          p.advance();
        } else if (iequals(p.current_text(), "STATUS")) {
          show.mutex = false;
          p.advance();
        }
      }
      return ok_status();
    }
  }
}

void read_show_for_list(Parser& p, Show& show) {
  std::string text;
  while (!p.at_end()) {
    const Token& t = p.token_list[p.current];
    const T type = t.token_type;
    if (type == T::Semicolon || type == T::From || type == T::In || type == T::Like || type == T::Limit ||
        type == T::Where || type == T::Eof)
      break;
    std::string piece;
    if (type == T::Var || type == T::Number || is_keyword(type)) piece = t.text_to_string();
    else if (type == T::String) piece = stmt::sql_string(t.text());
    else break;
    if (!text.empty()) text += ' ';
    text += piece;
    p.advance();
  }
  if (!text.empty()) show.for_target = identifier_node(std::move(text));
}

Status read_show_scope(Parser& p, Show& show) {
  bool read_name = true;
  if (p.match_text("ACCOUNT")) {
    show.scope_kind = "ACCOUNT";
    return ok_status();
  }
  if (p.check(T::Database) || p.check(T::Schema) || p.check(T::Table) || p.check(T::View)) {
    show.scope_kind = upper(p.advance_text());
    read_name = !(p.at_end() || p.check(T::Semicolon) || p.check(T::Like) || p.check(T::Limit) || p.check_text("STARTS"));
  } else if (p.match_text("CLASS")) {
    show.scope_kind = "CLASS";
    read_name = !p.at_end();
  } else if (p.match_text("APPLICATION")) {
    show.scope_kind = p.match_text("PACKAGE") ? "APPLICATION PACKAGE" : "APPLICATION";
    read_name = !p.at_end();
  } else if (show.this_ == "PRIMARY KEYS") {
    show.scope_kind = "TABLE";
  } else if (show.this_ != "DATABASES" && show.this_ != "SCHEMAS") {
    show.scope_kind = "SCHEMA";
  }
  if (read_name) {
    TRY_ASSIGN(TableRef table, p.parse_table_name());
    show.scope = stmt::table_node(std::move(table));
  }
  return ok_status();
}

// SHOW COLUMNS / INDEX FROM db.t: the qualifier moves to `db`.
void split_qualified_from(Show& show) {
  Expression from = std::move(*show.from);
  if (Identifier* id = from.get_if<Identifier>(); id && from.is(NodeKind::Identifier)) {
    const std::size_t dot = id->name.find('.');
    if (dot != std::string::npos) {
      show.db = identifier_node(id->name.substr(0, dot));
      Identifier rest;
      rest.name = id->name.substr(dot + 1);
      rest.quoted = id->quoted;
      rest.trailing_comments = std::move(id->trailing_comments);
      show.from = identifier_node(std::move(rest));
      return;
    }
  } else if (from.is(NodeKind::Column) && from.as<Column>().table) {
    Column& column = from.as<Column>();
    show.db = identifier_node(std::move(*column.table));
    show.from = identifier_node(std::move(column.name));
    return;
  } else if (from.is(NodeKind::Table)) {
    TableRef& table = from.as<TableRef>();
    OptBox<Identifier>& qualifier = table.schema ? table.schema : table.catalog;
    if (qualifier) {
      show.db = identifier_node(std::move(*qualifier));
      show.from = identifier_node(std::move(table.name));
      return;
    }
  }
  show.from = std::move(from);
}

}  // namespace

Result<Expression> Parser::parse_show() {
  TRY(expect_token(T::Show));
  Show show;
  show.terse = match_word("TERSE");
  std::vector<std::string> words;
  TRY(read_show_words(*this, words, show));
  show.this_ = joined(words);
  show.history = match_word("HISTORY");
  if (match_token(T::For)) read_show_for_list(*this, show);
  if (match_token(T::Like)) { TRY_ASSIGN(show.like, parse_primary()); }
  if (match_token(T::In)) TRY(read_show_scope(*this, show));
  if (match_text("STARTS")) {
    match_token(T::With);
    TRY_ASSIGN(show.starts_with, parse_primary());
  }
  if (match_token(T::Limit)) {
    TRY_ASSIGN(Expression limit, parse_expression_guarded());
    show.limit = Limit{.this_ = std::move(limit)};
  }
  bool second_from = false;
  if (match_token(T::From)) {
    TRY_ASSIGN(show.from, parse_primary());
    if (match_token(T::From)) {
      TRY_ASSIGN(show.db, parse_primary());
      second_from = true;
    }
  }
  if ((show.this_ == "INDEX" || show.this_ == "COLUMNS") && show.from && !second_from) split_qualified_from(show);
  if (!show.like && match_token(T::Like)) { TRY_ASSIGN(show.like, parse_primary()); }
  if (match_token(T::Where)) { TRY_ASSIGN(show.where_clause, parse_expression_guarded()); }
  if (match_token(T::With) && match_text("PRIVILEGES")) {
    while (!at_end() && is_word_token(token_list[current])) {
      show.privileges.push_back(upper(advance_text()));
      if (check(T::Comma) && peek_nth(1)) advance();
      else break;
    }
  }
  return Expression::make<NodeKind::Show>(std::move(show));
}

// ---- DESCRIBE, DESC, EXPLAIN ----

namespace {

// Dialects whose EXPLAIN takes a parenthesised option list.
constexpr DialectSet kExplainOptionListDialects{DialectType::PostgreSQL, DialectType::Materialize,
                                                DialectType::RisingWave, DialectType::CockroachDB};

}  // namespace

Result<Expression> Parser::parse_describe() {
  const bool explain = check(T::Var) && iequals(current_text(), "explain");
  if (!(check(T::Describe) || check(T::Desc) || explain)) return error_at_current("Expected DESCRIBE, DESC, or EXPLAIN");
  Describe node;
  node.leading_comments = qn::texts(token_list[current].comments());
  advance();
  bool analyze = false;
  if (explain && dialect_in(kExplainOptionListDialects) && check(T::LParen)) {
    const Token* after = peek_nth(1);
    const bool options = !after || !(after->token_type == T::Select || after->token_type == T::Values ||
                                     after->token_type == T::With || after->token_type == T::LParen ||
                                     after->token_type == T::Table);
    if (options) {
      advance();
      while (!at_end() && !check(T::RParen)) {
        std::string name = upper(advance_text());
        std::optional<std::string> value;
        if (!at_end() && !check(T::RParen) && !check(T::Comma)) value = upper(advance_text());
        match_token(T::Comma);
        if (name == "ANALYZE") analyze = !value || *value == "1" || *value == "ON" || *value == "TRUE";
      }
      TRY(expect_token(T::RParen));
    }
  }
  auto word_without_dot = [&](std::string_view w) { return check_word(w) && !check_next(T::Dot) && match_word(w); };
  if (match_word("EXTENDED")) node.extended = true;
  else if (match_word("FORMATTED")) node.formatted = true;
  else if (match_word("ANALYZE")) node.style = "ANALYZE";
  else if (word_without_dot("HISTORY")) node.style = "HISTORY";
  else if (word_without_dot("DETAIL")) node.style = "DETAIL";
  if (!node.style && analyze) node.style = "ANALYZE";
  if (match_word("SEMANTIC")) node.kind = match_token(T::View) ? "SEMANTIC VIEW" : "SEMANTIC";
  else if (match_token(T::Table)) node.kind = "TABLE";
  else if (match_token(T::View)) node.kind = "VIEW";
  else if (match_word("DATABASE")) node.kind = "DATABASE";
  else if (match_word("SCHEMA")) node.kind = "SCHEMA";
  else if (match_token(T::Output)) node.kind = "OUTPUT";
  else if (match_token(T::Procedure)) node.kind = "PROCEDURE";
  else if (match_token(T::Function)) node.kind = "FUNCTION";
  else if (match_token(T::Input)) node.kind = "INPUT";
  bool statement_target = check(T::Select) || check(T::With);
  if (check(T::LParen)) {
    for (std::size_t k = 0; k <= 100; ++k) {
      const Token* t = peek_nth(k);
      if (!t) break;
      if (t->token_type == T::LParen) continue;
      statement_target = t->token_type == T::Select || t->token_type == T::With;
      break;
    }
  }
  if (statement_target) {
    TRY_ASSIGN(node.target, parse_statement());
  } else {
    TRY_ASSIGN(TableRef table, parse_table_name());
    node.target = stmt::table_node(std::move(table));
  }
  if ((node.kind == "FUNCTION" || node.kind == "PROCEDURE") && match_token(T::LParen)) {
    if (!check(T::RParen)) {
      for (;;) {
        std::string param;
        std::size_t depth = 0;
        while (!at_end()) {
          const T type = token_list[current].token_type;
          if (depth == 0 && (type == T::Comma || type == T::RParen)) break;
          if (type == T::LParen) ++depth;
          else if (type == T::RParen) --depth;
          if (!param.empty()) param += ' ';
          param += token_list[current++].text();
        }
        node.params.push_back(std::move(param));
        if (!match_token(T::Comma)) break;
      }
    }
    TRY(expect_token(T::RParen));
  }
  if (match_token(T::Partition)) {
    TRY(expect_token(T::LParen));
    Partition partition;
    for (;;) {
      const std::size_t before = current;
      Result<Expression> item = parse_and();
      if (item.ok()) partition.expressions.push_back(std::move(*item));
      else if (current == before && !check(T::Comma)) break;  // nothing readable: the list ends here
      if (!match_token(T::Comma)) break;
    }
    TRY(expect_token(T::RParen));
    node.partition = Expression::make<NodeKind::Partition>(std::move(partition));
  }
  if (check(T::As) && peek_nth(1) && iequals(peek_nth(1)->text(), "json")) {
    current += 2;
    node.as_json = true;
  }
  while (!at_end() && !check(T::Semicolon) && (check(T::Var) || check(T::Type) || current_is_keyword())) {
    std::string name = advance_text();
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (!match_token(T::Eq)) break;
    node.properties.emplace_back(std::move(name), advance_text());
  }
  return Expression::make<NodeKind::Describe>(std::move(node));
}

}  // namespace zsql
