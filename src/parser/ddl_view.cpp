// CREATE VIEW and CREATE MATERIALIZED VIEW, view column lists and refresh triggers.
#include "core/stack_guard.hpp"
#include "parser/ddl_support.hpp"
#include "parser/parser.hpp"

namespace zsql {

using namespace ddl;

Result<std::vector<ViewColumn>> Parser::parse_view_columns() {
  TRY(expect_token(TokenType::LParen));
  std::vector<ViewColumn> columns;
  if (!check(TokenType::RParen)) {
    do {
      ViewColumn column;
      TRY_ASSIGN(std::string name, expect_identifier_name());
      column.name = plain_identifier(std::move(name));
      if (match_word("OPTIONS")) {
        TRY_ASSIGN(column.options, parse_paren_assignment_list());
      }
      if (match_token(TokenType::Comment)) {
        TRY_ASSIGN(std::string text, expect_string());
        column.comment = std::move(text);
      }
      columns.push_back(std::move(column));
    } while (match_token(TokenType::Comma));
  }
  TRY(expect_token(TokenType::RParen));
  return columns;
}

Result<RefreshTriggerProperty> Parser::parse_refresh_trigger() {
  RefreshTriggerProperty trigger;
  TRY_ASSIGN(std::string method, expect_identifier_or_keyword_name());
  trigger.method = upper_ascii(method);
  TRY(expect_token(TokenType::On));
  TRY_ASSIGN(std::string kind, expect_identifier_or_keyword_name());
  trigger.kind = upper_ascii(kind);
  if (*trigger.kind == "SCHEDULE") {
    if (match_word("EVERY")) {
      TRY_ASSIGN(std::optional<Expression> every, parse_number());
      if (every) {
        trigger.every = std::move(*every);
        TRY_ASSIGN(std::string unit, expect_identifier_or_keyword_name());
        trigger.unit = upper_ascii(unit);
      }
    }
    if (match_word("STARTS")) {
      TRY_ASSIGN(std::string starts, expect_string());
      trigger.starts = expr::string_literal_from_string(std::move(starts));
    }
  }
  return trigger;
}

namespace {

// ClickHouse view schemas that hold NOT NULL are kept as their source text.
void keep_not_null_schema_as_text(Parser& p, Schema& schema, std::size_t open_index, std::size_t close_index) {
  std::string text;
  if (close_index > open_index + 1 && p.has_source) {
    const Token& first = p.token_list[open_index + 1];
    const Token& last = p.token_list[close_index - 1];
    text = p.source_slice(first.start, last.end);
  }
  if (upper_ascii(text).find("NOT NULL") == std::string::npos) return;
  const std::size_t b = text.find_first_not_of(" \t\r\n\f\v");
  const std::size_t e = text.find_last_not_of(" \t\r\n\f\v");
  std::string trimmed = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
  schema.expressions.clear();
  schema.expressions.push_back(raw_node(std::move(trimmed)));
}

// Reads the SECURITY kind word; none for any other word (nothing consumed then).
std::optional<SecurityKind> read_security_kind(Parser& p) {
  if (p.match_word("DEFINER")) return SecurityKind::Definer;
  if (p.match_word("INVOKER")) return SecurityKind::Invoker;
  if (p.match_word("NONE")) return SecurityKind::None;
  return std::nullopt;
}

Status append_snowflake_options(Parser& p, std::vector<Expression>& out) {
  TRY_ASSIGN(auto pairs, p.parse_snowflake_table_options());
  for (auto& [name, value] : pairs) out.push_back(raw_node(name + "=" + value));
  return ok_status();
}

}  // namespace

Result<Expression> Parser::parse_create_view(bool or_replace, bool or_alter, bool materialized, bool temporary,
                                             std::optional<std::string> algorithm, std::optional<std::string> definer,
                                             std::optional<SecurityKind> security, bool secure) {
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  const bool snowflake = dialect_is(DialectType::Snowflake);
  TRY(expect_token(TokenType::View));
  CreateView view;
  view.or_replace = or_replace;
  view.or_alter = or_alter;
  view.materialized = materialized;
  view.temporary = temporary;
  view.secure = secure;
  view.algorithm = std::move(algorithm);
  view.definer = std::move(definer);
  view.security_sql_style = security.has_value();
  view.security = security;
  if (check(TokenType::If) && check_next(TokenType::Not)) {
    const Token* third = peek_nth(2);
    if (third && third->token_type == TokenType::Exists) {
      advance();
      advance();
      advance();
      view.if_not_exists = true;
    }
  }
  TRY_ASSIGN(view.name, parse_table_name());
  if (clickhouse && check_word("UUID") && peek_nth(1) != nullptr) {
    advance();
    advance();
  }
  TRY_ASSIGN(std::optional<OnCluster> cluster, parse_on_cluster());
  view.on_cluster = std::move(cluster);
  if (match_token(TokenType::To)) {
    TRY_ASSIGN(TableRef to, parse_table_name());
    view.to_table = std::move(to);
  }
  view.copy_grants = match_text_sequence({"COPY", "GRANTS"});
  view.row_access_policy = parse_row_access_policy_text();
  if (snowflake) TRY(append_snowflake_options(*this, view.table_properties));
  if (check(TokenType::LParen)) {
    if (materialized || clickhouse) {
      const std::size_t open_index = current;
      TRY_ASSIGN(std::optional<Expression> listed, parse_paren_subquery_or_list(std::nullopt));
      if (listed && listed->is(NodeKind::Schema)) {
        Schema schema = std::move(listed->as<Schema>());
        if (clickhouse) keep_not_null_schema_as_text(*this, schema, open_index, current - 1);
        view.schema = std::move(schema);
        if (match_text_sequence({"KEY"})) {
          TRY_ASSIGN(std::vector<Expression> names, parse_paren_name_list());
          view.unique_key = UniqueKeyProperty{.expressions = std::move(names)};
        }
      } else {
        current = open_index;
        TRY_ASSIGN(view.columns, parse_view_columns());
      }
    } else {
      TRY_ASSIGN(view.columns, parse_view_columns());
    }
  }
  if (!view.copy_grants) view.copy_grants = match_text_sequence({"COPY", "GRANTS"});
  if (!view.row_access_policy) view.row_access_policy = parse_row_access_policy_text();
  bool comment_read = false;
  while (true) {
    if (!comment_read && check(TokenType::Comment)) {
      advance();
      match_token(TokenType::Eq);
      TRY_ASSIGN(std::string text, expect_string());
      view.comment = std::move(text);
      comment_read = true;
      continue;
    }
    if (view.security) break;
    if (check_word("SQL")) {
      const Token* next = peek_nth(1);
      if (next && equals_ascii_ci(next->text(), "SECURITY")) {
        advance();
        advance();
        view.security_sql_style = true;
        view.security_after_name = true;
        view.security = read_security_kind(*this);
        continue;
      }
    }
    if (match_word("SECURITY")) {
      view.security_sql_style = false;
      view.security_after_name = false;
      view.security = read_security_kind(*this);
      continue;
    }
    break;
  }
  if (match_word("TAG") && match_token(TokenType::LParen)) {
    do {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      std::string value;
      if (match_token(TokenType::Eq)) {
        TRY_ASSIGN(value, expect_string());
      }
      view.tags.emplace_back(std::move(name), std::move(value));
    } while (match_token(TokenType::Comma));
    TRY(expect_token(TokenType::RParen));
  }
  if (match_word("OPTIONS")) {
    TRY_ASSIGN(view.options, parse_paren_assignment_list());
  }
  if (match_word("BUILD")) {
    if (match_word("IMMEDIATE")) {
      view.build = "IMMEDIATE";
    } else if (match_word("DEFERRED")) {
      view.build = "DEFERRED";
    } else {
      TRY_ASSIGN(std::string word, expect_identifier_or_keyword_name());
      view.build = upper_ascii(word);
    }
  }
  if (match_token(TokenType::Refresh)) {
    if (!clickhouse) {
      TRY_ASSIGN(RefreshTriggerProperty trigger, parse_refresh_trigger());
      view.refresh = std::move(trigger);
    } else {
      while (!at_end() && !check(TokenType::As) && !check(TokenType::To) && !check(TokenType::Semicolon) &&
             !check_word("POPULATE") && !check_word("APPEND") && !check_word("ENGINE"))
        advance();
      match_word("APPEND");
    }
  }
  if (!view.to_table && match_token(TokenType::To)) {
    TRY_ASSIGN(TableRef to, parse_table_name());
    view.to_table = std::move(to);
  }
  if (clickhouse && !view.schema && check(TokenType::LParen)) {
    const std::size_t open_index = current;
    TRY_ASSIGN(std::optional<Expression> listed, parse_paren_subquery_or_list(std::nullopt));
    if (listed && listed->is(NodeKind::Schema)) {
      view.schema = std::move(listed->as<Schema>());
    } else {
      current = open_index;
    }
  }
  if (match_text_sequence({"AUTO", "REFRESH"})) {
    if (match_word("YES")) {
      view.auto_refresh = true;
    } else if (match_token(TokenType::No)) {
      view.auto_refresh = false;
    }
  }
  if (snowflake) TRY(append_snowflake_options(*this, view.table_properties));
  if (materialized && clickhouse) {
    TRY(parse_clickhouse_engine_clauses(view.table_properties));
    if (match_word("POPULATE")) {
      view.clickhouse_population = "POPULATE";
    } else if (match_word("EMPTY")) {
      view.clickhouse_population = "EMPTY";
    }
  }
  if (!check(TokenType::Select) && !check(TokenType::With) && !check(TokenType::As)) {
    return Expression::make<NodeKind::CreateView>(std::move(view));
  }
  match_token(TokenType::As);
  if (check(TokenType::Lock) || check_word("LOCKING")) {
    advance();
    if (match_token(TokenType::Database) || match_word("DATABASE")) {
      view.locking_mode = "DATABASE";
    } else if (match_token(TokenType::Table)) {
      view.locking_mode = "TABLE";
    } else if (match_token(TokenType::Row)) {
      view.locking_mode = "ROW";
    }
    if (match_token(TokenType::For)) {
      if (match_word("ACCESS")) {
        view.locking_access = "ACCESS";
      } else if (match_word("READ")) {
        view.locking_access = "READ";
      } else if (match_word("WRITE")) {
        view.locking_access = "WRITE";
      }
    }
  }
  auto read_query = [this]() -> Result<Expression> {
    if (check(TokenType::With)) return parse_statement();
    return stack_guard::run([this]() { return parse_select_query(); });
  };
  if (match_token(TokenType::LParen)) {
    TRY_ASSIGN(view.query, read_query());
    TRY(expect_token(TokenType::RParen));
    view.query_parenthesized = true;
  } else {
    TRY_ASSIGN(view.query, read_query());
  }
  if (match_text_sequence({"WITH", "NO", "SCHEMA", "BINDING"})) view.no_schema_binding = true;
  return Expression::make<NodeKind::CreateView>(std::move(view));
}

}  // namespace zsql

