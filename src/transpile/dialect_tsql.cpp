// The T-SQL per-node transform: every node kind that T-SQL writes differently, one rule per kind.
// Runs bottom-up through the transform engine, on trees read from T-SQL and written to it alike.
#include "transpile/dialect_tsql.hpp"

#include <array>

#include "transpile/build_nodes_core.hpp"
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

namespace {

using rules::Args;
using rules::args_of;
using rules::call;

constexpr std::array<std::string_view, 11> kUnitNames = {"YEAR",   "QUARTER", "MONTH",       "WEEK",
                                                         "DAY",    "HOUR",    "MINUTE",      "SECOND",
                                                         "MILLISECOND", "MICROSECOND", "NANOSECOND"};

Expression unit_identifier(IntervalUnit unit) { return identifier_node(kUnitNames[static_cast<std::size_t>(unit)]); }

Expression to_number_rewrite(Expression node) {
  ToNumber& t = node.as<ToNumber>();
  if (!t.format || t.nlsparam || t.precision || t.scale || t.safe || t.safe_name) return node;
  std::optional<std::string_view> format = string_literal_text(*t.format);
  if (!format) return node;
  std::string_view f = *format;
  if (f.starts_with("FM")) f.remove_prefix(2);
  if (f.empty()) return node;
  bool point = false, digit = false;
  uint32_t scale = 0;
  for (char c : f) {
    if (c == '0' || c == '9') {
      digit = true;
      if (point) ++scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return node;
    }
  }
  if (!digit) return node;
  Expression type = data_type_node(DataType(DataType::Decimal{.precision = 18, .scale = scale}));
  return call("TRY_CONVERT", args_of(std::move(type), std::move(t.this_)));
}

Expression starts_with_to_left(BinaryFunc f) {
  Expression len = call("LEN", args_of(f.expression.clone()));
  Expression left = call("LEFT", args_of(std::move(f.this_), std::move(len)));
  return binary_node(NodeKind::Eq, std::move(left), std::move(f.expression));
}

Expression overlay_to_stuff(OverlayFunc o) {
  Expression length = o.length ? std::move(*o.length) : call("LEN", args_of(o.replacement.clone()));
  return call("STUFF", args_of(std::move(o.this_), std::move(o.from), std::move(length), std::move(o.replacement)));
}

StringAggFunc string_agg_from(Expression this_, std::optional<Expression> separator, std::optional<Expression> filter,
                              std::optional<std::vector<Ordered>> order_by, bool distinct) {
  StringAggFunc s;
  s.this_ = std::move(this_);
  s.separator = std::move(separator);
  s.order_by = std::move(order_by);
  s.distinct = distinct;
  s.filter = std::move(filter);
  return s;
}

void name_cte_columns(OptBox<With>& with) {
  if (!with) return;
  for (Cte& cte : with->ctes)
    if (cte.columns.empty()) cte.this_ = name_fromless_select_columns(std::move(cte.this_));
}

Expression map_create_table_columns(Expression node) {
  for (ColumnDef& column : node.as<CreateTable>().columns) {
    Expression mapped = tsql_map_data_type(std::move(*column.data_type));
    // The mapping always answers with a data type node; keep the column's type otherwise.
    if (DataType* t = mapped.get_if<DataType>()) column.data_type = std::move(*t);
  }
  return node;
}

}  // namespace

// Kinds written as a call over their operand.
constexpr KindToCalls kKindCalls{std::to_array<KindToCall>({
    {NodeKind::Length, "LEN"},
    {NodeKind::Ln, "LOG"},
    {NodeKind::Chr, "CHAR"},
    {NodeKind::Explode, "OPENJSON"},
    {NodeKind::Stddev, "STDEV"},
    {NodeKind::StddevSamp, "STDEV"},
    {NodeKind::StddevPop, "STDEVP"},
    {NodeKind::Variance, "VAR"},
    {NodeKind::VarSamp, "VAR"},
    {NodeKind::VarPop, "VARP"},
})};

