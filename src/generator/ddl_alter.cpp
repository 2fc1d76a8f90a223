// ALTER TABLE with its actions, the column-action writer, ALTER INDEX, ALTER VIEW and the
// stand-alone partition maintenance nodes.
#include "generator/ddl_internal.hpp"
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;
using Action = AlterTableAction;

// SET DATA TYPE spelled TYPE, and spelled with nothing before the type.
constexpr DialectSet kTypeKeywordOnly = {D::Spark, D::Redshift, D::Databricks};
constexpr DialectSet kBareDataType = {D::Hive, D::TSQL, D::Fabric};
// Targets whose MODIFY COLUMN takes a whole column definition.
constexpr DialectSet kModifyColumn = {D::MySQL, D::TiDB};
// A renamed table is written RENAME rather than RENAME TO.
constexpr DialectSet kRenameWithoutTo = {D::MySQL, D::Doris, D::StarRocks, D::SingleStore};
// The new name of a renamed table is written without its schema and catalog.
constexpr DialectSet kRenameUnqualified = {D::PostgreSQL, D::BigQuery, D::DuckDB, D::Doris};

}  // namespace

Status Generator::generate_alter_table(const AlterTable& node) {
  ddl::FlagRestore restore_quoting(in_ddl_context);
  if (is(D::Athena)) in_ddl_context = true;
  write_keyword("ALTER");
  if (node.table_modifier && !is(D::DuckDB)) {
    write_space();
    write_keyword(*node.table_modifier);
  }
  write_space();
  write_keyword("TABLE");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.on_cluster) {
    write_space();
    write_keyword("ON CLUSTER");
    write_space();
    TRY(generate_expression_guarded(node.on_cluster->this_));
  }
  if (node.partition) {
    write_space();
    write_keyword("PARTITION");
    write_raw('(');
    bool first = true;
    for (const auto& [name, value] : *node.partition) {
      if (!first) write_raw(", ");
      first = false;
      TRY(write_identifier(name));
      write_raw(" = ");
      TRY(generate_expression_guarded(value));
    }
    write_raw(')');
  }
  if (node.with_check) {
    write_space();
    write_keyword(*node.with_check);
  }
  bool pretty = settings().pretty;
  if (pretty) {
    write_newline();
    ++indent_level;
  }
  for (std::size_t i = 0; i < node.actions.size(); ++i) {
    const Action& action = node.actions[i];
    bool continues_run = false;
    if (i > 0) {
      Action::Tag previous = node.actions[i - 1].tag();
      continues_run = (previous == Action::Tag::AddColumn || previous == Action::Tag::AddConstraint) &&
                      previous == action.tag();
    }
    if (pretty) {
      if (i > 0) write_raw(",\n");
      write_indent();
    } else {
      write_raw(i == 0 ? " " : ", ");
    }
    TRY(generate_alter_table_action(action, continues_run));
  }
  if (pretty) --indent_level;
  if (node.algorithm) {
    write_raw(", ");
    write_keyword("ALGORITHM");
    write_raw('=');
    write_keyword(*node.algorithm);
  }
  if (node.lock) {
    write_raw(", ");
    write_keyword("LOCK");
    write_raw('=');
    write_keyword(*node.lock);
  }
  return ok_status();
}