namespace zsql {

using namespace ddl;

Result<std::vector<std::pair<std::string, std::string>>> Parser::parse_string_pair_list() {
  TRY(expect_token(TokenType::LParen));
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!check(TokenType::RParen)) {
    do {
      TRY_ASSIGN(std::string key, expect_string());
      TRY(expect_token(TokenType::Eq));
      TRY_ASSIGN(std::string value, expect_string());
      pairs.emplace_back(std::move(key), std::move(value));
    } while (match_token(TokenType::Comma));
  }
  TRY(expect_token(TokenType::RParen));
  return pairs;
}

Result<std::vector<std::string>> Parser::parse_paren_string_list() {
  TRY(expect_token(TokenType::LParen));
  std::vector<std::string> texts;
  if (!check(TokenType::RParen)) {
    do {
      TRY_ASSIGN(std::string text, expect_string());
      texts.push_back(std::move(text));
    } while (match_token(TokenType::Comma));
  }
  TRY(expect_token(TokenType::RParen));
  return texts;
}

Result<Expression> Parser::parse_alter_view(std::optional<std::string> algorithm, std::optional<std::string> definer,
                                            std::optional<std::string> sql_security) {
  TRY(expect_token(TokenType::View));
  AlterView view;
  view.algorithm = std::move(algorithm);
  view.definer = std::move(definer);
  view.sql_security = std::move(sql_security);
  TRY_ASSIGN(view.name, parse_table_name());
  if (check(TokenType::LParen)) {
    const Token* next = peek_nth(1);
    if (next && (next->token_type == TokenType::Identifier || next->token_type == TokenType::QuotedIdentifier ||
                 next->token_type == TokenType::Var)) {
      advance();
      do {
        ViewColumn column;
        TRY_ASSIGN(std::string name, expect_identifier_name());
        column.name = plain_identifier(std::move(name));
        if (match_token(TokenType::Comment)) {
          TRY_ASSIGN(std::string text, expect_string());
          column.comment = std::move(text);
        }
        view.columns.push_back(std::move(column));
      } while (match_token(TokenType::Comma));
      TRY(expect_token(TokenType::RParen));
    }
  }
  if (match_token(TokenType::With)) {
    TRY_ASSIGN(std::string option, expect_identifier_or_keyword_name());
    view.with_option = upper_ascii(option);
  }
  if (match_token(TokenType::Rename)) {
    TRY(expect_token(TokenType::To));
    TRY_ASSIGN(TableRef name, parse_table_name());
    view.actions.push_back(AlterViewAction(AlterViewAction::Rename(std::move(name))));
  } else if (match_word("OWNER")) {
    TRY(expect_token(TokenType::To));
    TRY_ASSIGN(std::string owner, expect_identifier_name());
    view.actions.push_back(AlterViewAction(AlterViewAction::OwnerTo(plain_identifier(std::move(owner)))));
  } else if (match_token(TokenType::Set)) {
    if (match_word("TBLPROPERTIES")) {
      TRY_ASSIGN(auto pairs, parse_string_pair_list());
      view.actions.push_back(AlterViewAction(AlterViewAction::SetTblproperties(std::move(pairs))));
    } else if (match_token(TokenType::Authorization)) {
      std::string text = match_text("ROLE") ? "ROLE " : "";
      TRY_ASSIGN(std::string name, expect_identifier_name());
      view.actions.push_back(AlterViewAction(AlterViewAction::SetAuthorization(text + name)));
    } else {
      TRY(expect_token(TokenType::Schema));
      TRY_ASSIGN(std::string schema, expect_identifier_name());
      view.actions.push_back(AlterViewAction(AlterViewAction::SetSchema(plain_identifier(std::move(schema)))));
    }
  } else if (match_word("UNSET")) {
    if (!match_word("TBLPROPERTIES")) return error_at_current("Expected TBLPROPERTIES after UNSET");
    TRY_ASSIGN(std::vector<std::string> keys, parse_paren_string_list());
    view.actions.push_back(AlterViewAction(AlterViewAction::UnsetTblproperties(std::move(keys))));
  } else if (match_token(TokenType::Alter)) {
    match_token(TokenType::Column);
    TRY_ASSIGN(std::string column, expect_identifier_name());
    TRY_ASSIGN(AlterColumnAction action, parse_alter_column_action());
    view.actions.push_back(
        AlterViewAction(AlterViewAction::AlterColumn{.name = plain_identifier(std::move(column)), .action = std::move(action)}));
  } else if (match_token(TokenType::As)) {
    TRY_ASSIGN(Expression query, parse_statement());
    view.actions.push_back(AlterViewAction(AlterViewAction::AsSelect(std::move(query))));
  }
  return Expression::make<NodeKind::AlterView>(std::move(view));
}

}  // namespace zsql
