// StarRocks' per-node rewrite: NVL as IFNULL, casts to timestamps as TIMESTAMP(), COUNT_IF as a
// conditional sum, JSON extraction with arrows, day counts as day intervals.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Fn : uint8_t {
  Now, Coalesce, CharIndex, StrFTime, StDistance, DateAdd, DateSub,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NOW", Fn::Now}, {"GETDATE", Fn::Now}, {"COALESCE", Fn::Coalesce}, {"CHARINDEX", Fn::CharIndex},
      {"STRFTIME", Fn::StrFTime}, {"ST_DISTANCE", Fn::StDistance}, {"DATE_ADD", Fn::DateAdd},
      {"ADDDATE", Fn::DateAdd}, {"DATE_SUB", Fn::DateSub}, {"SUBDATE", Fn::DateSub}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"NVL", "IFNULL", 2, 2}, {"ISNULL", "IFNULL", 2, 2}, {"LEN", "LENGTH", 1, 1},
      {"LISTAGG", "GROUP_CONCAT", 1}, {"STRING_AGG", "GROUP_CONCAT", 1}, {"COLLECT_LIST", "ARRAY_AGG", 1},
      {"STRPOS", "INSTR", 2}, {"TO_CHAR", "DATE_FORMAT", 2}, {"REGEXP_LIKE", "REGEXP", 2},
      {"FLATTEN", "ARRAY_FLATTEN", 1, 1}, {"ARRAY_INTERSECTION", "ARRAY_INTERSECT"},
      {"GET_JSON_OBJECT", "JSON_EXTRACT", 2, 2}, {"ST_MAKEPOINT", "ST_POINT", 2, 2}};
  return kRenames;
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Now:
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::Coalesce:
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::CharIndex:
        if (auto located = charindex_as_instr_or_locate(a)) return std::move(*located);
        break;
      case Fn::StrFTime:
        if (n >= 2) return call("DATE_FORMAT", args_of(std::move(a[1]), std::move(a[0])));
        break;
      case Fn::StDistance:
        if (n == 2)
          return call("ST_DISTANCE_SPHERE", args_of(call("ST_X", args_of(a[0].clone())), call("ST_Y", args_of(a[0].clone())),
                                                    call("ST_X", args_of(a[1].clone())), call("ST_Y", args_of(a[1].clone()))));
        break;
      case Fn::DateAdd:
      case Fn::DateSub:
        if (n == 2 && !a[1].is(NodeKind::Interval))
          return call(rule == Fn::DateAdd ? "DATE_ADD" : "DATE_SUB", args_of(std::move(a[0]), interval_days(std::move(a[1]))));
        break;
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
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
    case NodeKind::CountIf:
      return count_if_node_as_sum(std::move(node));
    case NodeKind::AggregateFunction:
      return count_if_call_as_sum(std::move(node));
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

// The kinds starrocks_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kStarrocksTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Cast, NodeKind::CountIf, NodeKind::Function, NodeKind::IfNull,
    NodeKind::JsonExtract, NodeKind::JsonExtractScalar, NodeKind::Lateral, NodeKind::Nvl, NodeKind::SafeCast,
    NodeKind::TryCast};

}  // namespace zsql