Result<Expression> tsql_transform_expr(Expression node) {
  if (auto as_call = kKindCalls.apply(node)) return std::move(*as_call);
  switch (node.kind()) {
    // ---- literals and operators
    case NodeKind::Boolean:
      return number_literal_from_i64(node.as<BooleanLiteral>().value ? 1 : 0);
    case NodeKind::Concat:
      return Expression(NodeKind::Add, std::move(node.as<BinaryOp>()));
    case NodeKind::ILike: {
      LikeOp& op = node.as<LikeOp>();
      op.left = unary_func_node(NodeKind::Lower, std::move(op.left));
      op.right = unary_func_node(NodeKind::Lower, std::move(op.right));
      op.inferred_type.reset();
      return Expression(NodeKind::Like, std::move(op));
    }
    case NodeKind::In: {
      In& in = node.as<In>();
      if (!in.not_) return node;
      in.not_ = false;
      return unary_op_node(NodeKind::Not, std::move(node));
    }
    case NodeKind::IsTrue:
    case NodeKind::IsFalse: {
      IsTrueFalse& t = node.as<IsTrueFalse>();
      return is_true_false_rewrite(std::move(t.this_), node.is(NodeKind::IsTrue), t.not_);
    }
    case NodeKind::Any:
    case NodeKind::All: {
      std::optional<Expression> r = quantified_comparison_rewrite(node.as<QuantifiedExpr>(), node.is(NodeKind::Any));
      if (r) return std::move(*r);
      return node;
    }
    case NodeKind::DecodeCase: {
      Args& e = node.as<DecodeCase>().expressions;
      if (e.size() != 2) return node;
      std::optional<std::string_view> enc = string_literal_text(e[1]);
      if (!enc || !tsql_local::is_hex_encoding_name(*enc)) return node;
      return tsql_convert_style_2(custom_type("VARBINARY(MAX)"), std::move(e[0]));
    }

    // ---- calls and typed functions
    case NodeKind::Function:
      return tsql_transform_function(std::move(node.as<Function>()));
    case NodeKind::AggregateFunction:
      return tsql_rewrite_aggregate_call(std::move(node.as<AggregateFunction>()));
    case NodeKind::WindowFunction:
      return hoist_bit_cast_out_of_window(std::move(node.as<WindowFunction>()));
    case NodeKind::Ceil:
      return call("CEILING", args_of(std::move(node.as<CeilFunc>().this_)));
    case NodeKind::Repeat: {
      RepeatFunc& r = node.as<RepeatFunc>();
      return call("REPLICATE", args_of(std::move(r.this_), std::move(r.times)));
    }
    case NodeKind::Nvl: {
      BinaryFunc& f = node.as<BinaryFunc>();
      return call("ISNULL", args_of(std::move(f.this_), std::move(f.expression)));
    }
    case NodeKind::Coalesce: {
      Args& e = node.as<VarArgFunc>().expressions;
      if (e.size() != 2) return node;
      return call("ISNULL", std::move(e));
    }
    case NodeKind::IfFunc: {
      // IIF takes all three arguments. The node stays a conditional, which the writer spells
      // IIF, so that T-SQL read for another dialect keeps a conditional that dialect can write.
      IfFunc& f = node.as<IfFunc>();
      if (!f.false_value) f.false_value = null_literal();
      return node;
    }
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      if (node.is(NodeKind::TryCast)) return node;
      return Expression(NodeKind::TryCast, std::move(node.as<Cast>()));
    case NodeKind::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case NodeKind::CurrentDate:
      return cast_getdate_as(DataType(DataType::Date{}));
    case NodeKind::CurrentTime:
      return cast_getdate_as(DataType(DataType::Time{}));
    case NodeKind::CurrentTimestamp:
    case NodeKind::Localtimestamp:
      return getdate_call();
    case NodeKind::DateAdd: {
      DateAddFunc& d = node.as<DateAddFunc>();
      return call("DATEADD", args_of(unit_identifier(d.unit), std::move(d.interval), std::move(d.this_)));
    }
    case NodeKind::DateDiff: {
      DateDiffFunc& d = node.as<DateDiffFunc>();
      return call("DATEDIFF", args_of(unit_identifier(d.unit.value_or(IntervalUnit::Day)), std::move(d.expression),
                                      std::move(d.this_)));
    }
    case NodeKind::LastDay:
      return call("EOMONTH", args_of(std::move(node.as<LastDayFunc>().this_)));
    case NodeKind::MakeDate: {
      MakeDateFunc& m = node.as<MakeDateFunc>();
      return call("DATEFROMPARTS", args_of(std::move(m.year), std::move(m.month), std::move(m.day)));
    }
    case NodeKind::StartsWith:
      return starts_with_to_left(std::move(node.as<BinaryFunc>()));
    case NodeKind::Overlay:
      return overlay_to_stuff(std::move(node.as<OverlayFunc>()));
    case NodeKind::ToNumber:
      return to_number_rewrite(std::move(node));
    case NodeKind::SHA:
    case NodeKind::SHA1Digest:
      return call("HASHBYTES", args_of(expr::string_literal("SHA1"), std::move(node.as<UnaryFunc>().this_)));
    case NodeKind::MD5Digest:
      return call("HASHBYTES", args_of(expr::string_literal("MD5"), std::move(node.as<MD5Digest>().this_)));
    case NodeKind::Uuid:
      return call("NEWID", {});
    case NodeKind::AutoIncrementColumnConstraint:
      return call("IDENTITY", {});
    case NodeKind::ArrayToString:
      return call("STRING_AGG", args_of(std::move(node.as<ArrayJoinFunc>().this_)));
    case NodeKind::Unnest:
      return call("OPENJSON", args_of(std::move(node.as<UnnestFunc>().this_)));
    case NodeKind::JsonQuery: {
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      return tsql_json_query_or_value(std::move(j.this_), std::move(j.path));
    }
    case NodeKind::JsonValue: {
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      return call("JSON_VALUE", args_of(std::move(j.this_), std::move(j.path)));
    }
    case NodeKind::JSONExtract: {
      JSONExtract& j = node.as<JSONExtract>();
      if (!j.variant_extract) return node;
      return tsql_json_query_or_value(std::move(j.this_), tsql_dollar_json_path(std::move(j.expression)));
    }

    // ---- aggregates with a kind of their own
    case NodeKind::Sum:
    case NodeKind::Avg:
    case NodeKind::Min:
    case NodeKind::Max:
    case NodeKind::ApproxCountDistinct:
      clear_aggregate_order_by(node.as<AggFunc>());
      return node;
    case NodeKind::AnyValue:
      return Expression(NodeKind::Max, std::move(clear_aggregate_order_by(node.as<AggFunc>())));
    case NodeKind::LogicalAnd:
    case NodeKind::LogicalOr: {
      AggFunc& a = node.as<AggFunc>();
      return boolean_aggregate_to_bit(std::move(a.this_), std::move(a.filter),
                                      node.is(NodeKind::LogicalAnd) ? "MIN" : "MAX");
    }
    case NodeKind::GroupConcat: {
      GroupConcatFunc& g = node.as<GroupConcatFunc>();
      return Expression::make<NodeKind::StringAgg>(string_agg_from(
          std::move(g.this_), std::move(g.separator), std::move(g.filter), std::move(g.order_by), g.distinct));
    }
    case NodeKind::ListAgg: {
      ListAggFunc& g = node.as<ListAggFunc>();
      return Expression::make<NodeKind::StringAgg>(string_agg_from(
          std::move(g.this_), std::move(g.separator), std::move(g.filter), std::move(g.order_by), g.distinct));
    }

    // ---- data types and DDL
    case NodeKind::DataType:
      return tsql_map_data_type(std::move(node.as<DataType>()));
    case NodeKind::CreateTable:
      return map_create_table_columns(std::move(node));
    case NodeKind::CreateView:
      node.as<CreateView>().name.catalog.reset();
      return node;
    case NodeKind::DropView:
      node.as<DropView>().name.catalog.reset();
      return node;

    // ---- queries
    case NodeKind::Select:
      return tsql_rewrite_select(std::move(node.as<Select>()));
    case NodeKind::Subquery:
      return tsql_rewrite_subquery(std::move(node.as<Subquery>()));
    case NodeKind::Cte:
      return tsql_rewrite_cte(std::move(node.as<Cte>()));
    // The engine hands the step the queries of a WITH clause but not its CTEs; those of a SELECT get
    // their columns named by the SELECT rule, those of a set operation here.
    case NodeKind::Union:
      name_cte_columns(node.as<Union>().with);
      return node;
    case NodeKind::Intersect:
      name_cte_columns(node.as<Intersect>().with);
      return node;
    case NodeKind::Except:
      name_cte_columns(node.as<Except>().with);
      return node;
    case NodeKind::Join: {
      TRY_ASSIGN(Join join, tsql_lateral_join_to_apply(std::move(node.as<Join>())));
      return Expression::make<NodeKind::Join>(std::move(join));
    }
    default:
      return node;
  }
}

