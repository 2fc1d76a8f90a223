#pragma once
// The SQL generator: one `Generator` per generation turns one syntax tree into SQL text for
// one target dialect. Every writer appends to `output` and returns success or the first
// `CoreError`; nothing already written is taken back.
//
// The class is split by area, one section each (declarations are added only inside the
// section of their own area, at its end):
//   core       state, entry points, output primitives, the kind dispatch, identifiers,
//              literals, parameters, data types, casts, CASE, predicates, operators,
//              aliases and access forms, intervals, the operator and function-name forms
//   query      SELECT, set operations, subqueries, FROM and joins, grouping, ordering
//   dml        INSERT, UPDATE, DELETE, MERGE, COPY and the utility statements
//   ddl        CREATE, ALTER and DROP statements
//   columns    column definitions, constraints and table properties
//   functions  function calls, aggregates, collections, scalar and date functions
//
// The kind dispatch (dispatch.cpp) names every node kind once. Kinds written by another
// area go to that area's `dispatch_<area>` (dispatch_<area>.cpp), whose unbuilt kinds fail
// with a Generate error that names the kind. Writers of other areas that the core calls and
// that are not built yet live in pending/<area>.cpp.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ast/ast.hpp"
#include "core/result.hpp"
#include "dialects/dialect.hpp"
#include "dialects/generator_config.hpp"

namespace zsql {

class Generator {
 public:
  // ==== core ====

  // ---- state, settings and entry points (state.cpp) ----
  explicit Generator(std::shared_ptr<const GeneratorConfig> config);

  // One generation over a whole tree: clear the output and the message list, run the tree
  // guard, write the tree, then apply the unsupported level. The generator can be reused.
  Result<std::string> generate(const Expression& expression);

  // A construct the target cannot express: at "immediate" a Generate error; otherwise the
  // message is recorded and written as a block comment.
  Status report_unsupported(std::string_view message);
  // The same without the comment: recorded only (or the error at "immediate").
  Status record_unsupported(std::string_view message);
  Status record_unsupported(std::string&& message);

