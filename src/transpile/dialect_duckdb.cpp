// The DuckDB per-node transform: node kinds DuckDB spells differently (functions with other names,
// operators, literals, data types, intervals, JSON paths and a few query shapes) become the forms
// the DuckDB generator writes. Generic calls and aggregates go to their own rewrites.
#include "transpile/dialect_duckdb.hpp"
#include "transpile/dialect_shared.hpp"

#include <array>

#include "ast_gen/visit.hpp"
#include "core/stack_guard.hpp"
#include "transpile/build_nodes_core.hpp"
#include "transpile/passes.hpp"

namespace zsql {

namespace {

using rules::Args;
using rules::args_of;
using rules::call;
using namespace duckdb_local;

// Kinds written as a DuckDB call over their operand(s).
enum class Operands : uint8_t { This, ThisExpression, ExpressionThis };
struct KindCall {
  NodeKind kind;
  std::string_view name;
  Operands operands;
};
constexpr std::array kKindCalls = std::to_array<KindCall>({
    {NodeKind::UnixMillis, "EPOCH_MS", Operands::This},
    {NodeKind::UnixMicros, "EPOCH_US", Operands::This},
    {NodeKind::TimeStrToUnix, "EPOCH", Operands::This},
    {NodeKind::TimeToUnix, "EPOCH", Operands::This},
    {NodeKind::IsNan, "ISNAN", Operands::This},
    {NodeKind::IsInf, "ISINF", Operands::This},
    {NodeKind::DayOfWeek, "DAYOFWEEK", Operands::This},
    {NodeKind::DayOfWeekIso, "ISODOW", Operands::This},
    {NodeKind::DayOfMonth, "DAYOFMONTH", Operands::This},
    {NodeKind::DayOfYear, "DAYOFYEAR", Operands::This},
    {NodeKind::WeekOfYear, "WEEKOFYEAR", Operands::This},
    {NodeKind::SHA, "SHA1", Operands::This},
    {NodeKind::SHA1Digest, "UNHEX", Operands::This},
    {NodeKind::MD5Digest, "UNHEX", Operands::This},
    {NodeKind::SHA2Digest, "UNHEX", Operands::This},
    {NodeKind::ArrayAppend, "LIST_APPEND", Operands::ThisExpression},
    {NodeKind::ArrayPrepend, "LIST_PREPEND", Operands::ExpressionThis},
    {NodeKind::CosineDistance, "LIST_COSINE_DISTANCE", Operands::ThisExpression},
    {NodeKind::EuclideanDistance, "LIST_DISTANCE", Operands::ThisExpression},
    {NodeKind::TimestampDiff, "DATE_DIFF", Operands::ThisExpression},
    {NodeKind::VarPop, "VAR_POP", Operands::This},
    {NodeKind::VarSamp, "VARIANCE", Operands::This},
    {NodeKind::ApproxDistinct, "APPROX_COUNT_DISTINCT", Operands::This},
});

constexpr auto kKindCallIndex = rows_by_kind(kKindCalls);

const KindCall* kind_call(NodeKind kind) {
  int16_t i = kKindCallIndex[static_cast<std::size_t>(kind)];
  return i < 0 ? nullptr : &kKindCalls[static_cast<std::size_t>(i)];
}

Expression decimal_default_cast(Expression node) {
  Cast& c = node.as<Cast>();
  if (auto* d = c.to->get_if<DataType::Decimal>(); d && !d->precision && !c.this_.is(NodeKind::IntDiv))
    c.to = DataType(DataType::Decimal{.precision = 18, .scale = 3});
  return node;
}

Expression within_group(Expression node) {
  WithinGroup& w = node.as<WithinGroup>();
  Expression& inner = w.this_;
  switch (inner.kind()) {
    case NodeKind::AggregateFunction: {
      AggregateFunction& agg = inner.as<AggregateFunction>();
      bool cont = agg.name == "PERCENTILE_CONT";
      if (!cont && agg.name != "PERCENTILE_DISC") return node;
      if (w.order_by.empty() || agg.args.empty()) return node;
      AggregateFunction q;
      q.name = cont ? "QUANTILE_CONT" : "QUANTILE_DISC";
      q.args = args_of(w.order_by.front().this_.clone(), agg.args.front().clone());
      if (agg.filter) q.filter = agg.filter->clone();
      q.order_by = std::move(w.order_by);
      return Expression::make<NodeKind::AggregateFunction>(std::move(q));
    }
    case NodeKind::PercentileCont:
    case NodeKind::PercentileDisc: {
      PercentileFunc& p = inner.as<PercentileFunc>();
      AggregateFunction q;
      q.name = inner.is(NodeKind::PercentileCont) ? "QUANTILE_CONT" : "QUANTILE_DISC";
      Expression value = w.order_by.empty() ? p.this_.clone() : w.order_by.front().this_.clone();
      q.args = args_of(std::move(value), p.percentile.clone());
      if (p.filter) q.filter = p.filter->clone();
      q.order_by = std::move(w.order_by);
      return Expression::make<NodeKind::AggregateFunction>(std::move(q));
    }
    case NodeKind::ListAgg: {
      Expression list = std::move(inner);
      list.as<ListAggFunc>().order_by = std::move(w.order_by);
      return list;
    }
    default:
      return node;
  }
}

Expression window_over_corr(Expression node) {
  WindowFunction& w = node.as<WindowFunction>();
  Case* c = w.this_.get_if<Case>();
  if (!w.this_.is(NodeKind::Case) || c->whens.size() != 1 || !c->else_) return node;
  const AggregateFunction* corr = c->else_->get_if<AggregateFunction>();
  if (!corr || !equals_ascii_upper(UpperName(corr->name).view(), "CORR")) return node;
  Case out;
  out.whens = push_window_into_isnan_whens(std::move(c->whens), w.over);
  out.else_ = wrap_in_window(std::move(*c->else_), w.over);
  return Expression::make<NodeKind::Case>(std::move(out));
}

Expression last_day(Expression node) {
  LastDayFunc& l = node.as<LastDayFunc>();
  return call("LAST_DAY", args_of(std::move(l.this_)));
}

std::string_view last_day_unit_word(const DateTimeField& f) {
  switch (f.tag()) {
    case DateTimeField::Tag::Year: return "YEAR";
    case DateTimeField::Tag::Day: return "DAY";
    case DateTimeField::Tag::Week: return "WEEK";
    case DateTimeField::Tag::Quarter: return "QUARTER";
    default: return "MONTH";
  }
}

Expression variant_extract(Expression node) {
  JSONExtract& j = node.as<JSONExtract>();
  if (!j.variant_extract) return node;
  Expression path = std::move(j.expression);
  if (const std::string* text = string_literal_value(path)) {
    std::string t = json_path_brackets_to_dots(*text);
    std::string p;
    if (t.starts_with('$')) p = std::move(t);
    else if (t.starts_with('[')) p = "$" + t;
    else p = "$." + t;
    path = expr::string_literal_from_string(std::move(p));
  }
  return json_arrow(NodeKind::JsonExtract, std::move(j.this_), std::move(path));
}

bool is_unnest_source(const Expression& e) {
  if (e.is(NodeKind::Unnest)) return true;
  return e.is(NodeKind::Alias) && e.as<Alias>().this_.is(NodeKind::Unnest);
}

Expression select_rewrite(Expression node) {
  Select& s = node.as<Select>();
  s.expressions = duckdb_prefix_alias_projections(std::move(s.expressions));
  if (!s.from || s.from->expressions.size() <= 1) return node;
  std::vector<Expression>& items = s.from->expressions;
  std::vector<Join> joins;
  std::vector<Expression> kept;
  kept.push_back(std::move(items[0]));
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!is_unnest_source(items[i])) {
      kept.push_back(std::move(items[i]));
      continue;
    }
    Join j;
    j.this_ = std::move(items[i]);
    j.on = Expression::make<NodeKind::Boolean>(BooleanLiteral{.value = true});
    j.kind = JoinKind::Inner;
    joins.push_back(std::move(j));
  }
  if (joins.empty()) {
    items = std::move(kept);
    return node;
  }
  items = std::move(kept);
  for (Join& j : s.joins) joins.push_back(std::move(j));
  s.joins = std::move(joins);
  return node;
}

