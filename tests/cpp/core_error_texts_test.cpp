#include <gtest/gtest.h>

#include "core/analysis_error.hpp"
#include "core/error_builders.hpp"
#include "core/schema_lookup_error.hpp"

using namespace zsql;

TEST(SchemaLookupError, DisplayTexts) {
  struct Case {
    SchemaLookupError error;
    const char* text;
  } cases[] = {
      {SchemaLookupError::missing_table("db.t"), "Table not found: db.t"},
      {SchemaLookupError::ambiguous_table("t", "a.t, b.t"), "Ambiguous table: t matches multiple tables: a.t, b.t"},
      // The column comes first in the text, the table second.
      {SchemaLookupError::missing_column("orders", "id"), "Column not found: id in table orders"},
      {SchemaLookupError::depth_mismatch(3, 2), "Schema nesting depth mismatch: expected 3, got 2"},
      {SchemaLookupError::invalid_structure("tables must be a list"), "Invalid schema structure: tables must be a list"},
      {SchemaLookupError::missing_table(""), "Table not found: "},
  };
  for (const auto& c : cases) EXPECT_EQ(to_string(c.error), c.text);
}

TEST(ResolverError, DisplayTexts) {
  struct Case {
    ResolverError error;
    const char* text;
  } cases[] = {
      {ResolverError::unknown_table("t"), "Unknown table: t"},
      {ResolverError::ambiguous_column("x", "a, b"), "Ambiguous column: x appears in multiple sources: a, b"},
      {ResolverError::column_not_found("c"), "Column not found: c"},
      {ResolverError::unknown_set_operation("MINUS"), "Unknown set operation: MINUS"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_string(c.error), c.text);
}

TEST(AnalysisError, DisplayTexts) {
  struct Case {
    AnalysisError error;
    const char* text;
  } cases[] = {
      {AnalysisError::unknown_table("t"), "Unknown table: t"},
      {AnalysisError::unknown_column("c"), "Unknown column: c"},
      {AnalysisError::ambiguous_column("c"), "Ambiguous column: c"},
      {AnalysisError::cannot_join("a and b"), "Cannot automatically join: a and b"},
      {AnalysisError::unknown_output_column("o"), "Unknown output column: o"},
      // The two texts are written with nothing between them.
      {AnalysisError::unresolved("x", " (no source)"), "Column could not be resolved: x (no source)"},
      {AnalysisError::unresolved("x", ""), "Column could not be resolved: x"},
      {AnalysisError::from_resolver(ResolverError::ambiguous_column("x", "a, b")),
       "Resolver error: Ambiguous column: x appears in multiple sources: a, b"},
      {AnalysisError::from_resolver(ResolverError::unknown_table("t")), "Resolver error: Unknown table: t"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_string(c.error), c.text);
}

TEST(ErrorBuilders, PrebuiltErrors) {
  CoreError e = expected_data_type_error();
  EXPECT_EQ(e, CoreError::parse("Expected DataType", 0, 0, 0, 0));
  EXPECT_EQ(to_string(e), "Parse error at line 0, column 0: Expected DataType");

  e = unsupported_error("PIVOT", "sqlite");
  EXPECT_EQ(e.kind, CoreError::Kind::Unsupported);
  EXPECT_EQ(e.feature, "PIVOT");
  EXPECT_EQ(e.dialect, "sqlite");

  e = postgres_format_unsupported(DialectType::TSQL, "missing format string");
  EXPECT_EQ(e, CoreError::unsupported("PostgreSQL format() (missing format string)", "tsql"));
  EXPECT_EQ(to_string(e), "Unsupported: PostgreSQL format() (missing format string) is not supported in tsql");
  // The dialect text is the canonical name, also for dialects listed under an alias.
  EXPECT_EQ(postgres_format_unsupported(DialectType::PostgreSQL, "r").dialect, "postgresql");
  EXPECT_EQ(postgres_format_unsupported(static_cast<DialectType>(kNoDialect), "r").dialect, "generic");
}