  // `generate_expression` behind the stack check.
  Status generate_expression_guarded(const Expression& expression);
  // Runs `f` (returning Status) behind the stack check: directly while the frame is above
  // the current stack's floor, else through the stack guard, which may switch to a new
  // segment; the floor is learned on whichever stack `f` then runs.
  template <class F>
  Status with_stack_check(F&& f) {
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) > stack_floor_) return f();
    return with_stack_check_slow(function_ref_status(f));
  }
  // The expression written into a separate generator sharing these settings; its text.
  Result<std::string> generate_to_text(const Expression& expression);
  // One operand of an AND/OR chain (ClickHouse round trip: an AND inside OR in parentheses).
  Status generate_logical_operand(bool is_or, const Expression& expression);
  // The text a fresh generator with default settings (this target dialect, no pretty, upper
  // case keywords) writes for the expression; used to measure pretty layouts.
  Result<std::string> measure_expression_text(const Expression& expression);
  // The byte length of that text, or nothing as soon as it is known to exceed `budget`
  // (the writing stops there).
  Result<std::optional<std::size_t>> measure_expression_width(const Expression& expression, std::size_t budget);

  const GeneratorConfig& settings() const noexcept { return *cfg_; }
  // The target dialect; nothing for the generic target.
  std::optional<DialectType> target() const noexcept {
    return cfg_->dialect == kNoDialectType ? std::nullopt : std::optional<DialectType>(cfg_->dialect);
  }
  // The target is `d` (never true for the generic target).
  bool is(DialectType d) const noexcept { return cfg_->dialect == d; }
  bool target_in(DialectSet set) const noexcept {
    return cfg_->dialect != kNoDialectType && set.contains(cfg_->dialect);
  }
  bool generic_target() const noexcept { return cfg_->dialect == kNoDialectType || cfg_->dialect == DialectType::Generic; }
  bool source_is(DialectType d) const noexcept { return cfg_->source_dialect == d; }

  std::string output;
  std::vector<std::string> unsupported_messages;
  std::vector<std::string> merge_target_names;
  std::shared_ptr<const GeneratorConfig> config;
  std::unordered_set<std::string> ddl_column_names;
  uint32_t indent_level = 0;
  int32_t nullable_wrap_state = 0;
  bool in_ddl_context = false;

  // ---- output primitives (output.cpp) ----
  void write_raw(std::string_view text) { output.append(text); }
  void write_raw(char c) { output.push_back(c); }
  void write_space() { output.push_back(' '); }
  void write_newline() { output.push_back('\n'); }
  void write_indent();
  void write_keyword(std::string_view keyword);
  // Clause break: a line feed and the indentation in pretty output, one blank otherwise.
  void write_clause_break();
  void write_u64(uint64_t value);
  // `quote`, the text with every `quote` in it doubled, `quote`.
  void write_quoted_doubling(std::string_view text, char quote);
  std::string normalize_function_name_case(std::string_view name) const;
  void write_comment(std::string_view comment);
  // " " then the comment, for each entry.
  void write_trailing_comments(std::span<const std::string> comments) {
    if (!comments.empty()) write_comment_list(comments);
  }
  void write_comment_list(std::span<const std::string> comments);
  Status generate_sql_comment(const SqlComment& comment);
  static uint64_t count_unclosed_parens(std::string_view text);

  // ---- dispatch (dispatch.cpp, inline_forms.cpp, operator_forms.cpp) ----
  Status generate_expression(const Expression& expression);
  Status generate_inline_form(const Expression& expression);
  Status generate_operator_form(const Expression& expression);
  // Children separated by ", ".
  Status generate_list(std::span<const Expression> items, std::string_view separator = ", ");
  // A generate error for a kind whose writer is not built yet.
  static CoreError not_available(const Expression& expression);

  // ---- identifiers (identifiers.cpp) ----
  Status write_identifier(const Identifier& identifier);
  // The identifier without its trailing comments.
  Status write_identifier_without_comments(const Identifier& identifier);
  bool identifier_is_reserved(std::string_view name) const;

  // ---- string literals and literal nodes (literals.cpp) ----
  Status write_string_literal(std::string_view text);
  // The body of a string literal with the target's escaping, without the quotes.
  void write_string_escaped(std::string_view text);
  Status generate_literal(const Literal& literal);
  Status generate_boolean(const BooleanLiteral& literal);
  Status generate_byte_string(const ByteString& node);
  Status generate_unicode_string(const UnicodeString& node);

  // ---- parameters (parameters.cpp) ----
  Status generate_parameter(const Parameter& parameter);
  Status generate_placeholder(const Placeholder& placeholder);
  Status generate_session_parameter(const SessionParameter& parameter);

  // ---- data types (data_types.cpp, oracle_types.cpp, custom_types.cpp) ----
  Status generate_data_type(const DataType& type);
  // The spelling itself; `generate_data_type` runs it behind the stack check.
  Status write_data_type(const DataType& type);
  Status write_struct_type(const DataType::Struct& type);
  void write_nullable_wrapped(std::string_view name);
  static bool is_string_data_type(const DataType& type);
  Status generate_oracle_data_type(const OracleDataType& type);
  void write_keyword_with_length(std::string_view keyword, bool has_length, uint32_t length);
  Result<uint32_t> clamp_oracle_timestamp_precision(std::optional<uint32_t> precision, uint32_t maximum);
  void translate_custom_type_name(std::string_view name);

  // ---- declarations, casts, CASE (expressions.cpp) ----
  Status generate_declare_item(const DeclareItem& item);
  Status generate_cast(const Cast& cast);
  Status write_cast_target_type(const DataType& to);
  Status generate_struct_as_row(const Struct& node);
  static std::string expand_oracle_hour_format(std::string_view format);
  Status generate_case(const Case& node);

  // ---- predicates (predicates.cpp) ----
  // "(", the query (on its own lines one level deeper when `break_lines`), ")".
  Status write_parenthesised_query(const Expression& query, bool break_lines);
  Status generate_in(const In& node);
  Status generate_between(const Between& node);
  Status generate_quantified(const QuantifiedExpr& node, std::string_view keyword);
  Status generate_exists(const Exists& node);
  Status generate_is(const BinaryOp& node);
  Status generate_null_safe_eq(const BinaryOp& node);
  Status generate_null_safe_neq(const BinaryOp& node);
  Status generate_member_of(const BinaryOp& node);
  Status generate_overlaps(const OverlapsExpr& node);
  Status generate_like(const LikeOp& node, std::string_view op, bool negated);
  Status generate_similar_to(const SimilarToExpr& node);
  Status generate_is_null(const IsNull& node);
  Status generate_is_true(const IsTrueFalse& node);
  Status generate_is_false(const IsTrueFalse& node);
  Status generate_is_json(const IsJson& node);

  // ---- operators (operators.cpp) ----
  Status generate_binary_op(const BinaryOp& node, std::string_view op);
  Status generate_left_nested_binary_op(const BinaryOp& node, std::string_view op);
  // `generate_left_nested_binary_op` behind the stack check.
  Status stack_guard_nested(const BinaryOp& node, std::string_view op);
  Status generate_logical_chain(const BinaryOp& node, NodeKind kind);
  // The operands of an AND (OR) chain rooted at a node of `kind`, or nothing when the root
  // carries comments.
  static std::optional<std::vector<const Expression*>> flatten_logical_chain(const BinaryOp& node, NodeKind kind);
  Status generate_unary_op(const Expression& operand, std::string_view op);
  Status generate_d_pipe(const DPipe& node);
  static void flatten_d_pipe_chain(const Expression& expression, std::vector<const Expression*>& operands);
  Status generate_concat_function(const BinaryOp& node);
  static void flatten_concat_chain(const Expression& expression, std::vector<const Expression*>& operands);
  Status generate_operator(const Operator& node);
  Status generate_collation(const CollationExpr& node);
  // The `Concat` operator text of the target ("||", "OR" for Solr).
  std::string_view concat_operator_text() const;

  // ---- aliases, lambdas, access and call forms (access.cpp) ----
  Status generate_alias(const Alias& node);
  Status write_alias_identifier(const Identifier& identifier);
  Status generate_aliases(const Aliases& node);
  Status generate_filter(const Filter& node);
  Status generate_lambda(const LambdaExpr& node);
  Status generate_subscript(const Subscript& node);
  Status generate_dot(const DotAccess& node);
  Status generate_at_index(const AtIndex& node);
  Status generate_array_slice(const ArraySlice& node);
  Status generate_method_call(const MethodCall& node);
  Status generate_comprehension(const Comprehension& node);
  Status generate_format_phrase(const FormatPhrase& node);
  Status generate_named_argument(const NamedArgument& node);
  Status generate_next_value_for(const NextValueFor& node);
  Status generate_table_argument(const TableArgument& node);

  // ---- intervals (intervals.cpp) ----
  Status generate_interval(const Interval& node);
  Status generate_interval_unit_spec(const IntervalUnitSpec& spec);
  Status generate_interval_op(const IntervalOp& node);
  Status generate_interval_span(const IntervalSpan& node);
  Status generate_time_unit(const TimeUnit& node);

  // ==== end core ====

  // ==== query ====
  Status dispatch_query(const Expression& expression);
  Status generate_ordered(const Ordered& ordered);
  Status generate_table_ref(const TableRef& table);
  Status generate_two_argument_call(std::string_view name, const BinaryFunc& payload);
  Status generate_window_frame(const WindowFrame& frame);

  // ---- SELECT (query_select.cpp) ----
  Status generate_select(const Select& select);
  // The statement itself, after the whole-query rewrites were tried.
  Status write_select_body(const Select& select);
  Status write_select_top(const Select& select);
  Status write_select_group_by(const GroupBy& group_by);
  Status write_select_limits(const Select& select);
  Status write_select_fetch(const Select& select);
  Status write_ordered_clause(std::string_view keyword, std::span<const Ordered> items);
  Status write_window_clause(std::span<const NamedWindow> windows);
  Status write_limit_value(const Expression& value);
  static bool limit_is_null_or_all(const Expression& value);
  static std::string unique_generated_alias(std::string_view base, std::size_t number, std::vector<std::string>& taken);
  Status generate_into_clause(const IntoClause& node);
  Status write_clause_condition(std::string_view keyword, const Expression& condition);
  Status write_distribute_by(std::span<const Expression> expressions);
  Status write_for_xml_json_option(const Expression& option);
  Status write_join_list_pretty(std::span<const Join> joins);
  Status write_deferred_join_condition(const Join& join);
  Status write_join_condition_pretty(const Expression& condition);
  Status write_column_alias_list(std::span<const Identifier> identifiers);
  // The comments written after a FROM item: those that stood before its table.
  static std::span<const std::string> from_item_trailing_comments(const Expression& item);
  static std::optional<int64_t> fold_integer_expression(const Expression& value);
  Status write_select_sample(const Sample& sample);

  // ---- clauses (query_clauses.cpp) ----
  Status generate_where(const Where& node);
  Status generate_having(const Having& node);
  Status generate_qualify(const Qualify& node);
  Status generate_having_max(const HavingMax& node);
  Status generate_limit(const Limit& node);
  Status generate_offset(const Offset& node);
  Status generate_fetch(const Fetch& node);
  Status generate_lock(const Lock& node);
  Status generate_connect(const Connect& node);
  Status generate_prior(const Prior& node);
  Status generate_group(const Group& node);
  Status generate_group_by(const GroupBy& node);
  Status generate_rollup(const Rollup& node);
  Status generate_cube(const Cube& node);
  Status generate_grouping_sets(const GroupingSets& node);
  Status generate_distribute_by(const DistributeBy& node);
  Status generate_order_by(const OrderBy& node);
  Status generate_sort_by(const SortBy& node);
  Status generate_cluster_by(const ClusterBy& node);
  Status generate_with_fill(const WithFill& node);
  Status write_interpolate_items(const Expression& items);
  Status generate_limit_options(const LimitOptions& node);
  Status generate_pipe_operator(const PipeOperator& node);
  Status generate_with_table_hint(const WithTableHint& node);
  Status generate_index_table_hint(const IndexTableHint& node);
  Status generate_query_option(const QueryOption& node);
  Status generate_query_transform(const QueryTransform& node);
  Status generate_unpivot_columns(const UnpivotColumns& node);
  Status generate_table_from_rows(const TableFromRows& node);
  Status generate_recursive_with_search(const RecursiveWithSearch& node);
  Status generate_braced_wildcard(const Expression& inner);
  Status generate_connect_by_root(const ConnectByRoot& node);
  Status generate_historical_data(const HistoricalData& node);
  Status generate_pseudocolumn(const Pseudocolumn& node);
  Status generate_window_spec(const WindowSpec& spec);
  Status generate_frame_bound(const WindowFrameBound& bound, const std::optional<std::string>& side_text);
  Status generate_within_group(const WithinGroup& node);
  Status generate_match_recognize(const MatchRecognize& node);
  Status generate_match_recognize_measure(const MatchRecognizeMeasure& node);

  // ---- set operations (query_set_ops.cpp) ----
  // Union, Intersect and Except share one payload layout and one writer.
  template <class P>
  Status generate_set_operation_chain(NodeKind kind, const P& node);
  Status generate_set_operation(const SetOperation& node);
  Status write_set_operation_as_subquery(Expression node, OptBox<With> with, OptBox<OrderBy> order_by,
                                      std::optional<Expression> limit, std::optional<Expression> offset);

  // ---- subqueries, CTEs, VALUES, star, WITH, hints (query_parts.cpp) ----
  Status generate_subquery(const Subquery& node);
  Status generate_cte(const Cte& node);
  Status generate_values(const Values& node);
  Status generate_star(const Star& node);
  Status generate_with(const With& with);
  Status generate_hints(std::span<const HintExpression> hints);

  // ---- FROM, joins, tables (query_from.cpp) ----
  Status generate_from(const From& node);
  Status write_from_item(const Expression& item, bool parenthesised_values);
  Status generate_join(const Join& join);
  Status generate_join_hint(const JoinHint& node);
  Status generate_column(const Column& node);
  Status generate_table_alias(const TableAlias& node);
  Status generate_version(const Version& node);
  Status generate_changes(const Changes& node);
  Status generate_rows_from(const RowsFrom& node);
  Status generate_lateral(const Lateral& node);
  Status generate_lateral_view(const LateralView& view, std::size_t position);
  Status generate_joined_table(const JoinedTable& node);
  Status generate_table_ref_sample(const TableRef& table);
  Status write_sample_spec(const Sample& sample);
  Status generate_table_sample(const TableSample& node);
  Status generate_pivot(const Pivot& node);
  Status generate_unpivot(const Unpivot& node);
  Status generate_pivot_any(const PivotAny& node);
  Status generate_pivot_alias(const PivotAlias& node);
  // A call held as its name and arguments: the name as written, then the parenthesised arguments.
  Status generate_anonymous_call(const Expression& name, std::span<const Expression> arguments);

  // ---- ORDER BY rewrites for T-SQL and Fabric (query_rewrites.cpp) ----
  std::optional<Select> rewrite_tsql_order_by(const Select& select) const;
  static std::optional<Select> wrap_distinct_for_null_ordering(const Select& select);
  // ==== end query ====

  // ==== dml ====
  Status dispatch_dml(const Expression& expression);

  // ---- INSERT, upserts, RETURNING, multi-table inserts (dml_insert.cpp) ----
  Status generate_insert(const Insert& node);
  Status generate_directory(const Directory& node);
  // " OUTPUT" and the columns, then " INTO" and the target; brings its leading blank.
  Status generate_output_clause(const OutputClause& clause);
  Status generate_on_conflict(const OnConflict& node);
  Status generate_returning(const Returning& node);
  Status generate_multitable_inserts(const MultitableInserts& node);
  Status generate_conditional_insert(const ConditionalInsert& node);

  // ---- UPDATE and DELETE (dml_update.cpp) ----
  Status generate_update(const Update& node);
  Status generate_delete(const Delete& node);

  // ---- MERGE (dml_merge.cpp) ----
  Status generate_merge(const Merge& node);
  Status generate_whens(const Whens& node);
  Status generate_when(const When& node);
  // A copy of a column whose qualifier names the MERGE target, without that qualifier.
  Expression unqualify_merge_target_column(const Expression& expression) const;
  Status generate_merge_assignment(const Expression& expression);

  // ---- COPY, stages, GET/PUT, LOAD/EXPORT DATA, caching (dml_copy.cpp) ----
  Status generate_copy(const CopyStmt& node);
  Status generate_copy_value(const Expression& value);
  Status generate_copy_parameter(const CopyParameter& node);
  Status generate_credentials(const Credentials& node);
  Status generate_stage_reference(const StageReference& node);
  Status generate_get(const Get& node);
  Status generate_put(const PutStmt& node);
  Status generate_load_data(const LoadData& node);
  Status generate_export(const Export& node);
  Status generate_cache(const Cache& node);
  Status generate_uncache(const Uncache& node);
  Status generate_refresh(const Refresh& node);

  // ---- SHOW, DESCRIBE, GRANT/REVOKE, SET, USE and sessions (statements.cpp) ----
  Status generate_show(const Show& node);
  Status generate_describe(const Describe& node);
  Status generate_grant(const Grant& node);
  Status generate_revoke(const Revoke& node);
  Status generate_grant_principal(const GrantPrincipal& node);
  Status generate_grant_privilege(const GrantPrivilege& node);
  Status generate_set_statement(const SetStatement& node);
  Status generate_set_value(const Expression& value);
  Status generate_set_item(const SetItem& node);
  Status generate_set(const Set& node);
  Status generate_use(const Use& node);
  Status generate_alter_session(const AlterSession& node);
  Status generate_query_band(const QueryBand& node);

  // ---- transactions, ANALYZE, procedural and file statements (statements_misc.cpp) ----
  Status generate_transaction(const Transaction& node);
  Status generate_commit(const Commit& node);
  Status generate_rollback(const Rollback& node);
  Status generate_analyze(const Analyze& node);
  Status generate_analyze_statistics(const AnalyzeStatistics& node);
  Status generate_analyze_histogram(const AnalyzeHistogram& node);
  Status generate_analyze_sample(const AnalyzeSample& node);
  Status generate_analyze_list_chained_rows(const AnalyzeListChainedRows& node);
  Status generate_analyze_delete(const AnalyzeDelete& node);
  Status generate_analyze_validate(const AnalyzeValidate& node);
  Status generate_declare(const Declare& node);
  Status generate_try_catch(const TryCatch& node);
  // The statements of a block, each followed by ";", between keywords the caller writes.
  Status write_statement_block(std::span<const Expression> statements);
  Status generate_for_in(const ForIn& node);
  Status generate_prepare(const PrepareStatement& node);
  Status generate_heredoc(const Heredoc& node);
  Status generate_attach(const Attach& node);
  Status generate_detach(const Detach& node);
  Status generate_install(const Install& node);
  Status generate_pragma(const Pragma& node);
  Status generate_summarize(const Summarize& node);
  Status generate_comment_on(const Comment& node);
  // LOCKING statements, operator classes and introducers: the two parts side by side.
  Status generate_spaced_pair(const Expression& first, const Expression& second);
  // ==== end dml ====

  // ==== ddl ====
  Status dispatch_ddl(const Expression& expression);
  // (CREATE, ALTER and DROP writers: ddl*.cpp)

  // ---- CREATE TABLE (ddl_create_table.cpp) ----
  Status generate_create_table(const CreateTable& node);
  // Everything after the column list: options, properties, the AS query, ON COMMIT.
  Status write_create_table_tail(const CreateTable& node);
  // SYSTEM_VERSIONING=... of a post-table WITH(...) clause (the caller writes "WITH(" and ")").
  Status generate_system_versioning_option(const WithSystemVersioningProperty& node);
  // The query (a copy the caller owns) with every bare name or column projection aliased
  // to its own name, through subqueries, parentheses and FROM items.
  static Expression alias_bare_projections(Expression query);
  // One TiDB table option (FORCE before it when `force`), by target: plain or executable
  // comment for TiDB, the comment form with a recorded note for MySQL, reported elsewhere.
  Status generate_tidb_table_options(const TiDBTableOption& option, bool force);
  Status generate_flashback_table(const FlashbackTable& node);
  // "(", the expressions joined by ", ", ")".
  Status generate_value_tuple(std::span<const Expression> expressions);

  // ---- ALTER TABLE, ALTER INDEX, ALTER VIEW, partition clauses (ddl_alter.cpp) ----
  Status generate_alter_table(const AlterTable& node);
  // One action, no leading blank; `continues_run`: the action follows one of the same
  // variant and both add a column or both add a constraint.
  Status generate_alter_table_action(const AlterTableAction& action, bool continues_run);
  Status generate_alter_column_action(const AlterColumnAction& action);
  Status generate_alter_index(const AlterIndex& node);
  Status generate_alter_view(const AlterView& node);
  Status generate_add_partition(const AddPartition& node);
  Status generate_drop_partition(const DropPartition& node);
  Status generate_replace_partition(const ReplacePartition& node);
  Status generate_attach_option(const AttachOption& node);

  // ---- indexes, views, types, tasks, SPLIT TABLE, CLONE (ddl_objects.cpp) ----
  Status generate_create_index(const CreateIndex& node);
  Status generate_create_view(const CreateView& node);
  Status write_view_column_list(std::span<const ViewColumn> columns, bool with_options);
  Status generate_create_type(const CreateType& node);
  Status generate_create_task(const CreateTask& node);
  Status generate_split_table(const SplitTable& node);
  Status generate_clone(const Clone& node);

  // ---- DROP, UNDROP, TRUNCATE (ddl_drop.cpp) ----
  Status generate_drop_table(const DropTable& node);
  Status generate_drop_index(const DropIndex& node);
  Status generate_drop_view(const DropView& node);
  Status generate_drop_type(const DropType& node);
  Status generate_drop_schema(const DropSchema& node);
  Status generate_undrop(const Undrop& node);
  Status generate_truncate(const Truncate& node);
  Status generate_drop_trigger(const DropTrigger& node);
  Status generate_drop_database(const DropDatabase& node);
  Status generate_drop_function(const DropFunction& node);
  Status generate_drop_sequence(const DropSequence& node);
  Status generate_drop_namespace(const DropNamespace& node);
  Status generate_drop_procedure(const DropProcedure& node);
  Status generate_truncate_table(const TruncateTable& node);

  // ---- sequences, databases, schemas, triggers (ddl_schema.cpp) ----
  Status generate_create_sequence(const CreateSequence& node);
  Status generate_alter_sequence(const AlterSequence& node);
  Status generate_sequence_properties(const SequenceProperties& node);
  Status generate_create_database(const CreateDatabase& node);
  Status generate_create_schema(const CreateSchema& node);
  Status generate_create_trigger(const CreateTrigger& node);

  // ---- functions and procedures (ddl_routines.cpp) ----
  Status generate_create_function(const CreateFunction& node);
  Status generate_user_defined_function(const UserDefinedFunction& node);
  Status generate_create_procedure(const CreateProcedure& node);
  Status generate_routine_parameter(std::span<const FunctionParameter> parameters);
  Status generate_routine_body(const CreateFunction& node);
  Status generate_function_determinism(const CreateFunction& node);
  Status generate_null_input_behavior(const CreateFunction& node);
  Status generate_function_security(const CreateFunction& node);
  Status generate_sql_data_access(const CreateFunction& node);
  Status generate_function_set_options(const CreateFunction& node);
  Status generate_function_environment(std::span<const Expression> environment);
  Status generate_function_using_resources(const CreateFunction& node);
  Status generate_function_return_type(const DataType& type);
  // ==== end ddl ====


  // ==== columns ====
  // (column definitions, constraints and properties: columns*.cpp)
  Status dispatch_columns(const Expression& expression);
  Status generate_options_list(std::span<const Expression> options);
  Status generate_column_def(const ColumnDef& column);
  Status generate_table_constraint(const TableConstraint& constraint);
  Status generate_index_column(std::span<const IndexKeyPart> parts);
  Status generate_properties_list(std::span<const Expression> entries);
  Status generate_tblproperties_list(std::span<const Expression> entries);
  Status generate_rollup_property(const RollupProperty& node);
  Status generate_refresh_trigger_property(const RefreshTriggerProperty& node);
  Status generate_space_separated_list(const Expression& expression);
  // The value of a stage option (STAGE_FILE_FORMAT = (...)): the same blank-separated form.
  Status generate_space_separated_options(const Expression& expression) { return generate_space_separated_list(expression); }

  // ---- column definitions and their clauses (columns.cpp) ----
  Status write_column_leading_attributes(const ColumnDef& column);
  Status write_column_trailing_attributes(const ColumnDef& column);
  Status write_column_constraints_in_order(const ColumnDef& column);
  Status write_column_constraints_fixed(const ColumnDef& column);
  Status write_column_reference(const ForeignKeyRef& reference);
  Status write_column_identity_constraint(const GeneratedAsIdentity& identity);
  Status generate_auto_random(const TiDBAutoRandom& attribute);
  void write_auto_random_bare(const TiDBAutoRandom& attribute);
  Status generate_constraint(const Constraint& node);
  Status generate_column_def_node(const ColumnDef& column);
  Status generate_column_position(const ColumnPosition& position);
  Status generate_column_constraint(const ColumnConstraint& constraint);
  Status generate_computed_column(const ComputedColumn& column);
  Status generate_column_prefix(const ColumnPrefix& node);
  void generate_generated_as_row(const GeneratedAsRow& row);
  Status generate_identity_clause(const ColumnDef& column);
  // " START s", " INCREMENT i", " ORDER"/" NOORDER" of the AUTOINCREMENT forms.
  Status write_auto_increment_options(const ColumnDef& column);
  void generate_referential_actions(const ForeignKeyRef& reference);
  void write_referential_action(ReferentialAction action);
  Status generate_foreign_key(const ForeignKey& node);
  Status generate_primary_key(const PrimaryKey& node);
  Status generate_reference(const Reference& node);
  Status generate_list_items(const Expression& expression);
  // " (", the expressions separated by ", ", ")" when the list is not empty.
  Status write_parenthesised_nonempty(std::span<const Expression> items);
  // A blank and the entry, for each entry.
  Status write_blank_separated(std::span<const Expression> items);

  // ---- table constraints and indexes (columns_constraints.cpp) ----
  Status write_index_table_constraint(const TableConstraint::Index& constraint);
  void generate_constraint_options(const ConstraintModifiers& modifiers);
  void generate_index_constraint_options(const ConstraintModifiers& modifiers);
  Status generate_index(const Index& node);
  Status generate_index_parameters(const IndexParameters& node);
  Status generate_unique_key_property(const UniqueKeyProperty& node);
  Status generate_include_property(const IncludeProperty& node);
  Status generate_tags(const Tags& node);
  Status generate_tag(const Tag& node);

  // ---- option lists and properties (columns_properties.cpp) ----
  // One list entry: key=value without blanks for an Eq node, else the node itself.
  Status generate_option_entry(const Expression& entry);
  // KEYWORD (entry, entry, ...) on one line.
  Status write_keyword_option_list(std::string_view keyword, std::span<const Expression> entries);
  // The property kinds that read KEYWORD, a separator, the value and a closing text (one table).
  static bool is_keyword_value_property(NodeKind kind);
  Status generate_keyword_value_property(const Expression& expression);
  Status generate_property(const Property& node);
  Status generate_properties(const Properties& node);
  Status generate_schema(const Schema& node);
  Status generate_with_operator(const WithOperator& node);
  Status generate_sharing_property(const SharingProperty& node);
  Status generate_temporary_property(const TemporaryProperty& node);
  Status generate_transient_property(const TransientProperty& node);
  Status generate_on_commit_property(const OnCommitProperty& node);
  Status generate_inherits_property(const InheritsProperty& node);
  Status generate_like_property(const LikeProperty& node);
  Status generate_collate_property(const CollateProperty& node);
  Status generate_character_set_property(const CharacterSetProperty& node);
  Status generate_output_model_property(const OutputModelProperty& node);
  Status generate_semantic_view(const SemanticView& node);
  Status generate_partition(const Partition& node);
  Status generate_partition_list(const PartitionList& node);
  Status generate_partition_range(const PartitionRange& node);
  Status generate_partition_bound_spec(const PartitionBoundSpec& node);
  Status generate_partition_by_property(const PartitionByProperty& node);
  Status generate_partition_by_truncate(const PartitionByTruncate& node);
  Status generate_partitioned_by_bucket(const PartitionedByBucket& node);
  Status generate_partition_step(const Expression& step);

  // ---- routine properties and ClickHouse clauses (columns_routines_clickhouse.cpp) ----
  Status generate_locking_property(const LockingProperty& node);
  Status generate_options_property(const OptionsProperty& node);
  Status generate_returns_property(const ReturnsProperty& node);
  Status generate_environment_property(const EnviromentProperty& node);
  Status generate_volatile_property(const VolatileProperty& node);
  Status generate_merge_tree_ttl_action(const MergeTreeTTLAction& node);
  Status generate_merge_tree_ttl(const MergeTreeTTL& node);
  // The items one per line at the current indentation, separated by ",".
  Status write_indented_lines(std::span<const Expression> items);
  // The name of a dictionary clause: an identifier's or Var's text as a keyword, else `fallback`.
  void write_dictionary_clause_name(const Expression& name, std::string_view fallback);
  Status generate_dict_property(const DictProperty& node);
  Status generate_dict_range(const DictRange& node);
  Status generate_settings_property(const SettingsProperty& node);
  Status generate_sample_property(const SampleProperty& node);
  Status generate_engine_property(const EngineProperty& node);

  // ---- storage-format properties (columns_storage.cpp) ----
  Status generate_input_output_format(const InputOutputFormat& node);
  Status generate_serde_properties(const SerdeProperties& node);
  Status generate_file_format_property(const FileFormatProperty& node);
  Status generate_credentials_property(const CredentialsProperty& node);
  Status generate_clustered_by_property(const ClusteredByProperty& node);
  Status generate_external_property(const ExternalProperty& node);

  // ---- Teradata options, Redshift keys (columns_teradata_redshift.cpp) ----
  Status generate_journal_property(const JournalProperty& node);
  Status generate_freespace_property(const FreespaceProperty& node);
  Status generate_fallback_property(const FallbackProperty& node);
  Status generate_checksum_property(const ChecksumProperty& node);
  Status generate_set_property(const SetProperty& node);
  Status generate_log_property(const LogProperty& node);
  Status generate_with_data_property(const WithDataProperty& node);
  Status generate_dist_key_property(const DistKeyProperty& node);
  Status generate_sort_key_property(const SortKeyProperty& node);
  Status generate_encode_property(const EncodeProperty& node);

  // ---- column alterations (columns_alter.cpp) ----
  Status generate_alter_column(const AlterColumn& node);
  Status generate_alter_sort_key(const AlterSortKey& node);
  Status generate_alter_set(const AlterSet& node);
  Status generate_rename_column(const RenameColumn& node);
  // WITH and the expressions separated by ", " (WITH procedure options, ANALYZE ... WITH).
  Status generate_with_options(std::span<const Expression> expressions);

  // ---- column-constraint nodes, index clauses, partitioning (columns_constraint_nodes.cpp) ----
  Status generate_generated_as_identity_column_constraint(const GeneratedAsIdentityColumnConstraint& node);
  Status generate_generated_as_row_column_constraint(const GeneratedAsRowColumnConstraint& node);
  void generate_constraint_modifiers(const ConstraintModifiers& modifiers);
  Status generate_index_column_constraint(const IndexColumnConstraint& node);
  Status generate_index_constraint_option(const IndexConstraintOption& node);
  Status generate_unique_column_constraint(const UniqueColumnConstraint& node);
  Status generate_check_column_constraint(const CheckColumnConstraint& node);
  Status generate_computed_column_constraint(const ComputedColumnConstraint& node);
  // KEYWORD, then a blank and the value when present.
  Status write_keyword_optional_value(std::string_view keyword, const std::optional<Expression>& value);
  Status generate_watermark_column_constraint(const WatermarkColumnConstraint& node);
  Status generate_masking_policy_column_constraint(const MaskingPolicyColumnConstraint& node);
  Status generate_period_for_system_time_constraint(const PeriodForSystemTimeConstraint& node);
  Status generate_in_out_column_constraint(const InOutColumnConstraint& node);
  Status generate_partitioned_by_property(const PartitionedByProperty& node);
  Status generate_partitioned_of_property(const PartitionedOfProperty& node);
  Status generate_partition_definitions(const Expression& definitions);
  Status write_partition_by_list_or_range(std::string_view keyword, const std::optional<Expression>& key,
                                          const std::optional<Expression>& definitions);
  Status generate_partition_by_range_property_dynamic(const PartitionByRangePropertyDynamic& node);

  // ---- further table options (columns_table_options.cpp) ----
  Status generate_row_format_delimited_property(const RowFormatDelimitedProperty& node);
  Status generate_row_format_serde_property(const RowFormatSerdeProperty& node);
  Status generate_isolated_loading_property(const IsolatedLoadingProperty& node);
  Status generate_data_blocksize_property(const DataBlocksizeProperty& node);
  Status generate_block_compression_property(const BlockCompressionProperty& node);
  Status generate_merge_block_ratio_property(const MergeBlockRatioProperty& node);
  Status generate_duplicate_key_property(const DuplicateKeyProperty& node);
  Status generate_allowed_values_property(const AllowedValuesProperty& node);
  Status generate_cluster_by_columns_property(const ClusterByColumnsProperty& node);
  Status generate_distributed_by_property(const DistributedByProperty& node);
  Status generate_transform_model_property(const TransformModelProperty& node);
  Status generate_data_deletion_property(const DataDeletionProperty& node);
  Status generate_with_system_versioning_property(const WithSystemVersioningProperty& node);
  Status generate_projection_def(const ProjectionDef& node);
  // ==== end columns ====

  // ==== functions ====
  Status dispatch_functions(const Expression& expression);
  Status generate_unary_function(std::string_view name, const UnaryFunc& payload);
  Status generate_named_unary_function(std::string_view name, const UnaryFunc& payload);
  Status generate_var_arg_function(std::string_view name, const VarArgFunc& payload);
  Status generate_agg_func(std::string_view name, const AggFunc& payload);
  Status generate_first_last(std::string_view name, const AggFunc& payload);
  Status generate_percentile(std::string_view name, const PercentileFunc& payload);
  Status generate_lead_lag(std::string_view name, const LeadLagFunc& payload);
  Status generate_first_last_value(std::string_view name, const ValueFunc& payload);
  Status generate_array_join(std::string_view name, const ArrayJoinFunc& payload);
  Status generate_sequence(std::string_view name, const SequenceFunc& payload);
  Status generate_transform_keys(std::string_view name, const TransformFunc& payload);
  Status generate_json_extract_func(std::string_view name, const JsonExtractFunc& payload);
  Status generate_json_path_func(std::string_view name, const JsonPathFunc& payload);
  Status generate_json_modify_func(std::string_view name, const JsonModifyFunc& payload);
  Status generate_left_right(std::string_view name, const LeftRightFunc& payload);
  Status generate_pad_call(std::string_view name, const PadFunc& payload);
  Status generate_root_call(std::string_view name, const UnaryFunc& payload);
  Status generate_date_add_sub(std::string_view name, const DateAddFunc& payload);
  Status generate_date_format_call(std::string_view name, const DateFormatFunc& payload);
  // The unit's name (YEAR, ..., NANOSECOND; with S when plural) in keyword case.
  void write_interval_unit(IntervalUnit unit, bool plural);
  // The body of an OVER (...) window or of a named window of the WINDOW clause.
  Status generate_window_spec(const Over& over);

  // ---- shared pieces of calls (functions_calls.cpp) ----
  // A function name under the function-name case, appended in place.
  void write_function_name(std::string_view name);
  // " IGNORE NULLS" / " RESPECT NULLS" / nothing.
  void write_null_treatment(std::optional<bool> ignore_nulls);
  // " FILTER(WHERE condition)" when present.
  Status write_filter_clause(const std::optional<Expression>& filter);
  // The ordering items through the ORDER BY item writer, joined by ", ".
  Status write_ordered_items(std::span<const Ordered> items);
  // The summed one-line widths of `items` (settings copy with pretty off) exceed the line width.
  Result<bool> items_exceed_line_width(std::span<const Expression> items);
  // The items on one line, or one per line one level deeper.
  Status write_item_lines(std::span<const Expression> items);
  // NAME(f1, f2, ...) over the node-valued fields of a payload in declaration order; the fields
  // whose index bit is set in `skip` are left out, as are absent optional ones.
  template <class P>
  Status write_fixed_call(std::string_view name, const P& payload, uint64_t skip);
  template <NodeKind Kind>
  Status generate_fixed_call(const Expression& expression);
  static bool is_integer_valued(const Expression& expression);

  // ---- generic function call (functions_calls.cpp, functions_forms.cpp) ----
  Status generate_function(const Function& node);
  // The special form of a call for the target, when one applies.
  std::optional<Status> generate_function_special_form(const Function& node);
  Status write_date_unit_argument(const Expression& expression);
  Status write_date_cast_argument(const Expression& expression);
  Status generate_struct_call_form(const Function& node);
  // The date-part and truncation expressions of T-SQL and Fabric (date and time writers).
  Status write_tsql_date_part(std::string_view unit_text, const Expression& date);
  Status write_tsql_date_trunc(std::string_view unit_text, const Expression& date);
  Status generate_format(const Format& node);
  Status generate_function_emits(const FunctionEmits& node);
  Status generate_scope_resolution(const ScopeResolution& node);

  // ---- aggregates and windows (functions_aggregates.cpp) ----
  Status generate_aggregate_function(const AggregateFunction& node);
  Status generate_count(const CountFunc& node);
  Status write_count_distinct_case(std::span<const Expression> items);
  Status write_limit_argument(const Expression& limit);
  Status generate_sum_if(const SumIfFunc& node);
  Status generate_booland(const Booland& node);
  Status generate_boolor(const Boolor& node);
  Status generate_grouping(const Grouping& node);
  Status generate_parameterized_agg(const ParameterizedAgg& node);
  Status generate_combined_parameterized_agg(const CombinedParameterizedAgg& node);
  Status generate_window_function(const WindowFunction& node);
  Status write_window_name(const Identifier& name);
  Status generate_nth_value(const NthValueFunc& node);
  Status generate_n_tile(const NTileFunc& node);
  Status generate_list_agg(const ListAggFunc& node);
  Status generate_string_agg(const StringAggFunc& node);
  Status generate_group_concat(const GroupConcatFunc& node);
  Status generate_approx_percentile(const ApproxPercentileFunc& node);

  // ---- collections (functions_collections.cpp) ----
  Status generate_array(const Array& node);
  Status generate_array_func(const ArrayConstructor& node);
  static std::vector<Expression> propagate_struct_field_names(std::span<const Expression> items);
  Status generate_array_sum(const ArraySum& node);
  Status generate_slice(const Slice& node);
  Status generate_unnest(const UnnestFunc& node);
  Status generate_struct(const Struct& node);
  Status generate_struct_func(const StructConstructor& node);
  Status generate_named_struct(const NamedStructFunc& node);
  Status generate_struct_extract(const StructExtractFunc& node);
  Status generate_tuple(const Tuple& node);
  Status generate_map(const std::vector<Expression>& keys, const std::vector<Expression>& values);
  Status generate_map_func(const MapConstructor& node);
  Status generate_str_to_map(const StrToMap& node);

  // ---- JSON (functions_json.cpp) ----
  Status generate_j_s_o_n_extract(const JSONExtract& node);
  Status generate_j_s_o_n_extract_quote(const JSONExtractQuote& node);
  Status generate_j_s_o_n_path(const JSONPath& node);
  Status generate_j_s_o_n_path_slice(const JSONPathSlice& node);
  Status generate_json_object(const JsonObjectFunc& node);
  void write_json_null_handling(JsonNullHandling handling);
  Status generate_j_s_o_n_array(const JSONArray& node);
  Status generate_json_object_agg(const JsonObjectAggFunc& node);
  Status generate_json_array_agg(const JsonArrayAggFunc& node);
  Status generate_j_s_o_n_object_agg(const JSONObjectAgg& node);
  Status generate_j_s_o_n_array_agg(const JSONArrayAgg& node);
  Status generate_j_s_o_n_table(const JSONTable& node);
  Status generate_j_s_o_n_schema(const JSONSchema& node);
  Status generate_j_s_o_n_column_def(const JSONColumnDef& node);
  Status generate_open_j_s_o_n(const OpenJSON& node);
  Status generate_open_j_s_o_n_column_def(const OpenJSONColumnDef& node);
  Status generate_j_s_o_n_value(const JSONValue& node);
  Status generate_j_s_o_n_exists(const JSONExists& node);
  Status generate_j_s_o_n(const JSON& node);
  Status generate_j_s_o_n_format(const JSONFormat& node);
  Status generate_j_s_o_n_cast(const JSONCast& node);
  // ==== end functions ====

  // ==== scalar ====
  // Scalar and date/time function writers: their kind dispatch and the table of calls that
  // write their fields in order (scalar_dispatch.cpp).
  Status dispatch_scalar(const Expression& expression);
  // ", " and the argument when it is present.
  Status write_optional_argument(const std::optional<Expression>& argument);
  // NAME(first, second), the name in keyword case.
  Status write_binary_call(std::string_view name, const Expression& first, const Expression& second);

  // A unit text reduced to one canonical form (datetime_units.cpp).
  struct DatePartUnit {
    enum class Kind : uint8_t { Named, Epoch, IsoDayOfWeek, Unknown };
    Kind kind = Kind::Unknown;
    std::string text;  // the name (Named) or the upper-cased unit (Unknown)
  };
  static DatePartUnit canonicalize_date_part_unit(std::string_view unit);
  static DatePartUnit canonicalize_trunc_unit(std::string_view unit);
  // The expression is known to yield an integer.
  static bool is_integral_expression(const Expression& expression);
  // A field as a unit keyword: the keyword (empty for a custom unit) and the text the field
  // carries (the week modifier, written in parentheses after WEEK, or the custom unit).
  struct FieldSpelling {
    std::string_view keyword;
    std::string_view text = {};
  };
  FieldSpelling date_time_field_spelling(const DateTimeField& field) const;
  void write_date_time_field(const DateTimeField& field);
  // DATEPART and its replacements, DATETRUNC (T-SQL and Fabric).
  Status write_tsql_date_part(DatePartUnit unit, const Expression& date);
  Status write_tsql_date_trunc(DatePartUnit unit, const Expression& date);
  Status write_tsql_date_trunc_unsupported(std::string_view unit, const Expression& date);

  // Date-format translation (datetime_formats.cpp): from the strftime notation held in the
  // tree into the other notations, and from the TO_CHAR-style notation back.
  static std::string strftime_to_pattern(std::string_view format, bool two_digit_fields);
  static std::string strftime_to_snowflake_format(std::string_view format);
  static std::string strftime_to_template(std::string_view format);
  static std::string strftime_to_localized_template(std::string_view format);
  static std::string strftime_to_exasol_format(std::string_view format);
  static std::string strftime_to_tsql_pattern(std::string_view format);
  static std::string strftime_to_teradata_format(std::string_view format);
  static std::string to_char_format_to_strftime(std::string_view format);
  static std::string to_char_format_to_pattern(std::string_view format);
  static bool literal_year_outside_date_range(std::string_view literal, std::string_view format);
  // CONVERT(type, value, style) when the format has a style number, else CAST(value AS type).
  Status generate_tsql_convert(const Expression& value, std::optional<std::string_view> format,
                               std::string_view type_name);

  // Date parsing and formatting (datetime_parse.cpp).
  Status generate_str_to_date(const StrToDate& payload);
  Status generate_str_to_time(const StrToTime& payload);
  Status generate_time_to_str(const TimeToStr& payload);
  // ==== end scalar ====

 private:
  // A non-owning callable reference (the slow path takes it by value).
  struct StatusFn {
    void* object;
    Status (*call)(void*);
    Status operator()() const { return call(object); }
  };
  template <class F>
  static StatusFn function_ref_status(F& f) {
    return StatusFn{&f, [](void* o) -> Status { return (*static_cast<F*>(o))(); }};
  }
  Status with_stack_check_slow(StatusFn f);

  const GeneratorConfig* cfg_;
  // Measuring generators stop writing once the output is longer than this.
  std::size_t measure_budget_ = static_cast<std::size_t>(-1);
  bool measure_overflow_ = false;
  // Frame addresses above this have enough stack left to recurse directly; the maximum
  // (unknown) sends the next guarded call through the stack guard, which sets it.
  uintptr_t stack_floor_ = UINTPTR_MAX;
};