Expression table_argument(Expression node) {
  TableArgument& t = node.as<TableArgument>();
  if (!equals_ascii_upper(UpperName(t.prefix).view(), "TABLE") || !t.this_.is(NodeKind::Function)) return node;
  Function& f = t.this_.as<Function>();
  UpperName name(f.name);
  if (name.view() == "RANGE") return std::move(t.this_);
  if (name.view() != "GENERATOR") return node;
  const Expression* rows = nullptr;
  for (const Expression& a : f.args)
    if (const NamedArgument* n = a.get_if<NamedArgument>(); n && UpperName(n->name.name).view() == "ROWCOUNT")
      rows = &n->value;
  if (!rows) return node;
  return call("RANGE", args_of(rows->clone()));
}

Expression create_function(Expression node) {
  CreateFunction& f = node.as<CreateFunction>();
  f.parameters = duckdb_map_parameter_types(std::move(f.parameters));
  if (f.returns_table_body) {
    const DataType::Custom* custom = f.return_type ? f.return_type->get_if<DataType::Custom>() : nullptr;
    if (!custom || custom->name != "TABLE") {
      f.return_type = custom_type("TABLE");
      f.returns_table_body.reset();
    }
  }
  return node;
}

}  // namespace

Result<Expression> duckdb_transform_expr(Expression node) {
  NodeKind kind = node.kind();
  switch (kind) {
    // ---- literals, columns, types, intervals, casts
    case NodeKind::Literal: {
      Literal& lit = node.as<Literal>();
      if (auto* hex = lit.get_if<Literal::HexString>())
        return call("UNHEX", args_of(expr::string_literal_from_string(std::move(hex->value))));
      if (auto* bytes = lit.get_if<Literal::ByteString>()) {
        Expression escaped =
            Expression::make<NodeKind::Literal>(Literal(Literal::EscapeString{.value = std::move(bytes->value)}));
        return cast_node(std::move(escaped), DataType(DataType::VarBinary{}));
      }
      return node;
    }
    case NodeKind::Column: {
      Column& c = node.as<Column>();
      if (c.table || !c.name.name.starts_with('@')) return node;
      Column bare;
      bare.name = identifier_new(std::string_view(c.name.name).substr(1));
      return unary_func_node(NodeKind::Abs, Expression::make<NodeKind::Column>(std::move(bare)));
    }
    case NodeKind::DataType:
      return duckdb_map_data_type(std::move(node.as<DataType>()));
    case NodeKind::Interval:
      return duckdb_normalize_interval_literal(std::move(node.as<Interval>()));
    case NodeKind::Cast: {
      node = decimal_default_cast(std::move(node));
      Cast& c = node.as<Cast>();
      // Once more over the operand: nested casts nest this call, hence the guard.
      TRY_ASSIGN(c.this_, stack_guard::run([&]() -> Result<Expression> { return duckdb_transform_expr(std::move(c.this_)); }));
      return node;
    }
    case NodeKind::SafeCast:
      return Expression(NodeKind::TryCast, std::move(node.as<Cast>()));
    case NodeKind::CommentColumnConstraint:
      return expr::string_literal("");
    case NodeKind::ReturnStmt:
      return std::move(node.payload<NodeKind::ReturnStmt>());

    // ---- operators
    case NodeKind::And: case NodeKind::Or: case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul:
    case NodeKind::Div: case NodeKind::Mod: case NodeKind::Eq: case NodeKind::Neq: case NodeKind::Lt:
    case NodeKind::Lte: case NodeKind::Gt: case NodeKind::Gte: case NodeKind::Concat:
    case NodeKind::Not:
      return paren_arrow_json_operands(std::move(node));
    case NodeKind::In: {
      node = paren_arrow_json_operands(std::move(node));
      In& in = node.as<In>();
      if (!in.not_) return node;
      in.not_ = false;
      return unary_op_node(NodeKind::Not, std::move(node));
    }

    // ---- kinds written as calls
    case NodeKind::Split: {
      SplitFunc& s = node.as<SplitFunc>();
      return call("STR_SPLIT", args_of(std::move(s.this_), std::move(s.delimiter)));
    }
    case NodeKind::RegexpLike: {
      RegexpFunc& r = node.as<RegexpFunc>();
      return call("REGEXP_FULL_MATCH", args_of(std::move(r.this_), std::move(r.pattern)));
    }
    case NodeKind::Dayname:
      return call("STRFTIME", args_of(std::move(node.as<Dayname>().this_), expr::string_literal("%a")));
    case NodeKind::Monthname:
      return call("STRFTIME", args_of(std::move(node.as<Monthname>().this_), expr::string_literal("%b")));
    case NodeKind::LogicalAnd:
    case NodeKind::LogicalOr: {
      Expression cast = cast_node(std::move(node.as<AggFunc>().this_), DataType(DataType::Boolean{}));
      return call(kind == NodeKind::LogicalAnd ? "BOOL_AND" : "BOOL_OR", args_of(std::move(cast)));
    }
    case NodeKind::CurrentTime: {
      Function f = function_new("CURRENT_TIME", {});
      f.no_parens = true;
      return Expression::make<NodeKind::Function>(std::move(f));
    }

    // ---- conditionals
    case NodeKind::IfFunc: {
      IfFunc& f = node.as<IfFunc>();
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(std::move(f.condition), std::move(f.true_value));
      return case_of(std::move(whens), std::move(f.false_value));
    }
    case NodeKind::IfNull:
    case NodeKind::Nvl: {
      BinaryFunc& f = node.as<BinaryFunc>();
      VarArgFunc v;
      v.expressions = args_of(std::move(f.this_), std::move(f.expression));
      return Expression::make<NodeKind::Coalesce>(std::move(v));
    }
    case NodeKind::Nvl2: {
      Nvl2Func& f = node.as<Nvl2Func>();
      IsNull test;
      test.this_ = std::move(f.this_);
      test.not_ = true;
      std::vector<std::pair<Expression, Expression>> whens;
      whens.emplace_back(Expression::make<NodeKind::IsNull>(std::move(test)), std::move(f.true_value));
      return case_of(std::move(whens), std::move(f.false_value));
    }
    case NodeKind::Coalesce:
      node.as<VarArgFunc>().original_name.reset();
      return node;
    case NodeKind::Rand:
      if (node.as<Rand>().seed) return node;
      return Expression::make<NodeKind::Random>();

    // ---- aggregates
    case NodeKind::AggregateFunction:
      return duckdb_transform_aggregate(std::move(node.as<AggregateFunction>()));
    case NodeKind::GroupConcat:
    case NodeKind::StringAgg: {
      ListAggFunc l;
      auto fill = [&](auto& g) {
        l.this_ = std::move(g.this_);
        l.separator = std::move(g.separator);
        l.order_by = std::move(g.order_by);
        l.distinct = g.distinct;
        l.filter = std::move(g.filter);
      };
      if (kind == NodeKind::GroupConcat) fill(node.as<GroupConcatFunc>());
      else fill(node.as<StringAggFunc>());
      return Expression::make<NodeKind::ListAgg>(std::move(l));
    }
    case NodeKind::ArrayUniqueAgg: {
      AggFunc a;
      a.this_ = std::move(node.as<AggFunc>().this_);
      a.distinct = true;
      a.filter = unary_op_node(NodeKind::Not, is_null_of(a.this_.clone()));
      a.name = "LIST";
      return Expression::make<NodeKind::ArrayAgg>(std::move(a));
    }
    case NodeKind::WithinGroup:
      return within_group(std::move(node));
    case NodeKind::WindowFunction:
      return window_over_corr(std::move(node));

    // ---- dates
    case NodeKind::DateAdd:
    case NodeKind::DateSub: {
      DateAddFunc& d = node.as<DateAddFunc>();
      Expression amount = d.interval.is(NodeKind::Interval) ? std::move(d.interval)
                                                            : interval_of(std::move(d.interval), d.unit);
      return binary_node(kind == NodeKind::DateAdd ? NodeKind::Add : NodeKind::Sub, std::move(d.this_),
                         std::move(amount));
    }
    case NodeKind::AddMonths:
    case NodeKind::NextDay: {
      BinaryFunc& f = node.as<BinaryFunc>();
      return duckdb_transform_function(function_new(kind == NodeKind::AddMonths ? "ADD_MONTHS" : "NEXT_DAY",
                                                    args_of(std::move(f.this_), std::move(f.expression))));
    }
    case NodeKind::LastDay: {
      LastDayFunc& l = node.as<LastDayFunc>();
      if (!l.unit) return last_day(std::move(node));
      Expression unit = identifier_node(last_day_unit_word(*l.unit));
      return duckdb_transform_function(function_new("LAST_DAY", args_of(std::move(l.this_), std::move(unit))));
    }
    case NodeKind::Floor: {
      FloorFunc& f = node.as<FloorFunc>();
      if (!f.scale) return node;
      return rounded_to_scale("FLOOR", std::move(f.this_), std::move(*f.scale));
    }
    case NodeKind::Ceil: {
      CeilFunc& f = node.as<CeilFunc>();
      if (!f.decimals) return node;
      return rounded_to_scale("CEIL", std::move(f.this_), std::move(*f.decimals));
    }

    // ---- JSON, collections, queries
    case NodeKind::JsonExtract:
    case NodeKind::JsonExtractScalar: {
      JsonExtractFunc& j = node.as<JsonExtractFunc>();
      j.arrow_syntax = true;
      j.path = duckdb_normalize_json_path(std::move(j.path));
      return node;
    }
    case NodeKind::JSONExtract:
      return variant_extract(std::move(node));
    case NodeKind::ArrayFunc:
      node.as<ArrayConstructor>().bracket_notation = true;
      return node;
    case NodeKind::Explode: {
      UnnestFunc u;
      u.this_ = std::move(node.as<UnaryFunc>().this_);
      return Expression::make<NodeKind::Unnest>(std::move(u));
    }
    case NodeKind::GenerateSeries: {
      GenerateSeries& g = node.as<GenerateSeries>();
      if (!g.start && g.end) g.start = number_literal_from_i64(0);
      return node;
    }
    case NodeKind::Function:
      return duckdb_transform_function(std::move(node.as<Function>()));
    case NodeKind::Select:
      return select_rewrite(std::move(node));
    case NodeKind::TableArgument:
      return table_argument(std::move(node));
    case NodeKind::CreateFunction:
      return create_function(std::move(node));
    default:
      break;
  }
  if (const KindCall* k = kind_call(kind)) {
    Expression a = take_this(node);
    switch (k->operands) {
      case Operands::This:
        return call(k->name, args_of(std::move(a)));
      case Operands::ThisExpression:
        return call(k->name, args_of(std::move(a), take_expression(node)));
      case Operands::ExpressionThis:
        return call(k->name, args_of(take_expression(node), std::move(a)));
    }
  }
  return node;
}

