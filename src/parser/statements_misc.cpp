// Utility statements: COMMENT ON, DECLARE, Teradata LOCKING, TiDB SPLIT TABLE, KILL, USE, INSTALL,
// FLASHBACK TABLE, START TRANSACTION, PIVOT / UNPIVOT statements, TRUNCATE and PRAGMA.
#include "core/stack_guard.hpp"
#include "parser/statements_support.hpp"

namespace zsql {

using stmt::ident;
using stmt::identifier_node;
using stmt::iequals;
using stmt::upper;
using T = TokenType;

// ---- COMMENT ON ----

Result<Expression> Parser::parse_comment_on() {
  TRY(expect_token(T::Comment));
  Comment node;
  if (check(T::If) && check_next(T::Exists)) {
    current += 2;
    node.exists = true;
  }
  TRY(expect_token(T::On));
  if (match_token(T::Materialized) || (check(T::Var) && iequals(current_text(), "MATERIALIZED") && match_token(T::Var)))
    node.materialized = true;
  TRY_ASSIGN(std::string kind, expect_identifier_or_keyword_name());
  node.kind = upper(kind);
  if (node.kind == "FUNCTION" || node.kind == "PROCEDURE") {
    std::string name = advance_text();
    while (match_token(T::Dot)) {
      name += '.';
      name += advance_text();
    }
    if (match_token(T::LParen)) {
      name += '(';
      bool first = true;
      while (!at_end() && !check(T::RParen)) {
        if (!first) name += ", ";
        first = false;
        name += token_list[current++].text();
        match_token(T::Comma);
      }
      TRY(expect_token(T::RParen));
      name += ')';
    }
    node.this_ = identifier_node(std::move(name));
  } else {
    std::vector<std::string> parts;
    do {
      TRY_ASSIGN(std::string part, expect_identifier_or_keyword_name());
      parts.push_back(std::move(part));
    } while (match_token(T::Dot));
    if (parts.size() == 1) {
      node.this_ = identifier_node(std::move(parts[0]));
    } else {
      std::string table;
      for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (i > 0) table += '.';
        table += parts[i];
      }
      Column column;
      column.name = ident(std::move(parts.back()));
      column.table = ident(std::move(table));
      node.this_ = expression_from_column(std::move(column));
    }
  }
  if (!match_token(T::Is)) return error_at_current("Expected IS in COMMENT ON statement");
  TRY_ASSIGN(node.expression, parse_primary());
  return Expression::make<NodeKind::Comment>(std::move(node));
}

// ---- DECLARE ----

MaybeExpr Parser::parse_declare() {
  Declare node;
  node.replace = match_text_sequence({"OR", "REPLACE"});
  const std::size_t start = current;
  if (std::optional<Expression> first = parse_name_or_string(); first && check(T::Comma)) {
    std::vector<Expression> names;
    names.push_back(std::move(*first));
    while (match_token(T::Comma)) {
      std::optional<Expression> name = parse_name_or_string();
      if (!name) break;
      names.push_back(std::move(*name));
    }
    if (names.size() > 1 && !at_end() && !check(T::Semicolon)) {
      TRY_ASSIGN(DataType type, parse_type());
      DeclareItem item;
      item.kind = data_type_to_text(type);
      if (match_token(T::Default) || match_token(T::Eq)) {
        TRY_ASSIGN(Expression value, parse_expression_guarded());
        item.default_ = std::move(value);
      }
      item.this_ = std::move(names.front());
      for (std::size_t i = 1; i < names.size(); ++i) item.additional_names.push_back(std::move(names[i]));
      node.expressions.push_back(Expression::make<NodeKind::DeclareItem>(std::move(item)));
      return std::optional<Expression>(Expression::make<NodeKind::Declare>(std::move(node)));
    }
  }
  current = start;
  for (;;) {
    TRY_ASSIGN(std::optional<Expression> item, parse_declare_item());
    if (!item) break;
    node.expressions.push_back(std::move(*item));
    if (!match_token(T::Comma)) break;
  }
  if (node.expressions.empty()) return std::optional<Expression>();
  return std::optional<Expression>(Expression::make<NodeKind::Declare>(std::move(node)));
}

