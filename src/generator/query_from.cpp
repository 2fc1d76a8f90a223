// FROM lists, joins, table and column references, table-valued items, lateral views,
// sampling, PIVOT and UNPIVOT.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"
#include "generator/query_internal.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

constexpr DialectSet kCommaJoinFamily = {D::BigQuery, D::SQLite, D::Hive, D::Spark, D::ClickHouse, D::Databricks};
constexpr DialectSet kParenthesisedValues = {D::Snowflake, D::Trino, D::Presto, D::Athena};
constexpr DialectSet kApplyJoins = {D::TSQL, D::Fabric};
// Targets that write AS before a table alias without being asked.
constexpr DialectSet kTableAliasAs = {D::PostgreSQL, D::MySQL, D::BigQuery, D::Snowflake, D::DuckDB,
                                      D::SQLite,     D::Hive,  D::Spark,    D::Trino,     D::Presto,
                                      D::Redshift,   D::TSQL,  D::Fabric,   D::Drill};
constexpr DialectSet kVersionWithoutPrefix = {D::Hive, D::Spark, D::Databricks};
// Targets that write a lateral view as a join over the generator call.
constexpr DialectSet kLateralViewJoin = {D::PostgreSQL, D::Snowflake, D::DuckDB, D::Trino,
                                         D::Presto,     D::TSQL,      D::Athena};
// Among those, the targets that turn the call into UNNEST.
constexpr DialectSet kLateralViewUnnest = {D::DuckDB, D::Trino, D::Presto, D::Athena};
using gen_groups::kSparkFamily;
// Sampling unit rules of the sample body.
constexpr DialectSet kUnitAfterSizeOnly = {D::Trino, D::Presto, D::Athena, D::PostgreSQL, D::Snowflake, D::Redshift};

// The words of a join kind: the first form (no hint, not directed) and the head of the
// second form (followed by the hint, DIRECTED and " JOIN"); an empty head means the kind
// has one form only.
struct JoinWords {
  std::string_view plain;
  std::string_view head;
};

JoinWords join_words(const Join& j, bool apply_target) {
  const bool inner = j.use_inner_keyword, outer = j.use_outer_keyword;
  switch (j.kind) {
    case JoinKind::Inner: return inner ? JoinWords{"INNER JOIN", "INNER"} : JoinWords{"JOIN", ""};
    case JoinKind::Left:
      if (outer) return {"LEFT OUTER JOIN", "LEFT OUTER"};
      if (inner) return {"LEFT INNER JOIN", "LEFT INNER"};
      return {"LEFT JOIN", "LEFT"};
    case JoinKind::Right:
      if (outer) return {"RIGHT OUTER JOIN", "RIGHT OUTER"};
      if (inner) return {"RIGHT INNER JOIN", "RIGHT INNER"};
      return {"RIGHT JOIN", "RIGHT"};
    case JoinKind::Full: return outer ? JoinWords{"FULL OUTER JOIN", "FULL OUTER"} : JoinWords{"FULL JOIN", "FULL"};
    case JoinKind::Outer: return {"OUTER JOIN", "OUTER"};
    case JoinKind::Cross: return {"CROSS JOIN", "CROSS"};
    case JoinKind::Natural: return inner ? JoinWords{"NATURAL INNER JOIN", "NATURAL INNER"} : JoinWords{"NATURAL JOIN", "NATURAL"};
    case JoinKind::NaturalLeft:
      return outer ? JoinWords{"NATURAL LEFT OUTER JOIN", "NATURAL LEFT OUTER"} : JoinWords{"NATURAL LEFT JOIN", "NATURAL LEFT"};
    case JoinKind::NaturalRight:
      return outer ? JoinWords{"NATURAL RIGHT OUTER JOIN", "NATURAL RIGHT OUTER"}
                   : JoinWords{"NATURAL RIGHT JOIN", "NATURAL RIGHT"};
    case JoinKind::NaturalFull:
      return outer ? JoinWords{"NATURAL FULL OUTER JOIN", "NATURAL FULL OUTER"} : JoinWords{"NATURAL FULL JOIN", "NATURAL FULL"};
    case JoinKind::Semi: return {"SEMI JOIN", ""};
    case JoinKind::Anti: return {"ANTI JOIN", ""};
    case JoinKind::LeftSemi: return {"LEFT SEMI JOIN", ""};
    case JoinKind::LeftAnti: return {"LEFT ANTI JOIN", ""};
    case JoinKind::RightSemi: return {"RIGHT SEMI JOIN", ""};
    case JoinKind::RightAnti: return {"RIGHT ANTI JOIN", ""};
    case JoinKind::CrossApply: return {apply_target ? "CROSS APPLY" : "INNER JOIN LATERAL", ""};
    case JoinKind::OuterApply: return {apply_target ? "OUTER APPLY" : "LEFT JOIN LATERAL", ""};
    case JoinKind::AsOf: return {"ASOF JOIN", ""};
    case JoinKind::AsOfLeft: return {outer ? "ASOF LEFT OUTER JOIN" : "ASOF LEFT JOIN", ""};
    case JoinKind::AsOfRight: return {outer ? "ASOF RIGHT OUTER JOIN" : "ASOF RIGHT JOIN", ""};
    case JoinKind::Lateral: return {"LATERAL JOIN", ""};
    case JoinKind::LeftLateral: return {outer ? "LEFT OUTER LATERAL JOIN" : "LEFT LATERAL JOIN", ""};
    case JoinKind::Straight: return {"STRAIGHT_JOIN", ""};
    case JoinKind::Implicit: return {",", ""};
    case JoinKind::Array: return {"ARRAY JOIN", ""};
    case JoinKind::LeftArray: return {"LEFT ARRAY JOIN", ""};
    case JoinKind::Paste: return {"PASTE JOIN", ""};
    case JoinKind::Positional: return {"POSITIONAL JOIN", ""};
  }
  return {"JOIN", ""};
}

