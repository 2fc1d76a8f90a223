// The generator settings of the built-in dialects: every value in which a dialect departs
// from the default record, as data, applied once per dialect on its first use.
#include <array>
#include <mutex>

#include "dialects/generator_config.hpp"

namespace zsql {
namespace {

using D = DialectType;
using GC = GeneratorConfig;

// Identifier and method-call quotes. Dialects in neither set keep the double quote.
constexpr DialectSet kBackquoteDialects = {D::MySQL,    D::BigQuery, D::Hive,  D::Spark,       D::Databricks,
                                           D::Doris,    D::StarRocks, D::SingleStore, D::TiDB, D::Solr,
                                           D::Drill};
constexpr DialectSet kBracketDialects = {D::TSQL, D::Tableau, D::Fabric};

struct TextRow {
  DialectType dialect;
  std::string_view GC::*member;
  std::string_view value;
};

constexpr TextRow kTextRows[] = {
    {D::PostgreSQL, &GC::tablesample_seed_keyword, "REPEATABLE"},
    {D::BigQuery, &GC::json_key_value_separator, ","},
    {D::BigQuery, &GC::properties_keyword, "OPTIONS"},
    {D::Snowflake, &GC::json_key_value_separator, ","},
    {D::Snowflake, &GC::insert_overwrite_text, " OVERWRITE INTO"},
    {D::DuckDB, &GC::tablesample_seed_keyword, "REPEATABLE"},
    {D::DuckDB, &GC::json_key_value_separator, ","},
    {D::SQLite, &GC::json_key_value_separator, ","},
    {D::Hive, &GC::struct_field_separator, ": "},
    {D::Spark, &GC::tablesample_seed_keyword, "REPEATABLE"},
    {D::Spark, &GC::struct_field_separator, ": "},
    {D::TSQL, &GC::tablesample_seed_keyword, "REPEATABLE"},
    {D::Oracle, &GC::tablesample_keyword, "SAMPLE"},
    {D::ClickHouse, &GC::tablesample_keyword, "SAMPLE"},
    {D::Databricks, &GC::tablesample_seed_keyword, "REPEATABLE"},
    {D::Databricks, &GC::struct_field_separator, ": "},
    {D::Teradata, &GC::tablesample_keyword, "SAMPLE"},
    {D::Doris, &GC::properties_keyword, "PROPERTIES"},
    {D::StarRocks, &GC::insert_overwrite_text, " OVERWRITE"},
    {D::StarRocks, &GC::properties_keyword, "PROPERTIES"},
};

// A flag and the dialects whose record holds the opposite of its default.
struct FlagRow {
  bool GC::*member;
  DialectSet flipped;
};

constexpr FlagRow kFlagRows[] = {
    {&GC::leading_digit_unquoted, {D::MySQL, D::Hive, D::Spark, D::ClickHouse, D::Databricks}},
    {&GC::nulls_ordering, {D::MySQL, D::BigQuery, D::TSQL, D::StarRocks, D::Fabric}},
    {&GC::null_treatment_inside_parens, {D::BigQuery, D::DuckDB}},
    {&GC::fold_constant_limits,
     {D::MySQL, D::BigQuery, D::Snowflake, D::Trino, D::Presto, D::StarRocks, D::Dremio}},
    {&GC::interval_single_string, {D::PostgreSQL, D::Snowflake, D::Redshift, D::Materialize}},
    {&GC::plural_interval_units, {D::BigQuery, D::Dremio}},
    {&GC::recursive_keyword, {D::TSQL, D::Fabric}},
    {&GC::tablesample_size_parens, {D::MySQL, D::ClickHouse, D::Teradata, D::StarRocks}},
    {&GC::tablesample_before_alias, {D::Hive, D::Spark, D::Oracle}},
    {&GC::count_distinct_multi, {D::PostgreSQL, D::DuckDB, D::TSQL, D::Dremio, D::DataFusion}},
    {&GC::window_clause, {D::Redshift, D::TSQL}},
    {&GC::table_alias_columns, {D::MySQL, D::BigQuery, D::SQLite, D::StarRocks}},
    {&GC::join_hints, {D::PostgreSQL, D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::DataFusion}},
    {&GC::outer_join_marker, {D::Redshift, D::Oracle, D::Exasol}},
    {&GC::add_column_keyword, {D::TSQL, D::Oracle}},
    {&GC::create_table_copy, {D::Snowflake}},
    {&GC::timestamp_tz_spelled_out, {D::Trino, D::Presto, D::Redshift, D::Oracle, D::Teradata}},
    {&GC::unnest_with_ordinality, {D::BigQuery, D::Snowflake}},
    {&GC::lowercase_frame_kind, {D::Exasol}},
    {&GC::frame_start_as_between, {D::PostgreSQL}},
    {&GC::merge_by_source_target, {D::Snowflake}},
    {&GC::parameter_default_equals, {D::TSQL}},
    {&GC::computed_column_type, {D::TSQL}},
    {&GC::pivot_alias_identifier, {D::BigQuery, D::Oracle}},
    {&GC::struct_literal_braces, {D::DuckDB}},
    {&GC::bare_array_brackets, {D::Snowflake, D::DuckDB, D::ClickHouse}},
    {&GC::set_operation_all, {D::BigQuery, D::Snowflake, D::TSQL, D::Fabric}},
    {&GC::comment_option_equals, {D::Hive, D::Spark, D::Databricks, D::Athena, D::Doris, D::StarRocks}},
};

constexpr DialectSet kLowerFunctionNames = {D::DataFusion};
constexpr DialectSet kFunctionNamesAsWritten = {D::BigQuery, D::ClickHouse, D::Drill};

GeneratorConfig build_generator_config(DialectType d) {
  GeneratorConfig c = GeneratorConfig::default_config();
  c.dialect = d == D::Generic ? kNoDialectType : d;
  if (in(d, kBackquoteDialects)) {
    c.identifier_quote_open = c.identifier_quote_close = c.method_quote_char = U'`';
  } else if (in(d, kBracketDialects)) {
    c.identifier_quote_open = c.method_quote_char = U'[';
    c.identifier_quote_close = U']';
  }
  for (const TextRow& row : kTextRows)
    if (row.dialect == d) c.*row.member = row.value;
  if (d == D::ClickHouse) c.limits = guard::clickhouse_raise(c.limits);
  for (const FlagRow& row : kFlagRows)
    if (in(d, row.flipped)) c.*row.member = !(c.*row.member);
  if (in(d, kLowerFunctionNames)) c.function_name_case = FunctionNameCase::Lower;
  if (in(d, kFunctionNamesAsWritten)) c.function_name_case = FunctionNameCase::AsWritten;
  return c;
}

struct GeneratorCell {
  std::once_flag once;
  std::shared_ptr<const GeneratorConfig> config;
};

}  // namespace

std::shared_ptr<const GeneratorConfig> builtin_generator_config(DialectType dialect) {
  static std::array<GeneratorCell, kDialectCount> cells;
  auto index = static_cast<uint8_t>(dialect);
  if (index >= kDialectCount) index = 0;
  GeneratorCell& cell = cells[index];
  std::call_once(cell.once, [&] {
    cell.config = std::make_shared<const GeneratorConfig>(build_generator_config(static_cast<DialectType>(index)));
  });
  return cell.config;
}

std::string apply_function_name_case(std::string_view name, FunctionNameCase mode) {
  std::string out(name);
  if (mode == FunctionNameCase::Upper) {
    for (char& ch : out)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  } else if (mode == FunctionNameCase::Lower) {
    for (char& ch : out)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

GeneratorConfig athena_generator_settings_for(const AthenaStatementShape& shape) {
  bool backquote;
  if (shape.backquote_kind) backquote = true;
  else if (shape.create_table) backquote = shape.modifier_is_external || !shape.has_as_select;
  else backquote = false;
  char32_t q = backquote ? U'`' : U'"';
  GeneratorConfig c = GeneratorConfig::default_config();
  c.identifier_quote_open = c.identifier_quote_close = c.method_quote_char = q;
  c.comment_option_equals = false;
  c.dialect = DialectType::Athena;
  return c;
}

}  // namespace zsql