// ---- entry points ----

// Plain generation with the dialect's settings (the Athena selector's record when present).
Result<std::string> generate_sql(const Dialect& dialect, const Expression& expression);
// The same with pretty output forced on, on a private copy of the settings.
Result<std::string> generate_sql_pretty(const Dialect& dialect, const Expression& expression);
// One transpiled statement: source dialect, pretty, unsupported level, max_unsupported and
// the guard limits taken from the options.
Result<std::string> generate_sql_with_options(const Dialect& dialect, const Expression& expression,
                                              DialectType source, const TranspileOptions& options);
// A generator over the default settings of the generic target.
Generator new_default_generator();
Result<std::string> generate_sql_default(const Expression& expression);

// ---- small shared helpers ----

// The operator text or function name of an operator or function-name kind for a target
// (kNoDialectType: the generic target); empty for other kinds.
std::string_view operator_form_text(NodeKind kind, DialectType target);

// The identifier "t", unquoted.
Identifier default_alias_identifier();
// Exactly the seven letters "explain" in any ASCII case.
bool is_explain_word(std::string_view text);
std::string to_ascii_uppercase(std::string_view text);
// The position of the first SQLite index hint (an Identifier node named "INDEXED BY ..."
// or exactly "NOT INDEXED") among `hints`.
std::optional<std::size_t> sqlite_index_hint_position(std::span<const Expression> hints);
inline bool has_sqlite_index_hint(std::span<const Expression> hints) {
  return sqlite_index_hint_position(hints).has_value();
}
// Some identifier of the list, its name ASCII-lower-cased, equals `lowercase_name`.
bool identifier_list_has_lowercase_name(std::span<const Identifier> identifiers, std::string_view lowercase_name);

}  // namespace zsql