// The kind word of a join in ClickHouse's modifier form.
std::string_view clickhouse_kind_word(const Join& j) {
  const bool inner = j.use_inner_keyword, outer = j.use_outer_keyword;
  switch (j.kind) {
    case JoinKind::Inner: return inner ? "INNER" : "";
    case JoinKind::Left: return outer ? "LEFT OUTER" : inner ? "LEFT INNER" : "LEFT";
    case JoinKind::Right: return outer ? "RIGHT OUTER" : inner ? "RIGHT INNER" : "RIGHT";
    case JoinKind::Full: return outer ? "FULL OUTER" : "FULL";
    default: return "";
  }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// ---- FROM ----

Status Generator::generate_from(const From& node) {
  write_keyword("FROM");
  write_space();
  bool has_sample = false;
  for (const Expression& e : node.expressions) has_sample = has_sample || e.is(K::TableSample);
  const bool cross = target_in(kCommaJoinFamily) && !has_sample &&
                     source_unset_or_in(cfg_->source_dialect, kCommaJoinFamily);
  const bool paren_values = generic_target() || target_in(kParenthesisedValues);
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    if (i) write_raw(cross ? " CROSS JOIN " : ", ");
    TRY(write_from_item(node.expressions[i], paren_values));
    for (const std::string& c : from_item_trailing_comments(node.expressions[i])) {
      write_space();
      write_comment(c);
    }
  }
  return ok_status();
}

Status Generator::write_from_item(const Expression& item, bool parenthesised_values) {
  if (parenthesised_values && item.is(K::Values)) {
    const Values& v = item.as<Values>();
    write_raw('(');
    write_keyword("VALUES");
    for (std::size_t i = 0; i < v.expressions.size(); ++i) {
      if (i) write_raw(',');
      write_raw(" (");
      TRY(generate_list(v.expressions[i].expressions));
      write_raw(')');
    }
    write_raw(')');
    if (v.alias) {
      write_space();
      write_keyword("AS");
      write_space();
      TRY(write_identifier(*v.alias));
      TRY(write_column_alias_list(v.column_aliases));
    }
    return ok_status();
  }
  return generate_expression_guarded(item);
}

// ---- joins ----

