// The routing of CREATE, DROP and ALTER to their object parsers; DROP NAMESPACE, DROP DOMAIN, DROP VIEW,
// DROP DATABASE, the ALTER TABLE head and action list, ALTER SESSION, and the forms kept as text.
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::ident;
using stmt::iequals;
using stmt::upper;
using T = TokenType;

namespace {

bool match_if_exists(Parser& p) {
  if (!(p.check(T::If) && p.check_next(T::Exists))) return false;
  p.current += 2;
  return true;
}

// "CREATE [OR REPLACE] ..." followed by the text of the remaining tokens.
Expression create_raw(Parser& p, std::string head) {
  const std::size_t first = p.current;
  p.current = stmt::next_semicolon(p);
  head += ' ';
  head += p.tokens_to_text(first, p.current);
  return stmt::raw_node(std::move(head));
}

// Table modifiers written between CREATE and TABLE.
constexpr std::pair<std::string_view, std::string_view> kTableModifierWords[] = {
    {"DYNAMIC", "DYNAMIC"},     {"ICEBERG", "ICEBERG"},   {"EXTERNAL", "EXTERNAL"}, {"HYBRID", "HYBRID"},
    {"TRANSIENT", "TRANSIENT"}, {"UNLOGGED", "UNLOGGED"}, {"DICTIONARY", "DICTIONARY"},
};

}  // namespace

Result<Expression> Parser::parse_create_routing() {
  const std::size_t statement_start = current;
  TRY_ASSIGN(Token create_token, expect_token(T::Create));
  std::vector<std::string> comments = qn::texts(create_token.comments());
  bool or_replace = false, or_alter = false, temporary = false, materialized = false, secure = false;
  std::optional<std::string> algorithm, definer, table_modifier;
  std::optional<SecurityKind> security;
  if (check(T::Or) && check_next(T::Replace)) {
    current += 2;
    or_replace = true;
  } else if (match_text_sequence({"OR", "ALTER"})) {
    or_alter = true;
  }
  temporary = match_token(T::Temporary);
  materialized = match_token(T::Materialized);
  for (;;) {
    if (match_word("ALGORITHM")) {
      if (match_token(T::Eq)) {
        TRY_ASSIGN(std::string value, expect_identifier_or_keyword_name());
        algorithm = upper(value);
      }
    } else if (match_word("DEFINER")) {
      if (match_token(T::Eq)) {
        std::string value;
        // The definer ends at the statement's semicolon even without a VIEW after it.
        while (!at_end() && !check(T::Semicolon) && !check(T::View) && !check_word("ALGORITHM") && !check_word("DEFINER") &&
               !check_word("SQL") && !check_word("SECURITY"))
          value += token_list[current++].text();
        definer = std::move(value);
      }
    } else if (match_word("SQL")) {
      match_word("SECURITY");
      if (match_word("DEFINER")) security = SecurityKind::Definer;
      else if (match_word("INVOKER")) security = SecurityKind::Invoker;
    } else {
      break;
    }
  }
  secure = match_word("SECURE");
  for (const auto& [word, text] : kTableModifierWords) {
    if (match_word(word) || (word == "DICTIONARY" && match_token(T::Dictionary))) {
      table_modifier = std::string(text);
      break;
    }
  }
  if (dialect_is(DialectType::Teradata)) {
    std::string collected;
    for (;;) {
      // VOLATILE and GLOBAL may arrive as keyword tokens; they count as the modifier words all the same.
      if (check(T::Set) || check_word("MULTISET") || check_text("VOLATILE") || check_text("GLOBAL") ||
          check(T::Temporary)) {
        if (!collected.empty()) collected += ' ';
        collected += upper(advance_text());
      } else {
        break;
      }
    }
    if (!collected.empty()) table_modifier = std::move(collected);
  }
  auto create_table = [&](std::optional<std::string> modifier) {
    return parse_create_table(or_replace, temporary, std::move(comments), std::move(modifier));
  };
  if (table_modifier && *table_modifier == "DICTIONARY") return create_table(std::move(table_modifier));
  if (!at_end()) {
    switch (token_list[current].token_type) {
      case T::Dictionary: return create_table(std::string("DICTIONARY"));
      case T::Table:
        if (check_next(T::Function)) {
          advance();
          return parse_create_function(or_replace, or_alter, temporary, true);
        }
        return create_table(materialized ? std::optional<std::string>("MATERIALIZED") : std::move(table_modifier));
      case T::View:
        return parse_create_view(or_replace, or_alter, materialized, temporary, std::move(algorithm),
                                 std::move(definer), security, secure);
      case T::Function: return parse_create_function(or_replace, or_alter, temporary, false);
      case T::Procedure: return parse_create_procedure(or_replace, or_alter);
      case T::Sequence: return parse_create_sequence(temporary, or_replace);
      case T::Trigger: return parse_create_trigger(or_replace, or_alter, false, statement_start);
      case T::Constraint:
        advance();
        return parse_create_trigger(or_replace, or_alter, true, statement_start);
      case T::Index: return parse_create_index(false, std::nullopt);
      case T::Unique: {
        advance();
        std::optional<std::string> kind;
        if (match_word("CLUSTERED")) kind = "CLUSTERED";
        else if (match_word("NONCLUSTERED")) kind = "NONCLUSTERED";
        if (kind) {
          if (match_word("COLUMNSTORE")) kind = format_columnstore_kind(std::move(*kind));
        } else {
          match_word("COLUMNSTORE");
        }
        return parse_create_index(true, std::move(kind));
      }
      case T::Database: return parse_create_database();
      case T::Schema: return parse_create_schema(std::move(comments));
      case T::Type: return parse_create_type();
      case T::Domain: return parse_create_domain();
      default: break;
    }
  }
  if (check_word("CLUSTERED") || check_word("NONCLUSTERED")) {
    std::string kind = upper(advance_text());
    if (match_word("COLUMNSTORE")) kind += " COLUMNSTORE";
    return parse_create_index(false, std::move(kind));
  }
  if (check_word("COLUMNSTORE") && check_next(T::Index)) {
    advance();
    return parse_create_index(false, std::string("NONCLUSTERED COLUMNSTORE"));
  }
  if (check_word("TAG")) return parse_create_tag(or_replace);
  if (check_word("STAGE")) return parse_create_stage_raw(or_replace, temporary);
  if (check_word("STREAM")) return parse_create_stream();
  if (check_word("TASK")) return parse_create_task(or_replace);
  if (check_word("FILE") && peek_nth(1) && iequals(peek_nth(1)->text(), "format"))
    return capture_file_format_statement(or_replace, temporary);
  if (match_word("SYNONYM")) {
    CreateSynonym node;
    TRY_ASSIGN(node.name, parse_table_name());
    TRY(expect_token(T::For));
    TRY_ASSIGN(node.target, parse_table_name());
    return Expression::make<NodeKind::CreateSynonym>(std::move(node));
  }
  std::string head = "CREATE";
  if (or_replace) head += " OR REPLACE";
  if (check_word("STREAMING") || check_word("LIVE")) return create_raw(*this, std::move(head));
  if (temporary) head += " TEMPORARY";
  if (materialized) head += " MATERIALIZED";
  return create_raw(*this, std::move(head));
}

