// CREATE TABLE: the head, the forms that end early (T-SQL SELECT INTO, clones, USING
// TEMPLATE, PARTITION OF), the column list and the tail; the system-versioning option, the
// projection aliasing of the T-SQL form, TiDB table options and FLASHBACK TABLE.
#include <charconv>
#include <cstdlib>

#include "core/stack_guard.hpp"
#include "generator/ddl_internal.hpp"
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;
using ddl::iequals;

// Targets that keep a table list made only of LIKE constraints in parentheses.
constexpr DialectSet kParenthesizedLike = {D::PostgreSQL, D::Trino,       D::Presto,   D::Redshift,
                                           D::Athena,     D::Materialize, D::RisingWave, D::CockroachDB};
// Targets whose property lists are written TBLPROPERTIES (...) or PROPERTIES (...).
constexpr DialectSet kTblpropertiesTargets = {D::Hive, D::Spark, D::Databricks, D::Athena};
constexpr DialectSet kPropertiesTargets = {D::Doris, D::StarRocks};
// Targets that take every MySQL-style table option, and those that keep only COMMENT.
constexpr DialectSet kMySQLTableOptions = {D::MySQL, D::Doris, D::StarRocks, D::SingleStore, D::TiDB};
constexpr DialectSet kCommentOnlyTableOption = {D::Hive, D::Spark, D::Databricks, D::Athena};

bool is_teradata_modifier(std::string_view m) {
  if (iequals(m, "SET") || iequals(m, "MULTISET") || iequals(m, "VOLATILE")) return true;
  std::string upper = to_ascii_uppercase(m);
  std::string_view u = upper;
  return u.find("VOLATILE") != std::string_view::npos || u.starts_with("SET ") || u.starts_with("MULTISET ");
}

bool all_constraints_are(std::span<const TableConstraint> constraints, TableConstraint::Tag tag) {
  for (const TableConstraint& c : constraints)
    if (c.tag() != tag) return false;
  return true;
}

std::string_view teradata_index_keyword(TeradataIndexKind kind) {
  switch (kind) {
    case TeradataIndexKind::NoPrimary: return "NO PRIMARY INDEX";
    case TeradataIndexKind::Primary: return "PRIMARY INDEX";
    case TeradataIndexKind::PrimaryAmp: return "PRIMARY AMP INDEX";
    case TeradataIndexKind::Unique: return "UNIQUE INDEX";
    case TeradataIndexKind::UniquePrimary: return "UNIQUE PRIMARY INDEX";
    case TeradataIndexKind::Secondary: return "INDEX";
  }
  return "INDEX";
}

// The whole text is a 64-bit floating-point number (decimal or exponent notation).
bool parses_as_float(std::string_view text) {
  if (text.empty()) return false;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

void alias_projection_list(std::vector<Expression>& projections);

void alias_bare_projections_in(Expression& e) {
  bool ran = stack_guard::try_run([&] {
    switch (e.kind()) {
      case K::Select: {
        Select& select = e.as<Select>();
        alias_projection_list(select.expressions);
        if (select.from)
          for (Expression& item : select.from->expressions) alias_bare_projections_in(item);
        break;
      }
      case K::Subquery: alias_bare_projections_in(e.as<Subquery>().this_); break;
      case K::Paren: alias_bare_projections_in(e.as<Paren>().this_); break;
      default: break;
    }
  });
  (void)ran;  // without stack left the query is written as it stands
}

Expression alias_of_self(Expression projection, const Identifier& name) {
  Alias alias;
  alias.alias = clone(name);
  alias.this_ = std::move(projection);
  return Expression::make<K::Alias>(std::move(alias));
}

void alias_projection_list(std::vector<Expression>& projections) {
  for (Expression& p : projections) {
    switch (p.kind()) {
      case K::Identifier: {
        Identifier name = clone(p.as<Identifier>());
        p = alias_of_self(p.take(), name);
        break;
      }
      case K::Column: {
        Identifier name = clone(p.as<Column>().name);
        p = alias_of_self(p.take(), name);
        break;
      }
      case K::Subquery: alias_bare_projections_in(p); break;
      default: break;
    }
  }
}

}  // namespace

