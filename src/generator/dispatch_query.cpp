// Kind dispatch of the query area.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_query(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::Column: return generate_column(e.as<Column>());
    case K::Table: return generate_table_ref(e.as<TableRef>());
    case K::Star: return generate_star(e.as<Star>());
    case K::BracedWildcard: return generate_braced_wildcard(e.payload<K::BracedWildcard>());
    case K::Select: return generate_select(e.as<Select>());
    case K::Union: return generate_set_operation_chain(K::Union, e.as<Union>());
    case K::Intersect: return generate_set_operation_chain(K::Intersect, e.as<Intersect>());
    case K::Except: return generate_set_operation_chain(K::Except, e.as<Except>());
    case K::Subquery: return generate_subquery(e.as<Subquery>());
    case K::PipeOperator: return generate_pipe_operator(e.as<PipeOperator>());
    case K::Pivot: return generate_pivot(e.as<Pivot>());
    case K::PivotAlias: return generate_pivot_alias(e.as<PivotAlias>());
    case K::Unpivot: return generate_unpivot(e.as<Unpivot>());
    case K::Values: return generate_values(e.as<Values>());
    case K::From: return generate_from(e.as<From>());
    case K::JoinedTable: return generate_joined_table(e.as<JoinedTable>());
    case K::Where: return generate_where(e.as<Where>());
    case K::GroupBy: return generate_group_by(e.as<GroupBy>());
    case K::Having: return generate_having(e.as<Having>());
    case K::OrderBy: return generate_order_by(e.as<OrderBy>());
    case K::Limit: return generate_limit(e.as<Limit>());
    case K::Offset: return generate_offset(e.as<Offset>());
    case K::Qualify: return generate_qualify(e.as<Qualify>());
    case K::Cte: return generate_cte(e.as<Cte>());
    case K::DistributeBy: return generate_distribute_by(e.as<DistributeBy>());
    case K::ClusterBy: return generate_cluster_by(e.as<ClusterBy>());
    case K::SortBy: return generate_sort_by(e.as<SortBy>());
    case K::Pseudocolumn: return generate_pseudocolumn(e.as<Pseudocolumn>());
    case K::Connect: return generate_connect(e.as<Connect>());
    case K::Prior: return generate_prior(e.as<Prior>());
    case K::ConnectByRoot: return generate_connect_by_root(e.as<ConnectByRoot>());
    case K::MatchRecognize: return generate_match_recognize(e.as<MatchRecognize>());
    case K::Ordered: return generate_ordered(e.as<Ordered>());
    case K::Window: case K::WindowSpec: return generate_window_spec(e.as<WindowSpec>());
    case K::WithinGroup: return generate_within_group(e.as<WithinGroup>());
    case K::RecursiveWithSearch: return generate_recursive_with_search(e.as<RecursiveWithSearch>());
    case K::TableAlias: return generate_table_alias(e.as<TableAlias>());
    case K::Changes: return generate_changes(e.as<Changes>());
    case K::IntoClause: return generate_into_clause(e.as<IntoClause>());
    case K::JoinHint: return generate_join_hint(e.as<JoinHint>());
    case K::Fetch: return generate_fetch(e.as<Fetch>());
    case K::Group: return generate_group(e.as<Group>());
    case K::Cube: return generate_cube(e.as<Cube>());
    case K::Rollup: return generate_rollup(e.as<Rollup>());
    case K::GroupingSets: return generate_grouping_sets(e.as<GroupingSets>());
    case K::LimitOptions: return generate_limit_options(e.as<LimitOptions>());
    case K::Lateral: return generate_lateral(e.as<Lateral>());
    case K::TableFromRows: return generate_table_from_rows(e.as<TableFromRows>());
    case K::RowsFrom: return generate_rows_from(e.as<RowsFrom>());
    case K::MatchRecognizeMeasure: return generate_match_recognize_measure(e.as<MatchRecognizeMeasure>());
    case K::WithFill: return generate_with_fill(e.as<WithFill>());
    case K::QueryTransform: return generate_query_transform(e.as<QueryTransform>());
    case K::QueryOption: return generate_query_option(e.as<QueryOption>());
    case K::WithTableHint: return generate_with_table_hint(e.as<WithTableHint>());
    case K::IndexTableHint: return generate_index_table_hint(e.as<IndexTableHint>());
    case K::HistoricalData: return generate_historical_data(e.as<HistoricalData>());
    case K::SetOperation: return generate_set_operation(e.as<SetOperation>());
    case K::Version: return generate_version(e.as<Version>());
    case K::Lock: return generate_lock(e.as<Lock>());
    case K::TableSample: return generate_table_sample(e.as<TableSample>());
    case K::UnpivotColumns: return generate_unpivot_columns(e.as<UnpivotColumns>());
    case K::PivotAny: return generate_pivot_any(e.as<PivotAny>());
    case K::HavingMax: return generate_having_max(e.as<HavingMax>());
    case K::Anonymous: return generate_anonymous_call(e.as<Anonymous>().this_, e.as<Anonymous>().expressions);
    case K::AnonymousAggFunc:
      return generate_anonymous_call(e.as<AnonymousAggFunc>().this_, e.as<AnonymousAggFunc>().expressions);
    case K::CombinedAggFunc:
      return generate_anonymous_call(e.as<CombinedAggFunc>().this_, e.as<CombinedAggFunc>().expressions);
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