// The kinds duckdb_transform_expr may change: its cases and its call rows; any other node comes
// back as it went in.
constexpr KindSet kDuckdbTransformKinds = KindSet{
    NodeKind::Add, NodeKind::AddMonths, NodeKind::AggregateFunction, NodeKind::And, NodeKind::ArrayFunc,
    NodeKind::ArrayUniqueAgg, NodeKind::Cast, NodeKind::Ceil, NodeKind::Coalesce, NodeKind::Column,
    NodeKind::CommentColumnConstraint, NodeKind::Concat, NodeKind::CreateFunction, NodeKind::CurrentTime,
    NodeKind::DataType, NodeKind::DateAdd, NodeKind::DateSub, NodeKind::Dayname, NodeKind::Div, NodeKind::Eq,
    NodeKind::Explode, NodeKind::Floor, NodeKind::Function, NodeKind::GenerateSeries, NodeKind::GroupConcat,
    NodeKind::Gt, NodeKind::Gte, NodeKind::IfFunc, NodeKind::IfNull, NodeKind::In, NodeKind::Interval,
    NodeKind::JSONExtract, NodeKind::JsonExtract, NodeKind::JsonExtractScalar, NodeKind::LastDay,
    NodeKind::Literal, NodeKind::LogicalAnd, NodeKind::LogicalOr, NodeKind::Lt, NodeKind::Lte, NodeKind::Mod,
    NodeKind::Monthname, NodeKind::Mul, NodeKind::Neq, NodeKind::NextDay, NodeKind::Not, NodeKind::Nvl,
    NodeKind::Nvl2, NodeKind::Or, NodeKind::Rand, NodeKind::RegexpLike, NodeKind::ReturnStmt,
    NodeKind::SafeCast, NodeKind::Select, NodeKind::Split, NodeKind::StringAgg, NodeKind::Sub,
    NodeKind::TableArgument, NodeKind::WindowFunction, NodeKind::WithinGroup} | kinds_of_rows(kKindCalls);
