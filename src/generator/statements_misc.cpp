// Transactions, ANALYZE and its actions, procedural statements (DECLARE, TRY/CATCH, FOR,
// PREPARE, dollar-quoted text), ATTACH/DETACH/INSTALL/PRAGMA/SUMMARIZE, COMMENT ON, and the
// nodes written as two parts side by side.
#include "generator/dml_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace dml_detail;

namespace {

// Targets that write START TRANSACTION for every BEGIN.
constexpr DialectSet kStartTransactionOnly = {D::Trino, D::Presto, D::Athena};
// Targets whose BEGIN takes no TRANSACTION keyword.
constexpr DialectSet kBareBegin = {D::PostgreSQL, D::MySQL,      D::Snowflake,  D::DuckDB, D::Hive,
                                   D::Spark,      D::Redshift,   D::Oracle,     D::ClickHouse,
                                   D::Databricks, D::Doris,      D::StarRocks,  D::Materialize};

}  // namespace

Status Generator::generate_transaction(const Transaction& node) {
  const std::string* mark_text = nullptr;
  bool mark_is_literal = false;
  if (node.mark) {
    if (const std::string* name = identifier_name(*node.mark)) {
      mark_text = name;
    } else if (const std::string* text = plain_string_text(*node.mark)) {
      mark_text = text;
      mark_is_literal = true;
    }
  }
  if ((mark_text && *mark_text == "START") || target_in(kStartTransactionOnly)) {
    write_keyword("START TRANSACTION");
    if (node.modes) {
      write_space();
      TRY(generate_expression_guarded(*node.modes));
    }
    return ok_status();
  }
  const bool transaction_keyword = (mark_text && *mark_text == "TRANSACTION") || mark_is_literal;
  write_keyword("BEGIN");
  bool this_used = false;
  if (node.this_) {
    if (const std::string* name = identifier_name(*node.this_)) {
      if (ascii_iequals(*name, "DEFERRED") || ascii_iequals(*name, "IMMEDIATE") || ascii_iequals(*name, "EXCLUSIVE")) {
        write_space();
        write_keyword(*name);
        this_used = true;
      }
    }
  }
  if (transaction_keyword && !target_in(kBareBegin)) {
    write_space();
    write_keyword("TRANSACTION");
  }
  if (node.this_ && !this_used) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (mark_is_literal) {
    write_space();
    write_keyword("WITH MARK");
    if (!mark_text->empty()) {
      write_space();
      TRY(write_string_literal(*mark_text));
    }
  }
  if (node.modes) {
    write_space();
    TRY(generate_expression_guarded(*node.modes));
  }
  return ok_status();
}

namespace {

// The TRANSACTION word and name after COMMIT or ROLLBACK.
Status write_transaction_name(Generator& g, const std::optional<Expression>& name) {
  if (!name) {
    if (g.target_in(gen_groups::kTSQLFamily)) {
      g.write_space();
      g.write_keyword("TRANSACTION");
    }
    return ok_status();
  }
  const std::string* text = identifier_name(*name);
  g.write_space();
  g.write_keyword("TRANSACTION");
  if (text && *text == "TRANSACTION") return ok_status();
  g.write_space();
  return g.generate_expression_guarded(*name);
}

}  // namespace

Status Generator::generate_commit(const Commit& node) {
  write_keyword("COMMIT");
  TRY(write_transaction_name(*this, node.this_));
  if (node.durability) {
    write_space();
    write_keyword("WITH");
    write_space();
    write_raw('(');
    write_keyword("DELAYED_DURABILITY");
    write_raw(" = ");
    write_keyword(is_boolean(*node.durability, true) ? "ON" : "OFF");
    write_raw(')');
  }
  if (node.chain) {
    write_space();
    write_keyword(is_boolean(*node.chain, false) ? "AND NO CHAIN" : "AND CHAIN");
  }
  return ok_status();
}

Status Generator::generate_rollback(const Rollback& node) {
  write_keyword("ROLLBACK");
  TRY(write_transaction_name(*this, node.this_));
  if (node.savepoint) {
    write_space();
    write_keyword("TO");
    write_space();
    TRY(generate_expression_guarded(*node.savepoint));
  }
  return ok_status();
}

