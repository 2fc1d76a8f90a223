#include "core/analysis_error.hpp"

#include <fmt/format.h>

namespace zsql {

namespace {
ResolverError resolver_error(ResolverError::Kind kind, std::string name, std::string sources = {}) {
  ResolverError e;
  e.kind = kind;
  e.name = std::move(name);
  e.sources = std::move(sources);
  return e;
}
AnalysisError analysis_error(AnalysisError::Kind kind, std::string text, std::string detail = {}) {
  AnalysisError e;
  e.kind = kind;
  e.text = std::move(text);
  e.detail = std::move(detail);
  return e;
}
}  // namespace

ResolverError ResolverError::unknown_table(std::string table) {
  return resolver_error(Kind::UnknownTable, std::move(table));
}
ResolverError ResolverError::ambiguous_column(std::string column, std::string sources) {
  return resolver_error(Kind::AmbiguousColumn, std::move(column), std::move(sources));
}
ResolverError ResolverError::column_not_found(std::string column) {
  return resolver_error(Kind::ColumnNotFound, std::move(column));
}
ResolverError ResolverError::unknown_set_operation(std::string operation) {
  return resolver_error(Kind::UnknownSetOperation, std::move(operation));
}

AnalysisError AnalysisError::unknown_table(std::string text) { return analysis_error(Kind::UnknownTable, std::move(text)); }
AnalysisError AnalysisError::unknown_column(std::string text) {
  return analysis_error(Kind::UnknownColumn, std::move(text));
}
AnalysisError AnalysisError::ambiguous_column(std::string text) {
  return analysis_error(Kind::AmbiguousColumn, std::move(text));
}
AnalysisError AnalysisError::cannot_join(std::string text) { return analysis_error(Kind::CannotJoin, std::move(text)); }
AnalysisError AnalysisError::unknown_output_column(std::string text) {
  return analysis_error(Kind::UnknownOutputColumn, std::move(text));
}
AnalysisError AnalysisError::unresolved(std::string text, std::string detail) {
  return analysis_error(Kind::Unresolved, std::move(text), std::move(detail));
}
AnalysisError AnalysisError::from_resolver(ResolverError error) {
  AnalysisError e;
  e.kind = Kind::Resolver;
  e.resolver = std::move(error);
  return e;
}

std::string to_string(const ResolverError& e) {
  using Kind = ResolverError::Kind;
  switch (e.kind) {
    case Kind::UnknownTable: return fmt::format("Unknown table: {}", e.name);
    case Kind::AmbiguousColumn: return fmt::format("Ambiguous column: {} appears in multiple sources: {}", e.name, e.sources);
    case Kind::ColumnNotFound: return fmt::format("Column not found: {}", e.name);
    case Kind::UnknownSetOperation: return fmt::format("Unknown set operation: {}", e.name);
  }
  return fmt::format("Unknown table: {}", e.name);
}

std::string to_string(const AnalysisError& e) {
  using Kind = AnalysisError::Kind;
  switch (e.kind) {
    case Kind::UnknownTable: return fmt::format("Unknown table: {}", e.text);
    case Kind::UnknownColumn: return fmt::format("Unknown column: {}", e.text);
    case Kind::AmbiguousColumn: return fmt::format("Ambiguous column: {}", e.text);
    case Kind::CannotJoin: return fmt::format("Cannot automatically join: {}", e.text);
    case Kind::UnknownOutputColumn: return fmt::format("Unknown output column: {}", e.text);
    case Kind::Unresolved: return fmt::format("Column could not be resolved: {}{}", e.text, e.detail);
    case Kind::Resolver: return fmt::format("Resolver error: {}", to_string(e.resolver));
  }
  return fmt::format("Unknown table: {}", e.text);
}

}  // namespace zsql