MaybeExpr Parser::parse_declare_item() {
  if (check_word("VAR") || check_word("VARIABLE")) advance();
  std::optional<Expression> name = parse_name_or_string();
  if (!name) return std::optional<Expression>();
  DeclareItem item;
  item.this_ = std::move(*name);
  auto done = [&] { return std::optional<Expression>(Expression::make<NodeKind::DeclareItem>(std::move(item))); };
  if (match_word("CURSOR")) {
    if (match_token(T::For)) {
      const std::size_t first = current;
      current = stmt::next_semicolon(*this);
      item.kind = "CURSOR FOR " + tokens_to_single_line_text(first, current);
    } else {
      item.kind = "CURSOR";
    }
    return done();
  }
  item.has_as = match_token(T::As);
  if (at_end() || check(T::Comma) || check(T::Semicolon) || check(T::Eq) || check(T::Default)) {
    // no type written
  } else if (match_token(T::Table)) {
    if (match_token(T::LParen)) {
      const std::size_t first = current;
      std::size_t depth = 1;
      while (!at_end()) {
        const T t = token_list[current].token_type;
        if (t == T::LParen) ++depth;
        else if (t == T::RParen && --depth == 0) break;
        ++current;
      }
      item.kind = "TABLE (" + tokens_to_single_line_text(first, current) + ")";
      TRY(expect_token(T::RParen));
    } else {
      item.kind = "TABLE";
    }
    return done();
  } else {
    TRY_ASSIGN(DataType type, parse_type());
    item.kind = data_type_to_text(type);
  }
  if (match_token(T::Default) || match_token(T::Eq)) {
    TRY_ASSIGN(Expression value, parse_expression_guarded());
    item.default_ = std::move(value);
  }
  return done();
}

// ---- Teradata LOCKING ----

MaybeExpr Parser::parse_locking_clause() {
  LockingProperty node;
  if (match_token(T::Table)) node.kind = "TABLE";
  else if (match_token(T::Database)) node.kind = "DATABASE";
  else if (match_token(T::Row)) node.kind = "ROW";
  else if (match_token(T::View)) node.kind = "VIEW";
  else if (match_word("DATABASE")) node.kind = "DATABASE";
  else return std::optional<Expression>();
  if (node.kind != "ROW") node.this_ = parse_dotted_name();
  if (match_token(T::For)) node.for_or_in = qn::var_node("FOR");
  else if (match_token(T::In)) node.for_or_in = qn::var_node("IN");
  std::optional<std::string> lock;
  if (match_word("ACCESS")) lock = "ACCESS";
  else if (match_any_text({"EXCL", "EXCLUSIVE"})) lock = "EXCLUSIVE";
  else if (match_word("SHARE")) lock = "SHARE";
  else if (match_word("READ")) lock = "READ";
  else if (match_word("WRITE")) lock = "WRITE";
  else if (match_word("CHECKSUM")) lock = "CHECKSUM";
  if (lock) node.lock_type = qn::var_node(std::move(*lock));
  if (match_word("OVERRIDE")) node.override_ = qn::boolean_node(true);
  return std::optional<Expression>(Expression::make<NodeKind::LockingProperty>(std::move(node)));
}

Result<Expression> Parser::parse_locking_statement() {
  TRY(expect_token(T::Lock));
  TRY_ASSIGN(std::optional<Expression> clause, parse_locking_clause());
  if (!clause) return error_at_current("Expected LOCKING clause");
  Expression statement;
  if (check(T::With)) {
    TRY_ASSIGN(statement, parse_statement());
  } else {
    TRY_ASSIGN(Expression query, parse_select_core());
    TRY_ASSIGN(statement, parse_set_operations(std::move(query)));
  }
  return Expression::make<NodeKind::LockingStatement>(
      LockingStatement{.this_ = std::move(*clause), .expression = std::move(statement)});
}

// ---- TiDB SPLIT TABLE ----

namespace {

Result<std::vector<Expression>> paren_values(Parser& p) {
  TRY(p.expect_token(T::LParen));
  TRY_ASSIGN(std::vector<Expression> values, p.parse_expression_list(0));
  TRY(p.expect_token(T::RParen));
  return values;
}

}  // namespace