Status Generator::generate_join(const Join& j) {
  const bool pretty = cfg_->pretty;
  if (j.kind == JoinKind::Implicit) {
    write_raw(',');
    if (pretty) {
      write_newline();
      write_indent();
    } else {
      write_space();
    }
    return generate_expression_guarded(j.this_);
  }
  if (pretty) {
    write_newline();
    write_indent();
  } else {
    write_space();
  }
  const bool has_hint = cfg_->join_hints && j.join_hint.has_value();

  // ClickHouse keeps GLOBAL and the strictness word in the hint text.
  std::string clickhouse_words;
  if (is(D::ClickHouse) && j.join_hint) {
    bool global = false;
    std::string_view strictness;
    std::string_view text = *j.join_hint;
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && is_space(text[i])) ++i;
      std::size_t start = i;
      while (i < text.size() && !is_space(text[i])) ++i;
      std::string_view w = text.substr(start, i - start);
      if (w.empty()) continue;
      if (ascii_iequals(w, "global")) global = true;
      else if (ascii_iequals(w, "any")) strictness = "ANY";
      else if (ascii_iequals(w, "all")) strictness = "ALL";
      else if (ascii_iequals(w, "semi")) strictness = "SEMI";
      else if (ascii_iequals(w, "anti")) strictness = "ANTI";
      else if (ascii_iequals(w, "asof")) strictness = "ASOF";
    }
    if (global || !strictness.empty()) {
      auto add = [&](std::string_view w) {
        if (w.empty()) return;
        if (!clickhouse_words.empty()) clickhouse_words.push_back(' ');
        clickhouse_words += w;
      };
      if (global) add("GLOBAL");
      add(clickhouse_kind_word(j));
      add(strictness);
      add("JOIN");
    }
  }

  if (!j.comments.empty()) {
    if (pretty) {
      while (!output.empty() && is_space(output.back())) output.pop_back();
      for (const std::string& c : j.comments) {
        write_newline();
        write_indent();
        write_comment(c);
      }
      write_newline();
      write_indent();
    } else {
      for (const std::string& c : j.comments) {
        write_comment(c);
        write_space();
      }
    }
  }

  if (!clickhouse_words.empty()) {
    write_keyword(clickhouse_words);
  } else {
    const JoinWords words = join_words(j, generic_target() || target_in(kApplyJoins));
    const bool directed_only = j.kind == JoinKind::Outer || j.kind == JoinKind::Cross || j.kind == JoinKind::Natural ||
                               j.kind == JoinKind::NaturalLeft || j.kind == JoinKind::NaturalRight ||
                               j.kind == JoinKind::NaturalFull;
    const bool two_forms = !words.head.empty() || (j.kind == JoinKind::Inner && !j.use_inner_keyword);
    const bool second = two_forms && (j.directed || (!directed_only && has_hint));
    if (!second) {
      write_keyword(words.plain);
    } else if (j.kind == JoinKind::Inner && !j.use_inner_keyword) {
      if (has_hint) {
        write_keyword(trim(*j.join_hint));
        write_space();
      }
      if (j.directed) write_keyword("DIRECTED ");
      write_keyword("JOIN");
    } else {
      write_keyword(words.head);
      if (has_hint && !directed_only) {
        write_space();
        write_keyword(*j.join_hint);
      }
      if (j.directed) write_keyword(" DIRECTED");
      write_keyword(" JOIN");
    }
  }

  if ((j.kind == JoinKind::Array || j.kind == JoinKind::LeftArray) && j.this_.is(K::Tuple)) {
    const auto& items = j.this_.as<Tuple>().expressions;
    for (std::size_t i = 0; i < items.size(); ++i) {
      write_raw(i ? ", " : " ");
      TRY(generate_expression_guarded(items[i]));
    }
  } else {
    write_space();
    TRY(generate_expression_guarded(j.this_));
  }

  if (!j.deferred_condition) {
    if (j.match_condition) {
      write_space();
      write_keyword("MATCH_CONDITION");
      write_raw(" (");
      TRY(generate_expression_guarded(*j.match_condition));
      write_raw(')');
    }
    if (j.on) {
      if (pretty) {
        write_newline();
        ++indent_level;
        write_indent();
        write_keyword("ON");
        write_space();
        TRY(write_join_condition_pretty(*j.on));
        --indent_level;
      } else {
        write_space();
        write_keyword("ON");
        write_space();
        TRY(generate_expression_guarded(*j.on));
      }
    }
    if (!j.using_.empty()) {
      if (pretty) {
        write_newline();
        ++indent_level;
        write_indent();
      } else {
        write_space();
      }
      write_keyword("USING");
      write_raw(" (");
      for (std::size_t i = 0; i < j.using_.size(); ++i) {
        if (i) write_raw(", ");
        TRY(write_identifier(j.using_[i]));
      }
      write_raw(')');
      if (pretty) --indent_level;
    }
  }
  for (const Expression& p : j.pivots) {
    write_space();
    TRY(generate_expression_guarded(p));
  }
  return ok_status();
}

Status Generator::write_join_list_pretty(std::span<const Join> joins) {
  std::size_t i = 0;
  while (i < joins.size()) {
    const Join& j = joins[i];
    if (!j.deferred_condition) {
      TRY(generate_join(j));
      ++i;
      continue;
    }
    TRY(generate_join(j));  // the condition parts of a deferred join are left out by the writer
    std::size_t k = i + 1;
    ++indent_level;
    while (k < joins.size() && !joins[k].deferred_condition && joins[k].nesting_group == j.nesting_group) {
      Status s = generate_join(joins[k]);
      if (!s.ok()) {
        --indent_level;
        return s;
      }
      ++k;
    }
    --indent_level;
    TRY(write_deferred_join_condition(j));
    i = k;
  }
  return ok_status();
}

Status Generator::write_deferred_join_condition(const Join& j) {
  const bool pretty = cfg_->pretty;
  if (j.match_condition) {
    write_space();
    write_keyword("MATCH_CONDITION");
    write_raw(" (");
    TRY(generate_expression_guarded(*j.match_condition));
    write_raw(')');
  }
  if (j.on) {
    if (pretty) {
      ++indent_level;
      write_newline();
      write_indent();
      write_keyword("ON");
      write_space();
      TRY(write_join_condition_pretty(*j.on));
      --indent_level;
    } else {
      write_space();
      write_keyword("ON");
      write_space();
      TRY(generate_expression_guarded(*j.on));
    }
  }
  if (!j.using_.empty()) {
    if (pretty) {
      ++indent_level;
      write_newline();
      write_indent();
    } else {
      write_space();
    }
    write_keyword("USING");
    write_raw(" (");
    for (std::size_t i = 0; i < j.using_.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(j.using_[i]));
    }
    write_raw(')');
    if (pretty) --indent_level;
  }
  return ok_status();
}

