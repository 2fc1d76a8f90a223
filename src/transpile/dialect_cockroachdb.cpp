// The per-node rewrites of CockroachDB, Materialize and RisingWave: one PostgreSQL-family rewrite
// whose JSON and regular-expression names differ by engine.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Engine : uint8_t { CockroachDB, Materialize, RisingWave };

enum class Fn : uint8_t {
  Coalesce, Now, Rand, Instr, Locate, StrFTime, JsonExtract, GetJsonObject, RLike,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Coalesce}, {"IFNULL", Fn::Coalesce}, {"ISNULL", Fn::Coalesce}, {"NOW", Fn::Now},
      {"GETDATE", Fn::Now}, {"RAND", Fn::Rand}, {"INSTR", Fn::Instr}, {"LOCATE", Fn::Locate},
      {"CHARINDEX", Fn::Locate}, {"STRFTIME", Fn::StrFTime}, {"JSON_EXTRACT", Fn::JsonExtract},
      {"GET_JSON_OBJECT", Fn::GetJsonObject}, {"RLIKE", Fn::RLike}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"LEN", "LENGTH", 1, 1}, {"SIZE", "ARRAY_LENGTH", 1, 1}, {"SUBSTR", "SUBSTRING"},
      {"LISTAGG", "STRING_AGG", 1}, {"GROUP_CONCAT", "STRING_AGG", 1}, {"DATE_FORMAT", "TO_CHAR", 2}};
  return kRenames;
}

Expression transform_function(Expression node, Engine engine) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    const bool cockroach = engine == Engine::CockroachDB;
    switch (rule) {
      case Fn::Coalesce:
        if (n == 2) return var_arg(NodeKind::Coalesce, std::move(a));
        break;
      case Fn::Now:
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::Rand:
        return Expression::make<NodeKind::Random>();
      case Fn::Instr:
        // STRPOS has no start position: INSTR from a later start stays as written.
        if (n == 2) return call("STRPOS", std::move(a));
        break;
      case Fn::Locate:
        if (n == 2) return call("STRPOS", args_of(std::move(a[1]), std::move(a[0])));
        // STRPOS has no start position: the search runs over the rest of the string.
        if (n == 3) return search_from("STRPOS", "SUBSTRING", std::move(a[1]), std::move(a[0]), std::move(a[2]));
        break;
      case Fn::StrFTime:
        if (n >= 2) return call("TO_CHAR", args_of(std::move(a[1]), std::move(a[0])));
        break;
      case Fn::JsonExtract:
        if (n >= 2) return call(cockroach ? "JSONB_EXTRACT_PATH" : "JSON_EXTRACT_PATH_TEXT", std::move(a));
        break;
      case Fn::GetJsonObject:
        if (n == 2) return call(cockroach ? "JSONB_EXTRACT_PATH_TEXT" : "JSON_EXTRACT_PATH_TEXT", std::move(a));
        break;
      case Fn::RLike:
        if (cockroach && n >= 2) return call("REGEXP_LIKE", std::move(a));
        break;
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

Result<Expression> transform(Expression node, Engine engine) {
  switch (node.kind()) {
    case NodeKind::IfNull:
    case NodeKind::Nvl: return coalesce_of_pair(std::move(node.as<BinaryFunc>()));
    case NodeKind::Coalesce:
      node.as<VarArgFunc>().original_name.reset();
      return node;
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::Rand:
      return Expression::make<NodeKind::Random>();
    case NodeKind::CountIf:
      return count_if_node_as_sum(std::move(node));
    case NodeKind::AggregateFunction:
      return count_if_call_as_sum(std::move(node));
    case NodeKind::Function:
      return transform_function(std::move(node), engine);
    default:
      return node;
  }
}

}  // namespace

// The kinds the CockroachDB, Materialize and RisingWave transform may change: the cases of its switch.
constexpr KindSet kCockroachdbTransformKinds{NodeKind::IfNull,   NodeKind::Nvl,     NodeKind::Coalesce,
                                             NodeKind::TryCast,  NodeKind::SafeCast, NodeKind::Rand,
                                             NodeKind::CountIf,  NodeKind::AggregateFunction, NodeKind::Function};

Result<Expression> cockroachdb_transform_expr(Expression node) { return transform(std::move(node), Engine::CockroachDB); }
Result<Expression> materialize_transform_expr(Expression node) { return transform(std::move(node), Engine::Materialize); }
Result<Expression> risingwave_transform_expr(Expression node) { return transform(std::move(node), Engine::RisingWave); }

}  // namespace zsql
