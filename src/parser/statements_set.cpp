// SET statements of all dialects as one `SetStatement`, and Teradata's SET QUERY_BAND.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::identifier_node;
using stmt::upper;
using T = TokenType;

namespace {

Expression set_statement(std::vector<SetItem> items) {
  return Expression::make<NodeKind::SetStatement>(SetStatement{.items = std::move(items)});
}

SetItem set_item(Expression name, Expression value, std::optional<std::string> kind, bool no_equals) {
  return SetItem{.name = std::move(name), .value = std::move(value), .kind = std::move(kind), .no_equals = no_equals};
}

// DEFAULT as the name node "DEFAULT", else a primary.
Result<Expression> default_or_primary(Parser& p) {
  if (p.match_token(T::Default)) return identifier_node("DEFAULT");
  return p.parse_primary();
}

bool at_on_or_off(const Parser& p) { return p.check(T::On) || p.check_text("OFF"); }

// The text of the current token (the last token's text at the end), consumed.
std::string take_text(Parser& p) { return p.advance_text(); }

// A run of words of a SET TRANSACTION characteristic.
bool at_characteristic_word(const Parser& p) {
  if (p.at_end()) return false;
  return stmt::is_name_token(p.peek_token().token_type) || p.current_is_nonreserved_keyword() ||
         p.check(T::Only) || p.check(T::Repeatable);
}

}  // namespace