Status Generator::write_join_condition_pretty(const Expression& condition) {
  if (condition.is(K::And)) {
    if (auto operands = flatten_logical_chain(condition.as<BinaryOp>(), K::And)) {
      for (std::size_t i = 0; i < operands->size(); ++i) {
        if (i) {
          write_newline();
          write_indent();
          write_keyword("AND");
          write_space();
        }
        TRY(generate_expression_guarded(*(*operands)[i]));
      }
      return ok_status();
    }
  }
  return generate_expression_guarded(condition);
}

Status Generator::generate_join_hint(const JoinHint& node) {
  TRY(generate_expression_guarded(node.this_));
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

// ---- table and column references ----

Status Generator::generate_table_ref(const TableRef& t) {
  if (t.only) {
    write_keyword("ONLY");
    write_space();
  }
  if (t.identifier_func) {
    TRY(generate_expression_guarded(*t.identifier_func));
    if (!t.name.name.empty()) {
      if (t.catalog) {
        write_raw('.');
        TRY(write_identifier(*t.catalog));
      }
      if (t.schema) {
        write_raw('.');
        TRY(write_identifier(*t.schema));
      }
      write_raw('.');
      TRY(write_identifier(t.name));
    }
  } else {
    if (t.catalog) {
      TRY(write_identifier(*t.catalog));
      write_raw('.');
    }
    if (t.schema) {
      TRY(write_identifier(*t.schema));
      write_raw('.');
    }
    TRY(write_identifier(t.name));
  }
  if (t.changes) {
    write_space();
    TRY(generate_changes(*t.changes));
  }
  if (!t.partitions.empty()) {
    write_space();
    write_keyword("PARTITION");
    TRY(write_column_alias_list(t.partitions));
  }
  if (t.when && !t.changes && !is(D::DuckDB)) {
    write_space();
    TRY(generate_historical_data(*t.when));
  }
  if (t.system_time && !is(D::BigQuery)) {
    write_space();
    write_raw(*t.system_time);
  }
  if (t.version) {
    write_space();
    TRY(generate_version(*t.version));
  }
  if (cfg_->tablesample_before_alias) TRY(generate_table_ref_sample(t));
  const bool hold_hints = is(D::SQLite) && has_sqlite_index_hint(t.hints);
  if (!hold_hints) {
    for (const Expression& h : t.hints) {
      write_space();
      TRY(generate_expression_guarded(h));
    }
  }
  if (t.alias) {
    write_space();
    const bool as = !is(D::Oracle) && (t.alias_explicit_as || (!t.name.name.empty() && t.name.name[0] == '@') ||
                                       generic_target() || target_in(kTableAliasAs));
    if (as) {
      write_keyword("AS");
      write_space();
    }
    TRY(write_identifier(*t.alias));
    if (cfg_->table_alias_columns) TRY(write_column_alias_list(t.column_aliases));
  }
  if (is(D::BigQuery) && t.system_time) {
    write_space();
    write_raw(*t.system_time);
  }
  if (is(D::DuckDB) && !t.changes && t.when) {
    write_space();
    TRY(generate_historical_data(*t.when));
  }
  if (!cfg_->tablesample_before_alias) TRY(generate_table_ref_sample(t));
  if (hold_hints) {
    for (const Expression& h : t.hints) {
      write_space();
      TRY(generate_expression_guarded(h));
    }
  }
  if (t.final_ && is(D::ClickHouse)) {
    write_space();
    write_keyword("FINAL");
  }
  for (const std::string& c : t.trailing_comments) {
    write_space();
    write_comment(c);
  }
  return ok_status();
}

Status Generator::generate_column(const Column& c) {
  if (c.table) {
    if (is(D::Exasol) && !c.table->quoted && ascii_iequals(c.table->name, "local"))
      write_raw("LOCAL");
    else
      TRY(write_identifier(*c.table));
    write_raw('.');
  }
  if (c.table && is(D::PostgreSQL) && !c.name.quoted &&
      (ascii_iequals(c.name.name, "true") || ascii_iequals(c.name.name, "false") || ascii_iequals(c.name.name, "null")))
    write_raw(c.name.name);
  else
    TRY(write_identifier(c.name));
  if (c.join_mark && cfg_->outer_join_marker) write_raw(" (+)");
  for (const std::string& comment : c.trailing_comments) {
    write_space();
    write_comment(comment);
  }
  return ok_status();
}

Status Generator::generate_table_alias(const TableAlias& node) {
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  if (!node.columns.empty()) {
    write_raw('(');
    TRY(generate_list(node.columns));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_version(const Version& node) {
  if (is(D::Dremio)) {
    write_keyword("AT");
    write_space();
    const bool snapshot = node.this_.is(K::Identifier) && ascii_iequals(node.this_.as<Identifier>().name, "version");
    write_keyword(snapshot ? "SNAPSHOT" : "TIMESTAMP");
  } else {
    if (!target_in(kVersionWithoutPrefix)) {
      write_keyword("FOR");
      write_space();
    }
    if (node.this_.is(K::Identifier))
      write_keyword(node.this_.as<Identifier>().name);
    else
      TRY(generate_expression_guarded(node.this_));
    write_space();
    write_keyword(node.kind);
  }
  if (node.expression) {
    write_space();
    TRY(generate_expression_guarded(*node.expression));
  }
  return ok_status();
}

Status Generator::generate_changes(const Changes& node) {
  write_keyword("CHANGES");
  write_raw(" (");
  if (node.information) {
    write_keyword("INFORMATION");
    write_raw(" => ");
    TRY(generate_expression_guarded(*node.information));
  }
  write_raw(')');
  if (node.at_before) {
    write_space();
    TRY(generate_expression_guarded(*node.at_before));
  }
  if (node.end) {
    write_space();
    TRY(generate_expression_guarded(*node.end));
  }
  return ok_status();
}

Status Generator::generate_rows_from(const RowsFrom& node) {
  write_keyword("ROWS FROM");
  write_raw(" (");
  for (std::size_t i = 0; i < node.expressions.size(); ++i) {
    const Expression& e = node.expressions[i];
    if (i) write_raw(", ");
    if (e.is(K::Tuple) && e.as<Tuple>().expressions.size() == 2) {
      const auto& pair = e.as<Tuple>().expressions;
      TRY(generate_expression_guarded(pair[0]));
      write_space();
      write_keyword("AS");
      write_space();
      TRY(generate_expression_guarded(pair[1]));
    } else {
      TRY(generate_expression_guarded(e));
    }
  }
  write_raw(')');
  if (node.ordinality) {
    write_space();
    write_keyword("WITH ORDINALITY");
  }
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(generate_expression_guarded(*node.alias));
  }
  return ok_status();
}

Status Generator::generate_lateral(const Lateral& node) {
  if (node.view) {
    write_keyword("LATERAL VIEW");
    if (node.outer) {
      write_space();
      write_keyword("OUTER");
    }
    write_space();
    TRY(generate_expression_guarded(node.this_));
    if (node.alias) {
      write_space();
      write_raw(*node.alias);
    }
    return ok_status();
  }
  write_keyword("LATERAL");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.ordinality) {
    write_space();
    write_keyword("WITH ORDINALITY");
  }
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    write_raw(*node.alias);
    if (!node.column_aliases.empty()) {
      write_raw('(');
      for (std::size_t i = 0; i < node.column_aliases.size(); ++i) {
        if (i) write_raw(", ");
        write_raw(node.column_aliases[i]);
      }
      write_raw(')');
    }
  }
  return ok_status();
}

