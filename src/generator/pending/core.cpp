// Writers of the core area that other areas call and that are not built yet: each
// fails with a Generate error naming itself. Delete an entry when its writer is built.
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_inline_form(const Expression& expression) { return CoreError::generate("generate_inline_form is not available yet"); }
Status Generator::generate_operator_form(const Expression& expression) { return CoreError::generate("generate_operator_form is not available yet"); }
Status Generator::write_identifier(const Identifier& identifier) { return CoreError::generate("write_identifier is not available yet"); }
bool Generator::identifier_is_reserved(std::string_view name) const { return false; }
Status Generator::write_string_literal(std::string_view text) { return CoreError::generate("write_string_literal is not available yet"); }
void Generator::write_string_escaped(std::string_view text) {  }
Status Generator::generate_literal(const Literal& literal) { return CoreError::generate("generate_literal is not available yet"); }
Status Generator::generate_boolean(const BooleanLiteral& literal) { return CoreError::generate("generate_boolean is not available yet"); }
Status Generator::generate_byte_string(const ByteString& node) { return CoreError::generate("generate_byte_string is not available yet"); }
Status Generator::generate_unicode_string(const UnicodeString& node) { return CoreError::generate("generate_unicode_string is not available yet"); }
Status Generator::generate_parameter(const Parameter& parameter) { return CoreError::generate("generate_parameter is not available yet"); }
Status Generator::generate_placeholder(const Placeholder& placeholder) { return CoreError::generate("generate_placeholder is not available yet"); }
Status Generator::generate_session_parameter(const SessionParameter& parameter) { return CoreError::generate("generate_session_parameter is not available yet"); }
Status Generator::generate_data_type(const DataType& type) { return CoreError::generate("generate_data_type is not available yet"); }
void Generator::write_nullable_wrapped(std::string_view name) {  }
bool Generator::is_string_data_type(const DataType& type) { return false; }
Status Generator::generate_oracle_data_type(const OracleDataType& type) { return CoreError::generate("generate_oracle_data_type is not available yet"); }
void Generator::write_keyword_with_length(std::string_view keyword, bool has_length, uint32_t length) {  }
Result<uint32_t> Generator::clamp_oracle_timestamp_precision(std::optional<uint32_t> precision, uint32_t maximum) { return CoreError::generate("clamp_oracle_timestamp_precision is not available yet"); }
void Generator::translate_custom_type_name(std::string_view name) {  }
Status Generator::generate_declare_item(const DeclareItem& item) { return CoreError::generate("generate_declare_item is not available yet"); }
Status Generator::generate_cast(const Cast& cast) { return CoreError::generate("generate_cast is not available yet"); }
Status Generator::generate_struct_as_row(const Struct& node) { return CoreError::generate("generate_struct_as_row is not available yet"); }
std::string Generator::expand_oracle_hour_format(std::string_view format) { return {}; }
Status Generator::generate_case(const Case& node) { return CoreError::generate("generate_case is not available yet"); }
Status Generator::generate_in(const In& node) { return CoreError::generate("generate_in is not available yet"); }
Status Generator::generate_between(const Between& node) { return CoreError::generate("generate_between is not available yet"); }
Status Generator::generate_quantified(const QuantifiedExpr& node, std::string_view keyword) { return CoreError::generate("generate_quantified is not available yet"); }
Status Generator::generate_exists(const Exists& node) { return CoreError::generate("generate_exists is not available yet"); }
Status Generator::generate_is(const BinaryOp& node) { return CoreError::generate("generate_is is not available yet"); }
Status Generator::generate_null_safe_eq(const BinaryOp& node) { return CoreError::generate("generate_null_safe_eq is not available yet"); }
Status Generator::generate_null_safe_neq(const BinaryOp& node) { return CoreError::generate("generate_null_safe_neq is not available yet"); }
Status Generator::generate_member_of(const BinaryOp& node) { return CoreError::generate("generate_member_of is not available yet"); }
Status Generator::generate_overlaps(const OverlapsExpr& node) { return CoreError::generate("generate_overlaps is not available yet"); }
Status Generator::generate_like(const LikeOp& node, std::string_view op, bool negated) { return CoreError::generate("generate_like is not available yet"); }
Status Generator::generate_similar_to(const SimilarToExpr& node) { return CoreError::generate("generate_similar_to is not available yet"); }
Status Generator::generate_is_null(const IsNull& node) { return CoreError::generate("generate_is_null is not available yet"); }
Status Generator::generate_is_true(const IsTrueFalse& node) { return CoreError::generate("generate_is_true is not available yet"); }
Status Generator::generate_is_false(const IsTrueFalse& node) { return CoreError::generate("generate_is_false is not available yet"); }
Status Generator::generate_is_json(const IsJson& node) { return CoreError::generate("generate_is_json is not available yet"); }
Status Generator::generate_binary_op(const BinaryOp& node, std::string_view op) { return CoreError::generate("generate_binary_op is not available yet"); }
Status Generator::generate_left_nested_binary_op(const BinaryOp& node, std::string_view op) { return CoreError::generate("generate_left_nested_binary_op is not available yet"); }
Status Generator::generate_logical_chain(const BinaryOp& node, NodeKind kind) { return CoreError::generate("generate_logical_chain is not available yet"); }
std::optional<std::vector<const Expression*>> Generator::flatten_logical_chain(const BinaryOp& node, NodeKind kind) { return std::nullopt; }
Status Generator::generate_unary_op(const Expression& operand, std::string_view op) { return CoreError::generate("generate_unary_op is not available yet"); }
Status Generator::generate_d_pipe(const DPipe& node) { return CoreError::generate("generate_d_pipe is not available yet"); }
void Generator::flatten_d_pipe_chain(const Expression& expression, std::vector<const Expression*>& operands) {  }
Status Generator::generate_concat_function(const BinaryOp& node) { return CoreError::generate("generate_concat_function is not available yet"); }
void Generator::flatten_concat_chain(const Expression& expression, std::vector<const Expression*>& operands) {  }
Status Generator::generate_operator(const Operator& node) { return CoreError::generate("generate_operator is not available yet"); }
Status Generator::generate_collation(const CollationExpr& node) { return CoreError::generate("generate_collation is not available yet"); }
Status Generator::generate_alias(const Alias& node) { return CoreError::generate("generate_alias is not available yet"); }
Status Generator::write_alias_identifier(const Identifier& identifier) { return CoreError::generate("write_alias_identifier is not available yet"); }
Status Generator::generate_aliases(const Aliases& node) { return CoreError::generate("generate_aliases is not available yet"); }
Status Generator::generate_filter(const Filter& node) { return CoreError::generate("generate_filter is not available yet"); }
Status Generator::generate_lambda(const LambdaExpr& node) { return CoreError::generate("generate_lambda is not available yet"); }
Status Generator::generate_subscript(const Subscript& node) { return CoreError::generate("generate_subscript is not available yet"); }
Status Generator::generate_dot(const DotAccess& node) { return CoreError::generate("generate_dot is not available yet"); }
Status Generator::generate_at_index(const AtIndex& node) { return CoreError::generate("generate_at_index is not available yet"); }
Status Generator::generate_array_slice(const ArraySlice& node) { return CoreError::generate("generate_array_slice is not available yet"); }
Status Generator::generate_method_call(const MethodCall& node) { return CoreError::generate("generate_method_call is not available yet"); }
Status Generator::generate_comprehension(const Comprehension& node) { return CoreError::generate("generate_comprehension is not available yet"); }
Status Generator::generate_format_phrase(const FormatPhrase& node) { return CoreError::generate("generate_format_phrase is not available yet"); }
Status Generator::generate_named_argument(const NamedArgument& node) { return CoreError::generate("generate_named_argument is not available yet"); }
Status Generator::generate_next_value_for(const NextValueFor& node) { return CoreError::generate("generate_next_value_for is not available yet"); }
Status Generator::generate_table_argument(const TableArgument& node) { return CoreError::generate("generate_table_argument is not available yet"); }
Status Generator::generate_interval(const Interval& node) { return CoreError::generate("generate_interval is not available yet"); }
Status Generator::generate_interval_unit_spec(const IntervalUnitSpec& spec) { return CoreError::generate("generate_interval_unit_spec is not available yet"); }
Status Generator::generate_interval_op(const IntervalOp& node) { return CoreError::generate("generate_interval_op is not available yet"); }
Status Generator::generate_interval_span(const IntervalSpan& node) { return CoreError::generate("generate_interval_span is not available yet"); }
Status Generator::generate_time_unit(const TimeUnit& node) { return CoreError::generate("generate_time_unit is not available yet"); }

}  // namespace zsql