// ---- DROP ----

namespace {

// Object words that ClickHouse and Snowflake DROP statements keep as commands.
constexpr std::string_view kClickHouseDropCommandWords[] = {"ROW",     "USER",   "ROLE",    "QUOTA",
                                                            "NAMED",   "POLICY", "MASKING", "PROFILE",
                                                            "WORKLOAD", "RESOURCE", "DICTIONARY"};
constexpr std::string_view kSnowflakeDropCommandWords[] = {"TAG",   "TASK",   "PIPE",      "STAGE",      "SHARE",
                                                           "STREAM", "NETWORK", "WAREHOUSE", "INTEGRATION"};

template <std::size_t N>
bool upper_text_in(std::string_view text, const std::string_view (&words)[N]) {
  for (std::string_view w : words)
    if (iequals(text, w)) return true;
  return false;
}

// DROP followed by the object word (upper-cased) and the rest of the statement's tokens.
Expression drop_command(Parser& p, bool with_next_word) {
  std::vector<std::pair<std::string, TokenType>> pieces;
  pieces.emplace_back("DROP", T::Var);
  auto take_upper = [&] {
    const Token& t = p.token_list[p.current++];
    pieces.emplace_back(upper(t.text()), t.token_type);
  };
  take_upper();
  if (with_next_word && !p.at_end()) take_upper();
  while (!p.at_end() && !p.check(T::Semicolon)) {
    const Token& t = p.token_list[p.current++];
    std::string text;
    if (t.token_type == T::String) {
      stmt::append_sql_string(text, t.text());
    } else if (t.token_type == T::QuotedIdentifier) {
      text = '"';
      text += t.text();
      text += '"';
    } else {
      text = t.text_to_string();
    }
    pieces.emplace_back(std::move(text), t.token_type);
  }
  return stmt::command_node(Parser::join_token_pieces(std::move(pieces)));
}

}  // namespace