// ---- lateral views and joined tables ----

Status Generator::generate_lateral_view(const LateralView& view, std::size_t position) {
  const bool pretty = cfg_->pretty;
  if (pretty) {
    write_newline();
    write_indent();
  } else {
    write_space();
  }
  auto column_list = [&]() -> Status {
    for (std::size_t i = 0; i < view.column_aliases.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(view.column_aliases[i]));
    }
    return ok_status();
  };
  if (!target_in(kLateralViewJoin)) {
    write_keyword("LATERAL VIEW");
    if (view.outer) write_keyword(" OUTER");
    if (pretty) {
      write_newline();
      write_indent();
    } else {
      write_space();
    }
    TRY(generate_expression_guarded(view.this_));
    if (view.table_alias) {
      write_space();
      TRY(write_identifier(*view.table_alias));
    }
    if (!view.column_aliases.empty()) {
      write_space();
      write_keyword("AS");
      write_space();
      TRY(column_list());
    }
    return ok_status();
  }

  // Classify the generator call.
  std::vector<const Expression*> arrays;
  bool positional = false, inline_call = false;
  if (view.this_.is(K::Explode)) {
    arrays.push_back(&view.this_.as<UnaryFunc>().this_);
  } else if (view.this_.is(K::Unnest)) {
    const UnnestFunc& u = view.this_.as<UnnestFunc>();
    arrays.push_back(&u.this_);
    for (const Expression& e : u.expressions) arrays.push_back(&e);
  } else if (view.this_.is(K::Function)) {
    const Function& f = view.this_.as<Function>();
    const bool explode = ascii_iequals(f.name, "explode") || ascii_iequals(f.name, "explode_outer");
    positional = ascii_iequals(f.name, "posexplode") || ascii_iequals(f.name, "posexplode_outer");
    inline_call = ascii_iequals(f.name, "inline");
    if (explode || positional || inline_call)
      for (const Expression& a : f.args) arrays.push_back(&a);
  }

  write_keyword(view.outer ? "LEFT JOIN LATERAL" : "CROSS JOIN");
  write_space();
  auto alias_part = [&]() -> Status {
    if (view.table_alias) {
      write_space();
      write_keyword("AS");
      write_space();
      TRY(write_identifier(*view.table_alias));
      if (!view.column_aliases.empty()) {
        write_raw('(');
        TRY(column_list());
        write_raw(')');
      }
    } else if (!view.column_aliases.empty()) {
      write_space();
      write_keyword("AS");
      write_raw(" t(");
      TRY(column_list());
      write_raw(')');
    }
    return ok_status();
  };

  if (target_in(kLateralViewUnnest) && !arrays.empty()) {
    // Array arguments adapted to the target's array constructor.
    std::vector<Expression> adapted;
    adapted.reserve(arrays.size());
    for (const Expression* a : arrays) {
      const Function* f = a->is(K::Function) ? &a->as<Function>() : nullptr;
      const bool array_call = f && ascii_iequals(f->name, "array");
      if (array_call && ((is(D::DuckDB) && f->args.size() == 1) || (!is(D::DuckDB) && !f->args.empty()))) {
        ArrayConstructor c;
        for (const Expression& arg : f->args) c.expressions.push_back(arg.clone());
        c.bracket_notation = true;
        adapted.push_back(Expression::make<K::ArrayFunc>(std::move(c)));
      } else {
        adapted.push_back(a->clone());
      }
    }
    auto array_list = [&]() -> Status { return generate_list(adapted); };
    if (positional) {
      std::string pos = "pos";
      std::vector<std::string> values;
      if (view.column_aliases.empty()) {
        values.emplace_back("col");
      } else {
        pos = view.column_aliases[0].name;
        if (view.column_aliases.size() == 1) {
          values.emplace_back("col");
        } else {
          for (std::size_t i = 1; i < view.column_aliases.size(); ++i) values.push_back(view.column_aliases[i].name);
        }
      }
      if (!view.outer) write_keyword("LATERAL");
      write_raw(view.outer ? "(" : " (");
      write_keyword("SELECT");
      write_space();
      write_raw(pos);
      write_raw(" - 1");
      write_space();
      write_keyword("AS");
      write_space();
      write_raw(pos);
      for (const std::string& v : values) {
        write_raw(", ");
        write_raw(v);
      }
      write_space();
      write_keyword("FROM");
      write_space();
      write_keyword("UNNEST");
      write_raw('(');
      TRY(array_list());
      write_raw(") ");
      write_keyword("WITH ORDINALITY");
      write_space();
      write_keyword("AS");
      write_space();
      if (view.table_alias)
        TRY(write_identifier(*view.table_alias));
      else
        write_raw('t');
      write_raw('(');
      for (const std::string& v : values) {
        write_raw(v);
        write_raw(", ");
      }
      write_raw(pos);
      write_raw("))");
    } else if (inline_call && is(D::DuckDB)) {
      if (!view.outer) write_keyword("LATERAL");
      write_raw(view.outer ? "(" : " (");
      write_keyword("SELECT");
      write_space();
      write_keyword("UNNEST");
      write_raw('(');
      TRY(array_list());
      write_raw(", ");
      write_keyword("max_depth");
      write_raw(" => 2))");
      if (view.table_alias) {
        TRY(alias_part());
      } else if (!view.column_aliases.empty()) {
        write_space();
        write_keyword("AS");
        write_raw(" _u_");
        write_u64(position);
        write_raw('(');
        TRY(column_list());
        write_raw(')');
      }
    } else {
      write_keyword("UNNEST");
      write_raw('(');
      TRY(array_list());
      write_raw(')');
      TRY(alias_part());
    }
  } else {
    if (!view.outer) {
      write_keyword("LATERAL");
      write_space();
    }
    TRY(generate_expression_guarded(view.this_));
    TRY(alias_part());
  }
  if (view.outer) write_keyword(" ON TRUE");
  return ok_status();
}

