// The per-kind arms of the rewrite: for each kind that transform_node_children descends into, the
// fields it rewrites, in order, and through which template. Every arm rewrites its fields in
// place in the node's own payload, so the rebuilt node is the node that came in; the step is then
// applied to it once. A kind without an arm goes to the step as it came, nothing below visited.
#include <array>
#include <cstddef>

#include "rewrite/engine.hpp"
#include "rewrite/field_ops.hpp"

namespace zsql {

namespace {

using namespace ops;

using Arm = Status (*)(Expression&, const StepRef&);

template <class Payload, class... Fields>
Status arm(Expression& node, const StepRef& step) {
  return All<Fields...>::run(node.as<Payload>(), step);
}

// Shorthands for the recurring field handlings.
template <auto M>
using Child = At<M, Node>;
template <auto M>
using OptChild = At<M, Opt<Node>>;
template <auto M>
using Children = At<M, Through<&transform_expression_list>>;

// Rows with the same shape.
constexpr Arm kUnary = &arm<UnaryFunc, Child<&UnaryFunc::this_>>;
constexpr Arm kBinary = &arm<BinaryFunc, Child<&BinaryFunc::this_>, Child<&BinaryFunc::expression>>;
constexpr Arm kCast = &arm<Cast, Child<&Cast::this_>, At<&Cast::to, Opt<Through<&transform_data_type_field>>>>;
constexpr Arm kAggFunc =
    &arm<AggFunc, Child<&AggFunc::this_>, OptChild<&AggFunc::filter>,
         At<&AggFunc::order_by, Each<Child<&Ordered::this_>>>,
         At<&AggFunc::having_max, Opt<Child<&std::pair<Expression, bool>::first>>>, OptChild<&AggFunc::limit>>;
template <class SetOp>
constexpr Arm kSetOperation =
    &arm<SetOp, Child<&SetOp::left>, Child<&SetOp::right>,
         At<&SetOp::order_by, Opt<At<&OrderBy::expressions, Through<&transform_ordered_list_tolerant>>>>,
         At<&SetOp::with, Opt<At<&With::ctes, Through<&transform_cte_list_tolerant>>>>>;

constexpr Arm kSelect = &arm<
    Select, Children<&Select::expressions>, At<&Select::from, Opt<Children<&From::expressions>>>,
    At<&Select::joins, Through<&transform_join_list>>,
    At<&Select::lateral_views, Through<&transform_lateral_view_list>>,
    At<&Select::where_clause, Opt<Child<&Where::this_>>>, At<&Select::group_by, Opt<Children<&GroupBy::expressions>>>,
    At<&Select::having, Opt<Child<&Having::this_>>>,
    At<&Select::with, Opt<At<&With::ctes, Through<&transform_cte_list_tolerant>>>>,
    At<&Select::order_by, Opt<At<&OrderBy::expressions, Through<&transform_ordered_list_tolerant>>>>,
    At<&Select::windows,
       Opt<Each<At<&NamedWindow::spec, At<&Over::order_by, Through<&transform_ordered_list_tolerant>>>>>>,
    At<&Select::qualify, Opt<Child<&Qualify::this_>>>>;

// The body of a function or procedure keeps its variant; only the variants holding nodes are
// rewritten.
struct FunctionBodyOp {
  static Status run(FunctionBody& body, const StepRef& step) {
    if (auto* e = body.get_if<FunctionBody::Expression>()) return rewrite_child(e->value, step);
    if (auto* r = body.get_if<FunctionBody::Return>()) return rewrite_child(r->value, step);
    if (auto* s = body.get_if<FunctionBody::Statements>()) return Through<&transform_expression_list>::run(s->value, step);
    return ok_status();
  }
};

struct Entry {
  NodeKind kind;
  Arm run;
};

constexpr Entry kEntries[] = {
    // operators and predicates
    {NodeKind::Cast, kCast},
    {NodeKind::TryCast, kCast},
    {NodeKind::SafeCast, kCast},
    {NodeKind::Case, &arm<Case, OptChild<&Case::operand>, At<&Case::whens, Through<&transform_expression_pair_list>>,
                          OptChild<&Case::else_>>},
    {NodeKind::In, &arm<In, Child<&In::this_>, Children<&In::expressions>, OptChild<&In::query>>},
    {NodeKind::Between, &arm<Between, Child<&Between::this_>, Child<&Between::low>, Child<&Between::high>>},
    {NodeKind::Ordered, &arm<Ordered, Child<&Ordered::this_>>},
    // queries, set operations and table sources
    {NodeKind::Table, &arm<TableRef, At<&TableRef::when, Wrapped<NodeKind::HistoricalData>>,
                           At<&TableRef::changes, Wrapped<NodeKind::Changes>>>},
    {NodeKind::Select, kSelect},
    {NodeKind::Union, kSetOperation<Union>},
    {NodeKind::Intersect, kSetOperation<Intersect>},
    {NodeKind::Except, kSetOperation<Except>},
    {NodeKind::PipeOperator, &arm<PipeOperator, Child<&PipeOperator::this_>, Child<&PipeOperator::expression>>},
    {NodeKind::JoinedTable, &arm<JoinedTable, Child<&JoinedTable::left>, At<&JoinedTable::joins, Through<&transform_join_list>>,
                                 At<&JoinedTable::lateral_views, Through<&transform_lateral_view_list>>>},
    {NodeKind::With, &arm<With, At<&With::ctes, Through<&transform_cte_list_tolerant>>>},
    {NodeKind::Cte, &arm<Cte, Child<&Cte::this_>>},
    {NodeKind::Changes, &arm<Changes, OptChild<&Changes::at_before>, OptChild<&Changes::end>>},
    {NodeKind::Lateral, &arm<Lateral, Child<&Lateral::this_>>},
    {NodeKind::HistoricalData, &arm<HistoricalData, Child<&HistoricalData::expression>>},
    // data-changing statements
    {NodeKind::Insert, &arm<Insert, At<&Insert::values, Each<Each<Node>>>, OptChild<&Insert::query>,
                            Children<&Insert::returning>, OptChild<&Insert::on_conflict>>},
    {NodeKind::Update,
     &arm<Update, At<&Update::table, Through<&transform_table_ref_field>>,
          At<&Update::extra_tables, Through<&transform_table_ref_list>>,
          At<&Update::table_joins, Through<&transform_join_list_by_field>>,
          At<&Update::set, Through<&transform_identifier_expression_pair_list>>,
          At<&Update::from_clause, Opt<Through<&transform_from_field>>>,
          At<&Update::from_joins, Through<&transform_join_list_by_field>>,
          At<&Update::where_clause, Opt<Child<&Where::this_>>>, Children<&Update::returning>,
          At<&Update::output, Opt<Through<&transform_output_clause_field>>>,
          At<&Update::with, Opt<Through<&transform_with_clause>>>, OptChild<&Update::limit>,
          At<&Update::order_by, Opt<Through<&transform_order_by>>>>},
    {NodeKind::Delete,
     &arm<Delete, At<&Delete::table, Through<&transform_table_ref_field>>,
          At<&Delete::using_, Through<&transform_table_ref_list>>,
          At<&Delete::where_clause, Opt<Child<&Where::this_>>>,
          At<&Delete::output, Opt<Through<&transform_output_clause_field>>>,
          At<&Delete::with, Opt<Through<&transform_with_clause>>>, OptChild<&Delete::limit>,
          At<&Delete::order_by, Opt<Through<&transform_order_by>>>, Children<&Delete::returning>,
          At<&Delete::tables, Through<&transform_table_ref_list>>,
          At<&Delete::joins, Through<&transform_join_list_by_field>>>},
    // DDL and procedural statements
    {NodeKind::CreateTable, &arm<CreateTable,
                                 At<&CreateTable::columns, Each<All<OptChild<&ColumnDef::default_>,
                                                                    OptChild<&ColumnDef::on_update>>>>,
                                 OptChild<&CreateTable::as_select>>},
    {NodeKind::CreateView, &arm<CreateView, Child<&CreateView::query>>},
    {NodeKind::CreateFunction, &arm<CreateFunction, At<&CreateFunction::body, Opt<FunctionBodyOp>>>},
    {NodeKind::CreateProcedure, &arm<CreateProcedure, At<&CreateProcedure::body, Opt<FunctionBodyOp>>>},
    {NodeKind::Describe, &arm<Describe, Child<&Describe::target>>},
    {NodeKind::Prepare, &arm<PrepareStatement, Child<&PrepareStatement::statement>>},
    // arguments before parameters, although parameters are declared first
    {NodeKind::Execute, &arm<ExecuteStatement, Child<&ExecuteStatement::this_>, Children<&ExecuteStatement::arguments>,
                             At<&ExecuteStatement::parameters, Through<&transform_execute_parameter_list>>>},
    {NodeKind::CreateTask, &arm<CreateTask, Child<&CreateTask::body>>},
    // function-call forms
    {NodeKind::AggregateFunction,
     &arm<AggregateFunction, Children<&AggregateFunction::args>, OptChild<&AggregateFunction::filter>>},
    {NodeKind::WindowFunction,
     &arm<WindowFunction, Child<&WindowFunction::this_>,
          At<&WindowFunction::over, All<Children<&Over::partition_by>, At<&Over::order_by, Through<&transform_ordered_list>>>>>},
    {NodeKind::WithinGroup, &arm<WithinGroup, At<&WithinGroup::order_by, Through<&transform_ordered_list_tolerant>>>},
    {NodeKind::Lambda, &arm<LambdaExpr, Child<&LambdaExpr::body>>},
    {NodeKind::NamedArgument, &arm<NamedArgument, Child<&NamedArgument::value>>},
    {NodeKind::Filter, &arm<Filter, Child<&Filter::this_>, Child<&Filter::expression>>},
    // aggregates
    {NodeKind::Count, &arm<CountFunc, OptChild<&CountFunc::this_>, OptChild<&CountFunc::filter>>},
    {NodeKind::Sum, kAggFunc},
    {NodeKind::Avg, kAggFunc},
    {NodeKind::Min, kAggFunc},
    {NodeKind::Max, kAggFunc},
    {NodeKind::CountIf, kAggFunc},
    {NodeKind::Stddev, kAggFunc},
    {NodeKind::StddevPop, kAggFunc},
    {NodeKind::StddevSamp, kAggFunc},
    {NodeKind::Variance, kAggFunc},
    {NodeKind::VarPop, kAggFunc},
    {NodeKind::VarSamp, kAggFunc},
    {NodeKind::Median, kAggFunc},
    {NodeKind::Mode, kAggFunc},
    {NodeKind::First, kAggFunc},
    {NodeKind::Last, kAggFunc},
    {NodeKind::AnyValue, kAggFunc},
    {NodeKind::ApproxDistinct, kAggFunc},
    {NodeKind::ApproxCountDistinct, kAggFunc},
    {NodeKind::LogicalAnd, kAggFunc},
    {NodeKind::LogicalOr, kAggFunc},
    {NodeKind::Skewness, kAggFunc},
    {NodeKind::ArrayConcatAgg, kAggFunc},
    {NodeKind::ArrayUniqueAgg, kAggFunc},
    {NodeKind::BoolXorAgg, kAggFunc},
    {NodeKind::BitwiseAndAgg, kAggFunc},
    {NodeKind::BitwiseOrAgg, kAggFunc},
    {NodeKind::BitwiseXorAgg, kAggFunc},
    {NodeKind::ArrayAgg, &arm<AggFunc, Child<&AggFunc::this_>>},
    {NodeKind::StringAgg, &arm<StringAggFunc, Child<&StringAggFunc::this_>,
                               At<&StringAggFunc::order_by, Opt<Through<&transform_ordered_list_tolerant>>>>},
    {NodeKind::GroupConcat, &arm<GroupConcatFunc, Child<&GroupConcatFunc::this_>>},
    {NodeKind::ListAgg, &arm<ListAggFunc, Child<&ListAggFunc::this_>>},
    // scalar functions
    {NodeKind::Upper, kUnary},
    {NodeKind::Lower, kUnary},
    {NodeKind::Length, kUnary},
    {NodeKind::LTrim, kUnary},
    {NodeKind::RTrim, kUnary},
    {NodeKind::Reverse, kUnary},
    {NodeKind::Abs, kUnary},
    {NodeKind::Sqrt, kUnary},
    {NodeKind::Cbrt, kUnary},
    {NodeKind::Ln, kUnary},
    {NodeKind::Exp, kUnary},
    {NodeKind::Sign, kUnary},
    {NodeKind::Date, kUnary},
    {NodeKind::Power, kBinary},
    {NodeKind::ModFunc, kBinary},
    {NodeKind::IfNull, kBinary},
    {NodeKind::Nvl, kBinary},
    {NodeKind::Trim, &arm<TrimFunc, Child<&TrimFunc::this_>, OptChild<&TrimFunc::characters>>},
    {NodeKind::Log, &arm<LogFunc, Child<&LogFunc::this_>, OptChild<&LogFunc::base>>},
    {NodeKind::Replace, &arm<ReplaceFunc, Child<&ReplaceFunc::this_>, Child<&ReplaceFunc::old>, Child<&ReplaceFunc::new_>>},
    {NodeKind::Left, &arm<LeftRightFunc, Child<&LeftRightFunc::this_>, Child<&LeftRightFunc::length>>},
    {NodeKind::Right, &arm<LeftRightFunc, Child<&LeftRightFunc::this_>, Child<&LeftRightFunc::length>>},
    {NodeKind::Repeat, &arm<RepeatFunc, Child<&RepeatFunc::this_>, Child<&RepeatFunc::times>>},
    {NodeKind::Split, &arm<SplitFunc, Child<&SplitFunc::this_>, Child<&SplitFunc::delimiter>>},
    {NodeKind::DateAdd, &arm<DateAddFunc, Child<&DateAddFunc::this_>, Child<&DateAddFunc::interval>>},
    {NodeKind::DateSub, &arm<DateAddFunc, Child<&DateAddFunc::this_>, Child<&DateAddFunc::interval>>},
    {NodeKind::DateDiff, &arm<DateDiffFunc, Child<&DateDiffFunc::this_>, Child<&DateDiffFunc::expression>>},
    {NodeKind::Lpad, &arm<PadFunc, Child<&PadFunc::this_>, Child<&PadFunc::length>, OptChild<&PadFunc::fill>>},
    {NodeKind::Rpad, &arm<PadFunc, Child<&PadFunc::this_>, Child<&PadFunc::length>, OptChild<&PadFunc::fill>>},
    {NodeKind::Substring,
     &arm<SubstringFunc, Child<&SubstringFunc::this_>, Child<&SubstringFunc::start>, OptChild<&SubstringFunc::length>>},
    {NodeKind::IfFunc, &arm<IfFunc, Child<&IfFunc::condition>, Child<&IfFunc::true_value>, OptChild<&IfFunc::false_value>>},
    {NodeKind::DateTrunc, &arm<DateTruncFunc, Child<&DateTruncFunc::this_>>},
    {NodeKind::Extract, &arm<ExtractFunc, Child<&ExtractFunc::this_>>},
    {NodeKind::ConcatWs, &arm<ConcatWs, Child<&ConcatWs::separator>, Children<&ConcatWs::expressions>>},
    {NodeKind::Floor, &arm<FloorFunc, Child<&FloorFunc::this_>>},
    {NodeKind::Ceil, &arm<CeilFunc, Child<&CeilFunc::this_>>},
    {NodeKind::StrToTime, &arm<StrToTime, Child<&StrToTime::this_>>},
    {NodeKind::UnixToTime, &arm<UnixToTime, Child<&UnixToTime::this_>>},
    // collection, map and JSON functions
    {NodeKind::ArrayDistinct, kUnary},
    {NodeKind::Explode, kUnary},
    {NodeKind::ParseJson, kUnary},
    {NodeKind::ToJson, kUnary},
    {NodeKind::ArrayContains, kBinary},
    {NodeKind::ArrayPosition, kBinary},
    {NodeKind::ArrayExcept, kBinary},
    {NodeKind::ElementAt, kBinary},
    {NodeKind::MapFromArrays, kBinary},
    {NodeKind::MapContainsKey, kBinary},
    {NodeKind::Subscript, &arm<Subscript, Child<&Subscript::this_>, Child<&Subscript::index>>},
    {NodeKind::JsonExtract, &arm<JsonExtractFunc, Child<&JsonExtractFunc::this_>, Child<&JsonExtractFunc::path>>},
    {NodeKind::JsonExtractScalar, &arm<JsonExtractFunc, Child<&JsonExtractFunc::this_>, Child<&JsonExtractFunc::path>>},
    {NodeKind::ArraySlice,
     &arm<ArraySlice, Child<&ArraySlice::this_>, OptChild<&ArraySlice::start>, OptChild<&ArraySlice::end>>},
    {NodeKind::Unnest, &arm<UnnestFunc, Child<&UnnestFunc::this_>, Children<&UnnestFunc::expressions>>},
    {NodeKind::MapFunc, &arm<MapConstructor, Children<&MapConstructor::keys>, Children<&MapConstructor::values>>},
    {NodeKind::Struct, &arm<Struct, At<&Struct::fields, Each<Child<&std::pair<std::optional<std::string>, Expression>::second>>>>},
    {NodeKind::JsonObject, &arm<JsonObjectFunc, At<&JsonObjectFunc::pairs, Through<&transform_expression_pairs>>>},
    {NodeKind::JSONExtract, &arm<JSONExtract, Child<&JSONExtract::this_>, Child<&JSONExtract::expression>>},
    {NodeKind::JSONExtractScalar,
     &arm<JSONExtractScalar, Child<&JSONExtractScalar::this_>, Child<&JSONExtractScalar::expression>>},
};
static_assert(std::size(kEntries) == 126);

constexpr std::array<Arm, kKindCount> make_arm_table() {
  std::array<Arm, kKindCount> table{};
  for (const Entry& e : kEntries) table[static_cast<std::size_t>(e.kind)] = e.run;
  return table;
}
constexpr std::array<Arm, kKindCount> kArms = make_arm_table();

}  // namespace

bool has_child_arm(NodeKind kind) noexcept { return kArms[static_cast<std::size_t>(kind)] != nullptr; }

Status transform_node_children_in_place(Expression& node, const StepRef& step) {
  if (Arm run = kArms[static_cast<std::size_t>(node.kind())]) TRY(run(node, step));
  if (!step.wants(node.kind()) && !kind_audit::enabled()) return ok_status();
  Result<Expression> done = step(node.take());
  if (!done.ok()) return std::move(done).error();
  node = std::move(done).value();
  return ok_status();
}

Result<Expression> transform_node_children(Expression node, const StepRef& step) {
  // On an error the node, with whatever its payload still holds, is released on return.
  TRY(transform_node_children_in_place(node, step));
  return node;
}

}  // namespace zsql