Result<Expression> Parser::parse_drop_routing() {
  std::vector<std::string> comments;
  if (!at_end()) comments = qn::texts(token_list[current].comments());
  TRY(expect_token(T::Drop));
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  if (clickhouse && match_token(T::Temporary)) {
    if (check(T::View)) return parse_drop_view(false);
    return parse_drop_table(std::move(comments), false);
  }
  if (check_word("ICEBERG") && check_next(T::Table)) {
    advance();
    return parse_drop_table(std::move(comments), true);
  }
  if (!at_end()) {
    switch (token_list[current].token_type) {
      case T::Table: return parse_drop_table(std::move(comments), false);
      case T::View: return parse_drop_view(false);
      case T::Materialized:
        advance();
        return parse_drop_view(true);
      case T::Database: return parse_drop_database();
      case T::Schema: return parse_drop_schema();
      case T::Index: return parse_drop_index();
      case T::Function: return parse_drop_function();
      case T::Procedure: return parse_drop_procedure();
      case T::Sequence: return parse_drop_sequence();
      case T::Trigger: return parse_drop_trigger();
      case T::Type: return parse_drop_type();
      case T::Namespace: {
        advance();
        DropNamespace node;
        node.if_exists = match_if_exists(*this);
        TRY_ASSIGN(std::string name, expect_identifier_name());
        while (match_token(T::Dot)) {
          TRY_ASSIGN(std::string part, expect_identifier_name());
          name += '.';
          name += part;
        }
        node.name = ident(std::move(name));
        if (match_token(T::Cascade)) node.cascade = true;
        else match_token(T::Restrict);
        return Expression::make<NodeKind::DropNamespace>(std::move(node));
      }
      case T::Domain: {
        advance();
        DropType node;
        node.if_exists = match_if_exists(*this);
        TRY_ASSIGN(node.name, parse_table_name());
        if (match_token(T::Cascade)) node.cascade = true;
        else match_token(T::Restrict);
        return Expression::make<NodeKind::DropType>(std::move(node));
      }
      default: break;
    }
    const std::string_view word = token_list[current].text();
    if (clickhouse && (upper_text_in(word, kClickHouseDropCommandWords) || check(T::Partition) || check(T::Settings)))
      return drop_command(*this, false);
    if (dialect_is(DialectType::Snowflake)) {
      if (upper_text_in(word, kSnowflakeDropCommandWords)) return drop_command(*this, false);
      if (iequals(word, "FILE") && peek_nth(1) && iequals(peek_nth(1)->text(), "format"))
        return drop_command(*this, true);
    }
  }
  std::string message =
      "Expected TABLE, VIEW, INDEX, SCHEMA, DATABASE, FUNCTION, PROCEDURE, SEQUENCE, TRIGGER, TYPE, or NAMESPACE after "
      "DROP, got ";
  message += token_type_name(peek_token().token_type);
  return error_at_current_with_string(std::move(message));
}

Result<Expression> Parser::parse_drop_view(bool materialized) {
  TRY(expect_token(T::View));
  DropView node;
  node.materialized = materialized;
  node.if_exists = match_if_exists(*this);
  TRY_ASSIGN(node.name, parse_table_name());
  if (dialect_is(DialectType::ClickHouse)) {
    TRY(parse_on_cluster());
    match_word("SYNC");
  }
  return Expression::make<NodeKind::DropView>(std::move(node));
}

Result<Expression> Parser::parse_drop_database() {
  TRY(expect_token(T::Database));
  DropDatabase node;
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  node.if_exists = match_if_exists(*this);
  if (!node.if_exists && clickhouse && check(T::If) && peek_nth(1) && iequals(peek_nth(1)->text(), "EMPTY"))
    current += 2;
  TRY_ASSIGN(node.name, expect_identifier_or_nonreserved_keyword());
  if (clickhouse) {
    TRY(parse_on_cluster());
    node.sync = match_word("SYNC");
  }
  return Expression::make<NodeKind::DropDatabase>(std::move(node));
}

// ---- ALTER ----

