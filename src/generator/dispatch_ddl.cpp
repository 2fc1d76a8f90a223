// Kind dispatch of the ddl area. Each kind not built yet fails with a Generate error that
// names it; replace an entry by the call of its writer when the writer exists.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_ddl(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::CreateTable: case K::DropTable: case K::Undrop: case K::AlterTable: case K::SplitTable:
    case K::FlashbackTable: case K::CreateIndex: case K::DropIndex: case K::CreateView: case K::DropView:
    case K::AlterView: case K::AlterIndex: case K::Truncate: case K::CreateSchema: case K::DropSchema:
    case K::DropNamespace: case K::CreateDatabase: case K::DropDatabase: case K::CreateFunction:
    case K::DropFunction: case K::CreateProcedure: case K::DropProcedure: case K::CreateSequence:
    case K::DropSequence: case K::AlterSequence: case K::CreateTrigger: case K::DropTrigger:
    case K::CreateType: case K::DropType: case K::CreateTask: case K::SequenceProperties:
    case K::TruncateTable: case K::Clone: case K::UserDefinedFunction: case K::ProjectionDef:
    case K::AddPartition: case K::AttachOption: case K::DropPartition: case K::ReplacePartition:
      return not_available(e);
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
