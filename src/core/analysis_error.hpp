#pragma once
#include <cstdint>
#include <string>

namespace zsql {

// An error of the column resolver.
struct ResolverError {
  enum class Kind : uint8_t {
    UnknownTable,         // name: the table
    AmbiguousColumn,      // name: the column; sources
    ColumnNotFound,       // name: the column
    UnknownSetOperation,  // name: the operation
  };

  Kind kind = Kind::UnknownTable;
  std::string name;
  std::string sources;

  friend bool operator==(const ResolverError&, const ResolverError&) = default;

  static ResolverError unknown_table(std::string table);
  static ResolverError ambiguous_column(std::string column, std::string sources);
  static ResolverError column_not_found(std::string column);
  static ResolverError unknown_set_operation(std::string operation);
};

// An error of query analysis (lineage and analyze_query).
struct AnalysisError {
  enum class Kind : uint8_t {
    UnknownTable,         // text
    UnknownColumn,        // text
    AmbiguousColumn,      // text
    CannotJoin,           // text
    UnknownOutputColumn,  // text
    Unresolved,           // text, detail (written one after the other)
    Resolver,             // resolver
  };

  Kind kind = Kind::UnknownTable;
  std::string text;
  std::string detail;
  ResolverError resolver;

  friend bool operator==(const AnalysisError&, const AnalysisError&) = default;

  static AnalysisError unknown_table(std::string text);
  static AnalysisError unknown_column(std::string text);
  static AnalysisError ambiguous_column(std::string text);
  static AnalysisError cannot_join(std::string text);
  static AnalysisError unknown_output_column(std::string text);
  static AnalysisError unresolved(std::string text, std::string detail);
  static AnalysisError from_resolver(ResolverError error);
};

// Display texts ("Unknown table: t", "Resolver error: Column not found: c", ...).
std::string to_string(const ResolverError& error);
std::string to_string(const AnalysisError& error);

}  // namespace zsql
