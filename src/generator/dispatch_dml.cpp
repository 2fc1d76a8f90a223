// Kind dispatch of the dml area. Each kind not built yet fails with a Generate error that
// names it; replace an entry by the call of its writer when the writer exists.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_dml(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::Insert: case K::Update: case K::Delete: case K::Copy: case K::Put: case K::StageReference:
    case K::TryCatch: case K::Use: case K::Cache: case K::Uncache: case K::LoadData: case K::Pragma:
    case K::Grant: case K::Revoke: case K::Comment: case K::SetStatement: case K::Describe: case K::Show:
    case K::Prepare: case K::Refresh: case K::LockingStatement: case K::Attach: case K::Detach:
    case K::Install: case K::Summarize: case K::Declare: case K::Set: case K::Heredoc: case K::SetItem:
    case K::QueryBand: case K::Export: case K::CopyParameter: case K::Credentials: case K::Directory:
    case K::Opclass: case K::ConditionalInsert: case K::MultitableInserts: case K::OnConflict:
    case K::Returning: case K::Introducer: case K::GrantPrivilege: case K::GrantPrincipal: case K::Get:
    case K::Transaction: case K::Commit: case K::Rollback: case K::AlterSession: case K::Analyze:
    case K::AnalyzeStatistics: case K::AnalyzeHistogram: case K::AnalyzeSample: case K::AnalyzeListChainedRows:
    case K::AnalyzeDelete: case K::AnalyzeValidate: case K::ForIn: case K::Merge: case K::When: case K::Whens:
      return not_available(e);
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
