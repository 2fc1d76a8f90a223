// Hive's per-node rewrite: ILIKE over LOWER, NVL and IFNULL as COALESCE, UNNEST as EXPLODE,
// string aggregation as COLLECT_LIST, positions as LOCATE and calls of other dialects under
// Hive's names.
#include "transpile/dialect_shared.hpp"
#include "transpile/dialect_spark.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Fn : uint8_t {
  // Rules with conditions or shapes (renames are in call_renames, the rules Spark shares in
  // hive_family_function).
  Ln, Instr, Position, ToTimestamp, DateSub, RegexpReplace,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"LOG", Fn::Ln}, {"INSTR", Fn::Instr}, {"POSITION", Fn::Position}, {"TO_TIMESTAMP", Fn::ToTimestamp},
      {"DATE_SUB", Fn::DateSub}, {"REGEXP_REPLACE", Fn::RegexpReplace}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"RLIKE", "RLIKE"}, {"REGEXP_LIKE", "RLIKE"}, {"UNNEST", "EXPLODE"}, {"FLATTEN", "EXPLODE"},
      {"TO_CHAR", "DATE_FORMAT"}, {"STRFTIME", "DATE_FORMAT"}, {"DATEPART", "EXTRACT"},
      {"ARRAY_AGG", "COLLECT_LIST"}, {"DATE_TRUNC", "TRUNC"}, {"ARRAY_SIZE", "SIZE"},
      {"ARRAY_LENGTH", "SIZE"}, {"CARDINALITY", "SIZE"}, {"PARSE_JSON", "FROM_JSON"},
      {"JSON_EXTRACT", "GET_JSON_OBJECT"}, {"JSON_EXTRACT_SCALAR", "GET_JSON_OBJECT"}};
  return kRenames;
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Ln:
        if (n != 1) break;
        return call("LN", std::move(a));
      case Fn::Instr:
        // INSTR(string, substring): LOCATE takes the substring first.
        if (n != 2) break;
        return call("LOCATE", args_of(std::move(a[1]), std::move(a[0])));
      case Fn::Position:
        if (n != 2) break;
        return call("LOCATE", std::move(a));
      case Fn::ToTimestamp:
        // TO_TIMESTAMP(s) is a cast of s to TIMESTAMP (a CAST without a type would not parse).
        if (n != 1) break;
        return cast(std::move(a[0]), DataType(DataType::Timestamp{}));
      case Fn::DateSub: {
        if (n != 2) break;
        Expression count = std::move(a[1]);
        if (!count.is(NodeKind::Literal) && !count.is(NodeKind::Identifier) && !count.is(NodeKind::Column))
          count = paren(std::move(count));
        return call("DATE_ADD", args_of(std::move(a[0]), mul(std::move(count), num_text("-1"))));
      }
      case Fn::RegexpReplace:
        if (n < 4) break;
        a.resize(3);
        return call("REGEXP_REPLACE", std::move(a));
      default:
        break;
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules, hive_family_function);
}

}  // namespace

Result<Expression> hive_transform_expr(Expression node) {
  switch (node.kind()) {
    case NodeKind::ILike: return ilike_as_lower_like(std::move(node.as<LikeOp>()));
    case NodeKind::Concat: {
      BinaryOp& op = node.as<BinaryOp>();
      return call("CONCAT", args_of(std::move(op.left), std::move(op.right)));
    }
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::Random:
      return Expression::make<NodeKind::Rand>(Rand{});
    case NodeKind::Unnest:
      return unary(NodeKind::Explode, std::move(node.as<UnnestFunc>().this_));
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty()) return node;
      if (name_is(a.name, "LISTAGG") || name_is(a.name, "ARRAY_AGG") || name_is(a.name, "STRING_AGG") ||
          name_is(a.name, "GROUP_CONCAT"))
        return call("COLLECT_LIST", std::move(a.args));
      return node;
    }
    case NodeKind::Function:
      return transform_function(std::move(node));
    default:
      return node;
  }
}

// The kinds hive_transform_expr may change: its cases; any other node
// comes back as it went in.
constexpr KindSet kHiveTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Concat, NodeKind::Function, NodeKind::ILike, NodeKind::IfNull,
    NodeKind::Nvl, NodeKind::Random, NodeKind::SafeCast, NodeKind::Unnest};

}  // namespace zsql
