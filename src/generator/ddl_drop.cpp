// DROP of tables, indexes, views, types, schemas and the other schema objects; UNDROP;
// TRUNCATE and TRUNCATE TABLE.
#include "generator/ddl_internal.hpp"
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;

// Targets without the "*" (table and descendants) marker of TRUNCATE.
constexpr DialectSet kNoTruncateStar = {D::PostgreSQL, D::Redshift};

}  // namespace

Status Generator::generate_drop_table(const DropTable& node) {
  auto names = [&]() -> Status {
    bool first = true;
    for (const TableRef& name : node.names) {
      if (!first) write_raw(", ");
      first = false;
      TRY(generate_table_ref(name));
    }
    return ok_status();
  };
  if (node.object_id_args && target_in(gen_groups::kTSQLFamily)) {
    write_keyword("IF NOT OBJECT_ID");
    write_raw('(');
    write_raw(*node.object_id_args);
    write_raw(") ");
    write_keyword("IS NULL BEGIN DROP TABLE");
    write_space();
    TRY(names());
    write_raw("; ");
    write_keyword("END");
    return ok_status();
  }
  ddl::FlagRestore restore_quoting(in_ddl_context);
  if (is(D::Athena)) in_ddl_context = true;
  for (const std::string& comment : node.leading_comments) {
    write_comment(comment);
    write_space();
  }
  write_keyword(node.iceberg ? "DROP ICEBERG TABLE" : "DROP TABLE");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(names());
  if (node.cascade_constraints) {
    write_space();
    write_keyword("CASCADE CONSTRAINTS");
  } else if (node.cascade) {
    write_space();
    write_keyword("CASCADE");
  }
  if (node.restrict) {
    write_space();
    write_keyword("RESTRICT");
  }
  if (node.purge) {
    write_space();
    write_keyword("PURGE");
  }
  if (node.sync) {
    write_space();
    write_keyword("SYNC");
  }
  return ok_status();
}

Status Generator::generate_drop_index(const DropIndex& node) {
  write_keyword("DROP INDEX");
  if (node.concurrently) {
    write_space();
    write_keyword("CONCURRENTLY");
  }
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.table) {
    write_space();
    write_keyword("ON");
    write_space();
    TRY(generate_table_ref(*node.table));
  }
  return ok_status();
}

Status Generator::generate_drop_view(const DropView& node) {
  write_keyword("DROP");
  if (node.materialized) {
    write_space();
    write_keyword("MATERIALIZED");
  }
  write_space();
  write_keyword("VIEW");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  return generate_table_ref(node.name);
}

Status Generator::generate_drop_type(const DropType& node) {
  write_keyword("DROP TYPE");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.cascade) {
    write_space();
    write_keyword("CASCADE");
  }
  return ok_status();
}

Status Generator::generate_drop_schema(const DropSchema& node) {
  write_keyword("DROP SCHEMA");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(write_identifier(node.name));
  if (node.cascade) {
    write_space();
    write_keyword("CASCADE");
  }
  return ok_status();
}

Status Generator::generate_undrop(const Undrop& node) {
  write_keyword("UNDROP");
  write_space();
  write_keyword(node.kind);
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.name));
  if (node.rename_to) {
    write_space();
    write_keyword("RENAME TO");
    write_space();
    TRY(generate_table_ref(*node.rename_to));
  }
  return ok_status();
}

Status Generator::generate_truncate(const Truncate& node) {
  write_keyword(node.target == TruncateTarget::Database ? "TRUNCATE DATABASE" : "TRUNCATE TABLE");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  TRY(generate_table_ref(node.table));
  bool star_allowed = !target_in(kNoTruncateStar);
  std::span<const TruncateTableEntry> extra = node.extra_tables;
  // A first entry naming the table itself with "*" marks the table as written with "*".
  if (!extra.empty() && extra.front().star && extra.front().table.name == node.table.name) {
    if (star_allowed) write_raw('*');
    extra = extra.subspan(1);
  }
  if (node.on_cluster) {
    write_space();
    write_keyword("ON CLUSTER");
    write_space();
    TRY(generate_expression_guarded(node.on_cluster->this_));
  }
  for (const TruncateTableEntry& entry : extra) {
    write_raw(", ");
    TRY(generate_table_ref(entry.table));
    if (entry.star && star_allowed) write_raw('*');
  }
  if (node.identity) {
    write_space();
    write_keyword(*node.identity == TruncateIdentity::Restart ? "RESTART IDENTITY" : "CONTINUE IDENTITY");
  }
  if (node.cascade) {
    write_space();
    write_keyword("CASCADE");
  }
  if (node.restrict) {
    write_space();
    write_keyword("RESTRICT");
  }
  if (node.partition) {
    write_space();
    TRY(generate_expression_guarded(*node.partition));
  }
  return ok_status();
}

namespace {

// "DROP <object>", IF EXISTS, the name.
template <class NameWriter>
Status drop_head(Generator& g, std::string_view head, bool if_exists, NameWriter&& name) {
  g.write_keyword(head);
  if (if_exists) {
    g.write_space();
    g.write_keyword("IF EXISTS");
  }
  g.write_space();
  return name();
}

Status write_cascade(Generator& g, bool cascade) {
  if (cascade) {
    g.write_space();
    g.write_keyword("CASCADE");
  }
  return ok_status();
}

}  // namespace

Status Generator::generate_drop_trigger(const DropTrigger& node) {
  TRY(drop_head(*this, "DROP TRIGGER", node.if_exists, [&] { return write_identifier(node.name); }));
  if (node.table) {
    write_space();
    write_keyword("ON");
    write_space();
    TRY(generate_table_ref(*node.table));
  }
  return write_cascade(*this, node.cascade);
}

Status Generator::generate_drop_database(const DropDatabase& node) {
  TRY(drop_head(*this, "DROP DATABASE", node.if_exists, [&] { return write_identifier(node.name); }));
  if (node.sync) {
    write_space();
    write_keyword("SYNC");
  }
  return ok_status();
}

namespace {

template <class Node>
Status drop_routine(Generator& g, std::string_view head, const Node& node) {
  TRY(drop_head(g, head, node.if_exists, [&] { return g.generate_table_ref(node.name); }));
  if (node.parameters) {
    g.write_raw(" (");
    bool first = true;
    for (const DataType& type : *node.parameters) {
      if (!first) g.write_raw(", ");
      first = false;
      TRY(g.generate_data_type(type));
    }
    g.write_raw(')');
  }
  return write_cascade(g, node.cascade);
}

}  // namespace

Status Generator::generate_drop_function(const DropFunction& node) {
  return drop_routine(*this, "DROP FUNCTION", node);
}

Status Generator::generate_drop_procedure(const DropProcedure& node) {
  return drop_routine(*this, "DROP PROCEDURE", node);
}

Status Generator::generate_drop_sequence(const DropSequence& node) {
  TRY(drop_head(*this, "DROP SEQUENCE", node.if_exists, [&] { return generate_table_ref(node.name); }));
  return write_cascade(*this, node.cascade);
}

Status Generator::generate_drop_namespace(const DropNamespace& node) {
  TRY(drop_head(*this, "DROP NAMESPACE", node.if_exists, [&] { return write_identifier(node.name); }));
  return write_cascade(*this, node.cascade);
}

Status Generator::generate_truncate_table(const TruncateTable& node) {
  write_keyword("TRUNCATE TABLE");
  write_space();
  return generate_list(node.expressions);
}

}  // namespace zsql
