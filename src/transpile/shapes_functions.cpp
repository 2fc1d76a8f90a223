// Function adaptations run before the cross-dialect normalization: Snowflake's CURRENT_TIME as
// LOCALTIME, and REPEAT(' ', n) and the RANDOM family for DuckDB.
#include <array>

#include "transpile/passes.hpp"
#include "transpile/shapes_build.hpp"

namespace zsql {

using namespace shapes;

Result<Expression> snowflake_current_time_to_localtime(Expression node, DialectType write) {
  const bool keeps_precision = write == DialectType::ClickHouse;
  if (node.is(NodeKind::Function)) {
    Function& f = node.payload<NodeKind::Function>();
    if (!ascii_ieq(f.name, "CURRENT_TIME")) return node;
    Localtime out;
    if (keeps_precision && !f.args.empty()) out.this_ = std::move(f.args.front());
    return Expression::make<NodeKind::Localtime>(std::move(out));
  }
  if (node.is(NodeKind::Localtime) && !keeps_precision) node.payload<NodeKind::Localtime>().this_ = std::nullopt;
  return node;
}

Result<Expression> snowflake_repeat_count_cast(Expression node) {
  if (!node.is(NodeKind::Function)) return node;
  Function& f = node.payload<NodeKind::Function>();
  if (f.args.size() != 2 || !ascii_ieq(f.name, "repeat")) return node;
  const std::string* blank = string_literal_value(f.args[0]);
  if (blank == nullptr || *blank != " " || f.args[1].is(NodeKind::Cast)) return node;
  f.args[1] = cast(std::move(f.args[1]), DataType(DataType::BigInt{}));
  f.span = std::nullopt;
  f.inferred_type = std::nullopt;
  return node;
}

namespace {

constexpr std::array<std::string_view, 3> kDistributions = {"ZIPF", "NORMAL", "UNIFORM"};

bool is_distribution_call(const Expression& node, bool with_randstr) {
  if (!node.is(NodeKind::Function)) return false;
  const std::string& name = node.payload<NodeKind::Function>().name;
  for (std::string_view d : kDistributions)
    if (ascii_ieq(name, d)) return true;
  return with_randstr && ascii_ieq(name, "RANDSTR");
}

bool is_unbounded_rand(const Expression& node) noexcept {
  if (!node.is(NodeKind::Rand)) return false;
  const Rand& r = node.payload<NodeKind::Rand>();
  return !r.lower && !r.upper;
}

// The shape random_to_bigint_range builds, told by its cast, its sum and the sum's left literal.
bool is_bigint_random_range(const Expression& node) noexcept {
  if (!node.is(NodeKind::Cast)) return false;
  const Cast& c = node.payload<NodeKind::Cast>();
  if (c.to->tag() != DataType::Tag::BigInt || !c.this_.is(NodeKind::Add)) return false;
  const std::string* left = number_literal_value(c.this_.payload<NodeKind::Add>().left);
  return left != nullptr && *left == "-9.223372036854776E+18";
}

}  // namespace

Result<Expression> snowflake_seeded_random_args(Expression node) {
  if (!is_distribution_call(node, true)) return node;
  for (Expression& arg : node.payload<NodeKind::Function>().args) {
    if (!is_unbounded_rand(arg) || !arg.payload<NodeKind::Rand>().seed) continue;
    std::vector<Expression> seed;
    seed.push_back(std::move(*arg.payload<NodeKind::Rand>().seed));
    arg = call("RANDOM", std::move(seed));
  }
  return node;
}

Result<Expression> snowflake_random_args(Expression node) {
  if (node.is(NodeKind::Random) || is_unbounded_rand(node)) return random_to_bigint_range();
  if (!is_distribution_call(node, false)) return node;
  for (Expression& arg : node.payload<NodeKind::Function>().args)
    if (is_bigint_random_range(arg)) arg = Expression::make<NodeKind::Random>();
  return node;
}


}  // namespace zsql
