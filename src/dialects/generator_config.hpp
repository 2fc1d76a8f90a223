#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dialects/dialect_type.hpp"
#include "guard/guard.hpp"

namespace zsql {

// "No dialect": the `dialect` of the generic record and the `source_dialect` of every
// shared record.
inline constexpr DialectType kNoDialectType = static_cast<DialectType>(kNoDialect);

// What the generator does with a construct the target cannot express.
enum class UnsupportedLevel : uint8_t { Ignore = 0, Warn = 1, Raise = 2, Immediate = 3 };

// How function names are written; only ASCII letters ever change.
enum class FunctionNameCase : uint8_t { Upper = 0, Lower = 1, AsWritten = 2 };

// The generator's settings. Texts are views of constant texts of the program, so a copy
// allocates nothing. Every member is read as described next to it; the defaults are those
// of the generic dialect (except `dialect`, which is "none" for generic as well).
struct GeneratorConfig {
  // Limits of the tree guard run before anything is written (node count and depth apply).
  GuardOptions limits = GuardOptions::standard();
  char32_t identifier_quote_open = U'"';
  char32_t identifier_quote_close = U'"';
  std::string_view indent = "  ";
  std::string_view tablesample_seed_keyword = "SEED";
  std::string_view tablesample_keyword = "TABLESAMPLE";
  // Exactly "," makes the JSON-object writer separate key and value by ", ".
  std::string_view json_key_value_separator = ":";
  std::string_view insert_overwrite_text = " OVERWRITE TABLE";
  std::string_view properties_keyword = "WITH";
  std::string_view struct_field_separator = " ";
  uint64_t pretty_line_width = 80;
  uint64_t max_unsupported = 3;
  char32_t method_quote_char = U'"';
  bool pretty = false;
  bool uppercase_keywords = true;
  bool lowercase_unquoted_identifiers = false;
  bool leading_digit_unquoted = false;
  bool quote_all_identifiers = false;
  bool not_in_infix = false;
  bool nulls_ordering = true;
  bool null_treatment_inside_parens = false;
  bool fold_constant_limits = false;
  bool interval_single_string = false;
  bool plural_interval_units = true;
  bool recursive_keyword = true;
  bool tablesample_size_parens = true;
  bool tablesample_before_alias = false;
  bool count_distinct_multi = true;
  bool quantifier_no_space = false;
  bool window_clause = true;
  bool table_alias_columns = true;
  bool join_hints = true;
  bool outer_join_marker = false;
  bool add_column_keyword = true;
  bool create_table_copy = true;
  bool timestamp_tz_spelled_out = false;
  bool unnest_with_ordinality = true;
  bool lowercase_frame_kind = false;
  bool frame_start_as_between = false;
  bool merge_by_source_target = true;
  bool parameter_default_equals = false;
  bool computed_column_type = true;
  bool pivot_alias_identifier = true;
  bool struct_literal_braces = false;
  bool bare_array_brackets = false;
  bool set_operation_all = true;
  bool comment_option_equals = true;
  FunctionNameCase function_name_case = FunctionNameCase::Upper;
  UnsupportedLevel unsupported_level = UnsupportedLevel::Warn;
  // The dialect the record is for; "none" (255) for the generic dialect.
  DialectType dialect = kNoDialectType;
  // The dialect the tree was read from; set only in per-call copies.
  DialectType source_dialect = kNoDialectType;

  // The default record (also exactly the generic dialect's record).
  static GeneratorConfig default_config() { return GeneratorConfig{}; }
  // The default record naming `dialect`.
  static GeneratorConfig for_dialect(DialectType dialect) {
    GeneratorConfig c;
    c.dialect = dialect;
    return c;
  }

  friend bool operator==(const GeneratorConfig&, const GeneratorConfig&) = default;
};

// The options of one transpile call.
struct TranspileOptions {
  GuardOptions limits = GuardOptions::standard();
  uint64_t max_unsupported = 3;
  bool pretty = false;
  UnsupportedLevel unsupported_level = UnsupportedLevel::Warn;
};

// The shared, immutable generator record of a built-in dialect, built once per process on
// first use. Two calls for the same dialect give the same record. Ids outside the built-in
// range give the generic record.
std::shared_ptr<const GeneratorConfig> builtin_generator_config(DialectType dialect);

// Applies `function_name_case` to a function name: only the ASCII letters change.
std::string apply_function_name_case(std::string_view name, FunctionNameCase mode);

// What the Athena selector looks at in a statement.
struct AthenaStatementShape {
  // The statement is one of the kinds that Athena writes with backquotes (DROP TABLE,
  // ALTER TABLE, DROP INDEX, ALTER VIEW, ALTER INDEX, CREATE/DROP SCHEMA, CREATE/DROP
  // DATABASE, DROP FUNCTION/PROCEDURE/SEQUENCE, ALTER SEQUENCE, DESCRIBE, SHOW).
  bool backquote_kind = false;
  // The statement is a CREATE TABLE; then the two members below are read.
  bool create_table = false;
  // Its table modifier, when present, already upper-cased.
  bool modifier_is_external = false;
  bool has_as_select = false;
};

// Athena's per-statement generator settings: the default record with backquotes for DDL
// and utility statements, double quotes otherwise, comment_option_equals false and the
// dialect Athena.
GeneratorConfig athena_generator_settings_for(const AthenaStatementShape& shape);

}  // namespace zsql
