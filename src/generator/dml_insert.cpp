// INSERT in all its forms (replacing, ignoring, conflict actions, overwriting, directory
// targets, table functions), the T-SQL OUTPUT clause, the upsert clause, RETURNING, and the
// multi-table INSERT with its conditional branches.
#include "generator/dml_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace dml_detail;

namespace {

// Targets that move the WITH clause of an INSERT's source Select in front of the statement.
constexpr DialectSet kHoistInsertSourceWith = {D::Hive, D::Spark, D::TSQL, D::Databricks, D::Fabric};

}  // namespace

Status Generator::generate_insert(const Insert& node) {
  const bool pretty = cfg_->pretty;
  // The source Select whose WITH clause stands in front of the statement.
  const Select* hoisted = nullptr;
  if (node.with) {
    TRY(generate_with(*node.with));
    write_space();
  } else if (target_in(kHoistInsertSourceWith) && node.query && node.query->is(K::Select) &&
             node.query->as<Select>().with) {
    hoisted = &node.query->as<Select>();
    TRY(generate_with(*hoisted->with));
    write_space();
  }
  for (const std::string& c : node.leading_comments) {
    write_comment(c);
    write_space();
  }

  if (node.directory) {
    const DirectoryInsert& dir = *node.directory;
    write_keyword("INSERT OVERWRITE");
    if (dir.local) {
      write_space();
      write_keyword("LOCAL");
    }
    write_space();
    write_keyword("DIRECTORY");
    write_space();
    TRY(write_string_literal(dir.path));
    if (dir.row_format) {
      const RowFormat& rf = *dir.row_format;
      write_space();
      write_keyword("ROW FORMAT");
      if (rf.delimited) {
        write_space();
        write_keyword("DELIMITED");
      }
      const std::pair<std::string_view, const std::optional<std::string>*> parts[] = {
          {"FIELDS TERMINATED BY", &rf.fields_terminated_by},
          {"COLLECTION ITEMS TERMINATED BY", &rf.collection_items_terminated_by},
          {"MAP KEYS TERMINATED BY", &rf.map_keys_terminated_by},
          {"LINES TERMINATED BY", &rf.lines_terminated_by},
          {"NULL DEFINED AS", &rf.null_defined_as},
      };
      for (const auto& [keyword, text] : parts) {
        if (!*text) continue;
        write_space();
        write_keyword(keyword);
        write_space();
        TRY(write_string_literal(**text));
      }
    }
    if (dir.stored_as) {
      write_space();
      write_keyword("STORED AS");
      write_space();
      write_keyword(*dir.stored_as);
    }
    if (node.query) {
      write_space();
      TRY(generate_expression_guarded(*node.query));
    }
    return ok_status();
  }

  // Head.
  if (node.is_replace) {
    write_keyword("REPLACE INTO");
  } else if (node.overwrite) {
    write_keyword("INSERT");
    if (node.hint) TRY(generate_hints(node.hint->expressions));
    // The overwrite words stay upper case whatever the keyword case.
    for (char c : cfg_->insert_overwrite_text) output.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  } else if (!node.conflict_action && node.ignore) {
    write_keyword("INSERT IGNORE INTO");
  } else if (!node.conflict_action) {
    write_keyword("INSERT");
    if (node.hint) TRY(generate_hints(node.hint->expressions));
    write_space();
    write_keyword("INTO");
  } else {
    write_keyword("INSERT OR");
    write_space();
    write_keyword(*node.conflict_action);
    write_space();
    write_keyword("INTO");
  }

  // Target.
  write_space();
  if (node.function_target) {
    write_keyword("FUNCTION");
    write_space();
    TRY(generate_expression_guarded(*node.function_target));
  } else {
    TRY(generate_table_ref(node.table));
  }
  if (node.alias) {
    write_space();
    if (node.alias_explicit_as) {
      write_keyword("AS");
      write_space();
    }
    TRY(write_identifier(*node.alias));
  }
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  if (node.replace_where) {
    write_clause_break();
    write_keyword("REPLACE WHERE");
    write_space();
    TRY(generate_expression_guarded(*node.replace_where));
  }
  if (!node.partition.empty()) {
    write_space();
    write_keyword("PARTITION");
    write_raw('(');
    for (std::size_t i = 0; i < node.partition.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(node.partition[i].first));
      if (node.partition[i].second) {
        write_raw(" = ");
        TRY(generate_expression_guarded(*node.partition[i].second));
      }
    }
    write_raw(')');
  }
  if (node.partition_by) {
    write_space();
    write_keyword("PARTITION BY");
    write_space();
    TRY(generate_expression_guarded(*node.partition_by));
  }
  if (!node.settings.empty()) {
    write_space();
    write_keyword("SETTINGS");
    write_space();
    TRY(generate_list(node.settings));
  }
  if (!node.columns.empty()) {
    write_raw(node.alias && node.alias_explicit_as ? "(" : " (");
    for (std::size_t i = 0; i < node.columns.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(node.columns[i]));
    }
    write_raw(')');
  }
  if (node.output) TRY(generate_output_clause(*node.output));
  if (node.by_name) {
    write_space();
    write_keyword("BY NAME");
  }

  // Source.
  if (node.default_values) {
    write_space();
    write_keyword("DEFAULT VALUES");
  } else if (node.query) {
    if (pretty) write_newline();
    else write_space();
    if (hoisted) {
      Select without_with = clone(*hoisted);
      without_with.with = std::nullopt;
      TRY(with_stack_check([&] { return generate_select(without_with); }));
    } else {
      TRY(generate_expression_guarded(*node.query));
    }
  } else if (!node.values.empty()) {
    if (!pretty) {
      write_space();
      write_keyword("VALUES");
      for (std::size_t r = 0; r < node.values.size(); ++r) {
        if (r) write_raw(',');
        write_raw(" (");
        TRY(generate_list(node.values[r]));
        write_raw(')');
      }
    } else {
      write_newline();
      write_keyword("VALUES");
      write_newline();
      ++indent_level;
      for (std::size_t r = 0; r < node.values.size(); ++r) {
        if (r) {
          write_raw(',');
          write_newline();
        }
        write_indent();
        write_raw('(');
        TRY(generate_list(node.values[r]));
        write_raw(')');
      }
      --indent_level;
    }
  }
  if (node.source) {
    write_space();
    write_keyword("TABLE");
    write_space();
    TRY(generate_expression_guarded(*node.source));
  }
  if (node.source_alias) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(write_identifier(*node.source_alias));
  }
  if (node.on_conflict && !is(D::Materialize)) {
    write_space();
    TRY(generate_expression_guarded(*node.on_conflict));
  }
  if (!node.returning.empty()) {
    write_space();
    write_keyword("RETURNING");
    write_space();
    TRY(generate_list(node.returning));
  }
  return ok_status();
}