namespace {

// A child written as a word: an identifier's name in keyword case, never quoted.
Status write_word(Generator& g, const Expression& e) {
  if (const std::string* name = identifier_name(e)) {
    g.write_keyword(*name);
    return ok_status();
  }
  return g.generate_expression_guarded(e);
}

}  // namespace

Status Generator::generate_analyze(const Analyze& node) {
  write_keyword("ANALYZE");
  if (!node.options.empty()) {
    for (const Expression& option : node.options) {
      write_space();
      TRY(write_word(*this, option));
    }
  }
  if (node.kind && !node.kind->empty()) {
    write_space();
    write_keyword(*node.kind);
  }
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (!node.columns.empty()) {
    write_raw('(');
    for (std::size_t i = 0; i < node.columns.size(); ++i) {
      if (i) write_raw(", ");
      write_raw(node.columns[i]);
    }
    write_raw(')');
  }
  for (const std::optional<Expression>* part : {&node.partition, &node.mode, &node.expression}) {
    if (!*part) continue;
    write_space();
    TRY(generate_expression_guarded(**part));
  }
  if (!node.properties.empty()) {
    write_space();
    write_keyword(cfg_->properties_keyword);
    write_raw(" (");
    TRY(generate_list(node.properties));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_analyze_statistics(const AnalyzeStatistics& node) {
  write_keyword(node.kind);
  if (node.option) {
    write_space();
    TRY(generate_expression_guarded(*node.option));
  }
  write_space();
  write_keyword("STATISTICS");
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  if (!node.expressions.empty()) {
    write_space();
    TRY(generate_list(node.expressions));
  }
  return ok_status();
}

Status Generator::generate_analyze_histogram(const AnalyzeHistogram& node) {
  TRY(write_word(*this, node.this_));
  write_space();
  write_keyword("HISTOGRAM ON");
  write_space();
  TRY(generate_list(node.expressions));
  if (node.expression) {
    // Without columns the blank after ON already separates the next piece.
    if (!node.expressions.empty()) write_space();
    TRY(generate_expression_guarded(*node.expression));
  }
  if (node.update_options) {
    write_space();
    TRY(generate_expression_guarded(*node.update_options));
    write_space();
    write_keyword("UPDATE");
  }
  return ok_status();
}

Status Generator::generate_analyze_sample(const AnalyzeSample& node) {
  write_keyword("SAMPLE");
  write_space();
  if (node.sample) {
    TRY(generate_expression_guarded(*node.sample));
    write_space();
  }
  write_keyword(node.kind);
  return ok_status();
}

Status Generator::generate_analyze_list_chained_rows(const AnalyzeListChainedRows& node) {
  write_keyword("LIST CHAINED ROWS");
  if (node.expression) {
    write_space();
    write_keyword("INTO");
    write_space();
    TRY(generate_expression_guarded(*node.expression));
  }
  return ok_status();
}

Status Generator::generate_analyze_delete(const AnalyzeDelete& node) {
  write_keyword("DELETE");
  if (node.kind && !node.kind->empty()) {
    write_space();
    write_keyword(*node.kind);
  }
  write_space();
  write_keyword("STATISTICS");
  return ok_status();
}

Status Generator::generate_analyze_validate(const AnalyzeValidate& node) {
  write_keyword("VALIDATE");
  if (!node.kind.empty()) {
    write_space();
    write_keyword(node.kind);
  }
  if (node.this_) {
    write_space();
    TRY(write_word(*this, *node.this_));
  }
  if (node.expression) {
    write_space();
    write_keyword("INTO");
    write_space();
    TRY(generate_expression_guarded(*node.expression));
  }
  return ok_status();
}

Status Generator::generate_declare(const Declare& node) {
  write_keyword("DECLARE");
  write_space();
  if (node.replace) {
    write_keyword("OR");
    write_space();
    write_keyword("REPLACE");
    write_space();
  }
  return generate_list(node.expressions);
}

Status Generator::write_statement_block(std::span<const Expression> statements) {
  if (statements.empty()) {
    write_space();
    return ok_status();
  }
  if (cfg_->pretty) {
    ++indent_level;
    for (const Expression& s : statements) {
      write_newline();
      write_indent();
      TRY(generate_expression_guarded(s));
      write_raw(';');
    }
    --indent_level;
    write_newline();
    write_indent();
    return ok_status();
  }
  for (const Expression& s : statements) {
    write_space();
    TRY(generate_expression_guarded(s));
    write_raw(';');
  }
  write_space();
  return ok_status();
}

Status Generator::generate_try_catch(const TryCatch& node) {
  write_keyword("BEGIN TRY");
  TRY(write_statement_block(node.try_body));
  write_keyword("END TRY");
  if (node.catch_body) {
    write_clause_break();
    write_keyword("BEGIN CATCH");
    TRY(write_statement_block(*node.catch_body));
    write_keyword("END CATCH");
  }
  return ok_status();
}

Status Generator::generate_for_in(const ForIn& node) {
  write_keyword("FOR");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("DO");
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_prepare(const PrepareStatement& node) {
  write_keyword("PREPARE");
  write_space();
  TRY(write_identifier(node.name));
  if (!node.parameter_types.empty()) {
    write_raw(" (");
    for (std::size_t i = 0; i < node.parameter_types.size(); ++i) {
      if (i) write_raw(", ");
      TRY(generate_data_type(node.parameter_types[i]));
    }
    write_raw(')');
  }
  write_space();
  write_keyword("AS");
  write_space();
  return generate_expression_guarded(node.statement);
}

Status Generator::generate_heredoc(const Heredoc& node) {
  if (is(D::DuckDB)) {
    if (const std::string* text = plain_string_text(node.this_)) return write_string_literal(*text);
  }
  write_raw('$');
  if (node.tag) TRY(generate_expression_guarded(*node.tag));
  write_raw('$');
  TRY(generate_expression_guarded(node.this_));
  write_raw('$');
  if (node.tag) TRY(generate_expression_guarded(*node.tag));
  write_raw('$');
  return ok_status();
}

Status Generator::generate_attach(const Attach& node) {
  write_keyword("ATTACH");
  if (node.exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (!node.expressions.empty()) {
    write_raw(" (");
    TRY(generate_list(node.expressions));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_detach(const Detach& node) {
  write_keyword("DETACH");
  if (node.exists) write_keyword(" DATABASE IF EXISTS");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_install(const Install& node) {
  if (node.force) {
    write_keyword("FORCE");
    write_space();
  }
  write_keyword("INSTALL");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.from_) {
    write_space();
    write_keyword("FROM");
    write_space();
    TRY(generate_expression_guarded(*node.from_));
  }
  return ok_status();
}

Status Generator::generate_pragma(const Pragma& node) {
  write_keyword("PRAGMA");
  write_space();
  if (node.schema) {
    TRY(write_identifier(*node.schema));
    write_raw('.');
  }
  TRY(write_identifier(node.name));
  if (node.use_assignment_syntax) {
    write_raw(" = ");
    if (node.value) return generate_expression_guarded(*node.value);
    if (!node.args.empty()) return generate_expression_guarded(node.args.front());
    return ok_status();
  }
  if (!node.args.empty()) {
    write_raw('(');
    TRY(generate_list(node.args));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_summarize(const Summarize& node) {
  write_keyword("SUMMARIZE");
  if (node.table) {
    write_space();
    write_keyword("TABLE");
  }
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_comment_on(const Comment& node) {
  write_keyword("COMMENT");
  if (node.exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  write_keyword("ON");
  if (node.materialized) {
    write_space();
    write_keyword("MATERIALIZED");
  }
  if (!node.kind.empty()) {
    write_space();
    write_keyword(node.kind);
  }
  write_space();
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("IS");
  write_space();
  return generate_expression_guarded(node.expression);
}

Status Generator::generate_spaced_pair(const Expression& first, const Expression& second) {
  TRY(generate_expression_guarded(first));
  write_space();
  return generate_expression_guarded(second);
}

}  // namespace zsql
