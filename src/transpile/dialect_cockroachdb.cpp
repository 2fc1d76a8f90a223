// The per-node rewrites of CockroachDB, Materialize and RisingWave: one PostgreSQL-family rewrite
// whose JSON and regular-expression names differ by engine.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

enum class Engine : uint8_t { CockroachDB, Materialize, RisingWave };

enum class Fn : uint8_t {
  Coalesce, Now, Len, Rand, Size, Instr, Substr, Locate, StringAgg, StrFTime, DateFormat, JsonExtract, GetJsonObject,
  RLike,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Coalesce},        {"IFNULL", Fn::Coalesce},       {"ISNULL", Fn::Coalesce},
      {"NOW", Fn::Now},             {"GETDATE", Fn::Now},           {"LEN", Fn::Len},
      {"RAND", Fn::Rand},           {"SIZE", Fn::Size},             {"INSTR", Fn::Instr},
      {"SUBSTR", Fn::Substr},       {"LOCATE", Fn::Locate},         {"CHARINDEX", Fn::Locate},
      {"LISTAGG", Fn::StringAgg},   {"GROUP_CONCAT", Fn::StringAgg}, {"STRFTIME", Fn::StrFTime},
      {"DATE_FORMAT", Fn::DateFormat}, {"JSON_EXTRACT", Fn::JsonExtract}, {"GET_JSON_OBJECT", Fn::GetJsonObject},
      {"RLIKE", Fn::RLike}};
  return kNames;
}

Expression transform_function(Expression node, Engine engine) {
  Function& f = node.as<Function>();
  auto rule = function_names().find(f.name);
  if (!rule) return node;
  Args& a = f.args;
  const std::size_t n = a.size();
  const bool cockroach = engine == Engine::CockroachDB;
  switch (*rule) {
    case Fn::Coalesce:
      if (n == 2) return var_arg(NodeKind::Coalesce, std::move(a));
      break;
    case Fn::Now:
      return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
    case Fn::Len:
      if (n == 1) return call("LENGTH", std::move(a));
      break;
    case Fn::Rand:
      return Expression::make<NodeKind::Random>();
    case Fn::Size:
      if (n == 1) return call("ARRAY_LENGTH", std::move(a));
      break;
    case Fn::Instr:
      // STRPOS has no start position: INSTR from a later start stays as written.
      if (n == 2) return call("STRPOS", std::move(a));
      break;
    case Fn::Substr:
      return call("SUBSTRING", std::move(a));
    case Fn::Locate:
      if (n == 2) return call("STRPOS", args_of(std::move(a[1]), std::move(a[0])));
      // STRPOS has no start position: the search runs over the rest of the string.
      if (n == 3) return search_from("STRPOS", "SUBSTRING", std::move(a[1]), std::move(a[0]), std::move(a[2]));
      break;
    case Fn::StringAgg:
      if (n >= 1) return call("STRING_AGG", std::move(a));
      break;
    case Fn::StrFTime:
      if (n >= 2) return call("TO_CHAR", args_of(std::move(a[1]), std::move(a[0])));
      break;
    case Fn::DateFormat:
      if (n >= 2) return call("TO_CHAR", std::move(a));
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
  return node;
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
    case NodeKind::CountIf: {
      AggFunc& a = node.as<AggFunc>();
      return count_if_as_sum(std::move(a.this_), a.distinct, std::move(a.filter));
    }
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty() || !name_is(a.name, "COUNT_IF")) return node;
      return count_if_as_sum(std::move(a.args[0]), a.distinct, std::move(a.filter));
    }
    case NodeKind::Function:
      return transform_function(std::move(node), engine);
    default:
      return node;
  }
}

}  // namespace

Result<Expression> cockroachdb_transform_expr(Expression node) { return transform(std::move(node), Engine::CockroachDB); }
Result<Expression> materialize_transform_expr(Expression node) { return transform(std::move(node), Engine::Materialize); }
Result<Expression> risingwave_transform_expr(Expression node) { return transform(std::move(node), Engine::RisingWave); }

}  // namespace zsql