Status Generator::generate_alter_table_action(const AlterTableAction& action, bool continues_run) {
  auto position = [&](const OptBox<ColumnPosition>& at) -> Status {
    if (!at) return ok_status();
    write_space();
    if (const auto* after = at->get_if<ColumnPosition::After>()) {
      write_keyword("AFTER");
      write_space();
      return write_identifier(after->value);
    }
    write_keyword("FIRST");
    return ok_status();
  };
  auto identifiers = [&](std::span<const Identifier> names) -> Status {
    bool first = true;
    for (const Identifier& name : names) {
      if (!first) write_raw(", ");
      first = false;
      TRY(write_identifier(name));
    }
    return ok_status();
  };
  auto expressions = [&](std::span<const Expression> items) { return generate_list(items); };

  switch (action.tag()) {
    case Action::Tag::AddColumn: {
      const auto& a = action.as<Action::AddColumn>();
      bool athena = is(D::Athena);
      if (target_in(gen_groups::kTSQLFamily) || is(D::Snowflake)) {
        if (!continues_run) {
          bool column_word = !is(D::Snowflake) && settings().add_column_keyword;
          write_keyword(column_word ? "ADD COLUMN" : "ADD");
          write_space();
        }
      } else if (athena) {
        write_keyword("ADD COLUMNS");
        write_raw(" (");
      } else {
        write_keyword(settings().add_column_keyword ? "ADD COLUMN" : "ADD");
        write_space();
      }
      // Athena's ADD COLUMNS has no IF NOT EXISTS; the column is written without it.
      if (a.if_not_exists && !athena) {
        write_keyword("IF NOT EXISTS");
        write_space();
      }
      TRY(generate_column_def(a.column));
      if (athena) write_raw(')');
      return position(a.position);
    }
    case Action::Tag::DropColumn: {
      const auto& a = action.as<Action::DropColumn>();
      write_keyword("DROP COLUMN");
      if (a.if_exists) {
        write_space();
        write_keyword("IF EXISTS");
      }
      write_space();
      TRY(write_identifier(a.name));
      if (a.cascade) {
        write_space();
        write_keyword("CASCADE");
      }
      return ok_status();
    }
    case Action::Tag::RenameColumn: {
      const auto& a = action.as<Action::RenameColumn>();
      write_keyword("RENAME COLUMN");
      if (a.if_exists) {
        write_space();
        write_keyword("IF EXISTS");
      }
      write_space();
      TRY(write_identifier(a.old_name));
      write_space();
      write_keyword("TO");
      write_space();
      return write_identifier(a.new_name);
    }
    case Action::Tag::ModifyColumn: {
      const auto& a = action.as<Action::ModifyColumn>();
      if (!target_in(kModifyColumn))
        return report_unsupported("MODIFY COLUMN is only supported by MySQL-compatible dialects");
      write_keyword("MODIFY COLUMN");
      write_space();
      if (a.if_exists) {
        write_keyword("IF EXISTS");
        write_space();
      }
      TRY(generate_column_def(a.column));
      return position(a.position);
    }
    case Action::Tag::AlterColumn: {
      const auto& a = action.as<Action::AlterColumn>();
      const auto* set_type = a.action.get_if<AlterColumnAction::SetDataType>();
      if (a.use_modify_keyword || (is(D::MySQL) && set_type)) {
        write_keyword("MODIFY COLUMN");
        write_space();
        TRY(write_identifier(a.name));
        write_space();
        if (!set_type) return generate_alter_column_action(a.action);
        TRY(generate_data_type(*set_type->data_type));
        if (set_type->collate) {
          write_space();
          write_keyword("COLLATE");
          write_space();
          TRY(write_string_literal(*set_type->collate));
        }
        return ok_status();
      }
      if (is(D::Hive) && set_type) {
        write_keyword("CHANGE COLUMN");
        write_space();
        TRY(write_identifier(a.name));
        write_space();
        TRY(write_identifier(a.name));
        write_space();
        return generate_data_type(*set_type->data_type);
      }
      write_keyword("ALTER COLUMN");
      write_space();
      TRY(write_identifier(a.name));
      write_space();
      return generate_alter_column_action(a.action);
    }
    case Action::Tag::ChangeColumn: {
      const auto& a = action.as<Action::ChangeColumn>();
      auto comment = [&]() -> Status {
        write_keyword("COMMENT");
        write_space();
        return write_string_literal(*a.comment);
      };
      if (target_in(gen_groups::kSparkFamily)) {
        if (a.old_name.name != a.new_name.name) {
          write_keyword("RENAME COLUMN");
          write_space();
          TRY(write_identifier(a.old_name));
          write_space();
          write_keyword("TO");
          write_space();
          return write_identifier(a.new_name);
        }
        if (a.comment || a.data_type) {
          write_keyword("ALTER COLUMN");
          write_space();
          TRY(write_identifier(a.old_name));
          write_space();
          if (a.comment) return comment();
          write_keyword("TYPE");
          write_space();
          return generate_data_type(*a.data_type);
        }
        write_keyword("CHANGE COLUMN");
        write_space();
        TRY(write_identifier(a.old_name));
        write_space();
        return write_identifier(a.new_name);
      }
      write_keyword(a.data_type ? "CHANGE COLUMN" : "CHANGE");
      write_space();
      TRY(write_identifier(a.old_name));
      write_space();
      TRY(write_identifier(a.new_name));
      if (a.data_type) {
        write_space();
        TRY(generate_data_type(*a.data_type));
      }
      if (a.comment) {
        write_space();
        TRY(comment());
      }
      if (a.cascade) {
        write_space();
        write_keyword("CASCADE");
      }
      return ok_status();
    }
    case Action::Tag::AddColumns: {
      const auto& a = action.as<Action::AddColumns>();
      write_keyword(is(D::Oracle) ? "ADD" : "ADD COLUMNS");
      write_raw(" (");
      bool first = true;
      for (const ColumnDef& column : a.columns) {
        if (!first) write_raw(", ");
        first = false;
        TRY(generate_column_def(column));
      }
      write_raw(')');
      if (a.cascade) {
        write_space();
        write_keyword("CASCADE");
      }
      return ok_status();
    }
    case Action::Tag::DropColumns: {
      write_keyword("DROP COLUMNS");
      write_raw(" (");
      TRY(identifiers(action.as<Action::DropColumns>().names));
      write_raw(')');
      return ok_status();
    }
    case Action::Tag::RenameTable: {
      const TableRef& table = action.as<Action::RenameTable>().value;
      write_keyword(target_in(kRenameWithoutTo) ? "RENAME" : "RENAME TO");
      write_space();
      if (target_in(kRenameUnqualified) && (table.schema || table.catalog)) {
        TableRef bare = clone(table);
        bare.schema = std::nullopt;
        bare.catalog = std::nullopt;
        return generate_table_ref(bare);
      }
      return generate_table_ref(table);
    }
    case Action::Tag::SwapWith:
      write_keyword("SWAP WITH");
      write_space();
      return generate_table_ref(action.as<Action::SwapWith>().value);
    case Action::Tag::AddConstraint:
      if (!continues_run) {
        write_keyword("ADD");
        write_space();
      }
      return generate_table_constraint(action.as<Action::AddConstraint>().value);
    case Action::Tag::DropConstraint: {
      const auto& a = action.as<Action::DropConstraint>();
      write_keyword("DROP CONSTRAINT");
      if (a.if_exists) {
        write_space();
        write_keyword("IF EXISTS");
      }
      write_space();
      return write_identifier(a.name);
    }
    case Action::Tag::DropForeignKey:
      write_keyword("DROP FOREIGN KEY");
      write_space();
      return write_identifier(action.as<Action::DropForeignKey>().name);
    case Action::Tag::DropPartition: {
      const auto& a = action.as<Action::DropPartition>();
      write_keyword("DROP");
      if (a.if_exists) {
        write_space();
        write_keyword("IF EXISTS");
      }
      bool first = true;
      for (const auto& spec : a.partitions) {
        if (!first) write_raw(',');
        first = false;
        write_space();
        write_keyword("PARTITION");
        if (spec.size() == 1 && spec.front().first.name == "ALL") {
          write_space();
          write_keyword("ALL");
        } else if (spec.size() == 1 && spec.front().first.name == "ID") {
          write_space();
          write_keyword("ID");
          write_space();
          TRY(generate_expression_guarded(spec.front().second));
        } else if (spec.size() == 1 && spec.front().first.name == "__expr__") {
          write_space();
          TRY(generate_expression_guarded(spec.front().second));
        } else {
          write_raw('(');
          bool first_pair = true;
          for (const auto& [name, value] : spec) {
            if (!first_pair) write_raw(", ");
            first_pair = false;
            TRY(write_identifier(name));
            write_raw(" = ");
            TRY(generate_expression_guarded(value));
          }
          write_raw(')');
        }
      }
      return ok_status();
    }
    case Action::Tag::AddPartition: {
      const auto& a = action.as<Action::AddPartition>();
      write_keyword("ADD");
      write_space();
      if (a.if_not_exists) {
        write_keyword("IF NOT EXISTS");
        write_space();
      }
      TRY(generate_expression_guarded(a.partition));
      if (a.location) {
        write_space();
        write_keyword("LOCATION");
        write_space();
        TRY(generate_expression_guarded(*a.location));
      }
      return ok_status();
    }
    case Action::Tag::ReplacePartition: {
      const auto& a = action.as<Action::ReplacePartition>();
      write_keyword("REPLACE PARTITION");
      write_space();
      TRY(generate_expression_guarded(a.partition));
      if (a.source) {
        write_space();
        write_keyword("FROM");
        write_space();
        TRY(generate_expression_guarded(*a.source));
      }
      return ok_status();
    }
    case Action::Tag::Delete:
      write_keyword("DELETE");
      write_space();
      write_keyword("WHERE");
      write_space();
      return generate_expression_guarded(action.as<Action::Delete>().where_clause);
    case Action::Tag::SetProperty: {
      const auto& a = action.as<Action::SetProperty>();
      write_keyword("SET");
      bool trino = target_in(gen_groups::kTrinoPresto);
      if (trino) {
        write_space();
        write_keyword("PROPERTIES");
      }
      bool first = true;
      for (const auto& [key, value] : a.properties) {
        write_raw(first ? " " : ", ");
        first = false;
        if (key.find(' ') != std::string::npos) TRY(write_string_literal(key));
        else write_raw(key);
        write_raw(trino ? " = " : "=");
        TRY(generate_expression_guarded(value));
      }
      return ok_status();
    }
    case Action::Tag::UnsetProperty:
    case Action::Tag::UnsetTag: {
      bool tag = action.tag() == Action::Tag::UnsetTag;
      const std::vector<std::string>& names =
          tag ? action.as<Action::UnsetTag>().names : action.as<Action::UnsetProperty>().properties;
      write_keyword(tag ? "UNSET TAG" : "UNSET");
      if (!names.empty()) {
        write_space();
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (i) write_raw(", ");
          write_raw(names[i]);
        }
      }
      return ok_status();
    }
    case Action::Tag::ClusterBy:
      write_keyword("CLUSTER BY");
      write_raw(" (");
      TRY(expressions(action.as<Action::ClusterBy>().expressions));
      write_raw(')');
      return ok_status();
    case Action::Tag::SetTag: {
      write_keyword("SET TAG");
      bool first = true;
      for (const auto& [key, value] : action.as<Action::SetTag>().expressions) {
        if (!first) write_raw(',');
        first = false;
        write_space();
        write_raw(key);
        write_raw(" = ");
        TRY(generate_expression_guarded(value));
      }
      return ok_status();
    }
    case Action::Tag::SetOptions:
      write_keyword("SET");
      write_raw(" (");
      TRY(expressions(action.as<Action::SetOptions>().expressions));
      write_raw(')');
      return ok_status();
    case Action::Tag::AlterIndex: {
      const auto& a = action.as<Action::AlterIndex>();
      write_keyword("ALTER INDEX");
      write_space();
      TRY(write_identifier(a.name));
      write_space();
      write_keyword(a.visible ? "VISIBLE" : "INVISIBLE");
      return ok_status();
    }
    case Action::Tag::SetAttribute:
      write_keyword("SET");
      write_space();
      write_keyword(action.as<Action::SetAttribute>().attribute);
      return ok_status();
    case Action::Tag::SetStageFileFormat:
    case Action::Tag::SetStageCopyOptions: {
      bool file_format = action.tag() == Action::Tag::SetStageFileFormat;
      const std::optional<Expression>& options = file_format ? action.as<Action::SetStageFileFormat>().options
                                                             : action.as<Action::SetStageCopyOptions>().options;
      write_keyword("SET");
      write_space();
      write_keyword(file_format ? "STAGE_FILE_FORMAT" : "STAGE_COPY_OPTIONS");
      write_raw(" = (");
      if (options) TRY(generate_space_separated_list(*options));
      write_raw(')');
      return ok_status();
    }
    case Action::Tag::AlterSortKey: {
      const auto& a = action.as<Action::AlterSortKey>();
      write_keyword("ALTER");
      if (a.compound) {
        write_space();
        write_keyword("COMPOUND");
      }
      write_space();
      write_keyword("SORTKEY");
      write_space();
      if (a.this_) {
        write_keyword(*a.this_);
      } else if (!a.expressions.empty()) {
        write_raw('(');
        TRY(expressions(a.expressions));
        write_raw(')');
      }
      return ok_status();
    }
    case Action::Tag::AlterDistStyle: {
      const auto& a = action.as<Action::AlterDistStyle>();
      write_keyword("ALTER");
      write_space();
      write_keyword("DISTSTYLE");
      write_space();
      write_keyword(a.style);
      if (a.distkey) {
        write_space();
        write_keyword("DISTKEY");
        write_space();
        TRY(write_identifier(*a.distkey));
      }
      return ok_status();
    }
    case Action::Tag::SetTableProperties: {
      write_keyword("SET TABLE PROPERTIES");
      write_raw(" (");
      bool first = true;
      for (const auto& [key, value] : action.as<Action::SetTableProperties>().properties) {
        if (!first) write_raw(", ");
        first = false;
        TRY(generate_expression_guarded(key));
        write_raw(" = ");
        TRY(generate_expression_guarded(value));
      }
      write_raw(')');
      return ok_status();
    }
    case Action::Tag::SetLocation:
      write_keyword("SET LOCATION");
      write_space();
      return write_string_literal(action.as<Action::SetLocation>().location);
    case Action::Tag::SetFileFormat:
      write_keyword("SET FILE FORMAT");
      write_space();
      write_keyword(action.as<Action::SetFileFormat>().format);
      return ok_status();
    case Action::Tag::SetTiDBTableOption: {
      const auto& a = action.as<Action::SetTiDBTableOption>();
      return generate_tidb_table_options(a.option, a.force);
    }
    case Action::Tag::RemoveTiDBTtl:
      if (!is(D::TiDB)) return report_unsupported("REMOVE TTL is only supported by the TiDB dialect");
      if (action.as<Action::RemoveTiDBTtl>().executable_comment) write_raw("/*T![ttl] REMOVE TTL */");
      else write_keyword("REMOVE TTL");
      return ok_status();
    case Action::Tag::Raw:
      write_raw(action.as<Action::Raw>().sql);
      return ok_status();
  }
  return ok_status();
}