Result<Expression> Parser::parse_set_statement() {
  const std::size_t start = current;
  TRY(expect_token(T::Set));
  std::optional<std::string> scope;
  bool authorization = true;
  if (match_text_sequence({"LOCAL", "SESSION", "AUTHORIZATION"})) scope = "LOCAL";
  else if (match_text_sequence({"SESSION", "SESSION", "AUTHORIZATION"})) scope = "SESSION";
  else if (!match_text_sequence({"SESSION", "AUTHORIZATION"})) authorization = false;
  if (authorization) {
    if (at_end() || check(T::Semicolon))
      return error_at_current("Expected user name or DEFAULT after SET SESSION AUTHORIZATION");
    TRY_ASSIGN(Expression value, default_or_primary(*this));
    std::vector<SetItem> items;
    items.push_back(set_item(identifier_node("SESSION AUTHORIZATION"), std::move(value), std::move(scope), true));
    return set_statement(std::move(items));
  }
  if (dialect_is(DialectType::TSQL)) {
    if (check_word("STATISTICS")) {
      current = start;
      return parse_raw_command(start);
    }
    if (match_word("IDENTITY_INSERT")) {
      TRY_ASSIGN(TableRef table, parse_table_name());
      if (!at_on_or_off(*this)) return error_at_current("Expected ON or OFF after SET IDENTITY_INSERT table");
      std::string word = upper(take_text(*this));
      std::vector<Expression> parts;
      parts.push_back(stmt::table_node(std::move(table)));
      parts.push_back(identifier_node(std::move(word)));
      std::vector<SetItem> items;
      items.push_back(set_item(identifier_node("IDENTITY_INSERT"), qn::tuple_node(std::move(parts)),
                               std::nullopt, true));
      return set_statement(std::move(items));
    }
  }
  if (dialect_is(DialectType::Teradata) && match_word("QUERY_BAND")) return parse_query_band();
  if (match_word("CHARACTER")) {
    TRY(expect_token(T::Set));
    TRY_ASSIGN(Expression value, default_or_primary(*this));
    std::vector<SetItem> items;
    items.push_back(set_item(identifier_node("CHARACTER SET"), std::move(value), std::nullopt, false));
    return set_statement(std::move(items));
  }
  if (match_word("NAMES")) {
    TRY_ASSIGN(Expression value, default_or_primary(*this));
    std::vector<SetItem> items;
    items.push_back(set_item(identifier_node("NAMES"), std::move(value), std::nullopt, false));
    if (match_word("COLLATE")) {
      TRY_ASSIGN(Expression collation, parse_primary());
      items.push_back(set_item(identifier_node("COLLATE"), std::move(collation), std::nullopt, false));
    }
    return set_statement(std::move(items));
  }

  // The general list of assignments. VAR or VARIABLE before a name (not itself assigned to) marks
  // that item as a variable; each item can carry its own marker.
  auto variable_marker = [this] {
    if (!check(T::Var) || !(stmt::iequals(current_text(), "VAR") || stmt::iequals(current_text(), "VARIABLE")))
      return false;
    const Token* next = peek_nth(1);
    if (!next || next->token_type == T::Eq || next->token_type == T::ColonEq || next->token_type == T::To) return false;
    advance();
    return true;
  };
  bool marker = variable_marker();
  std::vector<SetItem> items;
  for (;;) {
    if (!items.empty()) marker = variable_marker();
    std::optional<std::string> kind;
    if (match_word("GLOBAL")) kind = "GLOBAL";
    else if (match_token(T::Local)) kind = "LOCAL";
    else if (match_word("SESSION")) kind = "SESSION";
    else if (match_word("PERSIST")) kind = "PERSIST";
    else if (match_word("PERSIST_ONLY")) kind = "PERSIST_ONLY";
    else if (marker) {
      kind = "VARIABLE";
      marker = false;
    }

    if (match_token(T::Transaction)) {
      std::string characteristics;
      for (;;) {
        std::string run;
        while (at_characteristic_word(*this)) {
          if (!run.empty()) run += ' ';
          run += token_list[current++].text();
        }
        if (!run.empty()) {
          if (!characteristics.empty()) characteristics += ", ";
          characteristics += run;
        }
        if (!match_token(T::Comma)) break;
      }
      items.push_back(set_item(identifier_node("TRANSACTION"), identifier_node(std::move(characteristics)),
                               std::move(kind), false));
      return set_statement(std::move(items));
    }

    Expression name;
    std::string name_text;
    bool name_is_list = false;
    if (match_token(T::DAt)) {
      name_text = "@" + take_text(*this);
    } else if (match_token(T::AtAt)) {
      name_text = "@@" + take_text(*this);
      while (match_token(T::Dot)) {
        name_text += '.';
        name_text += take_text(*this);
      }
    } else if (match_token(T::LParen)) {
      std::vector<Expression> columns;
      do {
        Column column;
        column.name = stmt::ident(take_text(*this));
        columns.push_back(expression_from_column(std::move(column)));
      } while (match_token(T::Comma));
      TRY(expect_token(T::RParen));
      name = qn::tuple_node(std::move(columns));
      name_is_list = true;
    } else {
      name_text = take_text(*this);
      while (match_token(T::Dot)) {
        name_text += '.';
        name_text += take_text(*this);
      }
      while (check(T::Colon) && !(peek_nth(1) && peek_nth(1)->token_type == T::Eq)) {
        advance();
        name_text += ':';
        name_text += take_text(*this);
      }
    }

    SetItem item;
    item.kind = std::move(kind);
    if (at_end() || check(T::Comma) || check(T::Semicolon)) {
      item.value = identifier_node("");
    } else if (match_token(T::Eq) || match_token(T::ColonEq) || match_token(T::To)) {
      if (at_on_or_off(*this)) {
        item.value = identifier_node(take_text(*this));
      } else if (match_token(T::Default)) {
        item.value = identifier_node("DEFAULT");
      } else {
        TRY_ASSIGN(item.value, parse_expression_guarded());
      }
    } else if (at_on_or_off(*this)) {
      std::string word = take_text(*this);
      name_text = name_is_list ? std::move(word) : name_text + " " + word;
      name_is_list = false;
      item.value = identifier_node("");
    } else {
      TRY_ASSIGN(item.value, parse_expression_guarded());
      item.no_equals = true;
    }
    item.name = name_is_list ? std::move(name) : identifier_node(std::move(name_text));
    items.push_back(std::move(item));
    if (!match_token(T::Comma)) break;
  }
  return set_statement(std::move(items));
}

Result<Expression> Parser::parse_query_band() {
  TRY(expect_token(T::Eq));
  QueryBand node;
  if (match_word("NONE")) {
    node.this_ = qn::var_node("NONE");
  } else if (check(T::String)) {
    TRY_ASSIGN(std::string text, expect_string());
    node.this_ = qn::string_literal(std::move(text));
  } else {
    TRY_ASSIGN(node.this_, parse_primary());
  }
  if (match_token(T::Update) || match_word("UPDATE")) node.update = qn::boolean_node(true);
  match_token(T::For);
  std::optional<std::string> scope;
  if (match_token(T::Session) || match_word("SESSION")) scope = match_word("VOLATILE") ? "SESSION VOLATILE" : "SESSION";
  else if (match_token(T::Transaction) || match_word("TRANSACTION")) scope = "TRANSACTION";
  else if (match_word("VOLATILE")) scope = "VOLATILE";
  if (scope) node.scope = qn::var_node(std::move(*scope));
  return Expression::make<NodeKind::QueryBand>(std::move(node));
}

}  // namespace zsql
