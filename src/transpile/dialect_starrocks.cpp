// StarRocks' per-node rewrite: NVL as IFNULL, casts to timestamps as TIMESTAMP(), COUNT_IF as a
// conditional sum, JSON extraction with arrows, day counts as day intervals.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Fn : uint8_t {
  IfNull, Length, Now, Coalesce, GroupConcat, ArrayAgg, StrPos, CharIndex, StrFTime, DateFormat, Regexp, ArrayFlatten,
  ArrayIntersect, JsonExtract, StPoint, StDistance, DateAdd, DateSub,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::IfNull},          {"ISNULL", Fn::IfNull},        {"LEN", Fn::Length},
      {"NOW", Fn::Now},             {"GETDATE", Fn::Now},          {"COALESCE", Fn::Coalesce},
      {"LISTAGG", Fn::GroupConcat}, {"STRING_AGG", Fn::GroupConcat}, {"COLLECT_LIST", Fn::ArrayAgg},
      {"STRPOS", Fn::StrPos},       {"CHARINDEX", Fn::CharIndex},  {"STRFTIME", Fn::StrFTime},
      {"TO_CHAR", Fn::DateFormat},  {"REGEXP_LIKE", Fn::Regexp},   {"FLATTEN", Fn::ArrayFlatten},
      {"ARRAY_INTERSECTION", Fn::ArrayIntersect}, {"GET_JSON_OBJECT", Fn::JsonExtract},
      {"ST_MAKEPOINT", Fn::StPoint}, {"ST_DISTANCE", Fn::StDistance}, {"DATE_ADD", Fn::DateAdd},
      {"ADDDATE", Fn::DateAdd},     {"DATE_SUB", Fn::DateSub},     {"SUBDATE", Fn::DateSub}};
  return kNames;
}

Expression transform_function(Expression node) {
  Function& f = node.as<Function>();
  auto rule = function_names().find(f.name);
  if (rule) {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (*rule) {
      case Fn::IfNull:
        if (n == 2) return call("IFNULL", std::move(a));
        break;
      case Fn::Length:
        if (n == 1) return call("LENGTH", std::move(a));
        break;
      case Fn::Now:
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::Coalesce:
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::GroupConcat:
        if (n >= 1) return call("GROUP_CONCAT", std::move(a));
        break;
      case Fn::ArrayAgg:
        if (n >= 1) return call("ARRAY_AGG", std::move(a));
        break;
      case Fn::StrPos:
        if (n >= 2) return call("INSTR", std::move(a));
        break;
      case Fn::CharIndex:
        // INSTR has no start position; LOCATE(substring, string, start) keeps it.
        if (n == 2) return call("INSTR", args_of(std::move(a[1]), std::move(a[0])));
        if (n == 3) return call("LOCATE", std::move(a));
        break;
      case Fn::StrFTime:
        if (n >= 2) return call("DATE_FORMAT", args_of(std::move(a[1]), std::move(a[0])));
        break;
      case Fn::DateFormat:
        if (n >= 2) return call("DATE_FORMAT", std::move(a));
        break;
      case Fn::Regexp:
        if (n >= 2) return call("REGEXP", std::move(a));
        break;
      case Fn::ArrayFlatten:
        if (n == 1) return call("ARRAY_FLATTEN", std::move(a));
        break;
      case Fn::ArrayIntersect:
        return call("ARRAY_INTERSECT", std::move(a));
      case Fn::JsonExtract:
        if (n == 2) return call("JSON_EXTRACT", std::move(a));
        break;
      case Fn::StPoint:
        if (n == 2) return call("ST_POINT", std::move(a));
        break;
      case Fn::StDistance:
        if (n == 2)
          return call("ST_DISTANCE_SPHERE", args_of(call("ST_X", args_of(a[0].clone())), call("ST_Y", args_of(a[0].clone())),
                                                    call("ST_X", args_of(a[1].clone())), call("ST_Y", args_of(a[1].clone()))));
        break;
      case Fn::DateAdd:
      case Fn::DateSub:
        if (n == 2 && !a[1].is(NodeKind::Interval))
          return call(*rule == Fn::DateAdd ? "DATE_ADD" : "DATE_SUB", args_of(std::move(a[0]), interval_days(std::move(a[1]))));
        break;
    }
  }
  return node;
}

bool is_timestamp_type(const DataType& t) {
  if (t.tag() == DataType::Tag::Timestamp) return true;
  const auto* c = t.get_if<DataType::Custom>();
  return c != nullptr && (name_is(c->name, "TIMESTAMPTZ") || name_is(c->name, "TIMESTAMPLTZ"));
}

}  // namespace

Result<Expression> starrocks_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::Nvl:
    case NodeKind::IfNull:
      return Expression::make<NodeKind::IfNull>(std::move(node.as<BinaryFunc>()));
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::Cast: {
      Cast& c = node.as<Cast>();
      if (!is_timestamp_type(*c.to)) return node;
      return call("TIMESTAMP", args_of(std::move(c.this_)));
    }
    case NodeKind::CountIf: {
      AggFunc& a = node.as<AggFunc>();
      return count_if_as_sum(std::move(a.this_), a.distinct, std::move(a.filter));
    }
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty() || !name_is(a.name, "COUNT_IF")) return node;
      return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
    }
    case NodeKind::JsonExtract:
    case NodeKind::JsonExtractScalar:
      node.as<JsonExtractFunc>().arrow_syntax = true;
      return node;
    case NodeKind::Lateral: {
      Lateral& l = node.payload<NodeKind::Lateral>();
      if (!l.this_.is(NodeKind::Unnest)) return node;
      if (!l.alias.has_value()) {
        l.alias = "unnest";
        l.column_aliases.push_back("unnest");
      } else if (l.column_aliases.empty()) {
        l.column_aliases.push_back("unnest");
      }
      return node;
    }
    case NodeKind::Function:
      return transform_function(std::move(node));
    default:
      return node;
  }
}

}  // namespace zsql
