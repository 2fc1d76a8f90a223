// Kind dispatch of the dml area: data-changing and utility statements and their clause nodes.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_dml(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::Insert: return generate_insert(e.as<Insert>());
    case K::Directory: return generate_directory(e.as<Directory>());
    case K::OnConflict: return generate_on_conflict(e.as<OnConflict>());
    case K::Returning: return generate_returning(e.as<Returning>());
    case K::MultitableInserts: return generate_multitable_inserts(e.as<MultitableInserts>());
    case K::ConditionalInsert: return generate_conditional_insert(e.as<ConditionalInsert>());
    case K::Update: return generate_update(e.as<Update>());
    case K::Delete: return generate_delete(e.as<Delete>());
    case K::Merge: return generate_merge(e.as<Merge>());
    case K::Whens: return generate_whens(e.as<Whens>());
    case K::When: return generate_when(e.as<When>());
    case K::Copy: return generate_copy(e.as<CopyStmt>());
    case K::CopyParameter: return generate_copy_parameter(e.as<CopyParameter>());
    case K::Credentials: return generate_credentials(e.as<Credentials>());
    case K::StageReference: return generate_stage_reference(e.as<StageReference>());
    case K::Get: return generate_get(e.as<Get>());
    case K::Put: return generate_put(e.as<PutStmt>());
    case K::LoadData: return generate_load_data(e.as<LoadData>());
    case K::Export: return generate_export(e.as<Export>());
    case K::Cache: return generate_cache(e.as<Cache>());
    case K::Uncache: return generate_uncache(e.as<Uncache>());
    case K::Refresh: return generate_refresh(e.as<Refresh>());
    case K::Show: return generate_show(e.as<Show>());
    case K::Describe: return generate_describe(e.as<Describe>());
    case K::Grant: return generate_grant(e.as<Grant>());
    case K::Revoke: return generate_revoke(e.as<Revoke>());
    case K::GrantPrincipal: return generate_grant_principal(e.as<GrantPrincipal>());
    case K::GrantPrivilege: return generate_grant_privilege(e.as<GrantPrivilege>());
    case K::SetStatement: return generate_set_statement(e.as<SetStatement>());
    case K::SetItem: return generate_set_item(e.as<SetItem>());
    case K::Set: return generate_set(e.as<Set>());
    case K::Use: return generate_use(e.as<Use>());
    case K::AlterSession: return generate_alter_session(e.as<AlterSession>());
    case K::QueryBand: return generate_query_band(e.as<QueryBand>());
    case K::Transaction: return generate_transaction(e.as<Transaction>());
    case K::Commit: return generate_commit(e.as<Commit>());
    case K::Rollback: return generate_rollback(e.as<Rollback>());
    case K::Analyze: return generate_analyze(e.as<Analyze>());
    case K::AnalyzeStatistics: return generate_analyze_statistics(e.as<AnalyzeStatistics>());
    case K::AnalyzeHistogram: return generate_analyze_histogram(e.as<AnalyzeHistogram>());
    case K::AnalyzeSample: return generate_analyze_sample(e.as<AnalyzeSample>());
    case K::AnalyzeListChainedRows: return generate_analyze_list_chained_rows(e.as<AnalyzeListChainedRows>());
    case K::AnalyzeDelete: return generate_analyze_delete(e.as<AnalyzeDelete>());
    case K::AnalyzeValidate: return generate_analyze_validate(e.as<AnalyzeValidate>());
    case K::Declare: return generate_declare(e.as<Declare>());
    case K::TryCatch: return generate_try_catch(e.as<TryCatch>());
    case K::ForIn: return generate_for_in(e.as<ForIn>());
    case K::Prepare: return generate_prepare(e.as<PrepareStatement>());
    case K::Heredoc: return generate_heredoc(e.as<Heredoc>());
    case K::Attach: return generate_attach(e.as<Attach>());
    case K::Detach: return generate_detach(e.as<Detach>());
    case K::Install: return generate_install(e.as<Install>());
    case K::Pragma: return generate_pragma(e.as<Pragma>());
    case K::Summarize: return generate_summarize(e.as<Summarize>());
    case K::Comment: return generate_comment_on(e.as<Comment>());
    case K::LockingStatement: {
      const auto& p = e.as<LockingStatement>();
      return generate_spaced_pair(p.this_, p.expression);
    }
    case K::Opclass: {
      const auto& p = e.as<Opclass>();
      return generate_spaced_pair(p.this_, p.expression);
    }
    case K::Introducer: {
      const auto& p = e.as<Introducer>();
      return generate_spaced_pair(p.this_, p.expression);
    }
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
