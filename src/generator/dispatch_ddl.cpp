// Kind dispatch of the ddl area: each DDL statement kind to its writer.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_ddl(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::CreateTable: return generate_create_table(e.as<CreateTable>());
    case K::DropTable: return generate_drop_table(e.as<DropTable>());
    case K::Undrop: return generate_undrop(e.as<Undrop>());
    case K::AlterTable: return generate_alter_table(e.as<AlterTable>());
    case K::SplitTable: return generate_split_table(e.as<SplitTable>());
    case K::FlashbackTable: return generate_flashback_table(e.as<FlashbackTable>());
    case K::CreateIndex: return generate_create_index(e.as<CreateIndex>());
    case K::DropIndex: return generate_drop_index(e.as<DropIndex>());
    case K::CreateView: return generate_create_view(e.as<CreateView>());
    case K::DropView: return generate_drop_view(e.as<DropView>());
    case K::AlterView: return generate_alter_view(e.as<AlterView>());
    case K::AlterIndex: return generate_alter_index(e.as<AlterIndex>());
    case K::Truncate: return generate_truncate(e.as<Truncate>());
    case K::CreateSchema: return generate_create_schema(e.as<CreateSchema>());
    case K::DropSchema: return generate_drop_schema(e.as<DropSchema>());
    case K::DropNamespace: return generate_drop_namespace(e.as<DropNamespace>());
    case K::CreateDatabase: return generate_create_database(e.as<CreateDatabase>());
    case K::DropDatabase: return generate_drop_database(e.as<DropDatabase>());
    case K::CreateFunction: return generate_create_function(e.as<CreateFunction>());
    case K::DropFunction: return generate_drop_function(e.as<DropFunction>());
    case K::CreateProcedure: return generate_create_procedure(e.as<CreateProcedure>());
    case K::DropProcedure: return generate_drop_procedure(e.as<DropProcedure>());
    case K::CreateSequence: return generate_create_sequence(e.as<CreateSequence>());
    case K::DropSequence: return generate_drop_sequence(e.as<DropSequence>());
    case K::AlterSequence: return generate_alter_sequence(e.as<AlterSequence>());
    case K::CreateTrigger: return generate_create_trigger(e.as<CreateTrigger>());
    case K::DropTrigger: return generate_drop_trigger(e.as<DropTrigger>());
    case K::CreateType: return generate_create_type(e.as<CreateType>());
    case K::DropType: return generate_drop_type(e.as<DropType>());
    case K::CreateTask: return generate_create_task(e.as<CreateTask>());
    case K::SequenceProperties: return generate_sequence_properties(e.as<SequenceProperties>());
    case K::TruncateTable: return generate_truncate_table(e.as<TruncateTable>());
    case K::Clone: return generate_clone(e.as<Clone>());
    case K::UserDefinedFunction: return generate_user_defined_function(e.as<UserDefinedFunction>());
    case K::AddPartition: return generate_add_partition(e.as<AddPartition>());
    case K::AttachOption: return generate_attach_option(e.as<AttachOption>());
    case K::DropPartition: return generate_drop_partition(e.as<DropPartition>());
    case K::ReplacePartition: return generate_replace_partition(e.as<ReplacePartition>());
    // A ClickHouse projection is written with the table clauses of the columns area.
    case K::ProjectionDef: return generate_projection_def(e.as<ProjectionDef>());
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