Result<Expression> Parser::parse_split_table() {
  match_word("SPLIT");
  SplitTable node;
  node.partition_scope = match_token(T::Partition) ? SplitTablePartitionScope(SplitTablePartitionScope::AllPartitions{})
                                                   : SplitTablePartitionScope(SplitTablePartitionScope::Table{});
  TRY(expect_token(T::Table));
  TRY_ASSIGN(node.table, parse_table_name());
  if (match_token(T::Partition)) {
    TRY(expect_token(T::LParen));
    SplitTablePartitionScope::Partitions partitions;
    do {
      TRY_ASSIGN(Identifier name, expect_identifier_or_keyword());
      partitions.names.push_back(std::move(name));
    } while (match_token(T::Comma));
    TRY(expect_token(T::RParen));
    node.partition_scope = SplitTablePartitionScope(std::move(partitions));
  }
  if (match_token(T::Index)) {
    TRY_ASSIGN(Identifier index, expect_identifier_or_keyword());
    node.index = std::move(index);
  }
  if (match_token(T::Between)) {
    SplitTableMode::Between between;
    TRY_ASSIGN(between.lower, paren_values(*this));
    TRY(expect_token(T::And));
    TRY_ASSIGN(between.upper, paren_values(*this));
    if (!match_word("REGIONS")) return error_at_current("Expected REGIONS in SPLIT TABLE");
    TRY_ASSIGN(int64_t regions, parse_signed_number());
    if (regions < 0) return error_at_current("SPLIT TABLE region count must be a non-negative integer");
    between.regions = static_cast<uint64_t>(regions);
    node.mode = SplitTableMode(std::move(between));
  } else if (match_token(T::By)) {
    SplitTableMode::By by;
    do {
      TRY_ASSIGN(std::vector<Expression> point, paren_values(*this));
      by.points.push_back(std::move(point));
    } while (match_token(T::Comma));
    node.mode = SplitTableMode(std::move(by));
  } else {
    return error_at_current("Expected BETWEEN or BY in SPLIT TABLE");
  }
  return Expression::make<NodeKind::SplitTable>(std::move(node));
}

// ---- KILL, USE, INSTALL, FORCE, FLASHBACK TABLE, START TRANSACTION ----

Result<Expression> Parser::parse_kill() {
  TRY(expect_token(T::Kill));
  Kill node;
  if (match_word("CONNECTION")) node.kind = "CONNECTION";
  else if (match_word("QUERY")) node.kind = "QUERY";
  TRY_ASSIGN(node.this_, parse_primary());
  return Expression::make<NodeKind::Kill>(std::move(node));
}

Result<Expression> Parser::parse_use() {
  TRY(expect_token(T::Use));
  Use node;
  if (check(T::Var) && iequals(current_text(), "SECONDARY")) {
    advance();
    if (check(T::Var) && iequals(current_text(), "ROLES")) {
      advance();
      std::string roles;
      while (check(T::Var) || check(T::All) || check(T::Identifier)) {
        if (!roles.empty()) roles += ", ";
        roles += advance_text();
        if (!match_token(T::Comma)) break;
      }
      node.kind = UseKind::SecondaryRoles;
      node.this_ = ident(roles.empty() ? std::string("ALL") : std::move(roles));
      return Expression::make<NodeKind::Use>(std::move(node));
    }
  }
  if (match_token(T::Database)) node.kind = UseKind::Database;
  else if (match_token(T::Schema)) node.kind = UseKind::Schema;
  else if (match_token(T::Warehouse)) node.kind = UseKind::Warehouse;
  else if (check(T::Var) && iequals(current_text(), "ROLE")) {
    advance();
    node.kind = UseKind::Role;
  } else if (check(T::Var) && iequals(current_text(), "CATALOG")) {
    advance();
    node.kind = UseKind::Catalog;
  }
  TRY_ASSIGN(node.this_, expect_identifier_or_keyword());
  if (match_token(T::Dot)) {
    TRY_ASSIGN(Identifier second, expect_identifier_or_keyword());
    node.this_.name += '.';
    node.this_.name += second.name;
  }
  return Expression::make<NodeKind::Use>(std::move(node));
}

Result<Expression> Parser::parse_install(bool force) {
  TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
  Install node;
  node.this_ = identifier_node(std::move(name));
  if (match_token(T::From)) {
    TRY_ASSIGN(Expression source, parse_primary());
    node.from_ = std::move(source);
  }
  if (force) node.force = qn::boolean_node(true);
  return Expression::make<NodeKind::Install>(std::move(node));
}

Result<Expression> Parser::parse_force_statement() {
  if (match_word("INSTALL")) return parse_install(true);
  return parse_word_command();
}

Result<Expression> Parser::parse_flashback_table() {
  match_word("FLASHBACK");
  TRY(expect_token(T::Table));
  FlashbackTable node;
  TRY_ASSIGN(node.table, parse_table_name());
  if (match_token(T::To)) {
    TRY_ASSIGN(Identifier target, expect_identifier_or_keyword());
    node.rename_to = std::move(target);
  }
  return Expression::make<NodeKind::FlashbackTable>(std::move(node));
}