Result<Expression> Parser::parse_alter_routing() {
  TRY(expect_token(T::Alter));
  std::optional<std::string> table_modifier;
  if (match_word("ICEBERG")) table_modifier = "ICEBERG";
  if (check(T::Sequence)) return parse_alter_sequence();
  if (check(T::View)) return parse_alter_view(std::nullopt, std::nullopt, std::nullopt);
  if (check(T::Index)) return parse_alter_index();
  if (check(T::Table)) return parse_alter_table_statement(std::move(table_modifier));
  if (match_word("SESSION")) {
    TRY_ASSIGN(std::optional<Expression> session, parse_alter_session_body());
    if (session) return std::move(*session);
    return stmt::command_node("ALTER SESSION");
  }
  std::optional<std::string> algorithm, definer, sql_security;
  for (;;) {
    if (match_word("ALGORITHM")) {
      TRY(expect_token(T::Eq));
      TRY_ASSIGN(std::string value, expect_identifier_or_keyword_name());
      algorithm = upper(value);
    } else if (match_word("DEFINER")) {
      TRY(expect_token(T::Eq));
      std::string value;
      if (check(T::String)) {
        value = stmt::sql_string(token_list[current++].text());
      } else {
        TRY_ASSIGN(value, expect_identifier_or_keyword_name());
      }
      if (!at_end() && current_text() == "@") {
        ++current;
        value += '@';
        if (!at_end()) {
          const Token& host = token_list[current++];
          if (host.token_type == T::String) stmt::append_sql_string(value, host.text());
          else value += host.text();
        }
      }
      definer = std::move(value);
    } else if (match_word("SQL")) {
      if (match_word("SECURITY")) {
        match_token(T::Eq);
        TRY_ASSIGN(std::string value, expect_identifier_or_keyword_name());
        sql_security = upper(value);
      }
    } else {
      break;
    }
  }
  if (check(T::View)) return parse_alter_view(std::move(algorithm), std::move(definer), std::move(sql_security));
  const std::size_t first = current;
  current = stmt::next_semicolon(*this);
  return stmt::raw_node("ALTER " + tokens_to_text(first, current));
}

namespace {

// Tokens and words that begin an explicit ALTER TABLE action (no implicit ADD COLUMN after them).
bool starts_explicit_action(const Parser& p) {
  static constexpr T kTokens[] = {T::Add,    T::Alter,  T::Drop,    T::Rename, T::Set,
                                  T::Delete, T::Update, T::Comment, T::Replace};
  for (T t : kTokens)
    if (p.check(t)) return true;
  static constexpr std::string_view kWords[] = {"MODIFY", "DETACH",      "ATTACH", "FREEZE", "CLEAR",
                                                "MATERIALIZE", "MOVE", "REMOVE", "APPLY"};
  for (std::string_view w : kWords)
    if (p.check_word(w)) return true;
  return false;
}

}  // namespace

Result<Expression> Parser::parse_alter_table_statement(std::optional<std::string> table_modifier) {
  TRY(expect_token(T::Table));
  AlterTable node;
  node.table_modifier = std::move(table_modifier);
  node.if_exists = match_if_exists(*this);
  const bool only = match_token(T::Only);
  TRY_ASSIGN(node.name, parse_table_name());
  node.name.only = only;
  if (dialect_is(DialectType::TiDB)) drop_tidb_alter_comments(node.name.trailing_comments);
  TRY_ASSIGN(std::optional<OnCluster> cluster, parse_on_cluster());
  if (cluster) node.on_cluster = std::move(*cluster);
  if (match_token(T::Partition)) {
    TRY(expect_token(T::LParen));
    std::vector<std::pair<Identifier, Expression>> pairs;
    do {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      TRY(expect_token(T::Eq));
      TRY_ASSIGN(Expression value, parse_expression_guarded());
      pairs.emplace_back(ident(std::move(name)), std::move(value));
    } while (match_token(T::Comma));
    TRY(expect_token(T::RParen));
    node.partition = std::move(pairs);
  }
  if (!check_word("ALGORITHM")) {
    for (;;) {
      if (check_word("LOCK")) break;
      if (check(T::With) && check_next(T::Check)) {
        current += 2;
        node.with_check = "WITH CHECK";
      } else if (check(T::With) && check_next_word("NOCHECK")) {
        current += 2;
        node.with_check = "WITH NOCHECK";
      }
      const bool after_add_column =
          !node.actions.empty() && node.actions.back().is<AlterTableAction::AddColumn>();
      if (after_add_column && !starts_explicit_action(*this)) {
        match_token(T::Column);
        AlterTableAction::AddColumn add;
        if (check(T::If) && check_next(T::Not) && peek_nth(2) && peek_nth(2)->token_type == T::Exists) {
          current += 3;
          add.if_not_exists = true;
        }
        TRY_ASSIGN(add.column, parse_column_def());
        if (match_token(T::After)) {
          TRY_ASSIGN(std::string name, expect_identifier_name());
          if (match_token(T::Dot)) {
            TRY_ASSIGN(std::string part, expect_identifier_name());
            name += '.';
            name += part;
          }
          add.position = ColumnPosition(ColumnPosition::After{.value = ident(std::move(name))});
        } else if (match_token(T::First)) {
          add.position = ColumnPosition(ColumnPosition::First{});
        }
        node.actions.emplace_back(std::move(add));
      } else if (check_word("ALGORITHM") || check_word("LOCK")) {
        if (current > 0 && token_list[current - 1].token_type == T::Comma) --current;
        break;
      } else {
        TRY_ASSIGN(AlterTableAction action, parse_alter_table());
        node.actions.push_back(std::move(action));
      }
      if (!match_token(T::Comma)) break;
      if (check_word("ALGORITHM")) break;
    }
  }
  for (;;) {
    const bool algorithm = check_word("ALGORITHM");
    if (!algorithm && !check_word("LOCK")) break;
    advance();
    TRY(expect_token(T::Eq));
    TRY_ASSIGN(std::string value, expect_identifier_or_keyword_name());
    (algorithm ? node.algorithm : node.lock) = upper(value);
    if (check(T::Comma) && peek_nth(1) &&
        (iequals(peek_nth(1)->text(), "ALGORITHM") || iequals(peek_nth(1)->text(), "LOCK")))
      advance();
    else if (check(T::Comma))
      break;
  }
  if (dialect_is(DialectType::ClickHouse) && match_token(T::Settings)) TRY(parse_settings_list());
  return Expression::make<NodeKind::AlterTable>(std::move(node));
}