Status Generator::generate_directory(const Directory& node) {
  if (node.local) write_keyword("LOCAL ");
  write_keyword("DIRECTORY");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.row_format) {
    write_space();
    TRY(generate_expression_guarded(*node.row_format));
  }
  return ok_status();
}

Status Generator::generate_output_clause(const OutputClause& clause) {
  write_space();
  write_keyword("OUTPUT");
  if (!clause.columns.empty()) {
    write_space();
    TRY(generate_list(clause.columns));
  }
  if (clause.into_table) {
    write_space();
    write_keyword("INTO");
    write_space();
    TRY(generate_expression_guarded(*clause.into_table));
  }
  return ok_status();
}

Status Generator::generate_on_conflict(const OnConflict& node) {
  if (is(D::Materialize)) return ok_status();
  if (node.duplicate) {
    write_keyword("ON DUPLICATE KEY UPDATE");
    if (!node.expressions.empty()) {
      write_space();
      TRY(generate_list(node.expressions));
    }
    return ok_status();
  }
  write_keyword("ON CONFLICT");
  if (node.constraint) {
    write_keyword(" ON CONSTRAINT ");
    TRY(generate_expression_guarded(*node.constraint));
  }
  if (node.conflict_keys) {
    write_raw('(');
    if (node.conflict_keys->is(K::Tuple)) TRY(generate_list(node.conflict_keys->as<Tuple>().expressions));
    else TRY(generate_expression_guarded(*node.conflict_keys));
    write_raw(')');
  }
  if (node.index_predicate) {
    write_keyword(" WHERE ");
    TRY(generate_expression_guarded(*node.index_predicate));
  }
  if (node.action) {
    const Expression& action = *node.action;
    const std::string* name = identifier_name(action);
    if (name && ascii_iequals(*name, "NOTHING")) {
      write_keyword(" DO NOTHING");
    } else if (action.is(K::Tuple)) {
      write_keyword(" DO UPDATE SET ");
      TRY(generate_list(action.as<Tuple>().expressions));
    } else {
      write_keyword(" DO ");
      TRY(generate_expression_guarded(action));
    }
  }
  if (node.where_) {
    write_keyword(" WHERE ");
    TRY(generate_expression_guarded(*node.where_));
  }
  return ok_status();
}