Expression Generator::alias_bare_projections(Expression query) {
  alias_bare_projections_in(query);
  return query;
}

Status Generator::generate_create_table(const CreateTable& node) {
  ddl::FlagRestore restore_quoting(in_ddl_context);
  if (is(D::Athena)) {
    bool external = node.table_modifier && iequals(*node.table_modifier, "EXTERNAL");
    in_ddl_context = external || !node.as_select;
  }

  // T-SQL has no CREATE TABLE ... AS: SELECT * INTO the table FROM the query.
  if (is(D::TSQL) && node.as_select) {
    if (node.with_cte) {
      TRY(generate_with(*node.with_cte));
      write_space();
    }
    write_keyword("SELECT");
    write_raw(" * ");
    write_keyword("INTO");
    write_space();
    if (node.temporary) write_raw('#');
    TRY(generate_table_ref(node.name));
    write_space();
    write_keyword("FROM");
    write_raw(" (");
    Expression source = alias_bare_projections(node.as_select->clone());
    TRY(generate_expression_guarded(source));
    write_raw(") ");
    write_keyword("AS");
    write_raw(" temp");
    return ok_status();
  }

  if (node.with_cte) {
    TRY(generate_with(*node.with_cte));
    write_space();
  }
  for (const std::string& comment : node.leading_comments) {
    write_comment(comment);
    write_space();
  }
  write_keyword("CREATE");
  if (node.or_replace) {
    write_space();
    write_keyword("OR REPLACE");
  }
  if (node.temporary) {
    write_space();
    write_keyword(is(D::Oracle) ? "GLOBAL TEMPORARY" : "TEMPORARY");
  }
  if (!node.table_modifier) {
    write_space();
    write_keyword("TABLE");
  } else {
    std::string_view m = *node.table_modifier;
    bool dictionary = iequals(m, "DICTIONARY");
    bool written = true;
    if (is_teradata_modifier(m)) written = is(D::Teradata);
    else if (iequals(m, "TRANSIENT")) written = is(D::Snowflake) || target() == std::nullopt;
    if (written) {
      write_space();
      write_keyword(m);
    }
    if (!dictionary) {
      write_space();
      write_keyword("TABLE");
    }
  }
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.uuid) {
    write_space();
    write_keyword("UUID");
    write_space();
    write_quoted_doubling(*node.uuid, '\'');
  }
  if (node.on_cluster) {
    write_space();
    write_keyword("ON CLUSTER");
    write_space();
    TRY(generate_expression_guarded(node.on_cluster->this_));
  }
  if (is(D::Teradata))
    for (const std::string& option : node.teradata_post_name_options) {
      write_raw(", ");
      write_raw(option);
    }
  if (node.copy_grants) {
    write_space();
    write_keyword("COPY GRANTS");
  }
  if (node.using_template) {
    write_space();
    write_keyword("USING TEMPLATE");
    write_space();
    return generate_expression_guarded(*node.using_template);
  }

  bool has_body = !node.columns.empty() || !node.constraints.empty();
  if (node.clone_source) {
    if (is(D::ClickHouse)) {
      if (!has_body) {
        write_space();
        write_keyword("AS");
        write_space();
        TRY(generate_table_ref(*node.clone_source));
      }
    } else {
      write_space();
      if (node.is_copy && settings().create_table_copy) write_keyword("COPY");
      else if (node.shallow_clone) write_keyword("SHALLOW CLONE");
      else if (node.deep_clone) write_keyword("DEEP CLONE");
      else write_keyword("CLONE");
      write_space();
      TRY(generate_table_ref(*node.clone_source));
      if (node.clone_at_clause) {
        write_space();
        TRY(generate_expression_guarded(*node.clone_at_clause));
      }
      return ok_status();
    }
  }

  if (node.partition_of) {
    write_space();
    const auto* partitioned = node.partition_of->is(K::PartitionedOfProperty)
                                  ? &node.partition_of->as<PartitionedOfProperty>()
                                  : nullptr;
    if (partitioned) {
      write_keyword("PARTITION OF");
      write_space();
      TRY(generate_expression_guarded(partitioned->this_));
    } else {
      TRY(generate_expression_guarded(*node.partition_of));
    }
    if (has_body) {
      write_raw(" (");
      bool first = true;
      for (const ColumnDef& column : node.columns) {
        if (!first) write_raw(", ");
        first = false;
        TRY(generate_column_def(column));
      }
      for (const TableConstraint& constraint : node.constraints) {
        if (!first) write_raw(", ");
        first = false;
        TRY(generate_table_constraint(constraint));
      }
      write_raw(')');
    }
    if (partitioned) {
      write_space();
      if (partitioned->expression.is(K::PartitionBoundSpec)) {
        write_keyword("FOR VALUES");
        write_space();
        TRY(generate_expression_guarded(partitioned->expression));
      } else {
        write_keyword("DEFAULT");
      }
    }
    for (const Expression& property : node.properties) {
      write_space();
      TRY(generate_expression_guarded(property));
    }
    return ok_status();
  }

  // SQLite: an unnamed one-column PRIMARY KEY on a listed column moves onto that column.
  ddl_column_names.clear();
  if (is(D::SQLite)) {
    for (const TableConstraint& constraint : node.constraints) {
      const auto* pk = constraint.get_if<TableConstraint::PrimaryKey>();
      if (!pk || pk->name || pk->columns.size() != 1) continue;
      std::string_view column = pk->columns.front().name;
      for (const ColumnDef& def : node.columns)
        if (iequals(def.name.name, column)) {
          std::string lowered(column);
          for (char& c : lowered) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
          ddl_column_names.insert(std::move(lowered));
          break;
        }
    }
  }
  auto left_out = [&](const TableConstraint& constraint) {
    if (ddl_column_names.empty()) return false;
    const auto* pk = constraint.get_if<TableConstraint::PrimaryKey>();
    if (!pk || pk->name || pk->columns.size() != 1) return false;
    std::string lowered(pk->columns.front().name);
    for (char& c : lowered) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return ddl_column_names.contains(lowered);
  };

  bool pretty = settings().pretty;
  if (!node.columns.empty()) {
    write_raw(" (");
    if (pretty) {
      write_newline();
      ++indent_level;
    }
    bool first = true;
    for (const ColumnDef& column : node.columns) {
      if (!first) write_raw(pretty ? ",\n" : ", ");
      first = false;
      if (pretty) write_indent();
      TRY(generate_column_def(column));
    }
    for (const TableConstraint& constraint : node.constraints) {
      if (left_out(constraint)) continue;
      if (pretty) {
        write_raw(',');
        write_newline();
        write_indent();
      } else {
        write_raw(", ");
      }
      TRY(generate_table_constraint(constraint));
    }
    if (pretty) {
      --indent_level;
      write_newline();
    }
    write_raw(')');
  } else if (!node.constraints.empty()) {
    auto write_constraints = [&]() -> Status {
      bool first = true;
      for (const TableConstraint& constraint : node.constraints) {
        if (!first) write_raw(", ");
        first = false;
        TRY(generate_table_constraint(constraint));
      }
      return ok_status();
    };
    bool bare;
    if (all_constraints_are(node.constraints, TableConstraint::Tag::Like)) bare = !target_in(kParenthesizedLike);
    else bare = all_constraints_are(node.constraints, TableConstraint::Tag::Tags);
    if (bare) {
      write_space();
      TRY(write_constraints());
    } else if (pretty) {
      write_raw(" (");
      write_newline();
      ++indent_level;
      bool first = true;
      for (const TableConstraint& constraint : node.constraints) {
        if (!first) write_raw(",\n");
        first = false;
        write_indent();
        TRY(generate_table_constraint(constraint));
      }
      --indent_level;
      write_newline();
      write_raw(')');
    } else {
      write_raw(" (");
      TRY(write_constraints());
      write_raw(')');
    }
  }
  if (is(D::ClickHouse) && node.clone_source && has_body) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(generate_table_ref(*node.clone_source));
  }
  return write_create_table_tail(node);
}