// Of the literals, hex and byte strings alone become something else.
constexpr LiteralForms kDuckdbTransformLiterals{Literal::Tag::HexString, Literal::Tag::ByteString};

// ---- Data types -------------------------------------------------------------------------------

namespace {

enum class TypeTarget : uint8_t { BigInt, Int, SmallInt, TinyInt, Boolean, Text, Real, Int128, UInt128, DecFloat, TimestampTz, Timestamp };
struct CustomTypeRule {
  std::string_view name;
  TypeTarget target;
};
constexpr std::array kCustomTypeRules = std::to_array<CustomTypeRule>({
    {"INT8", TypeTarget::BigInt}, {"INT64", TypeTarget::BigInt}, {"INT4", TypeTarget::Int},
    {"INT32", TypeTarget::Int}, {"SIGNED", TypeTarget::Int}, {"INT16", TypeTarget::SmallInt},
    {"INT1", TypeTarget::TinyInt}, {"LOGICAL", TypeTarget::Boolean}, {"BPCHAR", TypeTarget::Text},
    {"CHAR VARYING", TypeTarget::Text}, {"CHARACTER VARYING", TypeTarget::Text}, {"FLOAT4", TypeTarget::Real},
    {"HUGEINT", TypeTarget::Int128}, {"UHUGEINT", TypeTarget::UInt128}, {"DECFLOAT", TypeTarget::DecFloat},
    {"TIMESTAMPTZ", TypeTarget::TimestampTz}, {"TIMESTAMPLTZ", TypeTarget::TimestampTz},
    {"TIMESTAMP_TZ", TypeTarget::TimestampTz}, {"TIMESTAMP_LTZ", TypeTarget::TimestampTz},
    {"TIMESTAMPNTZ", TypeTarget::Timestamp}, {"TIMESTAMP_NTZ", TypeTarget::Timestamp},
    {"TIMESTAMP_US", TypeTarget::Timestamp},
});

DataType custom_target(TypeTarget t) {
  switch (t) {
    case TypeTarget::BigInt: return DataType(DataType::BigInt{});
    case TypeTarget::Int: return DataType(DataType::Int{});
    case TypeTarget::SmallInt: return DataType(DataType::SmallInt{});
    case TypeTarget::TinyInt: return DataType(DataType::TinyInt{});
    case TypeTarget::Boolean: return DataType(DataType::Boolean{});
    case TypeTarget::Text: return DataType(DataType::Text{});
    case TypeTarget::Real: return custom_type("REAL");
    case TypeTarget::Int128: return custom_type("INT128");
    case TypeTarget::UInt128: return custom_type("UINT128");
    case TypeTarget::DecFloat: return DataType(DataType::Decimal{.precision = 38, .scale = 5});
    case TypeTarget::TimestampTz: return DataType(DataType::Timestamp{.timezone = true});
    case TypeTarget::Timestamp: return DataType(DataType::Timestamp{});
  }
  return DataType(DataType::Unknown{});
}

}  // namespace

