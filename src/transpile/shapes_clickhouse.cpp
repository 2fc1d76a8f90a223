// Rewrites for ClickHouse output: the ORDER BY, LIMIT and OFFSET of a UNION applied by an outer
// SELECT *, generic aggregates renamed to ClickHouse's functions, and XOR calls parenthesized.
#include <array>

#include "transpile/build_nodes_core.hpp"
#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

Result<Expression> union_order_limit_to_subquery(Expression statement) {
  if (!statement.is(NodeKind::Union)) return statement;
  Union& u = statement.payload<NodeKind::Union>();
  if (!u.order_by && !u.limit && !u.offset) {
    if (!u.right.is(NodeKind::Select)) return statement;
    Select& right = u.right.payload<NodeKind::Select>();
    if (!right.order_by && !right.limit && !right.offset) return statement;
    u.order_by = std::move(right.order_by);
    right.order_by = std::nullopt;
    if (right.limit) u.limit = std::move(right.limit->this_);
    right.limit = std::nullopt;
    if (right.offset) u.offset = std::move(right.offset->this_);
    right.offset = std::nullopt;
  }
  OptBox<OrderBy> order_by = std::move(u.order_by);
  u.order_by = std::nullopt;
  std::optional<Expression> limit = std::move(u.limit);
  u.limit = std::nullopt;
  std::optional<Expression> offset = std::move(u.offset);
  u.offset = std::nullopt;

  Subquery derived;
  derived.this_ = std::move(statement);
  derived.alias = ident("_l_0");
  derived.alias_explicit_as = true;
  Select outer;
  outer.expressions.push_back(star());
  outer.from = From{.expressions = {}};
  outer.from->expressions.push_back(Expression::make<NodeKind::Subquery>(std::move(derived)));
  outer.order_by = std::move(order_by);
  if (limit) outer.limit = Limit{.this_ = std::move(*limit)};
  if (offset) outer.offset = Offset{.this_ = std::move(*offset)};
  return Expression::make<NodeKind::Select>(std::move(outer));
}

namespace {

enum class RenameForm : uint8_t { Function, Aggregate, StringAggregation };

struct AggregateRename {
  std::string_view from;
  std::string_view to;
  RenameForm form;
};

constexpr std::array<AggregateRename, 15> kAggregateRenames = {{
    {"SUM_IF", "sumIf", RenameForm::Function},
    {"AVG_IF", "avgIf", RenameForm::Function},
    {"COUNT_IF", "countIf", RenameForm::Function},
    {"ANY_VALUE", "any", RenameForm::Function},
    {"ARRAY_AGG", "groupArray", RenameForm::Function},
    {"APPROX_DISTINCT", "uniq", RenameForm::Function},
    {"APPROX_COUNT_DISTINCT", "uniq", RenameForm::Function},
    {"STDDEV", "stddevSamp", RenameForm::Aggregate},
    {"STDDEV_POP", "stddevPop", RenameForm::Aggregate},
    {"VARIANCE", "varSamp", RenameForm::Aggregate},
    {"VAR_POP", "varPop", RenameForm::Aggregate},
    {"MEDIAN", "median", RenameForm::Aggregate},
    {"LISTAGG", "arrayStringConcat", RenameForm::StringAggregation},
    {"STRING_AGG", "arrayStringConcat", RenameForm::StringAggregation},
    {"GROUP_CONCAT", "arrayStringConcat", RenameForm::StringAggregation},
}};

const AggregateRename* find_aggregate_rename(std::string_view upper_name) {
  for (const AggregateRename& r : kAggregateRenames)
    if (r.from == upper_name) return &r;
  return nullptr;
}

}  // namespace

Expression clickhouse_aggregate_rename(AggregateFunction record) {
  const AggregateRename* rename = record.args.empty() ? nullptr : find_aggregate_rename(UpperName(record.name).view());
  if (rename == nullptr) return Expression::make<NodeKind::AggregateFunction>(std::move(record));
  switch (rename->form) {
    case RenameForm::Function:
      return call(rename->to, std::move(record.args));
    case RenameForm::Aggregate: {
      AggregateFunction out;
      out.name = std::string(rename->to);
      out.args = std::move(record.args);
      out.filter = std::move(record.filter);
      out.distinct = record.distinct;
      return Expression::make<NodeKind::AggregateFunction>(std::move(out));
    }
    case RenameForm::StringAggregation: {
      std::vector<Expression>& args = record.args;
      std::vector<Expression> outer_args;
      outer_args.push_back(call("groupArray", {}));
      outer_args.front().payload<NodeKind::Function>().args.push_back(std::move(args.front()));
      if (args.size() >= 2) outer_args.push_back(std::move(args.back()));
      return call(rename->to, std::move(outer_args));
    }
  }
  return Expression::make<NodeKind::AggregateFunction>(std::move(record));
}

Expression parenthesize_xor_call(Expression node) {
  if (node.is(NodeKind::Function) && ascii_ieq(node.payload<NodeKind::Function>().name, "xor"))
    return paren(std::move(node));
  return node;
}

}  // namespace zsql