Status Generator::write_create_table_tail(const CreateTable& node) {
  bool pretty = settings().pretty;
  auto separator = [&] {
    if (pretty) write_newline();
    else write_space();
  };
  bool clickhouse = is(D::ClickHouse);

  if (node.on_property) {
    write_space();
    write_keyword("ON");
    write_space();
    TRY(generate_expression_guarded(node.on_property->this_));
  }
  if (!node.with_partition_columns.empty()) {
    separator();
    write_keyword("WITH PARTITION COLUMNS");
    write_raw(" (");
    if (pretty) {
      write_newline();
      ++indent_level;
    }
    bool first = true;
    for (const ColumnDef& column : node.with_partition_columns) {
      if (!first) write_raw(pretty ? ",\n" : ", ");
      first = false;
      if (pretty) write_indent();
      TRY(generate_column_def(column));
    }
    if (pretty) {
      --indent_level;
      write_newline();
    }
    write_raw(')');
  }
  if (node.with_connection) {
    separator();
    write_keyword("WITH CONNECTION");
    write_space();
    TRY(generate_table_ref(*node.with_connection));
  }
  if (!clickhouse)
    for (const Expression& property : node.properties)
      if (property.is(K::SchemaCommentProperty)) {
        separator();
        TRY(generate_expression_guarded(property));
      }
  if (!node.with_properties.empty()) {
    bool bare = is(D::Snowflake) && node.table_modifier &&
                (*node.table_modifier == "ICEBERG" || *node.table_modifier == "DYNAMIC");
    if (bare) {
      for (const auto& [key, value] : node.with_properties) {
        write_space();
        write_raw(key);
        write_raw('=');
        write_raw(value);
      }
    } else if (pretty) {
      write_newline();
      write_keyword("WITH");
      write_raw(" (");
      write_newline();
      ++indent_level;
      bool first = true;
      for (const auto& [key, value] : node.with_properties) {
        if (!first) write_raw(",\n");
        first = false;
        write_indent();
        write_raw(key);
        write_raw('=');
        write_raw(value);
      }
      --indent_level;
      write_newline();
      write_raw(')');
    } else {
      write_space();
      write_keyword("WITH");
      write_raw(" (");
      bool first = true;
      for (const auto& [key, value] : node.with_properties) {
        if (!first) write_raw(", ");
        first = false;
        write_raw(key);
        write_raw('=');
        write_raw(value);
      }
      write_raw(')');
    }
  }
  // ClickHouse writes a table comment after the query.
  bool hold_comments = clickhouse && node.as_select;
  for (const Expression& property : node.properties) {
    if (property.is(K::SchemaCommentProperty) && (!clickhouse || hold_comments)) continue;
    separator();
    if (property.is(K::Properties)) {
      std::span<const Expression> entries = property.as<Properties>().expressions;
      if (target_in(kTblpropertiesTargets)) TRY(generate_tblproperties_list(entries));
      else if (target_in(kPropertiesTargets)) TRY(generate_properties_list(entries));
      else TRY(generate_options_list(entries));
    } else {
      TRY(generate_expression_guarded(property));
    }
  }
  for (const Expression& property : node.post_table_properties) {
    write_space();
    if (property.is(K::WithSystemVersioningProperty)) {
      write_raw("WITH(");
      TRY(generate_system_versioning_option(property.as<WithSystemVersioningProperty>()));
      write_raw(')');
    } else if (property.is(K::Properties)) {
      std::span<const Expression> entries = property.as<Properties>().expressions;
      if (target_in(kPropertiesTargets)) TRY(generate_properties_list(entries));
      else TRY(generate_options_list(entries));
    } else {
      TRY(generate_expression_guarded(property));
    }
  }
  if (node.rollup && is(D::StarRocks)) {
    write_space();
    TRY(generate_rollup_property(*node.rollup));
  }
  bool all_options = target_in(kMySQLTableOptions) || target() == std::nullopt;
  for (const auto& [key, value] : node.mysql_table_options) {
    bool is_comment = key == "COMMENT";
    if (!all_options && !(is_comment && target_in(kCommentOnlyTableOption))) continue;
    if (is(D::MySQL) && pretty) {
      write_newline();
      write_indent();
    } else {
      write_space();
    }
    write_keyword(key);
    if (is_comment && !settings().comment_option_equals) write_space();
    else write_raw('=');
    write_raw(value);
  }
  for (const TiDBTableOption& option : node.tidb_table_options) {
    if (pretty) {
      write_newline();
      write_indent();
    } else {
      write_space();
    }
    TRY(generate_tidb_table_options(option, false));
  }
  if (node.temporary && target_in(gen_groups::kSparkFamily) && !node.as_select) {
    write_space();
    write_keyword("USING PARQUET");
  }
  if (!node.inherits.empty()) {
    write_space();
    write_keyword("INHERITS");
    write_raw(" (");
    bool first = true;
    for (const TableRef& parent : node.inherits) {
      if (!first) write_raw(", ");
      first = false;
      TRY(generate_table_ref(parent));
    }
    write_raw(')');
  }
  auto write_on_commit = [&] {
    if (!node.on_commit) return;
    write_space();
    write_keyword("ON COMMIT");
    write_space();
    write_keyword(*node.on_commit == OnCommit::DeleteRows ? "DELETE ROWS" : "PRESERVE ROWS");
  };
  if (!node.as_select) {
    write_on_commit();
    return ok_status();
  }
  write_space();
  write_keyword("AS");
  write_space();
  bool parens = node.as_select_parenthesized && !(clickhouse && source_is(D::ClickHouse));
  if (parens) write_raw('(');
  TRY(generate_expression_guarded(*node.as_select));
  if (parens) write_raw(')');
  if (node.with_data) {
    write_space();
    write_keyword("WITH");
    if (!*node.with_data) {
      write_space();
      write_keyword("NO");
    }
    write_space();
    write_keyword("DATA");
  }
  if (node.with_statistics) {
    write_space();
    write_keyword("AND");
    if (!*node.with_statistics) {
      write_space();
      write_keyword("NO");
    }
    write_space();
    write_keyword("STATISTICS");
  }
  for (const TeradataIndex& index : node.teradata_indexes) {
    write_space();
    write_keyword(teradata_index_keyword(index.kind));
    if (index.name) {
      write_space();
      write_raw(*index.name);
    }
    if (!index.columns.empty()) {
      write_raw(" (");
      bool first = true;
      for (const std::string& column : index.columns) {
        if (!first) write_raw(", ");
        first = false;
        write_raw(column);
      }
      write_raw(')');
    }
  }
  write_on_commit();
  if (hold_comments)
    for (const Expression& property : node.properties)
      if (property.is(K::SchemaCommentProperty)) {
        write_space();
        TRY(generate_expression_guarded(property));
      }
  return ok_status();
}

