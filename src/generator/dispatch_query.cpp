// Kind dispatch of the query area. Each kind not built yet fails with a Generate error that
// names it; replace an entry by the call of its writer when the writer exists.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::dispatch_query(const Expression& e) {
  using K = NodeKind;
  switch (e.kind()) {
    case K::Column: case K::Table: case K::Star: case K::BracedWildcard: case K::Select: case K::Union:
    case K::Intersect: case K::Except: case K::Subquery: case K::PipeOperator: case K::Pivot:
    case K::PivotAlias: case K::Unpivot: case K::Values: case K::From: case K::JoinedTable: case K::Where:
    case K::GroupBy: case K::Having: case K::OrderBy: case K::Limit: case K::Offset: case K::Qualify:
    case K::Cte: case K::DistributeBy: case K::ClusterBy: case K::SortBy: case K::Pseudocolumn:
    case K::Connect: case K::Prior: case K::ConnectByRoot: case K::MatchRecognize: case K::Ordered:
    case K::Window: case K::WithinGroup: case K::RecursiveWithSearch: case K::TableAlias: case K::Changes:
    case K::IntoClause: case K::JoinHint: case K::Fetch: case K::Group: case K::Cube: case K::Rollup:
    case K::GroupingSets: case K::LimitOptions: case K::Lateral: case K::TableFromRows: case K::RowsFrom:
    case K::MatchRecognizeMeasure: case K::WithFill: case K::QueryTransform: case K::QueryOption:
    case K::WithTableHint: case K::IndexTableHint: case K::HistoricalData: case K::SetOperation:
    case K::Version: case K::Lock: case K::TableSample: case K::UnpivotColumns: case K::WindowSpec:
    case K::PivotAny: case K::HavingMax: case K::Anonymous: case K::AnonymousAggFunc: case K::CombinedAggFunc:
      return not_available(e);
    default:
      return CoreError::internal("node kind routed to the wrong generator area");
  }
}

}  // namespace zsql