namespace {

bool at_mode_word(const Parser& p) {
  if (p.at_end()) return false;
  return stmt::is_name_token(p.token_list[p.current].token_type) || p.current_is_nonreserved_keyword();
}

}  // namespace

Result<Expression> Parser::parse_start_transaction() {
  TRY(expect_token(T::Start));
  TRY(expect_token(T::Transaction));
  std::string modes;
  while (at_mode_word(*this)) {
    if (!modes.empty()) modes += ", ";
    bool first = true;
    while (at_mode_word(*this)) {
      if (!first) modes += ' ';
      first = false;
      modes += token_list[current++].text();
    }
    if (!match_token(T::Comma)) break;
  }
  Transaction node;
  if (!modes.empty()) node.modes = identifier_node(std::move(modes));
  node.mark = identifier_node("START");
  return Expression::make<NodeKind::Transaction>(std::move(node));
}

// ---- PIVOT and UNPIVOT statements ----

Result<Expression> Parser::parse_pivot_statement(bool unpivot) {
  Pivot node;
  node.unpivot = unpivot;
  if (check(T::LParen) && peek_nth(1) &&
      (peek_nth(1)->token_type == T::Select || peek_nth(1)->token_type == T::With)) {
    advance();
    TRY_ASSIGN(Expression inner, parse_statement());
    TRY(expect_token(T::RParen));
    node.this_ = stmt::subquery_node(std::move(inner));
  } else {
    TRY_ASSIGN(node.this_, parse_primary());
  }
  auto alias_after_as = [&](Expression& item) -> Status {
    if (!match_token(T::As)) return ok_status();
    TRY_ASSIGN(std::string name, expect_identifier_name());
    item = qn::alias_node(std::move(item), ident(std::move(name)));
    return ok_status();
  };
  if (match_text_sequence({"ON"})) {
    for (;;) {
      TRY_ASSIGN(std::optional<Expression> read, try_parse_bitwise_or());
      if (!read) break;
      Expression item = std::move(*read);
      if (check(T::As)) {
        TRY(alias_after_as(item));
      } else if (match_token(T::In)) {
        if (match_token(T::LParen)) {
          In in;
          while (!check(T::RParen) && !at_end()) {
            TRY_ASSIGN(std::optional<Expression> value, parse_select_or_expression());
            if (value) in.expressions.push_back(std::move(*value));
            if (!match_token(T::Comma)) break;
          }
          TRY(expect_token(T::RParen));
          in.this_ = std::move(item);
          item = Expression::make<NodeKind::In>(std::move(in));
        }
      }
      node.expressions.push_back(std::move(item));
      if (!match_token(T::Comma)) break;
    }
  }
  TRY_ASSIGN(node.into, parse_unpivot_into_clause());
  if (match_text_sequence({"USING"})) {
    while (!at_end() && !check(T::RParen) && !check(T::Group)) {
      TRY_ASSIGN(Expression item, parse_primary());
      if (match_token(T::DColon)) {
        TRY_ASSIGN(DataType type, parse_type());
        Cast cast;
        cast.this_ = std::move(item);
        cast.to = std::move(type);
        cast.double_colon_syntax = true;
        item = Expression::make<NodeKind::Cast>(std::move(cast));
      }
      TRY(alias_after_as(item));
      node.using_.push_back(std::move(item));
      if (!match_token(T::Comma)) break;
    }
  }
  node.group = parse_pivot_group_by();
  return Expression::make<NodeKind::Pivot>(std::move(node));
}

// ---- TRUNCATE ----

MaybeExpr Parser::parse_truncate_table_options() {
  if (!(check_text("WITH") && check_next(T::LParen))) return std::optional<Expression>();
  current += 2;
  std::vector<Expression> options;
  if (match_word("PARTITIONS")) {
    TRY(expect_token(T::LParen));
    std::vector<Expression> items;
    while (!check(T::RParen)) {
      TRY_ASSIGN(Expression item, parse_primary());
      if (match_text("TO")) {
        TRY_ASSIGN(Expression upper_bound, parse_primary());
        item = Expression::make<NodeKind::PartitionRange>(
            PartitionRange{.this_ = std::move(item), .expression = std::move(upper_bound)});
      }
      items.push_back(std::move(item));
      if (!match_token(T::Comma)) break;
    }
    TRY(expect_token(T::RParen));
    options.push_back(Expression::make<NodeKind::Anonymous>(
        Anonymous{.this_ = identifier_node("PARTITIONS"), .expressions = std::move(items)}));
  } else {
    for (;;) {
      TRY_ASSIGN(std::optional<Expression> option, parse_odbc_function_escape());
      if (!option) option = parse_variable();
      if (!option) break;
      options.push_back(std::move(*option));
      if (!match_token(T::Comma)) break;
    }
  }
  TRY(expect_token(T::RParen));
  if (options.empty()) return std::optional<Expression>();
  std::vector<Expression> hint;
  hint.push_back(Expression::make<NodeKind::WithTableHint>(WithTableHint{.expressions = std::move(options)}));
  return std::optional<Expression>(qn::tuple_node(std::move(hint)));
}

