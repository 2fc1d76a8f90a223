// CREATE INDEX, CREATE VIEW, CREATE TYPE, CREATE TASK, SPLIT TABLE and the CLONE clause.
#include "generator/ddl_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;

}  // namespace

Status Generator::generate_create_index(const CreateIndex& node) {
  write_keyword("CREATE");
  if (node.unique) {
    write_space();
    write_keyword("UNIQUE");
  }
  if (node.clustered) {
    write_space();
    write_keyword(*node.clustered);
  }
  write_space();
  write_keyword("INDEX");
  if (node.concurrently) {
    write_space();
    write_keyword("CONCURRENTLY");
  }
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  if (!node.name.name.empty()) {
    write_space();
    TRY(write_identifier(node.name));
  }
  write_space();
  write_keyword("ON");
  if (is(D::Hive)) {
    write_space();
    write_keyword("TABLE");
  }
  write_space();
  TRY(generate_table_ref(node.table));
  if (!node.columns.empty() || node.using_ || !node.key_parts.empty()) {
    if (node.using_) {
      write_space();
      write_keyword("USING");
      write_space();
      write_raw(*node.using_);
    }
    write_raw('(');
    if (!node.key_parts.empty()) {
      TRY(generate_index_column(node.key_parts));
    } else {
      bool first = true;
      for (const IndexColumn& column : node.columns) {
        if (!first) write_raw(", ");
        first = false;
        TRY(write_identifier(column.column));
        if (column.opclass) {
          write_space();
          write_raw(*column.opclass);
        }
        if (column.desc) {
          write_space();
          write_keyword("DESC");
        } else if (column.asc) {
          write_space();
          write_keyword("ASC");
        }
        if (column.nulls_first) {
          write_space();
          write_keyword("NULLS");
          write_space();
          write_keyword(*column.nulls_first ? "FIRST" : "LAST");
        }
      }
    }
    write_raw(')');
  }
  if (!node.include_columns.empty()) {
    write_space();
    write_keyword("INCLUDE");
    write_raw(" (");
    bool first = true;
    for (const Identifier& column : node.include_columns) {
      if (!first) write_raw(", ");
      first = false;
      TRY(write_identifier(column));
    }
    write_raw(')');
  }
  if (!node.with_options.empty()) {
    write_space();
    write_keyword("WITH");
    write_raw(" (");
    bool first = true;
    for (const auto& [key, value] : node.with_options) {
      if (!first) write_raw(", ");
      first = false;
      write_raw(key);
      write_raw('=');
      write_raw(value);
    }
    write_raw(')');
  }
  if (node.where_clause) {
    write_space();
    write_keyword("WHERE");
    write_space();
    TRY(generate_expression_guarded(*node.where_clause));
  }
  if (node.on_filegroup) {
    write_space();
    write_keyword("ON");
    write_space();
    write_raw(*node.on_filegroup);
  }
  return ok_status();
}

