#pragma once
// The routines of the Snowflake per-node transform. Like the other per-dialect transforms it is not
// told which side of a transpile Snowflake is on; every rule applies both ways.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"

namespace zsql {

Result<Expression> snowflake_transform_function(Function call);
Expression snowflake_rewrite_aggregate_call(AggregateFunction aggregate);
Expression snowflake_rewrite_interval(Interval interval);
Expression snowflake_rewrite_data_type(DataType type);

// Options of CREATE EXTERNAL TABLE as option texts.
std::string snowflake_stage_option_text(std::string_view key, std::string_view value);
std::string normalize_option_boolean(std::string_view value);

// Date-part names: the canonical name of an alias, and arguments turned into identifiers.
std::optional<std::string_view> snowflake_date_part_name(std::string_view alias);
Expression snowflake_date_part_argument(Expression argument);
Expression snowflake_date_part_identifier(Expression argument);

// Format strings.
std::string snowflake_format_elements(std::string_view text);
Expression snowflake_format_literal(Expression node);
std::string percent_format_to_elements(std::string_view text);

// Typed lambda parameters: declared types become casts in the body.
using LambdaParameterTypes = std::unordered_map<std::string, DataType>;
Expression cast_typed_lambda_parameters(Expression body, const LambdaParameterTypes& types);
std::vector<Expression> rewrite_typed_lambdas(std::vector<Expression> args);

}  // namespace zsql