Result<Expression> Parser::parse_truncate() {
  TRY(expect_token(T::Truncate));
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  if (clickhouse && check_word("ALL") && peek_nth(1) && iequals(peek_nth(1)->text(), "tables")) {
    std::string text = "TRUNCATE";
    while (!at_end() && !check(T::Semicolon)) {
      const Token& t = token_list[current++];
      text += ' ';
      if (t.token_type == T::String) stmt::append_sql_string(text, t.text());
      else text += t.text();
    }
    return stmt::command_node(std::move(text));
  }
  Truncate node;
  if (match_token(T::Database)) {
    node.target = TruncateTarget::Database;
  } else {
    match_token(T::Temporary);
    match_token(T::Table);
    node.target = TruncateTarget::Table;
  }
  if (check(T::If) && check_next(T::Exists)) {
    current += 2;
    node.if_exists = true;
  }
  const bool only = match_token(T::Only);
  TRY_ASSIGN(node.table, parse_table_name());
  node.table.only = only;
  const bool first_star = match_token(T::Star);
  if (check(T::With) && check_next(T::LParen)) {
    TRY_ASSIGN(std::optional<Expression> options, parse_truncate_table_options());
    if (options) node.table.hints = std::move(options->as<Tuple>().expressions);
  }
  TRY_ASSIGN(std::optional<OnCluster> cluster, parse_on_cluster());
  if (cluster) node.on_cluster = std::move(*cluster);
  if (first_star) node.extra_tables.push_back(TruncateTableEntry{.table = clone(node.table), .star = true});
  while (match_token(T::Comma)) {
    const bool extra_only = match_token(T::Only);
    TRY_ASSIGN(TableRef table, parse_table_name());
    table.only = extra_only;
    const bool star = match_token(T::Star);
    node.extra_tables.push_back(TruncateTableEntry{.table = std::move(table), .star = star});
  }
  if (match_token(T::Restart)) {
    match_token(T::Identity);
    node.identity = TruncateIdentity::Restart;
  } else if (match_word("CONTINUE")) {
    match_token(T::Identity);
    node.identity = TruncateIdentity::Continue;
  }
  if (match_token(T::Cascade)) node.cascade = true;
  else if (match_token(T::Restrict)) node.restrict = true;
  node.partition = parse_partition_clause();
  if (clickhouse && match_token(T::Settings)) {
    do {
      TRY(parse_expression_guarded());
    } while (match_token(T::Comma));
  }
  return Expression::make<NodeKind::Truncate>(std::move(node));
}

// ---- PRAGMA ----

namespace {

Result<Expression> pragma_value(Parser& p) {
  if (p.match_token(T::On) || p.match_word("ON")) return qn::var_node("on");
  if (p.match_word("OFF")) return qn::var_node("off");
  return p.parse_expression_guarded();
}

}  // namespace

Result<Expression> Parser::parse_pragma() {
  TRY(expect_token(T::Pragma));
  Pragma node;
  TRY_ASSIGN(std::string first, expect_identifier_or_keyword_name());
  if (match_token(T::Dot)) {
    TRY_ASSIGN(std::string second, expect_identifier_or_keyword_name());
    node.schema = ident(std::move(first));
    node.name = ident(std::move(second));
  } else {
    node.name = ident(std::move(first));
  }
  if (match_token(T::Eq)) {
    TRY_ASSIGN(Expression value, pragma_value(*this));
    node.value = std::move(value);
    node.use_assignment_syntax = true;
  } else if (match_token(T::LParen)) {
    if (!check(T::RParen)) {
      do {
        TRY_ASSIGN(Expression value, pragma_value(*this));
        node.args.push_back(std::move(value));
      } while (match_token(T::Comma));
    }
    TRY(expect_token(T::RParen));
  }
  return Expression::make<NodeKind::Pragma>(std::move(node));
}

}  // namespace zsql