// "(", each column's name, its OPTIONS list (when `with_options`) and COMMENT, ")".
Status Generator::write_view_column_list(std::span<const ViewColumn> columns, bool with_options) {
  write_raw('(');
  bool first = true;
  for (const ViewColumn& column : columns) {
    if (!first) write_raw(", ");
    first = false;
    TRY(write_identifier(column.name));
    if (with_options && !column.options.empty()) {
      write_space();
      TRY(generate_options_list(column.options));
    }
    if (column.comment) {
      write_space();
      write_keyword("COMMENT");
      write_space();
      TRY(write_string_literal(*column.comment));
    }
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_create_view(const CreateView& node) {
  auto security_clause = [&](std::string_view keyword) {
    write_space();
    write_keyword(keyword);
    write_space();
    write_keyword(ddl::security_word(*node.security));
  };
  write_keyword("CREATE");
  // OR REPLACE (OR ALTER) belongs right after CREATE: MySQL rejects it after the view options.
  if (node.or_alter) {
    write_space();
    write_keyword("OR ALTER");
  } else if (node.or_replace) {
    write_space();
    write_keyword("OR REPLACE");
  }
  if (node.algorithm) {
    write_space();
    write_keyword("ALGORITHM");
    write_raw('=');
    write_keyword(*node.algorithm);
  }
  if (node.definer) {
    write_space();
    write_keyword("DEFINER");
    write_raw('=');
    write_raw(*node.definer);
  }
  if (node.security_sql_style && !node.security_after_name && node.security) security_clause("SQL SECURITY");
  if (node.temporary) {
    write_space();
    write_keyword("TEMPORARY");
  }
  if (node.materialized) {
    write_space();
    write_keyword("MATERIALIZED");
  }
  if (node.secure) {
    write_space();
    write_keyword("SECURE");
  }
  write_space();
  write_keyword("VIEW");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.on_cluster) {
    write_space();
    write_keyword("ON CLUSTER");
    write_space();
    TRY(generate_expression_guarded(node.on_cluster->this_));
  }
  if (node.to_table) {
    write_space();
    write_keyword("TO");
    write_space();
    TRY(generate_table_ref(*node.to_table));
  }
  auto column_list = [&]() -> Status {
    if (node.schema) {
      write_raw(" (");
      TRY(generate_list(node.schema->expressions));
      write_raw(')');
    } else if (!node.columns.empty()) {
      write_space();
      TRY(write_view_column_list(node.columns, true));
    }
    return ok_status();
  };
  auto copy_grants = [&] {
    if (!node.copy_grants) return;
    write_space();
    write_keyword("COPY GRANTS");
  };
  if (node.materialized) {
    copy_grants();
    TRY(column_list());
    if (node.unique_key) {
      write_space();
      write_keyword("KEY");
      write_raw(" (");
      TRY(generate_list(node.unique_key->expressions));
      write_raw(')');
    }
  } else {
    TRY(column_list());
    if (node.security) {
      if (!node.security_sql_style) security_clause("SECURITY");
      else if (node.security_after_name) security_clause("SQL SECURITY");
    }
    copy_grants();
  }
  if (node.row_access_policy) {
    write_space();
    write_keyword("WITH");
    write_space();
    write_raw(*node.row_access_policy);
  }
  if (node.comment) {
    write_space();
    write_keyword("COMMENT");
    write_raw('=');
    TRY(write_string_literal(*node.comment));
  }
  if (!node.tags.empty()) {
    write_space();
    write_keyword("TAG");
    write_raw(" (");
    bool first = true;
    for (const auto& [name, value] : node.tags) {
      if (!first) write_raw(", ");
      first = false;
      write_raw(name);
      write_raw('=');
      write_quoted_doubling(value, '\'');
    }
    write_raw(')');
  }
  if (!node.options.empty()) {
    write_space();
    TRY(generate_options_list(node.options));
  }
  if (node.build) {
    write_space();
    write_keyword("BUILD");
    write_space();
    write_keyword(*node.build);
  }
  if (node.refresh) {
    write_space();
    TRY(generate_refresh_trigger_property(*node.refresh));
  }
  if (node.auto_refresh) {
    write_space();
    write_keyword("AUTO REFRESH");
    write_space();
    write_keyword(*node.auto_refresh ? "YES" : "NO");
  }
  for (const Expression& property : node.table_properties) {
    write_space();
    TRY(generate_expression_guarded(property));
  }
  if (node.clickhouse_population) {
    write_space();
    write_keyword(*node.clickhouse_population);
  }
  if (!node.query.is_null()) {
    write_space();
    write_keyword("AS");
    write_space();
    if (node.locking_mode) {
      write_keyword("LOCKING");
      write_space();
      write_keyword(*node.locking_mode);
      if (node.locking_access) {
        write_space();
        write_keyword("FOR");
        write_space();
        write_keyword(*node.locking_access);
      }
      write_space();
    }
    if (node.query_parenthesized) write_raw('(');
    TRY(generate_expression_guarded(node.query));
    if (node.query_parenthesized) write_raw(')');
  }
  if (node.no_schema_binding) {
    write_space();
    write_keyword("WITH NO SCHEMA BINDING");
  }
  return ok_status();
}

Status Generator::generate_create_type(const CreateType& node) {
  write_keyword("CREATE TYPE");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  using T = TypeDefinition;
  const TypeDefinition& definition = node.definition;
  if (const auto* base = definition.get_if<T::Base>()) {
    if (base->input.empty() && base->output.empty() && !base->internallength) return ok_status();
    // A base type takes its options without AS (with AS they would read as attributes).
    write_raw(" (");
    write_keyword("INPUT");
    write_raw(" = ");
    write_raw(base->input);
    write_raw(", ");
    write_keyword("OUTPUT");
    write_raw(" = ");
    write_raw(base->output);
    if (base->internallength) {
      write_raw(", ");
      write_keyword("INTERNALLENGTH");
      write_raw(" = ");
      ddl::write_i64(*this, *base->internallength);
    }
    write_raw(')');
    return ok_status();
  }
  write_space();
  write_keyword("AS");
  write_space();
  switch (definition.tag()) {
    case T::Tag::Enum: {
      write_keyword("ENUM");
      write_raw(" (");
      bool first = true;
      for (const std::string& label : definition.as<T::Enum>().value) {
        if (!first) write_raw(", ");
        first = false;
        write_quoted_doubling(label, '\'');
      }
      write_raw(')');
      return ok_status();
    }
    case T::Tag::Composite: {
      write_raw('(');
      bool first = true;
      for (const TypeAttribute& attribute : definition.as<T::Composite>().value) {
        if (!first) write_raw(", ");
        first = false;
        TRY(write_identifier(attribute.name));
        write_space();
        TRY(generate_data_type(*attribute.data_type));
        if (attribute.collate) {
          write_space();
          write_keyword("COLLATE");
          write_space();
          TRY(write_identifier(*attribute.collate));
        }
      }
      write_raw(')');
      return ok_status();
    }
    case T::Tag::Range: {
      const auto& range = definition.as<T::Range>();
      bool postgres = is(D::PostgreSQL);
      auto option = [&](std::string_view lower, std::string_view upper) {
        if (postgres) write_raw(lower);
        else write_keyword(upper);
        write_raw(" = ");
      };
      write_keyword("RANGE");
      write_raw(" (");
      option("subtype", "SUBTYPE");
      TRY(generate_data_type(*range.subtype));
      if (range.subtype_diff) {
        write_raw(", ");
        option("subtype_diff", "SUBTYPE_DIFF");
        write_raw(*range.subtype_diff);
      }
      if (range.canonical) {
        write_raw(", ");
        option("canonical", "CANONICAL");
        write_raw(*range.canonical);
      }
      write_raw(')');
      return ok_status();
    }
    case T::Tag::Domain: {
      const auto& domain = definition.as<T::Domain>();
      TRY(generate_data_type(*domain.base_type));
      if (domain.default_) {
        write_space();
        write_keyword("DEFAULT");
        write_space();
        TRY(generate_expression_guarded(*domain.default_));
      }
      for (const DomainConstraint& constraint : domain.constraints) {
        write_space();
        if (constraint.name) {
          write_keyword("CONSTRAINT");
          write_space();
          TRY(write_identifier(*constraint.name));
          write_space();
        }
        write_keyword("CHECK");
        write_raw(" (");
        TRY(generate_expression_guarded(constraint.check));
        write_raw(')');
      }
      return ok_status();
    }
    case T::Tag::Base: break;
  }
  return ok_status();
}

Status Generator::generate_create_task(const CreateTask& node) {
  write_keyword("CREATE");
  if (node.or_replace) {
    write_space();
    write_keyword("OR REPLACE");
  }
  write_space();
  write_keyword("TASK");
  if (node.if_not_exists) {
    write_space();
    write_keyword("IF NOT EXISTS");
  }
  write_space();
  write_raw(node.name);
  if (!node.properties.empty()) {
    char first = node.properties.front();
    if (first != '\n' && first != ' ') write_space();
    write_raw(node.properties);
  }
  write_space();
  write_keyword("AS");
  write_space();
  return generate_expression_guarded(node.body);
}

Status Generator::generate_split_table(const SplitTable& node) {
  if (!is(D::TiDB)) return report_unsupported("SPLIT TABLE is only supported by the TiDB dialect");
  using Scope = SplitTablePartitionScope;
  write_keyword(node.partition_scope.is<Scope::Table>() ? "SPLIT TABLE" : "SPLIT PARTITION TABLE");
  write_space();
  TRY(generate_table_ref(node.table));
  if (const auto* partitions = node.partition_scope.get_if<Scope::Partitions>()) {
    write_space();
    write_keyword("PARTITION");
    write_raw(" (");
    bool first = true;
    for (const Identifier& name : partitions->names) {
      if (!first) write_raw(", ");
      first = false;
      TRY(write_identifier(name));
    }
    write_raw(')');
  }
  if (node.index) {
    write_space();
    write_keyword("INDEX");
    write_space();
    TRY(write_identifier(*node.index));
  }
  if (const auto* between = node.mode.get_if<SplitTableMode::Between>()) {
    write_space();
    write_keyword("BETWEEN");
    write_space();
    TRY(generate_value_tuple(between->lower));
    write_space();
    write_keyword("AND");
    write_space();
    TRY(generate_value_tuple(between->upper));
    write_space();
    write_keyword("REGIONS");
    write_space();
    write_u64(between->regions);
  } else {
    write_space();
    write_keyword("BY");
    write_space();
    bool first = true;
    for (const std::vector<Expression>& point : node.mode.as<SplitTableMode::By>().points) {
      if (!first) write_raw(", ");
      first = false;
      TRY(generate_value_tuple(point));
    }
  }
  return ok_status();
}

Status Generator::generate_clone(const Clone& node) {
  if (node.shallow) {
    write_keyword("SHALLOW");
    write_space();
  }
  write_keyword(node.copy ? "COPY" : "CLONE");
  write_space();
  return generate_expression_guarded(node.this_);
}

}  // namespace zsql