Status Generator::generate_alter_column_action(const AlterColumnAction& action) {
  using A = AlterColumnAction;
  switch (action.tag()) {
    case A::Tag::SetDataType: {
      const auto& a = action.as<A::SetDataType>();
      if (target_in(kTypeKeywordOnly)) {
        write_keyword("TYPE");
        write_space();
      } else if (!target_in(kBareDataType)) {
        write_keyword("SET DATA TYPE");
        write_space();
      }
      TRY(generate_data_type(*a.data_type));
      if (a.collate) {
        write_space();
        write_keyword("COLLATE");
        write_space();
        write_raw(*a.collate);
      }
      if (a.using_) {
        write_space();
        write_keyword("USING");
        write_space();
        TRY(generate_expression_guarded(*a.using_));
      }
      return ok_status();
    }
    case A::Tag::SetDefault:
      write_keyword("SET DEFAULT");
      write_space();
      return generate_expression_guarded(action.as<A::SetDefault>().value);
    case A::Tag::DropDefault: write_keyword("DROP DEFAULT"); return ok_status();
    case A::Tag::SetNotNull: write_keyword("SET NOT NULL"); return ok_status();
    case A::Tag::DropNotNull: write_keyword("DROP NOT NULL"); return ok_status();
    case A::Tag::Comment:
      write_keyword("COMMENT");
      write_space();
      return write_string_literal(action.as<A::Comment>().value);
    case A::Tag::SetVisible: write_keyword("SET VISIBLE"); return ok_status();
    case A::Tag::SetInvisible: write_keyword("SET INVISIBLE"); return ok_status();
  }
  return ok_status();
}