Status Generator::generate_returning(const Returning& node) {
  write_keyword(target_in(gen_groups::kTSQLFamily) ? "OUTPUT" : "RETURNING");
  write_space();
  TRY(generate_list(node.expressions));
  if (node.into) {
    write_space();
    write_keyword("INTO");
    write_space();
    TRY(generate_expression_guarded(*node.into));
  }
  return ok_status();
}

Status Generator::generate_multitable_inserts(const MultitableInserts& node) {
  const bool pretty = cfg_->pretty;
  auto line_break = [&] {
    write_newline();
    write_indent();
  };
  for (const std::string& c : node.leading_comments) {
    write_comment(c);
    if (pretty) line_break();
    else write_space();
  }
  write_keyword("INSERT");
  if (node.overwrite) {
    write_space();
    write_keyword("OVERWRITE");
  }
  if (!node.kind.empty()) {
    write_space();
    write_raw(node.kind);
  }
  if (pretty) ++indent_level;
  for (const Expression& branch : node.expressions) {
    if (pretty) line_break();
    else write_space();
    TRY(generate_expression_guarded(branch));
  }
  if (pretty) --indent_level;
  if (node.source) {
    if (pretty) line_break();
    else write_space();
    TRY(generate_expression_guarded(*node.source));
  }
  return ok_status();
}

Status Generator::generate_conditional_insert(const ConditionalInsert& node) {
  if (node.else_) {
    write_keyword("ELSE");
    write_space();
  } else if (node.expression) {
    write_keyword("WHEN");
    write_space();
    TRY(generate_expression_guarded(*node.expression));
    write_space();
    write_keyword("THEN");
    write_space();
  }
  if (!node.this_.is(K::Insert)) return generate_expression_guarded(node.this_);
  const Insert& insert = node.this_.as<Insert>();
  write_keyword("INTO");
  write_space();
  TRY(generate_table_ref(insert.table));
  if (!insert.columns.empty()) {
    write_raw(" (");
    for (std::size_t i = 0; i < insert.columns.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(insert.columns[i]));
    }
    write_raw(')');
  }
  if (!insert.values.empty()) {
    write_space();
    write_keyword("VALUES");
    // Rows are separated like those of a plain INSERT: a comma, a blank, the row.
    for (std::size_t r = 0; r < insert.values.size(); ++r) {
      if (r) write_raw(',');
      write_raw(" (");
      TRY(generate_list(insert.values[r]));
      write_raw(')');
    }
  }
  return ok_status();
}

}  // namespace zsql