Status Generator::generate_system_versioning_option(const WithSystemVersioningProperty& node) {
  std::vector<std::string> options;
  auto add = [&](std::string_view prefix, const std::optional<Expression>& value) -> Status {
    if (!value) return ok_status();
    TRY_ASSIGN(std::string text, generate_to_text(*value));
    std::string option(prefix);
    option += text;
    options.push_back(std::move(option));
    return ok_status();
  };
  TRY(add("HISTORY_TABLE=", node.this_));
  TRY(add("DATA_CONSISTENCY_CHECK=", node.data_consistency));
  TRY(add("HISTORY_RETENTION_PERIOD=", node.retention_period));
  write_keyword("SYSTEM_VERSIONING");
  write_raw('=');
  if (!options.empty()) {
    write_keyword("ON");
    write_raw('(');
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (i) write_raw(", ");
      write_raw(options[i]);
    }
    write_raw(')');
  } else {
    write_keyword(node.on ? "ON" : "OFF");
  }
  return ok_status();
}

Status Generator::generate_tidb_table_options(const TiDBTableOption& option, bool force) {
  using Kind = TiDBTableOptionKind;
  bool comment_form;
  if (is(D::TiDB)) {
    comment_form = option.executable_comment;
  } else if (is(D::MySQL)) {
    TRY(record_unsupported(std::string_view("MySQL ignores TiDB table-option executable comments")));
    comment_form = true;
  } else {
    return report_unsupported("TiDB table options are not supported by the target dialect");
  }
  const Kind& kind = option.kind;
  if (comment_form) {
    switch (kind.tag()) {
      case Kind::Tag::Ttl: case Kind::Tag::TtlEnable: case Kind::Tag::TtlJobInterval: write_raw("/*T![ttl] "); break;
      case Kind::Tag::PlacementPolicy: write_raw("/*T![placement] "); break;
      default: write_raw("/*T! "); break;
    }
  }
  if (force) {
    write_keyword("FORCE");
    write_space();
  }
  auto on_off = [&](bool enabled) {
    write_keyword("TTL_ENABLE");
    write_raw(enabled ? "='ON'" : "='OFF'");
  };
  switch (kind.tag()) {
    case Kind::Tag::ShardRowIdBits:
      write_keyword("SHARD_ROW_ID_BITS");
      write_raw('=');
      write_u64(kind.as<Kind::ShardRowIdBits>().bits);
      break;
    case Kind::Tag::PreSplitRegions:
      write_keyword("PRE_SPLIT_REGIONS");
      write_raw('=');
      write_u64(kind.as<Kind::PreSplitRegions>().regions);
      break;
    case Kind::Tag::AutoRandomBase:
      write_keyword("AUTO_RANDOM_BASE");
      write_raw('=');
      write_u64(kind.as<Kind::AutoRandomBase>().value);
      break;
    case Kind::Tag::PlacementPolicy: {
      write_keyword("PLACEMENT POLICY");
      write_raw('=');
      const auto& policy = kind.as<Kind::PlacementPolicy>().policy;
      if (policy) TRY(write_identifier(*policy));
      else write_keyword("DEFAULT");
      break;
    }
    case Kind::Tag::Ttl: {
      const auto& ttl = kind.as<Kind::Ttl>();
      write_keyword("TTL");
      write_raw('=');
      TRY(write_identifier(ttl.column));
      write_raw(" + ");
      write_keyword("INTERVAL");
      if (ttl.interval.this_) {
        write_space();
        const Expression& value = *ttl.interval.this_;
        const Literal* literal = value.get_if<Literal>();
        const auto* text = literal ? literal->get_if<Literal::String>() : nullptr;
        if (text && parses_as_float(text->value)) write_raw(text->value);
        else if (text) TRY(write_string_literal(text->value));
        else TRY(generate_expression_guarded(value));
      }
      if (ttl.interval.unit) {
        write_space();
        TRY(generate_interval_unit_spec(*ttl.interval.unit));
      }
      if (ttl.enabled) {
        write_space();
        on_off(*ttl.enabled);
      }
      break;
    }
    case Kind::Tag::TtlEnable: on_off(kind.as<Kind::TtlEnable>().enabled); break;
    case Kind::Tag::TtlJobInterval:
      write_keyword("TTL_JOB_INTERVAL");
      write_raw('=');
      TRY(write_string_literal(kind.as<Kind::TtlJobInterval>().interval));
      break;
  }
  if (comment_form) write_raw(" */");
  return ok_status();
}

Status Generator::generate_flashback_table(const FlashbackTable& node) {
  if (!is(D::TiDB)) return report_unsupported("FLASHBACK TABLE is only supported by the TiDB dialect");
  write_keyword("FLASHBACK TABLE");
  write_space();
  TRY(generate_table_ref(node.table));
  if (node.rename_to) {
    write_space();
    write_keyword("TO");
    write_space();
    TRY(write_identifier(*node.rename_to));
  }
  return ok_status();
}

Status Generator::generate_value_tuple(std::span<const Expression> expressions) {
  write_raw('(');
  TRY(generate_list(expressions));
  write_raw(')');
  return ok_status();
}

}  // namespace zsql