Status Generator::generate_alter_index(const AlterIndex& node) {
  write_keyword("ALTER INDEX");
  write_space();
  TRY(write_identifier(node.name));
  if (node.table) {
    write_space();
    write_keyword("ON");
    write_space();
    TRY(generate_table_ref(*node.table));
  }
  for (const AlterIndexAction& action : node.actions) {
    write_space();
    if (const auto* rename = action.get_if<AlterIndexAction::Rename>()) {
      write_keyword("RENAME TO");
      write_space();
      TRY(write_identifier(rename->value));
    } else if (const auto* tablespace = action.get_if<AlterIndexAction::SetTablespace>()) {
      write_keyword("SET TABLESPACE");
      write_space();
      TRY(write_identifier(tablespace->value));
    } else {
      write_keyword(action.as<AlterIndexAction::Visible>().value ? "VISIBLE" : "INVISIBLE");
    }
  }
  return ok_status();
}

Status Generator::generate_alter_view(const AlterView& node) {
  write_keyword("ALTER");
  if (node.algorithm) {
    write_space();
    write_keyword("ALGORITHM");
    write_raw(" = ");
    write_keyword(*node.algorithm);
  }
  if (node.definer) {
    write_space();
    write_keyword("DEFINER");
    write_raw(" = ");
    write_raw(*node.definer);
  }
  if (node.sql_security) {
    write_space();
    // SQL SECURITY takes its value without "=" (unlike ALGORITHM and DEFINER).
    write_keyword("SQL SECURITY");
    write_space();
    write_keyword(*node.sql_security);
  }
  write_space();
  write_keyword("VIEW");
  write_space();
  TRY(generate_table_ref(node.name));
  if (!node.columns.empty()) {
    write_space();
    TRY(write_view_column_list(node.columns, false));
  }
  if (node.with_option) {
    write_space();
    write_keyword("WITH");
    write_space();
    write_keyword(*node.with_option);
  }
  using V = AlterViewAction;
  for (const AlterViewAction& action : node.actions) {
    write_space();
    switch (action.tag()) {
      case V::Tag::Rename:
        write_keyword("RENAME TO");
        write_space();
        TRY(generate_table_ref(action.as<V::Rename>().value));
        break;
      case V::Tag::OwnerTo:
        write_keyword("OWNER TO");
        write_space();
        TRY(write_identifier(action.as<V::OwnerTo>().value));
        break;
      case V::Tag::SetSchema:
        write_keyword("SET SCHEMA");
        write_space();
        TRY(write_identifier(action.as<V::SetSchema>().value));
        break;
      case V::Tag::SetAuthorization:
        write_keyword("SET AUTHORIZATION");
        write_space();
        write_raw(action.as<V::SetAuthorization>().value);
        break;
      case V::Tag::AlterColumn: {
        const auto& a = action.as<V::AlterColumn>();
        write_keyword("ALTER COLUMN");
        write_space();
        TRY(write_identifier(a.name));
        write_space();
        TRY(generate_alter_column_action(a.action));
        break;
      }
      case V::Tag::AsSelect:
        write_keyword("AS");
        write_space();
        TRY(generate_expression_guarded(action.as<V::AsSelect>().value));
        break;
      case V::Tag::SetTblproperties: {
        write_keyword("SET TBLPROPERTIES");
        write_raw(" (");
        bool first = true;
        for (const auto& [key, value] : action.as<V::SetTblproperties>().value) {
          if (!first) write_raw(", ");
          first = false;
          TRY(write_string_literal(key));
          write_raw('=');
          TRY(write_string_literal(value));
        }
        write_raw(')');
        break;
      }
      case V::Tag::UnsetTblproperties: {
        write_keyword("UNSET TBLPROPERTIES");
        write_raw(" (");
        bool first = true;
        for (const std::string& key : action.as<V::UnsetTblproperties>().value) {
          if (!first) write_raw(", ");
          first = false;
          TRY(write_string_literal(key));
        }
        write_raw(')');
        break;
      }
    }
  }
  return ok_status();
}

Status Generator::generate_add_partition(const AddPartition& node) {
  write_keyword("ADD");
  write_space();
  if (node.exists) {
    write_keyword("IF NOT EXISTS");
    write_space();
  }
  TRY(generate_expression_guarded(node.this_));
  if (node.location) {
    write_space();
    TRY(generate_expression_guarded(*node.location));
  }
  return ok_status();
}

Status Generator::generate_drop_partition(const DropPartition& node) {
  write_keyword("DROP");
  if (node.exists) write_keyword(" IF EXISTS ");
  else write_space();
  return generate_list(node.expressions);
}

Status Generator::generate_replace_partition(const ReplacePartition& node) {
  write_keyword("REPLACE PARTITION");
  write_space();
  TRY(generate_expression_guarded(node.expression));
  if (node.source) {
    write_space();
    write_keyword("FROM");
    write_space();
    TRY(generate_expression_guarded(*node.source));
  }
  return ok_status();
}

Status Generator::generate_attach_option(const AttachOption& node) {
  TRY(generate_expression_guarded(node.this_));
  if (node.expression) {
    write_space();
    TRY(generate_expression_guarded(*node.expression));
  }
  return ok_status();
}

}  // namespace zsql
