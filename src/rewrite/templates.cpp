// The field templates of the bottom-up rewrite: the typed fields (records, lists of records, data
// types) that cannot travel through the main loop as nodes. Strict templates stop at the first
// error; whatever they still hold is released by the values' own destructors as the error
// returns. Tolerant templates keep an element's earlier value when its rewrite fails.
#include <string>

#include "core/stack_guard.hpp"
#include "rewrite/engine.hpp"
#include "rewrite/field_ops.hpp"

namespace zsql {

namespace {

// The error of a wrapped record that came back as a node of another kind. The node itself is
// released by the caller's scope.
CoreError wrong_kind(std::string_view message) { return CoreError::parse(std::string(message), 0, 0, 0, 0); }

// Wraps `record` as a node of kind K, hands it to `run` and unwraps a node of kind K back into
// `record`. Another kind back is released and reported as `message`.
template <NodeKind K, class Run>
Status round_trip(payload_type_t<K>& record, std::string_view message, Run&& run) {
  Result<Expression> done = run(Expression::make<K>(std::move(record)));
  if (!done.ok()) return std::move(done).error();
  Expression& node = done.value();
  if (!node.is(K)) return wrong_kind(message);
  record = std::move(node.payload<K>());
  return ok_status();
}

// The tolerant handling of one ordering item: its `this` is rewritten (keeping the earlier value on
// failure), then a copy of the item goes to the step as an `ordered` node; an `ordered` node back
// replaces the item, anything else leaves it as it stands. An infallible step gets the item itself.
Status rewrite_ordered_tolerant(Ordered& item, const StepRef& step) {
  TRY(rewrite_child_tolerant(item.this_, step));
  if (step.passes_over(NodeKind::Ordered)) return ok_status();
  if (step.is_infallible()) return round_trip<NodeKind::Ordered>(item, kNonOrderedResult, step);
  Result<Expression> done = step(Expression::make<NodeKind::Ordered>(clone(item)));
  if (done.ok() && done.value().is(NodeKind::Ordered)) item = std::move(done.value().payload<NodeKind::Ordered>());
  return ok_status();
}

}  // namespace

Status rewrite_child_tolerant(Expression& slot, const StepRef& step) {
  if (step.is_infallible()) return rewrite_child(slot, step);
  Expression fallback = slot.clone();
  if (!transform_in_place(slot, step).ok()) slot = std::move(fallback);
  return ok_status();
}


// ---- Strict lists and records of plain children ----

Result<std::vector<Expression>> transform_expression_list(std::vector<Expression> list, const StepRef& step) {
  for (Expression& e : list) TRY(rewrite_child(e, step));
  return list;
}

Result<std::vector<LateralView>> transform_lateral_view_list(std::vector<LateralView> list, const StepRef& step) {
  for (LateralView& view : list) TRY(rewrite_child(view.this_, step));
  return list;
}

Result<std::vector<ExecuteParameter>> transform_execute_parameter_list(std::vector<ExecuteParameter> list,
                                                                      const StepRef& step) {
  for (ExecuteParameter& p : list) TRY(rewrite_child(p.value, step));
  return list;
}

Result<std::vector<std::pair<Expression, Expression>>> transform_expression_pairs(
    std::vector<std::pair<Expression, Expression>> list, const StepRef& step) {
  for (auto& [key, value] : list) {
    TRY(rewrite_child(key, step));
    TRY(rewrite_child(value, step));
  }
  return list;
}

Result<OutputClause> transform_output_clause_field(OutputClause clause, const StepRef& step) {
  for (Expression& e : clause.columns) TRY(rewrite_child(e, step));
  if (clause.into_table.has_value()) TRY(rewrite_child(*clause.into_table, step));
  return clause;
}

Result<With> transform_with_clause(With with, const StepRef& step) {
  for (Cte& cte : with.ctes) TRY(rewrite_child(cte.this_, step));
  if (with.search.has_value()) TRY(rewrite_child(*with.search, step));
  return with;
}

// ---- Records the step sees as nodes of their own kind ----

Result<From> transform_from_field(From from, const StepRef& step) {
  TRY(round_trip<NodeKind::From>(from, kNonFromResult,
                                 [&](Expression node) { return transform_bottom_up(std::move(node), step); }));
  return from;
}

Result<TableRef> transform_table_ref_field(TableRef table, const StepRef& step) {
  TRY(round_trip<NodeKind::Table>(table, kNonTableResult,
                                  [&](Expression node) { return transform_bottom_up(std::move(node), step); }));
  return table;
}

Result<std::vector<TableRef>> transform_table_ref_list(std::vector<TableRef> list, const StepRef& step) {
  for (TableRef& table : list) {
    TRY_ASSIGN(table, transform_table_ref_field(std::move(table), step));
  }
  return list;
}

Result<Join> transform_join_field(Join join, const StepRef& step) {
  TRY(rewrite_child(join.this_, step));
  if (join.on.has_value()) TRY(rewrite_child(*join.on, step));
  if (join.match_condition.has_value()) TRY(rewrite_child(*join.match_condition, step));
  for (Expression& pivot : join.pivots) TRY(rewrite_child(pivot, step));
  if (!step.passes_over(NodeKind::Join)) TRY(round_trip<NodeKind::Join>(join, kNonJoinResult, step));
  return join;
}

Result<std::vector<Join>> transform_join_list(std::vector<Join> list, const StepRef& step) {
  for (Join& join : list) {
    TRY(rewrite_child(join.this_, step));
    if (join.on.has_value()) TRY(rewrite_child(*join.on, step));
    if (!step.passes_over(NodeKind::Join)) TRY(round_trip<NodeKind::Join>(join, kNonJoinResult, step));
  }
  return list;
}

Result<std::vector<Join>> transform_join_list_by_field(std::vector<Join> list, const StepRef& step) {
  for (Join& join : list) {
    TRY_ASSIGN(join, transform_join_field(std::move(join), step));
  }
  return list;
}

Result<std::vector<Ordered>> transform_ordered_list(std::vector<Ordered> list, const StepRef& step) {
  for (Ordered& item : list) {
    TRY(rewrite_child(item.this_, step));
    if (!step.passes_over(NodeKind::Ordered)) TRY(round_trip<NodeKind::Ordered>(item, kNonOrderedResult, step));
  }
  return list;
}

// ---- Data types ----

namespace {
Status rewrite_type_in_place(DataType& slot, const StepRef& step) {
  TRY_ASSIGN(slot, transform_data_type_field(std::move(slot), step));
  return ok_status();
}
}  // namespace

Result<DataType> transform_data_type_field(DataType type, const StepRef& step) {
  if (step.passes_over(NodeKind::DataType)) return type;  // nor any type nested in it
  // One native level per level of type nesting: the guard moves a deep type onto new segments.
  return stack_guard::run([&]() -> Result<DataType> {
    TRY_ASSIGN(Expression node, step(Expression::make<NodeKind::DataType>(std::move(type))));
    if (!node.is(NodeKind::DataType)) return DataType(DataType::Custom{.name = "UNKNOWN"});
    DataType out = std::move(node.payload<NodeKind::DataType>());
    if (auto* array = out.get_if<DataType::Array>()) {
      TRY(rewrite_type_in_place(*array->element_type, step));
    } else if (auto* list = out.get_if<DataType::List>()) {
      TRY(rewrite_type_in_place(*list->element_type, step));
    } else if (auto* fields = out.get_if<DataType::Struct>()) {
      for (StructField& field : fields->fields) TRY(rewrite_type_in_place(*field.data_type, step));
    } else if (auto* map = out.get_if<DataType::Map>()) {
      TRY(rewrite_type_in_place(*map->key_type, step));
      TRY(rewrite_type_in_place(*map->value_type, step));
    }
    return out;
  });
}

// ---- Tolerant templates ----

Result<OrderBy> transform_order_by(OrderBy order_by, const StepRef& step) {
  for (Ordered& item : order_by.expressions) TRY(rewrite_ordered_tolerant(item, step));
  return order_by;
}

Result<std::vector<Ordered>> transform_ordered_list_tolerant(std::vector<Ordered> list, const StepRef& step) {
  for (Ordered& item : list) TRY(rewrite_ordered_tolerant(item, step));
  return list;
}

Result<std::vector<Cte>> transform_cte_list_tolerant(std::vector<Cte> list, const StepRef& step) {
  for (Cte& cte : list) TRY(rewrite_child_tolerant(cte.this_, step));
  return list;
}

Result<std::vector<std::pair<Expression, Expression>>> transform_expression_pair_list(
    std::vector<std::pair<Expression, Expression>> list, const StepRef& step) {
  for (auto& [when, then] : list) {
    TRY(rewrite_child_tolerant(when, step));
    TRY(rewrite_child_tolerant(then, step));
  }
  return list;
}

Result<std::vector<std::pair<Identifier, Expression>>> transform_identifier_expression_pair_list(
    std::vector<std::pair<Identifier, Expression>> list, const StepRef& step) {
  for (auto& assignment : list) TRY(rewrite_child_tolerant(assignment.second, step));
  return list;
}

}  // namespace zsql
