// TiDB's and Doris's per-node rewrites: two MySQL-compatible engines that share most rules; the
// rules that differ test the target each entry passes.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Target : uint8_t { TiDB, Doris };

enum class Fn : uint8_t {
  Now, CurrentTimestamp, CharIndex, StrFTime, ToDate, Coalesce, ArrayAgg, AddMonths, DateAdd, DateSub,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NOW", Fn::Now}, {"GETDATE", Fn::Now}, {"CURRENT_TIMESTAMP", Fn::CurrentTimestamp},
      {"CHARINDEX", Fn::CharIndex}, {"STRFTIME", Fn::StrFTime}, {"TO_DATE", Fn::ToDate},
      {"COALESCE", Fn::Coalesce}, {"ARRAY_AGG", Fn::ArrayAgg}, {"ADD_MONTHS", Fn::AddMonths},
      {"ADDDATE", Fn::DateAdd}, {"DATE_ADD", Fn::DateAdd}, {"SUBDATE", Fn::DateSub},
      {"DATE_SUB", Fn::DateSub}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"NVL", "IFNULL", 2, 2}, {"ISNULL", "IFNULL", 2, 2}, {"LEN", "LENGTH", 1, 1}, {"STRPOS", "INSTR", 2},
      {"LISTAGG", "GROUP_CONCAT", 1}, {"STRING_AGG", "GROUP_CONCAT", 1}, {"TO_CHAR", "DATE_FORMAT", 2},
      {"REGEXP_LIKE", "REGEXP", 2}, {"GET_JSON_OBJECT", "JSON_EXTRACT", 2, 2}};
  return kRenames;
}

Expression now() { return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{}); }

Expression transform_function(Expression node, Target target) {
  const bool doris = target == Target::Doris;
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Now:
        return now();
      case Fn::CurrentTimestamp:
        if (doris) return now();
        break;
      case Fn::CharIndex:
        if (auto located = charindex_as_instr_or_locate(a)) return std::move(*located);
        break;
      case Fn::StrFTime:
        if (n >= 2) return call("DATE_FORMAT", args_of(std::move(a[1]), std::move(a[0])));
        break;
      case Fn::ToDate:
        if (!doris && n >= 2) return call("STR_TO_DATE", std::move(a));
        break;
      case Fn::Coalesce:
        return var_arg(NodeKind::Coalesce, std::move(a));
      case Fn::ArrayAgg:
        if (doris && n >= 1) return call("COLLECT_LIST", std::move(a));
        break;
      case Fn::AddMonths:
        if (doris && n == 2) return call("MONTHS_ADD", std::move(a));
        break;
      case Fn::DateAdd:
      case Fn::DateSub:
        if (doris && n == 2 && !a[1].is(NodeKind::Interval))
          return call(rule == Fn::DateAdd ? "DATE_ADD" : "DATE_SUB", args_of(std::move(a[0]), interval_days(std::move(a[1]))));
        break;
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

Result<Expression> transform(Expression node, Target target) {
  switch (node.kind()) {
    case NodeKind::Nvl:
      return Expression::make<NodeKind::IfNull>(std::move(node.as<BinaryFunc>()));
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::CountIf:
      return count_if_node_as_sum(std::move(node));
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty()) return node;
      if (name_is(a.name, "COUNT_IF")) return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
      if (target == Target::Doris && name_is(a.name, "HLL_COUNT_DISTINCT")) return call("APPROX_COUNT_DISTINCT", std::move(a.args));
      return node;
    }
    case NodeKind::RegexpLike: {
      if (target != Target::Doris) return node;
      RegexpFunc& r = node.as<RegexpFunc>();
      Args a = args_of(std::move(r.this_), std::move(r.pattern));
      if (r.flags.has_value()) a.push_back(std::move(*r.flags));
      return call("REGEXP", std::move(a));
    }
    case NodeKind::Function:
      return transform_function(std::move(node), target);
    default:
      return node;
  }
}

}  // namespace

// The kinds the TiDB and Doris transform may change: the cases of its switch.
constexpr KindSet kTidbTransformKinds{NodeKind::Nvl,     NodeKind::TryCast,           NodeKind::SafeCast,
                                      NodeKind::CountIf, NodeKind::AggregateFunction, NodeKind::RegexpLike,
                                      NodeKind::Function};

Result<Expression> tidb_transform_expr(Expression node) { return transform(std::move(node), Target::TiDB); }
Result<Expression> doris_transform_expr(Expression node) { return transform(std::move(node), Target::Doris); }

}  // namespace zsql