Status Generator::generate_joined_table(const JoinedTable& node) {
  write_raw('(');
  TRY(generate_expression_guarded(node.left));
  for (const Join& j : node.joins) TRY(generate_join(j));
  for (std::size_t i = 0; i < node.lateral_views.size(); ++i) TRY(generate_lateral_view(node.lateral_views[i], i));
  write_raw(')');
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(write_identifier(*node.alias));
  }
  return ok_status();
}

// ---- sampling ----

Status Generator::write_sample_spec(const Sample& s) {
  if (s.method == SampleMethod::Bucket) {
    write_raw(" (");
    write_keyword("BUCKET");
    write_space();
    if (s.bucket_numerator) TRY(generate_expression_guarded(*s.bucket_numerator));
    write_space();
    write_keyword("OUT OF");
    write_space();
    if (s.bucket_denominator) TRY(generate_expression_guarded(*s.bucket_denominator));
    if (s.bucket_field) {
      write_space();
      write_keyword("ON");
      write_space();
      TRY(generate_expression_guarded(*s.bucket_field));
    }
    write_raw(')');
    return ok_status();
  }
  static constexpr std::string_view kMethods[] = {"BERNOULLI", "SYSTEM", "BLOCK", "ROW", "SYSTEM", "", "RESERVOIR"};
  if (!target_in(kSparkFamily) && !s.suppress_method_output) {
    if (s.explicit_method) {
      write_space();
      write_keyword(kMethods[static_cast<std::size_t>(s.method)]);
    } else if (is(D::Snowflake) || (target_in({D::PostgreSQL, D::Redshift}) && s.method == SampleMethod::Bernoulli)) {
      write_space();
      write_keyword("BERNOULLI");
    }
  }
  const bool parens = cfg_->tablesample_size_parens;
  if (parens) {
    write_raw(" (");
    TRY(generate_expression_guarded(s.size));
  } else {
    write_space();
    if (s.size.is(K::Tuple))
      TRY(generate_list(s.size.as<Tuple>().expressions));
    else
      TRY(generate_expression_guarded(s.size));
  }
  bool unit;
  if (target_in(kUnitAfterSizeOnly))
    unit = s.unit_after_size;
  else if (target_in(kSparkFamily))
    unit = true;
  else
    unit = s.unit_after_size || s.explicit_method;
  if (unit) {
    write_space();
    // A size read with ROWS after it stays a row count whatever method word stood before it.
    const bool rows = s.method == SampleMethod::Row || s.method == SampleMethod::Bucket ||
                      s.method == SampleMethod::Reservoir || (s.unit_after_size && !s.is_percent);
    write_keyword(s.is_percent ? "PERCENT" : rows ? "ROWS" : "PERCENT");
  }
  if (is(D::ClickHouse) && s.offset) {
    write_space();
    write_keyword("OFFSET");
    write_space();
    TRY(generate_expression_guarded(*s.offset));
  }
  if (parens) write_raw(')');
  return ok_status();
}

