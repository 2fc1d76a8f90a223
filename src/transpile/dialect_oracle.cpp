// Oracle's per-node rewrite: other dialects' names (IFNULL, STRPOS, GROUP_CONCAT, GETDATE, ...)
// as Oracle's (NVL, INSTR, LISTAGG, SYSDATE, ...); ILIKE over LOWER, UNNEST as TABLE(), random
// numbers from DBMS_RANDOM.VALUE.
#include "transpile/dialect_shared.hpp"
#include "transpile/passes.hpp"

namespace zsql {

using namespace rules;

namespace {

bool is_oracle_date_expression(const Expression& node) {
  switch (node.kind()) {
    case NodeKind::CurrentDate:
    case NodeKind::CurrentTime:
    case NodeKind::CurrentTimestamp:
    case NodeKind::Localtimestamp:
      return true;
    case NodeKind::Function: {
      const std::string& name = node.as<Function>().name;
      return name_is(name, "SYSDATE") || name_is(name, "TO_DATE") || name_is(name, "SYSTIMESTAMP") ||
             name_is(name, "TO_TIMESTAMP");
    }
    default:
      return false;
  }
}

// An unsigned 32-bit decimal: an optional "+", then digits only.
std::optional<uint32_t> unsigned_precision(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

Expression nvl(Expression a, Expression b) { return binary_func(NodeKind::Nvl, std::move(a), std::move(b)); }
Expression dbms_random() { return call("DBMS_RANDOM.VALUE", {}); }

enum class Fn : uint8_t {
  Nvl, Len, Now, Rand, Ceil, Trunc, GetDate, Position, CharIndex, CurrentDate, CurrentTimestamp,
};

const NameTable<Fn>& function_names() {
  static const NameTable<Fn> kNames{
      {"NVL", Fn::Nvl}, {"LEN", Fn::Len}, {"NOW", Fn::Now}, {"RAND", Fn::Rand}, {"CEIL", Fn::Ceil},
      {"TRUNC", Fn::Trunc}, {"IFNULL", Fn::Nvl}, {"ISNULL", Fn::Nvl}, {"RANDOM", Fn::Rand},
      {"GETDATE", Fn::GetDate}, {"CEILING", Fn::Ceil}, {"POSITION", Fn::Position},
      {"CHARINDEX", Fn::CharIndex}, {"CURRENT_DATE", Fn::CurrentDate},
      {"CURRENT_TIMESTAMP", Fn::CurrentTimestamp}};
  return kNames;
}

// Calls that only change their name.
const CallRenames& call_renames() {
  static const CallRenames kRenames{
      {"LOG", "LN", 1, 1}, {"POW", "POWER"}, {"POWER", "POWER"}, {"SPLIT", "REGEXP_SUBSTR"},
      {"STRPOS", "INSTR", 2, 2}, {"STRFTIME", "TO_CHAR"}, {"DATE_FORMAT", "TO_CHAR"}, {"SUBSTRING", "SUBSTR"},
      {"STRING_AGG", "LISTAGG", 1}, {"GROUP_CONCAT", "LISTAGG", 1}, {"DATE_TRUNC", "TRUNC"},
      {"JSON_EXTRACT", "JSON_VALUE"}, {"JSON_EXTRACT_SCALAR", "JSON_VALUE"}};
  return kRenames;
}

Expression transform_function(Expression node) {
  auto rules = [&](Fn rule, Function& f) -> std::optional<Expression> {
    Args& a = f.args;
    const std::size_t n = a.size();
    switch (rule) {
      case Fn::Nvl:
        if (n == 2) return nvl(std::move(a[0]), std::move(a[1]));
        break;
      case Fn::Len:
        if (n == 1) return unary(NodeKind::Length, std::move(a[0]));
        break;
      case Fn::Now:
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
      case Fn::Rand:
        return dbms_random();
      case Fn::Ceil:
        if (n == 1) return Expression::make<NodeKind::Ceil>(CeilFunc{.this_ = std::move(a[0])});
        break;
      case Fn::Trunc:
        if (n == 1 && is_oracle_date_expression(a[0])) return call("TRUNC", args_of(std::move(a[0]), str("DD")));
        break;
      case Fn::GetDate:
        return call("SYSDATE", {});
      case Fn::Position:
        if (n == 2) return call("INSTR", args_of(std::move(a[1]), std::move(a[0])));
        break;
      case Fn::CharIndex:
        if (n == 2) return call("INSTR", args_of(std::move(a[1]), std::move(a[0])));
        if (n >= 3) return call("INSTR", args_of(std::move(a[1]), std::move(a[0]), std::move(a[2])));
        break;
      case Fn::CurrentDate:
        return Expression::make<NodeKind::CurrentDate>();
      case Fn::CurrentTimestamp: {
        if (n == 0) return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{});
        if (n != 1) break;
        const std::string* text = number_value(a[0]);
        if (text == nullptr) break;
        auto precision = unsigned_precision(*text);
        if (!precision) break;
        return Expression::make<NodeKind::CurrentTimestamp>(CurrentTimestamp{.precision = *precision});
      }
    }
    return std::nullopt;
  };
  return call_by_name(std::move(node), call_renames(), function_names(), rules);
}

}  // namespace

// Kinds written as a call over their operand.
constexpr KindToCalls kKindCalls{std::to_array<KindToCall>({
    {NodeKind::Explode, "TABLE"},
})};

Result<Expression> oracle_transform_expr(Expression node) {
  if (auto as_call = kKindCalls.apply(node)) return std::move(*as_call);
  switch (node.kind()) {
    case NodeKind::ILike: return ilike_as_lower_like(std::move(node.as<LikeOp>()));
    case NodeKind::Coalesce: {
      Args& e = node.as<VarArgFunc>().expressions;
      if (e.size() != 2) return node;
      return nvl(std::move(e[0]), std::move(e[1]));
    }
    case NodeKind::IfNull:
      return Expression::make<NodeKind::Nvl>(std::move(node.as<BinaryFunc>()));
    case NodeKind::TryCast:
    case NodeKind::SafeCast:
      return Expression::make<NodeKind::Cast>(std::move(node.as<Cast>()));
    case NodeKind::Random:
    case NodeKind::Rand:
      return dbms_random();
    case NodeKind::Unnest:
      return call("TABLE", args_of(std::move(node.as<UnnestFunc>().this_)));
    case NodeKind::Function:
      return transform_function(std::move(node));
    case NodeKind::AggregateFunction: {
      AggregateFunction& a = node.as<AggregateFunction>();
      if (a.args.empty()) return node;
      if (name_is(a.name, "ARRAY_AGG")) return call("COLLECT", std::move(a.args));
      if (name_is(a.name, "STRING_AGG") || name_is(a.name, "GROUP_CONCAT")) return call("LISTAGG", std::move(a.args));
      return node;
    }
    default:
      return node;
  }
}

// The kinds oracle_transform_expr may change: its cases and its call rows; any other node
// comes back as it went in.
constexpr KindSet kOracleTransformKinds = KindSet{
    NodeKind::AggregateFunction, NodeKind::Coalesce, NodeKind::Function, NodeKind::ILike, NodeKind::IfNull,
    NodeKind::Rand, NodeKind::Random, NodeKind::SafeCast, NodeKind::TryCast, NodeKind::Unnest} | kKindCalls.kinds();

}  // namespace zsql