// ---- ALTER SESSION ----

MaybeExpr Parser::parse_alter_session_body() {
  AlterSession node;
  if (match_token(T::Set)) {
    do {
      TRY_ASSIGN(std::optional<Expression> item, parse_alter_session_item());
      if (item) node.expressions.push_back(std::move(*item));
    } while (match_token(T::Comma));
    return std::optional<Expression>(Expression::make<NodeKind::AlterSession>(std::move(node)));
  }
  if (match_text_sequence({"UNSET"})) {
    do {
      if (std::optional<Expression> name = parse_name_or_string()) node.expressions.push_back(std::move(*name));
    } while (match_token(T::Comma));
    node.unset = qn::boolean_node(true);
    return std::optional<Expression>(Expression::make<NodeKind::AlterSession>(std::move(node)));
  }
  return std::optional<Expression>();
}

MaybeExpr Parser::parse_primary_or_variable() {
  const std::size_t start = current;
  Result<Expression> primary = parse_primary();
  if (primary.ok()) return std::optional<Expression>(std::move(*primary));
  current = start;
  return parse_variable();
}

MaybeExpr Parser::parse_alter_session_item() {
  const std::size_t start = current;
  auto nothing = [&] {
    current = start;
    return std::optional<Expression>();
  };
  if (match_text_sequence({"TRANSACTION"})) {
    SetItem item{.name = qn::var_node("TRANSACTION"), .value = Expression()};
    return std::optional<Expression>(Expression::make<NodeKind::SetItem>(std::move(item)));
  }
  std::optional<Expression> name;
  if (Result<Expression> primary = parse_primary(); primary.ok()) {
    name = std::move(*primary);
  } else {
    current = start;
    name = parse_variable();
    if (!name) {
      Result<std::optional<Expression>> value = parse_option_value_expression();
      if (value.ok() && *value) {
        // The value continued as a dotted name (the qualified-name reader is `parse_value_suffixes`).
        Result<Expression> qualified = parse_value_suffixes(std::move(**value));
        if (qualified.ok()) name = std::move(*qualified);
      } else if (value.ok()) {
        Result<std::optional<Expression>> bracket = parse_bracket_expression(std::nullopt);
        if (bracket.ok() && *bracket) name = std::move(**bracket);
      }
    }
  }
  if (!name) return nothing();
  if (!match_any_text({"=", "TO", ":="})) return nothing();
  Expression value;
  if (check(T::String)) {
    value = qn::string_literal(advance_text());
  } else if (match_token(T::False)) {
    value = qn::boolean_node(false);
  } else if (match_token(T::True)) {
    value = qn::boolean_node(true);
  } else if (std::optional<Expression> named = parse_name_or_string()) {
    value = std::move(*named);
  } else {
    Result<std::optional<Expression>> other = parse_primary_or_variable();
    if (other.ok() && *other) value = std::move(**other);
  }
  if (const Identifier* id = value.get_if<Identifier>()) {
    value = qn::var_node(id->name);
  } else if (value.is(NodeKind::Column)) {
    value = qn::var_node(value.as<Column>().name.name);
  }
  SetItem item{.name = std::move(*name), .value = std::move(value)};
  return std::optional<Expression>(Expression::make<NodeKind::SetItem>(std::move(item)));
}

}  // namespace zsql
