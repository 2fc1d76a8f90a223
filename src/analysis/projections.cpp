// Projection analysis: one ProjectionInfo per projection of a query's first SELECT.
#include "analysis/analysis.hpp"
#include "analysis/analysis_internal.hpp"
#include "ast/accessors.hpp"
#include "ast/walk.hpp"
#include "dialects/dialect.hpp"
#include "generator/generator.hpp"
#include "resolver/resolver.hpp"

namespace zsql {

using analysis_detail::unwrap_projection;
using K = NodeKind;

std::string date_time_field_text(const DateTimeField& field) {
  using T = DateTimeField::Tag;
  switch (field.tag()) {
    case T::Year: return "year";
    case T::Month: return "month";
    case T::Day: return "day";
    case T::Hour: return "hour";
    case T::Minute: return "minute";
    case T::Second: return "second";
    case T::Millisecond: return "millisecond";
    case T::Microsecond: return "microsecond";
    case T::DayOfWeek: return "day_of_week";
    case T::DayOfYear: return "day_of_year";
    case T::Week: return "week";
    case T::WeekWithModifier: return "week(" + field.get_if<DateTimeField::WeekWithModifier>()->value + ")";
    case T::Quarter: return "quarter";
    case T::Epoch: return "epoch";
    case T::Timezone: return "timezone";
    case T::TimezoneHour: return "timezone_hour";
    case T::TimezoneMinute: return "timezone_minute";
    case T::Date: return "date";
    case T::Time: return "time";
    case T::Custom: return field.get_if<DateTimeField::Custom>()->value;
  }
  return {};
}

std::optional<std::string> data_type_sql(const DataType& type, DialectType dialect) {
  Expression node = Expression::make<K::DataType>(clone(type));
  auto text = generate_sql(dialect_for_type(dialect), node);
  if (!text.ok()) return std::nullopt;
  return std::move(text).value();
}

std::optional<std::string> literal_arg_text(const Expression& argument, DialectType dialect) {
  switch (argument.kind()) {
    case K::Literal:
      return argument.payload<K::Literal>().visit([](const auto& variant) -> std::string {
        if constexpr (requires { variant.value; }) return variant.value;
        else return variant._0;
      });
    case K::Boolean: return std::string(argument.payload<K::Boolean>().value ? "true" : "false");
    case K::Null: return std::string("NULL");
    case K::Identifier: return argument.payload<K::Identifier>().name;
    case K::DataType: return data_type_sql(argument.payload<K::DataType>(), dialect);
    case K::Var: return argument.payload<K::Var>().this_;
    default: return std::nullopt;
  }
}

std::vector<SourceRef> column_arg_refs(const std::vector<const Expression*>& arguments, const Scope& scope) {
  std::vector<SourceRef> out;
  for (const Expression* argument : arguments)
    for (SourceRef& ref : resolve_column_sources(*argument, scope)) out.push_back(std::move(ref));
  return out;
}

namespace {

// The name, literal texts and column arguments of a node that applies a transform function.
struct TransformCall {
  std::string name;
  std::vector<std::string> literal_args;
  std::vector<const Expression*> column_args;
};

std::vector<std::string> call_literal_texts(const std::vector<Expression>& args, DialectType dialect) {
  std::vector<std::string> out;
  for (const Expression& arg : args)
    if (auto text = literal_arg_text(arg, dialect)) out.push_back(std::move(*text));
  return out;
}

std::vector<const Expression*> pointers_to(const std::vector<Expression>& args) {
  std::vector<const Expression*> out;
  out.reserve(args.size());
  for (const Expression& arg : args) out.push_back(&arg);
  return out;
}

bool applies_transform_function(NodeKind kind) {
  switch (kind) {
    case K::Function:
    case K::AggregateFunction:
    case K::DateAdd:
    case K::DateSub:
    case K::DateDiff:
    case K::DateTrunc:
    case K::Extract:
    case K::TimestampTrunc:
    case K::TimeTrunc: return true;
    default: return false;
  }
}

std::optional<TransformCall> call_transform(const Expression& node, DialectType dialect) {
  switch (node.kind()) {
    case K::Function: {
      const Function& f = node.payload<K::Function>();
      return TransformCall{f.name, call_literal_texts(f.args, dialect), pointers_to(f.args)};
    }
    case K::AggregateFunction: {
      const AggregateFunction& f = node.payload<K::AggregateFunction>();
      return TransformCall{f.name, call_literal_texts(f.args, dialect), pointers_to(f.args)};
    }
    case K::DateAdd:
    case K::DateSub: {
      const DateAddFunc& f = node.as<DateAddFunc>();
      return TransformCall{node.is(K::DateAdd) ? "DATE_ADD" : "DATE_SUB", {}, {&f.this_, &f.interval}};
    }
    case K::DateDiff: {
      const DateDiffFunc& f = node.payload<K::DateDiff>();
      return TransformCall{"DATE_DIFF", {}, {&f.this_, &f.expression}};
    }
    case K::DateTrunc:
    case K::TimestampTrunc: {
      const DateTruncFunc& f = node.as<DateTruncFunc>();
      return TransformCall{node.is(K::DateTrunc) ? "DATE_TRUNC" : "TIMESTAMP_TRUNC", {date_time_field_text(f.unit)},
                           {&f.this_}};
    }
    case K::Extract: {
      const ExtractFunc& f = node.payload<K::Extract>();
      return TransformCall{"EXTRACT", {date_time_field_text(f.field)}, {&f.this_}};
    }
    case K::TimeTrunc: {
      const TimeTrunc& f = node.payload<K::TimeTrunc>();
      TransformCall call{"TIME_TRUNC", {f.unit}, {&f.this_}};
      if (f.zone.has_value()) call.column_args.push_back(&*f.zone);
      return call;
    }
    default: return std::nullopt;
  }
}

TransformFunction build_transform_function(TransformCall call, const Scope& scope) {
  TransformFunction out;
  out.name = std::move(call.name);
  out.literal_args = std::move(call.literal_args);
  out.column_args = dedup_source_refs(column_arg_refs(call.column_args, scope));
  return out;
}

// The output name of a projection (annotations looked through): that of a lineage output, or the
// first identifier of a multi-alias.
std::optional<std::string> projection_name(const Expression& projection) {
  const Expression* e = &projection;
  while (e->is(K::Annotated)) e = &e->payload<K::Annotated>().this_;
  if (!e->is(K::Aliases)) return output_name(*e);
  for (const Expression& x : e->payload<K::Aliases>().expressions)
    if (x.is(K::Identifier)) return x.payload<K::Identifier>().name;
  return std::nullopt;
}

TransformKind transform_kind_of(const Expression& core) {
  if (core.is(K::TryCast) || core.is(K::SafeCast)) return TransformKind::Cast;
  if (analysis_detail::is_star_node(core)) return TransformKind::Star;
  if (core.is(K::Cast)) return TransformKind::Cast;
  if (contains_aggregate(core)) return TransformKind::Aggregation;
  if (core.is(K::Identifier) || core.is(K::Column)) return TransformKind::Direct;
  const Expression* e = &core;
  while (true) {
    if (e->is(K::Cast) || e->is(K::TryCast) || e->is(K::SafeCast)) e = &e->as<Cast>().this_;
    else if (e->is(K::Neg) || e->is(K::BitwiseNot)) e = &e->as<UnaryOp>().this_;
    else break;
  }
  if (e->is(K::Literal) || e->is(K::Boolean) || e->is(K::Null)) return TransformKind::Constant;
  return TransformKind::Expression;
}

// The sources of output `index`: the leaves of its lineage through `prepared` (the query prepared
// for lineage, when that succeeded), else the columns of its core resolved against the scope.
std::vector<SourceRef> projection_upstream(const LineageScopes* prepared, uint64_t index, const Expression& core,
                                           const Scope& scope, DialectType dialect) {
  if (prepared != nullptr) {
    // Only the leaves are read, so the steps need not carry copies of the queries they pass.
    auto tree = prepared->trace(ordinal_target(index), analysis_detail::walk_dialect(dialect), false,
                                /*copy_queries=*/false);
    if (tree.ok()) {
      std::vector<SourceRef> refs = dedup_source_refs(lineage_leaf_sources(*tree));
      if (!refs.empty()) return refs;
    }
  }
  return resolve_column_sources(core, scope);
}

}  // namespace

std::vector<const Expression*> transform_function_nodes(const Expression& expression) {
  std::vector<const Expression*> out;
  DfsIter walk(expression);
  while (const Expression* node = walk.next())
    if (applies_transform_function(node->kind())) out.push_back(node);
  return out;
}

std::optional<TransformFunction> transform_function_of(const Expression& node, const Scope& scope,
                                                       DialectType dialect) {
  auto call = call_transform(node, dialect);
  if (!call) return std::nullopt;
  return build_transform_function(std::move(*call), scope);
}

std::vector<ProjectionInfo> analyze_projections(const Expression& query, const Scope& scope, DialectType dialect,
                                                const NullabilityContext& context) {
  std::vector<ProjectionInfo> out;
  const Select* select = analysis_detail::first_select(query);
  if (select == nullptr) return out;
  out.reserve(select->expressions.size());
  // The preparation and the scopes depend on the query alone, so one set serves every projection's
  // trace.
  const Result<Expression> prepared =
      prepare_lineage_query(query, nullptr, analysis_detail::walk_dialect(dialect), false);
  std::optional<LineageScopes> scopes;
  if (prepared.ok()) scopes.emplace(prepared.value());
  for (std::size_t i = 0; i < select->expressions.size(); ++i) {
    const Expression& projection = select->expressions[i];
    const Expression& core = unwrap_projection(projection);
    ProjectionInfo info;
    info.index = i;
    info.name = projection_name(projection);
    info.is_star = analysis_detail::is_star_node(core);
    if (info.is_star) info.star_table = analysis_detail::star_qualifier(core);
    info.transform_kind = transform_kind_of(core);
    std::vector<const Expression*> calls = transform_function_nodes(core);
    if (calls.size() == 1) info.transform_function = transform_function_of(*calls.front(), scope, dialect);
    if (core.is(K::Cast) || core.is(K::TryCast) || core.is(K::SafeCast))
      info.cast_type = data_type_sql(*core.as<Cast>().to, dialect);
    const DataType* type = expr::inferred_type(projection);
    if (type == nullptr) type = expr::inferred_type(core);
    if (type != nullptr) info.type_hint = data_type_sql(*type, dialect);
    info.nullability = expression_nullability(core, scope, context);
    info.upstream = projection_upstream(scopes ? &*scopes : nullptr, i, core, scope, dialect);
    out.push_back(std::move(info));
  }
  return out;
}

std::vector<ProjectionInfo> analyze_branch_projections(const Expression& branch, const Scope& enclosing,
                                                       DialectType dialect) {
  Scope own = build_scope(branch);
  const Scope& scope = own.sources.empty() ? enclosing : own;
  NullabilityContext context;
  context.outer_join_relations = outer_join_nullable_relations(branch);
  return analyze_projections(branch, scope, dialect, context);
}

}  // namespace zsql
