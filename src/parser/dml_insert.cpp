// INSERT: the single-table statement with its target, column list, rows or query and trailing
// clauses; the directory form; the OUTPUT clause; ON CONFLICT and ON DUPLICATE KEY UPDATE.
#include "parser/dml_internal.hpp"
#include "parser/parser.hpp"

namespace zsql {

using T = TokenType;
using namespace dml;

namespace {

bool is_name_token(TokenType t) { return t == T::Identifier || t == T::QuotedIdentifier || t == T::Var; }

// A column of an assignment: `c` as an `Identifier` node, `t.c` as a `Column` node.
Result<Expression> read_assignment_column(Parser& p) {
  TRY_ASSIGN(Identifier first, p.expect_identifier());
  if (!p.match_token(T::Dot)) return identifier_node(std::move(first));
  TRY_ASSIGN(Identifier second, p.expect_identifier());
  return column_of(std::move(first), std::move(second));
}

// column = value, ... (at least one); each value through the stack guard.
Result<std::vector<Expression>> read_assignments(Parser& p) {
  std::vector<Expression> out;
  do {
    TRY_ASSIGN(Expression column, read_assignment_column(p));
    TRY(p.expect_token(T::Eq));
    TRY_ASSIGN(Expression value, p.parse_expression_guarded());
    out.push_back(eq_node(std::move(column), std::move(value)));
  } while (p.match_token(T::Comma));
  return out;
}

// After OVERWRITE [LOCAL] DIRECTORY: the path, ROW FORMAT, STORED AS.
Result<DirectoryInsert> read_directory(Parser& p, bool local) {
  DirectoryInsert dir;
  dir.local = local;
  TRY_ASSIGN(dir.path, p.expect_string());
  if (p.check(T::Row) && p.check_next(T::Format)) {
    p.current += 2;
    RowFormat format;
    format.delimited = p.match_word("DELIMITED");
    for (;;) {
      std::optional<std::string>* slot = nullptr;
      if (p.match_word("FIELDS") || p.match_word("FIELD")) {
        slot = &format.fields_terminated_by;
      } else if (p.match_word("COLLECTION")) {
        p.match_word("ITEMS");
        slot = &format.collection_items_terminated_by;
      } else if (p.match_word("MAP")) {
        p.match_word("KEYS");
        slot = &format.map_keys_terminated_by;
      } else if (p.match_word("LINES")) {
        slot = &format.lines_terminated_by;
      } else if (p.match_token(T::Null)) {
        p.match_word("DEFINED");
        p.match_token(T::As);
        TRY_ASSIGN(format.null_defined_as, p.expect_string());
        continue;
      } else {
        break;
      }
      p.match_word("TERMINATED");
      p.match_token(T::By);
      TRY_ASSIGN(*slot, p.expect_string());
    }
    dir.row_format = std::move(format);
  }
  if (p.match_word("STORED")) {
    TRY(p.expect_token(T::As));
    TRY_ASSIGN(dir.stored_as, p.expect_identifier_name());
  }
  return dir;
}

// ClickHouse (* EXCEPT ...), (t.*), (COLUMNS(...)): the column list is skipped up to its closing
// parenthesis. The skip never runs past the end of the statement.
Status skip_clickhouse_column_matcher(Parser& p) {
  p.advance();  // (
  std::size_t depth = 1;
  while (!p.at_end() && !p.check(T::Semicolon)) {
    if (p.check(T::LParen)) {
      ++depth;
    } else if (p.check(T::RParen)) {
      if (--depth == 0) break;
    }
    p.advance();
  }
  TRY(p.expect_token(T::RParen));
  return ok_status();
}

bool at_clickhouse_column_matcher(const Parser& p) {
  const Token* first = p.peek_nth(1);
  if (!first) return false;
  if (first->token_type == T::Star) return true;
  if (first->token_type != T::Var) return false;
  if (Parser::token_is_columns_word(*first)) return true;
  const Token* dot = p.peek_nth(2);
  const Token* star = p.peek_nth(3);
  return dot && star && dot->token_type == T::Dot && star->token_type == T::Star;
}

}  // namespace

bool Parser::token_is_columns_word(const Token& token) { return iequals(token.text(), "columns"); }

bool Parser::token_is_format_name(const Token& token) {
  return (token.token_type == T::Identifier || token.token_type == T::Var) && !iequals(token.text(), "values");
}

Result<Expression> Parser::parse_insert() {
  const bool clickhouse = dialect_is(DialectType::ClickHouse);
  const std::size_t insert_index = current;
  TRY_ASSIGN(Token insert_token, expect_token(T::Insert));
  Insert ins;
  ins.leading_comments = texts(insert_token.comments());

  if (check(T::Hint)) ins.hint = Hint{advance_as_text_item()};

  if (match_token(T::Or)) {
    if (match_word("ABORT")) ins.conflict_action = "ABORT";
    else if (match_word("FAIL")) ins.conflict_action = "FAIL";
    else if (match_token(T::Ignore)) ins.conflict_action = "IGNORE";
    else if (match_token(T::Replace)) ins.conflict_action = "REPLACE";
    else if (match_token(T::Rollback)) ins.conflict_action = "ROLLBACK";
    else return error_at_current("Expected ABORT, FAIL, IGNORE, REPLACE, or ROLLBACK after INSERT OR");
  } else if (match_token(T::Ignore)) {
    ins.ignore = true;
  }

  ins.overwrite = match_token(T::Overwrite);

  if (check(T::First) || check(T::All)) {
    advance();
    return parse_multitable_insert(ins.overwrite, std::move(ins.leading_comments));
  }

  if (ins.overwrite) {
    const bool local = match_token(T::Local);
    if (match_word("DIRECTORY")) {
      TRY_ASSIGN(DirectoryInsert dir, read_directory(*this, local));
      TRY_ASSIGN(Expression query, parse_statement());
      Insert out;
      out.overwrite = true;
      out.directory = std::move(dir);
      out.query = std::move(query);
      out.hint = std::move(ins.hint);
      out.conflict_action = std::move(ins.conflict_action);
      out.ignore = ins.ignore;
      out.leading_comments = std::move(ins.leading_comments);
      return Expression::make<NodeKind::Insert>(std::move(out));
    }
    match_token(T::Into);
  } else {
    TRY(expect_token(T::Into));
  }
  match_token(T::Table);

  // Target.
  if (match_token(T::Function)) {
    TRY_ASSIGN(std::string name, expect_identifier_or_keyword_name());
    TRY(expect_token(T::LParen));
    std::vector<Expression> args;
    if (!check(T::RParen)) {
      TRY_ASSIGN(args, parse_expression_list());
    }
    TRY(expect_token(T::RParen));
    ins.function_target = qn::function_node(std::move(name), std::move(args));
    ins.table.name = ident("");
  } else {
    TRY_ASSIGN(Identifier first, expect_identifier_or_keyword());
    if (match_token(T::Dot)) {
      TRY_ASSIGN(Identifier second, expect_identifier_or_keyword());
      if (match_token(T::Dot)) {
        TRY_ASSIGN(Identifier third, expect_identifier_or_keyword());
        ins.table.catalog = std::move(first);
        ins.table.schema = std::move(second);
        ins.table.name = std::move(third);
      } else {
        ins.table.schema = std::move(first);
        ins.table.name = std::move(second);
      }
    } else {
      ins.table.name = std::move(first);
    }
    ins.table.trailing_comments = previous_trailing_comments();
  }

  // Target alias.
  if (!at_end() && is_name_token(peek_token().token_type)) {
    TRY_ASSIGN(std::string name, expect_identifier_name());
    ins.alias = ident(std::move(name));
  } else if (match_token(T::As)) {
    TRY_ASSIGN(std::string name, expect_identifier_name());
    ins.alias = ident(std::move(name));
    ins.alias_explicit_as = true;
  }

  if (check(T::If) && check_next(T::Exists)) {
    current += 2;
    ins.if_exists = true;
  }

  if (match_token(T::Replace) && match_token(T::Where)) {
    TRY_ASSIGN(Expression condition, parse_or());
    ins.replace_where = std::move(condition);
  }

  if (check(T::Partition) && check_next(T::By)) {
    current += 2;
    TRY_ASSIGN(Expression by, parse_expression_guarded());
    ins.partition_by = std::move(by);
  } else if (match_token(T::Partition)) {
    TRY(expect_token(T::LParen));
    do {
      TRY_ASSIGN(std::string name, expect_identifier_name());
      std::optional<Expression> value;
      if (match_token(T::Eq)) {
        TRY_ASSIGN(value, parse_expression_guarded());
      }
      ins.partition.emplace_back(ident(std::move(name)), std::move(value));
    } while (match_token(T::Comma));
    TRY(expect_token(T::RParen));
  }

  if (match_token(T::Settings)) {
    do {
      TRY_ASSIGN(Expression setting, parse_expression_guarded());
      ins.settings.push_back(std::move(setting));
    } while (match_token(T::Comma));
  }

  // Column list (a parenthesised query is left for the rows-or-query step).
  if (check(T::LParen)) {
    const Token* next = peek_nth(1);
    const bool query_follows = next && (next->token_type == T::Select || next->token_type == T::With);
    if (!query_follows) {
      if (clickhouse && at_clickhouse_column_matcher(*this)) {
        TRY(skip_clickhouse_column_matcher(*this));
      } else {
        advance();
        TRY_ASSIGN(ins.columns, parse_identifier_list());
        TRY(expect_token(T::RParen));
      }
    }
  }

  // INSERT ... SET a = 1, b = DEFAULT: one row.
  bool set_form = false;
  if (match_token(T::Set)) {
    set_form = true;
    std::vector<Expression> row;
    do {
      TRY_ASSIGN(Identifier column, expect_identifier());
      TRY(expect_token(T::Eq));
      if (match_token(T::Default)) {
        row.push_back(command_node("DEFAULT"));
      } else {
        auto value = parse_or();
        if (!value.ok()) return error_at_current("Expected column assignment in INSERT ... SET");
        row.push_back(std::move(*value));
      }
      ins.columns.push_back(std::move(column));
    } while (match_token(T::Comma));
    ins.values.push_back(std::move(row));
  }

  if (match_token(T::Output)) {
    TRY_ASSIGN(OutputClause output, parse_output_clause());
    ins.output = std::move(output);
  }
  if (match_token(T::By) && match_word("NAME")) ins.by_name = true;
  if (match_token(T::Default) && match_token(T::Values)) ins.default_values = true;

  // ClickHouse: a statement that ends here carries its data outside the SQL text.
  if (clickhouse && (at_end() || check(T::Semicolon))) {
    const std::size_t end = current;
    std::string text = has_source ? source_slice(token_list[insert_index].start, previous_token().end)
                                  : tokens_to_text(insert_index, end);
    return command_node(std::move(text));
  }

  if (!set_form && !ins.default_values) {
    const Token* after_format = peek_nth(1);
    if (clickhouse && check(T::Format) && after_format && token_is_format_name(*after_format)) {
      advance();
      std::string name = advance_text();
      while (!at_end() && !check(T::Semicolon)) advance();
      ins.query = command_node("FORMAT " + name);
    } else if (clickhouse && match_text_sequence({"FORMAT", "VALUES"})) {
      do {
        TRY(expect_token(T::LParen));
        TRY_ASSIGN(std::vector<Expression> row, parse_expression_list());
        TRY(expect_token(T::RParen));
        ins.values.push_back(std::move(row));
      } while (match_token(T::Comma));
    } else if (check(T::Table)) {
      // TABLE name follows the (absent) rows.
    } else if (match_token(T::Values)) {
      if (clickhouse && (at_end() || check(T::Semicolon))) return command_node("INSERT INTO VALUES");
      if (clickhouse && !check(T::LParen)) {
        do {
          TRY_ASSIGN(Expression item, parse_expression_guarded());
          std::vector<Expression> row;
          row.push_back(std::move(item));
          ins.values.push_back(std::move(row));
        } while (match_token(T::Comma));
      } else {
        TRY(expect_token(T::LParen));
        for (;;) {
          if (match_token(T::RParen)) {
            ins.values.emplace_back();
          } else {
            TRY_ASSIGN(std::vector<Expression> row, parse_values_row());
            TRY(expect_token(T::RParen));
            ins.values.push_back(std::move(row));
          }
          if (match_token(T::Comma)) {
            if (clickhouse && !check(T::LParen)) break;
            TRY(expect_token(T::LParen));
            continue;
          }
          if (clickhouse && match_token(T::LParen)) continue;
          break;
        }
      }
    } else {
      TRY_ASSIGN(Expression query, parse_statement());
      ins.query = std::move(query);
    }
  }

  if (match_token(T::Table)) {
    TableRef source;
    TRY_ASSIGN(Identifier first, expect_identifier());
    if (match_token(T::Dot)) {
      TRY_ASSIGN(Identifier second, expect_identifier());
      source.schema = std::move(first);
      source.name = std::move(second);
    } else {
      source.name = std::move(first);
    }
    source.trailing_comments = previous_trailing_comments();
    ins.source = expression_from_table_ref(std::move(source));
  }

  if (match_token(T::As)) {
    TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
    ins.source_alias = std::move(alias);
  }

  if (match_token(T::On)) {
    if (match_word("CONFLICT")) {
      TRY_ASSIGN(Expression clause, parse_on_conflict());
      ins.on_conflict = std::move(clause);
    } else if (match_word("DUPLICATE")) {
      TRY(expect_token(T::Key));
      TRY(expect_token(T::Update));
      OnConflict clause;
      clause.duplicate = boolean_node(true);
      TRY_ASSIGN(clause.expressions, read_assignments(*this));
      ins.on_conflict = Expression::make<NodeKind::OnConflict>(std::move(clause));
    } else {
      return error_at_current("Expected CONFLICT or DUPLICATE after ON");
    }
  }

  if (match_token(T::Returning)) {
    TRY_ASSIGN(ins.returning, parse_projection_list());
  }

  return Expression::make<NodeKind::Insert>(std::move(ins));
}

Result<OutputClause> Parser::parse_output_clause() {
  OutputClause output;
  do {
    TRY_ASSIGN(Expression item, parse_expression_guarded());
    if (match_token(T::As)) {
      TRY_ASSIGN(Identifier alias, expect_identifier_or_keyword());
      item = qn::alias_node(std::move(item), std::move(alias));
    }
    output.columns.push_back(std::move(item));
  } while (match_token(T::Comma));
  if (match_token(T::Into)) {
    TRY_ASSIGN(Expression into, parse_expression_guarded());
    output.into_table = std::move(into);
  }
  return output;
}

Result<Expression> Parser::parse_on_conflict() {
  OnConflict clause;
  bool read_keys = true;
  if (match_token(T::On) && match_token(T::Constraint)) {
    TRY_ASSIGN(std::string name, expect_identifier_name());
    clause.constraint = identifier_node(std::move(name));
    read_keys = false;
  }
  if (read_keys && match_token(T::LParen)) {
    std::vector<Expression> keys;
    while (!check(T::RParen)) {
      TRY_ASSIGN(std::optional<Ordered> ordered, parse_ordered_item());
      if (ordered) {
        keys.push_back(Expression::make<NodeKind::Ordered>(std::move(*ordered)));
      } else {
        TRY_ASSIGN(Expression key, parse_expression_guarded());
        keys.push_back(std::move(key));
      }
      if (match_token(T::Comma) && !at_end()) continue;
      break;
    }
    TRY(expect_token(T::RParen));
    clause.conflict_keys = tuple_node(std::move(keys));
  }
  if (match_token(T::Where)) {
    TRY_ASSIGN(Expression predicate, parse_expression_guarded());
    clause.index_predicate = std::move(predicate);
  }
  if (!match_word("DO")) return error_at_current("Expected DO after ON CONFLICT");
  if (match_word("NOTHING")) {
    clause.action = identifier_node("NOTHING");
  } else if (match_token(T::Update)) {
    TRY(expect_token(T::Set));
    TRY_ASSIGN(std::vector<Expression> assignments, read_assignments(*this));
    clause.action = tuple_node(std::move(assignments));
  } else {
    return error_at_current("Expected NOTHING or UPDATE after DO");
  }
  if (match_token(T::Where)) {
    TRY_ASSIGN(Expression condition, parse_expression_guarded());
    clause.where_ = std::move(condition);
  }
  return Expression::make<NodeKind::OnConflict>(std::move(clause));
}

Result<Expression> Parser::parse_multitable_insert(bool overwrite, std::vector<std::string> leading_comments) {
  MultitableInserts multi;
  multi.kind = qn::upper(previous_text());
  multi.overwrite = overwrite;
  multi.leading_comments = std::move(leading_comments);
  for (;;) {
    std::optional<Expression> condition;
    if (match_token(T::When)) {
      TRY_ASSIGN(condition, parse_or());
      match_token(T::Then);
    }
    const bool else_branch = match_token(T::Else);
    if (!match_token(T::Into)) break;
    Insert branch;
    std::optional<Expression> target = parse_dotted_name();
    if (target && target->is(NodeKind::Table)) branch.table = std::move(target->as<TableRef>());
    if (match_token(T::LParen)) {
      TRY_ASSIGN(branch.columns, parse_identifier_list());
      TRY(expect_token(T::RParen));
    }
    if (match_token(T::Values)) {
      TRY(expect_token(T::LParen));
      TRY_ASSIGN(std::vector<Expression> row, parse_expression_list());
      TRY(expect_token(T::RParen));
      branch.values.push_back(std::move(row));
    }
    ConditionalInsert item;
    item.this_ = Expression::make<NodeKind::Insert>(std::move(branch));
    item.expression = std::move(condition);
    if (else_branch) item.else_ = boolean_node(true);
    multi.expressions.push_back(Expression::make<NodeKind::ConditionalInsert>(std::move(item)));
  }
  TRY_ASSIGN(Expression source, parse_statement());
  multi.source = std::move(source);
  return Expression::make<NodeKind::MultitableInserts>(std::move(multi));
}

}  // namespace zsql