Status Generator::generate_table_ref_sample(const TableRef& table) {
  if (!table.table_sample) return ok_status();
  const Sample& s = *table.table_sample;
  write_space();
  write_keyword(s.is_using_sample ? std::string_view("USING SAMPLE") : cfg_->tablesample_keyword);
  TRY(write_sample_spec(s));
  if (s.seed) {
    write_space();
    write_keyword(cfg_->tablesample_seed_keyword);
    write_raw(" (");
    TRY(generate_expression_guarded(*s.seed));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_table_sample(const TableSample& node) {
  if (node.this_ && node.sample) {
    const Sample& s = *node.sample;
    auto clause = [&]() -> Status {
      write_keyword(cfg_->tablesample_keyword);
      TRY(write_sample_spec(s));
      if (s.seed) {
        write_space();
        write_keyword(s.use_seed_keyword && !target_in(kSparkFamily) ? "SEED" : "REPEATABLE");
        write_raw(" (");
        TRY(generate_expression_guarded(*s.seed));
        write_raw(')');
      }
      return ok_status();
    };
    const Expression& t = *node.this_;
    if (cfg_->tablesample_before_alias && t.is(K::Alias)) {
      const Alias& a = t.as<Alias>();
      TRY(generate_expression_guarded(a.this_));
      write_space();
      TRY(clause());
      write_space();
      write_keyword("AS");
      write_space();
      return write_identifier(a.alias);
    }
    if (cfg_->tablesample_before_alias && t.is(K::Subquery) && t.as<Subquery>().alias) {
      Subquery copy = clone(t.as<Subquery>());
      Identifier alias = std::move(*copy.alias);
      copy.alias.reset();
      copy.column_aliases.clear();
      TRY(with_stack_check([&] { return generate_subquery(copy); }));
      write_space();
      TRY(clause());
      write_space();
      write_keyword("AS");
      write_space();
      return write_identifier(alias);
    }
    TRY(generate_expression_guarded(t));
    write_space();
    return clause();
  }
  write_keyword(cfg_->tablesample_keyword);
  if (node.method) {
    write_space();
    write_keyword(*node.method);
  } else if (is(D::Snowflake)) {
    write_space();
    write_keyword("BERNOULLI");
  }
  if (node.bucket_numerator && node.bucket_denominator) {
    write_space();
    write_keyword("BUCKET");
    write_space();
    TRY(generate_expression_guarded(*node.bucket_numerator));
    write_space();
    write_keyword("OUT OF");
    write_space();
    TRY(generate_expression_guarded(*node.bucket_denominator));
    if (node.bucket_field) {
      write_space();
      write_keyword("ON");
      write_space();
      TRY(generate_expression_guarded(*node.bucket_field));
    }
  } else if (!node.expressions.empty()) {
    write_raw(" (");
    TRY(generate_list(node.expressions));
    write_raw(')');
  } else if (node.percent) {
    write_raw(" (");
    TRY(generate_expression_guarded(*node.percent));
    write_space();
    write_keyword("PERCENT");
    write_raw(')');
  }
  return ok_status();
}

// ---- PIVOT and UNPIVOT ----

Status Generator::generate_pivot(const Pivot& node) {
  const std::string_view k = node.unpivot ? "UNPIVOT" : "PIVOT";
  const bool null_source = node.this_.is(K::Null);
  if (node.with) {
    TRY(generate_with(*node.with));
    write_space();
  }
  if (node.unpivot && node.expressions.empty() && node.fields.empty() && node.using_.empty() && !node.into &&
      !null_source) {
    write_keyword("UNPIVOT");
    write_space();
    TRY(generate_expression_guarded(node.this_));
    if (node.alias) {
      write_space();
      write_keyword("AS");
      write_space();
      write_raw(node.alias->name);
    }
    return ok_status();
  }
  const bool statement_form =
      !node.using_.empty() || node.into || (node.fields.empty() && !node.expressions.empty() && !null_source);
  if (statement_form) {
    write_keyword(k);
    write_space();
    TRY(generate_expression_guarded(node.this_));
    if (!node.expressions.empty()) {
      write_space();
      write_keyword("ON");
      write_space();
      TRY(generate_list(node.expressions));
    }
    if (node.into) {
      write_space();
      write_keyword("INTO");
      write_space();
      TRY(generate_expression_guarded(*node.into));
    }
    if (!node.using_.empty()) {
      write_space();
      write_keyword("USING");
      write_space();
      TRY(generate_list(node.using_));
    }
    if (node.group) {
      write_space();
      TRY(generate_expression_guarded(*node.group));
    }
  } else {
    if (!null_source) {
      TRY(generate_expression_guarded(node.this_));
      write_space();
    }
    write_keyword(k);
    write_raw('(');
    TRY(generate_list(node.expressions));
    if (!node.fields.empty()) {
      if (!node.expressions.empty()) write_space();
      write_keyword("FOR");
      write_space();
      TRY(generate_list(node.fields, " "));
    }
    if (node.default_on_null) {
      write_space();
      write_keyword("DEFAULT ON NULL");
      write_raw(" (");
      TRY(generate_expression_guarded(*node.default_on_null));
      write_raw(')');
    }
    if (node.group) {
      write_space();
      TRY(generate_expression_guarded(*node.group));
    }
    write_raw(')');
  }
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(write_identifier(*node.alias));
    TRY(write_column_alias_list(node.alias_columns));
  }
  return ok_status();
}

Status Generator::generate_unpivot(const Unpivot& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("UNPIVOT");
  if (node.include_nulls.has_value()) {
    write_space();
    write_keyword(*node.include_nulls ? "INCLUDE NULLS" : "EXCLUDE NULLS");
    write_space();
  }
  write_raw('(');
  if (node.value_column_parenthesized) write_raw('(');
  TRY(write_identifier(node.value_column));
  for (const Identifier& extra : node.extra_value_columns) {
    write_raw(", ");
    TRY(write_identifier(extra));
  }
  if (node.value_column_parenthesized) write_raw(')');
  write_space();
  write_keyword("FOR");
  write_space();
  TRY(write_identifier(node.name_column));
  write_space();
  write_keyword("IN");
  write_raw(" (");
  TRY(generate_list(node.columns));
  write_raw("))");
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(write_identifier(*node.alias));
    TRY(write_column_alias_list(node.alias_columns));
  }
  return ok_status();
}

Status Generator::generate_pivot_any(const PivotAny& node) {
  write_keyword("ANY");
  if (node.this_) {
    write_space();
    TRY(generate_expression_guarded(*node.this_));
  }
  return ok_status();
}

Status Generator::generate_pivot_alias(const PivotAlias& node) {
  TRY(generate_expression_guarded(node.this_));
  write_space();
  write_keyword("AS");
  write_space();
  if (cfg_->pivot_alias_identifier && node.alias.is(K::Literal)) {
    const Literal& l = node.alias.as<Literal>();
    if (const auto* s = l.get_if<Literal::String>()) return write_identifier(identifier_new(s->value));
    if (const auto* n = l.get_if<Literal::Number>()) return write_identifier(identifier_new_quoted(n->value));
  }
  return generate_expression_guarded(node.alias);
}

// ---- calls held by name ----

Status Generator::generate_anonymous_call(const Expression& name, std::span<const Expression> arguments) {
  if (name.is(K::Identifier))
    write_raw(name.as<Identifier>().name);
  else if (name.is(K::Var))
    write_raw(name.as<Var>().this_);
  else
    TRY(generate_expression_guarded(name));
  write_raw('(');
  TRY(generate_list(arguments));
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