Expression duckdb_map_data_type(DataType type) {
  switch (type.tag()) {
    case DataType::Tag::Float:
      type.as<DataType::Float>().real_spelling = true;
      break;
    case DataType::Tag::Binary:
      return data_type_node(DataType(DataType::VarBinary{.length = type.as<DataType::Binary>().length}));
    case DataType::Tag::Blob:
      return data_type_node(DataType(DataType::VarBinary{}));
    case DataType::Tag::JsonB:
      return data_type_node(DataType(DataType::Json{}));
    case DataType::Tag::Custom: {
      UpperName upper(type.as<DataType::Custom>().name);
      for (const CustomTypeRule& r : kCustomTypeRules)
        if (r.name == upper.view()) return data_type_node(custom_target(r.target));
      break;
    }
    default:
      break;
  }
  return data_type_node(std::move(type));
}

// ---- Interval literals --------------------------------------------------------------------------

namespace {

struct UnitWord {
  std::string_view word;
  IntervalUnit unit;
};
constexpr std::array kIntervalWords = std::to_array<UnitWord>({
    {"D", IntervalUnit::Day}, {"DAY", IntervalUnit::Day}, {"DAYS", IntervalUnit::Day},
    {"H", IntervalUnit::Hour}, {"HR", IntervalUnit::Hour}, {"HRS", IntervalUnit::Hour},
    {"HOUR", IntervalUnit::Hour}, {"HOURS", IntervalUnit::Hour}, {"M", IntervalUnit::Minute},
    {"MIN", IntervalUnit::Minute}, {"MINS", IntervalUnit::Minute}, {"MINUTE", IntervalUnit::Minute},
    {"MINUTES", IntervalUnit::Minute}, {"S", IntervalUnit::Second}, {"SEC", IntervalUnit::Second},
    {"SECS", IntervalUnit::Second}, {"SECOND", IntervalUnit::Second}, {"SECONDS", IntervalUnit::Second},
    {"W", IntervalUnit::Week}, {"WEEK", IntervalUnit::Week}, {"WEEKS", IntervalUnit::Week},
    {"Y", IntervalUnit::Year}, {"YEAR", IntervalUnit::Year}, {"YEARS", IntervalUnit::Year},
    {"Q", IntervalUnit::Quarter}, {"QUARTER", IntervalUnit::Quarter}, {"QUARTERS", IntervalUnit::Quarter},
    {"MON", IntervalUnit::Month}, {"MONS", IntervalUnit::Month}, {"MONTH", IntervalUnit::Month},
    {"MONTHS", IntervalUnit::Month}, {"MS", IntervalUnit::Millisecond}, {"MILLISECOND", IntervalUnit::Millisecond},
    {"MILLISECONDS", IntervalUnit::Millisecond}, {"US", IntervalUnit::Microsecond},
    {"MICROSECOND", IntervalUnit::Microsecond}, {"MICROSECONDS", IntervalUnit::Microsecond},
});

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Expression duckdb_normalize_interval_literal(Interval interval) {
  auto unchanged = [&] { return Expression::make<NodeKind::Interval>(std::move(interval)); };
  if (interval.unit || !interval.this_) return unchanged();
  const std::string* text = string_literal_value(*interval.this_);
  if (!text) return unchanged();
  std::string_view t = trim(*text);
  if (t.empty()) return unchanged();
  std::size_t i = 0;
  if (t[i] == '-') ++i;
  std::size_t digits_start = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  bool int_digits = i > digits_start;
  if (i < t.size() && t[i] == '.' && i + 1 < t.size() && is_digit(t[i + 1])) {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i;
  } else if (!int_digits) {
    return unchanged();
  }
  std::string_view number = t.substr(0, i);
  std::string_view rest = trim(t.substr(i));
  if (rest.empty()) return unchanged();
  for (char c : rest)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return unchanged();
  UpperName word(rest);
  for (const UnitWord& w : kIntervalWords)
    if (w.word == word.view()) return interval_of(expr::string_literal(number), w.unit);
  return unchanged();
}

// ---- JSON paths -----------------------------------------------------------------------------------

namespace {

Expression rooted_path(Expression step) {
  JSONPath p;
  p.expressions.push_back(Expression::make<NodeKind::JSONPathRoot>());
  p.expressions.push_back(std::move(step));
  return Expression::make<NodeKind::JSONPath>(std::move(p));
}

}  // namespace

Expression duckdb_normalize_json_path(Expression path) {
  if (const std::string* t = string_literal_value(path)) {
    if ((!t->empty() && (t->front() == '$' || t->front() == '/')) || t->find("[#") != std::string::npos) return path;
    return rooted_path(Expression::make<NodeKind::JSONPathKey>(JSONPathKey{.this_ = std::move(path)}));
  }
  if (number_literal_value(path))
    return rooted_path(Expression::make<NodeKind::JSONPathSubscript>(JSONPathSubscript{.this_ = std::move(path)}));
  return path;
}

// ---- Companions of the expression rewrite ---------------------------------------------------------

std::vector<Expression> duckdb_prefix_alias_projections(std::vector<Expression> projections) {
  for (Expression& p : projections) {
    JSONExtract* j = p.get_if<JSONExtract>();
    if (!p.is(NodeKind::JSONExtract) || !j->variant_extract) continue;
    const Identifier* subject = nullptr;
    if (const Column* c = j->this_.get_if<Column>(); c && !c->table) subject = &c->name;
    else if (j->this_.is(NodeKind::Identifier)) subject = &j->this_.as<Identifier>();
    const std::string* path = string_literal_value(j->expression);
    if (!subject || !path) continue;
    std::size_t dot = path->find('.');
    Expression column = dot == std::string::npos
                            ? expr::column_from_name(*path)
                            : expr::qualified_column(std::string_view(*path).substr(0, dot),
                                                     std::string_view(*path).substr(dot + 1));
    Alias a;
    a.alias = clone(*subject);
    a.this_ = std::move(column);
    p = Expression::make<NodeKind::Alias>(std::move(a));
  }
  return projections;
}

std::vector<FunctionParameter> duckdb_map_parameter_types(std::vector<FunctionParameter> parameters) {
  for (FunctionParameter& p : parameters) {
    Expression mapped = duckdb_map_data_type(clone(*p.data_type));
    if (DataType* t = mapped.get_if<DataType>()) p.data_type = std::move(*t);
  }
  return parameters;
}

std::vector<std::pair<Expression, Expression>> push_window_into_isnan_whens(
    std::vector<std::pair<Expression, Expression>> whens, const Over& window) {
  for (auto& [condition, result] : whens) {
    Function* f = condition.get_if<Function>();
    if (!f || f->args.size() != 1 || UpperName(f->name).view() != "ISNAN") continue;
    Expression windowed = wrap_in_window(std::move(f->args[0]), window);
    condition = expr::function_call("ISNAN", args_of(std::move(windowed)));
  }
  return whens;
}

// ---- Small builders ------------------------------------------------------------------------------

namespace duckdb_local {

Expression interval_of(Expression amount, IntervalUnit unit) {
  Interval i;
  i.this_ = std::move(amount);
  i.unit = IntervalUnitSpec(IntervalUnitSpec::Simple{.unit = unit});
  return Expression::make<NodeKind::Interval>(std::move(i));
}

Expression column_named(std::string_view name) {
  Column c;
  c.name = identifier_new(name);
  return Expression::make<NodeKind::Column>(std::move(c));
}

Expression lambda_of(std::string_view parameter, Expression body) {
  LambdaExpr l;
  l.parameters.push_back(identifier_new(parameter));
  l.body = std::move(body);
  return Expression::make<NodeKind::Lambda>(std::move(l));
}

Expression case_of(std::vector<std::pair<Expression, Expression>> whens, std::optional<Expression> otherwise) {
  Case c;
  c.whens = std::move(whens);
  c.else_ = std::move(otherwise);
  return Expression::make<NodeKind::Case>(std::move(c));
}

Expression is_null_of(Expression e) {
  IsNull n;
  n.this_ = std::move(e);
  return Expression::make<NodeKind::IsNull>(std::move(n));
}

Expression json_arrow(NodeKind kind, Expression subject, Expression path) {
  JsonExtractFunc j;
  j.this_ = std::move(subject);
  j.path = std::move(path);
  j.arrow_syntax = true;
  return Expression(kind, std::move(j));
}

Expression rounded_to_scale(std::string_view name, Expression x, Expression s) {
  if (const std::string* t = number_literal_value(s); t && t->find('.') != std::string::npos)
    s = cast_node(std::move(s), DataType(DataType::Int{}));
  Expression p = expr::function_call("POWER", args_of(number_literal_from_i64(10), s.clone()));
  x = paren_if_arithmetic(std::move(x));
  Expression inner = expr::function_call(name, args_of(binary_node(NodeKind::Mul, std::move(x), p.clone())));
  Expression quotient = binary_node(NodeKind::Div, std::move(inner), std::move(p));
  return expr::function_call("ROUND", args_of(std::move(quotient), std::move(s)));
}

Expression paren_if_arithmetic(Expression e) {
  switch (e.kind()) {
    case NodeKind::Add: case NodeKind::Sub: case NodeKind::Mul: case NodeKind::Div:
      return paren_node(std::move(e));
    default:
      return e;
  }
}

Expression weekday_number(const Expression& day) {
  static constexpr std::array<std::string_view, 7> kPrefixes = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  if (const std::string* t = string_literal_value(day)) {
    std::string upper = upper_unicode(*t);
    if (upper.size() >= 2)
      for (std::size_t i = 0; i < kPrefixes.size(); ++i)
        if (upper.starts_with(kPrefixes[i])) return number_literal_from_i64(static_cast<int64_t>(i) + 1);
  }
  std::vector<std::pair<Expression, Expression>> whens;
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    Expression upper = unary_func_node(NodeKind::Upper, day.clone());
    whens.emplace_back(expr::function_call("STARTS_WITH", args_of(std::move(upper), expr::string_literal(kPrefixes[i]))),
                       number_literal_from_i64(static_cast<int64_t>(i) + 1));
  }
  return case_of(std::move(whens), std::nullopt);
}

Expression wrap_in_window(Expression e, const Over& window) {
  WindowFunction w;
  w.this_ = std::move(e);
  w.over = clone(window);
  return Expression::make<NodeKind::WindowFunction>(std::move(w));
}



Expression parenthesize_shift_operand(Expression e) {
  if (e.is(NodeKind::BitwiseLeftShift) || e.is(NodeKind::BitwiseRightShift)) return paren_node(std::move(e));
  return e;
}

Expression seeded_random_fraction(Expression x) {
  Expression hash = expr::function_call("HASH", args_of(std::move(x)));
  Expression mod = binary_node(NodeKind::Mod, unary_func_node(NodeKind::Abs, std::move(hash)),
                               number_literal_from_i64(1000000));
  return binary_node(NodeKind::Div, paren_node(std::move(mod)), number_literal_text("1000000.0"));
}

}  // namespace duckdb_local

}  // namespace zsql