// The kinds tsql_transform_expr may change: its cases and its call rows; any other node comes
// back as it went in.
constexpr KindSet kTsqlTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::All, NodeKind::Any, NodeKind::AnyValue,
    NodeKind::ApproxCountDistinct, NodeKind::ArrayToString, NodeKind::AutoIncrementColumnConstraint,
    NodeKind::Avg, NodeKind::Boolean, NodeKind::Ceil, NodeKind::Coalesce, NodeKind::Concat,
    NodeKind::CreateTable, NodeKind::CreateView, NodeKind::Cte, NodeKind::CurrentDate, NodeKind::CurrentTime,
    NodeKind::CurrentTimestamp, NodeKind::DataType, NodeKind::DateAdd, NodeKind::DateDiff,
    NodeKind::DecodeCase, NodeKind::DropView, NodeKind::Except, NodeKind::Function, NodeKind::GroupConcat,
    NodeKind::ILike, NodeKind::IfFunc, NodeKind::In, NodeKind::Intersect, NodeKind::IsFalse, NodeKind::IsTrue,
    NodeKind::JSONExtract, NodeKind::Join, NodeKind::JsonQuery, NodeKind::JsonValue, NodeKind::LastDay,
    NodeKind::ListAgg, NodeKind::Localtimestamp, NodeKind::LogicalAnd, NodeKind::LogicalOr,
    NodeKind::MD5Digest, NodeKind::MakeDate, NodeKind::Max, NodeKind::Min, NodeKind::Nvl, NodeKind::Overlay,
    NodeKind::Random, NodeKind::Repeat, NodeKind::SHA, NodeKind::SHA1Digest, NodeKind::SafeCast,
    NodeKind::Select, NodeKind::StartsWith, NodeKind::Subquery, NodeKind::Sum, NodeKind::ToNumber,
    NodeKind::TryCast, NodeKind::Union, NodeKind::Unnest, NodeKind::Uuid, NodeKind::WindowFunction} | kKindCalls.kinds();

}  // namespace zsql
