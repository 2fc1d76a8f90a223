#pragma once
// The checks of the cross-dialect step: the semantic-loss checks that refuse a statement before any
// rewrite, the unsupported-feature check that runs before generation, the T-SQL INTERVAL cast
// check, and the patch of Snowflake pretty output.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect_type.hpp"
#include "dialects/generator_config.hpp"

namespace zsql {

// Appends `text` unless an equal text is already listed.
void push_unique_message(std::vector<std::string>& messages, std::string_view text);

// The Unsupported error for a non-empty message list: the first messages up to the limit (1 at
// level immediate, else max_unsupported, 0 counting as 1), "... and N more" for the rest, joined
// with "; ", naming `write`.
CoreError messages_to_unsupported_error(const std::vector<std::string>& messages, DialectType write,
                                        const TranspileOptions& options);

// Semantic-loss checks, run before any rewrite at levels raise and immediate, each under its own
// condition on the dialects (semantic_loss_checks runs the four in order).
Status check_clickhouse_semantics(const Expression& statement, DialectType read, DialectType write,
                                  const TranspileOptions& options);
Status check_regex_predicates(const Expression& statement, DialectType read, DialectType write,
                              const TranspileOptions& options);
Status check_sqljson_returning(const Expression& statement, DialectType read, DialectType write,
                               const TranspileOptions& options);
Status check_postgres_json_aggregates(const Expression& statement, DialectType read, DialectType write,
                                      const TranspileOptions& options);
Status semantic_loss_checks(const Expression& statement, DialectType read, DialectType write,
                            const TranspileOptions& options);

// Whether some SELECT of the statement sets the ClickHouse setting `name` to 1 or TRUE.
bool clickhouse_setting_enabled(const Expression& statement, std::string_view name);

// The last check before generation: at levels raise and immediate, the constructs that `write`
// cannot express fail the statement; at ignore and warn it succeeds at once.
Status detect_unsupported_features(const Expression& statement, DialectType read, DialectType write,
                                   const TranspileOptions& options);

// ---- Predicates shared by the checks and the passes.

// The node inside any number of parentheses.
const Expression& unwrap_parens(const Expression& node);
// An aggregate of any kind (not a plain function call, not a window function).
bool is_aggregate_node(const Expression& node);
// The text a string constant stands for, through aliases, parentheses and casts to text types.
std::optional<std::string> static_string_value(const Expression& node);
// A cast (inside any parentheses) to TEXT, VARCHAR or STRING without length, or a custom (MAX) type.
bool is_unbounded_text_cast(const Expression& node);
// VARBINARY without length, or a custom type named BYTEA.
bool is_bytea_type(const DataType& type);
// The data type a PostgreSQL type name used as a function stands for (INT4, FLOAT8, TEXT, ...).
std::optional<DataType> pg_type_name_to_data_type(std::string_view name);
// A row value compared with = or <> to a query, or tested with IN against a query.
bool is_row_value_subquery_comparison(const Expression& node);
// The characters of a UTF-8 text (bytes that are not continuation bytes).
size_t utf8_char_count(std::string_view text);

// T-SQL and Fabric: a CAST to INTERVAL cannot be written.
Status tsql_interval_cast_check(const Expression& statement, DialectType write, const TranspileOptions& options);

// Snowflake pretty output: the layout fixes the generator leaves to this patch.
std::string snowflake_pretty_patch(std::string text);

}  // namespace zsql
